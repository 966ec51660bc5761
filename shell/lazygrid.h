#pragma once
// The one grid of every long list of cards (rooms, tiles, room cards of the device pages): a borderless box, the
// widget of a scrolling canvas, that lays out a count of cards whole but makes only those in view and a margin
// around it, from a maker it is given, and drops those that fall far behind.
//
// How a page uses it:
//     grid = new LazyGrid(LazyGrid::Tiles, 300, 160);      // constructor; canvas->setWidget(grid)
//     grid->setMaker([this](int index, QWidget *parent) { return new ManagerItem(..., parent); });
//     grid->reset(rows.size(), gScreenWidth);               // each load: the cards in view are made at once
//
// Every card keeps its cell, so the layout and the scroll range are those of the grid with every card in place;
// scrolling or a larger view makes the cards that come near, and a band as tall as the made rows on either side
// stays, so that scrolling to and fro near the view makes nothing anew. A card far behind goes (hidden, deleted
// later) and is made again on return: what it shows is read when it is made.
//
// Two arrangements:
// - Tiles: the shell's tile grid (shell/tilegrid.h): columns across a width by the tile grid rule, the cells of the
//   cards not made kept by placeholders, one stretching row and column after the tiles.
// - Rows: one card per row, rows 20 apart. The rows between the first and the last card made are kept at a card's
//   height, those above and below stand as the layout's margins: a hotel's rows of tall cards are more than a layout
//   holds (it caps its height at half a million pixels).
//
// Staff move through a long list by its bar (wide, always shown, a handle long enough to take) and by the keys every
// list has: Page Up and Page Down a view at a time, Home to the first card and End to the last, whether the list,
// one of its cards or its canvas has the focus. A list takes the focus as it is shown, so that these keys move it
// from the first moment, unless a widget of its own page already has it (a field the page or staff chose keeps the
// keys it takes).
//
// A maker that answers no card for an index (its data not read yet, or not readable now) is asked again at the next
// fill.

#include "materialwidgets/qtmaterialgroupbox.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QMap>
#include <QMargins>
#include <QPointer>

#include <functional>

class QGridLayout;
class QLayoutItem;
class QScrollBar;
class TileGrid;

class LazyGrid : public QtMaterialGroupBox
{
    Q_OBJECT

public:
    enum Arrangement { Tiles, Rows };
    // Makes the card of index as a child of parent (the grid), or answers none for now.
    using Maker = std::function<QWidget *(int index, QWidget *parent)>;

    LazyGrid(Arrangement arrangement, int cardWidth, int cardHeight, QWidget *parent = nullptr);
    ~LazyGrid() override;

    void setMaker(Maker maker);
    // The rows beyond each edge of the view that are made as well (one unless the rule says otherwise); asked at
    // every fill.
    void setMarginRule(std::function<int()> rule);

    // Drops every card and lays out count cards anew (Tiles: across width), then makes those in view.
    void reset(int count, int width = 0);
    // Makes the cards in or near the view that are not made yet, and drops those far from it.
    void fill();

    int count() const { return m_count; }
    int columns() const;
    // The card of index when it is made, else none.
    QWidget *cardAt(int index) const { return made.value(index); }
    // The cards there are now, in index order, and the indexes they stand for.
    QList<QWidget *> cards() const;
    QList<int> madeIndexes() const;
    // How many cards the maker has made since the grid was built.
    int cardsMade() const { return m_cardsMade; }

    // The rows from the top of the grid to the bottom of the view (from the grid's top when fromTop: the first view),
    // and one more.
    int rowsToViewBottom(bool fromTop = false) const;

    // Cards dropped wait for their deferred delete; these delete them now (an owner that frees what they draw first).
    void deleteDroppedCards();
    void deleteAllCards();

    TileGrid *tileGrid() const { return m_tileGrid; }
    // The canvas the grid scrolls in, once it is in one.
    QAbstractScrollArea *scrollArea() const;
    // Page Up, Page Down, Home or End: moves the view as the key says and answers true; any other key, false.
    bool moveByKey(int key);
    // The first visible list below widget, or none.
    static LazyGrid *shownIn(const QWidget *widget);
    QGridLayout *gridLayout() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void watchViewport();
    void markScrollBar();
    void takeKeysOnShow();
    // The part of the grid in view: its top and bottom in the grid's coordinates.
    void viewExtent(int &top, int &bottom) const;
    int pitch() const;
    void place(QWidget *card, int index);
    void drop(int index);
    // Rows: keeps the rows between the cards made and sets the margins that stand for the rows outside them.
    void layOutRows();

    const Arrangement arrangement;
    const int cardWidth;
    const int cardHeight;
    Maker maker;
    std::function<int()> marginRule;
    int m_count = 0;
    int m_cardsMade = 0;
    bool filling = false;
    // The rows beyond the view's edges wait until the view is on screen.
    bool viewFirst = false;
    QMap<int, QPointer<QWidget>> made;
    QList<QPointer<QWidget>> dropped;
    QPointer<QWidget> watchedViewport;
    QPointer<QAbstractScrollArea> watchedArea;

    // Tiles.
    TileGrid *m_tileGrid = nullptr;
    // Rows.
    QGridLayout *rowGrid = nullptr;
    QMargins baseMargins;
    QMap<int, QLayoutItem *> rowKeepers;
    int stretchRow = -1;
};

// What every long list shares, a grid of cards or a list view of rows: its bar wide, always in sight, with a light
// handle on the dark track long enough to take (a material scroll bar; any other is left as it is), and the keys that
// move through it (Page Up, Page Down, Home, End: moves bar as the key says and answers true; any other key, false).
void markLongListBar(QScrollBar *bar);
bool moveLongListByKey(QScrollBar *bar, int key);

// Fills owner with a vertically scrolling canvas holding a lazy grid of tiles, and returns the grid: the frame of
// every page that lists a tile per room (as addTileCanvas of shell/tilegrid.h).
LazyGrid *addLazyGridCanvas(QWidget *owner, int tileWidth, int tileHeight);
