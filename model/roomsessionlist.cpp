#include "model/roomsessionlist.h"

#include "core/globals.h"
#include "core/idlememory.h"
#include "devicelink/broadcastsocket.h"
#include "model/devicerecordloaders.h"
#include "model/roomsessions.h"

// Whether the sessions of a listing hear: one state shared by all of them, so that stopping them is one flag, and
// each session's rule holds no more than a shared pointer.
struct RoomSessionListening
{
    bool on = true;
    std::function<bool()> rule;
};

RoomSessionList::RoomSessionList(int mode, FrameDispatcher &dispatcher, QObject *parent)
    : QObject(parent), m_mode(mode), m_dispatcher(dispatcher), listening(std::make_shared<RoomSessionListening>()),
      turns(std::make_shared<RefreshTurns>())
{
    staggerTimer.setSingleShot(true);
    staggerTimer.setTimerType(Qt::PreciseTimer);
    connect(&staggerTimer, &QTimer::timeout, this, &RoomSessionList::startDueRooms);
    // Rooms still waiting for their turn at a page change or a stop do not start: the pass ended with it.
    connect(&gBroadcastSocket, &BroadcastSocket::signalsStopRefresh, this, &RoomSessionList::endPass);
}

RoomSessionList::~RoomSessionList() = default;

RoomSessions *RoomSessionList::room(int index) const
{
    return index >= 0 && size_t(index) < rooms.size() ? rooms[size_t(index)].get() : nullptr;
}

void RoomSessionList::setRooms(const QVector<int> &roomIds)
{
    dropAll();
    m_roomIds = roomIds;
}

void RoomSessionList::dropAll()
{
    endPass();
    // Until they are freed the last listing's sessions neither hear nor send anything.
    silence();
    stopRunning();
    for (auto &held : rooms) {
        if (held)
            dropped.push_back(std::move(held));
    }
    rooms.clear();
    turns = std::make_shared<RefreshTurns>();
    startedUpTo = 0;
    switched = false;
    carded.clear();
}

std::function<bool()> RoomSessionList::sessionRule() const
{
    return [state = listening] { return state->on && (!state->rule || state->rule()); };
}

void RoomSessionList::setListeningRule(std::function<bool()> rule)
{
    listening->rule = std::move(rule);
}

void RoomSessionList::silence()
{
    listening->on = false;
    auto next = std::make_shared<RoomSessionListening>();
    next->rule = listening->rule;
    listening = std::move(next);
}

void RoomSessionList::listen(int index)
{
    if (RoomSessions *held = room(index))
        held->setListeningRule(sessionRule());
}

int RoomSessionList::read(int wanted, int atLeast, int milliseconds, const QElapsedTimer &slice)
{
    const int first = readCount();
    wanted = qMin(wanted, count());
    // A few rooms at a time, each few read with one statement a table: a statement a room would cost more than the
    // rest of making the room.
    while (readCount() < wanted && (milliseconds < 0 || readCount() < atLeast || slice.elapsed() < milliseconds)) {
        const int index = readCount();
        const QVector<RoomDeviceRecords> read =
            loadRoomsDeviceRecords(m_roomIds.mid(index, qMin(roomsPerRead, wanted - index)), m_mode);
        if (read.isEmpty())
            break;
        for (const RoomDeviceRecords &records : read) {
            auto held = std::make_unique<RoomSessions>(records, m_mode, m_dispatcher);
            held->setListeningRule(sessionRule());
            held->takeTurnIn(turns, readCount());
            rooms.push_back(std::move(held));
        }
    }
    if (turns->running)
        startDueRooms();
    return readCount() - first;
}

void RoomSessionList::readUpTo(int index)
{
    QElapsedTimer slice;
    slice.start();
    read(index + 1, index + 1, -1, slice);
}

void RoomSessionList::startPass()
{
    passClock.start();
    // Every room waits for its turn again; what a room runs goes on until its turn, which starts it over.
    ++turns->pass;
    turns->running = true;
    turns->next = 0;
    startDueRooms();
}

void RoomSessionList::endPass()
{
    turns->running = false;
    staggerTimer.stop();
}

bool RoomSessionList::passRunning() const
{
    return turns->running;
}

void RoomSessionList::startDueRooms()
{
    if (!turns->running)
        return;
    // In grid order: a room whose turn came while the loop was busy starts before the later ones.
    int &next = turns->next;
    const int before = next;
    while (next < readCount() && qint64(passStepMilliseconds) * next <= passClock.elapsed()) {
        if (RoomSessions *held = rooms.at(size_t(next++)).get())
            held->startRefresh();
    }
    startedUpTo = qMax(startedUpTo, next);
    if (next < readCount())
        staggerTimer.start(int(qMax<qint64>(0, qint64(passStepMilliseconds) * next - passClock.elapsed())));
    // A room not read yet starts as it is read.
    if (next > before)
        emit roomsStarted();
}

bool RoomSessionList::isRefreshFinished() const
{
    if (!allRead())
        return false;
    for (const auto &held : rooms) {
        if (held && !held->isRefreshFinished())
            return false;
    }
    return true;
}

void RoomSessionList::switchAll(int state)
{
    readUpTo(count() - 1);
    switched = true;
    for (const auto &held : rooms) {
        if (held)
            held->switchAll(state);
    }
}

void RoomSessionList::stopRunning(const QSet<int> &skip)
{
    const auto stopRoom = [&](int k) {
        RoomSessions *held = room(k);
        if (held && !skip.contains(k))
            held->stop();
    };
    const int last = switched ? readCount() : qMin(startedUpTo, readCount());
    for (int k = 0; k < last; ++k)
        stopRoom(k);
    for (const int k : qAsConst(carded)) {
        if (k >= last)
            stopRoom(k);
    }
}

void RoomSessionList::park(const QSet<int> &keep)
{
    for (size_t k = 0; k < rooms.size(); ++k) {
        if (rooms[k] && !keep.contains(int(k)))
            dropped.push_back(std::move(rooms[k]));
    }
}

bool RoomSessionList::freeDropped(const QElapsedTimer &slice, int milliseconds)
{
    if (trimDue) {
        trimDue = false;
        returnFreedHeap();
        return false;
    }
    if (dropped.empty())
        return false;
    while (!dropped.empty() && slice.elapsed() < milliseconds && freedSinceTrim < roomsFreedPerTrim) {
        dropped.pop_back();
        ++freedSinceTrim;
    }
    if (freedSinceTrim >= roomsFreedPerTrim || dropped.empty()) {
        trimDue = true;
        freedSinceTrim = 0;
    }
    return dropped.empty();
}
