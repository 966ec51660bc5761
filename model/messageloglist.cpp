#include "model/messageloglist.h"

#include <QElapsedTimer>

#include <limits>

namespace {

// Ids per statement of a listing: a slice costs a few milliseconds.
int listingSlice = 5000;

} // namespace

void MessageLogList::setListingSlice(int rows)
{
    listingSlice = qMax(1, rows);
}

bool MessageLogList::list(MessageLogFilter filter)
{
    // Kept whole until the new list is: a listing that fails halfway leaves the list that was.
    const MessageLogFilter oldShown = shown;
    const QVector<int> oldIds = ids;
    const std::optional<LogKey> oldNext = next;
    const bool oldListed = listed;
    const int oldSkipped = skipped;
    const QMap<int, QVector<messageRecord>> oldWindows = windows;
    const QList<int> oldUsed = used;
    if (!begin(std::move(filter)))
        return false;
    if (finish())
        return true;
    shown = oldShown;
    ids = oldIds;
    next = oldNext;
    listed = oldListed;
    skipped = oldSkipped;
    windows = oldWindows;
    used = oldUsed;
    return false;
}

bool MessageLogList::begin(MessageLogFilter filter)
{
    markAll(false);
    // The last id first: a call logged since is left out of every slice.
    const StoreRead<std::optional<qint64>> last = MessageLogSlices::lastKey();
    if (!last.ok())
        return false;
    filter.lastKey = *last;
    LogSlice first;
    if (last->has_value()) {
        const StoreRead<LogSlice> read = MessageLogSlices::sliceAfter(filter, std::nullopt, windowRows);
        if (!read.ok())
            return false;
        first = *read;
    }
    QVector<int> firstIds;
    int firstSkipped = 0;
    for (const qint64 id : qAsConst(first.ids)) {
        if (id >= 1 && id <= std::numeric_limits<qint32>::max())
            firstIds.append(int(id));
        else
            ++firstSkipped;
    }
    const StoreRead<QVector<messageRecord>> rows = MessageStore::logRows(firstIds);
    if (!rows.ok())
        return false;

    shown = filter;
    ids = firstIds;
    skipped = firstSkipped;
    next = first.last;
    listed = !next;
    windows.clear();
    used.clear();
    failed = false;
    // The first window's rows are the first ids': hold them as the window of those ids.
    QHash<int, messageRecord> byId;
    for (const messageRecord &record : *rows)
        byId.insert(record.id, record);
    QVector<messageRecord> window;
    for (int i = 0; i < qMin(windowRows, ids.size()); ++i) {
        messageRecord record = byId.value(ids.at(i), messageRecord());
        if (!byId.contains(ids.at(i)))
            record.id = 0;
        window.append(record);
    }
    // A first slice with ids left out holds fewer than a window: at() reads the window again when it is asked
    // past its end.
    hold(0, window);
    return true;
}

void MessageLogList::take(const QVector<qint64> &slice)
{
    for (const qint64 id : slice) {
        if (id >= 1 && id <= std::numeric_limits<qint32>::max())
            ids.append(int(id));
        else
            ++skipped;
    }
}

bool MessageLogList::listMore(qint64 budgetMs)
{
    QElapsedTimer turn;
    turn.start();
    do {
        if (!next) {
            listed = true;
            return true;
        }
        const StoreRead<LogSlice> read = MessageLogSlices::sliceAfter(shown, next, listingSlice);
        if (!read.ok())
            return false;
        take(read->ids);
        // Each slice goes on strictly after its last key, so a listing always moves on and ends.
        next = read->last;
    } while (turn.elapsed() < budgetMs);
    listed = !next;
    return true;
}

bool MessageLogList::finish()
{
    while (!listed) {
        if (!listMore(std::numeric_limits<qint64>::max()))
            return false;
    }
    return true;
}

void MessageLogList::clear()
{
    shown = MessageLogFilter();
    ids.clear();
    next.reset();
    listed = true;
    skipped = 0;
    windows.clear();
    used.clear();
    failed = false;
    markAll(false);
}

std::optional<messageRecord> MessageLogList::at(int index)
{
    if (index < 0 || index >= ids.size())
        return std::nullopt;
    const int window = index / windowRows;
    const int offset = index % windowRows;
    auto held = windows.constFind(window);
    // A window read while the listing had not reached its end may be short of rows listed since.
    if ((held == windows.cend() || offset >= held->size()) && !readWindow(window))
        return std::nullopt;
    used.removeOne(window);
    used.append(window);
    const QVector<messageRecord> &records = windows.value(window);
    if (offset >= records.size() || records.at(offset).id == 0)
        return std::nullopt;
    return records.at(offset);
}

bool MessageLogList::readWindow(int window)
{
    const QVector<int> windowIds = ids.mid(window * windowRows, windowRows);
    const StoreRead<QVector<messageRecord>> read = MessageStore::logRows(windowIds);
    if (!read.ok()) {
        failed = true;
        return false;
    }
    failed = false;
    QHash<int, messageRecord> byId;
    for (const messageRecord &record : *read)
        byId.insert(record.id, record);
    QVector<messageRecord> records;
    records.reserve(windowIds.size());
    for (const int id : windowIds) {
        // A row deleted since it was listed keeps its place, empty.
        messageRecord record = byId.value(id, messageRecord());
        if (!byId.contains(id))
            record.id = 0;
        records.append(record);
    }
    hold(window, records);
    return true;
}

void MessageLogList::hold(int window, QVector<messageRecord> records)
{
    windows.insert(window, std::move(records));
    used.removeOne(window);
    used.append(window);
    while (used.size() > windowsHeld)
        windows.remove(used.takeFirst());
}

void MessageLogList::updateRecord(const messageRecord &record)
{
    for (QVector<messageRecord> &records : windows) {
        for (messageRecord &held : records) {
            if (held.id == record.id && held.id != 0) {
                held = record;
                return;
            }
        }
    }
}

bool MessageLogList::isMarked(const messageRecord &record) const
{
    return allMarked != exceptions.contains(record.id);
}

void MessageLogList::setMarked(const messageRecord &record, bool marked)
{
    if (marked == allMarked)
        exceptions.remove(record.id);
    else
        exceptions.insert(record.id);
}

void MessageLogList::markAll(bool marked)
{
    allMarked = marked;
    exceptions.clear();
}

int MessageLogList::markedCount() const
{
    return allMarked ? qMax(0, ids.size() - exceptions.size()) : exceptions.size();
}

bool MessageLogList::forMarked(int sliceRows, const std::function<bool(const QVector<int> &)> &visit) const
{
    sliceRows = qMax(1, sliceRows);
    QVector<int> slice;
    for (const int id : ids) {
        if (allMarked == exceptions.contains(id))
            continue;
        slice.append(id);
        if (slice.size() == sliceRows) {
            if (!visit(slice))
                return true;
            slice.clear();
        }
    }
    if (!slice.isEmpty())
        visit(slice);
    return true;
}

bool MessageLogList::forEachRow(int sliceRows, const std::function<bool(const QVector<messageRecord> &)> &visit,
                                int *gone) const
{
    sliceRows = qMax(1, sliceRows);
    if (gone)
        *gone = 0;
    for (int at = 0; at < ids.size(); at += sliceRows) {
        const QVector<int> slice = ids.mid(at, sliceRows);
        const StoreRead<QVector<messageRecord>> records = MessageStore::logRows(slice);
        if (!records.ok())
            return false;
        if (gone)
            *gone += slice.size() - records->size();
        if (!visit(*records))
            return true;
    }
    return true;
}
