// The window's part in answering the wall panels: the bus reader answers a call read from the bus and the window
// does not answer it again, and the bus is open before the project is, so that a project waiting for another
// program's lock at start does not keep the hotel unanswered. Every call is answered exactly once, whoever answers
// it, and at a project switch, as at start, the bus is open before the journal of the project opened is read.

#include "core/calljournal.h"
#include "core/databaseinit.h"
#include "core/databaseschema.h"
#include "core/projectfolders.h"
#include "core/projectlist.h"
#include "model/guestrequests.h"
#include "model/projectswitch.h"
#include "shell/mainwindow.h"
#include "tests/shell/shelltestpages.h"
#include "tests/support/buspeercrc.h"
#include "tests/support/guestfixture.h"
#include "tests/support/journalwriters.h"
#include "tests/support/messagemodel.h"
#include "tests/support/otherprogram.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/simulatedcloudserver.h"
#include "tests/support/simulatedwallpanel.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testenv.h"

#include "tests/support/simulateddevice.h"
#include "tests/support/testpages.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr quint8 panelSubnet = 1;
constexpr quint8 panelDevice = 20;
constexpr int alarmSwitch = 6;
constexpr int unknownSwitch = 200;

QByteArray answerBody(int switchNo, int state = 1)
{
    // From the length byte on: the station's answer to 255/255, the switch, its state.
    return buspeer::withCrc(QByteArray::fromHex("0D01FECCC2E01DFFFF") + char(switchNo) + char(state));
}

// The alarms of a busy hotel, each its own panel and switch, so that every row stored tells which call it is: call i
// comes from panel device firstCaller + i / callerSwitches, switch firstCallerSwitch + i % callerSwitches.
constexpr int callers = 30;
constexpr int callerSwitches = 40;
constexpr int firstCaller = 40;
constexpr int firstCallerSwitch = 100;
constexpr int firstCallerPanelId = 100;
constexpr int firstCallerMessageId = 200;

bool addCallers()
{
    for (int d = 0; d < callers; ++d)
        if (!guestfixture::addPanel(firstCallerPanelId + d, panelSubnet, firstCaller + d, 3))
            return false;
    for (int s = 0; s < callerSwitches; ++s)
        if (!guestfixture::addMessage(firstCallerMessageId + s, 1, QString("Alarm %1").arg(s), "message_02",
                                      firstCallerSwitch + s))
            return false;
    return true;
}

QByteArray callFrame(int i)
{
    return makeDeviceFrame(panelSubnet, quint8(firstCaller + i / callerSwitches), 0xE01C, 255, 255,
                           QByteArray(1, char(firstCallerSwitch + i % callerSwitches)) + char(1));
}

// The calls stored in the project file, as their numbers i, in the order of their rows.
QList<int> storedCalls(const QString &file)
{
    OtherProgram reader(file);
    const QByteArray sql = QString("select group_concat(panel_id || ':' || message_id, ',') from (select panel_id, "
                                   "message_id from tbl_message_log where panel_id >= %1 order by id)")
                               .arg(firstCallerPanelId)
                               .toUtf8();
    const QString text = reader.textOnceFree(sql.constData());
    QList<int> calls;
    for (const QString &row : text.split(',', Qt::SkipEmptyParts)) {
        const QStringList ids = row.split(':');
        calls << (ids.at(0).toInt() - firstCallerPanelId) * callerSwitches + ids.at(1).toInt() - firstCallerMessageId;
    }
    return calls;
}

// The panels of the hotel calling at their own pace, from a thread of their own: the calls keep coming while the
// window's thread is busy with a switch, as they do in a hotel.
class CallingPanels
{
public:
    CallingPanels(int count, int perSecond) : total(count), pace(perSecond) {}
    ~CallingPanels() { wait(); }

    void start()
    {
        for (int i = 0; i < total; ++i)
            frames << callFrame(i);
        thread = std::thread([this] { run(); });
    }
    void wait()
    {
        if (thread.joinable())
            thread.join();
    }
    int sent() const { return done; }

private:
    void run()
    {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        to.sin_port = htons(BroadcastSocket::UdpPort);
        to.sin_addr.s_addr = htonl(0x7FFFFFFF);
        // Ten calls every hundredth of the pace's second.
        const auto step = std::chrono::microseconds(10 * 1000000 / pace);
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < total; ++i) {
            const QByteArray &frame = frames.at(i);
            ::sendto(fd, frame.constData(), size_t(frame.size()), 0, reinterpret_cast<const sockaddr *>(&to),
                     sizeof to);
            done = i + 1;
            if ((i + 1) % 10 == 0) {
                next += step;
                std::this_thread::sleep_until(next);
            }
        }
        ::close(fd);
    }

    const int total;
    const int pace;
    QList<QByteArray> frames;
    std::thread thread;
    std::atomic<int> done{0};
};
} // namespace

class TestAnswerPath : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aCallFromTheBusIsAnsweredOnce();
    void everyCallIsAnsweredExactlyOnce_data();
    void everyCallIsAnsweredExactlyOnce();
    void theBusIsOpenAgainBeforeTheJournalOfASwitchIsRead_data();
    void theBusIsOpenAgainBeforeTheJournalOfASwitchIsRead();
    void theBusIsAnsweredWhileTheProjectWaitsAtStart();
    void callsAnsweredWhileTheProjectWaitsAtStartAreInItsJournal();
    void everyCallOfTwoSwitchesUnderLoadIsStoredOnceInItsProject();
    void callsAnsweredBeforeASwitchAwayAreStoredInTheProjectLeft();
    // Last: the addresses a cloud server or router opening resolves stay with the link, whose local network then
    // drops the datagrams that come from them (the panels' address here).
    void theBusIsOpenBeforeTheJournalIsReadAtStart_data();
    void theBusIsOpenBeforeTheJournalIsReadAtStart();

private:
    // A second project with the same panels and messages as the first; the station stays on the first.
    QString addSecondProject();
    // Both projects know the hotel's callers, and the window answers on the first: the second's database.
    QString startWithTwoProjects();

    QTemporaryDir home;
    // The guest calls of one test, made afresh for each.
    QScopedPointer<GuestCalls> calls;
    QScopedPointer<JournaledAnswers> journaled;
    QScopedPointer<SimulatedWallPanel> panel;
    QScopedPointer<MainWindow> window;
    // The periods of the windows' timers in these tests.
    const MainWindow::Periods periods{50, 50};
};

void TestAnswerPath::initTestCase()
{
    testenv::useFreshHome(home);
}

void TestAnswerPath::init()
{
    calls.reset(new GuestCalls(&testmessages::model()));
    REQUIRE_PRIVATE_NETWORK();
    useRecordingPages();
    stationfixture::prepareProject(home.path(), LocalNetwork);
    QVERIFY(guestfixture::addPanel(7, panelSubnet, panelDevice, 3));
    QVERIFY(guestfixture::addMessage(12, 1, "Emergency", "message_02", alarmSwitch));
    panel.reset(new SimulatedWallPanel(panelSubnet, panelDevice, BroadcastSocket::UdpPort));
    QVERIFY(panel->isBound());
    // As the program sets it up: the reader answers, and journals what it answers into the guest calls.
    gBroadcastSocket.setAnswering(true);
    journaled.reset(new JournaledAnswers(gBroadcastSocket, *calls));
}

void TestAnswerPath::cleanup()
{
    calls->forgetUnsaved("the test ended");
    window.reset();
    panel.reset();
    testpages::table().resetCreators();
    gBroadcastSocket.shutDown();
    gBroadcastSocket.setAnswering(false);
    journaled.reset();
    calls.reset();
    setProjectLockWait(5000, 1000);
    gBroadcastSocket.setReceivePassGap(BroadcastSocket::ReceivePassGapMs);
}

QString TestAnswerPath::addSecondProject()
{
    const QString second = ProjectSwitch::databasePath("Second");
    const QString first = gDatabase.databaseName();
    // Made afresh: an earlier test may have left one.
    QDir(projectFolderPath("Second")).removeRecursively();
    if (!projectExists("Second") && !addProject("Second"))
        return QString();
    if (!QDir().mkpath(projectFolderPath("Second")))
        return QString();
    createDatabaseTables(second);
    const bool filled = guestfixture::addPanel(7, panelSubnet, panelDevice, 3) &&
                        guestfixture::addMessage(12, 1, "Emergency", "message_02", alarmSwitch) && addCallers();
    // Made through the station's connection, which goes back to the project open.
    createDatabaseTables(first);
    return filled ? second : QString();
}

void TestAnswerPath::aCallFromTheBusIsAnsweredOnce()
{
    window.reset(new MainWindow(testpages::table(), *calls, {}, {}, periods));
    QTRY_VERIFY(gBroadcastSocket.hasUsableUdpSocket());
    panel->sendSwitch(alarmSwitch, 1);
    // Stored, so the window has taken the call up.
    QTRY_COMPARE(guestfixture::logRowCount(), 1);
    // The next answer is the next call's: the first was not answered again.
    panel->sendSwitch(unknownSwitch, 1);
    QTRY_COMPARE(panel->answers.size(), 2);
    QCOMPARE(panel->answers.at(0).mid(16), answerBody(alarmSwitch));
    QCOMPARE(panel->answers.at(1).mid(16), answerBody(unknownSwitch));
}

void TestAnswerPath::everyCallIsAnsweredExactlyOnce_data()
{
    QTest::addColumn<bool>("readerAnswers");
    QTest::newRow("the bus reader answers") << true;
    // A link whose reader does not answer hands the frames on unanswered: they are answered all the same, once.
    QTest::newRow("no reader answers") << false;
}

void TestAnswerPath::everyCallIsAnsweredExactlyOnce()
{
    QFETCH(bool, readerAnswers);
    gBroadcastSocket.setAnswering(readerAnswers);
    window.reset(new MainWindow(testpages::table(), *calls, {}, {}, periods));
    QTRY_VERIFY(gBroadcastSocket.hasUsableUdpSocket());
    // An alarm, its repeat, a switch no message has, and a switch turned off: four calls, each stored or dropped.
    const QList<QPair<int, int>> sent{{alarmSwitch, 1}, {alarmSwitch, 1}, {unknownSwitch, 1}, {alarmSwitch, 0}};
    for (const auto &call : sent)
        panel->sendSwitch(call.first, call.second);
    QTRY_COMPARE(guestfixture::logRowCount(), 3);
    // A last call behind them: once its answer is in, every answer to the calls before it is too.
    panel->sendSwitch(unknownSwitch, 0);
    QTRY_COMPARE(panel->answers.size(), sent.size() + 1);
    QCoreApplication::processEvents();
    QCOMPARE(panel->answers.size(), sent.size() + 1);
    for (int i = 0; i < sent.size(); ++i)
        QCOMPARE(panel->answers.at(i).mid(16), answerBody(sent.at(i).first, sent.at(i).second));
}

void TestAnswerPath::theBusIsOpenAgainBeforeTheJournalOfASwitchIsRead_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("local network") << int(LocalNetwork);
    QTest::newRow("cloud server") << int(CloudServer);
    QTest::newRow("router") << int(DnsServer);
}

void TestAnswerPath::theBusIsOpenAgainBeforeTheJournalOfASwitchIsRead()
{
    QFETCH(int, style);
    window.reset(new MainWindow(testpages::table(), *calls, {}, {}, periods));
    QTRY_VERIFY(gBroadcastSocket.hasUsableUdpSocket());
    const QString second = ProjectSwitch::databasePath("Second");
    QVERIFY(addProject("Second"));
    QVERIFY(QDir().mkpath(projectFolderPath("Second")));
    createDatabaseTables(second);
    // Made through the station's connection, which goes back to the project open.
    const QString first = ProjectSwitch::databasePath("Home");
    createDatabaseTables(first);
    QCOMPARE(gDatabase.databaseName(), first);
    calls->takeUpJournal();
    QVERIFY(setProjectProperty("Second", "network_type", QString::number(style)));
    QVERIFY(calls->journal().project() != second);
    // Connected after the window's own slot: when it runs, the network of the project opened is open.
    QStringList order;
    QObject context;
    connect(&gBroadcastSocket, &BroadcastSocket::signalsNetworkOpen, &context,
            [&] { order << (calls->journal().project() == second ? "journal read" : "bus open"); });
    ProjectSwitch::switchProject("Second", {}, [this] { calls->finishProject(QStringLiteral("the project is left")); },
                                 {});
    QCOMPARE(gDatabase.databaseName(), second);
    QCOMPARE(order, QStringList("bus open"));
    // And then it is read.
    QTRY_COMPARE(calls->journal().project(), second);
}

void TestAnswerPath::theBusIsAnsweredWhileTheProjectWaitsAtStart()
{
    const QString file = ProjectSwitch::databasePath("Home");
    gDatabase.close();
    OtherProgram other(file);
    QVERIFY(other.holdExclusive());
    setProjectLockWait(3000, 100);
    bool answeredWhileWaiting = false;
    // The start as the program makes it: the window first, the project opened from inside it.
    window.reset(new MainWindow(
        testpages::table(), *calls, {},
        [&] {
            initDatabase([&](const QString &) {
                // The opening now waits for the other program, as the program's start has it.
                MainWindow::openNetworkBeforeProject();
                panel->sendSwitch(alarmSwitch, 1);
                answeredWhileWaiting = QTest::qWaitFor([&] { return !panel->answers.isEmpty(); }, 2000);
            });
            ProjectSwitch::openWhenFree();
        },
        periods));
    QVERIFY(answeredWhileWaiting);
    QCOMPARE(panel->answers.at(0).mid(16), answerBody(alarmSwitch));
    QCOMPARE(other.text("select count(*) from tbl_message_log"), QString("0"));
    QVERIFY(other.release());
    // Kept meanwhile, the call is stored once the project opens.
    QTRY_COMPARE_WITH_TIMEOUT(other.text("select count(*) from tbl_message_log"), QString("1"), 20000);
}

void TestAnswerPath::theBusIsOpenBeforeTheJournalIsReadAtStart_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("serverListens");
    QTest::newRow("local network") << int(LocalNetwork) << false;
    QTest::newRow("cloud server") << int(CloudServer) << true;
    // The bus cannot open: the journal is read all the same, and what it keeps is stored.
    QTest::newRow("cloud server not there") << int(CloudServer) << false;
    QTest::newRow("router") << int(DnsServer) << false;
}

void TestAnswerPath::theBusIsOpenBeforeTheJournalIsReadAtStart()
{
    QFETCH(int, style);
    QFETCH(bool, serverListens);
    QVERIFY(setProjectProperty("Home", "network_type", QString::number(style)));
    const QString file = ProjectSwitch::databasePath("Home");
    // An alarm answered in an earlier run and kept in the project's journal, its only call.
    QFile::remove(CallJournal::pathFor(file));
    CallJournal::Call kept;
    kept.arrival = 1;
    kept.recvSeconds = QDateTime::currentSecsSinceEpoch() - 60;
    kept.eventSeconds = kept.recvSeconds;
    kept.subnet = panelSubnet;
    kept.device = panelDevice;
    kept.switchNo = alarmSwitch;
    kept.state = 1;
    QVERIFY(CallJournal::append(file, {kept}));
    QScopedPointer<SimulatedCloudServer> server;
    if (serverListens) {
        server.reset(new SimulatedCloudServer(BroadcastSocket::TcpPort));
        QVERIFY(server->isListening());
    }
    const auto busOpen = [style] {
        return style == CloudServer ? gBroadcastSocket.isTcpConnected() : gBroadcastSocket.hasUsableUdpSocket();
    };
    const auto journalRead = [&] { return calls->journal().project() == file; };
    // Connected before the window's own slot: when it runs, the window has not yet opened the project's network.
    // By then the journal is read only where the bus answered before the project.
    QList<bool> readBeforeOpening;
    QList<bool> openBeforeOpening;
    QObject context;
    connect(&gBroadcastSocket, &BroadcastSocket::signalsNetworkOpen, &context, [&] {
        readBeforeOpening << journalRead();
        openBeforeOpening << busOpen();
    });
    // The start as the program makes it.
    window.reset(new MainWindow(
        testpages::table(), *calls, {}, [this] { QCOMPARE(MainWindow::openProjectAtStart(calls.data()), QString()); },
        periods));
    QCOMPARE(openBeforeOpening, QList<bool>{style == LocalNetwork});
    QCOMPARE(readBeforeOpening, openBeforeOpening);
    // And then it is read, with the bus of the project's style open where it can be.
    QTRY_VERIFY(journalRead());
    QCOMPARE(busOpen(), style != CloudServer || serverListens);
    // The call it kept reaches the project.
    QTRY_COMPARE(guestfixture::logRowCount(), 1);
}

void TestAnswerPath::callsAnsweredWhileTheProjectWaitsAtStartAreInItsJournal()
{
    const QString file = ProjectSwitch::databasePath("Home");
    gDatabase.close();
    OtherProgram other(file);
    QVERIFY(other.holdExclusive());
    setProjectLockWait(3000, 100);
    QFile::remove(CallJournal::pathFor(file));
    // The toast that says what the opening waits for comes while it waits: a call then is answered by the bus opened
    // before the project, and made durable in the journal of the project the list names.
    bool journaledWhileWaiting = false;
    bool sent = false;
    QObject context;
    connect(&gBroadcastSocket, &BroadcastSocket::signalsInformation, &context, [&] {
        if (std::exchange(sent, true))
            return;
        panel->sendSwitch(alarmSwitch, 1);
        journaledWhileWaiting = QTest::qWaitFor([&] { return CallJournal::read(file).size() == 1; }, 2000);
    });
    window.reset(new MainWindow(
        testpages::table(), *calls, {}, [this] { MainWindow::openProjectAtStart(calls.data()); }, periods));
    QVERIFY(sent);
    QVERIFY(journaledWhileWaiting);
    QTRY_COMPARE(panel->answers.size(), 1);
    QCOMPARE(other.text("select count(*) from tbl_message_log"), QString("0"));
    QVERIFY(other.release());
    // Stored once the project opens, and the journal goes.
    QTRY_COMPARE_WITH_TIMEOUT(other.text("select count(*) from tbl_message_log"), QString("1"), 20000);
    QTRY_VERIFY(!QFile::exists(CallJournal::pathFor(file)));
}

QString TestAnswerPath::startWithTwoProjects()
{
    if (!addCallers())
        return QString();
    const QString second = addSecondProject();
    window.reset(new MainWindow(testpages::table(), *calls, {}, {}, periods));
    if (!QTest::qWaitFor([] { return gBroadcastSocket.hasUsableUdpSocket(); }))
        return QString();
    return second;
}

void TestAnswerPath::everyCallOfTwoSwitchesUnderLoadIsStoredOnceInItsProject()
{
    const QString first = ProjectSwitch::databasePath("Home");
    const QString second = startWithTwoProjects();
    QVERIFY(!second.isEmpty());
    // As the window's switch leaves a project.
    const auto leave = [this] { calls->finishProject(QStringLiteral("the project is left")); };
    // 800 alarms a second; the station switches to the second project and back while they come.
    const int total = callers * callerSwitches;
    CallingPanels hotel(total, 800);
    hotel.start();
    QTRY_VERIFY(hotel.sent() >= total / 4);
    QVERIFY(ProjectSwitch::switchProject("Second", {}, leave));
    QTRY_VERIFY(hotel.sent() >= 2 * total / 3);
    QVERIFY(ProjectSwitch::switchProject("Home", {}, leave));
    hotel.wait();
    // Every call answered once.
    QTRY_COMPARE_WITH_TIMEOUT(panel->answers.size(), total, 20000);
    // Every call stored once: those of the time the second project was open there, the others in the first, each
    // project's in the order they came.
    QTRY_COMPARE_WITH_TIMEOUT(storedCalls(first).size() + storedCalls(second).size(), total, 20000);
    const QList<int> inFirst = storedCalls(first);
    const QList<int> inSecond = storedCalls(second);
    QVERIFY(!inSecond.isEmpty());
    for (int i = 1; i < inSecond.size(); ++i)
        QCOMPARE(inSecond.at(i), inSecond.at(i - 1) + 1);
    QList<int> expected;
    for (int i = 0; i < total; ++i)
        if (i < inSecond.first() || i > inSecond.last())
            expected << i;
    QCOMPARE(inFirst, expected);
    // None was answered twice either.
    QCoreApplication::processEvents();
    QCOMPARE(panel->answers.size(), total);
}

void TestAnswerPath::callsAnsweredBeforeASwitchAwayAreStoredInTheProjectLeft()
{
    const QString first = ProjectSwitch::databasePath("Home");
    const QString second = startWithTwoProjects();
    QVERIFY(!second.isEmpty());
    panel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(guestfixture::logRowCount(), 1);
    // The window takes nothing more from the bus reader for a minute: the calls answered from now on wait there,
    // answered and in the project's journal, as they do while the window is busy.
    gBroadcastSocket.setReceivePassGap(60000);
    const int count = 200;
    for (int i = 0; i < count; ++i)
        panel->sendRaw(callFrame(i));
    QTRY_COMPARE(panel->answers.size(), count + 1);
    QCOMPARE(storedCalls(first).size(), 0);
    QVERIFY(ProjectSwitch::switchProject("Second", {},
                                         [this] { calls->finishProject(QStringLiteral("the project is left")); }));
    QCOMPARE(gDatabase.databaseName(), second);
    // Stored in the project left, without opening it again; nothing of it in the other.
    QList<int> expected;
    for (int i = 0; i < count; ++i)
        expected << i;
    QCOMPARE(storedCalls(first), expected);
    QVERIFY(storedCalls(second).isEmpty());
    QTRY_VERIFY(!QFile::exists(CallJournal::pathFor(first)));
}

QTEST_MAIN(TestAnswerPath)
#include "tst_answerpath.moc"
