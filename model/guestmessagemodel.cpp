#include "model/guestmessagemodel.h"

#include "core/globals.h"
#include "core/messagestore.h"
#include "core/roomname.h"
#include "devicelink/broadcastsocket.h"

#include <algorithm>
#include <cstring>

namespace {

// Past this many separate stretches of rows a removal tells views to start again rather than stretch by stretch:
// a message definition deleted may take every other row of a long burst with it.
constexpr int maxRemovedRanges = 8;

const QVector<int> nameRoles = {Qt::DisplayRole,
                                GuestMessageModel::RoomNameRole,
                                GuestMessageModel::PanelNameRole,
                                GuestMessageModel::MessageNameRole,
                                GuestMessageModel::PictureRole,
                                GuestMessageModel::TypeNameRole,
                                GuestMessageModel::StatusNameRole,
                                GuestMessageModel::HasDefinitionRole};

} // namespace

GuestMessageModel &GuestMessageModel::instance()
{
    static GuestMessageModel model;
    return model;
}

GuestMessageModel::GuestMessageModel()
{
    registerMessageRecordTypes();
    connect(&gBroadcastSocket, &BroadcastSocket::signalsUpdateMessage, this, &GuestMessageModel::updateRecord);
    connect(&gBroadcastSocket, &BroadcastSocket::signalsRemoveMessage, this, &GuestMessageModel::removeMatching);
    connect(&gBroadcastSocket, &BroadcastSocket::signalsProjectStateChanged, this, &GuestMessageModel::clear);
    setNameChangedListener([](NamedKind kind, int id) { instance().nameChanged(kind, id); });
}

int GuestMessageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

QVariant GuestMessageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    const GuestMessage &message = rows.at(index.row());
    switch (role) {
    case RecordRole:
        return QVariant::fromValue(message.record);
    case KeyRole:
        return QVariant::fromValue(message.key);
    case SavedRole:
        return message.saved;
    default:
        break;
    }
    const GuestMessageNames shown = names(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case MessageNameRole:
        return shown.messageName;
    case RoomNameRole:
        return shown.roomName;
    case PanelNameRole:
        return shown.panelName;
    case PictureRole:
        return shown.picture;
    case TypeNameRole:
        return shown.typeName;
    case StatusNameRole:
        return shown.statusName;
    case HasDefinitionRole:
        return shown.hasDefinition;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> GuestMessageModel::roleNames() const
{
    QHash<int, QByteArray> roles = QAbstractListModel::roleNames();
    roles.insert(RecordRole, "record");
    roles.insert(KeyRole, "key");
    roles.insert(SavedRole, "saved");
    roles.insert(RoomNameRole, "roomName");
    roles.insert(PanelNameRole, "panelName");
    roles.insert(MessageNameRole, "messageName");
    roles.insert(PictureRole, "picture");
    roles.insert(TypeNameRole, "typeName");
    roles.insert(StatusNameRole, "statusName");
    roles.insert(HasDefinitionRole, "hasDefinition");
    return roles;
}

const GuestMessage &GuestMessageModel::at(int row) const
{
    return rows.at(row);
}

int GuestMessageModel::rowOfKey(quint64 key) const
{
    // Keys grow with every new row and removals keep the order: the rows are sorted by key.
    const auto found = std::lower_bound(rows.cbegin(), rows.cend(), key,
                                        [](const GuestMessage &message, quint64 k) { return message.key < k; });
    return found != rows.cend() && found->key == key ? int(found - rows.cbegin()) : -1;
}

int GuestMessageModel::rowOfId(int id) const
{
    return id == 0 ? -1 : rowById.value(id, -1);
}

GuestMessageModel::NamesKey GuestMessageModel::namesKeyOf(const messageRecord &record)
{
    return {{record.message_id, record.panel_id}, {record.message_type, record.message_status}};
}

GuestMessageNames GuestMessageModel::readNames(const messageRecord &record, bool withRoom, bool &failed)
{
    GuestMessageNames read;
    failed = false;
    // A call whose panel and message could not be looked up has nothing to read names by.
    if (record.message_id == 0 && record.panel_id == 0)
        return read;
    const StoreRead<std::optional<MessageRowNames>> names = MessageStore::readRowNames(record);
    failed = !names.ok();
    read.hasDefinition = names.ok() && names->has_value();
    if (!read.hasDefinition)
        return read;
    const MessageRowNames &stored = **names;
    read.messageName = stored.messageName;
    read.panelName = stored.panelName;
    read.typeName = stored.typeName;
    read.statusName = stored.statusName;
    QString icon = stored.iconName;
    if (!icon.contains(".png"))
        icon += ".png";
    read.picture = ":/myImages/png/message/" + icon;
    if (withRoom) {
        const RoomNameParts room = roomNameParts(record.room_id);
        failed = room.failed;
        read.roomName = room.joined();
        read.roomOwnNameAt = room.roomStart();
    }
    return read;
}

GuestMessageModel::RoomLabel GuestMessageModel::roomLabelOf(const RoomNameParts &parts)
{
    return {parts.joined(), parts.roomStart()};
}

GuestMessageNames GuestMessageModel::names(int row) const
{
    const messageRecord &record = rows.at(row).record;
    const NamesKey key = namesKeyOf(record);
    auto found = messageNames.find(key);
    if (found == messageNames.end()) {
        bool failed = false;
        const GuestMessageNames read = readNames(record, false, failed);
        // What could not be read (another program's lock) is read again at the next ask.
        if (failed || (record.message_id == 0 && record.panel_id == 0))
            return read;
        found = messageNames.insert(key, read);
    }
    GuestMessageNames shown = found.value();
    if (!shown.hasDefinition)
        return shown;
    auto room = roomNames.find(record.room_id);
    if (room == roomNames.end()) {
        const RoomNameParts parts = roomNameParts(record.room_id);
        if (parts.failed) {
            shown.roomName = parts.joined();
            shown.roomOwnNameAt = parts.roomStart();
            return shown;
        }
        room = roomNames.insert(record.room_id, roomLabelOf(parts));
    }
    shown.roomName = room.value().name;
    shown.roomOwnNameAt = room.value().ownNameAt;
    return shown;
}

int GuestMessageModel::append(const messageRecord &record, bool saved)
{
    const int row = rows.size();
    beginInsertRows(QModelIndex(), row, row);
    GuestMessage message;
    message.key = nextKey++;
    message.record = record;
    message.saved = saved;
    terminateRecordTexts(message.record);
    rows.append(message);
    if (saved && record.id != 0)
        rowById.insert(record.id, row);
    endInsertRows();
    return row;
}

int GuestMessageModel::announceStored(const messageRecord &record)
{
    const int known = rowOfId(record.id);
    if (known >= 0) {
        rows[known].record = record;
        terminateRecordTexts(rows[known].record);
        emit dataChanged(index(known), index(known));
        emit announced(known, false);
        return known;
    }
    const int row = append(record, true);
    emit announced(row, true);
    return row;
}

quint64 GuestMessageModel::announceUnsaved(const messageRecord &record)
{
    messageRecord unsaved = record;
    unsaved.id = 0;
    const int row = append(unsaved, false);
    const quint64 key = rows.at(row).key;
    emit announced(row, true);
    return key;
}

void GuestMessageModel::markStored(quint64 key, const messageRecord &record)
{
    const int row = rowOfKey(key);
    if (row < 0 || record.id == 0)
        return;
    GuestMessage &message = rows[row];
    message.record = record;
    terminateRecordTexts(message.record);
    message.saved = true;
    rowById.insert(record.id, row);
    emit dataChanged(index(row), index(row));
}

void GuestMessageModel::dropUnsaved(quint64 key)
{
    const int row = rowOfKey(key);
    if (row >= 0 && !rows.at(row).saved)
        removeRows({row});
}

void GuestMessageModel::clear()
{
    beginResetModel();
    rows.clear();
    rowById.clear();
    roomNames.clear();
    messageNames.clear();
    endResetModel();
}

void GuestMessageModel::updateRecord(const messageRecord &record)
{
    const int row = rowOfId(record.id);
    if (row < 0)
        return;
    rows[row].record = record;
    terminateRecordTexts(rows[row].record);
    emit dataChanged(index(row), index(row));
}

void GuestMessageModel::removeMatching(int value, int type)
{
    QList<int> matches;
    if (type == 1 || type == 2 || type == 3) {
        for (int i = 0; i < rows.size(); ++i) {
            const messageRecord &record = rows.at(i).record;
            const int field = type == 1 ? record.room_id : type == 2 ? record.panel_id : record.message_id;
            if (field == value)
                matches << i;
        }
    } else {
        const int row = rowOfId(value);
        if (row >= 0)
            matches << row;
    }
    removeRows(matches);
}

void GuestMessageModel::removeRows(const QList<int> &positions)
{
    if (positions.isEmpty())
        return;
    // The stretches of consecutive rows, last first, so that removing one leaves the others' rows in place.
    QList<QPair<int, int>> ranges;
    for (int i = positions.size() - 1; i >= 0; --i) {
        if (!ranges.isEmpty() && ranges.last().first == positions.at(i) + 1)
            ranges.last().first = positions.at(i);
        else
            ranges.append({positions.at(i), positions.at(i)});
    }
    if (ranges.size() > maxRemovedRanges) {
        beginResetModel();
        QList<GuestMessage> kept;
        kept.reserve(rows.size() - positions.size());
        for (int i = 0, next = 0; i < rows.size(); ++i) {
            if (next < positions.size() && positions.at(next) == i) {
                ++next;
                continue;
            }
            kept.append(rows.at(i));
        }
        rows.swap(kept);
        rebuildIdIndex();
        endResetModel();
        return;
    }
    for (const QPair<int, int> &range : qAsConst(ranges)) {
        beginRemoveRows(QModelIndex(), range.first, range.second);
        rows.erase(rows.begin() + range.first, rows.begin() + range.second + 1);
        rebuildIdIndex();
        endRemoveRows();
    }
}

void GuestMessageModel::rebuildIdIndex()
{
    rowById.clear();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).saved && rows.at(i).record.id != 0)
            rowById.insert(rows.at(i).record.id, i);
    }
}

template <typename Match> void GuestMessageModel::namesChangedWhere(Match matches)
{
    // One notice over the stretch from the first to the last row concerned: views repaint only what they show.
    int first = -1;
    int last = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (matches(rows.at(i).record)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first >= 0)
        emit dataChanged(index(first), index(last), nameRoles);
}

void GuestMessageModel::nameChanged(NamedKind kind, int id)
{
    switch (kind) {
    case NamedKind::Room:
        roomNames.remove(id);
        namesChangedWhere([id](const messageRecord &record) { return record.room_id == id; });
        break;
    case NamedKind::Region:
    case NamedKind::Floor: {
        // Rows know their room, not its region or floor: the rooms whose name comes out differently are the ones.
        QHash<int, RoomLabel> changed;
        for (auto room = roomNames.begin(); room != roomNames.end(); ++room) {
            const RoomLabel now = roomLabelOf(roomNameParts(room.key()));
            if (now.name != room.value().name) {
                changed.insert(room.key(), now);
            }
        }
        for (auto room = changed.cbegin(); room != changed.cend(); ++room)
            roomNames.insert(room.key(), room.value());
        if (!changed.isEmpty())
            namesChangedWhere([&changed](const messageRecord &record) { return changed.contains(record.room_id); });
        break;
    }
    case NamedKind::Panel:
    case NamedKind::MessageDefinition: {
        const bool panel = kind == NamedKind::Panel;
        for (auto entry = messageNames.begin(); entry != messageNames.end();) {
            const int entryId = panel ? entry.key().first.second : entry.key().first.first;
            if (entryId == id)
                entry = messageNames.erase(entry);
            else
                ++entry;
        }
        namesChangedWhere(
            [id, panel](const messageRecord &record) { return (panel ? record.panel_id : record.message_id) == id; });
        break;
    }
    }
}
