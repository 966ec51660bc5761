#pragma once
// The device log page's list as an item model for its view: the entries of a date-time range, newest first (among
// entries of the same second the latest written first), as they were when the list was begun. The list is the ids of
// its entries, read a slice at a time by key through the index of the log's times; the entries themselves are read a
// window at a time around the rows a view asks for, fresh from the log, and a few windows are held, never the whole
// list. So what acts on the list (delete, export) acts on exactly the entries it lists.
//
// The list grows while it is listed (rows inserted at its end), so a view shows the first rows of a long range as
// soon as they are read. An entry whose id does not fit a log record (only 1 to 2^31 - 1 do) is left out and counted.
// The marks of delete mode cover every row of the list, also those never read: "all but these" or "only these".

#include "core/devicelog.h"

#include <QAbstractListModel>
#include <QList>
#include <QMap>
#include <QSet>
#include <QVector>

#include <functional>
#include <optional>

class DeviceLogModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        // The entry as a logRecord; none for an entry deleted since it was listed or not readable now.
        RecordRole = Qt::UserRole + 100,
    };
    static constexpr int windowRows = 50;
    static constexpr int windowsHeld = 12;

    explicit DeviceLogModel(QObject *parent = nullptr);

    // Qt::DisplayRole: the entry's device and event; Qt::ToolTipRole: the same, whole; Qt::CheckStateRole: its mark.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Begins listing the entries from from to to (both included, as the log stores times): the rows reset to the
    // first slice read. False, with the rows left as they were (only their marks go), when the log could not be read.
    bool begin(const QString &from, const QString &to);
    // Lists on for about budgetMs (at least one slice) without telling the views: showListed() adds the rows listed,
    // as often as a view should lay out anew. False when a slice could not be read (the listing stays where it was
    // and goes on from there when asked again).
    bool listMore(qint64 budgetMs);
    void showListed();
    // Lists what is left and adds it; false as listMore.
    bool finish();
    bool isListed() const { return !next.has_value(); }
    // No rows, no marks.
    void clear();

    // The rows listed so far, those the views were told of or not.
    int listedCount() const { return ids.size(); }
    // The entries of the range left out of the list so far because their id does not fit a log record.
    int leftOut() const { return skipped; }
    // The id of the row as listed; 0 past the end.
    int idAt(int row) const { return row >= 0 && row < ids.size() ? ids.at(row) : 0; }
    // The ids of the rows listed, in list order.
    const QVector<int> &listedIds() const { return ids; }

    // The entry of row, read with its window when it is not held; none for an entry deleted since it was listed or
    // when its window could not be read (readFailed() then holds until a window is read again).
    std::optional<logRecord> record(int row) const;
    bool readFailed() const { return failed; }

    bool isMarked(int row) const;
    void setMarked(int row, bool marked);
    void markAll(bool marked);
    int markedCount() const;
    // The ids of the marked rows, in list order.
    QVector<int> markedIds() const;

    // How many ids a listing reads per statement. Process-wide; tests make it small to see a listing of many slices.
    static void setListingSlice(int rows);

private:
    // Takes the ids a log record can carry into the list.
    void take(const QVector<qint64> &slice);
    bool readWindow(int window) const;
    void hold(int window, QVector<logRecord> records) const;
    void takeListed();

    DeviceLogFilter listing;
    QVector<int> ids;
    // Where the listing goes on; none once it has reached the end.
    std::optional<LogKey> next;
    int skipped = 0;
    // Rows the views have been told of: the list may hold more, listed but not inserted yet.
    int shown = 0;
    // Read while a view paints: the rows stand for the list, they do not change with a read.
    mutable QMap<int, QVector<logRecord>> windows;
    // The windows held, the one used last at the end.
    mutable QList<int> used;
    mutable bool failed = false;
    // With allMarked every row is marked but those in exceptions, else only those.
    bool allMarked = false;
    QSet<int> exceptions;
};
