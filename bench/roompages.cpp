// How the room pages hold up with big projects: opening "Rooms" and "Home" with 30, 300 and 3000 rooms, the rate
// at which the "Lighting" page takes bus frames with 300 rooms on it, and the memory Home and Rooms need with 3000
// rooms. Every room has four dimmers, an occupancy sensor, a master switch and a built-in picture.
//
// The main window opens the station's network: run it inside scripts/netns-run on a Release build,
//     QT_QPA_PLATFORM=offscreen scripts/netns-run build-release/bench/bench_roompages [--smoke]
// Prints "name value" lines. --smoke opens the pages with 3 and 30 rooms and sends fewer frames.

#include "app/pagetable.h"
#include "bench/benchmode.h"
#include "core/cppsqlite3db.h"
#include "core/databaseinit.h"
#include "core/globals.h"
#include "core/idlememory.h"
#include "core/projectfolders.h"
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
#include "panels/lightitem.h"
#include "panels/roomitem.h"
#include "resources/stationresources.h"
#include "shell/mainwindow.h"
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
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVector>

#include <cstdio>
#include <memory>

namespace {

constexpr quint8 stationSubnet = 1;
constexpr quint8 stationDevice = 254;

void print(const char *name, double value)
{
    std::printf("%s %.2f\n", name, value);
    std::fflush(stdout);
}

void print(const QString &name, double value)
{
    print(name.toLatin1().constData(), value);
}

// A project "Bench<rooms>" with its database, made current.
QString makeProject(int rooms)
{
    const QString name = QString("Bench%1").arg(rooms);
    QDir(gAppDirPath).mkpath("database/" + name);
    const QString path = ProjectSwitch::databasePath(name);
    QFile::remove(path);
    gDatabase.close();
    createDatabaseTables(path);
    if (!addProject(name))
        qFatal("the project list could not be written");
    if (!setCurrentProjectName(name))
        qFatal("the project list could not be written");
    projectfixture::Hotel hotel;
    hotel.rooms = rooms;
    hotel.panels = false;
    if (!projectfixture::addHotel(hotel))
        qFatal("the project of %d rooms could not be written: %s", rooms, qPrintable(gDatabase.lastErrorText()));
    return path;
}

// Asks for a page as a click does and returns the ms until it is shown and laid out.
double openPage(QApplication &app, MainWindow &window, const QString &id)
{
    QElapsedTimer timer;
    timer.start();
    emit gBroadcastSocket.signalsPageIdChanged(id, id, QString(), QString());
    if (MyDialog *page = window.page(id)) {
        if (page->layout())
            page->layout()->activate();
    }
    app.processEvents();
    return timer.nsecsElapsed() / 1e6;
}

// Scrolls "Rooms" a view at a time down through every room and back up. Prints the ms per view of the first views
// and of the last views on the way down (each brings cards not made before), and what the trip left in memory.
void scrollFigures(QApplication &app, MainWindow &window)
{
    openPage(app, window, "Rooms");
    auto *canvas = window.page("Rooms")->findChild<QtMaterialCanvas *>();
    if (!canvas)
        qFatal("the rooms page has no canvas");
    QScrollBar *bar = canvas->verticalScrollBar();
    const auto settle = [&app] {
        app.processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto view = [&](int value) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(value);
        app.processEvents();
        return timer.nsecsElapsed() / 1e6;
    };
    settle();
    const qint64 rssBefore = residentKb();
    QVector<double> down;
    for (int value = bar->pageStep(); value < bar->maximum(); value += bar->pageStep())
        down << view(value);
    for (int value = bar->maximum(); value > 0; value -= bar->pageStep())
        view(value);
    view(0);
    settle();
    const int views = qMax(1, qMin(10, down.size() / 2));
    double first = 0;
    double last = 0;
    for (int i = 0; i < views; ++i) {
        first += down.at(i);
        last += down.at(down.size() - 1 - i);
    }
    print("rooms_scroll_views", down.size());
    print("rooms_scroll_ms_per_view_first", first / views);
    print("rooms_scroll_ms_per_view_last", last / views);
    print("rooms_scroll_view_cost_ratio", last / first);
    print("rooms_scroll_rss_growth_mb", double(residentKb() - rssBefore) / 1024.0);
}

// A frame from subnet/device to the station with a correct CRC.
QByteArray frameFrom(quint8 subnet, quint8 device, quint16 opcode, const QByteArray &payload)
{
    return makeDeviceFrame(subnet, device, opcode, stationSubnet, stationDevice, payload, 0x0260);
}

} // namespace

int main(int argc, char **argv)
{
    const bool smoke = benchmode::smoke(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    testenv::useFreshHome(home);
    // The allocator as the station sets it.
    mergeFreedMemoryAtOnce();
    QApplication app(argc, argv);
    if (!privatenetwork::inside()) {
        std::fprintf(stderr, "bench_roompages opens the station's ports: run it through scripts/netns-run\n");
        return smoke && !privatenetwork::required() ? benchmode::skipped : 2;
    }
    initStationResources();
    // The station's model of the messages staff see, as the program makes it.
    static ProjectReadWatch readWatch;
    static GuestMessageModel messages(readWatch);
    static FrameDispatcher dispatcher;
    registerStationPages(testpages::table(), &messages, readWatch, dispatcher, testdisk::disk());
    gAppDirPath = home.path();
    gScreenWidth = app.primaryScreen()->geometry().width();
    // The project list lives in the database folder, as at the station's start.
    QDir().mkpath(databaseFolderPath());
    if (!createProjectXml())
        qFatal("the project list could not be written");
    gSubId = QString::number(stationSubnet);
    gDevId = QString::number(stationDevice);
    gBroadcastSocket.setLocalAddress(stationSubnet, stationDevice);
    // The panels' polls and resends would only add traffic to what is measured.
    dispatcher.pace().setTickInterval(3600 * 1000);

    // A maximised window with no page content: the floor the pages' memory is measured against.
    double bareMb = 0;
    {
        QWidget bare;
        bare.showMaximized();
        app.processEvents();
        bareMb = residentKb() / 1024.0;
    }

    const QList<int> sizes = smoke ? QList<int>{3, 30} : QList<int>{30, 300, 3000};
    for (int rooms : sizes) {
        const QString db = makeProject(rooms);
        WindowWithCalls window(messageBarMaker(&messages, testtones::station()));
        window.showMaximized();
        app.processEvents();
        const double roomsMs = openPage(app, window, "Rooms");
        const double homeMs = openPage(app, window, "Home");
        print(QString("open_rooms_ms_%1").arg(rooms), roomsMs);
        print(QString("open_rooms_ms_per_room_%1").arg(rooms), roomsMs / rooms);
        print(QString("open_home_ms_%1").arg(rooms), homeMs);
        print(QString("open_home_ms_per_room_%1").arg(rooms), homeMs / rooms);
        if (rooms == sizes.last()) {
            app.processEvents();
            print("rss_mb", residentKb() / 1024.0);
            print("bare_mb", bareMb);
            print("data_mb", QFileInfo(db).size() / 1048576.0);
            scrollFigures(app, window);
        }
        window.close();
    }

    {
        const int rooms = smoke ? 30 : 300;
        makeProject(rooms);
        WindowWithCalls window(messageBarMaker(&messages, testtones::station()));
        window.showMaximized();
        app.processEvents();
        openPage(app, window, "Lighting");
        // The page's refresh is not what is measured.
        emit gBroadcastSocket.signalsStopRefresh(false);
        app.processEvents();

        // One frame in ten is a light of the page repeating the level it shows (50); the rest come from addresses
        // that have no panel on the page.
        QList<QByteArray> frames;
        for (int i = 0; i < 1000; ++i) {
            if (i % 10 == 0) {
                const int room = (i / 10) * 3 % rooms;
                frames << frameFrom(projectfixture::hotelSubnet(room),
                                    projectfixture::hotelLightDevice(room, (i / 10) % 4), 0x0034,
                                    QByteArray("\x01\x32", 2));
            } else {
                frames << frameFrom(200 + i % 50, 1 + i % 200, i % 2 ? 0x0034 : 0x0032, QByteArray("\x01\x32", 2));
            }
        }
        const int total = smoke ? 2000 : 200000;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < total; ++i) {
            QByteArray &frame = frames[i % frames.size()];
            emit gBroadcastSocket.dataIsComming(reinterpret_cast<quint8 *>(frame.data()), frame.size());
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        print("frames_per_s", total / seconds);
        window.close();
    }
    return 0;
}
