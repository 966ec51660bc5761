#pragma once
// "Rooms": every room of the current project as a card in a grid across the whole screen; a click on a card
// opens the room's operation page. The cards are rebuilt on each entry.

#include "shell/mydialog.h"

class ProjectReadWatch;
class RoomCardGrid;

class PageRooms : public MyDialog
{
    Q_OBJECT

public:
    // readWatch: the station's watch of the project's reads, which the cards report a failed read to.
    PageRooms(const QString &id, const QString &name, ProjectReadWatch &readWatch, QWidget *parent);

    void loadRooms();
    RoomCardGrid *roomCards() const { return cards; }

public slots:
    void slotsPageEnter();
    void slotsEdit(int type, int id);

private:
    RoomCardGrid *cards;
};
