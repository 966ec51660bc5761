// The single-instance guard across processes: one holder per machine whatever its home folder or user, and one per
// projects folder whatever its temporary folder; released at exit, free again after a holder was killed, and never
// unguarded when a lock file was planted first.

#include "core/singleinstance.h"
#include "tests/core/guardholderclient.h"
#include "tests/support/otheruser.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

using otheruser::everyoneMayPass;
using otheruser::parentEveryoneReaches;

// The user the cross-user case starts its second holder as.
const uid_t OtherUser = 65534;

// Why this process cannot start another as OtherUser, or an empty text when it can.
QString whyAnotherUserCannotBeStarted()
{
    return otheruser::whyUserCannotBeStarted(OtherUser);
}

// Leaves at path what a third user who may write to its folder can leave there before any station starts: a
// "private file" (0600, another user's where the test may give it away), a "folder", a "symbolic link", a "FIFO"
// or a "hard link" (a second name of a file open to all). elsewhere is a folder for the files the planted thing
// leads to.
void plantLock(const QString &planted, const QString &path, const QString &elsewhere)
{
    const QByteArray name = QFile::encodeName(path);
    if (planted == "private file") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(::chmod(name.constData(), 0600) == 0);
        // Another user's where the test may give it away (as root); in a user namespace it stays the test's own,
        // which the guard must refuse all the same.
        if (whyAnotherUserCannotBeStarted().isEmpty())
            QVERIFY(::chown(name.constData(), OtherUser, OtherUser) == 0);
    } else if (planted == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (planted == "symbolic link") {
        // Even to a file that would pass as a lock: the link's owner decides where it leads.
        const QString target = elsewhere + "/lock";
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0666) == 0);
        QVERIFY(QFile::link(target, path));
    } else if (planted == "FIFO") {
        QVERIFY(::mkfifo(name.constData(), 0666) == 0);
    } else {
        const QString other = elsewhere + "/lock";
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(::chmod(QFile::encodeName(other).constData(), 0666) == 0);
        QVERIFY(::link(QFile::encodeName(other).constData(), name.constData()) == 0);
    }
}

// The permissions of path (without the file type), or -1 when it cannot be examined.
int permissionsOf(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// Makes folder an install's projects folder shared with the group of OtherUser, as the README tells an installer to:
// that group's, set-group-id, open to the group and closed to everyone else. The folder, or an empty text when it
// could not be made so.
QString shareWithOtherUsersGroup(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    if (!QDir().mkpath(folder) || ::chown(name.constData(), 0, OtherUser) != 0 || ::chmod(name.constData(), 02770) != 0)
        return QString();
    return folder;
}

// Runs script with sh as the user and group given (no supplementary groups) and answers what it printed.
QString runAs(uid_t user, gid_t group, const QString &script)
{
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", "/nonexistent");
    shell.setProcessEnvironment(environment);
    shell.start(
        QStandardPaths::findExecutable("setpriv"),
        {QString("--reuid=%1").arg(user), QString("--regid=%1").arg(group), "--clear-groups", "sh", "-c", script});
    if (!shell.waitForFinished(10000))
        return QStringLiteral("still running");
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
}

// The second line of a refused holder: what it tells the user to do. Waits for the holder to end.
QString remedyLine(QProcess &holder)
{
    if (!holder.waitForFinished(10000))
        return QStringLiteral("still running");
    return QString::fromUtf8(holder.readLine()).trimmed();
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void lockLivesInTheTemporaryFolder();
    void secondHolderIsRefused();
    void holderWithAnotherHomeIsRefused();
    void holderOfAnotherUserIsRefused();
    void projectsFolderIsGuardedWhateverTheTemporaryFolder();
    void plantedLockRefusesTheStart_data();
    void plantedLockRefusesTheStart();
    void refusalSaysWhatToDo_data();
    void refusalSaysWhatToDo();
    void copiedLockIsTaken_data();
    void copiedLockIsTaken();
    void copiedLockOfTheStartingUserIsTaken();
    void projectsFolderIsMadeForItsUsers();
    void whatTheStationMakesThereIsTheInstallsAlone();
    void worldWritableProjectsFolderIsClosed_data();
    void worldWritableProjectsFolderIsClosed();
    void anotherUsersOpenProjectsFolderRefusesTheStart();
    void otherAccountsCannotTouchTheProjects_data();
    void otherAccountsCannotTouchTheProjects();
    void unwritableProjectsFolderIsNamed();
    void releasedAtNormalExit();
    void takenOverAfterKill();

private:
    QTemporaryDir m_home;
    // The temporary folder the suite was given, before the test put its own in its place.
    QString m_suiteTemp = QDir::tempPath();
    // A copy of the guard holder that other users can run: the build may sit in a folder only its owner reaches.
    QTemporaryDir m_sharedHolderDir{parentEveryoneReaches(m_suiteTemp) + "/zoduv-holder-XXXXXX"};
    QString m_sharedHolder;
    // The machine's temporary folder stands in for this test: other stations and tests on the machine use theirs.
    QTemporaryDir m_temp;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

void TestSingleInstance::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_temp.isValid());
    testenv::useFreshHome(m_home);
    qputenv("TMPDIR", m_temp.path().toUtf8());
    QCOMPARE(QDir::tempPath(), m_temp.path());
    QVERIFY2(m_sharedHolderDir.isValid(), qPrintable(m_sharedHolderDir.errorString()));
    QVERIFY(::chmod(QFile::encodeName(m_sharedHolderDir.path()).constData(), 0755) == 0);
    m_sharedHolder = m_sharedHolderDir.path() + "/guardholder";
    QVERIFY(QFile::copy(GUARD_HOLDER, m_sharedHolder));
    QVERIFY(::chmod(QFile::encodeName(m_sharedHolder).constData(), 0755) == 0);
}

void TestSingleInstance::cleanup()
{
    for (auto &process : m_processes) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    m_processes.clear();
    QFile::remove(singleInstanceLockPath());
    QFile::remove(projectsLockPath(m_temp.path() + "/projects"));
}

void TestSingleInstance::lockLivesInTheTemporaryFolder()
{
    QCOMPARE(singleInstanceLockPath(), m_temp.path() + "/Zoduv.lock");
}

void TestSingleInstance::secondHolderIsRefused()
{
    auto &first = *m_processes.emplace_back(new QProcess);
    auto &second = *m_processes.emplace_back(new QProcess);
    QCOMPARE(startGuardHolder(first), QString("free"));
    QCOMPARE(startGuardHolder(second), QString("running"));
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // The refused start leaves the holder's lock alone.
    QCOMPARE(first.state(), QProcess::Running);
    QVERIFY(QFile::exists(singleInstanceLockPath()));
}

void TestSingleInstance::holderWithAnotherHomeIsRefused()
{
    QTemporaryDir otherHome;
    QVERIFY(otherHome.isValid());
    auto &first = *m_processes.emplace_back(new QProcess);
    auto &second = *m_processes.emplace_back(new QProcess);
    QCOMPARE(startGuardHolder(first), QString("free"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
        environment.insert(name, otherHome.path());
    second.setProcessEnvironment(environment);
    QCOMPARE(startGuardHolder(second), QString("running"));
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 0);
}

void TestSingleInstance::holderOfAnotherUserIsRefused()
{
    // The one case that cannot run everywhere: as a user who is not root (scripts/test runs the suite as root of a
    // user namespace for such a user) no process of another user can be started. As root it always runs.
    const QString cannot = whyAnotherUserCannotBeStarted();
    if (!cannot.isEmpty())
        QSKIP(qPrintable(cannot));
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    QVERIFY2(!setpriv.isEmpty(), "setpriv (Debian package util-linux) is missing");
    // The lock's folder as the machine's temporary folder is: everyone may reach it and create files in it, and
    // remove only their own. Made here, as the suite's own temporary folder may be private to its user.
    QTemporaryDir shared(parentEveryoneReaches(m_suiteTemp) + "/zoduv-lock-XXXXXX");
    QVERIFY2(shared.isValid(), qPrintable(shared.errorString()));
    QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
    QVERIFY(everyoneMayPass(shared.path()));
    const QByteArray ownTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", shared.path().toUtf8());
    struct RestoreTemp
    {
        QByteArray value;
        ~RestoreTemp() { qputenv("TMPDIR", value); }
    } restore{ownTemp};
    QCOMPARE(singleInstanceLockPath(), shared.path() + "/Zoduv.lock");
    // The install both start: shared with a group the other user belongs to.
    const QString projects = shareWithOtherUsersGroup(shared.path() + "/database");
    QVERIFY(!projects.isEmpty());

    // Whoever comes first, the other is refused: root first (nobody opens the lock file root made), then nobody
    // first (making the file itself).
    for (bool nobodyFirst : {false, true}) {
        auto &rootHolder = *m_processes.emplace_back(new QProcess);
        auto &nobodyHolder = *m_processes.emplace_back(new QProcess);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("GUARD_PROJECTS", projects);
        rootHolder.setProcessEnvironment(environment);
        environment.insert("HOME", "/nonexistent");
        nobodyHolder.setProcessEnvironment(environment);
        const auto startNobody = [&] {
            return startGuardHolder(nobodyHolder, setpriv,
                                    {"--reuid=65534", "--regid=65534", "--clear-groups", m_sharedHolder});
        };
        if (nobodyFirst) {
            QCOMPARE(startNobody(), QString("free"));
            QCOMPARE(startGuardHolder(rootHolder), QString("running"));
        } else {
            QCOMPARE(startGuardHolder(rootHolder), QString("free"));
            QCOMPARE(startNobody(), QString("running"));
        }
        cleanup();
        QFile::remove(projectsLockPath(projects));
    }
}

void TestSingleInstance::projectsFolderIsGuardedWhateverTheTemporaryFolder()
{
    // Two users with temporary folders of their own meet only at the projects folder beside the program.
    QTemporaryDir projects;
    QTemporaryDir otherTemp;
    QVERIFY(projects.isValid());
    QVERIFY(otherTemp.isValid());
    auto &first = *m_processes.emplace_back(new QProcess);
    auto &second = *m_processes.emplace_back(new QProcess);
    auto &elsewhere = *m_processes.emplace_back(new QProcess);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("GUARD_PROJECTS", projects.path());
    first.setProcessEnvironment(environment);
    QCOMPARE(startGuardHolder(first), QString("free"));
    QVERIFY(QFileInfo(projectsLockPath(projects.path())).isFile());

    environment.insert("TMPDIR", otherTemp.path());
    second.setProcessEnvironment(environment);
    QCOMPARE(startGuardHolder(second), QString("running"));
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 0);

    // Another install, with projects of its own, is no concern of the first.
    QTemporaryDir otherProjects;
    QVERIFY(otherProjects.isValid());
    environment.insert("GUARD_PROJECTS", otherProjects.path());
    elsewhere.setProcessEnvironment(environment);
    QCOMPARE(startGuardHolder(elsewhere), QString("free"));
}

void TestSingleInstance::plantedLockRefusesTheStart_data()
{
    QTest::addColumn<bool>("machineLock"); // else the lock of the projects folder
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("problem");
    for (const bool machine : {true, false}) {
        const char *where = machine ? "machine lock: " : "projects lock: ";
        QTest::addRow("%sprivate file of another user", where)
            << machine << "private file"
            << (machine ? "has the permissions 0600 where the station makes it open to all (0666)"
                        : "belongs to another user (user 65534, group 65534, permissions 0600)");
        QTest::addRow("%sfolder", where) << machine << "folder"
                                         << "is a folder";
        QTest::addRow("%ssymbolic link", where) << machine << "symbolic link"
                                                << "is a symbolic link";
        QTest::addRow("%sFIFO", where) << machine << "FIFO"
                                       << "is a FIFO";
        QTest::addRow("%ssecond name of a lock", where) << machine << "hard link"
                                                        << "has 2 names where the station gives it one";
    }
}

void TestSingleInstance::plantedLockRefusesTheStart()
{
    QFETCH(bool, machineLock);
    QFETCH(QString, planted);
    QFETCH(QString, problem);
    // A private file of the user who starts the station is its own, copied without its permissions: it is taken
    // (copiedLockIsTaken). Only as root can the test give it to another user.
    if (planted == "private file" && !whyAnotherUserCannotBeStarted().isEmpty())
        QSKIP(qPrintable(whyAnotherUserCannotBeStarted()));
    const QString projects = m_temp.path() + "/projects";
    QVERIFY(QDir().mkpath(projects));
    const QString path = machineLock ? singleInstanceLockPath() : projectsLockPath(projects);
    const QByteArray name = QFile::encodeName(path);
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    plantLock(planted, path, elsewhere.path());
    if (QTest::currentTestFailed())
        return;

    // Every start is refused, each with the file and what is wrong with it: none runs unguarded.
    const QString expected =
        QString("refused: The station cannot start: its lock file %1 %2.").arg(QDir::toNativeSeparators(path), problem);
    for (int start = 0; start < 2; ++start) {
        auto &holder = *m_processes.emplace_back(new QProcess);
        QCOMPARE(startGuardHolder(holder), expected);
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(holder.exitCode(), 0);
    }
    // The guard left the planted thing as it found it.
    const QFileInfo after(path);
    QCOMPARE(after.isSymLink(), planted == "symbolic link");
    QCOMPARE(after.isDir() && !after.isSymLink(), planted == "folder");

    if (after.isDir() && !after.isSymLink())
        QVERIFY(QDir().rmdir(path));
    else
        QVERIFY(QFile::remove(path));
    // Once the thing is gone, the station makes its own lock and runs.
    auto &holder = *m_processes.emplace_back(new QProcess);
    QCOMPARE(startGuardHolder(holder), QString("free"));
}

void TestSingleInstance::refusalSaysWhatToDo_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("remedy");
    const QString removeIt = "remedy: Remove it (rm \"%1\", or rmdir for a folder) and start the station again: the "
                             "station then makes its own lock file.";
    QTest::newRow("folder") << "folder" << removeIt;
    QTest::newRow("symbolic link") << "symbolic link" << removeIt;
    QTest::newRow("FIFO") << "FIFO" << removeIt;
    QTest::newRow("second name of a lock") << "hard link" << removeIt;
    QTest::newRow("private file of another user")
        << "private file"
        << "remedy: It belongs to another user. Its owner or an administrator can remove it (rm \"%1\"); then start "
           "the station again.";
}

void TestSingleInstance::refusalSaysWhatToDo()
{
    QFETCH(QString, planted);
    QFETCH(QString, remedy);
    if (planted == "private file" && !whyAnotherUserCannotBeStarted().isEmpty())
        QSKIP(qPrintable(whyAnotherUserCannotBeStarted()));
    const QString projects = m_temp.path() + "/projects";
    QVERIFY(QDir().mkpath(projects));
    const QString path = projectsLockPath(projects);
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    plantLock(planted, path, elsewhere.path());
    if (QTest::currentTestFailed())
        return;

    auto &holder = *m_processes.emplace_back(new QProcess);
    QVERIFY(startGuardHolder(holder).startsWith("refused: The station cannot start: its lock file " + path));
    QCOMPARE(remedyLine(holder), remedy.arg(path));
    QCOMPARE(holder.exitCode(), 0);
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
        QVERIFY(QDir().rmdir(path));
    else
        QVERIFY(QFile::remove(path));
}

void TestSingleInstance::copiedLockIsTaken_data()
{
    QTest::addColumn<bool>("machineLock"); // else the lock of the projects folder
    QTest::addColumn<int>("permissions");
    for (const bool machine : {true, false}) {
        const char *where = machine ? "machine lock" : "projects lock";
        // A plain copy under the usual umask, a private copy, and a read-only one (as from a CD or some backups).
        for (const int permissions : {0644, 0600, 0444, 0640})
            QTest::addRow("%s %04o", where, permissions) << machine << permissions;
    }
}

void TestSingleInstance::copiedLockIsTaken()
{
    QFETCH(bool, machineLock);
    QFETCH(int, permissions);
    const QString projects = m_temp.path() + "/projects";
    QVERIFY(QDir().mkpath(projects));
    const QString path = machineLock ? singleInstanceLockPath() : projectsLockPath(projects);
    // What the copy of an install leaves: the file of the user who copied it (root's, when root copied it), which
    // that user then starts, without the permissions the station gave it.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(permissions)) == 0);
    QCOMPARE(permissionsOf(path), permissions);

    auto &holder = *m_processes.emplace_back(new QProcess);
    QCOMPARE(startGuardHolder(holder), QString("free"));
    // Made right again: the machine's lock so that every user's station can take it too, the lock of the projects
    // for the user of this install alone (its folder is shared with no group).
    QCOMPARE(permissionsOf(path), machineLock ? 0666 : 0600);
    QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
    // And it guards as the station's own does.
    auto &second = *m_processes.emplace_back(new QProcess);
    QCOMPARE(startGuardHolder(second), QString("running"));
}

void TestSingleInstance::copiedLockOfTheStartingUserIsTaken()
{
    // The copy made by another user, who then starts the station: that user's file is the station's own for that
    // user's start, and another user's for root's start.
    const QString cannot = whyAnotherUserCannotBeStarted();
    if (!cannot.isEmpty())
        QSKIP(qPrintable(cannot));
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    QVERIFY2(!setpriv.isEmpty(), "setpriv (Debian package util-linux) is missing");
    QTemporaryDir shared(parentEveryoneReaches(m_suiteTemp) + "/zoduv-lock-XXXXXX");
    QVERIFY2(shared.isValid(), qPrintable(shared.errorString()));
    QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
    QVERIFY(everyoneMayPass(shared.path()));
    const QString projects = shareWithOtherUsersGroup(shared.path() + "/database");
    QVERIFY(!projects.isEmpty());
    const QString path = projectsLockPath(projects);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(::chmod(name.constData(), 0644) == 0);
    QVERIFY(::chown(name.constData(), OtherUser, OtherUser) == 0);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", shared.path());
    environment.insert("GUARD_PROJECTS", projects);

    // Root's start: another user's file, not open to the install's group, is refused and left as it is.
    auto &rootHolder = *m_processes.emplace_back(new QProcess);
    rootHolder.setProcessEnvironment(environment);
    QCOMPARE(startGuardHolder(rootHolder),
             QString("refused: The station cannot start: its lock file %1 belongs to another user (user 65534, group "
                     "65534, permissions 0644).")
                 .arg(path));
    QVERIFY(remedyLine(rootHolder).startsWith("remedy: It belongs to another user."));
    QCOMPARE(permissionsOf(path), 0644);

    // Its owner's start takes it and opens it to the install's group.
    auto &ownerHolder = *m_processes.emplace_back(new QProcess);
    environment.insert("HOME", "/nonexistent");
    ownerHolder.setProcessEnvironment(environment);
    QCOMPARE(
        startGuardHolder(ownerHolder, setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", m_sharedHolder}),
        QString("free"));
    QCOMPARE(permissionsOf(path), 0660);
    struct stat info;
    QVERIFY(::stat(name.constData(), &info) == 0);
    QCOMPARE(info.st_uid, OtherUser);
    cleanup();
    QFile::remove(shared.path() + "/Zoduv.lock");
}

void TestSingleInstance::projectsFolderIsMadeForItsUsers()
{
    // Whatever the umask of whoever starts the station first, the folder it makes is that user's alone, or also the
    // group's where the installer shared the install folder with a group; a folder the installer made keeps what
    // the installer gave it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const mode_t before = ::umask(022);
    struct RestoreUmask
    {
        mode_t value;
        ~RestoreUmask() { ::umask(value); }
    } restore{before};
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(0)}) {
        ::umask(mask);
        const QString install = m_temp.path() + QString("/install-%1").arg(mask, 3, 8, QChar('0'));
        environment.insert("GUARD_PROJECTS", install + "/database");
        auto &holder = *m_processes.emplace_back(new QProcess);
        holder.setProcessEnvironment(environment);
        QCOMPARE(startGuardHolder(holder), QString("free"));
        QCOMPARE(permissionsOf(install + "/database"), 0700);
        // The folders above it are the install's, made as usual.
        QCOMPARE(permissionsOf(install), 0777 & ~int(mask));
        cleanup();
    }
    ::umask(022);

    // The install folder shared with a group: the new folder is that group's too.
    const QString sharedInstall = m_temp.path() + "/shared-install";
    QVERIFY(QDir().mkpath(sharedInstall));
    QVERIFY(::chmod(QFile::encodeName(sharedInstall).constData(), 02775) == 0);
    environment.insert("GUARD_PROJECTS", sharedInstall + "/database");
    auto &sharing = *m_processes.emplace_back(new QProcess);
    sharing.setProcessEnvironment(environment);
    QCOMPARE(startGuardHolder(sharing), QString("free"));
    QCOMPARE(permissionsOf(sharedInstall + "/database"), 02770);
    QCOMPARE(permissionsOf(projectsLockPath(sharedInstall + "/database")), 0660);
    cleanup();

    const QString installed = m_temp.path() + "/installed";
    QVERIFY(QDir().mkpath(installed));
    QVERIFY(::chmod(QFile::encodeName(installed).constData(), 02775) == 0);
    environment.insert("GUARD_PROJECTS", installed);
    auto &next = *m_processes.emplace_back(new QProcess);
    next.setProcessEnvironment(environment);
    QCOMPARE(startGuardHolder(next), QString("free"));
    QCOMPARE(permissionsOf(installed), 02775);
    QCOMPARE(permissionsOf(projectsLockPath(installed)), 0660);
    // initDatabase, where it comes first, makes the folder the same way.
    QCOMPARE(prepareProjectsFolder(m_temp.path() + "/other/database"), QString());
    QCOMPARE(permissionsOf(m_temp.path() + "/other/database"), 0700);
}

void TestSingleInstance::whatTheStationMakesThereIsTheInstallsAlone()
{
    // Project folders, databases, pictures and the project list are made with the process's umask, which the
    // preparation sets whatever the user's own: nothing for other users, the group's too in a shared folder.
    const mode_t before = ::umask(0);
    struct RestoreUmask
    {
        mode_t value;
        ~RestoreUmask() { ::umask(value); }
    } restore{before};
    for (const bool shared : {false, true}) {
        ::umask(0);
        const QString projects = m_temp.path() + (shared ? "/made-shared/database" : "/made/database");
        QVERIFY(QDir().mkpath(projects));
        QVERIFY(::chmod(QFile::encodeName(projects).constData(), shared ? 02770 : 0755) == 0);
        QCOMPARE(prepareProjectsFolder(projects), QString());
        QVERIFY(QDir().mkpath(projects + "/Home"));
        QFile file(projects + "/Home/Home.db3");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(permissionsOf(projects + "/Home"), shared ? 02770 : 0700);
        QCOMPARE(permissionsOf(projects + "/Home/Home.db3"), shared ? 0660 : 0600);
    }
}

void TestSingleInstance::worldWritableProjectsFolderIsClosed_data()
{
    QTest::addColumn<int>("permissions");
    QTest::addColumn<int>("closed");
    // As earlier stations made it, and a shared one opened to all by mistake.
    QTest::newRow("0777") << 0777 << 0700;
    QTest::newRow("02777") << 02777 << 02770;
}

void TestSingleInstance::worldWritableProjectsFolderIsClosed()
{
    QFETCH(int, permissions);
    QFETCH(int, closed);
    const QString projects = m_temp.path() + "/open/database";
    QVERIFY(QDir().mkpath(projects));
    QVERIFY(::chmod(QFile::encodeName(projects).constData(), mode_t(permissions)) == 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("GUARD_PROJECTS", projects);
    auto &holder = *m_processes.emplace_back(new QProcess);
    holder.setProcessEnvironment(environment);
    QCOMPARE(startGuardHolder(holder), QString("free"));
    QCOMPARE(permissionsOf(projects), closed);
    cleanup();
    QFile::remove(projectsLockPath(projects));
    QVERIFY(QDir(projects).removeRecursively());
}

void TestSingleInstance::anotherUsersOpenProjectsFolderRefusesTheStart()
{
    const QString cannot = whyAnotherUserCannotBeStarted();
    if (!cannot.isEmpty())
        QSKIP(qPrintable(cannot));
    const QString projects = m_temp.path() + "/theirs/database";
    QVERIFY(QDir().mkpath(projects));
    const QByteArray name = QFile::encodeName(projects);
    QVERIFY(::chown(name.constData(), OtherUser, OtherUser) == 0);
    QVERIFY(::chmod(name.constData(), 0777) == 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("GUARD_PROJECTS", projects);
    auto &holder = *m_processes.emplace_back(new QProcess);
    holder.setProcessEnvironment(environment);
    QCOMPARE(startGuardHolder(holder),
             QString("refused: The station cannot start: its folder %1 is open to every user, who could remove or "
                     "replace the projects.")
                 .arg(projects));
    QCOMPARE(remedyLine(holder),
             QString("remedy: Its owner or an administrator can close it to other users (chmod o-rwx \"%1\"), and "
                     "share it with a group of the station's users (chgrp, chmod 2770).")
                 .arg(projects));
    // Left as it was, and no lock made in it.
    QCOMPARE(permissionsOf(projects), 0777);
    QVERIFY(!QFile::exists(projectsLockPath(projects)));
}

void TestSingleInstance::otherAccountsCannotTouchTheProjects_data()
{
    QTest::addColumn<bool>("shared");
    QTest::newRow("install of one user") << false;
    QTest::newRow("install shared with a group") << true;
}

void TestSingleInstance::otherAccountsCannotTouchTheProjects()
{
    // Another local account, outside the install's group, tries what it can on a root-run install: read a project,
    // rename it away, put a folder of its own in its place, plant a file or a link, remove the lock. The file
    // system refuses every one. A member of the group reads and writes the project.
    QFETCH(bool, shared);
    const QString cannot = whyAnotherUserCannotBeStarted();
    if (!cannot.isEmpty())
        QSKIP(qPrintable(cannot));
    QVERIFY2(!QStandardPaths::findExecutable("setpriv").isEmpty(), "setpriv (Debian package util-linux) is missing");
    QTemporaryDir root(parentEveryoneReaches(m_suiteTemp) + "/zoduv-install-XXXXXX");
    QVERIFY2(root.isValid(), qPrintable(root.errorString()));
    QVERIFY(::chmod(QFile::encodeName(root.path()).constData(), 0755) == 0);
    QVERIFY(everyoneMayPass(root.path()));
    const QString projects = root.path() + "/database";
    if (shared)
        QVERIFY(!shareWithOtherUsersGroup(projects).isEmpty());
    const mode_t before = ::umask(022);
    struct RestoreUmask
    {
        mode_t value;
        ~RestoreUmask() { ::umask(value); }
    } restore{before};
    auto &holder = *m_processes.emplace_back(new QProcess);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("GUARD_PROJECTS", projects);
    holder.setProcessEnvironment(environment);
    QCOMPARE(startGuardHolder(holder), QString("free"));
    // The station's own files, made as it makes them.
    QCOMPARE(prepareProjectsFolder(projects), QString());
    QVERIFY(QDir().mkpath(projects + "/Home"));
    QFile database(projects + "/Home/Home.db3");
    QVERIFY(database.open(QIODevice::WriteOnly));
    QVERIFY(database.write("guest calls") == 11);
    database.close();

    // Each attempt that succeeds counts.
    const QString attempts = QString("p='%1'; n=0; "
                                     "cat \"$p/Home/Home.db3\" >/dev/null 2>&1 && n=$((n+1)); "
                                     "ls \"$p/Home\" >/dev/null 2>&1 && n=$((n+1)); "
                                     "mv \"$p/Home\" \"$p/Gone\" 2>/dev/null && n=$((n+1)); "
                                     "mkdir \"$p/Planted\" 2>/dev/null && n=$((n+1)); "
                                     "touch \"$p/Home/planted\" 2>/dev/null && n=$((n+1)); "
                                     "ln -s /etc/passwd \"$p/Home/link\" 2>/dev/null && n=$((n+1)); "
                                     "rm \"$p/.Zoduv.lock\" 2>/dev/null && n=$((n+1)); "
                                     "echo >> \"$p/Home/Home.db3\" 2>/dev/null && n=$((n+1)); "
                                     "echo $n")
                                 .arg(projects);
    const uid_t outsider = OtherUser - 1;
    QCOMPARE(runAs(outsider, outsider, attempts), QString("0"));
    QCOMPARE(QDir(projects).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({".Zoduv.lock", "Home"}));
    QCOMPARE(QDir(projects + "/Home").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({"Home.db3"}));
    QVERIFY(database.open(QIODevice::ReadOnly));
    QCOMPARE(database.readAll(), QByteArray("guest calls"));
    database.close();

    // A station of either account, with a temporary folder of its own (where the machine's lock is then no help),
    // is still kept from running beside the one that holds the install: the outsider cannot even reach its
    // folder, a member of the group meets its lock.
    const QString ownTemp = root.path() + "/own-temp";
    QVERIFY(QDir().mkpath(ownTemp));
    QVERIFY(::chmod(QFile::encodeName(ownTemp).constData(), 01777) == 0);
    const QString secondStation =
        QString("TMPDIR='%1' GUARD_PROJECTS='%2' '%3' </dev/null | head -n 1").arg(ownTemp, projects, m_sharedHolder);
    QCOMPARE(runAs(outsider, outsider, secondStation),
             QString("refused: The station cannot start: this user cannot write to its folder %1 (Permission denied).")
                 .arg(projects));
    if (shared)
        QCOMPARE(runAs(outsider, OtherUser, secondStation), QString("running"));

    if (shared) {
        // Another user of the group works on the same project.
        QCOMPARE(runAs(outsider, OtherUser,
                       QString("cat '%1/Home/Home.db3' && printf ' and more' >> '%1/Home/Home.db3' && echo ' read'")
                           .arg(projects)),
                 QString("guest calls read"));
        QVERIFY(database.open(QIODevice::ReadOnly));
        QCOMPARE(database.readAll(), QByteArray("guest calls and more"));
        database.close();
    }
    cleanup();
}

void TestSingleInstance::unwritableProjectsFolderIsNamed()
{
    // A folder the starting user cannot write to: only another user than root meets it.
    const QString cannot = whyAnotherUserCannotBeStarted();
    if (!cannot.isEmpty())
        QSKIP(qPrintable(cannot));
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    QVERIFY2(!setpriv.isEmpty(), "setpriv (Debian package util-linux) is missing");
    QTemporaryDir shared(parentEveryoneReaches(m_suiteTemp) + "/zoduv-lock-XXXXXX");
    QVERIFY2(shared.isValid(), qPrintable(shared.errorString()));
    QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
    const QString projects = shared.path() + "/database";
    QVERIFY(QDir().mkpath(projects));
    QVERIFY(::chmod(QFile::encodeName(projects).constData(), 0755) == 0);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", shared.path());
    environment.insert("GUARD_PROJECTS", projects);
    environment.insert("HOME", "/nonexistent");
    auto &holder = *m_processes.emplace_back(new QProcess);
    holder.setProcessEnvironment(environment);
    QCOMPARE(startGuardHolder(holder, setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", m_sharedHolder}),
             QString("refused: The station cannot start: this user cannot write to its folder %1 (Permission "
                     "denied).")
                 .arg(projects));
    QCOMPARE(remedyLine(holder),
             QString("remedy: Every user of the station keeps the projects there: its owner or an administrator can "
                     "share it with a group of the station's users (chgrp, then chmod 2770 \"%1\") that this user "
                     "belongs to.")
                 .arg(projects));
    // No lock was made in a folder the user cannot write to, and the folder is as it was.
    QVERIFY(!QFile::exists(projectsLockPath(projects)));
    QCOMPARE(permissionsOf(projects), 0755);
    cleanup();
    QFile::remove(shared.path() + "/Zoduv.lock");
}

void TestSingleInstance::releasedAtNormalExit()
{
    auto &first = *m_processes.emplace_back(new QProcess);
    QCOMPARE(startGuardHolder(first), QString("free"));
    first.closeWriteChannel();
    QVERIFY(first.waitForFinished(10000));
    QCOMPARE(first.exitCode(), 0);

    auto &next = *m_processes.emplace_back(new QProcess);
    QCOMPARE(startGuardHolder(next), QString("free"));
}

void TestSingleInstance::takenOverAfterKill()
{
    auto &first = *m_processes.emplace_back(new QProcess);
    QCOMPARE(startGuardHolder(first), QString("free"));
    first.kill();
    QVERIFY(first.waitForFinished(10000));
    QCOMPARE(first.exitStatus(), QProcess::CrashExit);
    // The lock file stays (it is never removed), and must not keep others out.
    QVERIFY(QFile::exists(singleInstanceLockPath()));

    auto &next = *m_processes.emplace_back(new QProcess);
    QCOMPARE(startGuardHolder(next), QString("free"));
    auto &third = *m_processes.emplace_back(new QProcess);
    QCOMPARE(startGuardHolder(third), QString("running"));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
