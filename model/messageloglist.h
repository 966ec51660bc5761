#pragma once
// The message log page's list: the rows a filter lets through, newest first, counted when it is listed and read a
// window of rows at a time around the place asked for; a few windows are held, never the whole list. It also holds
// the marks of delete mode, which cover every row of the list, also those never read: "all but these" or "only
// these".

#include "core/messagestore.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QVector>

#include <functional>
#include <optional>

class MessageLogList
{
public:
    static constexpr int windowRows = 50;
    static constexpr int windowsHeld = 12;

    // Counts the rows of filter as the log holds them now: rows logged later stay out of the list. False, with the
    // list left as it was, when the log could not be read. The marks are cleared either way.
    bool list(MessageLogFilter filter);
    // No rows, no marks.
    void clear();

    int count() const { return rows; }
    const MessageLogFilter &filter() const { return shown; }

    // The row at index, read with its window when it is not held. None past the end, or when its window could not
    // be read: readFailed() then holds until a window is read again.
    std::optional<messageRecord> at(int index);
    bool readFailed() const { return failed; }
    // A row of the list was dealt with: the windows held take its new record.
    void updateRecord(const messageRecord &record);

    bool isMarked(const messageRecord &record) const;
    void setMarked(const messageRecord &record, bool marked);
    void markAll(bool marked);
    int markedCount() const;
    // The marked rows' ids newest first, a slice of at most sliceRows at a time: visit takes each and answers
    // whether to go on. False when the list could not be read for a slice.
    bool forMarked(int sliceRows, const std::function<bool(const QVector<int> &)> &visit) const;
    // Every row of the list newest first, a slice of at most sliceRows records at a time, read afresh: visit
    // answers whether to go on. False when a slice could not be read.
    bool forEachRow(int sliceRows, const std::function<bool(const QVector<messageRecord> &)> &visit) const;

    static MessageLogKey keyOf(const messageRecord &record);

private:
    bool readWindow(int window);
    void hold(int window, QVector<messageRecord> records);

    MessageLogFilter shown;
    int rows = 0;
    QMap<int, QVector<messageRecord>> windows;
    // The windows held, the one used last at the end.
    QList<int> used;
    bool failed = false;
    // With allMarked every row is marked but those in exceptions, else only those.
    bool allMarked = false;
    QHash<int, MessageLogKey> exceptions;
};
