/*
 * Loads and draws a room's lights as markers. loadRoom drops the old entries and reads the picture
 * name. It then gives each light from loadLightRecords its stored or new position, and ends with a
 * single failure report and repaint. paintMarker picks the on or off icon by isOn and writes the
 * light's remark under the circle.
 */
#include "pages/view3d/light3dviewitem.h"

#include "core/placementstore.h"
#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmaterialstyle.h"
#include "model/devicerecordloaders.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

Light3DViewItem::Light3DViewItem(FrameDispatcher &dispatcher, QWidget *parent, const MarkerPace &pace)
    : MarkerView3DOf(dispatcher, pace, parent)
{
    if (objectName().isEmpty())
        setObjectName("Light3DViewItem");
}

void Light3DViewItem::loadRoom(int roomId)
{
    clearEntries();
    loadPictureName(roomId);
    for (const lightRecord &light : loadLightRecords(roomId)) {
        const QPoint position = loadPosition(PlacementStore::loadLightPosition, light.light_id, roomId);
        addEntry(position, light);
    }
    reportLoadFailure();
    update();
}

bool Light3DViewItem::isOn(const lightRecord &record)
{
    if (record.light_type == LightRgb) {
        for (int i = 0; i < LightRecordRows; ++i) {
            if (record.brightness[i] > 0)
                return true;
        }
        return false;
    }
    return record.brightness[0] > 0;
}

void Light3DViewItem::paintMarker(QPainter &painter, int index)
{
    const Entry &entry = m_entries.at(index);
    const bool on = isOn(entry.record);
    const QPoint corner(entry.xp1, entry.yp1);
    paintCircle(painter, corner, on);

    QString icon = QString::fromUtf8(on ? entry.record.icon_name_of_light_on : entry.record.icon_name_of_light_off);
    // Icon names are accepted with or without the suffix: "bulb" becomes "bulb.png", and a name
    // already containing ".png" is used as it is.
    if (!icon.contains(".png"))
        icon += ".png";
    // The 36 px icon starts 22 px in from the marker's left edge; on the 80 px marker that leaves
    // 22 px on each side, which centres it.
    painter.drawImage(QRect(corner.x() + 22, corner.y() + 10, 36, 36),
                      readPicture(QString::asprintf(":/myImages/png/light/%s", icon.toUtf8().constData())));

    const QFont &font = QtMaterialStyle::instance().themeFont(12);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The remark fills a 20 px strip starting 49 px below the marker's corner, cut with an
    // ellipsis to the marker's 80 px width.
    painter.drawText(
        QRect(corner.x(), corner.y() + 49, markerSize, 20), Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignBottom,
        QFontMetrics(font).elidedText(QString::fromUtf8(entry.record.light_remark), Qt::ElideRight, markerSize));
}
