/*
 * Shared form of the air conditioner and floor heating pages. The base builds the address fields
 * and the hide box, lays the form out, reads the device row into it, and validates and stores it.
 * readRow sets exists and readFailed; storeRow then uses them to choose update or insert and to
 * refuse a save after a failed read. Each subclass fills the channel its own way in load and
 * passes type and channel to storeRow in save. An air conditioner is type 0 with a typed number or
 * type 1 with a patch; floor heating is always type 0.
 */
#include "pages/roomconfig/climateinformation.h"

#include "core/climatestore.h"
#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialcheckbox.h"
#include "materialwidgets/qtmaterialcombobox.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "materialwidgets/qtmaterialradiobutton.h"
#include "shell/pageids.h"

#include <QButtonGroup>
#include <QGridLayout>

ClimateInformationPage::ClimateInformationPage(const QString &id, const QString &name, const char *objectName,
                                               QWidget *parent)
    : DeviceInformationPage(id, name, objectName, PageId::EditRoom, parent)
{
    lineEditSubnet = addressField("lineEditSubnet");
    lineEditDevice = addressField("lineEditDevice");
    lineEditChannel = addressField("lineEditChannel");
    checkBoxHide = new QtMaterialCheckBox(tr("Hide Room Temperature"), nullptr);
    checkBoxHide->setObjectName("checkBoxHide");
}

// Labels go in row 0 and fields in row 1, with the third column titled by the caller.
QGridLayout *ClimateInformationPage::addressGrid(const QString &numberLabel)
{
    QGridLayout *grid = formGrid();
    grid->addWidget(new QtMaterialLabel(tr("Subnet ID"), nullptr), 0, 0);
    grid->addWidget(new QtMaterialLabel(tr("Device ID"), nullptr), 0, 1);
    grid->addWidget(new QtMaterialLabel(numberLabel, nullptr), 0, 2);
    grid->addWidget(lineEditSubnet, 1, 0);
    grid->addWidget(lineEditDevice, 1, 1);
    grid->addWidget(lineEditChannel, 1, 2);
    grid->setRowStretch(2, 1);
    return grid;
}

void ClimateInformationPage::setClimateForm(const QString &nameLabel, QLayout *control, QGridLayout *address)
{
    QGridLayout *nameGrid = formGrid();
    nameGrid->addWidget(new QtMaterialLabel(nameLabel, nullptr), 0, 0);
    nameGrid->addWidget(lineEditName, 1, 0);
    nameGrid->setRowStretch(2, 1);

    QGridLayout *page = formGrid();
    // row counts up, so a missing control layout leaves no empty row between the name and the
    // address.
    int row = 0;
    page->addWidget(saveButton, row++, 0, Qt::AlignRight);
    page->addLayout(nameGrid, row++, 0);
    if (control)
        page->addLayout(control, row++, 0);
    page->addLayout(address, row++, 0);
    page->addWidget(checkBoxHide, row++, 0);
    page->setRowStretch(row, 1);
    setLayout(page);
}

bool ClimateInformationPage::readRow(ClimateRow &row)
{
    // The fields are cleared first, so a device without a row shows an empty address and an
    // unchecked box.
    exists = false;
    readFailed = false;
    lineEditSubnet->clear();
    lineEditDevice->clear();
    lineEditChannel->clear();
    checkBoxHide->setChecked(false);
    // A read that works but finds no row is a new device: exists and readFailed both stay false.
    const StoreRead<std::optional<ClimateRow>> read = ClimateStore::findDevice(ownerId, deviceId);
    if (read.ok() && read->has_value()) {
        // The channel is left to the caller, because where it is shown depends on the device type.
        row = **read;
        lineEditName->setText(row.remark);
        lineEditSubnet->setText(QString::asprintf("%d", row.subnet));
        lineEditDevice->setText(QString::asprintf("%d", row.device));
        checkBoxHide->setChecked(row.roomTemperatureType > 0);
        exists = true;
    } else if (!read.ok()) {
        readFailed = true;
        StationHub::toastReadFailed(tr("Read failed!"));
    }
    return exists;
}

void ClimateInformationPage::storeRow(int type, int channel, const QList<NamedField> &typedChannel)
{
    const int subnet = fieldNumber(lineEditSubnet);
    const int device = fieldNumber(lineEditDevice);
    // A 0 from either address field or from the channel asks for the complete content and saves
    // nothing.
    if (subnet == 0 || device == 0 || channel == 0) {
        askForCompleteContent();
        return;
    }
    // The typed channel field is checked along with the address when there is one; an infra-red
    // patch passes none.
    if (!addressesFit(QList<NamedField>{{tr("Subnet ID"), lineEditSubnet}, {tr("Device ID"), lineEditDevice}} +
                      typedChannel))
        return;
    // Without knowing whether the row exists, a save could only guess between update and insert. A stored row
    // loses the run-time state the panels kept in it.
    QString error;
    // After a failed read, saveDevice is not called at all and finishSave gets false.
    finishSave(!readFailed && ClimateStore::saveDevice(exists, ownerId, deviceId, type, lineEditName->text(), subnet,
                                                       device, channel, checkBoxHide->isChecked() ? 1 : 0, error));
}

PageSettingRoomManagerACInformation::PageSettingRoomManagerACInformation(const QString &id, const QString &name,
                                                                         QWidget *parent)
    : ClimateInformationPage(id, name, "PageSettingRoomManagerACInformation", parent)
{
    radioButtonPanel = new QtMaterialRadioButton(tr("Panel"), nullptr);
    radioButtonPanel->setObjectName("radioButtonPanel");
    radioButtonIR = new QtMaterialRadioButton(tr("IR"), nullptr);
    radioButtonIR->setObjectName("radioButtonIR");
    group = new QButtonGroup(this);
    // Exclusive, so exactly one of Panel and IR is checked once Panel is set below.
    group->setExclusive(true);
    group->addButton(radioButtonPanel, 0);
    group->addButton(radioButtonIR, 1);
    radioButtonPanel->setChecked(true);
    comboBoxPatch = new QtMaterialComboBox(nullptr);
    comboBoxPatch->setObjectName("comboBoxPatch");
    comboBoxPatch->setEditable(false);
    // Entry index i stands for channel i + 1: Patch A is 1 and Patch B is 2.
    comboBoxPatch->addItems({tr("Patch A"), tr("Patch B")});
    comboBoxPatch->setMinimumWidth(200);
    comboBoxPatch->hide();

    auto *control = formGrid();
    control->addWidget(new QtMaterialLabel(tr("Control Via "), nullptr), 0, 0);
    control->addWidget(radioButtonPanel, 0, 1);
    control->addWidget(radioButtonIR, 0, 2);
    control->setColumnStretch(3, 1);
    control->setRowStretch(1, 1);
    // An infra-red air conditioner's number is its patch, chosen where a panel-controlled one's is typed.
    QGridLayout *address = addressGrid(tr("AC NO"));
    // The list shares the channel field's cell; radioButtonACType_clicked shows only one of the
    // two.
    address->addWidget(comboBoxPatch, 1, 2);
    setClimateForm(tr("AC Name"), control, address);

    connect(radioButtonPanel, &QAbstractButton::clicked, this,
            &PageSettingRoomManagerACInformation::radioButtonACType_clicked);
    connect(radioButtonIR, &QAbstractButton::clicked, this,
            &PageSettingRoomManagerACInformation::radioButtonACType_clicked);
}

void PageSettingRoomManagerACInformation::load()
{
    radioButtonPanel->setChecked(true);
    // A new device, or one on a panel, starts on Panel with Patch B preselected.
    comboBoxPatch->setCurrentIndex(1);
    ClimateRow row;
    if (readRow(row)) {
        if (row.type == 1) {
            radioButtonIR->setChecked(true);
            // Channel 2 selects Patch B; a channel outside 1 to the list's count keeps Patch B.
            if (row.channel >= 1 && row.channel <= comboBoxPatch->count())
                comboBoxPatch->setCurrentIndex(row.channel - 1);
        } else {
            lineEditChannel->setText(QString::asprintf("%d", row.channel));
        }
    }
    // setChecked does not emit clicked, so the fields are switched here to match the loaded type.
    radioButtonACType_clicked();
}

void PageSettingRoomManagerACInformation::radioButtonACType_clicked()
{
    comboBoxPatch->setVisible(radioButtonIR->isChecked());
    lineEditChannel->setVisible(radioButtonPanel->isChecked());
}

void PageSettingRoomManagerACInformation::save()
{
    if (radioButtonIR->isChecked())
        storeRow(1, comboBoxPatch->currentIndex() + 1, {});
    else
        storeRow(0, fieldNumber(lineEditChannel), {{tr("AC NO"), lineEditChannel}});
}

PageSettingRoomManagerFloorHeatInformation::PageSettingRoomManagerFloorHeatInformation(const QString &id,
                                                                                       const QString &name,
                                                                                       QWidget *parent)
    : ClimateInformationPage(id, name, "PageSettingRoomManagerFloorHeatInformation", parent)
{
    setClimateForm(tr("Floor Heat Name"), nullptr, addressGrid(tr("Floor Heat NO")));
}

void PageSettingRoomManagerFloorHeatInformation::load()
{
    ClimateRow row;
    // Floor heating has no control row: its channel is always typed.
    if (readRow(row))
        lineEditChannel->setText(QString::asprintf("%d", row.channel));
}

void PageSettingRoomManagerFloorHeatInformation::save()
{
    // Stored as type 0, with its typed number as the channel.
    storeRow(0, fieldNumber(lineEditChannel), {{tr("Floor Heat NO"), lineEditChannel}});
}
