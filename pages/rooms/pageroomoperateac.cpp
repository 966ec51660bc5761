/*
 * Fills the AC tab: one ACItem per air-conditioner record of the room. The banner's time is kept
 * under the room's "_airConditioner" key, and All goes out through the hub's climate broadcast.
 */
#include "pages/rooms/pageroomoperateac.h"

#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "model/devicerecordloaders.h"
#include "panels/acitem.h"

PageRoomOperateAC::PageRoomOperateAC(FrameDispatcher &dispatcher, QWidget *parent, int bannerStepMs)
    : PageRoomOperateDevices(tr("Refresh All ACs Information"), dispatcher, bannerStepMs, parent)
{
}

QList<DevicePanel *> PageRoomOperateAC::createPanels(int roomId) const
{
    QList<DevicePanel *> panels;
    for (const airConditionerRecord &record : loadAirConditionerRecords(roomId))
        panels << new ACItem(record, false, frameDispatcher(), nullptr);
    return panels;
}

QString PageRoomOperateAC::lastUpdateKey(int roomId) const
{
    // For example, room 12 gives "12_airConditioner".
    return QString("%1_airConditioner").arg(roomId);
}

void PageRoomOperateAC::broadcastAll(int state) const
{
    // The state is 0 or onState(), which is 1 here.
    StationHub::switchAllClimate(state);
}
