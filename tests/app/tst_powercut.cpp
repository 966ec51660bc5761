// Power cuts replayed at the station's file calls. The station runs as a program of its own with a library
// preloaded (tests/support/powercut/filecalls.cpp) that counts every file call it makes under its projects' folder
// and ends it at the call chosen, before that call runs; the disk is then put back as a power cut there leaves it
// (tests/support/powercut.h: a file holds what its last sync put there, a folder the names its last sync saw), and
// the station is started again on what is left. Each scenario is run once to count its file calls, then cut at ten
// calls spread over them. Every call whose record is in a journal on disk after the cut, and every call answered
// more than a second before the cut, is stored once; no call is stored twice. The calls come from simulated wall
// panels, one panel a call, so that each row names its call.

#include "core/calljournal.h"
#include "resources/stationresources.h"
#include "tests/support/otherprogram.h"
#include "tests/support/powercut.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/simulateddevice.h"
#include "tests/support/stationprocess.h"
#include "tests/support/testenv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

#include <signal.h>

namespace {

constexpr int alarmSwitch = StationProcess::alarmSwitch;
constexpr int serviceSwitch = 5;
constexpr int unknownSwitch = 200;
constexpr int cuts = 10;
// The calls' panels: 2.1 to 2.250, then 3.1 and on; panel ids from 100, all in room 3.
constexpr int firstPanelId = 100;

quint8 subnetOf(int call)
{
    return quint8(2 + call / 250);
}

quint8 deviceOf(int call)
{
    return quint8(1 + call % 250);
}

QString panelOf(int call)
{
    return QStringLiteral("%1.%2").arg(subnetOf(call)).arg(deviceOf(call));
}

enum Scenario { StartUnderLock, LockWhileRunning, Compaction, Quit };

} // namespace

class TestPowerCut : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void noSyncedCallIsLostAndNoneIsStoredTwice_data();
    void noSyncedCallIsLostAndNoneIsStoredTwice();

private:
    struct Run
    {
        powercut::Disk disk;
        // When each call was answered, and when the cut came (ms since 1970): at the file call chosen, or when the
        // station was killed or had quit.
        QHash<QString, qint64> answeredAt;
        qint64 endedAt = 0;
        // The calls whose records the disk held in a journal after the cut.
        QSet<QString> journaled;
    };
    // A fresh project in the install folder with a panel and its alarm for each call.
    void prepare(int calls);
    // Runs the scenario with the station cut at the file call cutAt (0: never), then puts the disk back as the cut
    // left it.
    void runScenario(Scenario scenario, int calls, long cutAt, Run &run);
    // Starts the station on what the cut left and checks what it stores.
    void checkAfterCut(const Run &run, int calls, const QString &where);
    bool stationRunning() const { return m_station.process.state() == QProcess::Running; }
    // The station's answers to the alarms so far (not to the start's probe or the request).
    int alarmAnswers() const;
    // Sends the calls first to last-1 in groups, each once the group before it is answered (or the station gone).
    void sendCalls(int first, int last, Run &run, int group);

    QTemporaryDir m_home;
    StationProcess m_station;
    QString m_file;
    QString m_log;
};

void TestPowerCut::initTestCase()
{
    QVERIFY(m_home.isValid());
    testenv::useFreshHome(m_home);
    qputenv("TMPDIR", m_station.temp.path().toUtf8());
    initStationResources();
    QVERIFY(m_station.install(STATION_BINARY));
    QVERIFY(QFile::exists(POWERCUT_LIBRARY));
    m_log = m_home.path() + "/filecalls.log";
}

void TestPowerCut::cleanup()
{
    m_station.kill();
    m_station.panel.reset();
}

void TestPowerCut::prepare(int calls)
{
    QDir(m_station.folder() + "/database").removeRecursively();
    m_station.prepareHome(m_file);
    if (QTest::currentTestFailed())
        return;
    gDatabase.setDatabaseName(m_file);
    QVERIFY(gDatabase.execSql("begin"));
    for (int i = 0; i < calls; ++i)
        QVERIFY(guestfixture::addPanel(firstPanelId + i, subnetOf(i), deviceOf(i), 3));
    QVERIFY(guestfixture::addMessage(11, 0, "Clean the room", "message_01", serviceSwitch));
    QVERIFY(gDatabase.execSql("commit"));
    gDatabase.close();
}

int TestPowerCut::alarmAnswers() const
{
    // The switch an answer is for is the first byte of its payload, at 25 of the frame.
    return int(
        std::count_if(m_station.panel->answers.cbegin(), m_station.panel->answers.cend(),
                      [](const QByteArray &answer) { return answer.size() > 25 && answer.at(25) == alarmSwitch; }));
}

void TestPowerCut::sendCalls(int first, int last, Run &run, int group)
{
    for (int i = first; i < last && stationRunning(); i += group) {
        const int before = alarmAnswers();
        const int end = std::min(last, i + group);
        for (int call = i; call < end; ++call)
            m_station.panel->sendRaw(makeDeviceFrame(subnetOf(call), deviceOf(call), 0xE01C, 255, 255,
                                                     QByteArray(1, char(alarmSwitch)) + char(1)));
        // The answers carry no panel: the station answers in the order the calls came.
        // Not all answered: the station is gone, which the count below shows.
        (void)QTest::qWaitFor([&] { return alarmAnswers() >= before + (end - i) || !stationRunning(); }, 30000);
        const int answered = alarmAnswers() - before;
        for (int call = i; call < i + answered && call < end; ++call)
            run.answeredAt.insert(panelOf(call), QDateTime::currentMSecsSinceEpoch());
        if (answered < end - i)
            return;
    }
}

void TestPowerCut::runScenario(Scenario scenario, int calls, long cutAt, Run &run)
{
    prepare(calls);
    if (QTest::currentTestFailed())
        return;
    // As the station names it (the library compares the paths it is given).
    const QString root = QFileInfo(m_station.folder() + "/database").canonicalFilePath();
    run.disk.takeBaseline(root);
    QFile::remove(m_log);
    for (const QString &copy : QDir(m_home.path()).entryList({"filecalls.log.*"}))
        QFile::remove(m_home.path() + "/" + copy);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", POWERCUT_LIBRARY);
    environment.insert("POWERCUT_ROOT", root);
    environment.insert("POWERCUT_LOG", m_log);
    environment.insert("POWERCUT_AT", QString::number(cutAt));
    std::unique_ptr<OtherProgram> other;
    if (scenario == StartUnderLock) {
        other = std::make_unique<OtherProgram>(m_file);
        QVERIFY(other->holdExclusive());
    }
    QVERIFY(m_station.start(QProcess::ForwardedErrorChannel, environment));
    // The station answers before it can store: a call of a switch no message has is answered and dropped.
    m_station.answered(unknownSwitch, 30000);

    switch (scenario) {
    case StartUnderLock:
        sendCalls(0, calls, run, 1);
        QVERIFY(other->release());
        break;
    case LockWhileRunning:
        sendCalls(0, calls / 2, run, 1);
        other = std::make_unique<OtherProgram>(m_file);
        QVERIFY(QTest::qWaitFor([&] { return other->holdExclusive() || !stationRunning(); }, 30000));
        sendCalls(calls / 2, calls, run, 1);
        QVERIFY(other->release());
        break;
    case Compaction:
        // A request switched on and off keeps waiting in its debounce, and with it the journal, which grows with
        // every alarm stored until the station compacts it.
        for (int i = 0; i < calls && stationRunning(); i += 200) {
            m_station.panel->sendSwitch(serviceSwitch, quint8((i / 200) % 2 == 0));
            sendCalls(i, std::min(calls, i + 200), run, 50);
        }
        break;
    case Quit:
        sendCalls(0, calls, run, 1);
        if (stationRunning())
            ::kill(pid_t(m_station.process.processId()), SIGTERM);
        break;
    }
    // Every call answered stored (or the station gone), then the end: a cut not reached by then comes now.
    if (scenario != Quit) {
        OtherProgram reader(m_file);
        (void)QTest::qWaitFor(
            [&] {
                return !stationRunning() || reader.textOnceFree("select count(*) from tbl_message_log where "
                                                                "message_type=1") == QString::number(calls);
            },
            60000);
    }
    if (scenario == Quit)
        (void)QTest::qWaitFor([&] { return !stationRunning(); }, 30000);
    run.endedAt = QDateTime::currentMSecsSinceEpoch();
    m_station.kill();
    other.reset();
    if (qEnvironmentVariableIsSet("POWERCUT_KEEP_LOG"))
        QFile::copy(m_log, qEnvironmentVariable("POWERCUT_KEEP_LOG") + QString::number(cutAt));
    QVERIFY(run.disk.readLog(m_log));
    QVERIFY(run.disk.rebuild(root));
    if (run.disk.wasCut)
        run.endedAt = run.disk.cutAtMs;
    run.journaled = powercut::Disk::journaledCalls(root);
    if (qEnvironmentVariableIsSet("POWERCUT_KEEP_LOG"))
        QProcess::execute("cp",
                          {"-a", root, qEnvironmentVariable("POWERCUT_KEEP_LOG") + "tree" + QString::number(cutAt)});
}

void TestPowerCut::checkAfterCut(const Run &run, int calls, const QString &where)
{
    [&] {
        // Its output is kept, and printed when a check below fails.
        QVERIFY(m_station.start(QProcess::MergedChannels));
        QVERIFY(m_station.answered(unknownSwitch, 30000));
        // Every journal taken up and emptied: whatever the station kept is stored.
        QTRY_VERIFY_WITH_TIMEOUT(
            !QFile::exists(CallJournal::pathFor(m_file)) && !QFile::exists(CallJournal::secondPathFor(m_file)), 60000);
        OtherProgram reader(m_file);
        QHash<QString, int> stored;
        for (int i = 0; i < calls; ++i)
            stored.insert(panelOf(i), 0);
        const QString rows = reader.text("select group_concat(panel_id||':'||n) from (select panel_id,count(*) n "
                                         "from tbl_message_log where message_type=1 group by panel_id)");
        for (const QString &row : rows.split(',', Qt::SkipEmptyParts))
            stored[panelOf(row.section(':', 0, 0).toInt() - firstPanelId)] = row.section(':', 1).toInt();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            QVERIFY2(it.value() <= 1, qPrintable(where + ": the call of panel " + it.key() + " is stored " +
                                                 QString::number(it.value()) + " times"));
            QVERIFY2(it.value() == 1 || !run.journaled.contains(it.key()),
                     qPrintable(where + ": the call of panel " + it.key() + " was on disk and is lost"));
            QVERIFY2(it.value() == 1 || run.answeredAt.value(it.key(), run.endedAt) >= run.endedAt - 1000,
                     qPrintable(where + ": the call of panel " + it.key() + " was answered " +
                                QString::number(run.endedAt - run.answeredAt.value(it.key())) +
                                " ms before the cut and is lost"));
        }
    }();
    m_station.kill();
}

void TestPowerCut::noSyncedCallIsLostAndNoneIsStoredTwice_data()
{
    QTest::addColumn<int>("scenario");
    QTest::addColumn<int>("calls");
    QTest::newRow("a start under another program's lock") << int(StartUnderLock) << 30;
    QTest::newRow("a lock taken while running") << int(LockWhileRunning) << 30;
    QTest::newRow("a compaction") << int(Compaction) << 2400;
    QTest::newRow("a quit") << int(Quit) << 30;
}

void TestPowerCut::noSyncedCallIsLostAndNoneIsStoredTwice()
{
    REQUIRE_PRIVATE_NETWORK();
    QFETCH(int, scenario);
    QFETCH(int, calls);
    // Once whole, to count the file calls (and to check the run without a cut, killed at its end).
    Run whole;
    runScenario(Scenario(scenario), calls, 0, whole);
    if (QTest::currentTestFailed())
        return;
    const long total = whole.disk.fileCalls;
    QVERIFY(total > cuts);
    QVERIFY(!whole.disk.wasCut);
    // The journal was compacted: its new file was put in its place.
    if (scenario == Compaction)
        QVERIFY2(std::any_of(whole.disk.renamed.cbegin(), whole.disk.renamed.cend(),
                             [](const QString &from) { return from.endsWith(".calls.compact"); }),
                 qPrintable(whole.disk.renamed.join(' ')));

    checkAfterCut(whole, calls, "uncut");
    if (QTest::currentTestFailed())
        return;
    int checked = 0;
    int journaled = 0;
    int reached = 0;
    for (int i = 1; i <= cuts; ++i) {
        const long at = std::max(1L, total * i / (cuts + 1));
        Run run;
        runScenario(Scenario(scenario), calls, at, run);
        if (QTest::currentTestFailed())
            return;
        reached += run.disk.wasCut ? 1 : 0;
        checkAfterCut(run, calls, QStringLiteral("cut at file call %1 of %2").arg(at).arg(total));
        if (QTest::currentTestFailed())
            return;
        checked += run.answeredAt.size();
        journaled += run.journaled.size();
    }
    qInfo().noquote() << QStringLiteral("%1 file calls, %2 cuts reached, %3 answered calls checked, %4 of them "
                                        "in a journal on disk after the cut")
                             .arg(total)
                             .arg(reached)
                             .arg(checked)
                             .arg(journaled);
    QVERIFY(reached > 0);
    // Some cut left calls in a journal for the next start to store.
    QVERIFY(journaled > 0);
}

QTEST_GUILESS_MAIN(TestPowerCut)
#include "tst_powercut.moc"
