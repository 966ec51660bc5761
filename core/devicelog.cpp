#include "core/devicelog.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/messagerecord.h"
#include "core/queryhelpers.h"
#include "core/roomname.h"
#include "core/sqltransaction.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

#include <cstring>

namespace DeviceLogStore {

namespace {

// Marked entries are deleted this many ids per statement.
constexpr int deleteChunk = 500;

// The ids a statement picks, as one bound value: "id in (select value from json_each(?))" with a JSON array of
// them. A placeholder per id costs the parser (and the driver's renaming of placeholders) time that grows with
// the square of their count; one array costs a single pass.
const char *const idInList = "id in (select value from json_each(?))";

QVariantList idList(const QVector<int> &ids, int from, int count)
{
    QByteArray list;
    list.reserve(count * 8 + 2);
    list += '[';
    for (int i = from; i < from + count; ++i) {
        if (i > from)
            list += ',';
        list += QByteArray::number(ids.at(i));
    }
    list += ']';
    return {QString::fromLatin1(list)};
}

logRecord logRecordFromRow(const QSqlQuery &query)
{
    logRecord record;
    std::memset(&record, 0, sizeof record);
    record.id = queryColumnInt(query, "id");
    record.log_type = queryColumnInt(query, "log_type");
    copyRecordText(record.log_address, queryColumnText(query, "log_address"));
    copyRecordText(record.log_device, queryColumnText(query, "log_device"));
    copyRecordText(record.log_event, queryColumnText(query, "log_event"));
    copyRecordText(record.log_time, queryColumnText(query, "log_time"));
    return record;
}

} // namespace

bool add(const QString &device, const QString &event, int roomId, int logType)
{
    const RoomNameParts names = roomNameParts(roomId);
    if (!names.complete())
        return true;
    const QString address = names.joined();

    // Several entries can share one second; the id breaks the tie so the latest insert is the one compared.
    static const QString lastSql = "select log_event from tbl_log where log_type=? and log_address=? and log_device=? "
                                   "order by log_time desc, id desc";
    QSqlQuery last = gDatabase.queryPrepared(lastSql, {logType, address, device});
    const bool unchanged = last.next() && last.value(0).toString() == event;
    last.finish();
    if (unchanged)
        return true;

    return gDatabase.execSql(
        "insert into tbl_log(log_type,log_address,log_device,log_event,log_time) values(?,?,?,?,?)",
        {logType, address, device, event, QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss")});
}

StoreRead<QList<logRecord>> entries(const QVector<int> &ids)
{
    QList<logRecord> records;
    if (ids.isEmpty())
        return records;
    QSqlQuery query = gDatabase.readSql(QString("select * from tbl_log where ") + idInList, idList(ids, 0, ids.size()));
    QString error;
    if (!queryRan(query, &error))
        return StoreFailure{error};
    QHash<int, logRecord> byId;
    byId.reserve(ids.size());
    while (query.next()) {
        const logRecord record = logRecordFromRow(query);
        byId.insert(record.id, record);
    }
    if (query.lastError().isValid())
        return StoreFailure{query.lastError().text()};
    for (const int id : ids) {
        const auto found = byId.constFind(id);
        if (found != byId.cend())
            records.append(found.value());
    }
    return records;
}

bool deleteEntries(const QVector<int> &ids, QString *error)
{
    if (ids.isEmpty())
        return true;
    SqlTransaction transaction;
    bool ok = transaction.isOpen();
    for (int from = 0; ok && from < ids.size(); from += deleteChunk) {
        const int count = qMin(deleteChunk, ids.size() - from);
        ok = gDatabase.execSql(QString("delete from tbl_log where ") + idInList, idList(ids, from, count));
    }
    if (ok && transaction.commit())
        return true;
    if (error)
        *error = gDatabase.lastErrorText();
    return false;
}

QHash<int, QString> typeNames()
{
    QHash<int, QString> names;
    QSqlQuery types = gDatabase.querySql("select log_type,log_type_name from tbl_log_type");
    while (types.next()) {
        if (!names.contains(types.value(0).toInt()))
            names.insert(types.value(0).toInt(), types.value(1).toString());
    }
    return names;
}

bool readRange(const QString &from, const QString &to, const std::function<bool(const DeviceLogLine &)> &take,
               QString *error)
{
    QSqlQuery query = gDatabase.readSql("select log_time,log_address,log_device,log_event,log_type from tbl_log "
                                        "where log_time>=? and log_time<=? order by log_time desc,id desc",
                                        {from, to});
    bool ok = query.isActive();
    DeviceLogLine line;
    while (ok && query.next()) {
        line.time = query.value(0).toString();
        line.address = query.value(1).toString();
        line.device = query.value(2).toString();
        line.event = query.value(3).toString();
        line.type = query.value(4).toInt();
        ok = take(line);
    }
    // A read that stopped early must not pass for the whole range.
    if (ok && query.lastError().isValid())
        ok = false;
    if (!ok && error && query.lastError().isValid())
        *error = query.lastError().text();
    return ok;
}

bool readLines(const QVector<int> &ids, QList<DeviceLogLine> &lines)
{
    lines.clear();
    if (ids.isEmpty())
        return true;
    QSqlQuery query = gDatabase.readSql(
        QString("select id,log_time,log_address,log_device,log_event,log_type from tbl_log where ") + idInList,
        idList(ids, 0, ids.size()));
    if (!query.isActive())
        return false;
    QHash<int, DeviceLogLine> byId;
    byId.reserve(ids.size());
    while (query.next()) {
        DeviceLogLine line;
        line.time = query.value(1).toString();
        line.address = query.value(2).toString();
        line.device = query.value(3).toString();
        line.event = query.value(4).toString();
        line.type = query.value(5).toInt();
        byId.insert(query.value(0).toInt(), line);
    }
    if (query.lastError().isValid())
        return false;
    lines.reserve(byId.size());
    for (const int id : ids) {
        const auto found = byId.constFind(id);
        if (found != byId.cend())
            lines.append(found.value());
    }
    return true;
}

bool purgeBefore(const QString &cutoff, QString *error)
{
    if (gDatabase.execSql("delete from tbl_log where log_time <=?", {cutoff}))
        return true;
    if (error)
        *error = gDatabase.lastErrorText();
    return false;
}

} // namespace DeviceLogStore

StoreRead<std::optional<qint64>> DeviceLogSlices::lastKey()
{
    QSqlQuery query = gDatabase.readSql("select max(rowid) from tbl_log", {});
    QString error;
    if (!queryRan(query, &error))
        return StoreFailure{error};
    if (!query.next() || query.value(0).isNull()) {
        if (query.lastError().isValid())
            return StoreFailure{query.lastError().text()};
        return std::optional<qint64>();
    }
    return std::optional<qint64>(query.value(0).toLongLong());
}

QString DeviceLogSlices::sliceStatement(const Filter &filter, const std::optional<LogKey> &after, int count,
                                        QVariantList &values)
{
    // Walked by the row's own key, never by the id column: a table made by another program may hold ids of any type,
    // or none, or one twice, and a walk by them would skip entries, stop short or come back to them. An id that is no
    // integer is handed as 0.
    QString sql = "select rowid,case when typeof(id)='integer' then id end,cast(log_time as blob) from tbl_log where ";
    if (filter.lastKey) {
        sql += "rowid<=? and ";
        values << *filter.lastKey;
    }
    sql += "log_time>=? and ";
    values << filter.from;
    if (after) {
        // The key's time is a listed entry's, within the range: it bounds the range from above, so that the index is
        // entered at the key and not at the range's end. Bound as bytes and taken as text, it is the stored text.
        sql += "log_time<=cast(? as text) and (log_time<cast(? as text) or rowid<?)";
        values << after->time << after->time << after->rowId;
    } else {
        sql += "log_time<=?";
        values << filter.to;
    }
    sql += " order by log_time desc,rowid desc limit ?";
    values << qMax(1, count);
    return sql;
}

StoreRead<LogSlice> DeviceLogSlices::sliceAfter(const Filter &filter, const std::optional<LogKey> &after, int count)
{
    count = qMax(1, count);
    QVariantList values;
    QSqlQuery query = gDatabase.readSql(sliceStatement(filter, after, count, values), values);
    return readLogSlice(query, count);
}
