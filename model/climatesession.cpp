/*
 * Device sessions for climate units on the bus: a shared base for air conditioners and floor
 * heatings, which reads a unit's state through a chain of requests, takes the replies handed to
 * handleFrame, stores what they carry in the climate store and writes a log line for each state
 * the store keeps. Each subclass polls one step at a time by its infoFlags and stepFlags bits
 * (device info, then its setup replies, then status), and each reply sets its bit and asks for the
 * next step while the read still runs. Controls change the record, emit stateChanged and then send
 * infra-red keys at once or go through the base's status or deferred control paths, whose
 * acknowledgement ends them. Beside the record, which the panel shows and controls change, an
 * acknowledged state is fed with the values replies and stored infra-red keys confirm.
 */
#include "model/climatesession.h"

#include "core/climatestore.h"
#include "core/deviceconversions.h"
#include "core/globals.h"
#include "devicelink/buscommands.h"
#include "devicelink/messagerecords.h"
#include "model/busframe.h"
#include "model/devicelogging.h"
#include "model/indoorrange.h"

#include <QCoreApplication>

namespace {

// Marks the channel form of a reply: air conditioners follow it with the zero-based channel, the
// floor heatings' limits reply puts the channel before it.
constexpr quint8 ChannelMarker = 0xF8;

// The log's fan-speed texts are those the air-conditioner panel has always written, in its translation context.
QString panelText(const char *text)
{
    return QCoreApplication::translate("ACItem", text);
}

// A control of the set point: further changes of it take the deferred path without sending the waiting frame.
const char setPointSource = 0;

} // namespace

// ---- Both ------------------------------------------------------------------------------------------------------

ClimateSession::ClimateSession(const airConditionerRecord &initialRecord, bool listenAlways,
                               FrameDispatcher &dispatcher, QObject *parent, FirstShowing firstShowing)
    : DeviceSessionOf<airConditionerRecord>(initialRecord, listenAlways, dispatcher, parent, firstShowing),
      acknowledged(initialRecord)
{
    listenTo(record.subnet_id, record.device_id);
}

QString ClimateSession::deviceName() const
{
    // The remark is UTF-8 text; logState also uses it as the suffix of the log key.
    return QString::fromUtf8(record.remark);
}

void ClimateSession::storeDeviceInfo(const BusFrame &frame)
{
    // The reply's source device type replaces the one in the record, and its printable version
    // text is copied in, before both go to the store.
    record.original_type = frame.sourceDeviceType();
    copyRecordText(record.version, QString::fromLatin1(frame.deviceInfoText()));
    QString error;
    noteStateStored(ClimateStore::storeDeviceInfo(record.room_id, record.air_conditioner_no, record.original_type,
                                                  QString::fromUtf8(record.version), error));
}

void ClimateSession::storeLimits()
{
    QString error;
    noteStateStored(ClimateStore::storeLimits(record.room_id, record.air_conditioner_no,
                                              QString::fromUtf8(record.low_limit), QString::fromUtf8(record.high_limit),
                                              error));
}

bool ClimateSession::storeColumn(ClimateColumn column, int value)
{
    QString error;
    return noteStateStored(ClimateStore::storeValue(record.room_id, record.air_conditioner_no, column, value, error));
}

void ClimateSession::logState(const char *prefix, const airConditionerRecord &state,
                              const std::function<int(QString &event, const QString &unit)> &describeOn)
{
    const QString unit = temperatureUnitText(state.temperature_unit);
    // Example: prefix "ac" and remark "Hall" give the key ac_Hall.
    const QString key = QLatin1String(prefix) + '_' + QString::fromUtf8(state.remark);
    QString event = QStringLiteral("room temperature is %1%2").arg(state.room_temperature).arg(unit);
    // A status of 0 or below logs only the room temperature, with type 0, and describeOn is not
    // called.
    if (state.status <= 0) {
        logDeviceEvent(key, event + QStringLiteral(",status is off"), state.room_id, 0);
        return;
    }
    // describeOn appends the mode details to the event and returns the log type, which may come
    // from the indoor range alert.
    const int logType = describeOn(event, unit);
    logDeviceEvent(key, event, state.room_id, logType);
}

// ---- Air conditioners: reading ---------------------------------------------------------------------------------

namespace {

// Reply opcodes handleFrame dispatches on, besides the shared device-info reply.
enum : quint16 {
    TemperatureUnitReply = 0xE121,
    SupportedModesReply = 0xE125,
    SetPointLimitsReply = 0x1901,
    AcStatusReply = 0xE0ED,
    AcControlReply = 0xE0EF,
    RoomTemperatureReply = 0xE3E8,
};

} // namespace

AirConditionerSession::AirConditionerSession(const airConditionerRecord &acInfo, bool listenAlways,
                                             FrameDispatcher &dispatcher, QObject *parent, FirstShowing firstShowing)
    : ClimateSession(acInfo, listenAlways, dispatcher, parent, firstShowing)
{
}

void AirConditionerSession::sendRequest(Request request)
{
    const int subnet = record.subnet_id;
    const int device = record.device_id;
    // The requests take the channel zero-based while record.channel counts from 1, as
    // hasChannelMarker also assumes.
    const int channelIndex = record.channel - 1;
    switch (request) {
    case Request::DeviceInfo:
        sendReadDeviceInfo(subnet, device);
        break;
    case Request::TemperatureUnit:
        sendAcQueryE120(subnet, device);
        break;
    case Request::SupportedModes:
        // usesChannelForm picks the request with a channel byte or the short one; acceptsForm then
        // tells the replies apart by length.
        if (usesChannelForm())
            sendAcQueryE124(subnet, device, channelIndex);
        else
            sendAcQueryE124NoChannel(subnet, device);
        break;
    case Request::SetPointLimits:
        if (usesChannelForm())
            sendAcQuery1900(subnet, device, channelIndex);
        else
            sendAcQuery1900NoChannel(subnet, device);
        break;
    case Request::Status:
        if (usesChannelForm())
            sendAcQueryE0EC(subnet, device, channelIndex);
        else
            sendAcQueryE0ECNoChannel(subnet, device);
        break;
    case Request::RoomTemperature:
        sendAcQueryE3E7(subnet, device);
        break;
    }
}

void AirConditionerSession::sendPollRequest()
{
    // Units of other types have nothing to read; their ticks still count towards the lost connection.
    if (!isTwoWay() && !isInfrared())
        return;
    // One request per poll tick, for the first step not yet done: device info, temperature unit,
    // then for infra-red units the room temperature on every tick, and for two-way units supported
    // modes, set-point limits and then the status on every later tick.
    if (!(infoFlags & 1))
        sendRequest(Request::DeviceInfo);
    else if (!(stepFlags & 1))
        sendRequest(Request::TemperatureUnit);
    else if (isInfrared())
        sendRequest(Request::RoomTemperature);
    else if (!(stepFlags & 2))
        sendRequest(Request::SupportedModes);
    else if (!(stepFlags & 4))
        sendRequest(Request::SetPointLimits);
    else
        sendRequest(Request::Status);
}

void AirConditionerSession::continueRead(Request next)
{
    // The next step goes out only while this read runs and no reply has ended it; otherwise the
    // next poll tick picks the step from the flags.
    if (!finished && readRuns())
        sendRequest(next);
}

bool AirConditionerSession::hasChannelMarker(const BusFrame &frame) const
{
    // Channel-form replies carry the marker at byte 25 and the zero-based channel at byte 26, so a
    // reply for another channel of the same device fails here.
    return frame.byte(25) == ChannelMarker && frame.byte(26) == record.channel - 1;
}

// Example: for supported modes a channel-form unit needs length 39, byte 35 carried and its own
// marker; a short-form unit must be on channel 1 and needs length 38.
bool AirConditionerSession::acceptsForm(const BusFrame &frame, qint64 channelLength, qint64 shortLength, int last) const
{
    if (!isTwoWay())
        return false;
    if (usesChannelForm())
        return frame.length() == channelLength && frame.carries(last) && hasChannelMarker(frame);
    // The short form names no channel, so only a channel-1 record may take it.
    return record.channel == 1 && frame.length() == shortLength && frame.carries(last);
}

void AirConditionerSession::handleFrame(const BusFrame &frame)
{
    // A control of a two-way unit abandons the read chain in progress, and that chain's replies still on their way
    // are not its acknowledgement: a status read before "all on" would end the control with the old status.
    const quint16 opcode = frame.opcode();
    if (isTwoWay() && controlRuns() && !isRefreshFinished() && opcode != AcControlReply)
        return;
    switch (opcode) {
    case BusFrame::ReadDeviceInfoReply:
        storeDeviceInfo(frame);
        // Bit 0 of infoFlags: device info is in, and the poll no longer asks for it.
        infoFlags |= 1;
        retries = 0;
        if (isTwoWay() || isInfrared())
            continueRead(Request::TemperatureUnit);
        break;

    case TemperatureUnitReply:
        // A reply too short to carry the unit byte is ignored, and the step stays open for the
        // next poll.
        if (!frame.carries(25))
            return;
        record.temperature_unit = frame.byte(25);
        acknowledged.set([this](airConditionerRecord &state) { state.temperature_unit = record.temperature_unit; });
        storeColumn(ClimateColumn::TemperatureUnit, record.temperature_unit);
        stepFlags |= 1;
        retries = 0;
        if (isTwoWay())
            continueRead(Request::SupportedModes);
        else if (isInfrared())
            continueRead(Request::RoomTemperature);
        break;

    case SupportedModesReply:
        // Both forms read up to byte 35: the channel form its speed flags at 31 to 35, the short
        // form up to five speed codes from 31.
        if (!acceptsForm(frame, 39, 38, 35))
            return;
        acceptSupportedModes(frame);
        stepFlags |= 2;
        retries = 0;
        continueRead(Request::SetPointLimits);
        break;

    case SetPointLimitsReply:
        // The six limit bytes from 27 end at 32 in the channel form; from 25 they end at 30 in the
        // short form.
        if (!acceptsForm(frame, 37, 36, usesChannelForm() ? 32 : 30))
            return;
        acceptLimits(frame);
        storeLimits();
        stepFlags |= 4;
        retries = 0;
        continueRead(Request::Status);
        break;

    case AcStatusReply:
        // A unit on channel 1 may answer in either form.
        if (!isTwoWay() || record.channel < 1)
            return;
        // Example: a 39-byte status for channel 2 must hold 0xF8 at byte 25 and 1 at byte 26, with
        // fields from 27; the 37-byte short form has its fields from 25.
        if (frame.length() == 39 && frame.carries(35) && hasChannelMarker(frame))
            acceptStatus(frame, {27, 28, 29, 31, 32, 34, 35});
        else if (record.channel == 1 && frame.length() == 37 && frame.carries(33))
            acceptStatus(frame, {25, 26, 27, 29, 30, 32, 33});
        break;

    case AcControlReply: {
        if (!isTwoWay())
            return;
        // The control frame carries every setting: while a set point waits for its frame, an acknowledgement answers
        // an earlier one, whose older values must not go over those still to be sent.
        const bool earlier = controlRuns() && changeWaiting();
        StatusOffsets at;
        if (usesChannelForm() && frame.length() == 39 && frame.carries(35) && hasChannelMarker(frame))
            at = {27, 28, 29, 31, 32, 34, 35};
        else if (record.channel == 1 && frame.length() == 38 && frame.carries(34) && frame.byte(25) == ChannelMarker)
            at = {26, 27, 28, 30, 31, 33, 34};
        else
            return;
        // An earlier acknowledgement goes only to the acknowledged state, the store and the log;
        // the record keeps the values still to be sent, and the control stays open.
        if (earlier)
            acceptEarlierControl(frame, at);
        else
            acceptStatus(frame, at);
        break;
    }

    case RoomTemperatureReply: {
        if (!isInfrared() || !frame.carries(26) || frame.byte(25) != 0)
            return;
        // The byte is signed: 0xFB reads as -5 degrees.
        const int celsius = qint8(frame.byte(26));
        // The unit reports Celsius; a temperature_unit above 0 converts it to Fahrenheit for the
        // record.
        record.room_temperature = record.temperature_unit > 0 ? celsiusToFahrenheit(celsius) : celsius;
        storeColumn(ClimateColumn::RoomTemperature, record.room_temperature);
        // For infra-red units the room temperature completes the read.
        finished = true;
        retries = 0;
        emit stateChanged();
        break;
    }

    default:
        break;
    }
}

void AirConditionerSession::acceptSupportedModes(const BusFrame &frame)
{
    // Channel form: one flag byte per mode at 27 to 30 and per fan speed at 31 to 35, copied as
    // they are.
    if (usesChannelForm()) {
        for (int mode = 0; mode < 4; ++mode)
            record.modeSupported[mode] = frame.byte(27 + mode);
        for (int speed = 0; speed < 5; ++speed)
            record.speedSupported[speed] = frame.byte(31 + speed);
        return;
    }
    // Short form: a count and up to four mode codes from byte 25, a count and up to five fan-speed codes from byte
    // 30. A count larger than its field is read only as far as the field goes.
    const int modeCount = qMin<int>(frame.byte(25), 4);
    for (int i = 0; i < modeCount; ++i) {
        const int code = frame.byte(26 + i);
        // A listed code sets its flag to 1, codes past the flag arrays are skipped, and unlisted
        // flags keep their value: count 2 with codes 0 and 3 sets modeSupported[0] and [3].
        if (code <= 3)
            record.modeSupported[code] = 1;
    }
    const int speedCount = qMin<int>(frame.byte(30), 5);
    for (int i = 0; i < speedCount; ++i) {
        const int code = frame.byte(31 + i);
        if (code <= 4)
            record.speedSupported[code] = 1;
    }
}

void AirConditionerSession::acceptLimits(const BusFrame &frame)
{
    const int first = usesChannelForm() ? 27 : 25;
    // Low and high values alternate: low from first, first + 2 and first + 4, high from the bytes
    // between. Example: bytes 16 30 17 31 18 32 give low 16-17-18 and high 30-31-32.
    copyRecordText(record.low_limit,
                   QString::asprintf("%d-%d-%d", frame.byte(first), frame.byte(first + 2), frame.byte(first + 4)));
    copyRecordText(record.high_limit,
                   QString::asprintf("%d-%d-%d", frame.byte(first + 1), frame.byte(first + 3), frame.byte(first + 5)));
}

void AirConditionerSession::readStatus(const BusFrame &frame, const StatusOffsets &at, airConditionerRecord &into)
{
    into.status = frame.byte(at.status);
    into.current_cool_temperature = frame.byte(at.cool);
    // Mode in the high nibble, fan speed in the low: 0x21 gives mode 2 and speed 1.
    into.mode = frame.byte(at.modeSpeed) >> 4;
    into.speed = frame.byte(at.modeSpeed) & 0x0F;
    into.room_temperature = frame.byte(at.room);
    into.current_heat_temperature = frame.byte(at.heat);
    into.current_auto_temperature = frame.byte(at.autoMode);
    into.current_dry_temperature = frame.byte(at.dry);
}

bool AirConditionerSession::storeState(const airConditionerRecord &from)
{
    AirConditionerState state;
    state.status = from.status;
    state.coolSetPoint = from.current_cool_temperature;
    state.mode = from.mode;
    state.speed = from.speed;
    state.roomTemperature = from.room_temperature;
    state.heatSetPoint = from.current_heat_temperature;
    state.autoSetPoint = from.current_auto_temperature;
    state.drySetPoint = from.current_dry_temperature;
    QString error;
    return ClimateStore::storeAirConditionerState(from.room_id, from.air_conditioner_no, state, error);
}

void AirConditionerSession::acceptStatus(const BusFrame &frame, const StatusOffsets &at)
{
    readStatus(frame, at, record);
    acknowledged.take(record);
    const bool stored = storeState(record);
    // continueRead sends nothing further while finished is set.
    finished = true;
    retries = 0;
    emit stateChanged();
    // Only what the project holds is logged.
    if (noteStateStored(stored))
        writeStatusLog(acknowledged.with(record));
}

void AirConditionerSession::acceptEarlierControl(const BusFrame &frame, const StatusOffsets &at)
{
    // Built on a copy, so the record keeps the values still to be sent; finished stays unset and
    // the control open.
    airConditionerRecord state = acknowledged.with(record);
    readStatus(frame, at, state);
    acknowledged.take(state);
    retries = 0;
    if (noteStateStored(storeState(state)))
        writeStatusLog(state);
}

// ---- Air conditioners: controls --------------------------------------------------------------------------------

void AirConditionerSession::sendControlFrame()
{
    // Infra-red units send their keys at once and other types are not controlled: their ticks only count.
    if (!isTwoWay())
        return;
    if (usesChannelForm())
        sendAcControl(record.subnet_id, record.device_id, record.channel - 1, record);
    else
        sendAcControlNoChannel(record.subnet_id, record.device_id, record);
}

int &AirConditionerSession::setPointRef()
{
    // Reference to the current mode's set point, so changeSetPoint writes the right field: heat,
    // auto, or cool for every other mode.
    switch (record.mode) {
    case ModeHeat:
        return record.current_heat_temperature;
    case ModeAuto:
        return record.current_auto_temperature;
    default:
        return record.current_cool_temperature;
    }
}

namespace {

// The set point of a mode in a state: heat, auto, or cool for every other mode.
int setPointIn(const airConditionerRecord &state, int mode)
{
    switch (mode) {
    case ModeHeat:
        return state.current_heat_temperature;
    case ModeAuto:
        return state.current_auto_temperature;
    default:
        return state.current_cool_temperature;
    }
}

} // namespace

int AirConditionerSession::setPointOfMode(int mode) const
{
    return setPointIn(record, mode);
}

bool AirConditionerSession::modeHasSetPoint() const
{
    // Other modes send no fan speed or temperature key in the infra-red sequences.
    return record.mode == ModeCool || record.mode == ModeHeat || record.mode == ModeAuto;
}

void AirConditionerSession::keyGap() const
{
    // The emitter takes one key at a time; the sequence is short enough (at most 150 ms) to be sent in one go.
    frameDispatcher().pace().pause(InfraredKeyGap);
}

void AirConditionerSession::infraredPowerSequence()
{
    const int subnet = record.subnet_id;
    const int device = record.device_id;
    // The power key goes first; a unit switched off gets no further keys.
    sendIrAcPower(subnet, device, unitIndex(), record.status);
    if (record.status != 0) {
        keyGap();
        sendIrAcMode(subnet, device, unitIndex(), record.mode);
        if (modeHasSetPoint()) {
            keyGap();
            sendIrAcFanSpeed(subnet, device, unitIndex(), record.mode, record.speed);
            keyGap();
            sendIrAcTemperature(subnet, device, unitIndex(), record.mode, setPointOfMode(record.mode));
        }
    }
    // handleFrame reads no acknowledgement of infra-red keys, so the sent state is taken and
    // logged once the store has kept it.
    if (storeColumn(ClimateColumn::Status, record.status))
        takeSentState();
}

void AirConditionerSession::switchPower(int status)
{
    record.status = status;
    // The panel shows the new state before anything is sent.
    emit stateChanged();
    if (isInfrared())
        infraredPowerSequence();
    else
        restartSetStatus();
}

void AirConditionerSession::changeSetPoint(int value)
{
    // Fan mode has no set point to change.
    if (record.mode == ModeFan)
        return;
    setPointRef() = value;
    emit stateChanged();
    if (!isInfrared()) {
        // The read in progress is stopped before the set point goes out on the deferred path.
        stopRefresh();
        startDeferredControl(&setPointSource);
        return;
    }
    bool stored = true;
    // Only cool, heat and auto send a key and store a column; any other mode changes the record
    // and, with stored left true, still takes it as sent.
    switch (record.mode) {
    case ModeCool:
        sendIrAcTemperature(record.subnet_id, record.device_id, unitIndex(), record.mode, value);
        stored = storeColumn(ClimateColumn::CoolSetPoint, value);
        break;
    case ModeHeat:
        sendIrAcTemperature(record.subnet_id, record.device_id, unitIndex(), record.mode, value);
        stored = storeColumn(ClimateColumn::HeatSetPoint, value);
        break;
    case ModeAuto:
        sendIrAcTemperature(record.subnet_id, record.device_id, unitIndex(), record.mode, value);
        stored = storeColumn(ClimateColumn::AutoSetPoint, value);
        break;
    default:
        break;
    }
    if (stored)
        takeSentState();
}

void AirConditionerSession::chooseMode(int mode)
{
    record.mode = mode;
    emit stateChanged();
    if (!isInfrared()) {
        restartSetStatus();
        return;
    }
    // The mode key, then after the gap the set point of the new mode, which may differ from the
    // one shown before.
    sendIrAcMode(record.subnet_id, record.device_id, unitIndex(), record.mode);
    if (modeHasSetPoint()) {
        keyGap();
        sendIrAcTemperature(record.subnet_id, record.device_id, unitIndex(), record.mode, setPointOfMode(record.mode));
    }
    if (storeColumn(ClimateColumn::Mode, record.mode))
        takeSentState();
}

void AirConditionerSession::chooseSpeed(int speed)
{
    record.speed = speed;
    emit stateChanged();
    if (!isInfrared()) {
        restartSetStatus();
        return;
    }
    sendIrAcFanSpeed(record.subnet_id, record.device_id, unitIndex(), record.mode, record.speed);
    if (storeColumn(ClimateColumn::Speed, record.speed))
        takeSentState();
}

void AirConditionerSession::takeSentState()
{
    // Used after infra-red sends, where the stored state is the only confirmation.
    acknowledged.take(record);
    writeStatusLog(record);
}

void AirConditionerSession::writeStatusLog(const airConditionerRecord &state)
{
    logState("ac", state, [&state](QString &event, const QString &unit) {
        int logType = 0;
        if (state.mode == ModeFan) {
            event += QStringLiteral(",fan mode");
        } else {
            const char *modeText = state.mode == ModeHeat ? "heat" : state.mode == ModeAuto ? "auto" : "cool";
            const int setPoint = setPointIn(state, state.mode);
            event += QStringLiteral(",%1 mode,setting temperature is %2%3")
                         .arg(QLatin1String(modeText))
                         .arg(setPoint)
                         .arg(unit);
            // The alert check against the project's indoor range may append to the event and gives
            // the log type; fan mode keeps type 0.
            logType = IndoorRange::ofCurrentProject().appendAlert(event, setPoint, unit);
        }
        // Any other speed code, unknown ones included, is logged as auto.
        switch (state.speed) {
        case FanSpeedHigh:
            event += panelText(",high speed");
            break;
        case FanSpeedMedium:
            event += panelText(",medium speed");
            break;
        case FanSpeedLow:
            event += panelText(",low speed");
            break;
        default:
            event += panelText(",auto speed");
            break;
        }
        return logType;
    });
}

// ---- Floor heatings --------------------------------------------------------------------------------------------

namespace {

// Reply opcodes of a floor heating zone, besides the shared device-info reply.
enum : quint16 {
    LimitsReply = 0xA13F,
    FloorStatusReply = 0x1945,
    FloorControlReply = 0xE3D9,
};

// SecondChannelFunction opens the control acknowledgement for channels 2 and up; the function
// byte, at 26 there and at 25 for channel 1, is PowerFunction or SetPointFunction.
constexpr quint8 SecondChannelFunction = 0x23;
constexpr quint8 PowerFunction = 0x14;
constexpr quint8 SetPointFunction = 0x18;
// The status block: unit, room temperature, power, mode and four set points; the offset of its last byte.
constexpr int StatusFields = 7;

} // namespace

FloorHeatingSession::FloorHeatingSession(const airConditionerRecord &floorHeatInfo, bool listenAlways,
                                         FrameDispatcher &dispatcher, QObject *parent, FirstShowing firstShowing)
    : ClimateSession(floorHeatInfo, listenAlways, dispatcher, parent, firstShowing)
{
}

void FloorHeatingSession::sendRequest(Request request)
{
    switch (request) {
    case Request::DeviceInfo:
        sendReadDeviceInfo(record.subnet_id, record.device_id);
        break;
    case Request::Limits:
        sendFloorHeatQueryA13E(record.subnet_id, record.device_id, channelIndex());
        break;
    case Request::Status:
        sendFloorHeatQuery1944(record.subnet_id, record.device_id, channelIndex());
        break;
    }
}

void FloorHeatingSession::sendPollRequest()
{
    // Device info, then the limits, then the status on every later tick.
    if (!(infoFlags & 1))
        sendRequest(Request::DeviceInfo);
    else if (!(stepFlags & 1))
        sendRequest(Request::Limits);
    else
        sendRequest(Request::Status);
}

void FloorHeatingSession::continueRead(Request next)
{
    if (!finished && readRuns())
        sendRequest(next);
}

void FloorHeatingSession::handleFrame(const BusFrame &frame)
{
    const int channel = record.channel;
    // As for the air conditioners: the replies of an abandoned read do not acknowledge a control.
    const quint16 opcode = frame.opcode();
    // Unlike the air conditioners, every floor heating session applies this test.
    if (controlRuns() && !isRefreshFinished() && opcode != FloorControlReply)
        return;
    switch (opcode) {
    case BusFrame::ReadDeviceInfoReply:
        storeDeviceInfo(frame);
        infoFlags |= 1;
        retries = 0;
        continueRead(Request::Limits);
        break;

    case LimitsReply: {
        // The channel byte comes before the marker here, the reverse of the air conditioners.
        int first = 0;
        // Example: channel 3 needs a 33-byte reply with 2 at byte 25, the marker at 26 and limits
        // at 27 and 28; channel 1 needs 32 bytes, the marker at 25 and limits at 26 and 27.
        if (channel >= 2 && frame.length() == 33 && frame.carries(28) && frame.byte(25) == channel - 1 &&
            frame.byte(26) == ChannelMarker)
            first = 27;
        else if (channel == 1 && frame.length() == 32 && frame.carries(27) && frame.byte(25) == ChannelMarker)
            first = 26;
        else
            return;
        // Limits are single numbers here, not the three-part texts of the air conditioners.
        copyRecordText(record.low_limit, QString::number(frame.byte(first)));
        copyRecordText(record.high_limit, QString::number(frame.byte(first + 1)));
        storeLimits();
        stepFlags |= 1;
        retries = 0;
        continueRead(Request::Status);
        break;
    }

    case FloorStatusReply:
        // A zone on channel 1 may answer in either form.
        if (channel < 1)
            return;
        // Example: a 36-byte reply for channel 2 holds 1 at byte 25 and its eight status bytes at
        // 26 to 33.
        if (frame.length() == 36 && frame.carries(StatusFields + 26) && frame.byte(25) == channel - 1)
            acceptStatus(frame, 26);
        else if (channel == 1 && frame.length() == 35 && frame.carries(StatusFields + 25))
            acceptStatus(frame, 25);
        break;

    case FloorControlReply:
        // Channel 2 and up: 30 bytes, 0x23 at 25, function and value at 26 and 27; channel 1: 29
        // bytes with function and value at 25 and 26.
        if (channel >= 2 && frame.length() == 30 && frame.carries(27) && frame.byte(25) == SecondChannelFunction)
            acceptAcknowledgement(frame.byte(26), frame.byte(27));
        else if (channel == 1 && frame.length() == 29 && frame.carries(26))
            acceptAcknowledgement(frame.byte(25), frame.byte(26));
        break;

    default:
        break;
    }
}

void FloorHeatingSession::acceptStatus(const BusFrame &frame, int first)
{
    record.temperature_unit = frame.byte(first);
    record.room_temperature = frame.byte(first + 1);
    record.status = frame.byte(first + 2);
    // Mode m (1 to 4) selects the m-th of the four set points that follow; the mode itself is not kept.
    const int mode = frame.byte(first + 3);
    // Example: mode 2 takes the set point at first + 5; a mode outside 1 to 4 leaves
    // current_temperature as it was.
    if (mode >= 1 && mode <= 4)
        record.current_temperature = frame.byte(first + 3 + mode);
    acknowledged.take(record);
    QString error;
    finish(ClimateStore::storeFloorHeatingState(record.room_id, record.air_conditioner_no, record.temperature_unit,
                                                record.room_temperature, record.status, record.current_temperature,
                                                error));
}

void FloorHeatingSession::acceptAcknowledgement(int function, int value)
{
    // Acknowledgements of any other function are ignored.
    if (function != PowerFunction && function != SetPointFunction)
        return;
    // The power state and the set point go in frames of their own, and whatever control is under way the device has
    // taken the value it acknowledges: it is stored and logged as the zone's state. While a set point waits for its
    // frame, an acknowledgement answers an earlier frame: of the power, the record takes it and the set point still
    // goes out; of an earlier set point, the record keeps the value still to be sent. Otherwise either
    // acknowledgement ends the control.
    const bool ofThisControl = (function == SetPointFunction) == bool(stepFlags & 1);
    // Example: with bit 0 set and a set point waiting, a power acknowledgement is partial but not
    // of this control, so the record takes the power and the set point still goes out.
    const bool partial = controlRuns() && !finished && changeWaiting();
    const ClimateColumn column = function == PowerFunction ? ClimateColumn::Status : ClimateColumn::SetPoint;
    acknowledged.set([function, value](airConditionerRecord &state) {
        (function == PowerFunction ? state.status : state.current_temperature) = value;
    });
    if (!(partial && ofThisControl))
        (function == PowerFunction ? record.status : record.current_temperature) = value;
    QString error;
    const bool stored = ClimateStore::storeValue(record.room_id, record.air_conditioner_no, column, value, error);
    if (partial) {
        // Only a power acknowledgement changed the record in the partial case, so only it needs
        // the panel to redraw.
        if (!ofThisControl)
            emit stateChanged();
        if (noteStateStored(stored))
            writeStatusLog();
        return;
    }
    finish(stored);
}

void FloorHeatingSession::finish(bool stored)
{
    finished = true;
    retries = 0;
    emit stateChanged();
    // Only what the project holds is logged.
    if (noteStateStored(stored))
        writeStatusLog();
}

void FloorHeatingSession::sendControlFrame()
{
    // stepFlags bit 0 marks a set point to send; the power state otherwise.
    if (stepFlags & 1)
        sendFloorHeatControl18(record.subnet_id, record.device_id, channelIndex(), record.current_temperature);
    else
        sendFloorHeatControl14(record.subnet_id, record.device_id, channelIndex(), record.status);
}

void FloorHeatingSession::togglePower()
{
    // Any nonzero status toggles to 0, and 0 to 1.
    switchPower(record.status == 0 ? 1 : 0);
}

void FloorHeatingSession::switchPower(int status)
{
    // No source is passed, unlike changeSetPoint, whose repeated changes join one control through
    // setPointSource.
    beginControl();
    record.status = status;
    emit stateChanged();
    restartSetStatus();
}

void FloorHeatingSession::changeSetPoint(int value)
{
    beginControl(&setPointSource);
    record.current_temperature = value;
    emit stateChanged();
    stopRefresh();
    stepFlags |= 1;
    startDeferredControl(&setPointSource);
}

void FloorHeatingSession::writeStatusLog()
{
    const airConditionerRecord state = acknowledged.with(record);
    logState("fh", state, [&state](QString &event, const QString &unit) {
        event += QStringLiteral(",setting temperature is %1%2").arg(state.current_temperature).arg(unit);
        // The alert check may append to the event and gives the log type.
        return IndoorRange::ofCurrentProject().appendAlert(event, state.current_temperature, unit);
    });
}
