#include "core/cppsqlite3db.h"

#include "core/globals.h"
#include "core/queryhelpers.h"
#include "core/safefile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QVector>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

// Held on the heap and never freed: it must outlive every connection object, the process-wide one included.
QVector<CppSQLite3DB *> &liveConnections()
{
    static auto *all = new QVector<CppSQLite3DB *>;
    return *all;
}

QCoreApplication *closeRoutineOwner = nullptr;

// SQLite's own connection under an open one of the SQL module; null when there is none.
sqlite3 *sqliteOf(const QSqlDatabase &database)
{
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// Why the database file at path is not to be opened, or an empty text. SQLite would follow a link to wherever it
// leads and wait on a FIFO for good; so the file is looked at first as what it is, without opening it (the file
// may be open on another connection of this process, whose locks a closed descriptor would end), and made when
// missing, with the permissions of its folder (its journals then take the same). A file SQLite can still tell
// about (missing folder, no permission) is left to SQLite's own error.
QString refusedFile(const QString &path)
{
    if (path.isEmpty() || path == QLatin1String(":memory:"))
        return QString();
    const SafeFile::Examined examined = SafeFile::examine(path, true);
    if (examined.isTaken())
        return QString();
    if (examined.error == 0 || examined.error == ELOOP || examined.error == ENOTDIR)
        return QCoreApplication::translate("CppSQLite3DB", "the database file %1 is not opened: it %2")
            .arg(path, examined.problem);
    return QString();
}

void closeAllConnections()
{
    for (CppSQLite3DB *db : liveConnections())
        db->close();
    closeRoutineOwner = nullptr;
}

} // namespace

CppSQLite3DB::CppSQLite3DB()
{
    liveConnections().append(this);
}

CppSQLite3DB::~CppSQLite3DB()
{
    liveConnections().removeOne(this);
    // The process-wide connection is destroyed after main() has returned, when the SQL module's registry of
    // connections may already be gone; it was closed when the application object went away.
    if (QCoreApplication::instance())
        close();
}

void CppSQLite3DB::setDatabaseName(const QString &path)
{
    if (path != m_path) {
        runBeforeLeaving();
        // Another program's lock on one file says nothing of the next one's.
        m_lockSeen.invalidate();
    }
    m_path = path;
    m_heldFor.clear();
    everyTableChanged();
}

void CppSQLite3DB::holdStatements(const QString &reason)
{
    m_heldFor = reason.isEmpty() ? QStringLiteral("database is locked") : reason;
    everyTableChanged();
}

void CppSQLite3DB::open()
{
    close();
    everyTableChanged();
    m_dataVersion = -1;
    m_commitsSyncFolder = false;

    m_handle = new QSqlDatabase;
    const int n = gDbConnectionCounter++;
    m_connectionName = QString::asprintf("default_%d", n);
    *m_handle = QSqlDatabase::addDatabase("QSQLITE", m_connectionName);
    m_handle->setDatabaseName(m_path);
    m_handle->setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=%1").arg(lockWaitMs));
    QCoreApplication *app = QCoreApplication::instance();
    if (app && app != closeRoutineOwner) {
        qAddPostRoutine(closeAllConnections);
        closeRoutineOwner = app;
    }
    const QString refused = refusedFile(m_path);
    if (!refused.isEmpty()) {
        m_lastOpenError = QSqlError(QStringLiteral("database open error"), refused, QSqlError::ConnectionError);
        m_lastErrorText = refused;
        qWarning().noquote() << "database open error:" << refused;
    } else if (m_handle->open()) {
        m_sqlite = sqliteOf(*m_handle);
    } else {
        m_lastOpenError = m_handle->lastError();
        m_lastErrorText = m_lastOpenError.text();
        qWarning().noquote() << "database open error:" << m_path << m_lastOpenError.text();
    }
}

void CppSQLite3DB::runBeforeLeaving()
{
    // An action's own statements do not start it over.
    if (m_leaving || m_path.isEmpty())
        return;
    m_leaving = true;
    emit leavingFile();
    m_leaving = false;
}

void CppSQLite3DB::close()
{
    if (!m_handle)
        return;
    runBeforeLeaving();
    m_prepared.clear();
    // SQLite refuses to close a connection with statements of its own left.
    for (const PreparedInsert &insert : qAsConst(m_preparedInserts))
        sqlite3_finalize(insert.statement);
    m_preparedInserts.clear();
    if (m_handle->isOpen())
        m_handle->close();
    delete m_handle;
    m_handle = nullptr;
    m_sqlite = nullptr;
    everyTableChanged();
    // Closing ends an open transaction without committing it.
    m_transactionDepth = 0;
    m_aborted = false;
    m_afterCommit.clear();
    m_beforeCommit.clear();
    const QVector<Deferred> undone = std::exchange(m_afterRollback, {});
    // The registration goes last: the SQL module only forgets a connection that no handle refers to.
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
    // What waited to learn of a rollback learns it now, unless the program is ending.
    if (!QCoreApplication::closingDown()) {
        for (const Deferred &deferred : undone)
            deferred.action();
    }
}

void CppSQLite3DB::openOnDemand()
{
    if (!m_handle || !m_handle->isOpen()) {
        open();
        // A new connection waits lockWaitMs, as its options say.
        m_lockWaitOff = false;
    }
    applyLockWait();
    // A commit ends by deleting the rollback journal. Unless that deletion reaches the disk with its folder, a power
    // cut soon after can bring the journal back, and the next opening undoes the committed transaction. The setting
    // reads the schema, so on a project another program holds it is tried again, without waiting, at each statement
    // until it takes.
    if (!m_commitsSyncFolder && m_sqlite) {
        sqlite3_busy_timeout(m_sqlite, 0);
        m_commitsSyncFolder =
            sqlite3_exec(m_sqlite, "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_busy_timeout(m_sqlite, m_lockWaitOff ? 0 : lockWaitMs);
    }
}

void CppSQLite3DB::applyLockWait()
{
    const bool off = m_lockSeen.isValid() && m_lockSeen.elapsed() < lockBackoffMs;
    if (off == m_lockWaitOff || !isOpen())
        return;
    if (m_sqlite) {
        sqlite3_busy_timeout(m_sqlite, off ? 0 : lockWaitMs);
        m_lockWaitOff = off;
    }
}

QSqlQuery CppSQLite3DB::runStatement(const QString &sql, const QVariantList &values, bool bind, bool *ok,
                                     bool forwardOnly)
{
    openOnDemand();
    QSqlQuery query(*m_handle);
    if (refusedByEndedTransaction()) {
        if (ok)
            *ok = false;
        return query;
    }
    query.setForwardOnly(forwardOnly);
    noteWrites(sql);
    bool done = query.prepare(sql);
    if (done) {
        if (bind)
            bindValues(query, values, false);
        done = query.exec();
    }
    if (!done)
        logFailure(sql, query.lastError());
    if (ok)
        *ok = done;
    return query;
}

void CppSQLite3DB::logFailure(const QString &sql, const QSqlError &error)
{
    // A statement on a connection that could not open fails without a reason of its own: the open's is the one.
    // The database's own words are the reason; the driver's step name ("Unable to fetch row") adds nothing.
    const QString reason = error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText();
    m_lastErrorText = reason.trimmed().isEmpty() && !isOpen() ? m_lastOpenError.text() : reason;
    const QString code = error.nativeErrorCode();
    m_lastFailureBusy = code == QString::number(SQLITE_BUSY) || code == QString::number(SQLITE_LOCKED);
    if (m_lastFailureBusy)
        m_lockSeen.start();
    qWarning().noquote() << "Error: Fail to exec sql." << error.text() << "SQL:" << sql;
    noteEndedTransaction(m_lastErrorText, m_lastFailureBusy);
}

bool CppSQLite3DB::refusedByEndedTransaction()
{
    if (!m_heldFor.isEmpty()) {
        m_lastErrorText = m_heldFor;
        m_lastFailureBusy = true;
        return true;
    }
    if (m_transactionDepth == 0)
        return false;
    // A failure seen only while stepping through rows, where no statement runner looks, ends it as well.
    if (!m_aborted && inAutocommit()) {
        noteEndedTransaction(m_lastErrorText.isEmpty() ? QStringLiteral("the transaction was ended by the database")
                                                       : m_lastErrorText,
                             m_lastFailureBusy);
    }
    if (!m_aborted)
        return false;
    m_lastErrorText = m_abortReason;
    m_lastFailureBusy = m_abortBusy;
    return true;
}

void CppSQLite3DB::noteEndedTransaction(const QString &reason, bool busy)
{
    if (m_transactionDepth == 0 || m_aborted || !inAutocommit())
        return;
    m_aborted = true;
    m_abortReason = reason;
    m_abortBusy = busy;
    qWarning().noquote() << "the database rolled the transaction back itself:" << reason
                         << "- the rest of its statements are refused until it ends";
}

void CppSQLite3DB::endAbortedLevel()
{
    const int depth = m_transactionDepth;
    --m_transactionDepth;
    if (m_transactionDepth == 0)
        m_aborted = false;
    m_lastErrorText = m_abortReason;
    m_lastFailureBusy = m_abortBusy;
    undoneFrom(depth);
}

bool CppSQLite3DB::execSql(const QString &sql)
{
    bool ok = false;
    runStatement(sql, {}, false, &ok);
    return ok;
}

bool CppSQLite3DB::execSql(const QString &sql, const QVariantList &values)
{
    bool ok = false;
    runStatement(sql, values, true, &ok);
    return ok;
}

QSqlQuery CppSQLite3DB::querySql(const QString &sql)
{
    return runStatement(sql, {}, false, nullptr);
}

QSqlQuery CppSQLite3DB::querySql(const QString &sql, const QVariantList &values)
{
    return runStatement(sql, values, true, nullptr);
}

QSqlQuery CppSQLite3DB::readSql(const QString &sql, const QVariantList &values)
{
    return runStatement(sql, values, true, nullptr, true);
}

bool CppSQLite3DB::isTableExist(const QString &table)
{
    return tables().contains(table, Qt::CaseSensitive);
}

bool CppSQLite3DB::isColumnExist(const QString &table, const QString &column)
{
    openOnDemand();
    if (refusedByEndedTransaction())
        return false;
    QSqlQuery query(*m_handle);
    const QString sql = "PRAGMA table_info(" + table + ")";
    if (!query.prepare(sql) || !query.exec()) {
        logFailure(sql, query.lastError());
        return false;
    }
    bool found = false;
    while (!found && query.next())
        found = query.value("name").toString().compare(column, Qt::CaseInsensitive) == 0;
    query.finish();
    return found;
}

bool CppSQLite3DB::addColumn(const QString &table, const QString &column, const QString &type,
                             const QString &defaultValue)
{
    if (isColumnExist(table, column))
        return true;
    openOnDemand();
    if (refusedByEndedTransaction())
        return false;
    const QString sql = QString("ALTER TABLE \"%1\" ADD COLUMN \"%2\" %3 DEFAULT %4")
                            .arg(table, column, type.isEmpty() ? QString("TEXT") : type,
                                 defaultValue.isEmpty() ? QString("NULL") : defaultValue);
    noteWrites(sql);
    QSqlQuery query(*m_handle);
    const bool ok = query.exec(sql);
    if (!ok) {
        qWarning().noquote() << "Error: Fail to add column." << query.lastError().text() << "SQL:" << sql;
        noteEndedTransaction(query.lastError().databaseText(), false);
    }
    return ok;
}

QStringList CppSQLite3DB::tables()
{
    openOnDemand();
    if (refusedByEndedTransaction())
        return QStringList();
    return m_handle->tables(QSql::Tables);
}

QString CppSQLite3DB::lastErrorText() const
{
    return m_lastErrorText;
}

bool CppSQLite3DB::releaseMemory()
{
    if (!isOpen())
        return false;
    QSqlQuery query(*m_handle);
    if (!query.exec(QStringLiteral("PRAGMA shrink_memory"))) {
        logFailure(QStringLiteral("PRAGMA shrink_memory"), query.lastError());
        return false;
    }
    return true;
}

bool CppSQLite3DB::isOpen() const
{
    return m_handle && m_handle->isOpen();
}

// Savepoints rather than BEGIN/COMMIT, so that a function which groups its own steps can still be called from
// inside a caller's transaction; the outermost savepoint starts and ends the real transaction.
bool CppSQLite3DB::beginTransaction()
{
    // Kept prepared, as every reading pass of the bus begins and ends one.
    if (!execPrepared(savepointStatement(false, m_transactionDepth + 1), {}))
        return false;
    if (m_transactionDepth == 0)
        m_dataVersionReadInTransaction = false;
    ++m_transactionDepth;
    return true;
}

bool CppSQLite3DB::commitTransaction()
{
    if (m_transactionDepth <= 0)
        return false;
    if (refusedByEndedTransaction()) {
        endAbortedLevel();
        return false;
    }
    if (m_transactionDepth == 1 && !m_beforeCommit.isEmpty()) {
        const QVector<Check> checks = std::exchange(m_beforeCommit, {});
        for (const Check &check : checks) {
            if (!check.check()) {
                const QString why = QStringLiteral("what the transaction writes could not be recorded beforehand");
                m_lastErrorText = why;
                m_lastFailureBusy = false;
                rollbackTransaction();
                m_lastErrorText = why;
                return false;
            }
        }
    }
    if (!execPrepared(savepointStatement(true, m_transactionDepth), {})) {
        if (m_transactionDepth > 1) {
            rollbackTransaction();
            return false;
        }
        // The real commit was refused (another program's lock, a full disk): SQLite may still hold the
        // transaction open, and every later statement would write into it and never reach the disk.
        if (endTransaction()) {
            m_transactionDepth = 0;
            m_aborted = false;
            undoneFrom(1);
        }
        return false;
    }
    --m_transactionDepth;
    for (Deferred &deferred : m_afterCommit)
        deferred.depth = qMin(deferred.depth, m_transactionDepth);
    for (Check &check : m_beforeCommit)
        check.depth = qMin(check.depth, m_transactionDepth);
    for (Deferred &deferred : m_afterRollback)
        deferred.depth = qMin(deferred.depth, m_transactionDepth);
    if (m_transactionDepth == 0) {
        m_dataVersionReadInTransaction = false;
        m_afterRollback.clear();
        const QVector<Deferred> due = std::exchange(m_afterCommit, {});
        for (const Deferred &deferred : due)
            deferred.action();
    }
    return true;
}

QString CppSQLite3DB::savepointStatement(bool release, int depth)
{
    // The texts of the outermost level, which every transaction has, are made once.
    static const QString begin1 = QStringLiteral("SAVEPOINT station_tx_1");
    static const QString release1 = QStringLiteral("RELEASE SAVEPOINT station_tx_1");
    if (depth == 1)
        return release ? release1 : begin1;
    return QString(release ? "RELEASE SAVEPOINT station_tx_%1" : "SAVEPOINT station_tx_%1").arg(depth);
}

bool CppSQLite3DB::inAutocommit() const
{
    return !isOpen() || !m_sqlite || sqlite3_get_autocommit(m_sqlite) != 0;
}

bool CppSQLite3DB::endTransaction()
{
    // Callers report why the commit failed, not what the rollback answered.
    const QString reason = m_lastErrorText;
    const bool busy = m_lastFailureBusy;
    // A kept statement still stepping through its rows would keep the transaction's read.
    for (QSqlQuery &query : m_prepared)
        query.finish();
    bool ended = inAutocommit();
    if (!ended) {
        // A plain ROLLBACK needs no lock, so another program's lock that refused the commit does not refuse it.
        QSqlQuery query(*m_handle);
        if (!query.exec(QStringLiteral("ROLLBACK")))
            qWarning().noquote() << "Error: Fail to exec sql." << query.lastError().text() << "SQL: ROLLBACK";
        ended = inAutocommit();
    }
    m_lastErrorText = reason;
    m_lastFailureBusy = busy;
    if (!ended) {
        // Closing the connection is the one way left to end the transaction.
        qWarning().noquote() << "the transaction could not be ended; the project is opened again:" << m_path;
        close();
    }
    return ended;
}

void CppSQLite3DB::undoneFrom(int depth)
{
    // What the undone statements wrote is gone again.
    everyTableChanged();
    m_beforeCommit.erase(std::remove_if(m_beforeCommit.begin(), m_beforeCommit.end(),
                                        [depth](const Check &check) { return check.depth >= depth; }),
                         m_beforeCommit.end());
    m_afterCommit.erase(std::remove_if(m_afterCommit.begin(), m_afterCommit.end(),
                                       [depth](const Deferred &deferred) { return deferred.depth >= depth; }),
                        m_afterCommit.end());
    QVector<Deferred> due;
    QVector<Deferred> kept;
    for (Deferred &deferred : m_afterRollback)
        (deferred.depth >= depth ? due : kept).append(std::move(deferred));
    m_afterRollback = std::move(kept);
    for (const Deferred &deferred : due)
        deferred.action();
}

void CppSQLite3DB::everyTableChanged()
{
    m_everyTableChangedAt = ++m_changeStep;
    m_dataVersionReadInTransaction = false;
}

void CppSQLite3DB::noteWrites(const QString &sql)
{
    for (const QString &table : tablesWrittenBy(sql))
        m_tableChanged[table] = ++m_changeStep;
}

QStringList CppSQLite3DB::tablesWrittenBy(const QString &sql) const
{
    QStringList written;
    if (m_tableChanged.isEmpty())
        return written;
    // A plain select leaves every table as it is; anything else may write what it names.
    int at = 0;
    while (at < sql.size() && sql.at(at).isSpace())
        ++at;
    if (sql.midRef(at, 6).compare(QLatin1String("select"), Qt::CaseInsensitive) == 0 &&
        (at + 6 == sql.size() || !sql.at(at + 6).isLetterOrNumber()))
        return written;
    const auto isNamePart = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (auto it = m_tableChanged.cbegin(); it != m_tableChanged.cend(); ++it) {
        const QString &table = it.key();
        for (int from = sql.indexOf(table, 0, Qt::CaseInsensitive); from >= 0;
             from = sql.indexOf(table, from + 1, Qt::CaseInsensitive)) {
            const int end = from + table.size();
            if ((from == 0 || !isNamePart(sql.at(from - 1))) && (end == sql.size() || !isNamePart(sql.at(end)))) {
                written.append(table);
                break;
            }
        }
    }
    return written;
}

bool CppSQLite3DB::tableVersion(const QString &table, quint64 &version)
{
    // From now on the statements that name the table are watched; before, it counts as changed.
    auto it = m_tableChanged.find(table);
    if (it == m_tableChanged.end())
        it = m_tableChanged.insert(table, ++m_changeStep);
    // Another program's commit: the file counts them, as seen from this connection. Inside a transaction that has
    // read the file, none can come until it ends.
    if (!(m_dataVersionReadInTransaction && m_transactionDepth > 0 && !inAutocommit())) {
        QSqlQuery query = queryPrepared(QStringLiteral("PRAGMA data_version"), {});
        if (!query.isActive())
            return false;
        if (!query.next()) {
            if (query.lastError().isValid())
                logFailure(QStringLiteral("PRAGMA data_version"), query.lastError());
            query.finish();
            return false;
        }
        const qint64 dataVersion = query.value(0).toLongLong();
        query.finish();
        if (dataVersion != m_dataVersion) {
            everyTableChanged();
            m_dataVersion = dataVersion;
        }
        m_dataVersionReadInTransaction = m_transactionDepth > 0 && !inAutocommit();
    }
    version = qMax(it.value(), m_everyTableChangedAt);
    return true;
}

void CppSQLite3DB::afterCommit(std::function<void()> action)
{
    // Moved, not copied: a reading pass hands over an action per alarm, each holding the alarm's record.
    if (m_transactionDepth == 0)
        action();
    else
        m_afterCommit.append({m_transactionDepth, std::move(action)});
}

void CppSQLite3DB::afterRollback(std::function<void()> action)
{
    if (m_transactionDepth > 0)
        m_afterRollback.append({m_transactionDepth, std::move(action)});
}

void CppSQLite3DB::beforeCommit(std::function<bool()> check)
{
    if (m_transactionDepth > 0)
        m_beforeCommit.append({m_transactionDepth, std::move(check)});
}

bool CppSQLite3DB::rollbackTransaction()
{
    if (m_transactionDepth <= 0)
        return false;
    if (refusedByEndedTransaction()) {
        endAbortedLevel();
        return true;
    }
    const int depth = m_transactionDepth;
    if (depth == 1) {
        // The outermost level ends the real transaction: it must not stay open whatever the connection says.
        if (!endTransaction())
            return false;
        m_transactionDepth = 0;
        m_aborted = false;
        undoneFrom(1);
        return true;
    }
    const QString name = QString("station_tx_%1").arg(depth);
    const bool undone = execSql("ROLLBACK TO SAVEPOINT " + name);
    const bool released = execSql("RELEASE SAVEPOINT " + name);
    --m_transactionDepth;
    undoneFrom(depth);
    return undone && released;
}

void CppSQLite3DB::bindValues(QSqlQuery &query, const QVariantList &values, bool positional)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        // A null QString would be stored as SQL NULL; the texts of the project are never NULL, an empty one is
        // ''. An untyped QVariant() still binds NULL for a caller that means it.
        const QVariant bound = value.userType() == QMetaType::QString && value.isNull() ? QVariant(QString("")) : value;
        if (positional)
            query.bindValue(i, bound);
        else
            query.addBindValue(bound);
    }
}

QSqlQuery CppSQLite3DB::runPrepared(const QString &sql, const QVariantList &values, bool *ok)
{
    openOnDemand();
    if (refusedByEndedTransaction()) {
        if (ok)
            *ok = false;
        return QSqlQuery();
    }
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        QSqlQuery query(*m_handle);
        query.setForwardOnly(true);
        if (!query.prepare(sql)) {
            logFailure(sql, query.lastError());
            if (ok)
                *ok = false;
            return query;
        }
        it = m_prepared.insert(sql, query);
    }
    QSqlQuery &query = it.value();
    noteWrites(sql);
    // A reader that stopped early still holds the statement open.
    query.finish();
    bindValues(query, values, true);
    const bool done = query.exec();
    if (!done)
        logFailure(sql, query.lastError());
    if (ok)
        *ok = done;
    return query;
}

QSqlQuery CppSQLite3DB::queryPrepared(const QString &sql, const QVariantList &values)
{
    return runPrepared(sql, values, nullptr);
}

bool CppSQLite3DB::execPrepared(const QString &sql, const QVariantList &values)
{
    bool ok = false;
    QSqlQuery query = runPrepared(sql, values, &ok);
    query.finish();
    return ok;
}

bool CppSQLite3DB::readIntColumn(const QString &sql, QVector<int> &values)
{
    openOnDemand();
    if (!m_sqlite) {
        // No connection of SQLite's own to run on: the query runs as any other, to fail as any other.
        bool ok = false;
        QSqlQuery query = runStatement(sql, {}, false, &ok, true);
        QVector<int> read;
        while (ok && query.next())
            read.append(queryValueInt(query.value(0)));
        if (ok && query.lastError().isValid()) {
            logFailure(sql, query.lastError());
            ok = false;
        }
        query.finish();
        if (ok)
            values = std::move(read);
        return ok;
    }
    if (refusedByEndedTransaction())
        return false;
    noteWrites(sql);
    // The step that failed in the driver's words, as the query objects report it, and SQLite's reason.
    const auto fail = [&](const QString &step, int code) {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(m_sqlite));
        logFailure(sql, QSqlError(step, reason, QSqlError::StatementError, QString::number(code)));
        return false;
    };
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    int code = sqlite3_prepare_v2(m_sqlite, text.constData(), int(text.size()), &statement, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(statement);
        return fail(QStringLiteral("Unable to execute statement"), code);
    }
    QVector<int> read;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        // The value the SQL module would make of the column, read as queryValueInt reads it.
        switch (sqlite3_column_type(statement, 0)) {
        case SQLITE_INTEGER:
            read.append(int(sqlite3_column_int64(statement, 0)));
            break;
        case SQLITE_NULL:
            read.append(0);
            break;
        case SQLITE_FLOAT:
            read.append(queryValueInt(sqlite3_column_double(statement, 0)));
            break;
        case SQLITE_BLOB:
            read.append(queryValueInt(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, 0)),
                                                 sqlite3_column_bytes(statement, 0))));
            break;
        default:
            read.append(queryValueInt(QString(static_cast<const QChar *>(sqlite3_column_text16(statement, 0)),
                                              sqlite3_column_bytes16(statement, 0) / int(sizeof(QChar)))));
            break;
        }
    }
    if (code != SQLITE_DONE) {
        fail(QStringLiteral("Unable to fetch row"), code);
        sqlite3_finalize(statement);
        return false;
    }
    sqlite3_finalize(statement);
    values = std::move(read);
    return true;
}

bool CppSQLite3DB::insertPrepared(const QString &sql, std::initializer_list<Value> values, qint64 &rowId)
{
    openOnDemand();
    if (!m_sqlite) {
        // No connection of SQLite's own to run on: the query runs as any other, to fail as any other.
        QVariantList list;
        for (const Value &value : values)
            list.append(value.isText ? QVariant(*value.text) : QVariant(value.number));
        bool ok = false;
        QSqlQuery query = runPrepared(sql, list, &ok);
        if (ok)
            rowId = query.lastInsertId().toLongLong();
        query.finish();
        return ok;
    }
    if (refusedByEndedTransaction())
        return false;
    // The step that failed in the driver's words, as the query objects report it, and SQLite's reason.
    const auto fail = [&](const QString &step, int code) {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(m_sqlite));
        logFailure(sql, QSqlError(step, reason, QSqlError::StatementError, QString::number(code)));
        return false;
    };
    auto entry = m_preparedInserts.find(sql);
    if (entry == m_preparedInserts.end()) {
        sqlite3_stmt *prepared = nullptr;
        const QByteArray text = sql.toUtf8();
        const int code = sqlite3_prepare_v2(m_sqlite, text.constData(), int(text.size()), &prepared, nullptr);
        if (code != SQLITE_OK) {
            sqlite3_finalize(prepared);
            return fail(QStringLiteral("Unable to execute statement"), code);
        }
        entry = m_preparedInserts.insert(sql, {prepared, -1, {}});
    }
    sqlite3_stmt *statement = entry->statement;
    // The tables it names are found again only when more tables are watched.
    if (entry->watched != m_tableChanged.size()) {
        entry->writes = tablesWrittenBy(sql);
        entry->watched = m_tableChanged.size();
    }
    for (const QString &table : qAsConst(entry->writes))
        m_tableChanged[table] = ++m_changeStep;
    int at = 1;
    for (const Value &value : values) {
        int code = SQLITE_OK;
        if (!value.isText)
            code = sqlite3_bind_int64(statement, at, value.number);
        else if (value.text->isNull())
            code = sqlite3_bind_text(statement, at, "", 0, SQLITE_STATIC);
        else
            code = sqlite3_bind_text16(statement, at, value.text->utf16(), int(value.text->size()) * 2, SQLITE_STATIC);
        if (code != SQLITE_OK) {
            sqlite3_clear_bindings(statement);
            return fail(QStringLiteral("Unable to bind parameters"), code);
        }
        ++at;
    }
    const int code = sqlite3_step(statement);
    const bool done = code == SQLITE_DONE;
    if (done)
        rowId = sqlite3_last_insert_rowid(m_sqlite);
    const QString reason = done ? QString() : QString::fromUtf8(sqlite3_errmsg(m_sqlite));
    // The texts were bound without a copy: nothing of them may stay with the statement.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (!done)
        logFailure(sql, QSqlError(QStringLiteral("Unable to fetch row"), reason, QSqlError::StatementError,
                                  QString::number(code)));
    return done;
}
