/*
 * Builds the floor-heating view on the shared climate view, loading with loadFloorHeatingRecords
 * and drawing floor-heating markers.
 */
#include "pages/view3d/floorheat3dviewitem.h"

#include "model/devicerecordloaders.h"

FloorHeat3DViewItem::FloorHeat3DViewItem(FrameDispatcher &dispatcher, QWidget *parent, const MarkerPace &pace)
    : Climate3DViewItemOf(loadFloorHeatingRecords, true, dispatcher, pace, parent)
{
    if (objectName().isEmpty())
        setObjectName("FloorHeat3DViewItem");
}
