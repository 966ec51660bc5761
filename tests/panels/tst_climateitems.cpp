// The air-conditioner and floor-heating panels against simulated controllers on loopback: the exact request and
// control frames of each channel form, the replies they take (by whole length, markers and channel byte) and the
// ones they ignore, what they store, show and log, and the infra-red key sequences with their pauses. Ticks are
// driven by hand (the tick interval is an hour).

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/projectlist.h"
#include "model/devicelogging.h"
#include "model/devicerecordloaders.h"
#include "panels/acitem.h"
#include "panels/floorheatitem.h"
#include "panels/modespeeditem.h"
#include "panels/sliderctrl.h"
#include "resources/stationresources.h"
#include "tests/panels/panelbus.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/modalanswers.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QAbstractSlider>
#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QtTest>

#include <cstring>

using namespace projectfixture;
using panelbus::bytes;
using panelbus::hex;
using panelbus::repeated;

namespace {

// An hour per tick, so the dispatcher's own timer never fires during a test; init installs it, and
// each test moves the read and control chains one tick at a time by calling slotsGetStatus or
// slotsSetStatus itself.
constexpr int manualTick = 3600 * 1000;

// A two-way air-conditioner controller: answers every request in the form it was asked (a request with a channel
// byte gets 0xF8 and that byte before its values) and takes the whole state of a control frame.
struct AcUnit
{
    // The temperature-unit byte returned to 0xE120; infraredRead sets it to 1, and the panel then
    // stores temperature_unit 1 and writes °F.
    quint8 unit = 0;
    // One flag per mode code, indexed by the code. The channel form sends these flags as they are,
    // while the short form turns them into a list of codes through codesOf.
    QByteArray modes = bytes({1, 1, 0, 1});              // cool, heat, fan, auto
    QByteArray speeds = bytes({1, 1, 1, 0, 0});          // codes 0 to 4
    QByteArray limits = bytes({16, 30, 18, 32, 17, 31}); // low and high of cool, heat, auto
    // modeSpeed holds the mode in the high nibble and the fan speed in the low one: 0x12 is read
    // back as mode 1 (heat) and speed 2 (medium), as twoWayReadChain checks.
    quint8 status = 1, cool = 22, modeSpeed = 0x12, room = 25, heat = 27, autoPoint = 24, dry = 26;
    QByteArray version = "AC-2.0";

    // status, cool, mode and speed, -, room, heat, -, auto, dry, -
    QByteArray block() const { return bytes({status, cool, modeSpeed, 0, room, heat, 0, autoPoint, dry, 0}); }
};

// Builds the short form of a supported list: a count byte, the index of each non-zero flag, then
// zeros up to width. For example, modes {1,1,0,1} with width 4 give {3,0,1,3,0}, and speeds
// {1,1,1,0,0} with width 5 give {3,0,1,2,0,0}; the result is always width + 1 bytes when at most
// width flags are set.
QByteArray codesOf(const QByteArray &supported, int width)
{
    QByteArray codes;
    for (int code = 0; code < supported.size(); ++code) {
        if (supported.at(code))
            codes.append(char(code));
    }
    return char(codes.size()) + codes + QByteArray(width - codes.size(), '\0');
}

// Keeps the unit's state in *unit, which the test owns and can change between replies; the lambda
// holds only the pointer, so the AcUnit must outlive the device's use of it.
void actAsAcController(SimulatedDevice &device, AcUnit *unit)
{
    device.deviceType = 0x0270;
    device.replyPayload = [unit](quint16 opcode, const QByteArray &p) -> QByteArray {
        // A short-form request has an empty payload, so a single byte means a channel byte; a
        // control frame has 8 state bytes, so 9 means a leading channel byte.
        const bool channelForm = opcode == 0xE0EE ? p.size() == 9 : p.size() == 1;
        // p.at(0) is read only when channelForm holds, which guarantees the payload is not empty.
        const QByteArray lead = channelForm ? bytes({0xF8, quint8(p.at(0))}) : QByteArray();
        switch (opcode) {
        case 0xEFFD:
            return unit->version;
        case 0xE120:
            return QByteArray(1, char(unit->unit));
        // Channel form: 0xF8, the channel byte, 4 mode flags, 5 speed flags and a zero, 12 bytes
        // in all. Short form: two codesOf lists of 5 and 6 bytes, 11 bytes in all; replyForms
        // expects these as frames of 39 and 38 bytes.
        case 0xE124:
            if (channelForm)
                return lead + unit->modes + unit->speeds + bytes({0});
            return codesOf(unit->modes, 4) + codesOf(unit->speeds, 5);
        case 0x1900:
            // The padding keeps the two forms at 10 and 9 payload bytes (frames of 37 and 36 in
            // replyForms): 2 lead bytes, 6 limits and 2 zeros, or 6 limits and 3 zeros.
            return lead + unit->limits + QByteArray(channelForm ? 2 : 3, '\0');
        case 0xE0EC:
            return lead + unit->block();
        case 0xE0EE: {
            // The state bytes are status, cool, mode and speed, a constant 1, heat, auto, dry and
            // 0; index 3 is skipped, so the unit keeps only what its block carries.
            const QByteArray state = channelForm ? p.mid(1) : p;
            unit->status = quint8(state.at(0));
            unit->cool = quint8(state.at(1));
            unit->modeSpeed = quint8(state.at(2));
            unit->heat = quint8(state.at(4));
            unit->autoPoint = quint8(state.at(5));
            unit->dry = quint8(state.at(6));
            // The short-form acknowledgement starts with a lone 0xF8 marker (11 bytes, a 38-byte
            // frame), while the channel form repeats 0xF8 and the channel byte (12 bytes, a
            // 39-byte frame).
            return (channelForm ? lead : bytes({0xF8})) + unit->block();
        }
        case 0xE3E7:
            // The first byte echoes the 0 the infra-red request carries (E3E7:00). infraredRead
            // shows that a reply starting with 1 is ignored.
            return bytes({0, unit->room});
        default:
            // Any other opcode gets its own payload back, so requests not handled above are still
            // answered.
            return p;
        }
    };
}

// A floor-heating controller: limits and status in the form asked, acknowledgements echoing the control.
struct FloorHeating
{
    // mode selects which of the four setPoints is current (1 to 4). floorHeatReadChain shows that
    // mode 0 leaves the panel's stored set point unchanged.
    quint8 unit = 0, room = 21, status = 1, mode = 2;
    QByteArray setPoints = bytes({25, 26, 27, 28});
    quint8 low = 5, high = 35;
    QByteArray version = "FH-1.3";
};

void actAsFloorHeatingController(SimulatedDevice &device, FloorHeating *zone)
{
    device.deviceType = 0x0280;
    device.replyPayload = [zone](quint16 opcode, const QByteArray &p) -> QByteArray {
        switch (opcode) {
        case 0xEFFD:
            return zone->version;
        case 0xA13E:
            // A request that carries a channel byte gets that byte back before the 0xF8 marker, in
            // the opposite order from the air conditioner's lead; the reply is 6 bytes, or 5
            // without the channel byte (frames of 33 and 32).
            if (!p.isEmpty())
                return bytes({quint8(p.at(0)), 0xF8, zone->low, zone->high, 0, 0});
            return bytes({0xF8, zone->low, zone->high, 0, 0});
        case 0x1944:
            // The channel byte is copied first when there is one, followed by unit, room, status,
            // mode and four set points: 9 or 8 bytes, giving frames of 36 and 35.
            return (p.isEmpty() ? QByteArray() : p.left(1)) +
                   bytes({zone->unit, zone->room, zone->status, zone->mode}) + zone->setPoints;
        case 0xE3D8: {
            // A control for the second channel is 3 bytes, 0x23 followed by function and value.
            // The first channel's form is 5 bytes, function and value followed by 0, 0, 1.
            const bool second = p.size() == 3;
            const QByteArray control = second ? p.mid(1) : p;
            // Function 0x14 is power and sets the status. Any other function writes the value into
            // the set point of the current mode, but only when that mode is 1 to 4, so mode 0
            // stores nothing.
            if (quint8(control.at(0)) == 0x14)
                zone->status = quint8(control.at(1));
            else if (zone->mode >= 1 && zone->mode <= 4)
                zone->setPoints[zone->mode - 1] = control.at(1);
            // The acknowledgement echoes function and value: all 3 bytes in the second-channel
            // form (a 30-byte frame), or the first 2 bytes otherwise (29 bytes).
            return second ? p : p.left(2);
        }
        default:
            return p;
        }
    };
}

// What the station sent last, as "opcode:payload" in hex: the key a pause of an infra-red sequence follows.
QString lastSent()
{
    // Reads the socket's current outgoing packet, so when it is called from the pause hook it
    // names the key that was sent just before that pause.
    const QByteArray frame(reinterpret_cast<const char *>(gBroadcastSocket.packetData()),
                           int(gBroadcastSocket.currentPacketLength()));
    return panelbus::frameText(frame);
}

// Shows the record's state on a panel: the texts and which parts are visible.
QString textOf(QWidget *panel, const char *name)
{
    // Widgets are found by object name, so these helpers depend on the panels keeping names such
    // as setPointText, powerIcon and setPointSlider.
    return panel->findChild<QLabel *>(name)->text();
}

bool shown(QWidget *panel, const char *name)
{
    // isVisibleTo checks visibility relative to the panel, so parts of a panel built hidden
    // (visible = false) can still be checked for whether they would be shown.
    return panel->findChild<QWidget *>(name)->isVisibleTo(panel);
}

int sliderValue(QWidget *panel)
{
    return panel->findChild<SliderCtrl *>("setPointSlider")->value();
}

QPair<int, int> sliderRange(QWidget *panel)
{
    // The range is read from the inner QAbstractSlider named "slider", since that is where the
    // SliderCtrl's bounds are found.
    auto *slider = panel->findChild<SliderCtrl *>("setPointSlider")->findChild<QAbstractSlider *>("slider");
    return {slider->minimum(), slider->maximum()};
}

void pressPowerIcon(QWidget *panel)
{
    // A press followed by a release on the power icon; each call toggles the power once, as the
    // tests use it.
    QTest::mousePress(panel->findChild<QLabel *>("powerIcon"), Qt::LeftButton);
    QTest::mouseRelease(panel->findChild<QLabel *>("powerIcon"), Qt::LeftButton);
}

// The next picker answers by pressing the tile of value; -1 closes it.
void answerPicker(ModalAnswers &modal, int value)
{
    // Registers an answer for the next ModeSpeedSelectDlg only. The answer leaves the dialog's
    // result to whatever closing it or pressing a tile has set.
    modal.answer<ModeSpeedSelectDlg>([value](ModeSpeedSelectDlg &dialog) {
        if (value < 0) {
            dialog.close();
            return dialog.result();
        }
        // Emits the press signal of each tile whose value matches; if the value has no tile,
        // nothing is pressed and the dialog returns its result unchanged.
        for (ModeSpeedItem *tile : dialog.findChildren<ModeSpeedItem *>()) {
            if (tile->value() == value)
                emit tile->signalsPressed();
        }
        return dialog.result();
    });
}

// number is left at the row's default, which stored() reads back with its default number 0; remark
// "Bedroom" becomes the "ac_Bedroom" log device and the "Bedroom lost connection" toast.
AirConditionerRow acRow(int channel, int type = AirConditionerTwoWay, int subnet = 1, int device = 30)
{
    AirConditionerRow r;
    r.remark = "Bedroom";
    r.type = type;
    r.subnet = subnet;
    r.device = device;
    r.channel = channel;
    return r;
}

// Number 2 keeps a floor heating apart from an air conditioner row in the same room, which is why
// the floor tests read stored(..., 2); the remark "Bath" gives the log device "fh_Bath".
AirConditionerRow floorRow(int channel, int subnet = 1, int device = 40)
{
    AirConditionerRow r;
    r.number = 2;
    r.remark = "Bath";
    r.subnet = subnet;
    r.device = device;
    r.channel = channel;
    return r;
}

// The degree suffixes that panel texts and log events append to each temperature.
const QString degreesC = QStringLiteral("\u00B0C");
const QString degreesF = QStringLiteral("\u00B0F");

// The panel of the stored row among the room's records, built in host and repainted once, as its own timer
// would 100 ms later.
template <class Panel>
Panel *panelOf(const AirConditionerRow &row, const QList<airConditionerRecord> &records, QWidget *host, bool visible)
{
    // Picks the loaded record whose number matches the row's number, so rows of other numbers in
    // the same room are skipped; if no record matches, the result is null and the caller's QVERIFY
    // fails.
    for (const airConditionerRecord &record : records) {
        if (record.air_conditioner_no != row.number)
            continue;
        // The panel is a child of host, so resetting host in cleanup deletes it; tests that delete
        // a panel early leave host with one fewer child.
        auto *item = new Panel(record, false, testframes::dispatcher(), host);
        if (visible)
            item->show();
        // The first repaint runs here, so the panel's texts, slider and tiles are set by the time
        // the caller checks them.
        item->updateStatus();
        return item;
    }
    return nullptr;
}

} // namespace

// Each slot runs between init and cleanup, against a fresh database, a fresh bus and a fresh host
// window, while devices and panels are built within the test.
class TestClimateItems : public QObject
{
    Q_OBJECT

private slots:
    // Runs once: gives every test the same temporary home and loads the station's resources, such
    // as the power icon images acRepaint compares.
    void initTestCase();
    // Runs before each test: opens the bus, fixes the tick at an hour, writes the project's indoor
    // range 20 to 35, creates a fresh database and a room, and shows the host window.
    void init();
    // Runs after each test: removes any picker answer not used and the pause hook, deletes the
    // host with its panels, and then deletes the simulated devices.
    void cleanup();

    // Air conditioners.
    void twoWayReadChain_data();
    void twoWayReadChain();
    void shortFormSupportedModes();
    void twoWayControls_data();
    void twoWayControls();
    void twoWaySliderIsDeferred();
    void pickerChoices();
    void infraredRead();
    void infraredPowerSequence();
    void infraredKeyGapsAreSlept();
    void infraredControls_data();
    void infraredControls();
    void otherTypesSendNothing();
    void acRepaint();
    void acStatusLog_data();
    void acStatusLog();
    void allOnOnlyVisible();

    // Floor heatings.
    void floorHeatReadChain_data();
    void floorHeatReadChain();
    void floorHeatControls_data();
    void floorHeatControls();
    void floorHeatSliderThenPower();
    void floorHeatAcknowledgementEndsEitherControl();
    void floorHeatRepaintAndLog();
    void refusedStoreIsStillAnAnswer_data();
    void refusedStoreIsStillAnAnswer();

    // Both.
    void replyForms_data();
    void replyForms();
    void channelZeroEndsLost();
    void versionAndLimitsBound();

private:
    // Both builders insert the row into this test's room, reload that room's records and build the
    // panel for the row's number, returning null if the insert fails.
    ACItem *acPanel(const AirConditionerRow &row, bool visible = true);
    FloorHeatItem *floorHeatPanel(const AirConditionerRow &row, bool visible = true);
    SimulatedDevice *device(quint8 subnet, quint8 device);
    void writeProjectList(const QString &low, const QString &high);
    int logRows(const QString &device, const QString &event, int logType) const;
    QVariant stored(const QString &column, int number = 0) const;

    // The same temporary home serves every test; its database file is recreated in each init.
    QTemporaryDir home;
    QScopedPointer<QWidget> host;
    // Devices created through device() are deleted in cleanup, after the panels that send to them.
    QList<SimulatedDevice *> devices;
    // The room created in init; stored() and the panel builders work only on this room, so
    // versionAndLimitsBound can use roomId + 1 as another room.
    int roomId = 0;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

void TestClimateItems::initTestCase()
{
    testenv::useFreshHome(home);
    initStationResources();
}

void TestClimateItems::init()
{
    REQUIRE_PRIVATE_NETWORK();
    QVERIFY(panelbus::open());
    // Must come after the bus opens and before any panel starts, so that no chain moves forward on
    // its own timer.
    testframes::dispatcher().pace().setTickInterval(manualTick);
    gAppDirPath = home.path();
    QVERIFY(QDir(home.path()).mkpath("database"));
    // 20 to 35 is the indoor range the status logs compare set points against; acStatusLog and
    // floorHeatRepaintAndLog write other ranges over it.
    writeProjectList("20", "35");
    openFreshDatabase(QDir(home.path()).filePath("climate.db3"));
    roomId = addPlace("North", "Ground", "101").roomId;
    host.reset(new QWidget);
    host->resize(600, 400);
    // The host is shown and exposed so that panels built with visible = true are really visible;
    // allOnOnlyVisible depends on this to tell shown panels from hidden ones.
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.data()));
}

void TestClimateItems::cleanup()
{
    // Drops a picker answer that a test registered but did not use, so it cannot answer a dialog
    // in the next test.
    modal.forget<ModeSpeedSelectDlg>();
    // Removes the recording hook of infraredPowerSequence, so later infra-red sequences sleep
    // through their pauses again.
    testframes::dispatcher().pace().setPauseFunction({});
    // Deleting the host deletes every panel still parented to it, before the devices go.
    host.reset();
    qDeleteAll(devices);
    devices.clear();
}

// A project list whose current project has the given indoor range; a null text leaves the property out.
void TestClimateItems::writeProjectList(const QString &low, const QString &high)
{
    // A null text leaves the element out, while an empty one writes an empty element;
    // acStatusLog_data shows that both give no bound.
    QString project = "<name>Home</name>";
    if (!low.isNull())
        project += QString("<indoor_temperature_low>%1</indoor_temperature_low>").arg(low);
    if (!high.isNull())
        project += QString("<indoor_temperature_high>%1</indoor_temperature_high>").arg(high);
    QFile file(projectXmlPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is rewritten in full each time (Truncate); a test can call this again in the
    // middle, and the next log is written against the new range.
    file.write(QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<general><project>%1<network_type>0</network_type>"
                       "</project><current><name>Home</name></current></general>\n")
                   .arg(project)
                   .toUtf8());
}

ACItem *TestClimateItems::acPanel(const AirConditionerRow &row, bool visible)
{
    // A failed insert returns null, so callers that QVERIFY the panel fail at that point.
    if (!addAirConditioner(roomId, row))
        return nullptr;
    return panelOf<ACItem>(row, loadAirConditionerRecords(roomId), host.data(), visible);
}

FloorHeatItem *TestClimateItems::floorHeatPanel(const AirConditionerRow &row, bool visible)
{
    if (!addAirConditioner(roomId, row))
        return nullptr;
    return panelOf<FloorHeatItem>(row, loadFloorHeatingRecords(roomId), host.data(), visible);
}

SimulatedDevice *TestClimateItems::device(quint8 subnet, quint8 deviceId)
{
    // The device has no QObject parent; the list owns it until cleanup.
    SimulatedDevice *d = panelbus::addDevice(subnet, deviceId, nullptr);
    devices << d;
    return d;
}

int TestClimateItems::logRows(const QString &device, const QString &event, int logType) const
{
    // Counts log rows matching device, event text and type all at once; type 1 marks a set point
    // outside the project's range, as acStatusLog_data shows.
    return rowCount("tbl_log", "log_device=? and log_event=? and log_type=?", {device, event, logType});
}

QVariant TestClimateItems::stored(const QString &column, int number) const
{
    // The column name is placed into the statement text while number and room are bound, so only
    // rows of this test's room are read.
    return value(QString("select %1 from tbl_air_conditioner where air_conditioner_no=? and room_id=?").arg(column),
                 {number, roomId}, column);
}

// ---- Air conditioners ------------------------------------------------------------------------------------------

void TestClimateItems::twoWayReadChain_data()
{
    // Channel 1 asks in the short form with empty payloads; channel 3 adds the channel byte 2
    // (channel - 1) to every request after E120.
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("frames");
    QTest::newRow("channel 1: short form") << 1 << QStringList({"EFFD:", "E120:", "E124:", "1900:", "E0EC:"});
    QTest::newRow("channel 3: channel byte 2") << 3 << QStringList({"EFFD:", "E120:", "E124:02", "1900:02", "E0EC:02"});
}

void TestClimateItems::twoWayReadChain()
{
    QFETCH(int, channel);
    QFETCH(QStringList, frames);
    AcUnit unit;
    // 0x17 and 0x30 are 23 and 48; the lows are at even positions and the highs at odd ones, so
    // the limit texts become "23-23-23" and "48-48-48" and the slider spans 23 to 48.
    unit.limits = bytes({0x17, 0x30, 0x17, 0x30, 0x17, 0x30});
    SimulatedDevice *d = device(1, 30);
    actAsAcController(*d, &unit);
    ACItem *p = acPanel(acRow(channel));
    QVERIFY(p);
    // A delay of 0 starts the chain at once; QTRY_VERIFY then runs the event loop until every
    // reply has been taken.
    p->startRefreshDelayed(0);
    QTRY_VERIFY(p->isRefreshFinished());
    // settle sends a probe behind the requests, so every frame the station sent has arrived before
    // the list is compared.
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), frames);

    const airConditionerRecord r = p->deviceInfo();
    QCOMPARE(QList<int>({r.modeSupported[0], r.modeSupported[1], r.modeSupported[2], r.modeSupported[3]}),
             QList<int>({1, 1, 0, 1}));
    QCOMPARE(QList<int>({r.speedSupported[0], r.speedSupported[1], r.speedSupported[2], r.speedSupported[3],
                         r.speedSupported[4]}),
             QList<int>({1, 1, 1, 0, 0}));
    QCOMPARE(QByteArray(r.low_limit), QByteArray("23-23-23"));
    QCOMPARE(QByteArray(r.high_limit), QByteArray("48-48-48"));
    QCOMPARE(QList<int>({r.status, r.mode, r.speed, r.room_temperature, r.current_cool_temperature,
                         r.current_heat_temperature, r.current_auto_temperature, r.current_dry_temperature}),
             QList<int>({1, 1, 2, 25, 22, 27, 24, 26}));
    QCOMPARE(r.original_type, 0x0270);

    QCOMPARE(stored("original_type").toInt(), 0x0270);
    QCOMPARE(stored("version").toString(), QString("AC-2.0"));
    QCOMPARE(stored("temperature_unit").toInt(), 0);
    QCOMPARE(stored("low_limit").toString(), QString("23-23-23"));
    QCOMPARE(stored("high_limit").toString(), QString("48-48-48"));
    for (const auto &[column, expected] : {std::pair<const char *, int>{"status", 1},
                                           {"mode", 1},
                                           {"speed", 2},
                                           {"room_temperature", 25},
                                           {"current_cool_temperature", 22},
                                           {"current_heat_temperature", 27},
                                           {"current_auto_temperature", 24},
                                           {"current_dry_temperature", 26}})
        QCOMPARE(stored(column).toInt(), expected);

    // In heat mode (1) the shown set point is the heat value 27, and the slider sits on it.
    QCOMPARE(textOf(p, "setPointText"), "27" + degreesC);
    QCOMPARE(textOf(p, "roomTemperatureText"), "Room 25" + degreesC);
    QCOMPARE(sliderRange(p), qMakePair(23, 48));
    QCOMPARE(sliderValue(p), 27);
    QCOMPARE(p->findChild<ModeSpeedItem *>("modeTile")->value(), 1);
    QCOMPARE(p->findChild<ModeSpeedItem *>("speedTile")->value(), 2);
    // A finished read writes exactly one log row, the status read from the final E0EC reply.
    QCOMPARE(rowCount("tbl_log"), 1);
    QCOMPARE(logRows("ac_Bedroom",
                     "room temperature is 25" + degreesC + ",heat mode,setting temperature is 27" + degreesC +
                         ",medium speed",
                     0),
             1);

    // The tick after the closing reply ends the read.
    p->slotsGetStatus();
    QVERIFY(!p->hasPendingTick());
}

void TestClimateItems::shortFormSupportedModes()
{
    // No device is created for 1/30: the replies are handed straight to the panel's receivers
    // through deliver.
    ACItem *p = acPanel(acRow(1));
    QVERIFY(p);
    // Mode codes 0 and 3 (9 is no mode), fan-speed codes 4 and 1.
    panelbus::deliver(panelbus::replyFrom(1, 30, 0xE125, bytes({3, 0, 3, 9, 0, 2, 4, 1, 0, 0, 0})));
    airConditionerRecord r = p->deviceInfo();
    QCOMPARE(QList<int>({r.modeSupported[0], r.modeSupported[1], r.modeSupported[2], r.modeSupported[3]}),
             QList<int>({1, 0, 0, 1}));
    QCOMPARE(QList<int>({r.speedSupported[0], r.speedSupported[1], r.speedSupported[2], r.speedSupported[3],
                         r.speedSupported[4]}),
             QList<int>({0, 1, 0, 0, 1}));
    // Counts beyond their fields are read only as far as the fields go (the 2 at byte 31 is a speed, not a mode);
    // entries are set, never cleared.
    panelbus::deliver(panelbus::replyFrom(1, 30, 0xE125, bytes({200, 1, 1, 1, 1, 9, 2, 2, 2, 2, 2})));
    r = p->deviceInfo();
    QCOMPARE(QList<int>({r.modeSupported[0], r.modeSupported[1], r.modeSupported[2], r.modeSupported[3]}),
             QList<int>({1, 1, 0, 1}));
    QCOMPARE(QList<int>({r.speedSupported[0], r.speedSupported[1], r.speedSupported[2], r.speedSupported[3],
                         r.speedSupported[4]}),
             QList<int>({0, 1, 1, 0, 1}));

    // The channel form's bytes are taken as they are.
    delete p;
    // Removes the first row so that the new row, which has the same default number, is the only
    // record the panel builder finds.
    QVERIFY(gDatabase.execSql("delete from tbl_air_conditioner"));
    p = acPanel(acRow(3));
    QVERIFY(p);
    // Channel 3 expects 0xF8 followed by channel byte 2; the next 4 and 5 bytes are copied as
    // flags, even values other than 0 and 1, such as 2, 5 and 7.
    panelbus::deliver(panelbus::replyFrom(1, 30, 0xE125, bytes({0xF8, 2, 2, 1, 0, 5, 7, 0, 0, 0, 1, 0})));
    r = p->deviceInfo();
    QCOMPARE(QList<int>({r.modeSupported[0], r.modeSupported[1], r.modeSupported[2], r.modeSupported[3]}),
             QList<int>({2, 1, 0, 5}));
    QCOMPARE(QList<int>({r.speedSupported[0], r.speedSupported[1], r.speedSupported[2], r.speedSupported[3],
                         r.speedSupported[4]}),
             QList<int>({7, 0, 0, 0, 1}));
}

void TestClimateItems::twoWayControls_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("onFrame");
    QTest::addColumn<QString>("offFrame");
    // status, cool, mode x 16 + speed, 1, heat, auto, dry, 0
    QTest::newRow("channel 1") << 1 << "E0EE:" + hex({1, 24, 0x03, 1, 25, 26, 27, 0})
                               << "E0EE:" + hex({0, 22, 0x12, 1, 27, 24, 26, 0});
    QTest::newRow("channel 3") << 3 << "E0EE:" + hex({2, 1, 24, 0x03, 1, 25, 26, 27, 0})
                               << "E0EE:" + hex({2, 0, 22, 0x12, 1, 27, 24, 26, 0});
}

void TestClimateItems::twoWayControls()
{
    QFETCH(int, channel);
    QFETCH(QString, onFrame);
    QFETCH(QString, offFrame);
    AcUnit unit;
    SimulatedDevice *d = device(1, 30);
    actAsAcController(*d, &unit);
    // The unit stays silent to controls, so the control is repeated on each tick until
    // silentOpcodes is cleared.
    d->silentOpcodes << 0xE0EE;
    AirConditionerRow row = acRow(channel);
    row.speed = 3;
    row.heatTemperature = 25;
    row.autoTemperature = 26;
    row.dryTemperature = 27;
    ACItem *p = acPanel(row);
    QVERIFY(p);

    // Sent at once and every tick until acknowledged; the database waits for the acknowledgement.
    pressPowerIcon(p);
    QVERIFY(p->controlRuns());
    // One tick: the press and this tick make two identical frames, and without an answer the
    // stored status is still 0.
    p->slotsSetStatus();
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), repeated(2, onFrame));
    QCOMPARE(stored("status").toInt(), 0);
    QCOMPARE(textOf(p, "setPointText"), "24" + degreesC);
    d->silentOpcodes.clear();
    // This tick's resend is answered; the acknowledgement ends the control and stores status 1 and
    // speed 3.
    p->slotsSetStatus();
    QTRY_VERIFY(p->isRefreshFinished());
    QCOMPARE(stored("status").toInt(), 1);
    QCOMPARE(stored("speed").toInt(), 3);
    // The acknowledgement carries the state the unit took from the control (cool 24, mode 0, speed
    // 3) together with its own room 25, which gives this event.
    QCOMPARE(
        logRows("ac_Bedroom",
                "room temperature is 25" + degreesC + ",cool mode,setting temperature is 24" + degreesC + ",low speed",
                0),
        1);
    p->slotsSetStatus();
    // The tick after the acknowledgement ends the control without sending again.
    QVERIFY(!p->hasPendingTick());

    // The acknowledgement carries the device's state, which the panel takes as it is.
    unit.status = 1;
    unit.cool = 22;
    unit.modeSpeed = 0x12;
    unit.heat = 27;
    unit.autoPoint = 24;
    unit.dry = 26;
    panelbus::deliver(
        panelbus::replyFrom(1, 30, 0xE0EF, (channel == 1 ? bytes({0xF8}) : bytes({0xF8, channel - 1})) + unit.block()));
    QCOMPARE(p->deviceInfo().current_heat_temperature, 27);
    d->framesFromStation.clear();
    // The slot that the socket's signalsACStatus reaches (see allOnOnlyVisible); here it is called
    // with 0 and sends the off frame.
    QMetaObject::invokeMethod(p, "slotsACStatus", Q_ARG(int, 0));
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({offFrame}));
    QCOMPARE(textOf(p, "setPointText"), QString("OFF"));
    QCOMPARE(logRows("ac_Bedroom", "room temperature is 25" + degreesC + ",status is off", 0), 1);
}

void TestClimateItems::twoWaySliderIsDeferred()
{
    AcUnit unit;
    SimulatedDevice *d = device(1, 30);
    actAsAcController(*d, &unit);
    AirConditionerRow row = acRow(1);
    row.status = 1;
    // Each limit text lists cool, heat and auto; in cool mode the slider takes the first numbers,
    // 16 to 30.
    row.lowLimit = "16-18-17";
    row.highLimit = "30-32-31";
    ACItem *p = acPanel(row);
    QVERIFY(p);
    QCOMPARE(sliderRange(p), qMakePair(16, 30));
    auto *slider = p->findChild<SliderCtrl *>("setPointSlider");
    // Moving the slider changes the shown text at once but sends nothing; only the value left at
    // the next tick is sent.
    for (int value : {20, 21})
        slider->setValue(value);
    QCOMPARE(textOf(p, "setPointText"), "21" + degreesC);
    QVERIFY(p->controlRuns());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList());
    p->slotsSetStatus(); // one tick after the last move
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    // One frame with the last value, 21; heat, auto and dry are still the row's defaults of 24.
    QCOMPARE(panelbus::framesTo(*d), QStringList({"E0EE:" + hex({1, 21, 0x00, 1, 24, 24, 24, 0})}));
    QCOMPARE(stored("current_cool_temperature").toInt(), 21);

    // A press within the second after a move: the power frame already carries the new set point, so it is the only
    // frame.
    d->framesFromStation.clear();
    // A move followed at once by a press: the power frame carries set point 19 and status 0, and
    // the pending move is not sent on its own.
    slider->setValue(19);
    pressPowerIcon(p);
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"E0EE:" + hex({0, 19, 0x00, 1, 24, 24, 24, 0})}));
    QCOMPARE(stored("current_cool_temperature").toInt(), 19);
    QCOMPARE(stored("status").toInt(), 0);
}

void TestClimateItems::pickerChoices()
{
    AcUnit unit;
    SimulatedDevice *d = device(1, 30);
    actAsAcController(*d, &unit);
    AirConditionerRow row = acRow(1);
    row.status = 1;
    // Dry has no tile of its own; the mode tile shows it as cool (0).
    row.mode = ModeDry;
    ACItem *p = acPanel(row);
    QVERIFY(p);
    auto *modeTile = p->findChild<ModeSpeedItem *>("modeTile");
    auto *speedTile = p->findChild<ModeSpeedItem *>("speedTile");
    QCOMPARE(modeTile->value(), 0); // dry shows as cool

    // The value the tile shows, or a closed picker: nothing changes, nothing is sent.
    answerPicker(modal, 0);
    emit modeTile->signalsPressed();
    answerPicker(modal, -1);
    emit speedTile->signalsPressed();
    QVERIFY(!p->controlRuns());
    QCOMPARE(p->deviceInfo().mode, int(ModeDry));

    // Each pick sends one control frame: 0x30 is mode 3 with speed 0, then 0x31 adds speed 1 to
    // it; QTRY waits for each one to be acknowledged before the next pick.
    answerPicker(modal, 3);
    emit modeTile->signalsPressed();
    QTRY_VERIFY(p->isRefreshFinished());
    answerPicker(modal, 1);
    emit speedTile->signalsPressed();
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"E0EE:" + hex({1, 24, 0x30, 1, 24, 24, 24, 0}),
                                                  "E0EE:" + hex({1, 24, 0x31, 1, 24, 24, 24, 0})}));
    QCOMPARE(stored("mode").toInt(), 3);
    QCOMPARE(stored("speed").toInt(), 1);
    QCOMPARE(modeTile->value(), 3);
    QCOMPARE(speedTile->value(), 1);
}

void TestClimateItems::infraredRead()
{
    AcUnit unit;
    unit.unit = 1;
    // With the unit byte set to 1, the panel reads this byte as -5 °C and shows and stores 23, the
    // Fahrenheit value.
    unit.room = 0xFB; // -5 degrees Celsius
    SimulatedDevice *d = device(1, 31);
    actAsAcController(*d, &unit);
    ACItem *p = acPanel(acRow(1, AirConditionerInfrared, 1, 31));
    QVERIFY(p);
    p->startRefreshDelayed(0);
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    // An infra-red unit is read with only three requests; E3E7 carries the single byte 0.
    QCOMPARE(panelbus::framesTo(*d), QStringList({"EFFD:", "E120:", "E3E7:00"}));
    QCOMPARE(p->deviceInfo().room_temperature, 23);
    QCOMPARE(stored("room_temperature").toInt(), 23);
    QCOMPARE(stored("temperature_unit").toInt(), 1);
    QCOMPARE(textOf(p, "roomTemperatureText"), "Room 23" + degreesF);
    // Reading an infra-red unit writes no log row.
    QCOMPARE(rowCount("tbl_log"), 0);
    p->slotsGetStatus();
    QVERIFY(!p->hasPendingTick());

    // Another unit index byte: ignored.
    panelbus::deliver(panelbus::replyFrom(1, 31, 0xE3E8, bytes({1, 30})));
    QCOMPARE(p->deviceInfo().room_temperature, 23);
}

namespace {

// An infra-red unit off, set to heat at 24 degrees on low speed: switching it on sends four keys.
AirConditionerRow infraredHeatingRow()
{
    // Channel 2, device 32, with the row's default status off.
    AirConditionerRow row = acRow(2, AirConditionerInfrared, 1, 32);
    row.mode = ModeHeat;
    row.speed = FanSpeedLow;
    row.heatTemperature = 24;
    return row;
}

} // namespace

void TestClimateItems::infraredPowerSequence()
{
    SimulatedDevice *d = device(1, 32);
    // Infra-red controls need no answers; the device only records the keys.
    d->answers = false;
    // Each pause between two keys is recorded behind the key it follows instead of being slept through.
    QStringList sequence;
    // The hook takes the place of sleeping: each pause adds the last frame sent and its length, so
    // the pauses can be checked against the keys without waiting.
    testframes::dispatcher().pace().setPauseFunction(
        [&sequence](int milliseconds) { sequence << lastSent() << QString("pause %1 ms").arg(milliseconds); });
    ACItem *p = acPanel(infraredHeatingRow());
    QVERIFY(p);

    pressPowerIcon(p);
    QVERIFY(panelbus::settle(*d));
    // Four keys, each a frame E01C carrying the key number and 0xFF: power, mode, fan speed and
    // set point, in that order.
    QCOMPARE(panelbus::framesTo(*d), QStringList({"E01C:" + hex({111, 0xFF}), "E01C:" + hex({132, 0xFF}),
                                                  "E01C:" + hex({133, 0xFF}), "E01C:" + hex({144, 0xFF})}));
    // The emitter takes one key at a time: power, mode and fan speed are each followed by its pause, the set point
    // ends the sequence.
    QCOMPARE(sequence, QStringList({"E01C:" + hex({111, 0xFF}), "pause 50 ms", "E01C:" + hex({132, 0xFF}),
                                    "pause 50 ms", "E01C:" + hex({133, 0xFF}), "pause 50 ms"}));
    // The state is stored at once, with no acknowledgement; the room temperature in the log is 0
    // because nothing was ever read.
    QCOMPARE(stored("status").toInt(), 1);
    QCOMPARE(
        logRows("ac_Bedroom",
                "room temperature is 0" + degreesC + ",heat mode,setting temperature is 24" + degreesC + ",low speed",
                0),
        1);
    // Nothing waits for an answer and nothing is repeated.
    QVERIFY(!p->controlRuns());
    QVERIFY(!p->hasPendingTick());

    d->framesFromStation.clear();
    sequence.clear();
    pressPowerIcon(p);
    QVERIFY(panelbus::settle(*d));
    // Switching off sends only the off key.
    QCOMPARE(panelbus::framesTo(*d), QStringList({"E01C:" + hex({110, 0xFF})}));
    // A single key needs no pause.
    QCOMPARE(sequence, QStringList());
    QCOMPARE(stored("status").toInt(), 0);
    QCOMPARE(logRows("ac_Bedroom", "room temperature is 0" + degreesC + ",status is off", 0), 1);
}

void TestClimateItems::infraredKeyGapsAreSlept()
{
    // Without a hook the pauses are slept through on the GUI thread: the press returns after the three of them,
    // and every key has gone out.
    SimulatedDevice *d = device(1, 32);
    d->answers = false;
    ACItem *p = acPanel(infraredHeatingRow());
    QVERIFY(p);

    QElapsedTimer clock;
    clock.start();
    pressPowerIcon(p);
    // The three pauses run on the GUI thread inside the press, so the press cannot return before
    // three key gaps have passed.
    QVERIFY2(clock.elapsed() >= 3 * ACItem::InfraredKeyGap, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"E01C:" + hex({111, 0xFF}), "E01C:" + hex({132, 0xFF}),
                                                  "E01C:" + hex({133, 0xFF}), "E01C:" + hex({144, 0xFF})}));
    QCOMPARE(stored("status").toInt(), 1);
}

void TestClimateItems::infraredControls_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("action"); // slider, mode or speed
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("logged");

    // Channel 1 with cool mode and set point 20 sends key 20; on channel 2 the keys differ, e.g.
    // the low-speed key in heat is 133, as in infraredPowerSequence's power-on sequence.
    QTest::newRow("set point, cool") << 1 << 0 << "slider" << 20 << QList<int>{20} << "current_cool_temperature" << 20
                                     << true;
    QTest::newRow("set point, heat, second unit")
        << 2 << 1 << "slider" << 22 << QList<int>{142} << "current_heat_temperature" << 22 << true;
    QTest::newRow("set point, auto") << 1 << 3 << "slider" << 25 << QList<int>{65} << "current_auto_temperature" << 25
                                     << true;
    // In dry mode moving the slider sends no key and stores nothing (the cool value stays 24), yet
    // a log row is still written.
    QTest::newRow("set point, dry: no key, not stored, logged")
        << 1 << 4 << "slider" << 21 << QList<int>{} << "current_cool_temperature" << 24 << true;
    QTest::newRow("set point, channel 0: key 0")
        << 0 << 0 << "slider" << 20 << QList<int>{0} << "current_cool_temperature" << 20 << true;
    // Changing the mode sends the mode key followed by the set-point key of the new mode.
    QTest::newRow("mode heat: mode and set point keys")
        << 1 << 0 << "mode" << 1 << QList<int>{32, 44} << "mode" << 1 << true;
    QTest::newRow("mode auto") << 1 << 0 << "mode" << 3 << QList<int>{52, 64} << "mode" << 3 << true;
    QTest::newRow("mode fan, second unit") << 2 << 0 << "mode" << 2 << QList<int>{131} << "mode" << 2 << true;
    // Channel 3, like channel 0, gives key 0 for each key.
    QTest::newRow("mode cool, channel 3: key 0") << 3 << 1 << "mode" << 0 << QList<int>{0, 0} << "mode" << 0 << true;
    QTest::newRow("fan high in cool") << 1 << 0 << "speed" << 1 << QList<int>{15} << "speed" << 1 << true;
    QTest::newRow("fan low in heat, second unit") << 2 << 1 << "speed" << 3 << QList<int>{133} << "speed" << 3 << true;
    QTest::newRow("fan speed in fan mode: key 0") << 1 << 2 << "speed" << 3 << QList<int>{0} << "speed" << 3 << true;
}

void TestClimateItems::infraredControls()
{
    QFETCH(int, channel);
    QFETCH(int, mode);
    QFETCH(QString, action);
    QFETCH(int, value);
    QFETCH(QList<int>, keys);
    QFETCH(QString, column);
    QFETCH(int, stored);
    QFETCH(bool, logged);
    SimulatedDevice *d = device(1, 33);
    // Infra-red controls are not acknowledged; the device only records frames.
    d->answers = false;
    AirConditionerRow row = acRow(channel, AirConditionerInfrared, 1, 33);
    // The unit is on, so the slider and tiles are shown and act.
    row.status = 1;
    row.mode = mode;
    ACItem *p = acPanel(row);
    QVERIFY(p);
    if (action == "slider") {
        p->findChild<SliderCtrl *>("setPointSlider")->setValue(value);
    } else {
        answerPicker(modal, value);
        emit p->findChild<ModeSpeedItem *>(action == "mode" ? "modeTile" : "speedTile")->signalsPressed();
    }
    QVERIFY(panelbus::settle(*d));
    QStringList frames;
    for (int key : keys)
        frames << "E01C:" + hex({key, 0xFF});
    QCOMPARE(panelbus::framesTo(*d), frames);
    // this-> is needed because the fetched local named stored hides the member function.
    QCOMPARE(this->stored(column).toInt(), stored);
    QCOMPARE(rowCount("tbl_log") == 1, logged);
    // An infra-red control never waits for an answer, so nothing runs after it.
    QVERIFY(!p->controlRuns());
}

void TestClimateItems::otherTypesSendNothing()
{
    SimulatedDevice *d = device(1, 34);
    // Type 2, neither the two-way nor the infra-red type these tests name, sends no request at
    // all.
    ACItem *p = acPanel(acRow(1, 2, 1, 34));
    QVERIFY(p);
    QSignalSpy toast(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    p->startRefreshDelayed(0);
    // With no reply the read ends lost within ten ticks and gives a single toast.
    for (int tick = 1; tick <= 10; ++tick)
        p->slotsGetStatus();
    QCOMPARE(toast.size(), 1);
    QCOMPARE(toast.first().at(0).toString(), QString("Bedroom lost connection"));

    // A press is shown but not sent; the control ends lost as well.
    pressPowerIcon(p);
    // The press changes what is shown (on, set point 24) but puts nothing on the bus.
    QCOMPARE(textOf(p, "setPointText"), "24" + degreesC);
    for (int tick = 1; tick <= 10; ++tick)
        p->slotsSetStatus();
    // The control also ends lost within ten ticks and gives a second toast; the stored status
    // stays off.
    QCOMPARE(toast.size(), 2);
    QVERIFY(!p->hasPendingTick());
    QCOMPARE(stored("status").toInt(), 0);
    // Its replies are not taken either.
    panelbus::deliver(panelbus::replyFrom(1, 34, 0xE0ED, QByteArray(10, '\x05')));
    QCOMPARE(p->deviceInfo().current_cool_temperature, 24);
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList());
}

void TestClimateItems::acRepaint()
{
    SimulatedDevice *d = device(1, 35);
    d->answers = false;
    // Each call empties the table first, so the panel builder finds only the new row under the
    // default number.
    auto make = [this](int status, int mode, int speed, const QString &low, const QString &high) -> ACItem * {
        if (!gDatabase.execSql("delete from tbl_air_conditioner"))
            return nullptr;
        AirConditionerRow row = acRow(1, AirConditionerTwoWay, 1, 35);
        row.status = status;
        row.mode = mode;
        row.speed = speed;
        row.coolTemperature = 21;
        row.autoTemperature = 23;
        row.lowLimit = low;
        row.highLimit = high;
        return acPanel(row);
    };

    ACItem *fan = make(1, ModeFan, 4, "", "");
    QVERIFY(fan);
    QCOMPARE(textOf(fan, "setPointText"), QString("FAN"));
    QVERIFY(!shown(fan, "setPointSlider"));
    QVERIFY(shown(fan, "modeTile"));
    QCOMPARE(fan->findChild<ModeSpeedItem *>("modeTile")->value(), 2);
    QVERIFY(shown(fan, "speedTile"));
    // Speed 4 appears on the speed tile as auto (0).
    QCOMPARE(fan->findChild<ModeSpeedItem *>("speedTile")->value(), 0); // speed 4 shows as auto
    // The slider is ignored in fan mode.
    fan->findChild<SliderCtrl *>("setPointSlider")->setValue(40);
    QVERIFY(!fan->controlRuns());
    delete fan;

    ACItem *off = make(0, ModeHeat, 1, "", "");
    QVERIFY(off);
    QCOMPARE(textOf(off, "setPointText"), QString("OFF"));
    QVERIFY(!shown(off, "setPointSlider"));
    QVERIFY(!shown(off, "modeTile"));
    QVERIFY(!shown(off, "speedTile"));
    QCOMPARE(off->findChild<QLabel *>("powerIcon")->pixmap(Qt::ReturnByValue).toImage(),
             QPixmap(":/myImages/png/airConditioner/icon-ac-power-off.png").toImage());
    delete off;

    // Dry mode shows the cool set point and range on the cool tile.
    ACItem *dry = make(1, ModeDry, 2, "15-18-17", "28-32-31");
    QVERIFY(dry);
    QCOMPARE(dry->findChild<ModeSpeedItem *>("modeTile")->value(), 0);
    // Dry uses the cool limits, the first numbers of "15-18-17" and "28-32-31", and the cool set
    // point 21.
    QCOMPARE(sliderRange(dry), qMakePair(15, 28));
    QCOMPARE(sliderValue(dry), 21);
    QCOMPARE(dry->findChild<QLabel *>("powerIcon")->pixmap(Qt::ReturnByValue).toImage(),
             QPixmap(":/myImages/png/airConditioner/icon-ac-power-on.png").toImage());
    delete dry;

    // A low limit of two numbers leaves the auto range without its low bound.
    ACItem *autoMode = make(1, ModeAuto, 0, "18-19", "30-30-31");
    QVERIFY(autoMode);
    // Auto takes the third number of each limit; "18-19" has none, so the low bound is 0 and the
    // high is 31.
    QCOMPARE(sliderRange(autoMode), qMakePair(0, 31));
    QCOMPARE(sliderValue(autoMode), 23);
    QCOMPARE(textOf(autoMode, "setPointText"), "23" + degreesC);
    // A repaint that changes the range and value sends nothing.
    autoMode->updateStatus();
    QVERIFY(!autoMode->controlRuns());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList());
    QCOMPARE(rowCount("tbl_log"), 0);
    QCOMPARE(autoMode->size(), QSize(500, 320));
    delete autoMode;

    QVERIFY(gDatabase.execSql("delete from tbl_air_conditioner"));
    AirConditionerRow hidden = acRow(1, AirConditionerTwoWay, 1, 35);
    // Room temperature type 1 hides the room text and icon; unit 1 writes °F after the set point.
    hidden.roomTemperatureType = 1;
    hidden.temperatureUnit = 1;
    hidden.status = 1;
    hidden.coolTemperature = 75;
    hidden.highLimit = "90-90-90";
    ACItem *fahrenheit = acPanel(hidden);
    QVERIFY(!shown(fahrenheit, "roomTemperatureText"));
    QVERIFY(!shown(fahrenheit, "roomTemperatureIcon"));
    QCOMPARE(textOf(fahrenheit, "setPointText"), "75" + degreesF);
}

void TestClimateItems::acStatusLog_data()
{
    // A null low or high leaves the element out of the project list; an empty or non-numeric text
    // is written, and either way gives no bound.
    QTest::addColumn<QString>("low"); // a null text: the project does not give the bound
    QTest::addColumn<QString>("high");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QByteArray>("block"); // status, cool, mode and speed, -, room, heat, -, auto, dry, -
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("logType");

    const QString c = degreesC;
    // Off: the event gives only the room temperature and "status is off", with no mode or speed.
    QTest::newRow("off: no speed") << "20"
                                   << "35" << 0 << bytes({0, 16, 0x01, 0, 25, 24, 0, 24, 24, 0})
                                   << "room temperature is 25" + c + ",status is off" << 0;
    // 0x21 is fan mode (2) with speed 1 (high); fan mode gives no set point.
    QTest::newRow("fan mode") << "20"
                              << "35" << 0 << bytes({1, 16, 0x21, 0, 25, 24, 0, 24, 24, 0})
                              << "room temperature is 25" + c + ",fan mode,high speed" << 0;
    // Cool 16 is below the project's low 20, so the bound is named in the event and the row is
    // type 1.
    QTest::newRow("cool below the range")
        << "20"
        << "35" << 0 << bytes({1, 16, 0x00, 0, 25, 24, 0, 24, 24, 0})
        << "room temperature is 25" + c + ",cool mode,setting temperature is 16" + c +
               ",the lower effective temperature limit(20" + c + ") has been exceeded,auto speed"
        << 1;
    QTest::newRow("heat above the range")
        << "20"
        << "35" << 0 << bytes({1, 22, 0x12, 0, 25, 36, 0, 24, 24, 0})
        << "room temperature is 25" + c + ",heat mode,setting temperature is 36" + c +
               ",the upper effective temperature limit(35" + c + ") has been exceeded,medium speed"
        << 1;
    // Mode 3 uses the auto set point 30, inside 20 to 35, so the row is type 0.
    QTest::newRow("auto inside the range")
        << "20"
        << "35" << 0 << bytes({1, 22, 0x33, 0, 25, 36, 0, 30, 24, 0})
        << "room temperature is 25" + c + ",auto mode,setting temperature is 30" + c + ",low speed" << 0;
    // Mode 4 (dry) is logged as cool mode with the cool set point 22, not the dry value 18.
    QTest::newRow("dry logs the cool set point")
        << "20"
        << "35" << 0 << bytes({1, 22, 0x40, 0, 25, 36, 0, 30, 18, 0})
        << "room temperature is 25" + c + ",cool mode,setting temperature is 22" + c + ",auto speed" << 0;
    QTest::newRow("no range: no bound") << QString() << QString() << 0 << bytes({1, 28, 0x00, 0, 25, 0, 0, 0, 0, 0})
                                        << "room temperature is 25" + c + ",cool mode,setting temperature is 28" + c +
                                               ",auto speed"
                                        << 0;
    QTest::newRow("empty low: no low bound")
        << ""
        << "35" << 0 << bytes({1, 10, 0x00, 0, 25, 0, 0, 0, 0, 0})
        << "room temperature is 25" + c + ",cool mode,setting temperature is 10" + c + ",auto speed" << 0;
    QTest::newRow("non-numeric high: no high bound")
        << "20"
        << "warm" << 0 << bytes({1, 40, 0x00, 0, 25, 0, 0, 0, 0, 0})
        << "room temperature is 25" + c + ",cool mode,setting temperature is 40" + c + ",auto speed" << 0;
    // With only the high missing, the low bound 20 still applies: 16 is below it and the row is
    // type 1.
    QTest::newRow("high missing, low still a bound")
        << "20" << QString() << 0 << bytes({1, 16, 0x00, 0, 25, 0, 0, 0, 0, 0})
        << "room temperature is 25" + c + ",cool mode,setting temperature is 16" + c +
               ",the lower effective temperature limit(20" + c + ") has been exceeded,auto speed"
        << 1;
    const QString f = degreesF;
    // In Fahrenheit the bound numbers from the project are compared as they are: 80 is above 35,
    // and the bound is written with °F.
    QTest::newRow("fahrenheit") << "20"
                                << "35" << 1 << bytes({1, 80, 0x00, 0, 77, 0, 0, 0, 0, 0})
                                << "room temperature is 77" + f + ",cool mode,setting temperature is 80" + f +
                                       ",the upper effective temperature limit(35" + f +
                                       ") has been exceeded,auto speed"
                                << 1;
}

void TestClimateItems::acStatusLog()
{
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(int, unit);
    QFETCH(QByteArray, block);
    QFETCH(QString, event);
    QFETCH(int, logType);
    // Written before the panel is built, so the log taken from the reply below uses this row's
    // range.
    writeProjectList(low, high);
    AirConditionerRow row = acRow(1);
    row.temperatureUnit = unit;
    ACItem *p = acPanel(row);
    QVERIFY(p);
    // A short-form status reply of 37 bytes for channel 1; taking it writes exactly one log row,
    // whose event is read back.
    panelbus::deliver(panelbus::replyFrom(1, 30, 0xE0ED, block));
    QCOMPARE(value("select log_event from tbl_log", {}, "log_event").toString(), event);
    QCOMPARE(logRows("ac_Bedroom", event, logType), 1);
}

void TestClimateItems::allOnOnlyVisible()
{
    SimulatedDevice *shownAc = device(1, 36);
    SimulatedDevice *hiddenAc = device(1, 37);
    SimulatedDevice *shownFloor = device(1, 46);
    SimulatedDevice *hiddenFloor = device(1, 47);
    for (SimulatedDevice *d : {shownAc, hiddenAc, shownFloor, hiddenFloor})
        d->answers = false;
    // Number 1 keeps this air conditioner apart from the first one, which has the default number;
    // the second floor heating takes 3 for the same reason.
    AirConditionerRow second = acRow(1, AirConditionerTwoWay, 1, 37);
    second.number = 1;
    AirConditionerRow secondFloor = floorRow(1, 1, 47);
    secondFloor.number = 3;
    QVERIFY(acPanel(acRow(1, AirConditionerTwoWay, 1, 36)));
    QVERIFY(acPanel(second, false));
    QVERIFY(floorHeatPanel(floorRow(1, 1, 46)));
    QVERIFY(floorHeatPanel(secondFloor, false));
    // Switching everything on reaches only visible panels; each one sends its on frame built from
    // the row's defaults.
    emit gBroadcastSocket.signalsACStatus(1);
    for (SimulatedDevice *d : {shownAc, hiddenAc, shownFloor, hiddenFloor})
        QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*shownAc), QStringList({"E0EE:" + hex({1, 24, 0, 1, 24, 24, 24, 0})}));
    // The floor heating's on frame in the channel-1 form: power function 0x14, value 1, then 0, 0,
    // 1.
    QCOMPARE(panelbus::framesTo(*shownFloor), QStringList({"E3D8:" + hex({0x14, 1, 0, 0, 1})}));
    QCOMPARE(panelbus::framesTo(*hiddenAc), QStringList());
    QCOMPARE(panelbus::framesTo(*hiddenFloor), QStringList());
}
// ---- Floor heatings --------------------------------------------------------------------------------------------

void TestClimateItems::floorHeatReadChain_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<int>("setPoint");
    // The set point shown is the mode's entry among the unit's four set points: mode 2 gives 26,
    // mode 3 gives 27, and mode 0 keeps the row's 23.
    QTest::newRow("channel 1, mode 2: second set point") << 1 << 2 << QStringList({"EFFD:", "A13E:", "1944:"}) << 26;
    // Channel 2 asks with the channel byte 1 on the limits and status requests.
    QTest::newRow("channel 2, mode 3: third set point") << 2 << 3 << QStringList({"EFFD:", "A13E:01", "1944:01"}) << 27;
    QTest::newRow("channel 1, mode 0: set point kept") << 1 << 0 << QStringList({"EFFD:", "A13E:", "1944:"}) << 23;
}

void TestClimateItems::floorHeatReadChain()
{
    QFETCH(int, channel);
    QFETCH(int, mode);
    QFETCH(QStringList, frames);
    QFETCH(int, setPoint);
    FloorHeating zone;
    // The mode the unit reports, and therefore which of its set points the panel takes.
    zone.mode = quint8(mode);
    SimulatedDevice *d = device(1, 40);
    actAsFloorHeatingController(*d, &zone);
    AirConditionerRow row = floorRow(channel);
    row.temperature = 23;
    FloorHeatItem *p = floorHeatPanel(row);
    QVERIFY(p);
    p->startRefreshDelayed(0);
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), frames);

    const airConditionerRecord r = p->deviceInfo();
    QCOMPARE(QList<int>({r.status, r.room_temperature, r.temperature_unit, r.current_temperature}),
             QList<int>({1, 21, 0, setPoint}));
    // A floor heating's limits are single numbers, not the air conditioner's three-part texts.
    QCOMPARE(QByteArray(r.low_limit), QByteArray("5"));
    QCOMPARE(QByteArray(r.high_limit), QByteArray("35"));
    QCOMPARE(stored("low_limit", 2).toString(), QString("5"));
    QCOMPARE(stored("high_limit", 2).toString(), QString("35"));
    QCOMPARE(stored("status", 2).toInt(), 1);
    QCOMPARE(stored("room_temperature", 2).toInt(), 21);
    QCOMPARE(stored("current_temperature", 2).toInt(), setPoint);
    QCOMPARE(stored("version", 2).toString(), QString("FH-1.3"));
    QCOMPARE(stored("original_type", 2).toInt(), 0x0280);
    QCOMPARE(textOf(p, "setPointText"), QString::number(setPoint) + degreesC);
    QCOMPARE(sliderRange(p), qMakePair(5, 35));
    QCOMPARE(sliderValue(p), setPoint);
    // One log row from the status reply, against the project range 20 to 35, not the unit's own
    // limits of 5 to 35.
    QCOMPARE(rowCount("tbl_log"), 1);
    QCOMPARE(
        logRows("fh_Bath",
                "room temperature is 21" + degreesC + ",setting temperature is " + QString::number(setPoint) + degreesC,
                0),
        1);
    // The tick after the final reply ends the read.
    p->slotsGetStatus();
    QVERIFY(!p->hasPendingTick());
}

void TestClimateItems::floorHeatControls_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("powerFrame");
    QTest::addColumn<QString>("setPointFrame");
    // Channel 1 uses the five-byte form {function, value, 0, 0, 1}; 0x14 is power, 0x18 is set
    // point.
    QTest::newRow("channel 1") << 1 << "E3D8:" + hex({0x14, 1, 0, 0, 1}) << "E3D8:" + hex({0x18, 30, 0, 0, 1});
    QTest::newRow("channel 2: second channel")
        << 2 << "E3D8:" + hex({0x23, 0x14, 1}) << "E3D8:" + hex({0x23, 0x18, 30});
    // Every channel from 2 up uses the same three-byte form starting with 0x23, so channels 2 and
    // 5 send identical frames.
    QTest::newRow("channel 5: second channel too")
        << 5 << "E3D8:" + hex({0x23, 0x14, 1}) << "E3D8:" + hex({0x23, 0x18, 30});
}

void TestClimateItems::floorHeatControls()
{
    QFETCH(int, channel);
    QFETCH(QString, powerFrame);
    QFETCH(QString, setPointFrame);
    FloorHeating zone;
    SimulatedDevice *d = device(1, 40);
    actAsFloorHeatingController(*d, &zone);
    // Silent to controls, so the power frame is repeated until the opcode is let through.
    d->silentOpcodes << 0xE3D8;
    AirConditionerRow row = floorRow(channel);
    row.temperature = 25;
    FloorHeatItem *p = floorHeatPanel(row);
    QVERIFY(p);

    pressPowerIcon(p);
    QVERIFY(p->controlRuns());
    // Switching on shows the slider straight away, before any acknowledgement.
    QVERIFY(shown(p, "setPointSlider"));
    p->slotsSetStatus();
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), repeated(2, powerFrame));
    QCOMPARE(stored("status", 2).toInt(), 0);
    d->silentOpcodes.clear();
    p->slotsSetStatus();
    QTRY_VERIFY(p->isRefreshFinished());
    QCOMPARE(stored("status", 2).toInt(), 1);
    // The room temperature is 0 because nothing was read; the set point 25 is the row's.
    QCOMPARE(logRows("fh_Bath", "room temperature is 0" + degreesC + ",setting temperature is 25" + degreesC, 0), 1);

    d->framesFromStation.clear();
    auto *slider = p->findChild<SliderCtrl *>("setPointSlider");
    // As with the air conditioner, only the value left at the next tick is sent.
    for (int value : {28, 30})
        slider->setValue(value);
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList());
    p->slotsSetStatus();
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({setPointFrame}));
    QCOMPARE(stored("current_temperature", 2).toInt(), 30);
    QCOMPARE(textOf(p, "setPointText"), "30" + degreesC);
}

void TestClimateItems::floorHeatSliderThenPower()
{
    SimulatedDevice *d = device(1, 41);
    // No answers, so the waiting set point and the power control both stay unacknowledged.
    d->answers = false;
    AirConditionerRow row = floorRow(2, 1, 41);
    row.status = 1;
    FloorHeatItem *p = floorHeatPanel(row);
    QVERIFY(p);
    p->findChild<SliderCtrl *>("setPointSlider")->setValue(30);
    pressPowerIcon(p);
    // The waiting set point goes out once, then the power frame, which alone is repeated.
    p->slotsSetStatus();
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"E3D8:" + hex({0x23, 0x18, 30}), "E3D8:" + hex({0x23, 0x14, 0}),
                                                  "E3D8:" + hex({0x23, 0x14, 0})}));
    // The panel shows the result at once: set point 30, off, and the slider hidden.
    QCOMPARE(p->deviceInfo().current_temperature, 30);
    QCOMPARE(p->deviceInfo().status, 0);
    QCOMPARE(textOf(p, "setPointText"), QString("OFF"));
    QVERIFY(!shown(p, "setPointSlider"));
}

void TestClimateItems::floorHeatAcknowledgementEndsEitherControl()
{
    SimulatedDevice *d = device(1, 42);
    d->answers = false;
    FloorHeatItem *p = floorHeatPanel(floorRow(1, 1, 42));
    QVERIFY(p);
    pressPowerIcon(p);
    // Function 0x15 is neither power nor set point, so it is ignored and the control keeps
    // running.
    panelbus::deliver(panelbus::replyFrom(1, 42, 0xE3D9, bytes({0x15, 9})));
    QVERIFY(!p->isRefreshFinished());
    // A set-point acknowledgement ends the power control.
    panelbus::deliver(panelbus::replyFrom(1, 42, 0xE3D9, bytes({0x18, 31})));
    QVERIFY(p->isRefreshFinished());
    QCOMPARE(stored("current_temperature", 2).toInt(), 31);
    // The power state is not stored, since no power acknowledgement came; the record still shows
    // on from the press.
    QCOMPARE(stored("status", 2).toInt(), 0);
    QCOMPARE(p->deviceInfo().status, 1);
    p->slotsSetStatus();
    QVERIFY(!p->hasPendingTick());
    QVERIFY(panelbus::settle(*d));
    // Only the frame sent by the press is seen; the tick after the acknowledgement sends nothing.
    QCOMPARE(panelbus::framesTo(*d), QStringList({"E3D8:" + hex({0x14, 1, 0, 0, 1})}));
}

void TestClimateItems::floorHeatRepaintAndLog()
{
    device(1, 43)->answers = false;
    FloorHeatItem *p = floorHeatPanel(floorRow(1, 1, 43));
    QVERIFY(p);
    QCOMPARE(p->size(), QSize(500, 320));
    QCOMPARE(textOf(p, "setPointText"), QString("OFF"));
    QVERIFY(!shown(p, "setPointSlider"));
    QVERIFY(shown(p, "roomTemperatureText"));

    // Status replies (unit, room temperature, status, mode, four set points) and the log event of each.
    const auto status = [](int unit, int room, int on, int setPoint) {
        // A short-form 0x1945 reply of 8 bytes, with mode 1, so the first set point is the one
        // shown.
        return panelbus::replyFrom(1, 43, 0x1945, bytes({unit, room, on, 1, setPoint, 0, 0, 0}));
    };
    const QString c = degreesC;
    // Set point 40 is above the project's high of 35: the event names the bound and has type 1.
    panelbus::deliver(status(0, 21, 1, 40));
    QCOMPARE(textOf(p, "setPointText"), "40" + c);
    QVERIFY(shown(p, "setPointSlider"));
    QCOMPARE(logRows("fh_Bath",
                     "room temperature is 21" + c + ",setting temperature is 40" + c +
                         ",the upper effective temperature limit(35" + c + ") has been exceeded",
                     1),
             1);
    const QString f = degreesF;
    // Unit 1 switches the panel to °F; 10 is below the low of 20, and the bound is written as 20
    // °F.
    panelbus::deliver(status(1, 70, 1, 10));
    QCOMPARE(textOf(p, "roomTemperatureText"), "Room 70" + f);
    QCOMPARE(logRows("fh_Bath",
                     "room temperature is 70" + f + ",setting temperature is 10" + f +
                         ",the lower effective temperature limit(20" + f + ") has been exceeded",
                     1),
             1);
    // No low element and an empty high: neither bound applies, so 45 is logged as type 0.
    writeProjectList(QString(), "");
    panelbus::deliver(status(0, 21, 1, 45));
    QCOMPARE(logRows("fh_Bath", "room temperature is 21" + c + ",setting temperature is 45" + c, 0), 1);
    // Status 0 logs only the room temperature and "status is off", and the panel shows OFF.
    panelbus::deliver(status(0, 22, 0, 45));
    QCOMPARE(logRows("fh_Bath", "room temperature is 22" + c + ",status is off", 0), 1);
    QCOMPARE(textOf(p, "setPointText"), QString("OFF"));
    // The last replies gave unit 0, so the stored unit is back to 0 after the Fahrenheit reply.
    QCOMPARE(stored("temperature_unit", 2).toInt(), 0);
    QCOMPARE(stored("room_temperature", 2).toInt(), 22);

    delete p;
    QVERIFY(gDatabase.execSql("delete from tbl_air_conditioner"));
    AirConditionerRow hidden = floorRow(1, 1, 43);
    // Room temperature type 1 hides the floor panel's room text and icon as well.
    hidden.roomTemperatureType = 1;
    p = floorHeatPanel(hidden);
    QVERIFY(!shown(p, "roomTemperatureText"));
    QVERIFY(!shown(p, "roomTemperatureIcon"));
}

// ---- Both ------------------------------------------------------------------------------------------------------

void TestClimateItems::refusedStoreIsStillAnAnswer_data()
{
    // "update of <column>" refuses only statements that set that column, while "update" refuses
    // every update of the table.
    QTest::addColumn<QString>("refused"); // the statement the project refuses: "update of <column>", or "update"
    QTest::newRow("device info") << "update of version";
    QTest::newRow("limits") << "update of low_limit";
    QTest::newRow("status") << "update of status";
    QTest::newRow("every statement") << "update";
}

void TestClimateItems::refusedStoreIsStillAnAnswer()
{
    QFETCH(QString, refused);
    FloorHeating zone;
    zone.mode = 2;
    SimulatedDevice *d = device(1, 40);
    actAsFloorHeatingController(*d, &zone);
    FloorHeatItem *p = floorHeatPanel(floorRow(1));
    QVERIFY(p);
    // The trigger aborts each refused statement with the message 'disk full', which the expected
    // warnings and the toast text pick up.
    QVERIFY(gDatabase.execSql(QString("create trigger refuse before %1 on tbl_air_conditioner begin select "
                                      "raise(abort, 'disk full'); end")
                                  .arg(refused)));
    // A store that succeeded before: the first refusal after it is told.
    noteStateStored(true);
    QSignalSpy told(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*disk full.*"));
    // Refusing every update fails all three stores of the chain (version, limits, status), and
    // each one writes a warning.
    if (refused == "update") {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*disk full.*"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*disk full.*"));
    }

    // The chain runs through once, as with a project that takes every value.
    p->startRefreshDelayed(0);
    QTRY_VERIFY(p->isRefreshFinished());
    // The next tick ends the read: nothing is asked again.
    p->slotsGetStatus();
    QVERIFY(!p->hasPendingTick());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"EFFD:", "A13E:", "1944:"}));
    const airConditionerRecord r = p->deviceInfo();
    QCOMPARE(QByteArray(r.version), QByteArray("FH-1.3"));
    QCOMPARE(QByteArray(r.low_limit), QByteArray("5"));
    QCOMPARE(r.status, 1);
    // The record and the panel still show what was read: version, limits, status and set point 26
    // (mode 2).
    QCOMPARE(p->findChild<QLabel *>("setPointText")->text(), "26" + degreesC);

    // Told once as a storage failure, never as a lost device; only a stored state is logged.
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.at(0).at(0).toString(), QString("Project climate cannot be written (disk full): device states are "
                                                  "shown but not stored."));
    // The log row comes with the stored status: it is written when only version or limits are
    // refused, and not when status is refused or every update is.
    QCOMPARE(rowCount("tbl_log"), refused.endsWith("version") || refused.endsWith("low_limit") ? 1 : 0);
    const bool versionRefused = refused.endsWith("version") || refused == "update";
    // A refused version store leaves the column empty in the table, while the record keeps
    // "FH-1.3".
    QCOMPARE(stored("version", 2).toString(), QString(versionRefused ? "" : "FH-1.3"));
}

void TestClimateItems::replyForms_data()
{
    QTest::addColumn<QString>("kind"); // ac or fh
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("opcode");
    // The rest of the payload is filled with 0x13; a frame's fixed part is 27 bytes, so a 38-byte
    // frame carries 11 payload bytes.
    QTest::addColumn<QByteArray>("lead"); // the leading payload bytes; the rest up to the length are 0x13
    QTest::addColumn<int>("length");      // of the whole frame
    QTest::addColumn<bool>("accepted");

    // One case: which panel kind, which channel, the opcode, the leading bytes, the whole frame
    // length and whether the reply is taken.
    struct Row
    {
        const char *name;
        const char *kind;
        int channel;
        int opcode;
        QByteArray lead;
        int length;
        bool accepted;
    };
    const QByteArray none;
    const QList<Row> rows = {
        // Air conditioner, supported modes 0xE125.
        {"AC ch1 E125 38", "ac", 1, 0xE125, bytes({2, 0, 1}), 38, true},
        {"AC ch1 E125 37", "ac", 1, 0xE125, bytes({2, 0, 1}), 37, false},
        {"AC ch1 E125 39", "ac", 1, 0xE125, bytes({2, 0, 1}), 39, false},
        {"AC ch3 E125 39", "ac", 3, 0xE125, bytes({0xF8, 2}), 39, true},
        {"AC ch3 E125 38", "ac", 3, 0xE125, bytes({0xF8, 2}), 38, false},
        {"AC ch3 E125 40", "ac", 3, 0xE125, bytes({0xF8, 2}), 40, false},
        {"AC ch3 E125 other channel", "ac", 3, 0xE125, bytes({0xF8, 1}), 39, false},
        {"AC ch3 E125 no marker", "ac", 3, 0xE125, bytes({0xF7, 2}), 39, false},
        // Set-point limits 0x1901.
        {"AC ch1 1901 36", "ac", 1, 0x1901, none, 36, true},
        {"AC ch1 1901 35", "ac", 1, 0x1901, none, 35, false},
        {"AC ch1 1901 37", "ac", 1, 0x1901, none, 37, false},
        {"AC ch3 1901 37", "ac", 3, 0x1901, bytes({0xF8, 2}), 37, true},
        {"AC ch3 1901 36", "ac", 3, 0x1901, bytes({0xF8, 2}), 36, false},
        {"AC ch3 1901 38", "ac", 3, 0x1901, bytes({0xF8, 2}), 38, false},
        {"AC ch3 1901 other channel", "ac", 3, 0x1901, bytes({0xF8, 3}), 37, false},
        // Status 0xE0ED.
        {"AC ch1 E0ED 37", "ac", 1, 0xE0ED, none, 37, true},
        {"AC ch1 E0ED 36", "ac", 1, 0xE0ED, none, 36, false},
        {"AC ch1 E0ED 38", "ac", 1, 0xE0ED, none, 38, false},
        {"AC ch1 E0ED channel form 39", "ac", 1, 0xE0ED, bytes({0xF8, 0}), 39, true},
        {"AC ch3 E0ED 39", "ac", 3, 0xE0ED, bytes({0xF8, 2}), 39, true},
        {"AC ch3 E0ED 37", "ac", 3, 0xE0ED, none, 37, false},
        {"AC ch3 E0ED 38", "ac", 3, 0xE0ED, bytes({0xF8, 2}), 38, false},
        {"AC ch3 E0ED other channel", "ac", 3, 0xE0ED, bytes({0xF8, 1}), 39, false},
        // Control acknowledgement 0xE0EF.
        {"AC ch1 E0EF 38", "ac", 1, 0xE0EF, bytes({0xF8}), 38, true},
        {"AC ch1 E0EF 38 no marker", "ac", 1, 0xE0EF, bytes({0xF7}), 38, false},
        {"AC ch1 E0EF 37", "ac", 1, 0xE0EF, bytes({0xF8}), 37, false},
        {"AC ch1 E0EF 39", "ac", 1, 0xE0EF, bytes({0xF8, 0}), 39, false},
        {"AC ch3 E0EF 39", "ac", 3, 0xE0EF, bytes({0xF8, 2}), 39, true},
        {"AC ch3 E0EF 38", "ac", 3, 0xE0EF, bytes({0xF8, 2}), 38, false},
        {"AC ch3 E0EF other channel", "ac", 3, 0xE0EF, bytes({0xF8, 0}), 39, false},
        // Channel 0: none of them.
        {"AC ch0 E125 38", "ac", 0, 0xE125, bytes({2, 0, 1}), 38, false},
        {"AC ch0 1901 36", "ac", 0, 0x1901, none, 36, false},
        {"AC ch0 E0ED 37", "ac", 0, 0xE0ED, none, 37, false},
        {"AC ch0 E0ED 39", "ac", 0, 0xE0ED, bytes({0xF8, 0xFF}), 39, false},
        {"AC ch0 E0EF 38", "ac", 0, 0xE0EF, bytes({0xF8}), 38, false},
        // Floor heating, limits 0xA13F: the channel byte before the marker.
        {"FH ch1 A13F 32", "fh", 1, 0xA13F, bytes({0xF8}), 32, true},
        {"FH ch1 A13F 31", "fh", 1, 0xA13F, bytes({0xF8}), 31, false},
        {"FH ch1 A13F 33", "fh", 1, 0xA13F, bytes({0xF8}), 33, false},
        {"FH ch1 A13F no marker", "fh", 1, 0xA13F, bytes({0xF7}), 32, false},
        {"FH ch2 A13F 33", "fh", 2, 0xA13F, bytes({1, 0xF8}), 33, true},
        {"FH ch2 A13F 32", "fh", 2, 0xA13F, bytes({1, 0xF8}), 32, false},
        {"FH ch2 A13F 34", "fh", 2, 0xA13F, bytes({1, 0xF8}), 34, false},
        {"FH ch2 A13F marker first", "fh", 2, 0xA13F, bytes({0xF8, 1}), 33, false},
        // Status 0x1945.
        {"FH ch1 1945 35", "fh", 1, 0x1945, none, 35, true},
        {"FH ch1 1945 34", "fh", 1, 0x1945, none, 34, false},
        {"FH ch1 1945 channel form 36", "fh", 1, 0x1945, bytes({0}), 36, true},
        {"FH ch1 1945 36 other channel", "fh", 1, 0x1945, bytes({5}), 36, false},
        {"FH ch2 1945 36", "fh", 2, 0x1945, bytes({1}), 36, true},
        {"FH ch2 1945 35", "fh", 2, 0x1945, bytes({1}), 35, false},
        {"FH ch2 1945 37", "fh", 2, 0x1945, bytes({1}), 37, false},
        {"FH ch2 1945 other channel", "fh", 2, 0x1945, bytes({2}), 36, false},
        // Acknowledgement 0xE3D9.
        {"FH ch1 E3D9 29 power", "fh", 1, 0xE3D9, bytes({0x14}), 29, true},
        {"FH ch1 E3D9 29 set point", "fh", 1, 0xE3D9, bytes({0x18}), 29, true},
        {"FH ch1 E3D9 29 other function", "fh", 1, 0xE3D9, bytes({0x15}), 29, false},
        {"FH ch1 E3D9 30", "fh", 1, 0xE3D9, bytes({0x14}), 30, false},
        {"FH ch1 E3D9 28", "fh", 1, 0xE3D9, bytes({0x14}), 28, false},
        {"FH ch2 E3D9 30 power", "fh", 2, 0xE3D9, bytes({0x23, 0x14}), 30, true},
        {"FH ch2 E3D9 30 set point", "fh", 2, 0xE3D9, bytes({0x23, 0x18}), 30, true},
        {"FH ch2 E3D9 30 other function", "fh", 2, 0xE3D9, bytes({0x23, 0x15}), 30, false},
        {"FH ch2 E3D9 30 not second channel", "fh", 2, 0xE3D9, bytes({0x24, 0x14}), 30, false},
        {"FH ch2 E3D9 29", "fh", 2, 0xE3D9, bytes({0x23, 0x14}), 29, false},
        {"FH ch2 E3D9 31", "fh", 2, 0xE3D9, bytes({0x23, 0x14}), 31, false},
        // Channel 0: none of them.
        {"FH ch0 A13F 32", "fh", 0, 0xA13F, bytes({0xF8}), 32, false},
        {"FH ch0 1945 35", "fh", 0, 0x1945, none, 35, false},
        {"FH ch0 1945 36", "fh", 0, 0x1945, bytes({0xFF}), 36, false},
        {"FH ch0 E3D9 29", "fh", 0, 0xE3D9, bytes({0x14}), 29, false},
    };
    // Each case becomes a data row named after its struct entry.
    for (const Row &row : rows)
        QTest::newRow(row.name) << QString(row.kind) << row.channel << row.opcode << row.lead << row.length
                                << row.accepted;
}

void TestClimateItems::replyForms()
{
    QFETCH(QString, kind);
    QFETCH(int, channel);
    QFETCH(int, opcode);
    QFETCH(QByteArray, lead);
    QFETCH(int, length);
    QFETCH(bool, accepted);
    // Both panels are used through the ClimatePanel base, so one test body covers either kind.
    ClimatePanel *p = nullptr;
    if (kind == "ac")
        p = acPanel(acRow(channel, AirConditionerTwoWay, 1, 30));
    else
        p = floorHeatPanel(floorRow(channel, 1, 30));
    QVERIFY(p);
    const airConditionerRecord before = p->deviceInfo();
    // Length minus the 27 fixed bytes minus the lead gives the filler count; for example, a
    // 29-byte E3D9 with lead {0x14} gets one 0x13 byte.
    const QByteArray frame =
        panelbus::replyFrom(1, 30, quint16(opcode), lead + QByteArray(length - 27 - lead.size(), '\x13'));
    QCOMPARE(frame.size(), length);
    panelbus::deliver(frame);
    const airConditionerRecord after = p->deviceInfo();
    // A reply counts as taken only when it changes some byte of the whole record, compared with
    // memcmp.
    QCOMPARE(std::memcmp(&before, &after, sizeof before) != 0, accepted);
    // Only the replies that are taken are logged (status replies and acknowledgements).
    if (!accepted)
        QCOMPARE(rowCount("tbl_log"), 0);
}

void TestClimateItems::channelZeroEndsLost()
{
    AcUnit unit;
    SimulatedDevice *acDevice = device(1, 30);
    actAsAcController(*acDevice, &unit);
    FloorHeating zone;
    SimulatedDevice *floorDevice = device(1, 40);
    actAsFloorHeatingController(*floorDevice, &zone);
    // Channel 0 for both panels; both devices answer, so only the panels' handling of channel 0
    // stops the chains.
    ACItem *ac = acPanel(acRow(0));
    FloorHeatItem *floor = floorHeatPanel(floorRow(0));
    QVERIFY(ac && floor);
    QSignalSpy toast(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    ac->startRefreshDelayed(0);
    floor->startRefreshDelayed(0);
    // Short-form requests; the chains stop at the first reply with a form test.
    QTRY_COMPARE(panelbus::framesTo(*acDevice), QStringList({"EFFD:", "E120:", "E124:"}));
    QTRY_COMPARE(panelbus::framesTo(*floorDevice), QStringList({"EFFD:", "A13E:"}));
    for (int tick = 1; tick <= 11; ++tick) {
        ac->slotsGetStatus();
        floor->slotsGetStatus();
    }
    // Each panel ends lost within eleven ticks and gives one toast, the air conditioner's first.
    QCOMPARE(toast.size(), 2);
    QCOMPARE(toast.at(0).at(0).toString(), QString("Bedroom lost connection"));
    QCOMPARE(toast.at(1).at(0).toString(), QString("Bath lost connection"));
    QVERIFY(panelbus::settle(*acDevice));
    QVERIFY(panelbus::settle(*floorDevice));
    // Eleven E124 and eleven A13E requests in all, counting the one sent by the chain itself.
    QCOMPARE(panelbus::framesTo(*acDevice).mid(2), repeated(11, "E124:"));
    QCOMPARE(panelbus::framesTo(*floorDevice).mid(1), repeated(11, "A13E:"));
    // Limits stay at the record's zeros: "0-0-0" for the air conditioner and "0" for the floor
    // heating.
    QCOMPARE(QByteArray(ac->deviceInfo().low_limit), QByteArray("0-0-0"));
    QCOMPARE(QByteArray(floor->deviceInfo().low_limit), QByteArray("0"));
    QCOMPARE(rowCount("tbl_log"), 0);
}

void TestClimateItems::versionAndLimitsBound()
{
    // The device does not answer; the single version reply is delivered by hand.
    device(1, 30)->answers = false;
    // The same numbers in another room stay untouched.
    QVERIFY(addAirConditioner(roomId + 1, acRow(1)));
    QVERIFY(addAirConditioner(roomId + 1, floorRow(1, 1, 30)));
    ACItem *ac = acPanel(acRow(1));
    FloorHeatItem *floor = floorHeatPanel(floorRow(1, 1, 30));
    QVERIFY(ac && floor);
    // Quotes and a percent sign in the version text are stored exactly as received, so the text is
    // bound as a value rather than placed into the statement.
    const QByteArray version = "it's 5%' or '1'='1";
    // Both panels sit at 1/30, so one 0xEFFE reply sets the version and the device type 0x0777 for
    // both of them.
    panelbus::deliver(panelbus::replyFrom(1, 30, 0xEFFE, version, 0x0777));
    // Number 0 is the air conditioner and number 2 the floor heating.
    for (int number : {0, 2}) {
        QCOMPARE(stored("version", number).toString(), QString::fromLatin1(version));
        QCOMPARE(stored("original_type", number).toInt(), 0x0777);
        QCOMPARE(value("select version from tbl_air_conditioner where room_id=? and air_conditioner_no=?",
                       {roomId + 1, number}, "version")
                     .toString(),
                 QString());
    }
    QCOMPARE(QByteArray(ac->deviceInfo().version), version);
    QCOMPARE(QByteArray(floor->deviceInfo().version), version);
}

// Builds the application object the widgets need and runs every private slot, with init and
// cleanup around each one.
QTEST_MAIN(TestClimateItems)
#include "tst_climateitems.moc"
