/*
 * Works out where a list row sits inside its item and what it paints. rowRectIn places a
 * fixed-height row inside the item's rect, inset by the style's left and right layout margins.
 * look first tries the guest-message record role, then the device-log record role, and otherwise
 * falls back to a bare background. Only a row with a record gets the check box, its mark and the
 * press colour.
 */
#include "pages/messages/listrowlook.h"

#include "model/devicelogmodel.h"
#include "model/guestmessagemodel.h"
#include "pages/messages/messageitem.h"
#include "shell/dynamicwidget.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

namespace ListRowLook {

namespace {

// The background of device log rows and of rows that have no record to show.
const QColor rowColor(61, 83, 102);

} // namespace

QRect rowRectIn(const QStyleOptionViewItem &option)
{
    // The margins a layout of row widgets kept around them: the row at the top of its item, half the spacing above.
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const int left = style->pixelMetric(QStyle::PM_LayoutLeftMargin);
    const int right = style->pixelMetric(QStyle::PM_LayoutRightMargin);
    const int width = option.rect.width() - left - right;
    // For example, option.rect (0, 100, 800, 60) with margins of 9 and spacing 20 gives the row
    // (9, 110, 782, 40); qMax keeps an item narrower than its margins from getting a negative
    // width.
    return QRect(option.rect.left() + left, option.rect.top() + rowSpacing / 2, qMax(0, width), rowHeight);
}

LogRow::Look deviceLogLook(const logRecord &record, const QSize &size)
{
    const int w = size.width();
    const int h = size.height();
    // For example, a width of 800 gives q = 200: time in 0–200, address in 200–400, device and
    // event left-aligned in 400–800.
    const int q = w / 4;
    LogRow::Look look;
    look.background = rowColor;
    look.textColor = Qt::white;
    look.cells = {{QRect(0, 0, q, h), QString::fromUtf8(record.log_time), Qt::AlignCenter},
                  {QRect(q, 0, q, h), QString::fromUtf8(record.log_address), Qt::AlignCenter},
                  {QRect(w / 2, 0, w / 2, h), QString::asprintf("%s %s", record.log_device, record.log_event),
                   Qt::AlignLeft | Qt::AlignVCenter}};
    return look;
}

LogRow::Look look(const QStyleOptionViewItem &option, const QModelIndex &index, bool *hasRecord)
{
    // Both kinds of look are laid out for the same row size, the rect without the margins and
    // spacing.
    const QSize size = rowRectIn(option).size();
    LogRow::Look shown;
    bool found = true;
    const QVariant message = index.data(GuestMessageModel::RecordRole);
    if (message.isValid()) {
        const GuestMessageNames names = index.data(GuestMessageModel::NamesRole).value<GuestMessageNames>();
        shown = MessageItem::lookOf(message.value<messageRecord>(), names,
                                    index.data(GuestMessageModel::SavedRole).toBool(),
                                    index.data(GuestMessageModel::IdentifiedRole).toBool(), size);
    } else {
        const QVariant entry = index.data(DeviceLogModel::RecordRole);
        found = entry.isValid();
        if (found) {
            shown = deviceLogLook(entry.value<logRecord>(), size);
        } else {
            shown.background = rowColor;
        }
    }
    if (hasRecord)
        *hasRecord = found;
    // A row without a record returns here, before the check box and press state are applied, so it
    // shows neither.
    if (!found)
        return shown;
    shown.checkBoxVisible = option.features.testFlag(QStyleOptionViewItem::HasCheckIndicator);
    shown.checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // The press colour overrides whatever background the record's look chose.
    if (option.state.testFlag(QStyle::State_Sunken))
        shown.background = DynamicWidget::pressColor;
    return shown;
}

} // namespace ListRowLook
