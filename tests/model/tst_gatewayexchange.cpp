// The gateway exchange without a page: search, Get and Set against a simulated gateway on loopback, frame for
// frame, with a form kept by the test in place of the page's fields; and when the exchange listens to the bus.

#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "model/gatewayexchange.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/simulateddevice.h"
#include "tests/support/simulatedgateway.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testenv.h"

#include <QtTest>

namespace {

constexpr quint8 gatewaySubnet = SimulatedGateway::subnet;
constexpr quint8 gatewayDevice = SimulatedGateway::device;

// A frame from the gateway's subnet and the given device, opcode 0x2025, addressed to the station,
// for the simulated gateway to send in as an answer.
QByteArray replyFrom(quint8 device, const QByteArray &payload)
{
    return makeDeviceFrame(gatewaySubnet, device, 0x2025, stationfixture::stationSubnet, stationfixture::stationDevice,
                           payload);
}

} // namespace

class TestGatewayExchange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void searchFindsTheGatewayAndReads();
    void searchFramesLeftAlone_data();
    void searchFramesLeftAlone();
    void getReadsSettingsThenDomain();
    void getTimesOutAfterThreeSends();
    void repliesLeftAlone_data();
    void repliesLeftAlone();
    void setCompletes_data();
    void setCompletes();
    void setFrameIsExact();
    void setTimesOutAfterTenSends();
    void refusals_data();
    void refusals();
    void cutShortRepliesAreNoAnswer_data();
    void cutShortRepliesAreNoAnswer();
    void framesTakenOnlyWhileTheFormIsShown_data();
    void framesTakenOnlyWhileTheFormIsShown();
    void formHiddenMidExchangeEndsAsSilence_data();
    void formHiddenMidExchangeEndsAsSilence();

private:
    void search();
    bool waiting() const;

    // One home for the whole run; init wipes its database before each test.
    QTemporaryDir home;
    QScopedPointer<SimulatedGateway> gateway;
    QScopedPointer<GatewayExchange> exchange;
    GatewayExchange::Form form;
    QScopedPointer<QSignalSpy> waits;
    QScopedPointer<QSignalSpy> failures;
    QScopedPointer<QSignalSpy> confirmations;
    // Every frame the hub handed out, recorded after the exchange had it.
    QList<QByteArray> handled;
    // Owns the recording connection, so deleting it in cleanup disconnects that lambda.
    QObject *context = nullptr;
};

void TestGatewayExchange::initTestCase()
{
    testenv::useFreshHome(home);
    // Needed so the spies can store Failure in a QVariant and value<Failure>() reads it back.
    qRegisterMetaType<GatewayExchange::Failure>();
}

void TestGatewayExchange::init()
{
    REQUIRE_PRIVATE_NETWORK();
    // The database is removed so every test prepares its project afresh.
    QDir(home.path() + "/database").removeRecursively();
    stationfixture::prepareProject(home.path(), LocalNetwork);
    gNetworkType = LocalNetwork;
    // The simulated gateway is given the station's address, and the test fails at once if it could
    // not bind.
    gateway.reset(new SimulatedGateway(stationfixture::stationSubnet, stationfixture::stationDevice));
    QVERIFY(gateway->isBound());
    // The socket must be connected before any frame is sent.
    QVERIFY(gBroadcastSocket.connectNetwork());

    // Cleared so form values from the previous test never reach a Get or Set.
    form = GatewayExchange::Form();
    handled.clear();
    exchange.reset(new GatewayExchange);
    // Long enough that only the sends a step makes at once go out, unless a test shortens it.
    exchange->setRetryInterval(60000);
    // The exchange reads the form through this callback, so values a test writes into form before
    // startSet are the ones sent.
    exchange->setFormReader([this] { return form; });
    // What the page does with what the exchange found: the form takes it.
    connect(exchange.data(), &GatewayExchange::gatewayFound, exchange.data(),
            [this](int subnet, int device, const QString &) {
                form.subnetId = subnet;
                form.deviceId = device;
            });
    connect(exchange.data(), &GatewayExchange::serverSettingsRead, exchange.data(),
            [this](const QString &address, const QString &password, int type) {
                form.server = address;
                form.password = password;
                form.serverType = GatewayExchange::ServerType(type);
            });
    connect(exchange.data(), &GatewayExchange::domainRead, exchange.data(),
            [this](const QString &domain) { form.domain = domain; });
    // The form is on show, as the page's is while the user works with it.
    exchange->setFormShown(true);
    context = new QObject;
    // Tests wait on handled.contains(frame) to know a sent frame has passed through the socket
    // before checking what the exchange did.
    connect(&gBroadcastSocket, &BroadcastSocket::dataIsComming, context, [this](quint8 *buf, qlonglong length) {
        handled << QByteArray(reinterpret_cast<char *>(buf), int(length));
    });
    // Spies watch this exchange only; they are reset before the exchange in cleanup and in
    // framesTakenOnlyWhileTheFormIsShown.
    waits.reset(new QSignalSpy(exchange.data(), &GatewayExchange::waitingChanged));
    failures.reset(new QSignalSpy(exchange.data(), &GatewayExchange::failed));
    confirmations.reset(new QSignalSpy(exchange.data(), &GatewayExchange::setConfirmed));
}

void TestGatewayExchange::cleanup()
{
    // Teardown order: connection and spies first, then exchange and gateway, and the socket last
    // so the next init connects it again.
    delete context;
    context = nullptr;
    waits.reset();
    failures.reset();
    confirmations.reset();
    exchange.reset();
    gateway.reset();
    gBroadcastSocket.shutDown();
}

void TestGatewayExchange::search()
{
    // Armed before the gateway sends, so the search frame is taken.
    exchange->armSearch();
    gateway->send(gatewaySearchFrame());
}

bool TestGatewayExchange::waiting() const
{
    // True only when the last waitingChanged carried true; no emission at all counts as not
    // waiting.
    return !waits->isEmpty() && waits->last().at(0).toBool();
}

void TestGatewayExchange::searchFindsTheGatewayAndReads()
{
    // The port reads 6000 before any settings have been read.
    QCOMPARE(exchange->gatewayPort(), quint16(6000));
    QVERIFY(!exchange->isSearchArmed());
    // The gateway ignores sub-command 0x08, so the read goes unanswered and only its first send is
    // counted.
    gateway->silentFor << 0x08;
    QSignalSpy found(exchange.data(), &GatewayExchange::gatewayFound);
    exchange->armSearch();
    QVERIFY(exchange->isSearchArmed());
    gateway->send(gatewaySearchFrame(0xFC));
    QTRY_COMPARE(found.size(), 1);
    QCOMPARE(found.at(0), QVariantList({1, 100, QString("A1-B2-C3-D4-E5-F6-07-18")}));
    QVERIFY(!exchange->isSearchArmed());
    QVERIFY(waiting());
    // A successful search starts the read at once.
    QVERIFY(exchange->getTimer().isActive());

    // The read goes to the address the search found, byte for byte.
    QTRY_COMPARE(gateway->requests().size(), 1);
    const QByteArray read = gateway->requests().at(0);
    // Read is 28 bytes; fromHex skips the spaces in the expected bytes from offset 14.
    QCOMPARE(read.size(), 28);
    QCOMPARE(read.left(4), QByteArray::fromHex("7F000002"));
    QCOMPARE(read.mid(14), QByteArray::fromHex("AAAA0C01FECCC22024016408 4A12"));

    // Disarmed: a second frame of the button finds nothing.
    gateway->send(gatewaySearchFrame(0xFB, 33, "0fb2c3d4e5f60718"));
    QTRY_COMPARE(handled.count(gatewaySearchFrame(0xFB, 33, "0fb2c3d4e5f60718")), 1);
    QCOMPARE(found.size(), 1);
}

void TestGatewayExchange::searchFramesLeftAlone_data()
{
    QTest::addColumn<bool>("armed");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("not armed") << false << gatewaySearchFrame();
    // Each row is a search frame the exchange must ignore, armed or not.
    QTest::newRow("length below 32") << true << gatewaySearchFrame(0xFB, 20);
    QTest::newRow("other mark") << true << gatewaySearchFrame(0xFA);
    // Long enough for the mark, not for the MAC: its last bytes would be the CRC and zeros past the datagram.
    QTest::newRow("MAC past the data") << true << gatewaySearchFrame(0xFB, 30);
    QTest::newRow("MAC's last byte past the data") << true << gatewaySearchFrame(0xFC, 32);
}

void TestGatewayExchange::searchFramesLeftAlone()
{
    QFETCH(bool, armed);
    QFETCH(QByteArray, frame);
    QSignalSpy found(exchange.data(), &GatewayExchange::gatewayFound);
    if (armed)
        exchange->armSearch();
    gateway->send(frame);
    QTRY_VERIFY(handled.contains(frame));
    QCOMPARE(found.size(), 0);
    // An ignored frame leaves the armed state as it was, starts no read and sends no request.
    QCOMPARE(exchange->isSearchArmed(), armed);
    QVERIFY(!exchange->getTimer().isActive());
    QVERIFY(gateway->requests().isEmpty());
    // A reset disarms it.
    exchange->reset();
    QVERIFY(!exchange->isSearchArmed());
}

void TestGatewayExchange::getReadsSettingsThenDomain()
{
    // Values the simulated gateway puts into its settings reply.
    gateway->address = QByteArray::fromHex("C633640A");
    gateway->password = "ab";
    gateway->serverType = 2;
    QSignalSpy settings(exchange.data(), &GatewayExchange::serverSettingsRead);
    QSignalSpy domains(exchange.data(), &GatewayExchange::domainRead);
    search();
    QTRY_COMPARE(domains.size(), 1);
    QCOMPARE(domains.at(0).at(0).toString(), QString("gw.zoduv.invalid"));
    // The password ends at its first zero byte.
    QCOMPARE(settings.size(), 1);
    QCOMPARE(settings.at(0), QVariantList({QString("198.51.100.10"), QString("ab"), 2}));
    // The port follows the reply, replacing the 6000 default.
    QCOMPARE(exchange->gatewayPort(), quint16(6100));
    // Read at once, and the domain read at once after the reply.
    QCOMPARE(gateway->payloads(), QList<QByteArray>({QByteArray("\x08", 1), QByteArray("\xBC\x01", 2)}));
    QVERIFY(waiting());
    // The next tick ends the wait without a send.
    exchange->setRetryInterval(10);
    QTRY_VERIFY(!exchange->getTimer().isActive());
    QVERIFY(!waiting());
    // Still just the read and the domain read.
    QCOMPARE(gateway->requests().size(), 2);
    QCOMPARE(failures->size(), 0);
}

void TestGatewayExchange::getTimesOutAfterThreeSends()
{
    gateway->silentFor << 0x08;
    // With a 20 ms tick the unanswered read is sent three times before GetTimedOut.
    exchange->setRetryInterval(20);
    search();
    QTRY_COMPARE(failures->size(), 1);
    QCOMPARE(failures->at(0).at(0).value<GatewayExchange::Failure>(), GatewayExchange::Failure::GetTimedOut);
    QVERIFY(!exchange->getTimer().isActive());
    QVERIFY(!waiting());
    QTRY_COMPARE(gateway->requests().size(), 3);
    QCOMPARE(gateway->payloads(),
             QList<QByteArray>({QByteArray("\x08", 1), QByteArray("\x08", 1), QByteArray("\x08", 1)}));

    // The domain step counts its own sends: once at the reply, then three more ticks.
    gateway->silentFor = {0xBC};
    failures->clear();
    // Long at first so only the domain send made at the reply goes out, counted as 1; then
    // shortened so three ticks bring it to 4.
    exchange->setRetryInterval(60000);
    search();
    QTRY_COMPARE(gateway->payloads().count(QByteArray("\xBC\x01", 2)), 1);
    exchange->setRetryInterval(20);
    QTRY_COMPARE(failures->size(), 1);
    QCOMPARE(failures->at(0).at(0).value<GatewayExchange::Failure>(), GatewayExchange::Failure::GetTimedOut);
    QTRY_COMPARE(gateway->payloads().count(QByteArray("\xBC\x01", 2)), 4);
}

void TestGatewayExchange::repliesLeftAlone_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("from another device") << "other device";
    QTest::newRow("short server information") << "short";
    QTest::newRow("transfer beacon") << "beacon";
}

void TestGatewayExchange::repliesLeftAlone()
{
    QFETCH(QString, why);
    gateway->silentFor << 0x08;
    QSignalSpy settings(exchange.data(), &GatewayExchange::serverSettingsRead);
    search();
    // The read has gone out and goes unanswered; the frame below is the only answer.
    QTRY_COMPARE(gateway->requests().size(), 1);

    // Each row changes one thing about a settings reply that would otherwise be taken: the device,
    // one byte chopped, or a different payload.
    QByteArray reply = QByteArray::fromHex("08F8C0000209177061623132") + char(1);
    quint8 device = gatewayDevice;
    if (why == "other device")
        device = 101;
    else if (why == "short")
        reply.chop(1);
    else
        reply = QByteArray::fromHex("38123CC0000209");
    const QByteArray frame = replyFrom(device, reply);
    gateway->send(frame);
    QTRY_VERIFY(handled.contains(frame));
    // A frame left alone sends nothing, fills nothing, keeps the port at 6000 and leaves the
    // read's timer running.
    QCOMPARE(gateway->requests().size(), 1);
    QCOMPARE(settings.size(), 0);
    QCOMPARE(exchange->gatewayPort(), quint16(6000));
    QCOMPARE(failures->size(), 0);
    QVERIFY(exchange->getTimer().isActive());
}

void TestGatewayExchange::setCompletes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<QByteArray>>("sent");
    // The alias "ORV Server USA" goes out as its address 203.0.113.10, the port as last read (6000 until then).
    const QByteArray info = QByteArray::fromHex("09CB00710A177061623132");
    // The name's 17 bytes are padded with 31 zeros to 48 after the two-byte head.
    const QByteArray domain = QByteArray("\xBD\x01", 2) + "new.zoduv.invalid" + QByteArray(48 - 17, '\0');
    QTest::newRow("disable") << 0 << QList<QByteArray>({info + char(0)});
    QTest::newRow("server ip") << 1 << QList<QByteArray>({info + char(1)});
    // Only the domain type sends a second frame after the settings.
    QTest::newRow("domain") << 2 << QList<QByteArray>({info + char(2), domain});
}

void TestGatewayExchange::setCompletes()
{
    QFETCH(int, type);
    QFETCH(QList<QByteArray>, sent);
    form.subnetId = gatewaySubnet;
    form.deviceId = gatewayDevice;
    form.server = "ORV Server USA";
    form.password = "ab12";
    form.serverType = GatewayExchange::ServerType(type);
    form.domain = "new.zoduv.invalid";
    exchange->startSet();
    QVERIFY(waiting());
    // The Set starts its own timer, not the Get's.
    QVERIFY(exchange->setTimer().isActive());
    QTRY_COMPARE(confirmations->size(), 1);
    QCOMPARE(gateway->payloads(), sent);
    QCOMPARE(failures->size(), 0);
    // The next tick ends the wait without a send.
    exchange->setRetryInterval(10);
    QTRY_VERIFY(!exchange->setTimer().isActive());
    QVERIFY(!waiting());
    // The extra tick sent nothing: as many requests as expected payloads.
    QCOMPARE(gateway->requests().size(), sent.size());
    QCOMPARE(confirmations->size(), 1);
}

void TestGatewayExchange::setFrameIsExact()
{
    // Unanswered, so exactly one request is there to inspect.
    gateway->silentFor << 0x09;
    form.subnetId = gatewaySubnet;
    form.deviceId = gatewayDevice;
    form.server = "192.0.2.9";
    form.password = "ab12";
    form.serverType = GatewayExchange::ServerIp;
    exchange->startSet();
    QTRY_COMPARE(gateway->requests().size(), 1);
    const QByteArray set = gateway->requests().at(0);
    // The set's 12-byte payload against the read's 1 byte makes it 11 bytes longer than the read:
    // 28 - 1 + 12 = 39.
    QCOMPARE(set.size(), 39);
    QCOMPARE(set.left(4), QByteArray::fromHex("7F000002"));
    QCOMPARE(set.mid(14), QByteArray::fromHex("AAAA1701FECCC220240164 09C0000209 1770 61623132 01 9FC7"));
}

void TestGatewayExchange::setTimesOutAfterTenSends()
{
    gateway->silentFor << 0x09;
    form.subnetId = gatewaySubnet;
    form.deviceId = gatewayDevice;
    form.serverType = GatewayExchange::ServerIp;
    // With a 20 ms tick the unanswered write goes out ten times before SetTimedOut.
    exchange->setRetryInterval(20);
    exchange->startSet();
    QTRY_COMPARE(failures->size(), 1);
    QCOMPARE(failures->at(0).at(0).value<GatewayExchange::Failure>(), GatewayExchange::Failure::SetTimedOut);
    QVERIFY(!exchange->setTimer().isActive());
    QVERIFY(!waiting());
    QTRY_COMPARE(gateway->requests().size(), 10);
    for (const QByteArray &p : gateway->payloads())
        QCOMPARE(quint8(p.at(0)), quint8(0x09));
    QCOMPARE(confirmations->size(), 0);
}

void TestGatewayExchange::refusals_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<int>("subCommand");
    QTest::addColumn<GatewayExchange::Failure>("failure");
    QTest::newRow("read") << false << 0x08 << GatewayExchange::Failure::GetRefused;
    QTest::newRow("write") << true << 0x09 << GatewayExchange::Failure::SetRefused;
    QTest::newRow("domain write") << true << 0xBD << GatewayExchange::Failure::DomainRefused;
}

void TestGatewayExchange::refusals()
{
    QFETCH(bool, set);
    QFETCH(int, subCommand);
    QFETCH(GatewayExchange::Failure, failure);
    // The gateway answers this sub-command with status 0xF5; each row expects the matching
    // refusal.
    gateway->status[quint8(subCommand)] = 0xF5;
    QSignalSpy settings(exchange.data(), &GatewayExchange::serverSettingsRead);
    if (set) {
        form.subnetId = gatewaySubnet;
        form.deviceId = gatewayDevice;
        // Domain type, so a Set reaches the domain write that the last row refuses.
        form.serverType = GatewayExchange::Domain;
        form.domain = "new.zoduv.invalid";
        exchange->startSet();
    } else {
        search();
    }
    QTRY_COMPARE(failures->size(), 1);
    QCOMPARE(failures->at(0).at(0).value<GatewayExchange::Failure>(), failure);
    // After a refusal neither the Get's timer nor the Set's runs.
    QVERIFY(!exchange->getTimer().isActive() && !exchange->setTimer().isActive());
    QVERIFY(!waiting());
    QCOMPARE(confirmations->size(), 0);
    QCOMPARE(settings.size(), 0);
}

void TestGatewayExchange::cutShortRepliesAreNoAnswer_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<int>("serverType");
    QTest::addColumn<int>("awaited");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("crcByte");
    QTest::addColumn<GatewayExchange::Failure>("timeOut");
    // Each reply stops where its status byte (or the byte that places the domain name) would be; the CRC there
    // reads as the value that would have ended the step.
    QTest::newRow("write acknowledged by its CRC")
        << true << int(GatewayExchange::ServerIp) << 0x09 << QByteArray("\x09", 1) << 0xF8
        << GatewayExchange::Failure::SetTimedOut;
    QTest::newRow("domain write acknowledged by its CRC")
        << true << int(GatewayExchange::Domain) << 0xBD << QByteArray("\xBD\x01", 2) << 0xF8
        << GatewayExchange::Failure::SetTimedOut;
    QTest::newRow("read refused by its CRC") << false << int(GatewayExchange::Disable) << 0x08 << QByteArray("\x08", 1)
                                             << 0x00 << GatewayExchange::Failure::GetTimedOut;
    QTest::newRow("domain read without its name")
        << false << int(GatewayExchange::Disable) << 0xBC << QByteArray("\xBC\x01", 2) << 0xF8
        << GatewayExchange::Failure::GetTimedOut;
    QTest::newRow("domain read without the byte that places the name")
        << false << int(GatewayExchange::Disable) << 0xBC << QByteArray("\xBC\x01", 2) << 0x41
        << GatewayExchange::Failure::GetTimedOut;
}

void TestGatewayExchange::cutShortRepliesAreNoAnswer()
{
    QFETCH(bool, set);
    QFETCH(int, serverType);
    QFETCH(int, awaited);
    QFETCH(QByteArray, payload);
    QFETCH(int, crcByte);
    QFETCH(GatewayExchange::Failure, timeOut);
    // A reply cut short just before the byte the step decides on, with crcByte standing in that
    // place.
    const QByteArray frame =
        gatewayReplyCutShort(payload, quint8(crcByte), stationfixture::stationSubnet, stationfixture::stationDevice);
    QVERIFY(!frame.isEmpty());
    // The length byte at offset 16 is 11 plus the payload size, e.g. 12 for the one-byte write
    // payload.
    QCOMPARE(quint8(frame.at(16)), quint8(11 + payload.size()));

    // The gateway stays silent to the awaited sub-command, so the cut-short frame is its only
    // answer.
    gateway->silentFor << quint8(awaited);
    QSignalSpy settings(exchange.data(), &GatewayExchange::serverSettingsRead);
    QSignalSpy domains(exchange.data(), &GatewayExchange::domainRead);
    if (set) {
        form.subnetId = gatewaySubnet;
        form.deviceId = gatewayDevice;
        form.server = "192.0.2.9";
        form.serverType = GatewayExchange::ServerType(serverType);
        form.domain = "new.zoduv.invalid";
        exchange->startSet();
    } else {
        search();
    }
    // Waits until the awaited request has gone out; for the domain rows it follows the settings
    // step.
    const auto asked = [this, awaited] {
        for (const QByteArray &p : gateway->payloads()) {
            if (quint8(p.at(0)) == awaited)
                return true;
        }
        return false;
    };
    QTRY_VERIFY(asked());
    // Taken after the earlier step, which may already have read settings.
    const int settingsBefore = settings.size();
    const int requestsBefore = gateway->requests().size();

    gateway->send(frame);
    QTRY_VERIFY(handled.contains(frame));
    // No answer: nothing confirmed, refused or read, and the step still waits with nothing sent for it.
    QCOMPARE(confirmations->size(), 0);
    QCOMPARE(failures->size(), 0);
    QCOMPARE(settings.size(), settingsBefore);
    QCOMPARE(domains.size(), 0);
    QCOMPARE(gateway->requests().size(), requestsBefore);
    QVERIFY(waiting());
    // The step's own timer is still running.
    QVERIFY(set ? exchange->setTimer().isActive() : exchange->getTimer().isActive());

    // It ends as silence does.
    exchange->setRetryInterval(10);
    QTRY_COMPARE(failures->size(), 1);
    QCOMPARE(failures->at(0).at(0).value<GatewayExchange::Failure>(), timeOut);
    QCOMPARE(confirmations->size(), 0);
    QCOMPARE(domains.size(), 0);
    QVERIFY(!waiting());
}

void TestGatewayExchange::framesTakenOnlyWhileTheFormIsShown_data()
{
    QTest::addColumn<bool>("everShown");
    QTest::newRow("never shown") << false;
    QTest::newRow("shown, then hidden") << true;
}

void TestGatewayExchange::framesTakenOnlyWhileTheFormIsShown()
{
    QFETCH(bool, everShown);
    // The exchange the test began with has been shown; a fresh one has not.
    if (!everShown) {
        waits.reset();
        failures.reset();
        confirmations.reset();
        exchange.reset(new GatewayExchange);
        exchange->setRetryInterval(60000);
        exchange->setFormReader([this] { return form; });
    }
    // Hidden, the exchange reports it is not listening.
    exchange->setFormShown(false);
    QVERIFY(!exchange->isListening());
    form.subnetId = gatewaySubnet;
    form.deviceId = gatewayDevice;
    QSignalSpy found(exchange.data(), &GatewayExchange::gatewayFound);
    QSignalSpy settings(exchange.data(), &GatewayExchange::serverSettingsRead);

    // Neither an armed search nor a reply from the form's gateway is taken while no form is on show.
    exchange->armSearch();
    const QByteArray searchFrame = gatewaySearchFrame();
    // Server 192.0.2.9, port 6100, password "ab12", type Server IP.
    const QByteArray reply = replyFrom(gatewayDevice, QByteArray::fromHex("08F8C000020917D461623132") + char(1));
    gateway->send(searchFrame);
    gateway->send(reply);
    QTRY_VERIFY(handled.contains(searchFrame) && handled.contains(reply));
    QCOMPARE(found.size(), 0);
    QCOMPARE(settings.size(), 0);
    QVERIFY(exchange->isSearchArmed());
    QCOMPARE(exchange->gatewayPort(), quint16(6000));
    QVERIFY(!exchange->getTimer().isActive());
    QVERIFY(gateway->requests().isEmpty());

    // On show, the same frames are taken: the search finds the gateway, and a reply outside any Get fills the form.
    exchange->setFormShown(true);
    QVERIFY(exchange->isListening());
    // The read the find starts goes unanswered, so the reply below is not its answer.
    gateway->silentFor << 0x08;
    gateway->send(searchFrame);
    QTRY_COMPARE(found.size(), 1);
    QVERIFY(!exchange->isSearchArmed());
    QTRY_COMPARE(gateway->requests().size(), 1);
    // Ends the wait, so the reply below arrives outside any Get.
    exchange->stopWaiting();
    gateway->send(reply);
    QTRY_COMPARE(settings.size(), 1);
    QCOMPARE(settings.at(0), QVariantList({QString("192.0.2.9"), QString("ab12"), 1}));
    QCOMPARE(exchange->gatewayPort(), quint16(6100));
}

void TestGatewayExchange::formHiddenMidExchangeEndsAsSilence_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("sends");
    QTest::addColumn<GatewayExchange::Failure>("timeOut");
    // Each row: the answer the gateway sends too late, the sends the step makes in all, and its
    // time-out.
    QTest::newRow("get") << false << QByteArray::fromHex("08F8C000020917D461623132") + char(1) << 3
                         << GatewayExchange::Failure::GetTimedOut;
    QTest::newRow("set") << true << QByteArray::fromHex("09F8") << 10 << GatewayExchange::Failure::SetTimedOut;
}

void TestGatewayExchange::formHiddenMidExchangeEndsAsSilence()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, answer);
    QFETCH(int, sends);
    QFETCH(GatewayExchange::Failure, timeOut);
    // The answer's first byte is the sub-command the gateway is told to ignore.
    const quint8 subCommand = quint8(answer.at(0));
    gateway->silentFor << subCommand;
    QSignalSpy settings(exchange.data(), &GatewayExchange::serverSettingsRead);
    form.server = "192.0.2.9";
    form.serverType = GatewayExchange::ServerIp;
    if (set) {
        form.subnetId = gatewaySubnet;
        form.deviceId = gatewayDevice;
        exchange->startSet();
    } else {
        search();
    }
    // Waits for the first request before the form is hidden.
    QTRY_COMPARE(gateway->requests().size(), 1);

    // The user leaves the form; the gateway's answer comes after.
    exchange->setFormShown(false);
    const QByteArray frame = replyFrom(gatewayDevice, answer);
    gateway->send(frame);
    QTRY_VERIFY(handled.contains(frame));
    QCOMPARE(settings.size(), 0);
    QCOMPARE(confirmations->size(), 0);
    QCOMPARE(exchange->gatewayPort(), quint16(6000));
    // The answer was ignored, so the step still waits.
    QVERIFY(waiting());

    // The step goes on asking as if the gateway were silent, and ends with the time-out.
    exchange->setRetryInterval(10);
    QTRY_COMPARE(failures->size(), 1);
    QCOMPARE(failures->at(0).at(0).value<GatewayExchange::Failure>(), timeOut);
    QVERIFY(!waiting());
    QVERIFY(!exchange->getTimer().isActive() && !exchange->setTimer().isActive());
    // Exactly the step's full count of sends, each with the same sub-command.
    QTRY_COMPARE(gateway->requests().size(), sends);
    for (const QByteArray &p : gateway->payloads())
        QCOMPARE(quint8(p.at(0)), subCommand);
    QCOMPARE(settings.size(), 0);
    QCOMPARE(confirmations->size(), 0);
}

QTEST_MAIN(TestGatewayExchange)
#include "tst_gatewayexchange.moc"
