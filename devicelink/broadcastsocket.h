#pragma once
// The station's one connection to the device bus (frames, transport, keep-alive) and the application's signal hub.

#include "devicelink/answeredcall.h"
#include "devicelink/busreader.h"
#include "devicelink/messagerecords.h"
#include "devicelink/streamframer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

class QAbstractSocket;
class QTimer;
class QSocketNotifier;
class QUdpSocket;

// CRC-16/XMODEM of the first length bytes of buf (length taken modulo 65536), stored high byte first
// at buf[length] and buf[length + 1].
void appendCrc16(quint8 *buf, unsigned length);
// True when the CRC-16/XMODEM of the first length bytes equals buf[length] (high) and buf[length + 1] (low).
bool checkCrc16(const quint8 *buf, unsigned length);
// The CRC-16/XMODEM itself (polynomial 0x1021, initial 0, no reflection, no final XOR).
quint16 crc16Xmodem(const quint8 *buf, unsigned length);
// Reads text like "%d.%d.%d.%d" into four integers; components the text does not supply stay 0.
void parseDottedQuad(const QString &text, int parts[4]);
// The acceptance check of a received bus frame for the station at subnet/device (BroadcastSocket::checkPacket);
// reads no member, so the bus reader's thread uses it too.
bool acceptBusFrame(const quint8 *buf, qint64 length, quint8 subnet, quint8 device);

// Hands the calls the bus reader answered to whoever stores them, each in its place among the blocks the hub
// delivers. An object of its own beside the hub, whose signals are the ones its pages and panels know.
class AnsweredCalls : public QObject
{
    Q_OBJECT

signals:
    // The reader answered call from the block it came in, which the hub delivers through dataIsComming right after
    // this (block is valid only during both emissions).
    void answered(quint8 *block, qlonglong length, AnsweredCall call);
    // The calls are in the journal alone, with the arrival numbers first to last, while the window's thread was too
    // far behind to hold them in memory; they come where their blocks would have come.
    void inJournal(quint64 first, quint64 last);

private:
    friend class BroadcastSocket;
};

class BroadcastSocket : public QObject
{
    Q_OBJECT

public:
    // Where the calls the bus reader answered are handed on, in their place among the received blocks.
    AnsweredCalls &answeredCalls() { return answeredFeed; }
    enum {
        PacketBufferSize = 8192,
        HeaderLength = 16,       // source IPv4, lead-in text and start mark
        MinimumFrameLength = 27, // a frame without payload
        MaximumPayloadLength = 244,
        UdpPort = 6000,
        TcpPort = 6010,
        KeepAliveLength = 18,
        // Datagrams or frames handled per turn of the event loop, and the milliseconds of the station's own
        // running a turn may spend on them, whichever ends first; the rest wait for the next turn. On a CPU shared
        // with other busy programs the time the station is not running does not count against the turn.
        ReceiveBatchLimit = 256,
        ReceiveTurnBudgetMs = 8,
        // Milliseconds from the start of one announced reading pass to the next: what arrives meanwhile is read
        // (and its database writes committed) together, a disk sync per group instead of one per frame in a
        // steady stream. The first frame after a quiet spell is read at once.
        ReceivePassGapMs = 10,
        // Asked of the system for each bus socket, so a burst that arrives while the station is busy or not
        // scheduled waits there instead of being dropped: a second of the bus at its limit, 25,000 frames a second,
        // at the kernel's cost of about 1 KB for each small datagram held. The system may grant less (an ordinary
        // user gets at most twice net.core.rmem_max); the log says what it granted.
        ReceiveBufferBytes = 24 * 1024 * 1024,
        // Datagrams each reading pass may take out of the socket and keep until they are handled, so the socket
        // is emptied every pass however long handling them takes: about a second of the bus at its limit.
        ReceiveQueueLimit = 32768,
        // Milliseconds between looks for received data that arrived unannounced.
        ReceiveCheckInterval = 100,
        // Milliseconds a reading pass waits at most for the bus reader to read the sockets to their end.
        ReaderWaitMs = 100,
        // Least milliseconds between two reads of the bus sockets by the bus reader while datagrams keep coming:
        // what a busy bus brings meanwhile is read, answered and made durable in a few system calls for all of it,
        // instead of a wake-up of the thread and its calls for each datagram. A call waits at most this long more
        // for its answer, and only while others came just before it.
        ReaderGapMs = 2,
        // The answer to a call: a frame with the two payload bytes.
        AnswerFrameLength = MinimumFrameLength + 2,
    };

    BroadcastSocket();
    ~BroadcastSocket() override;

    // Releases the sockets and the keep-alive timer at once; run when the application object goes away,
    // since this object outlives it.
    void shutDown();

    // Opens the transport for gNetworkType; false (with signalsNetworkConnectState) when it fails.
    bool connectNetwork();
    // Frames one command for the target and sends it by the current network mode. The length byte
    // is always 11 + payloadLength; lengthByte is kept for the callers' sake and only compared.
    void sendCommand(quint8 lengthByte, quint16 opcode, quint8 targetSubnet, quint8 targetDevice,
                     const char *payload = nullptr, int payloadLength = 0);
    // Sends the bytes unchanged (no frame, no CRC) by the current network mode.
    void sendRawData(const char *data, qint64 length);
    // Sends the bytes as UDP datagram(s) to address:port through the open UDP socket, if any.
    void sendRawDataTo(const char *data, qint64 length, const QHostAddress &address, quint16 port);
    void setLocalAddress(quint8 subnetId, quint8 deviceId);
    void localAddress(quint8 *subnetId, quint8 *deviceId) const;

    // Acceptance checks of received data; none reads past length.
    bool checkPacket(const quint8 *buf, qint64 length) const;
    bool checkShortPacket(const quint8 *buf, qint64 length) const;
    bool checkLongPacket(const quint8 *buf, qint64 length) const;

    // Outgoing frame assembly in the shared buffer.
    void initPacketHeader();
    bool buildPacket(quint16 opcode, quint8 targetSubnet, quint8 targetDevice, const char *payload, int payloadLength);
    void resetPacket();
    bool appendByte(quint8 value);
    bool appendBytes(const quint8 *command, int length);
    const quint8 *packetData() const { return packetBuffer; }
    qint64 currentPacketLength() const { return packetLength; }

    // Seams: tests shorten the long waits and move the ports off the well-known ones.
    void setKeepAliveInterval(int milliseconds);
    int keepAliveInterval() const { return keepAliveMs; }
    void setConnectTimeout(int milliseconds) { connectTimeoutMs = milliseconds; }
    int connectTimeout() const { return connectTimeoutMs; }
    void setPorts(quint16 udp, quint16 tcp);
    quint16 udpPort() const { return udpPortNumber; }
    quint16 tcpPort() const { return tcpPortNumber; }

    QHostAddress currentTargetAddress() const { return targetAddress; }
    QString serverAddress() const { return serverAddressText; }
    QString domainAddress() const { return domainAddressText; }
    bool isTcpConnected() const { return tcpConnected; }
    bool hasUsableUdpSocket() const;
    bool hasUsableTcpSocket() const;
    // The address and port frames leave from in the local network (null before an open in that style).
    QHostAddress sendingAddress() const;
    // Test seam: datagrams or frames handled per turn of the event loop.
    void setReceiveBatchLimit(int frames) { batchLimit = qMax(1, frames); }
    // Test seam: the least milliseconds between the starts of two announced reading passes (ReceivePassGapMs).
    // A pass waiting for the gap is rescheduled to the new one.
    void setReceivePassGap(int milliseconds);
    // For tests to follow, not to steer (null before the first open): the timer that sends the keep-alive, and the
    // regular look for received data that arrived unannounced.
    const QTimer *keepAliveClock() const { return keepAliveTimer; }
    const QTimer *receiveCheckClock() const { return receiveCheckTimer; }
    // Bytes of the cloud stream taken in and held until their frame or packet is whole.
    qint64 heldStreamBytes() const { return reader ? reader->heldStreamBytes() : 0; }
    // Bytes of the cloud stream that arrived and are not yet taken in (0 without a connection).
    qint64 unreadStreamBytes() const;
    // Bytes the station wrote to the cloud connection that it has not yet taken (0 without a connection).
    qint64 pendingStreamBytes() const;
    // Bytes handed to the cloud connection since the process began, by every path.
    qint64 sentStreamBytes() const { return streamSent; }
    // Answered calls the bus reader kept by number alone (in the journal) since the last open.
    long answeredInJournalCount() const { return reader ? reader->inJournalCount() : 0; }
    // Datagrams taken out of the bus sockets and not yet handed on.
    int heldDatagrams() const { return int(udpQueue.size()); }
    // True while a reading pass hands received data on (dataIsComming is being emitted from the sockets), false for
    // data emitted from anywhere else.
    bool isInReadingPass() const { return readingPass; }
    // The receive buffer the system granted the last bus socket opened, in bytes (0 before the first open).
    int grantedReceiveBuffer() const { return grantedReceiveBytes; }

    // Whether the bus reader answers the wall panels' calls itself (off until set): the bus sockets (UDP) and the
    // cloud connection are read on a thread of their own, which answers each universal-switch frame for this station
    // at once, whatever the window's thread is doing.
    void setAnswering(bool on) { answering = on; }
    bool isAnswering() const { return answering; }
    // Answers calls the bus reader did not (none runs, or it does not answer, or the frame came to the hub by other
    // means) by the function the reader answers with: each call made durable through journal first, then answered
    // (0xE01D to all devices), here on the window's thread, through the sending socket or the cloud connection.
    void answerUnanswered(QVector<AnsweredCall> &calls, const AnsweredCallSink &journal);
    // While held, nothing received is handed on (the bus reader still answers the calls and keeps every datagram):
    // the station holds it back at start until it knows which project the calls belong to.
    void setDeliveryHeld(bool held);
    // Hands on at once, in one reading pass whatever its budget, everything received so far: the station is ending,
    // or leaving its project, and a call already answered must reach whoever stores it.
    void handOnReceived();
    // While held, the bus reader reads nothing: what arrives waits in the sockets, unanswered, and is read and answered
    // once the hold ends. Held for the moment a project is left, so that every call answered before it is handed on
    // and stored in that project, and none is answered into its journal after that.
    void holdReading(bool held);

    static const char keepAliveText[KeepAliveLength + 1];

signals:
    // A block of received bus data; the buffer is valid only during the emission.
    void dataIsComming(quint8 *recvBuff, qlonglong recvLength);
    // A status text to show as a toast in the main window.
    void signalsInformation(QString info);
    // Every running device refresh and its indicator stops.
    void signalsStopRefresh(bool delay);
    // A page asks for the page id to be shown with this name and these parameters.
    void signalsPageIdChanged(QString id, QString name, QString prm1 = QString(), QString prm2 = QString());
    // The page now shown.
    void signalsPageCurrent(QString id, QString name, QString prm1 = QString(), QString prm2 = QString());
    // Go back one page.
    void signalsPageBack(int room_id);
    // The page just shown is entered with these parameters.
    void signalsPageEnter(QString prm1 = QString(), QString prm2 = QString());
    // The page id is being hidden.
    void signalsPageLeave(QString id);
    // The mood information page has left the page history.
    void signalsPageRemoveMoodsInformation();
    // The current project changed.
    void signalsProjectStateChanged(QString projectName);
    // Outcome of opening the network or of the server login, with its text.
    void signalsNetworkConnectState(bool loginSuccess, QString msg);
    // The network is now usable or not.
    void signalsNetworkStateChanged(bool loginSuccess);
    // Request to (re)open the network connection.
    void signalsNetworkOpen();
    // Every shown light switches to this brightness (100 all on, 0 all off).
    void signalsLightStatus(int brightness);
    // Every shown air conditioner or floor heating switches on (1) or off (0).
    void signalsACStatus(int status);
    // A guest request was raised or changed at a wall panel.
    void signalsAppendMessage(universalSwitchMessage _msg);
    // Messages were removed; type says whether value is a log id (0), room (1), panel (2) or message id (3).
    void signalsRemoveMessage(int value, int type);
    // A message was dealt with.
    void signalsUpdateMessage(messageRecord _messageRecord);

private slots:
    void slotsKeepAlive();
    void readyRead();
    void disconnected();

private:
    friend class JournaledAnswers;
    // The journal each answered call is made durable in before its answer goes out (none: their numbers stay 0).
    // Once this returns, the journal set before is no longer running or called.
    void useJournal(AnsweredCallJournal *journal);

    AnsweredCalls answeredFeed;
    void closeSockets();
    bool resolveHost(const QString &host);
    void sendBuffer();
    bool isAcceptedSource(const QHostAddress &sender, const quint8 *buf, qint64 length) const;
    // The source filter for the network style and the addresses given; the bus reader's thread calls it with the
    // values of the open it serves.
    static bool acceptedSource(int style, const QString &hostIp, const QString &server, const QString &domain,
                               const QHostAddress &sender, const quint8 *buf, qint64 length);
    void report(const QString &text);
    void ensureKeepAliveTimer();
    struct ReadBudget;
    // Hands on what the bus reader took off the cloud connection, then its end, if it came; true when some is left
    // for another pass.
    bool readTcp(ReadBudget &budget);
    // Connects a stream socket to address:port, waiting at most timeoutMs; its descriptor, or -1.
    static int connectStream(const QString &address, quint16 port, int timeoutMs);
    void closeStream();
    // Every write to the cloud connection, from either thread: whole, in order, never interleaved. What the system
    // does not take at once waits in streamOut for the bus reader to flush.
    void writeStream(const char *data, qint64 length);
    // On the bus reader's thread: sends what waits in streamOut; true while some is left.
    bool flushStream();
    // Sends what the system takes now; the bytes taken, or -1 when the connection failed. Under sendLock.
    qint64 sendToStream(const char *data, qint64 length);
    // On the bus reader's thread: true (call filled in) when the frame is a panel's call to this station that the
    // reader answers, whichever socket or connection it came by.
    bool readAnsweredCall(const quint8 *buf, qint64 length, AnsweredCall &call) const;
    // Starts the bus reader on the sockets just opened.
    void startReader();
    void startStreamReader();
    // Stops the bus reader (after reading its sockets to their end and answering what waits there, with drainFirst);
    // of what it and udpQueue held, only the answered calls stay to be handed on.
    void stopReader(bool drainFirst = false);
    // The sockets of the last open, still read by its reader while the next open binds its own.
    struct Retired
    {
        std::unique_ptr<BusReader> reader;
        QList<QUdpSocket *> sockets;
    };
    Retired retireSockets();
    // The bound socket for address: a retired one bound there already (what waits in it stays), or a new one bound
    // now; null when the bind fails.
    QUdpSocket *boundSocket(Retired &retired, const QHostAddress &address);
    // Stops the retired reader once its sockets are read to their end, and closes the sockets no new open kept.
    void finishRetired(Retired &retired);
    // The transport of gNetworkType, the sockets bound and the stream connected; false (reported) when it fails.
    bool openTransport(Retired &retired);
    // Takes what the bus reader read, after it has read the sockets to their end, into udpQueue (up to
    // ReceiveQueueLimit).
    void takeFromReader();
    // The one way the station answers calls, on whichever thread answers: the calls made durable through journal,
    // then their answers built, in order, and handed to send all at once (count frames of AnswerFrameLength bytes).
    using AnswerSend = std::function<void(const quint8 *frames, int count)>;
    void answerCalls(QVector<AnsweredCall> &calls, const AnsweredCallSink &journal, const QByteArray &leadIn,
                     const AnswerSend &send);
    // On the bus reader's thread: the answers of one read, to the target of the style in one system call.
    void sendAnswers(const quint8 *frames, int count, int socket, quint32 target, quint16 port);
    void journalCalls(QVector<AnsweredCall> &calls);
    // The frame sendCommand builds for the answer to a call, byte for byte, into frame (AnswerFrameLength bytes).
    void buildAnswer(quint8 *frame, const QByteArray &leadIn, const AnsweredCall &call) const;
    // Hands on queued datagrams while the budget lasts; true when some are left for another pass.
    bool deliverQueuedUdp(ReadBudget &budget);
    // Asks the system for ReceiveBufferBytes on the socket and notes (and logs) what it granted.
    void sizeReceiveBuffer(QAbstractSocket *socket);
    // Starts the next reading pass after delayMs, unless one is due sooner.
    void scheduleContinuation(int delayMs = 0);
    // Milliseconds until an announced pass may start: what is left of the gap since the last pass began.
    int passDelay() const;
    void continueReading();
    QUdpSocket *newUdpSocket();
    bool bindUdpSocket(QUdpSocket *socket, const QHostAddress &address);
    QUdpSocket *sendingSocket() const;

    QHostAddress targetAddress;
    quint8 localSubnetId = 0;
    quint8 localDeviceId = 0;
    qint64 packetLength = 0;
    quint8 packetBuffer[PacketBufferSize] = {};
    QUdpSocket *udpSocket = nullptr;
    // Local network only: bound to the host address, so frames leave from the address they carry (and a
    // limited broadcast by its interface); it also receives what peers send to that address alone.
    QUdpSocket *sendSocket = nullptr;
    // The cloud connection, read by the bus reader; -1 while there is none.
    int streamFd = -1;
    // The window's thread has reported the connection's end (or learnt of it).
    bool streamEndSeen = false;
    // Written to the cloud connection and not yet taken by the system; under sendLock.
    QByteArray streamOut;
    std::atomic<qint64> streamSent{0};
    // Datagrams taken from the bus reader, oldest first, waiting to be handed on.
    std::deque<BusReader::Datagram> udpQueue;
    std::unique_ptr<BusReader> reader;
    // How the bus reader tells this thread that datagrams wait: an eventfd it writes to and a notifier here, made
    // before the first reader starts. Nothing of Qt's event queue is touched from the reader's thread.
    int announceFd = -1;
    QSocketNotifier *announceNotifier = nullptr;
    // The announce step of a reader's setup, on the channel above (made when it is first needed).
    std::function<void()> announcer();
    std::atomic<bool> answering{false};
    std::atomic<bool> readingHeld{false};
    bool deliveryHeld = false;
    // The station's own address for the bus reader's thread: subnet in the high byte.
    std::atomic<quint16> readerLocalAddress{0};
    // Frames leave the sockets from the window's thread and from the bus reader: one whole datagram, or one whole
    // frame on the cloud connection, at a time.
    mutable std::mutex sendLock;
    std::mutex journalLock;
    AnsweredCallJournal *callJournal = nullptr;
    int grantedReceiveBytes = 0;
    // The next reading pass, when one pass could not take everything.
    QTimer *continuationTimer = nullptr;
    int batchLimit = ReceiveBatchLimit;
    int passGapMs = ReceivePassGapMs;
    // Started at the start of each reading pass.
    QElapsedTimer lastPassStart;
    bool readingPass = false;
    // Created on the first open: the object is built before the application object exists.
    QTimer *keepAliveTimer = nullptr;
    QTimer *receiveCheckTimer = nullptr;
    QString serverAddressText;
    QString domainAddressText;
    bool tcpConnected = false;

    int keepAliveMs = 10000;
    int connectTimeoutMs = 3000;
    quint16 udpPortNumber = UdpPort;
    quint16 tcpPortNumber = TcpPort;
};

// While it lives, every call the link's bus reader answers is made durable in the journal before its answer goes out:
// made by the program's main with the station's guest calls, and by a test with its own. Once it is gone the journal
// is no longer called, and calls are answered without a journal.
class JournaledAnswers
{
public:
    JournaledAnswers(BroadcastSocket &link, AnsweredCallJournal &journal);
    ~JournaledAnswers();
    JournaledAnswers(const JournaledAnswers &) = delete;
    JournaledAnswers &operator=(const JournaledAnswers &) = delete;

private:
    BroadcastSocket &link;
};

// The process-wide link and signal hub: built before main() runs and alive until the process ends.
extern BroadcastSocket gBroadcastSocket;
