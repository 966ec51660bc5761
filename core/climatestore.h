#pragma once
// The statements on tbl_air_conditioner: the air conditioners (air_conditioner_no 0 and 1) and floor heatings (2
// and 3) of the rooms, as the room editor, the operation pages, the 3D views and the device panels read and write
// them. Every text is bound; writes answer whether they were stored and set error to the reason when not; reads
// answer what they found or that they failed (StoreRead).

#include "core/storeread.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include <optional>

class QSqlQuery;

// Which devices of a room: the air conditioners or the floor heatings.
enum class ClimateKind { AirConditioners, FloorHeatings };

// One row of tbl_air_conditioner as stored: integers read as queryColumnInt does (NULL and non-numbers 0), texts
// as they are (NULL empty).
struct ClimateRow
{
    int id = 0;
    int number = 0; // air_conditioner_no
    int type = 0;   // air_conditioner_type
    QString remark;
    int subnet = 0;
    int device = 0;
    int channel = 0;
    int status = 0;
    int mode = 0;
    int speed = 0;
    int setPoint = 0; // current_temperature, the set point of a floor heating
    int coolSetPoint = 0;
    int heatSetPoint = 0;
    int autoSetPoint = 0;
    int drySetPoint = 0;
    int temperatureUnit = 0;
    QString function;
    QString highLimit;
    QString lowLimit;
    int roomTemperature = 0;
    int roomTemperatureType = 0;
    int originalType = 0;
    QString version;
    int roomId = 0;
};

namespace ClimateStore {

// The row the query stands on; columns the result lacks stay zero or empty (so a mood's snapshot of a row reads
// the same way).
ClimateRow rowFromQuery(const QSqlQuery &query);

// The room's devices of the kind by number: exactly numbers 0 and 1, or 2 and 3. For the panels and 3D views.
StoreRead<QList<ClimateRow>> loadRows(int roomId, ClimateKind kind);
// loadRows of many rooms at once, a few statements for all of them (queryhelpers' readRoomParts), for the pages that
// read every room of a hotel; keyed by room id, a room without rows absent.
StoreRead<QHash<int, QList<ClimateRow>>> loadRowsOfRooms(const QVector<int> &roomIds, ClimateKind kind);
// Whether loadRows would find a row.
StoreRead<bool> hasRows(int roomId, ClimateKind kind);
// The rooms that have a row of the kind's two numbers, in one statement for a whole hotel (no order).
StoreRead<QVector<int>> roomsWithRows(ClimateKind kind);

// The room's devices of the kind as the room editor counts them, by number: numbers up to 1, or above 1.
StoreRead<QList<ClimateRow>> listDevices(int roomId, ClimateKind kind);
// Whether listDevices would find a row.
StoreRead<bool> hasDevices(int roomId, ClimateKind kind);
// How many rows listDevices would find (the editor allows two of each kind).
StoreRead<int> countDevices(int roomId, ClimateKind kind);

// The device of (roomId, number); none when it does not exist.
StoreRead<std::optional<ClimateRow>> findDevice(int roomId, int number);
StoreRead<bool> hasDevice(int roomId, int number);

// The editor's save of (roomId, number): updates the row when exists, else inserts it, with the form's type,
// name, address and hide flag; every other column is reset (numbers 0, texts empty) until the panels read the
// device again.
[[nodiscard]] bool saveDevice(bool exists, int roomId, int number, int type, const QString &name, int subnet,
                              int device, int channel, int hideRoomTemperature, QString &error);
// Removes the row of (roomId, number) with the device's place on the room's 3D view, as one transaction: the
// device goes whole or not at all. Its mood snapshots stay (a mood keeps what it was saved with).
[[nodiscard]] bool deleteDevice(int roomId, int number, QString &error);

// The run-time state the panels keep in the row of (roomId, number), from the device's replies or the user's
// infra-red keys.

// The type and version the device reports about itself.
[[nodiscard]] bool storeDeviceInfo(int roomId, int number, int originalType, const QString &version, QString &error);
// The set point limits as the panels keep them ("%d-%d-%d" of cool, heat, auto, or "%d" for a floor heating).
[[nodiscard]] bool storeLimits(int roomId, int number, const QString &lowLimit, const QString &highLimit,
                               QString &error);

} // namespace ClimateStore

// The single columns the panels store one at a time.
enum class ClimateColumn {
    Status,
    Mode,
    Speed,
    SetPoint, // current_temperature
    CoolSetPoint,
    HeatSetPoint,
    AutoSetPoint,
    TemperatureUnit,
    RoomTemperature,
};

namespace ClimateStore {

[[nodiscard]] bool storeValue(int roomId, int number, ClimateColumn column, int value, QString &error);

} // namespace ClimateStore

// A two-way air conditioner's status block.
struct AirConditionerState
{
    int status = 0;
    int coolSetPoint = 0;
    int mode = 0;
    int speed = 0;
    int roomTemperature = 0;
    int heatSetPoint = 0;
    int autoSetPoint = 0;
    int drySetPoint = 0;
};

namespace ClimateStore {

[[nodiscard]] bool storeAirConditionerState(int roomId, int number, const AirConditionerState &state, QString &error);
// A floor heating's status block.
[[nodiscard]] bool storeFloorHeatingState(int roomId, int number, int temperatureUnit, int roomTemperature, int status,
                                          int setPoint, QString &error);

} // namespace ClimateStore
