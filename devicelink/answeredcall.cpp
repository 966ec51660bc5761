#include "devicelink/answeredcall.h"

namespace UniversalSwitch {

bool readCall(const quint8 *frame, qint64 length, AnsweredCall &out)
{
    // The length byte at 16 counts from itself to the end of the CRC: 11 bytes without payload, and the switch
    // number and state are the first two payload bytes.
    if (!frame || length < 27)
        return false;
    const int lengthByte = frame[16];
    if (lengthByte < 13 || 16 + lengthByte > length)
        return false;
    if (quint16((frame[21] << 8) | frame[22]) != callOpcode)
        return false;
    out.subnet = frame[17];
    out.device = frame[18];
    out.switchNo = frame[25];
    out.state = frame[26] != 0 ? 1 : 0;
    return true;
}

} // namespace UniversalSwitch
