// The main window's frame dispatch with a simulated wall panel on loopback: the answer to every universal
// switch frame byte for byte, alarms logged at once, service requests after their debounce (on a test clock),
// calls the project cannot store, the frames that must be left alone, a burst of alarms, guest calls around a
// project switch and a flood of login replies.

#include "core/calljournal.h"
#include "core/projectlist.h"
#include "core/queryhelpers.h"
#include "materialwidgets/qtmaterialsnackbar.h"
#include "model/guestrequests.h"
#include "model/projectswitch.h"
#include "shell/mainwindow.h"
#include "shell/menubar.h"
#include "shell/orvmessagebox.h"
#include "shell/projectselectdlg.h"
#include "tests/shell/shelltestpages.h"
#include "tests/support/buspeercrc.h"
#include "tests/support/faultydisk.h"
#include "tests/support/guestfixture.h"
#include "tests/support/messagemodel.h"
#include "tests/support/modalanswers.h"
#include "tests/support/otherprogram.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/queryreads.h"
#include "tests/support/simulateddevice.h"
#include "tests/support/simulatedwallpanel.h"
#include "tests/support/stationfixture.h"
#include "tests/support/switchchecks.h"
#include "tests/support/testenv.h"
#include "tests/support/testpages.h"

#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <cstring>

namespace {
constexpr int tick = 20;
constexpr quint8 panelSubnet = 1;
constexpr quint8 panelDevice = 20;
constexpr int serviceSwitch = 5;
constexpr int alarmSwitch = 6;
constexpr int secondAlarmSwitch = 7;
} // namespace

class TestGuestDispatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void answerIsExact_data();
    void answerIsExact();
    void alarmIsLoggedAtOnce();
    void unconfiguredPanelIsAnsweredOnly();
    void framesLeftAlone_data();
    void framesLeftAlone();
    void checkedOnTheBytesReceived();
    void serviceRequestWaitsForItsDebounce();
    void withdrawnRequestUpdatesItsRow();
    void onAndOffWithinTheDebounceLogsNothing();
    void alarmThatCannotBeStoredIsStillAnnounced();
    void refusedReopenOrCancelIsNotAnnounced_data();
    void refusedReopenOrCancelIsNotAnnounced();
    void alarmsAsFastAsThePanelSendsAreEachLoggedOnce();
    void callsOfARefusedCommitAreShownNotSavedAndStoredLater_data();
    void callsOfARefusedCommitAreShownNotSavedAndStoredLater();
    void callsDuringAnExclusiveLockAreKeptInArrivalOrder();
    void serviceRequestsKeptKeepTheirDayRow();
    void fullDiskInTheMiddleOfAPassStoresEachCallOnce();
    void guestCallDuringTheSwitchWarningStaysInItsProject();
    void pendingRequestsStayWithTheProjectTheyWereMadeIn();
    void answeredCallsAreOnDiskOnceInArrivalOrder_data();
    void answeredCallsAreOnDiskOnceInArrivalOrder();
    void fullDiskInTheMiddleOfAPassLosesAndDoublesNothing();
    void keptCallsGoIntoTheJournalBeforeThePassEnds();
    void callsKeptForAProjectLeftAreWrittenThereLater();
    void quitWritesWhatItCanAndJournalsTheRest_data();
    void quitWritesWhatItCanAndJournalsTheRest();
    void journalThatCannotBeWrittenIsToldAsARisk();
    void loginReplyFloodKeepsTheToastShort();

private:
    QList<universalSwitchMessage> appended() const;
    bool nextSwitchCheck() const;
    GuestCalls &guestCalls() const { return *callsOfTest; }

    QTemporaryDir home;
    qint64 clock = 0;
    // The guest calls of one test, made afresh for each and handed to its window.
    QScopedPointer<GuestCalls> callsOfTest;
    QScopedPointer<SimulatedWallPanel> panel;
    QScopedPointer<MainWindow> window;
    QScopedPointer<QSignalSpy> appendSpy;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

void TestGuestDispatch::initTestCase()
{
    testenv::useFreshHome(home);
    faultydisk::install();
    clock = QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0), Qt::LocalTime).toSecsSinceEpoch();
}

void TestGuestDispatch::init()
{
    callsOfTest.reset(new GuestCalls(&testmessages::model()));
    guestCalls().setRetryInterval(tick);
    guestCalls().setClock([this] { return clock; });
    REQUIRE_PRIVATE_NETWORK();
    useRecordingPages();
    stationfixture::prepareProject(home.path(), LocalNetwork);
    QVERIFY(guestfixture::addPanel(7, panelSubnet, panelDevice, 3));
    QVERIFY(guestfixture::addMessage(11, 0, "Clean the room", "message_01", serviceSwitch));
    QVERIFY(guestfixture::addMessage(12, 1, "Emergency", "message_02", alarmSwitch));
    panel.reset(new SimulatedWallPanel(panelSubnet, panelDevice, BroadcastSocket::UdpPort));
    QVERIFY(panel->isBound());
    QSignalSpy state(&gBroadcastSocket, &BroadcastSocket::signalsNetworkConnectState);
    window.reset(new MainWindow(testpages::table(), guestCalls(), {}, {}, {tick, tick}));
    QTRY_COMPARE(state.size(), 1);
    appendSpy.reset(new QSignalSpy(&gBroadcastSocket, &BroadcastSocket::signalsAppendMessage));
}

void TestGuestDispatch::cleanup()
{
    faultydisk::setFull(false);
    guestCalls().forgetUnsaved("the test ended");
    appendSpy.reset();
    window.reset();
    panel.reset();
    testpages::table().resetCreators();
    gBroadcastSocket.shutDown();
    callsOfTest.reset();
}

void TestGuestDispatch::cleanupTestCase()
{
    modal.forget<ORVMessageBox>();
    modal.forget<ProjectSelectDlg>();
    gDatabase.close();
}

QList<universalSwitchMessage> TestGuestDispatch::appended() const
{
    return switchchecks::appended(*appendSpy);
}

bool TestGuestDispatch::nextSwitchCheck() const
{
    return switchchecks::nextCheck(window->universalSwitchTimer());
}

// The station's answer as the panel must receive it: from 127.0.0.2, lead-in, station address, type CC C2.
static QByteArray expectedAnswer(quint8 switchNo, quint8 state)
{
    QByteArray frame = QByteArray::fromHex("7F000002") + "VOVUZAVIZE" + QByteArray::fromHex("AAAA");
    QByteArray body = QByteArray::fromHex("0D");
    body.append(char(stationfixture::stationSubnet)).append(char(stationfixture::stationDevice));
    body.append(QByteArray::fromHex("CCC2E01DFFFF"));
    body.append(char(switchNo)).append(char(state));
    return frame + buspeer::withCrc(body);
}

void TestGuestDispatch::answerIsExact_data()
{
    QTest::addColumn<int>("switchNo");
    QTest::addColumn<int>("stateByte");
    QTest::addColumn<int>("targetSubnet");
    QTest::addColumn<int>("targetDevice");
    QTest::addColumn<int>("answeredState");
    QTest::newRow("on as 0x64, to all") << serviceSwitch << 0x64 << 255 << 255 << 1;
    QTest::newRow("off, to the station") << serviceSwitch << 0 << int(stationfixture::stationSubnet)
                                         << int(stationfixture::stationDevice) << 0;
    QTest::newRow("switch without message") << 200 << 1 << 255 << 255 << 1;
}

void TestGuestDispatch::answerIsExact()
{
    QFETCH(int, switchNo);
    QFETCH(int, stateByte);
    QFETCH(int, targetSubnet);
    QFETCH(int, targetDevice);
    QFETCH(int, answeredState);
    QSignalSpy answers(panel.data(), &SimulatedWallPanel::answerReceived);
    panel->sendSwitch(switchNo, quint8(stateByte), quint8(targetSubnet), quint8(targetDevice));
    QVERIFY(answers.wait());
    QCOMPARE(panel->answers.size(), 1);
    QCOMPARE(panel->answers.at(0), expectedAnswer(quint8(switchNo), quint8(answeredState)));
}

void TestGuestDispatch::alarmIsLoggedAtOnce()
{
    QSignalSpy answers(panel.data(), &SimulatedWallPanel::answerReceived);
    panel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(appendSpy->size(), 1);
    panel->sendSwitch(alarmSwitch, 0);
    QTRY_COMPARE(appendSpy->size(), 2);
    QTRY_COMPARE(answers.size(), 2);

    const QList<universalSwitchMessage> msgs = appended();
    for (const universalSwitchMessage &m : msgs) {
        QVERIFY(m.id > 0);
        QCOMPARE(m.message_type, 1);
        QCOMPARE(m.message_status, 0);
        QCOMPARE(m.room_id, 3);
        QCOMPARE(m.panel_id, 7);
        QCOMPARE(m.message_id, 12);
    }
    QCOMPARE(msgs.at(0).switch_state, 1);
    QCOMPARE(msgs.at(1).switch_state, 0);
    QVERIFY(msgs.at(0).id != msgs.at(1).id);
    QCOMPARE(guestfixture::logRowCount(), 2);
    QVERIFY(window->pendingGuestRequests().isEmpty());
}

void TestGuestDispatch::unconfiguredPanelIsAnsweredOnly()
{
    SimulatedWallPanel stranger(panelSubnet, 77, BroadcastSocket::UdpPort);
    QSignalSpy answers(&stranger, &SimulatedWallPanel::answerReceived);
    stranger.sendSwitch(alarmSwitch, 1);
    QVERIFY(answers.wait());
    QVERIFY(nextSwitchCheck());
    QVERIFY(appendSpy->isEmpty());
    QCOMPARE(guestfixture::logRowCount(), 0);
}

void TestGuestDispatch::framesLeftAlone_data()
{
    QTest::addColumn<QByteArray>("frame");
    const QByteArray alarmOn = QByteArray(1, char(alarmSwitch)) + char(1);
    QTest::newRow("for another station") << makeDeviceFrame(panelSubnet, panelDevice, 0xE01C, 1, 99, alarmOn);
    QTest::newRow("no state byte") << makeDeviceFrame(panelSubnet, panelDevice, 0xE01C, 255, 255,
                                                      QByteArray(1, char(alarmSwitch)));
    QTest::newRow("no payload") << makeDeviceFrame(panelSubnet, panelDevice, 0xE01C, 255, 255, QByteArray());
    QTest::newRow("a light's reply") << makeDeviceFrame(panelSubnet, panelDevice, 0x0032, 255, 255,
                                                        QByteArray::fromHex("01F8"));
    QByteArray badCrc = makeDeviceFrame(panelSubnet, panelDevice, 0xE01C, 255, 255, alarmOn);
    badCrc[badCrc.size() - 1] = char(badCrc.at(badCrc.size() - 1) ^ 0x01);
    QTest::newRow("bad crc") << badCrc;
}

void TestGuestDispatch::framesLeftAlone()
{
    QFETCH(QByteArray, frame);
    panel->sendRaw(frame);
    // A good frame behind it shows that the first one has been dealt with: an answer to the first would have come
    // before the answer to the good one.
    panel->sendSwitch(serviceSwitch, 1);
    QTRY_VERIFY(panel->answers.contains(expectedAnswer(serviceSwitch, 1)));
    QVERIFY(nextSwitchCheck());
    QCOMPARE(panel->answers.size(), 1);
    QCOMPARE(panel->answers.at(0), expectedAnswer(serviceSwitch, 1));
    QVERIFY(appendSpy->isEmpty());
    QCOMPARE(window->pendingGuestRequests().size(), 1);
    QCOMPARE(guestfixture::logRowCount(), 0);
}

void TestGuestDispatch::checkedOnTheBytesReceived()
{
    // A whole alarm frame sits in the buffer, but only the bytes before its CRC were received.
    const QByteArray frame = panel->switchFrame(alarmSwitch, 1);
    static quint8 buffer[BroadcastSocket::PacketBufferSize];
    std::memset(buffer, 0, sizeof buffer);
    std::memcpy(buffer, frame.constData(), size_t(frame.size()));
    emit gBroadcastSocket.dataIsComming(buffer, frame.size() - 2);
    QVERIFY(appendSpy->isEmpty());

    // A login reply of 9 bytes in a large zeroed buffer: its "result" would be a zero past its end.
    QSignalSpy state(&gBroadcastSocket, &BroadcastSocket::signalsNetworkConnectState);
    const QByteArray reply = makeServerPacket(QByteArray::fromHex("CCCC000900A300"));
    std::memset(buffer, 0, sizeof buffer);
    std::memcpy(buffer, reply.constData(), size_t(reply.size()));
    emit gBroadcastSocket.dataIsComming(buffer, reply.size());
    QVERIFY(state.isEmpty());

    std::memset(buffer, 0, sizeof buffer);
    std::memcpy(buffer, frame.constData(), size_t(frame.size()));
    emit gBroadcastSocket.dataIsComming(buffer, frame.size());
    QCOMPARE(appendSpy->size(), 1);
}

void TestGuestDispatch::serviceRequestWaitsForItsDebounce()
{
    const qint64 start = clock;
    panel->sendSwitch(serviceSwitch, 1);
    QTRY_COMPARE(window->pendingGuestRequests().size(), 1);
    clock = start + 10;
    panel->sendSwitch(serviceSwitch, 1); // a repeat does not put it off
    QTRY_COMPARE(panel->answers.size(), 2);
    clock = start + 19;
    QVERIFY(nextSwitchCheck());
    QVERIFY(appendSpy->isEmpty());
    QCOMPARE(guestfixture::logRowCount(), 0);

    clock = start + 20;
    QTRY_COMPARE(appendSpy->size(), 1);
    const universalSwitchMessage m = appended().at(0);
    QVERIFY(m.id > 0);
    QCOMPARE(m.message_status, 0);
    QCOMPARE(m.message_type, 0);
    QCOMPARE(qint64(m.recv_seconds), start);
    QVERIFY(window->pendingGuestRequests().isEmpty());
    QCOMPARE(guestfixture::logRowCount(), 1);
    QCOMPARE(queryIntValue("select message_status from tbl_message_log where id=?", {m.id}, "message_status"), 0);
    QVERIFY(nextSwitchCheck());
    QCOMPARE(appendSpy->size(), 1);
    clock = start;
}

void TestGuestDispatch::withdrawnRequestUpdatesItsRow()
{
    const qint64 start = clock;
    panel->sendSwitch(serviceSwitch, 1);
    QTRY_COMPARE(window->pendingGuestRequests().size(), 1);
    clock = start + 20;
    QTRY_COMPARE(appendSpy->size(), 1);
    const int row = appended().at(0).id;

    clock = start + 100;
    panel->sendSwitch(serviceSwitch, 0);
    QTRY_COMPARE(window->pendingGuestRequests().size(), 1);
    clock = start + 120;
    QTRY_COMPARE(appendSpy->size(), 2);
    const universalSwitchMessage withdrawn = appended().at(1);
    QCOMPARE(withdrawn.id, row);
    QCOMPARE(withdrawn.message_status, 1);
    QCOMPARE(guestfixture::logRowCount(), 1);
    QCOMPARE(queryIntValue("select message_status from tbl_message_log where id=?", {row}, "message_status"), 1);
    QString received;
    queryStringValue("select recv_time from tbl_message_log where id=?", {row}, "recv_time", received);
    QCOMPARE(received, GuestRequests::timeText(start + 100));
    clock = start;
}

void TestGuestDispatch::onAndOffWithinTheDebounceLogsNothing()
{
    const qint64 start = clock;
    panel->sendSwitch(serviceSwitch, 1);
    QTRY_COMPARE(window->pendingGuestRequests().size(), 1);
    clock = start + 5;
    panel->sendSwitch(serviceSwitch, 0);
    QTRY_COMPARE(window->pendingGuestRequests().at(0).switch_state, 0);
    clock = start + 25;
    QTRY_VERIFY(window->pendingGuestRequests().isEmpty());
    QVERIFY(nextSwitchCheck());
    QVERIFY(appendSpy->isEmpty());
    QCOMPARE(guestfixture::logRowCount(), 0);
    clock = start;
}

// Every write of kind to the message log fails as the disk refuses it.
static bool refuseWrites(const QString &kind)
{
    return gDatabase.execSql(QString("create trigger refuse_%1 before %1 on tbl_message_log begin "
                                     "select raise(abort, 'database or disk is full'); end")
                                 .arg(kind));
}

static const QString notWritten = "and stored when the project can be written.";

void TestGuestDispatch::alarmThatCannotBeStoredIsStillAnnounced()
{
    QVERIFY(refuseWrites("insert"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("guest call not stored .*alarm of panel 1\\.20, switch 6 "
                                                          "on.*: database or disk is full"));
    panel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(appendSpy->size(), 1);
    QTRY_COMPARE(panel->answers.size(), 1);
    QCOMPARE(panel->answers.at(0), expectedAnswer(alarmSwitch, 1));

    // Announced, but as what it is: a call without a row.
    const universalSwitchMessage m = appended().at(0);
    QCOMPARE(m.id, 0);
    QCOMPARE(m.message_type, 1);
    QCOMPARE(m.message_id, 12);
    QCOMPARE(m.room_id, 3);
    QCOMPARE(guestfixture::logRowCount(), 0);
    const QStringList toasts = window->toast()->messages();
    QCOMPARE(toasts.size(), 1);
    QVERIFY2(toasts.at(0).endsWith(notWritten), qPrintable(toasts.at(0)));
}

// The rows of the message log as "id|panel|recv_time|status", read by another connection: what is on disk.
static QStringList rowsOnDisk()
{
    OtherProgram reader(gDatabase.databaseName());
    QStringList rows;
    const QString all = reader.text("select group_concat(id||'|'||panel_id||'|'||recv_time||'|'||message_status,';') "
                                    "from (select * from tbl_message_log order by id)");
    if (all != "<failed>" && !all.isEmpty())
        rows = all.split(';');
    return rows;
}

void TestGuestDispatch::callsOfARefusedCommitAreShownNotSavedAndStoredLater_data()
{
    QTest::addColumn<bool>("fullDisk");
    // Another program reading the project keeps the reception's commit from writing; a nearly full disk takes
    // the row into the journal and then refuses the commit.
    QTest::newRow("another program reading") << false;
    QTest::newRow("disk full at commit") << true;
}

void TestGuestDispatch::callsOfARefusedCommitAreShownNotSavedAndStoredLater()
{
    QFETCH(bool, fullDisk);
    const qint64 start = clock;
    OtherProgram other(gDatabase.databaseName());
    if (fullDisk)
        faultydisk::setFull(true);
    else
        QVERIFY(other.holdRead("tbl_message_log"));

    panel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(appendSpy->size(), 1);
    // Shown, as what it is: not saved. No id of a row that was rolled back is shown.
    QCOMPARE(appended().at(0).id, 0);
    QCOMPARE(appended().at(0).message_id, 12);
    QCOMPARE(guestCalls().unsavedCount(), 1);
    QCOMPARE(gDatabase.transactionDepth(), 0);
    QCOMPARE(window->toast()->messages().size(), 1);
    QVERIFY2(window->toast()->messages().at(0).contains("guest calls are not saved yet"),
             qPrintable(window->toast()->messages().at(0)));

    // A second call of the same episode is kept too, and staff are not told again.
    clock += 5;
    panel->sendSwitch(alarmSwitch, 0);
    QTRY_COMPARE(appendSpy->size(), 2);
    QCOMPARE(appended().at(1).id, 0);
    QCOMPARE(window->toast()->messages().size(), 1);

    if (fullDisk)
        faultydisk::setFull(false);
    else
        QVERIFY(other.release());
    // Once the project can be written, both are stored in the order they came, with their reception times, and
    // announced again with their rows' ids.
    QTRY_COMPARE(appendSpy->size(), 4);
    QCOMPARE(guestCalls().unsavedCount(), 0);
    const QList<universalSwitchMessage> later = appended().mid(2);
    QVERIFY(later.at(0).id > 0);
    QVERIFY(later.at(1).id > later.at(0).id);
    QCOMPARE(later.at(0).switch_state, 1);
    QCOMPARE(later.at(1).switch_state, 0);
    QCOMPARE(rowsOnDisk(),
             QStringList({QString("%1|7|%2|0").arg(later.at(0).id).arg(GuestRequests::timeText(start)),
                          QString("%1|7|%2|0").arg(later.at(1).id).arg(GuestRequests::timeText(start + 5))}));

    // The next call is stored at once and gets an id of its own.
    panel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(appendSpy->size(), 5);
    QVERIFY(appended().at(4).id > later.at(1).id);
    QCOMPARE(rowsOnDisk().size(), 3);
}

void TestGuestDispatch::callsDuringAnExclusiveLockAreKeptInArrivalOrder()
{
    const qint64 start = clock;
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    // The panel cannot even be looked up: each call is shown from what its frame says, not saved.
    for (int i = 0; i < 3; ++i) {
        panel->sendSwitch(alarmSwitch, quint8(i % 2 == 0));
        QTRY_COMPARE(appendSpy->size(), i + 1);
        QCOMPARE(appended().at(i).id, 0);
        QCOMPARE(appended().at(i).subnet_id, int(panelSubnet));
        QCOMPARE(appended().at(i).device_id, int(panelDevice));
        QCOMPARE(appended().at(i).universal_switch_no, alarmSwitch);
        clock += 2;
    }
    // An unconfigured panel during the lock cannot be told from a configured one yet.
    SimulatedWallPanel stranger(9, 99, BroadcastSocket::UdpPort);
    stranger.sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(appendSpy->size(), 4);
    QCOMPARE(guestCalls().unsavedCount(), 4);
    QCOMPARE(window->toast()->messages().size(), 1);
    QCOMPARE(other.text("select count(*) from tbl_message_log"), QString("0"));

    QVERIFY(other.release());
    QTRY_COMPARE(guestCalls().unsavedCount(), 0);
    // The three calls of the panel are on disk in arrival order; the stranger's call is dropped, as it would
    // have been at once.
    const QStringList rows = rowsOnDisk();
    QCOMPARE(rows.size(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(rows.at(i).endsWith(QString("|7|%1|0").arg(GuestRequests::timeText(start + 2 * i))),
                 qPrintable(rows.at(i)));
    QCOMPARE(appendSpy->size(), 7);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(appended().at(4 + i).id, rows.at(i).section('|', 0, 0).toInt());
        QCOMPARE(appended().at(4 + i).message_id, 12);
        QCOMPARE(appended().at(4 + i).room_id, 3);
    }
}

// The rows of one reception second, in the order of their ids, as "id|panel" read by another connection.
static QStringList rowsOfSecond(const QString &recvTime)
{
    OtherProgram reader(gDatabase.databaseName());
    const QString all = reader.text(qPrintable(
        QString("select group_concat(id||'|'||panel_id,';') from (select * from tbl_message_log where recv_time='%1' "
                "order by id)")
            .arg(recvTime)));
    return all == "<failed>" || all.isEmpty() ? QStringList() : all.split(';');
}

void TestGuestDispatch::fullDiskInTheMiddleOfAPassStoresEachCallOnce()
{
    QVERIFY(guestfixture::addPanel(8, panelSubnet, panelDevice + 1, 3));
    SimulatedWallPanel second(panelSubnet, panelDevice + 1, BroadcastSocket::UdpPort);
    QVERIFY(second.isBound());
    int pageCount = 0;
    {
        // The project's file may not grow by a single page, and its message log fills its pages but for a few rows:
        // the first calls of the burst fit, the next one meets a full disk, which SQLite answers by rolling the
        // pass's whole transaction back by itself.
        OtherProgram filler(gDatabase.databaseName());
        pageCount = filler.text("PRAGMA page_count").toInt();
        QVERIFY(pageCount > 0);
        QVERIFY(filler.exec(qPrintable(QString("PRAGMA max_page_count=%1").arg(pageCount))));
        QVERIFY(filler.exec("PRAGMA synchronous=OFF"));
        const QByteArray insert =
            QString("insert into tbl_message_log(message_id,message_type,message_status,panel_id,room_id,"
                    "message_log_remark,recv_time,deal_time) values(12,1,3,7,3,'','%1','')")
                .arg(GuestRequests::timeText(clock - 86400))
                .toUtf8();
        int filled = 0;
        while (filled < 100000 && filler.exec(insert.constData()))
            ++filled;
        QVERIFY(filled > 10);
        QCOMPARE(filler.text("select count(*) from tbl_message_log"), QString::number(filled));
        QVERIFY(filler.exec("delete from tbl_message_log where id > (select max(id) - 5 from tbl_message_log)"));
    }
    QVERIFY(gDatabase.execSql(QString("PRAGMA max_page_count=%1").arg(pageCount)));

    // The whole burst is waiting before the station reads any of it, so that it is read in as few passes as the
    // reading budget allows, each one transaction.
    constexpr int calls = 40;
    for (int i = 0; i < calls; ++i)
        (i % 2 == 0 ? *panel : second).sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(appendSpy->size(), calls);
    const QString second0 = GuestRequests::timeText(clock);

    // What is shown is what is stored: every id shown is a row on disk, and every row on disk was shown with its
    // id; the rest is shown as not saved and kept.
    QStringList shownStored;
    for (const universalSwitchMessage &m : appended()) {
        if (m.id > 0)
            shownStored << QString("%1|%2").arg(m.id).arg(m.panel_id);
    }
    QVERIFY2(guestCalls().unsavedCount() > 0, "the burst did not meet the full disk");
    QCOMPARE(shownStored.size() + guestCalls().unsavedCount(), calls);
    QCOMPARE(rowsOfSecond(second0), shownStored);

    // With room on the disk the kept calls are written: each call exactly once, in the order the panels sent
    // them, each shown once with its row's id.
    QVERIFY(gDatabase.execSql("PRAGMA max_page_count=1073741823"));
    QTRY_COMPARE(guestCalls().unsavedCount(), 0);
    const QStringList rows = rowsOfSecond(second0);
    QCOMPARE(rows.size(), calls);
    QStringList allShown;
    for (const universalSwitchMessage &m : appended()) {
        if (m.id > 0)
            allShown << QString("%1|%2").arg(m.id).arg(m.panel_id);
    }
    QCOMPARE(allShown, rows);
    for (int i = 0; i < calls; ++i)
        QVERIFY2(rows.at(i).endsWith(i % 2 == 0 ? "|7" : "|8"), qPrintable(rows.join(' ')));
}

void TestGuestDispatch::serviceRequestsKeptKeepTheirDayRow()
{
    // A request of the day is open; staff leave it. The guest switches it off and on again while another program
    // holds the project: the day's row is cancelled and re-opened when the project can be written, not doubled.
    QVERIFY(guestfixture::addLogRow(11, 0, 0, 7, 3, "2026-12-10 08:00:00"));
    const int row = queryIntValue("select max(id) as id from tbl_message_log", "id");
    const qint64 start = clock;
    OtherProgram other(gDatabase.databaseName());
    panel->sendSwitch(serviceSwitch, 0);
    QTRY_COMPARE(window->pendingGuestRequests().size(), 1);
    QVERIFY(other.holdExclusive());
    clock += GuestRequests::debounceSeconds;
    QTRY_COMPARE(guestCalls().unsavedCount(), 1);
    QVERIFY(window->pendingGuestRequests().isEmpty());
    QCOMPARE(appendSpy->size(), 0);

    QVERIFY(other.release());
    QTRY_COMPARE(guestCalls().unsavedCount(), 0);
    QCOMPARE(rowsOnDisk(), QStringList(QString("%1|7|%2|1").arg(row).arg(GuestRequests::timeText(start))));
    QCOMPARE(appendSpy->size(), 1);
    QCOMPARE(appended().at(0).id, row);
    QCOMPARE(appended().at(0).message_status, 1);
}

void TestGuestDispatch::refusedReopenOrCancelIsNotAnnounced_data()
{
    QTest::addColumn<int>("rowStatus");
    QTest::addColumn<int>("state");
    QTest::newRow("re-open of a cancelled request") << 1 << 1;
    QTest::newRow("cancel of an open request") << 0 << 0;
}

void TestGuestDispatch::refusedReopenOrCancelIsNotAnnounced()
{
    QFETCH(int, rowStatus);
    QFETCH(int, state);
    QVERIFY(guestfixture::addLogRow(11, 0, rowStatus, 7, 3, "2026-12-10 08:00:00"));
    const int row = queryIntValue("select max(id) as id from tbl_message_log", "id");
    QVERIFY(refuseWrites("update"));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QString("guest call not stored .*request of panel 1\\.20, switch 5 %1.*"
                                                    "row %2: database or disk is full")
                                                .arg(state ? "on" : "off")
                                                .arg(row)));

    const qint64 start = clock;
    panel->sendSwitch(serviceSwitch, quint8(state));
    QTRY_COMPARE(window->pendingGuestRequests().size(), 1);
    // The panel reads the answer in a turn of its own, after the station has taken the call.
    QTRY_COMPARE(panel->answers.size(), 1);
    QCOMPARE(panel->answers.at(0), expectedAnswer(serviceSwitch, quint8(state)));
    clock = start + 20;
    QTRY_VERIFY(window->pendingGuestRequests().isEmpty());
    QTRY_COMPARE(window->toast()->messages().size(), 1);
    QVERIFY(window->toast()->messages().at(0).endsWith(notWritten));

    // The row keeps the state the log holds, and nothing says otherwise.
    QVERIFY(appendSpy->isEmpty());
    QCOMPARE(guestfixture::logRowCount(), 1);
    QCOMPARE(queryIntValue("select message_status from tbl_message_log where id=?", {row}, "message_status"),
             rowStatus);
    clock = start;
}

void TestGuestDispatch::alarmsAsFastAsThePanelSendsAreEachLoggedOnce()
{
    const int count = 1000;
    for (int i = 0; i < count; ++i)
        panel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE_WITH_TIMEOUT(appendSpy->size(), count, 60000);
    QTRY_COMPARE(panel->answers.size(), count);
    QCOMPARE(guestfixture::logRowCount(), count);
    QSet<int> ids;
    for (const universalSwitchMessage &m : appended())
        ids.insert(m.id);
    QCOMPARE(ids.size(), count);
    QVERIFY(!ids.contains(0));
    QCOMPARE(queryIntValue("select count(*) as n from tbl_message_log where id between ? and ?",
                           {*std::min_element(ids.begin(), ids.end()), *std::max_element(ids.begin(), ids.end())}, "n"),
             count);
    QCOMPARE(gDatabase.transactionDepth(), 0);
}

// Rows of the message log in the project file, read beside the station's own connection.
static QList<int> messageLogIds(const QString &file)
{
    CppSQLite3DB other;
    other.setDatabaseName(file);
    QList<int> ids;
    QSqlQuery q = other.querySql("select id from tbl_message_log order by id");
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

static void chooseProject(ModalAnswers &modal, const QString &name)
{
    modal.answer<ProjectSelectDlg>([name](ProjectSelectDlg &dialog) {
        dialog.projectName = name;
        return int(QDialog::Accepted);
    });
}

void TestGuestDispatch::guestCallDuringTheSwitchWarningStaysInItsProject()
{
    // The chosen project has no database yet, so the switch warns first; a guest calls meanwhile.
    QVERIFY(addProject("Second"));
    const QString homeFile = ProjectSwitch::databasePath("Home");
    QString fileDuringWarning;
    bool logged = false;
    modal.answer<ORVMessageBox>([&](ORVMessageBox &) {
        panel->sendSwitch(alarmSwitch, 1);
        logged = appendSpy->wait(5000);
        fileDuringWarning = gDatabase.databaseName();
        return int(QDialog::Accepted);
    });
    chooseProject(modal, "Second");
    emit window->menu()->signalsProjectSetting("Home");
    modal.forget<ORVMessageBox>();

    QVERIFY(logged);
    QCOMPARE(fileDuringWarning, homeFile);
    QCOMPARE(gDatabase.databaseName(), ProjectSwitch::databasePath("Second"));
    const int id = appended().at(0).id;
    QVERIFY(id > 0);
    QCOMPARE(guestfixture::logRowCount(), 0);
    QCOMPARE(messageLogIds(homeFile), QList<int>({id}));
}

void TestGuestDispatch::pendingRequestsStayWithTheProjectTheyWereMadeIn()
{
    // A valid project to switch to, made while the message log is still empty.
    QVERIFY(addProject("Second"));
    QVERIFY(QDir().mkpath(gAppDirPath + "/database/Second"));
    QFile::remove(ProjectSwitch::databasePath("Second"));
    QVERIFY(QFile::copy(ProjectSwitch::databasePath("Home"), ProjectSwitch::databasePath("Second")));

    const qint64 start = clock;
    panel->sendSwitch(serviceSwitch, 1);
    QTRY_COMPARE(window->pendingGuestRequests().size(), 1);
    chooseProject(modal, "Second");
    emit window->menu()->signalsProjectSetting("Home");

    QCOMPARE(gDatabase.databaseName(), ProjectSwitch::databasePath("Second"));
    QVERIFY(window->pendingGuestRequests().isEmpty());
    QCOMPARE(appendSpy->size(), 1);
    const universalSwitchMessage stored = appended().at(0);
    QCOMPARE(stored.message_status, 0);
    QCOMPARE(messageLogIds(ProjectSwitch::databasePath("Home")), QList<int>({stored.id}));

    // The debounce running out later writes nothing into the new project.
    clock = start + 25;
    QVERIFY(nextSwitchCheck());
    QCOMPARE(appendSpy->size(), 1);
    QCOMPARE(guestfixture::logRowCount(), 0);
    clock = start;
}

// A guest call as the table below writes it: its message, the status its row ends with, and its reception time
// in seconds after the start of the case.
static QString expectedRow(int messageId, int status, qint64 start, int offset)
{
    return QString("%1|%2|%3").arg(messageId).arg(status).arg(GuestRequests::timeText(start + offset));
}

// The rows on disk without their ids, in id order: "message|status|recv_time". Ids must rise with arrival.
static QStringList rowsByMessage()
{
    OtherProgram reader(gDatabase.databaseName());
    const QString all = reader.text("select group_concat(message_id||'|'||message_status||'|'||recv_time,';') "
                                    "from (select * from tbl_message_log order by id)");
    return all == "<failed>" || all.isEmpty() ? QStringList() : all.split(';');
}

void TestGuestDispatch::answeredCallsAreOnDiskOnceInArrivalOrder_data()
{
    // The script: "a1"/"a0" the alarm switch on/off, "b1" the second alarm, "s1"/"s0" the service switch on/off,
    // "+N" N seconds pass (and the window checks its debounce), "F" the fault begins, "R" it ends.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected"); // "message|status|offset", in id order

    const QStringList alarmsInOrder = {"12|0|0", "13|0|1", "12|0|2", "12|0|3"};
    for (const char *fault : {"exclusive", "reserved", "read", "full"}) {
        QTest::addRow("%s: alarms before, during and after", fault)
            << fault << "a1 +1 F b1 +1 a1 R +1 a0" << alarmsInOrder;
        QTest::addRow("%s: alarms behind a kept one whatever the fault", fault)
            << fault << "F a1 +1 b1 R +1 a1 +1 a0" << alarmsInOrder;
        // Switched on and off again within the debounce while kept: the guest withdrew it, nothing is logged. Off
        // after its debounce, its row is cancelled (and stamped with the time of the cancel).
        QTest::addRow("%s: request withdrawn while kept", fault) << fault << "F s1 +5 s0 R +30" << QStringList();
        QTest::addRow("%s: request withdrawn, its on kept, its off live", fault)
            << fault << "s1 F +20 R s0 +30" << QStringList({"11|1|20"});
        QTest::addRow("%s: request withdrawn behind its kept on", fault)
            << fault << "s1 F +20 s0 R +30" << QStringList({"11|1|20"});
        // The off's debounce runs out while its on is still kept: it must not find the day without a row.
        QTest::addRow("%s: request withdrawn long before its kept on is written", fault)
            << fault << "s1 F +20 s0 +25 R +5" << QStringList({"11|1|20"});
        QTest::addRow("%s: request kept through its debounce", fault)
            << fault << "F s1 +25 a1 R +1" << QStringList({"11|0|0", "12|0|25"});
        QTest::addRow("%s: alarm before a kept request's debounce ends", fault)
            << fault << "F s1 +5 a1 R +30" << QStringList({"12|0|5", "11|0|0"});
    }
}

void TestGuestDispatch::answeredCallsAreOnDiskOnceInArrivalOrder()
{
    QFETCH(QString, fault);
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    QVERIFY(guestfixture::addMessage(13, 1, "Fall", "message_03", secondAlarmSwitch));
    const qint64 start = clock;
    OtherProgram other(gDatabase.databaseName());
    auto begin = [&] {
        if (fault == "exclusive")
            return other.holdExclusive();
        if (fault == "reserved")
            return other.exec("BEGIN IMMEDIATE");
        if (fault == "read")
            return other.holdRead("tbl_message_log");
        faultydisk::setFull(true);
        return true;
    };
    auto end = [&] {
        if (fault == "full") {
            faultydisk::setFull(false);
            return true;
        }
        return other.release();
    };

    int sent = 0;
    for (const QString &step : script.split(' ')) {
        if (step == "F") {
            QVERIFY(begin());
        } else if (step == "R") {
            QVERIFY(end());
        } else if (step.startsWith('+')) {
            clock += step.mid(1).toInt();
            QVERIFY(nextSwitchCheck());
        } else {
            const int switchNo = step[0] == 'a' ? alarmSwitch : step[0] == 'b' ? secondAlarmSwitch : serviceSwitch;
            panel->sendSwitch(switchNo, quint8(step[1] == '1'));
            // Answered, and so handled: the answer goes out in the same turn as the call is taken.
            ++sent;
            QTRY_COMPARE(panel->answers.size(), sent);
        }
    }
    // Everything kept is written once the project can be written, and every debounce runs out.
    QTRY_COMPARE(guestCalls().unsavedCount(), 0);
    clock += GuestRequests::debounceSeconds;
    QVERIFY(nextSwitchCheck());
    QTRY_VERIFY(window->pendingGuestRequests().isEmpty());
    QVERIFY(nextSwitchCheck());

    QStringList want;
    for (const QString &row : expected)
        want.append(expectedRow(row.section('|', 0, 0).toInt(), row.section('|', 1, 1).toInt(), start,
                                row.section('|', 2, 2).toInt()));
    QCOMPARE(rowsByMessage(), want);
    QVERIFY(!QFile::exists(CallJournal::pathFor(gDatabase.databaseName())));
    // What is shown: every stored row once, with its id; nothing shown as stored that is not on disk.
    const QStringList rows = rowsOnDisk();
    QSet<int> onDisk;
    for (const QString &row : rows)
        onDisk.insert(row.section('|', 0, 0).toInt());
    QSet<int> shown;
    for (const universalSwitchMessage &m : appended())
        if (m.id > 0) {
            QVERIFY2(onDisk.contains(m.id), qPrintable(QString("shown as stored, not on disk: %1").arg(m.id)));
            shown.insert(m.id);
        }
    QCOMPARE(shown, onDisk);
    QCOMPARE(window->pendingGuestRequests().size(), 0);
    clock = start;
}

void TestGuestDispatch::fullDiskInTheMiddleOfAPassLosesAndDoublesNothing()
{
    QVERIFY(guestfixture::addMessage(13, 1, "Fall", "message_03", secondAlarmSwitch));
    // The file may grow by one page: the burst's inserts fill it and then fail as on a full disk.
    const int pages = queryIntValue("pragma page_count", "page_count");
    QVERIFY(pages > 0);
    QVERIFY(gDatabase.execSql(QString("pragma max_page_count=%1").arg(pages + 1)));
    const int count = 300;
    for (int i = 0; i < count; ++i)
        panel->sendSwitch(i % 3 == 0 ? secondAlarmSwitch : alarmSwitch, 1);
    QTRY_COMPARE_WITH_TIMEOUT(panel->answers.size(), count, 30000);
    QTRY_VERIFY(guestCalls().unsavedCount() > 0);
    QTRY_VERIFY(QFile::exists(CallJournal::pathFor(gDatabase.databaseName())));

    // Space again: every call once, in the order the panel sent them.
    QVERIFY(gDatabase.execSql("pragma max_page_count=1073741823"));
    QTRY_COMPARE_WITH_TIMEOUT(guestCalls().unsavedCount(), 0, 30000);
    const QStringList rows = rowsByMessage();
    QCOMPARE(rows.size(), count);
    for (int i = 0; i < count; ++i)
        QCOMPARE(rows.at(i).section('|', 0, 0).toInt(), i % 3 == 0 ? 13 : 12);
    QVERIFY(!QFile::exists(CallJournal::pathFor(gDatabase.databaseName())));
    QCOMPARE(gDatabase.transactionDepth(), 0);
}

void TestGuestDispatch::keptCallsGoIntoTheJournalBeforeThePassEnds()
{
    const qint64 start = clock;
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    panel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(panel->answers.size(), 1);
    // The answer went out in the pass that took the call: the journal holds it by now.
    QTRY_COMPARE(CallJournal::read(gDatabase.databaseName()).size(), 1);
    const CallJournal::Call call = CallJournal::read(gDatabase.databaseName()).at(0);
    QCOMPARE(int(call.subnet), int(panelSubnet));
    QCOMPARE(int(call.device), int(panelDevice));
    QCOMPARE(int(call.switchNo), alarmSwitch);
    QCOMPARE(int(call.state), 1);
    QCOMPARE(call.recvSeconds, start);

    // A record torn by a crash after it is left alone.
    {
        QFile journal(CallJournal::pathFor(gDatabase.databaseName()));
        QVERIFY(journal.open(QIODevice::Append));
        QVERIFY(journal.write(QByteArray(CallJournal::recordSize / 2, 'x')) > 0);
    }
    QCOMPARE(CallJournal::read(gDatabase.databaseName()).size(), 1);
    QVERIFY(other.release());
    QTRY_COMPARE(guestCalls().unsavedCount(), 0);
    QCOMPARE(rowsByMessage(), QStringList(expectedRow(12, 0, start, 0)));
    // Emptied only now that the row is committed.
    QVERIFY(!QFile::exists(CallJournal::pathFor(gDatabase.databaseName())));
}

void TestGuestDispatch::callsKeptForAProjectLeftAreWrittenThereLater()
{
    QVERIFY(addProject("Second"));
    QVERIFY(QDir().mkpath(gAppDirPath + "/database/Second"));
    QFile::remove(ProjectSwitch::databasePath("Second"));
    QVERIFY(QFile::copy(ProjectSwitch::databasePath("Home"), ProjectSwitch::databasePath("Second")));
    const QString homeFile = ProjectSwitch::databasePath("Home");

    const qint64 start = clock;
    OtherProgram other(homeFile);
    QVERIFY(other.holdExclusive());
    panel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(panel->answers.size(), 1);
    clock += 1;
    panel->sendSwitch(serviceSwitch, 1);
    QTRY_COMPARE(panel->answers.size(), 2);
    QTRY_COMPARE(CallJournal::read(homeFile).size(), 2);

    // Leaving the project cannot write them: they stay in its journal, and the log says so.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("2 guest calls of project Home could not be written before "
                                                          "the project is left.*stay in its journal"));
    chooseProject(modal, "Second");
    emit window->menu()->signalsProjectSetting("Home");
    QCOMPARE(gDatabase.databaseName(), ProjectSwitch::databasePath("Second"));
    QCOMPARE(guestCalls().unsavedCount(), 0);
    QCOMPARE(CallJournal::read(homeFile).size(), 2);
    QCOMPARE(guestfixture::logRowCount(), 0);

    // Back on the project once the other program is done: the calls are written there, by their own times.
    QVERIFY(other.release());
    chooseProject(modal, "Home");
    emit window->menu()->signalsProjectSetting("Second");
    QCOMPARE(gDatabase.databaseName(), homeFile);
    QTRY_COMPARE(guestCalls().unsavedCount(), 0);
    clock += GuestRequests::debounceSeconds;
    QVERIFY(nextSwitchCheck());
    QTRY_COMPARE(rowsByMessage(), QStringList({expectedRow(12, 0, start, 0), expectedRow(11, 0, start, 1)}));
    QVERIFY(!QFile::exists(CallJournal::pathFor(homeFile)));
    clock = start;
}

void TestGuestDispatch::quitWritesWhatItCanAndJournalsTheRest_data()
{
    QTest::addColumn<bool>("lockAtQuit");
    QTest::addColumn<bool>("appQuits"); // the application's event loop ends, as when staff close the station
    QTest::newRow("lock ended just before the last try") << false << false;
    QTest::newRow("lock still held at the last try") << true << false;
    QTest::newRow("lock ended just before the quit") << false << true;
}

void TestGuestDispatch::quitWritesWhatItCanAndJournalsTheRest()
{
    QFETCH(bool, lockAtQuit);
    QFETCH(bool, appQuits);
    // The retry would come long after the quit.
    guestCalls().setRetryInterval(600000);
    const QString file = gDatabase.databaseName();
    const qint64 start = clock;
    OtherProgram other(file);
    QVERIFY(other.holdExclusive());
    for (int i = 0; i < 3; ++i) {
        panel->sendSwitch(alarmSwitch, 1);
        QTRY_COMPARE(panel->answers.size(), i + 1);
        clock += 1;
    }
    if (!lockAtQuit)
        QVERIFY(other.release());
    // A service request still in its debounce at the quit is stored too.
    // (It waits behind the kept alarms, as every call does while any is kept.)
    panel->sendSwitch(serviceSwitch, 1);
    QTRY_COMPARE(panel->answers.size(), 4);
    QCOMPARE(guestCalls().unsavedCount(), 4);

    if (lockAtQuit)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("4 guest calls of project Home could not be written before the "
                                                "station ends.*stay in its journal"));
    if (appQuits) {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCOMPARE(QCoreApplication::exec(), 0);
    } else {
        guestCalls().finishProject("the station ends");
    }
    guestCalls().setRetryInterval(tick);
    QCOMPARE(guestCalls().unsavedCount(), 0);
    const QStringList all = {expectedRow(12, 0, start, 0), expectedRow(12, 0, start, 1), expectedRow(12, 0, start, 2),
                             expectedRow(11, 0, start, 3)};
    if (!lockAtQuit) {
        QCOMPARE(rowsByMessage(), all);
        QVERIFY(!QFile::exists(CallJournal::pathFor(file)));
        return;
    }
    QCOMPARE(CallJournal::read(file).size(), 4);
    // The next start takes them up and writes them, exactly once.
    QVERIFY(other.release());
    guestCalls().takeUpJournal();
    QTRY_COMPARE(guestCalls().unsavedCount(), 0);
    clock += GuestRequests::debounceSeconds;
    QVERIFY(nextSwitchCheck());
    QTRY_COMPARE(rowsByMessage(), all);
    QVERIFY(!QFile::exists(CallJournal::pathFor(file)));
    clock = start;
}

void TestGuestDispatch::journalThatCannotBeWrittenIsToldAsARisk()
{
    // Both places of the journal are taken by folders: the calls can be kept in memory only.
    const QString journal = CallJournal::pathFor(gDatabase.databaseName());
    const QString second = CallJournal::secondPathFor(gDatabase.databaseName());
    QVERIFY(QDir().mkpath(journal));
    QVERIFY(QDir().mkpath(second));
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    panel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(panel->answers.size(), 1);
    QTRY_COMPARE(window->toast()->messages().size(), 2);
    QVERIFY2(window->toast()->messages().at(1).contains("they are lost if the station ends"),
             qPrintable(window->toast()->messages().at(1)));
    QCOMPARE(guestCalls().unsavedCount(), 1);

    // Still written once the project can be written.
    QVERIFY(QDir(journal).removeRecursively());
    QVERIFY(QDir(second).removeRecursively());
    QVERIFY(other.release());
    QTRY_COMPARE(guestCalls().unsavedCount(), 0);
    QCOMPARE(rowsByMessage().size(), 1);
}

void TestGuestDispatch::loginReplyFloodKeepsTheToastShort()
{
    // Failure replies nobody asked for, many of them alike: each text waits once, and only a few wait.
    // The first text stays on show, so that the queue holds still until it is read, however long that takes.
    window->toast()->setAutoHideDuration(60000);
    QSignalSpy state(&gBroadcastSocket, &BroadcastSocket::signalsNetworkConnectState);
    auto reply = [&](quint16 opcode, int result) {
        const QByteArray head = opcode == 0x00A3 ? QByteArray::fromHex("CCCC001000A3") + QByteArray(7, '\0')
                                                 : QByteArray::fromHex("CCCC000C00A4") + QByteArray(3, '\0');
        panel->sendRaw(makeServerPacket(head + char(result)));
    };
    for (int i = 0; i < 50; ++i)
        reply(0x00A3, 3);
    for (int result : {1, 2, 4, 9})
        reply(0x00A3, result);
    for (int result : {2, 3, 4, 5, 6, 0})
        reply(0x00A4, result);
    QTRY_COMPARE(state.size(), 60);

    const QStringList waiting = window->toast()->messages().mid(1);
    QVERIFY(waiting.size() <= MainWindow::toastQueueLimit);
    QCOMPARE(QSet<QString>(waiting.begin(), waiting.end()).size(), waiting.size());
    QCOMPARE(waiting.last(), QString("Failed To Connect IPPORT"));
}

QTEST_MAIN(TestGuestDispatch)
#include "tst_guestdispatch.moc"
