// The bus traffic of the light panel, recorded whole: every datagram the station sends during a refresh and a
// control, in the order it leaves, byte for byte (address header, lead-in, frame and CRC), grouped by the step
// that sent it. One listener on the bus hears the frames to every device, so the order across the rows of an RGB
// light is recorded as well. Ticks are given by hand (the tick interval is an hour), so each group is what one
// action or one tick sends, with the simulated devices answering in between.

#include "core/globals.h"
#include "materialwidgets/qtmaterialiconbutton.h"
#include "model/devicerecordloaders.h"
#include "panels/lightitem.h"
#include "panels/lightsliderctrl.h"
#include "resources/stationresources.h"
#include "tests/panels/panelbus.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QMouseEvent>
#include <QtTest>
#include <functional>

using namespace projectfixture;
using panelbus::LightController;

namespace {

constexpr int manualTick = 3600 * 1000;

// Every row built here carries light id 1, subnet 1 and the remark "Desk", so the rows handed
// together to panel share one light id. Only type, device, channel, the stored brightness and the
// rgb slot differ. The rgb slot is 1 to 4 in the RGB tests and defaults to 0.
LightRow row(int type, int device, int channel, const QVariant &brightness = 0, int rgb = 0)
{
    LightRow r;
    r.lightId = 1;
    r.type = type;
    r.remark = "Desk";
    r.subnet = 1;
    r.device = device;
    r.channel = channel;
    r.brightness = brightness;
    r.rgb = rgb;
    return r;
}

// The size check comes first, so the bytes at offsets 19 and 20 are only read on datagrams of 25
// bytes or more. Anything the listener hears without those two fixed values is not counted as a
// station frame.
bool fromStation(const QByteArray &datagram)
{
    return datagram.size() > 24 && quint8(datagram.at(19)) == 0xCC && quint8(datagram.at(20)) == 0xC2;
}

// Only a press is delivered, never a release, so the tests rely on the panel acting on the press
// alone. sendEvent hands the event to the panel at once instead of through the event queue.
void press(QWidget *panel)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &event);
}

} // namespace

// Each test puts simulated light controllers on the bus and builds one panel over database rows
// addressed to them. It drives the panel by refreshes, ticks, presses, sliders or broadcast
// signals, then compares what the listener heard with the exact datagrams expected.
class TestLightRecording : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dimmerRefresh();
    void silentDimmerRefresh();
    void dimmerSlider();
    void onOffPresses();
    void rgbRefreshAcrossDevices();
    void rgbPressesAcrossDevices();
    void hsbRefreshAndAllOn();
    void dt8RefreshAndSliders();
    void sceneLight();

private:
    // Stores the rows under the test's room, reloads them and shows a panel for the last loaded
    // record only. The panel is a child of host, so cleanup deletes it. It returns null when an
    // insert fails or nothing loads, which makes the caller's QVERIFY(p) fail.
    LightItem *panel(const QList<LightRow> &rows);
    // The device sits on subnet 1, the same subnet row() uses. Without a state it gets a
    // LightController that the test owns and frees in cleanup; a caller passing its own state
    // keeps ownership of it.
    SimulatedDevice *device(quint8 deviceId, LightController *state = nullptr);
    // What the station sent since the last call, each datagram in hex, once every frame sent so far has arrived.
    QStringList sent();

    // Fresh home directory for the resources, the database file and gAppDirPath.
    QTemporaryDir home;
    // Shown window that parents every panel.
    QScopedPointer<QWidget> host;
    QScopedPointer<SimulatedDevice> listener;
    QList<SimulatedDevice *> devices;
    QList<LightController *> controllers;
    // Index into listener->received of the first datagram sent() has not yet looked at. It is
    // reset in init along with the new listener, so each test starts with nothing heard.
    int heard = 0;
    int roomId = 0;
};

void TestLightRecording::initTestCase()
{
    testenv::useFreshHome(home);
    initStationResources();
}

void TestLightRecording::init()
{
    REQUIRE_PRIVATE_NETWORK();
    QVERIFY(panelbus::open());
    // Set before any panel exists, in every test, so no tick fires unless the test calls
    // slotsGetStatus or slotsSetStatus itself.
    testframes::dispatcher().pace().setTickInterval(manualTick);
    gAppDirPath = home.path();
    // Each test opens the database anew, so rows added by an earlier test do not load into a later
    // panel.
    openFreshDatabase(QDir(home.path()).filePath("recording.db3"));
    roomId = addPlace("North", "Ground", "101").roomId;
    // An address no light has: it hears every broadcast and answers none.
    listener.reset(panelbus::addDevice(9, 9, nullptr));
    listener->answers = false;
    heard = 0;
    // The host is shown and exposed before any panel is created, so panels shown as its children
    // are really on screen.
    host.reset(new QWidget);
    host->resize(600, 400);
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.data()));
}

void TestLightRecording::cleanup()
{
    // The host goes first, taking its panels with it. The simulated devices are deleted before the
    // controllers that were handed to them.
    host.reset();
    listener.reset();
    qDeleteAll(devices);
    devices.clear();
    qDeleteAll(controllers);
    controllers.clear();
}

LightItem *TestLightRecording::panel(const QList<LightRow> &rows)
{
    for (const LightRow &r : rows) {
        if (!addLight(roomId, r))
            return nullptr;
    }
    const QList<lightRecord> records = loadLightRecords(roomId);
    if (records.isEmpty())
        return nullptr;
    // records.last() picks one light even if more were loaded; each test adds the rows of a single
    // light.
    auto *item = new LightItem(records.last(), false, testframes::dispatcher(), host.data());
    item->show();
    // Called once on creation, before the test starts counting frames.
    item->updateStatus();
    return item;
}

SimulatedDevice *TestLightRecording::device(quint8 deviceId, LightController *state)
{
    SimulatedDevice *d = panelbus::addDevice(1, deviceId, nullptr);
    devices << d;
    if (!state) {
        state = new LightController;
        controllers << state;
    }
    panelbus::actAsLightController(*d, state);
    return d;
}

QStringList TestLightRecording::sent()
{
    QStringList frames;
    // When settling fails, a one-entry message takes the place of the frames, so the caller's
    // QCOMPARE fails and prints it.
    if (!panelbus::settle(*listener))
        return {"the probe did not come"};
    // Starting at heard makes each call return only what arrived since the previous call. heard
    // also moves past datagrams that are dropped (answers and probes), so they are never looked at
    // twice.
    for (; heard < listener->received.size(); ++heard) {
        const QByteArray &datagram = listener->received.at(heard).data;
        if (fromStation(datagram) && !busprobe::isProbe(datagram))
            frames << QString::fromLatin1(datagram.toHex());
    }
    return frames;
}

void TestLightRecording::dimmerRefresh()
{
    // Three channel levels on one device. The panel's row uses channel 2, and the final check
    // expects the second byte, 0x28.
    LightController state;
    state.levels = QByteArray("\x0A\x28\x46", 3);
    device(10, &state);
    LightItem *p = panel({row(LightDimmer, 10, 2)});
    QVERIFY(p);
    p->startRefreshDelayed(0);
    QTRY_VERIFY(p->isRefreshFinished());
    // A refresh sends two frames when the device answers.
    QCOMPARE(sent(), QStringList({"7f000002564f56555a4156495a45aaaa0b01feccc2effd010affec",
                                  "7f000002564f56555a4156495a45aaaa0b01feccc20033010a921e"}));
    // Once the refresh is finished, a tick sends nothing more.
    p->slotsGetStatus();
    QCOMPARE(sent(), QStringList());
    QCOMPARE(p->deviceInfo().brightness[0], 0x28);
}

void TestLightRecording::silentDimmerRefresh()
{
    // Without an answer the refresh never finishes on its own, and each tick repeats the same
    // request.
    device(11)->answers = false;
    LightItem *p = panel({row(LightDimmer, 11, 1)});
    QVERIFY(p);
    p->startRefreshDelayed(0);
    QCOMPARE(sent(), QStringList({"7f000002564f56555a4156495a45aaaa0b01feccc2effd010befcd"}));
    // With the frame the refresh sent, these nine ticks make ten identical frames.
    for (int tick = 1; tick <= 9; ++tick) {
        p->slotsGetStatus();
        QCOMPARE(sent(), QStringList({"7f000002564f56555a4156495a45aaaa0b01feccc2effd010befcd"}));
    }
    // The tick after the tenth frame sends nothing.
    p->slotsGetStatus();
    QCOMPARE(sent(), QStringList());
    QVERIFY(p->isRefreshFinished());
}

void TestLightRecording::dimmerSlider()
{
    device(12);
    LightItem *p = panel({row(LightDimmer, 12, 3)});
    QVERIFY(p);
    auto *slider = p->findChild<LightSliderCtrl *>("brightnessSlider");
    QVERIFY(slider);
    // Two moves in a row send nothing by themselves; the tick below sends one frame for both.
    for (int level : {10, 45})
        slider->setValue(level);
    QCOMPARE(sent(), QStringList());
    p->slotsSetStatus(); // one tick after the last move
    QTRY_VERIFY(p->isRefreshFinished());
    QCOMPARE(sent(), QStringList({"7f000002564f56555a4156495a45aaaa0f01feccc20031010c032d00008415"}));
    // With nothing changed since the last send, a further tick stays silent.
    p->slotsSetStatus();
    QCOMPARE(sent(), QStringList());
}

void TestLightRecording::onOffPresses()
{
    SimulatedDevice *d = device(13);
    LightItem *p = panel({row(LightOnOff, 13, 2)});
    QVERIFY(p);
    press(p); // off to on
    QTRY_VERIFY(p->isRefreshFinished());
    // An answered press sends exactly one frame and needs no tick.
    QCOMPARE(sent(), QStringList({"7f000002564f56555a4156495a45aaaa0f01feccc20031010d02640000dbcc"}));
    // Unanswered, the press is repeated by the tick.
    d->answers = false;
    press(p); // on to off
    QCOMPARE(sent(), QStringList({"7f000002564f56555a4156495a45aaaa0f01feccc20031010d020000009c67"}));
    p->slotsSetStatus();
    // While the device is silent, each tick resends the unanswered frame unchanged.
    QCOMPARE(sent(), QStringList({"7f000002564f56555a4156495a45aaaa0f01feccc20031010d020000009c67"}));
    d->answers = true;
    // The device answers again, so this tick's resend completes the change and the panel settles
    // at level 0.
    p->slotsSetStatus();
    QTRY_VERIFY(p->isRefreshFinished());
    QCOMPARE(sent(), QStringList({"7f000002564f56555a4156495a45aaaa0f01feccc20031010d020000009c67"}));
    QCOMPARE(p->deviceInfo().brightness[0], 0);
}

void TestLightRecording::rgbRefreshAcrossDevices()
{
    // Each colour row is on its own device. Red's row is on channel 1 and reads 0x11, green's on
    // channel 2 reads 0x22, and blue's on channel 1 reads 0x33, the value checked at the end.
    LightController red, green, blue;
    red.levels = QByteArray("\x11\x00", 2);
    green.levels = QByteArray("\x00\x22", 2);
    blue.levels = QByteArray("\x33", 1);
    device(20, &red);
    device(21, &green);
    device(22, &blue);
    LightRow own = row(LightRgb, 20, 1, 0, 1);
    LightRow g = row(LightRgb, 21, 2, 0, 2);
    LightRow b = row(LightRgb, 22, 1, 0, 3);
    LightItem *p = panel({own, g, b});
    QVERIFY(p);
    p->startRefreshDelayed(0);
    QTRY_VERIFY(p->isRefreshFinished());
    // Two frames per row, in row order, with every row's first frame sent before any row's second.
    QCOMPARE(sent(), QStringList({"7f000002564f56555a4156495a45aaaa0b01feccc2effd01140c13",
                                  "7f000002564f56555a4156495a45aaaa0b01feccc2effd01151c32",
                                  "7f000002564f56555a4156495a45aaaa0b01feccc2effd01162c51",
                                  "7f000002564f56555a4156495a45aaaa0b01feccc20033011461e1",
                                  "7f000002564f56555a4156495a45aaaa0b01feccc20033011571c0",
                                  "7f000002564f56555a4156495a45aaaa0b01feccc20033011641a3"}));
    QCOMPARE(p->deviceInfo().brightness[2], 0x33);
}

void TestLightRecording::rgbPressesAcrossDevices()
{
    // Four devices, one per row: rgb slots 1 to 4 on channels 1 to 4.
    device(20);
    device(21);
    device(22);
    device(23);
    LightRow own = row(LightRgb, 20, 1, 0, 1);
    LightRow g = row(LightRgb, 21, 2, 0, 2);
    LightRow b = row(LightRgb, 22, 3, 0, 3);
    LightRow w = row(LightRgb, 23, 4, 0, 4);
    LightItem *p = panel({own, g, b, w});
    QVERIFY(p);
    press(p); // all four rows to 100
    QTRY_VERIFY(p->isRefreshFinished());
    // One press sends one frame to each row's device, in the order of the rgb slots.
    QCOMPARE(sent(), QStringList({"7f000002564f56555a4156495a45aaaa0f01feccc20031011401640000ec36",
                                  "7f000002564f56555a4156495a45aaaa0f01feccc20031011502640000ddbb",
                                  "7f000002564f56555a4156495a45aaaa0f01feccc2003101160364000045dd",
                                  "7f000002564f56555a4156495a45aaaa0f01feccc20031011704640000bea1"}));
    press(p); // off, levels kept
    QTRY_VERIFY(p->isRefreshFinished());
    QCOMPARE(sent(), QStringList({"7f000002564f56555a4156495a45aaaa0f01feccc20031011401000000ab9d",
                                  "7f000002564f56555a4156495a45aaaa0f01feccc200310115020000009a10",
                                  "7f000002564f56555a4156495a45aaaa0f01feccc200310116030000000276",
                                  "7f000002564f56555a4156495a45aaaa0f01feccc20031011704000000f90a"}));
}

void TestLightRecording::hsbRefreshAndAllOn()
{
    LightController state;
    // Three stored colour values that the HSB light reads back on refresh.
    state.hsb = QByteArray("\x32\x50\xF0", 3);
    device(30, &state);
    LightItem *p = panel({row(LightHsbRgb, 30, 2)});
    QVERIFY(p);
    p->startRefreshDelayed(0);
    QTRY_VERIFY(p->isRefreshFinished());
    // The refresh of an HSB light sends two frames.
    QCOMPARE(sent(), QStringList({"7f000002564f56555a4156495a45aaaa0b01feccc2effd011ead59",
                                  "7f000002564f56555a4156495a45aaaa0c01feccc22036011e02fa05"}));
    // The all-off and the all-on signal are each waited out before the next one, and each sends
    // one frame, in that order.
    emit gBroadcastSocket.signalsLightStatus(0);
    QTRY_VERIFY(p->isRefreshFinished());
    emit gBroadcastSocket.signalsLightStatus(100);
    QTRY_VERIFY(p->isRefreshFinished());
    QCOMPARE(sent(), QStringList({"7f000002564f56555a4156495a45aaaa1001feccc22034011e02005000f0f258",
                                  "7f000002564f56555a4156495a45aaaa1001feccc22034011e02325000f033d9"}));
}

void TestLightRecording::dt8RefreshAndSliders()
{
    device(31);
    // The stored brightness packs two values: 40 in the high byte and 20 in the low byte, 40 * 256
    // + 20 = 10260.
    LightItem *p = panel({row(LightDaliDt8, 31, 5, (40 << 8) | 20)});
    QVERIFY(p);
    p->startRefreshDelayed(0);
    QTRY_VERIFY(p->isRefreshFinished());
    // Here a refresh sends a single frame.
    QCOMPARE(sent(), QStringList({"7f000002564f56555a4156495a45aaaa0b01feccc2effd011fbd78"}));
    // Each slider move is followed by its own tick, so each sends its own frame: temperature
    // first, brightness second.
    p->findChild<LightSliderCtrl *>("temperatureSlider")->setValue(30);
    p->slotsSetStatus();
    QTRY_VERIFY(p->isRefreshFinished());
    p->findChild<LightSliderCtrl *>("brightnessSlider")->setValue(70);
    p->slotsSetStatus();
    QTRY_VERIFY(p->isRefreshFinished());
    QCOMPARE(sent(), QStringList({"7f000002564f56555a4156495a45aaaa0f01feccc20031011f691e0000c311",
                                  "7f000002564f56555a4156495a45aaaa0f01feccc20031011f05460000229e"}));
}

void TestLightRecording::sceneLight()
{
    device(32);
    LightRow scene = row(LightScene, 32, 4);
    // The scene the light plays when switched on.
    scene.usId = 9;
    LightItem *p = panel({scene});
    QVERIFY(p);
    // A scene light is never read.
    p->startRefreshDelayed(0);
    // Not QTRY: the refresh is finished at once, with nothing sent.
    QVERIFY(p->isRefreshFinished());
    press(p); // off to on: its scene
    QTRY_VERIFY(p->isRefreshFinished());
    press(p); // on to off: scene 0
    QTRY_VERIFY(p->isRefreshFinished());
    p->findChild<QtMaterialIconButton *>("pushButtonSceneReduce")->click();
    p->findChild<QtMaterialIconButton *>("pushButtonSceneAdd")->click();
    // One frame per action, in the order they were made: on, off, scene down, scene up.
    QCOMPARE(sent(), QStringList({"7f000002564f56555a4156495a45aaaa0d01feccc2000201200409c6d7",
                                  "7f000002564f56555a4156495a45aaaa0d01feccc200020120040057fe",
                                  "7f000002564f56555a4156495a45aaaa0d01feccc2f03c0120040775e3",
                                  "7f000002564f56555a4156495a45aaaa0d01feccc2f03c01200487e46b"}));
}

QTEST_MAIN(TestLightRecording)
#include "tst_lightrecording.moc"
