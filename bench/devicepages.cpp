// How the device pages hold up in a hotel, as staff run them: the main window shown, every room with a wall panel,
// two dimmers, an air conditioner, a floor heating, an occupancy sensor and a master switch, and alarms coming from
// the wall panels of many rooms at 200 a second while the pages open. For 300, 3000 and 10,000 rooms:
//   open_home_ms_<n>              Home's first open on the hotel (timed as bench/roompages does: the window shown,
//                                 "Rooms" opened, then Home until it is laid out and painted)
//   open_home_again_ms_<n>        Home opened again once the window has settled
//   home_anchor_ms_<n>            the anchor of the ratios below: the median of nine opens of Home from "Rooms", each
//                                 timed as a page's view is (from the page change until the page has been painted).
//                                 A single open swings several times over from run to run on a busy machine (its
//                                 first open most: pictures and fonts are loaded then); the median of nine does not
//   idle_longest_pass_ms_<n>      the longest the event loop went without turning at Home with nothing to do, over
//                                 as long as a page's full read takes: what the machine itself holds the station
//                                 back (other programs, the virtual machine), the floor under every longest pass
//   <page>_view_ms_<n>            a page entered until its cards in view are made and the first of them has been
//                                 painted, for Lighting, AC and Floor Heat and Lighting entered again (lighting_again)
//   <page>_view_over_home_<n>     that over the anchor
//   <page>_read_all_ms_<n>        until the sessions of every room of the page are read
//   <page>_longest_pass_ms_<n>    the longest the event loop went without turning from the entry until then
//   <page>_rss_mb_<n>             the resident memory then
//   settle_longest_pass_ms_<n>    the longest the event loop went without turning in the half second after the four
//                                 entries: what the pages leave for after their reading (the refresh times they
//                                 keep are stored then, in one commit)
//   scroll_ms_per_view_first_<n>  scrolling Lighting a view at a time: the first 20 views down, the last 20 views
//   scroll_ms_per_view_last_<n>   down to the bottom (reached in one jump between them), then the same way back up;
//   scroll_view_cost_ratio_<n>    last over first
//   rss_start_mb_<n>, rss_growth_mb_<n>   at Home before the pages, and what the four entries and the scroll added
//   alarms_sent_<n>, alarms_answered_<n>, alarms_stored_<n>, alarm_answer_longest_gap_ms_<n>
// The entries and the scroll are measured first with nothing else going on, then the four entries again (alarms_*)
// while the alarms come. The alarms come from a wall-panel peer in a process of its own (this program with
// --panel-peer), which counts the station's answers and times the gaps between them; the stored ones are the rows of
// the message log.
//
// With --settings it measures the two settings lists of every room instead, "Rooms Manager" and "3D View Manager",
// each entered twice on a fresh hotel (no room has its 3D picture row yet), for 3000 and 10,000 rooms, each hotel in a
// process of its own (the program runs itself with --rooms N):
//   <page>_view_ms_<n>, <page>_again_view_ms_<n>   the page entered until its first tile has been painted
//   <page>_view_over_home_<n>, <page>_again_over_home_<n>   those over the anchor (home_anchor_ms_<n>)
//   <page>_done_ms_<n>            the first entry until what it leaves for later is done (the 3D pictures stored)
//   <page>_longest_pass_ms_<n>, <page>_again_longest_pass_ms_<n>   the longest the event loop went without turning
//                                 from the entry until a second after it
//   settings_rss_growth_mb_<n>    the resident memory after both pages were entered twice, over that at Home before
//   picture_rows_<n>              the 3D picture rows stored after the entries (one a room)
//
// The main window opens the station's network: run it inside scripts/netns-run on a Release build,
//     scripts/netns-run build-release/bench/bench_devicepages [--smoke] [--rooms N] [--settings]
// --smoke runs 30 rooms with a second of alarms (and the settings lists on 30 rooms).

#include "app/pagetable.h"
#include "bench/benchmode.h"
#include "bench/loopwatches.h"
#include "core/appsettings.h"
#include "core/cppsqlite3db.h"
#include "core/databaseinit.h"
#include "core/globals.h"
#include "core/idlememory.h"
#include "core/projectlist.h"
#include "devicelink/broadcastsocket.h"
#include "devicelink/buscommands.h"
#include "materialwidgets/qtmaterialcanvas.h"
#include "model/framedispatcher.h"
#include "model/guestmessagemodel.h"
#include "model/projectreadwatch.h"
#include "model/projectswitch.h"
#include "pages/rooms/pagedeviceoperate.h"
#include "panels/devicepanel.h"
#include "panels/roomitem.h"
#include "resources/stationresources.h"
#include "shell/mainwindow.h"
#include "shell/manageritem.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/processmemory.h"
#include "tests/support/projectfixture.h"
#include "tests/support/simulateddevice.h"
#include "tests/support/testdisk.h"
#include "tests/support/testenv.h"
#include "tests/support/testpages.h"
#include "tests/support/testtones.h"
#include "tests/support/windowwithcalls.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLayout>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

constexpr quint8 stationSubnet = 1;
constexpr quint8 stationDevice = 254;
constexpr int alarmSwitch = 6;
constexpr quint8 panelDevice = 252; // the hotel's wall panels (projectfixture::addHotel)
const char *const hostIp = "127.0.0.2";

using Clock = std::chrono::steady_clock;

void print(const QString &name, double value)
{
    std::printf("%s %.1f\n", name.toLatin1().constData(), value);
    std::fflush(stdout);
}

// ---- The wall-panel peer (its own process) -----------------------------------------------------------------------

bool isAnswer(const quint8 *p, qint64 n)
{
    return n >= 27 && p[14] == 0xAA && p[15] == 0xAA && p[19] == 0xCC && p[20] == 0xC2 && p[21] == 0xE0 &&
           p[22] == 0x1D;
}

int udpSocket(quint16 port, bool bindAny)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    int size = 8 * 1024 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    timeval tv = {0, 20000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = bindAny ? htonl(INADDR_ANY) : htonl(0x7F000003); // 127.0.0.3
    ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    return fd;
}

// Sends the alarm of room 0, 7, 14, ... (every room in turn, 7 apart) at rate a second for seconds, and counts the
// station's answers until all came or none came for five seconds. Prints "sent answered longest_gap_ms" on stdout.
int panelPeer(int rooms, double rate, double seconds)
{
    const int listenFd = udpSocket(BroadcastSocket::UdpPort, true);
    const int sendFd = udpSocket(0, false);
    const long count = long(rate * seconds);
    std::atomic<bool> sending{true};
    std::thread sender([&] {
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        to.sin_port = htons(BroadcastSocket::UdpPort);
        to.sin_addr.s_addr = htonl(0x7FFFFFFF); // 127.255.255.255, as a panel broadcasts
        const auto begin = Clock::now();
        for (long i = 0; i < count; ++i) {
            const auto due = begin + std::chrono::nanoseconds(qint64(1e9 * double(i) / rate));
            std::this_thread::sleep_until(due);
            const int room = int((i * 7) % rooms);
            const QByteArray frame = makeDeviceFrame(projectfixture::hotelSubnet(room), panelDevice, 0xE01C, 255, 255,
                                                     QByteArray(1, char(alarmSwitch)) + char(1));
            ::sendto(sendFd, frame.constData(), size_t(frame.size()), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
        }
        sending = false;
    });
    long answers = 0;
    double longestGapMs = 0;
    auto last = Clock::now();
    bool first = true;
    quint8 buf[8192];
    for (;;) {
        const ssize_t n = ::recv(listenFd, buf, sizeof buf, 0);
        const auto now = Clock::now();
        if (n > 0 && isAnswer(buf, n)) {
            if (!first)
                longestGapMs = qMax(longestGapMs, std::chrono::duration<double, std::milli>(now - last).count());
            first = false;
            last = now;
            ++answers;
        }
        if (!sending && (answers >= count || now - last > std::chrono::seconds(5)))
            break;
    }
    sender.join();
    std::printf("%ld %ld %.1f\n", count, answers, longestGapMs);
    std::fflush(stdout);
    ::close(listenFd);
    ::close(sendFd);
    return 0;
}

// ---- The station -------------------------------------------------------------------------------------------------

using benchmode::runFor;
using benchmode::runUntil;

// A fresh project of rooms with its alarm message configured, made current.
void makeProject(int rooms)
{
    const QString name = QString("Hotel%1").arg(rooms);
    QDir(gAppDirPath).mkpath("database/" + name);
    const QString path = ProjectSwitch::databasePath(name);
    QFile::remove(path);
    gDatabase.close();
    createDatabaseTables(path);
    if (!addProject(name) || !setCurrentProjectName(name) || !setProjectProperty(name, "network_type", "0"))
        qFatal("the project list could not be written");
    if (!gDatabase.execSql("update tbl_network set host_ip=?,server_ip=?,domain_name=?,ip_port_mac=?,password=?",
                           {QString(hostIp), QString("127.0.0.1"), QString("127.0.0.1"),
                            QString("01-02-03-04-05-06-07-08"), QString("ab12")}))
        qFatal("the network settings could not be written");
    projectfixture::Hotel hotel;
    hotel.rooms = rooms;
    hotel.lightsPerRoom = 2;
    hotel.climate = true;
    if (!projectfixture::addHotel(hotel) ||
        !gDatabase.execSql("insert into tbl_message(message_id,message_type,message_remark,icon_name,"
                           "universal_switch_no) values(12,1,'Emergency','message_02',?)",
                           {alarmSwitch}))
        qFatal("the hotel of %d rooms could not be written: %s", rooms, qPrintable(gDatabase.lastErrorText()));
    loadNetworkSettings();
}

int messageLogRows()
{
    QSqlQuery q = gDatabase.querySql("select count(*) from tbl_message_log");
    return q.next() ? q.value(0).toInt() : -1;
}

double openHome(QApplication &app, MainWindow &window)
{
    QElapsedTimer timer;
    timer.start();
    emit gBroadcastSocket.signalsPageIdChanged("Home", "Home", QString(), QString());
    if (MyDialog *page = window.page("Home")) {
        if (page->layout())
            page->layout()->activate();
    }
    app.processEvents();
    return timer.nsecsElapsed() / 1e6;
}

// Opens id from wherever the window is, timed as enterPage times a view: from the page change until the page has
// been painted.
double openPage(MainWindow &window, const QString &id)
{
    MyDialog *page = window.page(id);
    if (!page)
        qFatal("no page %s", qPrintable(id));
    PaintWatch painted(page);
    const Clock::time_point begin = Clock::now();
    emit gBroadcastSocket.signalsPageIdChanged(id, id, QString(), QString());
    runUntil([&] { return painted.done; }, 10000);
    return std::chrono::duration<double, std::milli>(painted.doneAt - begin).count();
}

// The median of nine opens of Home from "Rooms", once the window has settled after each.
double homeAnchor(MainWindow &window)
{
    QVector<double> opens;
    for (int i = 0; i < 9; ++i) {
        openPage(window, "Rooms");
        runFor(200);
        opens << openPage(window, "Home");
        runFor(200);
    }
    std::sort(opens.begin(), opens.end());
    return opens.at(opens.size() / 2);
}

// Enters a device page and prints its figures under key; homeMs is the anchor on the same hotel.
void enterPage(MainWindow &window, PassWatch &watch, const QString &id, const QString &key, int rooms, double homeMs)
{
    watch.reset();
    QElapsedTimer timer;
    timer.start();
    ItemPaintWatch<RoomItem> painted(window, id);
    const Clock::time_point begin = Clock::now();
    emit gBroadcastSocket.signalsPageIdChanged(id, id, QString(), QString());
    auto *page = qobject_cast<PageDeviceOperate *>(window.page(id));
    if (!page)
        qFatal("no page %s", qPrintable(id));
    // The cards in view are made, and the first of them has been painted.
    runUntil([&] { return painted.done; }, 120000);
    const double viewMs = std::chrono::duration<double, std::milli>(painted.doneAt - begin).count();
    print(QString("%1_view_ms_%2").arg(key).arg(rooms), viewMs);
    print(QString("%1_view_over_home_%2").arg(key).arg(rooms), viewMs / homeMs);
    runUntil([&] { return page->roomsRead() == page->roomCount(); }, 600000);
    print(QString("%1_read_all_ms_%2").arg(key).arg(rooms), timer.nsecsElapsed() / 1e6);
    print(QString("%1_longest_pass_ms_%2").arg(key).arg(rooms), watch.longest);
    print(QString("%1_rss_mb_%2").arg(key).arg(rooms), residentKb() / 1024.0);
    if (page->roomCount() != rooms)
        std::fprintf(stderr, "%s lists %d rooms of %d\n", qPrintable(id), page->roomCount(), rooms);
}

void scrollFigures(MainWindow &window, int rooms)
{
    auto *page = qobject_cast<PageDeviceOperate *>(window.page("Lighting"));
    QScrollBar *bar = page->canvas()->verticalScrollBar();
    const auto view = [&](int value) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(value);
        QCoreApplication::processEvents();
        return timer.nsecsElapsed() / 1e6;
    };
    const int step = bar->pageStep();
    const int views = 20;
    double first = 0;
    double last = 0;
    for (int i = 1; i <= views; ++i)
        first += view(qMin(bar->maximum(), i * step));
    for (int i = views; i >= 1; --i)
        last += view(qMax(0, bar->maximum() - (i - 1) * step));
    for (int i = 1; i <= views; ++i)
        last += view(qMax(0, bar->maximum() - i * step));
    for (int i = views; i >= 0; --i)
        first += view(qMin(bar->maximum(), i * step));
    first /= 2 * views + 1;
    last /= 2 * views;
    print(QString("scroll_ms_per_view_first_%1").arg(rooms), first);
    print(QString("scroll_ms_per_view_last_%1").arg(rooms), last);
    print(QString("scroll_view_cost_ratio_%1").arg(rooms), last / first);
}

void hotelFigures(QApplication &app, GuestMessageModel &messages, const QString &program, int rooms,
                  double alarmSeconds)
{
    makeProject(rooms);
    WindowWithCalls window(messageBarMaker(&messages, testtones::station()));
    window.showMaximized();
    app.processEvents();
    emit gBroadcastSocket.signalsPageIdChanged("Rooms", "Rooms", QString(), QString());
    app.processEvents();
    print(QString("open_home_ms_%1").arg(rooms), openHome(app, window));
    runFor(1000);
    emit gBroadcastSocket.signalsPageIdChanged("Rooms", "Rooms", QString(), QString());
    app.processEvents();
    print(QString("open_home_again_ms_%1").arg(rooms), openHome(app, window));
    runFor(500);
    const double anchorMs = homeAnchor(window);
    print(QString("home_anchor_ms_%1").arg(rooms), anchorMs);
    const qint64 rssStart = residentKb();
    print(QString("rss_start_mb_%1").arg(rooms), rssStart / 1024.0);
    const int rowsBefore = messageLogRows();

    // The machine's own stalls: the station idle at Home, watched as long as a hotel's full read takes.
    PassWatch watch;
    runFor(qBound(2000, rooms / 2, 10000));
    print(QString("idle_longest_pass_ms_%1").arg(rooms), watch.longest);

    // First with nothing else going on.
    enterPage(window, watch, "Lighting", "lighting", rooms, anchorMs);
    enterPage(window, watch, "AC", "ac", rooms, anchorMs);
    enterPage(window, watch, "Floor Heat", "floor_heat", rooms, anchorMs);
    enterPage(window, watch, "Lighting", "lighting_again", rooms, anchorMs);
    watch.reset();
    runFor(500);
    print(QString("settle_longest_pass_ms_%1").arg(rooms), watch.longest);
    print(QString("rss_after_entries_mb_%1").arg(rooms), residentKb() / 1024.0);
    scrollFigures(window, rooms);
    runFor(500);
    print(QString("rss_growth_mb_%1").arg(rooms), double(residentKb() - rssStart) / 1024.0);

    // Then the same entries again while the wall panels of many rooms raise alarms.
    emit gBroadcastSocket.signalsPageIdChanged("Home", "Home", QString(), QString());
    runFor(500);
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(program, {"--panel-peer", QString::number(rooms), "200", QString::number(alarmSeconds)});
    if (!peer.waitForStarted())
        qFatal("the wall-panel peer did not start");
    runFor(300);
    enterPage(window, watch, "Lighting", "alarms_lighting", rooms, anchorMs);
    enterPage(window, watch, "AC", "alarms_ac", rooms, anchorMs);
    enterPage(window, watch, "Floor Heat", "alarms_floor_heat", rooms, anchorMs);
    enterPage(window, watch, "Lighting", "alarms_lighting_again", rooms, anchorMs);

    runUntil([&] { return peer.state() == QProcess::NotRunning; }, int(alarmSeconds * 1000) + 60000);
    const QStringList report = QString::fromLatin1(peer.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
    runFor(300);
    print(QString("alarms_sent_%1").arg(rooms), report.value(0).toDouble());
    print(QString("alarms_answered_%1").arg(rooms), report.value(1).toDouble());
    print(QString("alarms_stored_%1").arg(rooms), messageLogRows() - rowsBefore);
    print(QString("alarm_answer_longest_gap_ms_%1").arg(rooms), report.value(2).toDouble());
    emit gBroadcastSocket.signalsPageIdChanged("Home", "Home", QString(), QString());
    gBroadcastSocket.shutDown();
    window.close();
}

int pictureRows()
{
    QSqlQuery q = gDatabase.querySql("select count(*) from tbl_3d_view_manager");
    return q.next() ? q.value(0).toInt() : -1;
}

// Enters a settings list from Home and prints its figures under key.
void enterSettingsPage(MainWindow &window, PassWatch &watch, const QString &id, const QString &key, int rooms,
                       double homeMs, bool first)
{
    emit gBroadcastSocket.signalsPageIdChanged("Home", "Home", QString(), QString());
    runFor(500);
    watch.reset();
    ItemPaintWatch<ManagerItem> painted(window, id);
    const Clock::time_point begin = Clock::now();
    emit gBroadcastSocket.signalsPageIdChanged(id, id, QString(), QString());
    runUntil([&] { return painted.done; }, 120000);
    if (!painted.done)
        qFatal("%s showed no tile", qPrintable(id));
    const double viewMs = std::chrono::duration<double, std::milli>(painted.doneAt - begin).count();
    print(QString("%1_view_ms_%2").arg(key).arg(rooms), viewMs);
    print(QString("%1_view_over_home_%2").arg(key).arg(rooms), viewMs / homeMs);
    if (first && id == "3D View Manager") {
        runUntil([&] { return pictureRows() >= rooms; }, 120000);
        print(QString("%1_done_ms_%2").arg(key).arg(rooms),
              std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    }
    runFor(1000);
    print(QString("%1_longest_pass_ms_%2").arg(key).arg(rooms), watch.longest);
}

void settingsFigures(QApplication &app, GuestMessageModel &messages, int rooms)
{
    makeProject(rooms);
    WindowWithCalls window(messageBarMaker(&messages, testtones::station()));
    window.showMaximized();
    app.processEvents();
    emit gBroadcastSocket.signalsPageIdChanged("Rooms", "Rooms", QString(), QString());
    app.processEvents();
    openHome(app, window);
    runFor(500);
    const double anchorMs = homeAnchor(window);
    print(QString("home_anchor_ms_%1").arg(rooms), anchorMs);
    emit gBroadcastSocket.signalsPageIdChanged("Home", "Home", QString(), QString());
    runFor(1000);
    const qint64 rssStart = residentKb();
    print(QString("rss_start_mb_%1").arg(rooms), rssStart / 1024.0);
    PassWatch watch;
    enterSettingsPage(window, watch, "Rooms Manager", "rooms_manager", rooms, anchorMs, true);
    enterSettingsPage(window, watch, "Rooms Manager", "rooms_manager_again", rooms, anchorMs, false);
    enterSettingsPage(window, watch, "3D View Manager", "view3d_manager", rooms, anchorMs, true);
    enterSettingsPage(window, watch, "3D View Manager", "view3d_manager_again", rooms, anchorMs, false);
    emit gBroadcastSocket.signalsPageIdChanged("Home", "Home", QString(), QString());
    runFor(1000);
    print(QString("settings_rss_growth_mb_%1").arg(rooms), double(residentKb() - rssStart) / 1024.0);
    print(QString("picture_rows_%1").arg(rooms), pictureRows());
    if (pictureRows() != rooms)
        qFatal("%d rooms but %d 3D picture rows", rooms, pictureRows());
    gBroadcastSocket.shutDown();
    window.close();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "--panel-peer") == 0)
        return panelPeer(std::atoi(argv[2]), std::atof(argv[3]), std::atof(argv[4]));

    const bool smoke = benchmode::smoke(argc, argv);
    // As the station starts.
    mergeFreedMemoryAtOnce();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    testenv::useFreshHome(home);
    QApplication app(argc, argv);
    if (!privatenetwork::inside()) {
        std::fprintf(stderr, "bench_devicepages opens the station's ports: run it through scripts/netns-run\n");
        return smoke && !privatenetwork::required() ? benchmode::skipped : 2;
    }
    loadAppSettings();
    initStationResources();
    // The station's model of the messages staff see, as the program makes it.
    static ProjectReadWatch readWatch;
    static GuestMessageModel messages(readWatch);
    static FrameDispatcher dispatcher;
    registerStationPages(testpages::table(), &messages, readWatch, dispatcher, testdisk::disk());
    gAppDirPath = home.path();
    gScreenWidth = 1920;
    QDir(home.path()).mkpath("database");
    if (!createProjectXml())
        qFatal("the project list could not be written");
    gSubId = QString::number(stationSubnet);
    gDevId = QString::number(stationDevice);
    gBroadcastSocket.setLocalAddress(stationSubnet, stationDevice);
    // Nobody answers the pages' reads: each device is asked once in its turn and then left waiting, not polled.
    dispatcher.pace().setTickInterval(3600 * 1000);

    const QStringList args = app.arguments();
    QList<int> sizes = smoke ? QList<int>{30} : QList<int>{300, 3000, 10000};
    const int at = args.indexOf("--rooms");
    if (at > 0)
        sizes = {args.value(at + 1).toInt()};
    if (args.contains("--settings")) {
        if (at <= 0 && !smoke) {
            // Each hotel in a process of its own, as a station opens one: in one process the second hotel found the
            // pictures decoded and the heap grown by the first, and its entries were timed without what a first
            // entry pays.
            for (const int rooms : {3000, 10000}) {
                QProcess child;
                child.setProcessChannelMode(QProcess::ForwardedChannels);
                child.start(app.applicationFilePath(), {"--settings", "--rooms", QString::number(rooms)});
                if (!child.waitForStarted() || !child.waitForFinished(-1) ||
                    child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
                    qFatal("the settings lists of %d rooms could not be measured", rooms);
            }
            gDatabase.close();
            return 0;
        }
        if (at <= 0)
            sizes = {30};
        for (const int rooms : sizes)
            settingsFigures(app, messages, rooms);
    } else {
        for (const int rooms : sizes)
            hotelFigures(app, messages, app.applicationFilePath(), rooms, smoke ? 1 : 20);
        if (smoke)
            settingsFigures(app, messages, 30);
    }
    gDatabase.close();
    return 0;
}
