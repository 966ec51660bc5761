#pragma once
// What the climate traffic tests share: the answers of simulated two-way air conditioners and floor heatings in
// the form of their channel, the rows that name them, and a transcript of every frame the station sends.

#include "devicelink/broadcastsocket.h"
#include "devicelink/devicerecords.h"
#include "tests/panels/panelbus.h"
#include "tests/support/busprobe.h"
#include "tests/support/projectfixture.h"
#include "tests/support/simulateddevice.h"

#include <QByteArray>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

namespace climatetraffic {

using panelbus::bytes;

// Every frame the station puts on the bus, heard by a device nobody addresses.
class Transcript
{
public:
    explicit Transcript(SimulatedDevice *listener)
        : ear(listener), toasts(&gBroadcastSocket, &BroadcastSocket::signalsInformation)
    {
        ear->answers = false;
    }

    // Closes a step: the frames sent since the last one, its toasts, then the step's line.
    void mark(const QString &step)
    {
        QVERIFY(busprobe::reaches(*ear));
        for (; heard < ear->received.size(); ++heard) {
            const QByteArray &frame = ear->received.at(heard).data;
            const bool fromStation = frame.size() > 24 && quint8(frame.at(19)) == 0xCC && quint8(frame.at(20)) == 0xC2;
            if (fromStation && !busprobe::isProbe(frame))
                lines << QString::fromLatin1(frame.toHex());
        }
        for (const QList<QVariant> &toast : qAsConst(toasts))
            lines << "toast " + toast.at(0).toString();
        toasts.clear();
        lines << "-- " + step;
    }

    // The recording against the golden one, naming each line that differs before the comparison fails.
    void check(const QStringList &golden) const
    {
        if (lines != golden) {
            for (int i = 0; i < qMax(golden.size(), lines.size()); ++i) {
                const QString was = lines.value(i, "(none)");
                const QString expected = golden.value(i, "(none)");
                if (was != expected)
                    qWarning("line %d: sent %s, recorded %s", i, qPrintable(was), qPrintable(expected));
            }
        }
        QCOMPARE(lines, golden);
    }

    QStringList lines;

private:
    SimulatedDevice *ear;
    int heard = 0;
    QSignalSpy toasts;
};

inline projectfixture::AirConditionerRow climateRow(int number, int type, int device, int channel)
{
    projectfixture::AirConditionerRow row;
    row.number = number;
    row.type = type;
    row.remark = number < 2 ? "Bedroom" : "Bath";
    row.subnet = 1;
    row.device = device;
    row.channel = channel;
    row.status = 1;
    row.mode = ModeHeat;
    row.speed = FanSpeedLow;
    row.temperature = 23;
    return row;
}

// A two-way air conditioner's answers in the form of its channel (a channel byte leads the payload of the channel
// form's replies after 0xF8).
inline void answerAsTwoWayUnit(SimulatedDevice &device, int channel)
{
    const QByteArray lead = channel >= 2 ? bytes({0xF8, channel - 1}) : QByteArray();
    const QByteArray block = bytes({1, 22, 0x12, 0, 25, 27, 0, 24, 26, 0});
    device.deviceType = 0x0270;
    device.replyPayloads[0xEFFD] = "AC-2.0";
    device.replyPayloads[0xE120] = bytes({0});
    device.replyPayloads[0xE124] =
        channel >= 2 ? lead + bytes({1, 1, 0, 1, 1, 1, 1, 0, 0, 0}) : bytes({3, 0, 1, 3, 0, 3, 0, 1, 2, 0, 0});
    device.replyPayloads[0x1900] = lead + bytes({16, 30, 18, 32, 17, 31}) + QByteArray(channel >= 2 ? 2 : 3, '\0');
    device.replyPayloads[0xE0EC] = lead + block;
    device.replyPayloads[0xE0EE] = (channel >= 2 ? lead : bytes({0xF8})) + block;
}

inline void answerAsFloorHeating(SimulatedDevice &device, int channel)
{
    device.deviceType = 0x0280;
    device.replyPayloads[0xEFFD] = "FH-1.3";
    device.replyPayloads[0xA13E] = channel >= 2 ? bytes({channel - 1, 0xF8, 5, 35, 0, 0}) : bytes({0xF8, 5, 35, 0, 0});
    device.replyPayloads[0x1944] =
        (channel >= 2 ? bytes({channel - 1}) : QByteArray()) + bytes({0, 21, 1, 2, 25, 26, 27, 28});
    // An acknowledgement echoes the function and value (after 0x23 for the second channel).
    device.replyPayload = [channel](quint16, const QByteArray &p) { return channel >= 2 ? p : p.left(2); };
}

} // namespace climatetraffic
