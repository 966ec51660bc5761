#pragma once
// The beacon of a station download: frame 0x2025 (sub-command 0x38) to every device, once at the start and then
// every second, carrying the transfer code and this station's receiver (its host address and the receiver's
// port). The sending station answers it by posting its archive over HTTP.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class BusFrame;
class QTimer;

// What a received beacon asks for: the transfer code typed at the receiving station, and where its receiver
// listens (an IPv4 address as "%d.%d.%d.%d", and a port).
struct TransferBeaconRequest
{
    quint16 code = 0;
    QString address;
    quint16 port = 0;
};

// The request of a received frame that is a whole beacon: accepted by the device link, opcode 0x2025, sub-command
// 0x38, and carrying every field (code, address and port, payload bytes 1 to 8) before its CRC. None for any
// other frame, and for a beacon cut short, whose CRC and whatever follows it would otherwise be read as an
// address.
std::optional<TransferBeaconRequest> readTransferBeacon(const BusFrame &frame);

class ProjectTransferBeacon : public QObject
{
    Q_OBJECT

public:
    // code() is read at every beacon, so that a code corrected while the station waits counts from the next one.
    explicit ProjectTransferBeacon(std::function<quint16()> code, QObject *parent = nullptr);
    ~ProjectTransferBeacon() override;

    // One beacon at once, then one every interval until stop().
    void start();
    void stop();
    // One beacon now.
    void send();

    // The timer of the repeated beacons (1000 ms); tests shorten its interval.
    QTimer *timer() const { return repeat; }

private:
    std::function<quint16()> codeOf;
    QTimer *repeat = nullptr;
};
