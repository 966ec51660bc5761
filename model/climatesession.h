#pragma once
// The bus side of one air conditioner or floor-heating zone of a room: one row of tbl_air_conditioner kept as a
// record, read and controlled with the cycle of DeviceSession, its replies stored in the project and its states in
// the device log. Whoever shows the device repaints on stateChanged.
//
// A reply is an answer whether or not the project database takes its values: they are kept and shown, and the
// refusal is told as the sessions tell it (noteStateStored). A reply too short for the fields it must carry is no
// answer.

#include "devicelink/devicerecords.h"
#include "model/devicesession.h"
#include "model/recordnumbers.h"

#include <cstddef>
#include <functional>

class BusFrame;
enum class ClimateColumn;

class ClimateSession : public DeviceSessionOf<airConditionerRecord>
{
    Q_OBJECT

public:
    // The record as it is now, for a repaint.
    const airConditionerRecord &state() const { return record; }

protected:
    ClimateSession(const airConditionerRecord &initialRecord, bool listenAlways, FrameDispatcher &dispatcher,
                   QObject *parent, FirstShowing firstShowing);

    QString deviceName() const override;

    // A device-info reply: keeps and stores the type and version the device reports (a refused store is noted, and
    // the reply still counts).
    void storeDeviceInfo(const BusFrame &frame);
    // Logs a state of the unit under "<prefix>_<remark>": the room temperature, then ",status is off" (log type 0)
    // for a unit that is off; for one that is on, what describeOn appends to the event, with the log type it
    // answers.
    void logState(const char *prefix, const airConditionerRecord &state,
                  const std::function<int(QString &event, const QString &unit)> &describeOn);
    // Stores one column of the device's row; false when the connection refused it (and the refusal is noted).
    bool storeColumn(ClimateColumn column, int value);
    void storeLimits();

    // The unit's state as it was last stored: what the device told (a status reply, an acknowledgement) or, for an
    // infra-red unit, what was sent; the stored row's until then. It is what the log describes: the record may
    // already hold a change still to be sent or answered, and each change the device takes is logged as the state
    // it made, whatever else is under way.
    RecordNumbers<airConditionerRecord, offsetof(airConditionerRecord, remark)> acknowledged;
};

// An air conditioner. A two-way unit (type 0) is read over the bus and controlled with whole-state frames it
// acknowledges; an infra-red unit (type 1) is read for its room temperature and controlled with key frames that
// are never answered, so what was sent is stored at once. Units of other types are neither read nor controlled.
//
// A unit on channel 2 or higher is addressed with a channel byte (channel - 1) before the payload; a unit on
// channel 1 or lower without it. The replies of a unit on channel 0 are never taken. A state (or an infra-red
// control) that could not be stored is not logged.
class AirConditionerSession : public ClimateSession
{
    Q_OBJECT

public:
    // alwaysListen: the session hears its device whatever setListening says.
    AirConditionerSession(const airConditionerRecord &record, bool alwaysListen, FrameDispatcher &dispatcher,
                          QObject *parent = nullptr, FirstShowing firstShowing = FirstShowing::Due);

    bool isTwoWay() const { return record.air_conditioner_type == AirConditionerTwoWay; }
    bool isInfrared() const { return record.air_conditioner_type == AirConditionerInfrared; }
    // The set point of the current mode: heat, auto, or cool for every other mode.
    int setPoint() const { return setPointOfMode(record.mode); }

    // Pause between two key frames of an infra-red sequence, taken at the dispatcher's pace: the thread sleeps
    // through it.
    enum { InfraredKeyGap = 50 };

    // The controls. A two-way unit's control frame carries the whole record, so a control that follows a waiting
    // set-point frame already carries the new set point: they take their own path without sending the waiting
    // frame. An infra-red unit's keys leave at once.
    void switchPower(int status);
    // The set point of the current mode; ignored in fan mode. A two-way unit's frame leaves one tick after the
    // last change.
    void changeSetPoint(int value);
    void chooseMode(int mode);
    void chooseSpeed(int speed);

protected:
    void handleFrame(const BusFrame &frame) override;
    void sendPollRequest() override;
    void sendControlFrame() override;

private:
    // The requests of the read chains, in chain order.
    enum class Request { DeviceInfo, TemperatureUnit, SupportedModes, SetPointLimits, Status, RoomTemperature };

    // The unit is addressed with a channel byte (channel 2 or higher).
    bool usesChannelForm() const { return record.channel >= 2; }
    // A reply of a request that carried the channel byte: 0xF8 and channel - 1 lead its payload.
    bool hasChannelMarker(const BusFrame &frame) const;
    // A two-way reply that is taken only in the form and length of the unit's channel, carrying its fields up to
    // offset last.
    bool acceptsForm(const BusFrame &frame, qint64 channelLength, qint64 shortLength, int last) const;

    void sendRequest(Request request);
    // Sends the next request of the read chain while the read runs and has not ended.
    void continueRead(Request next);

    // Byte offsets of the values of a status reply or acknowledgement.
    struct StatusOffsets
    {
        int status, cool, modeSpeed, room, heat, autoMode, dry;
    };
    void acceptStatus(const BusFrame &frame, const StatusOffsets &at);
    // An acknowledgement that answers an earlier control frame while a set point waits for its own: the state it
    // reports is the device's, stored and logged, but the record keeps the values still to be sent.
    void acceptEarlierControl(const BusFrame &frame, const StatusOffsets &at);
    static void readStatus(const BusFrame &frame, const StatusOffsets &at, airConditionerRecord &into);
    // Stores a state of the unit read from a status block; false when it could not be stored.
    bool storeState(const airConditionerRecord &state);
    void acceptSupportedModes(const BusFrame &frame);
    void acceptLimits(const BusFrame &frame);

    int &setPointRef();
    int setPointOfMode(int mode) const;
    bool modeHasSetPoint() const;
    int unitIndex() const { return record.channel - 1; }
    // The pause of an infra-red key sequence.
    void keyGap() const;
    void infraredPowerSequence();
    // An infra-red unit's keys are never answered: what was sent is taken as its state, stored and logged.
    void takeSentState();
    void writeStatusLog(const airConditionerRecord &state);
};

// A floor-heating zone: a two-way device, read over the bus, that acknowledges its power and set-point controls,
// which are repeated until it does.
//
// Reads of a zone on channel 2 or higher carry the channel byte (channel - 1); its controls use the second-channel
// function 0x23, which names no channel, so such zones are all controlled as the second channel. The replies of a
// zone on channel 0 are never taken.
class FloorHeatingSession : public ClimateSession
{
    Q_OBJECT

public:
    // alwaysListen: the session hears its device whatever setListening says.
    FloorHeatingSession(const airConditionerRecord &record, bool alwaysListen, FrameDispatcher &dispatcher,
                        QObject *parent = nullptr, FirstShowing firstShowing = FirstShowing::Due);

    // The controls: a set point still waiting for its first send goes out first, then the power frame.
    void togglePower();
    void switchPower(int status);
    // The set point is sent one tick after the last change.
    void changeSetPoint(int value);

protected:
    void handleFrame(const BusFrame &frame) override;
    void sendPollRequest() override;
    void sendControlFrame() override;

private:
    enum class Request { DeviceInfo, Limits, Status };

    int channelIndex() const { return record.channel - 1; }
    void sendRequest(Request request);
    // Sends the next request of the read chain while the read runs and has not ended.
    void continueRead(Request next);

    void acceptStatus(const BusFrame &frame, int first);
    void acceptAcknowledgement(int function, int value);
    // Ends a read or control with the record's values: repaints, and logs the state the device told when it was
    // stored.
    void finish(bool stored);
    void writeStatusLog();
};
