// The project database connection: opening on demand, connection names, schema questions, bound values and
// transactions.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/idlememory.h"
#include "core/queryhelpers.h"
#include "core/sqltransaction.h"
#include "tests/support/faultydisk.h"
#include "tests/support/otherprogram.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// Qt Test fixture: every slot works on the shared gDatabase object, which init() points at a new
// file in a fresh temporary folder before each test and cleanup() closes after it, so no test sees
// another's tables, open statements or transaction.
class TestCppSQLite3DB : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so the faulty disk is in place for the whole run; later
    // tests only switch it to full or read its counters.
    void initTestCase();
    // Runs before every test function, and once per data row for data-driven tests.
    void init();
    void cleanup();

    void opensOnDemandAndCreatesTheFile();
    void connectionNamesCountUp();
    void setDatabaseNameWaitsForTheNextOpen();
    void failedOpenRetriesWithANewConnection();
    void failingStatementIsFalseAndQueryEmpty();
    void tableExistIsExact();
    void columnExistIgnoresCase();
    void addColumnAddsOnceWithDefaults();
    // Qt Test calls a function with the _data suffix first and runs the test of the same name once
    // per row it adds.
    void boundValuesAreStoredAsGiven_data();
    void boundValuesAreStoredAsGiven();
    void bracketedIndexColumn();
    void preparedStatementsRunAgainWithNewValues();
    void insertsKeptPreparedGiveTheNewRowsId();
    void insertsKeptPreparedFailAsAnyStatement();
    void intColumnReadsAsTheQueryHelpersDo();
    void intColumnFailsAsAnyStatement();
    void commitIsSyncedWithItsFolder();
    void transactionRollsBack();
    void nestedTransactionUndoesOnlyItsOwnPart();
    void guardRollsBackUnlessCommitted();
    void afterCommitWaitsForTheOutermostCommit();
    void afterCommitIsDroppedWithItsTransaction();
    void afterRollbackRunsOnlyWhenItsWorkIsUndone();
    void commitRefusedByAnotherProgramEndsTheTransaction_data();
    void commitRefusedByAnotherProgramEndsTheTransaction();
    void statementsGiveUpOnALockHeldElsewhere();
    void transactionEndedByTheDatabaseStaysEnded_data();
    void transactionEndedByTheDatabaseStaysEnded();
    void closeWithoutHandleDoesNothing();
    void releasingIdleMemoryKeepsTheRowsAndOpensNothing();
    void processEndsCleanlyWithTheDatabaseOpen();

private:
    // Builds a path inside this test's temporary folder; the default name is the file that init()
    // gives gDatabase.
    QString dbPath(const QString &name = "test.db3") const { return QDir(m_dir->path()).filePath(name); }
    // Replaced in each init(); resetting destroys the previous QTemporaryDir, which removes its
    // folder and the files left in it.
    QScopedPointer<QTemporaryDir> m_dir;
};

// A disk as good as full: the file may not grow by a single page.
static bool fillTheDisk()
{
    // Reads the current size in pages so that the limit set below equals it: any statement needing
    // one more page then fails.
    QSqlQuery pages = gDatabase.querySql("PRAGMA page_count");
    // No row means the size is unknown; returning false makes the caller's QVERIFY fail instead of
    // setting a limit from a missing value.
    if (!pages.next())
        return false;
    const int pageCount = pages.value(0).toInt();
    pages.finish();
    return gDatabase.execSql(QString("PRAGMA max_page_count=%1").arg(pageCount));
}

void TestCppSQLite3DB::initTestCase()
{
    faultydisk::install();
}

void TestCppSQLite3DB::init()
{
    // A fresh folder per test, so each test starts without a database file.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // Closed first because a new name only takes effect at the next open; a connection left open
    // would keep the previous test's file.
    gDatabase.close();
    gDatabase.setDatabaseName(dbPath());
}

void TestCppSQLite3DB::cleanup()
{
    // Closing here also ends any transaction a test left open, which undoes it, so nothing carries
    // into the next test.
    gDatabase.close();
}

void TestCppSQLite3DB::opensOnDemandAndCreatesTheFile()
{
    QVERIFY(!gDatabase.isOpen());
    QVERIFY(!QFile::exists(dbPath()));
    // Qt Test fails the test if an ignored message is never printed, so each such line also
    // asserts that the warning appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: Fail to exec sql\\..*"));
    // The statement fails because the table does not exist, yet running it is what opens the
    // connection and creates the file.
    QVERIFY(!gDatabase.execSql("select * from tbl_room"));
    QVERIFY(gDatabase.isOpen());
    QVERIFY(QFile::exists(dbPath()));
    QVERIFY(gDatabase.tables().isEmpty());
}

void TestCppSQLite3DB::connectionNamesCountUp()
{
    // Read before the first open: the name takes the counter's value at open time and the counter
    // then moves on by one.
    const int before = gDbConnectionCounter;
    QVERIFY(gDatabase.execSql("create table t(id integer primary key)"));
    const QString first = gDatabase.connectionName();
    QCOMPARE(first, QString("default_%1").arg(before));
    QVERIFY(QSqlDatabase::contains(first));
    gDatabase.close();
    // Closing removes the named connection from Qt's registry, not just the handle.
    QVERIFY(!QSqlDatabase::contains(first));
    // This question reopens on demand under the next name, default_<before+1>, and finds the table
    // on disk.
    QVERIFY(gDatabase.isTableExist("t"));
    QCOMPARE(gDatabase.connectionName(), QString("default_%1").arg(before + 1));
}

void TestCppSQLite3DB::setDatabaseNameWaitsForTheNextOpen()
{
    QVERIFY(gDatabase.execSql("create table first_file(id integer primary key)"));
    // Renaming while open changes nothing yet: the question below still runs on test.db3.
    gDatabase.setDatabaseName(dbPath("other.db3"));
    QVERIFY(gDatabase.isTableExist("first_file"));
    gDatabase.close();
    // After the close the next open uses other.db3, which lacks the table and is created by that
    // open.
    QVERIFY(!gDatabase.isTableExist("first_file"));
    QVERIFY(QFile::exists(dbPath("other.db3")));
}

void TestCppSQLite3DB::failedOpenRetriesWithANewConnection()
{
    // The folders do not exist, so every open fails.
    gDatabase.setDatabaseName(QDir(m_dir->path()).filePath("no/such/folder/x.db3"));
    const int before = gDbConnectionCounter;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^database open error:.*"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: Fail to exec sql\\..*"));
    QVERIFY(!gDatabase.execSql("select 1"));
    QVERIFY(!gDatabase.isOpen());
    QVERIFY(!gDatabase.lastErrorText().isEmpty());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^database open error:.*"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: Fail to exec sql\\..*"));
    QVERIFY(!gDatabase.execSql("select 1"));
    // Each failed attempt uses up one counter value; two failures move it by two, so no failed
    // connection is reused.
    QCOMPARE(gDbConnectionCounter, before + 2);
}

void TestCppSQLite3DB::failingStatementIsFalseAndQueryEmpty()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: Fail to exec sql\\..*"));
    // A failure gives an inactive query instead of an error the caller must catch; next() on it is
    // simply false.
    QSqlQuery query = gDatabase.querySql("select * from missing_table");
    QVERIFY(!query.isActive());
    QVERIFY(!query.next());
}

void TestCppSQLite3DB::tableExistIsExact()
{
    QVERIFY(gDatabase.execSql("create table tbl_log(id integer primary key)"));
    QVERIFY(gDatabase.isTableExist("tbl_log"));
    // The table name is matched exactly, although SQL itself ignores case in names.
    QVERIFY(!gDatabase.isTableExist("TBL_LOG"));
    // The schema table itself is reported as absent.
    QVERIFY(!gDatabase.isTableExist("sqlite_master"));
}

void TestCppSQLite3DB::columnExistIgnoresCase()
{
    QVERIFY(gDatabase.execSql("create table tbl_version(id integer primary key,name nvarchar)"));
    // Unlike table names, column names are compared ignoring case.
    QVERIFY(gDatabase.isColumnExist("tbl_version", "NAME"));
    QVERIFY(!gDatabase.isColumnExist("tbl_version", "version"));
    // A table that does not exist gives false as well.
    QVERIFY(!gDatabase.isColumnExist("no_table", "name"));
}

void TestCppSQLite3DB::addColumnAddsOnceWithDefaults()
{
    QVERIFY(gDatabase.execSql("create table t(id integer primary key,a integer)"));
    QVERIFY(gDatabase.execSql("insert into t(a) values(5)"));
    // "A" matches the existing column a, so the call succeeds without adding anything, and no
    // renamed copy such as a2 is made.
    QVERIFY(gDatabase.addColumn("t", "A", "integer", "7"));
    QVERIFY(!gDatabase.isColumnExist("t", "a2"));

    // The default fills the row that already exists: kind reads 0 below.
    QVERIFY(gDatabase.addColumn("t", "kind", "integer", "0"));
    // An empty type and default add a column typed TEXT, and the existing row gets NULL in it.
    QVERIFY(gDatabase.addColumn("t", "note", "", ""));
    QSqlQuery query = gDatabase.querySql("select kind,note,typeof(note) as nt from t");
    QVERIFY(query.next());
    QCOMPARE(query.value("kind").toInt(), 0);
    QVERIFY(query.value("note").isNull());
    // Ends the read before the next statement starts.
    query.finish();
    QSqlQuery info = gDatabase.querySql("select type from pragma_table_info('t') where name='note'");
    QVERIFY(info.next());
    QCOMPARE(info.value(0).toString(), QString("TEXT"));
}

void TestCppSQLite3DB::boundValuesAreStoredAsGiven_data()
{
    QTest::addColumn<QString>("text");
    // The rows cover quotes, format placeholders, SQL text, non-Latin letters and a null QString,
    // all of which must come back unchanged when bound rather than pasted into the SQL.
    QTest::newRow("quote") << QString("O'Brien's \"suite\"");
    QTest::newRow("percent") << QString("100% %s %d %1");
    QTest::newRow("sql") << QString("x'); delete from t; --");
    QTest::newRow("non-latin") << QString::fromUtf8("Zimmer Größe – 房间 – غرفة – °C");
    QTest::newRow("empty") << QString();
}

void TestCppSQLite3DB::boundValuesAreStoredAsGiven()
{
    QFETCH(QString, text);
    QVERIFY(gDatabase.execSql("create table t(id integer primary key,name nvarchar,n integer)"));
    // The values are bound to the ? markers, so the text is never parsed as SQL; the "sql" row is
    // stored as plain text.
    QVERIFY(gDatabase.execSql("insert into t(name,n) values(?,?)", {text, 3}));
    QVERIFY(gDatabase.execSql("insert into t(name,n) values(?,?)", {QString("other"), 4}));
    // Exactly one row must match: the "other" row may not. For the null QString row the match only
    // works if the value is stored and bound the same way both times, since SQL NULL never equals
    // NULL.
    QSqlQuery query = gDatabase.querySql("select n from t where name=?", {text});
    QVERIFY(query.next());
    QCOMPARE(query.value("n").toInt(), 3);
    QVERIFY(!query.next());
    query.finish();
    QSqlQuery back = gDatabase.querySql("select name from t where n=?", {3});
    QVERIFY(back.next());
    // QCOMPARE uses QString equality, which treats a null and an empty string as equal.
    QCOMPARE(back.value("name").toString(), text);
}

void TestCppSQLite3DB::bracketedIndexColumn()
{
    // index is an SQL keyword, so the column is declared in brackets.
    QVERIFY(gDatabase.execSql("create table tbl_x(id integer primary key,[index] integer)"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: Fail to exec sql\\..*"));
    // Without the brackets the same insert fails to parse.
    QVERIFY(!gDatabase.execSql("insert into tbl_x(index) values(1)"));
    QVERIFY(gDatabase.execSql("insert into tbl_x([index]) values(1)"));
}

void TestCppSQLite3DB::preparedStatementsRunAgainWithNewValues()
{
    QVERIFY(gDatabase.execSql("create table t(id integer primary key,name nvarchar,n integer)"));
    const QString insert = "insert into t(name,n) values(?,?)";
    // The same SQL text runs again with new values, and each run stores its own values.
    QVERIFY(gDatabase.execPrepared(insert, {QString("O'Brien"), 1}));
    QVERIFY(gDatabase.execPrepared(insert, {QString(), 2}));
    const QString select = "select name from t where n=?";
    {
        QSqlQuery first = gDatabase.queryPrepared(select, {1});
        QVERIFY(first.next());
        // The query is still on its first row when the same statement text runs again below.
        QCOMPARE(first.value(0).toString(), QString("O'Brien"));
        // Left unfinished: the next run still starts from its own first row.
        QSqlQuery second = gDatabase.queryPrepared(select, {2});
        QVERIFY(second.next());
        // A null text is stored as '' here too.
        QVERIFY(!second.value(0).isNull());
        QCOMPARE(second.value(0).toString(), QString(""));
        QVERIFY(!second.next());
        second.finish();
    }
    // Statements that change nothing, and a value the statement finds no row for.
    QVERIFY(gDatabase.execPrepared("update t set n=? where n=? and n is not ?", {1, 1, 1}));
    // No row has n=9: next() is false, which is not a failure.
    QSqlQuery none = gDatabase.queryPrepared(select, {9});
    QVERIFY(!none.next());
    none.finish();

    // They belong to the connection: after a project switch they run on the new database.
    gDatabase.close();
    // Set after the close, so the next open is on other.db3.
    gDatabase.setDatabaseName(dbPath("other.db3"));
    QVERIFY(gDatabase.execSql("create table t(id integer primary key,name nvarchar,n integer)"));
    QVERIFY(gDatabase.execSql("insert into t(name,n) values('other',1)"));
    {
        QSqlQuery other = gDatabase.queryPrepared(select, {1});
        QVERIFY(other.next());
        QCOMPARE(other.value(0).toString(), QString("other"));
    }

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: Fail to exec sql\\..*"));
    // A prepared statement that cannot be prepared fails like any other, with the same warning.
    QVERIFY(!gDatabase.execPrepared("insert into missing_table(n) values(?)", {1}));
}

void TestCppSQLite3DB::insertsKeptPreparedGiveTheNewRowsId()
{
    QVERIFY(gDatabase.execSql("create table t(id integer primary key,name nvarchar,n integer)"));
    const QString insert = "insert into t(name,n) values(?,?)";
    // A quote, a percent sign and non-ASCII letters in one bound value.
    const QString quoted = QString::fromUtf8("O'Brien 100% \xc3\xa9t\xc3\xa9");
    qint64 first = 0;
    // The new row's id comes back through the last argument: 1, then 2, in an empty table.
    QVERIFY(gDatabase.insertPrepared(insert, {quoted, 1}, first));
    qint64 second = 0;
    // 1<<40 is 1099511627776, beyond 32 bits, so it checks that the whole 64-bit value is bound
    // and read back.
    QVERIFY(gDatabase.insertPrepared(insert, {QString(), qint64(1) << 40}, second));
    QCOMPARE(first, qint64(1));
    QCOMPARE(second, qint64(2));
    {
        QSqlQuery rows = gDatabase.querySql("select id,name,n,typeof(name) from t order by id");
        QVERIFY(rows.next());
        QCOMPARE(rows.value(1).toString(), quoted);
        QCOMPARE(rows.value(2).toInt(), 1);
        QVERIFY(rows.next());
        // A null text is stored as '', as by the other statements.
        QCOMPARE(rows.value(3).toString(), QString("text"));
        QCOMPARE(rows.value(1).toString(), QString(""));
        // Read with toLongLong because toInt cannot hold this value.
        QCOMPARE(rows.value(2).toLongLong(), qint64(1) << 40);
        QVERIFY(!rows.next());
    }
    // A copy of the table in memory learns of the rows.
    quint64 before = 0;
    // The version read before the insert must differ from the one read after it.
    QVERIFY(gDatabase.tableVersion("t", before));
    qint64 third = 0;
    QVERIFY(gDatabase.insertPrepared(insert, {QString("c"), 3}, third));
    quint64 after = 0;
    QVERIFY(gDatabase.tableVersion("t", after));
    QVERIFY(after != before);

    // The statement belongs to the connection: after a project switch the row goes to the new database, and the
    // old connection closed for good.
    const QString connection = gDatabase.connectionName();
    gDatabase.close();
    // The connection name is gone from Qt's registry after the close.
    QVERIFY(!QSqlDatabase::contains(connection));
    // SQLite keeps a connection with statements left open: the file would stay open with it.
    const QString file = QFileInfo(dbPath()).canonicalFilePath();
    const QFileInfoList descriptors =
        QDir("/proc/self/fd").entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    // Guards the loop below: an empty listing would let it pass without checking anything.
    QVERIFY(!descriptors.isEmpty());
    for (const QFileInfo &descriptor : descriptors)
        QVERIFY2(descriptor.symLinkTarget() != file, qPrintable(descriptor.filePath()));
    gDatabase.setDatabaseName(dbPath("other.db3"));
    QVERIFY(gDatabase.execSql("create table t(id integer primary key,name nvarchar,n integer)"));
    QVERIFY(gDatabase.execSql("insert into t(name,n) values('other',1)"));
    qint64 id = 0;
    QVERIFY(gDatabase.insertPrepared(insert, {QString("moved"), 2}, id));
    // The id is 2 because the row inserted by plain SQL above took 1.
    QCOMPARE(id, qint64(2));
    OtherProgram other(dbPath("other.db3"));
    // A separate program reads the new file and sees both rows.
    QCOMPARE(other.text("select group_concat(name) from t"), QString("other,moved"));
    OtherProgram old(dbPath());
    // The old file kept its three rows from before the switch.
    QCOMPARE(old.text("select count(*) from t"), QString("3"));
}

void TestCppSQLite3DB::insertsKeptPreparedFailAsAnyStatement()
{
    // Preset to -1 so the comparison below shows a failed insert leaves the id untouched.
    qint64 id = -1;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: Fail to exec sql\\..*missing_table.*"));
    QVERIFY(!gDatabase.insertPrepared("insert into missing_table(n) values(?)", {1}, id));
    QVERIFY2(gDatabase.lastErrorText().contains("missing_table"), qPrintable(gDatabase.lastErrorText()));
    QCOMPARE(id, qint64(-1));

    QVERIFY(gDatabase.execSql("create table t(id integer primary key,a integer,b blob)"));
    QVERIFY(gDatabase.execSql("create unique index t_a on t(a)"));
    const QString insert = "insert into t(a) values(?)";
    // The row with a=0 is used later to break the unique index on purpose.
    QVERIFY(gDatabase.insertPrepared(insert, {0}, id));

    // Another program's lock: it gives up, as busy.
    {
        OtherProgram other(dbPath());
        QVERIFY(other.holdExclusive());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: Fail to exec sql\\..*locked.*"));
        // The other program's exclusive lock makes the insert fail.
        QVERIFY(!gDatabase.insertPrepared(insert, {1}, id));
        QVERIFY(gDatabase.lastFailureWasBusy());
        // Ending the other program's transaction releases its lock for the rest of the test.
        QVERIFY(other.exec("COMMIT"));
    }

    // A full disk ends the transaction; the insert is refused then, however often it is tried.
    QVERIFY(fillTheDisk());
    QStringList heard;
    QVERIFY(gDatabase.beginTransaction());
    gDatabase.afterRollback([&heard] { heard << "rolled back"; });
    // This small row still fits in the pages the file already has.
    QVERIFY(gDatabase.insertPrepared(insert, {2}, id));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: Fail to exec sql\\..*full.*"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^the database rolled the transaction back itself.*"));
    // A 200000-byte blob needs new pages, which the limit refuses; the database then rolls the
    // whole transaction back itself.
    QVERIFY(!gDatabase.execSql("insert into t(a,b) values(3,zeroblob(200000))"));
    QVERIFY(gDatabase.transactionAborted());
    const QString reason = gDatabase.lastErrorText();
    // Refused without running, with the same reason text as the failure that ended the
    // transaction.
    QVERIFY(!gDatabase.insertPrepared(insert, {4}, id));
    QCOMPARE(gDatabase.lastErrorText(), reason);
    // The commit fails and the registered rollback action runs exactly once.
    QVERIFY(!gDatabase.commitTransaction());
    QCOMPARE(heard, QStringList("rolled back"));
    OtherProgram other(dbPath());
    // Only the row from before the transaction is on disk; the row with a=2 was undone with it.
    QCOMPARE(other.text("select group_concat(a) from t"), QString("0"));

    // A failed step that SQLite does not end the transaction for: the transaction goes on.
    QVERIFY(gDatabase.beginTransaction());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: Fail to exec sql\\..*UNIQUE.*"));
    // The duplicate a=0 breaks the unique index, but only this statement fails.
    QVERIFY(!gDatabase.insertPrepared(insert, {0}, id));
    QVERIFY(!gDatabase.transactionAborted());
    QVERIFY(gDatabase.insertPrepared(insert, {5}, id));
    QVERIFY(gDatabase.commitTransaction());
    // The transaction went on, so the row with a=5 was committed with it.
    QCOMPARE(other.text("select group_concat(a) from t"), QString("0,5"));
}

void TestCppSQLite3DB::intColumnReadsAsTheQueryHelpersDo()
{
    // v has no declared type, so each value keeps the storage class it was inserted with.
    QVERIFY(gDatabase.execSql("create table t(n integer primary key,v)"));
    QVERIFY(gDatabase.execSql("insert into t(v) values(NULL),(7),(-3),('007'),('x'),('12x'),(' 5'),(3.7),(-2.5),"
                              "(1099511627781),(x'3432'),('')"));
    const QString sql = "select v from t order by n";
    QVector<int> expected;
    QSqlQuery query = gDatabase.querySql(sql);
    while (query.next())
        expected.append(queryValueInt(query.value(0)));
    query.finish();
    QCOMPARE(expected.size(), 12);

    // Starts non-empty to show the call replaces the contents instead of appending to them.
    QVector<int> read{99};
    QVERIFY(gDatabase.readIntColumn(sql, read));
    QCOMPARE(read, expected);
    // A query with no rows succeeds and leaves the vector empty.
    QVERIFY(gDatabase.readIntColumn("select v from t where n>100", read));
    QVERIFY(read.isEmpty());
}

void TestCppSQLite3DB::intColumnFailsAsAnyStatement()
{
    QVector<int> read{1, 2};
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: Fail to exec sql\\..*missing_table.*"));
    QVERIFY(!gDatabase.readIntColumn("select n from missing_table", read));
    QVERIFY2(gDatabase.lastErrorText().contains("missing_table"), qPrintable(gDatabase.lastErrorText()));
    // A failed read leaves the caller's vector as it was.
    QCOMPARE(read, QVector<int>({1, 2}));

    QVERIFY(gDatabase.execSql("create table t(n integer)"));
    QVERIFY(gDatabase.execSql("insert into t(n) values(4)"));
    {
        // Another program's lock: it gives up, as busy.
        OtherProgram other(dbPath());
        QVERIFY(other.holdExclusive());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: Fail to exec sql\\..*locked.*"));
        QVERIFY(!gDatabase.readIntColumn("select n from t", read));
        QVERIFY(gDatabase.lastFailureWasBusy());
        QCOMPARE(read, QVector<int>({1, 2}));
        QVERIFY(other.exec("COMMIT"));
    }
    // Once the lock is gone the same read works and replaces {1,2} with {4}.
    QVERIFY(gDatabase.readIntColumn("select n from t", read));
    QCOMPARE(read, QVector<int>({4}));

    // Held statements do not run.
    gDatabase.holdStatements("held for the test");
    QVERIFY(!gDatabase.readIntColumn("select n from t", read));
    QCOMPARE(gDatabase.lastErrorText(), QString("held for the test"));
    QCOMPARE(read, QVector<int>({4}));
}

void TestCppSQLite3DB::transactionRollsBack()
{
    QVERIFY(gDatabase.execSql("create table t(id integer primary key,a integer)"));
    QVERIFY(gDatabase.beginTransaction());
    QVERIFY(gDatabase.execSql("insert into t(a) values(1)"));
    QVERIFY(gDatabase.rollbackTransaction());
    // Rolling back the only level brings the depth back to 0.
    QCOMPARE(gDatabase.transactionDepth(), 0);
    QSqlQuery query = gDatabase.querySql("select count(*) from t");
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 0);
    query.finish();

    QVERIFY(gDatabase.beginTransaction());
    QVERIFY(gDatabase.execSql("insert into t(a) values(2)"));
    QVERIFY(gDatabase.commitTransaction());
    // Closed so that the read below reopens and sees the committed row on disk.
    gDatabase.close();
    QSqlQuery after = gDatabase.querySql("select a from t");
    QVERIFY(after.next());
    QCOMPARE(after.value(0).toInt(), 2);
}

void TestCppSQLite3DB::nestedTransactionUndoesOnlyItsOwnPart()
{
    QVERIFY(gDatabase.execSql("create table t(id integer primary key,a integer)"));
    QVERIFY(gDatabase.beginTransaction());
    QVERIFY(gDatabase.execSql("insert into t(a) values(1)"));
    QVERIFY(gDatabase.beginTransaction());
    // A second begin nests instead of failing; the depth counts the open levels.
    QCOMPARE(gDatabase.transactionDepth(), 2);
    QVERIFY(gDatabase.execSql("insert into t(a) values(2)"));
    // Undoes only the row inserted in the inner level.
    QVERIFY(gDatabase.rollbackTransaction());
    QVERIFY(gDatabase.commitTransaction());
    QSqlQuery query = gDatabase.querySql("select group_concat(a) from t");
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString("1"));
    // With no level left open, a commit fails.
    QVERIFY(!gDatabase.commitTransaction());
}

static QString column(const QString &sql)
{
    QSqlQuery query = gDatabase.querySql(sql);
    // "<no row>" stands apart from an empty text, so a missing row is told from an empty value in
    // the comparison.
    return query.next() ? query.value(0).toString() : QString("<no row>");
}

void TestCppSQLite3DB::guardRollsBackUnlessCommitted()
{
    QVERIFY(gDatabase.execSql("create table t(id integer primary key,a integer)"));
    {
        // Left without a commit, as a failing step leaves it.
        SqlTransaction group;
        QVERIFY(group.isOpen());
        QVERIFY(gDatabase.execSql("insert into t(a) values(1)"));
    }
    QCOMPARE(gDatabase.transactionDepth(), 0);
    QCOMPARE(column("select count(*) from t"), QString("0"));
    {
        SqlTransaction outer;
        QVERIFY(gDatabase.execSql("insert into t(a) values(2)"));
        {
            SqlTransaction inner;
            QVERIFY(gDatabase.execSql("insert into t(a) values(3)"));
            // An inner group dropped leaves the outer one's rows.
        }
        {
            SqlTransaction inner;
            QVERIFY(gDatabase.execSql("insert into t(a) values(4)"));
            // The first commit ends this level; a second commit on the same object fails.
            QVERIFY(inner.commit());
            QVERIFY(!inner.commit());
        }
        // Only the outer level is still open.
        QCOMPARE(gDatabase.transactionDepth(), 1);
        QVERIFY(outer.commit());
    }
    QCOMPARE(gDatabase.transactionDepth(), 0);
    gDatabase.close();
    // After reopening, the file holds 2 and 4: row 3 went with the dropped inner level.
    QCOMPARE(column("select group_concat(a) from t"), QString("2,4"));

    // A group that cannot begin on an unusable file cannot commit either.
    gDatabase.close();
    gDatabase.setDatabaseName(QDir(m_dir->path()).filePath("no/such/folder/x.db3"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^database open error:.*"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: Fail to exec sql\\..*SAVEPOINT.*"));
    SqlTransaction refused;
    // Beginning fails because the file cannot be opened, and the object records that it is not
    // open.
    QVERIFY(!refused.isOpen());
    QVERIFY(!refused.commit());
    // A refused begin leaves the depth unchanged at 0.
    QCOMPARE(gDatabase.transactionDepth(), 0);
}

void TestCppSQLite3DB::afterCommitWaitsForTheOutermostCommit()
{
    QStringList done;
    // Outside a transaction there is nothing to wait for, so the action runs at once.
    gDatabase.afterCommit([&done] { done << "outside"; });
    QCOMPARE(done, QStringList("outside"));

    done.clear();
    QVERIFY(gDatabase.beginTransaction());
    gDatabase.afterCommit([&done] { done << "outer"; });
    QVERIFY(gDatabase.beginTransaction());
    gDatabase.afterCommit([&done] { done << "inner"; });
    // Committing the inner level runs nothing yet.
    QVERIFY(gDatabase.commitTransaction());
    gDatabase.afterCommit([&done] { done << "outer again"; });
    QVERIFY(done.isEmpty());
    QVERIFY(gDatabase.commitTransaction());
    // All three run at the outermost commit, in the order they were registered, including one
    // added after the inner commit.
    QCOMPARE(done, QStringList({"outer", "inner", "outer again"}));

    // Each runs once.
    QVERIFY(gDatabase.beginTransaction());
    QVERIFY(gDatabase.commitTransaction());
    // An empty transaction's commit runs none of them a second time.
    QCOMPARE(done.size(), 3);
}

void TestCppSQLite3DB::afterCommitIsDroppedWithItsTransaction()
{
    QStringList done;
    QVERIFY(gDatabase.beginTransaction());
    gDatabase.afterCommit([&done] { done << "outer"; });
    QVERIFY(gDatabase.beginTransaction());
    gDatabase.afterCommit([&done] { done << "inner"; });
    // Rolling back the inner level drops the action it registered; the outer one survives.
    QVERIFY(gDatabase.rollbackTransaction());
    QVERIFY(gDatabase.commitTransaction());
    QCOMPARE(done, QStringList("outer"));

    // A committed inner part is still undone by the outer rollback, and so is what waited on it.
    done.clear();
    QVERIFY(gDatabase.beginTransaction());
    QVERIFY(gDatabase.beginTransaction());
    gDatabase.afterCommit([&done] { done << "inner"; });
    QVERIFY(gDatabase.commitTransaction());
    // The inner level's commit only folded it into the outer one, so the outer rollback drops its
    // action as well.
    QVERIFY(gDatabase.rollbackTransaction());
    QVERIFY(done.isEmpty());

    QVERIFY(gDatabase.beginTransaction());
    gDatabase.afterCommit([&done] { done << "closed"; });
    // Closing mid-transaction drops the pending action; the commit of the next transaction does
    // not run it.
    gDatabase.close();
    QVERIFY(gDatabase.beginTransaction());
    QVERIFY(gDatabase.commitTransaction());
    QVERIFY(done.isEmpty());
}

void TestCppSQLite3DB::afterRollbackRunsOnlyWhenItsWorkIsUndone()
{
    QStringList heard;
    // Nothing to undo outside a transaction.
    gDatabase.afterRollback([&heard] { heard << "outside"; });
    QVERIFY(gDatabase.beginTransaction());
    gDatabase.afterRollback([&heard] { heard << "outer"; });
    QVERIFY(gDatabase.beginTransaction());
    gDatabase.afterRollback([&heard] { heard << "inner"; });
    // Only the action of the undone level runs, not the outer one.
    QVERIFY(gDatabase.rollbackTransaction());
    QCOMPARE(heard, QStringList("inner"));
    // A commit runs no rollback actions.
    QVERIFY(gDatabase.commitTransaction());
    QCOMPARE(heard, QStringList("inner"));

    // An inner part committed into the outer transaction is undone with it.
    heard.clear();
    QVERIFY(gDatabase.beginTransaction());
    QVERIFY(gDatabase.beginTransaction());
    gDatabase.afterRollback([&heard] { heard << "inner committed"; });
    QVERIFY(gDatabase.commitTransaction());
    QVERIFY(heard.isEmpty());
    // The committed inner part is undone with the outer transaction, so its action runs then.
    QVERIFY(gDatabase.rollbackTransaction());
    QCOMPARE(heard, QStringList("inner committed"));

    // Closing in the middle of a transaction undoes it.
    heard.clear();
    QVERIFY(gDatabase.beginTransaction());
    gDatabase.afterRollback([&heard] { heard << "closed"; });
    // Closing undoes the open transaction and runs its rollback action.
    gDatabase.close();
    QCOMPARE(heard, QStringList("closed"));
    QCOMPARE(gDatabase.transactionDepth(), 0);
}

void TestCppSQLite3DB::commitRefusedByAnotherProgramEndsTheTransaction_data()
{
    QTest::addColumn<QString>("refusal");
    // Another program reading the file keeps the commit from writing it; a nearly full disk takes the rows
    // into the journal and then refuses the commit.
    QTest::newRow("another program reading") << "read";
    QTest::newRow("disk full at commit") << "full";
}

void TestCppSQLite3DB::commitRefusedByAnotherProgramEndsTheTransaction()
{
    QFETCH(QString, refusal);
    QVERIFY(gDatabase.execSql("create table t(id integer primary key,a integer)"));
    OtherProgram other(dbPath());
    // Only the "read" row keeps a read open in the other program during the commit.
    if (refusal == "read")
        QVERIFY(other.holdRead("t"));

    QStringList heard;
    QVERIFY(gDatabase.beginTransaction());
    QVERIFY(gDatabase.execSql("insert into t(a) values(1)"));
    gDatabase.afterCommit([&heard] { heard << "committed"; });
    gDatabase.afterRollback([&heard] { heard << "rolled back"; });
    // The disk is full only around this one commit and is made usable again right after.
    faultydisk::setFull(refusal == "full");
    const bool committed = gDatabase.commitTransaction();
    faultydisk::setFull(false);
    QVERIFY(!committed);
    // Only the other program's read counts as busy; the full disk fails for another reason.
    QCOMPARE(gDatabase.lastFailureWasBusy(), refusal == "read");
    QVERIFY(!gDatabase.lastErrorText().isEmpty());
    // A refused commit does not leave the transaction open: the depth is 0 and only the rollback
    // action ran.
    QCOMPARE(gDatabase.transactionDepth(), 0);
    QCOMPARE(heard, QStringList("rolled back"));

    // The station holds no transaction any more: the other program can write once its read is over, and what
    // the station writes next reaches the file instead of a transaction that never ends.
    if (refusal == "read")
        QVERIFY(other.exec("COMMIT"));
    QVERIFY(other.exec("insert into t(a) values(7)"));
    QVERIFY(gDatabase.execSql("insert into t(a) values(2)"));
    // The station's insert was committed at once on its own, after the other program's 7.
    QCOMPARE(other.text("select group_concat(a) from t"), QString("7,2"));
    QVERIFY(gDatabase.beginTransaction());
    QVERIFY(gDatabase.execSql("insert into t(a) values(3)"));
    // A new transaction works normally after the refused one.
    QVERIFY(gDatabase.commitTransaction());
    QCOMPARE(other.text("select group_concat(a) from t"), QString("7,2,3"));
}

void TestCppSQLite3DB::commitIsSyncedWithItsFolder()
{
    // A journal whose deletion has not reached the disk with its folder can come back after a power cut and undo
    // the commit it ended: every commit's deletion is synced to the folder too, on a project opened while another
    // program held it as well.
    QVERIFY(gDatabase.execSql("create table t(a integer)"));
    // Closed so that the next statement opens the file while the other program holds it.
    gDatabase.close();
    {
        OtherProgram other(dbPath());
        QVERIFY(other.holdExclusive());
        // The insert fails under the other program's lock, but the open itself succeeds and stays
        // open.
        QVERIFY(!gDatabase.execSql("insert into t(a) values(1)"));
        QVERIFY(gDatabase.isOpen());
        QVERIFY(other.exec("COMMIT"));
    }
    // Counts the disk's deletes before and after one write: it must delete exactly one file and
    // sync the folder for it. write() runs first, so a failed write gives false before any
    // counting.
    const auto synced = [](const std::function<bool()> &write) {
        const int deletes = faultydisk::deletes();
        const int folderSynced = faultydisk::deletesSyncingTheFolder();
        return write() && faultydisk::deletes() == deletes + 1 &&
               faultydisk::deletesSyncingTheFolder() == folderSynced + 1;
    };
    // An autocommit insert, an autocommit update and a grouped commit must each meet that count.
    QVERIFY(synced([] { return gDatabase.execSql("insert into t(a) values(1)"); }));
    QVERIFY(synced([] { return gDatabase.execSql("update t set a=2"); }));
    QVERIFY(synced([] {
        SqlTransaction transaction;
        return gDatabase.execSql("insert into t(a) values(3)") && transaction.commit();
    }));
    // 1 was changed to 2 by the update, and 3 came from the grouped commit.
    QCOMPARE(column("select group_concat(a) from t"), QString("2,3"));
}

void TestCppSQLite3DB::statementsGiveUpOnALockHeldElsewhere()
{
    QVERIFY(gDatabase.execSql("create table t(id integer primary key,a integer)"));
    OtherProgram other(dbPath());
    QVERIFY(other.holdExclusive());
    QSqlQuery read = gDatabase.querySql("select count(*) from t");
    // With the other program's lock held, the read fails instead of giving a query, and the
    // failure is marked busy.
    QVERIFY(!read.isActive());
    QVERIFY(gDatabase.lastFailureWasBusy());
    QVERIFY(!gDatabase.execSql("insert into t(a) values(1)"));
    QVERIFY(gDatabase.lastFailureWasBusy());
    QVERIFY(other.exec("COMMIT"));
    // The lock is released, so the same insert now succeeds.
    QVERIFY(gDatabase.execSql("insert into t(a) values(1)"));
    // Success need not clear the busy mark; it may remain only if the last error is still the lock
    // message.
    QVERIFY(!gDatabase.lastFailureWasBusy() || gDatabase.lastErrorText() == "database is locked");
}

void TestCppSQLite3DB::transactionEndedByTheDatabaseStaysEnded_data()
{
    QTest::addColumn<int>("levels");
    // 1 fails in the only level; 2 fails inside a nested level above the outer one.
    QTest::newRow("failure in the outermost level") << 1;
    QTest::newRow("failure in a nested level") << 2;
}

void TestCppSQLite3DB::transactionEndedByTheDatabaseStaysEnded()
{
    QFETCH(int, levels);
    QVERIFY(gDatabase.execSql("create table t(id integer primary key,a integer,b blob)"));
    // The row with a=0 is on disk before the limit is set and must be the only one left at the
    // end.
    QVERIFY(gDatabase.execSql("insert into t(a) values(0)"));
    // A disk as good as full: the file may not grow by a single page. SQLite meets that as a full disk, which
    // rolls the whole transaction back by itself.
    QVERIFY(fillTheDisk());

    QStringList heard;
    QVERIFY(gDatabase.beginTransaction());
    gDatabase.afterCommit([&heard] { heard << "committed"; });
    gDatabase.afterRollback([&heard] { heard << "outer rolled back"; });
    QVERIFY(gDatabase.execSql("insert into t(a) values(1)"));
    if (levels == 2) {
        QVERIFY(gDatabase.beginTransaction());
        gDatabase.afterRollback([&heard] { heard << "inner rolled back"; });
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: Fail to exec sql\\..*full.*"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^the database rolled the transaction back itself.*"));
    // The blob needs pages the limit refuses, so the transaction is ended by the database itself.
    QVERIFY(!gDatabase.execSql("insert into t(a,b) values(2,zeroblob(200000))"));
    QVERIFY(gDatabase.transactionAborted());
    const QString reason = gDatabase.lastErrorText();
    QVERIFY2(reason.contains("full"), qPrintable(reason));
    // The levels are still counted open: each must still be ended by the caller.
    QCOMPARE(gDatabase.transactionDepth(), levels);

    // The rest of the unit runs nowhere, least of all in autocommit, where each statement would be stored alone.
    QVERIFY(!gDatabase.execSql("insert into t(a) values(3)"));
    QCOMPARE(gDatabase.lastErrorText(), reason);
    QVERIFY(!gDatabase.execPrepared("insert into t(a) values(?)", {4}));
    QVERIFY(!gDatabase.execSql("insert into t(a) values(?)", {5}));
    // Reads, prepared and bound statements, added columns and new nested groups are all refused
    // the same way.
    QVERIFY(!gDatabase.querySql("select count(*) from t").isActive());
    QVERIFY(!gDatabase.addColumn("t", "c", "integer", "0"));
    {
        SqlTransaction nested;
        QVERIFY(!nested.isOpen());
    }
    QCOMPARE(gDatabase.transactionDepth(), levels);
    // Neither commit nor rollback actions have run yet.
    QVERIFY(heard.isEmpty());

    // Ending it, level by level, is its rollback; the outermost level ends it for good.
    if (levels == 2) {
        // Committing the inner level fails, runs its rollback action, and the transaction stays
        // ended.
        QVERIFY(!gDatabase.commitTransaction());
        QCOMPARE(heard, QStringList("inner rolled back"));
        QVERIFY(gDatabase.transactionAborted());
        QVERIFY(!gDatabase.execSql("insert into t(a) values(6)"));
    }
    // The outermost level fails to commit, reports the same reason and clears the ended state.
    QVERIFY(!gDatabase.commitTransaction());
    QCOMPARE(gDatabase.lastErrorText(), reason);
    QCOMPARE(gDatabase.transactionDepth(), 0);
    QVERIFY(!gDatabase.transactionAborted());
    QStringList expected;
    if (levels == 2)
        expected << "inner rolled back";
    expected << "outer rolled back";
    // The inner action runs before the outer one when there are two levels.
    QCOMPARE(heard, expected);

    // Nothing of the unit is on disk, and the connection works again outside it.
    OtherProgram other(dbPath());
    // A separate program sees only the row from before the transaction.
    QCOMPARE(other.text("select group_concat(a) from t"), QString("0"));
    QVERIFY(gDatabase.execSql("insert into t(a) values(7)"));
    QVERIFY(gDatabase.beginTransaction());
    QVERIFY(gDatabase.execSql("insert into t(a) values(8)"));
    QVERIFY(gDatabase.rollbackTransaction());
    // 7 was stored on its own; 8 was rolled back, so the connection works normally again.
    QCOMPARE(other.text("select group_concat(a) from t"), QString("0,7"));
}

void TestCppSQLite3DB::closeWithoutHandleDoesNothing()
{
    gDatabase.close();
    // A second close with no connection is harmless.
    gDatabase.close();
    QVERIFY(!gDatabase.isOpen());
    // Without a connection there is no connection name either.
    QVERIFY(gDatabase.connectionName().isEmpty());
}

void TestCppSQLite3DB::releasingIdleMemoryKeepsTheRowsAndOpensNothing()
{
    // Without a connection there is nothing to give back, and no database file is made for it.
    QVERIFY(!releaseIdleMemory());
    QVERIFY(!gDatabase.isOpen());
    QVERIFY(!QFile::exists(dbPath()));

    QVERIFY(gDatabase.execSql("create table t(id integer primary key,name text)"));
    {
        SqlTransaction transaction;
        // 2000 rows in one transaction, through one statement kept prepared.
        for (int i = 1; i <= 2000; ++i)
            QVERIFY(gDatabase.execPrepared("insert into t(id,name) values(?,?)", {i, QString("room %1").arg(i)}));
        QVERIFY(transaction.commit());
    }
    QSqlQuery all = gDatabase.querySql("select count(*),max(name) from t");
    QVERIFY(all.next());
    QCOMPARE(all.value(0).toInt(), 2000);
    all.finish();

    QVERIFY(releaseIdleMemory());
    QVERIFY(gDatabase.isOpen());
    // The rows are read again, and a statement kept prepared still runs.
    QSqlQuery again = gDatabase.querySql("select count(*),max(name) from t");
    QVERIFY(again.next());
    QCOMPARE(again.value(0).toInt(), 2000);
    // max(name) compares text, so "room 999" beats "room 2000" because '9' sorts after '2'.
    QCOMPARE(again.value(1).toString(), QString("room 999"));
    // The statement kept prepared still runs after the memory is released.
    QVERIFY(gDatabase.execPrepared("insert into t(id,name) values(?,?)", {2001, QString("room 2001")}));
    QSqlQuery one = gDatabase.querySql("select name from t where id=?", {2001});
    QVERIFY(one.next());
    QCOMPARE(one.value(0).toString(), QString("room 2001"));
}

void TestCppSQLite3DB::processEndsCleanlyWithTheDatabaseOpen()
{
    QProcess process;
    // Runs a separate program on a new file and waits up to 30000 ms for it to end.
    process.start(DATABASE_EXIT, {dbPath("exit.db3")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // It must end normally with exit code 0.
    QCOMPARE(process.exitCode(), 0);
    gDatabase.setDatabaseName(dbPath("exit.db3"));
    // The file is new in this test's folder, so the table found in it was written by that program
    // before it ended.
    QVERIFY(gDatabase.isTableExist("left_open"));
}

// Builds main() with a QCoreApplication, so the tests need no GUI.
QTEST_GUILESS_MAIN(TestCppSQLite3DB)
#include "tst_cppsqlite3db.moc"
