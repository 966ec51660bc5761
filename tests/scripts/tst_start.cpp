// scripts/start on a machine without a display: it says so at once, with the line that runs the station on a
// virtual screen, before it installs or builds anything; with a display it goes on to both. The script runs from a
// copy of scripts/ in a folder of the test's own, and every program that installs or builds is a stand-in on PATH
// that notes its call (apt-get, sudo, dpkg-query, cmake; xvfb-run and unshare in case the script reached for
// them), so that nothing is installed or built whatever the script does.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char *const stubbed[] = {"apt-get", "sudo", "dpkg-query", "cmake", "xvfb-run", "unshare"};

// The line the script names for a start on a virtual screen, with the arguments it was given.
QString headlessLine(const QStringList &arguments)
{
    QString line = QStringLiteral("xvfb-run -a -s \"-screen 0 1920x1080x24\" scripts/start");
    for (const QString &argument : arguments)
        line += ' ' + argument;
    return line;
}

} // namespace

class TestStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void withoutDisplayStopsAtOnce_data();
    void withoutDisplayStopsAtOnce();
    void withDisplayInstallsAndBuilds_data();
    void withDisplayInstallsAndBuilds();

private:
    // Runs the copied scripts/start with arguments in an environment without any display, plus extra.
    void runStart(const QStringList &arguments, const QStringList &extra);
    QStringList calls() const;

    QTemporaryDir m_root;
    QString m_stubs;
    QString m_log;
    QProcess m_start;
};

void TestStart::initTestCase()
{
    QVERIFY(m_root.isValid());
    const QString scripts = m_root.path() + "/tree/scripts";
    QVERIFY(QDir().mkpath(scripts));
    const QDir source(QStringLiteral(SCRIPTS_FOLDER));
    for (const QString &name : source.entryList(QDir::Files)) {
        QVERIFY(QFile::copy(source.filePath(name), scripts + '/' + name));
        QVERIFY(QFile::setPermissions(scripts + '/' + name, QFile::permissions(source.filePath(name))));
    }
    QVERIFY(QFileInfo(scripts + "/start").isExecutable());

    m_stubs = m_root.path() + "/stubs";
    m_log = m_root.path() + "/calls";
    QVERIFY(QDir().mkpath(m_stubs));
    for (const char *name : stubbed) {
        // dpkg-query answers that nothing is installed; sudo runs what it is given; the build fails, so that a
        // script that got that far stops there instead of starting a program.
        QString body = QString("#!/bin/sh\necho \"%1 $*\" >>'%2'\n").arg(QString::fromLatin1(name), m_log);
        if (QByteArray(name) == "sudo")
            body += "exec \"$@\"\n";
        else if (QByteArray(name) == "cmake" || QByteArray(name) == "xvfb-run" || QByteArray(name) == "unshare")
            body += "exit 1\n";
        QFile stub(m_stubs + '/' + QString::fromLatin1(name));
        QVERIFY(stub.open(QIODevice::WriteOnly));
        stub.write(body.toUtf8());
        stub.close();
        QVERIFY(stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    }
}

void TestStart::init()
{
    QFile::remove(m_log);
    QDir(m_root.path() + "/tree/build-start").removeRecursively();
}

void TestStart::runStart(const QStringList &arguments, const QStringList &extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "CI"})
        environment.remove(QString::fromLatin1(name));
    environment.insert("PATH", m_stubs + ':' + environment.value("PATH"));
    for (const QString &setting : extra)
        environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
    m_start.setProcessEnvironment(environment);
    m_start.start(m_root.path() + "/tree/scripts/start", arguments);
    QVERIFY(m_start.waitForStarted(10000));
    QVERIFY(m_start.waitForFinished(60000));
    QCOMPARE(m_start.exitStatus(), QProcess::NormalExit);
}

QStringList TestStart::calls() const
{
    QFile log(m_log);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
}

void TestStart::withoutDisplayStopsAtOnce_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("extra");
    QTest::newRow("isolated") << QStringList{"--isolated"} << QStringList{};
    QTest::newRow("on the machine's network") << QStringList{} << QStringList{};
    QTest::newRow("with the station's own arguments") << QStringList{"--isolated", "-style", "fusion"} << QStringList{};
    // The platform that needs an X server is no display by itself.
    QTest::newRow("xcb named, no X server") << QStringList{"--isolated"} << QStringList{"QT_QPA_PLATFORM=xcb"};
}

void TestStart::withoutDisplayStopsAtOnce()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, extra);
    runStart(arguments, extra);
    if (QTest::currentTestFailed())
        return;
    const QString said = QString::fromUtf8(m_start.readAllStandardError());
    QVERIFY2(m_start.exitCode() != 0, qPrintable(said));
    QVERIFY2(said.contains("The station needs a display"), qPrintable(said));
    QVERIFY2(said.contains("Nothing was installed or built."), qPrintable(said));
    // The way on: the install step, which brings the virtual screen, then the start on one.
    QVERIFY2(said.contains("    scripts/install-deps\n    " + headlessLine(arguments) + '\n'), qPrintable(said));
    QCOMPARE(calls(), QStringList());
    QVERIFY(!QFileInfo::exists(m_root.path() + "/tree/build-start"));
}

void TestStart::withDisplayInstallsAndBuilds_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::newRow("X server") << QStringList{"DISPLAY=:99"};
    QTest::newRow("Wayland") << QStringList{"WAYLAND_DISPLAY=wayland-1"};
    QTest::newRow("platform without display") << QStringList{"QT_QPA_PLATFORM=offscreen"};
}

void TestStart::withDisplayInstallsAndBuilds()
{
    QFETCH(QStringList, extra);
    runStart({"--isolated"}, extra);
    if (QTest::currentTestFailed())
        return;
    const QString said = QString::fromUtf8(m_start.readAllStandardError());
    // The stand-in build fails, so the script ends there.
    QVERIFY2(m_start.exitCode() != 0, qPrintable(said));
    QVERIFY2(!said.contains("The station needs a display"), qPrintable(said));
    const QStringList made = calls();
    QVERIFY2(!made.filter(QRegularExpression("^dpkg-query ")).isEmpty(), qPrintable(made.join('\n')));
    // What is missing is installed, the virtual screen's packages with the rest.
    const QStringList installs = made.filter(QRegularExpression("^apt-get .*install"));
    QCOMPARE(installs.size(), 1);
    const QStringList packages = installs.first().split(' ');
    for (const char *package : {"xvfb", "xauth", "qtbase5-dev", "cmake"})
        QVERIFY2(packages.contains(QString::fromLatin1(package)), qPrintable(installs.first()));
    QVERIFY2(!made.filter(QRegularExpression("^cmake ")).isEmpty(), qPrintable(made.join('\n')));
}

QTEST_GUILESS_MAIN(TestStart)
#include "tst_start.moc"
