/*
 * Sleeps the calling thread for a pause, unless a pause function takes it.
 */
#include "model/sessionpace.h"

#include <QThread>

void SessionPace::pause(int milliseconds) const
{
    if (pauseFunction)
        pauseFunction(milliseconds);
    else
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}
