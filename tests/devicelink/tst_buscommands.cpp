// Every command builder, checked on the wire: opcode, target, payload, length byte and CRC.

#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "devicelink/buscommands.h"
#include "devicelink/devicerecords.h"
#include "tests/support/buspeercrc.h"
#include "tests/support/busprobe.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/simulateddevice.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <functional>

namespace {

// One UDP port is shared by the station's broadcast socket and every simulated device, so each
// frame the station sends reaches the silent device listening on it.
const quint16 udpPort = 16100;

// Spaces are removed first so expected payloads can be grouped for reading, e.g. "025078 00C8"
// becomes the five bytes 02 50 78 00 C8.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The frame the station must send from 127.0.0.2, bus address 1/254, written out independently.
QByteArray expectedFrame(quint16 opcode, quint8 subnet, quint8 device, const QByteArray &payload)
{
    // The count is 11 plus the payload: the nine bytes built here before the payload, plus two
    // more outside this body, left for what withCrc adds.
    QByteArray body;
    body.append(char(11 + payload.size()));
    body.append(char(1)).append(char(254)).append(char(0xCC)).append(char(0xC2));
    body.append(char(opcode >> 8)).append(char(opcode & 0xFF));
    body.append(char(subnet)).append(char(device));
    body.append(payload);
    // The prefix is 4 + 10 + 2 = 16 bytes, so the length byte sits at offset 16, source 17–18,
    // opcode 21–22, target 23–24 and payload from 25; the other tests read those offsets.
    return hex("7F000002") + QByteArray("VOVUZAVIZE") + hex("AAAA") + buspeer::withCrc(body);
}

airConditionerRecord acRecord()
{
    // Zeroing first leaves every unset field at 0. The ac control rows then find cool 24 (0x18),
    // heat 26 (0x1A), auto 25 (0x19) and dry 23 (0x17), and 99 nowhere.
    airConditionerRecord ac;
    std::memset(&ac, 0, sizeof ac);
    ac.status = 1;
    ac.mode = ModeAuto;
    ac.speed = FanSpeedMedium;
    ac.current_cool_temperature = 24;
    ac.current_heat_temperature = 26;
    ac.current_auto_temperature = 25;
    ac.current_dry_temperature = 23;
    ac.current_temperature = 99; // not sent
    return ac;
}

} // namespace

using Builder = std::function<void()>;
// Registering the std::function type lets each data row carry the call that produces its frame.
Q_DECLARE_METATYPE(Builder)

class TestBusCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void frames_data();
    void frames();
    void irKeys_data();
    void irKeys();
    void replyComesBackAsNextOpcode();
    void oversizedGatewayCommandNotSent();

private:
    // Created with this as parent; it listens as device 1/10 with answers turned off, so it only
    // records what the station sends.
    SimulatedDevice *m_device = nullptr;
    QByteArray nextDatagram(const Builder &build);
};

void TestBusCommands::initTestCase()
{
    REQUIRE_PRIVATE_NETWORK();
    gNetworkType = LocalNetwork;
    gHostIp = QStringLiteral("127.0.0.2");
    gBroadcastSocket.setPorts(udpPort, 16110);
    // An hour (3600 * 1000 ms) is far longer than the run, so no keep-alive frame should land
    // among the datagrams being compared.
    gBroadcastSocket.setKeepAliveInterval(3600 * 1000);
    // Bus address 1/254 is the source pair expectedFrame writes, and the target the reply test
    // expects as 01FE.
    gBroadcastSocket.setLocalAddress(1, 254);
    QVERIFY(gBroadcastSocket.connectNetwork());
    // Bound to any IPv4 address on udpPort, so it hears the station's broadcasts.
    m_device = new SimulatedDevice(1, 10, udpPort, QHostAddress(QHostAddress::AnyIPv4),
                                   QHostAddress(QStringLiteral("127.255.255.255")), this);
    m_device->answers = false;
    QVERIFY(m_device->isBound());
}

void TestBusCommands::cleanupTestCase()
{
    // Deleted here rather than left to the parent, so the device's socket is released when the
    // test case ends.
    delete m_device;
    m_device = nullptr;
}

QByteArray TestBusCommands::nextDatagram(const Builder &build)
{
    // The spy exists before build runs, so a datagram that arrives while the send call is still
    // running is not missed.
    QSignalSpy spy(m_device, &SimulatedDevice::datagramReceived);
    build();
    // After two seconds an empty array comes back, and the caller's compare against the expected
    // frame then fails. Datagrams after the first are ignored.
    if (!spy.wait(2000))
        return QByteArray();
    return spy.takeFirst().at(0).toByteArray();
}

void TestBusCommands::frames_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<int>("opcode");
    QTest::addColumn<int>("subnet");
    QTest::addColumn<int>("device");
    QTest::addColumn<QByteArray>("payload");

    auto row = [](const char *name, Builder b, int opcode, int subnet, int device, const char *payload) {
        QTest::newRow(name) << b << opcode << subnet << device << hex(payload);
    };
    row(
        "read device info", [] { sendReadDeviceInfo(1, 10); }, 0xEFFD, 1, 10, "");
    row(
        "read channel status", [] { sendReadChannelStatus(2, 11); }, 0x0033, 2, 11, "");
    row(
        "single channel control", [] { sendSingleChannelControl(1, 10, 1, 100); }, 0x0031, 1, 10, "01640000");
    // Only low bytes go on the wire: 257 = 0x101 gives subnet 1, 266 = 0x10A gives device 10, 259
    // gives channel 3 and -1 gives FF.
    row(
        "single channel control, low bytes", [] { sendSingleChannelControl(257, 266, 259, -1); }, 0x0031, 1, 10,
        "03FF0000");
    row(
        "read colour status", [] { sendReadColorStatus(1, 10, 3); }, 0x2036, 1, 10, "03");
    // Red 80 = 0x50, green 120 = 0x78 and blue 200 = 0xC8 follow channel 2, and a 00 comes before
    // the last value.
    row(
        "colour control", [] { sendColorControl(1, 10, 2, 80, 120, 200); }, 0x2034, 1, 10, "025078 00C8");
    row(
        "scene control", [] { sendSceneControl(1, 10, 4, 9); }, 0x0002, 1, 10, "0409");
    // Up and down differ only in the top bit of the second byte: 0x87 against 0x07 for channel 5.
    row(
        "scene up", [] { sendLightCommandF03C(1, 10, 5, true); }, 0xF03C, 1, 10, "0587");
    row(
        "scene down", [] { sendLightCommandF03C(1, 10, 5, false); }, 0xF03C, 1, 10, "0507");
    row(
        "read occupation", [] { sendReadOccupation(3, 4); }, 0x012C, 3, 4, "");
    row(
        "ac unit query", [] { sendAcQueryE120(1, 10); }, 0xE120, 1, 10, "");
    row(
        "ac capabilities", [] { sendAcQueryE124(1, 10, 1); }, 0xE124, 1, 10, "01");
    row(
        "ac capabilities, no channel", [] { sendAcQueryE124NoChannel(1, 10); }, 0xE124, 1, 10, "");
    row(
        "ac limits", [] { sendAcQuery1900(1, 10, 2); }, 0x1900, 1, 10, "02");
    row(
        "ac limits, no channel", [] { sendAcQuery1900NoChannel(1, 10); }, 0x1900, 1, 10, "");
    row(
        "ac status", [] { sendAcQueryE0EC(1, 10, 1); }, 0xE0EC, 1, 10, "01");
    row(
        "ac status, no channel", [] { sendAcQueryE0ECNoChannel(1, 10); }, 0xE0EC, 1, 10, "");
    row(
        "ac control", [] { sendAcControl(1, 10, 1, acRecord()); }, 0xE0EE, 1, 10, "01 01 18 32 01 1A 19 17 00");
    // The no-channel form is the same payload without the leading channel byte.
    row(
        "ac control, no channel", [] { sendAcControlNoChannel(1, 10, acRecord()); }, 0xE0EE, 1, 10,
        "01 18 32 01 1A 19 17 00");
    row(
        "ir room temperature", [] { sendAcQueryE3E7(1, 10); }, 0xE3E7, 1, 10, "00");
    row(
        "universal switch on", [] { sendUniversalSwitch(1, 20, 6, true); }, 0xE01C, 1, 20, "06FF");
    // 261 = 0x105 is cut to channel 05; on sends FF and off sends 00.
    row(
        "universal switch off", [] { sendUniversalSwitch(1, 20, 261, false); }, 0xE01C, 1, 20, "0500");
    // Each IR row sends its key byte (here 0x0B = 11, power on for the first unit), then FF;
    // irKeys checks the key values.
    row(
        "ir power on", [] { sendIrAcPower(1, 10, 0, 1); }, 0xE01C, 1, 10, "0BFF");
    row(
        "ir mode heat, second unit", [] { sendIrAcMode(1, 10, 1, ModeHeat); }, 0xE01C, 1, 10, "84FF");
    row(
        "ir fan low in cool", [] { sendIrAcFanSpeed(1, 10, 0, ModeCool, FanSpeedLow); }, 0xE01C, 1, 10, "0DFF");
    row(
        "ir set point 25 auto, second unit", [] { sendIrAcTemperature(1, 10, 1, ModeAuto, 25); }, 0xE01C, 1, 10,
        "A5FF");
    // For the first channel no channel byte is sent; later channels send their index.
    row(
        "floor heat limits, first channel", [] { sendFloorHeatQueryA13E(1, 10, 0); }, 0xA13E, 1, 10, "");
    row(
        "floor heat limits, second channel", [] { sendFloorHeatQueryA13E(1, 10, 1); }, 0xA13E, 1, 10, "01");
    row(
        "floor heat status, first channel", [] { sendFloorHeatQuery1944(1, 10, 0); }, 0x1944, 1, 10, "");
    row(
        "floor heat status, second channel", [] { sendFloorHeatQuery1944(1, 10, 1); }, 0x1944, 1, 10, "01");
    row(
        "floor heat power, first channel", [] { sendFloorHeatControl14(1, 10, 0, 1); }, 0xE3D8, 1, 10,
        "14 01 00 00 01");
    // Channels 1 and 2 both get the same 23 prefix, so the channel index itself does not appear in
    // this form.
    row(
        "floor heat power, second channel", [] { sendFloorHeatControl14(1, 10, 1, 1); }, 0xE3D8, 1, 10, "23 14 01");
    row(
        "floor heat power, channel index 2", [] { sendFloorHeatControl14(1, 10, 2, 0); }, 0xE3D8, 1, 10, "23 14 00");
    row(
        "floor heat set point, first channel", [] { sendFloorHeatControl18(1, 10, 0, 28); }, 0xE3D8, 1, 10,
        "18 1C 00 00 01");
    row(
        "floor heat set point, second channel", [] { sendFloorHeatControl18(1, 10, 1, 28); }, 0xE3D8, 1, 10,
        "23 18 1C");
    row(
        "read server info", [] { sendReadServerInfo(1, 10); }, 0x2024, 1, 10, "08");
    row(
        "write server info", [] { sendWriteServerInfo(1, 10, "192.168.1.9", "1234", 6010, 1); }, 0x2024, 1, 10,
        "09 C0A80109 177A 31323334 01");
    row(
        "write server info, empty address, short password", [] { sendWriteServerInfo(1, 10, "", "ab", 6010, 2); },
        0x2024, 1, 10, "09 00000000 177A 61620000 02");
    row(
        "write server info, long password", [] { sendWriteServerInfo(1, 10, "10.1.2", "abcdef", 80, 0); }, 0x2024, 1,
        10, "09 0A010200 0050 61626364 00");
    row(
        "read server domain", [] { sendReadServerDomain(1, 10); }, 0x2024, 1, 10, "BC01");
    {
        // The name takes a fixed 48 bytes: "hotel.home" is 10 bytes plus 38 zeros; the
        // 60-character name below is cut to 48.
        QByteArray domain = hex("BD01") + QByteArray("hotel.home") + QByteArray(38, '\0');
        QTest::newRow("write server domain")
            << Builder([] { sendWriteServerDomain(1, 10, "hotel.home"); }) << 0x2024 << 1 << 10 << domain;
        const QString longName = QString("d").repeated(60);
        QTest::newRow("write server domain, cut to 48")
            << Builder([longName] { sendWriteServerDomain(1, 10, longName); }) << 0x2024 << 1 << 10
            << (hex("BD01") + QByteArray(48, 'd'));
    }
    row(
        "project download beacon", [] { sendProjectDownloadRequest(4321, "192.168.1.20", 8080); }, 0x2025, 255, 255,
        "38 10E1 C0A80114 1F90");
    row(
        "gateway query 38", [] { sendGatewayQuery38(); }, 0x2024, 255, 255, "38");
    row(
        "gateway query 34", [] { sendGatewayQuery34(1, 10); }, 0x2024, 1, 10, "34");
    row(
        "gateway command 22", [] { sendGatewayCommand22(1, 10, 7); }, 0x2024, 1, 10, "22FF07");
    row(
        "gateway command 28", [] { sendGatewayCommand28(1, 10, 1, 2); }, 0x2024, 1, 10, "280102");
    row(
        "gateway command 2A", [] { sendGatewayCommand2A(1, 10, 3, 4); }, 0x2024, 1, 10, "2A0304");
    // The value goes out one lower (5 becomes 04), while 0 becomes FF; true changes the command
    // byte from 30 to 32.
    row(
        "gateway command 30", [] { sendGatewayCommand30(1, 10, 5, false); }, 0x2024, 1, 10, "300400");
    row(
        "gateway command 32", [] { sendGatewayCommand30(1, 10, 5, true); }, 0x2024, 1, 10, "320400");
    row(
        "gateway command 30, value 0", [] { sendGatewayCommand30(1, 10, 0, false); }, 0x2024, 1, 10, "30FF00");
    row(
        "gateway command, free bytes", [] { sendGatewayCommand(1, 10, "\x01\x02\x03", 3); }, 0x2024, 1, 10, "010203");
    row(
        "gateway command, no bytes", [] { sendGatewayCommand(1, 10, nullptr, 0); }, 0x2024, 1, 10, "");
    {
        // 244 payload bytes make the length byte 11 + 244 = 255, the most one byte holds;
        // oversizedGatewayCommandNotSent checks that 245 is refused.
        const QByteArray largest(244, '\x66');
        QTest::newRow("gateway command, largest payload")
            << Builder([largest] { sendGatewayCommand(1, 10, largest.constData(), largest.size()); }) << 0x2024 << 1
            << 10 << largest;
    }
}

void TestBusCommands::frames()
{
    QFETCH(Builder, build);
    QFETCH(int, opcode);
    QFETCH(int, subnet);
    QFETCH(int, device);
    QFETCH(QByteArray, payload);
    const QByteArray sent = nextDatagram(build);
    const QByteArray expected = expectedFrame(quint16(opcode), quint8(subnet), quint8(device), payload);
    // Hex strings with spaces are compared so a mismatch prints byte by byte.
    QCOMPARE(sent.toHex(' '), expected.toHex(' '));
    // The length byte at offset 16 is also checked on its own.
    QCOMPARE(quint8(sent[16]), quint8(11 + payload.size()));
}

void TestBusCommands::irKeys_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("acIndex");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("key");

    // Power keys are 10 for off and 11 for on; a negative status counts as off. The second unit
    // adds 100, and unit 2 has no key (0).
    QTest::newRow("power off") << "power" << 0 << 0 << 0 << 10;
    QTest::newRow("power negative status") << "power" << 0 << -3 << 0 << 10;
    QTest::newRow("power on, second unit") << "power" << 1 << 1 << 0 << 111;
    QTest::newRow("power off, second unit") << "power" << 1 << 0 << 0 << 110;
    QTest::newRow("power, unit 2") << "power" << 2 << 1 << 0 << 0;
    // Indexed by mode; modes outside 0–4 give 0.
    const int modes[] = {12, 32, 31, 52, 51};
    for (int mode = 0; mode < 5; ++mode) {
        QTest::addRow("mode %d", mode) << "mode" << 0 << mode << 0 << modes[mode];
        QTest::addRow("mode %d, second unit", mode) << "mode" << 1 << mode << 0 << modes[mode] + 100;
    }
    QTest::newRow("mode 5") << "mode" << 0 << 5 << 0 << 0;
    QTest::newRow("mode -1") << "mode" << 0 << -1 << 0 << 0;
    const int autoKeys[] = {16, 36, 0, 56, 0};
    for (int mode = 0; mode < 5; ++mode) {
        for (int speed = 0; speed < 4; ++speed) {
            // A zero entry means the mode has no fan keys; otherwise the key is the base minus the
            // speed, e.g. mode 1, speed 2 gives 36 − 2 = 34, or 134 for the second unit.
            const int key = autoKeys[mode] ? autoKeys[mode] - speed : 0;
            QTest::addRow("fan mode %d speed %d", mode, speed) << "fan" << 0 << mode << speed << key;
            QTest::addRow("fan mode %d speed %d, second unit", mode, speed)
                << "fan" << 1 << mode << speed << (key ? key + 100 : 0);
        }
    }
    QTest::newRow("fan speed 4") << "fan" << 0 << 0 << 4 << 0;
    QTest::newRow("fan, unit 3") << "fan" << 3 << 0 << 1 << 0;
    QTest::newRow("cool 25") << "temperature" << 0 << 0 << 25 << 25;
    // Each key is the set point plus a mode offset plus 100 for the second unit: heat gives 25 +
    // 20 + 100 = 145, auto gives 25 + 40 + 100 = 165.
    QTest::newRow("heat 25, second unit") << "temperature" << 1 << 1 << 25 << 145;
    QTest::newRow("auto 25, second unit") << "temperature" << 1 << 3 << 25 << 165;
    QTest::newRow("heat 30") << "temperature" << 0 << 1 << 30 << 50;
    // 130 + 40 + 100 = 270; only the low byte is kept, 270 − 256 = 14.
    QTest::newRow("auto 30, second unit, low byte") << "temperature" << 1 << 3 << 130 << 14;
    QTest::newRow("fan mode set point") << "temperature" << 0 << 2 << 25 << 0;
    QTest::newRow("dry mode set point") << "temperature" << 1 << 4 << 25 << 0;
}

void TestBusCommands::irKeys()
{
    QFETCH(QString, function);
    QFETCH(int, acIndex);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, key);
    Builder build;
    if (function == "power") {
        QCOMPARE(int(irAcPowerKey(acIndex, a)), key);
        build = [=] { sendIrAcPower(1, 10, acIndex, a); };
    } else if (function == "mode") {
        QCOMPARE(int(irAcModeKey(acIndex, a)), key);
        build = [=] { sendIrAcMode(1, 10, acIndex, a); };
    } else if (function == "fan") {
        QCOMPARE(int(irAcFanSpeedKey(acIndex, a, b)), key);
        build = [=] { sendIrAcFanSpeed(1, 10, acIndex, a, b); };
    } else {
        QCOMPARE(int(irAcTemperatureKey(acIndex, a, b)), key);
        build = [=] { sendIrAcTemperature(1, 10, acIndex, a, b); };
    }
    // The frame is sent even where no key exists.
    const QByteArray sent = nextDatagram(build);
    // The payload is the key byte then FF; a key of 0 still goes out as 00 FF.
    QCOMPARE(sent.toHex(' '), expectedFrame(0xE01C, 1, 10, QByteArray(1, char(key)) + hex("FF")).toHex(' '));
}

void TestBusCommands::replyComesBackAsNextOpcode()
{
    // A second device at 2/20 that answers; it returns "V1.02" only for opcode 0xEFFD and nothing
    // for other opcodes.
    SimulatedDevice answering(2, 20, udpPort);
    answering.replyPayload = [](quint16 opcode, const QByteArray &) {
        return opcode == 0xEFFD ? QByteArray("V1.02") : QByteArray();
    };
    QByteArray reply;
    auto connection = connect(&gBroadcastSocket, &BroadcastSocket::dataIsComming, this, [&](quint8 *buf, qlonglong n) {
        // Only a valid packet with source 2/20 (offsets 17–18) and opcode 0xEFFE (offsets 21–22),
        // one above the request's 0xEFFD, is kept.
        if (gBroadcastSocket.checkPacket(buf, n) && buf[17] == 2 && buf[18] == 20 && buf[21] == 0xEF && buf[22] == 0xFE)
            reply = QByteArray(reinterpret_cast<const char *>(buf), int(n));
    });
    sendReadDeviceInfo(2, 20);
    // QTRY_VERIFY runs the event loop until the reply arrives or the default timeout fails the
    // test.
    QTRY_VERIFY(!reply.isEmpty());
    // The lambda holds reply by reference, so it is disconnected before reply goes out of scope.
    disconnect(connection);
    QCOMPARE(reply.mid(25, 5), QByteArray("V1.02"));
    // The reply is addressed back to the station's 1/254.
    QCOMPARE(reply.mid(23, 2), hex("01FE"));
}

void TestBusCommands::oversizedGatewayCommandNotSent()
{
    // What earlier steps sent (a reply broadcast by another device included) is in before counting starts.
    QVERIFY(busprobe::reaches(*m_device));
    // Counting starts only after the first probe has arrived.
    QSignalSpy spy(m_device, &SimulatedDevice::datagramReceived);
    // 245 bytes would make the length byte 11 + 245 = 256, which does not fit in one byte.
    const QByteArray tooLong(245, '\x01');
    // Qt fails the test if this expected debug message is never emitted, so the refusal itself is
    // checked too.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("refusing to send opcode"));
    sendGatewayCommand(1, 10, tooLong.constData(), tooLong.size());
    // The probe sent after it is all the device hears.
    QVERIFY(busprobe::reaches(*m_device));
    QCOMPARE(spy.count(), 1);
    QVERIFY(busprobe::isProbe(spy.at(0).at(0).toByteArray()));
}

// Runs without a GUI application; the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestBusCommands)
#include "tst_buscommands.moc"
