#include "pages/messages/messagerowdelegate.h"

#include "model/guestmessagemodel.h"
#include "pages/messages/messageitem.h"
#include "shell/dynamicwidget.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QWidget>

MessageRowDelegate::MessageRowDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QSize MessageRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // A row and the spacing below it: every row is as high, so the view lays out any number by the first. A list
    // view of one column makes its items as wide as the view.
    return QSize(1, rowHeight + rowSpacing);
}

QRect MessageRowDelegate::rowRectIn(const QStyleOptionViewItem &option)
{
    // The margins a layout of row widgets kept around them: the row at the top of its item, half the spacing above.
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const int left = style->pixelMetric(QStyle::PM_LayoutLeftMargin);
    const int right = style->pixelMetric(QStyle::PM_LayoutRightMargin);
    const int width = option.rect.width() - left - right;
    return QRect(option.rect.left() + left, option.rect.top() + rowSpacing / 2, qMax(0, width), rowHeight);
}

LogRow::Look MessageRowDelegate::look(const QStyleOptionViewItem &option, const QModelIndex &index,
                                      bool *hasRecord) const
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
                            index.data(GuestMessageModel::IdentifiedRole).toBool(), rowRectIn(option).size());
    look.checkBoxVisible = option.features.testFlag(QStyleOptionViewItem::HasCheckIndicator);
    look.checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    if (option.state.testFlag(QStyle::State_Sunken))
        look.background = DynamicWidget::pressColor;
    return look;
}

void MessageRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    bool hasRecord = false;
    const LogRow::Look shown = look(option, index, &hasRecord);
    // A row deleted since it was listed, or not readable now, keeps its place empty.
    if (!hasRecord)
        return;
    LogRow::paintRow(*painter, rowRectIn(option), shown);
}
