#pragma once
// The message log page's list as an item model for its view: one row per id the list holds, in list order, with
// the record read fresh a window at a time around what the view asks for, the names the row shows, and the row's
// mark in delete mode. The list grows while it is listed (rows inserted at its end), so a view shows the first rows
// of a million-row list as soon as they are read.
//
// Names are read once per row shown and kept for the rows asked for lately; names that could not be read (another
// program holds the project) stay as last known for the same entry and are read again once the project can be read.

#include "model/guestmessagemodel.h"
#include "model/messageloglist.h"

#include <QAbstractListModel>
#include <QHash>

#include <optional>

class ProjectReadWatch;

class MessageLogModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The roles are the guest-message model's (RecordRole, SavedRole, IdentifiedRole, NamesRole), and
    // Qt::CheckStateRole for the row's mark.
    // readWatch: the station's watch of the project's reads, told when a row or its names could not be read;
    // listingSlice: how many ids a listing reads per statement.
    explicit MessageLogModel(ProjectReadWatch &readWatch, int listingSlice = logListingSlice,
                             QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // As MessageLogList's, with the view told of what changed: begin() resets the rows (and only when the new list
    // could be read), finish() adds the rows listed. listMore() lists on without telling: the rows it listed are
    // added by showListed(), as often as the view should lay out anew (each time costs a pass over every row).
    bool begin(MessageLogFilter filter);
    bool listMore(qint64 budgetMs);
    bool finish();
    void showListed();
    void clear();

    // The list the rows stand for; what acts on the whole list (delete, export) walks it.
    const MessageLogList &list() const { return rows; }

    // The record of row, read with its window when it is not held; none for a row deleted since it was listed or
    // when it could not be read.
    std::optional<messageRecord> record(int row) const;
    // The names row shows; empty for a row without a record.
    GuestMessageNames names(int row) const;

    bool isMarked(int row) const;
    void setMarked(int row, bool marked);
    void markAll(bool marked);
    int markedCount() const { return rows.markedCount(); }

    // A row of the list was dealt with: its row shows the new record and reads its names again.
    void updateRecord(const messageRecord &record);
    // What could not be read is asked for again by the view.
    void readAgain();

private:
    struct HeldNames
    {
        // The entry they were read for: message, panel, room, type and status.
        QVector<int> entry;
        GuestMessageNames names;
    };

    void takeListed();
    void refreshAll();

    ProjectReadWatch &watch;
    // Reads windows and names while a view paints: the rows stand for the list, they do not change with a read.
    mutable MessageLogList rows;
    mutable QHash<int, HeldNames> heldNames;
    // Rows the view has been told of: the list may hold more, listed but not inserted yet.
    int shown = 0;
};
