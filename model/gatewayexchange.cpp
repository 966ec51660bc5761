#include "model/gatewayexchange.h"

#include "core/deviceconversions.h"
#include "core/networkstore.h"
#include "devicelink/broadcastsocket.h"
#include "devicelink/buscommands.h"
#include "model/busframe.h"

namespace {

constexpr int retryIntervalMs = 2000;
constexpr int getRetries = 3;
constexpr int setRetries = 10;

// Frame offset of the first payload byte; payload byte n is frame byte payloadOffset + n.
constexpr int payloadOffset = 25;

constexpr quint16 searchOpcode = 0x000F;
constexpr quint16 gatewayReplyOpcode = 0x2025;
constexpr quint8 statusDone = 0xF8;
// The search frame: the module's mark at frame byte 45, its MAC in bytes 50 to 57.
constexpr int searchMarkOffset = 45;
constexpr int macOffset = 50;
constexpr int macLength = 8;
// A server-information reply: sub-command, status, address (4), port (2), password (4), server type.
constexpr int serverInfoReplyLength = 13;
constexpr int domainLength = 48;

} // namespace

GatewayExchange::GatewayExchange(QObject *parent) : QObject(parent)
{
    getNetworkTimer.setInterval(retryIntervalMs);
    setNetworkTimer.setInterval(retryIntervalMs);
    connect(&getNetworkTimer, &QTimer::timeout, this, &GatewayExchange::getTick);
    connect(&setNetworkTimer, &QTimer::timeout, this, &GatewayExchange::setTick);
    connect(&gBroadcastSocket, &BroadcastSocket::dataIsComming, this, &GatewayExchange::dataIsComming);
}

GatewayExchange::~GatewayExchange() = default;

void GatewayExchange::setFormReader(std::function<Form()> reader)
{
    formReader = std::move(reader);
}

GatewayExchange::Form GatewayExchange::form() const
{
    return formReader ? formReader() : Form();
}

QString GatewayExchange::serverAddress(const QString &server) const
{
    // A name that cannot be looked up is taken as typed, as a name that is no alias.
    const StoreRead<std::optional<QString>> address = NetworkStore::serverAddressOfAlias(server);
    return address.ok() && address->has_value() ? **address : server;
}

void GatewayExchange::setFormShown(bool shown)
{
    formShown = shown;
}

void GatewayExchange::setRetryInterval(int milliseconds)
{
    getNetworkTimer.setInterval(milliseconds);
    setNetworkTimer.setInterval(milliseconds);
}

void GatewayExchange::reset()
{
    port = defaultPort;
    searchArmed = false;
    stopWaiting();
}

void GatewayExchange::armSearch()
{
    searchArmed = true;
}

void GatewayExchange::startSet()
{
    stopWaiting();
    emit waitingChanged(true);
    setTick();
    setNetworkTimer.start();
}

void GatewayExchange::stopWaiting()
{
    emit waitingChanged(false);
    stepOneDone = false;
    finished = false;
    retries = 0;
    getNetworkTimer.stop();
    setNetworkTimer.stop();
}

void GatewayExchange::dataIsComming(quint8 *recvBuff, qlonglong recvLength)
{
    // Only the exchange of a form on show takes part.
    if (!formShown || !recvBuff || recvLength <= 0)
        return;
    // The hub's buffer lives only during the emission; the copy reads 0 past what was received.
    const BusFrame frame(recvBuff, recvLength);
    if (!frame.isAccepted() || !frame.carriesHeader())
        return;
    if (frame.opcode() == searchOpcode)
        handleSearchFrame(frame);
    else if (frame.opcode() == gatewayReplyOpcode)
        handleGatewayReply(frame);
}

void GatewayExchange::handleSearchFrame(const BusFrame &frame)
{
    // A frame that ends before the MAC would hand over its CRC, or zeros past the datagram, as the MAC: it is no
    // gateway's answer.
    if (!searchArmed || frame.lengthByte() < 32 || !frame.carries(macOffset + macLength - 1))
        return;
    const quint8 mark = frame.byte(searchMarkOffset);
    if (mark != 0xFB && mark != 0xFC)
        return;
    searchArmed = false;
    const quint8 *m = frame.data() + macOffset;
    emit gatewayFound(
        frame.sourceSubnet(), frame.sourceDevice(),
        QString::asprintf("%02X-%02X-%02X-%02X-%02X-%02X-%02X-%02X", m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7]));
    stopWaiting();
    emit waitingChanged(true);
    getTick();
    getNetworkTimer.start();
}

void GatewayExchange::handleGatewayReply(const BusFrame &frame)
{
    const Form current = form();
    if (!frame.isFrom(current.subnetId, current.deviceId))
        return;
    // Each sub-command's fields are read only when the frame carries them (carries(payloadOffset + n) for payload
    // byte n): a reply cut short would hand over its CRC, or zeros past the datagram, as its status. Such a reply
    // is no answer; the exchange goes on waiting as for silence.
    const quint8 *payload = frame.data() + payloadOffset;
    const auto carriesPayload = [&frame](int count) { return frame.carries(payloadOffset + count - 1); };
    if (!carriesPayload(2))
        return;

    switch (payload[0]) {
    case 0x08: {
        if (payload[1] != statusDone) {
            stopWaiting();
            emit failed(Failure::GetRefused);
            return;
        }
        // A reply cut short would fill the form from bytes the gateway never sent.
        if (!carriesPayload(serverInfoReplyLength))
            return;
        port = quint16(payload[6] * 256 + payload[7]);
        // The station pads a short password with zeros, so the password ends at the first zero.
        const char *password = reinterpret_cast<const char *>(payload + 8);
        emit serverSettingsRead(QString::asprintf("%d.%d.%d.%d", payload[2], payload[3], payload[4], payload[5]),
                                QString::fromUtf8(password, int(qstrnlen(password, 4))), payload[12]);
        stepOneDone = true;
        retries = 0;
        if (!finished) {
            const Form now = form();
            sendReadServerDomain(now.subnetId, now.deviceId);
        }
        break;
    }
    case 0x09:
        if (payload[1] != statusDone) {
            stopWaiting();
            emit failed(Failure::SetRefused);
        } else if (current.serverType == Domain) {
            stepOneDone = true;
            retries = 0;
            if (!finished)
                sendWriteServerDomain(current.subnetId, current.deviceId, current.domain);
        } else {
            completeSet();
        }
        break;
    case 0xBC: {
        // Byte 2 tells where the name starts; a reply without it says nothing.
        if (payload[1] != 0x01 || !carriesPayload(3))
            return;
        const int start = payload[2] == statusDone ? 3 : 2;
        // A reply cut short ends its name with the payload; the CRC after it is no part of the name.
        const int payloadLength = frame.lengthByte() - 11;
        const int available = qBound(0, payloadLength - start, domainLength);
        char name[domainLength + 1] = {};
        copyDeviceText(name, payload + start, available, false);
        emit domainRead(QString::fromUtf8(name));
        finished = true;
        retries = 0;
        break;
    }
    case 0xBD:
        if (payload[1] != 0x01 || !carriesPayload(3))
            return;
        if (payload[2] == statusDone) {
            completeSet();
        } else {
            stopWaiting();
            emit failed(Failure::DomainRefused);
        }
        break;
    default:
        // The project-transfer beacon (0x38) and any other sub-command are not the exchange's.
        break;
    }
}

void GatewayExchange::completeSet()
{
    finished = true;
    retries = 0;
    emit setConfirmed();
}

void GatewayExchange::getTick()
{
    if (finished) {
        emit waitingChanged(false);
        getNetworkTimer.stop();
        return;
    }
    if (retries >= getRetries) {
        emit waitingChanged(false);
        getNetworkTimer.stop();
        emit failed(Failure::GetTimedOut);
        return;
    }
    const Form current = form();
    if (!stepOneDone)
        sendReadServerInfo(current.subnetId, current.deviceId);
    else
        sendReadServerDomain(current.subnetId, current.deviceId);
    ++retries;
}

void GatewayExchange::setTick()
{
    if (finished) {
        emit waitingChanged(false);
        setNetworkTimer.stop();
        return;
    }
    if (retries >= setRetries) {
        emit waitingChanged(false);
        setNetworkTimer.stop();
        emit failed(Failure::SetTimedOut);
        return;
    }
    const Form current = form();
    if (!stepOneDone)
        sendWriteServerInfo(current.subnetId, current.deviceId, serverAddress(current.server), current.password, port,
                            quint8(current.serverType));
    else if (current.serverType == Domain)
        sendWriteServerDomain(current.subnetId, current.deviceId, current.domain);
    ++retries;
}
