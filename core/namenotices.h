#pragma once
// What the core tells the layers above it when a name that guest-message rows show is stored anew: a room,
// floor, region, panel or message definition renamed (or, for a region or floor, given its row). As with the
// link's notices, the core names no listener: the guest-message model sets its own when it is built, and an
// announcement without a listener goes nowhere.

#include <QtGlobal>

enum class NamedKind { Region, Floor, Room, Panel, MessageDefinition };

// id is the region_id, floor_id, room_id, panel_id or message_id whose name changed.
using NameChangedListener = void (*)(NamedKind kind, int id);

void setNameChangedListener(NameChangedListener listener);

// Tells the listener once the change is committed for good (at once outside a transaction); a rollback drops it.
void announceNameChanged(NamedKind kind, int id);
