/*
 * Grid tab listing one owner's devices. refreshList rebuilds the tiles from the subclass's
 * listDevices, appends an add tile and wires each tile's signals to the slots. Editing the add
 * tile first checks the kind's limit through countDevices, then asks nextId for a fresh id.
 * Editing a device tile uses that tile's id, and either way the editor page opens with the device
 * and owner ids. Delete acts only on a tile currently in the grid; it removes the device, rebuilds
 * the grid, and on success runs afterDelete. The slots use the owner that refreshList last stored.
 */
#include "pages/roomconfig/devicelisttab.h"

#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "shell/manageritem.h"
#include "shell/pageids.h"
#include "shell/tilegrid.h"

#include <QCoreApplication>

DeviceListTab::DeviceListTab(const DeviceListKind &kind, QWidget *parent) : MyDialog(parent), m_kind(kind)
{
    groupBox = addTileCanvas(this);
    m_grid = new TileGrid(groupBox, 192, 192, this);
}

void DeviceListTab::refreshList(int ownerId)
{
    m_ownerId = ownerId;
    // Every path out of this method calls finish after begin, including the failed read.
    m_grid->begin(gScreenWidth);
    const StoreRead<QVector<DeviceListEntry>> entries = listDevices(ownerId);
    if (!entries.ok()) {
        // An empty tab would say the owner has none. Without its list the limit cannot be kept, so no add tile.
        m_grid->finish();
        StationHub::toastReadFailed(tr("Read failed!"));
        return;
    }
    for (const DeviceListEntry &entry : *entries) {
        ManagerItem *tile = m_grid->addItemTile(m_kind.tileKind, entry.id, entry.name, entry.picture, true);
        connect(tile, &ManagerItem::signalsEdit, this, &DeviceListTab::slotsEdit);
        connect(tile, &ManagerItem::signalsDelete, this, &DeviceListTab::slotsDelete);
    }
    // Only the edit signal is connected for the add tile; it has no delete handling here.
    connect(m_grid->addAddTile(), &ManagerItem::signalsEdit, this, &DeviceListTab::slotsEdit);
    m_grid->finish();
}

StoreRead<int> DeviceListTab::countDevices(int ownerId)
{
    const StoreRead<QVector<DeviceListEntry>> entries = listDevices(ownerId);
    if (!entries.ok())
        return StoreFailure{entries.error()};
    return entries->size();
}

void DeviceListTab::slotsEdit(int type, int id)
{
    int deviceId = id;
    if (type == AddTile) {
        // A limit of 0 skips the count entirely. With a limit of 8 and 8 devices counted, the add
        // is refused.
        if (m_kind.limit > 0) {
            const StoreRead<int> count = countDevices(m_ownerId);
            if (!count.ok()) {
                StationHub::toastReadFailed(tr("Read failed!"));
                return;
            }
            if (*count >= m_kind.limit) {
                StationHub::toast(tr("Beyond the limit!"));
                return;
            }
        }
        const StoreRead<int> next = m_kind.nextId(m_ownerId);
        if (!next.ok()) {
            StationHub::toastReadFailed(tr("Read failed!"));
            return;
        }
        deviceId = *next;
    } else if (type != m_kind.tileKind) {
        return;
    }
    // The device id goes first and the owner id second, the order
    // DeviceInformationPage::slotsPageEnter reads them in.
    StationHub::navigate(trPageId(m_kind.pageId), QCoreApplication::translate("DeviceListTab", m_kind.pageName),
                         QString::asprintf("%d", deviceId), QString::asprintf("%d", m_ownerId));
}

void DeviceListTab::slotsDelete(int type, int id)
{
    if (type != m_kind.tileKind)
        return;
    // A delete for an id that no tile of this kind shows is dropped without touching storage.
    bool shown = false;
    for (QWidget *tile : m_grid->tiles()) {
        auto *item = qobject_cast<ManagerItem *>(tile);
        if (item && item->type() == m_kind.tileKind && item->id() == id) {
            shown = true;
            break;
        }
    }
    if (!shown)
        return;

    // A device goes whole or not at all: a light with its placement, a panel with its message history.
    const bool ok = removeDevice(id, m_ownerId);

    // Rebuilt whether or not the removal worked, so the grid shows what storage now holds.
    refreshList(m_ownerId);
    if (!ok)
        StationHub::toast(tr("Delete failed!"));
    // afterDelete runs only on success, after the grid has been rebuilt.
    if (ok && m_kind.afterDelete)
        m_kind.afterDelete(id);
}
