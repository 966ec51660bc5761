/*
 * Keeps, for one view, the keys of the model rows a predicate accepts, sorted by their placing
 * number, and serves the model's data through them. Changes reach a filter in one of two ways: an
 * ordinary filter connects to the model's insert, change and announce signals, while a filter made
 * by pendingOfRoom registers with the model and hears only of its room's rows, through
 * sourceRowsInserted, sourceRowsChanged and sourceAnnounced called directly. Removals, resets and
 * layout changes arrive by signal for both kinds. A removal is worked out after the fact, by
 * finding which held keys the model no longer has. Every step keeps keys, and orders when an Order
 * is given, ascending by placing number, with ties in the order they came.
 */
#include "model/guestmessagefilter.h"

#include <algorithm>
#include <limits>

namespace {

// The predicate of pendingOfRoom, known by its type: the filter made with it hears of its room's rows only.
struct PendingOfRoom
{
    const GuestMessageModel *model;
    int roomId;

    bool operator()(const GuestMessage &message) const
    {
        // A call kept for another project is of a room of that project, however its room is numbered.
        if (message.roomId != roomId || message.messageStatus != 0 || message.elsewhere)
            return false;
        // Calls of this run not stored yet are pending whatever the day; stored rows on the day the cards show.
        return !message.saved || message.recvDay() == model->cardDay();
    }
};

} // namespace

GuestMessageFilter::GuestMessageFilter(GuestMessageModel *model, Accepts predicate, QObject *parent, Order placing)
    : QAbstractListModel(parent), source(model), accepts(std::move(predicate)), order(std::move(placing))
{
    if (!source)
        return;
    // target<PendingOfRoom>() yields the predicate only when the function holds exactly that type;
    // a predicate wrapped in anything else hears of every row through the signals below.
    if (const PendingOfRoom *pending = accepts.target<PendingOfRoom>()) {
        // New and changed rows and announcements come from the model for this room's rows alone.
        room = pending->roomId;
        source->addRoomFilter(room, this);
    } else {
        connect(source, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { sourceInserted(first, last); });
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &first, const QModelIndex &last, const QVector<int> &roles) {
                    sourceChanged(first.row(), last.row(), roles);
                });
        connect(source, &GuestMessageModel::announced, this, &GuestMessageFilter::sourceAnnounced);
    }
    // The model's direct calls to room filters cover insertions, changes and announcements, not
    // removals or resets, so every filter connects these.
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { sourceRemoved(); });
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &GuestMessageFilter::beginReset);
    connect(source, &QAbstractItemModel::modelReset, this, &GuestMessageFilter::endReset);
    connect(source, &QAbstractItemModel::layoutChanged, this, &GuestMessageFilter::refilter);
    takeAll();
}

GuestMessageFilter::~GuestMessageFilter()
{
    // Only a filter registered by room unregisters, and only while the model lives; once the model
    // is destroyed, the QPointer is null and nothing is touched.
    if (source && room >= 0)
        source->removeRoomFilter(room, this);
}

GuestMessageFilter::Accepts GuestMessageFilter::announcedCalls()
{
    return [](const GuestMessage &message) { return message.announcedThisRun(); };
}

GuestMessageFilter::Order GuestMessageFilter::announcementOrder()
{
    return [](const GuestMessage &message) { return message.announcement; };
}

GuestMessageFilter::Accepts GuestMessageFilter::pendingOfRoom(const GuestMessageModel *model, int roomId)
{
    return PendingOfRoom{model, roomId};
}

int GuestMessageFilter::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : keys.size();
}

QVariant GuestMessageFilter::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= keys.size() || !source)
        return QVariant();
    const int row = sourceRow(index.row());
    return row < 0 ? QVariant() : source->data(source->index(row), role);
}

QHash<int, QByteArray> GuestMessageFilter::roleNames() const
{
    return source ? source->roleNames() : QAbstractListModel::roleNames();
}

int GuestMessageFilter::sourceRow(int row) const
{
    return source ? source->rowOfKey(keys.at(row)) : -1;
}

GuestMessage GuestMessageFilter::message(int row) const
{
    // A row whose model row is gone while the filter is being told so (a removal in several stretches) reads as
    // an empty message.
    const int at = row >= 0 && row < keys.size() ? sourceRow(row) : -1;
    return at >= 0 ? source->at(at) : GuestMessage();
}

int GuestMessageFilter::rowOfKey(quint64 key) const
{
    // Most room cards' filters hold nothing: every call of the hotel asks each of them.
    if (keys.isEmpty())
        return -1;
    const int row = source ? source->rowOfKey(key) : -1;
    if (row < 0) {
        // Its row is gone from the model: only while the filter is being told so.
        const int at = key > std::numeric_limits<quint32>::max() ? -1 : keys.indexOf(quint32(key));
        return at;
    }
    // The model's row gives the key's placing number. Rows sharing that number sit together from
    // their lower bound, and the scan stops at the first row placed later. With orders [1,3,3,5],
    // a key of order 3 checks positions 1 and 2 only.
    const quint32 placed = orderOf(source->at(row));
    for (int at = firstPlacedAfter(placed, false); at < keys.size() && orderAt(at) == placed; ++at) {
        if (keys.at(at) == key)
            return at;
    }
    return -1;
}

int GuestMessageFilter::firstPlacedAfter(quint32 placed, bool upper) const
{
    // This is a lower bound when upper is false and an upper bound when it is true. With orders
    // [1,3,3,5] and placed 3, it returns 1, or 3 with upper.
    int low = 0;
    int high = keys.size();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const quint32 at = orderAt(middle);
        if (at < placed || (upper && at == placed))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void GuestMessageFilter::insertRow(const GuestMessage &message)
{
    const quint32 placed = orderOf(message);
    // The new row is placed after any rows of equal order, so ties keep the order in which they
    // arrived.
    const int at = firstPlacedAfter(placed, true);
    beginInsertRows(QModelIndex(), at, at);
    keys.insert(at, quint32(message.key));
    // orders is filled only with an Order; without one, the key itself is the placing number.
    if (order)
        orders.insert(at, placed);
    endInsertRows();
}

void GuestMessageFilter::sourceInserted(int first, int last)
{
    if (resetting)
        return;
    QVector<int> rows;
    rows.reserve(last - first + 1);
    for (int row = first; row <= last; ++row)
        rows.append(row);
    sourceRowsInserted(rows);
}

void GuestMessageFilter::sourceRowsInserted(const QVector<int> &rows)
{
    if (resetting)
        return;
    // The model appends: the rows accepted mostly go to the end together.
    QVector<int> added;
    for (const int row : rows) {
        if (accepts(source->at(row)))
            added.append(row);
    }
    if (added.isEmpty())
        return;
    // The batch is appended at the end when its first row is placed no earlier than the filter's
    // last row and the batch itself never goes down, so one notice covers it all. Otherwise each
    // row is inserted at its own place.
    bool inOrder = keys.isEmpty() || orderAt(keys.size() - 1) <= orderOf(source->at(added.first()));
    for (int i = 1; inOrder && i < added.size(); ++i)
        inOrder = orderOf(source->at(added.at(i - 1))) <= orderOf(source->at(added.at(i)));
    if (inOrder) {
        beginInsertRows(QModelIndex(), keys.size(), keys.size() + added.size() - 1);
        for (const int row : qAsConst(added)) {
            const GuestMessage message = source->at(row);
            keys.append(quint32(message.key));
            if (order)
                orders.append(orderOf(message));
        }
        endInsertRows();
        return;
    }
    for (const int row : qAsConst(added))
        insertRow(source->at(row));
}

void GuestMessageFilter::sourceChanged(int first, int last, const QVector<int> &roles)
{
    if (resetting || first < 0)
        return;
    QVector<int> rows;
    // A change reported past the model's end is cut at its last row.
    rows.reserve(qMin(last, source->rowCount() - 1) - first + 1);
    for (int row = first; row <= last && row < source->rowCount(); ++row)
        rows.append(row);
    sourceRowsChanged(rows, roles);
}

void GuestMessageFilter::sourceRowsChanged(const QVector<int> &rows, const QVector<int> &roles)
{
    if (resetting)
        return;
    int changedFirst = -1;
    int changedLast = -1;
    // Consecutive filter rows that are still accepted are gathered into one dataChanged. The
    // gathered stretch is sent before any removal or insertion, because those shift the filter
    // rows after it.
    const auto flush = [&] {
        if (changedFirst >= 0)
            emit dataChanged(index(changedFirst), index(changedLast), roles);
        changedFirst = changedLast = -1;
    };
    for (const int row : rows) {
        if (row < 0 || row >= source->rowCount())
            continue;
        const GuestMessage &message = source->at(row);
        const int at = rowOfKey(message.key);
        const bool accepted = accepts(message);
        if (at >= 0 && accepted) {
            // Model rows ascend, but with an Order of its own the filter's rows need not, so a
            // break in the run sends what was gathered.
            if (changedFirst >= 0 && at != changedLast + 1)
                flush();
            if (changedFirst < 0)
                changedFirst = at;
            changedLast = at;
        } else if (at >= 0) {
            flush();
            beginRemoveRows(QModelIndex(), at, at);
            keys.remove(at);
            if (order)
                orders.remove(at);
            endRemoveRows();
        } else if (accepted) {
            flush();
            insertRow(message);
        }
    }
    flush();
}

void GuestMessageFilter::sourceAnnounced(int row, bool isNew)
{
    // Announcements of rows this filter does not hold go unheard.
    const int at = rowOfKey(source->at(row).key);
    if (at >= 0)
        emit announced(at, isNew);
}

void GuestMessageFilter::sourceRemoved()
{
    if (resetting)
        return;
    // The keys whose rows are gone, in stretches, last first.
    for (int i = keys.size() - 1; i >= 0;) {
        // Working from the end, each stretch of keys the model no longer has is removed in one
        // notice, and rows before it keep their positions. For example, gone rows at filter rows
        // 2, 3 and 6 are removed as 6, then as 2 to 3.
        if (source->rowOfKey(keys.at(i)) >= 0) {
            --i;
            continue;
        }
        int from = i;
        while (from > 0 && source->rowOfKey(keys.at(from - 1)) < 0)
            --from;
        beginRemoveRows(QModelIndex(), from, i);
        keys.remove(from, i - from + 1);
        if (order)
            orders.remove(from, i - from + 1);
        endRemoveRows();
        i = from - 1;
    }
}

void GuestMessageFilter::beginReset()
{
    // Until endReset, insertions, changes and removals are ignored; the rows are then taken
    // afresh.
    resetting = true;
    beginResetModel();
    keys.clear();
    orders.clear();
}

void GuestMessageFilter::endReset()
{
    resetting = false;
    // The rows are taken before endResetModel, so views that read on the reset see the new rows.
    takeAll();
    endResetModel();
}

void GuestMessageFilter::takeAll()
{
    keys.clear();
    orders.clear();
    if (!source)
        return;
    QVector<QPair<quint32, quint32>> accepted; // order, key
    for (int row = 0; row < source->rowCount(); ++row) {
        const GuestMessage message = source->at(row);
        if (accepts(message))
            accepted.append({orderOf(message), quint32(message.key)});
    }
    // The sort is stable, so rows of equal order keep the model's order, which ascends by key.
    std::stable_sort(
        accepted.begin(), accepted.end(),
        [](const QPair<quint32, quint32> &a, const QPair<quint32, quint32> &b) { return a.first < b.first; });
    keys.reserve(accepted.size());
    if (order)
        orders.reserve(accepted.size());
    for (const auto &entry : qAsConst(accepted)) {
        if (order)
            orders.append(entry.first);
        keys.append(entry.second);
    }
}

void GuestMessageFilter::recheck(int row)
{
    if (source && row >= 0 && row < source->rowCount())
        sourceChanged(row, row, {});
}

void GuestMessageFilter::refilter()
{
    // layoutChanged does not say which rows moved, so every row is taken again inside a reset of
    // the filter's own.
    beginResetModel();
    takeAll();
    endResetModel();
}
