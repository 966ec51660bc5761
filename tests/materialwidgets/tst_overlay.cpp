// Overlay widgets, ripples and the kind-matching state transition.

#include "materialwidgets/qtmaterialoverlaywidget.h"
#include "materialwidgets/qtmaterialripple.h"
#include "materialwidgets/qtmaterialrippleoverlay.h"
#include "materialwidgets/qtmaterialstatetransition.h"
#include "materialwidgets/qtmaterialstatetransitionevent.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QStateMachine>
#include <QtTest>

namespace {

// Counts paint events so tests can tell whether a call led to a repaint.
class PaintCountingOverlay : public QtMaterialRippleOverlay
{
public:
    using QtMaterialRippleOverlay::QtMaterialRippleOverlay;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        QtMaterialRippleOverlay::paintEvent(event);
    }
};

// Exposes the transition's test so it can be asked directly.
class ProbeTransition : public QtMaterialStateTransition
{
public:
    using QtMaterialStateTransition::QtMaterialStateTransition;
    // eventTest is protected in the transition, so this public wrapper lets the test call it
    // directly.
    bool test(QEvent *event) { return eventTest(event); }
};

// Delivers the repaints asked for so far: update() posts a request that the window paints with the next pass over
// the event queue. A shown window's activation and exposure arrive together, so once its first paint is in, one
// pass also delivers what the activation asked for.
void settlePaints()
{
    QCoreApplication::processEvents();
}

} // namespace

class TestOverlay : public QObject
{
    Q_OBJECT

private slots:
    void overlayWithoutParent();
    void overlayFollowsParent();
    void reparentingMovesFilter();
    void rippleDefaults();
    void rippleRunsAndIsRemoved();
    void zeroRadiusRippleIsRemoved();
    void removeUnknownRippleDoesNothing();
    void rippleWritersRepaintOnlyOnChange();
    void ripplesPaintInOrderInsideClip();
    void overlayDeathStopsRipples();
    void overlayIsTransparentForMouse();
    void transitionMatchesKind_data();
    void transitionMatchesKind();
    void transitionDrivesMachine();
};

void TestOverlay::overlayWithoutParent()
{
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    auto *overlay = new QtMaterialOverlayWidget;
    QCOMPARE(overlay->geometry().size(), overlay->size());
    // A parentless overlay keeps its own default size instead of taking the window's size.
    QVERIFY(overlay->size() != QSize(300, 200));
    // Without a parent nothing drives its geometry.
    parent.resize(310, 210);
    QVERIFY(overlay->size() != QSize(310, 210));
    overlay->setParent(&parent);
    // Taking a parent makes the overlay fill it at once, at the origin with the parent's full
    // size.
    QCOMPARE(overlay->geometry(), QRect(0, 0, 310, 210));
    parent.resize(320, 240);
    // Later parent resizes reach the overlay through the parent's events, so QTRY waits for them.
    QTRY_COMPARE(overlay->geometry(), QRect(0, 0, 320, 240));
}

void TestOverlay::overlayFollowsParent()
{
    QWidget parent;
    parent.resize(200, 100);
    QtMaterialOverlayWidget overlay(&parent);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    parent.resize(250, 150);
    QTRY_COMPARE(overlay.geometry(), QRect(0, 0, 250, 150));
}

void TestOverlay::reparentingMovesFilter()
{
    QWidget first;
    QWidget second;
    first.resize(100, 100);
    second.resize(400, 300);
    first.show();
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QtMaterialOverlayWidget overlay(&first);
    overlay.setParent(&second);
    // Reparenting resizes the overlay to the new parent at once.
    QCOMPARE(overlay.geometry(), QRect(0, 0, 400, 300));
    // The old parent no longer drives the overlay.
    first.resize(50, 50);
    // Pending events are delivered so that any resize the old parent could still pass on has
    // arrived before the check.
    QCoreApplication::processEvents();
    QCOMPARE(overlay.geometry(), QRect(0, 0, 400, 300));
    second.resize(410, 310);
    // The new parent's resize is checked without waiting.
    QCOMPARE(overlay.geometry(), QRect(0, 0, 410, 310));
}

void TestOverlay::rippleDefaults()
{
    QtMaterialRipple ripple(QPoint(5, 6));
    QCOMPARE(ripple.center(), QPoint(5, 6));
    QCOMPARE(ripple.radius(), 0.0);
    // Radius and opacity both start at zero, so a new ripple draws nothing until its animations
    // run.
    QCOMPARE(ripple.opacity(), 0.0);
    QCOMPARE(ripple.brush().color(), QColor(Qt::black));
    QCOMPARE(ripple.brush().style(), Qt::SolidPattern);
    QCOMPARE(ripple.radiusAnimation()->startValue().toDouble(), 0.0);
    QCOMPARE(ripple.radiusAnimation()->endValue().toDouble(), 300.0);
    QCOMPARE(ripple.radiusAnimation()->duration(), 800);
    QCOMPARE(ripple.radiusAnimation()->easingCurve().type(), QEasingCurve::OutQuad);
    QCOMPARE(ripple.opacityAnimation()->startValue().toDouble(), 0.5);
    QCOMPARE(ripple.opacityAnimation()->endValue().toDouble(), 0.0);
    QCOMPARE(ripple.opacityAnimation()->duration(), 800);
    // The ripple's own duration matches its two 800 ms animations.
    QCOMPARE(ripple.duration(), 800);
    // A ripple has no overlay until it is added to one.
    QVERIFY(!ripple.overlay());
}

void TestOverlay::rippleRunsAndIsRemoved()
{
    QWidget parent;
    parent.resize(100, 100);
    QtMaterialRippleOverlay overlay(&parent);
    overlay.setGeometry(0, 0, 100, 100);
    auto *ripple = new QtMaterialRipple(QPoint(50, 50));
    ripple->radiusAnimation()->setDuration(50);
    // Short durations let the ripple finish well within the two-second wait below.
    ripple->opacityAnimation()->setDuration(80);
    QPointer<QtMaterialRipple> guard(ripple);
    QSignalSpy finished(ripple, &QAbstractAnimation::finished);
    overlay.addRipple(ripple);
    QCOMPARE(ripple->overlay(), &overlay);
    // Adding starts the ripple and links it to the overlay.
    QCOMPARE(ripple->state(), QAbstractAnimation::Running);
    QCOMPARE(overlay.ripples().size(), 1);
    QVERIFY(finished.wait(2000));
    // A finished ripple leaves the list at once, but the object is freed only on a later pass over
    // the event queue, so the guard is polled.
    QCOMPARE(overlay.ripples().size(), 0);
    QTRY_VERIFY(guard.isNull());
}

void TestOverlay::zeroRadiusRippleIsRemoved()
{
    QWidget parent;
    parent.resize(100, 100);
    QtMaterialRippleOverlay overlay(&parent);
    // The radius argument becomes the radius animation's end value, here 0.
    overlay.addRipple(QPoint(10, 10), 0);
    QCOMPARE(overlay.ripples().size(), 1);
    QtMaterialRipple *ripple = overlay.ripples().first();
    QCOMPARE(ripple->radiusAnimation()->endValue().toDouble(), 0.0);
    QPointer<QtMaterialRipple> guard(ripple);
    // Jumping to the end time finishes the ripple synchronously.
    ripple->setCurrentTime(ripple->duration());
    // It is removed from the list at once, while its deletion is again left to the event queue.
    QCOMPARE(overlay.ripples().size(), 0);
    QTRY_VERIFY(guard.isNull());
}

void TestOverlay::removeUnknownRippleDoesNothing()
{
    QWidget parent;
    parent.resize(60, 60);
    PaintCountingOverlay overlay(&parent);
    overlay.setGeometry(0, 0, 60, 60);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QTRY_VERIFY(overlay.paints > 0);
    // Pending paints from showing the window are drained first, so the baseline counts only what
    // follows.
    settlePaints();
    const int before = overlay.paints;
    QtMaterialRipple stranger(QPoint(1, 1));
    // The ripple was never added, so removing it must neither repaint nor touch its animation.
    overlay.removeRipple(&stranger);
    settlePaints();
    QCOMPARE(overlay.paints, before);
    QCOMPARE(stranger.state(), QAbstractAnimation::Stopped);
}

void TestOverlay::rippleWritersRepaintOnlyOnChange()
{
    QWidget parent;
    parent.resize(60, 60);
    PaintCountingOverlay overlay(&parent);
    overlay.setGeometry(0, 0, 60, 60);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // The overlay is passed to the constructor instead of through addRipple, so the ripple is not
    // started and its values stay where they are set.
    QtMaterialRipple ripple(QPoint(30, 30), &overlay);
    QTRY_VERIFY(overlay.paints > 0);
    settlePaints();
    int before = overlay.paints;
    // Radius 0, opacity 0 and black are the defaults, so these three writes change nothing and
    // must not repaint.
    ripple.setRadius(0);
    ripple.setOpacity(0);
    ripple.setColor(Qt::black);
    settlePaints();
    QCOMPARE(overlay.paints, before);
    // An actual change in radius or colour asks for a repaint.
    ripple.setRadius(12);
    QTRY_VERIFY(overlay.paints > before);
    QCOMPARE(ripple.radius(), 12.0);
    before = overlay.paints;
    ripple.setColor(Qt::red);
    QTRY_VERIFY(overlay.paints > before);
    QCOMPARE(ripple.brush().color(), QColor(Qt::red));
}

void TestOverlay::ripplesPaintInOrderInsideClip()
{
    QWidget parent;
    parent.resize(40, 40);
    QtMaterialRippleOverlay overlay(&parent);
    overlay.setGeometry(0, 0, 40, 40);
    QPainterPath clip;
    clip.addRect(0, 0, 20, 40);
    overlay.setClipPath(clip);
    // The clip covers only the left half of the 40 x 40 overlay and takes effect once clipping is
    // switched on.
    overlay.setClipping(true);
    QVERIFY(overlay.hasClipping());
    QCOMPARE(overlay.clipPath(), clip);

    auto *first = new QtMaterialRipple(QPoint(20, 20));
    auto *second = new QtMaterialRipple(QPoint(20, 20));
    overlay.addRipple(first);
    overlay.addRipple(second);
    // Both ripples are paused so their animations do not overwrite the radius and opacity set by
    // hand.
    first->pause();
    second->pause();
    first->setColor(Qt::red);
    second->setColor(Qt::blue);
    for (QtMaterialRipple *ripple : {first, second}) {
        // Radius 30 around (20, 20) covers the whole 40 x 40 image, whose farthest corner is about
        // 28 px away.
        ripple->setRadius(30);
        ripple->setOpacity(1);
    }
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // render draws synchronously into the transparent image, with no shown window needed.
    overlay.render(&image);
    // Both ripples are opaque and cover the point, so blue shows that the ripple added later is
    // painted on top.
    QCOMPARE(QColor(image.pixel(10, 20)), QColor(Qt::blue));
    // Outside the clip path nothing is painted and the image stays fully transparent.
    QCOMPARE(qAlpha(image.pixel(30, 20)), 0);
}

void TestOverlay::overlayDeathStopsRipples()
{
    auto *parent = new QWidget;
    auto *overlay = new QtMaterialRippleOverlay(parent);
    auto *ripple = new QtMaterialRipple(QPoint(1, 1));
    QPointer<QtMaterialRipple> guard(ripple);
    overlay->addRipple(ripple);
    // Deleting the parent also deletes the overlay that holds the running ripple.
    delete parent;
    // The ripple is stopped as soon as its overlay dies.
    QCOMPARE(ripple->state(), QAbstractAnimation::Stopped);
    // The ripple object itself is freed later, on a pass over the event queue.
    QTRY_VERIFY(guard.isNull());
}

void TestOverlay::overlayIsTransparentForMouse()
{
    QtMaterialRippleOverlay overlay;
    // Mouse events pass through the overlay to the widgets below it.
    QVERIFY(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(overlay.testAttribute(Qt::WA_NoSystemBackground));
}

void TestOverlay::transitionMatchesKind_data()
{
    QTest::addColumn<int>("eventKind");
    QTest::addColumn<bool>("matches");
    QTest::newRow("same kind") << int(KindButtonPress) << true;
    QTest::newRow("other kind") << int(KindButtonCheck) << false;
    // A negative kind makes the test use ordinary events instead of a transition event.
    QTest::newRow("not a transition event") << -1 << false;
}

void TestOverlay::transitionMatchesKind()
{
    QFETCH(int, eventKind);
    QFETCH(bool, matches);
    ProbeTransition transition(KindButtonPress);
    QCOMPARE(transition.kind(), int(KindButtonPress));
    if (eventKind < 0) {
        QEvent other(QEvent::User);
        QCOMPARE(transition.test(&other), matches);
        QEvent plain(QEvent::MouseButtonPress);
        // An ordinary mouse press is not a transition event, so it does not match either.
        QCOMPARE(transition.test(&plain), matches);
    } else {
        QtMaterialStateTransitionEvent event(eventKind);
        // Transition events of every kind share the custom event type 1001; the kind is carried
        // inside the event.
        QCOMPARE(int(event.type()), 1001);
        QCOMPARE(transition.test(&event), matches);
    }
}

void TestOverlay::transitionDrivesMachine()
{
    QStateMachine machine;
    auto *a = new QState(&machine);
    auto *b = new QState(&machine);
    auto *toB = new QtMaterialStateTransition(KindScrollBarActivity);
    toB->setTargetState(b);
    a->addTransition(toB);
    machine.setInitialState(a);
    machine.start();
    // QStateMachine starts asynchronously, so QTRY waits for the initial state to become active.
    QTRY_VERIFY(machine.configuration().contains(a));
    // An event of another kind must not fire the transition.
    machine.postEvent(new QtMaterialStateTransitionEvent(KindDialogReveal));
    // The machine takes its posted events with the next pass over the event queue.
    QCoreApplication::processEvents();
    QVERIFY(machine.configuration().contains(a));
    // The spy is attached before the matching event is posted, so the entry into b cannot be
    // missed.
    QSignalSpy entered(b, &QState::entered);
    machine.postEvent(new QtMaterialStateTransitionEvent(KindScrollBarActivity));
    QVERIFY(entered.wait(1000));
    QVERIFY(machine.configuration().contains(b));
}

QTEST_MAIN(TestOverlay)
#include "tst_overlay.moc"
