#include "core/calljournal.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace CallJournal {

namespace {

const char magic[4] = {'G', 'C', 'J', '1'};
constexpr int checksumAt = recordSize - 4;
// What a record is: a call, or the mark that the calls up to its arrival are stored.
constexpr uchar kindCall = 0;
constexpr uchar kindWritten = 1;
// The intent of a batch about to be committed (a program that does not know it skips it).
constexpr uchar kindIntent = 2;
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
    qToLittleEndian<quint16>(quint16(qBound<qint64>(0, call.eventSeconds - call.recvSeconds, 32767)), out + 26);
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

bool syncToDisk(QFile &file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}

} // namespace

QString pathFor(const QString &databasePath)
{
    const QFileInfo info(databasePath);
    return info.path() + "/." + info.fileName() + ".calls";
}

bool isJournalName(const QString &fileName)
{
    return fileName.startsWith('.') && fileName.endsWith(QLatin1String(".calls"));
}

namespace {

bool appendBytes(const QString &databasePath, const QByteArray &bytes, bool create, QString *why)
{
    QFile file(pathFor(databasePath));
    if (!create && !file.exists())
        return true;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (why)
            *why = file.errorString();
        return false;
    }
    // A record torn by an earlier crash would put every later one out of step: the file goes on at a whole record.
    const qint64 size = file.size();
    const qint64 whole = size - size % recordSize;
    if ((whole != size && !file.resize(whole)) || !file.seek(whole)) {
        if (why)
            *why = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !syncToDisk(file)) {
        if (why)
            *why = file.errorString();
        // What did reach the file before the failure is dropped again, so that no call is there twice later.
        if (file.resize(whole))
            syncToDisk(file);
        return false;
    }
    return true;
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
    if (arrivals.isEmpty())
        return true;
    QByteArray bytes;
    bytes.reserve(arrivals.size() * recordSize);
    for (quint64 arrival : arrivals) {
        Call mark;
        mark.arrival = arrival;
        appendRecord(bytes, mark, kindWritten);
    }
    return appendBytes(databasePath, bytes, false, why);
}

bool appendIntents(const QString &databasePath, const QVector<Intent> &intents, QString *why)
{
    if (intents.isEmpty())
        return true;
    QByteArray bytes;
    bytes.reserve(intents.size() * recordSize);
    for (const Intent &intent : intents) {
        uchar record[recordSize];
        encodeIntent(intent, record);
        bytes.append(reinterpret_cast<const char *>(record), recordSize);
    }
    return appendBytes(databasePath, bytes, false, why);
}

bool rewrite(const QString &databasePath, const QVector<Call> &calls, QString *why)
{
    const QString path = pathFor(databasePath);
    if (calls.isEmpty()) {
        if (!QFile::exists(path) || QFile::remove(path))
            return true;
        // A journal that cannot be removed is at least emptied, so that nothing in it is written twice.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && syncToDisk(file))
            return true;
        if (why)
            *why = file.errorString();
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (why)
            *why = file.errorString();
        return false;
    }
    const QByteArray bytes = encodeAll(calls);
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
    QFile file(pathFor(databasePath));
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    const QByteArray bytes = file.readAll();
    const int whole = bytes.size() / recordSize;
    calls.reserve(whole);
    QSet<quint64> written;
    QVector<Intent> intents;
    quint64 last = 0;
    int damaged = 0;
    for (int i = 0; i < whole; ++i) {
        Call call;
        uchar kind = kindCall;
        if (!decode(reinterpret_cast<const uchar *>(bytes.constData()) + i * recordSize, call, kind)) {
            ++damaged;
            continue;
        }
        last = std::max(last, call.arrival);
        if (kind == kindWritten)
            written.insert(call.arrival);
        else if (kind == kindCall)
            calls.append(call);
        else if (kind == kindIntent)
            intents.append(decodeIntent(reinterpret_cast<const uchar *>(bytes.constData()) + i * recordSize));
    }
    if (damaged > 0)
        qWarning().noquote() << "guest call journal" << file.fileName() << ":" << damaged << "damaged records skipped";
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

} // namespace CallJournal
