#pragma once
// Paints a row of a list of guest messages as a message row paints itself: its background (the pressed colour while it
// is pressed), the check box of delete mode, the message picture and the six text columns in the row's colour, and
// the line at its foot. What a row shows comes from the model's roles: the record, the names, whether it is saved and
// whether its panel and message are known (see GuestMessageModel), and its mark (Qt::CheckStateRole); how it is
// shown from the view's style option: delete mode's check box (HasCheckIndicator among its features) and the press
// (State_Sunken).

#include "pages/messages/logrow.h"

#include <QStyledItemDelegate>

class MessageRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Every row is this high, with this spacing below it.
    static constexpr int rowHeight = 40;
    static constexpr int rowSpacing = 20;

    explicit MessageRowDelegate(QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // What the row of index paints as option says; a look without texts for a row that has no record (deleted since
    // it was listed, or not readable now).
    LogRow::Look look(const QStyleOptionViewItem &option, const QModelIndex &index, bool *hasRecord = nullptr) const;
    // Where the row of an item laid out at option.rect is painted, in the style of option.widget.
    static QRect rowRectIn(const QStyleOptionViewItem &option);
};
