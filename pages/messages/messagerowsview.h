#pragma once
// The rows of the station's long lists (the message strip, the message log page, the device log page) as an item
// view: one 40-pixel row per entry, 20 apart, each painted by the view's delegate (MessageRowDelegate, set by the list
// that shows the view). Only the rows in view are painted and nothing is made for a row, so a list of a million
// entries costs what one view of it costs; the view scrolls a row at a time. The view and its delegate know nothing
// of each other: the view hands the delegate a style option per row, and both read the row from the model's roles
// (ListRowLook).
//
// Every row is as high, so where a row stands is worked out from its number: rows added or removed cost the view
// nothing but its scroll range, and a repaint only when they change what is in view. (A list view would lay every
// row out again each time rows come, a pass over the whole list for each call the strip shows.)
//
// A press on a row and its release inside the same row is a click on it (rowPressed), as on a row widget; the row
// shows the pressed colour meanwhile. In delete mode (setCheckBoxesShown) every row shows its check box, checked as
// the model's Qt::CheckStateRole says. The bar is the long lists' (wide, always shown), and Page Up, Page Down, Home
// and End move a view, or to either end, while the view has the focus.

#include "pages/messages/listrowlook.h"
#include "pages/messages/logrow.h"

#include <QAbstractItemView>
#include <QTimer>

class MessageRowsView : public QAbstractItemView
{
    Q_OBJECT

public:
    static constexpr int rowHeight = ListRowLook::rowHeight;
    static constexpr int rowSpacing = ListRowLook::rowSpacing;
    // A row and the spacing below it.
    static constexpr int rowStep = rowHeight + rowSpacing;

    explicit MessageRowsView(QWidget *parent);

    // Delete mode: every row shows its check box.
    void setCheckBoxesShown(bool shown);
    bool checkBoxesShown() const { return boxesShown; }

    // The rows any part of which is in view, top to bottom.
    QList<int> rowsInView() const;
    // Where row is painted in the viewport (40 pixels high); empty for a row that is not a row of the model.
    QRect rowRect(int row) const;
    // What row paints.
    LogRow::Look rowLook(int row) const;
    // The row pressed and not released yet; -1 for none.
    int pressedRow() const { return pressed; }
    // How many rows the view has painted since it was made: what its paints cost.
    int rowsPainted() const { return painted; }

    void setModel(QAbstractItemModel *model) override;

    // The row at point, anywhere across the view's width.
    QModelIndex indexAt(const QPoint &point) const override;
    // The item of index: its row and the spacing below it, as wide as the view.
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

signals:
    // row was pressed and released inside itself.
    void rowPressed(int row);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // How row is to be painted: its item's place, delete mode's check box, and whether it is pressed.
    QStyleOptionViewItem rowOption(int row) const;
    // The row whose painted rectangle holds point; -1 for none (between two rows, or below the last).
    int rowAtPoint(const QPoint &point) const;
    void setPressed(int row);
    int rowCount() const;
    // Whole rows the viewport holds, at least one.
    int rowsPerPage() const;
    // Rows from first on were added or removed: the viewport is painted again when they reach into it.
    void repaintFrom(int first);

    QMetaObject::Connection rowsRemovedConnection;
    // Runs out once a turn of the event loop is over; rows that come meanwhile make the scroll range due then.
    QTimer rangeTimer;
    bool rangeDue = false;
    bool boxesShown = false;
    int pressed = -1;
    int painted = 0;
};
