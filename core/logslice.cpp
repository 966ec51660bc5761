/*
 * Walks a slice query's rows into their ids, keeping the row key only for the count-th row so a
 * short slice has no key, and turns a failed run or step into a StoreFailure.
 */
#include "core/logslice.h"

#include "core/queryhelpers.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

StoreRead<LogSlice> readLogSlice(QSqlQuery &query, int count)
{
    QString error;
    if (!queryRan(query, &error))
        return StoreFailure{error};
    LogSlice slice;
    slice.ids.reserve(count);
    int read = 0;
    while (query.next()) {
        slice.ids.append(query.value(1).toLongLong());
        // Only a full slice goes on from its last row.
        if (++read == count)
            slice.last = LogKey{query.value(2).toByteArray(), query.value(0).toLongLong()};
    }
    // next() also ends the loop when a step fails, so only lastError tells a broken read from the
    // end of rows.
    if (query.lastError().isValid())
        return StoreFailure{query.lastError().text()};
    query.finish();
    return slice;
}
