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
    // What the staff are told when the module could not be loaded, and whether they have been.
    QString problem;
    bool told = false;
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
    const bool present = QFileInfo::exists(path);
    QLibrary module(path);
    if (present)
        output.play = reinterpret_cast<PlayTone>(module.resolve("stationPlayTone"));
    if (!output.play) {
        // Every tone of the run would be silent: an alarm nobody hears must not go unnoticed. A missing module is
        // told as such: the loader's own text would name the last of the names it tried in its place.
        const QString name = QFileInfo(path).fileName();
        if (present) {
            qWarning().noquote() << "message tones stay silent: the sound module" << path
                                 << "cannot be loaded:" << module.errorString();
            output.problem =
                QCoreApplication::translate("MessageTone", "Alarm and service tones cannot play: the sound module %1 "
                                                           "beside the program cannot be loaded.")
                    .arg(name);
        } else {
            qWarning().noquote() << "message tones stay silent: the sound module" << path << "is missing";
            output.problem =
                QCoreApplication::translate("MessageTone", "Alarm and service tones cannot play: the sound module %1 "
                                                           "is missing beside the program.")
                    .arg(name);
        }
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
    output.problem.clear();
    output.told = false;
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
    if (const PlayTone output = soundOutput()) {
        output(this, tone);
        return;
    }
    SoundOutput &output = soundOutputState();
    if (output.told || (shownIn && !shownIn->window()->isVisible()))
        return;
    output.told = true;
    StationHub::toast(output.problem);
}
