#pragma once
// Takes the wall panels' universal-switch frames off the hub, on the window's thread, and hands each call to the
// station's guest calls (model/guestcalls.h): an alarm is logged at once, a service request waits in the guest
// calls' list for its debounce, and the switch timer stores those whose debounce has run out. A call reaches the
// intake already answered: the bus reader answers it on its own thread (0xE01D to all devices, the switch number
// and its state) after putting it into the project's journal, and the intake takes the call as the reader read it,
// with the block it came in (the socket's answeredCalls(), answered), rather than reading the frame again. A switch
// frame no reader answered (one handed to the hub by any other way) is answered here the same way, into the journal
// first and then to all devices, before its panel is looked up. Calls the reader answered while this thread was far
// behind are taken up from the journal when the socket says so (answeredCalls(), inJournal).
//
// While the bus is busy (switch frames coming many to the tenth of a second in the reading passes), the frames answered
// are held for a moment and handed to the guest requests together, in one transaction: a group of passes then costs one
// commit and one repaint of what shows the calls, instead of one per pass. A group is handed on at most holdMs
// after its first frame, at once when it reaches as many frames as one reading pass may hand on (so no more calls
// are answered and not yet stored than a single pass already leaves), and before anything that reads the list
// (the switch timer's tick, leaving the project, stopping). A frame after a quiet spell is handed on at once.
//
// Whoever owns the intake hands it the station's guest calls, connects the hub's dataIsComming to dataIsComming() and
// starts the switch timer.

#include "devicelink/answeredcall.h"
#include "devicelink/messagerecords.h"
#include "model/guestrequests.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QVector>

class GuestCalls;

class GuestRequestIntake : public QObject
{
    Q_OBJECT

public:
    explicit GuestRequestIntake(GuestCalls *guestCalls, QObject *parent = nullptr);
    ~GuestRequestIntake() override;

    // The switch timer checks the debounce every intervalMs (1000 in service) until stop().
    void start(int intervalMs);
    void stop();

    const QTimer &universalSwitchTimer() const { return switchTimer; }

    // How long frames of a busy bus may be held before they are handed on together (DefaultHoldMs); tests change
    // it. 0 hands every frame on at once.
    void setHoldInterval(int ms) { holdMs = qMax(0, ms); }
    // Switch frames answered and held, not yet handed to the guest requests.
    int heldFrameCount() const { return int(held.size()); }
    // Hands the held frames on now, in one transaction.
    void storeHeld();

    // The bus counts as busy while the last `frames` switch frames came within withinMs (BusyFrames within
    // BusyWithinMs); tests change both.
    void setBusyRate(int frames, int withinMs);

    enum {
        DefaultHoldMs = 40,
        BusyFrames = 16,
        BusyWithinMs = 100,
    };
    // Service requests waiting for their debounce, in arrival order.
    const QList<universalSwitchMessage> &pendingGuestRequests() const;

    // The current project is about to be left: the requests still waiting belong to it and are stored now, before
    // their debounce has run out, rather than into the project that comes next; so are the calls kept for it, as
    // far as it can be written.
    void storePendingBeforeLeaving();

public slots:
    // A block of received bus data, as the hub hands it out; only universal-switch frames are taken, and of those
    // only the ones no bus reader answered (those come with their call, through takeAnswered).
    void dataIsComming(quint8 *recvBuff, qlonglong recvLength);
    // A call the bus reader answered, with the block it came in (BroadcastSocket::answeredCalls): the hub delivers
    // that block right after.
    void takeAnswered(quint8 *block, qlonglong length, AnsweredCall call);
    // The switch timer's tick: hands on the requests whose debounce has run out.
    void slotsUniversalSwitch();

private:
    // A switch frame answered and waiting to be handed on, with its time of reception and its number in the journal.
    struct HeldFrame
    {
        GuestRequests::SwitchFrame frame;
        qint64 recvSeconds = 0;
        quint64 arrival = 0;
    };

    // Holds or hands on one switch frame taken off the bus.
    void take(const HeldFrame &taken);

    GuestCalls *calls;
    // The block of the call takeAnswered took: the hub's delivery of it that follows is not taken again.
    const quint8 *takenBlock = nullptr;
    QTimer switchTimer;
    QVector<HeldFrame> held;
    QTimer holdTimer;
    int holdMs = DefaultHoldMs;
    // When the last busyFrames switch frames came, in milliseconds of frameClock: a ring, recentAt at the oldest.
    QElapsedTimer frameClock;
    QVector<qint64> recentFrames;
    int recentAt = 0;
    int busyFrames = BusyFrames;
    int busyWithinMs = BusyWithinMs;
};
