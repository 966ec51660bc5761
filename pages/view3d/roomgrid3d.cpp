#include "pages/view3d/roomgrid3d.h"

#include "core/globals.h"
#include "core/placementstore.h"
#include "core/roomstore.h"
#include "devicelink/stationhub.h"
#include "shell/lazygrid.h"
#include "shell/manageritem.h"
#include "shell/tilegrid.h"

#include <QCoreApplication>
#include <QEvent>

const char *const RoomGrid3D::defaultPicture = "3d_view_01";

QString roomLabel3D(int regionId, int floorId, const QString &roomName)
{
    // A name that could not be read shows as one without its row, as the label has no room to tell why.
    const StoreRead<QString> region = RoomStore::regionName(regionId);
    const StoreRead<QString> floor = RoomStore::floorName(regionId, floorId);
    return QString::asprintf("%s-%s-%s", region.ok() ? region->toUtf8().constData() : "",
                             floor.ok() ? floor->toUtf8().constData() : "", roomName.toUtf8().constData());
}

RoomGrid3D::RoomGrid3D(const QString &id, const QString &name, QWidget *parent) : MyDialog(id, name, parent)
{
    resize(400, 300);
    setWindowTitle(tr("Dialog"));
    m_grid = addLazyGridCanvas(this, 300, 160);
    m_grid->setMaker([this](int index, QWidget *cardParent) { return makeCard(index, cardParent); });
    StationHub::onPageEnter(this, [this](const QString &, const QString &) { slotsPageEnter(); });
}

TileGrid *RoomGrid3D::grid() const
{
    return m_grid->tileGrid();
}

void RoomGrid3D::slotsPageEnter()
{
    if (isVisible())
        loadRooms();
}

void RoomGrid3D::noteFailure(const QString &error)
{
    if (buildError.isEmpty())
        buildError = error.isEmpty() ? tr("unknown error") : error;
}

void RoomGrid3D::loadRooms()
{
    buildError.clear();
    const StoreRead<QVector<int>> ids = RoomStore::idsInOrder();
    if (!ids.ok())
        noteFailure(ids.error());
    roomIds = ids.ok() ? *ids : QVector<int>();
    labels.emplace();
    m_grid->reset(roomIds.size(), gScreenWidth);
    if (!roomIds.isEmpty()) {
        // The view goes on screen first: the rows are a hotel's on its first entry.
        if (isVisible()) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            window()->repaint();
        }
        // The cards made already show the default picture where a room had no row, as the rows now say.
        int added = 0;
        QString error;
        if (!PlacementStore::addMissingRoomPictures(defaultPicture, added, error))
            noteFailure(error);
    }
    if (!buildError.isEmpty())
        StationHub::toastReadFailed(
            tr("The 3D view pictures of the rooms could not be read or stored: %1").arg(buildError));
}

QWidget *RoomGrid3D::makeCard(int index, QWidget *parent)
{
    const int roomId = roomIds.at(index);
    const StoreRead<std::optional<RoomRow>> room = RoomStore::read(roomId);
    if (!room.ok()) {
        noteFailure(room.error());
        return nullptr;
    }
    // A room deleted since the rooms were listed keeps its cell empty until the next build.
    if (!room->has_value())
        return nullptr;
    // A room without its row shows the default picture, which the build stores for it; a card whose row cannot be
    // read shows it as well.
    QString picture = defaultPicture;
    const StoreRead<std::optional<QString>> stored = PlacementStore::readRoomPicture(roomId);
    if (!stored.ok())
        noteFailure(stored.error());
    else if (stored->has_value())
        picture = **stored;
    const QString label = labels ? labels->label((*room)->regionId, (*room)->floorId, (*room)->name) : (*room)->name;
    auto *card = new ManagerItem(View3DTile, roomId, label, picture, false, TileGrid::itemColor, 300, 160, parent);
    connect(card, &ManagerItem::signalsEdit, this, &RoomGrid3D::slotsEdit);
    return card;
}
