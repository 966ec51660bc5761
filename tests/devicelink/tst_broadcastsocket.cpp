// The transport in each network style: open, send, receive, keep-alive and the reported failures.

#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "tests/support/buspeercrc.h"
#include "tests/support/busprobe.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/simulatedcloudserver.h"
#include "tests/support/simulateddevice.h"

#include <QDateTime>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace {

// Keeps the calls the bus reader answers as the function given does.
struct JournalOf : AnsweredCallJournal
{
    explicit JournalOf(std::function<void(QVector<AnsweredCall> &)> keep) : keepCalls(std::move(keep)) {}
    void journalAnswered(QVector<AnsweredCall> &calls) override { keepCalls(calls); }
    std::function<void(QVector<AnsweredCall> &)> keepCalls;
};

const quint16 udpPort = 16000;
const quint16 tcpPort = 16010;
const QHostAddress broadcastAll(QStringLiteral("127.255.255.255"));

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The blocks delivered through dataIsComming, copied while the buffer is valid.
struct Received
{
    QList<QByteArray> blocks;
    void attach(BroadcastSocket *link)
    {
        QObject::connect(link, &BroadcastSocket::dataIsComming, link, [this](quint8 *buf, qlonglong n) {
            blocks.append(QByteArray(reinterpret_cast<const char *>(buf), int(n)));
        });
    }
    bool contains(const QByteArray &b) const { return blocks.contains(b); }
    int countOpcode(quint16 opcode) const
    {
        int n = 0;
        for (const QByteArray &b : blocks)
            if (b.size() >= 27 && quint8(b[21]) == opcode >> 8 && quint8(b[22]) == (opcode & 0xFF))
                ++n;
        return n;
    }
};

// Sends a probe and answers how many datagrams the device has received before it, from its start: 0 when the probe
// is the first thing it hears. -1 when the probe does not come.
int heardBeforeProbe(BroadcastSocket *link, const SimulatedDevice &device)
{
    busprobe::send(*link);
    return busprobe::waitForProbe(device, 0);
}

// None of the station's UDP sockets is bound. A write through an unbound socket binds it to some port, so a
// station whose sockets are all unbound has sent nothing.
bool noUdpSocketBound(BroadcastSocket *link)
{
    const QList<QUdpSocket *> sockets = link->findChildren<QUdpSocket *>();
    return std::none_of(sockets.cbegin(), sockets.cend(),
                        [](const QUdpSocket *s) { return s->state() == QAbstractSocket::BoundState; });
}

// The station's bound UDP sockets hold no datagram it has not read yet.
bool udpDrained(BroadcastSocket *link)
{
    const QList<QUdpSocket *> sockets = link->findChildren<QUdpSocket *>();
    return std::none_of(sockets.cbegin(), sockets.cend(), [](QUdpSocket *s) {
        return s->state() == QAbstractSocket::BoundState && s->hasPendingDatagrams();
    });
}

// The station's UDP socket that listens on every address.
QUdpSocket *listeningSocket(BroadcastSocket *link)
{
    const QList<QUdpSocket *> sockets = link->findChildren<QUdpSocket *>();
    for (QUdpSocket *s : sockets) {
        if (s->state() == QAbstractSocket::BoundState && s->localAddress() == QHostAddress(QHostAddress::AnyIPv4))
            return s;
    }
    return nullptr;
}

// Another listener on the bus port, read with plain system calls: a test that waits on it holds its own thread (the
// window's, where the link lives) in the system call, so what it receives meanwhile did not need that thread.
struct PlainListener
{
    int fd = -1;
    explicit PlainListener(quint16 port)
    {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_ANY);
        if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~PlainListener()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Whether a datagram waits, without taking it.
    bool holdsData() const
    {
        pollfd p = {fd, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }
    // The next frame the station sent (device type CC C2), waiting for it at most timeoutMs; empty when none came.
    QByteArray nextFromStation(int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        char buf[9000];
        while (clock.elapsed() < timeoutMs) {
            pollfd p = {fd, POLLIN, 0};
            if (::poll(&p, 1, int(timeoutMs - clock.elapsed())) <= 0)
                continue;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n >= 27 && quint8(buf[19]) == 0xCC && quint8(buf[20]) == 0xC2)
                return QByteArray(buf, int(n));
        }
        return QByteArray();
    }
};

// The answer the station broadcasts to a wall panel's call, as its own frame sender builds it.
QByteArray answerFrame(quint8 switchNo, quint8 state)
{
    return hex("7F000002 564F56555A4156495A45 AAAA") +
           buspeer::withCrc(hex("0D 01FE CCC2 E01D FFFF") + char(switchNo) + char(state));
}

// How many connections of the server are still up.
int connectionsUp(const SimulatedCloudServer &server)
{
    const QList<QTcpSocket *> sockets = server.findChildren<QTcpSocket *>();
    return int(std::count_if(sockets.cbegin(), sockets.cend(),
                             [](const QTcpSocket *s) { return s->state() == QAbstractSocket::ConnectedState; }));
}

// A listening TCP socket whose accept queue is full, so that the next connect is never answered.
struct StalledListener
{
    int fd = -1;
    QList<QTcpSocket *> fillers;
    bool open(quint16 port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, 0) != 0)
            return false;
        for (int i = 0; i < 3; ++i) {
            auto *s = new QTcpSocket;
            s->connectToHost(QHostAddress::LocalHost, port);
            s->waitForConnected(200);
            fillers.append(s);
        }
        return true;
    }
    int acceptAll()
    {
        int accepted = 0;
        timeval tv = {0, 200000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        for (;;) {
            const int c = ::accept(fd, nullptr, nullptr);
            if (c < 0)
                break;
            ::close(c);
            ++accepted;
        }
        return accepted;
    }
    ~StalledListener()
    {
        qDeleteAll(fillers);
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

class TestBroadcastSocket : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sendBeforeFirstOpenDoesNothing();
    void localNetworkRoundTrip();
    void localNetworkKeepAlive();
    void rawDataToGivenAddress();
    void localNetworkBindFailures_data();
    void localNetworkBindFailures();
    void unusableDatagramsAreDroppedAndReceptionGoesOn();
    void localNetworkSourceFilter();
    void randomDatagramsThroughTheSocket();
    void unknownStyleOpensNothing();
    void dnsFailures_data();
    void dnsFailures();
    void dnsRoundTripAndFilter();
    void cloudFailures_data();
    void cloudFailures();
    void cloudConnectRefused();
    void cloudConnectTimeoutIsAborted();
    void cloudRoundTrip();
    void cloudStreamIsFramed();
    void localNetworkSendsFromTheHostAddress();
    void floodLeavesTimersTheirTurn_data();
    void floodLeavesTimersTheirTurn();
    void backlogIsReadInPassesBetweenTimers();
    void eachPassEmptiesTheSocket();
    void reopenDropsWhatTheOldSocketsHeld();
    void framesOfAStreamAreReadTogether();
    void cloudDisconnectReported();
    void reopenDoesNotReportDisconnect();
    void socketOfAnotherStyleIsNotRead();
    void readerAnswersCallsOnItsOwnThread_data();
    void readerAnswersCallsOnItsOwnThread();
    void callsAreMadeDurableBeforeTheirAnswers();
    void answeredCallsOutliveAReopen();
    void cloudCallsAreAnsweredWhileTheWindowIsHeld();

private:
    BroadcastSocket *makeLink();
    std::unique_ptr<BroadcastSocket> link;
    Received received;
};

BroadcastSocket *TestBroadcastSocket::makeLink()
{
    link.reset(new BroadcastSocket);
    link->setPorts(udpPort, tcpPort);
    link->setKeepAliveInterval(3600 * 1000);
    link->setConnectTimeout(1000);
    link->setLocalAddress(1, 254);
    received = Received();
    received.attach(link.get());
    return link.get();
}

void TestBroadcastSocket::init()
{
    REQUIRE_PRIVATE_NETWORK();
    gNetworkType = LocalNetwork;
    gHostIp = QStringLiteral("127.0.0.2");
    gServerIp.clear();
    gDomainName.clear();
    gIpPortMac = QStringLiteral("01-02-03-04-05-06-07-08");
    makeLink();
}

void TestBroadcastSocket::cleanup()
{
    link.reset();
    gNetworkType = LocalNetwork;
    gHostIp.clear();
}

void TestBroadcastSocket::sendBeforeFirstOpenDoesNothing()
{
    SimulatedDevice device(1, 10, udpPort);
    QVERIFY(device.isBound());
    QSignalSpy state(link.get(), &BroadcastSocket::signalsNetworkConnectState);
    link->sendCommand(11, 0xEFFD, 1, 10);
    link->sendRawData("hello", 5);
    // No socket was made for them, so nothing went out.
    QVERIFY(link->findChildren<QAbstractSocket *>().isEmpty());
    QCOMPARE(device.received.size(), 0);
    QCOMPARE(state.count(), 0);
    // Nor was anything kept for the first open: a probe sent after it is the first thing the device hears.
    QVERIFY(link->connectNetwork());
    QCOMPARE(heardBeforeProbe(link.get(), device), 0);
    QCOMPARE(state.count(), 0);
}

void TestBroadcastSocket::localNetworkRoundTrip()
{
    SimulatedDevice device(1, 10, udpPort);
    device.replyPayload = [](quint16, const QByteArray &payload) {
        return QByteArray(1, payload[0]) + hex("F8") + QByteArray(1, payload[1]);
    };
    QSignalSpy state(link.get(), &BroadcastSocket::signalsNetworkConnectState);
    QVERIFY(link->connectNetwork());
    QCOMPARE(state.count(), 0);
    QCOMPARE(link->currentTargetAddress(), broadcastAll);
    QVERIFY(link->hasUsableUdpSocket());

    const char payload[] = {1, 100, 0, 0};
    link->sendCommand(15, 0x0031, 1, 10, payload, 4);
    QTRY_COMPARE(device.framesFromStation.size(), 1);
    const QByteArray body = hex("0F 01FE CCC2 0031 010A 01640000");
    QCOMPARE(device.framesFromStation[0], hex("7F000002 564F56555A4156495A45 AAAA") + buspeer::withCrc(body));

    // The reply is broadcast by the device and reaches the station although it is bound to every address.
    QTRY_COMPARE(received.countOpcode(0x0032), 1);
    for (const QByteArray &b : received.blocks) {
        if (quint8(b[22]) == 0x32) {
            QVERIFY(link->checkPacket(reinterpret_cast<const quint8 *>(b.constData()), b.size()));
            QCOMPARE(b.mid(17, 2), hex("010A"));
            QCOMPARE(b.mid(25, 3), hex("01F864"));
        }
    }
}

void TestBroadcastSocket::localNetworkKeepAlive()
{
    SimulatedDevice device(1, 10, udpPort);
    QCOMPARE(BroadcastSocket().keepAliveInterval(), 10000);
    link->setKeepAliveInterval(40);
    QSignalSpy spy(&device, &SimulatedDevice::datagramReceived);
    QVERIFY(link->connectNetwork());
    QCOMPARE(link->keepAliveInterval(), 40);
    const QTimer *keepAlive = link->keepAliveClock();
    QVERIFY(keepAlive);
    QVERIFY(keepAlive->isActive());
    QCOMPARE(keepAlive->interval(), 40);
    QSignalSpy ticks(keepAlive, &QTimer::timeout);
    // Not at once: the open sends nothing itself, so a probe sent right after it, before any event is handled and
    // so before the timer can have run, is the first thing the device hears.
    QCOMPARE(heardBeforeProbe(link.get(), device), 0);
    // One interval after the open: every keep-alive is sent by a tick of the timer.
    QTRY_VERIFY(spy.count() >= 4);
    for (int i = 1; i < spy.count(); ++i)
        QCOMPARE(spy[i][0].toByteArray(), QByteArray(BroadcastSocket::keepAliveText, 18));
    QVERIFY(ticks.count() >= spy.count() - 1);
    QCOMPARE(QByteArray(BroadcastSocket::keepAliveText).size(), 18);

    // The timer keeps running across a failed open, but without a usable socket nothing goes out. A probe sent just
    // before the failed open is the last thing the open socket sent.
    const int probeFrom = device.received.size();
    busprobe::send(*link);
    gHostIp.clear();
    QVERIFY(!link->connectNetwork());
    QVERIFY(keepAlive->isActive());
    QVERIFY(busprobe::waitForProbe(device, probeFrom) >= 0);
    const int before = spy.count();
    const int tickedBefore = ticks.count();
    QTRY_VERIFY(ticks.count() >= tickedBefore + 3);
    QVERIFY(noUdpSocketBound(link.get()));
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), before);
}

void TestBroadcastSocket::rawDataToGivenAddress()
{
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    link->sendRawDataTo("early", 5, QHostAddress(QStringLiteral("127.0.0.1")), peer.localPort());
    QVERIFY(link->connectNetwork());
    link->sendRawDataTo("hello", 5, QHostAddress(QStringLiteral("127.0.0.1")), peer.localPort());
    QTRY_VERIFY(peer.hasPendingDatagrams());
    QNetworkDatagram d = peer.receiveDatagram();
    QCOMPARE(d.data(), QByteArray("hello"));
    QCOMPARE(d.senderPort(), int(udpPort));
    // The early data went nowhere, now or later: the next datagram the peer gets is one sent after the first.
    link->sendRawDataTo("probe", 5, QHostAddress(QStringLiteral("127.0.0.1")), peer.localPort());
    QTRY_VERIFY(peer.hasPendingDatagrams());
    QCOMPARE(peer.receiveDatagram().data(), QByteArray("probe"));
}

void TestBroadcastSocket::localNetworkBindFailures_data()
{
    QTest::addColumn<QString>("hostIp");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty host address") << ""
                                        << "failed to bind :16000!";
    QTest::newRow("address of no interface") << "10.9.9.9"
                                             << "failed to bind 10.9.9.9:16000!";
    QTest::newRow("not an address") << "gateway"
                                    << "failed to bind gateway:16000!";
}

void TestBroadcastSocket::localNetworkBindFailures()
{
    QFETCH(QString, hostIp);
    QFETCH(QString, text);
    SimulatedDevice device(1, 10, udpPort);
    gHostIp = hostIp;
    QSignalSpy state(link.get(), &BroadcastSocket::signalsNetworkConnectState);
    QVERIFY(!link->connectNetwork());
    QCOMPARE(state.count(), 1);
    QCOMPARE(state[0], QVariantList({false, text}));
    // No interface carries the address, so the target falls back to the limited broadcast.
    QCOMPARE(link->currentTargetAddress(), QHostAddress(QHostAddress::Broadcast));
    QVERIFY(!link->hasUsableUdpSocket());

    // A socket that failed to bind must not bind itself to some port on the next send.
    link->sendCommand(11, 0xEFFD, 1, 10);
    link->sendRawData("abc", 3);
    QVERIFY(noUdpSocketBound(link.get()));
    QCOMPARE(device.received.size(), 0);
    // Nothing of theirs turns up later either: after a good open a probe is the first thing the device hears.
    gHostIp = QStringLiteral("127.0.0.2");
    QVERIFY(link->connectNetwork());
    QCOMPARE(heardBeforeProbe(link.get(), device), 0);
}

void TestBroadcastSocket::unusableDatagramsAreDroppedAndReceptionGoesOn()
{
    SimulatedDevice device(1, 10, udpPort);
    QVERIFY(link->connectNetwork());
    const QByteArray good = makeDeviceFrame(1, 10, 0x0034, 1, 254, hex("0264 00"));
    device.sendDatagram(QByteArray(), broadcastAll, udpPort);
    device.sendDatagram(QByteArray(9000, '\x42'), broadcastAll, udpPort);
    device.sendDatagram(QByteArray(8193, '\x43'), broadcastAll, udpPort);
    device.sendDatagram(QByteArray(8192, '\x44'), broadcastAll, udpPort);
    device.sendDatagram(good, broadcastAll, udpPort);
    QTRY_VERIFY(received.contains(good));
    QCOMPARE(received.blocks.size(), 2);
    QCOMPARE(received.blocks[0], QByteArray(8192, '\x44'));

    // Only dropped datagrams waiting: reception still goes on afterwards.
    device.sendDatagram(QByteArray(), broadcastAll, udpPort);
    QTRY_VERIFY(udpDrained(link.get()));
    device.sendDatagram(good + hex("00"), broadcastAll, udpPort);
    QTRY_COMPARE(received.blocks.size(), 3);
}

void TestBroadcastSocket::localNetworkSourceFilter()
{
    // The router's address, resolved in the DNS style, stays known when the style changes back.
    gNetworkType = DnsServer;
    gDomainName = QStringLiteral("127.0.0.1");
    QVERIFY(link->connectNetwork());
    QCOMPARE(link->domainAddress(), QString("127.0.0.1"));
    gNetworkType = LocalNetwork;
    QVERIFY(link->connectNetwork());
    QCOMPARE(link->currentTargetAddress(), broadcastAll);

    QUdpSocket fromRouter;
    QVERIFY(fromRouter.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    QUdpSocket fromElsewhere;
    QVERIFY(fromElsewhere.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));

    const QByteArray frame = makeDeviceFrame(1, 10, 0x0032, 1, 254, hex("01F864"));
    const QByteArray serverPacket = makeServerPacket(hex("CCCC 000C 00A4 000000 01"));
    QByteArray badServerPacket = serverPacket;
    badServerPacket[9] = char(2);

    fromRouter.writeDatagram(frame, broadcastAll, udpPort);
    fromRouter.writeDatagram(badServerPacket, broadcastAll, udpPort);
    fromRouter.writeDatagram(serverPacket, broadcastAll, udpPort);
    fromElsewhere.writeDatagram(frame + hex("01"), broadcastAll, udpPort);
    QTRY_COMPARE(received.blocks.size(), 2);
    // A last frame from the accepted sender travels behind the others: once it is in, none is still on its way.
    const QByteArray last = frame + hex("02");
    fromElsewhere.writeDatagram(last, broadcastAll, udpPort);
    QTRY_VERIFY(received.contains(last));
    QCOMPARE(received.blocks, QList<QByteArray>({serverPacket, frame + hex("01"), last}));
}

void TestBroadcastSocket::randomDatagramsThroughTheSocket()
{
    // Every block goes through the checks a receiver applies; the last, good frame must still arrive.
    SimulatedDevice device(1, 10, udpPort);
    QVERIFY(link->connectNetwork());
    int accepted = 0;
    connect(link.get(), &BroadcastSocket::dataIsComming, this, [&](quint8 *buf, qlonglong n) {
        if (link->checkPacket(buf, n))
            ++accepted;
        link->checkShortPacket(buf, n);
        link->checkLongPacket(buf, n);
    });
    QRandomGenerator rng(6000);
    const QByteArray good = makeDeviceFrame(1, 10, 0x0032, 1, 254, hex("01F864"));
    const QByteArray login = makeServerPacket(hex("CCCC 0010 00A3 00000000000000 00"));
    for (int i = 0; i < 3000; ++i) {
        QByteArray data;
        if (i % 3 == 0) {
            data.resize(int(rng.bounded(400)));
            for (char &c : data)
                c = char(rng.bounded(256));
        } else {
            data = (i % 3 == 1 ? good : login).left(int(rng.bounded(good.size())));
            if (!data.isEmpty())
                data[int(rng.bounded(data.size()))] = char(rng.bounded(256));
        }
        device.sendDatagram(data, broadcastAll, udpPort);
        if (i % 200 == 0)
            QCoreApplication::processEvents();
    }
    QTRY_VERIFY(udpDrained(link.get())); // the station has read its queue, so the kernel keeps the marker
    const QByteArray marker = good + hex("5A5A");
    device.sendDatagram(marker, broadcastAll, udpPort);
    QTRY_VERIFY_WITH_TIMEOUT(received.contains(marker), 10000);
    QVERIFY(accepted >= 1);
}

void TestBroadcastSocket::unknownStyleOpensNothing()
{
    SimulatedDevice device(1, 10, udpPort);
    gNetworkType = 3;
    link->setKeepAliveInterval(20);
    QSignalSpy state(link.get(), &BroadcastSocket::signalsNetworkConnectState);
    QVERIFY(link->connectNetwork());
    QCOMPARE(link->currentPacketLength(), qint64(16));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(link->packetData()), 4), hex("7F000002"));
    link->sendCommand(11, 0xEFFD, 1, 10);
    // The keep-alive timer runs in this style as well, but the station has no socket to send through.
    const QTimer *keepAlive = link->keepAliveClock();
    QVERIFY(keepAlive);
    QVERIFY(keepAlive->isActive());
    QSignalSpy ticks(keepAlive, &QTimer::timeout);
    QTRY_VERIFY(ticks.count() >= 3);
    QVERIFY(link->findChildren<QAbstractSocket *>().isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(device.received.size(), 0);
    QCOMPARE(state.count(), 0);
}

void TestBroadcastSocket::dnsFailures_data()
{
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("text");
    QTest::newRow("no domain") << ""
                               << ""
                               << "invalid domain name by router!";
    QTest::newRow("no mac") << "127.0.0.1"
                            << ""
                            << "invalid mac address!";
    QTest::newRow("unresolved") << "router.invalid"
                                << "01-02-03-04-05-06-07-08"
                                << "failed to parse host name router.invalid!";
    QTest::newRow("IPv6 only") << "::1"
                               << "01-02-03-04-05-06-07-08"
                               << "no IPv4 address for host name ::1!";
}

void TestBroadcastSocket::dnsFailures()
{
    QFETCH(QString, domain);
    QFETCH(QString, mac);
    QFETCH(QString, text);
    gNetworkType = DnsServer;
    gDomainName = domain;
    gIpPortMac = mac;
    QSignalSpy state(link.get(), &BroadcastSocket::signalsNetworkConnectState);
    QVERIFY(!link->connectNetwork());
    QCOMPARE(state.count(), 1);
    QCOMPARE(state[0], QVariantList({false, text}));
    QVERIFY(!link->hasUsableUdpSocket());
}

void TestBroadcastSocket::dnsRoundTripAndFilter()
{
    // The router listens on its own address and answers to the station's.
    SimulatedDevice router(1, 10, udpPort, QHostAddress(QStringLiteral("127.0.0.1")),
                           QHostAddress(QStringLiteral("127.0.0.2")));
    QVERIFY(router.isBound());
    gNetworkType = DnsServer;
    gDomainName = QStringLiteral("127.0.0.1");
    link->setKeepAliveInterval(50);
    QVERIFY(link->connectNetwork());
    QCOMPARE(link->currentTargetAddress(), QHostAddress(QStringLiteral("127.0.0.1")));

    QSignalSpy heard(&router, &SimulatedDevice::datagramReceived);
    QVERIFY(heard.wait(2000));
    QCOMPARE(heard[0][0].toByteArray(), QByteArray(BroadcastSocket::keepAliveText, 18));
    link->setKeepAliveInterval(3600 * 1000);

    // DNS login and its reply.
    const QByteArray login = buspeer::withCrc(hex("CCCC 0017 00A5 00 00000000 0102030405060708 0000"));
    link->sendRawData(login.constData(), login.size());
    const QByteArray reply = makeServerPacket(hex("CCCC 000C 00A4 000000 01"));
    QTRY_VERIFY(received.contains(reply));

    // A bus request relayed by the router is answered with opcode + 1.
    link->sendCommand(11, 0x0033, 1, 10);
    QTRY_COMPARE(received.countOpcode(0x0034), 1);

    // Only the router and the station itself are heard.
    QUdpSocket stranger;
    QVERIFY(stranger.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    QUdpSocket self;
    QVERIFY(self.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    const QByteArray frame = makeDeviceFrame(1, 11, 0x0032, 1, 254, hex("01F864"));
    stranger.writeDatagram(frame, QHostAddress(QStringLiteral("127.0.0.2")), udpPort);
    self.writeDatagram(frame + hex("AA"), QHostAddress(QStringLiteral("127.0.0.2")), udpPort);
    // Both came to the one socket, the stranger's first: it was read, and dropped, before the station's own.
    QTRY_VERIFY(received.contains(frame + hex("AA")));
    QVERIFY(!received.contains(frame));
}

void TestBroadcastSocket::cloudFailures_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("text");
    QTest::newRow("no server, no mac") << ""
                                       << ""
                                       << "invalid server ip or domain name!";
    QTest::newRow("no mac") << "127.0.0.1"
                            << ""
                            << "invalid mac address!";
    QTest::newRow("unresolved") << "cloud.invalid"
                                << "01-02-03-04-05-06-07-08"
                                << "failed to parse host name cloud.invalid!";
}

void TestBroadcastSocket::cloudFailures()
{
    QFETCH(QString, server);
    QFETCH(QString, mac);
    QFETCH(QString, text);
    gNetworkType = CloudServer;
    gServerIp = server;
    gIpPortMac = mac;
    QSignalSpy state(link.get(), &BroadcastSocket::signalsNetworkConnectState);
    QVERIFY(!link->connectNetwork());
    QCOMPARE(state.count(), 1);
    QCOMPARE(state[0], QVariantList({false, text}));
    QVERIFY(!link->isTcpConnected());
}

void TestBroadcastSocket::cloudConnectRefused()
{
    gNetworkType = CloudServer;
    gServerIp = QStringLiteral("127.0.0.1");
    QSignalSpy state(link.get(), &BroadcastSocket::signalsNetworkConnectState);
    QVERIFY(!link->connectNetwork());
    QCOMPARE(state.count(), 1);
    QCOMPARE(state[0], QVariantList({false, QString("failed to connect to 127.0.0.1!")}));
    QCOMPARE(link->serverAddress(), QString("127.0.0.1"));
    link->sendCommand(11, 0xEFFD, 1, 10); // skipped without a report
    QCOMPARE(state.count(), 1);
}

void TestBroadcastSocket::cloudConnectTimeoutIsAborted()
{
    StalledListener listener;
    QVERIFY(listener.open(tcpPort));
    gNetworkType = CloudServer;
    gServerIp = QStringLiteral("127.0.0.1");
    QCOMPARE(BroadcastSocket().connectTimeout(), 3000);
    link->setConnectTimeout(300);
    QSignalSpy state(link.get(), &BroadcastSocket::signalsNetworkConnectState);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!link->connectNetwork());
    // The open blocks in the connect's own wait for the whole timeout.
    QVERIFY(clock.elapsed() >= 250);
    QCOMPARE(state.count(), 1);
    QCOMPARE(state[0][1].toString(), QString("failed to connect to 127.0.0.1!"));

    // Once the server catches up, the given-up connect must not come to life: it was closed with its socket, so
    // nothing the server does can complete it.
    QVERIFY(!link->hasUsableTcpSocket());
    listener.acceptAll();
    QCoreApplication::processEvents();
    QVERIFY(!link->hasUsableTcpSocket());
    QVERIFY(!link->isTcpConnected());
    link->sendCommand(11, 0xEFFD, 1, 10);
    QCOMPARE(state.count(), 1);
}

void TestBroadcastSocket::cloudRoundTrip()
{
    SimulatedCloudServer server(tcpPort);
    QVERIFY(server.isListening());
    gNetworkType = CloudServer;
    gServerIp = QStringLiteral("127.0.0.1");
    link->setKeepAliveInterval(20);
    QSignalSpy state(link.get(), &BroadcastSocket::signalsNetworkConnectState);
    QVERIFY(link->connectNetwork());
    QVERIFY(link->isTcpConnected());
    QCOMPARE(link->currentTargetAddress(), QHostAddress(QStringLiteral("127.0.0.1")));

    // Cloud login packet and its 0x00A3 reply.
    QByteArray login = hex("CCCC 0038 00A2 01 00 31323334 0102030405060708 01 FE") + QByteArray(32, '\0');
    login = buspeer::withCrc(login);
    QCOMPARE(login.size(), 56);
    QSignalSpy logins(&server, &SimulatedCloudServer::loginReceived);
    link->sendRawData(login.constData(), login.size());
    QVERIFY(logins.wait(2000));
    const QByteArray reply = makeServerPacket(hex("CCCC 0010 00A3 00000000000000 00"));
    QTRY_VERIFY(received.contains(reply));
    QVERIFY(link->checkShortPacket(reinterpret_cast<const quint8 *>(reply.constData()), reply.size()));

    // A bus request goes out framed and its answer comes back on the connection.
    const char payload[] = {2};
    link->sendCommand(12, 0xE124, 1, 10, payload, 1);
    QTRY_COMPARE(received.countOpcode(0xE125), 1);

    // No keep-alive on the cloud connection: the timer ticks, and a frame sent after the ticks, which travels
    // behind whatever they wrote, finds nothing of them before it.
    const QTimer *keepAlive = link->keepAliveClock();
    QVERIFY(keepAlive);
    QVERIFY(keepAlive->isActive());
    QSignalSpy ticks(keepAlive, &QTimer::timeout);
    QTRY_VERIFY(ticks.count() >= 3);
    busprobe::send(*link);
    const QByteArray probe(reinterpret_cast<const char *>(link->packetData()), int(link->currentPacketLength()) + 2);
    QTRY_VERIFY(server.received.contains(probe));
    QVERIFY(!server.received.contains(QByteArray(BroadcastSocket::keepAliveText, 18)));
    QCOMPARE(state.count(), 0);
}

void TestBroadcastSocket::cloudStreamIsFramed()
{
    SimulatedCloudServer server(tcpPort);
    gNetworkType = CloudServer;
    gServerIp = QStringLiteral("127.0.0.1");
    QVERIFY(link->connectNetwork());
    QTRY_VERIFY(server.hasClient());
    const QByteArray first = makeDeviceFrame(1, 20, 0xE01C, 255, 255, hex("0601"));
    const QByteArray second = makeDeviceFrame(1, 10, 0x0032, 1, 254, hex("01F864"));
    const QByteArray reply = makeServerPacket(hex("CCCC 0010 00A3 00000000000000 03"));

    // Two frames in one write: two deliveries.
    server.push(first + second);
    QTRY_COMPARE(received.blocks, QList<QByteArray>({first, second}));

    // A frame over three writes: one delivery, once the last piece is in.
    received.blocks.clear();
    server.push(second.left(10));
    server.push(second.mid(10, 10));
    // The station has taken both pieces in and holds them.
    QTRY_COMPARE(link->heldStreamBytes(), qint64(20));
    QVERIFY(received.blocks.isEmpty());
    server.push(second.mid(20));
    QTRY_COMPARE(received.blocks, QList<QByteArray>({second}));

    // Garbage between frames and packets is skipped; a burst larger than a read is cut the same way.
    received.blocks.clear();
    QByteArray burst;
    QList<QByteArray> expected;
    for (int i = 0; i < 600; ++i) {
        burst += (i % 3 == 0 ? QByteArray("\x01garbage\xCC") : QByteArray()) + (i % 2 ? first : reply);
        expected.append(i % 2 ? first : reply);
    }
    server.push(burst);
    QTRY_COMPARE(received.blocks.size(), expected.size());
    QCOMPARE(received.blocks, expected);
}

void TestBroadcastSocket::localNetworkSendsFromTheHostAddress()
{
    SimulatedDevice device(1, 10, udpPort);
    QVERIFY(link->connectNetwork());
    QCOMPARE(link->sendingAddress(), QHostAddress(QStringLiteral("127.0.0.2")));
    link->sendCommand(11, 0xEFFD, 1, 10);
    QTRY_COMPARE(device.framesFromStation.size(), 1);
    QCOMPARE(device.received.last().sender, QHostAddress(QStringLiteral("127.0.0.2")));
    QCOMPARE(device.received.last().senderPort, udpPort);

    // What a peer sends to the host address alone is received as well.
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    const QByteArray frame = makeDeviceFrame(1, 10, 0xEFFE, 1, 254, QByteArray());
    peer.writeDatagram(frame, QHostAddress(QStringLiteral("127.0.0.2")), udpPort);
    QTRY_VERIFY(received.contains(frame));
}

void TestBroadcastSocket::floodLeavesTimersTheirTurn_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("local network") << int(LocalNetwork);
    QTest::newRow("cloud server") << int(CloudServer);
}

void TestBroadcastSocket::floodLeavesTimersTheirTurn()
{
    // Each delivery takes a while, and the peer sends faster than that without pause: the keep-alive and an
    // ordinary timer still come round while the flood goes on.
    QFETCH(int, style);
    SimulatedDevice device(1, 10, udpPort);
    SimulatedCloudServer server(tcpPort);
    gNetworkType = style;
    gServerIp = QStringLiteral("127.0.0.1");
    link->setKeepAliveInterval(30);
    QVERIFY(link->connectNetwork());
    QTRY_VERIFY(style != CloudServer || server.hasClient());
    QObject::connect(link.get(), &BroadcastSocket::dataIsComming, link.get(), [] {
        QElapsedTimer busy;
        busy.start();
        while (busy.nsecsElapsed() < 200000) {
        }
    });

    const QByteArray frame = makeDeviceFrame(1, 20, 0xE01C, 255, 255, hex("0601"));
    // The datagrams flood the local network only: in the cloud style nobody but the simulated device would
    // read them.
    std::atomic<bool> flooding{style == LocalNetwork};
    std::thread peer([&] {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        to.sin_port = htons(udpPort);
        to.sin_addr.s_addr = htonl(0x7F000002);
        while (flooding.load())
            ::sendto(fd, frame.constData(), size_t(frame.size()), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
        ::close(fd);
    });
    QByteArray stream;
    for (int i = 0; i < 2000; ++i)
        stream += frame;
    if (style == CloudServer) {
        for (int i = 0; i < 20; ++i)
            server.push(stream);
    }

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);
    const int deliveredBefore = received.blocks.size();
    QSignalSpy keepAlives(&device, &SimulatedDevice::datagramReceived);
    QTRY_VERIFY(ticks >= 5 && (style == CloudServer || keepAlives.count() >= 3));
    const int deliveredMeanwhile = received.blocks.size() - deliveredBefore;
    flooding = false;
    peer.join();
    QVERIFY(deliveredMeanwhile > 0);
    if (style == CloudServer)
        QVERIFY(deliveredMeanwhile < 40000); // the stream had not been read to its end
}

void TestBroadcastSocket::backlogIsReadInPassesBetweenTimers()
{
    // A backlog waiting in the socket is read a pass at a time, and a timer that falls due during the first pass
    // fires before the backlog is through, in the loop the station runs (exec), not only under QTRY's polling.
    QVERIFY(link->connectNetwork());
    link->setReceiveBatchLimit(8);
    const int total = 150;
    const QByteArray frame = makeDeviceFrame(1, 20, 0xE01C, 255, 255, hex("0601"));
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    for (int i = 0; i < total; ++i)
        QCOMPARE(peer.writeDatagram(frame, QHostAddress(QStringLiteral("127.0.0.2")), udpPort), qint64(frame.size()));

    QEventLoop loop;
    int delivered = 0;
    int deliveredWhenTimerFired = -1;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { deliveredWhenTimerFired = delivered; });
    QObject::connect(link.get(), &BroadcastSocket::dataIsComming, &loop, [&] {
        if (++delivered == 1)
            timer.start(0);
        if (delivered == total)
            loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    QCOMPARE(delivered, total);
    QVERIFY2(deliveredWhenTimerFired >= 1 && deliveredWhenTimerFired <= 16,
             qPrintable(QString::number(deliveredWhenTimerFired)));
}

void TestBroadcastSocket::eachPassEmptiesTheSocket()
{
    // A pass reads everything the socket holds, however few datagrams it may hand on: what waits for the next pass
    // is held by the station, not in the system's buffer, where it could be dropped.
    QVERIFY(link->connectNetwork());
    QVERIFY(link->grantedReceiveBuffer() > 0);
    link->setReceiveBatchLimit(8);
    const int total = 150;
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    for (int i = 0; i < total; ++i) {
        const QByteArray frame = makeDeviceFrame(1, quint8(1 + i % 200), 0xE01C, 255, 255, hex("0601"));
        QCOMPARE(peer.writeDatagram(frame, QHostAddress(QStringLiteral("127.0.0.2")), udpPort), qint64(frame.size()));
    }
    QList<int> heldAtDelivery;
    QList<int> sources;
    QObject::connect(link.get(), &BroadcastSocket::dataIsComming, link.get(), [&](quint8 *buf, qlonglong) {
        heldAtDelivery.append(link->heldDatagrams());
        sources.append(buf[18]);
    });
    QTRY_COMPARE(heldAtDelivery.size(), total);
    // The first pass hands on its eight and keeps the rest, which the next passes hand on.
    QCOMPARE(heldAtDelivery.at(8), total - 9);
    QCOMPARE(link->heldDatagrams(), 0);
    // In the order they were sent.
    for (int i = 0; i < total; ++i)
        QCOMPARE(sources.at(i), 1 + i % 200);
}

void TestBroadcastSocket::reopenDropsWhatTheOldSocketsHeld()
{
    // A receiver that reopens the network while a datagram is handed on ends the reading of the old sockets: what
    // they held, taken out already or not, goes with them.
    QVERIFY(link->connectNetwork());
    link->setReceiveBatchLimit(8);
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    const auto send = [&peer](quint8 device) {
        const QByteArray frame = makeDeviceFrame(1, device, 0xE01C, 255, 255, hex("0601"));
        return peer.writeDatagram(frame, QHostAddress(QStringLiteral("127.0.0.2")), udpPort) == frame.size();
    };
    for (int i = 0; i < 20; ++i)
        QVERIFY(send(quint8(10 + i)));
    QList<int> sources;
    bool reopened = false;
    QObject::connect(link.get(), &BroadcastSocket::dataIsComming, link.get(), [&](quint8 *buf, qlonglong) {
        sources.append(buf[18]);
        if (!reopened) {
            reopened = true;
            QVERIFY(link->connectNetwork());
        }
    });
    QTRY_COMPARE(sources.size(), 1);
    QCOMPARE(link->heldDatagrams(), 0);
    QVERIFY(send(99));
    QTRY_COMPARE(sources.size(), 2);
    QCOMPARE(sources, QList<int>({10, 99}));
}

void TestBroadcastSocket::framesOfAStreamAreReadTogether()
{
    // A frame after a quiet spell is read at once; those that follow within the gap wait for it and are read in
    // one pass (so their database writes share one commit), the regular look for unannounced data included.
    QVERIFY(link->connectNetwork());
    link->setReceivePassGap(3600 * 1000);
    // Every turn of the event loop counts up: frames read in one pass see the same count.
    int turn = 0;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&turn] { ++turn; });
    turns.start(0);
    QList<int> turnOfFrame;
    QObject::connect(link.get(), &BroadcastSocket::dataIsComming, link.get(),
                     [&](quint8 *, qlonglong) { turnOfFrame.append(turn); });

    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    const auto send = [&peer](quint8 device) {
        const QByteArray frame = makeDeviceFrame(1, device, 0xE01C, 255, 255, hex("0601"));
        return peer.writeDatagram(frame, QHostAddress(QStringLiteral("127.0.0.2")), udpPort) == frame.size();
    };
    QVERIFY(send(20));
    QTRY_COMPARE(turnOfFrame.size(), 1);

    QVERIFY(send(21));
    // Two regular looks and many turns later the second frame still waits for the gap; a third joins it.
    QSignalSpy looks(link->receiveCheckClock(), &QTimer::timeout);
    QTRY_VERIFY(looks.count() >= 2);
    QVERIFY(send(22));
    QTRY_VERIFY(looks.count() >= 3);
    QCOMPARE(turnOfFrame.size(), 1);

    link->setReceivePassGap(0);
    QTRY_COMPARE(turnOfFrame.size(), 3);
    QVERIFY(turnOfFrame.at(1) > turnOfFrame.at(0));
    QCOMPARE(turnOfFrame.at(2), turnOfFrame.at(1));
    QCOMPARE(received.countOpcode(0xE01C), 3);
}

void TestBroadcastSocket::cloudDisconnectReported()
{
    SimulatedCloudServer server(tcpPort);
    gNetworkType = CloudServer;
    gServerIp = QStringLiteral("127.0.0.1");
    QVERIFY(link->connectNetwork());
    QTRY_VERIFY(server.hasClient());
    QSignalSpy state(link.get(), &BroadcastSocket::signalsNetworkConnectState);
    server.closeClient();
    QVERIFY(state.wait(2000));
    QCOMPARE(state[0], QVariantList({false, QString("disconnect from 127.0.0.1!")}));
    QVERIFY(link->isTcpConnected()); // stays set until the next open

    // A send through the closed connection writes nothing and says why.
    const int before = server.received.size();
    link->sendCommand(11, 0xEFFD, 1, 10);
    QCOMPARE(state.count(), 2);
    QCOMPARE(state[1], QVariantList({false, QString("disconnect from 127.0.0.1,can not write data!")}));
    QCoreApplication::processEvents();
    QCOMPARE(server.received.size(), before);
}

void TestBroadcastSocket::reopenDoesNotReportDisconnect()
{
    SimulatedCloudServer server(tcpPort);
    QSignalSpy clients(&server, &SimulatedCloudServer::clientConnected);
    gNetworkType = CloudServer;
    gServerIp = QStringLiteral("127.0.0.1");
    QVERIFY(link->connectNetwork());
    QSignalSpy state(link.get(), &BroadcastSocket::signalsNetworkConnectState);
    QVERIFY(link->connectNetwork());
    QVERIFY(link->isTcpConnected());
    // The server has the second connection, and the end of the first has reached it.
    QTRY_COMPARE(clients.count(), 2);
    QTRY_COMPARE(connectionsUp(server), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCOMPARE(state.count(), 0);

    // Changing style drops the connection silently as well.
    gNetworkType = LocalNetwork;
    QVERIFY(link->connectNetwork());
    QTRY_COMPARE(connectionsUp(server), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCOMPARE(state.count(), 0);
    QVERIFY(!link->isTcpConnected());
}

void TestBroadcastSocket::socketOfAnotherStyleIsNotRead()
{
    // The cloud connection is not read while the style is another one; its bytes wait for the cloud style.
    SimulatedCloudServer server(tcpPort);
    gNetworkType = CloudServer;
    gServerIp = QStringLiteral("127.0.0.1");
    QVERIFY(link->connectNetwork());
    QTRY_VERIFY(server.hasClient());
    const QByteArray first = makeDeviceFrame(1, 10, 0x0032, 1, 254, hex("01F864"));
    const QByteArray second = makeDeviceFrame(1, 10, 0x0034, 1, 254, hex("0164"));
    gNetworkType = LocalNetwork;
    QVERIFY(link->hasUsableTcpSocket());
    server.push(first);
    // The bytes reached the station, and its regular look for unannounced data has come round once since.
    QTRY_COMPARE(link->unreadStreamBytes(), qint64(first.size()));
    QSignalSpy looked(link->receiveCheckClock(), &QTimer::timeout);
    QVERIFY(looked.wait());
    QCOMPARE(received.blocks.size(), 0);
    QCOMPARE(link->unreadStreamBytes(), qint64(first.size()));
    gNetworkType = CloudServer;
    server.push(second);
    QTRY_COMPARE(received.blocks.join(), first + second);

    // A datagram on the local-network socket is not delivered in the cloud style. It comes from an address
    // other than the server's, which the local network would drop anyway.
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    gNetworkType = LocalNetwork;
    QVERIFY(link->connectNetwork());
    received.blocks.clear();
    gNetworkType = CloudServer;
    QUdpSocket *listening = listeningSocket(link.get());
    QVERIFY(listening);
    QSignalSpy datagramArrived(listening, &QUdpSocket::readyRead);
    peer.writeDatagram(first, broadcastAll, udpPort);
    // As above: heard of, looked for once more, and left waiting in the socket.
    QVERIFY(datagramArrived.wait());
    looked.clear();
    QVERIFY(looked.wait());
    QCOMPARE(received.blocks.size(), 0);
    QVERIFY(listening->hasPendingDatagrams());

    // Reopened in the local network, reception goes on.
    gNetworkType = LocalNetwork;
    QVERIFY(link->connectNetwork());
    peer.writeDatagram(second, broadcastAll, udpPort);
    QTRY_VERIFY(received.contains(second));
    QVERIFY(!received.contains(first));
}

void TestBroadcastSocket::readerAnswersCallsOnItsOwnThread_data()
{
    QTest::addColumn<bool>("answering");
    QTest::addColumn<quint8>("targetSubnet");
    QTest::addColumn<quint8>("targetDevice");
    QTest::addColumn<quint8>("stateByte");
    QTest::addColumn<bool>("goodCrc");
    QTest::addColumn<int>("answeredState"); // -1: not answered
    QTest::newRow("on, to all") << true << quint8(255) << quint8(255) << quint8(0x64) << true << 1;
    QTest::newRow("off, to all") << true << quint8(255) << quint8(255) << quint8(0) << true << 0;
    QTest::newRow("to the station") << true << quint8(1) << quint8(254) << quint8(1) << true << 1;
    QTest::newRow("to another station") << true << quint8(1) << quint8(253) << quint8(1) << true << -1;
    QTest::newRow("bad CRC") << true << quint8(255) << quint8(255) << quint8(1) << false << -1;
    QTest::newRow("answering not asked for") << false << quint8(255) << quint8(255) << quint8(1) << true << -1;
}

void TestBroadcastSocket::readerAnswersCallsOnItsOwnThread()
{
    QFETCH(bool, answering);
    QFETCH(quint8, targetSubnet);
    QFETCH(quint8, targetDevice);
    QFETCH(quint8, stateByte);
    QFETCH(bool, goodCrc);
    QFETCH(int, answeredState);
    PlainListener listener(udpPort);
    QVERIFY(listener.fd >= 0);
    link->setAnswering(answering);
    QVERIFY(link->connectNetwork());
    QList<bool> hadCall;
    QList<AnsweredCall> calls;
    // The call a block comes with is handed on right before the block.
    std::optional<AnsweredCall> coming;
    connect(&link->answeredCalls(), &AnsweredCalls::answered, link.get(),
            [&](quint8 *, qlonglong, AnsweredCall call) { coming = call; });
    connect(link.get(), &BroadcastSocket::dataIsComming, link.get(), [&](quint8 *buf, qlonglong) {
        if (quint8(buf[21]) != 0xE0 || quint8(buf[22]) != 0x1C)
            return;
        const std::optional<AnsweredCall> call = std::exchange(coming, std::nullopt);
        hadCall.append(bool(call));
        if (call)
            calls.append(*call);
    });

    QByteArray frame =
        makeDeviceFrame(1, 20, 0xE01C, targetSubnet, targetDevice, QByteArray(1, char(6)) + char(stateByte));
    if (!goodCrc)
        frame[frame.size() - 1] = char(frame.at(frame.size() - 1) ^ 0x5A);
    QUdpSocket panel;
    QVERIFY(panel.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    const qint64 sentAt = QDateTime::currentSecsSinceEpoch();
    QCOMPARE(panel.writeDatagram(frame, QHostAddress(QStringLiteral("127.0.0.2")), udpPort), qint64(frame.size()));
    if (answeredState >= 0) {
        // This thread handles no event until the answer is in: the answer did not wait for it.
        QCOMPARE(listener.nextFromStation(10000), answerFrame(6, quint8(answeredState)));
    }
    // Every datagram still reaches the window's thread, the call with what the reader did.
    QTRY_VERIFY(received.contains(frame));
    QCOMPARE(hadCall, QList<bool>({answeredState >= 0}));
    if (answeredState >= 0) {
        QCOMPARE(calls.at(0).subnet, quint8(1));
        QCOMPARE(calls.at(0).device, quint8(20));
        QCOMPARE(calls.at(0).switchNo, quint8(6));
        QCOMPARE(calls.at(0).state, quint8(answeredState));
        QCOMPARE(calls.at(0).arrival, quint64(0)); // no sink
        QVERIFY(calls.at(0).recvSeconds >= sentAt && calls.at(0).recvSeconds <= QDateTime::currentSecsSinceEpoch());
    }
    QVERIFY(!coming);
    // Answered once, or not at all: the next thing the station sends is a probe.
    busprobe::send(*link);
    QVERIFY(busprobe::isProbe(listener.nextFromStation(10000)));
}

void TestBroadcastSocket::callsAreMadeDurableBeforeTheirAnswers()
{
    PlainListener listener(udpPort);
    QVERIFY(listener.fd >= 0);
    link->setAnswering(true);
    std::mutex sunkLock;
    QList<AnsweredCall> sunk;
    QList<bool> answerOutAtSink;
    quint64 next = 100;
    JournalOf journal([&](QVector<AnsweredCall> &batch) {
        std::lock_guard<std::mutex> guard(sunkLock);
        for (AnsweredCall &call : batch) {
            call.arrival = ++next;
            sunk.append(call);
            answerOutAtSink.append(listener.holdsData());
        }
    });
    std::optional<JournaledAnswers> journaled(std::in_place, *link, journal);
    QVERIFY(link->connectNetwork());
    QList<AnsweredCall> delivered;
    connect(&link->answeredCalls(), &AnsweredCalls::answered, link.get(),
            [&](quint8 *, qlonglong, AnsweredCall call) { delivered.append(call); });
    QUdpSocket panel;
    QVERIFY(panel.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    for (quint8 i = 1; i <= 3; ++i) {
        const QByteArray frame = makeDeviceFrame(1, 20, 0xE01C, 255, 255, QByteArray(1, char(i)) + char(1));
        panel.writeDatagram(frame, QHostAddress(QStringLiteral("127.0.0.2")), udpPort);
        // Each answer is taken before the next call: at the sink, none of its call may be out yet.
        QCOMPARE(listener.nextFromStation(10000), answerFrame(i, 1));
    }
    QTRY_COMPARE(delivered.size(), 3);
    {
        // Let go before the journal is taken away below: the reader may be waiting for it inside the journal.
        std::lock_guard<std::mutex> guard(sunkLock);
        QCOMPARE(answerOutAtSink, QList<bool>({false, false, false}));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(sunk.at(i).switchNo, quint8(i + 1));
            QCOMPARE(delivered.at(i).switchNo, quint8(i + 1));
            QCOMPARE(delivered.at(i).arrival, quint64(101 + i));
            QCOMPARE(delivered.at(i).recvSeconds, sunk.at(i).recvSeconds);
        }
    }
    // A journal taken away is not called again.
    journaled.reset();
    panel.writeDatagram(makeDeviceFrame(1, 20, 0xE01C, 255, 255, hex("0901")),
                        QHostAddress(QStringLiteral("127.0.0.2")), udpPort);
    QCOMPARE(listener.nextFromStation(10000), answerFrame(9, 1));
    QTRY_COMPARE(delivered.size(), 4);
    QCOMPARE(delivered.at(3).arrival, quint64(0));
    QCOMPARE(sunk.size(), 3);
}

void TestBroadcastSocket::answeredCallsOutliveAReopen()
{
    // Unlike what the old sockets held otherwise (reopenDropsWhatTheOldSocketsHeld), a call already answered is
    // handed on after a reopen: its panel will not call again.
    PlainListener listener(udpPort);
    QVERIFY(listener.fd >= 0);
    link->setAnswering(true);
    QVERIFY(link->connectNetwork());
    link->setReceiveBatchLimit(8);
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    for (int i = 0; i < 20; ++i) {
        const QByteArray frame = makeDeviceFrame(1, quint8(10 + i), 0xE01C, 255, 255, hex("0601"));
        QVERIFY(peer.writeDatagram(frame, QHostAddress(QStringLiteral("127.0.0.2")), udpPort) == frame.size());
    }
    // All answered before the window's thread has seen any.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(listener.nextFromStation(10000), answerFrame(6, 1));
    QList<int> sources;
    bool reopened = false;
    QObject::connect(link.get(), &BroadcastSocket::dataIsComming, link.get(), [&](quint8 *buf, qlonglong) {
        if (quint8(buf[22]) != 0x1C)
            return;
        sources.append(buf[18]);
        if (!reopened) {
            reopened = true;
            QVERIFY(link->connectNetwork());
        }
    });
    QTRY_COMPARE(sources.size(), 20);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(sources.at(i), 10 + i);
    QCOMPARE(link->heldDatagrams(), 0);
}

void TestBroadcastSocket::cloudCallsAreAnsweredWhileTheWindowIsHeld()
{
    SimulatedCloudServer server(tcpPort);
    gNetworkType = CloudServer;
    gServerIp = QStringLiteral("127.0.0.1");
    link->setAnswering(true);
    std::mutex sunkLock;
    QList<AnsweredCall> sunk;
    quint64 next = 200;
    JournalOf journal([&](QVector<AnsweredCall> &batch) {
        std::lock_guard<std::mutex> guard(sunkLock);
        for (AnsweredCall &call : batch) {
            call.arrival = ++next;
            sunk.append(call);
        }
    });
    JournaledAnswers journaled(*link, journal);
    QVERIFY(link->connectNetwork());
    QTRY_VERIFY(server.hasClient());
    const QList<QTcpSocket *> peers = server.findChildren<QTcpSocket *>();
    QCOMPARE(peers.size(), 1);
    const int peer = int(peers.first()->socketDescriptor());
    QList<quint64> arrivals;
    std::optional<AnsweredCall> coming;
    connect(&link->answeredCalls(), &AnsweredCalls::answered, link.get(),
            [&](quint8 *, qlonglong, AnsweredCall call) { coming = call; });
    connect(link.get(), &BroadcastSocket::dataIsComming, link.get(), [&](quint8 *, qlonglong) {
        const std::optional<AnsweredCall> call = std::exchange(coming, std::nullopt);
        arrivals.append(call ? call->arrival : 0);
    });

    const QByteArray first = makeDeviceFrame(1, 20, 0xE01C, 255, 255, hex("0601"));
    const QByteArray reply = makeDeviceFrame(1, 10, 0x0032, 1, 254, hex("01F864"));
    const QByteArray second = makeDeviceFrame(1, 21, 0xE01C, 255, 255, hex("0700"));
    const QByteArray answers = answerFrame(6, 1) + answerFrame(7, 0);
    // The checker looks at the cloud's end of the connection without taking anything from it (the server reads it
    // once the window's thread runs again) while this thread, the window's, waits for it and runs nothing else.
    QSemaphore checked;
    QByteArray answeredWhileHeld;
    int sunkWhileHeld = -1;
    std::thread checker([&] {
        QElapsedTimer clock;
        clock.start();
        QByteArray seen;
        while (seen.size() < answers.size() && clock.elapsed() < 10000) {
            pollfd p = {peer, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buf[512];
            const ssize_t n = ::recv(peer, buf, sizeof buf, MSG_PEEK | MSG_DONTWAIT);
            if (n > 0)
                seen = QByteArray(buf, int(n));
        }
        answeredWhileHeld = seen;
        {
            std::lock_guard<std::mutex> guard(sunkLock);
            sunkWhileHeld = sunk.size();
        }
        checked.release();
    });
    server.push(first + reply + second);
    checked.acquire();
    checker.join();
    // Both calls were journaled and answered, in order, while the window's thread did not run.
    QCOMPARE(answeredWhileHeld.toHex(' '), answers.toHex(' '));
    QCOMPARE(sunkWhileHeld, 2);
    QVERIFY(received.blocks.isEmpty());

    // Afterwards every frame reaches the window's thread once, in order, the calls with what the reader did; the
    // cloud relays the answers, whose replies come behind them.
    QTRY_COMPARE(received.countOpcode(0xE01E), 2);
    QCOMPARE(received.blocks.mid(0, 3), QList<QByteArray>({first, reply, second}));
    QCOMPARE(arrivals.mid(0, 3), QList<quint64>({201, 0, 202}));
    QCOMPARE(received.countOpcode(0xE01C), 2);
    // Nothing answered them a second time.
    QCOMPARE(server.received, answers);
    std::lock_guard<std::mutex> guard(sunkLock);
    QCOMPARE(sunk.size(), 2);
    QCOMPARE(sunk.at(0).switchNo, quint8(6));
    QCOMPARE(sunk.at(1).switchNo, quint8(7));
    QCOMPARE(sunk.at(1).state, quint8(0));
}

QTEST_GUILESS_MAIN(TestBroadcastSocket)
#include "tst_broadcastsocket.moc"
