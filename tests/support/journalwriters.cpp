#include "tests/support/journalwriters.h"

#include "core/safefile.h"

#include <QFile>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace CallJournal {

using namespace Records;

namespace {

bool appendBytes(const QString &databasePath, const QByteArray &bytes, bool create, QString *why)
{
    QString failure;
    const int fd = openForAppend(pathFor(databasePath), create, &failure);
    if (fd < 0) {
        if (why)
            *why = failure;
        // No journal and none to be made: nothing to note in it.
        return failure.isEmpty();
    }
    const bool written = writeAll(fd, create ? withHeader(fd, databasePath, bytes) : bytes, why);
    // Written or cut back after a failure: on disk either way.
    const bool synced = syncFd(fd, written ? why : nullptr);
    ::close(fd);
    return written && synced;
}

} // namespace

bool append(const QString &databasePath, const QVector<Call> &calls, QString *why)
{
    if (calls.isEmpty())
        return true;
    return appendBytes(databasePath, encodeAll(calls), true, why);
}

bool markWritten(const QString &databasePath, const QVector<quint64> &arrivals, QString *why)
{
    return arrivals.isEmpty() || appendBytes(databasePath, encodeMarks(arrivals), false, why);
}

bool appendIntents(const QString &databasePath, const QVector<Intent> &intents, QString *why)
{
    return intents.isEmpty() || appendBytes(databasePath, encodeIntents(intents), false, why);
}

bool rewrite(const QString &databasePath, const QVector<Call> &calls, QString *why)
{
    const QString path = pathFor(databasePath);
    if (calls.isEmpty()) {
        // Only the station's own file is removed: whatever else stands in its place is left alone.
        const SafeFile::Examined found = SafeFile::examine(path, false);
        if (found.missing())
            return true;
        if (!found.isTaken()) {
            if (why)
                *why = QStringLiteral("%1 %2; it is left alone").arg(path, found.problem);
            return false;
        }
        if (::unlink(QFile::encodeName(path).constData()) == 0)
            return true;
        // A journal that cannot be removed is at least emptied, so that nothing in it is written twice.
        QString failure;
        const int fd = openForAppend(path, false, &failure);
        const bool emptied = fd >= 0 && ::ftruncate(fd, 0) == 0 && syncFd(fd, &failure);
        if (fd >= 0)
            ::close(fd);
        if (!emptied && why)
            *why = failure.isEmpty() ? QStringLiteral("%1 could not be removed").arg(path) : failure;
        return emptied;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (why)
            *why = file.errorString();
        return false;
    }
    const DatabaseIdentity identity = identityOf(databasePath);
    const QByteArray bytes = (identity.isKnown() ? encodeIdentity(identity) : QByteArray()) + encodeAll(calls);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (why)
            *why = file.errorString();
        return false;
    }
    return true;
}

} // namespace CallJournal
