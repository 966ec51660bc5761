#pragma once
// A timer of a device session, made when it is first started. A hotel's device pages hold the sessions of tens of
// thousands of devices, and most of them never start a timer while the page is open: made with every session, the
// timers were most of what a session cost to make, to keep and to free.
//
// It runs as the QTimer it makes: the same interval, timer type and single shot, started and stopped at the same
// moments, so nothing that follows the ticks can tell the two apart.

#include <QTimer>

#include <memory>

template <typename Owner> class SessionTimer
{
public:
    using Slot = void (Owner::*)();

    SessionTimer(Owner *timerOwner, Slot timeoutSlot, bool once = false, Qt::TimerType timerType = Qt::CoarseTimer)
        : owner(timerOwner), slot(timeoutSlot), singleShot(once), type(timerType)
    {
    }
    SessionTimer(const SessionTimer &) = delete;
    SessionTimer &operator=(const SessionTimer &) = delete;

    // As QTimer::start: a running timer starts over.
    void start(int msec) { timer().start(msec); }
    void stop()
    {
        if (made)
            made->stop();
    }
    bool isActive() const { return made && made->isActive(); }

    // The timer itself, made now if it was not, for whoever follows its timeouts.
    QTimer &timer() const
    {
        if (!made) {
            made = std::make_unique<QTimer>();
            made->setSingleShot(singleShot);
            made->setTimerType(type);
            QObject::connect(made.get(), &QTimer::timeout, owner, slot);
        }
        return *made;
    }

private:
    Owner *const owner;
    const Slot slot;
    const bool singleShot;
    const Qt::TimerType type;
    mutable std::unique_ptr<QTimer> made;
};
