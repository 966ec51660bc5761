#include "devicelink/stationhub.h"

#include "devicelink/broadcastsocket.h"
#include "devicelink/messagerecords.h"

namespace StationHub {

void toast(const QString &text)
{
    emit gBroadcastSocket.signalsInformation(text);
}

void navigate(const QString &id, const QString &name, const QString &prm1, const QString &prm2)
{
    emit gBroadcastSocket.signalsPageIdChanged(id, name, prm1, prm2);
}

void stopRefresh(bool delay)
{
    emit gBroadcastSocket.signalsStopRefresh(delay);
}

void switchAllLights(int brightness)
{
    emit gBroadcastSocket.signalsLightStatus(brightness);
}

void switchAllClimate(int status)
{
    emit gBroadcastSocket.signalsACStatus(status);
}

void removeMessages(int value, int type)
{
    emit gBroadcastSocket.signalsRemoveMessage(value, type);
}

void messageDealt(const messageRecord &record)
{
    emit gBroadcastSocket.signalsUpdateMessage(record);
}

QMetaObject::Connection onPageEnter(QObject *context, std::function<void(const QString &, const QString &)> listener)
{
    return QObject::connect(&gBroadcastSocket, &BroadcastSocket::signalsPageEnter, context, std::move(listener));
}

QMetaObject::Connection onPageLeave(QObject *context, std::function<void(const QString &)> listener)
{
    return QObject::connect(&gBroadcastSocket, &BroadcastSocket::signalsPageLeave, context, std::move(listener));
}

QMetaObject::Connection onProjectChanged(QObject *context, std::function<void(const QString &)> listener)
{
    return QObject::connect(&gBroadcastSocket, &BroadcastSocket::signalsProjectStateChanged, context,
                            std::move(listener));
}

} // namespace StationHub
