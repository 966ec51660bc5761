// Navigation by id with its signals in order, and the start-up selection of Home.

#include "shell/mainwindow.h"
#include "shell/menubar.h"
#include "shell/pagefactory.h"

#include "core/projectlist.h"
#include "materialwidgets/qtmaterialgroupbox.h"
#include "tests/shell/shelltestpages.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/testenv.h"
#include "tests/support/testpages.h"
#include "tests/support/windowwithcalls.h"

#include <QDir>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>

// Each private slot is a Qt Test case: initTestCase runs once before all of them, init and cleanup
// run around every case, and the _data slot supplies the rows that its same-named case runs once
// per row.
class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startUpShowsHomeWithoutEnter();
    void startUpReadsTheNetworkStyle_data();
    void startUpReadsTheNetworkStyle();
    void firstRequestCreatesTheSecondReuses();
    void signalsComeInOrder();
    void requestingTheVisiblePageEntersItAgain();
    void leaveComesBeforeTheNextPageIsEntered();
    void homeModeOnlyForHome();
    void unknownIdHidesEveryPage();
    void twoArgumentRequestEntersWithEmptyParameters();
    void requestFromEnterHandlerWins();
    void requestFromLeaveHandlerWins();
    void backWalksThePagesShown();

private:
    // Counts the created pages currently shown; a correct page change leaves exactly one, and an
    // unknown id leaves none.
    int visiblePages(const MainWindow &window) const;
    // Holds the temporary home for the whole run, so every case reads and writes under the same
    // directory.
    QTemporaryDir home;
};

// Runs once, before any window exists, so start-up code that resolves paths from gAppDirPath
// already lands in the temporary home with its database directory in place.
void TestNavigation::initTestCase()
{
    testenv::useFreshHome(home);
    gAppDirPath = home.path();
    QDir(home.path()).mkpath("database");
}

void TestNavigation::init()
{
    // Every main window opens the station's network at start-up.
    REQUIRE_PRIVATE_NETWORK();
    // Resetting first and then installing the recording pages means a case never sees page
    // creators left over from the one before it.
    testpages::table().resetCreators();
    useRecordingPages();
    // Cleared here so that each case's exact log comparisons see only its own events.
    eventLog().clear();
    // Without a stored project list the window starts with no project, which is what the "no
    // project list" row expects; rows that need a list write a new one.
    QFile::remove(projectXmlPath());
}

void TestNavigation::cleanup()
{
    // Puts the page table back to its default creators so the recording pages do not outlive the
    // case.
    testpages::table().resetCreators();
}

int TestNavigation::visiblePages(const MainWindow &window) const
{
    int visible = 0;
    for (const auto &page : window.createdPages())
        visible += page && !page->isHidden();
    return visible;
}

void TestNavigation::startUpShowsHomeWithoutEnter()
{
    // Constructing the window is the whole start-up: it creates only Home, parents it to the page
    // area, and shows it without calling its enter.
    WindowWithCalls window;
    logHubSignals(&window);
    QCOMPARE(window.createdPages().size(), 1);
    MyDialog *homePage = window.page("Home");
    QVERIFY(homePage);
    QVERIFY(!homePage->isHidden());
    QCOMPARE(homePage->parentWidget(), static_cast<QWidget *>(window.pageArea()));
    QCOMPARE(static_cast<RecordingPage *>(homePage)->enters, 0);
    QVERIFY(window.menu()->isHomeMode());
    QCOMPARE(window.menu()->currentPage().id, QString("Home"));
    QVERIFY(window.universalSwitchTimer().isActive());
    QCOMPARE(window.universalSwitchTimer().interval(), 1000);

    // The first navigation is the first enter.
    emit gBroadcastSocket.signalsPageIdChanged("Rooms", "Rooms");
    // The two-argument request has no parameters, so the logged enter carries two empty fields.
    QVERIFY(eventLog().contains("enter:|"));
}

void TestNavigation::startUpReadsTheNetworkStyle_data()
{
    QTest::addColumn<bool>("writeList");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("project");
    // Each row gives the stored network_type text and the number the window must leave in
    // gNetworkType; a missing list or a non-numeric value must give 0.
    QTest::newRow("no project list") << false << QString() << 0 << QString();
    QTest::newRow("cloud") << true << QString("1") << 1 << QString("Home");
    QTest::newRow("dns") << true << QString("2") << 2 << QString("Home");
    QTest::newRow("not a number") << true << QString("x") << 0 << QString("Home");
}

void TestNavigation::startUpReadsTheNetworkStyle()
{
    QFETCH(bool, writeList);
    QFETCH(QString, stored);
    QFETCH(int, expected);
    QFETCH(QString, project);
    if (writeList) {
        QVERIFY(createProjectXml());
        QVERIFY(setProjectProperty("Home", "network_type", stored));
    }
    // Starting from 7, a value that none of the rows expect, proves the window wrote gNetworkType
    // itself, even in the rows where the expected value is 0.
    gNetworkType = 7;

    QObject context;
    // The log is attached to a separate object because the window does not exist yet and its
    // start-up signals must be caught.
    logHubSignals(&context);
    WindowWithCalls window;
    QCOMPARE(gNetworkType.load(), expected);
    // The project field is empty when no list was written, so that row expects "project:".
    const QStringList expectedLog = {"current:Home|Home||", QString("project:%1").arg(project), "network:0", "open"};
    // What follows "open" is the outcome of opening the network, which depends on the style.
    QCOMPARE(eventLog().mid(0, expectedLog.size()), expectedLog);
}

void TestNavigation::firstRequestCreatesTheSecondReuses()
{
    WindowWithCalls window;
    emit gBroadcastSocket.signalsPageIdChanged("Rooms", "Rooms", "", "");
    QCOMPARE(window.createdPages().size(), 2);
    MyDialog *rooms = window.page("Rooms");
    QVERIFY(rooms);
    QVERIFY(!rooms->isHidden());
    QVERIFY(window.page("Home")->isHidden());

    emit gBroadcastSocket.signalsPageIdChanged("Operate Room", "A-1-101", "3", "1");
    // The same id with a different name reuses one page: after two requests it has been entered
    // twice and holds the second name and parameters.
    emit gBroadcastSocket.signalsPageIdChanged("Operate Room", "B-2-202", "4", "1");
    QCOMPARE(window.createdPages().size(), 3);
    auto *operate = static_cast<RecordingPage *>(window.page("Operate Room"));
    QCOMPARE(operate->pageName(), QString("B-2-202"));
    QCOMPARE(operate->enters, 2);
    QCOMPARE(operate->lastPrm1, QString("4"));

    emit gBroadcastSocket.signalsPageIdChanged("Rooms", "Rooms", "", "");
    QCOMPARE(window.page("Rooms"), rooms);
    QCOMPARE(window.createdPages().size(), 3);
    QCOMPARE(visiblePages(window), 1);
    // Pages are children of the page host and stay there in creation order.
    for (const auto &page : window.createdPages())
        QCOMPARE(page->parentWidget(), static_cast<QWidget *>(window.pageArea()));
    // Three layout items for three pages means a reused page is never added to the layout again.
    QCOMPARE(window.pageArea()->layout()->count(), 3);
}

void TestNavigation::signalsComeInOrder()
{
    WindowWithCalls window;
    logHubSignals(&window);
    emit gBroadcastSocket.signalsPageIdChanged("Rooms", "Rooms", "a", "b");
    // The old page leaves before the new one is entered, and "page entered" comes last, after the
    // page's own enter.
    const QStringList expected = {"current:Rooms|Rooms|a|b", "leave:Home", "stop:0", "enter:a|b", "page entered:Rooms"};
    QCOMPARE(eventLog(), expected);
}

void TestNavigation::requestingTheVisiblePageEntersItAgain()
{
    WindowWithCalls window;
    emit gBroadcastSocket.signalsPageIdChanged("Edit Room", "Edit Room", "5", "1");
    // The log is attached after the first change and then cleared, so only the repeated request is
    // recorded.
    logHubSignals(&window);
    eventLog().clear();
    emit gBroadcastSocket.signalsPageIdChanged("Edit Room", "Edit Room", "6", "0");
    // The page connected to the hub before the log did, so it hears the enter first.
    const QStringList expected = {"current:Edit Room|Edit Room|6|0", "stop:0", "page entered:Edit Room", "enter:6|0"};
    QCOMPARE(eventLog(), expected);
    QVERIFY(!window.page("Edit Room")->isHidden());
}

void TestNavigation::leaveComesBeforeTheNextPageIsEntered()
{
    WindowWithCalls window;
    emit gBroadcastSocket.signalsPageIdChanged("Edit Room", "Edit Room", "5", "1");
    // The room editor saves on its leave: by then the next page must not have been entered yet.
    QStringList seenAtLeave;
    // Takes a snapshot of the log at the moment Edit Room leaves, before anything that follows in
    // the same change.
    connect(&gBroadcastSocket, &BroadcastSocket::signalsPageLeave, &window, [&](QString id) {
        if (id == "Edit Room")
            seenAtLeave = eventLog();
    });
    logHubSignals(&window);
    eventLog().clear();
    emit gBroadcastSocket.signalsPageIdChanged("Light Information", "Light Information", "2", "5");
    // Only the current-page entry has been logged by the time the leave runs, so neither the stop
    // nor the enter of the next page has happened yet.
    QCOMPARE(seenAtLeave, QStringList({"current:Light Information|Light Information|2|5"}));
    QVERIFY(eventLog().indexOf("leave:Edit Room") < eventLog().indexOf("enter:2|5"));
}

void TestNavigation::homeModeOnlyForHome()
{
    WindowWithCalls window;
    emit gBroadcastSocket.signalsPageIdChanged("Rooms", "Rooms");
    QVERIFY(!window.menu()->isHomeMode());
    emit gBroadcastSocket.signalsPageIdChanged("Home", "Home");
    QVERIFY(window.menu()->isHomeMode());
    QVERIFY(!window.page("Home")->isHidden());
    QVERIFY(window.page("Rooms")->isHidden());
}

void TestNavigation::unknownIdHidesEveryPage()
{
    WindowWithCalls window;
    logHubSignals(&window);
    // No page is created for an unknown id and Home is hidden; the menu still records the id, and
    // the enter is sent with empty parameters, but no "page entered" follows.
    emit gBroadcastSocket.signalsPageIdChanged("Nowhere", "Nowhere");
    QCOMPARE(window.createdPages().size(), 1);
    QCOMPARE(visiblePages(window), 0);
    QCOMPARE(window.menu()->currentPage().id, QString("Nowhere"));
    const QStringList expected = {"current:Nowhere|Nowhere||", "leave:Home", "stop:0", "enter:|"};
    QCOMPARE(eventLog(), expected);
}

void TestNavigation::twoArgumentRequestEntersWithEmptyParameters()
{
    WindowWithCalls window;
    emit gBroadcastSocket.signalsPageIdChanged("Log", "Log");
    auto *log = static_cast<RecordingPage *>(window.page("Log"));
    QCOMPARE(log->enters, 1);
    QVERIFY(log->lastPrm1.isEmpty());
    QVERIFY(log->lastPrm2.isEmpty());
}

void TestNavigation::requestFromEnterHandlerWins()
{
    WindowWithCalls window;
    bool redirected = false;
    // The flag limits the redirect to one, so the About request made from inside the handler
    // cannot redirect again when its own enter fires.
    connect(&gBroadcastSocket, &BroadcastSocket::signalsPageEnter, &window, [&](QString, QString) {
        if (!redirected && window.page("Setting") && !window.page("Setting")->isHidden()) {
            redirected = true;
            emit gBroadcastSocket.signalsPageIdChanged("About", "About");
        }
    });
    emit gBroadcastSocket.signalsPageIdChanged("Setting", "Setting");
    QVERIFY(redirected);
    // The nested request completes after Setting was shown, and only its page is left visible and
    // current.
    QCOMPARE(visiblePages(window), 1);
    QVERIFY(!window.page("About")->isHidden());
    QCOMPARE(window.menu()->currentPage().id, QString("About"));
}

void TestNavigation::requestFromLeaveHandlerWins()
{
    WindowWithCalls window;
    emit gBroadcastSocket.signalsPageIdChanged("Rooms", "Rooms");
    bool redirected = false;
    // Redirects from inside the leave of Rooms, which happens while the change to Log is still in
    // progress.
    connect(&gBroadcastSocket, &BroadcastSocket::signalsPageLeave, &window, [&](QString id) {
        if (!redirected && id == "Rooms") {
            redirected = true;
            emit gBroadcastSocket.signalsPageIdChanged("Message", "Message", "m", "");
        }
    });
    logHubSignals(&window);
    emit gBroadcastSocket.signalsPageIdChanged("Log", "Log", "l", "");
    QVERIFY(redirected);
    // The newer request did the whole change; the one it interrupted entered nothing.
    QCOMPARE(visiblePages(window), 1);
    QVERIFY(!window.page("Message")->isHidden());
    QCOMPARE(window.menu()->currentPage().id, QString("Message"));
    QVERIFY(eventLog().contains("enter:m|"));
    QVERIFY(!eventLog().contains("enter:l|"));
    // Log is created by the interrupted change, but it is never entered.
    QCOMPARE(static_cast<RecordingPage *>(window.page("Log"))->enters, 0);
}

void TestNavigation::backWalksThePagesShown()
{
    WindowWithCalls window;
    emit gBroadcastSocket.signalsPageIdChanged("Rooms", "Rooms");
    emit gBroadcastSocket.signalsPageIdChanged("Operate Room", "A-1-101", "3", "1");
    // The back control is found through the menu by its object name; the clicks at (2, 2) land
    // inside it.
    auto *back = window.menu()->findChild<QWidget *>("labelBack");
    QVERIFY(back);

    QTest::mouseClick(back, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QVERIFY(!window.page("Rooms")->isHidden());
    QCOMPARE(visiblePages(window), 1);
    QVERIFY(!window.menu()->isHomeMode());

    QTest::mouseClick(back, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QVERIFY(!window.page("Home")->isHidden());
    QVERIFY(window.menu()->isHomeMode());
    // Stepping back to Home leaves one entry in the history.
    QCOMPARE(window.menu()->pageHistory().size(), 1);

    // Back into the room keeps its tabs.
    emit gBroadcastSocket.signalsPageIdChanged("Operate Room", "A-1-101", "3", "1");
    // The 3D view uses the same room name, and its empty second parameter is pushed as a separate
    // history step.
    emit gBroadcastSocket.signalsPageIdChanged("Operate Room 3D View", "A-1-101", "3", "");
    QTest::mouseClick(back, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    auto *operate = static_cast<RecordingPage *>(window.page("Operate Room"));
    QVERIFY(!operate->isHidden());
    // Going back from the 3D view enters Operate Room again with prm1 "3" and prm2 "0", even
    // though "1" was passed when the room was first opened.
    QCOMPARE(operate->lastPrm1, QString("3"));
    QCOMPARE(operate->lastPrm2, QString("0"));
}

// Generates main, which creates the application object and runs every slot of TestNavigation in
// declaration order.
QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
