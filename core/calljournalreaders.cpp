#include "core/calljournalreaders.h"

#include <QDebug>
#include <QHash>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace CallJournal {

using namespace Records;

namespace {

// Records named one by one as damage in the log; the rest are counted.
constexpr int namedDamage = 20;

// A call's arrival, judged by the sound calls read before it alone: never 0, never in the last stretch below the
// limit, and never far above the highest before it. A forged record therefore never changes how a real one reads.
bool isArrivalSound(quint64 arrival, quint64 highest)
{
    return arrival != 0 && arrival < highestArrival && arrival - 1 <= highest + arrivalGapLimit;
}

// What reading the places of one journal has found so far.
struct Reading
{
    QSet<quint64> seen;
    QSet<quint64> written;
    QVector<Intent> intents;
    QVector<Taken> taken;
    QVector<Call> calls;
    quint64 highest = 0;
    int damaged = 0;
    int named = 0;
    qint64 records = 0;

    void nameDamage(const QString &file, qint64 index, const QString &what)
    {
        ++damaged;
        if (named++ < namedDamage)
            qWarning().noquote() << "guest call journal" << file << ": record" << index << what
                                 << "cannot be the station's; it is skipped as damage";
    }

    // Each mark and intent counts only for a call read before it: a record that names a call the journal does not
    // hold yet could only hide a later one. A call read twice (in a journal and in what its compaction left) is
    // one call.
    void take(const QString &file, const uchar *record, qint64 index)
    {
        Call call;
        uchar kind = kindCall;
        if (!decode(record, call, kind)) {
            ++damaged;
            return;
        }
        if (kind == kindWritten) {
            if (seen.contains(call.arrival))
                written.insert(call.arrival);
        } else if (kind == kindCall) {
            if (seen.contains(call.arrival))
                return;
            if (!isArrivalSound(call.arrival, highest)) {
                nameDamage(file, index, QStringLiteral("(a call of arrival %1)").arg(call.arrival));
                return;
            }
            seen.insert(call.arrival);
            highest = std::max(highest, call.arrival);
            calls.append(call);
        } else if (kind == kindIntent) {
            const Intent intent = decodeIntent(record);
            if ((intent.hasRow && !isTimeInRange(intent.recvSeconds)) || intent.arrival > arrivalLimit ||
                intent.batch > quint32(std::numeric_limits<qint32>::max()))
                nameDamage(file, index,
                           QStringLiteral("(an intent of batch %1, arrival %2)").arg(intent.batch).arg(intent.arrival));
            else if (intent.arrival == 0 || seen.contains(intent.arrival))
                intents.append(intent);
        } else if (kind == kindTaken) {
            if (seen.contains(call.arrival))
                taken.append(decodeTaken(record));
        }
    }
};

} // namespace

DatabaseIdentity journalIdentity(const QString &databasePath)
{
    DatabaseIdentity identity;
    int fd = openForRead(pathFor(databasePath), nullptr);
    if (fd < 0)
        fd = openForRead(secondPathFor(databasePath), nullptr);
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

Contents readContents(const QString &databasePath)
{
    Contents contents;
    Reading reading;
    for (const QString &file : placesOf(databasePath)) {
        QString why;
        const int fd = openForRead(file, &why);
        if (fd < 0) {
            if (!why.isEmpty())
                qWarning().noquote() << "guest call journal left alone:" << why;
            continue;
        }
        reading.records += forEachRecord(
            fd, [&reading, &file](const uchar *record, qint64 index) { reading.take(file, record, index); });
        ::close(fd);
    }
    if (reading.damaged > 0)
        qWarning().noquote() << "guest call journal" << pathFor(databasePath) << ":" << reading.damaged
                             << "damaged records skipped";
    contents.records = reading.records;
    contents.taken = std::move(reading.taken);
    QVector<Call> calls = std::move(reading.calls);
    const QSet<quint64> &written = reading.written;
    for (const Call &call : qAsConst(calls))
        contents.lastArrival = std::max(contents.lastArrival, call.arrival);
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [&written](const Call &call) { return written.contains(call.arrival); }),
                calls.end());
    std::stable_sort(calls.begin(), calls.end(), [](const Call &a, const Call &b) {
        return a.eventSeconds != b.eventSeconds ? a.eventSeconds < b.eventSeconds : a.arrival < b.arrival;
    });
    // A batch is open while any call it names is unmarked: whether its commit happened is for the rows to tell.
    QSet<quint32> open;
    QSet<quint64> unmarked;
    for (const Call &call : qAsConst(calls))
        unmarked.insert(call.arrival);
    for (const Intent &intent : qAsConst(reading.intents)) {
        contents.lastBatch = std::max(contents.lastBatch, intent.batch);
        if (intent.arrival != 0 && unmarked.contains(intent.arrival))
            open.insert(intent.batch);
    }
    for (const Intent &intent : qAsConst(reading.intents))
        if (open.contains(intent.batch))
            contents.openIntents.append(intent);
    contents.calls = std::move(calls);
    return contents;
}

int readCalls(const QString &databasePath, quint64 first, quint64 last, const std::function<void(const Call &)> &take)
{
    QSet<quint64> taken;
    for (const QString &file : placesOf(databasePath)) {
        // Whatever stands at a place that is not the station's was named when the journal was taken up.
        const int fd = openForRead(file, nullptr);
        if (fd < 0)
            continue;
        forEachRecord(fd, [&](const uchar *record, qint64) {
            Call call;
            uchar kind = kindCall;
            if (decode(record, call, kind) && kind == kindCall && call.arrival >= first && call.arrival <= last &&
                !taken.contains(call.arrival)) {
                taken.insert(call.arrival);
                take(call);
            }
        });
        ::close(fd);
    }
    return taken.size();
}

QSet<quint64> alreadyTaken(const QString &databasePath, const QString &sourceBase, const QVector<Call> &from)
{
    QSet<quint64> taken;
    const quint32 source = journalTag(sourceBase);
    if (from.isEmpty())
        return taken;
    QHash<quint64, const Call *> byArrival;
    for (const Call &call : from)
        byArrival.insert(call.arrival, &call);
    for (const Taken &mark : readContents(databasePath).taken) {
        const Call *call = byArrival.value(mark.sourceArrival, nullptr);
        if (call && isTakenFrom(mark, *call, source))
            taken.insert(call->arrival);
    }
    return taken;
}

QVector<Call> read(const QString &databasePath, quint64 *lastArrival, QVector<Intent> *openIntents, quint32 *lastBatch)
{
    Contents contents = readContents(databasePath);
    if (lastArrival)
        *lastArrival = contents.lastArrival;
    if (openIntents)
        *openIntents = std::move(contents.openIntents);
    if (lastBatch)
        *lastBatch = contents.lastBatch;
    return std::move(contents.calls);
}

} // namespace CallJournal
