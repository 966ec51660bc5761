#pragma once
// The station's guest calls: what the wall panels' universal switches raise, from the moment the bus answered them
// until their rows are stored. One object, made by the program and handed to whoever needs it (the intake that
// takes the frames off the bus, the pages that show the calls); it lives on the GUI thread, but for the journal it
// shares with the thread that answers the calls.
//
// Every answered call is in the project's journal (core/calljournal.h) before or as its answer goes out, so that a
// killed station loses none: the answering thread appends it there (answeredCallSink), and a call answered by any
// other way is appended here when it is taken. A call leaves the journal once its row is committed: an alarm's
// row at once, a service request's once its debounce has run out and the request is stored. Before each commit the
// journal names the rows the transaction writes, so that a crash between the commit and the marks is told apart at
// the next start from one before the commit, and no call is written twice.
//
// What staff see is what is stored. A call is announced as stored only once its row is committed; a call whose
// row could not be written, whose transaction was rolled back (another program's lock, a full disk), or whose
// panel and message could not be looked up is announced as not saved (id 0) and kept, in arrival order with its
// reception time. While any call is kept, every new one is kept behind it without trying, whatever the failure
// was. The kept calls are written when the project can be written again (retried every few seconds), by the same
// rules as live ones at their reception time: an alarm gets its row, a service request goes through its debounce.
// At quit and when the project is left, one last bounded try writes them and the requests still in their
// debounce; what remains stays in the project's journal and is written when the project is next opened. Calls kept
// for a project left stay shown, and are not announced again when they are written there later.
// Staff are told once per such episode.

#include "core/calljournal.h"
#include "core/messagestore.h"
#include "devicelink/messagerecords.h"
#include "model/guestcallannouncer.h"
#include "model/guestcalllookup.h"
#include "model/guestcallnotices.h"
#include "model/guestrequests.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QVector>

#include <functional>

class GuestMessageModel;
struct AnsweredCall;

class GuestCalls : public QObject
{
    Q_OBJECT

public:
    // Announces to model (none: on the hub only).
    explicit GuestCalls(GuestMessageModel *model = nullptr, QObject *parent = nullptr);
    ~GuestCalls() override;

    // The current time in whole seconds since 1970 (UTC). Tests replace the clock; an empty function restores the
    // platform clock.
    qint64 now() const;
    void setClock(const std::function<qint64()> &clock);

    // Looks the panel and message of a frame up (as GuestCallLookup::lookUp, at now() when recvSeconds is 0).
    [[nodiscard]] GuestRequests::Lookup lookUp(quint8 subnet, quint8 device, int switchNo, int state,
                                               qint64 recvSeconds, universalSwitchMessage &msg, QString &why);
    // As lookUp at now(): true when found.
    [[nodiscard]] bool identify(quint8 subnet, quint8 device, int switchNo, int state, universalSwitchMessage &msg);

    // For the thread that answers the calls: appends a batch of answered calls to the journal, numbering them;
    // a call that could not be appended gets arrival 0 (why, when given, says why). Safe from any thread.
    void journalAnswered(QVector<AnsweredCall> &calls, QString *why = nullptr);
    // A universal-switch frame from the panel subnet/device, already answered, received at recvSeconds (now() when
    // 0). arrival is the number the journal gave it (0: not in the journal yet, it is appended now). An alarm is
    // logged at once, a service request joins the pending list for its debounce, a frame whose panel and message
    // cannot be looked up is shown as not saved and kept; one from a panel or switch that is not configured is
    // dropped.
    void receive(const GuestRequests::SwitchFrame &frame, qint64 recvSeconds = 0, quint64 arrival = 0);
    // Calls the bus reader answered into the journal alone (the arrivals first to last), while this thread was too
    // far behind to hold them in memory: read back from the journal and received as they came.
    void takeUpAnswered(quint64 first, quint64 last);
    // As receive, from the fields of a frame.
    void receive(quint8 subnet, quint8 device, int switchNo, int state, qint64 recvSeconds = 0);

    // Service requests waiting for their debounce, in arrival order.
    const QList<universalSwitchMessage> &pending() const { return pendingRequests; }
    // Stores the requests whose debounce has run out by now() (the switch timer does this every second).
    void storeDueRequests();
    // Stores the debounced service requests that fell due together and announces each one stored. They are
    // written in one transaction; when any write or the commit fails, nothing of it is kept or announced and each
    // request is stored again on its own, so that every one gets its own outcome and only what was stored is
    // announced. A request that cannot be stored is kept.
    void storeDue(const QList<universalSwitchMessage> &due);

    // The calls kept because they could not be stored yet.
    int unsavedCount() const { return int(kept.size()); }
    // Writes what it can of the kept calls now, oldest first (the retry timer does this every retry interval).
    void retryUnsaved();
    // How long the kept calls wait between two tries; tests shorten it.
    void setRetryInterval(int ms) { retryIntervalMs = ms; }
    // Names every kept call in the log as lost and forgets them, their journal too, the requests in their debounce
    // and the panels and messages that lookups found (a test starts afresh).
    void forgetUnsaved(const QString &why);
    // Takes up the journal of the project gDatabase is on, if that has not been done, and writes its calls soon.
    void takeUpJournal();
    // The last try before quitting or leaving the project (occasion says which, for the log): the kept calls and
    // the requests still in their debounce are written, for at most a few seconds; what remains stays in the
    // project's journal, which is said in the log, and is no longer kept in memory.
    void finishProject(const QString &occasion);

    // The journal the answered calls go to.
    CallJournal::Journal &journal() { return callJournal; }

signals:
    // finishProject begins: whoever still holds calls taken off the bus hands them on now, so that they are written
    // with the rest.
    void finishing();

private:
    // A call the project has not stored yet.
    struct KeptCall
    {
        quint64 arrival = 0;          // arrival order, its number in the journal
        qint64 event = 0;             // when it takes its place: its reception, or when its debounce ran out
        universalSwitchMessage msg{}; // ids filled once identified; id 0
        bool identified = false;      // false: only what the frame says is known
        quint64 shownKey = 0;         // the not-saved row shown for it; 0 when none is shown
        QString project;              // the database file it belongs in
        bool journaled = false;       // it is in the project's journal on disk
        QVector<quint64> absorbed;    // earlier calls of the same panel switch it stands for in the debounce
        bool fromJournal = false;     // its ids were read from a journal: they must name what the project has
    };
    // A row written in the transaction under way, and the calls it settles once committed.
    struct RowWritten
    {
        universalSwitchMessage msg;
        bool updated = false;
        QVector<quint64> arrivals;
    };

    // The live path.
    void logAlarm(KeptCall call);
    void queueRequest(const KeptCall &call);
    bool storeTogether(const QList<KeptCall> &calls);
    void storeAndAnnounce(KeptCall call, bool behind);
    void announceWhenCommitted(const KeptCall &call, bool opened, const QVector<quint64> &arrivals);
    void nameRowBeforeCommit(const universalSwitchMessage &msg, bool updated, const QVector<quint64> &arrivals);
    bool writeIntentsOfTransaction();
    KeptCall newCall(const universalSwitchMessage &msg, bool identified, quint64 arrival = 0);
    QVector<quint64> arrivalsOf(const KeptCall &call) const;

    // Marks in the journal, once per reading pass; the journal goes once nothing in it is waiting.
    void settle(const QVector<quint64> &arrivals);
    void flushMarks();
    void removeJournalIfSettled();
    void planSync();

    // Kept calls.
    void keep(KeptCall call, const QString &why, bool show);
    void noteFailure(const QString &why);
    bool keepingWithoutTrying();
    void endEpisode();
    void reportNotStored(const universalSwitchMessage &msg, const QString &why);
    void reportAtRisk(const QString &project, const QString &why, int calls);
    void nameLost(const KeptCall &call, const QString &why) const;
    void flushJournal();
    void planFlush();
    void scheduleRetry(int delayMs);
    void followProject();
    void takeUpCalls(const QString &project, quint64 taken, const CallJournal::Contents &found);
    void leaveKept(const QString &occasion);
    void leaveBehind(const KeptCall &call);
    void keepPendingBehind();

    // Writing the kept calls.
    struct Replay
    {
        int done = 0; // kept calls written, dropped or passed on to the debounce, from the oldest on
        bool failed = false;
        QString why;
    };
    struct Replayed
    {
        KeptCall call;
        bool needed = false; // a row was written for it
        messageRecord record;
    };
    Replay replayKept(int limit, bool takeAll);
    bool replayOne(KeptCall call, QList<Replayed> &written, QString &why);
    bool namesKnown(const universalSwitchMessage &msg, QString &unknown, QString &why);
    bool isReceptionPlausible(qint64 recvSeconds) const;
    bool storeDueBy(qint64 time, bool all, QList<std::pair<RowWritten, messageRecord>> &released, QString &why);
    void afterReplay(const QList<Replayed> &written, const QList<std::pair<RowWritten, messageRecord>> &released,
                     int done);
    bool settleUndecided(QString *why);
    quint32 batchToName(const QList<Replayed> &written, const QList<std::pair<RowWritten, messageRecord>> &released,
                        QVector<CallJournal::Intent> &intents, QVector<CallJournal::Intent> &unnamed);
    QVector<CallJournal::Intent> batchIntents(quint32 batch, const QList<Replayed> &written,
                                              const QList<std::pair<RowWritten, messageRecord>> &released) const;

    // Set in the environment of a station started by a test: the process ends at once right before ("before") or
    // right after ("after") the commit of a batch of kept calls, as a crash there would end it.
    const QByteArray crashPoint;
    std::function<qint64()> clockFunction;
    GuestCallLookup lookup;
    GuestCallAnnouncer announcer;
    CallJournal::Journal callJournal;
    GuestCallNotices notices;

    QList<universalSwitchMessage> pendingRequests;
    // The arrivals each request in its debounce stands for, by panel switch: settled when its row is committed.
    QHash<quint32, QVector<quint64>> pendingArrivals;

    QList<KeptCall> kept;
    int retryIntervalMs = 3000;
    QTimer retryTimer;
    QTimer syncTimer;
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
    bool flushPlanned = false;
    // Calls announced to be stored when their transaction commits, counted: the last one's rollback handler runs
    // last, and flushes what the rolled-back transaction left to keep.
    quint64 announced = 0;
    // The rows the transaction under way writes, named in the journal right before it commits.
    QVector<CallJournal::Intent> transactionIntents;
    // The intents of batches found in the journal without their calls marked written: settled against the
    // project's rows before anything else is written. The last batch number used in the journal.
    QVector<CallJournal::Intent> undecided;
    quint32 lastBatch = 0;
    // The batch of kept calls whose commit failed last, and its intents, which are in the journal: a retry of the
    // same calls under the same number names only what the failed try did not, so that a lock held for an hour
    // does not grow the journal by a set of intents every few seconds. 0 when the last try committed.
    quint32 voidBatch = 0;
    QVector<CallJournal::Intent> voidIntents;
    // What the project was found to hold of the panel, room and message a call names ("7 3 12"), for one try of the
    // kept calls.
    QHash<QString, LogRowReferences> knownNames;
    // Calls settled and not yet marked in the journal; the highest arrival this object has taken.
    QVector<quint64> marks;
    bool marksPlanned = false;
    quint64 lastSeenArrival = 0;
    // Not-saved rows still shown for calls kept in the journals of projects left, by project and arrival: taken
    // over again, not announced anew, when the calls are written there.
    QHash<QString, QHash<quint64, quint64>> shownElsewhere;
    // The calls this run left in the journals of projects left, by project; and the projects whose journals this
    // run took up whole.
    QHash<QString, QSet<quint64>> leftBehind;
    QSet<QString> takenUp;
};
