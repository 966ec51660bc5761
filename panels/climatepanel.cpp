/*
 * Builds the card the climate panels share: a header with the remark, the room temperature and the
 * power icon, then the set-point text above its slider, all in panelGrid, whose row 1 takes the
 * spare height. Subclasses call repaintHeader at the start of their updateStatus, fill in the set
 * point, and set ready at the end. The card is painted in one fixed colour whatever the state.
 */
#include "panels/climatepanel.h"

#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmateriallabel.h"
#include "model/indoorrange.h"
#include "panels/sliderctrl.h"

#include <QGridLayout>
#include <QPixmap>

namespace {

const char *const powerOnPicture = ":/myImages/png/airConditioner/icon-ac-power-on.png";
const char *const powerOffPicture = ":/myImages/png/airConditioner/icon-ac-power-off.png";

} // namespace

// readyAtOnce is false, so slider moves are ignored until the subclass's first updateStatus sets
// ready.
ClimatePanel::ClimatePanel(ClimateSession &session, Ownership ownership, QWidget *parent)
    : DevicePanel(session, ownership, false, parent), remarkLabel(new QtMaterialLabel(this)),
      powerIcon(new QtMaterialLabel(this)), roomTemperatureIcon(new QtMaterialLabel(this)),
      roomTemperatureText(new QtMaterialLabel(tr("Room 0\u00B0C"), this)),
      setPointText(new QtMaterialLabel(tr("0\u00B0C"), 2, this)), setPointSlider(new SliderCtrl(this))
{
    const airConditionerRecord &record = climate().state();
    remarkLabel->setObjectName("remarkLabel");
    // A remark wider than 200 pixels ends in an ellipsis.
    remarkLabel->setText(remarkLabel->fontMetrics().elidedText(QString::fromUtf8(record.remark), Qt::ElideRight, 200));
    powerIcon->setObjectName("powerIcon");
    powerIcon->setFixedSize(36, 36);
    powerIcon->setScaledContents(true);
    // The off picture shows until the first repaint reads the status.
    powerIcon->setPixmap(picturePixmap(QString::fromLatin1(powerOffPicture)));
    // Presses on the icon reach the subclass's eventFilter, which switches the power.
    powerIcon->installEventFilter(this);
    roomTemperatureIcon->setObjectName("roomTemperatureIcon");
    roomTemperatureIcon->setFixedSize(24, 24);
    roomTemperatureIcon->setScaledContents(true);
    roomTemperatureIcon->setPixmap(picturePixmap(QStringLiteral(":/myImages/png/airConditioner/icon-ac-temp.png")));
    roomTemperatureText->setObjectName("roomTemperatureText");
    setPointText->setObjectName("setPointText");
    setPointSlider->setObjectName("setPointSlider");

    auto *roomGrid = new QGridLayout;
    roomGrid->setSpacing(20);
    roomGrid->addWidget(roomTemperatureIcon, 0, 0);
    roomGrid->addWidget(roomTemperatureText, 0, 1);
    roomGrid->setRowStretch(1, 1);

    auto *headerGrid = new QGridLayout;
    headerGrid->setSpacing(20);
    headerGrid->addWidget(remarkLabel, 0, 0);
    headerGrid->addLayout(roomGrid, 0, 1, Qt::AlignCenter);
    headerGrid->addWidget(powerIcon, 0, 2, Qt::AlignRight);
    headerGrid->setRowStretch(1, 1);

    auto *setPointGrid = new QGridLayout;
    setPointGrid->setSpacing(20);
    setPointGrid->addWidget(setPointText, 0, 0, Qt::AlignCenter);
    setPointGrid->addWidget(setPointSlider, 1, 0);
    setPointGrid->setRowStretch(2, 1);

    panelGrid = new QGridLayout(this);
    panelGrid->setSpacing(20);
    panelGrid->addLayout(headerGrid, 0, 0);
    panelGrid->addLayout(setPointGrid, 1, 0);
    panelGrid->setRowStretch(1, 1);

    setFixedSize(500, 320);
}

void ClimatePanel::paintEvent(QPaintEvent *event)
{
    // The card goes down first, and the base paint and the children draw over it.
    paintCard(QColor(61, 83, 102));
    DevicePanel::paintEvent(event);
}

QString ClimatePanel::repaintHeader()
{
    session().cancelFirstShowing();
    // While ready is false, the setRange and setValue calls the subclass makes next are not sent
    // to the device as user changes.
    ready = false;
    const airConditionerRecord &record = climate().state();
    const QString unit = temperatureUnitText(record.temperature_unit);
    roomTemperatureText->setText(tr("Room %1%2").arg(record.room_temperature).arg(unit));
    // A room_temperature_type of 0 or below shows the reading; a positive one hides both the icon
    // and the text.
    const bool showRoomTemperature = record.room_temperature_type <= 0;
    roomTemperatureIcon->setVisible(showRoomTemperature);
    roomTemperatureText->setVisible(showRoomTemperature);
    // Any status above 0 counts as on.
    powerIcon->setPixmap(picturePixmap(QString::fromLatin1(record.status > 0 ? powerOnPicture : powerOffPicture)));
    return unit;
}
