#pragma once
// Rooms and room templates as their list pages and editors show them: an id, a name and a picture.

#include "core/storeread.h"
#include "pages/roomconfig/devicelisttab.h"

#include <QVector>

#include <optional>

// Which rows a list page or editor of room configuration shows.
enum class RoomConfigKind { Room, Template };

class RoomLabels;

// Every room's id in room order (region, floor, room id): a hotel's rooms are listed by id, and each tile's row is
// read when its tile is made.
StoreRead<QVector<int>> roomIdsInOrder();
// One room as its tile shows it, named "region-floor-room" with labels; none when there is no such room.
StoreRead<std::optional<DeviceListEntry>> roomTileEntry(int roomId, const RoomLabels &labels);
// Every room template in template order, under its own name.
StoreRead<QVector<DeviceListEntry>> roomTemplateEntries();

// The room's or the template's own name and picture; none when there is no such row.
StoreRead<std::optional<DeviceListEntry>> readRoomEntry(int roomId);
StoreRead<std::optional<DeviceListEntry>> readRoomTemplateEntry(int templateId);
