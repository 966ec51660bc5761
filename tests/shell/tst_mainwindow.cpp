// The main window: its frame and areas, the application's toast, minimise and exit.

#include "shell/mainwindow.h"
#include "shell/menubar.h"

#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmaterialgroupbox.h"
#include "materialwidgets/qtmaterialiconbutton.h"
#include "materialwidgets/qtmaterialsnackbar.h"
#include "materialwidgets/qtmaterialsnackbarstatemachine.h"
#include "tests/shell/shelltestpages.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/testenv.h"
#include "tests/support/testpages.h"
#include "tests/support/windowwithcalls.h"

#include <QDir>
#include <QGridLayout>
#include <QMenuBar>
#include <QSignalSpy>
#include <QState>
#include <QStatusBar>
#include <QTest>

// Each test builds its own WindowWithCalls on the stack, so every window is destroyed at the end
// of its test; only the temporary home is shared.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void frameIsFramelessMaximisedAndDark();
    void areasAreStackedInOneGrid();
    void pageHostFillsTheSpaceBelowTheMenu();
    void hubInformationBecomesQueuedToasts();
    void informationWhileHiddenIsDropped();
    void minimiseButtonMinimises();
    void exitButtonClosesAndStopsTheTimers();

private:
    // Lives as long as the test object, so the home and its database folder stay in place for
    // every test.
    QTemporaryDir home;
};

void TestMainWindow::initTestCase()
{
    // The home and the database folder are set up once, before any window is made.
    testenv::useFreshHome(home);
    gAppDirPath = home.path();
    QDir(home.path()).mkpath("database");
}

void TestMainWindow::init()
{
    // Every main window opens the station's network at start-up.
    REQUIRE_PRIVATE_NETWORK();
    useRecordingPages();
}

void TestMainWindow::cleanup()
{
    // Runs after every test, so page creators set during one test do not carry into the next.
    testpages::table().resetCreators();
}

void TestMainWindow::frameIsFramelessMaximisedAndDark()
{
    WindowWithCalls window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.objectName(), QString("MainWindow"));
    QCOMPARE(window.windowTitle(), QString("Zoduv"));
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    QVERIFY(window.isVisible());
    QCOMPARE(window.palette().color(QPalette::Window), QColor("#263440"));

    // The grab is of the whole window: the bottom-centre and right-edge pixels lie below the menu
    // bar, while the pixel at y = 3, 100 px right of centre, lies inside it.
    const QImage image = window.grab().toImage();
    // Below the black menu bar every pixel is opaque application colour (Home is an empty test page).
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() - 5), QColor("#263440"));
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() / 2), QColor("#263440"));
    QCOMPARE(image.pixelColor(image.width() / 2 + 100, 3), QColor(Qt::black));
}

void TestMainWindow::areasAreStackedInOneGrid()
{
    WindowWithCalls window;
    QVERIFY(window.findChild<QWidget *>("centralwidget"));
    QVERIFY(window.findChild<QMenuBar *>("menubar"));
    QVERIFY(window.findChild<QStatusBar *>("statusbar"));
    auto *grid = qobject_cast<QGridLayout *>(window.centralWidget()->layout());
    QVERIFY(grid);
    QCOMPARE(grid->spacing(), 0);
    // Row 0 holds the menu bar and row 1 the canvas that carries the page area.
    QCOMPARE(grid->itemAtPosition(0, 0)->widget(), static_cast<QWidget *>(window.menu()));
    auto *canvas = qobject_cast<QtMaterialCanvas *>(grid->itemAtPosition(1, 0)->widget());
    QVERIFY(canvas);
    QCOMPARE(canvas->widget(), static_cast<QWidget *>(window.pageArea()));
    QCOMPARE(window.pageArea()->title(), QString());
    QCOMPARE(window.pageArea()->styleSheet(), QString("QGroupBox{border:none;}"));
    // A stretch of 1 on row 1 alone gives every spare pixel of height to the page area, not the
    // menu bar.
    QCOMPARE(grid->rowStretch(1), 1);
    // The toast is a child of the window itself, not of the central widget.
    QCOMPARE(window.toast()->parentWidget(), static_cast<QWidget *>(&window));
}

void TestMainWindow::pageHostFillsTheSpaceBelowTheMenu()
{
    WindowWithCalls window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The page change arrives as a signal; processEvents lets the window handle it before the page
    // is looked up.
    emit gBroadcastSocket.signalsPageIdChanged("Rooms", "Rooms");
    QCoreApplication::processEvents();
    MyDialog *rooms = window.page("Rooms");
    // QTRY because the page only takes its host's height once the layouts have settled.
    QTRY_COMPARE(rooms->height(), window.pageArea()->height());
    QCOMPARE(window.menu()->height(), 30);
    // The page host takes all of the central area that the menu bar leaves (no message strip off Home).
    QTRY_COMPARE(window.pageArea()->height(), window.centralWidget()->height() - 30);
    QCOMPARE(window.pageArea()->width(), window.centralWidget()->width());
}

void TestMainWindow::hubInformationBecomesQueuedToasts()
{
    // The spy is made before the window so the start-up login report cannot be missed.
    QSignalSpy startUpLogin(&gBroadcastSocket, &BroadcastSocket::signalsNetworkConnectState);
    WindowWithCalls window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The start-up login reports by timer, and a failure would queue a toast of its own.
    QTRY_COMPARE(startUpLogin.size(), 1);
    QCOMPARE(startUpLogin.at(0).at(0).toBool(), true);
    // What the toast shows and when it lets go, step by step.
    auto *machine = window.toast()->findChild<QtMaterialSnackbarStateMachine *>();
    QVERIFY(machine);
    QStringList steps;
    QObject watch;
    // The watch object is the connections' context: it is declared after the window and so
    // destroyed first, which cuts both connections before the window and its state machine go
    // away.
    connect(machine->findChild<QState *>("shown"), &QState::entered, &watch,
            [&] { steps << "shows " + window.toast()->messages().value(0); });
    connect(machine->findChild<QState *>("hiding"), &QState::entered, &watch, [&] { steps << "slides out"; });
    emit gBroadcastSocket.signalsInformation("Light 1 lost connection");
    emit gBroadcastSocket.signalsInformation("Saved");
    // Both messages are queued at once; the second waits while the first is shown.
    QCOMPARE(window.toast()->messages(), QStringList({"Light 1 lost connection", "Saved"}));
    // One after the other, each slides in, stays and slides out.
    QTRY_VERIFY_WITH_TIMEOUT(window.toast()->messages().isEmpty(), 10000);
    QCOMPARE(steps, QStringList({"shows Light 1 lost connection", "slides out", "shows Saved", "slides out"}));
}

void TestMainWindow::informationWhileHiddenIsDropped()
{
    WindowWithCalls window;
    window.hide();
    // The window is hidden when the message arrives, so nothing is queued.
    emit gBroadcastSocket.signalsInformation("unseen");
    QVERIFY(window.toast()->messages().isEmpty());
}

void TestMainWindow::minimiseButtonMinimises()
{
    WindowWithCalls window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The buttons are found by object name inside the menu bar and clicked directly.
    window.menu()->findChild<QtMaterialIconButton *>("pushButtonMinimize")->click();
    QTRY_VERIFY(window.windowState() & Qt::WindowMinimized);
}

void TestMainWindow::exitButtonClosesAndStopsTheTimers()
{
    WindowWithCalls window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The timer must be running first, or the check after the click would prove nothing.
    QVERIFY(window.universalSwitchTimer().isActive());
    window.menu()->findChild<QtMaterialIconButton *>("pushButtonExit")->click();
    QVERIFY(!window.isVisible());
    QVERIFY(!window.universalSwitchTimer().isActive());
    QVERIFY(!window.networkConnectTimer().isActive());
    QVERIFY(window.testAttribute(Qt::WA_QuitOnClose)); // so the entry's event loop ends with it
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
