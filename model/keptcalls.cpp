#include "model/keptcalls.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/messagestore.h"
#include "core/projectfolders.h"
#include "devicelink/answeredcall.h"
#include "devicelink/broadcastsocket.h"
#include "model/guestcallannouncer.h"
#include "model/guestcallnotices.h"
#include "model/guestrequests.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <optional>

#include <unistd.h>

using namespace GuestRequests;

namespace {

// The longest an answered call waits in the system's hands before it is synced to disk: what a power cut may take.
constexpr int syncDelayMs = 1000;

// The order the kept calls are written in: by the moment each takes its place, then by arrival.
bool comesBefore(const KeptCall &a, const KeptCall &b)
{
    return a.event != b.event ? a.event < b.event : a.arrival < b.arrival;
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

// The journal's record of a call the bus reader answered: what its frame said and when, not looked up yet.
CallJournal::Call recordOf(const AnsweredCall &answered)
{
    CallJournal::Call record;
    record.recvSeconds = answered.recvSeconds;
    record.eventSeconds = answered.recvSeconds;
    record.subnet = answered.subnet;
    record.device = answered.device;
    record.switchNo = answered.switchNo;
    record.state = answered.state;
    return record;
}

QByteArray intentKey(const CallJournal::Intent &intent)
{
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << intent.batch << intent.arrival << intent.hasRow << intent.updated << intent.rowId << intent.recvSeconds
        << intent.panelId << intent.messageId << intent.messageType << intent.messageStatus;
    return key;
}

} // namespace

QVector<quint64> KeptCall::arrivals() const
{
    QVector<quint64> all = absorbed;
    all.append(arrival);
    return all;
}

KeptCalls::KeptCalls(GuestCallAnnouncer &shower, GuestCallNotices &teller, std::function<qint64()> clock,
                     std::function<bool()> debounceHolds, QObject *parent)
    : QObject(parent), crashAt(qgetenv("STATION_TEST_CRASH_AT_KEPT_COMMIT")), announcer(shower), notices(teller),
      clockNow(std::move(clock)), debouncing(std::move(debounceHolds))
{
    // Noted on the thread that opened the journal, in the middle of the journal's work; staff are told on the GUI
    // thread once it is done. The bus reader's thread posts nothing: the take-up of what it answered tells it.
    callJournal.setDisplacedListener([this](const QString &blocked, const QString &used) {
        std::lock_guard<std::mutex> lock(displacedMutex);
        displacedUntold.append({blocked, used});
        if (QThread::currentThread() == thread())
            QMetaObject::invokeMethod(this, &KeptCalls::tellDisplaced, Qt::QueuedConnection);
    });
    flushRetry.setSingleShot(true);
    connect(&flushRetry, &QTimer::timeout, this, &KeptCalls::planFlush);
    syncTimer.setSingleShot(true);
    connect(&syncTimer, &QTimer::timeout, this, [this] {
        QString why;
        if (!callJournal.sync(&why))
            notices.journalFailed(callJournal.project(), QStringLiteral("could not be synced to disk"), why, 0);
    });
}

KeptCalls::~KeptCalls() = default;

void KeptCalls::tellDisplaced()
{
    QVector<QPair<QString, QString>> untold;
    {
        std::lock_guard<std::mutex> lock(displacedMutex);
        untold.swap(displacedUntold);
    }
    for (const auto &[blocked, used] : qAsConst(untold))
        notices.journalDisplaced(blocked, used);
}

void KeptCalls::insert(const KeptCall &call)
{
    int at = kept.size();
    while (at > 0 && comesBefore(call, kept.at(at - 1)))
        --at;
    kept.insert(at, call);
    if (!call.journaled)
        planFlush();
}

void KeptCalls::dropFirst(int count)
{
    kept.erase(kept.begin(), kept.begin() + count);
}

KeptCall KeptCalls::newCall(const universalSwitchMessage &msg, bool identified, quint64 arrival)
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

void KeptCalls::journalAnswered(QVector<AnsweredCall> &calls, QString *why)
{
    QVector<CallJournal::Call> records;
    records.reserve(calls.size());
    for (const AnsweredCall &answered : qAsConst(calls))
        records.append(recordOf(answered));
    // What could not be appended is appended again, or kept, when the GUI thread takes it.
    const bool appended = callJournal.appendAnswered(records, why);
    for (int i = 0; i < calls.size(); ++i)
        calls[i].arrival = appended ? records.at(i).arrival : 0;
}

bool KeptCalls::journalAgain(AnsweredCall &answered, QString *why, const CallJournal::Call *from, quint32 source)
{
    CallJournal::Call record = recordOf(answered);
    const bool appended = callJournal.appendAgain(record, why, from, source);
    answered.arrival = record.arrival;
    return appended;
}

int KeptCalls::readBack(quint64 first, quint64 last, const std::function<void(const CallJournal::Call &)> &take)
{
    return CallJournal::readCalls(callJournal.projectOf(first), first, last, take);
}

void KeptCalls::reportUnread(quint64 first, quint64 last, int found) const
{
    const quint64 missing = last - first + 1 - quint64(found);
    if (missing > 0)
        qWarning().noquote() << missing << "answered guest calls (arrivals" << first << "to" << last
                             << ") could not be read back from the journal of project"
                             << KeptCalls::projectNameOf(callJournal.projectOf(first));
}

void KeptCalls::planSync()
{
    if (!syncTimer.isActive())
        syncTimer.start(syncDelayMs);
}

void KeptCalls::settle(const QVector<quint64> &arrivals)
{
    marks += arrivals;
    if (marksPlanned)
        return;
    marksPlanned = true;
    // Marked once per turn of the event loop: a reading pass settles many calls.
    QTimer::singleShot(0, this, [this] { flushMarks(); });
}

void KeptCalls::settleNow(const QVector<quint64> &arrivals)
{
    marks += arrivals;
    flushMarks();
}

void KeptCalls::flushMarks()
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

void KeptCalls::removeJournalIfSettled()
{
    QString why;
    if (!kept.isEmpty() || debouncing() || !transactionIntents.isEmpty() || !marks.isEmpty()) {
        // Requests in their debounce keep the journal: while calls keep coming it is never free to go, and is
        // rewritten with what is unsettled instead, so that its size follows that. The journal names its own
        // failures in the log, once per episode.
        (void)callJournal.compactIfLarge(&why);
        return;
    }
    voidBatch = 0;
    voidIntents.clear();
    callJournal.removeIfSettled(lastSeenArrival, &why);
    if (!why.isEmpty())
        notices.journalFailed(callJournal.project(), QStringLiteral("could not be removed"), why, 0);
}

// Staff are told, once per episode, that the calls kept are in memory only: how many, and where.
void KeptCalls::reportAtRisk(const QString &project, const QString &why, const QVector<quint64> &calls)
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
            .arg(KeptCalls::projectNameOf(project), GuestCallNotices::journalShown(project), why));
}

// Writes the kept calls not yet in their project's journal to it, with one sync to disk. A call that cannot be
// written there stays kept in memory, and the next flush tries it again.
void KeptCalls::flushJournal()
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
            QVector<quint64> arrivals;
            for (const CallJournal::Call &record : qAsConst(records))
                arrivals.append(record.arrival);
            reportAtRisk(it.key(), why, arrivals);
            // Tried again within the second whether or not another call comes: the answering thread may write
            // to the journal again long before the project can take these (a disk with room again, under a lock).
            if (!flushRetry.isActive())
                flushRetry.start(syncDelayMs);
            continue;
        }
        notices.journalWritten();
        for (int i : it.value())
            kept[i].journaled = true;
    }
}

// The journal is written once per reading pass: when the pass's transaction ends, or, outside a transaction,
// as soon as the event loop has its turn.
void KeptCalls::planFlush()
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

// Names in the log a kept call that is lost: it is neither stored nor in a journal.
void KeptCalls::nameLost(const KeptCall &call, const QString &why) const
{
    qWarning().noquote() << "guest call not saved (" + why + "): project" << KeptCalls::projectNameOf(call.project)
                         << "panel" << QString("%1.%2").arg(call.msg.subnet_id).arg(call.msg.device_id) << "switch"
                         << call.msg.universal_switch_no << (call.msg.switch_state ? "on" : "off") << "message"
                         << call.msg.message_id << "received" << timeText(call.msg.recv_seconds);
}

QString KeptCalls::heldJournalBase()
{
    // Its journal is database/.Zoduv.calls, beside the lock of the projects; no project's journal lies there.
    return QDir::cleanPath(databaseFolderPath() + QStringLiteral("/Zoduv"));
}

QString KeptCalls::transitJournalBase()
{
    // Its journal is database/.Zoduv.switching.calls.
    return QDir::cleanPath(databaseFolderPath() + QStringLiteral("/Zoduv.switching"));
}

bool KeptCalls::hold(const KeptCall &call, QString *why)
{
    if (heldJournal.project() != heldJournalBase())
        heldJournal.setProject(heldJournalBase());
    CallJournal::Call record;
    record.recvSeconds = call.msg.recv_seconds;
    record.eventSeconds = call.msg.recv_seconds;
    record.subnet = quint8(call.msg.subnet_id);
    record.device = quint8(call.msg.device_id);
    record.switchNo = quint8(call.msg.universal_switch_no);
    record.state = quint8(call.msg.switch_state);
    QVector<CallJournal::Call> records{record};
    return heldJournal.appendAnswered(records, why) && heldJournal.sync(why, true);
}

QVector<CallJournal::Call> KeptCalls::heldCalls()
{
    if (heldJournal.project().isEmpty() && !QFileInfo::exists(CallJournal::pathFor(heldJournalBase())) &&
        !QFileInfo::exists(CallJournal::secondPathFor(heldJournalBase())))
        return {};
    if (heldJournal.project() != heldJournalBase())
        heldJournal.setProject(heldJournalBase());
    return CallJournal::read(heldJournalBase());
}

bool KeptCalls::releaseHeld(const QVector<quint64> &arrivals, QString *why)
{
    if (arrivals.isEmpty())
        return true;
    if (!heldJournal.markWritten(arrivals, why) || !heldJournal.sync(why))
        return false;
    if (heldJournal.unsettledCount() == 0 && !heldJournal.removeIfSettled(heldJournal.lastArrival(), why))
        return false;
    return true;
}

bool KeptCalls::isFollowing() const
{
    return journalProject == gDatabase.databaseName();
}

// The kept calls in memory are those of the project gDatabase is on: calls of a project left stay in its journal,
// and stay shown (a call that could not be put there is named as lost); the journal of the project now open is
// taken up, its calls shown as not saved until they are written.
void KeptCalls::followProject()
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
void KeptCalls::takeUpCalls(const QString &project, quint64 taken, const CallJournal::Contents &found)
{
    undecided = found.openIntents;
    lastBatch = std::max(lastBatch, found.lastBatch);
    TakeUp takeUp = beginTakeUp(project, taken);
    QVector<quint64> leftAside;
    int count = 0;
    for (const CallJournal::Call &record : found.calls) {
        if (!takeUp.takes(record))
            continue;
        if (isReceptionPlausible(record.recvSeconds)) {
            keepFromJournal(takeUp, record);
            ++count;
        } else {
            leaveAside(takeUp, record, leftAside);
        }
    }
    // Rows still shown for calls no longer in the journal were stored meanwhile by another station: they go.
    for (quint64 key : qAsConst(takeUp.shown))
        announcer.dropShown(key);
    if (!leftAside.isEmpty()) {
        qWarning().noquote() << leftAside.size() << "guest calls of the journal of project"
                             << KeptCalls::projectNameOf(project)
                             << "were left aside for a reception time out of range";
        settle(leftAside);
    }
    if (count == 0) {
        // Every call in it was stored before the station could empty it.
        if (found.lastArrival > 0 && found.calls.isEmpty())
            removeJournalIfSettled();
        return;
    }
    std::stable_sort(kept.begin(), kept.end(), comesBefore);
    qWarning().noquote() << count << "guest calls answered but not yet stored in project"
                         << KeptCalls::projectNameOf(project) << "are taken up from its journal";
    emit callsTakenUp();
}

bool KeptCalls::TakeUp::takes(const CallJournal::Call &record) const
{
    return first ? record.arrival < ours : left.contains(record.arrival);
}

KeptCalls::TakeUp KeptCalls::beginTakeUp(const QString &project, quint64 taken)
{
    TakeUp takeUp;
    takeUp.project = project;
    takeUp.shown = shownElsewhere.take(project);
    // The first time in this run every call of the journal is taken; after that only those this run left there
    // (a call answered into it meanwhile is on its way from the bus reader).
    takeUp.first = !takenUp.contains(project);
    takeUp.left = leftBehind.take(project);
    takenUp.insert(project);
    // What this run answered into the journal, before this take-up too (the bus reader may have been pointed at it
    // while the project waited for another program), comes from the bus reader or is left behind.
    takeUp.ours = std::min(taken, callJournal.firstArrivalOf(project));
    if (takeUp.first && taken > 0)
        lastSeenArrival = std::max(lastSeenArrival, takeUp.ours - 1);
    return takeUp;
}

void KeptCalls::keepFromJournal(TakeUp &takeUp, const CallJournal::Call &record)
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
    call.fromJournal = true;
    call.project = takeUp.project;
    call.journaled = true;
    // The row still shown for it is its row again; a call this run left here without a row (a request in its
    // debounce) is taken up without one, as it was kept.
    if (takeUp.shown.contains(call.arrival))
        call.shownKey = takeUp.shown.take(call.arrival);
    else if (takeUp.first)
        call.shownKey = announcer.showUnsaved(call.msg, takeUp.project);
    kept.append(call);
}

// A time no station could have given this call now: not written, not taken again.
void KeptCalls::leaveAside(TakeUp &takeUp, const CallJournal::Call &record, QVector<quint64> &leftAside)
{
    if (leftAside.size() < KeptCalls::namedPerEpisode)
        qWarning().noquote() << "guest call of the journal of project" << KeptCalls::projectNameOf(takeUp.project)
                             << "left aside: its reception time" << record.recvSeconds << "is out of range; panel"
                             << QString("%1.%2").arg(record.subnet).arg(record.device) << "switch" << record.switchNo;
    leftAside.append(record.arrival);
    if (takeUp.shown.contains(record.arrival))
        announcer.dropShown(takeUp.shown.take(record.arrival));
}

// A reception time a call kept in a journal can have: not more than a day ahead of the station's clock, nor older
// than the records the project keeps.
bool KeptCalls::isReceptionPlausible(qint64 recvSeconds) const
{
    constexpr qint64 day = 24 * 60 * 60;
    const qint64 present = clockNow();
    if (recvSeconds > present + day)
        return false;
    bool ok = false;
    const qint64 days = gRetainDays.toLongLong(&ok, 10);
    return !ok || days < 0 || recvSeconds >= present - days * day - day;
}

// A call stays in the journal of a project left, and shown: it is taken up, its row not announced again, when the
// project is next open.
void KeptCalls::leaveBehind(const KeptCall &call)
{
    for (quint64 arrival : call.arrivals())
        leftBehind[call.project].insert(arrival);
    if (call.shownKey)
        shownElsewhere[call.project].insert(call.arrival, call.shownKey);
}

void KeptCalls::leave(const QString &occasion, const QString &why)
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
        qWarning().noquote() << journaled << "guest calls of project" << KeptCalls::projectNameOf(kept.at(0).project)
                             << "could not be written before" << occasion
                             << "(" + why + "): they stay in its journal and are written when the project is"
                             << "next opened";
    kept.clear();
    toldAtRisk = false;
}

void KeptCalls::forget(const QString &why)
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
            qWarning().noquote() << "the guest call journal of" << KeptCalls::projectNameOf(project)
                                 << "could not be removed";
    kept.clear();
    marks.clear();
    shownElsewhere.clear();
    leftBehind.clear();
    takenUp.clear();
    toldAtRisk = false;
    flushPlanned = false;
    undecided.clear();
    voidBatch = 0;
    voidIntents.clear();
    journalProject.clear();
}

void KeptCalls::nameRowBeforeCommit(const universalSwitchMessage &msg, bool updated, const QVector<quint64> &arrivals)
{
    if (transactionIntents.isEmpty())
        gDatabase.beforeCommit([this] { return writeIntentsOfTransaction(); });
    for (quint64 arrival : arrivals)
        transactionIntents.append(rowIntent(msg, updated, arrival));
}

void KeptCalls::dropIntents(const QVector<quint64> &arrivals)
{
    transactionIntents.erase(
        std::remove_if(transactionIntents.begin(), transactionIntents.end(),
                       [&arrivals](const CallJournal::Intent &intent) { return arrivals.contains(intent.arrival); }),
        transactionIntents.end());
}

bool KeptCalls::writeIntentsOfTransaction()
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
        if (crashAt == "before")
            ::_exit(86);
        if (crashAt == "after")
            gDatabase.afterCommit([] { ::_exit(86); });
        return true;
    }
    // Committed without its note, the transaction's calls could be written twice after a crash: not committed.
    qWarning().noquote() << "the journal of project" << KeptCalls::projectNameOf(gDatabase.databaseName())
                         << "could not name the guest calls about to be stored; they are kept:" << why;
    return false;
}

// Settles the batches the journal names without their calls marked written: the station ended between a batch's
// intent and its marks. Ids are handed out anew once a row is deleted, so a row counts only when it is the one the
// intent named, with the values the batch gave it. A call whose row is there was committed: it is let go and
// marked written now, not written twice. A call of a committed batch that wrote no row of its own (of a panel not
// configured, or in a journal written before requests in their debounce were named) is let go with it. Every
// other call stays kept and is written as usual.
bool KeptCalls::settleUndecided(QString *why)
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
    qWarning().noquote() << settled.size() << "guest calls of the journal of project"
                         << KeptCalls::projectNameOf(journalProject)
                         << "were stored before the station ended; they are not written again";
    kept = staying;
    settleNow(settled);
    return true;
}

// The intents of a batch about to be committed: every call it settles, with the row it wrote for it, and the rows
// of the requests whose debounce ran out in it, each with the calls it settles.
QVector<CallJournal::Intent> KeptCalls::batchIntents(quint32 batch, const QList<Replayed> &written,
                                                     const Released &released) const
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

// A retry of a batch refused at its commit, with nothing numbered since, keeps the batch's number when every intent
// the journal holds for it is among the new ones: the batch then stands in the journal as what this try writes.
// Otherwise the batch is a new one, named whole.
quint32 KeptCalls::batchToName(const QList<Replayed> &written, const Released &released,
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

void KeptCalls::batchEnded(quint32 batch, const QVector<CallJournal::Intent> &intents, bool committed, bool inJournal)
{
    if (batch == 0 || intents.isEmpty())
        return;
    if (committed) {
        voidBatch = 0;
        voidIntents.clear();
    } else if (inJournal) {
        // Refused at the commit with all its intents in the journal: the next try of these calls names only what
        // it writes besides.
        voidBatch = batch;
        voidIntents = intents;
    }
}

QString KeptCalls::projectNameOf(const QString &databasePath)
{
    return QFileInfo(databasePath).completeBaseName();
}
