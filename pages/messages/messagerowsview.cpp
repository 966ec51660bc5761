#include "pages/messages/messagerowsview.h"

#include "materialwidgets/qtmaterialscrollbar.h"
#include "pages/messages/messagerowdelegate.h"
#include "shell/lazygrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QScroller>
#include <QTouchDevice>

namespace {

const QColor pageColor(0x26, 0x34, 0x40);

} // namespace

MessageRowsView::MessageRowsView(QWidget *parent) : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(new MessageRowDelegate(this));
    // Every row is as high: the view lays out a list of any length by its first row, and scrolls a row at a time.
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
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

QList<int> MessageRowsView::rowsInView() const
{
    QList<int> rows;
    if (!model())
        return rows;
    // Rows inserted or removed since the last layout are laid out first, as a paint would.
    const_cast<MessageRowsView *>(this)->executeDelayedItemsLayout();
    const QRect view = viewport()->rect();
    int row = indexAt(QPoint(0, 0)).row();
    if (row < 0)
        row = 0;
    for (; row < model()->rowCount(rootIndex()); ++row) {
        const QRect rect = rowRect(row);
        if (rect.top() > view.bottom())
            break;
        if (rect.bottom() >= view.top())
            rows << row;
    }
    return rows;
}

QRect MessageRowsView::rowRect(int row) const
{
    if (!model() || row < 0 || row >= model()->rowCount(rootIndex()))
        return QRect();
    const auto *delegate = static_cast<const MessageRowDelegate *>(itemDelegate());
    return delegate->rowRectIn(visualRect(model()->index(row, 0, rootIndex())));
}

LogRow::Look MessageRowsView::rowLook(int row) const
{
    const auto *delegate = static_cast<const MessageRowDelegate *>(itemDelegate());
    return delegate->look(model()->index(row, 0, rootIndex()), rowRect(row).size());
}

QModelIndex MessageRowsView::indexAt(const QPoint &point) const
{
    // The rows are laid out a pixel wide (the list makes them as wide as the view when it shows them): they are
    // looked up at the view's left edge.
    const QModelIndex index = QListView::indexAt(QPoint(0, point.y()));
    return index.isValid() && visualRect(index).contains(point) ? index : QModelIndex();
}

void MessageRowsView::paintEvent(QPaintEvent *event)
{
    // What is to be painted is looked up as the rows are laid out, from the view's left edge; what is painted stays
    // within what was asked.
    const QRect asked = event->rect();
    QPaintEvent acrossTheView(QRect(0, asked.top(), qMax(asked.right() + 1, viewport()->width()), asked.height()));
    QListView::paintEvent(&acrossTheView);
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
    QListView::keyPressEvent(event);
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
