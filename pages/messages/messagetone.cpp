/*
 * Picks the tone file for a message type and plays it through the shared output, handing any
 * playing problem to the hub's toast only while the strip's window can show it.
 */
#include "pages/messages/messagetone.h"

#include "devicelink/stationhub.h"
#include "pages/messages/toneoutput.h"

MessageTone::MessageTone(ToneOutput &tones, QObject *parent) : QObject(parent), output(tones) {}

MessageTone::~MessageTone() = default;

QString MessageTone::toneFor(int messageType)
{
    // Only type 1 gets the alarm tone; every other value, including 0 and negatives, gets the
    // service tone.
    return messageType == 1 ? QStringLiteral(":/myFiles/audio/alarm.wav")
                            : QStringLiteral(":/myFiles/audio/service.wav");
}

void MessageTone::play(int messageType)
{
    if (output.play(this, toneFor(messageType)))
        return;
    // While that window is hidden the problem is left in the output untaken, so a later tone that
    // comes while it is shown can still report it.
    if (shownIn && !shownIn->window()->isVisible())
        return;
    const QString problem = output.takeProblem();
    if (!problem.isEmpty())
        StationHub::toast(problem);
}
