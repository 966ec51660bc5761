#pragma once
// Takes the wall panels' universal-switch frames off the bus. Each one is answered at once (0xE01D to all devices,
// the switch number and its state), before its panel is looked up and whatever the source, and then handed to the
// guest requests (model/guestrequests.h): an alarm is logged at once, a service request waits in this object's
// list for its debounce, and the switch timer stores those whose debounce has run out.
//
// Whoever owns the intake connects the hub's dataIsComming to dataIsComming() and starts the switch timer; one
// intake at a time holds the list the guest requests work on (the last one built).

#include "devicelink/messagerecords.h"

#include <QList>
#include <QObject>
#include <QTimer>

class GuestRequestIntake : public QObject
{
    Q_OBJECT

public:
    explicit GuestRequestIntake(QObject *parent = nullptr);
    ~GuestRequestIntake() override;

    // The switch timer checks the debounce every intervalMs (1000 in service) until stop().
    void start(int intervalMs);
    void stop();

    const QTimer &universalSwitchTimer() const { return switchTimer; }
    // Service requests waiting for their debounce, in arrival order.
    const QList<universalSwitchMessage> &pendingGuestRequests() const { return pendingSwitches; }

    // The current project is about to be left: the requests still waiting belong to it and are stored now, before
    // their debounce has run out, rather than into the project that comes next; so are the calls kept for it, as
    // far as it can be written.
    void storePendingBeforeLeaving();

public slots:
    // A block of received bus data, as the hub hands it out; only universal-switch frames are taken.
    void dataIsComming(quint8 *recvBuff, qlonglong recvLength);
    // The switch timer's tick: hands on the requests whose debounce has run out.
    void slotsUniversalSwitch();

private:
    // A wall panel's universal switch changed: log an alarm at once, queue a service request for its debounce.
    void handleUniversalSwitch(quint8 subnet, quint8 device, int switchNo, int state);

    QList<universalSwitchMessage> pendingSwitches;
    QTimer switchTimer;
};
