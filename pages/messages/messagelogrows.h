#pragma once
// The rows' area of the message log page: it scrolls over the whole list, as long as the list is, but rows exist as
// widgets only for the part in view and a few rows around it, made when they come near the view and dropped when
// they leave it. A list of any length costs the rows of one view.

#include "materialwidgets/qtmaterialcanvas.h"

#include <QList>
#include <QMap>
#include <QPointer>

#include <functional>

class MessageItem;

class MessageLogRows : public QtMaterialCanvas
{
    Q_OBJECT

public:
    // A row as the page lays out a row of its list: 40 pixels high, 20 apart.
    static constexpr int rowHeight = 40;
    static constexpr int rowSpacing = 20;
    // Rows made above and below the view.
    static constexpr int rowsAround = 5;

    explicit MessageLogRows(QWidget *parent);

    // Makes the widget of row index of the list, parented to parent; null when the row cannot be had.
    using RowMaker = std::function<MessageItem *(int index, QWidget *parent)>;
    void setRowMaker(RowMaker maker);

    // Drops every row widget and shows count rows from the top.
    void reset(int count);
    // The list grew to count rows (its listing went on): the rows made stay where they are.
    void setCount(int count);
    int count() const { return rowCount; }
    // Makes the rows that came into view and drops those that left it; rows that could not be made before are
    // tried again.
    void placeRows();
    // The row widgets that exist, top to bottom.
    QList<MessageItem *> rows() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollRange();
    QRect rowRect(int index) const;

    RowMaker maker;
    int rowCount = 0;
    QMap<int, QPointer<MessageItem>> made;
};
