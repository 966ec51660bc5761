// Guest calls answered while another program holds the project survive a station killed outright: the station
// runs as a process of its own, a simulated wall panel calls it over loopback, and after the kill and a new start
// every answered call is on disk exactly once, in the order it came.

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

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr quint8 panelSubnet = 1;
constexpr quint8 panelDevice = 20;
constexpr int alarmSwitch = 6;
constexpr int unknownSwitch = 200;
} // namespace

class TestGuestCallSurvival : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void callsAnsweredDuringALockSurviveAKill();
    void aCrashAtTheCommitOfKeptCallsWritesThemOnce_data();
    void aCrashAtTheCommitOfKeptCallsWritesThemOnce();

private:
    // Starts the station and waits until it answers the panel.
    // crashAt, when given, makes the station end at once right before or after it commits kept calls.
    bool startStation(const QString &crashAt = QString());
    void killStation();
    // A fresh project with the panel's alarm configured, closed here so that only the station writes it, and the
    // panel on the bus. The project file goes to file.
    void prepareHome(QString &file);
    // Sends count alarms one after another, each once the last is answered.
    void answerAlarms(int count);
    // Every call of the panel's alarm on disk once, the ids in the order the calls came, and nothing written again
    // once the station is gone.
    void checkStoredOnceInOrder(OtherProgram &other, int count);

    QTemporaryDir m_home;
    QTemporaryDir m_appDir;
    // The station's temporary folder: the machine-wide guard lives there, and a station that runs beside the suite
    // (another user's, another test's) keeps its own.
    QTemporaryDir m_temp;
    QString m_station;
    QProcess m_process;
    QScopedPointer<SimulatedWallPanel> m_panel;
};

void TestGuestCallSurvival::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_appDir.isValid());
    QVERIFY(m_temp.isValid());
    testenv::useFreshHome(m_home);
    qputenv("TMPDIR", m_temp.path().toUtf8());
    initStationResources();
    // The station keeps its folders beside its program file.
    m_station = m_appDir.path() + "/zoduv";
    QVERIFY(QFile::copy(STATION_BINARY, m_station));
}

void TestGuestCallSurvival::cleanup()
{
    killStation();
    m_panel.reset();
}

bool TestGuestCallSurvival::startStation(const QString &crashAt)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Its own home (settings), temporary folder (the machine's guard) and install copy (the projects): the test's
    // station stands alone, whatever else runs on the machine.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", m_temp.path());
    environment.remove("STATION_TEST_CRASH_AT_KEPT_COMMIT");
    if (!crashAt.isEmpty())
        environment.insert("STATION_TEST_CRASH_AT_KEPT_COMMIT", crashAt);
    m_process.setProcessEnvironment(environment);
    m_process.start(m_station, QStringList());
    if (!m_process.waitForStarted(10000))
        return false;
    // A switch without a message is answered and then dropped: it writes nothing.
    const int before = m_panel->answers.size();
    return QTest::qWaitFor(
        [&] {
            if (m_process.state() != QProcess::Running)
                return false;
            m_panel->sendSwitch(unknownSwitch, 1);
            return QTest::qWaitFor([&] { return m_panel->answers.size() > before; }, 200);
        },
        30000);
}

void TestGuestCallSurvival::killStation()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(10000);
}

void TestGuestCallSurvival::prepareHome(QString &file)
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

void TestGuestCallSurvival::answerAlarms(int count)
{
    for (int i = 0; i < count; ++i) {
        const int before = m_panel->answers.size();
        m_panel->sendSwitch(alarmSwitch, 1);
        QTRY_VERIFY(m_panel->answers.size() > before);
    }
}

void TestGuestCallSurvival::checkStoredOnceInOrder(OtherProgram &other, int count)
{
    QCOMPARE(other.text("select count(*) from tbl_message_log where message_id=12 and panel_id=7 and room_id=3"),
             QString::number(count));
    // Reception times rise with the ids.
    QCOMPARE(other.text("select count(*) from tbl_message_log a join tbl_message_log b on b.id>a.id "
                        "where b.recv_time<a.recv_time"),
             QString("0"));
    killStation();
    QCOMPARE(other.text("select count(*) from tbl_message_log"), QString::number(count));
}

void TestGuestCallSurvival::callsAnsweredDuringALockSurviveAKill()
{
    REQUIRE_PRIVATE_NETWORK();
    QString file;
    prepareHome(file);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(startStation());
    // Its guard is in its own temporary folder and its own install: a station elsewhere on the machine is no
    // concern of it, nor it of that station.
    QVERIFY(QFileInfo(m_temp.path() + "/Zoduv.lock").isFile());
    QVERIFY(QFileInfo(m_appDir.path() + "/database/.Zoduv.lock").isFile());
    OtherProgram other(file);
    QVERIFY(other.holdExclusive());
    const int count = 20;
    answerAlarms(count);
    if (QTest::currentTestFailed())
        return;
    // Answered, so the panel will not call again: from here on the calls are the station's to keep.
    QTRY_COMPARE_WITH_TIMEOUT(CallJournal::read(file).size(), count, 20000);
    killStation();
    QCOMPARE(m_process.exitStatus(), QProcess::CrashExit);
    QVERIFY(other.release());
    QCOMPARE(other.text("select count(*) from tbl_message_log"), QString("0"));

    // The next start writes them, each once, in the order they came, and lets the journal go.
    QVERIFY(startStation());
    QTRY_COMPARE_WITH_TIMEOUT(other.text("select count(*) from tbl_message_log"), QString::number(count), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(CallJournal::pathFor(file)), 10000);
    checkStoredOnceInOrder(other, count);
}

void TestGuestCallSurvival::aCrashAtTheCommitOfKeptCallsWritesThemOnce_data()
{
    QTest::addColumn<QString>("crashAt");
    // The rows are committed but the journal does not say so yet.
    QTest::newRow("after the commit") << "after";
    // The journal names the rows about to be written, but none is committed.
    QTest::newRow("before the commit") << "before";
}

void TestGuestCallSurvival::aCrashAtTheCommitOfKeptCallsWritesThemOnce()
{
    REQUIRE_PRIVATE_NETWORK();
    QFETCH(QString, crashAt);
    QString file;
    prepareHome(file);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(startStation(crashAt));
    OtherProgram other(file);
    QVERIFY(other.holdExclusive());
    const int count = 20;
    answerAlarms(count);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(CallJournal::read(file).size(), count, 20000);
    // The lock ends: the station writes the kept calls and ends at the commit.
    QVERIFY(other.release());
    QVERIFY(m_process.waitForFinished(30000));
    QCOMPARE(m_process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_process.exitCode(), 86);
    // The window may not have looked up every answered call when the lock ended: the first batch it commits may
    // hold only those it had; the rest stay in the journal all the same.
    const int committed = other.text("select count(*) from tbl_message_log").toInt();
    if (crashAt == "after")
        QVERIFY2(committed > 0 && committed <= count, qPrintable(QString::number(committed)));
    else
        QCOMPARE(committed, 0);
    // None of them is marked written in the journal.
    QCOMPARE(CallJournal::read(file).size(), count);

    // The next start settles the batch: every call on disk once, in the order it came, and the journal gone.
    QVERIFY(startStation());
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(CallJournal::pathFor(file)), 30000);
    QCOMPARE(other.text("select count(*) from tbl_message_log"), QString::number(count));
    checkStoredOnceInOrder(other, count);
}

QTEST_MAIN(TestGuestCallSurvival)
#include "tst_guestcallsurvival.moc"
