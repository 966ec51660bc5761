#pragma once
// The pace of the device traffic the station makes: the tick of the device sessions' polls and repeats, and the
// pause after a frame that a device takes one at a time (an infra-red unit's keys, a mood's frames), which the GUI
// thread sleeps through. The station keeps one with its frame dispatcher; a test sets its own tick, or takes the
// pauses in place of the sleep.

#include <functional>
#include <utility>

class SessionPace
{
public:
    // The interval of the poll and set ticks and of a deferred control's wait (1000 ms).
    int tickInterval() const { return tickMs; }
    void setTickInterval(int milliseconds) { tickMs = milliseconds; }

    // Sleeps for milliseconds, or hands them to the pause function when one is set.
    void pause(int milliseconds) const;
    // Called with the milliseconds of each pause in place of the sleep; an empty function gives the sleep back.
    void setPauseFunction(std::function<void(int milliseconds)> function) { pauseFunction = std::move(function); }

private:
    int tickMs = 1000;
    std::function<void(int)> pauseFunction;
};
