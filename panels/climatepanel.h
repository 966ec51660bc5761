#pragma once
// What the air-conditioner and floor-heating panels share: a card of 500 x 320 that draws the session of one row
// of tbl_air_conditioner (model/climatesession.h), with the remark, the room temperature and the power icon in
// its header (row 0 of panelGrid) and the set point above its slider (row 1, which takes the spare height). A
// panel may add its own rows below. Clicks on the power icon go to the panel's event filter.

#include "devicelink/devicerecords.h"
#include "model/climatesession.h"
#include "panels/devicepanel.h"

class QGridLayout;
class QtMaterialLabel;
class SliderCtrl;

class ClimatePanel : public DevicePanel
{
    Q_OBJECT

public:
    // The values last read from the device or set by the user.
    airConditionerRecord deviceInfo() const { return climate().deviceInfo(); }

protected:
    ClimatePanel(ClimateSession &session, Ownership ownership, QWidget *parent);

    ClimateSession &climate() const { return static_cast<ClimateSession &>(session()); }

    void paintEvent(QPaintEvent *event) override;

    // The start of every repaint: ends the wait for the first one, holds `ready` false until the panel's own part
    // sets it again, and shows the room temperature (unless the row hides it) and the power state. Answers the unit
    // text of the record's temperatures.
    QString repaintHeader();

    QtMaterialLabel *remarkLabel;
    QtMaterialLabel *powerIcon;
    QtMaterialLabel *roomTemperatureIcon;
    QtMaterialLabel *roomTemperatureText;
    QtMaterialLabel *setPointText;
    SliderCtrl *setPointSlider;
    QGridLayout *panelGrid = nullptr;
};
