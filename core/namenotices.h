#pragma once
// What the core tells the layers above it when a name that guest-message rows show is stored anew: a room,
// floor, region, panel or message definition renamed (or, for a region or floor, given its row). The project's
// connection says so with its signal nameChanged, which the guest-message model hears; the core names no listener.

#include <QtGlobal>

enum class NamedKind { Region, Floor, Room, Panel, MessageDefinition };

// Has the connection emit nameChanged(kind, id) once the change is committed for good (at once outside a
// transaction); a rollback drops it. id is the region_id, floor_id, room_id, panel_id or message_id whose name
// changed.
void announceNameChanged(NamedKind kind, int id);
