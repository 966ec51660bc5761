#pragma once
// Runs a step of the test as the station's own connection starts a statement that begins with a given text, or that
// a test's own rule picks: the step runs within the station's work, at the point where that statement is read.

#include "core/globals.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <functional>

#include <sqlite3.h>

class StatementWatch
{
public:
    StatementWatch(const QByteArray &start, std::function<void()> step)
        : StatementWatch([start](const QByteArray &sql) { return sql.startsWith(start); }, std::move(step))
    {
    }
    StatementWatch(std::function<bool(const QByteArray &sql)> picks, std::function<void()> step)
        : picked(std::move(picks)), onStatement(std::move(step))
    {
        const QVariant handle = QSqlDatabase::database(gDatabase.connectionName(), false).driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            connection = *static_cast<sqlite3 *const *>(handle.constData());
        if (connection && sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, &StatementWatch::traced, this) != SQLITE_OK)
            connection = nullptr;
    }
    ~StatementWatch()
    {
        if (connection)
            sqlite3_trace_v2(connection, 0, nullptr, nullptr);
    }
    StatementWatch(const StatementWatch &) = delete;
    StatementWatch &operator=(const StatementWatch &) = delete;

    // False when the station's connection could not be watched: the test cannot go on.
    bool isWatching() const { return connection != nullptr; }

private:
    static int traced(unsigned, void *context, void *statement, void *)
    {
        auto *watch = static_cast<StatementWatch *>(context);
        if (watch->picked(QByteArray(sqlite3_sql(static_cast<sqlite3_stmt *>(statement)))))
            watch->onStatement();
        return 0;
    }

    const std::function<bool(const QByteArray &)> picked;
    const std::function<void()> onStatement;
    sqlite3 *connection = nullptr;
};
