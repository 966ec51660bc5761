#pragma once
// Guest requests raised at the wall panels' universal switches, as plain rules without state of their own: reading
// the switch frame, the pending list of service requests and their 20-second debounce, and the rows of the message
// log that a request opens, re-opens or cancels. The guest calls (model/guestcalls.h) apply them.

#include "core/messagestore.h"
#include "devicelink/answeredcall.h"
#include "devicelink/messagerecords.h"

#include <QList>
#include <QString>

namespace GuestRequests {

// A service request waits this long after the last change of its switch before it touches the message log.
constexpr qint64 debounceSeconds = 20;

// Opcodes of the universal-switch frame and of the station's answer to it.
constexpr quint16 switchOpcode = UniversalSwitch::callOpcode;
constexpr quint16 answerOpcode = UniversalSwitch::answerOpcode;

// The local-time text of the message log: "yyyy-MM-dd HH:mm:ss".
QString timeText(qint64 seconds);

// The content of a universal-switch frame.
struct SwitchFrame
{
    quint8 subnet = 0; // the panel's address, the frame's source
    quint8 device = 0;
    int switchNo = 0;
    int state = 0; // 1 on, 0 off
};

// Reads a frame that checkPacket has accepted (length bytes received). False when it is no universal-switch
// frame or too short to carry both the switch number and the state before its CRC.
bool readSwitchFrame(const quint8 *frame, qint64 length, SwitchFrame &out);

// What looking up the panel and the message of a frame found.
enum class Lookup {
    Found,         // msg is filled
    NotConfigured, // no panel at that address, or no message on that switch: the frame is dropped
    Failed         // the project could not be read; why says what the database answered
};

// True for a request that is logged at once instead of waiting for the debounce.
bool isAlarm(const universalSwitchMessage &msg);
// The status a call opens its entry with: 0 for an alarm and a service request switched on, 1 for one switched off.
int statusOf(const universalSwitchMessage &msg);
// What a universal-switch frame says by itself, before its panel and message are looked up.
universalSwitchMessage frameMessage(quint8 subnet, quint8 device, int switchNo, int state, qint64 recvSeconds);

// Inserts an open row (status 0, empty remark and deal time, received at msg.recv_seconds) and sets msg.id to
// its id. False when the row could not be written: msg.id is then 0 and why, when given, says what the database
// answered.
bool insertOpenRow(universalSwitchMessage &msg, QString *why = nullptr);

// Puts a service request into the pending list: a request of the same panel switch in the same state keeps its
// first reception time, one in the other state is replaced (its wait starts again), a new one is appended.
void queue(QList<universalSwitchMessage> &pending, const universalSwitchMessage &msg);

// Removes from the list, and answers in list order, every request whose debounce has run out at the time now.
QList<universalSwitchMessage> takeDue(QList<universalSwitchMessage> &pending, qint64 now);

// What applying a debounced service request did to the message log.
enum class Stored {
    Written,    // a row was inserted or re-opened or cancelled; msg.id is that row's id
    Nothing,    // switched off with no open row of the day: there is nothing to change
    NewRowLost, // the new row could not be inserted; msg.id is 0
    ChangeLost  // the re-open or cancel of the row msg.id could not be written; the row keeps its old state
};

// A debounced service request as the message log takes it.
ServiceRequest serviceRequest(const universalSwitchMessage &msg);

// Applies a debounced service request to the first row of that message, panel and room of the day it was
// received: an open or cancelled row is re-opened or cancelled, else a request switched on opens a new row.
// On a failure why, when given, says what the database answered; opened, when given, tells whether a new row
// was inserted. When the day's row cannot be read, nothing is written and the request counts as lost.
Stored store(universalSwitchMessage &msg, QString *why = nullptr, bool *opened = nullptr);

// The record of a call that could not be stored, as the strip and the alarm dialog show it: id 0, status and
// type as announced, the reception time, no remark and no time of dealing. A call whose panel and message could
// not be looked up carries what its frame says ("Panel 1.20, switch 6 on") as its remark.
messageRecord unsavedRecord(const universalSwitchMessage &msg);

} // namespace GuestRequests
