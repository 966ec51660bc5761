#pragma once
// Rooms and room templates as their list pages and editors show them: an id, a name and a picture.

#include "core/storeread.h"
#include "pages/roomconfig/devicelisttab.h"

#include <QVector>

#include <optional>

// Which rows a list page or editor of room configuration shows.
enum class RoomConfigKind { Room, Template };

class RoomLabels;

// One room as its tile shows it, named "region-floor-room" with labels; none when there is no such room. A hotel's
// rooms are listed by id (RoomStore::idsInOrder), and each tile reads its own room when it is made.
StoreRead<std::optional<DeviceListEntry>> roomTileEntry(int roomId, const RoomLabels &labels);
// Every room template in template order, under its own name.
StoreRead<QVector<DeviceListEntry>> roomTemplateEntries();

// The room's or the template's own name and picture; none when there is no such row.
StoreRead<std::optional<DeviceListEntry>> readRoomEntry(int roomId);
StoreRead<std::optional<DeviceListEntry>> readRoomTemplateEntry(int templateId);
