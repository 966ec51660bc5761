/*
 * Builds the air-conditioner view on the shared climate view, loading with
 * loadAirConditionerRecords and drawing markers without floor heating.
 */
#include "pages/view3d/ac3dviewitem.h"

#include "model/devicerecordloaders.h"

AC3DViewItem::AC3DViewItem(FrameDispatcher &dispatcher, QWidget *parent, const MarkerPace &pace)
    : Climate3DViewItemOf(loadAirConditionerRecords, false, dispatcher, pace, parent)
{
    if (objectName().isEmpty())
        setObjectName("AC3DViewItem");
}
