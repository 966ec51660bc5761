#include "model/messagelogmodel.h"

#include "model/projectreadwatch.h"

namespace {

// Names kept for rows asked for lately: a few views' worth, dropped together when there are more.
constexpr int namesHeld = 2000;

QVector<int> entryOf(const messageRecord &record)
{
    return {record.message_id, record.panel_id, record.room_id, record.message_type, record.message_status};
}

} // namespace

MessageLogModel::MessageLogModel(ProjectReadWatch &readWatch, int listingSlice, QObject *parent)
    : QAbstractListModel(parent), watch(readWatch), rows(listingSlice)
{
}

int MessageLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : shown;
}

QHash<int, QByteArray> MessageLogModel::roleNames() const
{
    QHash<int, QByteArray> roles = QAbstractListModel::roleNames();
    roles.insert(GuestMessageModel::RecordRole, "record");
    roles.insert(GuestMessageModel::SavedRole, "saved");
    roles.insert(GuestMessageModel::IdentifiedRole, "identified");
    roles.insert(GuestMessageModel::NamesRole, "names");
    return roles;
}

QVariant MessageLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= shown)
        return QVariant();
    switch (role) {
    case GuestMessageModel::RecordRole: {
        const std::optional<messageRecord> held = record(index.row());
        return held ? QVariant::fromValue(*held) : QVariant();
    }
    case GuestMessageModel::SavedRole:
    case GuestMessageModel::IdentifiedRole:
        // Every row of the log is stored, with its panel and message.
        return true;
    case GuestMessageModel::NamesRole:
        return QVariant::fromValue(names(index.row()));
    case Qt::CheckStateRole:
        return isMarked(index.row()) ? Qt::Checked : Qt::Unchecked;
    default:
        return QVariant();
    }
}

std::optional<messageRecord> MessageLogModel::record(int row) const
{
    const std::optional<messageRecord> held = rows.at(row);
    // Asked for again when the project can be read.
    if (!held && rows.readFailed())
        watch.readFailed();
    return held;
}

GuestMessageNames MessageLogModel::names(int row) const
{
    const std::optional<messageRecord> held = record(row);
    if (!held)
        return GuestMessageNames();
    const QVector<int> entry = entryOf(*held);
    auto known = heldNames.constFind(held->id);
    if (known != heldNames.constEnd() && known->entry == entry && !known->names.readFailed)
        return known->names;
    bool failed = false;
    GuestMessageNames read = GuestMessageModel::readNames(*held, true, failed);
    if (failed) {
        watch.readFailed();
        // Another program holds the project: the names last read for the same entry stay until it can be read.
        if (known != heldNames.constEnd() && known->names.hasDefinition) {
            const bool sameEntry = known->entry.mid(0, 3) == entry.mid(0, 3);
            if (sameEntry && read.hasDefinition && read.roomName.isEmpty()) {
                read.roomName = known->names.roomName;
                read.roomOwnNameAt = known->names.roomOwnNameAt;
            } else if (sameEntry && !read.hasDefinition) {
                read = known->names;
            }
        }
        read.readFailed = true;
    }
    if (heldNames.size() >= namesHeld)
        heldNames.clear();
    heldNames.insert(held->id, {entry, read});
    return read;
}

bool MessageLogModel::isMarked(int row) const
{
    const int id = rows.idAt(row);
    if (id == 0)
        return false;
    messageRecord record{};
    record.id = id;
    return rows.isMarked(record);
}

void MessageLogModel::setMarked(int row, bool marked)
{
    const int id = rows.idAt(row);
    if (id == 0 || row >= shown)
        return;
    messageRecord record{};
    record.id = id;
    rows.setMarked(record, marked);
    emit dataChanged(index(row), index(row), {Qt::CheckStateRole});
}

void MessageLogModel::markAll(bool marked)
{
    rows.markAll(marked);
    if (shown > 0)
        emit dataChanged(index(0), index(shown - 1), {Qt::CheckStateRole});
}

bool MessageLogModel::begin(MessageLogFilter filter)
{
    // Read aside first: a list that cannot be read leaves the rows shown as they are (only their marks go), so the
    // view keeps its place in them.
    MessageLogList fresh(rows.sliceRows());
    if (!fresh.begin(std::move(filter))) {
        markAll(false);
        return false;
    }
    beginResetModel();
    rows = std::move(fresh);
    heldNames.clear();
    shown = rows.count();
    endResetModel();
    return true;
}

bool MessageLogModel::listMore(qint64 budgetMs)
{
    return rows.listMore(budgetMs);
}

void MessageLogModel::showListed()
{
    takeListed();
}

bool MessageLogModel::finish()
{
    const bool read = rows.finish();
    takeListed();
    return read;
}

void MessageLogModel::clear()
{
    beginResetModel();
    rows.clear();
    heldNames.clear();
    shown = 0;
    endResetModel();
}

void MessageLogModel::takeListed()
{
    // The list only grows at its end while it is listed.
    if (rows.count() <= shown)
        return;
    beginInsertRows(QModelIndex(), shown, rows.count() - 1);
    shown = rows.count();
    endInsertRows();
}

void MessageLogModel::updateRecord(const messageRecord &record)
{
    rows.updateRecord(record);
    // Where the row stands is not looked for: the view repaints only the rows it shows.
    refreshAll();
}

void MessageLogModel::readAgain()
{
    for (auto it = heldNames.begin(); it != heldNames.end();) {
        if (it->names.readFailed)
            it = heldNames.erase(it);
        else
            ++it;
    }
    refreshAll();
}

void MessageLogModel::refreshAll()
{
    if (shown > 0)
        emit dataChanged(index(0), index(shown - 1));
}
