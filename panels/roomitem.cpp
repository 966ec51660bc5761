#include "panels/roomitem.h"

#include "core/globals.h"
#include "core/roomname.h"
#include "core/roomstore.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmaterialgroupbox.h"
#include "materialwidgets/qtmateriallabel.h"
#include "model/devicerecordloaders.h"
#include "model/roomsessions.h"
#include "panels/acitem.h"
#include "panels/floorheatitem.h"
#include "panels/lightitem.h"
#include "panels/mooditem.h"
#include "panels/occupationmasteritem.h"
#include "shell/manageritem.h"
#include "shell/tilegrid.h"

#include <QDateTime>
#include <QDebug>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>

RoomItem::RoomItem(int roomId, int mode, FrameDispatcher &dispatcher, QWidget *parent)
    : RoomItem(new RoomSessions(roomId, mode, dispatcher), true, parent)
{
    m_sessions.setListeningRule([this] { return isVisible(); });
    makePanels(true);
}

RoomItem::RoomItem(RoomSessions &sessions, QWidget *parent) : RoomItem(&sessions, false, parent)
{
    makePanels(false);
}

RoomItem::RoomItem(RoomSessions *sessions, bool ownsSessions, QWidget *parent)
    : QWidget(parent), owned(ownsSessions ? sessions : nullptr), m_sessions(*sessions), m_roomId(sessions->roomId()),
      m_mode(sessions->mode())
{
    // A card only shows the room: one that cannot be read shows the default picture, and the log says why.
    const StoreRead<std::optional<RoomRow>> room = RoomStore::read(m_roomId);
    if (!room.ok())
        qWarning() << "Room" << m_roomId << "could not be read:" << room.error();
    else if (room->has_value())
        m_pictureName = (*room)->iconName;
    labelTitle = new QtMaterialLabel(roomNameParts(m_roomId).joined(), this);
    labelTitle->setObjectName("labelTitle");

    m_strip = new OccupationMasterItem(m_sessions.occupancy(), 24, 24, this);

    groupBoxPanels = new QtMaterialGroupBox(QString(), nullptr);
    groupBoxPanels->setObjectName("groupBoxPanels");
    groupBoxPanels->setStyleSheet("QGroupBox{border:none;}");
    auto *canvas = new QtMaterialCanvas(Qt::Horizontal, this);
    canvas->setWidget(groupBoxPanels);
    canvas->setWidgetResizable(true);

    auto *layout = new QGridLayout;
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(labelTitle, 0, 0);
    layout->addWidget(m_strip, 0, 1, Qt::AlignRight);
    layout->addWidget(canvas, 1, 0, 1, 2);
    layout->setRowStretch(1, 1);
    setLayout(layout);
    setFixedHeight(cardHeight);
}

RoomItem::~RoomItem()
{
    // The panels and the strip go before sessions the card owns: they let go of them first.
    if (owned) {
        m_sessions.setListeningRule({});
        // One at a time: a child may take others with it.
        while (QWidget *child = findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            delete child;
    }
}

QString RoomItem::title() const
{
    return labelTitle->text();
}

bool RoomItem::isRefreshPending() const
{
    return m_sessions.isRefreshPending();
}

void RoomItem::place(QWidget *item)
{
    const int columns = TileGrid::columnsFor(gScreenWidth, panelWidth);
    const int n = m_items.size();
    m_grid->addWidget(item, n / columns, n % columns);
    m_items.append(item);
}

void RoomItem::makePanels(bool obeysAllSwitch)
{
    // The panels share the screen width as the room tabs do; a screen narrower than a panel still shows one column.
    m_grid = new QGridLayout;
    m_grid->setSizeConstraint(QLayout::SetNoConstraint);
    m_grid->setHorizontalSpacing(TileGrid::spacingFor(gScreenWidth, panelWidth));
    m_grid->setVerticalSpacing(20);
    TileGrid::fitToWidth(m_grid, gScreenWidth, panelWidth);

    // The panels are made in their box at once: the box has a style sheet, and a widget moved under one later has
    // its whole tree styled over again.
    for (DeviceSession *session : m_sessions.sessions()) {
        DevicePanel *panel = nullptr;
        switch (m_mode) {
        case RoomItemLights:
            panel = new LightItem(*static_cast<LightSession *>(session), groupBoxPanels, obeysAllSwitch);
            break;
        case RoomItemAirConditioners:
            panel = new ACItem(*static_cast<AirConditionerSession *>(session), groupBoxPanels, obeysAllSwitch);
            break;
        case RoomItemFloorHeatings:
            panel = new FloorHeatItem(*static_cast<FloorHeatingSession *>(session), groupBoxPanels, obeysAllSwitch);
            break;
        default:
            break;
        }
        if (!panel)
            continue;
        place(panel);
        m_panels.append(panel);
    }
    if (m_mode == RoomItemMoods) {
        for (const moodRecord &record : loadMoodRecords(m_roomId))
            place(new MoodItem(record, m_sessions.pace(), groupBoxPanels));
    }

    const int columns = TileGrid::columnsFor(gScreenWidth, panelWidth);
    const int n = m_items.size();
    const int rowsUsed = (n + columns - 1) / columns;
    m_grid->setColumnStretch(rowsUsed == 1 ? n : columns, 1);
    m_grid->setRowStretch(rowsUsed, 1);
    groupBoxPanels->setLayout(m_grid);
}

void RoomItem::startRefreshDelayed(int msec)
{
    m_sessions.startRefreshDelayed(msec);
}

bool RoomItem::isRefreshFinished() const
{
    return m_sessions.isRefreshFinished();
}

QString RoomItem::picturePath(const QString &pictureName)
{
    return ManagerItem::picturePathOf(RoomTile, pictureName);
}

void RoomItem::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(rect(), 10, 10);
        painter.setClipPath(clip);
        const QString path = picturePath(m_pictureName);
        if (!path.isEmpty()) {
            // Pictures are decoded once per file, not once per card and paint; a user photo replaced under its
            // name is read again.
            const QPixmap picture = picturePixmap(path);
            if (!picture.isNull())
                painter.drawPixmap(rect(), picture);
        }
    }
    QWidget::paintEvent(event);
}
