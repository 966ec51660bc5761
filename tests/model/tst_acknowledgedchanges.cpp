// Two changes of one device made within a tick, each acknowledged by a simulated device on loopback: every
// acknowledged change writes its device log event, as one acknowledged alone does, for every kind of session. The
// first acknowledgement may come early (while the second change waits for its frame) or end the control the second
// one runs; either way both states the device took are in the log, and the frames sent are those the controls have
// always sent. Ticks are driven by hand (the tick interval is an hour): "within a tick" is the staff's second.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/messagerecord.h"
#include "core/projectlist.h"
#include "model/climatesession.h"
#include "model/lightsession.h"
#include "model/occupancysession.h"
#include "tests/panels/panelbus.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QSqlQuery>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace projectfixture;
using panelbus::bytes;
using panelbus::hex;
using panelbus::LightController;

namespace {

// One hour in milliseconds, so no tick fires during a test on its own. The test sends waiting
// changes by calling slotsSetStatus itself.
constexpr int manualTick = 3600 * 1000;

// Selects which session is built and which two changes it is given, one data row per value.
enum class Change {
    FloorHeatSetPointThenPower,
    FloorHeatPowerThenSetPoint,
    AirConditionerPowerThenSetPoint,
    DimmerPressThenSlide,
    Dt8TemperatureThenLevel,
    OnOffTwoPresses,
    MasterTwoPresses,
};

// A floor-heating controller (short form, channel 1) that acknowledges each control with its function and value.
void actAsFloorHeating(SimulatedDevice &device)
{
    // For the control opcode 0xE3D8 the reply carries only the first two payload bytes, function
    // and value. For payload 18 hex, 18, 0, 0, 1 the reply is 18 hex, 18. Every other opcode gets
    // its payload back unchanged.
    device.replyPayload = [](quint16 opcode, const QByteArray &p) -> QByteArray {
        return opcode == 0xE3D8 ? p.left(2) : p;
    };
}

// A two-way air conditioner (short form, channel 1) that takes a control frame's whole state and acknowledges it,
// room temperature 25.
void actAsAirConditioner(SimulatedDevice &device)
{
    // For the control opcode 0xE0EE the reply is built from fixed bytes and slices of the control
    // payload. Payload 1, 24, 0, 1, 24, 24, 24, 0 gives F8 hex, 1, 24, 0, then 0, 25, then 24, 0,
    // then 24, 24, 0. The 25 is the room temperature the logged rows report.
    device.replyPayload = [](quint16 opcode, const QByteArray &p) -> QByteArray {
        if (opcode != 0xE0EE)
            return p;
        return bytes({0xF8}) + p.left(3) + bytes({0, 25}) + p.mid(4, 1) + bytes({0}) + p.mid(5, 2) + bytes({0});
    };
}

} // namespace

// Registers Change with the meta-type system so QTest::addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(Change)

class TestAcknowledgedChanges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bothChangesLogged_data();
    void bothChangesLogged();

private:
    // Counts the frames with opcode the station hears from now on; the sessions have handled each once counted.
    const int *countHeard(quint16 opcode);
    // Adds a simulated device on subnet 1, the subnet every record here uses, and keeps it so
    // cleanup deletes it.
    SimulatedDevice *device(quint8 deviceId);
    // Adds the row to the database and returns a record holding the same values, for the session
    // to start from.
    airConditionerRecord climate(int number, int deviceId, int status);
    lightRecord light(int type, int deviceId, int channel, int storedBrightness, int level, int colourTemperature);
    // The device log, oldest first, as "<type>|<device>|<event>".
    QStringList logged() const;

    // A home directory that exists only for this test run.
    QTemporaryDir home;
    QList<SimulatedDevice *> devices;
    std::unique_ptr<DeviceSession> session;
    // Connections made by countHeard, dropped in cleanup.
    QList<QMetaObject::Connection> hearing;
    int heard = 0;
    int roomId = 0;
};

void TestAcknowledgedChanges::initTestCase()
{
    testenv::useFreshHome(home);
}

void TestAcknowledgedChanges::init()
{
    REQUIRE_PRIVATE_NETWORK();
    QVERIFY(panelbus::open());
    // The manual tick interval is set afresh for each data row.
    testframes::dispatcher().pace().setTickInterval(manualTick);
    gAppDirPath = home.path();
    QVERIFY(QDir(home.path()).mkpath("database"));
    // The default list's indoor range, 20 to 35, against which logged set points are checked.
    QFile list(projectXmlPath());
    QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.write(testenv::defaultProjectList);
    list.close();
    // Each data row starts on its own new database, so the log holds only that row's entries.
    openFreshDatabase(QDir(home.path()).filePath("acknowledged.db3"));
    roomId = addPlace("North", "Ground", "101").roomId;
}

void TestAcknowledgedChanges::cleanup()
{
    // Without the disconnect, an earlier row's connection would go on counting into heard
    // alongside the new one, doubling the count.
    for (const QMetaObject::Connection &c : hearing)
        disconnect(c);
    hearing.clear();
    // The session is destroyed before the devices. Deleting each device also frees the
    // LightController tied to its destroyed signal.
    session.reset();
    qDeleteAll(devices);
    devices.clear();
}

const int *TestAcknowledgedChanges::countHeard(quint16 opcode)
{
    // Restarts the count for the opcode about to be watched.
    heard = 0;
    hearing << connect(&gBroadcastSocket, &BroadcastSocket::dataIsComming, this,
                       [this, opcode](quint8 *frame, qlonglong n) {
                           // Bytes 21 and 22 of a frame hold the opcode, high byte first, and n >
                           // 22 keeps index 22 in range. For 0xE3D9 these are E3 and D9 hex.
                           if (n > 22 && frame[21] == (opcode >> 8) && frame[22] == (opcode & 0xFF))
                               ++heard;
                       });
    return &heard;
}

SimulatedDevice *TestAcknowledgedChanges::device(quint8 deviceId)
{
    SimulatedDevice *d = panelbus::addDevice(1, deviceId, nullptr);
    devices << d;
    return d;
}

airConditionerRecord TestAcknowledgedChanges::climate(int number, int deviceId, int status)
{
    AirConditionerRow row;
    row.number = number;
    row.type = AirConditionerTwoWay;
    // Numbers below 2 get the Bedroom remark and three-part limits, others Bath with single
    // limits. Number 2, used for floor heating, gives Bath, 5 and 35.
    row.remark = number < 2 ? "Bedroom" : "Bath";
    row.device = deviceId;
    row.channel = 1;
    row.status = status;
    row.temperature = 23;
    row.roomTemperature = 21;
    row.lowLimit = number < 2 ? "16-18-17" : "5";
    row.highLimit = number < 2 ? "30-32-31" : "35";
    // A failed insert only warns, and the record is still built.
    if (!addAirConditioner(roomId, row))
        qWarning("the row could not be added");
    airConditionerRecord r;
    // Zeroing first leaves every field not set below at zero.
    std::memset(&r, 0, sizeof r);
    r.air_conditioner_no = number;
    r.air_conditioner_type = AirConditionerTwoWay;
    r.subnet_id = 1;
    r.device_id = deviceId;
    r.channel = 1;
    r.status = status;
    r.current_temperature = 23;
    r.current_cool_temperature = r.current_heat_temperature = r.current_auto_temperature = 24;
    r.current_dry_temperature = 24;
    r.room_temperature = 21;
    r.room_id = roomId;
    copyRecordText(r.remark, row.remark);
    copyRecordText(r.low_limit, row.lowLimit);
    copyRecordText(r.high_limit, row.highLimit);
    return r;
}

lightRecord TestAcknowledgedChanges::light(int type, int deviceId, int channel, int storedBrightness, int level,
                                           int colourTemperature)
{
    LightRow row;
    row.lightId = 1;
    row.type = type;
    row.remark = "Desk";
    row.subnet = 1;
    row.device = deviceId;
    row.channel = channel;
    // The database row gets storedBrightness, while the record gets level and colour temperature
    // in its first two brightness slots. For the DT8 case the row holds 40×256+20 = 10260, the
    // record 40 and 20.
    row.brightness = storedBrightness;
    if (!addLight(roomId, row))
        qWarning("the light's row could not be added");
    lightRecord r;
    std::memset(&r, 0, sizeof r);
    r.light_id = 1;
    r.light_type = type;
    r.room_id = roomId;
    copyRecordText(r.light_remark, row.remark);
    r.subnet_id[0] = 1;
    r.device_id[0] = deviceId;
    r.channel[0] = channel;
    r.brightness[0] = level;
    r.brightness[1] = colourTemperature;
    return r;
}

QStringList TestAcknowledgedChanges::logged() const
{
    QStringList rows;
    // Ordered by id, so rows come back in the order they were written.
    QSqlQuery query = gDatabase.readSql("select log_type,log_device,log_event from tbl_log order by id", {});
    while (query.next())
        rows << QString("%1|%2|%3")
                    .arg(query.value(0).toInt())
                    .arg(query.value(1).toString(), query.value(2).toString());
    return rows;
}

void TestAcknowledgedChanges::bothChangesLogged_data()
{
    QTest::addColumn<Change>("change");
    // What the device was sent, in order, and the device log after both acknowledgements.
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QStringList>("log");

    // In the expected data, entries reporting an exceeded lower limit carry log type 1 and the
    // others type 0.
    const QString fh = "1|fh_Bath|room temperature is 21\u00B0C,";
    // Each floor-heating frame is function, value, 0, 0, 1. Function 18 hex sets the point and 14
    // hex switches power.
    QTest::newRow("floor heating: set point 18, then power off")
        << Change::FloorHeatSetPointThenPower
        << QStringList({"E3D8:" + hex({0x18, 18, 0, 0, 1}), "E3D8:" + hex({0x14, 0, 0, 0, 1})})
        << QStringList({fh + "setting temperature is 18\u00B0C,the lower effective temperature limit(20\u00B0C) has "
                             "been exceeded",
                        "0|fh_Bath|room temperature is 21\u00B0C,status is off"});
    QTest::newRow("floor heating: power on, then set point 18")
        << Change::FloorHeatPowerThenSetPoint
        << QStringList({"E3D8:" + hex({0x14, 1, 0, 0, 1}), "E3D8:" + hex({0x18, 18, 0, 0, 1})})
        << QStringList({"0|fh_Bath|room temperature is 21\u00B0C,setting temperature is 23\u00B0C",
                        fh + "setting temperature is 18\u00B0C,the lower effective temperature limit(20\u00B0C) has "
                             "been exceeded"});
    // The air-conditioner frames differ only in their second byte, 24 then 18, the set point sent.
    const QString ac = "|ac_Bedroom|room temperature is 25\u00B0C,cool mode,setting temperature is ";
    QTest::newRow("air conditioner: power on, then set point 18")
        << Change::AirConditionerPowerThenSetPoint
        << QStringList({"E0EE:" + hex({1, 24, 0x00, 1, 24, 24, 24, 0}), "E0EE:" + hex({1, 18, 0x00, 1, 24, 24, 24, 0})})
        << QStringList({"0" + ac + "24\u00B0C,auto speed",
                        "1" + ac +
                            "18\u00B0C,the lower effective temperature limit(20\u00B0C) has been exceeded"
                            ",auto speed"});
    // Light frames are channel, level, 0, 0. The dimmer is on channel 3 and goes to 0, then 65.
    QTest::newRow("dimmer: switched off, then slid to 65")
        << Change::DimmerPressThenSlide << QStringList({"0031:" + hex({3, 0, 0, 0}), "0031:" + hex({3, 65, 0, 0})})
        << QStringList({"0|light_Desk|status is off", "0|light_Desk|status is 65%"});
    // Colour temperature goes out on channel 102 with 50, then the level on channel 2 with 70.
    // Both log rows show the same colour temperature.
    QTest::newRow("DALI DT8: colour temperature, then level")
        << Change::Dt8TemperatureThenLevel
        << QStringList({"0031:" + hex({102, 50, 0, 0}), "0031:" + hex({2, 70, 0, 0})})
        << QStringList({"0|light_Desk|status is level 40%,temperature is 4600(kelvin)",
                        "0|light_Desk|status is level 70%,temperature is 4600(kelvin)"});
    QTest::newRow("on/off light: on, then off")
        << Change::OnOffTwoPresses << QStringList({"0031:" + hex({1, 100, 0, 0}), "0031:" + hex({1, 0, 0, 0})})
        << QStringList({"0|light_Desk|status is on", "0|light_Desk|status is off"});
    // The master switch sits on channel 2 and goes on, then off.
    QTest::newRow("master switch: on, then off")
        << Change::MasterTwoPresses << QStringList({"0031:" + hex({2, 100, 0, 0}), "0031:" + hex({2, 0, 0, 0})})
        << QStringList({"0|master|status is on", "0|master|status is off"});
}

void TestAcknowledgedChanges::bothChangesLogged()
{
    QFETCH(Change, change);
    QFETCH(QStringList, frames);
    QFETCH(QStringList, log);
    int slider = 0;
    // The address of slider identifies the source of a slider move.
    const void *sliderSource = &slider;
    SimulatedDevice *d = nullptr;
    // Points at heard once countHeard has been called for the session's acknowledgement opcode.
    const int *acks = nullptr;
    // The first change and the second within the tick; then the tick that sends a change still waiting.
    switch (change) {
    case Change::FloorHeatSetPointThenPower:
    case Change::FloorHeatPowerThenSetPoint: {
        d = device(40);
        actAsFloorHeating(*d);
        const bool setPointFirst = change == Change::FloorHeatSetPointThenPower;
        // Status 1 when the set point comes first, so the later power-off is a change. Status 0
        // otherwise, so power-on is.
        auto *zone = new FloorHeatingSession(climate(2, 40, setPointFirst ? 1 : 0), true, testframes::dispatcher());
        session.reset(zone);
        // E3D9 hex, one above the control opcode, is the acknowledgement that is counted.
        acks = countHeard(0xE3D9);
        if (setPointFirst) {
            zone->changeSetPoint(18);
            zone->switchPower(0);
        } else {
            zone->switchPower(1);
            zone->changeSetPoint(18);
        }
        break;
    }
    case Change::AirConditionerPowerThenSetPoint: {
        d = device(30);
        actAsAirConditioner(*d);
        auto *unit = new AirConditionerSession(climate(0, 30, 0), true, testframes::dispatcher());
        session.reset(unit);
        acks = countHeard(0xE0EF);
        unit->switchPower(1);
        unit->changeSetPoint(18);
        break;
    }
    case Change::DimmerPressThenSlide:
    case Change::Dt8TemperatureThenLevel:
    case Change::OnOffTwoPresses: {
        d = device(24);
        LightController *state = new LightController;
        // The controller state lives as long as the device and is deleted when the device is.
        connect(d, &QObject::destroyed, [state] { delete state; });
        panelbus::actAsLightController(*d, state);
        acks = countHeard(0x0032);
        if (change == Change::DimmerPressThenSlide) {
            auto *dimmer = new LightSession(light(LightDimmer, 24, 3, 40, 40, 0), true, testframes::dispatcher());
            session.reset(dimmer);
            dimmer->switchTo(0);
            dimmer->moveSlider(LightSession::Slider::Level, 65, sliderSource);
        } else if (change == Change::Dt8TemperatureThenLevel) {
            auto *dt8 =
                new LightSession(light(LightDaliDt8, 24, 2, 40 * 256 + 20, 40, 20), true, testframes::dispatcher());
            session.reset(dt8);
            // A second address, so the two slider moves come from different sources.
            const int otherSlider = 0;
            dt8->moveSlider(LightSession::Slider::ColourTemperature, 50, &otherSlider);
            dt8->moveSlider(LightSession::Slider::Level, 70, sliderSource);
        } else {
            auto *onOff = new LightSession(light(LightOnOff, 24, 1, 0, 0, 0), true, testframes::dispatcher());
            session.reset(onOff);
            onOff->switchTo(100);
            onOff->switchTo(0);
        }
        break;
    }
    case Change::MasterTwoPresses: {
        d = device(41);
        LightController *state = new LightController;
        connect(d, &QObject::destroyed, [state] { delete state; });
        panelbus::actAsLightController(*d, state);
        auto *strip = new OccupancySession(testframes::dispatcher());
        session.reset(strip);
        strip->setListening(true);
        occupationMasterRecord parts;
        std::memset(&parts, 0, sizeof parts);
        parts.room_id = roomId;
        // The master goes into the database with the same subnet, device and channel given to the
        // session below.
        QVERIFY(addMaster(roomId, 1, 41, 2));
        parts.master_subnet_id = 1;
        parts.master_device_id = 41;
        parts.master_channel = 2;
        strip->setDevices(parts);
        acks = countHeard(0x0032);
        // Two presses within the tick, sending on, then off.
        strip->switchMaster();
        strip->switchMaster();
        break;
    }
    }
    // The second change's frame left at once, or waits for the tick.
    QTRY_VERIFY(*acks >= 1);
    // Calling slotsSetStatus stands in for the tick, sending a change still waiting for its frame.
    session->slotsSetStatus();
    QTRY_COMPARE(*acks, 2);
    QTRY_VERIFY(session->isRefreshFinished());
    // Both the frames the device received and the log are compared only after the device has
    // settled.
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), frames);
    QCOMPARE(logged(), log);
}

QTEST_GUILESS_MAIN(TestAcknowledgedChanges)
#include "tst_acknowledgedchanges.moc"
