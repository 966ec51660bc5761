#pragma once
// Starting the guard holder from a test: a program that asks the single-instance guard, prints "free" when it took
// the lock (and keeps it until it is ended) or "running" when another holds it, and then ends.

#include <QProcess>
#include <QString>
#include <QStringList>

// Starts program (the guard holder, or a program that runs it) and answers the line the holder printed: it prints
// one at once, so this waits for the line or for the end of the process, whichever comes first. "not started" when
// the program did not start; empty when it ended without a line.
inline QString startGuardHolder(QProcess &holder, const QString &program = QStringLiteral(GUARD_HOLDER),
                                const QStringList &arguments = {})
{
    holder.start(program, arguments);
    if (!holder.waitForStarted(10000))
        return QStringLiteral("not started");
    while (!holder.canReadLine() && holder.waitForReadyRead(10000)) {
    }
    return QString::fromUtf8(holder.readLine()).trimmed();
}
