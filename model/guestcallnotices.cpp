/*
 * Turns journal failures, displaced journals and journals set aside into log lines and staff
 * toasts. Failures of one project form an episode: the first failure logs the cause and schedules
 * a single toast, later ones only add to the counts, and endEpisode logs the totals and clears
 * everything. A failure for another project first ends the running episode, so each episode
 * belongs to one project.
 */
#include "model/guestcallnotices.h"

#include "core/calljournal.h"
#include "devicelink/broadcastsocket.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("GuestRequests", source);
}

QString baseName(const QString &project)
{
    return QFileInfo(project).completeBaseName();
}

} // namespace

GuestCallNotices::~GuestCallNotices()
{
    // An episode still running when the object goes still gets its summary in the log.
    endEpisode();
}

QString GuestCallNotices::journalShown(const QString &project)
{
    return QDir::toNativeSeparators(CallJournal::pathFor(project));
}

void GuestCallNotices::journalFailed(const QString &project, const QString &failed, const QString &why, int answered)
{
    // A failure of another project's journal is an episode of its own.
    if (failing && project != failingProject)
        endEpisode();
    // Counts grow on every failure, also after the first.
    notDurable += answered;
    ++failures;
    // Only the first failure of an episode logs its cause and schedules the toast.
    if (failing)
        return;
    failing = true;
    told = false;
    failingProject = project;
    firstWhy = why;
    qWarning().noquote() << "the guest call journal" << journalShown(project) << "of project" << baseName(project)
                         << failed + ":" << why + "; what else fails is counted until it can be written again";
    // Told once the pass that met it is over: where the calls are also kept in memory for want of the project,
    // the toast that counts them says it all.
    QTimer::singleShot(0, this, [this, project, why] {
        // The toast is skipped if the episode ended, staff were told otherwise, or another
        // project's episode began meanwhile.
        if (!failing || told || project != failingProject)
            return;
        told = true;
        emit gBroadcastSocket.signalsInformation(
            text("The guest call journal %1 of project %2 cannot be written (%3): answered guest calls are not safe on "
                 "disk until they are stored in the project, and are lost if the station ends before.")
                .arg(journalShown(project), baseName(project), why));
    });
}

void GuestCallNotices::journalFailed(const QString &project, const QString &failed, const QString &why,
                                     const QVector<quint64> &answered)
{
    // Ending here also clears countedArrivals, so arrivals are counted anew for the new project.
    if (failing && project != failingProject)
        endEpisode();
    int fresh = 0;
    // Arrival 0 is counted each time. With {5, 5, 0} and 5 unseen: 5 counts, the second 5 does
    // not, 0 counts, so fresh is 2.
    for (quint64 arrival : answered)
        if (arrival == 0 || !countedArrivals.contains(arrival)) {
            countedArrivals.insert(arrival);
            ++fresh;
        }
    journalFailed(project, failed, why, fresh);
}

void GuestCallNotices::journalDisplaced(const QString &blocked, const QString &used)
{
    // displacedTold is never cleared, so each blocked place is told once for the object's whole
    // life.
    if (displacedTold.contains(blocked))
        return;
    displacedTold.insert(blocked);
    qWarning().noquote() << "the guest call journal cannot be written at" << blocked
                         << "(something that is not the station's journal stands there): it is written to" << used;
    emit gBroadcastSocket.signalsInformation(
        text("Something that is not the station's guest call journal stands at %1: answered guest calls are kept in "
             "%2 meanwhile. Remove what stands there; the station goes back to it once every call is stored.")
            .arg(QDir::toNativeSeparators(blocked), QDir::toNativeSeparators(used)));
}

void GuestCallNotices::journalWritten()
{
    endEpisode();
}

void GuestCallNotices::endEpisode()
{
    // Without an episode, nothing is logged.
    if (!failing)
        return;
    qWarning().noquote() << "the guest call journal" << journalShown(failingProject) << "of project"
                         << baseName(failingProject) << "could not be written (" + firstWhy + "):" << failures
                         << "writes failed," << notDurable
                         << "answered calls were not durable until their rows were stored or the journal took them";
    failing = false;
    failingProject.clear();
    firstWhy.clear();
    notDurable = 0;
    failures = 0;
    // Cleared so that the next episode counts its calls anew.
    countedArrivals.clear();
}

void GuestCallNotices::journalSetAside(const QString &project, const QString &aside, bool moved)
{
    // When moved, aside is the new path; otherwise it holds the reason the move failed.
    if (moved) {
        qWarning().noquote() << "the guest call journal of project" << baseName(project)
                             << "was written for another database file than the one there now: it is set aside "
                                "whole, to"
                             << aside << "and none of its calls is written";
        emit gBroadcastSocket.signalsInformation(
            text("The guest call journal of project %1 was written for a database that has been replaced since: its "
                 "calls are not stored in this one. It is kept as %2, to be taken up by hand.")
                .arg(baseName(project), QDir::toNativeSeparators(aside)));
        return;
    }
    qWarning().noquote() << "the guest call journal of project" << baseName(project)
                         << "was written for another database file than the one there now, and could not be set "
                            "aside (" +
                                aside + "): none of its calls is written, and no call is added to it";
    emit gBroadcastSocket.signalsInformation(
        text("The guest call journal %1 of project %2 was written for a database that has been replaced since, and "
             "could not be set aside (%3): its calls are not stored, and answered guest calls are not safe on disk "
             "until they are stored in the project.")
            .arg(journalShown(project), baseName(project), aside));
}
