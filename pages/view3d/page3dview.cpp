/*
 * Opens the room's operate page when a 3D-view tile is edited, passing the room's label and its id
 * as text.
 */
#include "pages/view3d/page3dview.h"

#include "core/globals.h"
#include "core/roomstore.h"
#include "devicelink/stationhub.h"
#include "shell/manageritem.h"
#include "shell/pageids.h"

Page3DView::Page3DView(const QString &id, const QString &name, QWidget *parent) : RoomGrid3D(id, name, parent)
{
    if (objectName().isEmpty())
        setObjectName("Page3DView");
}

void Page3DView::slotsEdit(int type, int id)
{
    if (type != View3DTile)
        return;
    const StoreRead<std::optional<RoomRow>> room = RoomStore::read(id);
    // A failed read is reported with a toast; like a missing room, it opens nothing.
    if (!room.ok())
        StationHub::toastReadFailed(tr("Read failed!"));
    if (!room.ok() || !room->has_value())
        return;
    const QString label = roomLabel3D((*room)->regionId, (*room)->floorId, (*room)->name);
    StationHub::navigate(trPageId(PageId::OperateRoom3DView), label, QString::asprintf("%d", id), QString());
}
