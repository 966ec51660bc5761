#pragma once
// The station's tone output: the sound module, a file of its own that plays the tones through the multimedia library.
// It is looked for on the first tone (and only then) and stays loaded until the process ends. A missing module or
// one that cannot be loaded leaves every tone of the run silent: the first tone logs it, naming the file, and the
// staff are told once.

#include "pages/messages/toneoutput.h"

#include <QString>

class SoundModule : public ToneOutput
{
public:
    // file is the module's: the one beside the program file for the station, any other for a test.
    explicit SoundModule(const QString &file);
    SoundModule(const SoundModule &) = delete;
    SoundModule &operator=(const SoundModule &) = delete;

    // Where the station's module lies: beside the program file.
    static QString besideProgram();

    bool play(QObject *owner, const QString &tone) override;
    QString takeProblem() override;

private:
    using PlayTone = void (*)(QObject *owner, const QString &tone);

    // The module's player, looked for the first time only; null when it is not there.
    PlayTone player();

    const QString path;
    bool lookedFor = false;
    PlayTone playTone = nullptr;
    // What the staff are told when the module could not be loaded, and whether they have been.
    QString problem;
    bool told = false;
};
