// The guest intake without any window: a simulated wall panel on loopback and the intake on the hub, as the shell
// connects it. The answer to every universal-switch frame byte for byte and before the panel is looked up, alarms
// logged at once, service requests through their debounce on a test clock, and the requests still waiting when
// the project is left.

#include "core/queryhelpers.h"
#include "devicelink/broadcastsocket.h"
#include "model/guestrequestintake.h"
#include "model/guestrequests.h"
#include "tests/support/buspeercrc.h"
#include "tests/support/busprobe.h"
#include "tests/support/guestfixture.h"
#include "tests/support/messagemodel.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/simulateddevice.h"
#include "tests/support/simulatedwallpanel.h"
#include "tests/support/statementwatch.h"
#include "tests/support/stationfixture.h"
#include "tests/support/switchchecks.h"
#include "tests/support/testenv.h"

#include <QtTest>

#include <cstring>

namespace {
constexpr int tick = 20;
constexpr quint8 panelSubnet = 1;
constexpr quint8 panelDevice = 20;
constexpr int serviceSwitch = 5;
constexpr int alarmSwitch = 6;

// The station's answer as the panel must receive it: from 127.0.0.2, lead-in, station address, type CC C2.
QByteArray expectedAnswer(quint8 switchNo, quint8 state)
{
    QByteArray frame = QByteArray::fromHex("7F000002") + "VOVUZAVIZE" + QByteArray::fromHex("AAAA");
    QByteArray body = QByteArray::fromHex("0D");
    body.append(char(stationfixture::stationSubnet)).append(char(stationfixture::stationDevice));
    body.append(QByteArray::fromHex("CCC2E01DFFFF"));
    body.append(char(switchNo)).append(char(state));
    return frame + buspeer::withCrc(body);
}

} // namespace

class TestGuestRequestIntake : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void answerIsExact_data();
    void answerIsExact();
    void answeredBeforeThePanelIsLookedUp();
    void serviceRequestWaitsForItsDebounce();
    void pendingRequestsAreStoredWhenTheProjectIsLeft();
    void framesOfOnePassAreStoredTogether();
    void heldFramesAreStoredWhenTheirHoldEnds();
    void heldFramesAreStoredBeforeTheProjectIsLeft();
    void framesFromOutsideAPassAreNotHeld();

private:
    QList<universalSwitchMessage> appended() const;
    // Waits for the intake's next check of the debounce; what it stores is stored when this returns.
    bool nextSwitchCheck() const;

    QTemporaryDir home;
    qint64 clock = 0;
    // The guest calls of one test, made afresh for each; the intake hands its frames to them.
    QScopedPointer<GuestCalls> calls;
    QScopedPointer<SimulatedWallPanel> panel;
    QScopedPointer<GuestRequestIntake> intake;
    QScopedPointer<QSignalSpy> appendSpy;
};

void TestGuestRequestIntake::initTestCase()
{
    testenv::useFreshHome(home);
    clock = QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0), Qt::LocalTime).toSecsSinceEpoch();
}

void TestGuestRequestIntake::init()
{
    calls.reset(new GuestCalls(&testmessages::model()));
    calls->setRetryInterval(tick);
    calls->setClock([this] { return clock; });
    REQUIRE_PRIVATE_NETWORK();
    stationfixture::prepareProject(home.path(), LocalNetwork);
    gNetworkType = LocalNetwork;
    QVERIFY(guestfixture::addPanel(7, panelSubnet, panelDevice, 3));
    QVERIFY(guestfixture::addMessage(11, 0, "Clean the room", "message_01", serviceSwitch));
    QVERIFY(guestfixture::addMessage(12, 1, "Emergency", "message_02", alarmSwitch));
    panel.reset(new SimulatedWallPanel(panelSubnet, panelDevice, BroadcastSocket::UdpPort));
    QVERIFY(panel->isBound());
    QVERIFY(gBroadcastSocket.connectNetwork());

    intake.reset(new GuestRequestIntake(calls.data()));
    connect(&gBroadcastSocket, &BroadcastSocket::dataIsComming, intake.data(), &GuestRequestIntake::dataIsComming);
    intake->start(tick);
    appendSpy.reset(new QSignalSpy(&gBroadcastSocket, &BroadcastSocket::signalsAppendMessage));
}

void TestGuestRequestIntake::cleanup()
{
    calls->forgetUnsaved("the test ended");
    appendSpy.reset();
    intake.reset();
    panel.reset();
    gBroadcastSocket.shutDown();
    calls.reset();
}

void TestGuestRequestIntake::cleanupTestCase()
{
    gDatabase.close();
}

QList<universalSwitchMessage> TestGuestRequestIntake::appended() const
{
    return switchchecks::appended(*appendSpy);
}

bool TestGuestRequestIntake::nextSwitchCheck() const
{
    return switchchecks::nextCheck(intake->universalSwitchTimer());
}

void TestGuestRequestIntake::answerIsExact_data()
{
    QTest::addColumn<int>("sourceDevice");
    QTest::addColumn<int>("switchNo");
    QTest::addColumn<int>("stateByte");
    QTest::addColumn<int>("targetSubnet");
    QTest::addColumn<int>("targetDevice");
    QTest::addColumn<int>("answeredState");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("pending");
    QTest::newRow("alarm on as 0x64, to all") << int(panelDevice) << alarmSwitch << 0x64 << 255 << 255 << 1 << 1 << 0;
    QTest::newRow("service off, to the station") << int(panelDevice) << serviceSwitch << 0 << 1 << 254 << 0 << 0 << 1;
    QTest::newRow("switch without message") << int(panelDevice) << 200 << 1 << 255 << 255 << 1 << 0 << 0;
    QTest::newRow("panel not configured") << 77 << alarmSwitch << 1 << 255 << 255 << 1 << 0 << 0;
}

void TestGuestRequestIntake::answerIsExact()
{
    QFETCH(int, sourceDevice);
    QFETCH(int, switchNo);
    QFETCH(int, stateByte);
    QFETCH(int, targetSubnet);
    QFETCH(int, targetDevice);
    QFETCH(int, answeredState);
    QFETCH(int, stored);
    QFETCH(int, pending);
    SimulatedWallPanel sender(panelSubnet, quint8(sourceDevice), BroadcastSocket::UdpPort);
    QVERIFY(sender.isBound());
    SimulatedDevice listener(busprobe::subnet, busprobe::device, BroadcastSocket::UdpPort);
    listener.answers = false;
    QVERIFY(listener.isBound());
    QSignalSpy answers(&sender, &SimulatedWallPanel::answerReceived);
    sender.sendSwitch(switchNo, quint8(stateByte), quint8(targetSubnet), quint8(targetDevice));
    QVERIFY(answers.wait());
    QCOMPARE(sender.answers.at(0), expectedAnswer(quint8(switchNo), quint8(answeredState)));
    // Whatever else the frame brought about has gone out before a probe sent now: one answer and nothing more.
    QVERIFY(busprobe::reaches(listener));
    QCOMPARE(listener.framesFromStation.size(), 2);
    QCOMPARE(listener.framesFromStation.at(0), expectedAnswer(quint8(switchNo), quint8(answeredState)));
    QCOMPARE(appendSpy->size(), stored);
    QCOMPARE(guestfixture::logRowCount(), stored);
    QCOMPARE(intake->pendingGuestRequests().size(), pending);
}

void TestGuestRequestIntake::answeredBeforeThePanelIsLookedUp()
{
    // A listener that hears what the station sends, and a probe sent when the station's connection starts the first
    // statement that reads or writes the project after the frame came (looking its panel up; the transaction of the
    // reading pass may open before): the answer must travel before it.
    SimulatedDevice listener(busprobe::subnet, busprobe::device, BroadcastSocket::UdpPort);
    listener.answers = false;
    QVERIFY(listener.isBound());
    QVERIFY(gDatabase.execSql("select 1"));
    int statements = 0;
    {
        const StatementWatch firstRead(
            [](const QByteArray &sql) {
                const QByteArray statement = sql.trimmed().toUpper();
                for (const char *control : {"SAVEPOINT", "RELEASE", "BEGIN", "COMMIT", "END", "ROLLBACK"}) {
                    if (statement.startsWith(control))
                        return false;
                }
                return true;
            },
            [&statements] {
                if (statements++ == 0)
                    busprobe::send();
            });
        QVERIFY(firstRead.isWatching());
        panel->sendSwitch(alarmSwitch, 1);
        QTRY_COMPARE(appendSpy->size(), 1);
    }
    QVERIFY(appended().at(0).id > 0);
    QVERIFY(statements > 0);
    QTRY_COMPARE(listener.framesFromStation.size(), 2);
    QCOMPARE(listener.framesFromStation.at(0), expectedAnswer(alarmSwitch, 1));
    QVERIFY(busprobe::isProbe(listener.framesFromStation.at(1)));
}

void TestGuestRequestIntake::serviceRequestWaitsForItsDebounce()
{
    panel->sendSwitch(serviceSwitch, 1);
    QTRY_COMPARE(intake->pendingGuestRequests().size(), 1);
    QTRY_COMPARE(panel->answers.size(), 1);
    // A repeat of the same state keeps the first reception time.
    clock += 10;
    panel->sendSwitch(serviceSwitch, 1);
    QTRY_COMPARE(panel->answers.size(), 2);
    QCOMPARE(intake->pendingGuestRequests().size(), 1);
    QCOMPARE(qint64(intake->pendingGuestRequests().at(0).recv_seconds), clock - 10);

    clock += 9;
    QVERIFY(nextSwitchCheck());
    QVERIFY(appendSpy->isEmpty());
    QCOMPARE(intake->pendingGuestRequests().size(), 1);

    clock += 1;
    QVERIFY(nextSwitchCheck());
    QCOMPARE(appendSpy->size(), 1);
    QVERIFY(intake->pendingGuestRequests().isEmpty());
    const universalSwitchMessage msg = appended().at(0);
    QVERIFY(msg.id > 0);
    QCOMPARE(msg.message_id, 11);
    QCOMPARE(msg.message_status, 0);
    QCOMPARE(guestfixture::logRowCount(), 1);

    // Stopped, the intake checks no more.
    intake->stop();
    QVERIFY(!intake->universalSwitchTimer().isActive());
}

void TestGuestRequestIntake::pendingRequestsAreStoredWhenTheProjectIsLeft()
{
    panel->sendSwitch(serviceSwitch, 1);
    QTRY_COMPARE(intake->pendingGuestRequests().size(), 1);
    intake->stop();
    // Left five seconds into its debounce: stored now, in the project it was made in.
    clock += 5;
    intake->storePendingBeforeLeaving();
    QVERIFY(intake->pendingGuestRequests().isEmpty());
    QCOMPARE(appendSpy->size(), 1);
    QVERIFY(appended().at(0).id > 0);
    QCOMPARE(guestfixture::logRowCount(), 1);
}

void TestGuestRequestIntake::framesOfOnePassAreStoredTogether()
{
    // Neither the switch timer's tick nor the hold's end comes between: the held frames wait for storeHeld().
    intake->stop();
    intake->setHoldInterval(3600 * 1000);
    // Busy once two frames came within the hour.
    intake->setBusyRate(2, 3600 * 1000);
    // All four are in the socket before the station reads it: reading passes hand them on.
    panel->sendSwitch(alarmSwitch, 1);
    panel->sendSwitch(alarmSwitch, 1);
    panel->sendSwitch(alarmSwitch, 0);
    panel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(panel->answers.size(), 4);
    QCOMPARE(panel->answers.at(0), expectedAnswer(alarmSwitch, 1));
    QCOMPARE(panel->answers.at(2), expectedAnswer(alarmSwitch, 0));
    QCOMPARE(panel->answers.at(3), expectedAnswer(alarmSwitch, 1));
    // The first two, on a quiet bus, are stored at once; the two behind them are held.
    QCOMPARE(appendSpy->size(), 2);
    QCOMPARE(guestfixture::logRowCount(), 2);
    QCOMPARE(intake->heldFrameCount(), 2);

    clock += 3;
    intake->storeHeld();
    QCOMPARE(intake->heldFrameCount(), 0);
    QCOMPARE(guestfixture::logRowCount(), 4);
    const QList<universalSwitchMessage> msgs = appended();
    QCOMPARE(msgs.size(), 4);
    for (int i = 0; i < msgs.size(); ++i) {
        QVERIFY(msgs.at(i).id > 0);
        QCOMPARE(msgs.at(i).message_id, 12);
        QCOMPARE(msgs.at(i).message_status, 0);
        // Stamped when they came, not when they were stored.
        QCOMPARE(qint64(msgs.at(i).recv_seconds), clock - 3);
        if (i > 0)
            QVERIFY(msgs.at(i).id > msgs.at(i - 1).id);
    }
    QCOMPARE(msgs.at(2).switch_state, 0);
    QCOMPARE(msgs.at(3).switch_state, 1);
}

void TestGuestRequestIntake::heldFramesAreStoredWhenTheirHoldEnds()
{
    intake->stop();
    intake->setHoldInterval(tick);
    intake->setBusyRate(1, 3600 * 1000);
    panel->sendSwitch(alarmSwitch, 1);
    panel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(panel->answers.size(), 2);
    QTRY_COMPARE(guestfixture::logRowCount(), 2);
    QCOMPARE(intake->heldFrameCount(), 0);
    QCOMPARE(appendSpy->size(), 2);
}

void TestGuestRequestIntake::heldFramesAreStoredBeforeTheProjectIsLeft()
{
    intake->stop();
    intake->setHoldInterval(3600 * 1000);
    intake->setBusyRate(1, 3600 * 1000);
    panel->sendSwitch(alarmSwitch, 1);
    panel->sendSwitch(serviceSwitch, 1);
    QTRY_COMPARE(panel->answers.size(), 2);
    QCOMPARE(intake->heldFrameCount(), 1);
    QVERIFY(intake->pendingGuestRequests().isEmpty());
    // The held service request goes through the list and, with it, into the project it came in.
    intake->storePendingBeforeLeaving();
    QCOMPARE(intake->heldFrameCount(), 0);
    QVERIFY(intake->pendingGuestRequests().isEmpty());
    QCOMPARE(guestfixture::logRowCount(), 2);
    QCOMPARE(appendSpy->size(), 2);
    QCOMPARE(appended().at(1).message_id, 11);
}

void TestGuestRequestIntake::framesFromOutsideAPassAreNotHeld()
{
    intake->setHoldInterval(3600 * 1000);
    intake->setBusyRate(1, 3600 * 1000);
    // Handed to the hub by hand, one right after the other, as no reading pass of the bus does.
    const QByteArray frame = panel->switchFrame(alarmSwitch, 1);
    static quint8 buffer[BroadcastSocket::PacketBufferSize];
    for (int i = 1; i <= 2; ++i) {
        std::memset(buffer, 0, sizeof buffer);
        std::memcpy(buffer, frame.constData(), size_t(frame.size()));
        emit gBroadcastSocket.dataIsComming(buffer, frame.size());
        QCOMPARE(intake->heldFrameCount(), 0);
        QCOMPARE(guestfixture::logRowCount(), i);
        QCOMPARE(appendSpy->size(), i);
    }
}

QTEST_MAIN(TestGuestRequestIntake)
#include "tst_guestrequestintake.moc"
