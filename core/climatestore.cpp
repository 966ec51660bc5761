/*
 * Reads and writes the rows of tbl_air_conditioner, keyed by room_id and air_conditioner_no, and
 * picks a kind's numbers in two ways. The slot readers take exactly the pair 0 and 1 or 2 and 3;
 * the editor's readers take numbers up to 1 or above 1. Every reader turns a result row into a
 * ClimateRow through rowOf, which pairs the Column enum with the names listed in rowColumns. Room
 * ids and numbers are formatted into some statements, while every text goes in as a bound value.
 * storeValue splices in only a column name that columnName returns.
 */
#include "core/climatestore.h"

#include "core/placementstore.h"
#include "core/queryhelpers.h"

#include <QSqlQuery>

namespace ClimateStore {

namespace {

// Builds the text of the slot statement with the integers inside it. For example, FloorHeatings
// gives first = 2, which selects air_conditioner_no 2 or 3 in ascending number order.
QString slotRowsSql(int roomId, ClimateKind kind)
{
    const int first = kind == ClimateKind::AirConditioners ? 0 : 2;
    return QString::asprintf("select * from tbl_air_conditioner where room_id=%d and "
                             "(air_conditioner_no=%d or air_conditioner_no=%d) order by air_conditioner_no asc",
                             roomId, first, first + 1);
}

// The number condition of the room editor's lists.
const char *numbers(ClimateKind kind)
{
    // These bounds are open-ended, unlike the slot pair. A floor heating stored as number 5 is
    // listed here but never by loadRows, and a negative number counts as an air conditioner.
    return kind == ClimateKind::AirConditioners ? "air_conditioner_no<=1" : "air_conditioner_no>1";
}

// Only the fixed names below can reach storeValue's statement.
const char *columnName(ClimateColumn column)
{
    switch (column) {
    case ClimateColumn::Status:
        return "status";
    case ClimateColumn::Mode:
        return "mode";
    case ClimateColumn::Speed:
        return "speed";
    case ClimateColumn::SetPoint:
        return "current_temperature";
    case ClimateColumn::CoolSetPoint:
        return "current_cool_temperature";
    case ClimateColumn::HeatSetPoint:
        return "current_heat_temperature";
    case ClimateColumn::AutoSetPoint:
        return "current_auto_temperature";
    case ClimateColumn::TemperatureUnit:
        return "temperature_unit";
    case ClimateColumn::RoomTemperature:
        return "room_temperature";
    }
    // Reached only by a ClimateColumn value outside the listed cases, which then writes status.
    return "status";
}

} // namespace

namespace {

// The columns of a row, in the order of the reader's indexes below.
enum Column {
    // Each value indexes rowColumns' list, so an added column must go in at the same position in
    // both.
    IdColumn,
    NumberColumn,
    TypeColumn,
    RemarkColumn,
    SubnetColumn,
    DeviceColumn,
    ChannelColumn,
    StatusColumn,
    ModeColumn,
    SpeedColumn,
    SetPointColumn,
    CoolSetPointColumn,
    HeatSetPointColumn,
    AutoSetPointColumn,
    DrySetPointColumn,
    TemperatureUnitColumn,
    FunctionColumn,
    HighLimitColumn,
    LowLimitColumn,
    RoomTemperatureColumn,
    RoomTemperatureTypeColumn,
    OriginalTypeColumn,
    VersionColumn,
    RoomColumn
};

// The names of the columns in the order of Column. rowOf reads by these indexes, so the order of
// the table's own columns does not matter.
ColumnIndexes rowColumns()
{
    return ColumnIndexes({"id",
                          "air_conditioner_no",
                          "air_conditioner_type",
                          "remark",
                          "subnet_id",
                          "device_id",
                          "channel",
                          "status",
                          "mode",
                          "speed",
                          "current_temperature",
                          "current_cool_temperature",
                          "current_heat_temperature",
                          "current_auto_temperature",
                          "current_dry_temperature",
                          "temperature_unit",
                          "function",
                          "high_limit",
                          "low_limit",
                          "room_temperature",
                          "room_temperature_type",
                          "original_type",
                          "version",
                          "room_id"});
}

// columns is taken by reference so that one ColumnIndexes can serve every row of a statement, as
// in loadRowsOfRooms. resolve is called on each row before anything is read. remark, function,
// high_limit, low_limit and version are read as text; every other column is read as an integer.
ClimateRow rowOf(const QSqlQuery &query, ColumnIndexes &columns)
{
    columns.resolve(query);
    ClimateRow row;
    row.id = columns.integer(query, IdColumn);
    row.number = columns.integer(query, NumberColumn);
    row.type = columns.integer(query, TypeColumn);
    row.remark = columns.text(query, RemarkColumn);
    row.subnet = columns.integer(query, SubnetColumn);
    row.device = columns.integer(query, DeviceColumn);
    row.channel = columns.integer(query, ChannelColumn);
    row.status = columns.integer(query, StatusColumn);
    row.mode = columns.integer(query, ModeColumn);
    row.speed = columns.integer(query, SpeedColumn);
    row.setPoint = columns.integer(query, SetPointColumn);
    row.coolSetPoint = columns.integer(query, CoolSetPointColumn);
    row.heatSetPoint = columns.integer(query, HeatSetPointColumn);
    row.autoSetPoint = columns.integer(query, AutoSetPointColumn);
    row.drySetPoint = columns.integer(query, DrySetPointColumn);
    row.temperatureUnit = columns.integer(query, TemperatureUnitColumn);
    row.function = columns.text(query, FunctionColumn);
    row.highLimit = columns.text(query, HighLimitColumn);
    row.lowLimit = columns.text(query, LowLimitColumn);
    row.roomTemperature = columns.integer(query, RoomTemperatureColumn);
    row.roomTemperatureType = columns.integer(query, RoomTemperatureTypeColumn);
    row.originalType = columns.integer(query, OriginalTypeColumn);
    row.version = columns.text(query, VersionColumn);
    row.roomId = columns.integer(query, RoomColumn);
    return row;
}

} // namespace

ClimateRow rowFromQuery(const QSqlQuery &query)
{
    // Builds a fresh set of indexes for each call, because a single row carries no state over to
    // the next.
    ColumnIndexes columns = rowColumns();
    return rowOf(query, columns);
}

StoreRead<QList<ClimateRow>> loadRows(int roomId, ClimateKind kind)
{
    // Kept prepared: the room tabs and 3D views read it room by room. Rows that share a number keep the order they
    // were stored in.
    const int first = kind == ClimateKind::AirConditioners ? 0 : 2;
    // The room and both numbers are bound, so the one statement text serves every room and kind.
    return readStorePreparedRows<QList<ClimateRow>>(
        "select * from tbl_air_conditioner where room_id=? and (air_conditioner_no=? or air_conditioner_no=?) order "
        "by air_conditioner_no asc,id asc",
        {roomId, first, first + 1}, rowFromQuery);
}

StoreRead<QHash<int, QList<ClimateRow>>> loadRowsOfRooms(const QVector<int> &roomIds, ClimateKind kind)
{
    // A room gets its list when its first row arrives. Because of the order by room_id, number and
    // id, each list is in loadRows' order.
    QHash<int, QList<ClimateRow>> rooms;
    ColumnIndexes columns = rowColumns();
    // The %%1 is formatted to a literal %1 in the text that readRoomParts receives. The kind's two
    // numbers are already filled in by the time it gets the text.
    const std::optional<StoreFailure> failure = readRoomParts(
        QString::asprintf("select * from tbl_air_conditioner where room_id in (%%1) and "
                          "(air_conditioner_no=%d or air_conditioner_no=%d) order by room_id asc,"
                          "air_conditioner_no asc,id asc",
                          kind == ClimateKind::AirConditioners ? 0 : 2, kind == ClimateKind::AirConditioners ? 1 : 3),
        roomIds, [&](const QSqlQuery &query) {
            // Both captures are references: the shared indexes and the hash filled in place.
            const ClimateRow row = rowOf(query, columns);
            rooms[row.roomId].append(row);
        });
    // On failure the rooms gathered so far are dropped, and only the failure is answered.
    if (failure)
        return *failure;
    return rooms;
}

StoreRead<bool> hasRows(int roomId, ClimateKind kind)
{
    // Nothing is bound, because the room and the numbers are already in the text.
    return readStoreHasRow(slotRowsSql(roomId, kind), {});
}

StoreRead<QVector<int>> roomsWithRows(ClimateKind kind)
{
    const int first = kind == ClimateKind::AirConditioners ? 0 : 2;
    // distinct gives one id per room, even when both of its numbers have rows.
    return readStoreIntColumn(QString::asprintf("select distinct room_id from tbl_air_conditioner where "
                                                "air_conditioner_no=%d or air_conditioner_no=%d",
                                                first, first + 1),
                              {}, QStringLiteral("room_id"));
}

StoreRead<QList<ClimateRow>> listDevices(int roomId, ClimateKind kind)
{
    // Ordered by number alone, so rows that share a number may come in any order. loadRows adds id
    // for this.
    return readStoreRows<QList<ClimateRow>>(QString::asprintf("select * from tbl_air_conditioner where room_id=%d and "
                                                              "%s order by air_conditioner_no asc",
                                                              roomId, numbers(kind)),
                                            {}, rowFromQuery);
}

StoreRead<bool> hasDevices(int roomId, ClimateKind kind)
{
    // Only the id column is read, because only the existence of a row is asked for.
    return readStoreHasRow(QString::asprintf("select id from tbl_air_conditioner where room_id=%d and %s order by "
                                             "air_conditioner_no asc",
                                             roomId, numbers(kind)),
                           {});
}

StoreRead<int> countDevices(int roomId, ClimateKind kind)
{
    // The numbers are read and the list is counted, rather than using count(*). For example, floor
    // heating rows numbered 2, 3 and 5 give 3.
    const StoreRead<QList<int>> counted = readStoreRows<QList<int>>(
        QString::asprintf("select air_conditioner_no from tbl_air_conditioner where room_id=%d and %s", roomId,
                          numbers(kind)),
        {}, [](const QSqlQuery &query) { return queryColumnInt(query, "air_conditioner_no"); });
    // A failed read passes its error on in place of a count.
    if (!counted.ok())
        return StoreFailure{counted.error()};
    return counted->size();
}

StoreRead<std::optional<ClimateRow>> findDevice(int roomId, int number)
{
    // Selects on the number alone, without the kind's range, so any number can be found.
    return readStoreFirstRow<ClimateRow>("select * from tbl_air_conditioner where room_id=? and air_conditioner_no=?",
                                         {roomId, number}, rowFromQuery);
}

StoreRead<bool> hasDevice(int roomId, int number)
{
    // Selects only the id column, as hasDevices does.
    return readStoreHasRow("select id from tbl_air_conditioner where room_id=? and air_conditioner_no=?",
                           {roomId, number});
}

bool saveDevice(bool exists, int roomId, int number, int type, const QString &name, int subnet, int device, int channel,
                int hideRoomTemperature, QString &error)
{
    // Both branches set the same defaults for the run-time columns, so a saved device reads the
    // same whether it was updated or inserted. hideRoomTemperature is stored as
    // room_temperature_type.
    if (exists)
        return execStatement(
            "update tbl_air_conditioner set air_conditioner_type=?,remark=?,subnet_id=?,device_id=?,channel=?,"
            "status=0,mode=0,speed=0,current_temperature=0,current_cool_temperature=0,current_heat_temperature=0,"
            "current_auto_temperature=0,current_dry_temperature=0,temperature_unit=0,function='',high_limit='',"
            "low_limit='',room_temperature=0,room_temperature_type=?,original_type=0,version='' where room_id=? and "
            "air_conditioner_no=?",
            {type, name, subnet, device, channel, hideRoomTemperature, roomId, number}, &error);
    // The bound order follows the column list: number first and roomId last, the reverse of the
    // update's where clause.
    return execStatement(
        "insert into tbl_air_conditioner(air_conditioner_no,air_conditioner_type,remark,subnet_id,device_id,channel,"
        "status,mode,speed,current_temperature,current_cool_temperature,current_heat_temperature,"
        "current_auto_temperature,current_dry_temperature,temperature_unit,function,high_limit,low_limit,"
        "room_temperature,room_temperature_type,original_type,version,room_id) "
        "values(?,?,?,?,?,?,0,0,0,0,0,0,0,0,0,'','','',0,?,0,'',?)",
        {number, type, name, subnet, device, channel, hideRoomTemperature, roomId}, &error);
}

bool deleteDevice(int roomId, int number, QString &error)
{
    // Any error text from either step is left in error by the statement runners.
    return runTransaction(
        [&] {
            // The && stops after a failed row deletion, so the placement is deleted only when the
            // row deletion succeeded. The lambda then returns false to runTransaction.
            return execStatement(QString::asprintf("delete from tbl_air_conditioner where air_conditioner_no=%d and "
                                                   "room_id=%d",
                                                   number, roomId),
                                 {}, &error) &&
                   PlacementStore::deleteClimatePosition(number, roomId, error);
        },
        &error);
}

bool storeDeviceInfo(int roomId, int number, int originalType, const QString &version, QString &error)
{
    // The version comes from the device: bound, so any character it holds is stored as it came.
    return execStatement("update tbl_air_conditioner set original_type=?,version=? where air_conditioner_no=? and "
                         "room_id=?",
                         {originalType, version, number, roomId}, &error);
}

bool storeLimits(int roomId, int number, const QString &lowLimit, const QString &highLimit, QString &error)
{
    // low_limit is bound before high_limit, which is the reverse of this function's parameter
    // order.
    return execStatement("update tbl_air_conditioner set low_limit=?,high_limit=? where air_conditioner_no=? and "
                         "room_id=?",
                         {lowLimit, highLimit, number, roomId}, &error);
}

bool storeValue(int roomId, int number, ClimateColumn column, int value, QString &error)
{
    // For example, ClimateColumn::SetPoint gives "update tbl_air_conditioner set
    // current_temperature=? where …". The value itself stays bound.
    return execStatement(QStringLiteral("update tbl_air_conditioner set %1=? where air_conditioner_no=? and room_id=?")
                             .arg(QLatin1String(columnName(column))),
                         {value, number, roomId}, &error);
}

bool storeAirConditionerState(int roomId, int number, const AirConditionerState &state, QString &error)
{
    // current_temperature and temperature_unit are left as they are; those two belong to floor
    // heatings.
    return execStatement("update tbl_air_conditioner set status=?,current_cool_temperature=?,mode=?,speed=?,"
                         "room_temperature=?,current_heat_temperature=?,current_auto_temperature=?,"
                         "current_dry_temperature=? where air_conditioner_no=? and room_id=?",
                         {state.status, state.coolSetPoint, state.mode, state.speed, state.roomTemperature,
                          state.heatSetPoint, state.autoSetPoint, state.drySetPoint, number, roomId},
                         &error);
}

bool storeFloorHeatingState(int roomId, int number, int temperatureUnit, int roomTemperature, int status, int setPoint,
                            QString &error)
{
    // Writes the floor heating's set point to current_temperature and leaves the air conditioner
    // set points as they are.
    return execStatement("update tbl_air_conditioner set temperature_unit=?,room_temperature=?,status=?,"
                         "current_temperature=? where air_conditioner_no=? and room_id=?",
                         {temperatureUnit, roomTemperature, status, setPoint, number, roomId}, &error);
}

} // namespace ClimateStore
