/*
 * Builds the panel of one light: its name, an offline hint, an on/off picture and, by light type,
 * a brightness slider, a colour swatch, scene buttons, or a swatch with brightness and
 * colour-temperature sliders. All input goes to the LightSession held as light. A press on the
 * panel toggles the light, a press on an RGB or HSB swatch opens ColorSelectDlg, and slider moves
 * and scene steps go through moveSlider and stepScene. The session's stateChanged calls
 * updateStatus, which redraws the picture, sliders and swatch with ready held false, and the
 * card's colour follows the on state.
 */
#include "panels/lightitem.h"

#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmaterialiconbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmaterialtheme.h"
#include "panels/colorlabel.h"
#include "panels/colorselectdlg.h"
#include "panels/lightsliderctrl.h"

#include <QGridLayout>
#include <QMouseEvent>

namespace {

// The sources of the slider moves (DeviceSession::beginControl): one per kind of slider rather than the slider
// itself, so that a move on a panel made again over the same session continues the wait of the last one.
const char levelMoves = 0;
// Only the addresses matter: two separate objects have distinct addresses even though both hold 0.
const char temperatureMoves = 0;

} // namespace

// Owned session that always obeys the hub's all switch. There is no showSession here, so the first
// drawing waits for the session.
LightItem::LightItem(lightRecord lightInfo, bool listenAlways, FrameDispatcher &dispatcher, QWidget *parent)
    : LightItem(*new LightSession(lightInfo, listenAlways, dispatcher), Ownership::Owned, true, parent)
{
}

LightItem::LightItem(LightSession &session, QWidget *parent, bool obeysAllSwitch)
    : LightItem(session, Ownership::Borrowed, obeysAllSwitch, parent)
{
    // This runs after the delegated constructor has finished, so the controls exist and
    // updateStatus is LightItem's.
    showSession();
}

// readyAtOnce is true, so unlike on the climate panels, slider moves are sent even before the
// first updateStatus.
LightItem::LightItem(LightSession &session, Ownership ownership, bool obeysAllSwitch, QWidget *parent)
    : DevicePanel(session, ownership, true, parent), light(session), offlineIcon(new QtMaterialLabel(this)),
      offlineText(new QtMaterialLabel(tr("Not online"), this)), remarkLabel(new QtMaterialLabel(this)),
      iconLabel(new QtMaterialLabel(this))
{
    offlineIcon->setObjectName("offlineIcon");
    offlineIcon->setFixedSize(36, 36);
    offlineIcon->setScaledContents(true);
    offlineIcon->setPixmap(picturePixmap(QStringLiteral(":/myImages/png/icon-light-disconnected.png")));
    // Hidden until showOffline reports the device offline.
    offlineIcon->hide();
    offlineText->setObjectName("offlineText");
    offlineText->hide();

    const lightRecord &record = light.current();
    remarkLabel->setObjectName("remarkLabel");
    remarkLabel->setText(
        remarkLabel->fontMetrics().elidedText(QString::fromUtf8(record.light_remark), Qt::ElideRight, 200));
    iconLabel->setObjectName("iconLabel");
    iconLabel->setFixedSize(192, 192);
    iconLabel->setScaledContents(true);
    // Remembered so that updateStatus reloads the picture only when the on state changes.
    shownPicture = picturePath(record.brightness[0] > 0);
    iconLabel->setPixmap(picturePixmap(shownPicture));

    auto *controlGrid = new QGridLayout;
    controlGrid->setSpacing(20);
    // Only the controls of the record's type are made and the rest stay null, which the null
    // checks below and in the handlers rely on.
    switch (record.light_type) {
    case LightDimmer:
        brightnessSlider = new LightSliderCtrl(false, this);
        controlGrid->addWidget(brightnessSlider, 0, 0);
        controlGrid->setRowStretch(1, 1);
        break;
    case LightRgb:
    case LightHsbRgb:
        colorSwatch = new ColorLabel(this);
        controlGrid->addWidget(colorSwatch, 0, 0);
        controlGrid->setColumnStretch(1, 1);
        controlGrid->setRowStretch(1, 1);
        break;
    case LightScene: {
        auto *reduce = new QtMaterialIconButton(QtMaterialTheme::icon("content", "remove"), this);
        reduce->setObjectName("pushButtonSceneReduce");
        reduce->setColor(Qt::white);
        auto *picture = new QtMaterialLabel(this);
        picture->setFixedSize(20, 20);
        picture->setScaledContents(true);
        picture->setPixmap(picturePixmap(QStringLiteral(":/myImages/png/icon-lighting-brightness.png")));
        auto *add = new QtMaterialIconButton(QtMaterialTheme::icon("content", "add"), this);
        add->setObjectName("pushButtonSceneAdd");
        add->setColor(Qt::white);
        controlGrid->addWidget(reduce, 0, 0);
        controlGrid->addWidget(picture, 0, 1);
        controlGrid->addWidget(add, 0, 2);
        controlGrid->setColumnStretch(3, 1);
        controlGrid->setRowStretch(1, 1);
        connect(reduce, &QtMaterialIconButton::clicked, this, &LightItem::pushButtonSceneReduce_clicked);
        connect(add, &QtMaterialIconButton::clicked, this, &LightItem::pushButtonSceneAdd_clicked);
        break;
    }
    case LightDaliDt8:
        colorSwatch = new ColorLabel(this);
        brightnessSlider = new LightSliderCtrl(false, this);
        temperatureSlider = new LightSliderCtrl(true, this);
        // The swatch stands above the two sliders: beside it they would be squeezed below the width they need in
        // the room left of the picture.
        controlGrid->addWidget(colorSwatch, 0, 0);
        controlGrid->addWidget(brightnessSlider, 1, 0);
        controlGrid->addWidget(temperatureSlider, 2, 0);
        controlGrid->setRowStretch(3, 1);
        break;
    // Any other type gets no control, only the name and the picture.
    default:
        break;
    }
    // Named after the switch because each may be null.
    if (colorSwatch)
        colorSwatch->setObjectName("colorSwatch");
    if (brightnessSlider)
        brightnessSlider->setObjectName("brightnessSlider");
    if (temperatureSlider)
        temperatureSlider->setObjectName("temperatureSlider");

    auto *headerGrid = new QGridLayout;
    headerGrid->setSpacing(20);
    headerGrid->addWidget(offlineIcon, 0, 0);
    headerGrid->addWidget(offlineText, 0, 1);
    headerGrid->setColumnStretch(2, 1);
    headerGrid->setRowStretch(1, 1);

    // The controls stand in the room left of the picture, under the name. Below the picture they would not fit in
    // the panel's height (two sliders never, one as soon as the offline hint shows) and be drawn across it.
    auto *pictureGrid = new QGridLayout;
    pictureGrid->setSpacing(20);
    pictureGrid->addWidget(remarkLabel, 0, 0, 1, 2);
    pictureGrid->addLayout(controlGrid, 1, 0);
    pictureGrid->addWidget(iconLabel, 1, 1, Qt::AlignRight);
    pictureGrid->setColumnStretch(0, 1);
    pictureGrid->setRowStretch(1, 1);

    auto *panelGrid = new QGridLayout(this);
    panelGrid->setSpacing(20);
    panelGrid->addLayout(headerGrid, 0, 0);
    panelGrid->addLayout(pictureGrid, 1, 0);
    panelGrid->setRowStretch(2, 1);

    // The panel filters its own events, so a press on it reaches eventFilter below.
    installEventFilter(this);
    setFixedSize(500, 320);

    if (obeysAllSwitch)
        connect(&gBroadcastSocket, &BroadcastSocket::signalsLightStatus, this, &LightItem::slotsLightStatus);
    // The null sliders of the other light types are skipped.
    for (LightSliderCtrl *slider : {brightnessSlider, temperatureSlider}) {
        if (slider)
            connect(slider, &LightSliderCtrl::valueChanged, this, &LightItem::valueChanged);
    }
}

void LightItem::showOffline(bool offline)
{
    offlineIcon->setVisible(offline);
    offlineText->setVisible(offline);
}

QString LightItem::picturePath(bool on) const
{
    const lightRecord &record = light.current();
    QString name = QString::fromUtf8(on ? record.icon_name_of_light_on : record.icon_name_of_light_off);
    // ".png" is added only when it appears nowhere in the name: "lamp" becomes
    // ":/myImages/png/light/lamp.png".
    if (!name.contains(QLatin1String(".png")))
        name += QLatin1String(".png");
    return QStringLiteral(":/myImages/png/light/") + name;
}

void LightItem::slotsLightStatus(int brightness)
{
    // Only a visible panel obeys the hub's all on/off.
    if (!isVisible())
        return;
    light.switchTo(brightness);
}

bool LightItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::MouseButtonPress) {
        const QPoint position = static_cast<QMouseEvent *>(event)->localPos().toPoint();
        const lightRecord &record = light.current();
        const bool colourDialog = record.light_type == LightRgb || record.light_type == LightHsbRgb;
        // Only RGB and HSB lights open the dialog. A press on a DALI DT8 swatch toggles the light
        // like a press anywhere else.
        if (colourDialog && colorSwatch && colorSwatch->geometry().contains(position)) {
            // The dialog works on a copy; the running cycle goes on until the user accepts a colour.
            ColorSelectDlg dialog(record, nullptr);
            if (dialog.exec() == QDialog::Accepted)
                light.applyChosen(dialog.lightInfo);
        } else if (isVisible()) {
            // On goes to 0 and off goes to 100, whatever level the light had before.
            light.switchTo(light.isOn() ? 0 : 100);
        }
    }
    return DevicePanel::eventFilter(watched, event);
}

void LightItem::valueChanged(int value)
{
    // ready is false while updateStatus sets the sliders, so their setValue calls are not sent
    // back to the light.
    if (!ready)
        return;
    auto *slider = qobject_cast<LightSliderCtrl *>(sender());
    if (!slider)
        return;
    // Any slider other than brightnessSlider is the colour-temperature one, the only other slider
    // connected.
    if (slider == brightnessSlider)
        light.moveSlider(LightSession::Slider::Level, value, &levelMoves);
    else
        light.moveSlider(LightSession::Slider::ColourTemperature, value, &temperatureMoves);
}

void LightItem::pushButtonSceneReduce_clicked()
{
    light.stepScene(false);
}

void LightItem::pushButtonSceneAdd_clicked()
{
    light.stepScene(true);
}

void LightItem::updateStatus()
{
    session().cancelFirstShowing();
    ready = false;
    // A device repeating its level changes nothing here: the picture is looked up only when it changes.
    const QString picture = picturePath(light.isOn());
    if (picture != shownPicture) {
        shownPicture = picture;
        iconLabel->setPixmap(picturePixmap(picture));
    }
    // Repaints the card, whose colour depends on the on state.
    update();
    if (brightnessSlider)
        brightnessSlider->setValue(light.current().brightness[0]);
    if (temperatureSlider)
        temperatureSlider->setValue(light.current().brightness[1]);
    if (colorSwatch)
        colorSwatch->setColor(light.swatchColor());
    ready = true;
}

void LightItem::paintEvent(QPaintEvent *event)
{
    // An on light draws the darker card; an off light uses the climate panels' colour.
    paintCard(light.isOn() ? QColor(31, 41, 51) : QColor(61, 83, 102));
    DevicePanel::paintEvent(event);
}

lightRecord LightItem::deviceInfo() const
{
    // Both calls delegate to the session; the panel keeps no record of its own.
    return light.deviceInfo();
}

bool LightItem::isOn() const
{
    return light.isOn();
}
