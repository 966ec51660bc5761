/*
 * Builds project databases for tests and reads values back from them, all through the shared
 * gDatabase connection. openFreshDatabase starts from an empty file, so it must run before any
 * insert. The add helpers insert one row each, either through insertRow or through literal SQL.
 * addRegion, addFloor and addRoom return the id they used, or 0 on failure, and addPlace chains
 * them. addHotel generates a whole building inside one transaction, using hotelSubnet and
 * hotelLightDevice to place devices. value and rowCount let a test check what the code under test
 * wrote.
 */
#include "tests/support/projectfixture.h"

#include "core/cppsqlite3db.h"
#include "core/databaseinit.h"
#include "core/globals.h"
#include "core/queryhelpers.h"
#include "core/recordid.h"
#include "core/sqltransaction.h"

#include <QFile>
#include <QSqlQuery>
#include <QStringList>

#include <cstring>

namespace projectfixture {

void openFreshDatabase(const QString &path)
{
    // The connection is closed before the file is removed, so no open handle keeps the old tables
    // alive. QFile::remove simply returns false when the file does not exist yet, so a first run
    // works the same way.
    gDatabase.close();
    QFile::remove(path);
    createDatabaseTables(path);
}

bool insertRow(const QString &table, const QVariantMap &columns)
{
    // names and values are appended in the same pass over the map, so the n-th column always lines
    // up with the n-th bound value. QVariantMap iterates in key order. For example,
    // {{"region_name","Hall"},{"region_id",3}} gives "insert into
    // tbl_region(region_id,region_name) values(?,?)" bound to [3,"Hall"]. Only the values are
    // bound; the table and column names are spliced in as text.
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (auto it = columns.constBegin(); it != columns.constEnd(); ++it) {
        names.append(it.key());
        marks.append(QStringLiteral("?"));
        values.append(it.value());
    }
    return gDatabase.execSql(
        QStringLiteral("insert into %1(%2) values(%3)").arg(table, names.join(','), marks.join(',')), values);
}

int addRegion(const QString &name)
{
    // The id comes from nextRegionId rather than from the database. A return of 0 means either
    // reading the next id failed or the insert failed, and callers cannot tell which.
    const StoreRead<int> next = nextRegionId();
    if (!next.ok())
        return 0;
    const int id = *next;
    return insertRow("tbl_region", {{"region_id", id}, {"region_name", name}}) ? id : 0;
}

int addFloor(int regionId, const QString &name)
{
    const StoreRead<int> next = nextFloorId();
    if (!next.ok())
        return 0;
    const int id = *next;
    return insertRow("tbl_floor", {{"floor_id", id}, {"region_id", regionId}, {"floor_name", name}}) ? id : 0;
}

int addRoom(int regionId, int floorId, const QString &name, const QString &iconName)
{
    // room_template_id is always 0. addPlace calls this with three arguments, so iconName takes
    // its default from the declaration.
    const StoreRead<int> next = nextRoomId();
    if (!next.ok())
        return 0;
    const int id = *next;
    return insertRow("tbl_room", {{"room_id", id},
                                  {"room_name", name},
                                  {"icon_name", iconName},
                                  {"floor_id", floorId},
                                  {"region_id", regionId},
                                  {"room_template_id", 0}})
               ? id
               : 0;
}

Place addPlace(const QString &region, const QString &floor, const QString &room)
{
    // The steps are not checked between calls. If the region fails, the floor is still inserted
    // with region 0, and the room likewise, so a test should check each id it needs.
    Place place;
    place.regionId = addRegion(region);
    place.floorId = addFloor(place.regionId, floor);
    place.roomId = addRoom(place.regionId, place.floorId, room);
    return place;
}

bool addLight(int roomId, const LightRow &row)
{
    return insertRow("tbl_light", {{"light_id", row.lightId},
                                   {"light_type", row.type},
                                   {"light_remark", row.remark},
                                   {"subnet_id", row.subnet},
                                   {"device_id", row.device},
                                   {"channel", row.channel},
                                   {"icon_name_of_light_on", row.iconOn},
                                   {"icon_name_of_light_off", row.iconOff},
                                   {"brightness", row.brightness},
                                   {"us_id", row.usId},
                                   {"fade", row.fade},
                                   {"rgb", row.rgb},
                                   {"original_type", row.originalType},
                                   {"version", row.version},
                                   {"room_id", roomId}});
}

bool addAirConditioner(int roomId, const AirConditionerRow &row)
{
    return insertRow("tbl_air_conditioner", {{"air_conditioner_no", row.number},
                                             {"air_conditioner_type", row.type},
                                             {"remark", row.remark},
                                             {"subnet_id", row.subnet},
                                             {"device_id", row.device},
                                             {"channel", row.channel},
                                             {"status", row.status},
                                             {"mode", row.mode},
                                             {"speed", row.speed},
                                             {"current_temperature", row.temperature},
                                             {"current_cool_temperature", row.coolTemperature},
                                             {"current_heat_temperature", row.heatTemperature},
                                             {"current_auto_temperature", row.autoTemperature},
                                             {"current_dry_temperature", row.dryTemperature},
                                             {"temperature_unit", row.temperatureUnit},
                                             {"function", row.function},
                                             {"high_limit", row.highLimit},
                                             {"low_limit", row.lowLimit},
                                             {"room_temperature", row.roomTemperature},
                                             {"room_temperature_type", row.roomTemperatureType},
                                             {"original_type", row.originalType},
                                             {"version", row.version},
                                             {"room_id", roomId}});
}

bool addMood(int roomId, int moodId, const QString &name, const QString &iconName, const QList<int> &flags)
{
    // This is the fixed order of the eight flag columns, and moodWith uses the same order. Missing
    // flags become 0 and flags past the eighth are ignored. For example, flags {1,0,1} set
    // light_bool and ac2_bool and clear the rest.
    static const char *const flagColumns[] = {"light_bool",       "ac1_bool",     "ac2_bool",   "floor_heat1_bool",
                                              "floor_heat2_bool", "curtain_bool", "audio_bool", "diy_bool"};
    QVariantMap columns = {{"mood_id", moodId}, {"mood_name", name}, {"mood_icon_name", iconName}, {"room_id", roomId}};
    for (int i = 0; i < 8; ++i)
        columns.insert(flagColumns[i], i < flags.size() ? flags.at(i) : 0);
    return insertRow("tbl_mood", columns);
}

bool addMoodCommand(int moodId, int roomId, int commandId, int subnet, int device, int type, const QList<int> &prm)
{
    // prm.value(i) yields 0 for a missing parameter, so a shorter list leaves the later prm
    // columns at 0.
    return insertRow("tbl_mood_command", {{"command_id", commandId},
                                          {"mood_id", moodId},
                                          {"subnet_id", subnet},
                                          {"device_id", device},
                                          {"command_type", type},
                                          {"prm1", prm.value(0)},
                                          {"prm2", prm.value(1)},
                                          {"prm3", prm.value(2)},
                                          {"prm4", prm.value(3)},
                                          {"room_id", roomId}});
}

moodRecord moodWith(int moodId, int roomId, const QList<int> &flags)
{
    moodRecord mood;
    // Zeroing first leaves every field not set below at 0. As a result, a record built here
    // compares equal to the row addMood stores for the same ids and flags.
    std::memset(&mood, 0, sizeof mood);
    mood.mood_id = moodId;
    mood.room_id = roomId;
    mood.light_bool = flags.value(0);
    mood.ac1_bool = flags.value(1);
    mood.ac2_bool = flags.value(2);
    mood.floor_heat1_bool = flags.value(3);
    mood.floor_heat2_bool = flags.value(4);
    mood.curtain_bool = flags.value(5);
    mood.audio_bool = flags.value(6);
    mood.diy_bool = flags.value(7);
    return mood;
}

bool addOccupation(int roomId, int type, int subnet, int device, int channel, int status)
{
    return insertRow("tbl_occupation", {{"occupation_type", type},
                                        {"subnet_id", subnet},
                                        {"device_id", device},
                                        {"channel", channel},
                                        {"status", status},
                                        {"room_id", roomId}});
}

bool addMaster(int roomId, int subnet, int device, int channel, int status)
{
    return insertRow(
        "tbl_master",
        {{"subnet_id", subnet}, {"device_id", device}, {"channel", channel}, {"status", status}, {"room_id", roomId}});
}

int hotelSubnet(int room)
{
    // Each subnet holds 60 rooms, starting at subnet 10. Rooms 0 to 59 map to 10, and room 125
    // maps to 12.
    return 10 + room / 60;
}

int hotelLightDevice(int room, int light)
{
    // Each room takes four consecutive device numbers in its subnet, starting at 1. Room 61, light
    // 2 gives 1 + 1*4 + 2 = 7. The highest, room 59 slot 3, is 240, which stays below the fixed
    // devices 250 to 252 that addHotel gives switches and panels.
    return 1 + (room % 60) * 4 + light;
}

bool addHotel(const Hotel &hotel)
{
    // Every insert runs inside one transaction. ok stops each loop at the first failure, and
    // commit is only attempted when everything succeeded.
    SqlTransaction transaction;
    bool ok = transaction.isOpen();
    for (int g = 1; ok && g <= hotel.regions; ++g) {
        ok = gDatabase.execSql("insert into tbl_region(region_id,region_name) values(?,?)", {g, QString("R%1").arg(g)});
        // Each region gets 10 floors numbered (g-1)*10+f, so region 2, floor 3 is floor id 13.
        for (int f = 1; ok && f <= 10; ++f)
            ok = gDatabase.execSql("insert into tbl_floor(floor_id,region_id,floor_name) values(?,?,?)",
                                   {(g - 1) * 10 + f, g, QString("F%1").arg(f)});
    }
    for (int r = 0; ok && r < hotel.rooms; ++r) {
        const int roomId = r + 1;
        // Rooms are dealt round-robin across regions, and then across that region's ten floors.
        // With 3 regions, r=7 gives region 2 and floor 10 + 1 + (7/3)%10 = 13. The room is named
        // 101+r, and its icon cycles room_1 to room_10.
        const int region = 1 + r % hotel.regions;
        const int floor = (region - 1) * 10 + 1 + (r / hotel.regions) % 10;
        const int subnet = hotelSubnet(r);
        ok = gDatabase.execSql(
            "insert into tbl_room(room_id,room_name,icon_name,floor_id,region_id,room_template_id) "
            "values(?,?,?,?,?,0)",
            {roomId, QString::number(100 + roomId), QString("room_%1").arg(1 + r % 10), floor, region});
        for (int i = 0; ok && i < hotel.lightsPerRoom; ++i)
            ok = gDatabase.execSql("insert into tbl_light(light_id,light_type,light_remark,subnet_id,device_id,channel,"
                                   "icon_name_of_light_on,icon_name_of_light_off,brightness,us_id,fade,rgb,"
                                   "original_type,version,room_id) "
                                   "values(?,1,?,?,?,1,'light_01_on','light_01_off',50,0,0,0,0,'',?)",
                                   {i + 1, QString("Dimmer %1").arg(i + 1), subnet, hotelLightDevice(r, i), roomId});
        // Occupation is device 250 and master is device 251, both on channel 1 in the room's
        // subnet. The second insert runs only if the first succeeded.
        if (ok && hotel.switches)
            ok = gDatabase.execSql("insert into tbl_occupation(occupation_type,subnet_id,device_id,channel,status,"
                                   "room_id) values(0,?,250,1,0,?)",
                                   {subnet, roomId}) &&
                 gDatabase.execSql("insert into tbl_master(subnet_id,device_id,channel,status,room_id) "
                                   "values(?,251,1,0,?)",
                                   {subnet, roomId});
        // panel_id reuses the room id, so there is one panel per room, at device 252.
        if (ok && hotel.panels)
            ok = gDatabase.execSql("insert into tbl_panel(panel_id,panel_remark,subnet_id,device_id,room_id) "
                                   "values(?,'Panel',?,252,?)",
                                   {roomId, subnet, roomId});
        // The loop runs twice, for number 0 (Bedroom) and number 2 (Bath). These take device slots
        // 2 and 3 of the room via hotelLightDevice(r, 2 + number/2).
        for (int number = 0; ok && hotel.climate && number <= 2; number += 2) {
            AirConditionerRow row;
            row.number = number;
            row.type = 0;
            row.remark = number == 0 ? "Bedroom" : "Bath";
            row.subnet = subnet;
            row.device = hotelLightDevice(r, 2 + number / 2);
            row.channel = 1;
            ok = addAirConditioner(roomId, row);
        }
    }
    return ok && transaction.commit();
}

bool addGuestMessages()
{
    // The message ids come from guestServiceMessage and guestAlarmMessage. The alarm row is
    // inserted only after the service row succeeds.
    return gDatabase.execSql("insert into tbl_message(message_id,message_type,message_remark,icon_name,"
                             "universal_switch_no) values(?,0,'Clean the room','message_01',5)",
                             {guestServiceMessage}) &&
           gDatabase.execSql("insert into tbl_message(message_id,message_type,message_remark,icon_name,"
                             "universal_switch_no) values(?,1,'Emergency','message_02',6)",
                             {guestAlarmMessage});
}

QVariant value(const QString &sql, const QVariantList &values, const QString &column)
{
    // Only the first row is read. If the query yields no row, the result is an invalid QVariant,
    // and the column is looked up by name.
    QSqlQuery q = gDatabase.querySql(sql, values);
    return q.next() ? queryColumnValue(q, column) : QVariant();
}

int rowCount(const QString &table, const QString &where, const QVariantList &values)
{
    // The count is aliased n so that value can fetch it by name. where is appended verbatim, and
    // values bind to its placeholders, for example rowCount("tbl_room", "region_id=?", {2}). When
    // no row comes back, the invalid QVariant makes toInt return 0.
    QString sql = QStringLiteral("select count(*) as n from %1").arg(table);
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    return value(sql, values, "n").toInt();
}

} // namespace projectfixture
