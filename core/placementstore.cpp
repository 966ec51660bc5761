#include "core/placementstore.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/queryhelpers.h"

#include <QRect>
#include <QSqlQuery>
#include <QVector>

#include <algorithm>

namespace PlacementStore {

namespace {

// A light's and an air conditioner's placements differ only in their table and key column.
struct PositionTable
{
    const char *position;   // xp1, yp1 of one device (key, room id)
    const char *defaultRow; // a row at (0, 0) (key, xp1, yp1, room id)
    const char *store;      // a new position (xp1, yp1, key, room id)
    const char *remove;     // the device's row (key, room id)
    const char *room;       // xp1, yp1 of every device of a room (room id)
};

const PositionTable lightTable = {
    "select xp1,yp1 from tbl_3d_view_light where light_id=%d and room_id=%d",
    "insert into tbl_3d_view_light(light_id,xp1,yp1,room_id) values(%d,%d,%d,%d)",
    "update tbl_3d_view_light set xp1=%d,yp1=%d where light_id=%d and room_id=%d",
    "delete from tbl_3d_view_light where light_id=%d and room_id=%d",
    "select xp1,yp1 from tbl_3d_view_light where room_id=%d",
};

const PositionTable climateTable = {
    "select xp1,yp1 from tbl_3d_air_conditioner where air_conditioner_no=%d and room_id=%d",
    "insert into tbl_3d_air_conditioner(air_conditioner_no,xp1,yp1,room_id) values(%d,%d,%d,%d)",
    "update tbl_3d_air_conditioner set xp1=%d,yp1=%d where air_conditioner_no=%d and room_id=%d",
    "delete from tbl_3d_air_conditioner where air_conditioner_no=%d and room_id=%d",
    "select xp1,yp1 from tbl_3d_air_conditioner where room_id=%d",
};

// The first row of a query of only numbers into query; false (error set) when the statement failed.
bool select(const QString &sql, QSqlQuery &query, QString &error)
{
    query = gDatabase.querySql(sql);
    if (query.isActive())
        return true;
    error = gDatabase.lastErrorText();
    return false;
}

// The first new place whose box meets none of the room's stored boxes; false (error set) when they could not be
// read.
bool freePlace(const PositionTable &table, int roomId, const NewPlaces &places, QPoint &place, QString &error)
{
    QSqlQuery query;
    if (!select(QString::asprintf(table.room, roomId), query, error))
        return false;
    QVector<QRect> taken;
    while (query.next())
        taken.append(QRect(queryColumnInt(query, "xp1"), queryColumnInt(query, "yp1"), places.size, places.size));
    query.finish();
    const int perRow = qMax(1, places.perRow);
    // One more place than there are boxes: at least one of them is free.
    for (int k = 0; k <= taken.size(); ++k) {
        place = places.origin + QPoint(k % perRow, k / perRow) * places.pitch;
        const QRect box(place, QSize(places.size, places.size));
        if (std::none_of(taken.cbegin(), taken.cend(), [&box](const QRect &other) { return other.intersects(box); }))
            return true;
    }
    return true;
}

bool loadPosition(const PositionTable &table, int key, int roomId, const NewPlaces *places, QPoint &position,
                  QString &error)
{
    position = QPoint(0, 0);
    QSqlQuery query;
    if (!select(QString::asprintf(table.position, key, roomId), query, error))
        return false;
    if (query.next()) {
        position = QPoint(queryColumnInt(query, "xp1"), queryColumnInt(query, "yp1"));
        query.finish();
        return true;
    }
    query.finish();
    if (places && !freePlace(table, roomId, *places, position, error)) {
        position = QPoint(0, 0);
        return false;
    }
    return execStatement(QString::asprintf(table.defaultRow, key, position.x(), position.y(), roomId), {}, &error);
}

bool savePosition(const PositionTable &table, int key, int roomId, const QPoint &position, QString &error)
{
    return execStatement(QString::asprintf(table.store, position.x(), position.y(), key, roomId), {}, &error);
}

bool deletePosition(const PositionTable &table, int key, int roomId, QString &error)
{
    return execStatement(QString::asprintf(table.remove, key, roomId), {}, &error);
}

const char *const pictureSql = "select icon_name from tbl_3d_view_manager where room_id=%d";

} // namespace

StoreRead<std::optional<QString>> readRoomPicture(int roomId)
{
    return readStoreFirstRow<QString>(QString::asprintf(pictureSql, roomId), {},
                                      [](const QSqlQuery &query) { return queryColumnText(query, "icon_name"); });
}

bool loadRoomPicture(int roomId, const QString &defaultName, QString &iconName, QString &error)
{
    QSqlQuery query;
    if (!select(QString::asprintf(pictureSql, roomId), query, error))
        return false;
    if (query.next()) {
        iconName = queryColumnText(query, "icon_name");
        query.finish();
        return true;
    }
    query.finish();
    if (!execStatement("insert into tbl_3d_view_manager(icon_name,room_id) values(?,?)", {defaultName, roomId}, &error))
        return false;
    iconName = defaultName;
    return true;
}

bool addMissingRoomPictures(const QString &defaultName, int &added, QString &error)
{
    added = 0;
    // One statement for a hotel's rooms: a statement (and a commit) a room held the window for seconds.
    QSqlQuery query = queryRows("insert into tbl_3d_view_manager(icon_name,room_id) select ?,room_id from tbl_room "
                                "where room_id not in (select room_id from tbl_3d_view_manager)",
                                {defaultName}, &error);
    if (!queryRan(query, &error))
        return false;
    added = query.numRowsAffected();
    query.finish();
    return true;
}

bool saveRoomPicture(int roomId, const QString &iconName, QString &error)
{
    return execStatement("update tbl_3d_view_manager set icon_name=? where room_id=?", {iconName, roomId}, &error);
}

bool loadLightPosition(int lightId, int roomId, QPoint &position, QString &error)
{
    return loadPosition(lightTable, lightId, roomId, nullptr, position, error);
}

bool loadLightPosition(int lightId, int roomId, const NewPlaces &places, QPoint &position, QString &error)
{
    return loadPosition(lightTable, lightId, roomId, &places, position, error);
}

bool saveLightPosition(int lightId, int roomId, const QPoint &position, QString &error)
{
    return savePosition(lightTable, lightId, roomId, position, error);
}

bool deleteLightPosition(int lightId, int roomId, QString &error)
{
    return deletePosition(lightTable, lightId, roomId, error);
}

bool loadClimatePosition(int airConditionerNo, int roomId, QPoint &position, QString &error)
{
    return loadPosition(climateTable, airConditionerNo, roomId, nullptr, position, error);
}

bool loadClimatePosition(int airConditionerNo, int roomId, const NewPlaces &places, QPoint &position, QString &error)
{
    return loadPosition(climateTable, airConditionerNo, roomId, &places, position, error);
}

bool saveClimatePosition(int airConditionerNo, int roomId, const QPoint &position, QString &error)
{
    return savePosition(climateTable, airConditionerNo, roomId, position, error);
}

bool deleteClimatePosition(int airConditionerNo, int roomId, QString &error)
{
    return deletePosition(climateTable, airConditionerNo, roomId, error);
}

} // namespace PlacementStore
