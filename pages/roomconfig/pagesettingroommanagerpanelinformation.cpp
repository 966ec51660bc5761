/*
 * Editor page for one wall panel of a room; a stored save returns to the room editor. load fills
 * the name, subnet and device fields, and sets exists when the panel is stored, which decides
 * whether save adds or updates it. save requires a nonzero subnet and device of at most 255. A new
 * panel is refused for any address already in use; a stored panel is refused only for a changed
 * address that is in use. Changing a stored panel's address asks for confirmation first, and after
 * a successful update the hub is told to remove the panel's messages.
 */
#include "pages/roomconfig/pagesettingroommanagerpanelinformation.h"

#include "core/devicestore.h"
#include "core/globals.h"
#include "core/messagestore.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "pages/roomconfig/formgrid.h"
#include "shell/orvmessagebox.h"
#include "shell/pageids.h"

#include <QGridLayout>

PageSettingRoomManagerPanelInformation::PageSettingRoomManagerPanelInformation(const QString &id, const QString &name,
                                                                               QWidget *parent)
    : DeviceInformationPage(id, name, "PageSettingRoomManagerPanelInformation", PageId::EditRoom, parent)
{
    lineEditSubnet = addressField("lineEditSubnet");
    lineEditDevice = addressField("lineEditDevice");

    QGridLayout *page = formGrid();
    // The button sits above the right column; the name field spans both columns below the labels.
    page->addWidget(saveButton, 0, 1, Qt::AlignRight);
    page->addWidget(new QtMaterialLabel(tr("Name"), nullptr), 1, 0);
    page->addWidget(lineEditName, 2, 0, 1, 2);
    page->addWidget(new QtMaterialLabel(tr("Subnet ID"), nullptr), 3, 0);
    page->addWidget(new QtMaterialLabel(tr("Device ID"), nullptr), 3, 1);
    page->addWidget(lineEditSubnet, 4, 0);
    page->addWidget(lineEditDevice, 4, 1);
    page->setRowStretch(5, 1);
    setLayout(page);
}

void PageSettingRoomManagerPanelInformation::load()
{
    // Reset first, so a panel that is not found is added by save rather than updated.
    exists = false;
    lineEditSubnet->clear();
    lineEditDevice->clear();
    const StoreRead<std::optional<StoredPanel>> read = DeviceStore::readPanel(ownerId, deviceId);
    if (!read.ok()) {
        tellReadFailed();
    } else if (const std::optional<StoredPanel> &stored = *read) {
        lineEditName->setText(stored->remark);
        lineEditSubnet->setText(QString::asprintf("%d", stored->subnet));
        lineEditDevice->setText(QString::asprintf("%d", stored->device));
        exists = true;
    }
}

void PageSettingRoomManagerPanelInformation::save()
{
    const QString name = lineEditName->text();
    const int subnet = fieldNumber(lineEditSubnet);
    const int device = fieldNumber(lineEditDevice);
    // A 0 stands both for an empty field and for a typed 0.
    if (subnet == 0 || device == 0) {
        askForCompleteContent();
        return;
    }
    if (!addressesFit({{tr("Subnet ID"), lineEditSubnet}, {tr("Device ID"), lineEditDevice}}))
        return;
    // Without knowing whether the address is taken the panel is not stored: two panels could share it.
    const StoreRead<bool> used = DeviceStore::panelAddressUsed(subnet, device);
    if (!used.ok()) {
        finishSave(false);
        return;
    }
    QString error;
    bool ok = true;
    // For a new panel any use of the address blocks the add; for a stored panel, used matters only
    // when the address changes.
    if (!exists) {
        if (*used) {
            StationHub::toast(tr("The subnet id and device id has been used,please input new value!"));
            return;
        }
        ok = DeviceStore::addPanel(ownerId, deviceId, name, subnet, device, error);
    } else {
        // An address that cannot be read would be taken for unchanged, and the history of the old one kept.
        const StoreRead<std::optional<StoredPanel>> stored = DeviceStore::panelAddress(deviceId);
        if (!stored.ok()) {
            finishSave(false);
            return;
        }
        // A stored panel without an address counts as unchanged. Stored 1/20 against typed 1/21,
        // for example, is a change.
        const bool changed = stored->has_value() && ((*stored)->subnet != subnet || (*stored)->device != device);
        if (changed && *used) {
            StationHub::toast(tr("The subnet id and device id has been used,please input new value!"));
            return;
        }
        if (changed) {
            ORVMessageBox box("The subnet id and device id will be changed,the associated message records will be "
                              "deleted,are you sure?",
                              500, 160, false, 2, nullptr);
            // Any answer but accept leaves the panel as stored and the page open.
            if (box.exec() != QDialog::Accepted)
                return;
        }
        // The history goes only together with the new address, and the rest of the station hears of it after.
        ok = DeviceStore::updatePanel(ownerId, deviceId, name, subnet, device, changed, error);
        // The hub is told only after an update that succeeded with a changed address.
        if (ok && changed)
            StationHub::removeMessages(deviceId, 2);
    }
    finishSave(ok);
}
