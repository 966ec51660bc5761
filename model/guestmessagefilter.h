#pragma once
// A view's part of the guest-message model: the rows one predicate accepts, in the model's order (or in the order
// of a number each row keeps, such as when it was announced), with the model's data. The strip lists the calls of this
// run, a room card its room's pending messages of the day, the alarm dialog its queued alarms. A filter holds the keys
// of the rows it accepts and nothing else, so a card per room costs only its own room's messages, however many calls
// the hotel has open. A filter of one room's rows (pendingOfRoom) is told by the model of that room's rows only, not
// of every row of the hotel as each of thousands of cards would otherwise be.

#include "model/guestmessagemodel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QVector>

#include <functional>

class GuestMessageFilter : public QAbstractListModel
{
    Q_OBJECT

public:
    using Accepts = std::function<bool(const GuestMessage &)>;
    // The number a row is placed by; it must not change while the row is accepted. Like the model's keys and
    // announcements, it stays below 2^32.
    using Order = std::function<quint32(const GuestMessage &)>;

    // Without order, the rows are in the model's order.
    GuestMessageFilter(GuestMessageModel *source, Accepts accepts, QObject *parent = nullptr, Order order = Order());
    ~GuestMessageFilter() override;

    // The rows of this run's calls, in the order they were first announced (with announcementOrder); the pending
    // messages (status 0) of room received on the day the cards show (and its calls not stored yet, but for those
    // kept for another project), which the model hands to the filters of that room alone.
    static Accepts announcedCalls();
    static Order announcementOrder();
    static Accepts pendingOfRoom(const GuestMessageModel *source, int roomId);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    GuestMessageModel *sourceModel() const { return source; }
    quint64 keyAt(int row) const { return keys.at(row); }
    // The model's row of the filter's row; -1 once the model has dropped it.
    int sourceRow(int row) const;
    // The model's row of the filter's row; an empty message (key 0) once the model has dropped it.
    GuestMessage message(int row) const;
    int rowOfKey(quint64 key) const; // -1 when not accepted
    // The predicate's answers may have changed for rows the model did not tell of (what it reads changed): asks
    // again for the model's row sourceRow, or for every row.
    void recheck(int sourceRow);
    void refilter();

signals:
    // The model announced one of the rows accepted (see GuestMessageModel::announced), at the filter's row.
    void announced(int row, bool isNew);

private:
    // The model tells a filter of one room's rows directly (see GuestMessageModel::roomFilters).
    friend class GuestMessageModel;

    void sourceInserted(int first, int last);
    // The model's rows given (ascending) were inserted, or changed.
    void sourceRowsInserted(const QVector<int> &rows);
    void sourceChanged(int first, int last, const QVector<int> &roles);
    void sourceRowsChanged(const QVector<int> &rows, const QVector<int> &roles);
    void sourceAnnounced(int row, bool isNew);
    void sourceRemoved();
    void beginReset();
    void endReset();
    void takeAll();
    void insertRow(const GuestMessage &message);
    quint32 orderOf(const GuestMessage &message) const { return order ? order(message) : quint32(message.key); }
    // The number the filter's row is placed by.
    quint32 orderAt(int row) const { return order ? orders.at(row) : keys.at(row); }
    // The first of the filter's rows placed after placed (upper), or not before it.
    int firstPlacedAfter(quint32 placed, bool upper) const;
    QPointer<GuestMessageModel> source;
    Accepts accepts;
    Order order;
    // The rows accepted: their keys (which the model keeps below 2^32), and, when they are placed by an order of
    // their own, the numbers they are placed by (ascending). Without one the keys ascend, and are all a row costs:
    // the strip's filter holds every call of a run of months.
    QVector<quint32> keys;
    QVector<quint32> orders;
    bool resetting = false;
    // The room whose rows alone it accepts, when made with pendingOfRoom; -1 for a filter that hears of every row.
    int room = -1;
};
