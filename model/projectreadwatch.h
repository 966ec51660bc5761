#pragma once
// Tells those who could not read the project when it can be read again. Another program may hold the project's
// file for a while (a backup, a database browser): a page whose read failed keeps what it showed and reports the
// failure here; from then on the watch tries a cheap read of the project at its probe interval (it never writes),
// and once one succeeds it says so, once, and stops until the next failure. Each subscriber then reads again
// without staff having to leave the page. The station makes one and hands it to the message model and the pages
// that read the project, so that there is one probe however many of them failed to read.

#include <QObject>
#include <QTimer>

class ProjectReadWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultProbeMs = 1000;

    explicit ProjectReadWatch(QObject *parent = nullptr);

    // How often the project is tried while a read is owed; tests shorten it. Takes effect at the next probe.
    void setProbeInterval(int milliseconds);
    int probeInterval() const { return timer.interval(); }

    // A read of the project failed: probe until one succeeds. Reporting again while probing changes nothing.
    void readFailed();
    // True from a reported failure until a probe has read the project.
    bool isWaiting() const { return timer.isActive(); }

    // The probe's read: true when the project's file can be read now. No write, no rows kept.
    static bool projectReadable();

signals:
    // A probe read the project after a reported failure: whoever could not read reads again.
    void readable();
    // A probe found the project still held by another program; the watch goes on probing.
    void stillHeld();

private:
    void probe();

    QTimer timer;
};
