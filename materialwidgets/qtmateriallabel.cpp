/*
 * Label in a theme font and a theme or set text colour that also acts as a button and can cut its
 * text. Its state sits in a private object whose init is shared by every constructor; applyPalette
 * and applyFont rerun when the font, the colour or the style changes. Press, move and release
 * share m_pressed, so signalsPressed fires only for a left click that stays inside. The elide mode
 * feeds the size policy, minimumSizeHint and paintEvent alike.
 */
#include "materialwidgets/qtmateriallabel.h"

#include "materialwidgets/qtmateriallabel_p.h"
#include "materialwidgets/qtmaterialstyle.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

QtMaterialLabelPrivate::QtMaterialLabelPrivate(QtMaterialLabel *q) : q_ptr(q) {}

QtMaterialLabelPrivate::~QtMaterialLabelPrivate() = default;

// The fields are set first because applyPalette and applyFont read them.
void QtMaterialLabelPrivate::init()
{
    Q_Q(QtMaterialLabel);

    fontIndex = 8;
    useThemeColors = true;

    ripple.create(q);

    q->setStyle(&QtMaterialStyle::instance());
    // Fixed both ways until setElideMode lets the width shrink.
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setWidthForHeight(true);
    q->setSizePolicy(policy);

    applyPalette();
    applyFont();
}

void QtMaterialLabelPrivate::applyPalette()
{
    Q_Q(QtMaterialLabel);
    QPalette palette(q->palette());
    // Every colour group gets the same brush, so the text keeps its colour when the label is
    // disabled or inactive.
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(q->textColor(), Qt::SolidPattern));
    q->setPalette(palette);
}

void QtMaterialLabelPrivate::applyFont()
{
    Q_Q(QtMaterialLabel);
    q->setFont(QtMaterialStyle::instance().themeFont(fontIndex));
}

QtMaterialLabel::QtMaterialLabel(QWidget *parent, Qt::WindowFlags flags)
    : QLabel(parent, flags), d_ptr(new QtMaterialLabelPrivate(this))
{
    d_func()->init();
}

QtMaterialLabel::QtMaterialLabel(const QString &text, QWidget *parent, Qt::WindowFlags flags)
    : QLabel(text, parent, flags), d_ptr(new QtMaterialLabelPrivate(this))
{
    d_func()->init();
}

// init runs first with index 8, so the font is set twice, the second time to fontIndex.
QtMaterialLabel::QtMaterialLabel(const QString &text, int fontIndex, QWidget *parent) : QtMaterialLabel(text, parent)
{
    setFontIndex(fontIndex);
}

QtMaterialLabel::~QtMaterialLabel()
{
    // The overlay belongs to the parent; labels of rebuilt rows and tiles would otherwise leave
    // one overlay behind per label.
    d_func()->ripple.destroy();
}

void QtMaterialLabel::setFontIndex(int index)
{
    Q_D(QtMaterialLabel);
    d->fontIndex = index;
    d->applyFont();
}

int QtMaterialLabel::fontIndex() const
{
    return d_func()->fontIndex;
}

void QtMaterialLabel::setUseThemeColors(bool value)
{
    Q_D(QtMaterialLabel);
    if (d->useThemeColors == value) {
        return;
    }
    d->useThemeColors = value;
    d->applyPalette();
    d->applyFont();
}

bool QtMaterialLabel::useThemeColors() const
{
    return d_func()->useThemeColors;
}

void QtMaterialLabel::setTextColor(const QColor &color)
{
    Q_D(QtMaterialLabel);
    d->textColor = color;
    // Setting a colour turns theme colours off; setUseThemeColors(true) later brings back the
    // theme colour while this one stays stored.
    d->useThemeColors = false;
    d->applyPalette();
}

QColor QtMaterialLabel::textColor() const
{
    Q_D(const QtMaterialLabel);
    // A colour never set is invalid, so the theme colour shows even with theme colours off.
    if (!d->useThemeColors && d->textColor.isValid()) {
        return d->textColor;
    }
    return QtMaterialStyle::instance().themeColor(10);
}

void QtMaterialLabel::setBackgroundColor(const QColor &color)
{
    // The text colour that applyPalette set is not carried into this new palette.
    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(color, Qt::SolidPattern));
    setPalette(palette);
}

bool QtMaterialLabel::event(QEvent *event)
{
    Q_D(QtMaterialLabel);

    d->ripple.widgetEvent(event);
    // A style change puts the label's own colour and font back.
    if (event->type() == QEvent::StyleChange) {
        d->applyPalette();
        d->applyFont();
    }
    return QLabel::event(event);
}

bool QtMaterialLabel::eventFilter(QObject *obj, QEvent *event)
{
    Q_D(QtMaterialLabel);
    d->ripple.overlayEvent(obj, event);
    return QLabel::eventFilter(obj, event);
}

void QtMaterialLabel::mousePressEvent(QMouseEvent *event)
{
    Q_D(QtMaterialLabel);

    QLabel::mousePressEvent(event);

    // Any button ripples; only a left press inside arms the click.
    d->ripple.addCentredRipple(width());

    if (event->button() == Qt::LeftButton && rect().contains(event->localPos().toPoint())) {
        m_pressed = true;
    }
}

void QtMaterialLabel::mouseMoveEvent(QMouseEvent *event)
{
    QLabel::mouseMoveEvent(event);
    // Leaving while the button is held disarms the click for good, so coming back before the
    // release emits nothing.
    if (m_pressed && !rect().contains(event->localPos().toPoint())) {
        m_pressed = false;
    }
}

void QtMaterialLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (m_pressed) {
        m_pressed = false;
        if (rect().contains(event->localPos().toPoint())) {
            emit signalsPressed();
        }
    }
}

void QtMaterialLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    // A label of fixed width could not be given less than its whole text.
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(mode == Qt::ElideNone ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    setSizePolicy(policy);
    // updateGeometry makes the layout read the new policy and minimumSizeHint.
    updateGeometry();
    update();
}

QSize QtMaterialLabel::minimumSizeHint() const
{
    QSize least = QLabel::minimumSizeHint();
    // Example: an ellipsis 8 px wide, margin 2 and no contents margins give min(QLabel's hint,
    // 12).
    if (m_elideMode != Qt::ElideNone && !text().isEmpty())
        least.setWidth(qMin(least.width(), fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) + 2 * margin() +
                                               contentsMargins().left() + contentsMargins().right()));
    return least;
}

void QtMaterialLabel::paintEvent(QPaintEvent *event)
{
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // QLabel paints when eliding is off, when the text is empty or when it fits; a text 120 px
    // wide in a room of 100 goes on to be cut.
    if (m_elideMode == Qt::ElideNone || text().isEmpty() || fontMetrics().horizontalAdvance(text()) <= room.width()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QString shown = fontMetrics().elidedText(text(), m_elideMode, room.width());
    // The alignment is mirrored for right-to-left layouts, and the foreground role picks the
    // palette colour that applyPalette set.
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
}
