/*
 * One row of a light's panel: a small brightness picture, a horizontal slider fixed to 0 to 100,
 * and a text of its value. In level mode the slider position, the text's percentage and the
 * emitted value are the same number. In colour-temperature mode the slider runs from 2700K at 0 to
 * 6500K at 100 in steps of 38K. The value taken by setValue and the one emitted both run the other
 * way, 100 minus the position.
 */
#include "panels/lightsliderctrl.h"

#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmaterialslider.h"

#include <QGridLayout>
#include <QPixmap>

LightSliderCtrl::LightSliderCtrl(bool forColourTemperature, QWidget *parent)
    : QWidget(parent), colourTemperature(forColourTemperature), slider(new QtMaterialSlider(this)),
      valueLabel(new QtMaterialLabel(forColourTemperature ? QStringLiteral("2700K") : QStringLiteral("0%"), this))
{
    slider->setObjectName("slider");
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
    valueLabel->setObjectName("valueLabel");
    valueLabel->setFixedWidth(100);
    auto *picture = new QtMaterialLabel(this);
    picture->setFixedSize(20, 20);
    picture->setScaledContents(true);
    picture->setPixmap(picturePixmap(QStringLiteral(":/myImages/png/icon-lighting-brightness.png")));

    auto *layout = new QGridLayout(this);
    // The row stands beside the light's picture, where the slider needs every pixel of the panel's width.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture, 0, 0);
    layout->addWidget(slider, 0, 1);
    layout->addWidget(valueLabel, 0, 2);
    layout->setRowStretch(1, 1);
    connect(slider, &QtMaterialSlider::valueChanged, this, &LightSliderCtrl::slotsValueChanged);
}

void LightSliderCtrl::setValue(int value)
{
    // (380000 - value * 3800) / 3800 is exactly 100 - value, so a stored 30 puts the slider at 70,
    // which reads 5360K.
    slider->setValue(colourTemperature ? (380000 - value * 3800) / 3800 : value);
    update();
}

void LightSliderCtrl::slotsValueChanged(int value)
{
    if (!colourTemperature) {
        valueLabel->setText(QString::asprintf("%d%%", value));
        emit valueChanged(value);
        return;
    }
    // 3800 / 100.0 is exactly 38, so the kelvin is 2700 + 38 * position with no rounding; position
    // 70 gives 5360K.
    const int kelvin = 2700 + int(value * 3800 / 100.0);
    valueLabel->setText(QString::asprintf("%dK", kelvin));
    // This reverses the mapping in setValue: (6500 - 5360) / 38 = 30, so the ends emit 100 at
    // 2700K and 0 at 6500K.
    emit valueChanged((6500 - kelvin) / 38);
}
