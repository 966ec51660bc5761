#pragma once
// The grid of room cards shared by the home page's strip and the rooms page: one card per room of the current
// project, by region id, floor id and room id, each named "region-floor-room" and showing the room's picture and
// its pending guest messages; a click on a card opens the room's operation page.
//
// A project may hold thousands of rooms, and a card is a widget of its own: the cards stand in a lazy grid
// (shell/lazygrid.h), which makes those near the view only. What a card shows (the room's name and picture) is read
// when it is made, as a rebuild of the grid would read it; its messages are the guest-message model's pending rows
// of its room, through a filter of its own.

#include "core/roomname.h"
#include "core/roomstore.h"
#include "shell/manageritem.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QVector>

#include <optional>

class GuestMessageModel;
class LazyGrid;
class ProjectReadWatch;
class QLabel;
class TileGrid;

class RoomCardGrid : public QObject
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 300;
    static constexpr int cardHeight = 160;

    // Cards are laid out in box for the given available width (the columns follow the shell's tile grid rule).
    // box is the widget of a scrolling canvas, a grid of tiles of the cards' size. readWatch is the station's watch
    // of the project's reads, told when the rooms could not be read; it outlives the grid.
    RoomCardGrid(LazyGrid *box, int availableWidth, ProjectReadWatch &readWatch, QObject *parent);

    // The model whose pending messages of the day the cards show, each turning to its next every rotationMs; none
    // shows none. Given before the first load.
    void setMessageModel(GuestMessageModel *model, int rotationMs = ManagerItem::RotationInterval);

    // Replaces the cards by those of the rooms in the database now (and reads the day's open messages, when the
    // model has not read this day's yet). When the rooms cannot be read (another program holds the project) the
    // cards shown stay, or "Read failed!" stands in the empty grid, and the grid loads again by itself once the
    // project can be read.
    void load();
    // "Read failed!" stands in place of cards the grid could not read.
    bool readFailedShown() const;

    // The cards there are now (made and not dropped since), in grid order.
    QList<ManagerItem *> cards() const;
    // The names of every room of the grid in grid order, whether its card is made yet or not.
    QStringList roomNames() const;
    int roomCount() const { return roomIds.size(); }
    TileGrid *grid() const;

    // What a room card's click does: for a room (type 2) that still exists, asks for "Operate Room" with its name
    // read again from the database, its id and "1" (rebuild the tabs). Anything else does nothing.
    static void openRoom(int type, int id);

private:
    QString labelOf(const RoomRow &room) const;

    // The card of the index-th room; none when it cannot be read now, or the room is gone.
    QWidget *makeCard(int index, QWidget *parent);
    // The project can be read again: what could not be read before is read now.
    void readAgain();
    void showReadFailed(bool shown);

    LazyGrid *box;
    int width;
    ProjectReadWatch &watch;
    // The rooms in grid order, by id: a hotel has thousands, and a room's name and picture are read only for its
    // card.
    QVector<int> roomIds;
    // The region and floor names as they were when the rooms were listed.
    std::optional<RoomLabels> labels;
    // The project file the cards were read from: after a project switch the old cards are not the project's.
    QString readFrom;
    // A load, or the cards of some rooms, could not be read and are read again once the project can be.
    bool loadOwed = false;
    bool cardsOwed = false;
    QLabel *readFailed = nullptr;

    QPointer<GuestMessageModel> messages;
    int rotationInterval = ManagerItem::RotationInterval;
};
