// The single-instance guard across processes: one holder per machine whatever its home folder or user, and one per
// projects folder whatever its temporary folder; released at exit, free again after a holder was killed, and never
// unguarded when a lock file was planted first.

#include "core/singleinstance.h"
#include "tests/core/guardholderclient.h"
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

// Whether a process of any user may pass through every folder from the root down to path.
bool everyoneMayPass(const QString &path)
{
    QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (;;) {
        struct stat info;
        if (::stat(QFile::encodeName(at).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            !(info.st_mode & S_IXOTH))
            return false;
        if (at == "/")
            return true;
        at = QFileInfo(at).path();
    }
}

// A folder in which this test may make one that every user reaches: the suite's temporary folder when everyone
// may pass through it (it may be private to the user running the suite), else the machine's usual ones, else the
// root, which root, the only one who can start a process as another user, may write to.
QString parentEveryoneReaches(const QString &preferred)
{
    for (const QString &candidate : {preferred, QStringLiteral("/tmp"), QStringLiteral("/var/tmp")}) {
        if (everyoneMayPass(candidate) && QFileInfo(candidate).isWritable())
            return candidate;
    }
    return QStringLiteral("/");
}

// The user the cross-user case starts its second holder as.
const uid_t OtherUser = 65534;

// Why this process cannot start another as OtherUser, or an empty text when it can: only root can, and root of a
// user namespace (as scripts/netns-run makes for a user who is not root) only for the users the namespace maps.
QString whyAnotherUserCannotBeStarted()
{
    if (::geteuid() != 0)
        return QStringLiteral("starting a process as another user needs root");
    QFile map(QStringLiteral("/proc/self/uid_map"));
    if (!map.open(QIODevice::ReadOnly))
        return QString(); // no user namespaces at all: plain root
    const QByteArray mapText = map.readAll();
    for (const QByteArray &line : mapText.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() != 3)
            continue;
        const qulonglong inside = fields.at(0).toULongLong();
        const qulonglong count = fields.at(2).toULongLong();
        if (OtherUser >= inside && OtherUser - inside < count)
            return QString();
    }
    return QStringLiteral("root of a user namespace that does not map uid %1 (uid_map: %2)")
        .arg(OtherUser)
        .arg(QString::fromLatin1(mapText.simplified()));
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
    void projectsFolderIsMadeOpenToAll();
    void unwritableProjectsFolderIsNamed();
    void releasedAtNormalExit();
    void takenOverAfterKill();

private:
    QTemporaryDir m_home;
    // The temporary folder the suite was given, before the test put its own in its place.
    QString m_suiteTemp = QDir::tempPath();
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

    // Whoever comes first, the other is refused: root first (nobody opens the lock file root made), then nobody
    // first (making the file itself).
    for (bool nobodyFirst : {false, true}) {
        auto &rootHolder = *m_processes.emplace_back(new QProcess);
        auto &nobodyHolder = *m_processes.emplace_back(new QProcess);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", "/nonexistent");
        nobodyHolder.setProcessEnvironment(environment);
        const auto startNobody = [&] {
            return startGuardHolder(nobodyHolder, setpriv,
                                    {"--reuid=65534", "--regid=65534", "--clear-groups", GUARD_HOLDER});
        };
        if (nobodyFirst) {
            QCOMPARE(startNobody(), QString("free"));
            QCOMPARE(startGuardHolder(rootHolder), QString("running"));
        } else {
            QCOMPARE(startGuardHolder(rootHolder), QString("free"));
            QCOMPARE(startNobody(), QString("running"));
        }
        cleanup();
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
            << "has the permissions 0600 where the station makes it open to all (0666)";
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
        << "remedy: It belongs to another user. Its owner or an administrator can remove it (rm \"%1\") or open it "
           "to every user (chmod 0666 \"%1\"); then start the station again.";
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
    // Made right again, so that the other users of the install can take it too.
    QCOMPARE(permissionsOf(path), 0666);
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
    const QString projects = shared.path() + "/database";
    QVERIFY(QDir().mkpath(projects));
    QVERIFY(::chmod(QFile::encodeName(projects).constData(), 0777) == 0);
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

    // Root's start: another user's file, not open to all, is refused and left as it is.
    auto &rootHolder = *m_processes.emplace_back(new QProcess);
    rootHolder.setProcessEnvironment(environment);
    QCOMPARE(startGuardHolder(rootHolder),
             QString("refused: The station cannot start: its lock file %1 has the permissions 0644 where the station "
                     "makes it open to all (0666).")
                 .arg(path));
    QVERIFY(remedyLine(rootHolder).startsWith("remedy: It belongs to another user."));
    QCOMPARE(permissionsOf(path), 0644);

    // Its owner's start takes it and opens it to all.
    auto &ownerHolder = *m_processes.emplace_back(new QProcess);
    environment.insert("HOME", "/nonexistent");
    ownerHolder.setProcessEnvironment(environment);
    QCOMPARE(startGuardHolder(ownerHolder, setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", GUARD_HOLDER}),
             QString("free"));
    QCOMPARE(permissionsOf(path), 0666);
    struct stat info;
    QVERIFY(::stat(name.constData(), &info) == 0);
    QCOMPARE(info.st_uid, OtherUser);
    cleanup();
    QFile::remove(shared.path() + "/Zoduv.lock");
}

void TestSingleInstance::projectsFolderIsMadeOpenToAll()
{
    // Whatever the umask of whoever starts the station first, every user of the install can write to the folder
    // it makes; a folder the installer made keeps what the installer gave it.
    const QString projects = m_temp.path() + "/install/database";
    const mode_t before = ::umask(022);
    struct RestoreUmask
    {
        mode_t value;
        ~RestoreUmask() { ::umask(value); }
    } restore{before};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("GUARD_PROJECTS", projects);
    auto &holder = *m_processes.emplace_back(new QProcess);
    holder.setProcessEnvironment(environment);
    QCOMPARE(startGuardHolder(holder), QString("free"));
    QCOMPARE(permissionsOf(projects), 0777);
    // The folders above it are the install's, made as usual.
    QCOMPARE(permissionsOf(m_temp.path() + "/install"), 0755);
    cleanup();

    const QString installed = m_temp.path() + "/installed";
    QVERIFY(QDir().mkpath(installed));
    QVERIFY(::chmod(QFile::encodeName(installed).constData(), 02775) == 0);
    environment.insert("GUARD_PROJECTS", installed);
    auto &next = *m_processes.emplace_back(new QProcess);
    next.setProcessEnvironment(environment);
    QCOMPARE(startGuardHolder(next), QString("free"));
    QCOMPARE(permissionsOf(installed), 02775);
    // initDatabase, where it comes first, makes the folder the same way.
    QCOMPARE(prepareProjectsFolder(m_temp.path() + "/other/database"), QString());
    QCOMPARE(permissionsOf(m_temp.path() + "/other/database"), 0777);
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
    QCOMPARE(startGuardHolder(holder, setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", GUARD_HOLDER}),
             QString("refused: The station cannot start: this user cannot write to its folder %1 (Permission "
                     "denied).")
                 .arg(projects));
    QCOMPARE(remedyLine(holder),
             QString("remedy: Every user of the station keeps the projects there: its owner or an administrator can "
                     "open it to every user (chmod a+rwx \"%1\"), or to a group of the station's users.")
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
