/*
 * Room card grid of the 3D View Manager page: pressing a card of the 3D view kind opens the 3D
 * View Setting page, with the room id as its first parameter.
 */
#include "pages/view3d/pagesetting3dviewmanager.h"

#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "shell/manageritem.h"
#include "shell/pageids.h"

PageSetting3DViewManager::PageSetting3DViewManager(const QString &id, const QString &name, QWidget *parent)
    : RoomGrid3D(id, name, parent)
{
    if (objectName().isEmpty())
        setObjectName("PageSetting3DViewManager");
}

void PageSetting3DViewManager::slotsEdit(int type, int id)
{
    if (type != View3DTile)
        return;
    StationHub::navigate(trPageId(PageId::View3DSetting), trPageId(PageId::View3DSetting), QString::asprintf("%d", id),
                         QString());
}
