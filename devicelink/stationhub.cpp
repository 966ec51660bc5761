#include "devicelink/stationhub.h"

#include "devicelink/broadcastsocket.h"
#include "devicelink/messagerecords.h"

#include <QStringList>

namespace {

struct Episode
{
    int depth = 0;
    // The texts toasted since the outermost episode began.
    QStringList toasted;
};

Episode &episode()
{
    static Episode current;
    return current;
}

} // namespace

namespace StationHub {

void toast(const QString &text)
{
    Episode &current = episode();
    if (current.depth > 0) {
        if (current.toasted.contains(text))
            return;
        current.toasted << text;
    }
    emit gBroadcastSocket.signalsInformation(text);
}

ToastEpisode::ToastEpisode()
{
    ++episode().depth;
}

ToastEpisode::~ToastEpisode()
{
    Episode &current = episode();
    if (--current.depth == 0)
        current.toasted.clear();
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
