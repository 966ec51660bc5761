#pragma once
// Starting a process as another user of the machine, for the tests of what an install shares with the accounts of
// its group and keeps from everyone else.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace otheruser {

// Whether a process of any user may pass through every folder from the root down to path.
inline bool everyoneMayPass(const QString &path)
{
    QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (;;) {
        struct stat info;
        if (::stat(QFile::encodeName(at).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            !(info.st_mode & S_IXOTH))
            return false;
        if (at == "/")
            return true;
        at = QFileInfo(at).path();
    }
}

// A folder in which a test may make one that every user reaches: preferred when everyone may pass through it (the
// suite's temporary folder may be private to the user running the suite), else the machine's usual ones, else the
// root, which root, the only one who can start a process as another user, may write to.
inline QString parentEveryoneReaches(const QString &preferred)
{
    for (const QString &candidate : {preferred, QStringLiteral("/tmp"), QStringLiteral("/var/tmp")}) {
        if (everyoneMayPass(candidate) && QFileInfo(candidate).isWritable())
            return candidate;
    }
    return QStringLiteral("/");
}

// Why this process cannot start another as user, or an empty text when it can: only root can, and root of a user
// namespace (as scripts/netns-run makes for a user who is not root) only for the users the namespace maps.
inline QString whyUserCannotBeStarted(uid_t user)
{
    if (::geteuid() != 0)
        return QStringLiteral("starting a process as another user needs root");
    QFile map(QStringLiteral("/proc/self/uid_map"));
    if (!map.open(QIODevice::ReadOnly))
        return QString(); // no user namespaces at all: plain root
    const QByteArray mapText = map.readAll();
    for (const QByteArray &line : mapText.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() != 3)
            continue;
        const qulonglong inside = fields.at(0).toULongLong();
        const qulonglong count = fields.at(2).toULongLong();
        if (user >= inside && user - inside < count)
            return QString();
    }
    return QStringLiteral("root of a user namespace that does not map uid %1 (uid_map: %2)")
        .arg(user)
        .arg(QString::fromLatin1(mapText.simplified()));
}

} // namespace otheruser
