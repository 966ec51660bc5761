#pragma once
// Another program on the same project file (a backup tool, a database browser, a report), through SQLite's own
// API: it can hold a read or an exclusive lock for as long as a test needs.

#include <QString>

#include <sqlite3.h>

class OtherProgram
{
public:
    explicit OtherProgram(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherProgram() { sqlite3_close_v2(db); }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    bool exec(const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // Reads the file and keeps reading it until release(): the station can still write its journal but not commit.
    bool holdRead(const char *table)
    {
        return exec(QByteArray("BEGIN; SELECT count(*) FROM ").append(table).constData());
    }
    // Has begun a write of its own and keeps it until release(): the station can read the file but not write it.
    bool holdReserved() { return exec("BEGIN IMMEDIATE"); }
    // Keeps the station from reading the file at all until release().
    bool holdExclusive() { return exec("BEGIN EXCLUSIVE"); }
    // As holdExclusive(), beside a station in another process that may be writing: waits for its transaction to end,
    // as another program would, rather than being refused at once.
    bool holdExclusiveOnceFree()
    {
        sqlite3_busy_timeout(db, 10000);
        const bool held = holdExclusive();
        sqlite3_busy_timeout(db, 0);
        if (!held)
            exec("ROLLBACK"); // a refused BEGIN may leave its transaction begun
        return held;
    }
    bool release() { return exec("COMMIT"); }
    // The first column of the first row; "<failed>" when the statement failed.
    QString text(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        QString result = "<failed>";
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return result;
    }
    // As text(), for a file a station in another process goes on writing: a read that meets its lock waits for it
    // as any other reader would, rather than failing. A QTRY_COMPARE evaluates its expression more than once, the
    // last time for the comparison it reports, so a read that fails on a passing lock fails the test.
    QString textOnceFree(const char *sql)
    {
        sqlite3_busy_timeout(db, 10000);
        const QString result = text(sql);
        sqlite3_busy_timeout(db, 0);
        return result;
    }

private:
    sqlite3 *db = nullptr;
};
