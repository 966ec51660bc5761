#pragma once
// The base of every device panel: the panel draws what the device's session (model/devicesession.h) holds, which
// runs the refresh and control cycle, and forwards input to it. A panel built from a record owns its session and
// tells it to listen while the panel is visible (or always, when it was built to listen while hidden); a panel built
// over a session that another keeps (the 3D room view) leaves the listening to that owner, which keeps the session
// past the panel. Its repaint follows the session's stateChanged and its offline hint the session's offlineChanged.

#include "model/devicesession.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class DevicePanel : public QWidget
{
    Q_OBJECT

public:
    ~DevicePanel() override;

    // The session the panel draws; it lives at least as long as the panel.
    DeviceSession &session() const { return *cycle; }

    // Stops what runs and hides the offline hint; starts the read after msec, at once for 0 or less.
    void startRefreshDelayed(int msec) { cycle->startRefreshDelayed(msec); }
    // The read or control ended: its closing reply came, or the tenth frame went unanswered.
    bool isRefreshFinished() const { return cycle->isRefreshFinished(); }

    bool alwaysListens() const { return cycle->alwaysListens(); }
    // Whether a read (startRefresh) or a control runs, including after it finished or lost its device, until the
    // next stopRefresh.
    bool readRuns() const { return cycle->readRuns(); }
    bool controlRuns() const { return cycle->controlRuns(); }
    // Whether a tick or a delayed start is still due; false once the cycle finished, lost its device or stopped.
    bool hasPendingTick() const { return cycle->hasPendingTick(); }
    // The wait of a delayed start, for tests to follow.
    const QTimer &refreshDelay() const { return cycle->refreshDelay(); }

    // Delay of the first repaint after construction.
    enum { InitInterval = DeviceSession::InitInterval };

    // Whether frames reach the panel's session now: for an owned session, visible or built to listen while hidden.
    bool isListening() const { return cycle->isListening(); }

public slots:
    // Sends the request of the first unanswered step at once and then every tick; answered steps stay answered.
    void startRefresh() { cycle->startRefresh(); }
    // Clears the flags and the counter and stops every timer but the first repaint's; a waiting slider frame is
    // dropped.
    void stopRefresh() { cycle->stopRefresh(); }
    // The poll tick and the set tick.
    void slotsGetStatus() { cycle->slotsGetStatus(); }
    void slotsSetStatus() { cycle->slotsSetStatus(); }
    // Repaints the panel from its record; stops initTimer and holds `ready` false while it runs.
    virtual void updateStatus() = 0;

protected:
    // Owned: the session was made for the panel, which takes it over and lets it listen while visible. Borrowed:
    // the session stays its maker's, which decides when it listens and deletes it after the panel.
    enum class Ownership { Owned, Borrowed };
    DevicePanel(DeviceSession &session, Ownership ownership, bool readyAtOnce, QWidget *parent);

    // Draws what the session holds now, for a panel made over a session that has been running without one: the
    // offline hint, then the record. Called at the end of the constructor of the concrete panel.
    void showSession();

    // The panel's card: its rectangle with rounded corners, filled with one colour.
    void paintCard(const QColor &fill);

    // Shows or hides the panel's offline hint; panels without one keep the default.
    virtual void showOffline(bool offline);

    // The control paths of the session (DeviceSession).
    void beginControl(const void *source = nullptr) { cycle->beginControl(source); }
    void restartSetStatus() { cycle->restartSetStatus(); }
    void startDeferredControl(const void *source) { cycle->startDeferredControl(source); }

    bool ready;

private:
    DeviceSession *const cycle;
    const std::unique_ptr<DeviceSession> owned;
};
