#pragma once
// Where the message tones go: the station's sound output, which main makes once for the run and hands to the strip,
// or a test's recorder.

#include <QString>

class QObject;

class ToneOutput
{
public:
    virtual ~ToneOutput() = default;

    // Plays tone (a resource path) once for owner, without waiting for it. False when this output cannot play any
    // tone at all, an installation fault; a station without an audio device plays nothing and answers true.
    virtual bool play(QObject *owner, const QString &tone) = 0;
    // After a play that answered false: what the staff are to be told of it, once for the whole run; empty once it
    // has been taken.
    virtual QString takeProblem() = 0;
};
