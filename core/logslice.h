#pragma once
// The device log and the message log are each listed by their page newest first, a slice of row ids at a time by
// key, so that a long list shows its top at once and stays the list it was when it was begun. Each log answers the
// reads of its slices in one shape, a struct of its own (DeviceLogSlices in core/devicelog.h, MessageLogSlices in
// core/messagestore.h) that the page's list (model/loglisting.h) reads through:
//     using Filter, Record;   what the page lists, with the field lastKey; one row of the log
//     lastKey()               the highest row key of the log; none when it is empty
//     sliceAfter(filter, after, count)
//                             up to count ids the filter lets through, newest first: the first ones, or with after
//                             those that follow it; with filter.lastKey the rows logged after that key stay out
//     sliceStatement(filter, after, count, values)
//                             the statement sliceAfter runs and its values: what its plan is can be asked of the
//                             database
//     rows(ids)               the rows ids that are still there, in the order of ids; a row deleted since is left out

#include "core/storeread.h"

#include <QByteArray>
#include <QVector>
#include <QtGlobal>

#include <optional>

class QSqlQuery;

// The place of a row in a log's list: newest first by time, then by the row's key (SQLite's rowid: the id itself in
// a table of this station's, where id is the integer primary key, so that among rows of the same second the latest
// written comes first). The time is the stored text's bytes as they are (another program may have written any bytes,
// of any length): a key read back as text would be another text, and a list walked by it would skip rows or come
// back to them without end.
struct LogKey
{
    QByteArray time;
    qint64 rowId = 0;
};

// A slice of the rows a filter lets through, in the list's order: their ids as stored (0 for an id that is no
// integer: text, a blob, a fraction or NULL, in a table another program made), and the key of the last one when the
// slice was full, from which the next slice goes on.
struct LogSlice
{
    QVector<qint64> ids;
    std::optional<LogKey> last;
};

// The slice a query of a slice statement hands (its columns the rowid, the id as an integer or NULL and the time as
// a blob; count rows at most), read to its end.
StoreRead<LogSlice> readLogSlice(QSqlQuery &query, int count);
