/*
 * Provides the room editor's four device tabs. Each is a DeviceListTab built from a static kind()
 * row, with overrides that list and delete devices for a room id. Lights and panels are read from
 * DeviceStore and keyed by device id. Air conditioners and floor heatings go through ClimateStore
 * via the two helpers below, are keyed by their number within the room, and also report a count.
 */
#include "pages/roomconfig/roomdevicetabs.h"

#include "core/climatestore.h"
#include "core/devicestore.h"
#include "core/globals.h"
#include "core/recordid.h"
#include "devicelink/stationhub.h"
#include "shell/manageritem.h"
#include "shell/pageids.h"

#include <QCoreApplication>

namespace {

// The air conditioners or floor heatings of a room as their tab lists them: by number, under their remark.
StoreRead<QVector<DeviceListEntry>> climateEntries(int roomId, ClimateKind kind)
{
    // The entry id is the device's number in the room, the same value that removeClimateDevice
    // passes to deleteDevice.
    const StoreRead<QList<ClimateRow>> rows = ClimateStore::listDevices(roomId, kind);
    if (!rows.ok())
        return StoreFailure{rows.error()};
    QVector<DeviceListEntry> entries;
    for (const ClimateRow &row : *rows)
        entries.append({row.number, row.remark, QString()});
    return entries;
}

// The device goes with its placement.
bool removeClimateDevice(int number, int roomId)
{
    // Only the result flag is returned; the error text is dropped.
    QString error;
    return ClimateStore::deleteDevice(roomId, number, error);
}

} // namespace

const DeviceListKind &PageSettingRoomManagerLighting::kind()
{
    // Built once and returned by reference. The id generator ignores the room because nextLightId
    // takes no argument.
    static const DeviceListKind row{LightTile, PageId::LightInformation,
                                    QT_TRANSLATE_NOOP("DeviceListTab", "Light Information"),
                                    [](int) { return nextLightId(); }, 0};
    return row;
}

StoreRead<QVector<DeviceListEntry>> PageSettingRoomManagerLighting::listDevices(int roomId)
{
    const StoreRead<QVector<LightChannelRow>> lights = DeviceStore::roomLightRows(roomId);
    if (!lights.ok())
        return StoreFailure{lights.error()};
    QVector<DeviceListEntry> entries;
    for (const LightChannelRow &light : *lights)
        entries.append({light.lightId, light.remark, light.iconOn});
    return entries;
}

bool PageSettingRoomManagerLighting::removeDevice(int deviceId, int roomId)
{
    // The light goes with its placement.
    QString error;
    return DeviceStore::deleteLight(roomId, deviceId, error);
}

PageSettingRoomManagerLighting::PageSettingRoomManagerLighting(QWidget *parent) : DeviceListTab(kind(), parent)
{
    // Sets the object name only if none has been set yet.
    if (objectName().isEmpty())
        setObjectName("PageSettingRoomManagerLighting");
}

const DeviceListKind &PageSettingRoomManagerAC::kind()
{
    // Unlike the light and panel ids, the next number is requested for this room. The two climate
    // kinds pass 2 where lights and panels pass 0, and only these two override countDevices.
    static const DeviceListKind row{AirConditionerTile, PageId::ACInformation,
                                    QT_TRANSLATE_NOOP("DeviceListTab", "AC Information"),
                                    [](int roomId) { return nextAirConditionerNo(roomId); }, 2};
    return row;
}

PageSettingRoomManagerAC::PageSettingRoomManagerAC(QWidget *parent) : DeviceListTab(kind(), parent)
{
    if (objectName().isEmpty())
        setObjectName("PageSettingRoomManagerAC");
}

StoreRead<QVector<DeviceListEntry>> PageSettingRoomManagerAC::listDevices(int roomId)
{
    // The same listing as the floor heating tab, selected by ClimateKind.
    return climateEntries(roomId, ClimateKind::AirConditioners);
}

bool PageSettingRoomManagerAC::removeDevice(int number, int roomId)
{
    return removeClimateDevice(number, roomId);
}

StoreRead<int> PageSettingRoomManagerAC::countDevices(int roomId)
{
    // The store counts the devices by kind, without listing the rows.
    return ClimateStore::countDevices(roomId, ClimateKind::AirConditioners);
}

const DeviceListKind &PageSettingRoomManagerFloorHeat::kind()
{
    static const DeviceListKind row{FloorHeatTile, PageId::FloorHeatInformation,
                                    QT_TRANSLATE_NOOP("DeviceListTab", "Floor Heat Information"),
                                    [](int roomId) { return nextExtraAirConditionerNo(roomId); }, 2};
    return row;
}

PageSettingRoomManagerFloorHeat::PageSettingRoomManagerFloorHeat(QWidget *parent) : DeviceListTab(kind(), parent)
{
    if (objectName().isEmpty())
        setObjectName("PageSettingRoomManagerFloorHeat");
}

StoreRead<QVector<DeviceListEntry>> PageSettingRoomManagerFloorHeat::listDevices(int roomId)
{
    return climateEntries(roomId, ClimateKind::FloorHeatings);
}

bool PageSettingRoomManagerFloorHeat::removeDevice(int number, int roomId)
{
    return removeClimateDevice(number, roomId);
}

StoreRead<int> PageSettingRoomManagerFloorHeat::countDevices(int roomId)
{
    return ClimateStore::countDevices(roomId, ClimateKind::FloorHeatings);
}

const DeviceListKind &PageSettingRoomManagerPanel::kind()
{
    static const DeviceListKind row{PanelTile,
                                    PageId::PanelInformation,
                                    QT_TRANSLATE_NOOP("DeviceListTab", "Panel Information"),
                                    [](int) { return nextPanelId(); },
                                    0,
                                    [](int panelId) { StationHub::removeMessages(panelId, 2); }};
    return row;
}

StoreRead<QVector<DeviceListEntry>> PageSettingRoomManagerPanel::listDevices(int roomId)
{
    const StoreRead<QVector<StoredPanel>> panels = DeviceStore::roomPanels(roomId);
    if (!panels.ok())
        return StoreFailure{panels.error()};
    QVector<DeviceListEntry> entries;
    for (const StoredPanel &panel : *panels)
        entries.append({panel.panelId, panel.remark, QString()});
    return entries;
}

bool PageSettingRoomManagerPanel::removeDevice(int deviceId, int roomId)
{
    QString error;
    // Only the result flag is returned; the store's error text stays here.
    return DeviceStore::deletePanel(roomId, deviceId, error);
}

PageSettingRoomManagerPanel::PageSettingRoomManagerPanel(QWidget *parent) : DeviceListTab(kind(), parent)
{
    if (objectName().isEmpty())
        setObjectName("PageSettingRoomManagerPanel");
}
