// The station as a program of its own on an X display, as staff run it: a virtual one (Xvfb), of a real screen's
// size. Its window comes up with the display's own platform, not the offscreen one of the other tests, so the
// display's threads run beside the bus reader's and the window's; a wall panel calls it for a few seconds, and a
// signal to end closes it as the menu's Quit does, with exit code 0. In the thread sanitizer's build any report of
// the station's fails the test (also one the exit code would not show).

#include "resources/stationresources.h"
#include "tests/support/otherprogram.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/stationprocess.h"
#include "tests/support/testenv.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <unistd.h>

namespace {
constexpr int alarmSwitch = StationProcess::alarmSwitch;
// How long the panel goes on calling once the project is open.
constexpr int callingMs = 3000;
} // namespace

class TestStationOnDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void answersOnTheDisplayAndEndsCleanly();

private:
    QTemporaryDir m_home;
    StationProcess m_station;
    QProcess m_display;
    QString m_displayName;
};

void TestStationOnDisplay::initTestCase()
{
    QVERIFY(m_home.isValid());
    testenv::useFreshHome(m_home);
    initStationResources();
    QVERIFY(m_station.install(STATION_BINARY));

    // A missing server fails the test rather than skipping it: scripts/install-deps installs it (Debian's xvfb).
    const QString server = QStandardPaths::findExecutable("Xvfb");
    QVERIFY2(!server.isEmpty(), "Xvfb is missing (Debian package xvfb; scripts/install-deps installs it)");
    // The server picks a free display itself and writes its number on its output once it takes connections, so
    // that it stands beside any other display of the machine. No network listener: local connections only.
    m_display.setProcessChannelMode(QProcess::SeparateChannels);
    m_display.start(server, {"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
    QVERIFY2(m_display.waitForStarted(10000), qPrintable(m_display.errorString()));
    QByteArray number;
    QVERIFY(QTest::qWaitFor(
        [&] {
            number += m_display.readAllStandardOutput();
            return number.contains('\n') || m_display.state() != QProcess::Running;
        },
        30000));
    QVERIFY2(number.contains('\n'), m_display.readAllStandardError().constData());
    m_displayName = ':' + QString::fromLatin1(number.trimmed());
}

void TestStationOnDisplay::cleanupTestCase()
{
    m_station.kill();
    if (m_display.state() != QProcess::NotRunning) {
        m_display.terminate();
        if (!m_display.waitForFinished(10000))
            m_display.kill();
    }
}

void TestStationOnDisplay::answersOnTheDisplayAndEndsCleanly()
{
    REQUIRE_PRIVATE_NETWORK();
    QString file;
    m_station.prepareHome(file);
    if (QTest::currentTestFailed())
        return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", m_displayName);
    environment.remove("XAUTHORITY");
    // Under the thread sanitizer: the display's platform runs threads of Qt's own beside the window's (the X event
    // reader, the bus connection of the accessibility bridge), which share Qt's data (its registry of types among
    // them) under Qt's own locks. Qt is not built for the sanitizer, which cannot see those locks and reports Qt's
    // own accesses to that data, in frames that are all Qt's or the X library's and mostly without a name. Here
    // only accesses made by code built for the sanitizer count: the station's own, every one of them checked.
    if (environment.contains("TSAN_OPTIONS"))
        environment.insert("TSAN_OPTIONS", environment.value("TSAN_OPTIONS") + ":ignore_noninstrumented_modules=1");
    QVERIFY(m_station.start(QProcess::MergedChannels, environment));

    // The project is open once a call is stored.
    QVERIFY(m_station.answered(alarmSwitch, 30000));
    OtherProgram other(file);
    QTRY_VERIFY_WITH_TIMEOUT(other.textOnceFree("select count(*) from tbl_message_log").toInt() >= 1, 30000);
    // Then the panel calls on, each call answered, while the window shows them.
    const QDeadlineTimer calling(callingMs);
    int calls = 1;
    while (!calling.hasExpired()) {
        QVERIFY2(m_station.answered(alarmSwitch, 10000), "a call was not answered");
        ++calls;
    }
    QVERIFY(calls > 1);

    QCOMPARE(::kill(pid_t(m_station.process.processId()), SIGTERM), 0);
    QVERIFY(m_station.process.waitForFinished(30000));
    const QString log = QString::fromLocal8Bit(m_station.process.readAll());
    QCOMPARE(m_station.process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(m_station.process.exitCode() == 0, qPrintable(log));
    QVERIFY2(log.contains("the station ends on SIGTERM"), qPrintable(log));
    // Every call answered is stored in the project before the station ends.
    QVERIFY(other.textOnceFree("select count(*) from tbl_message_log").toInt() >= calls);
}

QTEST_MAIN(TestStationOnDisplay)
#include "tst_stationondisplay.moc"
