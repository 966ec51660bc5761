// Colour selection: the hue ring with its centre disc, and the colour dialog of RGB and HSB RGB lights.

#include "core/colorconversion.h"
#include "devicelink/devicerecords.h"
#include "panels/colorpickerctrl.h"
#include "panels/colorselectdlg.h"
#include "panels/sliderctrl.h"
#include "resources/stationresources.h"

#include <QAbstractButton>
#include <QLabel>
#include <QtTest>
#include <cstring>

namespace {

// Checks the hue ring control on its own and the colour dialog built from a light record. The
// picker tests press, click and drag at fixed points of a 200x200 widget, then read the marker
// angle, the colour and the colorSelected and colorChanged signals. The dialog tests build a
// ColorSelectDlg from a lightRecord made by light(). They wait for its sliders to be filled,
// invoke its colorSelected and colorChanged slots by name, and read lightInfo back. Expected HSB
// colours come from hsl240ToRgb, so they match the dialog exactly. initTestCase has to load the
// station resources before any widget is built.
lightRecord light(int type, int b0, int b1, int b2, int b3 = 0, bool whiteRow = false)
{
    lightRecord l;
    // Every field starts at zero, so the channels and ids of rows that are not set, and the unused
    // levels, read as 0.
    std::memset(&l, 0, sizeof l);
    l.light_type = type;
    l.brightness[0] = b0;
    l.brightness[1] = b1;
    l.brightness[2] = b2;
    l.brightness[3] = b3;
    // The dialog shows this remark as a label, which dialogLayout looks for.
    std::strcpy(l.light_remark, "Desk lamp");
    // Only a record with the fourth row's subnet, device and channel set gets a white slider;
    // without it the dialog has no "White" label and no whiteSlider.
    if (whiteRow) {
        l.subnet_id[3] = 1;
        l.device_id[3] = 12;
        l.channel[3] = 4;
    }
    return l;
}

// Builds expected colours with the same conversion the dialog relies on, so comparisons can be
// exact rather than within a tolerance.
QColor hsl240(int hue, int saturation, float lightness)
{
    quint8 r, g, b;
    hsl240ToRgb(hue, saturation, lightness, &r, &g, &b);
    return QColor(r, g, b);
}

// findChild returns nullptr when no slider has that object name, so callers that dereference the
// result expect the slider to exist.
SliderCtrl *slider(ColorSelectDlg &dialog, const char *name)
{
    return dialog.findChild<SliderCtrl *>(name);
}

// The dialog fills its sliders 100 ms after construction.
bool waitForSliders(ColorSelectDlg &dialog, const char *name, int value)
{
    // The null check comes before value(), because the slider may not exist yet while polling.
    // qWaitFor gives up after its default timeout and returns false, which makes the caller's
    // QVERIFY fail.
    return QTest::qWaitFor([&] { return slider(dialog, name) && slider(dialog, name)->value() == value; });
}

// Returns a point on the ring at the given angle for a picker of any size. d is the shorter side,
// r = d/2 - 0.1d, and the point lies 0.9r from the centre. For 200x200: r = 80, 0.9r = 72, so 0
// degrees gives (172, 100). The y axis points down, so 90 degrees lies below the centre.
QPoint ringPoint(const ColorPickerCtrl &picker, double degrees)
{
    const int d = qMin(picker.width(), picker.height());
    // d / 2 is integer division, so for an odd d the half pixel is dropped before the tenth is
    // taken off.
    const double r = d / 2 - 0.1 * d;
    const double a = qDegreesToRadians(degrees);
    return QPoint(qRound(picker.width() / 2.0 + 0.9 * r * qCos(a)), qRound(picker.height() / 2.0 + 0.9 * r * qSin(a)));
}

} // namespace

class TestColorSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pickerPressOnTheCentreSelects();
    void pickerPressOnTheRingTurnsTheMarker_data();
    void pickerPressOnTheRingTurnsTheMarker();
    void pickerDragLeavingTheRingKeepsTheAngle();
    void pickerIgnoresOutsideColoursWhileDragging();
    void dialogLayout();
    void rgbRoundTripWithoutTouching_data();
    void rgbRoundTripWithoutTouching();
    void rgbWhiteRow();
    void rgbSlidersColourThePicker();
    void hsbOpensWithTheLightsColour_data();
    void hsbOpensWithTheLightsColour();
    void hsbSlidersAndAcceptance();
    void ringDragSetsTheSliders();
    void closeButtonRejects();
};

void TestColorSelection::initTestCase()
{
    // Loaded once for the whole run, before the first widget is built.
    initStationResources();
}

void TestColorSelection::pickerPressOnTheCentreSelects()
{
    // The press points in the data rows assume exactly this size, so the resize must stay at
    // 200x200.
    ColorPickerCtrl picker(nullptr);
    picker.resize(200, 200);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // Forces a synchronous paint before the first mouse event is sent.
    picker.repaint();
    QSignalSpy selected(&picker, &ColorPickerCtrl::colorSelected);
    QSignalSpy changed(&picker, &ColorPickerCtrl::colorChanged);
    // (100, 100) is the centre, well inside the disc: a click there selects once and does not
    // change the colour.
    QTest::mouseClick(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(selected.size(), 1);
    QCOMPARE(changed.size(), 0);
    // A right click on the centre is ignored, so the count stays at 1.
    QTest::mouseClick(&picker, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(selected.size(), 1);
}

void TestColorSelection::pickerPressOnTheRingTurnsTheMarker_data()
{
    // The points lie on the axes through the marker centre (99, 99), and on its diagonal, so the
    // expected angles come out exact and can be compared as doubles.
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<double>("angle");
    // 200x200: R = 100 - 20 = 80, ring between 64 and 80 from the centre; marker centre (99, 99) for the angle.
    QTest::newRow("right") << QPoint(171, 99) << 0.0;
    QTest::newRow("below") << QPoint(99, 171) << 90.0;
    QTest::newRow("left") << QPoint(27, 99) << 180.0;
    // (22, 22) is about 109 px from (99, 99), beyond the ring's outer edge at 80. It still sets
    // the angle, so a press past the ring counts by its direction alone. The angle is reported as
    // -135 rather than 225.
    QTest::newRow("square's corner outside the circle") << QPoint(22, 22) << -135.0;
}

void TestColorSelection::pickerPressOnTheRingTurnsTheMarker()
{
    QFETCH(QPoint, press);
    QFETCH(double, angle);
    ColorPickerCtrl picker(nullptr);
    picker.resize(200, 200);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    picker.repaint();
    QSignalSpy changed(&picker, &ColorPickerCtrl::colorChanged);
    QTest::mousePress(&picker, Qt::LeftButton, Qt::NoModifier, press);
    QCOMPARE(changed.size(), 1);
    // One colorChanged has come from the press itself, before any release.
    QCOMPARE(picker.markerAngle(), angle);
    QTest::mouseRelease(&picker, Qt::LeftButton, Qt::NoModifier, press);
    // The release emits colorChanged a second time, so one press and release on the ring gives two
    // signals.
    QCOMPARE(changed.size(), 2);
}

void TestColorSelection::pickerDragLeavingTheRingKeepsTheAngle()
{
    ColorPickerCtrl picker(nullptr);
    picker.resize(200, 200);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    picker.repaint();
    // Starts a drag on the ring, below the centre.
    QTest::mousePress(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(99, 171));
    QCOMPARE(picker.markerAngle(), 90.0);
    QSignalSpy changed(&picker, &ColorPickerCtrl::colorChanged);
    // Sent as a raw event so the move carries the held left button. (120, 100) is about 21 px from
    // the centre, inside the disc, so the angle stays and no signal is emitted.
    QMouseEvent inside(QEvent::MouseMove, QPointF(120, 100), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&picker, &inside);
    QCOMPARE(picker.markerAngle(), 90.0);
    QCOMPARE(changed.size(), 0);
    // Back on the ring during the same drag, the marker follows again with one signal.
    QMouseEvent onRing(QEvent::MouseMove, QPointF(171, 99), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&picker, &onRing);
    QCOMPARE(picker.markerAngle(), 0.0);
    QCOMPARE(changed.size(), 1);
}

void TestColorSelection::pickerIgnoresOutsideColoursWhileDragging()
{
    ColorPickerCtrl picker(nullptr);
    picker.resize(200, 200);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    picker.repaint();
    QTest::mousePress(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(171, 99));
    const QColor dragged = picker.color();
    // While the left button is held, a colour set from outside is ignored and the dragged colour
    // stays.
    picker.setColor(QColor(1, 2, 3));
    QCOMPARE(picker.color(), dragged);
    QTest::mouseRelease(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(171, 99));
    // After the release, the same call takes effect.
    picker.setColor(QColor(1, 2, 3));
    picker.repaint();
    QCOMPARE(picker.color(), QColor(1, 2, 3));
}

void TestColorSelection::dialogLayout()
{
    // Levels 10, 20 and 30 with no white row. The window is full screen, frameless and at least
    // 800x600.
    ColorSelectDlg dialog(light(LightRgb, 10, 20, 30), nullptr);
    QCOMPARE(dialog.objectName(), QString("ColorSelectDlg"));
    QCOMPARE(dialog.minimumSize(), QSize(800, 600));
    QVERIFY(dialog.isFullScreen());
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QStringList texts;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        texts << label->text();
    for (const char *text : {"RGB Selection", "Desk lamp", "Red", "Green", "Blue"})
        QVERIFY2(texts.contains(text), text);
    // The record has no white row, so there is neither a White label nor a white slider.
    QVERIFY(!texts.contains("White"));
    QVERIFY(slider(dialog, "redSlider"));
    QVERIFY(!slider(dialog, "whiteSlider"));

    // A scene light gets no sliders at all.
    ColorSelectDlg scene(light(LightScene, 10, 0, 0), nullptr);
    QVERIFY(scene.findChildren<SliderCtrl *>().isEmpty());
}

void TestColorSelection::rgbRoundTripWithoutTouching_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("after");
    // Each level has to survive the trip to a 0..255 slider and back to percent, including both
    // ends and their neighbours.
    QTest::newRow("50 stays") << 50 << 50;
    QTest::newRow("1 stays") << 1 << 1;
    QTest::newRow("99 stays") << 99 << 99;
    QTest::newRow("0 stays") << 0 << 0;
    QTest::newRow("100 stays") << 100 << 100;
}

void TestColorSelection::rgbRoundTripWithoutTouching()
{
    QFETCH(int, level);
    QFETCH(int, after);
    // Blue at 100 fills its slider to 255, so waiting for that tells the delayed fill has
    // happened. The fourth level, 77, has no white row behind it.
    ColorSelectDlg dialog(light(LightRgb, level, level, 100, 77), nullptr);
    QVERIFY(waitForSliders(dialog, "blueSlider", 255));
    // Integer scaling: 50 gives 127, 1 gives 2 and 99 gives 252. The accepted record still has to
    // return the original percentage.
    QCOMPARE(slider(dialog, "redSlider")->value(), level * 255 / 100);
    // Called by name, as the accept button would call it. It closes the dialog as Accepted and
    // writes lightInfo.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "colorSelected"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.lightInfo.brightness[0], after);
    QCOMPARE(dialog.lightInfo.brightness[1], after);
    QCOMPARE(dialog.lightInfo.brightness[2], 100);
    // No white row: its level is left alone.
    QCOMPARE(dialog.lightInfo.brightness[3], 77);
}

void TestColorSelection::rgbWhiteRow()
{
    ColorSelectDlg dialog(light(LightRgb, 0, 0, 0, 60, true), nullptr);
    // The white slider holds the percentage itself, 60, and is not scaled to 0..255 like the
    // colour sliders.
    QVERIFY(waitForSliders(dialog, "whiteSlider", 60));
    QCOMPARE(dialog.findChild<QLabel *>("whiteSliderValue")->text(), QString("60"));
    const QColor before = dialog.findChild<ColorPickerCtrl *>("picker")->color();
    // Moves only the white channel, from 60 to 30.
    slider(dialog, "whiteSlider")->setValue(30);
    // The white channel does not tint the picker.
    QCOMPARE(dialog.findChild<ColorPickerCtrl *>("picker")->color(), before);
    QVERIFY(QMetaObject::invokeMethod(&dialog, "colorSelected"));
    // The white level is stored as the slider shows it, without scaling.
    QCOMPARE(dialog.lightInfo.brightness[3], 30);
}

void TestColorSelection::rgbSlidersColourThePicker()
{
    // The picker already shows pure red at construction, before the delayed slider fill.
    ColorSelectDlg dialog(light(LightRgb, 100, 0, 0), nullptr);
    auto *picker = dialog.findChild<ColorPickerCtrl *>("picker");
    QCOMPARE(picker->color(), QColor(255, 0, 0));
    QVERIFY(waitForSliders(dialog, "redSlider", 255));
    // Green at 128 of 255 turns the picker to (255, 128, 0) and the value label to "128". On
    // acceptance it comes back as 50 percent.
    slider(dialog, "greenSlider")->setValue(128);
    QCOMPARE(picker->color(), QColor(255, 128, 0));
    QCOMPARE(dialog.findChild<QLabel *>("greenSliderValue")->text(), QString("128"));
    QVERIFY(QMetaObject::invokeMethod(&dialog, "colorSelected"));
    QCOMPARE(dialog.lightInfo.brightness[1], 50);
}

void TestColorSelection::hsbOpensWithTheLightsColour_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QColor>("colour");
    // Brightness is the level and the lightness follows it: level 100 gives lightness 120 and
    // shows the pure hue, level 50 gives 60 (see hsbSlidersAndAcceptance), and level 0 gives
    // black.
    QTest::newRow("full level shows the pure hue") << 100 << hsl240(80, 240, 120);
    QTest::newRow("level 0 is black") << 0 << QColor(0, 0, 0);
}

void TestColorSelection::hsbOpensWithTheLightsColour()
{
    QFETCH(int, level);
    QFETCH(QColor, colour);
    // In HSB records, brightness[0] is the level, [1] the hue and [2] the saturation; this light
    // has hue 80 and saturation 240.
    ColorSelectDlg dialog(light(LightHsbRgb, level, 80, 240), nullptr);
    QCOMPARE(dialog.findChild<ColorPickerCtrl *>("picker")->color(), colour);
    QStringList texts;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        texts << label->text();
    // The dialog keeps the "RGB Selection" title for HSB lights, with Hue, Saturation and
    // Brightness labels.
    for (const char *text : {"RGB Selection", "Hue", "Saturation", "Brightness"})
        QVERIFY2(texts.contains(text), text);
}

void TestColorSelection::hsbSlidersAndAcceptance()
{
    ColorSelectDlg dialog(light(LightHsbRgb, 50, 80, 200), nullptr);
    // The saturation slider is checked last, as the sign that the delayed fill has happened.
    QVERIFY(waitForSliders(dialog, "saturationSlider", 200));
    QCOMPARE(slider(dialog, "hueSlider")->value(), 80);
    QCOMPARE(slider(dialog, "brightnessSlider")->value(), 50);
    // A new hue recolours the picker at once, with lightness 60 from level 50.
    slider(dialog, "hueSlider")->setValue(160);
    QCOMPARE(dialog.findChild<ColorPickerCtrl *>("picker")->color(), hsl240(160, 200, 60.0f));
    QVERIFY(QMetaObject::invokeMethod(&dialog, "colorSelected"));
    // The accepted record keeps the level, hue and saturation order it was opened with.
    QCOMPARE(dialog.lightInfo.brightness[0], 50);
    QCOMPARE(dialog.lightInfo.brightness[1], 160);
    QCOMPARE(dialog.lightInfo.brightness[2], 200);
}

void TestColorSelection::ringDragSetsTheSliders()
{
    ColorSelectDlg rgb(light(LightRgb, 0, 0, 0), nullptr);
    // The slot the ring drives when dragged: for an RGB light it copies the three components
    // straight into the sliders.
    QVERIFY(QMetaObject::invokeMethod(&rgb, "colorChanged", Q_ARG(QColor, QColor(10, 20, 30))));
    QCOMPARE(slider(rgb, "redSlider")->value(), 10);
    QCOMPARE(slider(rgb, "greenSlider")->value(), 20);
    QCOMPARE(slider(rgb, "blueSlider")->value(), 30);

    ColorSelectDlg hsb(light(LightHsbRgb, 0, 0, 0), nullptr);
    // For an HSB light, pure red becomes hue 0, saturation 240 and level 100.
    QVERIFY(QMetaObject::invokeMethod(&hsb, "colorChanged", Q_ARG(QColor, QColor(255, 0, 0))));
    QCOMPARE(slider(hsb, "hueSlider")->value(), 0);
    QCOMPARE(slider(hsb, "saturationSlider")->value(), 240);
    QCOMPARE(slider(hsb, "brightnessSlider")->value(), 100);

    // While the user drags on the ring, the sliders it moves do not repaint the centre from outside.
    QVERIFY(QTest::qWaitForWindowExposed(&rgb));
    auto *picker = rgb.findChild<ColorPickerCtrl *>("picker");
    picker->repaint();
    // The picker's size here comes from the dialog's layout, so the press point is worked out with
    // ringPoint rather than fixed.
    QTest::mousePress(picker, Qt::LeftButton, Qt::NoModifier, ringPoint(*picker, 0));
    const QColor dragged = picker->color();
    // During the drag, a slider change does not feed back into the picker's colour.
    slider(rgb, "redSlider")->setValue(200);
    QCOMPARE(picker->color(), dragged);
    QTest::mouseRelease(picker, Qt::LeftButton, Qt::NoModifier, ringPoint(*picker, 0));
}

void TestColorSelection::closeButtonRejects()
{
    ColorSelectDlg dialog(light(LightRgb, 50, 50, 50), nullptr);
    // Level 50 fills the red slider with 50 * 255 / 100 = 127.
    QVERIFY(waitForSliders(dialog, "redSlider", 127));
    // Moves the slider to full, then closes without accepting.
    slider(dialog, "redSlider")->setValue(255);
    dialog.findChild<QAbstractButton *>("closeButton")->click();
    // A close is a rejection, and lightInfo keeps the level the dialog was opened with.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.lightInfo.brightness[0], 50);
}

QTEST_MAIN(TestColorSelection)
#include "tst_colorselection.moc"
