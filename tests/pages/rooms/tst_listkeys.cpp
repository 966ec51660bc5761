// The long card lists of a hotel take Page Up, Page Down, Home and End from the moment their page is entered: the
// keys are pressed as the display delivers them, to whatever has the window's focus, with no click on the list
// first. End right after the entry shows the last room.

#include "app/pagetable.h"
#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmaterialcanvas.h"
#include "model/devicesession.h"
#include "panels/roomitem.h"
#include "resources/stationresources.h"
#include "shell/lazygrid.h"
#include "shell/mainwindow.h"
#include "shell/manageritem.h"
#include "shell/menubar.h"
#include "shell/mydialog.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/messagemodel.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testdisk.h"
#include "tests/support/testenv.h"
#include "tests/support/testpages.h"
#include "tests/support/testtones.h"
#include "tests/support/windowwithcalls.h"

#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QWindow>
#include <QtTest>

using namespace projectfixture;

class TestListKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void endRightAfterEntryShowsTheLastRoom_data();
    void endRightAfterEntryShowsTheLastRoom();

private:
    void go(const QString &id) { emit gBroadcastSocket.signalsPageIdChanged(id, id, QString(), QString()); }
    // A key as the display delivers it: to the widget with the window's focus, else to the window.
    void press(Qt::Key key)
    {
        QTest::keyClick(window->windowHandle(), key);
        QCoreApplication::processEvents();
    }
    // The room the list shows last: the last of region, floor and room id.
    static int lastRoom();
    // Whether card lies wholly inside the view of the list's canvas.
    static bool inView(LazyGrid *grid, QWidget *card);

    QTemporaryDir home;
    QScopedPointer<MainWindow> window;
};

void TestListKeys::initTestCase()
{
    testenv::useFreshHome(home);
    initStationResources();
    registerStationPages(testpages::table(), &testmessages::model(), testmessages::readWatch(),
                         testframes::dispatcher(), testdisk::disk());
}

void TestListKeys::init()
{
    REQUIRE_PRIVATE_NETWORK();
    stationfixture::prepareProject(home.path(), LocalNetwork);
    gScreenWidth = 1920;
    // Nothing is read from the bus while the keys are pressed.
    testframes::dispatcher().pace().setTickInterval(3600 * 1000);
}

void TestListKeys::cleanup()
{
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gBroadcastSocket.shutDown();
    testframes::dispatcher().pace().setTickInterval(1000);
}

int TestListKeys::lastRoom()
{
    QSqlQuery query = gDatabase.readSql(
        "select room_id from tbl_room order by region_id desc,floor_id desc,room_id desc limit 1", {});
    return query.next() ? query.value(0).toInt() : -1;
}

bool TestListKeys::inView(LazyGrid *grid, QWidget *card)
{
    QWidget *viewport = grid->scrollArea()->viewport();
    const QRect shown(card->mapTo(viewport, QPoint(0, 0)), card->size());
    return card->isVisible() && viewport->rect().contains(shown);
}

void TestListKeys::endRightAfterEntryShowsTheLastRoom_data()
{
    QTest::addColumn<QString>("pageId");
    QTest::addColumn<int>("rooms");
    // Cards after the last room's: the add tile of Rooms Manager.
    QTest::addColumn<int>("after");
    // Where the focus is as the page is entered: on the menu bar's Back button, which led there, or nowhere.
    QTest::addColumn<bool>("focusOnMenuBar");

    QTest::newRow("rooms grid") << "Rooms" << 10003 << 0 << false;
    QTest::newRow("rooms grid, from the menu bar") << "Rooms" << 10003 << 0 << true;
    QTest::newRow("Rooms Manager") << "Rooms Manager" << 10003 << 1 << false;
    QTest::newRow("Rooms Manager, from the menu bar") << "Rooms Manager" << 10003 << 1 << true;
    QTest::newRow("3D View Manager") << "3D View Manager" << 10003 << 0 << true;
    QTest::newRow("3D View") << "3D View" << 10003 << 0 << false;
    QTest::newRow("Lighting") << "Lighting" << 1000 << 0 << true;
}

void TestListKeys::endRightAfterEntryShowsTheLastRoom()
{
    QFETCH(QString, pageId);
    QFETCH(int, rooms);
    QFETCH(int, after);
    QFETCH(bool, focusOnMenuBar);
    Hotel hotel;
    hotel.rooms = rooms;
    hotel.regions = 7;
    hotel.lightsPerRoom = 1;
    hotel.switches = false;
    hotel.panels = false;
    QVERIFY(addHotel(hotel));
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    QTRY_VERIFY(window->page("Home") && window->page("Home")->isVisible());
    if (focusOnMenuBar) {
        auto *button = window->menu()->findChild<QAbstractButton *>();
        QVERIFY(button);
        button->setFocus(Qt::MouseFocusReason);
        QCOMPARE(window->focusWidget(), button);
    } else if (QWidget *focused = window->focusWidget()) {
        focused->clearFocus();
    }

    go(pageId);
    MyDialog *page = window->page(pageId);
    QVERIFY(page && page->isVisible());
    auto *grid = page->findChild<LazyGrid *>();
    QVERIFY(grid);
    QScrollBar *bar = grid->scrollArea()->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    QCOMPARE(grid->count(), rooms + after);

    press(Qt::Key_End);
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    // A device page's cards wait for their room's devices to be read (in passes after the entry): the last room's
    // comes once they are.
    const int last = grid->count() - 1 - after;
    QTRY_VERIFY(grid->cardAt(last));
    QWidget *card = grid->cardAt(last);
    QTRY_VERIFY(inView(grid, card));
    const int roomId = lastRoom();
    if (auto *tile = qobject_cast<ManagerItem *>(card))
        QCOMPARE(tile->id(), roomId);
    else
        QCOMPARE(qobject_cast<RoomItem *>(card)->roomId(), roomId);

    // Back to the first room, and a view at a time. The refresh banner of a device page comes and goes above its
    // list, and the view's height with it: stopped, it stays away.
    emit gBroadcastSocket.signalsStopRefresh(false);
    QCoreApplication::processEvents();
    press(Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
    QTRY_VERIFY(grid->cardAt(0));
    press(Qt::Key_PageDown);
    QCOMPARE(bar->value(), bar->pageStep());
    press(Qt::Key_PageUp);
    QCOMPARE(bar->value(), 0);
}

QTEST_MAIN(TestListKeys)
#include "tst_listkeys.moc"
