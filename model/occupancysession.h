#pragma once
// The bus side of a room's occupancy sensor and master switch: read once per refresh in one chain (the sensor
// first, the master switch after the sensor's reply), with the master switch switched by switchMaster and resent
// every tick until the switch acknowledges it. Whoever shows the two parts repaints on statusChanged.
//
// A part is configured when its subnet, device and channel are all non-zero. A part that stays silent for ten
// ticks is set to "Unknown" (status 0) in the record, in its rows and in the device log, and reported once. The
// statuses are stored by bus address, so every room that shares the sensor or the switch channel follows.
//
// Replies are taken only while the session listens (setListening, or a rule its owner gives: the strip that shows
// it listens while it is visible).

#include "devicelink/devicerecords.h"
#include "model/devicesession.h"

class BusFrame;

// The cycle, its ticks and its listening are those of every device session (model/devicesession.h); the session has
// no first showing and no device-information step.
class OccupancySession : public DeviceSession
{
    Q_OBJECT

public:
    // Nothing is sent until restartRefresh or switchMaster; dispatcher hands the session its parts' replies.
    explicit OccupancySession(FrameDispatcher &dispatcher, QObject *parent = nullptr);
    ~OccupancySession() override;

    // Takes a copy of the room's sensor and switch and listens to their addresses.
    void setDevices(const occupationMasterRecord &devices);
    occupationMasterRecord devices() const { return record; }
    // The record as it is now, for a repaint.
    const occupationMasterRecord &state() const { return record; }
    bool isOccupationConfigured() const;
    bool isMasterConfigured() const;

    // Reads the configured parts anew, from cleared flags.
    void restartRefresh();

    // Switches the master over (unknown counts as off, so the first switch turns it on) and sends it until the
    // switch acknowledges it.
    void switchMaster();

signals:
    // A part's status changed in the record.
    void statusChanged();

protected:
    void handleFrame(const BusFrame &frame) override;
    // The sensor's read while it is not answered, then the master switch's.
    void sendPollRequest() override;
    // The master switch's level; a session without a master switch ends the control instead.
    void sendControlFrame() override;
    // The part the read waits for: "occupation(1-2)" or "master(1-3)".
    QString deviceName() const override;
    // The part the cycle waited for is set to unknown and reported.
    void connectionLost(bool control) override;

private:
    enum Part { OccupationPart = 0, MasterPart = 1 };

    QString partName(int part) const;
    void writeStatusLog(int part);
    // The part's status into every row of its table with the part's bus address; false when it could not be
    // stored, and then no status log entry is written for it.
    [[nodiscard]] bool storeOccupationStatus(int type);
    [[nodiscard]] bool storeMasterStatus();
    // A part that never answered: status 0 in the record, its rows and the log, and one toast.
    void reportLost(int part);
    void sendMasterRead();
    // The part's new status is in the record: stored, shown and logged (a status the project refused is shown but
    // not logged).
    void takeOccupation(int type);
    void takeMaster();

    occupationMasterRecord record;
};
