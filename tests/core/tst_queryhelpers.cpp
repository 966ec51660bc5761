// The query helpers, both the plain and the bound-value forms.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/queryhelpers.h"
#include "tests/support/queryreads.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Matches the warning the database layer logs when a statement fails. Each test that expects a
// failure registers it with ignoreMessage once per failing call, and a registered warning that
// never appears fails the test.
const QRegularExpression execError("^Error: Fail to exec sql\\..*");

// Row reader handed to queryRowList and queryFirstRow; it turns the current row into the text of
// its name column.
QString nameOfRow(const QSqlQuery &query)
{
    return queryColumnText(query, "name");
}
} // namespace

// Each test runs against a fresh database file in its own temporary directory, holding only the
// table t that init creates.
class TestQueryHelpers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hasRecord();
    void missingTableLogsOnceAndHasNoRow();
    void failureIsToldApartFromNoRow();
    void stringValueKeepsPresetWithoutRow();
    void stringValueOfNullIsEmpty();
    void missingColumnReadsEmpty();
    void intValue_data();
    void intValue();
    void doubleValue();
    void stringListReplacesOldEntries();
    void intStringListKeepsStatementOrder();
    void boundTextsRoundTrip_data();
    void boundTextsRoundTrip();
    void queryLeavesNoStatementActive();
    void rowsAreReadInStatementOrder();
    void transactionStoresAllOrNothing();
    void roomPartsReadEveryRoomOnce();
    void roomPartsTellAFailure();

private:
    // Replaced in init; resetting deletes the previous QTemporaryDir, which removes the previous
    // test's directory and database file with it.
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestQueryHelpers::init()
{
    m_dir.reset(new QTemporaryDir);
    // The global connection is closed before it is renamed, so the create statement below runs
    // against the new q.db3 rather than the previous test's file.
    gDatabase.close();
    gDatabase.setDatabaseName(QDir(m_dir->path()).filePath("q.db3"));
    // Column d is declared nvarchar, so numbers stored there are text; the intValue and
    // doubleValue tests rely on this to check parsing.
    QVERIFY(gDatabase.execSql("create table t(id integer primary key,name nvarchar,n integer,d nvarchar)"));
}

void TestQueryHelpers::cleanup()
{
    // Closing here keeps the file from staying open while the temporary directory is removed.
    gDatabase.close();
}

void TestQueryHelpers::hasRecord()
{
    // The table starts empty. After the insert, the bound form matches the row with {1} and finds
    // nothing with {2}.
    QVERIFY(!queryHasRecord("select * from t"));
    QVERIFY(gDatabase.execSql("insert into t(name,n) values('a',1)"));
    QVERIFY(queryHasRecord("select * from t"));
    QVERIFY(queryHasRecord("select * from t where n=?", {1}));
    QVERIFY(!queryHasRecord("select * from t where n=?", {2}));
}

void TestQueryHelpers::missingTableLogsOnceAndHasNoRow()
{
    // One ignoreMessage is registered before each call, so each helper is expected to log its
    // failure exactly once.
    QTest::ignoreMessage(QtWarningMsg, execError);
    QVERIFY(!queryHasRecord("select * from missing"));
    QTest::ignoreMessage(QtWarningMsg, execError);
    QCOMPARE(queryIntValue("select * from missing", "n"), 0);
    QTest::ignoreMessage(QtWarningMsg, execError);
    QStringList list{"old"};
    QCOMPARE(queryStringList("select * from missing", "n", list), 0);
    // A failed statement still empties the output list, so the preset "old" entry is gone.
    QVERIFY(list.isEmpty());
}

// A caller that asks for the outcome gets the reason of a failed statement, and an empty answer stays silent.
void TestQueryHelpers::failureIsToldApartFromNoRow()
{
    // The error text stays empty when a statement succeeds but returns no row. Only a failed
    // statement fills it, and then it equals gDatabase.lastErrorText().
    QString error;
    QVERIFY(!queryHasRecord("select * from t", &error));
    QVERIFY(error.isEmpty());
    QString value;
    QVERIFY(!queryStringValue("select * from t where n=?", {1}, "name", value, &error));
    QVERIFY(error.isEmpty());

    QTest::ignoreMessage(QtWarningMsg, execError);
    QVERIFY(!queryHasRecord("select * from missing", &error));
    QVERIFY2(error.contains("missing"), qPrintable(error));
    QCOMPARE(gDatabase.lastErrorText(), error);

    // The error is cleared before each failing call, so the check after it proves that call set
    // the text rather than an earlier one.
    error.clear();
    QTest::ignoreMessage(QtWarningMsg, execError);
    QStringList list;
    QCOMPARE(queryIntStringList("select * from missing where n=?", {1}, "n", list, &error), 0);
    QVERIFY(!error.isEmpty());
    error.clear();
    QTest::ignoreMessage(QtWarningMsg, execError);
    QCOMPARE(queryDoubleValue("select nothing from missing", "n", &error), 0.0);
    QVERIFY(!error.isEmpty());
}

void TestQueryHelpers::stringValueKeepsPresetWithoutRow()
{
    // Without a row the preset value is left as it was, in both the plain and the bound form.
    QString value = "abc";
    QVERIFY(!queryStringValue("select * from t", "name", value));
    QCOMPARE(value, QString("abc"));
    QVERIFY(!queryStringValue("select * from t where name=?", {QString("x")}, "name", value));
    QCOMPARE(value, QString("abc"));
}

void TestQueryHelpers::stringValueOfNullIsEmpty()
{
    // This row has a NULL name and n = 5. The NULL reads as an empty string that overwrites the
    // preset, and the integer column reads as its text "5".
    QVERIFY(gDatabase.execSql("insert into t(n) values(5)"));
    QString value = "abc";
    QVERIFY(queryStringValue("select * from t", "name", value));
    QVERIFY(value.isEmpty());
    QVERIFY(queryStringValue("select * from t", "n", value));
    QCOMPARE(value, QString("5"));
}

void TestQueryHelpers::missingColumnReadsEmpty()
{
    QVERIFY(gDatabase.execSql("insert into t(name,n) values('a',1)"));
    QVERIFY(gDatabase.execSql("insert into t(name,n) values('b',2)"));
    QString value = "abc";
    // An unknown column is not an error. A string reads empty, an int reads 0, and a list gets one
    // "0" per row: two rows give {"0", "0"}.
    QVERIFY(queryStringValue("select * from t", "nope", value));
    QVERIFY(value.isEmpty());
    QCOMPARE(queryIntValue("select * from t", "nope"), 0);
    QStringList list;
    QCOMPARE(queryIntStringList("select * from t", "nope", list), 2);
    QCOMPARE(list, QStringList({"0", "0"}));
}

void TestQueryHelpers::intValue_data()
{
    // Integer conversion is all or nothing: "12x" gives 0, not 12, while "007" drops its leading
    // zeros and gives 7.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("number") << "42" << 42;
    QTest::newRow("negative") << "-7" << -7;
    QTest::newRow("trailing letters") << "12x" << 0;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("empty") << "" << 0;
}

void TestQueryHelpers::intValue()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);
    // Each data row starts from a fresh table, so the select sees exactly the one row inserted
    // here. The last check shows that a query matching no row also yields 0.
    QVERIFY(gDatabase.execSql("insert into t(d) values(?)", {stored}));
    QCOMPARE(queryIntValue("select d from t", "d"), expected);
    QCOMPARE(queryIntValue("select d from t where d=?", {stored}, "d"), expected);
    QCOMPARE(queryIntValue("select d from t where d='no such'", "d"), 0);
}

void TestQueryHelpers::doubleValue()
{
    QCOMPARE(queryDoubleValue("select d from t", "d"), 0.0);
    QVERIFY(gDatabase.execSql("insert into t(d) values('3.25')"));
    QCOMPARE(queryDoubleValue("select d from t", "d"), 3.25);
    QCOMPARE(queryDoubleValue("select d from t where d=?", {QString("3.25")}, "d"), 3.25);
}

void TestQueryHelpers::stringListReplacesOldEntries()
{
    QVERIFY(gDatabase.execSql("insert into t(name) values('a')"));
    QVERIFY(gDatabase.execSql("insert into t(name) values('b')"));
    // Stale entries are replaced rather than appended to. The return value is the row count: 2,
    // then 1.
    QStringList list{"stale1", "stale2", "stale3"};
    QCOMPARE(queryStringList("select name from t order by id", "name", list), 2);
    QCOMPARE(list, QStringList({"a", "b"}));
    QCOMPARE(queryStringList("select name from t where name<>?", {QString("a")}, "name", list), 1);
    QCOMPARE(list, QStringList({"b"}));
}

void TestQueryHelpers::intStringListKeepsStatementOrder()
{
    // The values are inserted out of numeric order. The extra row inserted with only a name has a
    // NULL d, which reads as "0".
    for (const char *n : {"3", "1", "2", "007"})
        QVERIFY(gDatabase.execSql("insert into t(d) values(?)", {QString(n)}));
    QVERIFY(gDatabase.execSql("insert into t(name) values('null d')"));
    QStringList list;
    QCOMPARE(queryIntStringList("select d from t order by id", "d", list), 5);
    QCOMPARE(list, QStringList({"3", "1", "2", "7", "0"}));
    // The list follows the order by id, not numeric order, and "007" comes back as "7". In the
    // bound form, the NULL row fails d<>'1' under SQL null rules, so 3 rows remain rather than 4.
    QCOMPARE(queryIntStringList("select d from t where d<>? order by id", {QString("1")}, "d", list), 3);
    QCOMPARE(list, QStringList({"3", "2", "7"}));
}

void TestQueryHelpers::boundTextsRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    // Quotes, printf-style percent signs, an injection string and non-Latin characters must all
    // come back unchanged when passed as bound values.
    QTest::newRow("quotes") << QString("Tom's \"big\" room");
    QTest::newRow("percent") << QString("50% off %s %d");
    QTest::newRow("injection") << QString("' or '1'='1");
    QTest::newRow("non-latin") << QString::fromUtf8("Ñandú 部屋 Комната");
}

void TestQueryHelpers::boundTextsRoundTrip()
{
    QFETCH(QString, text);
    // A second row with another name makes sure each query picks the matching row rather than just
    // any row; n = 2 identifies the row with the test text.
    QVERIFY(gDatabase.execSql("insert into t(name,n) values(?,?)", {QString("other"), 1}));
    QVERIFY(gDatabase.execSql("insert into t(name,n) values(?,?)", {text, 2}));
    QVERIFY(queryHasRecord("select * from t where name=?", {text}));
    QCOMPARE(queryIntValue("select * from t where name=?", {text}, "n"), 2);
    QString back;
    QVERIFY(queryStringValue("select name from t where n=?", {2}, "name", back));
    QCOMPARE(back, text);
    QStringList list;
    QCOMPARE(queryStringList("select name from t where name=?", {text}, "name", list), 1);
    QCOMPARE(list.first(), text);
}

void TestQueryHelpers::queryLeavesNoStatementActive()
{
    // Two rows are inserted, so a helper that stepped only to the first row would leave its
    // statement mid-result.
    QVERIFY(gDatabase.execSql("insert into t(name) values('a')"));
    QVERIFY(gDatabase.execSql("insert into t(name) values('b')"));
    QVERIFY(queryHasRecord("select * from t"));
    // A statement left stepping would keep the table locked; dropping it must work at once.
    QVERIFY(gDatabase.execSql("drop table t"));
}

void TestQueryHelpers::rowsAreReadInStatementOrder()
{
    // The rows get ids 1, 2 and 3 for b, c and a. Excluding "c" and ordering by name gives {a, b},
    // and ordering by id desc makes "a" the first row.
    for (const char *name : {"b", "c", "a"})
        QVERIFY(gDatabase.execSql("insert into t(name) values(?)", {QString(name)}));
    QString error;
    QCOMPARE(queryRowList("select name from t where name<>? order by name", {"c"}, nameOfRow, &error),
             QList<QString>({"a", "b"}));
    QString first = "kept";
    QVERIFY(queryFirstRow("select name from t order by id desc", {}, nameOfRow, first, &error));
    QCOMPARE(first, QString("a"));
    // With no match the function returns false, leaves first untouched and sets no error.
    QVERIFY(!queryFirstRow("select name from t where name=?", {"z"}, nameOfRow, first, &error));
    QCOMPARE(first, QString("a"));
    QCOMPARE(error, QString());

    // On failure the row list is empty and the error names the table, while the output of
    // queryFirstRow keeps "a".
    QTest::ignoreMessage(QtWarningMsg, execError);
    QVERIFY(queryRowList("select name from missing", {}, nameOfRow, &error).isEmpty());
    QVERIFY2(error.contains("missing"), qPrintable(error));
    error.clear();
    QTest::ignoreMessage(QtWarningMsg, execError);
    QVERIFY(!queryFirstRow("select name from missing", {}, nameOfRow, first, &error));
    QVERIFY2(error.contains("missing"), qPrintable(error));
    QCOMPARE(first, QString("a"));
}

void TestQueryHelpers::transactionStoresAllOrNothing()
{
    QString error;
    // A step that succeeds commits its row and leaves the error empty.
    QVERIFY(runTransaction([] { return gDatabase.execSql("insert into t(name) values('a')"); }, &error));
    QCOMPARE(error, QString());

    // The second step fails: the first one's row goes too, and the reason is the failed step's.
    QTest::ignoreMessage(QtWarningMsg, execError);
    // The && stops at the first false step. The insert into the missing table fails, so 'b' is
    // rolled back with it, only 'a' remains, and transactionDepth returns to 0.
    QVERIFY(!runTransaction(
        [] {
            return gDatabase.execSql("insert into t(name) values('b')") &&
                   gDatabase.execSql("insert into missing(name) values('c')");
        },
        &error));
    QVERIFY2(error.contains("missing"), qPrintable(error));
    QStringList names;
    QCOMPARE(queryStringList("select name from t", "name", names), 1);
    QCOMPARE(names, QStringList({"a"}));
    QCOMPARE(gDatabase.transactionDepth(), 0);
}

// Rooms read a part at a time: every row of every room asked for, once, the parts in the order of the list, a part
// shorter than a statement's list included; rooms not asked for are not read.
void TestQueryHelpers::roomPartsReadEveryRoomOnce()
{
    // The many single-row inserts run inside one explicit transaction and are committed together.
    QVERIFY(gDatabase.execSql("begin"));
    // Rooms 1 to 2*roomsPerStatement+10 get two rows each, named "room.k", with n set to the room.
    for (int room = 1; room <= 2 * roomsPerStatement + 10; ++room) {
        for (int k = 0; k < 2; ++k)
            QVERIFY(gDatabase.execSql("insert into t(name,n) values(?,?)", {QString("%1.%2").arg(room).arg(k), room}));
    }
    QVERIFY(gDatabase.execSql("commit"));
    QVector<int> rooms;
    // The requested rooms run downward from 2R+5 to 3, where R is roomsPerStatement, so rooms 1, 2
    // and the top five are never asked for. That makes 2R+3 rooms, plus 1000, for 2R+4 in all: two
    // full parts and a final part of 4.
    for (int room = 2 * roomsPerStatement + 5; room >= 3; room -= 1)
        rooms.append(room);
    rooms.append(1000); // no rows
    QStringList read;
    // "absent" is not a column of t. Resolving it on every row must still give 0 as an integer and
    // a null value.
    ColumnIndexes columns({"name", "n", "absent"});
    const std::optional<StoreFailure> failure =
        readRoomParts("select * from t where n in (%1) order by n desc,id asc", rooms, [&](const QSqlQuery &query) {
            columns.resolve(query);
            QCOMPARE(columns.integer(query, 2), 0);
            QVERIFY(columns.value(query, 2).isNull());
            read << QString("%1:%2").arg(columns.text(query, 0)).arg(columns.integer(query, 1));
        });
    QVERIFY(!failure);
    QStringList expected;
    // Each requested room that exists adds two entries, for example "3.0:3" and "3.1:3"; room 1000
    // adds none.
    for (const int room : qAsConst(rooms)) {
        if (room <= 2 * roomsPerStatement + 10) {
            for (int k = 0; k < 2; ++k)
                expected << QString("%1.%2:%1").arg(room).arg(k);
        }
    }
    QCOMPARE(read, expected);
}

void TestQueryHelpers::roomPartsTellAFailure()
{
    // This pattern matches any warning that mentions the missing table, not only execError.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*missing.*"));
    int rows = 0;
    const std::optional<StoreFailure> failure =
        readRoomParts("select * from missing where n in (%1)", {1, 2, 3}, [&](const QSqlQuery &) { ++rows; });
    // A failed statement comes back as a StoreFailure with a reason, and the row callback never
    // runs.
    QVERIFY(failure);
    QVERIFY(!failure->reason.isEmpty());
    QCOMPARE(rows, 0);
}

// The class declaring Q_OBJECT lives in this .cpp, so its moc output must be included here.
QTEST_GUILESS_MAIN(TestQueryHelpers)
#include "tst_queryhelpers.moc"
