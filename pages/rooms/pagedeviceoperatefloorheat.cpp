/*
 * The floor-heating page is the shared room-card page given its Kind, with cards for rooms that
 * have floor-heating rows. It sends the same climate broadcast as the AC page and, not being a
 * lighting page, hears the hub's AC status.
 */
#include "pages/rooms/pagedeviceoperatefloorheat.h"

#include "core/climatestore.h"
#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "panels/roomitem.h"

// As on the AC page, 1 is the All state for on.
PageDeviceOperateFloorHeat::PageDeviceOperateFloorHeat(const QString &id, const QString &name,
                                                       FrameDispatcher &dispatcher, QWidget *parent, int bannerStepMs)
    : PageDeviceOperate(id, name,
                        {RoomItemFloorHeatings, "all_floorHeatings",
                         QT_TRANSLATE_NOOP("PageDeviceOperate", "Refresh All FHs Information"), 1,
                         [](int state) { StationHub::switchAllClimate(state); },
                         [] { return ClimateStore::roomsWithRows(ClimateKind::FloorHeatings); }, DeviceTable::Climate},
                        dispatcher, parent, bannerStepMs)
{
}
