#pragma once
// The device log page's list as an item model for its view: the entries of a date-time range, newest first (among
// entries of the same second the latest written first), as they were when the list was begun, listed and read as
// model/loglisting.h says, through the index of the log's times.
//
// The list grows while it is listed (rows inserted at its end), so a view shows the first rows of a long range as
// soon as they are read. The marks of delete mode cover every row of the list, also those never read.

#include "core/devicelog.h"
#include "model/loglisting.h"

#include <QAbstractListModel>
#include <QVector>

#include <optional>

class DeviceLogModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        // The entry as a logRecord; none for an entry deleted since it was listed or not readable now.
        RecordRole = Qt::UserRole + 100,
    };
    using Listing = LogListing<DeviceLogSlices>;
    static constexpr int windowRows = Listing::windowRows;
    static constexpr int windowsHeld = Listing::windowsHeld;

    // listingSlice: how many ids a listing reads per statement.
    explicit DeviceLogModel(int listingSlice = logListingSlice, QObject *parent = nullptr);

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
    bool isListed() const { return listing.isListed(); }
    // No rows, no marks.
    void clear();

    // The rows listed so far, those the views were told of or not.
    int listedCount() const { return listing.count(); }
    // The entries of the range left out of the list so far because their id does not fit a log record.
    int leftOut() const { return listing.leftOut(); }
    // The id of the row as listed; 0 past the end.
    int idAt(int row) const { return listing.idAt(row); }
    // The ids of the rows listed, in list order.
    const QVector<int> &listedIds() const { return listing.listedIds(); }

    // The entry of row, read with its window when it is not held; none for an entry deleted since it was listed or
    // when its window could not be read (readFailed() then holds until a window is read again).
    std::optional<logRecord> record(int row) const { return listing.at(row); }
    bool readFailed() const { return listing.readFailed(); }

    bool isMarked(int row) const;
    void setMarked(int row, bool marked);
    void markAll(bool marked);
    int markedCount() const;
    // The ids of the marked rows, in list order.
    QVector<int> markedIds() const;

private:
    void takeListed();

    Listing listing;
    // Rows the views have been told of: the list may hold more, listed but not inserted yet.
    int shown = 0;
    LogMarks marks;
};
