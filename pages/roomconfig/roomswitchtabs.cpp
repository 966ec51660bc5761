/*
 * Two tabs of the room editor, one for the room's master switch and one for its occupation sensor,
 * each holding an address of subnet, device and channel. A load method fills a tab from
 * DeviceStore for one room and arms the tab with that room's id. Nothing is stored until the hub
 * reports that the room editor page was left; the tab then stores or removes the row once and
 * disarms. A failed read or a refused address also disarms the tab, so the stored row stays as it
 * was.
 */
#include "pages/roomconfig/roomswitchtabs.h"

#include "core/devicestore.h"
#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "materialwidgets/qtmaterialradiobutton.h"
#include "pages/roomconfig/formgrid.h"
#include "shell/pageids.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>

namespace {

// Puts the three captions on labelRow and their fields on the row below, with subnet, device and
// channel in columns 0 to 2, so each tab uses two grid rows starting at labelRow.
void addAddressRow(QGridLayout *grid, int labelRow, QtMaterialLineEdit *subnet, QtMaterialLineEdit *device,
                   QtMaterialLineEdit *channel)
{
    grid->addWidget(new QtMaterialLabel(QCoreApplication::translate("RoomSwitchTabs", "Subnet ID"), nullptr), labelRow,
                    0);
    grid->addWidget(new QtMaterialLabel(QCoreApplication::translate("RoomSwitchTabs", "Device ID"), nullptr), labelRow,
                    1);
    grid->addWidget(new QtMaterialLabel(QCoreApplication::translate("RoomSwitchTabs", "Channel NO"), nullptr), labelRow,
                    2);
    grid->addWidget(subnet, labelRow + 1, 0);
    grid->addWidget(device, labelRow + 1, 1);
    grid->addWidget(channel, labelRow + 1, 2);
}

// The editors store on leaving the room editor: a failed store leaves the stored switch as it was and says so.
void tellSaveFailed(bool saved)
{
    if (!saved)
        StationHub::toast(QCoreApplication::translate("RoomSwitchTabs", "Save failed!"));
}

// A number above 255 is refused when the tab is stored, as every other editor's Save refuses it: capped while
// typed it became 255, the address of every device, and was stored without a word. The stored switch stays.
bool switchAddressFits(const QLineEdit *subnet, const QLineEdit *device, const QLineEdit *channel)
{
    return addressesFit({{QCoreApplication::translate("RoomSwitchTabs", "Subnet ID"), subnet},
                         {QCoreApplication::translate("RoomSwitchTabs", "Device ID"), device},
                         {QCoreApplication::translate("RoomSwitchTabs", "Channel NO"), channel}});
}

} // namespace

PageSettingRoomManagerMaster::PageSettingRoomManagerMaster(QWidget *parent) : MyDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName("PageSettingRoomManagerMaster");
    lineEditSubnet = addressField("lineEditSubnet");
    lineEditDevice = addressField("lineEditDevice");
    lineEditChannel = addressField("lineEditChannel");
    QGridLayout *grid = formGrid();
    addAddressRow(grid, 0, lineEditSubnet, lineEditDevice, lineEditChannel);
    // Rows 0 and 1 hold the address, and the stretch on row 2 keeps them at the top.
    grid->setRowStretch(2, 1);
    setLayout(grid);
    StationHub::onPageLeave(this, [this](const QString &leftId) { slotsPageLeave(leftId); });
}

void PageSettingRoomManagerMaster::loadMaster(int room)
{
    // The id set here arms the store on leaving, and it stays set only while the fields show this
    // room's row.
    roomId = room;
    // The fields are cleared first, so a room without a master switch shows empty fields rather
    // than those of the previous room.
    lineEditSubnet->clear();
    lineEditDevice->clear();
    lineEditChannel->clear();
    const StoreRead<std::optional<StoredSwitch>> master = DeviceStore::readMaster(roomId);
    if (!master.ok()) {
        // The empty fields are not the switch: leaving would delete it.
        roomId = 0;
        StationHub::toastReadFailed(tr("Read failed!"));
    } else if (master->has_value()) {
        lineEditSubnet->setText(QString::asprintf("%d", (*master)->subnet));
        lineEditDevice->setText(QString::asprintf("%d", (*master)->device));
        lineEditChannel->setText(QString::asprintf("%d", (*master)->channel));
    }
}

void PageSettingRoomManagerMaster::slotsPageLeave(QString id)
{
    // Only a leave of the room editor, with a room loaded and read, stores anything. A second
    // leave without a new load finds roomId 0 and does nothing.
    if (id != trPageId(PageId::EditRoom) || roomId <= 0)
        return;
    if (!switchAddressFits(lineEditSubnet, lineEditDevice, lineEditChannel)) {
        roomId = 0;
        return;
    }
    const int subnet = fieldNumber(lineEditSubnet);
    const int device = fieldNumber(lineEditDevice);
    const int channel = fieldNumber(lineEditChannel);
    QString error;
    // All three numbers above zero store the address, for example 1, 20, 3. Any one at zero or
    // below, for example device 0, removes the room's master switch instead.
    tellSaveFailed(subnet > 0 && device > 0 && channel > 0
                       ? DeviceStore::saveMaster(roomId, subnet, device, channel, error)
                       : DeviceStore::removeMaster(roomId, error));
    roomId = 0;
}

PageSettingRoomManagerOccupation::PageSettingRoomManagerOccupation(QWidget *parent) : MyDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName("PageSettingRoomManagerOccupation");
    radioButtonUniversal = new QtMaterialRadioButton(tr("Universal Switch"), nullptr);
    radioButtonUniversal->setObjectName("radioButtonUniversal");
    radioButtonRelay = new QtMaterialRadioButton(tr("Relay Channel"), nullptr);
    radioButtonRelay->setObjectName("radioButtonRelay");
    group = new QButtonGroup(this);
    group->setExclusive(true);
    // The ids 0 and 1 are the same numbers that loadOccupation reads and slotsPageLeave stores as
    // the type.
    group->addButton(radioButtonUniversal, 0);
    group->addButton(radioButtonRelay, 1);
    radioButtonUniversal->setChecked(true);
    lineEditSubnet = addressField("lineEditSubnet");
    lineEditDevice = addressField("lineEditDevice");
    lineEditChannel = addressField("lineEditChannel");
    lineEditChannel->setText("5");
    labelHint = new QtMaterialLabel(
        tr("The default channel no is 5.If you change the channel value,please confirm again."), nullptr);
    labelHint->setObjectName("labelHint");
    labelHint->setStyleSheet("color:red;");

    auto *radios = new QGridLayout;
    radios->addWidget(radioButtonUniversal, 0, 0);
    radios->addWidget(radioButtonRelay, 0, 1);
    radios->setRowStretch(1, 1);
    QGridLayout *grid = formGrid();
    grid->addLayout(radios, 0, 0, 1, 3);
    addAddressRow(grid, 1, lineEditSubnet, lineEditDevice, lineEditChannel);
    // Row 0 holds the type choice across all three columns, rows 1 and 2 hold the address, row 3
    // holds the hint, and the stretch on row 4 keeps them at the top.
    grid->addWidget(labelHint, 3, 0, 1, 3);
    grid->setRowStretch(4, 1);
    setLayout(grid);

    connect(radioButtonUniversal, &QAbstractButton::clicked, this,
            &PageSettingRoomManagerOccupation::radioButtonOccupationType_clicked);
    connect(radioButtonRelay, &QAbstractButton::clicked, this,
            &PageSettingRoomManagerOccupation::radioButtonOccupationType_clicked);
    StationHub::onPageLeave(this, [this](const QString &leftId) { slotsPageLeave(leftId); });
}

void PageSettingRoomManagerOccupation::loadOccupation(int room)
{
    roomId = room;
    // Reset to the defaults of a new sensor, universal and channel 5, before the read, so a room
    // without a sensor shows those.
    radioButtonUniversal->setChecked(true);
    lineEditSubnet->clear();
    lineEditDevice->clear();
    lineEditChannel->setText("5");
    const StoreRead<std::optional<StoredSwitch>> occupation = DeviceStore::readOccupation(roomId);
    if (!occupation.ok()) {
        // The empty fields are not the sensor: leaving would delete it.
        roomId = 0;
        StationHub::toastReadFailed(tr("Read failed!"));
    } else if (const std::optional<StoredSwitch> &row = *occupation) {
        const int type = row->type;
        if (type == 1)
            radioButtonRelay->setChecked(true);
        else
            radioButtonUniversal->setChecked(type == 0);
        lineEditSubnet->setText(QString::asprintf("%d", row->subnet));
        lineEditDevice->setText(QString::asprintf("%d", row->device));
        lineEditChannel->setText(QString::asprintf("%d", row->channel));
    }
    // Called directly because setChecked does not emit clicked. Without it, the hint would keep
    // the visibility left by the previous room's type.
    radioButtonOccupationType_clicked();
}

void PageSettingRoomManagerOccupation::radioButtonOccupationType_clicked()
{
    // The hint is visible only while Universal is checked.
    labelHint->setVisible(radioButtonUniversal->isChecked());
}

void PageSettingRoomManagerOccupation::slotsPageLeave(QString id)
{
    if (id != trPageId(PageId::EditRoom) || roomId <= 0)
        return;
    if (!switchAddressFits(lineEditSubnet, lineEditDevice, lineEditChannel)) {
        roomId = 0;
        return;
    }
    const int subnet = fieldNumber(lineEditSubnet);
    const int device = fieldNumber(lineEditDevice);
    const int channel = fieldNumber(lineEditChannel);
    QString error;
    tellSaveFailed(
        subnet > 0 && device > 0 && channel > 0
            ? DeviceStore::saveOccupation(roomId, radioButtonRelay->isChecked() ? 1 : 0, subnet, device, channel, error)
            : DeviceStore::removeOccupation(roomId, error));
    roomId = 0;
}
