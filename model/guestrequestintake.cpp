#include "model/guestrequestintake.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/sqltransaction.h"
#include "devicelink/answeredcall.h"
#include "devicelink/broadcastsocket.h"
#include "model/guestcalls.h"

#include <QDateTime>
#include <QDebug>

#include <utility>

GuestRequestIntake::GuestRequestIntake(GuestCalls *guestCalls, QObject *parent) : QObject(parent), calls(guestCalls)
{
    connect(&switchTimer, &QTimer::timeout, this, &GuestRequestIntake::slotsUniversalSwitch);
    frameClock.start();
    holdTimer.setSingleShot(true);
    connect(&holdTimer, &QTimer::timeout, this, &GuestRequestIntake::storeHeld);
    // Calls the bus reader answered while this thread was far behind wait in the journal, in their place.
    connect(&gBroadcastSocket.answeredCalls(), &AnsweredCalls::answered, this, &GuestRequestIntake::takeAnswered);
    connect(&gBroadcastSocket.answeredCalls(), &AnsweredCalls::inJournal, this, [this](quint64 first, quint64 last) {
        storeHeld();
        calls->takeUpAnswered(first, last);
    });
    // The frames held come before whatever the guest calls write at a quit or when the project is left.
    connect(guestCalls, &GuestCalls::finishing, this, &GuestRequestIntake::storeHeld);
}

GuestRequestIntake::~GuestRequestIntake()
{
    storeHeld();
}

const QList<universalSwitchMessage> &GuestRequestIntake::pendingGuestRequests() const
{
    return calls->pending();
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

void GuestRequestIntake::takeAnswered(quint8 *block, qlonglong, AnsweredCall call)
{
    takenBlock = block;
    // The bus reader read and answered it as a call to the station's address of that moment, and put it into the
    // journal: it is that call, whatever the address is now.
    HeldFrame taken;
    taken.frame.subnet = call.subnet;
    taken.frame.device = call.device;
    taken.frame.switchNo = call.switchNo;
    taken.frame.state = call.state;
    taken.recvSeconds = call.recvSeconds;
    taken.arrival = call.arrival;
    take(taken);
}

void GuestRequestIntake::dataIsComming(quint8 *recvBuff, qlonglong recvLength)
{
    if (recvBuff && recvBuff == std::exchange(takenBlock, nullptr))
        return;
    // Both checks read only the bytes received, and the hub's buffer is valid for this call: nothing is copied.
    const qint64 length = recvBuff ? qBound<qint64>(0, recvLength, BroadcastSocket::PacketBufferSize) : 0;
    GuestRequests::SwitchFrame frame;
    if (!gBroadcastSocket.checkPacket(recvBuff, length) || !GuestRequests::readSwitchFrame(recvBuff, length, frame))
        return;
    HeldFrame taken;
    taken.frame = frame;
    // No bus reader answered it: the link answers it now, as the reader would have, into the journal first and then
    // to all devices, before the panel is even looked up: a call the panel saw answered is never one the station has
    // not kept.
    QVector<AnsweredCall> one(1);
    one[0].recvSeconds = calls->now();
    one[0].subnet = frame.subnet;
    one[0].device = frame.device;
    one[0].switchNo = quint8(frame.switchNo);
    one[0].state = quint8(frame.state);
    gBroadcastSocket.answerUnanswered(one,
                                      [this](QVector<AnsweredCall> &journaled) { calls->journalAnswered(journaled); });
    taken.recvSeconds = one.at(0).recvSeconds;
    taken.arrival = one.at(0).arrival;
    take(taken);
}

void GuestRequestIntake::take(const HeldFrame &taken)
{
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
        held.append(taken);
        if (held.size() >= BroadcastSocket::ReceiveBatchLimit)
            storeHeld();
        else if (!holdTimer.isActive())
            holdTimer.start(holdMs);
        return;
    }
    // What was held came first.
    storeHeld();
    calls->receive(taken.frame, taken.recvSeconds, taken.arrival);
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
        calls->receive(h.frame, h.recvSeconds, h.arrival);
    if (transaction.isOpen() && !transaction.commit())
        qWarning().noquote() << "the guest calls of a group of received frames could not be stored:"
                             << gDatabase.lastErrorText();
}

void GuestRequestIntake::slotsUniversalSwitch()
{
    // A held frame may change a request in its debounce: it takes its place in the list first.
    storeHeld();
    calls->storeDueRequests();
}

void GuestRequestIntake::storePendingBeforeLeaving()
{
    // The held frames are handed on first (GuestCalls::finishing).
    calls->finishProject(QStringLiteral("the project is left"));
}
