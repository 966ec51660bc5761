#pragma once
// How a benchmark runs: the full run by hand, or with --smoke a small one (a few rooms and rows, a second or two)
// that the test suite runs, so that a benchmark that no longer starts or finishes fails there instead of rotting.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstring>

namespace benchmode {

inline bool smoke(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            return true;
    }
    return false;
}

// The exit status of a smoke run the suite skips (its SKIP_RETURN_CODE): a benchmark that opens the station's
// ports, run outside the private network where that network is not required.
constexpr int skipped = 77;

// Runs the station's event loop until done() holds or the time is up.
template <typename Done> void runUntil(Done done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

inline void runFor(int ms)
{
    runUntil([] { return false; }, ms);
}

} // namespace benchmode
