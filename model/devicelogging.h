#pragma once
// What the device panels write to the project: the device log, and the outcome of storing a device's state.

#include <QString>

// Adds the entry to the device log (core/devicelog.h: skipped when unchanged or when the room has no full
// name). An entry the project cannot take is told to the staff, with the project and the reason, so that a
// full disk does not silently leave gaps in the log.
void logDeviceEvent(const QString &device, const QString &event, int roomId, int logType);

// Passes on whether a panel stored a device's state in the project (the values of a reply, or a control that is
// never answered). A refused store changes nothing in the panel's cycle: the reply is an answer all the same and its
// values are kept and shown, so a full disk does not look like a silent device. The first refusal since the start,
// or since a store last succeeded, is told to the staff with the project and the reason; the ones after it are only
// in the connection's warnings until a store succeeds again. Answers stored.
bool noteStateStored(bool stored);
