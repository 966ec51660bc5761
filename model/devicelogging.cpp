/*
 * Reports failed writes to the project to the staff through StationHub toasts. A failed log entry
 * is reported every time, but failed state stores are reported once per run of refusals, tracked
 * by the file-wide refusalTold flag. Both messages name the project and add the database's last
 * error text.
 */
#include "model/devicelogging.h"

#include "core/cppsqlite3db.h"
#include "core/devicelog.h"
#include "core/globals.h"
#include "devicelink/stationhub.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString currentProject()
{
    // The project's name is the database file's name without its path and last suffix:
    // /data/hotel.v2.db gives hotel.v2.
    return QFileInfo(gDatabase.databaseName()).completeBaseName();
}

// A refusal has been told and no store has succeeded since.
bool refusalTold = false;

} // namespace

void logDeviceEvent(const QString &device, const QString &event, int roomId, int logType)
{
    if (DeviceLogStore::add(device, event, roomId, logType))
        return;
    StationHub::toast(
        QCoreApplication::translate("DevicePanel", "Project %1 cannot be written (%2): a device event was not logged.")
            .arg(currentProject(), gDatabase.lastErrorText()));
}

bool noteStateStored(bool stored)
{
    if (stored) {
        refusalTold = false;
        return true;
    }
    // A refusal that follows another, with no success between them, returns quietly, so a run of
    // failed stores shows one toast.
    if (refusalTold)
        return false;
    refusalTold = true;
    StationHub::toast(QCoreApplication::translate(
                          "DevicePanel", "Project %1 cannot be written (%2): device states are shown but not stored.")
                          .arg(currentProject(), gDatabase.lastErrorText()));
    return false;
}
