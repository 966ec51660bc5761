#pragma once
// A main window for the tests that do not look at the guest calls: it is handed calls of its own, made before the
// window and gone after it, as the program hands its window the station's one GuestCalls.

#include "model/guestcalls.h"
#include "shell/mainwindow.h"
#include "tests/support/testpages.h"

namespace testwindow {

// A base of its own, so that the calls are made before the window that is handed them.
struct OwnCalls
{
    GuestCalls calls;
};

} // namespace testwindow

class WindowWithCalls : private testwindow::OwnCalls, public MainWindow
{
public:
    explicit WindowWithCalls(const MainWindow::MessageBarMaker &makeMessageBar = {},
                             const std::function<void()> &beforeHomePage = {}, const Periods &windowPeriods = Periods())
        : MainWindow(testpages::table(), calls, makeMessageBar, beforeHomePage, windowPeriods)
    {
    }
};
