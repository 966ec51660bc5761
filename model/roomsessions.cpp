/*
 * Builds and drives one room's occupancy session and device sessions for a device page, picking
 * the session class by mode. Every call (listening rule, refresh start and stop, switching) is
 * passed on to the occupancy and to each device session. A deferred start runs through delayTimer,
 * which fires startRefresh and, once a wait has begun, is stopped by the hub's stop signal. Under
 * a page's shared RefreshTurns, a start or stop records the current pass so that the room stops
 * counting as waiting.
 */
#include "model/roomsessions.h"

#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "model/climatesession.h"
#include "model/devicerecordloaders.h"
#include "model/lightsession.h"
#include "model/occupancysession.h"

RoomSessions::RoomSessions(int roomId, int mode, FrameDispatcher &dispatcher, QObject *parent)
    : RoomSessions(loadRoomDeviceRecords(roomId, mode), mode, dispatcher, parent)
{
}

RoomSessions::RoomSessions(const RoomDeviceRecords &records, int mode, FrameDispatcher &dispatcher, QObject *parent)
    : QObject(parent), m_roomId(records.roomId), m_mode(mode), m_pace(dispatcher.pace()),
      m_occupancy(std::make_unique<OccupancySession>(dispatcher))
{
    // The occupancy gets its devices in every mode, so a mode that builds no device session still
    // holds its occupancy.
    m_occupancy->setDevices(records.occupancy);
    // Nothing shows a session when it is made here (a card made later draws it at once): its first showing is not
    // due, and a hotel's thousands of pending first showings would only burden the event loop's timers.
    constexpr auto notDue = DeviceSession::FirstShowing::NotDue;
    // The mode picks both the records and the session class: both climate modes read
    // records.climate but build different classes, which the casts in switchAll rely on.
    switch (mode) {
    case RoomItemLights:
        for (const lightRecord &record : records.lights)
            m_sessions.push_back(std::make_unique<LightSession>(record, false, dispatcher, nullptr, notDue));
        break;
    case RoomItemAirConditioners:
        for (const airConditionerRecord &record : records.climate)
            m_sessions.push_back(std::make_unique<AirConditionerSession>(record, false, dispatcher, nullptr, notDue));
        break;
    case RoomItemFloorHeatings:
        for (const airConditionerRecord &record : records.climate)
            m_sessions.push_back(std::make_unique<FloorHeatingSession>(record, false, dispatcher, nullptr, notDue));
        break;
    default:
        break;
    }
}

RoomSessions::~RoomSessions() = default;

QList<DeviceSession *> RoomSessions::sessions() const
{
    QList<DeviceSession *> list;
    list.reserve(int(m_sessions.size()));
    for (const auto &session : m_sessions)
        list.append(session.get());
    return list;
}

void RoomSessions::setListeningRule(const std::function<bool()> &rule)
{
    m_occupancy->setListeningRule(rule);
    for (const auto &session : m_sessions)
        session->setListeningRule(rule);
}

void RoomSessions::stopWithTheHub()
{
    // Connects at most once per room, so repeated waits never stack connections to the signal.
    if (hearsTheHub)
        return;
    hearsTheHub = true;
    // A room still waiting for its turn when the page is left must not start on the hidden page.
    connect(&gBroadcastSocket, &BroadcastSocket::signalsStopRefresh, this, [this] { delayTimer.stop(); });
}

void RoomSessions::takeTurnIn(std::shared_ptr<const RefreshTurns> pageTurns, int index)
{
    turns = std::move(pageTurns);
    turnIndex = index;
    // Clearing the recorded pass lets the room wait again under the new turns while its index is
    // at or past next.
    leftInPass = 0;
}

void RoomSessions::startRefreshDelayed(int msec)
{
    delayTimer.stop();
    if (msec > 0) {
        stopWithTheHub();
        delayTimer.start(msec);
    } else {
        startRefresh();
    }
}

void RoomSessions::startRefresh()
{
    delayTimer.stop();
    // Recording the current pass ends the room's wait for the rest of it: in pass 3 with next at
    // 5, room 8 started by hand gets leftInPass 3, so waitsForTurn turns false.
    if (turns)
        leftInPass = turns->pass;
    m_occupancy->restartRefresh();
    // Device i starts after i x 100 ms, so three devices start at 0, 100 and 200 ms, after the
    // occupancy's immediate restart.
    for (size_t i = 0; i < m_sessions.size(); ++i)
        m_sessions[i]->startRefreshDelayed(int(100 * i));
}

void RoomSessions::stop()
{
    delayTimer.stop();
    // As in startRefresh, a stop also ends the wait for this pass.
    if (turns)
        leftInPass = turns->pass;
    m_occupancy->stopRefresh();
    for (const auto &session : m_sessions)
        session->stopRefresh();
}

bool RoomSessions::isRefreshFinished() const
{
    for (const auto &session : m_sessions) {
        if (!session->isRefreshFinished())
            return false;
    }
    return m_occupancy->isRefreshFinished();
}

void RoomSessions::switchAll(int state)
{
    for (const auto &session : m_sessions) {
        switch (m_mode) {
        case RoomItemLights:
            static_cast<LightSession *>(session.get())->switchTo(state);
            break;
        case RoomItemAirConditioners:
            static_cast<AirConditionerSession *>(session.get())->switchPower(state);
            break;
        case RoomItemFloorHeatings:
            static_cast<FloorHeatingSession *>(session.get())->switchPower(state);
            break;
        default:
            break;
        }
    }
}
