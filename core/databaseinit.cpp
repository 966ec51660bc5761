#include "core/databaseinit.h"

#include "core/cppsqlite3db.h"
#include "core/databaseschema.h"
#include "core/globals.h"
#include "core/projectfolders.h"
#include "core/projectlist.h"
#include "core/queryhelpers.h"
#include "core/safefile.h"
#include "core/seedvocabularies.h"
#include "core/singleinstance.h"
#include "core/sqltransaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QTimer>

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What createDatabaseTables does once gDatabase is pointed at path: on a connection that may already be open there.
void prepareOpenDatabase(const QString &path);

QString tr(const char *text)
{
    return QCoreApplication::translate("ProjectDatabase", text);
}

int lockWaitLimitMs = 5000;
int lockRetryMs = 1000;
// The current project that start-up left unopened because another program held its file.
QString waitingProject;
// The start's opening refused the database it found (kept it aside, or left it) and went on with a new one.
bool refusedAtStart = false;
// An opening waits for a lock with the event loop running; another one must not begin meanwhile.
bool openingUnderWay = false;

// SQLite's own result code of a failed query, without its extended part; 0 when SQLite gave none.
int resultCode(const QSqlQuery &query)
{
    return query.lastError().nativeErrorCode().toInt() & 0xff;
}

bool meansLock(int code)
{
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// What SQLite answers for a file that is no database, or one whose pages do not hold together.
bool meansDamage(int code)
{
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT;
}

// SQLite keeps the changes of an unfinished write beside the database under these suffixes.
const char *const journalSuffixes[] = {"-journal", "-wal", "-shm"};

bool pathTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The text of a failed statement as SQLite gave it ("file is not a database"), without Qt's additions.
QString failureText(const QSqlQuery &query)
{
    const QSqlError error = query.lastError();
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

// SQLite's header states the database's size in pages (when the count is current, as every writer since 2010
// keeps it); a file cut short, whose first pages are still in order, is shorter than that. Reading the header
// spares the start-up a read of the whole file.
bool isCutShort(const QString &file)
{
    QFile raw(file);
    if (!raw.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = raw.read(100);
    if (header.size() < 100)
        return true;
    const auto bigEndian = [&header](int at, int bytes) {
        quint32 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | quint8(header.at(at + i));
        return value;
    };
    const quint32 pageSizeField = bigEndian(16, 2);
    const qint64 pageSize = pageSizeField == 1 ? 65536 : pageSizeField;
    const quint32 pages = bigEndian(28, 4);
    const bool countIsCurrent = bigEndian(92, 4) == bigEndian(24, 4);
    return countIsCurrent && pages > 0 && raw.size() < qint64(pages) * pageSize;
}

// Where a stored version text stands against this station's version.
enum class VersionOrder {
    Older,   // an older version, or a text that is no number at all (older stations wrote such)
    Current, // this version, or a newer one of the same hundredths
    Newer,
    Unknown // a number, but none a version can be: not finite, or far beyond any version there will be
};

// Larger than any version a station will write, and small enough that its hundredths are exact in 64 bits.
const double VersionLimit = 1e6;

// Versions are stored with two decimals; compared in hundredths, so that "3.08" is never above 3.08.
VersionOrder versionOrder(const QString &text)
{
    bool ok = false;
    const double stored = text.trimmed().toDouble(&ok);
    if (!ok)
        return VersionOrder::Older;
    if (!std::isfinite(stored) || std::fabs(stored) >= VersionLimit)
        return VersionOrder::Unknown;
    const qint64 hundredths = qRound64(stored * 100);
    const qint64 ours = qRound64(DatabaseSchema::version * 100);
    if (hundredths > ours)
        return VersionOrder::Newer;
    return hundredths == ours ? VersionOrder::Current : VersionOrder::Older;
}

// The first table of the schema that the file holds under its name as something other than an ordinary table (a
// view, an index or a trigger that took the name, or a virtual table such as a full-text index, which the
// statements of the station could neither alter nor fill as they fill a table), with what it is; the repairs
// could not make that table. Empty when there is none.
QString tableNameTaken(CppSQLite3DB &database)
{
    // SQLite keeps a virtual table as a table whose statement it stores as "CREATE VIRTUAL TABLE ...", with the
    // spaces after the first two words made one. Every such entry is read in one statement, and each table of the
    // schema is then looked for among them in the schema's order, its name compared as SQLite's "nocase" compares
    // (ASCII letters only).
    const auto folded = [](QString name) {
        for (QChar &c : name) {
            if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                c = QChar(c.unicode() + ('a' - 'A'));
        }
        return name;
    };
    QHash<QString, QString> kinds;
    QSqlQuery rows = database.querySql("select name, case when type = 'table' then 'virtual table' else type end"
                                       " from sqlite_master where type <> 'table' or sql like 'create virtual %'");
    while (rows.next()) {
        const QString name = folded(rows.value(0).toString());
        if (!kinds.contains(name))
            kinds.insert(name, rows.value(1).toString());
    }
    for (const SchemaTable &table : DatabaseSchema::tables()) {
        const auto kind = kinds.constFind(folded(QString::fromLatin1(table.name)));
        if (kind != kinds.constEnd())
            return QString("%1 (%2)").arg(QLatin1String(table.name), kind.value());
    }
    return QString();
}

// The first table of the schema that the open database lacks as a table, or an empty text.
QString missingSchemaTable(CppSQLite3DB &database)
{
    // The names are read once: asking for each table would read the whole list again, once per table, on every
    // start.
    const QStringList present = database.tables();
    for (const SchemaTable &table : DatabaseSchema::tables()) {
        if (!present.contains(QLatin1String(table.name), Qt::CaseSensitive))
            return QLatin1String(table.name);
    }
    return QString();
}

// Runs step inside one transaction; a step that answers false leaves nothing behind.
template <typename Step> bool inTransaction(Step step)
{
    SqlTransaction transaction;
    return transaction.isOpen() && step() && transaction.commit();
}

// False when the delete failed; the old rows are then kept until the next opening.
bool purge(const QString &deleteSql)
{
    const QString cutoff = retentionCutoff(gRetainDays);
    if (cutoff.isEmpty()) {
        qDebug() << "retain_days" << gRetainDays << "is not a whole number of days; no records purged.";
        return true;
    }
    return gDatabase.execSql(deleteSql, {cutoff});
}

struct ColumnDefault
{
    const char *name;
    const char *type;
    const char *defaultValue;
};

// Older projects lack some of these columns. They are added with the values a new project starts with, so the
// project's gateway, server and domain settings survive the upgrade.
const ColumnDefault networkColumns[] = {
    {"subnet_id", "integer", "0"},       {"device_id", "integer", "0"},   {"ip_port_mac", "nvarchar", "''"},
    {"password", "nvarchar", "''"},      {"server_ip", "nvarchar", "''"}, {"domain_name", "nvarchar", "''"},
    {"host_ip", "nvarchar", "''"},       {"server_type", "integer", "0"}, {"static_server_ip", "nvarchar", "''"},
    {"static_domain", "nvarchar", "''"},
};

bool repairNetworkTable()
{
    for (const ColumnDefault &column : networkColumns) {
        if (!gDatabase.addColumn("tbl_network", column.name, column.type, column.defaultValue))
            return false;
    }
    QString error;
    if (queryHasRecord("select id from tbl_network", &error))
        return true;
    // A row that could not be looked for may well be there: no second one goes in beside it.
    return error.isEmpty() && DatabaseSchema::insertDefaultNetworkRow();
}

bool repairGatewayList()
{
    return gDatabase.addColumn("tbl_ip_port_mac", "ip_port_mac", "nvarchar", "''") &&
           gDatabase.addColumn("tbl_ip_port_mac", "password", "nvarchar", "''") &&
           gDatabase.addColumn("tbl_ip_port_mac", "update_time", "nvarchar", "''");
}

bool seedNewTable(const QString &table)
{
    if (table == "tbl_log_type")
        return initLogTypeTable();
    if (table == "tbl_message_type")
        return initMessageTypeTable();
    if (table == "tbl_message_status")
        return initMessageStatusTable();
    if (table == "tbl_network")
        return DatabaseSchema::insertDefaultNetworkRow();
    if (table == "tbl_server_ip")
        return initServerIpTable();
    if (table == "tbl_domain")
        return initDomainTable();
    if (table == "tbl_fnt_type")
        return initFunctionTypeTable();
    if (table == "tbl_fnt_prm1")
        return initFunctionParameterTable();
    if (table == "tbl_comp2_item")
        return initComp2ItemTable();
    if (table == "tbl_comp3_item")
        return initComp3ItemTable();
    if (table == "tbl_version")
        return DatabaseSchema::insertVersionRow();
    return true;
}

// Steps that run on every opening, whether the table was just made or not. False when one of them failed: the
// table then stays as it was, and the step runs again at the next opening.
bool maintainTable(const QString &table)
{
    if (table == "tbl_log")
        return purge("delete from tbl_log where log_time <=?");
    if (table == "tbl_message_log")
        return purge("delete from tbl_message_log where recv_time <=?");
    if (table == "tbl_occupation")
        return gDatabase.addColumn("tbl_occupation", "occupation_type", "integer", "0");
    if (table == "tbl_network") {
        const bool repaired = inTransaction(repairNetworkTable);
        loadNetworkSettings();
        return repaired;
    }
    if (table == "tbl_ip_port_mac") {
        return inTransaction(repairGatewayList) &&
               gDatabase.execSql("delete from tbl_ip_port_mac where update_time not in (select update_time from "
                                 "tbl_ip_port_mac order by update_time desc limit 10)");
    }
    return true;
}

bool upgradeVocabularies()
{
    return initLogTypeTable() && initMessageTypeTable() && initMessageStatusTable() && initFunctionTypeTable() &&
           initFunctionParameterTable() && initComp2ItemTable() && initComp3ItemTable() && initServerIpTable() &&
           initDomainTable() &&
           gDatabase.execSql("update tbl_version set version=?,date=?",
                             {DatabaseSchema::versionText(), QDate::currentDate().toString("yyyy-MM-dd")});
}

void checkVersion()
{
    const QString sql = "select version from tbl_version";
    QString error;
    QString text;
    if (!queryStringValue(sql, "version", text, &error)) {
        if (!error.isEmpty())
            qWarning() << "The version could not be read; the vocabularies are not upgraded:" << error;
        return;
    }
    // Only an older file is upgraded; a version that is no version at all is nothing to upgrade from.
    if (versionOrder(text) != VersionOrder::Older)
        return;
    if (!inTransaction(upgradeVocabularies))
        qWarning() << "The vocabularies could not be upgraded from version" << text;
}

// The default list is written only over a file that has been set aside first: a list this start cannot use
// may still name projects someone can recover by hand. Answers the name it is kept under, an empty text when there
// was no file; false when the file could not be kept, and it then stays.
bool keepProjectListAside(QString &keptAs)
{
    keptAs.clear();
    const QString path = projectXmlPath();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    for (int n = 0; n < 1000; ++n) {
        const QString backup = n == 0 ? path + ".bak" : QString("%1.%2.bak").arg(path).arg(n);
        if (QFileInfo(backup).exists() || QFileInfo(backup).isSymLink())
            continue;
        if (!QFile::rename(path, backup))
            break;
        keptAs = backup;
        return true;
    }
    qWarning() << "The project list names no usable project and could not be kept aside; it is left as it is.";
    return false;
}

void writeDefaultProjectList()
{
    QString keptAs;
    if (!keepProjectListAside(keptAs))
        return;
    if (!keptAs.isEmpty())
        qDebug() << "The project list names no usable project; it is kept as" << keptAs
                 << "and a default list is written.";
    if (!createProjectXml())
        qWarning() << "The default project list could not be written; the station starts without one.";
}

// The projects in the database folder: each folder <name> holding its database <name>.db3 with something in it
// (an empty file holds nothing to keep), in name order. The names a list cannot keep go to unlistable.
QStringList findProjectFolders(QStringList &unlistable)
{
    QStringList found;
    const QFileInfoList entries =
        QDir(databaseFolderPath()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        const QFileInfo database(entry.filePath() + '/' + name + ".db3");
        if (entry.isSymLink() || !database.isFile() || database.size() == 0)
            continue;
        // A hidden name is a transfer's own folder; a name that does not come back as the same bytes is not one
        // the station can open by its name.
        if (name.startsWith('.'))
            continue;
        if (canListProjectName(name) && QFile::decodeName(QFile::encodeName(name)) == name)
            found.append(name);
        else
            unlistable.append(name);
    }
    return found;
}

// A list that names no project while project folders lie beside it is never replaced by the default list: it is
// kept aside, and a new list names the projects of those folders, with the settings and the current project the
// old one still shows where it can be made out. Answers what staff must be told, or an empty text when there is
// no project folder (the default list is written then) or nothing could be done.
QString recoverProjectList()
{
    QStringList unlistable;
    const QStringList folders = findProjectFolders(unlistable);
    if (folders.isEmpty())
        return QString();
    const bool hadList = QFileInfo::exists(projectXmlPath());
    const SalvagedProjectList salvaged = salvageProjectList(projectXmlPath());
    QVector<ListedProject> projects;
    QStringList taken;
    for (const ListedProject &project : salvaged.projects) {
        if (folders.contains(project.name) && !taken.contains(project.name)) {
            projects.append(project);
            taken.append(project.name);
        }
    }
    for (const QString &folder : folders) {
        if (!taken.contains(folder)) {
            projects.append(ListedProject{folder, QString(), QString(), QString()});
            taken.append(folder);
        }
    }
    const QString current = taken.contains(salvaged.current) ? salvaged.current
                            : taken.contains("Home")         ? QStringLiteral("Home")
                                                             : taken.first();
    QString keptAs;
    if (!keepProjectListAside(keptAs))
        return QString();
    if (!writeProjectListOf(projects, current)) {
        qWarning() << "The project list found again from the project folders could not be written.";
        return QString();
    }
    QString notice = hadList ? tr("The project list could not be read; it is kept as %1. The station found "
                                  "its projects again from their folders and lists them anew: %2.")
                                   .arg(QDir::toNativeSeparators(keptAs), taken.join(", "))
                             : tr("The project list was missing. The station found the projects again from "
                                  "their folders and lists them anew: %1.")
                                   .arg(taken.join(", "));
    if (!unlistable.isEmpty())
        notice += ' ' + tr("The folders %1 hold projects under names a project list cannot keep; they are left "
                           "as they are.")
                            .arg(unlistable.join(", "));
    qWarning().noquote() << notice;
    return notice;
}

QString currentProjectDatabasePath()
{
    QString project;
    getCurrentProjectName(project);
    return projectFolderPath(project) + QString("/%1.db3").arg(project);
}

// The lookups that run for every received frame and every device-log row; without these each is a scan of
// its whole table. Additive: a file with them opens as before in a station that does not know them.
bool createLookupIndexes()
{
    struct LookupIndex
    {
        const char *name;
        const char *table;
        const char *columns;
        const char *where; // the rows it holds, when not all
    };
    static const LookupIndex indexes[] = {
        {"idx_panel_address", "tbl_panel", "subnet_id,device_id", nullptr},
        {"idx_panel_room", "tbl_panel", "room_id", nullptr},
        {"idx_message_switch", "tbl_message", "universal_switch_no", nullptr},
        {"idx_room_room", "tbl_room", "room_id", nullptr},
        {"idx_room_order", "tbl_room", "region_id,floor_id,room_id", nullptr},
        {"idx_floor_floor", "tbl_floor", "floor_id,region_id", nullptr},
        {"idx_region_region", "tbl_region", "region_id", nullptr},
        {"idx_light_room", "tbl_light", "room_id", nullptr},
        {"idx_air_conditioner_room", "tbl_air_conditioner", "room_id", nullptr},
        {"idx_occupation_room", "tbl_occupation", "room_id", nullptr},
        {"idx_master_room", "tbl_master", "room_id", nullptr},
        {"idx_log_device", "tbl_log", "log_type,log_address,log_device,log_time", nullptr},
        // The device log page's list, newest first, read a slice at a time by time and row key (the row key ends
        // every index): a slice examines the entries of the range it hands, not the whole log.
        {"idx_log_list", "tbl_log", "log_time", nullptr},
        // The day's row of a service request; alarms never look theirs up, and leaving them out spares each alarm
        // logged an insert at a random place of the index (a page more to journal, write and sync per alarm of a
        // reading pass). The lookup names the same condition (MessageStore), or the index cannot serve it.
        {"idx_message_log_request", "tbl_message_log", "message_id,message_type,panel_id,room_id,recv_time",
         "message_type<>1"},
        // The message log page's list, newest first, read a window at a time from any place in it: the order
        // and the columns its filters test are all in the index, so a window or a count never reads the table for
        // the rows it passes over. Calls are logged in time order, so each adds its entry at the index's end.
        {"idx_message_log_list", "tbl_message_log", "recv_time,id,message_type,message_status,room_id", nullptr},
        // The page's filters, each an index that leads with the filter's columns and goes on in the list's order
        // (the row key ends every index), so that a filtered slice examines the rows it lists and not the range's:
        // one room holds one call in thousands. A room's index serves it with a type or a status too: a room's calls
        // are few.
        {"idx_message_log_room", "tbl_message_log", "room_id,recv_time", nullptr},
        {"idx_message_log_type", "tbl_message_log", "message_type,recv_time", nullptr},
        {"idx_message_log_status", "tbl_message_log", "message_status,recv_time", nullptr},
        {"idx_message_log_type_status", "tbl_message_log", "message_type,message_status,recv_time", nullptr},
    };
    const QStringList tables = gDatabase.tables();
    // An index made at an earlier opening is left as it is, without its columns being looked up again, unless it
    // holds rows it no longer should (made by an earlier release over the whole table): that one is made anew.
    QHash<QString, QString> made;
    {
        QSqlQuery query = gDatabase.querySql("select name,sql from sqlite_master where type='index'");
        if (!query.isActive())
            return false;
        while (query.next())
            made.insert(query.value(0).toString(), query.value(1).toString());
    }
    for (const LookupIndex &index : indexes) {
        const auto found = made.constFind(QString::fromLatin1(index.name));
        if (found != made.cend()) {
            if (!index.where || found.value().contains(QString::fromLatin1(index.where)))
                continue;
            if (!gDatabase.execSql(QString("drop index %1").arg(QString::fromLatin1(index.name))))
                return false;
        }
        const QString table = QString::fromLatin1(index.table);
        const QStringList columns = QString::fromLatin1(index.columns).split(',');
        bool complete = tables.contains(table, Qt::CaseSensitive);
        for (const QString &column : columns)
            complete = complete && gDatabase.isColumnExist(table, column);
        if (!complete)
            continue;
        QString sql = QString("create index if not exists %1 on %2(%3)")
                          .arg(QString::fromLatin1(index.name), table, QString::fromLatin1(index.columns));
        if (index.where)
            sql += QString(" where %1").arg(QString::fromLatin1(index.where));
        if (!gDatabase.execSql(sql))
            return false;
    }
    return true;
}

} // namespace

QString retentionCutoff(const QString &retainDays)
{
    // Digits only, no sign and no blank.
    if (retainDays.isEmpty())
        return QString();
    for (const QChar c : retainDays) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    }
    bool ok = false;
    const qint64 days = retainDays.toLongLong(&ok, 10);
    if (!ok)
        return QString();
    const QDateTime cutoff = QDateTime::currentDateTime().addDays(-days);
    if (!cutoff.isValid())
        return QString();
    return cutoff.toString("yyyy-MM-dd HH:mm:ss");
}

namespace {

// Looks at file as what it is before SQLite opens it, without following a link (which would lead SQLite to another
// file, outside the project) and without waiting on a FIFO: only a plain file of one name that this user owns, or
// that the group of a shared install may write, is the project's. False when check holds the verdict already:
// Absent when nothing is there, Unusable for anything that is no such file, Unreadable for a file of the install
// that this user may not write (or read) now.
bool lookAtFile(const QString &file, ProjectDatabaseCheck &check)
{
    SafeFile::Examined examined = SafeFile::examine(file, false);
    const QByteArray name = QFile::encodeName(file);
    if (examined.isTaken() && ::faccessat(AT_FDCWD, name.constData(), R_OK | W_OK, AT_EACCESS) != 0) {
        struct stat info;
        examined.problem = ::lstat(name.constData(), &info) == 0
                               ? tr("cannot be written by this user (its permissions are %1, its owner is user %2)")
                                     .arg(QString::number(info.st_mode & 07777, 8).rightJustified(4, '0'))
                                     .arg(info.st_uid)
                               : tr("cannot be written by this user");
    }
    if (examined.isTaken())
        return true;
    if (examined.missing())
        return false; // Absent
    check.verdict = ProjectDatabaseCheck::Unusable;
    struct stat info;
    const bool seen = ::lstat(name.constData(), &info) == 0;
    if (seen && S_ISDIR(info.st_mode)) {
        check.reason = tr("it is a folder, not a file");
    } else if (examined.error == ELOOP || (seen && S_ISLNK(info.st_mode))) {
        check.reason = tr("it is a symbolic link, which the station does not follow");
    } else if (seen && !S_ISREG(info.st_mode)) {
        check.reason = tr("it is not a plain file");
    } else if (seen && info.st_nlink != 1) {
        check.reason = tr("it %1").arg(examined.problem);
    } else {
        // The install's file, which this user may not use: the operator is told what to do about it.
        check.verdict = ProjectDatabaseCheck::Unreadable;
        check.reason = tr("it %1; the station's users must be able to write it: its owner or an administrator can "
                          "give it to the install's group (chgrp the group of the database folder, chmod 0660 "
                          "\"%2\")")
                           .arg(examined.problem, QDir::toNativeSeparators(file));
    }
    qWarning().noquote() << "The project database" << file << "is not used:" << check.reason;
    return false;
}

// The look of checkProjectDatabase, on probe, a connection pointed at file (open there already or not). It is left
// open: with the read the look began still under way when the file is Usable, and with the claim of an empty file
// still held.
ProjectDatabaseCheck checkOn(CppSQLite3DB &probe, const QString &file)
{
    ProjectDatabaseCheck check;
    if (!lookAtFile(file, check))
        return check;
    check.verdict = ProjectDatabaseCheck::Unusable;
    const QFileInfo info(file);
    if (info.size() == 0) {
        // Nothing in it to keep, unless another program is writing its first pages right now.
        QSqlQuery claim = probe.querySql("BEGIN IMMEDIATE");
        if (!claim.isActive() && meansLock(resultCode(claim))) {
            check.verdict = ProjectDatabaseCheck::InUse;
            check.reason = failureText(claim);
            return check;
        }
        check.verdict = ProjectDatabaseCheck::Absent;
        return check; // closing the probe ends its claim
    }

    // One read for the whole look: begun by the first statement below, ended when the probe closes.
    static_cast<void>(probe.beginTransaction());
    {
        // The first read also rolls back what a crash left in a hot journal, before the file is looked at.
        QSqlQuery schema = probe.querySql("select count(*) from sqlite_master");
        if (!schema.isActive() || !schema.next()) {
            const int code = resultCode(schema);
            if (meansLock(code)) {
                check.verdict = ProjectDatabaseCheck::InUse;
                check.reason = failureText(schema);
            } else {
                // A file that cannot be opened or read for want of a permission or of the disk is not damaged.
                check.verdict = meansDamage(code) ? ProjectDatabaseCheck::Unusable : ProjectDatabaseCheck::Unreadable;
                check.reason = tr("it cannot be read (%1)").arg(failureText(schema));
            }
            return check;
        }
    }
    if (isCutShort(file)) {
        check.reason = tr("it is damaged (it is shorter than it says it is)");
        return check;
    }
    if (!probe.isTableExist("tbl_version") || !probe.isColumnExist("tbl_version", "name")) {
        check.reason = tr("it is not a project database of this station");
        return check;
    }
    {
        QSqlQuery row = probe.querySql("select name,version from tbl_version");
        if (!row.next() || row.value(0).toString() != QLatin1String(DatabaseSchema::productName)) {
            check.reason = tr("it is not a project database of this station");
            return check;
        }
        const QString version = probe.isColumnExist("tbl_version", "version") ? row.value(1).toString() : QString();
        switch (versionOrder(version)) {
        case VersionOrder::Newer:
            check.verdict = ProjectDatabaseCheck::Newer;
            check.foundVersion = version.trimmed();
            return check;
        case VersionOrder::Unknown:
            check.verdict = ProjectDatabaseCheck::UnknownVersion;
            check.foundVersion = version.trimmed();
            return check;
        case VersionOrder::Older:
        case VersionOrder::Current:
            break;
        }
    }
    const QString taken = tableNameTaken(probe);
    if (!taken.isEmpty()) {
        check.reason = tr("its table %1 is no table").arg(taken);
        return check;
    }
    check.verdict = ProjectDatabaseCheck::Usable;
    return check;
}

} // namespace

ProjectDatabaseCheck checkProjectDatabase(const QString &file)
{
    CppSQLite3DB probe;
    probe.setDatabaseName(file);
    return checkOn(probe, file);
}

QString databaseBackupPath(const QString &file)
{
    const auto free = [](const QString &candidate) {
        if (pathTaken(candidate))
            return false;
        for (const char *suffix : journalSuffixes) {
            if (pathTaken(candidate + QLatin1String(suffix)))
                return false;
        }
        return true;
    };
    QString candidate = file + ".invalid";
    for (int n = 2; !free(candidate); ++n)
        candidate = file + QString(".invalid-%1").arg(n);
    return candidate;
}

QString keepDatabaseAside(const QString &file)
{
    const QString backup = databaseBackupPath(file);
    // QDir::rename moves a folder standing in the file's place as well as a file.
    if (!QDir().rename(file, backup))
        return QString();
    for (const char *suffix : journalSuffixes) {
        const QString journal = file + QLatin1String(suffix);
        if (pathTaken(journal) && !QDir().rename(journal, backup + QLatin1String(suffix)))
            qWarning() << "Could not keep" << journal << "with" << backup;
    }
    return backup;
}

ProjectOpening openProjectDatabase(const QString &projectName, const ProjectOpeningSteps &steps)
{
    ProjectOpening opening;
    const QString folder = projectFolderPath(projectName);
    const QString file = folder + QString("/%1.db3").arg(projectName);
    const QString previous = gDatabase.databaseName();
    const QString previousHold = gDatabase.heldFor();
    bool left = false;
    const auto leave = [&] {
        if (left)
            return;
        left = true;
        if (steps.beforeLeaving)
            steps.beforeLeaving();
        gDatabase.close();
    };
    const auto refuse = [&](const QString &notice) {
        if (left) {
            gDatabase.close();
            gDatabase.setDatabaseName(previous);
            if (!previousHold.isEmpty())
                gDatabase.holdStatements(previousHold);
        }
        opening.outcome = ProjectOpening::Refused;
        opening.notice = notice;
        // A retry of a project still held says nothing new: the first attempt said it.
        if (steps.waitForLock)
            qWarning() << "The database of the project" << projectName << "is not used:" << notice;
        return opening;
    };
    // Held by another program, or unreadable for now: not opened, not touched, to be tried again.
    const auto notNow = [&] {
        const QString notice =
            opening.check.verdict == ProjectDatabaseCheck::InUse
                ? tr("The project \"%1\" is in use by another program (%2): it is not opened, and its file is left "
                     "as it is. The station opens it as soon as the other program lets it go.")
                      .arg(projectName, opening.check.reason)
                : tr("The database of the project \"%1\" cannot be used now: %2. It is not opened, and its file is "
                     "left as it is. The station tries again on its own.")
                      .arg(projectName, opening.check.reason);
        refuse(notice);
        opening.outcome = ProjectOpening::InUse;
        return opening;
    };
    if (openingUnderWay) {
        // Asked for while another opening waits for a lock (from a timer or the operator): to be tried again.
        opening.outcome = ProjectOpening::InUse;
        opening.notice = tr("The project \"%1\" is not opened yet: another project is being opened.").arg(projectName);
        return opening;
    }
    openingUnderWay = true;
    struct UnderWay
    {
        ~UnderWay() { openingUnderWay = false; }
    } underWay;

    if (!QDir().mkpath(folder)) {
        opening.check.verdict = ProjectDatabaseCheck::Unusable;
        opening.check.reason = tr("its folder cannot be made");
        return refuse(
            tr("The database of the project \"%1\" cannot be used: %2.").arg(projectName, opening.check.reason));
    }

    // Where gDatabase is on no database yet (the start), the file is checked on it, and a usable one stays open for
    // the opening: each new connection reads the file's header and schema again. What is not opened goes back.
    const bool lookOnDatabase =
        !gDatabase.isOpen() && previous.isEmpty() && previousHold.isEmpty() && !steps.beforeLeaving;
    if (lookOnDatabase) {
        gDatabase.setDatabaseName(file);
        opening.check = checkOn(gDatabase, file);
        if (opening.check.verdict == ProjectDatabaseCheck::Usable) {
            // The look's read ends here; the opening writes in a transaction of its own.
            gDatabase.rollbackTransaction();
        } else {
            gDatabase.close();
            gDatabase.setDatabaseName(previous);
        }
    } else {
        opening.check = checkProjectDatabase(file);
    }
    if (opening.check.verdict == ProjectDatabaseCheck::InUse && steps.waitForLock && lockWaitLimitMs > 0) {
        // The window goes on answering while the opening waits; what arrives meanwhile still belongs to the
        // project the station is on.
        qWarning() << "The database of the project" << projectName << "is held by another program; waiting for it.";
        if (steps.waiting)
            steps.waiting(
                tr("The project \"%1\" is in use by another program: waiting for it to let go.").arg(projectName));
        QElapsedTimer waited;
        waited.start();
        while (opening.check.verdict == ProjectDatabaseCheck::InUse && waited.elapsed() < lockWaitLimitMs) {
            QEventLoop loop;
            QTimer::singleShot(int(qMin<qint64>(lockRetryMs, lockWaitLimitMs - waited.elapsed())), &loop,
                               &QEventLoop::quit);
            loop.exec();
            opening.check = checkProjectDatabase(file);
        }
    }
    switch (opening.check.verdict) {
    case ProjectDatabaseCheck::InUse:
    case ProjectDatabaseCheck::Unreadable:
        return notNow();
    case ProjectDatabaseCheck::Usable: {
        if (lookOnDatabase && gDatabase.isOpen() && gDatabase.databaseName() == file &&
            gDatabase.transactionDepth() == 0) {
            left = true;
            prepareOpenDatabase(file);
        } else {
            leave();
            createDatabaseTables(file);
        }
        // The station works only on a project that holds every table of its schema.
        const QString missing = missingSchemaTable(gDatabase);
        if (missing.isEmpty()) {
            opening.outcome = ProjectOpening::Opened;
            waitingProject.clear();
            return opening;
        }
        if (gDatabase.lastFailureWasBusy()) {
            // Another program's lock kept the repairs from being stored: the file is not to blame.
            opening.check.verdict = ProjectDatabaseCheck::InUse;
            opening.check.reason = gDatabase.lastErrorText();
            return notNow();
        }
        gDatabase.close();
        opening.check.verdict = ProjectDatabaseCheck::Unusable;
        opening.check.reason = tr("its table %1 is missing and cannot be made").arg(missing);
        break;
    }
    case ProjectDatabaseCheck::Newer:
        return refuse(tr("The database of the project \"%1\" has version %2, written by a newer station; this "
                         "station supports version %3. The file is left as it is.")
                          .arg(projectName, opening.check.foundVersion, DatabaseSchema::versionText()));
    case ProjectDatabaseCheck::UnknownVersion:
        return refuse(tr("The database of the project \"%1\" states the version \"%2\", which is no version this "
                         "station knows; it supports version %3. The file is left as it is.")
                          .arg(projectName, opening.check.foundVersion, DatabaseSchema::versionText()));
    case ProjectDatabaseCheck::Absent:
    case ProjectDatabaseCheck::Unusable:
        break;
    }

    if (steps.beforeReplacing)
        steps.beforeReplacing(opening.check);
    leave();
    const bool unusable = opening.check.verdict == ProjectDatabaseCheck::Unusable;
    const QString cannotBeUsed =
        unusable ? tr("The database of the project \"%1\" cannot be used: %2.").arg(projectName, opening.check.reason)
                 : QString();
    if (unusable) {
        opening.keptAs = keepDatabaseAside(file);
        if (opening.keptAs.isEmpty())
            return refuse(cannotBeUsed + ' ' + tr("It could not be kept aside and is left as it is."));
    } else if (pathTaken(file)) {
        QFile::remove(file); // empty: nothing to keep
    }

    const bool made = steps.makeFresh ? steps.makeFresh(file) : [&] {
        createDatabaseTables(file);
        // The new file is looked at as any file is, on the connection that made it, which has read its header and
        // schema already and stays on it.
        if (gDatabase.transactionDepth() > 0)
            return false;
        const bool usable = checkOn(gDatabase, file).verdict == ProjectDatabaseCheck::Usable;
        if (usable)
            gDatabase.rollbackTransaction();
        else
            gDatabase.close();
        return usable;
    }();
    if (!made) {
        // Whatever the attempt left goes, and the kept file returns to its place.
        gDatabase.close();
        QFile::remove(file);
        for (const char *suffix : journalSuffixes)
            QFile::remove(file + QLatin1String(suffix));
        if (!opening.keptAs.isEmpty()) {
            bool back = QDir().rename(opening.keptAs, file);
            for (const char *suffix : journalSuffixes) {
                if (pathTaken(opening.keptAs + QLatin1String(suffix)))
                    back = QDir().rename(opening.keptAs + QLatin1String(suffix), file + QLatin1String(suffix)) && back;
            }
            if (!back)
                qWarning() << "The database of the project" << projectName << "stays at" << opening.keptAs;
            opening.keptAs.clear();
        }
        const QString noFresh = tr("No new database could be made for the project \"%1\".").arg(projectName);
        return refuse(unusable ? cannotBeUsed + ' ' + noFresh : noFresh);
    }

    opening.outcome = ProjectOpening::Replaced;
    waitingProject.clear();
    if (unusable) {
        opening.notice = cannotBeUsed + ' ' +
                         tr("It is kept as \"%1\" in the project's folder, and the project goes on with an empty "
                            "database.")
                             .arg(QFileInfo(opening.keptAs).fileName());
        qWarning() << opening.notice;
    }
    return opening;
}

void setProjectLockWait(int waitMs, int retryMs)
{
    lockWaitLimitMs = qMax(0, waitMs);
    lockRetryMs = qMax(1, retryMs);
}

int projectLockWaitMs()
{
    return lockWaitLimitMs;
}

int projectRetryMs()
{
    return lockRetryMs;
}

namespace {

// Opens the current project as start-up does: a project that another program holds is left unopened, to be tried
// again; one that is refused gives way to a new empty project.
QString openAtStart(const QString &project, const ProjectOpeningSteps &steps)
{
    const ProjectOpening opening = openProjectDatabase(project, steps);
    refusedAtStart = (opening.outcome == ProjectOpening::Replaced && !opening.keptAs.isEmpty()) ||
                     opening.outcome == ProjectOpening::Refused;
    if (opening.outcome == ProjectOpening::InUse) {
        // Pointed at its file, so that what waits for the project (the guest calls kept meanwhile) is written there
        // once it opens; nothing runs on it before that.
        gDatabase.close();
        gDatabase.setDatabaseName(projectFolderPath(project) + QString("/%1.db3").arg(project));
        gDatabase.holdStatements(opening.check.reason);
        waitingProject = project;
        return opening.notice;
    }
    waitingProject.clear();
    if (opening.outcome != ProjectOpening::Refused)
        return opening.notice;

    // The file is left as it is, and the station still needs a project to store what happens from now on.
    const QString fresh = unusedProjectName(project);
    if (addProject(fresh)) {
        if (setCurrentProjectName(fresh) && openProjectDatabase(fresh).outcome != ProjectOpening::Refused)
            return opening.notice + ' ' + tr("The station goes on with the new empty project \"%1\".").arg(fresh);
        const bool restored = setCurrentProjectName(project);
        const bool removed = removeProject(fresh);
        if (!restored || !removed)
            qWarning() << "The project list could not be put back after" << fresh << "failed to open.";
    }
    // Nothing on disk can take the project: the station runs on a database that lasts as long as it does.
    createDatabaseTables(":memory:");
    return opening.notice + ' ' +
           tr("No new project could be made either: nothing will be stored until the station "
              "is started again.");
}

} // namespace

bool databaseRefusedAtStart()
{
    return refusedAtStart;
}

QString projectWaitingToOpen()
{
    return waitingProject;
}

bool openWaitingProject(QString &notice)
{
    notice.clear();
    if (waitingProject.isEmpty())
        return true;
    if (openingUnderWay)
        return false;
    ProjectOpeningSteps steps;
    steps.waitForLock = false;
    const QString project = waitingProject;
    const QString text = openAtStart(project, steps);
    if (!waitingProject.isEmpty())
        return false;
    notice = text;
    return true;
}

QString initDatabase(const std::function<void(const QString &text)> &waiting)
{
    // Normally made by the single-instance guard already; made here as it does when initDatabase comes first.
    const QString folderProblem = prepareProjectsFolder(databaseFolderPath());
    if (!folderProblem.isEmpty())
        qWarning() << folderProblem;

    QStringList names;
    getProjectNames(names);
    QString listNotice;
    if (names.isEmpty()) {
        listNotice = recoverProjectList();
        if (listNotice.isEmpty())
            writeDefaultProjectList();
    }

    // A list whose current name is missing or unusable as a folder name would open "database//.db3":
    // fall back to the first listed project, or to a fresh default list.
    QString project;
    if (!getCurrentProjectName(project) || project.isEmpty()) {
        names.clear();
        getProjectNames(names);
        if (names.isEmpty() || !setCurrentProjectName(names.first()))
            writeDefaultProjectList();
        project.clear();
        if (!getCurrentProjectName(project) || project.isEmpty()) {
            qWarning() << "The project list names no usable current project; opening"
                       << "Home";
            project = "Home";
        }
    }
    finishInterruptedImports();

    ProjectOpeningSteps steps;
    steps.waiting = waiting;
    const QString openingNotice = openAtStart(project, steps);
    if (listNotice.isEmpty() || openingNotice.isEmpty())
        return listNotice + openingNotice;
    return listNotice + "\n\n" + openingNotice;
}

void createDatabaseTables(const QString &path)
{
    gDatabase.close();
    gDatabase.setDatabaseName(path);
    prepareOpenDatabase(path);
}

namespace {

void prepareOpenDatabase(const QString &path)
{
    // The whole opening commits once, which spares a disk sync per statement; each table's step still undoes
    // only itself when it fails, and what failed is tried again at the next opening. The connection has
    // already logged each failed statement with its reason; these lines say what the opening left undone.
    SqlTransaction opening;
    const QStringList existing = gDatabase.tables();
    for (const SchemaTable &entry : DatabaseSchema::tables()) {
        const QString table = QString::fromLatin1(entry.name);
        if (!existing.contains(table, Qt::CaseSensitive)) {
            // A table and its first rows come together, so a failed seed is retried at the next opening.
            const bool made = inTransaction(
                [&] { return gDatabase.execSql(QString::fromLatin1(entry.createSql)) && seedNewTable(table); });
            if (!made)
                qWarning() << "Could not create" << table;
        }
        if (!inTransaction([&] { return maintainTable(table); }))
            qWarning() << "Could not bring" << table << "up to date; it is kept as it was.";
    }
    checkVersion();
    if (!inTransaction(createLookupIndexes))
        qWarning() << "Could not add the lookup indexes; lookups scan their tables until the next opening.";
    if (opening.isOpen() && !opening.commit())
        qWarning() << "Could not store the opening of" << path;
}

} // namespace

bool isProjectDatabase(const QString &path)
{
    gDatabase.close();
    gDatabase.setDatabaseName(path);
    if (!gDatabase.isTableExist("tbl_version"))
        return false;
    if (!gDatabase.isColumnExist("tbl_version", "name"))
        return false;
    QString name;
    QString error;
    return queryStringValue("select name from tbl_version", "name", name, &error) &&
           name == QLatin1String(DatabaseSchema::productName);
}

void loadNetworkSettings()
{
    gIpPortMac.clear();
    gPassword.clear();
    gServerIp.clear();
    gDomainName.clear();
    gHostIp.clear();
    // The row is read once, whole: values from a read that failed half-way would mix two rows' settings.
    const StoreRead<std::optional<QStringList>> row =
        readStoreFirstRow<QStringList>("select * from tbl_network", {}, [](const QSqlQuery &query) {
            QStringList values;
            for (const char *column : {"ip_port_mac", "password", "server_ip", "domain_name", "host_ip"})
                values << queryColumnText(query, QLatin1String(column));
            return values;
        });
    if (!row.ok()) {
        qWarning() << "The network settings of the project could not be read:" << row.error();
        return;
    }
    if (!row->has_value())
        return;
    const QStringList &values = **row;
    gIpPortMac = values.at(0);
    gPassword = values.at(1);
    gServerIp = values.at(2);
    gDomainName = values.at(3);
    gHostIp = values.at(4);
}

bool createEmptyProjectDatabase(const QString &newPath)
{
    const QString source = currentProjectDatabasePath();
    const bool sameFile = QFileInfo(source).absoluteFilePath() == QFileInfo(newPath).absoluteFilePath();
    // The copy removes an existing target first; spelled differently, the current file itself would be that
    // target and be gone before it could be copied.
    const bool copied = sameFile || copyFileTo(source, newPath, true);
    gDatabase.close();
    gDatabase.setDatabaseName(newPath);
    if (!copied) {
        qWarning() << "Could not copy the current project's database to" << newPath;
        return false;
    }

    static const char *const projectTables[] = {
        "tbl_log",
        "tbl_region",
        "tbl_floor",
        "tbl_room_template",
        "tbl_room",
        "tbl_3d_view_manager",
        "tbl_3d_view_light",
        "tbl_3d_air_conditioner",
        "tbl_light",
        "tbl_template_light",
        "tbl_air_conditioner",
        "tbl_mood",
        "tbl_mood_light_status",
        "tbl_mood_air_conditioner_status",
        "tbl_mood_command",
        "tbl_occupation",
        "tbl_master",
        "tbl_panel",
        "tbl_template_panel",
        "tbl_message",
        "tbl_message_log",
        "tbl_network",
    };
    const bool emptied = inTransaction([] {
        for (const char *table : projectTables) {
            if (!gDatabase.execSql(QString("delete from %1").arg(table)))
                return false;
        }
        return DatabaseSchema::insertDefaultNetworkRow() && gDatabase.execSql("delete from tbl_last_update") &&
               gDatabase.execSql("delete from tbl_version") && DatabaseSchema::insertVersionRow();
    });
    if (!emptied && !sameFile) {
        // A copy that still holds the other project's rooms and logs must not pass for a new project.
        gDatabase.close();
        QFile::remove(newPath);
    }
    return emptied;
}
