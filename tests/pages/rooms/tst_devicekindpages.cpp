// The pages that show one kind of device across every room, in the station's own window: which rooms get a card
// and in what order, the refresh of every card under the banner, All On/Off counted at simulated light controllers
// on loopback, and the moods page that only lists its cards.

#include "app/pagetable.h"
#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmateriallabel.h"
#include "pages/rooms/pagedeviceoperate.h"
#include "panels/devicepanel.h"
#include "panels/lightitem.h"
#include "panels/refreshingctrl.h"
#include "panels/roomitem.h"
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

#include "materialwidgets/qtmaterialcanvas.h"
#include "model/devicesession.h"
#include "model/occupancysession.h"
#include "model/roomsessions.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace projectfixture;

namespace {

// One hour in milliseconds. As the pace's tick interval it keeps pace ticks from coming on their
// own within a test; cleanup sets the interval back to 1000.
constexpr int manualTick = 3600 * 1000;

// Builds a light row with a fixed type and channel of 1 and the remark "Light N". The tests vary
// only the subnet, the device and the rgb value, because those decide whether a room counts as
// having an addressed light.
LightRow light(int lightId, int subnet, int device, int rgb = 0)
{
    LightRow r;
    r.lightId = lightId;
    r.type = 1;
    r.remark = QString("Light %1").arg(lightId);
    r.subnet = subnet;
    r.device = device;
    r.channel = 1;
    r.rgb = rgb;
    return r;
}

} // namespace

// Each test builds its own window over a freshly prepared project. The simulated devices and their
// light-controller states are kept in two lists filled in step by controller() and are deleted in
// cleanup after the window is gone.
class TestDeviceKindPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lightingListsRoomsWithAddressedLightsInIdOrder();
    void entryRefreshesEveryCardStaggered();
    void entryShowsItsViewBeforeStoringTheRefreshTime_data();
    void entryShowsItsViewBeforeStoringTheRefreshTime();
    void entryStoresItsRefreshTimeAfterItsPass();
    void emptyPageSucceedsAtTheFirstTick();
    void refreshPictureStartsOver();
    void leavingEndsTheRefreshWithoutSuccess();
    void allSwitchReachesTheLightsOfTheShownPageOnly();
    void controlRow();
    void climatePagesSplitByNumber();
    void moodsPageListsCardsAndRefreshesNothing();
    void hiddenPageIgnoresEntry();
    void entryMakesTheRowsOnShowFirst();
    void reentryListsRoomsChangedMeanwhile();
    void hotelPageMakesCardsNearTheViewOnly_data();
    void hotelPageMakesCardsNearTheViewOnly();
    void hiddenPageSessionsNeitherHearNorSend_data();
    void hiddenPageSessionsNeitherHearNorSend();

private:
    // Switches pages the way the hub does, emitting the page id as both ids with empty extras,
    // then looks the page up. qobject_cast yields null for a page that is not a PageDeviceOperate,
    // which the first test checks.
    PageDeviceOperate *go(const QString &id)
    {
        emit gBroadcastSocket.signalsPageIdChanged(id, id, QString(), QString());
        return qobject_cast<PageDeviceOperate *>(window->page(id));
    }
    SimulatedDevice *controller(quint8 subnet, quint8 device, bool answers = true);
    // Reads the status text from the banner's "labelStatus" child. Use it only on pages that have
    // a banner; the moods page has none.
    QString bannerStatus(PageDeviceOperate *page) const
    {
        return page->banner()->findChild<QtMaterialLabel *>("labelStatus")->text();
    }
    void pressAll(PageDeviceOperate *page);
    QList<int> cardRooms(PageDeviceOperate *page) const;

    // Temporary directory used as the fresh home for the whole test case; each test prepares its
    // project inside it.
    QTemporaryDir home;
    QScopedPointer<MainWindow> window;
    // Index-matched with controllers: entry i of each list is one simulated device and the state
    // it reports.
    QList<SimulatedDevice *> devices;
    QList<panelbus::LightController *> controllers;
};

// Runs once: points the home at the temporary directory and registers the station pages with the
// shared test model, read watch, frame dispatcher and disk, so every window built later finds the
// same pages.
void TestDeviceKindPages::initTestCase()
{
    testenv::useFreshHome(home);
    initStationResources();
    registerStationPages(testpages::table(), &testmessages::model(), testmessages::readWatch(),
                         testframes::dispatcher(), testdisk::disk());
}

// Runs before each test: a new project, a fixed 1920 screen width so the card layout does not
// depend on the host, and the one-hour tick so that only the code under test drives the reads.
void TestDeviceKindPages::init()
{
    REQUIRE_PRIVATE_NETWORK();
    stationfixture::prepareProject(home.path(), LocalNetwork);
    gScreenWidth = 1920;
    testframes::dispatcher().pace().setTickInterval(manualTick);
}

// The order matters. The window goes first and deferred deletes are flushed, so no page or session
// is still using a device or the socket when those are freed and shut down. The tick interval is
// then restored for later test cases.
void TestDeviceKindPages::cleanup()
{
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qDeleteAll(devices);
    devices.clear();
    qDeleteAll(controllers);
    controllers.clear();
    gBroadcastSocket.shutDown();
    testframes::dispatcher().pace().setTickInterval(1000);
}

// Makes a device that answers on the broadcast UDP port at the given subnet and device, and backs
// it with a light-controller state. With answers false the device stays silent, which the refresh
// tests use to keep a read from finishing.
SimulatedDevice *TestDeviceKindPages::controller(quint8 subnet, quint8 device, bool answers)
{
    auto *d = new SimulatedDevice(subnet, device, BroadcastSocket::UdpPort);
    d->answers = answers;
    devices << d;
    auto *state = new panelbus::LightController;
    // The explicit length of 4 keeps the embedded zero bytes that a plain C string would cut off.
    state->levels = QByteArray("\x20\x00\x00\x00", 4);
    controllers << state;
    panelbus::actAsLightController(*d, state);
    return d;
}

void TestDeviceKindPages::pressAll(PageDeviceOperate *page)
{
    // Any button switches; a left press is held back by the kinetic scrolling of the page's canvas.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    // sendEvent delivers the press synchronously, so allState and the status broadcast can be
    // checked right after pressAll returns.
    QCoreApplication::sendEvent(page->allPicture(), &press);
}

// Room ids of the page's cards in the order the page holds them, so tests can compare both the
// selection and the order.
QList<int> TestDeviceKindPages::cardRooms(PageDeviceOperate *page) const
{
    QList<int> ids;
    for (RoomItem *card : page->cards())
        ids << card->roomId();
    return ids;
}

void TestDeviceKindPages::lightingListsRoomsWithAddressedLightsInIdOrder()
{
    // Room ids and names disagree with the order of regions and floors.
    const int regionB = addRegion("B");
    // Region B is added before region A and so gets the lower region id. The expected order below
    // follows that id, not the region names or the room ids.
    const int regionA = addRegion("A");
    const int floorB = addFloor(regionB, "1");
    const int floorA = addFloor(regionA, "1");
    const int first = addRoom(regionA, floorA, "900");  // region 2
    const int second = addRoom(regionB, floorB, "100"); // region 1
    // The next four rooms must not get a card: a light with subnet 0, a light with device 0,
    // lights with only rgb channels (rgb 2 and 3), and an air conditioner with no light.
    const int noSubnet = addRoom(regionB, floorB, "101");
    const int noDevice = addRoom(regionB, floorB, "102");
    const int channelsOnly = addRoom(regionB, floorB, "103");
    const int climateOnly = addRoom(regionB, floorB, "104");
    QVERIFY(addLight(first, light(1, 1, 20)));
    QVERIFY(addLight(second, light(1, 1, 21)));
    QVERIFY(addLight(noSubnet, light(1, 0, 22)));
    QVERIFY(addLight(noDevice, light(1, 1, 0)));
    QVERIFY(addLight(channelsOnly, light(1, 1, 23, 2)));
    QVERIFY(addLight(channelsOnly, light(1, 1, 23, 3)));
    AirConditionerRow ac;
    QVERIFY(addAirConditioner(climateOnly, ac));

    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    PageDeviceOperate *page = go("Lighting");
    QVERIFY(page && page->isVisible());
    // The room added second comes first because its region id is lower. The other four rooms are
    // left out.
    QCOMPARE(cardRooms(page), QList<int>({second, first}));
    QCOMPARE(page->cards().first()->title(), QString("B-1-100"));
    QCOMPARE(page->cards().first()->mode(), int(RoomItemLights));
    // One card per row, the row after the last stretched.
    auto *grid = qobject_cast<QGridLayout *>(page->cards().first()->parentWidget()->layout());
    QVERIFY(grid);
    QCOMPARE(grid->spacing(), 20);
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(page->cards().last()), &row, &column, &rowSpan, &columnSpan);
    // With two cards the last one sits at column 0, row 1, which shows one column of cards.
    QCOMPARE(QPoint(column, row), QPoint(0, 1));
    // The stretch sits on the row just past the last card, so the cards pack at the top.
    QCOMPARE(grid->rowStretch(2), 1);

    // Every entry rebuilds: a removed light takes its room's card away.
    QVERIFY(gDatabase.execSql("delete from tbl_light where room_id=?", {first}));
    go("Home");
    page = go("Lighting");
    QCOMPARE(cardRooms(page), QList<int>({second}));
    // With one card left, the stretch moves up to row 1 and row 2 loses it, so the layout is
    // rebuilt rather than appended to.
    QCOMPARE(grid->rowStretch(2), 0);
    QCOMPARE(grid->rowStretch(1), 1);
}

void TestDeviceKindPages::entryRefreshesEveryCardStaggered()
{
    // Room 101 gets two lights on controllers 20 and 21, and room 102 one on controller 22. That
    // gives card 0 two panels and card 1 one.
    const Place a = addPlace("A", "1", "101");
    const Place b = addPlace("A", "1", "102");
    QVERIFY(addLight(a.roomId, light(1, 1, 20)));
    QVERIFY(addLight(a.roomId, light(2, 1, 21)));
    QVERIFY(addLight(b.roomId, light(1, 1, 22)));
    SimulatedDevice *first = controller(1, 20);
    SimulatedDevice *second = controller(1, 21);
    SimulatedDevice *third = controller(1, 22);
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));

    PageDeviceOperate *page = go("Lighting");
    const QList<RoomItem *> cards = page->cards();
    QCOMPARE(cards.size(), 2);
    // Card 0 starts at once (its first panel at once, its second 100 ms later); card 1 waits its 100 ms.
    QVERIFY(cards.at(0)->panels().at(0)->readRuns());
    QVERIFY(!cards.at(0)->panels().at(1)->readRuns());
    QVERIFY(cards.at(1)->isRefreshPending());
    QVERIFY(!cards.at(1)->panels().at(0)->readRuns());
    QVERIFY(page->isRefreshing());
    QVERIFY(page->banner()->isVisible());
    // The refresh time is stored under the key 'all_lightings' while the refresh is still running.
    QTRY_COMPARE(rowCount("tbl_last_update", "last_update_id='all_lightings'"), 1);

    QTRY_VERIFY(!page->isRefreshing());
    QCOMPARE(bannerStatus(page), QString("Refresh Successfully"));
    for (RoomItem *card : cards)
        QVERIFY(card->isRefreshFinished());
    QTRY_VERIFY(page->banner()->isHidden());
    // Each controller receives exactly these two frames in this order, so every panel of every
    // card was read once.
    for (SimulatedDevice *d : {first, second, third})
        QCOMPARE(panelbus::framesTo(*d), QStringList({"EFFD:", "0033:"}));
}

namespace {

// Counts the rows a key has in tbl_last_update when the first room card of a page paints.
class FirstCardPaint : public QObject
{
public:
    // The filter is installed on the application in the constructor and removed in the destructor,
    // so only paints during the object's lifetime are watched.
    explicit FirstCardPaint(const QString &lastUpdateKey) : key(lastUpdateKey) { qApp->installEventFilter(this); }
    ~FirstCardPaint() override { qApp->removeEventFilter(this); }
    // Stays -1 until a room card paints. After the first paint the count is frozen, so later
    // paints cannot overwrite it.
    int storedRowsAtPaint = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the first Paint event of any RoomItem counts; paints of other widgets and later
        // paints are ignored.
        if (storedRowsAtPaint < 0 && event->type() == QEvent::Paint && qobject_cast<RoomItem *>(watched))
            storedRowsAtPaint = rowCount("tbl_last_update", "last_update_id=?", {key});
        // Returning false lets every event, the paint included, go on to its widget.
        return false;
    }

private:
    const QString key;
};

} // namespace

// Each device-kind page with the key under which it stores its last refresh time.
void TestDeviceKindPages::entryShowsItsViewBeforeStoringTheRefreshTime_data()
{
    QTest::addColumn<QString>("pageId");
    QTest::addColumn<QString>("key");
    QTest::newRow("Lighting") << "Lighting"
                              << "all_lightings";
    QTest::newRow("AC") << "AC"
                        << "all_airConditioners";
    QTest::newRow("Floor Heat") << "Floor Heat"
                                << "all_floorHeatings";
}

void TestDeviceKindPages::entryShowsItsViewBeforeStoringTheRefreshTime()
{
    QFETCH(QString, pageId);
    QFETCH(QString, key);
    Hotel hotel;
    hotel.rooms = 3;
    hotel.lightsPerRoom = 1;
    hotel.panels = false;
    hotel.climate = true;
    QVERIFY(addHotel(hotel));
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));

    // Storing the time commits to the disk: the cards of the view are on screen before, within the entry.
    FirstCardPaint painted(key);
    PageDeviceOperate *page = go(pageId);
    // A value of 0, not -1, means a card painted during go() itself and found no stored time yet.
    // The view therefore went up before the time reached the disk.
    QCOMPARE(painted.storedRowsAtPaint, 0);
    QTRY_COMPARE(rowCount("tbl_last_update", "last_update_id=?", {key}), 1);
    QVERIFY(page->isRefreshing());
}

void TestDeviceKindPages::entryStoresItsRefreshTimeAfterItsPass()
{
    Hotel hotel;
    hotel.rooms = 3;
    hotel.lightsPerRoom = 1;
    hotel.panels = false;
    hotel.climate = true;
    QVERIFY(addHotel(hotel));
    // A stored time is put in beforehand, so the test can tell whether the entry has written over
    // it yet.
    QVERIFY(gDatabase.execSql("insert into tbl_last_update(last_update_id,last_update_time) values('all_lightings',"
                              "'earlier')"));
    // Returns an empty string when the key has no row.
    const auto storedTime = [](const QString &key) {
        QSqlQuery q = gDatabase.querySql("select last_update_time from tbl_last_update where last_update_id=?", {key});
        return q.next() ? q.value(0).toString() : QString();
    };
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));

    // Storing waits on the disk: the entry keeps the time, and a pass of its own stores it once the page has read
    // its rooms. Pages entered one after the other store theirs together.
    PageDeviceOperate *lighting = go("Lighting");
    // At this point the banner still shows the time read from the file, and the file is unchanged.
    QCOMPARE(lighting->banner()->findChild<QtMaterialLabel *>("labelLastUpdate")->text(),
             QString("Last Update:earlier"));
    QCOMPARE(storedTime("all_lightings"), QString("earlier"));
    go("AC");
    // The AC page was entered but its time is not stored yet either, since storing waits for its
    // own pass.
    QCOMPARE(rowCount("tbl_last_update", "last_update_id='all_airConditioners'"), 0);
    // Entering again before it is stored shows the time kept, not the one in the file.
    lighting = go("Lighting");
    const QString shown = lighting->banner()->findChild<QtMaterialLabel *>("labelLastUpdate")->text();
    // The second entry shows the time kept from the first entry, although the file still holds
    // "earlier".
    QVERIFY(shown != QString("Last Update:earlier"));
    QCOMPARE(storedTime("all_lightings"), QString("earlier"));

    QTRY_COMPARE(rowCount("tbl_last_update", "last_update_id='all_airConditioners'"), 1);
    // Once the AC row appears, the lighting row has been rewritten too: both are written by the
    // same pass. The table ends with exactly the two rows.
    QVERIFY(storedTime("all_lightings") != QString("earlier"));
    QCOMPARE(rowCount("tbl_last_update"), 2);
}

void TestDeviceKindPages::emptyPageSucceedsAtTheFirstTick()
{
    // The room has no light, so the lighting page has no cards. It still shows its banner, starts
    // a refresh and reports success.
    addPlace("A", "1", "101");
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    PageDeviceOperate *page = go("Lighting");
    QVERIFY(page->cards().isEmpty());
    QVERIFY(page->banner()->isVisible());
    QVERIFY(page->isRefreshing());
    QTRY_VERIFY(!page->isRefreshing());
    QCOMPARE(bannerStatus(page), QString("Refresh Successfully"));
}

void TestDeviceKindPages::refreshPictureStartsOver()
{
    const Place a = addPlace("A", "1", "101");
    QVERIFY(addLight(a.roomId, light(1, 1, 20)));
    QVERIFY(addLight(a.roomId, light(2, 1, 21)));
    SimulatedDevice *answering = controller(1, 20);
    // The second light's controller never answers, so the card's second panel cannot finish on its
    // own.
    SimulatedDevice *silent = controller(1, 21, false);
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    PageDeviceOperate *page = go("Lighting");
    RoomItem *card = page->cards().first();
    QTRY_VERIFY(card->panels().at(0)->isRefreshFinished());
    QTRY_VERIFY(card->panels().at(1)->readRuns());
    QVERIFY(page->isRefreshing());

    // A click during the refresh starts it over from the first card; no success while the silent light holds.
    emit page->refreshPicture()->signalsPressed();
    QVERIFY(page->isRefreshing());
    QCOMPARE(bannerStatus(page), QString("Start Refreshing..."));
    QVERIFY(!card->isRefreshFinished());
    // The answering light reads again from the start.
    QTRY_COMPARE(panelbus::opcodeCount(*answering, 0x0033), 2);
    QCOMPARE(panelbus::opcodeCount(*answering, 0xEFFD), 2);
    QTRY_VERIFY(card->panels().at(1)->readRuns());
    // The silent panel's status request is driven directly nine times. Only after that does the
    // page end its refresh and report success.
    for (int i = 0; i < 9; ++i)
        card->panels().at(1)->slotsGetStatus();
    QTRY_VERIFY(!page->isRefreshing());
    QCOMPARE(bannerStatus(page), QString("Refresh Successfully"));
    QVERIFY(panelbus::settle(*silent));
}

void TestDeviceKindPages::leavingEndsTheRefreshWithoutSuccess()
{
    const Place a = addPlace("A", "1", "101");
    const Place b = addPlace("A", "1", "102");
    QVERIFY(addLight(a.roomId, light(1, 1, 20)));
    QVERIFY(addLight(b.roomId, light(1, 1, 21)));
    // Controller 20 stays silent, so card 0 never finishes and card 1 is still waiting for its
    // turn when the page is left.
    controller(1, 20, false);
    SimulatedDevice *later = controller(1, 21);
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    PageDeviceOperate *page = go("Lighting");
    QVERIFY(page->cards().at(1)->isRefreshPending());
    go("Rooms");
    QVERIFY(page->banner()->isHidden());
    QTRY_VERIFY(!page->isRefreshing());
    QVERIFY(bannerStatus(page) != QString("Refresh Successfully"));
    // The card still waiting for its turn never starts on the hidden page.
    QVERIFY(!page->cards().at(1)->isRefreshPending());
    QVERIFY(panelbus::settle(*later));
    // After settling, controller 21 has received no frame at all, so the waiting card never sent
    // its read.
    QVERIFY(panelbus::framesTo(*later).isEmpty());
}

void TestDeviceKindPages::allSwitchReachesTheLightsOfTheShownPageOnly()
{
    const Place a = addPlace("A", "1", "101");
    const Place b = addPlace("A", "1", "102");
    QVERIFY(addLight(a.roomId, light(1, 1, 20)));
    QVERIFY(addLight(b.roomId, light(1, 1, 21)));
    SimulatedDevice *first = controller(1, 20);
    SimulatedDevice *second = controller(1, 21);
    // Both status signals are spied on to show that the lighting page's All switch uses only the
    // light status broadcast.
    QSignalSpy lightStatus(&gBroadcastSocket, &BroadcastSocket::signalsLightStatus);
    QSignalSpy acStatus(&gBroadcastSocket, &BroadcastSocket::signalsACStatus);
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    PageDeviceOperate *page = go("Lighting");
    QTRY_VERIFY(!page->isRefreshing());
    // The switch starts in its off state after the refresh.
    QCOMPARE(page->allState(), 0);

    pressAll(page);
    // One press turns it to 100, broadcasts 100 once and sends one 0x0031 frame to each controller
    // of the page.
    QCOMPARE(page->allState(), 100);
    QCOMPARE(lightStatus.size(), 1);
    QCOMPARE(lightStatus.last().first().toInt(), 100);
    QVERIFY(acStatus.isEmpty());
    QVERIFY(panelbus::settle(*first));
    QVERIFY(panelbus::settle(*second));
    QCOMPARE(panelbus::opcodeCount(*first, 0x0031), 1);
    QCOMPARE(panelbus::opcodeCount(*second, 0x0031), 1);

    pressAll(page);
    QCOMPARE(page->allState(), 0);
    // The second press goes back to 0 and sends each controller a second 0x0031 frame.
    QCOMPARE(lightStatus.last().first().toInt(), 0);
    QVERIFY(panelbus::settle(*first));
    QCOMPARE(panelbus::opcodeCount(*first, 0x0031), 2);
    QCOMPARE(panelbus::opcodeCount(*second, 0x0031), 2);

    // Entering again shows off and broadcasts nothing; on the moods page the lights are hidden and deaf.
    pressAll(page);
    // The third press is the third broadcast, which makes it 100 again and gives each controller a
    // third frame.
    QCOMPARE(lightStatus.size(), 3);
    go("Lighting");
    // Re-entering resets the shown state to 0 without a fourth broadcast.
    QCOMPARE(page->allState(), 0);
    QCOMPARE(lightStatus.size(), 3);
    go("Moods");
    // The broadcast is emitted by hand while Moods is shown. The counts stay at 3, so the hidden
    // lighting page's lights neither react nor send.
    emit gBroadcastSocket.signalsLightStatus(100);
    QVERIFY(panelbus::settle(*first));
    QVERIFY(panelbus::settle(*second));
    QCOMPARE(panelbus::opcodeCount(*first, 0x0031), 3);
    QCOMPARE(panelbus::opcodeCount(*second, 0x0031), 3);
}

void TestDeviceKindPages::controlRow()
{
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    PageDeviceOperate *page = go("Lighting");
    // The All switch is fixed at 64 by 36 and the refresh picture at 36 by 36.
    QCOMPARE(page->allPicture()->size(), QSize(64, 36));
    QCOMPARE(page->refreshPicture()->size(), QSize(36, 36));
    QCOMPARE(page->refreshPicture()->toolTip(), QString("Refresh All Ligths Information"));
    QStringList texts;
    for (QtMaterialLabel *label : page->findChildren<QtMaterialLabel *>())
        texts << label->text();
    QVERIFY(texts.contains("All Off"));
    QVERIFY(texts.contains("All On"));
}

void TestDeviceKindPages::climatePagesSplitByNumber()
{
    const Place ac = addPlace("A", "1", "101");
    const Place heat = addPlace("A", "1", "102");
    const Place both = addPlace("A", "1", "103");
    AirConditionerRow row;
    // The air conditioner number decides the page: 1 goes to AC only, 3 to Floor Heat only, and
    // room 103 gets 0 and 2 so it appears on both.
    row.device = 60; // no device answers: the pages' lists are what is tested
    row.number = 1;
    QVERIFY(addAirConditioner(ac.roomId, row));
    row.number = 3;
    QVERIFY(addAirConditioner(heat.roomId, row));
    row.number = 0;
    QVERIFY(addAirConditioner(both.roomId, row));
    row.number = 2;
    QVERIFY(addAirConditioner(both.roomId, row));
    QSignalSpy acStatus(&gBroadcastSocket, &BroadcastSocket::signalsACStatus);
    QSignalSpy lightStatus(&gBroadcastSocket, &BroadcastSocket::signalsLightStatus);
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));

    PageDeviceOperate *page = go("AC");
    QCOMPARE(cardRooms(page), QList<int>({ac.roomId, both.roomId}));
    QCOMPARE(page->cards().first()->mode(), int(RoomItemAirConditioners));
    // The room listed on both pages shows only one of its two units on the AC page.
    QCOMPARE(page->cards().at(1)->panels().size(), 1);
    QCOMPARE(page->refreshPicture()->toolTip(), QString("Refresh All ACs Information"));
    QTRY_COMPARE(rowCount("tbl_last_update", "last_update_id='all_airConditioners'"), 1);
    pressAll(page);
    pressAll(page);
    QCOMPARE(acStatus.size(), 2);
    // On the AC page the first press broadcasts 1 and the second 0.
    QCOMPARE(acStatus.at(0).first().toInt(), 1);
    QCOMPARE(acStatus.at(1).first().toInt(), 0);

    page = go("Floor Heat");
    QCOMPARE(cardRooms(page), QList<int>({heat.roomId, both.roomId}));
    QCOMPARE(page->cards().first()->mode(), int(RoomItemFloorHeatings));
    QCOMPARE(page->refreshPicture()->toolTip(), QString("Refresh All FHs Information"));
    QTRY_COMPARE(rowCount("tbl_last_update", "last_update_id='all_floorHeatings'"), 1);
    pressAll(page);
    QCOMPARE(acStatus.size(), 3);
    // The Floor Heat switch also broadcasts on the AC status signal, here with 1. The light status
    // signal is never used by either climate page.
    QCOMPARE(acStatus.last().first().toInt(), 1);
    QVERIFY(lightStatus.isEmpty());
}

void TestDeviceKindPages::moodsPageListsCardsAndRefreshesNothing()
{
    const Place a = addPlace("A", "1", "101");
    const Place b = addPlace("A", "1", "102");
    // Room 103 has no mood and so gets no card.
    addPlace("A", "1", "103");
    QVERIFY(addMood(a.roomId, 1, "Evening"));
    QVERIFY(addMood(b.roomId, 1, "Night"));
    QVERIFY(addMood(b.roomId, 2, "Day"));
    QVERIFY(addLight(a.roomId, light(1, 1, 20)));
    SimulatedDevice *lamp = controller(1, 20);
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    PageDeviceOperate *page = go("Moods");
    QCOMPARE(cardRooms(page), QList<int>({a.roomId, b.roomId}));
    QCOMPARE(page->cards().at(1)->items().size(), 2);
    // The moods page has no banner and no All switch, and it never starts a refresh or queues a
    // card.
    QVERIFY(!page->banner());
    QVERIFY(!page->allPicture());
    QVERIFY(!page->isRefreshing());
    for (RoomItem *card : page->cards())
        QVERIFY(!card->isRefreshPending());

    QVERIFY(addMood(a.roomId, 2, "Late"));
    go("Home");
    page = go("Moods");
    // After re-entry room 101's card lists both of its moods, so the mood list is read again at
    // entry.
    QCOMPARE(page->cards().at(0)->items().size(), 2);
    QVERIFY(panelbus::settle(*lamp));
    // The lamp in room 101 never receives a frame, since the moods page reads no device.
    QVERIFY(panelbus::framesTo(*lamp).isEmpty());
}

void TestDeviceKindPages::hiddenPageIgnoresEntry()
{
    const Place a = addPlace("A", "1", "101");
    QVERIFY(addLight(a.roomId, light(1, 1, 20)));
    controller(1, 20);
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    PageDeviceOperate *page = go("Lighting");
    QTRY_VERIFY(!page->isRefreshing());
    go("Rooms");
    const Place b = addPlace("A", "1", "102");
    QVERIFY(addLight(b.roomId, light(1, 1, 21)));
    // A page-enter signal arrives while Rooms is shown. The hidden lighting page must neither list
    // room 102 nor start a refresh.
    emit gBroadcastSocket.signalsPageEnter(QString(), QString());
    QCOMPARE(page->cards().size(), 1);
    QVERIFY(!page->isRefreshing());
}

void TestDeviceKindPages::hotelPageMakesCardsNearTheViewOnly_data()
{
    QTest::addColumn<QString>("pageId");
    QTest::newRow("Lighting") << "Lighting";
    QTest::newRow("AC") << "AC";
    QTest::newRow("Floor Heat") << "Floor Heat";
    QTest::newRow("Moods") << "Moods";
}

void TestDeviceKindPages::hotelPageMakesCardsNearTheViewOnly()
{
    QFETCH(QString, pageId);
    Hotel hotel;
    // Three thousand rooms, each with two lights and climate. On the moods page only rooms 1, 1500
    // and 3000 get a mood, so that page counts 3 rooms.
    hotel.rooms = 3000;
    hotel.lightsPerRoom = 2;
    hotel.panels = false;
    hotel.climate = true;
    QVERIFY(addHotel(hotel));
    if (pageId == "Moods") {
        QVERIFY(addMood(1, 1, "Evening"));
        QVERIFY(addMood(1500, 1, "Evening"));
        QVERIFY(addMood(3000, 1, "Evening"));
    }
    const int rooms = pageId == "Moods" ? 3 : 3000;
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    PageDeviceOperate *page = go(pageId);
    QCOMPARE(page->roomCount(), rooms);

    // A screen's worth of cards and a row beyond either edge, not a card for each room of the hotel.
    const int pitch = RoomItem::cardHeight + 20;
    // Rows that fit on the screen plus three. For example, were the pitch 200 on a 1080-pixel
    // screen, 1080 / 200 = 5, and 5 + 3 = 8. The extra three allow for the partial row lost to
    // integer division and one row beyond each edge.
    const int perView = QGuiApplication::primaryScreen()->size().height() / pitch + 3;
    QVERIFY(page->cardsMade() >= 1);
    QVERIFY2(page->cardsMade() <= perView, qPrintable(QString::number(page->cardsMade())));
    // Rooms by region, floor and room id: the hotel's first room is room 1, its last room 3000.
    QCOMPARE(page->cards().first()->roomId(), 1);
    // roomsRead climbs to the full count after the first view is made, without making more cards
    // than a view needs.
    QTRY_COMPARE(page->roomsRead(), rooms);
    const int opened = page->cardsMade();
    QVERIFY(opened <= perView);

    // Scrolled to the bottom and back: a view's worth each way, the cards far behind dropped.
    QScrollBar *scroll = page->canvas()->verticalScrollBar();
    // The scroll range must cover the whole list, the room count times the pitch less the
    // viewport, with one pitch of slack. Only then does the maximum reach the last room.
    QTRY_VERIFY(scroll->maximum() >= rooms * pitch - page->canvas()->viewport()->height() - pitch);
    scroll->setValue(scroll->maximum());
    QCOMPARE(page->cards().last()->roomId(), 3000);
    QVERIFY(page->cards().size() <= perView);
    QVERIFY(page->cardsMade() - opened <= perView);
    scroll->setValue(0);
    QCOMPARE(page->cards().first()->roomId(), 1);
    QVERIFY(page->cards().size() <= perView);
    // The cards made since the first view stay within two views' worth after going down and back,
    // so the rooms in between are skipped, not made.
    QVERIFY(page->cardsMade() - opened <= 2 * perView);
    QTRY_VERIFY(page->cards().first()->isVisible());

    // Moods has no All switch, so this part runs only on the three device pages.
    if (page->allPicture()) {
        // All On reaches the devices of every room, far out of view or not.
        pressAll(page);
        // roomSessions takes an index into the page's rooms, not a room id. Checking the first,
        // the middle and the last covers rooms far out of view.
        for (int k : {0, rooms / 2, rooms - 1}) {
            for (DeviceSession *session : page->roomSessions(k))
                QVERIFY(session->controlRuns());
        }
    }

    // Entering again makes the cards of the view anew, not those of the hotel.
    const int beforeAgain = page->cardsMade();
    go("Home");
    page = go(pageId);
    QCOMPARE(page->roomCount(), rooms);
    // Re-entry adds at most one view of cards to the running count, whatever the number of rooms.
    QVERIFY(page->cardsMade() - beforeAgain <= perView);
    QTRY_COMPARE(page->roomsRead(), rooms);
}

// Before the entry's first paint only the rows the view shows get their cards; the row beyond the lower edge, made so
// that a card never comes into view unmade, follows in a pass of its own.
void TestDeviceKindPages::entryMakesTheRowsOnShowFirst()
{
    Hotel hotel;
    hotel.rooms = 40;
    hotel.lightsPerRoom = 1;
    hotel.panels = false;
    QVERIFY(addHotel(hotel));
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    PageDeviceOperate *page = go("Lighting");
    QWidget *viewport = page->canvas()->viewport();
    // True when the card's vertical span overlaps the viewport, even partly.
    const auto onShow = [viewport](RoomItem *card) {
        const int top = card->mapTo(viewport, QPoint(0, 0)).y();
        return top < viewport->height() && top + card->height() > 0;
    };
    const QList<RoomItem *> first = page->cards();
    QVERIFY(!first.isEmpty());
    for (RoomItem *card : first)
        QVERIFY(onShow(card));
    // Nothing beyond the shown rows has been made yet at this point.
    QCOMPARE(page->cardsMade(), first.size());

    // Exactly one more card follows. The earlier ones stay the same objects in the same order, and
    // the new one lies outside the view.
    QTRY_COMPARE(page->cards().size(), first.size() + 1);
    QCOMPARE(page->cards().mid(0, first.size()), first);
    QVERIFY(!onShow(page->cards().last()));
}

// The rooms of a page are read again at an entry only when they or the page's devices may have changed: by this
// station, or by another program.
void TestDeviceKindPages::reentryListsRoomsChangedMeanwhile()
{
    const Place a = addPlace("A", "1", "101");
    const Place b = addPlace("A", "1", "102");
    const Place c = addPlace("A", "1", "103");
    QVERIFY(addLight(a.roomId, light(1, 1, 20)));
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    PageDeviceOperate *page = go("Lighting");
    QCOMPARE(cardRooms(page), QList<int>({a.roomId}));

    go("Home");
    page = go("Lighting");
    // Nothing changed, so the same single card comes back.
    QCOMPARE(cardRooms(page), QList<int>({a.roomId}));

    // A light added by this station is picked up on the next entry.
    QVERIFY(addLight(b.roomId, light(1, 1, 21)));
    go("Home");
    page = go("Lighting");
    QCOMPARE(cardRooms(page), QList<int>({a.roomId, b.roomId}));

    {
        // A second connection to the same file writes as another program would. Query and
        // connection go out of scope before removeDatabase, which QtSql needs so that no handle to
        // the connection is still open.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(gDatabase.databaseName());
        QVERIFY(other.open());
        QSqlQuery insert(other);
        QVERIFY(
            insert.exec(QString("insert into tbl_light(light_id,light_type,light_remark,subnet_id,device_id,channel,"
                                "rgb,room_id) values(1,1,'Light 1',1,22,1,0,%1)")
                            .arg(c.roomId)));
    }
    QSqlDatabase::removeDatabase("other");
    go("Home");
    page = go("Lighting");
    // The room count already includes the third room, even if its card comes only after the first
    // paint.
    QCOMPARE(page->roomCount(), 3);
    // The third row may lie beyond the view's edge: its card follows the first paint.
    QTRY_COMPARE(cardRooms(page), QList<int>({a.roomId, b.roomId, c.roomId}));

    // Removing a room also drops its card at the next entry.
    QVERIFY(gDatabase.execSql("delete from tbl_room where room_id=?", {a.roomId}));
    go("Home");
    page = go("Lighting");
    QCOMPARE(cardRooms(page), QList<int>({b.roomId, c.roomId}));
}

void TestDeviceKindPages::hiddenPageSessionsNeitherHearNorSend_data()
{
    QTest::addColumn<bool>("allOn");
    QTest::newRow("rooms started by the refresh pass") << false;
    QTest::newRow("every room switched by All On") << true;
}

// A page hidden without the hub's stop (the window's own hide) still stops what its rooms without a card run (the
// cards' rooms stop with the hub's stop at a page change) and stops every room hearing; entered again, the sessions of
// the last entry still held hear nothing while the new ones hear.
void TestDeviceKindPages::hiddenPageSessionsNeitherHearNorSend()
{
    QFETCH(bool, allOn);
    Hotel hotel;
    hotel.rooms = 40;
    hotel.lightsPerRoom = 1;
    hotel.panels = false;
    QVERIFY(addHotel(hotel));
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    PageDeviceOperate *page = go("Lighting");
    // All 40 rooms are read, but only those near the view have cards. Index withCards is the first
    // room without one.
    QTRY_COMPARE(page->roomsRead(), hotel.rooms);
    QVERIFY(!page->cards().isEmpty());
    const int withCards = page->cards().size();
    // The room after the cards has started its read (nobody answers: its tick waits).
    QTRY_VERIFY(page->roomSessions(withCards).first()->hasPendingTick());
    if (allOn)
        pressAll(page);
    // Collects every session owned by the cards, so they can be told apart from those of rooms
    // without a card.
    QSet<DeviceSession *> ofCards;
    for (RoomItem *card : page->cards()) {
        for (DeviceSession *session : card->sessions().sessions())
            ofCards << session;
        ofCards << &card->sessions().occupancy();
    }
    // QPointer turns null if a session is deleted, so the checks after the hide and re-entry also
    // show that the sessions still exist.
    QList<QPointer<DeviceSession>> sessions;
    int running = 0;
    for (int k = 0; k < hotel.rooms; ++k) {
        QList<DeviceSession *> room = page->roomSessions(k);
        room << page->roomOccupancy(k);
        for (DeviceSession *session : room) {
            // Before the hide, every session of every room is listening.
            QVERIFY(session->isListening());
            if (ofCards.contains(session))
                continue;
            sessions << session;
            running += session->hasPendingTick() ? 1 : 0;
        }
    }
    // Those the refresh pass reached (each light and occupancy), or every light with All On.
    QVERIFY(running >= (allOn ? hotel.rooms - withCards : 2));

    // Hiding the widget directly bypasses the hub's page change, so the page must stop the
    // sessions of rooms without a card itself.
    page->hide();
    running = 0;
    for (const QPointer<DeviceSession> &session : qAsConst(sessions)) {
        QVERIFY(session);
        QVERIFY(!session->isListening());
        running += session->hasPendingTick() ? 1 : 0;
    }
    // No session of a room without a card still has a pending tick after the hide.
    QCOMPARE(running, 0);
    for (DeviceSession *session : qAsConst(ofCards))
        QVERIFY(!session->isListening());

    QList<QPointer<DeviceSession>> kept;
    for (DeviceSession *session : qAsConst(ofCards))
        kept << session;
    // Re-entering builds new sessions. The old card and non-card sessions are still alive and deaf
    // until they are freed later.
    page = go("Lighting");
    // Freed a slice at a time after the new view is up: all of them are still held here.
    for (const QPointer<DeviceSession> &session : qAsConst(sessions) + kept) {
        QVERIFY(session);
        QVERIFY(!session->isListening());
    }
    QTRY_COMPARE(page->roomsRead(), hotel.rooms);
    // The sessions of the last room, made by the new entry, are listening.
    for (DeviceSession *session : page->roomSessions(hotel.rooms - 1))
        QVERIFY(session->isListening());
}

// QTEST_MAIN supplies the application object and runs every private slot in declaration order,
// with init and cleanup around each.
QTEST_MAIN(TestDeviceKindPages)
#include "tst_devicekindpages.moc"
