/*
 * Builds the add-room form and fills the region and template lists from the stores. The floor list
 * is reloaded whenever a region is chosen. On Add, the dialog checks the inputs, resolves the
 * template and writes the rooms in one RoomStore::addSeries call. Read failures are reported
 * through signalsInformation rather than leaving a list silently empty.
 */
#include "pages/roomconfig/roomadddlg.h"

#include "core/globals.h"
#include "core/roomcreation.h"
#include "core/roomstore.h"
#include "core/templatestore.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialcheckbox.h"
#include "materialwidgets/qtmaterialcombobox.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "pages/roomconfig/formgrid.h"

#include <QGridLayout>

RoomAddDlg::RoomAddDlg(QWidget *parent) : AddDialogFrame(QStringLiteral("RoomAddDlg"), tr("Add Room"), parent)
{
    // Region and floor accept typed text, so a room can go into a region or floor the store does
    // not have yet. The template must be one of the listed rows.
    comboBoxRegion = new QtMaterialComboBox(nullptr);
    comboBoxRegion->setObjectName("comboBoxRegion");
    comboBoxRegion->setEditable(true);
    comboBoxFloor = new QtMaterialComboBox(nullptr);
    comboBoxFloor->setObjectName("comboBoxFloor");
    comboBoxFloor->setEditable(true);
    lineEditRoomName = new QtMaterialLineEdit(nullptr);
    lineEditRoomName->setObjectName("lineEditRoomName");
    comboBoxTemplate = new QtMaterialComboBox(nullptr);
    comboBoxTemplate->setObjectName("comboBoxTemplate");
    comboBoxTemplate->setEditable(false);
    checkBoxAddInBulk = new QtMaterialCheckBox(tr("Add In Bulk"), nullptr);
    checkBoxAddInBulk->setObjectName("checkBoxAddInBulk");
    lineEditNumber = new QtMaterialLineEdit(nullptr);
    lineEditNumber->setObjectName("lineEditNumber");
    // The count starts at 1 and stays disabled until Add In Bulk is checked.
    lineEditNumber->setText("1");
    lineEditNumber->setEnabled(false);

    QGridLayout *form = formGrid();
    form->setSpacing(-1);
    form->addWidget(new QtMaterialLabel(tr("Region Name:"), nullptr), 0, 0);
    form->addWidget(comboBoxRegion, 0, 1);
    form->addWidget(new QtMaterialLabel(tr("Floor Name:"), nullptr), 1, 0);
    form->addWidget(comboBoxFloor, 1, 1);
    form->addWidget(new QtMaterialLabel(tr("Room Name:"), nullptr), 2, 0);
    form->addWidget(lineEditRoomName, 2, 1);
    form->addWidget(new QtMaterialLabel(tr("Room Template:"), nullptr), 3, 0);
    form->addWidget(comboBoxTemplate, 3, 1);
    form->addWidget(checkBoxAddInBulk, 4, 1);
    form->addWidget(new QtMaterialLabel(tr("Number Of Room:"), nullptr), 5, 0);
    form->addWidget(lineEditNumber, 5, 1);
    form->setRowStretch(6, 1);
    setBody(form, QSize(500, 500));

    // A list that could not be read is told, not offered empty: the dialog would add the region again.
    const StoreRead<QStringList> regionNames = RoomStore::regionNamesInOrder();
    if (regionNames.ok())
        comboBoxRegion->addItems(*regionNames);
    else
        emit signalsInformation(tr("Read failed!"));
    // No region is selected after filling, so the floor list starts empty. The slots are connected
    // only further down, so nothing here loads floors.
    comboBoxRegion->setCurrentIndex(-1);
    const StoreRead<QVector<RoomTemplateRow>> templates = TemplateStore::all();
    if (templates.ok()) {
        for (const RoomTemplateRow &row : *templates)
            comboBoxTemplate->addItem(row.name, row.templateId);
    } else {
        emit signalsInformation(tr("Read failed!"));
    }

    connect(comboBoxRegion, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &RoomAddDlg::comboBoxChange);
    connect(lineEditNumber, &QLineEdit::editingFinished, this, &RoomAddDlg::editingFinished);
    connect(lineEditNumber, &QLineEdit::textChanged, this, &RoomAddDlg::textChanged);
    connect(checkBoxAddInBulk, &QAbstractButton::toggled, this, &RoomAddDlg::checkBoxAddInBulk_toggled);
}

void RoomAddDlg::comboBoxChange(int index)
{
    // Reacts only to the region box's own signal. Index -1 arrives when the box is cleared or has
    // no selection.
    if (sender() != comboBoxRegion || index < 0)
        return;
    comboBoxFloor->clear();
    const StoreRead<std::optional<int>> region = RoomStore::findRegion(comboBoxRegion->itemText(index));
    // A region name the store does not have, such as one just typed, leaves the floor list empty.
    // A failed lookup is carried into floorNames so that it is reported once, below.
    if (region.ok() && !region->has_value())
        return;
    const StoreRead<QStringList> floorNames =
        region.ok() ? RoomStore::floorNamesOfRegion(**region) : StoreFailure{region.error()};
    if (floorNames.ok())
        comboBoxFloor->addItems(*floorNames);
    else
        emit signalsInformation(tr("Read failed!"));
}

void RoomAddDlg::editingFinished()
{
    if (lineEditNumber->text().isEmpty())
        lineEditNumber->setText("1");
}

void RoomAddDlg::textChanged(QString text)
{
    // Caps the count: "150" becomes "99". setText fires this slot again with "99", which passes
    // the check. Text that is not a number converts to 0 and is left as it is.
    if (text.toInt() > 99)
        lineEditNumber->setText("99");
}

void RoomAddDlg::checkBoxAddInBulk_toggled(bool checked)
{
    lineEditNumber->setEnabled(checked);
}

void RoomAddDlg::pushButtonAdd_clicked()
{
    RoomSeries series;
    series.regionName = comboBoxRegion->currentText();
    series.floorName = comboBoxFloor->currentText();
    series.roomName = lineEditRoomName->text();
    if (series.regionName.isEmpty() || series.floorName.isEmpty() || series.roomName.isEmpty()) {
        emit signalsInformation(tr("Please input the complete content!"));
        return;
    }
    // The template box is not editable, so -1 here means no template is listed or selected.
    if (comboBoxTemplate->currentIndex() < 0) {
        StationHub::toast(tr("Please add room template!"));
        return;
    }
    series.templateId = comboBoxTemplate->currentData().toInt();
    const StoreRead<std::optional<RoomTemplateRow>> chosen = TemplateStore::read(series.templateId);
    if (!chosen.ok()) {
        emit signalsInformation(tr("Read failed!"));
        return;
    }
    // The chosen template no longer exists, so the dialog closes without writing any room.
    if (!chosen->has_value()) {
        accept();
        return;
    }
    if (checkBoxAddInBulk->isChecked()) {
        // Text that is no positive integer adds no room.
        series.count = lineEditNumber->text().toInt();
        // For example, "3" sets count 3 and numbered, while "1" sets count 1 and leaves numbered
        // false.
        series.numbered = series.count > 1;
    }
    QString error;
    if (!RoomStore::addSeries(series, error)) {
        // The dialog stays open, so the user can correct the input and try again.
        emit signalsInformation(tr("Save failed!"));
        return;
    }
    accept();
}
