#include "core/singleinstance.h"

#include "core/safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SingleInstance", text);
}

// Opened without following a link and without waiting on a FIFO, since anyone who may write to the folder may
// have put something there first.
const int OpenFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

QString openFailure(int error)
{
    switch (error) {
    case ELOOP:
        return tr("is a symbolic link");
    case EISDIR:
        return tr("is a folder");
    case EACCES:
    case EPERM:
        return tr("cannot be opened by this user (it belongs to another user and is not open to all)");
    default:
        return tr("cannot be opened (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

// Makes the lock file whole before anyone can see it, with the given permissions whatever the creator's umask, made
// under a name of its own and then moved into place only where nothing is yet. Another station that finds the name
// therefore never sees a file still being made. -1 with errno EEXIST when another got there first.
int createLockFile(const QByteArray &path, mode_t permissions)
{
    QByteArray staging;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        staging = path + ".new-" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        fd = ::open(staging.constData(), O_RDWR | O_CREAT | O_EXCL | OpenFlags, permissions);
        if (fd < 0 && errno != EEXIST)
            return -1;
    }
    if (fd < 0)
        return -1;
    int placed = ::fchmod(fd, permissions);
    if (placed == 0) {
        placed = ::renameat2(AT_FDCWD, staging.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE);
        if (placed != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the exclusive move: a link never replaces a name either.
            placed = ::link(staging.constData(), path.constData());
            const int linkError = errno;
            ::unlink(staging.constData());
            errno = linkError;
        }
    }
    if (placed != 0) {
        const int error = errno;
        ::unlink(staging.constData());
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Opens the lock file at path, making it when it is missing; -1 with problem and error (the errno) set when it
// cannot be opened.
int openLockFile(const QByteArray &path, mode_t permissions, QString &problem, int &error)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(path.constData(), O_RDWR | OpenFlags);
        if (fd < 0 && (errno == EACCES || errno == EROFS))
            fd = ::open(path.constData(), O_RDONLY | OpenFlags); // a lock needs no write access
        if (fd >= 0)
            return fd;
        if (errno != ENOENT) {
            error = errno;
            problem = openFailure(error);
            return -1;
        }
        fd = createLockFile(path, permissions);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST) {
            error = errno;
            problem = tr("cannot be made (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
            return -1;
        }
    }
    error = 0;
    problem = tr("keeps changing");
    return -1;
}

// What the starting user may do about a lock file the guard refuses.
QString removeIt(const QString &path)
{
    return tr("Remove it (rm \"%1\", or rmdir for a folder) and start the station again: the station then makes "
              "its own lock file.")
        .arg(QDir::toNativeSeparators(path));
}

QString removeOrOpenIt(const QString &path)
{
    return tr("It belongs to another user. Its owner or an administrator can remove it (rm \"%1\") or open it to "
              "every user (chmod 0666 \"%1\"); then start the station again.")
        .arg(QDir::toNativeSeparators(path));
}

QString removeOthers(const QString &path)
{
    return tr("It belongs to another user. Its owner or an administrator can remove it (rm \"%1\"); then start the "
              "station again.")
        .arg(QDir::toNativeSeparators(path));
}

// Which lock: the machine's, in the temporary folder every user shares, or the one of the projects, in the folder
// that only the install's users may write to.
enum class Place { Machine, Projects };

// What makes the open machine lock other than a lock file of the station's making, or an empty text; remedy is set
// to what the user can do about it. Every user's station meets at it, so it is open to every user. A regular file
// of one name that the starting user owns (root's, for root) is the station's own even when its permissions were
// lost on the way (a plain copy of the install makes it 0644): it is opened to every user again, through the open
// file, so nothing else can take its place meanwhile.
QString foreignMachineLock(int fd, const struct stat &info, const QString &path, QString &remedy)
{
    remedy = removeIt(path);
    if (S_ISDIR(info.st_mode))
        return tr("is a folder");
    if (S_ISFIFO(info.st_mode))
        return tr("is a FIFO");
    if (!S_ISREG(info.st_mode))
        return tr("is not a regular file");
    if (info.st_nlink != 1)
        return tr("has %1 names where the station gives it one").arg(quint64(info.st_nlink));
    if ((info.st_mode & 07777) != 0666) {
        const QString permissions = QString::number(info.st_mode & 07777, 8).rightJustified(4, '0');
        if (info.st_uid == ::geteuid() && ::fchmod(fd, 0666) == 0) {
            remedy.clear();
            return QString();
        }
        if (info.st_uid != ::geteuid())
            remedy = removeOrOpenIt(path);
        return tr("has the permissions %1 where the station makes it open to all (0666)").arg(permissions);
    }
    remedy.clear();
    return QString();
}

// The same for the lock of the projects, which is the install's alone: a file of the starting user (given the
// permissions of its folder again, as a copy may have lost them), or of another user of a shared install that the
// folder's group may use.
QString foreignProjectsLock(int fd, const struct stat &info, const struct stat &folder, const QString &path,
                            QString &remedy)
{
    const QString problem = SafeFile::foreignFile(info, folder);
    if (problem.isEmpty()) {
        if (info.st_uid == ::geteuid())
            SafeFile::giveFolderPermissions(fd, folder);
        remedy.clear();
        return problem;
    }
    remedy = S_ISREG(info.st_mode) && info.st_nlink == 1 ? removeOthers(path) : removeIt(path);
    return problem;
}

// What makes the open lock file at path other than one of the station's making, or an empty text.
QString foreignLockFile(int fd, Place place, const struct stat &folder, const QString &path, QString &remedy)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return tr("cannot be examined (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return place == Place::Machine ? foreignMachineLock(fd, info, path, remedy)
                                   : foreignProjectsLock(fd, info, folder, path, remedy);
}

enum class Lock { Taken, Held, Refused };

// Takes the lock at path for the life of the process: the descriptor stays open and is not inherited by programs
// the station starts, so the lock ends exactly with this process. The file is shared and never removed: removing
// it could let a second station lock a new file while the first still holds the old one.
Lock takeLock(const QString &path, Place place, QString &problem, QString &remedy)
{
    QString what;
    int error = 0;
    struct stat folder;
    if (::stat(QFile::encodeName(QFileInfo(path).path()).constData(), &folder) != 0)
        std::memset(&folder, 0, sizeof folder);
    const mode_t permissions = place == Place::Machine ? 0666 : SafeFile::filePermissions(folder);
    const int fd = openLockFile(QFile::encodeName(path), permissions, what, error);
    if (fd >= 0) {
        what = foreignLockFile(fd, place, folder, path, remedy);
        if (what.isEmpty()) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                return Lock::Taken;
            if (errno == EWOULDBLOCK) {
                ::close(fd);
                return Lock::Held;
            }
            what = tr("cannot be locked (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
            remedy = tr("The folder that holds it must be on a file system that keeps file locks.");
        }
        ::close(fd);
    } else if (error == ELOOP || error == EISDIR) {
        remedy = removeIt(path);
    } else if (error == EACCES || error == EPERM) {
        remedy = place == Place::Machine ? removeOrOpenIt(path) : removeOthers(path);
    }
    problem = tr("The station cannot start: its lock file %1 %2.").arg(QDir::toNativeSeparators(path), what);
    return Lock::Refused;
}

} // namespace

QString singleInstanceLockPath()
{
    return QDir::tempPath() + "/Zoduv.lock";
}

QString projectsLockPath(const QString &projectsFolder)
{
    return QDir::cleanPath(projectsFolder) + "/.Zoduv.lock";
}

QString prepareProjectsFolder(const QString &projectsFolder, QString *remedy)
{
    const QString folder = QDir::cleanPath(projectsFolder);
    const QString shown = QDir::toNativeSeparators(folder);
    const QByteArray name = QFile::encodeName(folder);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0) {
        // The folders above it are the install's and made as usual. The folder itself is its maker's alone, or
        // its group's too where the installer shared the install folder with a group (set-group-id, which the new
        // folder inherits with the group), whatever the umask of whoever starts the station first.
        if (!QDir().mkpath(QFileInfo(folder).path()) || (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            if (remedy)
                *remedy = tr("The folder that holds it must be writable by the user who starts the station first.");
            return tr("The station cannot start: its folder %1 cannot be made (%2).").arg(shown, why);
        }
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid())
                ::fchmod(fd, SafeFile::isShared(info) ? 02770 : 0700);
            ::close(fd);
        }
        if (::lstat(name.constData(), &info) != 0)
            return tr("The station cannot start: its folder %1 cannot be made.").arg(shown);
    }
    if (!S_ISDIR(info.st_mode)) {
        if (remedy)
            *remedy = tr("Remove it and start the station again: the station then makes the folder.");
        return tr("The station cannot start: %1, where it keeps the projects, is not a folder.").arg(shown);
    }
    if ((info.st_mode & S_IWOTH) && !(info.st_mode & S_ISVTX)) {
        // Open to every user to write (as earlier stations made it): anyone could rename a project away or put
        // another in its place. The owner's start closes it; anyone else's cannot and is refused.
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        bool closed = false;
        if (fd >= 0) {
            struct stat opened;
            closed = ::fstat(fd, &opened) == 0 && opened.st_uid == ::geteuid() &&
                     ::fchmod(fd, opened.st_mode & (SafeFile::isShared(opened) ? 07770 : 07700)) == 0;
            ::close(fd);
        }
        if (!closed) {
            if (remedy) {
                *remedy = tr("Its owner or an administrator can close it to other users (chmod o-rwx \"%1\"), and "
                             "share it with a group of the station's users (chgrp, chmod 2770).")
                              .arg(shown);
            }
            return tr("The station cannot start: its folder %1 is open to every user, who could remove or replace "
                      "the projects.")
                .arg(shown);
        }
        ::lstat(name.constData(), &info);
    }
    if (::access(name.constData(), W_OK | X_OK) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        if (remedy) {
            *remedy = tr("Every user of the station keeps the projects there: its owner or an administrator can "
                         "share it with a group of the station's users (chgrp, then chmod 2770 \"%1\") that "
                         "this user belongs to.")
                          .arg(shown);
        }
        return tr("The station cannot start: this user cannot write to its folder %1 (%2).").arg(shown, why);
    }
    // What the station makes from now on (project folders, databases, pictures, the project list) is this user's
    // alone, or also the group's in a shared folder; never another user's to read or change.
    ::umask(SafeFile::isShared(info) ? 007 : 077);
    if (remedy)
        remedy->clear();
    return QString();
}

bool isAnotherInstanceRunning(const QString &projectsFolder, QString *problem, QString *remedy)
{
    struct Outcome
    {
        bool refused;
        QString problem;
        QString remedy;
    };
    static const Outcome outcome = [&projectsFolder]() -> Outcome {
        QString why;
        QString what;
        // The machine's lock first: a start refused by it touches nothing, not even the projects folder.
        switch (takeLock(singleInstanceLockPath(), Place::Machine, why, what)) {
        case Lock::Held:
            return {true, QString(), QString()};
        case Lock::Refused:
            return {true, why, what};
        case Lock::Taken:
            break;
        }
        why = prepareProjectsFolder(projectsFolder, &what);
        if (!why.isEmpty())
            return {true, why, what};
        switch (takeLock(projectsLockPath(projectsFolder), Place::Projects, why, what)) {
        case Lock::Held:
            return {true, QString(), QString()};
        case Lock::Refused:
            return {true, why, what};
        case Lock::Taken:
            break;
        }
        return {false, QString(), QString()};
    }();
    if (problem)
        *problem = outcome.problem;
    if (remedy)
        *remedy = outcome.remedy;
    return outcome.refused;
}
