/*
 * Fills the Lighting tab: one LightItem per light record of the room. The banner's time is kept
 * under "_lighting", and All goes out through the hub's light broadcast.
 */
#include "pages/rooms/pageroomoperatelighting.h"

#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "model/devicerecordloaders.h"
#include "panels/lightitem.h"

PageRoomOperateLighting::PageRoomOperateLighting(FrameDispatcher &dispatcher, QWidget *parent, int bannerStepMs)
    : PageRoomOperateDevices(tr("Refresh All Ligths Information"), dispatcher, bannerStepMs, parent)
{
}

QList<DevicePanel *> PageRoomOperateLighting::createPanels(int roomId) const
{
    QList<DevicePanel *> panels;
    for (const lightRecord &record : loadLightRecords(roomId))
        panels << new LightItem(record, false, frameDispatcher(), nullptr);
    return panels;
}

QString PageRoomOperateLighting::lastUpdateKey(int roomId) const
{
    // For example, room 3 gives "3_lighting".
    return QString("%1_lighting").arg(roomId);
}

void PageRoomOperateLighting::broadcastAll(int state) const
{
    // The state is 0 or 100, the lighting onState().
    StationHub::switchAllLights(state);
}
