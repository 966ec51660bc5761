/*
 * Wraps a LogListing of device log ids as a Qt list model. It keeps the count of rows the views
 * know (shown) apart from the count listed, so listing can run ahead and the views are told in
 * batches through takeListed. Entries are read lazily through the listing's windows. Marks are
 * kept by id in a LogMarks, apart from which rows are shown.
 */
#include "model/devicelogmodel.h"

#include <limits>

namespace {

QString deviceAndEvent(const logRecord &record)
{
    // The record's device and event fields are passed to %s as C strings and joined by one space.
    return QString::asprintf("%s %s", record.log_device, record.log_event);
}

} // namespace

DeviceLogModel::DeviceLogModel(int listingSlice, QObject *parent) : QAbstractListModel(parent), listing(listingSlice) {}

int DeviceLogModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has rows, and rows listed but not yet taken stay hidden.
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
    // Rows listed but not yet inserted are refused, so a view never gets data for a row it was not
    // told of.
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
    // Marks are dropped first, so they are gone even when the read below fails.
    markAll(false);
    DeviceLogFilter filter;
    filter.from = from;
    filter.to = to;
    // Read before the views are told: a begin that fails leaves the rows as they were.
    Listing fresh(listing.sliceRows());
    // The first slice is a window at most: what a view shows first.
    if (!fresh.begin(filter, qMin(int(windowRows), fresh.sliceRows())))
        return false;
    beginResetModel();
    listing = std::move(fresh);
    // The reset tells the views of everything listed by the first slice, so shown starts at that
    // count.
    shown = listing.count();
    endResetModel();
    return true;
}

bool DeviceLogModel::listMore(qint64 budgetMs)
{
    return listing.listMore(budgetMs);
}

void DeviceLogModel::showListed()
{
    takeListed();
}

bool DeviceLogModel::finish()
{
    bool read = true;
    // The largest budget lets each listMore run until the listing is done or a slice fails. The
    // loop stops at the first failure, leaving the listing at that slice.
    while (read && !listing.isListed())
        read = listMore(std::numeric_limits<qint64>::max());
    // Rows read before a failure are still inserted.
    takeListed();
    return read;
}

void DeviceLogModel::takeListed()
{
    // The list only grows at its end while it is listed.
    if (listing.count() <= shown)
        return;
    // For example, with shown at 50 and 80 ids listed, rows 50 to 79 are inserted and shown
    // becomes 80.
    beginInsertRows(QModelIndex(), shown, listing.count() - 1);
    shown = listing.count();
    endInsertRows();
}

void DeviceLogModel::clear()
{
    beginResetModel();
    listing.clear();
    shown = 0;
    marks.markAll(false);
    endResetModel();
}

bool DeviceLogModel::isMarked(int row) const
{
    // idAt gives 0 past the end, so a row beyond the listing never counts as marked.
    const int id = idAt(row);
    return id != 0 && marks.isMarked(id);
}

void DeviceLogModel::setMarked(int row, bool marked)
{
    const int id = idAt(row);
    // Rows listed but not yet shown are not marked here, because the views could not be told of
    // the change.
    if (id == 0 || row >= shown)
        return;
    marks.setMarked(id, marked);
    emit dataChanged(index(row), index(row), {Qt::CheckStateRole});
}

void DeviceLogModel::markAll(bool marked)
{
    marks.markAll(marked);
    // Only the shown rows are told of. Rows shown later read their mark when a view asks for it.
    if (shown > 0)
        emit dataChanged(index(0), index(shown - 1), {Qt::CheckStateRole});
}

int DeviceLogModel::markedCount() const
{
    // The marks are counted against all rows listed so far, whether shown or not.
    return marks.count(listing.count());
}

QVector<int> DeviceLogModel::markedIds() const
{
    QVector<int> marked;
    // Walking listedIds keeps list order and leaves out marked ids that are not in the list.
    for (const int id : listing.listedIds()) {
        if (marks.isMarked(id))
            marked.append(id);
    }
    return marked;
}
