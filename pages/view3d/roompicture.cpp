#include "pages/view3d/roompicture.h"

#include "core/globals.h"
#include "core/projectlist.h"
#include "materialwidgets/qtmaterialstyle.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>

QString roomPicturePath(const QString &iconName)
{
    QString file = iconName;
    if (!file.contains(".png"))
        file += ".png";
    if (!iconName.contains("photo"))
        return QCoreApplication::translate("Room3DPicture", ":/myImages/png/3d_view/") + file;

    QString project;
    getCurrentProjectName(project);
    const QString folder = gAppDirPath + "/database/" + project;
    if (!QFileInfo(folder).isDir() || !QFileInfo::exists(folder + "/" + file))
        return QString();
    return folder + "/" + file;
}

void paintRoomPicture(QPainter &painter, const QSize &widgetSize, const QString &iconName)
{
    const QString path = roomPicturePath(iconName);
    if (path.isEmpty())
        return;
    const QImage image(path);
    if (image.isNull())
        return;
    painter.drawImage(QRect(10, 10, widgetSize.width() - 20, widgetSize.height() - 20), image);
}

PlacementStore::NewPlaces newMarkerPlaces(int viewWidth)
{
    // The room's name stands at (20, 20) in theme font 8, one line high; the first row starts 10 pixels under it.
    const int nameBottom = 20 + QFontMetrics(QtMaterialStyle::instance().themeFont(8)).height();
    PlacementStore::NewPlaces places;
    places.origin = QPoint(20, nameBottom + 10);
    // A marker stops one pixel short of the right edge, as one dragged there does (x at most width - 81).
    const int lastX = viewWidth - places.size - 1;
    places.perRow = qBound(1, (lastX - places.origin.x()) / places.pitch + 1, 8);
    return places;
}
