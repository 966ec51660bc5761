// The light's session without any widget (the test runs on a core application, where none could be made), against
// simulated light controllers on loopback: the frames of every light type byte for byte, what it stores and logs, the
// switch with memory, the deferred slider frames, listening, and the cycle's repetition and lost connection. Ticks are
// driven by hand (the tick interval is an hour).

#include "core/globals.h"
#include "model/lightsession.h"
#include "tests/panels/panelbus.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstring>

using namespace projectfixture;
using panelbus::hex;
using panelbus::LightController;
using panelbus::repeated;

namespace {

// In milliseconds. With ticks this far apart, the pacing timer does not fire while a QTRY macro
// waits. The tests call slotsGetStatus or slotsSetStatus wherever a tick is meant.
constexpr int manualTick = 3600 * 1000;

// One row of a light: index 0 the light's own row, 1 to 3 the further rows of an RGB light.
struct Row
{
    int subnet;
    int device;
    int channel;
    // Written as the row's brightness in both the lightRecord and tbl_light. Left at 0 it means no
    // kept level, and the "dimmer, nothing kept" case then switches on at 100.
    int level = 0;
};

} // namespace

// Qt Test runs the private slots as test functions, with init before each and cleanup after. The
// helpers below put a light into tbl_light, build a session on it and add simulated controllers,
// all held in the lists until cleanup deletes them.
class TestLightSession : public QObject
{
    Q_OBJECT

private slots:
    // Runs once: every test of the class shares the one temporary home.
    void initTestCase();
    // Runs before every test function and every data row, so each gets a fresh database and room.
    void init();
    void cleanup();

    // Data functions like this one feed the test slot of the same name, one run per row.
    void readsEachType_data();
    void readsEachType();
    void silentDeviceTenFramesOneToast();
    void rgbRowsOnTheirOwnDevices();
    void rgbOnOneDeviceWithoutWhiteChannel();
    void switchWithMemory_data();
    void switchWithMemory();
    void deferredSliders();
    void everySliderValueReachesTheDevice_data();
    void everySliderValueReachesTheDevice();
    void slidAfterAPressKeepsTheSlidLevel();
    void chosenColourSentAtOnce();
    void sceneLight();
    void listening_data();
    void listening();
    void idleSessionStoresButSendsNothing();
    void pageChangeStopsTheControl();
    void hubStopClearsWhatSessionsHeardOrRan();
    void lateAcknowledgementAfterLost();
    void switchDuringAnUnansweredRead();
    void lateReadReplyIsNoAcknowledgement_data();
    void lateReadReplyIsNoAcknowledgement();

private:
    // Counts the station's acknowledgements (0x0032) heard from now on; the session has handled each once counted.
    int *countAcknowledgements();

    // The light as stored in the room (its rows in tbl_light) and as a session reads it.
    lightRecord light(int type, const QList<Row> &rows, int usId = 0);
    // alwaysListen defaults to true, so a session takes the replies it hears without setListening
    // being called.
    LightSession *session(const lightRecord &record, bool alwaysListen = true);
    // When no state is given, a fresh LightController is made and kept in controllers, so cleanup
    // deletes it.
    SimulatedDevice *device(quint8 subnet, quint8 deviceId, LightController *state = nullptr);
    // Counts log rows written for the light named "Desk" with log_type 0 and the given event text.
    int logRows(const QString &event) const;
    // An rgb of -1 adds no rgb filter; 1 to 4 picks one row of an RGB light.
    QVariant stored(const QString &column, int rgb = -1) const;

    QTemporaryDir home;
    // Owned by the test: cleanup deletes everything in these three lists.
    QList<SimulatedDevice *> devices;
    QList<LightController *> controllers;
    QList<LightSession *> sessions;
    // Connections made by countAcknowledgements. They are cut in cleanup so one test's counter
    // does not keep counting during the next, since the test object outlives each test.
    QList<QMetaObject::Connection> hearing;
    // Reset to 0 by each countAcknowledgements call; read through the pointer that call returns.
    int heardAcknowledgements = 0;
    // The room made in init. Every light of a test is added to it, and stored() filters on it.
    int roomId = 0;
};

void TestLightSession::initTestCase()
{
    testenv::useFreshHome(home);
}

void TestLightSession::init()
{
    REQUIRE_PRIVATE_NETWORK();
    QVERIFY(panelbus::open());
    // Set before any session exists, so no session of the test runs on another interval.
    testframes::dispatcher().pace().setTickInterval(manualTick);
    // Anything the application writes below its directory lands in the temporary home.
    gAppDirPath = home.path();
    // A new database for each test, so stored(), logRows() and the empty-log checks see only the
    // current test's rows.
    openFreshDatabase(QDir(home.path()).filePath("sessions.db3"));
    roomId = addPlace("North", "Ground", "101").roomId;
}

void TestLightSession::cleanup()
{
    // Cut first, while the counter still exists.
    for (const QMetaObject::Connection &c : hearing)
        disconnect(c);
    hearing.clear();
    // Sessions go first. Controllers go after the devices that were handed a pointer to them.
    qDeleteAll(sessions);
    sessions.clear();
    qDeleteAll(devices);
    devices.clear();
    qDeleteAll(controllers);
    controllers.clear();
}

lightRecord TestLightSession::light(int type, const QList<Row> &rows, int usId)
{
    lightRecord record;
    // Every row that is not given stays zero: channel 0, level 0, empty version.
    std::memset(&record, 0, sizeof record);
    // Fixed at 1, the id that stored() reads back.
    record.light_id = 1;
    record.light_type = type;
    record.us_id = usId;
    record.room_id = roomId;
    // The remark gives the log device 'light_Desk' and the toast text "Desk lost connection".
    std::strcpy(record.light_remark, "Desk");
    for (int i = 0; i < rows.size(); ++i) {
        const Row &r = rows.at(i);
        // An RGB light numbers its rows 1 to 4 in the rgb column. For example, the fourth Row, at
        // i = 3, gets rgb 4, the row stored("brightness", 4) reads. Other types store 0.
        record.rgb[i] = type == LightRgb ? i + 1 : 0;
        record.subnet_id[i] = r.subnet;
        record.device_id[i] = r.device;
        record.channel[i] = r.channel;
        record.brightness[i] = r.level;
        LightRow stored;
        stored.lightId = 1;
        stored.type = type;
        stored.remark = "Desk";
        stored.subnet = r.subnet;
        stored.device = r.device;
        stored.channel = r.channel;
        stored.brightness = r.level;
        stored.usId = usId;
        stored.rgb = record.rgb[i];
        // A failed insert only warns; the test then fails on its later stored() checks.
        if (!addLight(roomId, stored))
            qWarning("the light's row could not be added");
    }
    return record;
}

LightSession *TestLightSession::session(const lightRecord &record, bool alwaysListen)
{
    // Every session shares the one dispatcher and is deleted in cleanup.
    auto *s = new LightSession(record, alwaysListen, testframes::dispatcher());
    sessions << s;
    return s;
}

SimulatedDevice *TestLightSession::device(quint8 subnet, quint8 deviceId, LightController *state)
{
    SimulatedDevice *d = panelbus::addDevice(subnet, deviceId, nullptr);
    devices << d;
    if (!state) {
        state = new LightController;
        controllers << state;
    }
    // From here the device answers the station's frames as a light controller using the given
    // state.
    panelbus::actAsLightController(*d, state);
    return d;
}

int TestLightSession::logRows(const QString &event) const
{
    return rowCount("tbl_log", "log_device='light_Desk' and log_event=? and log_type=0", {event});
}

QVariant TestLightSession::stored(const QString &column, int rgb) const
{
    // The column is spliced into the SQL text; only column names written in this file reach it.
    QString sql = QString("select %1 from tbl_light where light_id=1 and room_id=?").arg(column);
    if (rgb >= 0)
        sql += QString(" and rgb=%1").arg(rgb);
    return value(sql, {roomId}, column);
}

void TestLightSession::readsEachType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("channel");
    // Frames the device receives, each as its opcode in hex, a colon and its payload in hex.
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<int>("level");
    // The value expected in tbl_light. For HSB RGB it packs the three bytes as 50 * 65536 + 80 *
    // 256 + 240 = 3297520.
    QTest::addColumn<int>("storedBrightness");
    // The log event expected. An empty text means no log row at all; for HSB RGB the test builds
    // the text itself.
    QTest::addColumn<QString>("event");
    // How many times stateChanged should fire.
    QTest::addColumn<int>("shown");

    // Channel 3 reads the third level byte of the controller in the test, 0x46 = 70. The on/off
    // light stores 70 but logs "status is on".
    QTest::newRow("on/off") << int(LightOnOff) << 3 << QStringList({"EFFD:", "0033:"}) << 70 << 70 << "status is on"
                            << 1;
    QTest::newRow("dimmer") << int(LightDimmer) << 2 << QStringList({"EFFD:", "0033:"}) << 40 << 40 << "status is 40%"
                            << 1;
    // Channel 4 reads 0x00, which is logged as off.
    QTest::newRow("dimmer off") << int(LightDimmer) << 4 << QStringList({"EFFD:", "0033:"}) << 0 << 0 << "status is off"
                                << 1;
    QTest::newRow("HSB RGB") << int(LightHsbRgb) << 2 << QStringList({"EFFD:", "2036:02"}) << 50
                             << 50 * 65536 + 80 * 256 + 240 << "" << 1;
    // A scene light sends no frame, changes nothing and logs nothing.
    QTest::newRow("scene: never read") << int(LightScene) << 1 << QStringList() << 0 << 0 << "" << 0;
    // A DALI DT8 light asks only for device information: level and log stay 0 and empty.
    QTest::newRow("DALI DT8: device information only")
        << int(LightDaliDt8) << 1 << QStringList({"EFFD:"}) << 0 << 0 << "" << 0;
}

void TestLightSession::readsEachType()
{
    QFETCH(int, type);
    QFETCH(int, channel);
    QFETCH(QStringList, frames);
    QFETCH(int, level);
    QFETCH(int, storedBrightness);
    QFETCH(QString, event);
    QFETCH(int, shown);
    LightController state;
    // Channels 1 to 4 answer 10, 40, 70 and 0.
    state.levels = QByteArray("\x0A\x28\x46\x00", 4);
    // The HSB colour answers 50, 80 and 240.
    state.hsb = QByteArray("\x32\x50\xF0", 3);
    SimulatedDevice *d = device(1, 11, &state);
    LightSession *s = session(light(type, {{1, 11, channel}}));
    QSignalSpy changes(s, &DeviceSession::stateChanged);
    s->cancelFirstShowing();
    // The delay is 0, so the first frame goes out within this call.
    s->startRefreshDelayed(0);
    QTRY_VERIFY(s->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), frames);
    QCOMPARE(s->deviceInfo().brightness[0], level);
    QCOMPARE(stored("brightness").toInt(), storedBrightness);
    QCOMPARE(changes.size(), shown);
    // Rows 1 and 2 of an HSB light carry the other two colour bytes. The logged text is built from
    // the session's own swatch colour, so the check does not depend on how the colour is
    // converted.
    if (type == LightHsbRgb) {
        QCOMPARE(s->deviceInfo().brightness[1], 80);
        QCOMPARE(s->deviceInfo().brightness[2], 240);
        const QColor c = s->swatchColor();
        event = QString::asprintf("status is red=%d,green=%d,blue=%d", c.red(), c.green(), c.blue());
    }
    if (event.isEmpty()) {
        QCOMPARE(rowCount("tbl_log"), 0);
    } else {
        QCOMPARE(logRows(event), 1);
        QCOMPARE(rowCount("tbl_log"), 1);
    }
    // Every type but the scene reads device information, which gives the original type 0x0260 and
    // the version "V1.0".
    if (type != LightScene) {
        QCOMPARE(s->deviceInfo().original_type[0], 0x0260);
        QCOMPARE(stored("version").toString(), QString("V1.0"));
    }
    // The next tick ends the read.
    s->slotsGetStatus();
    QVERIFY(!s->hasPendingTick());
}

void TestLightSession::silentDeviceTenFramesOneToast()
{
    SimulatedDevice *d = device(1, 13);
    // Nothing from this device is ever answered, so the read repeats on every tick.
    d->answers = false;
    LightSession *s = session(light(LightDimmer, {{1, 13, 1}}));
    QSignalSpy toast(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    QSignalSpy offline(s, &DeviceSession::offlineChanged);
    s->startRefreshDelayed(0); // 0 s
    // Ticks 1 to 9, one per simulated second. The read does not finish before the ninth, and it
    // finishes with no toast and no offline state.
    for (int second = 1; second <= 9; ++second) {
        QVERIFY(!s->isRefreshFinished());
        s->slotsGetStatus();
    }
    QVERIFY(s->isRefreshFinished());
    QCOMPARE(toast.size(), 0);
    QVERIFY(!s->isOffline());
    s->slotsGetStatus(); // 10 s
    QCOMPARE(toast.size(), 1);
    QCOMPARE(toast.first().at(0).toString(), QString("Desk lost connection"));
    QVERIFY(s->isOffline());
    QCOMPARE(offline.last().at(0).toBool(), true);
    QVERIFY(!s->hasPendingTick());
    QVERIFY(panelbus::settle(*d));
    // Ten device-information frames in all across the start and the ten ticks; after the loss
    // nothing more is sent.
    QCOMPARE(panelbus::framesTo(*d), repeated(10, "EFFD:"));

    // A new start shows it online again.
    s->startRefreshDelayed(0);
    QVERIFY(!s->isOffline());
    QCOMPARE(offline.last().at(0).toBool(), false);
}

void TestLightSession::rgbRowsOnTheirOwnDevices()
{
    QList<SimulatedDevice *> rowDevices;
    QList<Row> rows;
    for (int i = 0; i < 4; ++i) {
        auto *state = new LightController;
        controllers << state;
        // A single channel, answering 10, 20, 30 or 40 for the rows in order.
        state->levels = QByteArray(1, char(10 * (i + 1)));
        rowDevices << device(2, quint8(20 + i), state);
        // Every row is on channel 1 of its own device 20 to 23.
        rows << Row{2, 20 + i, 1};
    }
    LightSession *s = session(light(LightRgb, rows));
    s->startRefreshDelayed(0);
    QTRY_VERIFY(s->isRefreshFinished());
    for (SimulatedDevice *d : rowDevices) {
        QVERIFY(panelbus::settle(*d));
        QCOMPARE(panelbus::framesTo(*d), QStringList({"EFFD:", "0033:"}));
    }
    const lightRecord r = s->deviceInfo();
    QCOMPARE(QList<int>({r.brightness[0], r.brightness[1], r.brightness[2], r.brightness[3]}),
             QList<int>({10, 20, 30, 40}));
    // Row 4, the white row, stores 40.
    QCOMPARE(stored("brightness", 4).toInt(), 40);
    QCOMPARE(stored("version", 3).toString(), QString("V1.0"));
    // The colour takes 10, 20 and 30 percent of 255: 25.5, 51 and 76.5, logged as 25, 51 and 76.
    // The white row's 40 is not part of it.
    QCOMPARE(logRows("status is red=25,green=51,blue=76"), 1);
    QCOMPARE(rowCount("tbl_log"), 1);
    QCOMPARE(s->swatchColor(), QColor(25, 51, 76));

    // Switched off and on: the control runs through the rows in order, and the levels come back.
    for (SimulatedDevice *d : rowDevices)
        d->framesFromStation.clear();
    s->switchTo(0);
    QTRY_VERIFY(s->isRefreshFinished());
    QVERIFY(!s->isOn());
    s->switchTo(100);
    QTRY_VERIFY(s->isRefreshFinished());
    // Each row's device gets level 0, then back its own 10 * (i + 1) that the read had found.
    for (int i = 0; i < 4; ++i) {
        QVERIFY(panelbus::settle(*rowDevices.at(i)));
        QCOMPARE(panelbus::framesTo(*rowDevices.at(i)),
                 QStringList({"0031:" + hex({1, 0, 0, 0}), "0031:" + hex({1, 10 * (i + 1), 0, 0})}));
    }
    QVERIFY(s->isOn());
}

void TestLightSession::rgbOnOneDeviceWithoutWhiteChannel()
{
    LightController state;
    // Channels 1 to 3 answer 20, 40 and 60, read as red, green and blue.
    state.levels = QByteArray("\x14\x28\x3C", 3);
    SimulatedDevice *d = device(1, 17, &state);
    SimulatedDevice *white = device(1, 18);
    LightSession *s = session(light(LightRgb, {{1, 17, 1}, {1, 17, 2}, {1, 17, 3}, {1, 18, 0}}));
    s->startRefreshDelayed(0);
    QTRY_VERIFY(s->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    // One answer of the device serves all three rows; the white row without a channel takes no part.
    QCOMPARE(panelbus::framesTo(*d), QStringList({"EFFD:", "0033:"}));
    QVERIFY(panelbus::settle(*white));
    QCOMPARE(panelbus::framesTo(*white), QStringList());
    // Row 3 stores 60, the blue channel's level.
    QCOMPARE(stored("brightness", 3).toInt(), 60);
    // 20, 40 and 60 percent of 255 give 51, 102 and 153 exactly.
    QCOMPARE(logRows("status is red=51,green=102,blue=153"), 1);
}

void TestLightSession::switchWithMemory_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("frames"); // off, then on
    QTest::newRow("dimmer at 40") << int(LightDimmer) << 40
                                  << QStringList({"0031:" + hex({1, 0, 0, 0}), "0031:" + hex({1, 40, 0, 0})});
    // A kept level of 0 turns the dimmer on at 100.
    QTest::newRow("dimmer, nothing kept")
        << int(LightDimmer) << 0 << QStringList({"0031:" + hex({1, 0, 0, 0}), "0031:" + hex({1, 100, 0, 0})});
    QTest::newRow("on/off") << int(LightOnOff) << 100
                            << QStringList({"0031:" + hex({1, 0, 0, 0}), "0031:" + hex({1, 100, 0, 0})});
    // An HSB light switches with opcode 2034 and its kept level 30.
    QTest::newRow("HSB RGB") << int(LightHsbRgb) << 30
                             << QStringList({"2034:" + hex({1, 0, 0, 0, 0}), "2034:" + hex({1, 30, 0, 0, 0})});
}

void TestLightSession::switchWithMemory()
{
    QFETCH(int, type);
    QFETCH(int, level);
    QFETCH(QStringList, frames);
    SimulatedDevice *d = device(1, 19);
    // The level is the row's kept brightness; no read runs before the switching.
    LightSession *s = session(light(type, {{1, 19, 1, level}}));
    s->switchTo(0);
    QTRY_VERIFY(s->isRefreshFinished());
    QVERIFY(!s->isOn());
    s->switchTo(100);
    QTRY_VERIFY(s->isRefreshFinished());
    QVERIFY(s->isOn());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), frames);
}

void TestLightSession::deferredSliders()
{
    SimulatedDevice *d = device(1, 23);
    // Without answers no slider frame is acknowledged, so the control keeps running.
    d->answers = false;
    LightSession *s = session(light(LightDaliDt8, {{1, 23, 5, 50}}));
    int temperature = 0;
    int brightness = 0;
    s->moveSlider(LightSession::Slider::ColourTemperature, 30, &temperature);
    s->moveSlider(LightSession::Slider::ColourTemperature, 35,
                  &temperature); // the same slider restarts the wait
    QVERIFY(s->controlRuns());
    // The colour-temperature frame waits for this tick.
    QVERIFY(s->hasPendingTick());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList());
    // The other slider: the waiting colour-temperature frame goes out now, the level's one tick later.
    s->moveSlider(LightSession::Slider::Level, 60, &brightness);
    QVERIFY(panelbus::settle(*d));
    // The colour-temperature frame addresses channel 5 + 100 = 105 with the latest value, 35; the
    // earlier 30 never goes out.
    QCOMPARE(panelbus::framesTo(*d), QStringList({"0031:" + hex({105, 35, 0, 0})}));
    // The level frame, on channel 5 itself, waited one tick behind.
    s->slotsSetStatus();
    QVERIFY(panelbus::settle(*d));
    // framesTo holds every frame the device has received so far, so the earlier one is listed
    // again.
    QCOMPARE(panelbus::framesTo(*d), QStringList({"0031:" + hex({105, 35, 0, 0}), "0031:" + hex({5, 60, 0, 0})}));

    // Acknowledged on channel + 100: only the colour temperature changes, stored with the level.
    d->answers = true;
    d->framesFromStation.clear();
    s->moveSlider(LightSession::Slider::ColourTemperature, 100, &temperature);
    // This tick sends the waiting value 100.
    s->slotsSetStatus();
    QTRY_VERIFY(s->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"0031:" + hex({105, 100, 0, 0})}));
    QCOMPARE(s->deviceInfo().brightness[0], 60);
    QCOMPARE(s->deviceInfo().brightness[1], 100);
    // The level and temperature pack as 60 * 256 + 100 = 15460.
    QCOMPARE(stored("brightness").toInt(), 60 * 256 + 100);
    // A slider value of 100 is logged as 2700 kelvin.
    QCOMPARE(logRows("status is level 60%,temperature is 2700(kelvin)"), 1);
    QCOMPARE(s->swatchColor(), QColor(218, 103, 19));
}

int *TestLightSession::countAcknowledgements()
{
    heardAcknowledgements = 0;
    // The opcode sits at bytes 21 and 22 of a heard frame, so frames of 22 bytes or fewer are not
    // counted.
    hearing << connect(&gBroadcastSocket, &BroadcastSocket::dataIsComming, this, [this](quint8 *frame, qlonglong n) {
        if (n > 22 && frame[21] == 0x00 && frame[22] == 0x32)
            ++heardAcknowledgements;
    });
    // A pointer to the member, so QTRY_COMPARE rereads the live count.
    return &heardAcknowledgements;
}

void TestLightSession::everySliderValueReachesTheDevice_data()
{
    QTest::addColumn<bool>("temperatureFirst");
    QTest::newRow("colour temperature, then level") << true;
    QTest::newRow("level, then colour temperature") << false;
}

void TestLightSession::everySliderValueReachesTheDevice()
{
    // Both sliders of a DALI DT8 light moved within one tick, the device acknowledging every frame at once: the
    // first slider's frame goes out at the second's move and is answered before the second's frame is due. Both
    // values reach the device, and what is shown and stored is what it acknowledged.
    QFETCH(bool, temperatureFirst);
    SimulatedDevice *d = device(1, 23);
    lightRecord dt8 = light(LightDaliDt8, {{1, 23, 5, 50}});
    // Only the record gets a colour temperature of 20; the stored row keeps 50 as its brightness.
    // The move to 30 is therefore a change.
    dt8.brightness[1] = 20;
    LightSession *s = session(dt8);
    const int *acks = countAcknowledgements();
    int temperatureSlider = 0;
    int levelSlider = 0;
    const auto moveTemperature = [&] {
        s->moveSlider(LightSession::Slider::ColourTemperature, 30, &temperatureSlider);
    };
    const auto moveLevel = [&] { s->moveSlider(LightSession::Slider::Level, 80, &levelSlider); };
    const QString temperatureFrame = "0031:" + hex({105, 30, 0, 0});
    const QString levelFrame = "0031:" + hex({5, 80, 0, 0});
    if (temperatureFirst) {
        moveTemperature();
        moveLevel();
    } else {
        moveLevel();
        moveTemperature();
    }
    // One acknowledgement: the first slider's frame went out at the second's move.
    QTRY_COMPARE(*acks, 1);
    QCOMPARE(panelbus::framesTo(*d), QStringList({temperatureFirst ? temperatureFrame : levelFrame}));
    // The second slider's value still waits, so the control is not over.
    QVERIFY(!s->isRefreshFinished());

    // The tick one interval after the last move sends the second slider's value.
    s->slotsSetStatus();
    QTRY_COMPARE(*acks, 2);
    QVERIFY(s->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), temperatureFirst ? QStringList({temperatureFrame, levelFrame})
                                                      : QStringList({levelFrame, temperatureFrame}));
    QCOMPARE(s->deviceInfo().brightness[0], 80);
    QCOMPARE(s->deviceInfo().brightness[1], 30);
    // 80 * 256 + 30 = 20510.
    QCOMPARE(stored("brightness").toInt(), 80 * 256 + 30);
    QCOMPARE(logRows("status is level 80%,temperature is 5360(kelvin)"), 1);

    // Nothing further: the next tick ends the control.
    s->slotsSetStatus();
    QVERIFY(!s->hasPendingTick());
    QVERIFY(panelbus::settle(*d));
    // No frame is repeated after its acknowledgement.
    QCOMPARE(panelbus::framesTo(*d).size(), 2);
}

void TestLightSession::slidAfterAPressKeepsTheSlidLevel()
{
    // A dimmer switched off by a press and then slid within the tick: the press's acknowledgement comes while the
    // slider's level waits, and must not end the control with the press's level.
    SimulatedDevice *d = device(1, 24);
    LightSession *s = session(light(LightDimmer, {{1, 24, 3, 40}}));
    const int *acks = countAcknowledgements();
    int slider = 0;
    // The press's frame goes out at once, with level 0.
    s->switchTo(0);
    s->moveSlider(LightSession::Slider::Level, 65, &slider);
    // The first acknowledgement is for the press's level 0.
    QTRY_COMPARE(*acks, 1);
    QVERIFY(!s->isRefreshFinished());
    // The record already shows the slid 65, not the acknowledged 0.
    QCOMPARE(s->deviceInfo().brightness[0], 65);
    // The tick sends the waiting 65.
    s->slotsSetStatus();
    QTRY_COMPARE(*acks, 2);
    QVERIFY(s->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"0031:" + hex({3, 0, 0, 0}), "0031:" + hex({3, 65, 0, 0})}));
    QCOMPARE(s->deviceInfo().brightness[0], 65);
    QCOMPARE(stored("brightness").toInt(), 65);
}

void TestLightSession::chosenColourSentAtOnce()
{
    SimulatedDevice *d = device(1, 26);
    LightSession *s = session(light(LightHsbRgb, {{1, 26, 2, 100}}));
    // The record is copied and then changed, so the choice goes in only through applyChosen.
    lightRecord chosen = s->deviceInfo();
    chosen.brightness[0] = 50;
    chosen.brightness[1] = 160;
    chosen.brightness[2] = 240;
    // Sent without waiting for a tick; the device's answer ends the control.
    s->applyChosen(chosen);
    QTRY_VERIFY(s->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    // One frame: channel 2, then 50, 160, 0 and 240 in that order.
    QCOMPARE(panelbus::framesTo(*d), QStringList({"2034:" + hex({2, 50, 160, 0, 240})}));
    // 50 * 65536 + 160 * 256 + 240 = 3318000.
    QCOMPARE(stored("brightness").toInt(), 50 * 65536 + 160 * 256 + 240);
}

void TestLightSession::sceneLight()
{
    SimulatedDevice *d = device(1, 27);
    // us_id 9 is the scene that switching on calls.
    LightSession *s = session(light(LightScene, {{1, 27, 4}}, 9));
    s->startRefreshDelayed(0);
    // A scene light finishes its read at once, sending nothing.
    QVERIFY(s->isRefreshFinished());
    s->switchTo(100);
    QTRY_VERIFY(s->isRefreshFinished());
    s->switchTo(0);
    QTRY_VERIFY(s->isRefreshFinished());
    // The finished control's timer stops on its next tick; a scene step starts no cycle of its own.
    s->slotsSetStatus();
    QVERIFY(!s->hasPendingTick());
    s->stepScene(false);
    s->stepScene(true);
    QVERIFY(!s->hasPendingTick());
    QVERIFY(panelbus::settle(*d));
    // On calls scene 9 of channel 4 and off calls scene 0. stepScene(false) sends 07 and
    // stepScene(true) sends 87.
    QCOMPARE(panelbus::framesTo(*d), QStringList({"0002:" + hex({4, 9}), "0002:" + hex({4, 0}),
                                                  "F03C:" + hex({4, 0x07}), "F03C:" + hex({4, 0x87})}));
    QCOMPARE(logRows("status is on"), 1);
    QCOMPARE(logRows("status is off"), 1);

    // Acknowledgements: scene 0 or the light's own scene number; any other is ignored.
    d->answers = false;
    for (int sceneNumber : {9, 0, 5}) {
        s->switchTo(100);
        // A reply of opcode 0003 naming channel 4 and the scene number.
        panelbus::deliver(panelbus::replyFrom(1, 27, 0x0003, QByteArray() + char(4) + char(sceneNumber)));
        // Scenes 9 and 0 end the control; 5 leaves it running.
        QCOMPARE(s->isRefreshFinished(), sceneNumber != 5);
    }
}

void TestLightSession::listening_data()
{
    QTest::addColumn<bool>("alwaysListen");
    QTest::addColumn<int>("told"); // -1: nothing said, 0/1: setListening, 2/3: a
                                   // rule answering false/true
    QTest::addColumn<bool>("hears");
    QTest::newRow("nothing said") << false << -1 << false;
    QTest::newRow("told not to") << false << 0 << false;
    QTest::newRow("told to") << false << 1 << true;
    QTest::newRow("rule says no") << false << 2 << false;
    QTest::newRow("rule says yes") << false << 3 << true;
    // A session made with alwaysListen hears replies even after setListening(false).
    QTest::newRow("always, though told not to") << true << 0 << true;
}

void TestLightSession::listening()
{
    QFETCH(bool, alwaysListen);
    QFETCH(int, told);
    QFETCH(bool, hears);
    // No device 31 exists; the reply below is delivered by hand.
    LightSession *s = session(light(LightDimmer, {{1, 31, 1}}), alwaysListen);
    if (told == 0 || told == 1)
        s->setListening(told == 1);
    if (told >= 2) {
        s->setListening(told == 2); // the rule wins over the value
        s->setListeningRule([told] { return told == 3; });
    }
    QCOMPARE(s->isListening(), hears);
    // A device-information reply. Only a listening session puts "V2" into version[0].
    panelbus::deliver(panelbus::replyFrom(1, 31, 0xEFFE, "V2"));
    QCOMPARE(QByteArray(s->deviceInfo().version[0]), hears ? QByteArray("V2") : QByteArray());
}

void TestLightSession::idleSessionStoresButSendsNothing()
{
    SimulatedDevice *d = device(1, 32);
    // It would not answer, but the session never asks it anything.
    d->answers = false;
    LightSession *s = session(light(LightDimmer, {{1, 32, 2}}));
    QSignalSpy changes(s, &DeviceSession::stateChanged);
    panelbus::deliver(panelbus::replyFrom(1, 32, 0xEFFE, "V3"));
    // A level reply with no read running. Its last byte, 0x21 = 33, is what the record takes for
    // channel 2.
    panelbus::deliver(panelbus::replyFrom(1, 32, 0x0034, QByteArray("\x02\x05\x21", 3)));
    QCOMPARE(s->deviceInfo().brightness[0], 33);
    // One stateChanged for the level. The version alone is not counted here, since both replies
    // come before the check.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(stored("brightness").toInt(), 33);
    QCOMPARE(stored("version").toString(), QString("V3"));
    QCOMPARE(logRows("status is 33%"), 1);
    QVERIFY(panelbus::settle(*d));
    // Hearing a reply stores and logs it without sending a frame.
    QCOMPARE(panelbus::framesTo(*d), QStringList());
}

void TestLightSession::pageChangeStopsTheControl()
{
    SimulatedDevice *d = device(1, 24);
    d->answers = false;
    LightSession *s = session(light(LightDimmer, {{1, 24, 1}}));
    int slider = 0;
    // The level 70 waits for a tick.
    s->moveSlider(LightSession::Slider::Level, 70, &slider);
    // The stop drops the waiting slider frame and its tick.
    emit gBroadcastSocket.signalsStopRefresh(false);
    QVERIFY(!s->hasPendingTick());
    // The switch sends at once; the tick below sends again; the second stop ends the resending.
    s->switchTo(0);
    s->slotsSetStatus();
    emit gBroadcastSocket.signalsStopRefresh(false);
    QVERIFY(!s->hasPendingTick());
    QVERIFY(panelbus::settle(*d));
    // The waiting slider frame was dropped; the resending stopped after two frames; the record keeps the value.
    QCOMPARE(panelbus::framesTo(*d), repeated(2, "0031:" + hex({1, 0, 0, 0})));
    QCOMPARE(s->deviceInfo().brightness[0], 0);
    // savedBrightness holds the slid 70 although its frame never went out.
    QCOMPARE(s->deviceInfo().savedBrightness[0], 70);
}

void TestLightSession::hubStopClearsWhatSessionsHeardOrRan()
{
    // One session hears its device's closing reply while it runs nothing, one runs a read its device answers, one is
    // left alone; the hub's stop leaves none of them finished, reading or waiting for a tick. Twice: the stop reaches
    // the sessions that heard or ran something since the one before.
    SimulatedDevice *answering = device(1, 41);
    // No device 40 exists; its reply is delivered by hand.
    LightSession *heard = session(light(LightDimmer, {{1, 40, 1}}));
    LightSession *ran = session(light(LightDimmer, {{1, 41, 1}}));
    LightSession *alone = session(light(LightDimmer, {{1, 42, 1}}));
    for (int round = 0; round < 2; ++round) {
        // A level reply the heard session takes while running nothing. It leaves the session
        // finished.
        panelbus::deliver(panelbus::replyFrom(1, 40, 0x0034, QByteArray("\x01\x30", 2)));
        QVERIFY(heard->isRefreshFinished());
        ran->startRefreshDelayed(0);
        QTRY_VERIFY(ran->isRefreshFinished());
        // Finished and still counted as a read, until the stop.
        QVERIFY(ran->readRuns());
        emit gBroadcastSocket.signalsStopRefresh(false);
        for (LightSession *s : {heard, ran, alone}) {
            QVERIFY(!s->isRefreshFinished());
            QVERIFY(!s->readRuns());
            QVERIFY(!s->hasPendingTick());
        }
    }
    QVERIFY(panelbus::settle(*answering));
    // Two rounds, each reading device information and level from device 41 only.
    QCOMPARE(panelbus::framesTo(*answering), QStringList({"EFFD:", "0033:", "EFFD:", "0033:"}));
}

void TestLightSession::lateAcknowledgementAfterLost()
{
    SimulatedDevice *d = device(1, 35);
    // The switch's frame is not answered, so it repeats on every tick until the loss.
    d->answers = false;
    LightSession *s = session(light(LightDimmer, {{1, 35, 1}}));
    // The frame goes out at once; the ten ticks below bring ten frames in all and the lost
    // connection.
    s->switchTo(100);
    for (int tick = 1; tick <= 10; ++tick)
        s->slotsSetStatus();
    QVERIFY(s->isOffline());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), repeated(10, "0031:" + hex({1, 100, 0, 0})));
    // Channel 1, the marker 0xF8 and level 0x64 = 100. Though it arrives after the loss, it is
    // stored and logged.
    panelbus::deliver(panelbus::replyFrom(1, 35, 0x0032, QByteArray("\x01\xF8\x64", 3)));
    QCOMPARE(stored("brightness").toInt(), 100);
    QCOMPARE(logRows("status is 100%"), 1);
    // Wrong channel or marker: ignored.
    panelbus::deliver(panelbus::replyFrom(1, 35, 0x0032, QByteArray("\x02\xF8\x10", 3)));
    // Marker 0xF7 instead of 0xF8. Had either been taken, the level would read 0x10 = 16.
    panelbus::deliver(panelbus::replyFrom(1, 35, 0x0032, QByteArray("\x01\xF7\x10", 3)));
    QCOMPARE(s->deviceInfo().brightness[0], 100);
}

// "All on" meets a light whose read has asked its device and waits for an answer that does not come: the control
// abandons the read and its frame goes out at once, then every tick.
void TestLightSession::switchDuringAnUnansweredRead()
{
    SimulatedDevice *d = device(1, 36);
    d->answers = false;
    LightSession *s = session(light(LightDimmer, {{1, 36, 1, 30}}));
    // The read's first device-information frame goes out here and the tick repeats it. Neither is
    // answered.
    s->startRefreshDelayed(0);
    s->slotsGetStatus();
    QVERIFY(s->readRuns());
    // The control frame goes out at once; the tick sends it a second time.
    s->switchTo(100);
    QVERIFY(s->controlRuns());
    QVERIFY(!s->readRuns());
    s->slotsSetStatus();
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d),
             QStringList({"EFFD:", "EFFD:", "0031:" + hex({1, 100, 0, 0}), "0031:" + hex({1, 100, 0, 0})}));
}

void TestLightSession::lateReadReplyIsNoAcknowledgement_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("opcode");
    QTest::addColumn<QByteArray>("payload");
    // The frame the control sends. Its first five characters, opcode and colon, filter the
    // device's frames.
    QTest::addColumn<QString>("control");
    QTest::newRow("dimmer, level") << int(LightDimmer) << 0x0034 << QByteArray("\x01\x14", 2)
                                   << QString("0031:" + hex({1, 0, 0, 0}));
    QTest::newRow("dimmer, device information")
        << int(LightDimmer) << 0xEFFE << QByteArray("V1.0") << QString("0031:" + hex({1, 0, 0, 0}));
    QTest::newRow("DALI DT8, device information")
        << int(LightDaliDt8) << 0xEFFE << QByteArray("V1.0") << QString("0031:" + hex({1, 0, 0, 0}));
    QTest::newRow("HSB RGB, colour") << int(LightHsbRgb) << 0x2037 << QByteArray("\xF8\x01\x00\x00\x00\x32\x50\xF0", 8)
                                     << QString("2034:" + hex({1, 0, 0, 0, 0}));
}

// A reply to the read that a control abandoned comes after the control's frame: it does not end the control, which
// goes on sending its own frame, nor put the level read back.
void TestLightSession::lateReadReplyIsNoAcknowledgement()
{
    QFETCH(int, type);
    QFETCH(int, opcode);
    QFETCH(QByteArray, payload);
    QFETCH(QString, control);
    SimulatedDevice *d = device(1, 37);
    d->answers = false;
    LightSession *s = session(light(type, {{1, 37, 1, 40}}));
    // The read sends its first frame and waits.
    s->startRefreshDelayed(0);
    // The switch abandons the read and sends its own frame at once.
    s->switchTo(0);
    // A reply of the read's kind arrives after the control's frame.
    panelbus::deliver(panelbus::replyFrom(1, 37, quint16(opcode), payload));
    QVERIFY(!s->isRefreshFinished());
    // The level stays the switched-off 0: neither the 40 kept in the row nor the 20 the dimmer's
    // level reply carries.
    QCOMPARE(s->deviceInfo().brightness[0], 0);
    // The tick resends the control frame, so it appears twice and any read frames are filtered
    // out.
    s->slotsSetStatus();
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d).filter(control.left(5)), QStringList({control, control}));
}

// Builds a core application without widgets and runs the private slots in the order they are
// declared.
QTEST_GUILESS_MAIN(TestLightSession)
#include "tst_lightsession.moc"
