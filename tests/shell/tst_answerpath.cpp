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
#include "tests/support/messagemodel.h"
#include "tests/support/otherprogram.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/simulatedcloudserver.h"
#include "tests/support/simulatedwallpanel.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testenv.h"

#include <QtTest>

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
    // Last: the addresses a cloud server or router opening resolves stay with the link, whose local network then
    // drops the datagrams that come from them (the panels' address here).
    void theBusIsOpenBeforeTheJournalIsReadAtStart_data();
    void theBusIsOpenBeforeTheJournalIsReadAtStart();

private:
    QTemporaryDir home;
    // The guest calls of one test, made afresh for each.
    QScopedPointer<GuestCalls> calls;
    QScopedPointer<SimulatedWallPanel> panel;
    QScopedPointer<MainWindow> window;
};

void TestAnswerPath::initTestCase()
{
    testenv::useFreshHome(home);
    MainWindow::setTimerIntervals(50, 50);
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
    gBroadcastSocket.setAnsweredCallSink([this](QVector<AnsweredCall> &answered) { calls->journalAnswered(answered); });
}

void TestAnswerPath::cleanup()
{
    calls->forgetUnsaved("the test ended");
    window.reset();
    panel.reset();
    PageFactory::resetCreators();
    gBroadcastSocket.shutDown();
    gBroadcastSocket.setAnswering(false);
    gBroadcastSocket.setAnsweredCallSink({});
    calls.reset();
    setProjectLockWait(5000, 1000);
}

void TestAnswerPath::aCallFromTheBusIsAnsweredOnce()
{
    window.reset(new MainWindow(*calls));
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
    window.reset(new MainWindow(*calls));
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
    window.reset(new MainWindow(*calls));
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
    window.reset(new MainWindow(*calls, {}, [&] {
        initDatabase([&](const QString &) {
            // The opening now waits for the other program, as the program's start has it.
            MainWindow::openNetworkBeforeProject();
            panel->sendSwitch(alarmSwitch, 1);
            answeredWhileWaiting = QTest::qWaitFor([&] { return !panel->answers.isEmpty(); }, 2000);
        });
        ProjectSwitch::openWhenFree();
    }));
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
    window.reset(
        new MainWindow(*calls, {}, [this] { QCOMPARE(MainWindow::openProjectAtStart(calls.data()), QString()); }));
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
    window.reset(new MainWindow(*calls, {}, [this] { MainWindow::openProjectAtStart(calls.data()); }));
    QVERIFY(sent);
    QVERIFY(journaledWhileWaiting);
    QTRY_COMPARE(panel->answers.size(), 1);
    QCOMPARE(other.text("select count(*) from tbl_message_log"), QString("0"));
    QVERIFY(other.release());
    // Stored once the project opens, and the journal goes.
    QTRY_COMPARE_WITH_TIMEOUT(other.text("select count(*) from tbl_message_log"), QString("1"), 20000);
    QTRY_VERIFY(!QFile::exists(CallJournal::pathFor(file)));
}

QTEST_MAIN(TestAnswerPath)
#include "tst_answerpath.moc"
