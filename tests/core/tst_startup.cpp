// The station's start-up as a separate process: a first start in an empty home, a second start while a station
// runs, and a start after a station was killed.

#include "core/cppsqlite3db.h"
#include "core/databaseinit.h"
#include "core/globals.h"
#include "core/singleinstance.h"
#include "resources/stationresources.h"
#include "tests/core/guardholderclient.h"
#include "tests/support/otherprogram.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Tells when a file is closed by anyone who had opened it, from the watch's start on.
class CloseWatch
{
public:
    explicit CloseWatch(const QString &path) : fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd >= 0 && ::inotify_add_watch(fd, QFile::encodeName(path).constData(), IN_CLOSE) < 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~CloseWatch()
    {
        if (fd >= 0)
            ::close(fd);
    }
    CloseWatch(const CloseWatch &) = delete;
    CloseWatch &operator=(const CloseWatch &) = delete;

    bool isValid() const { return fd >= 0; }
    // True when the file was closed since the watch began or since this last said true.
    bool closed()
    {
        alignas(inotify_event) char events[4096];
        return fd >= 0 && ::read(fd, events, sizeof events) > 0;
    }

private:
    int fd;
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartCreatesSettingsAndProjectLayout();
    void laterStartKeepsProjectList();
    void secondStartIsRefusedAndTouchesNothing();
    void startAfterKilledStationSucceeds();
    void damagedProjectIsKeptAsideAtStart();
    void projectHeldByAnotherProgramIsOpenedOnceFree();
    void startLoadsNoArchiveLibrary();

private:
    QString iniPath() const { return m_home.path() + "/.config/ORV/Zoduv.ini"; }
    // Whether the station has written its settings (retain_days in group address), read from the file as it is now.
    bool settingsWritten() const;
    // Settings loaded and the current project's database written: start-up has got past both.
    bool startupSettled(const QString &project, const QString &alsoWritten) const;
    QString databaseFolder() const { return m_appDir.path() + "/database"; }
    // Starts the station from its own application folder as m_process, its output and errors kept together.
    bool startStation();
    // Runs the station until it has loaded its settings (and, where given, has written the file alsoWritten), then
    // ends it if it is still running. Answers false when it crashed or never got that far.
    bool runStationUntilSettled(const QString &project = "Home", const QString &alsoWritten = QString());

    QTemporaryDir m_home;
    QTemporaryDir m_appDir;
    // The machine's temporary folder, where the single-instance lock lives, stands in for this test alone.
    QTemporaryDir m_temp;
    QString m_station;
    QProcess m_holder;
    // The station a test started; what it wrote is printed when the test fails.
    QProcess m_process;
};

void TestStartup::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_appDir.isValid());
    QVERIFY(m_temp.isValid());
    testenv::useFreshHome(m_home);
    qputenv("TMPDIR", m_temp.path().toUtf8());
    initStationResources();
    // A copy of the program in a folder of its own: the station keeps its folders beside its program file.
    m_station = m_appDir.path() + "/zoduv";
    QVERIFY(QFile::copy(STATION_BINARY, m_station));
}

void TestStartup::init()
{
    QVERIFY(QDir(m_home.path() + "/.config").removeRecursively());
    QVERIFY(QDir(m_appDir.path() + "/skin").removeRecursively());
    QVERIFY(QDir(m_appDir.path() + "/database").removeRecursively());
    QFile::remove(singleInstanceLockPath());
}

void TestStartup::cleanup()
{
    const QByteArray said = m_process.readAll();
    if (QTest::currentTestFailed() && !said.isEmpty())
        qWarning().noquote() << "the station wrote:\n" + QString::fromLocal8Bit(said);
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    if (m_holder.state() != QProcess::NotRunning) {
        m_holder.kill();
        m_holder.waitForFinished(5000);
    }
}

bool TestStartup::settingsWritten() const
{
    // Read from the file itself: QSettings could keep an empty reading of a file the station was moving into place.
    return testenv::settingWritten(iniPath(), "address", "retain_days");
}

bool TestStartup::startupSettled(const QString &project, const QString &alsoWritten) const
{
    return settingsWritten() && QFileInfo(databaseFolder() + '/' + project + '/' + project + ".db3").size() > 0 &&
           (alsoWritten.isEmpty() || QFileInfo(alsoWritten).size() > 0);
}

bool TestStartup::startStation()
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(m_station, QStringList());
    return m_process.waitForStarted(10000);
}

bool TestStartup::runStationUntilSettled(const QString &project, const QString &alsoWritten)
{
    QProcess &station = m_process;
    if (!startStation())
        return false;
    // Until start-up has got that far, or the station has ended before it did.
    if (!QTest::qWaitFor(
            [&] { return station.state() == QProcess::NotRunning || startupSettled(project, alsoWritten); }, 60000)) {
        qWarning() << "the station's start-up did not settle: settings" << settingsWritten() << "database"
                   << QFileInfo(databaseFolder() + '/' + project + '/' + project + ".db3").size() << alsoWritten
                   << (alsoWritten.isEmpty() ? 0 : QFileInfo(alsoWritten).size());
    }
    if (station.state() != QProcess::NotRunning) {
        station.kill();
        station.waitForFinished(5000);
        return startupSettled(project, alsoWritten);
    }
    const bool ok =
        station.exitStatus() == QProcess::NormalExit && station.exitCode() == 0 && startupSettled(project, alsoWritten);
    if (!ok) {
        qWarning() << "station ended with" << station.exitStatus() << station.exitCode() << "settled"
                   << startupSettled(project, alsoWritten);
    }
    return ok;
}

void TestStartup::firstStartCreatesSettingsAndProjectLayout()
{
    // The icon copy for shortcuts is written once the window is up, after the settings and the database.
    QVERIFY(runStationUntilSettled("Home", m_appDir.path() + "/skin/logo.ico"));

    QSettings ini(iniPath(), QSettings::IniFormat);
    QCOMPARE(ini.childGroups(), QStringList{"address"});
    QCOMPARE(ini.value("address/subId").toString(), QString("1"));
    QCOMPARE(ini.value("address/devId").toString(), QString("254"));
    QCOMPARE(ini.value("address/lock_password").toString(), QString("qmv315"));
    QCOMPARE(ini.value("address/retain_days").toString(), QString("30"));

    QSettings native(m_home.path() + "/.config/ORV/Zoduv.conf", QSettings::IniFormat);
    QCOMPARE(native.value("applicationFilePath").toString(), m_station);
    QVERIFY(QFileInfo(m_appDir.path() + "/skin").isDir());
    QFile icon(m_appDir.path() + "/skin/logo.ico");
    QFile builtIn(":/myImages/icons/logo.ico");
    QVERIFY(icon.open(QIODevice::ReadOnly));
    QVERIFY(builtIn.open(QIODevice::ReadOnly));
    QCOMPARE(icon.readAll(), builtIn.readAll());

    QFile list(databaseFolder() + "/project.xml");
    QVERIFY(list.open(QIODevice::ReadOnly));
    QCOMPARE(list.readAll(), QByteArray(testenv::defaultProjectList));
    QVERIFY(QFileInfo(databaseFolder() + "/Home").isDir());
    QVERIFY(QFileInfo(databaseFolder() + "/Home/Home.db3").size() > 0);
}

void TestStartup::laterStartKeepsProjectList()
{
    QVERIFY(QDir().mkpath(databaseFolder()));
    const QByteArray list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<general>\n"
                            "    <project>\n        <name>Home</name>\n    </project>\n"
                            "    <project>\n        <name>Lake</name>\n    </project>\n"
                            "    <current>\n        <name>Lake</name>\n    </current>\n</general>\n";
    QFile file(databaseFolder() + "/project.xml");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(list);
    file.close();

    QVERIFY(runStationUntilSettled("Lake"));
    QVERIFY(!QFileInfo::exists(databaseFolder() + "/Home"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), list);
}

void TestStartup::secondStartIsRefusedAndTouchesNothing()
{
    QCOMPARE(startGuardHolder(m_holder), QString("free"));
    // The holder keeps the lock file open: the next to close it is the station.
    CloseWatch lockLetGo(singleInstanceLockPath());
    QVERIFY(lockLetGo.isValid());

    QProcess &station = m_process;
    QVERIFY(startStation());
    // The start has asked the guard once it lets the lock file go again: it opened the file, found it locked and
    // closed it. A refused start then ends at once with 0, or waits in its message box for the user's Ok, which no
    // one gives here; in both cases it has read and written no setting, before asking or after.
    QVERIFY(QTest::qWaitFor([&] { return lockLetGo.closed(); }, 10000));
    if (station.state() == QProcess::NotRunning) {
        QCOMPARE(station.exitStatus(), QProcess::NormalExit);
        QCOMPARE(station.exitCode(), 0);
    }
    QVERIFY(!QFile::exists(iniPath()));
    QVERIFY(!QFile::exists(m_home.path() + "/.config/ORV/Zoduv.conf"));
    QVERIFY(!QFileInfo::exists(m_appDir.path() + "/skin"));
    QVERIFY(!QFileInfo::exists(databaseFolder()));
    QCOMPARE(m_holder.state(), QProcess::Running);
    if (station.state() != QProcess::NotRunning) {
        station.kill();
        station.waitForFinished(5000);
    }
}

void TestStartup::startAfterKilledStationSucceeds()
{
    QCOMPARE(startGuardHolder(m_holder), QString("free"));
    m_holder.kill();
    QVERIFY(m_holder.waitForFinished(10000));
    QVERIFY(QFile::exists(singleInstanceLockPath()));

    QVERIFY(runStationUntilSettled());
}

void TestStartup::damagedProjectIsKeptAsideAtStart()
{
    QVERIFY(QDir().mkpath(databaseFolder() + "/Home"));
    QFile list(databaseFolder() + "/project.xml");
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(testenv::defaultProjectList);
    list.close();
    const QByteArray garbage(32 * 1024, '\xA5');
    QFile damaged(databaseFolder() + "/Home/Home.db3");
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(garbage);
    damaged.close();

    // The station keeps the file aside and starts the project anew; it then waits in its message box for the
    // operator, which nobody answers here. The damaged file already counts as a project database, so the run
    // waits for the kept copy as well: the fresh file is made only after it.
    QVERIFY(runStationUntilSettled("Home", databaseFolder() + "/Home/Home.db3.invalid"));
    QFile kept(databaseFolder() + "/Home/Home.db3.invalid");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), garbage);
    QFile fresh(databaseFolder() + "/Home/Home.db3");
    QVERIFY(fresh.open(QIODevice::ReadOnly));
    QVERIFY(fresh.read(16).startsWith("SQLite format 3"));
}

void TestStartup::projectHeldByAnotherProgramIsOpenedOnceFree()
{
    QVERIFY(QDir().mkpath(databaseFolder() + "/Home"));
    QFile list(databaseFolder() + "/project.xml");
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(testenv::defaultProjectList);
    list.close();
    // A project with a room and a device log row long past any retention, which the station's opening purges.
    const QString file = databaseFolder() + "/Home/Home.db3";
    createDatabaseTables(file);
    QVERIFY(gDatabase.execSql("insert into tbl_region(region_name,region_id) values('A',1)"));
    QVERIFY(gDatabase.execSql("insert into tbl_log(log_type,log_address,log_device,log_event,log_time) "
                              "values(0,'A-1-101','master','on','2000-01-01 00:00:00')"));
    gDatabase.close();
    QFile original(file);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();

    // Another program holds the project from before the start until after the station has given up waiting.
    OtherProgram other(file);
    QVERIFY(other.holdExclusive());
    QProcess &station = m_process;
    QVERIFY(startStation());
    // The station tells the operator in a box, which nobody answers here, after writing its settings.
    QVERIFY(QTest::qWaitFor([&] { return station.state() == QProcess::NotRunning || settingsWritten(); }, 30000));
    QCOMPARE(station.state(), QProcess::Running);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), before);
    original.close();
    QCOMPARE(QDir(databaseFolder() + "/Home").entryList(QDir::Files), QStringList({"Home.db3"}));

    // Once the other program lets go, the station opens the project on its own.
    QVERIFY(other.release());
    QVERIFY(QTest::qWaitFor(
        [&] {
            return station.state() == QProcess::NotRunning || other.textOnceFree("select count(*) from tbl_log") == "0";
        },
        30000));
    QCOMPARE(station.state(), QProcess::Running);
    // The station goes on writing what its start writes: a read waits out its lock.
    QTRY_COMPARE_WITH_TIMEOUT(other.textOnceFree("select count(*) from tbl_log"), QString("0"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(other.textOnceFree("select region_name from tbl_region"), QString("A"), 30000);
    station.kill();
    station.waitForFinished(5000);
    QVERIFY(!QFileInfo::exists(file + ".invalid"));
}

void TestStartup::startLoadsNoArchiveLibrary()
{
    // The zip library is the archive module's, loaded by the first archive or workbook: a start that has shown its
    // home page and opened its project holds neither.
    QVERIFY(startStation());
    QVERIFY(QTest::qWaitFor([&] { return startupSettled("Home", m_appDir.path() + "/skin/logo.ico"); }, 60000));
    QFile maps(QString("/proc/%1/maps").arg(m_process.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(mapped.contains("libQt5Widgets"));
    QVERIFY2(!mapped.contains("quazip"), mapped.constData());
    QVERIFY(!mapped.contains("zoduv-archives"));
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
