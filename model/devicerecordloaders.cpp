/*
 * Builds the fixed-layout records the device panels use (lights, climate units, moods, occupancy
 * and master switches) from rows read through the stores. Each record starts zeroed, and texts are
 * copied with copyRecordText. The single-room loaders make one store call per room.
 * loadRoomsDeviceRecords reads the same data for many rooms in a few bulk calls, splits it by room
 * id, and reuses lightFromRows and the climate corrections, so both paths give the same records. A
 * failed read is logged with qWarning and treated as no rows, so the room then shows no such
 * devices.
 */
#include "model/devicerecordloaders.h"

#include "core/climatestore.h"
#include "core/devicestore.h"
#include "core/moodstore.h"
#include "devicelink/messagerecords.h"

#include <QDebug>
#include <cstring>

namespace {

template <typename Record> Record zeroed()
{
    // Zeroing every byte, padding and unused rows included, makes any field or array slot left
    // unset read as 0 and any text as empty. memset is only valid here for a plain struct.
    Record record;
    std::memset(&record, 0, sizeof record);
    return record;
}

void correctInfraredSetPoint(qint32 &setPoint)
{
    // An infra-red set point outside 17 to 30 becomes 26: 0 or 35 turn into 26, while 17 and 30
    // stay as they are.
    if (setPoint < 17 || setPoint > 30)
        setPoint = 26;
}

// The columns of one stored row of a light into the record's row index.
void fillLightRow(lightRecord &light, int index, const LightChannelRow &row)
{
    light.brightness[index] = row.brightness;
    light.rgb[index] = row.rgb;
    light.original_type[index] = row.originalType;
    light.subnet_id[index] = row.subnetId;
    light.device_id[index] = row.deviceId;
    light.channel[index] = row.channel;
    copyRecordText(light.version[index], row.version);
}

} // namespace

void correctInfraredSetPoints(airConditionerRecord &ac)
{
    // Only the per-mode set points are corrected; current_temperature is left as stored.
    correctInfraredSetPoint(ac.current_cool_temperature);
    correctInfraredSetPoint(ac.current_heat_temperature);
    correctInfraredSetPoint(ac.current_auto_temperature);
    correctInfraredSetPoint(ac.current_dry_temperature);
}

lightRecord lightFromRows(const LightChannelRow &first,
                          const std::function<bool(int rgb, LightChannelRow &row)> &channelRow)
{
    // The first row holds the light's own columns and its index-0 channel; the other rows only
    // fill channels.
    auto light = zeroed<lightRecord>();
    light.light_id = first.lightId;
    light.light_type = first.lightType;
    light.us_id = first.usId;
    light.fade = first.fade;
    light.room_id = first.roomId;
    copyRecordText(light.light_remark, first.remark);
    copyRecordText(light.icon_name_of_light_on, first.iconOn);
    copyRecordText(light.icon_name_of_light_off, first.iconOff);
    fillLightRow(light, 0, first);

    // The stored brightness is read before the switch because the HSB and DALI cases overwrite
    // slot 0 with one of its packed parts.
    const int stored = light.brightness[0];
    switch (light.light_type) {
    case LightRgb:
        // Slots 1 and up are asked for by rgb value index + 1, so slot 0 corresponds to rgb 1. A
        // channel that is not found leaves its slot zero.
        for (int index = 1; index < LightRecordRows; ++index) {
            LightChannelRow row;
            if (channelRow(index + 1, row))
                fillLightRow(light, index, row);
        }
        break;
    case LightHsbRgb:
        // The stored value packs three bytes from high to low: 1193046 (0x123456) splits into 18,
        // 52 and 86.
        light.brightness[0] = (stored / 65536) % 256;
        light.brightness[1] = (stored / 256) % 256;
        light.brightness[2] = stored % 256;
        break;
    case LightDaliDt8:
        // Two bytes from high to low: 1000 gives 3 in slot 0 and 232 in slot 1.
        light.brightness[0] = (stored / 256) % 256;
        light.brightness[1] = stored % 256;
        break;
    // Other types keep the stored brightness unchanged in slot 0.
    default:
        break;
    }
    return light;
}

airConditionerRecord airConditionerFromRow(const ClimateRow &row)
{
    // Fields are copied one to one with no correction; the loaders apply corrections afterwards.
    auto ac = zeroed<airConditionerRecord>();
    ac.temperature_unit = row.temperatureUnit;
    ac.status = row.status;
    ac.mode = row.mode;
    ac.speed = row.speed;
    ac.current_temperature = row.setPoint;
    ac.current_cool_temperature = row.coolSetPoint;
    ac.current_heat_temperature = row.heatSetPoint;
    ac.current_auto_temperature = row.autoSetPoint;
    ac.current_dry_temperature = row.drySetPoint;
    ac.air_conditioner_type = row.type;
    ac.original_type = row.originalType;
    ac.subnet_id = row.subnet;
    ac.device_id = row.device;
    ac.channel = row.channel;
    ac.air_conditioner_no = row.number;
    ac.room_temperature = row.roomTemperature;
    ac.room_temperature_type = row.roomTemperatureType;
    ac.room_id = row.roomId;
    copyRecordText(ac.remark, row.remark);
    copyRecordText(ac.function, row.function);
    copyRecordText(ac.high_limit, row.highLimit);
    copyRecordText(ac.low_limit, row.lowLimit);
    copyRecordText(ac.version, row.version);
    return ac;
}

QList<airConditionerRecord> airConditionerRecords(const QList<ClimateRow> &rows)
{
    QList<airConditionerRecord> records;
    for (const ClimateRow &row : rows)
        records.append(airConditionerFromRow(row));
    return records;
}

// The rows of the room's devices of the kind; none, logged, when they cannot be read.
QList<ClimateRow> climateRowsOrNone(int roomId, ClimateKind kind)
{
    const StoreRead<QList<ClimateRow>> rows = ClimateStore::loadRows(roomId, kind);
    // A failed read comes back as an empty list, so callers cannot tell it from a room without
    // such devices; only the log shows the difference.
    if (rows.ok())
        return *rows;
    qWarning() << "The climate devices of room" << roomId << "could not be read:" << rows.error();
    return {};
}

namespace {

// The corrections of the loaded copies: an infra-red unit's set points, and the limits of an empty limit text.
QList<airConditionerRecord> correctedAirConditioners(const QList<ClimateRow> &rows)
{
    QList<airConditionerRecord> records = airConditionerRecords(rows);
    for (airConditionerRecord &ac : records) {
        const bool infrared = ac.air_conditioner_type == AirConditionerInfrared;
        if (infrared) {
            correctInfraredSetPoints(ac);
        }
        // An empty limit text gets three dash-joined defaults: 30-30-30 and 17-17-17 for an
        // infra-red unit, 60-60-60 and 0-0-0 otherwise. Limits already stored are kept as they
        // are, whatever their values.
        const int high = infrared ? 30 : 60;
        const int low = infrared ? 17 : 0;
        if (ac.high_limit[0] == '\0')
            copyRecordText(ac.high_limit, QString::asprintf("%d-%d-%d", high, high, high));
        if (ac.low_limit[0] == '\0')
            copyRecordText(ac.low_limit, QString::asprintf("%d-%d-%d", low, low, low));
    }
    return records;
}

QList<airConditionerRecord> correctedFloorHeatings(const QList<ClimateRow> &rows)
{
    QList<airConditionerRecord> records = airConditionerRecords(rows);
    for (airConditionerRecord &fh : records) {
        // Floor heating limits get a single default value, 60 high and 0 low, and no set point
        // correction.
        if (fh.high_limit[0] == '\0')
            copyRecordText(fh.high_limit, QString::asprintf("%d", 60));
        if (fh.low_limit[0] == '\0')
            copyRecordText(fh.low_limit, QString::asprintf("%d", 0));
    }
    return records;
}

} // namespace

QList<airConditionerRecord> loadAirConditionerRecords(int roomId)
{
    return correctedAirConditioners(climateRowsOrNone(roomId, ClimateKind::AirConditioners));
}

QList<airConditionerRecord> loadFloorHeatingRecords(int roomId)
{
    return correctedFloorHeatings(climateRowsOrNone(roomId, ClimateKind::FloorHeatings));
}

QList<lightRecord> loadLightRecords(int roomId)
{
    QList<lightRecord> records;
    const StoreRead<QVector<LightChannelRow>> lights = DeviceStore::addressedRoomLightRows(roomId);
    // The panels of a room whose lights cannot be read show none; the connection has logged why.
    if (!lights.ok()) {
        qWarning() << "The lights of room" << roomId << "could not be read:" << lights.error();
        return records;
    }
    for (const LightChannelRow &first : *lights) {
        // Each RGB channel costs its own store call. A failed read and a missing row both give
        // false, so the slot stays zero.
        records.append(lightFromRows(first, [&](int rgb, LightChannelRow &row) {
            // A channel row that cannot be read stays zero, as a missing one does.
            const StoreRead<std::optional<LightChannelRow>> channel =
                DeviceStore::lightChannelRow(roomId, first.lightId, rgb);
            if (!channel.ok() || !channel->has_value())
                return false;
            row = **channel;
            return true;
        }));
    }
    return records;
}

QList<moodRecord> loadMoodRecords(int roomId)
{
    QList<moodRecord> records;
    const StoreRead<QList<StoredMood>> moods = MoodStore::loadOfRoom(roomId);
    if (!moods.ok())
        qWarning() << "The moods of room" << roomId << "could not be read:" << moods.error();
    // After a failed read the loop runs over an empty list, so the room gets no moods.
    for (const StoredMood &stored : moods.ok() ? *moods : QList<StoredMood>()) {
        // Only the mood's flags, ids and texts are set; every other field of moodRecord stays
        // zero.
        auto mood = zeroed<moodRecord>();
        mood.mood_id = stored.moodId;
        mood.light_bool = stored.light;
        mood.ac1_bool = stored.ac1;
        mood.ac2_bool = stored.ac2;
        mood.floor_heat1_bool = stored.floorHeat1;
        mood.floor_heat2_bool = stored.floorHeat2;
        mood.curtain_bool = stored.curtain;
        mood.audio_bool = stored.audio;
        mood.diy_bool = stored.diy;
        mood.room_id = stored.roomId;
        copyRecordText(mood.mood_name, stored.name);
        copyRecordText(mood.mood_icon_name, stored.iconName);
        records.append(mood);
    }
    return records;
}

namespace {

// A null pointer leaves that half of the record zero, which is how a room without that switch
// appears. The master copies no type. Each value is cut to a byte by quint8, so 300 becomes 44.
occupationMasterRecord occupationMasterFrom(int roomId, const StoredSwitch *occupation, const StoredSwitch *master)
{
    auto record = zeroed<occupationMasterRecord>();
    record.room_id = roomId;
    if (occupation) {
        record.occupation_type = quint8(occupation->type);
        record.occupation_subnet_id = quint8(occupation->subnet);
        record.occupation_device_id = quint8(occupation->device);
        record.occupation_channel = quint8(occupation->channel);
        record.occupation_status = quint8(occupation->status);
    }
    if (master) {
        record.master_subnet_id = quint8(master->subnet);
        record.master_device_id = quint8(master->device);
        record.master_channel = quint8(master->channel);
        record.master_status = quint8(master->status);
    }
    return record;
}

} // namespace

occupationMasterRecord loadOccupationMasterRecord(int roomId)
{
    // A room should have one row of each; when an editor left more, the oldest row is the room's.
    // A switch that cannot be read is shown as a room without one: there is no address to ask.
    const StoreRead<std::optional<StoredSwitch>> occupation = DeviceStore::readOccupation(roomId);
    if (!occupation.ok())
        qWarning() << "The occupancy sensor of room" << roomId << "could not be read:" << occupation.error();
    const StoreRead<std::optional<StoredSwitch>> master = DeviceStore::readMaster(roomId);
    if (!master.ok())
        qWarning() << "The master switch of room" << roomId << "could not be read:" << master.error();
    // The pointers reach into the two StoreRead values, which live until occupationMasterFrom
    // returns.
    return occupationMasterFrom(roomId, occupation.ok() && *occupation ? &**occupation : nullptr,
                                master.ok() && *master ? &**master : nullptr);
}

// The occupancy record is loaded for every mode. The mode only picks the device list, and any
// other mode leaves both lists empty.
RoomDeviceRecords loadRoomDeviceRecords(int roomId, int mode)
{
    RoomDeviceRecords room;
    room.roomId = roomId;
    room.occupancy = loadOccupationMasterRecord(roomId);
    switch (mode) {
    case RoomItemLights:
        room.lights = loadLightRecords(roomId);
        break;
    case RoomItemAirConditioners:
        room.climate = loadAirConditionerRecords(roomId);
        break;
    case RoomItemFloorHeatings:
        room.climate = loadFloorHeatingRecords(roomId);
        break;
    default:
        break;
    }
    return room;
}

namespace {

// The rows of a read of many rooms; none, logged, when they cannot be read (each room then loads as one whose own
// read failed).
template <typename Rows> Rows rowsOrNone(const StoreRead<Rows> &read, const char *what, int rooms)
{
    if (read.ok())
        return *read;
    qWarning() << "The" << what << "of" << rooms << "rooms could not be read:" << read.error();
    return Rows();
}

} // namespace

QVector<RoomDeviceRecords> loadRoomsDeviceRecords(const QVector<int> &roomIds, int mode)
{
    // The count is used only in the warnings.
    const int count = roomIds.size();
    // There is one bulk read per kind, keyed by room id. A room missing from a hash loads as if it
    // had none of that kind.
    const QHash<int, StoredSwitch> occupations =
        rowsOrNone(DeviceStore::occupationsOfRooms(roomIds), "occupancy sensors", count);
    const QHash<int, StoredSwitch> masters = rowsOrNone(DeviceStore::mastersOfRooms(roomIds), "master switches", count);
    QHash<int, QVector<LightChannelRow>> lights;
    QHash<int, QVector<LightChannelRow>> channelRows;
    QHash<int, QList<ClimateRow>> climate;
    switch (mode) {
    case RoomItemLights: {
        lights = rowsOrNone(DeviceStore::addressedLightRowsOfRooms(roomIds), "lights", count);
        // The channel rows are read only for the rooms that have an RGB light.
        QVector<int> withRgb;
        // Breaking at a room's first RGB light adds each room id only once.
        for (auto it = lights.cbegin(); it != lights.cend(); ++it) {
            for (const LightChannelRow &first : it.value()) {
                if (first.lightType == LightRgb) {
                    withRgb.append(it.key());
                    break;
                }
            }
        }
        // With no RGB light in any room, no channel read is made and channelRows stays empty.
        if (!withRgb.isEmpty()) {
            // A channel row that cannot be read stays zero, as a missing one does.
            channelRows = rowsOrNone(DeviceStore::lightChannelRowsOfRooms(withRgb), "light channel rows", count);
        }
        break;
    }
    case RoomItemAirConditioners:
        climate =
            rowsOrNone(ClimateStore::loadRowsOfRooms(roomIds, ClimateKind::AirConditioners), "air conditioners", count);
        break;
    case RoomItemFloorHeatings:
        climate =
            rowsOrNone(ClimateStore::loadRowsOfRooms(roomIds, ClimateKind::FloorHeatings), "floor heatings", count);
        break;
    default:
        break;
    }

    QVector<RoomDeviceRecords> rooms;
    rooms.reserve(count);
    // Rooms come out in the order of roomIds, with duplicates repeated, each looked up in the
    // hashes built above.
    for (const int roomId : roomIds) {
        RoomDeviceRecords room;
        room.roomId = roomId;
        const auto occupation = occupations.constFind(roomId);
        const auto master = masters.constFind(roomId);
        room.occupancy = occupationMasterFrom(roomId, occupation != occupations.cend() ? &*occupation : nullptr,
                                              master != masters.cend() ? &*master : nullptr);
        switch (mode) {
        case RoomItemLights: {
            // value() gives an empty vector for a room without channel rows, so its RGB slots stay
            // zero.
            const QVector<LightChannelRow> channels = channelRows.value(roomId);
            for (const LightChannelRow &first : lights.value(roomId)) {
                room.lights.append(lightFromRows(first, [&](int rgb, LightChannelRow &row) {
                    // The first row stored for the light and rgb value, as lightChannelRow reads it.
                    for (const LightChannelRow &channel : channels) {
                        // A channel row matches on both the light id and the rgb value, since the
                        // rows of every RGB light in the room are in one vector.
                        if (channel.lightId == first.lightId && channel.rgb == rgb) {
                            row = channel;
                            return true;
                        }
                    }
                    return false;
                }));
            }
            break;
        }
        case RoomItemAirConditioners:
            // These are the same corrections the single-room loaders apply, so both paths give
            // equal records.
            room.climate = correctedAirConditioners(climate.value(roomId));
            break;
        case RoomItemFloorHeatings:
            room.climate = correctedFloorHeatings(climate.value(roomId));
            break;
        default:
            break;
        }
        rooms.append(room);
    }
    return rooms;
}
