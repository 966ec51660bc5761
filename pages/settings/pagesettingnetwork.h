#pragma once
// The page "Network Setting": the current project's network record (the gateway's bus address, MAC and
// password, the server the gateway reports to, the router's domain name), the form of the gateway exchange (the
// search, read and write of the gateway's server settings over the bus, model/gatewayexchange.h) with its
// progress and outcome, and a project switch. Its fields stay locked until the lock password is given.

#include "model/gatewayexchange.h"
#include "shell/mydialog.h"

#include <QList>
#include <QString>

#include <functional>

class QButtonGroup;
class QComboBox;
class QProgressIndicator;
class QtMaterialComboBox;
class QtMaterialFlatButton;
class QtMaterialLabel;
class QtMaterialLineEdit;
class QtMaterialRadioButton;

class PageSettingNetwork : public MyDialog
{
    Q_OBJECT

public:
    // The gateway's server setting, also the ids of the three radio buttons.
    enum ServerType { Disable = 0, ServerIp = 1, Domain = 2 };

    // beforeLeavingProject: what runs right before a switch from the project combo leaves the current project (the
    // station stores the guest calls that belong to it).
    PageSettingNetwork(const QString &id, const QString &name, QWidget *parent,
                       std::function<void()> beforeLeavingProject = {});
    ~PageSettingNetwork() override;

    // Shows the current project's record and MAC history, then locks the form.
    void loadNetworkFromDatabase();
    // Stores the form as the project's network record (and the MAC in the history), then reloads the
    // process-wide network values; false, with nothing stored, when the database refused.
    [[nodiscard]] bool saveNetworkToDatabase();
    // Eight non-empty groups between dashes.
    static bool isMacAddressComplete(const QString &text);
    void refreshHostAddresses();
    // Ends any wait for the gateway: indicator and both timers stopped, counters and flags cleared.
    void stopWaiting();

    // Test seam: the period of the Get and Set retries (2000 ms).
    void setRetryInterval(int milliseconds);

    // Read-only views for the tests.
    bool isUnlocked() const { return unlocked; }
    bool isSearchArmed() const { return exchange.isSearchArmed(); }
    quint16 gatewayPort() const { return exchange.gatewayPort(); }
    const QTimer &getTimer() const { return exchange.getTimer(); }
    const QTimer &setTimer() const { return exchange.setTimer(); }
    QProgressIndicator *progressIndicator() const { return progress; }
    // The nine fields the lock disables, in form order.
    QList<QWidget *> lockableFields() const;

public slots:
    void slotsPageEnter();
    void comboBoxChange(int index);
    void radioButtonServerStyle_clicked();
    void pushButtonSave_clicked();
    void labelSearch_pressed();
    void slotsGetNetwork();
    void slotsSetNetwork();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The gateway exchange hears the bus while the page is on show.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // What the exchange found and how it ended, shown in the form and as toasts.
    void showGatewayFound(int subnet, int device, const QString &mac);
    void showServerSettings(const QString &address, const QString &password, int serverType);
    void showDomain(const QString &domain);
    void completeSet();
    void showFailure(GatewayExchange::Failure failure);
    GatewayExchange::Form gatewayForm() const;
    // The server combo's text, an alias replaced by its address.
    QString serverAddress() const;
    void switchProject(const QString &name);
    void setLocked(bool locked);
    ServerType checkedServerType() const;
    int subnetId() const;
    int deviceId() const;

    QtMaterialComboBox *projectCombo = nullptr;
    QtMaterialLineEdit *subnetEdit = nullptr;
    QtMaterialLineEdit *deviceEdit = nullptr;
    QtMaterialComboBox *macCombo = nullptr;
    QtMaterialLineEdit *passwordEdit = nullptr;
    QtMaterialRadioButton *disableRadio = nullptr;
    QtMaterialRadioButton *serverIpRadio = nullptr;
    QtMaterialRadioButton *domainRadio = nullptr;
    QButtonGroup *serverTypeGroup = nullptr;
    QtMaterialComboBox *serverCombo = nullptr;
    QtMaterialComboBox *domainCombo = nullptr;
    QtMaterialLineEdit *routerDomainEdit = nullptr;
    QtMaterialComboBox *hostCombo = nullptr;
    QtMaterialLabel *searchLabel = nullptr;
    QtMaterialFlatButton *saveButton = nullptr;
    QProgressIndicator *progress = nullptr;

    bool unlocked = false;
    // The record could not be read on entry: the form holds the defaults, and saving would write them over it.
    bool readFailed = false;

    GatewayExchange exchange;
    std::function<void()> beforeLeavingProject;
};
