#include "model/guestrequests.h"

#include "core/cppsqlite3db.h"
#include "core/devicestore.h"
#include "core/globals.h"
#include "core/messagestore.h"
#include "core/sqltransaction.h"
#include "devicelink/broadcastsocket.h"
#include "model/guestmessagemodel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QTimer>

#include <cstring>
#include <limits>

namespace GuestRequests {

namespace {

std::function<qint64()> &clockFunction()
{
    static std::function<qint64()> clock;
    return clock;
}

constexpr int alarmType = 1;
constexpr int statusPending = 0;
constexpr int statusCancelled = 1;
// Kept calls written in one transaction, before the event loop gets its turn again.
constexpr int retryBatch = 500;
// Kept calls of one episode named in the log one by one; the rest are counted when the episode ends.
constexpr int namedPerEpisode = 20;

// A call the project could not store yet.
struct KeptCall
{
    quint64 arrival = 0;          // arrival order
    universalSwitchMessage msg{}; // ids filled once identified; id 0
    bool identified = false;      // false: only what the frame says is known
    quint64 shownKey = 0;         // the not-saved row shown for it; 0 when none is shown
    QString project;              // the database file it belongs in
};

struct Keeper
{
    QList<KeptCall> calls;
    quint64 nextArrival = 1;
    int retryIntervalMs = 3000;
    QTimer *retryTimer = nullptr;
    // Staff have been told of the present episode of failures.
    bool told = false;
    // Calls kept in the present episode: a long lock keeps thousands, and the log names the first ones only.
    int keptInEpisode = 0;
    // The last failure was another program's lock: new calls are kept without waiting for it again.
    bool lockedOut = false;
    QString lockReason;
};

Keeper &keeper()
{
    static Keeper k;
    return k;
}

// What a universal-switch frame says by itself, before its panel and message are looked up.
universalSwitchMessage frameMessage(quint8 subnet, quint8 device, int switchNo, int state, qint64 recvSeconds)
{
    universalSwitchMessage msg = universalSwitchMessage();
    msg.subnet_id = subnet;
    msg.device_id = device;
    msg.universal_switch_no = switchNo & 0xFF;
    msg.switch_state = state;
    msg.recv_seconds = qint32(recvSeconds);
    return msg;
}

QString projectName()
{
    return QFileInfo(gDatabase.databaseName()).completeBaseName();
}

// The model of the announced messages hears of the call first, so that every reader of the hub's signal finds the
// call's row in it.
// A guest call opens (0) or cancels (1) its entry; nothing else is shown as a call.
bool showsAsCall(const universalSwitchMessage &msg)
{
    return quint32(msg.message_status) <= 1;
}

// A committed call is shown as stored: the model's row first, then the hub's news for every other listener.
void showStored(const universalSwitchMessage &msg, const messageRecord &record)
{
    if (showsAsCall(msg))
        GuestMessageModel::instance().announceStored(record);
    emit gBroadcastSocket.signalsAppendMessage(msg);
}

// A call not stored is shown as not saved, with id 0; answers the key of its row (0 when none is shown).
quint64 showUnsaved(const universalSwitchMessage &msg)
{
    universalSwitchMessage shown = msg;
    shown.id = 0;
    const quint64 key = showsAsCall(shown) ? GuestMessageModel::instance().announceUnsaved(unsavedRecord(shown)) : 0;
    emit gBroadcastSocket.signalsAppendMessage(shown);
    return key;
}

// A call shown as not saved is stored now: its row becomes an ordinary one with its real id.
void showNowStored(quint64 key, const universalSwitchMessage &msg, const messageRecord &record)
{
    GuestMessageModel &model = GuestMessageModel::instance();
    if (model.rowOfKey(key) >= 0)
        model.markStored(key, record);
    else if (showsAsCall(msg))
        model.announceStored(record);
    emit gBroadcastSocket.signalsAppendMessage(msg);
}

// A call shown as not saved turned out to need no row.
void dropShown(quint64 key)
{
    GuestMessageModel::instance().dropUnsaved(key);
}

void scheduleRetry(int delayMs)
{
    Keeper &k = keeper();
    if (!k.retryTimer) {
        k.retryTimer = new QTimer(QCoreApplication::instance());
        k.retryTimer->setSingleShot(true);
        QObject::connect(k.retryTimer, &QTimer::timeout, retryUnsaved);
        // What could not be stored before the end is named in the log.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [] { forgetUnsaved(QStringLiteral("the station ended")); });
    }
    if (!k.retryTimer->isActive() || k.retryTimer->remainingTime() > delayMs)
        k.retryTimer->start(delayMs);
}

// Keeps a call that could not be stored, in its place of arrival, and shows it as not saved unless it already
// has a row (a re-open or cancel of a stored row).
void keep(KeptCall call, const QString &why, bool show)
{
    Keeper &k = keeper();
    // The log names the row a refused re-open or cancel was for.
    if (k.keptInEpisode++ < namedPerEpisode)
        reportNotStored(call.msg, why);
    call.msg.id = 0;
    if (show && !call.shownKey)
        call.shownKey = showUnsaved(call.msg);
    if (call.project.isEmpty())
        call.project = gDatabase.databaseName();
    int at = k.calls.size();
    while (at > 0 && k.calls.at(at - 1).arrival > call.arrival)
        --at;
    k.calls.insert(at, call);
    scheduleRetry(k.retryIntervalMs);
}

// Every kept call is stored: the next failure starts a new episode, told to staff again.
void endEpisode()
{
    Keeper &k = keeper();
    if (k.keptInEpisode > namedPerEpisode)
        qWarning().noquote() << k.keptInEpisode << "guest calls were kept while project" << projectName()
                             << "could not be written; all are stored now";
    k.told = false;
    k.lockedOut = false;
    k.keptInEpisode = 0;
}

KeptCall newCall(const universalSwitchMessage &msg, bool identified)
{
    KeptCall call;
    call.arrival = keeper().nextArrival++;
    call.msg = msg;
    call.identified = identified;
    return call;
}

// A failure that was another program's lock keeps the next calls from waiting for it again.
void noteFailure(const QString &why)
{
    Keeper &k = keeper();
    k.lockedOut = gDatabase.lastFailureWasBusy();
    k.lockReason = why;
}

bool keepingWithoutTrying()
{
    const Keeper &k = keeper();
    return k.lockedOut && !k.calls.isEmpty();
}

// The record of a row just opened for msg, made from what was written instead of read back.
messageRecord openedRecord(const universalSwitchMessage &msg)
{
    messageRecord record = unsavedRecord(msg);
    record.id = msg.id;
    return record;
}

// The record of the row msg wrote: an opened row from what was written, a re-opened or cancelled one read back.
messageRecord writtenRecord(const universalSwitchMessage &msg, bool opened)
{
    messageRecord record = openedRecord(msg);
    if (!opened) {
        const StoreRead<std::optional<messageRecord>> stored = MessageStore::readLog(msg.id);
        if (stored.ok() && stored->has_value())
            record = **stored;
    }
    return record;
}

// Announces the written call once its transaction commits; keeps it, shown as not saved, if that rolls back.
void announceWhenCommitted(const universalSwitchMessage &msg, bool opened, quint64 arrival)
{
    const messageRecord record = writtenRecord(msg, opened);
    gDatabase.afterCommit([msg, record] { showStored(msg, record); });
    gDatabase.afterRollback([msg, opened, arrival] {
        KeptCall call;
        call.arrival = arrival;
        call.msg = msg;
        // A row opened and rolled back does not exist; a re-opened or cancelled one keeps its old state.
        if (opened)
            call.msg.id = 0;
        call.identified = true;
        noteFailure(gDatabase.lastErrorText());
        // A re-open or cancel of a row that stays as it was has no row of its own to show.
        keep(call, gDatabase.lastErrorText(), opened);
    });
}

// A debounced service request as the message log takes it.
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

// Stores one request by itself and announces or keeps it.
void storeAndAnnounce(universalSwitchMessage msg)
{
    const KeptCall call = newCall(msg, true);
    if (keepingWithoutTrying()) {
        keep(call, keeper().lockReason, true);
        return;
    }
    QString why;
    bool opened = false;
    switch (store(msg, &why, &opened)) {
    case Stored::Written:
        announceWhenCommitted(msg, opened, call.arrival);
        break;
    case Stored::Nothing:
        break;
    case Stored::NewRowLost:
        noteFailure(why);
        keep(call, why, true);
        break;
    case Stored::ChangeLost: {
        noteFailure(why);
        KeptCall change = call;
        change.msg = msg;
        keep(change, why, false);
        break;
    }
    }
}

} // namespace

qint64 now()
{
    const std::function<qint64()> &clock = clockFunction();
    return clock ? clock() : QDateTime::currentSecsSinceEpoch();
}

void setClock(const std::function<qint64()> &clock)
{
    clockFunction() = clock;
}

QString timeText(qint64 seconds)
{
    // Every call of a burst is stamped with the second it came in, twice (its row and its record), and the
    // conversion to local time costs more than storing the row: the text of the last second is kept.
    static qint64 lastSeconds = std::numeric_limits<qint64>::min();
    static QString lastText;
    if (seconds != lastSeconds) {
        lastText = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).toString("yyyy-MM-dd HH:mm:ss");
        lastSeconds = seconds;
    }
    return lastText;
}

bool readSwitchFrame(const quint8 *frame, qint64 length, SwitchFrame &out)
{
    // The length byte at 16 counts from itself to the end of the CRC: 11 bytes without payload, and the
    // switch number and state are the first two payload bytes.
    if (!frame || length < 27)
        return false;
    const int lengthByte = frame[16];
    if (lengthByte < 13 || 16 + lengthByte > length)
        return false;
    const quint16 opcode = quint16((frame[21] << 8) | frame[22]);
    if (opcode != switchOpcode)
        return false;
    out.subnet = frame[17];
    out.device = frame[18];
    out.switchNo = frame[25];
    out.state = frame[26] != 0 ? 1 : 0;
    return true;
}

Lookup lookUp(quint8 subnet, quint8 device, int switchNo, int state, qint64 recvSeconds, universalSwitchMessage &msg,
              QString &why)
{
    msg = frameMessage(subnet, device, switchNo, state, recvSeconds ? recvSeconds : now());
    // One statement per table, its first row deciding, as each frame of a burst runs through here.
    const StoreRead<std::optional<StoredPanel>> panel = DeviceStore::panelAtAddress(subnet, device);
    if (!panel.ok()) {
        why = panel.error();
        return Lookup::Failed;
    }
    if (!panel->has_value())
        return Lookup::NotConfigured;
    msg.panel_id = (*panel)->panelId;
    msg.room_id = (*panel)->roomId;

    const StoreRead<std::optional<SwitchMessage>> message = MessageStore::forSwitch(msg.universal_switch_no);
    if (!message.ok()) {
        why = message.error();
        return Lookup::Failed;
    }
    if (!message->has_value())
        return Lookup::NotConfigured;
    msg.message_id = (*message)->messageId;
    msg.message_type = (*message)->messageType;
    if (isAlarm(msg))
        msg.message_status = statusPending;
    else
        msg.message_status = state == 0 ? statusCancelled : statusPending;
    return Lookup::Found;
}

bool identify(quint8 subnet, quint8 device, int switchNo, int state, universalSwitchMessage &msg)
{
    QString why;
    return lookUp(subnet, device, switchNo, state, 0, msg, why) == Lookup::Found;
}

void receive(quint8 subnet, quint8 device, int switchNo, int state, QList<universalSwitchMessage> &pending)
{
    const universalSwitchMessage frame = frameMessage(subnet, device, switchNo, state, now());
    // While another program holds the project, asking it again for every frame would stall the window.
    if (keepingWithoutTrying()) {
        keep(newCall(frame, false), keeper().lockReason, true);
        return;
    }
    universalSwitchMessage msg;
    QString why;
    switch (lookUp(subnet, device, switchNo, state, frame.recv_seconds, msg, why)) {
    case Lookup::NotConfigured:
        return;
    case Lookup::Failed:
        noteFailure(why);
        // Shown from what the frame says until the panel and its message can be looked up.
        keep(newCall(frame, false), why, true);
        return;
    case Lookup::Found:
        break;
    }
    if (isAlarm(msg))
        logAlarm(msg);
    else
        queue(pending, msg);
}

bool isAlarm(const universalSwitchMessage &msg)
{
    return msg.message_type == alarmType;
}

bool insertOpenRow(universalSwitchMessage &msg, QString *why)
{
    QString error;
    msg.id = MessageStore::insertOpenLog(msg.message_id, msg.message_type, msg.panel_id, msg.room_id,
                                         timeText(msg.recv_seconds), error);
    if (msg.id <= 0 && why)
        *why = error;
    return msg.id > 0;
}

void queue(QList<universalSwitchMessage> &pending, const universalSwitchMessage &msg)
{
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
    for (int i = 0; i < pending.size();) {
        if (now - pending.at(i).recv_seconds >= debounceSeconds)
            due.append(pending.takeAt(i));
        else
            ++i;
    }
    return due;
}

Stored store(universalSwitchMessage &msg, QString *why, bool *opened)
{
    if (opened)
        *opened = false;
    const ServiceRequestOutcome outcome = MessageStore::storeServiceRequest(serviceRequest(msg));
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

void logAlarm(universalSwitchMessage msg)
{
    const KeptCall call = newCall(msg, true);
    if (keepingWithoutTrying()) {
        keep(call, keeper().lockReason, true);
        return;
    }
    QString why;
    if (!insertOpenRow(msg, &why)) {
        noteFailure(why);
        keep(call, why, true);
        return;
    }
    announceWhenCommitted(msg, true, call.arrival);
}

void storeDue(const QList<universalSwitchMessage> &due)
{
    if (due.isEmpty())
        return;
    // One disk sync for all requests that fall due together, however many panels were switched at once. They are
    // announced once the group is stored for good.
    if (due.size() > 1 && !keepingWithoutTrying()) {
        QVector<ServiceRequest> requests;
        requests.reserve(due.size());
        for (const universalSwitchMessage &msg : due)
            requests.append(serviceRequest(msg));
        QVector<ServiceRequestOutcome> outcomes;
        QString why;
        if (MessageStore::storeServiceRequests(requests, outcomes, why)) {
            for (int i = 0; i < due.size(); ++i) {
                const ServiceRequestOutcome &outcome = outcomes.at(i);
                if (outcome.kind == ServiceRequestOutcome::Nothing)
                    continue;
                universalSwitchMessage msg = due.at(i);
                msg.id = outcome.id;
                const messageRecord record = writtenRecord(msg, outcome.kind == ServiceRequestOutcome::Opened);
                gDatabase.afterCommit([msg, record] { showStored(msg, record); });
            }
            return;
        }
        qWarning() << "guest requests could not be stored together; storing each by itself:" << due.size();
    }
    for (const universalSwitchMessage &msg : due)
        storeAndAnnounce(msg);
}

void reportNotStored(const universalSwitchMessage &msg, const QString &why)
{
    const QString project = projectName();
    qWarning().nospace().noquote() << "guest call not stored in project " << project << ": "
                                   << (msg.message_id == 0 && msg.panel_id == 0 ? "call"
                                       : isAlarm(msg)                           ? "alarm"
                                                                                : "request")
                                   << " of panel " << msg.subnet_id << "." << msg.device_id << ", switch "
                                   << msg.universal_switch_no << " " << (msg.switch_state ? "on" : "off")
                                   << ", message " << msg.message_id << ", room " << msg.room_id << ", received "
                                   << timeText(msg.recv_seconds)
                                   << (msg.id > 0 ? QString(", row %1").arg(msg.id) : QString()) << ": " << why;
    Keeper &k = keeper();
    if (k.told)
        return;
    k.told = true;
    emit gBroadcastSocket.signalsInformation(
        QCoreApplication::translate("GuestRequests", "Project %1 cannot be written (%2): a guest call was not saved.")
            .arg(project, why));
}

int unsavedCount()
{
    return keeper().calls.size();
}

void setRetryInterval(int ms)
{
    keeper().retryIntervalMs = ms;
}

void retryUnsaved()
{
    Keeper &k = keeper();
    // Calls of a project left since can no longer reach it.
    const QString project = gDatabase.databaseName();
    for (int i = k.calls.size() - 1; i >= 0; --i) {
        if (k.calls.at(i).project != project) {
            const KeptCall lost = k.calls.takeAt(i);
            qWarning().noquote() << "guest call lost with project" << QFileInfo(lost.project).completeBaseName()
                                 << ": panel" << QString("%1.%2").arg(lost.msg.subnet_id).arg(lost.msg.device_id)
                                 << "switch" << lost.msg.universal_switch_no << "received"
                                 << timeText(lost.msg.recv_seconds);
        }
    }
    if (k.calls.isEmpty()) {
        endEpisode();
        return;
    }

    // What was written, announced once the transaction commits.
    struct Written
    {
        KeptCall call;
        bool needed;
        messageRecord record;
    };
    QList<Written> written;
    QString why;
    {
        SqlTransaction transaction;
        if (transaction.isOpen()) {
            for (int i = 0; i < k.calls.size() && written.size() < retryBatch; ++i) {
                KeptCall call = k.calls.at(i);
                universalSwitchMessage msg = call.msg;
                if (!call.identified) {
                    const Lookup found = lookUp(quint8(msg.subnet_id), quint8(msg.device_id), msg.universal_switch_no,
                                                msg.switch_state, msg.recv_seconds, msg, why);
                    if (found == Lookup::Failed)
                        break;
                    if (found == Lookup::NotConfigured) {
                        written.append({call, false, messageRecord()});
                        continue;
                    }
                }
                bool opened = true;
                const Stored outcome = isAlarm(msg) ? (insertOpenRow(msg, &why) ? Stored::Written : Stored::NewRowLost)
                                                    : store(msg, &why, &opened);
                if (outcome == Stored::NewRowLost || outcome == Stored::ChangeLost)
                    break;
                call.msg = msg;
                written.append({call, outcome == Stored::Written,
                                outcome == Stored::Written ? writtenRecord(msg, opened) : messageRecord()});
            }
            if (written.isEmpty() || !transaction.commit()) {
                if (written.isEmpty())
                    transaction.rollback();
                written.clear();
                if (why.isEmpty())
                    why = gDatabase.lastErrorText();
            }
        } else {
            why = gDatabase.lastErrorText();
        }
    }
    if (written.isEmpty()) {
        noteFailure(why);
        scheduleRetry(k.retryIntervalMs);
        return;
    }
    k.lockedOut = false;
    // The written calls are the oldest kept ones, in order.
    k.calls.erase(k.calls.begin(), k.calls.begin() + written.size());
    for (const Written &w : written) {
        if (!w.needed) {
            if (w.call.shownKey)
                dropShown(w.call.shownKey);
        } else if (w.call.shownKey) {
            showNowStored(w.call.shownKey, w.call.msg, w.record);
        } else {
            showStored(w.call.msg, w.record);
        }
    }
    if (k.calls.isEmpty()) {
        endEpisode();
        return;
    }
    // More to write, or one refused: the next batch gets the event loop's next turn, a refusal the interval.
    scheduleRetry(written.size() >= retryBatch ? 0 : k.retryIntervalMs);
}

void forgetUnsaved(const QString &why)
{
    Keeper &k = keeper();
    for (const KeptCall &call : qAsConst(k.calls))
        qWarning().noquote() << "guest call not saved (" + why + "): project"
                             << QFileInfo(call.project).completeBaseName() << "panel"
                             << QString("%1.%2").arg(call.msg.subnet_id).arg(call.msg.device_id) << "switch"
                             << call.msg.universal_switch_no << (call.msg.switch_state ? "on" : "off") << "message"
                             << call.msg.message_id << "received" << timeText(call.msg.recv_seconds);
    k.calls.clear();
    k.told = false;
    k.lockedOut = false;
    k.keptInEpisode = 0;
    if (k.retryTimer)
        k.retryTimer->stop();
}

messageRecord unsavedRecord(const universalSwitchMessage &msg)
{
    messageRecord record;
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
