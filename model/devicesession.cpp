#include "model/devicesession.h"

#include "core/globals.h"
#include "devicelink/broadcastsocket.h"

namespace {
int tickMs = 1000;
}

void DeviceSession::setTickInterval(int milliseconds)
{
    tickMs = milliseconds;
}

int DeviceSession::tickInterval()
{
    return tickMs;
}

DeviceSession::DeviceSession(bool listenAlways, QObject *parent) : QObject(parent), alwaysListen(listenAlways)
{
    connect(&initTimer, &QTimer::timeout, this, &DeviceSession::stateChanged);
    connect(&pollTimer, &QTimer::timeout, this, &DeviceSession::slotsGetStatus);
    connect(&setTimer, &QTimer::timeout, this, &DeviceSession::slotsSetStatus);
    connect(&delayTimer, &QTimer::timeout, this, &DeviceSession::startRefresh);
    connect(&gBroadcastSocket, &BroadcastSocket::signalsStopRefresh, this, &DeviceSession::stopRefresh);
    // One first showing: an owner without a panel (the 3D views) never stops the timer itself, and would otherwise
    // be woken every InitInterval for as long as it lives.
    initTimer.setSingleShot(true);
    initTimer.start(InitInterval);
}

DeviceSession::~DeviceSession() = default;

void DeviceSession::listenTo(int subnet, int device)
{
    FrameDispatcher::instance().add(this, subnet, device);
}

void DeviceSession::showOffline(bool shown)
{
    offline = shown;
    emit offlineChanged(shown);
}

void DeviceSession::startRefreshDelayed(int msec)
{
    showOffline(false);
    stopRefresh();
    if (msec > 0)
        delayTimer.start(msec);
    else
        startRefresh();
}

void DeviceSession::startRefresh()
{
    delayTimer.stop();
    activity = Activity::Reading;
    slotsGetStatus();
    pollTimer.start(tickMs);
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

void DeviceSession::tick(QTimer &timer, void (DeviceSession::*send)())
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
    if (!deferredWaiting || (source && source == deferredSource))
        return;
    deferredWaiting = false;
    sendControlFrame();
}

void DeviceSession::restartSetStatus()
{
    showOffline(false);
    stopRefresh();
    activity = Activity::Setting;
    slotsSetStatus();
    setTimer.start(tickMs);
}

void DeviceSession::startDeferredControl(const void *source)
{
    activity = Activity::Setting;
    deferredWaiting = true;
    deferredSource = source;
    setTimer.start(tickMs);
}
