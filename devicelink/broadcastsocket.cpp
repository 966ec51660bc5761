#include "devicelink/broadcastsocket.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/hostaddress.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#if defined(Q_OS_UNIX)
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

const quint8 leadInText[10] = {'V', 'O', 'V', 'U', 'Z', 'A', 'V', 'I', 'Z', 'E'};

// The object outlives the application object; its sockets and timer must be gone before the event
// dispatcher is, so every live instance is shut down from the application's destructor.
QList<BroadcastSocket *> &liveInstances()
{
    static QList<BroadcastSocket *> instances;
    return instances;
}

// The database writes of one batch of received frames (message log, device log) go into one transaction,
// committed before control returns to the event loop: a disk sync per batch instead of one per row.
// A receiver that switches the database meanwhile ends the transaction itself, so only a batch still on the
// connection and at the depth it began is committed here.
class ReceptionBatch
{
public:
    ReceptionBatch()
    {
        if (!gDatabase.isOpen())
            return;
        connection = gDatabase.connectionName();
        depth = gDatabase.transactionDepth();
        began = gDatabase.beginTransaction();
    }
    ~ReceptionBatch()
    {
        if (began && gDatabase.connectionName() == connection && gDatabase.transactionDepth() == depth + 1 &&
            !gDatabase.commitTransaction())
            qWarning().noquote() << "the database writes of received frames could not be stored:"
                                 << gDatabase.lastErrorText();
    }

private:
    QString connection;
    int depth = 0;
    bool began = false;
};

} // namespace

const char BroadcastSocket::keepAliveText[KeepAliveLength + 1] = "ZODUV-STATION-LINK";

BroadcastSocket gBroadcastSocket;

namespace {

// The table of the CRC's polynomial, one entry per byte value, made by the compiler: it is read by the bus reader's
// thread and the GUI thread alike, and nothing fills it at run time.
constexpr std::array<quint16, 256> makeCrcTable()
{
    std::array<quint16, 256> table{};
    for (int i = 0; i < 256; ++i) {
        quint16 crc = quint16(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
        table[size_t(i)] = crc;
    }
    return table;
}

constexpr std::array<quint16, 256> crcTable = makeCrcTable();
static_assert(crcTable[1] == 0x1021 && crcTable[255] == 0x1EF0, "the table of CRC-16/XMODEM");

} // namespace

quint16 crc16Xmodem(const quint8 *buf, unsigned length)
{
    length &= 0xFFFF;
    quint16 crc = 0;
    for (unsigned i = 0; i < length; ++i)
        crc = quint16((crc << 8) ^ crcTable[((crc >> 8) ^ buf[i]) & 0xFF]);
    return crc;
}

void appendCrc16(quint8 *buf, unsigned length)
{
    const quint16 crc = crc16Xmodem(buf, length);
    length &= 0xFFFF;
    buf[length] = quint8(crc >> 8);
    buf[length + 1] = quint8(crc & 0xFF);
}

bool checkCrc16(const quint8 *buf, unsigned length)
{
    const quint16 crc = crc16Xmodem(buf, length);
    length &= 0xFFFF;
    return buf[length] == quint8(crc >> 8) && buf[length + 1] == quint8(crc & 0xFF);
}

void parseDottedQuad(const QString &text, int parts[4])
{
    parts[0] = parts[1] = parts[2] = parts[3] = 0;
    const QByteArray utf8 = text.toUtf8();
    const char *p = utf8.constData();
    // Reads like "%d.%d.%d.%d": stops at the first component that is not there; a number too large
    // for an int keeps its low bits, so the low byte sent is still the one written.
    for (int i = 0; i < 4; ++i) {
        while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
            ++p;
        bool negative = false;
        if (*p == '+' || *p == '-') {
            negative = *p == '-';
            ++p;
        }
        if (*p < '0' || *p > '9')
            return;
        quint32 value = 0;
        while (*p >= '0' && *p <= '9')
            value = value * 10u + quint32(*p++ - '0');
        if (negative)
            value = 0u - value;
        parts[i] = int(value);
        if (i < 3) {
            if (*p != '.')
                return;
            ++p;
        }
    }
}

BroadcastSocket::BroadcastSocket() : QObject(nullptr)
{
    registerMessageRecordTypes();
    liveInstances().append(this);
}

BroadcastSocket::~BroadcastSocket()
{
    liveInstances().removeAll(this);
    reader.reset();
    // No reader writes to the channel any more.
    delete announceNotifier;
    announceNotifier = nullptr;
    if (announceFd >= 0)
        ::close(announceFd);
    udpQueue.clear();
    tcpConnected = false;
    closeStream();
    if (QCoreApplication::instance()) {
        closeSockets();
    }
}

static void shutDownLiveInstances()
{
    for (BroadcastSocket *socket : liveInstances())
        socket->shutDown();
}

void BroadcastSocket::shutDown()
{
    tcpConnected = false;
    reader.reset();
    delete keepAliveTimer;
    keepAliveTimer = nullptr;
    delete receiveCheckTimer;
    receiveCheckTimer = nullptr;
    delete continuationTimer;
    continuationTimer = nullptr;
    const QList<QAbstractSocket *> sockets = {udpSocket, sendSocket};
    for (QAbstractSocket *socket : sockets) {
        if (socket) {
            socket->disconnect(this);
            socket->abort();
            delete socket;
        }
    }
    udpSocket = nullptr;
    sendSocket = nullptr;
    closeStream();
    udpQueue.clear();
}

void BroadcastSocket::ensureKeepAliveTimer()
{
    static bool postRoutineAdded = false;
    if (!postRoutineAdded) {
        qAddPostRoutine(shutDownLiveInstances);
        postRoutineAdded = true;
    }
    if (!keepAliveTimer) {
        keepAliveTimer = new QTimer(this);
        connect(keepAliveTimer, &QTimer::timeout, this, &BroadcastSocket::slotsKeepAlive);
    }
    if (!receiveCheckTimer) {
        // Under overload a UDP socket can hold datagrams without announcing them again (its notification
        // stays off until the next read); a regular look makes sure reception goes on. A look within the gap
        // after a pass leaves what came meanwhile to the pass the gap ends with.
        receiveCheckTimer = new QTimer(this);
        connect(receiveCheckTimer, &QTimer::timeout, this, [this] {
            if (passDelay() == 0)
                continueReading();
        });
    }
}

void BroadcastSocket::setKeepAliveInterval(int milliseconds)
{
    keepAliveMs = milliseconds;
    if (keepAliveTimer && keepAliveTimer->isActive())
        keepAliveTimer->start(keepAliveMs);
}

void BroadcastSocket::setPorts(quint16 udp, quint16 tcp)
{
    udpPortNumber = udp;
    tcpPortNumber = tcp;
}

void BroadcastSocket::setLocalAddress(quint8 subnetId, quint8 deviceId)
{
    localSubnetId = subnetId;
    localDeviceId = deviceId;
    readerLocalAddress = quint16(subnetId << 8 | deviceId);
}

void BroadcastSocket::setDeliveryHeld(bool held)
{
    deliveryHeld = held;
    if (!held && (reader || !udpQueue.empty()))
        scheduleContinuation();
}

void BroadcastSocket::useJournal(AnsweredCallJournal *journal)
{
    std::lock_guard<std::mutex> guard(journalLock);
    callJournal = journal;
}

JournaledAnswers::JournaledAnswers(BroadcastSocket &link_, AnsweredCallJournal &journal) : link(link_)
{
    link.useJournal(&journal);
}

JournaledAnswers::~JournaledAnswers()
{
    link.useJournal(nullptr);
}

void BroadcastSocket::localAddress(quint8 *subnetId, quint8 *deviceId) const
{
    if (subnetId)
        *subnetId = localSubnetId;
    if (deviceId)
        *deviceId = localDeviceId;
}

void BroadcastSocket::report(const QString &text)
{
    emit signalsNetworkConnectState(false, text);
}

bool BroadcastSocket::hasUsableUdpSocket() const
{
    return udpSocket && udpSocket->state() == QAbstractSocket::BoundState;
}

bool BroadcastSocket::hasUsableTcpSocket() const
{
    return streamFd >= 0 && !streamEndSeen;
}

qint64 BroadcastSocket::unreadStreamBytes() const
{
    int count = 0;
    if (streamFd < 0 || ::ioctl(streamFd, FIONREAD, &count) != 0)
        return 0;
    return count;
}

qint64 BroadcastSocket::pendingStreamBytes() const
{
    std::lock_guard<std::mutex> guard(sendLock);
    return streamOut.size();
}

QHostAddress BroadcastSocket::sendingAddress() const
{
    if (sendSocket && sendSocket->state() == QAbstractSocket::BoundState)
        return sendSocket->localAddress();
    return QHostAddress();
}

QUdpSocket *BroadcastSocket::sendingSocket() const
{
    return sendSocket && sendSocket->state() == QAbstractSocket::BoundState ? sendSocket : udpSocket;
}

QUdpSocket *BroadcastSocket::newUdpSocket()
{
    // Read by the bus reader, which says itself when datagrams are waiting.
    return new QUdpSocket(this);
}

bool BroadcastSocket::bindUdpSocket(QUdpSocket *socket, const QHostAddress &address)
{
    if (!socket->bind(address, udpPortNumber, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        return false;
    sizeReceiveBuffer(socket);
    return true;
}

void BroadcastSocket::sizeReceiveBuffer(QAbstractSocket *socket)
{
    int granted = 0;
#if defined(Q_OS_UNIX) && defined(SO_RCVBUFFORCE)
    // Past the system's cap only with the right to administer the network; otherwise as much as the cap allows.
    const int fd = int(socket->socketDescriptor());
    int asked = int(ReceiveBufferBytes);
    if (fd >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &asked, sizeof asked) != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &asked, sizeof asked);
    socklen_t length = sizeof granted;
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &granted, &length) != 0)
        granted = 0;
#else
    socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, int(ReceiveBufferBytes));
    granted = socket->socketOption(QAbstractSocket::ReceiveBufferSizeSocketOption).toInt();
#endif
    if (granted != grantedReceiveBytes)
        qInfo().noquote() << QString("bus socket receive buffer: %1 KB asked, %2 KB granted")
                                 .arg(int(ReceiveBufferBytes) / 1024)
                                 .arg(granted / 1024);
    grantedReceiveBytes = granted;
}

bool BroadcastSocket::connectNetwork()
{
    tcpConnected = false;
    // A cloud connection is read to its end, and the calls that came by it answered, before the next takes its place.
    if (streamFd >= 0) {
        stopReader(true);
        closeStream();
    }
    // The bus is read and answered throughout: the sockets of the last open stay with their reader until those of
    // this one are bound (a socket bound as before is kept, with what waits in it), then what waits in them is read
    // and answered, and only then are they closed. A call that comes meanwhile finds a socket to take it.
    Retired retired = retireSockets();
    ensureKeepAliveTimer();
    const bool opened = openTransport(retired);
    finishRetired(retired);
    if (!opened)
        return false;

    initPacketHeader();
    keepAliveTimer->stop();
    keepAliveTimer->start(keepAliveMs);
    receiveCheckTimer->start(ReceiveCheckInterval);
    startReader();
    return true;
}

BroadcastSocket::Retired BroadcastSocket::retireSockets()
{
    Retired retired;
    retired.reader = std::move(reader);
    for (QUdpSocket **socket : {&udpSocket, &sendSocket}) {
        if (*socket)
            retired.sockets.append(*socket);
        *socket = nullptr;
    }
    return retired;
}

QUdpSocket *BroadcastSocket::boundSocket(Retired &retired, const QHostAddress &address)
{
    for (int i = 0; i < retired.sockets.size(); ++i) {
        QUdpSocket *socket = retired.sockets.at(i);
        if (socket->state() == QAbstractSocket::BoundState && socket->localPort() == udpPortNumber &&
            socket->localAddress().isEqual(address, QHostAddress::StrictConversion))
            return retired.sockets.takeAt(i);
    }
    QUdpSocket *socket = newUdpSocket();
    if (bindUdpSocket(socket, address))
        return socket;
    delete socket;
    return nullptr;
}

void BroadcastSocket::finishRetired(Retired &retired)
{
    // The new reader starts after this: the old one's calls come first.
    reader = std::move(retired.reader);
    stopReader(true);
    for (QUdpSocket *socket : qAsConst(retired.sockets)) {
        socket->disconnect(this);
        if (socket->isOpen())
            socket->abort();
        socket->deleteLater();
    }
    retired.sockets.clear();
}

bool BroadcastSocket::openTransport(Retired &retired)
{
    switch (gNetworkType) {
    case LocalNetwork: {
        targetAddress = getBroadcastAddress();
        // Received on every IPv4 address: a socket bound to the unicast host address never sees the devices'
        // broadcast replies on Linux. The host address must still be one of this machine's, as it is the
        // source written into every frame, and the frames leave from it through a second socket.
        const QHostAddress host(gHostIp);
        bool hostIsOurs = false;
        if (!gHostIp.isEmpty() && host.protocol() == QAbstractSocket::IPv4Protocol) {
            const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
            for (const QHostAddress &address : addresses) {
                if (address.isEqual(host, QHostAddress::StrictConversion))
                    hostIsOurs = true;
            }
        }
        if (hostIsOurs)
            udpSocket = boundSocket(retired, QHostAddress::AnyIPv4);
        if (udpSocket) {
            sendSocket = boundSocket(retired, host);
            if (!sendSocket)
                udpSocket->abort();
        }
        if (!hasUsableUdpSocket()) {
            report(QString::asprintf("failed to bind %s:%d!", gHostIp.toUtf8().constData(), int(udpPortNumber)));
            return false;
        }
        break;
    }
    case CloudServer: {
        if (gServerIp.isEmpty()) {
            report(tr("invalid server ip or domain name!"));
            return false;
        }
        if (gIpPortMac.isEmpty()) {
            report(tr("invalid mac address!"));
            return false;
        }
        if (!resolveHost(gServerIp)) {
            report(QString::asprintf("failed to parse host name %s!", gServerIp.toUtf8().constData()));
            return false;
        }
        // A plain socket, read by the bus reader: the window's thread never reads it, so a call that comes by
        // the connection is answered however busy that thread is. The open still waits here for the connect.
        streamFd = connectStream(serverAddressText, tcpPortNumber, connectTimeoutMs);
        if (streamFd < 0) {
            report(QString::asprintf("failed to connect to %s!", serverAddressText.toUtf8().constData()));
            return false;
        }
        targetAddress = QHostAddress(serverAddressText);
        tcpConnected = true;
        break;
    }
    case DnsServer: {
        if (gDomainName.isEmpty()) {
            report(tr("invalid domain name by router!"));
            return false;
        }
        if (gIpPortMac.isEmpty()) {
            report(tr("invalid mac address!"));
            return false;
        }
        if (!resolveHost(gDomainName)) {
            // UDP to the router goes over IPv4 only; a name with nothing but IPv6 addresses says so.
            const char *format = QHostInfo::fromName(gDomainName).addresses().isEmpty()
                                     ? "failed to parse host name %s!"
                                     : "no IPv4 address for host name %s!";
            report(QString::asprintf(format, gDomainName.toUtf8().constData()));
            return false;
        }
        udpSocket = boundSocket(retired, QHostAddress::AnyIPv4);
        if (!udpSocket) {
            report(QString::asprintf("failed to bind %d!", int(udpPortNumber)));
            return false;
        }
        targetAddress = QHostAddress(domainAddressText);
        break;
    }
    default:
        break;
    }
    return true;
}

void BroadcastSocket::closeSockets()
{
    stopReader();
    auto close = [this](auto *&socket) {
        if (!socket)
            return;
        socket->disconnect(this);
        if (socket->isOpen())
            socket->abort();
        socket->deleteLater();
        socket = nullptr;
    };
    close(udpSocket);
    close(sendSocket);
    closeStream();
}

void BroadcastSocket::closeStream()
{
    std::lock_guard<std::mutex> guard(sendLock);
    // Closed, not shut down: the bus reader that read it has stopped, and what was not sent goes with it.
    if (streamFd >= 0)
        ::close(streamFd);
    streamFd = -1;
    streamEndSeen = false;
    streamOut.clear();
}

int BroadcastSocket::connectStream(const QString &address, quint16 port, int timeoutMs)
{
    const QHostAddress host(address);
    sockaddr_storage to = {};
    socklen_t toLength = 0;
    if (host.protocol() == QAbstractSocket::IPv4Protocol) {
        auto *v4 = reinterpret_cast<sockaddr_in *>(&to);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        v4->sin_addr.s_addr = htonl(host.toIPv4Address());
        toLength = sizeof *v4;
    } else if (host.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *v6 = reinterpret_cast<sockaddr_in6 *>(&to);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = host.toIPv6Address();
        std::memcpy(&v6->sin6_addr, &bytes, sizeof bytes);
        // A link-local server carries its interface, by number or by name.
        bool numbered = false;
        const uint scope = host.scopeId().toUInt(&numbered);
        v6->sin6_scope_id = numbered ? scope : uint(qMax(0, QNetworkInterface::interfaceIndexFromName(host.scopeId())));
        toLength = sizeof *v6;
    } else {
        return -1;
    }
    const int fd = ::socket(to.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int asked = int(ReceiveBufferBytes);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &asked, sizeof asked);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&to), toLength) == 0)
        return fd;
    if (errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    // A connect given up is closed with its socket, so nothing the server does later can complete it.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const int left = int(qMax<qint64>(0, timeoutMs - clock.elapsed()));
        pollfd watched = {fd, POLLOUT, 0};
        const int ready = ::poll(&watched, 1, left);
        if (ready < 0 && errno == EINTR)
            continue;
        int error = 0;
        socklen_t length = sizeof error;
        if (ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
            return fd;
        ::close(fd);
        return -1;
    }
}

void BroadcastSocket::writeStream(const char *data, qint64 length)
{
    bool left = false;
    {
        std::lock_guard<std::mutex> guard(sendLock);
        if (streamFd < 0)
            return;
        // Behind what waits already, or the frames would leave out of order.
        const qint64 sent = streamOut.isEmpty() ? sendToStream(data, length) : 0;
        if (sent < 0)
            return;
        if (sent < length)
            streamOut.append(data + sent, int(length - sent));
        left = !streamOut.isEmpty();
    }
    // On the reader's own thread (an answer) the reader flushes after its read anyway. The thread is asked first:
    // `reader` belongs to the window's thread, which may still be storing it while a new reader answers.
    if (left && QThread::currentThread() == thread() && reader)
        reader->wantWrite();
}

bool BroadcastSocket::flushStream()
{
    std::lock_guard<std::mutex> guard(sendLock);
    if (streamOut.isEmpty() || streamFd < 0)
        return false;
    const qint64 sent = sendToStream(streamOut.constData(), streamOut.size());
    if (sent < 0)
        streamOut.clear();
    else
        streamOut.remove(0, int(sent));
    return !streamOut.isEmpty();
}

qint64 BroadcastSocket::sendToStream(const char *data, qint64 length)
{
    qint64 sent = 0;
    while (sent < length) {
        const ssize_t n = ::send(streamFd, data + sent, size_t(length - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += n;
            streamSent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return sent;
        // The connection failed; the bus reader sees its end and the window's thread reports it.
        qWarning()
            << QString("failed to send data to %1:%2 [%3]").arg(targetAddress.toString()).arg(tcpPortNumber).arg(sent);
        return -1;
    }
    return sent;
}

bool BroadcastSocket::resolveHost(const QString &host)
{
    QString *text = nullptr;
    if (gNetworkType == CloudServer)
        text = &serverAddressText;
    else if (gNetworkType == DnsServer)
        text = &domainAddressText;
    else
        return false;
    text->clear();
    const QList<QHostAddress> addresses = QHostInfo::fromName(host).addresses();
    for (const QHostAddress &address : addresses) {
        // The router is reached by UDP over IPv4; the cloud server by TCP over either protocol.
        if (gNetworkType == CloudServer || address.protocol() == QAbstractSocket::IPv4Protocol) {
            *text = address.toString();
            return true;
        }
    }
    return false;
}

void BroadcastSocket::initPacketHeader()
{
    int parts[4];
    parseDottedQuad(gHostIp, parts);
    for (int i = 0; i < 4; ++i)
        packetBuffer[i] = quint8(parts[i] & 0xFF);
    std::memcpy(packetBuffer + 4, leadInText, sizeof leadInText);
    packetBuffer[14] = 0xAA;
    packetBuffer[15] = 0xAA;
    packetLength = HeaderLength;
}

bool BroadcastSocket::buildPacket(quint16 opcode, quint8 targetSubnet, quint8 targetDevice, const char *payload,
                                  int payloadLength)
{
    // The length byte is derived from the payload here, never taken from the caller: a wrong one would
    // place the CRC, and the bytes it covers, outside the frame.
    if (payloadLength < 0 || payloadLength > MaximumPayloadLength || (payloadLength > 0 && !payload))
        return false;
    std::memset(packetBuffer + HeaderLength, 0, PacketBufferSize - HeaderLength);
    packetBuffer[16] = quint8(11 + payloadLength);
    packetBuffer[17] = localSubnetId;
    packetBuffer[18] = localDeviceId;
    packetBuffer[19] = 0xCC;
    packetBuffer[20] = 0xC2;
    packetBuffer[21] = quint8(opcode >> 8);
    packetBuffer[22] = quint8(opcode & 0xFF);
    packetBuffer[23] = targetSubnet;
    packetBuffer[24] = targetDevice;
    packetLength = 25;
    if (payloadLength > 0)
        std::memcpy(packetBuffer + packetLength, payload, size_t(payloadLength));
    packetLength += payloadLength;
    return true;
}

void BroadcastSocket::sendCommand(quint8 lengthByte, quint16 opcode, quint8 targetSubnet, quint8 targetDevice,
                                  const char *payload, int payloadLength)
{
    if (!buildPacket(opcode, targetSubnet, targetDevice, payload, payloadLength)) {
        qDebug() << "refusing to send opcode" << QString::number(opcode, 16) << "with a payload of" << payloadLength
                 << "bytes";
        return;
    }
    if (lengthByte != quint8(11 + payloadLength))
        qDebug() << "length byte" << lengthByte << "for opcode" << QString::number(opcode, 16) << "replaced by"
                 << 11 + payloadLength;
    sendBuffer();
}

void BroadcastSocket::sendBuffer()
{
    appendCrc16(packetBuffer + HeaderLength, unsigned(packetLength - HeaderLength));
    sendRawData(reinterpret_cast<const char *>(packetBuffer), packetLength + 2);
}

void BroadcastSocket::resetPacket()
{
    std::memset(packetBuffer + HeaderLength, 0, PacketBufferSize - HeaderLength);
    packetLength = HeaderLength;
}

bool BroadcastSocket::appendByte(quint8 value)
{
    if (packetLength < 0 || packetLength + 1 + 2 > PacketBufferSize)
        return false;
    packetBuffer[packetLength++] = value;
    return true;
}

bool BroadcastSocket::appendBytes(const quint8 *command, int length)
{
    if (!command || length < 5 || packetLength + length > PacketBufferSize - 4)
        return false;
    appendByte(command[0]);
    appendByte(localSubnetId);
    appendByte(localDeviceId);
    appendByte(0xFF);
    appendByte(0xFE);
    for (int i = 1; i < length; ++i)
        appendByte(command[i]);
    return true;
}

bool acceptBusFrame(const quint8 *buf, qint64 length, quint8 subnet, quint8 device)
{
    if (!buf || length < BroadcastSocket::MinimumFrameLength)
        return false;
    if (buf[14] != 0xAA || buf[15] != 0xAA)
        return false;
    const int l = buf[16];
    if (l < 2 || 16 + l > length)
        return false;
    if (!checkCrc16(buf + 16, unsigned(l - 2)))
        return false;
    return (buf[23] == subnet && buf[24] == device) || (buf[23] == 255 && buf[24] == 255);
}

bool BroadcastSocket::checkPacket(const quint8 *buf, qint64 length) const
{
    return acceptBusFrame(buf, length, localSubnetId, localDeviceId);
}

bool BroadcastSocket::checkShortPacket(const quint8 *buf, qint64 length) const
{
    if (!buf || length < 9 || length > 0xFFFF + 2)
        return false;
    if (buf[0] != 0xCC || buf[1] != 0xCC)
        return false;
    return checkCrc16(buf, unsigned(length - 2));
}

bool BroadcastSocket::checkLongPacket(const quint8 *buf, qint64 length) const
{
    if (!buf || length < 36)
        return false;
    if (buf[14] != 0xBB || buf[15] != 0xBB)
        return false;
    const int n = buf[16] * 256 + buf[17];
    if (n < 2 || 16 + n > length)
        return false;
    return checkCrc16(buf + 16, unsigned(n - 2));
}

void BroadcastSocket::sendRawData(const char *data, qint64 length)
{
    if (!data || length <= 0)
        return;
    if (gNetworkType == CloudServer) {
        if (streamFd < 0)
            return;
        if (streamEndSeen) {
            report(QString::asprintf("disconnect from %s,can not write data!", serverAddressText.toUtf8().constData()));
            return;
        }
        writeStream(data, length);
        return;
    }
    // An unbound UDP socket would bind itself to a random port on the first write.
    if (!hasUsableUdpSocket())
        return;
    QUdpSocket *out = sendingSocket();
    std::lock_guard<std::mutex> guard(sendLock);
    qint64 sent = 0;
    while (sent < length) {
        const qint64 n = out->writeDatagram(data + sent, length - sent, targetAddress, udpPortNumber);
        if (n <= 0)
            break;
        sent += n;
    }
    if (sent != length)
        qWarning()
            << QString("failed to send data to %1:%2 [%3]").arg(targetAddress.toString()).arg(udpPortNumber).arg(sent);
}

void BroadcastSocket::sendRawDataTo(const char *data, qint64 length, const QHostAddress &address, quint16 port)
{
    if (!data || length <= 0 || !hasUsableUdpSocket())
        return;
    QUdpSocket *out = sendingSocket();
    std::lock_guard<std::mutex> guard(sendLock);
    qint64 sent = 0;
    while (sent < length) {
        const qint64 n = out->writeDatagram(data + sent, length - sent, address, port);
        if (n <= 0)
            break;
        sent += n;
    }
    if (sent != length)
        qWarning() << QString("failed to send data to %1:%2 [%3]").arg(address.toString()).arg(port).arg(sent);
}

void BroadcastSocket::slotsKeepAlive()
{
    if (gNetworkType == CloudServer)
        return;
    sendRawData(keepAliveText, KeepAliveLength);
}

void BroadcastSocket::readyRead()
{
    // The bus reader has something waiting. The reading itself is one pass per turn of the event loop, which
    // hands on only what the reader of the current style read: a connection left from another style is not read
    // until its style comes back, and the next open closes it.
    scheduleContinuation(passDelay());
}

int BroadcastSocket::passDelay() const
{
    if (!lastPassStart.isValid())
        return 0;
    return int(qBound<qint64>(0, passGapMs - lastPassStart.elapsed(), passGapMs));
}

void BroadcastSocket::setReceivePassGap(int milliseconds)
{
    passGapMs = qMax(0, milliseconds);
    if (continuationTimer && continuationTimer->isActive()) {
        continuationTimer->stop();
        scheduleContinuation(passDelay());
    }
}

// What one pass may handle: a number of frames and a slice of time, so that a flood of cheap frames and a
// burst of costly ones both leave the event loop its turn. The slice is the station's own running: on a CPU
// shared with busy programs a pass is mostly waiting for its turn on the CPU, and a pass cut by the clock on the
// wall would take a few frames each time, each pass with its own commit, and fall further behind.
struct BroadcastSocket::ReadBudget
{
    explicit ReadBudget(int frames) : framesLeft(frames)
    {
        clock.start();
        cpuStartNs = threadCpuNs();
    }
    // Takes one frame from the budget; false once it is spent.
    bool take()
    {
        if (framesLeft <= 0)
            return false;
        // The time the thread ran is asked only once the wall clock says the slice may be over.
        if (clock.elapsed() >= ReceiveTurnBudgetMs &&
            (cpuStartNs < 0 || threadCpuNs() - cpuStartNs >= qint64(ReceiveTurnBudgetMs) * 1000000))
            return false;
        --framesLeft;
        return true;
    }
    // CPU time of the calling thread in nanoseconds, or -1 where the system does not tell it.
    static qint64 threadCpuNs()
    {
#if defined(Q_OS_UNIX) && defined(CLOCK_THREAD_CPUTIME_ID)
        timespec ts;
        if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0)
            return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
#endif
        return -1;
    }
    int framesLeft;
    QElapsedTimer clock;
    qint64 cpuStartNs;
};

void BroadcastSocket::continueReading()
{
    if (continuationTimer)
        continuationTimer->stop();
    if (deliveryHeld)
        return;
    lastPassStart.start();
    const bool outerPass = readingPass;
    readingPass = true;
    ReadBudget budget(batchLimit);
    // The database writes of the whole pass go into one transaction.
    ReceptionBatch batch;
    bool more = false;
    if (gNetworkType == CloudServer) {
        // Calls the bus reader answered before the style changed come first.
        more = deliverQueuedUdp(budget) || readTcp(budget);
    } else {
        // The sockets are read to their end (by the bus reader, which the pass waits for) behind what an earlier
        // pass took out: handed on while the budget lasts, kept for the next pass after that. What arrives after
        // that (the station's own answers among it) is announced by the reader and waits for the gap like any
        // other.
        takeFromReader();
        more = deliverQueuedUdp(budget);
    }
    readingPass = outerPass;
    if (more)
        scheduleContinuation();
}

void BroadcastSocket::handOnReceived()
{
    if (deliveryHeld)
        return;
    const bool outerPass = readingPass;
    readingPass = true;
    ReceptionBatch batch;
    takeFromReader();
    // What the reader kept beyond one take comes too; what it reads from now on does not.
    while (!udpQueue.empty()) {
        ReadBudget budget(batchLimit);
        deliverQueuedUdp(budget);
        if (udpQueue.empty() && reader && reader->waiting() > 0)
            reader->take(udpQueue, size_t(ReceiveQueueLimit), 0);
    }
    readingPass = outerPass;
}

void BroadcastSocket::holdReading(bool held)
{
    readingHeld = held;
    if (!held && reader)
        reader->wake();
}

// A flood must not keep the event loop in here: the next pass is a timer, so timers, paints and input get
// their turn between passes (a posted call could be taken again and again within one turn), and what is still
// waiting is read then. A pass cut short by its budget goes on at the next turn; one announced by new data waits
// out the gap since the last pass began.
void BroadcastSocket::scheduleContinuation(int delayMs)
{
    if (!continuationTimer) {
        continuationTimer = new QTimer(this);
        continuationTimer->setSingleShot(true);
        connect(continuationTimer, &QTimer::timeout, this, &BroadcastSocket::continueReading);
    }
    if (continuationTimer->isActive() && continuationTimer->remainingTime() <= delayMs)
        return;
    continuationTimer->start(delayMs);
}

bool BroadcastSocket::readTcp(ReadBudget &budget)
{
    // Each delivery is exactly one frame or server packet, however the stream was cut into reads. The end is looked
    // at before the take: the read that found it has then queued what came before it.
    const bool ended = reader && reader->streamEnded();
    takeFromReader();
    if (deliverQueuedUdp(budget))
        return true;
    // A receiver may have reopened the network meanwhile: the end of the old connection is not reported.
    if (ended && reader && reader->streamEnded() && !streamEndSeen) {
        streamEndSeen = true;
        disconnected();
    }
    return false;
}

bool BroadcastSocket::deliverQueuedUdp(ReadBudget &budget)
{
    quint8 buffer[PacketBufferSize];
    // A receiver may reopen the network while a block is delivered; what the old sockets held goes with them, but
    // for the calls already answered.
    while (!udpQueue.empty()) {
        if (!budget.take())
            return true;
        const BusReader::Datagram datagram = std::move(udpQueue.front());
        udpQueue.pop_front();
        if (datagram.isInJournal()) {
            for (const auto &run : datagram.inJournal)
                emit answeredFeed.inJournal(run.first, run.second);
            continue;
        }
        const qint64 size = datagram.bytes.size();
        std::memcpy(buffer, datagram.bytes.constData(), size_t(size));
        std::memset(buffer + size, 0, size_t(PacketBufferSize - size));
        // The call the reader read travels with its block: whoever stores it takes it from here, not from the bytes.
        if (datagram.answered)
            emit answeredFeed.answered(buffer, size, datagram.call);
        emit dataIsComming(buffer, size);
    }
    return false;
}

bool BroadcastSocket::isAcceptedSource(const QHostAddress &sender, const quint8 *buf, qint64 length) const
{
    return acceptedSource(gNetworkType, gHostIp, serverAddressText, domainAddressText, sender, buf, length);
}

bool BroadcastSocket::acceptedSource(int style, const QString &hostIp, const QString &server, const QString &domain,
                                     const QHostAddress &sender, const quint8 *buf, qint64 length)
{
    if (style == DnsServer) {
        const QString from = sender.toString();
        return from == hostIp || from == domain;
    }
    if (length >= 9 && buf[0] == 0xCC && buf[1] == 0xCC && length <= 0xFFFF + 2 &&
        checkCrc16(buf, unsigned(length - 2)))
        return true;
    // The sender's text is made only when there is an address to compare it with.
    if (server.isEmpty() && domain.isEmpty())
        return true;
    const QString from = sender.toString();
    if (!server.isEmpty() && server == from)
        return false;
    if (!domain.isEmpty() && domain == from)
        return false;
    return true;
}

void BroadcastSocket::startStreamReader()
{
    BusReader::Setup setup;
    setup.stream = streamFd;
    setup.readCall = [this](const quint8 *buf, qint64 length, AnsweredCall &call) {
        return readAnsweredCall(buf, length, call);
    };
    const QByteArray leadIn(reinterpret_cast<const char *>(packetBuffer), HeaderLength);
    setup.answer = [this, leadIn](QVector<AnsweredCall> &calls) {
        // All answers of the read in one write, whole frames in order behind whatever was written before them.
        answerCalls(
            calls, [this](QVector<AnsweredCall> &c) { journalCalls(c); }, leadIn,
            [this](const quint8 *frames, int count) {
                writeStream(reinterpret_cast<const char *>(frames), qint64(count) * AnswerFrameLength);
            });
    };
    setup.flushStream = [this] { return flushStream(); };
    // The connection is not read in another style; what comes meanwhile waits in it.
    setup.reading = [this] { return !readingHeld && gNetworkType.load(std::memory_order_relaxed) == CloudServer; };
    setup.announce = announcer();
    setup.queueLimit = ReceiveQueueLimit;
    setup.gapMs = ReaderGapMs;
    reader = std::make_unique<BusReader>(std::move(setup));
}

void BroadcastSocket::startReader()
{
    if (gNetworkType == CloudServer) {
        if (streamFd >= 0)
            startStreamReader();
        return;
    }
    if (!hasUsableUdpSocket())
        return;
    BusReader::Setup setup;
    setup.sockets.append(int(udpSocket->socketDescriptor()));
    if (sendSocket && sendSocket->state() == QAbstractSocket::BoundState)
        setup.sockets.append(int(sendSocket->socketDescriptor()));
    // The values of this open: another style, address or server means another open, and another reader.
    const int style = gNetworkType;
    const QString hostIp = gHostIp;
    const QString server = serverAddressText;
    const QString domain = domainAddressText;
    setup.accepted = [style, hostIp, server, domain](quint32 from, const quint8 *buf, qint64 length) {
        return acceptedSource(style, hostIp, server, domain, QHostAddress(from), buf, length);
    };
    setup.readCall = [this](const quint8 *buf, qint64 length, AnsweredCall &call) {
        return readAnsweredCall(buf, length, call);
    };
    // The answers leave as every other frame does: from the sending socket, to the target of the style.
    const int out = int(sendingSocket()->socketDescriptor());
    // They come back on the socket that hears broadcasts: dropped as they are read, they cost the window's thread
    // nothing and take no place in the queue.
    setup.ownSenders.append({sendingSocket()->localAddress().toIPv4Address(), sendingSocket()->localPort()});
    setup.ownAnswer = [this](const quint8 *buf, qint64 length) {
        const quint16 own = readerLocalAddress;
        return answering && length == AnswerFrameLength && buf[14] == 0xAA && buf[15] == 0xAA &&
               buf[21] == quint8(UniversalSwitch::answerOpcode >> 8) &&
               buf[22] == quint8(UniversalSwitch::answerOpcode & 0xFF) && buf[17] == quint8(own >> 8) &&
               buf[18] == quint8(own & 0xFF);
    };
    const quint32 target = targetAddress.toIPv4Address();
    const quint16 port = udpPortNumber;
    const QByteArray leadIn(reinterpret_cast<const char *>(packetBuffer), HeaderLength);
    setup.answer = [this, out, target, port, leadIn](QVector<AnsweredCall> &calls) {
        answerCalls(
            calls, [this](QVector<AnsweredCall> &c) { journalCalls(c); }, leadIn,
            [this, out, target, port](const quint8 *frames, int count) {
                sendAnswers(frames, count, out, target, port);
            });
    };
    // The style may change before the next open; the sockets of the local network are not read in the cloud's.
    setup.reading = [this] { return !readingHeld && gNetworkType.load(std::memory_order_relaxed) != CloudServer; };
    setup.announce = announcer();
    setup.queueLimit = ReceiveQueueLimit;
    setup.gapMs = ReaderGapMs;
    reader = std::make_unique<BusReader>(std::move(setup));
}

bool BroadcastSocket::readAnsweredCall(const quint8 *buf, qint64 length, AnsweredCall &call) const
{
    const quint16 own = readerLocalAddress;
    return answering && acceptBusFrame(buf, length, quint8(own >> 8), quint8(own & 0xFF)) &&
           UniversalSwitch::readCall(buf, length, call);
}

std::function<void()> BroadcastSocket::announcer()
{
    if (announceFd < 0) {
        announceFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (announceFd >= 0) {
            announceNotifier = new QSocketNotifier(announceFd, QSocketNotifier::Read, this);
            connect(announceNotifier, &QSocketNotifier::activated, this, [this] {
                quint64 count = 0;
                while (::read(announceFd, &count, sizeof count) > 0) {
                }
                readyRead();
            });
        }
    }
    const int channel = announceFd;
    if (channel < 0)
        return [this] { QMetaObject::invokeMethod(this, "readyRead", Qt::QueuedConnection); };
    return [channel] {
        const quint64 one = 1;
        while (::write(channel, &one, sizeof one) < 0 && errno == EINTR) {
        }
    };
}

void BroadcastSocket::stopReader(bool drainFirst)
{
    if (reader) {
        reader->stop(drainFirst);
        reader->take(udpQueue, size_t(-1), 0);
        reader.reset();
    }
    // What the sockets held goes with them, but a call the reader answered is the station's to take up: the panel
    // got its answer and does not call again.
    std::deque<BusReader::Datagram> answered;
    for (BusReader::Datagram &datagram : udpQueue) {
        if (datagram.answered || datagram.isInJournal())
            answered.push_back(std::move(datagram));
    }
    udpQueue.swap(answered);
    if (!udpQueue.empty())
        scheduleContinuation();
}

void BroadcastSocket::takeFromReader()
{
    if (!reader)
        return;
    const size_t held = udpQueue.size();
    if (held < size_t(ReceiveQueueLimit))
        reader->take(udpQueue, size_t(ReceiveQueueLimit), ReaderWaitMs);
}

void BroadcastSocket::journalCalls(QVector<AnsweredCall> &calls)
{
    std::lock_guard<std::mutex> guard(journalLock);
    if (callJournal)
        callJournal->journalAnswered(calls);
}

void BroadcastSocket::buildAnswer(quint8 *frame, const QByteArray &leadIn, const AnsweredCall &call) const
{
    // 0xE01D to 255/255 with the switch and its state.
    const quint16 own = readerLocalAddress;
    std::memcpy(frame, leadIn.constData(), HeaderLength);
    frame[16] = UniversalSwitch::answerLengthByte;
    frame[17] = quint8(own >> 8);
    frame[18] = quint8(own & 0xFF);
    frame[19] = 0xCC;
    frame[20] = 0xC2;
    frame[21] = quint8(UniversalSwitch::answerOpcode >> 8);
    frame[22] = quint8(UniversalSwitch::answerOpcode & 0xFF);
    frame[23] = 255;
    frame[24] = 255;
    frame[25] = call.switchNo;
    frame[26] = call.state;
    appendCrc16(frame + HeaderLength, unsigned(AnswerFrameLength - 2 - HeaderLength));
}

void BroadcastSocket::answerCalls(QVector<AnsweredCall> &calls, const AnsweredCallSink &journal,
                                  const QByteArray &leadIn, const AnswerSend &send)
{
    if (calls.isEmpty())
        return;
    if (journal)
        journal(calls);
    std::vector<quint8> frames(size_t(calls.size()) * AnswerFrameLength);
    for (int i = 0; i < calls.size(); ++i)
        buildAnswer(frames.data() + size_t(i) * AnswerFrameLength, leadIn, calls.at(i));
    send(frames.data(), calls.size());
}

void BroadcastSocket::answerUnanswered(QVector<AnsweredCall> &calls, const AnsweredCallSink &journal)
{
    // Sent as every frame of the window's thread is, to the target of the style or into the cloud connection.
    const QByteArray leadIn(reinterpret_cast<const char *>(packetBuffer), HeaderLength);
    answerCalls(calls, journal, leadIn, [this](const quint8 *frames, int count) {
        for (int i = 0; i < count; ++i)
            sendRawData(reinterpret_cast<const char *>(frames) + qint64(i) * AnswerFrameLength, AnswerFrameLength);
    });
}

void BroadcastSocket::sendAnswers(const quint8 *frames, int count, int socket, quint32 target, quint16 port)
{
    // One datagram per call; all of them in one system call.
    constexpr int frameBytes = AnswerFrameLength;
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(target);
    std::vector<iovec> vectors(static_cast<size_t>(count));
    std::vector<mmsghdr> messages(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        vectors[size_t(i)] = {const_cast<quint8 *>(frames) + size_t(i) * frameBytes, size_t(frameBytes)};
        mmsghdr &message = messages[size_t(i)];
        message = {};
        message.msg_hdr.msg_name = &to;
        message.msg_hdr.msg_namelen = sizeof to;
        message.msg_hdr.msg_iov = &vectors[size_t(i)];
        message.msg_hdr.msg_iovlen = 1;
    }
    const auto failed = [&](qint64 sent) {
        qWarning() << QString("failed to send data to %1:%2 [%3]")
                          .arg(QHostAddress(target).toString())
                          .arg(port)
                          .arg(qMax<qint64>(0, sent));
    };
    std::lock_guard<std::mutex> guard(sendLock);
    // An answer the system refuses is said in the log and the next ones are still sent, each as before.
    for (size_t next = 0; next < messages.size();) {
        const int sent = ::sendmmsg(socket, messages.data() + next, unsigned(messages.size() - next), 0);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0) {
            failed(-1);
            ++next;
            continue;
        }
        for (int i = 0; i < sent; ++i) {
            if (messages[next + size_t(i)].msg_len != unsigned(frameBytes))
                failed(messages[next + size_t(i)].msg_len);
        }
        next += size_t(sent);
    }
}

void BroadcastSocket::disconnected()
{
    if (tcpConnected)
        report(QString::asprintf("disconnect from %s!", serverAddressText.toUtf8().constData()));
}
