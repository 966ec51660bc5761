#include "pages/messages/soundmodule.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLibrary>

SoundModule::SoundModule(const QString &file) : path(file) {}

QString SoundModule::besideProgram()
{
    return QCoreApplication::applicationDirPath() + QLatin1String("/" MESSAGE_TONE_SOUND_MODULE);
}

bool SoundModule::play(QObject *owner, const QString &tone)
{
    const PlayTone output = player();
    if (!output)
        return false;
    output(owner, tone);
    return true;
}

QString SoundModule::takeProblem()
{
    if (told)
        return QString();
    told = true;
    return problem;
}

SoundModule::PlayTone SoundModule::player()
{
    if (lookedFor)
        return playTone;
    lookedFor = true;
    const bool present = QFileInfo::exists(path);
    QLibrary module(path);
    if (present)
        playTone = reinterpret_cast<PlayTone>(module.resolve("stationPlayTone"));
    if (!playTone) {
        // Every tone of the run would be silent: an alarm nobody hears must not go unnoticed. A missing module is
        // told as such: the loader's own text would name the last of the names it tried in its place.
        const QString name = QFileInfo(path).fileName();
        if (present) {
            qWarning().noquote() << "message tones stay silent: the sound module" << path
                                 << "cannot be loaded:" << module.errorString();
            problem =
                QCoreApplication::translate("MessageTone", "Alarm and service tones cannot play: the sound module %1 "
                                                           "beside the program cannot be loaded.")
                    .arg(name);
        } else {
            qWarning().noquote() << "message tones stay silent: the sound module" << path << "is missing";
            problem =
                QCoreApplication::translate("MessageTone", "Alarm and service tones cannot play: the sound module %1 "
                                                           "is missing beside the program.")
                    .arg(name);
        }
    }
    return playTone;
}
