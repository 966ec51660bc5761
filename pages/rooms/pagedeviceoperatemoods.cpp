/*
 * The moods page's Kind has no last-update key, so the shared page builds no banner, control row
 * or All switch: only the grid of rooms that MoodStore lists.
 */
#include "pages/rooms/pagedeviceoperatemoods.h"

#include "core/globals.h"
#include "core/moodstore.h"
#include "panels/roomitem.h"

PageDeviceOperateMoods::PageDeviceOperateMoods(const QString &id, const QString &name, FrameDispatcher &dispatcher,
                                               QWidget *parent)
    : PageDeviceOperate(
          id, name,
          {RoomItemMoods, nullptr, nullptr, 0, nullptr, [] { return MoodStore::roomsWithAny(); }, DeviceTable::Moods},
          dispatcher, parent)
{
}
