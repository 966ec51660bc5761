#include "pages/messages/messagerowdelegate.h"

#include "model/guestmessagemodel.h"
#include "pages/messages/messageitem.h"
#include "pages/messages/messagerowsview.h"
#include "shell/dynamicwidget.h"

#include <QPainter>
#include <QStyle>

MessageRowDelegate::MessageRowDelegate(MessageRowsView *rowsView) : QStyledItemDelegate(rowsView), view(rowsView) {}

QSize MessageRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // A row and the spacing below it: every row is as high, so the view lays out any number by the first. A list
    // view of one column makes its items as wide as the view.
    return QSize(1, MessageRowsView::rowHeight + MessageRowsView::rowSpacing);
}

QRect MessageRowDelegate::rowRectIn(const QRect &itemRect) const
{
    // The margins a layout of row widgets kept around them: the row at the top of its item, half the spacing above.
    const QStyle *style = view->style();
    const int left = style->pixelMetric(QStyle::PM_LayoutLeftMargin);
    const int right = style->pixelMetric(QStyle::PM_LayoutRightMargin);
    const int width = view->viewport()->width() - left - right;
    return QRect(left, itemRect.top() + MessageRowsView::rowSpacing / 2, qMax(0, width), MessageRowsView::rowHeight);
}

LogRow::Look MessageRowDelegate::look(const QModelIndex &index, const QSize &size, bool *hasRecord) const
{
    const QVariant record = index.data(GuestMessageModel::RecordRole);
    if (hasRecord)
        *hasRecord = record.isValid();
    if (!record.isValid()) {
        LogRow::Look blank;
        blank.background = QColor(61, 83, 102);
        return blank;
    }
    const GuestMessageNames names = index.data(GuestMessageModel::NamesRole).value<GuestMessageNames>();
    LogRow::Look look =
        MessageItem::lookOf(record.value<messageRecord>(), names, index.data(GuestMessageModel::SavedRole).toBool(),
                            index.data(GuestMessageModel::IdentifiedRole).toBool(), size);
    look.checkBoxVisible = view->checkBoxesShown();
    look.checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    if (view->pressedRow() == index.row())
        look.background = DynamicWidget::pressColor;
    return look;
}

void MessageRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect row = rowRectIn(option.rect);
    bool hasRecord = false;
    const LogRow::Look shown = look(index, row.size(), &hasRecord);
    // A row deleted since it was listed, or not readable now, keeps its place empty.
    if (!hasRecord)
        return;
    LogRow::paintRow(*painter, row, shown);
    ++view->painted;
}
