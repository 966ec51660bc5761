#pragma once
// The sessions of every room of a page that shows one kind of device across a hotel (model/roomsessions.h), without
// widgets: what reads, controls and listens for thousands of rooms, whichever of them have a card.
//
// Reading: the rooms are listed by id first; their sessions are read a few rooms a statement, as many as the owner
// wants now and while its slice of the event loop lasts, so that the bus and the window go on while a hotel's page
// opens. A refresh pass starts room k k x 100 ms after its start (rooms read later start as they are read), with one
// timer for the whole pass: thousands of pending timers, one a room, would make every timer of the program slow to
// start. The pass, the All switch and the finish check take every room whatever is on show.
//
// Freeing: the sessions of the last listing are dropped at once (they neither hear nor send from then on) and freed
// later a slice at a time, once what drew them is gone; the heap pages they leave are given back to the system in
// slices of their own, roomsFreedPerTrim rooms apart. Giving them back costs in proportion to what was freed since the
// last time: done once after a hotel's page had let go of all its rooms it held the event loop for a quarter of a
// second at 10,000 rooms.
//
// Listening: every session hears its device while the owner's rule says so (the page on show) and the list has not
// silenced it; silence() stops thousands of rooms hearing at once.

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class FrameDispatcher;
class RoomSessions;
struct RefreshTurns;
struct RoomSessionListening;

class RoomSessionList : public QObject
{
    Q_OBJECT

public:
    // How many rooms are read together (with one statement a table): a few hundred microseconds' work, so that a
    // slice ends close to its time.
    static constexpr int roomsPerRead = 32;
    // The heap pages of dropped sessions are given back after this many rooms were freed, and after the last.
    static constexpr int roomsFreedPerTrim = 100;
    // A refresh pass starts its rooms this far apart.
    static constexpr int passStepMilliseconds = 100;

    // The rooms' sessions of the card mode (RoomItemMode), which hear their devices through dispatcher.
    RoomSessionList(int mode, FrameDispatcher &dispatcher, QObject *parent = nullptr);
    ~RoomSessionList() override;

    int mode() const { return m_mode; }

    // The rooms, by id in grid order, whose sessions are read from now on. The sessions held are dropped first.
    void setRooms(const QVector<int> &roomIds);
    const QVector<int> &roomIds() const { return m_roomIds; }
    int count() const { return m_roomIds.size(); }
    // The sessions of the first readCount() rooms are read (some may have been let go since, see park).
    int readCount() const { return int(rooms.size()); }
    bool allRead() const { return readCount() == count(); }
    // The room's sessions; none when they are not read, or were let go.
    RoomSessions *room(int index) const;

    // Reads the sessions of further rooms until wanted are read: at least atLeast of them whatever it takes, the rest
    // while slice has run for less than milliseconds (all of them for a negative milliseconds). A room whose turn of
    // a running pass has come starts as it is read. Answers how many were read.
    int read(int wanted, int atLeast, int milliseconds, const QElapsedTimer &slice);
    // Reads every room up to index.
    void readUpTo(int index);

    // Who says whether the sessions hear their devices (asked on every frame), besides the list's own silence.
    void setListeningRule(std::function<bool()> rule);
    // Every session read so far stops hearing; those read later, and those given listen() again, hear by the rule.
    void silence();
    void listen(int index);

    // The refresh pass: room k starts k x passStepMilliseconds after now.
    void startPass();
    // Rooms still waiting for their turn do not start (the hub's stop, the page left).
    void endPass();
    bool passRunning() const;
    // Every room is read and has finished its read or control.
    bool isRefreshFinished() const;

    // "All on" and "all off": every room's devices take the state and send it at once, those not read yet included.
    void switchAll(int state);
    // A room that has a card may run what its panels start.
    void noteCarded(int index) { carded.insert(index); }
    // Stops the rooms that may run something of their own (those the passes started, those switched, those that had
    // a card), but those in skip. The hub's stop at a page change stops every session anyway: going over thousands
    // of rooms that never ran anything held the event loop for a tenth of a second.
    void stopRunning(const QSet<int> &skip = {});

    // Lets go of the sessions of the rooms not in keep (a hidden page keeps only those its cards draw); they are
    // freed as dropped ones are.
    void park(const QSet<int> &keep);
    // Sessions wait to be freed, or their heap pages to be given back.
    bool hasDropped() const { return !dropped.empty(); }
    bool hasFreeingDue() const { return !dropped.empty() || trimDue; }
    // Frees dropped sessions while slice has run for less than milliseconds, at most roomsFreedPerTrim of them, or
    // gives back the heap pages of those freed when that is due (a slice of its own). Whoever draws the sessions
    // must have let go of them before. True when the last went now.
    bool freeDropped(const QElapsedTimer &slice, int milliseconds);

signals:
    // A room's turn of the pass came and went; rooms were started (for owners that follow the pass).
    void roomsStarted();

private:
    void startDueRooms();
    std::function<bool()> sessionRule() const;
    void dropAll();

    const int m_mode;
    FrameDispatcher &m_dispatcher;
    QVector<int> m_roomIds;
    std::vector<std::unique_ptr<RoomSessions>> rooms;
    std::vector<std::unique_ptr<RoomSessions>> dropped;
    int freedSinceTrim = 0;
    bool trimDue = false;

    // Whether the sessions given the rule since the last silence hear (one state for all of them, so that thousands
    // of rooms stop hearing at once).
    std::shared_ptr<RoomSessionListening> listening;

    // The turns of the pass that the rooms of this listing share: the pass's end ends every room's wait at once.
    std::shared_ptr<RefreshTurns> turns;
    QElapsedTimer passClock;
    QTimer staggerTimer;
    // What of this listing may run besides what the hub's stop ends: the rooms the passes started (those before
    // startedUpTo), every room once switched, and the rooms that had a card.
    int startedUpTo = 0;
    bool switched = false;
    QSet<int> carded;
};
