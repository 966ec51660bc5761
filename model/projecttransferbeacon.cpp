/*
 * Reads a received download beacon into the code, address and port it carries, and sends this
 * station's own beacon through sendProjectDownloadRequest, once on start and then on each timeout
 * of a repeating timer until stop. The code is asked of the given function at every send, so each
 * beacon carries the current one.
 */
#include "model/projecttransferbeacon.h"

#include "core/globals.h"
#include "devicelink/buscommands.h"
#include "devicelink/httpserver.h"
#include "model/busframe.h"

#include <QTimer>

namespace {
constexpr int beaconIntervalMs = 1000;

// The beacon's frame: opcode 0x2025, then at frame byte 25 the sub-command 0x38, the code (2 bytes, high byte
// first), the IPv4 address (4 bytes) and the port (2 bytes, high byte first).
constexpr quint16 beaconOpcode = 0x2025;
constexpr quint8 beaconMark = 0x38;
constexpr int markOffset = 25;
constexpr int codeOffset = 26;
constexpr int addressOffset = 28;
constexpr int portOffset = 32;
// The port's low byte is the last field, so a frame must carry it before any field is read.
constexpr int lastFieldByte = portOffset + 1;
} // namespace

std::optional<TransferBeaconRequest> readTransferBeacon(const BusFrame &frame)
{
    if (!frame.isAccepted() || !frame.carriesHeader() || frame.opcode() != beaconOpcode ||
        !frame.carries(lastFieldByte) || frame.byte(markOffset) != beaconMark)
        return std::nullopt;
    TransferBeaconRequest request;
    // The high byte comes first: bytes 0x12 and 0x34 give 0x1234, which is 4660.
    request.code = quint16(frame.byte(codeOffset) * 256 + frame.byte(codeOffset + 1));
    request.address = QString::asprintf("%d.%d.%d.%d", frame.byte(addressOffset), frame.byte(addressOffset + 1),
                                        frame.byte(addressOffset + 2), frame.byte(addressOffset + 3));
    request.port = quint16(frame.byte(portOffset) * 256 + frame.byte(portOffset + 1));
    return request;
}

ProjectTransferBeacon::ProjectTransferBeacon(std::function<quint16()> code, QObject *parent)
    : QObject(parent), codeOf(std::move(code)), repeat(new QTimer(this))
{
    repeat->setInterval(beaconIntervalMs);
    connect(repeat, &QTimer::timeout, this, &ProjectTransferBeacon::send);
}

ProjectTransferBeacon::~ProjectTransferBeacon() = default;

void ProjectTransferBeacon::start()
{
    // Sent before the timer starts, so the first beacon does not wait an interval.
    send();
    repeat->start();
}

void ProjectTransferBeacon::stop()
{
    repeat->stop();
}

void ProjectTransferBeacon::send()
{
    // Without a code function the beacon carries code 0.
    sendProjectDownloadRequest(codeOf ? codeOf() : quint16(0), gHostIp, HttpServer::DefaultPort);
}
