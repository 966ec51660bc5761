#include "app/pagetable.h"
#include "core/appsettings.h"
#include "core/cppsqlite3db.h"
#include "core/devicestore.h"
#include "core/globals.h"
#include "core/idlememory.h"
#include "core/projectfolders.h"
#include "core/singleinstance.h"
#include "devicelink/answeredcall.h"
#include "devicelink/broadcastsocket.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/picturefile.h"
#include "model/framedispatcher.h"
#include "model/guestcalls.h"
#include "model/guestmessagemodel.h"
#include "model/projectreadwatch.h"
#include "pages/messages/soundmodule.h"
#include "pages/rooms/pagehome.h"
#include "resources/stationresources.h"
#include "shell/controlwheel.h"
#include "shell/endonsignal.h"
#include "shell/mainwindow.h"
#include "shell/menubar.h"
#include "shell/mydialog.h"
#include "shell/orvmessagebox.h"
#include "shell/pagefactory.h"
#include "shell/pageids.h"
#include "shell/stationstyle.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QFontDatabase>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <thread>
#include <utility>

#include <dlfcn.h>

namespace {

// Runs its work once the watched widget has been painted for the first time, in the event loop's next round:
// by then the frame that painted it is finished and on screen.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget *watched, std::function<void()> work) : QObject(watched), pending(std::move(work))
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, pending);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> pending;
};

// Reads the system's font configuration on a thread of its own while the main thread connects to the display and
// loads the settings. The first text the window measures would otherwise read it there, before the window's first
// frame; the library keeps one configuration for the process and is safe to start from any thread. Joined before
// any widget is made, so no text is measured while it runs.
//
// The library is loaded here, on that thread, rather than linked: the display's plugins load it anyway, and a
// library the program links is searched for every symbol the display's graphics integration resolves while it is
// being loaded, the longest step of the start. Loaded locally, it is found by the plugins that link it and by no
// other lookup. Without it the main thread reads the configuration when the first text is measured, as before.
class FontConfigWarmUp
{
public:
    FontConfigWarmUp()
        : reader([] {
              if (void *library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL)) {
                  using Init = int (*)();
                  if (const auto init = reinterpret_cast<Init>(dlsym(library, "FcInit")))
                      init();
                  // Left loaded: the display's plugins use the same library and its configuration.
              }
          })
    {
    }
    ~FontConfigWarmUp() { wait(); }
    FontConfigWarmUp(const FontConfigWarmUp &) = delete;
    FontConfigWarmUp &operator=(const FontConfigWarmUp &) = delete;

    void wait()
    {
        if (reader.joinable())
            reader.join();
    }

private:
    std::thread reader;
};

// Reads the list of the system's fonts on a thread of its own while the main window's native surface is made (the
// display's graphics integration is loaded then). The first text the window measures would otherwise read the list
// there, before the window's first frame. The list is the process's one font database, kept under its own lock:
// the main thread measuring text meanwhile only waits for it. Joined once the first frame is drawn (the list is read
// by then), so that a finished thread's stack is not kept for the whole run.
class FontListWarmUp
{
public:
    FontListWarmUp()
        : reader([] {
              QFontDatabase database;
              database.families();
          })
    {
    }
    ~FontListWarmUp() { wait(); }
    FontListWarmUp(const FontListWarmUp &) = delete;
    FontListWarmUp &operator=(const FontListWarmUp &) = delete;

    void wait()
    {
        if (reader.joinable())
            reader.join();
    }

private:
    std::thread reader;
};

} // namespace

int main(int argc, char **argv)
{
    mergeFreedMemoryAtOnce();
    FontConfigWarmUp fontConfig;

    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    // Every widget of the station is painted by the raster engine. Without this the window's native surface is made
    // able to take OpenGL content, and the display's OpenGL driver is loaded and set up for it before the first
    // frame: a software driver walks its thread across every processor to learn the caches, waiting on each busy
    // one in turn, and keeps its compiler's libraries in memory, for a window that never draws with it.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, true);

    QApplication app(argc, argv);
    QApplication::setStyle(new StationStyle);
    // Before any widget: the wheel changes a control only once staff have focused it, in every page and dialog.
    ControlWheel::install();
    // The settings stores are found by these two names, so they come before any setting is read.
    QCoreApplication::setOrganizationName("ORV");
    QCoreApplication::setApplicationName("Zoduv");

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect geometry = screen->geometry();
        gScreenWidth = geometry.right() - geometry.left() + 1;
        gScreenHeight = geometry.bottom() - geometry.top() + 1;
    }

    // The projects lie beside the program file, where the settings will look for them.
    QString lockProblem;
    QString lockRemedy;
    if (isAnotherInstanceRunning(QCoreApplication::applicationDirPath() + "/database", &lockProblem, &lockRemedy)) {
        fontConfig.wait();
        // The second start reads and writes no setting and opens no database.
        if (!lockProblem.isEmpty()) {
            // What is wrong, then what to do about it; written to the output too, whole, for a start from a terminal
            // or a service whose screen nobody watches.
            qWarning().noquote() << "the start is refused:"
                                 << (lockRemedy.isEmpty() ? lockProblem : lockProblem + ' ' + lockRemedy);
            ORVMessageBox box(lockRemedy.isEmpty() ? lockProblem : lockProblem + "\n\n" + lockRemedy, 600, 300, false,
                              0, nullptr);
            box.exec();
            return 1;
        }
        ORVMessageBox box(QObject::tr("The software has been opened!"), 300, 160, false, 0, nullptr);
        box.exec();
        return 0;
    }

    // A shutdown, a logout or a service stop ends the station as the menu's Quit does: the window closes and the
    // application quits, and its end tries once more to store the guest calls it keeps. A signal that comes while the
    // window is still being made (the project may be waiting for another program) ends the station once it is.
    EndOnSignal endOnSignal;
    MainWindow *runningWindow = nullptr;
    bool endRequested = false;
    QObject::connect(&endOnSignal, &EndOnSignal::endRequested, [&runningWindow, &endRequested](int number) {
        qInfo().noquote() << "the station ends on" << EndOnSignal::name(number);
        endRequested = true;
        if (runningWindow)
            runningWindow->close();
        // Also ends a dialog's loop: the menu's Quit cannot be reached while one is open, a signal can.
        QCoreApplication::quit();
    });

    initStationResources();
    // The pictures of the first frames are decoded on a thread of their own while the window is being built and
    // the display connects it.
    prefetchPictures(MenuBar::startPictures() + PageHome::startPictures());
    loadAppSettings();
    // The bus link answers and sends from the station's address in the settings.
    {
        quint8 subnetId = 0;
        quint8 deviceId = 0;
        stationBusAddress(&subnetId, &deviceId);
        gBroadcastSocket.setLocalAddress(subnetId, deviceId);
    }
    // Tells the model and the pages that could not read the project (another program holds it) when they can.
    ProjectReadWatch readWatch;
    // The messages staff see: one model for the strip, the alarm dialog and the room cards, alive until the end.
    GuestMessageModel messages(readWatch);
    // The strip's alarm and service tones play through the sound module beside the program file, looked for when
    // the first tone plays.
    SoundModule tones(SoundModule::besideProgram());
    // The refresh times the device views keep to store later go into the project they belong to before it is left.
    QObject::connect(&gDatabase, &CppSQLite3DB::leavingFile, &DeviceStore::storeKeptLastUpdateTimesOrLog);
    // Hands the device replies to the sessions of the pages; it outlives the window and so every session. It hears
    // the bus from its first session on, after the window's own receivers.
    FrameDispatcher frames;
    // The guest calls, announced to that model: the bus reader journals each call it answers here, before the
    // answer goes out; and a project switch stores what belongs to the project it leaves.
    GuestCalls guestCalls(&messages);
    // Until the guest calls go at the end, below, every call the reader answers is journaled into them first.
    JournaledAnswers journaledAnswers(gBroadcastSocket, guestCalls);
    // Where downloaded projects are received and unpacked: the disk as the file system gives it.
    Disk disk;
    // The pages the window makes on first use.
    PageFactory pages;
    registerStationPages(pages, &messages, readWatch, frames, disk,
                         [&guestCalls] { guestCalls.finishProject(QStringLiteral("the project is left")); });
    // The pages tell staff of a project they cannot read once for each time it is held: again once the watch finds
    // it readable, or another project is opened.
    QObject::connect(&readWatch, &ProjectReadWatch::readable, &StationHub::projectReadable);
    QObject::connect(&gBroadcastSocket, &BroadcastSocket::signalsProjectStateChanged, &StationHub::projectReadable);

    // What the home page does not need waits until it is on screen: the settings' defaults written back (each
    // store is made durable on disk, which a first start would otherwise wait for) and the icon copy for
    // shortcuts, which nothing reads. The values themselves were loaded above and serve from memory. A window
    // that is never painted (started minimised) still gets them, a moment later or at the latest when it ends.
    bool stored = false;
    const auto storeAfterHomePage = [&stored] {
        if (stored)
            return;
        stored = true;
        storeSettingDefaults();
        writeShortcutIcon();
    };

    // What the station needs before its pages but not for its window's frame waits until the frame is on screen:
    // the bus, as far as the project's network style allows, then the current project's database, made or checked.
    // What the operator must be told of it is told once the station works: startNotice holds it until then.
    QString startNotice;
    const auto beforeHomePage = [&guestCalls, &startNotice] {
        startNotice = MainWindow::openProjectAtStart(&guestCalls);
    };

    // The wall panels' calls are answered by the bus reader as it reads them, whatever the window is doing; the
    // window's guest intake takes them up.
    gBroadcastSocket.setAnswering(true);

    int result = 0;
    fontConfig.wait();
    FontListWarmUp fontList;
    {
        MainWindow window(pages, guestCalls, messageBarMaker(&messages, tones), beforeHomePage);
        window.show();
        runningWindow = &window;
        if (endRequested)
            QTimer::singleShot(0, &window, [&window] {
                window.close();
                QCoreApplication::quit();
            });
        if (!startNotice.isEmpty()) {
            // Shown once the station works: the bus, the home page and the guest calls go on behind it however long
            // it stays up. The operator may take a while to answer: what was to wait for the home page is written
            // first.
            QTimer::singleShot(0, &window, [&startNotice, &storeAfterHomePage, &guestCalls] {
                storeAfterHomePage();
                qInfo().noquote() << "the start's notice is on screen:" << startNotice;
                ORVMessageBox box(startNotice, 500, 220, false, 0, nullptr);
                box.exec();
                qInfo().noquote() << "the start's notice was closed";
                // Calls the project does not know are dropped again from now on.
                guestCalls.setPlacingLater(false);
            });
        }
        if (MyDialog *home = window.page(trPageId(PageId::Home)))
            new AfterFirstPaint(home, [&storeAfterHomePage, &fontList] {
                dropPrefetchedPictures();
                fontList.wait();
                storeAfterHomePage();
            });
        QTimer::singleShot(idleMemoryDelayMs, &app, storeAfterHomePage);
        // What reading the project and drawing the first frame held only for a while goes back once it is done.
        QTimer::singleShot(idleMemoryDelayMs, &app, [&fontList] {
            dropPrefetchedPictures();
            fontList.wait();
            releaseIdleMemory();
        });
        result = app.exec();
        runningWindow = nullptr;
    }
    storeAfterHomePage();
    dropPrefetchedPictures();

    // The project database is let go while the SQL module still stands: the process-wide connection object
    // outlives main, and by then the module's own registry may already have been torn down.
    gDatabase.close();
    return result;
}
