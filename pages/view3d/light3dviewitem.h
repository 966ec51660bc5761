#pragma once
// The lights of a room on its 3D picture: a marker per light with a bus address showing whether it is on, read through
// the light's session, which the view keeps, and the light's panel made over that session when a press on its marker
// pops it up.

#include "devicelink/devicerecords.h"
#include "model/lightsession.h"
#include "pages/view3d/markerview3d.h"
#include "panels/lightitem.h"

class Light3DViewItem : public MarkerView3DOf<lightRecord, LightItem, LightSession>
{
    Q_OBJECT

public:
    // dispatcher: the station's frame dispatcher, through which the lights' sessions hear their devices; pace: how its
    // refresh passes start the lights and check them.
    Light3DViewItem(FrameDispatcher &dispatcher, QWidget *parent, const MarkerPace &pace = {});

    // Replaces the lights and the picture with the room's; neither refreshes nor changes isRefreshFinished.
    void loadRoom(int roomId);

    // On when its level (for an RGB light any of its four levels) is above 0.
    static bool isOn(const lightRecord &record);

protected:
    void paintMarker(QPainter &painter, int index) override;
};
