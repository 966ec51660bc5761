/*
 * Builds a frame from a received datagram, caches the link's acceptance check and decodes
 * device-info text.
 */
#include "model/busframe.h"

#include "core/deviceconversions.h"
#include "core/globals.h"

#include <cstring>

BusFrame::BusFrame(const quint8 *data, qint64 length) : received(length)
{
    if (data && length > 0)
        std::memcpy(bytes, data, size_t(qMin<qint64>(length, Capacity)));
}

bool BusFrame::isAccepted() const
{
    if (accepted < 0)
        accepted = gBroadcastSocket.checkPacket(bytes, received) ? 1 : 0;
    return accepted == 1;
}

QByteArray BusFrame::deviceInfoText() const
{
    // Example: length byte 20 gives 9 bytes; under 11 gives 0.
    const int length = qBound(0, lengthByte() - 11, Capacity - 25);
    QByteArray text(length + 1, '\0');
    copyDeviceText(text.data(), bytes + 25, length, true);
    // Reading through constData stops at the first zero, where the copy ended.
    return QByteArray(text.constData());
}
