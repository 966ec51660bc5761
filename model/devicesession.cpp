#include "model/devicesession.h"

#include "core/globals.h"
#include "devicelink/broadcastsocket.h"

namespace {
// The first of the sessions marked for the hub's next stop.
DeviceSession *firstMarked = nullptr;
} // namespace

DeviceSession::DeviceSession(bool listenAlways, FrameDispatcher &dispatcher, QObject *parent, FirstShowing firstShowing)
    : QObject(parent), FrameReceiver(dispatcher), alwaysListen(listenAlways)
{
    // One connection to the hub's stop for all sessions, which stops those marked.
    static const bool connected = [] {
        connect(&gBroadcastSocket, &BroadcastSocket::signalsStopRefresh, &gBroadcastSocket, &DeviceSession::stopMarked);
        return true;
    }();
    Q_UNUSED(connected);
    // One first showing (the timer is single shot): an owner without a panel (the 3D views) never stops the timer
    // itself, and would otherwise be woken every InitInterval for as long as it lives.
    if (firstShowing == FirstShowing::Due)
        initTimer.start(InitInterval);
}

DeviceSession::~DeviceSession()
{
    unmarkStoppable();
}

void DeviceSession::markStoppable()
{
    if (marked)
        return;
    marked = true;
    previousMarked = nullptr;
    nextMarked = firstMarked;
    if (firstMarked)
        firstMarked->previousMarked = this;
    firstMarked = this;
}

void DeviceSession::unmarkStoppable()
{
    if (!marked)
        return;
    marked = false;
    if (previousMarked)
        previousMarked->nextMarked = nextMarked;
    else
        firstMarked = nextMarked;
    if (nextMarked)
        nextMarked->previousMarked = previousMarked;
    previousMarked = nullptr;
    nextMarked = nullptr;
}

void DeviceSession::stopMarked()
{
    // Each is taken off the list before it stops: a stop leaves nothing for the next one to stop.
    while (DeviceSession *session = firstMarked) {
        session->unmarkStoppable();
        session->stopRefresh();
    }
}

void DeviceSession::frameReceived(const BusFrame &frame)
{
    // A reply sets the flags whether a cycle runs or not; the next stop clears them.
    markStoppable();
    handleFrame(frame);
}

void DeviceSession::listenTo(int subnet, int device)
{
    frameDispatcher().add(this, subnet, device);
}

void DeviceSession::showOffline(bool shown)
{
    offline = shown;
    emit offlineChanged(shown);
}

void DeviceSession::startRefreshDelayed(int msec)
{
    markStoppable();
    showOffline(false);
    stopRefresh();
    if (msec > 0)
        delayTimer.start(msec);
    else
        startRefresh();
}

void DeviceSession::startRefresh()
{
    markStoppable();
    delayTimer.stop();
    activity = Activity::Reading;
    slotsGetStatus();
    pollTimer.start(tickInterval());
}

void DeviceSession::stopRefresh()
{
    infoFlags = 0;
    stepFlags = 0;
    finished = false;
    retries = 0;
    pollTimer.stop();
    setTimer.stop();
    delayTimer.stop();
    activity = Activity::Idle;
    deferredWaiting = false;
    deferredSource = nullptr;
}

void DeviceSession::slotsGetStatus()
{
    tick(pollTimer, &DeviceSession::sendPollRequest);
}

void DeviceSession::slotsSetStatus()
{
    deferredWaiting = false;
    tick(setTimer, &DeviceSession::sendControlFrame);
}

void DeviceSession::tick(SessionTimer<DeviceSession> &timer, void (DeviceSession::*send)())
{
    if (finished) {
        timer.stop();
        return;
    }
    if (retries > 9) {
        timer.stop();
        connectionLost(&timer == &setTimer);
        return;
    }
    (this->*send)();
    ++retries;
}

void DeviceSession::connectionLost(bool)
{
    showOffline(true);
    emit gBroadcastSocket.signalsInformation(QStringLiteral("%1 lost connection").arg(deviceName()));
}

void DeviceSession::beginControl(const void *source)
{
    // What a control changes in the record, the flags included, is the session's from here on.
    markStoppable();
    if (!deferredWaiting || (source && source == deferredSource))
        return;
    deferredWaiting = false;
    sendControlFrame();
}

void DeviceSession::restartSetStatus()
{
    markStoppable();
    showOffline(false);
    stopRefresh();
    activity = Activity::Setting;
    slotsSetStatus();
    setTimer.start(tickInterval());
}

void DeviceSession::startDeferredControl(const void *source)
{
    markStoppable();
    activity = Activity::Setting;
    deferredWaiting = true;
    deferredSource = source;
    setTimer.start(tickInterval());
}
