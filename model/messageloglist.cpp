#include "model/messageloglist.h"

#include <algorithm>

bool MessageLogList::list(MessageLogFilter filter)
{
    markAll(false);
    // The last id first: a call logged between the two reads is left out by both.
    const StoreRead<int> last = MessageStore::lastLogId();
    if (!last.ok())
        return false;
    filter.lastId = qMax(1, *last);
    // The first window is read first: the rows in view need it, and a list shorter than a window is counted by it,
    // which spares a count that passes over every row of the range (a room's few calls among a week's thousands).
    StoreRead<QVector<messageRecord>> first = QVector<messageRecord>();
    if (*last > 0)
        first = MessageStore::logWindowAfter(filter, std::nullopt, windowRows);
    if (!first.ok())
        return false;
    int counted = first->size();
    if (counted == windowRows) {
        // A count that tests each row's id costs a third more over a long list, and the id only leaves out calls
        // logged since the last id was read: counted without it, and again with it when one was logged meanwhile.
        MessageLogFilter unbounded = filter;
        unbounded.lastId = 0;
        StoreRead<int> all = MessageStore::countLog(unbounded);
        if (!all.ok())
            return false;
        const StoreRead<int> lastAfter = MessageStore::lastLogId();
        if (!lastAfter.ok())
            return false;
        if (*lastAfter != *last) {
            all = MessageStore::countLog(filter);
            if (!all.ok())
                return false;
        }
        counted = *all;
    }
    shown = filter;
    rows = counted;
    windows.clear();
    used.clear();
    failed = false;
    hold(0, *first);
    return true;
}

void MessageLogList::clear()
{
    shown = MessageLogFilter();
    rows = 0;
    windows.clear();
    used.clear();
    failed = false;
    markAll(false);
}

MessageLogKey MessageLogList::keyOf(const messageRecord &record)
{
    return {QString::fromUtf8(record.recv_time), record.id};
}

std::optional<messageRecord> MessageLogList::at(int index)
{
    if (index < 0 || index >= rows)
        return std::nullopt;
    const int window = index / windowRows;
    if (!windows.contains(window) && !readWindow(window))
        return std::nullopt;
    used.removeOne(window);
    used.append(window);
    const QVector<messageRecord> &records = windows.value(window);
    const int offset = index % windowRows;
    // A window may come short when rows of the list were deleted since it was counted.
    if (offset >= records.size())
        return std::nullopt;
    return records.at(offset);
}

bool MessageLogList::readWindow(int window)
{
    // Next to a window held the new one is read from its edge by key; elsewhere (a jump) from the key of the row
    // before it, found by passing over the index.
    StoreRead<QVector<messageRecord>> read = QVector<messageRecord>();
    const auto before = windows.constFind(window - 1);
    const auto after = windows.constFind(window + 1);
    if (window == 0) {
        read = MessageStore::logWindowAfter(shown, std::nullopt, windowRows);
    } else if (before != windows.cend() && before->size() == windowRows) {
        read = MessageStore::logWindowAfter(shown, keyOf(before->last()), windowRows);
    } else if (after != windows.cend() && !after->isEmpty()) {
        read = MessageStore::logWindowBefore(shown, keyOf(after->first()), windowRows);
    } else {
        const StoreRead<std::optional<MessageLogKey>> key = MessageStore::logKeyAt(shown, window * windowRows - 1);
        if (!key.ok()) {
            failed = true;
            return false;
        }
        if (!key->has_value()) {
            hold(window, {});
            return true;
        }
        read = MessageStore::logWindowAfter(shown, **key, windowRows);
    }
    if (!read.ok()) {
        failed = true;
        return false;
    }
    failed = false;
    hold(window, *read);
    return true;
}

void MessageLogList::hold(int window, QVector<messageRecord> records)
{
    windows.insert(window, std::move(records));
    used.removeOne(window);
    used.append(window);
    while (used.size() > windowsHeld)
        windows.remove(used.takeFirst());
}

void MessageLogList::updateRecord(const messageRecord &record)
{
    for (QVector<messageRecord> &records : windows) {
        for (messageRecord &held : records) {
            if (held.id == record.id) {
                held = record;
                return;
            }
        }
    }
}

bool MessageLogList::isMarked(const messageRecord &record) const
{
    return allMarked != exceptions.contains(record.id);
}

void MessageLogList::setMarked(const messageRecord &record, bool marked)
{
    if (marked == allMarked)
        exceptions.remove(record.id);
    else
        exceptions.insert(record.id, keyOf(record));
}

void MessageLogList::markAll(bool marked)
{
    allMarked = marked;
    exceptions.clear();
}

int MessageLogList::markedCount() const
{
    return allMarked ? qMax(0, rows - exceptions.size()) : exceptions.size();
}

bool MessageLogList::forMarked(int sliceRows, const std::function<bool(const QVector<int> &)> &visit) const
{
    sliceRows = qMax(1, sliceRows);
    if (!allMarked) {
        QVector<MessageLogKey> keys;
        for (const MessageLogKey &key : exceptions)
            keys.append(key);
        std::sort(keys.begin(), keys.end(), [](const MessageLogKey &a, const MessageLogKey &b) {
            return a.recvTime != b.recvTime ? a.recvTime > b.recvTime : a.id > b.id;
        });
        for (int at = 0; at < keys.size(); at += sliceRows) {
            QVector<int> ids;
            for (int i = at; i < qMin(keys.size(), at + sliceRows); ++i)
                ids.append(keys.at(i).id);
            if (!visit(ids))
                return true;
        }
        return true;
    }
    std::optional<MessageLogKey> after;
    for (;;) {
        const StoreRead<QVector<MessageLogKey>> keys = MessageStore::logKeysAfter(shown, after, sliceRows);
        if (!keys.ok())
            return false;
        if (keys->isEmpty())
            return true;
        QVector<int> ids;
        for (const MessageLogKey &key : *keys) {
            if (!exceptions.contains(key.id))
                ids.append(key.id);
        }
        after = keys->last();
        if (!ids.isEmpty() && !visit(ids))
            return true;
        if (keys->size() < sliceRows)
            return true;
    }
}

bool MessageLogList::forEachRow(int sliceRows, const std::function<bool(const QVector<messageRecord> &)> &visit) const
{
    sliceRows = qMax(1, sliceRows);
    std::optional<MessageLogKey> after;
    for (;;) {
        const StoreRead<QVector<messageRecord>> records = MessageStore::logWindowAfter(shown, after, sliceRows);
        if (!records.ok())
            return false;
        if (records->isEmpty())
            return true;
        after = keyOf(records->last());
        if (!visit(*records))
            return true;
        if (records->size() < sliceRows)
            return true;
    }
}
