#include "core/messagestore.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/namenotices.h"
#include "core/queryhelpers.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace MessageStore {

namespace {

constexpr int statusPending = 0;
constexpr int statusCancelled = 1;

MessageDefinition definitionOfRow(const QSqlQuery &query)
{
    MessageDefinition definition;
    definition.messageId = query.value("message_id").toInt();
    definition.type = query.value("message_type").toInt();
    definition.remark = query.value("message_remark").toString();
    definition.iconName = query.value("icon_name").toString();
    definition.switchNo = query.value("universal_switch_no").toInt();
    return definition;
}

// The first row of a statement kept prepared, read by readRow; none without a row, or the statement's failure.
// The statement is finished either way, releasing its read of the table for the next call.
template <typename Row, typename ReadRow>
StoreRead<std::optional<Row>> preparedFirstRow(const QString &sql, const QVariantList &values, ReadRow readRow)
{
    QSqlQuery query = gDatabase.queryPrepared(sql, values);
    QString error;
    if (!queryRan(query, &error))
        return StoreFailure{error};
    std::optional<Row> row;
    if (query.next()) {
        row = readRow(query);
    } else if (query.lastError().isValid()) {
        const QString reason = query.lastError().text();
        query.finish();
        return StoreFailure{reason};
    }
    query.finish();
    return row;
}

StoreRead<QStringList> namesInCodeOrder(const QString &sql, const QString &column)
{
    return readStoreRows<QStringList>(sql, {},
                                      [&column](const QSqlQuery &query) { return queryColumnText(query, column); });
}

// The first column of the statement's first row as a whole number; 0 without a row.
StoreRead<int> firstNumber(const QString &sql, const QVariantList &values = {})
{
    const StoreRead<std::optional<int>> number =
        readStoreFirstRow<int>(sql, values, [](const QSqlQuery &query) { return query.value(0).toInt(); });
    if (!number.ok())
        return StoreFailure{number.error()};
    return number->value_or(0);
}

// The name in column of the statement's first row; empty without a row.
StoreRead<QString> nameOfCode(const QString &sql, const QVariantList &values, const QString &column)
{
    const StoreRead<std::optional<QString>> name = readStoreFirstRow<QString>(
        sql, values, [&column](const QSqlQuery &query) { return queryColumnText(query, column); });
    if (!name.ok())
        return StoreFailure{name.error()};
    return name->value_or(QString());
}

} // namespace

StoreRead<QVector<MessageDefinition>> definitions()
{
    return readStoreRows<QVector<MessageDefinition>>("select * from tbl_message order by message_id asc", {},
                                                     definitionOfRow);
}

StoreRead<std::optional<MessageDefinition>> readDefinition(int messageId)
{
    // Kept prepared: a room card showing a call reads its definition for every call that comes in.
    return preparedFirstRow<MessageDefinition>("select * from tbl_message where message_id=?", {messageId},
                                               definitionOfRow);
}

namespace {

// The message definitions by universal switch number, read once and kept while tbl_message stays as it was: the
// guest call intake looks one up for every frame of a burst. Each number keeps its definition of the lowest id, the
// first row a statement "where universal_switch_no=?" finds.
struct SwitchDirectory
{
    bool loaded = false;
    quint64 version = 0;
    QHash<qint64, SwitchMessage> bySwitch;
};

SwitchDirectory &switchDirectory()
{
    static SwitchDirectory directory;
    return directory;
}

// A row is kept under the switch number that the statement "where universal_switch_no=?" finds it by, as SQLite
// compares under the column's declared type (in a column declared TEXT the number 6 is the text '6'). The only whole
// number a stored value can equal is the one it casts to; the unary plus takes the cast's own type away, so that
// SQLite compares it as it compares a bound number.
bool loadSwitchDirectory(SwitchDirectory &directory, QString &error)
{
    directory.loaded = false;
    directory.bySwitch.clear();
    QSqlQuery query =
        gDatabase.readSql("select message_id,message_type,cast(universal_switch_no as integer) from tbl_message where "
                          "universal_switch_no=+cast(universal_switch_no as integer) order by id",
                          {});
    if (!queryRan(query, &error))
        return false;
    while (query.next()) {
        SwitchMessage message;
        message.messageId = query.value(0).toInt();
        message.messageType = query.value(1).toInt();
        const qint64 switchNo = query.value(2).toLongLong();
        if (!directory.bySwitch.contains(switchNo))
            directory.bySwitch.insert(switchNo, message);
    }
    if (query.lastError().isValid()) {
        error = query.lastError().text();
        directory.bySwitch.clear();
        return false;
    }
    directory.loaded = true;
    return true;
}

} // namespace

StoreRead<std::optional<SwitchMessage>> forSwitch(int switchNo)
{
    quint64 version = 0;
    if (!gDatabase.tableVersion(QStringLiteral("tbl_message"), version))
        return StoreFailure{gDatabase.lastErrorText()};
    SwitchDirectory &directory = switchDirectory();
    if (!directory.loaded || directory.version != version) {
        QString error;
        if (!loadSwitchDirectory(directory, error))
            return StoreFailure{error};
        directory.version = version;
    }
    const auto found = directory.bySwitch.constFind(switchNo);
    if (found == directory.bySwitch.cend())
        return std::optional<SwitchMessage>();
    return std::optional<SwitchMessage>(*found);
}

StoreRead<bool> isSwitchNumberUsed(int switchNo)
{
    return readStoreHasRow("select id from tbl_message where universal_switch_no=?", {switchNo});
}

bool addDefinition(const MessageDefinition &definition, QString &error)
{
    return execStatement(
        "insert into tbl_message(message_id,message_type,message_remark,icon_name,"
        "universal_switch_no) values(?,?,?,?,?)",
        {definition.messageId, definition.type, definition.remark, definition.iconName, definition.switchNo}, &error);
}

bool updateDefinition(const MessageDefinition &definition, bool dropOccurrences, QString &error)
{
    return runTransaction(
        [&] {
            if (dropOccurrences &&
                !gDatabase.execSql("delete from tbl_message_log where message_id=?", {definition.messageId}))
                return false;
            if (!gDatabase.execSql("update tbl_message set message_type=?,message_remark=?,icon_name=?,"
                                   "universal_switch_no=? where message_id=?",
                                   {definition.type, definition.remark, definition.iconName, definition.switchNo,
                                    definition.messageId}))
                return false;
            announceNameChanged(NamedKind::MessageDefinition, definition.messageId);
            return true;
        },
        &error);
}

bool deleteDefinition(int messageId, QString &error)
{
    return runTransaction(
        [messageId] {
            return gDatabase.execSql("delete from tbl_message where message_id=?", {messageId}) &&
                   gDatabase.execSql("delete from tbl_message_log where message_id=?", {messageId});
        },
        &error);
}

StoreRead<QStringList> typeNames()
{
    return namesInCodeOrder("select message_type_name from tbl_message_type order by message_type asc",
                            "message_type_name");
}

StoreRead<QStringList> statusNames()
{
    return namesInCodeOrder("select message_status_name from tbl_message_status order by message_status asc",
                            "message_status_name");
}

StoreRead<QVector<RoomFilterRoom>> roomFilterRooms()
{
    ColumnIndexes columns({"room_id", "region_id", "floor_id", "room_name"});
    // Read in the table's own order and sorted here: ordered by the statement, each of a hotel's thousands of rooms
    // is looked up from the index, which takes several times as long as the whole sort.
    StoreRead<QVector<RoomFilterRoom>> rooms = readStoreRows<QVector<RoomFilterRoom>>(
        "select room_id,region_id,floor_id,room_name from tbl_room", {},
        [&columns](const QSqlQuery &query) {
            columns.resolve(query);
            RoomFilterRoom room;
            room.roomId = columns.integer(query, 0);
            room.regionId = columns.integer(query, 1);
            room.floorId = columns.integer(query, 2);
            room.name = columns.text(query, 3);
            return room;
        },
        true);
    if (!rooms.ok())
        return rooms;
    QVector<RoomFilterRoom> sorted = *rooms;
    // Stable: rows of the same keys keep the table's order, as the index orders them.
    std::stable_sort(sorted.begin(), sorted.end(), [](const RoomFilterRoom &a, const RoomFilterRoom &b) {
        return std::tie(a.regionId, a.floorId, a.roomId) < std::tie(b.regionId, b.floorId, b.roomId);
    });
    return sorted;
}

StoreRead<int> roomCount()
{
    return firstNumber("select count(*) from tbl_room");
}

std::optional<RoomFilterStamp> roomFilterStamp()
{
    RoomFilterStamp stamp;
    if (!gDatabase.tableVersion(QStringLiteral("tbl_room"), stamp.rooms) ||
        !gDatabase.tableVersion(QStringLiteral("tbl_region"), stamp.regions) ||
        !gDatabase.tableVersion(QStringLiteral("tbl_floor"), stamp.floors))
        return std::nullopt;
    return stamp;
}

StoreRead<QString> typeName(int type)
{
    return nameOfCode("select * from tbl_message_type where message_type=?", {type}, "message_type_name");
}

StoreRead<QString> statusName(int status)
{
    return nameOfCode("select message_status_name from tbl_message_status where message_status=?", {status},
                      "message_status_name");
}

StoreRead<int> statusByName(const QString &name)
{
    const StoreRead<std::optional<int>> status =
        readStoreFirstRow<int>("select message_status from tbl_message_status where message_status_name=?", {name},
                               [](const QSqlQuery &query) { return queryColumnInt(query, "message_status"); });
    if (!status.ok())
        return StoreFailure{status.error()};
    return status->value_or(0);
}

messageRecord recordFromRow(const QSqlQuery &query)
{
    messageRecord record;
    std::memset(&record, 0, sizeof record);
    record.id = query.value("id").toInt();
    record.message_id = query.value("message_id").toInt();
    record.message_type = query.value("message_type").toInt();
    record.message_status = query.value("message_status").toInt();
    record.panel_id = query.value("panel_id").toInt();
    record.room_id = query.value("room_id").toInt();
    copyRecordText(record.message_log_remark, query.value("message_log_remark").toString());
    copyRecordText(record.recv_time, query.value("recv_time").toString());
    copyRecordText(record.deal_time, query.value("deal_time").toString());
    return record;
}

int insertOpenLog(int messageId, int type, int panelId, int roomId, const QString &recvTime, QString &error)
{
    // Kept prepared on SQLite's own connection: it runs for every alarm.
    static const QString sql = QStringLiteral(
        "insert into tbl_message_log(message_id,message_type,message_status,panel_id,room_id,message_log_remark,"
        "recv_time,deal_time)values(?,?,?,?,?,?,?,?)");
    static const QString empty = QStringLiteral("");
    // The id of the row just inserted, even when rows of the same call share the second.
    qint64 id = 0;
    const bool ran =
        gDatabase.insertPrepared(sql, {messageId, type, statusPending, panelId, roomId, empty, recvTime, empty}, id);
    if (ran && id > 0)
        return int(id);
    error = ran ? QStringLiteral("the new row has no id") : gDatabase.lastErrorText();
    return 0;
}

StoreRead<std::optional<MessageLogDayRow>> firstLogOfDay(int messageId, int type, int panelId, int roomId,
                                                         const QString &day)
{
    // Service requests name the condition of the index of their day's rows (alarms are not in it), so that it
    // serves them; an alarm's type, never looked up so, reads the table.
    static const QString serviceSql =
        QStringLiteral("select * from tbl_message_log where message_id=? and message_type=? and message_type<>1 and "
                       "panel_id=? and room_id=? and recv_time like ? order by id");
    static const QString anySql = QStringLiteral("select * from tbl_message_log where message_id=? and message_type=? "
                                                 "and panel_id=? and room_id=? and recv_time like ? order by id");
    return readStoreFirstRow<MessageLogDayRow>(
        type != 1 ? serviceSql : anySql, {messageId, type, panelId, roomId, day + "%"}, [](const QSqlQuery &query) {
            MessageLogDayRow row;
            row.id = query.value("id").toInt();
            row.status = query.value("message_status").toInt();
            return row;
        });
}

bool setLogState(int id, int status, const QString &recvTime, QString &error)
{
    QSqlQuery update = gDatabase.querySql("update tbl_message_log set message_status=?,recv_time=? where id=?",
                                          {status, recvTime, id});
    return queryRan(update, &error);
}

ServiceRequestOutcome storeServiceRequest(const ServiceRequest &request)
{
    ServiceRequestOutcome outcome;
    const StoreRead<std::optional<MessageLogDayRow>> dayRow = firstLogOfDay(
        request.messageId, request.messageType, request.panelId, request.roomId, request.recvTime.left(10));
    if (!dayRow.ok()) {
        outcome.kind = request.switchedOn ? ServiceRequestOutcome::NewRowLost : ServiceRequestOutcome::ChangeLost;
        outcome.error = dayRow.error();
        return outcome;
    }
    // Rows staff have taken over (2 and up) are theirs: a request switched on then opens a row of its own.
    if (dayRow->has_value() && ((*dayRow)->status == statusPending || (*dayRow)->status == statusCancelled)) {
        outcome.id = (*dayRow)->id;
        outcome.kind = setLogState(outcome.id, request.status, request.recvTime, outcome.error)
                           ? ServiceRequestOutcome::Changed
                           : ServiceRequestOutcome::ChangeLost;
        return outcome;
    }
    if (!request.switchedOn)
        return outcome;
    outcome.id = insertOpenLog(request.messageId, request.messageType, request.panelId, request.roomId,
                               request.recvTime, outcome.error);
    outcome.kind = outcome.id > 0 ? ServiceRequestOutcome::Opened : ServiceRequestOutcome::NewRowLost;
    return outcome;
}

bool storeServiceRequests(const QVector<ServiceRequest> &requests, QVector<ServiceRequestOutcome> &outcomes,
                          QString &error)
{
    outcomes.clear();
    QString lost;
    const bool stored = runTransaction(
        [&] {
            for (const ServiceRequest &request : requests) {
                const ServiceRequestOutcome outcome = storeServiceRequest(request);
                if (outcome.kind == ServiceRequestOutcome::NewRowLost ||
                    outcome.kind == ServiceRequestOutcome::ChangeLost) {
                    lost = outcome.error;
                    return false;
                }
                outcomes.append(outcome);
            }
            return true;
        },
        &error);
    if (stored)
        return true;
    outcomes.clear();
    if (!lost.isEmpty())
        error = lost;
    return false;
}

StoreRead<std::optional<messageRecord>> readLog(int id)
{
    return preparedFirstRow<messageRecord>("select * from tbl_message_log where id=?", {id}, recordFromRow);
}

StoreRead<QVector<messageRecord>> pendingOfDay(const QString &day, int roomId)
{
    QString sql = "select * from tbl_message_log where message_status=? and recv_time like ?";
    QVariantList values = {statusPending, day + "%"};
    if (roomId > 0) {
        sql += " and room_id=?";
        values << roomId;
    }
    return readStoreRows<QVector<messageRecord>>(sql, values, recordFromRow, true);
}

namespace {

// The conditions of a filter, in the order type, status, room, and the range, with their values.
QString logConditions(const MessageLogFilter &filter, QVariantList &values)
{
    QString sql;
    // Each filter is read through the index that leads with its columns, so that a slice examines the rows of the
    // filter and not the calls of the range. A room holds the fewest calls: with one, the room's index is walked and
    // the type and status are only tested ("+" keeps their indexes out of the planner's choice, which without the
    // tables' statistics could take a type's hundreds of thousands of rows over a room's hundreds).
    const bool byRoom = filter.roomId >= 0;
    if (filter.type >= 0) {
        sql += byRoom ? "+message_type=? and " : "message_type=? and ";
        values << filter.type;
    }
    if (filter.status >= 0) {
        sql += byRoom ? "+message_status=? and " : "message_status=? and ";
        values << filter.status;
    }
    if (byRoom) {
        sql += "room_id=? and ";
        values << filter.roomId;
    }
    if (filter.lastKey) {
        sql += "rowid<=? and ";
        values << *filter.lastKey;
    }
    sql += "recv_time>=? and ";
    values << filter.from;
    return sql;
}

// The rows of the filter after a key in the order newest first, or all of them without one.
QString rowsAfter(const MessageLogFilter &filter, const std::optional<LogKey> &after, QVariantList &values)
{
    QString sql = logConditions(filter, values);
    if (!after) {
        values << filter.to;
        return sql + "recv_time<=?";
    }
    // The key's time is a listed row's, within the range; it bounds the range from above, so that the index is
    // entered at the key and not at the range's end. Bound as bytes and taken as text, it is the stored text itself.
    const QByteArray time = after->time;
    values << time << time << after->rowId;
    return sql + "recv_time<=cast(? as text) and (recv_time<cast(? as text) or rowid<?)";
}

} // namespace

StoreRead<QVector<messageRecord>> logRows(const QVector<int> &ids)
{
    if (ids.isEmpty())
        return QVector<messageRecord>();
    // The ids as one bound JSON array: a placeholder per id costs the parser time that grows with their count.
    QByteArray list = "[";
    for (int i = 0; i < ids.size(); ++i) {
        if (i > 0)
            list += ',';
        list += QByteArray::number(ids.at(i));
    }
    list += ']';
    const StoreRead<QVector<messageRecord>> read = readStoreRows<QVector<messageRecord>>(
        "select * from tbl_message_log where id in (select value from json_each(?))", {QString::fromLatin1(list)},
        recordFromRow);
    if (!read.ok())
        return read;
    QHash<int, messageRecord> byId;
    byId.reserve(read->size());
    for (const messageRecord &record : *read)
        byId.insert(record.id, record);
    QVector<messageRecord> rows;
    rows.reserve(ids.size());
    for (const int id : ids) {
        const auto found = byId.constFind(id);
        if (found != byId.constEnd())
            rows.append(*found);
    }
    return rows;
}

StoreRead<std::optional<MessageLogTexts>> readLogTexts(int id)
{
    return readStoreFirstRow<MessageLogTexts>("select * from tbl_message_log where id=?", {id},
                                              [](const QSqlQuery &query) {
                                                  MessageLogTexts texts;
                                                  texts.recvTime = query.value("recv_time").toString();
                                                  texts.remark = query.value("message_log_remark").toString();
                                                  texts.dealTime = query.value("deal_time").toString();
                                                  return texts;
                                              });
}

bool dealLog(const messageRecord &record, QString &error)
{
    // Staff type the remark freely: it is bound, never pasted into the statement.
    return execStatement("update tbl_message_log set message_status=?,message_log_remark=?,deal_time=? where id=?",
                         {record.message_status, QString::fromUtf8(record.message_log_remark),
                          QString::fromUtf8(record.deal_time), record.id},
                         &error);
}

bool deleteLogEntries(const QList<int> &ids, QString &error)
{
    if (ids.isEmpty())
        return true;
    return runTransaction(
        [&ids] {
            for (int id : ids) {
                if (!gDatabase.execSql("delete from tbl_message_log where id=?", {id}))
                    return false;
            }
            return true;
        },
        &error);
}

bool deleteLogOfPanel(int panelId, QString &error)
{
    return execStatement("delete from tbl_message_log where panel_id=?", {panelId}, &error);
}

bool purgeLogBefore(const QString &cutoff, QString &error)
{
    return execStatement("delete from tbl_message_log where recv_time <=?", {cutoff}, &error);
}

StoreRead<std::optional<MessageRowNames>> readRowNames(const messageRecord &record)
{
    // The definition's name and picture with the panel, type and status names beside it: no row when the
    // definition is gone.
    static const QString namesSql = "select message_remark,icon_name,"
                                    "(select panel_remark from tbl_panel where panel_id=?),"
                                    "(select message_type_name from tbl_message_type where message_type=?),"
                                    "(select message_status_name from tbl_message_status where message_status=?)"
                                    " from tbl_message where message_id=? limit 1";
    return preparedFirstRow<MessageRowNames>(
        namesSql, {record.panel_id, record.message_type, record.message_status, record.message_id},
        [](const QSqlQuery &query) {
            MessageRowNames names;
            names.messageName = query.value(0).toString();
            names.iconName = query.value(1).toString();
            names.panelName = query.value(2).toString();
            names.typeName = query.value(3).toString();
            names.statusName = query.value(4).toString();
            return names;
        });
}

StoreRead<LogRowReferences> readLogRowReferences(int panelId, int roomId, int messageId)
{
    // A select without a table answers one row whatever the tables hold.
    static const QString sql = "select exists(select 1 from tbl_panel where panel_id=?),"
                               "exists(select 1 from tbl_message where message_id=?),"
                               "exists(select 1 from tbl_room where room_id=?),"
                               "exists(select 1 from tbl_panel where panel_id=? and room_id=?)";
    const StoreRead<std::optional<LogRowReferences>> read = preparedFirstRow<LogRowReferences>(
        sql, {panelId, messageId, roomId, panelId, roomId}, [](const QSqlQuery &query) {
            LogRowReferences references;
            references.panel = query.value(0).toInt() != 0;
            references.message = query.value(1).toInt() != 0;
            references.room = query.value(2).toInt() != 0;
            references.panelInRoom = query.value(3).toInt() != 0;
            return references;
        });
    if (!read.ok())
        return StoreFailure{read.error()};
    if (!read->has_value())
        return StoreFailure{QStringLiteral("the check of a message log row's references answered no row")};
    return **read;
}

} // namespace MessageStore

StoreRead<std::optional<qint64>> MessageLogSlices::lastKey()
{
    const StoreRead<std::optional<QVariant>> last = readStoreFirstRow<QVariant>(
        "select max(rowid) from tbl_message_log", {}, [](const QSqlQuery &query) { return query.value(0); });
    if (!last.ok())
        return StoreFailure{last.error()};
    if (!last->has_value() || (*last)->isNull())
        return std::optional<qint64>();
    return std::optional<qint64>((*last)->toLongLong());
}

QString MessageLogSlices::sliceStatement(const Filter &filter, const std::optional<LogKey> &after, int count,
                                         QVariantList &values)
{
    // The walk goes by the row's own key, never by the id column: a table made by another program may hold ids of
    // any type, or none, or one twice, and a walk by them would skip rows, stop short or come back to them. A row
    // whose id is not an integer is handed as 0, which no row of a call has.
    const QString sql =
        "select rowid,case when typeof(id)='integer' then id end,cast(recv_time as blob) from tbl_message_log where " +
        MessageStore::rowsAfter(filter, after, values) + " order by recv_time desc,rowid desc limit ?";
    values << qMax(1, count);
    return sql;
}

StoreRead<LogSlice> MessageLogSlices::sliceAfter(const Filter &filter, const std::optional<LogKey> &after, int count)
{
    count = qMax(1, count);
    QVariantList values;
    const QString sql = sliceStatement(filter, after, count, values);
    QSqlQuery query = readRowsOnce(sql, values);
    return readLogSlice(query, count);
}
