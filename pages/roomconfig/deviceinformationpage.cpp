/*
 * Base of the device editor pages. The constructor creates the name field and the Save button,
 * then subscribes to page entry through the hub, which passes two strings on to slotsPageEnter.
 * Entering a visible page resets the name, the ids and the read-failure flag, then calls the
 * subclass's load. Save checks for a name and for an earlier failed read before it calls the
 * subclass's save. The subclass reports the outcome through finishSave, and a stored save
 * navigates to the owner page with the owner id.
 */
#include "pages/roomconfig/deviceinformationpage.h"

#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "materialwidgets/qtmaterialtheme.h"
#include "shell/pageids.h"

DeviceInformationPage::DeviceInformationPage(const QString &id, const QString &name, const char *objectName,
                                             const char *ownerPageId, QWidget *parent)
    : MyDialog(id, name, parent), m_ownerPageId(ownerPageId)
{
    if (this->objectName().isEmpty())
        setObjectName(objectName);
    resize(400, 300);
    setWindowTitle("Dialog");

    // Created without a parent; the subclass puts it in its own layout, and setting that layout
    // reparents it to the page.
    lineEditName = new QtMaterialLineEdit(nullptr);
    lineEditName->setObjectName("lineEditName");
    saveButton = new QtMaterialFlatButton(QtMaterialTheme::icon("content", "save"), tr("Save"), 7, nullptr);
    saveButton->setObjectName("pushButtonSave");

    connect(saveButton, &QtMaterialFlatButton::clicked, this, &DeviceInformationPage::pushButtonSave_clicked);
    // The hub calls back with the device id first and the owner id second.
    StationHub::onPageEnter(this, [this](const QString &prm1, const QString &prm2) { slotsPageEnter(prm1, prm2); });
}

void DeviceInformationPage::slotsPageEnter(QString device, QString owner)
{
    // An entry for a hidden page is ignored, so its form and ids stay as they were.
    if (!isVisible())
        return;
    lineEditName->clear();
    // toInt gives 0 for text that is not a number, so a malformed parameter loads device 0.
    deviceId = device.toInt();
    ownerId = owner.toInt();
    // Cleared before load, because load sets it again through tellReadFailed when a read fails.
    m_readFailed = false;
    load();
}

void DeviceInformationPage::pushButtonSave_clicked()
{
    // No device is stored without a name.
    if (lineEditName->text().isEmpty()) {
        askForCompleteContent();
        return;
    }
    // Without the stored device the page could only guess between adding and updating it.
    if (m_readFailed) {
        finishSave(false);
        return;
    }
    save();
}

void DeviceInformationPage::tellReadFailed()
{
    m_readFailed = true;
    StationHub::toastReadFailed(tr("Read failed!"));
}

void DeviceInformationPage::askForCompleteContent()
{
    StationHub::toast(tr("Please input the complete content!"));
}

void DeviceInformationPage::finishSave(bool saved)
{
    if (!saved) {
        StationHub::toast(tr("Save failed!"));
        return;
    }
    // The owner page serves as both the page id and the title; it is entered with the owner id as
    // its first parameter and a translated "0" as its second.
    StationHub::navigate(trPageId(m_ownerPageId), trPageId(m_ownerPageId), QString::asprintf("%d", ownerId), tr("0"));
}
