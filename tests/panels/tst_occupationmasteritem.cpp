// The occupancy and master strip against a simulated occupancy sensor and master switch on loopback: the read
// chain (sensor first, master after the sensor's reply), the replies it accepts, a part that stays silent, the
// master switched until acknowledged, and the rows it updates by bus address. Ticks are driven by hand (the tick
// interval is an hour) unless a test says otherwise.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "model/devicerecordloaders.h"
#include "panels/devicepanel.h"
#include "panels/occupationmasteritem.h"
#include "resources/stationresources.h"
#include "tests/panels/panelbus.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QLabel>
#include <QtTest>

using namespace projectfixture;
using panelbus::bytes;
using panelbus::LightController;
using panelbus::repeated;

namespace {

// In milliseconds, 3600 * 1000 is 3,600,000, one hour; init sets it again before every test, so
// the 20 ms interval chosen in silentPartWithRealTicks applies to that test alone.
constexpr int manualTick = 3600 * 1000;

} // namespace

// Each test adds database rows for the room and simulated devices first, then builds the strip
// through strip(), because the strip loads its configuration from the database only when it is
// built.
class TestOccupationMasterItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sensorFirstThenMaster();
    void refusedStatusIsShownButNotLogged();
    void universalSwitchReplies_data();
    void universalSwitchReplies();
    void relayReplies_data();
    void relayReplies();
    void onlyMasterConfigured();
    void onlyOccupationConfigured();
    void neitherConfigured();
    void relayAndMasterOnOneDevice();
    void silentSensor();
    void silentMaster();
    void silentPartWithRealTicks();
    void rowsSelectedByAddress();
    void masterSwitchedUntilAcknowledged();
    void masterPressFromUnknownSwitchesOn();
    void pressWithoutMasterSendsNothing();
    void hiddenStripIgnoresReplies();
    void pageChangeStopsTheRead();

private:
    // Builds the strip under host for roomId; every test calls it after adding its rows.
    OccupationMasterItem *strip(bool visible = true);
    SimulatedDevice *device(quint8 subnet, quint8 device);
    // Adds a device that keeps per-channel levels in state and acknowledges channel controls; the
    // LightController lives on the calling test's stack for the whole test.
    SimulatedDevice *switchDevice(quint8 subnet, quint8 device, LightController *state);
    // Looks up a descendant QLabel by object name and returns its text.
    QString text(const char *name) const;
    // Counts log rows of type 0 for one device key and event text.
    int logRows(const QString &device, const QString &event) const;
    QVariant occupationStatus(int room) const;
    QVariant masterStatus(int room) const;

    // Serves as the home directory for the whole test case and holds each test's database file.
    QTemporaryDir home;
    // Parent of the strip; resetting it also deletes the strip, so cleanup only has to null item.
    QScopedPointer<QWidget> host;
    OccupationMasterItem *item = nullptr;
    // Simulated devices made by device(), deleted in cleanup.
    QList<SimulatedDevice *> devices;
    // Room created fresh in init; every test's rows are attached to it unless the test adds
    // another room.
    int roomId = 0;
};

void TestOccupationMasterItem::initTestCase()
{
    // Runs once for all tests, so resources are loaded a single time against the same home
    // directory.
    testenv::useFreshHome(home);
    initStationResources();
}

// Gives every test its own bus, tick interval, database and one room ("North", "Ground", "101").
void TestOccupationMasterItem::init()
{
    REQUIRE_PRIVATE_NETWORK();
    QVERIFY(panelbus::open());
    // Set before any strip exists, so every strip built in the test starts with the manual
    // interval.
    testframes::dispatcher().pace().setTickInterval(manualTick);
    gAppDirPath = home.path();
    openFreshDatabase(QDir(home.path()).filePath("occupation.db3"));
    roomId = addPlace("North", "Ground", "101").roomId;
    host.reset(new QWidget);
    host->resize(600, 200);
    // The host is shown and exposed because QWidget::isVisible on a child label is true only when
    // all its ancestors are visible; the visibility checks in the tests depend on this.
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.data()));
}

// The host goes first so the strip, its child, is destroyed before the simulated devices it talks
// to; item is nulled so no test reuses a deleted pointer.
void TestOccupationMasterItem::cleanup()
{
    host.reset();
    item = nullptr;
    qDeleteAll(devices);
    devices.clear();
}

OccupationMasterItem *TestOccupationMasterItem::strip(bool visible)
{
    item = new OccupationMasterItem(36, 36, testframes::dispatcher(), host.data());
    // The record is read at this moment, so rows added after strip() are not seen by the strip.
    item->setDevices(loadOccupationMasterRecord(roomId));
    // Left hidden only by hiddenStripIgnoresReplies, which checks that a hidden strip drops
    // replies.
    if (visible)
        item->show();
    return item;
}

SimulatedDevice *TestOccupationMasterItem::device(quint8 subnet, quint8 deviceId)
{
    SimulatedDevice *d = panelbus::addDevice(subnet, deviceId, nullptr);
    // Recorded so cleanup deletes it; no other code owns the device.
    devices << d;
    return d;
}

// A relay or switch module: levels per channel, acknowledging every channel control.
SimulatedDevice *TestOccupationMasterItem::switchDevice(quint8 subnet, quint8 deviceId, LightController *state)
{
    SimulatedDevice *d = device(subnet, deviceId);
    panelbus::actAsLightController(*d, state);
    return d;
}

QString TestOccupationMasterItem::text(const char *name) const
{
    return item->findChild<QLabel *>(name)->text();
}

int TestOccupationMasterItem::logRows(const QString &deviceKey, const QString &event) const
{
    // Takes both values as bound parameters; a device key is "occupation" or "master" in these
    // tests.
    return rowCount("tbl_log", "log_device=? and log_event=? and log_type=0", {deviceKey, event});
}

QVariant TestOccupationMasterItem::occupationStatus(int room) const
{
    // Returns the stored status of the room's occupation row; the tests read 0 as unknown, 1 as
    // unoccupied and 2 as occupied.
    return value("select status from tbl_occupation where room_id=?", {room}, "status");
}

QVariant TestOccupationMasterItem::masterStatus(int room) const
{
    // Same scale for the master: 0 unknown, 1 off, 2 on.
    return value("select status from tbl_master where room_id=?", {room}, "status");
}

void TestOccupationMasterItem::sensorFirstThenMaster()
{
    // Universal switch sensor at 1-40 on channel 1, master at 1-41 on channel 2.
    QVERIFY(addOccupation(roomId, OccupationUniversalSwitch, 1, 40, 1));
    QVERIFY(addMaster(roomId, 1, 41, 2));
    SimulatedDevice *sensor = device(1, 40);
    // On channel 1 the sensor reports the 0, which reads as occupied; the master's channel 2 level
    // of 100 reads as on.
    sensor->replyPayloads[0x012C] = bytes({0xF8, 2, 7, 7, 0, 255});
    // The sensor stays silent at first, so the chain stops at the sensor.
    sensor->answers = false;
    LightController masterState;
    masterState.levels = bytes({0, 100});
    SimulatedDevice *master = switchDevice(1, 41, &masterState);
    strip();
    QVERIFY(item->findChild<QLabel *>("occupationIcon")->isVisible());
    QVERIFY(item->findChild<QLabel *>("masterIcon")->isVisible());
    QCOMPARE(text("occupationText"), QString("Unknown"));

    // The master is asked only once the sensor has answered.
    item->restartRefresh();
    // One restartRefresh plus one tick gives the two 012C requests; the master gets none while the
    // sensor is silent.
    item->slotsGetStatus();
    QVERIFY(panelbus::settle(*sensor));
    QVERIFY(panelbus::settle(*master));
    QCOMPARE(panelbus::framesTo(*sensor), QStringList({"012C:", "012C:"}));
    QCOMPARE(panelbus::framesTo(*master), QStringList());
    QVERIFY(!item->isRefreshFinished());

    sensor->answers = true;
    // This third request is answered, and the reply sends the master's 0033 request at once.
    item->slotsGetStatus();
    QTRY_VERIFY(item->isRefreshFinished());
    QVERIFY(panelbus::settle(*master));
    QCOMPARE(panelbus::framesTo(*sensor), repeated(3, "012C:"));
    QCOMPARE(panelbus::framesTo(*master), QStringList({"0033:"}));

    QCOMPARE(item->devices().occupation_status, quint8(OccupationMasterOn));
    QCOMPARE(item->devices().master_status, quint8(OccupationMasterOn));
    QCOMPARE(text("occupationText"), QString("Occupied"));
    QCOMPARE(text("masterText"), QString("On"));
    QCOMPARE(item->findChild<QLabel *>("masterIcon")->pixmap(Qt::ReturnByValue).toImage(),
             QPixmap(":/myImages/png/master_on.png").toImage());
    QCOMPARE(occupationStatus(roomId).toInt(), 2);
    QCOMPARE(masterStatus(roomId).toInt(), 2);
    // Each status is logged once, as its first change from the stored 0.
    QCOMPARE(logRows("occupation", "status is occupied"), 1);
    QCOMPARE(logRows("master", "status is on"), 1);

    // The next tick ends the read; a second read logs nothing new.
    item->slotsGetStatus();
    QVERIFY(!item->hasPendingTick());
    item->restartRefresh();
    QTRY_VERIFY(item->isRefreshFinished());
    QVERIFY(panelbus::settle(*master));
    // The second read sends the master one more request, two in total; the log still holds only
    // the two rows from the first read.
    QCOMPARE(panelbus::framesTo(*master).size(), 2);
    QCOMPARE(rowCount("tbl_log"), 2);
}

void TestOccupationMasterItem::refusedStatusIsShownButNotLogged()
{
    QVERIFY(addOccupation(roomId, OccupationUniversalSwitch, 1, 40, 1));
    QVERIFY(addMaster(roomId, 1, 41, 2));
    // The trigger aborts every update of tbl_occupation, so storing the occupation status fails
    // while the master's table stays writable.
    QVERIFY(gDatabase.execSql("create trigger refuse_status before update on tbl_occupation begin select "
                              "raise(abort, 'refused'); end"));
    SimulatedDevice *sensor = device(1, 40);
    sensor->replyPayloads[0x012C] = bytes({0xF8, 2, 7, 7, 0, 255});
    LightController masterState;
    masterState.levels = bytes({0, 100});
    SimulatedDevice *master = switchDevice(1, 41, &masterState);
    strip();

    // Registered before the read, so the expected warning containing "refused" does not fail the
    // test.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*refused.*"));
    item->restartRefresh();
    QTRY_VERIFY(item->isRefreshFinished());
    QVERIFY(panelbus::settle(*sensor));
    QVERIFY(panelbus::settle(*master));

    // The strip shows what the sensor said; the stored status and the log keep to what was stored.
    QCOMPARE(text("occupationText"), QString("Occupied"));
    QCOMPARE(occupationStatus(roomId).toInt(), 0);
    QCOMPARE(logRows("occupation", "status is occupied"), 0);
    QCOMPARE(masterStatus(roomId).toInt(), 2);
    // The failed occupation update does not stop the chain: the master is still read, stored and
    // logged.
    QCOMPARE(logRows("master", "status is on"), 1);
}

void TestOccupationMasterItem::universalSwitchReplies_data()
{
    // Each row gives the configured channel, the 012D reply payload and the expected status (0
    // means the reply is rejected).
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("status");

    // Channel 1 takes the 0, channel 2 the 255.
    QTest::newRow("channel 1: state 0 is occupied") << 1 << bytes({0xF8, 2, 7, 7, 0, 255}) << 2;
    QTest::newRow("channel 2: state 255 is unoccupied") << 2 << bytes({0xF8, 2, 7, 7, 0, 255}) << 1;
    // The state byte would lie past the frame and its checksum: no answer, rather than a read of what is not there.
    QTest::newRow("state past the frame ignored") << 5 << bytes({0xF8, 5, 7, 7, 7, 7, 7, 1}) << 0;
    // A zero count means no channel can be read.
    QTest::newRow("count 0 ignored") << 1 << bytes({0xF8, 0, 0, 0}) << 0;
    // Channel 3 exceeds the count of 2.
    QTest::newRow("channel above the count ignored") << 3 << bytes({0xF8, 2, 7, 7, 0, 255}) << 0;
    // Without the F8 marker the reply is rejected even though the count and the states match the
    // first row.
    QTest::newRow("no F8 marker ignored") << 1 << bytes({0xF5, 2, 7, 7, 0, 255}) << 0;
}

void TestOccupationMasterItem::universalSwitchReplies()
{
    QFETCH(int, channel);
    QFETCH(QByteArray, payload);
    QFETCH(int, status);
    QVERIFY(addOccupation(roomId, OccupationUniversalSwitch, 1, 40, channel));
    strip();
    item->restartRefresh();
    // The reply is delivered straight to the strip with no simulated device, so only the strip's
    // parsing is tested.
    panelbus::deliver(panelbus::replyFrom(1, 40, 0x012D, payload));
    QCOMPARE(int(item->devices().occupation_status), status);
    QCOMPARE(occupationStatus(roomId).toInt(), status);
    // The read finishes only when a reply was accepted.
    QCOMPARE(item->isRefreshFinished(), status != 0);
    // The same frame from another device, or as a relay reply, changes nothing.
    if (status == 0) {
        // Would read as occupied if the address were 1-40, so a rejection here comes from the
        // address alone.
        panelbus::deliver(panelbus::replyFrom(1, 42, 0x012D, bytes({0xF8, 2, 7, 7, 0, 0, 0})));
        // A relay level reply from the sensor's own address is rejected because the row is a
        // universal switch.
        panelbus::deliver(panelbus::replyFrom(1, 40, 0x0034, bytes({4, 100, 100, 100, 100})));
        QCOMPARE(int(item->devices().occupation_status), 0);
        QCOMPARE(rowCount("tbl_log"), 0);
    }
}

void TestOccupationMasterItem::relayReplies_data()
{
    // Each row is delivered from a relay sensor configured on channel 2 at 1-43.
    QTest::addColumn<quint16>("opcode");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("finishes");

    // Channel 2's level is 50, which is nonzero, so the room counts as occupied.
    QTest::newRow("level read: on is occupied") << quint16(0x0034) << bytes({3, 0, 50, 0}) << 2 << true;
    // Channel 2's level is 0.
    QTest::newRow("level read: 0 is unoccupied") << quint16(0x0034) << bytes({3, 50, 0, 50}) << 1 << true;
    // A count of 1 does not reach channel 2.
    QTest::newRow("level read: channel above the count") << quint16(0x0034) << bytes({1, 50}) << 0 << false;
    QTest::newRow("level read: count 0") << quint16(0x0034) << bytes({0, 50, 50}) << 0 << false;
    // The acknowledgement names channel 2 with the F8 marker and level 80: the status is set to
    // occupied, but the read stays unfinished.
    QTest::newRow("acknowledgement sets the status only") << quint16(0x0032) << bytes({2, 0xF8, 80}) << 2 << false;
    // The acknowledgement names channel 1, not the configured channel 2.
    QTest::newRow("acknowledgement of another channel") << quint16(0x0032) << bytes({1, 0xF8, 80}) << 0 << false;
    QTest::newRow("acknowledgement without F8") << quint16(0x0032) << bytes({2, 0xF5, 80}) << 0 << false;
}

void TestOccupationMasterItem::relayReplies()
{
    QFETCH(quint16, opcode);
    QFETCH(QByteArray, payload);
    QFETCH(int, status);
    QFETCH(bool, finishes);
    QVERIFY(addOccupation(roomId, OccupationRelayChannel, 1, 43, 2));
    strip();
    item->restartRefresh();
    panelbus::deliver(panelbus::replyFrom(1, 43, opcode, payload));
    QCOMPARE(int(item->devices().occupation_status), status);
    QCOMPARE(occupationStatus(roomId).toInt(), status);
    QCOMPARE(item->isRefreshFinished(), finishes);
    if (status == 0)
        QCOMPARE(rowCount("tbl_log"), 0);
    else
        QCOMPARE(logRows("occupation", status == 2 ? "status is occupied" : "status is unoccupied"), 1);
}

void TestOccupationMasterItem::onlyMasterConfigured()
{
    QVERIFY(addMaster(roomId, 1, 41, 1));
    LightController state;
    // Channel 1 at level 0, so the master reads off.
    state.levels = bytes({0});
    SimulatedDevice *master = switchDevice(1, 41, &state);
    strip();
    QVERIFY(!item->findChild<QLabel *>("occupationIcon")->isVisible());
    QVERIFY(!item->findChild<QLabel *>("occupationText")->isVisible());
    QVERIFY(item->findChild<QLabel *>("masterText")->isVisible());
    item->restartRefresh();
    QTRY_VERIFY(item->isRefreshFinished());
    QVERIFY(panelbus::settle(*master));
    // With no occupation part, the chain starts directly with the master's 0033 request.
    QCOMPARE(panelbus::framesTo(*master), QStringList({"0033:"}));
    QCOMPARE(text("masterText"), QString("Off"));
    QCOMPARE(masterStatus(roomId).toInt(), 1);
    QCOMPARE(logRows("master", "status is off"), 1);
}

void TestOccupationMasterItem::onlyOccupationConfigured()
{
    QVERIFY(addOccupation(roomId, OccupationRelayChannel, 1, 43, 1));
    LightController state;
    // The relay sensor is read with the same 0033 level request as a master; level 0 reads as
    // unoccupied.
    state.levels = bytes({0});
    SimulatedDevice *sensor = switchDevice(1, 43, &state);
    strip();
    QVERIFY(!item->findChild<QLabel *>("masterIcon")->isVisible());
    QVERIFY(!item->findChild<QLabel *>("masterText")->isVisible());
    item->restartRefresh();
    QTRY_VERIFY(item->isRefreshFinished());
    QVERIFY(panelbus::settle(*sensor));
    QCOMPARE(panelbus::framesTo(*sensor), QStringList({"0033:"}));
    QCOMPARE(text("occupationText"), QString("Unoccupied"));
    QCOMPARE(logRows("occupation", "status is unoccupied"), 1);
    item->slotsGetStatus();
    // The tick after a finished read clears the pending tick.
    QVERIFY(!item->hasPendingTick());
}

void TestOccupationMasterItem::neitherConfigured()
{
    // A sensor without a channel is not configured either.
    QVERIFY(addOccupation(roomId, OccupationUniversalSwitch, 1, 40, 0));
    SimulatedDevice *sensor = device(1, 40);
    strip();
    QVERIFY(!item->findChild<QLabel *>("occupationIcon")->isVisible());
    QVERIFY(!item->findChild<QLabel *>("masterIcon")->isVisible());
    item->restartRefresh();
    // With nothing configured, the read is finished as soon as it starts and no tick stays
    // pending.
    QVERIFY(item->isRefreshFinished());
    item->slotsGetStatus();
    QVERIFY(!item->hasPendingTick());
    QVERIFY(panelbus::settle(*sensor));
    QCOMPARE(panelbus::framesTo(*sensor), QStringList());
}

void TestOccupationMasterItem::relayAndMasterOnOneDevice()
{
    QVERIFY(addOccupation(roomId, OccupationRelayChannel, 1, 44, 1));
    // Occupation on channel 1 and master on channel 3 of the same module at 1-44.
    QVERIFY(addMaster(roomId, 1, 44, 3));
    LightController state;
    // Channel 1 at 100 reads as occupied, channel 3 at 0 as off.
    state.levels = bytes({100, 0, 0});
    SimulatedDevice *module = switchDevice(1, 44, &state);
    strip();
    item->restartRefresh();
    QTRY_VERIFY(item->isRefreshFinished());
    QVERIFY(panelbus::settle(*module));
    // One reply answers both parts.
    QCOMPARE(panelbus::framesTo(*module), QStringList({"0033:"}));
    QCOMPARE(text("occupationText"), QString("Occupied"));
    QCOMPARE(text("masterText"), QString("Off"));
    QCOMPARE(occupationStatus(roomId).toInt(), 2);
    QCOMPARE(masterStatus(roomId).toInt(), 1);
}

void TestOccupationMasterItem::silentSensor()
{
    // The sixth argument is the stored status; both rows start at 2, so the strip shows Occupied
    // and On before any read.
    QVERIFY(addOccupation(roomId, OccupationUniversalSwitch, 1, 40, 1, 2));
    QVERIFY(addMaster(roomId, 1, 41, 1, 2));
    SimulatedDevice *sensor = device(1, 40);
    sensor->answers = false;
    SimulatedDevice *master = device(1, 41);
    strip();
    QCOMPARE(text("occupationText"), QString("Occupied"));
    QSignalSpy toast(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    item->restartRefresh(); // 0 s
    // restartRefresh and nine ticks send ten 012C requests without an answer.
    for (int second = 1; second <= 9; ++second)
        item->slotsGetStatus();
    QVERIFY(item->isRefreshFinished());
    QCOMPARE(toast.size(), 0);
    // The tenth tick sends nothing more; it gives up, reports the lost connection and sets the
    // sensor unknown.
    item->slotsGetStatus(); // 10 s
    QCOMPARE(toast.size(), 1);
    QCOMPARE(toast.first().at(0).toString(), QString("occupation(1-40) lost connection"));
    QVERIFY(!item->hasPendingTick());

    QCOMPARE(text("occupationText"), QString("Unknown"));
    QCOMPARE(item->findChild<QLabel *>("occupationIcon")->pixmap(Qt::ReturnByValue).toImage(),
             QPixmap(":/myImages/png/occupation_unknown.png").toImage());
    QCOMPARE(occupationStatus(roomId).toInt(), 0);
    QCOMPARE(logRows("occupation", "status is unknown"), 1);
    // The master, behind the silent sensor in the chain, was neither asked nor changed.
    QCOMPARE(masterStatus(roomId).toInt(), 2);
    QCOMPARE(text("masterText"), QString("On"));
    QVERIFY(panelbus::settle(*sensor));
    QVERIFY(panelbus::settle(*master));
    QCOMPARE(panelbus::framesTo(*sensor), repeated(10, "012C:"));
    QCOMPARE(panelbus::framesTo(*master), QStringList());
}

void TestOccupationMasterItem::silentMaster()
{
    QVERIFY(addOccupation(roomId, OccupationUniversalSwitch, 1, 40, 1));
    QVERIFY(addMaster(roomId, 1, 41, 1, 1));
    SimulatedDevice *sensor = device(1, 40);
    // Channel 1 reports 9, which reads as unoccupied just as 255 does.
    sensor->replyPayloads[0x012C] = bytes({0xF8, 1, 7, 9});
    SimulatedDevice *master = device(1, 41);
    master->answers = false;
    strip();
    QSignalSpy toast(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    item->restartRefresh();
    QTRY_COMPARE(text("occupationText"), QString("Unoccupied"));
    // The sensor's reply sent the master's request at once; ten ticks follow it, the eleventh gives up.
    for (int second = 1; second <= 10; ++second)
        item->slotsGetStatus();
    QCOMPARE(toast.size(), 0);
    item->slotsGetStatus();
    QCOMPARE(toast.size(), 1);
    QCOMPARE(toast.first().at(0).toString(), QString("master(1-41) lost connection"));
    QCOMPARE(text("masterText"), QString("Unknown"));
    QCOMPARE(masterStatus(roomId).toInt(), 0);
    QCOMPARE(logRows("master", "status is unknown"), 1);
    QCOMPARE(occupationStatus(roomId).toInt(), 1);
    QVERIFY(panelbus::settle(*master));
    // One request from the sensor's reply plus ten ticks is eleven 0033 frames; the eleventh tick
    // sends none and gives up.
    QCOMPARE(panelbus::framesTo(*master), repeated(11, "0033:"));
}

void TestOccupationMasterItem::silentPartWithRealTicks()
{
    // With a real 20 ms timer, the whole give-up sequence runs on its own within the five-second
    // wait.
    testframes::dispatcher().pace().setTickInterval(20);
    QVERIFY(addMaster(roomId, 1, 41, 1, 2));
    SimulatedDevice *master = device(1, 41);
    master->answers = false;
    strip();
    QSignalSpy toast(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    item->restartRefresh();
    QVERIFY(toast.wait(5000));
    QVERIFY(!item->hasPendingTick());
    QVERIFY(panelbus::settle(*master));
    // The count matches silentSensor: ten requests before the part is declared lost.
    QCOMPARE(panelbus::framesTo(*master), repeated(10, "0033:"));
    QCOMPARE(toast.size(), 1);
    QCOMPARE(masterStatus(roomId).toInt(), 0);
}

void TestOccupationMasterItem::rowsSelectedByAddress()
{
    // A second room gets rows that share addresses with the first room's rows.
    const int otherRoom = addPlace("South", "First", "201").roomId;
    QVERIFY(addOccupation(roomId, OccupationUniversalSwitch, 1, 40, 1));
    QVERIFY(addMaster(roomId, 1, 41, 1));
    // The other room shares the sensor and the master's channel; a third row has another master channel.
    QVERIFY(addOccupation(otherRoom, OccupationUniversalSwitch, 1, 40, 1));
    QVERIFY(addMaster(otherRoom, 1, 41, 1));
    // Channel 2 of the same master, stored as 1.
    QVERIFY(addMaster(otherRoom, 1, 41, 2, 1));
    // The same address as a relay sensor is another row.
    QVERIFY(addOccupation(otherRoom, OccupationRelayChannel, 1, 40, 1, 1));
    strip();
    item->restartRefresh();
    // Delivered directly, so one reply updates every matching row in both rooms at once.
    panelbus::deliver(panelbus::replyFrom(1, 40, 0x012D, bytes({0xF8, 1, 7, 0})));
    // Channel 1 at 100 reads as on, channel 2 at 0 as off.
    panelbus::deliver(panelbus::replyFrom(1, 41, 0x0034, bytes({2, 100, 0})));
    QVERIFY(item->isRefreshFinished());
    // occupation_type 0 holds the universal switch rows, 1 the relay row.
    QCOMPARE(rowCount("tbl_occupation", "status=2 and occupation_type=0"), 2);
    QCOMPARE(rowCount("tbl_occupation", "status=1 and occupation_type=1"), 1);
    QCOMPARE(rowCount("tbl_master", "status=2 and channel=1"), 2);
    QCOMPARE(rowCount("tbl_master", "status=1 and channel=2"), 1);
}

void TestOccupationMasterItem::masterSwitchedUntilAcknowledged()
{
    // Master on channel 2 stored as on; its module is also at 100 on channel 2.
    QVERIFY(addMaster(roomId, 1, 41, 2, 2));
    LightController state;
    state.levels = bytes({0, 100});
    SimulatedDevice *master = switchDevice(1, 41, &state);
    // The module ignores 0031 switch controls, so the press stays unacknowledged.
    master->silentOpcodes << 0x0031;
    strip();
    QCOMPARE(text("masterText"), QString("On"));

    QTest::mouseClick(item->findChild<QLabel *>("masterIcon"), Qt::LeftButton);
    // The picture follows the press at once; the row and the log wait for the acknowledgement.
    QCOMPARE(text("masterText"), QString("Off"));
    QCOMPARE(masterStatus(roomId).toInt(), 2);
    QCOMPARE(rowCount("tbl_log"), 0);
    // Two setStatus ticks resend the switch control, giving three identical frames with the press.
    item->slotsSetStatus();
    item->slotsSetStatus();
    QVERIFY(panelbus::settle(*master));
    QCOMPARE(panelbus::framesTo(*master), repeated(3, "0031:02000000"));

    master->silentOpcodes.clear();
    // The fourth frame is acknowledged: only now are the row and the log written.
    item->slotsSetStatus();
    QTRY_VERIFY(item->isRefreshFinished());
    QCOMPARE(masterStatus(roomId).toInt(), 1);
    QCOMPARE(logRows("master", "status is off"), 1);
    // After the acknowledgement the next tick leaves no pending tick, and no fifth frame is sent.
    item->slotsSetStatus();
    QVERIFY(!item->hasPendingTick());
    QVERIFY(panelbus::settle(*master));
    QCOMPARE(panelbus::framesTo(*master), repeated(4, "0031:02000000"));

    // Unacknowledged: ten frames, then the master is unknown.
    master->silentOpcodes << 0x0031;
    QSignalSpy toast(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    // From off, the press switches to on; its frames differ from the earlier ones.
    QTest::mouseClick(item->findChild<QLabel *>("masterIcon"), Qt::LeftButton);
    QCOMPARE(text("masterText"), QString("On"));
    // The press and nine ticks send ten frames; the tenth tick gives up.
    for (int second = 1; second <= 10; ++second)
        item->slotsSetStatus();
    QCOMPARE(toast.size(), 1);
    QCOMPARE(toast.first().at(0).toString(), QString("master(1-41) lost connection"));
    QCOMPARE(text("masterText"), QString("Unknown"));
    QCOMPARE(masterStatus(roomId).toInt(), 0);
    QCOMPARE(logRows("master", "status is unknown"), 1);
    QVERIFY(panelbus::settle(*master));
    // The first four frames belong to the earlier press.
    QCOMPARE(panelbus::framesTo(*master).mid(4), repeated(10, "0031:02640000"));
}

void TestOccupationMasterItem::masterPressFromUnknownSwitchesOn()
{
    // Stored status 0, so the strip starts at Unknown.
    QVERIFY(addMaster(roomId, 1, 41, 1, 0));
    LightController state;
    SimulatedDevice *master = switchDevice(1, 41, &state);
    strip();
    QCOMPARE(text("masterText"), QString("Unknown"));
    QTest::mouseClick(item->findChild<QLabel *>("masterIcon"), Qt::LeftButton);
    QTRY_VERIFY(item->isRefreshFinished());
    QVERIFY(panelbus::settle(*master));
    // From Unknown the press sends the same "on" frame as the second press of
    // masterSwitchedUntilAcknowledged, on channel 1.
    QCOMPARE(panelbus::framesTo(*master), QStringList({"0031:01640000"}));
    QCOMPARE(text("masterText"), QString("On"));
    QCOMPARE(masterStatus(roomId).toInt(), 2);
    QCOMPARE(logRows("master", "status is on"), 1);
}

void TestOccupationMasterItem::pressWithoutMasterSendsNothing()
{
    QVERIFY(addOccupation(roomId, OccupationUniversalSwitch, 1, 40, 1));
    // Channel 0 leaves the master unconfigured, so its icon is hidden.
    QVERIFY(addMaster(roomId, 1, 41, 0));
    SimulatedDevice *master = device(1, 41);
    strip();
    QVERIFY(!item->findChild<QLabel *>("masterIcon")->isVisible());
    // The hidden label cannot be clicked, so the press slot is invoked by name; it must stay
    // invokable through the meta-object system.
    QMetaObject::invokeMethod(item, "labelMaster_pressed");
    QVERIFY(item->isRefreshFinished());
    item->slotsSetStatus();
    QVERIFY(!item->hasPendingTick());
    QVERIFY(panelbus::settle(*master));
    QCOMPARE(panelbus::framesTo(*master), QStringList());
}

void TestOccupationMasterItem::hiddenStripIgnoresReplies()
{
    QVERIFY(addOccupation(roomId, OccupationUniversalSwitch, 1, 40, 1));
    SimulatedDevice *sensor = device(1, 40);
    sensor->replyPayloads[0x012C] = bytes({0xF8, 1, 7, 0});
    // Built but never shown.
    strip(false);
    item->restartRefresh();
    QVERIFY(panelbus::settle(*sensor));
    // The request is still sent while the strip is hidden.
    QCOMPARE(panelbus::framesTo(*sensor), QStringList({"012C:"}));
    panelbus::deliver(panelbus::replyFrom(1, 40, 0x012D, bytes({0xF8, 1, 7, 0})));
    // The valid reply is dropped: the status and the stored row stay at 0.
    QVERIFY(!item->isRefreshFinished());
    QCOMPARE(int(item->devices().occupation_status), 0);
    QCOMPARE(occupationStatus(roomId).toInt(), 0);
}

void TestOccupationMasterItem::pageChangeStopsTheRead()
{
    QVERIFY(addMaster(roomId, 1, 41, 1));
    SimulatedDevice *master = device(1, 41);
    // The master stays silent so the read is still waiting on a tick when the stop arrives.
    master->answers = false;
    strip();
    item->restartRefresh();
    QVERIFY(item->hasPendingTick());
    // The stop signal is broadcast to every strip, as on a page change.
    emit gBroadcastSocket.signalsStopRefresh(false);
    QVERIFY(!item->hasPendingTick());
    // Stopping abandons the read without finishing it.
    QVERIFY(!item->isRefreshFinished());
}

// The Q_OBJECT class is declared in this source file, so its moc output is included at the end.
QTEST_MAIN(TestOccupationMasterItem)
#include "tst_occupationmasteritem.moc"
