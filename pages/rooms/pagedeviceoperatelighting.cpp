/*
 * The lighting page is the shared room-card page given its Kind, with cards for rooms that
 * DeviceStore lists with addressed lights. Its All switch goes through switchAllLights, and the
 * page hears the hub's light status.
 */
#include "pages/rooms/pagedeviceoperatelighting.h"

#include "core/devicestore.h"
#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "panels/roomitem.h"

// Here the All state for on is 100, not the 1 of the climate pages.
PageDeviceOperateLighting::PageDeviceOperateLighting(const QString &id, const QString &name,
                                                     FrameDispatcher &dispatcher, QWidget *parent, int bannerStepMs)
    : PageDeviceOperate(id, name,
                        {RoomItemLights, "all_lightings",
                         QT_TRANSLATE_NOOP("PageDeviceOperate", "Refresh All Ligths Information"), 100,
                         [](int state) { StationHub::switchAllLights(state); },
                         [] { return DeviceStore::roomsWithAddressedLights(); }, DeviceTable::Lights},
                        dispatcher, parent, bannerStepMs)
{
}
