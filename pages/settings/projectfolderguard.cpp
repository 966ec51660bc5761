/*
 * Guards every step where a project name becomes a folder that is removed or moved.
 * isRemovableProjectFolder is the single check, and both removeProjectFolder and
 * setAsideProjectFolder run it before they touch anything. Paths are compared only after
 * canonicalisation, and letter case is ignored only where the database folder's disk ignores it,
 * which databaseFolderIgnoresCase asks of the Disk. projectNameTaken applies the same case rule to
 * the project list.
 */
#include "pages/settings/projectfolderguard.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/projectfolders.h"
#include "core/projectlist.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace ProjectFolderGuard {

bool isRemovableProjectFolder(const QString &projectName, const Disk &disk)
{
    // The name is checked first, so no path is ever built from a name that isValidProjectName
    // rejects.
    if (!isValidProjectName(projectName))
        return false;
    const QFileInfo folder(projectFolderPath(projectName));
    // A link would make the removal act on whatever it points at.
    if (!folder.exists() || folder.isSymLink() || !folder.isDir())
        return false;
    // canonicalFilePath resolves links and dots, and it is empty for a path that does not exist.
    const QString canonical = folder.canonicalFilePath();
    const QString databaseFolder = QFileInfo(databaseFolderPath()).canonicalFilePath();
    // Where case is ignored, one folder may answer to paths spelled in different cases.
    const Qt::CaseSensitivity cs = databaseFolderIgnoresCase(disk) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const auto same = [cs](const QString &a, const QString &b) { return a.compare(b, cs) == 0; };
    // An empty canonical path on either side refuses, because two empty texts would otherwise
    // compare equal. The folder's canonical parent must also be the database folder itself, so a
    // folder nested deeper, or one whose path resolves elsewhere, fails here.
    if (canonical.isEmpty() || databaseFolder.isEmpty() || !same(QFileInfo(canonical).path(), databaseFolder))
        return false;

    QString current;
    // The current project is compared by canonical path too, so another spelling of the same
    // folder still counts as current.
    if (getCurrentProjectName(current) && same(QFileInfo(projectFolderPath(current)).canonicalFilePath(), canonical))
        return false;
    // With no database open the name is empty and nothing more blocks removal. Otherwise the open
    // database's own folder is kept.
    const QString inUse = gDatabase.databaseName();
    return inUse.isEmpty() || !same(QFileInfo(QFileInfo(inUse).absolutePath()).canonicalFilePath(), canonical);
}

bool removeProjectFolder(const QString &projectName, const Disk &disk)
{
    const QString path = projectFolderPath(projectName);
    // The isSymLink test is needed because exists() is false for a link whose target is gone. Only
    // a path with nothing at all there counts as already removed.
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        return true;
    if (!isRemovableProjectFolder(projectName, disk)) {
        qWarning() << "Project folder left in place: it is no removable project folder:" << path;
        return false;
    }
    return QDir(path).removeRecursively();
}

QString setAsideFolderPath()
{
    return gAppDirPath + "/database-set-aside";
}

SetAside setAsideProjectFolder(const QString &projectName, const Disk &disk, QString *keptAt)
{
    const QString path = projectFolderPath(projectName);
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        return SetAside::NothingThere;
    if (!isRemovableProjectFolder(projectName, disk)) {
        qWarning() << "Project folder left in place: it is no project folder that may be moved:" << path;
        return SetAside::NotMovable;
    }
    const QString place = setAsideFolderPath();
    // madePlace records whether this call must create the set-aside folder, so a failed move
    // removes only a folder it made itself.
    const bool madePlace = !QFileInfo(place).exists() && !QFileInfo(place).isSymLink();
    if (madePlace && !QDir().mkdir(place)) {
        qWarning() << "Could not make the folder for set-aside project folders:" << place;
        return SetAside::MoveFailed;
    }
    // A name of its own for every move, also for two within one second.
    const QString stamp = QDateTime::currentDateTimeUtc().toString("yyyyMMdd'T'HHmmss'Z'");
    const QString base = place + "/" + projectName + " " + stamp;
    QString target = base;
    // When base is already taken, the loop tries "<base> (2)", then "<base> (3)", and so on until
    // a name is free.
    for (int n = 2; QFileInfo(target).exists() || QFileInfo(target).isSymLink(); ++n)
        target = QString("%1 (%2)").arg(base).arg(n);
    // A rename only: a copy that fails half-way, or a removal after the copy, could lose what the folder holds.
    if (!QFileInfo(place).isDir() || QFileInfo(place).isSymLink() || !QDir().rename(path, target)) {
        qWarning() << "Could not move the project folder" << path << "aside to" << target;
        // rmdir removes only an empty folder, and this runs only for a place this call created.
        if (madePlace)
            QDir().rmdir(place);
        return SetAside::MoveFailed;
    }
    if (keptAt)
        *keptAt = target;
    return SetAside::Moved;
}

bool databaseFolderIgnoresCase(const Disk &disk)
{
    return disk.ignoresCase(databaseFolderPath());
}

bool projectNameTaken(const QString &name, const Disk &disk)
{
    QStringList names;
    getProjectNames(names);
    if (names.contains(name, Qt::CaseSensitive))
        return true;
    // A listed "pump" blocks "Pump" only where the disk would put both in one folder; on a
    // case-sensitive disk both may exist.
    return names.contains(name, Qt::CaseInsensitive) && databaseFolderIgnoresCase(disk);
}

} // namespace ProjectFolderGuard
