#include "model/guestrequestintake.h"

#include "devicelink/broadcastsocket.h"
#include "model/guestrequests.h"

GuestRequestIntake::GuestRequestIntake(QObject *parent) : QObject(parent)
{
    connect(&switchTimer, &QTimer::timeout, this, &GuestRequestIntake::slotsUniversalSwitch);
    GuestRequests::attachPending(&pendingSwitches);
}

GuestRequestIntake::~GuestRequestIntake()
{
    GuestRequests::detachPending(&pendingSwitches);
}

void GuestRequestIntake::start(int intervalMs)
{
    switchTimer.start(intervalMs);
}

void GuestRequestIntake::stop()
{
    switchTimer.stop();
}

void GuestRequestIntake::dataIsComming(quint8 *recvBuff, qlonglong recvLength)
{
    // Both checks read only the bytes received, and the hub's buffer is valid for this call: nothing is copied.
    const qint64 length = recvBuff ? qBound<qint64>(0, recvLength, BroadcastSocket::PacketBufferSize) : 0;
    GuestRequests::SwitchFrame frame;
    if (!gBroadcastSocket.checkPacket(recvBuff, length) || !GuestRequests::readSwitchFrame(recvBuff, length, frame))
        return;
    // Answered at once and to all devices, before the panel is even looked up.
    const char payload[2] = {char(frame.switchNo), char(frame.state)};
    gBroadcastSocket.sendCommand(13, GuestRequests::answerOpcode, 255, 255, payload, 2);
    handleUniversalSwitch(frame.subnet, frame.device, frame.switchNo, frame.state);
}

void GuestRequestIntake::handleUniversalSwitch(quint8 subnet, quint8 device, int switchNo, int state)
{
    GuestRequests::receive(subnet, device, switchNo, state, pendingSwitches);
}

void GuestRequestIntake::slotsUniversalSwitch()
{
    GuestRequests::storeDue(GuestRequests::takeDue(pendingSwitches, GuestRequests::now()));
}

void GuestRequestIntake::storePendingBeforeLeaving()
{
    GuestRequests::finishProject(QStringLiteral("the project is left"));
}
