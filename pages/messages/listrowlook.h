#pragma once
// What a row of the station's long lists (the message strip, the message log and the device log) paints and where,
// worked out from the model's roles and the view's style option alone, so that the view and the delegate that
// paints its rows need nothing of each other. A row is a guest message when the model gives its record under
// GuestMessageModel::RecordRole (with the names, saved and identified roles beside it), a device log entry when it
// gives it under DeviceLogModel::RecordRole; its mark is Qt::CheckStateRole. The option tells delete mode's check
// box (HasCheckIndicator among its features) and the press (State_Sunken).

#include "pages/messages/logrow.h"

#include <QModelIndex>
#include <QRect>
#include <QStyleOptionViewItem>

struct logRecord;

namespace ListRowLook {

// Every row is this high, with this spacing below it.
constexpr int rowHeight = 40;
constexpr int rowSpacing = 20;

// Where the row of an item laid out at option.rect is painted, in the style of option.widget.
QRect rowRectIn(const QStyleOptionViewItem &option);
// What the row of index paints as option says; a look without texts for a row that has no record (deleted since it
// was listed, or not readable now): hasRecord then says false.
LogRow::Look look(const QStyleOptionViewItem &option, const QModelIndex &index, bool *hasRecord = nullptr);
// A device log entry's row of size: its time, its address, and its device with what happened, in white.
LogRow::Look deviceLogLook(const logRecord &record, const QSize &size);

} // namespace ListRowLook
