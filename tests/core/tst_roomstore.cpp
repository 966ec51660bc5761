// Rooms, regions and floors as the pages read and write them, on a fresh project database.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/roomstore.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Inserts one tbl_room row with every column set, the icon name built from the id: room 9 gets
// "room_9", which roomsComeByRegionFloorAndId checks. A failed QVERIFY here returns only from this
// helper; the failure is still recorded against the calling test.
void addRoomRow(int roomId, int floorId, int regionId, const QString &name, int templateId = 0)
{
    QVERIFY(projectfixture::insertRow("tbl_room", {{"room_id", roomId},
                                                   {"room_name", name},
                                                   {"icon_name", "room_" + QString::number(roomId)},
                                                   {"floor_id", floorId},
                                                   {"region_id", regionId},
                                                   {"room_template_id", templateId}}));
}

// Builds a trigger named refuse_<when> that runs before each <when> on <table> and aborts the
// statement with the text 'refused'. For example, "update" and "tbl_room" block every update of
// rooms. when is placed straight into the SQL, so it must be a trigger event such as insert or
// update.
void refuse(const QString &when, const QString &table)
{
    QVERIFY(gDatabase.execSql(QString("create trigger refuse_%1 before %1 on %2 begin select raise(abort, "
                                      "'refused'); end")
                                  .arg(when, table)));
}

// Keeps the order of rooms, so a whole result order can be compared as one list.
QStringList roomNames(const QVector<RoomRow> &rooms)
{
    QStringList names;
    for (const RoomRow &room : rooms)
        names << room.name;
    return names;
}

} // namespace

class TestRoomStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roomsComeByRegionFloorAndId();
    void roomsOfATemplate();
    void readRoomFindsTheRowOrLeavesItAlone();
    void readRoomFollowsATableBuiltAnew();
    void addedRoomIsStoredAsGiven();
    void nameAndPictureAreSavedAsTyped();
    void missingRoomSavesNothingAndSucceeds();
    void regionsAndFloorsByNameAndId();
    void floorNamesAreLookedUpWithinTheirRegion();
    void refusedWritesChangeNothing_data();
    void refusedWritesChangeNothing();
    void failedReadsTellTheirReason();

private:
    QTemporaryDir m_home;
    // Replaced in each init, so every slot starts on its own new database file; reset deletes the
    // previous folder.
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestRoomStore::initTestCase()
{
    testenv::useFreshHome(m_home);
}

void TestRoomStore::init()
{
    m_dir.reset(new QTemporaryDir);
    projectfixture::openFreshDatabase(QDir(m_dir->path()).filePath("p.db3"));
}

void TestRoomStore::cleanup()
{
    // The global connection is shared by every slot; closing it here ends each slot's use of its
    // file before the next init opens another.
    gDatabase.close();
}

void TestRoomStore::roomsComeByRegionFloorAndId()
{
    // Added out of order. The expected order is by region, then floor, then id: region 1 floor 1
    // (ids 3, 7), region 1 floor 2 (id 9), region 2 floor 1 (id 5), region 2 floor 3 (id 1).
    addRoomRow(5, 1, 2, "r2f1-5");
    addRoomRow(9, 2, 1, "r1f2-9");
    addRoomRow(7, 1, 1, "r1f1-7");
    addRoomRow(3, 1, 1, "r1f1-3");
    addRoomRow(1, 3, 2, "r2f3-1");

    const StoreRead<QVector<RoomRow>> read = RoomStore::inOrder();
    QVERIFY(read.ok());
    const QVector<RoomRow> rooms = *read;
    QCOMPARE(roomNames(rooms), QStringList({"r1f1-3", "r1f1-7", "r1f2-9", "r2f1-5", "r2f3-1"}));
    QCOMPARE(rooms.at(2).roomId, 9);
    QCOMPARE(rooms.at(2).floorId, 2);
    QCOMPARE(rooms.at(2).regionId, 1);
    QCOMPARE(rooms.at(2).iconName, QString("room_9"));
    // The ids follow the same order as inOrder: 3, 7, 9, 5, 1.
    QCOMPARE(*RoomStore::idsInOrder(), QVector<int>({3, 7, 9, 5, 1}));

    // No order is expected of usedIds, so the list is sorted before it is compared.
    QVector<int> used = *RoomStore::usedIds();
    std::sort(used.begin(), used.end());
    QCOMPARE(used, QVector<int>({1, 3, 5, 7, 9}));
}

void TestRoomStore::roomsOfATemplate()
{
    addRoomRow(1, 1, 1, "a", 2);
    addRoomRow(2, 1, 1, "b", 3);
    addRoomRow(3, 1, 1, "c", 2);
    // Template 2 gives rooms 1 and 3, and a template with no rooms gives an empty list.
    QCOMPARE(*RoomStore::idsOfTemplate(2), QVector<int>({1, 3}));
    QCOMPARE(*RoomStore::idsOfTemplate(3), QVector<int>({2}));
    QCOMPARE(*RoomStore::idsOfTemplate(4), QVector<int>());
}

void TestRoomStore::readRoomFindsTheRowOrLeavesItAlone()
{
    // An apostrophe, a percent sign and non-Latin letters must come back exactly as stored.
    addRoomRow(4, 6, 8, "It's 100% 房间", 2);
    const StoreRead<std::optional<RoomRow>> read = RoomStore::read(4);
    QVERIFY(read.ok() && read->has_value());
    const RoomRow room = **read;
    QCOMPARE(room.roomId, 4);
    QCOMPARE(room.name, QString("It's 100% 房间"));
    QCOMPARE(room.iconName, QString("room_4"));
    QCOMPARE(room.floorId, 6);
    QCOMPARE(room.regionId, 8);
    QCOMPARE(room.templateId, 2);

    // An absent id is a read that works and holds no row, not a failed read.
    const StoreRead<std::optional<RoomRow>> missing = RoomStore::read(5);
    QVERIFY(missing.ok());
    QVERIFY(!missing->has_value());
}

void TestRoomStore::readRoomFollowsATableBuiltAnew()
{
    // The read is kept prepared on the connection: a table made again with its columns in another order (an older
    // project's layout, an import) is read by the names of its columns as they are now.
    addRoomRow(4, 6, 8, "Before", 2);
    // This first read comes before the table is rebuilt, so the second read must not rely on the
    // old column positions.
    QVERIFY(RoomStore::read(4).ok());
    QVERIFY(gDatabase.execSql("drop table tbl_room"));
    // The columns come in reverse order with an extra one at the end. Read by name, the row gives
    // room 4, "After", floor 7, region 9 and template 3.
    QVERIFY(gDatabase.execSql("create table tbl_room(room_template_id integer,region_id integer,floor_id integer,"
                              "icon_name text,room_name text,room_id integer,extra text)"));
    QVERIFY(gDatabase.execSql("insert into tbl_room values(3,9,7,'room_x','After',4,'spare')"));
    const StoreRead<std::optional<RoomRow>> read = RoomStore::read(4);
    QVERIFY(read.ok() && read->has_value());
    const RoomRow room = **read;
    QCOMPARE(room.roomId, 4);
    QCOMPARE(room.name, QString("After"));
    QCOMPARE(room.iconName, QString("room_x"));
    QCOMPARE(room.floorId, 7);
    QCOMPARE(room.regionId, 9);
    QCOMPARE(room.templateId, 3);
}

void TestRoomStore::addedRoomIsStoredAsGiven()
{
    QString error;
    // The fields are id, name, icon, floor, region and template; the check on floor 3, region 4
    // and template 5 confirms this order. The quote, parenthesis and comment marks in the name
    // must be stored as plain text, not as part of the statement.
    QVERIFY(RoomStore::add({11, "O'Hara x');--", "photo_Room_11", 3, 4, 5}, error));
    QVERIFY(error.isEmpty());
    QCOMPARE(projectfixture::rowCount("tbl_room"), 1);
    const QVariantList key{11};
    QCOMPARE(projectfixture::value("select * from tbl_room where room_id=?", key, "room_name").toString(),
             QString("O'Hara x');--"));
    QCOMPARE(projectfixture::value("select * from tbl_room where room_id=?", key, "icon_name").toString(),
             QString("photo_Room_11"));
    QCOMPARE(projectfixture::rowCount("tbl_room", "floor_id=3 and region_id=4 and room_template_id=5"), 1);
}

void TestRoomStore::nameAndPictureAreSavedAsTyped()
{
    addRoomRow(1, 1, 1, "Old");
    addRoomRow(2, 1, 1, "Other");
    QString error;
    QVERIFY(RoomStore::saveNameAndPicture(1, "50% 'off'", "photo_Room_1", error));
    std::optional<RoomRow> room = *RoomStore::read(1);
    QVERIFY(room);
    QCOMPARE(room->name, QString("50% 'off'"));
    QCOMPARE(room->iconName, QString("photo_Room_1"));
    // An emptied name is stored empty.
    QVERIFY(RoomStore::saveNameAndPicture(1, QString(), "room_3", error));
    room = *RoomStore::read(1);
    QVERIFY(room);
    QCOMPARE(room->name, QString(""));
    QCOMPARE(room->iconName, QString("room_3"));
    // Room 2 keeps its name, so the save touched only room 1.
    room = *RoomStore::read(2);
    QVERIFY(room);
    QCOMPARE(room->name, QString("Other"));
}

void TestRoomStore::missingRoomSavesNothingAndSucceeds()
{
    addRoomRow(1, 1, 1, "Old");
    QString error;
    // A save to an absent room reports success with no error and adds no row: it updates and never
    // inserts.
    QVERIFY(RoomStore::saveNameAndPicture(2, "New", "room_2", error));
    QVERIFY(error.isEmpty());
    QCOMPARE(projectfixture::rowCount("tbl_room"), 1);
    QCOMPARE(projectfixture::rowCount("tbl_room", "room_name='Old'"), 1);
}

void TestRoomStore::regionsAndFloorsByNameAndId()
{
    QString error;
    QVERIFY(RoomStore::addRegion("South", 2, error));
    QVERIFY(RoomStore::addRegion("North's", 1, error));
    QVERIFY(RoomStore::addFloor("Ground", 4, 1, error));
    QVERIFY(RoomStore::addFloor("Roof", 3, 1, error));
    QVERIFY(RoomStore::addFloor("Ground", 5, 2, error));

    // South (id 2) is first, and Roof is the second floor, as they were added; the rows are not
    // sorted by id.
    const QVector<RegionRow> regionRows = *RoomStore::regions();
    QCOMPARE(regionRows.size(), 2);
    QCOMPARE(regionRows.at(0).regionId, 2);
    QCOMPARE(regionRows.at(0).name, QString("South"));
    // North's comes before South, though it was added after it.
    QCOMPARE(*RoomStore::regionNamesInOrder(), QStringList({"North's", "South"}));

    const QVector<FloorRow> floorRows = *RoomStore::floors();
    QCOMPARE(floorRows.size(), 3);
    QCOMPARE(floorRows.at(1).regionId, 1);
    QCOMPARE(floorRows.at(1).floorId, 3);
    QCOMPARE(floorRows.at(1).name, QString("Roof"));

    QCOMPARE(*RoomStore::regionName(1), QString("North's"));
    // An unknown region gives an empty name rather than a failure.
    QCOMPARE(*RoomStore::regionName(9), QString());
    QCOMPARE(*RoomStore::floorName(1, 3), QString("Roof"));
    // The arguments are region, then floor. Floor 3 exists only in region 1, so region 2 gives an
    // empty name.
    QCOMPARE(*RoomStore::floorName(2, 3), QString());

    QCOMPARE(*RoomStore::findRegion("North's"), std::optional<int>(1));
    // The lookup matches case exactly: "north's" finds nothing.
    QCOMPARE(*RoomStore::findRegion("north's"), std::optional<int>());
}

void TestRoomStore::floorNamesAreLookedUpWithinTheirRegion()
{
    QString error;
    QVERIFY(RoomStore::addRegion("A", 1, error));
    QVERIFY(RoomStore::addRegion("B", 2, error));
    QVERIFY(RoomStore::addFloor("2", 7, 1, error));
    QVERIFY(RoomStore::addFloor("1", 6, 1, error));
    QVERIFY(RoomStore::addFloor("3", 8, 2, error));
    // "1" (id 6) comes before "2" (id 7), though it was added after it.
    QCOMPARE(*RoomStore::floorNamesOfRegion(1), QStringList({"1", "2"}));
    QCOMPARE(*RoomStore::floorNamesOfRegion(2), QStringList({"3"}));
    QCOMPARE(*RoomStore::floorNamesOfRegion(3), QStringList());

    QCOMPARE(*RoomStore::findFloor("2", 1), std::optional<int>(7));
    // Floor "3" lies in region 2, so a lookup within region 1 finds nothing.
    QCOMPARE(*RoomStore::findFloor("3", 1), std::optional<int>());
    QCOMPARE(*RoomStore::findFloor("3", 2), std::optional<int>(8));
}

void TestRoomStore::refusedWritesChangeNothing_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("table");
    // Picks the store call the switch makes: 0 adds a room, 1 saves a room, 2 adds a region, and
    // anything else adds a floor. Each row pairs the call with a trigger on the table that call
    // writes.
    QTest::addColumn<int>("write");
    QTest::newRow("add room") << "insert"
                              << "tbl_room" << 0;
    QTest::newRow("save room") << "update"
                               << "tbl_room" << 1;
    QTest::newRow("add region") << "insert"
                                << "tbl_region" << 2;
    QTest::newRow("add floor") << "insert"
                               << "tbl_floor" << 3;
}

void TestRoomStore::refusedWritesChangeNothing()
{
    QFETCH(QString, when);
    QFETCH(QString, table);
    QFETCH(int, write);
    QString error;
    // One region, floor and room exist before the trigger is made, so the counts of 1 below show
    // that the refused write changed no table.
    QVERIFY(RoomStore::addRegion("A", 1, error));
    QVERIFY(RoomStore::addFloor("1", 1, 1, error));
    addRoomRow(1, 1, 1, "Old");
    refuse(when, table);

    // Starts true, so only a call that reports failure passes the check below.
    bool stored = true;
    switch (write) {
    case 0:
        stored = RoomStore::add({2, "New", "room_2", 1, 1, 0}, error);
        break;
    case 1:
        stored = RoomStore::saveNameAndPicture(1, "New", "room_9", error);
        break;
    case 2:
        stored = RoomStore::addRegion("B", 2, error);
        break;
    default:
        stored = RoomStore::addFloor("2", 2, 1, error);
        break;
    }
    QVERIFY(!stored);
    // The error must carry the trigger's text; QVERIFY2 prints the error when the check fails.
    QVERIFY2(error.contains("refused"), qPrintable(error));
    QCOMPARE(projectfixture::rowCount("tbl_region"), 1);
    QCOMPARE(projectfixture::rowCount("tbl_floor"), 1);
    QCOMPARE(projectfixture::rowCount("tbl_room"), 1);
    // Room 1 keeps its name and icon, so the refused update left no part of itself behind.
    QCOMPARE(projectfixture::rowCount("tbl_room", "room_name='Old' and icon_name='room_1'"), 1);
}

void TestRoomStore::failedReadsTellTheirReason()
{
    addRoomRow(1, 1, 1, "Old");
    // tbl_region stays, so only reads of the dropped tables fail; regions() below shows that a
    // failure elsewhere does not spill over.
    QVERIFY(gDatabase.execSql("drop table tbl_room"));
    QVERIFY(gDatabase.execSql("drop table tbl_floor"));

    const StoreRead<QVector<RoomRow>> rooms = RoomStore::inOrder();
    QVERIFY(!rooms.ok());
    QVERIFY(!rooms.error().isEmpty());
    const StoreRead<std::optional<RoomRow>> room = RoomStore::read(1);
    QVERIFY(!room.ok());
    QVERIFY(!room.error().isEmpty());
    const StoreRead<QVector<int>> used = RoomStore::usedIds();
    QVERIFY(!used.ok());
    QVERIFY(!used.error().isEmpty());
    const StoreRead<std::optional<int>> floor = RoomStore::findFloor("1", 1);
    QVERIFY(!floor.ok());
    QVERIFY(!floor.error().isEmpty());
    // A read that works tells no error.
    const StoreRead<QVector<RegionRow>> regionRows = RoomStore::regions();
    QVERIFY(regionRows.ok());
    // No region was added in this slot, so the working read is empty.
    QVERIFY(regionRows->isEmpty());
    QVERIFY(regionRows.error().isEmpty());
}

// Builds main on a non-GUI application and runs every private slot of TestRoomStore.
QTEST_GUILESS_MAIN(TestRoomStore)
#include "tst_roomstore.moc"
