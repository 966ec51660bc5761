// The room 3D operation page in the station's own window, reached from the "3D View" grid: the one "Lighting" tab
// offered for rooms with addressed lights, the refresh that entering starts with the lights read 100 ms apart,
// the occupancy and master strip, the banner's success once all are done, and what leaving and re-entering do.
// Simulated light controllers and an occupancy sensor and master switch answer on loopback.

#include "app/pagetable.h"
#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmaterialtabs.h"
#include "pages/view3d/light3dviewitem.h"
#include "pages/view3d/page3dview.h"
#include "pages/view3d/pageroomoperate3dview.h"
#include "pages/view3d/pageroomoperate3dviewlighting.h"
#include "panels/devicepanel.h"
#include "panels/occupationmasteritem.h"
#include "panels/refreshingctrl.h"
#include "resources/stationresources.h"
#include "shell/mainwindow.h"
#include "shell/manageritem.h"
#include "shell/tilegrid.h"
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

#include <QtTest>

using namespace projectfixture;
using panelbus::bytes;

namespace {

// One hour: a tick at this interval never comes due during a test, so later staggered reads and
// dispatcher ticks happen only when a test drives them.
constexpr int manualTick = 3600 * 1000;
// Page id used both to open the room page and to look it up in the window.
const QString operate3D = QStringLiteral("Operate Room 3D View");

// A dimmer on channel 1. The default subnet 1 matches the simulated devices, while subnet 0 or
// device 0 make a light unaddressed in roomWithoutAddressedLightsGetsNoTab.
LightRow light(int lightId, int device, int subnet = 1)
{
    LightRow r;
    r.lightId = lightId;
    r.type = LightDimmer;
    r.remark = QString("Light %1").arg(lightId);
    r.subnet = subnet;
    r.device = device;
    r.channel = 1;
    return r;
}

// First four hex characters of each frame the station sent to the device; the tests compare these
// against expected sequences such as "EFFD", "0033".
QStringList opcodes(const SimulatedDevice &device)
{
    QStringList list;
    for (const QString &frame : panelbus::framesTo(device))
        list << frame.left(4);
    return list;
}

} // namespace

class TestRoomOperate3D : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cardOpensTheRoomAndItsLightsAreReadApart();
    void fullPassEndsWithSuccess();
    void roomWithoutAddressedLightsGetsNoTab_data();
    void roomWithoutAddressedLightsGetsNoTab();
    void tabChangeStopsAndRefreshes();
    void refreshIconStartsOver();
    void leavingDuringARefresh();
    void secondEntryWithAnotherRoom();
    void hiddenPageIgnoresEntry();

private:
    // Registers the station's pages with a 3D view that starts its lights staggerMs apart and checks every 10 ms.
    void registerPages(int staggerMs);
    // Emits the same page change a card press would, always with the label "A-1F-101", and returns
    // the page registered under operate3D (nullptr if it is not a PageRoomOperate3DView).
    PageRoomOperate3DView *open(int room);
    // A simulated controller at subnet 1 on the station's UDP port, whose first channel is at
    // level and the rest at 0. The device and its state are kept in the lists so that cleanup
    // deletes both.
    SimulatedDevice *lightController(quint8 device, int level);
    // Every last_update_id in tbl_last_update; a lighting refresh of a room adds
    // "<roomId>_lighting".
    QStringList lastUpdateKeys() const;

    QTemporaryDir home;
    QScopedPointer<MainWindow> window;
    QList<SimulatedDevice *> devices;
    QList<panelbus::LightController *> controllers;
    // The room "A-1F-101" that init adds for every test.
    Place place;
};

void TestRoomOperate3D::initTestCase()
{
    testenv::useFreshHome(home);
    initStationResources();
    // Registered once before any window exists. cleanup registers the pages again after each test,
    // which undoes the 10 ms stagger that fullPassEndsWithSuccess sets.
    registerPages(manualTick);
}

void TestRoomOperate3D::init()
{
    REQUIRE_PRIVATE_NETWORK();
    stationfixture::prepareProject(home.path(), LocalNetwork);
    gScreenWidth = 1920;
    // Moves the dispatcher's own ticks out of reach for the test; cleanup puts back 1000 ms.
    testframes::dispatcher().pace().setTickInterval(manualTick);
    place = addPlace("A", "1F", "101");
    // The spy is created before the window so that the window's first state report is caught.
    // Tests start only after it has arrived.
    QSignalSpy state(&gBroadcastSocket, &BroadcastSocket::signalsNetworkConnectState);
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    QTRY_COMPARE(state.size(), 1);
}

void TestRoomOperate3D::cleanup()
{
    // The window and its pages are deleted, and their deferred deletes run, before the simulated
    // devices and controller states go away.
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qDeleteAll(devices);
    devices.clear();
    qDeleteAll(controllers);
    controllers.clear();
    // Shuts down the broadcast socket so the next test's window starts on a new one.
    gBroadcastSocket.shutDown();
    testframes::dispatcher().pace().setTickInterval(1000);
    registerPages(manualTick);
}

void TestRoomOperate3D::registerPages(int staggerMs)
{
    PagePaces paces;
    // Light reads start staggerMs apart, and completion is checked every 10 ms.
    paces.markers = {staggerMs, 10};
    registerStationPages(testpages::table(), &testmessages::model(), testmessages::readWatch(),
                         testframes::dispatcher(), testdisk::disk(), {}, paces);
}

PageRoomOperate3DView *TestRoomOperate3D::open(int room)
{
    emit gBroadcastSocket.signalsPageIdChanged(operate3D, "A-1F-101", QString::number(room), QString());
    return qobject_cast<PageRoomOperate3DView *>(window->page(operate3D));
}

SimulatedDevice *TestRoomOperate3D::lightController(quint8 device, int level)
{
    auto *d = new SimulatedDevice(1, device, BroadcastSocket::UdpPort);
    devices << d;
    auto *state = new panelbus::LightController;
    state->levels = bytes({level, 0, 0, 0});
    controllers << state;
    panelbus::actAsLightController(*d, state);
    return d;
}

QStringList TestRoomOperate3D::lastUpdateKeys() const
{
    QStringList keys;
    QSqlQuery query = gDatabase.querySql("select * from tbl_last_update");
    while (query.next())
        keys << query.value("last_update_id").toString();
    return keys;
}

void TestRoomOperate3D::cardOpensTheRoomAndItsLightsAreReadApart()
{
    QVERIFY(addLight(place.roomId, light(1, 20)));
    QVERIFY(addLight(place.roomId, light(2, 21)));
    // The first light is on at 0x30 and the second is off; only the first is expected to be read
    // here.
    SimulatedDevice *first = lightController(20, 0x30);
    SimulatedDevice *second = lightController(21, 0x00);

    // From the "3D View" grid, as staff open it.
    emit gBroadcastSocket.signalsPageIdChanged("3D View", "3D View", QString(), QString());
    auto *grid = qobject_cast<Page3DView *>(window->page("3D View"));
    QVERIFY(grid);
    QCOMPARE(grid->grid()->tiles().size(), 1);
    // The grid has exactly one card, for the room from init; pressing it opens the room page.
    emit qobject_cast<ManagerItem *>(grid->grid()->tiles().at(0))->signalsPressed();
    auto *page = qobject_cast<PageRoomOperate3DView *>(window->page(operate3D));
    QVERIFY(page);
    QVERIFY(page->isVisible());
    QCOMPARE(page->pageName(), QString("A-1F-101"));
    QCOMPARE(page->roomId(), place.roomId);

    auto *tabs = page->findChild<QtMaterialTabs *>("tabs");
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QString("Lighting"));
    QVERIFY(tabs->isVisible());
    PageRoomOperate3DViewLighting *tab = page->lightingTab();
    QVERIFY(tab->isVisible());
    QVERIFY(tab->banner()->isVisible());
    QCOMPARE(tab->lightView()->iconName(), QString("3d_view_01"));
    QCOMPARE(tab->lightView()->markerCount(), 2);

    // The first light is read at once; the next one waits its turn (an hour here).
    QTRY_VERIFY(tab->lightView()->entries().at(0).session->isRefreshFinished());
    QVERIFY(panelbus::settle(*first));
    QVERIFY(panelbus::settle(*second));
    // The first device got two frames. The second got nothing because its stagger is an hour, so
    // only one lighting key was written and both the view's pass and the tab's refresh are still
    // running.
    QCOMPARE(opcodes(*first), (QStringList{"EFFD", "0033"}));
    QVERIFY(opcodes(*second).isEmpty());
    QCOMPARE(lastUpdateKeys(), QStringList{QString("%1_lighting").arg(place.roomId)});
    QVERIFY(!tab->lightView()->isRefreshFinished());
    QVERIFY(tab->isRefreshRunning());
}

void TestRoomOperate3D::fullPassEndsWithSuccess()
{
    // The lights are read 10 ms apart (cleanup registers the usual pages again).
    registerPages(10);
    QVERIFY(addLight(place.roomId, light(1, 20)));
    QVERIFY(addLight(place.roomId, light(2, 21)));
    QVERIFY(addOccupation(place.roomId, OccupationUniversalSwitch, 1, 40, 1));
    QVERIFY(addMaster(place.roomId, 1, 41, 2));
    SimulatedDevice *a = lightController(20, 0x30);
    SimulatedDevice *b = lightController(21, 0x00);
    auto *sensor = new SimulatedDevice(1, 40, BroadcastSocket::UdpPort);
    devices << sensor;
    // The sensor answers frames with opcode 0x012C using this fixed payload.
    sensor->replyPayloads[0x012C] = bytes({0xF8, 2, 7, 7, 0, 255});
    // The master answers like a light controller whose second channel is at 100.
    SimulatedDevice *master = lightController(41, 0);
    controllers.last()->levels = bytes({0, 100});

    PageRoomOperate3DView *page = open(place.roomId);
    PageRoomOperate3DViewLighting *tab = page->lightingTab();
    QVERIFY(tab->occupationMaster()->isOccupationConfigured());
    QVERIFY(tab->occupationMaster()->isMasterConfigured());
    QTRY_VERIFY(tab->lightView()->isRefreshFinished());
    QTRY_VERIFY(!tab->isRefreshRunning());
    // The banner reports success only after the lights, the occupancy and the master strip are all
    // done, and it hides afterwards.
    QCOMPARE(tab->banner()->findChild<QtMaterialLabel *>("labelStatus")->text(), QString("Refresh Successfully"));
    QTRY_VERIFY(!tab->banner()->isVisible());

    QCOMPARE(tab->lightView()->entries().at(0).record.brightness[0], 0x30);
    QVERIFY(Light3DViewItem::isOn(tab->lightView()->entries().at(0).record));
    QVERIFY(!Light3DViewItem::isOn(tab->lightView()->entries().at(1).record));
    QCOMPARE(tab->occupationMaster()->devices().occupation_status, quint8(OccupationMasterOn));
    QCOMPARE(tab->occupationMaster()->devices().master_status, quint8(OccupationMasterOn));
    // Each light device saw one pair of frames, while the sensor and the master each saw a single
    // frame.
    for (SimulatedDevice *d : {a, b})
        QVERIFY(panelbus::settle(*d));
    QVERIFY(panelbus::settle(*sensor));
    QVERIFY(panelbus::settle(*master));
    QCOMPARE(opcodes(*a), (QStringList{"EFFD", "0033"}));
    QCOMPARE(opcodes(*b), (QStringList{"EFFD", "0033"}));
    QCOMPARE(opcodes(*sensor), QStringList{"012C"});
    QCOMPARE(opcodes(*master), QStringList{"0033"});
}

// Three ways to get a room page with no lighting tab: a light on subnet 0, a light on device 0, or
// a room id that is not a number.
void TestRoomOperate3D::roomWithoutAddressedLightsGetsNoTab_data()
{
    QTest::addColumn<int>("subnet");
    QTest::addColumn<int>("device");
    QTest::addColumn<QString>("prm1");
    QTest::newRow("subnet 0") << 0 << 20 << QString();
    QTest::newRow("device 0") << 1 << 0 << QString();
    QTest::newRow("prm1 not a number") << 1 << 20 << QString("abc");
}

void TestRoomOperate3D::roomWithoutAddressedLightsGetsNoTab()
{
    QFETCH(int, subnet);
    QFETCH(int, device);
    QFETCH(QString, prm1);
    QVERIFY(addLight(place.roomId, light(1, device, subnet)));
    // A controller is present on device 20 only to show that nothing is sent to it and no
    // last-update key is written.
    SimulatedDevice *d = lightController(20, 0x30);
    emit gBroadcastSocket.signalsPageIdChanged(operate3D, "A-1F-101",
                                               prm1.isEmpty() ? QString::number(place.roomId) : prm1, QString());
    auto *page = qobject_cast<PageRoomOperate3DView *>(window->page(operate3D));
    QVERIFY(page->isVisible());
    auto *tabs = page->findChild<QtMaterialTabs *>("tabs");
    QCOMPARE(tabs->count(), 0);
    QVERIFY(!tabs->isVisible());
    QVERIFY(!page->lightingTab()->isVisible());
    QVERIFY(panelbus::settle(*d));
    QVERIFY(d->framesFromStation.isEmpty());
    QVERIFY(lastUpdateKeys().isEmpty());
}

// After a finished pass, selecting tab 0, the only tab, emits signalsStopRefresh once with false
// and starts a new pass. The device then holds two pairs of frames, 4 in all.
void TestRoomOperate3D::tabChangeStopsAndRefreshes()
{
    QVERIFY(addLight(place.roomId, light(1, 20)));
    SimulatedDevice *d = lightController(20, 0x30);
    PageRoomOperate3DView *page = open(place.roomId);
    QTRY_VERIFY(page->lightingTab()->lightView()->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QSignalSpy stops(&gBroadcastSocket, &BroadcastSocket::signalsStopRefresh);
    page->findChild<QtMaterialTabs *>("tabs")->setCurrentTab(0);
    QCOMPARE(stops.size(), 1);
    QCOMPARE(stops.at(0).at(0).toBool(), false);
    QVERIFY(page->lightingTab()->isRefreshRunning());
    QTRY_VERIFY(page->lightingTab()->lightView()->isRefreshFinished());
    QVERIFY(panelbus::settle(*d));
    QCOMPARE(opcodes(*d).size(), 4);
}

// The first light is done and the second waits an hour. The stored time is overwritten so the
// banner's "Last Update" text can be checked after the refresh icon is pressed.
void TestRoomOperate3D::refreshIconStartsOver()
{
    QVERIFY(addLight(place.roomId, light(1, 20)));
    QVERIFY(addLight(place.roomId, light(2, 21)));
    SimulatedDevice *first = lightController(20, 0x30);
    PageRoomOperate3DView *page = open(place.roomId);
    PageRoomOperate3DViewLighting *tab = page->lightingTab();
    QTRY_VERIFY(tab->lightView()->entries().at(0).session->isRefreshFinished());
    QVERIFY(panelbus::settle(*first));
    QVERIFY(gDatabase.execSql("update tbl_last_update set last_update_time='earlier'"));
    auto *icon = tab->findChild<QtMaterialLabel *>("labelRefresh");
    QVERIFY(icon);
    QCOMPARE(icon->toolTip(), QString("Refresh All Ligths Information"));
    emit icon->signalsPressed();
    QVERIFY(tab->banner()->isVisible());
    QCOMPARE(tab->banner()->findChild<QtMaterialLabel *>("labelLastUpdate")->text(), QString("Last Update:earlier"));
    // The press restarts the pass: the first device gets a second pair of frames, and the view
    // stays unfinished because the second light is still waiting.
    QTRY_COMPARE(opcodes(*first).size(), 4);
    QVERIFY(!tab->lightView()->isRefreshFinished());
}

void TestRoomOperate3D::leavingDuringARefresh()
{
    QVERIFY(addLight(place.roomId, light(1, 20)));
    QVERIFY(addLight(place.roomId, light(2, 21)));
    lightController(20, 0x30);
    SimulatedDevice *second = lightController(21, 0x30);
    PageRoomOperate3DView *page = open(place.roomId);
    PageRoomOperate3DViewLighting *tab = page->lightingTab();
    QVERIFY(tab->banner()->isVisible());
    // The second light's session is waiting for its staggered start when the page is left.
    LightSession *waiting = tab->lightView()->entries().at(1).session;
    QVERIFY(waiting->hasPendingTick());

    // Leaving for the grid hides the page and the banner and drops the pending tick. The running
    // flags end without the pass finishing, and the second device never receives a frame.
    emit gBroadcastSocket.signalsPageIdChanged("3D View", "3D View", QString(), QString());
    QVERIFY(!page->isVisible());
    QVERIFY(!tab->banner()->isVisible());
    QVERIFY(!waiting->hasPendingTick());
    QTRY_VERIFY(!tab->isRefreshRunning());
    QTRY_VERIFY(!tab->lightView()->isRefreshRunning());
    QVERIFY(!tab->lightView()->isRefreshFinished());
    QVERIFY(panelbus::settle(*second));
    QVERIFY(second->framesFromStation.isEmpty());
}

void TestRoomOperate3D::secondEntryWithAnotherRoom()
{
    QVERIFY(addLight(place.roomId, light(1, 20)));
    const Place other = addPlace("B", "2F", "202");
    QVERIFY(addLight(other.roomId, light(1, 30)));
    QVERIFY(addLight(other.roomId, light(2, 31)));
    lightController(20, 0x30);
    SimulatedDevice *next = lightController(30, 0x10);
    PageRoomOperate3DView *page = open(place.roomId);
    // Opening another room while the page is shown reloads it in place: the room id changes, the
    // new room's two markers replace the old one, and the old session is deleted once deferred
    // deletes run.
    QPointer<LightSession> old = page->lightingTab()->lightView()->entries().at(0).session;
    open(other.roomId);
    QCOMPARE(page->roomId(), other.roomId);
    QCOMPARE(page->lightingTab()->lightView()->markerCount(), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!old);
    QTRY_VERIFY(page->lightingTab()->lightView()->entries().at(0).session->isRefreshFinished());
    QVERIFY(panelbus::settle(*next));
    QCOMPARE(opcodes(*next), (QStringList{"EFFD", "0033"}));
    QVERIFY(lastUpdateKeys().contains(QString("%1_lighting").arg(other.roomId)));

    // A room without lights afterwards: the tab page is hidden, its last room stays loaded.
    const Place empty = addPlace("C", "3F", "303");
    open(empty.roomId);
    QVERIFY(!page->lightingTab()->isVisible());
    QCOMPARE(page->lightingTab()->roomId(), other.roomId);
}

// After the page is left, a page-enter carrying another room id as its first argument leaves both
// the page's room and the tab's room unchanged.
void TestRoomOperate3D::hiddenPageIgnoresEntry()
{
    QVERIFY(addLight(place.roomId, light(1, 20)));
    PageRoomOperate3DView *page = open(place.roomId);
    const Place other = addPlace("B", "2F", "202");
    QVERIFY(addLight(other.roomId, light(1, 30)));
    emit gBroadcastSocket.signalsPageIdChanged("3D View", "3D View", QString(), QString());
    emit gBroadcastSocket.signalsPageEnter(QString::number(other.roomId), QString());
    QCOMPARE(page->roomId(), place.roomId);
    QCOMPARE(page->lightingTab()->roomId(), place.roomId);
}

QTEST_MAIN(TestRoomOperate3D)
#include "tst_roomoperate3d.moc"
