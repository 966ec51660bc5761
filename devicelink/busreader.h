#pragma once
// Reads the bus sockets on a thread of its own, so that nothing the window's thread does can hold up a wall panel's
// answer: each datagram is checked as it is taken off the bus, a panel's call is answered at once from this thread
// (made durable first), and every datagram is kept, in the order it came, until the window's thread takes it.
//
// The thread waits in poll() on the sockets' own descriptors and on an eventfd that wakes it to stop or to read
// the sockets to their end at once. It touches no Qt object of the window's thread: what it needs of the link
// comes as functions in its Setup, each safe to call from it.
//
// On a busy bus the thread does not wake for every datagram: once a read found something, the sockets are read
// again only after gapMs (what came meanwhile is read, answered and made durable together, a few system calls for
// the lot), so a call waits at most that long for its answer. The first datagram after a quiet spell is read at
// once, and a take() does not wait for the gap.
//
// Memory is bounded: the queue holds at most queueLimit datagrams without a call and four times as many with one.
// An answered call beyond that is in the journal already (the answer step made it durable), so the queue keeps only
// its number, in its place among the datagrams, for the window's thread to read it back from there: runs of
// consecutive numbers, a few bytes for a flood of any length. The station's own answers, heard back on the socket
// that hears broadcasts, are dropped as they are read and never queued.
//
// The cloud connection is read the same way: its stream descriptor is polled beside the sockets, cut into frames
// and server packets, and each one kept as if it were a datagram. Its end is kept too, for the window's thread
// to report after what came before it.

#include "devicelink/answeredcall.h"
#include "devicelink/streamframer.h"

#include <QByteArray>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <sys/uio.h>
#include <thread>
#include <vector>

class BusReader
{
public:
    // A datagram taken off the bus and accepted from its sender, with the call answered for it, if any.
    struct Datagram
    {
        QByteArray bytes;
        AnsweredCall call;
        bool answered = false;
        // Not a datagram but answered calls that did not fit in the queue, kept in the journal alone: runs of their
        // arrival numbers (first, last), in the order they came. Empty for every datagram.
        QVector<QPair<quint64, quint64>> inJournal;
        bool isInJournal() const { return !inJournal.isEmpty(); }
    };

    struct Setup
    {
        // Bound sockets, read in this order.
        QVector<int> sockets;
        // A connected stream socket read after the sockets, or -1.
        int stream = -1;
        // Sends what waits to be written to the stream; true while some is still left, which the reader then sends
        // once poll() says the stream can take more. Called on the reader's thread after each read and wake-up.
        std::function<bool()> flushStream;
        // The station's own sending sockets: address (host byte order; 0 for any) and port. A datagram from one of
        // them that ownAnswer calls an answer of this station is dropped as it is read.
        QVector<QPair<quint32, quint16>> ownSenders;
        std::function<bool(const quint8 *buf, qint64 length)> ownAnswer;
        // Whether a datagram from this IPv4 sender (host byte order) is handed on at all.
        std::function<bool(quint32 sender, const quint8 *buf, qint64 length)> accepted;
        // True (call filled in) when the datagram is a panel's call this reader answers.
        std::function<bool(const quint8 *buf, qint64 length, AnsweredCall &call)> readCall;
        // Makes the calls of one read durable and sends their answers, in order.
        std::function<void(QVector<AnsweredCall> &calls)> answer;
        // Whether the sockets are read now; while not, what arrives waits in them.
        std::function<bool()> reading;
        // Datagrams are waiting and nobody was told since the last take; called on the reader's thread.
        std::function<void()> announce;
        // The most datagrams kept without a call; those with one, already answered, are kept up to four times as
        // many. Beyond that a datagram without a call is dropped (and the log says so once in a while); an answered
        // call waits in the journal, only its number kept here.
        int queueLimit = 32768;
        // Least milliseconds between the starts of two reads of the sockets while datagrams keep coming; 0 reads
        // each as soon as it is there.
        int gapMs = 0;
    };

    enum {
        // Datagrams read before their calls are answered: enough to share the sink's work, few enough that the
        // first of them is not held back.
        RoundLimit = 32,
        ReceiveBytes = 8192,
    };

    explicit BusReader(Setup setup);
    ~BusReader();
    BusReader(const BusReader &) = delete;
    BusReader &operator=(const BusReader &) = delete;

    // Moves what is waiting into `into`, oldest first, until it holds `room` datagrams. Before that, everything the
    // sockets held when take() was called is read (waiting at most timeoutMs for the reader).
    void take(std::deque<Datagram> &into, size_t room, int timeoutMs);
    // Datagrams read and not yet taken.
    int waiting() const;
    // Answered calls kept by number only, since the reader started.
    long inJournalCount() const;
    // Datagrams the reader took for the station's own answers and dropped, since it started.
    long ownAnswersDropped() const { return ownDropped; }
    // Stops the thread and waits for it; what is waiting stays to be taken. With drainFirst the sockets and the stream
    // are read to their end once more before the thread ends, and the calls found there answered: sockets about to be
    // closed give up what waits in them.
    void stop(bool drainFirst = false);
    // Bytes are waiting to be written to the stream: the reader flushes them when it can take more.
    void wantWrite();
    // Something the reader's Setup answers has changed (the sockets may be read again): it looks at once.
    void wake();
    // The stream came to its end (closed by the peer, or failed); everything read before it is in the queue.
    bool streamEnded() const { return ended; }
    // Bytes of the stream taken in and held until their frame or packet is whole.
    qint64 heldStreamBytes() const { return held; }

private:
    void run();
    // Reads the sockets to their end, a round at a time; true when it read any datagram.
    bool drainSockets();
    // Reads what one socket holds, up to the round's limit, into the round; the count of datagrams taken off it.
    int readSocket(int socket, QVector<Datagram> &round);
    // Reads the stream and cuts it into frames, up to the round's limit; true when it may hold more.
    bool readStream(QVector<Datagram> &round);
    // Whether a datagram from this sender may be one of the station's own answers.
    bool isOwnSender(quint32 sender, quint16 port) const;
    // Keeps one datagram or frame in the round, with the call it carries.
    void keep(const quint8 *bytes, qint64 length, QVector<Datagram> &round);
    // Answers the round's calls, then keeps the round for the window's thread; true when it answered any.
    bool finishRound(QVector<Datagram> &round);

    Setup setup;
    int wakeFd = -1;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<bool> drainOnStop{false};
    // The last read to the end, after the thread was told to stop; used by the reader's thread alone.
    bool finalDrain = false;
    // One receive buffer and message header per datagram of a round, so a round is one system call per socket;
    // used by the reader's thread alone.
    struct Slot
    {
        quint8 *buffer;
        sockaddr_in from;
        iovec vector;
    };
    std::vector<Slot> receiveSlots;
    // The slots' buffers, one after the other, each one byte more than a datagram handed on may have: one that fills
    // it is too long and is dropped, like an empty one (a datagram left in the socket would hold back every one
    // behind it). Left uninitialised, so that memory is given only to what a read fills: on a quiet bus a page or
    // two, not the whole round's.
    enum { SlotBytes = ReceiveBytes + 1 };
    std::unique_ptr<quint8[]> receiveBuffers;
    // The stream's bytes not yet cut into whole frames; used by the reader's thread alone.
    StreamFramer framer;
    std::atomic<bool> ended{false};
    std::atomic<bool> writeWanted{false};
    std::atomic<qint64> held{0};

    mutable std::mutex lock;
    std::condition_variable drainedChanged;
    std::deque<Datagram> queue;
    int queuedWithoutCall = 0;
    // take() asks for a read to the end and waits until the reader has done one since (drained >= asked).
    quint64 asked = 0;
    quint64 drained = 0;
    bool finished = false;
    bool announced = false;
    long dropped = 0;
    long inJournal = 0;
    std::atomic<long> ownDropped{0};
};
