#pragma once
// What the pages showing one kind of device across every room share: one room card per room that has a device of
// the kind, one card per row, rebuilt on every entry. The lighting, air-conditioner and floor-heating pages add the
// refresh banner and the control row: "All Off", the All picture and "All On" switch every device of the page
// through one hub broadcast, and the refresh picture re-reads every room, the rooms started 100 ms apart and
// watched every 100 ms until all have finished.
//
// A hotel has thousands of rooms, and a card with its panels is a large widget. The page therefore keeps the
// sessions of every room (model/roomsessions.h: what reads, controls and listens, a few KB a device) and makes a
// card only when its row comes into view or near it; a card far behind the view is dropped and made again on
// return, showing its sessions as they stand. The grid spans every room's row, so the scroll range is that of all
// cards: it holds the rows from the first made card to the last (rows between them without a card are kept at a
// card's height), and its top and bottom margins stand for the rows above and below. A layout cannot hold a
// hotel's rows itself: it caps its height at half a million pixels, some 1250 cards. The sessions are read a slice at a
// time, each slice a short pass of the event loop, so that the bus and the window go on while a hotel's page opens; the
// refresh pass, the All switch and the finish check take every room whatever is on show.

#include "core/storeread.h"
#include "shell/mydialog.h"

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QMargins>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class DeviceSession;
class OccupancySession;
class QGridLayout;
class QLayoutItem;
class QtMaterialCanvas;
class QtMaterialGroupBox;
class QtMaterialLabel;
class RefreshingCtrl;
class RoomItem;
class RoomSessions;
struct RefreshTurns;

class PageDeviceOperate : public MyDialog
{
    Q_OBJECT

public:
    ~PageDeviceOperate() override;

    // Lists the rooms of the kind from the database anew and starts reading their sessions, the first slice at
    // once; the cards in view are made as their sessions come.
    void loadRooms();

    // The cards there are now (made and not dropped since), in grid order.
    QList<RoomItem *> cards() const;
    int allState() const { return m_allState; }
    bool isRefreshing() const { return finishTimer.isActive(); }
    RefreshingCtrl *banner() const { return refreshingCtrl; }
    QtMaterialLabel *allPicture() const { return labelAll; }
    QtMaterialLabel *refreshPicture() const { return labelRefresh; }
    QtMaterialCanvas *canvas() const { return roomCanvas; }

    // The rooms of the page in grid order, whether their cards are on show or not, and what runs for each: the
    // sessions of its devices of the page's kind in the card's order, and its occupancy and master strip's.
    int roomCount() const;
    QList<DeviceSession *> roomSessions(int index) const;
    OccupancySession *roomOccupancy(int index) const;
    // How many rooms have their sessions read so far, and how many cards were made since the page was built.
    int roomsRead() const { return int(rooms.size()); }
    int cardsMade() const { return m_cardsMade; }

    // The pictures of the control row: the All switch's two and the refresh picture.
    static QStringList controlPictures();

    // Restarts the banner and the rooms (the first at once, each further one 100 ms later).
    void refresh() override;

    // The longest a slice of reading rooms runs before it leaves the rest to the next pass of the event loop; the
    // slice of the entry itself is shorter, so that the cards in view are shown soon (they need a few rooms only).
    static constexpr int sliceMilliseconds = 10;
    // How many rooms are read together (with one statement a table), as many as one statement takes: a few hundred
    // microseconds' work, so that a slice ends close to its time.
    static constexpr int roomsPerRead = 32;
    static constexpr int entrySliceMilliseconds = 4;
    // After the entry the reading waits until a card of the view has been painted, so that its slices do not come
    // between the entry and the view on screen; at most this long.
    static constexpr int viewWaitMilliseconds = 50;
    // A page left frees the sessions it no longer needs this long after, when the page entered has its view shown.
    static constexpr int hiddenFreeDelayMilliseconds = 250;
    // The heap pages of dropped sessions are given back to the system after this many rooms were freed, and after the
    // last.
    static constexpr int roomsFreedPerTrim = 100;

public slots:
    void slotsPageEnter();
    // One check of a running refresh: ends the banner with success once every room has finished.
    void finishRefresh();
    void labelRefresh_pressed();

protected:
    // What tells the pages of the family apart.
    struct Kind
    {
        int mode; // RoomItemMode of the cards
        // Refreshable pages only (empty for the moods page):
        const char *lastUpdateKey;
        const char *refreshTip;
        int onState;                  // the All state meaning on
        void (*broadcast)(int state); // the hub signal of the All switch
        // The rooms that have a device of the kind, and so a card (in any order).
        StoreRead<QVector<int>> (*roomsWithDevice)();
    };

    PageDeviceOperate(const QString &id, const QString &name, const Kind &kind, QWidget *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;
    // A hidden page neither hears nor switches its rooms, and its refresh ended with the page change: it keeps the
    // sessions of its cards only, until it is entered again.
    void hideEvent(QHideEvent *event) override;

private:
    bool refreshable() const { return refreshingCtrl != nullptr; }
    // The refresh pass; an entry's shows its view first. The pass's time is kept and stored in a pass of its own.
    void startPass(bool viewFirst);
    void paintViewNow();
    void showAllState();
    // The hub's All broadcast of the kind: every room of the page obeys while the page is visible.
    void switchAll(int state);

    // Reads the sessions of further rooms for milliseconds (all that are left for -1); a room whose turn of a
    // running refresh has come starts as it is read.
    void readRooms(int milliseconds);
    // Reads rooms until index is read.
    void readUpTo(int index) const;
    // Starts the rooms read so far whose turn of the running pass has come, and waits for the next one's.
    void startDueRooms();
    // Drops the cards and sessions of the last entry: the cards at once, the sessions a slice at a time, before
    // the new entry reads more than its view needs.
    void dropAll();
    // A page left drops the sessions of the rooms without a card, once the page entered instead is on screen.
    void parkHiddenRooms();
    // Frees dropped sessions while the slice lasts, once their cards are gone, or gives the heap pages of those freed
    // back to the system when that is due (a slice of its own); true when the last went now.
    bool freeDropped(const QElapsedTimer &slice, int milliseconds);
    // The rows from the top of the grid to the bottom of the view, and one more (or those of the first view).
    int rowsInView(bool fromTop = false) const;

    // Who says whether the sessions read now hear their devices: this entry's flag, and the page on show.
    std::function<bool()> listeningRule() const;
    // Every session given the rule before now stops hearing.
    void silenceRooms();
    // Stops the rooms that may run something of their own (the cards' with skipCards left out).
    void stopRunningRooms(bool skipCards);

    // Makes the cards of the rows in or near the part of the grid its canvas shows, drops those far from it.
    void makeCardsInView();
    void makeCard(int index);
    void dropCard(int index);
    // Keeps the rows between the made cards and sets the margins that stand for the rows outside them.
    void layOutRows();

    const Kind kind;
    int m_allState = 0;
    RefreshingCtrl *refreshingCtrl = nullptr;
    QtMaterialLabel *labelAll = nullptr;
    QtMaterialLabel *labelRefresh = nullptr;
    QtMaterialGroupBox *groupBoxRooms;
    QtMaterialCanvas *roomCanvas;
    QGridLayout *grid = nullptr;
    QMargins baseMargins;
    QMap<int, QLayoutItem *> rowKeepers;
    int stretchRow = -1;
    QTimer finishTimer;

    // The rooms of the kind in grid order, and the sessions read so far (the first rooms.size() of them; on a
    // hidden page only those of its cards).
    QVector<int> roomIds;
    // roomIds holds the lists read at these versions of the rooms' and the kind's tables.
    bool listed = false;
    quint64 listedRoomsVersion = 0;
    quint64 listedDevicesVersion = 0;
    std::vector<std::unique_ptr<RoomSessions>> rooms;
    QTimer readTimer;
    // The refresh pass runs (from its start to the next signalsStopRefresh): room k starts k x 100 ms after the
    // start, rooms read later too. One timer waits for the next room's turn: thousands of pending timers, one a
    // room, would make every timer of the program slow to start (the event loop keeps its timers in one sorted list).
    // The rooms of this entry share the turns, so that the pass's end ends every room's wait at once.
    std::shared_ptr<RefreshTurns> turns;
    QElapsedTimer passClock;
    QTimer staggerTimer;

    // The flag of the listening rule given to the sessions of this entry (one for all of them, so that thousands
    // of rooms stop hearing at once).
    std::shared_ptr<bool> hearing = std::make_shared<bool>(true);
    // What of this entry may run besides what the hub's stop ends: the rooms the refresh passes started (those
    // before startedUpTo), every room once the All switch went, and the rooms that had a card.
    int startedUpTo = 0;
    bool switchedAll = false;
    QSet<int> carded;

    QMap<int, QPointer<RoomItem>> madeCards;
    bool making = false;
    // From an entry until a card of its view is painted: the reading waits.
    bool awaitingView = false;
    // The cards were made for the rows of the view only, without the row beyond each edge.
    bool marginPending = false;
    // Left, and the rooms without a card not dropped yet.
    bool parkPending = false;
    int m_cardsMade = 0;

    // The last entry's sessions, freed a slice at a time once the cards over them are gone.
    std::vector<std::unique_ptr<RoomSessions>> dropped;
    int freedSinceTrim = 0;
    bool trimDue = false;
    QList<QPointer<RoomItem>> droppedCards;
};
