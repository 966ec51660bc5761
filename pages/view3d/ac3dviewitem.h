#pragma once
// The air conditioners (numbers 0 and 1) of a room on its 3D picture: a marker per device with its power state and set
// point, read through the device's session, which the view keeps, and the device's panel made over that session when
// a press on its marker pops it up. No page shows it yet; it offers what the light view offers.

#include "pages/view3d/climate3dviewitem.h"
#include "panels/acitem.h"

class AC3DViewItem : public Climate3DViewItemOf<ACItem, AirConditionerSession>
{
    Q_OBJECT

public:
    // pace: how its refresh passes start the devices and check them.
    AC3DViewItem(FrameDispatcher &dispatcher, QWidget *parent, const MarkerPace &pace = {});
};
