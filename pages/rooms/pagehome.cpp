/*
 * The home page puts the home strip above a scrolling group box with one tile per device-kind
 * page. The tiles are built once, in the constructor, from a fixed table. Each entry while the
 * page is on show rebuilds the strip's room cards. startPictures lists every picture the page
 * draws, from the table and the strip's tiles.
 */
#include "pages/rooms/pagehome.h"

#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmaterialgroupbox.h"
#include "pages/rooms/homemanager3dviewiconitem.h"
#include "pages/rooms/homemanageritem.h"
#include "pages/rooms/homemanagerroomsiconitem.h"
#include "shell/manageritem.h"
#include "shell/pageids.h"
#include "shell/settingitem.h"
#include "shell/tilegrid.h"

#include <QGridLayout>

PageHome::PageHome(const QString &id, const QString &name, ProjectReadWatch &readWatch, QWidget *parent)
    : MyDialog(id, name, parent)
{
    homeManager = new HomeManagerItem(readWatch, this);

    groupBoxItems = new QtMaterialGroupBox(QString(), nullptr);
    groupBoxItems->setObjectName("groupBoxDeviceKinds");
    groupBoxItems->setStyleSheet("QGroupBox{border:none;}");
    auto *canvas = new QtMaterialCanvas(this);
    canvas->setWidget(groupBoxItems);
    canvas->setWidgetResizable(true);
    // loadItems fills groupBoxItems, so it runs after the box is made; the layout it returns is
    // not kept here.
    loadItems();

    auto *layout = new QGridLayout;
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setSpacing(20);
    layout->addWidget(homeManager, 0, 0);
    layout->addWidget(canvas, 1, 0);
    layout->setRowStretch(1, 1);
    setLayout(layout);

    StationHub::onPageEnter(this, [this](const QString &, const QString &) { slotsPageEnter(); });
}

namespace {

struct Kind
{
    const char *pageId;
    const char *picture;
};

// The order here sets the order of the tiles in the grid and of their pictures in startPictures.
const Kind kinds[] = {
    {PageId::Lighting, ":/myImages/png/edit_room/icon-room-lighting.png"},
    {PageId::AC, ":/myImages/png/edit_room/icon-room-ac.png"},
    {PageId::FloorHeat, ":/myImages/png/edit_room/icon-room-floorheat.png"},
    {PageId::Moods, ":/myImages/png/edit_room/icon-room-moods.png"},
};

} // namespace

QStringList PageHome::startPictures()
{
    QStringList pictures{ManagerItem::picturePathOf(RoomTile, QStringLiteral("room_1")),
                         HomeManager3DViewIconItem::picture, HomeManagerRoomsIconItem::picture};
    for (const Kind &kind : kinds)
        pictures.append(QString::fromLatin1(kind.picture));
    return pictures;
}

QGridLayout *PageHome::loadItems()
{
    // The tiles are square cards of deviceKindCardSize, laid out across gScreenWidth, with finish
    // called once all are added.
    auto *grid = new TileGrid(groupBoxItems, deviceKindCardSize, deviceKindCardSize, this);
    grid->begin(gScreenWidth);
    for (const Kind &kind : kinds) {
        auto *card = new SettingItem(trPageId(kind.pageId), kind.picture, 128, 128, deviceKindCardSize,
                                     deviceKindCardSize, nullptr);
        card->setObjectName(QString("settingItem") + kind.pageId);
        grid->addTile(card);
    }
    grid->finish();
    return grid->layout();
}

void PageHome::slotsPageEnter()
{
    // Only a home page on show reloads its room cards.
    if (!isVisible())
        return;
    homeManager->loadRooms();
}
