#pragma once
// The card of one room on the pages that show one kind of device across every room: the room's name and its
// occupancy and master strip over a sideways scrolling row of the room's panels of that kind (lights,
// air conditioners, floor heatings or mood cards), on the room's picture. The panels and the strip draw the room's
// sessions (model/roomsessions.h), which the card makes itself or which a device page keeps for every room of a
// hotel, cards or not; the page starts the refresh, which starts the strip and then the panels 100 ms apart.

#include "devicelink/devicerecords.h"

#include <QList>
#include <QWidget>

#include <memory>

class DevicePanel;
class FrameDispatcher;
class OccupationMasterItem;
class QGridLayout;
class QtMaterialGroupBox;
class QtMaterialLabel;
class RoomSessions;

class RoomItem : public QWidget
{
    Q_OBJECT

public:
    // A card with sessions of its own, read from the database now; its panels hear their devices (through
    // dispatcher) while it is shown and obey the hub's "all on" and "all off" while shown.
    RoomItem(int roomId, int mode, FrameDispatcher &dispatcher, QWidget *parent);
    // A card over the sessions its maker keeps, which outlive the card and decide when they listen; the maker also
    // switches them on "all on" and "all off". The card shows them as they stand at once.
    RoomItem(RoomSessions &sessions, QWidget *parent);
    ~RoomItem() override;

    // Runs startRefresh once after msec (at once for 0 or less); a second call before then starts the wait over.
    void startRefreshDelayed(int msec);
    // The panels in order, then the strip, have all ended their read (answered, or given up after ten frames).
    bool isRefreshFinished() const;

    int roomId() const { return m_roomId; }
    int mode() const { return m_mode; }
    QString title() const;
    QString pictureName() const { return m_pictureName; }
    OccupationMasterItem *strip() const { return m_strip; }
    // The panels of the card's kind in their order (none for mood cards, which are not refreshed).
    QList<DevicePanel *> panels() const { return m_panels; }
    // Every panel or mood card of the card, in its order.
    QList<QWidget *> items() const { return m_items; }
    QGridLayout *panelGrid() const { return m_grid; }
    bool isRefreshPending() const;
    RoomSessions &sessions() const { return m_sessions; }

    static constexpr int cardHeight = 400;
    static constexpr int panelWidth = 500;

    // The picture file the card paints for a picture name: a user photo of the current project, or a built-in
    // room picture; empty when a photo is missing.
    static QString picturePath(const QString &pictureName);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RoomItem(RoomSessions *sessions, bool owned, QWidget *parent);
    void makePanels(bool obeysAllSwitch);
    void place(QWidget *item);

    std::unique_ptr<RoomSessions> owned;
    RoomSessions &m_sessions;
    int m_roomId;
    int m_mode;
    QString m_pictureName;
    QtMaterialLabel *labelTitle;
    OccupationMasterItem *m_strip;
    QtMaterialGroupBox *groupBoxPanels;
    QGridLayout *m_grid = nullptr;
    QList<DevicePanel *> m_panels;
    QList<QWidget *> m_items;
};
