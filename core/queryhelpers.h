#pragma once
// Free functions that run one statement on gDatabase and hand back one answer.
//
// Each query helper comes in two forms: one taking a complete SQL text, for statements that hold only numbers
// and fixed words, and one taking the values for the statement's `?` placeholders right after the SQL. Any text
// that comes from a user, a device, a file or a peer goes through the second form:
//     queryHasRecord("select id from tbl_region where region_name=?", {regionName});
//     queryIntValue("select * from tbl_room where room_name=? and floor_id=?", {roomName, floorId}, "room_id");
//
// A statement that fails is logged by the connection and behaves like one without rows, and `error` is then set to
// the reason (and left untouched on success): every read takes it, so that no caller mistakes a failure for an
// empty answer without saying so. The stores read with readStoreRows and its kin, whose answer cannot be dropped.
// A column name that the result lacks reads as an empty value. Every helper finishes its query before returning.

#include "core/storeread.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <QtGlobal>

#include <functional>
#include <optional>

bool queryHasRecord(const QString &sql, QString *error);
bool queryHasRecord(const QString &sql, const QVariantList &values, QString *error);

// True when a first row exists; value is then that row's column as text, else left exactly as passed in.
bool queryStringValue(const QString &sql, const QString &column, QString &value, QString *error);
bool queryStringValue(const QString &sql, const QVariantList &values, const QString &column, QString &value,
                      QString *error);

// The first row's column as an integer; 0 without a row, for NULL and for text that is not a decimal integer.
int queryIntValue(const QString &sql, const QString &column, QString *error);
int queryIntValue(const QString &sql, const QVariantList &values, const QString &column, QString *error);

// True when the project's file can be read now: the cheapest read there is, no write, no rows kept. Asked after a
// read failed, to learn whether another program still holds the project.
bool projectReadableNow();

double queryDoubleValue(const QString &sql, const QString &column, QString *error);
double queryDoubleValue(const QString &sql, const QVariantList &values, const QString &column, QString *error);

// values is replaced by the column of every row, in the statement's order; returns the row count.
int queryStringList(const QString &sql, const QString &column, QStringList &values, QString *error);
int queryStringList(const QString &sql, const QVariantList &bindValues, const QString &column, QStringList &values,
                    QString *error);

// As queryStringList, each value first read as an integer and stored as its decimal text ('007' becomes '7',
// NULL or a non-number '0').
int queryIntStringList(const QString &sql, const QString &column, QStringList &values, QString *error);
int queryIntStringList(const QString &sql, const QVariantList &bindValues, const QString &column, QStringList &values,
                       QString *error);

// For the storage modules: a statement with its values bound, run once. queryRows hands back the rows (an
// inactive query without rows when the statement failed); execStatement answers whether it succeeded. Both set
// error to the reason of a failure.
QSqlQuery queryRows(const QString &sql, const QVariantList &values, QString *error);
[[nodiscard]] bool execStatement(const QString &sql, const QVariantList &values, QString *error = nullptr);
// Whether the statement of a query the connection just ran succeeded; when it failed, error is set to the reason.
bool queryRan(const QSqlQuery &query, QString *error);
// A stored value as an integer: NULL and text that is not a decimal integer give 0.
int queryValueInt(const QVariant &value);

// Every row of the statement, each read by readRow, in the statement's order; none when the statement failed,
// with error set as queryRows sets it.
template <typename Row>
QList<Row> queryRowList(const QString &sql, const QVariantList &values, Row (*readRow)(const QSqlQuery &),
                        QString *error)
{
    QList<Row> rows;
    QSqlQuery query = queryRows(sql, values, error);
    while (query.next())
        rows.append(readRow(query));
    query.finish();
    return rows;
}

// The statement's first row read by readRow into row: false, row left as passed in, when there is none or the
// statement failed (error set as queryRows sets it).
template <typename Row>
bool queryFirstRow(const QString &sql, const QVariantList &values, Row (*readRow)(const QSqlQuery &), Row &row,
                   QString *error)
{
    QSqlQuery query = queryRows(sql, values, error);
    const bool found = query.next();
    if (found)
        row = readRow(query);
    query.finish();
    return found;
}

// A statement run with gDatabase.readSql, for readStoreRows' forwardOnly.
QSqlQuery readRowsOnce(const QString &sql, const QVariantList &values);

// A statement kept prepared on the connection, run with values (CppSQLite3DB::queryPrepared), as queryRows.
QSqlQuery queryPreparedRows(const QString &sql, const QVariantList &values, QString *error);

// Every row of a query just run, read by readRow, or the failure of its statement (error) or of a step over its rows.
template <typename Container, typename ReadRow>
StoreRead<Container> readStoreRowsOf(QSqlQuery &query, QString &error, ReadRow readRow)
{
    if (!queryRan(query, &error))
        return StoreFailure{error};
    Container rows;
    while (query.next())
        rows.append(readRow(query));
    if (query.lastError().isValid())
        return StoreFailure{query.lastError().text()};
    query.finish();
    return rows;
}

// The first row of a query just run, read by readRow, none without a row, or the failure.
template <typename Row, typename ReadRow>
StoreRead<std::optional<Row>> readStoreFirstRowOf(QSqlQuery &query, QString &error, ReadRow readRow)
{
    if (!queryRan(query, &error))
        return StoreFailure{error};
    std::optional<Row> row;
    if (query.next())
        row = readRow(query);
    else if (query.lastError().isValid())
        return StoreFailure{query.lastError().text()};
    query.finish();
    return row;
}

// For the stores' reads, which never take a failed statement for "no rows": every row of the statement read by
// readRow (a callable taking the query), or the failure of the statement or of a step over its rows. With
// forwardOnly the rows already read are not kept (results read once from a long table).
template <typename Container, typename ReadRow>
StoreRead<Container> readStoreRows(const QString &sql, const QVariantList &values, ReadRow readRow,
                                   bool forwardOnly = false)
{
    QString error;
    QSqlQuery query = forwardOnly ? readRowsOnce(sql, values) : queryRows(sql, values, &error);
    return readStoreRowsOf<Container>(query, error, readRow);
}

// The statement's first row read by readRow, none without a row, or the failure of the statement.
template <typename Row, typename ReadRow>
StoreRead<std::optional<Row>> readStoreFirstRow(const QString &sql, const QVariantList &values, ReadRow readRow)
{
    QString error;
    QSqlQuery query = queryRows(sql, values, &error);
    return readStoreFirstRowOf<Row>(query, error, readRow);
}

// As readStoreRows and readStoreFirstRow, with the statement kept prepared on the connection
// (CppSQLite3DB::queryPrepared): for the small reads made once a room for each of a hotel's rooms, where parsing the
// statement anew costs more than running it. The rows are read once, from the first to the last.
template <typename Container, typename ReadRow>
StoreRead<Container> readStorePreparedRows(const QString &sql, const QVariantList &values, ReadRow readRow)
{
    QString error;
    QSqlQuery query = queryPreparedRows(sql, values, &error);
    return readStoreRowsOf<Container>(query, error, readRow);
}

template <typename Row, typename ReadRow>
StoreRead<std::optional<Row>> readStorePreparedFirstRow(const QString &sql, const QVariantList &values, ReadRow readRow)
{
    QString error;
    QSqlQuery query = queryPreparedRows(sql, values, &error);
    return readStoreFirstRowOf<Row>(query, error, readRow);
}

// Whether the statement has a row, or its failure.
StoreRead<bool> readStoreHasRow(const QString &sql, const QVariantList &values);

// Runs the steps as one transaction on gDatabase: true when every step and the commit succeeded; otherwise
// nothing of them is stored and error is set to the reason of the failure.
[[nodiscard]] bool runTransaction(const std::function<bool()> &steps, QString *error = nullptr);

// One column of the row a query stands on, read by name with the rules above: a missing column is empty, and as
// an integer NULL and text that is not a decimal integer give 0. For loops over the rows of a `select *`.
QVariant queryColumnValue(const QSqlQuery &query, const QString &column);
int queryColumnInt(const QSqlQuery &query, const QString &column);
QString queryColumnText(const QSqlQuery &query, const QString &column);
// The same for a row taken once from its query (QSqlQuery::record()), for readers of many columns of a row: taking
// the row from the query copies all its values, so reading column after column from the query copies it again and
// again.
QVariant recordColumnValue(const QSqlRecord &row, const QString &column);
int recordColumnInt(const QSqlRecord &row, const QString &column);
QString recordColumnText(const QSqlRecord &row, const QString &column);

// Where columns are in the rows of one statement, each name looked up once (by the rule of recordColumnValue: a
// name the result lacks reads as an empty value): for readers of many columns of many rows, which by name would
// look every name up again in every row.
class ColumnIndexes
{
public:
    explicit ColumnIndexes(const QStringList &names) : m_names(names) {}
    // Looks the names up in the result of query the first time only: the rows of one statement all have its
    // columns.
    void resolve(const QSqlQuery &query);
    QVariant value(const QSqlQuery &query, int column) const;
    int integer(const QSqlQuery &query, int column) const { return queryValueInt(value(query, column)); }
    QString text(const QSqlQuery &query, int column) const { return value(query, column).toString(); }

private:
    QStringList m_names;
    QVector<int> m_indexes;
};

// Every row's column of the statement read as a whole number (queryValueInt; a column the result lacks reads as 0),
// the column looked up in the first row only and the rows read once: for lists of a hotel's thousands of ids, where
// looking the column up in every row cost more than reading the rows.
StoreRead<QVector<int>> readStoreIntColumn(const QString &sql, const QVariantList &values, const QString &column);

// Reads for many rooms at once, for the pages that read every room of a hotel: a statement per part of the rooms
// instead of one per room. sql names the list of a part as "%1" ("... where room_id in (%1) ..."), which becomes
// roomsPerStatement placeholders: one statement kept prepared serves every part, a shorter part repeating its first
// room. readRow gets every row of every part, the parts in the order of roomIds; the answer is the failure of the
// first statement that failed (the rows of the parts before it have been read).
constexpr int roomsPerStatement = 32;
[[nodiscard]] std::optional<StoreFailure> readRoomParts(const QString &sql, const QVector<int> &roomIds,
                                                        const std::function<void(const QSqlQuery &)> &readRow);
