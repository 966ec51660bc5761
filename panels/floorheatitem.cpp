/*
 * Builds the floor-heating panel on ClimatePanel. The set-point slider, the power icon and, when
 * obeyed, the hub's all on/off send to the session through zone(). The session's stateChanged
 * brings updateStatus back to redraw from the record. Unlike the air conditioner's, each limit
 * text holds a single number, and the set point shown is the record's current_temperature.
 */
#include "panels/floorheatitem.h"

#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmateriallabel.h"
#include "panels/sliderctrl.h"

#include <QEvent>

#include <cstdio>

namespace {

// "%d" of a limit text; 0 when it cannot be read.
int readLimit(const char *text)
{
    // Preset to 0 because sscanf leaves the value untouched when the text does not start with a
    // number.
    int limit = 0;
    std::sscanf(text, "%d", &limit);
    return limit;
}

} // namespace

FloorHeatItem::FloorHeatItem(airConditionerRecord floorHeatInfo, bool listenAlways, FrameDispatcher &dispatcher,
                             QWidget *parent)
    : FloorHeatItem(*new FloorHeatingSession(floorHeatInfo, listenAlways, dispatcher), Ownership::Owned, true, parent)
{
}

FloorHeatItem::FloorHeatItem(FloorHeatingSession &session, QWidget *parent, bool obeysAllSwitch)
    : FloorHeatItem(session, Ownership::Borrowed, obeysAllSwitch, parent)
{
    showSession();
}

FloorHeatItem::FloorHeatItem(FloorHeatingSession &session, Ownership ownership, bool obeysAllSwitch, QWidget *parent)
    : ClimatePanel(session, ownership, parent)
{
    connect(setPointSlider, &SliderCtrl::valueChanged, this, &FloorHeatItem::valueChanged);
    if (obeysAllSwitch)
        connect(&gBroadcastSocket, &BroadcastSocket::signalsACStatus, this, &FloorHeatItem::slotsACStatus);
}

bool FloorHeatItem::eventFilter(QObject *watched, QEvent *event)
{
    // A press while the panel is hidden changes nothing.
    if (watched == powerIcon && event->type() == QEvent::MouseButtonPress && isVisible())
        zone().togglePower();
    return ClimatePanel::eventFilter(watched, event);
}

void FloorHeatItem::slotsACStatus(int status)
{
    if (!isVisible())
        return;
    zone().switchPower(status);
}

void FloorHeatItem::valueChanged(int value)
{
    // ready is false while updateStatus sets the slider, so that setValue is not sent back as a
    // new set point.
    if (!ready || sender() != setPointSlider)
        return;
    zone().changeSetPoint(value);
}

void FloorHeatItem::updateStatus()
{
    const QString unit = repaintHeader();
    const airConditionerRecord &record = zone().state();
    const bool on = record.status > 0;
    if (on) {
        // Example: low "5" and high "35" give a slider from 5 to 35.
        setPointSlider->setRange(readLimit(record.low_limit), readLimit(record.high_limit));
        setPointSlider->setValue(record.current_temperature);
        setPointText->setText(QStringLiteral("%1%2").arg(record.current_temperature).arg(unit));
    } else {
        setPointText->setText(tr("OFF"));
    }
    // When off, the slider is hidden and only "OFF" shows.
    setPointSlider->setVisible(on);
    ready = true;
}
