#include "pages/messages/messagetone.h"

#include "core/globals.h"
#include "devicelink/stationhub.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLibrary>

namespace {

MessageTone::Hook &toneHook()
{
    static MessageTone::Hook hook;
    return hook;
}

using PlayTone = void (*)(QObject *owner, const QString &tone);

struct SoundOutput
{
    QString modulePath; // empty: beside the program file
    bool lookedFor = false;
    PlayTone play = nullptr;
};

SoundOutput &soundOutputState()
{
    static SoundOutput output;
    return output;
}

// The sound output, looked for on the first tone (and only then); null when it is not there, and the station goes
// on without sound. The module stays loaded until the process ends.
PlayTone soundOutput()
{
    SoundOutput &output = soundOutputState();
    if (output.lookedFor)
        return output.play;
    output.lookedFor = true;
    const QString path = MessageTone::soundModule();
    QLibrary module(path);
    output.play = reinterpret_cast<PlayTone>(module.resolve("stationPlayTone"));
    if (!output.play) {
        // Every tone of the run would be silent: an alarm nobody hears must not go unnoticed.
        qWarning().noquote() << "message tones stay silent:" << module.errorString();
        StationHub::toast(QCoreApplication::translate("MessageTone",
                                                      "Alarm and service tones cannot play: the sound module %1 "
                                                      "is missing beside the program.")
                              .arg(QFileInfo(path).fileName()));
    }
    return output.play;
}

} // namespace

MessageTone::MessageTone(QObject *parent) : QObject(parent) {}

MessageTone::~MessageTone() = default;

QString MessageTone::toneFor(int messageType)
{
    return messageType == 1 ? QStringLiteral(":/myFiles/audio/alarm.wav")
                            : QStringLiteral(":/myFiles/audio/service.wav");
}

void MessageTone::setHook(const Hook &hook)
{
    toneHook() = hook;
}

void MessageTone::setSoundModule(const QString &path)
{
    SoundOutput &output = soundOutputState();
    output.modulePath = path;
    output.lookedFor = false;
    output.play = nullptr;
}

QString MessageTone::soundModule()
{
    const QString &path = soundOutputState().modulePath;
    return path.isEmpty() ? QCoreApplication::applicationDirPath() + QLatin1String("/" MESSAGE_TONE_SOUND_MODULE)
                          : path;
}

void MessageTone::play(int messageType)
{
    const QString tone = toneFor(messageType);
    if (toneHook()) {
        toneHook()(tone);
        return;
    }
    if (const PlayTone output = soundOutput())
        output(this, tone);
}
