#include "pages/rooms/pagedeviceoperate.h"

#include "core/cppsqlite3db.h"
#include "core/devicestore.h"
#include "core/globals.h"
#include "core/idlememory.h"
#include "core/roomstore.h"
#include "devicelink/broadcastsocket.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmaterialgroupbox.h"
#include "materialwidgets/qtmateriallabel.h"
#include "model/devicerecordloaders.h"
#include "model/occupancysession.h"
#include "model/roomsessions.h"
#include "panels/refreshingctrl.h"
#include "panels/roomitem.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHideEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QSpacerItem>

namespace {

const char *const checkboxOff = ":/myImages/png/icon_checkbox_off.png";
const char *const checkboxOn = ":/myImages/png/icon_checkbox_on.png";
const char *const refreshIcon = ":/myImages/png/shuaxin.png";

constexpr int rowSpacing = 20;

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

// The table that says which rooms have a device of a page's kind.
QString deviceTable(int mode)
{
    switch (mode) {
    case RoomItemLights:
        return QStringLiteral("tbl_light");
    case RoomItemMoods:
        return QStringLiteral("tbl_mood");
    default:
        return QStringLiteral("tbl_air_conditioner");
    }
}

// Keeps a room's row at a card's height while its card is not made; the card, when made, stands in the same cell.
class RowKeeper : public QSpacerItem
{
public:
    RowKeeper() : QSpacerItem(0, RoomItem::cardHeight, QSizePolicy::Minimum, QSizePolicy::Fixed) {}
    bool isEmpty() const override { return false; }
};

} // namespace

PageDeviceOperate::PageDeviceOperate(const QString &id, const QString &name, const Kind &deviceKind, QWidget *parent)
    : MyDialog(id, name, parent), kind(deviceKind), turns(std::make_shared<RefreshTurns>())
{
    groupBoxRooms = new QtMaterialGroupBox(QString(), nullptr);
    groupBoxRooms->setObjectName("groupBoxRooms");
    groupBoxRooms->setStyleSheet("QGroupBox{border:none;}");
    auto *canvas = new QtMaterialCanvas(this);
    roomCanvas = canvas;
    canvas->setWidget(groupBoxRooms);
    canvas->setWidgetResizable(true);

    auto *layout = new QGridLayout;
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    if (kind.lastUpdateKey) {
        refreshingCtrl = new RefreshingCtrl(this);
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
    staggerTimer.setSingleShot(true);
    staggerTimer.setTimerType(Qt::PreciseTimer);
    connect(&staggerTimer, &QTimer::timeout, this, &PageDeviceOperate::startDueRooms);
    // Rooms still waiting for their turn at a page change or a stop do not start: the pass ended with it.
    connect(&gBroadcastSocket, &BroadcastSocket::signalsStopRefresh, this, [this] {
        turns->running = false;
        staggerTimer.stop();
    });

    // Scrolling moves the box inside the canvas's viewport; a larger viewport shows more of it.
    groupBoxRooms->installEventFilter(this);
    canvas->viewport()->installEventFilter(this);

    StationHub::onPageEnter(this, [this](const QString &, const QString &) { slotsPageEnter(); });
}

PageDeviceOperate::~PageDeviceOperate()
{
    // The cards draw the sessions: they go first.
    for (const QPointer<RoomItem> &card : qAsConst(madeCards))
        delete card.data();
    for (const QPointer<RoomItem> &card : qAsConst(droppedCards))
        delete card.data();
}

QStringList PageDeviceOperate::controlPictures()
{
    return {QString::fromLatin1(checkboxOff), QString::fromLatin1(checkboxOn), QString::fromLatin1(refreshIcon)};
}

void PageDeviceOperate::showAllState()
{
    labelAll->setPixmap(picturePixmap(m_allState != 0 ? checkboxOn : checkboxOff));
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
    for (const QPointer<RoomItem> &card : qAsConst(madeCards)) {
        if (card)
            card->hide();
    }
    turns->running = false;
    staggerTimer.stop();
    // Every room stops hearing at once, and those that can run something stop; the rooms of the cards kept hear by a
    // flag of their own from now on.
    silenceRooms();
    for (const int k : madeCards.keys()) {
        if (rooms.at(size_t(k)))
            rooms.at(size_t(k))->setListeningRule(listeningRule());
    }
    stopRunningRooms(true);
    // The sessions of rooms without a card are dropped, and freed, once the page shown instead has its view on
    // screen.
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
    for (size_t k = 0; k < rooms.size(); ++k) {
        if (rooms[k] && !madeCards.contains(int(k)))
            dropped.push_back(std::move(rooms[k]));
    }
}

void PageDeviceOperate::dropAll()
{
    // The cards go once the new view is up, as those dropped while scrolling do; the last entry's sessions under
    // them go after them.
    for (auto it = madeCards.begin(); it != madeCards.end(); ++it) {
        if (!it.value())
            continue;
        grid->removeWidget(it.value());
        it.value()->hide();
        it.value()->deleteLater();
        droppedCards.append(it.value());
    }
    madeCards.clear();
    parkPending = false;
    layOutRows();
    readTimer.stop();
    turns->running = false;
    staggerTimer.stop();
    // Until they are freed the last entry's sessions neither hear nor send anything.
    silenceRooms();
    stopRunningRooms(false);
    for (auto &room : rooms) {
        if (room)
            dropped.push_back(std::move(room));
    }
    rooms.clear();
    turns = std::make_shared<RefreshTurns>();
    startedUpTo = 0;
    switchedAll = false;
    carded.clear();
}

std::function<bool()> PageDeviceOperate::listeningRule() const
{
    return [this, on = hearing] { return *on && isVisible(); };
}

void PageDeviceOperate::silenceRooms()
{
    *hearing = false;
    hearing = std::make_shared<bool>(true);
}

void PageDeviceOperate::stopRunningRooms(bool skipCards)
{
    // A hotel's page holds thousands of rooms, most of which never ran anything: the page change stops every
    // session through the hub in any case, and going over all of them again held the event loop for a tenth of a
    // second. Only the rooms that can run something are stopped here: those the refresh passes of this entry
    // started, those that had a card (their panels control them), and every room once the All switch went.
    const auto stopRoom = [&](int k) {
        if (k < int(rooms.size()) && rooms.at(size_t(k)) && !(skipCards && madeCards.contains(k)))
            rooms.at(size_t(k))->stop();
    };
    const int last = switchedAll ? int(rooms.size()) : qMin(startedUpTo, int(rooms.size()));
    for (int k = 0; k < last; ++k)
        stopRoom(k);
    for (const int k : qAsConst(carded)) {
        if (k >= last)
            stopRoom(k);
    }
}

bool PageDeviceOperate::freeDropped(const QElapsedTimer &slice, int milliseconds)
{
    // The cards over the sessions go first. They are hidden and out of the grid, and this runs from the page's own
    // timer, not from a handler of theirs: they go now rather than wait for their deferred deletion, which an event
    // loop run by hand (processEvents) would never do.
    for (const QPointer<RoomItem> &card : qAsConst(droppedCards))
        delete card.data();
    droppedCards.clear();
    // The heap pages of the sessions freed go back to the system in a slice of their own, a hundred rooms' at a time.
    // Giving them back costs in proportion to what was freed since the last time: done once after a hotel's page had
    // let go of all its rooms it held the event loop for a quarter of a second at 10,000 rooms.
    if (trimDue) {
        trimDue = false;
        returnFreedHeap();
        return false;
    }
    if (dropped.empty())
        return false;
    while (!dropped.empty() && slice.elapsed() < milliseconds && freedSinceTrim < roomsFreedPerTrim) {
        dropped.pop_back();
        ++freedSinceTrim;
    }
    if (freedSinceTrim >= roomsFreedPerTrim || dropped.empty()) {
        trimDue = true;
        freedSinceTrim = 0;
    }
    return dropped.empty();
}

int PageDeviceOperate::rowsInView(bool fromTop) const
{
    QWidget *viewport = roomCanvas->viewport();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int height = viewport->isVisible() ? viewport->height() : screen ? screen->size().height() : 0;
    const int scrolled = fromTop ? 0 : -groupBoxRooms->pos().y();
    return (scrolled + height) / (RoomItem::cardHeight + rowSpacing) + 2;
}

void PageDeviceOperate::loadRooms()
{
    if (!grid) {
        grid = new QGridLayout;
        grid->setSizeConstraint(QLayout::SetNoConstraint);
        grid->setSpacing(rowSpacing);
    } else {
        dropAll();
        if (stretchRow >= 0)
            grid->setRowStretch(stretchRow, 0);
    }

    // The rooms of the project by region, floor and room id; a room gets a card when it has a device of the kind.
    // Read again only when the rooms or the devices of the kind may have changed since the last entry: at a hotel's
    // size the two lists are a few milliseconds of an entry.
    quint64 roomsVersion = 0;
    quint64 devicesVersion = 0;
    const bool versioned = gDatabase.tableVersion("tbl_room", roomsVersion) &&
                           gDatabase.tableVersion(deviceTable(kind.mode), devicesVersion);
    if (!versioned || !listed || roomsVersion != listedRoomsVersion || devicesVersion != listedDevicesVersion) {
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
            StationHub::toast(tr("Read failed!"));
        listed = versioned && ordered.ok() && withDevice.ok();
        listedRoomsVersion = roomsVersion;
        listedDevicesVersion = devicesVersion;
    }

    stretchRow = roomIds.size();
    grid->setRowStretch(stretchRow, 1);
    if (groupBoxRooms->layout() != grid) {
        groupBoxRooms->setLayout(grid);
        baseMargins = grid->contentsMargins();
    }
    layOutRows();

    awaitingView = isVisible();
    if (awaitingView)
        viewDue.setRemainingTime(viewWaitMilliseconds);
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
    const int first = int(rooms.size());
    // The last entry's sessions go before this one's are read, but for the rooms the view needs: the two entries'
    // sessions are not held at once. The entry's own slice frees nothing, so that entering again shows the view as
    // soon as entering first.
    if (milliseconds != entrySliceMilliseconds)
        freeDropped(slice, milliseconds < 0 ? sliceMilliseconds : milliseconds);
    // The entry reads the rooms its view needs and no more: the rest wait until the view is on screen.
    int wanted = milliseconds < 0 || (dropped.empty() && milliseconds != entrySliceMilliseconds)
                     ? roomIds.size()
                     : qMin(roomIds.size(), rowsInView());
    // A hidden page reads nothing until it is entered again.
    if (!isVisible())
        wanted = 0;
    // The rows of the first view are read whatever they take, so that a busy machine still shows them all in the
    // entry's first paint; a page scrolled far down reads the rest of the way in slices. A few rooms at a time, each
    // few read with one statement a table: a statement a room would cost more than the rest of making the room.
    const int unsliced = milliseconds == entrySliceMilliseconds ? qMin(wanted, rowsInView(true)) : 0;
    while (int(rooms.size()) < wanted &&
           (milliseconds < 0 || int(rooms.size()) < unsliced || slice.elapsed() < milliseconds)) {
        const int index = int(rooms.size());
        const QVector<RoomDeviceRecords> read =
            loadRoomsDeviceRecords(roomIds.mid(index, qMin(roomsPerRead, wanted - index)), kind.mode);
        for (const RoomDeviceRecords &records : read) {
            auto room = std::make_unique<RoomSessions>(records, kind.mode);
            room->setListeningRule(listeningRule());
            room->takeTurnIn(turns, int(rooms.size()));
            rooms.push_back(std::move(room));
        }
    }
    if (turns->running)
        startDueRooms();
    if ((isVisible() && int(rooms.size()) < roomIds.size()) || !dropped.empty() || trimDue)
        readTimer.start(awaitingView ? viewWaitMilliseconds : 0);
    if (isVisible() && int(rooms.size()) > first && int(rooms.size()) == roomIds.size())
        storeKeptTimesAfter(0);
    if (int(rooms.size()) > first || (marginPending && isVisible() && !(awaitingView && !viewDue.hasExpired())))
        makeCardsInView();
}

void PageDeviceOperate::readUpTo(int index) const
{
    auto *self = const_cast<PageDeviceOperate *>(this);
    while (int(rooms.size()) <= index && int(rooms.size()) < roomIds.size()) {
        const size_t before = rooms.size();
        self->readRooms(-1);
        // A hidden page reads nothing.
        if (rooms.size() == before)
            break;
    }
}

void PageDeviceOperate::startDueRooms()
{
    if (!turns->running)
        return;
    // In grid order: a room whose turn came while the loop was busy starts before the later ones.
    int &next = turns->next;
    while (next < int(rooms.size()) && 100LL * next <= passClock.elapsed()) {
        if (RoomSessions *room = rooms.at(size_t(next++)).get())
            room->startRefresh();
    }
    startedUpTo = qMax(startedUpTo, next);
    if (next < int(rooms.size()))
        staggerTimer.start(int(qMax<qint64>(0, 100LL * next - passClock.elapsed())));
    // A room not read yet starts as it is read.
}

int PageDeviceOperate::roomCount() const
{
    return roomIds.size();
}

QList<DeviceSession *> PageDeviceOperate::roomSessions(int index) const
{
    readUpTo(index);
    const RoomSessions *room = size_t(index) < rooms.size() ? rooms.at(size_t(index)).get() : nullptr;
    return room ? room->sessions() : QList<DeviceSession *>();
}

OccupancySession *PageDeviceOperate::roomOccupancy(int index) const
{
    readUpTo(index);
    const RoomSessions *room = size_t(index) < rooms.size() ? rooms.at(size_t(index)).get() : nullptr;
    return room ? &room->occupancy() : nullptr;
}

QList<RoomItem *> PageDeviceOperate::cards() const
{
    QList<RoomItem *> list;
    for (const QPointer<RoomItem> &card : madeCards) {
        if (card)
            list.append(card);
    }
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
                    makeCardsInView();
            });
    }
    if (watched == groupBoxRooms || watched == roomCanvas->viewport()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            makeCardsInView();
            break;
        default:
            break;
        }
    }
    return MyDialog::eventFilter(watched, event);
}

void PageDeviceOperate::makeCardsInView()
{
    if (making || rooms.empty())
        return;
    making = true;
    // The part of the box its canvas shows: the viewport's size at the box's scroll position. A canvas not on
    // show yet may still have any size: the screen is what it can show at most.
    QWidget *viewport = roomCanvas->viewport();
    int height = viewport->height();
    if (!viewport->isVisible()) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        height = screen ? screen->size().height() : RoomItem::cardHeight;
    }
    const int scrolled = -groupBoxRooms->pos().y();
    // One row beyond each edge is made as well, so a card never comes into view unmade. An entry that puts its view
    // on screen itself (paintViewNow) makes the rows its view shows and no more before that: those beyond the edges
    // follow once the view is on screen.
    const int pitch = RoomItem::cardHeight + rowSpacing;
    marginPending = refreshable() && awaitingView && !viewDue.hasExpired();
    const int margin = marginPending ? 0 : pitch;
    const int lastRow = roomIds.size() - 1;
    const int firstMade = qBound(0, (scrolled - margin) / pitch, lastRow);
    const int lastMade = qBound(0, (scrolled + height + margin) / pitch, lastRow);
    for (int row = firstMade; row <= lastMade && row < int(rooms.size()); ++row) {
        if (!madeCards.contains(row) && rooms.at(size_t(row)))
            makeCard(row);
    }
    // Cards far from the view go, and are made again when their rows come back. A band as tall as the made rows
    // on either side stays, so scrolling to and fro near the view makes nothing anew.
    const int band = lastMade - firstMade + 1;
    for (auto it = madeCards.begin(); it != madeCards.end();) {
        if (it.key() >= firstMade - band && it.key() <= lastMade + band) {
            ++it;
            continue;
        }
        const int row = it.key();
        ++it;
        dropCard(row);
    }
    layOutRows();
    making = false;
}

void PageDeviceOperate::makeCard(int index)
{
    // Made in the box it is shown in: the box has a style sheet, and a card moved under one later has its whole tree
    // styled over again.
    auto *card = new RoomItem(*rooms.at(size_t(index)), groupBoxRooms);
    ++m_cardsMade;
    carded.insert(index);
    card->installEventFilter(this);
    madeCards.insert(index, card);
    grid->addWidget(card, index, 0);
    // Shown now rather than in the next pass of the event loop, so that an entry can put its view on screen.
    card->show();
}

void PageDeviceOperate::dropCard(int index)
{
    const QPointer<RoomItem> card = madeCards.take(index);
    if (!card)
        return;
    grid->removeWidget(card);
    card->hide();
    card->deleteLater();
    // Followed until it is gone, in case the sessions under it are dropped first; those gone already are forgotten.
    for (auto it = droppedCards.begin(); it != droppedCards.end();)
        it = it->isNull() ? droppedCards.erase(it) : std::next(it);
    droppedCards.append(card);
}

void PageDeviceOperate::layOutRows()
{
    const int first = madeCards.isEmpty() ? -1 : madeCards.firstKey();
    const int last = madeCards.isEmpty() ? -1 : madeCards.lastKey();
    for (auto it = rowKeepers.begin(); it != rowKeepers.end();) {
        if (first >= 0 && it.key() >= first && it.key() <= last && !madeCards.contains(it.key())) {
            ++it;
            continue;
        }
        grid->removeItem(it.value());
        delete it.value();
        it = rowKeepers.erase(it);
    }
    for (int row = first; first >= 0 && row <= last; ++row) {
        if (madeCards.contains(row) || rowKeepers.contains(row))
            continue;
        auto *keeper = new RowKeeper;
        grid->addItem(keeper, row, 0);
        rowKeepers.insert(row, keeper);
    }
    // The rows above the first card and below the last, each a card's height and the spacing.
    const int pitch = RoomItem::cardHeight + rowSpacing;
    const int rows = roomIds.size();
    const int above = first < 0 ? 0 : first * pitch;
    const int below = rows == 0 ? 0 : first < 0 ? rows * pitch - rowSpacing : (rows - 1 - last) * pitch;
    grid->setContentsMargins(baseMargins.left(), baseMargins.top() + above, baseMargins.right(),
                             baseMargins.bottom() + below);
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
    passClock.start();
    // Every room waits for its turn again; what a room runs goes on until its turn, which starts it over.
    ++turns->pass;
    turns->running = true;
    turns->next = 0;
    startDueRooms();
    finishTimer.start(100);
    if (int(rooms.size()) == roomIds.size())
        storeKeptTimesAfter(0);
}

void PageDeviceOperate::finishRefresh()
{
    if (!isVisible()) {
        finishTimer.stop();
        return;
    }
    if (int(rooms.size()) < roomIds.size())
        return;
    for (const auto &room : rooms) {
        if (room && !room->isRefreshFinished())
            return;
    }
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
    readUpTo(roomIds.size() - 1);
    switchedAll = true;
    for (const auto &room : rooms) {
        if (room)
            room->switchAll(state);
    }
}
