// Reads that another program's lock refuses: an editor entered under the lock says "Read failed!" and stores
// nothing over the row it could not read, whether it stores when left or on Save; a list read under the lock says
// so instead of showing an empty list. The lock is another connection's exclusive transaction on the project file,
// held for the whole step and released before the editor is left, so that any write would go through.

#include "app/pagetable.h"
#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "resources/stationresources.h"
#include "shell/lazygrid.h"
#include "shell/mainwindow.h"
#include "shell/manageritem.h"
#include "shell/mydialog.h"
#include "shell/tilegrid.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/messagemodel.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testdisk.h"
#include "tests/support/testenv.h"
#include "tests/support/testpages.h"
#include "tests/support/testtones.h"
#include "tests/support/windowwithcalls.h"

#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Another program holding the project: an exclusive transaction on a second connection to the file.
class ProjectLock
{
public:
    explicit ProjectLock(const QString &file)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connectionName);
        db.setDatabaseName(file);
        if (!db.open())
            return;
        QSqlQuery begin(db);
        m_held = begin.exec("BEGIN EXCLUSIVE");
    }
    ~ProjectLock()
    {
        release();
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
    }
    bool held() const { return m_held; }
    void release()
    {
        if (!m_held)
            return;
        QSqlQuery rollback(QSqlDatabase::database(connectionName, false));
        m_held = !rollback.exec("ROLLBACK");
    }

private:
    static constexpr const char *connectionName = "otherProgram";
    bool m_held = false;
};

// Every row of a table as text, for comparing whole tables.
QStringList dump(const QString &table)
{
    QStringList lines;
    QSqlQuery query = gDatabase.querySql("select * from " + table + " order by rowid");
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i).toString();
        lines << values.join('|');
    }
    return lines;
}

} // namespace

class TestReadFailures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void editorEnteredUnderLockWritesNothing_data();
    void editorEnteredUnderLockWritesNothing();
    void listReadUnderLockSaysSo_data();
    void listReadUnderLockSaysSo();
    void editorEnteredUnderLockSaysSoOnce_data();
    void editorEnteredUnderLockSaysSoOnce();
    void roomTilesReadUnderLockSayItOnce();

private:
    void go(const QString &id, const QString &prm1 = QString(), const QString &prm2 = QString())
    {
        emit gBroadcastSocket.signalsPageIdChanged(id, id, prm1, prm2);
    }
    void seedProject();

    QTemporaryDir home;
    QScopedPointer<MainWindow> window;
    QStringList toasts;
};

void TestReadFailures::initTestCase()
{
    testenv::useFreshHome(home);
    initStationResources();
    registerStationPages(testpages::table(), &testmessages::model(), testmessages::readWatch(),
                         testframes::dispatcher(), testdisk::disk());
    connect(&gBroadcastSocket, &BroadcastSocket::signalsInformation, this, [this](QString text) { toasts << text; });
}

void TestReadFailures::init()
{
    REQUIRE_PRIVATE_NETWORK();
    stationfixture::prepareProject(home.path(), LocalNetwork);
    gScreenWidth = 1920;
    // A refused read answers at once instead of after the wait for the lock: the lock stays for the whole step,
    // so no wait would end it.
    QVERIFY(gDatabase.execSql("PRAGMA busy_timeout=0"));
    seedProject();
    toasts.clear();
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
}

void TestReadFailures::cleanup()
{
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Room 1 of template 1 with every device the room editor's tabs edit; template 1 with a light and a panel.
void TestReadFailures::seedProject()
{
    QVERIFY(gDatabase.execSql("insert into tbl_region(region_name,region_id) values('East',1)"));
    QVERIFY(gDatabase.execSql("insert into tbl_floor(floor_name,floor_id,region_id) values('Ground',1,1)"));
    QVERIFY(gDatabase.execSql("insert into tbl_room_template(room_template_name,room_template_icon_name,"
                              "room_template_id) values('Suite','room_3',1)"));
    QVERIFY(gDatabase.execSql("insert into tbl_template_light(template_light_id,light_type,light_remark,icon_name,"
                              "room_template_id) values(1,1,'Desk','lamp',1)"));
    QVERIFY(gDatabase.execSql(
        "insert into tbl_template_panel(template_panel_id,panel_remark,room_template_id) values(1,'Door',1)"));
    QVERIFY(gDatabase.execSql("insert into tbl_room(room_name,icon_name,room_id,floor_id,region_id,room_template_id) "
                              "values('Blue','room_2',1,1,1,1)"));
    QVERIFY(gDatabase.execSql("insert into tbl_master(subnet_id,device_id,channel,status,room_id) values(1,20,3,1,1)"));
    QVERIFY(gDatabase.execSql("insert into tbl_occupation(occupation_type,subnet_id,device_id,channel,status,room_id) "
                              "values(1,1,21,4,1,1)"));
    QVERIFY(
        gDatabase.execSql("insert into tbl_light(light_id,light_type,light_remark,subnet_id,device_id,channel,"
                          "icon_name_of_light_on,icon_name_of_light_off,brightness,us_id,fade,rgb,original_type,"
                          "version,room_id) values(1,1,'Desk',1,40,2,'light_01_on','light_01_off',0,0,0,0,0,'',1)"));
    QVERIFY(gDatabase.execSql(
        "insert into tbl_panel(panel_id,panel_remark,subnet_id,device_id,room_id) values(1,'Door',1,30,1)"));
}

void TestReadFailures::editorEnteredUnderLockWritesNothing_data()
{
    QTest::addColumn<QString>("pageId");
    QTest::addColumn<QString>("prm1");
    QTest::addColumn<QString>("prm2");
    QTest::addColumn<QString>("table");
    // Left for another page, or saved with its Save button.
    QTest::addColumn<bool>("leave");

    QTest::newRow("room name and picture") << "Edit Room"
                                           << "1"
                                           << "1"
                                           << "tbl_room" << true;
    QTest::newRow("master tab") << "Edit Room"
                                << "1"
                                << "1"
                                << "tbl_master" << true;
    QTest::newRow("occupancy tab") << "Edit Room"
                                   << "1"
                                   << "1"
                                   << "tbl_occupation" << true;
    QTest::newRow("light") << "Light Information"
                           << "1"
                           << "1"
                           << "tbl_light" << false;
    QTest::newRow("panel") << "Panel Information"
                           << "1"
                           << "1"
                           << "tbl_panel" << false;
    QTest::newRow("template name and picture") << "Edit Template"
                                               << "1"
                                               << "1"
                                               << "tbl_room_template" << true;
    QTest::newRow("template light") << "Template Light Information"
                                    << "1"
                                    << "1"
                                    << "tbl_template_light" << false;
    QTest::newRow("template panel") << "Template Panel Information"
                                    << "1"
                                    << "1"
                                    << "tbl_template_panel" << false;
}

void TestReadFailures::editorEnteredUnderLockWritesNothing()
{
    QFETCH(QString, pageId);
    QFETCH(QString, prm1);
    QFETCH(QString, prm2);
    QFETCH(QString, table);
    QFETCH(bool, leave);
    const QStringList before = dump(table);
    QVERIFY(!before.isEmpty());

    ProjectLock lock(gDatabase.databaseName());
    QVERIFY(lock.held());
    go(pageId, prm1, prm2);
    QVERIFY(window->page(pageId)->isVisible());
    QVERIFY2(toasts.contains("Read failed!"), qPrintable(toasts.join(", ")));
    lock.release();
    QVERIFY(!lock.held());

    toasts.clear();
    if (leave) {
        go("Setting");
    } else {
        // A complete form, as staff would type it over the defaults the page showed.
        auto *name = window->page(pageId)->findChild<QtMaterialLineEdit *>("lineEditName");
        QVERIFY(name);
        name->setText("Typed");
        auto *save = window->page(pageId)->findChild<QtMaterialFlatButton *>("pushButtonSave");
        QVERIFY(save);
        save->click();
        QCOMPARE(toasts, QStringList{"Save failed!"});
    }
    QCOMPARE(dump(table), before);
}

void TestReadFailures::listReadUnderLockSaysSo_data()
{
    QTest::addColumn<QString>("pageId");
    QTest::addColumn<QString>("prm1");
    QTest::addColumn<QString>("gridOwner");

    QTest::newRow("rooms") << "Rooms Manager" << QString() << QString();
    QTest::newRow("room templates") << "Room Template" << QString() << QString();
    QTest::newRow("template lights") << "Edit Template"
                                     << "1"
                                     << "PageSettingRoomTemplateLighting";
    QTest::newRow("template panels") << "Edit Template"
                                     << "1"
                                     << "PageSettingRoomTemplatePanel";
}

void TestReadFailures::listReadUnderLockSaysSo()
{
    QFETCH(QString, pageId);
    QFETCH(QString, prm1);
    QFETCH(QString, gridOwner);

    ProjectLock lock(gDatabase.databaseName());
    QVERIFY(lock.held());
    go(pageId, prm1, "1");
    QVERIFY2(toasts.contains("Read failed!"), qPrintable(toasts.join(", ")));
    // No tile, not even the add tile: the list is not shown as empty.
    QWidget *owner = gridOwner.isEmpty() ? window->page(pageId) : window->page(pageId)->findChild<QWidget *>(gridOwner);
    QVERIFY(owner);
    const QList<TileGrid *> grids = owner->findChildren<TileGrid *>();
    QCOMPARE(grids.size(), 1);
    QCOMPARE(grids.first()->tiles().size(), 0);

    // Read again once the lock is gone, the list is whole.
    lock.release();
    toasts.clear();
    go(pageId, prm1, "1");
    QCOMPARE(toasts, QStringList());
    QVERIFY(!grids.first()->tiles().isEmpty());
}

void TestReadFailures::editorEnteredUnderLockSaysSoOnce_data()
{
    QTest::addColumn<QString>("pageId");
    // Its name and picture, and the list or switch of every tab.
    QTest::newRow("room editor") << "Edit Room";
    // Its name and picture, its lights and its panels.
    QTest::newRow("template editor") << "Edit Template";
}

void TestReadFailures::editorEnteredUnderLockSaysSoOnce()
{
    // Every part of the editor finds the project locked; staff are told once that it could not be read.
    QFETCH(QString, pageId);
    {
        ProjectLock lock(gDatabase.databaseName());
        QVERIFY(lock.held());
        go(pageId, "1", "1");
        QVERIFY(window->page(pageId)->isVisible());
        QCOMPARE(toasts.count("Read failed!"), 1);
    }

    // Entered again under a new lock, it is a new episode, told again.
    go("Setting");
    toasts.clear();
    {
        ProjectLock again(gDatabase.databaseName());
        QVERIFY(again.held());
        go(pageId, "1", "1");
        QCOMPARE(toasts.count("Read failed!"), 1);
    }
}

void TestReadFailures::roomTilesReadUnderLockSayItOnce()
{
    // Room 1 and 119 more: the tiles far down are made only when scrolled to.
    for (int id = 2; id <= 120; ++id)
        QVERIFY(gDatabase.execSql("insert into tbl_room(room_name,icon_name,room_id,floor_id,region_id,"
                                  "room_template_id) values(?,'room_2',?,1,1,1)",
                                  {QString::number(id), id}));
    go("Rooms Manager");
    auto *grid = window->page("Rooms Manager")->findChild<LazyGrid *>();
    auto *canvas = window->page("Rooms Manager")->findChild<QtMaterialCanvas *>();
    QVERIFY(grid);
    QVERIFY(canvas);
    QCOMPARE(grid->count(), 121);
    QScrollBar *bar = canvas->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    QVERIFY(!grid->cardAt(119));
    QCOMPARE(toasts, QStringList());

    {
        ProjectLock lock(gDatabase.databaseName());
        QVERIFY(lock.held());
        bar->setValue(bar->maximum());
        // The add tile reads nothing; the room tiles that came into view could not read their rooms, and staff are
        // told once, not once a tile.
        QTRY_VERIFY(grid->cardAt(120));
        QVERIFY(!grid->cardAt(119));
        QVERIFY(!grid->cardAt(114));
        QCOMPARE(toasts, QStringList{"Read failed!"});
        lock.release();
    }

    // Once the lock is gone the view's next move makes them.
    bar->setValue(bar->maximum() - 1);
    QTRY_VERIFY(grid->cardAt(119));
    auto *tile = qobject_cast<ManagerItem *>(grid->cardAt(119));
    QVERIFY(tile);
    QCOMPARE(tile->id(), 120);
    QCOMPARE(tile->name(), QString("East-Ground-120"));
    QVERIFY(grid->cardAt(114));
    QCOMPARE(toasts, QStringList{"Read failed!"});
}

QTEST_MAIN(TestReadFailures)
#include "tst_readfailures.moc"
