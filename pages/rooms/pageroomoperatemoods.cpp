/*
 * Builds the Moods tab: a tile grid of MoodItem cards in the box given by addTileCanvas, made
 * again on each loadRoom from the room's mood records. Every card plays at the pace handed in at
 * construction.
 */
#include "pages/rooms/pageroomoperatemoods.h"

#include "core/globals.h"
#include "materialwidgets/qtmaterialgroupbox.h"
#include "model/devicerecordloaders.h"
#include "panels/mooditem.h"
#include "shell/tilegrid.h"

namespace {
constexpr int cardWidth = 500;
constexpr int cardHeight = 320;
} // namespace

PageRoomOperateMoods::PageRoomOperateMoods(const SessionPace &playbackPace, QWidget *parent)
    : MyWidget(parent), pace(playbackPace)
{
    groupBoxMoods = addTileCanvas(this);
    groupBoxMoods->setObjectName("groupBoxMoods");
    // The cards are 500×320 tiles, the same size as the device panels.
    grid = new TileGrid(groupBoxMoods, cardWidth, cardHeight, this);
}

void PageRoomOperateMoods::loadRoom(int roomId)
{
    m_roomId = roomId;
    // begin drops the previous room's cards; the columns follow the screen width.
    grid->begin(gScreenWidth);
    for (const moodRecord &record : loadMoodRecords(roomId))
        grid->addTile(new MoodItem(record, pace, nullptr));
    grid->finish();
}

QList<QWidget *> PageRoomOperateMoods::cards() const
{
    return grid->tiles();
}
