/*
 * Wraps one listing of the message log together with its delete-mode marks. Each new list clears
 * the marks before anything is read and begins with one window of rows. forMarked walks the marked
 * ids in list order without reading the log. forEachRow reads every listed row afresh, slice by
 * slice.
 */
#include "model/messageloglist.h"

#include <limits>

bool MessageLogList::list(MessageLogFilter filter)
{
    // The marks are cleared before the read, so a list that fails also leaves none.
    markAll(false);
    return listing.listWhole(std::move(filter), windowRows);
}

bool MessageLogList::begin(MessageLogFilter filter)
{
    markAll(false);
    return listing.begin(std::move(filter), windowRows);
}

bool MessageLogList::listMore(qint64 budgetMs)
{
    return listing.listMore(budgetMs);
}

bool MessageLogList::finish()
{
    while (!listing.isListed()) {
        // With an unbounded budget, each call lists until the end or until a slice fails.
        if (!listMore(std::numeric_limits<qint64>::max()))
            return false;
    }
    return true;
}

void MessageLogList::clear()
{
    listing.clear();
    markAll(false);
}

void MessageLogList::updateRecord(const messageRecord &record)
{
    listing.updateRecord(record);
}

bool MessageLogList::isMarked(const messageRecord &record) const
{
    return marks.isMarked(record.id);
}

void MessageLogList::setMarked(const messageRecord &record, bool marked)
{
    marks.setMarked(record.id, marked);
}

void MessageLogList::markAll(bool marked)
{
    marks.markAll(marked);
}

int MessageLogList::markedCount() const
{
    // With all rows marked and 2 exceptions among 10 listed rows, this is 8.
    return marks.count(count());
}

bool MessageLogList::forMarked(int sliceRows, const std::function<bool(const QVector<int> &)> &visit) const
{
    sliceRows = qMax(1, sliceRows);
    QVector<int> slice;
    for (const int id : listing.listedIds()) {
        if (!marks.isMarked(id))
            continue;
        slice.append(id);
        if (slice.size() == sliceRows) {
            // When visit stops the walk, the answer is still true.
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
    const QVector<int> &ids = listing.listedIds();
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
