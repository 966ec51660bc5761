#include "pages/roomconfig/tilelistpage.h"

#include "core/globals.h"
#include "core/roomdeletion.h"
#include "core/roomstore.h"
#include "core/templatestore.h"
#include "devicelink/stationhub.h"
#include "pages/roomconfig/roomadddlg.h"
#include "pages/roomconfig/roomtemplateadddlg.h"
#include "shell/lazygrid.h"
#include "shell/manageritem.h"
#include "shell/orvmessagebox.h"
#include "shell/pageids.h"
#include "shell/tilegrid.h"

struct TileListKind
{
    const char *objectName;
    int tileKind;
    // The editor page a tile opens (a PageId constant).
    const char *editPageId;
    // The question before a delete, with %s for the row's name.
    const char *deleteQuestion;
    // The rows in tile order, read whole, every tile made at once (a handful of templates); none for a kind listed
    // by ids.
    StoreRead<QVector<DeviceListEntry>> (*list)();
    // Otherwise the rows' ids in tile order, and the row of a tile read when the tile is made, for the tiles near the
    // view only (a hotel's rooms: their rows read whole held the entry of ten thousand rooms for over 50 ms).
    StoreRead<QVector<int>> (*ids)();
    StoreRead<std::optional<DeviceListEntry>> (*tileRow)(int id, const RoomLabels &labels);
    // Runs the add dialog; true when a row was added.
    bool (*add)();
    StoreRead<std::optional<DeviceListEntry>> (*read)(int id);
    // Removes the row with all that belongs to it, whole or not at all.
    bool (*remove)(int id);
};

namespace {

bool addRooms()
{
    const StoreRead<bool> hasTemplate = TemplateStore::any();
    if (!hasTemplate.ok()) {
        StationHub::toastReadFailed(TileListPage::tr("Read failed!"));
        return false;
    }
    if (!*hasTemplate) {
        StationHub::toast(TileListPage::tr("Please add room template!"));
        return false;
    }
    RoomAddDlg dialog(nullptr);
    return dialog.exec() == QDialog::Accepted;
}

bool addRoomTemplates()
{
    RoomTemplateAddDlg dialog(nullptr);
    return dialog.exec() == QDialog::Accepted;
}

// The template goes with its rooms, lights and panels; the page has no use for the reason of a failure.
bool removeRoomTemplate(int templateId)
{
    QString error;
    return TemplateStore::remove(templateId, error);
}

// In the order of RoomConfigKind.
const TileListKind kinds[] = {
    {"PageSettingRoomManager", RoomTile, PageId::EditRoom,
     "Are you sure to delete room %s and all the information associated with it?", nullptr, RoomStore::idsInOrder,
     roomTileEntry, addRooms, readRoomEntry, RoomStore::remove},
    {"PageSettingRoomTemplate", RoomTemplateTile, PageId::EditTemplate,
     "Are you sure to delete template %s and all the information associated with it?", roomTemplateEntries, nullptr,
     nullptr, addRoomTemplates, readRoomTemplateEntry, removeRoomTemplate},
};

} // namespace

TileListPage::TileListPage(const QString &id, const QString &name, RoomConfigKind kind, QWidget *parent)
    : MyDialog(id, name, parent), m_kind(kinds[int(kind)])
{
    if (objectName().isEmpty())
        setObjectName(m_kind.objectName);
    m_grid = addLazyGridCanvas(this, 300, 160);
    m_grid->setMaker([this](int index, QWidget *cardParent) { return makeTile(index, cardParent); });
    if (m_kind.list)
        m_grid->setMarginRule([this] { return entries.size() + 1; });
    StationHub::onPageEnter(this, [this](const QString &, const QString &) { slotsPageEnter(); });
}

TileGrid *TileListPage::grid() const
{
    return m_grid->tileGrid();
}

void TileListPage::slotsPageEnter()
{
    if (isVisible())
        refreshList();
}

void TileListPage::refreshList()
{
    // A failure is told once a build, whether the list or a tile's row could not be read.
    readFailureTold = false;
    entries.clear();
    rowIds.clear();
    bool read = true;
    if (m_kind.list) {
        const StoreRead<QVector<DeviceListEntry>> rows = m_kind.list();
        read = rows.ok();
        if (read)
            entries = *rows;
    } else {
        labels.emplace();
        // Without the region and floor names no tile could be labelled.
        const StoreRead<QVector<int>> ids = labels->ok() ? m_kind.ids() : StoreFailure{labels->error()};
        read = ids.ok();
        if (read)
            rowIds = *ids;
    }
    if (!read) {
        // An empty grid would say the project has none; the add tile stays away as well, as whatever it added
        // could not be listed.
        m_grid->reset(0, gScreenWidth);
        tellReadFailure();
        return;
    }
    m_grid->reset(rowCount() + 1, gScreenWidth);
}

int TileListPage::rowCount() const
{
    return m_kind.list ? entries.size() : rowIds.size();
}

void TileListPage::tellReadFailure()
{
    if (readFailureTold)
        return;
    readFailureTold = true;
    StationHub::toastReadFailed(tr("Read failed!"));
}

QWidget *TileListPage::makeTile(int index, QWidget *parent)
{
    if (index >= rowCount()) {
        auto *tile = new ManagerItem(AddTile, 0, QString(), QString(), false, TileGrid::addColor, 300, 160, parent);
        connect(tile, &ManagerItem::signalsEdit, this, &TileListPage::slotsEdit);
        return tile;
    }
    DeviceListEntry entry;
    if (m_kind.list) {
        entry = entries.at(index);
    } else {
        const StoreRead<std::optional<DeviceListEntry>> row = m_kind.tileRow(rowIds.at(index), *labels);
        // Not made now, the tile is asked for again at the grid's next fill.
        if (!row.ok()) {
            tellReadFailure();
            return nullptr;
        }
        // A row gone since the build keeps its cell empty until the next build.
        if (!row->has_value())
            return nullptr;
        entry = **row;
    }
    auto *tile = new ManagerItem(m_kind.tileKind, entry.id, entry.name, entry.picture, true, TileGrid::itemColor, 300,
                                 160, parent);
    connect(tile, &ManagerItem::signalsEdit, this, &TileListPage::slotsEdit);
    connect(tile, &ManagerItem::signalsDelete, this, &TileListPage::slotsDelete);
    return tile;
}

void TileListPage::slotsEdit(int type, int id)
{
    if (type == AddTile) {
        if (m_kind.add())
            refreshList();
    } else if (type == m_kind.tileKind) {
        StationHub::navigate(trPageId(m_kind.editPageId), trPageId(m_kind.editPageId), QString::asprintf("%d", id),
                             tr("1"));
    }
}

void TileListPage::slotsDelete(int type, int id)
{
    if (type != m_kind.tileKind)
        return;
    const StoreRead<std::optional<DeviceListEntry>> row = m_kind.read(id);
    if (!row.ok())
        StationHub::toastReadFailed(tr("Read failed!"));
    if (!row.ok() || !row->has_value())
        return;
    ORVMessageBox box(QString::asprintf(m_kind.deleteQuestion, (*row)->name.toUtf8().constData()), 500, 160, false, 2,
                      nullptr);
    if (box.exec() != QDialog::Accepted)
        return;
    // The row goes whole or not at all.
    if (!m_kind.remove(id))
        StationHub::toast(tr("Delete failed!"));
    refreshList();
}
