#include "model/projectreadwatch.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/queryhelpers.h"

ProjectReadWatch::ProjectReadWatch(QObject *parent) : QObject(parent)
{
    timer.setInterval(defaultProbeMs);
    connect(&timer, &QTimer::timeout, this, &ProjectReadWatch::probe);
}

void ProjectReadWatch::setProbeInterval(int milliseconds)
{
    timer.setInterval(qMax(1, milliseconds));
}

void ProjectReadWatch::readFailed()
{
    if (!timer.isActive())
        timer.start();
}

bool ProjectReadWatch::projectReadable()
{
    return projectReadableNow();
}

void ProjectReadWatch::probe()
{
    // A station without a project has nothing to read; it is told of the next one through the project switch.
    if (gDatabase.databaseName().isEmpty()) {
        timer.stop();
        return;
    }
    if (!projectReadable()) {
        emit stillHeld();
        return;
    }
    timer.stop();
    emit readable();
}
