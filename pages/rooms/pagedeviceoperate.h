#pragma once
// What the pages showing one kind of device across every room share: one room card per room that has a device of
// the kind, one card per row, rebuilt on every entry. The lighting, air-conditioner and floor-heating pages add the
// refresh banner and the control row: "All Off", the All picture and "All On" switch every device of the page
// through one hub broadcast, and the refresh picture re-reads every room, the rooms started 100 ms apart and
// watched every 100 ms until all have finished.
//
// A hotel has thousands of rooms, and a card with its panels is a large widget. The page therefore keeps the
// sessions of every room (model/roomsessionlist.h: what reads, controls and listens, a few KB a device) and shows
// them in a lazy grid of one card per row (shell/lazygrid.h), which makes a card only when its row comes into view or
// near it, showing its sessions as they stand. The sessions are read a slice at a time, each slice a short pass of
// the event loop, so that the bus and the window go on while a hotel's page opens; the entry reads what its view needs
// first and puts the view on screen before the rest. The refresh pass, the All switch and the finish check take every
// room whatever is on show.

#include "core/roomstore.h"
#include "core/storeread.h"
#include "model/roomsessionlist.h"
#include "panels/refreshingctrl.h"
#include "shell/mydialog.h"

#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <optional>

class DeviceSession;
class FrameDispatcher;
class LazyGrid;
class OccupancySession;
class QtMaterialCanvas;
class QtMaterialLabel;
class RoomItem;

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
    int roomsRead() const { return sessions.readCount(); }
    int cardsMade() const;

    // The pictures of the control row: the All switch's two and the refresh picture.
    static QStringList controlPictures();

    // Restarts the banner and the rooms (the first at once, each further one 100 ms later).
    void refresh() override;

    // The longest a slice of reading rooms runs before it leaves the rest to the next pass of the event loop; the
    // slice of the entry itself is shorter, so that the cards in view are shown soon (they need a few rooms only).
    static constexpr int sliceMilliseconds = 10;
    static constexpr int entrySliceMilliseconds = 4;
    // After the entry the reading waits until a card of the view has been painted, so that its slices do not come
    // between the entry and the view on screen; at most this long.
    static constexpr int viewWaitMilliseconds = 50;
    // A page left frees the sessions it no longer needs this long after, when the page entered has its view shown.
    static constexpr int hiddenFreeDelayMilliseconds = 250;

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
        // The rooms that have a device of the kind, and so a card (in any order), and the table they are read from.
        StoreRead<QVector<int>> (*roomsWithDevice)();
        DeviceTable devices;
    };

    // dispatcher: the station's frame dispatcher, through which the rooms' sessions hear their devices; bannerStepMs:
    // the interval of the refresh banner's steps (a page without refresh has no banner).
    PageDeviceOperate(const QString &id, const QString &name, const Kind &kind, FrameDispatcher &dispatcher,
                      QWidget *parent, int bannerStepMs = RefreshingCtrl::StepInterval);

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

    // Reads the sessions of further rooms for milliseconds (all that are left for -1) and frees those of the last
    // entry; the cards near the view follow the rooms read.
    void readRooms(int milliseconds);
    // A page left lets go of the sessions of the rooms without a card, once the page entered instead is on screen.
    void parkHiddenRooms();
    // Reads rooms until index is read (a hidden page reads nothing); the cards near the view follow.
    void readUpTo(int index) const;
    // Frees the last entry's sessions while the slice lasts, their cards first.
    void freeDropped(const QElapsedTimer &slice, int milliseconds);
    // The card of the index-th room, once its sessions are read.
    QWidget *makeCard(int index, QWidget *parent);
    // The rows beyond each edge of the view that the grid makes now: none until an entry's view is on screen.
    int marginRows();
    QSet<int> cardIndexes() const;

    const Kind kind;
    int m_allState = 0;
    RefreshingCtrl *refreshingCtrl = nullptr;
    QtMaterialLabel *labelAll = nullptr;
    QtMaterialLabel *labelRefresh = nullptr;
    LazyGrid *grid;
    QtMaterialCanvas *roomCanvas;
    QTimer finishTimer;

    // The rooms of the kind in grid order with their sessions (on a hidden page only those of its cards).
    RoomSessionList sessions;
    // What the rooms were listed from: they are listed again only when the rooms or the kind's devices may have
    // changed since.
    std::optional<RoomsStamp> listedStamp;
    QTimer readTimer;

    // From an entry until a card of its view is painted: the reading waits.
    bool awaitingView = false;
    // The cards were made for the rows of the view only, without the row beyond each edge.
    bool marginPending = false;
    // Left, and the rooms without a card not let go yet.
    bool parkPending = false;
};
