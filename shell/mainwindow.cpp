#include "shell/mainwindow.h"

#include "shell/pageids.h"
#include "ui_mainwindow.h"

#include "core/databaseinit.h"
#include "core/globals.h"
#include "core/hostaddress.h"
#include "core/projectlist.h"
#include "devicelink/broadcastsocket.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmaterialgroupbox.h"
#include "materialwidgets/qtmaterialsnackbar.h"
#include "model/projectswitch.h"
#include "shell/menubar.h"
#include "shell/mydialog.h"
#include "shell/networkstyledlg.h"
#include "shell/orvmessagebox.h"
#include "shell/pagefactory.h"
#include "shell/projectselectdlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QGridLayout>
#include <QKeyEvent>
#include <QNetworkInterface>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

MainWindow::MainWindow(const PageFactory &table, GuestCalls &calls, const MessageBarMaker &makeMessageBar,
                       const std::function<void()> &beforeHomePage, const Periods &timerPeriods, QWidget *parent)
    : QMainWindow(parent), pageTable(table), periods(timerPeriods), snackbar(new QtMaterialSnackbar(nullptr)),
      ui(new Ui::MainWindow)
{
    // Frameless and translucent; paintEvent makes every pixel opaque again in the application colour.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The native surface is made first, before the window is marked translucent, so that it has no alpha channel:
    // every pixel of the window is opaque, and a surface with alpha would be cleared to transparent before each
    // paint and blended by the display server over the desktop at every frame (on an X display without a
    // compositor, a surface of another depth than the screen's is copied and composited on each update), which
    // made the first frame of a full-screen window wait tens of milliseconds. The attribute itself still stands.
    // Made early too because work that may run beside it on other threads (the font list) runs meanwhile.
    create();
    setAttribute(Qt::WA_TranslucentBackground);

    ui->setupUi(this);
    snackbar->setParent(this);

    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(MyDialog::backgroundColor));
    setAutoFillBackground(true);
    setPalette(pal);
    ui->centralwidget->setAutoFillBackground(true);
    ui->centralwidget->setPalette(pal);

    menuBar = new MenuBar(nullptr);
    connect(menuBar, &MenuBar::signalsProjectSetting, this, &MainWindow::slotsProjectSetting);
    connect(menuBar, &MenuBar::signalsNetworkSetting, this, &MainWindow::slotsNetworkSetting);
    connect(menuBar, &MenuBar::signalsMinimize, this, &MainWindow::showMinimized);
    connect(menuBar, &MenuBar::signalsClosed, this, &MainWindow::close);

    pageHost = new QtMaterialGroupBox(QString(), nullptr);
    pageHost->setStyleSheet("QGroupBox{border:none;}");
    canvas = new QtMaterialCanvas(this);
    canvas->setWidget(pageHost);
    canvas->setWidgetResizable(true);
    // The page host takes no focus of its own: a click on a page's background would give it the focus and with it
    // the Page Up and Page Down of the page's list, which it has nothing to move with.
    canvas->setFocusPolicy(Qt::NoFocus);

    if (makeMessageBar)
        messageBar = makeMessageBar();

    auto *grid = new QGridLayout;
    grid->setSizeConstraint(QLayout::SetNoConstraint);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(menuBar, 0, 0);
    grid->addWidget(canvas, 1, 0);
    if (messageBar)
        grid->addWidget(messageBar, 2, 0);
    grid->setRowStretch(1, 1);
    ui->centralwidget->setLayout(grid);

    connect(&gBroadcastSocket, &BroadcastSocket::signalsInformation, this, &MainWindow::slotsInformation);
    // The wall panels' calls, then the server's login replies: made here, the intake takes up the guest requests'
    // list, and both hear the bus at this place among the hub's receivers, as the window's one reader did.
    guestIntake = std::make_unique<GuestRequestIntake>(&calls);
    connect(&gBroadcastSocket, &BroadcastSocket::dataIsComming, guestIntake.get(), &GuestRequestIntake::dataIsComming);
    connect(&gBroadcastSocket, &BroadcastSocket::dataIsComming, this, &MainWindow::dataIsComming);
    connect(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged, this, &MainWindow::slotsPageIdChanged);
    connect(&gBroadcastSocket, &BroadcastSocket::signalsNetworkOpen, this, &MainWindow::slotsNetworkOpen);
    connect(&gBroadcastSocket, &BroadcastSocket::signalsNetworkConnectState, this,
            &MainWindow::slotsNetworkConnectState);

    // Maximising is the window manager's business; where there is none (a kiosk session, a bare X server) the
    // window would stay at its form size, so it starts out covering the screen's available area already.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
    setWindowTitle(tr("Zoduv"));

    // What the bus brings before the project is opened (openNetworkBeforeProject) waits for the opening to name
    // the project: the calls are kept for the project they belong to. They are answered meanwhile all the same.
    gBroadcastSocket.setDeliveryHeld(bool(beforeHomePage));

    // The frame is painted now, before the project is opened and the home page is built: the window is on screen
    // at once, and the page fills it with the next paint.
    QCoreApplication::processEvents();

    if (beforeHomePage)
        beforeHomePage();
    gBroadcastSocket.setDeliveryHeld(false);
    initHomePage();
}

MainWindow::~MainWindow()
{
    // The window's switch still waiting would store through the intake and reload the pages, all going now.
    ProjectSwitch::dropWaitingSwitch();
    guestIntake.reset();
    delete ui;
}

MyDialog *MainWindow::page(const QString &id) const
{
    for (const QPointer<MyDialog> &p : pages) {
        if (p && p->pageId() == id)
            return p;
    }
    return nullptr;
}

void MainWindow::createPage(const QString &id, const QString &name)
{
    if (MyDialog *cached = page(id)) {
        cached->setPageName(name);
        return;
    }

    MyDialog *created = pageTable.create(id, name);
    if (!created)
        return;
    pages.append(created);

    auto *layout = qobject_cast<QVBoxLayout *>(pageHost->layout());
    if (!layout) {
        layout = new QVBoxLayout;
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(created);
    pageHost->setLayout(layout);
}

void MainWindow::slotsPageIdChanged(QString id, QString name, QString prm1, QString prm2)
{
    // The hub calls its receivers directly, so a receiver of the signals below may ask for another page
    // while this request is still under way. The newer request then does the whole change itself, and this
    // one stops where it is: carrying on would show a second page and enter it with stale parameters.
    const quint64 request = ++navigationRequest;
    auto superseded = [this, request] { return request != navigationRequest; };
    // Entering a page is one episode: a page whose parts each find the project locked says so once.
    const StationHub::ToastEpisode entering;

    createPage(id, name);
    emit gBroadcastSocket.signalsPageCurrent(id, name, prm1, prm2);
    if (superseded())
        return;

    const bool home = id == trPageId(PageId::Home);
    menuBar->setHomeMode(home);
    if (messageBar)
        messageBar->setVisible(home);

    // Walk the pages as they were when this request began; the list only ever grows.
    const QList<QPointer<MyDialog>> snapshot = pages;
    for (const QPointer<MyDialog> &p : snapshot) {
        if (!p)
            continue;
        if (!p->isHidden() && p->pageId() != id) {
            emit gBroadcastSocket.signalsPageLeave(p->pageId());
            if (superseded())
                return;
            if (!p)
                continue;
        }
        p->setVisible(p->pageId() == id);
    }

    emit gBroadcastSocket.signalsStopRefresh(false);
    if (superseded())
        return;
    emit gBroadcastSocket.signalsPageEnter(prm1, prm2);
}

void MainWindow::initHomePage()
{
    const QString home = trPageId(PageId::Home);
    createPage(home, home);
    if (MyDialog *homePage = page(home))
        homePage->show();
    emit gBroadcastSocket.signalsPageCurrent(home, home, QString(), QString());

    QString projectName;
    if (!getCurrentProjectName(projectName))
        projectName.clear();
    QString networkType;
    if (!projectName.isEmpty())
        getProjectProperty(projectName, "network_type", networkType);
    bool ok = false;
    gNetworkType = networkType.toInt(&ok);
    if (!ok)
        gNetworkType = 0;

    emit gBroadcastSocket.signalsProjectStateChanged(projectName);
    emit gBroadcastSocket.signalsNetworkStateChanged(false);
    emit gBroadcastSocket.signalsNetworkOpen();

    guestIntake->start(periods.guestCheckMs);
}

void MainWindow::slotsInformation(QString info)
{
    if (!isVisible())
        return;
    // Any host can send texts here (a login reply is taken also while no login runs): a text already waiting
    // is not queued twice, and the queue stays short, its oldest waiting text giving way.
    if (snackbar->messages().mid(1).contains(info))
        return;
    snackbar->addMessage(info);
    snackbar->trimWaiting(toastQueueLimit);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // What reaches the window went past every widget with the focus (the menu bar's, or none at all): the list keys
    // are the visible page's.
    if (event->modifiers() == Qt::NoModifier) {
        for (const QPointer<MyDialog> &page : qAsConst(pages)) {
            if (page && page->isVisible() && page->moveListByKey(event->key())) {
                event->accept();
                return;
            }
        }
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(rect(), MyDialog::backgroundColor);
    painter.end();
    QMainWindow::paintEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    loginCycle.stop();
    if (gBroadcastSocket.isAnswering()) {
        // Calls that come from now on are left to the panels to repeat; those answered already are taken up before
        // the intake stores what it holds.
        gBroadcastSocket.setAnswering(false);
        gBroadcastSocket.handOnReceived();
    }
    guestIntake->stop();
    QMainWindow::closeEvent(event);
}

void MainWindow::dataIsComming(quint8 *recvBuff, qlonglong recvLength)
{
    // A bus frame is the guest intake's; only the server's short packets are read here. Both checks read only the
    // bytes received.
    const qint64 length = recvBuff ? qBound<qint64>(0, recvLength, BroadcastSocket::PacketBufferSize) : 0;
    if (gBroadcastSocket.checkShortPacket(recvBuff, length) && !gBroadcastSocket.checkPacket(recvBuff, length))
        loginCycle.takeReply(recvBuff, length);
}

bool MainWindow::openNetworkBeforeProject()
{
    // The hotel is answered while the project waits for another program to let it go: the network style is the
    // project list's, and the local network needs nothing of the project's database. The cloud server and the
    // router are reached with the project's own settings, so they wait for it to open. The address is not stored
    // here: the opening of the home page does that, in the project then open.
    QString projectName;
    if (!getCurrentProjectName(projectName) || projectName.isEmpty())
        return false;
    QString networkType;
    getProjectProperty(projectName, "network_type", networkType);
    bool ok = false;
    const int style = networkType.toInt(&ok);
    if (!ok || style != LocalNetwork)
        return false;
    gNetworkType = style;
    const QString chosen = chooseHostIp(gHostIp, QNetworkInterface::allAddresses());
    if (!chosen.isEmpty())
        gHostIp = chosen;
    // A failed open has said why through signalsNetworkConnectState; the home page tries again.
    gBroadcastSocket.connectNetwork();
    return true;
}

QString MainWindow::openProjectAtStart(GuestCalls *calls)
{
    // The bus first, before anything of the project is read or waited for: a project another program holds, a
    // database refused, a long journal or a notice nobody answers must not keep the panels unanswered. Where the
    // bus answers before the project, the calls answered from now on go into the journal of the project the list
    // names; one the opening replaces or gives up is followed once it is known. Where it cannot (the cloud server
    // and the router need the project's settings), nothing is answered before the project's network opens, and the
    // journal, which may be long, is taken up once it has: the opening of the home page announces the project, then
    // opens its network.
    QString project;
    if (getCurrentProjectName(project) && !project.isEmpty() && openNetworkBeforeProject() && calls)
        calls->journal().setProject(ProjectSwitch::databasePath(project));
    // The window is on screen and answering while the opening waits for another program's lock; its toast says
    // what it waits for. A project that stays held opens as soon as it is let go.
    const QString notice = initDatabase([](const QString &text) { emit gBroadcastSocket.signalsInformation(text); });
    // The new database knows no panel yet: what it does not know is kept for the database refused until the
    // operator has read the notice (main ends this once it is closed).
    if (calls && databaseRefusedAtStart())
        calls->setPlacingLater(true);
    ProjectSwitch::openWhenFree();
    return notice;
}

void MainWindow::slotsNetworkOpen()
{
    loginCycle.stop();
    if (!updateHostIp())
        emit gBroadcastSocket.signalsInformation(
            tr("The station's address %1 could not be stored in the project: it serves until the station ends.")
                .arg(gHostIp));
    // A failed open has already reported its own text through signalsNetworkConnectState.
    if (!gBroadcastSocket.connectNetwork())
        return;
    loginCycle.setInterval(periods.loginMs);
    loginCycle.start();
}

void MainWindow::slotsNetworkConnectState(bool loginSuccess, QString msg)
{
    emit gBroadcastSocket.signalsNetworkStateChanged(loginSuccess);
    if (!loginSuccess)
        emit gBroadcastSocket.signalsInformation(msg);
}

void MainWindow::slotsNetworkSetting()
{
    NetworkStyleDlg dialog(nullptr);
    dialog.netStyle = NetStyle(gNetworkType.load());
    dialog.initItems();
    if (dialog.exec() != QDialog::Accepted || int(dialog.netStyle) == gNetworkType)
        return;

    gNetworkType = dialog.netStyle;
    QString projectName;
    getCurrentProjectName(projectName);
    if (!setProjectProperty(projectName, "network_type", QString::number(gNetworkType.load())))
        emit gBroadcastSocket.signalsInformation(
            tr("The network style could not be stored in the project list: it serves until the station ends."));
    emit gBroadcastSocket.signalsNetworkStateChanged(false);
    emit gBroadcastSocket.signalsNetworkOpen();
}

void MainWindow::slotsProjectSetting(QString projectName)
{
    ProjectSelectDlg dialog(nullptr);
    dialog.projectName = projectName;
    dialog.initProjects();
    if (dialog.exec() != QDialog::Accepted || dialog.projectName == projectName)
        return;
    // A refused switch has said why on the hub, and the station stays on the project it had.
    ProjectSwitch::switchProject(dialog.projectName, ORVMessageBox::warnIllegalDatabase,
                                 [this] { guestIntake->storePendingBeforeLeaving(); });
}
