// The occupancy and master session without any widget, against a simulated sensor and switch on loopback: the
// read chain (sensor first, master after the sensor's reply), one reply answering both parts on one device, a
// part that stays silent, the master switched until acknowledged, and listening. Ticks are driven by hand (the
// tick interval is an hour).

#include "core/globals.h"
#include "model/devicesession.h"
#include "model/occupancysession.h"
#include "tests/panels/panelbus.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QtTest>

#include <cstring>

using namespace projectfixture;
using panelbus::bytes;

namespace {

// Milliseconds (one hour), given to the dispatcher's pace in init, so no tick arrives from a timer
// while a test runs and each tick is one call to slotsGetStatus or slotsSetStatus.
constexpr int manualTick = 3600 * 1000;

} // namespace

// Each test builds the room's parts with parts(), puts a SimulatedDevice at each bus address,
// drives ticks by hand, then checks the frames each device heard, the session's record, the stored
// status and the log rows.
class TestOccupancySession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sensorFirstThenMaster();
    void relayAndMasterOnOneDevice();
    void neitherConfigured();
    void silentSensorIsUnknown();
    void masterSwitchedUntilAcknowledged();
    void listening();

private:
    // The room's parts as stored: a sensor of type on 1/sensorDevice, a master on 1/masterDevice (0: none).
    occupationMasterRecord parts(int type, int sensorDevice, int sensorChannel, int masterDevice, int masterChannel);
    // Devices made here are kept in devices so that cleanup deletes them after each test.
    SimulatedDevice *device(quint8 subnet, quint8 device);
    // Counts tbl_log rows of log_type 0 with the given device key and event text; tests expect
    // exactly one row per status change.
    int logRows(const QString &device, const QString &event) const;
    // Status column of this room's row in tbl_occupation; in these tests 0 goes with unknown, 1
    // with off and 2 with on.
    QVariant occupationStatus() const;
    QVariant masterStatus() const;

    QTemporaryDir home;
    // Made anew in each init and reset in cleanup before the devices are deleted.
    QScopedPointer<OccupancySession> session;
    QList<SimulatedDevice *> devices;
    int roomId = 0;
};

void TestOccupancySession::initTestCase()
{
    testenv::useFreshHome(home);
}

void TestOccupancySession::init()
{
    REQUIRE_PRIVATE_NETWORK();
    QVERIFY(panelbus::open());
    testframes::dispatcher().pace().setTickInterval(manualTick);
    gAppDirPath = home.path();
    openFreshDatabase(QDir(home.path()).filePath("occupancy.db3"));
    roomId = addPlace("North", "Ground", "101").roomId;
    session.reset(new OccupancySession(testframes::dispatcher()));
    // Listening is on by default; only the listening test turns it off.
    session->setListening(true);
}

void TestOccupancySession::cleanup()
{
    session.reset();
    qDeleteAll(devices);
    devices.clear();
}

// A device id of 0 adds no row and leaves that part zeroed by the memset. A failed insert only
// warns, so the record is still returned; for example, parts(type, 0, 0, 0, 0) sets only room_id.
occupationMasterRecord TestOccupancySession::parts(int type, int sensorDevice, int sensorChannel, int masterDevice,
                                                   int masterChannel)
{
    occupationMasterRecord r;
    std::memset(&r, 0, sizeof r);
    r.room_id = roomId;
    if (sensorDevice) {
        if (!addOccupation(roomId, type, 1, sensorDevice, sensorChannel))
            qWarning("the sensor could not be added");
        r.occupation_type = quint8(type);
        r.occupation_subnet_id = 1;
        r.occupation_device_id = quint8(sensorDevice);
        r.occupation_channel = quint8(sensorChannel);
    }
    if (masterDevice) {
        if (!addMaster(roomId, 1, masterDevice, masterChannel))
            qWarning("the master could not be added");
        r.master_subnet_id = 1;
        r.master_device_id = quint8(masterDevice);
        r.master_channel = quint8(masterChannel);
    }
    return r;
}

SimulatedDevice *TestOccupancySession::device(quint8 subnet, quint8 deviceId)
{
    SimulatedDevice *d = panelbus::addDevice(subnet, deviceId, nullptr);
    devices << d;
    return d;
}

int TestOccupancySession::logRows(const QString &deviceKey, const QString &event) const
{
    return rowCount("tbl_log", "log_device=? and log_event=? and log_type=0", {deviceKey, event});
}

QVariant TestOccupancySession::occupationStatus() const
{
    return value("select status from tbl_occupation where room_id=?", {roomId}, "status");
}

QVariant TestOccupancySession::masterStatus() const
{
    return value("select status from tbl_master where room_id=?", {roomId}, "status");
}

void TestOccupancySession::sensorFirstThenMaster()
{
    session->setDevices(parts(OccupationUniversalSwitch, 40, 1, 41, 2));
    QVERIFY(session->isOccupationConfigured());
    QVERIFY(session->isMasterConfigured());
    SimulatedDevice *sensor = device(1, 40);
    // Payload for a 0x012C reply. The sensor stays silent at first, so the first two ticks go
    // unanswered.
    sensor->replyPayloads[0x012C] = bytes({0xF8, 2, 7, 7, 0, 255});
    sensor->answers = false;
    SimulatedDevice *master = device(1, 41);
    master->replyPayloads[0x0033] = bytes({2, 0, 100});
    QSignalSpy changed(session.data(), &OccupancySession::statusChanged);

    // The master is asked only once the sensor has answered.
    session->restartRefresh();
    session->slotsGetStatus();
    QVERIFY(panelbus::settle(*sensor));
    // Two ticks with no answer bring two sensor reads and no master read.
    QCOMPARE(panelbus::framesTo(*sensor), QStringList({"012C:", "012C:"}));
    QCOMPARE(panelbus::framesTo(*master), QStringList());
    sensor->answers = true;
    session->slotsGetStatus();
    QTRY_VERIFY(session->isRefreshFinished());
    QVERIFY(panelbus::settle(*master));
    QCOMPARE(panelbus::framesTo(*master), QStringList({"0033:"}));
    // One change from the sensor's answer and one from the master's.
    QCOMPARE(changed.count(), 2);

    QCOMPARE(session->devices().occupation_status, quint8(OccupationMasterOn));
    QCOMPARE(session->devices().master_status, quint8(OccupationMasterOn));
    QCOMPARE(occupationStatus().toInt(), 2);
    QCOMPARE(masterStatus().toInt(), 2);
    QCOMPARE(logRows("occupation", "status is occupied"), 1);
    QCOMPARE(logRows("master", "status is on"), 1);
    // Once the refresh is finished, a further tick schedules nothing.
    session->slotsGetStatus();
    QVERIFY(!session->hasPendingTick());
}

void TestOccupancySession::relayAndMasterOnOneDevice()
{
    // The sensor is channel 1 and the master channel 3 of the same device 43.
    session->setDevices(parts(OccupationRelayChannel, 43, 1, 43, 3));
    SimulatedDevice *module = device(1, 43);
    // The first byte, 3, gives the channel count, followed by one level per channel: channel 1 at
    // 0 reads as off and unoccupied, channel 3 at 80 reads as on.
    module->replyPayloads[0x0033] = bytes({3, 0, 50, 80});
    session->restartRefresh();
    QTRY_VERIFY(session->isRefreshFinished());
    QVERIFY(panelbus::settle(*module));
    // One reply answers both parts: no second read.
    QCOMPARE(panelbus::framesTo(*module), QStringList({"0033:"}));
    QCOMPARE(session->devices().occupation_status, quint8(OccupationMasterOff));
    QCOMPARE(session->devices().master_status, quint8(OccupationMasterOn));
    QCOMPARE(logRows("occupation", "status is unoccupied"), 1);
}

void TestOccupancySession::neitherConfigured()
{
    SimulatedDevice *d = device(1, 44);
    session->setDevices(parts(OccupationUniversalSwitch, 0, 0, 0, 0));
    session->restartRefresh();
    // With neither part set, the refresh is finished at once.
    QVERIFY(session->isRefreshFinished());
    // A switch without a master sends nothing and ends at its next tick.
    session->switchMaster();
    QVERIFY(session->isRefreshFinished());
    session->slotsSetStatus();
    QVERIFY(!session->hasPendingTick());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList());
}

void TestOccupancySession::silentSensorIsUnknown()
{
    // The stored row starts as off, so the change to unknown must write 0 and log it.
    QVERIFY(addOccupation(roomId, OccupationUniversalSwitch, 1, 45, 1, OccupationMasterOff));
    occupationMasterRecord r = parts(OccupationUniversalSwitch, 0, 0, 0, 0);
    r.occupation_subnet_id = 1;
    r.occupation_device_id = 45;
    r.occupation_channel = 1;
    r.occupation_status = OccupationMasterOff;
    session->setDevices(r);
    SimulatedDevice *sensor = device(1, 45);
    sensor->answers = false;
    QSignalSpy toast(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    session->restartRefresh();
    // Nine unanswered ticks raise no toast. The tenth gives the lost-connection toast and unknown
    // status, which makes ten reads in all.
    for (int tick = 1; tick <= 9; ++tick)
        session->slotsGetStatus();
    QVERIFY(session->isRefreshFinished());
    QCOMPARE(toast.count(), 0);
    session->slotsGetStatus();
    QCOMPARE(toast.count(), 1);
    QCOMPARE(toast.at(0).at(0).toString(), QString("occupation(1-45) lost connection"));
    QCOMPARE(session->devices().occupation_status, quint8(OccupationMasterUnknown));
    QCOMPARE(occupationStatus().toInt(), 0);
    QCOMPARE(logRows("occupation", "status is unknown"), 1);
    QVERIFY(panelbus::settle(*sensor));
    QCOMPARE(panelbus::framesTo(*sensor).size(), 10);
}

void TestOccupancySession::masterSwitchedUntilAcknowledged()
{
    QVERIFY(addMaster(roomId, 1, 46, 2, OccupationMasterOn));
    occupationMasterRecord r = parts(OccupationUniversalSwitch, 0, 0, 0, 0);
    r.master_subnet_id = 1;
    r.master_device_id = 46;
    r.master_channel = 2;
    r.master_status = OccupationMasterOn;
    session->setDevices(r);
    SimulatedDevice *master = device(1, 46);
    // 0x0031 goes unanswered until silentOpcodes is cleared, so the switch is sent again at each
    // tick.
    master->silentOpcodes << 0x0031;
    master->replyPayloads[0x0031] = bytes({2, 0xF8, 0});

    session->switchMaster();
    QCOMPARE(session->devices().master_status, quint8(OccupationMasterOff));
    session->slotsSetStatus();
    QVERIFY(panelbus::settle(*master));
    // Channel 2 at level 0, sent twice. The stored status stays 2 until a reply acknowledges it,
    // and is then written as 1.
    QCOMPARE(panelbus::framesTo(*master), QStringList({"0031:02000000", "0031:02000000"}));
    QCOMPARE(masterStatus().toInt(), 2);
    master->silentOpcodes.clear();
    session->slotsSetStatus();
    QTRY_VERIFY(session->isRefreshFinished());
    QCOMPARE(masterStatus().toInt(), 1);
    QCOMPARE(logRows("master", "status is off"), 1);

    // From unknown, a switch turns the master on.
    r.master_status = OccupationMasterUnknown;
    session->setDevices(r);
    master->framesFromStation.clear();
    master->answers = false;
    session->switchMaster();
    QVERIFY(panelbus::settle(*master));
    QCOMPARE(panelbus::framesTo(*master), QStringList({"0031:02640000"}));
}

void TestOccupancySession::listening()
{
    session->setDevices(parts(OccupationRelayChannel, 47, 1, 0, 0));
    SimulatedDevice *sensor = device(1, 47);
    sensor->answers = false;
    // With listening off, a 0x0034 frame from the sensor changes nothing and the refresh stays
    // open. Once listening is on, the same frame (channel 1 at 100) sets the sensor on and ends
    // the refresh.
    session->setListening(false);
    session->restartRefresh();
    panelbus::deliver(panelbus::replyFrom(1, 47, 0x0034, bytes({1, 100})));
    QCOMPARE(session->devices().occupation_status, quint8(OccupationMasterUnknown));
    QVERIFY(!session->isRefreshFinished());
    session->setListening(true);
    panelbus::deliver(panelbus::replyFrom(1, 47, 0x0034, bytes({1, 100})));
    QCOMPARE(session->devices().occupation_status, quint8(OccupationMasterOn));
    QVERIFY(session->isRefreshFinished());
}

QTEST_GUILESS_MAIN(TestOccupancySession)
#include "tst_occupancysession.moc"
