#pragma once
// The alarm and service tones that announce guest requests.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class ToneOutput;

class MessageTone : public QObject
{
    Q_OBJECT

public:
    // Plays through tones, which outlives it.
    explicit MessageTone(ToneOutput &tones, QObject *parent = nullptr);
    ~MessageTone() override;

    // ":/myFiles/audio/alarm.wav" for an alarm (type 1), ":/myFiles/audio/service.wav" for any other type.
    static QString toneFor(int messageType);

    // Plays the tone of messageType once, without waiting for it. A station without an audio output plays
    // nothing and says nothing: the strip and the alarm dialog are the announcement that counts. An output that
    // cannot play any tone (the station's sound module missing or not loadable, an installation fault) has its
    // problem told to the staff through the hub's signalsInformation once for the whole run, by the first tone that
    // cannot play while it can be seen.
    void play(int messageType);

    // The widget whose window shows the hub's texts (the strip's): told while that window is hidden, a text would
    // be lost, so the staff are told at a tone that comes while it is shown. Without one, at once.
    void setShownIn(QWidget *widget) { shownIn = widget; }

private:
    ToneOutput &output;
    QPointer<QWidget> shownIn;
};
