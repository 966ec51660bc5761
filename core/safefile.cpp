#include "core/safefile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace SafeFile {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SafeFile", text);
}

QString permissionsText(mode_t mode)
{
    return QString::number(mode & 07777, 8).rightJustified(4, '0');
}

// Why open() failed, for the operator.
QString openFailure(int error, const QString &path, int flags)
{
    switch (error) {
    case ELOOP:
        return tr("is a symbolic link");
    case EISDIR:
        return tr("is a folder");
    case ENXIO:
        return tr("is a FIFO"); // opened for writing while no one reads it
    case EACCES:
    case EPERM: {
        struct stat info;
        const bool writing = (flags & O_ACCMODE) != O_RDONLY;
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0) {
            return (writing ? tr("cannot be written by this user (its permissions are %1, its owner is user %2)")
                            : tr("cannot be read by this user (its permissions are %1, its owner is user %2)"))
                .arg(permissionsText(info.st_mode))
                .arg(info.st_uid);
        }
        return writing ? tr("cannot be written by this user") : tr("cannot be read by this user");
    }
    default:
        return tr("cannot be opened (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace

bool Opened::missing() const
{
    return fd < 0 && error == ENOENT;
}

bool isShared(const struct stat &folder)
{
    return (folder.st_mode & S_ISGID) != 0;
}

mode_t filePermissions(const struct stat &folder)
{
    return isShared(folder) ? 0660 : 0600;
}

QString foreignFile(const struct stat &info, const struct stat &folder)
{
    if (S_ISDIR(info.st_mode))
        return tr("is a folder");
    if (S_ISFIFO(info.st_mode))
        return tr("is a FIFO");
    if (S_ISLNK(info.st_mode))
        return tr("is a symbolic link");
    if (!S_ISREG(info.st_mode))
        return tr("is not a regular file");
    if (info.st_nlink != 1)
        return tr("has %1 names where the station gives it one").arg(quint64(info.st_nlink));
    if (info.st_uid == ::geteuid())
        return QString();
    // Another user of a shared install made it: it is the install's when it is the folder's group's to write.
    if (isShared(folder) && info.st_gid == folder.st_gid && (info.st_mode & 0060) == 0060)
        return QString();
    return tr("belongs to another user (user %1, group %2, permissions %3)")
        .arg(info.st_uid)
        .arg(info.st_gid)
        .arg(permissionsText(info.st_mode));
}

bool giveFolderPermissions(int fd, const struct stat &folder)
{
    struct stat info;
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid())
        return false;
    bool given = true;
    // A file made before the installer shared the folder still has its maker's group.
    if (isShared(folder) && info.st_gid != folder.st_gid)
        given = ::fchown(fd, uid_t(-1), folder.st_gid) == 0;
    const mode_t wanted = filePermissions(folder);
    if ((info.st_mode & 07777) != wanted)
        given = ::fchmod(fd, wanted) == 0 && given;
    return given;
}

Opened open(const QString &path, int flags)
{
    Opened opened;
    const QFileInfo where(QDir::cleanPath(path));
    // The file is opened within its folder, opened first without following a link: a folder put in place of the
    // project's could lead anywhere.
    const int folderFd = ::open(QFile::encodeName(where.path()).constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (folderFd < 0) {
        opened.error = errno;
        opened.problem =
            opened.error == ELOOP || opened.error == ENOTDIR
                ? tr("lies in %1, which is no folder but a link or a file").arg(QDir::toNativeSeparators(where.path()))
                : openFailure(opened.error, where.path(), O_RDONLY);
        return opened;
    }
    struct stat folder;
    if (::fstat(folderFd, &folder) != 0) {
        opened.error = errno;
        opened.problem = openFailure(opened.error, where.path(), O_RDONLY);
        ::close(folderFd);
        return opened;
    }
    const int fd = ::openat(folderFd, QFile::encodeName(where.fileName()).constData(),
                            flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, filePermissions(folder));
    if (fd < 0) {
        opened.error = errno;
        opened.problem = openFailure(opened.error, path, flags);
        ::close(folderFd);
        return opened;
    }
    ::close(folderFd);
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        opened.problem = tr("cannot be examined (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return opened;
    }
    opened.problem = foreignFile(info, folder);
    if (!opened.problem.isEmpty()) {
        ::close(fd);
        return opened;
    }
    if (info.st_uid == ::geteuid())
        giveFolderPermissions(fd, folder);
    // A regular file: reads and writes may wait for the disk as usual.
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    opened.fd = fd;
    return opened;
}

bool Examined::missing() const
{
    return error == ENOENT;
}

Examined examine(const QString &path, bool create)
{
    Examined examined;
    const QFileInfo where(QDir::cleanPath(path));
    const int folderFd = ::open(QFile::encodeName(where.path()).constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (folderFd < 0) {
        examined.error = errno;
        examined.problem =
            examined.error == ELOOP || examined.error == ENOTDIR
                ? tr("lies in %1, which is no folder but a link or a file").arg(QDir::toNativeSeparators(where.path()))
                : openFailure(examined.error, where.path(), O_RDONLY);
        return examined;
    }
    struct stat folder;
    const QByteArray name = QFile::encodeName(where.fileName());
    int fd = -1;
    if (::fstat(folderFd, &folder) != 0) {
        examined.error = errno;
    } else {
        // A descriptor that only names the file: it neither opens it (a FIFO does not wait for a writer) nor lets
        // go of locks when it is closed.
        fd = ::openat(folderFd, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && create) {
            const int made =
                ::openat(folderFd, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                         filePermissions(folder));
            if (made >= 0) {
                giveFolderPermissions(made, folder);
                ::close(made);
            }
            if (made >= 0 || errno == EEXIST)
                fd = ::openat(folderFd, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0)
            examined.error = errno;
    }
    ::close(folderFd);
    if (fd < 0) {
        examined.problem = examined.error == ENOENT ? QString() : openFailure(examined.error, path, O_RDONLY);
        return examined;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        examined.error = errno;
        examined.problem = tr("cannot be examined (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    } else if (S_ISLNK(info.st_mode)) {
        // O_PATH with O_NOFOLLOW names the link itself.
        examined.problem = tr("is a symbolic link");
    } else {
        examined.problem = foreignFile(info, folder);
        if (examined.problem.isEmpty() && info.st_uid == ::geteuid()) {
            // The permissions go through the process's own name of the file, never through a path that could
            // have been changed meanwhile.
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
            bool given = true;
            if (isShared(folder) && info.st_gid != folder.st_gid)
                given = ::chown(self.constData(), uid_t(-1), folder.st_gid) == 0;
            if ((info.st_mode & 07777) != filePermissions(folder))
                given = ::chmod(self.constData(), filePermissions(folder)) == 0 && given;
            if (!given)
                qWarning().noquote() << "The permissions of" << path << "could not be set to its folder's";
        }
    }
    ::close(fd);
    return examined;
}

} // namespace SafeFile
