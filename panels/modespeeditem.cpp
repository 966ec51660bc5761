/*
 * Draws the round 80 x 80 tile of an air conditioner's mode or fan speed, and fills a narrow
 * frameless dialog with four such tiles. The tile's picture comes from its kind and current value.
 * A press on a tile emits that value. The dialog stores the value and closes as accepted, so its
 * caller reads selectedValue once exec returns.
 */
#include "panels/modespeeditem.h"

#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmaterialgroupbox.h"
#include "materialwidgets/qtmaterialstyle.h"
#include "shell/chooserparts.h"

#include <QGridLayout>
#include <QPainter>

namespace {
// The fill passed to DynamicWidget for every tile.
const QColor tileColor(0x1F, 0x29, 0x33);

} // namespace

ModeSpeedItem::ModeSpeedItem(int kind, int value, const QString &text, QWidget *parent)
    : DynamicWidget(tileColor, parent), tileKind(kind), currentValue(value), caption(text)
{
    setRound(true);
    setFixedSize(80, 80);
    // The tile re-emits the base widget's press as signalsEdit, carrying the value it shows at
    // that moment.
    connect(this, &DynamicWidget::signalsPressed, this, &ModeSpeedItem::slotsPressed);
}

void ModeSpeedItem::setValue(int value)
{
    currentValue = value;
    update();
}

void ModeSpeedItem::slotsPressed()
{
    emit signalsEdit(currentValue);
}

QString ModeSpeedItem::picturePath(int kind, int value)
{
    const QString dir = QStringLiteral(":/myImages/png/airConditioner/");
    // Only kind 1 picks fan pictures; every other kind picks mode pictures.
    if (kind == 1) {
        switch (value) {
        case 1:
            return dir + "icon-fan-high.png";
        case 2:
            return dir + "icon-fan-medium.png";
        case 3:
            return dir + "icon-fan-low.png";
        default:
            return dir + "icon-fan-auto.png";
        }
    }
    switch (value) {
    case 1:
        return dir + "icon-acmode-heat.png";
    case 2:
        return dir + "icon-acmode-fan.png";
    case 3:
        return dir + "icon-acmode-auto.png";
    default:
        return dir + "icon-acmode-cool.png";
    }
}

QRect ModeSpeedItem::pictureRect(const QSize &size, bool withText)
{
    // On an 80 x 80 tile the picture is 36 px square at (22, 22) with a caption and 48 px at (16,
    // 16) without, so the captioned picture ends at 58 and stays clear of the text band starting
    // at 59.
    const int side = withText ? 36 : 48;
    return QRect((size.width() - side) / 2, (size.height() - side) / 2, side, side);
}

void ModeSpeedItem::paintEvent(QPaintEvent *event)
{
    DynamicWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(pictureRect(size(), !caption.isEmpty()),
                       picturePixmap(tr(picturePath(tileKind, currentValue).toUtf8().constData())));
    // A tile without a caption shows only the larger picture.
    if (caption.isEmpty())
        return;
    painter.setFont(QtMaterialStyle::instance().themeFont(8));
    painter.setPen(Qt::white);
    const QString elided = painter.fontMetrics().elidedText(caption, Qt::ElideRight, width());
    // The caption sits in the 20 px band above the bottom pixel row, cut to the tile's width with
    // an ellipsis.
    painter.drawText(QRect(0, height() - 21, width(), 20), Qt::AlignHCenter | Qt::AlignBottom | Qt::AlignVCenter,
                     elided);
}

ModeSpeedSelectDlg::ModeSpeedSelectDlg(QWidget *parent) : MyDialog(parent)
{
    setObjectName("ModeSpeedSelectDlg");
    resize(400, 300);
    setWindowTitle("Dialog");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    groupBox = addChooserFrame(this, "groupBox");
    // The fixed 120 x 400 replaces the earlier resize.
    setFixedSize(120, 400);
}

void ModeSpeedSelectDlg::initItems()
{
    struct Choice
    {
        const char *caption;
        int value;
    };
    // Each row is shown top to bottom; the values match the pictures of picturePath, so "Low" is 3
    // and "High" is 1.
    static const Choice speeds[] = {{"Auto", 0}, {"Low", 3}, {"Med", 2}, {"High", 1}};
    static const Choice modes[] = {{"Auto", 3}, {"Cool", 0}, {"Heat", 1}, {"Fan", 2}};
    // Both arrays hold four entries, matching the four rows the loop builds.
    const Choice *choices = kind == 1 ? speeds : modes;
    const int tileKind = kind == 1 ? 1 : 0;

    auto *grid = new QGridLayout;
    grid->setSizeConstraint(QLayout::SetNoConstraint);
    for (int row = 0; row < 4; ++row) {
        auto *tile = new ModeSpeedItem(tileKind, choices[row].value, tr(choices[row].caption), groupBox);
        grid->addWidget(tile, row, 0);
        connect(tile, &ModeSpeedItem::signalsEdit, this, &ModeSpeedSelectDlg::slotsEdit);
    }
    // The empty fifth row takes the spare height and keeps the tiles at the top.
    grid->setRowStretch(4, 1);
    groupBox->setLayout(grid);
}

void ModeSpeedSelectDlg::slotsEdit(int value)
{
    selectedValue = value;
    accept();
}

void ModeSpeedSelectDlg::paintEvent(QPaintEvent *event)
{
    // The panel background is painted before the base dialog draws over it.
    paintPanel();
    MyDialog::paintEvent(event);
}
