/*
 * Fills the Floor Heat tab: one FloorHeatItem per floor-heating record of the room. The banner's
 * time is kept under the room's "_floorHeating" key.
 */
#include "pages/rooms/pageroomoperatefloorheat.h"

#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "model/devicerecordloaders.h"
#include "panels/floorheatitem.h"

PageRoomOperateFloorHeat::PageRoomOperateFloorHeat(FrameDispatcher &dispatcher, QWidget *parent, int bannerStepMs)
    : PageRoomOperateDevices(tr("Refresh All FHs Information"), dispatcher, bannerStepMs, parent)
{
}

QList<DevicePanel *> PageRoomOperateFloorHeat::createPanels(int roomId) const
{
    QList<DevicePanel *> panels;
    for (const airConditionerRecord &record : loadFloorHeatingRecords(roomId))
        panels << new FloorHeatItem(record, false, frameDispatcher(), nullptr);
    return panels;
}

QString PageRoomOperateFloorHeat::lastUpdateKey(int roomId) const
{
    // For example, room 7 gives "7_floorHeating".
    return QString("%1_floorHeating").arg(roomId);
}

void PageRoomOperateFloorHeat::broadcastAll(int state) const
{
    // This is the same hub broadcast the AC tab uses, with 0 or 1.
    StationHub::switchAllClimate(state);
}
