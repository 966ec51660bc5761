#include "devicelink/stationhub.h"

#include "core/queryhelpers.h"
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

// The time the project cannot be read, as the station has told it: true from the first failure told until a read
// of the project, or the watch of failed reads, finds it readable again.
bool &failureTold()
{
    static bool told = false;
    return told;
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
    // A page entered after the project was told unreadable: if it can be read by now, what fails from here on is
    // a new time it cannot be, and is told again.
    bool &told = failureTold();
    if (episode().depth == 0 && told && projectReadableNow())
        told = false;
    ++episode().depth;
}

ToastEpisode::~ToastEpisode()
{
    Episode &current = episode();
    if (--current.depth == 0)
        current.toasted.clear();
}

void toastReadFailed(const QString &text)
{
    bool &told = failureTold();
    if (told)
        return;
    told = true;
    toast(text);
}

void projectReadable()
{
    failureTold() = false;
}

bool readFailureTold()
{
    return failureTold();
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
