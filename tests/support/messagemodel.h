#pragma once
// The model of the messages staff see, in a test program: one for the whole program, as the station has one for
// its run, handed to the guest-request code and to the strips, dialogs and cards the tests build.

#include "model/guestmessagemodel.h"
#include "model/guestrequests.h"

namespace testmessages {

inline GuestMessageModel &model()
{
    static GuestMessageModel messages;
    static const bool handed = [] {
        GuestRequests::setMessageModel(&messages);
        return true;
    }();
    Q_UNUSED(handed);
    return messages;
}

} // namespace testmessages
