/*
 * The home strip's Rooms tile: a fixed 128 by 128 pressable widget on a set colour. A press
 * navigates to the Rooms page. Its painting draws the base widget first, then the picture and
 * caption through HomeManagerItem::paintTile.
 */
#include "pages/rooms/homemanagerroomsiconitem.h"

#include "core/globals.h"
#include "devicelink/stationhub.h"
#include "pages/rooms/homemanageritem.h"
#include "shell/pageids.h"

#include <QPainter>

const QString HomeManagerRoomsIconItem::caption = QString::fromLatin1(PageId::Rooms);
const QString HomeManagerRoomsIconItem::picture =
    QStringLiteral(":/myImages/png/settings/icon-settings-roomsmanager.png");

HomeManagerRoomsIconItem::HomeManagerRoomsIconItem(QWidget *parent) : DynamicWidget(QColor(0x3D, 0x53, 0x66), parent)
{
    setFixedSize(128, 128);
    connect(this, &DynamicWidget::signalsPressed, this, &HomeManagerRoomsIconItem::slotsPressed);
}

void HomeManagerRoomsIconItem::slotsPressed()
{
    StationHub::navigate(trPageId(PageId::Rooms), trPageId(PageId::Rooms), QString(), QString());
}

void HomeManagerRoomsIconItem::paintEvent(QPaintEvent *event)
{
    // The base paints first, so the picture and caption land on top of it.
    DynamicWidget::paintEvent(event);
    QPainter painter(this);
    HomeManagerItem::paintTile(painter, size(), picture, pictureSide, caption);
}
