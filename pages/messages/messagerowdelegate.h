#pragma once
// Paints a row of a MessageRowsView as a message row paints itself: its background (the pressed colour while it is
// pressed), the check box of delete mode, the message picture and the six text columns in the row's colour, and the
// line at its foot. What a row shows comes from the model's roles: the record, the names, whether it is saved and
// whether its panel and message are known (see GuestMessageModel), and its mark (Qt::CheckStateRole).

#include "pages/messages/logrow.h"

#include <QStyledItemDelegate>

class MessageRowsView;

class MessageRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit MessageRowDelegate(MessageRowsView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // What the row of index paints at size; a look without texts for a row that has no record (deleted since it
    // was listed, or not readable now).
    LogRow::Look look(const QModelIndex &index, const QSize &size, bool *hasRecord = nullptr) const;
    // Where the row of an item laid out at itemRect is painted.
    QRect rowRectIn(const QRect &itemRect) const;

private:
    MessageRowsView *view;
};
