#pragma once
// The list pages of room configuration, "Rooms Manager" and "Room Template": every room or room template as a
// tile, an add tile behind them that opens the add dialog, a press that opens the row's editor page, and a delete
// that asks first and removes the row with all that belongs to it. What differs between the two stands side by
// side in one table in the source. A hotel has thousands of rooms: the tiles stand in a lazy grid, which makes those
// near the view only, and an entry lists the rooms by id, each tile reading its room when it is made.

#include "core/roomname.h"
#include "pages/roomconfig/roomentries.h"
#include "shell/mydialog.h"

#include <QVector>

#include <optional>

class LazyGrid;
class QWidget;
class TileGrid;
struct TileListKind;

class TileListPage : public MyDialog
{
    Q_OBJECT

public:
    TileListPage(const QString &id, const QString &name, RoomConfigKind kind, QWidget *parent);

    void refreshList();
    TileGrid *grid() const;

private slots:
    void slotsPageEnter();
    void slotsEdit(int type, int id);
    void slotsDelete(int type, int id);

private:
    // The tile of the index-th row, or the add tile after the last; none when its row cannot be read now or is gone.
    QWidget *makeTile(int index, QWidget *parent);
    int rowCount() const;
    // "Read failed!", once for the build.
    void tellReadFailure();

    const TileListKind &m_kind;
    LazyGrid *m_grid = nullptr;
    // The rows of the last build in tile order: whole for a kind read whole, else their ids, with the region and
    // floor names the tiles are labelled with.
    QVector<DeviceListEntry> entries;
    QVector<int> rowIds;
    std::optional<RoomLabels> labels;
    bool readFailureTold = false;
};
