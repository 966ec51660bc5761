/*
 * Builds the colour dialog of one light record: a picker on top and, by light type, red, green and
 * blue sliders (plus an optional white one) or hue, saturation and brightness sliders beneath.
 * Sliders and picker drive each other: a slider move recolours the picker from all sliders of its
 * kind, and a picker move sets every slider. Each slider's label follows its value. The record's
 * percentages become slider values 100 ms after construction, and they are written back into
 * lightInfo only when the picker's colorSelected accepts the dialog.
 */
#include "panels/colorselectdlg.h"

#include "core/colorconversion.h"
#include "materialwidgets/qtmaterialiconbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmaterialtheme.h"
#include "panels/colorpickerctrl.h"
#include "panels/sliderctrl.h"

#include <QGridLayout>
#include <QPainter>

ColorSelectDlg::ColorSelectDlg(lightRecord record, QWidget *parent)
    : MyDialog(parent), lightInfo(record), picker(new ColorPickerCtrl(this)), channelGrid(new QGridLayout)
{
    setObjectName("ColorSelectDlg");
    resize(400, 300);
    setWindowTitle(tr("Dialog"));
    makeFramelessPanel();

    auto *closeButton = new QtMaterialIconButton(QtMaterialTheme::icon("navigation", "close"), this);
    closeButton->setObjectName("closeButton");
    closeButton->setColor(Qt::white);
    connect(closeButton, &QtMaterialIconButton::clicked, this, &ColorSelectDlg::reject);

    auto *titleGrid = new QGridLayout;
    titleGrid->setSizeConstraint(QLayout::SetNoConstraint);
    titleGrid->addWidget(new QtMaterialLabel(tr("RGB Selection"), this), 0, 0, Qt::AlignCenter);
    titleGrid->addWidget(closeButton, 0, 1, Qt::AlignRight | Qt::AlignTop);
    titleGrid->setColumnStretch(0, 1);
    titleGrid->setRowStretch(1, 1);

    auto *remarkLabel = new QtMaterialLabel(QString::fromUtf8(lightInfo.light_remark), this);
    remarkLabel->setObjectName("remarkLabel");
    // A remark longer than the dialog is wide ends in an ellipsis.
    remarkLabel->setElideMode(Qt::ElideRight);
    picker->setObjectName("picker");
    connect(picker, &ColorPickerCtrl::colorChanged, this, &ColorSelectDlg::colorChanged);
    connect(picker, &ColorPickerCtrl::colorSelected, this, &ColorSelectDlg::colorSelected);

    channelGrid->setSpacing(20);
    if (lightInfo.light_type == LightRgb) {
        // Percent becomes 0..255 with truncation: 50 gives 127 and 100 gives 255.
        picker->setColor(QColor(lightInfo.brightness[0] * 255 / 100, lightInfo.brightness[1] * 255 / 100,
                                lightInfo.brightness[2] * 255 / 100));
        redSlider = addChannel(0, tr("Red"), "redSlider", 255);
        greenSlider = addChannel(1, tr("Green"), "greenSlider", 255);
        blueSlider = addChannel(2, tr("Blue"), "blueSlider", 255);
        // A white row needs the subnet, device and channel of the fourth slot all positive; its
        // slider stays in percent, 0..100.
        if (hasWhiteRow())
            whiteSlider = addChannel(3, tr("White"), "whiteSlider", 100);
        // The stretch row after the last channel keeps the channel rows packed at the top.
        channelGrid->setRowStretch(hasWhiteRow() ? 4 : 3, 1);
    } else if (lightInfo.light_type == LightHsbRgb) {
        quint8 r, g, b;
        // brightness[0] is brightness in percent, while [1] is hue and [2] saturation on a 0..240
        // scale. The third value passed is brightness * 120 / 100, so 100% gives 120.
        hsl240ToRgb(lightInfo.brightness[1], lightInfo.brightness[2], lightInfo.brightness[0] * 120 / 100, &r, &g, &b);
        picker->setColor(QColor(r, g, b));
        hueSlider = addChannel(0, tr("Hue"), "hueSlider", 240);
        saturationSlider = addChannel(1, tr("Saturation"), "saturationSlider", 240);
        brightnessSlider = addChannel(2, tr("Brightness"), "brightnessSlider", 100);
        channelGrid->setRowStretch(3, 1);
    }

    auto *mainGrid = new QGridLayout(this);
    mainGrid->setSizeConstraint(QLayout::SetNoConstraint);
    mainGrid->addLayout(titleGrid, 0, 0);
    mainGrid->addWidget(remarkLabel, 1, 0);
    mainGrid->addWidget(picker, 2, 0);
    mainGrid->addLayout(channelGrid, 3, 0);
    mainGrid->setRowStretch(2, 1);

    setMinimumSize(800, 600);
    showFullScreen();
    connect(&initTimer, &QTimer::timeout, this, &ColorSelectDlg::initDlgCtrl);
    // Until initDlgCtrl sets the sliders the value labels read "0"; each set then updates its
    // label through valueChanged.
    initTimer.start(100);
}

SliderCtrl *ColorSelectDlg::addChannel(int row, const QString &name, const QString &objectName, int maximum)
{
    // Adds one row: the name, a slider from 0 to maximum, and a label of its value. The label is
    // registered in valueLabels so valueChanged finds the label of the slider that moved.
    auto *slider = new SliderCtrl(this);
    slider->setObjectName(objectName);
    slider->setRange(0, maximum);
    auto *value = new QtMaterialLabel(QStringLiteral("0"), this);
    value->setObjectName(objectName + "Value");
    channelGrid->addWidget(new QtMaterialLabel(name, this), row, 0);
    channelGrid->addWidget(slider, row, 1);
    channelGrid->addWidget(value, row, 2);
    valueLabels.insert(slider, value);
    connect(slider, &SliderCtrl::valueChanged, this, &ColorSelectDlg::valueChanged);
    return slider;
}

bool ColorSelectDlg::hasWhiteRow() const
{
    // Index 3 is the white channel's slot; a zero or negative part of its address leaves the
    // dialog without a white row.
    return lightInfo.subnet_id[3] > 0 && lightInfo.device_id[3] > 0 && lightInfo.channel[3] > 0;
}

QColor ColorSelectDlg::hsbColor() const
{
    quint8 r, g, b;
    // The scaling uses floats, so brightness 33 gives 39.6 where integer arithmetic would give 39.
    hsl240ToRgb(hueSlider->value(), saturationSlider->value(), brightnessSlider->value() * 120.0f / 100.0f, &r, &g, &b);
    return QColor(r, g, b);
}

void ColorSelectDlg::initDlgCtrl()
{
    // Stopping the timer at its first timeout makes this run once.
    initTimer.stop();
    if (lightInfo.light_type == LightRgb) {
        redSlider->setValue(lightInfo.brightness[0] * 255 / 100);
        greenSlider->setValue(lightInfo.brightness[1] * 255 / 100);
        blueSlider->setValue(lightInfo.brightness[2] * 255 / 100);
        // whiteSlider is null when there is no white row.
        if (whiteSlider)
            whiteSlider->setValue(lightInfo.brightness[3]);
    } else if (lightInfo.light_type == LightHsbRgb) {
        hueSlider->setValue(lightInfo.brightness[1]);
        saturationSlider->setValue(lightInfo.brightness[2]);
        brightnessSlider->setValue(lightInfo.brightness[0]);
    }
}

void ColorSelectDlg::valueChanged(int value)
{
    auto *slider = qobject_cast<SliderCtrl *>(sender());
    if (!slider)
        return;
    // The white slider matches neither branch, so it moves only its own label, not the picker.
    if (slider == redSlider || slider == greenSlider || slider == blueSlider)
        picker->setColor(QColor(redSlider->value(), greenSlider->value(), blueSlider->value()));
    else if (slider == hueSlider || slider == saturationSlider || slider == brightnessSlider)
        picker->setColor(hsbColor());
    // Only sliders made by addChannel have a label; for any other the lookup gives null and
    // nothing changes.
    if (QtMaterialLabel *label = valueLabels.value(slider))
        label->setText(QString::asprintf("%d", value));
}

void ColorSelectDlg::colorChanged(QColor color)
{
    if (lightInfo.light_type == LightRgb) {
        // Each setValue goes back through valueChanged, which recolours the picker from the
        // sliders and updates their labels.
        redSlider->setValue(color.red());
        greenSlider->setValue(color.green());
        blueSlider->setValue(color.blue());
    } else if (lightInfo.light_type == LightHsbRgb) {
        float h, s, l;
        rgbToHsl240(color.red(), color.green(), color.blue(), &h, &s, &l);
        hueSlider->setValue(int(h));
        saturationSlider->setValue(int(s));
        // Lightness goes back to percent with truncation: 60 gives 50, and 61 gives 50 as well.
        brightnessSlider->setValue(int(l * 100 / 120));
    }
}

void ColorSelectDlg::colorSelected()
{
    if (lightInfo.light_type == LightRgb) {
        // Rounded to the nearest level: the sliders took level * 255 / 100, cut down, and cutting down again here
        // made an untouched dialog dim the light by one at every acceptance (50 -> 127 -> 49).
        const auto level = [](int component) { return (component * 100 + 127) / 255; };
        lightInfo.brightness[0] = level(redSlider->value());
        lightInfo.brightness[1] = level(greenSlider->value());
        lightInfo.brightness[2] = level(blueSlider->value());
        if (whiteSlider)
            lightInfo.brightness[3] = whiteSlider->value();
    } else if (lightInfo.light_type == LightHsbRgb) {
        // Stored as the slider values, in the same slots initDlgCtrl read them from.
        lightInfo.brightness[0] = brightnessSlider->value();
        lightInfo.brightness[1] = hueSlider->value();
        lightInfo.brightness[2] = saturationSlider->value();
    }
    // For any other light type the dialog is accepted with lightInfo unchanged.
    accept();
}

void ColorSelectDlg::paintEvent(QPaintEvent *event)
{
    paintPanel();
    MyDialog::paintEvent(event);
}
