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

// The time the project cannot be read, as the station has told it: from the first failure told until the probe or
// the watch of failed reads finds the project readable again.
struct ReadFailure
{
    std::function<bool()> probe;
    bool told = false;
};

ReadFailure &readFailure()
{
    static ReadFailure current;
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
    // A page entered after the project was told unreadable: if it can be read by now, what fails from here on is
    // a new time it cannot be, and is told again.
    ReadFailure &failure = readFailure();
    if (episode().depth == 0 && failure.told && failure.probe && failure.probe())
        failure.told = false;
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
    ReadFailure &failure = readFailure();
    if (failure.told)
        return;
    // Without a probe nothing would ever say the project can be read again: such a station tells each episode.
    failure.told = bool(failure.probe);
    toast(text);
}

void setReadProbe(std::function<bool()> readableNow)
{
    ReadFailure &failure = readFailure();
    failure.probe = std::move(readableNow);
    failure.told = false;
    // Another project is another file: its first failure is news.
    static const QMetaObject::Connection projectChanges =
        QObject::connect(&gBroadcastSocket, &BroadcastSocket::signalsProjectStateChanged, [] { projectReadable(); });
    Q_UNUSED(projectChanges)
}

void projectReadable()
{
    readFailure().told = false;
}

bool readFailureTold()
{
    return readFailure().told;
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
