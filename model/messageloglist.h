#pragma once
// The message log page's list: the rows a filter lets through, newest first, as they were when the list was begun,
// listed and read as model/loglisting.h says. A call raised again (a new time of reception) stays where it was
// listed, with its new state.
//
// The first rows are had at once; the rest of the list follows, so that a list of a million rows shows its top as
// fast as one of ten. It also holds the marks of delete mode, which cover every row of the list, also those never
// read.

#include "core/messagestore.h"
#include "model/loglisting.h"

#include <QVector>

#include <functional>
#include <optional>

class MessageLogList
{
public:
    using Listing = LogListing<MessageLogSlices>;
    static constexpr int windowRows = Listing::windowRows;
    static constexpr int windowsHeld = Listing::windowsHeld;

    // listingSlice: how many ids a listing reads per statement (sliceRows()).
    explicit MessageLogList(int listingSlice = logListingSlice) : listing(listingSlice) {}
    int sliceRows() const { return listing.sliceRows(); }

    // Lists filter whole: begin() and finish(). False, with the list left as it was, when the log could not be read.
    // The marks are cleared either way.
    bool list(MessageLogFilter filter);
    // Begins listing filter: the first window of rows is read, the rest is left to listMore(). False, with the list
    // left as it was, when the log could not be read. The marks are cleared either way.
    bool begin(MessageLogFilter filter);
    // Lists on for about budgetMs (at least one slice); false when a slice could not be read (the listing stays
    // where it was and goes on from there when asked again).
    bool listMore(qint64 budgetMs);
    // Lists what is left; false as listMore.
    bool finish();
    bool isListed() const { return listing.isListed(); }
    // No rows, no marks.
    void clear();

    // The rows listed so far.
    int count() const { return listing.count(); }
    // The rows of the filter left out of the list so far because their id does not fit a call.
    int leftOut() const { return listing.leftOut(); }
    const MessageLogFilter &filter() const { return listing.filter(); }
    // The id of the row at index as listed; 0 past the end.
    int idAt(int index) const { return listing.idAt(index); }

    // The row at index, read with its window when it is not held. None past the end, for a row deleted since it
    // was listed, or when its window could not be read: readFailed() then holds until a window is read again.
    std::optional<messageRecord> at(int index) const { return listing.at(index); }
    bool readFailed() const { return listing.readFailed(); }
    // A row of the list was dealt with: the windows held take its new record.
    void updateRecord(const messageRecord &record);

    bool isMarked(const messageRecord &record) const;
    void setMarked(const messageRecord &record, bool marked);
    void markAll(bool marked);
    int markedCount() const;
    // The marked rows' ids in list order, a slice of at most sliceRows at a time: visit takes each and answers
    // whether to go on. Reads nothing; true.
    bool forMarked(int sliceRows, const std::function<bool(const QVector<int> &)> &visit) const;
    // Every row of the list in list order, a slice of at most sliceRows ids at a time, read afresh: visit answers
    // whether to go on. Rows deleted since they were listed are missing from their slice and counted in gone. False
    // when a slice could not be read.
    bool forEachRow(int sliceRows, const std::function<bool(const QVector<messageRecord> &)> &visit,
                    int *gone = nullptr) const;

private:
    Listing listing;
    LogMarks marks;
};
