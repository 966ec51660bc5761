#include "pages/messages/messagelogrows.h"

#include "pages/messages/messageitem.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>

#include <limits>

namespace {

constexpr int pitch = MessageLogRows::rowHeight + MessageLogRows::rowSpacing;

} // namespace

MessageLogRows::MessageLogRows(QWidget *parent) : QtMaterialCanvas(parent)
{
    // Rows are placed here, not by a widget the area moves: a list of 100,000 rows would be a widget millions of
    // pixels high.
    verticalScrollBar()->setSingleStep(pitch / 2);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeRows(); });
}

void MessageLogRows::setRowMaker(RowMaker rowMaker)
{
    maker = std::move(rowMaker);
}

QRect MessageLogRows::rowRect(int index) const
{
    // The margins a layout of the rows would keep around them.
    const int left = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    const int top = style()->pixelMetric(QStyle::PM_LayoutTopMargin);
    const int right = style()->pixelMetric(QStyle::PM_LayoutRightMargin);
    return QRect(left, top + index * pitch - verticalScrollBar()->value(), viewport()->width() - left - right,
                 rowHeight);
}

void MessageLogRows::updateScrollRange()
{
    const int top = style()->pixelMetric(QStyle::PM_LayoutTopMargin);
    const int bottom = style()->pixelMetric(QStyle::PM_LayoutBottomMargin);
    const qint64 length = rowCount > 0 ? qint64(rowCount) * pitch - rowSpacing + top + bottom : 0;
    const int view = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(view);
    bar->setRange(0, int(qBound<qint64>(0, length - view, std::numeric_limits<int>::max())));
}

void MessageLogRows::reset(int count)
{
    for (const QPointer<MessageItem> &row : qAsConst(made)) {
        if (row) {
            // Later: the row may be the one whose press handler runs now.
            row->hide();
            row->deleteLater();
        }
    }
    made.clear();
    rowCount = qMax(0, count);
    // The value's change places the rows; at the top already it does not.
    const QSignalBlocker blocker(verticalScrollBar());
    updateScrollRange();
    verticalScrollBar()->setValue(0);
    placeRows();
}

void MessageLogRows::setCount(int count)
{
    if (count == rowCount)
        return;
    rowCount = qMax(0, count);
    // A range that grows keeps the value; the rows that came into reach are made below.
    const QSignalBlocker blocker(verticalScrollBar());
    updateScrollRange();
    placeRows();
}

void MessageLogRows::placeRows()
{
    const int value = verticalScrollBar()->value();
    const int height = viewport()->height();
    const int first = qMax(0, value / pitch - rowsAround);
    const int last = qMin(rowCount - 1, (value + height) / pitch + rowsAround);

    for (auto it = made.begin(); it != made.end();) {
        if (it.key() < first || it.key() > last || !it.value()) {
            if (it.value()) {
                it.value()->hide();
                it.value()->deleteLater();
            }
            it = made.erase(it);
        } else {
            it.value()->setGeometry(rowRect(it.key()));
            ++it;
        }
    }
    if (!maker)
        return;
    for (int index = first; index <= last; ++index) {
        if (made.contains(index))
            continue;
        MessageItem *row = maker(index, viewport());
        if (!row)
            continue;
        row->setGeometry(rowRect(index));
        row->show();
        made.insert(index, row);
    }
}

QList<MessageItem *> MessageLogRows::rows() const
{
    QList<MessageItem *> list;
    for (const QPointer<MessageItem> &row : made) {
        if (row)
            list << row;
    }
    return list;
}

void MessageLogRows::resizeEvent(QResizeEvent *event)
{
    QtMaterialCanvas::resizeEvent(event);
    updateScrollRange();
    placeRows();
}

void MessageLogRows::scrollContentsBy(int, int)
{
    // The rows are placed on the value's change.
}
