// The sound output of the message tones. It is the station's only use of the multimedia library, which brings a
// score of audio libraries with it; built as a module of its own and loaded by SoundModule when the first tone
// plays, it keeps them out of the station's start and its memory until a guest request is announced.

#include <QAudioDeviceInfo>
#include <QCoreApplication>
#include <QObject>
#include <QSoundEffect>
#include <QString>
#include <QTimer>
#include <QUrl>

// Plays tone (a resource path) once, without waiting for it. The effect of each tone is made on its first play,
// kept as a child of owner and started over when the tone is asked for again while it sounds. A station without an
// audio output plays nothing.
namespace {

// Whether the platform reports an audio output. Asked once per turn of the event loop: a burst of alarms brings
// thousands of tones in one turn, and asking the platform costs more than the rest of an alarm.
bool hasAudioOutput()
{
    static bool known = false;
    static bool present = false;
    if (!known) {
        present = !QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).isEmpty();
        known = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] { known = false; });
    }
    return present;
}

} // namespace

extern "C" Q_DECL_EXPORT void stationPlayTone(QObject *owner, const QString &tone)
{
    if (!hasAudioOutput())
        return;
    auto *effect = owner->findChild<QSoundEffect *>(tone, Qt::FindDirectChildrenOnly);
    if (!effect) {
        effect = new QSoundEffect(owner);
        effect->setObjectName(tone);
        effect->setSource(QUrl(QStringLiteral("qrc") + tone));
    }
    effect->play();
}
