/*
 * Mounts and unmounts a small tmpfs and hides /proc using Linux mount calls; on other systems
 * every call reports failure. Both mount and hideMountTable first move the process into a mount
 * namespace of its own, and they give up with that step's error when it failed.
 */
#include "tests/support/smalldisk.h"

#include "tests/support/privatenetwork.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/mount.h>
#endif

namespace smalldisk {

namespace {

#ifdef Q_OS_LINUX
QString lastError(const char *what)
{
    return QString("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Once per process: a mount namespace of its own, whose mounts reach no other namespace.
QString ownMountNamespace()
{
    // The lambda runs at the first call only, and its error (or empty) answers every later call.
    static QString error = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return lastError("unshare");
        // Mounts made afterwards then stay in this namespace, which shared propagation would
        // otherwise carry back to the namespace the process left.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return lastError("making the mounts private");
        return QString();
    }();
    return error;
}
#endif

} // namespace

QString mount(const QString &folder, qint64 bytes)
{
#ifdef Q_OS_LINUX
    const QString error = ownMountNamespace();
    if (!error.isEmpty())
        return error;
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    // The tmpfs holds at most bytes, and mode 0777 lets any user the test runs as write to it.
    if (::mount("smalldisk", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0)
        return lastError("mount");
    return QString();
#else
    Q_UNUSED(folder)
    Q_UNUSED(bytes)
    return QStringLiteral("only on Linux");
#endif
}

bool unmount(const QString &folder)
{
#ifdef Q_OS_LINUX
    // MNT_DETACH unmounts even while files in the folder are still open.
    return ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH) == 0;
#else
    Q_UNUSED(folder)
    return false;
#endif
}

QString hideMountTable()
{
#ifdef Q_OS_LINUX
    const QString error = ownMountNamespace();
    if (!error.isEmpty())
        return error;
    if (::mount("nomounttable", "/proc", "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=4096") != 0)
        return lastError("mount over /proc");
    return QString();
#else
    return QStringLiteral("only on Linux");
#endif
}

bool showMountTable()
{
#ifdef Q_OS_LINUX
    // Taking the tmpfs off /proc shows the real /proc again.
    return ::umount2("/proc", MNT_DETACH) == 0;
#else
    return false;
#endif
}

bool required()
{
    return privatenetwork::required();
}

} // namespace smalldisk
