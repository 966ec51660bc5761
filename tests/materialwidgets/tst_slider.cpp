// The material slider: keyboard and mouse, page steps, thumb and halo states, colours, painting, and the life of
// its thumb and track in the parent.

#include "materialwidgets/qtmaterialslider.h"
#include "materialwidgets/qtmaterialsliderstatemachine.h"
#include "materialwidgets/qtmaterialsliderthumb.h"
#include "materialwidgets/qtmaterialslidertrack.h"
#include "materialwidgets/qtmaterialstyle.h"
#include "materialwidgets/qtmaterialtheme.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

QtMaterialSliderThumb *thumbOf(QWidget *parent)
{
    // The thumb and track are direct children of the slider's parent, not of the slider, so the
    // lookup goes through the parent.
    return parent->findChild<QtMaterialSliderThumb *>(QString(), Qt::FindDirectChildrenOnly);
}

QtMaterialSliderTrack *trackOf(QWidget *parent)
{
    return parent->findChild<QtMaterialSliderTrack *>(QString(), Qt::FindDirectChildrenOnly);
}

QtMaterialSliderStateMachine *machineOf(QtMaterialSlider *slider)
{
    // The state machine is a direct child of the slider itself.
    return slider->findChild<QtMaterialSliderStateMachine *>(QString(), Qt::FindDirectChildrenOnly);
}

void hoverTo(QWidget *w, const QPoint &pos)
{
    // No button is held, so the slider sees a plain hover, which mouse tracking delivers.
    // sendEvent handles it synchronously.
    QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

void dragTo(QWidget *w, const QPoint &pos)
{
    // LeftButton in the buttons argument makes this a drag after a press.
    QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

void leave(QWidget *w)
{
    // A Leave event sent straight to the widget, without moving the real cursor.
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
}

// A 260 x 40 slider over 0..100 at (20, 20): a 200 px track, 2 px per value, thumb centre at x = 30 + 2 * value
// in slider coordinates.
struct Fixture
{
    // Its #263440 background is the fill of the thumb's ring at the minimum and the colour of
    // unpainted pixels in the grabs.
    QWidget window;
    QtMaterialSlider *slider;
    QLineEdit *other;

    Fixture()
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor("#263440"));
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        slider = new QtMaterialSlider(&window);
        slider->setRange(0, 100);
        slider->setGeometry(20, 20, 260, 40);
        other = new QLineEdit(&window);
        other->setGeometry(20, 70, 100, 24);
        window.resize(300, 100);
    }

    // Focus goes to the line edit so that the slider starts unfocused. The call returns false if
    // the window never becomes active or the edit does not take focus, and callers QVERIFY it.
    bool show()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        other->setFocus();
        return other->hasFocus();
    }
};

QPoint at(int value)
{
    // For example, at(50) = (130, 20), where y = 20 is the vertical middle of the 40 px slider.
    return QPoint(30 + 2 * value, 20);
}

} // namespace

class TestSlider : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        QWidget parent;
        QtMaterialSlider slider(&parent);
        QCOMPARE(slider.orientation(), Qt::Horizontal);
        QCOMPARE(slider.minimum(), 0);
        QCOMPARE(slider.maximum(), 99);
        QCOMPARE(slider.pageStep(), 1);
        QCOMPARE(slider.focusPolicy(), Qt::StrongFocus);
        QVERIFY(slider.hasMouseTracking());
        QCOMPARE(slider.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(slider.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QVERIFY(!slider.testAttribute(Qt::WA_WState_OwnSizePolicy));
        QCOMPARE(slider.minimumSizeHint(), QSize(130, 34));
        QVERIFY(slider.pageStepMode());
        QVERIFY(slider.useThemeColors());
        QCOMPARE(slider.thumbColor(), QColor("#2196F3"));
        QCOMPARE(slider.trackColor(), QtMaterialStyle::instance().themeColor(6));
        QCOMPARE(slider.disabledColor(), QtMaterialStyle::instance().themeColor(12));

        QtMaterialSliderThumb *thumb = thumbOf(&parent);
        QtMaterialSliderTrack *track = trackOf(&parent);
        QVERIFY(thumb && track);
        QVERIFY(thumb->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(track->testAttribute(Qt::WA_TransparentForMouseEvents));
        // At rest at value 0, the thumb is an 11 px ring with a 2 px border and no halo.
        QCOMPARE(thumb->diameter(), 11.0);
        QCOMPARE(thumb->borderWidth(), 2.0);
        QCOMPARE(thumb->haloSize(), 0.0);
        QCOMPARE(track->trackWidth(), 2);
        QCOMPARE(track->fillColor(), slider.trackColor().lighter(130));

        slider.setOrientation(Qt::Vertical);
        QCOMPARE(slider.minimumSizeHint(), QSize(34, 130));
        QCOMPARE(slider.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(slider.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    }

    void keyboardDrivesTheValue()
    {
        Fixture f;
        QVERIFY(f.show());
        f.slider->setFocus();
        QTRY_VERIFY(f.slider->hasFocus());
        QSignalSpy changed(f.slider, &QAbstractSlider::valueChanged);
        // Right adds 1, PageUp adds the page step of 1, End goes to 100, Left subtracts 1 and Home
        // goes to 0. That is five value changes, and at value 0 the thumb offset is 0.
        QTest::keyClick(f.slider, Qt::Key_Right);
        QCOMPARE(f.slider->value(), 1);
        QTest::keyClick(f.slider, Qt::Key_PageUp);
        QCOMPARE(f.slider->value(), 2);
        QTest::keyClick(f.slider, Qt::Key_End);
        QCOMPARE(f.slider->value(), 100);
        QTest::keyClick(f.slider, Qt::Key_Left);
        QCOMPARE(f.slider->value(), 99);
        QTest::keyClick(f.slider, Qt::Key_Home);
        QCOMPARE(f.slider->value(), 0);
        QCOMPARE(changed.count(), 5);
        QCOMPARE(thumbOf(&f.window)->offset(), 0);
    }

    void pressBesideTheThumbStepsTowardThePointer_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("firstStep");
        // From value 50, a press at x = at(80) steps once toward the pointer to 51. A press at
        // at(5) steps to 49.
        QTest::newRow("right of the thumb") << 80 << 51;
        QTest::newRow("left of the thumb") << 5 << 49;
    }

    void pressBesideTheThumbStepsTowardThePointer()
    {
        QFETCH(int, target);
        QFETCH(int, firstStep);
        Fixture f;
        QVERIFY(f.show());
        f.slider->setValue(50);
        QSignalSpy pressed(f.slider, &QAbstractSlider::sliderPressed);

        // A press off the thumb page-steps the value. It is not a slider press, so the slider is
        // not down and sliderPressed stays silent.
        QTest::mousePress(f.slider, Qt::LeftButton, Qt::NoModifier, at(target));
        QCOMPARE(f.slider->value(), firstStep);
        QVERIFY(!f.slider->isSliderDown());
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(f.slider->heldPageStep(),
                 target > 50 ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
        // Held, it repeats (after 400 ms, every 8 ms) and stops under the pointer: the repeat is over there.
        QTRY_COMPARE(f.slider->value(), target);
        QCOMPARE(f.slider->heldPageStep(), QAbstractSlider::SliderNoAction);
        // Extra event passes after the value reaches the target must not move it again.
        QCoreApplication::processEvents();
        QCOMPARE(f.slider->value(), target);
        QTest::mouseRelease(f.slider, Qt::LeftButton, Qt::NoModifier, at(target));
        QCOMPARE(f.slider->value(), target);
        QCOMPARE(pressed.count(), 0);
    }

    void releaseStopsThePageStepRepeat()
    {
        Fixture f;
        QVERIFY(f.show());
        // From 0, the press at the far end steps at once to 1. The repeat then runs on until
        // release.
        QTest::mousePress(f.slider, Qt::LeftButton, Qt::NoModifier, at(100));
        QCOMPARE(f.slider->value(), 1);
        QTRY_VERIFY(f.slider->value() > 3);
        QCOMPARE(f.slider->heldPageStep(), QAbstractSlider::SliderPageStepAdd);
        QTest::mouseRelease(f.slider, Qt::LeftButton, Qt::NoModifier, at(100));
        const int stopped = f.slider->value();
        // The repeat was stopped short of the pointer's value.
        QVERIFY(stopped < 100);
        QCOMPARE(f.slider->heldPageStep(), QAbstractSlider::SliderNoAction);
        QCoreApplication::processEvents();
        QCOMPARE(f.slider->value(), stopped);
    }

    void draggingTheThumb()
    {
        Fixture f;
        QVERIFY(f.show());
        f.slider->setValue(50);
        QtMaterialSliderThumb *thumb = thumbOf(&f.window);
        QSignalSpy pressed(f.slider, &QAbstractSlider::sliderPressed);
        QSignalSpy released(f.slider, &QAbstractSlider::sliderReleased);
        QSignalSpy moved(f.slider, &QAbstractSlider::sliderMoved);

        // Anywhere on the 16 x 16 square around the thumb centre grabs it.
        QTest::mousePress(f.slider, Qt::LeftButton, Qt::NoModifier, at(50) + QPoint(7, -7));
        QVERIFY(f.slider->isSliderDown());
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(f.slider->value(), 50);
        QVERIFY(f.slider->hasFocus());
        // The grabbed thumb grows to 17 px and shows no halo while dragged.
        QTRY_COMPARE(thumb->diameter(), 17.0);
        QTRY_COMPARE(thumb->haloSize(), 0.0);

        dragTo(f.slider, at(70));
        QCOMPARE(f.slider->value(), 70);
        QCOMPARE(moved.count(), 1);
        // offset = 2 px per value × 70 = 140, measured from the track's start.
        QCOMPARE(thumb->offset(), 140);
        // x = 400 lies past the track's end, so the value clamps to the maximum, 100.
        dragTo(f.slider, QPoint(400, 20));
        QCOMPARE(f.slider->value(), 100);

        QTest::mouseRelease(f.slider, Qt::LeftButton, Qt::NoModifier, QPoint(400, 20));
        QVERIFY(!f.slider->isSliderDown());
        QCOMPARE(released.count(), 1);
        QTRY_COMPARE(thumb->diameter(), 11.0);
    }

    void pressWithoutPageStepModeJumps()
    {
        Fixture f;
        QVERIFY(f.show());
        f.slider->setPageStepMode(false);
        QVERIFY(!f.slider->pageStepMode());
        QSignalSpy pressed(f.slider, &QAbstractSlider::sliderPressed);
        // With page-step mode off, a press jumps straight to the value under the pointer and grabs
        // the thumb, with sliderPressed and the slider down.
        QTest::mousePress(f.slider, Qt::LeftButton, Qt::NoModifier, at(75));
        QCOMPARE(f.slider->value(), 75);
        QVERIFY(f.slider->isSliderDown());
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(thumbOf(&f.window)->haloSize(), 0.0);
        QTest::mouseRelease(f.slider, Qt::LeftButton, Qt::NoModifier, at(75));
        QVERIFY(!f.slider->isSliderDown());
    }

    void ringAtTheMinimum()
    {
        // The window is never shown here. The colours are still set and animate.
        Fixture f;
        QtMaterialSliderThumb *thumb = thumbOf(&f.window);
        const QColor background("#263440");
        // At the minimum, the fill matches the window background and the border is the track
        // colour, so the thumb looks like a ring.
        QCOMPARE(thumb->fillColor(), background);
        QCOMPARE(thumb->borderColor(), f.slider->trackColor());
        QCOMPARE(thumb->haloColor(), f.slider->trackColor());
        QCOMPARE(thumb->borderWidth(), 2.0);

        f.slider->setValue(30);
        // Above the minimum, the thumb fills with the thumb colour and drops its border. The
        // change is animated, hence QTRY.
        QTRY_COMPARE(thumb->fillColor(), f.slider->thumbColor());
        QTRY_COMPARE(thumb->borderWidth(), 0.0);
        QTRY_COMPARE(thumb->haloColor(), f.slider->thumbColor());

        f.slider->setValue(0);
        QTRY_COMPARE(thumb->fillColor(), background);
        QTRY_COMPARE(thumb->borderWidth(), 2.0);
    }

    void hoverPulsesTheHaloOfAnUnfocusedSlider()
    {
        Fixture f;
        QVERIFY(f.show());
        QtMaterialSliderThumb *thumb = thumbOf(&f.window);
        hoverTo(f.slider, QPoint(150, 21));
        // Both checks pass only if the halo grows past 34.5 and then shrinks below 28.5, which
        // shows it pulses rather than merely grows.
        QTRY_VERIFY(thumb->haloSize() > 34.5);
        QTRY_VERIFY(thumb->haloSize() < 28.5);
        QCOMPARE(trackOf(&f.window)->fillColor(), f.slider->trackColor());
        leave(f.slider);
        QTRY_COMPARE(thumb->haloSize(), 0.0);
        QTRY_COMPARE(trackOf(&f.window)->fillColor(), f.slider->trackColor().lighter(130));

        // Away from the track nothing happens. A hover would reach the machine with the next pass over the events:
        // it stays at rest.
        QtMaterialSliderStateMachine *machine = machineOf(f.slider);
        QVERIFY(machine);
        QVERIFY(machine->restingState()->active());
        QSignalSpy pulsing(machine->pulsingState(), &QState::entered);
        // y = 2 lies well above the track line at y = 20.
        hoverTo(f.slider, QPoint(150, 2));
        QCoreApplication::processEvents();
        QCOMPARE(pulsing.count(), 0);
        QVERIFY(machine->restingState()->active());
        QCOMPARE(thumb->haloSize(), 0.0);
    }

    void focusKeepsThePulseWhateverTheHover()
    {
        Fixture f;
        QVERIFY(f.show());
        QtMaterialSliderThumb *thumb = thumbOf(&f.window);
        f.slider->setFocus();
        // Focus alone starts the pulse, with no hover.
        QTRY_VERIFY(thumb->haloSize() > 34.5);
        QtMaterialSliderStateMachine *machine = machineOf(f.slider);
        QVERIFY(machine);
        QVERIFY(machine->pulsingState()->active());
        QSignalSpy stopped(machine->pulsingState(), &QState::exited);
        hoverTo(f.slider, QPoint(150, 21));
        leave(f.slider);
        // What the hover's coming and going asked of the machine it takes with the next pass over the events: the
        // pulse goes on.
        QCoreApplication::processEvents();
        QCOMPARE(stopped.count(), 0);
        QVERIFY(machine->pulsingState()->active());
        // A halo above 20 means the pulse is still running.
        QVERIFY(thumb->haloSize() > 20);
        // Moving focus away ends the pulse and the halo shrinks to 0.
        f.other->setFocus();
        QTRY_COMPARE(thumb->haloSize(), 0.0);
    }

    void thumbFollowsResizeAndInversion()
    {
        Fixture f;
        QVERIFY(f.show());
        f.slider->setValue(50);
        QtMaterialSliderThumb *thumb = thumbOf(&f.window);
        QCOMPARE(thumb->offset(), 100);
        // The track is the slider width less 60 px. At 160 px wide it is 100 px for 100 values, so
        // value 50 gives offset 50.
        f.slider->resize(160, 40);
        QCOMPARE(thumb->offset(), 50);
        f.slider->setValue(20);
        QCOMPARE(thumb->offset(), 20);
        f.slider->setInvertedAppearance(true);
        // Inverted, the offset is counted from the far end: 100 − 20 = 80.
        QCOMPARE(thumb->offset(), 80);
        // Inverted, the pointer maps from the far end as well.
        f.slider->setPageStepMode(false);
        // x = 40 is 10 px from the track start at x = 30, which is value 10, and inverted that
        // becomes 90.
        QTest::mousePress(f.slider, Qt::LeftButton, Qt::NoModifier, QPoint(40, 20));
        QCOMPARE(f.slider->value(), 90);
        QTest::mouseRelease(f.slider, Qt::LeftButton, Qt::NoModifier, QPoint(40, 20));
    }

    void colourSetters()
    {
        Fixture f;
        QtMaterialSliderTrack *track = trackOf(&f.window);
        QtMaterialSliderThumb *thumb = thumbOf(&f.window);
        f.slider->setTrackColor(Qt::red);
        // Setting any colour switches off theme colours. The colours not set keep answering with
        // the theme's values.
        QVERIFY(!f.slider->useThemeColors());
        QCOMPARE(track->fillColor(), QColor(Qt::red).lighter(130));
        QCOMPARE(f.slider->thumbColor(), QColor("#2196F3"));
        QCOMPARE(f.slider->disabledColor(), QtMaterialStyle::instance().themeColor(12));
        f.slider->setThumbColor(Qt::green);
        f.slider->setValue(10);
        QTRY_COMPARE(thumb->fillColor(), QColor(Qt::green));
        // Turning theme colours back on drops the set track colour and repaints the track from the
        // theme.
        f.slider->setUseThemeColors(true);
        QCOMPARE(f.slider->trackColor(), QtMaterialStyle::instance().themeColor(6));
        QCOMPARE(track->fillColor(), f.slider->trackColor().lighter(130));
    }

    void themeReplacementRecolours()
    {
        Fixture f;
        auto *other = new QtMaterialTheme;
        other->setColor(6, QColor("#ABD265"));
        // The track recolours as soon as the style's theme is replaced, with no new event pass
        // needed.
        QtMaterialStyle::instance().setTheme(other);
        QCOMPARE(trackOf(&f.window)->fillColor(), QColor("#ABD265").lighter(130));
        QtMaterialStyle::instance().setTheme(new QtMaterialTheme);
        QCOMPARE(trackOf(&f.window)->fillColor(), QtMaterialStyle::instance().themeColor(6).lighter(130));
    }

    void painting_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled above the minimum") << 50 << true;
        QTest::newRow("disabled above the minimum") << 50 << false;
        QTest::newRow("disabled at the minimum") << 0 << false;
    }

    void painting()
    {
        QFETCH(int, value);
        QFETCH(bool, enabled);
        Fixture f;
        f.slider->setThumbColor(Qt::blue);
        f.slider->setDisabledColor(Qt::red);
        f.slider->setTrackColor(Qt::green);
        f.slider->setValue(value);
        f.slider->setEnabled(enabled);
        QVERIFY(f.show());
        // The thumb colour is only used above the minimum. At 0 the thumb keeps the background
        // fill.
        if (value > 0)
            QTRY_COMPARE(thumbOf(&f.window)->fillColor(), QColor(Qt::blue));
        QTRY_COMPARE(thumbOf(&f.window)->borderWidth(), value > 0 ? 0.0 : 2.0);

        const QImage image = f.window.grab().toImage();
        auto pixel = [&](int x, int y) { return QColor(image.pixel(x, y)); };
        // Centre of the thumb in window coordinates; the track's two rows are y = 39 and 40.
        const int cx = 20 + 30 + 2 * value;
        const int cy = 40;
        const QColor background("#263440");
        if (enabled) {
            QCOMPARE(pixel(cx, cy), QColor(Qt::blue));
            // Left of the thumb, the filled part of the track uses the thumb colour. Right of it,
            // the unfilled part uses the lightened track colour.
            QCOMPARE(pixel(cx - 40, cy), QColor(Qt::blue));
            QCOMPARE(pixel(cx + 40, cy).rgb(), QColor(Qt::green).lighter(130).rgb());
            QCOMPARE(pixel(cx, cy - 5), QColor(Qt::blue)); // inside the 11 px thumb
            // 8 px up lies outside the 11 px thumb's 5.5 px radius.
            QCOMPARE(pixel(cx, cy - 8), background);
        } else if (value > 0) {
            QCOMPARE(pixel(cx, cy), QColor(Qt::red)); // the 7 px dot
            QCOMPARE(pixel(cx, cy - 5), background);
            QCOMPARE(pixel(cx - 5, cy), background); // 6 px gaps on both sides
            QCOMPARE(pixel(cx + 5, cy), background);
            QCOMPARE(pixel(cx - 40, cy), QColor(Qt::red));
            QCOMPARE(pixel(cx + 40, cy), QColor(Qt::red));
        } else {
            // A hollow 7 px ring in the track colour; the track beyond it in the disabled colour.
            QCOMPARE(pixel(cx, cy), background);
            QCOMPARE(pixel(cx + 40, cy), QColor(Qt::red));
            bool ringSeen = false;
            // The ring's rim lies somewhere 2 to 5 px above the centre, and the green track colour
            // is seen there as a green channel above 100.
            for (int y = cy - 5; y <= cy - 2; ++y)
                ringSeen = ringSeen || pixel(cx, y).green() > 100;
            QVERIFY(ringSeen);
        }
    }

    void thumbAndTrackFollowTheSliderToItsParent()
    {
        QWidget window;
        window.resize(300, 100);
        // Created with no parent, the slider's thumb exists as a parentless widget, so only
        // allWidgets can find it.
        auto *slider = new QtMaterialSlider(nullptr);
        QtMaterialSliderThumb *thumb = nullptr;
        for (QWidget *w : QApplication::allWidgets())
            if (auto *t = qobject_cast<QtMaterialSliderThumb *>(w))
                thumb = t;
        QVERIFY(thumb);
        QVERIFY(!thumb->parentWidget());
        // Reparenting the slider moves its thumb and track into the new parent, where the thumb
        // covers the parent's whole rect.
        slider->setParent(&window);
        QCOMPARE(thumbOf(&window), thumb);
        QVERIFY(trackOf(&window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(thumb->geometry(), window.rect());
    }

    void thumbAndTrackDieWithTheSlider()
    {
        QWidget window;
        window.resize(300, 100);
        auto *slider = new QtMaterialSlider(&window);
        slider->setGeometry(20, 20, 260, 40);
        slider->setValue(40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPointer<QtMaterialSliderThumb> thumb = thumbOf(&window);
        QPointer<QtMaterialSliderTrack> track = trackOf(&window);
        QVERIFY(thumb && track);

        delete slider;
        // QPointer turns null when its object is deleted, so this shows that deleting the slider
        // deleted the thumb and track too.
        QVERIFY(thumb.isNull());
        QVERIFY(track.isNull());
        // The parent keeps living, resizing and painting without them.
        window.resize(400, 120);
        QVERIFY(!window.grab().isNull());

        // A slider that never had a parent takes them along as well.
        int before = 0;
        // Counts every overlay widget alive. An equal count after a parentless slider is made and
        // deleted means it left none behind.
        for (QWidget *w : QApplication::allWidgets())
            before += qobject_cast<QtMaterialOverlayWidget *>(w) ? 1 : 0;
        delete new QtMaterialSlider(nullptr);
        int after = 0;
        for (QWidget *w : QApplication::allWidgets())
            after += qobject_cast<QtMaterialOverlayWidget *>(w) ? 1 : 0;
        QCOMPARE(after, before);
    }

    void deletingTheParentTakesEverything()
    {
        auto *window = new QWidget;
        auto *slider = new QtMaterialSlider(window);
        slider->setValue(10);
        QPointer<QtMaterialSlider> guard = slider;
        QPointer<QtMaterialSliderThumb> thumb = thumbOf(window);
        QPointer<QtMaterialSliderTrack> track = trackOf(window);
        // Deleting the window deletes the slider and the thumb and track placed beside it.
        delete window;
        QVERIFY(guard.isNull() && thumb.isNull() && track.isNull());
    }
};

QTEST_MAIN(TestSlider)
#include "tst_slider.moc"
