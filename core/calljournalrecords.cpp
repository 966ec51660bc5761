#include "core/calljournalrecords.h"

#include "core/safefile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

namespace CallJournal {

namespace Records {

quint32 checksum(const uchar *data, int length)
{
    quint32 hash = 2166136261u;
    for (int i = 0; i < length; ++i) {
        hash ^= data[i];
        hash *= 16777619u;
    }
    return hash;
}

void encode(const Call &call, uchar *out, uchar kind)
{
    std::memset(out, 0, recordSize);
    std::memcpy(out, magic, 4);
    qToLittleEndian<quint64>(call.arrival, out + 4);
    qToLittleEndian<qint64>(call.recvSeconds, out + 12);
    out[20] = call.subnet;
    out[21] = call.device;
    out[22] = call.switchNo;
    out[23] = call.state;
    out[24] = call.identified ? 1 : 0;
    out[25] = kind;
    // Compared before subtracting: a time far out of range must not overflow.
    // The difference of two times is exact in unsigned arithmetic once the later one is known.
    const quint64 delay =
        call.eventSeconds <= call.recvSeconds ? 0 : quint64(call.eventSeconds) - quint64(call.recvSeconds);
    qToLittleEndian<quint16>(quint16(std::min<quint64>(delay, 32767)), out + 26);
    qToLittleEndian<qint32>(call.panelId, out + 28);
    qToLittleEndian<qint32>(call.roomId, out + 32);
    qToLittleEndian<qint32>(call.messageId, out + 36);
    qToLittleEndian<qint32>(call.messageType, out + 40);
    qToLittleEndian<qint32>(call.messageStatus, out + 44);
    qToLittleEndian<quint32>(checksum(out, checksumAt), out + checksumAt);
}

bool decode(const uchar *in, Call &call, uchar &kind)
{
    if (std::memcmp(in, magic, 4) != 0 || qFromLittleEndian<quint32>(in + checksumAt) != checksum(in, checksumAt))
        return false;
    call.arrival = qFromLittleEndian<quint64>(in + 4);
    call.recvSeconds = qFromLittleEndian<qint64>(in + 12);
    call.subnet = in[20];
    call.device = in[21];
    call.switchNo = in[22];
    call.state = in[23];
    call.identified = in[24] != 0;
    kind = in[25];
    if (kind == kindCall && !isTimeInRange(call.recvSeconds))
        return false;
    // Only a call's time is in range, and within range the sum cannot overflow; the other kinds carry no place
    // of their own.
    call.eventSeconds = kind == kindCall ? call.recvSeconds + qFromLittleEndian<quint16>(in + 26) : call.recvSeconds;
    call.panelId = qFromLittleEndian<qint32>(in + 28);
    call.roomId = qFromLittleEndian<qint32>(in + 32);
    call.messageId = qFromLittleEndian<qint32>(in + 36);
    call.messageType = qFromLittleEndian<qint32>(in + 40);
    call.messageStatus = qFromLittleEndian<qint32>(in + 44);
    return true;
}

void encodeIntent(const Intent &intent, uchar *out)
{
    std::memset(out, 0, recordSize);
    std::memcpy(out, magic, 4);
    qToLittleEndian<quint64>(intent.arrival, out + 4);
    qToLittleEndian<qint64>(intent.recvSeconds, out + 12);
    qToLittleEndian<quint32>(intent.batch, out + 20);
    out[24] = (intent.hasRow ? intentHasRow : 0) | (intent.updated ? intentUpdated : 0);
    out[25] = kindIntent;
    qToLittleEndian<qint32>(intent.panelId, out + 28);
    qToLittleEndian<qint32>(intent.rowId, out + 32);
    qToLittleEndian<qint32>(intent.messageId, out + 36);
    qToLittleEndian<qint32>(intent.messageType, out + 40);
    qToLittleEndian<qint32>(intent.messageStatus, out + 44);
    qToLittleEndian<quint32>(checksum(out, checksumAt), out + checksumAt);
}

// A record already found whole by decode, read as an intent.
Intent decodeIntent(const uchar *in)
{
    Intent intent;
    intent.arrival = qFromLittleEndian<quint64>(in + 4);
    intent.recvSeconds = qFromLittleEndian<qint64>(in + 12);
    intent.batch = qFromLittleEndian<quint32>(in + 20);
    intent.hasRow = (in[24] & intentHasRow) != 0;
    intent.updated = (in[24] & intentUpdated) != 0;
    intent.panelId = qFromLittleEndian<qint32>(in + 28);
    intent.rowId = qFromLittleEndian<qint32>(in + 32);
    intent.messageId = qFromLittleEndian<qint32>(in + 36);
    intent.messageType = qFromLittleEndian<qint32>(in + 40);
    intent.messageStatus = qFromLittleEndian<qint32>(in + 44);
    return intent;
}

QByteArray encodeIdentity(const DatabaseIdentity &identity)
{
    uchar out[recordSize];
    std::memset(out, 0, recordSize);
    std::memcpy(out, magic, 4);
    out[25] = kindDatabase;
    qToLittleEndian<quint64>(identity.inode, out + 28);
    qToLittleEndian<qint64>(identity.bornSeconds, out + 36);
    qToLittleEndian<quint32>(identity.bornNanoseconds, out + 44);
    qToLittleEndian<quint32>(checksum(out, checksumAt), out + checksumAt);
    return QByteArray(reinterpret_cast<const char *>(out), recordSize);
}

QByteArray encodeTaken(const Taken &taken)
{
    // A call's header (no delay, nothing identified) with the source in place of the identified values.
    Call header;
    header.arrival = taken.arrival;
    header.recvSeconds = taken.recvSeconds;
    header.eventSeconds = taken.recvSeconds;
    header.subnet = taken.subnet;
    header.device = taken.device;
    header.switchNo = taken.switchNo;
    header.state = taken.state;
    uchar out[recordSize];
    encode(header, out, kindTaken);
    qToLittleEndian<quint64>(taken.sourceArrival, out + 28);
    qToLittleEndian<quint32>(taken.sourceTag, out + 36);
    qToLittleEndian<quint32>(checksum(out, checksumAt), out + checksumAt);
    return QByteArray(reinterpret_cast<const char *>(out), recordSize);
}

QByteArray encodeMoved(const Call &moved, const Call &from, quint32 source)
{
    Taken taken;
    taken.arrival = moved.arrival;
    taken.sourceArrival = from.arrival;
    taken.sourceTag = source;
    taken.recvSeconds = from.recvSeconds;
    taken.subnet = from.subnet;
    taken.device = from.device;
    taken.switchNo = from.switchNo;
    taken.state = from.state;
    QByteArray bytes;
    appendRecord(bytes, moved, kindCall);
    return bytes + encodeTaken(taken);
}

Taken decodeTaken(const uchar *in)
{
    Taken taken;
    taken.arrival = qFromLittleEndian<quint64>(in + 4);
    taken.recvSeconds = qFromLittleEndian<qint64>(in + 12);
    taken.subnet = in[20];
    taken.device = in[21];
    taken.switchNo = in[22];
    taken.state = in[23];
    taken.sourceArrival = qFromLittleEndian<quint64>(in + 28);
    taken.sourceTag = qFromLittleEndian<quint32>(in + 36);
    return taken;
}

quint32 journalTag(const QString &base)
{
    const QByteArray name = QFileInfo(base).fileName().toUtf8();
    return checksum(reinterpret_cast<const uchar *>(name.constData()), name.size());
}

bool isTakenFrom(const Taken &taken, const Call &from, quint32 source)
{
    return taken.sourceTag == source && taken.sourceArrival == from.arrival && taken.recvSeconds == from.recvSeconds &&
           taken.subnet == from.subnet && taken.device == from.device && taken.switchNo == from.switchNo &&
           taken.state == from.state;
}

void appendRecord(QByteArray &bytes, const Call &call, uchar kind)
{
    uchar record[recordSize];
    encode(call, record, kind);
    bytes.append(reinterpret_cast<const char *>(record), recordSize);
}

QByteArray encodeAll(const QVector<Call> &calls)
{
    QByteArray bytes;
    bytes.reserve(calls.size() * recordSize);
    for (const Call &call : calls)
        appendRecord(bytes, call, kindCall);
    return bytes;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Opens the journal file as what it must be (core/safefile.h): never through a link, never waiting on a pipe, and
// only a plain file of one name of the station's user (or of its shared folder's group). -1 when there is none
// (why left empty, unless create is set) or it is not the station's (why set): what stands there is left alone.
int openJournal(const QString &path, int flags, QString *why)
{
    const SafeFile::Opened opened = SafeFile::open(path, flags);
    if (opened.isOpen())
        return opened.fd;
    if (why && !(opened.missing() && !(flags & O_CREAT)))
        *why = QStringLiteral("%1 %2").arg(path, opened.problem.isEmpty() ? systemError(opened.error) : opened.problem);
    return -1;
}

int openForAppend(const QString &path, bool create, QString *why)
{
    return openJournal(path, O_WRONLY | O_APPEND | (create ? O_CREAT : 0), why);
}

// Writes all of bytes at the end of the file; on a failure what reached the file is cut off again.
bool writeAll(int fd, const QByteArray &bytes, QString *why)
{
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        if (why)
            *why = systemError(errno);
        return false;
    }
    // A record torn by an earlier crash would put every later one out of step: the file goes on at a whole record.
    const off_t whole = info.st_size - info.st_size % recordSize;
    if (whole != info.st_size && ::ftruncate(fd, whole) != 0) {
        if (why)
            *why = systemError(errno);
        return false;
    }
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (why)
                *why = systemError(n < 0 ? errno : ENOSPC);
            // What did reach the file before the failure is dropped again, so that no call is there twice later. The
            // cut is synced by whoever wrote, once it holds no lock.
            if (::ftruncate(fd, whole) != 0)
                qWarning().noquote() << "a failed write to a guest call journal could not be cut back:"
                                     << systemError(errno);
            return false;
        }
        done += n;
    }
    return true;
}

// A journal begun now names its database first.
QByteArray withHeader(int fd, const QString &databasePath, const QByteArray &bytes)
{
    struct stat info;
    if (::fstat(fd, &info) != 0 || info.st_size >= recordSize)
        return bytes;
    const DatabaseIdentity identity = identityOf(databasePath);
    return identity.isKnown() ? encodeIdentity(identity) + bytes : bytes;
}

int openForRead(const QString &path, QString *why)
{
    return openJournal(path, O_RDONLY, why);
}

bool syncFd(int fd, QString *why)
{
    if (::fdatasync(fd) == 0)
        return true;
    if (why)
        *why = systemError(errno);
    return false;
}

QByteArray encodeMarks(const QVector<quint64> &arrivals)
{
    QByteArray bytes;
    bytes.reserve(arrivals.size() * recordSize);
    for (quint64 arrival : arrivals) {
        Call mark;
        mark.arrival = arrival;
        appendRecord(bytes, mark, kindWritten);
    }
    return bytes;
}

QByteArray encodeIntents(const QVector<Intent> &intents)
{
    QByteArray bytes;
    bytes.reserve(intents.size() * recordSize);
    for (const Intent &intent : intents) {
        uchar record[recordSize];
        encodeIntent(intent, record);
        bytes.append(reinterpret_cast<const char *>(record), recordSize);
    }
    return bytes;
}

// Syncs the folder that holds file: a name made, changed or removed there is durable only then.
bool syncFolder(const QString &file, QString *why)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(file).path());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        if (why)
            *why = systemError(errno);
        return false;
    }
    const bool synced = ::fsync(dir) == 0;
    if (!synced && why)
        *why = systemError(errno);
    ::close(dir);
    return synced;
}

bool fileExists(const QString &file)
{
    struct stat info;
    return ::lstat(QFile::encodeName(file).constData(), &info) == 0;
}

// Something stands at path that is not a journal of the station's (a folder, a link, a pipe, another user's file).
bool isBlocked(const QString &path)
{
    const SafeFile::Examined found = SafeFile::examine(path, false);
    return !found.missing() && !found.isTaken();
}

// Where the journal of databasePath is written: at its second place while that holds a journal (until it is
// removed, so that its marks follow its calls), or while the first is blocked; else at its first. blocked is set
// when the first place is.
QString placeFor(const QString &databasePath, bool *blocked)
{
    const QString first = pathFor(databasePath);
    const QString second = secondPathFor(databasePath);
    *blocked = isBlocked(first);
    return *blocked || fileExists(second) ? second : first;
}

// The files that hold a journal's records, in the order they were written: its first place, then its second (used
// only while the first was blocked), each followed by the new file a compaction cut short by a crash may have left
// (what it holds beyond its journal's own records is what came after the compaction took the journal's place).
QStringList placesOf(const QString &databasePath)
{
    const QString first = pathFor(databasePath);
    const QString second = secondPathFor(databasePath);
    return {first, first + QStringLiteral(".compact"), second, second + QStringLiteral(".compact")};
}

// Removes file when it is the station's; true when nothing of it is left.
bool removeFile(const QString &file, QString *why)
{
    const SafeFile::Examined found = SafeFile::examine(file, false);
    if (found.missing())
        return true;
    if (!found.isTaken()) {
        if (why)
            *why = QStringLiteral("%1 %2; it is left alone").arg(file, found.problem);
        return false;
    }
    if (::unlink(QFile::encodeName(file).constData()) == 0)
        return true;
    if (why)
        *why = QStringLiteral("%1 could not be removed: %2").arg(file, systemError(errno));
    return false;
}

} // namespace Records

using namespace Records;

DatabaseIdentity identityOf(const QString &databasePath)
{
    DatabaseIdentity identity;
    const QByteArray name = QFile::encodeName(databasePath);
    struct statx info;
    // A link or a file of two names is no project's database (the station refuses to open it): a journal begun
    // beside it names no database, so that the calls in it are not set aside with it once a database of the
    // project's own takes its place.
    if (::statx(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME | STATX_NLINK, &info) == 0) {
        if (!S_ISREG(info.stx_mode) || info.stx_nlink != 1)
            return identity;
        identity.inode = info.stx_ino;
        if (info.stx_mask & STATX_BTIME) {
            identity.bornSeconds = info.stx_btime.tv_sec;
            identity.bornNanoseconds = info.stx_btime.tv_nsec;
        }
        return identity;
    }
    struct stat plain;
    if (::lstat(name.constData(), &plain) == 0 && S_ISREG(plain.st_mode) && plain.st_nlink == 1)
        identity.inode = plain.st_ino;
    return identity;
}

bool sameDatabase(const DatabaseIdentity &a, const DatabaseIdentity &b)
{
    if (a.inode != b.inode)
        return false;
    return !a.hasBirth() || !b.hasBirth() || (a.bornSeconds == b.bornSeconds && a.bornNanoseconds == b.bornNanoseconds);
}

bool isTimeInRange(qint64 seconds)
{
    return seconds >= earliestSeconds && seconds <= latestSeconds;
}

QString pathFor(const QString &databasePath)
{
    const QFileInfo info(databasePath);
    return info.path() + "/." + info.fileName() + ".calls";
}

QString secondPathFor(const QString &databasePath)
{
    return pathFor(databasePath) + QStringLiteral(".second");
}

bool isJournalName(const QString &fileName)
{
    if (!fileName.startsWith('.'))
        return false;
    for (const char *end : {".calls", ".calls.removing", ".calls.compact", ".calls.merged", ".calls.second",
                            ".calls.second.compact", ".calls.second.removing", ".calls.second.merged"})
        if (fileName.endsWith(QLatin1String(end)))
            return true;
    return fileName.contains(QLatin1String(".calls.aside-"));
}

} // namespace CallJournal
