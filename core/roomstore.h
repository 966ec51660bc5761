#pragma once
// The rooms of the project with their regions and floors: every read and write of tbl_room, tbl_region and
// tbl_floor that the pages and panels make. Names are always bound, so any text is stored as given.
//
// Reads answer what they found or that they failed (StoreRead). Writes answer whether they were stored; error is set
// to the reason when not.

#include "core/storeread.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// One row of tbl_room.
struct RoomRow
{
    int roomId = 0;
    QString name;
    QString iconName;
    int floorId = 0;
    int regionId = 0;
    int templateId = 0;
};

struct RegionRow
{
    int regionId = 0;
    QString name;
};

struct FloorRow
{
    int regionId = 0;
    int floorId = 0;
    QString name;
};

// The table of the devices a list of rooms was chosen by (the rooms that have a light, a climate device, a mood).
enum class DeviceTable { Lights, Climate, Moods };

// What a list of rooms chosen by their devices was read from: it moves whenever the rooms or those devices may have
// changed since, by this station or by another program.
struct RoomsStamp
{
    quint64 rooms = 0;
    quint64 devices = 0;
    bool operator==(const RoomsStamp &other) const { return rooms == other.rooms && devices == other.devices; }
    bool operator!=(const RoomsStamp &other) const { return !(*this == other); }
};

namespace RoomStore {

// The stamp of the rooms and of the devices of table now; none when the database could not be asked (a list read
// then is read again the next time).
std::optional<RoomsStamp> stampWith(DeviceTable devices);

// Every room ordered by region id, floor id and room id: the order of every room grid and room list.
StoreRead<QVector<RoomRow>> inOrder();
// The ids of inOrder().
StoreRead<QVector<int>> idsInOrder();
// Every room id in the table, in no particular order (the ids in use, for handing out new ones).
StoreRead<QVector<int>> usedIds();
// The rooms built from a template, in table order.
StoreRead<QVector<int>> idsOfTemplate(int templateId);

// The first row of the room; none when there is none.
StoreRead<std::optional<RoomRow>> read(int roomId);

// Inserts the room row (name, picture, room, floor, region and template ids).
[[nodiscard]] bool add(const RoomRow &room, QString &error);
// Stores the room's name and picture as given (an empty name stays empty); a missing room changes nothing and
// still succeeds.
[[nodiscard]] bool saveNameAndPicture(int roomId, const QString &name, const QString &iconName, QString &error);

// Every region (id, name) and every floor (region id, floor id, name), in table order.
StoreRead<QVector<RegionRow>> regions();
StoreRead<QVector<FloorRow>> floors();
// The region names ordered by region id, as the add-room dialog offers them.
StoreRead<QStringList> regionNamesInOrder();
// The names of the region's floors ordered by floor id.
StoreRead<QStringList> floorNamesOfRegion(int regionId);

// The name of the region, or of the region's floor; empty without a row.
StoreRead<QString> regionName(int regionId);
StoreRead<QString> floorName(int regionId, int floorId);

// The id of the first region of that name, or of the first floor of that name in the region; none when there is
// none.
StoreRead<std::optional<int>> findRegion(const QString &name);
StoreRead<std::optional<int>> findFloor(const QString &name, int regionId);

// Inserts a region, or a floor of a region, under the given id.
[[nodiscard]] bool addRegion(const QString &name, int regionId, QString &error);
[[nodiscard]] bool addFloor(const QString &name, int floorId, int regionId, QString &error);

} // namespace RoomStore
