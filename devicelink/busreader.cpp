#include "devicelink/busreader.h"

#include <QDateTime>
#include <QDebug>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

BusReader::BusReader(Setup setup_) : setup(std::move(setup_))
{
    wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) {
        qWarning().noquote() << "the bus reader could not be started:" << std::strerror(errno);
        finished = true;
        return;
    }
    thread = std::thread([this] { run(); });
}

BusReader::~BusReader()
{
    stop();
    if (wakeFd >= 0)
        ::close(wakeFd);
}

void BusReader::stop(bool drainFirst)
{
    if (!thread.joinable())
        return;
    drainOnStop = drainFirst;
    stopping = true;
    wake();
    thread.join();
}

void BusReader::wake()
{
    const quint64 one = 1;
    if (wakeFd >= 0 && ::write(wakeFd, &one, sizeof one) < 0 && errno != EAGAIN)
        qWarning().noquote() << "the bus reader could not be woken:" << std::strerror(errno);
}

void BusReader::take(std::deque<Datagram> &into, size_t room, int timeoutMs)
{
    std::unique_lock<std::mutex> guard(lock);
    if (!finished && thread.joinable()) {
        const quint64 mine = ++asked;
        wake();
        drainedChanged.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                [this, mine] { return drained >= mine || finished; });
    }
    announced = false;
    while (!queue.empty() && into.size() < room) {
        if (!queue.front().answered && !queue.front().isInJournal())
            --queuedWithoutCall;
        into.push_back(std::move(queue.front()));
        queue.pop_front();
    }
}

long BusReader::inJournalCount() const
{
    std::lock_guard<std::mutex> guard(lock);
    return inJournal;
}

int BusReader::waiting() const
{
    std::lock_guard<std::mutex> guard(lock);
    return int(queue.size());
}

void BusReader::wantWrite()
{
    writeWanted = true;
    wake();
}

void BusReader::run()
{
    pthread_setname_np(pthread_self(), "bus reader");
    receiveBuffers.reset(new quint8[size_t(RoundLimit) * SlotBytes]);
    receiveSlots.resize(RoundLimit);
    for (int i = 0; i < RoundLimit; ++i)
        receiveSlots[size_t(i)].buffer = receiveBuffers.get() + size_t(i) * SlotBytes;
    std::vector<pollfd> descriptors;
    using Clock = std::chrono::steady_clock;
    // While set, the last read found datagrams: the next one waits for the gap since it began.
    bool busy = false;
    Clock::time_point lastRead;
    while (!stopping) {
        // While the sockets are not to be read, or the gap runs, only a wake-up (or the gap's end) ends the wait:
        // the sockets would be ready at once, again and again, with what waits in them.
        const bool reading = setup.reading();
        int timeoutMs = -1;
        if (reading && busy) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                lastRead + std::chrono::milliseconds(setup.gapMs) - Clock::now());
            // Rounded up: a wait cut short would find the gap not yet over and wait again.
            timeoutMs = left.count() > 0 ? int((left.count() + 999) / 1000) : 0;
        }
        const bool watchSockets = reading && !busy;
        descriptors.clear();
        if (watchSockets) {
            for (int socket : qAsConst(setup.sockets))
                descriptors.push_back({socket, POLLIN, 0});
        }
        // Bytes waiting to be written are flushed whenever the stream can take them, read or not; an ended stream
        // would be ready at once, again and again.
        if (setup.stream >= 0 && !ended) {
            const short events = short((watchSockets ? POLLIN : 0) | (writeWanted ? POLLOUT : 0));
            if (events != 0)
                descriptors.push_back({setup.stream, events, 0});
        }
        descriptors.push_back({wakeFd, POLLIN, 0});
        if (timeoutMs != 0 && ::poll(descriptors.data(), nfds_t(descriptors.size()), timeoutMs) < 0 && errno != EINTR) {
            qWarning().noquote() << "the bus reader stops:" << std::strerror(errno);
            break;
        }
        quint64 wakes = 0;
        if (timeoutMs != 0 && (descriptors.back().revents & POLLIN) && ::read(wakeFd, &wakes, sizeof wakes) < 0 &&
            errno != EAGAIN)
            qWarning().noquote() << "the bus reader's wake-up could not be read:" << std::strerror(errno);
        if (stopping)
            break;
        quint64 askedBefore = 0;
        {
            std::lock_guard<std::mutex> guard(lock);
            askedBefore = asked;
        }
        busy = false;
        if (setup.reading()) {
            lastRead = Clock::now();
            busy = drainSockets() && setup.gapMs > 0;
        }
        // What the answers of this read, or the window's thread, left unsent goes now, or once poll() says the
        // stream can take more.
        if (setup.flushStream) {
            writeWanted = false;
            if (setup.flushStream())
                writeWanted = true;
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            drained = askedBefore;
        }
        drainedChanged.notify_all();
    }
    // What came before the stop is answered and kept, not left in sockets about to be closed.
    if (drainOnStop) {
        finalDrain = true;
        drainSockets();
        if (setup.flushStream)
            setup.flushStream();
    }
    std::lock_guard<std::mutex> guard(lock);
    finished = true;
    drainedChanged.notify_all();
}

int BusReader::readSocket(int socket, QVector<Datagram> &round)
{
    const int room = RoundLimit - round.size();
    mmsghdr messages[RoundLimit];
    for (int i = 0; i < room; ++i) {
        Slot &slot = receiveSlots[size_t(i)];
        slot.vector = {slot.buffer, SlotBytes};
        messages[i] = {};
        messages[i].msg_hdr.msg_name = &slot.from;
        messages[i].msg_hdr.msg_namelen = sizeof slot.from;
        messages[i].msg_hdr.msg_iov = &slot.vector;
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    int got = -1;
    do {
        got = ::recvmmsg(socket, messages, unsigned(room), MSG_DONTWAIT, nullptr);
    } while (got < 0 && errno == EINTR);
    for (int i = 0; i < got; ++i) {
        const Slot &slot = receiveSlots[size_t(i)];
        const qint64 length = qint64(messages[i].msg_len);
        if (length == 0 || length > ReceiveBytes || (messages[i].msg_hdr.msg_flags & MSG_TRUNC))
            continue;
        const quint32 sender = ntohl(slot.from.sin_addr.s_addr);
        if (isOwnSender(sender, ntohs(slot.from.sin_port)) && setup.ownAnswer(slot.buffer, length)) {
            ownDropped.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        if (!setup.accepted(sender, slot.buffer, length))
            continue;
        keep(slot.buffer, length, round);
    }
    return qMax(0, got);
}

bool BusReader::isOwnSender(quint32 sender, quint16 port) const
{
    if (!setup.ownAnswer)
        return false;
    for (const auto &own : qAsConst(setup.ownSenders))
        if (own.second == port && (own.first == 0 || own.first == sender))
            return true;
    return false;
}

void BusReader::keep(const quint8 *bytes, qint64 length, QVector<Datagram> &round)
{
    Datagram datagram;
    datagram.bytes = QByteArray(reinterpret_cast<const char *>(bytes), int(length));
    if (setup.readCall(bytes, length, datagram.call)) {
        datagram.answered = true;
        datagram.call.recvSeconds = QDateTime::currentSecsSinceEpoch();
    }
    round.append(std::move(datagram));
}

bool BusReader::readStream(QVector<Datagram> &round)
{
    // The receive slots are free again: what readSocket() took is copied into the round.
    quint8 *buffer = receiveSlots.front().buffer;
    QByteArray packet;
    bool full = false;
    while (!ended) {
        if (round.size() >= RoundLimit) {
            full = true;
            break;
        }
        if (framer.next(packet)) {
            keep(reinterpret_cast<const quint8 *>(packet.constData()), packet.size(), round);
            continue;
        }
        const ssize_t n = ::recv(setup.stream, buffer, ReceiveBytes, MSG_DONTWAIT);
        if (n > 0) {
            framer.append(reinterpret_cast<const char *>(buffer), n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // Closed by the peer or failed: what was whole before it is handed on, a frame cut off by it never will.
        if (n < 0)
            qWarning().noquote() << "the cloud connection failed:" << std::strerror(errno);
        ended = true;
    }
    held = framer.buffered();
    return full;
}

bool BusReader::drainSockets()
{
    QVector<Datagram> round;
    round.reserve(RoundLimit);
    // Under a flood the sockets may never run empty: a read to the end then stops after as many datagrams as are
    // kept, and the next one goes on.
    int readInAll = 0;
    bool more = true;
    while (more && readInAll < setup.queueLimit && (!stopping || finalDrain)) {
        more = false;
        round.clear();
        int readNow = 0;
        for (int socket : qAsConst(setup.sockets)) {
            // A socket that filled the round may hold more; so may one read after the round was full.
            const int roomBefore = RoundLimit - round.size();
            const int taken = roomBefore > 0 ? readSocket(socket, round) : 0;
            readNow += taken;
            if (roomBefore == 0 || taken == roomBefore)
                more = true;
        }
        if (setup.stream >= 0 && !ended) {
            const int before = round.size();
            if (readStream(round))
                more = true;
            readNow += round.size() - before;
            // The end is told even when nothing came before it.
            if (ended && round.isEmpty())
                setup.announce();
        }
        readInAll += readNow;
        if (!round.isEmpty()) {
            // The answers just sent come back at once on the socket that hears broadcasts: they are read with the
            // next round, not a wake-up later.
            more = finishRound(round) || more;
        }
    }
    return readInAll > 0;
}

bool BusReader::finishRound(QVector<Datagram> &round)
{
    QVector<AnsweredCall> calls;
    for (const Datagram &datagram : qAsConst(round)) {
        if (datagram.answered)
            calls.append(datagram.call);
    }
    if (!calls.isEmpty()) {
        setup.answer(calls);
        int next = 0;
        for (Datagram &datagram : round) {
            if (datagram.answered && next < calls.size())
                datagram.call.arrival = calls.at(next++).arrival;
        }
    }
    bool tell = false;
    long droppedNow = 0;
    long inJournalNow = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (Datagram &datagram : round) {
            if (datagram.answered) {
                // A call not in the journal (it could not be written) is held here whatever the bound: nothing
                // else has it.
                if (int(queue.size()) < 4 * setup.queueLimit || datagram.call.arrival == 0) {
                    queue.push_back(std::move(datagram));
                    continue;
                }
                const quint64 arrival = datagram.call.arrival;
                if (queue.empty() || !queue.back().isInJournal())
                    queue.emplace_back();
                QVector<QPair<quint64, quint64>> &runs = queue.back().inJournal;
                if (!runs.isEmpty() && runs.last().second + 1 == arrival)
                    runs.last().second = arrival;
                else
                    runs.append({arrival, arrival});
                inJournalNow = ++inJournal;
                continue;
            }
            if (queuedWithoutCall >= setup.queueLimit) {
                ++dropped;
                droppedNow = dropped;
                continue;
            }
            ++queuedWithoutCall;
            queue.push_back(std::move(datagram));
        }
        if (!queue.empty() && !announced) {
            announced = true;
            tell = true;
        }
    }
    // Said now and then, not for each datagram of a flood.
    if (droppedNow > 0 && (droppedNow & (droppedNow - 1)) == 0)
        qWarning().noquote() << droppedNow
                             << "received datagrams were dropped: the window's thread takes them up more slowly "
                                "than they come";
    if (inJournalNow > 0 && (inJournalNow & (inJournalNow - 1)) == 0)
        qWarning().noquote() << inJournalNow
                             << "answered guest calls wait in the journal alone: the window's thread takes them up "
                                "more slowly than they come, and reads them back from there";
    if (tell)
        setup.announce();
    return !calls.isEmpty();
}
