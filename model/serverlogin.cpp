/*
 * Builds the cloud and DNS login packets, reads the servers' login replies and runs the Cycle of
 * login attempts. Each packet is a zero-filled buffer of fixed length: putHeader writes the CC CC
 * marker, the total length and the opcode, the fields follow at fixed offsets, and the last two
 * bytes are left to the CRC. Cycle::tick builds and sends a packet from the global login settings
 * on each interval. takeReply hands a received packet to readLoginReply and, for a login reply,
 * emits the outcome through the broadcast socket and stops the ticker.
 */
#include "model/serverlogin.h"

#include "core/appsettings.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"

#include <QCoreApplication>

namespace ServerLogin {

namespace {

const char *const machineIdKey = "machineUniqueId";

// Length and opcode go out high byte first, and the length counts the whole packet: the 56-byte
// cloud packet carries 00 38 in bytes 2 and 3 and 00 A2 in bytes 4 and 5, so the packet must be
// sized before this is called.
void putHeader(QByteArray &packet, quint16 opcode)
{
    const int length = packet.size();
    packet[0] = char(0xCC);
    packet[1] = char(0xCC);
    packet[2] = char(length >> 8);
    packet[3] = char(length & 0xFF);
    packet[4] = char(opcode >> 8);
    packet[5] = char(opcode & 0xFF);
}

// The gateway password goes out as the first four bytes of its UTF-8 text.
void putPassword(QByteArray &packet, int offset, const QString &password)
{
    // A password shorter than four bytes leaves the rest of its field at the packet's zeros; a
    // longer one is cut to four.
    const QByteArray utf8 = password.toUtf8();
    for (int i = 0; i < 4 && i < utf8.size(); ++i)
        packet[offset + i] = utf8[i];
}

void putCrc(QByteArray &packet)
{
    appendCrc16(reinterpret_cast<quint8 *>(packet.data()), unsigned(packet.size() - 2));
}

// A decimal text read like atoi: leading blanks, a sign, then digits up to the first other character.
int leadingInt(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == '+' || text.at(i) == '-'))
        negative = text.at(i++) == '-';
    qint64 value = 0;
    // Reading stops once the value reaches 0x7FFFFFFF, and callers keep only the low byte: "
    // -12ab" gives -12, "" gives 0, and "300" gives 300, which goes out as 44.
    while (i < text.size() && text.at(i) >= '0' && text.at(i) <= '9' && value < 0x7FFFFFFF)
        value = value * 10 + (text.at(i++).unicode() - '0');
    return int(negative ? -value : value);
}

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The login's texts keep the context they were translated in when the main window ran the login.
QString translated(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

} // namespace

QByteArray macBytes(const QString &macText)
{
    // Eight zero bytes to start with, so a short text leaves its last fields 0: "0a-1B" gives 0A
    // 1B followed by six zeros.
    QByteArray mac(8, '\0');
    int pos = 0;
    for (int field = 0; field < 8; ++field) {
        while (pos < macText.size() && macText.at(pos).isSpace())
            ++pos;
        int value = 0;
        int digits = 0;
        // At most two digits are read per field, and anything but a dash after them ends the read:
        // "abc-01" gives AB and nothing more.
        while (digits < 2 && pos < macText.size() && hexDigit(macText.at(pos)) >= 0) {
            value = value * 16 + hexDigit(macText.at(pos++));
            ++digits;
        }
        if (digits == 0)
            break;
        mac[field] = char(value);
        if (field < 7) {
            if (pos >= macText.size() || macText.at(pos) != '-')
                break;
            ++pos;
        }
    }
    return mac;
}

QByteArray cloudLoginPacket(const QString &password, const QString &macText, const QString &subnetId,
                            const QString &deviceId, const QString &machineId)
{
    // Layout: header in bytes 0 to 5, a fixed 01 00 in 6 and 7, password 8 to 11, MAC 12 to 19,
    // subnet 20, device 21, machine identifier 22 to 53, CRC 54 and 55.
    QByteArray packet(cloudLoginLength, '\0');
    putHeader(packet, cloudLoginOpcode);
    packet[6] = 0x01;
    packet[7] = 0x00;
    putPassword(packet, 8, password);
    packet.replace(12, 8, macBytes(macText));
    packet[20] = char(leadingInt(subnetId) & 0xFF);
    packet[21] = char(leadingInt(deviceId) & 0xFF);
    int at = 22;
    // Characters other than letters and digits are skipped without taking a byte, so "ab-cd" fills
    // four bytes; each character sends only the low byte of its UTF-16 code, and bytes after the
    // last one written stay 0.
    for (const QChar c : machineId) {
        if (at >= 22 + machineIdLength)
            break;
        if (c.isLetterOrNumber())
            packet[at++] = char(c.unicode() & 0xFF);
    }
    putCrc(packet);
    return packet;
}

QByteArray dnsLoginPacket(const QString &password, const QString &macText)
{
    // Layout: header 0 to 5, a zero in 6, password 7 to 10, MAC 11 to 18, zeros in 19 and 20, CRC
    // 21 and 22.
    QByteArray packet(dnsLoginLength, '\0');
    putHeader(packet, dnsLoginOpcode);
    packet[6] = 0x00;
    putPassword(packet, 7, password);
    packet.replace(11, 8, macBytes(macText));
    putCrc(packet);
    return packet;
}

QString stationMachineId()
{
    QString id;
    readRegistrySetting(machineIdKey, id);
    // An identifier already in the store is returned without asking the platform again.
    if (id.isEmpty()) {
        id = getMachineUniqueId();
        // An empty answer is not stored, so the next login asks the platform again.
        if (!id.isEmpty())
            writeRegistrySetting(machineIdKey, id);
    }
    return id;
}

bool readLoginReply(const quint8 *packet, qint64 length, bool &loginSuccess, QString &msg)
{
    if (!packet || length < 9)
        return false;
    const quint16 opcode = quint16((packet[4] << 8) | packet[5]);
    int resultAt = -1;
    // The result sits at byte 13 of a cloud reply and byte 9 of a DNS reply; an 11-byte DNS reply
    // is refused, since 9 is not below 11 - 2, while a 12-byte one is read.
    if (opcode == cloudReplyOpcode)
        resultAt = 13;
    else if (opcode == dnsReplyOpcode)
        resultAt = 9;
    else
        return false;
    // The last two bytes are the CRC: a result byte at or past them was never sent.
    if (resultAt >= length - 2)
        return false;
    const int result = packet[resultAt];
    if (opcode == cloudReplyOpcode) {
        // The two replies mark success differently, 0 for the cloud and 1 for DNS; unknown codes
        // report a failure with a general text.
        loginSuccess = result == 0;
        switch (result) {
        case 0:
            msg = translated("Success");
            break;
        case 1:
            msg = translated("MAC Error");
            break;
        case 2:
            msg = translated("IPPORT Offline");
            break;
        case 3:
            msg = translated("Password Error");
            break;
        case 4:
            msg = translated("Firmware Version Too Low");
            break;
        default:
            msg = translated("Failed To Connect Server");
            break;
        }
    } else {
        loginSuccess = result == 1;
        switch (result) {
        case 1:
            msg = translated("Success");
            break;
        case 2:
            msg = translated("A2 trigger A4");
            break;
        case 3:
            msg = translated("Password Error");
            break;
        case 4:
            msg = translated("MAC Error");
            break;
        case 5:
            msg = translated("MAC And Password Error");
            break;
        case 6:
            msg = translated("Full");
            break;
        default:
            msg = translated("Failed To Connect IPPORT");
            break;
        }
    }
    return true;
}

Cycle::Cycle(QObject *parent) : QObject(parent)
{
    connect(&ticker, &QTimer::timeout, this, &Cycle::tick);
}

void Cycle::start()
{
    tries = 0;
    ticker.start(intervalMs);
}

void Cycle::stop()
{
    ticker.stop();
}

bool Cycle::takeReply(const quint8 *packet, qint64 length)
{
    bool loginSuccess = false;
    QString msg;
    if (!readLoginReply(packet, length, loginSuccess, msg))
        return false;
    // Announced whether or not a login is running.
    emit gBroadcastSocket.signalsNetworkConnectState(loginSuccess, msg);
    ticker.stop();
    return true;
}

void Cycle::tick()
{
    // With the limit of 10, the ticks counted 0 to 9 each send a packet and the next tick reports;
    // a style with no branch here stops at that tick without a signal.
    if (tries >= attemptLimit) {
        if (gNetworkType == CloudServer)
            emit gBroadcastSocket.signalsNetworkConnectState(false, translated("Failed to connect cloud server"));
        else if (gNetworkType == DnsServer)
            emit gBroadcastSocket.signalsNetworkConnectState(false, translated("Failed To connect dns server"));
        ticker.stop();
        return;
    }

    switch (gNetworkType) {
    case LocalNetwork:
        emit gBroadcastSocket.signalsNetworkConnectState(true, translated("Success"));
        ticker.stop();
        break;
    case CloudServer: {
        // Rebuilt on every tick from the current globals and the stored machine identifier, so a
        // changed password goes out with the next attempt.
        const QByteArray packet = cloudLoginPacket(gPassword, gIpPortMac, gSubId, gDevId, stationMachineId());
        gBroadcastSocket.sendRawData(packet.constData(), packet.size());
        break;
    }
    case DnsServer: {
        const QByteArray packet = dnsLoginPacket(gPassword, gIpPortMac);
        gBroadcastSocket.sendRawData(packet.constData(), packet.size());
        break;
    }
    default:
        break;
    }
    // Counted for every style, including those that send nothing.
    ++tries;
}

} // namespace ServerLogin
