#include "shell/lazygrid.h"

#include "shell/mydialog.h"
#include "shell/tilegrid.h"

#include "materialwidgets/qtmaterialscrollbar.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTimer>

namespace {

constexpr int rowSpacing = 20;
// The long lists' scroll bar: wide enough to take on a 1366 x 768 screen, its handle at least a finger's length and
// light on the dark track (about 5 : 1).
constexpr int listBarThickness = 16;
constexpr int listBarLeastHandle = 48;
const QColor listBarHandleColor(0xC8, 0xD4, 0xDE);

// Keeps a row at a card's height while its card is not made; the card, when made, stands in the same cell.
class RowKeeper : public QSpacerItem
{
public:
    explicit RowKeeper(int rowHeight) : QSpacerItem(0, rowHeight, QSizePolicy::Minimum, QSizePolicy::Fixed) {}
    bool isEmpty() const override { return false; }
};

} // namespace

LazyGrid::LazyGrid(Arrangement cardArrangement, int width, int height, QWidget *parent)
    : QtMaterialGroupBox(QString(), parent), arrangement(cardArrangement), cardWidth(width), cardHeight(height)
{
    setStyleSheet("QGroupBox{border:none;}");
    // A click on the list between its cards gives it the keys that move through it.
    setFocusPolicy(Qt::ClickFocus);
    if (arrangement == Tiles)
        m_tileGrid = new TileGrid(this, cardWidth, cardHeight, this);
    watchViewport();
}

LazyGrid::~LazyGrid()
{
    // The cards go before what the grid's owner keeps for them.
    deleteAllCards();
}

void LazyGrid::setMaker(Maker cardMaker)
{
    maker = std::move(cardMaker);
}

void LazyGrid::setMarginRule(std::function<int()> rule)
{
    marginRule = std::move(rule);
}

int LazyGrid::columns() const
{
    return m_tileGrid ? m_tileGrid->columns() : 1;
}

QGridLayout *LazyGrid::gridLayout() const
{
    return m_tileGrid ? m_tileGrid->layout() : rowGrid;
}

int LazyGrid::pitch() const
{
    const QGridLayout *layout = gridLayout();
    return cardHeight + (layout ? qMax(0, layout->verticalSpacing()) : rowSpacing);
}

void LazyGrid::reset(int cardCount, int width)
{
    if (m_tileGrid) {
        // A grid on show makes the rows in view first, and those beyond the edges in a pass of their own, after the
        // view has been painted (unless its owner's rule says how many).
        viewFirst = isVisible() && !marginRule;
        if (viewFirst)
            QTimer::singleShot(0, this, [this] {
                viewFirst = false;
                fill();
            });
        // The tile grid takes its old tiles away itself (hidden, deleted later); they are followed until they go.
        for (auto it = made.cbegin(); it != made.cend(); ++it) {
            if (it.value())
                dropped.append(it.value());
        }
        made.clear();
        m_count = cardCount;
        m_tileGrid->begin(width);
        for (int i = 0; i < m_count; ++i)
            m_tileGrid->addPlaceholder();
        // Made while the grid is being built, the first cards come on show together with it.
        fill();
        m_tileGrid->finish();
        return;
    }
    if (!rowGrid) {
        rowGrid = new QGridLayout;
        rowGrid->setSizeConstraint(QLayout::SetNoConstraint);
        rowGrid->setSpacing(rowSpacing);
    }
    for (const int index : made.keys())
        drop(index);
    if (stretchRow >= 0)
        rowGrid->setRowStretch(stretchRow, 0);
    m_count = cardCount;
    stretchRow = m_count;
    rowGrid->setRowStretch(stretchRow, 1);
    if (layout() != rowGrid) {
        setLayout(rowGrid);
        baseMargins = rowGrid->contentsMargins();
    }
    layOutRows();
    fill();
}

void LazyGrid::viewExtent(int &top, int &bottom) const
{
    // The part of the grid its canvas shows: the viewport's size at the grid's scroll position. A canvas not on show
    // yet may still have any size: the screen is what it can show at most.
    const QWidget *viewport = parentWidget();
    int height = 0;
    if (viewport && viewport->isVisible()) {
        height = viewport->height();
    } else {
        const QScreen *screen = QGuiApplication::primaryScreen();
        height = screen ? screen->size().height() : cardHeight;
    }
    top = viewport ? -pos().y() : 0;
    bottom = top + height;
}

int LazyGrid::rowsToViewBottom(bool fromTop) const
{
    int top = 0;
    int bottom = 0;
    viewExtent(top, bottom);
    if (fromTop)
        bottom -= top;
    return bottom / pitch() + 2;
}

void LazyGrid::fill()
{
    if (filling || m_count == 0 || !maker)
        return;
    filling = true;
    int top = 0;
    int bottom = 0;
    viewExtent(top, bottom);
    // Rows beyond each edge are made as well, so that a card never comes into view unmade.
    const int step = pitch();
    const int margin = viewFirst ? 0 : (marginRule ? marginRule() : 1) * step;
    const int cols = columns();
    const int lastRow = (m_count - 1) / cols;
    const int firstMade = qBound(0, (top - margin) / step, lastRow);
    const int lastMade = qBound(0, (bottom + margin) / step, lastRow);
    for (int row = firstMade; row <= lastMade; ++row) {
        for (int column = 0; column < cols; ++column) {
            const int index = row * cols + column;
            if (index >= m_count || made.contains(index))
                continue;
            if (QWidget *card = maker(index, this)) {
                ++m_cardsMade;
                made.insert(index, card);
                place(card, index);
            }
        }
    }
    // Cards far from the view go. A band as tall as the made rows on either side stays.
    const int band = lastMade - firstMade + 1;
    for (const int index : made.keys()) {
        const int row = index / cols;
        if (row < firstMade - band || row > lastMade + band)
            drop(index);
    }
    if (rowGrid)
        layOutRows();
    filling = false;
}

void LazyGrid::place(QWidget *card, int index)
{
    if (m_tileGrid) {
        const int cols = m_tileGrid->columns();
        m_tileGrid->placeTile(card, index / cols, index % cols);
        return;
    }
    rowGrid->addWidget(card, index, 0);
    // Shown now rather than in the next pass of the event loop, so that an entry can put its view on screen.
    card->show();
}

void LazyGrid::drop(int index)
{
    const QPointer<QWidget> card = made.take(index);
    if (!card)
        return;
    if (m_tileGrid) {
        const int cols = m_tileGrid->columns();
        m_tileGrid->dropTile(index / cols, index % cols);
    } else {
        rowGrid->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    // Followed until it is gone; those gone already are forgotten.
    for (auto it = dropped.begin(); it != dropped.end();)
        it = it->isNull() ? dropped.erase(it) : std::next(it);
    dropped.append(card);
}

void LazyGrid::layOutRows()
{
    const int first = made.isEmpty() ? -1 : made.firstKey();
    const int last = made.isEmpty() ? -1 : made.lastKey();
    for (auto it = rowKeepers.begin(); it != rowKeepers.end();) {
        if (first >= 0 && it.key() >= first && it.key() <= last && !made.contains(it.key())) {
            ++it;
            continue;
        }
        rowGrid->removeItem(it.value());
        delete it.value();
        it = rowKeepers.erase(it);
    }
    for (int row = first; first >= 0 && row <= last; ++row) {
        if (made.contains(row) || rowKeepers.contains(row))
            continue;
        auto *keeper = new RowKeeper(cardHeight);
        rowGrid->addItem(keeper, row, 0);
        rowKeepers.insert(row, keeper);
    }
    // The rows above the first card and below the last, each a card's height and the spacing.
    const int step = cardHeight + rowSpacing;
    const int above = first < 0 ? 0 : first * step;
    const int below = m_count == 0 ? 0 : first < 0 ? m_count * step - rowSpacing : (m_count - 1 - last) * step;
    rowGrid->setContentsMargins(baseMargins.left(), baseMargins.top() + above, baseMargins.right(),
                                baseMargins.bottom() + below);
}

QList<QWidget *> LazyGrid::cards() const
{
    QList<QWidget *> list;
    for (const QPointer<QWidget> &card : made) {
        if (card)
            list.append(card);
    }
    return list;
}

QList<int> LazyGrid::madeIndexes() const
{
    QList<int> list;
    for (auto it = made.cbegin(); it != made.cend(); ++it) {
        if (it.value())
            list.append(it.key());
    }
    return list;
}

void LazyGrid::deleteDroppedCards()
{
    // Hidden and out of the layout already: they go now rather than wait for their deferred delete, which an event
    // loop run by hand (processEvents) would never do.
    const QList<QPointer<QWidget>> cards = dropped;
    dropped.clear();
    for (const QPointer<QWidget> &card : cards)
        delete card.data();
}

void LazyGrid::deleteAllCards()
{
    deleteDroppedCards();
    const QMap<int, QPointer<QWidget>> cards = made;
    made.clear();
    for (const QPointer<QWidget> &card : cards)
        delete card.data();
    if (rowGrid) {
        for (QLayoutItem *keeper : qAsConst(rowKeepers)) {
            rowGrid->removeItem(keeper);
            delete keeper;
        }
        rowKeepers.clear();
    }
}

bool LazyGrid::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        watchViewport();
        break;
    case QEvent::Show:
        fill();
        // A window restored from the task bar shows its widgets again: the focus stays where it was then.
        if (!event->spontaneous())
            takeKeysOnShow();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        fill();
        break;
    default:
        break;
    }
    return QtMaterialGroupBox::event(event);
}

void LazyGrid::takeKeysOnShow()
{
    // The focus may be anywhere when a page shows its list: on the menu bar's button that led here, nowhere, or
    // wherever the hidden page's focus was moved. None of them takes the list's keys, which were lost until a click
    // on the list. A widget of the list's own page that has the focus (a field the page gave it) keeps it.
    QWidget *page = parentWidget();
    while (page && !page->isWindow() && !qobject_cast<MyDialog *>(page))
        page = page->parentWidget();
    const QWidget *focused = window()->focusWidget();
    if (focused && focused->isVisible() && page && (page == focused || page->isAncestorOf(focused)))
        return;
    setFocus(Qt::OtherFocusReason);
}

LazyGrid *LazyGrid::shownIn(const QWidget *widget)
{
    const QList<LazyGrid *> grids = widget->findChildren<LazyGrid *>();
    for (LazyGrid *grid : grids) {
        if (grid->isVisible())
            return grid;
    }
    return nullptr;
}

void LazyGrid::watchViewport()
{
    // Scrolling moves the grid inside its canvas's viewport; a larger viewport shows more of it.
    if (watchedViewport)
        watchedViewport->removeEventFilter(this);
    if (watchedArea)
        watchedArea->removeEventFilter(this);
    watchedViewport = parentWidget();
    watchedArea = watchedViewport ? qobject_cast<QAbstractScrollArea *>(watchedViewport->parentWidget()) : nullptr;
    if (watchedViewport)
        watchedViewport->installEventFilter(this);
    if (watchedArea) {
        // The canvas itself may have the focus: its keys move through the list as well.
        watchedArea->installEventFilter(this);
        markScrollBar();
    }
}

void LazyGrid::markScrollBar()
{
    // A hotel's list is thousands of cards long: its bar is wide, always in sight, with a light handle on the dark
    // track and a handle long enough to take, however long the list.
    markLongListBar(watchedArea->verticalScrollBar());
}

void markLongListBar(QScrollBar *scrollBar)
{
    auto *bar = qobject_cast<QtMaterialScrollBar *>(scrollBar);
    if (!bar || bar->thickness() == listBarThickness)
        return;
    bar->setThickness(listBarThickness, listBarLeastHandle);
    bar->setHideOnMouseOut(false);
    bar->setSliderColor(listBarHandleColor);
}

bool moveLongListByKey(QScrollBar *bar, int key)
{
    switch (key) {
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        return true;
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_Home:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        return true;
    case Qt::Key_End:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        return true;
    default:
        return false;
    }
}

QAbstractScrollArea *LazyGrid::scrollArea() const
{
    return watchedArea;
}

bool LazyGrid::moveByKey(int key)
{
    if (!watchedArea)
        return false;
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End) {
        // A list laid out anew as its page was entered still waits for its layout pass, and its canvas for the
        // range that follows from it: the key moves through the list as it now is.
        QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(watchedViewport, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(watchedArea, QEvent::LayoutRequest);
    }
    return moveLongListByKey(watchedArea->verticalScrollBar(), key);
}

void LazyGrid::keyPressEvent(QKeyEvent *event)
{
    // The grid's own keys, and those its cards leave (a card's button takes Space, not these).
    if (event->modifiers() == Qt::NoModifier && moveByKey(event->key())) {
        event->accept();
        return;
    }
    QtMaterialGroupBox::keyPressEvent(event);
}

bool LazyGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == watchedArea && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier && moveByKey(key->key())) {
            key->accept();
            return true;
        }
    }
    if (watched == watchedViewport) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
            fill();
            break;
        default:
            break;
        }
    }
    return QtMaterialGroupBox::eventFilter(watched, event);
}

LazyGrid *addLazyGridCanvas(QWidget *owner, int tileWidth, int tileHeight)
{
    auto *grid = new LazyGrid(LazyGrid::Tiles, tileWidth, tileHeight);
    grid->setObjectName("groupBoxTiles");
    placeOnTileCanvas(owner, grid);
    return grid;
}
