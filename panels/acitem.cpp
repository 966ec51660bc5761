/*
 * Builds the air-conditioner panel on top of ClimatePanel's header and set-point rows, adding a
 * mode tile and a fan-speed tile in row 2 of panelGrid. Input goes one way, to the session through
 * unit(): slider moves, tile picks, power clicks and the hub's all on/off. The session's
 * stateChanged brings updateStatus back, which redraws everything from the record. The ready flag
 * is cleared by repaintHeader and set again at the end of updateStatus, so the panel's own
 * setValue calls are not sent back as user changes.
 */
#include "panels/acitem.h"

#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmateriallabel.h"
#include "panels/modespeeditem.h"
#include "panels/sliderctrl.h"

#include <QEvent>
#include <QGridLayout>

#include <cstdio>

namespace {

// "%d-%d-%d" of a limit text: the cool, heat and auto limits; numbers that cannot be read are 0.
void readLimits(const char *text, int limits[3])
{
    // Zeroing first keeps unread fields at 0, since sscanf stops at the first mismatch: "16-18"
    // gives 16, 18, 0.
    limits[0] = limits[1] = limits[2] = 0;
    std::sscanf(text, "%d-%d-%d", &limits[0], &limits[1], &limits[2]);
}

} // namespace

// Owned session that always obeys the hub's all switch. There is no showSession here, so the first
// drawing waits for the session's stateChanged.
ACItem::ACItem(airConditionerRecord acInfo, bool listenAlways, FrameDispatcher &dispatcher, QWidget *parent)
    : ACItem(*new AirConditionerSession(acInfo, listenAlways, dispatcher), Ownership::Owned, true, parent)
{
}

ACItem::ACItem(AirConditionerSession &session, QWidget *parent, bool obeysAllSwitch)
    : ACItem(session, Ownership::Borrowed, obeysAllSwitch, parent)
{
    // This runs after the delegated constructor has finished, so both tiles exist and updateStatus
    // dispatches to ACItem's.
    showSession();
}

ACItem::ACItem(AirConditionerSession &session, Ownership ownership, bool obeysAllSwitch, QWidget *parent)
    : ClimatePanel(session, ownership, parent), modeTile(new ModeSpeedItem(0, session.state().mode, QString(), this)),
      speedTile(new ModeSpeedItem(1, session.state().speed, QString(), this))
{
    modeTile->setObjectName("modeTile");
    speedTile->setObjectName("speedTile");
    auto *tileGrid = new QGridLayout;
    tileGrid->setSpacing(20);
    tileGrid->addWidget(modeTile, 0, 0);
    tileGrid->addWidget(speedTile, 0, 1, Qt::AlignRight);
    tileGrid->setRowStretch(1, 1);
    panelGrid->addLayout(tileGrid, 2, 0, Qt::AlignBottom);

    connect(setPointSlider, &SliderCtrl::valueChanged, this, &ACItem::valueChanged);
    connect(modeTile, &ModeSpeedItem::signalsEdit, this, &ACItem::slotsEdit);
    connect(speedTile, &ModeSpeedItem::signalsEdit, this, &ACItem::slotsEdit);
    // Without this connection the hub's all on/off never reaches the panel, and the maker switches
    // the session itself.
    if (obeysAllSwitch)
        connect(&gBroadcastSocket, &BroadcastSocket::signalsACStatus, this, &ACItem::slotsACStatus);
}

// ---- Input -----------------------------------------------------------------------------------------------------

bool ACItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == powerIcon && event->type() == QEvent::MouseButtonPress)
        slotsACStatus(unit().state().status == 0 ? 1 : 0);
    return ClimatePanel::eventFilter(watched, event);
}

void ACItem::slotsACStatus(int status)
{
    if (!isVisible())
        return;
    unit().switchPower(status);
}

void ACItem::valueChanged(int value)
{
    // ready is false while updateStatus sets the slider, so that setValue is not sent back as a
    // new set point.
    if (!ready || sender() != setPointSlider)
        return;
    unit().changeSetPoint(value);
}

void ACItem::slotsEdit(int value)
{
    auto *tile = qobject_cast<ModeSpeedItem *>(sender());
    if (!tile || (tile != modeTile && tile != speedTile))
        return;
    const bool ofMode = tile == modeTile;
    // Kind 0 lists modes and kind 1 fan speeds; a cancelled dialog, or a pick equal to the value
    // already shown, sends nothing.
    ModeSpeedSelectDlg dialog(nullptr);
    dialog.kind = ofMode ? 0 : 1;
    dialog.initItems();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedValue == value)
        return;
    if (ofMode)
        unit().chooseMode(dialog.selectedValue);
    else
        unit().chooseSpeed(dialog.selectedValue);
}

// ---- Showing ---------------------------------------------------------------------------------------------------

void ACItem::updateStatus()
{
    const QString unitText = repaintHeader();
    const airConditionerRecord &record = unit().state();
    const int setPoint = unit().setPoint();
    const bool on = record.status > 0;
    if (on) {
        int low[3];
        int high[3];
        readLimits(record.low_limit, low);
        readLimits(record.high_limit, high);
        // Index of the mode's limits: cool, heat, auto.
        int limit = 0;
        // Any mode other than fan, auto and heat is shown and limited as cool (index 0). Fan has
        // no set point, so -1 hides the slider. Example: heat with low "16-18-17" and high
        // "30-32-31" gives a slider from 18 to 32.
        switch (record.mode) {
        case ModeFan:
            limit = -1;
            modeTile->setValue(ModeFan);
            break;
        case ModeAuto:
            limit = 2;
            modeTile->setValue(ModeAuto);
            break;
        case ModeHeat:
            limit = 1;
            modeTile->setValue(ModeHeat);
            break;
        default:
            modeTile->setValue(ModeCool);
            break;
        }
        if (limit < 0) {
            setPointText->setText(tr("FAN"));
        } else {
            setPointSlider->setRange(low[limit], high[limit]);
            setPointSlider->setValue(setPoint);
            setPointText->setText(QStringLiteral("%1%2").arg(setPoint).arg(unitText));
        }
    } else {
        setPointText->setText(tr("OFF"));
    }

    setPointSlider->setVisible(on && record.mode != ModeFan);
    modeTile->setVisible(on);
    // A speed outside FanSpeedHigh..FanSpeedLow is shown as auto.
    const bool knownSpeed = record.speed >= FanSpeedHigh && record.speed <= FanSpeedLow;
    speedTile->setValue(knownSpeed ? record.speed : FanSpeedAuto);
    speedTile->setVisible(on);
    ready = true;
}
