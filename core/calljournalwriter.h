#pragma once
// The one writer of the journal of guest calls (core/calljournalrecords.h, core/calljournalreaders.h).

#include "core/calljournalreaders.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace CallJournal {

// The steps a journal takes on the file system, in the order it takes them (for a test that follows them).
enum class FileStep {
    Create,     // a journal file was made
    Write,      // records were written to it
    Sync,       // its contents were synced to disk
    SyncFolder, // its folder was synced: its name (made, changed or gone) is on disk
    Rename,     // a journal was renamed (set aside, or replaced by a compacted one)
    Remove,     // a journal was removed
    CopyTail,   // a compaction is about to copy what was appended meanwhile, outside the lock (once per round)
};
using FileTrace = std::function<void(FileStep step, const QString &path)>;

// The journal of the project the station works on, shared by the thread that answers the guest calls and the GUI
// thread that stores them. Every answered call is appended here before its answer goes out, so that it outlives a
// killed station; once its row is committed it is marked written, and once every call appended is written the file
// goes away. This object is the one writer of its project's journal: every record goes through its one descriptor
// under its one lock, and only it cuts a torn tail or removes the file. Nothing slow is done under that lock (the
// answering thread waits for it): syncs to disk run on a descriptor of their own after the lock is let go, by a
// thread of this object within syncDelayMs of an append whatever the GUI thread is doing, and by sync().
class Journal
{
public:
    Journal();
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    // New calls go to the journal of this project database (none: empty). The numbering of arrivals goes on
    // after the highest one that journal names; answers the first arrival that goes there.
    // A journal found there that was written for another database file than the one now at databasePath is set
    // aside whole, renamed beside it, and not taken: setAside then names where it went (or why it could not be
    // moved, in which case no call goes to it). found, when given, receives what the journal held, as read for
    // the numbering: whoever takes its calls up works from the same reading (nothing when it was set aside).
    quint64 setProject(const QString &databasePath, QString *setAside = nullptr, Contents *found = nullptr);
    // New calls go to the journal of transitBase, the station's own, while no project can take them (the instant of
    // a project switch's database step). The project this object is pointed at next takes them over: they are
    // appended to its journal, numbered ahead of every call that comes after, and the journal of transitBase goes.
    void setTransit(const QString &transitBase);
    // The number a call has now: that of the project that took it over from the transit journal, or arrival.
    quint64 arrivalNow(quint64 arrival) const;
    QString project() const;
    // The journal of the project is another database's and could not be set aside: nothing is taken from it or
    // added to it.
    bool isForeign() const;
    // The project database whose journal the call of that arrival went to.
    QString projectOf(quint64 arrival) const;
    // The first arrival this object numbered for the journal of that project database: every call of the journal
    // below it was there before (0 when this object never went there).
    quint64 firstArrivalOf(const QString &databasePath) const;

    // Numbers the calls (arrival) in the order given and appends them, without waiting for the disk: a write the
    // system holds survives a killed process, and this object syncs it within syncDelayMs. False, why set, when
    // they could not all be written; they are numbered all the same, and none of them is in the file then.
    bool appendAnswered(QVector<Call> &calls, QString *why = nullptr);
    // Appends calls numbered before (kept calls that were not in a journal yet) to the journal of databasePath,
    // and syncs them: this project's through the one descriptor, another's (a project left) through one of its
    // own, since nothing else writes there.
    [[nodiscard]] bool appendKept(const QString &databasePath, const QVector<Call> &calls, QString *why = nullptr);
    // As appendKept, for calls moved from the station's own journal of tag source (journalTag; from: each as it
    // was there): each is followed by the mark that it was taken from there.
    [[nodiscard]] bool appendMoved(const QString &databasePath, const QVector<Call> &calls, const QVector<Call> &from,
                                   quint32 source, QString *why = nullptr);
    // The next arrival number, for a call that is kept without being appended.
    quint64 takeArrival();
    // As the free functions below, on this project's file.
    [[nodiscard]] bool markWritten(const QVector<quint64> &arrivals, QString *why = nullptr);
    [[nodiscard]] bool appendIntents(const QVector<Intent> &intents, QString *why = nullptr);
    // Makes what was appended so far durable on disk, and the file's name where it was made since the last sync.
    // withFolder syncs the folder in any case (a quit that leaves a journal leaves it durable).
    bool sync(QString *why = nullptr, bool withFolder = false);
    // Removes the file when every call appended to it is marked written, and none came after lastSeen (the
    // highest arrival the caller has seen). False when a call is still unsettled, or the file could not be
    // removed.
    bool removeIfSettled(quint64 lastSeen, QString *why = nullptr);
    // Removes the journal of another project (one this object does not append to now); its folder is synced.
    bool removeJournalOf(const QString &databasePath, QString *why = nullptr);
    // Rewrites the file with what is still unsettled when it has grown well beyond that (while calls keep coming
    // the file is never free to go): its size then follows what is unsettled, not how long it was in use. True
    // when nothing had to be done or it was done. One that failed is tried again once the file has grown by
    // CompactAtRecords records (true meanwhile); its failures are named in the log once, and counted at the end.
    bool compactIfLarge(QString *why = nullptr);
    // Calls appended and not marked written.
    quint64 unsettledCount() const;
    // Whole records in the file now.
    qint64 recordCount() const;
    // The highest arrival handed out.
    quint64 lastArrival() const;
    // The file the journal of the project is written to now: its first place, or its second while the first is
    // blocked; empty while none is open.
    QString file() const;
    // Told, on the thread that opens the journal, when it is written at its second place because something else
    // stands at its first (blocked: that path; used: the second place). Must not call back into the journal.
    using Displaced = std::function<void(const QString &blocked, const QString &used)>;
    void setDisplacedListener(Displaced listener);
    // The call of that arrival was numbered by appendAnswered but could not be written: it keeps its number, and goes
    // to the journal with it once it can (appendKept), so that it sorts where it came.
    bool wasRefused(quint64 arrival) const;
    // Appends a call answered before whose append was refused (it comes back without its number): it is numbered
    // with the oldest refused number not given again, so that it sorts where it came (a new number when none is
    // left), and appended as appendAnswered does. The call keeps its number when the write fails again.
    // A call moved from the station's own journal (from, in the journal of tag source) is followed by the mark
    // that it was taken from there.
    bool appendAgain(Call &call, QString *why = nullptr, const Call *from = nullptr, quint32 source = 0);
    // Test seam: every write is refused from now on, as on a full disk, until set back.
    void setRefusingWrites(bool refusing);
    // Test seam: follows every step taken on the file system; set before the journal is used.
    void setFileTrace(FileTrace trace);
    // The longest an appended call waits before this object syncs it to disk (SyncDelayMs); tests that follow the
    // steps one by one lengthen it.
    enum { SyncDelayMs = 500, CompactAtRecords = 4096 };
    void setSyncDelay(int ms);
    // Test seam: the clock the sync delay is counted on, in milliseconds (a steady clock when empty). The journal's
    // thread looks at it again at the latest once the delay it had left has passed in real time.
    void setClock(std::function<qint64()> nowMilliseconds);

private:
    // Arrivals as runs of consecutive numbers: calls come numbered one after another.
    class ArrivalSet
    {
    public:
        void insert(quint64 first, quint64 last);
        void erase(quint64 arrival);
        bool contains(quint64 arrival) const;
        bool isEmpty() const { return runs.empty(); }
        quint64 count() const { return total; }
        void clear();

    private:
        std::map<quint64, quint64> runs; // first -> last
        quint64 total = 0;
    };

    // A descriptor the GUI thread opens before it takes the lock, so that the answering thread never waits for
    // an open; taken by openFile when the journal is still not open then, closed by release() otherwise.
    struct Ahead
    {
        int fd = -1;
        bool existed = true;
        QString file;
        void release();
    };
    Ahead openAhead(bool create);
    // Under the lock: the file open for appending, made (with its header) when missing.
    bool openFile(QString *why, Ahead *ahead = nullptr);
    void closeFile();
    void trace(FileStep step, const QString &file) const;
    void syncLoop();
    qint64 nowMs() const;
    // Under the lock: the file (or its folder) changed on disk; the sync is due syncDelayMs after the first change
    // since the last.
    void changedOnDisk(bool folder);
    // Syncs the descriptor's contents and, when folder is set, the folder of file; outside the lock.
    bool syncOutside(int duplicate, bool folder, const QString &file, QString *why);
    void noteWritten(qint64 records);
    // Under the lock, after a write that failed and was cut back: the cut is synced by the journal's thread, and a
    // compaction copying meanwhile gives up.
    void writeFailed();
    // The steps of a compaction.
    struct Compaction;
    bool startCompaction(Compaction &c, QString *why);
    bool copyUnsettled(Compaction &c, QString *why);
    bool copyTailOutside(Compaction &c, QString *why);
    bool swapUnderLock(Compaction &c, QString *why);
    bool putInPlace(Compaction &c, QString *why);
    void compactionEnded(bool done, const QString &why);
    // The steps of pointing the journal at a project.
    QString setAsideIfForeign(const QString &databasePath, bool &another);
    void clearLeftovers(const QString &databasePath, const Contents &contents);
    bool removeSettledLeftovers(const QString &databasePath);
    bool mergeLeftovers(const QString &databasePath, const Contents &contents);
    quint64 follow(const QString &databasePath, bool another, const Contents &contents, QString *setAside,
                   QString *leftTransit);
    void takeOverTransit(const QString &transitBase, const QString &databasePath);
    bool appendEncoded(const QString &databasePath, const QVector<Call> &calls, const QByteArray &bytes, QString *why);

    mutable std::mutex mutex;
    std::condition_variable syncWanted;
    std::thread syncer;
    bool stopping = false;
    int syncDelayMs = SyncDelayMs;
    // Appended and not synced yet; the folder's entry changed and not synced yet.
    bool unsynced = false;
    bool folderUnsynced = false;
    qint64 syncDueMs = 0;
    std::function<qint64()> clockMs;
    QString path;  // the database's path
    QString place; // the file open now (first or second place); empty while none is
    Displaced displaced;
    // Writes cut back after a failure (a compaction copying meanwhile gives up), and the descriptors whose cut the
    // journal's thread is to sync.
    quint64 repairs = 0;
    std::vector<int> repairsToSync;
    // A compaction that failed is tried again once this many records are in the file; failed tries in a row.
    qint64 compactRetryAt = 0;
    int compactFailures = 0;
    QString firstCompactFailure;
    ArrivalSet refused;
    // The runs of numbers refused, in the order they were refused, not yet given again.
    std::deque<std::pair<quint64, quint64>> refusedOrder;
    // What was set aside and not yet handed to a caller who asked, by database.
    QHash<QString, QString> asideUntold;
    bool foreign = false; // the journal there is another database's and could not be moved out of the way
    int fd = -1;
    quint64 next = 1;
    bool refusing = false;
    ArrivalSet unsettled;
    qint64 records = 0;
    // Set by tests, read by the thread that writes and the one that syncs: under a lock of its own.
    mutable std::mutex traceMutex;
    FileTrace fileTrace;
    std::atomic<bool> tracing{false};
    // From which arrival on each project's journal took the calls, in order.
    QVector<QPair<quint64, QString>> segments;
    QHash<QString, quint64> firstArrivals;
    // The transit journal while new calls go there, and the first arrival they got there.
    QString transit;
    quint64 transitFirst = 0;
    // The last move out of the transit journal: the arrivals movedFrom.. (movedCount of them) are movedTo.. now.
    quint64 movedFrom = 0;
    quint64 movedTo = 0;
    quint64 movedCount = 0;
};

} // namespace CallJournal
