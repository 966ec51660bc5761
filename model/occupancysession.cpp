/*
 * Polls and switches a room's occupation sensor and master switch over the bus, inside the
 * DeviceSession refresh and set cycle. setDevices() has to run first, so that the dispatcher
 * routes both devices' frames to handleFrame(). stepFlags records which part has answered. Polls
 * ask the occupation part first and the master part after it, and a part with an all-zero address
 * counts as answered from the start. Each reply updates the record, stores the status, emits
 * statusChanged and writes a log entry when the store accepted it. finished is set once both parts
 * are known, or when a master control is confirmed.
 */
#include "model/occupancysession.h"

#include "core/devicestore.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "devicelink/buscommands.h"
#include "model/busframe.h"
#include "model/devicelogging.h"

#include <QCoreApplication>

#include <cstring>

namespace {

enum : quint16 {
    ReadOccupationReply = 0x012D,
};

constexpr quint8 AckMarker = 0xF8;
constexpr quint8 OccupationBit = 1u << 0;
constexpr quint8 MasterBit = 1u << 1;

// An all-zero address means the part is not set up at all; allSet needs all three fields, so a
// partly filled address passes neither test.
bool allZero(quint8 subnet, quint8 device, quint8 channel)
{
    return subnet == 0 && device == 0 && channel == 0;
}

bool allSet(quint8 subnet, quint8 device, quint8 channel)
{
    return subnet != 0 && device != 0 && channel != 0;
}

// The log keys and texts are those the strip has always written, in its translation context.
QString stripText(const char *text)
{
    return QCoreApplication::translate("OccupationMasterItem", text);
}

} // namespace

OccupancySession::OccupancySession(FrameDispatcher &dispatcher, QObject *parent)
    // The strip shows its parts as unknown until they are read: there is nothing to show first.
    : DeviceSession(false, dispatcher, parent, FirstShowing::NotDue)
{
    // A zeroed record has neither part configured until setDevices() gives it addresses.
    std::memset(&record, 0, sizeof record);
}

OccupancySession::~OccupancySession() = default;

bool OccupancySession::isOccupationConfigured() const
{
    return allSet(record.occupation_subnet_id, record.occupation_device_id, record.occupation_channel);
}

bool OccupancySession::isMasterConfigured() const
{
    return allSet(record.master_subnet_id, record.master_device_id, record.master_channel);
}

void OccupancySession::setDevices(const occupationMasterRecord &devices)
{
    record = devices;
    FrameDispatcher &dispatcher = frameDispatcher();
    // Removing first keeps frames from a previous record's devices away from this session before
    // the new pair is registered.
    dispatcher.remove(this);
    dispatcher.add(this, record.occupation_subnet_id, record.occupation_device_id);
    dispatcher.add(this, record.master_subnet_id, record.master_device_id);
}

void OccupancySession::restartRefresh()
{
    stopRefresh();
    if (isOccupationConfigured()) {
        // The absent part's bit is set in advance so sendPollRequest() never asks it and both bits
        // can still be reached. With neither part fully set up, the refresh is marked finished at
        // once.
        if (allZero(record.master_subnet_id, record.master_device_id, record.master_channel))
            stepFlags |= MasterBit;
    } else if (isMasterConfigured()) {
        if (allZero(record.occupation_subnet_id, record.occupation_device_id, record.occupation_channel))
            stepFlags |= OccupationBit;
    } else {
        finished = true;
    }
    startRefresh();
}

void OccupancySession::sendMasterRead()
{
    sendReadChannelStatus(record.master_subnet_id, record.master_device_id);
}

void OccupancySession::sendPollRequest()
{
    // The master is read only once OccupationBit is set. A relay-channel sensor is read through
    // its channel status, and every other type through the occupation read.
    if (!(stepFlags & OccupationBit)) {
        if (record.occupation_type == OccupationRelayChannel)
            sendReadChannelStatus(record.occupation_subnet_id, record.occupation_device_id);
        else
            sendReadOccupation(record.occupation_subnet_id, record.occupation_device_id);
    } else if (!(stepFlags & MasterBit)) {
        sendMasterRead();
    }
}

void OccupancySession::sendControlFrame()
{
    // Without a fully addressed master there is nothing to switch, so the control ends and its
    // timer stops.
    if (!isMasterConfigured()) {
        finished = true;
        setTimer.stop();
        return;
    }
    // On sends level 100; Off and unknown both send 0.
    sendSingleChannelControl(record.master_subnet_id, record.master_device_id, record.master_channel,
                             record.master_status == OccupationMasterOn ? 100 : 0);
}

QString OccupancySession::partName(int part) const
{
    if (part == OccupationPart)
        return QString::asprintf("occupation(%d-%d)", record.occupation_subnet_id, record.occupation_device_id);
    return QString::asprintf("master(%d-%d)", record.master_subnet_id, record.master_device_id);
}

QString OccupancySession::deviceName() const
{
    // Names the part that polling is waiting on: the sensor until it answers, then the master.
    return partName(stepFlags & OccupationBit ? MasterPart : OccupationPart);
}

void OccupancySession::connectionLost(bool control)
{
    // A lost control always concerns the master. A lost poll concerns the first part that has not
    // answered yet.
    if (control) {
        // Without a master switch the control ends at its first tick, whatever the count says.
        if (isMasterConfigured())
            reportLost(MasterPart);
        else
            finished = true;
    } else if (!(stepFlags & OccupationBit)) {
        reportLost(OccupationPart);
    } else if (!(stepFlags & MasterBit)) {
        reportLost(MasterPart);
    }
}

void OccupancySession::reportLost(int part)
{
    // The notice goes out before the unknown status is stored, whether or not the store succeeds.
    emit gBroadcastSocket.signalsInformation(partName(part) + " lost connection");
    bool stored = false;
    if (part == OccupationPart) {
        record.occupation_status = OccupationMasterUnknown;
        stored = storeOccupationStatus(record.occupation_type);
    } else {
        record.master_status = OccupationMasterUnknown;
        stored = storeMasterStatus();
    }
    emit statusChanged();
    if (stored)
        writeStatusLog(part);
}

void OccupancySession::switchMaster()
{
    // Anything other than On becomes On, so an unknown master switches on: Unknown → On, On → Off.
    record.master_status = record.master_status == OccupationMasterOn ? OccupationMasterOff : OccupationMasterOn;
    emit statusChanged();
    restartSetStatus();
}

void OccupancySession::takeOccupation(int type)
{
    const bool stored = storeOccupationStatus(type);
    emit statusChanged();
    if (stored)
        writeStatusLog(OccupationPart);
}

void OccupancySession::takeMaster()
{
    const bool stored = storeMasterStatus();
    emit statusChanged();
    if (stored)
        writeStatusLog(MasterPart);
}

void OccupancySession::handleFrame(const BusFrame &frame)
{
    // Both can be true when the sensor and the master share a device; the channel-status case
    // relies on that.
    const bool fromOccupation = frame.isFrom(record.occupation_subnet_id, record.occupation_device_id);
    const bool fromMaster = frame.isFrom(record.master_subnet_id, record.master_device_id);
    const quint8 occupationChannel = record.occupation_channel;
    const quint8 masterChannel = record.master_channel;

    switch (frame.opcode()) {
    case ReadOccupationReply: {
        // Marker, count, count switch numbers, then one state per switch.
        if (record.occupation_type != OccupationUniversalSwitch || !fromOccupation || !frame.carries(26))
            return;
        // The reply layout is byte 25 for the marker, byte 26 for the count, then the switch
        // numbers and then the states. With count 4 and channel 2, the state sits at byte 26 + 4 +
        // 2 = 32.
        const int count = frame.byte(26);
        if (frame.byte(25) != AckMarker || count == 0 || occupationChannel > count ||
            !frame.carries(26 + count + occupationChannel))
            return;
        // A universal switch reports an occupied room with state 0.
        const bool occupied = frame.byte(26 + count + occupationChannel) == 0;
        record.occupation_status = occupied ? OccupationMasterOn : OccupationMasterOff;
        stepFlags |= OccupationBit;
        finished = finished || (stepFlags & MasterBit);
        retries = 0;
        takeOccupation(OccupationUniversalSwitch);
        // The master read is sent at once instead of waiting for the next poll tick, and only
        // while a read is running.
        if (!finished && readRuns())
            sendMasterRead();
        break;
    }

    case BusFrame::ReadChannelStatusReply: {
        // A count of channels, then one level per channel: the level of channel n is byte 25 + n.
        const int count = frame.carries(25) ? frame.byte(25) : 0;
        const auto carriesLevel = [&frame, count](int channel) {
            return count > 0 && channel <= count && frame.carries(25 + channel);
        };
        bool occupationRead = false;
        if (record.occupation_type == OccupationRelayChannel && fromOccupation && carriesLevel(occupationChannel)) {
            record.occupation_status = frame.byte(25 + occupationChannel) ? OccupationMasterOn : OccupationMasterOff;
            stepFlags |= OccupationBit;
            finished = finished || (stepFlags & MasterBit);
            retries = 0;
            takeOccupation(OccupationRelayChannel);
            occupationRead = true;
        }
        if (fromMaster && carriesLevel(masterChannel)) {
            record.master_status = frame.byte(25 + masterChannel) ? OccupationMasterOn : OccupationMasterOff;
            stepFlags |= MasterBit;
            finished = finished || (stepFlags & OccupationBit);
            retries = 0;
            takeMaster();
        }
        // When the master sits on the sensor's device, the same frame has already answered it.
        if (occupationRead && !finished && readRuns())
            sendMasterRead();
        break;
    }

    case BusFrame::SingleChannelControlReply:
        // Channel, marker, level.
        if (!frame.carries(27) || frame.byte(26) != AckMarker)
            return;
        // A relay sensor's control reply updates and stores its status but sets no step flag,
        // unlike the master's reply, which ends the control.
        if (record.occupation_type == OccupationRelayChannel && fromOccupation && frame.byte(25) == occupationChannel) {
            record.occupation_status = frame.byte(27) ? OccupationMasterOn : OccupationMasterOff;
            takeOccupation(OccupationRelayChannel);
        }
        if (fromMaster && frame.byte(25) == masterChannel) {
            record.master_status = frame.byte(27) ? OccupationMasterOn : OccupationMasterOff;
            // A confirmed master level finishes the session regardless of the occupation step.
            finished = true;
            retries = 0;
            takeMaster();
        }
        break;

    default:
        break;
    }
}

bool OccupancySession::storeOccupationStatus(int type)
{
    QString error;
    // The error text is dropped; only noteStateStored()'s verdict decides whether a log entry
    // follows.
    return noteStateStored(DeviceStore::storeOccupationStatus(record.occupation_status, record.occupation_subnet_id,
                                                              record.occupation_device_id, record.occupation_channel,
                                                              type, error));
}

bool OccupancySession::storeMasterStatus()
{
    QString error;
    return noteStateStored(DeviceStore::storeMasterStatus(record.master_status, record.master_subnet_id,
                                                          record.master_device_id, record.master_channel, error));
}

void OccupancySession::writeStatusLog(int part)
{
    QString event;
    if (part == OccupationPart) {
        switch (record.occupation_status) {
        case OccupationMasterOff:
            event = stripText("status is unoccupied");
            break;
        case OccupationMasterOn:
            event = stripText("status is occupied");
            break;
        // Any status other than Off or On, including the value reportLost() stores, is logged as
        // unknown; the master case below does the same.
        default:
            event = stripText("status is unknown");
            break;
        }
        // The part and event texts pass through stripText(), so they are logged as translated in
        // the strip's context.
        logDeviceEvent(stripText("occupation"), event, record.room_id, 0);
        return;
    }
    switch (record.master_status) {
    case OccupationMasterOff:
        event = stripText("status is off");
        break;
    case OccupationMasterOn:
        event = stripText("status is on");
        break;
    default:
        event = stripText("status is unknown");
        break;
    }
    logDeviceEvent(stripText("master"), event, record.room_id, 0);
}
