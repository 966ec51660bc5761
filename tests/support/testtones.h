#pragma once
// The message tones of a test program: the sound output its windows' strips play through, made once for the program
// as the station makes its own for its run, and the recorder a test hands a strip in its place to see the tones.

#include "pages/messages/soundmodule.h"
#include "pages/messages/toneoutput.h"

#include <QStringList>

// Adds each tone asked for to a test's list; nothing sounds, and no tone fails.
class ToneRecorder : public ToneOutput
{
public:
    explicit ToneRecorder(QStringList &list) : played(list) {}

    bool play(QObject *, const QString &tone) override
    {
        played << tone;
        return true;
    }
    QString takeProblem() override { return QString(); }

private:
    QStringList &played;
};

namespace testtones {

// The sound module beside the test program, looked for as the station looks for its own beside its program file.
inline SoundModule &station()
{
    static SoundModule output(SoundModule::besideProgram());
    return output;
}

} // namespace testtones
