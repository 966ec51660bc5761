#include "core/singleinstance.h"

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

// Makes the lock file whole before anyone can see it: open to every user whatever the creator's umask, made under
// a name of its own and then moved into place only where nothing is yet. Another station that finds the name
// therefore never sees a file still being made. -1 with errno EEXIST when another got there first.
int createLockFile(const QByteArray &path)
{
    QByteArray staging;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        staging = path + ".new-" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        fd = ::open(staging.constData(), O_RDWR | O_CREAT | O_EXCL | OpenFlags, 0666);
        if (fd < 0 && errno != EEXIST)
            return -1;
    }
    if (fd < 0)
        return -1;
    int placed = ::fchmod(fd, 0666);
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

// Opens the lock file at path, making it when it is missing; -1 with problem set when it cannot be opened.
int openLockFile(const QByteArray &path, QString &problem)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(path.constData(), O_RDWR | OpenFlags);
        if (fd < 0 && (errno == EACCES || errno == EROFS))
            fd = ::open(path.constData(), O_RDONLY | OpenFlags); // a lock needs no write access
        if (fd >= 0)
            return fd;
        if (errno != ENOENT) {
            problem = openFailure(errno);
            return -1;
        }
        fd = createLockFile(path);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST) {
            problem = tr("cannot be made (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return -1;
        }
    }
    problem = tr("keeps changing");
    return -1;
}

// What makes the open file other than a lock file of the station's making, or an empty text.
QString foreignLockFile(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return tr("cannot be examined (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISDIR(info.st_mode))
        return tr("is a folder");
    if (S_ISFIFO(info.st_mode))
        return tr("is a FIFO");
    if (!S_ISREG(info.st_mode))
        return tr("is not a regular file");
    if ((info.st_mode & 07777) != 0666)
        return tr("has the permissions %1 where the station makes it open to all (0666)")
            .arg(QString::number(info.st_mode & 07777, 8).rightJustified(4, '0'));
    if (info.st_nlink != 1)
        return tr("has %1 names where the station gives it one").arg(quint64(info.st_nlink));
    return QString();
}

enum class Lock { Taken, Held, Refused };

// Takes the lock at path for the life of the process: the descriptor stays open and is not inherited by programs
// the station starts, so the lock ends exactly with this process. The file is shared and never removed: removing
// it could let a second station lock a new file while the first still holds the old one.
Lock takeLock(const QString &path, QString &problem)
{
    QString what;
    const int fd = openLockFile(QFile::encodeName(path), what);
    if (fd >= 0) {
        what = foreignLockFile(fd);
        if (what.isEmpty()) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                return Lock::Taken;
            if (errno == EWOULDBLOCK) {
                ::close(fd);
                return Lock::Held;
            }
            what = tr("cannot be locked (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        }
        ::close(fd);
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

bool isAnotherInstanceRunning(const QString &projectsFolder, QString *problem)
{
    struct Outcome
    {
        bool refused;
        QString problem;
    };
    static const Outcome outcome = [&projectsFolder]() -> Outcome {
        QString why;
        // The machine's lock first: a start refused by it touches nothing, not even the projects folder.
        switch (takeLock(singleInstanceLockPath(), why)) {
        case Lock::Held:
            return {true, QString()};
        case Lock::Refused:
            return {true, why};
        case Lock::Taken:
            break;
        }
        if (!QDir().mkpath(projectsFolder)) {
            return {true, tr("The station cannot start: its folder %1 cannot be made.")
                              .arg(QDir::toNativeSeparators(projectsFolder))};
        }
        switch (takeLock(projectsLockPath(projectsFolder), why)) {
        case Lock::Held:
            return {true, QString()};
        case Lock::Refused:
            return {true, why};
        case Lock::Taken:
            break;
        }
        return {false, QString()};
    }();
    if (problem)
        *problem = outcome.problem;
    return outcome.refused;
}
