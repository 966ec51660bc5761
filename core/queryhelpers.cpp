/*
 * Implements the query helpers on the global connection gDatabase. Each with-values and
 * without-values overload pair goes through one private runner, and a null values pointer selects
 * the unbound querySql. A failed run is detected by an inactive query, and the reason is copied
 * from the connection's last error text. The store reads build on the same runners but return the
 * failure instead of an empty answer. ColumnIndexes and readRoomParts save per-row name lookups
 * and per-room statements.
 */
#include "core/queryhelpers.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/sqltransaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

// Text is parsed as decimal digits, so "007" gives 7 and "12a" gives 0, as QString::toInt reports
// failure with 0; other types convert through QVariant::toInt.
int queryValueInt(const QVariant &value)
{
    if (value.isNull())
        return 0;
    if (value.userType() == QMetaType::QString)
        return value.toString().toInt(nullptr, 10);
    return value.toInt();
}

// A column the result does not have reads as an empty value, without the SQL module's warning.
QVariant queryColumnValue(const QSqlQuery &query, const QString &column)
{
    const int index = query.record().indexOf(column);
    return index < 0 ? QVariant() : query.value(index);
}

QVariant recordColumnValue(const QSqlRecord &row, const QString &column)
{
    const int index = row.indexOf(column);
    return index < 0 ? QVariant() : row.value(index);
}

int recordColumnInt(const QSqlRecord &row, const QString &column)
{
    return queryValueInt(recordColumnValue(row, column));
}

QString recordColumnText(const QSqlRecord &row, const QString &column)
{
    return recordColumnValue(row, column).toString();
}

int queryColumnInt(const QSqlQuery &query, const QString &column)
{
    return queryValueInt(queryColumnValue(query, column));
}

QString queryColumnText(const QSqlQuery &query, const QString &column)
{
    return queryColumnValue(query, column).toString();
}

// The reason comes from the connection's last error text, not from the query object itself.
bool queryRan(const QSqlQuery &query, QString *error)
{
    if (query.isActive())
        return true;
    if (error)
        *error = gDatabase.lastErrorText();
    return false;
}

// The answer of queryRan is dropped here: callers learn of a failure from error or from the
// inactive query.
QSqlQuery queryRows(const QString &sql, const QVariantList &values, QString *error)
{
    QSqlQuery query = gDatabase.querySql(sql, values);
    queryRan(query, error);
    return query;
}

QSqlQuery queryPreparedRows(const QString &sql, const QVariantList &values, QString *error)
{
    QSqlQuery query = gDatabase.queryPrepared(sql, values);
    queryRan(query, error);
    return query;
}

bool execStatement(const QString &sql, const QVariantList &values, QString *error)
{
    if (gDatabase.execSql(sql, values))
        return true;
    if (error)
        *error = gDatabase.lastErrorText();
    return false;
}

// The steps run only when the transaction opened, and the commit is tried only after they all
// returned true; short-circuiting skips the rest at the first false.
bool runTransaction(const std::function<bool()> &steps, QString *error)
{
    SqlTransaction transaction;
    if (transaction.isOpen() && steps() && transaction.commit())
        return true;
    if (error)
        *error = gDatabase.lastErrorText();
    return false;
}

namespace {

// Shared by both overloads of every helper below: the complete-SQL form passes nullptr so nothing
// is bound.
QSqlQuery run(const QString &sql, const QVariantList *values, QString *error)
{
    QSqlQuery query = values ? gDatabase.querySql(sql, *values) : gDatabase.querySql(sql);
    queryRan(query, error);
    return query;
}

double toDouble(const QVariant &value)
{
    return value.isNull() ? 0.0 : value.toDouble();
}

// finish releases the statement's resources, such as SQLite's read lock, before the answer is
// returned.
bool hasRecord(const QString &sql, const QVariantList *values, QString *error)
{
    QSqlQuery query = run(sql, values, error);
    const bool found = query.next();
    query.finish();
    return found;
}

// value is assigned only when a row exists, so a missing row or a failed statement leaves the
// caller's value as passed in.
bool stringValue(const QString &sql, const QVariantList *values, const QString &column, QString &value, QString *error)
{
    QSqlQuery query = run(sql, values, error);
    const bool found = query.next();
    if (found)
        value = queryColumnValue(query, column).toString();
    query.finish();
    return found;
}

// No row and a failed statement both give 0; only error tells them apart.
int intValue(const QString &sql, const QVariantList *values, const QString &column, QString *error)
{
    QSqlQuery query = run(sql, values, error);
    const int result = query.next() ? queryValueInt(queryColumnValue(query, column)) : 0;
    query.finish();
    return result;
}

double doubleValue(const QString &sql, const QVariantList *values, const QString &column, QString *error)
{
    QSqlQuery query = run(sql, values, error);
    const double result = query.next() ? toDouble(queryColumnValue(query, column)) : 0.0;
    query.finish();
    return result;
}

// values is cleared before the run, so a failed statement leaves it empty and returns 0; the
// column is looked up by name in every row.
int stringList(const QString &sql, const QVariantList *bindValues, const QString &column, QStringList &values,
               bool asInt, QString *error)
{
    values.clear();
    QSqlQuery query = run(sql, bindValues, error);
    while (query.next()) {
        const QVariant value = queryColumnValue(query, column);
        values.append(asInt ? QString::number(queryValueInt(value)) : value.toString());
    }
    query.finish();
    return values.size();
}

} // namespace

bool queryHasRecord(const QString &sql, QString *error)
{
    return hasRecord(sql, nullptr, error);
}

bool queryHasRecord(const QString &sql, const QVariantList &values, QString *error)
{
    return hasRecord(sql, &values, error);
}

bool queryStringValue(const QString &sql, const QString &column, QString &value, QString *error)
{
    return stringValue(sql, nullptr, column, value, error);
}

bool queryStringValue(const QString &sql, const QVariantList &values, const QString &column, QString &value,
                      QString *error)
{
    return stringValue(sql, &values, column, value, error);
}

int queryIntValue(const QString &sql, const QString &column, QString *error)
{
    return intValue(sql, nullptr, column, error);
}

int queryIntValue(const QString &sql, const QVariantList &values, const QString &column, QString *error)
{
    return intValue(sql, &values, column, error);
}

bool projectReadableNow()
{
    // The schema's first page: any read of the file takes the same shared lock, and this one reads the least.
    QString error;
    // SQLite names an unaliased expression column after its text, hence "count(*)"; the count
    // itself is thrown away.
    queryIntValue("select count(*) from sqlite_master", "count(*)", &error);
    // error starts empty and is only set on failure, so empty means the read went through.
    return error.isEmpty();
}

double queryDoubleValue(const QString &sql, const QString &column, QString *error)
{
    return doubleValue(sql, nullptr, column, error);
}

double queryDoubleValue(const QString &sql, const QVariantList &values, const QString &column, QString *error)
{
    return doubleValue(sql, &values, column, error);
}

int queryStringList(const QString &sql, const QString &column, QStringList &values, QString *error)
{
    return stringList(sql, nullptr, column, values, false, error);
}

int queryStringList(const QString &sql, const QVariantList &bindValues, const QString &column, QStringList &values,
                    QString *error)
{
    return stringList(sql, &bindValues, column, values, false, error);
}

int queryIntStringList(const QString &sql, const QString &column, QStringList &values, QString *error)
{
    return stringList(sql, nullptr, column, values, true, error);
}

int queryIntStringList(const QString &sql, const QVariantList &bindValues, const QString &column, QStringList &values,
                       QString *error)
{
    return stringList(sql, &bindValues, column, values, true, error);
}

// readRow ignores the row and returns true, so only whether a first row existed decides the
// answer; a failure is passed on as is.
StoreRead<bool> readStoreHasRow(const QString &sql, const QVariantList &values)
{
    const StoreRead<std::optional<bool>> row =
        readStoreFirstRow<bool>(sql, values, [](const QSqlQuery &) { return true; });
    if (!row.ok())
        return StoreFailure{row.error()};
    return row->has_value();
}

// No error output here: readStoreRowsOf gets an empty error string and queryRan fills it from the
// connection.
QSqlQuery readRowsOnce(const QString &sql, const QVariantList &values)
{
    return gDatabase.readSql(sql, values);
}

void ColumnIndexes::resolve(const QSqlQuery &query)
{
    // Equal sizes mean an earlier call already resolved every name, so later rows skip the record
    // lookup; with no names both sizes are 0 and nothing is done.
    if (m_indexes.size() == m_names.size())
        return;
    const QSqlRecord record = query.record();
    m_indexes.clear();
    m_indexes.reserve(m_names.size());
    // A name the result lacks is stored as -1, which value() turns into an empty QVariant.
    for (const QString &name : qAsConst(m_names))
        m_indexes.append(record.indexOf(name));
}

QVariant ColumnIndexes::value(const QSqlQuery &query, int column) const
{
    // A column number out of range, or one asked before resolve, also falls back to -1 and reads
    // as empty.
    const int index = m_indexes.value(column, -1);
    return index < 0 ? QVariant() : query.value(index);
}

StoreRead<QVector<int>> readStoreIntColumn(const QString &sql, const QVariantList &values, const QString &column)
{
    // columns is captured by reference so the index found in the first row is kept for every later
    // row; the final true selects readRowsOnce.
    ColumnIndexes columns({column});
    return readStoreRows<QVector<int>>(
        sql, values,
        [&columns](const QSqlQuery &query) {
            columns.resolve(query);
            return columns.integer(query, 0);
        },
        true);
}

std::optional<StoreFailure> readRoomParts(const QString &sql, const QVector<int> &roomIds,
                                          const std::function<void(const QSqlQuery &)> &readRow)
{
    QStringList marks;
    // The placeholder text is the same for every part, so one prepared statement is reused; an
    // empty roomIds runs no statement and returns no failure.
    for (int i = 0; i < roomsPerStatement; ++i)
        marks << QStringLiteral("?");
    const QString statement = sql.arg(marks.join(QLatin1Char(',')));
    // Example: 70 ids give parts starting at 0, 32 and 64; the last binds ids 64 to 69 and then 26
    // copies of the id at 64.
    for (int from = 0; from < roomIds.size(); from += roomsPerStatement) {
        QVariantList values;
        values.reserve(roomsPerStatement);
        for (int i = 0; i < roomsPerStatement; ++i)
            values.append(roomIds.at(from + i < roomIds.size() ? from + i : from));
        QString error;
        QSqlQuery query = queryPreparedRows(statement, values, &error);
        if (!queryRan(query, &error))
            return StoreFailure{error};
        while (query.next())
            readRow(query);
        // A step over the rows can fail after some rows of this part were already passed to
        // readRow; those rows stay read.
        if (query.lastError().isValid())
            return StoreFailure{query.lastError().text()};
        query.finish();
    }
    return std::nullopt;
}
