// The sessions of a device page's rooms without any widget, on a small hotel against simulated light controllers on
// loopback: reading in slices, the refresh pass's turns, the All switch reaching every room whatever its read is
// doing, silencing, and freeing the sessions of the last listing a slice at a time. Ticks are driven by hand (the
// tick interval is an hour).

#include "core/globals.h"
#include "devicelink/devicerecords.h"
#include "model/lightsession.h"
#include "model/occupancysession.h"
#include "model/roomsessionlist.h"
#include "model/roomsessions.h"
#include "tests/panels/panelbus.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using namespace projectfixture;
using panelbus::hex;

namespace {

constexpr int manualTick = 3600 * 1000;
constexpr int lightsPerRoom = 2;

QVector<int> roomIdsUpTo(int rooms)
{
    QVector<int> ids;
    for (int r = 1; r <= rooms; ++r)
        ids << r;
    return ids;
}

} // namespace

class TestRoomSessionList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readsInSlices();
    void passStartsTheRoomsInTurn();
    void allSwitchReachesEveryLight_data();
    void allSwitchReachesEveryLight();
    void silencedSessionsHearNothing();
    void droppedSessionsAreFreedInSlices();
    void parkedRoomsAreLetGo();

private:
    // A hotel of rooms with two dimmers each (room r + 1 is the r-th of the grid), and a controller for each light.
    void buildHotel(int rooms, bool withDevices);
    SimulatedDevice *deviceOf(int room, int light) const { return devices.value(room * lightsPerRoom + light); }
    QList<LightSession *> lightsOf(const RoomSessionList &list, int room) const;

    QTemporaryDir home;
    QList<SimulatedDevice *> devices;
    QList<panelbus::LightController *> controllers;
};

void TestRoomSessionList::initTestCase()
{
    testenv::useFreshHome(home);
}

void TestRoomSessionList::init()
{
    REQUIRE_PRIVATE_NETWORK();
    QVERIFY(panelbus::open());
    testframes::dispatcher().pace().setTickInterval(manualTick);
    gAppDirPath = home.path();
    openFreshDatabase(QDir(home.path()).filePath("rooms.db3"));
}

void TestRoomSessionList::cleanup()
{
    qDeleteAll(devices);
    devices.clear();
    qDeleteAll(controllers);
    controllers.clear();
}

void TestRoomSessionList::buildHotel(int rooms, bool withDevices)
{
    Hotel hotel;
    hotel.rooms = rooms;
    hotel.regions = 1;
    hotel.lightsPerRoom = lightsPerRoom;
    hotel.switches = false;
    hotel.panels = false;
    QVERIFY(addHotel(hotel));
    if (!withDevices)
        return;
    for (int r = 0; r < rooms; ++r) {
        for (int i = 0; i < lightsPerRoom; ++i) {
            SimulatedDevice *d = panelbus::addDevice(quint8(hotelSubnet(r)), quint8(hotelLightDevice(r, i)), nullptr);
            auto *state = new panelbus::LightController;
            state->levels = QByteArray("\x20\x00\x00\x00", 4);
            controllers << state;
            panelbus::actAsLightController(*d, state);
            d->answers = false;
            devices << d;
        }
    }
}

QList<LightSession *> TestRoomSessionList::lightsOf(const RoomSessionList &list, int room) const
{
    QList<LightSession *> lights;
    if (RoomSessions *held = list.room(room)) {
        for (DeviceSession *session : held->sessions())
            lights << static_cast<LightSession *>(session);
    }
    return lights;
}

void TestRoomSessionList::readsInSlices()
{
    buildHotel(100, false);
    RoomSessionList list(RoomItemLights, testframes::dispatcher());
    list.setRooms(roomIdsUpTo(100));
    QCOMPARE(list.count(), 100);
    QCOMPARE(list.readCount(), 0);
    QVERIFY(!list.room(0));

    // The rooms wanted now, whatever the slice's time; no more.
    QElapsedTimer slice;
    slice.start();
    QCOMPARE(list.read(10, 10, 0, slice), 10);
    QCOMPARE(list.readCount(), 10);
    QVERIFY(list.room(9));
    QVERIFY(!list.room(10));
    // A slice whose time is up reads nothing more than it must.
    QCOMPARE(list.read(100, 0, 0, slice), 0);
    // The rest, all at once.
    QCOMPARE(list.read(100, 0, -1, slice), 90);
    QVERIFY(list.allRead());
    for (int k : {0, 31, 32, 99}) {
        QCOMPARE(list.room(k)->roomId(), k + 1);
        QCOMPARE(list.room(k)->sessions().size(), lightsPerRoom);
    }
    // Read up to a room: nothing is read twice.
    list.readUpTo(50);
    QCOMPARE(list.readCount(), 100);
}

void TestRoomSessionList::passStartsTheRoomsInTurn()
{
    buildHotel(5, true);
    RoomSessionList list(RoomItemLights, testframes::dispatcher());
    list.setRooms(roomIdsUpTo(5));
    list.readUpTo(4);
    QSignalSpy started(&list, &RoomSessionList::roomsStarted);
    list.startPass();
    QVERIFY(list.passRunning());
    // The first room at once (its first light at once, its second 100 ms later), the others in their turn.
    QVERIFY(lightsOf(list, 0).at(0)->readRuns());
    QVERIFY(!lightsOf(list, 1).at(0)->readRuns());
    QVERIFY(list.room(1)->isRefreshPending());
    QTRY_VERIFY(lightsOf(list, 1).at(0)->readRuns());
    QVERIFY(started.size() >= 2);
    QVERIFY(!list.isRefreshFinished());

    // The end of the pass: the rooms still waiting never start.
    list.endPass();
    QVERIFY(!list.passRunning());
    QVERIFY(!list.room(4)->isRefreshPending());
    // So does the hub's stop of a new pass.
    list.startPass();
    QVERIFY(list.room(4)->isRefreshPending());
    emit gBroadcastSocket.signalsStopRefresh(false);
    QVERIFY(!list.passRunning());
    QVERIFY(!list.room(4)->isRefreshPending());
}

void TestRoomSessionList::allSwitchReachesEveryLight_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("level"); // what the late read reply says
    QTest::newRow("all on") << 100 << 0x20;
    QTest::newRow("all off") << 0 << 0x20;
}

// With most rooms waiting for their turn of a refresh pass and a few reading devices that do not answer, the All
// switch sends every light its frame at once; the replies of the reads it abandoned do not end it.
void TestRoomSessionList::allSwitchReachesEveryLight()
{
    QFETCH(int, state);
    QFETCH(int, level);
    const int rooms = 12;
    buildHotel(rooms, true);
    RoomSessionList list(RoomItemLights, testframes::dispatcher());
    list.setRooms(roomIdsUpTo(rooms));
    // Rooms read so far; the rest are read for the switch.
    list.readUpTo(5);
    list.startPass();
    QTRY_VERIFY(lightsOf(list, 2).at(1)->readRuns());
    // Rooms 0 to 2 have asked their devices, which do not answer.
    for (int r = 0; r <= 2; ++r) {
        for (int i = 0; i < lightsPerRoom; ++i) {
            QVERIFY(panelbus::settle(*deviceOf(r, i)));
            QCOMPARE(panelbus::framesTo(*deviceOf(r, i)), QStringList{"EFFD:"});
            QVERIFY(lightsOf(list, r).at(i)->readRuns());
            QVERIFY(!lightsOf(list, r).at(i)->isRefreshFinished());
        }
    }

    list.switchAll(state);
    QVERIFY(list.allRead());
    // A room whose turn has not come yet.
    int waiting = -1;
    for (int r = 0; r < rooms && waiting < 0; ++r) {
        if (list.room(r)->isRefreshPending())
            waiting = r;
    }
    QVERIFY(waiting > 2);
    const int switched = state == 0 ? 0 : 100;
    const QString frame = "0031:" + hex({1, switched, 0, 0});
    for (int r = 0; r < rooms; ++r) {
        for (LightSession *light : lightsOf(list, r))
            QVERIFY(light->controlRuns());
    }
    for (int r = 0; r < rooms; ++r) {
        for (int i = 0; i < lightsPerRoom; ++i) {
            SimulatedDevice *d = deviceOf(r, i);
            QVERIFY(panelbus::settle(*d));
            QCOMPARE(panelbus::framesTo(*d).filter("0031:"), QStringList{frame});
        }
    }

    // A level read before the switch comes in late: it is not the switch's acknowledgement.
    LightSession *reading = lightsOf(list, 1).at(0);
    panelbus::deliver(panelbus::replyFrom(quint8(hotelSubnet(1)), quint8(hotelLightDevice(1, 0)), 0x0034,
                                          QByteArray("\x01") + char(level)));
    QVERIFY(!reading->isRefreshFinished());
    QCOMPARE(reading->deviceInfo().brightness[0], switched);
    reading->slotsSetStatus();
    QVERIFY(panelbus::settle(*deviceOf(1, 0)));
    QCOMPARE(panelbus::framesTo(*deviceOf(1, 0)).filter("0031:"), QStringList({frame, frame}));
    // The acknowledgement ends it.
    panelbus::deliver(panelbus::replyFrom(quint8(hotelSubnet(1)), quint8(hotelLightDevice(1, 0)), 0x0032,
                                          QByteArray("\x01\xF8") + char(switched)));
    QVERIFY(reading->isRefreshFinished());

    // The pass reaches a room switched while it waited: its read starts over, after the switch's frame.
    QTRY_VERIFY(!list.room(waiting)->isRefreshPending());
    QVERIFY(lightsOf(list, waiting).at(0)->readRuns());
    QVERIFY(panelbus::settle(*deviceOf(waiting, 0)));
    QCOMPARE(panelbus::framesTo(*deviceOf(waiting, 0)), QStringList({frame, "EFFD:"}));
}

void TestRoomSessionList::silencedSessionsHearNothing()
{
    buildHotel(3, false);
    RoomSessionList list(RoomItemLights, testframes::dispatcher());
    bool shown = true;
    list.setListeningRule([&shown] { return shown; });
    list.setRooms(roomIdsUpTo(3));
    list.readUpTo(1);
    DeviceSession *first = list.room(0)->sessions().first();
    QVERIFY(first->isListening());
    QVERIFY(list.room(0)->occupancy().isListening());
    shown = false;
    QVERIFY(!first->isListening());
    shown = true;

    // Silenced at once, the rooms read so far; one given the rule again, and those read later, hear.
    list.silence();
    QVERIFY(!first->isListening());
    QVERIFY(!list.room(1)->sessions().first()->isListening());
    list.listen(1);
    QVERIFY(list.room(1)->sessions().first()->isListening());
    list.readUpTo(2);
    QVERIFY(list.room(2)->sessions().first()->isListening());
    shown = false;
    QVERIFY(!list.room(2)->sessions().first()->isListening());
}

void TestRoomSessionList::droppedSessionsAreFreedInSlices()
{
    const int rooms = RoomSessionList::roomsFreedPerTrim + 50;
    buildHotel(rooms, false);
    RoomSessionList list(RoomItemLights, testframes::dispatcher());
    list.setRooms(roomIdsUpTo(rooms));
    list.readUpTo(rooms - 1);
    QList<QPointer<DeviceSession>> held;
    for (int k = 0; k < rooms; ++k)
        held << list.room(k)->sessions().first();
    const auto alive = [&held] {
        int n = 0;
        for (const QPointer<DeviceSession> &session : held)
            n += session ? 1 : 0;
        return n;
    };

    // A new listing: the old sessions stop hearing at once and stay until they are freed.
    list.setRooms(roomIdsUpTo(3));
    QCOMPARE(list.readCount(), 0);
    QVERIFY(list.hasDropped());
    QCOMPARE(alive(), rooms);
    for (const QPointer<DeviceSession> &session : qAsConst(held))
        QVERIFY(!session->isListening());

    QElapsedTimer slice;
    slice.start();
    // Nothing while the slice's time is up.
    QVERIFY(!list.freeDropped(slice, 0));
    QCOMPARE(alive(), rooms);
    // A slice frees at most a trim's worth; the heap pages go back in a slice of their own, which frees nothing.
    QVERIFY(!list.freeDropped(slice, 60000));
    QCOMPARE(alive(), rooms - RoomSessionList::roomsFreedPerTrim);
    QVERIFY(list.hasFreeingDue());
    QVERIFY(!list.freeDropped(slice, 60000));
    QCOMPARE(alive(), rooms - RoomSessionList::roomsFreedPerTrim);
    // The last of them, then the last trim.
    QVERIFY(list.freeDropped(slice, 60000));
    QCOMPARE(alive(), 0);
    QVERIFY(list.hasFreeingDue());
    QVERIFY(!list.hasDropped());
    QVERIFY(!list.freeDropped(slice, 60000));
    QVERIFY(!list.hasFreeingDue());
}

void TestRoomSessionList::parkedRoomsAreLetGo()
{
    buildHotel(6, false);
    RoomSessionList list(RoomItemLights, testframes::dispatcher());
    list.setRooms(roomIdsUpTo(6));
    list.readUpTo(5);
    QPointer<DeviceSession> kept = list.room(2)->sessions().first();
    QPointer<DeviceSession> let = list.room(3)->sessions().first();
    list.park({2});
    QCOMPARE(list.readCount(), 6);
    QVERIFY(list.room(2));
    QVERIFY(!list.room(3));
    QElapsedTimer slice;
    slice.start();
    while (list.hasFreeingDue())
        list.freeDropped(slice, 60000);
    QVERIFY(kept);
    QVERIFY(!let);
}

QTEST_GUILESS_MAIN(TestRoomSessionList)
#include "tst_roomsessionlist.moc"
