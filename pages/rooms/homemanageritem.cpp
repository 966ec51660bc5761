/*
 * The home page's strip: a column of two tiles, the 3D view and the rooms, on a rounded
 * background, beside a horizontally scrolling lazy grid of room cards that RoomCardGrid fills. A
 * project change reloads the cards, and a card's edit is handed to RoomCardGrid::openRoom.
 * paintTile is the drawing shared by the strip's tiles, and it caches each picture at the pixel
 * size it is drawn.
 */
#include "pages/rooms/homemanageritem.h"

#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/picturefile.h"
#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmaterialstyle.h"
#include "pages/rooms/homemanager3dviewiconitem.h"
#include "pages/rooms/homemanagerroomsiconitem.h"
#include "pages/rooms/roomcardgrid.h"
#include "shell/lazygrid.h"

#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QtMath>

namespace {
const QColor stripColor(0x3D, 0x53, 0x66);
constexpr int tileSide = 128;
} // namespace

HomeManagerItem::HomeManagerItem(ProjectReadWatch &readWatch, QWidget *parent) : QWidget(parent)
{
    auto *box = new LazyGrid(LazyGrid::Tiles, RoomCardGrid::cardWidth, RoomCardGrid::cardHeight);
    box->setObjectName("groupBoxRooms");
    auto *canvas = new QtMaterialCanvas(Qt::Horizontal, this);
    canvas->setObjectName("canvasRooms");
    canvas->setWidget(box);
    canvas->setWidgetResizable(true);

    tile3DView = new HomeManager3DViewIconItem(this);
    tileRooms = new HomeManagerRoomsIconItem(this);
    // The strip's tiles take the left 128 pixels of the screen; the cards share the rest.
    cards = new RoomCardGrid(box, gScreenWidth - tileSide, readWatch, this);

    setFixedHeight(300);
    auto *layout = new QGridLayout;
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(tile3DView, 0, 0);
    layout->addWidget(tileRooms, 1, 0);
    // The canvas spans both tile rows in column 1, which takes all the width the tiles leave.
    layout->addWidget(canvas, 0, 1, 2, 1);
    layout->setColumnStretch(1, 1);
    setLayout(layout);

    StationHub::onProjectChanged(this, [this](const QString &) { slotsProjectStateChanged(); });
}

void HomeManagerItem::loadRooms()
{
    cards->load();
}

void HomeManagerItem::slotsProjectStateChanged()
{
    loadRooms();
}

void HomeManagerItem::slotsEdit(int type, int id)
{
    RoomCardGrid::openRoom(type, id);
}

void HomeManagerItem::paintEvent(QPaintEvent *event)
{
    {
        // The painter lives in its own block so it has ended before the base class paints, because
        // a widget takes one active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(rect(), 10, 10);
        painter.setClipPath(clip);
        painter.setPen(stripColor);
        painter.setBrush(stripColor);
        painter.drawRect(rect());
    }
    QWidget::paintEvent(event);
}

void HomeManagerItem::paintTile(QPainter &painter, const QSize &size, const QString &picture, int side,
                                const QString &caption)
{
    const int w = size.width();
    const int h = size.height();
    painter.setRenderHint(QPainter::Antialiasing);
    // Kept at the size it is drawn, not at the size of the file: the picture is larger than its place.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // For example, a side of 64 on a screen with ratio 1.5 gives 96 pixels and the key picture@96,
    // so each size and ratio has its own cached pixmap.
    const int pixels = qCeil(side * ratio);
    const QString key = picture + QLatin1Char('@') + QString::number(pixels);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        // Read as an image: a pixmap read from a file would keep its full size in the cache as well.
        const QImage full = readPicture(picture);
        // Only a larger picture is scaled, ignoring its aspect ratio so it fills the square. A
        // smaller one is kept as it is and stretched by drawPixmap.
        pixmap = QPixmap::fromImage(full.width() > pixels || full.height() > pixels
                                        ? full.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                        : full);
        QPixmapCache::insert(key, pixmap);
    }
    // Centred across, and centred down in the height above the 20-pixel caption, so a 128 tile
    // with side 64 draws at 32, 22.
    painter.drawPixmap(QRect((w - side) / 2, (h - side - 20) / 2, side, side), pixmap);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(QtMaterialStyle::instance().themeFont(8));
    painter.setPen(Qt::white);
    // The caption is cut with an ellipsis to the tile's width and drawn in the bottom 20 pixels,
    // one pixel above the edge.
    const QString text = painter.fontMetrics().elidedText(caption, Qt::ElideRight, w);
    painter.drawText(QRect(0, h - 21, w, 20), Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignBottom, text);
}
