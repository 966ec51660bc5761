/*
 * Every read and write of tbl_room, tbl_region and tbl_floor goes through the query helpers: reads
 * report a failure apart from an empty result, and writes bind their values through execStatement.
 * RoomReader decodes room rows of a select *; it resolves its six columns by name once per query
 * and then reads each row by index. Room lists share one order suffix, and writes that store a
 * name announce the change only after the statement succeeds.
 */
#include "core/roomstore.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/namenotices.h"
#include "core/queryhelpers.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace RoomStore {

namespace {

// Reads the rows of a `select *` on tbl_room, the columns looked up once for all rows (a project may have
// thousands of rooms); a missing column reads as empty.
class RoomReader
{
public:
    explicit RoomReader(const QSqlQuery &query)
    {
        // Each name is resolved to its index in this query's result once; indexOf answers -1 for a
        // column the table lacks.
        const QSqlRecord record = query.record();
        for (int i = 0; i < columnCount; ++i)
            m_index[i] = record.indexOf(columns[i]);
    }

    RoomRow row(const QSqlQuery &query) const
    {
        RoomRow room;
        room.roomId = queryValueInt(value(query, 0));
        room.name = value(query, 1).toString();
        room.iconName = value(query, 2).toString();
        room.floorId = queryValueInt(value(query, 3));
        room.regionId = queryValueInt(value(query, 4));
        room.templateId = queryValueInt(value(query, 5));
        return room;
    }

private:
    static constexpr int columnCount = 6;
    // A column's position here is the number row() and value() use, so this list and the reads in
    // row() must stay in the same order.
    static constexpr const char *columns[columnCount] = {"room_id",  "room_name", "icon_name",
                                                         "floor_id", "region_id", "room_template_id"};

    QVariant value(const QSqlQuery &query, int column) const
    {
        // An index of -1 yields an invalid QVariant, and the query is not asked for it.
        return m_index[column] < 0 ? QVariant() : query.value(m_index[column]);
    }

    int m_index[columnCount] = {};
};

// Read once from the first row to the last, without keeping the rows already read: a hotel lists thousands.
StoreRead<QVector<int>> ids(const QString &sql, const QVariantList &values)
{
    return readStoreIntColumn(sql, values, QStringLiteral("room_id"));
}

StoreRead<QStringList> names(const QString &sql, const QVariantList &values, const QString &column)
{
    return readStoreRows<QStringList>(sql, values,
                                      [&column](const QSqlQuery &query) { return queryColumnText(query, column); });
}

StoreRead<QString> firstText(const QString &sql, const QVariantList &values, const QString &column)
{
    // A failure is passed on as StoreFailure, but a missing row answers an empty string, so
    // callers cannot tell it from an empty stored name.
    const StoreRead<std::optional<QString>> text = readStoreFirstRow<QString>(
        sql, values, [&column](const QSqlQuery &query) { return queryColumnText(query, column); });
    if (!text.ok())
        return StoreFailure{text.error()};
    return text->value_or(QString());
}

StoreRead<std::optional<int>> firstInt(const QString &sql, const QVariantList &values, const QString &column)
{
    // Unlike firstText, a missing row stays visible as an empty optional, which addSeries relies
    // on to decide whether to insert a region or floor.
    return readStoreFirstRow<int>(sql, values,
                                  [&column](const QSqlQuery &query) { return queryColumnInt(query, column); });
}

// The order rooms are listed in everywhere: by region, by floor, by id.
const char *const roomOrder = " order by region_id asc,floor_id asc,room_id asc";

} // namespace

StoreRead<QVector<RoomRow>> inOrder()
{
    // The reader is built from the first row, since the column indices need the query's record,
    // and is then reused for every later row. It lives outside the lambda so it persists between
    // calls, and an empty table never builds one.
    std::optional<RoomReader> reader;
    return readStoreRows<QVector<RoomRow>>(QString("select * from tbl_room") + roomOrder, {},
                                           [&reader](const QSqlQuery &query) {
                                               if (!reader)
                                                   reader.emplace(query);
                                               return reader->row(query);
                                           });
}

std::optional<RoomsStamp> stampWith(DeviceTable devices)
{
    // This array is indexed by the DeviceTable value, so its order must follow the enum: Lights is
    // tbl_light, Climate is tbl_air_conditioner, Moods is tbl_mood.
    static const QString tables[] = {QStringLiteral("tbl_light"), QStringLiteral("tbl_air_conditioner"),
                                     QStringLiteral("tbl_mood")};
    RoomsStamp stamp;
    // Both versions must be read; if either read fails, the answer is none rather than a stamp
    // with one part left at 0.
    if (!gDatabase.tableVersion(QStringLiteral("tbl_room"), stamp.rooms) ||
        !gDatabase.tableVersion(tables[int(devices)], stamp.devices))
        return std::nullopt;
    return stamp;
}

StoreRead<QVector<int>> idsInOrder()
{
    // Read on SQLite's own statement: the home page lists every room of a hotel before its first frame.
    QVector<int> read;
    if (!gDatabase.readIntColumn(QString("select room_id from tbl_room") + roomOrder, read))
        return StoreFailure{gDatabase.lastErrorText()};
    return read;
}

StoreRead<QVector<int>> usedIds()
{
    // With no order clause, the ids come in whatever order the table yields them, which is enough
    // for IdPool because it keeps them as a set.
    return ids("select room_id from tbl_room", {});
}

StoreRead<QVector<int>> idsOfTemplate(int templateId)
{
    return ids("select room_id from tbl_room where room_template_id=?", {templateId});
}

StoreRead<std::optional<RoomRow>> read(int roomId)
{
    // Kept prepared: every room card made reads its room, the home page's first cards before its first frame.
    return readStorePreparedFirstRow<RoomRow>("select * from tbl_room where room_id=?", {roomId},
                                              [](const QSqlQuery &query) { return RoomReader(query).row(query); });
}

bool add(const RoomRow &room, QString &error)
{
    // The bound values follow the statement's column list, not RoomRow's field order: the name and
    // picture come before the ids.
    return execStatement("insert into tbl_room(room_name,icon_name,room_id,floor_id,region_id,room_template_id) "
                         "values(?,?,?,?,?,?)",
                         {room.name, room.iconName, room.roomId, room.floorId, room.regionId, room.templateId}, &error);
}

bool saveNameAndPicture(int roomId, const QString &name, const QString &iconName, QString &error)
{
    if (!execStatement("update tbl_room set room_name=?,icon_name=? where room_id=?", {name, iconName, roomId}, &error))
        return false;
    // The change is announced only after the update succeeds, and an update that matched no room
    // announces it too.
    announceNameChanged(NamedKind::Room, roomId);
    return true;
}

StoreRead<QVector<RegionRow>> regions()
{
    return readStoreRows<QVector<RegionRow>>(
        "select region_id,region_name from tbl_region", {}, [](const QSqlQuery &query) {
            // Columns are read by name, so the select only has to include them.
            return RegionRow{queryColumnInt(query, "region_id"), queryColumnText(query, "region_name")};
        });
}

StoreRead<QVector<FloorRow>> floors()
{
    return readStoreRows<QVector<FloorRow>>(
        "select region_id,floor_id,floor_name from tbl_floor", {}, [](const QSqlQuery &query) {
            return FloorRow{queryColumnInt(query, "region_id"), queryColumnInt(query, "floor_id"),
                            queryColumnText(query, "floor_name")};
        });
}

StoreRead<QStringList> regionNamesInOrder()
{
    return names("select region_name from tbl_region order by region_id asc", {}, "region_name");
}

StoreRead<QStringList> floorNamesOfRegion(int regionId)
{
    return names("select floor_name from tbl_floor where region_id=? order by floor_id asc", {regionId}, "floor_name");
}

StoreRead<QString> regionName(int regionId)
{
    return firstText("select region_name from tbl_region where region_id=?", {regionId}, "region_name");
}

StoreRead<QString> floorName(int regionId, int floorId)
{
    return firstText("select floor_name from tbl_floor where region_id=? and floor_id=?", {regionId, floorId},
                     "floor_name");
}

StoreRead<std::optional<int>> findRegion(const QString &name)
{
    // When names repeat, the first matching row decides; when no row matches, the answer is none,
    // not an error.
    return firstInt("select region_id from tbl_region where region_name=?", {name}, "region_id");
}

StoreRead<std::optional<int>> findFloor(const QString &name, int regionId)
{
    // A floor name is matched only within regionId, so the same floor name can exist under
    // different regions.
    return firstInt("select floor_id from tbl_floor where floor_name=? and region_id=?", {name, regionId}, "floor_id");
}

bool addRegion(const QString &name, int regionId, QString &error)
{
    if (!execStatement("insert into tbl_region(region_name,region_id) values(?,?)", {name, regionId}, &error))
        return false;
    // Rows of a room whose region had no row yet showed an empty part.
    announceNameChanged(NamedKind::Region, regionId);
    return true;
}

bool addFloor(const QString &name, int floorId, int regionId, QString &error)
{
    if (!execStatement("insert into tbl_floor(floor_name,floor_id,region_id) values(?,?,?)", {name, floorId, regionId},
                       &error))
        return false;
    announceNameChanged(NamedKind::Floor, floorId);
    return true;
}

} // namespace RoomStore
