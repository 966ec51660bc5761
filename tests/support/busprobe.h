#pragma once
// The probe: a bus frame the station sends to an address nobody has (read device info, 0xEFFD, to 250/250). The
// station's frames go out in order, so a probe sent after other traffic travels behind it: once a peer has the
// probe, it has everything the station sent before it, and a test can tell that nothing more is on its way.

#include "devicelink/broadcastsocket.h"
#include "tests/support/simulateddevice.h"

#include <QByteArray>
#include <QTest>

namespace busprobe {

constexpr quint8 subnet = 250;
constexpr quint8 device = 250;

// Sends a probe through link (the station's own unless given).
inline void send(BroadcastSocket &link = gBroadcastSocket)
{
    link.sendCommand(11, 0xEFFD, subnet, device);
}

inline bool isProbe(const QByteArray &frame)
{
    return frame.size() > 24 && quint8(frame.at(21)) == 0xEF && quint8(frame.at(22)) == 0xFD &&
           quint8(frame.at(23)) == subnet && quint8(frame.at(24)) == device;
}

// Waits for a probe among what peer received from index from on; answers its index, -1 when none comes.
inline int waitForProbe(const SimulatedDevice &peer, int from)
{
    int at = -1;
    const bool came = QTest::qWaitFor([&] {
        for (int i = from; i < peer.received.size(); ++i) {
            if (isProbe(peer.received.at(i).data)) {
                at = i;
                return true;
            }
        }
        return false;
    });
    return came ? at : -1;
}

// Sends a probe and answers how many datagrams peer received from the call on before it: what was sent before the
// probe, and nothing sent later. -1 when the probe does not come.
inline int heardBefore(const SimulatedDevice &peer, BroadcastSocket &link = gBroadcastSocket)
{
    const int from = peer.received.size();
    send(link);
    const int at = waitForProbe(peer, from);
    return at < 0 ? -1 : at - from;
}

// Sends a probe and waits until peer has it. False when it does not come.
inline bool reaches(const SimulatedDevice &peer, BroadcastSocket &link = gBroadcastSocket)
{
    return heardBefore(peer, link) >= 0;
}

} // namespace busprobe
