#pragma once
// The grid of 3D room cards shared by "3D View" and "3D View Manager": every room of the project as a card with
// its 3D picture, in region, floor and room order. Building the grid gives a room without a 3D picture row the
// default picture, so that the pages behind the cards always find one.
//
// A hotel has thousands of rooms: the cards stand in a lazy grid (shell/lazygrid.h), which makes those near the view
// only, each reading its room and picture when it is made. The rooms without a picture row show the default at
// once; their rows are written together, in one statement, once the view is on screen.

#include "core/roomname.h"
#include "shell/mydialog.h"

#include <QVector>

#include <optional>

class LazyGrid;
class TileGrid;

class RoomGrid3D : public MyDialog
{
    Q_OBJECT

public:
    // Rebuilds the card grid (it is built on visible entries only).
    void loadRooms();
    TileGrid *grid() const;

    static const char *const defaultPicture; // "3d_view_01"

protected:
    RoomGrid3D(const QString &id, const QString &name, QWidget *parent);

    // A card was pressed; type is the card's kind.
    virtual void slotsEdit(int type, int id) = 0;

private slots:
    void slotsPageEnter();

private:
    // The card of the index-th room; none when the room is gone.
    QWidget *makeCard(int index, QWidget *parent);
    // A failure to tell once for the build.
    void noteFailure(const QString &error);

    LazyGrid *m_grid = nullptr;
    // The rooms in grid order, and their region and floor names, as the build read them.
    QVector<int> roomIds;
    std::optional<RoomLabels> labels;
    QString buildError;
};

// "%s-%s-%s" of the region, floor and room names; a missing name stays empty.
QString roomLabel3D(int regionId, int floorId, const QString &roomName);
