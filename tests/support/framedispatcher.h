#pragma once
// The frame dispatcher of a test program: one for the whole program, as the station has one for its run, handed to
// the sessions, panels and pages the tests build.

#include "model/framedispatcher.h"

namespace testframes {

inline FrameDispatcher &dispatcher()
{
    static FrameDispatcher frames;
    return frames;
}

} // namespace testframes
