#include "pages/rooms/pagedeviceoperate.h"

#include "core/devicestore.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmateriallabel.h"
#include "model/occupancysession.h"
#include "model/roomsessions.h"
#include "panels/refreshingctrl.h"
#include "panels/roomitem.h"
#include "shell/lazygrid.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGridLayout>
#include <QHideEvent>
#include <QPixmap>
#include <QPointer>

namespace {

const char *const checkboxOff = ":/myImages/png/icon_checkbox_off.png";
const char *const checkboxOn = ":/myImages/png/icon_checkbox_on.png";
const char *const refreshIcon = ":/myImages/png/shuaxin.png";

// Until when the page entered last waits for its view: hidden pages free their sessions only after it.
QDeadlineTimer viewDue;

// The refresh times the pages keep (DeviceStore::keepLastUpdateTime) go into the project in a pass of their own once
// the page entered has read its rooms, or a while after a page is left: storing commits to the disk, which on a busy
// disk takes longer than all the rest of an entry. Pages entered one after the other store theirs together.
QTimer &keptTimesTimer()
{
    // Owned by the application object, and made again for a new one.
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, &DeviceStore::storeKeptLastUpdateTimesOrLog);
    }
    return *timer;
}

void storeKeptTimesAfter(int milliseconds)
{
    if (DeviceStore::hasKeptLastUpdateTimes())
        keptTimesTimer().start(milliseconds);
}

} // namespace

PageDeviceOperate::PageDeviceOperate(const QString &id, const QString &name, const Kind &deviceKind,
                                     FrameDispatcher &dispatcher, QWidget *parent, int bannerStepMs)
    : MyDialog(id, name, parent), kind(deviceKind), sessions(deviceKind.mode, dispatcher)
{
    grid = new LazyGrid(LazyGrid::Rows, RoomItem::panelWidth, RoomItem::cardHeight);
    grid->setObjectName("groupBoxRooms");
    auto *canvas = new QtMaterialCanvas(this);
    roomCanvas = canvas;
    canvas->setWidget(grid);
    canvas->setWidgetResizable(true);
    grid->setMaker([this](int index, QWidget *cardParent) { return makeCard(index, cardParent); });
    grid->setMarginRule([this] { return marginRows(); });

    auto *layout = new QGridLayout;
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    if (kind.lastUpdateKey) {
        refreshingCtrl = new RefreshingCtrl(this, bannerStepMs);
        refreshingCtrl->hide();

        labelAll = new QtMaterialLabel(this);
        labelAll->setObjectName("labelAll");
        labelAll->setFixedSize(64, 36);
        labelAll->setScaledContents(true);
        labelAll->installEventFilter(this);
        showAllState();

        labelRefresh = new QtMaterialLabel(this);
        labelRefresh->setObjectName("labelRefresh");
        labelRefresh->setFixedSize(36, 36);
        labelRefresh->setScaledContents(true);
        labelRefresh->setPixmap(picturePixmap(refreshIcon));
        labelRefresh->setToolTip(tr(kind.refreshTip));

        auto *switchRow = new QGridLayout;
        switchRow->setSizeConstraint(QLayout::SetNoConstraint);
        switchRow->setSpacing(20);
        switchRow->addWidget(new QtMaterialLabel(tr("All Off"), this), 0, 0);
        switchRow->addWidget(labelAll, 0, 1);
        switchRow->addWidget(new QtMaterialLabel(tr("All On"), this), 0, 2);
        switchRow->setColumnStretch(3, 1);

        auto *controlRow = new QGridLayout;
        controlRow->setSizeConstraint(QLayout::SetNoConstraint);
        controlRow->setSpacing(20);
        controlRow->addLayout(switchRow, 0, 0);
        controlRow->addWidget(labelRefresh, 0, 1, Qt::AlignRight);

        layout->addWidget(refreshingCtrl, 0, 0);
        layout->addLayout(controlRow, 1, 0);
        layout->addWidget(canvas, 2, 0);
        layout->setRowStretch(2, 1);

        connect(labelRefresh, &QtMaterialLabel::signalsPressed, this, &PageDeviceOperate::labelRefresh_pressed);
        connect(&finishTimer, &QTimer::timeout, this, &PageDeviceOperate::finishRefresh);
        // The panels of the cards leave the All broadcast to the page, which has every room's sessions.
        if (kind.mode == RoomItemLights)
            connect(&gBroadcastSocket, &BroadcastSocket::signalsLightStatus, this, &PageDeviceOperate::switchAll);
        else
            connect(&gBroadcastSocket, &BroadcastSocket::signalsACStatus, this, &PageDeviceOperate::switchAll);
    } else {
        layout->addWidget(canvas, 0, 0);
        layout->setRowStretch(0, 1);
    }
    setLayout(layout);

    readTimer.setSingleShot(true);
    connect(&readTimer, &QTimer::timeout, this, [this] { readRooms(sliceMilliseconds); });
    // Every room hears while the page is on show, unless the list has silenced it.
    sessions.setListeningRule([this] { return isVisible(); });

    StationHub::onPageEnter(this, [this](const QString &, const QString &) { slotsPageEnter(); });
}

PageDeviceOperate::~PageDeviceOperate()
{
    // The cards draw the sessions: they go first.
    grid->deleteAllCards();
}

QStringList PageDeviceOperate::controlPictures()
{
    return {QString::fromLatin1(checkboxOff), QString::fromLatin1(checkboxOn), QString::fromLatin1(refreshIcon)};
}

void PageDeviceOperate::showAllState()
{
    labelAll->setPixmap(picturePixmap(m_allState != 0 ? checkboxOn : checkboxOff));
}

int PageDeviceOperate::cardsMade() const
{
    return grid->cardsMade();
}

QSet<int> PageDeviceOperate::cardIndexes() const
{
    const QList<int> indexes = grid->madeIndexes();
    return QSet<int>(indexes.cbegin(), indexes.cend());
}

void PageDeviceOperate::hideEvent(QHideEvent *event)
{
    MyDialog::hideEvent(event);
    // A window minimised leaves its pages as they are.
    if (event->spontaneous())
        return;
    if (awaitingView)
        viewDue = QDeadlineTimer();
    awaitingView = false;
    // The cards kept stay hidden when the page is shown again: its entry makes them anew, and showing the old ones
    // first would only delay it.
    for (QWidget *card : grid->cards())
        card->hide();
    sessions.endPass();
    // Every room stops hearing at once, and those that can run something stop; the rooms of the cards kept hear by a
    // rule of their own from now on.
    const QSet<int> withCards = cardIndexes();
    sessions.silence();
    for (const int k : withCards)
        sessions.listen(k);
    sessions.stopRunning(withCards);
    // The sessions of rooms without a card are let go, and freed, once the page shown instead has its view on screen.
    parkPending = true;
    readTimer.start(hiddenFreeDelayMilliseconds);
    if (!keptTimesTimer().isActive())
        storeKeptTimesAfter(hiddenFreeDelayMilliseconds);
}

void PageDeviceOperate::parkHiddenRooms()
{
    if (!parkPending)
        return;
    parkPending = false;
    sessions.park(cardIndexes());
}

void PageDeviceOperate::freeDropped(const QElapsedTimer &slice, int milliseconds)
{
    // The cards over the sessions go first. They are hidden and out of the grid, and this runs from the page's own
    // timer, not from a handler of theirs: they go now rather than wait for their deferred deletion.
    grid->deleteDroppedCards();
    sessions.freeDropped(slice, milliseconds);
}

void PageDeviceOperate::loadRooms()
{
    // The last entry's cards and sessions go: the cards at once, the sessions a slice at a time, before the new entry
    // reads more than its view needs. Until they are freed they neither hear nor send anything.
    readTimer.stop();
    parkPending = false;

    // The rooms of the project by region, floor and room id; a room gets a card when it has a device of the kind.
    // Read again only when the rooms or the devices of the kind may have changed since the last entry, as the store
    // tells: at a hotel's size the two lists are a few milliseconds of an entry.
    const std::optional<RoomsStamp> stamp = RoomStore::stampWith(kind.devices);
    QVector<int> roomIds = sessions.roomIds();
    if (!stamp || !listedStamp || *stamp != *listedStamp) {
        const StoreRead<QVector<int>> ordered = RoomStore::idsInOrder();
        const StoreRead<QVector<int>> withDevice = kind.roomsWithDevice();
        roomIds.clear();
        if (ordered.ok() && withDevice.ok()) {
            const QSet<int> having(withDevice->cbegin(), withDevice->cend());
            for (const int roomId : *ordered) {
                if (having.contains(roomId))
                    roomIds.append(roomId);
            }
        }
        // Missing cards would say that those rooms have no device of the kind.
        if (!ordered.ok() || !withDevice.ok())
            StationHub::toastReadFailed(tr("Read failed!"));
        listedStamp = ordered.ok() && withDevice.ok() ? stamp : std::nullopt;
    }
    sessions.setRooms(roomIds);

    awaitingView = isVisible();
    if (awaitingView)
        viewDue.setRemainingTime(viewWaitMilliseconds);
    // The grid of the new rooms, without cards until their sessions are read.
    grid->reset(roomIds.size());
    readRooms(entrySliceMilliseconds);
}

void PageDeviceOperate::readRooms(int milliseconds)
{
    readTimer.stop();
    // A hidden page frees its sessions after the view of the page entered is up, not before it.
    if (!isVisible() && !viewDue.hasExpired()) {
        readTimer.start(int(viewDue.remainingTime()) + 1);
        return;
    }
    if (!isVisible())
        parkHiddenRooms();
    QElapsedTimer slice;
    slice.start();
    const int first = sessions.readCount();
    // The last entry's sessions go before this one's are read, but for the rooms the view needs: the two entries'
    // sessions are not held at once. The entry's own slice frees nothing, so that entering again shows the view as
    // soon as entering first.
    if (milliseconds != entrySliceMilliseconds)
        freeDropped(slice, milliseconds < 0 ? sliceMilliseconds : milliseconds);
    // The entry reads the rooms its view needs and no more: the rest wait until the view is on screen.
    int wanted = milliseconds < 0 || (!sessions.hasDropped() && milliseconds != entrySliceMilliseconds)
                     ? sessions.count()
                     : qMin(sessions.count(), grid->rowsToViewBottom());
    // A hidden page reads nothing until it is entered again.
    if (!isVisible())
        wanted = 0;
    // The rows of the first view are read whatever they take, so that a busy machine still shows them all in the
    // entry's first paint; a page scrolled far down reads the rest of the way in slices.
    const int unsliced = milliseconds == entrySliceMilliseconds ? qMin(wanted, grid->rowsToViewBottom(true)) : 0;
    sessions.read(wanted, unsliced, milliseconds, slice);
    if ((isVisible() && !sessions.allRead()) || sessions.hasFreeingDue())
        readTimer.start(awaitingView ? viewWaitMilliseconds : 0);
    if (isVisible() && sessions.readCount() > first && sessions.allRead())
        storeKeptTimesAfter(0);
    if (sessions.readCount() > first || (marginPending && isVisible() && !(awaitingView && !viewDue.hasExpired())))
        grid->fill();
}

int PageDeviceOperate::roomCount() const
{
    return sessions.count();
}

void PageDeviceOperate::readUpTo(int index) const
{
    if (!isVisible() || sessions.readCount() > index)
        return;
    auto *self = const_cast<PageDeviceOperate *>(this);
    self->sessions.readUpTo(index);
    self->grid->fill();
}

QList<DeviceSession *> PageDeviceOperate::roomSessions(int index) const
{
    readUpTo(index);
    const RoomSessions *room = sessions.room(index);
    return room ? room->sessions() : QList<DeviceSession *>();
}

OccupancySession *PageDeviceOperate::roomOccupancy(int index) const
{
    readUpTo(index);
    const RoomSessions *room = sessions.room(index);
    return room ? &room->occupancy() : nullptr;
}

QList<RoomItem *> PageDeviceOperate::cards() const
{
    QList<RoomItem *> list;
    for (QWidget *card : grid->cards())
        list.append(static_cast<RoomItem *>(card));
    return list;
}

bool PageDeviceOperate::eventFilter(QObject *watched, QEvent *event)
{
    if (labelAll && watched == labelAll && event->type() == QEvent::MouseButtonPress) {
        m_allState = m_allState <= 0 ? kind.onState : 0;
        showAllState();
        kind.broadcast(m_allState);
    }
    if (awaitingView && event->type() == QEvent::Paint && qobject_cast<RoomItem *>(watched)) {
        // The view is on screen: the reading goes on (in the next pass, not during the paint).
        awaitingView = false;
        viewDue = QDeadlineTimer();
        readTimer.start(0);
        // The rows beyond the view's edges follow in a pass of their own.
        if (marginPending)
            QTimer::singleShot(0, this, [this] {
                if (isVisible())
                    grid->fill();
            });
    }
    return MyDialog::eventFilter(watched, event);
}

int PageDeviceOperate::marginRows()
{
    // An entry that puts its view on screen itself (paintViewNow) makes the rows its view shows and no more before
    // that: those beyond the edges follow once the view is on screen.
    marginPending = refreshable() && awaitingView && !viewDue.hasExpired();
    return marginPending ? 0 : 1;
}

QWidget *PageDeviceOperate::makeCard(int index, QWidget *parent)
{
    RoomSessions *room = sessions.room(index);
    if (!room)
        return nullptr;
    // Made in the box it is shown in: the box has a style sheet, and a card moved under one later has its whole tree
    // styled over again.
    auto *card = new RoomItem(*room, parent);
    sessions.noteCarded(index);
    card->installEventFilter(this);
    return card;
}

void PageDeviceOperate::slotsPageEnter()
{
    if (!isVisible())
        return;
    // The times kept wait until this entry has read its rooms.
    keptTimesTimer().stop();
    if (refreshable()) {
        m_allState = 0;
        showAllState();
    }
    loadRooms();
    if (refreshable())
        startPass(true);
}

void PageDeviceOperate::refresh()
{
    if (refreshable())
        startPass(false);
}

void PageDeviceOperate::paintViewNow()
{
    // What the page change and the entry changed is laid out, then the window painted and put on screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window()->repaint();
}

void PageDeviceOperate::startPass(bool viewFirst)
{
    finishTimer.stop();
    refreshingCtrl->showRefreshStart(kind.lastUpdateKey);
    // The page entered is on screen within its entry. The refresh's time is kept, not stored: storing commits to
    // the disk, which on a busy disk takes longer than all the rest of an entry, and it is done in a pass of its own
    // once the rooms are read (storeKeptTimesAfter).
    if (viewFirst)
        paintViewNow();
    refreshingCtrl->keepRefreshTime(kind.lastUpdateKey);
    sessions.startPass();
    finishTimer.start(100);
    if (sessions.allRead())
        storeKeptTimesAfter(0);
}

void PageDeviceOperate::finishRefresh()
{
    if (!isVisible()) {
        finishTimer.stop();
        return;
    }
    if (!sessions.isRefreshFinished())
        return;
    finishTimer.stop();
    refreshingCtrl->stopRefresh(true);
}

void PageDeviceOperate::labelRefresh_pressed()
{
    refresh();
}

void PageDeviceOperate::switchAll(int state)
{
    // Panels on hidden pages ignore the broadcast: exactly the devices of the page on show act, every room's.
    if (!isVisible())
        return;
    sessions.switchAll(state);
    // The rooms read for it may have cards to show.
    grid->fill();
}
