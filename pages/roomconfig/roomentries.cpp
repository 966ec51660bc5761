/*
 * Turns room and template rows into DeviceListEntry values while keeping three outcomes apart. A
 * failed read passes its error on, a missing row gives an empty optional, and a found row gives an
 * entry.
 */
#include "pages/roomconfig/roomentries.h"

#include "core/roomname.h"
#include "core/roomstore.h"
#include "core/templatestore.h"

StoreRead<std::optional<DeviceListEntry>> roomTileEntry(int roomId, const RoomLabels &labels)
{
    const StoreRead<std::optional<RoomRow>> room = RoomStore::read(roomId);
    if (!room.ok())
        return StoreFailure{room.error()};
    if (!room->has_value())
        return std::optional<DeviceListEntry>();
    const RoomRow &row = **room;
    // The tile shows a label composed from the region, floor and name, whereas readRoomEntry below
    // gives the bare name.
    return std::optional<DeviceListEntry>(
        DeviceListEntry{row.roomId, labels.label(row.regionId, row.floorId, row.name), row.iconName});
}

StoreRead<QVector<DeviceListEntry>> roomTemplateEntries()
{
    const StoreRead<QVector<RoomTemplateRow>> templates = TemplateStore::all();
    if (!templates.ok())
        return StoreFailure{templates.error()};
    QVector<DeviceListEntry> entries;
    // Each entry id is a template id.
    for (const RoomTemplateRow &row : *templates)
        entries.append({row.templateId, row.name, row.iconName});
    return entries;
}

StoreRead<std::optional<DeviceListEntry>> readRoomEntry(int roomId)
{
    const StoreRead<std::optional<RoomRow>> room = RoomStore::read(roomId);
    if (!room.ok())
        return StoreFailure{room.error()};
    if (!room->has_value())
        return std::optional<DeviceListEntry>();
    // Returns the bare name because the editor page writes its name field back when the page is
    // left. A composed label would be stored as the room's name.
    return std::optional<DeviceListEntry>(DeviceListEntry{(*room)->roomId, (*room)->name, (*room)->iconName});
}

StoreRead<std::optional<DeviceListEntry>> readRoomTemplateEntry(int templateId)
{
    const StoreRead<std::optional<RoomTemplateRow>> row = TemplateStore::read(templateId);
    if (!row.ok())
        return StoreFailure{row.error()};
    if (!row->has_value())
        return std::optional<DeviceListEntry>();
    return std::optional<DeviceListEntry>(DeviceListEntry{(*row)->templateId, (*row)->name, (*row)->iconName});
}
