/*
 * Edits the station's own bus address (subnet and device IDs), the lock password and the number of
 * days records are kept. Each time the page is entered, the four fields are filled from
 * process-wide globals and disabled. A mouse press on any of them then reaches eventFilter, which
 * asks for the unlock dialog and enables the fields only if it is accepted. Saving checks that
 * every field is filled and both IDs are within a byte. It then writes the globals and ini
 * settings, gives the broadcast socket its new local address, purges device-log and message-log
 * records older than the retention, announces a network change on the socket and returns to the
 * Setting page.
 */
#include "pages/settings/pagesettingchangedeviceaddress.h"

#include "core/appsettings.h"
#include "core/databaseinit.h"
#include "core/devicelog.h"
#include "core/globals.h"
#include "core/messagestore.h"
#include "devicelink/broadcastsocket.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "materialwidgets/qtmaterialtheme.h"
#include "shell/pageids.h"
#include "shell/unlockdlg.h"

#include <QEvent>
#include <QGridLayout>
#include <QIntValidator>
#include <climits>

namespace {

// The validator accepts digits only, from 0 up to INT_MAX. The owner is installed as event filter
// so a press on the field reaches its eventFilter.
QtMaterialLineEdit *numberField(const QString &objectName, QWidget *owner)
{
    auto *field = new QtMaterialLineEdit(nullptr);
    field->setObjectName(objectName);
    // No minus sign: a negative retention would put the purge's cutoff in the future.
    field->setValidator(new QIntValidator(0, INT_MAX, field));
    field->installEventFilter(owner);
    return field;
}

QtMaterialLabel *label(const QString &text)
{
    return new QtMaterialLabel(text, nullptr, Qt::WindowFlags());
}

} // namespace

PageSettingChangeDeviceAddress::PageSettingChangeDeviceAddress(const QString &id, const QString &name, QWidget *parent)
    : MyDialog(id, name, parent)
{
    auto *save = new QtMaterialFlatButton(QtMaterialTheme::icon("content", "save"), tr("Save"), 7, nullptr);
    save->setObjectName("pushButtonSave");
    connect(save, &QtMaterialFlatButton::clicked, this, &PageSettingChangeDeviceAddress::pushButtonSave_clicked);

    lineEditSubnetId = numberField("lineEditSubnetId", this);
    lineEditDeviceId = numberField("lineEditDeviceId", this);
    lineEditRetainDays = numberField("lineEditRetainDays", this);
    // The password field gets no validator; it is only masked on screen.
    lineEditLockPassword = new QtMaterialLineEdit(nullptr);
    lineEditLockPassword->setObjectName("lineEditLockPassword");
    lineEditLockPassword->setEchoMode(QLineEdit::Password);
    lineEditLockPassword->installEventFilter(this);
    // This list drives three things: which presses ask for the unlock dialog, what
    // setFieldsEnabled toggles, and which fields must be filled before saving.
    lockable = {lineEditSubnetId, lineEditDeviceId, lineEditLockPassword, lineEditRetainDays};

    auto *mainLayout = new QGridLayout;
    mainLayout->setSpacing(20);
    mainLayout->addWidget(save, 0, 4, Qt::AlignRight);
    mainLayout->addWidget(label(tr("Subnet ID:")), 1, 0);
    mainLayout->addWidget(lineEditSubnetId, 1, 1);
    mainLayout->addWidget(label(tr("Device ID:")), 1, 2);
    mainLayout->addWidget(lineEditDeviceId, 1, 3);
    mainLayout->addWidget(label(tr("Lock Password:")), 2, 0);
    mainLayout->addWidget(lineEditLockPassword, 2, 1, 1, 3);
    mainLayout->addWidget(label(tr("Record Retain Days:")), 3, 0);
    mainLayout->addWidget(lineEditRetainDays, 3, 1, 1, 3);
    mainLayout->setRowStretch(4, 1);
    setLayout(mainLayout);

    // The callback ignores both strings the hub passes and only refreshes the page.
    StationHub::onPageEnter(this, [this](const QString &, const QString &) { slotsPageEnter(); });
    // Only the three numeric fields are connected, and textChanged acts only on the retention
    // field.
    for (QtMaterialLineEdit *field : {lineEditSubnetId, lineEditDeviceId, lineEditRetainDays})
        connect(field, &QLineEdit::textChanged, this, &PageSettingChangeDeviceAddress::textChanged);
}

void PageSettingChangeDeviceAddress::slotsPageEnter()
{
    // While the page is hidden, an entry notice leaves the fields and the lock state as they are.
    if (!isVisible())
        return;
    lineEditSubnetId->setText(gSubId);
    lineEditDeviceId->setText(gDevId);
    lineEditLockPassword->setText(gLockPassword);
    lineEditRetainDays->setText(gRetainDays);
    // Every entry locks the page again, so an unlock lasts only until the next entry.
    unlocked = false;
    setFieldsEnabled(false);
}

void PageSettingChangeDeviceAddress::setFieldsEnabled(bool enabled)
{
    for (QtMaterialLineEdit *field : lockable)
        field->setEnabled(enabled);
}

bool PageSettingChangeDeviceAddress::eventFilter(QObject *watched, QEvent *event)
{
    // Only a press on a listed field while the page is locked opens the dialog. The event goes on
    // to the base filter whatever the dialog returns.
    if (!unlocked && event->type() == QEvent::MouseButtonPress &&
        lockable.contains(qobject_cast<QtMaterialLineEdit *>(watched))) {
        // exec blocks in a modal loop until the dialog closes.
        UnlockDlg dialog(nullptr);
        if (dialog.exec() == QDialog::Accepted) {
            unlocked = true;
            setFieldsEnabled(true);
        }
    }
    return MyDialog::eventFilter(watched, event);
}

void PageSettingChangeDeviceAddress::textChanged(const QString &text)
{
    // sender() is null when the slot is called directly rather than by a signal, and then nothing
    // is done.
    auto *field = qobject_cast<QtMaterialLineEdit *>(sender());
    if (!field)
        return;
    // Only the retention is capped while typing. A bus address above one byte is refused on saving instead: capped,
    // it would become 255, the address of every device.
    if (field == lineEditRetainDays && text.toInt() > 365)
        field->setText("365");
}

void PageSettingChangeDeviceAddress::pushButtonSave_clicked()
{
    // The password counts too: an empty lock password blocks the save.
    for (QtMaterialLineEdit *field : lockable) {
        if (field->text().isEmpty()) {
            StationHub::toast(tr("Please input the complete content"));
            return;
        }
    }
    const QList<QPair<QString, QtMaterialLineEdit *>> addresses = {{tr("Subnet ID"), lineEditSubnetId},
                                                                   {tr("Device ID"), lineEditDeviceId}};
    for (const auto &address : addresses) {
        // The validator already refuses minus signs, so this upper bound of 255 is the only range
        // check; 256 shows the toast and nothing is written.
        if (address.second->text().toInt() > 255) {
            StationHub::toast(tr("%1 cannot be greater than 255!").arg(address.first));
            return;
        }
    }
    // A retention of 0 is replaced by 7 before it is stored; the change stays under the 365 cap in
    // textChanged.
    if (lineEditRetainDays->text().toInt() == 0)
        lineEditRetainDays->setText("7");

    // The globals and settings are written before stationBusAddress is asked for the two bytes
    // that are then handed to the socket.
    gSubId = lineEditSubnetId->text();
    writeIniSetting("address", "subId", gSubId);
    gDevId = lineEditDeviceId->text();
    writeIniSetting("address", "devId", gDevId);
    quint8 subnetId = 0;
    quint8 deviceId = 0;
    stationBusAddress(&subnetId, &deviceId);
    gBroadcastSocket.setLocalAddress(subnetId, deviceId);
    gLockPassword = lineEditLockPassword->text();
    writeIniSetting("address", "lock_password", gLockPassword);
    gRetainDays = lineEditRetainDays->text();
    writeIniSetting("address", "retain_days", gRetainDays);

    // A retention that is no non-negative number gives no cutoff, and then nothing is purged.
    bool purged = true;
    // Both cutoffs come from the same retention text. Since purged starts true, skipping both
    // purges for lack of a cutoff still counts as success.
    const QString logCutoff = retentionCutoff(gRetainDays);
    if (!logCutoff.isEmpty())
        purged = DeviceLogStore::purgeBefore(logCutoff);
    const QString messageCutoff = retentionCutoff(gRetainDays);
    if (!messageCutoff.isEmpty()) {
        QString error;
        // The purge call comes before "&& purged", so the message log is purged even when the
        // device-log purge has failed.
        purged = MessageStore::purgeLogBefore(messageCutoff, error) && purged;
    }

    // The settings are stored either way; the records that outlived the retention stay until the next purge.
    StationHub::toast(purged ? tr("Change successfully")
                             : tr("Change successfully, but the old records could not be "
                                  "deleted!"));
    // The socket's signals are emitted on its behalf in this order: network state off, then open.
    emit gBroadcastSocket.signalsNetworkStateChanged(false);
    emit gBroadcastSocket.signalsNetworkOpen();
    // The page returns to the Setting page, with Setting given as both page ids.
    StationHub::navigate(trPageId(PageId::Setting), trPageId(PageId::Setting), "", "");
}
