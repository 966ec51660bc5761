/*
 * Shared row of the two logs, painted by the same steps whether it is a widget (paintEvent) or
 * drawn by a list view through paintRow: a background, an optional 20-pixel check box at x 20, the
 * texts fitted to their cells by fittedTexts, then a light grey line on the bottom pixel row. A
 * press toggles the mark only while the check box is shown; the page's slots set the mark and the
 * box's visibility directly and repaint. Each cell is fitted either by Qt's plain elision or by
 * elideKeeping when it names a kept tail.
 */
#include "pages/messages/logrow.h"

#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmaterialstyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

LogRow::LogRow(QWidget *parent) : DynamicWidget(QColor(61, 83, 102), parent)
{
    // At 40 pixels high, the 20-pixel check box placed at (h - 20) / 2 sits 10 pixels from the top
    // and from the bottom.
    setFixedHeight(40);
    connect(this, &DynamicWidget::signalsPressed, this, &LogRow::slotsPressed);
}

void LogRow::slotsPressed()
{
    toggleMark();
}

bool LogRow::toggleMark()
{
    // Outside delete mode the mark is left untouched, and the caller learns it from false.
    if (!checkBoxVisible)
        return false;
    checked = !checked;
    update();
    return true;
}

void LogRow::slotsLogsChecked(bool value)
{
    // Unlike toggleMark, this sets the mark whether or not the check box is shown.
    checked = value;
    update();
}

void LogRow::slotsLogsVisible(bool visible)
{
    // Hiding the box leaves the mark as it was.
    checkBoxVisible = visible;
    update();
}

void LogRow::paintBeforeTexts(QPainter &) {}

QFont LogRow::textFont()
{
    return QtMaterialStyle::instance().themeFont(8);
}

QStringList LogRow::paintedTexts() const
{
    // Metrics taken for this widget as paint device, so widths match the screen the row is painted
    // on.
    return fittedTexts(QFontMetrics(textFont(), this), textCells());
}

QStringList LogRow::fittedTexts(const QFontMetrics &metrics, const QList<TextCell> &cells)
{
    QStringList texts;
    for (const TextCell &cell : cells) {
        // A positive keepFrom selects elideKeeping and cell.elide is then ignored; texts gets one
        // entry per cell, in the cells' order, which the painters rely on when indexing.
        if (cell.keepFrom > 0)
            texts << elideKeeping(metrics, cell.text, cell.keepFrom, cell.rect.width());
        else
            texts << metrics.elidedText(cell.text, cell.elide, cell.rect.width());
    }
    return texts;
}

QString LogRow::elideKeeping(const QFontMetrics &metrics, const QString &text, int keepFrom, int width)
{
    const QString whole = metrics.elidedText(text, Qt::ElideRight, width);
    // A text that fits comes back unchanged from elidedText; a keepFrom outside 1..size-1 has no
    // head to cut, so the plain right-elided text is used.
    if (whole == text || keepFrom <= 0 || keepFrom >= text.size())
        return whole;
    // The separator before the kept part stays with it, so that what was cut reads as cut off the front part.
    const QString head = text.left(keepFrom - 1);
    // With "Tower-101 Suite" and keepFrom 6, head is "Tower" and kept is "-101 Suite".
    const QString kept = text.mid(keepFrom - 1);
    // Shapes that join across the ellipsis may be a pixel wider than their parts: give up a pixel until it fits.
    for (int headWidth = width - metrics.horizontalAdvance(kept); headWidth > 0; --headWidth) {
        const QString shortHead = metrics.elidedText(head, Qt::ElideRight, headWidth);
        // An empty head means not even an ellipsis fits before the kept part.
        if (shortHead.isEmpty())
            break;
        const QString shown = shortHead + kept;
        if (metrics.horizontalAdvance(shown) <= width)
            return shown;
    }
    // The kept part without its separator ("101 Suite"), right-elided if it is still too wide.
    return metrics.elidedText(text.mid(keepFrom), Qt::ElideRight, width);
}

void LogRow::paintEvent(QPaintEvent *event)
{
    // The background goes down first so the box, texts and line are painted over it.
    DynamicWidget::paintEvent(event);

    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (checkBoxVisible) {
        // At the left, centred in the row's height.
        const QString box = checked ? ":/myImages/png/icon_checkbox2_on.png" : ":/myImages/png/icon_checkbox2_off.png";
        painter.drawPixmap(QRect(20, (h - 20) / 2, 20, 20), picturePixmap(box));
    }

    painter.setBrush(Qt::NoBrush);
    painter.setPen(textColor());
    painter.setFont(textFont());
    paintBeforeTexts(painter);
    const QList<TextCell> cells = textCells();
    // paintedTexts calls textCells again and texts is indexed by cells' positions, so both calls
    // have to give the same cells in the same order.
    const QStringList texts = paintedTexts();
    for (int i = 0; i < cells.size(); ++i)
        painter.drawText(cells.at(i).rect, cells.at(i).flags, texts.at(i));

    painter.setPen(Qt::lightGray);
    painter.drawLine(0, h - 1, w - 1, h - 1);
}

void LogRow::paintRow(QPainter &painter, const QRect &rect, const Look &look)
{
    // As DynamicWidget and paintEvent above paint a row widget, in the row's own coordinates.
    painter.save();
    // After translating, the cell rects and pictureRect are in the row's own coordinates; save and
    // restore give the caller back its transform, pen, brush and font.
    painter.translate(rect.topLeft());
    const int w = rect.width();
    const int h = rect.height();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.background);
    painter.drawRoundedRect(QRect(0, 0, w, h), 10, 10, Qt::AbsoluteSize);
    if (look.checkBoxVisible) {
        const QString box =
            look.checked ? ":/myImages/png/icon_checkbox2_on.png" : ":/myImages/png/icon_checkbox2_off.png";
        painter.drawPixmap(QRect(20, (h - 20) / 2, 20, 20), picturePixmap(box));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(look.textColor);
    const QFont font = textFont();
    painter.setFont(font);
    if (!look.picture.isEmpty())
        painter.drawPixmap(look.pictureRect, picturePixmap(look.picture));
    // Metrics of the device being painted, so the elision matches what is drawn there.
    const QStringList texts = fittedTexts(QFontMetrics(font, painter.device()), look.cells);
    for (int i = 0; i < look.cells.size(); ++i)
        painter.drawText(look.cells.at(i).rect, look.cells.at(i).flags, texts.at(i));
    painter.setPen(Qt::lightGray);
    painter.drawLine(0, h - 1, w - 1, h - 1);
    painter.restore();
}
