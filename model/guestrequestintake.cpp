#include "model/guestrequestintake.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/sqltransaction.h"
#include "devicelink/broadcastsocket.h"
#include "model/guestrequests.h"

#include <QDebug>

GuestRequestIntake::GuestRequestIntake(QObject *parent) : QObject(parent)
{
    connect(&switchTimer, &QTimer::timeout, this, &GuestRequestIntake::slotsUniversalSwitch);
    frameClock.start();
    holdTimer.setSingleShot(true);
    connect(&holdTimer, &QTimer::timeout, this, &GuestRequestIntake::storeHeld);
    GuestRequests::attachPending(&pendingSwitches);
}

GuestRequestIntake::~GuestRequestIntake()
{
    storeHeld();
    GuestRequests::detachPending(&pendingSwitches);
}

void GuestRequestIntake::start(int intervalMs)
{
    switchTimer.start(intervalMs);
}

void GuestRequestIntake::setBusyRate(int frames, int withinMs)
{
    busyFrames = qMax(1, frames);
    busyWithinMs = withinMs;
    recentFrames.clear();
    recentAt = 0;
}

void GuestRequestIntake::stop()
{
    switchTimer.stop();
    storeHeld();
}

void GuestRequestIntake::dataIsComming(quint8 *recvBuff, qlonglong recvLength)
{
    // Both checks read only the bytes received, and the hub's buffer is valid for this call: nothing is copied.
    const qint64 length = recvBuff ? qBound<qint64>(0, recvLength, BroadcastSocket::PacketBufferSize) : 0;
    GuestRequests::SwitchFrame frame;
    if (!gBroadcastSocket.checkPacket(recvBuff, length) || !GuestRequests::readSwitchFrame(recvBuff, length, frame))
        return;
    // Answered at once and to all devices, before the panel is even looked up; a frame the bus reader read has
    // been answered by it already.
    if (!gBroadcastSocket.answeredCall()) {
        const char payload[2] = {char(frame.switchNo), char(frame.state)};
        gBroadcastSocket.sendCommand(13, GuestRequests::answerOpcode, 255, 255, payload, 2);
    }
    // Only frames read from the bus by a reading pass are held: what comes by any other way is handed on at once.
    const qint64 nowMs = frameClock.elapsed();
    const bool busy = holdMs > 0 && gBroadcastSocket.isInReadingPass() && recentFrames.size() == busyFrames &&
                      nowMs - recentFrames.at(recentAt) < busyWithinMs;
    if (recentFrames.size() < busyFrames) {
        recentFrames.append(nowMs);
    } else {
        recentFrames[recentAt] = nowMs;
        recentAt = (recentAt + 1) % busyFrames;
    }
    if (busy) {
        held.append({frame, GuestRequests::now()});
        if (held.size() >= BroadcastSocket::ReceiveBatchLimit)
            storeHeld();
        else if (!holdTimer.isActive())
            holdTimer.start(holdMs);
        return;
    }
    // What was held came first.
    storeHeld();
    handleUniversalSwitch(frame.subnet, frame.device, frame.switchNo, frame.state);
}

void GuestRequestIntake::handleUniversalSwitch(quint8 subnet, quint8 device, int switchNo, int state)
{
    GuestRequests::receive(subnet, device, switchNo, state, pendingSwitches);
}

void GuestRequestIntake::storeHeld()
{
    holdTimer.stop();
    if (held.isEmpty())
        return;
    QVector<HeldFrame> frames;
    frames.swap(held);
    // One commit for the group. Inside a reading pass this nests in the pass's own transaction; a group whose
    // commit fails is rolled back, and its alarms are kept as those of a failed pass are.
    SqlTransaction transaction;
    for (const HeldFrame &h : qAsConst(frames))
        GuestRequests::receive(h.frame.subnet, h.frame.device, h.frame.switchNo, h.frame.state, pendingSwitches,
                               h.recvSeconds);
    if (transaction.isOpen() && !transaction.commit())
        qWarning().noquote() << "the guest calls of a group of received frames could not be stored:"
                             << gDatabase.lastErrorText();
}

void GuestRequestIntake::slotsUniversalSwitch()
{
    // A held frame may change a request in its debounce: it takes its place in the list first.
    storeHeld();
    GuestRequests::storeDue(GuestRequests::takeDue(pendingSwitches, GuestRequests::now()));
}

void GuestRequestIntake::storePendingBeforeLeaving()
{
    storeHeld();
    GuestRequests::finishProject(QStringLiteral("the project is left"));
}
