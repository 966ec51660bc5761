#pragma once
// The query helpers as the tests read with them, without asking why a statement failed: a test reads what is
// stored to compare it with what it expects, and a read that failed (no rows, 0, an empty text) fails that
// comparison. The station's own code passes every read's error.

#include "core/queryhelpers.h"
#include "tests/support/queryreads.h"

inline bool queryHasRecord(const QString &sql)
{
    return queryHasRecord(sql, nullptr);
}

inline bool queryHasRecord(const QString &sql, const QVariantList &values)
{
    return queryHasRecord(sql, values, nullptr);
}

inline bool queryStringValue(const QString &sql, const QString &column, QString &value)
{
    return queryStringValue(sql, column, value, nullptr);
}

inline bool queryStringValue(const QString &sql, const QVariantList &values, const QString &column, QString &value)
{
    return queryStringValue(sql, values, column, value, nullptr);
}

inline int queryIntValue(const QString &sql, const QString &column)
{
    return queryIntValue(sql, column, nullptr);
}

inline int queryIntValue(const QString &sql, const QVariantList &values, const QString &column)
{
    return queryIntValue(sql, values, column, nullptr);
}

inline double queryDoubleValue(const QString &sql, const QString &column)
{
    return queryDoubleValue(sql, column, nullptr);
}

inline double queryDoubleValue(const QString &sql, const QVariantList &values, const QString &column)
{
    return queryDoubleValue(sql, values, column, nullptr);
}

inline int queryStringList(const QString &sql, const QString &column, QStringList &values)
{
    return queryStringList(sql, column, values, nullptr);
}

inline int queryStringList(const QString &sql, const QVariantList &bindValues, const QString &column,
                           QStringList &values)
{
    return queryStringList(sql, bindValues, column, values, nullptr);
}

inline int queryIntStringList(const QString &sql, const QString &column, QStringList &values)
{
    return queryIntStringList(sql, column, values, nullptr);
}

inline int queryIntStringList(const QString &sql, const QVariantList &bindValues, const QString &column,
                              QStringList &values)
{
    return queryIntStringList(sql, bindValues, column, values, nullptr);
}

template <typename Row>
QList<Row> queryRowList(const QString &sql, const QVariantList &values, Row (*readRow)(const QSqlQuery &))
{
    return queryRowList(sql, values, readRow, nullptr);
}

template <typename Row>
bool queryFirstRow(const QString &sql, const QVariantList &values, Row (*readRow)(const QSqlQuery &), Row &row)
{
    return queryFirstRow(sql, values, readRow, row, nullptr);
}
