// The bus traffic of the 3D room views, recorded whole: every frame the station sends while a view reads its
// devices in a refresh pass and while the user operates a device through the panel a press on its marker pops up,
// byte for byte and in order, against simulated devices on loopback. A transcript lists the frames in hex with a
// line "-- <step>" after each step (a hand-driven tick, a press, a hub broadcast) and the toasts raised in the step.
// The devices stay silent while the pass starts, so that the staggered first requests and the ticks are recorded
// in a fixed order; they answer one at a time afterwards. The transcripts must stay as they are whatever drives
// the devices behind the markers.

#include "pages/view3d/ac3dviewitem.h"
#include "pages/view3d/floorheat3dviewitem.h"
#include "pages/view3d/light3dviewitem.h"

#include "core/globals.h"
#include "panels/devicepanel.h"
#include "panels/lightsliderctrl.h"
#include "panels/sliderctrl.h"
#include "resources/stationresources.h"
#include "tests/panels/climatetraffic.h"
#include "tests/panels/panelbus.h"
#include "tests/support/busprobe.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QLabel>
#include <QMouseEvent>
#include <QtTest>

using namespace projectfixture;
using namespace climatetraffic;
using panelbus::LightController;

namespace {

constexpr int manualTick = 3600 * 1000;
// The markers of the two devices of every test, and a point on neither.
const QPoint firstMarker(120, 120);
const QPoint secondMarker(320, 120);
const QPoint nowhere(700, 560);

void pressAt(QWidget *widget, const QPoint &at)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

class TestViewTraffic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void airConditionerView();
    void floorHeatingView();
    void lightView();

private:
    SimulatedDevice *device(quint8 deviceId);
    template <class View> View *view();
    // Starts a pass with both devices silent, ticks the first once, then lets each answer in turn until the pass
    // ends; every step is marked.
    template <class View> void readBothInTurn(View *v, SimulatedDevice *first, SimulatedDevice *second);
    void placeClimate(int number, const QPoint &marker);
    // Moves the first unit's set point to before, closes and reopens its panel, moves it to after, then ticks.
    template <class View> void moveSetPointAcrossReopening(View *v, int before, int after);
    // Opens the second unit's panel and presses its power icon.
    template <class View> void pressPowerOfSecond(View *v);

    QTemporaryDir home;
    QScopedPointer<QWidget> widget;
    QList<SimulatedDevice *> devices;
    QList<LightController *> controllers;
    QScopedPointer<Transcript> transcript;
    int roomId = 0;
};

void TestViewTraffic::initTestCase()
{
    testenv::useFreshHome(home);
    initStationResources();
}

void TestViewTraffic::init()
{
    REQUIRE_PRIVATE_NETWORK();
    QVERIFY(panelbus::open());
    testframes::dispatcher().pace().setTickInterval(manualTick);
    gAppDirPath = home.path();
    openFreshDatabase(QDir(home.path()).filePath("viewtraffic.db3"));
    roomId = addPlace("North", "Ground", "101").roomId;
    QVERIFY(insertRow("tbl_3d_view_manager", {{"icon_name", "3d_view_02"}, {"room_id", roomId}}));
    transcript.reset(new Transcript(device(249)));
}

void TestViewTraffic::cleanup()
{
    widget.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    transcript.reset();
    qDeleteAll(devices);
    devices.clear();
    qDeleteAll(controllers);
    controllers.clear();
}

SimulatedDevice *TestViewTraffic::device(quint8 deviceId)
{
    SimulatedDevice *d = panelbus::addDevice(1, deviceId, nullptr);
    devices << d;
    return d;
}

template <class View> View *TestViewTraffic::view()
{
    // The views start their devices 10 ms apart and check every 10 ms whether all are done.
    auto *v = new View(testframes::dispatcher(), nullptr, MarkerPace{10, 10});
    widget.reset(v);
    v->setFixedSize(800, 600);
    v->show();
    if (!QTest::qWaitForWindowExposed(v))
        return nullptr;
    v->loadRoom(roomId);
    return v;
}

template <class View> void TestViewTraffic::readBothInTurn(View *v, SimulatedDevice *first, SimulatedDevice *second)
{
    first->answers = false;
    second->answers = false;
    v->refresh();
    // The first device is asked at once, the second a stagger later.
    QTRY_VERIFY(v->entries().at(1).session->readRuns());
    transcript->mark("pass started");
    v->entries().at(0).session->slotsGetStatus();
    transcript->mark("tick of the first");

    first->answers = true;
    second->answers = true;
    v->entries().at(0).session->slotsGetStatus();
    QTRY_VERIFY(v->entries().at(0).session->isRefreshFinished());
    transcript->mark("first answered");
    QVERIFY(!v->isRefreshFinished());
    v->entries().at(1).session->slotsGetStatus();
    QTRY_VERIFY(v->entries().at(1).session->isRefreshFinished());
    transcript->mark("second answered");
    QTRY_VERIFY(v->isRefreshFinished());
    QVERIFY(!v->isRefreshRunning());
    transcript->mark("pass finished");
}

void TestViewTraffic::placeClimate(int number, const QPoint &marker)
{
    QVERIFY(insertRow(
        "tbl_3d_air_conditioner",
        {{"air_conditioner_no", number}, {"xp1", marker.x() - 20}, {"yp1", marker.y() - 20}, {"room_id", roomId}}));
}

template <class View> void TestViewTraffic::moveSetPointAcrossReopening(View *v, int before, int after)
{
    pressAt(v, firstMarker);
    QVERIFY(v->markerPanel(0)->isVisible());
    v->markerPanel(0)->template findChild<SliderCtrl *>("setPointSlider")->setValue(before);
    pressAt(v, nowhere);
    pressAt(v, firstMarker);
    v->markerPanel(0)->template findChild<SliderCtrl *>("setPointSlider")->setValue(after);
    transcript->mark("set point moved across a reopening");
    v->entries().at(0).session->slotsSetStatus();
    QTRY_VERIFY(v->entries().at(0).session->isRefreshFinished());
    transcript->mark("tick");
}

template <class View> void TestViewTraffic::pressPowerOfSecond(View *v)
{
    pressAt(v, secondMarker);
    QTest::mouseClick(v->markerPanel(1)->template findChild<QLabel *>("powerIcon"), Qt::LeftButton);
    QTRY_VERIFY(v->entries().at(1).session->isRefreshFinished());
    transcript->mark("power pressed");
}

void TestViewTraffic::airConditionerView()
{
    SimulatedDevice *first = device(30);
    answerAsTwoWayUnit(*first, 1);
    SimulatedDevice *second = device(31);
    answerAsTwoWayUnit(*second, 3);
    QVERIFY(addAirConditioner(roomId, climateRow(0, AirConditionerTwoWay, 30, 1)));
    QVERIFY(addAirConditioner(roomId, climateRow(1, AirConditionerTwoWay, 31, 3)));
    placeClimate(0, firstMarker);
    placeClimate(1, secondMarker);
    auto *v = view<AC3DViewItem>();
    QVERIFY(v);
    QCOMPARE(v->markerCount(), 2);

    readBothInTurn(v, first, second);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(v->entries().at(0).record.current_heat_temperature, 27);
    QCOMPARE(v->entries().at(1).record.current_heat_temperature, 27);

    // The set point moved, the panel closed and opened again, moved again: one frame a tick after the last move.
    moveSetPointAcrossReopening(v, 20, 21);
    if (QTest::currentTestFailed())
        return;

    // The hub's "all off" reaches the open panel only.
    emit gBroadcastSocket.signalsACStatus(0);
    QTRY_VERIFY(v->entries().at(0).session->isRefreshFinished());
    transcript->mark("all off");
    const QPointer<DevicePanel> open = v->markerPanel(0);
    QVERIFY(open && open->isVisible());
    pressAt(v, nowhere);
    // The press on no marker closed the open panel: hidden at once, no longer the marker's.
    QVERIFY(!v->markerPanel(0));
    QVERIFY(open && !open->isVisible());
    emit gBroadcastSocket.signalsACStatus(0);
    transcript->mark("all off, no panel open");

    // The second unit's power icon.
    pressPowerOfSecond(v);
    if (QTest::currentTestFailed())
        return;
    transcript->check({
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd011ead59",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd011fbd78",
        "-- pass started",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd011ead59",
        "-- tick of the first",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd011ead59",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e120011e28c6",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e124011ef406",
        "7f000002564f56555a4156495a45aaaa0b01feccc21900011eb48e",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec011e0de4",
        "-- first answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd011fbd78",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e120011f38e7",
        "7f000002564f56555a4156495a45aaaa0c01feccc2e124011f02a612",
        "7f000002564f56555a4156495a45aaaa0c01feccc21900011f0266d6",
        "7f000002564f56555a4156495a45aaaa0c01feccc2e0ec011f023a24",
        "-- second answered",
        "-- pass finished",
        "-- set point moved across a reopening",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee011e0116120115181a00fd63",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee011e001612011b181a0018ea",
        "-- all off",
        "-- all off, no panel open",
        "7f000002564f56555a4156495a45aaaa1401feccc2e0ee011f02001612011b181a00d3e3",
        "-- power pressed",
    });
}

void TestViewTraffic::floorHeatingView()
{
    SimulatedDevice *first = device(40);
    answerAsFloorHeating(*first, 1);
    SimulatedDevice *second = device(41);
    answerAsFloorHeating(*second, 2);
    QVERIFY(addAirConditioner(roomId, climateRow(2, AirConditionerTwoWay, 40, 1)));
    QVERIFY(addAirConditioner(roomId, climateRow(3, AirConditionerTwoWay, 41, 2)));
    placeClimate(2, firstMarker);
    placeClimate(3, secondMarker);
    auto *v = view<FloorHeat3DViewItem>();
    QVERIFY(v);
    QCOMPARE(v->markerCount(), 2);

    readBothInTurn(v, first, second);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(v->entries().at(0).record.current_temperature, 26);
    QCOMPARE(v->entries().at(1).record.current_temperature, 26);

    moveSetPointAcrossReopening(v, 28, 30);
    if (QTest::currentTestFailed())
        return;

    emit gBroadcastSocket.signalsACStatus(0);
    QTRY_VERIFY(v->entries().at(0).session->isRefreshFinished());
    transcript->mark("all off");
    pressAt(v, nowhere);
    QCOMPARE(v->entries().at(0).record.status, 0);
    QCOMPARE(v->entries().at(0).record.current_temperature, 30);
    emit gBroadcastSocket.signalsACStatus(1);
    transcript->mark("all on, no panel open");

    pressPowerOfSecond(v);
    if (QTest::currentTestFailed())
        return;
    transcript->check({
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0128fbcc",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0129ebed",
        "-- pass started",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0128fbcc",
        "-- tick of the first",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0128fbcc",
        "7f000002564f56555a4156495a45aaaa0b01feccc2a13e012848ad",
        "7f000002564f56555a4156495a45aaaa0b01feccc2194401282376",
        "-- first answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0129ebed",
        "7f000002564f56555a4156495a45aaaa0c01feccc2a13e0129015b26",
        "7f000002564f56555a4156495a45aaaa0c01feccc219440129015deb",
        "-- second answered",
        "-- pass finished",
        "-- set point moved across a reopening",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d80128181e000001a66d",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d80128140000000194bb",
        "-- all off",
        "-- all on, no panel open",
        "7f000002564f56555a4156495a45aaaa0e01feccc2e3d801292314000ccc",
        "-- power pressed",
    });
}

void TestViewTraffic::lightView()
{
    SimulatedDevice *first = device(20);
    SimulatedDevice *second = device(21);
    for (SimulatedDevice *d : {first, second}) {
        auto *state = new LightController;
        state->levels = QByteArray("\x30\x00", 2);
        controllers << state;
        panelbus::actAsLightController(*d, state);
    }
    for (int id : {1, 2}) {
        LightRow row;
        row.lightId = id;
        row.type = LightDimmer;
        row.remark = id == 1 ? "Desk" : "Bed";
        row.device = id == 1 ? 20 : 21;
        row.channel = id;
        QVERIFY(addLight(roomId, row));
        const QPoint marker = id == 1 ? firstMarker : secondMarker;
        QVERIFY(insertRow("tbl_3d_view_light",
                          {{"light_id", id}, {"xp1", marker.x() - 20}, {"yp1", marker.y() - 20}, {"room_id", roomId}}));
    }
    auto *v = view<Light3DViewItem>();
    QVERIFY(v);
    QCOMPARE(v->markerCount(), 2);

    readBothInTurn(v, first, second);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(v->entries().at(0).record.brightness[0], 0x30);
    QCOMPARE(v->entries().at(1).record.brightness[0], 0);

    pressAt(v, firstMarker);
    QVERIFY(v->markerPanel(0)->isVisible());
    v->markerPanel(0)->findChild<LightSliderCtrl *>("brightnessSlider")->setValue(10);
    pressAt(v, nowhere);
    QCOMPARE(v->entries().at(0).record.brightness[0], 10);
    pressAt(v, firstMarker);
    v->markerPanel(0)->findChild<LightSliderCtrl *>("brightnessSlider")->setValue(45);
    transcript->mark("level moved across a reopening");
    v->entries().at(0).session->slotsSetStatus();
    QTRY_VERIFY(v->entries().at(0).session->isRefreshFinished());
    transcript->mark("tick");

    // "All on" and "all off" reach the open panel only.
    pressAt(v, secondMarker);
    emit gBroadcastSocket.signalsLightStatus(100);
    QTRY_VERIFY(v->entries().at(1).session->isRefreshFinished());
    transcript->mark("all on");
    pressAt(v, nowhere);
    QCOMPARE(v->entries().at(0).record.brightness[0], 45);
    QCOMPARE(v->entries().at(1).record.brightness[0], 100);
    emit gBroadcastSocket.signalsLightStatus(0);
    transcript->mark("all off, no panel open");
    transcript->check({
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01140c13",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01151c32",
        "-- pass started",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01140c13",
        "-- tick of the first",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01140c13",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033011461e1",
        "-- first answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01151c32",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033011571c0",
        "-- second answered",
        "-- pass finished",
        "-- level moved across a reopening",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310114012d00006f0a",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031011502640000ddbb",
        "-- all on",
        "-- all off, no panel open",
    });
}

QTEST_MAIN(TestViewTraffic)
#include "tst_viewtraffic.moc"
