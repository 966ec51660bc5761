/*
 * Reads and writes the rows of a room's devices: lights in tbl_light, wall panels in tbl_panel,
 * occupancy sensors and master switches in tbl_occupation and tbl_master, and the device views'
 * refresh times in tbl_last_update. Reads return a StoreRead, which holds either the result or a
 * StoreFailure; writes return a bool and set error text. Writes made of several statements run
 * inside runTransaction, so that old rows go only when the new ones are written. Two pieces of
 * process-wide state are kept. The first is a directory of panels by bus address, reloaded
 * whenever tbl_panel's version changes. The second is a set of refresh times held in memory for
 * one database file until storeKeptLastUpdateTimes writes them; readLastUpdateTime prefers these
 * held times over the table.
 */
#include "core/devicestore.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/messagestore.h"
#include "core/namenotices.h"
#include "core/placementstore.h"
#include "core/queryhelpers.h"

#include <QDebug>
#include <QHash>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <utility>

namespace DeviceStore {

namespace {

// Passes ok through, telling error why when it is false.
bool outcome(bool ok, QString &error)
{
    // It reads the connection's last error text, so it must be called right after the gDatabase
    // call whose result it passes, before any other statement can replace that text.
    if (!ok)
        error = gDatabase.lastErrorText();
    return ok;
}

// Reads each column by name, so a NULL or missing column becomes 0 or empty text rather than a
// failure.
StoredLightRow lightRowFrom(const QSqlQuery &query)
{
    StoredLightRow row;
    row.type = query.value("light_type").toInt();
    row.remark = query.value("light_remark").toString();
    row.iconOn = query.value("icon_name_of_light_on").toString();
    row.subnet = query.value("subnet_id").toInt();
    row.device = query.value("device_id").toInt();
    row.channel = query.value("channel").toInt();
    row.usId = query.value("us_id").toInt();
    return row;
}

StoredPanel panelRowFrom(const QSqlQuery &query)
{
    StoredPanel panel;
    panel.panelId = query.value("panel_id").toInt();
    panel.remark = query.value("panel_remark").toString();
    panel.subnet = query.value("subnet_id").toInt();
    panel.device = query.value("device_id").toInt();
    panel.roomId = query.value("room_id").toInt();
    return panel;
}

// tbl_master is read with withType false, so its row keeps type's default value.
StoredSwitch switchRowFrom(const QSqlQuery &query, bool withType)
{
    const QSqlRecord record = query.record();
    StoredSwitch row;
    if (withType)
        row.type = recordColumnInt(record, "occupation_type");
    row.subnet = recordColumnInt(record, "subnet_id");
    row.device = recordColumnInt(record, "device_id");
    row.channel = recordColumnInt(record, "channel");
    row.status = recordColumnInt(record, "status");
    return row;
}

// " and rgb=n" for a row's statement, nothing for all the light's rows.
QString rgbCondition(int rgb)
{
    // With rgb 2 this gives " and rgb=2". With rgb -1 it gives nothing, and the update then
    // reaches every row of the light, whatever its rgb.
    return rgb >= 0 ? QStringLiteral(" and rgb=%1").arg(rgb) : QString();
}

// Updates the room's row(s) of table when it has any, else adds one; values are the columns' in order, then the
// room id.
bool storeRoomRow(const QString &table, const QStringList &columns, const QVariantList &values, int roomId)
{
    // The room id goes last, which suits both statements below: the update's "where room_id=?" and
    // the insert's room_id column, listed after the others.
    QVariantList bound = values;
    bound << roomId;
    QString error;
    const bool exists = queryHasRecord(QString("select id from %1 where room_id=?").arg(table), {roomId}, &error);
    // Only the error text tells a failed lookup apart from "no row", since exists is false in both
    // cases.
    if (!error.isEmpty())
        return false;
    if (exists) {
        QStringList assignments;
        for (const QString &column : columns)
            assignments << column + "=?";
        // When an editor has left several rows for the room, every one of them gets the new
        // values.
        return gDatabase.execSql(QString("update %1 set %2 where room_id=?").arg(table, assignments.join(',')), bound);
    }
    // With four columns, "?,".repeated(4) plus the final "?" gives five placeholders: the four
    // values and then the room id.
    return gDatabase.execSql(QString("insert into %1(%2,room_id) values(%3?)")
                                 .arg(table, columns.join(','), QString("?,").repeated(columns.size())),
                             bound);
}

} // namespace

// ---- Lights ----------------------------------------------------------------------------------------------------

namespace {

// The columns of a light row, in the order of the reader's indexes below.
enum LightColumn {
    // The enum's values are indexes into the name list of lightColumns(), so the two must stay in
    // the same order.
    LightIdColumn,
    LightTypeColumn,
    LightRemarkColumn,
    LightSubnetColumn,
    LightDeviceColumn,
    LightChannelColumn,
    LightIconOnColumn,
    LightIconOffColumn,
    LightBrightnessColumn,
    LightUsIdColumn,
    LightFadeColumn,
    LightRgbColumn,
    LightOriginalTypeColumn,
    LightVersionColumn,
    LightRoomColumn
};

ColumnIndexes lightColumns()
{
    return ColumnIndexes({"light_id", "light_type", "light_remark", "subnet_id", "device_id", "channel",
                          "icon_name_of_light_on", "icon_name_of_light_off", "brightness", "us_id", "fade", "rgb",
                          "original_type", "version", "room_id"});
}

LightChannelRow lightRowOf(const QSqlQuery &query, ColumnIndexes &columns)
{
    // The columns are resolved against this query before any of them is read; lightRowsOfRooms
    // passes the same ColumnIndexes for every row of one read.
    columns.resolve(query);
    LightChannelRow row;
    row.lightId = columns.integer(query, LightIdColumn);
    row.lightType = columns.integer(query, LightTypeColumn);
    row.remark = columns.text(query, LightRemarkColumn);
    row.subnetId = columns.integer(query, LightSubnetColumn);
    row.deviceId = columns.integer(query, LightDeviceColumn);
    row.channel = columns.integer(query, LightChannelColumn);
    row.iconOn = columns.text(query, LightIconOnColumn);
    row.iconOff = columns.text(query, LightIconOffColumn);
    row.brightness = columns.integer(query, LightBrightnessColumn);
    row.usId = columns.integer(query, LightUsIdColumn);
    row.fade = columns.integer(query, LightFadeColumn);
    row.rgb = columns.integer(query, LightRgbColumn);
    row.originalType = columns.integer(query, LightOriginalTypeColumn);
    row.version = columns.text(query, LightVersionColumn);
    row.roomId = columns.integer(query, LightRoomColumn);
    return row;
}

} // namespace

// A fresh ColumnIndexes is built for every row this maps, unlike lightRowsOfRooms, which keeps one
// for the whole read.
LightChannelRow lightRowFromQuery(const QSqlQuery &query)
{
    ColumnIndexes columns = lightColumns();
    return lightRowOf(query, columns);
}

// Only addressed lights: rows with rgb 0 or 1 whose subnet and device are both above 0.
StoreRead<QVector<LightChannelRow>> addressedRoomLightRows(int roomId)
{
    // Kept prepared, as the other reads of one room's devices below: the room tabs and 3D views read them room by
    // room. Lights that share a light_id keep the order they were stored in.
    return readStorePreparedRows<QVector<LightChannelRow>>(
        "select * from tbl_light where room_id=? and (rgb=0 or rgb=1) and subnet_id >0 and device_id >0 order by "
        "light_id asc,id asc",
        {roomId}, lightRowFromQuery);
}

namespace {

// The light rows of a few rooms by room, read with one statement whose "%1" stands for the rooms' ids.
StoreRead<QHash<int, QVector<LightChannelRow>>> lightRowsOfRooms(const char *sql, const QVector<int> &roomIds)
{
    // Rows are grouped by their own room_id and keep the statement's order within each room. A
    // room with no row is absent from the hash. On failure the rows already gathered are dropped
    // and only the failure is returned.
    QHash<int, QVector<LightChannelRow>> rooms;
    ColumnIndexes columns = lightColumns();
    const std::optional<StoreFailure> failure = readRoomParts(sql, roomIds, [&](const QSqlQuery &query) {
        const LightChannelRow row = lightRowOf(query, columns);
        rooms[row.roomId].append(row);
    });
    if (failure)
        return *failure;
    return rooms;
}

} // namespace

// Uses the same filter and ordering within a room as addressedRoomLightRows, so a room's list
// comes out the same whichever of the two reads it.
StoreRead<QHash<int, QVector<LightChannelRow>>> addressedLightRowsOfRooms(const QVector<int> &roomIds)
{
    return lightRowsOfRooms("select * from tbl_light where room_id in (%1) and (rgb=0 or rgb=1) and subnet_id >0 and "
                            "device_id >0 order by room_id asc,light_id asc,id asc",
                            roomIds);
}

// These are the rows with rgb 2, 3 or 4, the ones the addressed reads leave out; within a room
// they are ordered by id alone.
StoreRead<QHash<int, QVector<LightChannelRow>>> lightChannelRowsOfRooms(const QVector<int> &roomIds)
{
    return lightRowsOfRooms(
        "select * from tbl_light where room_id in (%1) and rgb in (2,3,4) order by room_id asc,id asc", roomIds);
}

// Unaddressed rows count here, those whose subnet and device are 0. Rows that share a light_id
// have no set order among themselves.
StoreRead<QVector<LightChannelRow>> roomLightRows(int roomId)
{
    return readStoreRows<QVector<LightChannelRow>>(
        "select * from tbl_light where room_id=? and (rgb=0 or rgb=1) order by light_id asc", {roomId},
        lightRowFromQuery);
}

StoreRead<std::optional<LightChannelRow>> lightChannelRow(int roomId, int lightId, int rgb)
{
    // The first row stored, when an editor left several.
    return readStorePreparedFirstRow<LightChannelRow>(
        "select * from tbl_light where room_id=? and light_id=? and rgb=? order by id asc", {roomId, lightId, rgb},
        lightRowFromQuery);
}

// The same filter as addressedRoomLightRows, answered without reading any row's columns.
StoreRead<bool> roomHasAddressedLights(int roomId)
{
    return readStoreHasRow("select id from tbl_light where room_id=? and (rgb=0 or rgb=1) and subnet_id >0 and "
                           "device_id >0",
                           {roomId});
}

// Gives each room once, however many addressed lights it holds.
StoreRead<QVector<int>> roomsWithAddressedLights()
{
    return readStoreIntColumn(
        "select distinct room_id from tbl_light where (rgb=0 or rgb=1) and subnet_id >0 and device_id >0", {},
        "room_id");
}

StoreRead<bool> roomHasLights(int roomId)
{
    return readStoreHasRow("select id from tbl_light where room_id=? and (rgb=0 or rgb=1)", {roomId});
}

// Gives one entry per row, across all rooms and not made distinct, so a light stored in several
// rows appears several times.
StoreRead<QVector<int>> usedLightIds()
{
    return readStoreIntColumn("select light_id from tbl_light where (rgb=0 or rgb=1)", {}, "light_id");
}

// There is no "order by", so when several rows match, SQLite decides which one comes first.
StoreRead<std::optional<StoredLightRow>> readLight(int roomId, int lightId)
{
    return readStoreFirstRow<StoredLightRow>(
        "select * from tbl_light where light_id=? and room_id=? and (rgb=0 or rgb=1)", {lightId, roomId}, lightRowFrom);
}

StoreRead<std::optional<StoredLightRow>> readLightRow(int roomId, int lightId, int rgb)
{
    return readStoreFirstRow<StoredLightRow>("select * from tbl_light where room_id=? and light_id=? and rgb=?",
                                             {roomId, lightId, rgb}, lightRowFrom);
}

// Every row of the light goes, whatever its rgb, and one row is inserted per entry of rows, with
// brightness, fade and original_type at 0 and an empty version. An empty rows therefore leaves the
// light with no row at all.
bool saveLight(int roomId, int lightId, int type, const QString &remark, const QString &iconOn, const QString &iconOff,
               const QList<LightAddressRow> &rows, QString &error)
{
    // The old rows go only together with the new ones coming in.
    return runTransaction(
        [&] {
            if (!gDatabase.execSql("delete from tbl_light where room_id=? and light_id=?", {roomId, lightId}))
                return false;
            for (const LightAddressRow &row : rows) {
                if (!gDatabase.execSql("insert into tbl_light(light_id,light_type,light_remark,subnet_id,device_id,"
                                       "channel,icon_name_of_light_on,icon_name_of_light_off,brightness,us_id,fade,"
                                       "rgb,original_type,version,room_id) values(?,?,?,?,?,?,?,?,0,?,0,?,0,'',?)",
                                       {lightId, type, remark, row.subnet, row.device, row.channel, iconOn, iconOff,
                                        row.usId, row.rgb, roomId}))
                    return false;
            }
            return true;
        },
        &error);
}

// The light's position goes in the same transaction, so the light and its placement are removed
// together or not at all.
bool deleteLight(int roomId, int lightId, QString &error)
{
    return runTransaction(
        [&] {
            return execStatement("delete from tbl_light where light_id=? and room_id=?", {lightId, roomId}, &error) &&
                   PlacementStore::deleteLightPosition(lightId, roomId, error);
        },
        &error);
}

// Subnet, device and channel are stored as 0, so the addressed reads, which need subnet_id and
// device_id above 0, never list this row.
bool addUnaddressedLightRow(int roomId, int lightId, int type, const QString &remark, const QString &iconOn,
                            const QString &iconOff, int rgb, QString &error)
{
    return execStatement("insert into tbl_light(light_id,light_type,light_remark,subnet_id,device_id,"
                         "channel,icon_name_of_light_on,icon_name_of_light_off,brightness,us_id,fade,rgb,"
                         "original_type,version,room_id) values(?,?,?,0,0,0,?,?,0,0,0,?,0,'',?)",
                         {lightId, type, remark, iconOn, iconOff, rgb, roomId}, &error);
}

// "is not" treats NULL as a value. A stored 40 with a reported 40 matches no row, while a stored
// NULL is overwritten, which "<>" would not do.
bool storeLightBrightness(int roomId, int lightId, int brightness, int rgb, QString &error)
{
    // A device repeating the level it reported before changes nothing: the statement then writes nothing.
    const QString sql =
        QStringLiteral("update tbl_light set brightness=? where light_id=? and room_id=? and brightness is not ?") +
        rgbCondition(rgb);
    return outcome(gDatabase.execPrepared(sql, {brightness, lightId, roomId, brightness}), error);
}

// With rgb -1 every row of the light gets the type and version.
bool storeLightDeviceInfo(int roomId, int lightId, int originalType, const QString &version, int rgb, QString &error)
{
    // The version comes from the device: bound, so that any character it holds is stored as it came.
    const QString sql =
        QStringLiteral("update tbl_light set original_type=?,version=? where light_id=? and room_id=?") +
        rgbCondition(rgb);
    return execStatement(sql, {originalType, version, lightId, roomId}, &error);
}

// ---- Wall panels -----------------------------------------------------------------------------------------------

StoreRead<QVector<StoredPanel>> roomPanels(int roomId)
{
    // Read as the room editor's list always read them: a NULL or non-number id or address is 0.
    return readStoreRows<QVector<StoredPanel>>("select * from tbl_panel where room_id=? order by panel_id asc",
                                               {roomId}, [](const QSqlQuery &query) {
                                                   StoredPanel panel;
                                                   panel.panelId = queryColumnInt(query, "panel_id");
                                                   panel.remark = queryColumnText(query, "panel_remark");
                                                   panel.subnet = queryColumnInt(query, "subnet_id");
                                                   panel.device = queryColumnInt(query, "device_id");
                                                   panel.roomId = queryColumnInt(query, "room_id");
                                                   return panel;
                                               });
}

StoreRead<std::optional<StoredPanel>> readPanel(int roomId, int panelId)
{
    return readStoreFirstRow<StoredPanel>("select * from tbl_panel where room_id=? and panel_id=?", {roomId, panelId},
                                          panelRowFrom);
}

// Matched by panel_id alone, in any room. The panel id comes from the argument, since the
// statement does not select it, and room and remark keep their defaults.
StoreRead<std::optional<StoredPanel>> panelAddress(int panelId)
{
    return readStoreFirstRow<StoredPanel>("select subnet_id,device_id from tbl_panel where panel_id=?", {panelId},
                                          [panelId](const QSqlQuery &query) {
                                              StoredPanel panel;
                                              panel.panelId = panelId;
                                              panel.subnet = query.value("subnet_id").toInt();
                                              panel.device = query.value("device_id").toInt();
                                              return panel;
                                          });
}

// A panel that has no row gives an empty remark rather than a failure, so a missing panel and an
// empty remark look the same here.
StoreRead<QString> readPanelRemark(int panelId)
{
    const StoreRead<std::optional<QString>> remark =
        readStoreFirstRow<QString>("select panel_remark from tbl_panel where panel_id=?", {panelId},
                                   [](const QSqlQuery &query) { return queryColumnText(query, "panel_remark"); });
    if (!remark.ok())
        return StoreFailure{remark.error()};
    return remark->value_or(QString());
}

// When several rows share a panel_id, the one with the lowest rowid gives the remark. The id is
// read by index because the statement names it first.
StoreRead<QHash<int, QString>> panelRemarks()
{
    const StoreRead<QVector<QPair<int, QString>>> rows = readStoreRows<QVector<QPair<int, QString>>>(
        "select panel_id,panel_remark from tbl_panel order by rowid", {}, [](const QSqlQuery &query) {
            return qMakePair(query.value(0).toInt(), queryColumnText(query, "panel_remark"));
        });
    if (!rows.ok())
        return StoreFailure{rows.error()};
    QHash<int, QString> remarks;
    remarks.reserve(rows->size());
    for (const QPair<int, QString> &row : *rows) {
        if (!remarks.contains(row.first))
            remarks.insert(row.first, row.second);
    }
    return remarks;
}

namespace {

// The wall panels by bus address, read once and kept while tbl_panel stays as it was: the guest call intake looks a
// panel up for every frame of a burst. Each address keeps its panel of the lowest id, the first row a statement
// "where subnet_id=? and device_id=?" finds.
struct PanelDirectory
{
    // Stays false until a load completes, so a failed load forces another load on the next lookup.
    bool loaded = false;
    // The version tbl_panel had when the directory was loaded.
    quint64 version = 0;
    // For example, subnet 1 and device 20 give the key 276. Both parts are kept within 0..255, so
    // two addresses never share a key.
    QHash<int, StoredPanel> byAddress; // subnet * 256 + device
};

PanelDirectory &panelDirectory()
{
    // One directory for the whole process, shared by every caller of panelAtAddress.
    static PanelDirectory directory;
    return directory;
}

// A row is kept under the address whose bytes the statement "where subnet_id=? and device_id=?" finds it by, as
// SQLite compares them under the columns' declared types: in a column declared TEXT the number 12 is stored as the
// text '12', which that statement finds and '012' it does not; in one declared REAL it is 12.0. The only whole
// number a stored value can equal is the one it casts to, and SQLite itself tells whether it equals it: the unary
// plus takes the cast's own type away, so the comparison applies the column's type as it does to a bound number.
bool loadPanelDirectory(PanelDirectory &directory, QString &error)
{
    // Cleared first, so that a load failing part way leaves nothing a lookup could use.
    directory.loaded = false;
    directory.byAddress.clear();
    // Rows whose cast falls outside 0..255 are left out, since a frame's bytes cannot carry such
    // an address. Ordering by id puts each address's lowest id first.
    QSqlQuery query = gDatabase.readSql(
        "select panel_id,room_id,cast(subnet_id as integer),cast(device_id as integer) from tbl_panel where "
        "subnet_id=+cast(subnet_id as integer) and device_id=+cast(device_id as integer) and "
        "cast(subnet_id as integer) between 0 and 255 and cast(device_id as integer) between 0 and 255 order by id",
        {});
    if (!queryRan(query, &error))
        return false;
    while (query.next()) {
        StoredPanel panel;
        panel.panelId = query.value(0).toInt();
        panel.roomId = query.value(1).toInt();
        panel.subnet = query.value(2).toInt();
        panel.device = query.value(3).toInt();
        const int key = panel.subnet * 256 + panel.device;
        // When an address appears again, the later row, which has a higher id, is skipped.
        if (!directory.byAddress.contains(key))
            directory.byAddress.insert(key, panel);
    }
    // A read that fails part way simply ends next(), so the error is checked after the loop, and
    // the partial map is discarded.
    if (query.lastError().isValid()) {
        error = query.lastError().text();
        directory.byAddress.clear();
        return false;
    }
    directory.loaded = true;
    return true;
}

} // namespace

StoreRead<std::optional<StoredPanel>> panelAtAddress(int subnet, int device)
{
    // Beyond a frame's bytes: asked of the table itself.
    if (subnet < 0 || subnet > 255 || device < 0 || device > 255) {
        const StoreRead<std::optional<StoredPanel>> row =
            readStoreFirstRow<StoredPanel>("select panel_id,room_id from tbl_panel where subnet_id=? and device_id=?",
                                           {subnet, device}, [subnet, device](const QSqlQuery &query) {
                                               StoredPanel panel;
                                               panel.panelId = query.value(0).toInt();
                                               panel.roomId = query.value(1).toInt();
                                               panel.subnet = subnet;
                                               panel.device = device;
                                               return panel;
                                           });
        return row;
    }
    // The table's version tells whether tbl_panel has changed since the directory was loaded. If
    // the version cannot be read, the lookup fails rather than trust the directory.
    quint64 version = 0;
    if (!gDatabase.tableVersion(QStringLiteral("tbl_panel"), version))
        return StoreFailure{gDatabase.lastErrorText()};
    PanelDirectory &directory = panelDirectory();
    if (!directory.loaded || directory.version != version) {
        QString error;
        if (!loadPanelDirectory(directory, error))
            return StoreFailure{error};
        // Recorded only after a successful load, so a failed load is retried on the next call.
        directory.version = version;
    }
    const auto found = directory.byAddress.constFind(subnet * 256 + device);
    // An address with no panel is a successful answer: an empty optional.
    if (found == directory.byAddress.cend())
        return std::optional<StoredPanel>();
    return std::optional<StoredPanel>(*found);
}

// Compares the stored values as SQLite does, with no 0..255 range, unlike the directory.
StoreRead<bool> panelAddressUsed(int subnet, int device)
{
    return readStoreHasRow("select id from tbl_panel where subnet_id=? and device_id=?", {subnet, device});
}

// One entry per row, not made distinct.
StoreRead<QVector<int>> usedPanelIds()
{
    return readStoreIntColumn("select panel_id from tbl_panel", {}, "panel_id");
}

bool addPanel(int roomId, int panelId, const QString &remark, int subnet, int device, QString &error)
{
    return execStatement("insert into tbl_panel(panel_id,panel_remark,subnet_id,device_id,room_id) "
                         "values(?,?,?,?,?)",
                         {panelId, remark, subnet, device, roomId}, &error);
}

// When dropHistory is set, the panel's message log is deleted first. The name-change announcement
// is made after the update succeeds, still within the transaction.
bool updatePanel(int roomId, int panelId, const QString &remark, int subnet, int device, bool dropHistory,
                 QString &error)
{
    // The history goes only together with the new address.
    return runTransaction(
        [&] {
            if (dropHistory && !MessageStore::deleteLogOfPanel(panelId, error))
                return false;
            if (!gDatabase.execSql("update tbl_panel set panel_remark=?,subnet_id=?,device_id=? where room_id=? and "
                                   "panel_id=?",
                                   {remark, subnet, device, roomId, panelId}))
                return false;
            announceNameChanged(NamedKind::Panel, panelId);
            return true;
        },
        &error);
}

bool deletePanel(int roomId, int panelId, QString &error)
{
    // A panel goes whole or not at all: with its message history.
    return runTransaction(
        [&] {
            return gDatabase.execSql("delete from tbl_panel where panel_id=? and room_id=?", {panelId, roomId}) &&
                   MessageStore::deleteLogOfPanel(panelId, error);
        },
        &error);
}

// ---- Occupancy sensor and master switch -----------------------------------------------------------------------

StoreRead<std::optional<StoredSwitch>> readOccupation(int roomId)
{
    // A room should have one row of each; when an editor left more, the oldest row is the room's.
    return readStorePreparedFirstRow<StoredSwitch>("select * from tbl_occupation where room_id=? order by id", {roomId},
                                                   [](const QSqlQuery &query) { return switchRowFrom(query, true); });
}

// As with the occupancy sensor, the oldest row is the room's; a master switch has no type.
StoreRead<std::optional<StoredSwitch>> readMaster(int roomId)
{
    return readStorePreparedFirstRow<StoredSwitch>("select * from tbl_master where room_id=? order by id", {roomId},
                                                   [](const QSqlQuery &query) { return switchRowFrom(query, false); });
}

namespace {

// The first row (by id) of each room of roomIds in table: the rooms' occupancy sensors or master switches.
StoreRead<QHash<int, StoredSwitch>> switchesOfRooms(const char *table, bool withType, const QVector<int> &roomIds)
{
    // The order of these names gives the indexes used below: room_id is 4, and occupation_type is
    // 5 only when withType is set.
    QHash<int, StoredSwitch> rooms;
    QStringList names = {"subnet_id", "device_id", "channel", "status", "room_id"};
    if (withType)
        names << "occupation_type";
    ColumnIndexes columns(names);
    // arg puts the table into "%1" and writes a literal "%1" back, which readRoomParts fills with
    // the room ids. For tbl_master this gives "select * from tbl_master where room_id in (%1)
    // ...".
    const std::optional<StoreFailure> failure =
        readRoomParts(QString("select * from %1 where room_id in (%2) order by room_id asc,id asc")
                          .arg(QLatin1String(table), QStringLiteral("%1")),
                      roomIds, [&](const QSqlQuery &query) {
                          columns.resolve(query);
                          const int roomId = columns.integer(query, 4);
                          // Rows come by room and then by id, so the first row seen for a room is
                          // its oldest; any later row is skipped, which matches readOccupation and
                          // readMaster.
                          if (rooms.contains(roomId))
                              return;
                          StoredSwitch row;
                          row.subnet = columns.integer(query, 0);
                          row.device = columns.integer(query, 1);
                          row.channel = columns.integer(query, 2);
                          row.status = columns.integer(query, 3);
                          if (withType)
                              row.type = columns.integer(query, 5);
                          rooms.insert(roomId, row);
                      });
    if (failure)
        return *failure;
    return rooms;
}

} // namespace

StoreRead<QHash<int, StoredSwitch>> occupationsOfRooms(const QVector<int> &roomIds)
{
    return switchesOfRooms("tbl_occupation", true, roomIds);
}

StoreRead<QHash<int, StoredSwitch>> mastersOfRooms(const QVector<int> &roomIds)
{
    return switchesOfRooms("tbl_master", false, roomIds);
}

// Each save resets status to 0. The existence check and the write share one transaction.
bool saveOccupation(int roomId, int type, int subnet, int device, int channel, QString &error)
{
    return runTransaction(
        [&] {
            return storeRoomRow("tbl_occupation", {"occupation_type", "subnet_id", "device_id", "channel", "status"},
                                {type, subnet, device, channel, 0}, roomId);
        },
        &error);
}

bool saveMaster(int roomId, int subnet, int device, int channel, QString &error)
{
    return runTransaction(
        [&] {
            return storeRoomRow("tbl_master", {"subnet_id", "device_id", "channel", "status"},
                                {subnet, device, channel, 0}, roomId);
        },
        &error);
}

bool removeOccupation(int roomId, QString &error)
{
    return execStatement("delete from tbl_occupation where room_id=?", {roomId}, &error);
}

bool removeMaster(int roomId, QString &error)
{
    return execStatement("delete from tbl_master where room_id=?", {roomId}, &error);
}

// Matched by bus address and type, across all rooms; every row that matches gets the status.
bool storeOccupationStatus(int status, int subnet, int device, int channel, int type, QString &error)
{
    return execStatement("update tbl_occupation set status=? where subnet_id=? and device_id=? and "
                         "channel=? and occupation_type=?",
                         {status, subnet, device, channel, type}, &error);
}

bool storeMasterStatus(int status, int subnet, int device, int channel, QString &error)
{
    return execStatement("update tbl_master set status=? where subnet_id=? and device_id=? and channel=?",
                         {status, subnet, device, channel}, &error);
}

// ---- Refresh times of the device views -------------------------------------------------------------------------

namespace {

// The times kept to store later, by key, for the file they were kept in.
struct KeptTimes
{
    // Maps each key to its time; path is the database file the times were kept for.
    QMap<QString, QString> times;
    QString path;
};

KeptTimes &keptTimes()
{
    static KeptTimes kept;
    return kept;
}

// The lookup's failure text is checked apart from exists, so a failed lookup ends the transaction
// instead of inserting a duplicate key.
bool storeTime(const QString &key, const QString &time, QString &error)
{
    return runTransaction(
        [&] {
            QString failure;
            const bool exists =
                queryHasRecord("select id from tbl_last_update where last_update_id=?", {key}, &failure);
            if (!failure.isEmpty())
                return false;
            if (exists)
                return gDatabase.execSql("update tbl_last_update set last_update_time=? where last_update_id=?",
                                         {time, key});
            return gDatabase.execSql("insert into tbl_last_update(last_update_id,last_update_time) values(?,?)",
                                     {key, time});
        },
        &error);
}

} // namespace

StoreRead<std::optional<QString>> readLastUpdateTime(const QString &key)
{
    // A kept time is used only while the same database file is open; otherwise the table is read.
    const KeptTimes &kept = keptTimes();
    const auto it = kept.times.constFind(key);
    if (it != kept.times.constEnd() && kept.path == gDatabase.databaseName())
        return std::optional<QString>(it.value());
    return readStoreFirstRow<QString>(
        "select last_update_time from tbl_last_update where last_update_id=?", {key},
        [](const QSqlQuery &query) { return queryColumnText(query, "last_update_time"); });
}

bool storeLastUpdateTime(const QString &key, const QString &time, QString &error)
{
    // Dropped first, so that a later flush of kept times cannot overwrite this newer time with an
    // older kept one.
    keptTimes().times.remove(key);
    return storeTime(key, time, error);
}

void keepLastUpdateTime(const QString &key, const QString &time)
{
    KeptTimes &kept = keptTimes();
    // Times kept for another file go there first.
    if (!kept.times.isEmpty() && kept.path != gDatabase.databaseName())
        storeKeptLastUpdateTimesOrLog();
    kept.path = gDatabase.databaseName();
    kept.times.insert(key, time);
}

bool hasKeptLastUpdateTimes()
{
    return !keptTimes().times.isEmpty();
}

bool storeKeptLastUpdateTimes(QString &error)
{
    KeptTimes &kept = keptTimes();
    if (kept.times.isEmpty())
        return true;
    // The kept times are taken out before writing. If the write fails they are not put back, and
    // error says why.
    const QMap<QString, QString> times = std::exchange(kept.times, {});
    return runTransaction(
        [&] {
            for (auto it = times.cbegin(); it != times.cend(); ++it) {
                if (!storeTime(it.key(), it.value(), error))
                    return false;
            }
            return true;
        },
        &error);
}

// For callers that have no error to pass on: a failure is only logged as a warning.
void storeKeptLastUpdateTimesOrLog()
{
    QString error;
    if (!storeKeptLastUpdateTimes(error))
        qWarning().noquote() << "refresh times not stored:" << error;
}

} // namespace DeviceStore
