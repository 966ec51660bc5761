#include "pages/messages/messagerowsview.h"

#include "materialwidgets/qtmaterialscrollbar.h"
#include "shell/lazygrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>
#include <QStyle>
#include <QTouchDevice>

namespace {

const QColor pageColor(0x26, 0x34, 0x40);

} // namespace

MessageRowsView::MessageRowsView(QWidget *parent) : QAbstractItemView(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The scroll bar counts rows: its value is the row at the top of the view.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The current row is not shown: the view stays where staff scrolled it when the current row changes because
    // rows come or go, and follows it only when a key moves it.
    setAutoScroll(false);
    rangeTimer.setSingleShot(true);
    rangeTimer.setInterval(0);
    connect(&rangeTimer, &QTimer::timeout, this, [this] {
        if (rangeDue)
            updateGeometries();
    });
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, pageColor);
    setPalette(colours);
    setVerticalScrollBar(new QtMaterialScrollBar(Qt::Vertical));
    markLongListBar(verticalScrollBar());
    // On a touch screen the rows are dragged, as the station's other lists are; a mouse clicks them.
    if (!QTouchDevice::devices().isEmpty())
        QScroller::grabGesture(viewport(), QScroller::TouchGesture);
}

void MessageRowsView::setCheckBoxesShown(bool shown)
{
    if (boxesShown == shown)
        return;
    boxesShown = shown;
    viewport()->update();
}

void MessageRowsView::setModel(QAbstractItemModel *newModel)
{
    disconnect(rowsRemovedConnection);
    QAbstractItemView::setModel(newModel);
    if (!newModel)
        return;
    // Rows added are told through rowsInserted(); a reset or a new order lays the view out again (the base view
    // does that).
    rowsRemovedConnection =
        connect(newModel, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &parent, int first, int) {
            if (parent != rootIndex())
                return;
            // Asked against the view as it stands, painted once the range is put right: the top row may now be past
            // the end, so the range is put right at once, before anything is shown.
            repaintFrom(first);
            updateGeometries();
        });
}

int MessageRowsView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int MessageRowsView::rowsPerPage() const
{
    return qMax(1, viewport()->height() / rowStep);
}

int MessageRowsView::verticalOffset() const
{
    return verticalScrollBar()->value() * rowStep;
}

QRect MessageRowsView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() || index.column() != 0)
        return QRect();
    return QRect(0, index.row() * rowStep - verticalOffset(), viewport()->width(), rowStep);
}

void MessageRowsView::updateGeometries()
{
    // As a list scrolled a row at a time counts: the last step shows the last row at the foot of the view; a list
    // that fits is not scrolled.
    rangeDue = false;
    const int rows = rowCount();
    const int perPage = rowsPerPage();
    QScrollBar *bar = verticalScrollBar();
    bar->setSingleStep(1);
    if (qint64(rows) * rowStep <= viewport()->height()) {
        bar->setPageStep(qMax(1, rows));
        bar->setRange(0, 0);
    } else {
        bar->setPageStep(perPage);
        bar->setRange(0, rows - perPage);
    }
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void MessageRowsView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex())
        return;
    // Rows come one at a time in a burst of calls: the scroll range follows the first rows of a turn of the event
    // loop at once, and those after them together once the turn is over, not each. Meanwhile the row at the top
    // stays what it is, and the rows in view with it.
    if (rangeTimer.isActive()) {
        rangeDue = true;
    } else {
        updateGeometries();
        rangeTimer.start();
    }
    repaintFrom(start);
}

void MessageRowsView::repaintFrom(int first)
{
    // Rows added or removed below the last one in view move nothing that is shown.
    if (first <= verticalScrollBar()->value() + viewport()->height() / rowStep)
        viewport()->update();
}

void MessageRowsView::scrollContentsBy(int dx, int dy)
{
    // The scroll bar moves by rows; the viewport by pixels.
    QAbstractItemView::scrollContentsBy(dx, dy * rowStep);
}

void MessageRowsView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex())
        return;
    const int row = index.row();
    const int perPage = rowsPerPage();
    QScrollBar *bar = verticalScrollBar();
    int top = bar->value();
    switch (hint) {
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        top = row - perPage + 1;
        break;
    case PositionAtCenter:
        top = row - (perPage - 1) / 2;
        break;
    case EnsureVisible:
        if (row < top)
            top = row;
        else if (row >= top + perPage)
            top = row - perPage + 1;
        break;
    }
    bar->setValue(top);
}

QModelIndex MessageRowsView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int rows = rowCount();
    if (rows == 0)
        return QModelIndex();
    const QModelIndex current = currentIndex();
    int row = current.isValid() ? current.row() : -1;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        row = row < 0 ? 0 : row - 1;
        break;
    case MoveDown:
    case MoveNext:
        row = row + 1;
        break;
    case MovePageUp:
        row = row < 0 ? 0 : row - rowsPerPage();
        break;
    case MovePageDown:
        row = row < 0 ? rowsPerPage() - 1 : row + rowsPerPage();
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        return current;
    }
    return model()->index(qBound(0, row, rows - 1), 0, rootIndex());
}

void MessageRowsView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const int rows = rowCount();
    if (!selectionModel() || rows == 0)
        return;
    const QRect area = rect.normalized();
    const int top = verticalScrollBar()->value();
    const int first = qBound(0, top + area.top() / rowStep, rows - 1);
    const int last = qBound(0, top + area.bottom() / rowStep, rows - 1);
    selectionModel()->select(
        QItemSelection(model()->index(first, 0, rootIndex()), model()->index(last, 0, rootIndex())), command);
}

QRegion MessageRowsView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const QRect view = viewport()->rect();
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != rootIndex() || range.left() > 0)
            continue;
        const QRect top = visualRect(model()->index(range.top(), 0, rootIndex()));
        const QRect bottom = visualRect(model()->index(range.bottom(), 0, rootIndex()));
        region += top.united(bottom).intersected(view);
    }
    return region;
}

QList<int> MessageRowsView::rowsInView() const
{
    QList<int> rows;
    if (!model())
        return rows;
    // A reset or a new order not laid out yet is laid out first, as a paint would.
    const_cast<MessageRowsView *>(this)->executeDelayedItemsLayout();
    const QRect view = viewport()->rect();
    int row = indexAt(QPoint(0, 0)).row();
    if (row < 0)
        row = 0;
    for (; row < rowCount(); ++row) {
        const QRect rect = rowRect(row);
        if (rect.top() > view.bottom())
            break;
        if (rect.bottom() >= view.top())
            rows << row;
    }
    return rows;
}

QStyleOptionViewItem MessageRowsView::rowOption(int row) const
{
    QStyleOptionViewItem option = viewOptions();
    option.rect = visualRect(model()->index(row, 0, rootIndex()));
    if (boxesShown)
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
    if (row == pressed)
        option.state |= QStyle::State_Sunken;
    return option;
}

QRect MessageRowsView::rowRect(int row) const
{
    if (!model() || row < 0 || row >= model()->rowCount(rootIndex()))
        return QRect();
    return ListRowLook::rowRectIn(rowOption(row));
}

LogRow::Look MessageRowsView::rowLook(int row) const
{
    return ListRowLook::look(rowOption(row), model()->index(row, 0, rootIndex()));
}

QModelIndex MessageRowsView::indexAt(const QPoint &point) const
{
    if (!model() || point.x() < 0 || point.x() >= viewport()->width() || point.y() < 0)
        return QModelIndex();
    const int row = verticalScrollBar()->value() + point.y() / rowStep;
    return row < rowCount() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

void MessageRowsView::paintEvent(QPaintEvent *event)
{
    // A reset or a new order not laid out yet (the view was hidden) is laid out first.
    executeDelayedItemsLayout();
    const int rows = rowCount();
    if (rows == 0)
        return;
    // The rows the asked rectangle crosses, each in its own place; what is painted stays within what was asked.
    const QRect asked = event->rect();
    const int top = verticalScrollBar()->value();
    const int first = top + qMax(0, asked.top()) / rowStep;
    const int last = qMin(rows - 1, top + qMax(0, asked.bottom()) / rowStep);
    QPainter painter(viewport());
    painter.setClipRect(asked);
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        itemDelegate(index)->paint(&painter, rowOption(row), index);
        ++painted;
    }
}

int MessageRowsView::rowAtPoint(const QPoint &point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || !rowRect(index.row()).contains(point))
        return -1;
    return index.row();
}

void MessageRowsView::setPressed(int row)
{
    if (pressed == row)
        return;
    const int before = pressed;
    pressed = row;
    for (const int changed : {before, row}) {
        if (changed >= 0)
            update(model()->index(changed, 0, rootIndex()));
    }
}

void MessageRowsView::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier && moveLongListByKey(verticalScrollBar(), event->key())) {
        event->accept();
        return;
    }
    const QModelIndex before = currentIndex();
    QAbstractItemView::keyPressEvent(event);
    if (currentIndex() != before)
        scrollTo(currentIndex());
}

void MessageRowsView::mousePressEvent(QMouseEvent *event)
{
    // Rows are not selected, dragged or edited: a press only readies a click.
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        setPressed(rowAtPoint(event->pos()));
    }
    event->accept();
}

void MessageRowsView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void MessageRowsView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press like the first.
    mousePressEvent(event);
}

void MessageRowsView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || pressed < 0)
        return;
    const int row = pressed;
    // Only a release over the row pressed counts as a click; dragging off it cancels.
    const bool inside = rowRect(row).contains(event->pos());
    setPressed(-1);
    if (inside)
        emit rowPressed(row);
}
