#include "pages/rooms/roomcardgrid.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/roomstore.h"
#include "devicelink/stationhub.h"
#include "model/guestmessagefilter.h"
#include "model/projectreadwatch.h"
#include "shell/lazygrid.h"
#include "shell/manageritem.h"
#include "shell/pageids.h"
#include "shell/tilegrid.h"

#include <QDebug>
#include <QLabel>

RoomCardGrid::RoomCardGrid(LazyGrid *cardBox, int availableWidth, ProjectReadWatch &readWatch, QObject *parent)
    : QObject(parent), box(cardBox), width(availableWidth), watch(readWatch)
{
    box->setMaker([this](int index, QWidget *cardParent) { return makeCard(index, cardParent); });
    connect(&watch, &ProjectReadWatch::readable, this, &RoomCardGrid::readAgain);
}

TileGrid *RoomCardGrid::grid() const
{
    return box->tileGrid();
}

void RoomCardGrid::setMessageModel(GuestMessageModel *model, int rotationMs)
{
    messages = model;
    rotationInterval = rotationMs;
}

void RoomCardGrid::load()
{
    const StoreRead<QVector<int>> ids = RoomStore::idsInOrder();
    RoomLabels names;
    if (!ids.ok() || !names.ok()) {
        // A grid without cards would say the project has no rooms: the cards shown stay as they were read, unless
        // they are another project's.
        StationHub::toastReadFailed(tr("Read failed!"));
        loadOwed = true;
        watch.readFailed();
        if (readFrom != gDatabase.databaseName() && !roomIds.isEmpty()) {
            roomIds.clear();
            box->reset(0, width);
        }
        showReadFailed(roomIds.isEmpty());
        return;
    }
    loadOwed = false;
    cardsOwed = false;
    readFrom = gDatabase.databaseName();
    showReadFailed(false);
    roomIds = *ids;
    // Told on the box for those who watch the grid from outside (the start-up measurement waits for the first
    // frame that shows the rooms listed): how many rooms it holds, there only once the rooms have been read.
    box->setProperty("itemCount", roomIds.size());
    // A day's messages that could not be read are read again at the next load; the cards keep what the model has.
    if (messages)
        messages->loadDay();
    labels = std::move(names);
    box->reset(roomIds.size(), width);
}

QList<ManagerItem *> RoomCardGrid::cards() const
{
    QList<ManagerItem *> list;
    for (QWidget *card : box->cards())
        list.append(static_cast<ManagerItem *>(card));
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

QWidget *RoomCardGrid::makeCard(int index, QWidget *parent)
{
    const StoreRead<std::optional<RoomRow>> read = RoomStore::read(roomIds.at(index));
    if (!read.ok()) {
        // Left unmade, to be made once the project can be read.
        qWarning() << "The card of room" << roomIds.at(index) << "could not be read:" << read.error();
        cardsOwed = true;
        watch.readFailed();
        return nullptr;
    }
    // A room deleted since the rooms were listed keeps its cell empty until the next rebuild.
    if (!read->has_value())
        return nullptr;
    const RoomRow &room = **read;
    auto *card = new ManagerItem(RoomTile, room.roomId, labelOf(room), room.iconName, false, TileGrid::itemColor,
                                 cardWidth, cardHeight, parent);
    if (messages)
        card->setMessages(
            new GuestMessageFilter(messages, GuestMessageFilter::pendingOfRoom(messages, room.roomId), card),
            rotationInterval);
    connect(card, &ManagerItem::signalsEdit, this, &RoomCardGrid::openRoom);
    return card;
}

void RoomCardGrid::readAgain()
{
    if (loadOwed) {
        load();
    } else if (cardsOwed) {
        cardsOwed = false;
        box->fill();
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
