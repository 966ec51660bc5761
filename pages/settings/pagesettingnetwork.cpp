/*
 * Edits a project's network gateway settings: subnet and device IDs, gateway MAC and 4-character
 * password, how the gateway reaches a server (disabled, by IP or by domain), a router domain name
 * and this host's address. On page entry, the project list and the current project's stored record
 * fill the form, which then stays locked until the unlock dialog asked for by eventFilter is
 * accepted. Gateway traffic goes through the GatewayExchange member. It reads the form through
 * gatewayForm, drives the progress indicator, and answers with signals that fill fields, report
 * failures or, through completeSet, let a synchronised save reach the database. The loading flag,
 * set by slotsPageEnter and by FillingScope, stops comboBoxChange from acting on combo changes the
 * code makes itself.
 */
#include "pages/settings/pagesettingnetwork.h"

#include "core/databaseinit.h"
#include "core/deviceconversions.h"
#include "core/globals.h"
#include "core/hostaddress.h"
#include "core/networkstore.h"
#include "core/projectlist.h"
#include "devicelink/broadcastsocket.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/picturefile.h"
#include "materialwidgets/qprogressindicator.h"
#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmaterialcombobox.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "materialwidgets/qtmaterialradiobutton.h"
#include "materialwidgets/qtmaterialscrollbar.h"
#include "materialwidgets/qtmaterialtheme.h"
#include "model/projectswitch.h"
#include "shell/orvmessagebox.h"
#include "shell/pageids.h"
#include "shell/unlockdlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkInterface>
#include <QRegularExpressionValidator>
#include <QScroller>

namespace {

// This caps the length of the domain combo's editor.
constexpr int domainLength = 48;

// The text is only marked for translation here under the class's context, so tr(searchHint) inside
// the class finds its translation.
const char *const searchHint = QT_TRANSLATE_NOOP(
    "PageSettingNetwork", "Enable device join,you need to press the PRG button on the module for 7 seconds to allow "
                          "the new network setting to be saved by the software!");

// Selects the item of exactly that text, appending it first when the list lacks it.
void selectOrAppend(QComboBox *combo, const QString &text)
{
    // The match is exact and case-sensitive, so "ab" and "AB" become separate items.
    int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        combo->addItem(text);
        // addItem appends at the end, so the new item's index is count - 1.
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

// Fills a combo box with the list and leaves no item selected (an empty list would otherwise select its
// first new item).
void fillUnselected(QComboBox *combo, const QStringList &items)
{
    // clear emits currentIndexChanged(-1), which comboBoxChange ignores because the index is below
    // 0.
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
}

// Restores the filling flag it found when it goes out of scope.
class FillingScope
{
public:
    // Saving the prior value lets scopes nest. Inside slotsPageEnter, loading is already true, so
    // the scope in loadNetworkFromDatabase restores true rather than clearing it early.
    explicit FillingScope(bool &filling) : flag(filling), before(filling) { flag = true; }
    ~FillingScope() { flag = before; }

private:
    bool &flag;
    bool before;
};

} // namespace

PageSettingNetwork::PageSettingNetwork(const QString &id, const QString &name, QWidget *parent,
                                       std::function<void()> beforeLeaving)
    : MyDialog(id, name, parent), beforeLeavingProject(std::move(beforeLeaving))
{
    auto *title = new QtMaterialLabel(tr("Project Network Options"), nullptr);

    searchLabel = new QtMaterialLabel(nullptr);
    searchLabel->setObjectName("labelSearch");
    // The icon is scaled into a fixed 32 x 32 label.
    searchLabel->setFixedSize(32, 32);
    searchLabel->setPixmap(picturePixmap(":/myImages/png/icon-search.png"));
    searchLabel->setScaledContents(true);
    searchLabel->setToolTip(tr(searchHint));

    saveButton = new QtMaterialFlatButton(QtMaterialTheme::icon("content", "save"), tr("Save"), 7, nullptr);
    saveButton->setObjectName("pushButtonSave");

    auto *header = new QHBoxLayout;
    header->addWidget(title, 1);
    header->addWidget(searchLabel, 0, Qt::AlignRight);
    header->addWidget(saveButton, 0, Qt::AlignRight);

    projectCombo = new QtMaterialComboBox(nullptr);
    projectCombo->setObjectName("comboBoxProject");
    projectCombo->setEditable(false);

    subnetEdit = new QtMaterialLineEdit(nullptr);
    subnetEdit->setObjectName("lineEditSubnetId");
    // These validators allow any int. The 255 limit on both IDs is checked only when saving.
    subnetEdit->setValidator(new QIntValidator(subnetEdit));
    deviceEdit = new QtMaterialLineEdit(nullptr);
    deviceEdit->setObjectName("lineEditDeviceId");
    deviceEdit->setValidator(new QIntValidator(deviceEdit));
    auto *address = new QGridLayout;
    address->addWidget(new QtMaterialLabel(tr("Subnet ID"), nullptr), 0, 0);
    address->addWidget(new QtMaterialLabel(tr("Device ID"), nullptr), 0, 1);
    address->addWidget(subnetEdit, 1, 0);
    address->addWidget(deviceEdit, 1, 1);

    macCombo = new QtMaterialComboBox(nullptr);
    macCombo->setObjectName("comboBoxMac");
    macCombo->setEditable(true);
    // The mask expects eight two-digit hex groups separated by dashes; isMacAddressComplete checks
    // on saving that all eight are present.
    macCombo->lineEdit()->setInputMask("hh-hh-hh-hh-hh-hh-hh-hh");

    passwordEdit = new QtMaterialLineEdit(nullptr);
    passwordEdit->setObjectName("lineEditPassword");
    passwordEdit->setEchoMode(QLineEdit::Password);
    // The 4-character limit matches the save check, which accepts a password only when it is empty
    // or exactly 4 characters.
    passwordEdit->setMaxLength(4);

    disableRadio = new QtMaterialRadioButton(tr("Disable"), nullptr);
    disableRadio->setObjectName("radioButtonDisable");
    serverIpRadio = new QtMaterialRadioButton(tr("Server IP"), nullptr);
    serverIpRadio->setObjectName("radioButtonServerIp");
    domainRadio = new QtMaterialRadioButton(tr("Domain"), nullptr);
    domainRadio->setObjectName("radioButtonDomain");
    serverTypeGroup = new QButtonGroup(this);
    // The button ids are the ServerType values, and the group keeps only one radio checked at a
    // time.
    serverTypeGroup->addButton(disableRadio, Disable);
    serverTypeGroup->addButton(serverIpRadio, ServerIp);
    serverTypeGroup->addButton(domainRadio, Domain);
    // Disable is checked from the start, so the page opens with no server mode.
    disableRadio->setChecked(true);
    auto *radios = new QHBoxLayout;
    radios->addWidget(disableRadio);
    radios->addWidget(serverIpRadio);
    radios->addWidget(domainRadio);

    serverCombo = new QtMaterialComboBox(nullptr);
    serverCombo->setObjectName("comboBoxServer");
    serverCombo->setEditable(true);
    // Typing is limited to a dotted IPv4 address with each part from 0 to 255. Items added by code
    // are not checked against it.
    serverCombo->setValidator(new QRegularExpressionValidator(
        QRegularExpression("\\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9]["
                           "0-9]?)\\b"),
        serverCombo));
    serverCombo->setEnabled(false);
    domainCombo = new QtMaterialComboBox(nullptr);
    domainCombo->setObjectName("comboBoxDomain");
    domainCombo->setEditable(true);
    domainCombo->lineEdit()->setMaxLength(domainLength);
    domainCombo->setEnabled(false);
    // Both server combos share cell (0, 0) of the server grid, and radioButtonServerStyle_clicked
    // decides which one is shown.
    domainCombo->setVisible(false);
    auto *server = new QGridLayout;
    server->setContentsMargins(0, 0, 0, 0);
    server->addWidget(serverCombo, 0, 0);
    server->addWidget(domainCombo, 0, 0);

    routerDomainEdit = new QtMaterialLineEdit(nullptr);
    routerDomainEdit->setObjectName("lineEditRouterDomain");

    hostCombo = new QtMaterialComboBox(nullptr);
    hostCombo->setObjectName("comboBoxHost");
    hostCombo->setEditable(false);

    // The fields scroll below the header, with their scroll bar always drawn: on a small screen (1366 x 768) the
    // last of them lie below the window, and a bar that shows only under the mouse would not tell anyone so.
    auto *grid = new QGridLayout;
    grid->setSpacing(20);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QtMaterialLabel(tr("Project Name"), nullptr), 0, 0);
    grid->addWidget(projectCombo, 1, 0);
    grid->addLayout(address, 2, 0);
    grid->addWidget(new QtMaterialLabel(tr("MAC Address"), nullptr), 3, 0);
    grid->addWidget(macCombo, 4, 0);
    grid->addWidget(new QtMaterialLabel(tr("Password"), nullptr), 5, 0);
    grid->addWidget(passwordEdit, 6, 0);
    grid->addLayout(radios, 7, 0);
    grid->addLayout(server, 8, 0);
    grid->addWidget(new QtMaterialLabel(tr("Domain Name(By Router)"), nullptr), 9, 0);
    grid->addWidget(routerDomainEdit, 10, 0);
    grid->addWidget(new QtMaterialLabel(tr("Host Address"), nullptr), 11, 0);
    grid->addWidget(hostCombo, 12, 0);
    grid->setRowStretch(13, 1);
    auto *fields = new QWidget(nullptr);
    fields->setObjectName("networkFields");
    fields->setLayout(grid);
    auto *canvas = new QtMaterialCanvas(nullptr);
    canvas->setObjectName("canvasFields");
    canvas->setWidget(fields);
    // Resizable contents make the fields widget follow the canvas's width.
    canvas->setWidgetResizable(true);
    // The canvas paints the page's colour behind the fields; filled with its own window colour (the scroll area
    // turns that on) the form would be a light grey panel under the white captions.
    fields->setAutoFillBackground(false);
    // If the bar is not a QtMaterialScrollBar, the cast yields null and the bar keeps its default
    // behaviour.
    if (auto *bar = qobject_cast<QtMaterialScrollBar *>(canvas->verticalScrollBar()))
        bar->setHideOnMouseOut(false);
    // A form is scrolled by its bar and the wheel, not dragged: a press goes to the field at once (a locked one
    // asks for the password) and a drag in a field selects its text.
    QScroller::ungrabGesture(canvas->viewport());

    auto *page = new QGridLayout;
    page->setSpacing(20);
    page->addLayout(header, 0, 0);
    page->addWidget(canvas, 1, 0);
    page->setRowStretch(1, 1);
    setLayout(page);

    // The indicator is a child of the page but sits in no layout.
    progress = new QProgressIndicator(this);
    progress->setObjectName("progressIndicator");
    progress->setColor(Qt::green);

    // The exchange calls back for the form when it needs it, so it always sees the current field
    // values.
    exchange.setFormReader([this] { return gatewayForm(); });
    // With progress as the connection's context, the connection is dropped if the indicator is
    // destroyed.
    connect(&exchange, &GatewayExchange::waitingChanged, progress, [this](bool waiting) {
        if (waiting)
            progress->startAnimation();
        else
            progress->stopAnimation();
    });
    connect(&exchange, &GatewayExchange::gatewayFound, this, &PageSettingNetwork::showGatewayFound);
    connect(&exchange, &GatewayExchange::serverSettingsRead, this, &PageSettingNetwork::showServerSettings);
    connect(&exchange, &GatewayExchange::domainRead, this, &PageSettingNetwork::showDomain);
    connect(&exchange, &GatewayExchange::setConfirmed, this, &PageSettingNetwork::completeSet);
    connect(&exchange, &GatewayExchange::failed, this, &PageSettingNetwork::showFailure);

    connect(&gBroadcastSocket, &BroadcastSocket::signalsPageEnter, this, &PageSettingNetwork::slotsPageEnter);
    // Both combos share one handler, which branches on sender().
    connect(projectCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PageSettingNetwork::comboBoxChange);
    connect(macCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PageSettingNetwork::comboBoxChange);
    for (QAbstractButton *radio : serverTypeGroup->buttons())
        connect(radio, &QAbstractButton::clicked, this, &PageSettingNetwork::radioButtonServerStyle_clicked);
    connect(searchLabel, &QtMaterialLabel::signalsPressed, this, &PageSettingNetwork::labelSearch_pressed);
    connect(saveButton, &QPushButton::clicked, this, &PageSettingNetwork::pushButtonSave_clicked);

    // All nine lockable fields report their events to this page's eventFilter.
    for (QWidget *field : lockableFields())
        field->installEventFilter(this);
}

PageSettingNetwork::~PageSettingNetwork() = default;

QList<QWidget *> PageSettingNetwork::lockableFields() const
{
    // The three radio buttons are not in this list, so they are neither disabled by the lock nor
    // guarded by the unlock dialog.
    return {projectCombo, subnetEdit,  deviceEdit,       macCombo, passwordEdit,
            serverCombo,  domainCombo, routerDomainEdit, hostCombo};
}

void PageSettingNetwork::setRetryInterval(int milliseconds)
{
    // The interval is passed straight to the exchange.
    exchange.setRetryInterval(milliseconds);
}

void PageSettingNetwork::slotsPageEnter()
{
    // While the page is hidden, an entry notice changes nothing.
    if (!isVisible())
        return;
    // loading stays set for the whole refill. Without it, addItems on the cleared project combo
    // would select item 0 and comboBoxChange would switch projects.
    loading = true;
    exchange.reset();

    projectCombo->clear();
    QStringList names;
    getProjectNames(names);
    projectCombo->addItems(names);
    QString current;
    // If no current project is known or it is missing from the list, the combo keeps item 0 and
    // the network fields keep their old contents.
    if (getCurrentProjectName(current)) {
        const int index = projectCombo->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0) {
            projectCombo->setCurrentIndex(index);
            loadNetworkFromDatabase();
        }
    }
    // The host list is refreshed on every entry, whether or not a record was loaded.
    refreshHostAddresses();
    loading = false;
}

void PageSettingNetwork::loadNetworkFromDatabase()
{
    // The lists are refilled here; their change handler must not take a stored password meanwhile.
    FillingScope filling(loading);

    // The form is cleared to defaults first, so anything the record lacks shows empty.
    subnetEdit->clear();
    deviceEdit->clear();
    passwordEdit->clear();
    routerDomainEdit->clear();
    disableRadio->setChecked(true);

    const StoreRead<QStringList> macs = NetworkStore::gatewayMacs();
    const StoreRead<QStringList> aliases = NetworkStore::serverAliases();
    const StoreRead<QStringList> domains = NetworkStore::serverDomains();
    // A failed list read leaves that combo empty but does not stop the rest of the load.
    fillUnselected(macCombo, macs.ok() ? *macs : QStringList());
    fillUnselected(serverCombo, aliases.ok() ? *aliases : QStringList());
    fillUnselected(domainCombo, domains.ok() ? *domains : QStringList());

    const StoreRead<std::optional<NetworkRecord>> stored = NetworkStore::read();
    // While readFailed is set, saveNetworkToDatabase refuses to save, so a blank form cannot
    // overwrite a record that could not be read.
    readFailed = !stored.ok();
    // One toast covers any of the four failed reads.
    if (readFailed || !macs.ok() || !aliases.ok() || !domains.ok())
        StationHub::toastReadFailed(tr("Read failed!"));
    if (stored.ok() && stored->has_value()) {
        const NetworkRecord &record = **stored;
        // An ID of 0 leaves its field empty, which the synchronised save then refuses with "Please
        // input subnet id and device id!".
        if (record.subnetId > 0)
            subnetEdit->setText(QString::number(record.subnetId));
        if (record.deviceId > 0)
            deviceEdit->setText(QString::number(record.deviceId));
        if (!record.ipPortMac.isEmpty())
            selectOrAppend(macCombo, record.ipPortMac);
        // The stored password is set directly; the MAC lookup in comboBoxChange is skipped because
        // loading is set.
        passwordEdit->setText(record.password);
        if (record.serverType == ServerIp)
            serverIpRadio->setChecked(true);
        else if (record.serverType == Domain)
            domainRadio->setChecked(true);
        else
            disableRadio->setChecked(true);
        routerDomainEdit->setText(record.domainName);
        if (!record.staticServerIp.isEmpty()) {
            const StoreRead<QString> alias = NetworkStore::serverAliasOfAddress(record.staticServerIp);
            // The combo shows the address's alias when one is stored, otherwise the raw address.
            // serverAddress maps an alias back to its address when saving.
            selectOrAppend(serverCombo, !alias.ok() || alias->isEmpty() ? record.staticServerIp : *alias);
        }
        if (!record.staticDomain.isEmpty())
            selectOrAppend(domainCombo, record.staticDomain);
    }

    // This shows and enables the server combo that matches the loaded radio.
    radioButtonServerStyle_clicked();
    // Every load ends with the page locked.
    setLocked(true);
}

void PageSettingNetwork::setLocked(bool locked)
{
    // The unlocked flag mirrors the enabled state that eventFilter tests.
    unlocked = !locked;
    for (QWidget *field : lockableFields())
        field->setEnabled(!locked);
}

PageSettingNetwork::ServerType PageSettingNetwork::checkedServerType() const
{
    if (serverIpRadio->isChecked())
        return ServerIp;
    if (domainRadio->isChecked())
        return Domain;
    return Disable;
}

QString PageSettingNetwork::serverAddress() const
{
    const QString server = serverCombo->currentText();
    // A name that cannot be looked up is taken as typed, as a name that is no alias.
    const StoreRead<std::optional<QString>> address = NetworkStore::serverAddressOfAlias(server);
    return address.ok() && address->has_value() ? **address : server;
}

GatewayExchange::Form PageSettingNetwork::gatewayForm() const
{
    GatewayExchange::Form form;
    form.subnetId = subnetId();
    form.deviceId = deviceId();
    // The server is taken as displayed, so it may be an alias.
    form.server = serverCombo->currentText();
    form.password = passwordEdit->text();
    // The cast copies the number only, so both ServerType enums must give their members the same
    // values.
    form.serverType = GatewayExchange::ServerType(checkedServerType());
    form.domain = domainCombo->currentText();
    return form;
}

int PageSettingNetwork::subnetId() const
{
    // toInt gives 0 for empty or non-numeric text.
    return subnetEdit->text().toInt();
}

int PageSettingNetwork::deviceId() const
{
    return deviceEdit->text().toInt();
}

bool PageSettingNetwork::saveNetworkToDatabase()
{
    if (readFailed)
        return false;
    NetworkRecord record;
    record.subnetId = subnetId();
    record.deviceId = deviceId();
    record.ipPortMac = macCombo->currentText();
    record.password = passwordEdit->text();
    // Both static fields are stored whatever the radio says. serverIp gets only the one that
    // matches the mode and stays default under Disable.
    record.staticServerIp = serverAddress();
    record.staticDomain = domainCombo->currentText();
    const ServerType type = checkedServerType();
    record.serverType = int(type);
    if (type == ServerIp)
        record.serverIp = record.staticServerIp;
    else if (type == Domain)
        record.serverIp = record.staticDomain;
    record.domainName = routerDomainEdit->text();
    // An incomplete MAC is stored as none and leaves the history alone.
    if (!record.ipPortMac.isEmpty() && !isMacAddressComplete(record.ipPortMac))
        record.ipPortMac.clear();

    // A refused save leaves the record and the history as they were, and the process-wide values with them.
    QString error;
    if (!NetworkStore::save(record, error))
        return false;
    // loadNetworkSettings runs only after the save has succeeded.
    loadNetworkSettings();
    return true;
}

bool PageSettingNetwork::isMacAddressComplete(const QString &text)
{
    return hasEightDashFields(text);
}

void PageSettingNetwork::refreshHostAddresses()
{
    hostCombo->clear();
    // The host combo is not editable, so after addItems it shows the first address. gHostIp is
    // selected only if an interface still has that address.
    hostCombo->addItems(hostAddressTexts(QNetworkInterface::allAddresses()));
    const int index = hostCombo->findText(gHostIp, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        hostCombo->setCurrentIndex(index);
}

bool PageSettingNetwork::eventFilter(QObject *watched, QEvent *event)
{
    // This follows the same unlock pattern as the other settings pages, and the event goes on to
    // the base filter either way.
    if (!unlocked && event->type() == QEvent::MouseButtonPress &&
        lockableFields().contains(qobject_cast<QWidget *>(watched))) {
        UnlockDlg dialog(nullptr);
        if (dialog.exec() == QDialog::Accepted)
            setLocked(false);
    }
    return MyDialog::eventFilter(watched, event);
}

void PageSettingNetwork::radioButtonServerStyle_clicked()
{
    const bool byAddress = serverIpRadio->isChecked();
    const bool byDomain = domainRadio->isChecked();
    // When Disable is checked, visibility is left alone, so the combo last shown stays in view but
    // disabled.
    if (byAddress || byDomain) {
        serverCombo->setVisible(byAddress);
        domainCombo->setVisible(byDomain);
    }
    serverCombo->setEnabled(byAddress);
    domainCombo->setEnabled(byDomain);
}

void PageSettingNetwork::comboBoxChange(int index)
{
    // Changes made while loading, and the -1 index that clear emits, are ignored.
    if (loading || index < 0)
        return;
    if (sender() == macCombo) {
        const QString mac = macCombo->currentText();
        // An empty MAC skips the lookup. A stored password for the MAC replaces the field;
        // otherwise the field keeps its text.
        const StoreRead<std::optional<QString>> password =
            mac.isEmpty() ? StoreRead<std::optional<QString>>(std::nullopt) : NetworkStore::gatewayPassword(mac);
        if (password.ok() && password->has_value())
            passwordEdit->setText(**password);
    } else if (sender() == projectCombo) {
        switchProject(projectCombo->currentText());
    }
}

void PageSettingNetwork::switchProject(const QString &name)
{
    // When the switch succeeds, its callback reloads this form from the new project's database.
    if (ProjectSwitch::switchProject(name, ORVMessageBox::warnIllegalDatabase, beforeLeavingProject,
                                     [this] { loadNetworkFromDatabase(); }))
        return;
    // Refused (the switch has said why): the combo goes back to the project the station stays on.
    QString current;
    if (getCurrentProjectName(current)) {
        // The scope keeps this reset from starting another switch. If the project is not found,
        // the index becomes -1 and nothing is selected.
        FillingScope filling(loading);
        projectCombo->setCurrentIndex(projectCombo->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
}

void PageSettingNetwork::pushButtonSave_clicked()
{
    // A gateway address above one byte is refused before anything is asked or stored: capped, it would become 255,
    // the address of every device.
    const QList<QPair<QString, QLineEdit *>> addresses = {{tr("Subnet ID"), subnetEdit}, {tr("Device ID"), deviceEdit}};
    for (const auto &address : addresses) {
        if (address.second->text().toInt() > 255) {
            emit gBroadcastSocket.signalsInformation(tr("%1 cannot be greater than 255!").arg(address.first));
            return;
        }
    }
    // The box has a check option. Unchecked, only the database is written; checked, the settings
    // are first sent to the gateway.
    ORVMessageBox box(tr("This save will also synchronize the modification of information in the device"), 500, 160,
                      true, 2, nullptr);
    if (box.exec() != QDialog::Accepted)
        return;

    // The database-only path skips the field checks below, because they apply only to what the
    // gateway is sent.
    if (!box.checked) {
        if (!saveNetworkToDatabase()) {
            emit gBroadcastSocket.signalsInformation(tr("Save failed!"));
            return;
        }
        emit gBroadcastSocket.signalsInformation(tr("Save successfully"));
        emit gBroadcastSocket.signalsPageIdChanged(trPageId(PageId::Setting), trPageId(PageId::Setting), QString(),
                                                   QString());
        return;
    }

    QString complaint;
    // The checks run in this order and only the first failure is shown.
    if (subnetEdit->text().isEmpty() || deviceEdit->text().isEmpty())
        complaint = tr("Please input subnet id and device id!");
    else if (serverIpRadio->isChecked() && serverCombo->currentText().isEmpty())
        complaint = tr("Please input server ip address!");
    else if (domainRadio->isChecked() && domainCombo->currentText().isEmpty())
        complaint = tr("Please input domain name!");
    else if (!passwordEdit->text().isEmpty() && passwordEdit->text().size() != 4)
        complaint = tr("The length of password is 4 characters,please input again!");
    if (!complaint.isEmpty()) {
        emit gBroadcastSocket.signalsInformation(complaint);
        return;
    }

    // The database is written once the gateway has confirmed (completeSet).
    exchange.startSet();
}

void PageSettingNetwork::labelSearch_pressed()
{
    // The exchange is armed to search before the hint about the button on the module is shown.
    exchange.armSearch();
    emit gBroadcastSocket.signalsInformation(tr(searchHint));
}

void PageSettingNetwork::stopWaiting()
{
    exchange.stopWaiting();
}

void PageSettingNetwork::showEvent(QShowEvent *event)
{
    MyDialog::showEvent(event);
    // The exchange is told the page's visibility after the base class has handled the show.
    exchange.setFormShown(isVisible());
}

void PageSettingNetwork::hideEvent(QHideEvent *event)
{
    MyDialog::hideEvent(event);
    // A window minimised leaves the page visible to Qt, and its exchange goes on as before.
    exchange.setFormShown(isVisible());
}

void PageSettingNetwork::showGatewayFound(int subnet, int device, const QString &mac)
{
    // A MAC found by the search brings no stored password along.
    FillingScope filling(loading);
    // The found IDs replace whatever was typed.
    subnetEdit->setText(QString::number(subnet));
    deviceEdit->setText(QString::number(device));
    selectOrAppend(macCombo, mac);
}

void PageSettingNetwork::showServerSettings(const QString &address, const QString &password, int serverType)
{
    // This runs without a FillingScope: only the server combo's selection changes here, and that
    // combo is not connected to comboBoxChange.
    passwordEdit->setText(password);
    if (serverType == ServerIp)
        serverIpRadio->setChecked(true);
    else if (serverType == Domain)
        domainRadio->setChecked(true);
    else
        disableRadio->setChecked(true);
    const StoreRead<QString> alias = NetworkStore::serverAliasOfAddress(address);
    selectOrAppend(serverCombo, !alias.ok() || alias->isEmpty() ? address : *alias);
    // This brings combo visibility in line with the mode the gateway reported.
    radioButtonServerStyle_clicked();
}

void PageSettingNetwork::showDomain(const QString &domain)
{
    selectOrAppend(domainCombo, domain);
}

void PageSettingNetwork::completeSet()
{
    // The gateway holds the new settings; the station says so when it could not store them itself.
    if (!saveNetworkToDatabase()) {
        emit gBroadcastSocket.signalsInformation(tr("Save failed!"));
        return;
    }
    emit gBroadcastSocket.signalsInformation(tr("Synchronize successfully"));
    emit gBroadcastSocket.signalsPageIdChanged(trPageId(PageId::Setting), trPageId(PageId::Setting), QString(),
                                               QString());
}

void PageSettingNetwork::showFailure(GatewayExchange::Failure failure)
{
    // Each of the five failures shows its own message, and any other value shows nothing.
    switch (failure) {
    case GatewayExchange::Failure::GetRefused:
        emit gBroadcastSocket.signalsInformation(tr("Failed To Get Server Information!"));
        break;
    case GatewayExchange::Failure::SetRefused:
        emit gBroadcastSocket.signalsInformation(tr("Failed To Save Server Information!"));
        break;
    case GatewayExchange::Failure::DomainRefused:
        emit gBroadcastSocket.signalsInformation(tr("Failed To Save Domain Name!"));
        break;
    case GatewayExchange::Failure::GetTimedOut:
        emit gBroadcastSocket.signalsInformation(tr("Get Server Information (Time Out)!"));
        break;
    case GatewayExchange::Failure::SetTimedOut:
        emit gBroadcastSocket.signalsInformation(tr("Save Server Information (Time Out)!"));
        break;
    }
}

void PageSettingNetwork::slotsGetNetwork()
{
    // Both tick slots only forward to the exchange.
    exchange.getTick();
}

void PageSettingNetwork::slotsSetNetwork()
{
    exchange.setTick();
}
