#pragma once
// The login to a cloud server (0x00A2) or to a router reached by its domain name (0x00A5) that follows each
// opening of the network: its short CC CC packets, the reading of the replies 0x00A3 and 0x00A4, and the cycle
// of attempts that sends them and announces the outcome.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

namespace ServerLogin {

constexpr int cloudLoginLength = 56;
constexpr int dnsLoginLength = 23;
constexpr quint16 cloudLoginOpcode = 0x00A2;
constexpr quint16 cloudReplyOpcode = 0x00A3;
constexpr quint16 dnsReplyOpcode = 0x00A4;
constexpr quint16 dnsLoginOpcode = 0x00A5;
constexpr int machineIdLength = 32;

// The cloud login packet: gateway password and MAC (text "xx-xx-xx-xx-xx-xx-xx-xx"), the station's subnet and
// device id (decimal texts), and the letters and digits of the station's machine identifier.
QByteArray cloudLoginPacket(const QString &password, const QString &macText, const QString &subnetId,
                            const QString &deviceId, const QString &machineId);
// The DNS login packet: gateway password and MAC.
QByteArray dnsLoginPacket(const QString &password, const QString &macText);

// The eight fields of a gateway MAC text, read in order; fields that are missing or unreadable stay 0.
QByteArray macBytes(const QString &macText);

// The station's machine identifier as kept in the native store; made from the platform's identifier and
// stored the first time it is asked for. Empty when the platform reports none.
QString stationMachineId();

// Reads a server packet that checkShortPacket has accepted (length bytes received). True for a login reply
// whose result byte lies before its CRC; loginSuccess and msg then hold the outcome. Other packets, and
// replies too short to carry their result, answer false.
bool readLoginReply(const quint8 *packet, qint64 length, bool &loginSuccess, QString &msg);

// The attempts of one login, in the network style of the moment (gNetworkType), one every interval from one
// interval after the start: the local network succeeds at the first; the cloud and DNS styles send their login
// packet up to ten times and report the failure at the eleventh tick; another style only counts its ten ticks.
// The outcome goes out as the hub's signalsNetworkConnectState, the same signal that carries the transport's
// failures, so that whoever shows the network state hears both from one place.
class Cycle : public QObject
{
    Q_OBJECT

public:
    explicit Cycle(QObject *parent = nullptr);

    // The network has just been opened: the attempts start over from the first.
    void start();
    // No further attempt; the count made so far stays.
    void stop();
    // A server packet that checkShortPacket accepted (length bytes received). A login reply announces its outcome
    // and ends the attempts, whatever its result and also when no login runs, so that a refused login is not
    // tried again until the next opening. False for any other packet.
    bool takeReply(const quint8 *packet, qint64 length);

    bool isRunning() const { return ticker.isActive(); }
    // The ticks that made an attempt since the last start.
    int attempts() const { return tries; }
    // The timer of the attempts, for tests to follow.
    const QTimer &timer() const { return ticker; }

    // Test seam: the period of the attempts (1000 ms), for logins started afterwards.
    void setInterval(int milliseconds) { intervalMs = milliseconds; }

    static constexpr int attemptLimit = 10;

private:
    void tick();

    QTimer ticker;
    int tries = 0;
    int intervalMs = 1000;
};

} // namespace ServerLogin
