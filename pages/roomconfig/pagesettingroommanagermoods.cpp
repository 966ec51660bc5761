/*
 * Mood tab of the room editor: a tile grid of the room's moods from MoodStore, with an add tile.
 * Editing opens the mood information page with a combined mood and room id; for the add tile the
 * mood id is a fresh one from nextMoodId. Deleting a mood shown in the grid removes it from
 * storage and, after the commit, its project picture, then rebuilds the grid. The slots use the
 * room that refreshList last stored.
 */
#include "pages/roomconfig/pagesettingroommanagermoods.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/moodstore.h"
#include "core/recordid.h"
#include "core/roomdeletion.h"
#include "devicelink/stationhub.h"
#include "pages/pickers/picturechoice.h"
#include "shell/manageritem.h"
#include "shell/pageids.h"
#include "shell/tilegrid.h"

PageSettingRoomManagerMoods::PageSettingRoomManagerMoods(QWidget *parent) : MyDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName("PageSettingRoomManagerMoods");
    groupBox = addTileCanvas(this);
    m_grid = new TileGrid(groupBox, 300, 160, this);
}

void PageSettingRoomManagerMoods::refreshList(int roomId)
{
    m_roomId = roomId;
    // Every path out of this method calls finish after begin, including the failed read.
    m_grid->begin(gScreenWidth);
    const StoreRead<QList<StoredMood>> moods = MoodStore::loadOfRoom(roomId);
    if (!moods.ok()) {
        // An empty tab would say the room has no mood.
        m_grid->finish();
        StationHub::toastReadFailed(tr("Read failed!"));
        return;
    }
    for (const StoredMood &mood : *moods) {
        ManagerItem *tile = m_grid->addItemTile(MoodTile, mood.moodId, mood.name, mood.iconName, true);
        connect(tile, &ManagerItem::signalsEdit, this, &PageSettingRoomManagerMoods::slotsEdit);
        connect(tile, &ManagerItem::signalsDelete, this, &PageSettingRoomManagerMoods::slotsDelete);
    }
    connect(m_grid->addAddTile(), &ManagerItem::signalsEdit, this, &PageSettingRoomManagerMoods::slotsEdit);
    m_grid->finish();
}

void PageSettingRoomManagerMoods::slotsEdit(int type, int id)
{
    int moodId = id;
    if (type == AddTile) {
        const StoreRead<int> next = nextMoodId();
        if (!next.ok()) {
            StationHub::toastReadFailed(tr("Read failed!"));
            return;
        }
        moodId = *next;
    } else if (type != MoodTile) {
        return;
    }
    // Both ids go into the first parameter as "moodId-roomId", for example "12-3"; the second
    // parameter is a translated "1".
    StationHub::navigate(trPageId(PageId::MoodsInformation), trPageId(PageId::MoodsInformation),
                         QString::asprintf("%d-%d", moodId, m_roomId), tr("1"));
}

void PageSettingRoomManagerMoods::slotsDelete(int type, int id)
{
    if (type != MoodTile)
        return;
    bool shown = false;
    for (QWidget *tile : m_grid->tiles()) {
        auto *item = qobject_cast<ManagerItem *>(tile);
        // Any tile of this kind with the id counts; a delete for an id not in the grid touches no
        // storage.
        shown = shown || (item && item->type() == MoodTile && item->id() == id);
    }
    if (!shown)
        return;

    // The mood goes whole or not at all; its picture only once the rows are gone for good.
    QString error;
    if (MoodStore::remove(id, m_roomId, error))
        gDatabase.afterCommit([id] { deleteProjectPicture(PictureChoice::projectPictureName("Mood", id)); });
    else
        StationHub::toast(tr("Delete failed!"));
    // Rebuilt after success and failure alike, so the grid shows what storage holds.
    refreshList(m_roomId);
}
