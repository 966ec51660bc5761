// Guest calls answered while another program holds the project survive a station killed outright: the station
// runs as a process of its own, a simulated wall panel calls it over loopback, and after the kill and a new start
// every answered call is on disk exactly once, in the order it came.

#include "core/calljournal.h"
#include "resources/stationresources.h"
#include "tests/support/otherprogram.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/smalldisk.h"
#include "tests/support/stationprocess.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr int alarmSwitch = StationProcess::alarmSwitch;
constexpr int unknownSwitch = 200;
// Sent once after the start's probe: no message either.
constexpr int lastProbeSwitch = 201;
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
    void aBlockedJournalPlaceLosesNoCallToAKillUnderABurst();
    void callsOfAJournalOutageUnderALockSurviveAKillInOrder();

private:
    // Starts the station and waits until it answers the panel.
    // crashAt, when given, makes the station end at once right before or after it commits kept calls.
    bool startStation(const QString &crashAt = QString());
    // Sends count alarms one after another, each once the last is answered.
    void answerAlarms(int count);
    // The start's probe may have been answered more than once; each answer is journaled until the window drops it.
    // A lock taken before then would keep it in the journal beside the calls the test counts.
    void awaitProbesSettled(const QString &file);
    // Every call of the panel's alarm on disk once, the ids in the order the calls came, and nothing written again
    // once the station is gone.
    void checkStoredOnceInOrder(OtherProgram &other, int count);

    QTemporaryDir m_home;
    StationProcess m_station;
};

void TestGuestCallSurvival::initTestCase()
{
    QVERIFY(m_home.isValid());
    testenv::useFreshHome(m_home);
    qputenv("TMPDIR", m_station.temp.path().toUtf8());
    initStationResources();
    QVERIFY(m_station.install(STATION_BINARY));
}

void TestGuestCallSurvival::cleanup()
{
    m_station.kill();
    m_station.panel.reset();
}

bool TestGuestCallSurvival::startStation(const QString &crashAt)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("STATION_TEST_CRASH_AT_KEPT_COMMIT");
    if (!crashAt.isEmpty())
        environment.insert("STATION_TEST_CRASH_AT_KEPT_COMMIT", crashAt);
    // A switch without a message is answered and then dropped: it writes nothing.
    return m_station.start(QProcess::ForwardedErrorChannel, environment) && m_station.answered(unknownSwitch, 30000);
}

void TestGuestCallSurvival::awaitProbesSettled(const QString &file)
{
    // The probe was sent again until the station answered it: copies of it may still wait on its socket. The station
    // answers in the order frames come, so once a probe sent now is answered, every copy before it has been answered
    // and journaled.
    m_station.panel->sendSwitch(lastProbeSwitch, 1);
    const auto lastProbeAnswered = [this] {
        for (const QByteArray &answer : qAsConst(m_station.panel->answers)) {
            // The answer's switch number, after the header and the frame's first nine bytes.
            if (answer.size() > 25 && quint8(answer.at(25)) == lastProbeSwitch)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(lastProbeAnswered(), 10000);
    // Answered before the project was open, a probe went to the station's own journals, and the project takes it over
    // once open: the window has dropped every probe when no journal holds any.
    const QString stationJournals = m_station.folder() + "/database/";
    QTRY_VERIFY_WITH_TIMEOUT(CallJournal::read(file).isEmpty() &&
                                 CallJournal::read(stationJournals + "Zoduv.switching").isEmpty() &&
                                 CallJournal::read(stationJournals + "Zoduv").isEmpty(),
                             10000);
}

void TestGuestCallSurvival::answerAlarms(int count)
{
    for (int i = 0; i < count; ++i) {
        const int before = m_station.panel->answers.size();
        m_station.panel->sendSwitch(alarmSwitch, 1);
        QTRY_VERIFY(m_station.panel->answers.size() > before);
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
    m_station.kill();
    QCOMPARE(other.text("select count(*) from tbl_message_log"), QString::number(count));
}

void TestGuestCallSurvival::callsAnsweredDuringALockSurviveAKill()
{
    REQUIRE_PRIVATE_NETWORK();
    QString file;
    m_station.prepareHome(file);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(startStation());
    awaitProbesSettled(file);
    // Its guard is in its own temporary folder and its own install: a station elsewhere on the machine is no
    // concern of it, nor it of that station.
    QVERIFY(QFileInfo(m_station.temp.path() + "/Zoduv.lock").isFile());
    QVERIFY(QFileInfo(m_station.appDir.path() + "/database/.Zoduv.lock").isFile());
    OtherProgram other(file);
    QVERIFY(other.holdExclusiveOnceFree());
    const int count = 20;
    answerAlarms(count);
    if (QTest::currentTestFailed())
        return;
    // Answered, so the panel will not call again: from here on the calls are the station's to keep.
    QTRY_COMPARE_WITH_TIMEOUT(CallJournal::read(file).size(), count, 20000);
    m_station.kill();
    QCOMPARE(m_station.process.exitStatus(), QProcess::CrashExit);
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
    m_station.prepareHome(file);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(startStation(crashAt));
    awaitProbesSettled(file);
    OtherProgram other(file);
    QVERIFY(other.holdExclusiveOnceFree());
    const int count = 20;
    answerAlarms(count);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(CallJournal::read(file).size(), count, 20000);
    // The lock ends: the station writes the kept calls and ends at the commit.
    QVERIFY(other.release());
    QVERIFY(m_station.process.waitForFinished(30000));
    QCOMPARE(m_station.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_station.process.exitCode(), 86);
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

void TestGuestCallSurvival::aBlockedJournalPlaceLosesNoCallToAKillUnderABurst()
{
    // A folder stands where the journal goes: the journal is written beside it, and a station killed while a burst
    // of calls is answered loses none of them.
    REQUIRE_PRIVATE_NETWORK();
    QString file;
    m_station.prepareHome(file);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QDir().mkpath(CallJournal::pathFor(file)));
    QVERIFY(startStation());
    awaitProbesSettled(file);
    const int before = m_station.panel->answers.size();
    const int count = 300;
    for (int i = 0; i < count; ++i)
        m_station.panel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_station.panel->answers.size() - before, count, 20000);
    // Killed the moment the last one is answered, whatever the window has stored by then.
    m_station.kill();
    QCOMPARE(m_station.process.exitStatus(), QProcess::CrashExit);

    OtherProgram other(file);
    QVERIFY(startStation());
    QTRY_COMPARE_WITH_TIMEOUT(other.textOnceFree("select count(*) from tbl_message_log"), QString::number(count),
                              30000);
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(CallJournal::secondPathFor(file)), 10000);
    QVERIFY(QFileInfo(CallJournal::pathFor(file)).isDir());
    checkStoredOnceInOrder(other, count);
}

void TestGuestCallSurvival::callsOfAJournalOutageUnderALockSurviveAKillInOrder()
{
    // Another program holds the project and the journal's disk is full for a while: the calls answered then are kept
    // in memory and written to the journal once there is room, where they came; killed after, the station loses
    // none, and the next start stores each once, in the order they came.
    REQUIRE_PRIVATE_NETWORK();
    QString file;
    m_station.prepareHome(file);
    if (QTest::currentTestFailed())
        return;
    // The project's folder on a small disk of its own.
    const QString folder = QFileInfo(file).path();
    const QString saved = m_station.temp.path() + "/Home.db3";
    QFile::remove(saved);
    QVERIFY(QFile::rename(file, saved));
    REQUIRE_SMALL_DISK(folder, qint64(2) << 20);
    QVERIFY(QFile::copy(saved, file));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    struct Unmount
    {
        QString folder;
        ~Unmount() { smalldisk::unmount(folder); }
    } unmount{folder};

    QVERIFY(startStation());
    awaitProbesSettled(file);
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(CallJournal::pathFor(file)), 10000);
    OtherProgram other(file);
    QVERIFY(other.holdExclusiveOnceFree());
    // The disk fills: the journal, which needs room for its first record, refuses every write.
    const QString filler = folder + "/filler";
    {
        QFile fill(filler);
        QVERIFY(fill.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (fill.write(block) == block.size() && fill.flush()) {
        }
    }
    answerAlarms(10);
    QCOMPARE(CallJournal::read(file).size(), 0);
    // Room again: the calls kept meanwhile go to the journal, where they came, with those answered after.
    QVERIFY(QFile::remove(filler));
    answerAlarms(5);
    const int count = 15;
    QTRY_COMPARE_WITH_TIMEOUT(CallJournal::read(file).size(), count, 20000);
    m_station.kill();
    QCOMPARE(m_station.process.exitStatus(), QProcess::CrashExit);
    QVERIFY(other.release());
    QCOMPARE(other.text("select count(*) from tbl_message_log"), QString("0"));

    QVERIFY(startStation());
    QTRY_COMPARE_WITH_TIMEOUT(other.textOnceFree("select count(*) from tbl_message_log"), QString::number(count),
                              30000);
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(CallJournal::pathFor(file)), 10000);
    checkStoredOnceInOrder(other, count);
}

QTEST_MAIN(TestGuestCallSurvival)
#include "tst_guestcallsurvival.moc"
