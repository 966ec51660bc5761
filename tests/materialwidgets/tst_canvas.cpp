// The canvas and its scroll bar: background, one scroll direction, scroller settings, fading and handle drawing.

#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmaterialscrollbar.h"
#include "materialwidgets/qtmaterialscrollbarstatemachine.h"

#include <QScroller>
#include <QState>
#include <QVBoxLayout>
#include <QtTest>

namespace {

QtMaterialScrollBarStateMachine *machineOf(QtMaterialScrollBar *bar)
{
    return bar->findChild<QtMaterialScrollBarStateMachine *>();
}

// The configuration must contain the QState with this object name. A name with no matching state
// gives a null pointer, which never counts as contained.
bool inState(QtMaterialScrollBar *bar, const char *name)
{
    QtMaterialScrollBarStateMachine *machine = machineOf(bar);
    return machine->configuration().contains(machine->findChild<QState *>(QLatin1String(name)));
}

// Renders into a transparent image with DrawChildren only, so no window background is filled and
// every pixel comes from the widget's own painting.
QImage renderOf(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QColor at(const QImage &image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

// The minimum size keeps the scroll area from shrinking the content to the view.
QWidget *tallContent(int width, int height)
{
    auto *content = new QWidget;
    content->setMinimumSize(width, height);
    content->resize(width, height);
    return content;
}

} // namespace

class TestCanvas : public QObject
{
    Q_OBJECT

private slots:
    void canvasDefaults();
    void canvasBackground();
    void verticalCanvasHasNoHorizontalBar();
    void horizontalCanvas();
    void overshootOnlyAlongOrientation();
    void dragScrollsWithLeftButton();
    void scrollBarDefaults();
    void scrollBarColors();
    void fadesInOnScrollAndOutAfterASecond();
    void hoverShowsAndLeaveHides();
    void paintsTrackAndHandle();
    void hiddenBarShowsOnlyCanvasColor();
    void degenerateRangeDrawsNoHandle_data();
    void degenerateRangeDrawsNoHandle();
    void handleStartsAtMinimum();
    void repaintsOnlyWhenTheHandleMoves();
};

void TestCanvas::canvasDefaults()
{
    QtMaterialCanvas canvas;
    QCOMPARE(canvas.orientation(), Qt::Vertical);
    QVERIFY(canvas.useThemeColors());
    QCOMPARE(canvas.frameShape(), QFrame::NoFrame);
    QVERIFY(qobject_cast<QtMaterialScrollBar *>(canvas.verticalScrollBar()));
    QCOMPARE(canvas.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(QScroller::hasScroller(canvas.viewport()));
    // A non-zero grabbed gesture means the viewport has a scroll gesture grabbed for its scroller.
    QVERIFY(QScroller::grabbedGesture(canvas.viewport()) != Qt::GestureType(0));
}

void TestCanvas::canvasBackground()
{
    QtMaterialCanvas canvas;
    canvas.resize(200, 150);
    // The default background is the theme page colour #263440, both as reported and as painted in
    // the middle of the canvas.
    QCOMPARE(canvas.backgroundColor().name(), QStringLiteral("#263440"));
    QCOMPARE(at(renderOf(&canvas), 100, 75).name(), QStringLiteral("#263440"));

    // Setting an own colour turns theme colours off. name() reports the colour in lower case.
    canvas.setBackgroundColor(QColor("#1F2933"));
    QVERIFY(!canvas.useThemeColors());
    QCOMPARE(canvas.backgroundColor().name(), QStringLiteral("#1f2933"));
    QCOMPARE(at(renderOf(&canvas), 100, 75).name(), QStringLiteral("#1f2933"));

    // Back on theme colours, the canvas paints the page colour again although an own colour is
    // still set.
    canvas.setUseThemeColors(true);
    QCOMPARE(at(renderOf(&canvas), 100, 75).name(), QStringLiteral("#263440"));

    // No own colour set: an invalid own colour falls back to the page colour.
    QtMaterialCanvas other;
    other.setUseThemeColors(false);
    QCOMPARE(other.backgroundColor().name(), QStringLiteral("#263440"));
}

void TestCanvas::verticalCanvasHasNoHorizontalBar()
{
    QtMaterialCanvas canvas;
    // 800 × 800 content in a 200 × 200 view: the vertical bar gets a range, while the horizontal
    // bar stays hidden by its policy.
    canvas.setWidget(tallContent(800, 800));
    canvas.resize(200, 200);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    QVERIFY(!canvas.horizontalScrollBar()->isVisible());
    QVERIFY(canvas.verticalScrollBar()->maximum() > 0);
}

void TestCanvas::horizontalCanvas()
{
    QtMaterialCanvas canvas(Qt::Horizontal);
    QCOMPARE(canvas.orientation(), Qt::Horizontal);
    auto *bar = qobject_cast<QtMaterialScrollBar *>(canvas.horizontalScrollBar());
    QVERIFY(bar);
    QCOMPARE(bar->orientation(), Qt::Horizontal);
    QCOMPARE(canvas.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // setOrientation replaces the scroll bar even when the orientation does not change, deleting
    // the old one.
    QPointer<QScrollBar> old = canvas.horizontalScrollBar();
    canvas.setOrientation(Qt::Horizontal);
    QVERIFY(old.isNull());
    QVERIFY(qobject_cast<QtMaterialScrollBar *>(canvas.horizontalScrollBar()));

    canvas.setOrientation(Qt::Vertical);
    QVERIFY(qobject_cast<QtMaterialScrollBar *>(canvas.verticalScrollBar()));
    QCOMPARE(canvas.verticalScrollBar()->orientation(), Qt::Vertical);
    QCOMPARE(canvas.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void TestCanvas::overshootOnlyAlongOrientation()
{
    QtMaterialCanvas vertical;
    QScrollerProperties properties = QScroller::scroller(vertical.viewport())->scrollerProperties();
    QCOMPARE(properties.scrollMetric(QScrollerProperties::VerticalOvershootPolicy)
                 .value<QScrollerProperties::OvershootPolicy>(),
             QScrollerProperties::OvershootAlwaysOn);
    QCOMPARE(properties.scrollMetric(QScrollerProperties::HorizontalOvershootPolicy)
                 .value<QScrollerProperties::OvershootPolicy>(),
             QScrollerProperties::OvershootAlwaysOff);
    for (auto metric :
         {QScrollerProperties::OvershootDragResistanceFactor, QScrollerProperties::OvershootDragDistanceFactor,
          QScrollerProperties::OvershootScrollDistanceFactor}) {
        // Each of the three overshoot factors is set to 0.1.
        QCOMPARE(properties.scrollMetric(metric).toDouble(), 0.1);
    }

    QtMaterialCanvas horizontal(Qt::Horizontal);
    properties = QScroller::scroller(horizontal.viewport())->scrollerProperties();
    QCOMPARE(properties.scrollMetric(QScrollerProperties::HorizontalOvershootPolicy)
                 .value<QScrollerProperties::OvershootPolicy>(),
             QScrollerProperties::OvershootAlwaysOn);
    QCOMPARE(properties.scrollMetric(QScrollerProperties::VerticalOvershootPolicy)
                 .value<QScrollerProperties::OvershootPolicy>(),
             QScrollerProperties::OvershootAlwaysOff);
}

void TestCanvas::dragScrollsWithLeftButton()
{
    QtMaterialCanvas canvas;
    canvas.setWidget(tallContent(200, 2000));
    canvas.resize(200, 300);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    // Through the window, as the platform delivers them, so the gesture recognizer sees every event.
    QWindow *window = canvas.windowHandle();
    // The press lands 250 px down the viewport; twenty 10 px moves upward take the pointer 200 px.
    QPoint pos = canvas.viewport()->mapTo(&canvas, QPoint(100, 250));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, pos);
    for (int i = 0; i < 20; ++i) {
        pos.ry() -= 10;
        // Each move carries no causing button but keeps LeftButton held in the buttons state.
        QMouseEvent move(QEvent::MouseMove, pos, canvas.mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&move);
        QCoreApplication::sendEvent(window, &move);
    }
    // The scroller gathers the pointer's way and moves the content by it at its next animation step: the content
    // follows the held button by the pointer's 200 px, however fast the pointer went.
    QTRY_COMPARE(canvas.verticalScrollBar()->value(), 200);
    QCOMPARE(QScroller::scroller(canvas.viewport())->state(), QScroller::Dragging);
    // Let go, the content stays where the drag took it (a flick, if the pointer was fast, carries it on from there).
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, pos, 10);
    QVERIFY(canvas.verticalScrollBar()->value() >= 200);
}

void TestCanvas::scrollBarDefaults()
{
    QtMaterialScrollBar vertical;
    QCOMPARE(vertical.orientation(), Qt::Vertical);
    // The bar is 10 px thick across its orientation and 1 px along it.
    QCOMPARE(vertical.sizeHint(), QSize(10, 1));
    QVERIFY(vertical.hideOnMouseOut());
    QVERIFY(vertical.useThemeColors());
    QVERIFY(vertical.hasMouseTracking());
    QtMaterialScrollBar horizontal(Qt::Horizontal);
    QCOMPARE(horizontal.sizeHint(), QSize(1, 10));
    // The machine starts through the event loop, hence the wait. It begins hidden with opacity 0.
    QTRY_VERIFY(machineOf(&vertical)->isRunning());
    QVERIFY(inState(&vertical, "hidden"));
    QCOMPARE(machineOf(&vertical)->opacity(), 0.0);
}

void TestCanvas::scrollBarColors()
{
    QtMaterialScrollBar bar;
    // Canvas and slider both default to the theme colour #263440; the track is #3d5366.
    QCOMPARE(bar.canvasColor().name(), QStringLiteral("#263440"));
    QCOMPARE(bar.backgroundColor().name(), QStringLiteral("#3d5366"));
    QCOMPARE(bar.sliderColor().name(), QStringLiteral("#263440"));
    // An own slider colour turns theme mode off, but the background still reports its theme value.
    bar.setSliderColor(Qt::red);
    QVERIFY(!bar.useThemeColors());
    QCOMPARE(bar.sliderColor(), QColor(Qt::red));
    QCOMPARE(bar.backgroundColor().name(), QStringLiteral("#3d5366"));
    bar.setCanvasColor(Qt::green);
    bar.setBackgroundColor(Qt::blue);
    QCOMPARE(bar.canvasColor(), QColor(Qt::green));
    QCOMPARE(bar.backgroundColor(), QColor(Qt::blue));
    // Back in theme mode, slider and canvas report the theme colour again despite the colours set
    // above.
    bar.setUseThemeColors(true);
    QCOMPARE(bar.sliderColor().name(), QStringLiteral("#263440"));
    QCOMPARE(bar.canvasColor().name(), QStringLiteral("#263440"));
}

void TestCanvas::fadesInOnScrollAndOutAfterASecond()
{
    QtMaterialScrollBar bar;
    // A non-empty range lets setValue change the value, which the machine treats as a scroll.
    bar.setRange(0, 100);
    QtMaterialScrollBarStateMachine *machine = machineOf(&bar);
    QTRY_VERIFY(machine->isRunning());
    QState *hidden = machine->findChild<QState *>(QStringLiteral("hidden"));
    QSignalSpy hiddenAgain(hidden, &QState::entered);

    QState *scrolled = machine->findChild<QState *>(QStringLiteral("scrolled"));
    QSignalSpy scrolledEntered(scrolled, &QState::entered);
    // One value change enters "scrolled", fades in to 1.0 and starts a 1000 ms single-shot hide
    // timer.
    bar.setValue(10);
    QTRY_VERIFY(inState(&bar, "scrolled"));
    QTRY_COMPARE(machine->opacity(), 1.0);
    const QTimer &timer = machine->hideTimer();
    QVERIFY(timer.isActive());
    QVERIFY(timer.isSingleShot());
    QCOMPARE(timer.interval(), 1000);
    QSignalSpy timeouts(&timer, &QTimer::timeout);

    // Further scrolling does not restart the timer: the bar stays in the state it entered once.
    bar.setValue(20);
    QCoreApplication::processEvents();
    QVERIFY(inState(&bar, "scrolled"));
    QCOMPARE(scrolledEntered.count(), 1);
    // It fades out when the timer runs out.
    QVERIFY(hiddenAgain.wait(3000));
    QCOMPARE(timeouts.count(), 1);
    QCOMPARE(scrolledEntered.count(), 1);
    QTRY_COMPARE(machine->opacity(), 0.0);
}

void TestCanvas::hoverShowsAndLeaveHides()
{
    QtMaterialScrollBar bar;
    bar.setRange(0, 100);
    QtMaterialScrollBarStateMachine *machine = machineOf(&bar);
    QTRY_VERIFY(machine->isRunning());

    // The enter event is sent straight to the bar; the three points are the local, window and
    // screen positions.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&bar, &enter);
    QTRY_VERIFY(inState(&bar, "shown"));
    QTRY_COMPARE(machine->opacity(), 1.0);
    // The scroll's event finds no transition out of shown.
    bar.setValue(30);
    QCoreApplication::processEvents();
    QVERIFY(inState(&bar, "shown"));

    // Leaving moves the bar from "shown" to "hidden" and fades it out.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&bar, &leave);
    QTRY_VERIFY(inState(&bar, "hidden"));
    QTRY_COMPARE(machine->opacity(), 0.0);

    // Entering while fading out after a scroll shows the bar for as long as the pointer stays.
    bar.setValue(40);
    QTRY_VERIFY(inState(&bar, "scrolled"));
    QCoreApplication::sendEvent(&bar, &enter);
    QTRY_VERIFY(inState(&bar, "shown"));
    // The timer the scroll started runs out; the bar stays while the pointer does.
    QSignalSpy timeouts(&machine->hideTimer(), &QTimer::timeout);
    QVERIFY(machine->hideTimer().isActive());
    QVERIFY(timeouts.wait(3000));
    QCoreApplication::processEvents();
    QVERIFY(inState(&bar, "shown"));
}

void TestCanvas::paintsTrackAndHandle()
{
    QtMaterialScrollBar bar;
    bar.setHideOnMouseOut(false);
    bar.resize(10, 100);
    bar.setRange(0, 100);
    bar.setPageStep(100);
    bar.setValue(0);
    // q = 100 / 199: the handle is 50 px long at the top.
    QImage image = renderOf(&bar);
    // With the default colours the handle and canvas share #263440, so the handle pixel at y = 20
    // reads as the canvas colour, and y = 80 is track.
    QCOMPARE(at(image, 5, 20).name(), QStringLiteral("#263440"));
    QCOMPARE(at(image, 5, 80).name(), QStringLiteral("#3d5366"));
    // Outside the track only the canvas colour.
    QCOMPARE(at(image, 0, 80).name(), QStringLiteral("#263440"));

    // At the maximum the handle moves to the bottom: y = 20 is now track and y = 75 handle.
    bar.setValue(100);
    image = renderOf(&bar);
    QCOMPARE(at(image, 5, 20).name(), QStringLiteral("#3d5366"));
    QCOMPARE(at(image, 5, 75).name(), QStringLiteral("#263440"));

    QtMaterialScrollBar horizontal(Qt::Horizontal);
    horizontal.setHideOnMouseOut(false);
    horizontal.setSliderColor(Qt::red);
    horizontal.resize(200, 10);
    horizontal.setRange(0, 300);
    horizontal.setPageStep(100);
    horizontal.setValue(150);
    // q = 200 / 399: handle from 75 to 124.
    image = renderOf(&horizontal);
    // x = 100 falls inside the red handle; 60 and 140 are track on either side of it.
    QCOMPARE(at(image, 100, 5), QColor(Qt::red));
    QCOMPARE(at(image, 60, 5).name(), QStringLiteral("#3d5366"));
    QCOMPARE(at(image, 140, 5).name(), QStringLiteral("#3d5366"));
}

void TestCanvas::hiddenBarShowsOnlyCanvasColor()
{
    // hideOnMouseOut stays on, so the bar sits at opacity 0. Every sampled pixel down the column,
    // taken every 7 px, shows the canvas colour.
    QtMaterialScrollBar bar;
    bar.resize(10, 100);
    bar.setRange(0, 100);
    bar.setPageStep(100);
    QTRY_VERIFY(machineOf(&bar)->isRunning());
    QCOMPARE(machineOf(&bar)->opacity(), 0.0);
    const QImage image = renderOf(&bar);
    for (int y = 0; y < 100; y += 7) {
        QCOMPARE(at(image, 5, y).name(), QStringLiteral("#263440"));
    }
}

void TestCanvas::degenerateRangeDrawsNoHandle_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("pageStep");
    // In each row minimum equals maximum, leaving no range for a handle to move over.
    QTest::newRow("one value, page step 1") << 0 << 0 << 1;
    QTest::newRow("one value, page step 0") << 0 << 0 << 0;
    QTest::newRow("one value away from zero") << 7 << 7 << 1;
}

void TestCanvas::degenerateRangeDrawsNoHandle()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, pageStep);
    QtMaterialScrollBar bar;
    bar.setHideOnMouseOut(false);
    bar.setSliderColor(Qt::red);
    bar.resize(10, 60);
    bar.setRange(minimum, maximum);
    bar.setPageStep(pageStep);
    const QImage image = renderOf(&bar);
    // Every sampled track pixel has the track colour and none is red.
    for (int y = 3; y < 57; ++y) {
        QCOMPARE(at(image, 5, y).name(), QStringLiteral("#3d5366"));
    }
}

void TestCanvas::handleStartsAtMinimum()
{
    QtMaterialScrollBar bar;
    bar.setHideOnMouseOut(false);
    bar.setSliderColor(Qt::red);
    bar.resize(10, 100);
    // A range starting at 100 with the value at its minimum puts the handle at the top, as a range
    // from 0 does.
    bar.setRange(100, 200);
    bar.setPageStep(100);
    bar.setValue(100);
    const QImage image = renderOf(&bar);
    QCOMPARE(at(image, 5, 20), QColor(Qt::red));
    QCOMPARE(at(image, 5, 80).name(), QStringLiteral("#3d5366"));
}

namespace {

// Counts the paint events a widget receives.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    // Returning false lets each paint event reach the bar after it is counted.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Every paint asked for so far is done.
void flushPaints()
{
    // Delivers pending update requests, then handles whatever they queued.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

void TestCanvas::repaintsOnlyWhenTheHandleMoves()
{
    // A list growing below the view changes the bar's range on every pass; the bar is painted again only when what
    // it shows changes.
    QtMaterialScrollBar bar;
    bar.setHideOnMouseOut(false);
    bar.resize(10, 100);
    bar.setPageStep(100);
    bar.setRange(0, 100000);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // Paints from showing the bar are flushed before counting starts.
    flushPaints();
    PaintCount paints(&bar);
    const QImage before = renderOf(&bar);
    // render() sends the bar a paint event that the filter also counts, so the count is reset
    // after each render.
    paints.count = 0;

    // The handle stays a pixel long at the top: nothing to paint.
    bar.setRange(0, 100050);
    flushPaints();
    QCOMPARE(paints.count, 0);
    // The unchanged picture confirms no paint was due.
    QCOMPARE(renderOf(&bar), before);
    paints.count = 0;

    // Shorter by half: painted again, and drawn as it is now.
    bar.setRange(0, 100);
    flushPaints();
    QCOMPARE(paints.count, 1);
    // The handle is half the track now, so y = 80 is track.
    QCOMPARE(at(renderOf(&bar), 5, 80).name(), QStringLiteral("#3d5366"));

    // A moved value is always painted.
    paints.count = 0;
    bar.setValue(100);
    flushPaints();
    QCOMPARE(paints.count, 1);

    // Faded out, the bar shows no handle: a new range paints nothing, and fading in shows the handle where it is.
    bar.setHideOnMouseOut(true);
    // Opacity is set directly rather than waiting for a fade.
    machineOf(&bar)->setOpacity(0);
    flushPaints();
    paints.count = 0;
    bar.setRange(0, 300);
    flushPaints();
    QCOMPARE(paints.count, 0);
    // Fading back in paints once, with the handle for the current 0–300 range.
    machineOf(&bar)->setOpacity(1);
    flushPaints();
    QCOMPARE(paints.count, 1);
}

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
