#include "model/framedispatcher.h"

#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "model/busframe.h"

#include <memory>

FrameReceiver::~FrameReceiver()
{
    // A receiver without addresses is in no table, and its dispatcher may be gone already.
    if (!heardAddresses.isEmpty())
        owner->remove(this);
}

FrameDispatcher::FrameDispatcher(QObject *parent) : QObject(parent) {}

FrameDispatcher::~FrameDispatcher()
{
    for (const QList<FrameReceiver *> &list : qAsConst(receivers)) {
        for (FrameReceiver *receiver : list)
            receiver->heardAddresses.clear();
    }
}

void FrameDispatcher::add(FrameReceiver *receiver, int subnet, int device)
{
    Q_ASSERT(receiver->owner == this);
    if (!hearsTheHub) {
        hearsTheHub = true;
        connect(&gBroadcastSocket, &BroadcastSocket::dataIsComming, this, &FrameDispatcher::dataIsComming);
    }
    const quint16 address = key(subnet, device);
    if (receiver->heardAddresses.contains(address))
        return;
    receivers[address].append(receiver);
    receiver->heardAddresses.append(address);
}

void FrameDispatcher::remove(FrameReceiver *receiver)
{
    for (const quint16 address : qAsConst(receiver->heardAddresses)) {
        const auto it = receivers.find(address);
        if (it == receivers.end())
            continue;
        it->removeAll(receiver);
        // By its key: erasing by iterator finds the next entry for its answer, which in a table that thousands of
        // sessions leave at once is a walk over ever more empty buckets.
        if (it->isEmpty())
            receivers.remove(address);
    }
    receiver->heardAddresses.clear();
}

int FrameDispatcher::receiverCount(int subnet, int device) const
{
    return receivers.value(key(subnet, device)).size();
}

void FrameDispatcher::dataIsComming(quint8 *recvBuff, qlonglong recvLength)
{
    // On the heap: a handler may run a nested event loop that dispatches further frames.
    const auto frame = std::make_unique<BusFrame>(recvBuff, recvLength);
    const quint16 source = key(frame->sourceSubnet(), frame->sourceDevice());
    const QList<FrameReceiver *> targets = receivers.value(source);
    for (FrameReceiver *receiver : targets) {
        // A handler can delete or unregister another receiver (or itself) of the same address.
        if (!receivers.value(source).contains(receiver))
            continue;
        if (!receiver->isListening())
            continue;
        // A frame too short for its header names no opcode, whatever its CRC says.
        if (!frame->isAccepted() || !frame->carriesHeader())
            return;
        receiver->frameReceived(*frame);
    }
}
