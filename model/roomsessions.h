#pragma once
// What runs for one room on the pages that show one kind of device across every room, without widgets: the
// sessions of the room's devices of the kind (lights, air conditioners or floor heatings, in the room card's order)
// and of its occupancy sensor and master switch, read from the project when made. A room card draws them while it
// is on show; a hotel's page keeps them for every room, cards or not.
//
// The refresh of the room is its card's: the occupancy and master first, then the devices 100 ms apart. A start
// still waiting for its time is dropped by every signalsStopRefresh of the hub. The moods of a room run nothing
// (a mood card plays its mood when pressed), so a room of the moods page holds only its occupancy and master.

#include "devicelink/devicerecords.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class DeviceSession;
class OccupancySession;
struct RoomDeviceRecords;

class RoomSessions : public QObject
{
    Q_OBJECT

public:
    // Reads the room's devices of the card mode (RoomItemMode) and its occupancy and master switch.
    RoomSessions(int roomId, int mode, QObject *parent = nullptr);
    // The same from records read already (a page reads many rooms at once).
    RoomSessions(const RoomDeviceRecords &records, int mode, QObject *parent = nullptr);
    ~RoomSessions() override;

    int roomId() const { return m_roomId; }
    int mode() const { return m_mode; }
    OccupancySession &occupancy() const { return *m_occupancy; }
    // The device sessions in the card's order (LightSession, AirConditionerSession or FloorHeatingSession by mode).
    QList<DeviceSession *> sessions() const;

    // Who says whether the sessions hear their devices (the card's or the page's visibility).
    void setListeningRule(const std::function<bool()> &rule);

    // Runs startRefresh once after msec (at once for 0 or less); a second call before then starts the wait over.
    void startRefreshDelayed(int msec);
    // The room waits for its turn: of startRefreshDelayed, or of a page that starts its rooms in turn itself (and
    // says so with setWaiting; a start or signalsStopRefresh ends the wait).
    bool isRefreshPending() const { return waiting || delayTimer.isActive(); }
    void setWaiting(bool on) { waiting = on; }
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
    int m_roomId;
    int m_mode;
    QTimer delayTimer;
    bool waiting = false;
    std::unique_ptr<OccupancySession> m_occupancy;
    std::vector<std::unique_ptr<DeviceSession>> m_sessions;
};
