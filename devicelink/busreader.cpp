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

void BusReader::stop()
{
    if (!thread.joinable())
        return;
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
        if (!queue.front().answered)
            --queuedWithoutCall;
        into.push_back(std::move(queue.front()));
        queue.pop_front();
    }
}

int BusReader::waiting() const
{
    std::lock_guard<std::mutex> guard(lock);
    return int(queue.size());
}

void BusReader::run()
{
    pthread_setname_np(pthread_self(), "bus reader");
    std::vector<pollfd> descriptors;
    for (int socket : qAsConst(setup.sockets))
        descriptors.push_back({socket, POLLIN, 0});
    descriptors.push_back({wakeFd, POLLIN, 0});
    while (!stopping) {
        // While the sockets are not to be read, only a wake-up ends the wait: they would be ready at once, again and
        // again, with what waits in them.
        const bool reading = setup.reading();
        pollfd *watched = reading ? descriptors.data() : &descriptors.back();
        const nfds_t count = reading ? nfds_t(descriptors.size()) : 1;
        if (::poll(watched, count, -1) < 0 && errno != EINTR) {
            qWarning().noquote() << "the bus reader stops:" << std::strerror(errno);
            break;
        }
        quint64 wakes = 0;
        if ((descriptors.back().revents & POLLIN) && ::read(wakeFd, &wakes, sizeof wakes) < 0 && errno != EAGAIN)
            qWarning().noquote() << "the bus reader's wake-up could not be read:" << std::strerror(errno);
        if (stopping)
            break;
        quint64 askedBefore = 0;
        {
            std::lock_guard<std::mutex> guard(lock);
            askedBefore = asked;
        }
        if (setup.reading())
            drainSockets();
        {
            std::lock_guard<std::mutex> guard(lock);
            drained = askedBefore;
        }
        drainedChanged.notify_all();
    }
    std::lock_guard<std::mutex> guard(lock);
    finished = true;
    drainedChanged.notify_all();
}

void BusReader::drainSockets()
{
    // One byte more than a datagram handed on may have: one that fills it is too long and is dropped, like an empty
    // one (a datagram left in the socket would hold back every one behind it).
    quint8 buffer[ReceiveBytes + 1];
    QVector<Datagram> round;
    round.reserve(RoundLimit);
    // Under a flood the sockets may never run empty: a read to the end then stops after as many datagrams as are
    // kept, and the next one goes on.
    int readInAll = 0;
    bool full = true;
    while (full && readInAll < setup.queueLimit && !stopping) {
        full = false;
        round.clear();
        for (int socket : qAsConst(setup.sockets)) {
            while (round.size() < RoundLimit) {
                sockaddr_in from = {};
                socklen_t fromLength = sizeof from;
                const ssize_t got = ::recvfrom(socket, buffer, sizeof buffer, MSG_DONTWAIT,
                                               reinterpret_cast<sockaddr *>(&from), &fromLength);
                if (got < 0) {
                    if (errno == EINTR)
                        continue;
                    break;
                }
                ++readInAll;
                if (got == 0 || got > ReceiveBytes || !setup.accepted(ntohl(from.sin_addr.s_addr), buffer, got))
                    continue;
                Datagram datagram;
                datagram.bytes = QByteArray(reinterpret_cast<const char *>(buffer), int(got));
                if (setup.readCall(buffer, got, datagram.call)) {
                    datagram.answered = true;
                    datagram.call.recvSeconds = QDateTime::currentSecsSinceEpoch();
                }
                round.append(std::move(datagram));
            }
            if (round.size() >= RoundLimit)
                full = true;
        }
        if (!round.isEmpty())
            finishRound(round);
    }
}

void BusReader::finishRound(QVector<Datagram> &round)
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
    {
        std::lock_guard<std::mutex> guard(lock);
        for (Datagram &datagram : round) {
            const bool room =
                datagram.answered ? int(queue.size()) < 4 * setup.queueLimit : queuedWithoutCall < setup.queueLimit;
            if (!room) {
                ++dropped;
                droppedNow = dropped;
                continue;
            }
            if (!datagram.answered)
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
    if (tell)
        setup.announce();
}
