#include "model/guestcalls.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/messagestore.h"
#include "core/sqltransaction.h"
#include "devicelink/answeredcall.h"
#include "devicelink/broadcastsocket.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <optional>

#include <unistd.h>

using namespace GuestRequests;

namespace {

// Kept calls written in one transaction, before the event loop gets its turn again.
constexpr int retryBatch = 500;
// Kept calls of one episode named in the log one by one; the rest are counted when the episode ends.
constexpr int namedPerEpisode = 20;
// How long the last attempt at quit or at a project switch may write kept calls.
constexpr int finalAttemptMs = 3000;
// The longest an answered call waits in the system's hands before it is synced to disk: what a power cut may take.
constexpr int syncDelayMs = 1000;

QString baseName(const QString &databasePath)
{
    return QFileInfo(databasePath).completeBaseName();
}

QString projectName()
{
    return baseName(gDatabase.databaseName());
}

// The debounce list holds one request per panel switch.
quint32 switchKey(const universalSwitchMessage &msg)
{
    return quint32(quint8(msg.subnet_id)) << 16 | quint32(quint8(msg.device_id)) << 8 | quint8(msg.universal_switch_no);
}

// The order the kept calls are written in: by the moment each takes its place, then by arrival.
template <typename Call> bool comesBefore(const Call &a, const Call &b)
{
    return a.event != b.event ? a.event < b.event : a.arrival < b.arrival;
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

CallJournal::Intent rowIntent(const universalSwitchMessage &msg, bool updated, quint64 arrival)
{
    CallJournal::Intent intent;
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
}

} // namespace

GuestCalls::GuestCalls(GuestMessageModel *model, QObject *parent)
    : QObject(parent), crashPoint(qgetenv("STATION_TEST_CRASH_AT_KEPT_COMMIT")), announcer(model)
{
    retryTimer.setSingleShot(true);
    connect(&retryTimer, &QTimer::timeout, this, &GuestCalls::retryUnsaved);
    syncTimer.setSingleShot(true);
    connect(&syncTimer, &QTimer::timeout, this, [this] {
        QString why;
        if (!callJournal.sync(&why))
            notices.journalFailed(callJournal.project(), QStringLiteral("could not be synced to disk"), why, 0);
    });
    // At quit the last writes are tried; what stays is in the journal for the next start.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this] { finishProject(QStringLiteral("the station ends")); });
    // A project opened (at start or by a switch) has its journal taken up.
    connect(&gBroadcastSocket, &BroadcastSocket::signalsProjectStateChanged, this, [this](const QString &) {
        followProject();
        if (!kept.isEmpty())
            scheduleRetry(0);
    });
}

GuestCalls::~GuestCalls()
{
    flushMarks();
}

qint64 GuestCalls::now() const
{
    return clockFunction ? clockFunction() : QDateTime::currentSecsSinceEpoch();
}

void GuestCalls::setClock(const std::function<qint64()> &clock)
{
    clockFunction = clock;
}

Lookup GuestCalls::lookUp(quint8 subnet, quint8 device, int switchNo, int state, qint64 recvSeconds,
                          universalSwitchMessage &msg, QString &why)
{
    return lookup.lookUp(subnet, device, switchNo, state, recvSeconds ? recvSeconds : now(), msg, why);
}

bool GuestCalls::identify(quint8 subnet, quint8 device, int switchNo, int state, universalSwitchMessage &msg)
{
    QString why;
    return lookUp(subnet, device, switchNo, state, 0, msg, why) == Lookup::Found;
}

void GuestCalls::journalAnswered(QVector<AnsweredCall> &calls, QString *why)
{
    QVector<CallJournal::Call> records;
    records.reserve(calls.size());
    for (const AnsweredCall &answered : qAsConst(calls)) {
        CallJournal::Call record;
        record.recvSeconds = answered.recvSeconds;
        record.eventSeconds = answered.recvSeconds;
        record.subnet = answered.subnet;
        record.device = answered.device;
        record.switchNo = answered.switchNo;
        record.state = answered.state;
        records.append(record);
    }
    // What could not be appended is appended again, or kept, when the GUI thread takes it.
    const bool appended = callJournal.appendAnswered(records, why);
    for (int i = 0; i < calls.size(); ++i)
        calls[i].arrival = appended ? records.at(i).arrival : 0;
}

GuestCalls::KeptCall GuestCalls::newCall(const universalSwitchMessage &msg, bool identified, quint64 arrival)
{
    KeptCall call;
    call.arrival = arrival ? arrival : callJournal.takeArrival();
    call.event = msg.recv_seconds;
    call.msg = msg;
    call.identified = identified;
    call.project = gDatabase.databaseName();
    lastSeenArrival = std::max(lastSeenArrival, call.arrival);
    return call;
}

QVector<quint64> GuestCalls::arrivalsOf(const KeptCall &call) const
{
    QVector<quint64> arrivals = call.absorbed;
    arrivals.append(call.arrival);
    return arrivals;
}

void GuestCalls::takeUpAnswered(quint64 first, quint64 last)
{
    const QString project = callJournal.projectOf(first);
    // The calls of a backlog are stored together, a commit for the lot.
    SqlTransaction transaction;
    const int found = CallJournal::readCalls(project, first, last, [this](const CallJournal::Call &record) {
        SwitchFrame frame;
        frame.subnet = record.subnet;
        frame.device = record.device;
        frame.switchNo = record.switchNo;
        frame.state = record.state;
        receive(frame, record.recvSeconds, record.arrival);
    });
    if (transaction.isOpen() && !transaction.commit())
        qWarning().noquote() << "the guest calls read back from the journal could not be stored:"
                             << gDatabase.lastErrorText();
    const quint64 missing = last - first + 1 - quint64(found);
    if (missing > 0)
        qWarning().noquote() << missing << "answered guest calls (arrivals" << first << "to" << last
                             << ") could not be read back from the journal of project" << baseName(project);
}

void GuestCalls::receive(quint8 subnet, quint8 device, int switchNo, int state, qint64 recvSeconds)
{
    SwitchFrame frame;
    frame.subnet = subnet;
    frame.device = device;
    frame.switchNo = switchNo;
    frame.state = state;
    receive(frame, recvSeconds);
}

void GuestCalls::receive(const SwitchFrame &frame, qint64 recvSeconds, quint64 arrival)
{
    if (journalProject != gDatabase.databaseName())
        followProject();
    const universalSwitchMessage said =
        frameMessage(frame.subnet, frame.device, frame.switchNo, frame.state, recvSeconds ? recvSeconds : now());
    bool journaled = arrival != 0;
    QString project = journaled ? callJournal.projectOf(arrival) : gDatabase.databaseName();
    if (!journaled) {
        // Answered by another way than the bus reader: into the journal now, before it is looked up.
        AnsweredCall answered;
        answered.recvSeconds = said.recv_seconds;
        answered.subnet = frame.subnet;
        answered.device = frame.device;
        answered.switchNo = quint8(frame.switchNo);
        answered.state = quint8(frame.state);
        QVector<AnsweredCall> one{answered};
        QString why;
        journalAnswered(one, &why);
        arrival = one.at(0).arrival;
        journaled = arrival != 0;
        project = gDatabase.databaseName();
        // Answered all the same: it lives in memory only until its row is stored.
        if (!journaled)
            notices.journalFailed(project, QStringLiteral("could not take an answered call"), why, 1);
    }
    if (journaled)
        notices.journalWritten();
    planSync();
    KeptCall call = newCall(said, false, arrival);
    call.journaled = journaled;
    if (project != gDatabase.databaseName()) {
        // Answered into the journal of the project just left: it is stored there when that project is next open.
        // What the lookups know now is of the project open, so it is shown from its frame alone.
        call.project = project;
        call.shownKey = announcer.showUnsaved(said, project);
        leaveBehind(call);
        return;
    }
    // While another program holds the project, asking it again for every frame would stall the window.
    if (keepingWithoutTrying() && lockedOut) {
        keep(call, reason, true);
        return;
    }
    // The row and the journal's note of it go together: the note is written right before the commit.
    std::optional<SqlTransaction> transaction;
    if (gDatabase.transactionDepth() == 0)
        transaction.emplace();
    universalSwitchMessage msg;
    QString why;
    switch (lookUp(frame.subnet, frame.device, frame.switchNo, frame.state, said.recv_seconds, msg, why)) {
    case Lookup::NotConfigured:
        settle({call.arrival});
        return;
    case Lookup::Failed:
        noteFailure(why);
        // Shown from what the frame says until the panel and its message can be looked up.
        keep(call, why, true);
        return;
    case Lookup::Found:
        break;
    }
    call.msg = msg;
    call.identified = true;
    if (isAlarm(msg))
        logAlarm(call);
    else if (keepingWithoutTrying())
        // Behind the kept calls it goes through its debounce when they are written; until then nothing shows it,
        // as nothing shows a request waiting for its debounce.
        keep(call, reason, false);
    else
        queueRequest(call);
    if (transaction && transaction->isOpen() && !transaction->commit())
        qWarning().noquote() << "a guest call could not be stored:" << gDatabase.lastErrorText();
}

void GuestCalls::logAlarm(KeptCall call)
{
    if (keepingWithoutTrying()) {
        keep(call, reason, true);
        return;
    }
    universalSwitchMessage msg = call.msg;
    msg.id = 0;
    QString why;
    if (!insertOpenRow(msg, &why)) {
        noteFailure(why);
        keep(call, why, true);
        return;
    }
    call.msg = msg;
    announceWhenCommitted(call, true, arrivalsOf(call));
}

void GuestCalls::queueRequest(const KeptCall &call)
{
    queue(pendingRequests, call.msg);
    if (call.journaled)
        pendingArrivals[switchKey(call.msg)] += arrivalsOf(call);
}

void GuestCalls::nameRowBeforeCommit(const universalSwitchMessage &msg, bool updated, const QVector<quint64> &arrivals)
{
    if (transactionIntents.isEmpty())
        gDatabase.beforeCommit([this] { return writeIntentsOfTransaction(); });
    for (quint64 arrival : arrivals)
        transactionIntents.append(rowIntent(msg, updated, arrival));
}

bool GuestCalls::writeIntentsOfTransaction()
{
    QVector<CallJournal::Intent> intents = std::exchange(transactionIntents, {});
    if (intents.isEmpty())
        return true;
    ++lastBatch;
    for (CallJournal::Intent &intent : intents)
        intent.batch = lastBatch;
    QString why;
    if (callJournal.appendIntents(intents, &why)) {
        // A call answered while the project was held may reach here only once it is free again: a test's crash
        // at the commit meets it on this path as on the kept calls' own.
        if (crashPoint == "before")
            ::_exit(86);
        if (crashPoint == "after")
            gDatabase.afterCommit([] { ::_exit(86); });
        return true;
    }
    // Committed without its note, the transaction's calls could be written twice after a crash: not committed.
    qWarning().noquote() << "the journal of project" << projectName()
                         << "could not name the guest calls about to be stored; they are kept:" << why;
    return false;
}

void GuestCalls::announceWhenCommitted(const KeptCall &call, bool opened, const QVector<quint64> &arrivals)
{
    const universalSwitchMessage msg = call.msg;
    const messageRecord record = writtenRecord(msg, opened);
    if (call.journaled)
        nameRowBeforeCommit(msg, !opened, arrivals);
    gDatabase.afterCommit([this, msg, record, arrivals] {
        announcer.showStored(msg, record);
        settle(arrivals);
    });
    const quint64 sequence = ++announced;
    gDatabase.afterRollback([this, call, opened, arrivals, sequence] {
        transactionIntents.erase(std::remove_if(transactionIntents.begin(), transactionIntents.end(),
                                                [&arrivals](const CallJournal::Intent &intent) {
                                                    return arrivals.contains(intent.arrival);
                                                }),
                                 transactionIntents.end());
        KeptCall undone = call;
        // A row opened and rolled back does not exist; a re-opened or cancelled one keeps its old state.
        if (opened)
            undone.msg.id = 0;
        undone.identified = true;
        noteFailure(gDatabase.lastErrorText());
        // A re-open or cancel of a row that stays as it was has no row of its own to show.
        keep(undone, gDatabase.lastErrorText(), opened);
        // The calls of the whole transaction are kept now: into the journal before the reading pass goes on.
        if (sequence == announced)
            flushJournal();
    });
}

void GuestCalls::storeDueRequests()
{
    storeDue(takeDue(pendingRequests, now()));
}

void GuestCalls::storeDue(const QList<universalSwitchMessage> &due)
{
    if (due.isEmpty())
        return;
    // Requests that fall due together are each tried by themselves when the group fails, whatever became of the
    // others; behind calls kept before them, they are kept too.
    const bool behind = keepingWithoutTrying();
    QList<KeptCall> calls;
    for (const universalSwitchMessage &msg : due) {
        const QVector<quint64> arrivals = pendingArrivals.take(switchKey(msg));
        KeptCall call = newCall(msg, true, arrivals.isEmpty() ? 0 : arrivals.last());
        call.absorbed = arrivals.mid(0, std::max(0, int(arrivals.size()) - 1));
        call.journaled = !arrivals.isEmpty();
        call.event = std::min(now(), msg.recv_seconds + debounceSeconds);
        calls.append(call);
    }
    // One disk sync for all requests that fall due together, however many panels were switched at once.
    const bool together = calls.size() > 1 && !behind && storeTogether(calls);
    if (calls.size() > 1 && !behind && !together)
        qWarning() << "guest requests could not be stored together; storing each by itself:" << calls.size();
    for (int i = 0; !together && i < calls.size(); ++i) {
        SqlTransaction transaction;
        storeAndAnnounce(calls.at(i), behind);
        if (transaction.isOpen() && !transaction.commit())
            qWarning().noquote() << "a guest request could not be stored:" << gDatabase.lastErrorText();
    }
    // A tick stores a few requests at most: their journal records go at once.
    if (gDatabase.transactionDepth() == 0)
        flushMarks();
}

// Stores the requests in one transaction and announces them once it is committed for good. False, with nothing of
// it kept, when any write or the commit failed.
bool GuestCalls::storeTogether(const QList<KeptCall> &calls)
{
    QVector<ServiceRequest> requests;
    requests.reserve(calls.size());
    for (const KeptCall &call : calls)
        requests.append(serviceRequest(call.msg));
    QVector<ServiceRequestOutcome> outcomes;
    QString why;
    SqlTransaction transaction;
    if (!transaction.isOpen() || !MessageStore::storeServiceRequests(requests, outcomes, why))
        return false;
    for (int i = 0; i < calls.size(); ++i) {
        const ServiceRequestOutcome &outcome = outcomes.at(i);
        const QVector<quint64> arrivals = arrivalsOf(calls.at(i));
        if (outcome.kind == ServiceRequestOutcome::Nothing) {
            gDatabase.afterCommit([this, arrivals] { settle(arrivals); });
            continue;
        }
        universalSwitchMessage msg = calls.at(i).msg;
        msg.id = outcome.id;
        const bool opened = outcome.kind == ServiceRequestOutcome::Opened;
        if (calls.at(i).journaled)
            nameRowBeforeCommit(msg, !opened, arrivals);
        const messageRecord record = writtenRecord(msg, opened);
        gDatabase.afterCommit([this, msg, record, arrivals] {
            announcer.showStored(msg, record);
            settle(arrivals);
        });
    }
    if (transaction.commit())
        return true;
    // What the refused commit would have named is void.
    transactionIntents.clear();
    return false;
}

// Stores one request by itself and announces or keeps it; behind says calls were kept before it came due.
void GuestCalls::storeAndAnnounce(KeptCall call, bool behind)
{
    if (behind) {
        keep(call, reason, true);
        return;
    }
    QString why;
    bool opened = false;
    universalSwitchMessage msg = call.msg;
    switch (store(msg, &why, &opened)) {
    case Stored::Written:
        call.msg = msg;
        announceWhenCommitted(call, opened, arrivalsOf(call));
        break;
    case Stored::Nothing:
        settle(arrivalsOf(call));
        break;
    case Stored::NewRowLost:
        noteFailure(why);
        keep(call, why, true);
        break;
    case Stored::ChangeLost:
        noteFailure(why);
        call.msg = msg;
        keep(call, why, false);
        break;
    }
}

void GuestCalls::planSync()
{
    if (!syncTimer.isActive())
        syncTimer.start(syncDelayMs);
}

void GuestCalls::settle(const QVector<quint64> &arrivals)
{
    marks += arrivals;
    if (marksPlanned)
        return;
    marksPlanned = true;
    // Marked once per turn of the event loop: a reading pass settles many calls.
    QTimer::singleShot(0, this, [this] { flushMarks(); });
}

void GuestCalls::flushMarks()
{
    marksPlanned = false;
    if (marks.isEmpty())
        return;
    const QVector<quint64> settled = std::exchange(marks, {});
    QString why;
    if (!callJournal.markWritten(settled, &why))
        notices.journalFailed(callJournal.project(),
                              QStringLiteral("could not be told that its guest calls are stored"), why, 0);
    removeJournalIfSettled();
}

void GuestCalls::removeJournalIfSettled()
{
    QString why;
    if (!kept.isEmpty() || !pendingArrivals.isEmpty() || !transactionIntents.isEmpty() || !marks.isEmpty()) {
        // Requests in their debounce keep the journal: while calls keep coming it is never free to go, and is
        // rewritten with what is unsettled instead, so that its size follows that.
        if (!callJournal.compactIfLarge(&why))
            qWarning().noquote() << "the guest call journal of" << projectName() << "could not be compacted:" << why;
        return;
    }
    voidBatch = 0;
    voidIntents.clear();
    callJournal.removeIfSettled(lastSeenArrival, &why);
    if (!why.isEmpty())
        notices.journalFailed(callJournal.project(), QStringLiteral("could not be removed"), why, 0);
}

// Staff are told, once per episode, that the calls kept are in memory only: how many, and where.
void GuestCalls::reportAtRisk(const QString &project, const QString &why, int calls)
{
    notices.journalFailed(project, QStringLiteral("could not take the guest calls kept for the project"), why, calls);
    notices.toldOtherwise();
    if (toldAtRisk)
        return;
    toldAtRisk = true;
    int inMemory = 0;
    for (const KeptCall &call : qAsConst(kept))
        if (!call.journaled)
            ++inMemory;
    emit gBroadcastSocket.signalsInformation(
        QCoreApplication::translate(
            "GuestRequests",
            "Project %1 cannot be written, nor can its guest call journal %2 (%3): %n answered "
            "guest call(s) are not stored, and are kept in this station's memory only. They are "
            "stored when the project can be written; they are lost if the station ends before.",
            nullptr, inMemory)
            .arg(baseName(project), GuestCallNotices::journalShown(project), why));
}

// Writes the kept calls not yet in their project's journal to it, with one sync to disk. A call that cannot be
// written there stays kept in memory, and the next flush tries it again.
void GuestCalls::flushJournal()
{
    flushPlanned = false;
    // What is new is mostly at the end.
    if (std::none_of(kept.crbegin(), kept.crend(), [](const KeptCall &call) { return !call.journaled; }))
        return;
    QHash<QString, QVector<int>> byProject;
    for (int i = 0; i < kept.size(); ++i)
        if (!kept.at(i).journaled)
            byProject[kept.at(i).project].append(i);
    for (auto it = byProject.cbegin(); it != byProject.cend(); ++it) {
        QVector<CallJournal::Call> records;
        records.reserve(it.value().size());
        for (int i : it.value()) {
            const KeptCall &call = kept.at(i);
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
            records.append(record);
        }
        QString why;
        // Through the journal's one writer: the answering thread appends to the same file.
        if (!callJournal.appendKept(it.key(), records, &why)) {
            reportAtRisk(it.key(), why, int(records.size()));
            continue;
        }
        notices.journalWritten();
        for (int i : it.value())
            kept[i].journaled = true;
    }
}

// The journal is written once per reading pass: when the pass's transaction ends, or, outside a transaction,
// as soon as the event loop has its turn.
void GuestCalls::planFlush()
{
    if (flushPlanned)
        return;
    flushPlanned = true;
    if (gDatabase.transactionDepth() > 0) {
        gDatabase.afterCommit([this] { flushJournal(); });
        gDatabase.afterRollback([this] { flushJournal(); });
    } else {
        QTimer::singleShot(0, this, [this] {
            if (flushPlanned)
                flushJournal();
        });
    }
}

void GuestCalls::scheduleRetry(int delayMs)
{
    if (!retryTimer.isActive() || retryTimer.remainingTime() > delayMs)
        retryTimer.start(delayMs);
}

// Names in the log a kept call that is lost: it is neither stored nor in a journal.
void GuestCalls::nameLost(const KeptCall &call, const QString &why) const
{
    qWarning().noquote() << "guest call not saved (" + why + "): project" << baseName(call.project) << "panel"
                         << QString("%1.%2").arg(call.msg.subnet_id).arg(call.msg.device_id) << "switch"
                         << call.msg.universal_switch_no << (call.msg.switch_state ? "on" : "off") << "message"
                         << call.msg.message_id << "received" << timeText(call.msg.recv_seconds);
}

// The kept calls in memory are those of the project gDatabase is on: calls of a project left stay in its journal,
// and stay shown (a call that could not be put there is named as lost); the journal of the project now open is
// taken up, its calls shown as not saved until they are written.
void GuestCalls::followProject()
{
    const QString current = gDatabase.databaseName();
    if (journalProject == current)
        return;
    flushJournal();
    flushMarks();
    QList<KeptCall> staying;
    for (const KeptCall &call : qAsConst(kept)) {
        if (call.project == current) {
            staying.append(call);
        } else if (call.journaled) {
            leaveBehind(call);
        } else {
            nameLost(call, QStringLiteral("its project was left"));
            if (call.shownKey)
                announcer.dropShown(call.shownKey);
        }
    }
    kept = staying;
    journalProject = current;
    undecided.clear();
    voidBatch = 0;
    voidIntents.clear();
    QString setAside;
    CallJournal::Contents found;
    const quint64 taken = callJournal.setProject(current, &setAside, &found);
    if (!setAside.isEmpty())
        notices.journalSetAside(current, setAside, !callJournal.isForeign());
    if (!current.isEmpty() && !callJournal.isForeign())
        takeUpCalls(current, taken, found);
}

// The calls of the project's journal not stored yet (those answered before taken), shown as not saved until they
// are written; a call still shown from before is not announced again, and one this run kept without a row gets
// none. found is the journal as it was read when the new calls were pointed at it: a second reading could find
// calls answered since, which are on their way from the bus reader.
void GuestCalls::takeUpCalls(const QString &project, quint64 taken, const CallJournal::Contents &found)
{
    const QVector<CallJournal::Call> &records = found.calls;
    const quint64 lastArrival = found.lastArrival;
    undecided = found.openIntents;
    lastBatch = std::max(lastBatch, found.lastBatch);
    QHash<quint64, quint64> shown = shownElsewhere.take(project);
    // The first time in this run every call of the journal is taken; after that only those this run left there
    // (a call answered into it meanwhile is on its way from the bus reader).
    const bool first = !takenUp.contains(project);
    const QSet<quint64> left = leftBehind.take(project);
    takenUp.insert(project);
    // What this run answered into the journal, before this take-up too (the bus reader may have been pointed at it
    // while the project waited for another program), comes from the bus reader or is left behind.
    const quint64 ours = std::min(taken, callJournal.firstArrivalOf(project));
    if (first && taken > 0)
        lastSeenArrival = std::max(lastSeenArrival, ours - 1);
    int count = 0;
    int implausible = 0;
    QVector<quint64> leftAside;
    for (const CallJournal::Call &record : records) {
        if (first ? record.arrival >= ours : !left.contains(record.arrival))
            continue;
        if (!isReceptionPlausible(record.recvSeconds)) {
            // A time no station could have given this call now: not written, not taken again.
            if (implausible++ < namedPerEpisode)
                qWarning().noquote() << "guest call of the journal of project" << baseName(project)
                                     << "left aside: its reception time" << record.recvSeconds
                                     << "is out of range; panel"
                                     << QString("%1.%2").arg(record.subnet).arg(record.device) << "switch"
                                     << record.switchNo;
            leftAside.append(record.arrival);
            if (shown.contains(record.arrival))
                announcer.dropShown(shown.take(record.arrival));
            continue;
        }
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
        call.fromJournal = true;
        call.project = project;
        call.journaled = true;
        // The row still shown for it is its row again; a call this run left here without a row (a request in its
        // debounce) is taken up without one, as it was kept.
        if (shown.contains(call.arrival))
            call.shownKey = shown.take(call.arrival);
        else if (first)
            call.shownKey = announcer.showUnsaved(call.msg, project);
        kept.append(call);
        ++count;
    }
    // Rows still shown for calls no longer in the journal were stored meanwhile by another station: they go.
    for (quint64 key : qAsConst(shown))
        announcer.dropShown(key);
    if (implausible > 0) {
        qWarning().noquote() << implausible << "guest calls of the journal of project" << baseName(project)
                             << "were left aside for a reception time out of range";
        settle(leftAside);
    }
    if (count == 0) {
        // Every call in it was stored before the station could empty it.
        if (lastArrival > 0 && records.isEmpty())
            removeJournalIfSettled();
        return;
    }
    std::stable_sort(kept.begin(), kept.end(), comesBefore<KeptCall>);
    qWarning().noquote() << count << "guest calls answered but not yet stored in project" << baseName(project)
                         << "are taken up from its journal";
    scheduleRetry(0);
}

// A call stays in the journal of a project left, and shown: it is taken up, its row not announced again, when the
// project is next open.
void GuestCalls::leaveBehind(const KeptCall &call)
{
    for (quint64 arrival : arrivalsOf(call))
        leftBehind[call.project].insert(arrival);
    if (call.shownKey)
        shownElsewhere[call.project].insert(call.arrival, call.shownKey);
}

// Keeps a call that could not be stored, in its place of arrival, and shows it as not saved unless it already
// has a row (a re-open or cancel of a stored row). One not in the journal yet goes there before the reading pass
// ends.
void GuestCalls::keep(KeptCall call, const QString &why, bool show)
{
    followProject();
    // The log names the row a refused re-open or cancel was for.
    if (keptInEpisode++ < namedPerEpisode)
        reportNotStored(call.msg, why);
    call.msg.id = 0;
    if (call.project.isEmpty())
        call.project = gDatabase.databaseName();
    if (show && !call.shownKey)
        call.shownKey = announcer.showUnsaved(call.identified ? call.msg : lookup.recalled(call.msg), call.project);
    if (call.event == 0)
        call.event = call.msg.recv_seconds;
    int at = kept.size();
    while (at > 0 && comesBefore(call, kept.at(at - 1)))
        --at;
    kept.insert(at, call);
    if (!call.journaled)
        planFlush();
    scheduleRetry(retryIntervalMs);
}

// Every kept call is stored: the next failure starts a new episode, told to staff again.
void GuestCalls::endEpisode()
{
    if (keptInEpisode > namedPerEpisode)
        qWarning().noquote() << keptInEpisode << "guest calls were kept while project" << projectName()
                             << "could not be written; all are stored now";
    told = false;
    toldAtRisk = false;
    keptInEpisode = 0;
    reason.clear();
    lockedOut = false;
}

void GuestCalls::noteFailure(const QString &why)
{
    reason = why;
    lockedOut = gDatabase.lastFailureWasBusy();
}

// While any call is kept, a new one is kept behind it without trying, whatever kept the first: the calls are
// written in the order they came, and a project another program holds is not asked again for every frame.
bool GuestCalls::keepingWithoutTrying()
{
    if (journalProject != gDatabase.databaseName())
        followProject();
    return !kept.isEmpty();
}

void GuestCalls::reportNotStored(const universalSwitchMessage &msg, const QString &why)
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
    if (told)
        return;
    told = true;
    // Kept, in its journal as long as that can be written: not lost, only not saved yet. Where the journal cannot
    // take them either, the station's memory is where they are.
    const QString where = notices.journalFailing()
                              ? QCoreApplication::translate("GuestRequests", "this station's memory only")
                              : GuestCallNotices::journalShown(gDatabase.databaseName());
    emit gBroadcastSocket.signalsInformation(
        QCoreApplication::translate("GuestRequests",
                                    "Project %1 cannot be written (%2): guest calls are not saved yet. They are kept "
                                    "in %3 and stored when the project can be written.")
            .arg(project, why, where));
}

// Settles the batches the journal names without their calls marked written: the station ended between a batch's
// intent and its marks. Ids are handed out anew once a row is deleted, so a row counts only when it is the one the
// intent named, with the values the batch gave it. A call whose row is there was committed: it is let go and
// marked written now, not written twice. A call of a committed batch that wrote no row of its own (of a panel not
// configured, or in a journal written before requests in their debounce were named) is let go with it. Every
// other call stays kept and is written as usual. False, why set, when the rows could not be read; nothing is
// settled then.
bool GuestCalls::settleUndecided(QString *why)
{
    if (undecided.isEmpty())
        return true;
    // Per batch, whether a row it inserted, or one it updated, is there as it left it. A row inserted tells best:
    // its id was free before the batch. An update that happened to change nothing would look done either way.
    QHash<quint32, bool> insertedFound;
    QHash<quint32, bool> updatedFound;
    QHash<quint64, std::optional<messageRecord>> rowOf; // a call's row found as the batch left it
    QHash<quint64, quint32> lastBatchOf;
    for (const CallJournal::Intent &intent : qAsConst(undecided)) {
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
    for (const KeptCall &call : qAsConst(kept)) {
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
            announcer.showNowStored(call.shownKey, msg, *row);
        } else if (call.shownKey) {
            announcer.dropShown(call.shownKey);
        }
    }
    undecided.clear();
    if (settled.isEmpty())
        return true;
    qWarning().noquote() << settled.size() << "guest calls of the journal of project" << baseName(journalProject)
                         << "were stored before the station ended; they are not written again";
    kept = staying;
    marks += settled;
    flushMarks();
    return true;
}

// The intents of a batch about to be committed: every call it settles, with the row it wrote for it, and the rows
// of the requests whose debounce ran out in it, each with the calls it settles.
QVector<CallJournal::Intent> GuestCalls::batchIntents(quint32 batch, const QList<Replayed> &written,
                                                      const QList<std::pair<RowWritten, messageRecord>> &released) const
{
    QVector<CallJournal::Intent> intents;
    for (const Replayed &w : written) {
        if (!w.call.journaled)
            continue;
        if (w.needed) {
            intents.append(rowIntent(w.call.msg, false, w.call.arrival));
        } else if (!w.call.identified) {
            // Of a panel or switch not configured: settled by the batch without a row.
            CallJournal::Intent intent;
            intent.arrival = w.call.arrival;
            intents.append(intent);
        }
    }
    for (const auto &r : released) {
        for (quint64 arrival : r.first.arrivals) {
            if (r.second.id > 0) {
                intents.append(rowIntent(r.first.msg, r.first.updated, arrival));
            } else {
                // Switched off with nothing to change: settled by the batch without a row.
                CallJournal::Intent intent;
                intent.arrival = arrival;
                intents.append(intent);
            }
        }
    }
    for (CallJournal::Intent &intent : intents)
        intent.batch = batch;
    return intents;
}

namespace {

QByteArray intentKey(const CallJournal::Intent &intent)
{
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << intent.batch << intent.arrival << intent.hasRow << intent.updated << intent.rowId << intent.recvSeconds
        << intent.panelId << intent.messageId << intent.messageType << intent.messageStatus;
    return key;
}

} // namespace

// The number of the batch about to be committed, its intents, and those of them the journal does not hold yet. A
// retry of a batch refused at its commit, with nothing numbered since, keeps the batch's number when every intent
// the journal holds for it is among the new ones: the batch then stands in the journal as what this try writes.
// Otherwise the batch is a new one, named whole. 0 when the batch names nothing.
quint32 GuestCalls::batchToName(const QList<Replayed> &written,
                                const QList<std::pair<RowWritten, messageRecord>> &released,
                                QVector<CallJournal::Intent> &intents, QVector<CallJournal::Intent> &unnamed)
{
    unnamed.clear();
    const bool retry = voidBatch != 0 && voidBatch == lastBatch;
    quint32 batch = retry ? voidBatch : lastBatch + 1;
    intents = batchIntents(batch, written, released);
    if (intents.isEmpty())
        return 0;
    if (retry) {
        QSet<QByteArray> now;
        for (const CallJournal::Intent &intent : qAsConst(intents))
            now.insert(intentKey(intent));
        QSet<QByteArray> before;
        for (const CallJournal::Intent &intent : qAsConst(voidIntents))
            before.insert(intentKey(intent));
        if (std::all_of(before.cbegin(), before.cend(), [&now](const QByteArray &key) { return now.contains(key); })) {
            for (const CallJournal::Intent &intent : qAsConst(intents))
                if (!before.contains(intentKey(intent)))
                    unnamed.append(intent);
            return batch;
        }
        batch = lastBatch + 1;
        for (CallJournal::Intent &intent : intents)
            intent.batch = batch;
    }
    lastBatch = batch;
    unnamed = intents;
    return batch;
}

// Stores, in the transaction under way, the requests whose debounce had run out by time (all when all is set).
bool GuestCalls::storeDueBy(qint64 time, bool all, QList<std::pair<RowWritten, messageRecord>> &released, QString &why)
{
    for (universalSwitchMessage msg : takeDueInOrder(pendingRequests, time, all)) {
        bool opened = false;
        const QVector<quint64> arrivals = pendingArrivals.take(switchKey(msg));
        switch (store(msg, &why, &opened)) {
        case Stored::Written:
            released.append({RowWritten{msg, !opened, arrivals}, writtenRecord(msg, opened)});
            break;
        case Stored::Nothing:
            released.append({RowWritten{msg, false, arrivals}, messageRecord()});
            break;
        case Stored::NewRowLost:
        case Stored::ChangeLost:
            return false;
        }
    }
    return true;
}

// One kept call, in the transaction under way: after the requests whose debounce had run out by its reception,
// an alarm gets its row, a service request joins the debounce list, a call of a panel or switch not configured is
// dropped. False, why set, on a failure.
bool GuestCalls::replayOne(KeptCall call, QList<Replayed> &written, QString &why)
{
    universalSwitchMessage msg = call.msg;
    if (call.identified && call.fromJournal) {
        // Ids read from a journal are written only where they name what this project has: a journal left beside a
        // database made anew, or a damaged one, must not leave rows of no panel, room or message.
        QString unknown;
        if (!namesKnown(msg, unknown, why))
            return false;
        if (!unknown.isEmpty()) {
            qWarning().noquote() << "guest call of the journal of project" << baseName(call.project)
                                 << "left aside:" << unknown << "is not in the project; panel"
                                 << QString("%1.%2").arg(msg.subnet_id).arg(msg.device_id) << "switch"
                                 << msg.universal_switch_no << "received" << timeText(msg.recv_seconds);
            // Settled by the batch without a row, as a call of a panel not configured.
            call.identified = false;
            written.append({call, false, messageRecord()});
            return true;
        }
    }
    if (!call.identified) {
        const Lookup found = lookUp(quint8(msg.subnet_id), quint8(msg.device_id), msg.universal_switch_no,
                                    msg.switch_state, msg.recv_seconds, msg, why);
        if (found == Lookup::Failed)
            return false;
        if (found == Lookup::NotConfigured) {
            written.append({call, false, messageRecord()});
            return true;
        }
        call.identified = true;
    }
    msg.id = 0;
    if (isAlarm(msg)) {
        if (!insertOpenRow(msg, &why))
            return false;
        call.msg = msg;
        written.append({call, true, openedRecord(msg)});
    } else {
        // Its debounce, counted from its reception, decides as for a live request; its journal record stays
        // until the request's row is committed.
        call.msg = msg;
        queueRequest(call);
        written.append({call, false, messageRecord()});
    }
    return true;
}

// Whether the panel, room and message a call names are the project's: unknown names the first that is not. A room
// counts when the project has it, or when it is the named panel's room (the room a live lookup would give).
// False, why set, when the project could not be read.
bool GuestCalls::namesKnown(const universalSwitchMessage &msg, QString &unknown, QString &why)
{
    unknown.clear();
    const QString key = QStringLiteral("%1 %2 %3").arg(msg.panel_id).arg(msg.room_id).arg(msg.message_id);
    auto it = knownNames.constFind(key);
    if (it == knownNames.cend()) {
        const StoreRead<LogRowReferences> read =
            MessageStore::readLogRowReferences(msg.panel_id, msg.room_id, msg.message_id);
        if (!read.ok()) {
            why = read.error();
            return false;
        }
        it = knownNames.insert(key, *read);
    }
    if (!it->panel)
        unknown = QStringLiteral("panel %1").arg(msg.panel_id);
    else if (!it->message)
        unknown = QStringLiteral("message %1").arg(msg.message_id);
    else if (!it->room && !it->panelInRoom)
        unknown = QStringLiteral("room %1").arg(msg.room_id);
    return true;
}

// A reception time a call kept in a journal can have: not more than a day ahead of the station's clock, nor older
// than the records the project keeps.
bool GuestCalls::isReceptionPlausible(qint64 recvSeconds) const
{
    constexpr qint64 day = 24 * 60 * 60;
    const qint64 present = now();
    if (recvSeconds > present + day)
        return false;
    bool ok = false;
    const qint64 days = gRetainDays.toLongLong(&ok, 10);
    return !ok || days < 0 || recvSeconds >= present - days * day - day;
}

// Writes the oldest kept calls, at most limit of them, in one transaction, as a station that could write would
// have written them when they came. Once no kept call is left, what has fallen due by now (everything when takeAll
// is set) is stored too. On any failure nothing of the try is kept: the debounce list is as it was, the kept calls
// stay, and the journal is not touched. Otherwise the calls are announced with their rows, and the journal is told
// which are written.
GuestCalls::Replay GuestCalls::replayKept(int limit, bool takeAll)
{
    Replay result;
    const QList<universalSwitchMessage> pendingBefore = pendingRequests;
    const QHash<quint32, QVector<quint64>> arrivalsBefore = pendingArrivals;
    QList<Replayed> written;
    QList<std::pair<RowWritten, messageRecord>> released;
    knownNames.clear();
    if (!settleUndecided(&result.why)) {
        result.failed = true;
        noteFailure(result.why);
        return result;
    }
    {
        SqlTransaction transaction;
        result.failed = !transaction.isOpen();
        int i = 0;
        for (; !result.failed && i < kept.size() && i < limit; ++i)
            result.failed = !storeDueBy(kept.at(i).msg.recv_seconds, false, released, result.why) ||
                            !replayOne(kept.at(i), written, result.why);
        if (!result.failed && i == kept.size() && !storeDueBy(now(), takeAll, released, result.why))
            result.failed = true;
        // Before the commit, the journal names what the batch writes: a crash between the commit and the marks
        // below is told from one before the commit at the next start. A batch it cannot name is not committed.
        quint32 batch = 0;
        QVector<CallJournal::Intent> intents;
        bool named = false;
        bool inJournal = false;
        if (!result.failed) {
            QVector<CallJournal::Intent> unnamed;
            batch = batchToName(written, released, intents, unnamed);
            named = !intents.isEmpty();
            inJournal = unnamed.isEmpty() || callJournal.appendIntents(unnamed, &result.why);
            if (!inJournal)
                result.failed = true;
            if (named && crashPoint == "before")
                ::_exit(86);
        }
        if (result.failed)
            transaction.rollback();
        else if (!transaction.commit())
            result.failed = true;
        if (named && !result.failed) {
            voidBatch = 0;
            voidIntents.clear();
        } else if (named && inJournal) {
            // Refused at the commit with all its intents in the journal: the next try of these calls names only
            // what it writes besides.
            voidBatch = batch;
            voidIntents = intents;
        }
        if (!result.failed && named && crashPoint == "after")
            ::_exit(86);
    }
    if (result.failed) {
        if (result.why.isEmpty())
            result.why = gDatabase.lastErrorText();
        pendingRequests = pendingBefore;
        pendingArrivals = arrivalsBefore;
        noteFailure(result.why);
        return result;
    }
    result.done = written.size();
    afterReplay(written, released, result.done);
    return result;
}

// The kept calls a try wrote leave the list; the journal is told which of them are settled (an alarm with its
// row, a call of no configured panel; a service request only once its own row is committed), and every row is
// announced.
void GuestCalls::afterReplay(const QList<Replayed> &written,
                             const QList<std::pair<RowWritten, messageRecord>> &released, int done)
{
    kept.erase(kept.begin(), kept.begin() + done);
    for (const Replayed &w : written)
        if (w.needed || !w.call.identified)
            marks.append(w.call.arrival);
    for (const auto &r : released)
        marks += r.first.arrivals;
    flushMarks();
    for (const Replayed &w : written) {
        if (!w.needed) {
            // A request handed to its debounce is shown by nothing until its row is stored, as a live one.
            if (w.call.shownKey)
                announcer.dropShown(w.call.shownKey);
        } else if (w.call.shownKey) {
            announcer.showNowStored(w.call.shownKey, w.call.msg, w.record);
        } else {
            announcer.showStored(w.call.msg, w.record);
        }
    }
    for (const auto &r : released)
        if (r.second.id > 0)
            announcer.showStored(r.first.msg, r.second);
}

void GuestCalls::retryUnsaved()
{
    followProject();
    if (kept.isEmpty()) {
        endEpisode();
        return;
    }
    if (replayKept(retryBatch, false).failed) {
        scheduleRetry(retryIntervalMs);
        return;
    }
    if (kept.isEmpty()) {
        endEpisode();
        return;
    }
    // More to write: the next batch gets the event loop's next turn.
    scheduleRetry(0);
}

void GuestCalls::takeUpJournal()
{
    followProject();
    if (!kept.isEmpty())
        scheduleRetry(0);
}

// The requests in their debounce join the kept calls, behind every one of them.
void GuestCalls::keepPendingBehind()
{
    for (const universalSwitchMessage &msg : takeDueInOrder(pendingRequests, 0, true)) {
        const QVector<quint64> arrivals = pendingArrivals.take(switchKey(msg));
        KeptCall call = newCall(msg, true, arrivals.isEmpty() ? 0 : arrivals.last());
        call.absorbed = arrivals.mid(0, std::max(0, int(arrivals.size()) - 1));
        call.journaled = !arrivals.isEmpty();
        call.event = std::max(now(), msg.recv_seconds);
        kept.append(call);
    }
}

// What could not be written stays in the project's journal, said in the log, and leaves memory; its rows stay
// shown.
void GuestCalls::leaveKept(const QString &occasion)
{
    int journaled = 0;
    for (const KeptCall &call : qAsConst(kept)) {
        if (call.journaled) {
            ++journaled;
            leaveBehind(call);
        } else {
            nameLost(call, occasion);
            if (call.shownKey)
                announcer.dropShown(call.shownKey);
        }
    }
    if (journaled > 0)
        qWarning().noquote() << journaled << "guest calls of project" << baseName(kept.at(0).project)
                             << "could not be written before" << occasion
                             << "(" + reason + "): they stay in its journal and are written when the project is"
                             << "next opened";
    kept.clear();
    told = false;
    toldAtRisk = false;
    keptInEpisode = 0;
}

void GuestCalls::finishProject(const QString &occasion)
{
    emit finishing();
    followProject();
    // The service requests still in their debounce are stored now: behind every kept call.
    if (!pendingRequests.isEmpty()) {
        if (kept.isEmpty())
            storeDue(takeDueInOrder(pendingRequests, 0, true));
        else
            keepPendingBehind();
    }
    QElapsedTimer clock;
    clock.start();
    while (!kept.isEmpty() && clock.elapsed() < finalAttemptMs) {
        if (replayKept(retryBatch, true).failed)
            break;
    }
    // Requests passed on to the debounce by a try that went through, when a later one failed, are kept again.
    if (!kept.isEmpty())
        keepPendingBehind();
    flushJournal();
    flushMarks();
    if (kept.isEmpty())
        endEpisode();
    else
        leaveKept(occasion);
    QString why;
    // A journal left in place is durable with its name in the folder.
    if (!callJournal.sync(&why, true))
        notices.journalFailed(callJournal.project(), QStringLiteral("could not be synced to disk"), why, 0);
    // An episode of a journal that cannot be written is told in the log once the project is left.
    notices.endEpisode();
    // The next statement or call takes up the journal of whichever project is open then.
    journalProject.clear();
    retryTimer.stop();
}

void GuestCalls::forgetUnsaved(const QString &why)
{
    for (const KeptCall &call : qAsConst(kept))
        nameLost(call, why);
    QSet<QString> journals;
    for (const KeptCall &call : qAsConst(kept))
        journals.insert(call.project);
    if (!gDatabase.databaseName().isEmpty())
        journals.insert(gDatabase.databaseName());
    callJournal.setProject(QString());
    for (const QString &project : qAsConst(journals))
        if (!callJournal.removeJournalOf(project))
            qWarning().noquote() << "the guest call journal of" << baseName(project) << "could not be removed";
    kept.clear();
    pendingRequests.clear();
    pendingArrivals.clear();
    marks.clear();
    shownElsewhere.clear();
    leftBehind.clear();
    takenUp.clear();
    told = false;
    toldAtRisk = false;
    keptInEpisode = 0;
    reason.clear();
    lockedOut = false;
    flushPlanned = false;
    undecided.clear();
    voidBatch = 0;
    voidIntents.clear();
    journalProject.clear();
    retryTimer.stop();
    // What earlier lookups found is forgotten too.
    lookup.forget();
}
