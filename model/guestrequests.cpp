#include "model/guestrequests.h"

#include "core/calljournal.h"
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
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <limits>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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
// How long the last attempt at quit or at a project switch may write kept calls.
constexpr int finalAttemptMs = 3000;

// A call the project could not store yet.
struct KeptCall
{
    quint64 arrival = 0;          // arrival order
    qint64 event = 0;             // when it takes its place: its reception, or when its debounce ran out
    universalSwitchMessage msg{}; // ids filled once identified; id 0
    bool identified = false;      // false: only what the frame says is known
    quint64 shownKey = 0;         // the not-saved row shown for it; 0 when none is shown
    QString project;              // the database file it belongs in
    bool journaled = false;       // it is in the project's journal on disk
};

struct Keeper
{
    QList<KeptCall> calls;
    quint64 nextArrival = 1;
    int retryIntervalMs = 3000;
    QTimer *retryTimer = nullptr;
    // Staff have been told of the present episode of failures; and that the kept calls are not on disk either.
    bool told = false;
    bool toldAtRisk = false;
    // Calls kept in the present episode: a long lock keeps thousands, and the log names the first ones only.
    int keptInEpisode = 0;
    // Why the last write failed: the reason given for the calls kept behind it without trying.
    QString reason;
    // The last failure was another program's lock: the calls kept behind it are not even looked up, so that the
    // window does not wait for the lock once per call.
    bool lockedOut = false;
    // The project whose journal the kept calls are of: the calls in memory and in its journal are one list.
    QString journalProject;
    // A flush of the journal is planned for the end of the present reading pass.
    bool flushPlanned = false;
    // Calls announced to be stored when their transaction commits, counted: the last one's rollback handler runs
    // last, and flushes what the rolled-back transaction left to keep.
    quint64 announced = 0;
    // The intake's service requests in their debounce; kept requests go through it as live ones do.
    QList<universalSwitchMessage> *pending = nullptr;
    QList<universalSwitchMessage> ownPending;
    // The intents of batches found in the journal without their calls marked written: settled against the
    // project's rows before anything else is written. The last batch number used in the journal.
    QVector<CallJournal::Intent> undecided;
    quint32 lastBatch = 0;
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

// The model of the messages staff see, handed over by whoever builds the station; none in a station without views.
QPointer<GuestMessageModel> &messageModel()
{
    static QPointer<GuestMessageModel> model;
    return model;
}

// The panels and messages found by this run's lookups, by address and by switch number: a call that cannot be
// looked up (another program holds the project) is shown for what it was the last time, until it is stored.
struct Identities
{
    QHash<quint16, QPair<int, int>> panels; // subnet << 8 | device: panel id, room id
    QHash<int, QPair<int, int>> messages;   // switch number: message id, type
    QString project;
};

Identities &identities()
{
    static Identities known;
    if (known.project != gDatabase.databaseName()) {
        known = Identities();
        known.project = gDatabase.databaseName();
    }
    return known;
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
    if (showsAsCall(msg) && messageModel())
        messageModel()->announceStored(record);
    emit gBroadcastSocket.signalsAppendMessage(msg);
}

// A call not stored is shown as not saved, with id 0; answers the key of its row (0 when none is shown).
quint64 showUnsaved(const universalSwitchMessage &msg)
{
    universalSwitchMessage shown = msg;
    shown.id = 0;
    const quint64 key =
        showsAsCall(shown) && messageModel() ? messageModel()->announceUnsaved(unsavedRecord(shown)) : 0;
    emit gBroadcastSocket.signalsAppendMessage(shown);
    return key;
}

// A call shown as not saved is stored now: its row becomes an ordinary one with its real id.
void showNowStored(quint64 key, const universalSwitchMessage &msg, const messageRecord &record)
{
    GuestMessageModel *model = messageModel();
    if (model && model->rowOfKey(key) >= 0)
        model->markStored(key, record);
    else if (showsAsCall(msg) && model)
        model->announceStored(record);
    emit gBroadcastSocket.signalsAppendMessage(msg);
}

// A call shown as not saved turned out to need no row.
void dropShown(quint64 key)
{
    if (messageModel())
        messageModel()->dropUnsaved(key);
}

void scheduleRetry(int delayMs)
{
    Keeper &k = keeper();
    if (!k.retryTimer) {
        k.retryTimer = new QTimer(QCoreApplication::instance());
        k.retryTimer->setSingleShot(true);
        QObject::connect(k.retryTimer, &QTimer::timeout, retryUnsaved);
    }
    if (!k.retryTimer->isActive() || k.retryTimer->remainingTime() > delayMs)
        k.retryTimer->start(delayMs);
}

QList<universalSwitchMessage> &pendingList()
{
    Keeper &k = keeper();
    return k.pending ? *k.pending : k.ownPending;
}

CallJournal::Call journalCall(const KeptCall &call)
{
    CallJournal::Call record;
    record.arrival = call.arrival;
    record.recvSeconds = call.msg.recv_seconds;
    record.eventSeconds = call.event;
    record.subnet = quint8(call.msg.subnet_id);
    record.device = quint8(call.msg.device_id);
    record.switchNo = quint8(call.msg.universal_switch_no);
    record.state = quint8(call.msg.switch_state);
    record.identified = call.identified;
    record.panelId = call.msg.panel_id;
    record.roomId = call.msg.room_id;
    record.messageId = call.msg.message_id;
    record.messageType = call.msg.message_type;
    record.messageStatus = call.msg.message_status;
    return record;
}

KeptCall keptFromJournal(const CallJournal::Call &record, const QString &project)
{
    KeptCall call;
    call.arrival = record.arrival;
    call.event = record.eventSeconds;
    call.msg = frameMessage(record.subnet, record.device, record.switchNo, record.state, record.recvSeconds);
    call.identified = record.identified;
    if (record.identified) {
        call.msg.panel_id = record.panelId;
        call.msg.room_id = record.roomId;
        call.msg.message_id = record.messageId;
        call.msg.message_type = record.messageType;
        call.msg.message_status = record.messageStatus;
    }
    call.project = project;
    call.journaled = true;
    return call;
}

QString baseName(const QString &databasePath)
{
    return QFileInfo(databasePath).completeBaseName();
}

// Staff are told, once per episode, that the calls kept are in memory only.
void reportAtRisk(const QString &project, const QString &why)
{
    Keeper &k = keeper();
    qWarning().noquote() << "guest calls kept for project" << baseName(project)
                         << "could not be saved in its journal either:" << why;
    if (k.toldAtRisk)
        return;
    k.toldAtRisk = true;
    emit gBroadcastSocket.signalsInformation(
        QCoreApplication::translate("GuestRequests",
                                    "Project %1 cannot be written, nor can the guest calls kept for it be saved "
                                    "beside it (%2): they are lost if the station ends before the project can be "
                                    "written.")
            .arg(baseName(project), why));
}

// Writes the kept calls not yet in their project's journal to it, with one sync to disk. A call that cannot be
// written there stays kept in memory, and the next flush tries it again.
void flushJournal()
{
    Keeper &k = keeper();
    k.flushPlanned = false;
    // What is new is mostly at the end.
    if (std::none_of(k.calls.crbegin(), k.calls.crend(), [](const KeptCall &call) { return !call.journaled; }))
        return;
    QHash<QString, QVector<int>> byProject;
    for (int i = 0; i < k.calls.size(); ++i)
        if (!k.calls.at(i).journaled)
            byProject[k.calls.at(i).project].append(i);
    for (auto it = byProject.cbegin(); it != byProject.cend(); ++it) {
        QVector<CallJournal::Call> records;
        records.reserve(it.value().size());
        for (int i : it.value())
            records.append(journalCall(k.calls.at(i)));
        QString why;
        if (!CallJournal::append(it.key(), records, &why)) {
            reportAtRisk(it.key(), why);
            continue;
        }
        for (int i : it.value())
            k.calls[i].journaled = true;
    }
}

// The journal is written once per reading pass: when the pass's transaction ends, or, outside a transaction,
// as soon as the event loop has its turn.
void planFlush()
{
    Keeper &k = keeper();
    if (k.flushPlanned)
        return;
    k.flushPlanned = true;
    if (gDatabase.transactionDepth() > 0) {
        gDatabase.afterCommit(flushJournal);
        gDatabase.afterRollback(flushJournal);
    } else {
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            if (keeper().flushPlanned)
                flushJournal();
        });
    }
}

// Names in the log a kept call that is lost: it is neither stored nor in a journal.
void nameLost(const KeptCall &call, const QString &why)
{
    qWarning().noquote() << "guest call not saved (" + why + "): project" << baseName(call.project) << "panel"
                         << QString("%1.%2").arg(call.msg.subnet_id).arg(call.msg.device_id) << "switch"
                         << call.msg.universal_switch_no << (call.msg.switch_state ? "on" : "off") << "message"
                         << call.msg.message_id << "received" << timeText(call.msg.recv_seconds);
}

// The order the kept calls are written in: by the moment each takes its place, then by arrival.
bool comesBefore(const KeptCall &a, const KeptCall &b)
{
    return a.event != b.event ? a.event < b.event : a.arrival < b.arrival;
}

// The kept calls in memory are those of the project gDatabase is on: calls of a project left stay in its
// journal (a call that could not be put there is named as lost), and the journal of the project now open is
// taken up, its calls shown as not saved until they are written.
void followProject()
{
    Keeper &k = keeper();
    const QString current = gDatabase.databaseName();
    if (k.journalProject == current)
        return;
    flushJournal();
    QList<KeptCall> staying;
    for (const KeptCall &call : qAsConst(k.calls)) {
        if (call.journaled) {
            if (call.shownKey)
                dropShown(call.shownKey);
        } else if (call.project == current) {
            staying.append(call);
        } else {
            nameLost(call, QStringLiteral("its project was left"));
            if (call.shownKey)
                dropShown(call.shownKey);
        }
    }
    k.calls = staying;
    k.journalProject = current;
    k.undecided.clear();
    if (current.isEmpty())
        return;
    quint64 lastArrival = 0;
    quint32 lastBatch = 0;
    const QVector<CallJournal::Call> records = CallJournal::read(current, &lastArrival, &k.undecided, &lastBatch);
    k.lastBatch = std::max(k.lastBatch, lastBatch);
    k.nextArrival = std::max(k.nextArrival, lastArrival + 1);
    if (records.isEmpty()) {
        // Every call in it was stored before the station could empty it.
        if (lastArrival > 0 && !CallJournal::rewrite(current, {}))
            qWarning().noquote() << "the guest call journal of" << baseName(current) << "could not be removed";
        return;
    }
    for (const CallJournal::Call &record : records) {
        KeptCall call = keptFromJournal(record, current);
        call.shownKey = showUnsaved(call.msg);
        k.calls.append(call);
    }
    std::stable_sort(k.calls.begin(), k.calls.end(), comesBefore);
    qWarning().noquote() << records.size() << "guest calls answered but not yet stored in project" << baseName(current)
                         << "are taken up from its journal";
    scheduleRetry(0);
}

// What a call made from its frame alone was the last time its panel and switch were looked up: the frame's call
// with the panel, room, message and type then found, its status as lookUp gives it. As it is when either was
// never found.
universalSwitchMessage recalled(const universalSwitchMessage &frame)
{
    const Identities &known = identities();
    const auto panel = known.panels.constFind(quint16(frame.subnet_id << 8 | frame.device_id));
    const auto message = known.messages.constFind(frame.universal_switch_no);
    if (panel == known.panels.cend() || message == known.messages.cend())
        return frame;
    universalSwitchMessage msg = frame;
    msg.panel_id = panel->first;
    msg.room_id = panel->second;
    msg.message_id = message->first;
    msg.message_type = message->second;
    msg.message_status = isAlarm(msg) || msg.switch_state != 0 ? statusPending : statusCancelled;
    return msg;
}

// Keeps a call that could not be stored, in its place of arrival, and shows it as not saved unless it already
// has a row (a re-open or cancel of a stored row). It goes into the project's journal before the reading pass
// ends.
void keep(KeptCall call, const QString &why, bool show)
{
    Keeper &k = keeper();
    followProject();
    // The log names the row a refused re-open or cancel was for.
    if (k.keptInEpisode++ < namedPerEpisode)
        reportNotStored(call.msg, why);
    call.msg.id = 0;
    if (show && !call.shownKey)
        call.shownKey = showUnsaved(call.identified ? call.msg : recalled(call.msg));
    if (call.project.isEmpty())
        call.project = gDatabase.databaseName();
    call.journaled = false;
    if (call.event == 0)
        call.event = call.msg.recv_seconds;
    int at = k.calls.size();
    while (at > 0 && comesBefore(call, k.calls.at(at - 1)))
        --at;
    k.calls.insert(at, call);
    planFlush();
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
    k.toldAtRisk = false;
    k.keptInEpisode = 0;
    k.reason.clear();
    k.lockedOut = false;
}

KeptCall newCall(const universalSwitchMessage &msg, bool identified)
{
    KeptCall call;
    call.arrival = keeper().nextArrival++;
    call.event = msg.recv_seconds;
    call.msg = msg;
    call.identified = identified;
    return call;
}

void noteFailure(const QString &why)
{
    Keeper &k = keeper();
    k.reason = why;
    k.lockedOut = gDatabase.lastFailureWasBusy();
}

// While any call is kept, a new one is kept behind it without trying, whatever kept the first: the calls are
// written in the order they came, and a project another program holds is not asked again for every frame.
bool keepingWithoutTrying()
{
    Keeper &k = keeper();
    if (k.journalProject != gDatabase.databaseName())
        followProject();
    return !k.calls.isEmpty();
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
void announceWhenCommitted(const universalSwitchMessage &msg, bool opened, quint64 arrival, qint64 event)
{
    const messageRecord record = writtenRecord(msg, opened);
    gDatabase.afterCommit([msg, record] { showStored(msg, record); });
    const quint64 sequence = ++keeper().announced;
    gDatabase.afterRollback([msg, opened, arrival, event, sequence] {
        KeptCall call;
        call.arrival = arrival;
        call.event = event;
        call.msg = msg;
        // A row opened and rolled back does not exist; a re-opened or cancelled one keeps its old state.
        if (opened)
            call.msg.id = 0;
        call.identified = true;
        noteFailure(gDatabase.lastErrorText());
        // A re-open or cancel of a row that stays as it was has no row of its own to show.
        keep(call, gDatabase.lastErrorText(), opened);
        // The calls of the whole transaction are kept now: into the journal before the reading pass goes on.
        if (sequence == keeper().announced)
            flushJournal();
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

// Stores one request by itself and announces or keeps it; behind says calls were kept before it came due.
void storeAndAnnounce(universalSwitchMessage msg, bool behind, qint64 event)
{
    KeptCall call = newCall(msg, true);
    call.event = event;
    if (behind) {
        keep(call, keeper().reason, true);
        return;
    }
    QString why;
    bool opened = false;
    switch (store(msg, &why, &opened)) {
    case Stored::Written:
        announceWhenCommitted(msg, opened, call.arrival, call.event);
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

void setMessageModel(GuestMessageModel *model)
{
    messageModel() = model;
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
    identities().panels.insert(quint16(subnet << 8 | device), {msg.panel_id, msg.room_id});

    const StoreRead<std::optional<SwitchMessage>> message = MessageStore::forSwitch(msg.universal_switch_no);
    if (!message.ok()) {
        why = message.error();
        return Lookup::Failed;
    }
    if (!message->has_value())
        return Lookup::NotConfigured;
    msg.message_id = (*message)->messageId;
    msg.message_type = (*message)->messageType;
    identities().messages.insert(msg.universal_switch_no, {msg.message_id, msg.message_type});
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

void receive(quint8 subnet, quint8 device, int switchNo, int state, QList<universalSwitchMessage> &pending,
             qint64 recvSeconds)
{
    const universalSwitchMessage frame =
        frameMessage(subnet, device, switchNo, state, recvSeconds != 0 ? recvSeconds : now());
    // While another program holds the project, asking it again for every frame would stall the window.
    if (keepingWithoutTrying() && keeper().lockedOut) {
        keep(newCall(frame, false), keeper().reason, true);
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
    else if (keepingWithoutTrying())
        // Behind the kept calls it goes through its debounce when they are written; until then nothing shows it,
        // as nothing shows a request waiting for its debounce.
        keep(newCall(msg, true), keeper().reason, false);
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
        keep(call, keeper().reason, true);
        return;
    }
    QString why;
    if (!insertOpenRow(msg, &why)) {
        noteFailure(why);
        keep(call, why, true);
        return;
    }
    announceWhenCommitted(msg, true, call.arrival, call.event);
}

void storeDue(const QList<universalSwitchMessage> &due)
{
    if (due.isEmpty())
        return;
    // Requests that fall due together are each tried by themselves when the group fails, whatever became of the
    // others; behind calls kept before them, they are kept too.
    const bool behind = keepingWithoutTrying();
    // One disk sync for all requests that fall due together, however many panels were switched at once. They are
    // announced once the group is stored for good.
    if (due.size() > 1 && !behind) {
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
        storeAndAnnounce(msg, behind, std::min(now(), qint64(msg.recv_seconds) + debounceSeconds));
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

namespace {

// Takes from the debounce list what has fallen due by the time given (all of it when all is set), in the order
// the requests came.
QList<universalSwitchMessage> takeDueInOrder(QList<universalSwitchMessage> &pending, qint64 time, bool all)
{
    QList<universalSwitchMessage> due;
    if (all)
        due.swap(pending);
    else
        due = takeDue(pending, time);
    std::stable_sort(due.begin(), due.end(), [](const universalSwitchMessage &a, const universalSwitchMessage &b) {
        return a.recv_seconds < b.recv_seconds;
    });
    return due;
}

// True when the row is the one an intent named, as the batch left it.
bool rowMatches(const messageRecord &row, const CallJournal::Intent &intent)
{
    return row.panel_id == intent.panelId && row.message_id == intent.messageId &&
           row.message_type == intent.messageType && QString::fromUtf8(row.recv_time) == timeText(intent.recvSeconds) &&
           (!intent.updated || row.message_status == intent.messageStatus);
}

// Settles the batches the journal names without their calls marked written: the station ended between a batch's
// intent and its marks. Ids are handed out anew once a row is deleted, so a row counts only when it is the one the
// intent named, with the values the batch gave it. A call whose row is there was committed: it is let go and
// marked written now, not written twice. A call of a committed batch that wrote no row of its own (passed on to the
// debounce, or of a panel not configured) is let go with it. Every other call stays kept and is written as usual.
// False, why set, when the rows could not be read; nothing is settled then.
bool settleUndecided(QString *why)
{
    Keeper &k = keeper();
    if (k.undecided.isEmpty())
        return true;
    // Per batch, whether a row it inserted, or one it updated, is there as it left it. A row inserted tells best:
    // its id was free before the batch. An update that happened to change nothing would look done either way.
    QHash<quint32, bool> insertedFound;
    QHash<quint32, bool> updatedFound;
    QHash<quint64, std::optional<messageRecord>> rowOf; // a call's row found as the batch left it
    QHash<quint64, quint32> lastBatchOf;
    for (const CallJournal::Intent &intent : qAsConst(k.undecided)) {
        if (intent.arrival != 0 && intent.batch >= lastBatchOf.value(intent.arrival, 0))
            lastBatchOf.insert(intent.arrival, intent.batch);
        if (!intent.hasRow)
            continue;
        const StoreRead<std::optional<messageRecord>> stored = MessageStore::readLog(intent.rowId);
        if (!stored.ok()) {
            if (why)
                *why = stored.error();
            return false;
        }
        const bool present = stored->has_value() && rowMatches(**stored, intent);
        QHash<quint32, bool> &found = intent.updated ? updatedFound : insertedFound;
        found[intent.batch] = found.value(intent.batch, false) || present;
        if (intent.arrival != 0 && (present || !rowOf.contains(intent.arrival)))
            rowOf.insert(intent.arrival, present ? *stored : std::nullopt);
    }
    QVector<quint64> settled;
    QList<KeptCall> staying;
    for (const KeptCall &call : qAsConst(k.calls)) {
        bool committed = false;
        if (rowOf.contains(call.arrival))
            committed = rowOf.value(call.arrival).has_value();
        else if (lastBatchOf.contains(call.arrival)) {
            const quint32 batch = lastBatchOf.value(call.arrival);
            committed = insertedFound.contains(batch) ? insertedFound.value(batch) : updatedFound.value(batch, false);
        }
        if (!committed) {
            staying.append(call);
            continue;
        }
        settled.append(call.arrival);
        const std::optional<messageRecord> row = rowOf.value(call.arrival);
        if (row && call.shownKey) {
            universalSwitchMessage msg = call.msg;
            msg.id = row->id;
            showNowStored(call.shownKey, msg, *row);
        } else if (call.shownKey) {
            dropShown(call.shownKey);
        }
    }
    const QString project = k.journalProject;
    k.undecided.clear();
    if (settled.isEmpty())
        return true;
    qWarning().noquote() << settled.size() << "guest calls of the journal of project" << baseName(project)
                         << "were stored before the station ended; they are not written again";
    k.calls = staying;
    QString failure;
    const bool noted = k.calls.isEmpty() ? CallJournal::rewrite(project, {}, &failure)
                                         : CallJournal::markWritten(project, settled, &failure);
    if (!noted)
        qWarning().noquote() << "the journal of project" << baseName(project)
                             << "could not be told that its guest calls are stored:" << failure;
    return true;
}

// Set in the environment of a station started by a test: the process ends at once right before ("before") or
// right after ("after") the commit of a batch of kept calls, as a crash there would end it.
QByteArray crashPoint()
{
    static const QByteArray point = qgetenv("STATION_TEST_CRASH_AT_KEPT_COMMIT");
    return point;
}

// The intents of a batch about to be committed: every call of it, and every row it writes.
QVector<CallJournal::Intent> batchIntents(quint32 batch, const QList<KeptCall> &calls,
                                          const QList<std::pair<universalSwitchMessage, bool>> &rows)
{
    QVector<CallJournal::Intent> intents;
    auto rowIntent = [batch](const universalSwitchMessage &msg, bool updated, quint64 arrival) {
        CallJournal::Intent intent;
        intent.batch = batch;
        intent.arrival = arrival;
        intent.hasRow = true;
        intent.updated = updated;
        intent.rowId = msg.id;
        intent.recvSeconds = msg.recv_seconds;
        intent.panelId = msg.panel_id;
        intent.messageId = msg.message_id;
        intent.messageType = msg.message_type;
        intent.messageStatus = msg.message_status;
        return intent;
    };
    for (const KeptCall &call : calls) {
        if (call.msg.id > 0) {
            intents.append(rowIntent(call.msg, false, call.arrival));
        } else {
            CallJournal::Intent intent;
            intent.batch = batch;
            intent.arrival = call.arrival;
            intents.append(intent);
        }
    }
    for (const auto &row : rows)
        intents.append(rowIntent(row.first, row.second, 0));
    return intents;
}

// What one try at the kept calls did.
struct Replay
{
    int done = 0;    // kept calls written, dropped or passed on to the debounce, from the oldest on
    int reached = 0; // kept calls gone through before a failure
    bool failed = false;
    QString why;
};

// Writes the oldest kept calls, at most limit of them, in one transaction, as a station that could write would
// have written them when they came: before each call, the service requests whose debounce had run out by its
// reception time; then the call itself (an alarm gets its row, a service request joins the debounce list, a
// call of a panel or switch not configured is dropped). Once no kept call is left, what has fallen due by now
// (everything when takeAll is set) is stored too. On any failure nothing of the try is kept: the debounce list
// is as it was, the kept calls stay, and the journal is not touched. Otherwise the calls are announced with
// their rows, and the journal is told they are written.
Replay replayKept(int limit, bool takeAll)
{
    Keeper &k = keeper();
    Replay result;
    QList<universalSwitchMessage> &pending = pendingList();
    const QList<universalSwitchMessage> pendingBefore = pending;

    struct Written
    {
        KeptCall call;
        bool needed; // a row was written for it
        messageRecord record;
    };
    QList<Written> written;
    QList<std::pair<universalSwitchMessage, messageRecord>> released;
    QList<std::pair<universalSwitchMessage, bool>> releasedRows; // each with whether it updated a row
    if (!settleUndecided(&result.why)) {
        result.failed = true;
        noteFailure(result.why);
        return result;
    }
    auto storeDueBy = [&](qint64 time, bool all) {
        for (universalSwitchMessage msg : takeDueInOrder(pending, time, all)) {
            bool opened = false;
            switch (store(msg, &result.why, &opened)) {
            case Stored::Written:
                released.append({msg, writtenRecord(msg, opened)});
                releasedRows.append({msg, !opened});
                break;
            case Stored::Nothing:
                break;
            case Stored::NewRowLost:
            case Stored::ChangeLost:
                return false;
            }
        }
        return true;
    };

    {
        SqlTransaction transaction;
        if (!transaction.isOpen()) {
            result.failed = true;
        } else {
            int i = 0;
            for (; i < k.calls.size() && i < limit; ++i) {
                KeptCall call = k.calls.at(i);
                universalSwitchMessage msg = call.msg;
                if (!storeDueBy(msg.recv_seconds, false)) {
                    result.failed = true;
                    break;
                }
                if (!call.identified) {
                    const Lookup found = lookUp(quint8(msg.subnet_id), quint8(msg.device_id), msg.universal_switch_no,
                                                msg.switch_state, msg.recv_seconds, msg, result.why);
                    if (found == Lookup::Failed) {
                        result.failed = true;
                        break;
                    }
                    if (found == Lookup::NotConfigured) {
                        written.append({call, false, messageRecord()});
                        continue;
                    }
                    call.identified = true;
                }
                msg.id = 0;
                if (isAlarm(msg)) {
                    if (!insertOpenRow(msg, &result.why)) {
                        result.failed = true;
                        break;
                    }
                    call.msg = msg;
                    written.append({call, true, openedRecord(msg)});
                } else {
                    // Its debounce, counted from its reception, decides as for a live request.
                    queue(pending, msg);
                    written.append({call, false, messageRecord()});
                }
            }
            result.reached = i;
            if (!result.failed && i == k.calls.size() && !storeDueBy(now(), takeAll))
                result.failed = true;
            // Before the commit, the journal names what the batch writes: a crash between the commit and the
            // marks below is told from one before the commit at the next start.
            const bool journaled =
                std::any_of(written.cbegin(), written.cend(), [](const Written &w) { return w.call.journaled; });
            if (!result.failed && journaled) {
                QList<KeptCall> calls;
                for (const Written &w : qAsConst(written))
                    calls.append(w.call);
                QString why;
                if (!CallJournal::appendIntents(calls.at(0).project, batchIntents(++k.lastBatch, calls, releasedRows),
                                                &why))
                    qWarning().noquote() << "the journal of project" << baseName(calls.at(0).project)
                                         << "could not name the guest calls about to be stored:" << why;
#ifdef Q_OS_UNIX
                if (crashPoint() == "before")
                    ::_exit(86);
#endif
            }
            if (result.failed)
                transaction.rollback();
            else if (!transaction.commit())
                result.failed = true;
#ifdef Q_OS_UNIX
            if (!result.failed && journaled && crashPoint() == "after")
                ::_exit(86);
#endif
        }
    }
    if (result.failed) {
        if (result.why.isEmpty())
            result.why = gDatabase.lastErrorText();
        pending = pendingBefore;
        noteFailure(result.why);
        return result;
    }

    result.done = written.size();
    if (result.done > 0) {
        QVector<quint64> arrivals;
        arrivals.reserve(result.done);
        for (int i = 0; i < result.done; ++i)
            if (k.calls.at(i).journaled)
                arrivals.append(k.calls.at(i).arrival);
        const QString project = k.calls.at(0).project;
        k.calls.erase(k.calls.begin(), k.calls.begin() + result.done);
        // The rows are committed: the journal may let the calls go.
        QString why;
        const bool noted = k.calls.isEmpty() ? CallJournal::rewrite(project, {}, &why)
                                             : CallJournal::markWritten(project, arrivals, &why);
        if (!noted)
            qWarning().noquote() << "the journal of project" << baseName(project)
                                 << "could not be told that its guest calls are stored:" << why;
    }
    for (const Written &w : qAsConst(written)) {
        if (!w.needed) {
            if (w.call.shownKey)
                dropShown(w.call.shownKey);
        } else if (w.call.shownKey) {
            showNowStored(w.call.shownKey, w.call.msg, w.record);
        } else {
            showStored(w.call.msg, w.record);
        }
    }
    for (const auto &r : qAsConst(released))
        showStored(r.first, r.second);
    return result;
}

} // namespace

void retryUnsaved()
{
    Keeper &k = keeper();
    followProject();
    if (k.calls.isEmpty()) {
        endEpisode();
        return;
    }
    if (replayKept(retryBatch, false).failed) {
        scheduleRetry(k.retryIntervalMs);
        return;
    }
    if (k.calls.isEmpty()) {
        endEpisode();
        return;
    }
    // More to write: the next batch gets the event loop's next turn.
    scheduleRetry(0);
}

void attachPending(QList<universalSwitchMessage> *pending)
{
    Keeper &k = keeper();
    k.pending = pending;
    static bool connected = false;
    if (connected || !QCoreApplication::instance())
        return;
    connected = true;
    // At quit the last writes are tried; what stays is in the journal for the next start.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     [] { finishProject(QStringLiteral("the station ends")); });
    // A project opened (at start or by a switch) has its journal taken up.
    QObject::connect(&gBroadcastSocket, &BroadcastSocket::signalsProjectStateChanged, [](const QString &) {
        followProject();
        if (!keeper().calls.isEmpty())
            scheduleRetry(0);
    });
}

void detachPending(const QList<universalSwitchMessage> *pending)
{
    Keeper &k = keeper();
    if (k.pending == pending)
        k.pending = nullptr;
}

void takeUpJournal()
{
    followProject();
    if (!keeper().calls.isEmpty())
        scheduleRetry(0);
}

void finishProject(const QString &occasion)
{
    Keeper &k = keeper();
    followProject();
    QList<universalSwitchMessage> &pending = pendingList();
    // The service requests still in their debounce are stored now: behind every kept call.
    if (!pending.isEmpty()) {
        if (k.calls.isEmpty()) {
            const QList<universalSwitchMessage> due = takeDueInOrder(pending, 0, true);
            storeDue(due);
        } else {
            for (const universalSwitchMessage &msg : takeDueInOrder(pending, 0, true)) {
                KeptCall call = newCall(msg, true);
                call.event = std::max(now(), qint64(msg.recv_seconds));
                call.project = gDatabase.databaseName();
                k.calls.append(call);
            }
        }
    }
    QElapsedTimer clock;
    clock.start();
    while (!k.calls.isEmpty() && clock.elapsed() < finalAttemptMs) {
        if (replayKept(retryBatch, true).failed)
            break;
    }
    // Requests passed on to the debounce by a try that went through, when a later one failed, are kept again.
    if (!k.calls.isEmpty() && !pending.isEmpty()) {
        for (const universalSwitchMessage &msg : takeDueInOrder(pending, 0, true)) {
            KeptCall call = newCall(msg, true);
            call.event = std::max(now(), qint64(msg.recv_seconds));
            call.project = gDatabase.databaseName();
            k.calls.append(call);
        }
    }
    flushJournal();
    if (k.calls.isEmpty()) {
        endEpisode();
    } else {
        int journaled = 0;
        for (const KeptCall &call : qAsConst(k.calls)) {
            if (call.journaled)
                ++journaled;
            else
                nameLost(call, occasion);
        }
        if (journaled > 0)
            qWarning().noquote() << journaled << "guest calls of project" << baseName(k.calls.at(0).project)
                                 << "could not be written before" << occasion
                                 << "(" + k.reason + "): they stay in its journal and are written when the project is"
                                 << "next opened";
        for (const KeptCall &call : qAsConst(k.calls))
            if (call.shownKey)
                dropShown(call.shownKey);
        k.calls.clear();
        k.told = false;
        k.toldAtRisk = false;
        k.keptInEpisode = 0;
    }
    // The next statement or call takes up the journal of whichever project is open then.
    k.journalProject.clear();
    if (k.retryTimer)
        k.retryTimer->stop();
}

void forgetUnsaved(const QString &why)
{
    Keeper &k = keeper();
    for (const KeptCall &call : qAsConst(k.calls))
        nameLost(call, why);
    QSet<QString> journals;
    for (const KeptCall &call : qAsConst(k.calls))
        journals.insert(call.project);
    if (!gDatabase.databaseName().isEmpty())
        journals.insert(gDatabase.databaseName());
    for (const QString &project : qAsConst(journals))
        if (!CallJournal::rewrite(project, {}))
            qWarning().noquote() << "the guest call journal of" << baseName(project) << "could not be removed";
    k.calls.clear();
    k.told = false;
    k.toldAtRisk = false;
    k.keptInEpisode = 0;
    k.reason.clear();
    k.lockedOut = false;
    k.flushPlanned = false;
    k.undecided.clear();
    k.journalProject = gDatabase.databaseName();
    if (k.retryTimer)
        k.retryTimer->stop();
    // What earlier lookups found is forgotten too.
    identities() = Identities();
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
