#pragma once
// The alarm and service tones that announce guest requests.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class MessageTone : public QObject
{
    Q_OBJECT

public:
    explicit MessageTone(QObject *parent = nullptr);
    ~MessageTone() override;

    // ":/myFiles/audio/alarm.wav" for an alarm (type 1), ":/myFiles/audio/service.wav" for any other type.
    static QString toneFor(int messageType);

    // Plays the tone of messageType once, without waiting for it. A station without an audio output plays
    // nothing and says nothing: the strip and the alarm dialog are the announcement that counts. A station whose
    // sound module is missing or cannot be loaded cannot play any tone, which is an installation fault: the first
    // tone that cannot play logs it, naming the module's file, and it is told to the staff through the hub's
    // signalsInformation once for the whole run, by the first tone that cannot play while it can be seen.
    void play(int messageType);

    // The widget whose window shows the hub's texts (the strip's): told while that window is hidden, a text would
    // be lost, so the staff are told at a tone that comes while it is shown. Without one, at once.
    void setShownIn(QWidget *widget) { shownIn = widget; }

    // Test seam: while a hook is set, it is handed the tone chosen in place of the audio output, which is then
    // neither asked for nor used.
    using Hook = std::function<void(const QString &tone)>;
    static void setHook(const Hook &hook);
    // Test seam: the sound module's file (beside the program file by default); a new file is looked for, and a
    // missing one told, anew at the next tone.
    static void setSoundModule(const QString &path);
    static QString soundModule();

private:
    QPointer<QWidget> shownIn;
};
