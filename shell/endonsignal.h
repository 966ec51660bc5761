#pragma once
// Turns the signals that ask a program to end (SIGTERM, SIGINT, SIGHUP: a shutdown, a logout, a service stop, a
// Ctrl+C) into a signal of the window's thread, so that the station can end as the menu's Quit ends it rather than
// die where it stands. The handlers only write the signal's number to a pipe; everything else runs in the event
// loop, which reads the pipe.

#include <QObject>

class QSocketNotifier;

class EndOnSignal : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers; one object at a time.
    explicit EndOnSignal(QObject *parent = nullptr);
    // Puts the default handlers back.
    ~EndOnSignal() override;

    bool isInstalled() const { return notifier != nullptr; }
    // "SIGTERM", "SIGINT", "SIGHUP" or the number.
    static QString name(int number);

signals:
    // One of the signals came; emitted by the event loop of the thread that made this object.
    void endRequested(int number);

private:
    void readPipe();

    QSocketNotifier *notifier = nullptr;
};
