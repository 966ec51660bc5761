#include "model/guestmessagemodel.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/messagestore.h"
#include "core/roomname.h"
#include "devicelink/broadcastsocket.h"
#include "model/guestmessagefilter.h"
#include "model/messagenamebook.h"
#include "model/projectreadwatch.h"

#include <QDate>
#include <QFileInfo>
#include <QPointer>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <limits>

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

// "yyyy-MM-dd HH:mm:ss" as its fourteen digits; 0 for an empty text, -1 for any other.
qint64 packTime(const char *text)
{
    if (text[0] == '\0')
        return 0;
    static const char layout[] = "dddd-dd-dd dd:dd:dd";
    qint64 digits = 0;
    for (int i = 0; i < 19; ++i) {
        const char c = text[i];
        if (layout[i] == 'd') {
            if (c < '0' || c > '9')
                return -1;
            digits = digits * 10 + (c - '0');
        } else if (c != layout[i]) {
            return -1;
        }
    }
    return text[19] == '\0' ? digits : -1;
}

void unpackTime(qint64 stamp, const QString &odd, char (&field)[256])
{
    if (stamp < 0) {
        copyRecordText(field, odd);
        return;
    }
    std::memset(field, 0, sizeof field);
    if (stamp == 0)
        return;
    char text[20];
    qint64 rest = stamp;
    static const char layout[] = "dddd-dd-dd dd:dd:dd";
    for (int i = 18; i >= 0; --i) {
        if (layout[i] == 'd') {
            text[i] = char('0' + rest % 10);
            rest /= 10;
        } else {
            text[i] = layout[i];
        }
    }
    text[19] = '\0';
    std::memcpy(field, text, sizeof text);
}

QString today()
{
    return QDate::currentDate().toString("yyyy-MM-dd");
}

} // namespace

messageRecord GuestMessage::record() const
{
    messageRecord out;
    out.id = id;
    out.message_id = messageId;
    out.message_type = messageType;
    out.message_status = messageStatus;
    out.panel_id = panelId;
    out.room_id = roomId;
    copyRecordText(out.message_log_remark, remark);
    unpackTime(recvStamp, oddRecvTime, out.recv_time);
    unpackTime(dealStamp, oddDealTime, out.deal_time);
    return out;
}

namespace {

// True when the text field ends within itself and holds ASCII alone: cutting and mending it would change nothing.
bool plainText(const char (&field)[256])
{
    for (const char c : field) {
        if (c == '\0')
            return true;
        if (quint8(c) >= 0x80)
            return false;
    }
    return false;
}

} // namespace

void GuestMessage::setRecord(const messageRecord &source)
{
    // The records of a burst (times in digits, no remark) are read as they are; anything else is cut and mended
    // first, which costs a copy of the record and a round trip of each text.
    if (plainText(source.message_log_remark) && plainText(source.recv_time) && plainText(source.deal_time)) {
        takeRecord(source);
        return;
    }
    messageRecord record = source;
    terminateRecordTexts(record);
    takeRecord(record);
}

void GuestMessage::takeRecord(const messageRecord &record)
{
    id = record.id;
    messageId = record.message_id;
    messageType = record.message_type;
    messageStatus = record.message_status;
    panelId = record.panel_id;
    roomId = record.room_id;
    remark = record.message_log_remark[0] ? QString::fromUtf8(record.message_log_remark) : QString();
    recvStamp = packTime(record.recv_time);
    oddRecvTime = recvStamp < 0 ? QString::fromUtf8(record.recv_time) : QString();
    dealStamp = packTime(record.deal_time);
    oddDealTime = dealStamp < 0 ? QString::fromUtf8(record.deal_time) : QString();
}

QString GuestMessage::recvDay() const
{
    if (recvStamp < 0)
        return oddRecvTime.left(10);
    if (recvStamp == 0)
        return QString();
    const qint64 date = recvStamp / 1000000;
    return QString::asprintf("%04d-%02d-%02d", int(date / 10000), int(date / 100 % 100), int(date % 100));
}

GuestMessageModel::StoredRow::StoredRow()
    : recvStamp(0), messageType(0), messageStatus(0), saved(1), dealStamp(0), recvOdd(0), dealOdd(0), hasRemark(0),
      wide(0), elsewhere(0), project(0)
{
    static_assert(sizeof(StoredRow) == 40, "a row is held in 40 bytes");
}

GuestMessage GuestMessageModel::unpack(const StoredRow &stored) const
{
    GuestMessage message;
    message.key = stored.key;
    message.id = stored.id;
    message.messageId = stored.messageId;
    message.panelId = stored.panelId;
    message.roomId = stored.roomId;
    message.announcement = stored.announcement;
    message.saved = stored.saved;
    message.elsewhere = stored.elsewhere;
    message.recvStamp = stored.recvOdd ? -1 : qint64(stored.recvStamp);
    message.dealStamp = stored.dealOdd ? -1 : qint64(stored.dealStamp);
    message.messageType = qint8(quint8(stored.messageType));
    message.messageStatus = qint8(quint8(stored.messageStatus));
    if (stored.hasAside()) {
        const Aside &extra = aside.constFind(stored.key).value();
        message.remark = extra.remark;
        message.oddRecvTime = extra.oddRecvTime;
        message.oddDealTime = extra.oddDealTime;
        if (stored.wide) {
            message.messageType = extra.messageType;
            message.messageStatus = extra.messageStatus;
        }
    }
    return message;
}

void GuestMessageModel::pack(const GuestMessage &message, StoredRow &row)
{
    row.key = quint32(message.key);
    row.id = message.id;
    row.messageId = message.messageId;
    row.panelId = message.panelId;
    row.roomId = message.roomId;
    row.announcement = message.announcement;
    row.saved = message.saved;
    row.elsewhere = message.elsewhere;
    row.recvOdd = message.recvStamp < 0;
    row.recvStamp = quint64(qMax<qint64>(message.recvStamp, 0));
    row.dealOdd = message.dealStamp < 0;
    row.dealStamp = quint64(qMax<qint64>(message.dealStamp, 0));
    const auto byte = [](qint32 value) { return value >= -128 && value <= 127; };
    row.wide = !byte(message.messageType) || !byte(message.messageStatus);
    row.messageType = row.wide ? 0 : quint8(qint8(message.messageType));
    row.messageStatus = row.wide ? 0 : quint8(qint8(message.messageStatus));
    row.hasRemark = !message.remark.isEmpty();
    if (!row.hasAside()) {
        aside.remove(row.key);
        return;
    }
    Aside &extra = aside[row.key];
    extra.remark = message.remark;
    extra.oddRecvTime = message.oddRecvTime;
    extra.oddDealTime = message.oddDealTime;
    extra.messageType = message.messageType;
    extra.messageStatus = message.messageStatus;
}

void GuestMessageModel::dropAside(const StoredRow &row)
{
    if (row.hasAside())
        aside.remove(row.key);
    if (!row.saved)
        keptNames.remove(row.key);
}

void GuestMessageModel::indexId(int id, quint32 key)
{
    // Ids are given out in ascending order, one stored call after the other: a new one mostly continues the last
    // run.
    if (!idIndex.isEmpty()) {
        IdRun &last = idIndex.last();
        if (last.continuedBy(id, key)) {
            ++last.length;
            return;
        }
    }
    if (idIndex.isEmpty() || id >= idIndex.last().endId()) {
        idIndex.append({id, key, 1});
        return;
    }
    const int at = runAtOrAfter(id);
    if (at < idIndex.size() && idIndex.at(at).firstId <= id) {
        const IdRun run = idIndex.at(at);
        const quint32 offset = quint32(id - run.firstId);
        if (run.firstKey + offset == key)
            return;
        // The id names another row now: its run is cut around it.
        QVarLengthArray<IdRun, 3> pieces;
        if (offset > 0)
            pieces.append({run.firstId, run.firstKey, offset});
        pieces.append({id, key, 1});
        if (offset + 1 < run.length)
            pieces.append({id + 1, run.firstKey + offset + 1, run.length - offset - 1});
        idIndex[at] = pieces[0];
        for (int i = 1; i < pieces.size(); ++i)
            idIndex.insert(at + i, pieces[i]);
        return;
    }
    // Between two runs: it continues the one before, or starts one of its own.
    if (at > 0) {
        IdRun &before = idIndex[at - 1];
        if (before.continuedBy(id, key)) {
            ++before.length;
            return;
        }
    }
    idIndex.insert(at, {id, key, 1});
}

int GuestMessageModel::runAtOrAfter(int id) const
{
    // The runs do not overlap: their ends ascend as their first ids do.
    return int(std::upper_bound(idIndex.cbegin(), idIndex.cend(), id,
                                [](int wanted, const IdRun &run) { return wanted < run.endId(); }) -
               idIndex.cbegin());
}

quint32 GuestMessageModel::keyOfId(int id) const
{
    const int at = runAtOrAfter(id);
    if (at >= idIndex.size() || idIndex.at(at).firstId > id)
        return 0;
    return idIndex.at(at).firstKey + quint32(id - idIndex.at(at).firstId);
}

void GuestMessageModel::pruneIdIndex()
{
    // The ids of rows gone leave their runs, which are cut where they were.
    QVector<IdRun> kept;
    for (const IdRun &run : qAsConst(idIndex)) {
        for (quint32 i = 0; i < run.length; ++i) {
            const quint32 key = run.firstKey + i;
            if (rowOfKey(key) < 0)
                continue;
            const qint32 id = run.firstId + qint32(i);
            if (!kept.isEmpty() && kept.last().continuedBy(id, key))
                ++kept.last().length;
            else
                kept.append({id, key, 1});
        }
    }
    idIndex.swap(kept);
}

GuestMessageModel::GuestMessageModel(ProjectReadWatch &readWatch, QObject *parent)
    : QAbstractListModel(parent), book(new MessageNameBook(this)), watch(readWatch)
{
    registerMessageRecordTypes();
    connect(&gBroadcastSocket, &BroadcastSocket::signalsUpdateMessage, this, &GuestMessageModel::updateRecord);
    connect(&gBroadcastSocket, &BroadcastSocket::signalsRemoveMessage, this, &GuestMessageModel::removeMatching);
    connect(&gBroadcastSocket, &BroadcastSocket::signalsProjectStateChanged, this, [this] {
        followProject();
        // The room cards show the new project's open messages of the day.
        loadDay();
    });
    // The names of the calls kept for a project are read before the project is left, whatever leaves it.
    connect(&gDatabase, &CppSQLite3DB::leavingFile, this, &GuestMessageModel::keepNamesOfProjectLeft);
    // Names that could not be read are asked for again once the project can be read; the watch probes it.
    connect(&watch, &ProjectReadWatch::readable, this, &GuestMessageModel::retryNames);
    // Each name stored anew is forgotten with the rows that show it.
    connect(&gDatabase, &CppSQLite3DB::nameChanged, this, &GuestMessageModel::nameChanged);
    // A deleted room's calls go with it.
    connect(&gDatabase, &CppSQLite3DB::roomDeleted, this, [this](int roomId) { removeMatching(roomId, 1); });
}

GuestMessageModel::~GuestMessageModel() = default;

void GuestMessageModel::addRoomFilter(int roomId, GuestMessageFilter *filter)
{
    roomFilters[roomId].append(filter);
}

void GuestMessageModel::removeRoomFilter(int roomId, GuestMessageFilter *filter)
{
    const auto it = roomFilters.find(roomId);
    if (it == roomFilters.end())
        return;
    it->removeOne(filter);
    if (it->isEmpty())
        roomFilters.erase(it);
}

template <typename Tell> void GuestMessageModel::tellRoom(int roomId, Tell tell) const
{
    const auto it = roomFilters.constFind(roomId);
    if (it == roomFilters.cend())
        return;
    // A filter may go while another is told (its card closed by what the news started).
    QVarLengthArray<QPointer<GuestMessageFilter>, 4> filters;
    for (GuestMessageFilter *filter : *it)
        filters.append(filter);
    for (const QPointer<GuestMessageFilter> &filter : filters) {
        if (filter)
            tell(filter.data());
    }
}

namespace {

// The rows first to last by their room, each room's in ascending order.
template <typename Rows> QHash<int, QVector<int>> rowsByRoom(const Rows &rows, int first, int last)
{
    QHash<int, QVector<int>> byRoom;
    for (int row = first; row <= last && row < rows.size(); ++row)
        byRoom[rows.at(row).roomId].append(row);
    return byRoom;
}

} // namespace

void GuestMessageModel::tellRoomsInserted(int first, int last) const
{
    if (roomFilters.isEmpty())
        return;
    if (first == last) {
        tellRoom(rows.at(first).roomId,
                 [first](GuestMessageFilter *filter) { filter->sourceRowsInserted(QVector<int>{first}); });
        return;
    }
    const QHash<int, QVector<int>> byRoom = rowsByRoom(rows, first, last);
    for (auto it = byRoom.cbegin(); it != byRoom.cend(); ++it) {
        const QVector<int> &inRoom = it.value();
        tellRoom(it.key(), [&inRoom](GuestMessageFilter *filter) { filter->sourceRowsInserted(inRoom); });
    }
}

void GuestMessageModel::tellRoomsChanged(int first, int last, const QVector<int> &roles) const
{
    if (roomFilters.isEmpty() || first < 0)
        return;
    const QHash<int, QVector<int>> byRoom = rowsByRoom(rows, first, last);
    for (auto it = byRoom.cbegin(); it != byRoom.cend(); ++it) {
        const QVector<int> &inRoom = it.value();
        tellRoom(it.key(), [&inRoom, &roles](GuestMessageFilter *filter) { filter->sourceRowsChanged(inRoom, roles); });
    }
}

void GuestMessageModel::tellRowChanged(int row, int roomBefore) const
{
    if (roomFilters.isEmpty())
        return;
    const QVector<int> changed{row};
    const auto tell = [&changed](GuestMessageFilter *filter) { filter->sourceRowsChanged(changed, {}); };
    tellRoom(rows.at(row).roomId, tell);
    if (roomBefore != rows.at(row).roomId)
        tellRoom(roomBefore, tell);
}

void GuestMessageModel::tellAnnounced(int row, bool isNew) const
{
    if (!roomFilters.isEmpty())
        tellRoom(rows.at(row).roomId,
                 [row, isNew](GuestMessageFilter *filter) { filter->sourceAnnounced(row, isNew); });
}

void GuestMessageModel::setNameRetryInterval(int ms)
{
    watch.setProbeInterval(ms);
}

int GuestMessageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

QVariant GuestMessageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    const GuestMessage message = at(index.row());
    switch (role) {
    case RecordRole:
        return QVariant::fromValue(message.record());
    case KeyRole:
        return QVariant::fromValue(message.key);
    case SavedRole:
        return message.saved;
    case RoomIdRole:
        return message.roomId;
    case StatusRole:
        return message.messageStatus;
    case TypeRole:
        return message.messageType;
    case IdentifiedRole:
        return message.identified();
    case AnnouncedRole:
        return message.announcedThisRun();
    case NamesRole:
        return QVariant::fromValue(names(index.row()));
    default:
        break;
    }
    if (role != Qt::DisplayRole && (role < RoomNameRole || role > HasDefinitionRole))
        return QVariant();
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
    roles.insert(RoomIdRole, "roomId");
    roles.insert(StatusRole, "status");
    roles.insert(TypeRole, "type");
    roles.insert(IdentifiedRole, "identified");
    roles.insert(AnnouncedRole, "announced");
    roles.insert(NamesRole, "names");
    return roles;
}

GuestMessage GuestMessageModel::at(int row) const
{
    return unpack(rows.at(row));
}

int GuestMessageModel::rowOfKey(quint64 key) const
{
    // Keys grow with every new row and removals keep the order: the rows are sorted by key.
    if (key > std::numeric_limits<quint32>::max())
        return -1;
    const auto found = std::lower_bound(rows.cbegin(), rows.cend(), quint32(key),
                                        [](const StoredRow &row, quint32 k) { return row.key < k; });
    return found != rows.cend() && found->key == key ? int(found - rows.cbegin()) : -1;
}

int GuestMessageModel::rowOfId(int id) const
{
    if (id == 0)
        return -1;
    const quint32 key = keyOfId(id);
    return key != 0 ? rowOfKey(key) : -1;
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
    read.readFailed = failed;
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
        read.readFailed = failed;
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
    const GuestMessage message = at(row);
    // Read from the project open now, they would be another project's names; and the project it waits for is
    // named.
    if (message.elsewhere) {
        GuestMessageNames kept = message.identified() ? keptNames.value(quint32(message.key)) : GuestMessageNames();
        kept.keptFor = QFileInfo(projectOfNumber(quint16(rows.at(row).project))).completeBaseName();
        return kept;
    }
    if (!message.identified())
        return GuestMessageNames();
    const NamesKey key{{message.messageId, message.panelId}, {message.messageType, message.messageStatus}};
    auto found = messageNames.find(key);
    if (found == messageNames.end()) {
        bool failed = false;
        GuestMessageNames read = readNames(message.record(), false, failed);
        if (failed) {
            // What could not be read (another program's lock) is read again once the project answers; until then
            // the row shows the names last read for its panel and message, if any.
            noteNamesFailed();
            for (auto known = messageNames.cbegin(); known != messageNames.cend(); ++known) {
                if (known.key().first == key.first) {
                    read = known.value();
                    read.readFailed = true;
                    break;
                }
            }
            // Never read for this panel and message: as the book read ahead knows them.
            if (!read.hasDefinition)
                book->fill(message.record(), read);
            if (!read.hasDefinition)
                return read;
        } else {
            found = messageNames.insert(key, read);
            book->readSoon(message.record());
        }
        if (failed) {
            const auto room = roomNames.constFind(message.roomId);
            if (room != roomNames.cend()) {
                read.roomName = room.value().name;
                read.roomOwnNameAt = room.value().ownNameAt;
            } else {
                book->fillRoom(message.roomId, read);
            }
            return read;
        }
    }
    GuestMessageNames shown = found.value();
    if (!shown.hasDefinition)
        return shown;
    auto room = roomNames.find(message.roomId);
    if (room == roomNames.end()) {
        const RoomNameParts parts = roomNameParts(message.roomId);
        if (parts.failed) {
            noteNamesFailed();
            shown.readFailed = true;
            book->fillRoom(message.roomId, shown);
            return shown;
        }
        room = roomNames.insert(message.roomId, roomLabelOf(parts));
    }
    shown.roomName = room.value().name;
    shown.roomOwnNameAt = room.value().ownNameAt;
    return shown;
}

void GuestMessageModel::noteNamesFailed() const
{
    namesOwed = true;
    watch.readFailed();
}

void GuestMessageModel::retryNames()
{
    // The project answers again: the views ask for the names they show, which reads what is missing.
    if (!namesOwed)
        return;
    namesOwed = false;
    if (!rows.isEmpty()) {
        emit dataChanged(index(0), index(rows.size() - 1), nameRoles);
        tellRoomsChanged(0, rows.size() - 1, nameRoles);
    }
}

int GuestMessageModel::append(const messageRecord &record, bool saved, bool announce, quint16 project, bool elsewhere)
{
    const int row = rows.size();
    beginInsertRows(QModelIndex(), row, row);
    GuestMessage message;
    message.key = nextKey++;
    message.setRecord(record);
    message.saved = saved;
    message.elsewhere = elsewhere;
    if (announce)
        message.announcement = nextAnnouncement++;
    StoredRow stored;
    pack(message, stored);
    stored.project = project;
    rows.append(stored);
    if (saved && message.id != 0)
        indexId(message.id, stored.key);
    endInsertRows();
    tellRoomsInserted(row, row);
    return row;
}

int GuestMessageModel::announceStored(const messageRecord &record)
{
    const int known = rowOfId(record.id);
    if (known >= 0) {
        // A stored row of the day announced for the first time joins the calls of this run, after those before.
        GuestMessage message = at(known);
        if (!message.announcedThisRun())
            message.announcement = nextAnnouncement++;
        const int roomBefore = message.roomId;
        message.setRecord(record);
        pack(message, rows[known]);
        emit dataChanged(index(known), index(known));
        tellRowChanged(known, roomBefore);
        emit announced(known, false);
        tellAnnounced(known, false);
        return known;
    }
    const int row = append(record, true, true);
    emit announced(row, true);
    tellAnnounced(row, true);
    return row;
}

quint64 GuestMessageModel::announceUnsaved(const messageRecord &record, const QString &project)
{
    messageRecord unsaved = record;
    unsaved.id = 0;
    const QString open = gDatabase.databaseName();
    const QString own = project.isEmpty() ? open : project;
    const int row = append(unsaved, false, true, projectNumber(own, true), own != open);
    const quint64 key = rows.at(row).key;
    emit announced(row, true);
    tellAnnounced(row, true);
    return key;
}

void GuestMessageModel::markStored(quint64 key, const messageRecord &record)
{
    const int row = rowOfKey(key);
    if (row < 0 || record.id == 0)
        return;
    GuestMessage message = at(row);
    // Shown from its frame alone, or as a type it turned out not to have: known for what it is only now.
    const bool newlyKnown = !message.identified() || message.messageType != record.message_type;
    const int roomBefore = message.roomId;
    message.setRecord(record);
    message.saved = true;
    // Stored in the project open now, whatever it was kept for.
    message.elsewhere = false;
    keptNames.remove(rows.at(row).key);
    pack(message, rows[row]);
    indexId(message.id, rows.at(row).key);
    emit dataChanged(index(row), index(row));
    tellRowChanged(row, roomBefore);
    if (newlyKnown) {
        emit announced(row, true);
        tellAnnounced(row, true);
    }
}

void GuestMessageModel::dropUnsaved(quint64 key)
{
    const int row = rowOfKey(key);
    if (row >= 0 && !rows.at(row).saved)
        removeRows({row});
}

bool GuestMessageModel::loadDay(const QString &wanted)
{
    const QString day = wanted.isEmpty() ? today() : wanted;
    if (day != shownDay) {
        // The cards show another day's rows now: every filter asks its rows again.
        shownDay = day;
        if (!rows.isEmpty()) {
            emit dataChanged(index(0), index(rows.size() - 1), {StatusRole});
            tellRoomsChanged(0, rows.size() - 1, {StatusRole});
        }
    }
    if (day == dayLoaded)
        return true;
    // No project open.
    if (gDatabase.databaseName().isEmpty())
        return false;
    const StoreRead<QVector<messageRecord>> pending = MessageStore::pendingOfDay(day, 0);
    if (!pending.ok())
        return false;
    // The rows of another day that were never announced go; the calls of this run stay.
    QList<int> stale;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).announcement == 0)
            stale << i;
    }
    removeRows(stale);
    QVector<messageRecord> fresh;
    fresh.reserve(pending->size());
    for (const messageRecord &record : *pending) {
        if (rowOfId(record.id) < 0)
            fresh.append(record);
    }
    if (!fresh.isEmpty()) {
        beginInsertRows(QModelIndex(), rows.size(), rows.size() + fresh.size() - 1);
        rows.reserve(rows.size() + fresh.size());
        for (const messageRecord &record : qAsConst(fresh)) {
            GuestMessage message;
            message.key = nextKey++;
            message.setRecord(record);
            StoredRow stored;
            pack(message, stored);
            rows.append(stored);
            if (message.id != 0)
                indexId(message.id, stored.key);
        }
        endInsertRows();
        tellRoomsInserted(rows.size() - fresh.size(), rows.size() - 1);
    }
    dayLoaded = day;
    return true;
}

QString GuestMessageModel::cardDay() const
{
    return shownDay.isEmpty() ? today() : shownDay;
}

void GuestMessageModel::clear()
{
    beginResetModel();
    rows.clear();
    rows.squeeze();
    aside.clear();
    keptNames.clear();
    keptProjects.clear();
    forgetLookups();
    endResetModel();
}

void GuestMessageModel::forgetLookups()
{
    idIndex.clear();
    idIndex.squeeze();
    roomNames.clear();
    messageNames.clear();
    book->forget();
    dayLoaded.clear();
    shownDay.clear();
}

quint16 GuestMessageModel::projectNumber(const QString &project, bool add)
{
    if (project.isEmpty())
        return 0;
    const int at = keptProjects.indexOf(project);
    if (at >= 0)
        return quint16(at + 1);
    if (!add)
        return 0;
    constexpr int numbers = (1 << StoredRow::projectBits) - 1;
    if (keptProjects.size() < numbers) {
        keptProjects.append(project);
        return quint16(keptProjects.size());
    }
    // A number no call not saved carries names nothing any more (a stored row's number is never read).
    QVector<bool> held(numbers + 1, false);
    for (const StoredRow &row : qAsConst(rows))
        if (!row.saved)
            held[int(row.project)] = true;
    for (int number = 1; number <= numbers; ++number) {
        if (!held.at(number)) {
            keptProjects[number - 1] = project;
            return quint16(number);
        }
    }
    // Only more projects than a row can number, each with calls not saved at once, come here: the later ones
    // show as the open project's.
    return 0;
}

QString GuestMessageModel::projectOfNumber(quint16 number) const
{
    return number > 0 && number <= keptProjects.size() ? keptProjects.at(number - 1) : QString();
}

void GuestMessageModel::keepNamesOfProjectLeft()
{
    // A connection already closed is pointed at another file now: read, the names would open the file left again.
    // They were read as it closed.
    const quint16 leaving = projectNumber(gDatabase.databaseName(), false);
    if (leaving == 0 || !gDatabase.isOpen())
        return;
    for (int i = 0; i < rows.size(); ++i) {
        const StoredRow &row = rows.at(i);
        if (row.saved || row.elsewhere || row.project != leaving)
            continue;
        const GuestMessageNames shown = names(i);
        if (shown.hasDefinition)
            keptNames.insert(row.key, shown);
    }
}

void GuestMessageModel::followProject()
{
    const QString open = gDatabase.databaseName();
    beginResetModel();
    QVector<StoredRow> staying;
    for (StoredRow &row : rows) {
        if (row.saved) {
            dropAside(row);
            continue;
        }
        const QString project = projectOfNumber(quint16(row.project));
        row.elsewhere = !project.isEmpty() && project != open;
        // Back in its project: its names are read there again.
        if (!row.elsewhere)
            keptNames.remove(row.key);
        staying.append(row);
    }
    rows.swap(staying);
    rows.squeeze();
    forgetLookups();
    endResetModel();
}

void GuestMessageModel::updateRecord(const messageRecord &record)
{
    const int row = rowOfId(record.id);
    if (row < 0)
        return;
    GuestMessage message = at(row);
    const int roomBefore = message.roomId;
    message.setRecord(record);
    pack(message, rows[row]);
    emit dataChanged(index(row), index(row));
    tellRowChanged(row, roomBefore);
}

void GuestMessageModel::removeMatching(int value, int type)
{
    QList<int> matches;
    if (type == 1 || type == 2 || type == 3) {
        for (int i = 0; i < rows.size(); ++i) {
            const StoredRow &message = rows.at(i);
            // The ids of a project not open name something else there.
            if (message.elsewhere)
                continue;
            const int field = type == 1 ? message.roomId : type == 2 ? message.panelId : message.messageId;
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
        QVector<StoredRow> kept;
        kept.reserve(rows.size() - positions.size());
        for (int i = 0, next = 0; i < rows.size(); ++i) {
            if (next < positions.size() && positions.at(next) == i) {
                ++next;
                dropAside(rows.at(i));
                continue;
            }
            kept.append(rows.at(i));
        }
        rows.swap(kept);
        pruneIdIndex();
        endResetModel();
        return;
    }
    for (const QPair<int, int> &range : qAsConst(ranges)) {
        beginRemoveRows(QModelIndex(), range.first, range.second);
        for (int i = range.first; i <= range.second; ++i)
            dropAside(rows.at(i));
        rows.erase(rows.begin() + range.first, rows.begin() + range.second + 1);
        pruneIdIndex();
        endRemoveRows();
    }
}

template <typename Match> void GuestMessageModel::namesChangedWhere(Match matches)
{
    // One notice over the stretch from the first to the last row concerned: views repaint only what they show.
    int first = -1;
    int last = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (matches(rows.at(i))) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first >= 0) {
        emit dataChanged(index(first), index(last), nameRoles);
        tellRoomsChanged(first, last, nameRoles);
    }
}

void GuestMessageModel::nameChanged(NamedKind kind, int id)
{
    book->markStale();
    switch (kind) {
    case NamedKind::Room:
        roomNames.remove(id);
        namesChangedWhere([id](const StoredRow &message) { return message.roomId == id; });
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
            namesChangedWhere([&changed](const StoredRow &message) { return changed.contains(message.roomId); });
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
            [id, panel](const StoredRow &message) { return (panel ? message.panelId : message.messageId) == id; });
        break;
    }
    }
}
