/*
 * Tab button of a QtMaterialTabs strip: a flat, square-cornered fill button at least 50 pixels
 * high that lays out its own icon and text. sizeHint sizes it around its text and icon, and
 * drawForeground centres the text, or puts the icon above and the text along the bottom edge. The
 * active tab gets a line on its last pixel row and a fixed text colour, while inactive tabs are
 * dimmed by a translucent wash of the background colour. setActive and setIconPath only store
 * their value and ask for a repaint.
 */
#include "materialwidgets/qtmaterialtab.h"

#include "materialwidgets/qtmaterialstyle.h"
#include "materialwidgets/qtmaterialtabs.h"

#include <QPainter>

#include <cmath>

QtMaterialTab::QtMaterialTab(QtMaterialTabs *parent) : QtMaterialFlatButton(parent), m_tabs(parent)
{
    setMinimumHeight(50);
    setCornerRadius(0);
    setRole(Material::MainRole);
    setType(Material::FillButton);
    setBaseOpacity(0.25);
}

void QtMaterialTab::setActive(bool state)
{
    m_active = state;
    update();
}

void QtMaterialTab::setIconPath(const QString &path)
{
    m_iconPath = path;
    // Once set, drawing loads the image from this path rather than tinting the QIcon's pixmap;
    // nothing in the tab clears the flag again.
    m_hasIconPath = true;
    update();
}

QSize QtMaterialTab::sizeHint() const
{
    if (icon().isNull())
        return QtMaterialFlatButton::sizeHint();
    // As wide as its text, and never narrower than its icon, which would be cut at both sides.
    const int content = qMax(fontMetrics().size(Qt::TextSingleLine, text()).width(), iconSize().width());
    // Example: 60-pixel text with a 24x24 icon gives 80 by 70, that is 20 pixels of side margin
    // and 46 added to the icon's height.
    return QSize(content + 20, iconSize().height() + 46);
}

void QtMaterialTab::drawForeground(QPainter *painter)
{
    const int w = width();
    const int h = height();
    const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text());
    const int tw = textSize.width();
    const int th = textSize.height();

    painter->setPen(foregroundColor());

    // Halves round upward, also when the text is wider than the tab.
    QRect textRect(int(std::floor((w - tw) * 0.5 + 0.5)), int(std::floor((h - th) * 0.5 + 0.5)), tw, th);

    if (!icon().isNull()) {
        const QSize is = iconSize();
        // The icon is centred in the height left above the text row, which moves to the bottom
        // edge below.
        const QRect iconRect((w - is.width()) / 2, (h - th - is.height()) / 2, is.width(), is.height());
        if (m_hasIconPath) {
            const QImage image(m_iconPath);
            painter->drawImage(iconRect, image, image.rect());
        } else {
            // Without a path the pixmap is recoloured: SourceIn keeps its alpha and takes the pen
            // colour, so the icon follows the foreground colour, even on the active tab whose text
            // is recoloured later.
            QPixmap pixmap = icon().pixmap(is, QIcon::Normal, QIcon::Off);
            QPainter tint(&pixmap);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(pixmap.rect(), painter->pen().color());
            tint.end();
            painter->drawPixmap(iconRect, pixmap);
        }
        textRect = QRect((w - tw) / 2, h - th, tw, th);
    }

    if (m_active) {
        // A crisp line on the last row; antialiased it would smear over two rows at half strength.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QtMaterialStyle::instance().themeColor(4));
        painter->drawLine(0, h - 1, w - 1, h - 1);
        painter->restore();
        // Set after the icon is drawn, so only the active tab's text takes this fixed colour.
        painter->setPen(QColor("#ABD265"));
    }

    painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter, text());

    if (!m_active) {
        // The wash goes over icon and text alike at 36 percent; opacity is put back so later
        // painting is not dimmed.
        painter->setOpacity(0.36);
        painter->fillRect(rect(), backgroundColor());
        painter->setOpacity(1);
    }
}
