/*
 * Declares the room editor's four device tabs on top of DeviceListTab. Each has a static kind()
 * that its constructor passes to the base class, and each overrides listing and removal. The two
 * climate tabs also override the count.
 */
#pragma once
// The device tabs of the room editor: a room's lights, air conditioners, floor heatings and wall panels.

#include "pages/roomconfig/devicelisttab.h"

// The lights of a room, keyed by light id.
class PageSettingRoomManagerLighting : public DeviceListTab
{
    Q_OBJECT

public:
    explicit PageSettingRoomManagerLighting(QWidget *parent);
    static const DeviceListKind &kind();

protected:
    StoreRead<QVector<DeviceListEntry>> listDevices(int roomId) override;
    bool removeDevice(int deviceId, int roomId) override;
};

// The air conditioners of a room, keyed by their number in the room rather than by a global id,
// and counted in the store.
class PageSettingRoomManagerAC : public DeviceListTab
{
    Q_OBJECT

public:
    explicit PageSettingRoomManagerAC(QWidget *parent);
    static const DeviceListKind &kind();

protected:
    StoreRead<QVector<DeviceListEntry>> listDevices(int roomId) override;
    bool removeDevice(int number, int roomId) override;
    StoreRead<int> countDevices(int roomId) override;
};

// Floor heatings, handled like the air conditioners but under their own climate kind.
class PageSettingRoomManagerFloorHeat : public DeviceListTab
{
    Q_OBJECT

public:
    explicit PageSettingRoomManagerFloorHeat(QWidget *parent);
    static const DeviceListKind &kind();

protected:
    StoreRead<QVector<DeviceListEntry>> listDevices(int roomId) override;
    bool removeDevice(int number, int roomId) override;
    StoreRead<int> countDevices(int roomId) override;
};

// The wall panels of a room, keyed by panel id.
class PageSettingRoomManagerPanel : public DeviceListTab
{
    Q_OBJECT

public:
    explicit PageSettingRoomManagerPanel(QWidget *parent);
    static const DeviceListKind &kind();

protected:
    StoreRead<QVector<DeviceListEntry>> listDevices(int roomId) override;
    bool removeDevice(int deviceId, int roomId) override;
};
