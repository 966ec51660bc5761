#pragma once
// What runs for one room on the pages that show one kind of device across every room, without widgets: the
// sessions of the room's devices of the kind (lights, air conditioners or floor heatings, in the room card's order)
// and of its occupancy sensor and master switch, read from the project when made. A room card draws them while it
// is on show; a hotel's page keeps them for every room, cards or not.
//
// The refresh of the room is its card's: the occupancy and master first, then the devices 100 ms apart. A start
// still waiting for its time is dropped by every signalsStopRefresh of the hub. The moods of a room run nothing
// (a mood card plays its mood when pressed), so a room of the moods page holds only its occupancy and master.
//
// A page of a hotel's rooms holds thousands of these: a room costs nothing it does not use (no timer until it waits,
// no connection to the hub until its own wait needs one), and the rooms that wait for their turn of a page's refresh
// share the page's RefreshTurns, whose end ends every room's wait at once.

#include "devicelink/devicerecords.h"
#include "model/sessiontimer.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class DeviceSession;
class FrameDispatcher;
class SessionPace;
class OccupancySession;
struct RoomDeviceRecords;

// The turns of a refresh that starts many rooms one after the other (a device page's pass, room k k x 100 ms after
// its start): while the pass runs, the rooms from `next` on wait for theirs.
struct RefreshTurns
{
    bool running = false;
    // The first room whose turn has not come.
    int next = 0;
    // Counts the passes: a room started or stopped out of its turn waits again only in the next pass.
    quint32 pass = 0;
};

class RoomSessions : public QObject
{
    Q_OBJECT

public:
    // Reads the room's devices of the card mode (RoomItemMode) and its occupancy and master switch; their sessions
    // hear their devices through dispatcher.
    RoomSessions(int roomId, int mode, FrameDispatcher &dispatcher, QObject *parent = nullptr);
    // The same from records read already (a page reads many rooms at once).
    RoomSessions(const RoomDeviceRecords &records, int mode, FrameDispatcher &dispatcher, QObject *parent = nullptr);
    ~RoomSessions() override;

    int roomId() const { return m_roomId; }
    int mode() const { return m_mode; }
    // The pace of the room's device traffic, the dispatcher's: a mood of the room plays at it.
    const SessionPace &pace() const { return m_pace; }
    OccupancySession &occupancy() const { return *m_occupancy; }
    // The device sessions in the card's order (LightSession, AirConditionerSession or FloorHeatingSession by mode).
    QList<DeviceSession *> sessions() const;

    // Who says whether the sessions hear their devices (the card's or the page's visibility).
    void setListeningRule(const std::function<bool()> &rule);

    // Runs startRefresh once after msec (at once for 0 or less); a second call before then starts the wait over.
    void startRefreshDelayed(int msec);
    // The room waits for its turn: of startRefreshDelayed, or of a page that starts its rooms in turn itself (the
    // room is the index-th of the page's turns; the end of the pass, a start or a stop of the room ends the wait).
    bool isRefreshPending() const { return delayTimer.isActive() || waitsForTurn(); }
    void takeTurnIn(std::shared_ptr<const RefreshTurns> turns, int index);
    // The devices in order, then the occupancy and master, have all ended their read (answered, or given up after
    // ten frames).
    bool isRefreshFinished() const;

    // "All on" and "all off" of the page: every light takes the level (0 or 100), every air conditioner or floor
    // heating the power status (0 or 1), and sends it at once. Mood rooms do nothing.
    void switchAll(int state);

public slots:
    // The occupancy and master read anew, then the devices 100 ms apart.
    void startRefresh();
    // Stops the wait for the start and whatever the sessions run.
    void stop();

private:
    bool waitsForTurn() const
    {
        return turns && turns->running && turnIndex >= turns->next && leftInPass != turns->pass;
    }
    // The wait of startRefreshDelayed ends with the hub's stop.
    void stopWithTheHub();

    int m_roomId;
    int m_mode;
    // The wait of startRefreshDelayed. Rooms started one after the other wait 100 ms more each: a coarse timer may
    // fire up to a twentieth of its wait early or late, which for the later rooms would start them out of turn.
    SessionTimer<RoomSessions> delayTimer{this, &RoomSessions::startRefresh, true, Qt::PreciseTimer};
    bool hearsTheHub = false;
    std::shared_ptr<const RefreshTurns> turns;
    int turnIndex = 0;
    // The pass in which the room was started or stopped (none is 0).
    quint32 leftInPass = 0;
    const SessionPace &m_pace;
    std::unique_ptr<OccupancySession> m_occupancy;
    std::vector<std::unique_ptr<DeviceSession>> m_sessions;
};
