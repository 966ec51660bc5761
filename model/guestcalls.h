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
// Staff are told once per such episode. The kept calls and the journal are held by KeptCalls (model/keptcalls.h);
// this object decides when and how they are written.

#include "core/calljournal.h"
#include "core/messagestore.h"
#include "devicelink/answeredcall.h"
#include "devicelink/messagerecords.h"
#include "model/guestcallannouncer.h"
#include "model/guestcalllookup.h"
#include "model/guestcallnotices.h"
#include "model/guestrequests.h"
#include "model/keptcalls.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QVector>

#include <functional>

class GuestMessageModel;

class GuestCalls : public QObject, public AnsweredCallJournal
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
    void journalAnswered(QVector<AnsweredCall> &calls, QString *why);
    void journalAnswered(QVector<AnsweredCall> &calls) override { journalAnswered(calls, nullptr); }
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
    int unsavedCount() const { return keptCalls.size(); }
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
    CallJournal::Journal &journal() { return keptCalls.journal(); }

    // Set while the start's notice of a refused database is up (the station goes on with a new database, which knows
    // no panel yet): a call whose panel or switch the project does not know is then held in the station's own
    // journal rather than dropped, as it may be the database refused's, and stored in the first project opened that
    // knows it (this one once staff have set it up, or the database refused once it is sound again and opened).
    void setPlacingLater(bool placing);
    // Stores the held calls that the project now open knows; the others stay held. Done when a project's journal is
    // taken up, and at every retry while calls are held.
    void placeHeldCalls();

signals:
    // finishProject begins: whoever still holds calls taken off the bus hands them on now, so that they are written
    // with the rest.
    void finishing();

private:
    using RowWritten = KeptCalls::RowWritten;
    using Replayed = KeptCalls::Replayed;
    using Released = KeptCalls::Released;

    // The live path.
    void holdUnknown(const KeptCall &call);
    QVector<quint64> placeCalls(const QString &base, const QVector<CallJournal::Call> &records, bool keepUnknown);
    void logAlarm(KeptCall call);
    void queueRequest(const KeptCall &call);
    bool storeTogether(const QList<KeptCall> &calls);
    void storeAndAnnounce(KeptCall call, bool behind);
    void announceWhenCommitted(const KeptCall &call, bool opened, const QVector<quint64> &arrivals);

    // Kept calls.
    void keep(KeptCall call, const QString &why, bool show);
    void noteFailure(const QString &why);
    bool keepingWithoutTrying();
    void endEpisode();
    void reportNotStored(const universalSwitchMessage &msg, const QString &why);
    void scheduleRetry(int delayMs);
    void leaveKept(const QString &occasion);
    void keepPendingBehind();

    // Writing the kept calls.
    struct Replay
    {
        int done = 0; // kept calls written, dropped or passed on to the debounce, from the oldest on
        bool failed = false;
        QString why;
    };
    Replay replayKept(int limit, bool takeAll);
    bool replayOne(KeptCall call, QList<Replayed> &written, QString &why);
    bool namesKnown(const universalSwitchMessage &msg, QString &unknown, QString &why);
    bool storeDueBy(qint64 time, bool all, Released &released, QString &why);
    void afterReplay(const QList<Replayed> &written, const Released &released, int done);

    std::function<qint64()> clockFunction;
    GuestCallLookup lookup;
    GuestCallAnnouncer announcer;
    GuestCallNotices notices;

    QList<universalSwitchMessage> pendingRequests;
    // The arrivals each request in its debounce stands for, by panel switch: settled when its row is committed.
    QHash<quint32, QVector<quint64>> pendingArrivals;

    // The calls kept and their journal.
    KeptCalls keptCalls;
    int retryIntervalMs = 3000;
    QTimer retryTimer;
    // Staff have been told of the present episode of failures.
    bool told = false;
    // Calls kept in the present episode: a long lock keeps thousands, and the log names the first ones only.
    int keptInEpisode = 0;
    // Why the last write failed: the reason given for the calls kept behind it without trying.
    QString reason;
    // The last failure was another program's lock: the calls kept behind it are not even looked up, so that the
    // window does not wait for the lock once per call.
    bool lockedOut = false;
    // Calls announced to be stored when their transaction commits, counted: the last one's rollback handler runs
    // last, and flushes what the rolled-back transaction left to keep.
    quint64 announced = 0;
    // What the project was found to hold of the panel, room and message a call names ("7 3 12"), for one try of the
    // kept calls.
    QHash<QString, LogRowReferences> knownNames;
    // Calls of panels or switches the project does not know are held, not dropped (setPlacingLater).
    bool placingLater = false;
};
