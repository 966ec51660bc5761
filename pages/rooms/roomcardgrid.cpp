#include "pages/rooms/roomcardgrid.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/roomstore.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialgroupbox.h"
#include "model/guestmessagefilter.h"
#include "model/projectreadwatch.h"
#include "shell/manageritem.h"
#include "shell/pageids.h"
#include "shell/tilegrid.h"

#include <QDebug>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

RoomCardGrid::RoomCardGrid(QtMaterialGroupBox *cardBox, int availableWidth, QObject *parent)
    : QObject(parent), box(cardBox), tileGrid(new TileGrid(cardBox, cardWidth, cardHeight, this)), width(availableWidth)
{
    // Scrolling moves the box inside the canvas's viewport; a larger viewport shows more of it.
    box->installEventFilter(this);
    if (QWidget *viewport = box->parentWidget())
        viewport->installEventFilter(this);
    connect(&ProjectReadWatch::station(), &ProjectReadWatch::readable, this, &RoomCardGrid::readAgain);
}

void RoomCardGrid::setMessageModel(GuestMessageModel *model)
{
    messages = model;
}

void RoomCardGrid::load()
{
    const StoreRead<QVector<int>> ids = RoomStore::idsInOrder();
    RoomLabels names;
    if (!ids.ok() || !names.ok()) {
        // A grid without cards would say the project has no rooms: the cards shown stay as they were read, unless
        // they are another project's.
        StationHub::toast(tr("Read failed!"));
        loadOwed = true;
        ProjectReadWatch::station().readFailed();
        if (readFrom != gDatabase.databaseName() && !roomIds.isEmpty()) {
            tileGrid->begin(width);
            roomIds.clear();
            madeCards.clear();
            tileGrid->finish();
        }
        showReadFailed(roomIds.isEmpty());
        return;
    }
    loadOwed = false;
    cardsOwed = false;
    readFrom = gDatabase.databaseName();
    showReadFailed(false);
    tileGrid->begin(width);
    roomIds = *ids;
    // Told on the box for those who watch the grid from outside (the start-up measurement waits for the first
    // frame that shows the rooms listed): how many rooms it holds, there only once the rooms have been read.
    box->setProperty("itemCount", roomIds.size());
    madeCards.clear();
    // A day's messages that could not be read are read again at the next load; the cards keep what the model has.
    if (messages)
        messages->loadDay();
    labels = std::move(names);
    for (int i = 0; i < roomIds.size(); ++i)
        tileGrid->addPlaceholder();
    // Made while the grid is being built, the first cards come on show together with it.
    makeCardsInView();
    tileGrid->finish();
}

QList<ManagerItem *> RoomCardGrid::cards() const
{
    QList<ManagerItem *> list;
    for (const QPointer<ManagerItem> &card : madeCards) {
        if (card)
            list.append(card);
    }
    return list;
}

QStringList RoomCardGrid::roomNames() const
{
    QStringList names;
    names.reserve(roomIds.size());
    for (const int id : roomIds) {
        const StoreRead<std::optional<RoomRow>> room = RoomStore::read(id);
        names.append(room.ok() && room->has_value() ? labelOf(**room) : QString());
    }
    return names;
}

QString RoomCardGrid::labelOf(const RoomRow &room) const
{
    return labels ? labels->label(room.regionId, room.floorId, room.name) : room.name;
}

bool RoomCardGrid::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        if (watched == box || watched == box->parentWidget())
            makeCardsInView();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void RoomCardGrid::makeCardsInView()
{
    if (making || roomIds.isEmpty())
        return;
    making = true;
    // The part of the box its canvas shows: the viewport's size at the box's scroll position. A canvas not on
    // show yet may still have any size: the screen is what it can show at most.
    QWidget *viewport = box->parentWidget();
    QSize extent;
    if (viewport && viewport->isVisible()) {
        extent = viewport->size();
    } else {
        const QScreen *screen = QGuiApplication::primaryScreen();
        extent = QSize(qMax(gScreenWidth, screen ? screen->size().width() : 0), screen ? screen->size().height() : 0);
    }
    const QPoint scrolled = viewport ? -box->pos() : QPoint();
    // One row beyond each edge (and the layout's margins) are made as well, so a card never comes into view
    // unmade.
    const int pitch = cardHeight + qMax(0, tileGrid->layout()->verticalSpacing());
    const int top = scrolled.y() - pitch;
    const int bottom = scrolled.y() + extent.height() + pitch;
    const int columns = tileGrid->columns();
    const int lastRow = (roomIds.size() - 1) / columns;
    const int firstMade = qBound(0, top / pitch, lastRow);
    const int lastMade = qBound(0, bottom / pitch, lastRow);
    for (int row = firstMade; row <= lastMade; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int index = row * columns + column;
            if (index < roomIds.size() && !madeCards.contains(index))
                makeCard(index);
        }
    }
    // Cards far from the view go, and are made again when their rows come back: scrolled through thousands of
    // rooms, the grid would otherwise hold a widget, a layout item and the message timers of every room seen. A
    // band as tall as the made rows on either side stays, so scrolling to and fro near the view makes nothing anew.
    const int band = lastMade - firstMade + 1;
    for (auto it = madeCards.begin(); it != madeCards.end();) {
        const int row = it.key() / columns;
        if (row >= firstMade - band && row <= lastMade + band) {
            ++it;
            continue;
        }
        if (it.value())
            tileGrid->dropTile(row, it.key() % columns);
        it = madeCards.erase(it);
    }
    making = false;
}

void RoomCardGrid::makeCard(int index)
{
    const StoreRead<std::optional<RoomRow>> read = RoomStore::read(roomIds.at(index));
    if (!read.ok()) {
        // Left unmade, to be made once the project can be read.
        qWarning() << "The card of room" << roomIds.at(index) << "could not be read:" << read.error();
        cardsOwed = true;
        ProjectReadWatch::station().readFailed();
        return;
    }
    // A room deleted since the rooms were listed keeps its cell empty until the next rebuild.
    madeCards.insert(index, nullptr);
    if (!read->has_value())
        return;
    const RoomRow &room = **read;
    auto *card = new ManagerItem(RoomTile, room.roomId, labelOf(room), room.iconName, false, TileGrid::itemColor,
                                 cardWidth, cardHeight, nullptr);
    if (messages)
        card->setMessages(
            new GuestMessageFilter(messages, GuestMessageFilter::pendingOfRoom(messages, room.roomId), card));
    connect(card, &ManagerItem::signalsEdit, this, &RoomCardGrid::openRoom);
    madeCards.insert(index, card);
    const int columns = tileGrid->columns();
    tileGrid->placeTile(card, index / columns, index % columns);
}

void RoomCardGrid::readAgain()
{
    if (loadOwed) {
        load();
    } else if (cardsOwed) {
        cardsOwed = false;
        makeCardsInView();
    }
}

bool RoomCardGrid::readFailedShown() const
{
    return readFailed && !readFailed->isHidden();
}

void RoomCardGrid::showReadFailed(bool shown)
{
    if (!shown) {
        if (readFailed)
            readFailed->hide();
        return;
    }
    if (!readFailed) {
        // In the first card's place, above the grid's layout.
        readFailed = new QLabel(tr("Read failed!"), box);
        readFailed->setObjectName("labelReadFailed");
        readFailed->setAlignment(Qt::AlignCenter);
        readFailed->setStyleSheet("color:white;");
        readFailed->setGeometry(0, 0, cardWidth, cardHeight);
    }
    readFailed->show();
    readFailed->raise();
}

void RoomCardGrid::openRoom(int type, int id)
{
    if (type != RoomTile)
        return;
    const RoomNameParts parts = roomNameParts(id);
    // A room deleted since the cards were built.
    if (!parts.hasRoom)
        return;
    StationHub::navigate(trPageId(PageId::OperateRoom), parts.joined(), QString::number(id), QStringLiteral("1"));
}
