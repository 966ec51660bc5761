#pragma once
// The panel of one light of a room: shows its name, its on or off picture and, by light type, a level slider, a colour
// swatch, a colour-temperature slider or scene buttons, and hands the user's press, slider move, colour choice or scene
// step to the light's session (model/lightsession.h), which talks to the device, stores and logs.
//
// Light types: 0 on/off, 1 dimmer, 2 RGB, 6 HSB RGB, 7 scene, 8 DALI DT8; types 3 to 5 show only the picture.

#include "devicelink/devicerecords.h"
#include "model/lightsession.h"
#include "panels/devicepanel.h"

class ColorLabel;
class LightSliderCtrl;
class QtMaterialLabel;

class LightItem : public DevicePanel
{
    Q_OBJECT

public:
    // alwaysListen: the panel hears its device also while hidden; dispatcher hands its session the replies.
    LightItem(lightRecord record, bool alwaysListen, FrameDispatcher &dispatcher, QWidget *parent);
    // A panel over a session that its maker keeps and that outlives the panel (the 3D room view's, a device page's),
    // drawn as it stands at once. obeysAllSwitch false: the maker switches its sessions on the hub's "all on" and
    // "all off" itself, and the panel leaves them alone.
    LightItem(LightSession &session, QWidget *parent, bool obeysAllSwitch = true);

    LightSession &lightSession() const { return light; }
    // The values last read from the device or set by the user.
    lightRecord deviceInfo() const;
    // The light counts as on when its level (for an RGB light any of its four levels) is above 0.
    bool isOn() const;

public slots:
    void updateStatus() override;
    // The hub's "all on" (100) and "all off" (0); only a visible panel obeys.
    void slotsLightStatus(int brightness);
    // A move of the level or colour-temperature slider: sent one tick after the last move.
    void valueChanged(int value);
    // Scene step down and up (0xF03C), sent once.
    void pushButtonSceneReduce_clicked();
    void pushButtonSceneAdd_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showOffline(bool offline) override;

private:
    LightItem(LightSession &session, Ownership ownership, bool obeysAllSwitch, QWidget *parent);

    QString picturePath(bool on) const;

    LightSession &light;
    QtMaterialLabel *offlineIcon;
    QtMaterialLabel *offlineText;
    QtMaterialLabel *remarkLabel;
    QtMaterialLabel *iconLabel;
    QString shownPicture;
    LightSliderCtrl *brightnessSlider = nullptr;
    LightSliderCtrl *temperatureSlider = nullptr;
    ColorLabel *colorSwatch = nullptr;
};
