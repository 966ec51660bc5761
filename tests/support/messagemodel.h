#pragma once
// The model of the messages staff see, in a test program: one for the whole program, as the station has one for
// its run, handed to the strips, dialogs and cards the tests build, and to the guest calls each test makes afresh.

#include "devicelink/broadcastsocket.h"
#include "devicelink/stationhub.h"
#include "model/guestcalls.h"
#include "model/guestmessagemodel.h"
#include "model/projectreadwatch.h"

namespace testmessages {

// The watch of the project's reads that the model and the pages a test builds share, as the station's do. Wired as
// the station's main wires its own: a read failure told to staff is told again once the watch finds the project
// readable, or another project is opened.
inline ProjectReadWatch &readWatch()
{
    static ProjectReadWatch watch;
    static const bool wired = [] {
        QObject::connect(&watch, &ProjectReadWatch::readable, &StationHub::projectReadable);
        QObject::connect(&gBroadcastSocket, &BroadcastSocket::signalsProjectStateChanged, &StationHub::projectReadable);
        return true;
    }();
    Q_UNUSED(wired)
    return watch;
}

inline GuestMessageModel &model()
{
    static GuestMessageModel messages(readWatch());
    return messages;
}

} // namespace testmessages
