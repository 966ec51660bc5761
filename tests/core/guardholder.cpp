// A stand-in station for the single-instance tests: takes the guard as the station does, prints "free" when it
// got the lock or "running" when another process holds it, and keeps the lock until its input is closed. A start
// the guard refuses for its lock file prints "refused: " and the guard's text, then on a line of its own
// "remedy: " and what the guard tells the user to do. Its projects folder is the one named by GUARD_PROJECTS,
// else "projects" in the temporary folder.

#include "core/singleinstance.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("ORV");
    QCoreApplication::setApplicationName("Zoduv");
    const QString projects = qEnvironmentVariableIsSet("GUARD_PROJECTS") ? qEnvironmentVariable("GUARD_PROJECTS")
                                                                         : QDir::tempPath() + "/projects";
    QString problem;
    QString remedy;
    const bool another = isAnotherInstanceRunning(projects, &problem, &remedy);
    if (!problem.isEmpty()) {
        std::puts(qUtf8Printable("refused: " + problem));
        std::puts(qUtf8Printable("remedy: " + remedy));
    } else
        std::puts(another ? "running" : "free");
    std::fflush(stdout);
    if (!another) {
        while (std::getchar() != EOF) {
        }
    }
    return 0;
}
