#pragma once
// A log's list as its page shows it: the ids of the rows a filter lets through, newest first, as they were when the
// list was begun, read a slice at a time by key; the rows themselves are read a window at a time around the place
// asked for, fresh from the log, and a few windows are held, never the whole list. So what acts on the list (delete,
// export) acts on exactly the rows it lists, whatever happened to them since. A row whose id a record cannot carry
// (only 1 to 2^31 - 1 fit) is left out and counted.
//
// Log is the log's slices (core/logslice.h): DeviceLogSlices or MessageLogSlices. LogMarks holds the marks of delete
// mode beside it.
//
// How many ids a listing reads per statement is handed in by whoever makes the list: logListingSlice in the station,
// a few in tests that watch a listing of many slices.

#include "core/logslice.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QVector>

#include <limits>
#include <optional>
#include <utility>

// Ids per statement of a listing: a slice costs a few milliseconds.
constexpr int logListingSlice = 5000;

template <typename Log> class LogListing
{
public:
    using Filter = typename Log::Filter;
    using Record = typename Log::Record;
    static constexpr int windowRows = 50;
    static constexpr int windowsHeld = 12;

    explicit LogListing(int sliceRows = logListingSlice) : slice(qMax(1, sliceRows)) {}

    // The ids a listing reads per statement.
    int sliceRows() const { return slice; }

    // Begins listing filter: a first slice of at most firstRows ids is read with its rows, the rest is left to
    // listMore(). False, with the list left as it was, when the log could not be read.
    bool begin(Filter filter, int firstRows)
    {
        // The last key first: a row logged since is left out of every slice.
        const StoreRead<std::optional<qint64>> last = Log::lastKey();
        if (!last.ok())
            return false;
        filter.lastKey = *last;
        LogSlice first;
        if (last->has_value()) {
            const StoreRead<LogSlice> read = Log::sliceAfter(filter, std::nullopt, firstRows);
            if (!read.ok())
                return false;
            first = *read;
        }
        QVector<int> firstIds;
        int firstSkipped = 0;
        for (const qint64 id : qAsConst(first.ids)) {
            if (fitsRecord(id))
                firstIds.append(int(id));
            else
                ++firstSkipped;
        }
        const auto rows = Log::rows(firstIds);
        if (!rows.ok())
            return false;

        shown = std::move(filter);
        ids = firstIds;
        skipped = firstSkipped;
        next = first.last;
        windows.clear();
        used.clear();
        failed = false;
        // The first window's rows are the first ids': held as the window of those ids. A first slice with ids left
        // out holds fewer than a window: at() reads the window again when it is asked past its end.
        hold(0, inOrder(ids.mid(0, windowRows), *rows));
        return true;
    }

    // Lists on for about budgetMs (at least one slice); false when a slice could not be read (the listing stays
    // where it was and goes on from there when asked again).
    bool listMore(qint64 budgetMs)
    {
        QElapsedTimer turn;
        turn.start();
        do {
            if (!next)
                return true;
            const StoreRead<LogSlice> read = Log::sliceAfter(shown, next, slice);
            if (!read.ok())
                return false;
            for (const qint64 id : read->ids) {
                if (fitsRecord(id))
                    ids.append(int(id));
                else
                    ++skipped;
            }
            // Each slice goes on strictly after its last key, so a listing always moves on and ends.
            next = read->last;
        } while (turn.elapsed() < budgetMs);
        return true;
    }

    // Lists filter whole, or leaves the list as it was (no window read failed then) and answers false.
    bool listWhole(Filter filter, int firstRows)
    {
        const LogListing kept = *this;
        if (!begin(std::move(filter), firstRows))
            return false;
        while (next) {
            if (!listMore(std::numeric_limits<qint64>::max())) {
                *this = kept;
                failed = false;
                return false;
            }
        }
        return true;
    }

    bool isListed() const { return !next.has_value(); }
    void clear()
    {
        shown = Filter();
        ids.clear();
        next.reset();
        skipped = 0;
        windows.clear();
        used.clear();
        failed = false;
    }

    // The rows listed so far.
    int count() const { return ids.size(); }
    // The rows of the filter left out of the list so far because their id does not fit a record.
    int leftOut() const { return skipped; }
    const Filter &filter() const { return shown; }
    // The id of the row at index as listed; 0 past the end.
    int idAt(int index) const { return index >= 0 && index < ids.size() ? ids.at(index) : 0; }
    // The ids listed, in list order.
    const QVector<int> &listedIds() const { return ids; }

    // The row at index, read with its window when it is not held. None past the end, for a row deleted since it
    // was listed, or when its window could not be read: readFailed() then holds until a window is read again.
    // Read while a view paints: the rows stand for the list, they do not change with a read.
    std::optional<Record> at(int index) const
    {
        if (index < 0 || index >= ids.size())
            return std::nullopt;
        const int window = index / windowRows;
        const int offset = index % windowRows;
        const auto held = windows.constFind(window);
        // A window read while the listing had not reached its end may be short of rows listed since.
        if ((held == windows.cend() || offset >= held->size()) && !readWindow(window))
            return std::nullopt;
        used.removeOne(window);
        used.append(window);
        const QVector<Record> &records = windows[window];
        if (offset >= records.size() || records.at(offset).id == 0)
            return std::nullopt;
        return records.at(offset);
    }
    bool readFailed() const { return failed; }

    // A row of the list changed: the windows held take its new record.
    void updateRecord(const Record &record)
    {
        for (QVector<Record> &records : windows) {
            for (Record &held : records) {
                if (held.id == record.id && held.id != 0) {
                    held = record;
                    return;
                }
            }
        }
    }

private:
    static bool fitsRecord(qint64 id) { return id >= 1 && id <= std::numeric_limits<qint32>::max(); }

    // The rows read for windowIds in their order; a row deleted since it was listed keeps its place, empty (id 0).
    template <typename Rows> static QVector<Record> inOrder(const QVector<int> &windowIds, const Rows &read)
    {
        QHash<int, Record> byId;
        for (const Record &record : read)
            byId.insert(record.id, record);
        QVector<Record> records;
        records.reserve(windowIds.size());
        for (const int id : windowIds) {
            Record record = byId.value(id, Record());
            if (!byId.contains(id))
                record.id = 0;
            records.append(record);
        }
        return records;
    }

    bool readWindow(int window) const
    {
        const QVector<int> windowIds = ids.mid(window * windowRows, windowRows);
        const auto read = Log::rows(windowIds);
        if (!read.ok()) {
            failed = true;
            return false;
        }
        failed = false;
        hold(window, inOrder(windowIds, *read));
        return true;
    }

    void hold(int window, QVector<Record> records) const
    {
        windows.insert(window, std::move(records));
        used.removeOne(window);
        used.append(window);
        while (used.size() > windowsHeld)
            windows.remove(used.takeFirst());
    }

    int slice;
    Filter shown;
    QVector<int> ids;
    // Where the listing goes on; none once it has reached the end.
    std::optional<LogKey> next;
    int skipped = 0;
    mutable QMap<int, QVector<Record>> windows;
    // The windows held, the one used last at the end.
    mutable QList<int> used;
    mutable bool failed = false;
};

// The marks of delete mode over a list's rows by id, also those never read: "all but these" or "only these".
class LogMarks
{
public:
    bool isMarked(int id) const { return allMarked != exceptions.contains(id); }
    void setMarked(int id, bool marked)
    {
        if (marked == allMarked)
            exceptions.remove(id);
        else
            exceptions.insert(id);
    }
    void markAll(bool marked)
    {
        allMarked = marked;
        exceptions.clear();
    }
    // Of a list of listed rows.
    int count(int listed) const { return allMarked ? qMax(0, listed - exceptions.size()) : exceptions.size(); }

private:
    // With allMarked every row is marked but those in exceptions, else only those.
    bool allMarked = false;
    QSet<int> exceptions;
};
