#include "model/guestcalls.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/messagestore.h"
#include "core/sqltransaction.h"
#include "devicelink/answeredcall.h"
#include "devicelink/broadcastsocket.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <optional>

#include <unistd.h>

using namespace GuestRequests;

namespace {

// Kept calls written in one transaction, before the event loop gets its turn again.
constexpr int retryBatch = 500;
// How long the last attempt at quit or at a project switch may write kept calls.
constexpr int finalAttemptMs = 3000;

// The debounce list holds one request per panel switch.
quint32 switchKey(const universalSwitchMessage &msg)
{
    return quint32(quint8(msg.subnet_id)) << 16 | quint32(quint8(msg.device_id)) << 8 | quint8(msg.universal_switch_no);
}

// The frame a call of the journal came in.
SwitchFrame journaledFrame(const CallJournal::Call &record)
{
    SwitchFrame frame;
    frame.subnet = record.subnet;
    frame.device = record.device;
    frame.switchNo = record.switchNo;
    frame.state = record.state;
    return frame;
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

} // namespace

GuestCalls::GuestCalls(GuestMessageModel *model, QObject *parent)
    : QObject(parent), announcer(model),
      keptCalls(
          announcer, notices, [this] { return now(); }, [this] { return !pendingArrivals.isEmpty(); })
{
    retryTimer.setSingleShot(true);
    connect(&retryTimer, &QTimer::timeout, this, &GuestCalls::retryUnsaved);
    connect(&keptCalls, &KeptCalls::callsTakenUp, this, [this] { scheduleRetry(0); });
    // At quit the last writes are tried; what stays is in the journal for the next start.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this] { finishProject(QStringLiteral("the station ends")); });
    // A project opened (at start or by a switch) has its journal taken up. Where the bus is answered, the network
    // of the project is opened right after this news (in whatever style the project has): the journal, which may be
    // long, is read once that is done, at the event loop's next turn, so that no call waits for the reading to be
    // answered. A call taken before then takes the journal up itself.
    connect(&gBroadcastSocket, &BroadcastSocket::signalsProjectStateChanged, this, [this](const QString &) {
        if (gBroadcastSocket.isAnswering())
            QTimer::singleShot(0, this, &GuestCalls::takeUpJournal);
        else
            takeUpJournal();
    });
}

GuestCalls::~GuestCalls()
{
    keptCalls.flushMarks();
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
    keptCalls.journalAnswered(calls, why);
}

void GuestCalls::takeUpAnswered(quint64 first, quint64 last)
{
    // Where the bus reader's thread had to put the journal, told now, on this thread.
    keptCalls.tellDisplaced();
    // Calls answered while no project was open are the project's now, under the numbers it gave them.
    if (!keptCalls.isFollowing())
        keptCalls.followProject();
    first = keptCalls.journal().arrivalNow(first);
    last = keptCalls.journal().arrivalNow(last);
    // The calls of a backlog are stored together, a commit for the lot.
    SqlTransaction transaction;
    const int found = keptCalls.readBack(first, last, [this](const CallJournal::Call &record) {
        receive(journaledFrame(record), record.recvSeconds, record.arrival);
    });
    if (transaction.isOpen() && !transaction.commit())
        qWarning().noquote() << "the guest calls read back from the journal could not be stored:"
                             << gDatabase.lastErrorText();
    keptCalls.reportUnread(first, last, found);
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
    if (!keptCalls.isFollowing())
        keptCalls.followProject();
    const universalSwitchMessage said =
        frameMessage(frame.subnet, frame.device, frame.switchNo, frame.state, recvSeconds ? recvSeconds : now());
    bool journaled = arrival != 0;
    // A call answered while no project was open has been taken over by the project now open.
    if (journaled)
        arrival = keptCalls.journal().arrivalNow(arrival);
    QString project = journaled ? keptCalls.journal().projectOf(arrival) : gDatabase.databaseName();
    if (!journaled) {
        // Answered by another way than the bus reader: into the journal now, before it is looked up.
        AnsweredCall answered;
        answered.recvSeconds = said.recv_seconds;
        answered.subnet = frame.subnet;
        answered.device = frame.device;
        answered.switchNo = quint8(frame.switchNo);
        answered.state = quint8(frame.state);
        QString why;
        // A call whose append the journal refused as it was answered gets back the number it had then.
        journaled = keptCalls.journalAgain(answered, &why);
        arrival = answered.arrival;
        project = gDatabase.databaseName();
        // Answered all the same: it lives in memory only until its row is stored.
        if (!journaled)
            notices.journalFailed(project, QStringLiteral("could not take an answered call"), why,
                                  QVector<quint64>{arrival});
    }
    if (journaled)
        notices.journalWritten();
    keptCalls.planSync();
    KeptCall call = keptCalls.newCall(said, false, arrival);
    call.journaled = journaled;
    if (project != gDatabase.databaseName()) {
        // Answered into the journal of the project just left: it is stored there when that project is next open.
        // What the lookups know now is of the project open, so it is shown from its frame alone.
        call.project = project;
        call.shownKey = announcer.showUnsaved(said, project);
        keptCalls.leaveBehind(call);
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
        if (placingLater)
            holdUnknown(call);
        else
            keptCalls.settle({call.arrival});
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

// A call the project does not know, answered while the start's notice of a refused database is up: into the
// station's own journal, and out of the project's. One that cannot be held stays in the project's journal.
void GuestCalls::holdUnknown(const KeptCall &call)
{
    QString why;
    if (!keptCalls.hold(call, &why)) {
        qWarning().noquote() << "a guest call of a panel or switch the project does not know could not be held in the "
                                "station's own journal ("
                             << why << "): it stays in the journal of project"
                             << KeptCalls::projectNameOf(call.project);
        return;
    }
    keptCalls.settle({call.arrival});
    // Tried again while staff may be setting the project up.
    scheduleRetry(retryIntervalMs);
}

void GuestCalls::setPlacingLater(bool placing)
{
    placingLater = placing;
    if (!placing)
        placeHeldCalls();
}

void GuestCalls::placeHeldCalls()
{
    if (gDatabase.databaseName().isEmpty())
        return;
    if (!keptCalls.isFollowing())
        keptCalls.followProject();
    QString why;
    // What a station that ended while no project was open left in its transit journal: the project's now, dropped
    // where the project does not know it, as a call answered now would be.
    const QString transit = KeptCalls::transitJournalBase();
    // It goes once the project's journal holds them on disk, by its name too.
    if (keptCalls.journal().project() != transit && QFileInfo::exists(CallJournal::pathFor(transit))) {
        const QVector<CallJournal::Call> left = CallJournal::read(transit);
        if (placeCalls(transit, left, false).size() == left.size() && keptCalls.journal().sync(&why, true) &&
            !keptCalls.journal().removeJournalOf(transit, &why))
            qWarning().noquote() << "the journal" << CallJournal::pathFor(transit) << "could not be removed:" << why;
    }
    const QVector<CallJournal::Call> held = keptCalls.heldCalls();
    if (held.isEmpty())
        return;
    const QVector<quint64> placed = placeCalls(KeptCalls::heldJournalBase(), held, true);
    // They leave the station's journal once the project's holds them on disk.
    if (!placed.isEmpty() && !(keptCalls.journal().sync(&why) && keptCalls.releaseHeld(placed, &why)))
        qWarning().noquote() << "the guest calls held in the station's own journal and now in project"
                             << KeptCalls::projectNameOf(gDatabase.databaseName())
                             << "could not be let go there:" << why;
    if (placingLater && placed.size() < held.size())
        scheduleRetry(retryIntervalMs);
}

// Each call of the station's own journal of base that the project knows goes into the project's journal as a call
// answered now, marked as taken from there, and is received; one it does not know is skipped (keepUnknown) or counted
// as placed, to be dropped, and one the project's journal took already (a crash came before the station's journal
// let it go) counts as placed. Stops at the first that cannot be looked up or journaled. Answers the arrivals placed.
QVector<quint64> GuestCalls::placeCalls(const QString &base, const QVector<CallJournal::Call> &records,
                                        bool keepUnknown)
{
    QVector<quint64> placed;
    QString why;
    const QSet<quint64> taken = CallJournal::alreadyTaken(gDatabase.databaseName(), base, records);
    const quint32 source = CallJournal::Records::journalTag(base);
    // Stored together, a commit for the lot.
    SqlTransaction transaction;
    for (const CallJournal::Call &record : records) {
        if (taken.contains(record.arrival)) {
            placed.append(record.arrival);
            continue;
        }
        universalSwitchMessage msg;
        const Lookup found =
            lookUp(record.subnet, record.device, record.switchNo, record.state, record.recvSeconds, msg, why);
        if (found == Lookup::Failed)
            break;
        if (found == Lookup::NotConfigured) {
            if (!keepUnknown)
                placed.append(record.arrival);
            continue;
        }
        AnsweredCall answered;
        answered.recvSeconds = record.recvSeconds;
        answered.subnet = record.subnet;
        answered.device = record.device;
        answered.switchNo = record.switchNo;
        answered.state = record.state;
        if (!keptCalls.journalAgain(answered, &why, &record, source))
            break;
        receive(journaledFrame(record), record.recvSeconds, answered.arrival);
        placed.append(record.arrival);
    }
    if (transaction.isOpen() && !transaction.commit())
        qWarning().noquote() << "the guest calls of the station's own journal could not be stored:"
                             << gDatabase.lastErrorText();
    return placed;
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
    announceWhenCommitted(call, true, call.arrivals());
}

void GuestCalls::queueRequest(const KeptCall &call)
{
    queue(pendingRequests, call.msg);
    if (call.journaled)
        pendingArrivals[switchKey(call.msg)] += call.arrivals();
}

void GuestCalls::announceWhenCommitted(const KeptCall &call, bool opened, const QVector<quint64> &arrivals)
{
    const universalSwitchMessage msg = call.msg;
    const messageRecord record = writtenRecord(msg, opened);
    if (call.journaled)
        keptCalls.nameRowBeforeCommit(msg, !opened, arrivals);
    gDatabase.afterCommit([this, msg, record, arrivals] {
        announcer.showStored(msg, record);
        keptCalls.settle(arrivals);
    });
    const quint64 sequence = ++announced;
    gDatabase.afterRollback([this, call, opened, arrivals, sequence] {
        keptCalls.dropIntents(arrivals);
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
            keptCalls.flushJournal();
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
        KeptCall call = keptCalls.newCall(msg, true, arrivals.isEmpty() ? 0 : arrivals.last());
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
        keptCalls.flushMarks();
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
        const QVector<quint64> arrivals = calls.at(i).arrivals();
        if (outcome.kind == ServiceRequestOutcome::Nothing) {
            gDatabase.afterCommit([this, arrivals] { keptCalls.settle(arrivals); });
            continue;
        }
        universalSwitchMessage msg = calls.at(i).msg;
        msg.id = outcome.id;
        const bool opened = outcome.kind == ServiceRequestOutcome::Opened;
        if (calls.at(i).journaled)
            keptCalls.nameRowBeforeCommit(msg, !opened, arrivals);
        const messageRecord record = writtenRecord(msg, opened);
        gDatabase.afterCommit([this, msg, record, arrivals] {
            announcer.showStored(msg, record);
            keptCalls.settle(arrivals);
        });
    }
    if (transaction.commit())
        return true;
    // What the refused commit would have named is void.
    keptCalls.forgetIntents();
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
        announceWhenCommitted(call, opened, call.arrivals());
        break;
    case Stored::Nothing:
        keptCalls.settle(call.arrivals());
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

void GuestCalls::scheduleRetry(int delayMs)
{
    if (!retryTimer.isActive() || retryTimer.remainingTime() > delayMs)
        retryTimer.start(delayMs);
}

// Keeps a call that could not be stored, in its place of arrival, and shows it as not saved unless it already
// has a row (a re-open or cancel of a stored row). One not in the journal yet goes there before the reading pass
// ends.
void GuestCalls::keep(KeptCall call, const QString &why, bool show)
{
    keptCalls.followProject();
    // The log names the row a refused re-open or cancel was for.
    if (keptInEpisode++ < KeptCalls::namedPerEpisode)
        reportNotStored(call.msg, why);
    call.msg.id = 0;
    if (call.project.isEmpty())
        call.project = gDatabase.databaseName();
    if (show && !call.shownKey)
        call.shownKey = announcer.showUnsaved(call.identified ? call.msg : lookup.recalled(call.msg), call.project);
    if (call.event == 0)
        call.event = call.msg.recv_seconds;
    keptCalls.insert(call);
    scheduleRetry(retryIntervalMs);
}

// Every kept call is stored: the next failure starts a new episode, told to staff again.
void GuestCalls::endEpisode()
{
    if (keptInEpisode > KeptCalls::namedPerEpisode)
        qWarning().noquote() << keptInEpisode << "guest calls were kept while project"
                             << KeptCalls::projectNameOf(gDatabase.databaseName())
                             << "could not be written; all are stored now";
    told = false;
    keptCalls.endEpisode();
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
    if (!keptCalls.isFollowing())
        keptCalls.followProject();
    return !keptCalls.isEmpty();
}

void GuestCalls::reportNotStored(const universalSwitchMessage &msg, const QString &why)
{
    const QString project = KeptCalls::projectNameOf(gDatabase.databaseName());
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

// Stores, in the transaction under way, the requests whose debounce had run out by time (all when all is set).
bool GuestCalls::storeDueBy(qint64 time, bool all, Released &released, QString &why)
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
            qWarning().noquote() << "guest call of the journal of project" << KeptCalls::projectNameOf(call.project)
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
            // Settled by the batch without a row; while the start's notice of a refused database is up, held first.
            if (placingLater && !keptCalls.hold(call, &why))
                return false;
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
    Released released;
    knownNames.clear();
    if (!keptCalls.settleUndecided(&result.why)) {
        result.failed = true;
        noteFailure(result.why);
        return result;
    }
    {
        SqlTransaction transaction;
        result.failed = !transaction.isOpen();
        int i = 0;
        for (; !result.failed && i < keptCalls.size() && i < limit; ++i)
            result.failed = !storeDueBy(keptCalls.at(i).msg.recv_seconds, false, released, result.why) ||
                            !replayOne(keptCalls.at(i), written, result.why);
        if (!result.failed && i == keptCalls.size() && !storeDueBy(now(), takeAll, released, result.why))
            result.failed = true;
        // Before the commit, the journal names what the batch writes: a crash between the commit and the marks
        // below is told from one before the commit at the next start. A batch it cannot name is not committed.
        quint32 batch = 0;
        QVector<CallJournal::Intent> intents;
        bool named = false;
        bool inJournal = false;
        if (!result.failed) {
            QVector<CallJournal::Intent> unnamed;
            batch = keptCalls.batchToName(written, released, intents, unnamed);
            named = !intents.isEmpty();
            inJournal = unnamed.isEmpty() || keptCalls.journal().appendIntents(unnamed, &result.why);
            if (!inJournal)
                result.failed = true;
            if (named && keptCalls.crashPoint() == "before")
                ::_exit(86);
        }
        if (result.failed)
            transaction.rollback();
        else if (!transaction.commit())
            result.failed = true;
        keptCalls.batchEnded(batch, intents, !result.failed, inJournal);
        if (!result.failed && named && keptCalls.crashPoint() == "after")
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
void GuestCalls::afterReplay(const QList<Replayed> &written, const Released &released, int done)
{
    keptCalls.dropFirst(done);
    QVector<quint64> settled;
    for (const Replayed &w : written)
        if (w.needed || !w.call.identified)
            settled.append(w.call.arrival);
    for (const auto &r : released)
        settled += r.first.arrivals;
    keptCalls.settleNow(settled);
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
    keptCalls.followProject();
    if (placingLater)
        placeHeldCalls();
    if (keptCalls.isEmpty()) {
        endEpisode();
        return;
    }
    if (replayKept(retryBatch, false).failed) {
        scheduleRetry(retryIntervalMs);
        return;
    }
    if (keptCalls.isEmpty()) {
        endEpisode();
        return;
    }
    // More to write: the next batch gets the event loop's next turn.
    scheduleRetry(0);
}

void GuestCalls::takeUpJournal()
{
    keptCalls.followProject();
    placeHeldCalls();
    if (!keptCalls.isEmpty())
        scheduleRetry(0);
}

// The requests in their debounce join the kept calls, behind every one of them.
void GuestCalls::keepPendingBehind()
{
    for (const universalSwitchMessage &msg : takeDueInOrder(pendingRequests, 0, true)) {
        const QVector<quint64> arrivals = pendingArrivals.take(switchKey(msg));
        KeptCall call = keptCalls.newCall(msg, true, arrivals.isEmpty() ? 0 : arrivals.last());
        call.absorbed = arrivals.mid(0, std::max(0, int(arrivals.size()) - 1));
        call.journaled = !arrivals.isEmpty();
        call.event = std::max(now(), msg.recv_seconds);
        keptCalls.append(call);
    }
}

// What could not be written stays in the project's journal, said in the log, and leaves memory; its rows stay
// shown.
void GuestCalls::leaveKept(const QString &occasion)
{
    keptCalls.leave(occasion, reason);
    told = false;
    keptInEpisode = 0;
}

void GuestCalls::finishProject(const QString &occasion)
{
    // Every call the bus reader answered for this project is taken from it and stored here, now: none is left
    // answered into this project's journal to wait, unstored, until the project is opened again. The reader reads
    // nothing meanwhile (a call waits in the socket for a moment) and, once this project is left, answers into no
    // journal until the next is open: it keeps those calls itself, and they go into that project's journal as they
    // are taken.
    gBroadcastSocket.holdReading(true);
    gBroadcastSocket.handOnReceived();
    emit finishing();
    keptCalls.followProject();
    // The service requests still in their debounce are stored now: behind every kept call.
    if (!pendingRequests.isEmpty()) {
        if (keptCalls.isEmpty())
            storeDue(takeDueInOrder(pendingRequests, 0, true));
        else
            keepPendingBehind();
    }
    QElapsedTimer clock;
    clock.start();
    while (!keptCalls.isEmpty() && clock.elapsed() < finalAttemptMs) {
        if (replayKept(retryBatch, true).failed)
            break;
    }
    // Requests passed on to the debounce by a try that went through, when a later one failed, are kept again.
    if (!keptCalls.isEmpty())
        keepPendingBehind();
    keptCalls.flushJournal();
    keptCalls.flushMarks();
    if (keptCalls.isEmpty())
        endEpisode();
    else
        leaveKept(occasion);
    QString why;
    // A journal left in place is durable with its name in the folder.
    if (!keptCalls.journal().sync(&why, true))
        notices.journalFailed(keptCalls.journal().project(), QStringLiteral("could not be synced to disk"), why, 0);
    // An episode of a journal that cannot be written is told in the log once the project is left.
    notices.endEpisode();
    // The next statement or call takes up the journal of whichever project is open then; until then the calls
    // answered go to the station's own journal, which that project takes over.
    keptCalls.leaveProject();
    keptCalls.journal().setTransit(KeptCalls::transitJournalBase());
    gBroadcastSocket.holdReading(false);
    retryTimer.stop();
}

void GuestCalls::forgetUnsaved(const QString &why)
{
    keptCalls.forget(why);
    pendingRequests.clear();
    pendingArrivals.clear();
    told = false;
    keptInEpisode = 0;
    reason.clear();
    lockedOut = false;
    retryTimer.stop();
    // What earlier lookups found is forgotten too.
    lookup.forget();
}
