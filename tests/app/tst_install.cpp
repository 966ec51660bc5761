// The station as an installer installs it, cmake --install of this build into a folder of the test's own: started
// from there, it finds what it loads from beside its program file (the message tones' sound module). An install for
// several accounts, and a plain copy of one, serve the members of their group once the README's lines have been run
// on them: a member who neither installed nor copied it starts it, works on its project and writes its icon copy.

#include "resources/stationresources.h"
#include "tests/support/otherprogram.h"
#include "tests/support/otheruser.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/stationprocess.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int alarmSwitch = StationProcess::alarmSwitch;
// The member of the install's group, who starts the station, and that group (the member's supplementary one, as
// the README's usermod makes it).
const uid_t Member = 65534;
const gid_t MembersOwnGroup = 65533;
const gid_t InstallGroup = 65534;
// An account outside that group.
const uid_t Outsider = Member - 1;

// Installs the station from this build into folder as an installer does; empty, or what went wrong.
QString installInto(const QString &folder)
{
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(STATION_CMAKE), {"--install", QStringLiteral(STATION_BUILD_DIR), "--prefix", folder});
    if (!cmake.waitForFinished(60000) || cmake.exitStatus() != QProcess::NormalExit || cmake.exitCode() != 0)
        return "cmake --install failed: " + QString::fromLocal8Bit(cmake.readAll());
    return QString();
}

// Runs script with sh as root, stopping at its first failing line; empty, or what went wrong.
QString runScript(const QString &script)
{
    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral("sh"), {"-e", "-c", script});
    if (!shell.waitForFinished(30000) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return script + "\nfailed: " + QString::fromLocal8Bit(shell.readAll());
    return QString();
}

// The README's lines that give an install to the group of its users, as written there for /opt/zoduv and the group
// zoduv, with folder and group in their place: the chgrp of the install folder first, then those for the folders the
// station wrote there.
QStringList readmeGroupLines(const QString &folder, gid_t group)
{
    QFile readme(QStringLiteral(SOURCE_DIR "/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (QString line : QString::fromUtf8(readme.readAll()).split('\n')) {
        line = line.trimmed();
        if (!line.contains("/opt/zoduv") || !(line.startsWith("chgrp ") || line.startsWith("find ")))
            continue;
        // The comment at the end of a line is the README's, not the shell's.
        const int comment = line.indexOf("  #");
        if (comment >= 0)
            line = line.left(comment).trimmed();
        line.replace("/opt/zoduv", QStringLiteral("\x01"));
        line.replace("zoduv", QString::number(group));
        line.replace(QStringLiteral("\x01"), '\'' + folder + '\'');
        lines << line;
    }
    return lines;
}

// The files the process maps: the libraries and modules it has loaded, among others.
QString mappedFiles(qint64 pid)
{
    QFile maps(QString("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(maps.readAll()) : QString();
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void installedStationFindsItsParts();
    void installAndItsCopyServeTheGroup();

private:
    // Starts the station installed in m_station's install folder as the member, with a home and a temporary folder
    // of the member's own below home.
    bool startAsMember(const QString &home);
    // The same as an account outside the install's group.
    bool startAsOutsider(const QString &home);
    bool startAs(uid_t user, gid_t group, const QString &groups, const QString &home);
    // Whether the member's station, started with home, has loaded its settings and opened the project, and written
    // the icon copy for shortcuts in the install folder.
    bool memberStartSettled(const QString &home) const;

    QTemporaryDir m_home;
    StationProcess m_station;
};

void TestInstall::initTestCase()
{
    QVERIFY(m_home.isValid());
    testenv::useFreshHome(m_home);
    initStationResources();
}

void TestInstall::cleanup()
{
    m_station.kill();
    m_station.panel.reset();
}

void TestInstall::installedStationFindsItsParts()
{
    REQUIRE_PRIVATE_NETWORK();
    const QString folder = m_station.appDir.path();
    QCOMPARE(installInto(folder), QString());
    // The program and its sound module, and nothing of the tests or the benchmarks.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"libmessagetonesound.so", "zoduv"}));
    QVERIFY(QFileInfo(folder + "/zoduv").isExecutable());

    QString file;
    m_station.prepareHome(file);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_station.start(QProcess::MergedChannels));
    // The panel's alarm is shown with its tone, which loads the sound module from beside the program file.
    QVERIFY(m_station.answered(alarmSwitch, 30000));
    QTRY_VERIFY_WITH_TIMEOUT(mappedFiles(m_station.process.processId()).contains(folder + "/libmessagetonesound.so"),
                             30000);
    QVERIFY(!m_station.process.readAll().contains("message tones stay silent"));
}

bool TestInstall::startAsMember(const QString &home)
{
    return startAs(Member, MembersOwnGroup, QString("--groups=%1").arg(InstallGroup), home);
}

bool TestInstall::startAsOutsider(const QString &home)
{
    return startAs(Outsider, MembersOwnGroup, "--clear-groups", home);
}

bool TestInstall::startAs(uid_t user, gid_t group, const QString &groups, const QString &home)
{
    const QByteArray homeName = QFile::encodeName(home);
    if (!QDir().mkpath(home + "/tmp") || ::chown(homeName.constData(), user, group) != 0 ||
        ::chown(QFile::encodeName(home + "/tmp").constData(), user, group) != 0)
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    environment.insert("XDG_DATA_HOME", home + "/.local/share");
    environment.insert("XDG_CACHE_HOME", home + "/.cache");
    environment.remove("XDG_RUNTIME_DIR");
    // The member's temporary folder is given by env, after StationProcess has named the test's own.
    return m_station.start(QProcess::MergedChannels, environment,
                           {QStandardPaths::findExecutable("setpriv"), QString("--reuid=%1").arg(user),
                            QString("--regid=%1").arg(group), groups, "env", "TMPDIR=" + home + "/tmp"});
}

bool TestInstall::memberStartSettled(const QString &home) const
{
    const QString folder = m_station.folder();
    return testenv::settingWritten(home + "/.config/ORV/Zoduv.ini", "address", "retain_days") &&
           QFileInfo(folder + "/database/Home/Home.db3").size() > 0 && QFileInfo(folder + "/skin/logo.ico").size() > 0;
}

void TestInstall::installAndItsCopyServeTheGroup()
{
    REQUIRE_PRIVATE_NETWORK();
    const QString cannot = otheruser::whyUserCannotBeStarted(Member);
    if (!cannot.isEmpty())
        QSKIP(qPrintable(cannot));
    QTemporaryDir place(otheruser::parentEveryoneReaches(QDir::tempPath()) + "/zoduv-install-XXXXXX");
    QVERIFY(place.isValid());
    QVERIFY(::chmod(QFile::encodeName(place.path()).constData(), 0755) == 0);
    QVERIFY(otheruser::everyoneMayPass(place.path()));
    const QString install = place.path() + "/zoduv";
    const QString copy = place.path() + "/copy";

    // The install, given to the group before its first start, which is a member's.
    QCOMPARE(installInto(install), QString());
    QStringList lines = readmeGroupLines(install, InstallGroup);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(runScript(lines.first()), QString());
    m_station.installFolder = install;
    const QString firstHome = place.path() + "/first";
    QVERIFY(startAsMember(firstHome));
    QTRY_VERIFY_WITH_TIMEOUT(m_station.process.state() == QProcess::NotRunning || memberStartSettled(firstHome), 60000);
    QCOMPARE(m_station.process.state(), QProcess::Running);
    for (const QString &made : {install + "/database", install + "/skin"}) {
        struct stat info;
        QVERIFY(::stat(QFile::encodeName(made).constData(), &info) == 0);
        QCOMPARE(info.st_gid, InstallGroup);
        QCOMPARE(int(info.st_mode & 07777), 02770);
    }
    m_station.kill();

    // An account outside the group may run the program but not work on the group's projects: its start is refused
    // and says why, and what to do about it, on the line a terminal or a service's log shows.
    const QString outsiderHome = place.path() + "/outsider";
    QVERIFY(startAsOutsider(outsiderHome));
    const QString refusal =
        QString("the start is refused: The station cannot start: this user cannot write to its folder %1 "
                "(Permission denied). Every user of the station keeps the projects there: its owner or an "
                "administrator can share it with a group of the station's users (chgrp, then chmod 2770 \"%1\") "
                "that this user belongs to.\n")
            .arg(install + "/database");
    QString said;
    QTRY_VERIFY_WITH_TIMEOUT((said += QString::fromLocal8Bit(m_station.process.readAll())).contains(refusal) ||
                                 m_station.process.state() == QProcess::NotRunning,
                             30000);
    QVERIFY2(said.contains(refusal), qPrintable(said));
    m_station.kill();

    // The installer works on the install's project (as root: its files are root's), then copies the install.
    QString file;
    m_station.prepareHome(file);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(runScript(QString("cp -r '%1' '%2'").arg(install, copy)), QString());
    // The copy is the copier's, with the permissions the copier's umask left: the README's lines give it to the group.
    lines = readmeGroupLines(copy, InstallGroup);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(runScript(lines.join('\n')), QString());
    // Without its icon copy, the start writes one into skin/ as the member.
    QVERIFY(QFile::remove(copy + "/skin/logo.ico"));

    m_station.installFolder = copy;
    const QString copyHome = place.path() + "/second";
    QVERIFY(startAsMember(copyHome));
    QVERIFY(m_station.answered(alarmSwitch, 30000));
    QTRY_VERIFY_WITH_TIMEOUT(m_station.process.state() == QProcess::NotRunning || memberStartSettled(copyHome), 60000);
    QCOMPARE(m_station.process.state(), QProcess::Running);
    // The member stores the call in the copy's project, and its tone loads the copy's sound module.
    OtherProgram project(copy + "/database/Home/Home.db3");
    QTRY_VERIFY_WITH_TIMEOUT(project.text("select count(*) from tbl_message_log").toInt() >= 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(mappedFiles(m_station.process.processId()).contains(copy + "/libmessagetonesound.so"),
                             30000);
}

QTEST_MAIN(TestInstall)
#include "tst_install.moc"
