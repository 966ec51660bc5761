/*
 * The air-conditioner page is the shared room-card page given its Kind. Its cards go to the rooms
 * that ClimateStore lists with air-conditioner rows, and its All switch broadcasts through
 * StationHub::switchAllClimate.
 */
#include "pages/rooms/pagedeviceoperateac.h"

#include "core/climatestore.h"
#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "panels/roomitem.h"

// The 1 is the Kind's onState: a press on the All picture toggles between 0 and 1.
PageDeviceOperateAC::PageDeviceOperateAC(const QString &id, const QString &name, FrameDispatcher &dispatcher,
                                         QWidget *parent, int bannerStepMs)
    : PageDeviceOperate(id, name,
                        {RoomItemAirConditioners, "all_airConditioners",
                         QT_TRANSLATE_NOOP("PageDeviceOperate", "Refresh All ACs Information"), 1,
                         [](int state) { StationHub::switchAllClimate(state); },
                         [] { return ClimateStore::roomsWithRows(ClimateKind::AirConditioners); },
                         DeviceTable::Climate},
                        dispatcher, parent, bannerStepMs)
{
}
