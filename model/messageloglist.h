#pragma once
// The message log page's list: the rows a filter lets through, newest first, as they were when the list was begun.
// The list is the ids of its rows in order, read a slice at a time by key; the rows themselves are read a window at
// a time around the place asked for, fresh from the log, and a few windows are held, never the whole list. So what
// acts on the list (delete, export) acts on exactly the rows it lists, whatever happened to them since: a call
// raised again (a new time of reception) stays where it was listed, with its new state.
//
// The first rows are had at once; the rest of the list follows, so that a list of a million rows shows its top as
// fast as one of ten. A row whose id a call cannot carry (only 1 to 2^31 - 1 fit) is left out and counted.
// It also holds the marks of delete mode, which cover every row of the list, also those never read: "all but these"
// or "only these".

#include "core/messagestore.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QVector>

#include <functional>
#include <optional>

class MessageLogList
{
public:
    static constexpr int windowRows = 50;
    static constexpr int windowsHeld = 12;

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
    bool isListed() const { return listed; }
    // No rows, no marks.
    void clear();

    // The rows listed so far.
    int count() const { return ids.size(); }
    // The rows of the filter left out of the list so far because their id does not fit a call.
    int leftOut() const { return skipped; }
    const MessageLogFilter &filter() const { return shown; }
    // The id of the row at index as listed; 0 past the end.
    int idAt(int index) const { return index >= 0 && index < ids.size() ? ids.at(index) : 0; }

    // The row at index, read with its window when it is not held. None past the end, for a row deleted since it
    // was listed, or when its window could not be read: readFailed() then holds until a window is read again.
    std::optional<messageRecord> at(int index);
    bool readFailed() const { return failed; }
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

    // How many ids a listing reads per statement. Process-wide; tests make it small to see a listing of many slices.
    static void setListingSlice(int rows);

private:
    bool readWindow(int window);
    void hold(int window, QVector<messageRecord> records);
    // Takes the ids a call can carry into the list.
    void take(const QVector<qint64> &slice);

    MessageLogFilter shown;
    QVector<int> ids;
    // Where the listing goes on; none once it has reached the end.
    std::optional<LogKey> next;
    bool listed = true;
    int skipped = 0;
    QMap<int, QVector<messageRecord>> windows;
    // The windows held, the one used last at the end.
    QList<int> used;
    bool failed = false;
    // With allMarked every row is marked but those in exceptions, else only those.
    bool allMarked = false;
    QSet<int> exceptions;
};
