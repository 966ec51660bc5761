// The light panel against simulated light controllers on loopback: the exact frames of every light type, what
// the panel stores, shows and logs, the control paths with their repetition, and the refresh cycle it shares
// with the other panels. Ticks are driven by hand (the tick interval is an hour) unless a test says otherwise.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmaterialiconbutton.h"
#include "model/devicerecordloaders.h"
#include "panels/colorlabel.h"
#include "panels/colorselectdlg.h"
#include "panels/lightitem.h"
#include "panels/lightsliderctrl.h"
#include "panels/sliderctrl.h"
#include "resources/stationresources.h"
#include "shell/controlwheel.h"
#include "tests/panels/panelbus.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/modalanswers.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>

using namespace projectfixture;
using panelbus::hex;
using panelbus::LightController;
using panelbus::repeated;

namespace {

// Runs LightItem panels against simulated light controllers on the panelbus loopback. It checks
// the frames each light type sends, as the "opcode:payload" strings panelbus::framesTo returns,
// the tbl_light columns and tbl_log rows the panel writes, and the widgets it shows. init opens
// the bus, gives each test a fresh database with one room, and shows a host widget. panel() stores
// rows with addLight and builds a LightItem from the last loaded record. device() registers a
// SimulatedDevice that acts as a light controller. Tests advance a read with slotsGetStatus and a
// control with slotsSetStatus; the hour-long manualTick keeps the timer from ticking between those
// calls.
constexpr int manualTick = 3600 * 1000;

// lightId is always 1, which stored() relies on. brightness is a QVariant because some types pack
// several values: DALI DT8 as level * 256 + temperature, and HSB as level * 65536 + hue * 256 +
// saturation. rgb numbers the rows of an RGB light from 1 to 4.
LightRow row(int type, int subnet, int device, int channel, const QVariant &brightness = 0, int rgb = 0)
{
    LightRow r;
    r.lightId = 1;
    r.type = type;
    r.remark = "Desk";
    r.subnet = subnet;
    r.device = device;
    r.channel = channel;
    r.brightness = brightness;
    r.rgb = rgb;
    return r;
}

} // namespace

class TestLightItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dimmerReadEndToEnd();
    void eachTypeReads_data();
    void eachTypeReads();
    void unassignedTypesSendNothingAndGoOffline();
    void silentDeviceTenFramesOneToast();
    void silentDeviceWithRealTicks();
    void startRefreshDelayed();
    void startRefreshKeepsAnsweredSteps();
    void rgbLightOnOneDevice();
    void rgbRowsOnTheirOwnDevices();
    void rgbWhiteRowWithoutChannelTakesNoPart();
    void rgbControlChainAndMemory();
    void pressRepeatedUntilAcknowledged();
    void dimmerMemoryOfThePress();
    void deferredSliderFrame();
    void deferredSliderWithRealTicks();
    void waitingSliderFrameGoesOutOnAnotherControl();
    void wheelScrollsThePageUntilTheSliderIsFocused();
    void pageChangeDropsTheControl();
    void dt8ColourTemperature();
    void hsbColourDialogAndReply();
    void rgbSwatchOpensTheDialog();
    void sceneLight();
    void sceneButtonsSendOnce();
    void allOnAndOffOnlyWhenVisible();
    void hiddenPanels();
    void idleListeningPanelStoresButSendsNothing();
    void lateAcknowledgementAfterLost();
    void versionStoredAsReceived();
    void pictureAndColours();
    void controlsStandBesideThePicture_data();
    void controlsStandBesideThePicture();

private:
    LightItem *panel(const QList<LightRow> &rows, bool alwaysListen = false, bool visible = true);
    SimulatedDevice *device(quint8 subnet, quint8 device, LightController *state = nullptr);
    int logRows(const QString &event) const;
    QVariant stored(const QString &column, int rgb = -1) const;

    QTemporaryDir home;
    QScopedPointer<QWidget> host;
    QList<SimulatedDevice *> devices;
    QList<LightController *> controllers;
    int roomId = 0;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

void TestLightItem::initTestCase()
{
    // Every database file and the application directory go under this temporary home.
    testenv::useFreshHome(home);
    initStationResources();
    // The station's one wheel rule, as the program installs it before any widget.
    ControlWheel::install();
}

void TestLightItem::init()
{
    REQUIRE_PRIVATE_NETWORK();
    QVERIFY(panelbus::open());
    // Set for each test, because some tests shorten the interval to let real ticks run.
    testframes::dispatcher().pace().setTickInterval(manualTick);
    gAppDirPath = home.path();
    openFreshDatabase(QDir(home.path()).filePath("lights.db3"));
    roomId = addPlace("North", "Ground", "101").roomId;
    // The panels are children of this shown host, so they are visible and take presses; hidden
    // panels ignore presses and broadcasts (see hiddenPanels).
    host.reset(new QWidget);
    host->resize(600, 400);
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.data()));
}

void TestLightItem::cleanup()
{
    // The dialog answers capture locals of the test that set them, such as a counter by reference,
    // so they must not outlive that test.
    modal.forget<ColorSelectDlg>();
    // The host, and with it every panel parented to it, goes before the devices and controllers
    // the panels talk to.
    host.reset();
    qDeleteAll(devices);
    devices.clear();
    qDeleteAll(controllers);
    controllers.clear();
}

LightItem *TestLightItem::panel(const QList<LightRow> &rows, bool alwaysListen, bool visible)
{
    for (const LightRow &r : rows) {
        // A failed insert returns nullptr, which the callers' QVERIFY(p) reports.
        if (!addLight(roomId, r))
            return nullptr;
    }
    const QList<lightRecord> records = loadLightRecords(roomId);
    if (records.isEmpty())
        return nullptr;
    // The panel is built from the last loaded record; the RGB tests read all of the light's rows'
    // levels from this one record.
    auto *item = new LightItem(records.last(), alwaysListen, testframes::dispatcher(), host.data());
    if (visible)
        item->show();
    // The first repaint, which the panel's own timer runs 100 ms later.
    item->updateStatus();
    return item;
}

SimulatedDevice *TestLightItem::device(quint8 subnet, quint8 deviceId, LightController *state)
{
    // A controller made here is owned by controllers and deleted in cleanup; one passed in stays
    // owned by the caller, often as a local of the test.
    SimulatedDevice *d = panelbus::addDevice(subnet, deviceId, nullptr);
    devices << d;
    if (!state) {
        state = new LightController;
        controllers << state;
    }
    panelbus::actAsLightController(*d, state);
    return d;
}

int TestLightItem::logRows(const QString &event) const
{
    // The log names the light "light_" plus the remark "Desk" from row(), and counts only rows
    // with log type 0.
    return rowCount("tbl_log", "log_device='light_Desk' and log_event=? and log_type=0", {event});
}

QVariant TestLightItem::stored(const QString &column, int rgb) const
{
    // The column name is put into the text, while the room id goes in as a bound value. A negative
    // rgb adds no rgb filter.
    QString sql = QString("select %1 from tbl_light where light_id=1 and room_id=?").arg(column);
    if (rgb >= 0)
        sql += QString(" and rgb=%1").arg(rgb);
    return value(sql, {roomId}, column);
}

void TestLightItem::dimmerReadEndToEnd()
{
    LightController state;
    // Three levels, one per channel. The row uses channel 2, whose level the test expects to read
    // as 40.
    state.levels = QByteArray("\x0A\x28\x46", 3);
    SimulatedDevice *d = device(1, 10, &state);
    LightItem *p = panel({row(LightDimmer, 1, 10, 2, 0)});
    QVERIFY(p);

    p->startRefreshDelayed(0);
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    // A read first asks for the device information, then for the levels; both requests carry no
    // payload.
    QCOMPARE(panelbus::framesTo(*d), QStringList({"EFFD:", "0033:"}));
    QCOMPARE(p->deviceInfo().brightness[0], 40);
    // The simulated device answers the information request with type 0x0260 and "V1.0". Both reach
    // the record and the table.
    QCOMPARE(p->deviceInfo().original_type[0], 0x0260);
    QCOMPARE(QByteArray(p->deviceInfo().version[0]), QByteArray("V1.0"));
    QCOMPARE(stored("brightness").toInt(), 40);
    QCOMPARE(stored("original_type").toInt(), 0x0260);
    QCOMPARE(stored("version").toString(), QString("V1.0"));
    QCOMPARE(p->findChild<LightSliderCtrl *>("brightnessSlider")->findChild<QLabel *>("valueLabel")->text(),
             QString("40%"));
    // One log row for the status the read found.
    QCOMPARE(logRows("status is 40%"), 1);

    // The next tick ends the read.
    p->slotsGetStatus();
    QVERIFY(!p->hasPendingTick());

    // A second read sends the same two frames again. The unchanged 40% is not logged a second
    // time, so the log still has one row.
    p->startRefreshDelayed(0);
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d).size(), 4);
    QCOMPARE(rowCount("tbl_log"), 1);
}

void TestLightItem::eachTypeReads_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<int>("brightness");
    QTest::addColumn<QString>("event");

    // Each row has a type, the channel it reads, the frames expected, the stored brightness and
    // the log event. On/off channel 3 has a non-zero level and logs "on"; dimmer channel 4 has
    // level 0 and logs "off".
    QTest::newRow("on/off") << int(LightOnOff) << 3 << QStringList({"EFFD:", "0033:"}) << 70 << "status is on";
    QTest::newRow("dimmer off") << int(LightDimmer) << 4 << QStringList({"EFFD:", "0033:"}) << 0 << "status is off";
    // HSB asks with its own opcode and the channel as payload, and stores the packed level, hue
    // and saturation. Its event is left empty here and built from the swatch in the test.
    QTest::newRow("HSB RGB") << int(LightHsbRgb) << 2 << QStringList({"EFFD:", "2036:02"})
                             << 50 * 65536 + 80 * 256 + 240 << "";
    // A scene light sends nothing at all; a DALI DT8 light only asks for the device information
    // and keeps its stored 1234.
    QTest::newRow("scene: never read") << int(LightScene) << 1 << QStringList() << 0 << "";
    QTest::newRow("DALI DT8: device information only")
        << int(LightDaliDt8) << 1 << QStringList({"EFFD:"}) << 1234 << "";
}

void TestLightItem::eachTypeReads()
{
    QFETCH(int, type);
    QFETCH(int, channel);
    QFETCH(QStringList, frames);
    QFETCH(int, brightness);
    QFETCH(QString, event);
    LightController state;
    // The fourth level is 0, for the dimmer on channel 4.
    state.levels = QByteArray("\x0A\x28\x46\x00", 4);
    state.hsb = QByteArray("\x32\x50\xF0", 3);
    SimulatedDevice *d = device(1, 11, &state);
    // DT8 starts with 1234 so the test can show the read leaves the packed value alone.
    LightItem *p = panel({row(type, 1, 11, channel, type == LightDaliDt8 ? 1234 : 0)});
    QVERIFY(p);
    p->startRefreshDelayed(0);
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), frames);
    QCOMPARE(stored("brightness").toInt(), brightness);
    if (type == LightHsbRgb) {
        QCOMPARE(p->deviceInfo().brightness[0], 50);
        QCOMPARE(p->deviceInfo().brightness[1], 80);
        QCOMPARE(p->deviceInfo().brightness[2], 240);
        const QColor c = p->findChild<ColorLabel *>("colorSwatch")->color();
        // The RGB values of the log text come from the swatch's colour instead of being worked out
        // again here.
        event = QString::asprintf("status is red=%d,green=%d,blue=%d", c.red(), c.green(), c.blue());
    }
    // DT8 and scene reads log nothing.
    if (type == LightDaliDt8 || type == LightScene)
        QCOMPARE(rowCount("tbl_log"), 0);
    else
        QCOMPARE(logRows(event), 1);
    // The tick after the answers ends the read with no timer left.
    p->slotsGetStatus();
    QVERIFY(!p->hasPendingTick());
}

void TestLightItem::unassignedTypesSendNothingAndGoOffline()
{
    SimulatedDevice *d = device(1, 12);
    // Types 3, 4 and 5 are not assigned to any light.
    for (int type : {3, 4, 5}) {
        // Each pass starts from an empty table, so the panel loads only this pass's row.
        QVERIFY(gDatabase.execSql("delete from tbl_light"));
        LightItem *p = panel({row(type, 1, 12, 1)});
        QVERIFY(p);
        QSignalSpy toast(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
        p->startRefreshDelayed(0);
        // The start counts as the first of ten attempts, so nine ticks finish the read, as with a
        // silent device, though nothing goes out.
        for (int tick = 1; tick < 10; ++tick)
            p->slotsGetStatus();
        QVERIFY(p->isRefreshFinished());
        QCOMPARE(toast.size(), 0);
        // The tenth tick reports the light lost once and shows the offline hint.
        p->slotsGetStatus();
        QCOMPARE(toast.size(), 1);
        QVERIFY(p->findChild<QLabel *>("offlineText")->isVisible());
        QVERIFY(p->findChild<QLabel *>("offlineIcon")->isVisible());
        delete p;
    }
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList());
}

void TestLightItem::silentDeviceTenFramesOneToast()
{
    SimulatedDevice *d = device(1, 13);
    // Nothing is answered, so each tick repeats the first request.
    d->answers = false;
    LightItem *p = panel({row(LightDimmer, 1, 13, 1)});
    QVERIFY(p);
    QSignalSpy toast(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    p->startRefreshDelayed(0); // 0 s
    // The start and nine ticks make ten attempts.
    for (int second = 1; second <= 9; ++second) {
        QVERIFY(!p->isRefreshFinished());
        p->slotsGetStatus();
    }
    // The tenth request went out at 9 s.
    QVERIFY(p->isRefreshFinished());
    QCOMPARE(toast.size(), 0);
    QVERIFY(!p->findChild<QLabel *>("offlineText")->isVisible());
    p->slotsGetStatus(); // 10 s
    QCOMPARE(toast.size(), 1);
    // The toast names the light by its remark.
    QCOMPARE(toast.first().at(0).toString(), QString("Desk lost connection"));
    QVERIFY(p->findChild<QLabel *>("offlineText")->isVisible());
    QVERIFY(!p->hasPendingTick());
    QVERIFY(panelbus::settle(*d));
    // Only the information request is sent, ten times, because its missing answer keeps the read
    // at the first step.
    QCOMPARE(panelbus::framesTo(*d), repeated(10, "EFFD:"));

    // A new start hides the hint again.
    p->startRefreshDelayed(0);
    QVERIFY(!p->findChild<QLabel *>("offlineText")->isVisible());
}

void TestLightItem::silentDeviceWithRealTicks()
{
    // A 20 ms tick lets the whole cycle run by the timer: ten requests, then one toast, well
    // within the 5 s wait.
    testframes::dispatcher().pace().setTickInterval(20);
    SimulatedDevice *d = device(1, 14);
    d->answers = false;
    LightItem *p = panel({row(LightOnOff, 1, 14, 1)});
    QVERIFY(p);
    QSignalSpy toast(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    p->startRefreshDelayed(0);
    QVERIFY(toast.wait(5000));
    QVERIFY(!p->hasPendingTick());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), repeated(10, "EFFD:"));
    QCOMPARE(toast.size(), 1);
}

void TestLightItem::startRefreshDelayed()
{
    SimulatedDevice *d = device(1, 15);
    LightItem *p = panel({row(LightDimmer, 1, 15, 1)});
    QVERIFY(p);
    // A delay of 0, or a negative one, starts the read at once instead of arming the delay timer.
    for (int msec : {0, -5}) {
        d->framesFromStation.clear();
        p->startRefreshDelayed(msec);
        QVERIFY(p->readRuns());
        QTRY_VERIFY(p->isRefreshFinished());
    }
    d->framesFromStation.clear();
    // 300 ms arms the delay timer with that interval; until it fires, no read runs, although a
    // tick is pending.
    p->startRefreshDelayed(300);
    QVERIFY(!p->readRuns());
    QVERIFY(p->hasPendingTick());
    QVERIFY(p->refreshDelay().isActive());
    QCOMPARE(p->refreshDelay().interval(), 300);
    // Nothing goes out before the delay is over: a probe sent now, before its timer can have run, is the first
    // thing the device hears.
    QCOMPARE(busprobe::heardBefore(*d), 0);
    QTRY_VERIFY(p->isRefreshFinished());
    QCOMPARE(panelbus::framesTo(*d), QStringList({"EFFD:", "0033:"}));
}

void TestLightItem::startRefreshKeepsAnsweredSteps()
{
    SimulatedDevice *d = device(1, 16);
    // The level request goes unanswered, while the information request is answered.
    d->silentOpcodes << 0x0033;
    LightItem *p = panel({row(LightDimmer, 1, 16, 1)});
    QVERIFY(p);
    p->startRefreshDelayed(0);
    QTRY_COMPARE(panelbus::framesTo(*d).size(), 2);
    // A restart after the answered step goes on from the level request; it does not ask for the
    // information again.
    p->startRefresh();
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"EFFD:", "0033:", "0033:"}));
}

void TestLightItem::rgbLightOnOneDevice()
{
    LightController state;
    state.levels = QByteArray("\x14\x28\x3C", 3);
    SimulatedDevice *d = device(1, 17, &state);
    // Three RGB rows on one device, on channels 1, 2 and 3.
    LightItem *p = panel({row(LightRgb, 1, 17, 1, 0, 1), row(LightRgb, 1, 17, 2, 0, 2), row(LightRgb, 1, 17, 3, 0, 3)});
    QVERIFY(p);
    p->startRefreshDelayed(0);
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    // One answer of the device serves all three rows.
    QCOMPARE(panelbus::framesTo(*d), QStringList({"EFFD:", "0033:"}));
    // The three rows get 20, 40 and 60 from the device's three levels.
    QCOMPARE(stored("brightness", 1).toInt(), 20);
    QCOMPARE(stored("brightness", 2).toInt(), 40);
    QCOMPARE(stored("brightness", 3).toInt(), 60);
    QCOMPARE(stored("version", 3).toString(), QString("V1.0"));
    QCOMPARE(rowCount("tbl_log"), 1);
    // 20, 40 and 60 percent scale to 51, 102 and 153 of 255. The whole light logs one line.
    QCOMPARE(logRows("status is red=51,green=102,blue=153"), 1);
    QCOMPARE(p->findChild<ColorLabel *>("colorSwatch")->color(), QColor(51, 102, 153));
}

void TestLightItem::rgbRowsOnTheirOwnDevices()
{
    QList<SimulatedDevice *> rows;
    QList<LightRow> lightRows;
    for (int i = 0; i < 4; ++i) {
        auto *state = new LightController;
        controllers << state;
        // Each device holds one level, 10 * (i + 1), on channel 1.
        state->levels = QByteArray(1, char(10 * (i + 1)));
        rows << device(2, quint8(20 + i), state);
        // The fourth row, rgb 4, has its own device and channel, so here it takes part.
        lightRows << row(LightRgb, 2, 20 + i, 1, 0, i + 1);
    }
    LightItem *p = panel(lightRows);
    QVERIFY(p);
    p->startRefreshDelayed(0);
    QTRY_VERIFY(p->isRefreshFinished());
    for (SimulatedDevice *d : rows) {
        QVERIFY(panelbus::settle(*d));
        QCOMPARE(panelbus::framesTo(*d), QStringList({"EFFD:", "0033:"}));
    }
    const lightRecord r = p->deviceInfo();
    // The four rows' levels land in brightness[0..3] of the one record, in row order.
    QCOMPARE(QList<int>({r.brightness[0], r.brightness[1], r.brightness[2], r.brightness[3]}),
             QList<int>({10, 20, 30, 40}));
    QCOMPARE(stored("brightness", 4).toInt(), 40);
    QCOMPARE(rowCount("tbl_log"), 1);
}

void TestLightItem::rgbWhiteRowWithoutChannelTakesNoPart()
{
    SimulatedDevice *colours = device(2, 30);
    SimulatedDevice *white = device(2, 31);
    // The fourth row has channel 0.
    LightItem *p = panel({row(LightRgb, 2, 30, 1, 0, 1), row(LightRgb, 2, 30, 2, 0, 2), row(LightRgb, 2, 30, 3, 0, 3),
                          row(LightRgb, 2, 31, 0, 0, 4)});
    QVERIFY(p);
    p->startRefreshDelayed(0);
    QTRY_VERIFY(p->isRefreshFinished());
    // Not even the device information is asked of it.
    QVERIFY(panelbus::settle(*white));
    QCOMPARE(panelbus::framesTo(*white), QStringList());
    QCOMPARE(panelbus::framesTo(*colours), QStringList({"EFFD:", "0033:"}));

    // Switched on by a press: the three colour rows only.
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The press switches the three colour rows and nothing else.
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*white));
    QCOMPARE(panelbus::framesTo(*white), QStringList());
}

void TestLightItem::rgbControlChainAndMemory()
{
    LightController state;
    state.levels = QByteArray("\x0A\x14\x1E", 3);
    SimulatedDevice *d = device(2, 40, &state);
    // Stored levels 10, 20 and 30 count as on.
    LightItem *p =
        panel({row(LightRgb, 2, 40, 1, 10, 1), row(LightRgb, 2, 40, 2, 20, 2), row(LightRgb, 2, 40, 3, 30, 3)});
    QVERIFY(p);
    QVERIFY(p->isOn());

    // (5, 5) is a press on the panel outside its controls, which switches the light.
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); // off
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    // Off sends one frame per row, in row order: the channel, the level 0, and two zero bytes.
    QCOMPARE(panelbus::framesTo(*d),
             QStringList({"0031:" + hex({1, 0, 0, 0}), "0031:" + hex({2, 0, 0, 0}), "0031:" + hex({3, 0, 0, 0})}));
    QVERIFY(!p->isOn());
    QCOMPARE(stored("brightness", 2).toInt(), 0);
    QCOMPARE(logRows("status is red=0,green=0,blue=0"), 1);

    d->framesFromStation.clear();
    // On restores the levels that were on before the off.
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); // on: the levels come back
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d),
             QStringList({"0031:" + hex({1, 10, 0, 0}), "0031:" + hex({2, 20, 0, 0}), "0031:" + hex({3, 30, 0, 0})}));
    QCOMPARE(stored("brightness", 3).toInt(), 30);

    // Off twice, then on: nothing was kept, so every row goes to 100.
    QMetaObject::invokeMethod(p, "slotsLightStatus", Q_ARG(int, 0));
    QTRY_VERIFY(p->isRefreshFinished());
    // The second off replaces the remembered levels with the zeros of the first off.
    QMetaObject::invokeMethod(p, "slotsLightStatus", Q_ARG(int, 0));
    QTRY_VERIFY(p->isRefreshFinished());
    d->framesFromStation.clear();
    // Calls the all-on/all-off handler by name.
    QMetaObject::invokeMethod(p, "slotsLightStatus", Q_ARG(int, 100));
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"0031:" + hex({1, 100, 0, 0}), "0031:" + hex({2, 100, 0, 0}),
                                                  "0031:" + hex({3, 100, 0, 0})}));
}

void TestLightItem::pressRepeatedUntilAcknowledged()
{
    SimulatedDevice *d = device(1, 18);
    // The device hears controls but does not acknowledge them.
    d->silentOpcodes << 0x0031;
    LightItem *p = panel({row(LightDimmer, 1, 18, 2, 40)});
    QVERIFY(p);
    // The press sends its frame at once.
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(p->controlRuns());
    // Each tick without an acknowledgement sends the same frame again: one from the press and two
    // from the ticks make three.
    p->slotsSetStatus();
    p->slotsSetStatus();
    QVERIFY(panelbus::settle(*d));
    // Switching off a dimmer at 40 sends channel 2 and level 0.
    QCOMPARE(panelbus::framesTo(*d), repeated(3, "0031:" + hex({2, 0, 0, 0})));

    d->silentOpcodes.clear();
    p->slotsSetStatus();
    QTRY_VERIFY(p->isRefreshFinished());
    QCOMPARE(stored("brightness").toInt(), 0);
    QCOMPARE(logRows("status is off"), 1);
    p->slotsSetStatus(); // the tick after the acknowledgement ends the control
    QVERIFY(!p->hasPendingTick());
    QVERIFY(panelbus::settle(*d));
    // Three frames without an answer, and a fourth that was answered.
    QCOMPARE(panelbus::framesTo(*d).size(), 4);

    // Unanswered, a control goes out ten times and is then reported once.
    d->silentOpcodes << 0x0031;
    d->framesFromStation.clear();
    QSignalSpy toast(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The press sends the first of ten frames and ticks 1 to 9 send the rest. Tick 10 sends
    // nothing and reports the light once.
    for (int tick = 1; tick <= 10; ++tick)
        p->slotsSetStatus();
    QCOMPARE(toast.size(), 1);
    QVERIFY(!p->hasPendingTick());
    QVERIFY(panelbus::settle(*d));
    // Switching back on restores the 40 the light had before the off.
    QCOMPARE(panelbus::framesTo(*d), repeated(10, "0031:" + hex({2, 40, 0, 0})));
}

void TestLightItem::dimmerMemoryOfThePress()
{
    SimulatedDevice *d = device(1, 19);
    LightItem *p = panel({row(LightDimmer, 1, 19, 1, 0)});
    QVERIFY(p);
    // Nothing remembered: on means 100.
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTRY_VERIFY(p->isRefreshFinished());
    QCOMPARE(p->deviceInfo().brightness[0], 100);
    // A slider move waits for the next tick before its frame goes out.
    p->findChild<LightSliderCtrl *>("brightnessSlider")->setValue(40);
    p->slotsSetStatus();
    QTRY_VERIFY(p->isRefreshFinished());
    QCOMPARE(stored("brightness").toInt(), 40);
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTRY_VERIFY(p->isRefreshFinished());
    QCOMPARE(p->deviceInfo().brightness[0], 0);
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTRY_VERIFY(p->isRefreshFinished());
    // The off kept the slider's 40, and the next on sends it.
    QCOMPARE(p->deviceInfo().brightness[0], 40);
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d).last(), "0031:" + hex({1, 40, 0, 0}));
}

void TestLightItem::deferredSliderFrame()
{
    SimulatedDevice *d = device(1, 21);
    LightItem *p = panel({row(LightDimmer, 1, 21, 3, 0)});
    QVERIFY(p);
    auto *slider = p->findChild<LightSliderCtrl *>("brightnessSlider");
    // The record follows each move at once; the frame waits.
    for (int level : {10, 20, 30})
        slider->setValue(level);
    QCOMPARE(p->deviceInfo().brightness[0], 30);
    QVERIFY(p->controlRuns());
    // The control runs and a tick is pending, but nothing has gone out yet.
    QVERIFY(p->hasPendingTick());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList());
    p->slotsSetStatus(); // one tick after the last move
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    // Only the last level is sent, on channel 3.
    QCOMPARE(panelbus::framesTo(*d), QStringList({"0031:" + hex({3, 30, 0, 0})}));
    QCOMPARE(stored("brightness").toInt(), 30);
    QCOMPARE(logRows("status is 30%"), 1);
}

void TestLightItem::deferredSliderWithRealTicks()
{
    // With 30 ms ticks the resending runs by the timer.
    testframes::dispatcher().pace().setTickInterval(30);
    SimulatedDevice *d = device(1, 22);
    d->silentOpcodes << 0x0031;
    LightItem *p = panel({row(LightDimmer, 1, 22, 1, 0)});
    QVERIFY(p);
    p->findChild<LightSliderCtrl *>("brightnessSlider")->setValue(55);
    // At least three sends without an acknowledgement, before the device starts answering.
    QTRY_VERIFY(panelbus::framesTo(*d).size() >= 3);
    d->silentOpcodes.clear();
    QTRY_VERIFY(p->isRefreshFinished());
    QTRY_VERIFY(!p->hasPendingTick());
    QVERIFY(panelbus::settle(*d));
    // Every resend carries the same level, 55, however many there were.
    for (const QString &frame : panelbus::framesTo(*d))
        QCOMPARE(frame, "0031:" + hex({1, 55, 0, 0}));
    QCOMPARE(stored("brightness").toInt(), 55);
}

void TestLightItem::waitingSliderFrameGoesOutOnAnotherControl()
{
    SimulatedDevice *d = device(1, 23);
    d->answers = false;
    // Channel 5, with level 50 and colour temperature 20 packed as 50 * 256 + 20.
    LightItem *dt8 = panel({row(LightDaliDt8, 1, 23, 5, 50 * 256 + 20)});
    QVERIFY(dt8);
    auto *temperature = dt8->findChild<LightSliderCtrl *>("temperatureSlider");
    auto *brightness = dt8->findChild<LightSliderCtrl *>("brightnessSlider");
    temperature->setValue(30);
    temperature->setValue(35); // the same slider only restarts the wait
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList());
    brightness->setValue(60); // the other slider: the waiting colour-temperature frame goes out now
    QVERIFY(panelbus::settle(*d));
    // Temperature frames go to channel + 100, here 105, with the last value, 35.
    QCOMPARE(panelbus::framesTo(*d), QStringList({"0031:" + hex({105, 35, 0, 0})}));
    // The brightness frame waits for its own tick, and then goes to channel 5 with 60.
    dt8->slotsSetStatus();
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"0031:" + hex({105, 35, 0, 0}), "0031:" + hex({5, 60, 0, 0})}));
    delete dt8;

    // A press while a dimmer's slider frame waits: the slider's level goes out once, then the press's own frame.
    QVERIFY(gDatabase.execSql("delete from tbl_light"));
    d->framesFromStation.clear();
    LightItem *dimmer = panel({row(LightDimmer, 1, 23, 2, 0)});
    QVERIFY(dimmer);
    // The slider's frame for level 45 waits.
    dimmer->findChild<LightSliderCtrl *>("brightnessSlider")->setValue(45);
    QTest::mouseClick(dimmer, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"0031:" + hex({2, 45, 0, 0}), "0031:" + hex({2, 0, 0, 0})}));
    // After its first send a frame no longer waits: a further control sends only its own.
    d->framesFromStation.clear();
    // Switching on restores the 45 of the slider.
    QMetaObject::invokeMethod(dimmer, "slotsLightStatus", Q_ARG(int, 100));
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"0031:" + hex({2, 45, 0, 0})}));
}

void TestLightItem::wheelScrollsThePageUntilTheSliderIsFocused()
{
    SimulatedDevice *d = device(1, 38);
    LightItem *p = panel({row(LightDimmer, 1, 38, 1, 40)});
    QVERIFY(p);
    // The panel on a page taller than the window, as the Lighting page shows it among the other rooms' lights: in
    // its room card's sideways row, itself on the page that scrolls up and down.
    auto *canvas = new QtMaterialCanvas(host.data());
    // The outer canvas fills the 600x400 host.
    canvas->setGeometry(host->rect());
    auto *content = new QWidget;
    // At 2000 px the page is taller than the window, so the vertical scroll has room to move.
    content->setFixedSize(560, 2000);
    // The sideways row is narrower than the panels it holds, 560 against 1100, so it could scroll
    // too; the test checks it does not.
    auto *row = new QtMaterialCanvas(Qt::Horizontal, content);
    row->setGeometry(0, 20, 560, 360);
    auto *panels = new QWidget;
    panels->setFixedSize(1100, 340);
    p->setParent(panels);
    p->move(20, 10);
    p->show();
    row->setWidget(panels);
    canvas->setWidget(content);
    canvas->show();
    host->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(host.data()));
    // The real slider inside the panel's LightSliderCtrl, which the wheel reaches.
    auto *slider = p->findChild<LightSliderCtrl *>("brightnessSlider")->findChild<QAbstractSlider *>("slider");
    QVERIFY(slider);
    QCOMPARE(slider->value(), 40);
    // A notch of the wheel as the display server hands it to the window (a spontaneous event, which the application
    // hands on to a parent while a widget ignores it), over the slider's middle.
    auto turnWheel = [&] {
        // Worked out on each turn, because scrolling moves the slider inside the window.
        const QPoint at = slider->mapTo(host.data(), slider->rect().center());
        // One notch, a y delta of -120, not inverted.
        QWheelEvent event(QPointF(at), QPointF(host->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        // As the test library hands on its own spontaneous events: sendEvent would mark it as the station's own.
        qApp->notify(host->windowHandle(), &event);
    };

    // Scrolling by the wheel: the page moves, the light keeps its level, nothing waits to be sent.
    turnWheel();
    QVERIFY(canvas->verticalScrollBar()->value() > 0);
    // A vertical wheel leaves the sideways row where it was.
    QCOMPARE(row->horizontalScrollBar()->value(), 0);
    QCOMPARE(slider->value(), 40);
    QCOMPARE(p->deviceInfo().brightness[0], 40);
    QVERIFY(!p->controlRuns());
    QVERIFY(!p->hasPendingTick());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList());

    // Picked by staff, the slider takes the wheel, and its level goes out as a dragged one does.
    canvas->verticalScrollBar()->setValue(0);
    // The slider gets focus with the mouse as the reason, as a press on it would give.
    slider->setFocus(Qt::MouseFocusReason);
    QVERIFY(slider->hasFocus());
    turnWheel();
    // With the slider focused, the page stays put and the slider takes the notch.
    QCOMPARE(canvas->verticalScrollBar()->value(), 0);
    const int level = slider->value();
    QVERIFY(level != 40);
    QVERIFY(p->controlRuns());
    // The wheel's level goes out on the next tick, like a dragged level.
    p->slotsSetStatus();
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"0031:" + hex({1, level, 0, 0})}));
}

void TestLightItem::pageChangeDropsTheControl()
{
    SimulatedDevice *d = device(1, 24);
    // Unanswered, so a control would keep resending until it is stopped.
    d->answers = false;
    LightItem *p = panel({row(LightDimmer, 1, 24, 1, 0)});
    QVERIFY(p);
    p->findChild<LightSliderCtrl *>("brightnessSlider")->setValue(70);
    // A page change stops the refresh, and with it the slider's waiting frame.
    emit gBroadcastSocket.signalsStopRefresh(false);
    QVERIFY(!p->hasPendingTick());
    // A fresh off sends its frame at once.
    QMetaObject::invokeMethod(p, "slotsLightStatus", Q_ARG(int, 0));
    // One tick resends it, which makes the two frames expected.
    p->slotsSetStatus();
    emit gBroadcastSocket.signalsStopRefresh(false);
    QVERIFY(!p->hasPendingTick());
    QVERIFY(panelbus::settle(*d));
    // The waiting slider frame was dropped; the resending stopped after two frames; the record keeps the value.
    QCOMPARE(panelbus::framesTo(*d), repeated(2, "0031:" + hex({1, 0, 0, 0})));
    QCOMPARE(p->deviceInfo().brightness[0], 0);
    // The off remembers the slider's 70 for the next on.
    QCOMPARE(p->deviceInfo().savedBrightness[0], 70);
}

void TestLightItem::dt8ColourTemperature()
{
    SimulatedDevice *d = device(1, 25);
    LightItem *p = panel({row(LightDaliDt8, 1, 25, 5, 50 * 256 + 20)});
    QVERIFY(p);
    // The stored 50 * 256 + 20 unpacks to level 50 and temperature 20.
    QCOMPARE(p->deviceInfo().brightness[1], 20);
    auto *temperature = p->findChild<LightSliderCtrl *>("temperatureSlider");
    // The left end of the slider shows 2700K, but the device value sent is 100: the slider and the
    // device value run in opposite directions.
    temperature->findChild<QAbstractSlider *>("slider")->setValue(0); // left end
    QCOMPARE(temperature->findChild<QLabel *>("valueLabel")->text(), QString("2700K"));
    p->slotsSetStatus();
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"0031:" + hex({105, 100, 0, 0})}));
    // The acknowledgement on channel + 100 changes only the colour temperature.
    QCOMPARE(p->deviceInfo().brightness[0], 50);
    // The stored value repacks as 50 * 256 + 100.
    QCOMPARE(p->deviceInfo().brightness[1], 100);
    QCOMPARE(stored("brightness").toInt(), 50 * 256 + 100);
    QCOMPARE(logRows("status is level 50%,temperature is 2700(kelvin)"), 1);

    // The right end shows 6500K and stores a temperature of 0.
    temperature->findChild<QAbstractSlider *>("slider")->setValue(100); // right end
    QCOMPARE(temperature->findChild<QLabel *>("valueLabel")->text(), QString("6500K"));
    p->slotsSetStatus();
    QTRY_VERIFY(p->isRefreshFinished());
    QCOMPARE(stored("brightness").toInt(), 50 * 256 + 0);
    // A press on the swatch of a DALI DT8 light switches it.
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier,
                      p->findChild<ColorLabel *>("colorSwatch")->geometry().center());
    // The press on the swatch switches the light off; the stored value becomes 0, since the
    // temperature was already 0.
    QTRY_VERIFY(p->isRefreshFinished());
    QCOMPARE(p->deviceInfo().brightness[0], 0);
    QCOMPARE(stored("brightness").toInt(), 0);
}

void TestLightItem::hsbColourDialogAndReply()
{
    LightController state;
    SimulatedDevice *d = device(1, 26, &state);
    // Level 100, hue 80 and saturation 240, on channel 2.
    LightItem *p = panel({row(LightHsbRgb, 1, 26, 2, 100 * 65536 + 80 * 256 + 240)});
    QVERIFY(p);
    int opened = 0;
    // Runs in place of the dialog's exec, and returns the dialog's result as exec would.
    modal.answer<ColorSelectDlg>([&](ColorSelectDlg &dialog) {
        ++opened;
        // Waits for the delayed slider fill; if it never comes, the answer rejects.
        if (!QTest::qWaitFor([&] { return dialog.findChild<SliderCtrl *>("hueSlider")->value() == 80; }))
            return int(QDialog::Rejected);
        dialog.findChild<SliderCtrl *>("hueSlider")->setValue(160);
        dialog.findChild<SliderCtrl *>("brightnessSlider")->setValue(50);
        // Accepts, as the dialog's own accept button would.
        QMetaObject::invokeMethod(&dialog, "colorSelected");
        return dialog.result();
    });
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier,
                      p->findChild<ColorLabel *>("colorSwatch")->geometry().center());
    // The swatch opens the dialog once per press.
    QCOMPARE(opened, 1);
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    // HSB sends one frame with its own opcode: channel 2, level 50, hue 160, then 0 and saturation
    // 240.
    QCOMPARE(panelbus::framesTo(*d), QStringList({"2034:" + hex({2, 50, 160, 0, 240})}));
    // Stored packed: 50 * 65536 + 160 * 256 + 240.
    QCOMPARE(stored("brightness").toInt(), 50 * 65536 + 160 * 256 + 240);

    // A rejected dialog sends nothing and changes nothing.
    modal.answer<ColorSelectDlg>([](ColorSelectDlg &) { return int(QDialog::Rejected); });
    // Clears the frames of the accepted dialog before the rejected one.
    d->framesFromStation.clear();
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier,
                      p->findChild<ColorLabel *>("colorSwatch")->geometry().center());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList());
    QCOMPARE(p->deviceInfo().brightness[1], 160);
}

void TestLightItem::rgbSwatchOpensTheDialog()
{
    SimulatedDevice *d = device(2, 41);
    // Rows at 50, 0 and 100 percent.
    LightItem *p =
        panel({row(LightRgb, 2, 41, 1, 50, 1), row(LightRgb, 2, 41, 2, 0, 2), row(LightRgb, 2, 41, 3, 100, 3)});
    QVERIFY(p);
    // Unchanged and accepted: 50 comes back as 50.
    modal.answer<ColorSelectDlg>([](ColorSelectDlg &dialog) {
        // Blue at 100 fills its slider to 255, which shows the fill is done.
        if (!QTest::qWaitFor([&] { return dialog.findChild<SliderCtrl *>("blueSlider")->value() == 255; }))
            return int(QDialog::Rejected);
        QMetaObject::invokeMethod(&dialog, "colorSelected");
        return dialog.result();
    });
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier,
                      p->findChild<ColorLabel *>("colorSwatch")->geometry().center());
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    // One frame per row, with the levels that went in unchanged.
    QCOMPARE(panelbus::framesTo(*d),
             QStringList({"0031:" + hex({1, 50, 0, 0}), "0031:" + hex({2, 0, 0, 0}), "0031:" + hex({3, 100, 0, 0})}));
    // The press opened the dialog and did not switch the light.
    QVERIFY(p->isOn());
}

void TestLightItem::sceneLight()
{
    SimulatedDevice *d = device(1, 27);
    // Channel 4 with scene 9.
    LightRow scene = row(LightScene, 1, 27, 4, 0);
    scene.usId = 9;
    LightItem *p = panel({scene});
    QVERIFY(p);
    p->startRefreshDelayed(0);
    // A scene light's read ends at once, with nothing sent.
    QVERIFY(p->isRefreshFinished());
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); // off to on
    QTRY_VERIFY(p->isRefreshFinished());
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); // on to off
    QTRY_VERIFY(p->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    // On sends the channel with the light's scene 9, off sends it with scene 0.
    QCOMPARE(panelbus::framesTo(*d), QStringList({"0002:" + hex({4, 9}), "0002:" + hex({4, 0})}));
    QCOMPARE(logRows("status is on"), 1);
    QCOMPARE(logRows("status is off"), 1);

    // Acknowledgements: scene 0 or the light's own scene number; any other is ignored.
    d->answers = false;
    // Each pass starts a new control, then delivers an acknowledgement naming the channel and a
    // scene.
    for (int sceneNumber : {9, 0, 5}) {
        QMetaObject::invokeMethod(p, "slotsLightStatus", Q_ARG(int, 100));
        panelbus::deliver(panelbus::replyFrom(1, 27, 0x0003, QByteArray() + char(4) + char(sceneNumber)));
        // Scenes 9 and 0 end the control; scene 5 leaves it running.
        QCOMPARE(p->isRefreshFinished(), sceneNumber != 5);
    }
}

void TestLightItem::sceneButtonsSendOnce()
{
    SimulatedDevice *d = device(1, 28);
    LightItem *p = panel({row(LightScene, 1, 28, 6, 0)});
    QVERIFY(p);
    // Each button sends a single frame for channel 6: 0x07 for reduce and 0x87 for add.
    p->findChild<QtMaterialIconButton *>("pushButtonSceneReduce")->click();
    p->findChild<QtMaterialIconButton *>("pushButtonSceneAdd")->click();
    QVERIFY(!p->hasPendingTick());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList({"F03C:" + hex({6, 0x07}), "F03C:" + hex({6, 0x87})}));
    // Scene buttons start no control and log nothing.
    QCOMPARE(rowCount("tbl_log"), 0);
}

void TestLightItem::allOnAndOffOnlyWhenVisible()
{
    SimulatedDevice *d = device(1, 29);
    LightItem *shown = panel({row(LightDimmer, 1, 29, 1, 0)});
    // Built on the same record but never shown and without a parent, so it stays hidden.
    LightItem *hidden = new LightItem(shown->deviceInfo(), false, testframes::dispatcher(), nullptr);
    QScopedPointer<LightItem> owner(hidden);
    // The broadcast reaches only the visible panel.
    emit gBroadcastSocket.signalsLightStatus(100);
    QTRY_VERIFY(shown->isRefreshFinished());
    QCOMPARE(shown->deviceInfo().brightness[0], 100);
    QCOMPARE(hidden->deviceInfo().brightness[0], 0);
    QVERIFY(!hidden->controlRuns());
    QVERIFY(panelbus::settle(*d));
    // One frame in all, from the shown panel.
    QCOMPARE(panelbus::framesTo(*d), QStringList({"0031:" + hex({1, 100, 0, 0})}));
}

void TestLightItem::hiddenPanels()
{
    SimulatedDevice *d = device(1, 31);
    d->answers = false;
    // Not shown, and not always listening.
    LightItem *hidden = panel({row(LightDimmer, 1, 31, 1, 0)}, false, false);
    // Always listening, and also never shown.
    QScopedPointer<LightItem> listening(new LightItem(hidden->deviceInfo(), true, testframes::dispatcher(), nullptr));
    hidden->startRefreshDelayed(0);
    listening->startRefreshDelayed(0);
    const QByteArray info = panelbus::replyFrom(1, 31, 0xEFFE, "V2");
    panelbus::deliver(info);
    // The hidden panel drops the reply; the listening one stores its version.
    QCOMPARE(QByteArray(hidden->deviceInfo().version[0]), QByteArray());
    QCOMPARE(QByteArray(listening->deviceInfo().version[0]), QByteArray("V2"));
    // A hidden panel does not press or take broadcasts either.
    QTest::mouseClick(hidden, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The click on the hidden panel starts nothing.
    QVERIFY(!hidden->controlRuns());
}

void TestLightItem::idleListeningPanelStoresButSendsNothing()
{
    SimulatedDevice *d = device(1, 32);
    // Replies reach the panel only by delivery, never as answers to requests.
    d->answers = false;
    LightRow r = row(LightDimmer, 1, 32, 2, 0);
    QVERIFY(addLight(roomId, r));
    // Always listening and never started, with no refresh and no press.
    QScopedPointer<LightItem> idle(
        new LightItem(loadLightRecords(roomId).first(), true, testframes::dispatcher(), nullptr));
    panelbus::deliver(panelbus::replyFrom(1, 32, 0xEFFE, "V3"));
    // An unasked level report for channel 2 is stored as 33, logged and shown, as during a read.
    panelbus::deliver(panelbus::replyFrom(1, 32, 0x0034, QByteArray("\x02\x05\x21", 3)));
    QCOMPARE(QByteArray(idle->deviceInfo().version[0]), QByteArray("V3"));
    QCOMPARE(idle->deviceInfo().brightness[0], 33);
    QCOMPARE(stored("brightness").toInt(), 33);
    QCOMPARE(stored("version").toString(), QString("V3"));
    QCOMPARE(logRows("status is 33%"), 1);
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList());

    // Nor does an RGB light continue a chain it did not start.
    idle.reset();
    // An RGB light of three rows on three devices.
    QVERIFY(gDatabase.execSql("delete from tbl_light"));
    QVERIFY(addLight(roomId, row(LightRgb, 1, 32, 1, 0, 1)));
    QVERIFY(addLight(roomId, row(LightRgb, 1, 33, 1, 0, 2)));
    QVERIFY(addLight(roomId, row(LightRgb, 1, 34, 1, 0, 3)));
    QScopedPointer<LightItem> rgb(
        new LightItem(loadLightRecords(roomId).first(), true, testframes::dispatcher(), nullptr));
    panelbus::deliver(panelbus::replyFrom(1, 32, 0xEFFE, "V4"));
    // Level reports for the first row still update it.
    panelbus::deliver(panelbus::replyFrom(1, 32, 0x0034, QByteArray("\x01\x0A", 2)));
    // A reply for row 1 takes the row's level to 11, and still no frame goes to the next device.
    panelbus::deliver(panelbus::replyFrom(1, 32, 0x0032, QByteArray("\x01\xF8\x0B", 3)));
    QCOMPARE(rgb->deviceInfo().brightness[0], 11);
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(panelbus::framesTo(*d), QStringList());
}

void TestLightItem::lateAcknowledgementAfterLost()
{
    SimulatedDevice *d = device(1, 35);
    d->answers = false;
    LightItem *p = panel({row(LightDimmer, 1, 35, 1, 0)});
    QVERIFY(p);
    // Switching on starts a control that is never acknowledged.
    QMetaObject::invokeMethod(p, "slotsLightStatus", Q_ARG(int, 100));
    // Ten ticks use up the attempts and bring up the offline hint.
    for (int tick = 1; tick <= 10; ++tick)
        p->slotsSetStatus();
    QVERIFY(p->findChild<QLabel *>("offlineText")->isVisible());
    // An acknowledgement for channel 1 that comes after the loss is still stored, logged and
    // shown.
    panelbus::deliver(panelbus::replyFrom(1, 35, 0x0032, QByteArray("\x01\xF8\x64", 3)));
    QCOMPARE(stored("brightness").toInt(), 100);
    QCOMPARE(logRows("status is 100%"), 1);
    QCOMPARE(p->findChild<LightSliderCtrl *>("brightnessSlider")->findChild<QLabel *>("valueLabel")->text(),
             QString("100%"));
    // Wrong channel or marker: ignored.
    panelbus::deliver(panelbus::replyFrom(1, 35, 0x0032, QByteArray("\x02\xF8\x10", 3)));
    panelbus::deliver(panelbus::replyFrom(1, 35, 0x0032, QByteArray("\x01\xF7\x10", 3)));
    // Neither ignored reply changes the level.
    QCOMPARE(p->deviceInfo().brightness[0], 100);
}

void TestLightItem::versionStoredAsReceived()
{
    device(1, 36)->answers = false;
    // The same light id in another room, which must keep its empty version.
    QVERIFY(addLight(roomId + 1, row(LightDimmer, 1, 36, 1, 0))); // same light id in another room
    LightItem *p = panel({row(LightDimmer, 1, 36, 1, 0)});
    QVERIFY(p);
    // A version with quotes and a percent sign.
    const QByteArray version = "it's 100%' or '1'='1";
    // An information reply with that version and type 0x0777.
    panelbus::deliver(panelbus::replyFrom(1, 36, 0xEFFE, version, 0x0777));
    QCOMPARE(stored("version").toString(), QString::fromLatin1(version));
    QCOMPARE(stored("original_type").toInt(), 0x0777);
    // Only this room's row gets the version.
    QCOMPARE(value("select version from tbl_light where room_id=?", {roomId + 1}, "version").toString(), QString());
}

void TestLightItem::pictureAndColours()
{
    device(1, 37)->answers = false;
    LightRow r = row(LightRgb, 1, 37, 1, 0, 1);
    // Only the first row has an on picture; the off picture is the default light_01_off.
    r.iconOn = "light_02_on.png";
    LightItem *p = panel({r, row(LightRgb, 1, 37, 2, 0, 2), row(LightRgb, 1, 37, 3, 0, 3)});
    QVERIFY(p);
    // The panel has a fixed 500x320 size.
    QCOMPARE(p->size(), QSize(500, 320));
    auto *icon = p->findChild<QLabel *>("iconLabel");
    QCOMPARE(icon->pixmap(Qt::ReturnByValue).toImage(), QPixmap(":/myImages/png/light/light_01_off.png").toImage());
    // Nothing was remembered, so on sets every row to 100, which shows the on picture and a white
    // swatch.
    QMetaObject::invokeMethod(p, "slotsLightStatus", Q_ARG(int, 100));
    QCOMPARE(icon->pixmap(Qt::ReturnByValue).toImage(), QPixmap(":/myImages/png/light/light_02_on.png").toImage());
    QCOMPARE(p->findChild<ColorLabel *>("colorSwatch")->color(), QColor(255, 255, 255));
    QImage image(p->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    p->render(&image);
    // The pixel near the top centre shows the panel's painted background colour.
    QCOMPARE(image.pixelColor(250, 5), QColor(31, 41, 51));

    // DALI DT8 swatches: cold to warm, values above 100 at the warmest.
    QVERIFY(gDatabase.execSql("delete from tbl_light"));
    // Level 10 and temperature 0, which shows white.
    LightItem *dt8 = panel({row(LightDaliDt8, 1, 37, 1, 10 * 256 + 0)});
    auto *swatch = dt8->findChild<ColorLabel *>("colorSwatch");
    QCOMPARE(swatch->color(), QColor(255, 255, 255));
    // Temperature replies come on the temperature channel, channel + 100; a value of 100 shows the
    // warmest swatch.
    panelbus::deliver(panelbus::replyFrom(1, 37, 0x0032, QByteArray("\x65\xF8\x64", 3)));
    QCOMPARE(swatch->color(), QColor(218, 103, 19));
    panelbus::deliver(panelbus::replyFrom(1, 37, 0x0032, QByteArray("\x65\xF8\xC8", 3)));
    // 200 is stored as received, and the swatch stays at the warmest colour.
    QCOMPARE(dt8->deviceInfo().brightness[1], 200);
    QCOMPARE(swatch->color(), QColor(218, 103, 19));
    // A lower value gives a different swatch again.
    panelbus::deliver(panelbus::replyFrom(1, 37, 0x0032, QByteArray("\x65\xF8\x30", 3)));
    QCOMPARE(swatch->color(), QColor(245, 190, 24));
}

void TestLightItem::controlsStandBesideThePicture_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("offline");
    // Each type is laid out both online and with the offline hint.
    for (const bool offline : {false, true}) {
        const char *state = offline ? "offline" : "online";
        QTest::addRow("dimmer, %s", state) << int(LightDimmer) << offline;
        QTest::addRow("RGB, %s", state) << int(LightRgb) << offline;
        QTest::addRow("HSB RGB, %s", state) << int(LightHsbRgb) << offline;
        QTest::addRow("DALI DT8, %s", state) << int(LightDaliDt8) << offline;
    }
    // A scene light is never read, so it never shows the offline hint.
    QTest::addRow("scene, online") << int(LightScene) << false;
}

void TestLightItem::controlsStandBesideThePicture()
{
    // At the panel's fixed size, with and without the offline hint, every part of the panel shows whole: no
    // control is drawn across the light's picture or another part, none reaches past the panel, and no slider is
    // squeezed below the width it needs.
    QFETCH(int, type);
    // Every device stays silent, so the offline case can come from ticks.
    QFETCH(bool, offline);
    device(1, 41)->answers = false;
    // DALI DT8 packs level 50 with temperature 20; the other types store 50. Only RGB gives its
    // first row rgb 1.
    QList<LightRow> rows = {row(type, 1, 41, 1, type == LightDaliDt8 ? 50 * 256 + 20 : 50, type == LightRgb ? 1 : 0)};
    // An RGB light needs its other two colour rows.
    if (type == LightRgb)
        rows << row(LightRgb, 1, 41, 2, 50, 2) << row(LightRgb, 1, 41, 3, 50, 3);
    LightItem *p = panel(rows);
    QVERIFY(p);
    if (offline) {
        p->startRefreshDelayed(0);
        // The start and ten more ticks, enough to show the offline hint.
        for (int tick = 0; tick < 10; ++tick)
            p->slotsGetStatus();
        QVERIFY(p->findChild<QLabel *>("offlineText")->isVisible());
    }
    // Activated first, so the geometry measured below is the final layout.
    p->layout()->activate();
    QCOMPARE(p->size(), QSize(500, 320));

    QList<QWidget *> parts;
    for (const char *name : {"offlineIcon", "offlineText", "remarkLabel", "iconLabel", "colorSwatch",
                             "brightnessSlider", "temperatureSlider", "pushButtonSceneReduce", "pushButtonSceneAdd"}) {
        // Parts that are missing, or hidden on purpose, are left out of the checks.
        if (auto *part = p->findChild<QWidget *>(name); part && !part->isHidden())
            parts << part;
    }
    auto *picture = p->findChild<QWidget *>("iconLabel");
    QVERIFY(parts.contains(picture));
    // Besides the picture, at least two more parts must be present.
    QVERIFY(parts.size() > 2);
    // The part's rectangle in the panel's own coordinates, whatever widget it sits in.
    const auto placed = [p](const QWidget *part) { return QRect(part->mapTo(p, QPoint(0, 0)), part->size()); };
    for (QWidget *part : qAsConst(parts)) {
        QVERIFY2(part->isVisible(), qPrintable(part->objectName()));
        // No part reaches past the panel's edges.
        QVERIFY2(p->rect().contains(placed(part)), qPrintable(part->objectName()));
        // Every pair of parts is checked both ways round for overlap.
        for (QWidget *other : qAsConst(parts)) {
            if (other != part)
                QVERIFY2(!placed(part).intersects(placed(other)),
                         qPrintable(part->objectName() + " across " + other->objectName()));
        }
    }
    for (auto *slider : p->findChildren<QAbstractSlider *>()) {
        QVERIFY(slider->isVisible());
        // Each slider has at least the width its minimum size hint asks for.
        QVERIFY(slider->width() >= slider->minimumSizeHint().width());
        QVERIFY(!placed(slider).intersects(placed(picture)));
    }
}

QTEST_MAIN(TestLightItem)
#include "tst_lightitem.moc"
