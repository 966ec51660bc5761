#include "pages/messages/messagerowdelegate.h"

#include "pages/messages/listrowlook.h"
#include "pages/messages/logrow.h"

MessageRowDelegate::MessageRowDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QSize MessageRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // A row and the spacing below it: every row is as high, so the view lays out any number by the first. A list
    // view of one column makes its items as wide as the view.
    return QSize(1, ListRowLook::rowHeight + ListRowLook::rowSpacing);
}

void MessageRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    bool hasRecord = false;
    const LogRow::Look shown = ListRowLook::look(option, index, &hasRecord);
    // A row deleted since it was listed, or not readable now, keeps its place empty.
    if (!hasRecord)
        return;
    LogRow::paintRow(*painter, ListRowLook::rowRectIn(option), shown);
}
