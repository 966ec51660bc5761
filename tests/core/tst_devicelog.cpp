// The device log writer: one row per change of a device's reported state.

#include "core/cppsqlite3db.h"
#include "core/databaseinit.h"
#include "core/devicelog.h"
#include "core/globals.h"
#include "core/queryhelpers.h"
#include "tests/support/queryreads.h"

#include <QDateTime>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Counts every row of tbl_log, read through the alias n.
int logRows()
{
    return queryIntValue("select count(*) as n from tbl_log", "n");
}

// Gives the region, floor and room the same id and links the floor to the region and the room to
// both. Room 1 with "A", "1" and "101" is the place whose address the log writes as "A-1-101".
void addRoom(int roomId, const QString &region, const QString &floor, const QString &room)
{
    QVERIFY(gDatabase.execSql("insert into tbl_region(region_name,region_id) values(?,?)", {region, roomId}));
    QVERIFY(gDatabase.execSql("insert into tbl_floor(floor_name,floor_id,region_id) values(?,?,?)",
                              {floor, roomId, roomId}));
    QVERIFY(gDatabase.execSql("insert into tbl_room(room_name,room_id,floor_id,region_id) values(?,?,?,?)",
                              {room, roomId, roomId, roomId}));
}

// Writes a row straight into tbl_log with a fixed address and device, so DeviceLogStore::add and
// its repeat check are not involved. Returns the new row's id as the largest id, or 0 when the
// insert fails.
int addEntry(const QString &time, const QString &event, int type = 0)
{
    if (!gDatabase.execSql("insert into tbl_log(log_type,log_address,log_device,log_event,log_time) "
                           "values(?,'A-1-101','light_Lamp',?,?)",
                           {type, event, time}))
        return 0;
    return queryIntValue("select max(id) as id from tbl_log", "id");
}

// The event text of every row in id order, the order in which rows were written.
QStringList events()
{
    QStringList list;
    queryStringList("select log_event from tbl_log order by id", "log_event", list);
    return list;
}

} // namespace

class TestDeviceLog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writesTheRow();
    void repeatsAreSkipped();
    void otherKeyOrTypeIsNew();
    void missingRoomFloorOrRegionWritesNothing_data();
    void missingRoomFloorOrRegionWritesNothing();
    void sameSecondTieGoesToTheLatestInsert();
    void textsRoundTrip_data();
    void textsRoundTrip();
    void rangeIsListedInSlices();
    void slicesReadTheTimeIndex();
    void entriesAreReadByIdAndCut();
    void exportReadsTheRangeNewestFirst();
    void deletesAndPurges();
    void refusedWritesChangeNothing_data();
    void refusedWritesChangeNothing();
    void typeNames();

private:
    // A new temporary directory per test. Resetting it in init drops the previous directory and
    // the database file in it.
    QScopedPointer<QTemporaryDir> m_dir;
};

// Each test starts on a new database file in a new directory, with gAppDirPath pointing there and
// room 1 known as A/1/101.
void TestDeviceLog::init()
{
    m_dir.reset(new QTemporaryDir);
    gAppDirPath = m_dir->path();
    gRetainDays = "30";
    createDatabaseTables(QDir(m_dir->path()).filePath("log.db3"));
    addRoom(1, "A", "1", "101");
}

void TestDeviceLog::cleanup()
{
    // Closes the shared connection so the next init can create its own file.
    gDatabase.close();
}

void TestDeviceLog::writesTheRow()
{
    // log_time holds whole seconds, so the stamp is checked against the clock with a second's
    // margin on either side.
    const QDateTime before = QDateTime::currentDateTime();
    // The arguments are device, event, room id and log type. Room 1 is the one made in init.
    QVERIFY(DeviceLogStore::add("light_Lamp", "light on", 1, 0));
    QCOMPARE(logRows(), 1);
    QSqlQuery row = gDatabase.querySql("select * from tbl_log");
    QVERIFY(row.next());
    QCOMPARE(row.value("log_type").toInt(), 0);
    QCOMPARE(row.value("log_address").toString(), QString("A-1-101"));
    QCOMPARE(row.value("log_device").toString(), QString("light_Lamp"));
    QCOMPARE(row.value("log_event").toString(), QString("light on"));
    const QString time = row.value("log_time").toString();
    QVERIFY(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$").match(time).hasMatch());
    const QDateTime stamped = QDateTime::fromString(time, "yyyy-MM-dd HH:mm:ss");
    QVERIFY(stamped >= before.addSecs(-1) && stamped <= QDateTime::currentDateTime().addSecs(1));
}

// A write is skipped only when the event equals the device's last stored event. "on" after "off"
// is written again, and "On" differs from "on" because case counts.
void TestDeviceLog::repeatsAreSkipped()
{
    QVERIFY(DeviceLogStore::add("light_Lamp", "on", 1, 0));
    QVERIFY(DeviceLogStore::add("light_Lamp", "on", 1, 0));
    QCOMPARE(logRows(), 1);
    QVERIFY(DeviceLogStore::add("light_Lamp", "off", 1, 0));
    QCOMPARE(logRows(), 2);
    QVERIFY(DeviceLogStore::add("light_Lamp", "on", 1, 0));
    QCOMPARE(logRows(), 3);
    QVERIFY(DeviceLogStore::add("light_Lamp", "On", 1, 0)); // case counts
    QCOMPARE(logRows(), 4);
}

// A different device, a different log type, or a different address each start a new entry.
// Renaming the room turns the address into "A-1-102", so the same event is stored again.
void TestDeviceLog::otherKeyOrTypeIsNew()
{
    QVERIFY(DeviceLogStore::add("light_Lamp", "on", 1, 0));
    QVERIFY(DeviceLogStore::add("light_Desk", "on", 1, 0));
    QVERIFY(DeviceLogStore::add("light_Lamp", "on", 1, 1));
    QCOMPARE(logRows(), 3);
    // A renamed room makes the next event a new entry.
    QVERIFY(gDatabase.execSql("update tbl_room set room_name='102' where room_id=1"));
    QVERIFY(DeviceLogStore::add("light_Lamp", "on", 1, 0));
    QCOMPARE(logRows(), 4);
}

void TestDeviceLog::missingRoomFloorOrRegionWritesNothing_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("room") << "delete from tbl_room";
    QTest::newRow("region") << "delete from tbl_region";
    QTest::newRow("floor") << "delete from tbl_floor";
    QTest::newRow("floor of another region") << "update tbl_floor set region_id=9";
}

// Each damage removes part of the place or moves the floor to region 9, which has no row. add
// still reports success but writes no row.
void TestDeviceLog::missingRoomFloorOrRegionWritesNothing()
{
    QFETCH(QString, damage);
    QVERIFY(gDatabase.execSql(damage));
    QVERIFY(DeviceLogStore::add("master", "on", 1, 0));
    QCOMPARE(logRows(), 0);
}

// The ids break the tie between equal times: "on" was inserted last, so a new "on" is a repeat
// (still 2 rows) and "off" is new (3 rows).
void TestDeviceLog::sameSecondTieGoesToTheLatestInsert()
{
    // Two earlier entries stamped with the same second; the second one inserted is the device's last state.
    const QString second = QDateTime::currentDateTime().addSecs(-10).toString("yyyy-MM-dd HH:mm:ss");
    for (const char *event : {"off", "on"})
        QVERIFY(gDatabase.execSql("insert into tbl_log(log_type,log_address,log_device,log_event,log_time) "
                                  "values(0,'A-1-101','master',?,?)",
                                  {QString(event), second}));
    QVERIFY(DeviceLogStore::add("master", "on", 1, 0));
    QCOMPARE(logRows(), 2);
    QVERIFY(DeviceLogStore::add("master", "off", 1, 0));
    QCOMPARE(logRows(), 3);
}

void TestDeviceLog::textsRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    // Quotes, printf-style percent signs and non-Latin letters must be stored unchanged and must
    // still match on the second add, which is skipped as a repeat.
    QTest::newRow("quotes") << QString("O'Neil's \"Suite\"");
    QTest::newRow("percent") << QString("100% %s %d");
    QTest::newRow("non-latin") << QString::fromUtf8("Größe 客房 غرفة");
}

void TestDeviceLog::textsRoundTrip()
{
    QFETCH(QString, name);
    addRoom(2, name, name, name);
    const QString device = "light_" + name;
    QVERIFY(DeviceLogStore::add(device, name, 2, 0));
    QVERIFY(DeviceLogStore::add(device, name, 2, 0));
    QCOMPARE(logRows(), 1);
    QString stored;
    QVERIFY(queryStringValue("select * from tbl_log", "log_address", stored));
    // The address is region, floor and room joined by dashes; here all three are the same name.
    QCOMPARE(stored, name + "-" + name + "-" + name);
    QVERIFY(queryStringValue("select * from tbl_log", "log_device", stored));
    QCOMPARE(stored, device);
    QVERIFY(queryStringValue("select * from tbl_log", "log_event", stored));
    QCOMPARE(stored, name);
}

void TestDeviceLog::rangeIsListedInSlices()
{
    QList<int> inRange;
    // Entries e0 to e4 are one second apart from 08:00:00. Prepending leaves inRange newest first,
    // the order the slices hand out.
    for (int i = 0; i < 5; ++i)
        inRange.prepend(addEntry(QString("2026-12-10 08:00:0%1").arg(i), QString("e%1").arg(i)));
    // Two more of the last second, written later: the latest written comes first among them.
    const int sameSecond = addEntry("2026-12-10 08:00:04", "e4 again");
    inRange.prepend(sameSecond);
    // One entry falls just before the range and one just after it, and neither may appear.
    addEntry("2026-12-09 23:59:59", "before");
    addEntry("2026-12-10 09:00:01", "after");
    DeviceLogFilter filter;
    filter.from = "2026-12-10 08:00:00";
    filter.to = "2026-12-10 09:00:00";
    // Each slice goes on after the last entry of the one before, newest first, until a slice is not full.
    QList<int> ids;
    std::optional<LogKey> after;
    QList<int> sizes;
    // Each call goes on after the key of the last entry it returned. Six entries in slices of
    // three give sizes 3, 3, 0: the second slice is full, so it still returns a key, and only the
    // empty third slice returns none.
    do {
        const StoreRead<LogSlice> slice = DeviceLogSlices::sliceAfter(filter, after, 3);
        QVERIFY2(slice.ok(), qPrintable(slice.error()));
        for (const qint64 id : slice->ids)
            ids << int(id);
        sizes << slice->ids.size();
        after = slice->last;
    } while (after);
    QCOMPARE(ids, inRange);
    QCOMPARE(sizes, QList<int>({3, 3, 0}));

    // With the last key taken when the list was begun, entries written since stay out.
    const StoreRead<std::optional<qint64>> last = DeviceLogSlices::lastKey();
    QVERIFY(last.ok() && last->has_value());
    filter.lastKey = **last;
    addEntry("2026-12-10 08:30:00", "written since");
    // One slice of ten holds all six entries. It is not full, so it carries no key to go on from.
    const StoreRead<LogSlice> again = DeviceLogSlices::sliceAfter(filter, std::nullopt, 10);
    QVERIFY(again.ok());
    QCOMPARE(again->ids.size(), inRange.size());
    QCOMPARE(int(again->ids.first()), inRange.first());
    QVERIFY(!again->last);

    // An empty log has no last key.
    QVERIFY(gDatabase.execSql("delete from tbl_log"));
    const StoreRead<std::optional<qint64>> none = DeviceLogSlices::lastKey();
    QVERIFY(none.ok() && !none->has_value());
}

void TestDeviceLog::slicesReadTheTimeIndex()
{
    DeviceLogFilter filter;
    filter.from = "2026-12-10 00:00:00";
    filter.to = "2026-12-10 12:00:00";
    // The table is empty here; the plan depends on the statement, not on the rows.
    filter.lastKey = 1000;
    // The first slice and one that goes on after a key: each a search of the times' index, in the list's order, so
    // that it stops after the entries it hands instead of sorting or walking the whole log.
    const QVector<std::optional<LogKey>> keys = {std::nullopt, LogKey{"2026-12-10 11:00:00", 40}};
    for (const std::optional<LogKey> &after : keys) {
        QVariantList values;
        const QString sql = DeviceLogSlices::sliceStatement(filter, after, 50, values);
        // The statement is explained with the same bound values it would run with.
        QSqlQuery plan = gDatabase.querySql("explain query plan " + sql, values);
        QVERIFY2(plan.isActive(), qPrintable(plan.lastError().text()));
        QStringList steps;
        while (plan.next())
            steps << plan.value("detail").toString();
        const QString shown = steps.join(" | ");
        // A single step means SQLite neither sorts the rows separately, as a temp b-tree step for
        // ORDER BY would show, nor scans the table.
        QCOMPARE(steps.size(), 1);
        QVERIFY2(steps.first().startsWith("SEARCH tbl_log USING") && steps.first().contains(" INDEX idx_log_list ("),
                 qPrintable(shown));
        QVERIFY2(steps.first().contains("log_time>? AND log_time<?"), qPrintable(shown));
    }
}

void TestDeviceLog::entriesAreReadByIdAndCut()
{
    // Entry a is given log type 1 so the type read back can be told from the default 0.
    const int a = addEntry("2026-12-10 08:00:00", "a", 1);
    // 200 two-byte letters: 400 bytes, so the record's 255 bytes end inside one.
    const int b = addEntry("2026-12-10 08:00:01", QString(200, QChar(0x00E9)));
    // An empty id list is a successful read with no records.
    const StoreRead<QList<logRecord>> none = DeviceLogStore::entries({});
    QVERIFY(none.ok());
    QCOMPARE(none->size(), 0);
    // The unknown id 9999 is left out, and the others come back in the order asked, not in id
    // order.
    const StoreRead<QList<logRecord>> records = DeviceLogStore::entries({b, 9999, a});
    QVERIFY(records.ok());
    QCOMPARE(records->size(), 2);
    // In the order asked for.
    QCOMPARE(records->at(0).id, b);
    QCOMPARE(records->at(1).id, a);
    for (const logRecord &record : *records) {
        QCOMPARE(QByteArray(record.log_address), QByteArray("A-1-101"));
        QCOMPARE(QByteArray(record.log_device), QByteArray("light_Lamp"));
        if (record.id == a) {
            QCOMPARE(record.log_type, 1);
            QCOMPARE(QByteArray(record.log_time), QByteArray("2026-12-10 08:00:00"));
        } else {
            QCOMPARE(record.id, b);
            // A 128th two-byte letter would end past byte 255, so only 127 of them, 254 bytes, are
            // kept whole.
            QCOMPARE(QString::fromUtf8(record.log_event), QString(127, QChar(0x00E9)));
        }
    }

    // A read that fails is no empty answer.
    QVERIFY(gDatabase.execSql("drop table tbl_log"));
    // ignoreMessage expects the warning from the failing statement; if that warning is not
    // printed, the test fails.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Fail to exec sql"));
    QVERIFY(!DeviceLogStore::entries({a}).ok());
}

void TestDeviceLog::exportReadsTheRangeNewestFirst()
{
    // Two entries share 08:00:00. They are read newest first by time and then by insertion, and
    // the next day's entry lies outside the range.
    addEntry("2026-12-10 08:00:00", "first of the second");
    addEntry("2026-12-10 09:00:00", "later", 1);
    addEntry("2026-12-10 08:00:00", "second of the second");
    addEntry("2026-12-11 08:00:00", "after the range");
    QStringList taken;
    QList<int> types;
    // Returning true asks for the next line.
    const auto take = [&](const DeviceLogLine &line) {
        taken << line.time + " " + line.event;
        types << line.type;
        return true;
    };
    QString error;
    QVERIFY(DeviceLogStore::readRange("2026-12-10 08:00:00", "2026-12-10 09:00:00", take, &error));
    QCOMPARE(taken, QStringList({"2026-12-10 09:00:00 later", "2026-12-10 08:00:00 second of the second",
                                 "2026-12-10 08:00:00 first of the second"}));
    QCOMPARE(types, QList<int>({1, 0, 0}));
    QVERIFY(error.isEmpty());

    // A taker that gives up ends the read, and the read does not pass for whole.
    int calls = 0;
    // The taker stops at the first line, so it runs once and readRange returns false. The error
    // argument is left out here.
    QVERIFY(!DeviceLogStore::readRange("2026-12-10 08:00:00", "2026-12-10 09:00:00", [&calls](const DeviceLogLine &) {
        ++calls;
        return false;
    }));
    QCOMPARE(calls, 1);

    QVERIFY(gDatabase.execSql("drop table tbl_log"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Fail to exec sql"));
    QVERIFY(!DeviceLogStore::readRange("2026-12-10 08:00:00", "2026-12-10 09:00:00", take, &error));
    // The error carries SQLite's own message for the dropped table.
    QVERIFY2(error.contains("no such table"), qPrintable(error));
}

void TestDeviceLog::deletesAndPurges()
{
    const int a = addEntry("2026-12-01 08:00:00", "a");
    const int b = addEntry("2026-12-02 08:00:00", "b");
    addEntry("2026-12-03 08:00:00", "c");
    const int d = addEntry("2026-12-04 08:00:00", "d");
    // An empty id list deletes nothing and still succeeds.
    QVERIFY(DeviceLogStore::deleteEntries({}));
    // The unknown id 9999 is passed over without failing the delete.
    QVERIFY(DeviceLogStore::deleteEntries({a, d, 9999}));
    QCOMPARE(events(), QStringList({"b", "c"}));
    // b is stamped exactly at the given time and is purged, so only c remains.
    QVERIFY(DeviceLogStore::purgeBefore("2026-12-02 08:00:00"));
    QCOMPARE(events(), QStringList{"c"});
    Q_UNUSED(b);

    // More entries than one statement deletes.
    QVERIFY(gDatabase.beginTransaction());
    QVector<int> many;
    for (int i = 0; i < 1200; ++i)
        many << addEntry("2026-12-05 08:00:00", "many");
    QVERIFY(gDatabase.commitTransaction());
    QVERIFY(DeviceLogStore::deleteEntries(many));
    QCOMPARE(events(), QStringList{"c"});
}

void TestDeviceLog::refusedWritesChangeNothing_data()
{
    QTest::addColumn<QString>("refusedWhen");
    QTest::addColumn<int>("write"); // 0 a new entry, 1 delete, 2 purge
    QTest::newRow("new entry") << "insert" << 0;
    QTest::newRow("delete") << "delete" << 1;
    QTest::newRow("purge") << "delete" << 2;
}

void TestDeviceLog::refusedWritesChangeNothing()
{
    QFETCH(QString, refusedWhen);
    QFETCH(int, write);
    QVector<int> ids;
    QVERIFY(gDatabase.beginTransaction());
    // 600 ids need more than one delete statement, and all of them are dated before the purge
    // bound of 2026-12-02.
    for (int i = 0; i < 600; ++i)
        ids << addEntry("2026-12-01 08:00:00", QString("e%1").arg(i));
    QVERIFY(gDatabase.commitTransaction());
    // The delete fails in its second statement: what the first deleted comes back.
    QVERIFY(gDatabase.execSql(QString("create trigger refuse before %1 on tbl_log when %2 begin "
                                      "select raise(abort,'refused'); end")
                                  .arg(refusedWhen, write == 0 ? "1" : QString("old.id=%1").arg(ids.last()))));
    const QStringList before = events();
    QString error;
    bool stored = true;
    if (write == 0)
        stored = DeviceLogStore::add("light_Lamp", "on", 1, 0);
    else if (write == 1)
        stored = DeviceLogStore::deleteEntries(ids, &error);
    else
        stored = DeviceLogStore::purgeBefore("2026-12-02 00:00:00", &error);
    // Each write must fail, report the trigger's text (add takes no error argument), leave every
    // event as it was, and leave no transaction open.
    QVERIFY(!stored);
    if (write != 0)
        QVERIFY2(error.contains("refused"), qPrintable(error));
    QCOMPARE(events(), before);
    QCOMPARE(gDatabase.transactionDepth(), 0);
}

void TestDeviceLog::typeNames()
{
    // Types 0 and 1 have names. Type 7 has none, and QHash::value then returns an empty QString.
    const QHash<int, QString> names = DeviceLogStore::typeNames();
    QCOMPARE(names.value(0), QString("device status"));
    QCOMPARE(names.value(1), QString("device alert"));
    QCOMPARE(names.value(7), QString());
}

QTEST_GUILESS_MAIN(TestDeviceLog)
#include "tst_devicelog.moc"
