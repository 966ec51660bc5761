#include "pages/roomconfig/tilelistpage.h"

#include "core/globals.h"
#include "core/roomdeletion.h"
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
    // The rows in tile order.
    StoreRead<QVector<DeviceListEntry>> (*list)();
    // Runs the add dialog; true when a row was added.
    bool (*add)();
    StoreRead<std::optional<DeviceListEntry>> (*read)(int id);
    // Removes the row with all that belongs to it, whole or not at all.
    bool (*remove)(int id);
    // Only the tiles near the view are made (a hotel's rooms), else every tile (a handful of templates).
    bool nearTheViewOnly;
};

namespace {

bool addRooms()
{
    const StoreRead<bool> hasTemplate = TemplateStore::any();
    if (!hasTemplate.ok()) {
        StationHub::toast(TileListPage::tr("Read failed!"));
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
     "Are you sure to delete room %s and all the information associated with it?", roomEntries, addRooms, readRoomEntry,
     RoomStore::remove, true},
    {"PageSettingRoomTemplate", RoomTemplateTile, PageId::EditTemplate,
     "Are you sure to delete template %s and all the information associated with it?", roomTemplateEntries,
     addRoomTemplates, readRoomTemplateEntry, removeRoomTemplate, false},
};

} // namespace

TileListPage::TileListPage(const QString &id, const QString &name, RoomConfigKind kind, QWidget *parent)
    : MyDialog(id, name, parent), m_kind(kinds[int(kind)])
{
    if (objectName().isEmpty())
        setObjectName(m_kind.objectName);
    m_grid = addLazyGridCanvas(this, 300, 160);
    m_grid->setMaker([this](int index, QWidget *cardParent) { return makeTile(index, cardParent); });
    if (!m_kind.nearTheViewOnly)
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
    const StoreRead<QVector<DeviceListEntry>> read = m_kind.list();
    if (!read.ok()) {
        // An empty grid would say the project has none; the add tile stays away as well, as whatever it added
        // could not be listed.
        entries.clear();
        m_grid->reset(0, gScreenWidth);
        StationHub::toast(tr("Read failed!"));
        return;
    }
    entries = *read;
    m_grid->reset(entries.size() + 1, gScreenWidth);
}

QWidget *TileListPage::makeTile(int index, QWidget *parent)
{
    if (index >= entries.size()) {
        auto *tile = new ManagerItem(AddTile, 0, QString(), QString(), false, TileGrid::addColor, 300, 160, parent);
        connect(tile, &ManagerItem::signalsEdit, this, &TileListPage::slotsEdit);
        return tile;
    }
    const DeviceListEntry &entry = entries.at(index);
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
        StationHub::toast(tr("Read failed!"));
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
