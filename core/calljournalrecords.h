#pragma once
// The journal of guest calls the station has answered but could not store yet: a small hidden file beside the
// project database, so that an answered call outlives a crash, a quit or a project switch while the project
// cannot be written. One fixed-size record per call, each with a checksum of its own: a record cut short by a
// crash, or damaged, is skipped on reading, and the records before and after it stand. The file is left out of
// project archives and transfers; a program that does not know it finds nothing in the project folder to mind.
// A journal begun beside an existing database names that database in its first record (a record of a kind that
// readers of older journals skip), so that a journal left beside a database made anew is not taken for its own.
// This file holds what a journal is made of: its records, how they are encoded, the places its files take beside
// the database, and how records are read and written whole on a file (for the readers, the one writer and tests).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cerrno>
#include <cstring>

#include <unistd.h>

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

// The highest arrival a record may carry. A station numbers its calls one by one from 1 and would need centuries at
// the bus's full rate to come near it; a record beyond it was not written by a station, however its checksum
// reads, and is damage: it never decides where the numbering goes on nor what another record means.
constexpr quint64 arrivalLimit = quint64(1) << 48;
// Between a call and the highest one before it in its journal, at most this many others were handed out (to the
// journals of other projects in the same run): a call further above every call before it is damage too, and so is
// one in the last stretch below the limit, so that a run numbering on after the highest call read never reaches the
// limit. Each record is judged by the sound calls before it only: a forged record never makes a real one damage.
constexpr quint64 arrivalGapLimit = quint64(1) << 32;
constexpr quint64 highestArrival = arrivalLimit - arrivalGapLimit;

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

// The mark, right behind a call in a project's journal, that the call was moved there from one of the station's own
// journals (named by sourceTag, where it had sourceArrival and the same frame and reception): the move is
// the call's append here, synced, and then the removal of the station's file. A start after a crash between the two
// finds the call in both, and skips the station's copy of it.
struct Taken
{
    quint64 arrival = 0;       // the call in this journal
    quint64 sourceArrival = 0; // its number in the station's journal
    quint32 sourceTag = 0;     // which of the station's journals (journalTag)
    qint64 recvSeconds = 0;
    quint8 subnet = 0;
    quint8 device = 0;
    quint8 switchNo = 0;
    quint8 state = 0;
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
// Not known where databasePath is no plain file of one name (a link, a second name): no project's database.
DatabaseIdentity identityOf(const QString &databasePath);
// Whether two identities name the same file; the times are compared only where both are kept.
bool sameDatabase(const DatabaseIdentity &a, const DatabaseIdentity &b);

// The journal of the project database at databasePath: "." + its file name + ".calls", in its folder.
QString pathFor(const QString &databasePath);
// The journal's second place, in the same folder: written while something that is not the station's journal (a
// folder, a link, a file of another user) stands in the first, and read with it.
QString secondPathFor(const QString &databasePath);
// True for the name of a journal file, or of one set aside (archives leave such files out).
bool isJournalName(const QString &fileName);

// What the readers and the one writer share: the encoding of each kind of record, and the file work on records.
namespace Records {

const char magic[4] = {'G', 'C', 'J', '1'};
constexpr int checksumAt = recordSize - 4;
// What a record is: a call, or the mark that the calls up to its arrival are stored.
constexpr uchar kindCall = 0;
constexpr uchar kindWritten = 1;
// The intent of a batch about to be committed (a program that does not know it skips it).
constexpr uchar kindIntent = 2;
// The first record of a journal: the database it was written for (a program that does not know it skips it).
constexpr uchar kindDatabase = 3;
// That a call was moved here from one of the station's own journals (a program that does not know it skips it).
constexpr uchar kindTaken = 4;
constexpr uchar intentHasRow = 1;
constexpr uchar intentUpdated = 2;

// FNV-1a over the record without its checksum: enough to tell a torn or scribbled record from a whole one.
quint32 checksum(const uchar *data, int length);
void encode(const Call &call, uchar *out, uchar kind = kindCall);
bool decode(const uchar *in, Call &call, uchar &kind);
void encodeIntent(const Intent &intent, uchar *out);
// A record already found whole by decode, read as an intent.
Intent decodeIntent(const uchar *in);
QByteArray encodeIdentity(const DatabaseIdentity &identity);
// A call moved here (moved, numbered for this journal) from the station's journal of tag source, where it was
// from, followed by the mark that says so.
QByteArray encodeMoved(const Call &moved, const Call &from, quint32 source);
QByteArray encodeTaken(const Taken &taken);
// A record already found whole by decode, read as a mark of a moved call.
Taken decodeTaken(const uchar *in);
// What names the station's own journal of base in the marks of the calls moved from it: its name, hashed.
quint32 journalTag(const QString &base);
// Whether the mark names that call of the station's journal of tag source.
bool isTakenFrom(const Taken &taken, const Call &from, quint32 source);
void appendRecord(QByteArray &bytes, const Call &call, uchar kind);
QByteArray encodeAll(const QVector<Call> &calls);
QByteArray encodeMarks(const QVector<quint64> &arrivals);
QByteArray encodeIntents(const QVector<Intent> &intents);

QString systemError(int error);
// Opens the journal file as what it must be (core/safefile.h): never through a link, never waiting on a pipe, and
// only a plain file of one name of the station's user (or of its shared folder's group). -1 when there is none
// (why left empty, unless create is set) or it is not the station's (why set): what stands there is left alone.
int openJournal(const QString &path, int flags, QString *why);
int openForAppend(const QString &path, bool create, QString *why);
int openForRead(const QString &path, QString *why);
// Writes all of bytes at the end of the file; on a failure what reached the file is cut off again.
bool writeAll(int fd, const QByteArray &bytes, QString *why);
// A journal begun now names its database first.
QByteArray withHeader(int fd, const QString &databasePath, const QByteArray &bytes);
bool syncFd(int fd, QString *why);
// Syncs the folder that holds file: a name made, changed or removed there is durable only then.
bool syncFolder(const QString &file, QString *why);
bool fileExists(const QString &file);
// Something stands at path that is not a journal of the station's (a folder, a link, a pipe, another user's file).
bool isBlocked(const QString &path);
// Where the journal of databasePath is written: at its second place while that holds a journal (until it is
// removed, so that its marks follow its calls), or while the first is blocked; else at its first. blocked is set
// when the first place is.
QString placeFor(const QString &databasePath, bool *blocked);
// The files that hold a journal's records, in the order they were written: its first place, then its second (used
// only while the first was blocked), each followed by the new file a compaction cut short by a crash may have left
// (what it holds beyond its journal's own records is what came after the compaction took the journal's place).
QStringList placesOf(const QString &databasePath);
// Removes file when it is the station's; true when nothing of it is left.
bool removeFile(const QString &file, QString *why);

// Hands each whole record of the journal open on fd, from where it stands to its end, to each with its index in
// the file; a torn record at the end is left. A block of records is read at a time: a long journal is never held
// whole. Answers the number of whole records.
template <typename Each> qint64 forEachRecord(int fd, Each each)
{
    QByteArray block(recordSize * 4096, Qt::Uninitialized);
    qint64 filled = 0;
    qint64 index = 0;
    for (;;) {
        const ssize_t n = ::read(fd, block.data() + filled, size_t(block.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        filled += n;
        const qint64 whole = filled / recordSize;
        for (qint64 i = 0; i < whole; ++i, ++index)
            each(reinterpret_cast<const uchar *>(block.constData()) + i * recordSize, index);
        const qint64 rest = filled - whole * recordSize;
        std::memmove(block.data(), block.constData() + whole * recordSize, size_t(rest));
        filled = rest;
    }
    return index;
}

} // namespace Records

} // namespace CallJournal
