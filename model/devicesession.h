#pragma once
// The refresh and control cycle of one device, without widgets: a panel owns a session and draws its state, the
// 3D room view drives sessions of its own.
//
// Reading: startRefresh sends the first unanswered request of the device's chain and repeats a request every tick
// (1000 ms) while it is not answered; a reply that answers a step sends the next request at once. Setting: a
// control sends the control frame at once (immediate path) or one tick after the last change (deferred path, the
// sliders) and repeats it every tick until the device acknowledges it. Either way the tenth unanswered tick is the
// last frame; the tick after it shows the device offline and raises one toast "<name> lost connection" through the
// hub. Every signalsStopRefresh of the hub stops whatever runs.
//
// The hub's stop reaches the sessions that have something to stop: those that started a cycle, a control or a wait,
// or heard their device, since the last stop. A hotel's pages hold the sessions of every room, most of which do
// neither while the page is open, and going over all of them held the event loop at every page change. A session
// that is not reached has nothing a stop would change: its flags are clear and none of its timers runs.
//
// A session derives from DeviceSessionOf<Record> and supplies its steps: the request of the poll tick, the control
// frame of the set tick and its reply handling (handleFrame, reached through FrameDispatcher once the session has
// named its device addresses with listenTo). Its reply handlers set `finished`, `retries`, `infoFlags` and
// `stepFlags` as its own chain says, and send the next request of a read chain only while readRuns() and the next
// frame of a control chain only while controlRuns(): a reply that a session running no cycle overhears is stored,
// but starts no traffic. A late reply after the lost-connection toast still continues its chain once, without a
// tick to repeat it.
//
// Controls: every entry point of a control calls beginControl(source) before it changes the record. A slider's
// frame that still waits for its first send then goes out once at once, unless the new control is a further move
// of the same slider; the new control then takes its own path.
//
// Listening: a session hears its device while its owner says so (setListening, or a rule the owner gives, such as
// a panel's visibility), or always when it was built to listen always.

#include "model/framedispatcher.h"
#include "model/sessiontimer.h"

#include <QObject>

#include <functional>

class DeviceSession : public QObject, public FrameReceiver
{
    Q_OBJECT

public:
    ~DeviceSession() override;

    // Stops what runs and hides the offline state; starts the read after msec, at once for 0 or less.
    void startRefreshDelayed(int msec);
    // The read or control ended: its closing reply came, or the tenth frame went unanswered.
    bool isRefreshFinished() const { return finished || retries > 9; }

    bool alwaysListens() const { return alwaysListen; }
    // Whether the session hears its device while it is not built to listen always (false at construction).
    void setListening(bool on) { listening = on; }
    // Asked on every frame in place of setListening's value, while set (an empty rule gives it back).
    void setListeningRule(std::function<bool()> rule) { listeningRule = std::move(rule); }
    bool isListening() const override { return alwaysListen || (listeningRule ? listeningRule() : listening); }

    // Whether a read (startRefresh) or a control runs, including after it finished or lost its device, until the
    // next stopRefresh.
    bool readRuns() const { return activity == Activity::Reading; }
    bool controlRuns() const { return activity == Activity::Setting; }
    // Whether a tick or a delayed start is still due; false once the cycle finished, lost its device or stopped.
    bool hasPendingTick() const { return pollTimer.isActive() || setTimer.isActive() || delayTimer.isActive(); }
    // The wait of a delayed start, for tests to follow.
    const QTimer &refreshDelay() const { return delayTimer.timer(); }
    // The lost-connection state is shown (from the tick that gave up until a new start or an immediate control).
    bool isOffline() const { return offline; }
    // A slider's change waits for its first frame (the deferred path): an acknowledgement heard now answers an
    // earlier frame, and must neither end the control nor put that frame's value over the one still to be sent.
    bool changeWaiting() const { return deferredWaiting; }

    // The interval of the poll and set ticks and of the deferred control's wait: the dispatcher's pace.
    int tickInterval() const { return frameDispatcher().pace().tickInterval(); }
    // Delay of the first showing of the record after construction.
    enum { InitInterval = 100 };
    // Whether a session shows its record once InitInterval after construction (Due), or is made for an owner that
    // shows it when it is ready (a device page's sessions, which a card draws as soon as it is made).
    enum class FirstShowing { Due, NotDue };
    // The owner showed the record: the first showing is no longer due.
    void cancelFirstShowing() { initTimer.stop(); }
    // The first showing (stateChanged InitInterval after construction) is still to come.
    bool isFirstShowingDue() const { return initTimer.isActive(); }

    // Called first by every control entry point (press, broadcast, dialog, slider), before the record changes.
    void beginControl(const void *source = nullptr);
    // The immediate control path: hides the offline state, stops what runs, sends the control frame at once and
    // repeats it every tick.
    void restartSetStatus();
    // The deferred control path, after the caller's stopRefresh() and flag changes: the first frame leaves one
    // tick from now unless source changes the value again before.
    void startDeferredControl(const void *source);

    // A frame from the session's device (FrameDispatcher): handled by the session's own handleFrame.
    void frameReceived(const BusFrame &frame) final;

public slots:
    // Sends the request of the first unanswered step at once and then every tick; answered steps stay answered.
    void startRefresh();
    // Clears the flags and the counter and stops every timer but the first showing's; a waiting slider frame is
    // dropped.
    void stopRefresh();
    // The poll tick and the set tick.
    void slotsGetStatus();
    void slotsSetStatus();

signals:
    // The record changed in what is shown (a reply, a control), and once InitInterval after construction: the
    // owner shows it again.
    void stateChanged();
    // The device was given up (true) or a new start or immediate control began (false).
    void offlineChanged(bool offline);

protected:
    // dispatcher: the station's frame dispatcher, which hands the session the replies of the addresses it listens to.
    DeviceSession(bool listenAlways, FrameDispatcher &dispatcher, QObject *parent = nullptr,
                  FirstShowing firstShowing = FirstShowing::Due);

    // The reply handling of frames from the session's addresses that passed the acceptance test.
    virtual void handleFrame(const BusFrame &frame) = 0;

    // The request of the poll tick's step 3: the first step the flags do not mark as answered, or nothing.
    virtual void sendPollRequest() = 0;
    // The control frame of the set tick's step 3, built from the current record.
    virtual void sendControlFrame() = 0;
    // The %s of "%s lost connection".
    virtual QString deviceName() const = 0;
    // The tick after the tenth unanswered frame of a read (control false) or a control: shows the device offline
    // and raises the toast "<name> lost connection".
    virtual void connectionLost(bool control);

    // Frames whose source is subnet/device reach frameReceived (while the session listens).
    void listenTo(int subnet, int device);
    void showOffline(bool shown);

    quint8 infoFlags = 0;
    quint8 stepFlags = 0;
    bool finished = false;
    quint8 retries = 0;

    SessionTimer<DeviceSession> initTimer{this, &DeviceSession::stateChanged, true};
    SessionTimer<DeviceSession> pollTimer{this, &DeviceSession::slotsGetStatus};
    SessionTimer<DeviceSession> setTimer{this, &DeviceSession::slotsSetStatus};
    SessionTimer<DeviceSession> delayTimer{this, &DeviceSession::startRefresh};

private:
    enum class Activity { Idle, Reading, Setting };
    void tick(SessionTimer<DeviceSession> &timer, void (DeviceSession::*send)());

    // The session may have something for the hub's next stop to stop: it joins the sessions that stop reaches.
    void markStoppable();
    void unmarkStoppable();
    // The hub's stop: every marked session stops, and is unmarked.
    static void stopMarked();
    // The marked sessions, a list through the sessions themselves.
    DeviceSession *nextMarked = nullptr;
    DeviceSession *previousMarked = nullptr;
    bool marked = false;

    const bool alwaysListen;
    bool listening = false;
    std::function<bool()> listeningRule;
    bool offline = false;
    Activity activity = Activity::Idle;
    // A deferred control frame waits for its first send, started by this source.
    bool deferredWaiting = false;
    const void *deferredSource = nullptr;
};

// A session that keeps a copy of one device record, taken at construction and changed only by the session.
template <typename Record> class DeviceSessionOf : public DeviceSession
{
public:
    // The values last read from the device or set by the user.
    Record deviceInfo() const { return record; }
    // The same, without a copy, for an owner that draws it.
    const Record &current() const { return record; }

protected:
    DeviceSessionOf(const Record &initialRecord, bool listenAlways, FrameDispatcher &dispatcher, QObject *parent,
                    FirstShowing firstShowing = FirstShowing::Due)
        : DeviceSession(listenAlways, dispatcher, parent, firstShowing), record(initialRecord)
    {
    }

    Record record;
};
