/*
 * Turns SIGTERM, SIGINT and SIGHUP into a Qt signal through a self-pipe. The handler writes each
 * signal's number as one byte to a non-blocking pipe, a QSocketNotifier on the read end wakes the
 * event loop, and readPipe emits endRequested once per byte. The pipe ends are file-scope, so only
 * one object can hold them, and its destructor restores the default handlers and closes both ends.
 */
#include "shell/endonsignal.h"

#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

const int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};
// -1 marks that no object holds the pipe; the constructor checks the read end.
int pipeEnds[2] = {-1, -1};

// Runs in whatever thread the signal interrupts: only what is safe there.
extern "C" void noteSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // If the non-blocking pipe is full, the byte is dropped rather than the handler blocking.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

} // namespace

EndOnSignal::EndOnSignal(QObject *parent) : QObject(parent)
{
    if (pipeEnds[0] >= 0 || ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning().noquote() << "the station cannot end on a signal as on Quit:" << std::strerror(errno);
        return;
    }
    notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &EndOnSignal::readPipe);
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (int number : endingSignals)
        ::sigaction(number, &action, nullptr);
}

EndOnSignal::~EndOnSignal()
{
    if (!notifier)
        return;
    for (int number : endingSignals)
        std::signal(number, SIG_DFL);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

QString EndOnSignal::name(int number)
{
    switch (number) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QString::number(number);
    }
}

void EndOnSignal::readPipe()
{
    unsigned char numbers[16];
    ssize_t got = 0;
    // Reads until the non-blocking pipe is empty, so several signals that arrive together each
    // emit once.
    while ((got = ::read(pipeEnds[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < got; ++i)
            emit endRequested(numbers[i]);
    }
}
