#pragma once
// A room's 3D picture with one round marker per device, operated from the picture: a press on a marker pops up the
// device's panel centred over the picture, and a refresh pass reads every device with their sessions started a little
// apart, then repaints the markers once from what the sessions read.
//
// The view owns one session per device (built to hear its device whatever is shown) for as long as the room is shown;
// the view starts the sessions, waits until all are finished and copies their records back. No panel is kept for a
// device: a press on its marker makes one over the device's session, and the next press elsewhere closes and drops it,
// the session running on. Marker positions are view pixels stored by the placement tabs; the picture is stretched under
// them and they are never scaled.

#include "core/placementstore.h"

#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

class DevicePanel;
class FrameDispatcher;
class QPainter;

// The pace of a marker view's refresh pass: the gap between the starts of two devices, and the period of the check
// whether all are done.
struct MarkerPace
{
    int staggerMs = 100;
    int checkMs = 100;
};

class MarkerView3D : public QWidget
{
    Q_OBJECT

public:
    // Starts a refresh pass over all devices; a running pass starts again.
    virtual void refresh();
    // The last pass completed (a pass abandoned because the view was hidden never completes).
    bool isRefreshFinished() const { return refreshFinished; }
    // A pass is under way: the check runs until all devices are done or the view is found hidden.
    bool isRefreshRunning() const { return refreshTimer.isActive(); }
    QString iconName() const { return m_iconName; }

    int markerCount() const { return entryCount(); }
    QPoint markerPosition(int index) const { return positionAt(index); }
    // The panel a press on the marker popped up, while it is open; none while it is closed.
    DevicePanel *markerPanel(int index) const { return panelAt(index); }

    // The period of the check whether all devices are done.
    int checkInterval() const { return m_pace.checkMs; }

    static const int markerSize = 80;

protected:
    // dispatcher: the station's frame dispatcher, through which the view's sessions hear their devices; pace: how its
    // refresh passes start the devices and check them.
    MarkerView3D(FrameDispatcher &dispatcher, const MarkerPace &pace, QWidget *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    virtual int entryCount() const = 0;
    // The entry's open panel, or none.
    virtual DevicePanel *panelAt(int index) const = 0;
    // Makes the entry's panel over its session: a hidden child of the view, stacked below the open panels of later
    // entries and above those of earlier ones.
    virtual DevicePanel *openPanel(int index) = 0;
    // Hides the entry's open panel and leaves it to the event loop to delete.
    virtual void closePanel(int index) = 0;
    virtual QPoint positionAt(int index) const = 0;
    // Starts the read of the entry's device after msec (at once for 0).
    virtual void startRead(int index, int msec) = 0;
    // The entry's read or control ended (see DeviceSession::isRefreshFinished).
    virtual bool isReadFinished(int index) const = 0;
    // Takes the current record of the entry's device into the entry.
    virtual void copyBack(int index) = 0;
    virtual void paintMarker(QPainter &painter, int index) = 0;

    // Reads a device's stored position, adding a row at its new place for a device without one
    // (core/placementstore.h).
    using PositionLoader = bool (*)(int key, int roomId, const PlacementStore::NewPlaces &places, QPoint &position,
                                    QString &error);

    // The room's picture name from tbl_3d_view_manager; kept when the room has no row.
    void loadPictureName(int roomId);
    // The stored position of a device, a device new to the picture placed as the placement tabs place it
    // (newMarkerPlaces); one that could not be read or added is kept for reportLoadFailure.
    QPoint loadPosition(PositionLoader load, int key, int roomId);
    // Tells the user once when a position of this load could not be read or stored, then forgets it.
    void reportLoadFailure();
    // The circle every marker stands on: #1f2933 when on, #3d5366 when off.
    static void paintCircle(QPainter &painter, const QPoint &corner, bool on);

    FrameDispatcher &m_dispatcher;
    const MarkerPace m_pace;
    QString m_iconName;
    QString m_loadError;
    bool refreshFinished = false;
    QTimer refreshTimer;

private slots:
    void finishRefresh();
};

// The entry list every kind keeps: position, a copy of the device record, the session that reads and controls the
// device (owned by the view, a child of it) and the panel that draws the session while the marker's panel is open
// (none while it is closed), in load order. Session is the device's DeviceSession; Panel is made over it with
// Panel(Session &, QWidget *parent).
template <typename Record, typename Panel, typename Session> class MarkerView3DOf : public MarkerView3D
{
public:
    struct Entry
    {
        qint32 xp1;
        qint32 yp1;
        Record record;
        Session *session;
        Panel *panel;
    };

    QList<Entry> entries() const { return m_entries; }

protected:
    MarkerView3DOf(FrameDispatcher &dispatcher, const MarkerPace &pace, QWidget *parent)
        : MarkerView3D(dispatcher, pace, parent)
    {
    }
    // The panels go before the sessions they draw, which, made earlier, would otherwise be deleted first.
    ~MarkerView3DOf() override { qDeleteAll(findChildren<Panel *>(QString(), Qt::FindDirectChildrenOnly)); }

    int entryCount() const override { return m_entries.size(); }
    DevicePanel *panelAt(int index) const override { return m_entries.at(index).panel; }
    QPoint positionAt(int index) const override { return {m_entries.at(index).xp1, m_entries.at(index).yp1}; }
    void startRead(int index, int msec) override { m_entries.at(index).session->startRefreshDelayed(msec); }
    bool isReadFinished(int index) const override { return m_entries.at(index).session->isRefreshFinished(); }
    void copyBack(int index) override { m_entries[index].record = m_entries.at(index).session->deviceInfo(); }

    DevicePanel *openPanel(int index) override
    {
        Entry &entry = m_entries[index];
        entry.panel = new Panel(*entry.session, this);
        for (int later = index + 1; later < m_entries.size(); ++later) {
            if (m_entries.at(later).panel) {
                entry.panel->stackUnder(m_entries.at(later).panel);
                break;
            }
        }
        return entry.panel;
    }

    void closePanel(int index) override
    {
        Entry &entry = m_entries[index];
        entry.panel->hide();
        entry.panel->deleteLater();
        entry.panel = nullptr;
    }

    // The old panels and sessions go when the event loop deletes them, each panel before its session.
    void clearEntries()
    {
        for (const Entry &entry : qAsConst(m_entries)) {
            if (entry.panel)
                entry.panel->deleteLater();
        }
        for (const Entry &entry : qAsConst(m_entries))
            entry.session->deleteLater();
        m_entries.clear();
    }

    void addEntry(const QPoint &position, const Record &record)
    {
        m_entries.append(
            {position.x(), position.y(), record, new Session(record, true, this->m_dispatcher, this), nullptr});
    }

    QList<Entry> m_entries;
};
