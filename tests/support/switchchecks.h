#pragma once
// For the tests of the guest requests' intake: the calls the hub announced as stored, and a wait for the next check
// of the service requests in their debounce.

#include "devicelink/messagerecords.h"

#include <QList>
#include <QSignalSpy>
#include <QTimer>

namespace switchchecks {

// The calls a spy on the hub's signalsAppendMessage has seen, in order.
inline QList<universalSwitchMessage> appended(const QSignalSpy &spy)
{
    QList<universalSwitchMessage> list;
    for (const QList<QVariant> &args : spy)
        list.append(args.at(0).value<universalSwitchMessage>());
    return list;
}

// Waits for the switch timer's next check, the one that stores the requests whose debounce has run out by the test
// clock: whatever that check stores has been stored when this returns. False when the timer is not running.
inline bool nextCheck(const QTimer &switchTimer)
{
    if (!switchTimer.isActive())
        return false;
    QSignalSpy ran(&switchTimer, &QTimer::timeout);
    return ran.wait();
}

} // namespace switchchecks
