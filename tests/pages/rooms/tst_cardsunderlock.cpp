// "Home" and "Rooms" while another program holds the project for a few seconds: the room cards shown stay (or
// "Read failed!" stands where there is nothing to show), and once the program lets go the cards are read again
// by themselves, without staff leaving the page.

#include "pages/rooms/homemanageritem.h"
#include "pages/rooms/pagehome.h"
#include "pages/rooms/pagerooms.h"
#include "pages/rooms/roomcardgrid.h"

#include "app/pagetable.h"
#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmaterialcanvas.h"
#include "model/projectreadwatch.h"
#include "resources/stationresources.h"
#include "shell/mainwindow.h"
#include "shell/manageritem.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/messagemodel.h"
#include "tests/support/otherprogram.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testdisk.h"
#include "tests/support/testenv.h"
#include "tests/support/testpages.h"
#include "tests/support/testtones.h"
#include "tests/support/windowwithcalls.h"

#include <QLabel>
#include <QScrollBar>
#include <QtTest>

using namespace projectfixture;

class TestCardsUnderLock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void homeKeepsItsCardsAndReadsThemAgain();
    void firstListingUnderALockSaysReadFailed_data();
    void firstListingUnderALockSaysReadFailed();
    void cardsNotReadAreMadeOnceTheProjectCanBeRead();

private:
    void go(const QString &id) { emit gBroadcastSocket.signalsPageIdChanged(id, id, QString(), QString()); }
    PageHome *home() const { return qobject_cast<PageHome *>(window->page("Home")); }
    PageRooms *rooms() const { return qobject_cast<PageRooms *>(window->page("Rooms")); }
    static QStringList names(const RoomCardGrid *grid)
    {
        QStringList list;
        for (ManagerItem *card : grid->cards())
            list << card->name();
        return list;
    }

    QTemporaryDir tmp;
    QScopedPointer<MainWindow> window;
    QStringList toasts;
};

void TestCardsUnderLock::initTestCase()
{
    testenv::useFreshHome(tmp);
    initStationResources();
    registerStationPages(testpages::table(), &testmessages::model(), testmessages::readWatch(),
                         testframes::dispatcher(), testdisk::disk());
    connect(&gBroadcastSocket, &BroadcastSocket::signalsInformation, this, [this](QString text) { toasts << text; });
    // The project is tried every few milliseconds once a read has failed.
    testmessages::readWatch().setProbeInterval(10);
}

void TestCardsUnderLock::init()
{
    REQUIRE_PRIVATE_NETWORK();
    stationfixture::prepareProject(tmp.path(), LocalNetwork);
    testmessages::model().clear();
    gScreenWidth = 1920;
    toasts.clear();
}

void TestCardsUnderLock::cleanup()
{
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestCardsUnderLock::homeKeepsItsCardsAndReadsThemAgain()
{
    const Place place = addPlace("A", "1", "101");
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    RoomCardGrid *cards = home()->strip()->roomCards();
    QCOMPARE(names(cards), QStringList({"A-1-101"}));

    // A room added by another station's staff just before a backup takes the file.
    addRoom(place.regionId, place.floorId, "102");
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    go("Rooms");
    go("Home");
    // Home still shows its room, and the failure is told.
    QVERIFY(home()->isVisible());
    QCOMPARE(names(cards), QStringList({"A-1-101"}));
    QVERIFY(cards->cards().first()->isVisible());
    QVERIFY(!cards->readFailedShown());
    QVERIFY(toasts.contains("Read failed!"));
    QVERIFY(testmessages::readWatch().isWaiting());

    // The program lets go: Home reads the rooms again while it stays on show.
    QVERIFY(other.release());
    QTRY_COMPARE(names(cards), QStringList({"A-1-101", "A-1-102"}));
    QVERIFY(home()->isVisible());
    QVERIFY(!cards->readFailedShown());
    QTRY_VERIFY(!testmessages::readWatch().isWaiting());
}

void TestCardsUnderLock::firstListingUnderALockSaysReadFailed_data()
{
    QTest::addColumn<bool>("switchProject");
    QTest::newRow("first visit") << false;
    // A project switch while the other program holds the new file: the old project's cards do not stay.
    QTest::newRow("project switched") << true;
}

void TestCardsUnderLock::firstListingUnderALockSaysReadFailed()
{
    QFETCH(bool, switchProject);
    addPlace("A", "1", "101");
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    RoomCardGrid *homeCards = home()->strip()->roomCards();
    if (switchProject) {
        go("Rooms");
        QCOMPARE(names(rooms()->roomCards()), QStringList({"A-1-101"}));
        openFreshDatabase(QDir(tmp.path()).filePath("other.db3"));
        addPlace("X", "7", "701");
    }
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    if (switchProject) {
        // Home, hidden, follows the switch: it does not offer the old project's rooms as the new one's.
        emit gBroadcastSocket.signalsProjectStateChanged("other");
        go("Home");
        QCOMPARE(homeCards->cards().size(), 0);
        QVERIFY(homeCards->readFailedShown());
    }
    go("Rooms");
    RoomCardGrid *cards = rooms()->roomCards();
    // Nothing to show: the grid says why rather than looking like a project without rooms.
    QCOMPARE(cards->cards().size(), 0);
    QCOMPARE(cards->roomCount(), 0);
    QVERIFY(cards->readFailedShown());
    auto *notice = rooms()->findChild<QLabel *>("labelReadFailed");
    QVERIFY(notice);
    QCOMPARE(notice->text(), QString("Read failed!"));
    QVERIFY(notice->isVisible());

    QVERIFY(other.release());
    const QStringList expected = switchProject ? QStringList({"X-7-701"}) : QStringList({"A-1-101"});
    QTRY_COMPARE(names(cards), expected);
    QVERIFY(!cards->readFailedShown());
    QVERIFY(!notice->isVisible());
    QVERIFY(rooms()->isVisible());
    QTRY_COMPARE(names(homeCards), expected);
    QVERIFY(!homeCards->readFailedShown());
}

void TestCardsUnderLock::cardsNotReadAreMadeOnceTheProjectCanBeRead()
{
    // Sixty rooms, ten rows of six: the last rows' cards are made only when they are scrolled into view.
    const int region = addRegion("A");
    const int floor = addFloor(region, "1");
    for (int i = 0; i < 60; ++i)
        addRoom(region, floor, QString::number(101 + i));
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    go("Rooms");
    RoomCardGrid *grid = rooms()->roomCards();
    auto *canvas = rooms()->findChild<QtMaterialCanvas *>();
    QVERIFY(canvas);
    QTRY_VERIFY(canvas->verticalScrollBar()->maximum() > 0);
    const int madeFirst = grid->cards().size();
    QVERIFY(madeFirst < 54);

    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    canvas->verticalScrollBar()->setValue(canvas->verticalScrollBar()->maximum());
    // The rows scrolled to cannot be read: their cells stay empty, the cards made before stay.
    QVERIFY(grid->cards().last()->name() != QString("A-1-160"));
    QCOMPARE(grid->roomCount(), 60);
    QVERIFY(testmessages::readWatch().isWaiting());

    QVERIFY(other.release());
    QTRY_COMPARE(grid->cards().last()->name(), QString("A-1-160"));
    QTRY_VERIFY(grid->cards().last()->isVisible());
    QCOMPARE(grid->cards().last()->id(), 60);
}

QTEST_MAIN(TestCardsUnderLock)
#include "tst_cardsunderlock.moc"
