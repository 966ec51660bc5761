// The bus traffic of the climate panels and the occupancy and master strip, recorded whole: every frame the station
// sends during a refresh and a control, byte for byte and in order, against simulated devices that answer (or stay
// silent) on loopback. A transcript lists the frames in hex with a line "-- <step>" after each step of the test
// (a hand-driven tick, a press), and the toasts raised in the step, so that the grouping of the frames into ticks
// is recorded as well. The transcripts must stay as they are whatever the panels are built from.

#include "core/globals.h"
#include "materialwidgets/qtmateriallabel.h"
#include "model/devicerecordloaders.h"
#include "panels/acitem.h"
#include "panels/devicepanel.h"
#include "panels/floorheatitem.h"
#include "panels/modespeeditem.h"
#include "panels/occupationmasteritem.h"
#include "panels/sliderctrl.h"
#include "resources/stationresources.h"
#include "tests/panels/climatetraffic.h"
#include "tests/panels/panelbus.h"
#include "tests/support/busprobe.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/modalanswers.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QLabel>
#include <QtTest>

using namespace projectfixture;
using namespace climatetraffic;

namespace {

// Interval handed to the dispatcher's pace in init. 3600 * 1000 ms is an hour, so no timed tick
// comes while a test runs, and each "-- tick" in a transcript comes from a hand call of
// slotsGetStatus or slotsSetStatus.
constexpr int manualTick = 3600 * 1000;

// Sends a left-button press and then a release to the child label named "powerIcon". findChild
// takes the first child with that name, so each panel is expected to hold one such label.
void pressPowerIcon(QWidget *panel)
{
    QTest::mousePress(panel->findChild<QLabel *>("powerIcon"), Qt::LeftButton);
    QTest::mouseRelease(panel->findChild<QLabel *>("powerIcon"), Qt::LeftButton);
}

void moveSlider(QWidget *panel, int value)
{
    // Sets the value directly instead of dragging. In the transcripts a slider step sends no frame
    // of its own; the moved value goes out with the next tick or press.
    panel->findChild<SliderCtrl *>("setPointSlider")->setValue(value);
}

// The next picker answers with the tile of value.
void answerPicker(ModalAnswers &modal, int value)
{
    // Registers an answer for the next ModeSpeedSelectDlg that opens. It emits signalsPressed on
    // every tile whose value equals value, then returns whatever result the dialog then holds.
    // With no matching tile, nothing is pressed. It must be called before the tile that opens the
    // picker is pressed.
    modal.answer<ModeSpeedSelectDlg>([value](ModeSpeedSelectDlg &dialog) {
        for (ModeSpeedItem *tile : dialog.findChildren<ModeSpeedItem *>()) {
            if (tile->value() == value)
                emit tile->signalsPressed();
        }
        return dialog.result();
    });
}

} // namespace

// Each test adds devices and stored rows to one room and drives a panel or strip through refresh,
// hand ticks and presses. It marks each step in the transcript and compares the whole transcript
// with a golden list once, at the end.
class TestClimateTraffic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Data rows give each run a channel and the golden transcript for that channel;
    // floorHeating_data does the same for floor heating.
    void twoWayAirConditioner_data();
    void twoWayAirConditioner();
    void silentTwoWayAirConditioner();
    void infraredAirConditioner();
    void floorHeating_data();
    void floorHeating();
    void occupancyAndMaster();
    void relayOccupancyAndSilentMaster();

private:
    // Adds a simulated device at subnet and deviceId and keeps it in devices, so cleanup deletes
    // it.
    SimulatedDevice *device(quint8 subnet, quint8 deviceId);
    // Stores a climate row in the room, loads it back and builds a Panel on the matching record,
    // or returns nullptr.
    template <class Panel> Panel *panel(const AirConditionerRow &row);

    // Temporary home made once for the whole case. init points gAppDirPath at it and opens each
    // test's database file inside it.
    QTemporaryDir home;
    // Parent of every panel and strip a test makes, so resetting it in cleanup deletes them.
    QScopedPointer<QWidget> host;
    // Every simulated device made through device(), the transcript's own device included.
    QList<SimulatedDevice *> devices;
    // Records the traffic; it is built in init on a simulated device at subnet 1, device 249.
    QScopedPointer<Transcript> transcript;
    // Room made by addPlace in init. Each test's climate rows, occupancy and master are added to
    // it.
    int roomId = 0;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

void TestClimateTraffic::initTestCase()
{
    // The fresh home is set up before the station resources are initialised, once for all tests.
    testenv::useFreshHome(home);
    initStationResources();
}

void TestClimateTraffic::init()
{
    // Checked before the bus is opened; panelbus::open must then succeed for the test to go on.
    REQUIRE_PRIVATE_NETWORK();
    QVERIFY(panelbus::open());
    // Runs before any panel exists, so no panel ever sees the dispatcher's usual tick interval.
    testframes::dispatcher().pace().setTickInterval(manualTick);
    gAppDirPath = home.path();
    // The database file sits in home, and addPlace then stores the room the test's rows go into.
    openFreshDatabase(QDir(home.path()).filePath("traffic.db3"));
    roomId = addPlace("North", "Ground", "101").roomId;
    // The host is shown and exposed before any panel is made, so each panel's show() takes effect
    // inside a visible window.
    host.reset(new QWidget);
    host->resize(600, 400);
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.data()));
    // Made last in init, after the room and the host.
    transcript.reset(new Transcript(device(1, 249)));
}

void TestClimateTraffic::cleanup()
{
    // Drops any picker answer a test left unused, so it cannot answer a dialog in the next test.
    modal.forget<ModeSpeedSelectDlg>();
    // Clears the no-op pause that infraredAirConditioner installs, so later tests run with the
    // dispatcher's own pause.
    testframes::dispatcher().pace().setPauseFunction({});
    // The host goes first, so panels are deleted while devices and transcript still exist. The
    // transcript is reset before qDeleteAll because the device it was built on is in devices.
    host.reset();
    transcript.reset();
    qDeleteAll(devices);
    devices.clear();
}

SimulatedDevice *TestClimateTraffic::device(quint8 subnet, quint8 deviceId)
{
    // Every device made here is tracked in devices, so no test deletes one itself.
    SimulatedDevice *d = panelbus::addDevice(subnet, deviceId, nullptr);
    devices << d;
    return d;
}

template <class Panel> Panel *TestClimateTraffic::panel(const AirConditionerRow &row)
{
    // A row that cannot be stored gives nullptr, which the caller's QVERIFY(p) reports.
    if (!addAirConditioner(roomId, row))
        return nullptr;
    // Numbers below 2 are loaded as air-conditioner records, others as floor-heating records. The
    // air-conditioner tests pass 0 and floorHeating passes 2.
    const QList<airConditionerRecord> records =
        row.number < 2 ? loadAirConditionerRecords(roomId) : loadFloorHeatingRecords(roomId);
    for (const airConditionerRecord &record : records) {
        // Only the record whose air_conditioner_no equals row.number becomes a panel; if none
        // matches, the loop ends and nullptr is returned.
        if (record.air_conditioner_no != row.number)
            continue;
        // Parented to host, which owns it; the panel sends through the shared test dispatcher.
        auto *item = new Panel(record, false, testframes::dispatcher(), host.data());
        item->show();
        // Shown and given its status before it is returned, so each test starts from a visible
        // panel.
        item->updateStatus();
        return item;
    }
    return nullptr;
}

void TestClimateTraffic::twoWayAirConditioner_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("golden");
    // In both rows the hand tick right after the answered refresh sends nothing, and the slider
    // moves send nothing until the following tick. The all-off step sends the same bytes as the
    // power press.
    QTest::newRow("channel 1") << 1
                               << QStringList{
                                      "7f000002564f56555a4156495a45aaaa0b01feccc2effd011ead59",
                                      "7f000002564f56555a4156495a45aaaa0b01feccc2e120011e28c6",
                                      "7f000002564f56555a4156495a45aaaa0b01feccc2e124011ef406",
                                      "7f000002564f56555a4156495a45aaaa0b01feccc21900011eb48e",
                                      "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec011e0de4",
                                      "-- refresh answered",
                                      "-- tick",
                                      "7f000002564f56555a4156495a45aaaa1301feccc2e0ee011e001612011b181a0018ea",
                                      "-- power pressed",
                                      "-- slider moved",
                                      "7f000002564f56555a4156495a45aaaa1301feccc2e0ee011e0116120115181a00fd63",
                                      "-- tick",
                                      "7f000002564f56555a4156495a45aaaa1301feccc2e0ee011e011632011b181a006a31",
                                      "-- mode picked",
                                      "7f000002564f56555a4156495a45aaaa1301feccc2e0ee011e001612011b181a0018ea",
                                      "-- all off",
                                  };
    // The first two refresh frames are the same bytes as for channel 1; the frames after them
    // differ.
    QTest::newRow("channel 3") << 3
                               << QStringList{
                                      "7f000002564f56555a4156495a45aaaa0b01feccc2effd011ead59",
                                      "7f000002564f56555a4156495a45aaaa0b01feccc2e120011e28c6",
                                      "7f000002564f56555a4156495a45aaaa0c01feccc2e124011e029523",
                                      "7f000002564f56555a4156495a45aaaa0c01feccc21900011e0255e7",
                                      "7f000002564f56555a4156495a45aaaa0c01feccc2e0ec011e020915",
                                      "-- refresh answered",
                                      "-- tick",
                                      "7f000002564f56555a4156495a45aaaa1401feccc2e0ee011e02001612011b181a00bca6",
                                      "-- power pressed",
                                      "-- slider moved",
                                      "7f000002564f56555a4156495a45aaaa1401feccc2e0ee011e020116120115181a00592f",
                                      "-- tick",
                                      "7f000002564f56555a4156495a45aaaa1401feccc2e0ee011e02011632011b181a00ce7d",
                                      "-- mode picked",
                                      "7f000002564f56555a4156495a45aaaa1401feccc2e0ee011e02001612011b181a00bca6",
                                      "-- all off",
                                  };
}

void TestClimateTraffic::twoWayAirConditioner()
{
    QFETCH(int, channel);
    QFETCH(QStringList, golden);
    SimulatedDevice *unit = device(1, 30);
    // The unit is set to answer the panel's requests for the given channel before the panel is
    // built.
    answerAsTwoWayUnit(*unit, channel);
    // Row number 0, two-way type, device 30, on the data row's channel.
    auto *p = panel<ACItem>(climateRow(0, AirConditionerTwoWay, 30, channel));
    QVERIFY(p);

    // Refresh with no delay, then wait until the panel reports the chain finished. Five frames go
    // out in this step.
    p->startRefreshDelayed(0);
    QTRY_VERIFY(p->isRefreshFinished());
    transcript->mark("refresh answered");
    // First hand tick after the answered refresh; the golden shows no frame for it.
    p->slotsGetStatus();
    transcript->mark("tick");

    // The press sends one frame, and the wait lets its answer come back before the mark.
    pressPowerIcon(p);
    QTRY_VERIFY(p->isRefreshFinished());
    transcript->mark("power pressed");

    // Two moves, 20 then 21. The step itself sends nothing; the setStatus tick after it sends one
    // frame.
    moveSlider(p, 20);
    moveSlider(p, 21);
    transcript->mark("slider moved");
    p->slotsSetStatus();
    QTRY_VERIFY(p->isRefreshFinished());
    transcript->mark("tick");

    // The answer is registered before the mode tile is pressed, because the picker opens on that
    // press.
    answerPicker(modal, ModeAuto);
    emit p->findChild<ModeSpeedItem *>("modeTile")->signalsPressed();
    QTRY_VERIFY(p->isRefreshFinished());
    transcript->mark("mode picked");

    // slotsACStatus is called by name through the meta-object system with 0; the golden labels the
    // step "all off". A wrong name makes invokeMethod return false without failing here, and shows
    // only as a missing frame.
    QMetaObject::invokeMethod(p, "slotsACStatus", Q_ARG(int, 0));
    QTRY_VERIFY(p->isRefreshFinished());
    transcript->mark("all off");
    transcript->check(golden);
}

void TestClimateTraffic::silentTwoWayAirConditioner()
{
    SimulatedDevice *unit = device(1, 31);
    // The unit never answers, so every request in this test goes unanswered until the late reply
    // is delivered.
    unit->answers = false;
    auto *p = panel<ACItem>(climateRow(0, AirConditionerTwoWay, 31, 2));
    QVERIFY(p);

    // The refresh sends the first request. There is no wait here, since the refresh is never
    // answered.
    p->startRefreshDelayed(0);
    transcript->mark("refresh");
    // Ten ticks. The golden shows the same request on the first nine and, on the tenth, the toast
    // "Bedroom lost connection" instead of a frame: ten sends in all, counting the refresh.
    for (int tick = 1; tick <= 10; ++tick) {
        p->slotsGetStatus();
        transcript->mark("tick");
    }
    // A late answer continues the chain once.
    panelbus::deliver(panelbus::replyFrom(1, 31, 0xEFFE, "AC-1"));
    transcript->mark("late device information");

    // The press sends one frame. Of the ten setStatus ticks after it, nine repeat that frame and
    // the tenth raises the toast without a frame.
    pressPowerIcon(p);
    transcript->mark("power pressed");
    for (int tick = 1; tick <= 10; ++tick) {
        p->slotsSetStatus();
        transcript->mark("tick");
    }
    transcript->check({
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd011fbd78",
        "-- refresh",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd011fbd78",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd011fbd78",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd011fbd78",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd011fbd78",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd011fbd78",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd011fbd78",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd011fbd78",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd011fbd78",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd011fbd78",
        "-- tick",
        "toast Bedroom lost connection",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e120011f38e7",
        "-- late device information",
        "7f000002564f56555a4156495a45aaaa1401feccc2e0ee011f0100181301181818007431",
        "-- power pressed",
        "7f000002564f56555a4156495a45aaaa1401feccc2e0ee011f0100181301181818007431",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa1401feccc2e0ee011f0100181301181818007431",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa1401feccc2e0ee011f0100181301181818007431",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa1401feccc2e0ee011f0100181301181818007431",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa1401feccc2e0ee011f0100181301181818007431",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa1401feccc2e0ee011f0100181301181818007431",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa1401feccc2e0ee011f0100181301181818007431",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa1401feccc2e0ee011f0100181301181818007431",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa1401feccc2e0ee011f0100181301181818007431",
        "-- tick",
        "toast Bedroom lost connection",
        "-- tick",
    });
}

void TestClimateTraffic::infraredAirConditioner()
{
    SimulatedDevice *unit = device(1, 32);
    // The device type and three reply payloads are set before the panel is built; the refresh
    // sends three frames and waits for their answers.
    unit->deviceType = 0x0271;
    unit->replyPayloads[0xEFFD] = "IR-1.0";
    unit->replyPayloads[0xE120] = bytes({0});
    unit->replyPayloads[0xE3E7] = bytes({0, 22});
    // The pause becomes a call that returns at once. The steps below mark without waiting for
    // isRefreshFinished, and the golden shows all of each step's frames before its mark.
    testframes::dispatcher().pace().setPauseFunction([](int) {});
    AirConditionerRow row = climateRow(0, AirConditionerInfrared, 32, 2);
    // Stored status 0 and heat temperature 24 are the state the panel loads from its record.
    row.status = 0;
    row.heatTemperature = 24;
    auto *p = panel<ACItem>(row);
    QVERIFY(p);

    p->startRefreshDelayed(0);
    QTRY_VERIFY(p->isRefreshFinished());
    transcript->mark("refresh answered");

    // Per step, the golden has four frames for power on, one for the slider, two for the mode, one
    // for the speed and one for power off. The closing tick sends none.
    pressPowerIcon(p);
    transcript->mark("power on");
    moveSlider(p, 25);
    transcript->mark("slider moved");
    answerPicker(modal, ModeCool);
    emit p->findChild<ModeSpeedItem *>("modeTile")->signalsPressed();
    transcript->mark("mode picked");
    answerPicker(modal, FanSpeedHigh);
    emit p->findChild<ModeSpeedItem *>("speedTile")->signalsPressed();
    transcript->mark("speed picked");
    pressPowerIcon(p);
    transcript->mark("power off");
    p->slotsSetStatus();
    transcript->mark("tick");
    transcript->check({
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01207ac4",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e1200120ff5b",
        "7f000002564f56555a4156495a45aaaa0c01feccc2e3e7012000ff00",
        "-- refresh answered",
        "7f000002564f56555a4156495a45aaaa0d01feccc2e01c01206fffde14",
        "7f000002564f56555a4156495a45aaaa0d01feccc2e01c012084ff125c",
        "7f000002564f56555a4156495a45aaaa0d01feccc2e01c012085ff216d",
        "7f000002564f56555a4156495a45aaaa0d01feccc2e01c012090ffddeb",
        "-- power on",
        "7f000002564f56555a4156495a45aaaa0d01feccc2e01c012091ffeeda",
        "-- slider moved",
        "7f000002564f56555a4156495a45aaaa0d01feccc2e01c012070ffcd59",
        "7f000002564f56555a4156495a45aaaa0d01feccc2e01c01207cff8834",
        "-- mode picked",
        "7f000002564f56555a4156495a45aaaa0d01feccc2e01c012073ff980a",
        "-- speed picked",
        "7f000002564f56555a4156495a45aaaa0d01feccc2e01c01206effed25",
        "-- power off",
        "-- tick",
    });
}

void TestClimateTraffic::floorHeating_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("golden");
    // In both rows, a power press made while the zone is silent is repeated by each tick until one
    // is answered. The "slider then power" step sends two frames, set point first, and the
    // following tick repeats only the second.
    QTest::newRow("channel 1") << 1
                               << QStringList{
                                      "7f000002564f56555a4156495a45aaaa0b01feccc2effd0128fbcc",
                                      "7f000002564f56555a4156495a45aaaa0b01feccc2a13e012848ad",
                                      "7f000002564f56555a4156495a45aaaa0b01feccc2194401282376",
                                      "-- refresh answered",
                                      "7f000002564f56555a4156495a45aaaa1001feccc2e3d80128140000000194bb",
                                      "-- power pressed",
                                      "7f000002564f56555a4156495a45aaaa1001feccc2e3d80128140000000194bb",
                                      "-- tick",
                                      "7f000002564f56555a4156495a45aaaa1001feccc2e3d80128140000000194bb",
                                      "-- tick answered",
                                      "7f000002564f56555a4156495a45aaaa1001feccc2e3d801281401000001e20f",
                                      "-- power pressed",
                                      "-- slider moved",
                                      "7f000002564f56555a4156495a45aaaa1001feccc2e3d80128181e000001a66d",
                                      "-- tick",
                                      "7f000002564f56555a4156495a45aaaa1001feccc2e3d80128181f000001d0d9",
                                      "7f000002564f56555a4156495a45aaaa1001feccc2e3d80128140000000194bb",
                                      "-- slider then power",
                                      "7f000002564f56555a4156495a45aaaa1001feccc2e3d80128140000000194bb",
                                      "-- tick",
                                      "7f000002564f56555a4156495a45aaaa1001feccc2e3d801281401000001e20f",
                                      "-- all on",
                                  };
    QTest::newRow("channel 2") << 2
                               << QStringList{
                                      "7f000002564f56555a4156495a45aaaa0b01feccc2effd0128fbcc",
                                      "7f000002564f56555a4156495a45aaaa0c01feccc2a13e0128016817",
                                      "7f000002564f56555a4156495a45aaaa0c01feccc219440128016eda",
                                      "-- refresh answered",
                                      "7f000002564f56555a4156495a45aaaa0e01feccc2e3d801282314007a78",
                                      "-- power pressed",
                                      "7f000002564f56555a4156495a45aaaa0e01feccc2e3d801282314007a78",
                                      "-- tick",
                                      "7f000002564f56555a4156495a45aaaa0e01feccc2e3d801282314007a78",
                                      "-- tick answered",
                                      "7f000002564f56555a4156495a45aaaa0e01feccc2e3d801282314016a59",
                                      "-- power pressed",
                                      "-- slider moved",
                                      "7f000002564f56555a4156495a45aaaa0e01feccc2e3d8012823181eccea",
                                      "-- tick",
                                      "7f000002564f56555a4156495a45aaaa0e01feccc2e3d8012823181fdccb",
                                      "7f000002564f56555a4156495a45aaaa0e01feccc2e3d801282314007a78",
                                      "-- slider then power",
                                      "7f000002564f56555a4156495a45aaaa0e01feccc2e3d801282314007a78",
                                      "-- tick",
                                      "7f000002564f56555a4156495a45aaaa0e01feccc2e3d801282314016a59",
                                      "-- all on",
                                  };
}

void TestClimateTraffic::floorHeating()
{
    QFETCH(int, channel);
    QFETCH(QStringList, golden);
    SimulatedDevice *zone = device(1, 40);
    // The zone is set to answer for the given channel before the panel is built.
    answerAsFloorHeating(*zone, channel);
    // Row number 2, so panel() loads it from the floor-heating records.
    auto *p = panel<FloorHeatItem>(climateRow(2, AirConditionerTwoWay, 40, channel));
    QVERIFY(p);

    p->startRefreshDelayed(0);
    QTRY_VERIFY(p->isRefreshFinished());
    transcript->mark("refresh answered");

    // The zone goes silent before the press, so the press frame is not answered and the next tick
    // resends the same bytes.
    zone->answers = false;
    pressPowerIcon(p);
    transcript->mark("power pressed");
    p->slotsSetStatus();
    transcript->mark("tick");
    // Answering again, so this tick's copy of the press frame is answered and the refresh can
    // finish.
    zone->answers = true;
    p->slotsSetStatus();
    QTRY_VERIFY(p->isRefreshFinished());
    transcript->mark("tick answered");

    // The second press sends a different frame from the first.
    pressPowerIcon(p);
    QTRY_VERIFY(p->isRefreshFinished());
    transcript->mark("power pressed");
    // 28 then 30. Nothing is sent until the tick, which sends one frame.
    moveSlider(p, 28);
    moveSlider(p, 30);
    transcript->mark("slider moved");
    p->slotsSetStatus();
    QTRY_VERIFY(p->isRefreshFinished());
    transcript->mark("tick");

    // A set point still waiting goes out before the power frame of a press.
    zone->answers = false;
    // With the zone silent, this value is still pending when the press follows.
    moveSlider(p, 31);
    pressPowerIcon(p);
    transcript->mark("slider then power");
    // The tick resends only the power frame from the step before, not the set point.
    p->slotsSetStatus();
    transcript->mark("tick");

    // slotsACStatus with 1. The "all on" step sends the same bytes as the second power press, and
    // the zone is still silent here.
    QMetaObject::invokeMethod(p, "slotsACStatus", Q_ARG(int, 1));
    transcript->mark("all on");
    transcript->check(golden);
}

void TestClimateTraffic::occupancyAndMaster()
{
    // The occupancy on device 1/50 and the master on 1/51 are stored in the room before their
    // simulated devices and the strip exist.
    QVERIFY(addOccupation(roomId, OccupationUniversalSwitch, 1, 50, 1));
    QVERIFY(addMaster(roomId, 1, 51, 2));
    SimulatedDevice *sensor = device(1, 50);
    // Reply payloads for the codes the strip's requests are answered with.
    sensor->replyPayloads[0x012C] = bytes({0xF8, 2, 7, 7, 0, 255});
    SimulatedDevice *master = device(1, 51);
    master->replyPayloads[0x0033] = bytes({2, 0, 100});
    master->replyPayloads[0x0031] = bytes({2, 0xF8, 0});
    // Built with 36, 36 under host; setDevices gives it the room's stored occupancy and master.
    auto *strip = new OccupationMasterItem(36, 36, testframes::dispatcher(), host.data());
    strip->setDevices(loadOccupationMasterRecord(roomId));
    strip->show();

    // The refresh sends two frames, the tick none, and the master press one.
    strip->restartRefresh();
    QTRY_VERIFY(strip->isRefreshFinished());
    transcript->mark("refresh answered");
    strip->slotsGetStatus();
    transcript->mark("tick");

    emit strip->findChild<QtMaterialLabel *>("masterIcon")->signalsPressed();
    QTRY_VERIFY(strip->isRefreshFinished());
    transcript->mark("master pressed");
    transcript->check({
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c01323ca3",
        "7f000002564f56555a4156495a45aaaa0b01feccc2003301333564",
        "-- refresh answered",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310133020000005f21",
        "-- master pressed",
    });
}

void TestClimateTraffic::relayOccupancyAndSilentMaster()
{
    // Relay-channel occupancy on 1/52 and master on 1/53; the master is made silent below.
    QVERIFY(addOccupation(roomId, OccupationRelayChannel, 1, 52, 3));
    QVERIFY(addMaster(roomId, 1, 53, 1));
    SimulatedDevice *sensor = device(1, 52);
    // The sensor answers one code; the master answers nothing.
    sensor->replyPayloads[0x0033] = bytes({3, 0, 0, 80});
    SimulatedDevice *master = device(1, 53);
    master->answers = false;
    auto *strip = new OccupationMasterItem(24, 24, testframes::dispatcher(), host.data());
    strip->setDevices(loadOccupationMasterRecord(roomId));
    strip->show();

    // The sensor's answer asks the master at once; the ticks only repeat that request.
    strip->restartRefresh();
    // Waits for the sensor's answer to show in occupation_status rather than for the refresh to
    // finish, since the master's request stays unanswered.
    QTRY_COMPARE(strip->devices().occupation_status, quint8(OccupationMasterOn));
    transcript->mark("refresh");
    // The golden shows the master request on each of these ten ticks, with no toast among them.
    for (int tick = 1; tick <= 10; ++tick) {
        strip->slotsGetStatus();
        transcript->mark("tick");
    }

    // The press sends one frame. Of the ten setStatus ticks after it, nine repeat that frame and
    // the tenth raises "master(1-53) lost connection" without a frame.
    emit strip->findChild<QtMaterialLabel *>("masterIcon")->signalsPressed();
    transcript->mark("master pressed");
    for (int tick = 1; tick <= 10; ++tick) {
        strip->slotsSetStatus();
        transcript->mark("tick");
    }
    transcript->check({
        "7f000002564f56555a4156495a45aaaa0b01feccc2003301344583",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033013555a2",
        "-- refresh",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033013555a2",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033013555a2",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033013555a2",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033013555a2",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033013555a2",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033013555a2",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033013555a2",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033013555a2",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033013555a2",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033013555a2",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310135016400004ed3",
        "-- master pressed",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310135016400004ed3",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310135016400004ed3",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310135016400004ed3",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310135016400004ed3",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310135016400004ed3",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310135016400004ed3",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310135016400004ed3",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310135016400004ed3",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310135016400004ed3",
        "-- tick",
        "toast master(1-53) lost connection",
        "-- tick",
    });
}

// QTEST_MAIN supplies main() and the application object the widgets need. The moc include after it
// gives the class, declared in this file, its meta-object.
QTEST_MAIN(TestClimateTraffic)
#include "tst_climatetraffic.moc"
