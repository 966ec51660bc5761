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
#include "model/framedispatcher.h"

#include <QObject>
#include <QTimer>

#include <functional>

class BusFrame;

class OccupancySession : public QObject, public FrameReceiver
{
    Q_OBJECT

public:
    // Nothing is sent until restartRefresh or switchMaster.
    explicit OccupancySession(QObject *parent = nullptr);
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
    // The read or the switching ended: every part answered, or the tenth frame went unanswered.
    bool isRefreshFinished() const { return finished || retries > 9; }
    // Whether a tick is still due; false once the cycle finished, lost its device or stopped.
    bool hasPendingTick() const { return pollTimer.isActive() || setTimer.isActive(); }

    // Switches the master over (unknown counts as off, so the first switch turns it on) and sends it until the
    // switch acknowledges it.
    void switchMaster();

    // Whether the session hears its devices (false at construction).
    void setListening(bool on) { listening = on; }
    // Asked on every frame in place of setListening's value, while set (an empty rule gives it back).
    void setListeningRule(std::function<bool()> rule) { listeningRule = std::move(rule); }
    bool isListening() const override { return listeningRule ? listeningRule() : listening; }
    void frameReceived(const BusFrame &frame) override;

public slots:
    // The poll tick and the set tick (the master switch only).
    void slotsGetStatus();
    void slotsSetStatus();
    void stopRefresh();

signals:
    // A part's status changed in the record.
    void statusChanged();

private:
    enum Part { OccupationPart = 0, MasterPart = 1 };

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
    quint8 stepFlags = 0;
    bool finished = false;
    quint8 retries = 0;
    // A read runs (from restartRefresh to the next stopRefresh): only then does a reply send the next request.
    bool reading = false;
    bool listening = false;
    std::function<bool()> listeningRule;
    QTimer pollTimer;
    QTimer setTimer;
};
