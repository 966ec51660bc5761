#pragma once
// The 3D placements of the rooms: the picture each room's devices are placed on (tbl_3d_view_manager, one row
// per room) and where each light (tbl_3d_view_light) and each air conditioner or floor heating
// (tbl_3d_air_conditioner, by air_conditioner_no) stands on it. Positions are the top-left corner of the
// device's 80 x 80 marker in pixels of the widget that shows the picture.
//
// Writes answer false and set error to the connection's reason when their statement failed; so do the loads,
// which add a row where there is none. The read of a picture answers what it found or that it failed (StoreRead).

#include "core/storeread.h"

#include <QPoint>
#include <QString>

#include <optional>

namespace PlacementStore {

// The room's picture name; none when the room has no row.
StoreRead<std::optional<QString>> readRoomPicture(int roomId);
// The room's picture name into iconName; a room without a row gets one holding defaultName, which is then the
// answer. False when the read or that insert failed; iconName is then kept and nothing is added.
[[nodiscard]] bool loadRoomPicture(int roomId, const QString &defaultName, QString &iconName, QString &error);
// Gives every room that has no row one holding defaultName, all in one statement (so all of them or none); false,
// with error set, when it failed. added is how many rows it wrote.
[[nodiscard]] bool addMissingRoomPictures(const QString &defaultName, int &added, QString &error);
// Stores iconName in the room's row; a room without a row is left without one.
[[nodiscard]] bool saveRoomPicture(int roomId, const QString &iconName, QString &error);

// Where a device new to the picture is placed: the first of the places origin + (k % perRow, k / perRow) * pitch,
// k = 0, 1, ..., whose marker box (size square) meets no stored box of the room's devices of the same table. New
// devices so stand apart, each stored where it is shown, and clear of what the caller keeps above origin.
struct NewPlaces
{
    QPoint origin;
    int pitch = 90;
    int perRow = 8;
    int size = 80;
};

// The stored position of the room's light into position; a light without a row gets one at (0, 0), which is then
// the answer. False when the read or that insert failed: position is then (0, 0) and nothing is added.
[[nodiscard]] bool loadLightPosition(int lightId, int roomId, QPoint &position, QString &error);
// As above; a light without a row gets one at its new place (NewPlaces), which is then the answer. False when a
// read or that insert failed: position is then that place, or (0, 0) when the room's rows could not be read.
[[nodiscard]] bool loadLightPosition(int lightId, int roomId, const NewPlaces &places, QPoint &position,
                                     QString &error);
// Stores a dropped light's position in its row.
[[nodiscard]] bool saveLightPosition(int lightId, int roomId, const QPoint &position, QString &error);
// Removes the light's position row.
[[nodiscard]] bool deleteLightPosition(int lightId, int roomId, QString &error);

// As the light functions, for the room's air conditioner or floor heating with number airConditionerNo.
[[nodiscard]] bool loadClimatePosition(int airConditionerNo, int roomId, QPoint &position, QString &error);
[[nodiscard]] bool loadClimatePosition(int airConditionerNo, int roomId, const NewPlaces &places, QPoint &position,
                                       QString &error);
[[nodiscard]] bool saveClimatePosition(int airConditionerNo, int roomId, const QPoint &position, QString &error);
[[nodiscard]] bool deleteClimatePosition(int airConditionerNo, int roomId, QString &error);

} // namespace PlacementStore
