#pragma once
// The one connection to the current project's SQLite database; every read and write of project data goes
// through the process-wide instance gDatabase.

#include "core/namenotices.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <initializer_list>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

// How to run a statement:
//  - Statements without outside text: gDatabase.execSql("delete from tbl_room where room_id=" + QString::number(id)).
//  - Any text from a user, a device, a file or a peer is never pasted into the SQL. Write a `?` placeholder
//    where the value goes and pass the values in order; they are bound, so quotes, percent signs and any
//    letters are stored exactly as given:
//        gDatabase.execSql("insert into tbl_region(region_name,region_id) values(?,?)", {name, regionId});
//        QSqlQuery q = gDatabase.querySql("select * from tbl_room where room_name=?", {name});
//    The query helpers of core/queryhelpers.h take the same value list. A null QString binds as the empty
//    text, as '%s' of an empty text would; QVariant() binds SQL NULL.
//  - Steps that must happen together run under an SqlTransaction (core/sqltransaction.h), which rolls back
//    unless committed. Transactions nest (savepoints), so a function that uses one can be
//    called from inside another. A commit that fails ends the transaction for real: what it held is undone, the
//    connection is back outside any transaction, and what was waiting for the rollback (afterRollback) runs.
//    Some failures make SQLite roll the whole transaction back by itself (a full disk, an I/O error, no memory,
//    some locks): the transaction then stays ended. Every later statement of it fails at once without running
//    (never in autocommit, where each would be stored on its own), until its outermost level ends, which counts
//    as a rollback.
//  - Another program may hold the project file (a backup tool, a database browser): a statement waits at most
//    lockWaitMs for its lock and then fails, so that the window never stalls for longer than that.
//
// The connection opens itself on demand: setDatabaseName() only stores the path; the next statement opens it
// (creating an empty file when none exists). A project switch is close(), setDatabaseName(path), then statements.
// Failures never raise: each is logged once as a warning with its reason and statement, and comes back as false
// (which no caller may ignore) or as an inactive query without rows.
// Open connections are closed when the application object is destroyed, so a program may end without close().
class CppSQLite3DB : public QObject
{
    Q_OBJECT

public:
    CppSQLite3DB();
    ~CppSQLite3DB() override;

    // How long a statement waits for another connection's lock before it fails as busy. Once a statement has
    // failed so, the ones in the next lockBackoffMs do not wait at all: a program that held the file for a quarter
    // of a second mostly holds it longer, and the window must not wait for it once per statement.
    static constexpr int lockWaitMs = 250;
    static constexpr int lockBackoffMs = 2000;

    // Stores the path for the next open; lifts a hold (holdStatements).
    void setDatabaseName(const QString &path);
    // While held, no statement runs: each fails at once, as under another program's lock, with reason as its
    // failure. For a project that another program keeps from being opened yet; setDatabaseName lifts it.
    void holdStatements(const QString &reason);
    // Why statements are held; empty while they run.
    QString heldFor() const { return m_heldFor; }
    QString databaseName() const { return m_path; }

    // Runs one statement and drops its rows; true when it succeeded.
    [[nodiscard]] bool execSql(const QString &sql);
    // As above with the values bound, in order, to the `?` placeholders of sql.
    [[nodiscard]] bool execSql(const QString &sql, const QVariantList &values);

    // Runs one statement; the query comes back executed and positioned before its first row, or inactive and
    // without rows when the statement failed. Finish it (or let it go out of scope) before the next close().
    QSqlQuery querySql(const QString &sql);
    QSqlQuery querySql(const QString &sql, const QVariantList &values);
    // As querySql, for long results read once from the first row to the last: rows already read are not kept,
    // so memory does not grow with the row count (the query cannot step back).
    QSqlQuery readSql(const QString &sql, const QVariantList &values);

    // As querySql and execSql, with the statement kept prepared on the connection for the next call: for the
    // small statements that run for every bus frame, where parsing them anew costs more than running them. Read
    // the query and finish() it before the same statement runs again, which resets it.
    QSqlQuery queryPrepared(const QString &sql, const QVariantList &values);
    [[nodiscard]] bool execPrepared(const QString &sql, const QVariantList &values);

    // A value for insertPrepared: a whole number or a text (a null QString is stored as '').
    struct Value
    {
        Value(qint64 n) : number(n) {}
        Value(int n) : number(n) {}
        Value(const QString &s) : text(&s), isText(true) {}
        qint64 number = 0;
        const QString *text = nullptr;
        bool isText = false;
    };
    // As execPrepared, for an insert of one row that returns nothing but the new row's id (rowId, set when true
    // comes back): run on SQLite's own statement, kept prepared on the connection, without a query object and the
    // conversions it makes per value. For the rows written for every bus frame.
    [[nodiscard]] bool insertPrepared(const QString &sql, std::initializer_list<Value> values, qint64 &rowId);

    // As readSql for a statement without values, each row's first column read as a whole number as
    // queryValueInt reads it (NULL and text that is no number read as 0), on SQLite's own statement: without a query
    // object and the value it makes of every row's column. For lists of thousands of ids. False, with the failure
    // as any statement's, when the statement could not run or a step over its rows failed; values is then left as
    // it was.
    [[nodiscard]] bool readIntColumn(const QString &sql, QVector<int> &values);

    // Exact, case-sensitive match among the ordinary tables.
    bool isTableExist(const QString &table);
    // Column names compare without regard to case; a missing table has no columns.
    bool isColumnExist(const QString &table, const QString &column);
    // Adds the column when missing; true when it exists afterwards. An empty type means TEXT, an empty default NULL.
    [[nodiscard]] bool addColumn(const QString &table, const QString &column, const QString &type,
                                 const QString &defaultValue);
    QStringList tables();

    // Lets the open connection give back the cache it filled (after start-up has read a whole project, say); the
    // next statements read what they need again. Opens nothing: false when no connection is open.
    bool releaseMemory();

    // Why the last failed statement (or the last failed open) failed; empty before any failure.
    QString lastErrorText() const;
    // True when the last failed statement failed because another connection held the file locked.
    bool lastFailureWasBusy() const { return m_lastFailureBusy; }
    bool isOpen() const;
    // Name under which the current connection is registered with the SQL module; empty when closed.
    QString connectionName() const { return m_connectionName; }

    [[nodiscard]] bool beginTransaction();
    [[nodiscard]] bool commitTransaction();
    bool rollbackTransaction();
    int transactionDepth() const { return m_transactionDepth; }
    // True while the transaction under way was ended by SQLite itself after a failed statement: what is left of
    // it fails without running, and ending it, by commit or rollback, runs its rollback side.
    bool transactionAborted() const { return m_aborted; }

    // Runs action once the changes made so far are committed for good: at once outside a transaction, else when
    // the outermost transaction commits, in the order given. Rolling back the transaction it was given in drops it,
    // and so does close(). For what cannot be undone with the rows: removing files, telling the rest of the station.
    void afterCommit(std::function<void()> action);
    // The twin of afterCommit: runs action when the transaction it was given in is rolled back (by a rollback, a
    // commit that failed, or a close in the middle of it), in the order given; dropped when the outermost
    // transaction commits. Outside a transaction there is nothing to roll back and action is dropped. For the
    // work of a transaction that must learn it was undone (a guest call announced as stored).
    void afterRollback(std::function<void()> action);
    // Runs check right before the outermost transaction commits, in the order given; a check that answers false
    // refuses the commit, which then rolls the transaction back (its afterRollback actions run). For what must be
    // on disk before the rows are (a journal's record of what the transaction writes). Outside a transaction there
    // is no commit to precede and check is dropped; a rollback drops it too.
    void beforeCommit(std::function<bool()> check);

    // A number that moves whenever the rows of table may have changed since it was last given: a statement of
    // this connection that names the table and is not a plain select, a rollback, another program's commit to
    // the file, another file or connection. A reader that keeps a copy of a table in memory notes the number with
    // it and reads the table again once the number has moved. Inside a transaction another program cannot commit,
    // so the file is asked once per transaction. False, with the failure as any statement's, when the database
    // could not be asked (held, locked by another program, not open).
    [[nodiscard]] bool tableVersion(const QString &table, quint64 &version);

signals:
    // Emitted whenever the connection is about to close or to move to another file, while it still reaches the
    // file it has: what a listener keeps to store later goes into the file it belongs to. A listener's own
    // statements do not emit it again.
    void leavingFile();
    // A name that guest-message rows show was stored anew (announceNameChanged), once the change is committed for
    // good; a rollback drops it.
    void nameChanged(NamedKind kind, int id);
    // A room's rows are gone for good (RoomStore::remove), once its deletion is committed: the calls of the room
    // leave what shows them.
    void roomDeleted(int roomId);

public slots:
    void close();

private:
    void open();
    void openOnDemand();
    // Sets how long the next statement waits for a lock, as lockWaitMs and lockBackoffMs say.
    void applyLockWait();
    QSqlQuery runStatement(const QString &sql, const QVariantList &values, bool bind, bool *ok,
                           bool forwardOnly = false);

    QSqlQuery runPrepared(const QString &sql, const QVariantList &values, bool *ok);
    void logFailure(const QString &sql, const QSqlError &error);
    static void bindValues(QSqlQuery &query, const QVariantList &values, bool positional);
    // "SAVEPOINT station_tx_<depth>", or with release "RELEASE SAVEPOINT station_tx_<depth>".
    static QString savepointStatement(bool release, int depth);
    // Whether SQLite's connection is outside any transaction; true when no connection is open.
    bool inAutocommit() const;
    // True when the statement must not run: statements are held, or SQLite has ended the transaction it belongs
    // to (seen now or at an earlier failure); the statement's failure is then the hold's or the transaction's.
    bool refusedByEndedTransaction();
    // After a failed statement inside a transaction: whether SQLite rolled it back by itself.
    void noteEndedTransaction(const QString &reason, bool busy);
    // Ends one level of a transaction SQLite has already rolled back: nothing runs on the connection.
    void endAbortedLevel();
    // Ends the transaction on the connection whatever its state, after a failed outermost commit or for an
    // outermost rollback: true when the connection is outside any transaction afterwards without being reopened.
    bool endTransaction();
    // The transaction's work was undone: the rollback actions from depth on run, the commit actions go.
    void undoneFrom(int depth);
    // Copies of tables kept in memory are out of date: every table may have changed.
    void everyTableChanged();
    // Notes the tables whose copies the statement may make out of date.
    void noteWrites(const QString &sql);
    // The watched tables (tableVersion) that sql may write.
    QStringList tablesWrittenBy(const QString &sql) const;

    QSqlDatabase *m_handle = nullptr;
    // SQLite's own connection under m_handle while it is open.
    sqlite3 *m_sqlite = nullptr;
    // Statements prepared once on the open connection, by their text; dropped when it closes.
    QHash<QString, QSqlQuery> m_prepared;
    // The same for insertPrepared, on SQLite's connection; finalized before it closes.
    struct PreparedInsert
    {
        sqlite3_stmt *statement;
        int watched; // how many tables were watched when writes was found
        QStringList writes;
    };
    QHash<QString, PreparedInsert> m_preparedInserts;
    QSqlError m_lastOpenError;
    QString m_lastErrorText;
    bool m_lastFailureBusy = false;
    // Why statements are held; empty while they run.
    QString m_heldFor;
    // When a statement last failed for another program's lock; whether statements wait for locks now.
    QElapsedTimer m_lockSeen;
    bool m_lockWaitOff = false;
    // Whether commits sync the journal's deletion to its folder on this connection.
    bool m_commitsSyncFolder = false;
    QString m_path;
    QString m_connectionName;
    int m_transactionDepth = 0;
    // The transaction under way was rolled back by SQLite itself; why, and whether for another program's lock.
    bool m_aborted = false;
    QString m_abortReason;
    bool m_abortBusy = false;
    struct Deferred
    {
        int depth;
        std::function<void()> action;
    };
    QVector<Deferred> m_afterCommit;
    QVector<Deferred> m_afterRollback;
    struct Check
    {
        int depth;
        std::function<bool()> check;
    };
    QVector<Check> m_beforeCommit;
    bool m_leaving = false;
    void runBeforeLeaving();
    // For tableVersion: the tables asked about, each with the step of its last change; the step at which every
    // table last changed; the file's count of other programs' commits as last read (-1: not read on this
    // connection), and whether it was read inside the transaction under way.
    QHash<QString, quint64> m_tableChanged;
    quint64 m_changeStep = 1;
    quint64 m_everyTableChangedAt = 1;
    qint64 m_dataVersion = -1;
    bool m_dataVersionReadInTransaction = false;
};
