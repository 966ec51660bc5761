#pragma once
// The statements on the room devices other than the climate ones: lights (tbl_light), wall panels (tbl_panel),
// the master switch (tbl_master), the occupancy sensor (tbl_occupation), and the refresh times of the device
// views (tbl_last_update). Every page, panel and intake reads and writes these tables through here.
//
// Writes answer true when stored; on false nothing of the call is stored and error holds the reason. Reads answer
// what they found or that they failed (StoreRead).

#include "core/storeread.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include <optional>

class QSqlQuery;

// ---- Lights ----------------------------------------------------------------------------------------------------

namespace DeviceStore {

// True when the room has a light with a bus address / any light (its own row, rgb 0 or 1).
StoreRead<bool> roomHasAddressedLights(int roomId);
StoreRead<bool> roomHasLights(int roomId);
// The rooms that have a light with a bus address, in one statement for a whole hotel (no order).
StoreRead<QVector<int>> roomsWithAddressedLights();
// The light_id of every light's own row (rgb 0 or 1) over the whole project, in table order.
StoreRead<QVector<int>> usedLightIds();

} // namespace DeviceStore

// One row of tbl_light, every column the panels load, as stored: integers read as queryColumnInt does (NULL and
// non-numbers 0), texts as they are (NULL empty). A light is its own row (rgb 0, or 1 for an RGB light); an RGB
// light adds its channel rows rgb 2 to 4 under the same light_id.
struct LightChannelRow
{
    int lightId = 0;
    int lightType = 0;
    QString remark;
    int subnetId = 0;
    int deviceId = 0;
    int channel = 0;
    QString iconOn;
    QString iconOff;
    int brightness = 0;
    int usId = 0;
    int fade = 0;
    int rgb = 0;
    int originalType = 0;
    QString version;
    int roomId = 0;
};

namespace DeviceStore {

// The row the query stands on; columns the result lacks stay zero or empty (so a mood's snapshot of a row reads
// the same way). For the stores that read such rows.
LightChannelRow lightRowFromQuery(const QSqlQuery &query);

// The room's lights with a bus address (subnet and device above 0): their own rows (rgb 0 or 1) by light_id.
StoreRead<QVector<LightChannelRow>> addressedRoomLightRows(int roomId);
// The room's lights, their own rows (rgb 0 or 1) by light_id.
StoreRead<QVector<LightChannelRow>> roomLightRows(int roomId);
// The first row of one light with that rgb value (the channel rows 2 to 4 of an RGB light); none without a row.
StoreRead<std::optional<LightChannelRow>> lightChannelRow(int roomId, int lightId, int rgb);

// The same reads for many rooms at once, a few statements for all of them (queryhelpers' readRoomParts), for the
// pages that read every room of a hotel; keyed by room id, a room without rows absent. addressedRoomLightRows of
// each room; and every channel row (rgb 2 to 4) of each room in the order stored, whose first row of a light and
// rgb value is lightChannelRow's.
StoreRead<QHash<int, QVector<LightChannelRow>>> addressedLightRowsOfRooms(const QVector<int> &roomIds);
StoreRead<QHash<int, QVector<LightChannelRow>>> lightChannelRowsOfRooms(const QVector<int> &roomIds);

} // namespace DeviceStore

// One stored row of a light as the light editor shows it.
struct StoredLightRow
{
    int type = 0;
    QString remark;
    QString iconOn;
    int subnet = 0;
    int device = 0;
    int channel = 0;
    int usId = 0;
};

namespace DeviceStore {

// The light's own row (rgb 0 or 1); none when it has no row.
StoreRead<std::optional<StoredLightRow>> readLight(int roomId, int lightId);
// The light's row with that rgb value (2 to 4 for the channel rows of an RGB light); none when it has no row.
StoreRead<std::optional<StoredLightRow>> readLightRow(int roomId, int lightId, int rgb);

} // namespace DeviceStore

// The address and rgb value of one row a saved light is stored as.
struct LightAddressRow
{
    int subnet = 0;
    int device = 0;
    int channel = 0;
    int usId = 0;
    int rgb = 0;
};

namespace DeviceStore {

// Replaces every row of the light by one row per entry of rows, with level 0, fade 0, no device type or
// version, as one transaction.
[[nodiscard]] bool saveLight(int roomId, int lightId, int type, const QString &remark, const QString &iconOn,
                             const QString &iconOff, const QList<LightAddressRow> &rows, QString &error);
// Removes every row of the light with its place on the room's 3D view, as one transaction: a light goes whole or
// not at all. Its mood snapshots stay (a mood keeps what it was saved with).
[[nodiscard]] bool deleteLight(int roomId, int lightId, QString &error);
// Adds one row of a light without an address (subnet, device, channel 0), as a room made from a template has it.
[[nodiscard]] bool addUnaddressedLightRow(int roomId, int lightId, int type, const QString &remark,
                                          const QString &iconOn, const QString &iconOff, int rgb, QString &error);

// A light's level as reported by its device, into the light's rows (rgb -1) or its row with that rgb value. A
// level equal to the stored one writes nothing. Kept prepared: it runs for every level frame.
[[nodiscard]] bool storeLightBrightness(int roomId, int lightId, int brightness, int rgb, QString &error);
// A light's device type and version text as its device reported them, into the light's rows (rgb -1) or its
// row with that rgb value.
[[nodiscard]] bool storeLightDeviceInfo(int roomId, int lightId, int originalType, const QString &version, int rgb,
                                        QString &error);

} // namespace DeviceStore

// ---- Wall panels -----------------------------------------------------------------------------------------------

struct StoredPanel
{
    int panelId = 0;
    QString remark;
    int subnet = 0;
    int device = 0;
    int roomId = 0;
};

namespace DeviceStore {

// The room's panels by panel_id.
StoreRead<QVector<StoredPanel>> roomPanels(int roomId);
// The room's panel of that panel_id; none when the room has no such panel.
StoreRead<std::optional<StoredPanel>> readPanel(int roomId, int panelId);
// The bus address of the panel of that panel_id in any room (subnet and device filled); none when there is none.
StoreRead<std::optional<StoredPanel>> panelAddress(int panelId);
// The name of the panel of that panel_id; empty when there is none.
StoreRead<QString> readPanelRemark(int panelId);
// The name of every panel of the project by panel_id, as readPanelRemark finds it (the first row of an id).
StoreRead<QHash<int, QString>> panelRemarks();
// The panel at that bus address (panel id and room id filled; the first row when several share it). The guest
// call intake runs it for every frame of a burst: the panels are read once and kept in memory until tbl_panel
// changes (CppSQLite3DB::tableVersion).
StoreRead<std::optional<StoredPanel>> panelAtAddress(int subnet, int device);
// True when any panel of the project has that bus address.
StoreRead<bool> panelAddressUsed(int subnet, int device);
// The panel_id of every panel over the whole project, in table order.
StoreRead<QVector<int>> usedPanelIds();

// Adds a panel to a room.
[[nodiscard]] bool addPanel(int roomId, int panelId, const QString &remark, int subnet, int device, QString &error);
// Stores the room's panel's name and address; with dropHistory the panel's guest messages (tbl_message_log) go
// in the same transaction, as they belong to the old address.
[[nodiscard]] bool updatePanel(int roomId, int panelId, const QString &remark, int subnet, int device, bool dropHistory,
                               QString &error);

// Removes the room's panel with its guest messages (tbl_message_log), as one transaction.
[[nodiscard]] bool deletePanel(int roomId, int panelId, QString &error);

} // namespace DeviceStore

// ---- Occupancy sensor and master switch -----------------------------------------------------------------------

// One row of tbl_occupation (type is its occupation_type) or tbl_master (type 0).
struct StoredSwitch
{
    int type = 0;
    int subnet = 0;
    int device = 0;
    int channel = 0;
    int status = 0;
};

namespace DeviceStore {

// The room's occupancy sensor / master switch: its lowest-id row (a room should have one); none without a row.
StoreRead<std::optional<StoredSwitch>> readOccupation(int roomId);
StoreRead<std::optional<StoredSwitch>> readMaster(int roomId);
// readOccupation and readMaster of many rooms at once, as addressedLightRowsOfRooms: keyed by room id, a room without
// a row absent.
StoreRead<QHash<int, StoredSwitch>> occupationsOfRooms(const QVector<int> &roomIds);
StoreRead<QHash<int, StoredSwitch>> mastersOfRooms(const QVector<int> &roomIds);

// Stores the room's occupancy sensor / master switch with status 0 (not yet known): its rows are updated when
// it has any, else one is added.
[[nodiscard]] bool saveOccupation(int roomId, int type, int subnet, int device, int channel, QString &error);
[[nodiscard]] bool saveMaster(int roomId, int subnet, int device, int channel, QString &error);
// Removes the room's occupancy sensor / master switch rows.
[[nodiscard]] bool removeOccupation(int roomId, QString &error);
[[nodiscard]] bool removeMaster(int roomId, QString &error);

// A sensor's or switch's status as its device reported it, into every row with that address (and, for the
// sensor, that occupation_type): every room configured with the same channel shares it.
[[nodiscard]] bool storeOccupationStatus(int status, int subnet, int device, int channel, int type, QString &error);
[[nodiscard]] bool storeMasterStatus(int status, int subnet, int device, int channel, QString &error);

// ---- Refresh times of the device views -------------------------------------------------------------------------

// The time stored under key; none when there is none.
StoreRead<std::optional<QString>> readLastUpdateTime(const QString &key);
// Stores time under key: the key's rows are updated when it has any, else one is added. A time kept for the key
// (below) is superseded.
[[nodiscard]] bool storeLastUpdateTime(const QString &key, const QString &time, QString &error);

// Storing a time commits to the disk, which on a busy disk takes a tenth of a second and more. A view that must not
// wait for it keeps the time here: it reads back as stored at once (readLastUpdateTime), and goes into the project
// with the others kept in one commit by storeKeptLastUpdateTimes(), which the view runs when it has a moment, which
// runs by itself before projects are packed, and which the program runs before the connection closes or moves to
// another project (storeKeptLastUpdateTimesOrLog on the connection's leavingFile).
void keepLastUpdateTime(const QString &key, const QString &time);
bool hasKeptLastUpdateTimes();
// Stores every time kept, in one transaction. A time that cannot be stored is given up, as storeLastUpdateTime's
// would be: the key's last stored time stays, and error says why.
[[nodiscard]] bool storeKeptLastUpdateTimes(QString &error);
// As storeKeptLastUpdateTimes, for callers with no one to tell: a failure goes to the log.
void storeKeptLastUpdateTimesOrLog();

} // namespace DeviceStore
