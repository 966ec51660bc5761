#include "core/calljournalwriter.h"

#include "core/safefile.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace CallJournal {

using namespace Records;

namespace {

// The compaction copies what the answering thread appends while it works outside the lock, in at most tailRounds
// rounds, until no more than shortTail bytes are left for the lock.
constexpr int tailRounds = 8;
constexpr qint64 shortTail = 64 * recordSize;

} // namespace

void Journal::ArrivalSet::insert(quint64 first, quint64 last)
{
    for (quint64 arrival = first; arrival <= last; ++arrival) {
        if (contains(arrival))
            continue;
        // Joined to the run it follows, and to the one it meets.
        auto after = runs.upper_bound(arrival);
        if (after != runs.begin() && std::prev(after)->second + 1 == arrival) {
            auto before = std::prev(after);
            before->second = arrival;
            if (after != runs.end() && after->first == arrival + 1) {
                before->second = after->second;
                runs.erase(after);
            }
        } else if (after != runs.end() && after->first == arrival + 1) {
            const quint64 end = after->second;
            runs.erase(after);
            runs.emplace(arrival, end);
        } else {
            runs.emplace(arrival, arrival);
        }
        ++total;
    }
}

void Journal::ArrivalSet::erase(quint64 arrival)
{
    auto it = runs.upper_bound(arrival);
    if (it == runs.begin())
        return;
    --it;
    const quint64 first = it->first;
    const quint64 last = it->second;
    if (arrival > last)
        return;
    runs.erase(it);
    if (first < arrival)
        runs.emplace(first, arrival - 1);
    if (arrival < last)
        runs.emplace(arrival + 1, last);
    --total;
}

bool Journal::ArrivalSet::contains(quint64 arrival) const
{
    auto it = runs.upper_bound(arrival);
    if (it == runs.begin())
        return false;
    --it;
    return arrival <= it->second;
}

void Journal::ArrivalSet::clear()
{
    runs.clear();
    total = 0;
}

Journal::Journal()
{
    syncer = std::thread([this] { syncLoop(); });
}

Journal::~Journal()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    syncWanted.notify_all();
    syncer.join();
    for (int repaired : repairsToSync)
        ::close(repaired);
    closeFile();
}

void Journal::trace(FileStep step, const QString &file) const
{
    // Called outside the journal's lock too (the sync thread syncs outside it): the trace has a lock of its own.
    FileTrace current;
    {
        std::lock_guard<std::mutex> lock(traceMutex);
        current = fileTrace;
    }
    if (current)
        current(step, file);
}

void Journal::setSyncDelay(int ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    syncDelayMs = ms;
}

void Journal::setFileTrace(FileTrace newTrace)
{
    std::lock_guard<std::mutex> lock(traceMutex);
    fileTrace = std::move(newTrace);
    tracing = bool(fileTrace);
}

void Journal::setDisplacedListener(Displaced listener)
{
    std::lock_guard<std::mutex> lock(mutex);
    displaced = std::move(listener);
}

QString Journal::file() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return place;
}

bool Journal::wasRefused(quint64 arrival) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return refused.contains(arrival);
}

// Within SyncDelayMs of the first append not yet synced, whatever the GUI thread is doing (a start that waits for
// another program's lock on the project included): the calls appended meanwhile go to disk together. A write cut
// back after a failure is synced at once.
// The delay runs from the first change not synced, not from the moment this thread comes to it: a change made while
// the last sync was under way (a slow disk at a start takes a while) is synced as soon as its own delay has passed.
void Journal::syncLoop()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        syncWanted.wait(lock, [this] { return stopping || unsynced || folderUnsynced || !repairsToSync.empty(); });
        while (!stopping && repairsToSync.empty() && (unsynced || folderUnsynced)) {
            const qint64 left = syncDueMs - nowMs();
            if (left <= 0)
                break;
            syncWanted.wait_for(lock, std::chrono::milliseconds(left));
        }
        if (stopping)
            return;
        const std::vector<int> repaired = std::exchange(repairsToSync, {});
        const int duplicate = fd >= 0 && unsynced ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
        const bool folder = folderUnsynced;
        const QString file = place.isEmpty() ? pathFor(path) : place;
        unsynced = false;
        folderUnsynced = false;
        lock.unlock();
        QString why;
        for (int cut : repaired) {
            if (!syncFd(cut, &why))
                qWarning().noquote() << "a failed write's cut of the guest call journal could not be synced:" << why;
            ::close(cut);
        }
        if (!syncOutside(duplicate, folder, file, &why))
            qWarning().noquote() << "the guest call journal could not be synced to disk:" << why;
        lock.lock();
    }
}

bool Journal::syncOutside(int duplicate, bool folder, const QString &file, QString *why)
{
    bool synced = true;
    if (duplicate >= 0) {
        synced = syncFd(duplicate, why);
        ::close(duplicate);
        if (synced)
            trace(FileStep::Sync, file);
    }
    if (folder && synced) {
        synced = syncFolder(file, why);
        if (synced)
            trace(FileStep::SyncFolder, file);
    }
    return synced;
}

qint64 Journal::nowMs() const
{
    return clockMs ? clockMs()
                   : std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
}

void Journal::changedOnDisk(bool folder)
{
    if (!unsynced && !folderUnsynced)
        syncDueMs = nowMs() + syncDelayMs;
    (folder ? folderUnsynced : unsynced) = true;
    syncWanted.notify_all();
}

void Journal::setClock(std::function<qint64()> nowMilliseconds)
{
    std::lock_guard<std::mutex> lock(mutex);
    clockMs = std::move(nowMilliseconds);
}

void Journal::noteWritten(qint64 count)
{
    records += count;
    if (!unsynced)
        changedOnDisk(false);
    // Traced only while a trace is set: this runs for every append.
    if (tracing.load(std::memory_order_relaxed))
        trace(FileStep::Write, place);
}

void Journal::writeFailed()
{
    ++repairs;
    if (fd >= 0) {
        const int cut = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (cut >= 0) {
            repairsToSync.push_back(cut);
            syncWanted.notify_all();
        }
    }
    // A file that failed once is opened again for the next calls (a full disk may have room by then).
    closeFile();
}

void Journal::closeFile()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    place.clear();
}

void Journal::setRefusingWrites(bool refuse)
{
    std::lock_guard<std::mutex> lock(mutex);
    refusing = refuse;
}

// Opens (or makes) the file on the answering thread's first append; the GUI thread's marks and intents go to a
// file that is there already, and only then open it. A file made here is traced as made here; whichever thread
// then opens it under the lock has its folder synced.
Journal::Ahead Journal::openAhead(bool create)
{
    Ahead ahead;
    QString database;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (fd >= 0 || path.isEmpty() || foreign || refusing)
            return ahead;
        database = path;
    }
    bool blocked = false;
    ahead.file = placeFor(database, &blocked);
    ahead.existed = fileExists(ahead.file);
    if (ahead.existed || create)
        ahead.fd = openForAppend(ahead.file, create, nullptr);
    if (ahead.fd >= 0 && !ahead.existed)
        trace(FileStep::Create, ahead.file);
    return ahead;
}

void Journal::Ahead::release()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool Journal::openFile(QString *why, Ahead *ahead)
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
    bool blocked = false;
    QString file = placeFor(path, &blocked);
    bool existed = true;
    if (ahead && ahead->fd >= 0 && ahead->file == file) {
        // Opened by the GUI thread before it took the lock.
        existed = ahead->existed;
        fd = std::exchange(ahead->fd, -1);
    } else {
        existed = fileExists(file);
        fd = openForAppend(file, true, why);
        if (fd < 0 && file == pathFor(path)) {
            // The first place cannot be written (not ours to write, or no room for a name): the second serves.
            blocked = true;
            file = secondPathFor(path);
            existed = fileExists(file);
            fd = openForAppend(file, true, why);
        }
        if (fd >= 0 && !existed)
            trace(FileStep::Create, file);
    }
    if (fd < 0)
        return false;
    place = file;
    if (!existed)
        records = 0;
    // The file's name is durable once its folder is synced, whichever thread made it: the next sync does both.
    if (!folderUnsynced)
        changedOnDisk(true);
    if (blocked && displaced)
        displaced(pathFor(path), file);
    const QByteArray header = withHeader(fd, path, QByteArray());
    if (!header.isEmpty()) {
        if (!writeAll(fd, header, why)) {
            writeFailed();
            return false;
        }
        noteWritten(1);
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

// A journal found beside databasePath that was written for another database file is renamed aside whole; answers
// where it went, or why it could not be moved (another is set then), or nothing when it is the database's own.
QString Journal::setAsideIfForeign(const QString &databasePath, bool &another)
{
    another = false;
    // Whose journal it is is read before the lock is taken: the answering thread waits for nothing slow.
    const DatabaseIdentity written = journalIdentity(databasePath);
    const DatabaseIdentity present = written.isKnown() ? identityOf(databasePath) : DatabaseIdentity();
    if (!written.isKnown() || !present.isKnown() || sameDatabase(written, present))
        return QString();
    QString aside;
    for (const QString &journal : {pathFor(databasePath), secondPathFor(databasePath)}) {
        if (!fileExists(journal) || isBlocked(journal))
            continue;
        const QString target = asideName(journal);
        int renamed = -1;
        int error = 0;
        {
            // Under the lock: the answering thread must not append to a file being moved.
            std::lock_guard<std::mutex> lock(mutex);
            if (databasePath == path)
                closeFile();
            renamed = ::rename(QFile::encodeName(journal).constData(), QFile::encodeName(target).constData());
            error = errno;
        }
        if (renamed != 0) {
            another = true;
            return QStringLiteral("nowhere (%1)").arg(systemError(error));
        }
        trace(FileStep::Rename, target);
        QString why;
        if (syncFolder(journal, &why))
            trace(FileStep::SyncFolder, journal);
        else
            qWarning().noquote() << "the folder of" << journal << "could not be synced:" << why;
        aside = aside.isEmpty() ? target : aside + QStringLiteral(", ") + target;
    }
    return aside;
}

// What a station that ended at the wrong moment left beside the journal is taken up into it, and the folder synced
// once names changed. Runs before the answering thread is pointed at the project, so that nothing else writes there
// meanwhile.
void Journal::clearLeftovers(const QString &databasePath, const Contents &contents)
{
    const bool removed = removeSettledLeftovers(databasePath);
    const bool merged = mergeLeftovers(databasePath, contents);
    if (!removed && !merged)
        return;
    QString why;
    if (syncFolder(pathFor(databasePath), &why))
        trace(FileStep::SyncFolder, pathFor(databasePath));
    else
        qWarning().noquote() << "the folder of" << pathFor(databasePath) << "could not be synced:" << why;
}

// The journal of a removal that did not get to its unlink holds only settled calls: it goes. True when one went.
bool Journal::removeSettledLeftovers(const QString &databasePath)
{
    bool removed = false;
    QString why;
    for (const QString &journal : {pathFor(databasePath), secondPathFor(databasePath)}) {
        const QString removing = journal + QStringLiteral(".removing");
        if (fileExists(removing) && removeFile(removing, &why)) {
            trace(FileStep::Remove, removing);
            removed = true;
        }
    }
    return removed;
}

// The new file of a compaction a crash cut short, or a journal at the other place, is merged with the journal into
// one journal of what is still unsettled (contents), synced before it takes the journal's place; the files it took
// up go after, once the folder holds the merged one. True when it was merged.
bool Journal::mergeLeftovers(const QString &databasePath, const Contents &contents)
{
    bool blocked = false;
    const QString target = placeFor(databasePath, &blocked);
    QStringList others;
    for (const QString &file : placesOf(databasePath))
        if (file != target && fileExists(file) && !isBlocked(file))
            others.append(file);
    if (others.isEmpty())
        return false;
    QByteArray bytes;
    const DatabaseIdentity identity = identityOf(databasePath);
    if (identity.isKnown())
        bytes += encodeIdentity(identity);
    bytes += encodeAll(contents.calls);
    bytes += encodeIntents(contents.openIntents);
    // The marks of the calls moved here that are still unsettled, behind them.
    QSet<quint64> unsettledCalls;
    for (const Call &call : contents.calls)
        unsettledCalls.insert(call.arrival);
    for (const Taken &taken : contents.taken)
        if (unsettledCalls.contains(taken.arrival))
            bytes += encodeTaken(taken);
    const QString fresh = target + QStringLiteral(".merged");
    ::unlink(QFile::encodeName(fresh).constData());
    QString why;
    const int out = openJournal(fresh, O_WRONLY | O_APPEND | O_CREAT | O_EXCL, &why);
    bool merged = out >= 0 && writeAll(out, bytes, &why) && syncFd(out, &why);
    if (out >= 0)
        ::close(out);
    merged = merged && ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(target).constData()) == 0;
    if (!merged) {
        ::unlink(QFile::encodeName(fresh).constData());
        qWarning().noquote() << "the guest call journal" << pathFor(databasePath)
                             << "could not take up what a station that ended left beside it:" << why;
        return false;
    }
    trace(FileStep::Rename, target);
    if (!syncFolder(target, &why))
        qWarning().noquote() << "the folder of" << target << "could not be synced:" << why;
    for (const QString &file : qAsConst(others))
        if (removeFile(file, &why))
            trace(FileStep::Remove, file);
    return true;
}

// A project's journal is taken up in four steps: one written for another database is set aside, the journal is
// read, what a station that ended at the wrong moment left beside it is taken up, and the journal is followed.
quint64 Journal::setProject(const QString &databasePath, QString *setAside, Contents *found)
{
    bool another = false;
    const bool moving = databasePath != project();
    if (!databasePath.isEmpty()) {
        const QString aside = setAsideIfForeign(databasePath, another);
        if (!aside.isEmpty()) {
            std::lock_guard<std::mutex> lock(mutex);
            asideUntold.insert(databasePath, aside);
        }
    }
    // Read before the calls go there: the numbering goes on after the highest arrival the journal names.
    Contents contents;
    if (!databasePath.isEmpty() && !another) {
        contents = readContents(databasePath);
        if (moving)
            clearLeftovers(databasePath, contents);
    }
    QString leftTransit;
    const quint64 first = follow(databasePath, another, contents, setAside, &leftTransit);
    if (!leftTransit.isEmpty())
        takeOverTransit(leftTransit, databasePath);
    if (found)
        *found = std::move(contents);
    return first;
}

void Journal::setTransit(const QString &transitBase)
{
    setProject(transitBase);
    std::lock_guard<std::mutex> lock(mutex);
    if (path != transitBase)
        return;
    transit = transitBase;
    transitFirst = next;
    // What an earlier move mapped is taken by now: the switch that leads here hands on every call first.
    movedCount = 0;
}

quint64 Journal::arrivalNow(quint64 arrival) const
{
    std::lock_guard<std::mutex> lock(mutex);
    if (movedCount > 0 && arrival >= movedFrom && arrival - movedFrom < movedCount)
        return movedTo + (arrival - movedFrom);
    return arrival;
}

// Outside the lock: nothing else writes to the transit journal any more. Its calls go to the project's journal
// with the numbers follow gave them, synced, before it goes; a call of an earlier run found there stays for the
// take-up of the station's own journals.
void Journal::takeOverTransit(const QString &transitBase, const QString &databasePath)
{
    quint64 from = 0;
    quint64 to = 0;
    quint64 count = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        from = movedFrom;
        to = movedTo;
        count = movedCount;
    }
    const Contents moving = readContents(transitBase);
    QVector<Call> calls;
    QVector<Call> origins;
    bool older = false;
    for (const Call &call : moving.calls) {
        if (call.arrival < from || call.arrival - from >= count) {
            older = true;
            continue;
        }
        origins.append(call);
        calls.append(call);
        calls.last().arrival = to + (call.arrival - from);
    }
    QString why;
    // Each call is marked as taken from this file: a start after a crash before the file goes skips it there.
    // The project's journal is durable by its name too before the transit journal goes.
    if (!appendMoved(databasePath, calls, origins, journalTag(transitBase), &why) ||
        (!calls.isEmpty() && !sync(&why, true))) {
        qWarning().noquote() << "the guest calls answered while no project was open could not be put into the "
                                "journal of"
                             << databasePath << "(" + why + "): they stay in" << pathFor(transitBase);
        std::lock_guard<std::mutex> lock(mutex);
        movedCount = 0;
        return;
    }
    if (!older && !removeJournalOf(transitBase, &why))
        qWarning().noquote() << "the journal" << pathFor(transitBase) << "could not be removed:" << why;
}

// Under the lock: new calls go to the journal of databasePath, numbered on after the highest arrival it names, and
// what it holds unsettled is known as unsettled.
quint64 Journal::follow(const QString &databasePath, bool another, const Contents &contents, QString *setAside,
                        QString *leftTransit)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Told to the first caller who asks: a start points the journal at its project before anyone can tell staff.
    if (setAside && asideUntold.contains(databasePath))
        *setAside = asideUntold.take(databasePath);
    quint64 moved = 0;
    if (!transit.isEmpty() && path == transit && databasePath != transit) {
        // The calls of the transit journal come first in the project's: numbered after all it holds, before any
        // call that comes now.
        if (!databasePath.isEmpty() && !another) {
            movedFrom = transitFirst;
            movedCount = next - transitFirst;
            movedTo = std::max(next, contents.lastArrival + 1);
            next = movedTo + movedCount;
            moved = movedCount;
            *leftTransit = transit;
            // A call the transit journal refused is appended again with a number of the project's.
            for (quint64 arrival = movedFrom; arrival < movedFrom + movedCount; ++arrival)
                refused.erase(arrival);
            refusedOrder.erase(
                std::remove_if(refusedOrder.begin(), refusedOrder.end(),
                               [this](const std::pair<quint64, quint64> &run) { return run.first >= movedFrom; }),
                refusedOrder.end());
        }
        transit.clear();
    }
    if (databasePath != path || another) {
        closeFile();
        path = databasePath;
        unsettled.clear();
        records = 0;
        compactRetryAt = 0;
    }
    // What the answering thread appended since the reading is unsettled already.
    for (const Call &call : qAsConst(contents.calls))
        unsettled.insert(call.arrival, call.arrival);
    records = std::max(records, contents.records);
    foreign = another;
    next = std::max(next, contents.lastArrival + 1);
    // The calls taken over from the transit journal come from the bus reader, as those answered from now on.
    const quint64 first = moved > 0 ? movedTo : next;
    if (!firstArrivals.contains(path))
        firstArrivals.insert(path, first);
    // Only the last few switches matter: a call is taken within moments of its answer.
    segments.append({first, path});
    if (segments.size() > 16)
        segments.removeFirst();
    return next;
}

quint64 Journal::firstArrivalOf(const QString &databasePath) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return firstArrivals.value(databasePath, 0);
}

QString Journal::projectOf(quint64 arrival) const
{
    std::lock_guard<std::mutex> lock(mutex);
    for (auto it = segments.crbegin(); it != segments.crend(); ++it)
        if (arrival >= it->first)
            return it->second;
    return segments.isEmpty() ? path : segments.first().second;
}

bool Journal::isForeign() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return foreign;
}

QString Journal::project() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return path;
}

quint64 Journal::takeArrival()
{
    std::lock_guard<std::mutex> lock(mutex);
    return next++;
}

quint64 Journal::lastArrival() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return next - 1;
}

quint64 Journal::unsettledCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return unsettled.count();
}

qint64 Journal::recordCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return records;
}

bool Journal::appendAnswered(QVector<Call> &calls, QString *why)
{
    if (calls.isEmpty())
        return true;
    QByteArray bytes;
    bytes.reserve(calls.size() * recordSize);
    std::lock_guard<std::mutex> lock(mutex);
    for (Call &call : calls) {
        call.arrival = next++;
        appendRecord(bytes, call, kindCall);
    }
    if (openFile(why) && writeAll(fd, bytes, why)) {
        unsettled.insert(calls.first().arrival, calls.last().arrival);
        noteWritten(calls.size());
        return true;
    }
    // Numbered all the same: written later with these numbers, they sort where they came.
    refused.insert(calls.first().arrival, calls.last().arrival);
    refusedOrder.emplace_back(calls.first().arrival, calls.last().arrival);
    if (fd >= 0)
        writeFailed();
    return false;
}

bool Journal::appendAgain(Call &call, QString *why, const Call *from, quint32 source)
{
    std::lock_guard<std::mutex> lock(mutex);
    call.arrival = 0;
    while (call.arrival == 0 && !refusedOrder.empty()) {
        auto &run = refusedOrder.front();
        const quint64 number = run.first;
        if (run.first == run.second)
            refusedOrder.pop_front();
        else
            ++run.first;
        if (refused.contains(number))
            call.arrival = number;
    }
    if (call.arrival == 0)
        call.arrival = next++;
    QByteArray bytes;
    if (from)
        bytes = encodeMoved(call, *from, source);
    else
        appendRecord(bytes, call, kindCall);
    if (openFile(why) && writeAll(fd, bytes, why)) {
        unsettled.insert(call.arrival, call.arrival);
        refused.erase(call.arrival);
        noteWritten(bytes.size() / recordSize);
        return true;
    }
    refused.insert(call.arrival, call.arrival);
    if (fd >= 0)
        writeFailed();
    return false;
}

bool Journal::appendKept(const QString &databasePath, const QVector<Call> &calls, QString *why)
{
    if (calls.isEmpty())
        return true;
    return appendEncoded(databasePath, calls, encodeAll(calls), why);
}

bool Journal::appendMoved(const QString &databasePath, const QVector<Call> &calls, const QVector<Call> &from,
                          quint32 source, QString *why)
{
    if (calls.isEmpty())
        return true;
    QByteArray bytes;
    bytes.reserve(2 * calls.size() * recordSize);
    for (int i = 0; i < calls.size(); ++i)
        bytes += encodeMoved(calls.at(i), from.at(i), source);
    return appendEncoded(databasePath, calls, bytes, why);
}

// Appends the records of these calls (bytes) as appendKept tells.
bool Journal::appendEncoded(const QString &databasePath, const QVector<Call> &calls, const QByteArray &bytes,
                            QString *why)
{
    int duplicate = -1;
    bool mine = false;
    QString file;
    // Only this project's own journal is opened ahead: another's is written below, through a descriptor of its own.
    Ahead ahead = databasePath == project() ? openAhead(true) : Ahead();
    const auto closeAhead = qScopeGuard([&ahead] { ahead.release(); });
    {
        std::lock_guard<std::mutex> lock(mutex);
        mine = databasePath == path;
        if (mine) {
            if (!openFile(why, &ahead))
                return false;
            if (!writeAll(fd, bytes, why)) {
                writeFailed();
                return false;
            }
            for (const Call &call : calls) {
                unsettled.insert(call.arrival, call.arrival);
                refused.erase(call.arrival);
            }
            noteWritten(bytes.size() / recordSize);
            file = place;
            duplicate = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            if (duplicate >= 0)
                unsynced = false;
        }
    }
    if (mine) {
        // Kept calls are synced at once, as their intents will be: the caller counts them durable on return.
        QString failure;
        const bool synced = duplicate >= 0 ? syncOutside(duplicate, false, file, &failure) : false;
        if (!synced && why)
            *why = failure.isEmpty() ? systemError(errno) : failure;
        return synced;
    }
    // The journal of a project left: nothing else appends there now.
    bool blocked = false;
    file = placeFor(databasePath, &blocked);
    bool existed = fileExists(file);
    QString failure;
    int other = openForAppend(file, true, &failure);
    if (other < 0 && file == pathFor(databasePath)) {
        file = secondPathFor(databasePath);
        existed = fileExists(file);
        other = openForAppend(file, true, &failure);
    }
    if (other < 0) {
        if (why)
            *why = failure;
        return false;
    }
    if (!existed)
        trace(FileStep::Create, file);
    bool done = writeAll(other, existed ? bytes : withHeader(other, databasePath, bytes), &failure);
    if (done)
        trace(FileStep::Write, file);
    // Written, or cut back after a failure: on disk either way.
    const bool synced = syncFd(other, done ? &failure : nullptr);
    done = done && synced;
    if (done)
        trace(FileStep::Sync, file);
    ::close(other);
    if (done) {
        std::lock_guard<std::mutex> lock(mutex);
        for (const Call &call : calls)
            refused.erase(call.arrival);
    }
    if (done && !existed) {
        done = syncFolder(file, &failure);
        if (done)
            trace(FileStep::SyncFolder, file);
    }
    if (!done && why)
        *why = failure;
    return done;
}

namespace {

// True when a journal of the database is there to take marks: at its second place, or its first when that is a
// journal of the station's.
bool hasJournal(const QString &databasePath)
{
    if (fileExists(secondPathFor(databasePath)))
        return true;
    const QString first = pathFor(databasePath);
    return fileExists(first) && !isBlocked(first);
}

} // namespace

bool Journal::markWritten(const QVector<quint64> &arrivals, QString *why)
{
    if (arrivals.isEmpty())
        return true;
    const QByteArray bytes = encodeMarks(arrivals);
    Ahead ahead = openAhead(false);
    const auto closeAhead = qScopeGuard([&ahead] { ahead.release(); });
    std::lock_guard<std::mutex> lock(mutex);
    for (quint64 arrival : arrivals) {
        unsettled.erase(arrival);
        refused.erase(arrival);
    }
    QString failure;
    // No journal: no call of these is in one.
    if (fd < 0 && (path.isEmpty() || !hasJournal(path)))
        return true;
    if (!openFile(&failure, &ahead) || !writeAll(fd, bytes, &failure)) {
        writeFailed();
        if (why)
            *why = failure;
        return false;
    }
    noteWritten(arrivals.size());
    return true;
}

bool Journal::appendIntents(const QVector<Intent> &intents, QString *why)
{
    if (intents.isEmpty())
        return true;
    const QByteArray bytes = encodeIntents(intents);
    int duplicate = -1;
    QString file;
    Ahead ahead = openAhead(true);
    const auto closeAhead = qScopeGuard([&ahead] { ahead.release(); });
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!openFile(why, &ahead) || !writeAll(fd, bytes, why)) {
            writeFailed();
            return false;
        }
        noteWritten(intents.size());
        duplicate = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        file = place;
    }
    // Durable before the commit they name, synced after the lock is let go: the answering thread goes on meanwhile.
    if (duplicate < 0) {
        if (why)
            *why = systemError(errno);
        return false;
    }
    return syncOutside(duplicate, false, file, why);
}

bool Journal::sync(QString *why, bool withFolder)
{
    int duplicate = -1;
    bool folder = false;
    QString file;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (fd >= 0 && unsynced) {
            duplicate = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            if (duplicate < 0) {
                if (why)
                    *why = systemError(errno);
                return false;
            }
        }
        if (path.isEmpty())
            return true;
        file = place.isEmpty() ? pathFor(path) : place;
        folder = folderUnsynced || (withFolder && hasJournal(path));
        unsynced = false;
        folderUnsynced = false;
    }
    if (duplicate < 0 && !folder)
        return true;
    return syncOutside(duplicate, folder, file, why);
}

bool Journal::removeIfSettled(quint64 lastSeen, QString *why)
{
    // Settled is decided under the lock, where the answering thread appends; whatever stands at the journal's
    // place is looked at before, for only the station's own file is removed.
    QString database;
    QString file;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (next - 1 > lastSeen || !unsettled.isEmpty())
            return false;
        if (refusing) {
            if (why)
                *why = systemError(ENOSPC);
            return false;
        }
        database = path;
        file = place;
    }
    if (database.isEmpty()) {
        std::lock_guard<std::mutex> lock(mutex);
        closeFile();
        return true;
    }
    bool blocked = false;
    if (file.isEmpty())
        file = placeFor(database, &blocked);
    const SafeFile::Examined found = SafeFile::examine(file, false);
    if (!found.missing() && !found.isTaken()) {
        if (why)
            *why = QStringLiteral("%1 %2; it is left alone").arg(file, found.problem);
        return false;
    }
    // The project's other journal files (one a compaction could not rename, say) hold only calls read or appended
    // in this run, settled too: they go with it.
    QStringList others;
    for (const QString &other : placesOf(database))
        if (other != file && fileExists(other) && !isBlocked(other))
            others.append(other);
    QStringList going;
    int error = ENOENT;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A call answered since the look, or a switch to another project, decides otherwise.
        if (next - 1 > lastSeen || !unsettled.isEmpty() || refusing || path != database ||
            (!place.isEmpty() && place != file))
            return false;
        closeFile();
        // Moved out of the way under the lock, and removed once it is let go: the answering thread's next call makes
        // a new file at the journal's place, never writes into one going.
        for (const QString &name : QStringList(file) + others) {
            if (name == file && found.missing())
                continue;
            const QString removing = name + QStringLiteral(".removing");
            if (::rename(QFile::encodeName(name).constData(), QFile::encodeName(removing).constData()) == 0)
                going.append(removing);
            else if (name == file)
                error = errno;
        }
        if (!going.isEmpty()) {
            unsynced = false;
            records = 0;
        }
    }
    if (!found.missing() && !going.contains(file + QStringLiteral(".removing")) && error != ENOENT) {
        if (why)
            *why = QStringLiteral("%1 could not be removed: %2").arg(file, systemError(error));
        return false;
    }
    if (going.isEmpty())
        return true;
    // Every call in them is settled, and no station reads them under these names: one that could not be removed now
    // is removed by the next start that takes the project up.
    for (const QString &removing : qAsConst(going)) {
        if (::unlink(QFile::encodeName(removing).constData()) != 0)
            qWarning().noquote() << "the settled guest call journal" << removing
                                 << "could not be removed:" << systemError(errno);
        trace(FileStep::Remove, removing.chopped(int(qstrlen(".removing"))));
    }
    // Gone for good once the folder says so.
    if (!syncFolder(file, why))
        return false;
    trace(FileStep::SyncFolder, file);
    return true;
}

bool Journal::removeJournalOf(const QString &databasePath, QString *why)
{
    bool removed = false;
    for (const QString &file : placesOf(databasePath)) {
        if (!fileExists(file))
            continue;
        if (!removeFile(file, why)) {
            // A journal that cannot be removed is at least emptied, so that nothing in it is written twice.
            if (isBlocked(file))
                continue;
            const int emptying = openForAppend(file, false, why);
            const bool emptied = emptying >= 0 && ::ftruncate(emptying, 0) == 0 && syncFd(emptying, why);
            if (emptying >= 0)
                ::close(emptying);
            if (!emptied)
                return false;
            continue;
        }
        trace(FileStep::Remove, file);
        removed = true;
    }
    if (!removed)
        return true;
    if (!syncFolder(pathFor(databasePath), why))
        return false;
    trace(FileStep::SyncFolder, pathFor(databasePath));
    return true;
}

namespace {

// Copies the whole records of in from..to to the end of out.
bool copyRange(int in, int out, qint64 from, qint64 to, QString *why)
{
    QByteArray tail(int(to - from), Qt::Uninitialized);
    qint64 got = 0;
    while (got < tail.size()) {
        const ssize_t n = ::pread(in, tail.data() + got, size_t(tail.size() - got), off_t(from + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (why)
                *why = n < 0 ? systemError(errno) : QStringLiteral("the journal was cut short meanwhile");
            return false;
        }
        got += n;
    }
    return writeAll(out, tail, why);
}

// The end of the last whole record of the file open on fd.
bool wholeEnd(int fd, qint64 &end)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return false;
    end = info.st_size - info.st_size % recordSize;
    return true;
}

} // namespace

// A compaction under way: the journal it rewrites, what of it is kept, and the new file.
struct Journal::Compaction
{
    QString database;
    QString file;    // the journal rewritten
    QString fresh;   // the new file, beside it until it takes its place
    qint64 size = 0; // the whole records of the journal when the compaction began
    ArrivalSet keep;
    quint64 repairsAtStart = 0;
    int in = -1;        // the journal, read
    int out = -1;       // the new file, written
    qint64 kept = 0;    // bytes the new file holds of what the journal held at size
    qint64 copied = 0;  // how far the journal is copied
    int duplicate = -1; // of the new file, to sync once it is the journal

    ~Compaction()
    {
        if (in >= 0)
            ::close(in);
        if (out >= 0) {
            ::close(out);
            ::unlink(QFile::encodeName(fresh).constData());
        }
        if (duplicate >= 0)
            ::close(duplicate);
    }
};

// Whether it is time, and what the compaction starts from: the journal's size and the calls still unsettled.
bool Journal::startCompaction(Compaction &c, QString *why)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (fd < 0 || path.isEmpty() || foreign || refusing || records < CompactAtRecords ||
        quint64(records) < 4 * (unsettled.count() + 1) || records < compactRetryAt)
        return false;
    if (!wholeEnd(fd, c.size)) {
        if (why)
            *why = systemError(errno);
        return false;
    }
    c.database = path;
    c.file = place;
    c.fresh = place + QStringLiteral(".compact");
    c.keep = unsettled;
    c.repairsAtStart = repairs;
    return true;
}

// Writes what is still unsettled up to the compaction's start into the new file, beside the journal, while the
// answering thread goes on: the calls of keep, the journal's first record, and the intents of the batches still
// open.
bool Journal::copyUnsettled(Compaction &c, QString *why)
{
    c.in = openForRead(c.file, why);
    if (c.in < 0)
        return false;
    QByteArray kept;
    QSet<quint32> openBatches;
    QVector<QPair<quint32, QByteArray>> intentRecords;
    qint64 offset = 0;
    QByteArray block(recordSize * 4096, Qt::Uninitialized);
    while (offset < c.size) {
        const qint64 want = std::min<qint64>(block.size(), c.size - offset);
        const ssize_t n = ::pread(c.in, block.data(), size_t(want), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || n % recordSize != 0) {
            if (why)
                *why = QStringLiteral("%1 could not be read whole").arg(c.file);
            return false;
        }
        for (qint64 at = 0; at < n; at += recordSize) {
            const uchar *record = reinterpret_cast<const uchar *>(block.constData()) + at;
            Call call;
            uchar kind = kindCall;
            if (!decode(record, call, kind))
                continue;
            const QByteArray bytes(reinterpret_cast<const char *>(record), recordSize);
            // A call still unsettled keeps the mark that it was moved here, right behind it.
            if (((kind == kindCall || kind == kindTaken) && c.keep.contains(call.arrival)) ||
                (kind == kindDatabase && offset + at == 0)) {
                kept += bytes;
            } else if (kind == kindIntent) {
                const Intent intent = decodeIntent(record);
                if (intent.arrival != 0 && c.keep.contains(intent.arrival))
                    openBatches.insert(intent.batch);
                intentRecords.append({intent.batch, bytes});
            }
        }
        offset += n;
    }
    for (const auto &intent : qAsConst(intentRecords))
        if (openBatches.contains(intent.first))
            kept += intent.second;
    // A new file beside the journal is one a compaction could not put in its place: it may hold calls the journal
    // does not, and stays until a start takes it up.
    if (fileExists(c.fresh)) {
        if (why)
            *why = QStringLiteral("%1 is still there, to be taken up at the next start").arg(c.fresh);
        return false;
    }
    c.out = openJournal(c.fresh, O_WRONLY | O_APPEND | O_CREAT | O_EXCL, why);
    if (c.out < 0)
        return false;
    c.kept = kept.size();
    c.copied = c.size;
    return writeAll(c.out, kept, why);
}

// What the answering thread appended meanwhile follows. It is copied here while it is more than a few records,
// and only what came after the last of these copies is copied under the lock: the answering thread waits for no
// long copy. Then the new file is synced, outside the lock. A write that failed and was cut back meanwhile may have
// been copied before its cut: the compaction gives up then.
bool Journal::copyTailOutside(Compaction &c, QString *why)
{
    for (int round = 0; round < tailRounds; ++round) {
        trace(FileStep::CopyTail, c.file);
        qint64 end = 0;
        if (!wholeEnd(c.in, end) || end - c.copied <= shortTail)
            break;
        if (!copyRange(c.in, c.out, c.copied, end, why))
            return false;
        c.copied = end;
    }
    if (!syncFd(c.out, why))
        return false;
    trace(FileStep::Sync, c.fresh);
    std::lock_guard<std::mutex> lock(mutex);
    if (repairs != c.repairsAtStart) {
        if (why)
            *why = QStringLiteral("a write to it failed meanwhile");
        return false;
    }
    return true;
}

// Under the lock: the last few records are copied, and the answering thread appends to the new file from now on.
// It is not the journal by name yet: a start after a crash here reads it beside the journal.
bool Journal::swapUnderLock(Compaction &c, QString *why)
{
    std::lock_guard<std::mutex> lock(mutex);
    qint64 end = 0;
    if (fd < 0 || path != c.database || place != c.file || repairs != c.repairsAtStart || !wholeEnd(fd, end) ||
        end < c.copied) {
        if (why)
            *why = QStringLiteral("it changed meanwhile");
        return false;
    }
    if (end > c.copied && !copyRange(c.in, c.out, c.copied, end, why))
        return false;
    c.duplicate = ::fcntl(c.out, F_DUPFD_CLOEXEC, 0);
    if (c.duplicate < 0) {
        if (why)
            *why = systemError(errno);
        return false;
    }
    ::close(fd);
    fd = std::exchange(c.out, -1);
    place = c.fresh;
    records = (c.kept + (end - c.size)) / recordSize;
    return true;
}

// Outside the lock: the new file synced after the compaction's last write, then renamed to the journal's name, then
// the folder synced. Until the rename a crash leaves the journal whole and the new file beside it, read with it.
bool Journal::putInPlace(Compaction &c, QString *why)
{
    const int duplicate = std::exchange(c.duplicate, -1);
    const bool synced = syncFd(duplicate, why);
    ::close(duplicate);
    if (!synced)
        return false;
    trace(FileStep::Sync, c.fresh);
    {
        // Renamed under the lock (a rename waits for no disk): the answering thread, whose write may have failed
        // meanwhile, opens the journal again only by its name.
        std::lock_guard<std::mutex> lock(mutex);
        if (path != c.database || (fd >= 0 && place != c.fresh)) {
            if (why)
                *why = QStringLiteral("it was opened again meanwhile");
            return false;
        }
        if (::rename(QFile::encodeName(c.fresh).constData(), QFile::encodeName(c.file).constData()) != 0) {
            if (why)
                *why = systemError(errno);
            return false;
        }
        if (fd >= 0)
            place = c.file;
    }
    trace(FileStep::Rename, c.file);
    if (!syncFolder(c.file, why))
        return false;
    trace(FileStep::SyncFolder, c.file);
    return true;
}

// A compaction that fails is one episode until one is done: its first failure is named in the log, and its end with
// the count of failed tries; each try waits until the file has grown by another CompactAtRecords records.
void Journal::compactionEnded(bool done, const QString &why)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (done) {
        if (compactFailures > 0)
            qWarning().noquote() << "the guest call journal" << pathFor(path) << "is compacted again, after"
                                 << compactFailures << "failed tries (the first:" << firstCompactFailure + ")";
        compactFailures = 0;
        firstCompactFailure.clear();
        compactRetryAt = 0;
        return;
    }
    if (compactFailures++ == 0) {
        firstCompactFailure = why;
        qWarning().noquote() << "the guest call journal" << pathFor(path) << "could not be compacted:" << why
                             << "; it is tried again as it grows, and the tries are counted until one succeeds";
    }
    compactRetryAt = records + CompactAtRecords;
}

bool Journal::compactIfLarge(QString *why)
{
    Compaction c;
    QString failure;
    if (!startCompaction(c, &failure)) {
        if (failure.isEmpty())
            return true;
        compactionEnded(false, failure);
        if (why)
            *why = failure;
        return false;
    }
    const bool swapped = copyUnsettled(c, &failure) && copyTailOutside(c, &failure) && swapUnderLock(c, &failure);
    const bool done = swapped && putInPlace(c, &failure);
    if (swapped && !done)
        qWarning().noquote() << "the compacted guest call journal" << c.fresh << "could not take the place of" << c.file
                             << "(" + failure + "); it is written where it is, and read beside it";
    compactionEnded(done, failure);
    if (!done && why)
        *why = failure;
    return done;
}

} // namespace CallJournal
