#pragma once
// The panel of one air conditioner of a room: its name, power state, room temperature, the set point of the
// current mode on a slider and the mode and fan speed as two round tiles. The panel draws its session
// (AirConditionerSession, model/climatesession.h), which reads and controls the unit, and forwards the user's
// input to it; the mode and fan-speed pickers are the panel's.

#include "panels/climatepanel.h"

#include <functional>

class ModeSpeedItem;

class ACItem : public ClimatePanel
{
    Q_OBJECT

public:
    // alwaysListen: the panel hears its device also while hidden; dispatcher hands its session the replies.
    ACItem(airConditionerRecord acInfo, bool alwaysListen, FrameDispatcher &dispatcher, QWidget *parent);
    // A panel over a session that its maker keeps and that outlives the panel (the 3D room view's, a device page's),
    // drawn as it stands at once. obeysAllSwitch false: the maker switches its sessions on the hub's "all on" and
    // "all off" itself, and the panel leaves them alone.
    ACItem(AirConditionerSession &session, QWidget *parent, bool obeysAllSwitch = true);

    // Pause between two key frames of an infra-red sequence; the GUI thread sleeps through it.
    enum { InfraredKeyGap = AirConditionerSession::InfraredKeyGap };

public slots:
    // The set point slider moved.
    void valueChanged(int value);
    void updateStatus() override;
    // The hub's "all on" (1) and "all off" (0) of air conditioners; only a visible panel obeys.
    void slotsACStatus(int status);
    // The mode or fan-speed tile was pressed while showing value.
    void slotsEdit(int value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ACItem(AirConditionerSession &session, Ownership ownership, bool obeysAllSwitch, QWidget *parent);

    AirConditionerSession &unit() const { return static_cast<AirConditionerSession &>(session()); }

    ModeSpeedItem *modeTile;
    ModeSpeedItem *speedTile;
};
