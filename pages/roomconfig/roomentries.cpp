#include "pages/roomconfig/roomentries.h"

#include "core/roomname.h"
#include "core/roomstore.h"
#include "core/templatestore.h"

StoreRead<QVector<DeviceListEntry>> roomEntries()
{
    const RoomLabels labels;
    if (!labels.ok())
        return StoreFailure{labels.error()};
    const StoreRead<QVector<RoomRow>> rooms = RoomStore::inOrder();
    if (!rooms.ok())
        return StoreFailure{rooms.error()};
    QVector<DeviceListEntry> entries;
    for (const RoomRow &room : *rooms)
        entries.append({room.roomId, labels.label(room.regionId, room.floorId, room.name), room.iconName});
    return entries;
}

StoreRead<QVector<DeviceListEntry>> roomTemplateEntries()
{
    const StoreRead<QVector<RoomTemplateRow>> templates = TemplateStore::all();
    if (!templates.ok())
        return StoreFailure{templates.error()};
    QVector<DeviceListEntry> entries;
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
