// The server login packets byte for byte, the machine identifier they carry, the reading of the replies, and
// the cycle of attempts against a simulated cloud server on 127.0.0.1:6010 and a simulated router reached as the
// "domain" 127.0.0.1, without a window.

#include "core/appsettings.h"
#include "model/serverlogin.h"
#include "tests/support/buspeercrc.h"
#include "tests/support/busprobe.h"
#include "tests/support/loginpackets.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/simulatedcloudserver.h"
#include "tests/support/simulateddevice.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testenv.h"

#include <QtTest>

namespace {
// Twenty milliseconds keeps a whole cycle short: ten attempts and the eleventh, failing tick take
// about 220 ms, well inside the five seconds QTRY_COMPARE and QTRY_VERIFY wait by default.
constexpr int tick = 20; // the period of the attempts in these tests
} // namespace

// The packet and reply cases call ServerLogin's static functions directly; the cycle cases run a
// ServerLogin::Cycle and watch gBroadcastSocket's signalsNetworkConnectState, against a peer from
// openSilentPeer that hears every login packet and never answers.
class TestServerLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void cloudLoginPacket();
    void cloudLoginShortPasswordAndEmptyMac();
    void machineIdKeepsLettersAndDigits_data();
    void machineIdKeepsLettersAndDigits();
    void dnsLoginPacket();
    void macFields_data();
    void macFields();
    void machineIdIsStoredOnce();

    void replies_data();
    void replies();
    void replyTooShortForItsResult_data();
    void replyTooShortForItsResult();

    void cycleWithoutPackets_data();
    void cycleWithoutPackets();
    void cycleGivesUpAfterTenPackets_data();
    void cycleGivesUpAfterTenPackets();
    void startAgainCountsFromTheFirst();
    void replyEndsTheCycle_data();
    void replyEndsTheCycle();

    void cleanup();
    void cleanupTestCase();

private:
    // Opens the network of style against a peer that hears the login packets and never answers them.
    bool openSilentPeer(int style);
    // The login packets the peer has heard, in order; a probe sent behind them makes sure that all are in.
    QList<QByteArray> loginPacketsHeard();

    QTemporaryDir home;
    // At most one of cloudServer and router is set by openSilentPeer, chosen by style;
    // loginPacketsHeard takes its path from whether cloudServer is set, so cleanup resets both
    // after every test.
    QScopedPointer<SimulatedCloudServer> cloudServer;
    QScopedPointer<SimulatedDevice> router;
};

void TestServerLogin::initTestCase()
{
    testenv::useFreshHome(home);
}

static QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The table is first checked against a CRC computed bit by bit, so a wrong table cannot make the
// last comparison pass; comparing the toHex(' ') texts makes a mismatch print as spaced hex bytes.
void TestServerLogin::cloudLoginPacket()
{
    const QByteArray expected = loginpackets::cloudLogin();
    QCOMPARE(expected.size(), 56);
    QCOMPARE(expected, buspeer::withCrc(expected.left(54))); // the table's own CRC, computed bit by bit
    const QByteArray p =
        ServerLogin::cloudLoginPacket(loginpackets::password, loginpackets::macText, loginpackets::subnetId,
                                      loginpackets::deviceId, loginpackets::machineId);
    QCOMPARE(p.toHex(' '), expected.toHex(' '));
}

// Offsets as the packet lays them out: a 4-byte password field padded with zeros ("ab" gives 61 62
// 00 00), ten bytes that are all zero when the MAC, subnet and device texts are empty, the 32-byte
// machine identifier field, then two CRC bytes at 54.
void TestServerLogin::cloudLoginShortPasswordAndEmptyMac()
{
    const QByteArray p = ServerLogin::cloudLoginPacket("ab", "", "", "", "");
    QCOMPARE(p.mid(8, 4), QByteArray("ab\0\0", 4));
    QCOMPARE(p.mid(12, 10), QByteArray(10, '\0'));
    QCOMPARE(p.mid(22, 32), QByteArray(32, '\0'));
    QCOMPARE(p, buspeer::withCrc(p.left(54)));
}

// The cut counts kept characters, not input ones: the last row has 39 characters, 36 of them
// digits, and gives sixteen '1's and sixteen '2's; cutting the input to 32 first would leave only
// thirteen '2's. Letters keep their case.
void TestServerLogin::machineIdKeepsLettersAndDigits_data()
{
    QTest::addColumn<QString>("machineId");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("separators dropped") << "4c4c4544-0042_3510{8050}" << QByteArray("4c4c4544004235108050");
    QTest::newRow("cut to 32") << QString(40, 'A') + "BCD" << QByteArray(32, 'A');
    QTest::newRow("32 after skipping") << "-" + QString(16, '1') + "--" + QString(20, '2')
                                       << QByteArray(16, '1') + QByteArray(16, '2');
}

// The kept characters start at byte 22, and the rest of the 32-byte field stays zero; for 20 kept
// characters that is 12 zero bytes from byte 42.
void TestServerLogin::machineIdKeepsLettersAndDigits()
{
    QFETCH(QString, machineId);
    QFETCH(QByteArray, sent);
    const QByteArray p = ServerLogin::cloudLoginPacket("", "", "0", "0", machineId);
    QCOMPARE(p.mid(22, sent.size()), sent);
    QCOMPARE(p.mid(22 + sent.size(), 32 - sent.size()), QByteArray(32 - sent.size(), '\0'));
}

// The 23 bytes are 21 bytes of content and a two-byte CRC.
void TestServerLogin::dnsLoginPacket()
{
    const QByteArray expected = loginpackets::dnsLogin();
    QCOMPARE(expected.size(), 23);
    QCOMPARE(expected, buspeer::withCrc(expected.left(21)));
    const QByteArray p = ServerLogin::dnsLoginPacket(loginpackets::password, loginpackets::macText);
    QCOMPARE(p.toHex(' '), expected.toHex(' '));
}

// Each dash-separated field is read as one hex byte in either case, and one digit is enough ("1"
// gives 01). Fewer than eight fields leave zeros behind them. Reading stops at the first field it
// cannot read, so "zz" keeps only AA, and so does the colon-separated text.
void TestServerLogin::macFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("complete") << "01-02-03-04-05-06-07-08" << hex("0102030405060708");
    QTest::newRow("either case") << "0a-0B-ff-00-11-22-33-44" << hex("0A0BFF0011223344");
    QTest::newRow("single digits") << "1-2-3-4-5-6-7-8" << hex("0102030405060708");
    QTest::newRow("three fields") << "aa-bb-cc" << hex("AABBCC0000000000");
    QTest::newRow("unreadable field stops") << "aa-zz-cc-dd-ee-ff-11-22" << hex("AA00000000000000");
    QTest::newRow("colons") << "aa:bb:cc:dd:ee:ff:11:22" << hex("AA00000000000000");
    QTest::newRow("empty") << "" << QByteArray(8, '\0');
}

void TestServerLogin::macFields()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ServerLogin::macBytes(text), bytes);
}

// An empty setting makes stationMachineId produce an identifier and store it; once one is stored,
// the stored text is returned as it is.
void TestServerLogin::machineIdIsStoredOnce()
{
    writeRegistrySetting("machineUniqueId", "");
    const QString made = ServerLogin::stationMachineId();
    QString stored;
    readRegistrySetting("machineUniqueId", stored);
    QCOMPARE(stored, made);
    if (made.isEmpty())
        return; // a platform without an identifier stores nothing and asks again next time

    writeRegistrySetting("machineUniqueId", "kept-id-1");
    QCOMPARE(ServerLogin::stationMachineId(), QString("kept-id-1"));
}

// In an 0x00A3 reply the result is byte 13, after 13 header bytes; in an 0x00A4 reply it is byte
// 9. Success is result 0 for A3 and result 1 for A4. An A3 result above 5, such as 200, reads as
// "Failed To Connect Server", and A4 results 0 and 7 share one message.
void TestServerLogin::replies_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<bool>("loginSuccess");
    QTest::addColumn<QString>("msg");

    const QByteArray a3 = hex("CCCC001000A300000000000000");
    const char *cloud[] = {"Success",
                           "MAC Error",
                           "IPPORT Offline",
                           "Password Error",
                           "Firmware Version Too Low",
                           "Failed To Connect Server"};
    for (int code = 0; code <= 5; ++code)
        QTest::addRow("A3 result %d", code) << makeServerPacket(a3 + char(code)) << (code == 0) << cloud[code];
    QTest::newRow("A3 result 200") << makeServerPacket(a3 + char(200)) << false << "Failed To Connect Server";

    const QByteArray a4 = hex("CCCC000C00A4000000");
    const char *dns[] = {
        "Failed To Connect IPPORT", "Success", "A2 trigger A4",           "Password Error", "MAC Error",
        "MAC And Password Error",   "Full",    "Failed To Connect IPPORT"};
    for (int code = 0; code <= 7; ++code)
        QTest::addRow("A4 result %d", code) << makeServerPacket(a4 + char(code)) << (code == 1) << dns[code];
}

// success starts as the opposite of what is expected, so the comparison proves readLoginReply
// wrote it.
void TestServerLogin::replies()
{
    QFETCH(QByteArray, packet);
    QFETCH(bool, loginSuccess);
    QFETCH(QString, msg);
    bool success = !loginSuccess;
    QString text;
    QVERIFY(ServerLogin::readLoginReply(reinterpret_cast<const quint8 *>(packet.constData()), packet.size(), success,
                                        text));
    QCOMPARE(success, loginSuccess);
    QCOMPARE(text, msg);
}

// The result byte must lie inside the packet and before its CRC: with the result at 13, an A3
// reply whose length field says 9 or 15 is refused, while 15 would put byte 13 on the first CRC
// byte. An A4 reply whose length field says 12 has its result at 9 and is read.
void TestServerLogin::replyTooShortForItsResult_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<bool>("read");
    // Without the fix these read the zeroed bytes after the packet as the result 0, "Success" for 0x00A3.
    QTest::newRow("A3 of 9 bytes") << makeServerPacket(hex("CCCC000900A300")) << false;
    QTest::newRow("A3 ending before byte 13") << makeServerPacket(hex("CCCC000F00A3000000000000")) << false;
    QTest::newRow("A3 result is a CRC byte") << makeServerPacket(hex("CCCC000F00A300000000000000")) << false;
    QTest::newRow("A4 of 11 bytes") << makeServerPacket(hex("CCCC000B00A4000000")) << false;
    QTest::newRow("A4 just long enough") << makeServerPacket(hex("CCCC000C00A400000001")) << true;
    QTest::newRow("other opcode") << makeServerPacket(hex("CCCC001000A500000000000000000000")) << false;
}

// Only the returned flag is checked here; success and text are not looked at.
void TestServerLogin::replyTooShortForItsResult()
{
    QFETCH(QByteArray, packet);
    QFETCH(bool, read);
    bool success = false;
    QString text;
    QCOMPARE(
        ServerLogin::readLoginReply(reinterpret_cast<const quint8 *>(packet.constData()), packet.size(), success, text),
        read);
}

// The peers go first, then the broadcast socket is shut down, so the next test's connectNetwork
// starts with no network open.
void TestServerLogin::cleanup()
{
    cloudServer.reset();
    router.reset();
    gBroadcastSocket.shutDown();
}

void TestServerLogin::cleanupTestCase()
{
    gDatabase.close();
}

bool TestServerLogin::openSilentPeer(int style)
{
    stationfixture::prepareProject(home.path(), style);
    gNetworkType = style;
    writeRegistrySetting("machineUniqueId", loginpackets::machineId);
    if (style == CloudServer) {
        cloudServer.reset(new SimulatedCloudServer(BroadcastSocket::TcpPort));
        cloudServer->answersLogin = false;
        if (!cloudServer->isListening())
            return false;
    } else {
        router.reset(new SimulatedDevice(1, 10, BroadcastSocket::UdpPort, QHostAddress(QStringLiteral("127.0.0.1")),
                                         QHostAddress(stationfixture::hostIp)));
        router->answers = false;
        if (!router->isBound())
            return false;
    }
    return gBroadcastSocket.connectNetwork();
}

// Both paths send a probe and wait for it, so every packet written before it has arrived. A single
// "no probe" entry makes any later size comparison fail and show why.
QList<QByteArray> TestServerLogin::loginPacketsHeard()
{
    QList<QByteArray> packets;
    if (cloudServer) {
        QSignalSpy frames(cloudServer.data(), &SimulatedCloudServer::frameReceived);
        busprobe::send();
        const bool probed = QTest::qWaitFor([&] {
            for (const QList<QVariant> &frame : frames) {
                if (busprobe::isProbe(frame.at(0).toByteArray()))
                    return true;
            }
            return false;
        });
        if (!probed)
            return {QByteArray("no probe")};
        // The stream as written: the login packets, each CC CC with its own length, then the probe.
        const QByteArray &stream = cloudServer->received;
        // TCP keeps no packet bounds, so the stream is split by the big-endian length in bytes 2
        // and 3: a 56-byte cloud login moves at from 0 to 56. The loop stops at anything not
        // starting with CC CC, and at a length below 6, which would otherwise stop it moving
        // forward.
        for (int at = 0; at + 4 <= stream.size() && stream.mid(at, 2) == "\xCC\xCC";) {
            const int length = (quint8(stream.at(at + 2)) << 8) | quint8(stream.at(at + 3));
            if (length < 6)
                break;
            packets.append(stream.mid(at, length));
            at += length;
        }
        return packets;
    }
    busprobe::send();
    if (busprobe::waitForProbe(*router, 0) < 0)
        return {QByteArray("no probe")};
    for (const SimulatedDevice::Datagram &d : router->received)
        if (d.data.startsWith("\xCC\xCC"))
            packets.append(d.data);
    return packets;
}

// Neither row sends a packet: the local network reports success at its first tick, and style 7
// ticks eleven times with no report.
void TestServerLogin::cycleWithoutPackets_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QVariantList>("outcome");
    QTest::newRow("local network succeeds at the first tick")
        << int(LocalNetwork) << 1 << QVariantList({true, QString("Success")});
    // A style this station does not know counts its ten attempts, then stops without a word.
    QTest::newRow("unknown style stops silently") << 7 << 11 << QVariantList();
}

void TestServerLogin::cycleWithoutPackets()
{
    QFETCH(int, style);
    QFETCH(int, ticks);
    QFETCH(QVariantList, outcome);
    gNetworkType = style;
    ServerLogin::Cycle cycle;
    cycle.setInterval(tick);
    QSignalSpy state(&gBroadcastSocket, &BroadcastSocket::signalsNetworkConnectState);
    QSignalSpy ticked(&cycle.timer(), &QTimer::timeout);

    cycle.start();
    QVERIFY(cycle.isRunning());
    QCOMPARE(cycle.timer().interval(), tick);
    // The first attempt comes one period after start, so nothing can have been reported yet.
    QVERIFY(state.isEmpty()); // the first attempt is one period after the start
    QTRY_VERIFY(!cycle.isRunning());
    QCOMPARE(ticked.size(), ticks);
    QCOMPARE(state.size(), outcome.isEmpty() ? 0 : 1);
    if (!outcome.isEmpty())
        QCOMPARE(state.at(0), outcome);
}

void TestServerLogin::cycleGivesUpAfterTenPackets_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("failure");
    QTest::newRow("cloud") << int(CloudServer) << loginpackets::cloudLogin()
                           << QString("Failed to connect cloud server");
    QTest::newRow("dns") << int(DnsServer) << loginpackets::dnsLogin() << QString("Failed To connect dns server");
}

// Ten identical packets go out, one per tick; the eleventh tick reports the failure and stops the
// cycle. The failure texts must match exactly, down to their differing capital letters.
void TestServerLogin::cycleGivesUpAfterTenPackets()
{
    REQUIRE_PRIVATE_NETWORK();
    QFETCH(int, style);
    QFETCH(QByteArray, packet);
    QFETCH(QString, failure);
    QVERIFY(openSilentPeer(style));
    ServerLogin::Cycle cycle;
    cycle.setInterval(tick);
    QSignalSpy state(&gBroadcastSocket, &BroadcastSocket::signalsNetworkConnectState);
    QSignalSpy ticked(&cycle.timer(), &QTimer::timeout);

    cycle.start();
    QTRY_COMPARE(state.size(), 1);
    QCOMPARE(state.at(0), QVariantList({false, failure}));
    QVERIFY(!cycle.isRunning());
    QCOMPARE(cycle.attempts(), 10);
    QCOMPARE(ticked.size(), 11); // the eleventh tick reports the failure
    const QList<QByteArray> heard = loginPacketsHeard();
    QCOMPARE(heard.size(), 10);
    for (const QByteArray &p : heard)
        QCOMPARE(p.toHex(' '), packet.toHex(' '));
}

// Calling start on a running cycle sets the count back to zero without reporting anything. The
// packets sent before the second start stay with the peer, so it hears the earlier ones plus ten
// new ones.
void TestServerLogin::startAgainCountsFromTheFirst()
{
    REQUIRE_PRIVATE_NETWORK();
    QVERIFY(openSilentPeer(CloudServer));
    ServerLogin::Cycle cycle;
    cycle.setInterval(tick);
    QSignalSpy state(&gBroadcastSocket, &BroadcastSocket::signalsNetworkConnectState);

    cycle.start();
    QTRY_VERIFY(cycle.attempts() >= 4);
    const int before = cycle.attempts();
    cycle.start();
    QCOMPARE(cycle.attempts(), 0);
    QVERIFY(state.isEmpty());
    QTRY_COMPARE(state.size(), 1);
    QCOMPARE(state.at(0).at(1).toString(), QString("Failed to connect cloud server"));
    // Ten attempts after the new start, on top of those made before it.
    QCOMPARE(loginPacketsHeard().size(), before + 10);
}

// A readable login reply is reported even when no cycle runs; a packet with another opcode, or one
// too short for its result, is not taken and reports nothing.
void TestServerLogin::replyEndsTheCycle_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QVariantList>("outcome");
    const QByteArray a3 = makeServerPacket(hex("CCCC001000A300000000000000") + char(3));
    const QByteArray a4 = makeServerPacket(hex("CCCC000C00A4000000") + char(1));
    QTest::newRow("refused") << true << a3 << QVariantList({false, QString("Password Error")});
    QTest::newRow("accepted") << true << a4 << QVariantList({true, QString("Success")});
    QTest::newRow("while no login runs") << false << a3 << QVariantList({false, QString("Password Error")});
    QTest::newRow("no login reply") << true << makeServerPacket(hex("CCCC001000A500000000000000000000"))
                                    << QVariantList();
    QTest::newRow("too short for its result") << true << makeServerPacket(hex("CCCC000900A300")) << QVariantList();
}

void TestServerLogin::replyEndsTheCycle()
{
    QFETCH(bool, running);
    QFETCH(QByteArray, packet);
    QFETCH(QVariantList, outcome);
    // With style 7 no packet goes out, and the 60-second period lets no tick come during the test,
    // so only takeReply can change the cycle's state.
    gNetworkType = 7; // no packet goes out, and the long period below lets no tick come
    ServerLogin::Cycle cycle;
    cycle.setInterval(60000);
    if (running)
        cycle.start();
    QSignalSpy state(&gBroadcastSocket, &BroadcastSocket::signalsNetworkConnectState);

    const bool taken = cycle.takeReply(reinterpret_cast<const quint8 *>(packet.constData()), packet.size());
    QCOMPARE(taken, !outcome.isEmpty());
    QCOMPARE(state.size(), taken ? 1 : 0);
    if (taken)
        QCOMPARE(state.at(0), outcome);
    // A reply ends the attempts, whatever its result; anything else leaves them running.
    QCOMPARE(cycle.isRunning(), running && !taken);
}

QTEST_MAIN(TestServerLogin)
#include "tst_serverlogin.moc"
