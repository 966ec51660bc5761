#pragma once
// The journal of guest calls the station has answered but could not store yet: a small hidden file beside the
// project database, so that an answered call outlives a crash, a quit or a project switch while the project
// cannot be written. One fixed-size record per call, each with a checksum of its own: a record cut short by a
// crash, or damaged, is skipped on reading, and the records before and after it stand. The file is left out of
// project archives and transfers; a program that does not know it finds nothing in the project folder to mind.
// A journal begun beside an existing database names that database in its first record (a record of a kind that
// readers of older journals skip), so that a journal left beside a database made anew is not taken for its own.

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVector>

namespace CallJournal {

// One call: what its frame said, when it came, and what was looked up for it when that could be done.
struct Call
{
    quint64 arrival = 0; // the station's arrival order
    qint64 recvSeconds = 0;
    // When it takes its place among the others: its reception, or for a service request kept when its debounce
    // ran out, that moment (at most 32767 seconds after its reception). Calls are written in this order.
    qint64 eventSeconds = 0;
    quint8 subnet = 0;
    quint8 device = 0;
    quint8 switchNo = 0;
    quint8 state = 0;
    bool identified = false; // the five values below are filled
    qint32 panelId = 0;
    qint32 roomId = 0;
    qint32 messageId = 0;
    qint32 messageType = 0;
    qint32 messageStatus = 0;
};

constexpr int recordSize = 52;

// The reception times a record may carry: from 1970 to the end of year 9999. A record with any other time is
// damaged, however its checksum reads.
constexpr qint64 earliestSeconds = 0;
constexpr qint64 latestSeconds = 253402300799;
bool isTimeInRange(qint64 seconds);

// Named in the journal, synced, before a batch of kept calls is committed: one record per call of the batch, and
// one per row the batch writes, with what identifies that row. A crash after the commit but before the calls are
// marked written leaves the batch's intents without their marks; the rows named tell then whether the commit
// happened: a row inserted is there with these values, a row updated has the status given.
struct Intent
{
    quint32 batch = 0;
    quint64 arrival = 0;  // the call; 0 for a row of a service request written in the batch by itself
    bool hasRow = false;  // the batch wrote the row below
    bool updated = false; // the row was there before and the batch changed its status to messageStatus
    qint32 rowId = 0;
    qint64 recvSeconds = 0;
    qint32 panelId = 0;
    qint32 messageId = 0;
    qint32 messageType = 0;
    qint32 messageStatus = 0;
};

// What tells one database file from another for as long as it lives: its inode and, where the file system keeps
// it, the time it was made. SQLite writes a database in place, and a project renamed keeps both, so a journal
// finds its database again; a database deleted and made anew, or another file put in its place, is another
// database even where the inode number comes round again. The device number is left out: a disk may get another
// one at the next boot. Nothing is written into the database for it: its schema is the project's, and other
// programs read it.
struct DatabaseIdentity
{
    quint64 inode = 0; // 0: no database file there (yet)
    qint64 bornSeconds = 0;
    quint32 bornNanoseconds = 0; // both 0 where the file system does not keep the time
    bool isKnown() const { return inode != 0; }
    bool hasBirth() const { return bornSeconds != 0 || bornNanoseconds != 0; }
};
DatabaseIdentity identityOf(const QString &databasePath);
// Whether two identities name the same file; the times are compared only where both are kept.
bool sameDatabase(const DatabaseIdentity &a, const DatabaseIdentity &b);
// The identity of the database the journal at databasePath's place was written for, from its first record; not
// known for a journal written before journals carried it, or without a database then.
DatabaseIdentity journalIdentity(const QString &databasePath);

// The journal of the project database at databasePath: "." + its file name + ".calls", in its folder.
QString pathFor(const QString &databasePath);
// True for the name of a journal file, or of one set aside (archives leave such files out).
bool isJournalName(const QString &fileName);

// Appends the calls and syncs the file to disk; false (why says why) when not all of them are on disk.
[[nodiscard]] bool append(const QString &databasePath, const QVector<Call> &calls, QString *why = nullptr);
// Notes that the calls of these arrivals are stored; they are not read again. Nothing is written when there is no
// journal.
[[nodiscard]] bool markWritten(const QString &databasePath, const QVector<quint64> &arrivals, QString *why = nullptr);
// Appends the intents of a batch and syncs the file to disk. Nothing is written when there is no journal.
[[nodiscard]] bool appendIntents(const QString &databasePath, const QVector<Intent> &intents, QString *why = nullptr);
// Makes the journal hold exactly these calls, replacing the file whole; no calls removes it.
[[nodiscard]] bool rewrite(const QString &databasePath, const QVector<Call> &calls, QString *why = nullptr);
// The calls of the journal not yet stored, in the order they are to be written; a damaged or torn record is
// skipped. Empty without a journal. lastArrival, when given, is set to the highest arrival the journal names.
// openIntents, when given, receives the intents of every batch some call of which is still unmarked (a batch
// whose commit may or may not have happened), and lastBatch the highest batch the journal names.
QVector<Call> read(const QString &databasePath, quint64 *lastArrival = nullptr, QVector<Intent> *openIntents = nullptr,
                   quint32 *lastBatch = nullptr);

// All that read finds in a journal, at once.
struct Contents
{
    QVector<Call> calls;
    quint64 lastArrival = 0;
    QVector<Intent> openIntents;
    quint32 lastBatch = 0;
};

// The journal of the project the station works on, shared by the thread that answers the guest calls and the GUI
// thread that stores them. Every answered call is appended here before its answer goes out, so that it outlives a
// killed station; once its row is committed it is marked written, and once every call appended is written the file
// goes away. The file is kept open between appends; all of it is done under one lock, so that the answering
// thread never writes into a file the GUI thread has just removed.
class Journal
{
public:
    Journal() = default;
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
    // system holds survives a killed process. False, why set, when they could not all be written; they are
    // numbered all the same, and none of them is in the file then.
    bool appendAnswered(QVector<Call> &calls, QString *why = nullptr);
    // The next arrival number, for a call that is kept without being appended.
    quint64 takeArrival();
    // As the free functions below, on this project's file.
    [[nodiscard]] bool markWritten(const QVector<quint64> &arrivals, QString *why = nullptr);
    [[nodiscard]] bool appendIntents(const QVector<Intent> &intents, QString *why = nullptr);
    // Makes what was appended so far durable on disk.
    bool sync(QString *why = nullptr);
    // Removes the file when no call appended after lastSeen came meanwhile: every call the caller has seen is
    // written. False when a call it has not seen yet is in the file, or the file could not be removed.
    bool removeIfSettled(quint64 lastSeen, QString *why = nullptr);
    // The highest arrival handed out.
    quint64 lastArrival() const;
    // Test seam: every write is refused from now on, as on a full disk, until set back.
    void setRefusingWrites(bool refusing);

private:
    bool openFile(QString *why);
    void closeFile();

    mutable QMutex mutex;
    QString path;         // the database's path
    bool foreign = false; // the journal there is another database's and could not be moved out of the way
    int fd = -1;
    quint64 next = 1;
    bool refusing = false;
    // From which arrival on each project's journal took the calls, in order.
    QVector<QPair<quint64, QString>> segments;
    QHash<QString, quint64> firstArrivals;
};

} // namespace CallJournal
