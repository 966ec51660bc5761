#include "model/projectswitch.h"

#include "core/databaseinit.h"
#include "core/globals.h"
#include "core/projectfolders.h"
#include "core/projectlist.h"
#include "devicelink/broadcastsocket.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {

// The project's network_type read as a decimal number; 0 when it is missing or not a number.
int projectNetworkType(const QString &projectName)
{
    QString text;
    getProjectProperty(projectName, "network_type", text);
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

namespace ProjectSwitch {

namespace {

void toast(const QString &text)
{
    emit gBroadcastSocket.signalsInformation(text);
}

// A project the station opens on its own once the program that holds its file lets go: the current project of
// start-up, or the target of a switch.
struct OpenLater
{
    QString name;
    bool atStart = false;
    std::function<void()> warn;
    std::function<void()> beforeLeaving;
    std::function<void()> switched;
    QPointer<QTimer> timer;
};

OpenLater &openLater()
{
    static OpenLater later;
    return later;
}

void stopOpeningLater()
{
    OpenLater &later = openLater();
    later.name.clear();
    later.warn = {};
    later.beforeLeaving = {};
    later.switched = {};
    if (later.timer)
        later.timer->stop();
}

void tryOpeningAgain();

void openLaterEvery(int ms)
{
    OpenLater &later = openLater();
    if (!later.timer) {
        later.timer = new QTimer(QCoreApplication::instance());
        QObject::connect(later.timer, &QTimer::timeout, tryOpeningAgain);
    }
    later.timer->start(ms);
}

bool openProject(const QString &projectName, const std::function<void()> &warn,
                 const std::function<void()> &beforeLeaving, QString &error, bool waitForLock, bool *inUse)
{
    ProjectOpeningSteps steps;
    steps.beforeReplacing = [&warn](const ProjectDatabaseCheck &) {
        if (warn)
            warn();
    };
    steps.beforeLeaving = beforeLeaving;
    // A project whose file was missing or unusable starts as an emptied copy of the project being left.
    steps.makeFresh = [](const QString &file) {
        if (!createEmptyProjectDatabase(file))
            return false;
        loadNetworkSettings();
        return true;
    };
    steps.waiting = toast;
    steps.waitForLock = waitForLock;
    const ProjectOpening opening = openProjectDatabase(projectName, steps);
    if (inUse)
        *inUse = opening.outcome == ProjectOpening::InUse;
    if (opening.outcome == ProjectOpening::Opened || opening.outcome == ProjectOpening::Replaced)
        return true;
    // A newer file is refused before anyone was warned; the box said the file would be formatted otherwise. A
    // file held by another program is left as it is too.
    const bool leftAlone = opening.check.verdict == ProjectDatabaseCheck::Newer ||
                           opening.check.verdict == ProjectDatabaseCheck::UnknownVersion ||
                           opening.outcome == ProjectOpening::InUse;
    error = leftAlone
                ? opening.notice
                : QCoreApplication::translate("MainWindow", "The database of the project could not be formatted!");
    return false;
}

// The project is open: the project list, the network type, the caller's reload, and the news for everyone.
void announceSwitch(const QString &projectName, const std::function<void()> &switched)
{
    if (!setCurrentProjectName(projectName))
        emit gBroadcastSocket.signalsInformation(
            QCoreApplication::translate("MainWindow", "%1 is open, but the project list could not be written: the "
                                                      "station will start with the previous project next time.")
                .arg(projectName));
    gNetworkType = projectNetworkType(projectName);
    if (switched)
        switched();
    emit gBroadcastSocket.signalsProjectStateChanged(projectName);
    emit gBroadcastSocket.signalsNetworkStateChanged(false);
    emit gBroadcastSocket.signalsNetworkOpen();
}

void tryOpeningAgain()
{
    OpenLater &later = openLater();
    if (later.name.isEmpty()) {
        stopOpeningLater();
        return;
    }
    if (later.atStart) {
        QString notice;
        if (!openWaitingProject(notice))
            return;
        stopOpeningLater();
        // A file that turned out unusable may have given way to a new project.
        QString current;
        if (!getCurrentProjectName(current))
            current = later.name;
        toast(notice.isEmpty()
                  ? QCoreApplication::translate("MainWindow", "The project \"%1\" is open now.").arg(current)
                  : notice);
        gNetworkType = projectNetworkType(current);
        emit gBroadcastSocket.signalsProjectStateChanged(current);
        emit gBroadcastSocket.signalsNetworkStateChanged(false);
        emit gBroadcastSocket.signalsNetworkOpen();
        return;
    }
    const QString name = later.name;
    const std::function<void()> warn = later.warn;
    const std::function<void()> beforeLeaving = later.beforeLeaving;
    const std::function<void()> switched = later.switched;
    QString error;
    bool inUse = false;
    if (!openProject(name, warn, beforeLeaving, error, false, &inUse)) {
        if (!inUse) {
            stopOpeningLater();
            toast(error);
        }
        return;
    }
    stopOpeningLater();
    toast(QCoreApplication::translate("MainWindow", "The project \"%1\" is open now.").arg(name));
    announceSwitch(name, switched);
}

} // namespace

void dropWaitingSwitch()
{
    // The opening of start-up's own project has no caller to lose.
    if (!openLater().atStart)
        stopOpeningLater();
}

QString databasePath(const QString &projectName)
{
    return projectFolderPath(projectName) + QString("/%1.db3").arg(projectName);
}

bool openDatabase(const QString &projectName, const std::function<void()> &warn,
                  const std::function<void()> &beforeLeaving, QString &error)
{
    return openProject(projectName, warn, beforeLeaving, error, true, nullptr);
}

bool switchProject(const QString &projectName, const std::function<void()> &warn,
                   const std::function<void()> &beforeLeaving, const std::function<void()> &switched)
{
    QString error;
    bool inUse = false;
    if (!openProject(projectName, warn, beforeLeaving, error, true, &inUse)) {
        emit gBroadcastSocket.signalsInformation(error);
        if (inUse) {
            // The switch the operator asked for is done once the other program lets go of the file.
            OpenLater &later = openLater();
            later.name = projectName;
            later.atStart = false;
            later.warn = warn;
            later.beforeLeaving = beforeLeaving;
            later.switched = switched;
            openLaterEvery(projectRetryMs());
        }
        return false;
    }
    // This switch replaces one that waited for another program.
    stopOpeningLater();
    announceSwitch(projectName, switched);
    return true;
}

void openWhenFree()
{
    const QString waiting = projectWaitingToOpen();
    if (waiting.isEmpty())
        return;
    OpenLater &later = openLater();
    later.name = waiting;
    later.atStart = true;
    later.warn = {};
    later.beforeLeaving = {};
    later.switched = {};
    openLaterEvery(projectRetryMs());
}

QString projectOpenedWhenFree()
{
    return openLater().name;
}

} // namespace ProjectSwitch
