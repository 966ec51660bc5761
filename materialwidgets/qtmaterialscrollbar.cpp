#include "materialwidgets/qtmaterialscrollbar.h"

#include "materialwidgets/qtmaterialscrollbarstatemachine.h"
#include "materialwidgets/qtmaterialstatetransitionevent.h"
#include "materialwidgets/qtmaterialstyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

const QColor kCanvasColor(0x26, 0x34, 0x40);
const QColor kTrackColor(0x3D, 0x53, 0x66);
const QColor kHandleColor(0x26, 0x34, 0x40);

} // namespace

class QtMaterialScrollBarPrivate
{
public:
    QtMaterialScrollBarStateMachine *stateMachine = nullptr;
    QColor backgroundColor;
    QColor sliderColor;
    QColor canvasColor;
    bool hideOnMouseOut = true;
    bool useThemeColors = true;
    int thickness = 10;
    int leastHandleLength = 0;
    // The handle as last painted (null when none showed); unset before the first paint.
    bool painted = false;
    QRect paintedHandle;
};

QtMaterialScrollBar::QtMaterialScrollBar(QWidget *parent) : QtMaterialScrollBar(Qt::Vertical, parent) {}

QtMaterialScrollBar::QtMaterialScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent), d(new QtMaterialScrollBarPrivate)
{
    d->stateMachine = new QtMaterialScrollBarStateMachine(this);
    setMouseTracking(true);
    setStyle(&QtMaterialStyle::instance());
    setStyleSheet(QStringLiteral("QScrollBar:vertical { margin: 0; }"
                                 "QScrollBar::add-line:vertical { height: 0; margin: 0; }"
                                 "QScrollBar::sub-line:vertical { height: 0; margin: 0; }"));
    d->stateMachine->start();
}

QtMaterialScrollBar::~QtMaterialScrollBar()
{
    // The machine watches this bar's events and repaints it; it goes before the bar's teardown.
    delete d->stateMachine;
    d->stateMachine = nullptr;
}

QSize QtMaterialScrollBar::sizeHint() const
{
    return orientation() == Qt::Horizontal ? QSize(1, d->thickness) : QSize(d->thickness, 1);
}

void QtMaterialScrollBar::setThickness(int pixels, int leastHandleLength)
{
    d->thickness = qMax(1, pixels);
    d->leastHandleLength = qMax(0, leastHandleLength);
    // The handle's least length is the one the bar takes presses and drags by (the style's handle), so that the
    // handle drawn and the handle taken are one.
    QString sheet = QStringLiteral("QScrollBar:vertical { margin: 0; }"
                                   "QScrollBar::add-line:vertical { height: 0; margin: 0; }"
                                   "QScrollBar::sub-line:vertical { height: 0; margin: 0; }");
    if (d->leastHandleLength > 0)
        sheet += QStringLiteral("QScrollBar::handle:vertical { min-height: %1px; }"
                                "QScrollBar::handle:horizontal { min-width: %1px; }")
                     .arg(d->leastHandleLength);
    setStyleSheet(sheet);
    updateGeometry();
    update();
}

int QtMaterialScrollBar::thickness() const
{
    return d->thickness;
}

void QtMaterialScrollBar::setUseThemeColors(bool value)
{
    if (d->useThemeColors == value) {
        return;
    }
    d->useThemeColors = value;
    update();
}

bool QtMaterialScrollBar::useThemeColors() const
{
    return d->useThemeColors;
}

void QtMaterialScrollBar::setCanvasColor(const QColor &color)
{
    d->canvasColor = color;
    d->useThemeColors = false;
    update();
}

QColor QtMaterialScrollBar::canvasColor() const
{
    return !d->useThemeColors && d->canvasColor.isValid() ? d->canvasColor : kCanvasColor;
}

void QtMaterialScrollBar::setBackgroundColor(const QColor &color)
{
    d->backgroundColor = color;
    d->useThemeColors = false;
    update();
}

QColor QtMaterialScrollBar::backgroundColor() const
{
    return !d->useThemeColors && d->backgroundColor.isValid() ? d->backgroundColor : kTrackColor;
}

void QtMaterialScrollBar::setSliderColor(const QColor &color)
{
    d->sliderColor = color;
    d->useThemeColors = false;
    update();
}

QColor QtMaterialScrollBar::sliderColor() const
{
    return !d->useThemeColors && d->sliderColor.isValid() ? d->sliderColor : kHandleColor;
}

void QtMaterialScrollBar::setHideOnMouseOut(bool value)
{
    d->hideOnMouseOut = value;
    update();
}

bool QtMaterialScrollBar::hideOnMouseOut() const
{
    return d->hideOnMouseOut;
}

QRect QtMaterialScrollBar::handleRect() const
{
    // A range of a single value with a page step of one has no scale: the track stays empty.
    const int span = maximum() - minimum() + pageStep() - 1;
    if (span <= 0)
        return QRect();
    const bool horizontal = orientation() == Qt::Horizontal;
    const qreal q = (horizontal ? width() : height()) / static_cast<qreal>(span);
    const int length = int(pageStep() * q);
    const int start = int((sliderPosition() - minimum()) * q);
    if (d->leastHandleLength > 0 && length < d->leastHandleLength) {
        // Too short to take: the handle the bar takes presses by, which keeps its least length.
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect taken = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
        return horizontal ? QRect(taken.left(), 0, taken.width(), height())
                          : QRect(0, taken.top(), width(), taken.height());
    }
    return horizontal ? QRect(start, 0, length, height()) : QRect(0, start, width(), length);
}

QRect QtMaterialScrollBar::shownHandle() const
{
    // Faded out, the bar shows no handle wherever it is.
    if (d->hideOnMouseOut && d->stateMachine->opacity() <= 0)
        return QRect();
    return handleRect();
}

void QtMaterialScrollBar::paintEvent(QPaintEvent *)
{
    d->painted = true;
    d->paintedHandle = shownHandle();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.fillRect(rect(), canvasColor());

    QBrush brush(backgroundColor(), Qt::SolidPattern);
    painter.setBrush(brush);
    painter.setPen(Qt::NoPen);

    if (d->hideOnMouseOut) {
        painter.setOpacity(d->stateMachine->opacity());
    }

    const QRect track(QPoint(2, 2), QPoint(width() - 3, height() - 3));
    QPainterPath path;
    path.addRoundedRect(track, 3, 3);
    painter.setClipPath(path);
    painter.drawRect(track);

    const QRect handle = handleRect();
    if (handle.isNull()) {
        return;
    }

    brush.setColor(sliderColor());
    painter.setBrush(brush);
    painter.drawRoundedRect(handle, 9, 9);
}

void QtMaterialScrollBar::sliderChange(SliderChange change)
{
    // Values set before the machine runs (the scroll area's set-up) would be dropped by it anyway.
    if (change == QAbstractSlider::SliderValueChange && d->stateMachine->isRunning()) {
        d->stateMachine->postEvent(new QtMaterialStateTransitionEvent(KindScrollBarActivity));
    }
    // A new range or step that leaves the bar as it was last painted needs no paint: a list that grows below the
    // view (the message strip during a burst of calls, every pass) changes the range each time, mostly without
    // moving the handle by a pixel or while the bar is faded out, and each paint of the bar repaints everything
    // under it. A paint already asked for draws the bar as it is then.
    if ((change == QAbstractSlider::SliderRangeChange || change == QAbstractSlider::SliderStepsChange) && d->painted &&
        shownHandle() == d->paintedHandle) {
        return;
    }
    QScrollBar::sliderChange(change);
}
