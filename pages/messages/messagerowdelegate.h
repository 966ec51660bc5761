#pragma once
// Paints a row of the station's long lists (the message strip, the message log, the device log) as a row of the list
// paints itself: its background (the pressed colour while it is pressed), the check box of delete mode, a message's
// picture, the text columns in the row's colour, and the line at its foot. What a row shows comes from the model's
// roles and how it is shown from the view's style option, as ListRowLook reads them: the delegate knows nothing of
// the view that hands it its rows.

#include <QStyledItemDelegate>

class MessageRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit MessageRowDelegate(QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A row and the spacing below it, whatever the row.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
