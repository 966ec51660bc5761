#pragma once
// The checks that stand between a project name and the file system: a name chosen by a user or received
// from elsewhere decides which folder is created or removed recursively, so it must never reach beyond
// its own folder in the database folder, nor another project's folder.

#include <QString>

class Disk;

// disk, where a function takes one: the disk the database folder is on, asked whether letter case tells its folders
// apart.
namespace ProjectFolderGuard {

// True when the folder of projectName may be removed recursively: it is a real folder (no link), its
// canonical path is a direct child of the database folder, and it is neither the current project's folder
// nor the folder of the database in use.
bool isRemovableProjectFolder(const QString &projectName, const Disk &disk);

// Removes the project's folder when isRemovableProjectFolder allows it. True when no folder of that name is
// left; a folder that must not be removed is left alone and answers false.
bool removeProjectFolder(const QString &projectName, const Disk &disk);

// Where setAsideProjectFolder keeps folders: a folder beside the database folder, so that nothing in it is ever
// taken for a project, listed, packed or cleaned up with the projects.
QString setAsideFolderPath();

// Outcome of setAsideProjectFolder.
enum class SetAside {
    NothingThere, // no folder of that name
    Moved,        // the folder now lies in the set-aside folder, whole
    NotMovable,   // something of that name that is no project folder of ours (a file, a link, the one in use)
    MoveFailed    // the folder could not be moved (another file system, no permission); it stays where it was
};

// Moves the project's folder, whatever it holds, into the set-aside folder under "<name> <UTC time>" (with " (n)"
// added while that is taken), by one rename: its files are never copied, never left half moved and never removed.
// keptAt receives the folder's new path when it was moved.
SetAside setAsideProjectFolder(const QString &projectName, const Disk &disk, QString *keptAt);

// True when the database folder's file system ignores letter case, so that names differing only in case
// share one folder: disk.ignoresCase of the database folder.
bool databaseFolderIgnoresCase(const Disk &disk);

// True when name is listed, or, where the file system ignores case, equals a listed name apart from case.
bool projectNameTaken(const QString &name, const Disk &disk);

} // namespace ProjectFolderGuard
