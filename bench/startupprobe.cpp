// Loaded into a program under measurement (LD_PRELOAD) by bench_startup: notes when the program has painted the
// frame that is awaited, then, once the program has been left idle for a while, its resident memory, and ends the
// program's event loop. It works on any Qt GUI program, so the station and a bare window are measured by the very
// same means.
//
// The awaited frame is the first painted frame of a top-level window, or, when STARTUP_PROBE_WIDGET names a widget
// (by object name), the first frame in which that widget was painted while its "itemCount" property was at least
// STARTUP_PROBE_ITEMS, and, when that is above 0, in which at least one of its descendants of the class
// STARTUP_PROBE_ITEM_CLASS was painted too: for the station, its home page with the room cards on show, not the
// window's first frame, which may still be empty.
//
// Figures: app_ns (the monotonic clock once the application object is made, display connected), first_frame_ns (at
// the end of the first frame any top-level window painted), shown_ns (at the end of the awaited frame), shown_cpu_ns
// (the process's CPU time by then), idle_rss_kb.
// Environment: STARTUP_PROBE_FILE names the file the figures are written to, one "name value" line each;
// STARTUP_PROBE_SETTLE_MS is how long the program is left idle after that frame (1500 ms when not set).

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// CPU time of the whole process since it started, all threads together: unlike the wall time it does not depend
// on what else the machine is busy with.
qint64 processCpuNs()
{
    timespec ts = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void note(const char *name, qint64 value)
{
    const QByteArray path = qgetenv("STARTUP_PROBE_FILE");
    if (path.isEmpty())
        return;
    if (FILE *out = std::fopen(path.constData(), "a")) {
        std::fprintf(out, "%s %lld\n", name, static_cast<long long>(value));
        std::fclose(out);
    }
}

class FrameWatch : public QObject
{
public:
    FrameWatch()
        : readyName(QString::fromLocal8Bit(qgetenv("STARTUP_PROBE_WIDGET"))),
          itemClass(qgetenv("STARTUP_PROBE_ITEM_CLASS")), items(qEnvironmentVariableIntValue("STARTUP_PROBE_ITEMS"))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            if (framing)
                notePaint(watched);
            return false;
        case QEvent::Expose:
            if (!watched->isWindowType() || static_cast<QWindow *>(watched)->parent() ||
                !static_cast<QWindow *>(watched)->isExposed())
                return false;
            break;
        case QEvent::UpdateRequest:
            break;
        default:
            return false;
        }
        if (framing)
            return false;
        // A window paints its frame while it handles an expose or an update request: hand the event on now, so
        // that the time noted below is the one at which the frame is complete, and keep it from being handled
        // twice.
        framing = true;
        painted = readyPainted = itemPainted = false;
        QCoreApplication::sendEvent(watched, event);
        framing = false;
        if (painted && !firstFrameNoted) {
            firstFrameNoted = true;
            note("first_frame_ns", monotonicNs());
        }
        if (awaitedFrame())
            finish();
        return true;
    }

private:
    void notePaint(QObject *widget)
    {
        painted = true;
        if (readyName.isEmpty())
            return;
        if (widget->objectName() == readyName) {
            bool ok = false;
            const int count = widget->property("itemCount").toInt(&ok);
            if (ok && count >= items)
                readyPainted = true;
            return;
        }
        if (itemClass.isEmpty() || !widget->inherits(itemClass.constData()))
            return;
        for (QObject *above = widget->parent(); above; above = above->parent()) {
            if (above->objectName() == readyName) {
                itemPainted = true;
                return;
            }
        }
    }

    bool awaitedFrame() const
    {
        if (readyName.isEmpty())
            return painted;
        return readyPainted && (items <= 0 || itemPainted);
    }

    void finish()
    {
        note("shown_ns", monotonicNs());
        note("shown_cpu_ns", processCpuNs());
        qApp->removeEventFilter(this);
        bool ok = false;
        int settleMs = qEnvironmentVariableIntValue("STARTUP_PROBE_SETTLE_MS", &ok);
        if (!ok)
            settleMs = 1500;
        QTimer::singleShot(settleMs, qApp, [] {
            note("idle_rss_kb", residentKb());
            QCoreApplication::exit(0);
        });
    }

    const QString readyName;
    const QByteArray itemClass;
    const int items;
    // Between handing on an expose or update request and its return: the paint events seen belong to that frame.
    bool framing = false;
    bool painted = false;
    bool readyPainted = false;
    bool itemPainted = false;
    bool firstFrameNoted = false;
};

void installWatch()
{
    note("app_ns", monotonicNs());
    qApp->installEventFilter(new FrameWatch);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installWatch)
