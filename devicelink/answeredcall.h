#pragma once
// A universal-switch frame the bus reader answered as it read it: what the frame said, when it came, and the number
// the guest calls' journal gave it (0 while it is not in the journal).

#include <QtGlobal>

struct AnsweredCall
{
    quint64 arrival = 0;
    qint64 recvSeconds = 0; // seconds since 1970-01-01 00:00 UTC, as the bus reader read it
    quint8 subnet = 0;      // the panel's address, the frame's source
    quint8 device = 0;
    quint8 switchNo = 0;
    quint8 state = 0; // 1 on, 0 off
};
