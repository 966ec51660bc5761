#pragma once
// The application's only top-level window: menu bar, page host and message strip, the application's toast,
// the page factory and navigation, and the receiver of the hub's navigation and network signals.

#include "devicelink/messagerecords.h"
#include "model/guestcalls.h"
#include "model/guestrequestintake.h"
#include "model/serverlogin.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class MenuBar;
class MyDialog;
class PageFactory;
class QtMaterialCanvas;
class QtMaterialGroupBox;
class QtMaterialSnackbar;

namespace Ui {
class MainWindow;
}

// The periods of the main window's timers; a test shortens them.
struct MainWindowPeriods
{
    // Between two login attempts at the cloud or DNS server.
    int loginMs = 1000;
    // Of the guest-request check (the service requests' debounce is counted in its ticks).
    int guestCheckMs = 1000;
};

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    using Periods = MainWindowPeriods;
    // Opens the bus for the current project's network style before the project is opened, as far as the style
    // allows: the start calls it first, before anything of the project is read or waited for. True when it tried
    // (the local network needs nothing of the project), false when the style waits for the project to open.
    static bool openNetworkBeforeProject();
    // The start's opening of the current project, run before the home page is built: the bus first, as far as the
    // project's network style allows, then the project's database, made or checked (a project another program holds
    // opens as soon as it is let go). The journal of the calls' project is read once the bus of that style is open,
    // or could not be: here where it opened before the project, so that the calls answered while the opening waits
    // go into it; otherwise after the project's network is opened, as at a switch. Answers what staff must be told
    // of the opening; empty when nothing.
    static QString openProjectAtStart(GuestCalls *calls);
    // The guest-message strip lives above the shell, so the program's top hands the window a maker for it; the
    // window makes its one strip with it and places it below the page host. Without a maker the strip's row stays
    // empty.
    using MessageBarMaker = std::function<QWidget *()>;

    // pageTable: the pages the window makes on first use, by page id; it outlives the window.
    // calls: the station's guest calls, which the window's intake takes the wall panels' frames into; they outlive
    // the window.
    // beforeHomePage, when given, runs once the window's frame is on screen and before the home page is built:
    // the program's start opens the current project's database there, so that its window shows without waiting
    // for the database to be made or checked.
    MainWindow(const PageFactory &pageTable, GuestCalls &calls, const MessageBarMaker &makeMessageBar = {},
               const std::function<void()> &beforeHomePage = {}, const Periods &periods = Periods(),
               QWidget *parent = nullptr);
    ~MainWindow() override;

    // Makes sure that the page of id exists and carries name; an id outside the page table makes nothing.
    void createPage(const QString &id, const QString &name);

    // Read-only views for the tests and for the message handling that shares this window.
    const QList<QPointer<MyDialog>> &createdPages() const { return pages; }
    MyDialog *page(const QString &id) const;
    MenuBar *menu() const { return menuBar; }
    QtMaterialGroupBox *pageArea() const { return pageHost; }
    QtMaterialSnackbar *toast() const { return snackbar; }
    const QTimer &universalSwitchTimer() const { return guestIntake->universalSwitchTimer(); }
    const QTimer &networkConnectTimer() const { return loginCycle.timer(); }
    const QList<universalSwitchMessage> &pendingGuestRequests() const { return guestIntake->pendingGuestRequests(); }

    // The main window's toast keeps at most this many texts waiting behind the one on show.
    static constexpr int toastQueueLimit = 5;

    QWidget *messageStrip() const { return messageBar; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void dataIsComming(quint8 *recvBuff, qlonglong recvLength);
    void slotsInformation(QString info);
    void slotsPageIdChanged(QString id, QString name, QString prm1, QString prm2);
    void slotsNetworkSetting();
    void slotsProjectSetting(QString projectName);
    void slotsNetworkOpen();
    void slotsNetworkConnectState(bool loginSuccess, QString msg);

private:
    void initHomePage();

    const PageFactory &pageTable;
    const Periods periods;
    QtMaterialSnackbar *snackbar = nullptr;
    // Pages in creation order; they are children of the page host and live as long as the window.
    QList<QPointer<MyDialog>> pages;
    // The wall panels' frames taken into the station's guest calls, and the service requests waiting for their
    // debounce.
    std::unique_ptr<GuestRequestIntake> guestIntake;
    MenuBar *menuBar = nullptr;
    QtMaterialGroupBox *pageHost = nullptr;
    QtMaterialCanvas *canvas = nullptr;
    // The guest-message strip below the page host, shown on the Home page only.
    QWidget *messageBar = nullptr;
    // The server login that follows each opening of the network; this window shows its outcome.
    ServerLogin::Cycle loginCycle;
    // Counts navigation requests, so that a request can tell when a newer one has taken over.
    quint64 navigationRequest = 0;
    Ui::MainWindow *ui = nullptr;
};
