#pragma once
// The panel of one floor-heating zone of a room: its name, power state, room temperature and set point on a
// slider. The panel draws its session (FloorHeatingSession, model/climatesession.h), which reads and controls the
// zone, and forwards the user's input to it.

#include "panels/climatepanel.h"

class FloorHeatItem : public ClimatePanel
{
    Q_OBJECT

public:
    // alwaysListen: the panel hears its device also while hidden; dispatcher hands its session the replies.
    FloorHeatItem(airConditionerRecord floorHeatInfo, bool alwaysListen, FrameDispatcher &dispatcher, QWidget *parent);
    // A panel over a session that its maker keeps and that outlives the panel (the 3D room view's, a device page's),
    // drawn as it stands at once. obeysAllSwitch false: the maker switches its sessions on the hub's "all on" and
    // "all off" itself, and the panel leaves them alone.
    FloorHeatItem(FloorHeatingSession &session, QWidget *parent, bool obeysAllSwitch = true);

public slots:
    // The set point slider moved: the set point is sent one tick after the last move.
    void valueChanged(int value);
    void updateStatus() override;
    // The hub's "all on" (1) and "all off" (0), shared with the air conditioners; only a visible panel obeys.
    void slotsACStatus(int status);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FloorHeatItem(FloorHeatingSession &session, Ownership ownership, bool obeysAllSwitch, QWidget *parent);

    FloorHeatingSession &zone() const { return static_cast<FloorHeatingSession &>(session()); }
};
