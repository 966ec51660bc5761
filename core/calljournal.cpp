#include "core/calljournal.h"

#include "core/safefile.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstring>

#include <QMutexLocker>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CallJournal {

namespace {

const char magic[4] = {'G', 'C', 'J', '1'};
constexpr int checksumAt = recordSize - 4;
// What a record is: a call, or the mark that the calls up to its arrival are stored.
constexpr uchar kindCall = 0;
constexpr uchar kindWritten = 1;
// The intent of a batch about to be committed (a program that does not know it skips it).
constexpr uchar kindIntent = 2;
// The first record of a journal: the database it was written for (a program that does not know it skips it).
constexpr uchar kindDatabase = 3;
constexpr uchar intentHasRow = 1;
constexpr uchar intentUpdated = 2;

// FNV-1a over the record without its checksum: enough to tell a torn or scribbled record from a whole one.
quint32 checksum(const uchar *data, int length)
{
    quint32 hash = 2166136261u;
    for (int i = 0; i < length; ++i) {
        hash ^= data[i];
        hash *= 16777619u;
    }
    return hash;
}

void encode(const Call &call, uchar *out, uchar kind = kindCall)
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
    // Within range the sum cannot overflow.
    call.eventSeconds = call.recvSeconds + qFromLittleEndian<quint16>(in + 26);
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
            // What did reach the file before the failure is dropped again, so that no call is there twice later.
            if (::ftruncate(fd, whole) == 0)
                ::fsync(fd);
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

} // namespace

DatabaseIdentity identityOf(const QString &databasePath)
{
    DatabaseIdentity identity;
    const QByteArray name = QFile::encodeName(databasePath);
    struct statx info;
    if (::statx(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &info) == 0) {
        if (!S_ISREG(info.stx_mode))
            return identity;
        identity.inode = info.stx_ino;
        if (info.stx_mask & STATX_BTIME) {
            identity.bornSeconds = info.stx_btime.tv_sec;
            identity.bornNanoseconds = info.stx_btime.tv_nsec;
        }
        return identity;
    }
    struct stat plain;
    if (::lstat(name.constData(), &plain) == 0 && S_ISREG(plain.st_mode))
        identity.inode = plain.st_ino;
    return identity;
}

bool sameDatabase(const DatabaseIdentity &a, const DatabaseIdentity &b)
{
    if (a.inode != b.inode)
        return false;
    return !a.hasBirth() || !b.hasBirth() || (a.bornSeconds == b.bornSeconds && a.bornNanoseconds == b.bornNanoseconds);
}

DatabaseIdentity journalIdentity(const QString &databasePath)
{
    DatabaseIdentity identity;
    const int fd = openForRead(pathFor(databasePath), nullptr);
    if (fd < 0)
        return identity;
    uchar record[recordSize];
    qint64 got = 0;
    while (got < recordSize) {
        const ssize_t n = ::read(fd, record + got, size_t(recordSize - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    Call unused;
    uchar kind = kindCall;
    if (got == recordSize && decode(record, unused, kind) && kind == kindDatabase) {
        identity.inode = qFromLittleEndian<quint64>(record + 28);
        identity.bornSeconds = qFromLittleEndian<qint64>(record + 36);
        identity.bornNanoseconds = qFromLittleEndian<quint32>(record + 44);
    }
    return identity;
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

bool isJournalName(const QString &fileName)
{
    return fileName.startsWith('.') &&
           (fileName.endsWith(QLatin1String(".calls")) || fileName.contains(QLatin1String(".calls.aside-")));
}

namespace {

bool appendBytes(const QString &databasePath, const QByteArray &bytes, bool create, QString *why)
{
    QString failure;
    const int fd = openForAppend(pathFor(databasePath), create, &failure);
    if (fd < 0) {
        if (why)
            *why = failure;
        // No journal and none to be made: nothing to note in it.
        return failure.isEmpty();
    }
    const bool written = writeAll(fd, create ? withHeader(fd, databasePath, bytes) : bytes, why) && syncFd(fd, why);
    ::close(fd);
    return written;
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

} // namespace

bool append(const QString &databasePath, const QVector<Call> &calls, QString *why)
{
    if (calls.isEmpty())
        return true;
    return appendBytes(databasePath, encodeAll(calls), true, why);
}

bool markWritten(const QString &databasePath, const QVector<quint64> &arrivals, QString *why)
{
    return arrivals.isEmpty() || appendBytes(databasePath, encodeMarks(arrivals), false, why);
}

bool appendIntents(const QString &databasePath, const QVector<Intent> &intents, QString *why)
{
    return intents.isEmpty() || appendBytes(databasePath, encodeIntents(intents), false, why);
}

bool rewrite(const QString &databasePath, const QVector<Call> &calls, QString *why)
{
    const QString path = pathFor(databasePath);
    if (calls.isEmpty()) {
        // Only the station's own file is removed: whatever else stands in its place is left alone.
        const SafeFile::Examined found = SafeFile::examine(path, false);
        if (found.missing())
            return true;
        if (!found.isTaken()) {
            if (why)
                *why = QStringLiteral("%1 %2; it is left alone").arg(path, found.problem);
            return false;
        }
        if (::unlink(QFile::encodeName(path).constData()) == 0)
            return true;
        // A journal that cannot be removed is at least emptied, so that nothing in it is written twice.
        QString failure;
        const int fd = openForAppend(path, false, &failure);
        const bool emptied = fd >= 0 && ::ftruncate(fd, 0) == 0 && syncFd(fd, &failure);
        if (fd >= 0)
            ::close(fd);
        if (!emptied && why)
            *why = failure.isEmpty() ? QStringLiteral("%1 could not be removed").arg(path) : failure;
        return emptied;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (why)
            *why = file.errorString();
        return false;
    }
    const DatabaseIdentity identity = identityOf(databasePath);
    const QByteArray bytes = (identity.isKnown() ? encodeIdentity(identity) : QByteArray()) + encodeAll(calls);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (why)
            *why = file.errorString();
        return false;
    }
    return true;
}

QVector<Call> read(const QString &databasePath, quint64 *lastArrival, QVector<Intent> *openIntents, quint32 *lastBatch)
{
    QVector<Call> calls;
    if (lastArrival)
        *lastArrival = 0;
    if (openIntents)
        openIntents->clear();
    if (lastBatch)
        *lastBatch = 0;
    const QString path = pathFor(databasePath);
    QString why;
    const int fd = openForRead(path, &why);
    if (fd < 0) {
        if (!why.isEmpty())
            qWarning().noquote() << "guest call journal left alone:" << why;
        return calls;
    }
    QSet<quint64> written;
    QVector<Intent> intents;
    quint64 last = 0;
    int damaged = 0;
    // Read a block of records at a time: a long journal is never held whole.
    QByteArray block(recordSize * 4096, Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        const ssize_t n = ::read(fd, block.data() + filled, size_t(block.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        filled += n;
        const qint64 whole = filled / recordSize;
        for (qint64 i = 0; i < whole; ++i) {
            const uchar *record = reinterpret_cast<const uchar *>(block.constData()) + i * recordSize;
            Call call;
            uchar kind = kindCall;
            if (!decode(record, call, kind)) {
                ++damaged;
                continue;
            }
            last = std::max(last, call.arrival);
            if (kind == kindWritten) {
                written.insert(call.arrival);
            } else if (kind == kindCall) {
                calls.append(call);
            } else if (kind == kindIntent) {
                const Intent intent = decodeIntent(record);
                if (intent.hasRow && !isTimeInRange(intent.recvSeconds))
                    ++damaged;
                else
                    intents.append(intent);
            }
        }
        const qint64 rest = filled - whole * recordSize;
        std::memmove(block.data(), block.constData() + whole * recordSize, size_t(rest));
        filled = rest;
    }
    ::close(fd);
    if (damaged > 0)
        qWarning().noquote() << "guest call journal" << path << ":" << damaged << "damaged records skipped";
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [&written](const Call &call) { return written.contains(call.arrival); }),
                calls.end());
    std::stable_sort(calls.begin(), calls.end(), [](const Call &a, const Call &b) {
        return a.eventSeconds != b.eventSeconds ? a.eventSeconds < b.eventSeconds : a.arrival < b.arrival;
    });
    if (lastArrival)
        *lastArrival = last;
    // A batch is open while any call it names is unmarked: whether its commit happened is for the rows to tell.
    QSet<quint32> open;
    QSet<quint64> unmarked;
    for (const Call &call : qAsConst(calls))
        unmarked.insert(call.arrival);
    for (const Intent &intent : qAsConst(intents)) {
        if (lastBatch)
            *lastBatch = std::max(*lastBatch, intent.batch);
        if (intent.arrival != 0 && unmarked.contains(intent.arrival))
            open.insert(intent.batch);
    }
    if (openIntents)
        for (const Intent &intent : qAsConst(intents))
            if (open.contains(intent.batch))
                openIntents->append(intent);
    return calls;
}

Journal::~Journal()
{
    closeFile();
}

void Journal::closeFile()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void Journal::setRefusingWrites(bool refuse)
{
    QMutexLocker lock(&mutex);
    refusing = refuse;
}

bool Journal::openFile(QString *why)
{
    if (refusing) {
        if (why)
            *why = systemError(ENOSPC);
        return false;
    }
    if (fd >= 0)
        return true;
    if (path.isEmpty()) {
        if (why)
            *why = QStringLiteral("no project is open");
        return false;
    }
    if (foreign) {
        if (why)
            *why = QStringLiteral("%1 belongs to another database and could not be set aside").arg(pathFor(path));
        return false;
    }
    fd = openForAppend(pathFor(path), true, why);
    if (fd < 0)
        return false;
    const QByteArray header = withHeader(fd, path, QByteArray());
    if (!header.isEmpty() && !writeAll(fd, header, why)) {
        closeFile();
        return false;
    }
    return true;
}

namespace {

// A name beside the journal, free, that no station takes for a journal of its own.
QString asideName(const QString &journal)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = journal + QStringLiteral(".aside-") + stamp;
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = journal + QStringLiteral(".aside-%1-%2").arg(stamp).arg(n);
    return candidate;
}

} // namespace

quint64 Journal::setProject(const QString &databasePath, QString *setAside, Contents *found)
{
    bool another = false;
    if (!databasePath.isEmpty()) {
        // Under the lock: the answering thread must not append to a file about to be moved.
        QMutexLocker lock(&mutex);
        if (databasePath == path)
            closeFile();
        const DatabaseIdentity written = journalIdentity(databasePath);
        const DatabaseIdentity present = written.isKnown() ? identityOf(databasePath) : DatabaseIdentity();
        if (written.isKnown() && present.isKnown() && !sameDatabase(written, present)) {
            const QString journal = pathFor(databasePath);
            const QString aside = asideName(journal);
            if (::rename(QFile::encodeName(journal).constData(), QFile::encodeName(aside).constData()) == 0) {
                if (setAside)
                    *setAside = aside;
            } else {
                another = true;
                if (setAside)
                    *setAside = QStringLiteral("nowhere (%1)").arg(systemError(errno));
            }
        }
    }
    // Read before the calls go there: the numbering goes on after the highest arrival the journal names.
    Contents contents;
    if (!databasePath.isEmpty() && !another)
        contents.calls = read(databasePath, &contents.lastArrival, &contents.openIntents, &contents.lastBatch);
    const quint64 last = contents.lastArrival;
    if (found)
        *found = std::move(contents);
    QMutexLocker lock(&mutex);
    if (databasePath != path || another) {
        closeFile();
        path = databasePath;
    }
    foreign = another;
    next = std::max(next, last + 1);
    if (!firstArrivals.contains(path))
        firstArrivals.insert(path, next);
    // Only the last few switches matter: a call is taken within moments of its answer.
    segments.append({next, path});
    if (segments.size() > 16)
        segments.removeFirst();
    return next;
}

quint64 Journal::firstArrivalOf(const QString &databasePath) const
{
    QMutexLocker lock(&mutex);
    return firstArrivals.value(databasePath, 0);
}

QString Journal::projectOf(quint64 arrival) const
{
    QMutexLocker lock(&mutex);
    for (auto it = segments.crbegin(); it != segments.crend(); ++it)
        if (arrival >= it->first)
            return it->second;
    return segments.isEmpty() ? path : segments.first().second;
}

bool Journal::isForeign() const
{
    QMutexLocker lock(&mutex);
    return foreign;
}

QString Journal::project() const
{
    QMutexLocker lock(&mutex);
    return path;
}

quint64 Journal::takeArrival()
{
    QMutexLocker lock(&mutex);
    return next++;
}

quint64 Journal::lastArrival() const
{
    QMutexLocker lock(&mutex);
    return next - 1;
}

bool Journal::appendAnswered(QVector<Call> &calls, QString *why)
{
    QMutexLocker lock(&mutex);
    QByteArray bytes;
    bytes.reserve(calls.size() * recordSize);
    for (Call &call : calls) {
        call.arrival = next++;
        appendRecord(bytes, call, kindCall);
    }
    if (calls.isEmpty())
        return true;
    if (!openFile(why))
        return false;
    if (writeAll(fd, bytes, why))
        return true;
    // A file that failed once is opened again for the next calls (a full disk may have room by then).
    closeFile();
    return false;
}

bool Journal::markWritten(const QVector<quint64> &arrivals, QString *why)
{
    if (arrivals.isEmpty())
        return true;
    QMutexLocker lock(&mutex);
    QString failure;
    // No journal: no call of these is in one.
    if (fd < 0 && (path.isEmpty() || !QFileInfo::exists(pathFor(path))))
        return true;
    if (!openFile(&failure) || !writeAll(fd, encodeMarks(arrivals), &failure)) {
        closeFile();
        if (why)
            *why = failure;
        return false;
    }
    return true;
}

bool Journal::appendIntents(const QVector<Intent> &intents, QString *why)
{
    if (intents.isEmpty())
        return true;
    QMutexLocker lock(&mutex);
    if (!openFile(why) || !writeAll(fd, encodeIntents(intents), why) || !syncFd(fd, why)) {
        closeFile();
        return false;
    }
    return true;
}

bool Journal::sync(QString *why)
{
    QMutexLocker lock(&mutex);
    return fd < 0 || syncFd(fd, why);
}

bool Journal::removeIfSettled(quint64 lastSeen, QString *why)
{
    QMutexLocker lock(&mutex);
    if (next - 1 > lastSeen)
        return false;
    if (refusing) {
        if (why)
            *why = systemError(ENOSPC);
        return false;
    }
    closeFile();
    if (path.isEmpty())
        return true;
    return rewrite(path, {}, why);
}

} // namespace CallJournal
