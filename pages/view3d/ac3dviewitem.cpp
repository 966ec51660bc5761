#include "pages/view3d/ac3dviewitem.h"

#include "model/devicerecordloaders.h"

AC3DViewItem::AC3DViewItem(FrameDispatcher &dispatcher, QWidget *parent)
    : Climate3DViewItemOf(loadAirConditionerRecords, false, dispatcher, parent)
{
    if (objectName().isEmpty())
        setObjectName("AC3DViewItem");
}
