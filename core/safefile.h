#pragma once
// Opening a file in a folder that other accounts may write to as what it is: never through a link, never waiting
// on a FIFO, and taken only when it is a plain file of one name that belongs to the station's user, or to the
// group its folder is shared with.

#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

namespace SafeFile {

// A file opened by open(), or why there is none.
struct Opened
{
    int fd = -1;     // owned by the caller, close-on-exec and blocking again; -1 when there is none
    int error = 0;   // the errno of an open that failed (ENOENT: nothing is there); 0 when refused or open
    QString problem; // why the file is not taken, for the log and the operator ("is a symbolic link"); empty when open

    bool isOpen() const { return fd >= 0; }
    // Nothing at the path, and nothing was made there.
    bool missing() const;
};

// Opens path with flags (an access mode, and O_CREAT, O_EXCL, O_APPEND, O_TRUNC as wanted; O_NOFOLLOW, O_NONBLOCK
// and O_CLOEXEC are always added) and takes it only when fstat shows what foreignFile accepts. A file refused is
// closed and left as it was. A file of the station's user is given the permissions of its folder
// (giveFolderPermissions), so that one made here, or copied without its permissions, serves the install's users
// and no one else. The folder must not be a link either.
Opened open(const QString &path, int flags);

// What examine() found at a path.
struct Examined
{
    int error = 0;   // the errno of a look that failed (ENOENT: nothing is there)
    QString problem; // why the file is not taken, as for open(); empty when it is

    bool isTaken() const { return error == 0 && problem.isEmpty(); }
    bool missing() const;
};

// Looks at path as open() does, without opening the file for reading or writing: for a file that another part of
// this process (SQLite) opens and locks itself, as closing any descriptor of a file lets go of every lock the process
// holds on it. A file of the station's user is given the permissions of its folder. With create, a missing file is
// first made empty with those permissions (nothing else can hold a lock on a file just made).
Examined examine(const QString &path, bool create);

// What makes the file described by info, in the folder described by folder, other than the station's own, as a
// text for the log and the operator ("is a FIFO", "has 2 names where the station gives it one", "belongs to another
// user"), or an empty text: it must be a regular file of one name that the station's user owns, or that the
// group of a shared folder owns and may read and write.
QString foreignFile(const struct stat &info, const struct stat &folder);

// Whether the folder described by folder is shared with its group: the installer set its set-group-id bit, so
// that what is made in it belongs to that group.
bool isShared(const struct stat &folder);

// The permissions the station gives a file it makes in the folder: 0660 in a shared folder, else 0600.
mode_t filePermissions(const struct stat &folder);

// Gives the open file of the station's user the group and permissions of the folder (filePermissions); false when
// they could not be set.
bool giveFolderPermissions(int fd, const struct stat &folder);

} // namespace SafeFile
