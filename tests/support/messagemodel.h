#pragma once
// The model of the messages staff see, in a test program: one for the whole program, as the station has one for
// its run, handed to the strips, dialogs and cards the tests build, and to the guest calls each test makes afresh.

#include "model/guestcalls.h"
#include "model/guestmessagemodel.h"
#include "model/projectreadwatch.h"

namespace testmessages {

// The watch of the project's reads that the model and the pages a test builds share, as the station's do.
inline ProjectReadWatch &readWatch()
{
    static ProjectReadWatch watch;
    return watch;
}

inline GuestMessageModel &model()
{
    static GuestMessageModel messages(readWatch());
    return messages;
}

} // namespace testmessages
