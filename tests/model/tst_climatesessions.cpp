// The air-conditioner and floor-heating sessions without any widget, against simulated controllers on loopback:
// the request chains and control frames of each channel form as the panels send them, the replies they take,
// what they store and log, the infra-red key sequences, and the lost connection. Ticks are driven by hand (the
// tick interval is an hour).

#include "core/globals.h"
#include "core/messagerecord.h"
#include "core/projectlist.h"
#include "model/climatesession.h"
#include "tests/panels/panelbus.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QtTest>

#include <cstring>

using namespace projectfixture;
using panelbus::bytes;
using panelbus::hex;
using panelbus::repeated;

namespace {

constexpr int manualTick = 3600 * 1000;

// A two-way controller answering in the form it was asked (0xF8 and the channel byte lead the channel form's
// replies), taking the whole state of a control frame.
void actAsAcController(SimulatedDevice &device)
{
    // Reported as the device type; the read chain stores it as original_type, which
    // twoWayReadChain compares with this value.
    device.deviceType = 0x0270;
    device.replyPayload = [](quint16 opcode, const QByteArray &p) -> QByteArray {
        // A control frame in the channel form has nine bytes, the channel byte and eight state
        // bytes; any other request in that form has the channel byte as its only byte, and in the
        // short form it is empty. For example channel 3's "E124:02" is the channel form and
        // channel 1's empty "E124:" is the short form.
        const bool channelForm = opcode == 0xE0EE ? p.size() == 9 : p.size() == 1;
        const QByteArray lead = channelForm ? bytes({0xF8, quint8(p.at(0))}) : QByteArray();
        // Tick interval in milliseconds: 3,600,000, so within a test the pacer's own timer never
        // fires and each tick is a direct call to slotsGetStatus or slotsSetStatus.
        const QByteArray block = bytes({1, 22, 0x12, 0, 25, 27, 0, 24, 26, 0});
        switch (opcode) {
        case 0xEFFD:
            return "AC-2.0";
        // Unit reply 0, which the logs show as °C; infraredReadAndKeys replaces it with 1 and then
        // logs °F.
        case 0xE120:
            return bytes({0});
        case 0xE124:
            // Both forms must yield the same supported modes {1,1,0,1} and speeds {1,1,1,0,0},
            // since twoWayReadChain checks those for channel 1 and channel 3 alike.
            if (channelForm)
                return lead + bytes({1, 1, 0, 1, 1, 1, 1, 0, 0, 0});
            return bytes({3, 0, 1, 3, 0, 3, 0, 1, 2, 0, 0});
        case 0x1900:
            // Three pairs whose first and second members become the limits "16-18-17" and
            // "30-32-31"; the zero padding makes the reply ten bytes in the channel form (two lead
            // bytes) and nine in the short form.
            return lead + bytes({16, 30, 18, 32, 17, 31}) + QByteArray(channelForm ? 2 : 3, '\0');
        case 0xE0EC:
            return lead + block;
        case 0xE0EE: {
            // Drops the channel byte so state holds the eight bytes in the order status, cool,
            // mode x 16 + speed, 1, heat, auto, dry, 0.
            const QByteArray state = channelForm ? p.mid(1) : p;
            // The acknowledgement echoes the commanded state in the status block's layout: status,
            // cool, mode and speed, 0, room 25, heat, 0, auto, dry, 0. That is why the log after
            // an off command reads room temperature 25. The short form leads with 0xF8 alone.
            return (channelForm ? lead : bytes({0xF8})) + state.left(3) + bytes({0, 25}) + state.mid(4, 1) +
                   bytes({0}) + state.mid(5, 2) + bytes({0});
        }
        case 0xE3E7:
            // The infrared unit's room temperature; 0xFB as a signed byte is -5, which the session
            // reports as 23 in the Fahrenheit unit read just before.
            return bytes({0, 0xFB});
        default:
            // Any other request is answered with its own payload.
            return p;
        }
    };
}

void actAsFloorHeatingController(SimulatedDevice &device)
{
    // Stored as original_type by the floor-heating read chain.
    device.deviceType = 0x0280;
    device.replyPayload = [](quint16 opcode, const QByteArray &p) -> QByteArray {
        switch (opcode) {
        case 0xEFFD:
            return "FH-1.3";
        case 0xA13E:
            // Limits reply: the channel byte, when one was sent, comes before the 0xF8 marker; 35
            // agrees with the high limit "35" that floorHeatReadChain expects.
            return (p.isEmpty() ? QByteArray() : p.left(1)) + bytes({0xF8, 5, 35, 0, 0});
        case 0x1944:
            // Status reply after the optional channel byte: unit 0, room 21, status 1, mode 3 and
            // four set points 25 to 28, of which mode 3 selects the third, 27.
            return (p.isEmpty() ? QByteArray() : p.left(1)) + bytes({0, 21, 1, 3, 25, 26, 27, 28});
        case 0xE3D8:
            // A three-byte frame (the second-channel form) is echoed whole, any other by its first
            // two bytes only: the power frame {0x14, 0, 0, 0, 1} is answered with {0x14, 0}.
            return p.size() == 3 ? p : p.left(2);
        default:
            return p;
        }
    };
}

} // namespace

// Each test builds its own simulated devices and sessions and records them in devices and
// sessions, so cleanup deletes them even after a failed check; init rebuilds the project list,
// database and room before every test.
class TestClimateSessions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void twoWayReadChain_data();
    void twoWayReadChain();
    void twoWayControls_data();
    void twoWayControls();
    void twoWaySetPointIsDeferred();
    void twoWayPowerThenSetPoint();
    void infraredReadAndKeys();
    void otherTypesSendNothing();
    void floorHeatReadChain_data();
    void floorHeatReadChain();
    void floorHeatControls_data();
    void floorHeatControls();
    void floorHeatSetPointThenPower();
    void floorHeatPowerThenSetPoint();
    void listening();
    void silentDeviceIsLost();

private:
    // Counts the frames with opcode the station hears from now on; the sessions have handled each once counted.
    const int *countHeard(quint16 opcode);

    // Adds a row to the database under roomId and returns the matching record; number 0 or 1 gives
    // the "Bedroom" row with three-part limits, any higher number the "Bath" row with single
    // limits.
    airConditionerRecord climate(int number, int type, int device, int channel, int status = 1);
    SimulatedDevice *device(quint8 subnet, quint8 device);
    QVariant stored(const QString &column, int number = 0) const;
    int logRows(const QString &device, const QString &event, int logType) const;

    // Temporary home for the database and project list, kept for the whole run.
    QTemporaryDir home;
    QList<SimulatedDevice *> devices;
    QList<ClimateSession *> sessions;
    // Connections made by countHeard, cut in cleanup.
    QList<QMetaObject::Connection> hearing;
    // The one counter behind every pointer countHeard returns.
    int heard = 0;
    // Room of the place added in init; every row added and every query made uses it.
    int roomId = 0;
};

void TestClimateSessions::initTestCase()
{
    testenv::useFreshHome(home);
}

void TestClimateSessions::init()
{
    REQUIRE_PRIVATE_NETWORK();
    QVERIFY(panelbus::open());
    // Hour-long ticks, see manualTick.
    testframes::dispatcher().pace().setTickInterval(manualTick);
    // The temporary home becomes the application directory for the test.
    gAppDirPath = home.path();
    QVERIFY(QDir(home.path()).mkpath("database"));
    // The default list's indoor range, 20 to 35, against which logged set points are checked.
    QFile list(projectXmlPath());
    QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.write(testenv::defaultProjectList);
    list.close();
    // A fresh database for every test, so stored values and log counts never carry over from an
    // earlier test.
    openFreshDatabase(QDir(home.path()).filePath("climate.db3"));
    // Every row added by climate() and read by stored() uses this room.
    roomId = addPlace("North", "Ground", "101").roomId;
}

void TestClimateSessions::cleanup()
{
    // Drops any pause function; the one set in infraredReadAndKeys captures a local list by
    // reference and must not outlive that test.
    testframes::dispatcher().pace().setPauseFunction({});
    // The counters are disconnected first so no late frame reaches heard during teardown.
    for (const QMetaObject::Connection &c : hearing)
        disconnect(c);
    hearing.clear();
    // Sessions are deleted before the simulated devices they talk to.
    qDeleteAll(sessions);
    sessions.clear();
    qDeleteAll(devices);
    devices.clear();
}

const int *TestClimateSessions::countHeard(quint16 opcode)
{
    // Resetting heard means a second call within one test restarts the count, and both connections
    // then add to the same number.
    heard = 0;
    hearing << connect(&gBroadcastSocket, &BroadcastSocket::dataIsComming, this,
                       [this, opcode](quint8 *frame, qlonglong n) {
                           // The opcode sits in bytes 21 and 22 of a frame, high byte first;
                           // frames of 22 bytes or fewer are not counted.
                           if (n > 22 && frame[21] == (opcode >> 8) && frame[22] == (opcode & 0xFF))
                               ++heard;
                       });
    return &heard;
}

// The record a loader gives for a stored row (set points 24, limits loaded as stored).
airConditionerRecord TestClimateSessions::climate(int number, int type, int deviceId, int channel, int status)
{
    AirConditionerRow row;
    row.number = number;
    row.type = type;
    row.remark = number < 2 ? "Bedroom" : "Bath";
    row.device = deviceId;
    row.channel = channel;
    row.status = status;
    row.temperature = 23;
    row.lowLimit = number < 2 ? "16-18-17" : "5";
    row.highLimit = number < 2 ? "30-32-31" : "35";
    // A failed insert only warns, so it shows up later as failing stored() checks.
    if (!addAirConditioner(roomId, row))
        qWarning("the row could not be added");
    airConditionerRecord r;
    // Zeroing the whole record leaves every field not set below at 0 or empty text, such as
    // version, room_temperature and mode; listening and floorHeatControls rely on that.
    std::memset(&r, 0, sizeof r);
    r.air_conditioner_no = number;
    r.air_conditioner_type = type;
    r.subnet_id = 1;
    r.device_id = deviceId;
    r.channel = channel;
    r.status = status;
    r.current_temperature = 23;
    // Every set point starts at 24; with mode left at 0, the value stored for ModeCool, set point
    // changes land on the cool set point.
    r.current_cool_temperature = r.current_heat_temperature = r.current_auto_temperature = 24;
    r.current_dry_temperature = 24;
    r.room_id = roomId;
    copyRecordText(r.remark, row.remark);
    copyRecordText(r.low_limit, row.lowLimit);
    copyRecordText(r.high_limit, row.highLimit);
    return r;
}

SimulatedDevice *TestClimateSessions::device(quint8 subnet, quint8 deviceId)
{
    SimulatedDevice *d = panelbus::addDevice(subnet, deviceId, nullptr);
    // Kept so cleanup deletes it.
    devices << d;
    return d;
}

QVariant TestClimateSessions::stored(const QString &column, int number) const
{
    // The column name goes into the query text; number defaults to 0, the air-conditioner row,
    // while the floor-heating tests read row 2.
    return value(QString("select %1 from tbl_air_conditioner where air_conditioner_no=? and room_id=?").arg(column),
                 {number, roomId}, column);
}

int TestClimateSessions::logRows(const QString &deviceKey, const QString &event, int logType) const
{
    // Counts log rows matching a device key such as "ac_Bedroom", an exact event text and a log
    // type.
    return rowCount("tbl_log", "log_device=? and log_event=? and log_type=?", {deviceKey, event, logType});
}

// ---- Air conditioners ------------------------------------------------------------------------------------------

void TestClimateSessions::twoWayReadChain_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("frames");
    // Each entry is opcode, colon, payload in hex. Channel 1 sends no channel byte; channel 3
    // sends channel byte 2, the channel minus one, on every request except the first two, which
    // never carry one.
    QTest::newRow("channel 1: short form") << 1 << QStringList({"EFFD:", "E120:", "E124:", "1900:", "E0EC:"});
    QTest::newRow("channel 3: channel byte 2") << 3 << QStringList({"EFFD:", "E120:", "E124:02", "1900:02", "E0EC:02"});
}

void TestClimateSessions::twoWayReadChain()
{
    QFETCH(int, channel);
    QFETCH(QStringList, frames);
    SimulatedDevice *d = device(1, 30);
    actAsAcController(*d);
    auto *session =
        new AirConditionerSession(climate(0, AirConditionerTwoWay, 30, channel), true, testframes::dispatcher());
    sessions << session;
    session->cancelFirstShowing();
    QSignalSpy changed(session, &DeviceSession::stateChanged);

    session->startRefreshDelayed(0);
    QTRY_VERIFY(session->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), frames);
    // The whole chain raises stateChanged only once.
    QCOMPARE(changed.count(), 1);

    const airConditionerRecord r = session->deviceInfo();
    QCOMPARE(QList<int>({r.modeSupported[0], r.modeSupported[1], r.modeSupported[2], r.modeSupported[3]}),
             QList<int>({1, 1, 0, 1}));
    QCOMPARE(QList<int>({r.speedSupported[0], r.speedSupported[1], r.speedSupported[2], r.speedSupported[3],
                         r.speedSupported[4]}),
             QList<int>({1, 1, 1, 0, 0}));
    QCOMPARE(QByteArray(r.low_limit), QByteArray("16-18-17"));
    QCOMPARE(QByteArray(r.high_limit), QByteArray("30-32-31"));
    QCOMPARE(QList<int>({r.status, r.mode, r.speed, r.room_temperature, r.current_cool_temperature,
                         r.current_heat_temperature, r.current_auto_temperature, r.current_dry_temperature}),
             QList<int>({1, 1, 2, 25, 22, 27, 24, 26}));
    QCOMPARE(r.original_type, 0x0270);
    // Mode 1 is heat, as the log text says, so the shown set point is the heat set point 27, not
    // the cool 22.
    QCOMPARE(session->setPoint(), 27);
    QCOMPARE(stored("version").toString(), QString("AC-2.0"));
    QCOMPARE(stored("high_limit").toString(), QString("30-32-31"));
    QCOMPARE(stored("mode").toInt(), 1);
    QCOMPARE(stored("current_heat_temperature").toInt(), 27);
    QCOMPARE(logRows("ac_Bedroom",
                     "room temperature is 25\u00B0C,heat mode,setting temperature is 27\u00B0C,medium speed", 0),
             1);

    // The tick after the closing reply ends the read.
    session->slotsGetStatus();
    QVERIFY(!session->hasPendingTick());
}

void TestClimateSessions::twoWayControls_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("offFrame");
    QTest::addColumn<QString>("autoFrame");
    QTest::addColumn<QString>("lowFrame");
    // status, cool, mode x 16 + speed, 1, heat, auto, dry, 0
    QTest::newRow("channel 1") << 1 << "E0EE:" + hex({0, 24, 0x00, 1, 24, 24, 24, 0})
                               << "E0EE:" + hex({0, 24, 0x30, 1, 24, 24, 24, 0})
                               << "E0EE:" + hex({0, 24, 0x33, 1, 24, 24, 24, 0});
    // Channel 2 puts channel byte 1 first, making nine bytes.
    QTest::newRow("channel 2") << 2 << "E0EE:" + hex({1, 0, 24, 0x00, 1, 24, 24, 24, 0})
                               << "E0EE:" + hex({1, 0, 24, 0x30, 1, 24, 24, 24, 0})
                               << "E0EE:" + hex({1, 0, 24, 0x33, 1, 24, 24, 24, 0});
}

void TestClimateSessions::twoWayControls()
{
    QFETCH(int, channel);
    QFETCH(QString, offFrame);
    QFETCH(QString, autoFrame);
    QFETCH(QString, lowFrame);
    SimulatedDevice *d = device(1, 30);
    actAsAcController(*d);
    // With no reply to the control frame the session keeps repeating it.
    d->silentOpcodes << 0xE0EE;
    auto *session =
        new AirConditionerSession(climate(0, AirConditionerTwoWay, 30, channel), true, testframes::dispatcher());
    sessions << session;
    session->cancelFirstShowing();
    QSignalSpy changed(session, &DeviceSession::stateChanged);

    // Sent at once and every tick until acknowledged; the database waits for the acknowledgement.
    session->switchPower(0);
    // The state changes at once, before any acknowledgement.
    QCOMPARE(changed.count(), 1);
    QVERIFY(session->controlRuns());
    session->slotsSetStatus();
    QVERIFY(panelbus::settle(*d));
    // The frame from switchPower and the one the tick repeats.
    QCOMPARE(panelbus::framesTo(*d), repeated(2, offFrame));
    QCOMPARE(stored("status").toInt(), 1);
    d->silentOpcodes.clear();
    // This third send is acknowledged, which ends the control.
    session->slotsSetStatus();
    QTRY_VERIFY(session->isRefreshFinished());
    QCOMPARE(stored("status").toInt(), 0);
    QCOMPARE(logRows("ac_Bedroom", "room temperature is 25\u00B0C,status is off", 0), 1);

    d->framesFromStation.clear();
    // Each of these is acknowledged at once, so each gives a single frame.
    session->chooseMode(ModeAuto);
    QTRY_VERIFY(session->isRefreshFinished());
    session->chooseSpeed(FanSpeedLow);
    QTRY_VERIFY(session->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({autoFrame, lowFrame}));
    QCOMPARE(stored("mode").toInt(), 3);
    QCOMPARE(stored("speed").toInt(), 3);
}

void TestClimateSessions::twoWaySetPointIsDeferred()
{
    SimulatedDevice *d = device(1, 30);
    actAsAcController(*d);
    auto *session = new AirConditionerSession(climate(0, AirConditionerTwoWay, 30, 1), true, testframes::dispatcher());
    sessions << session;
    // Of several changes before a tick, only the last is sent.
    for (int value : {20, 21})
        session->changeSetPoint(value);
    // The record shows the new value at once; mode 0 makes it the cool set point.
    QCOMPARE(session->deviceInfo().current_cool_temperature, 21);
    QVERIFY(session->controlRuns());
    QVERIFY(panelbus::settle(*d));
    // Nothing is sent before the tick.
    QCOMPARE(panelbus::framesTo(*d), QStringList());
    session->slotsSetStatus(); // one tick after the last change
    QTRY_VERIFY(session->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"E0EE:" + hex({1, 21, 0x00, 1, 24, 24, 24, 0})}));
    QCOMPARE(stored("current_cool_temperature").toInt(), 21);

    // A power control within the tick already carries the new set point: it is the only frame.
    d->framesFromStation.clear();
    session->changeSetPoint(19);
    session->switchPower(0);
    QTRY_VERIFY(session->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"E0EE:" + hex({0, 19, 0x00, 1, 24, 24, 24, 0})}));

    // Fan mode has no set point: a change is not taken, and the tick after the acknowledgement sends nothing.
    d->framesFromStation.clear();
    // 0x20 in the frame below is mode 2 with speed 0.
    session->chooseMode(ModeFan);
    QTRY_VERIFY(session->isRefreshFinished());
    session->changeSetPoint(28);
    session->slotsSetStatus();
    QVERIFY(!session->hasPendingTick());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"E0EE:" + hex({0, 19, 0x20, 1, 24, 24, 24, 0})}));
    // The cool set point stays 19, because the change to 28 was not taken.
    QCOMPARE(session->deviceInfo().current_cool_temperature, 19);
}

void TestClimateSessions::twoWayPowerThenSetPoint()
{
    // A set point changed within the tick after a power press, the unit acknowledging every frame at once: the
    // press's acknowledgement comes while the set point waits, and must neither end the control nor put the old set
    // point back.
    SimulatedDevice *d = device(1, 31);
    actAsAcController(*d);
    auto *session = new AirConditionerSession(climate(0, AirConditionerTwoWay, 31, 1), true, testframes::dispatcher());
    sessions << session;
    // Counts the acknowledgements of the control frames.
    const int *acks = countHeard(0xE0EF);
    session->switchPower(0);
    session->changeSetPoint(21);
    // The power press's acknowledgement.
    QTRY_COMPARE(*acks, 1);
    // The control goes on while the set point waits.
    QVERIFY(!session->isRefreshFinished());
    // The acknowledgement, which echoed 24, did not overwrite 21.
    QCOMPARE(session->deviceInfo().current_cool_temperature, 21);
    session->slotsSetStatus(); // one tick after the last change
    QTRY_COMPARE(*acks, 2);
    QVERIFY(session->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    // The first frame still carries 24 because the press is sent before the set point changes.
    QCOMPARE(panelbus::framesTo(*d), QStringList({"E0EE:" + hex({0, 24, 0x00, 1, 24, 24, 24, 0}),
                                                  "E0EE:" + hex({0, 21, 0x00, 1, 24, 24, 24, 0})}));
    QCOMPARE(session->deviceInfo().current_cool_temperature, 21);
    QCOMPARE(stored("current_cool_temperature").toInt(), 21);
    QCOMPARE(stored("status").toInt(), 0);
}

void TestClimateSessions::infraredReadAndKeys()
{
    SimulatedDevice *d = device(1, 32);
    actAsAcController(*d);
    // A unit reply of 1, so the room temperature and log below are in °F.
    d->replyPayloads[0xE120] = bytes({1});
    // Channel 2 and status 0, off.
    airConditionerRecord record = climate(0, AirConditionerInfrared, 32, 2, 0);
    record.mode = ModeHeat;
    record.speed = FanSpeedLow;
    auto *session = new AirConditionerSession(record, true, testframes::dispatcher());
    sessions << session;
    QStringList pauses;
    // Records each pause instead of waiting, so the 50 ms gaps cost nothing and can be compared.
    testframes::dispatcher().pace().setPauseFunction(
        [&pauses](int milliseconds) { pauses << QString::number(milliseconds); });

    // Device information, unit, then the room temperature: -5 degrees Celsius is 23 Fahrenheit.
    session->startRefreshDelayed(0);
    QTRY_VERIFY(session->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"EFFD:", "E120:", "E3E7:00"}));
    QCOMPARE(session->deviceInfo().room_temperature, 23);
    QCOMPARE(stored("room_temperature").toInt(), 23);
    // Reading an infrared unit writes no log row.
    QCOMPARE(rowCount("tbl_log"), 0);
    session->slotsGetStatus();
    QVERIFY(!session->hasPendingTick());

    // Power on in heat mode, low speed, set point 24: four keys 50 ms apart, stored at once, never repeated.
    d->answers = false;
    d->framesFromStation.clear();
    session->switchPower(1);
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"E01C:" + hex({111, 0xFF}), "E01C:" + hex({132, 0xFF}),
                                                  "E01C:" + hex({133, 0xFF}), "E01C:" + hex({144, 0xFF})}));
    // One pause between each pair of the four keys.
    QCOMPARE(pauses, QStringList({"50", "50", "50"}));
    QCOMPARE(stored("status").toInt(), 1);
    QVERIFY(!session->hasPendingTick());
    QCOMPARE(
        logRows("ac_Bedroom", "room temperature is 23\u00B0F,heat mode,setting temperature is 24\u00B0F,low speed", 0),
        1);

    d->framesFromStation.clear();
    // Each change goes out at once as keys; the set point, changed while still in heat mode, is
    // stored as the heat set point 22.
    session->changeSetPoint(22);
    session->chooseMode(ModeCool);
    session->chooseSpeed(FanSpeedHigh);
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"E01C:" + hex({142, 0xFF}), "E01C:" + hex({112, 0xFF}),
                                                  "E01C:" + hex({124, 0xFF}), "E01C:" + hex({115, 0xFF})}));
    QCOMPARE(stored("current_heat_temperature").toInt(), 22);
    QCOMPARE(stored("mode").toInt(), 0);
    QCOMPARE(stored("speed").toInt(), 1);
    QVERIFY(!session->controlRuns());
}

void TestClimateSessions::otherTypesSendNothing()
{
    SimulatedDevice *d = device(1, 34);
    d->answers = false;
    // Type 2, for which the session sends nothing at all.
    auto *session = new AirConditionerSession(climate(0, 2, 34, 1), true, testframes::dispatcher());
    sessions << session;
    QSignalSpy toast(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    session->startRefreshDelayed(0);
    for (int tick = 1; tick <= 10; ++tick)
        session->slotsGetStatus();
    session->switchPower(0);
    for (int tick = 1; tick <= 10; ++tick)
        session->slotsSetStatus();
    // Ten ticks of reading and ten of control each end in one lost-connection toast, two in all.
    QCOMPARE(toast.count(), 2);
    QCOMPARE(toast.at(0).at(0).toString(), QString("Bedroom lost connection"));
    // An unasked reply in the status layout is ignored, leaving the cool set point at 24.
    panelbus::deliver(panelbus::replyFrom(1, 34, 0xE0ED, QByteArray(10, '\x05')));
    QCOMPARE(session->deviceInfo().current_cool_temperature, 24);
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList());
}

// ---- Floor heatings --------------------------------------------------------------------------------------------

void TestClimateSessions::floorHeatReadChain_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("frames");
    // Channel 2 carries channel byte 1 on the limits and status requests, never on the first
    // request.
    QTest::newRow("channel 1") << 1 << QStringList({"EFFD:", "A13E:", "1944:"});
    QTest::newRow("channel 2: channel byte 1") << 2 << QStringList({"EFFD:", "A13E:01", "1944:01"});
}

void TestClimateSessions::floorHeatReadChain()
{
    QFETCH(int, channel);
    QFETCH(QStringList, frames);
    SimulatedDevice *d = device(1, 40);
    actAsFloorHeatingController(*d);
    // Channel 2's limits reply carries the channel byte before the marker.
    auto *session =
        new FloorHeatingSession(climate(2, AirConditionerTwoWay, 40, channel), true, testframes::dispatcher());
    sessions << session;
    session->cancelFirstShowing();
    QSignalSpy changed(session, &DeviceSession::stateChanged);
    session->startRefreshDelayed(0);
    QTRY_VERIFY(session->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), frames);
    QCOMPARE(changed.count(), 1);
    const airConditionerRecord r = session->deviceInfo();
    // Mode 3: the third set point.
    QCOMPARE(QList<int>({r.status, r.room_temperature, r.temperature_unit, r.current_temperature}),
             QList<int>({1, 21, 0, 27}));
    QCOMPARE(QByteArray(r.high_limit), QByteArray("35"));
    QCOMPARE(stored("current_temperature", 2).toInt(), 27);
    QCOMPARE(stored("version", 2).toString(), QString("FH-1.3"));
    QCOMPARE(stored("original_type", 2).toInt(), 0x0280);
    // Floor-heating log entries use the "fh_" key and carry neither mode nor speed.
    QCOMPARE(logRows("fh_Bath", "room temperature is 21\u00B0C,setting temperature is 27\u00B0C", 0), 1);
}

void TestClimateSessions::floorHeatControls_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("powerFrame");
    QTest::addColumn<QString>("setPointFrame");
    // Channel 1 uses five-byte frames: 0x14 leads the power frame, here with 0 for off, and 0x18
    // the set point frame with 30.
    QTest::newRow("channel 1") << 1 << "E3D8:" + hex({0x14, 0, 0, 0, 1}) << "E3D8:" + hex({0x18, 30, 0, 0, 1});
    // Channel 5 uses the three-byte form led by 0x23.
    QTest::newRow("channel 5: second channel")
        << 5 << "E3D8:" + hex({0x23, 0x14, 0}) << "E3D8:" + hex({0x23, 0x18, 30});
}

void TestClimateSessions::floorHeatControls()
{
    QFETCH(int, channel);
    QFETCH(QString, powerFrame);
    QFETCH(QString, setPointFrame);
    SimulatedDevice *d = device(1, 40);
    actAsFloorHeatingController(*d);
    d->silentOpcodes << 0xE3D8;
    auto *session =
        new FloorHeatingSession(climate(2, AirConditionerTwoWay, 40, channel), true, testframes::dispatcher());
    sessions << session;

    // From the record's status 1 this switches to off.
    session->togglePower();
    QVERIFY(session->controlRuns());
    session->slotsSetStatus();
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), repeated(2, powerFrame));
    // The status is stored only after the acknowledgement.
    QCOMPARE(stored("status", 2).toInt(), 1);
    // channel 5's acknowledgement is taken in the second channel's form.
    d->silentOpcodes.clear();
    session->slotsSetStatus();
    QTRY_VERIFY(session->isRefreshFinished());
    QCOMPARE(stored("status", 2).toInt(), 0);
    // The room temperature is 0 because no read has run and the record was zeroed.
    QCOMPARE(logRows("fh_Bath", "room temperature is 0\u00B0C,status is off", 0), 1);

    d->framesFromStation.clear();
    for (int value : {28, 30})
        session->changeSetPoint(value);
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList());
    session->slotsSetStatus();
    QTRY_VERIFY(session->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({setPointFrame}));
    QCOMPARE(stored("current_temperature", 2).toInt(), 30);
}

void TestClimateSessions::floorHeatSetPointThenPower()
{
    SimulatedDevice *d = device(1, 41);
    d->answers = false;
    auto *session = new FloorHeatingSession(climate(2, AirConditionerTwoWay, 41, 2), true, testframes::dispatcher());
    sessions << session;
    session->changeSetPoint(30);
    session->switchPower(0);
    // The waiting set point goes out once, then the power frame, which alone is repeated.
    session->slotsSetStatus();
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"E3D8:" + hex({0x23, 0x18, 30}), "E3D8:" + hex({0x23, 0x14, 0}),
                                                  "E3D8:" + hex({0x23, 0x14, 0})}));
    QCOMPARE(session->deviceInfo().current_temperature, 30);
    // Both values show in the record although nothing was acknowledged.
    QCOMPARE(session->deviceInfo().status, 0);
}

void TestClimateSessions::floorHeatPowerThenSetPoint()
{
    // The power state and the set point go in frames of their own: the power's acknowledgement, heard while the set
    // point waits, is stored, and the set point still goes out and is repeated until it is acknowledged.
    SimulatedDevice *d = device(1, 42);
    actAsFloorHeatingController(*d);
    auto *session = new FloorHeatingSession(climate(2, AirConditionerTwoWay, 42, 2), true, testframes::dispatcher());
    sessions << session;
    // The acknowledgements of the floor heating's control frames.
    const int *acks = countHeard(0xE3D9);
    session->switchPower(0);
    session->changeSetPoint(30);
    QTRY_COMPARE(*acks, 1);
    QVERIFY(!session->isRefreshFinished());
    // Stored after the first acknowledgement, before the set point has gone out.
    QCOMPARE(stored("status", 2).toInt(), 0);
    QCOMPARE(session->deviceInfo().current_temperature, 30);
    // The set point's first send and one repeat get no reply.
    d->silentOpcodes << 0xE3D8;
    session->slotsSetStatus(); // one tick after the last change
    session->slotsSetStatus();
    QVERIFY(panelbus::settle(*d));
    d->silentOpcodes.clear();
    // The third send of the set point is acknowledged.
    session->slotsSetStatus();
    QTRY_COMPARE(*acks, 2);
    QVERIFY(session->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d),
             QStringList({"E3D8:" + hex({0x23, 0x14, 0})}) + repeated(3, "E3D8:" + hex({0x23, 0x18, 30})));
    QCOMPARE(session->deviceInfo().current_temperature, 30);
    QCOMPARE(session->deviceInfo().status, 0);
    QCOMPARE(stored("current_temperature", 2).toInt(), 30);
    QCOMPARE(stored("status", 2).toInt(), 0);
}

// ---- Both ------------------------------------------------------------------------------------------------------

void TestClimateSessions::listening()
{
    device(1, 30)->answers = false;
    // Both sessions address device 30 on subnet 1; this one is built not listening.
    auto *quiet = new AirConditionerSession(climate(0, AirConditionerTwoWay, 30, 1), false, testframes::dispatcher());
    auto *always = new FloorHeatingSession(climate(2, AirConditionerTwoWay, 30, 1), true, testframes::dispatcher());
    sessions << quiet << always;
    // A device-information reply carrying "V-9" and device type 0x0333.
    const QByteArray info = panelbus::replyFrom(1, 30, 0xEFFE, "V-9", 0x0333);

    // A session that does not listen takes nothing; one built to listen always takes it.
    panelbus::deliver(info);
    QCOMPARE(QByteArray(quiet->deviceInfo().version), QByteArray());
    QCOMPARE(QByteArray(always->deviceInfo().version), QByteArray("V-9"));
    quiet->setListening(true);
    panelbus::deliver(info);
    QCOMPARE(QByteArray(quiet->deviceInfo().version), QByteArray("V-9"));
    // The reply's device type becomes original_type.
    QCOMPARE(quiet->deviceInfo().original_type, 0x0333);
    quiet->setListening(false);
    panelbus::deliver(panelbus::replyFrom(1, 30, 0xEFFE, "V-10", 0x0333));
    QCOMPARE(QByteArray(quiet->deviceInfo().version), QByteArray("V-9"));
}

void TestClimateSessions::silentDeviceIsLost()
{
    SimulatedDevice *d = device(1, 42);
    d->answers = false;
    auto *session = new FloorHeatingSession(climate(2, AirConditionerTwoWay, 42, 1), true, testframes::dispatcher());
    sessions << session;
    QSignalSpy toast(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    session->startRefreshDelayed(0);
    for (int tick = 1; tick <= 9; ++tick)
        session->slotsGetStatus();
    // The read counts as finished after nine unanswered ticks, yet the lost-connection toast waits
    // for the tenth.
    QVERIFY(session->isRefreshFinished());
    QCOMPARE(toast.count(), 0);
    session->slotsGetStatus();
    QCOMPARE(toast.count(), 1);
    QCOMPARE(toast.at(0).at(0).toString(), QString("Bath lost connection"));
    QVERIFY(!session->hasPendingTick());
    QVERIFY(panelbus::settle(*d));
    // Ten identical requests in all for the start and the ten ticks; none moves past the first
    // request.
    QCOMPARE(panelbus::framesTo(*d), repeated(10, "EFFD:"));

    // A late reply still continues the chain once.
    panelbus::deliver(panelbus::replyFrom(1, 42, 0xEFFE, "FH-1"));
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d).size(), 11);
    // Channel 1, so the limits request carries no channel byte.
    QCOMPARE(panelbus::framesTo(*d).last(), QString("A13E:"));

    // Every stop of the hub ends the cycle.
    session->startRefreshDelayed(0);
    QVERIFY(session->hasPendingTick());
    // Even with the argument false, the stop clears the pending tick and the read.
    emit gBroadcastSocket.signalsStopRefresh(false);
    QVERIFY(!session->hasPendingTick());
    QVERIFY(!session->readRuns());
}

QTEST_GUILESS_MAIN(TestClimateSessions)
#include "tst_climatesessions.moc"
