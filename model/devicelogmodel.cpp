#include "model/devicelogmodel.h"

#include <QElapsedTimer>

#include <limits>

namespace {

// Ids per statement of a listing: a slice costs a few milliseconds.
int listingSlice = 5000;

bool fitsRecord(qint64 id)
{
    return id >= 1 && id <= std::numeric_limits<qint32>::max();
}

QString deviceAndEvent(const logRecord &record)
{
    return QString::asprintf("%s %s", record.log_device, record.log_event);
}

} // namespace

DeviceLogModel::DeviceLogModel(QObject *parent) : QAbstractListModel(parent) {}

void DeviceLogModel::setListingSlice(int rows)
{
    listingSlice = qMax(1, rows);
}

int DeviceLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : shown;
}

QHash<int, QByteArray> DeviceLogModel::roleNames() const
{
    QHash<int, QByteArray> roles = QAbstractListModel::roleNames();
    roles.insert(RecordRole, "record");
    return roles;
}

QVariant DeviceLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || index.column() != 0 || index.row() >= shown)
        return QVariant();
    switch (role) {
    case RecordRole: {
        const std::optional<logRecord> held = record(index.row());
        return held ? QVariant::fromValue(*held) : QVariant();
    }
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        const std::optional<logRecord> held = record(index.row());
        return held ? QVariant(deviceAndEvent(*held)) : QVariant();
    }
    case Qt::CheckStateRole:
        return isMarked(index.row()) ? Qt::Checked : Qt::Unchecked;
    default:
        return QVariant();
    }
}

bool DeviceLogModel::begin(const QString &from, const QString &to)
{
    markAll(false);
    // The last key first: an entry logged since is left out of every slice.
    const StoreRead<std::optional<qint64>> last = DeviceLogSlices::lastKey();
    if (!last.ok())
        return false;
    DeviceLogFilter filter;
    filter.from = from;
    filter.to = to;
    filter.lastKey = *last;
    LogSlice first;
    if (last->has_value()) {
        // The first slice is a window at most: what a view shows first.
        const StoreRead<LogSlice> read =
            DeviceLogSlices::sliceAfter(filter, std::nullopt, qMin(int(windowRows), listingSlice));
        if (!read.ok())
            return false;
        first = *read;
    }
    QVector<int> firstIds;
    int firstSkipped = 0;
    for (const qint64 id : qAsConst(first.ids)) {
        if (fitsRecord(id))
            firstIds.append(int(id));
        else
            ++firstSkipped;
    }
    const StoreRead<QList<logRecord>> records = DeviceLogStore::entries(firstIds);
    if (!records.ok())
        return false;

    beginResetModel();
    listing = filter;
    ids = firstIds;
    skipped = firstSkipped;
    next = first.last;
    windows.clear();
    used.clear();
    failed = false;
    shown = ids.size();
    // The first window's entries are the first ids': held as the window of those ids. A first slice with ids left
    // out holds fewer than a window: record() reads the window again when it is asked past its end.
    QHash<int, logRecord> byId;
    for (const logRecord &record : *records)
        byId.insert(record.id, record);
    QVector<logRecord> window;
    for (const int id : qAsConst(ids)) {
        logRecord record = byId.value(id, logRecord());
        if (!byId.contains(id))
            record.id = 0;
        window.append(record);
    }
    hold(0, window);
    endResetModel();
    return true;
}

void DeviceLogModel::take(const QVector<qint64> &slice)
{
    for (const qint64 id : slice) {
        if (fitsRecord(id))
            ids.append(int(id));
        else
            ++skipped;
    }
}

bool DeviceLogModel::listMore(qint64 budgetMs)
{
    QElapsedTimer turn;
    turn.start();
    do {
        if (!next)
            return true;
        const StoreRead<LogSlice> read = DeviceLogSlices::sliceAfter(listing, next, listingSlice);
        if (!read.ok())
            return false;
        take(read->ids);
        // Each slice goes on strictly after its last key, so a listing always moves on and ends.
        next = read->last;
    } while (turn.elapsed() < budgetMs);
    return true;
}

void DeviceLogModel::showListed()
{
    takeListed();
}

bool DeviceLogModel::finish()
{
    bool read = true;
    while (read && next)
        read = listMore(std::numeric_limits<qint64>::max());
    takeListed();
    return read;
}

void DeviceLogModel::takeListed()
{
    // The list only grows at its end while it is listed.
    if (ids.size() <= shown)
        return;
    beginInsertRows(QModelIndex(), shown, ids.size() - 1);
    shown = ids.size();
    endInsertRows();
}

void DeviceLogModel::clear()
{
    beginResetModel();
    listing = DeviceLogFilter();
    ids.clear();
    next.reset();
    skipped = 0;
    shown = 0;
    windows.clear();
    used.clear();
    failed = false;
    allMarked = false;
    exceptions.clear();
    endResetModel();
}

std::optional<logRecord> DeviceLogModel::record(int row) const
{
    if (row < 0 || row >= ids.size())
        return std::nullopt;
    const int window = row / windowRows;
    const int offset = row % windowRows;
    const auto held = windows.constFind(window);
    // A window read while the listing had not reached its end may be short of rows listed since.
    if ((held == windows.cend() || offset >= held->size()) && !readWindow(window))
        return std::nullopt;
    used.removeOne(window);
    used.append(window);
    const QVector<logRecord> &records = windows[window];
    if (offset >= records.size() || records.at(offset).id == 0)
        return std::nullopt;
    return records.at(offset);
}

bool DeviceLogModel::readWindow(int window) const
{
    const QVector<int> windowIds = ids.mid(window * windowRows, windowRows);
    const StoreRead<QList<logRecord>> read = DeviceLogStore::entries(windowIds);
    if (!read.ok()) {
        failed = true;
        return false;
    }
    failed = false;
    QHash<int, logRecord> byId;
    for (const logRecord &record : *read)
        byId.insert(record.id, record);
    QVector<logRecord> records;
    records.reserve(windowIds.size());
    for (const int id : windowIds) {
        // An entry deleted since it was listed keeps its place, empty.
        logRecord record = byId.value(id, logRecord());
        if (!byId.contains(id))
            record.id = 0;
        records.append(record);
    }
    hold(window, records);
    return true;
}

void DeviceLogModel::hold(int window, QVector<logRecord> records) const
{
    windows.insert(window, std::move(records));
    used.removeOne(window);
    used.append(window);
    while (used.size() > windowsHeld)
        windows.remove(used.takeFirst());
}

bool DeviceLogModel::isMarked(int row) const
{
    const int id = idAt(row);
    return id != 0 && allMarked != exceptions.contains(id);
}

void DeviceLogModel::setMarked(int row, bool marked)
{
    const int id = idAt(row);
    if (id == 0 || row >= shown)
        return;
    if (marked == allMarked)
        exceptions.remove(id);
    else
        exceptions.insert(id);
    emit dataChanged(index(row), index(row), {Qt::CheckStateRole});
}

void DeviceLogModel::markAll(bool marked)
{
    allMarked = marked;
    exceptions.clear();
    if (shown > 0)
        emit dataChanged(index(0), index(shown - 1), {Qt::CheckStateRole});
}

int DeviceLogModel::markedCount() const
{
    return allMarked ? qMax(0, ids.size() - exceptions.size()) : exceptions.size();
}

QVector<int> DeviceLogModel::markedIds() const
{
    QVector<int> marked;
    for (const int id : ids) {
        if (allMarked != exceptions.contains(id))
            marked.append(id);
    }
    return marked;
}
