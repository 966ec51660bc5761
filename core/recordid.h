#pragma once
// Allocation of the station's own record ids: the lowest value of the id column that no row holds, from 1
// (air conditioners of a room from 0, floor heatings from 2). Nothing is reserved: the value stays free until
// the caller inserts its record, so two calls without an insert in between answer the same. A read that fails
// hands out no id (one taken from it could be an id a row already holds): the caller refuses the new record.

#include "core/storeread.h"

#include <QString>

// The lowest integer >= start that no row of sql holds in column, or why the rows could not be read.
StoreRead<int> lowestFreeValue(const QString &sql, const QString &column, int start);

StoreRead<int> nextRoomTemplateId();
StoreRead<int> nextRegionId();
StoreRead<int> nextFloorId();
StoreRead<int> nextRoomId();
// Counts a multi-channel light once: its further channel rows share the id of its first row.
StoreRead<int> nextLightId();
StoreRead<int> nextTemplateLightId();
// 0 or 1 while the room has fewer than two air conditioners, 2 when both exist.
StoreRead<int> nextAirConditionerNo(int roomId);
// From 2 on, looking only at the room's floor heatings; no upper limit of its own.
StoreRead<int> nextExtraAirConditionerNo(int roomId);
StoreRead<int> nextPanelId();
StoreRead<int> nextTemplatePanelId();
StoreRead<int> nextMessageId();
StoreRead<int> nextMoodId();
