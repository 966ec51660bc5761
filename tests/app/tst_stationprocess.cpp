// The station as a program of its own, started as staff and the system start it: it answers the wall panels from the
// start, also while another program holds its project, and a signal to end (a shutdown, a logout, a service stop,
// Ctrl+C) ends it as the menu's Quit does. Each start has its own temporary, settings and project folders.

#include "core/appsettings.h"
#include "resources/stationresources.h"
#include "tests/support/otherprogram.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/stationprocess.h"
#include "tests/support/testenv.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int alarmSwitch = StationProcess::alarmSwitch;
} // namespace

class TestStationProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void answersWhileAnotherProgramHoldsTheProjectAtStart();
    void answersFromTheBusAddressOfItsSettings();
    void answersWhileTheStartsNoticeIsUp_data();
    void answersWhileTheStartsNoticeIsUp();
    void endsOnASignalAsOnQuit_data();
    void endsOnASignalAsOnQuit();
    void callsAnsweredBeforeARefusedDatabasesNoticeIsReadAreStoredOnce_data();
    void callsAnsweredBeforeARefusedDatabasesNoticeIsReadAreStoredOnce();

private:
    QTemporaryDir m_home;
    StationProcess m_station;
};

void TestStationProcess::initTestCase()
{
    QVERIFY(m_home.isValid());
    testenv::useFreshHome(m_home);
    initStationResources();
    QVERIFY(m_station.install(STATION_BINARY));
}

void TestStationProcess::cleanup()
{
    m_station.kill();
    m_station.panel.reset();
}

void TestStationProcess::answersWhileAnotherProgramHoldsTheProjectAtStart()
{
    REQUIRE_PRIVATE_NETWORK();
    QString file;
    m_station.prepareHome(file);
    if (QTest::currentTestFailed())
        return;
    OtherProgram other(file);
    QVERIFY(other.holdExclusive());
    QVERIFY(m_station.start(QProcess::MergedChannels));
    // The project cannot even be read, and the panel is answered all the same.
    QVERIFY(m_station.answered(alarmSwitch, 30000));
    const int calls = m_station.panel->answers.size();
    QCOMPARE(other.text("select count(*) from tbl_message_log"), QString("0"));
    QVERIFY(other.release());
    // Kept meanwhile, each call is stored once the project opens.
    QTRY_COMPARE_WITH_TIMEOUT(other.textOnceFree("select count(*) from tbl_message_log"), QString::number(calls),
                              30000);
}

void TestStationProcess::answersFromTheBusAddressOfItsSettings()
{
    REQUIRE_PRIVATE_NETWORK();
    QString file;
    m_station.prepareHome(file);
    if (QTest::currentTestFailed())
        return;
    // Another address than a first start's (1, 254), back to that one for the tests after this.
    const auto firstStartsAddress = qScopeGuard([] {
        writeIniSetting("address", "subId", "1");
        writeIniSetting("address", "devId", "254");
    });
    writeIniSetting("address", "subId", "3");
    writeIniSetting("address", "devId", "200");
    QVERIFY(m_station.start(QProcess::MergedChannels));
    QVERIFY(m_station.answered(alarmSwitch, 30000));
    // The answer's source address, after the frame's lead-in.
    const QByteArray answer = m_station.panel->answers.last();
    QCOMPARE(int(quint8(answer.at(17))), 3);
    QCOMPARE(int(quint8(answer.at(18))), 200);
}

void TestStationProcess::answersWhileTheStartsNoticeIsUp_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a link in its place") << "link";
    QTest::newRow("a file with a second name") << "second name";
}

void TestStationProcess::answersWhileTheStartsNoticeIsUp()
{
    REQUIRE_PRIVATE_NETWORK();
    QFETCH(QString, refusal);
    QString file;
    m_station.prepareHome(file);
    if (QTest::currentTestFailed())
        return;
    // The project's database as the station refuses it at start: through a link, or under a second name.
    const QString elsewhere = m_station.appDir.path() + "/elsewhere.db3";
    QFile::remove(elsewhere);
    if (refusal == "link") {
        QVERIFY(QFile::rename(file, elsewhere));
        QVERIFY(QFile::link(elsewhere, file));
    } else {
        QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(elsewhere).constData()), 0);
    }
    QVERIFY(m_station.start(QProcess::MergedChannels));
    QString log;
    const auto readLog = [&] {
        log += QString::fromLocal8Bit(m_station.process.readAll());
        return log;
    };
    const QString noticeUp = "the start's notice is on screen:";
    const QString noticeClosed = "the start's notice was closed";
    QVERIFY(QTest::qWaitFor(
        [&] { return readLog().contains(noticeUp) || m_station.process.state() != QProcess::Running; }, 30000));
    QVERIFY2(log.contains(noticeUp), qPrintable(log));

    // The station goes on with a new database in the project's place; staff set the panel and its alarm up in it
    // again, from another program, while the notice waits for them.
    OtherProgram other(file);
    // A QTRY_VERIFY evaluates its expression again once it held: what was configured once is not configured again
    // (nor asked for a lock the station may hold at that moment).
    bool configured = false;
    const auto configure = [&other, &configured] {
        if (configured)
            return true;
        if (!other.exec("BEGIN IMMEDIATE"))
            return false;
        if (other.exec("insert into tbl_panel(panel_id,panel_remark,subnet_id,device_id,room_id)"
                       "values(7,'panel 7',1,20,3)") &&
            other.exec("insert into tbl_message(message_id,message_type,message_remark,icon_name,universal_switch_no)"
                       "values(12,1,'Emergency','message_02',6)") &&
            other.release()) {
            configured = true;
            return true;
        }
        other.exec("ROLLBACK");
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(configure(), 30000);

    // Alarm after alarm, each answered with the notice up and untouched.
    constexpr int alarms = 10;
    for (int i = 0; i < alarms; ++i) {
        m_station.panel->sendSwitch(alarmSwitch, 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_station.panel->answers.size(), i + 1, 30000);
    }
    // Each one is stored while the notice is still up.
    QTRY_COMPARE_WITH_TIMEOUT(other.textOnceFree("select count(*) from tbl_message_log"), QString::number(alarms),
                              30000);
    QVERIFY2(!readLog().contains(noticeClosed), qPrintable(log));

    // The end comes while the notice is up: it ends as the menu's Quit does, and none of the calls is lost.
    QCOMPARE(::kill(pid_t(m_station.process.processId()), SIGTERM), 0);
    QVERIFY(m_station.process.waitForFinished(30000));
    QCOMPARE(m_station.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_station.process.exitCode(), 0);
    QVERIFY2(readLog().contains(noticeClosed), qPrintable(log));
    QCOMPARE(other.text("select count(*) from tbl_message_log"), QString::number(alarms));
    QVERIFY(!QFileInfo::exists(CallJournal::pathFor(file)));

    // At the next start nothing is written twice, and the next call is stored beside them.
    log.clear();
    QVERIFY(m_station.start(QProcess::MergedChannels));
    QVERIFY(m_station.answered(alarmSwitch, 30000));
    // Every frame the panel sent was answered once and has its one row.
    QVERIFY(m_station.panel->answers.size() > alarms);
    QTRY_COMPARE_WITH_TIMEOUT(other.textOnceFree("select count(*) from tbl_message_log"),
                              QString::number(m_station.panel->answers.size()), 30000);
    QVERIFY2(!readLog().contains(noticeUp), qPrintable(log));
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
    m_station.prepareHome(file);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_station.start(QProcess::MergedChannels));
    // The project is open once a call is stored.
    QVERIFY(m_station.answered(alarmSwitch, 30000));
    OtherProgram other(file);
    QTRY_VERIFY_WITH_TIMEOUT(other.textOnceFree("select count(*) from tbl_message_log").toInt() >= 1, 30000);
    // Calls answered while another program holds the project are kept for it; the end tries once more to store them
    // and says what stays in the journal. (A lock asked for while the station writes is refused: asked again.) A
    // QTRY_VERIFY evaluates its expression again once it held: the lock taken is kept, not asked for a second time,
    // whose refusal inside the transaction would roll it back and let the station write.
    bool lockedOut = false;
    const auto lockOut = [&other, &lockedOut] {
        if (lockedOut)
            return true;
        if (other.holdExclusive()) {
            lockedOut = true;
            return true;
        }
        other.exec("ROLLBACK"); // a refused BEGIN may leave its transaction begun
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(lockOut(), 30000);
    QVERIFY(m_station.answered(alarmSwitch, 10000));

    QCOMPARE(::kill(pid_t(m_station.process.processId()), ending), 0);
    QVERIFY(m_station.process.waitForFinished(30000));
    QCOMPARE(m_station.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_station.process.exitCode(), 0);
    const QString log = QString::fromLocal8Bit(m_station.process.readAll());
    QVERIFY2(log.contains("the station ends on " + name), qPrintable(log));
    QVERIFY2(log.contains("before the station ends"), qPrintable(log));
    QVERIFY(other.release());
}

void TestStationProcess::callsAnsweredBeforeARefusedDatabasesNoticeIsReadAreStoredOnce_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a link in its place") << "link";
    QTest::newRow("a file with a second name") << "second name";
    QTest::newRow("another account's file") << "another account";
}

void TestStationProcess::callsAnsweredBeforeARefusedDatabasesNoticeIsReadAreStoredOnce()
{
    // The start refuses the project's database and goes on with one that knows no panel; the calls answered from
    // the start until the notice is read are kept, and stored once the database is sound again and opened.
    REQUIRE_PRIVATE_NETWORK();
    QFETCH(QString, refusal);
    if (refusal == "another account" && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    QString file;
    m_station.prepareHome(file);
    if (QTest::currentTestFailed())
        return;
    const QByteArray name = QFile::encodeName(file);
    const QString elsewhere = m_station.appDir.path() + "/elsewhere.db3";
    QFile::remove(elsewhere);
    if (refusal == "link") {
        QVERIFY(QFile::rename(file, elsewhere));
        QVERIFY(QFile::link(elsewhere, file));
    } else if (refusal == "second name") {
        QCOMPARE(::link(name.constData(), QFile::encodeName(elsewhere).constData()), 0);
    } else {
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
        QCOMPARE(::chmod(name.constData(), 0644), 0);
    }
    QVERIFY(m_station.start(QProcess::MergedChannels));
    QString log;
    const auto readLog = [&] {
        log += QString::fromLocal8Bit(m_station.process.readAll());
        return log;
    };
    // Calls from the moment the bus answers, some before the notice is up, the others while it is.
    const QString noticeUp = "the start's notice is on screen:";
    while (m_station.panel->answers.size() < 10 && !QTest::currentTestFailed())
        QVERIFY(m_station.answered(alarmSwitch, 30000));
    QVERIFY(QTest::qWaitFor(
        [&] { return readLog().contains(noticeUp) || m_station.process.state() != QProcess::Running; }, 30000));
    QVERIFY2(log.contains(noticeUp), qPrintable(log));
    for (int i = 0; i < 5; ++i)
        QVERIFY(m_station.answered(alarmSwitch, 30000));
    const int calls = m_station.panel->answers.size();

    // The notice is closed as the station ends.
    QCOMPARE(::kill(pid_t(m_station.process.processId()), SIGTERM), 0);
    QVERIFY(m_station.process.waitForFinished(30000));
    QCOMPARE(m_station.process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(readLog().contains("the start's notice was closed"), qPrintable(log));

    // The database is made sound again where the station looks for it.
    if (refusal == "link") {
        QVERIFY(QFile::remove(file + ".invalid"));
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::rename(elsewhere, file));
    } else if (refusal == "second name") {
        QVERIFY(QFile::remove(elsewhere));
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::rename(file + ".invalid", file));
    } else {
        QCOMPARE(::chown(name.constData(), ::getuid(), ::getgid()), 0);
        QCOMPARE(::chmod(name.constData(), 0600), 0);
    }
    OtherProgram other(file);
    QCOMPARE(other.text("select count(*) from tbl_message_log"), QString("0"));

    // At the next start every call answered is stored once, and no journal is left.
    log.clear();
    QVERIFY(m_station.start(QProcess::MergedChannels));
    QTRY_COMPARE_WITH_TIMEOUT(other.textOnceFree("select count(*) from tbl_message_log"), QString::number(calls),
                              30000);
    const QString held = m_station.appDir.path() + "/database/.Zoduv.calls";
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(held) && !QFileInfo::exists(CallJournal::pathFor(file)), 30000);
    QCOMPARE(other.textOnceFree("select count(*) from tbl_message_log"), QString::number(calls));
    QCOMPARE(other.text("select count(*) from tbl_message_log where message_id=12 and panel_id=7 and room_id=3"),
             QString::number(calls));
}

QTEST_MAIN(TestStationProcess)
#include "tst_stationprocess.moc"
