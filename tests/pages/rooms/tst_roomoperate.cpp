// A room's operation page in the station's own window, opened through the hub as a room card opens it: which tabs
// a room gets, the staggered refresh of the shown tab under its banner with the times kept per room and kind, the
// All switch, Back, and the grids of panels and mood cards. Simulated devices answer on loopback.

#include "app/pagetable.h"
#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmaterialtabs.h"
#include "pages/rooms/pageroomoperate.h"
#include "pages/rooms/pageroomoperateac.h"
#include "pages/rooms/pageroomoperatefloorheat.h"
#include "pages/rooms/pageroomoperatelighting.h"
#include "pages/rooms/pageroomoperatemoods.h"
#include "panels/devicepanel.h"
#include "panels/lightitem.h"
#include "panels/occupationmasteritem.h"
#include "panels/refreshingctrl.h"
#include "resources/stationresources.h"
#include "shell/mainwindow.h"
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

#include <QGridLayout>
#include <QMouseEvent>
#include <QtTest>

Q_DECLARE_METATYPE(projectfixture::LightRow)

using namespace projectfixture;

namespace {

// One hour in milliseconds. Used as the pace's tick interval, it keeps paced ticks from coming
// during a test, so a silent device stays in its first read until a test shortens the interval to
// 10 ms. cleanup restores 1000.
constexpr int manualTick = 3600 * 1000;
// Page id used both to enter the page through signalsPageIdChanged and to look it up in the
// window. The two must match or open() returns null.
const QString operateRoom = QStringLiteral("Operate Room");

// Builds a light on subnet 1, channel 1, with the remark "Light N". For example, light(3, 20)
// gives lightId 3 at device 20 with type 1. Cases change subnet, device or rgb afterwards to test
// the Lighting tab's filter.
LightRow light(int lightId, int device, int type = 1)
{
    LightRow r;
    r.lightId = lightId;
    r.type = type;
    r.remark = QString("Light %1").arg(lightId);
    r.subnet = 1;
    r.device = device;
    r.channel = 1;
    return r;
}

// In the cases below, number 0 lands on the AC tab and 2 or 3 on the Floor Heat tab. -1 still
// opens an AC tab and 4 a Floor Heat tab, but neither gets a panel.
AirConditionerRow climate(int number, int device)
{
    AirConditionerRow r;
    r.number = number;
    r.remark = QString("Unit %1").arg(number);
    r.subnet = 1;
    r.device = device;
    return r;
}

// Collects the captions in index order, so comparisons check order as well as content. A tab bar
// with no tabs gives an empty list.
QStringList tabTexts(QtMaterialTabs *tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

} // namespace

// Each test starts from init's freshly prepared project with two rooms and a new window. cleanup
// tears down the window, the simulated devices and the socket, so no page, panel or pending read
// carries over to the next test.
class TestRoomOperate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tabsFollowTheRoomsDevices_data();
    void tabsFollowTheRoomsDevices();
    void firstTabRefreshesStaggeredUnderTheBanner();
    void refreshTimesPerRoomAndKind();
    void refreshPictureStartsOver();
    void entriesThatKeepTheTabs_data();
    void entriesThatKeepTheTabs();
    void hiddenPageIgnoresEntry();
    void tabChangeStopsAndRefreshesTheChosenTab();
    void leavingDuringARefreshGivesNoSuccess();
    void allSwitchReachesOnlyTheShownTab();
    void moodsTabSendsNothing();
    void tabWithoutPanelsEndsWithTheStrip();
    void controlRow();
    void panelGrid_data();
    void panelGrid();
    void loadReplacesThePanels();

private:
    // resetTabs is passed through as text. The default "1" makes the page build its tabs again;
    // entriesThatKeepTheTabs sets this against "0", "", "yes", "-1" and "2".
    PageRoomOperate *open(const QString &roomId = "1", const QString &resetTabs = "1");
    // Simulated controller that answers reads from its own LightController state. The test owns
    // both until cleanup.
    SimulatedDevice *lightController(quint8 device);
    // Receives frames but never replies, so a panel reading it keeps its read running until it
    // gives up.
    SimulatedDevice *silentDevice(quint8 device);
    QString bannerStatus(PageRoomOperateDevices *tab) const
    {
        // Looks up the banner's status label by object name, so the banner must hold a
        // QtMaterialLabel named labelStatus.
        return tab->banner()->findChild<QtMaterialLabel *>("labelStatus")->text();
    }
    QString bannerLastUpdate(PageRoomOperateDevices *tab) const
    {
        // The text is "Last Update:" followed by the time text; refreshTimesPerRoomAndKind strips
        // the prefix.
        return tab->banner()->findChild<QtMaterialLabel *>("labelLastUpdate")->text();
    }
    // Each press flips the tab's all state and sends one control to every shown panel of that tab.
    void pressAll(PageRoomOperateDevices *tab);

    // Temporary home for the whole run. It becomes the station's home in initTestCase, and each
    // test's project is prepared inside it in init.
    QTemporaryDir home;
    // Built anew in init and reset first in cleanup.
    QScopedPointer<MainWindow> window;
    // Owned by the test and deleted in cleanup, after the window is gone.
    QList<SimulatedDevice *> devices;
    QList<panelbus::LightController *> controllers;
    // Set in init from addPlace. init requires it to be 1, the room that open() enters by default.
    int roomId = 0;
    int otherRoomId = 0;
};

// Runs once before all tests. The fresh home and the page registration are shared by every test,
// while the project itself is prepared again in init.
void TestRoomOperate::initTestCase()
{
    testenv::useFreshHome(home);
    initStationResources();
    registerStationPages(testpages::table(), &testmessages::model(), testmessages::readWatch(),
                         testframes::dispatcher(), testdisk::disk());
}

// Each test gets a freshly prepared project with rooms A-1-101 and B-2-202, a 1920 screen width
// that panelGrid overrides before opening, and the manual tick, all before the window exists.
void TestRoomOperate::init()
{
    REQUIRE_PRIVATE_NETWORK();
    stationfixture::prepareProject(home.path(), LocalNetwork);
    gScreenWidth = 1920;
    testframes::dispatcher().pace().setTickInterval(manualTick);
    // Ticks as short as a test's are read against at once, as the station's own are against its reading gap.
    gBroadcastSocket.setReceivePassGap(0);
    roomId = addPlace("A", "1", "101").roomId;
    otherRoomId = addPlace("B", "2", "202").roomId;
    // open() enters room "1" by default, so the first room must get id 1.
    QCOMPARE(roomId, 1);
    // The spy exists before the window, so the connect-state signal raised while the window is
    // built is not missed. QTRY then waits for exactly one.
    QSignalSpy state(&gBroadcastSocket, &BroadcastSocket::signalsNetworkConnectState);
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    QTRY_COMPARE(state.size(), 1);
}

void TestRoomOperate::cleanup()
{
    // The window and its pages go first. Flushing deferred deletions removes widgets queued with
    // deleteLater before the devices and controllers they exchanged frames with are deleted.
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qDeleteAll(devices);
    devices.clear();
    qDeleteAll(controllers);
    controllers.clear();
    // Shuts the socket, so the next init's window connects anew and its connect-state signal is
    // seen again.
    gBroadcastSocket.shutDown();
    // Restores the interval that init lengthened and some tests shorten to 10 ms.
    testframes::dispatcher().pace().setTickInterval(1000);
}

// Relies on the page change being handled before emit returns, so the page is already built, shown
// and loaded when it is looked up. qobject_cast yields null if the window holds no such page.
PageRoomOperate *TestRoomOperate::open(const QString &room, const QString &resetTabs)
{
    // "A-1-101" is the place text of the first room; the room id and resetTabs travel separately.
    emit gBroadcastSocket.signalsPageIdChanged(operateRoom, "A-1-101", room, resetTabs);
    return qobject_cast<PageRoomOperate *>(window->page(operateRoom));
}

SimulatedDevice *TestRoomOperate::lightController(quint8 device)
{
    // Subnet 1 matches every row that light() and climate() build, and the device number is the
    // row's device, so a panel of that row addresses this device.
    auto *d = new SimulatedDevice(1, device, BroadcastSocket::UdpPort);
    devices << d;
    auto *state = new panelbus::LightController;
    // Starting levels the controller reports when read.
    state->levels = QByteArray("\x20\x00\x00\x00", 4);
    controllers << state;
    panelbus::actAsLightController(*d, state);
    return d;
}

SimulatedDevice *TestRoomOperate::silentDevice(quint8 device)
{
    auto *d = new SimulatedDevice(1, device, BroadcastSocket::UdpPort);
    // Set before anything is sent, so even the first read stays unanswered.
    d->answers = false;
    devices << d;
    return d;
}

void TestRoomOperate::pressAll(PageRoomOperateDevices *tab)
{
    auto *all = tab->findChild<QtMaterialLabel *>("labelAll");
    QVERIFY(all);
    // sendEvent delivers the press synchronously, so allState and any broadcast can be checked as
    // soon as pressAll returns.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(all, &press);
}

void TestRoomOperate::tabsFollowTheRoomsDevices_data()
{
    QTest::addColumn<QList<LightRow>>("lights");
    QTest::addColumn<QList<int>>("climateNumbers");
    QTest::addColumn<int>("moods");
    QTest::addColumn<QStringList>("tabs");

    // noSubnet has subnet 0, noDevice has device 0 and channelRow has rgb 2; their case shows none
    // of them yields a Lighting tab. rgbLight, with type 2 and rgb 1, does yield one.
    LightRow noSubnet = light(1, 20);
    noSubnet.subnet = 0;
    LightRow noDevice = light(2, 0);
    LightRow channelRow = light(3, 20);
    channelRow.rgb = 2;
    LightRow rgbLight = light(4, 20, 2);
    rgbLight.rgb = 1;

    QTest::newRow("lights and moods") << QList<LightRow>{light(1, 20)} << QList<int>{} << 2
                                      << QStringList{"Lighting", "Moods"};
    QTest::newRow("floor heatings only") << QList<LightRow>{} << QList<int>{2, 3} << 0 << QStringList{"Floor Heat"};
    // Climate numbers 3 and 0 are added in that order, yet the tabs keep the fixed order Lighting,
    // AC, Floor Heat, Moods.
    QTest::newRow("every kind") << QList<LightRow>{rgbLight} << QList<int>{3, 0} << 1
                                << QStringList{"Lighting", "AC", "Floor Heat", "Moods"};
    QTest::newRow("lights without address or own row")
        << QList<LightRow>{noSubnet, noDevice, channelRow} << QList<int>{} << 0 << QStringList{};
    QTest::newRow("climate numbers outside the tabs' filters")
        << QList<LightRow>{} << QList<int>{-1, 4} << 0 << QStringList{"AC", "Floor Heat"};
    QTest::newRow("nothing") << QList<LightRow>{} << QList<int>{} << 0 << QStringList{};
}

void TestRoomOperate::tabsFollowTheRoomsDevices()
{
    QFETCH(QList<LightRow>, lights);
    QFETCH(QList<int>, climateNumbers);
    QFETCH(int, moods);
    QFETCH(QStringList, tabs);

    // All rows go into the room before opening, because the tabs are built on entry.
    for (const LightRow &row : lights)
        QVERIFY(addLight(roomId, row));
    for (int number : climateNumbers)
        QVERIFY(addAirConditioner(roomId, climate(number, 30 + number)));
    for (int i = 0; i < moods; ++i)
        QVERIFY(addMood(roomId, i + 1, QString("Mood %1").arg(i + 1)));
    // Another room's devices count for nothing here.
    QVERIFY(addLight(otherRoomId, light(9, 99)));

    PageRoomOperate *page = open();
    QVERIFY(page);
    QVERIFY(page->isVisible());
    QCOMPARE(page->roomId(), roomId);
    QCOMPARE(tabTexts(page->tabs()), tabs);
    // The tab bar is hidden exactly when the room yields no tab.
    QCOMPARE(page->tabs()->isVisible(), !tabs.isEmpty());

    const QList<QPair<QString, QWidget *>> pages = {{"Lighting", page->lightingPage()},
                                                    {"AC", page->acPage()},
                                                    {"Floor Heat", page->floorHeatPage()},
                                                    {"Moods", page->moodsPage()}};
    // Only the first tab's page is shown. When there are no tabs, all four pages stay hidden.
    for (const auto &entry : pages)
        QCOMPARE(entry.second->isVisible(), !tabs.isEmpty() && entry.first == tabs.first());
    if (tabs.contains("Moods"))
        QCOMPARE(page->moodsPage()->cards().size(), moods);
    // The tabs of numbers outside 0..3 stay, without panels.
    if (QTest::currentDataTag() == QByteArray("climate numbers outside the tabs' filters")) {
        QVERIFY(page->acPage()->panels().isEmpty());
        QVERIFY(page->floorHeatPage()->panels().isEmpty());
    }
}

void TestRoomOperate::firstTabRefreshesStaggeredUnderTheBanner()
{
    QVERIFY(addLight(roomId, light(1, 20)));
    QVERIFY(addLight(roomId, light(2, 21)));
    SimulatedDevice *first = lightController(20);
    SimulatedDevice *second = lightController(21);
    // Made before open, so it counts the stops that the entry itself causes.
    QSignalSpy stops(&gBroadcastSocket, &BroadcastSocket::signalsStopRefresh);

    PageRoomOperate *page = open();
    PageRoomOperateLighting *tab = page->lightingPage();
    QVERIFY(tab->isVisible());
    const QList<DevicePanel *> panels = tab->panels();
    QCOMPARE(panels.size(), 2);
    // The tab change stopped everything before the refresh: the window's stop and the tab's own.
    QCOMPARE(stops.size(), 2);
    QCOMPARE(stops.last().first().toBool(), false);
    // The first panel reads at once, the second waits its 100 ms.
    QVERIFY(panels.at(0)->readRuns());
    QVERIFY(!panels.at(1)->readRuns());
    QVERIFY(panels.at(1)->hasPendingTick());
    QVERIFY(tab->banner()->isVisible());
    QCOMPARE(bannerStatus(tab), QString("Start Refreshing..."));
    QVERIFY(tab->isRefreshing());

    // QTRY waits out the second panel's 100 ms stagger.
    QTRY_VERIFY(panels.at(1)->readRuns());
    QTRY_VERIFY(!tab->isRefreshing());
    QCOMPARE(bannerStatus(tab), QString("Refresh Successfully"));
    QVERIFY(panels.at(0)->isRefreshFinished());
    QVERIFY(panels.at(1)->isRefreshFinished());
    // The banner hides after success but keeps its last text.
    QTRY_VERIFY(tab->banner()->isHidden());
    QCOMPARE(bannerStatus(tab), QString("Refresh Successfully"));
    // In one refresh each light controller receives exactly these two frames.
    QCOMPARE(panelbus::framesTo(*first), QStringList({"EFFD:", "0033:"}));
    QCOMPARE(panelbus::framesTo(*second), QStringList({"EFFD:", "0033:"}));
}

void TestRoomOperate::refreshTimesPerRoomAndKind()
{
    QVERIFY(addLight(roomId, light(1, 20)));
    lightController(20);

    // The time text is taken just before and just after open, so a change of second during the
    // entry still matches one of the two.
    const QString before = RefreshingCtrl::timeText(QDateTime::currentDateTime());
    PageRoomOperate *page = open();
    const QString after = RefreshingCtrl::timeText(QDateTime::currentDateTime());
    PageRoomOperateLighting *tab = page->lightingPage();
    const QString shown = bannerLastUpdate(tab).mid(QString("Last Update:").size());
    QVERIFY2(shown == before || shown == after, qPrintable(bannerLastUpdate(tab)));
    QCOMPARE(rowCount("tbl_last_update"), 1);
    // The row id joins the room id and the kind, here room 1 and lighting. A refresh keeps one row
    // per room and kind.
    QCOMPARE(rowCount("tbl_last_update", "last_update_id='1_lighting'"), 1);
    QTRY_VERIFY(!tab->isRefreshing());

    // The second refresh shows the first one's time (set apart from any real one here) and keeps one row.
    const QString first = "Mon Jan 5 08:30:00 2026";
    // Overwrites the stored time with a fixed text that no real refresh writes, so the banner's
    // text can be traced to this row.
    QVERIFY(gDatabase.execSql("update tbl_last_update set last_update_time=?", {first}));
    emit tab->findChild<QtMaterialLabel *>("labelRefresh")->signalsPressed();
    // The banner shows the time stored by the previous refresh, read before the new time is
    // written.
    QCOMPARE(bannerLastUpdate(tab), "Last Update:" + first);
    QCOMPARE(rowCount("tbl_last_update"), 1);
    // The same single row now holds the new refresh's time.
    QVERIFY(value("select last_update_time from tbl_last_update", {}, "last_update_time").toString() != first);
}

void TestRoomOperate::refreshPictureStartsOver()
{
    QVERIFY(addLight(roomId, light(1, 20)));
    QVERIFY(addLight(roomId, light(2, 21)));
    SimulatedDevice *answering = lightController(20);
    SimulatedDevice *silent = silentDevice(21);
    PageRoomOperate *page = open();
    PageRoomOperateLighting *tab = page->lightingPage();
    const QList<DevicePanel *> panels = tab->panels();
    // The first panel finishes, while the silent second one keeps reading under the long tick and
    // does not give up.
    QTRY_VERIFY(panels.at(0)->isRefreshFinished());
    QTRY_VERIFY(panels.at(1)->readRuns());
    QVERIFY(!panels.at(1)->isRefreshFinished());
    QTRY_COMPARE(bannerStatus(tab), QString("Is Refreshing..."));
    QVERIFY(tab->isRefreshing());

    // Pressed again: the banner grows again from 20 px and the panels start over from the first. The silent light
    // now gives up after ten quick ticks; only then the success text comes. The answering light has started its
    // read when the press returns, on the long tick: however slowly its answer comes, it is asked once.
    emit tab->findChild<QtMaterialLabel *>("labelRefresh")->signalsPressed();
    testframes::dispatcher().pace().setTickInterval(10);
    // A new refresh starts the banner again at 20 px.
    QCOMPARE(tab->banner()->height(), 20);
    QCOMPARE(bannerStatus(tab), QString("Start Refreshing..."));
    QVERIFY(panels.at(0)->readRuns());
    QVERIFY(!panels.at(0)->isRefreshFinished());
    // The second panel waits for its stagger again before reading.
    QVERIFY(!panels.at(1)->readRuns());
    QVERIFY(!panels.at(1)->isRefreshFinished());
    QVERIFY(tab->isRefreshing());
    QTRY_VERIFY(panels.at(1)->isRefreshFinished());
    QTRY_VERIFY(!tab->isRefreshing());
    QCOMPARE(bannerStatus(tab), QString("Refresh Successfully"));
    QVERIFY(panels.at(0)->isRefreshFinished());
    QVERIFY(panelbus::settle(*answering));
    // The answering light is read twice, once in each refresh.
    QCOMPARE(panelbus::opcodeCount(*answering, 0x0033), 2);
    QVERIFY(panelbus::settle(*silent));
    // Eleven covers the silent light's frames across both refreshes.
    QCOMPARE(panelbus::opcodeCount(*silent, 0xEFFD), 11);
}

void TestRoomOperate::entriesThatKeepTheTabs_data()
{
    QTest::addColumn<QString>("resetTabs");
    QTest::addColumn<bool>("rebuilds");
    QTest::newRow("back") << "0" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("not a number") << "yes" << false;
    QTest::newRow("negative") << "-1" << false;
    // Among these cases only "2" rebuilds; "0", empty, non-numeric and negative values keep the
    // tabs.
    QTest::newRow("two") << "2" << true;
}

void TestRoomOperate::entriesThatKeepTheTabs()
{
    QFETCH(QString, resetTabs);
    QFETCH(bool, rebuilds);

    QVERIFY(addLight(roomId, light(1, 20)));
    QVERIFY(addMood(roomId, 1, "Evening"));
    SimulatedDevice *device = lightController(20);
    PageRoomOperate *page = open();
    PageRoomOperateLighting *tab = page->lightingPage();
    // Waits until the first refresh is over, so none is running when the page is left.
    QTRY_VERIFY(tab->banner()->isHidden());
    // Moves to Moods, so a kept entry can be told apart by which tab is still current.
    page->tabs()->setCurrentTab(1);
    QVERIFY(page->moodsPage()->isVisible());
    const QList<DevicePanel *> panels = tab->panels();
    const QList<QWidget *> cards = page->moodsPage()->cards();

    // Elsewhere, the room's devices change; then the page is entered again for the other room.
    emit gBroadcastSocket.signalsPageIdChanged("Setting", "Setting", "", "");
    QVERIFY(page->isHidden());
    QVERIFY(addAirConditioner(roomId, climate(2, 40)));
    QVERIFY(addLight(otherRoomId, light(1, 21)));
    QVERIFY(panelbus::settle(*device));
    // Counted after settling, so a kept entry can be shown to send no frame.
    const int framesBefore = device->framesFromStation.size();

    emit gBroadcastSocket.signalsPageIdChanged(operateRoom, "B-2-202", QString::number(otherRoomId), resetTabs);
    QVERIFY(page->isVisible());
    // The page's roomId follows every entry. In the kept cases, the Lighting tab still holds the
    // first room's id.
    QCOMPARE(page->roomId(), otherRoomId);
    if (rebuilds) {
        QCOMPARE(tabTexts(page->tabs()), QStringList({"Lighting"}));
        QVERIFY(tab->isVisible());
        // Rebuilt panels are new objects for the other room's single light at device 21. Its
        // refresh starts at once, with the banner shown.
        QVERIFY(tab->panels() != panels);
        QCOMPARE(tab->roomId(), otherRoomId);
        QVERIFY(tab->banner()->isVisible());
        return;
    }
    // Kept: the first room's new AC shows no tab, Moods stays current, and neither panels nor
    // cards are replaced.
    QCOMPARE(tabTexts(page->tabs()), QStringList({"Lighting", "Moods"}));
    QVERIFY(page->moodsPage()->isVisible());
    QVERIFY(!tab->isVisible());
    QCOMPARE(tab->panels(), panels);
    QCOMPARE(page->moodsPage()->cards(), cards);
    QCOMPARE(tab->roomId(), roomId);
    QVERIFY(tab->banner()->isHidden());
    QVERIFY(!tab->isRefreshing());
    QVERIFY(panelbus::settle(*device));
    // No frame went out on a kept entry.
    QCOMPARE(device->framesFromStation.size(), framesBefore + 0);
}

void TestRoomOperate::hiddenPageIgnoresEntry()
{
    QVERIFY(addLight(roomId, light(1, 20)));
    lightController(20);
    PageRoomOperate *page = open();
    QTRY_VERIFY(!page->lightingPage()->isRefreshing());
    emit gBroadcastSocket.signalsPageIdChanged("Setting", "Setting", "", "");
    QVERIFY(page->isHidden());

    QVERIFY(addMood(otherRoomId, 1, "Evening"));
    // Even with resetTabs "1", the hidden page changes neither its room, its tabs nor its cards.
    emit gBroadcastSocket.signalsPageEnter(QString::number(otherRoomId), "1");
    QCOMPARE(page->roomId(), roomId);
    QCOMPARE(tabTexts(page->tabs()), QStringList({"Lighting"}));
    QCOMPARE(page->lightingPage()->roomId(), roomId);
    QVERIFY(page->moodsPage()->cards().isEmpty());
}

void TestRoomOperate::tabChangeStopsAndRefreshesTheChosenTab()
{
    QVERIFY(addLight(roomId, light(1, 20)));
    QVERIFY(addMood(roomId, 1, "Evening"));
    // The silent device keeps the read running, so stopping it can be observed.
    silentDevice(20);
    PageRoomOperate *page = open();
    PageRoomOperateLighting *tab = page->lightingPage();
    DevicePanel *panel = tab->panels().first();
    QVERIFY(panel->readRuns());
    QVERIFY(tab->banner()->isVisible());

    // Made after the entry, so only tab changes are counted.
    QSignalSpy stops(&gBroadcastSocket, &BroadcastSocket::signalsStopRefresh);
    page->tabs()->setCurrentTab(1);
    // One stop for the change: the Lighting read stops and its banner hides.
    QCOMPARE(stops.size(), 1);
    QVERIFY(page->moodsPage()->isVisible());
    QVERIFY(!tab->isVisible());
    QVERIFY(!panel->readRuns());
    QVERIFY(tab->banner()->isHidden());
    QTRY_VERIFY(!tab->isRefreshing());

    // The current tab clicked again refreshes it from the start.
    page->tabs()->setCurrentTab(0);
    QVERIFY(tab->isVisible());
    QVERIFY(panel->readRuns());
    // Tab 0 is already current, yet it stops and refreshes again. One stop for Moods, one for
    // returning and one for this click make 3, and the banner restarts at 20 px.
    page->tabs()->setCurrentTab(0);
    QCOMPARE(stops.size(), 3);
    QVERIFY(panel->readRuns());
    QCOMPARE(tab->banner()->height(), 20);
}

void TestRoomOperate::leavingDuringARefreshGivesNoSuccess()
{
    QVERIFY(addLight(roomId, light(1, 20)));
    silentDevice(20);
    PageRoomOperate *page = open();
    PageRoomOperateLighting *tab = page->lightingPage();
    QVERIFY(tab->isRefreshing());
    DevicePanel *panel = tab->panels().first();

    // Leaves while the silent light's read is running.
    emit gBroadcastSocket.signalsPageIdChanged("Setting", "Setting", "", "");
    QVERIFY(tab->banner()->isHidden());
    // The staggered tick still pending is dropped when leaving.
    QVERIFY(!panel->hasPendingTick());
    QTRY_VERIFY(!tab->isRefreshing());
    // The light gives up late; nothing ends the banner with success any more.
    QVERIFY(!panel->isRefreshFinished());
    QVERIFY(bannerStatus(tab) != "Refresh Successfully");
    QVERIFY(tab->banner()->isHidden());
}

void TestRoomOperate::allSwitchReachesOnlyTheShownTab()
{
    QVERIFY(addLight(roomId, light(1, 20)));
    QVERIFY(addLight(roomId, light(2, 21)));
    QVERIFY(addAirConditioner(roomId, climate(0, 30)));
    QVERIFY(addAirConditioner(roomId, climate(2, 31)));
    QVERIFY(addMood(roomId, 1, "Evening"));
    SimulatedDevice *first = lightController(20);
    SimulatedDevice *second = lightController(21);
    SimulatedDevice *ac = silentDevice(30);
    SimulatedDevice *floorHeat = silentDevice(31);
    QSignalSpy lightStatus(&gBroadcastSocket, &BroadcastSocket::signalsLightStatus);
    QSignalSpy acStatus(&gBroadcastSocket, &BroadcastSocket::signalsACStatus);
    // Frames of each kind at each device: lights 0x0031, air conditioners 0xE0EE, floor heatings 0xE3D8.
    auto controls = [&] {
        for (SimulatedDevice *d : {first, second, ac, floorHeat})
            if (!panelbus::settle(*d))
                return QList<int>();
        return QList<int>{panelbus::opcodeCount(*first, 0x0031), panelbus::opcodeCount(*second, 0x0031),
                          panelbus::opcodeCount(*ac, 0xE0EE), panelbus::opcodeCount(*floorHeat, 0xE3D8)};
    };

    PageRoomOperate *page = open();
    QCOMPARE(tabTexts(page->tabs()), QStringList({"Lighting", "AC", "Floor Heat", "Moods"}));
    PageRoomOperateLighting *tab = page->lightingPage();
    // Each tab loads with its switch off and broadcasts nothing.
    QCOMPARE(tab->allState(), 0);
    QVERIFY(lightStatus.isEmpty());
    QVERIFY(acStatus.isEmpty());

    pressAll(tab);
    // Lighting's switch goes from 0 to 100 and broadcasts 100 once, and each light gets one
    // control frame.
    QCOMPARE(tab->allState(), 100);
    QCOMPARE(lightStatus.size(), 1);
    QCOMPARE(lightStatus.last().first().toInt(), 100);
    QVERIFY(acStatus.isEmpty());
    QCOMPARE(controls(), QList<int>({1, 1, 0, 0}));

    pressAll(tab);
    // The second press returns to 0, and each light gets a second control frame.
    QCOMPARE(tab->allState(), 0);
    QCOMPARE(lightStatus.last().first().toInt(), 0);
    QCOMPARE(controls(), QList<int>({2, 2, 0, 0}));

    // The AC tab's switch reaches the air conditioner only, not the floor heating of the hidden tab.
    page->tabs()->setCurrentTab(1);
    pressAll(page->acPage());
    // The AC tab's switch uses 1 for on.
    QCOMPARE(page->acPage()->allState(), 1);
    QCOMPARE(acStatus.last().first().toInt(), 1);
    QCOMPARE(controls(), QList<int>({2, 2, 1, 0}));
    page->tabs()->setCurrentTab(2);
    pressAll(page->floorHeatPage());
    QCOMPARE(page->floorHeatPage()->allState(), 1);
    QCOMPARE(controls(), QList<int>({2, 2, 1, 1}));

    // On the moods tab every panel is hidden: a broadcast reaches none of them.
    page->tabs()->setCurrentTab(3);
    emit gBroadcastSocket.signalsLightStatus(100);
    emit gBroadcastSocket.signalsACStatus(0);
    QCOMPARE(controls(), QList<int>({2, 2, 1, 1}));

    // A rebuilding entry loads the tabs with their switches off again, and broadcasts nothing.
    const int broadcasts = lightStatus.size() + acStatus.size();
    // The default "1" rebuilds, and the same tab objects are reloaded with their switches off.
    open();
    QCOMPARE(tab->allState(), 0);
    QCOMPARE(page->acPage()->allState(), 0);
    QCOMPARE(page->floorHeatPage()->allState(), 0);
    QCOMPARE(lightStatus.size() + acStatus.size(), broadcasts);
}

void TestRoomOperate::moodsTabSendsNothing()
{
    QVERIFY(addMood(roomId, 2, "Night"));
    QVERIFY(addMood(roomId, 1, "Evening"));
    // No light uses device 20. It only listens, to show that the Moods tab sends nothing.
    SimulatedDevice *listener = silentDevice(20);
    QVERIFY(panelbus::settle(*listener));
    const int before = listener->received.size();
    PageRoomOperate *page = open();
    QCOMPARE(tabTexts(page->tabs()), QStringList({"Moods"}));
    QVERIFY(page->moodsPage()->isVisible());
    QCOMPARE(page->moodsPage()->cards().size(), 2);
    // Moods is the only tab, so index 0 reselects the current tab.
    page->tabs()->setCurrentTab(0);
    QVERIFY(panelbus::settle(*listener));
    // Only the probe of settle itself went out.
    QCOMPARE(listener->received.size(), before + 1);
}

void TestRoomOperate::tabWithoutPanelsEndsWithTheStrip()
{
    // Number -1 gives an AC tab with no panel.
    QVERIFY(addAirConditioner(roomId, climate(-1, 30)));
    // The occupation sensor at device 40 gives the AC tab its strip.
    QVERIFY(addOccupation(roomId, 0, 1, 40, 1));
    SimulatedDevice *sensor = silentDevice(40);
    PageRoomOperate *page = open();
    QCOMPARE(tabTexts(page->tabs()), QStringList({"AC"}));
    PageRoomOperateAC *tab = page->acPage();
    QVERIFY(tab->isVisible());
    QVERIFY(tab->panels().isEmpty());
    QVERIFY(tab->occupationStrip()->isOccupationConfigured());
    QVERIFY(tab->banner()->isVisible());
    QVERIFY(!tab->occupationStrip()->isRefreshFinished());
    // With the strip unfinished, finishing the panels does not end the refresh: the banner also
    // waits for the strip.
    tab->finishRefresh();
    QVERIFY(tab->isRefreshing());
    QVERIFY(bannerStatus(tab) != "Refresh Successfully");

    // The sensor stays silent: the strip gives up after ten ticks, and the banner ends with success.
    testframes::dispatcher().pace().setTickInterval(10);
    emit tab->findChild<QtMaterialLabel *>("labelRefresh")->signalsPressed();
    QTRY_VERIFY(!tab->isRefreshing());
    QVERIFY(tab->occupationStrip()->isRefreshFinished());
    QCOMPARE(bannerStatus(tab), QString("Refresh Successfully"));
    QTRY_VERIFY(tab->banner()->isHidden());
    QVERIFY(panelbus::settle(*sensor));
    // Eleven covers the sensor's frames across the entry's refresh and the pressed one.
    QCOMPARE(panelbus::opcodeCount(*sensor, 0x012C), 11);
}

void TestRoomOperate::controlRow()
{
    QVERIFY(addLight(roomId, light(1, 20)));
    lightController(20);
    PageRoomOperate *page = open();
    struct Expected
    {
        PageRoomOperateDevices *tab;
        QString tip;
    };
    // Only a light is added, yet all three device tabs build their control rows. The tooltip texts
    // are compared exactly as the tabs carry them.
    const QList<Expected> tabs = {{page->lightingPage(), "Refresh All Ligths Information"},
                                  {page->acPage(), "Refresh All ACs Information"},
                                  {page->floorHeatPage(), "Refresh All FHs Information"}};
    for (const Expected &e : tabs) {
        auto *refresh = e.tab->findChild<QtMaterialLabel *>("labelRefresh");
        QCOMPARE(refresh->toolTip(), e.tip);
        QCOMPARE(refresh->size(), QSize(36, 36));
        QCOMPARE(e.tab->findChild<QtMaterialLabel *>("labelAll")->size(), QSize(64, 36));
        QCOMPARE(e.tab->findChild<QtMaterialLabel *>("labelAllOff")->text(), QString("All Off"));
        QCOMPARE(e.tab->findChild<QtMaterialLabel *>("labelAllOn")->text(), QString("All On"));
    }
}

void TestRoomOperate::panelGrid_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("lights");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("stretchColumn");
    QTest::addColumn<int>("stretchRow");

    // Stretch sits in the first column and row past the panels. Two panels in 3 columns fill
    // columns 0 and 1, so the stretch column is 2; one row gives stretch row 1.
    QTest::newRow("1920, two panels") << 1920 << 2 << 3 << 105 << 2 << 1;
    QTest::newRow("1920, one full row") << 1920 << 3 << 3 << 105 << 3 << 1;
    // Four panels in 3 columns sit at (0,0), (0,1), (0,2) and (1,0), so the stretch is at column 3
    // and row 2.
    QTest::newRow("1920, four panels") << 1920 << 4 << 3 << 105 << 3 << 2;
    // Three panels in 2 columns sit at (0,0), (0,1) and (1,0), so the stretch is at column 2 and
    // row 2.
    QTest::newRow("1280") << 1280 << 3 << 2 << 93 << 2 << 2;
    QTest::newRow("1000, a multiple of 500") << 1000 << 2 << 1 << 250 << 1 << 2;
    QTest::newRow("500, narrow") << 500 << 2 << 1 << 0 << 1 << 2;
    // Narrower than a panel still gives one column and no horizontal spacing.
    QTest::newRow("320, narrower than a panel") << 320 << 1 << 1 << 0 << 1 << 1;
}

void TestRoomOperate::panelGrid()
{
    QFETCH(int, screenWidth);
    QFETCH(int, lights);
    QFETCH(int, columns);
    QFETCH(int, spacing);
    QFETCH(int, stretchColumn);
    QFETCH(int, stretchRow);

    // Set after init built the window but before open, because the grids are laid out on entry.
    gScreenWidth = screenWidth;
    for (int i = 0; i < lights; ++i) {
        QVERIFY(addLight(roomId, light(i + 1, 20 + i)));
        // One mood per light, so both grids hold the same count and the same positions.
        QVERIFY(addMood(roomId, i + 1, QString("Mood %1").arg(i + 1)));
    }
    PageRoomOperate *page = open();

    for (QWidget *box : {page->lightingPage()->findChild<QWidget *>("groupBoxPanels"),
                         page->moodsPage()->findChild<QWidget *>("groupBoxMoods")}) {
        auto *grid = qobject_cast<QGridLayout *>(box->layout());
        QVERIFY(grid);
        QCOMPARE(grid->horizontalSpacing(), spacing);
        QCOMPARE(grid->verticalSpacing(), 20);
        QCOMPARE(grid->columnStretch(stretchColumn), 1);
        QCOMPARE(grid->rowStretch(stretchRow), 1);
        for (int i = 0; i < lights; ++i) {
            int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
            // Looks up the mood card in the moods grid and the light panel in the panels grid.
            grid->getItemPosition(grid->indexOf(box == page->moodsPage()->findChild<QWidget *>("groupBoxMoods")
                                                    ? page->moodsPage()->cards().at(i)
                                                    : static_cast<QWidget *>(page->lightingPage()->panels().at(i))),
                                  &row, &column, &rowSpan, &columnSpan);
            // Row-major placement: index i sits at row i / columns and column i % columns. For
            // example, i = 3 with 3 columns gives row 1, column 0.
            QCOMPARE(row, i / columns);
            QCOMPARE(column, i % columns);
        }
    }
}

void TestRoomOperate::loadReplacesThePanels()
{
    QVERIFY(addLight(roomId, light(1, 20)));
    QVERIFY(addLight(roomId, light(2, 21)));
    QVERIFY(addLight(otherRoomId, light(1, 22)));
    QVERIFY(addMood(roomId, 1, "Evening"));
    QVERIFY(addMood(otherRoomId, 1, "Night"));
    PageRoomOperate *page = open();
    // The grid pointer is kept across the reload, because the same layout is refilled.
    auto *grid = qobject_cast<QGridLayout *>(page->lightingPage()->findChild<QWidget *>("groupBoxPanels")->layout());
    QCOMPARE(page->lightingPage()->panels().size(), 2);
    QPointer<DevicePanel> old = page->lightingPage()->panels().first();

    open(QString::number(otherRoomId));
    QCOMPARE(page->lightingPage()->panels().size(), 1);
    // The only panel now belongs to the other room's light at device 22.
    QCOMPARE(qobject_cast<LightItem *>(page->lightingPage()->panels().first())->deviceInfo().device_id[0], 22);
    QCOMPARE(page->moodsPage()->cards().size(), 1);
    // The spacing stays at 105 for 1920. With one panel the stretch moves to column 1, and column
    // 2's earlier stretch is cleared.
    QCOMPARE(grid->horizontalSpacing(), 105);
    QCOMPARE(grid->columnStretch(1), 1);
    QCOMPARE(grid->columnStretch(2), 0);
    // Replaced panels are removed through deferred deletion, so the old panel is gone only after
    // the flush.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(old.isNull());
}

QTEST_MAIN(TestRoomOperate)
#include "tst_roomoperate.moc"
