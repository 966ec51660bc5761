// The bus traffic of the Lighting, AC and Floor Heat pages on a hotel of 30 rooms, recorded whole: every frame the
// station sends, byte for byte and in order, against simulated devices on loopback, while a page is entered and
// refreshes every room, its devices answer, a slider moves, All On and All Off go out with most rooms scrolled out
// of view, the page is left during a refresh and entered again. A transcript lists the frames in hex with a line
// "-- <step>" after each step and the toasts raised in it.
//
// The ticks are turned by hand, so the devices stay silent while a refresh pass starts: each device gets its first
// request when its room's turn comes (100 ms apart, in grid order) and then waits. They answer one device at a time
// afterwards. Only the last room of each page has two devices, whose second starts 100 ms after the first, so that
// no two starts fall due together. The transcripts must stay as they are however the page builds its cards.

#include "app/pagetable.h"
#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmateriallabel.h"
#include "model/devicesession.h"
#include "model/occupancysession.h"
#include "pages/rooms/pagedeviceoperate.h"
#include "panels/devicepanel.h"
#include "panels/lightsliderctrl.h"
#include "panels/roomitem.h"
#include "panels/sliderctrl.h"
#include "resources/stationresources.h"
#include "shell/mainwindow.h"
#include "tests/panels/climatetraffic.h"
#include "tests/panels/panelbus.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/messagemodel.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testdisk.h"
#include "tests/support/testenv.h"
#include "tests/support/testpages.h"
#include "tests/support/testtones.h"
#include "tests/support/windowwithcalls.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QtTest>

using namespace projectfixture;
using climatetraffic::Transcript;

namespace {

// One hour in milliseconds, set as the dispatcher's tick interval in init, so no tick falls due
// during a test on its own. Every request after a page's first pass is started by hand, through
// slotsGetStatus or slotsSetStatus, which keeps the recorded order fixed. cleanup puts the
// interval back to 1000.
constexpr int manualTick = 3600 * 1000;
// Rooms 0 to 14 go into the South region and 15 to 29 into North, named 101 to 130. The last
// index, 29, is the only room that gets a second light channel and a second air conditioner.
constexpr int hotelRooms = 30;

// Which rooms (0-based, in grid order) have what: the last room of each page has two devices of its kind.
bool hasLight(int r)
{
    // Rooms 3, 8, 13, 18, 23 and 28 have no light, which leaves 24 lit rooms. Room 29 has a light,
    // so the lighting page ends on a room with two channels.
    return r % 5 != 3;
}
bool hasAirConditioner(int r)
{
    // Rooms 1, 4, 7 and so on up to 28 have no air conditioner, which leaves 20 rooms. Room 29 (29
    // % 3 == 2) has one, so the second unit in buildHotel lands on the page's last room.
    return r % 3 != 1;
}
bool hasFloorHeating(int r)
{
    // Only the 15 even rooms have floor heating, so the last one is 28, not 29. That is why
    // buildHotel tests r == 28 for the second unit instead of using last.
    return r % 2 == 0;
}
bool hasOccupancy(int r)
{
    // Rooms 0, 6, 12, 18 and 24 get an occupancy strip. All five also have an air conditioner and
    // floor heating, but room 18 has no light.
    return r % 6 == 0;
}

} // namespace

// Each slot runs one page through the same script against a freshly built project. init makes the
// project, the simulated devices, the transcript and the window, and cleanup tears them down in a
// set order, so the three tests share nothing but the registered pages and the home directory.
class TestDevicePageTraffic : public QObject
{
    Q_OBJECT

private slots:
    // Runs once. It points the home at the temporary directory and registers the station pages
    // that every test's window is built from.
    void initTestCase();
    // Runs before each test. It builds the project, the hotel and the window anew, so each
    // transcript starts from an empty bus.
    void init();
    // Runs after each test, even a failed one. It releases the window before the devices and the
    // transcript, and restores the global socket and the tick interval.
    void cleanup();

    // Drives the Lighting page. Its All On state is 100.
    void lightingPage();
    // Drives the AC page. Its All On state is 1.
    void airConditionerPage();
    // Drives the Floor Heat page. It also uses state 1 and emits the AC status signal while the
    // page is hidden.
    void floorHeatingPage();

private:
    // Switches pages the way the rest of the station does, by emitting the page-id signal on the
    // global socket with the id in both leading arguments and empty strings after them. The page
    // is looked up right after the emit. The result is null when the id names no
    // PageDeviceOperate, for example "Moods" or "Home", whose returned value drive ignores.
    PageDeviceOperate *go(const QString &id)
    {
        emit gBroadcastSocket.signalsPageIdChanged(id, id, QString(), QString());
        return qobject_cast<PageDeviceOperate *>(window->page(id));
    }
    // Creates a simulated device on the bus UDP port and keeps it in devices. That list lets
    // setAnswering reach it, and cleanup deletes it.
    SimulatedDevice *device(quint8 subnet, quint8 deviceId);
    // Writes the 30 rooms and their device rows into the project and creates one simulated device
    // per bus address the rows use.
    void buildHotel();
    // Turns replies on or off for every simulated device in devices, the transcript's own device
    // included.
    void setAnswering(bool on);
    // Sends one right-button press to the page's All picture. In drive, the first call must leave
    // allState at the page's on state and the second at 0.
    void pressAll(PageDeviceOperate *page);
    // Enters the page with the devices silent and waits until the last device of the page had its first request.
    PageDeviceOperate *enterSilently(const QString &id, const QString &step);
    // The whole run on one page: entry, answers room by room, a slider, All On/Off scrolled, leaving, entering again.
    void drive(const QString &id, void (*allSignal)(int state), int onState);

    // Fresh home for the whole run. initTestCase points the environment at it, and init prepares
    // each test's project inside it.
    QTemporaryDir home;
    // Rebuilt in every init and released first in cleanup, before the devices the page sessions
    // talk to.
    QScopedPointer<MainWindow> window;
    // Owns every SimulatedDevice created through device(), including the transcript's device(9,
    // 9). cleanup deletes them with qDeleteAll after the transcript is gone.
    QList<SimulatedDevice *> devices;
    // Owns the light-controller states that the simulated light devices answer from. They are
    // deleted only after the devices, since a device may still refer to its state until then.
    QList<panelbus::LightController *> controllers;
    // Records the frames the station sends, seen through device(9, 9), and the marks drive adds.
    // Each page slot compares it against its expected list.
    QScopedPointer<Transcript> transcript;
};

void TestDevicePageTraffic::initTestCase()
{
    // Must come before the resources and pages are set up, so that anything they place under the
    // home lands in the temporary directory.
    testenv::useFreshHome(home);
    initStationResources();
    // The pages are registered once, with the test page table, message model, read watch, frame
    // dispatcher and disk. Every test's window is built from this registration in init.
    registerStationPages(testpages::table(), &testmessages::model(), testmessages::readWatch(),
                         testframes::dispatcher(), testdisk::disk());
}

void TestDevicePageTraffic::init()
{
    // Checked before anything else in init, so no project, device or window exists yet when this
    // test is run without a private network.
    REQUIRE_PRIVATE_NETWORK();
    // Writes a fresh project for the local network into the home. The rows added by buildHotel go
    // into this project.
    stationfixture::prepareProject(home.path(), LocalNetwork);
    // The global screen width is set before the window is made, so every test lays out its cards
    // at the same width.
    gScreenWidth = 1920;
    // With ticks an hour apart, requests after a page's first pass go out only when the test
    // starts them, which keeps the room-by-room order in the transcripts fixed.
    testframes::dispatcher().pace().setTickInterval(manualTick);
    // The transcript's device is created before any hotel device, and it goes into devices like
    // them, so setAnswering and cleanup reach it too.
    transcript.reset(new Transcript(device(9, 9)));
    // The hotel rows and their simulated devices exist before the window is built. A QVERIFY
    // failing inside buildHotel returns from buildHotel only, so init goes on to make the window.
    buildHotel();
    // The window is built from the registered pages, with a message bar fed by the test message
    // model and tones.
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
}

void TestDevicePageTraffic::cleanup()
{
    // The window goes first, so its pages and sessions stop while the devices they address still
    // exist.
    window.reset();
    // Runs the deferred deletions queued while the window was torn down. Objects released with
    // deleteLater are then gone before the transcript and the devices, instead of lingering into
    // the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The transcript holds device(9, 9), which is still in devices, so it must be reset before
    // qDeleteAll frees that device.
    transcript.reset();
    qDeleteAll(devices);
    devices.clear();
    // The controller states outlive the devices that answer from them, so they are deleted second.
    qDeleteAll(controllers);
    controllers.clear();
    // Shuts the global broadcast socket down so the next test's init starts from a closed socket.
    gBroadcastSocket.shutDown();
    // Puts back the tick interval of 1000 that was replaced by manualTick in init.
    testframes::dispatcher().pace().setTickInterval(1000);
}

SimulatedDevice *TestDevicePageTraffic::device(quint8 subnet, quint8 deviceId)
{
    // Each simulated device is bound to the bus UDP port under its own subnet and device id. A
    // room's address is derived from its index r in buildHotel.
    auto *d = new SimulatedDevice(subnet, deviceId, BroadcastSocket::UdpPort);
    // Kept for setAnswering and for deletion in cleanup. The caller gets the same pointer to
    // configure the device's answers.
    devices << d;
    return d;
}

void TestDevicePageTraffic::buildHotel()
{
    // Two regions, the second made first: the grid follows the region ids, not the names.
    const int south = addRegion("South");
    // Made second, so North gets the higher region id and its rooms (15 to 29) follow South's in
    // the grid.
    const int north = addRegion("North");
    // Each region has one floor named "1", and every room of that region is placed on it.
    const int southFloor = addFloor(south, "1");
    const int northFloor = addFloor(north, "1");
    // r is the room's index in grid order, and hasLight and the other predicates decide from it
    // what the room gets.
    for (int r = 0; r < hotelRooms; ++r) {
        // Rooms below 15 go to South, the rest to North. The name is 101 + r, so r = 15 is named
        // "116" and opens the North region.
        const int roomId = r < 15 ? addRoom(south, southFloor, QString::number(101 + r))
                                  : addRoom(north, northFloor, QString::number(101 + r));
        // Only room 29 doubles its lights and air conditioners. Floor heating uses its own test
        // below, because room 29 has none.
        const bool last = r == hotelRooms - 1;
        if (hasLight(r)) {
            // One channel per lit room, and channels 1 and 2 for room 29. Both channels sit on the
            // same bus device.
            for (int channel = 1; channel <= (last ? 2 : 1); ++channel) {
                LightRow row;
                // The light id follows the channel number, so room 29's two rows get ids 1 and 2.
                row.lightId = channel;
                row.type = LightDimmer;
                row.remark = QString("Light %1").arg(channel);
                row.subnet = 1;
                // Lights use subnet 1 with device id 100 + r. Room 29's light is therefore device
                // 129, and room 0's is device 100.
                row.device = 100 + r;
                row.channel = channel;
                // A failed QVERIFY here returns from buildHotel only. The failure is still
                // recorded for the running test.
                QVERIFY(addLight(roomId, row));
            }
            // One simulated device per lit room, created after its rows. Both of room 29's
            // channels are answered by this single device.
            SimulatedDevice *d = device(1, quint8(100 + r));
            // Allocated here and owned by controllers, which cleanup deletes after the devices.
            auto *state = new panelbus::LightController;
            // The explicit length of 4 keeps the zero bytes, since the char-pointer constructor
            // without a size would stop at the first zero.
            state->levels = QByteArray("\x20\x10\x00\x00", 4);
            controllers << state;
            // From here on the device answers light requests from this state.
            panelbus::actAsLightController(*d, state);
        }
        if (hasAirConditioner(r)) {
            // Unit 0 for each room, and units 0 and 1 for room 29.
            for (int number = 0; number <= (last ? 1 : 0); ++number) {
                // The device id is 1 + r + 100 * number, so room 29's units are devices 30 and
                // 130, and room 0's single unit is device 1.
                AirConditionerRow row =
                    climatetraffic::climateRow(number, AirConditionerTwoWay, 1 + r + 100 * number, 1);
                // Air conditioners are put on subnet 2, replacing whatever subnet climateRow
                // filled in.
                row.subnet = 2;
                QVERIFY(addAirConditioner(roomId, row));
                // Each unit gets its own simulated device at the same address as its row,
                // answering as a two-way unit.
                climatetraffic::answerAsTwoWayUnit(*device(2, quint8(1 + r + 100 * number)), 1);
            }
        }
        if (hasFloorHeating(r)) {
            // Room 28 is the last even room, so it gets the floor-heating page's second unit.
            const bool lastOfPage = r == 28;
            // The rows use numbers 2, and 3 for room 28. Subtracting 2 gives device ids 1 + r and
            // 101 + r, so room 28's units are devices 29 and 129.
            for (int number = 2; number <= (lastOfPage ? 3 : 2); ++number) {
                AirConditionerRow row =
                    climatetraffic::climateRow(number, AirConditionerTwoWay, 1 + r + 100 * (number - 2), 1);
                row.subnet = 3;
                QVERIFY(addAirConditioner(roomId, row));
                // Each floor-heating unit has its own simulated device on subnet 3, answering as
                // floor heating.
                climatetraffic::answerAsFloorHeating(*device(3, quint8(1 + r + 100 * (number - 2))), 1);
            }
        }
        if (hasOccupancy(r)) {
            // The occupancy switch sits on subnet 4 at device 1 + r, so room 24's switch is device
            // 25.
            QVERIFY(addOccupation(roomId, OccupationUniversalSwitch, 4, 1 + r, 1));
            // The occupancy device has no simulated role, only a canned reply payload stored under
            // the 0x012C key.
            device(4, quint8(1 + r))->replyPayloads[0x012C] = panelbus::bytes({0xF8, 2, 7, 7, 0, 255});
        }
    }
}

void TestDevicePageTraffic::setAnswering(bool on)
{
    // qAsConst avoids detaching the list while iterating. Every device, the transcript's included,
    // switches together.
    for (SimulatedDevice *d : qAsConst(devices))
        d->answers = on;
}

void TestDevicePageTraffic::pressAll(PageDeviceOperate *page)
{
    // The press is at (5, 5) in the picture's own coordinates and uses the right button.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    // sendEvent delivers the press at once, so allState can be compared on the very next line
    // without processing events.
    QCoreApplication::sendEvent(page->allPicture(), &press);
}

PageDeviceOperate *TestDevicePageTraffic::enterSilently(const QString &id, const QString &step)
{
    // Silenced before entering, so every session sends its first request and then waits. The block
    // before "-- entered" therefore holds one first request per device and nothing else.
    setAnswering(false);
    // Entering the page is what starts its refresh pass, with room 0 going at once.
    PageDeviceOperate *page = go(id);
    // Returns null when the page is missing or has no rooms. drive's QVERIFY(page) then fails the
    // test.
    if (!page || page->roomCount() == 0)
        return nullptr;
    // The first room starts at once, the others wait their turn.
    if (page->roomCount() > 1 && page->roomSessions(1).first()->readRuns())
        return nullptr;
    // Index of the page's last room, whose last session is the final device to get its first
    // request.
    const int last = page->roomCount() - 1;
    // qWaitFor polls for up to its default 5 s. On the Lighting page room 23 starts about 2.3 s
    // after room 0 at 100 ms per room, and its second channel about 100 ms later, which fits well
    // within that wait.
    if (!QTest::qWaitFor([&] { return page->roomSessions(last).last()->readRuns(); }))
        return nullptr;
    // The mark goes in only after the last first request, so "-- entered" closes the whole
    // first-request block of the page.
    transcript->mark(step);
    return page;
}

void TestDevicePageTraffic::drive(const QString &id, void (*allSignal)(int state), int onState)
{
    // Fails through the QVERIFY below when enterSilently returns null. That return leaves drive
    // only, which is why each slot checks currentTestFailed afterwards.
    PageDeviceOperate *page = enterSilently(id, "entered");
    QVERIFY(page);
    // With every device silent, the pass cannot have finished.
    QVERIFY(page->isRefreshing());

    // The devices answer one at a time, each started by a tick: first the strip, then the devices of the room.
    setAnswering(true);
    // Rooms answer in grid order, one device at a time. Each slotsGetStatus turns the tick by hand
    // for a single session, so the frames of a room appear together before its mark.
    for (int k = 0; k < page->roomCount(); ++k) {
        OccupancySession *strip = page->roomOccupancy(k);
        // Only rooms with a configured strip get this step. Rooms 0, 6, 12, 18 and 24 have one in
        // the project, and room 18 has no light.
        if (strip->isOccupationConfigured()) {
            // Answers the strip first, so in the transcript the strip's frames open the room's
            // block.
            strip->slotsGetStatus();
            // QTRY_VERIFY keeps processing events for up to 5 s while the request and its answer
            // go round.
            QTRY_VERIFY(strip->isRefreshFinished());
        }
        // For room 29 on the lights and AC pages, and room 28 on floor heat, this loop handles two
        // sessions, in the order roomSessions lists them.
        for (DeviceSession *session : page->roomSessions(k)) {
            session->slotsGetStatus();
            QTRY_VERIFY(session->isRefreshFinished());
        }
        // Uses the room's index on the page, not the hotel index r. The lighting transcript ends
        // at room 23 because it has 24 rooms.
        transcript->mark(QString("room %1 answered").arg(k));
    }
    // Once every session has answered, the pass must report that it is no longer refreshing.
    QTRY_VERIFY(!page->isRefreshing());
    transcript->mark("finished");

    // Scrolled to the middle: most rooms are out of view. The slider of the first device in view moves.
    QScrollBar *scroll = page->canvas()->verticalScrollBar();
    // Requires more than five cards' height of scrolling, so half the range really leaves most
    // rooms outside the view.
    QVERIFY(scroll->maximum() > 5 * RoomItem::cardHeight);
    // Scrolls to half the range. The card found in view below is the first card whose visible
    // region is not empty there.
    scroll->setValue(scroll->maximum() / 2);
    // Waits for the page to list cards after the scroll, before looking for one in view.
    QTRY_VERIFY(!page->cards().isEmpty());
    RoomItem *inView = nullptr;
    // The lambda is defined and called inside the macro's expression. QTRY_VERIFY re-evaluates it
    // on every try, so the search runs again until a card in view turns up or the timeout hits.
    QTRY_VERIFY([&] {
        for (RoomItem *card : page->cards()) {
            // The first card with a non-empty visible region wins. The assignment inside the
            // return stores it and yields true, since a card pointer is never null here.
            if (!card->visibleRegion().isEmpty())
                return (inView = card) != nullptr;
        }
        return false;
    }());
    // Takes the first panel of the card in view. That is the first device of the room, in the
    // order panels() lists them.
    DevicePanel *panel = inView->panels().first();
    // A light panel has a brightness slider and is set to 60. Panels without one must have a
    // set-point slider, or the QVERIFY below fails.
    if (auto *level = panel->findChild<LightSliderCtrl *>("brightnessSlider")) {
        level->setValue(60);
    } else {
        auto *setPoint = panel->findChild<SliderCtrl *>("setPointSlider");
        QVERIFY(setPoint);
        // The set point moves by one step from its current value, so the sent value depends on
        // what the device reported during the pass.
        setPoint->setValue(setPoint->value() + 1);
    }
    // Marks the room's database id, which is not necessarily its grid index.
    transcript->mark(QString("slider of room %1 moved").arg(inView->roomId()));
    // Turns the tick for this panel only, so the set frame goes out before the "-- tick" mark and
    // nothing else is sent with it.
    panel->slotsSetStatus();
    QTRY_VERIFY(panel->isRefreshFinished());
    transcript->mark("tick");

    // Silent again from here. All On, All Off and the later passes get no answers, so no session
    // finishes a request for the rest of the run.
    setAnswering(false);
    // The first press switches everything on: 100 on the lighting page and 1 on the other two, as
    // passed in onState.
    pressAll(page);
    QCOMPARE(page->allState(), onState);
    transcript->mark("all on");
    // The second press must bring the state back to 0.
    pressAll(page);
    QCOMPARE(page->allState(), 0);
    transcript->mark("all off");

    // Left during a refresh: the first room started at once, the others never start.
    emit page->refreshPicture()->signalsPressed();
    // Leaving the device page for Moods, which is not a PageDeviceOperate, so the null that go
    // returns is ignored.
    go("Moods");
    // Between this mark and the last, only the frames sent before leaving may appear. Rooms that
    // had not started must send nothing.
    transcript->mark("left during a refresh");
    // Emits the page's global status signal with the on state while the page is hidden. The
    // transcript expects no frame between the two marks that surround it.
    allSignal(onState);
    transcript->mark("all on while the page is hidden");

    // Entered again: a whole pass from the first room, nothing left over from the one that was cut short.
    page = enterSilently(id, "entered again");
    // The second entry must again send one first request per device, starting at room 0. That
    // shows nothing carried over from the pass cut short.
    QVERIFY(page);
    // Leaves for Home. The "-- left" mark must be the transcript's last line, with no frame after
    // it.
    go("Home");
    transcript->mark("left");
}

void TestDevicePageTraffic::lightingPage()
{
    // Lighting uses the light status signal while hidden and 100 as its on state.
    drive(
        "Lighting", [](int state) { emit gBroadcastSocket.signalsLightStatus(state); }, 100);
    // drive's assertions return from drive only. Without this check, a failed run would also be
    // compared against the full transcript and report a second, misleading mismatch.
    if (QTest::currentTestFailed())
        return;
    // The expected lines follow drive's marks. First come the first-request block, then each
    // room's frames, the slider's single frame, the All On and All Off blocks, and the two frames
    // of the cut-short pass. Last comes the first-request block once more, identical to the first
    // one.
    transcript->check({
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0401c566",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01647284",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016562a5",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016652c6",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0168b308",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0169a329",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0407a5a0",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016a934a",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016b836b",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016de3ad",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016ed3ce",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016fc3ef",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c040d04ea",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01702031",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01720073",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01731052",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017460b5",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01757094",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017750d6",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0178a139",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0179b118",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017a817b",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0419565f",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017ce1bd",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017df19c",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017ec1ff",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017fd1de",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0181df0f",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0181df0f",
        "-- entered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0401c566",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01647284",
        "7f000002564f56555a4156495a45aaaa0b01feccc2003301641f76",
        "-- room 0 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016562a5",
        "7f000002564f56555a4156495a45aaaa0b01feccc2003301650f57",
        "-- room 1 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016652c6",
        "7f000002564f56555a4156495a45aaaa0b01feccc2003301663f34",
        "-- room 2 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0168b308",
        "7f000002564f56555a4156495a45aaaa0b01feccc200330168defa",
        "-- room 3 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0169a329",
        "7f000002564f56555a4156495a45aaaa0b01feccc200330169cedb",
        "-- room 4 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0407a5a0",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016a934a",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033016afeb8",
        "-- room 5 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016b836b",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033016bee99",
        "-- room 6 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016de3ad",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033016d8e5f",
        "-- room 7 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016ed3ce",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033016ebe3c",
        "-- room 8 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016fc3ef",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033016fae1d",
        "-- room 9 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c040d04ea",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01702031",
        "7f000002564f56555a4156495a45aaaa0b01feccc2003301704dc3",
        "-- room 10 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01720073",
        "7f000002564f56555a4156495a45aaaa0b01feccc2003301726d81",
        "-- room 11 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01731052",
        "7f000002564f56555a4156495a45aaaa0b01feccc2003301737da0",
        "-- room 12 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017460b5",
        "7f000002564f56555a4156495a45aaaa0b01feccc2003301740d47",
        "-- room 13 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01757094",
        "7f000002564f56555a4156495a45aaaa0b01feccc2003301751d66",
        "-- room 14 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017750d6",
        "7f000002564f56555a4156495a45aaaa0b01feccc2003301773d24",
        "-- room 15 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0178a139",
        "7f000002564f56555a4156495a45aaaa0b01feccc200330178cccb",
        "-- room 16 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0179b118",
        "7f000002564f56555a4156495a45aaaa0b01feccc200330179dcea",
        "-- room 17 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017a817b",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033017aec89",
        "-- room 18 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0419565f",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017ce1bd",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033017c8c4f",
        "-- room 19 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017df19c",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033017d9c6e",
        "-- room 20 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017ec1ff",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033017eac0d",
        "-- room 21 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017fd1de",
        "7f000002564f56555a4156495a45aaaa0b01feccc20033017fbc2c",
        "-- room 22 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0181df0f",
        "7f000002564f56555a4156495a45aaaa0b01feccc200330181b2fd",
        "7f000002564f56555a4156495a45aaaa0b01feccc200330181b2fd",
        "-- room 23 answered",
        "-- finished",
        "-- slider of room 15 moved",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310172013c0000cf00",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031016401640000f1b0",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310165016400005be1",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031016601640000b533",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310168016400007a9b",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031016901640000d0ca",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031016a016400003e18",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031016b016400009449",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031016d0164000059cc",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031016e01640000b71e",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031016f016400001d4f",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310170016400007cec",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031017201640000386f",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031017301640000923e",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031017401640000f5ea",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310175016400005fbb",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310177016400001b38",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310178016400007ec1",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031017901640000d490",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031017a016400003a42",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031017c01640000f7c7",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031017d016400005d96",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031017e01640000b344",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031017f016400001915",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031018101640000e9eb",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310181026400007237",
        "-- all on",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031016401000000b61b",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310165010000001c4a",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031016601000000f298",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310168010000003d30",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310169010000009761",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031016a0100000079b3",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031016b01000000d3e2",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031016d010000001e67",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031016e01000000f0b5",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031016f010000005ae4",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310170010000003b47",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310172010000007fc4",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031017301000000d595",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031017401000000b241",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310175010000001810",
        "7f000002564f56555a4156495a45aaaa0f01feccc200310177010000005c93",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031017801000000396a",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031017901000000933b",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031017a010000007de9",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031017c01000000b06c",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031017d010000001a3d",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031017e01000000f4ef",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031017f010000005ebe",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031018101000000ae40",
        "7f000002564f56555a4156495a45aaaa0f01feccc20031018102000000359c",
        "-- all off",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0401c566",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01647284",
        "-- left during a refresh",
        "-- all on while the page is hidden",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0401c566",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01647284",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016562a5",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016652c6",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0168b308",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0169a329",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0407a5a0",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016a934a",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016b836b",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016de3ad",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016ed3ce",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd016fc3ef",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c040d04ea",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01702031",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01720073",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01731052",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017460b5",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd01757094",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017750d6",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0178a139",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0179b118",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017a817b",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0419565f",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017ce1bd",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017df19c",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017ec1ff",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd017fd1de",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0181df0f",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0181df0f",
        "-- entered again",
        "-- left",
    });
}

void TestDevicePageTraffic::airConditionerPage()
{
    // The AC page uses the AC status signal while hidden and 1 as its on state.
    drive(
        "AC", [](int state) { emit gBroadcastSocket.signalsACStatus(state); }, 1);
    // Skips the comparison when drive already failed, so only the first failure is reported.
    if (QTest::currentTestFailed())
        return;
    // The structure matches the lighting list, with 20 rooms. The block before "-- entered" and
    // the one before "-- entered again" must be line for line the same.
    transcript->check({
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0401c566",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02011bd4",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02033b96",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02044b71",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02066b33",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0407a5a0",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02077b12",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02099adc",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd020aaabf",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd020cca79",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c040d04ea",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd020dda58",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd020ffa1a",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021019c4",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02123986",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0413f715",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021329a7",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02154961",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02167902",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021898cc",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0419565f",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021988ed",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021ba8af",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021cd848",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021ef80a",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0282ba3f",
        "-- entered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0401c566",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02011bd4",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e12002019e4b",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e1240201428b",
        "7f000002564f56555a4156495a45aaaa0b01feccc2190002010203",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec0201bb69",
        "-- room 0 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02033b96",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e1200203be09",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e124020362c9",
        "7f000002564f56555a4156495a45aaaa0b01feccc2190002032241",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec02039b2b",
        "-- room 1 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02044b71",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e1200204ceee",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e1240204122e",
        "7f000002564f56555a4156495a45aaaa0b01feccc21900020452a6",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec0204ebcc",
        "-- room 2 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02066b33",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e1200206eeac",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e1240206326c",
        "7f000002564f56555a4156495a45aaaa0b01feccc21900020672e4",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec0206cb8e",
        "-- room 3 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0407a5a0",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02077b12",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e1200207fe8d",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e1240207224d",
        "7f000002564f56555a4156495a45aaaa0b01feccc21900020762c5",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec0207dbaf",
        "-- room 4 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02099adc",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e12002091f43",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e1240209c383",
        "7f000002564f56555a4156495a45aaaa0b01feccc219000209830b",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec02093a61",
        "-- room 5 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd020aaabf",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e120020a2f20",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e124020af3e0",
        "7f000002564f56555a4156495a45aaaa0b01feccc21900020ab368",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec020a0a02",
        "-- room 6 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd020cca79",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e120020c4fe6",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e124020c9326",
        "7f000002564f56555a4156495a45aaaa0b01feccc21900020cd3ae",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec020c6ac4",
        "-- room 7 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c040d04ea",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd020dda58",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e120020d5fc7",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e124020d8307",
        "7f000002564f56555a4156495a45aaaa0b01feccc21900020dc38f",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec020d7ae5",
        "-- room 8 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd020ffa1a",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e120020f7f85",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e124020fa345",
        "7f000002564f56555a4156495a45aaaa0b01feccc21900020fe3cd",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec020f5aa7",
        "-- room 9 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021019c4",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e12002109c5b",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e1240210409b",
        "7f000002564f56555a4156495a45aaaa0b01feccc2190002100013",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec0210b979",
        "-- room 10 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02123986",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e1200212bc19",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e124021260d9",
        "7f000002564f56555a4156495a45aaaa0b01feccc2190002122051",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec0212993b",
        "-- room 11 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0413f715",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021329a7",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e1200213ac38",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e124021370f8",
        "7f000002564f56555a4156495a45aaaa0b01feccc2190002133070",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec0213891a",
        "-- room 12 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02154961",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e1200215ccfe",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e1240215103e",
        "7f000002564f56555a4156495a45aaaa0b01feccc21900021550b6",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec0215e9dc",
        "-- room 13 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02167902",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e1200216fc9d",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e1240216205d",
        "7f000002564f56555a4156495a45aaaa0b01feccc21900021660d5",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec0216d9bf",
        "-- room 14 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021898cc",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e12002181d53",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e1240218c193",
        "7f000002564f56555a4156495a45aaaa0b01feccc219000218811b",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec02183871",
        "-- room 15 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0419565f",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021988ed",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e12002190d72",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e1240219d1b2",
        "7f000002564f56555a4156495a45aaaa0b01feccc219000219913a",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec02192850",
        "-- room 16 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021ba8af",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e120021b2d30",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e124021bf1f0",
        "7f000002564f56555a4156495a45aaaa0b01feccc21900021bb178",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec021b0812",
        "-- room 17 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021cd848",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e120021c5dd7",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e124021c8117",
        "7f000002564f56555a4156495a45aaaa0b01feccc21900021cc19f",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec021c78f5",
        "-- room 18 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021ef80a",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e120021e7d95",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e124021ea155",
        "7f000002564f56555a4156495a45aaaa0b01feccc21900021ee1dd",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec021e58b7",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0282ba3f",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e12002823fa0",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e1240282e360",
        "7f000002564f56555a4156495a45aaaa0b01feccc219000282a3e8",
        "7f000002564f56555a4156495a45aaaa0b01feccc2e0ec02821a82",
        "-- room 19 answered",
        "-- finished",
        "-- slider of room 15 moved",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee020f011612011c181a000706",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0201011612011b181a00255c",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0203011612011b181a00e33b",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0204011612011b181a005290",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0206011612011b181a0094f7",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0207011612011b181a007fd4",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0209011612011b181a000ca3",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee020a011612011b181a0021e7",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee020c011612011b181a007b6f",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee020d011612011b181a00904c",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee020f011612011b181a00562b",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0210011612011b181a009d81",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0212011612011b181a005be6",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0213011612011b181a00b0c5",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0215011612011b181a00ea4d",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0216011612011b181a00c709",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0218011612011b181a00b47e",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0219011612011b181a005f5d",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee021b011612011b181a00993a",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee021c011612011b181a002891",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee021e011612011b181a00eef6",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0282011612011b181a00b7aa",
        "-- all on",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0201001612011b181a00628f",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0203001612011b181a00a4e8",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0204001612011b181a001543",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0206001612011b181a00d324",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0207001612011b181a003807",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0209001612011b181a004b70",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee020a001612011b181a006634",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee020c001612011b181a003cbc",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee020d001612011b181a00d79f",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee020f001612011b181a0011f8",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0210001612011b181a00da52",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0212001612011b181a001c35",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0213001612011b181a00f716",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0215001612011b181a00ad9e",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0216001612011b181a0080da",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0218001612011b181a00f3ad",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0219001612011b181a00188e",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee021b001612011b181a00dee9",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee021c001612011b181a006f42",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee021e001612011b181a00a925",
        "7f000002564f56555a4156495a45aaaa1301feccc2e0ee0282001612011b181a00f079",
        "-- all off",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0401c566",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02011bd4",
        "-- left during a refresh",
        "-- all on while the page is hidden",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0401c566",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02011bd4",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02033b96",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02044b71",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02066b33",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0407a5a0",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02077b12",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02099adc",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd020aaabf",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd020cca79",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c040d04ea",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd020dda58",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd020ffa1a",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021019c4",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02123986",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0413f715",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021329a7",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02154961",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd02167902",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021898cc",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0419565f",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021988ed",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021ba8af",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021cd848",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd021ef80a",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0282ba3f",
        "-- entered again",
        "-- left",
    });
}

void TestDevicePageTraffic::floorHeatingPage()
{
    // Floor Heat is driven with the same AC status signal and on state 1 as the AC page. While
    // hidden, the page must again send nothing in response.
    drive(
        "Floor Heat", [](int state) { emit gBroadcastSocket.signalsACStatus(state); }, 1);
    // As in the other slots, a failure inside drive ends the test here, before the transcript is
    // compared.
    if (QTest::currentTestFailed())
        return;
    // Fifteen rooms, ending on room 28's two units. A page with a single occupied room and two
    // devices still closes with one "-- room 14 answered" mark.
    transcript->check({
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0401c566",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd030128e5",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd030308a7",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd03056861",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0407a5a0",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd03074823",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0309a9ed",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd030b89af",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c040d04ea",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd030de969",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd030fc92b",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd03113ad4",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0413f715",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd03131a96",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd03157a50",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd03175a12",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0419565f",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0319bbdc",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd031b9b9e",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd031dfb58",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0381b96d",
        "-- entered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0401c566",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd030128e5",
        "7f000002564f56555a4156495a45aaaa0b01feccc2a13e03019b84",
        "7f000002564f56555a4156495a45aaaa0b01feccc219440301f05f",
        "-- room 0 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd030308a7",
        "7f000002564f56555a4156495a45aaaa0b01feccc2a13e0303bbc6",
        "7f000002564f56555a4156495a45aaaa0b01feccc219440303d01d",
        "-- room 1 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd03056861",
        "7f000002564f56555a4156495a45aaaa0b01feccc2a13e0305db00",
        "7f000002564f56555a4156495a45aaaa0b01feccc219440305b0db",
        "-- room 2 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0407a5a0",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd03074823",
        "7f000002564f56555a4156495a45aaaa0b01feccc2a13e0307fb42",
        "7f000002564f56555a4156495a45aaaa0b01feccc2194403079099",
        "-- room 3 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0309a9ed",
        "7f000002564f56555a4156495a45aaaa0b01feccc2a13e03091a8c",
        "7f000002564f56555a4156495a45aaaa0b01feccc2194403097157",
        "-- room 4 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd030b89af",
        "7f000002564f56555a4156495a45aaaa0b01feccc2a13e030b3ace",
        "7f000002564f56555a4156495a45aaaa0b01feccc21944030b5115",
        "-- room 5 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c040d04ea",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd030de969",
        "7f000002564f56555a4156495a45aaaa0b01feccc2a13e030d5a08",
        "7f000002564f56555a4156495a45aaaa0b01feccc21944030d31d3",
        "-- room 6 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd030fc92b",
        "7f000002564f56555a4156495a45aaaa0b01feccc2a13e030f7a4a",
        "7f000002564f56555a4156495a45aaaa0b01feccc21944030f1191",
        "-- room 7 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd03113ad4",
        "7f000002564f56555a4156495a45aaaa0b01feccc2a13e031189b5",
        "7f000002564f56555a4156495a45aaaa0b01feccc219440311e26e",
        "-- room 8 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0413f715",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd03131a96",
        "7f000002564f56555a4156495a45aaaa0b01feccc2a13e0313a9f7",
        "7f000002564f56555a4156495a45aaaa0b01feccc219440313c22c",
        "-- room 9 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd03157a50",
        "7f000002564f56555a4156495a45aaaa0b01feccc2a13e0315c931",
        "7f000002564f56555a4156495a45aaaa0b01feccc219440315a2ea",
        "-- room 10 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd03175a12",
        "7f000002564f56555a4156495a45aaaa0b01feccc2a13e0317e973",
        "7f000002564f56555a4156495a45aaaa0b01feccc21944031782a8",
        "-- room 11 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0419565f",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0319bbdc",
        "7f000002564f56555a4156495a45aaaa0b01feccc2a13e031908bd",
        "7f000002564f56555a4156495a45aaaa0b01feccc2194403196366",
        "-- room 12 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd031b9b9e",
        "7f000002564f56555a4156495a45aaaa0b01feccc2a13e031b28ff",
        "7f000002564f56555a4156495a45aaaa0b01feccc21944031b4324",
        "-- room 13 answered",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd031dfb58",
        "7f000002564f56555a4156495a45aaaa0b01feccc2a13e031d4839",
        "7f000002564f56555a4156495a45aaaa0b01feccc21944031d23e2",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0381b96d",
        "7f000002564f56555a4156495a45aaaa0b01feccc2a13e03810a0c",
        "7f000002564f56555a4156495a45aaaa0b01feccc21944038161d7",
        "-- room 14 answered",
        "-- finished",
        "-- slider of room 15 moved",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8030f181b0000018782",
        "-- tick",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d803011401000001ff06",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8030314010000017446",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d803051401000001f9a7",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d80307140100000172e7",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d803091401000001f244",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8030b14010000017904",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8030d1401000001f4e5",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8030f14010000017fa5",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d803111401000001e582",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8031314010000016ec2",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d803151401000001e323",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8031714010000016863",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d803191401000001e8c0",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8031b14010000016380",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8031d1401000001ee61",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8038114010000012b26",
        "-- all on",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d80301140000000189b2",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d80303140000000102f2",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8030514000000018f13",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8030714000000010453",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d80309140000000184f0",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8030b14000000010fb0",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8030d14000000018251",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8030f14000000010911",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8031114000000019336",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8031314000000011876",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8031514000000019597",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8031714000000011ed7",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8031914000000019e74",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8031b14000000011534",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8031d140000000198d5",
        "7f000002564f56555a4156495a45aaaa1001feccc2e3d8038114000000015d92",
        "-- all off",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0401c566",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd030128e5",
        "-- left during a refresh",
        "-- all on while the page is hidden",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0401c566",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd030128e5",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd030308a7",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd03056861",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0407a5a0",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd03074823",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0309a9ed",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd030b89af",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c040d04ea",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd030de969",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd030fc92b",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd03113ad4",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0413f715",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd03131a96",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd03157a50",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd03175a12",
        "7f000002564f56555a4156495a45aaaa0b01feccc2012c0419565f",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0319bbdc",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd031b9b9e",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd031dfb58",
        "7f000002564f56555a4156495a45aaaa0b01feccc2effd0381b96d",
        "-- entered again",
        "-- left",
    });
}

// Creates the application and runs the three page slots, each wrapped by init and cleanup. The moc
// include below is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestDevicePageTraffic)
#include "tst_devicepagetraffic.moc"
