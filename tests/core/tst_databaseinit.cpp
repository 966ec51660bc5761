// Opening a project database: creation with every seed row, repair and upgrade of an older file without losing
// its rows, retention purge, gateway list trimming, validation and new empty projects.

#include "core/cppsqlite3db.h"
#include "core/databaseinit.h"
#include "core/databaseschema.h"
#include "core/globals.h"
#include "core/projectfolders.h"
#include "core/projectlist.h"
#include "core/queryhelpers.h"
#include "tests/support/otherprogram.h"
#include "tests/support/queryreads.h"
#include "tests/support/testenv.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Exercises the code that opens a project database: first creation and seeding, keeping damaged or
// foreign files aside, upgrading older files, purging by retention, trimming the gateway list, and
// making empty projects. QtTest runs each private slot between init() and cleanup(), and a slot's
// _data companion supplies its rows. init() gives every slot a fresh application folder through
// gAppDirPath and resets gRetainDays and gHostIp, which the code under test reads. Slots then call
// initDatabase() or a lower-level entry and read results back through the shared gDatabase
// connection. rowCount puts the table name straight into a count(*) query and reads its alias n.
int rowCount(const QString &table)
{
    return queryIntValue("select count(*) as n from " + table, "n");
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing file and an
// empty one compare equal; tests that must tell them apart also check existence.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first, then truncates and writes. Because && short-circuits, a failed
// mkpath never opens the file, and success needs every byte written.
bool writeAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

// Returns the project names in the list's own order; the result of getProjectNames is dropped
// because the tests compare the list itself.
QStringList listedProjects()
{
    QStringList names;
    getProjectNames(names);
    return names;
}

// The text form of times in the log tables, to the second. The fields are fixed-width and
// zero-padded, so comparing these strings orders them in time, which the purge and sort checks
// rely on.
QString timeText(const QDateTime &time)
{
    return time.toString("yyyy-MM-dd HH:mm:ss");
}

// An older project as an earlier release left it: version 3.07, a network table without the gateway's server
// settings, a gateway list without times, occupancy switches without their kind, and project rows to keep.
void writeOlderProject(const QString &path)
{
    // Closes whatever project is open so that the statements below run on path; the first execSql
    // after setDatabaseName creates the file.
    gDatabase.close();
    gDatabase.setDatabaseName(path);
    // Compared with the current schema, tbl_network lacks subnet_id, device_id, server_type and
    // the static columns, tbl_ip_port_mac lacks update_time, and tbl_occupation lacks
    // occupation_type. The log type names differ from the seeded ones, so a reseed shows. In
    // 'se''cret' the doubled quote is SQL escaping, so the stored password is se'cret.
    const char *statements[] = {
        "create table tbl_version(id integer primary key,name nvarchar,version nvarchar,date nvarchar)",
        "insert into tbl_version(name,version,date) values('Zoduv','3.07','2020-01-01')",
        "create table tbl_network(id integer primary key,ip_port_mac nvarchar,password nvarchar,"
        "server_ip nvarchar,domain_name nvarchar,host_ip nvarchar)",
        "insert into tbl_network(ip_port_mac,password,server_ip,domain_name,host_ip) "
        "values('AA-BB-CC-DD-EE-FF-00-11','se''cret','198.51.100.7','hotel.example.invalid','127.0.0.1')",
        "create table tbl_ip_port_mac(id integer primary key,ip_port_mac nvarchar,password nvarchar)",
        "insert into tbl_ip_port_mac(ip_port_mac,password) values('gw1','p1')",
        "insert into tbl_ip_port_mac(ip_port_mac,password) values('gw2','p2')",
        "create table tbl_occupation(id integer primary key,subnet_id integer,device_id integer,channel integer,"
        "status integer,room_id integer)",
        "insert into tbl_occupation(subnet_id,device_id,channel,status,room_id) values(1,20,3,1,7)",
        "create table tbl_room(id integer primary key,room_name nvarchar,icon_name nvarchar,room_id integer,"
        "floor_id integer,region_id integer,room_template_id integer)",
        "insert into tbl_room(room_name,icon_name,room_id,floor_id,region_id,room_template_id) "
        "values('101','room1',7,1,1,1)",
        "create table tbl_log_type(id integer primary key,log_type integer,log_type_name nvarchar)",
        "insert into tbl_log_type(log_type,log_type_name) values(0,'changed by hand')",
        "insert into tbl_log_type(log_type,log_type_name) values(5,'added by hand')",
        "create table tbl_log(id integer primary key,log_type integer,log_address nvarchar,log_device nvarchar,"
        "log_event nvarchar,log_time nvarchar)",
    };
    // A failed QVERIFY2 returns from this helper only: the slot is already marked failed but goes
    // on running, and the failing statement text is printed with the failure.
    for (const char *sql : statements)
        QVERIFY2(gDatabase.execSql(sql), sql);
    // Two log rows, 400 days and 1 day old. With the 30 days set by init(), opening purges the
    // older one, which is why exactly one log row remains after the upgrade.
    const QDateTime now = QDateTime::currentDateTime();
    // The event text holds a quote, a percent sign and non-ASCII characters and is bound as a
    // parameter, so the upgrade must carry such text through unchanged.
    for (const QDateTime &time : {now.addDays(-400), now.addDays(-1)})
        QVERIFY(gDatabase.execSql("insert into tbl_log(log_type,log_address,log_device,log_event,log_time) "
                                  "values(0,'A-1-101','master',?,?)",
                                  {QString("it's 50% 開"), timeText(time)}));
    // Closed so that the next initDatabase() finds the file as a new start would.
    gDatabase.close();
}

} // namespace

// The slots are run in declaration order, each between init() and cleanup(); every slot that has a
// _data slot runs once per row it adds.
class TestDatabaseInit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartCreatesTheCurrentProject();
    void projectFilesAreTheInstallsAlone();
    void whatIsNoProjectFileIsLeftAlone_data();
    void whatIsNoProjectFileIsLeftAlone();
    void anotherUsersDatabaseIsNamedAtStart();
    void createStatementsAreKeptAsWritten();
    void tablesAsExchanged_data();
    void tablesAsExchanged();
    void seedVocabularies();
    void vocabularyListsInFull_data();
    void vocabularyListsInFull();
    void vocabularyRowsInListOrder();
    void secondStartDoesNotReseed();
    void startOpensTheProjectOnce_data();
    void startOpensTheProjectOnce();
    void unusableCurrentNameFallsBackToAListedProject();
    void namesWithBlanksAreKept();
    void unusableListIsKeptAside_data();
    void unusableListIsKeptAside();
    void unreadableListIsRebuiltFromTheFolders_data();
    void unreadableListIsRebuiltFromTheFolders();
    void olderProjectIsRepairedAndUpgraded();
    void lookupIndexesOnOpening();
    void messageLogIndexLeavesAlarmsOut();
    void versionCheck_data();
    void versionCheck();
    void databaseWithoutVersionRowIsLeftAlone();
    void retentionCutoffText_data();
    void retentionCutoffText();
    void purgeRemovesRowsPastRetention();
    void retentionThatIsNoNumberPurgesNothing_data();
    void retentionThatIsNoNumberPurgesNothing();
    void retentionZeroPurgesUpToNow();
    void refusedMaintenanceKeepsRowsAndOpens();
    void gatewayListKeepsTenNewest();
    void networkRowIsLoaded();
    void isProjectDatabase_data();
    void isProjectDatabase();
    void emptyProjectFromCurrent();
    void emptyProjectInPlace();
    void emptyProjectFailureLeavesNoCopy();
    void damagedProjectAtStartIsKeptAside_data();
    void damagedProjectAtStartIsKeptAside();
    void journalGoesAsideWithItsDatabase();
    void emptyFileAtStartIsReplacedWithoutAWord();
    void newerProjectAtStartIsLeftUntouched();
    void versionThatIsNoVersionIsLeftUntouched_data();
    void versionThatIsNoVersionIsLeftUntouched();
    void schemaNameTakenByNoTableIsUnusable_data();
    void schemaNameTakenByNoTableIsUnusable();
    void checkTellsWhatAFileIs_data();
    void checkTellsWhatAFileIs();
    void interruptedImportsAreFinishedAtStart();
    void projectHeldAtStartIsNeverSetAside_data();
    void projectHeldAtStartIsNeverSetAside();
    void emptyFileBeingWrittenIsNotReplaced();

private:
    // Builds the file path of a named project under the current application folder.
    QString projectFile(const QString &name) const;
    // Temporary home for the whole run, handed to testenv::useFreshHome once; it lives as long as
    // the test object.
    QTemporaryDir m_home;
    // Replaced in every init(). Resetting the pointer deletes the previous QTemporaryDir, which
    // removes the previous slot's application folder with all its projects.
    QScopedPointer<QTemporaryDir> m_app;
};

QString TestDatabaseInit::projectFile(const QString &name) const
{
    // Layout database/<name>/<name>.db3, so "Home" gives <app>/database/Home/Home.db3. The name is
    // not trimmed, so " Lake" keeps its leading blank in both the folder and the file name.
    return gAppDirPath + "/database/" + name + "/" + name + ".db3";
}

void TestDatabaseInit::initTestCase()
{
    // Done once for the whole run, before any slot.
    testenv::useFreshHome(m_home);
}

void TestDatabaseInit::init()
{
    // A new empty application folder for every slot, so no project, list or backup from an earlier
    // slot is seen.
    m_app.reset(new QTemporaryDir);
    QVERIFY(m_app->isValid());
    // The code under test builds every project path from gAppDirPath, as projectFile does here.
    gAppDirPath = m_app->path();
    // The purge tests count on thirty days unless they set another value.
    gRetainDays = "30";
    // Cleared so that a host address loaded from an earlier slot's network row cannot pass for one
    // loaded now.
    gHostIp.clear();
}

void TestDatabaseInit::cleanup()
{
    // Closed so that the next slot's init() can delete this folder while no connection holds a
    // file in it.
    gDatabase.close();
}

namespace {

// Uses lstat, so a symbolic link reports its own mode rather than its target's. The mask keeps the
// permission bits with setuid, setgid and sticky, and a missing path gives -1 so that any
// comparison with a mode fails.
int permissionsOf(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

void TestDatabaseInit::projectFilesAreTheInstallsAlone()
{
    // Whatever the umask: the database, its folder and the project list are the user's alone, and a database an
    // earlier station left readable by every user is closed at its next opening.
    const mode_t before = ::umask(0);
    // An empty notice means the start had nothing to tell the operator.
    QVERIFY(initDatabase().isEmpty());
    const QString file = projectFolderPath("Home") + "/Home.db3";
    // databaseFolderPath() is followed directly by "project.xml" below, so it ends with a
    // separator.
    QCOMPARE(permissionsOf(databaseFolderPath()), 0700);
    QCOMPARE(permissionsOf(projectFolderPath("Home")), 0700);
    QCOMPARE(permissionsOf(file), 0600);
    QCOMPARE(permissionsOf(databaseFolderPath() + "project.xml"), 0600);
    gDatabase.close();
    // Widens the file's mode so that the next opening has a readable-by-all file to tighten.
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
    QVERIFY(initDatabase().isEmpty());
    // A write after the reopening; the mode is checked after it, so a write does not widen the
    // mode again.
    QVERIFY(gDatabase.execSql("insert into tbl_region(region_name,region_id) values('A',1)"));
    QCOMPARE(permissionsOf(file), 0600);
    ::umask(before);
}

// Each row names the kind of entry planted at the database's path, and the reason that the notice
// must give right after its fixed opening words.
void TestDatabaseInit::whatIsNoProjectFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("why");
    QTest::newRow("link to a database elsewhere") << "link"
                                                  << "it is a symbolic link, which the station does not follow";
    QTest::newRow("dangling link") << "dangling link"
                                   << "it is a symbolic link, which the station does not follow";
    QTest::newRow("FIFO") << "FIFO"
                          << "it is not a plain file";
    QTest::newRow("second name of a database elsewhere") << "hard link"
                                                         << "it has 2 names where the station gives it one";
}

void TestDatabaseInit::whatIsNoProjectFileIsLeftAlone()
{
    // In the database's place, something that leads outside the project or would hold the opening: it is not
    // opened (neither the file it leads to written nor the opening kept waiting), it is kept aside as it is, the
    // operator is told, and the project goes on with a new database.
    QFETCH(QString, planted);
    QFETCH(QString, why);
    // A first start, so that Home and its database exist to be replaced.
    QVERIFY(initDatabase().isEmpty());
    const QString file = projectFolderPath("Home") + "/Home.db3";
    // Elsewhere: a project database with rows of its own.
    const QString outside = QDir(gAppDirPath).filePath("outside.db3");
    QVERIFY(QFile::copy(file, outside));
    gDatabase.close();
    gDatabase.setDatabaseName(outside);
    QVERIFY(gDatabase.execSql("insert into tbl_region(region_name,region_id) values('Elsewhere',9)"));
    gDatabase.close();
    // Snapshot of the outside file, compared after each later step to prove it was never written.
    const QByteArray outsideBytes = readAll(outside);
    // The real database is removed so that the planted entry can take its name.
    QVERIFY(QFile::remove(file));
    const QByteArray name = QFile::encodeName(file);
    // A symbolic link to the outside file; a link to a path that does not exist; a FIFO, whose
    // opening for reading blocks until a writer appears; or a hard link, a second name for the
    // outside file's inode, giving it a link count of 2.
    if (planted == "link")
        QVERIFY(QFile::link(outside, file));
    else if (planted == "dangling link")
        QVERIFY(QFile::link(QDir(gAppDirPath).filePath("nothing.db3"), file));
    else if (planted == "FIFO")
        QVERIFY(::mkfifo(name.constData(), 0600) == 0);
    else
        QVERIFY(::link(QFile::encodeName(outside).constData(), name.constData()) == 0);

    // The start meets the planted entry at Home's path.
    const QString notice = initDatabase();
    QVERIFY2(notice.startsWith("The database of the project \"Home\" cannot be used: " + why), qPrintable(notice));
    // The notice names the backup by its file name in quotes.
    QVERIFY2(notice.contains("\"Home.db3.invalid\""), qPrintable(notice));
    // Kept aside as it was, and what it led to untouched.
    struct stat kept;
    // lstat reads the backup entry itself, so a moved link is still seen as a link.
    QVERIFY(::lstat(QFile::encodeName(file + ".invalid").constData(), &kept) == 0);
    // Only the two symbolic link rows should leave a link behind; a hard link is a plain file with
    // a second name.
    QCOMPARE(S_ISLNK(kept.st_mode), planted.endsWith("link") && planted != "hard link");
    QCOMPARE(S_ISFIFO(kept.st_mode), planted == "FIFO");
    QCOMPARE(readAll(outside), outsideBytes);
    // The dangling link's target was never created, so nothing followed the link and wrote through
    // it.
    QVERIFY(!QFile::exists(QDir(gAppDirPath).filePath("nothing.db3")));
    // The project goes on, on a database of its own.
    QCOMPARE(gDatabase.databaseName(), file);
    QVERIFY(gDatabase.execSql("insert into tbl_region(region_name,region_id) values('A',1)"));
    QCOMPARE(rowCount("tbl_region"), 1);
    QCOMPARE(readAll(outside), outsideBytes);
    struct stat fresh;
    // A plain file with one name proves that the hard link was moved away rather than opened and
    // written through.
    QVERIFY(::lstat(name.constData(), &fresh) == 0);
    QVERIFY(S_ISREG(fresh.st_mode));
    QCOMPARE(quint64(fresh.st_nlink), quint64(1));

    // Whatever puts such a thing in place later, the connection does not open it either.
    gDatabase.close();
    // A link planted after the start, with the connection closed.
    QVERIFY(QFile::remove(file));
    QVERIFY(QFile::link(outside, file));
    // Both warnings must be declared before the statement that emits them; QtTest fails the slot
    // if a declared message never arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("database open error: .*is a symbolic link"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: Fail to exec sql\\..*"));
    // The refused opening makes the insert fail, and the error text says why.
    QVERIFY(!gDatabase.execSql("insert into tbl_region(region_name,region_id) values('Forged',2)"));
    QVERIFY2(gDatabase.lastErrorText().contains("is a symbolic link"), qPrintable(gDatabase.lastErrorText()));
    gDatabase.close();
    QCOMPARE(readAll(outside), outsideBytes);
}

void TestDatabaseInit::anotherUsersDatabaseIsNamedAtStart()
{
    // The project's file belongs to another user who did not share it with the install's group: not opened (it
    // could only be read, and the first write would fail deep in a user's work) and not touched; the start's
    // message names it and says what to do, and the project is opened once it is the install's.
    if (::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    QVERIFY(initDatabase().isEmpty());
    const QString file = projectFolderPath("Home") + "/Home.db3";
    QVERIFY(gDatabase.execSql("insert into tbl_region(region_name,region_id) values('A',1)"));
    gDatabase.close();
    const QByteArray name = QFile::encodeName(file);
    // Hands the file to another user and group.
    QVERIFY(::chown(name.constData(), 65534, 65534) == 0);
    // Readable by the install but not writable by it.
    QVERIFY(::chmod(name.constData(), 0644) == 0);
    const QByteArray before = readAll(file);

    const QString notice = initDatabase();
    // The notice gives the owner, the group and the permissions in octal as found.
    QVERIFY2(notice.startsWith("The database of the project \"Home\" cannot be used now: it belongs to another user "
                               "(user 65534, group 65534, permissions 0644)"),
             qPrintable(notice));
    // The path is named in the platform's own separators.
    QVERIFY2(notice.contains(QDir::toNativeSeparators(file)), qPrintable(notice));
    // The project stays pending, waiting to be opened later.
    QCOMPARE(projectWaitingToOpen(), QString("Home"));
    QCOMPARE(readAll(file), before);
    // Unlike a file of the install's own, as in projectFilesAreTheInstallsAlone, its mode is not
    // tightened.
    QCOMPARE(permissionsOf(file), 0644);

    // Given back to the install, it opens with its rows.
    QVERIFY(::chown(name.constData(), ::geteuid(), ::getegid()) == 0);
    QString opened;
    // Opening the pending project now succeeds; opened receives its notice.
    QVERIFY(openWaitingProject(opened));
    QCOMPARE(rowCount("tbl_region"), 1);
}

void TestDatabaseInit::firstStartCreatesTheCurrentProject()
{
    // No database folder exists before the first start.
    QVERIFY(!QDir(gAppDirPath + "/database").exists());
    // The notice is not checked here; the slot checks what the start left behind.
    initDatabase();

    QVERIFY(QDir(gAppDirPath + "/database/Home").exists());
    QString current;
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("Home"));
    QVERIFY(QFile::exists(projectFile("Home")));
    QCOMPARE(gDatabase.databaseName(), projectFile("Home"));

    QStringList created;
    // Ordering sqlite_master by rowid gives the order in which the tables were created.
    queryStringList("select name from sqlite_master where type='table' order by rowid", "name", created);
    QStringList expected;
    for (const SchemaTable &table : DatabaseSchema::tables())
        expected.append(table.name);
    // The count is pinned separately, so a table added to or dropped from DatabaseSchema::tables()
    // fails here even though the list comparison would follow it.
    QCOMPARE(created.size(), 34);
    QCOMPARE(created, expected);

    // The tables that the first start seeds and their row counts; tbl_fnt_type is 19+16+16, and
    // tbl_comp2_item and tbl_comp3_item are the sums of the policy lists in
    // vocabularyListsInFull_data.
    const QMap<QString, int> seeded = {{"tbl_log_type", 2},  {"tbl_message_type", 2}, {"tbl_message_status", 5},
                                       {"tbl_server_ip", 4}, {"tbl_domain", 3},       {"tbl_fnt_type", 51},
                                       {"tbl_fnt_prm1", 48}, {"tbl_comp2_item", 127}, {"tbl_comp3_item", 124},
                                       {"tbl_network", 1},   {"tbl_version", 1}};
    // seeded.value returns 0 for a table not in the map, so every other table must be empty.
    for (const QString &table : expected)
        QCOMPARE(rowCount(table), seeded.value(table, 0));

    QSqlQuery version = gDatabase.querySql("select * from tbl_version");
    QVERIFY(version.next());
    QCOMPARE(version.value("id").toInt(), 1);
    QCOMPARE(version.value("name").toString(), QString("Zoduv"));
    // The version that this build writes, dated today.
    QCOMPARE(version.value("version").toString(), QString("3.08"));
    QCOMPARE(version.value("date").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    // Releases the result set before further statements run on the same connection.
    version.finish();

    QSqlQuery network = gDatabase.querySql("select * from tbl_network");
    QVERIFY(network.next());
    // The numeric columns start at 0.
    QCOMPARE(network.value("subnet_id").toInt(), 0);
    QCOMPARE(network.value("server_type").toInt(), 0);
    for (const char *column :
         {"ip_port_mac", "password", "server_ip", "domain_name", "host_ip", "static_server_ip", "static_domain"}) {
        // The text columns hold empty strings, not NULL, so readers that call toString see the
        // same value either way.
        QVERIFY2(!network.value(column).isNull(), column);
        QVERIFY2(network.value(column).toString().isEmpty(), column);
    }
    network.finish();

    // The :: prefix calls the global function, not the slot of the same name in this class.
    QVERIFY(::isProjectDatabase(projectFile("Home")));
}

void TestDatabaseInit::createStatementsAreKeptAsWritten()
{
    initDatabase();
    // SQLite keeps the statement as written, except that it spells the leading "create table" in capitals.
    const auto stored = [](const char *table) {
        QString sql;
        queryStringValue("select sql from sqlite_master where name=?", {QString(table)}, "sql", sql);
        return sql.startsWith("CREATE TABLE ") ? "create table " + sql.mid(13) : sql;
    };
    // [index] is bracketed because index is an SQL keyword.
    QCOMPARE(stored("tbl_fnt_type"),
             QString("create table tbl_fnt_type(id integer primary key,[index] integer,flag integer,"
                     "value integer,item nvarchar,policy integer)"));
    QCOMPARE(stored("tbl_network"),
             QString("create table tbl_network(id integer primary key,subnet_id integer,device_id integer,"
                     "ip_port_mac nvarchar,password nvarchar,server_ip nvarchar,domain_name nvarchar,"
                     "host_ip nvarchar,server_type integer,static_server_ip nvarchar,static_domain nvarchar)"));
    QVERIFY(stored("tbl_air_conditioner").endsWith("original_type integer,version nvarchar,room_id integer)"));
    // Every table's stored statement must equal the schema's createSql exactly.
    for (const SchemaTable &table : DatabaseSchema::tables())
        QCOMPARE(stored(table.name), QString(table.createSql));
}

void TestDatabaseInit::tablesAsExchanged_data()
{
    // Project files travel between stations: each table, its place in the creation order and its statement,
    // word for word.
    QTest::addColumn<int>("position");
    // position is 1-based and gives the table's place in the creation order.
    QTest::addColumn<QString>("sql");
    QTest::newRow("tbl_log_type")
        << 1 << QString("create table tbl_log_type(id integer primary key,log_type integer,log_type_name nvarchar)");
    QTest::newRow("tbl_log") << 2
                             << QString("create table tbl_log(id integer primary key,log_type integer,log_address "
                                        "nvarchar,log_device nvarchar,log_event nvarchar,log_time nvarchar)");
    QTest::newRow("tbl_message_type")
        << 3
        << QString(
               "create table tbl_message_type(id integer primary key,message_type integer,message_type_name nvarchar)");
    QTest::newRow("tbl_message")
        << 4
        << QString("create table tbl_message(id integer primary key,message_id integer,message_type "
                   "integer,message_remark nvarchar,icon_name nvarchar,universal_switch_no integer)");
    QTest::newRow("tbl_message_status") << 5
                                        << QString("create table tbl_message_status(id integer primary "
                                                   "key,message_status integer,message_status_name nvarchar)");
    QTest::newRow("tbl_message_log")
        << 6
        << QString("create table tbl_message_log(id integer primary key,message_id integer,message_type "
                   "integer,message_status integer,panel_id integer,room_id integer,message_log_remark "
                   "nvarchar,recv_time nvarchar,deal_time nvarchar)");
    QTest::newRow("tbl_region")
        << 7 << QString("create table tbl_region(id integer primary key,region_name nvarchar,region_id integer)");
    QTest::newRow("tbl_floor")
        << 8
        << QString(
               "create table tbl_floor(id integer primary key,floor_name nvarchar,floor_id integer,region_id integer)");
    QTest::newRow("tbl_room_template")
        << 9
        << QString("create table tbl_room_template(id integer primary key,room_template_name "
                   "nvarchar,room_template_icon_name nvarchar,room_template_id integer)");
    QTest::newRow("tbl_room")
        << 10
        << QString("create table tbl_room(id integer primary key,room_name nvarchar,icon_name nvarchar,room_id "
                   "integer,floor_id integer,region_id integer,room_template_id integer)");
    QTest::newRow("tbl_3d_view_manager")
        << 11 << QString("create table tbl_3d_view_manager(id integer primary key,icon_name nvarchar,room_id integer)");
    QTest::newRow("tbl_3d_view_light") << 12
                                       << QString("create table tbl_3d_view_light(id integer primary key,light_id "
                                                  "integer,xp1 integer,yp1 integer,room_id integer)");
    QTest::newRow("tbl_3d_air_conditioner")
        << 13
        << QString("create table tbl_3d_air_conditioner(id integer primary key,air_conditioner_no integer,xp1 "
                   "integer,yp1 integer,room_id integer)");
    QTest::newRow("tbl_light")
        << 14
        << QString("create table tbl_light(id integer primary key,light_id integer,light_type integer,light_remark "
                   "nvarchar,subnet_id integer,device_id integer,channel integer,icon_name_of_light_on "
                   "nvarchar,icon_name_of_light_off nvarchar,brightness integer,us_id integer,fade integer,rgb "
                   "integer,original_type integer,version nvarchar,room_id integer)");
    QTest::newRow("tbl_template_light")
        << 15
        << QString("create table tbl_template_light(id integer primary key,template_light_id integer,light_type "
                   "integer,light_remark nvarchar,icon_name nvarchar,room_template_id integer)");
    QTest::newRow("tbl_air_conditioner")
        << 16
        << QString("create table tbl_air_conditioner(id integer primary key,air_conditioner_no "
                   "integer,air_conditioner_type integer,remark nvarchar,subnet_id integer,device_id integer,channel "
                   "integer,status integer,mode integer,speed integer,current_temperature "
                   "integer,current_cool_temperature integer,current_heat_temperature integer,current_auto_temperature "
                   "integer,current_dry_temperature integer,temperature_unit integer,function nvarchar,high_limit "
                   "nvarchar,low_limit nvarchar,room_temperature integer,room_temperature_type integer,original_type "
                   "integer,version nvarchar,room_id integer)");
    QTest::newRow("tbl_mood") << 17
                              << QString(
                                     "create table tbl_mood(id integer primary key,mood_id integer,mood_name "
                                     "nvarchar,mood_icon_name nvarchar,light_bool integer,ac1_bool integer,ac2_bool "
                                     "integer,floor_heat1_bool integer,floor_heat2_bool integer,curtain_bool "
                                     "integer,audio_bool integer,diy_bool integer,room_id integer)");
    QTest::newRow("tbl_mood_light_status")
        << 18
        << QString("create table tbl_mood_light_status(id integer primary key,mood_id integer,light_id "
                   "integer,light_type integer,light_remark nvarchar,subnet_id integer,device_id integer,channel "
                   "integer,icon_name_of_light_on nvarchar,icon_name_of_light_off nvarchar,brightness integer,us_id "
                   "integer,fade integer,rgb integer,original_type integer,room_id integer)");
    QTest::newRow("tbl_mood_air_conditioner_status")
        << 19
        << QString(
               "create table tbl_mood_air_conditioner_status(id integer primary key,mood_id integer,air_conditioner_no "
               "integer,air_conditioner_type integer,remark nvarchar,subnet_id integer,device_id integer,channel "
               "integer,status integer,mode integer,speed integer,current_temperature integer,current_cool_temperature "
               "integer,current_heat_temperature integer,current_auto_temperature integer,current_dry_temperature "
               "integer,temperature_unit integer,original_type integer,room_id integer)");
    QTest::newRow("tbl_mood_command")
        << 20
        << QString("create table tbl_mood_command(id integer primary key,command_id integer,mood_id integer,subnet_id "
                   "integer,device_id integer,command_type integer,prm1 integer,prm2 integer,prm3 integer,prm4 "
                   "integer,room_id integer)");
    QTest::newRow("tbl_occupation")
        << 21
        << QString("create table tbl_occupation(id integer primary key,occupation_type integer,subnet_id "
                   "integer,device_id integer,channel integer,status integer,room_id integer)");
    QTest::newRow("tbl_master") << 22
                                << QString("create table tbl_master(id integer primary key,subnet_id integer,device_id "
                                           "integer,channel integer,status integer,room_id integer)");
    QTest::newRow("tbl_panel") << 23
                               << QString("create table tbl_panel(id integer primary key,panel_id integer,panel_remark "
                                          "nvarchar,subnet_id integer,device_id integer,room_id integer)");
    QTest::newRow("tbl_template_panel")
        << 24
        << QString("create table tbl_template_panel(id integer primary key,template_panel_id integer,panel_remark "
                   "nvarchar,room_template_id integer)");
    QTest::newRow("tbl_network")
        << 25
        << QString("create table tbl_network(id integer primary key,subnet_id integer,device_id integer,ip_port_mac "
                   "nvarchar,password nvarchar,server_ip nvarchar,domain_name nvarchar,host_ip nvarchar,server_type "
                   "integer,static_server_ip nvarchar,static_domain nvarchar)");
    QTest::newRow("tbl_server_ip")
        << 26 << QString("create table tbl_server_ip(id integer primary key,alias nvarchar,ip nvarchar)");
    QTest::newRow("tbl_domain") << 27 << QString("create table tbl_domain(id integer primary key,domain nvarchar)");
    QTest::newRow("tbl_ip_port_mac") << 28
                                     << QString("create table tbl_ip_port_mac(id integer primary key,ip_port_mac "
                                                "nvarchar,password nvarchar,update_time nvarchar)");
    QTest::newRow("tbl_fnt_type") << 29
                                  << QString("create table tbl_fnt_type(id integer primary key,[index] integer,flag "
                                             "integer,value integer,item nvarchar,policy integer)");
    QTest::newRow("tbl_fnt_prm1") << 30
                                  << QString("create table tbl_fnt_prm1(id integer primary key,policy integer,[index] "
                                             "integer,value integer,item nvarchar)");
    QTest::newRow("tbl_comp2_item") << 31
                                    << QString("create table tbl_comp2_item(id integer primary key,policy "
                                               "integer,[index] integer,value integer,item nvarchar)");
    QTest::newRow("tbl_comp3_item") << 32
                                    << QString("create table tbl_comp3_item(id integer primary key,policy "
                                               "integer,[index] integer,value integer,item nvarchar)");
    QTest::newRow("tbl_last_update") << 33
                                     << QString("create table tbl_last_update(id integer primary key,last_update_id "
                                                "nvarchar,last_update_time nvarchar)");
    QTest::newRow("tbl_version")
        << 34
        << QString("create table tbl_version(id integer primary key,name nvarchar,version nvarchar,date nvarchar)");
}

// Runs once per table row of the _data slot.
void TestDatabaseInit::tablesAsExchanged()
{
    QFETCH(int, position);
    QFETCH(QString, sql);
    initDatabase();
    QStringList statements;
    // queryStringList returns how many rows it read; all 34 tables must be there.
    QCOMPARE(queryStringList("select sql from sqlite_master where type='table' order by rowid", "sql", statements), 34);
    // The 1-based position becomes a 0-based index into the statements read in creation order.
    QString stored = statements.at(position - 1);
    if (stored.startsWith("CREATE TABLE "))
        stored = "create table " + stored.mid(13);
    QCOMPARE(stored, sql);
    // The data tag is the table's name, so each row must be tagged with exactly the table name for
    // this lookup to work.
    QCOMPARE(DatabaseSchema::createStatement(QTest::currentDataTag()), sql);
}

void TestDatabaseInit::seedVocabularies()
{
    initDatabase();
    QStringList list;
    // Policy 1 holds 19 entries; leaving out values 117 and 118, the Dim Up and Dim Down rows,
    // leaves 17, still starting and ending as listed.
    queryStringList("select item from tbl_fnt_type where policy=1 and value !=117 and value !=118 order by [index] asc",
                    "item", list);
    QCOMPARE(list.size(), 17);
    QCOMPARE(list.first(), QString("Invalid Switch"));
    QCOMPARE(list.last(), QString("Zigbee Channel"));

    // Scene Switch and Broadcast Scene share value 85; the flag set on Broadcast Scene is what
    // tells them apart.
    queryStringList("select item from tbl_fnt_type where policy=1 and value=85 order by [index]", "item", list);
    QCOMPARE(list, QStringList({"Scene Switch", "Broadcast Scene"}));
    QCOMPARE(queryIntValue("select flag from tbl_fnt_type where item='Broadcast Scene' and policy=1", "flag"), 1);
    QCOMPARE(queryIntValue("select count(*) as n from tbl_fnt_type where policy=2", "n"), 16);

    // The last two policy-2 entries jump from 36 to 45 and 46, so value and position differ there.
    QCOMPARE(queryIntValue("select value from tbl_fnt_prm1 where policy=2 and item='Panel AC x'", "value"), 45);
    QCOMPARE(queryIntValue("select value from tbl_fnt_prm1 where policy=2 and item='Panel FH x'", "value"), 46);
    // Panel AC 8 is the 33rd entry of policy 2, hence index 32.
    QCOMPARE(queryIntValue("select [index] from tbl_fnt_prm1 where policy=2 and item='Panel AC 8'", "index"), 32);
    QCOMPARE(queryIntValue("select value from tbl_fnt_prm1 where policy=3 and item='Play Specify Song'", "value"), 6);

    // The item text holds a non-ASCII character and is bound as a parameter.
    QCOMPARE(queryIntValue("select value from tbl_comp2_item where policy=3 and item=?", {QString::fromUtf8("25°C")},
                           "value"),
             25);
    QCOMPARE(queryIntValue("select value from tbl_comp2_item where policy=1 and item='On'", "value"), 255);
    QCOMPARE(queryIntValue("select value from tbl_comp2_item where policy=8 and item='CO-AXIAL'", "value"), 10);

    QStringList items, values;
    // Volume items for policy 4, in index order, with their values read as strings.
    queryStringList("select item from tbl_comp3_item where policy=4 order by [index] asc", "item", items);
    queryIntStringList("select value from tbl_comp3_item where policy=4 order by [index] asc", "value", values);
    // Eighty distinct items whose percentages do not rise in even steps, so the ones at fixed
    // positions are pinned.
    QCOMPARE(items.size(), 80);
    QCOMPARE(items.at(0), QString("VOL:0%"));
    QCOMPARE(items.at(2), QString("VOL:3%"));
    QCOMPARE(items.at(39), QString("VOL:49%"));
    QCOMPARE(items.at(40), QString("VOL:51%"));
    QCOMPARE(items.at(79), QString("VOL:100%"));
    QCOMPARE(QSet<QString>(items.begin(), items.end()).size(), 80);
    // Values fall from 79 at the first entry to 0 at the last, the reverse of the index order.
    for (int i = 0; i < 80; ++i)
        QCOMPARE(values.at(i).toInt(), 79 - i);
    QCOMPARE(queryIntValue("select value from tbl_comp3_item where policy=3 and item='Zone4 Mute'", "value"), 34);
    QCOMPARE(queryIntValue("select value from tbl_comp3_item where policy=6 and item='Open'", "value"), 187);

    QStringList ids;
    // The ids run from 1 to 127, matching the 127 rows seeded, so they have no gaps.
    queryIntStringList("select id from tbl_comp2_item order by id", "id", ids);
    QCOMPARE(ids.first(), QString("1"));
    QCOMPARE(ids.last(), QString("127"));

    queryStringList("select ip from tbl_server_ip order by id", "ip", list);
    // Every seeded server address starts with one of these three prefixes.
    for (const QString &ip : list)
        QVERIFY2(ip.startsWith("192.0.2.") || ip.startsWith("198.51.100.") || ip.startsWith("203.0.113."),
                 qPrintable(ip));
    queryStringList("select domain from tbl_domain order by id", "domain", list);
    for (const QString &domain : list)
        QVERIFY(domain.endsWith(".invalid"));
    // The status names in order of their number.
    queryStringList("select message_status_name from tbl_message_status order by message_status", "message_status_name",
                    list);
    QCOMPARE(list, QStringList({"suspend", "user cancel", "processing", "processed", "secured"}));
}

void TestDatabaseInit::vocabularyListsInFull_data()
{
    // Other stations read these rows by text and by value, so every entry is pinned as it must be stored.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QList<int>>("values");
    // One row per (table, policy) list, tagged "<table> <policy>", reading item as t and value as
    // v in index order.
    const auto addList = [](const char *table, int policy, const QStringList &items, const QList<int> &values) {
        QTest::addRow("%s %d", table, policy)
            << QString("select item as t,value as v from %1 where policy=%2 order by [index] asc")
                   .arg(table)
                   .arg(policy)
            << items << values;
    };
    // For the name tables: the number column is both the prefix of its _name column and the value,
    // so "log_type" reads log_type_name as t and log_type as v.
    const auto addNamed = [](const char *table, const char *number, const QStringList &items,
                             const QList<int> &values) {
        QTest::newRow(table) << QString("select %1_name as t,%1 as v from %2 order by id").arg(number, table) << items
                             << values;
    };
    // addNamed rows read in id order.
    addNamed("tbl_log_type", "log_type", {"device status", "device alert"}, {0, 1});
    addNamed("tbl_message_type", "message_type", {"service message", "alarm message"}, {0, 1});
    addNamed("tbl_message_status", "message_status", {"suspend", "user cancel", "processing", "processed", "secured"},
             {0, 1, 2, 3, 4});
    QTest::newRow("tbl_server_ip aliases")
        << QString("select alias as t,id as v from tbl_server_ip order by id")
        << QStringList({"ORV Server AUS", "ORV Server ASIA", "ORV Server USA", "ORV Server Europe"})
        << QList<int>({1, 2, 3, 4});
    // Stand-in host names, one per region in the order Australia, United States, Asia.
    QTest::newRow("tbl_domain") << QString("select domain as t,id as v from tbl_domain order by id")
                                << QStringList(
                                       {"au.cloud.zoduv.invalid", "us.cloud.zoduv.invalid", "asia.cloud.zoduv.invalid"})
                                << QList<int>({1, 2, 3});

    // Policy 1 of tbl_fnt_type: values are not positions, and 85 and 89 each appear twice.
    addList("tbl_fnt_type", 1,
            {"Invalid Switch", "Scene Switch", "Sequence Switch", "Universal Switch", "Single Channel Lighting",
             "Curtain Switch", "SMS Control", "Panel Control", "Broadcast Scene", "Broadcast Channel",
             "Security Module", "Audio Player", "UPB Channel", "UPB Scene", "Modbus Coil", "Modbus Register", "Dim Up",
             "Dim Down", "Zigbee Channel"},
            {0, 85, 86, 88, 89, 92, 94, 95, 85, 89, 102, 103, 112, 113, 115, 116, 117, 118, 121});
    addList("tbl_fnt_type", 2,
            {"Invalid Switch", "Sequence Switch", "Universal Switch", "Scene Switch", "Single Channel Lighting",
             "Broadcast Scene", "Broadcast Channel", "Curtain Switch", "Infrared Control", "SMS Control",
             "Panel Control", "Audio Player", "Reverse Control", "Security Module", "UPB Channel", "UPB Scene"},
            {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 18, 19, 20, 112, 113});
    addList("tbl_fnt_type", 3,
            {"Scene Switch", "Sequence Switch", "Universal Switch", "Invalid Switch", "Single Channel Lighting",
             "Broadcast Scene", "Broadcast Channel", "Curtain Switch", "Broadcast Curtain", "SMS Control",
             "Panel Control", "Security Module", "Audio Player", "Reverse Control", "UPB Channel", "UPB Scene"},
            {0, 1, 2, 3, 4, 5, 6, 7, 11, 13, 14, 17, 18, 19, 112, 113});
    addList("tbl_fnt_prm1", 1, {"Invalid", "Message", "Remote"}, {0, 1, 2});
    addList("tbl_fnt_prm1", 2,
            {"Invalid",
             "IR Receiver",
             "Lock Key Of Panel",
             "AC Power",
             "AC Cooling Setpoint",
             "AC FAN Speed",
             "AC Mode",
             "AC Heating Setpoint",
             "AC Auto Setpoint",
             "Rise Temperature",
             "Reduce Temperature",
             "LCD Backlight",
             "Lock AC Page",
             "LCD Backlight New",
             "LCD Status Light",
             "Lock Button",
             "Lock Page",
             "Control Button Status",
             "Control Button",
             "Dry Temperature",
             "Floor Heating Power",
             "Floor Heating Mode",
             "Goto Page",
             "AC FAN Temperature",
             "Floor Heating Setpoint",
             "Panel AC 1",
             "Panel AC 2",
             "Panel AC 3",
             "Panel AC 4",
             "Panel AC 5",
             "Panel AC 6",
             "Panel AC 7",
             "Panel AC 8",
             "Panel AC All",
             "Panel Heat 1",
             "Panel Heat 2",
             "Panel Heat All",
             "Panel AC x",
             "Panel FH x"},
            {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
             20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 45, 46});
    addList("tbl_fnt_prm1", 3,
            {"Source Control", "Play Mode", "Play List/Radio Channel", "Play Control", "Volume Control",
             "Play Specify Song"},
            {1, 2, 3, 4, 5, 6});
    addList("tbl_comp2_item", 1, {"Off", "On"}, {0, 255});
    addList("tbl_comp2_item", 2, {"Stop", "On", "Off"}, {0, 1, 2});
    addList("tbl_comp2_item", 4, {"Auto", "High", "Medium", "Low"}, {0, 1, 2, 3});
    addList("tbl_comp2_item", 5, {"Cool", "Heat", "FAN", "Auto", "Dry"}, {0, 1, 2, 3, 4});
    addList("tbl_comp2_item", 6, {"Normal", "Day", "Night", "Away", "Auto"}, {1, 2, 3, 4, 5});
    addList("tbl_comp2_item", 7,
            {"Vacation", "Away", "Night", "Night With Guest", "Day", "Off/Disarm", "Emergency", "Fire", "Panic",
             "Slient Panic"},
            {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    addList("tbl_comp2_item", 8, {"SD CARD", "AUX1", "WIFI/FTP", "FM RADIO", "AUX2", "USB", "OPT", "CO-AXIAL"},
            {1, 2, 3, 4, 7, 8, 9, 10});
    addList("tbl_comp2_item", 9, {"No Repeat", "Repeat Song", "Continued", "Repeat All"}, {1, 2, 3, 4});
    addList("tbl_comp2_item", 10,
            {"PREV Play List", "Next Play List", "Specify Play List No", "PREV Radio Channel", "Next Radio Channel",
             "Specify Radio Channel"},
            {1, 2, 3, 4, 5, 6});
    addList("tbl_comp2_item", 11, {"PREV Song", "Next Song", "Play", "Stop"}, {1, 2, 3, 4});
    addList("tbl_comp2_item", 12, {"VOL", "TREBLE", "BASS"}, {1, 2, 3});
    addList("tbl_comp2_item", 13, {"AC Power", "Set Temperature", "AC Speed", "AC Mode", "Rise", "Reduce"},
            {3, 4, 5, 6, 9, 10});
    addList("tbl_comp2_item", 14, {"Floor Heater Power", "Set Temperature"}, {20, 24});
    addList("tbl_comp2_item", 15, {"Floor Heater Power", "Set Temperature", "Rise", "Reduce"}, {3, 4, 9, 10});
    addList("tbl_comp3_item", 1, {"Invalid", "Valid"}, {0, 1});
    addList("tbl_comp3_item", 2, {"Reduce VOL", "Raise VOL"}, {1, 2});
    addList("tbl_comp3_item", 3,
            {"Zone1 Reduce VOL", "Zone1 Raise VOL", "Zone1 VOL Value", "Zone1 Mute", "Zone2 Reduce VOL",
             "Zone2 Raise VOL", "Zone2 VOL Value", "Zone2 Mute", "Zone3 Reduce VOL", "Zone3 Raise VOL",
             "Zone3 VOL Value", "Zone3 Mute", "Zone4 Reduce VOL", "Zone4 Raise VOL", "Zone4 VOL Value", "Zone4 Mute"},
            {1, 2, 3, 4, 11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34});
    // Here OFF has value 1 and ON has 0.
    addList("tbl_comp3_item", 5, {"OFF", "ON"}, {1, 0});

    // Built in loops: 61 temperature items, 0 to 60 with their own numbers as values, and 22 items
    // for policy 6, Close at 0, 1 to 20, and Open at 187.
    QStringList degrees, numbers;
    QList<int> degreeValues, numberValues;
    for (int t = 0; t <= 60; ++t) {
        // The suffix bytes must give the same text as the stored items, such as the 25°C row read
        // in seedVocabularies.
        degrees.append(QString::number(t) + QString::fromUtf8("\xC2\xB0") + "C");
        degreeValues.append(t);
    }
    addList("tbl_comp2_item", 3, degrees, degreeValues);
    numbers.append("Close");
    numberValues.append(0);
    for (int i = 1; i <= 20; ++i) {
        numbers.append(QString::number(i));
        numberValues.append(i);
    }
    numbers.append("Open");
    numberValues.append(187);
    addList("tbl_comp3_item", 6, numbers, numberValues);
}

void TestDatabaseInit::vocabularyListsInFull()
{
    // Each row runs on a freshly created project.
    QFETCH(QString, sql);
    QFETCH(QStringList, items);
    QFETCH(QList<int>, values);
    initDatabase();
    QStringList storedItems, storedValues;
    // The same query is run twice, once for the text column and once for the number column.
    queryStringList(sql, "t", storedItems);
    queryIntStringList(sql, "v", storedValues);
    QCOMPARE(storedItems, items);
    QList<int> numbers;
    // queryIntStringList yields strings, so the values are turned back into numbers before
    // comparing.
    for (const QString &value : storedValues)
        numbers.append(value.toInt());
    QCOMPARE(numbers, values);
}

void TestDatabaseInit::vocabularyRowsInListOrder()
{
    initDatabase();
    // Rows go in list by list and entry by entry, so the row ids follow (policy, [index]), and each list numbers
    // its entries from 0 without gaps.
    for (const char *table : {"tbl_fnt_type", "tbl_fnt_prm1", "tbl_comp2_item", "tbl_comp3_item"}) {
        QStringList ids;
        // Ordered by (policy, [index]), the ids must run 1, 2, 3 and so on, showing rows were
        // inserted list by list and entry by entry.
        queryIntStringList(QString("select id from %1 order by policy,[index]").arg(table), "id", ids);
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(ids.at(i).toInt(), i + 1);
        // Finds any policy whose indexes do not start at 0 or whose largest index is not its row
        // count minus one.
        QVERIFY(!queryHasRecord(QString("select policy from %1 group by policy "
                                        "having min([index])<>0 or max([index])<>count(*)-1")
                                    .arg(table)));
    }
    // Only two rows in this table carry a flag.
    QStringList flagged;
    queryStringList("select item from tbl_fnt_type where flag<>0 order by id", "item", flagged);
    QCOMPARE(flagged, QStringList({"Broadcast Scene", "Broadcast Channel"}));
    // The flagged row at index 8 is Broadcast Scene, ninth in the policy-1 list.
    QCOMPARE(queryIntValue("select policy from tbl_fnt_type where flag=1 and [index]=8", "policy"), 1);
}

void TestDatabaseInit::secondStartDoesNotReseed()
{
    initDatabase();
    // A change that a reseed would overwrite, and a project row that a reseed would not touch.
    QVERIFY(gDatabase.execSql("update tbl_message_type set message_type_name='mine' where message_type=0"));
    QVERIFY(gDatabase.execSql("insert into tbl_region(region_name,region_id) values('A',1)"));
    // A second start on a file already at this version must keep both.
    initDatabase();
    QString name;
    queryStringValue("select message_type_name from tbl_message_type where message_type=0", "message_type_name", name);
    QCOMPARE(name, QString("mine"));
    QCOMPARE(rowCount("tbl_region"), 1);
    // The network and version rows are not added again.
    QCOMPARE(rowCount("tbl_network"), 1);
    QCOMPARE(rowCount("tbl_version"), 1);
}

void TestDatabaseInit::startOpensTheProjectOnce_data()
{
    // Whether the project already exists before the measured start.
    QTest::addColumn<bool>("existing");
    QTest::newRow("first start, the project made") << false;
    QTest::newRow("the project there") << true;
}

void TestDatabaseInit::startOpensTheProjectOnce()
{
    QFETCH(bool, existing);
    if (existing) {
        initDatabase();
        QVERIFY(gDatabase.execSql("insert into tbl_region(region_name,region_id) values('A',1)"));
    }
    // The start finds the project as a new process does: the connection on no database at all.
    gDatabase.close();
    gDatabase.setDatabaseName(QString());

    // gDbConnectionCounter grows by one for each connection opened; exactly one is allowed for the
    // whole start.
    const int before = gDbConnectionCounter;
    QCOMPARE(initDatabase(), QString());
    QCOMPARE(gDatabase.databaseName(), projectFile("Home"));
    QCOMPARE(rowCount("tbl_region"), existing ? 1 : 0);
    QCOMPARE(rowCount("tbl_version"), 1);
    QVERIFY(gDatabase.execSql("insert into tbl_region(region_name,region_id) values('B',2)"));
    // The check of the file, the making of a new one and the opening share one connection.
    QCOMPARE(gDbConnectionCounter, before + 1);
}

void TestDatabaseInit::unusableCurrentNameFallsBackToAListedProject()
{
    // A list whose only project is Alpha but whose current entry still names Home.
    QDir().mkpath(gAppDirPath + "/database");
    QVERIFY(createProjectXml());
    QVERIFY(addProject("Alpha"));
    QVERIFY(removeProject("Home"));
    // The current name is edited by hand into a path that climbs out of the database folder.
    QFile list(projectXmlPath());
    QVERIFY(list.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(list.readAll());
    list.close();
    // Home is no longer listed, so its last name element is the current entry's.
    const int at = text.lastIndexOf("<name>Home</name>");
    QVERIFY(at > 0);
    // qstrlen gives the length of the element text that is replaced.
    text.replace(at, int(qstrlen("<name>Home</name>")), "<name>../evil</name>");
    QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.write(text.toUtf8());
    list.close();

    // The current name climbs out of the database folder, so it cannot be used.
    initDatabase();

    QString current;
    QVERIFY(getCurrentProjectName(current));
    // The start falls back to a project the list does name.
    QCOMPARE(current, QString("Alpha"));
    QCOMPARE(gDatabase.databaseName(), projectFile("Alpha"));
    QVERIFY(QFile::exists(projectFile("Alpha")));
    // Neither an empty-named database nor a folder outside the database folder was made.
    QVERIFY(!QFile::exists(gAppDirPath + "/database/.db3"));
    QVERIFY(!QDir(gAppDirPath + "/evil").exists());
    QStringList names;
    QVERIFY(getProjectNames(names));
    // The unusable current name is not added to the list.
    QCOMPARE(names, QStringList{"Alpha"});
}

void TestDatabaseInit::namesWithBlanksAreKept()
{
    QDir().mkpath(gAppDirPath + "/database");
    // A hand-written list whose only name begins with a blank.
    const QByteArray list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<general>\n"
                            "    <project>\n        <name> Lake</name>\n    </project>\n"
                            "    <current>\n        <name> Lake</name>\n    </current>\n</general>\n";
    QFile file(projectXmlPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(list);
    file.close();

    initDatabase();

    // The blank stays in the folder and the file name.
    QCOMPARE(gDatabase.databaseName(), projectFile(" Lake"));
    QVERIFY(QFile::exists(projectFile(" Lake")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The list is read but not rewritten.
    QCOMPARE(file.readAll(), list);
    // Nothing was kept aside, so the list is the only file in the folder.
    QCOMPARE(QDir(gAppDirPath + "/database").entryList(QDir::Files), QStringList{"project.xml"});
}

void TestDatabaseInit::unusableListIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("list");
    // A list whose every name is unusable, one cut off mid-element, and an empty file.
    QTest::newRow("only unusable names") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<general>\n"
                                                       "<project><name>../Lake</name></project>\n"
                                                       "<project><name>.Lake</name></project>\n"
                                                       "<current><name>../Lake</name></current>\n</general>\n");
    QTest::newRow("damaged") << QByteArray("<general><project><name>Lake</name></proj");
    QTest::newRow("empty") << QByteArray();
}

void TestDatabaseInit::unusableListIsKeptAside()
{
    QFETCH(QByteArray, list);
    const QString folder = gAppDirPath + "/database";
    QDir().mkpath(folder);
    // A list kept aside at an earlier start is not overwritten either.
    for (const QString &name : {QString("project.xml.bak"), QString("project.xml")}) {
        QFile file(folder + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name == "project.xml" ? list : QByteArray("earlier"));
    }

    // The expected debug message must be declared before the start that emits it.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("project list names no usable project; it is kept as .*"
                                                        "project\\.xml\\.1\\.bak.* and a default list is written"));
    initDatabase();

    // Sorted by name: the new list, the backup from this start, and the earlier backup.
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             (QStringList{"project.xml", "project.xml.1.bak", "project.xml.bak"}));
    QFile kept(folder + "/project.xml.1.bak");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), list);
    QFile earlier(folder + "/project.xml.bak");
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    QFile current(projectXmlPath());
    QVERIFY(current.open(QIODevice::ReadOnly));
    // The default list that replaces it is exactly the one testenv provides.
    QCOMPARE(current.readAll(), QByteArray(testenv::defaultProjectList));
    QCOMPARE(gDatabase.databaseName(), projectFile("Home"));

    // The default list is usable: the next start keeps it and sets nothing more aside.
    initDatabase();
    // Still three files: the default list is read, and nothing more is set aside.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);
}

void TestDatabaseInit::unreadableListIsRebuiltFromTheFolders_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("current");
    // Raw UTF-8 bytes for one project's name, decoded with fromUtf8 in the slot.
    const QByteArray cafe = "Caf\xc3\xa9";
    // The list as an earlier station wrote it after a project named with U+FFFF was added: no reader takes it.
    QTest::newRow("a noncharacter as it stands")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<general>\n<project><name>Home</name></project>\n"
                      "<project><name>" +
                      cafe +
                      "</name><network_type>2</network_type></project>\n"
                      "<current><name>" +
                      cafe +
                      "</name></current>\n"
                      "<project><name>Lake\xef\xbf\xbf</name></project>\n</general>\n")
        << QStringList({"Home", QString::fromUtf8(cafe), "Zeta"}) << QString::fromUtf8(cafe);
    // What the truncated list still shows is kept, in its order; Home is found from its folder and
    // becomes current, because the current entry was cut off.
    QTest::newRow("cut short, its current lost")
        << QByteArray("<general><project><name>Zeta</name></project><project><name>" + cafe + "</name><netw")
        << QStringList({"Zeta", QString::fromUtf8(cafe), "Home"}) << "Home";
    // With no list at all, the names come from the folders in sorted order and Home is current.
    QTest::newRow("missing") << QByteArray() << QStringList({QString::fromUtf8(cafe), "Home", "Zeta"}) << "Home";
}

void TestDatabaseInit::unreadableListIsRebuiltFromTheFolders()
{
    // A list that cannot be read while projects lie beside it is kept aside, never replaced by the default list:
    // the projects are found again from their folders, with what the old list still shows, and staff are told.
    QFETCH(QByteArray, list);
    QFETCH(QStringList, listed);
    QFETCH(QString, current);
    const QString folder = gAppDirPath + "/database";
    const QString cafe = QString::fromUtf8("Caf\xc3\xa9");
    const QString lake = QString("Lake") + QChar(0xFFFF);
    // Each project folder gets a database whose region row holds the project's name, so reading
    // the region after the start tells which file was opened.
    for (const QString &name : {QString("Home"), cafe, QString("Zeta"), lake}) {
        QVERIFY(QDir().mkpath(folder + "/" + name));
        // createDatabaseTables moves the connection to the new path, so the previous file is
        // closed first.
        gDatabase.close();
        createDatabaseTables(projectFile(name));
        QVERIFY(gDatabase.execSql("insert into tbl_region(region_id,region_name) values(1,?)", {name}));
    }
    gDatabase.close();
    // Neither a folder without its database nor a transfer's hidden folder is a project.
    QVERIFY(QDir().mkpath(folder + "/Pictures"));
    QVERIFY(QDir().mkpath(folder + "/.123456/Hidden"));
    QVERIFY(writeAll(folder + "/.123456/Hidden/Hidden.db3", "x"));
    // The missing-list row writes no list at all.
    if (!list.isEmpty())
        QVERIFY(writeAll(projectXmlPath(), list));

    const QString notice = initDatabase();
    // The notice names every project found, including the one left out of the list.
    QVERIFY2(notice.contains(cafe) && notice.contains("Zeta") && notice.contains("Home"), qPrintable(notice));
    QVERIFY2(notice.contains(lake), qPrintable(notice));
    // It says the list was missing, or where the unreadable list was kept.
    QVERIFY2(list.isEmpty() ? notice.contains("missing") : notice.contains("project.xml.bak"), qPrintable(notice));
    QCOMPARE(listedProjects(), listed);
    QString named;
    QVERIFY(getCurrentProjectName(named));
    QCOMPARE(named, current);
    QCOMPARE(gDatabase.databaseName(), projectFile(current));
    QString region;
    // The trailing nullptr goes to queryStringValue's last parameter.
    QVERIFY(queryStringValue("select region_name from tbl_region where region_id=1", "region_name", region, nullptr));
    QCOMPARE(region, current);
    QString type;
    // The network type comes from the old list when it shows one, and reads "0" otherwise.
    QVERIFY(getProjectProperty(cafe, "network_type", type));
    QCOMPARE(type, QString(list.contains("network_type>2") ? "2" : "0"));
    // The unreadable list is kept byte for byte as project.xml.bak.
    if (!list.isEmpty())
        QCOMPARE(readAll(folder + "/project.xml.bak"), list);

    // The list made is one the next start reads: nothing more is set aside, nothing told.
    QCOMPARE(initDatabase(), QString());
    QCOMPARE(listedProjects(), listed);
    // The new list, plus the backup when there was a list to keep.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), list.isEmpty() ? 1 : 2);
}

void TestDatabaseInit::lookupIndexesOnOpening()
{
    // An older file gains the indexes when it is opened; its tables stay as they were written.
    initDatabase();
    // Home is replaced by a file laid out as an earlier release left it.
    const QString path = projectFile("Home");
    gDatabase.close();
    QVERIFY(QFile::remove(path));
    writeOlderProject(path);
    initDatabase();
    QStringList indexes;
    queryStringList("select name from sqlite_master where type='index' and name like 'idx_%' order by name", "name",
                    indexes);
    // Nineteen lookup indexes, listed by name.
    QCOMPARE(indexes, QStringList({"idx_air_conditioner_room", "idx_floor_floor", "idx_light_room", "idx_log_device",
                                   "idx_log_list", "idx_master_room", "idx_message_log_list", "idx_message_log_request",
                                   "idx_message_log_room", "idx_message_log_status", "idx_message_log_type",
                                   "idx_message_log_type_status", "idx_message_switch", "idx_occupation_room",
                                   "idx_panel_address", "idx_panel_room", "idx_region_region", "idx_room_order",
                                   "idx_room_room"}));

    // The device-log writer's lookup of the latest event no longer reads the whole log.
    QSqlQuery plan = gDatabase.querySql("explain query plan select log_event from tbl_log where log_type=? and "
                                        "log_address=? and log_device=? order by log_time desc, id desc",
                                        {0, QString("a"), QString("b")});
    QString steps;
    while (plan.next())
        steps += plan.value("detail").toString() + "\n";
    QVERIFY2(steps.contains("idx_log_device") && !steps.contains("TEMP B-TREE"), qPrintable(steps));

    // Nor does listing the rooms in their order sort the rooms.
    plan = gDatabase.querySql("explain query plan select room_id from tbl_room order by region_id asc,floor_id asc,"
                              "room_id asc");
    steps.clear();
    while (plan.next())
        steps += plan.value("detail").toString() + "\n";
    QVERIFY2(steps.contains("idx_room_order") && !steps.contains("TEMP B-TREE"), qPrintable(steps));

    // A second opening adds nothing and fails nothing.
    initDatabase();
    // The count of indexes stays the same after another opening.
    QCOMPARE(queryIntValue("select count(*) as n from sqlite_master where type='index' and name like 'idx_%'", "n"),
             indexes.size());
}

void TestDatabaseInit::messageLogIndexLeavesAlarmsOut()
{
    // The index of the service requests' day rows, as an earlier release made it over every row of the log.
    initDatabase();
    // The request index is replaced by one without a WHERE clause, covering every row, as an
    // earlier release made it.
    QVERIFY(gDatabase.execSql("drop index idx_message_log_request"));
    QVERIFY(gDatabase.execSql("create index idx_message_log_request on tbl_message_log(message_id,message_type,"
                              "panel_id,room_id,recv_time)"));
    // Twenty rows. i % 2 alternates message_type between 0 and 1, so ten rows are alarms of type 1
    // and ten are not.
    for (int i = 0; i < 20; ++i)
        QVERIFY(
            gDatabase.execSql("insert into tbl_message_log(message_id,message_type,message_status,panel_id,room_id,"
                              "message_log_remark,recv_time,deal_time)values(?,?,0,?,?,'','2026-12-12 08:00:00','')",
                              {1 + i % 2, i % 2, i, i}));
    gDatabase.close();

    // Opened again: made anew without the alarms, the rows all kept.
    initDatabase();
    QStringList made;
    queryStringList("select sql from sqlite_master where name='idx_message_log_request'", "sql", made);
    QCOMPARE(made.size(), 1);
    // The index made again carries the condition that leaves alarms out.
    QVERIFY2(made.first().contains("where message_type<>1", Qt::CaseInsensitive), qPrintable(made.first()));
    QCOMPARE(queryIntValue("select count(*) as n from tbl_message_log", "n"), 20);
    // INDEXED BY makes SQLite use this index or fail the statement; it holds the ten rows of type
    // 0.
    QCOMPARE(queryIntValue("select count(*) as n from tbl_message_log indexed by idx_message_log_request "
                           "where message_type<>1",
                           "n"),
             10);

    // The day's row of a service request is found through it, not by reading the log.
    QSqlQuery plan =
        gDatabase.querySql("explain query plan select * from tbl_message_log where message_id=? and message_type=? and "
                           "message_type<>1 and panel_id=? and room_id=? and recv_time like ? order by id",
                           {1, 0, 2, 2, QString("2026-12-12%")});
    QString steps;
    while (plan.next())
        steps += plan.value("detail").toString() + "\n";
    QVERIFY2(steps.contains("idx_message_log_request"), qPrintable(steps));

    // A second opening leaves it as it is.
    const QString sqlBefore = made.first();
    // Opening once more must leave the index's statement unchanged.
    initDatabase();
    made.clear();
    queryStringList("select sql from sqlite_master where name='idx_message_log_request'", "sql", made);
    QCOMPARE(made, QStringList{sqlBefore});
}

void TestDatabaseInit::olderProjectIsRepairedAndUpgraded()
{
    // The current project was left by an earlier release; the next start brings it up to date.
    initDatabase();
    const QString path = projectFile("Home");
    gDatabase.close();
    QVERIFY(QFile::remove(path));
    writeOlderProject(path);
    // A host address different from the one in the older file's network row, so the check below
    // shows it was loaded from the row.
    gHostIp = "127.0.0.9";
    initDatabase();
    QCOMPARE(gDatabase.databaseName(), path);

    // The missing tables were added beside the old ones.
    QCOMPARE(gDatabase.tables().size(), 34);

    // The network row survives with its gateway, server and domain settings; the new columns read their defaults.
    QCOMPARE(rowCount("tbl_network"), 1);
    QSqlQuery network = gDatabase.querySql("select * from tbl_network");
    QVERIFY(network.next());
    QCOMPARE(network.value("server_ip").toString(), QString("198.51.100.7"));
    // The stored password is the unescaped text.
    QCOMPARE(network.value("password").toString(), QString("se'cret"));
    QCOMPARE(network.value("subnet_id").toInt(), 0);
    QCOMPARE(network.value("server_type").toInt(), 0);
    QVERIFY(!network.value("static_domain").isNull());
    QCOMPARE(network.value("static_domain").toString(), QString());
    network.finish();
    // The network row's values are loaded into the globals while opening.
    QCOMPARE(gServerIp, QString("198.51.100.7"));
    QCOMPARE(gDomainName, QString("hotel.example.invalid"));
    QCOMPARE(gPassword, QString("se'cret"));
    QCOMPARE(gIpPortMac, QString("AA-BB-CC-DD-EE-FF-00-11"));
    QCOMPARE(gHostIp, QString("127.0.0.1"));

    // The gateway list keeps its rows and gains the time column.
    QVERIFY(gDatabase.isColumnExist("tbl_ip_port_mac", "update_time"));
    QCOMPARE(rowCount("tbl_ip_port_mac"), 2);

    // The added column reads 0 in existing rows, and the old columns keep their values.
    QCOMPARE(queryIntValue("select occupation_type from tbl_occupation where room_id=7", "occupation_type"), 0);
    QCOMPARE(queryIntValue("select device_id from tbl_occupation where room_id=7", "device_id"), 20);
    QCOMPARE(rowCount("tbl_room"), 1);
    QString event;
    QVERIFY(queryStringValue("select * from tbl_log", "log_event", event));
    QCOMPARE(event, QString("it's 50% 開"));
    // One log row is left: the 400-day row went in the thirty-day purge.
    QCOMPARE(rowCount("tbl_log"), 1);

    // The vocabularies are reseeded: the hand-made rows are gone, the names restored.
    QStringList names;
    queryStringList("select log_type_name from tbl_log_type order by id", "log_type_name", names);
    // The vocabulary holds exactly the seeded rows again: the row with type 5 is gone and type 0
    // has its seeded name.
    QCOMPARE(names, QStringList({"device status", "device alert"}));
    QString version;
    queryStringValue("select * from tbl_version", "version", version);
    QCOMPARE(version, QString("3.08"));
    QString date;
    queryStringValue("select * from tbl_version", "date", date);
    QCOMPARE(date, QDate::currentDate().toString("yyyy-MM-dd"));
    // The upgraded file passes as a project database.
    QVERIFY(::isProjectDatabase(path));
}

void TestDatabaseInit::versionCheck_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("upgraded");
    // 3.07 is older and is upgraded. 3.1 counts as newer than 3.08 and is left alone, and text
    // that is no number is upgraded like an older file.
    QTest::newRow("3.07") << "3.07" << true;
    QTest::newRow("3.08") << "3.08" << false;
    QTest::newRow("3.1") << "3.1" << false;
    QTest::newRow("not a number") << "abc" << true;
}

void TestDatabaseInit::versionCheck()
{
    QFETCH(QString, stored);
    QFETCH(bool, upgraded);
    const QString path = QDir(gAppDirPath).filePath("v.db3");
    // Creates and seeds a database at the path.
    createDatabaseTables(path);
    // An old date together with the version under test.
    QVERIFY(gDatabase.execSql("update tbl_version set version=?,date='2001-02-03'", {stored}));
    // A changed vocabulary row that only a reseed restores.
    QVERIFY(gDatabase.execSql("update tbl_comp2_item set item='changed' where id=1"));
    // Opening the same path again decides whether it is upgraded.
    createDatabaseTables(path);
    QString version, item;
    queryStringValue("select version from tbl_version", "version", version);
    queryStringValue("select item from tbl_comp2_item where id=1", "item", item);
    QCOMPARE(version, upgraded ? QString("3.08") : stored);
    QCOMPARE(item, upgraded ? QString("Off") : QString("changed"));
    // The count stays 127 in both cases, so a reseed replaces rows rather than adding them.
    QCOMPARE(rowCount("tbl_comp2_item"), 127);
}

void TestDatabaseInit::databaseWithoutVersionRowIsLeftAlone()
{
    const QString path = QDir(gAppDirPath).filePath("norow.db3");
    createDatabaseTables(path);
    // Without its version row the file cannot be recognised.
    QVERIFY(gDatabase.execSql("delete from tbl_version"));
    createDatabaseTables(path);
    // Opening again does not write a version row back.
    QCOMPARE(rowCount("tbl_version"), 0);
    QVERIFY(!::isProjectDatabase(path));
}

void TestDatabaseInit::retentionCutoffText_data()
{
    QTest::addColumn<QString>("days");
    QTest::addColumn<int>("offset");
    QTest::newRow("30") << "30" << 30;
    QTest::newRow("0") << "0" << 0;
    // "07" is read as 7 days.
    QTest::newRow("leading zero") << "07" << 7;
}

void TestDatabaseInit::retentionCutoffText()
{
    QFETCH(QString, days);
    QFETCH(int, offset);
    // The clock may tick between the two readings; one of the two neighbouring seconds matches.
    const QDateTime before = QDateTime::currentDateTime().addDays(-offset);
    const QString cutoff = retentionCutoff(days);
    const QDateTime after = QDateTime::currentDateTime().addDays(-offset);
    QVERIFY2(cutoff == timeText(before) || cutoff == timeText(after), qPrintable(cutoff));
}

void TestDatabaseInit::purgeRemovesRowsPastRetention()
{
    initDatabase();
    const QDateTime now = QDateTime::currentDateTime();
    // Four times around the cutoff of thirty days back: one hour before, one second before, one
    // hour after, and now.
    const QDateTime edge = now.addDays(-30);
    const QStringList times = {timeText(edge.addSecs(-3600)), timeText(edge.addSecs(-1)), timeText(edge.addSecs(3600)),
                               timeText(now)};
    for (const QString &time : times) {
        QVERIFY(gDatabase.execSql("insert into tbl_log(log_type,log_time) values(0,?)", {time}));
        // The same four times go into both logs, keyed by log_time and recv_time.
        QVERIFY(gDatabase.execSql("insert into tbl_message_log(message_id,recv_time) values(1,?)", {time}));
    }
    gRetainDays = "30";
    // The purge runs while the database is opened.
    initDatabase();
    QStringList left;
    queryStringList("select log_time from tbl_log order by log_time", "log_time", left);
    // Only the last two remain. Even one second past the cutoff is removed, so the comparison
    // works to the second.
    QCOMPARE(left, times.mid(2));
    queryStringList("select recv_time from tbl_message_log order by recv_time", "recv_time", left);
    QCOMPARE(left, times.mid(2));
}

void TestDatabaseInit::retentionThatIsNoNumberPurgesNothing_data()
{
    QTest::addColumn<QString>("days");
    // Retention text that is not plain digits: signs, fractions, blanks, newlines and suffixes are
    // all refused.
    QTest::newRow("letters") << "abc";
    QTest::newRow("negative") << "-5";
    QTest::newRow("fraction") << "3.5";
    QTest::newRow("blank around") << " 30 ";
    QTest::newRow("empty") << "";
    QTest::newRow("trailing letters") << "30d";
    QTest::newRow("trailing newline") << "30\n";
}

void TestDatabaseInit::retentionThatIsNoNumberPurgesNothing()
{
    QFETCH(QString, days);
    initDatabase();
    const QString old = timeText(QDateTime::currentDateTime().addDays(-400));
    QVERIFY(gDatabase.execSql("insert into tbl_log(log_type,log_time) values(0,?)", {old}));
    QVERIFY(gDatabase.execSql("insert into tbl_message_log(message_id,recv_time) values(1,?)", {old}));
    // retentionCutoff gives no cutoff for such text.
    QVERIFY(retentionCutoff(days).isEmpty());
    gRetainDays = days;
    // The same debug message is declared twice and must arrive twice.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^retain_days .* no records purged\\."));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^retain_days .* no records purged\\."));
    initDatabase();
    // Nothing is purged from either log.
    QCOMPARE(rowCount("tbl_log"), 1);
    QCOMPARE(rowCount("tbl_message_log"), 1);
}

void TestDatabaseInit::retentionZeroPurgesUpToNow()
{
    initDatabase();
    const QDateTime now = QDateTime::currentDateTime();
    // A row five seconds old and one an hour ahead.
    QVERIFY(gDatabase.execSql("insert into tbl_log(log_type,log_time) values(0,?)", {timeText(now.addSecs(-5))}));
    QVERIFY(gDatabase.execSql("insert into tbl_log(log_type,log_time) values(0,?)", {timeText(now.addSecs(3600))}));
    // Zero days puts the cutoff at now, so only the future row stays.
    gRetainDays = "0";
    initDatabase();
    QCOMPARE(rowCount("tbl_log"), 1);
}

// A purge or trim that the file refuses leaves its table as it was, says so, and the rest of the opening goes on.
void TestDatabaseInit::refusedMaintenanceKeepsRowsAndOpens()
{
    initDatabase();
    const QString old = timeText(QDateTime::currentDateTime().addDays(-400));
    QVERIFY(gDatabase.execSql("insert into tbl_log(log_type,log_time) values(0,?)", {old}));
    QVERIFY(gDatabase.execSql("insert into tbl_message_log(message_id,recv_time) values(1,?)", {old}));
    // Twelve gateway rows, gw1 to gw12, with times rising in that order.
    for (int i = 1; i <= 12; ++i)
        QVERIFY(gDatabase.execSql("insert into tbl_ip_port_mac(ip_port_mac,password,update_time) values(?,?,?)",
                                  {QString("gw%1").arg(i), QString(), QString::asprintf("202401%02d120000", i)}));
    // Each trigger aborts any delete on its table, so both the purge of tbl_log and the trim of
    // tbl_ip_port_mac fail.
    QVERIFY(gDatabase.execSql("create trigger refuse_log before delete on tbl_log begin "
                              "select raise(abort, 'refused'); end"));
    QVERIFY(gDatabase.execSql("create trigger refuse_gateway before delete on tbl_ip_port_mac begin "
                              "select raise(abort, 'refused'); end"));
    gRetainDays = "30";
    const QRegularExpression refused("^Error: Fail to exec sql\\..*refused.*");
    // Each refused delete gives the exec error followed by a note naming the table.
    QTest::ignoreMessage(QtWarningMsg, refused);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not bring \"tbl_log\" up to date"));
    QTest::ignoreMessage(QtWarningMsg, refused);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not bring \"tbl_ip_port_mac\" up to date"));
    initDatabase();
    // The refused tables keep every row.
    QCOMPARE(rowCount("tbl_log"), 1);
    QCOMPARE(rowCount("tbl_ip_port_mac"), 12);
    // The message log beside them was purged, and the opening was stored.
    QCOMPARE(rowCount("tbl_message_log"), 0);
    // The version row is still there after the refused steps.
    QVERIFY(queryHasRecord("select * from tbl_version"));
}

void TestDatabaseInit::gatewayListKeepsTenNewest()
{
    initDatabase();
    // gw1 to gw12, with times rising in that order.
    for (int i = 1; i <= 12; ++i)
        QVERIFY(gDatabase.execSql("insert into tbl_ip_port_mac(ip_port_mac,password,update_time) values(?,?,?)",
                                  {QString("gw%1").arg(i), QString(), QString::asprintf("202401%02d120000", i)}));
    // Opening trims the list to the ten newest rows, gw3 to gw12.
    initDatabase();
    QStringList left;
    queryStringList("select ip_port_mac from tbl_ip_port_mac order by update_time", "ip_port_mac", left);
    QCOMPARE(left.size(), 10);
    QCOMPARE(left.first(), QString("gw3"));

    // Rows that share one of the ten newest times all stay, even past ten.
    QVERIFY(gDatabase.execSql("insert into tbl_ip_port_mac(ip_port_mac,update_time) values('twin','20240103120000')"));
    initDatabase();
    // Rows tied with the tenth newest time are all kept, so eleven remain.
    QCOMPARE(rowCount("tbl_ip_port_mac"), 11);
}

void TestDatabaseInit::networkRowIsLoaded()
{
    initDatabase();
    // Text with quotes, a non-ASCII letter and a percent sign, bound as a parameter.
    const QString mac = QString::fromUtf8("MAC 'ü' 100%");
    QVERIFY(
        gDatabase.execSql("update tbl_network set ip_port_mac=?,password=?,server_ip=?,domain_name=?,host_ip=?",
                          {mac, QString("pa'ss"), QString("203.0.113.5"), QString("d.invalid"), QString("127.0.0.2")}));
    // Copies the network row's values into the globals.
    loadNetworkSettings();
    QCOMPARE(gIpPortMac, mac);
    QCOMPARE(gPassword, QString("pa'ss"));
    QCOMPARE(gServerIp, QString("203.0.113.5"));
    QCOMPARE(gDomainName, QString("d.invalid"));
    QCOMPARE(gHostIp, QString("127.0.0.2"));

    QVERIFY(gDatabase.execSql("delete from tbl_network"));
    // With no row, every global ends up empty rather than keeping its last value.
    loadNetworkSettings();
    QVERIFY(gIpPortMac.isEmpty() && gPassword.isEmpty() && gServerIp.isEmpty() && gDomainName.isEmpty() &&
            gHostIp.isEmpty());
    // A project whose network row went missing gets a default one at the next opening.
    initDatabase();
    QCOMPARE(rowCount("tbl_network"), 1);
}

void TestDatabaseInit::isProjectDatabase_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("expected");
    QTest::newRow("project") << "" << true;
    // The name match is case-sensitive, and an older version still counts as a project database.
    QTest::newRow("lower-case name") << "update tbl_version set name='zoduv'" << false;
    QTest::newRow("other name") << "update tbl_version set name='hotel'" << false;
    QTest::newRow("no row") << "delete from tbl_version" << false;
    QTest::newRow("no table") << "drop table tbl_version" << false;
    QTest::newRow("no name column") << "alter table tbl_version rename column name to title" << false;
    QTest::newRow("older version") << "update tbl_version set version='2.50'" << true;
}

void TestDatabaseInit::isProjectDatabase()
{
    QFETCH(QString, setup);
    QFETCH(bool, expected);
    const QString path = QDir(gAppDirPath).filePath("p.db3");
    // createDatabaseTables leaves the connection on this path.
    createDatabaseTables(path);
    if (!setup.isEmpty())
        QVERIFY(gDatabase.execSql(setup));
    QCOMPARE(::isProjectDatabase(path), expected);
    // The check leaves the connection on the path it checked.
    QCOMPARE(gDatabase.databaseName(), path);

    const QString missing = QDir(gAppDirPath).filePath("missing.db3");
    QVERIFY(!::isProjectDatabase(missing));
    // Checking a path without a file leaves an empty file behind, unlike checkProjectDatabase,
    // which leaves none.
    QVERIFY(QFile::exists(missing));
}

void TestDatabaseInit::emptyProjectFromCurrent()
{
    initDatabase();
    const QString home = projectFile("Home");
    // Rows across project tables, a changed network row and an old date in the current project.
    QVERIFY(gDatabase.execSql("insert into tbl_room(room_name,room_id) values('101',1)"));
    QVERIFY(gDatabase.execSql("insert into tbl_log(log_type,log_time) values(0,?)",
                              {timeText(QDateTime::currentDateTime())}));
    QVERIFY(gDatabase.execSql("insert into tbl_ip_port_mac(ip_port_mac,update_time) values('gw','20240101000000')"));
    QVERIFY(gDatabase.execSql("insert into tbl_last_update(last_update_id) values('x')"));
    QVERIFY(gDatabase.execSql("update tbl_network set server_ip='203.0.113.1'"));
    QVERIFY(gDatabase.execSql("update tbl_version set date='2001-01-01'"));
    gDatabase.close();

    QDir().mkpath(gAppDirPath + "/database/New");
    const QString fresh = projectFile("New");
    // The new project's host address comes from gHostIp.
    gHostIp = "127.0.0.5";
    // Makes New's database from the current project and leaves the connection on it.
    QVERIFY(createEmptyProjectDatabase(fresh));
    QCOMPARE(gDatabase.databaseName(), fresh);
    // Rooms, log and last-update rows are emptied.
    QCOMPARE(rowCount("tbl_room"), 0);
    QCOMPARE(rowCount("tbl_log"), 0);
    QCOMPARE(rowCount("tbl_last_update"), 0);
    // The gateway list keeps its row, and the vocabularies keep their seeded rows.
    QCOMPARE(rowCount("tbl_ip_port_mac"), 1);
    QCOMPARE(rowCount("tbl_fnt_type"), 51);
    QCOMPARE(rowCount("tbl_network"), 1);
    QString text;
    queryStringValue("select * from tbl_network", "server_ip", text);
    // The server address is reset to empty, and the host address is set from gHostIp.
    QVERIFY(text.isEmpty());
    queryStringValue("select * from tbl_network", "host_ip", text);
    QCOMPARE(text, QString("127.0.0.5"));
    queryStringValue("select * from tbl_version", "date", text);
    // The version row is dated today.
    QCOMPARE(text, QDate::currentDate().toString("yyyy-MM-dd"));
    QVERIFY(::isProjectDatabase(fresh));

    // The source project is untouched.
    gDatabase.close();
    // Reopening Home shows its room row again.
    gDatabase.setDatabaseName(home);
    QCOMPARE(rowCount("tbl_room"), 1);
}

void TestDatabaseInit::emptyProjectInPlace()
{
    initDatabase();
    QVERIFY(gDatabase.execSql("insert into tbl_room(room_name,room_id) values(?,1)", {QString("It's 100%")}));
    // Given the current project's own path, it is emptied where it stands.
    QVERIFY(createEmptyProjectDatabase(projectFile("Home")));
    QCOMPARE(rowCount("tbl_room"), 0);
    QCOMPARE(rowCount("tbl_version"), 1);
    QCOMPARE(rowCount("tbl_comp3_item"), 124);

    // The same file under another spelling is emptied in place too, not removed by the copy onto itself.
    QVERIFY(gDatabase.execSql("insert into tbl_room(room_name,room_id) values('101',1)"));
    // The same file reached through an empty path segment and "./".
    const QString spelledOtherwise = gAppDirPath + "/database//Home/./Home.db3";
    QVERIFY(createEmptyProjectDatabase(spelledOtherwise));
    // The file survives; it was not removed before being copied onto itself.
    QVERIFY(QFile::exists(projectFile("Home")));
    QCOMPARE(rowCount("tbl_room"), 0);
    QCOMPARE(rowCount("tbl_fnt_type"), 51);
    QVERIFY(::isProjectDatabase(projectFile("Home")));
}

void TestDatabaseInit::emptyProjectFailureLeavesNoCopy()
{
    initDatabase();
    QVERIFY(gDatabase.execSql("insert into tbl_room(room_name,room_id) values('101',1)"));
    // A damaged current project: one of the tables to empty is gone, so the emptying cannot complete.
    QVERIFY(gDatabase.execSql("drop table tbl_master"));
    gDatabase.close();
    QDir().mkpath(gAppDirPath + "/database/New");
    const QString fresh = projectFile("New");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: Fail to exec sql\\..*"));
    // The call fails and leaves no new file behind.
    QVERIFY(!createEmptyProjectDatabase(fresh));
    QVERIFY(!QFile::exists(fresh));

    // In place, the file stays whole: nothing of the half-done emptying remains.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: Fail to exec sql\\..*"));
    // In place it fails too, and the room row is still there, so none of the partial emptying was
    // kept.
    QVERIFY(!createEmptyProjectDatabase(projectFile("Home")));
    QVERIFY(QFile::exists(projectFile("Home")));
    QCOMPARE(rowCount("tbl_room"), 1);
}

void TestDatabaseInit::damagedProjectAtStartIsKeptAside_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("why");
    // The truncated row has an empty reason, and contains("") is always true, so for it only the
    // opening words and the backup name are checked.
    QTest::newRow("truncated to 8 KiB") << "truncated"
                                        << "";
    QTest::newRow("random bytes") << "random"
                                  << "file is not a database";
    QTest::newRow("another program's database") << "foreign"
                                                << "it is not a project database of this station";
    QTest::newRow("a folder in its place") << "folder"
                                           << "it is a folder, not a file";
}

void TestDatabaseInit::damagedProjectAtStartIsKeptAside()
{
    QFETCH(QString, damage);
    QFETCH(QString, why);
    const QString file = projectFile("Home");
    QVERIFY(initDatabase().isEmpty());
    // Two hundred rows grow the file past 64 KiB, so truncating it to 8 KiB cuts into real pages.
    for (int i = 0; i < 200; ++i)
        QVERIFY(gDatabase.execSql("insert into tbl_log(log_type,log_address,log_device,log_event,log_time) "
                                  "values(0,'A-1-101','master','on',?)",
                                  {timeText(QDateTime::currentDateTime())}));
    gDatabase.close();
    if (damage == "truncated") {
        QVERIFY(QFileInfo(file).size() > 64 * 1024);
        QVERIFY(QFile::resize(file, 8 * 1024));
    } else if (damage == "random") {
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        // Seed 5 gives the same bytes on every run; fillRange takes a count of 32-bit words, a
        // quarter of the byte size.
        QRandomGenerator(5).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        QVERIFY(writeAll(file, bytes));
    } else if (damage == "foreign") {
        QVERIFY(QFile::remove(file));
        gDatabase.setDatabaseName(file);
        QVERIFY(gDatabase.execSql("create table contacts(id integer primary key,name text)"));
        QVERIFY(gDatabase.execSql("insert into contacts(name) values('someone')"));
        gDatabase.close();
    } else {
        QVERIFY(QFile::remove(file));
        QVERIFY(writeAll(file + "/notes.txt", "a folder where the database belongs"));
    }
    // What must survive in the backup: the file's bytes, or the note inside the folder.
    const QByteArray before = QFileInfo(file).isDir() ? readAll(file + "/notes.txt") : readAll(file);

    const QString notice = initDatabase();
    // The operator is told which project, why, and where its file went.
    QVERIFY2(notice.startsWith("The database of the project \"Home\" cannot be used: "), qPrintable(notice));
    QVERIFY2(notice.contains(why), qPrintable(notice));
    QVERIFY2(notice.contains("\"Home.db3.invalid\""), qPrintable(notice));
    // The folder is moved whole, with its contents.
    if (damage == "folder")
        QCOMPARE(readAll(file + ".invalid/notes.txt"), before);
    else
        QCOMPARE(readAll(file + ".invalid"), before);

    // The station goes on with the project, on a fresh database.
    QString current;
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("Home"));
    QCOMPARE(listedProjects(), QStringList({"Home"}));
    QCOMPARE(gDatabase.databaseName(), file);
    // The fresh database has no log rows and has the seeded statuses.
    QCOMPARE(rowCount("tbl_log"), 0);
    QCOMPARE(rowCount("tbl_message_status"), 5);
    QVERIFY(gDatabase.execSql("insert into tbl_region(region_name,region_id) values('A',1)"));
    // The replacement passes the check.
    QCOMPARE(checkProjectDatabase(file).verdict, ProjectDatabaseCheck::Usable);

    // The next start opens it without a word.
    QVERIFY(initDatabase().isEmpty());
    QCOMPARE(rowCount("tbl_region"), 1);
}

void TestDatabaseInit::journalGoesAsideWithItsDatabase()
{
    // A journal left beside a file that goes aside belongs to that file: played into the new database of that
    // name, it would write the old pages into it.
    const QString file = QDir(gAppDirPath).filePath("j.db3");
    // A file that is no database, with a journal beside it.
    QVERIFY(writeAll(file, "no database"));
    QVERIFY(writeAll(file + "-journal", "journal of the file above"));
    // keepDatabaseAside returns the path it moved the file to, and the journal takes the same name
    // plus "-journal".
    QCOMPARE(keepDatabaseAside(file), file + ".invalid");
    QCOMPARE(readAll(file + ".invalid"), QByteArray("no database"));
    QCOMPARE(readAll(file + ".invalid-journal"), QByteArray("journal of the file above"));
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!QFileInfo::exists(file + "-journal"));

    // A backup name whose journal's name is taken is not used.
    QVERIFY(QFile::remove(file + ".invalid"));
    QVERIFY(writeAll(file, "no database either"));
    // The next free name is used, checked for its journal as well.
    QCOMPARE(databaseBackupPath(file), file + ".invalid-2");
    QCOMPARE(keepDatabaseAside(file), file + ".invalid-2");
    // The earlier journal is left where it was.
    QCOMPARE(readAll(file + ".invalid-journal"), QByteArray("journal of the file above"));

    // Nothing to move: nothing moved.
    QVERIFY(keepDatabaseAside(file).isEmpty());
}

void TestDatabaseInit::emptyFileAtStartIsReplacedWithoutAWord()
{
    const QString file = projectFile("Home");
    // A zero-length file at Home's path before any start.
    QVERIFY(writeAll(file, QByteArray()));
    QVERIFY(initDatabase().isEmpty());
    // It is not kept aside; a new database takes its place.
    QVERIFY(!QFileInfo::exists(file + ".invalid"));
    QCOMPARE(checkProjectDatabase(file).verdict, ProjectDatabaseCheck::Usable);
}

void TestDatabaseInit::newerProjectAtStartIsLeftUntouched()
{
    const QString file = projectFile("Home");
    QVERIFY(initDatabase().isEmpty());
    // A version above the 3.08 that this build supports.
    QVERIFY(gDatabase.execSql("update tbl_version set version='3.09'"));
    // Rows a purge would remove if the file were written to.
    QVERIFY(gDatabase.execSql("insert into tbl_log(log_type,log_address,log_device,log_event,log_time) "
                              "values(0,'A-1-101','master','on','2001-01-01 00:00:00')"));
    gDatabase.close();
    const QByteArray before = readAll(file);
    // Unchanged bytes and modification time show that the file was not written at all.
    const QDateTime modified = QFileInfo(file).lastModified();

    const QString notice = initDatabase();
    QVERIFY2(notice.contains("\"Home\""), qPrintable(notice));
    QVERIFY2(notice.contains("version 3.09"), qPrintable(notice));
    QVERIFY2(notice.contains("supports version 3.08"), qPrintable(notice));
    // The notice names the new empty project that was made instead.
    QVERIFY2(notice.contains("new empty project \"Home_1\""), qPrintable(notice));
    QCOMPARE(readAll(file), before);
    QCOMPARE(QFileInfo(file).lastModified(), modified);
    QVERIFY(!QFileInfo::exists(file + ".invalid"));
    QVERIFY(!QFileInfo::exists(file + "-journal"));

    QString current;
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("Home_1"));
    // The newer project stays listed, and the new one is added after it.
    QCOMPARE(listedProjects(), QStringList({"Home", "Home_1"}));
    QCOMPARE(gDatabase.databaseName(), projectFile("Home_1"));
    QCOMPARE(rowCount("tbl_message_status"), 5);
    gDatabase.close();
    // Still unchanged after the new project was opened and closed.
    QCOMPARE(readAll(file), before);

    // Started again, the station is on the new project and has nothing more to say.
    QVERIFY(initDatabase().isEmpty());
    QCOMPARE(gDatabase.databaseName(), projectFile("Home_1"));
    QCOMPARE(listedProjects(), QStringList({"Home", "Home_1"}));
}

void TestDatabaseInit::versionThatIsNoVersionIsLeftUntouched_data()
{
    // Texts that read as NaN, an infinity, numbers far out of range, or a 20-digit integer.
    QTest::addColumn<QString>("version");
    QTest::newRow("nan") << "nan";
    QTest::newRow("infinity") << "inf";
    QTest::newRow("1e300") << "1e300";
    QTest::newRow("twenty digits") << "99999999999999999999";
    QTest::newRow("far below") << "-1e300";
}

void TestDatabaseInit::versionThatIsNoVersionIsLeftUntouched()
{
    QFETCH(QString, version);
    const QString file = projectFile("Home");
    QVERIFY(initDatabase().isEmpty());
    // The version text is bound as given, and a vocabulary row is changed so that an upgrade would
    // show.
    QVERIFY(gDatabase.execSql("update tbl_version set version=?", {version}));
    QVERIFY(gDatabase.execSql("update tbl_comp2_item set item='changed' where id=1"));
    gDatabase.close();
    const QByteArray before = readAll(file);

    // Refused as a newer file is: neither upgraded to 3.08 nor worked on, and the operator told what was found.
    const QString notice = initDatabase();
    QVERIFY2(notice.contains("\"Home\""), qPrintable(notice));
    // The notice quotes the version text as found.
    QVERIFY2(notice.contains(QString("states the version \"%1\"").arg(version)), qPrintable(notice));
    QVERIFY2(notice.contains("supports version 3.08"), qPrintable(notice));
    // As with a newer file, the start moves to Home_1.
    QCOMPARE(gDatabase.databaseName(), projectFile("Home_1"));
    gDatabase.close();
    QCOMPARE(readAll(file), before);
    QVERIFY(!QFileInfo::exists(file + ".invalid"));
    // The check reports the version as unknown and gives the raw text it found.
    QCOMPARE(checkProjectDatabase(file).verdict, ProjectDatabaseCheck::UnknownVersion);
    QCOMPARE(checkProjectDatabase(file).foundVersion, version);

    // Nor does opening it by its path upgrade it.
    createDatabaseTables(file);
    QString stored, item;
    queryStringValue("select version from tbl_version", "version", stored);
    queryStringValue("select item from tbl_comp2_item where id=1", "item", item);
    QCOMPARE(stored, version);
    QCOMPARE(item, QString("changed"));
}

void TestDatabaseInit::schemaNameTakenByNoTableIsUnusable_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("standIn");
    QTest::addColumn<QString>("what");
    // Each row drops a table and gives its name to something else; SQLite names are
    // case-insensitive, so TBL_LOG and Tbl_Light take the names too.
    QTest::newRow("rooms as a view") << "tbl_room"
                                     << "create view tbl_room as select 1 as room_id"
                                     << "view";
    QTest::newRow("rooms' name taken by an index") << "tbl_room"
                                                   << "create index tbl_room on tbl_floor(floor_id)"
                                                   << "index";
    QTest::newRow("log as a view") << "tbl_log"
                                   << "create view TBL_LOG as select 1 as log_id"
                                   << "view";
    // A virtual table reads as a table by its name, yet no statement of the station can alter or fill it so.
    QTest::newRow("rooms as a full-text table") << "tbl_room"
                                                << "create virtual table tbl_room using fts4(room_id, room_name)"
                                                << "virtual table";
    QTest::newRow("lights as a virtual table, spelt loosely")
        << "tbl_light"
        << "  CREATE   Virtual   TABLE Tbl_Light USING fts4(light_id)"
        << "virtual table";
    QTest::newRow("rooms' name taken by a trigger") << "tbl_room"
                                                    << "create trigger tbl_room after insert on tbl_floor begin "
                                                       "select 1; end"
                                                    << "trigger";
}

void TestDatabaseInit::schemaNameTakenByNoTableIsUnusable()
{
    QFETCH(QString, table);
    QFETCH(QString, standIn);
    QFETCH(QString, what);
    const QString file = projectFile("Home");
    QVERIFY(initDatabase().isEmpty());
    // The project table goes, and the other object takes its name.
    QVERIFY(gDatabase.execSql("drop table " + table));
    QVERIFY(gDatabase.execSql(standIn));
    gDatabase.close();
    const QByteArray before = readAll(file);

    // The table cannot be made, so the file is kept aside and told, as other damage is.
    const QString notice = initDatabase();
    QVERIFY2(notice.startsWith("The database of the project \"Home\" cannot be used: "), qPrintable(notice));
    // The notice names the table and what now holds its name.
    QVERIFY2(notice.contains(QString("its table %1 (%2) is no table").arg(table, what)), qPrintable(notice));
    QVERIFY2(notice.contains("\"Home.db3.invalid\""), qPrintable(notice));
    // The file is kept aside byte for byte.
    QCOMPARE(readAll(file + ".invalid"), before);

    // The station works on a fresh file that holds the table.
    QCOMPARE(gDatabase.databaseName(), file);
    // The fresh file holds the real table.
    QVERIFY(gDatabase.isTableExist(table));
    QCOMPARE(checkProjectDatabase(file).verdict, ProjectDatabaseCheck::Usable);
}

void TestDatabaseInit::checkTellsWhatAFileIs_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("found");
    // Versions with no number, or older ones, are usable. Higher numbers are newer, even 12.00,
    // which sorts before 3.08 as text, so the comparison is numeric. Only out-of-range numbers are
    // unknown.
    QTest::newRow("this version") << "" << int(ProjectDatabaseCheck::Usable) << "";
    QTest::newRow("older version") << "update tbl_version set version='3.07'" << int(ProjectDatabaseCheck::Usable)
                                   << "";
    QTest::newRow("version that is no number")
        << "update tbl_version set version='abc'" << int(ProjectDatabaseCheck::Usable) << "";
    QTest::newRow("newer version") << "update tbl_version set version='3.1'" << int(ProjectDatabaseCheck::Newer)
                                   << "3.1";
    QTest::newRow("much newer version") << "update tbl_version set version='12.00'" << int(ProjectDatabaseCheck::Newer)
                                        << "12.00";
    QTest::newRow("other product") << "update tbl_version set name='hotel'" << int(ProjectDatabaseCheck::Unusable)
                                   << "";
    QTest::newRow("no version row") << "delete from tbl_version" << int(ProjectDatabaseCheck::Unusable) << "";
    QTest::newRow("version nan") << "update tbl_version set version='nan'" << int(ProjectDatabaseCheck::UnknownVersion)
                                 << "nan";
    QTest::newRow("version beyond any") << "update tbl_version set version='1e300'"
                                        << int(ProjectDatabaseCheck::UnknownVersion) << "1e300";
    // Extra views or virtual tables beside the project's own tables do not spoil the file.
    QTest::newRow("a view of its own beside the tables")
        << "create view tbl_room_view as select 1" << int(ProjectDatabaseCheck::Usable) << "";
    QTest::newRow("a full-text table of its own beside the tables")
        << "create virtual table tbl_room_search using fts4(name)" << int(ProjectDatabaseCheck::Usable) << "";
}

void TestDatabaseInit::checkTellsWhatAFileIs()
{
    QFETCH(QString, setup);
    QFETCH(int, verdict);
    QFETCH(QString, found);
    const QString path = QDir(gAppDirPath).filePath("c.db3");
    createDatabaseTables(path);
    if (!setup.isEmpty())
        QVERIFY(gDatabase.execSql(setup));
    gDatabase.close();
    const ProjectDatabaseCheck check = checkProjectDatabase(path);
    // The verdict is compared as an int because the data column holds ints.
    QCOMPARE(int(check.verdict), verdict);
    QCOMPARE(check.foundVersion, found);
    // A reason is given only for an unusable file.
    QCOMPARE(check.reason.isEmpty(), verdict != int(ProjectDatabaseCheck::Unusable));

    // A path without a file is absent, and stays without one.
    const QString missing = QDir(gAppDirPath).filePath("missing.db3");
    // A missing path is Absent, and no file is created for it.
    QCOMPARE(checkProjectDatabase(missing).verdict, ProjectDatabaseCheck::Absent);
    QVERIFY(!QFileInfo::exists(missing));
}

void TestDatabaseInit::interruptedImportsAreFinishedAtStart()
{
    QVERIFY(initDatabase().isEmpty());
    gDatabase.close();
    const QString folder = gAppDirPath + "/database/";
    // What imports and transfers cut off at various points leave behind.
    QVERIFY(writeAll(folder + ".import-a1B2c3/P/P.db3", "half"));
    QVERIFY(writeAll(folder + "..import-a1B2c3-unpacking-0011aabb/P/P.db3", "half"));
    QVERIFY(writeAll(folder + "..import-a1B2c3-old-0011aabc/x", "x"));
    QVERIFY(writeAll(folder + ".transfer-Zz9981.zip", "PK"));
    QVERIFY(writeAll(folder + "..transfer-Zz9981.zip-packing-01234567", "PK"));
    QVERIFY(writeAll(folder + ".case-probe-Qq1234", ""));
    // Put in place whole, cut off before it was listed, and after.
    QVERIFY(writeAll(folder + "Arrived/Arrived.db3", "arrived"));
    QVERIFY(writeAll(folder + "Arrived/.import-pending", ""));
    // The same, cut off after it was listed.
    QVERIFY(writeAll(folder + "Listed/Listed.db3", "listed"));
    QVERIFY(writeAll(folder + "Listed/.import-pending", ""));
    QVERIFY(addProject("Listed"));
    // Not the station's leftovers: kept.
    QVERIFY(writeAll(folder + "Unlisted/Unlisted.db3", "someone's"));
    QVERIFY(writeAll(folder + ".keep", "someone's"));

    QVERIFY(initDatabase().isEmpty());
    // QDir's default sort ignores case, so "project.xml" comes before "Unlisted".
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({".keep", "Arrived", "Home", "Listed", "project.xml", "Unlisted"}));
    // Arrived is added after the names already listed; Unlisted is not added.
    QCOMPARE(listedProjects(), QStringList({"Home", "Listed", "Arrived"}));
    // The pending markers are removed, and the databases' contents are untouched.
    QVERIFY(!QFileInfo::exists(folder + "Arrived/.import-pending"));
    QVERIFY(!QFileInfo::exists(folder + "Listed/.import-pending"));
    QCOMPARE(readAll(folder + "Arrived/Arrived.db3"), QByteArray("arrived"));
    QCOMPARE(readAll(folder + "Unlisted/Unlisted.db3"), QByteArray("someone's"));
    QString current;
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("Home"));
}

void TestDatabaseInit::projectHeldAtStartIsNeverSetAside_data()
{
    QTest::addColumn<QString>("lock");
    // lacksATable forces the opening to write, to create the dropped table.
    QTest::addColumn<bool>("lacksATable");
    QTest::addColumn<bool>("opened");
    // Reading or writing, another program lets the station read the file but not write it: a whole project opens,
    // one that needs a table made waits. Holding it exclusively, it cannot even be read.
    QTest::newRow("read") << "read" << false << true;
    QTest::newRow("reserved") << "reserved" << false << true;
    QTest::newRow("exclusive") << "exclusive" << false << false;
    QTest::newRow("read, file lacking a table") << "read" << true << false;
    QTest::newRow("reserved, file lacking a table") << "reserved" << true << false;
    QTest::newRow("exclusive, file lacking a table") << "exclusive" << true << false;
}

void TestDatabaseInit::projectHeldAtStartIsNeverSetAside()
{
    QFETCH(QString, lock);
    QFETCH(bool, lacksATable);
    QFETCH(bool, opened);
    setProjectLockWait(300, 20);
    const QString file = projectFile("Home");
    QVERIFY(initDatabase().isEmpty());
    QVERIFY(gDatabase.execSql("insert into tbl_region(region_name,region_id) values('A',1)"));
    // A table missing so that opening must write to the file.
    if (lacksATable)
        QVERIFY(gDatabase.execSql("drop table tbl_master"));
    gDatabase.close();
    const QByteArray before = readAll(file);

    // Another program opens the file and holds the lock chosen for the row.
    QScopedPointer<OtherProgram> other(new OtherProgram(file));
    if (lock == "exclusive")
        QVERIFY(other->holdExclusive());
    else if (lock == "read")
        QVERIFY(other->holdRead("tbl_region"));
    else
        QVERIFY(other->holdReserved());
    QStringList told;
    // The callback collects every text the start passes to the window.
    const QString notice = initDatabase([&told](const QString &text) { told << text; });

    // Whatever the lock, the file stays where it is, as it is, and the project stays the current one.
    QCOMPARE(readAll(file), before);
    QVERIFY(!QFileInfo::exists(file + ".invalid"));
    QCOMPARE(listedProjects(), QStringList({"Home"}));
    QString current;
    QVERIFY(getCurrentProjectName(current));
    QCOMPARE(current, QString("Home"));
    QCOMPARE(gDatabase.databaseName(), file);
    // Whole files under read or reserved locks open at once and quietly.
    if (opened) {
        QVERIFY2(notice.isEmpty(), qPrintable(notice));
        QVERIFY(projectWaitingToOpen().isEmpty());
        QCOMPARE(rowCount("tbl_region"), 1);
        QVERIFY(told.isEmpty());
        return;
    }
    // Not opened: the operator is told which project and why, nothing runs on it, and it waits for the lock to go.
    QVERIFY2(notice.startsWith("The project \"Home\" is in use by another program"), qPrintable(notice));
    QCOMPARE(projectWaitingToOpen(), QString("Home"));
    // On the waiting project the insert fails, and the failure is reported as busy.
    QVERIFY(!gDatabase.execSql("insert into tbl_region(region_name,region_id) values('B',2)"));
    QVERIFY(gDatabase.lastFailureWasBusy());
    // Only an exclusive lock is seen before the opening: it is waited for, and the window told so, once.
    QCOMPARE(told.size(), lock == "exclusive" ? 1 : 0);
    QString again;
    // Still locked, so opening it again fails, and the file stays as it was.
    QVERIFY(!openWaitingProject(again));
    QCOMPARE(readAll(file), before);

    // Destroying the other program releases its lock.
    other.reset();
    // Now it opens, with nothing to tell.
    QVERIFY(openWaitingProject(again));
    QVERIFY2(again.isEmpty(), qPrintable(again));
    QVERIFY(projectWaitingToOpen().isEmpty());
    QCOMPARE(gDatabase.databaseName(), file);
    QCOMPARE(rowCount("tbl_region"), 1);
    // A table that was missing is made at this opening.
    QVERIFY(gDatabase.isTableExist("tbl_master"));
    QVERIFY(!QFileInfo::exists(file + ".invalid"));
}

void TestDatabaseInit::emptyFileBeingWrittenIsNotReplaced()
{
    setProjectLockWait(0, 20);
    const QString file = QDir(gAppDirPath).filePath("new.db3");
    // A zero-length file, which the check otherwise treats as absent.
    QVERIFY(writeAll(file, QByteArray()));
    {
        // Another program has begun making a database in the empty file.
        OtherProgram other(file);
        // While another program holds a reserved lock on it, the empty file is reported as in use,
        // not absent.
        QVERIFY(other.holdReserved());
        QCOMPARE(checkProjectDatabase(file).verdict, ProjectDatabaseCheck::InUse);
    }
    // With the lock gone, the empty file reads as absent again.
    QCOMPARE(checkProjectDatabase(file).verdict, ProjectDatabaseCheck::Absent);
}

// Builds main on QCoreApplication, without a GUI, and runs every slot of the test class.
QTEST_GUILESS_MAIN(TestDatabaseInit)
#include "tst_databaseinit.moc"
