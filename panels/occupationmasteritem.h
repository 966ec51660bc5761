#pragma once
// The strip of a room's occupancy sensor and master switch: a picture and a text for each. The strip draws its
// session (OccupancySession, model/occupancysession.h), which reads both parts in one chain and switches the
// master until it acknowledges; a press on the master's picture switches it. The session listens while the strip
// is visible.
//
// A part is configured, and shown, when its subnet, device and channel are all non-zero.

#include "devicelink/devicerecords.h"
#include "model/occupancysession.h"

#include <QWidget>

#include <memory>

class QtMaterialLabel;

class OccupationMasterItem : public QWidget
{
    Q_OBJECT

public:
    // The pictures are shown at iconWidth x iconHeight. Nothing is sent until restartRefresh or a press; dispatcher
    // hands the strip's session the parts' replies.
    OccupationMasterItem(int iconWidth, int iconHeight, FrameDispatcher &dispatcher, QWidget *parent);
    // A strip over a session that its maker keeps, which outlives the strip and decides when it listens (a device
    // page's): shows the session's configured parts as they stand at once.
    OccupationMasterItem(OccupancySession &session, int iconWidth, int iconHeight, QWidget *parent);
    ~OccupationMasterItem() override;

    // Takes a copy of the room's sensor and switch; shows only the configured parts.
    void setDevices(occupationMasterRecord devices);
    occupationMasterRecord devices() const { return parts.devices(); }
    // Reads the configured parts anew, from cleared flags.
    void restartRefresh() { parts.restartRefresh(); }
    // The read or the switching ended: every part answered, or the tenth frame went unanswered.
    bool isRefreshFinished() const { return parts.isRefreshFinished(); }
    // Whether a tick is still due; false once the cycle finished, lost its device or stopped.
    bool hasPendingTick() const { return parts.hasPendingTick(); }

    bool isOccupationConfigured() const { return parts.isOccupationConfigured(); }
    bool isMasterConfigured() const { return parts.isMasterConfigured(); }

    // The session the strip draws.
    OccupancySession &session() const { return parts; }

public slots:
    // The poll tick and the set tick (the master switch only).
    void slotsGetStatus() { parts.slotsGetStatus(); }
    void slotsSetStatus() { parts.slotsSetStatus(); }
    void stopRefresh() { parts.stopRefresh(); }

private slots:
    void labelMaster_pressed();

private:
    OccupationMasterItem(OccupancySession *session, bool owned, int iconWidth, int iconHeight, QWidget *parent);
    void showConfiguredParts();
    void updateIcons();

    // Set for a strip that made its own session.
    std::unique_ptr<OccupancySession> owned;
    OccupancySession &parts;
    QtMaterialLabel *occupationIcon;
    QtMaterialLabel *occupationText;
    QtMaterialLabel *masterIcon;
    QtMaterialLabel *masterText;
};
