/*
 * Stateless rules behind the guest calls: a received switch frame is read into a SwitchFrame,
 * turned into a message by frameMessage, and then either logged at once as an alarm through
 * insertOpenRow or kept as a service request. Service requests wait in the caller's pending list
 * through queue, are removed by takeDue once their debounce has run out, and are applied by store.
 * When nothing could be stored, unsavedRecord builds what is shown instead. The only state kept is
 * each thread's cached time text.
 */
#include "model/guestrequests.h"

#include "core/messagestore.h"
#include "devicelink/answeredcall.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstring>
#include <limits>

namespace GuestRequests {

namespace {

// Compared with message_type by isAlarm; the two statuses below are the values statusOf returns.
constexpr int alarmType = 1;
constexpr int statusPending = 0;
constexpr int statusCancelled = 1;

} // namespace

QString timeText(qint64 seconds)
{
    // Every call of a burst is stamped with the second it came in, twice (its row and its record), and the
    // conversion to local time costs more than storing the row: each thread keeps the text of its last second.
    thread_local qint64 lastSeconds = std::numeric_limits<qint64>::min();
    thread_local QString lastText;
    if (seconds != lastSeconds) {
        lastText = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).toString("yyyy-MM-dd HH:mm:ss");
        lastSeconds = seconds;
    }
    return lastText;
}

bool readSwitchFrame(const quint8 *frame, qint64 length, SwitchFrame &out)
{
    // The same reading as the bus reader's, which answers the frame before it reaches here.
    AnsweredCall call;
    if (!UniversalSwitch::readCall(frame, length, call))
        return false;
    out.subnet = call.subnet;
    out.device = call.device;
    out.switchNo = call.switchNo;
    out.state = call.state;
    return true;
}

universalSwitchMessage frameMessage(quint8 subnet, quint8 device, int switchNo, int state, qint64 recvSeconds)
{
    universalSwitchMessage msg = universalSwitchMessage();
    msg.subnet_id = subnet;
    msg.device_id = device;
    // Only the low byte of the switch number is kept, so 262 is stored as 6. Fields not set here
    // keep the values of a value-initialized message.
    msg.universal_switch_no = switchNo & 0xFF;
    msg.switch_state = state;
    msg.recv_seconds = recvSeconds;
    return msg;
}

bool isAlarm(const universalSwitchMessage &msg)
{
    return msg.message_type == alarmType;
}

int statusOf(const universalSwitchMessage &msg)
{
    // An alarm opens as pending whatever its switch state. A service request opens as pending when
    // switched on and as cancelled when switched off.
    return isAlarm(msg) || msg.switch_state != 0 ? statusPending : statusCancelled;
}

bool insertOpenRow(universalSwitchMessage &msg, QString *why)
{
    QString error;
    msg.id = MessageStore::insertOpenLog(msg.message_id, msg.message_type, msg.panel_id, msg.room_id,
                                         timeText(msg.recv_seconds), error);
    // why is written only when the insert failed, and only if a string was given.
    if (msg.id <= 0 && why)
        *why = error;
    return msg.id > 0;
}

void queue(QList<universalSwitchMessage> &pending, const universalSwitchMessage &msg)
{
    // Entries are matched on subnet, device and switch number only, so the list holds at most one
    // entry per panel switch. Keeping the older entry on a repeat measures the debounce from the
    // first reception.
    for (universalSwitchMessage &entry : pending) {
        if (entry.subnet_id == msg.subnet_id && entry.device_id == msg.device_id &&
            entry.universal_switch_no == msg.universal_switch_no) {
            // A repeat of the same state must not put the debounce off; a change starts it again.
            if (entry.switch_state != msg.switch_state)
                entry = msg;
            return;
        }
    }
    pending.append(msg);
}

QList<universalSwitchMessage> takeDue(QList<universalSwitchMessage> &pending, qint64 now)
{
    QList<universalSwitchMessage> due;
    // i advances only when nothing was taken, so the entry that slides into place i is checked
    // next. For example, a request received at 100 is due at 120, since 120 − 100 = 20, but not at
    // 119.
    for (int i = 0; i < pending.size();) {
        if (now - pending.at(i).recv_seconds >= debounceSeconds)
            due.append(pending.takeAt(i));
        else
            ++i;
    }
    return due;
}

ServiceRequest serviceRequest(const universalSwitchMessage &msg)
{
    ServiceRequest request;
    request.messageId = msg.message_id;
    request.messageType = msg.message_type;
    request.panelId = msg.panel_id;
    request.roomId = msg.room_id;
    request.status = msg.message_status;
    request.switchedOn = msg.switch_state != 0;
    request.recvTime = timeText(msg.recv_seconds);
    return request;
}

Stored store(universalSwitchMessage &msg, QString *why, bool *opened)
{
    if (opened)
        *opened = false;
    const ServiceRequestOutcome outcome = MessageStore::storeServiceRequest(serviceRequest(msg));
    // msg.id changes only when the store reports a row. NewRowLost then clears it again, while
    // ChangeLost leaves the id of the row that could not be changed.
    if (outcome.id > 0)
        msg.id = outcome.id;
    switch (outcome.kind) {
    case ServiceRequestOutcome::Opened:
        if (opened)
            *opened = true;
        return Stored::Written;
    case ServiceRequestOutcome::Changed:
        return Stored::Written;
    case ServiceRequestOutcome::Nothing:
        return Stored::Nothing;
    case ServiceRequestOutcome::NewRowLost:
        msg.id = 0;
        break;
    case ServiceRequestOutcome::ChangeLost:
        break;
    }
    if (why)
        *why = outcome.error;
    return outcome.kind == ServiceRequestOutcome::NewRowLost ? Stored::NewRowLost : Stored::ChangeLost;
}

messageRecord unsavedRecord(const universalSwitchMessage &msg)
{
    messageRecord record;
    // Zeroing the whole record leaves every field not set below, such as the ids, the deal time
    // and the remark, empty or 0.
    std::memset(&record, 0, sizeof record);
    record.message_id = msg.message_id;
    record.message_type = msg.message_type;
    record.message_status = msg.message_status;
    record.panel_id = msg.panel_id;
    record.room_id = msg.room_id;
    copyRecordText(record.recv_time, timeText(msg.recv_seconds));
    // A call whose panel and message could not be looked up is shown by what its frame says.
    if (msg.message_id == 0 && msg.panel_id == 0)
        copyRecordText(record.message_log_remark,
                       QCoreApplication::translate("GuestRequests", "Panel %1.%2, switch %3 %4")
                           .arg(msg.subnet_id)
                           .arg(msg.device_id)
                           .arg(msg.universal_switch_no)
                           .arg(msg.switch_state ? QCoreApplication::translate("GuestRequests", "on")
                                                 : QCoreApplication::translate("GuestRequests", "off")));
    return record;
}

} // namespace GuestRequests
