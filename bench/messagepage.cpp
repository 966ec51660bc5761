// How the message log page ("Message") holds up in a hotel, as staff open it: the main window shown, 3000 rooms
// with a wall panel each, and 10,000 and 100,000 calls in the page's range (the last seven days). For each:
//   home_first_open_ms_<n>          Home's first open, which makes the page, until it has been painted
//   home_anchor_ms_<n>              the median of nine opens of Home from "Rooms", each from the page change until
//                                   the page has been painted: what the ratios below are taken over
//   open_view_ms_<n>                "Message" entered until its first row in view has been painted
//   open_view_over_home_<n>         that over the anchor
//   open_view_over_home_first_open_<n>   that over Home's first open: both make their page
//   open_longest_pass_ms_<n>        the longest the event loop went without turning from the entry until half a
//                                   second after the rows were painted
//   open_rss_growth_mb_<n>          what the entry added to the resident memory (at Home before, on the page after)
//   open_again_view_ms_<n>          entered again from Home (the page made already) until a row has been painted;
//   open_again_view_over_home_<n>   that over the anchor, and the longest pass meanwhile
//   open_again_longest_pass_ms_<n>
//   row_pitch_px_<n>, row_height_px_<n>   the distance between two rows in view and a row's height
//   filter_room_ms_<n>              the Room filter set to one room until a row of it has been painted
//   filter_all_rooms_ms_<n>         back to "All Rooms" until a row has been painted
//   filter_over_home_<n>            the slower of the two over the anchor
//   filter_longest_pass_ms_<n>      the longest pass meanwhile
//   scroll_ms_per_view_first_<n>    scrolling the rows a view at a time: the first 20 views down, the last 20 views
//   scroll_ms_per_view_last_<n>     down to the bottom (reached in one jump between them), then the same way back up
//   scroll_longest_pass_ms_<n>      the longest pass meanwhile
//   rss_growth_mb_<n>               what the page holds after all of it, over Home before the entry
// A page that shows no row within the time given (--open-timeout seconds, 120 by default) prints
// "open_view_ms_<n> timeout" and its size is left there.
//
// The main window opens the station's network: run it inside scripts/netns-run on a Release build,
//     scripts/netns-run build-release/bench/bench_messagepage [--smoke] [--calls N]
// --smoke runs 30 rooms with 300 calls.

#include "app/pagetable.h"
#include "bench/benchmode.h"
#include "bench/loopwatches.h"
#include "core/appsettings.h"
#include "core/cppsqlite3db.h"
#include "core/databaseinit.h"
#include "core/globals.h"
#include "core/idlememory.h"
#include "core/projectlist.h"
#include "core/sqltransaction.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmaterialcombobox.h"
#include "model/framedispatcher.h"
#include "model/guestmessagemodel.h"
#include "model/projectreadwatch.h"
#include "model/projectswitch.h"
#include "pages/messages/messagerowsview.h"
#include "panels/devicepanel.h"
#include "resources/stationresources.h"
#include "shell/mainwindow.h"
#include "shell/mydialog.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/processmemory.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testdisk.h"
#include "tests/support/testenv.h"
#include "tests/support/testpages.h"
#include "tests/support/testtones.h"
#include "tests/support/windowwithcalls.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLayout>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

constexpr int serviceMessage = projectfixture::guestServiceMessage;
constexpr int alarmMessage = projectfixture::guestAlarmMessage;

using Clock = std::chrono::steady_clock;

void print(const QString &name, double value)
{
    std::printf("%s %.1f\n", name.toLatin1().constData(), value);
    std::fflush(stdout);
}

double msSince(Clock::time_point begin, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - begin).count();
}

// Notes when a page has been painted, from before the navigation that makes it on.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(MainWindow &mainWindow, const char *pageId) : window(mainWindow), id(pageId)
    {
        qApp->installEventFilter(this);
    }
    ~FirstPaintWatch() override { qApp->removeEventFilter(this); }
    bool done = false;
    Clock::time_point doneAt;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (done || event->type() != QEvent::Paint || watched != window.page(id))
            return false;
        done = true;
        QCoreApplication::sendEvent(watched, event);
        doneAt = Clock::now();
        return true;
    }

private:
    MainWindow &window;
    const QString id;
};

using benchmode::runFor;
using benchmode::runUntil;

// A fresh project of rooms with a service and an alarm definition and calls spread over the last seven days,
// made current.
void makeProject(int rooms, int calls)
{
    const QString name = QString("Hotel%1_%2").arg(rooms).arg(calls);
    QDir(gAppDirPath).mkpath("database/" + name);
    const QString path = ProjectSwitch::databasePath(name);
    QFile::remove(path);
    gDatabase.close();
    createDatabaseTables(path);
    if (!addProject(name) || !setCurrentProjectName(name) || !setProjectProperty(name, "network_type", "0"))
        qFatal("the project list could not be written");
    projectfixture::Hotel hotel;
    hotel.rooms = rooms;
    hotel.lightsPerRoom = 1;
    if (!projectfixture::addHotel(hotel) || !projectfixture::addGuestMessages())
        qFatal("the hotel of %d rooms could not be written: %s", rooms, qPrintable(gDatabase.lastErrorText()));

    // Oldest first, as they are logged: one every few seconds over the last seven days (less a minute).
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 span = 7 * 24 * 3600 - 60;
    SqlTransaction transaction;
    bool ok = transaction.isOpen();
    for (int i = calls - 1; ok && i >= 0; --i) {
        const int room = 1 + (i * 7) % rooms;
        const bool alarm = i % 5 == 0;
        const int status = i % 3 == 0 ? 3 : (i % 7 == 0 ? 1 : 0);
        ok = gDatabase.execSql("insert into tbl_message_log(message_id,message_type,message_status,panel_id,room_id,"
                               "message_log_remark,recv_time,deal_time) values(?,?,?,?,?,'',?,'')",
                               {alarm ? alarmMessage : serviceMessage, alarm ? 1 : 0, status, room, room,
                                now.addSecs(-(span * i) / calls - 30).toString("yyyy-MM-dd HH:mm:ss")});
    }
    if (!ok || !transaction.commit())
        qFatal("the message log could not be written: %s", qPrintable(gDatabase.lastErrorText()));
    loadNetworkSettings();
}

// Opens id from wherever the window is: from the page change until the page has been painted.
double openPage(MainWindow &window, const QString &id)
{
    MyDialog *page = window.page(id);
    if (!page)
        qFatal("no page %s", qPrintable(id));
    PaintWatch painted(page);
    const Clock::time_point begin = Clock::now();
    emit gBroadcastSocket.signalsPageIdChanged(id, id, QString(), QString());
    runUntil([&] { return painted.done; }, 10000);
    return msSince(begin, painted.doneAt);
}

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

// Waits for the page's rows to be painted: the first paint of its rows' view while the view has a row to paint.
class RowsPaintWatch : public QObject
{
public:
    RowsPaintWatch(MainWindow &mainWindow, const QString &id) : window(mainWindow), pageId(id)
    {
        qApp->installEventFilter(this);
    }
    ~RowsPaintWatch() override { qApp->removeEventFilter(this); }
    bool done = false;
    Clock::time_point doneAt;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (done || event->type() != QEvent::Paint)
            return false;
        auto *viewport = qobject_cast<QWidget *>(watched);
        auto *view = viewport ? qobject_cast<MessageRowsView *>(viewport->parentWidget()) : nullptr;
        if (!view || view->viewport() != viewport || !view->model() || view->model()->rowCount() == 0)
            return false;
        QWidget *page = window.page(pageId);
        if (!page || !page->isAncestorOf(view))
            return false;
        // The rows paint now, within the same paint of their window; then the time is taken.
        done = true;
        QCoreApplication::sendEvent(viewport, event);
        doneAt = Clock::now();
        return true;
    }

private:
    MainWindow &window;
    const QString pageId;
};

// Sets a filter box and times it until a row has been painted; false when none was within timeoutMs.
bool filterChange(MainWindow &window, QComboBox *box, int index, int timeoutMs, double &ms)
{
    RowsPaintWatch painted(window, "Message");
    const Clock::time_point begin = Clock::now();
    box->setCurrentIndex(index);
    runUntil([&] { return painted.done; }, timeoutMs);
    ms = painted.done ? msSince(begin, painted.doneAt) : -1;
    return painted.done;
}

void scrollFigures(QScrollBar *bar, int calls)
{
    const auto view = [&](int value) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(value);
        QCoreApplication::processEvents();
        return timer.nsecsElapsed() / 1e6;
    };
    const int step = qMax(1, bar->pageStep());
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
    print(QString("scroll_ms_per_view_first_%1").arg(calls), first / (2 * views + 1));
    print(QString("scroll_ms_per_view_last_%1").arg(calls), last / (2 * views));
}

// Answers false when the page did not open in time.
bool hotelFigures(QApplication &app, GuestMessageModel &messages, int rooms, int calls, int openTimeoutMs)
{
    makeProject(rooms, calls);
    WindowWithCalls window(messageBarMaker(&messages, testtones::station()));
    window.showMaximized();
    app.processEvents();
    double homeFirstMs = 0;
    // Made on their first visit; Home's first is timed as the Message page's first entry is.
    emit gBroadcastSocket.signalsPageIdChanged("Rooms", "Rooms", QString(), QString());
    app.processEvents();
    {
        FirstPaintWatch painted(window, "Home");
        const Clock::time_point begin = Clock::now();
        emit gBroadcastSocket.signalsPageIdChanged("Home", "Home", QString(), QString());
        runUntil([&] { return painted.done; }, 60000);
        homeFirstMs = msSince(begin, painted.doneAt);
        print(QString("home_first_open_ms_%1").arg(calls), homeFirstMs);
    }
    runFor(500);
    const double anchorMs = homeAnchor(window);
    print(QString("home_anchor_ms_%1").arg(calls), anchorMs);
    runFor(300);
    const qint64 rssStart = residentKb();

    PassWatch watch;
    {
        RowsPaintWatch painted(window, "Message");
        const Clock::time_point begin = Clock::now();
        emit gBroadcastSocket.signalsPageIdChanged("Message", "Message", QString(), QString());
        runUntil([&] { return painted.done; }, openTimeoutMs);
        if (!painted.done) {
            std::printf("open_view_ms_%d timeout\n", calls);
            std::fflush(stdout);
            return false;
        }
        const double openMs = msSince(begin, painted.doneAt);
        print(QString("open_view_ms_%1").arg(calls), openMs);
        print(QString("open_view_over_home_%1").arg(calls), openMs / anchorMs);
        print(QString("open_view_over_home_first_open_%1").arg(calls), openMs / homeFirstMs);
    }
    MyDialog *page = window.page("Message");
    runFor(500);
    print(QString("open_longest_pass_ms_%1").arg(calls), watch.longest);
    print(QString("open_rss_growth_mb_%1").arg(calls), double(residentKb() - rssStart) / 1024.0);
    auto *rowsView = page->findChild<MessageRowsView *>();
    const QList<int> rows = rowsView ? rowsView->rowsInView() : QList<int>();
    if (rows.size() >= 2) {
        print(QString("row_pitch_px_%1").arg(calls),
              rowsView->rowRect(rows.at(1)).y() - rowsView->rowRect(rows.at(0)).y());
        print(QString("row_height_px_%1").arg(calls), rowsView->rowRect(rows.at(0)).height());
    }

    // Entered again from Home: the page is made, its list is read anew.
    emit gBroadcastSocket.signalsPageIdChanged("Home", "Home", QString(), QString());
    runFor(300);
    watch.reset();
    {
        RowsPaintWatch painted(window, "Message");
        const Clock::time_point begin = Clock::now();
        emit gBroadcastSocket.signalsPageIdChanged("Message", "Message", QString(), QString());
        runUntil([&] { return painted.done; }, openTimeoutMs);
        if (!painted.done) {
            std::printf("open_again_view_ms_%d timeout\n", calls);
            std::fflush(stdout);
            return false;
        }
        const double againMs = msSince(begin, painted.doneAt);
        print(QString("open_again_view_ms_%1").arg(calls), againMs);
        print(QString("open_again_view_over_home_%1").arg(calls), againMs / anchorMs);
    }
    runFor(300);
    print(QString("open_again_longest_pass_ms_%1").arg(calls), watch.longest);

    auto *room = page->findChild<QComboBox *>("comboBoxRoom");
    if (!room || room->count() < 2)
        qFatal("no room filter");
    watch.reset();
    double toRoom = 0;
    double toAll = 0;
    if (!filterChange(window, room, 1 + rooms / 2, openTimeoutMs, toRoom) ||
        !filterChange(window, room, 0, openTimeoutMs, toAll)) {
        std::printf("filter_ms_%d timeout\n", calls);
        std::fflush(stdout);
        return false;
    }
    print(QString("filter_room_ms_%1").arg(calls), toRoom);
    print(QString("filter_all_rooms_ms_%1").arg(calls), toAll);
    print(QString("filter_over_home_%1").arg(calls), qMax(toRoom, toAll) / anchorMs);
    runFor(300);
    print(QString("filter_longest_pass_ms_%1").arg(calls), watch.longest);

    auto *area = page->findChild<QAbstractScrollArea *>("canvasRows");
    if (!area)
        qFatal("no rows area");
    watch.reset();
    scrollFigures(area->verticalScrollBar(), calls);
    print(QString("scroll_longest_pass_ms_%1").arg(calls), watch.longest);
    runFor(500);
    print(QString("rss_growth_mb_%1").arg(calls), double(residentKb() - rssStart) / 1024.0);

    emit gBroadcastSocket.signalsPageIdChanged("Home", "Home", QString(), QString());
    runFor(200);
    gBroadcastSocket.shutDown();
    window.close();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const bool smoke = benchmode::smoke(argc, argv);
    // As the station starts.
    mergeFreedMemoryAtOnce();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    testenv::useFreshHome(home);
    QApplication app(argc, argv);
    if (!privatenetwork::inside()) {
        std::fprintf(stderr, "bench_messagepage opens the station's ports: run it through scripts/netns-run\n");
        return smoke && !privatenetwork::required() ? benchmode::skipped : 2;
    }
    loadAppSettings();
    initStationResources();
    static ProjectReadWatch readWatch;
    static GuestMessageModel messages(readWatch);
    static FrameDispatcher dispatcher;
    registerStationPages(testpages::table(), &messages, readWatch, dispatcher, testdisk::disk());
    gAppDirPath = home.path();
    gScreenWidth = 1920;
    QDir(home.path()).mkpath("database");
    if (!createProjectXml())
        qFatal("the project list could not be written");
    gSubId = "1";
    gDevId = "254";
    gBroadcastSocket.setLocalAddress(1, 254);
    // Nobody answers the rooms' reads.
    dispatcher.pace().setTickInterval(3600 * 1000);

    const QStringList args = app.arguments();
    const int rooms = smoke ? 30 : 3000;
    QList<int> sizes = smoke ? QList<int>{300} : QList<int>{10000, 100000};
    const int at = args.indexOf("--calls");
    if (at > 0)
        sizes = {args.value(at + 1).toInt()};
    const int timeoutAt = args.indexOf("--open-timeout");
    const int openTimeoutMs = (timeoutAt > 0 ? args.value(timeoutAt + 1).toInt() : 120) * 1000;
    bool opened = true;
    for (const int calls : sizes)
        opened = hotelFigures(app, messages, rooms, calls, openTimeoutMs) && opened;
    gDatabase.close();
    return smoke && !opened ? 1 : 0;
}
