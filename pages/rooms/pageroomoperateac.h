#pragma once
// The "AC" tab of a room's operation page: a panel for air conditioner 1 and 2 of the room.

#include "pages/rooms/pageroomoperatedevices.h"

class PageRoomOperateAC : public PageRoomOperateDevices
{
    Q_OBJECT

public:
    PageRoomOperateAC(FrameDispatcher &dispatcher, QWidget *parent, int bannerStepMs = RefreshingCtrl::StepInterval);

protected:
    QList<DevicePanel *> createPanels(int roomId) const override;
    QString lastUpdateKey(int roomId) const override;
    int onState() const override { return 1; }
    void broadcastAll(int state) const override;
};
