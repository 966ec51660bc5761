#pragma once
// The answered guest calls the project has not stored yet, and the journal that keeps them across a crash, a quit or
// a project switch (core/calljournal.h). Owned by GuestCalls, which decides when a call is written; this object
// holds the calls kept meanwhile in the order they are to be written, puts each one into its project's journal,
// tells the journal which calls are settled once their rows are committed (and removes it, or compacts it, once
// that allows), names the rows a transaction writes before it commits, takes up the journal of each project opened,
// and tells staff when kept calls are in this station's memory only. Lives on the GUI thread; only the journal is
// shared with the thread that answers the calls.

#include "core/calljournal.h"
#include "devicelink/messagerecords.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QVector>

#include <functional>
#include <mutex>
#include <utility>

class GuestCallAnnouncer;
class GuestCallNotices;
struct AnsweredCall;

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

    // The calls it settles once its row is committed: those it absorbed, then itself.
    QVector<quint64> arrivals() const;
};

class KeptCalls : public QObject
{
    Q_OBJECT

public:
    // Kept calls of one episode named in the log one by one; the rest are counted when the episode ends.
    static constexpr int namedPerEpisode = 20;
    // A project as the log names it: its database file's name without the extension.
    static QString projectNameOf(const QString &databasePath);

    // A row written in the transaction under way, and the calls it settles once committed.
    struct RowWritten
    {
        universalSwitchMessage msg;
        bool updated = false;
        QVector<quint64> arrivals;
    };
    // A kept call a try wrote, with the row it needed (if it did).
    struct Replayed
    {
        KeptCall call;
        bool needed = false; // a row was written for it
        messageRecord record;
    };
    using Released = QList<std::pair<RowWritten, messageRecord>>;

    // Shows the calls through announcer and tells notices of the journal's failures; now is the station's clock;
    // debouncing says whether requests in their debounce still stand for calls of the journal.
    KeptCalls(GuestCallAnnouncer &announcer, GuestCallNotices &notices, std::function<qint64()> now,
              std::function<bool()> debouncing, QObject *parent = nullptr);
    ~KeptCalls() override;

    CallJournal::Journal &journal() { return callJournal; }
    // Set in the environment of a station started by a test: the process ends at once right before ("before") or
    // right after ("after") the commit of a batch of kept calls, as a crash there would end it.
    const QByteArray &crashPoint() const { return crashAt; }

    // The kept calls, in the order they are to be written.
    bool isEmpty() const { return kept.isEmpty(); }
    int size() const { return int(kept.size()); }
    const KeptCall &at(int i) const { return kept.at(i); }
    // Keeps a call in its place (by the moment it takes its place, then by arrival); one not in the journal yet
    // goes there before the reading pass ends.
    void insert(const KeptCall &call);
    // Keeps a call behind every one kept.
    void append(const KeptCall &call) { kept.append(call); }
    // The oldest count calls were written: they leave the list.
    void dropFirst(int count);

    // A new call of msg, numbered (arrival, or the journal's next number).
    KeptCall newCall(const universalSwitchMessage &msg, bool identified, quint64 arrival = 0);
    // For the thread that answers the calls: appends a batch of answered calls to the journal, numbering them;
    // a call that could not be appended gets arrival 0 (why, when given, says why). Safe from any thread.
    void journalAnswered(QVector<AnsweredCall> &calls, QString *why = nullptr);
    // For the GUI thread: appends a call answered before whose append was refused, numbered where it came; false
    // (why set) when it could not be written again. It is numbered either way.
    // A call moved from the station's own journal (from, in the journal of tag source) is marked as taken from
    // there, so that a take-up of that journal after a crash before it went skips it.
    bool journalAgain(AnsweredCall &call, QString *why = nullptr, const CallJournal::Call *from = nullptr,
                      quint32 source = 0);
    // Hands each call of the arrivals first to last, read back from the journal they went to, to take; answers
    // how many were found. reportUnread names in the log those that were not.
    int readBack(quint64 first, quint64 last, const std::function<void(const CallJournal::Call &)> &take);
    void reportUnread(quint64 first, quint64 last, int found) const;

    // The calls of these arrivals are stored: marked in the journal once per turn of the event loop (settle), or
    // at once (settleNow); the journal goes once nothing in it is waiting.
    void settle(const QVector<quint64> &arrivals);
    void settleNow(const QVector<quint64> &arrivals);
    void flushMarks();
    // Syncs the journal within the second: what a power cut may take.
    void planSync();
    // Writes the kept calls not yet in their project's journal to it, with one sync to disk; planned once per
    // reading pass.
    void flushJournal();
    void planFlush();

    // The kept calls in memory are those of the project gDatabase is on; the journal of the project now open is
    // taken up (callsTakenUp once its calls are kept).
    void followProject();
    bool isFollowing() const;
    // The project whose journal the kept calls are of (empty once left).
    const QString &project() const { return journalProject; }
    // The next statement or call takes up the journal of whichever project is open then.
    void leaveProject() { journalProject.clear(); }
    // A call stays in the journal of a project left, and shown.
    void leaveBehind(const KeptCall &call);
    // What could not be written stays in the project's journal, said in the log (why: the reason the writes
    // failed), and leaves memory; its rows stay shown.
    void leave(const QString &occasion, const QString &why);
    // Every kept call is stored, or left: the next time calls are in memory only is told to staff again.
    void endEpisode() { toldAtRisk = false; }
    // Names every kept call in the log as lost and forgets them, their journals too.
    void forget(const QString &why);

    // The station's own journal, beside the projects and tied to no database: the calls answered while the start's
    // notice of a refused database was up whose panel or switch the project in use did not know (they may be the
    // database refused's), kept until a project opened knows them. Written by this thread alone.
    static QString heldJournalBase();
    // The station's own journal of the calls answered while no project is open (the instant of a project switch's
    // database step): taken over by the next project (CallJournal::Journal::setTransit).
    static QString transitJournalBase();
    // Puts the call there, synced; false (why set) when it could not.
    [[nodiscard]] bool hold(const KeptCall &call, QString *why);
    // The calls held there, oldest first.
    QVector<CallJournal::Call> heldCalls();
    // These held calls are in the project's journal now: they leave the station's, which goes once it holds none.
    [[nodiscard]] bool releaseHeld(const QVector<quint64> &arrivals, QString *why);

    // Names a row the transaction under way writes, with the calls it settles, in the journal right before the
    // transaction commits.
    void nameRowBeforeCommit(const universalSwitchMessage &msg, bool updated, const QVector<quint64> &arrivals);
    // The transaction was rolled back: what it would have named for these calls (for all, in forgetIntents) is void.
    void dropIntents(const QVector<quint64> &arrivals);
    void forgetIntents() { transactionIntents.clear(); }
    // Settles the batches the journal names without their calls marked written. False, why set, when the rows
    // could not be read; nothing is settled then.
    bool settleUndecided(QString *why);
    // The number of the batch about to be committed, its intents, and those of them the journal does not hold yet;
    // 0 when the batch names nothing.
    quint32 batchToName(const QList<Replayed> &written, const Released &released, QVector<CallJournal::Intent> &intents,
                        QVector<CallJournal::Intent> &unnamed);
    // The batch named with these intents committed, or was refused (inJournal: its intents are all in the journal).
    void batchEnded(quint32 batch, const QVector<CallJournal::Intent> &intents, bool committed, bool inJournal);

    // Tells staff where the journal went when its place was blocked. On the window's thread, outside the journal's
    // work: the bus reader's thread only notes it, and the take-up of the calls it answered tells it.
    void tellDisplaced();

signals:
    // Calls were taken up from a project's journal: they are to be written soon.
    void callsTakenUp();

private:
    void removeJournalIfSettled();
    bool writeIntentsOfTransaction();
    QVector<CallJournal::Intent> batchIntents(quint32 batch, const QList<Replayed> &written,
                                              const Released &released) const;
    // One take-up of a project's journal: which of its calls it takes, and the rows still shown for calls of it.
    struct TakeUp
    {
        QString project;
        bool first = false;
        QSet<quint64> left;
        quint64 ours = 0;
        QHash<quint64, quint64> shown;

        bool takes(const CallJournal::Call &record) const;
    };
    void takeUpCalls(const QString &project, quint64 taken, const CallJournal::Contents &found);
    TakeUp beginTakeUp(const QString &project, quint64 taken);
    void keepFromJournal(TakeUp &takeUp, const CallJournal::Call &record);
    void leaveAside(TakeUp &takeUp, const CallJournal::Call &record, QVector<quint64> &leftAside);
    void reportAtRisk(const QString &project, const QString &why, const QVector<quint64> &calls);
    void nameLost(const KeptCall &call, const QString &why) const;
    bool isReceptionPlausible(qint64 recvSeconds) const;

    const QByteArray crashAt;
    GuestCallAnnouncer &announcer;
    GuestCallNotices &notices;
    std::function<qint64()> clockNow;
    std::function<bool()> debouncing;
    CallJournal::Journal callJournal;
    CallJournal::Journal heldJournal;
    // Where the journal went, noted by the thread that opened it and not told yet.
    std::mutex displacedMutex;
    QVector<QPair<QString, QString>> displacedUntold;
    QList<KeptCall> kept;
    QTimer syncTimer;
    // Retries the writing of kept calls the journal refused.
    QTimer flushRetry;
    // Staff have been told that the kept calls are not on disk either.
    bool toldAtRisk = false;
    // The project whose journal the kept calls are of: the calls in memory and in its journal are one list.
    QString journalProject;
    bool flushPlanned = false;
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
