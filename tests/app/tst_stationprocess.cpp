// The station as a program of its own, started as staff and the system start it: it answers the wall panels from the
// start, also while another program holds its project, and a signal to end (a shutdown, a logout, a service stop,
// Ctrl+C) ends it as the menu's Quit does. Each start has its own temporary, settings and project folders.

#include "core/calljournal.h"
#include "core/globals.h"
#include "model/projectswitch.h"
#include "resources/stationresources.h"
#include "tests/support/guestfixture.h"
#include "tests/support/otherprogram.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/simulatedwallpanel.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {
constexpr quint8 panelSubnet = 1;
constexpr quint8 panelDevice = 20;
constexpr int alarmSwitch = 6;
} // namespace

class TestStationProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void answersWhileAnotherProgramHoldsTheProjectAtStart();
    void endsOnASignalAsOnQuit_data();
    void endsOnASignalAsOnQuit();

private:
    // A fresh project with the panel's alarm configured, closed here so that only the station writes it, and the
    // panel on the bus. The project file goes to file.
    void prepareHome(QString &file);
    bool start();
    // Sends the switch until the station answers it (at most timeoutMs).
    bool answered(int switchNo, int timeoutMs);

    QTemporaryDir m_home;
    QTemporaryDir m_appDir;
    QTemporaryDir m_tmp;
    QString m_station;
    QProcess m_process;
    QScopedPointer<SimulatedWallPanel> m_panel;
};

void TestStationProcess::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_appDir.isValid());
    QVERIFY(m_tmp.isValid());
    testenv::useFreshHome(m_home);
    initStationResources();
    // The station keeps its projects beside its program file.
    m_station = m_appDir.path() + "/zoduv";
    QVERIFY(QFile::copy(STATION_BINARY, m_station));
}

void TestStationProcess::cleanup()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    m_panel.reset();
}

void TestStationProcess::prepareHome(QString &file)
{
    stationfixture::prepareProject(m_appDir.path(), LocalNetwork);
    QVERIFY(guestfixture::addPanel(7, panelSubnet, panelDevice, 3));
    QVERIFY(guestfixture::addMessage(12, 1, "Emergency", "message_02", alarmSwitch));
    file = ProjectSwitch::databasePath("Home");
    gDatabase.close();
    QFile::remove(CallJournal::pathFor(file));
    m_panel.reset(new SimulatedWallPanel(panelSubnet, panelDevice, BroadcastSocket::UdpPort));
    QVERIFY(m_panel->isBound());
}

bool TestStationProcess::start()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", m_tmp.path());
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(m_station, QStringList());
    return m_process.waitForStarted(10000);
}

bool TestStationProcess::answered(int switchNo, int timeoutMs)
{
    const int before = m_panel->answers.size();
    return QTest::qWaitFor(
        [&] {
            if (m_process.state() != QProcess::Running)
                return false;
            m_panel->sendSwitch(switchNo, 1);
            return QTest::qWaitFor([&] { return m_panel->answers.size() > before; }, 200);
        },
        timeoutMs);
}

void TestStationProcess::answersWhileAnotherProgramHoldsTheProjectAtStart()
{
    REQUIRE_PRIVATE_NETWORK();
    QString file;
    prepareHome(file);
    if (QTest::currentTestFailed())
        return;
    OtherProgram other(file);
    QVERIFY(other.holdExclusive());
    QVERIFY(start());
    // The project cannot even be read, and the panel is answered all the same.
    QVERIFY(answered(alarmSwitch, 30000));
    const int calls = m_panel->answers.size();
    QCOMPARE(other.text("select count(*) from tbl_message_log"), QString("0"));
    QVERIFY(other.release());
    // Kept meanwhile, each call is stored once the project opens.
    QTRY_COMPARE_WITH_TIMEOUT(other.text("select count(*) from tbl_message_log"), QString::number(calls), 30000);
}

void TestStationProcess::endsOnASignalAsOnQuit_data()
{
    QTest::addColumn<int>("ending");
    QTest::addColumn<QString>("name");
    QTest::newRow("SIGTERM") << int(SIGTERM) << "SIGTERM";
    QTest::newRow("SIGINT") << int(SIGINT) << "SIGINT";
    QTest::newRow("SIGHUP") << int(SIGHUP) << "SIGHUP";
}

void TestStationProcess::endsOnASignalAsOnQuit()
{
    REQUIRE_PRIVATE_NETWORK();
    QFETCH(int, ending);
    QFETCH(QString, name);
    QString file;
    prepareHome(file);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(start());
    // The project is open once a call is stored.
    QVERIFY(answered(alarmSwitch, 30000));
    OtherProgram other(file);
    QTRY_VERIFY_WITH_TIMEOUT(other.text("select count(*) from tbl_message_log").toInt() >= 1, 30000);
    // Calls answered while another program holds the project are kept for it; the end tries once more to store them
    // and says what stays in the journal. (A lock asked for while the station writes is refused: asked again.)
    const auto lockOut = [&other] {
        if (other.holdExclusive())
            return true;
        other.exec("ROLLBACK"); // a refused BEGIN may leave its transaction begun
        return false;
    };
    QTRY_VERIFY(lockOut());
    QVERIFY(answered(alarmSwitch, 10000));

    QCOMPARE(::kill(pid_t(m_process.processId()), ending), 0);
    QVERIFY(m_process.waitForFinished(30000));
    QCOMPARE(m_process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_process.exitCode(), 0);
    const QString log = QString::fromLocal8Bit(m_process.readAll());
    QVERIFY2(log.contains("the station ends on " + name), qPrintable(log));
    QVERIFY2(log.contains("before the station ends"), qPrintable(log));
    QVERIFY(other.release());
}

QTEST_MAIN(TestStationProcess)
#include "tst_stationprocess.moc"
