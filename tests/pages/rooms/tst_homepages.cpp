// "Home" and "Rooms" in the station's main window: the grid rule of every card grid, the room cards in id order
// with their names and pending messages, the reloads, and the navigation that tiles and cards ask for.

#include "pages/rooms/homemanager3dviewiconitem.h"
#include "pages/rooms/homemanageritem.h"
#include "pages/rooms/homemanagerroomsiconitem.h"
#include "pages/rooms/pagehome.h"
#include "pages/rooms/pagerooms.h"
#include "pages/rooms/roomcardgrid.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/messagemodel.h"

#include "app/pagetable.h"
#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmaterialgroupbox.h"
#include "resources/stationresources.h"
#include "shell/mainwindow.h"
#include "shell/manageritem.h"
#include "shell/settingitem.h"
#include "shell/tilegrid.h"
#include "tests/support/guestannounce.h"
#include "tests/support/layoutcells.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testdisk.h"
#include "tests/support/testenv.h"
#include "tests/support/testpages.h"
#include "tests/support/testtones.h"
#include "tests/support/windowwithcalls.h"

#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QScrollBar>
#include <QWindow>
#include <QtTest>

#include <algorithm>

using namespace projectfixture;

// Tests for the Home and Rooms pages. init prepares each test's project and cleanup destroys the
// window, so every test builds its own MainWindow after adding its rooms.
class TestHomePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gridRule_data();
    void gridRule();
    void roomStretches_data();
    void roomStretches();

    void startsOnHomeWithTheRoomCards();
    void frameShowsBeforeTheProjectIsRead();
    void cardsInIdOrderWhateverTheNames();
    void cardClickOpensTheRoom();
    void deletedRoomOpensNothing();
    void missingRegionLeavesItsPartEmpty();
    void homeReloadsOnEntryAndOnProjectSwitchWhileHidden();
    void roomsReloadsOnEntryOnly();
    void hiddenPagesIgnoreEntry();
    void tilesAndDeviceKindCardsNavigate();
    void homeCardShowsPendingMessagesOfToday();
    void cardsAreMadeAsTheirRowsComeIntoView();
    void cardMadeLateShowsItsRoomAsItIsThen();
    void cardsFarFromTheViewAreDroppedAndMadeAgain();

private:
    // Navigates with id as both page id and name. The recording lambda from initTestCase hears
    // this same signal, so every go() also lands in navigations. That is why tests clear the list
    // after going somewhere and before checking a press.
    void go(const QString &id) { emit gBroadcastSocket.signalsPageIdChanged(id, id, QString(), QString()); }
    // qobject_cast yields null if what the window returns under that id is not a PageHome, so
    // tests check the result with QVERIFY before using it.
    PageHome *home() const { return qobject_cast<PageHome *>(window->page("Home")); }
    PageRooms *rooms() const { return qobject_cast<PageRooms *>(window->page("Rooms")); }
    // Names of the cards the grid holds now, in grid order. cards() can be shorter than
    // roomCount() when rows are made only as they come into view.
    static QStringList names(const RoomCardGrid *grid);
    // Returns the column as x and the row as y, so QPoint(index % 6, index / 6) is the cell of the
    // index-th card in a six-column grid.
    static QPoint cellOf(QGridLayout *layout, QWidget *widget);

    // Fresh home directory for the whole run; init prepares each test's project under its path.
    QTemporaryDir tmp;
    // Owns the window under test; reset replaces it in a test and destroys it in cleanup.
    QScopedPointer<MainWindow> window;
    // Every page-id change heard on gBroadcastSocket, as one "id|name|prm1|prm2" string.
    QStringList navigations;
};

void TestHomePages::initTestCase()
{
    // The home directory is switched to tmp before resources and pages are set up.
    testenv::useFreshHome(tmp);
    initStationResources();
    // Registers the usual pages with the test message model, read watch, frame dispatcher and
    // disk.
    registerStationPages(testpages::table(), &testmessages::model(), testmessages::readWatch(),
                         testframes::dispatcher(), testdisk::disk());
    // The four parameters are joined so that a whole navigation compares as one string, e.g.
    // "Rooms|Rooms||" when both extras are empty.
    connect(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged, this,
            [this](QString id, QString name, QString prm1, QString prm2) {
                navigations << QStringList{id, name, prm1, prm2}.join('|');
            });
}

void TestHomePages::init()
{
    REQUIRE_PRIVATE_NETWORK();
    // Each test prepares the project again under tmp before adding its own regions, floors and
    // rooms.
    stationfixture::prepareProject(tmp.path(), LocalNetwork);
    // Messages that an earlier test left in the shared model are dropped.
    testmessages::model().clear();
    // The grid sizes asserted below, such as six room columns with spacing 17 and nine kind
    // columns with spacing 19, follow from this width through the grid rule.
    gScreenWidth = 1920;
    navigations.clear();
}

void TestHomePages::cleanup()
{
    // Registers the usual pages again, undoing the 20 ms card rotation that
    // cardsAreMadeAsTheirRowsComeIntoView registers.
    registerStationPages(testpages::table(), &testmessages::model(), testmessages::readWatch(),
                         testframes::dispatcher(), testdisk::disk());
    // The window goes first, then deferred deletes are flushed. This removes cards whose deletion
    // was postponed (see roomsReloadsOnEntryOnly) before the next test starts.
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList TestHomePages::names(const RoomCardGrid *grid)
{
    QStringList list;
    for (ManagerItem *card : grid->cards())
        list << card->name();
    return list;
}

QPoint TestHomePages::cellOf(QGridLayout *layout, QWidget *widget)
{
    int row, column, rowSpan, columnSpan;
    // The widget's position is read through its item index; the spans are read but not used.
    layout->getItemPosition(layout->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
    return QPoint(column, row);
}

// Each row gives the width A, the card width, and the expected columns and spacing. Every row fits
// columns = floor((A − 1) / card), at least 1, and spacing = floor((A − columns·card) / (columns +
// 1)), at least 0. E.g. 1920 with cards of 300: 1919/300 gives 6 columns, and the spare 120 over 7
// gaps gives 17.
void TestHomePages::gridRule_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("spacing");
    // Room cards of the rooms page (A = screen width).
    QTest::newRow("rooms 1920") << 1920 << 300 << 6 << 17;
    QTest::newRow("rooms 1280") << 1280 << 300 << 4 << 16;
    // An exact fit of 4 is not taken: 1199/300 gives 3 columns, leaving 300 over 4 gaps, 75 each.
    QTest::newRow("rooms 1200, a multiple") << 1200 << 300 << 3 << 75;
    // The home strip (A = screen width - 128).
    QTest::newRow("strip 1920") << 1920 - 128 << 300 << 5 << 48;
    // 1238 wide: 4 columns of 300 use 1200, leaving 38 over 5 gaps, rounded down to 7.
    QTest::newRow("strip 1366") << 1366 - 128 << 300 << 4 << 7;
    // Device-kind cards.
    QTest::newRow("kinds 1920, a multiple") << 1920 << 192 << 9 << 19;
    // 1365/192 gives 7 columns; 1366 − 1344 = 22 over 8 gaps, rounded down to 2.
    QTest::newRow("kinds 1366") << 1366 << 192 << 7 << 2;
    // Panels inside a room card.
    QTest::newRow("panels 1920") << 1920 << 500 << 3 << 105;
    QTest::newRow("panels 1366") << 1366 << 500 << 2 << 122;
    QTest::newRow("panels 1600") << 1600 << 500 << 3 << 25;
    QTest::newRow("panels 1000, a multiple") << 1000 << 500 << 1 << 250;
    // One column of 500 leaves 1 over 2 gaps, rounded down to 0.
    QTest::newRow("panels 501") << 501 << 500 << 1 << 0;
    // Too narrow for one card: still one column, no negative spacing.
    QTest::newRow("panels 500") << 500 << 500 << 1 << 0;
    // The card is wider than the width: the count is held at one column and the spacing at 0
    // rather than going negative.
    QTest::newRow("panels 320") << 320 << 500 << 1 << 0;
    QTest::newRow("rooms 300") << 300 << 300 << 1 << 0;
    QTest::newRow("strip on 400") << 400 - 128 << 300 << 1 << 0;
    QTest::newRow("kinds 100") << 100 << 192 << 1 << 0;
}

void TestHomePages::gridRule()
{
    QFETCH(int, width);
    QFETCH(int, card);
    QFETCH(int, columns);
    QFETCH(int, spacing);
    // Both rules are called without any window or grid, so only the arithmetic is checked here.
    QCOMPARE(TileGrid::columnsFor(width, card), columns);
    QCOMPARE(TileGrid::spacingFor(width, card), spacing);
}

// On a six-column grid, the stretching column sits just after the used columns, min(roomCount, 6).
// The stretching row sits just after the last used row, ceil(roomCount / 6). With no room they sit
// at column 6 and row 0.
void TestHomePages::roomStretches_data()
{
    QTest::addColumn<int>("roomCount");
    QTest::addColumn<int>("stretchColumn");
    QTest::addColumn<int>("stretchRow");
    // 1920 wide: six columns.
    QTest::newRow("no room") << 0 << 6 << 0;
    QTest::newRow("three") << 3 << 3 << 1;
    QTest::newRow("one full row") << 6 << 6 << 1;
    QTest::newRow("seven") << 7 << 6 << 2;
}

void TestHomePages::roomStretches()
{
    QFETCH(int, roomCount);
    QFETCH(int, stretchColumn);
    QFETCH(int, stretchRow);
    const int region = addRegion("A");
    const int floor = addFloor(region, "1");
    // Rooms numbered 101 upward on one floor, so their cards follow in insertion order.
    for (int i = 0; i < roomCount; ++i)
        addRoom(region, floor, QString::number(101 + i));
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    go("Rooms");
    QGridLayout *layout = rooms()->roomCards()->grid()->layout();
    QCOMPARE(rooms()->roomCards()->cards().size(), roomCount);
    // 17 is the grid rule's spacing for 1920 with cards of 300; the vertical spacing is a fixed
    // 20.
    QCOMPARE(layout->horizontalSpacing(), 17);
    QCOMPARE(layout->verticalSpacing(), 20);
    // Last card's cell: with seven rooms, index 6 lands at column 0, row 1.
    if (roomCount > 0)
        QCOMPARE(cellOf(layout, rooms()->roomCards()->cards().last()),
                 QPoint((roomCount - 1) % 6, (roomCount - 1) / 6));
    // Every column except the stretching one has zero stretch, so spare width collects past the
    // cards.
    for (int c = 0; c < layout->columnCount(); ++c)
        QCOMPARE(layout->columnStretch(c), c == stretchColumn ? 1 : 0);
    for (int r = 0; r < layout->rowCount(); ++r)
        QCOMPARE(layout->rowStretch(r), r == stretchRow ? 1 : 0);
}

void TestHomePages::startsOnHomeWithTheRoomCards()
{
    // Each place adds a region, floor and room; card names join them as "region-floor-room".
    addPlace("A", "1", "101");
    addPlace("B", "2", "201");
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    QVERIFY(home());
    QVERIFY(home()->isVisible());
    QCOMPARE(names(home()->strip()->roomCards()), QStringList({"A-1-101", "B-2-201"}));
    // The strip's five columns of 300 on 1920 - 128.
    QCOMPARE(home()->strip()->roomCards()->grid()->columns(), 5);
    QCOMPARE(home()->strip()->roomCards()->grid()->layout()->horizontalSpacing(), 48);
    for (ManagerItem *card : home()->strip()->roomCards()->cards()) {
        QCOMPARE(card->type(), int(RoomTile));
        QCOMPARE(card->size(), QSize(300, 160));
        QCOMPARE(card->color(), QColor(0x1F, 0x29, 0x33));
        // Cards on Home carry no delete button.
        QVERIFY(!card->deleteButton());
        // QTRY waits for the window's show and layout events to reach each card.
        QTRY_VERIFY(card->isVisible());
    }
    QCOMPARE(home()->strip()->height(), 300);
}

void TestHomePages::frameShowsBeforeTheProjectIsRead()
{
    addPlace("A", "1", "101");
    // What the program's start does there (opening the project) comes after the frame is on screen and before
    // any page exists; the home page then reads what it left.
    bool ran = false, frameExposed = false;
    int pagesThen = -1;
    // This callback runs while the frame is on screen and before any page exists. The room it adds
    // must still reach Home, which reads the project afterwards.
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station()), [&] {
        ran = true;
        // The window is found among top-level widgets because window.reset has not yet received
        // the pointer while the constructor runs the callback.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *shown = qobject_cast<MainWindow *>(top)) {
                frameExposed = shown->isVisible() && shown->windowHandle() && shown->windowHandle()->isExposed();
                pagesThen = shown->createdPages().size();
            }
        }
        addPlace("B", "2", "201");
    }));
    QVERIFY(ran);
    QVERIFY(frameExposed);
    QCOMPARE(pagesThen, 0);
    QVERIFY(home());
    QCOMPARE(names(home()->strip()->roomCards()), QStringList({"A-1-101", "B-2-201"}));
}

void TestHomePages::cardsInIdOrderWhateverTheNames()
{
    // Regions, floors and rooms are added so that names and ids disagree.
    const int regionZ = addRegion("Z");
    // Ids follow insertion. Region Z gets 1 and A gets 2. Floors Z2, Z1 and A9 get 1, 2 and 3.
    // Rooms 001, 900, 500 and 100 get 1 to 4.
    const int regionA = addRegion("A");
    const int floorZ2 = addFloor(regionZ, "2");
    const int floorZ1 = addFloor(regionZ, "1");
    const int floorA = addFloor(regionA, "9");
    addRoom(regionA, floorA, "001");
    addRoom(regionZ, floorZ1, "900");
    addRoom(regionZ, floorZ2, "500");
    addRoom(regionZ, floorZ2, "100");
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    // Cards are sorted by region id, then floor id, then room id, never by name. So Z (region 1)
    // comes before A, floor 2 of Z (floor 1) before its floor 1, and 500 (id 3) before 100 (id 4).
    QCOMPARE(names(home()->strip()->roomCards()), QStringList({"Z-2-500", "Z-2-100", "Z-1-900", "A-9-001"}));
    go("Rooms");
    // The Rooms page keeps the same id order as the Home strip.
    QCOMPARE(names(rooms()->roomCards()), QStringList({"Z-2-500", "Z-2-100", "Z-1-900", "A-9-001"}));
}

void TestHomePages::cardClickOpensTheRoom()
{
    const Place place = addPlace("A", "1", "101");
    // The first room of the project gets id 1, which shows up in the navigation parameters below.
    QCOMPARE(place.roomId, 1);
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    // Drops whatever the window emitted while starting, so only the press is compared.
    navigations.clear();
    // The card's pressed signal is emitted directly, with no mouse event.
    emit home()->strip()->roomCards()->cards().first()->signalsPressed();
    QCOMPARE(navigations, QStringList({"Operate Room|A-1-101|1|1"}));

    // A renamed room is opened under its name now, not the card's.
    QVERIFY(gDatabase.execSql("update tbl_room set room_name='102' where room_id=1"));
    go("Rooms");
    // go("Rooms") was itself recorded, so the list is cleared again before the press.
    navigations.clear();
    emit rooms()->roomCards()->cards().first()->signalsPressed();
    QCOMPARE(navigations, QStringList({"Operate Room|A-1-102|1|1"}));

    // Only rooms open.
    navigations.clear();
    // slotsEdit with an AddTile or MessageTile type emits no navigation; with RoomTile it opens a
    // room (see missingRegionLeavesItsPartEmpty).
    rooms()->slotsEdit(AddTile, 1);
    home()->strip()->slotsEdit(MessageTile, 1);
    QVERIFY(navigations.isEmpty());
}

void TestHomePages::deletedRoomOpensNothing()
{
    addPlace("A", "1", "101");
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    // The rooms are deleted after the cards were made. The card stays on the strip, but pressing
    // it must emit nothing.
    QVERIFY(gDatabase.execSql("delete from tbl_room"));
    navigations.clear();
    emit home()->strip()->roomCards()->cards().first()->signalsPressed();
    QVERIFY(navigations.isEmpty());
}

void TestHomePages::missingRegionLeavesItsPartEmpty()
{
    const Place place = addPlace("A", "1", "101");
    // Regions are deleted before the window loads, so the room is read with no region row.
    QVERIFY(gDatabase.execSql("delete from tbl_region"));
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    // The region part is empty while its separator stays, giving "-1-101".
    QCOMPARE(names(home()->strip()->roomCards()), QStringList({"-1-101"}));
    navigations.clear();
    // A RoomTile edit with the room's id navigates exactly as a pressed card does, name included.
    home()->strip()->slotsEdit(RoomTile, place.roomId);
    QCOMPARE(navigations, QStringList({"Operate Room|-1-101|1|1"}));
}

void TestHomePages::homeReloadsOnEntryAndOnProjectSwitchWhileHidden()
{
    const Place place = addPlace("A", "1", "101");
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    QCOMPARE(home()->strip()->roomCards()->cards().size(), 1);

    addRoom(place.regionId, place.floorId, "102");
    go("Rooms");
    // Entering Rooms does not reload Home; only coming back to Home below shows room 102.
    QCOMPARE(home()->strip()->roomCards()->cards().size(), 1);
    go("Home");
    QCOMPARE(names(home()->strip()->roomCards()), QStringList({"A-1-101", "A-1-102"}));

    // Another project while "Rooms" is shown: Home follows at once.
    go("Rooms");
    openFreshDatabase(QDir(tmp.path()).filePath("other.db3"));
    addPlace("X", "7", "701");
    // The database has already been switched to another file. This signal makes Home reload from
    // it even though Rooms is the shown page.
    emit gBroadcastSocket.signalsProjectStateChanged("other");
    QVERIFY(!home()->isVisible());
    QCOMPARE(names(home()->strip()->roomCards()), QStringList({"X-7-701"}));
}

void TestHomePages::roomsReloadsOnEntryOnly()
{
    const Place place = addPlace("A", "1", "101");
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    go("Rooms");
    QCOMPARE(names(rooms()->roomCards()), QStringList({"A-1-101"}));
    addRoom(place.regionId, place.floorId, "102");
    // A project-state change does not reload Rooms, even while it is shown.
    emit gBroadcastSocket.signalsProjectStateChanged("Home");
    QCOMPARE(rooms()->roomCards()->cards().size(), 1);
    go("Rooms");
    QCOMPARE(names(rooms()->roomCards()), QStringList({"A-1-101", "A-1-102"}));
    // The old cards go later, not while a click on one of them may still run.
    QCOMPARE(layoutcells::widgets(rooms()->roomCards()->grid()->layout()), 2);
    QCOMPARE(layoutcells::keptCells(rooms()->roomCards()->grid()->layout()), 2);
}

void TestHomePages::hiddenPagesIgnoreEntry()
{
    const Place place = addPlace("A", "1", "101");
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    go("Rooms");
    // With Setting shown, both Home and Rooms are hidden.
    go("Setting");
    addRoom(place.regionId, place.floorId, "102");
    // Neither hidden page reloads on this entry, so room 102 reaches neither.
    emit gBroadcastSocket.signalsPageEnter(QString(), QString());
    QCOMPARE(home()->strip()->roomCards()->cards().size(), 1);
    QCOMPARE(rooms()->roomCards()->cards().size(), 1);
}

void TestHomePages::tilesAndDeviceKindCardsNavigate()
{
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    navigations.clear();
    emit home()->strip()->view3DTile()->signalsPressed();
    emit home()->strip()->roomsTile()->signalsPressed();
    // Tile presses navigate with empty extras.
    QCOMPARE(navigations, QStringList({"3D View|3D View||", "Rooms|Rooms||"}));
    QCOMPARE(home()->strip()->view3DTile()->size(), QSize(128, 128));
    // The Rooms navigation is acted on: the Rooms page is now shown.
    QVERIFY(rooms() && rooms()->isVisible());

    go("Home");
    navigations.clear();
    QStringList ids;
    QGridLayout *layout = qobject_cast<QGridLayout *>(home()->deviceKindBox()->layout());
    QVERIFY(layout);
    // Nine columns of 192 on 1920; the four cards fill one short row.
    QCOMPARE(layout->horizontalSpacing(), 19);
    // Column 4 is just after the four cards and row 1 is just below them, matching the stretch
    // rule of the room grid.
    QCOMPARE(layout->columnStretch(4), 1);
    QCOMPARE(layout->rowStretch(1), 1);
    for (int i = 0; i < 4; ++i) {
        // Each kind card sits in row 0, at columns 0 to 3 in this order.
        auto *card = qobject_cast<SettingItem *>(layout->itemAtPosition(0, i)->widget());
        QVERIFY(card);
        QCOMPARE(card->size(), QSize(192, 192));
        QCOMPARE(card->pictureSize(), QSize(128, 128));
        ids << card->pageId();
        emit card->signalsPressed();
    }
    QCOMPARE(ids, QStringList({"Lighting", "AC", "Floor Heat", "Moods"}));
    QCOMPARE(navigations, QStringList({"Lighting|Lighting||", "AC|AC||", "Floor Heat|Floor Heat||", "Moods|Moods||"}));
}

void TestHomePages::homeCardShowsPendingMessagesOfToday()
{
    const Place place = addPlace("A", "1", "101");
    // Current time in the log's text format, so both rows count as today's.
    const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
    QVERIFY(insertRow("tbl_message", {{"message_id", 1},
                                      {"message_remark", "Towels"},
                                      {"message_type", 0},
                                      {"icon_name", "message_01"},
                                      {"universal_switch_no", 1}}));
    // Two logs of one message for the same room: this one has status 0, the next has status 3.
    // Only one of them may reach the card.
    QVERIFY(insertRow("tbl_message_log", {{"id", 1},
                                          {"message_id", 1},
                                          {"message_type", 0},
                                          {"message_status", 0},
                                          {"panel_id", 1},
                                          {"room_id", place.roomId},
                                          {"recv_time", now}}));
    QVERIFY(insertRow("tbl_message_log", {{"id", 2},
                                          {"message_id", 1},
                                          {"message_type", 0},
                                          {"message_status", 3},
                                          {"panel_id", 1},
                                          {"room_id", place.roomId},
                                          {"recv_time", now}}));
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    const QList<ManagerItem *> cards = home()->strip()->roomCards()->cards();
    QCOMPARE(cards.size(), 1);
    QCOMPARE(cards.first()->messages().size(), 1);
    QCOMPARE(cards.first()->messages().first().id, 1);
}

void TestHomePages::cardsAreMadeAsTheirRowsComeIntoView()
{
    // Fifty-five rooms, nine rows of six and one card on "Rooms". Room "101" (id 1) is the only one of region A,
    // whose id comes after B's: its card is the last of the grid, alone in row 9.
    const int regionB = addRegion("B");
    const int regionA = addRegion("A");
    const int floorA = addFloor(regionA, "1");
    const int floorB = addFloor(regionB, "2");
    // Room 101 is the first room added, so it gets id 1, yet it comes last in the grid because
    // region A's id is the higher.
    QCOMPARE(addRoom(regionA, floorA, "101"), 1);
    for (int i = 0; i < 54; ++i)
        addRoom(regionB, floorB, QString::number(201 + i));
    // Date only, so each log below gets its own fixed time of today.
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    QVERIFY(insertRow("tbl_message", {{"message_id", 1},
                                      {"message_remark", "Towels"},
                                      {"message_type", 0},
                                      {"icon_name", "message_01"},
                                      {"universal_switch_no", 1}}));
    QVERIFY(insertRow("tbl_message_log", {{"id", 1},
                                          {"message_id", 1},
                                          {"message_type", 0},
                                          {"message_status", 0},
                                          {"panel_id", 1},
                                          {"room_id", 1},
                                          {"recv_time", today + " 08:00:00"}}));
    // The station's pages, with cards that turn every 20 ms (cleanup registers the usual ones again).
    PagePaces paces;
    // A short turn lets the QTRY waits below see the card switch messages quickly.
    paces.cardRotationMs = 20;
    registerStationPages(testpages::table(), &testmessages::model(), testmessages::readWatch(),
                         testframes::dispatcher(), testdisk::disk(), {}, paces);
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    go("Rooms");
    RoomCardGrid *grid = rooms()->roomCards();
    QGridLayout *layout = grid->grid()->layout();
    auto *canvas = rooms()->findChild<QtMaterialCanvas *>();
    QVERIFY(canvas);
    QWidget *box = canvas->widget();
    // Waits until the canvas is laid out and has something to scroll.
    QTRY_VERIFY(canvas->verticalScrollBar()->maximum() > 0);

    // Every room has its cell, so the grid and its scroll range are those of all cards; only the rows in and
    // near view have theirs.
    QCOMPARE(grid->roomCount(), 55);
    QCOMPARE(grid->roomNames().first(), QString("B-2-201"));
    QCOMPARE(grid->roomNames().last(), QString("A-1-101"));
    // Each of the 55 rooms keeps a cell whether or not its card exists.
    QCOMPARE(layoutcells::keptCells(layout), 55);
    // 55 cards fill rows 0 to 9, so the stretch row is 10 and the stretch column is 6.
    QCOMPARE(layout->rowStretch(10), 1);
    QCOMPARE(layout->columnStretch(6), 1);
    // Ten rows of 160 plus nine gaps of 20 make 1780, plus the margins of the layout and the box.
    QCOMPARE(box->minimumSizeHint().height(), layout->contentsMargins().top() + 10 * 160 + 9 * 20 +
                                                  layout->contentsMargins().bottom() + box->contentsMargins().top() +
                                                  box->contentsMargins().bottom());
    const int madeFirst = grid->cards().size();
    QVERIFY(madeFirst > 0);
    QVERIFY(madeFirst < 55);
    // Cards are made a whole row of six at a time.
    QCOMPARE(madeFirst % 6, 0);
    // The made cards are the first rooms in grid order, one for one.
    for (int i = 0; i < madeFirst; ++i)
        QCOMPARE(grid->cards().at(i)->name(), grid->roomNames().at(i));
    // Home makes only its first rows too.
    QVERIFY(home()->strip()->roomCards()->cards().size() < 55);
    QCOMPARE(home()->strip()->roomCards()->roomCount(), 55);

    // A message that comes while room 101 has no card yet: a service request, as announced (an alarm would
    // bring the alarm dialog up over the window).
    QVERIFY(insertRow("tbl_message_log", {{"id", 2},
                                          {"message_id", 1},
                                          {"message_type", 0},
                                          {"message_status", 0},
                                          {"panel_id", 1},
                                          {"room_id", 1},
                                          {"recv_time", today + " 09:00:00"}}));
    // Zero-initialized, with only the id of the new log row and its room set.
    universalSwitchMessage msg{};
    msg.id = 2;
    msg.room_id = 1;
    guestannounce::announce(msg);

    // The box height is noted before scrolling; making cards must not change it, since all cells
    // already exist.
    const int height = box->height();
    // Scrolling to the bottom brings row 9, and with it room 101, into view.
    canvas->verticalScrollBar()->setValue(canvas->verticalScrollBar()->maximum());
    ManagerItem *last = grid->cards().last();
    QCOMPARE(last->name(), QString("A-1-101"));
    QCOMPARE(last->id(), 1);
    // Index 54 in a six-column grid is column 0, row 9.
    QCOMPARE(cellOf(layout, last), QPoint(0, 9));
    QTRY_VERIFY(last->isVisible());
    // Activating the layout first makes the card's geometry comparable with its cell.
    layout->activate();
    QCOMPARE(last->geometry(), layout->cellRect(9, 0));
    QCOMPARE(box->height(), height);
    QCOMPARE(layoutcells::keptCells(layout), 55);
    // Each card made once, in its room's cell.
    const QList<ManagerItem *> made = grid->cards();
    QVERIFY(made.size() > madeFirst);
    QVERIFY(made.size() < 55);
    // The set of pointers is as large as the list, so no card was made twice.
    QCOMPARE(QSet<ManagerItem *>(made.begin(), made.end()).size(), made.size());
    for (ManagerItem *card : made) {
        const int index = grid->roomNames().indexOf(card->name());
        // Each made card sits at (index % 6, index / 6), where index is the position of its name
        // in roomNames.
        QCOMPARE(cellOf(layout, card), QPoint(index % 6, index / 6));
    }

    // The card made late shows both messages, in turn.
    QCOMPARE(last->messages().size(), 2);
    QVERIFY(last->isRotating());
    // The first card, B-2-201, has no messages and does not rotate.
    QVERIFY(!grid->cards().first()->isRotating());
    // Waiting for index 0 and then 1 shows the card turns from one message to the next.
    QTRY_COMPARE(last->currentMessageIndex(), 0);
    QTRY_COMPARE(last->currentMessageIndex(), 1);

    // And it opens its room like any card.
    navigations.clear();
    // A real mouse click this time, not an emitted signal.
    QTest::mouseClick(last, Qt::LeftButton);
    QVERIFY(!navigations.isEmpty());
    QCOMPARE(navigations.first(), QString("Operate Room|A-1-101|1|1"));
}

void TestHomePages::cardMadeLateShowsItsRoomAsItIsThen()
{
    // Sixty rooms, ten rows of six: the last row's cards are made only when it is scrolled into view.
    const int region = addRegion("A");
    const int floor = addFloor(region, "1");
    for (int i = 0; i < 60; ++i)
        addRoom(region, floor, QString::number(101 + i));
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    go("Rooms");
    RoomCardGrid *grid = rooms()->roomCards();
    auto *canvas = rooms()->findChild<QtMaterialCanvas *>();
    QVERIFY(canvas);
    QTRY_VERIFY(canvas->verticalScrollBar()->maximum() > 0);
    const int madeFirst = grid->cards().size();
    QVERIFY(madeFirst < 54);

    // Before its card is made, one room of the last row is renamed and given another picture, and one is deleted.
    QVERIFY(gDatabase.execSql("update tbl_room set room_name='Suite',icon_name='room_7' where room_id=55"));
    QVERIFY(gDatabase.execSql("delete from tbl_room where room_id=60"));
    // The grid's room count is not reread when the database changes.
    QCOMPARE(grid->roomCount(), 60);

    canvas->verticalScrollBar()->setValue(canvas->verticalScrollBar()->maximum());
    // The last card made is room 59, "159", because the deleted room 60 gets none.
    QTRY_VERIFY(grid->cards().last()->name() == QString("A-1-159"));
    const QList<ManagerItem *> made = grid->cards();
    const auto named = [&made](const QString &name) {
        return std::find_if(made.begin(), made.end(), [&name](ManagerItem *card) { return card->name() == name; });
    };
    QVERIFY(named("A-1-Suite") != made.end());
    QCOMPARE((*named("A-1-Suite"))->id(), 55);
    QCOMPARE((*named("A-1-Suite"))->iconName(), QString("room_7"));
    // No card carries the old name "155".
    QVERIFY(named("A-1-155") == made.end());
    // The deleted room's cell stays empty, and no card is made for it on later scrolls either.
    QVERIFY(named("A-1-160") == made.end());
    // Cell (9, 5), index 59, keeps its layout item but holds no widget.
    QVERIFY(!grid->grid()->layout()->itemAtPosition(9, 5)->widget());
    canvas->verticalScrollBar()->setValue(0);
    canvas->verticalScrollBar()->setValue(canvas->verticalScrollBar()->maximum());
    // Scrolling away and back makes no further card, not even for the deleted room.
    QCOMPARE(grid->cards().size(), made.size());
    // The grid's names are updated as cards are made: index 54 now reads "Suite" and index 59
    // reads empty.
    QCOMPARE(grid->roomNames().at(54), QString("A-1-Suite"));
    QCOMPARE(grid->roomNames().at(59), QString());
}

void TestHomePages::cardsFarFromTheViewAreDroppedAndMadeAgain()
{
    // Six hundred rooms: a hundred rows of six on "Rooms".
    const int region = addRegion("A");
    const int floor = addFloor(region, "1");
    // All 600 inserts run in one transaction.
    QVERIFY(gDatabase.beginTransaction());
    for (int i = 0; i < 600; ++i)
        addRoom(region, floor, QString::number(1001 + i));
    QVERIFY(gDatabase.commitTransaction());
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    go("Rooms");
    RoomCardGrid *grid = rooms()->roomCards();
    QGridLayout *layout = grid->grid()->layout();
    auto *canvas = rooms()->findChild<QtMaterialCanvas *>();
    QVERIFY(canvas);
    QScrollBar *bar = canvas->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    layout->activate();
    // Layout and pending events settle before the first cards are counted.
    QCoreApplication::processEvents();
    const int madeFirst = grid->cards().size();
    QVERIFY(madeFirst > 0);
    // QPointer turns null once the card is deleted.
    QPointer<ManagerItem> first = grid->cards().first();

    // Down through every row and back up, a view at a time. However many cards a step makes, it lays the grid out
    // at most once; and the cards there are (each with its layout item) stay as few as a few views hold.
    int mostPasses = 0;
    int mostCards = 0;
    // Each step records how many layout passes it caused and the largest card count it left.
    const auto scrollTo = [&](int value) {
        const int passes = grid->grid()->layoutPasses();
        bar->setValue(value);
        QCoreApplication::processEvents();
        mostPasses = qMax(mostPasses, grid->grid()->layoutPasses() - passes);
        mostCards = qMax(mostCards, grid->cards().size());
    };
    // Page-sized steps carry every row through the view on the way down.
    for (int value = 0; value < bar->maximum(); value += bar->pageStep())
        scrollTo(value);
    scrollTo(bar->maximum());
    // At the bottom, the last made card is the last room.
    QCOMPARE(grid->cards().last()->name(), grid->roomNames().last());
    // The first card went with its row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    for (int value = bar->maximum(); value > 0; value -= bar->pageStep())
        scrollTo(value);
    scrollTo(0);
    // No step caused more than one layout pass, however many cards it made.
    QCOMPARE(mostPasses, 1);
    // The card count stays within four times the first view's count; the message prints both
    // numbers.
    QVERIFY2(mostCards <= 4 * madeFirst, qPrintable(QString("%1 cards, %2 at first").arg(mostCards).arg(madeFirst)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After the flush, the canvas holds exactly the listed cards, and the layout holds exactly
    // those widgets, while all 600 cells stay.
    QCOMPARE(canvas->widget()->findChildren<ManagerItem *>().size(), grid->cards().size());
    QCOMPARE(layoutcells::widgets(layout), grid->cards().size());
    QCOMPARE(layoutcells::keptCells(layout), 600);

    // Back on top, the first row's cards are made anew, each in its room's cell, and open their rooms.
    ManagerItem *top = grid->cards().first();
    // The top card is made anew for the first room, 1001, in cell (0, 0).
    QCOMPARE(top->name(), QString("A-1-1001"));
    QCOMPARE(cellOf(layout, top), QPoint(0, 0));
    QVERIFY(top->isVisible());
    layout->activate();
    QCOMPARE(top->geometry(), layout->cellRect(0, 0));
    for (ManagerItem *card : grid->cards()) {
        const int index = grid->roomNames().indexOf(card->name());
        QCOMPARE(cellOf(layout, card), QPoint(index % 6, index / 6));
    }
    navigations.clear();
    QTest::mouseClick(top, Qt::LeftButton);
    QVERIFY(!navigations.isEmpty());
    QCOMPARE(navigations.first(), QString("Operate Room|A-1-1001|1|1"));
}

QTEST_MAIN(TestHomePages)
#include "tst_homepages.moc"
