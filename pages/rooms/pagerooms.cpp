/*
 * Builds "Rooms": a scrolling canvas around a lazy tile grid, whose cards RoomCardGrid makes and
 * reloads. Each visible entry reloads them, and a card's edit opens the room through
 * RoomCardGrid::openRoom.
 */
#include "pages/rooms/pagerooms.h"

#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialcanvas.h"
#include "pages/rooms/roomcardgrid.h"
#include "shell/lazygrid.h"

#include <QVBoxLayout>

PageRooms::PageRooms(const QString &id, const QString &name, ProjectReadWatch &readWatch, QWidget *parent)
    : MyDialog(id, name, parent)
{
    // The tiles are sized as room cards, so the lazy grid can place cells before any card is made.
    auto *box = new LazyGrid(LazyGrid::Tiles, RoomCardGrid::cardWidth, RoomCardGrid::cardHeight);
    box->setObjectName("groupBoxRooms");
    auto *canvas = new QtMaterialCanvas(this);
    canvas->setWidget(box);
    canvas->setWidgetResizable(true);
    auto *layout = new QVBoxLayout;
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(canvas);
    setLayout(layout);

    // Laid out across the full screen width. A failed read is reported to readWatch.
    cards = new RoomCardGrid(box, gScreenWidth, readWatch, this);
    // The entry's parameters are not used by this page.
    StationHub::onPageEnter(this, [this](const QString &, const QString &) { slotsPageEnter(); });
}

void PageRooms::loadRooms()
{
    cards->load();
}

void PageRooms::slotsPageEnter()
{
    // Every registered page hears the entry; only the shown one reloads.
    if (!isVisible())
        return;
    loadRooms();
}

void PageRooms::slotsEdit(int type, int id)
{
    RoomCardGrid::openRoom(type, id);
}
