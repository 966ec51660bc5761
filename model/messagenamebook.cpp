/*
 * Keeps the names a message row shows, read from the project into hashes keyed by room, panel and
 * message id, plus type and status name lists indexed by code. read() loads all six sources and
 * rebuilds the hashes only after every one succeeded. readSoon() queues at most one read back on
 * the event loop, and does so when the book is unread, stale or missing one of the record's ids.
 * fill() and fillRoom() answer from the hashes only and never read the project.
 */
#include "model/messagenamebook.h"

#include "core/devicestore.h"
#include "core/messagestore.h"
#include "core/roomname.h"
#include "core/roomstore.h"
#include "model/guestmessagemodel.h"

#include <QMetaObject>

MessageNameBook::MessageNameBook(QObject *parent) : QObject(parent) {}

MessageNameBook::~MessageNameBook() = default;

bool MessageNameBook::read()
{
    // Each read that the project refuses waits for the lock a while: the first refusal ends the attempt.
    const RoomLabels labels;
    if (!labels.ok())
        return false;
    const StoreRead<QVector<RoomRow>> roomRows = RoomStore::inOrder();
    if (!roomRows.ok())
        return false;
    const StoreRead<QHash<int, QString>> panelRows = DeviceStore::panelRemarks();
    if (!panelRows.ok())
        return false;
    const StoreRead<QVector<MessageDefinition>> definitionRows = MessageStore::definitions();
    if (!definitionRows.ok())
        return false;
    const StoreRead<QStringList> types = MessageStore::typeNames();
    if (!types.ok())
        return false;
    const StoreRead<QStringList> statuses = MessageStore::statusNames();
    if (!statuses.ok())
        return false;

    // All six reads succeeded before any hash is cleared, so a refusal at any step leaves the old
    // names in place.
    rooms.clear();
    rooms.reserve(roomRows->size());
    for (const RoomRow &room : *roomRows) {
        // A room id listed twice keeps its first row in the store's order; the same holds for
        // duplicate message definitions below.
        if (rooms.contains(room.roomId))
            continue;
        const QString label = labels.label(room.regionId, room.floorId, room.name);
        // ownNameAt is the label's length minus the room name's length: a 7-character label whose
        // name is 3 characters gives 4.
        rooms.insert(room.roomId, {label, label.size() - room.name.size()});
    }
    panels = *panelRows;
    definitions.clear();
    for (const MessageDefinition &definition : *definitionRows) {
        if (definitions.contains(definition.messageId))
            continue;
        QString icon = definition.iconName;
        // The check is for ".png" anywhere in the name: "bell" becomes "bell.png", and "bell.png"
        // is left as it is.
        if (!icon.contains(".png"))
            icon += ".png";
        definitions.insert(definition.messageId, {definition.remark, ":/myImages/png/message/" + icon});
    }
    typeNames = *types;
    statusNames = *statuses;
    loaded = true;
    stale = false;
    return true;
}

void MessageNameBook::readSoon(const messageRecord &record)
{
    // An id the book lacks marks it stale, so a room, panel or definition added after the last
    // read triggers a fresh read.
    if (loaded && !stale &&
        (!rooms.contains(record.room_id) || !panels.contains(record.panel_id) ||
         !definitions.contains(record.message_id)))
        stale = true;
    // readPending folds every call made before the queued read runs into that one read.
    if ((loaded && !stale) || readPending)
        return;
    readPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared before reading so that a refused read lets the next readSoon()
            // queue again; the state is checked again because forget() or read() may have run in
            // the meantime.
            readPending = false;
            if (!loaded || stale)
                read();
        },
        Qt::QueuedConnection);
}

void MessageNameBook::markStale()
{
    stale = true;
}

void MessageNameBook::forget()
{
    rooms.clear();
    panels.clear();
    definitions.clear();
    typeNames.clear();
    statusNames.clear();
    loaded = false;
    stale = false;
}

void MessageNameBook::fill(const messageRecord &record, GuestMessageNames &names) const
{
    names = GuestMessageNames();
    names.readFailed = true;
    const auto definition = definitions.constFind(record.message_id);
    // An unknown definition returns names that are empty apart from readFailed: the panel, type,
    // status and room are not filled.
    if (definition == definitions.cend())
        return;
    names.hasDefinition = true;
    names.messageName = definition->name;
    names.picture = definition->picture;
    names.panelName = panels.value(record.panel_id);
    // An unknown panel id or an out-of-range code gives an empty string, not an error.
    names.typeName = typeNames.value(record.message_type);
    names.statusName = statusNames.value(record.message_status);
    // The result is ignored: an unknown room leaves roomName empty and roomOwnNameAt at its
    // default.
    fillRoom(record.room_id, names);
}

bool MessageNameBook::fillRoom(int roomId, GuestMessageNames &names) const
{
    const auto room = rooms.constFind(roomId);
    if (room == rooms.cend())
        return false;
    names.roomName = room->name;
    names.roomOwnNameAt = room->ownNameAt;
    return true;
}
