/*
 * Builds the top bar of the main window and keeps its navigation state. Pressed labels ask for
 * pages by emitting a page request on the global broadcast socket. The page that ends up shown
 * comes back as a page report, which updates the title and the Back history. The socket also
 * carries project changes, network changes and a back request, all handled here. Paired labels
 * share a grid cell, and setHomeMode decides which of each pair shows; the settings entry asks for
 * a password through UnlockDlg and stays open until a single-shot timer relocks it.
 */
#include "shell/menubar.h"

#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmaterialiconbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmaterialtheme.h"
#include "resources/stationresources.h"
#include "shell/pageids.h"
#include "shell/unlockdlg.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

namespace {
// Resource paths of the pictures read at construction; startPictures lists them in the order they
// are read.
const QString homePicture = QStringLiteral(":/myImages/png/icon-navigation-home.png");
const QString logoPicture = QStringLiteral(":/myImages/png/ORV Logo.png");
const QString messagePicture = QStringLiteral(":/myImages/png/icon-navigation-bell.png");
const QString logPicture = QStringLiteral(":/myImages/png/icon-system-log.png");
const QString backPicture = QStringLiteral(":/myImages/png/icon-navigation-back.png");
const QString roomsPicture = QStringLiteral(":/myImages/png/icon-navigation-rooms.png");
const QString localNetworkPicture = QStringLiteral(":/myImages/png/network/icon-connection-localnetwork.png");
const QString settingPicture = QStringLiteral(":/myImages/png/icon-remote-settings.png");
} // namespace

// The first nine entries follow the constructor's iconLabel calls one for one, so the home picture
// appears twice: once for the project icon and once for the Home label.
QStringList MenuBar::startPictures()
{
    // The labels' pictures in the order they are made, then the network's as the start first shows it: the local
    // network, not connected.
    return {homePicture, logoPicture,  messagePicture,      logPicture,     backPicture,
            homePicture, roomsPicture, localNetworkPicture, settingPicture, localNetworkPicture};
}

MenuBar::MenuBar(QWidget *parent) : QWidget(parent)
{
    initStationResources();

    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::black));
    setPalette(pal);
    // At 30 pixels high, the bar holds the 24-pixel icons with room to spare.
    setFixedHeight(30);

    labelProjectIcon = iconLabel(homePicture, tr("Project"), "labelProjectIcon");
    labelProject = new QtMaterialLabel(QString(), this, Qt::WindowFlags());
    labelProject->setObjectName("labelProject");
    // A project's or a page's name longer than the bar has room for ends in an ellipsis rather than widen the
    // window past the screen.
    labelProject->setElideMode(Qt::ElideRight);
    labelLogo = iconLabel(logoPicture, tr("The best display effect is 1920*1080 resolution"), "labelLogo");
    labelLogo->setFixedSize(44, 16);
    labelMessage = iconLabel(messagePicture, tr("Message"), "labelMessage");
    labelLog = iconLabel(logPicture, tr("Log"), "labelLog");
    labelBack = iconLabel(backPicture, tr("Back"), "labelBack");
    labelTitle = new QtMaterialLabel(QString(), this, Qt::WindowFlags());
    labelTitle->setObjectName("labelTitle");
    labelTitle->setElideMode(Qt::ElideRight);
    labelHome = iconLabel(homePicture, tr("Home"), "labelHome");
    labelRooms = iconLabel(roomsPicture, tr("Rooms"), "labelRooms");
    labelNetwork = iconLabel(localNetworkPicture, tr("Local Network"), "labelNetwork");
    labelSetting = iconLabel(settingPicture, tr("Setting"), "labelSetting");

    pushButtonMinimize = new QtMaterialIconButton(QtMaterialTheme::icon("content", "remove"), this);
    pushButtonMinimize->setObjectName("pushButtonMinimize");
    pushButtonMinimize->setIconSize(QSize(24, 24));
    pushButtonMinimize->setColor(Qt::white);
    pushButtonMinimize->setToolTip(tr("Minimize"));
    pushButtonExit = new QtMaterialIconButton(QtMaterialTheme::icon("content", "clear"), this);
    pushButtonExit->setObjectName("pushButtonExit");
    pushButtonExit->setIconSize(QSize(24, 24));
    pushButtonExit->setColor(Qt::white);
    pushButtonExit->setToolTip(tr("Exit"));

    connect(labelProjectIcon, &QtMaterialLabel::signalsPressed, this, &MenuBar::labelProject_pressed);
    connect(labelProject, &QtMaterialLabel::signalsPressed, this, &MenuBar::labelProject_pressed);
    connect(labelMessage, &QtMaterialLabel::signalsPressed, this, &MenuBar::labelMessage_pressed);
    connect(labelLog, &QtMaterialLabel::signalsPressed, this, &MenuBar::labelLog_pressed);
    connect(labelBack, &QtMaterialLabel::signalsPressed, this, &MenuBar::labelBack_pressed);
    // Pressing the page title goes back, just like the Back icon beside it.
    connect(labelTitle, &QtMaterialLabel::signalsPressed, this, &MenuBar::labelBack_pressed);
    connect(labelHome, &QtMaterialLabel::signalsPressed, this, &MenuBar::labelHome_pressed);
    connect(labelRooms, &QtMaterialLabel::signalsPressed, this, &MenuBar::labelRooms_pressed);
    connect(labelNetwork, &QtMaterialLabel::signalsPressed, this, &MenuBar::labelNetwork_pressed);
    connect(labelSetting, &QtMaterialLabel::signalsPressed, this, &MenuBar::labelSetting_pressed);
    connect(pushButtonMinimize, &QtMaterialIconButton::clicked, this, &MenuBar::pushButtonMinimize_clicked);
    connect(pushButtonExit, &QtMaterialIconButton::clicked, this, &MenuBar::pushButtonExit_clicked);

    auto *left = new QGridLayout;
    left->setSpacing(20);
    left->setContentsMargins(0, 0, 0, 0);
    // Each cell here holds two labels, a home-mode one and a page-mode one. setHomeMode keeps
    // exactly one of each pair visible, so each pair takes a single place in the row.
    left->addWidget(labelProjectIcon, 0, 0);
    left->addWidget(labelBack, 0, 0);
    left->addWidget(labelProject, 0, 1);
    left->addWidget(labelTitle, 0, 1);
    // Column 2 takes the spare width, so the labels stay packed to the left.
    left->setColumnStretch(2, 1);
    left->setRowStretch(1, 1);

    auto *right = new QGridLayout;
    right->setSpacing(20);
    right->setContentsMargins(0, 0, 0, 0);
    // Message and Home, and Log and Rooms, share cells the same way. The network, setting and
    // window buttons are left visible in both modes.
    right->addWidget(labelMessage, 0, 0);
    right->addWidget(labelHome, 0, 0);
    right->addWidget(labelLog, 0, 1);
    right->addWidget(labelRooms, 0, 1);
    right->addWidget(labelNetwork, 0, 2);
    right->addWidget(labelSetting, 0, 3);
    right->addWidget(pushButtonMinimize, 0, 4);
    right->addWidget(pushButtonExit, 0, 5);
    right->setColumnStretch(6, 1);
    right->setRowStretch(1, 1);

    auto *outer = new QGridLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(left, 0, 0, Qt::AlignLeft);
    // The logo sits in the stretching middle column, centred between the two groups.
    outer->addWidget(labelLogo, 0, 1, Qt::AlignHCenter | Qt::AlignVCenter);
    outer->addLayout(right, 0, 2, Qt::AlignRight);
    outer->setColumnStretch(1, 1);
    outer->setRowStretch(1, 1);

    // Single shot: one timeout relocks the settings, and labelSetting_pressed starts it again only
    // after the next accepted password.
    relockTimer.setSingleShot(true);
    connect(&relockTimer, &QTimer::timeout, this, &MenuBar::slotsUnlock);

    // Navigation goes round through the broadcast socket. requestPage emits the request there, and
    // the page shown comes back as signalsPageCurrent, so the history follows the pages actually
    // reported, whoever asked for them.
    connect(&gBroadcastSocket, &BroadcastSocket::signalsPageCurrent, this, &MenuBar::slotsPageCurrent);
    connect(&gBroadcastSocket, &BroadcastSocket::signalsPageBack, this, &MenuBar::labelBack_pressed);
    connect(&gBroadcastSocket, &BroadcastSocket::signalsProjectStateChanged, this, &MenuBar::slotsProjectStateChanged);
    connect(&gBroadcastSocket, &BroadcastSocket::signalsNetworkStateChanged, this, &MenuBar::slotsNetworkStateChanged);

    // Starts in home mode, with the page-mode labels hidden.
    setHomeMode(true);
}

QtMaterialLabel *MenuBar::iconLabel(const QString &picture, const QString &tooltip, const char *objectName)
{
    auto *label = new QtMaterialLabel(QString(), this, Qt::WindowFlags());
    label->setObjectName(objectName);
    label->setFixedSize(24, 24);
    label->setScaledContents(true);
    // The label scales its picture smoothly to its size and keeps the copies it makes: given at that size
    // already, it keeps small ones. Read as an image, the file's full size stays out of the pixmap cache.
    const qreal ratio = qApp->devicePixelRatio();
    // With a ratio of 2, the picture is scaled to 48 by 48 pixels and marked with ratio 2, so it
    // lays out as 24 by 24 while using every device pixel.
    QPixmap icon = QPixmap::fromImage(
        readPicture(picture).scaled(label->size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    icon.setDevicePixelRatio(ratio);
    label->setPixmap(icon);
    label->setToolTip(tooltip);
    return label;
}

void MenuBar::setHomeMode(bool isHome)
{
    homeMode = isHome;
    labelProjectIcon->setVisible(isHome);
    labelProject->setVisible(isHome);
    labelLogo->setVisible(isHome);
    labelMessage->setVisible(isHome);
    labelLog->setVisible(isHome);
    labelBack->setVisible(!isHome);
    labelTitle->setVisible(!isHome);
    labelHome->setVisible(!isHome);
    labelRooms->setVisible(!isHome);
}

void MenuBar::requestPage(const QString &id, const QString &name, const QString &prm1, const QString &prm2)
{
    // The bar changes nothing here. Its title and history change only when the page is reported
    // through slotsPageCurrent.
    emit gBroadcastSocket.signalsPageIdChanged(id, name, prm1, prm2);
}

void MenuBar::slotsPageCurrent(QString id, QString name, QString prm1, QString prm2)
{
    current = pageRecord{id, name, prm1, prm2};
    labelTitle->setText(name);

    // Message, Log, Setting and Rooms are top-level pages. Reaching one cuts the history back to
    // the first Home entry, if any, followed by this page: for example, [Home, EditRoom,
    // OperateRoom] followed by Log gives [Home, Log]. Ids are compared in their trPageId form.
    static const char *const resettingIds[] = {PageId::Message, PageId::Log, PageId::Setting, PageId::Rooms};
    bool resets = false;
    for (const char *resetting : resettingIds)
        resets = resets || id == trPageId(resetting);

    if (resets) {
        QList<pageRecord> fresh;
        for (const pageRecord &entry : qAsConst(history)) {
            if (entry.id == trPageId(PageId::Home)) {
                fresh.append(entry);
                break;
            }
        }
        fresh.append(current);
        history = fresh;
    } else {
        // For other pages, an id already in the history replaces its first entry and everything
        // after it is dropped, so [Home, A, B] followed by A gives [Home, A]. A new id is appended
        // at the end.
        int at = -1;
        for (int i = 0; i < history.size(); ++i) {
            if (history.at(i).id == id) {
                at = i;
                break;
            }
        }
        if (at >= 0) {
            history[at] = current;
        } else {
            history.append(current);
            at = history.size() - 1;
        }
        history.erase(history.begin() + at + 1, history.end());
    }

    // The moods-information page is told to go once no entry for it is left in the history. The
    // signal repeats on every report while that holds.
    bool moodsInHistory = false;
    for (const pageRecord &entry : qAsConst(history))
        moodsInHistory = moodsInHistory || entry.id == trPageId(PageId::MoodsInformation);
    if (!moodsInHistory)
        emit gBroadcastSocket.signalsPageRemoveMoodsInformation();
}

void MenuBar::slotsProjectStateChanged(QString projectName)
{
    labelProject->setText(projectName);
}

void MenuBar::slotsNetworkStateChanged(bool loginSuccess)
{
    QString picture;
    QString tooltip;
    // Any network type other than cloud or DNS server shows the local-network pictures. The chosen
    // path is also kept in the label's picture property.
    switch (gNetworkType) {
    case CloudServer:
        picture = loginSuccess ? tr(":/myImages/png/network/icon-connection-cloudserver-active.png")
                               : tr(":/myImages/png/network/icon-connection-cloudserver.png");
        tooltip = tr("Cloud Server");
        break;
    case DnsServer:
        picture = loginSuccess ? tr(":/myImages/png/network/icon-connection-dnsserver-active.png")
                               : tr(":/myImages/png/network/icon-connection-dnsserver.png");
        tooltip = tr("DNS Server");
        break;
    default:
        picture = loginSuccess ? tr(":/myImages/png/network/icon-connection-localnetwork-active.png")
                               : tr(":/myImages/png/network/icon-connection-localnetwork.png");
        tooltip = tr("Local Network");
        break;
    }
    labelNetwork->setPixmap(picturePixmap(picture));
    labelNetwork->setToolTip(tooltip);
    labelNetwork->setProperty("picture", picture);
}

void MenuBar::slotsUnlock()
{
    // Stopping the timer lets isRelockTimerActive report false, whether this ran on timeout or was
    // called directly.
    relockTimer.stop();
    unlocked = false;
}

void MenuBar::labelProject_pressed()
{
    // Carries whatever the last project report set, or an empty text before the first report.
    emit signalsProjectSetting(labelProject->text());
}

void MenuBar::labelMessage_pressed()
{
    requestPage(trPageId(PageId::Message), trPageId(PageId::Message), QString(), QString());
}

void MenuBar::labelLog_pressed()
{
    requestPage(trPageId(PageId::Log), trPageId(PageId::Log), QString(), QString());
}

void MenuBar::labelHome_pressed()
{
    requestPage(trPageId(PageId::Home), trPageId(PageId::Home), QString(), QString());
}

void MenuBar::labelRooms_pressed()
{
    requestPage(trPageId(PageId::Rooms), trPageId(PageId::Rooms), QString(), QString());
}

void MenuBar::labelNetwork_pressed()
{
    emit signalsNetworkSetting();
}

void MenuBar::labelSetting_pressed()
{
    // While unlocked, no password is asked and the timer is not restarted, so the unlocked period
    // counts from the accepted password. With 180000 ms, the first press after three minutes asks
    // again. A rejected dialog leaves the settings page unrequested.
    if (!unlocked) {
        UnlockDlg dialog(nullptr);
        if (dialog.exec() != QDialog::Accepted)
            return;
        unlocked = true;
        relockTimer.start(relockInterval);
    }
    requestPage(trPageId(PageId::Setting), trPageId(PageId::Setting), QString(), QString());
}

void MenuBar::labelBack_pressed()
{
    // Back looks for the current page in the history and requests the entry before it. Nothing
    // happens when the current page is first or missing. The history only shrinks when that page
    // is reported back through slotsPageCurrent, which finds its entry and drops the ones after
    // it.
    int at = -1;
    for (int i = 0; i < history.size(); ++i) {
        if (history.at(i).id == current.id) {
            at = i;
            break;
        }
    }
    if (at <= 0)
        return;

    const pageRecord previous = history.at(at - 1);
    // These pages rebuild themselves from scratch unless told to keep their state.
    const bool keepsState = previous.id == trPageId(PageId::EditRoom) ||
                            previous.id == trPageId(PageId::EditTemplate) ||
                            previous.id == trPageId(PageId::OperateRoom);
    // Every other page gets back the second parameter it was shown with.
    requestPage(previous.id, previous.name, previous.prm1, keepsState ? QStringLiteral("0") : previous.prm2);
}

void MenuBar::pushButtonMinimize_clicked()
{
    emit signalsMinimize();
}

void MenuBar::pushButtonExit_clicked()
{
    emit signalsClosed();
}
