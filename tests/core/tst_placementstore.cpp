// The 3D placements of rooms: the room picture rows, and the position rows of lights and of air conditioners
// and floor heatings, with their defaults and what a refused write leaves behind.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/placementstore.h"
#include "tests/support/projectfixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace projectfixture;

namespace {

using Loader = bool (*)(int key, int roomId, QPoint &position, QString &error);
using Saver = bool (*)(int key, int roomId, const QPoint &position, QString &error);
using Remover = bool (*)(int key, int roomId, QString &error);

// One kind of position row: its table, key column and functions.
struct PositionKind
{
    // Name of the table holding this kind's rows; positions(), refuse() and the column renames in
    // the tests all build their SQL from it.
    QString table;
    // Column holding the device key, which differs between the two kinds, so addPosition and
    // positions() cannot hard-code it.
    QString keyColumn;
    // The three function pointers are this kind's PlacementStore functions, so each data-driven
    // test runs the same steps for lights and for air conditioners.
    Loader load;
    Saver save;
    Remover remove;
};

const PositionKind lightKind{"tbl_3d_view_light", "light_id", PlacementStore::loadLightPosition,
                             PlacementStore::saveLightPosition, PlacementStore::deleteLightPosition};
const PositionKind climateKind{"tbl_3d_air_conditioner", "air_conditioner_no", PlacementStore::loadClimatePosition,
                               PlacementStore::saveClimatePosition, PlacementStore::deleteClimatePosition};

// Inserts a position row directly, without PlacementStore, so a test can lay out the rows that a
// load, save or delete then meets; callers wrap the answer of insertRow in QVERIFY.
bool addPosition(const PositionKind &kind, int key, int x, int y, int roomId)
{
    return insertRow(kind.table, {{kind.keyColumn, key}, {"xp1", x}, {"yp1", y}, {"room_id", roomId}});
}

// Every position row of the kind as "key:x,y@room", in row order.
QStringList positions(const PositionKind &kind)
{
    QStringList rows;
    // Ordering by id gives insertion order, so a comparison also shows where an added row went;
    // for example "1:50,60@9" is key 1 at (50,60) in room 9.
    QSqlQuery query =
        gDatabase.querySql(QString("select %1,xp1,yp1,room_id from %2 order by id").arg(kind.keyColumn, kind.table));
    while (query.next())
        rows << QString("%1:%2,%3@%4")
                    .arg(query.value(0).toInt())
                    .arg(query.value(1).toInt())
                    .arg(query.value(2).toInt())
                    .arg(query.value(3).toInt());
    return rows;
}

// Every picture row as "room:name", in row order.
QStringList pictures()
{
    QStringList rows;
    // Ordered by id like positions(); a row with an empty name reads as "8:".
    QSqlQuery query = gDatabase.querySql("select room_id,icon_name from tbl_3d_view_manager order by id");
    while (query.next())
        rows << QString("%1:%2").arg(query.value(0).toInt()).arg(query.value(1).toString());
    return rows;
}

// The trigger is always named refuse and aborts with the text 'refused'; tests look for that word
// in the error to know the failure came from the trigger. A second trigger needs another name, as
// pictureFailures shows.
bool refuse(const QString &event, const QString &table)
{
    return gDatabase.execSql(
        QString("create trigger refuse before %1 on %2 begin select raise(abort, 'refused'); end").arg(event, table));
}

} // namespace

// Lets PositionKind be a QTest data column.
Q_DECLARE_METATYPE(PositionKind)

class TestPlacementStore : public QObject
{
    Q_OBJECT

private slots:
    // Each test function gets a new temporary folder and a fresh database file in it, so rows and
    // triggers never carry over.
    void init();
    // Closes the database before the next init resets m_dir, which deletes the previous folder and
    // its file.
    void cleanup();

    void roomPictureIsRead();
    void roomWithoutPictureGetsTheDefaultOnce();
    void roomPictureIsSaved();
    void pictureFailures();

    void kinds_data();
    // Each of these _data functions reuses kinds_data, so the test runs once per kind.
    void positionWithoutRowGetsOneAtTheCorner_data() { kinds_data(); }
    void positionWithoutRowGetsOneAtTheCorner();
    void storedPositionIsRead_data() { kinds_data(); }
    void storedPositionIsRead();
    void savedPositionChangesOnlyItsRow_data() { kinds_data(); }
    void savedPositionChangesOnlyItsRow();
    void deletedPositionRemovesOnlyItsRow_data() { kinds_data(); }
    void deletedPositionRemovesOnlyItsRow();
    void refusedWritesLeaveTheRows_data();
    void refusedWritesLeaveTheRows();
    void failedReadAnswersFalse_data() { kinds_data(); }
    void failedReadAnswersFalse();

private:
    // A scoped pointer so init can replace the folder for every test; reset deletes the old one.
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestPlacementStore::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    openFreshDatabase(QDir(m_dir->path()).filePath("placements.db3"));
}

void TestPlacementStore::cleanup()
{
    gDatabase.close();
}

void TestPlacementStore::roomPictureIsRead()
{
    QVERIFY(insertRow("tbl_3d_view_manager", {{"icon_name", "3d_view_05"}, {"room_id", 4}}));

    // A room without a row is an ok read holding an empty optional; room 3 has no row, room 4 has
    // the one inserted.
    const StoreRead<std::optional<QString>> none = PlacementStore::readRoomPicture(3);
    QVERIFY(none.ok());
    QVERIFY(!none->has_value());

    const StoreRead<std::optional<QString>> name = PlacementStore::readRoomPicture(4);
    QVERIFY(name.ok());
    QCOMPARE(*name, std::optional<QString>("3d_view_05"));
    // Reading adds nothing: only room 4's row is there.
    QCOMPARE(pictures(), QStringList{"4:3d_view_05"});
}

void TestPlacementStore::roomWithoutPictureGetsTheDefaultOnce()
{
    // Starts as "before" so the comparison proves the load overwrote it.
    QString name = "before";
    QString error;
    // Room 7 has no row, so the load adds one with the given default and answers that default.
    QVERIFY(PlacementStore::loadRoomPicture(7, "3d_view_01", name, error));
    QCOMPARE(name, QString("3d_view_01"));
    QCOMPARE(pictures(), QStringList{"7:3d_view_01"});

    // A later load reads the row, whatever default it is given.
    QVERIFY(PlacementStore::loadRoomPicture(7, "3d_view_02", name, error));
    QCOMPARE(name, QString("3d_view_01"));
    QCOMPARE(pictures(), QStringList{"7:3d_view_01"});

    // An empty name is a row all the same.
    QVERIFY(insertRow("tbl_3d_view_manager", {{"icon_name", QString()}, {"room_id", 8}}));
    // Room 8 has a row with a null name, so the default is not used and the name comes back empty.
    QVERIFY(PlacementStore::loadRoomPicture(8, "3d_view_01", name, error));
    QCOMPARE(name, QString());
    QCOMPARE(pictures(), (QStringList{"7:3d_view_01", "8:"}));
}

void TestPlacementStore::roomPictureIsSaved()
{
    QVERIFY(insertRow("tbl_3d_view_manager", {{"icon_name", "3d_view_01"}, {"room_id", 1}}));
    QVERIFY(insertRow("tbl_3d_view_manager", {{"icon_name", "3d_view_01"}, {"room_id", 2}}));

    // An apostrophe, a percent sign and CJK characters must come back unchanged, and only room 2's
    // row may change.
    const QString odd = "It's 100% 房间";
    QString error;
    QVERIFY(PlacementStore::saveRoomPicture(2, odd, error));
    QCOMPARE(pictures(), (QStringList{"1:3d_view_01", "2:" + odd}));

    // A room without a row stays without one.
    QVERIFY(PlacementStore::saveRoomPicture(5, "3d_view_03", error));
    // Saving a room without a row answers true with no error, and adds nothing.
    QVERIFY(error.isEmpty());
    QCOMPARE(pictures(), (QStringList{"1:3d_view_01", "2:" + odd}));
}

void TestPlacementStore::pictureFailures()
{
    QVERIFY(insertRow("tbl_3d_view_manager", {{"icon_name", "3d_view_04"}, {"room_id", 1}}));
    // The insert trigger makes a load that would add a default row fail; the update trigger makes
    // a save fail.
    QVERIFY(refuse("insert", "tbl_3d_view_manager"));
    // A different name, since refuse() already created the trigger called refuse.
    QVERIFY(gDatabase.execSql("create trigger refuse_update before update on tbl_3d_view_manager "
                              "begin select raise(abort, 'refused'); end"));

    QString name = "shown";
    QString error;
    // Room 2 has no row, so the load tries an insert, which is aborted; the answer is false and
    // name keeps "shown".
    QVERIFY(!PlacementStore::loadRoomPicture(2, "3d_view_01", name, error));
    QVERIFY2(error.contains("refused"), qPrintable(error));
    QCOMPARE(name, QString("shown"));

    error.clear();
    // Room 1 has a row, so the save is an update, which is aborted; the row keeps 3d_view_04.
    QVERIFY(!PlacementStore::saveRoomPicture(1, "3d_view_06", error));
    QVERIFY2(error.contains("refused"), qPrintable(error));
    QCOMPARE(pictures(), QStringList{"1:3d_view_04"});

    // A picture that cannot be read is not taken for a missing row: nothing is added.
    QVERIFY(gDatabase.execSql("drop trigger refuse"));
    // Renaming icon_name makes every select of that column fail, which is how the read error is
    // produced.
    QVERIFY(gDatabase.execSql("alter table tbl_3d_view_manager rename column icon_name to picture"));
    const StoreRead<std::optional<QString>> unread = PlacementStore::readRoomPicture(1);
    QVERIFY(!unread.ok());
    QVERIFY(!unread.error().isEmpty());
    error.clear();
    QVERIFY(!PlacementStore::loadRoomPicture(2, "3d_view_01", name, error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(name, QString("shown"));
    QCOMPARE(rowCount("tbl_3d_view_manager"), 1);
}

void TestPlacementStore::kinds_data()
{
    QTest::addColumn<PositionKind>("kind");
    QTest::newRow("light") << lightKind;
    QTest::newRow("air conditioner") << climateKind;
}

void TestPlacementStore::positionWithoutRowGetsOneAtTheCorner()
{
    QFETCH(PositionKind, kind);
    // A load matches key and room together, so this room 9 row must not answer a load of key 1 in
    // room 3.
    QVERIFY(addPosition(kind, 1, 50, 60, 9)); // the same key in another room

    // Starts at (5,5) so the reset to (0,0) shows.
    QPoint position(5, 5);
    QString error;
    // Key 1 has no row in room 3, so a row at (0,0) in room 3 is appended after the room 9 row;
    // key 3 below gets its own.
    QVERIFY(kind.load(1, 3, position, error));
    QCOMPARE(position, QPoint(0, 0));
    QVERIFY(error.isEmpty());
    QVERIFY(kind.load(3, 3, position, error));
    QCOMPARE(positions(kind), (QStringList{"1:50,60@9", "1:0,0@3", "3:0,0@3"}));

    // Loading again reads the rows added.
    QVERIFY(kind.load(1, 3, position, error));
    QCOMPARE(position, QPoint(0, 0));
    QCOMPARE(positions(kind), (QStringList{"1:50,60@9", "1:0,0@3", "3:0,0@3"}));
}

void TestPlacementStore::storedPositionIsRead()
{
    QFETCH(PositionKind, kind);
    QVERIFY(addPosition(kind, 2, 120, 33, 4));
    QVERIFY(addPosition(kind, 1, 7, 8, 4));

    // Each load below must find its own key's row in room 4, whatever the insertion order (key 2
    // was added first).
    QPoint position;
    QString error;
    QVERIFY(kind.load(2, 4, position, error));
    QCOMPARE(position, QPoint(120, 33));
    QVERIFY(kind.load(1, 4, position, error));
    QCOMPARE(position, QPoint(7, 8));
    QCOMPARE(positions(kind), (QStringList{"2:120,33@4", "1:7,8@4"}));
}

void TestPlacementStore::savedPositionChangesOnlyItsRow()
{
    QFETCH(PositionKind, kind);
    QVERIFY(addPosition(kind, 1, 0, 0, 4));
    QVERIFY(addPosition(kind, 2, 0, 0, 4));
    // The same key in room 5 must keep (0,0) when key 1 in room 4 is saved.
    QVERIFY(addPosition(kind, 1, 0, 0, 5));

    QString error;
    QVERIFY(kind.save(1, 4, QPoint(239, 119), error));
    QVERIFY(error.isEmpty());
    // Only the first row changed; the row order is kept.
    QCOMPARE(positions(kind), (QStringList{"1:239,119@4", "2:0,0@4", "1:0,0@5"}));

    // A device without a row stays without one.
    QVERIFY(kind.save(3, 4, QPoint(10, 10), error));
    QCOMPARE(positions(kind), (QStringList{"1:239,119@4", "2:0,0@4", "1:0,0@5"}));
}

void TestPlacementStore::deletedPositionRemovesOnlyItsRow()
{
    QFETCH(PositionKind, kind);
    QVERIFY(addPosition(kind, 1, 10, 20, 4));
    QVERIFY(addPosition(kind, 2, 30, 40, 4));
    QVERIFY(addPosition(kind, 1, 50, 60, 5));

    QString error;
    // Removes key 1 in room 4 only; key 1 in room 5 stays.
    QVERIFY(kind.remove(1, 4, error));
    QCOMPARE(positions(kind), (QStringList{"2:30,40@4", "1:50,60@5"}));
    QVERIFY(kind.remove(1, 4, error)); // nothing left to remove
    QCOMPARE(positions(kind), (QStringList{"2:30,40@4", "1:50,60@5"}));
}

void TestPlacementStore::refusedWritesLeaveTheRows_data()
{
    QTest::addColumn<PositionKind>("kind");
    QTest::addColumn<QString>("event");
    // Six rows: each kind with each event, tagged like "tbl_3d_view_light insert".
    for (const PositionKind &kind : {lightKind, climateKind}) {
        for (const char *event : {"insert", "update", "delete"})
            QTest::newRow(qPrintable(kind.table + " " + event)) << kind << QString(event);
    }
}

void TestPlacementStore::refusedWritesLeaveTheRows()
{
    QFETCH(PositionKind, kind);
    QFETCH(QString, event);
    QVERIFY(addPosition(kind, 1, 10, 20, 4));
    QVERIFY(refuse(event, kind.table));
    // Taken after the trigger exists, to be compared once the refused write is done.
    const QStringList before = positions(kind);

    QString error;
    // Starts true so the check below passes only if the called function answered false.
    bool stored = true;
    if (event == "insert") {
        // An insert is met by loading key 2, which has no row in room 4; even refused, the load
        // sets the position to (0,0).
        QPoint position(9, 9);
        stored = kind.load(2, 4, position, error);
        QCOMPARE(position, QPoint(0, 0));
    } else if (event == "update") {
        // An update is met by saving key 1, which has a row; a delete by removing it.
        stored = kind.save(1, 4, QPoint(70, 80), error);
    } else {
        stored = kind.remove(1, 4, error);
    }
    QVERIFY(!stored);
    QVERIFY2(error.contains("refused"), qPrintable(error));
    QCOMPARE(positions(kind), before);
}

void TestPlacementStore::failedReadAnswersFalse()
{
    QFETCH(PositionKind, kind);
    QVERIFY(addPosition(kind, 1, 10, 20, 4));
    // Renaming xp1 makes the load's select fail.
    QVERIFY(gDatabase.execSql(QString("alter table %1 rename column xp1 to x").arg(kind.table)));

    QPoint position(9, 9);
    QString error;
    QVERIFY(!kind.load(1, 4, position, error));
    QVERIFY(!error.isEmpty());
    // A failed read still resets the position to (0,0) rather than leaving (9,9).
    QCOMPARE(position, QPoint(0, 0));
    // The device's row is not taken for missing: no second row is added.
    QCOMPARE(rowCount(kind.table), 1);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestPlacementStore)
#include "tst_placementstore.moc"
