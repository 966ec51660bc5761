/*
 * Reads and controls one light over the bus, for each light type the record names. A read is a
 * chain of requests: `sendPollRequest` asks for device information and then levels, row by row.
 * `handleFrame` takes each reply, marks the row's bit in `infoFlags` or `stepFlags`, and sends the
 * next request. A control (`switchTo`, `applyChosen`, `moveSlider`) changes `record` first and
 * sends frames, with RGB rows stepped one by one through `stepFlags`. The device's
 * acknowledgements end the control through `finishWith` or `rgbCompletion`, which store the level,
 * emit `stateChanged` and log the status.
 */
#include "model/lightsession.h"

#include "core/colorconversion.h"
#include "core/devicestore.h"
#include "core/messagerecord.h"
#include "devicelink/buscommands.h"
#include "model/busframe.h"
#include "model/devicelogging.h"

namespace {

// Reply opcodes that `BusFrame` does not name; `handleFrame` switches on them beside its own.
enum : quint16 {
    SceneControlReply = 0x0003,
    ColorControlReply = 0x2035,
    ReadColorStatusReply = 0x2037,
};

// Byte a control reply carries to acknowledge: at byte 26 of a single-channel reply, at byte 25 of
// a colour reply.
constexpr quint8 AckMarker = 0xF8;
// A DALI DT8 light takes its colour temperature on its channel number plus this.
constexpr int ColourTemperatureChannelOffset = 100;

// The swatch of a DALI DT8 light, from cold (value 0, 6500 K) to warm (100, 2700 K).
const QColor dt8Swatches[] = {QColor(255, 255, 255), QColor(255, 250, 208), QColor(254, 239, 96),
                              QColor(245, 190, 24),  QColor(228, 138, 0),   QColor(218, 103, 19)};

// Linear from 6500 K at value 0, falling 38 K per step: 100 gives 6500 - 3800 = 2700 K, and 50
// gives 4600 K.
int kelvinOf(int colourTemperature)
{
    return 6500 - 38 * colourTemperature;
}

// Levels 0–100 scaled to 0–255 with integer division, so 100 gives 255 and 50 gives 127.
QColor levelsToRgb(const qint32 *levels)
{
    return QColor(levels[0] * 255 / 100, levels[1] * 255 / 100, levels[2] * 255 / 100);
}

// One swatch per light type; any other type gives an invalid `QColor`.
QColor swatchOf(const lightRecord &state)
{
    switch (state.light_type) {
    case LightRgb:
        return levelsToRgb(state.brightness);
    case LightHsbRgb: {
        quint8 r, g, b;
        // `brightness[0]` is scaled from 0–100 to 0–120 (100 gives 120.0) before the conversion;
        // `brightness[1]` and `brightness[2]` are passed as they are.
        hsl240ToRgb(state.brightness[1], state.brightness[2], state.brightness[0] * 120.0f / 100.0f, &r, &g, &b);
        return QColor(r, g, b);
    }
    case LightDaliDt8:
        // Values above 100 (a reply may carry up to 255) show the warmest colour.
        return dt8Swatches[qBound(0, state.brightness[1] / 16, 5)];
    default:
        return QColor();
    }
}

} // namespace

// The fourth row counts only when its subnet, device and channel are all nonzero.
bool LightSession::hasWhiteRow() const
{
    return record.subnet_id[3] > 0 && record.device_id[3] > 0 && record.channel[3] > 0;
}

// Bounds every row loop and flag bit: one row for all but RGB lights, which have three, or four
// with a white row.
int LightSession::rowCount() const
{
    if (record.light_type != LightRgb)
        return 1;
    return hasWhiteRow() ? 4 : 3;
}

// Bit n of flags marks row n: flags 0b011 on a three-row light gives 2, and all rows marked gives
// -1.
int LightSession::firstUnmarkedRow(quint8 flags) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (!(flags & (1u << row)))
            return row;
    }
    return -1;
}

// An RGB light is on when any of its `LightRecordRows` levels is positive, the white row included
// even when `hasWhiteRow` is false.
bool LightSession::isOn() const
{
    if (record.light_type == LightRgb) {
        for (int row = 0; row < LightRecordRows; ++row) {
            if (record.brightness[row] > 0)
                return true;
        }
        return false;
    }
    return record.brightness[0] > 0;
}

QString LightSession::deviceName() const
{
    return QString::fromUtf8(record.light_remark);
}

// 0xEFFD asks for device information; any other opcode asks for channel status, and callers pass
// 0x0033 for that.
void LightSession::sendToRow(int row, quint16 opcode)
{
    if (opcode == 0xEFFD)
        sendReadDeviceInfo(record.subnet_id[row], record.device_id[row]);
    else
        sendReadChannelStatus(record.subnet_id[row], record.device_id[row]);
}

// Sends the next request of the read chain, chosen by which bits `infoFlags` and `stepFlags`
// already hold.
void LightSession::sendPollRequest()
{
    switch (record.light_type) {
    case LightOnOff:
    case LightDimmer:
        sendToRow(0, infoFlags ? 0x0033 : 0xEFFD);
        break;
    case LightRgb: {
        // Device information of every RGB row comes first, then the status of each row not yet in
        // `stepFlags`; with both complete, nothing is sent.
        const int infoRow = firstUnmarkedRow(infoFlags);
        const int stepRow = firstUnmarkedRow(stepFlags);
        if (infoRow >= 0)
            sendToRow(infoRow, 0xEFFD);
        else if (stepRow >= 0)
            sendToRow(stepRow, 0x0033);
        break;
    }
    case LightHsbRgb:
        if (infoFlags)
            sendReadColorStatus(record.subnet_id[0], record.device_id[0], record.channel[0]);
        else
            sendToRow(0, 0xEFFD);
        break;
    case LightScene:
        // A scene light is never read: its read ends at once.
        finished = true;
        break;
    case LightDaliDt8:
        if (!infoFlags)
            sendToRow(0, 0xEFFD);
        break;
    default:
        break;
    }
}

// Sends one control frame per call; an RGB light sends its first row not in `stepFlags`, so the
// acknowledgements step through the rows.
void LightSession::sendControlFrame()
{
    const int subnet = record.subnet_id[0];
    const int device = record.device_id[0];
    switch (record.light_type) {
    case LightOnOff:
    case LightDimmer:
        sendSingleChannelControl(subnet, device, record.channel[0], record.brightness[0]);
        break;
    case LightRgb: {
        const int row = firstUnmarkedRow(stepFlags);
        if (row >= 0)
            sendSingleChannelControl(record.subnet_id[row], record.device_id[row], record.channel[row],
                                     record.brightness[row]);
        break;
    }
    case LightHsbRgb:
        sendColorControl(subnet, device, record.channel[0], record.brightness[0], record.brightness[1],
                         record.brightness[2]);
        break;
    case LightScene:
        // A positive level sends the record's `us_id` as the scene; zero sends scene 0.
        sendSceneControl(subnet, device, record.channel[0], record.brightness[0] > 0 ? record.us_id : 0);
        break;
    case LightDaliDt8:
        // Bit 0 of `stepFlags`, set by the colour temperature slider, picks the colour temperature
        // channel: channel 3 sends `brightness[1]` on channel 103.
        if (stepFlags & 1)
            sendSingleChannelControl(subnet, device, record.channel[0] + ColourTemperatureChannelOffset,
                                     record.brightness[1]);
        else
            sendSingleChannelControl(subnet, device, record.channel[0], record.brightness[0]);
        break;
    default:
        break;
    }
}

// Rows go to the store counted from 1 (row 0 becomes 1), and -1 stands for the whole light;
// callers log the status only when this returns true.
bool LightSession::storeBrightness(int value, int row)
{
    QString error;
    return noteStateStored(
        DeviceStore::storeLightBrightness(record.room_id, record.light_id, value, row >= 0 ? row + 1 : -1, error));
}

// Keeps in the record, for that row, the frame's source device type and its device information
// text.
void LightSession::storeDeviceInfo(int row, const BusFrame &frame)
{
    record.original_type[row] = frame.sourceDeviceType();
    copyRecordText(record.version[row], QString::fromLatin1(frame.deviceInfoText()));
}

// Only an RGB light stores per row (row 0 becomes 1); other lights pass -1.
void LightSession::storeDeviceInfoRow(int row, bool ofRgbLight)
{
    // Only the light editor reads the stored copy: when it cannot be written it stays as it was, and the read of the
    // device goes on.
    QString error;
    noteStateStored(DeviceStore::storeLightDeviceInfo(record.room_id, record.light_id, record.original_type[row],
                                                      QString::fromUtf8(record.version[row]), ofRgbLight ? row + 1 : -1,
                                                      error));
}

void LightSession::handleFrame(const BusFrame &frame)
{
    const int type = record.light_type;
    // Whether the frame came from row 0's subnet and device; the single-row types accept replies
    // only from there.
    const bool fromRow0 = frame.isFrom(record.subnet_id[0], record.device_id[0]);
    const int channel0 = record.channel[0];

    // A control abandons the read chain in progress, and the replies of that chain still on their way are not its
    // acknowledgement: taken as one, a level read before the control ended the control (no frame sent again, however
    // many went unanswered) and put the old level back in the record.
    const quint16 opcode = frame.opcode();
    if (controlRuns() && !isRefreshFinished() &&
        (opcode == BusFrame::ReadDeviceInfoReply || opcode == BusFrame::ReadChannelStatusReply ||
         opcode == ReadColorStatusReply))
        return;

    switch (opcode) {
    case BusFrame::ReadDeviceInfoReply:
        // Device information marks bit 0, after which the chain goes on to the status read (or
        // colour status) unless the read has stopped or ended.
        if (type == LightOnOff || type == LightDimmer || type == LightHsbRgb) {
            if (!fromRow0)
                return;
            storeDeviceInfo(0, frame);
            infoFlags |= 1;
            retries = 0;
            storeDeviceInfoRow(0, false);
            if (!finished && readRuns())
                sendPollRequest();
        } else if (type == LightDaliDt8) {
            if (!fromRow0)
                return;
            // The device information is all a DALI DT8 light reads.
            storeDeviceInfo(0, frame);
            infoFlags |= 1;
            retries = 0;
            finished = true;
            storeDeviceInfoRow(0, false);
        } else if (type == LightRgb) {
            bool matched = false;
            for (int row = 0; row < rowCount(); ++row) {
                if (!frame.isFrom(record.subnet_id[row], record.device_id[row]))
                    continue;
                matched = true;
                storeDeviceInfo(row, frame);
                infoFlags |= quint8(1u << row);
                storeDeviceInfoRow(row, true);
            }
            if (!matched || finished)
                return;
            retries = 0;
            if (!readRuns())
                return;
            const int infoRow = firstUnmarkedRow(infoFlags);
            sendToRow(infoRow >= 0 ? infoRow : 0, infoRow >= 0 ? 0xEFFD : 0x0033);
        }
        break;

    case BusFrame::ReadChannelStatusReply: {
        // A count of channels, then one level per channel: the level of channel n is byte 25 + n.
        const auto carriesLevel = [&frame](int channel) {
            return frame.carries(25 + channel) && channel <= frame.byte(25);
        };
        if (type == LightOnOff || type == LightDimmer) {
            if (fromRow0 && carriesLevel(channel0))
                acceptLevel(frame.byte(25 + channel0));
        } else if (type == LightRgb) {
            // Status replies mark rows with `control` false, so the chain's next step is a read,
            // not a control frame.
            acceptRgbLevels(
                frame, [&](int row) { return carriesLevel(record.channel[row]); },
                [&](int row) { return frame.byte(25 + record.channel[row]); }, false);
        }
        break;
    }

    case BusFrame::SingleChannelControlReply:
        // Channel, marker, level.
        if (!frame.carries(27) || frame.byte(26) != AckMarker)
            return;
        if (type == LightOnOff || type == LightDimmer) {
            if (!fromRow0 || frame.byte(25) != channel0)
                return;
            // While a slider's level waits, the acknowledgement is an earlier frame's: the level shown is still to go.
            if (controlRuns() && changeWaiting()) {
                // `acknowledged` takes the device's level while `record` keeps the slider's
                // waiting value; `takeEarlierControl` stores that level without ending the
                // control.
                acknowledged.set([&frame](lightRecord &state) { state.brightness[0] = frame.byte(27); });
                takeEarlierControl(frame.byte(27));
                return;
            }
            acceptLevel(frame.byte(27));
        } else if (type == LightRgb) {
            acceptRgbLevels(
                frame, [&](int row) { return frame.byte(25) == record.channel[row]; },
                [&](int) { return frame.byte(27); }, true);
        } else if (type == LightDaliDt8) {
            if (!fromRow0)
                return;
            // The level channel sets `level`; the colour temperature channel (channel + 100)
            // clears it; any other channel is dropped.
            const bool level = frame.byte(25) == channel0;
            if (!level && frame.byte(25) != channel0 + ColourTemperatureChannelOffset)
                return;
            acknowledged.set([&frame, level](lightRecord &state) { state.brightness[level ? 0 : 1] = frame.byte(27); });
            // What tbl_light keeps of the acknowledged level and colour temperature.
            const auto acknowledgedDt8 = [this] {
                const lightRecord state = acknowledged.with(record);
                return packDt8Brightness(state.brightness[0], state.brightness[1]);
            };
            if (controlRuns() && !finished) {
                // The level and the colour temperature go in frames of their own, and a move of one slider sends
                // the other's waiting frame first. Only the acknowledgement of the frame this control repeats ends
                // it: the other's would leave the last change unsent, shown and stored but never on the device.
                // Either is the light's state, stored and logged.
                const bool ofThisControl = level != bool(stepFlags & 1);
                if (ofThisControl && changeWaiting()) {
                    // An earlier frame of the slider whose new value still waits.
                    takeEarlierControl(acknowledgedDt8());
                    return;
                }
                if (!ofThisControl) {
                    record.brightness[level ? 0 : 1] = frame.byte(27);
                    emit stateChanged();
                    takeEarlierControl(acknowledgedDt8());
                    return;
                }
            }
            // Outside a control, or for its own frame, the record takes the value and both values
            // are stored packed together.
            record.brightness[level ? 0 : 1] = frame.byte(27);
            finishWith(packDt8Brightness(record.brightness[0], record.brightness[1]));
        }
        break;

    case SceneControlReply:
        // A scene reply must name the record's channel and either the scene sent or 0.
        if (type != LightScene || !fromRow0 || !frame.carries(26) || frame.byte(25) != channel0)
            return;
        if (frame.byte(26) != record.us_id && frame.byte(26) != 0)
            return;
        finished = true;
        retries = 0;
        acknowledged.take(record);
        if (storeBrightness(record.brightness[0]))
            writeStatusLog();
        break;

    case ColorControlReply:
    case ReadColorStatusReply:
        // A colour reply carries the marker at byte 25, the channel at byte 26 and the three
        // values at bytes 30–32, which are stored packed.
        if (type != LightHsbRgb || !fromRow0 || !frame.carries(32) || frame.byte(25) != AckMarker ||
            frame.byte(26) != channel0)
            return;
        record.brightness[0] = frame.byte(30);
        record.brightness[1] = frame.byte(31);
        record.brightness[2] = frame.byte(32);
        finishWith(packHsbBrightness(record.brightness[0], record.brightness[1], record.brightness[2]));
        break;

    default:
        break;
    }
}

void LightSession::acceptLevel(int level)
{
    record.brightness[0] = level;
    finishWith(level);
}

// Ends the read or the control: `stateChanged` is emitted even when the store fails, but the
// status is logged only when it succeeded.
void LightSession::finishWith(int storedBrightness)
{
    finished = true;
    retries = 0;
    // What ends the control is stored as the record has it.
    acknowledged.take(record);
    const bool stored = storeBrightness(storedBrightness);
    emit stateChanged();
    if (stored)
        writeStatusLog();
}

// The store call stands before `&&`, so every matched row is stored even after another row's store
// failed; `stored` ends up false if any store failed.
void LightSession::acceptRgbLevels(const BusFrame &frame, const std::function<bool(int row)> &accepts,
                                   const std::function<int(int row)> &level, bool control)
{
    bool matched = false;
    bool stored = true;
    for (int row = 0; row < rowCount(); ++row) {
        if (!frame.isFrom(record.subnet_id[row], record.device_id[row]) || !accepts(row))
            continue;
        matched = true;
        record.brightness[row] = level(row);
        stepFlags |= quint8(1u << row);
        stored = storeBrightness(record.brightness[row], row) && stored;
    }
    if (matched)
        rgbCompletion(control, stored);
}

// Once every row is in `stepFlags` the light finishes; otherwise the next unmarked row gets a
// control frame or a status read, matching the reply's kind and only while that kind still runs.
void LightSession::rgbCompletion(bool control, bool stored)
{
    if (allRowsMarked(stepFlags)) {
        finished = true;
        retries = 0;
        acknowledged.take(record);
        if (stored)
            writeStatusLog();
    }
    emit stateChanged();
    if (finished)
        return;
    retries = 0;
    const int row = firstUnmarkedRow(stepFlags);
    if (control && controlRuns())
        sendSingleChannelControl(record.subnet_id[row], record.device_id[row], record.channel[row],
                                 record.brightness[row]);
    else if (!control && readRuns())
        sendToRow(row, 0x0033);
}

// Only whether level is positive counts here: off saves the current level and sets 0, on restores
// the saved one or 100. A dimmer at 60 switched off and on again returns to 60.
void LightSession::setLightLevel(int level)
{
    switch (record.light_type) {
    case LightDimmer:
    case LightHsbRgb:
    case LightDaliDt8:
        if (level > 0) {
            record.brightness[0] = record.savedBrightness[0] > 0 ? record.savedBrightness[0] : 100;
        } else {
            record.savedBrightness[0] = record.brightness[0];
            record.brightness[0] = 0;
        }
        break;
    case LightRgb: {
        // When any row has a saved level, all rows take their saved ones (zeros stay zero);
        // otherwise every row goes to 100.
        if (level > 0) {
            bool anySaved = false;
            for (int row = 0; row < LightRecordRows; ++row)
                anySaved = anySaved || record.savedBrightness[row] > 0;
            for (int row = 0; row < LightRecordRows; ++row)
                record.brightness[row] = anySaved ? record.savedBrightness[row] : 100;
        } else {
            for (int row = 0; row < LightRecordRows; ++row) {
                record.savedBrightness[row] = record.brightness[row];
                record.brightness[row] = 0;
            }
        }
        break;
    }
    default:
        // On/off and scene lights take level as given.
        record.brightness[0] = level;
        break;
    }
    emit stateChanged();
    restartSetStatus();
}

QColor LightSession::swatchColor() const
{
    return swatchOf(record);
}

// Logs the acknowledged state: RGB levels scaled to 0–255 (100 gives 255), a DT8 temperature
// through `kelvinOf` (50 gives 4600 K).
void LightSession::writeStatusLog()
{
    const lightRecord state = acknowledged.with(record);
    QString event;
    switch (state.light_type) {
    case LightDimmer:
        event = QString("status is %1")
                    .arg(state.brightness[0] > 0 ? QString::asprintf("%d%%", state.brightness[0]) : QString("off"));
        break;
    case LightRgb:
        // The white row is not logged.
        event = QString::asprintf("status is red=%d,green=%d,blue=%d", state.brightness[0] * 255 / 100,
                                  state.brightness[1] * 255 / 100, state.brightness[2] * 255 / 100);
        break;
    case LightHsbRgb: {
        const QColor c = swatchOf(state);
        event = QString::asprintf("status is red=%d,green=%d,blue=%d", c.red(), c.green(), c.blue());
        break;
    }
    case LightDaliDt8:
        event = QString::asprintf("status is level %d%%,temperature is %d(kelvin)", state.brightness[0],
                                  kelvinOf(state.brightness[1]));
        break;
    default:
        event = QString("status is %1").arg(state.brightness[0] > 0 ? "on" : "off");
        break;
    }
    // The event is logged under "light_" followed by the light's remark, with its room.
    logDeviceEvent(QString("light_%1").arg(QString::fromUtf8(state.light_remark)), event, state.room_id, 0);
}

// Resets the retries and stores, leaving `finished` as it is, so the control goes on.
void LightSession::takeEarlierControl(int storedBrightness)
{
    retries = 0;
    if (storeBrightness(storedBrightness))
        writeStatusLog();
}

// Listens to the address of every row that `rowCount` gives for the initial record.
LightSession::LightSession(const lightRecord &initialRecord, bool listenAlways, FrameDispatcher &dispatcher,
                           QObject *parent, FirstShowing firstShowing)
    : DeviceSessionOf<lightRecord>(initialRecord, listenAlways, dispatcher, parent, firstShowing),
      acknowledged(initialRecord)
{
    for (int row = 0; row < rowCount(); ++row)
        listenTo(record.subnet_id[row], record.device_id[row]);
}

void LightSession::switchTo(int level)
{
    beginControl();
    setLightLevel(level);
}

void LightSession::applyChosen(const lightRecord &chosen)
{
    beginControl();
    record = chosen;
    emit stateChanged();
    restartSetStatus();
}

// `stopRefresh` ends any read in progress. The colour temperature slider sets bit 0 of `stepFlags`
// so the control sends its channel; the level slider does not set it here.
void LightSession::moveSlider(Slider slider, int value, const void *source)
{
    beginControl(source);
    if (slider == Slider::Level)
        record.brightness[0] = value;
    else
        record.brightness[1] = value;
    emit stateChanged();
    stopRefresh();
    if (slider == Slider::ColourTemperature)
        stepFlags |= 1;
    startDeferredControl(source);
}

void LightSession::stepScene(bool up)
{
    // Sends one step of the scene up or down, without changing the record.
    sendLightCommandF03C(record.subnet_id[0], record.device_id[0], record.channel[0], up);
}
