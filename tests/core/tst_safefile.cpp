// Opening a file in a folder others may write to as what it is: a plain file of one name of the station's user, or
// of the group of a shared folder, is taken; a link, a FIFO, a folder, a second name or a stranger's file is not,
// and is left as it was, with a text that says what it is.

#include "core/safefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int permissionsOf(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

class TestSafeFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void refused_data();
    void refused();
    void anotherUsersFile();
    void ownFileIsTakenWithItsFolderPermissions_data();
    void ownFileIsTakenWithItsFolderPermissions();
    void missingFile();

private:
    QString path(const QString &name) const { return m_dir->path() + '/' + name; }
    // Leaves at path one of the things of refused_data; elsewhere is where the things it leads to lie.
    void plant(const QString &kind, const QString &at);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSafeFile::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(path("elsewhere")));
    QFile target(path("elsewhere/target"));
    QVERIFY(target.open(QIODevice::WriteOnly));
    QVERIFY(target.write("outside") == 7);
}

void TestSafeFile::plant(const QString &kind, const QString &at)
{
    const QByteArray name = QFile::encodeName(at);
    if (kind == "link")
        QVERIFY(QFile::link(path("elsewhere/target"), at));
    else if (kind == "dangling link")
        QVERIFY(QFile::link(path("elsewhere/nothing"), at));
    else if (kind == "FIFO")
        QVERIFY(::mkfifo(name.constData(), 0600) == 0);
    else if (kind == "folder")
        QVERIFY(QDir().mkdir(at));
    else if (kind == "second name")
        QVERIFY(::link(QFile::encodeName(path("elsewhere/target")).constData(), name.constData()) == 0);
}

void TestSafeFile::refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("problem");
    const int append = O_WRONLY | O_APPEND | O_CREAT;
    for (const int flags : {int(O_RDONLY), int(O_RDWR), append}) {
        const char *how = flags == O_RDONLY ? "read" : flags == O_RDWR ? "read and write" : "append";
        QTest::addRow("link, %s", how) << "link" << flags << "is a symbolic link";
        QTest::addRow("dangling link, %s", how) << "dangling link" << flags << "is a symbolic link";
        QTest::addRow("FIFO, %s", how) << "FIFO" << flags << "is a FIFO";
        QTest::addRow("folder, %s", how) << "folder" << flags << "is a folder";
        QTest::addRow("second name, %s", how) << "second name" << flags << "has 2 names where the station gives it one";
    }
}

void TestSafeFile::refused()
{
    QFETCH(QString, kind);
    QFETCH(int, flags);
    QFETCH(QString, problem);
    const QString at = path("file");
    const int targetPermissions = permissionsOf(path("elsewhere/target"));
    plant(kind, at);
    if (QTest::currentTestFailed())
        return;
    struct stat before;
    QVERIFY(::lstat(QFile::encodeName(at).constData(), &before) == 0);

    // A FIFO with no one at its other end would hold a plain open for good: this returns.
    const SafeFile::Opened opened = SafeFile::open(at, flags);
    QVERIFY(!opened.isOpen());
    QCOMPARE(opened.problem, problem);
    const SafeFile::Examined examined = SafeFile::examine(at, (flags & O_CREAT) != 0);
    QVERIFY(!examined.isTaken());
    QCOMPARE(examined.problem, problem);

    // Left as it was, and what it leads to as well.
    struct stat after;
    QVERIFY(::lstat(QFile::encodeName(at).constData(), &after) == 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QFile target(path("elsewhere/target"));
    QVERIFY(target.open(QIODevice::ReadOnly));
    QCOMPARE(target.readAll(), QByteArray("outside"));
    QCOMPARE(permissionsOf(path("elsewhere/target")), targetPermissions);
    QVERIFY(!QFile::exists(path("elsewhere/nothing")));
}

void TestSafeFile::anotherUsersFile()
{
    if (::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    const QString at = path("file");
    QFile file(at);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray name = QFile::encodeName(at);
    QVERIFY(::chown(name.constData(), 65534, 65534) == 0);
    QVERIFY(::chmod(name.constData(), 0666) == 0);
    const SafeFile::Opened opened = SafeFile::open(at, O_RDWR);
    QVERIFY(!opened.isOpen());
    QCOMPARE(opened.problem, QString("belongs to another user (user 65534, group 65534, permissions 0666)"));
    QCOMPARE(SafeFile::examine(at, false).problem, opened.problem);
    QCOMPARE(permissionsOf(at), 0666);

    // In a folder shared with its group, a member's file that the group may write is the install's.
    QVERIFY(::chown(QFile::encodeName(m_dir->path()).constData(), 0, 65534) == 0);
    QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 02770) == 0);
    QVERIFY(::chmod(name.constData(), 0660) == 0);
    const SafeFile::Opened member = SafeFile::open(at, O_RDWR);
    QVERIFY2(member.isOpen(), qPrintable(member.problem));
    ::close(member.fd);
    QVERIFY(SafeFile::examine(at, false).isTaken());
    // Not its group's to write: not the install's.
    QVERIFY(::chmod(name.constData(), 0640) == 0);
    QVERIFY(!SafeFile::open(at, O_RDONLY).isOpen());
}

void TestSafeFile::ownFileIsTakenWithItsFolderPermissions_data()
{
    QTest::addColumn<bool>("shared");
    QTest::addColumn<bool>("examine");
    QTest::newRow("folder of one user, opened") << false << false;
    QTest::newRow("folder of one user, examined") << false << true;
    QTest::newRow("shared folder, opened") << true << false;
    QTest::newRow("shared folder, examined") << true << true;
}

void TestSafeFile::ownFileIsTakenWithItsFolderPermissions()
{
    // A file the station's user made earlier or copied without care, readable by everyone: taken, and closed to
    // all but the install's users.
    QFETCH(bool, shared);
    QFETCH(bool, examine);
    QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), shared ? 02770 : 0700) == 0);
    const QString at = path("file");
    QFile file(at);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("ours") == 4);
    file.close();
    QVERIFY(::chmod(QFile::encodeName(at).constData(), 0644) == 0);
    if (examine) {
        QVERIFY(SafeFile::examine(at, false).isTaken());
    } else {
        const SafeFile::Opened opened = SafeFile::open(at, O_RDONLY);
        QVERIFY2(opened.isOpen(), qPrintable(opened.problem));
        char bytes[8] = {};
        QCOMPARE(::read(opened.fd, bytes, sizeof bytes), ssize_t(4));
        QCOMPARE(QByteArray(bytes), QByteArray("ours"));
        // Reads wait for the disk as usual: the descriptor is blocking again.
        QCOMPARE(::fcntl(opened.fd, F_GETFL) & O_NONBLOCK, 0);
        QVERIFY(::fcntl(opened.fd, F_GETFD) & FD_CLOEXEC);
        ::close(opened.fd);
    }
    QCOMPARE(permissionsOf(at), shared ? 0660 : 0600);
}

void TestSafeFile::missingFile()
{
    const QString at = path("new");
    const SafeFile::Opened none = SafeFile::open(at, O_RDONLY);
    QVERIFY(none.missing());
    QVERIFY(!none.isOpen());
    QVERIFY(SafeFile::examine(at, false).missing());
    QVERIFY(!QFile::exists(at));

    const mode_t before = ::umask(0);
    const SafeFile::Opened made = SafeFile::open(at, O_WRONLY | O_CREAT | O_APPEND);
    ::umask(before);
    QVERIFY2(made.isOpen(), qPrintable(made.problem));
    ::close(made.fd);
    QCOMPARE(permissionsOf(at), 0600);
    QVERIFY(SafeFile::examine(path("made"), true).isTaken());
    QCOMPARE(permissionsOf(path("made")), 0600);

    // A file in a folder that is a link lies elsewhere than it seems.
    QVERIFY(QFile::link(path("elsewhere"), path("linked")));
    const SafeFile::Opened through = SafeFile::open(path("linked/target"), O_RDONLY);
    QVERIFY(!through.isOpen());
    QVERIFY2(through.problem.startsWith("lies in "), qPrintable(through.problem));
}

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
