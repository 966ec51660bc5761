/*
 * Draws the markers of a placement tab over the room picture and lets the user drag them. loadRoom
 * reads the picture and room names and has the subclass append its records. It then asks the
 * kind's load statement for each record's position, giving new devices places worked out from the
 * widget width. Painting draws the picture, the elided room name and, for each record, an 80-pixel
 * disc with its icon and text at shownCorner. A left press on a marker marks it dragging and
 * remembers its stored position; moves follow the cursor through cornerFor. The release saves
 * through the kind's save statement and restores the remembered position if saving fails.
 */
#include "pages/view3d/placementtab.h"

#include "core/globals.h"
#include "core/placementstore.h"
#include "core/roomstore.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmaterialstyle.h"
#include "pages/view3d/roompicture.h"

#include <QDebug>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Side of the square box each marker fills, used alike for drawing, hit tests and keeping markers
// inside the widget.
constexpr int markerSize = 80;

} // namespace

PlacementTab::PlacementTab(const Statements &statements, QWidget *parent) : MyDialog(parent), m_statements(statements)
{
    resize(400, 300);
    setWindowTitle(tr("Dialog"));
}

void PlacementTab::setIconName(const QString &iconName)
{
    m_iconName = iconName;
    update();
}

void PlacementTab::loadRoom(int roomId)
{
    clearRecords();
    // A picture name that cannot be read leaves the one shown; the connection has said why.
    const StoreRead<std::optional<QString>> picture = PlacementStore::readRoomPicture(roomId);
    if (picture.ok() && picture->has_value())
        m_iconName = **picture;
    const StoreRead<std::optional<RoomRow>> room = RoomStore::read(roomId);
    if (!room.ok())
        qWarning() << "The name of room" << roomId << "could not be read:" << room.error();
    else if (room->has_value())
        m_roomName = (*room)->name;

    QString loadError;
    appendDevices(roomId);
    // New places are worked out once, from the width at load time, and passed to every load in the
    // loop.
    const PlacementStore::NewPlaces places = newMarkerPlaces(width());
    for (int index = 0; index < count(); ++index) {
        QPoint position;
        QString error;
        // Only the first error is kept for the toast. A failed load still sets the marker, at
        // whatever position the statement left, with (0, 0) as the default.
        if (!m_statements.loadPosition(keyAt(index), roomId, places, position, error) && loadError.isEmpty())
            loadError = error.isEmpty() ? tr("unknown error") : error;
        setPositionAt(index, position);
    }
    update();
    if (!loadError.isEmpty())
        StationHub::toastReadFailed(tr("The 3D positions of this room could not be read or stored: %1").arg(loadError));
}

void PlacementTab::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRoomPicture(painter, size(), m_iconName);

    const QFont &nameFont = QtMaterialStyle::instance().themeFont(8);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(nameFont);
    painter.setPen(Qt::white);
    painter.drawText(QRect(20, 20, width() - 20, height() - 20), Qt::AlignLeft | Qt::AlignTop,
                     QFontMetrics(nameFont).elidedText(m_roomName, Qt::ElideRight, width() - 20));

    const QFont &markerFont = QtMaterialStyle::instance().themeFont(12);
    for (int i = 0; i < count(); ++i) {
        const QPoint corner = shownCorner(i);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x1F, 0x29, 0x33));
        painter.drawEllipse(QRect(corner.x(), corner.y(), markerSize, markerSize));
        // The 36-pixel icon is centred horizontally in the 80-pixel disc: 22 + 36 + 22.
        painter.drawImage(QRect(corner.x() + 22, corner.y() + 10, 36, 36), readPicture(iconPathAt(i)));
        painter.setBrush(Qt::NoBrush);
        painter.setFont(markerFont);
        painter.setPen(Qt::white);
        // The text sits in a band from 49 to 69 pixels down the disc, under the icon.
        painter.drawText(QRect(corner.x(), corner.y() + 49, markerSize, 20),
                         Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignBottom,
                         QFontMetrics(markerFont).elidedText(textAt(i), Qt::ElideRight, markerSize));
    }
    painter.end();
    MyDialog::paintEvent(event);
}

void PlacementTab::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint cursor = event->localPos().toPoint();
        // Hit tests use shownCorner, so a fanned-out marker is taken where it is drawn; the first
        // match in index order wins.
        for (int i = 0; i < count(); ++i) {
            const QPoint corner = shownCorner(i);
            if (QRect(corner.x(), corner.y(), markerSize, markerSize).contains(cursor)) {
                setDraggingAt(i, true);
                // This keeps the stored position, not the shown one, so a failed save returns the
                // marker to where the store has it.
                m_dragStart = positionAt(i);
                break;
            }
        }
    }
    MyDialog::mousePressEvent(event);
}

void PlacementTab::mouseMoveEvent(QMouseEvent *event)
{
    const int index = draggingIndex();
    if (index >= 0) {
        // A dragging marker's shownCorner is its stored corner, so it follows the cursor directly.
        setPositionAt(index, cornerFor(event->localPos().toPoint()));
        update();
    }
    MyDialog::mouseMoveEvent(event);
}

void PlacementTab::mouseReleaseEvent(QMouseEvent *event)
{
    const int index = draggingIndex();
    if (index >= 0) {
        const QPoint corner = cornerFor(event->localPos().toPoint());
        setDraggingAt(index, false);
        setPositionAt(index, corner);
        update();
        QString error;
        // The save uses the record's own room id, as loaded.
        if (!m_statements.savePosition(keyAt(index), roomAt(index), corner, error)) {
            // The marker goes back to the position the room still has stored.
            setPositionAt(index, m_dragStart);
            update();
            StationHub::toast(tr("Save failed!"));
        }
    }
    MyDialog::mouseReleaseEvent(event);
}

QPoint PlacementTab::shownCorner(int index) const
{
    // Devices new to the picture all start at the same corner, and the first would hide the others until dragged
    // away: markers that share their corner with earlier ones stand in a row beside the first, wrapping under it at
    // the right edge, each where staff can see it and take it. Where they are stored changes only when dropped.
    const QPoint stored = positionAt(index);
    if (draggingAt(index))
        return stored;
    // The rank counts earlier markers, not being dragged, that have the same stored corner.
    int rank = 0;
    for (int i = 0; i < index; ++i) {
        if (!draggingAt(i) && positionAt(i) == stored)
            ++rank;
    }
    if (rank == 0)
        return stored;
    const int pitch = markerSize + 10;
    // Example: width 400 and stored x 20 give (399 - 20) / 90 = 4 per row. Rank 5 then lands at an
    // offset of (90, 90), the second slot of the second row.
    const int perRow = qMax(1, (width() - 1 - stored.x()) / pitch);
    return stored + QPoint((rank % perRow) * pitch, (rank / perRow) * pitch);
}

int PlacementTab::draggingIndex() const
{
    for (int i = 0; i < count(); ++i) {
        if (draggingAt(i))
            return i;
    }
    return -1;
}

QPoint PlacementTab::cornerFor(const QPoint &cursor) const
{
    // The marker is centred on the cursor, then clamped: a cursor at (30, 200) gives x = -10,
    // which becomes 0.
    int x = cursor.x() - markerSize / 2;
    int y = cursor.y() - markerSize / 2;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    // The box stops one pixel short of the right and bottom edges.
    if (x + markerSize - 1 >= width() - 1)
        x = width() - markerSize - 1;
    if (y + markerSize - 1 >= height() - 1)
        y = height() - markerSize - 1;
    return {x, y};
}
