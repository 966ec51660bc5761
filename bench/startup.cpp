// How long the station takes to show its home page with the room cards and how much memory it holds once idle,
// beside a bare Qt Widgets window built with the same flags, measured in one run: every start is a process of its
// own, as a user starts the station, timed from its launch to the end of the first frame that shows the home page
// with its room cards (the bare window: its first painted frame). An empty window frame painted earlier does not
// count.
//
//   fresh:  a first start, with no settings, no project list and no project database
//   hotel:  a start with a current project of 3000 rooms or --rooms N (four dimmers, an occupancy sensor, a master
//           switch and a wall panel each, with service and alarm definitions)
//
// The station opens its network ports: run it inside scripts/netns-run on a Release build,
//     scripts/netns-run build-release/bench/bench_startup [--rounds N] [--settle-ms MS] [--rooms N] [--keep] [--smoke]
// Every program is started on the offscreen platform, and again on a virtual X display (an Xvfb server of
// 1920x1080 that the bench starts itself) when Xvfb is installed; without it the X display run is left out.
// Prints "name value" lines: the machine's load average over the last minute before and after each platform's
// starts (load_start, load_end), the medians over the rounds (11 unless --rounds says otherwise), and the ratios of
// the station to the bare window; the figures of the X display run carry "x11_" after their first word. The start-up is
// given twice: as wall time from launch to the awaited frame (startup_*), and as the CPU time the process had used by
// then (startup_cpu_*), which a busy machine does not stretch. In each round the bare window, the first start and the
// hotel take turns, and the ratios are also taken within each round (a start beside the bare window started just before
// or after it):
// *_ratio_rounds_median with the quartiles *_ratio_rounds_q1 and *_q3 for their spread. The phase_* figures split
// the wall time: launch to the application object (phase_app_*), on to the first painted frame (phase_frame_*) and
// on to the home page's cards (phase_cards_*), each with its ratio to the bare window's same phase. --smoke starts each
// program once per platform, with a hotel of 30 rooms and a short settle, and fails on any start that does not show its
// awaited frame.

#include "bench/benchmode.h"
#include "core/cppsqlite3db.h"
#include "core/databaseinit.h"
#include "core/globals.h"
#include "core/projectlist.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

int hotelRooms = 3000;

void print(const char *name, double value)
{
    std::printf("%s %.2f\n", name, value);
    std::fflush(stdout);
}

void print(const QByteArray &name, double value)
{
    print(name.constData(), value);
}

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The value below which the share q of the values lie, between neighbours where it falls between two.
double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const double at = q * double(values.size() - 1);
    const size_t below = size_t(at);
    const size_t above = qMin(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - double(below));
}

// The machine's load average over the last minute, or -1 where it cannot be read: a start takes longer on a busy
// machine, so figures are read beside the load they were measured under.
double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const double load = file.readLine().split(' ').value(0).toDouble(&ok);
    return ok ? load : -1;
}

double median(std::vector<double> values)
{
    return quantile(std::move(values), 0.5);
}

// The ratios of the starts of one round to the bare window's start of the same round: starts taken one right after
// the other share what the machine was busy with then, so their ratio varies less than the ratio of two medians.
std::vector<double> roundRatios(const std::vector<double> &values, const std::vector<double> &bare)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < values.size() && i < bare.size(); ++i) {
        if (bare[i] > 0)
            ratios.push_back(values[i] / bare[i]);
    }
    return ratios;
}

struct Sample
{
    double appMs = -1;        // launch to the application object made
    double firstFrameMs = -1; // launch to the end of the first painted frame
    double shownMs = -1;
    double shownCpuMs = -1;
    double idleRssMb = -1;

    bool complete() const
    {
        return appMs >= 0 && firstFrameMs >= 0 && shownMs >= 0 && shownCpuMs >= 0 && idleRssMb >= 0;
    }
};

// Where one kind of start keeps its files: the program (the station keeps its database beside its program file),
// the home folder for the settings, and the temporary folder that holds the single-instance lock.
struct Place
{
    QString root;
    QString program;
    QString home() const { return root + "/home"; }
    QString tmp() const { return root + "/tmp"; }
    QString appDir() const { return QFileInfo(program).absolutePath(); }
};

Place makePlace(const QString &root, const QString &program, bool copyProgram)
{
    Place place;
    place.root = root;
    QDir().mkpath(place.home());
    QDir().mkpath(place.tmp() + "/runtime");
    QFile::setPermissions(place.tmp() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (copyProgram) {
        QDir().mkpath(root + "/app");
        place.program = root + "/app/" + QFileInfo(program).fileName();
        QFile::copy(program, place.program);
    } else {
        place.program = program;
    }
    return place;
}

// The frame a start is timed to: for the station, the home page's room box painted with the rooms of the project
// listed (items of them) and, when there are any, with room cards in it; for the bare window, its first frame.
struct Awaited
{
    QString widget;
    int items = 0;
};

// The display the programs are started on: the offscreen platform, or an X server.
struct Platform
{
    QString prefix; // put after the first word of each figure's name
    QString qpa;
    QString display;
};

// Starts program once under the probe and waits for it to end; a start that does not show its awaited frame gives
// -1 figures.
Sample measure(const Place &place, const QString &probe, int settleMs, const Platform &platform,
               const Awaited &awaited = {})
{
    const QString figures = place.root + "/figures.txt";
    QFile::remove(figures);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", place.home());
    env.insert("XDG_CONFIG_HOME", place.home() + "/.config");
    env.insert("XDG_DATA_HOME", place.home() + "/.local/share");
    env.insert("XDG_CACHE_HOME", place.home() + "/.cache");
    env.insert("TMPDIR", place.tmp());
    env.insert("XDG_RUNTIME_DIR", place.tmp() + "/runtime");
    env.insert("QT_QPA_PLATFORM", platform.qpa);
    if (platform.display.isEmpty())
        env.remove("DISPLAY");
    else
        env.insert("DISPLAY", platform.display);
    env.insert("QT_LOGGING_RULES", "*.debug=false;qt.qpa.*=false");
    env.insert("LD_PRELOAD", probe);
    env.insert("STARTUP_PROBE_FILE", figures);
    env.insert("STARTUP_PROBE_SETTLE_MS", QString::number(settleMs));
    if (!awaited.widget.isEmpty()) {
        env.insert("STARTUP_PROBE_WIDGET", awaited.widget);
        env.insert("STARTUP_PROBE_ITEMS", QString::number(awaited.items));
        env.insert("STARTUP_PROBE_ITEM_CLASS", "ManagerItem");
    }

    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(place.root);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    const qint64 launched = monotonicNs();
    process.start(place.program, QStringList());
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    }

    Sample sample;
    QFile file(figures);
    if (!file.open(QIODevice::ReadOnly))
        return sample;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 2)
            continue;
        if (parts[0] == "app_ns")
            sample.appMs = (parts[1].toLongLong() - launched) / 1e6;
        else if (parts[0] == "first_frame_ns")
            sample.firstFrameMs = (parts[1].toLongLong() - launched) / 1e6;
        else if (parts[0] == "shown_ns")
            sample.shownMs = (parts[1].toLongLong() - launched) / 1e6;
        else if (parts[0] == "shown_cpu_ns")
            sample.shownCpuMs = parts[1].toLongLong() / 1e6;
        else if (parts[0] == "idle_rss_kb")
            sample.idleRssMb = parts[1].toLongLong() / 1024.0;
    }
    return sample;
}

// A first start: nothing of an earlier start is left, neither beside the program nor in the home folder.
void wipe(const Place &place)
{
    QDir(place.appDir() + "/database").removeRecursively();
    QDir(place.appDir() + "/skin").removeRecursively();
    QDir(place.home()).removeRecursively();
    QDir().mkpath(place.home());
}

// The hotel project beside the station's copy, made current in its project list.
bool makeHotel(const Place &place)
{
    gAppDirPath = place.appDir();
    gRetainDays = "30";
    const QString name = "Hotel";
    QDir(gAppDirPath).mkpath("database/" + name);
    if (!createProjectXml() || !addProject(name) || !setCurrentProjectName(name))
        return false;
    gDatabase.close();
    createDatabaseTables(gAppDirPath + "/database/" + name + "/" + name + ".db3");
    projectfixture::Hotel hotel;
    hotel.rooms = hotelRooms;
    const bool stored = gDatabase.execSql("insert into tbl_message(message_id,message_type,message_remark,icon_name,"
                                          "universal_switch_no) values(1,0,'Clean the room','message_01',5)") &&
                        gDatabase.execSql("insert into tbl_message(message_id,message_type,message_remark,icon_name,"
                                          "universal_switch_no) values(2,1,'Emergency','message_02',6)") &&
                        projectfixture::addHotel(hotel);
    gDatabase.close();
    return stored;
}

struct Series
{
    std::vector<double> appMs;
    std::vector<double> firstFrameMs;
    std::vector<double> shownMs;
    std::vector<double> shownCpuMs;
    std::vector<double> idleRssMb;
    int failed = 0;

    void add(const Sample &sample)
    {
        appMs.push_back(sample.appMs);
        firstFrameMs.push_back(sample.firstFrameMs);
        shownMs.push_back(sample.shownMs);
        shownCpuMs.push_back(sample.shownCpuMs);
        idleRssMb.push_back(sample.idleRssMb);
    }
};

// A virtual X display for the run, started once and shared by every start on it. Display numbers that another
// server holds (its lock or its socket is there) are passed over.
class XServer
{
public:
    ~XServer()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished();
            }
        }
    }

    // The display's name (":N"), or empty when Xvfb is missing or no server could be started.
    QString start()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            return QString();
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        for (int number = 90; number < 130; ++number) {
            const QString socket = QString("/tmp/.X11-unix/X%1").arg(number);
            if (QFile::exists(QString("/tmp/.X%1-lock").arg(number)) || QFile::exists(socket))
                continue;
            process.start(xvfb,
                          {QString(":%1").arg(number), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"});
            if (!process.waitForStarted(5000))
                return QString();
            if (listening(socket))
                return QString(":%1").arg(number);
            process.kill();
            process.waitForFinished();
        }
        return QString();
    }

private:
    // Waits until the server takes connections on its socket, or has ended (another server took the number).
    bool listening(const QString &socket)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000 && process.state() == QProcess::Running) {
            QLocalSocket probe;
            probe.connectToServer(socket);
            if (probe.waitForConnected(200))
                return true;
            process.waitForFinished(50);
        }
        return false;
    }

    QProcess process;
};

} // namespace

int main(int argc, char **argv)
{
    const bool smoke = benchmode::smoke(argc, argv);
    QCoreApplication app(argc, argv);
    if (!privatenetwork::inside()) {
        std::fprintf(stderr,
                     "bench_startup starts the station, which opens its ports: run it through scripts/netns-run\n");
        return smoke && !privatenetwork::required() ? benchmode::skipped : 2;
    }
    // A start beside the bare window varies with what else the machine runs: eleven rounds keep one busy round from
    // moving the medians.
    int rounds = smoke ? 1 : 11;
    int settleMs = smoke ? 200 : 1500;
    if (smoke)
        hotelRooms = 30;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--rounds")
            rounds = qMax(1, args[i + 1].toInt());
        else if (args[i] == "--settle-ms")
            settleMs = qMax(0, args[i + 1].toInt());
        else if (args[i] == "--rooms")
            hotelRooms = qMax(1, args[i + 1].toInt());
    }

    const QString here = QCoreApplication::applicationDirPath();
    const QString station = QDir(here).absoluteFilePath("../" STATION_PROGRAM);
    const QString bare = QDir(here).absoluteFilePath(BARE_PROGRAM);
    const QString probe = QDir(here).absoluteFilePath(PROBE_LIBRARY);
    for (const QString &file : {station, bare, probe}) {
        if (!QFile::exists(file)) {
            std::fprintf(stderr,
                         "bench_startup: %s is missing; build the targets zoduv, bench_startup_bare and "
                         "startupprobe\n",
                         qPrintable(file));
            return 2;
        }
    }

    QTemporaryDir work;
    // --keep leaves the programs' folders (the hotel's copy of the station with its project) for a profiler.
    if (args.contains("--keep")) {
        work.setAutoRemove(false);
        std::fprintf(stderr, "bench_startup: the work folder %s is kept\n", qPrintable(work.path()));
    }
    const Place barePlace = makePlace(work.path() + "/bare", bare, false);
    const Place freshPlace = makePlace(work.path() + "/fresh", station, true);
    const Place hotelPlace = makePlace(work.path() + "/hotel", station, true);
    if (!makeHotel(hotelPlace)) {
        std::fprintf(stderr, "bench_startup: the hotel project could not be made\n");
        return 1;
    }
    // The home page's room box, with the rooms of the project listed: none on a first start.
    const Awaited freshHome{"groupBoxRooms", 0};
    const Awaited hotelHome{"groupBoxRooms", hotelRooms};

    std::vector<Platform> platforms{{"", "offscreen", QString()}};
    XServer xServer;
    const QString display = xServer.start();
    if (display.isEmpty())
        std::fprintf(stderr, "bench_startup: no X server could be started (Xvfb missing?): the X display run is "
                             "left out\n");
    else
        platforms.push_back({"x11_", "xcb", display});

    print("rounds", rounds);
    int failed = 0;
    for (const Platform &platform : platforms) {
        const QByteArray x = platform.prefix.toLatin1();
        print("load_" + x + "start", loadAverage());
        // One start of each, not counted, so that every counted start finds the programs and libraries in the
        // cache.
        if (!smoke) {
            measure(barePlace, probe, settleMs, platform);
            wipe(freshPlace);
            measure(freshPlace, probe, settleMs, platform, freshHome);
            measure(hotelPlace, probe, settleMs, platform, hotelHome);
        }

        Series bareSeries, freshSeries, hotelSeries;
        for (int round = 0; round < rounds; ++round) {
            // The three kinds of start take turns, and which goes first turns too, so that none of them is always
            // the one after a given other.
            Sample bareSample, freshSample, hotelSample;
            for (int turn = 0; turn < 3; ++turn) {
                switch ((round + turn) % 3) {
                case 0:
                    bareSample = measure(barePlace, probe, settleMs, platform);
                    break;
                case 1:
                    wipe(freshPlace);
                    freshSample = measure(freshPlace, probe, settleMs, platform, freshHome);
                    break;
                default:
                    hotelSample = measure(hotelPlace, probe, settleMs, platform, hotelHome);
                    break;
                }
            }
            // A round counts only whole: its ratios are taken within it.
            if (!bareSample.complete() || !freshSample.complete() || !hotelSample.complete()) {
                bareSeries.failed += bareSample.complete() ? 0 : 1;
                freshSeries.failed += freshSample.complete() ? 0 : 1;
                hotelSeries.failed += hotelSample.complete() ? 0 : 1;
                continue;
            }
            bareSeries.add(bareSample);
            freshSeries.add(freshSample);
            hotelSeries.add(hotelSample);
        }
        if (bareSeries.shownMs.empty() || freshSeries.shownMs.empty() || hotelSeries.shownMs.empty()) {
            std::fprintf(stderr,
                         "bench_startup: a program did not show its awaited frame on %s (bare %d, fresh %d, hotel %d "
                         "failed)\n",
                         qPrintable(platform.qpa), bareSeries.failed, freshSeries.failed, hotelSeries.failed);
            return 1;
        }

        print("load_" + x + "end", loadAverage());
        const auto figure = [&x](const char *first, const QByteArray &rest) {
            return QByteArray(first) + '_' + x + rest;
        };
        // The hotel's figures carry its size: "hotel_3000_ms" with the default of 3000 rooms.
        const QByteArray hotel = "hotel_" + QByteArray::number(hotelRooms);
        const double bareMs = median(bareSeries.shownMs);
        const double bareMb = median(bareSeries.idleRssMb);
        const double bareCpuMs = median(bareSeries.shownCpuMs);
        const double freshCpuMs = median(freshSeries.shownCpuMs);
        const double hotelCpuMs = median(hotelSeries.shownCpuMs);
        const double freshMs = median(freshSeries.shownMs);
        const double freshMb = median(freshSeries.idleRssMb);
        const double hotelMs = median(hotelSeries.shownMs);
        const double hotelMb = median(hotelSeries.idleRssMb);
        print(figure("startup", "bare_ms"), bareMs);
        print(figure("startup", "fresh_ms"), freshMs);
        print(figure("startup", "fresh_ratio"), freshMs / bareMs);
        print(figure("startup", hotel + "_ms"), hotelMs);
        print(figure("startup", hotel + "_ratio"), hotelMs / bareMs);
        print(figure("startup", "cpu_bare_ms"), bareCpuMs);
        print(figure("startup", "cpu_fresh_ms"), freshCpuMs);
        print(figure("startup", "cpu_fresh_ratio"), freshCpuMs / bareCpuMs);
        print(figure("startup", "cpu_" + hotel + "_ms"), hotelCpuMs);
        print(figure("startup", "cpu_" + hotel + "_ratio"), hotelCpuMs / bareCpuMs);
        print(figure("idle_rss", "bare_mb"), bareMb);
        print(figure("idle_rss", "fresh_mb"), freshMb);
        print(figure("idle_rss", "fresh_ratio"), freshMb / bareMb);
        print(figure("idle_rss", hotel + "_mb"), hotelMb);
        print(figure("idle_rss", hotel + "_ratio"), hotelMb / bareMb);
        // The same ratios taken within each round: their median, and the quartiles for their spread.
        const auto spread = [&](const char *first, const QByteArray &rest, const std::vector<double> &ratios) {
            print(figure(first, rest + "_ratio_rounds_median"), median(ratios));
            print(figure(first, rest + "_ratio_rounds_q1"), quantile(ratios, 0.25));
            print(figure(first, rest + "_ratio_rounds_q3"), quantile(ratios, 0.75));
        };
        spread("startup", "fresh", roundRatios(freshSeries.shownMs, bareSeries.shownMs));
        spread("startup", hotel, roundRatios(hotelSeries.shownMs, bareSeries.shownMs));
        spread("startup", "cpu_" + hotel, roundRatios(hotelSeries.shownCpuMs, bareSeries.shownCpuMs));
        spread("idle_rss", hotel, roundRatios(hotelSeries.idleRssMb, bareSeries.idleRssMb));
        // Per phase (medians): launch to the application object (libraries loaded and linked, display connected),
        // from there to the first painted frame (the window built and painted), and from that frame to the awaited
        // one (the home page's cards; nothing for the bare window, whose first frame is the awaited one).
        const auto phase = [&](const char *name, const QByteArray &kind, const std::vector<double> &values,
                               const std::vector<double> &bareValues) {
            print(figure("phase", QByteArray(name) + '_' + kind + "_ms"), median(values));
            if (median(bareValues) > 0)
                print(figure("phase", QByteArray(name) + '_' + kind + "_ratio"), median(values) / median(bareValues));
        };
        const auto between = [](const std::vector<double> &from, const std::vector<double> &to) {
            std::vector<double> spans;
            for (size_t i = 0; i < from.size() && i < to.size(); ++i)
                spans.push_back(from[i] >= 0 && to[i] >= 0 ? to[i] - from[i] : 0);
            return spans;
        };
        const std::vector<double> bareApp = bareSeries.appMs;
        const std::vector<double> bareFrame = between(bareSeries.appMs, bareSeries.firstFrameMs);
        print(figure("phase", "app_bare_ms"), median(bareApp));
        print(figure("phase", "frame_bare_ms"), median(bareFrame));
        for (const auto &kind :
             {std::make_pair(QByteArray("fresh"), &freshSeries), std::make_pair(hotel, &hotelSeries)}) {
            const Series &series = *kind.second;
            phase("app", kind.first, series.appMs, bareApp);
            phase("frame", kind.first, between(series.appMs, series.firstFrameMs), bareFrame);
            print(figure("phase", "cards_" + kind.first + "_ms"), median(between(series.firstFrameMs, series.shownMs)));
        }
        failed += bareSeries.failed + freshSeries.failed + hotelSeries.failed;
    }
    print("failed_starts", failed);
    return smoke && failed > 0 ? 1 : 0;
}
