// Rooms through the hub's navigation: the add-room dialog with its series, the rooms manager, the room editor with
// its tabs, and the light, air-conditioner, floor-heating and panel editors, observed in the database.

#include "pages/roomconfig/devicelisttab.h"
#include "pages/roomconfig/pagesettingroommanager.h"
#include "pages/roomconfig/pagesettingroommanagermoods.h"
#include "pages/roomconfig/roomadddlg.h"

#include "app/pagetable.h"
#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/queryhelpers.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmaterialcheckbox.h"
#include "materialwidgets/qtmaterialcombobox.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "materialwidgets/qtmaterialradiobutton.h"
#include "materialwidgets/qtmaterialtabs.h"
#include "resources/stationresources.h"
#include "shell/dynamicwidget.h"
#include "shell/lazygrid.h"
#include "shell/mainwindow.h"
#include "shell/manageritem.h"
#include "shell/orvmessagebox.h"
#include "shell/tilegrid.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/messagemodel.h"
#include "tests/support/modalanswers.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/queryreads.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testdisk.h"
#include "tests/support/testenv.h"
#include "tests/support/testpages.h"
#include "tests/support/testtones.h"
#include "tests/support/windowwithcalls.h"

#include <QImage>
#include <QScrollBar>
#include <QSqlRecord>
#include <QtTest>

namespace {

int rows(const QString &table, const QString &where = QString())
{
    // The condition is optional: rows("tbl_room", "room_id=1") runs "select count(*) as n from
    // tbl_room where room_id=1", and an empty condition counts the whole table.
    return queryIntValue("select count(*) as n from " + table + (where.isEmpty() ? "" : " where " + where), "n");
}

QString textOf(const QString &sql, const QString &column)
{
    // The value starts as "<no row>", which differs from every name stored here, including the
    // empty one compared after a cleared name is saved.
    QString value = "<no row>";
    queryStringValue(sql, column, value);
    return value;
}

// Every row of a table as text, for comparing whole tables.
QStringList dump(const QString &table, const QString &order)
{
    QStringList lines;
    QSqlQuery query = gDatabase.querySql("select * from " + table + " order by " + order);
    while (query.next()) {
        QStringList values;
        // Leaving out the key lets a table rebuilt by deletes and new inserts compare equal to the
        // first build even though its rows got new keys.
        for (int i = 1; i < query.record().count(); ++i) // column 0 is the row key
            values << query.value(i).toString();
        lines << values.join('|');
    }
    // The order argument fixes the line order, so two dumps of the same rows compare equal.
    return lines;
}

// Template <id> is named T<id>, and its two lights always get template light ids 1 and 2.
void addTemplate(int id, const QString &icon = "room_1")
{
    // The icon defaults to room_1; a photo_ icon names a picture file in the project folder.
    QVERIFY(gDatabase.execSql(
        "insert into tbl_room_template(room_template_name,room_template_icon_name,room_template_id) values(?,?,?)",
        {QString("T%1").arg(id), icon, id}));
    // An RGB light, a dimmer and a panel.
    QVERIFY(gDatabase.execSql("insert into tbl_template_light(template_light_id,light_type,light_remark,icon_name,"
                              "room_template_id) values(1,2,'Strip','light_05_on',?),(2,1,'Desk','lamp',?)",
                              {id, id}));
    // Its one panel is named Door, so rooms made from it get a panel row.
    QVERIFY(gDatabase.execSql(
        "insert into tbl_template_panel(template_panel_id,panel_remark,room_template_id) values(1,'Door',?)", {id}));
}

// Every room made here is on floor 1 of region 1 with template 1 and icon room_2; without a name,
// addRoom(7) names it R7. No region or floor row is written.
void addRoom(int roomId, const QString &name = QString())
{
    QVERIFY(gDatabase.execSql("insert into tbl_room(room_name,icon_name,room_id,floor_id,region_id,room_template_id) "
                              "values(?,'room_2',?,1,1,1)",
                              {name.isEmpty() ? QString("R%1").arg(roomId) : name, roomId}));
}

// Tiles lie in kinetic scrolling canvases that hold a press back; the click is given as the tile's own signal.
void press(DynamicWidget *tile)
{
    QVERIFY(tile);
    // The press is given as the tile's signal, as the comment above says of kinetic canvases.
    emit tile->signalsPressed();
}

// Rooms 1-60 on floor F2 of West (region 2), rooms 61-120 on floor G of East (region 1): in tile order the East
// rooms come first, though their ids are the higher.
void addTwoRegionsOfRooms()
{
    QVERIFY(gDatabase.execSql("insert into tbl_region(region_name,region_id) values('East',1),('West',2)"));
    QVERIFY(gDatabase.execSql("insert into tbl_floor(floor_name,floor_id,region_id) values('G',1,1),('F2',2,2)"));
    for (int id = 1; id <= 120; ++id) {
        // The first 60 ids go to floor 2 of region 2, the rest to floor 1 of region 1.
        const int place = id <= 60 ? 2 : 1;
        QVERIFY(gDatabase.execSql("insert into tbl_room(room_name,icon_name,room_id,floor_id,region_id) "
                                  "values(?,'room_1',?,?,?)",
                                  {QString("r%1").arg(id), id, place, place}));
    }
}

// The room id and label of the index-th tile of addTwoRegionsOfRooms.
int roomAtTile(int index)
{
    // Tiles 0 to 59 are rooms 61 to 120, tiles 60 to 119 are rooms 1 to 60: tile 0 is room 61,
    // tile 119 room 60. Tile 120 is the add tile.
    return index < 60 ? 61 + index : index - 59;
}

QString labelAtTile(int index)
{
    // Labels are region-floor-name: tile 0 is "East-G-r61", tile 119 "West-F2-r60".
    return (index < 60 ? QString("East-G-r%1") : QString("West-F2-r%1")).arg(roomAtTile(index));
}

// What addRooms types into the add-room dialog.
struct AddForm
{
    AddForm(const QString &regionName, const QString &floorName, const QString &roomName, bool inBulk = false,
            const QString &count = QString())
        : region(regionName), floor(floorName), room(roomName), bulk(inBulk), number(count)
    {
    }
    QString region;
    QString floor;
    QString room;
    bool bulk;
    // Kept as text, so a count that is no number can be typed.
    QString number;
};

} // namespace

// Drives the room pages through page-id navigation and scripted dialog answers, checking the
// database rows, files, toasts, removals and navigations that result.
class TestRooms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addsOneRoomWithTheTemplatesDevices();
    void existingRegionAndFloorAreReused();
    void incompleteFormsAreRefused();
    void numberFieldIsCapped();
    void bulkSeriesEqualsRoomsAddedOneByOne();
    void countThatIsNoPositiveNumberAddsNoRoom();
    void projectPictureIsCopiedPerRoom();

    void managerListsRoomsInRegionFloorOrder();
    void managerAddWithoutTemplateOnlyTells();
    void managerDeleteAsksFirst();
    void managerTilesReadTheirRoomsWhenMade();
    void managerLeavesTheCellOfARoomGoneSinceEntryEmpty();

    void editorOpensOnFirstTabAndSavesOnLeave();
    void deviceTabsOpenEditorsWithFreshIds();
    void secondAirConditionerIsTheLimit();
    void panelDeleteAnnouncesRemoval();
    void climateDeleteGoesWithItsPlacement();
    void refusedPlacementDeleteKeepsTheDevice_data();
    void refusedPlacementDeleteKeepsTheDevice();

    void switchesAreWrittenOncePerLoad();
    void switchNumbersAbove255AreRefused_data();
    void switchNumbersAbove255AreRefused();
    void occupationDefaultsAndType();

    void lightRowsPerKind_data();
    void lightRowsPerKind();
    void incompleteLightIsRefused();
    void airConditionerChannels_data();
    void airConditionerChannels();
    void floorHeatingNeedsItsNumber();
    void panelAddressIsUniqueAndChangeAsks();
    void numbersAbove255AreRefused_data();
    void numbersAbove255AreRefused();
    void numbersUpTo255AreStored_data();
    void numbersUpTo255AreStored();
    void unreadClimateRowIsNeverSaved_data();
    void unreadClimateRowIsNeverSaved();

    void moodTabAddsAndDeletes();
    void moodTabRefusedDeleteKeepsTheMood();
    void failedSavesChangeNothing();

private:
    void go(const QString &id, const QString &prm1 = QString(), const QString &prm2 = QString())
    {
        // Entering a page is the same signal the station's navigation sends; prm1 and prm2 are
        // passed as they stand.
        emit gBroadcastSocket.signalsPageIdChanged(id, id, prm1, prm2);
    }
    MyDialog *page(const QString &id) const { return window->page(id); }
    // Scrolls the rooms of addTwoRegionsOfRooms to the last, until the add tile after them is made.
    void scrollManagerToTheEnd(LazyGrid *grid)
    {
        auto *canvas = page("Rooms Manager")->findChild<QtMaterialCanvas *>();
        QVERIFY(canvas);
        QScrollBar *bar = canvas->verticalScrollBar();
        // QTRY_VERIFY waits until the grid has laid out enough rows to scroll.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        // The cell of the add tile, index 120, is only made once the view reaches the end.
        QTRY_VERIFY(grid->cardAt(120));
    }
    QList<ManagerItem *> tilesOf(TileGrid *grid) const;
    // The device tabs of the room editor, found by object name.
    DeviceListTab *tab(const QString &name) const { return page("Edit Room")->findChild<DeviceListTab *>(name); }
    // Fills the dialog, presses "Add"; answers the dialog's result.
    int addRooms(const AddForm &form);
    template <class T> T *field(const QString &pageId, const QString &name) const
    {
        // Returns null when no widget has the name; the warning names the widget and page so a
        // renamed widget is easy to find.
        T *widget = page(pageId)->findChild<T *>(name);
        if (!widget)
            qWarning() << "no" << name << "on" << pageId;
        return widget;
    }
    // The Save button of any editor page.
    void saveOn(const QString &pageId) { field<QtMaterialFlatButton>(pageId, "pushButtonSave")->click(); }

    // The fresh home with the project folder under database/Home.
    QTemporaryDir home;
    QScopedPointer<MainWindow> window;
    // Every toast sent through the broadcast socket, in order.
    QStringList toasts;
    // Toasts the add-room dialog sends itself, kept apart from the page's toasts.
    QStringList dialogToasts;
    // Each removal announced, as a pair of value and type.
    QList<QPair<int, int>> removals;
    // Every navigation, as "id/prm1/prm2", such as "Edit Room/1/1".
    QStringList navigations;
    int boxesShown = 0;
    QString lastBoxText;
    // The button every message box is answered with; init resets it to Accepted.
    int boxAnswer = QDialog::Accepted;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

void TestRooms::initTestCase()
{
    testenv::useFreshHome(home);
    initStationResources();
    registerStationPages(testpages::table(), &testmessages::model(), testmessages::readWatch(),
                         testframes::dispatcher(), testdisk::disk());
    // A connection made here lasts for all cases; init clears the lists it fills.
    connect(&gBroadcastSocket, &BroadcastSocket::signalsInformation, this, [this](QString text) { toasts << text; });
    connect(&gBroadcastSocket, &BroadcastSocket::signalsRemoveMessage, this,
            [this](int value, int type) { removals << qMakePair(value, type); });
    // A deleted room's calls leave the lists as the hub's removal of a room (type 1) did.
    connect(&gDatabase, &CppSQLite3DB::roomDeleted, this, [this](int roomId) { removals << qMakePair(roomId, 1); });
    // Each navigation is recorded whether the station or a case sends it.
    connect(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged, this,
            [this](QString id, QString, QString prm1, QString prm2) { navigations << id + "/" + prm1 + "/" + prm2; });
}

void TestRooms::init()
{
    REQUIRE_PRIVATE_NETWORK();
    // Each case gets a freshly prepared project, so rows from one case never reach the next.
    stationfixture::prepareProject(home.path(), LocalNetwork);
    gScreenWidth = 1920;
    toasts.clear();
    dialogToasts.clear();
    removals.clear();
    navigations.clear();
    boxesShown = 0;
    boxAnswer = QDialog::Accepted;
    // Message boxes are counted and answered with boxAnswer, so a case can refuse a question by
    // setting it before the action.
    modal.answer<ORVMessageBox>([this](ORVMessageBox &box) {
        ++boxesShown;
        lastBoxText = box.text();
        return boxAnswer;
    });
    // A new window per case, built after the project is prepared.
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
}

void TestRooms::cleanup()
{
    // The window goes first and deferred deletions are run at once, so no page of this case is
    // left to react to the next case's navigation.
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Answers are forgotten so no case inherits another's dialog answers.
    modal.forget<ORVMessageBox>();
    modal.forget<RoomAddDlg>();
}

QList<ManagerItem *> TestRooms::tilesOf(TileGrid *grid) const
{
    QList<ManagerItem *> tiles;
    // qobject_cast yields null for any tile that is not a ManagerItem.
    for (QWidget *tile : grid->tiles())
        tiles << qobject_cast<ManagerItem *>(tile);
    return tiles;
}

int TestRooms::addRooms(const AddForm &form)
{
    // -1 stays when no dialog opens, as with no template at all.
    int result = -1;
    // The answer captures form and result by reference, both local to this call.
    modal.answer<RoomAddDlg>([&](RoomAddDlg &dialog) {
        // Toasts the dialog sends itself are collected while it is open.
        connect(&dialog, &MyDialog::signalsInformation, this, [this](QString text) { dialogToasts << text; });
        dialog.findChild<QtMaterialComboBox *>("comboBoxRegion")->setEditText(form.region);
        dialog.findChild<QtMaterialComboBox *>("comboBoxFloor")->setEditText(form.floor);
        dialog.findChild<QtMaterialLineEdit *>("lineEditRoomName")->setText(form.room);
        dialog.findChild<QtMaterialCheckBox *>("checkBoxAddInBulk")->setChecked(form.bulk);
        // The number is typed only in bulk mode; otherwise the field keeps its own default.
        if (form.bulk)
            dialog.findChild<QtMaterialLineEdit *>("lineEditNumber")->setText(form.number);
        dialog.findChild<QtMaterialFlatButton *>("pushButtonAdd")->click();
        // The result is read after the click, so it shows whether Add accepted the dialog.
        result = dialog.result();
        return result;
    });
    go("Rooms Manager");
    auto *manager = qobject_cast<PageSettingRoomManager *>(page("Rooms Manager"));
    // The add tile is the grid's last.
    press(tilesOf(manager->grid()).last());
    // The answer is forgotten before returning, so it cannot run after form and result are gone.
    modal.forget<RoomAddDlg>();
    return result;
}

void TestRooms::addsOneRoomWithTheTemplatesDevices()
{
    addTemplate(1);
    QCOMPARE(addRooms({"B", "3", "O'Hara 301"}), int(QDialog::Accepted));
    // With column 0 left out, the region row reads "B|1": region B got id 1.
    QCOMPARE(dump("tbl_region", "region_id"), QStringList{"B|1"});
    QCOMPARE(rows("tbl_floor", "floor_name='3' and floor_id=1 and region_id=1"), 1);
    QCOMPARE(rows("tbl_room", "room_id=1 and floor_id=1 and region_id=1 and room_template_id=1 and icon_name='room_1'"),
             1);
    // The quote in the name is stored as typed.
    QCOMPARE(textOf("select * from tbl_room", "room_name"), QString("O'Hara 301"));
    // The RGB light as channel rows 1-3 sharing one id, the dimmer as one row; every address 0.
    QCOMPARE(rows("tbl_light", "light_id=1 and light_type=2 and light_remark='Strip' and "
                               "icon_name_of_light_on='light_05_on' and icon_name_of_light_off='light_05_off' and "
                               "rgb in (1,2,3) and room_id=1"),
             3);
    // The dimmer keeps its icon name as its off icon and rgb 0.
    QCOMPARE(rows("tbl_light", "light_id=2 and light_type=1 and rgb=0 and icon_name_of_light_off='lamp'"), 1);
    // All four light rows, three RGB and one dimmer, start with zero addresses and values.
    QCOMPARE(rows("tbl_light", "subnet_id=0 and device_id=0 and channel=0 and brightness=0 and us_id=0 and fade=0 "
                               "and original_type=0 and version=''"),
             4);
    QCOMPARE(rows("tbl_panel", "panel_id=1 and panel_remark='Door' and subnet_id=0 and device_id=0 and room_id=1"), 1);
    const QList<ManagerItem *> tiles = tilesOf(qobject_cast<PageSettingRoomManager *>(page("Rooms Manager"))->grid());
    // One room tile and the add tile.
    QCOMPARE(tiles.size(), 2);
    QCOMPARE(tiles.at(0)->name(), QString("B-3-O'Hara 301"));
}

void TestRooms::existingRegionAndFloorAreReused()
{
    addTemplate(1);
    // Regions North 2 and South 5; floor ids 1 and 3 belong to North, 2 to South.
    QVERIFY(gDatabase.execSql("insert into tbl_region(region_name,region_id) values('North',2),('South',5)"));
    QVERIFY(
        gDatabase.execSql("insert into tbl_floor(floor_name,floor_id,region_id) values('1',1,2),('2',3,2),('1',2,5)"));
    QCOMPARE(addRooms({"South", "1", "A"}), int(QDialog::Accepted));
    // South's floor 1 is floor id 2, so no new floor is made.
    QCOMPARE(rows("tbl_room", "floor_id=2 and region_id=5"), 1);
    // A floor name of another region is new in this one: lowest free floor id.
    QCOMPARE(addRooms({"North", "2", "B"}), int(QDialog::Accepted));
    // North's floor 2 is id 3 and is reused; South has no floor 2, so one is made at the lowest
    // free id: 1, 2 and 3 are taken, giving 4.
    QCOMPARE(addRooms({"South", "2", "C"}), int(QDialog::Accepted));
    QCOMPARE(rows("tbl_room", "room_name='B' and floor_id=3 and region_id=2"), 1);
    QCOMPARE(rows("tbl_floor", "floor_name='2' and floor_id=4 and region_id=5"), 1);
    // No region is added, since both names already exist.
    QCOMPARE(rows("tbl_region"), 2);

    // Choosing a region lists its floors in floor id order.
    RoomAddDlg dialog(nullptr);
    auto *regions = dialog.findChild<QtMaterialComboBox *>("comboBoxRegion");
    auto *floors = dialog.findChild<QtMaterialComboBox *>("comboBoxFloor");
    // No region is chosen when it opens.
    QCOMPARE(regions->currentText(), QString());
    regions->setCurrentIndex(0);
    QCOMPARE(floors->count(), 2);
    QCOMPARE(floors->itemText(0), QString("1"));
    QCOMPARE(floors->itemText(1), QString("2"));
}

void TestRooms::incompleteFormsAreRefused()
{
    // With no template no dialog opens, so addRooms keeps its -1 and the page toasts.
    QCOMPARE(addRooms({"B", "3", "301"}), -1); // no template: no dialog at all
    QCOMPARE(toasts, QStringList{"Please add room template!"});
    addTemplate(1);
    // An empty floor keeps the dialog open with result 0, and the dialog toasts.
    QCOMPARE(addRooms({"B", "", "301"}), 0);
    QCOMPARE(dialogToasts, QStringList{"Please input the complete content!"});
    QCOMPARE(rows("tbl_region") + rows("tbl_room"), 0);

    // The template row gone while the dialog is open: accepted, nothing written.
    bool templateDeleted = false;
    // The template row is deleted from inside the answer, while the dialog is already showing.
    modal.answer<RoomAddDlg>([&templateDeleted](RoomAddDlg &dialog) {
        templateDeleted = gDatabase.execSql("delete from tbl_room_template");
        dialog.findChild<QtMaterialComboBox *>("comboBoxRegion")->setEditText("B");
        dialog.findChild<QtMaterialComboBox *>("comboBoxFloor")->setEditText("3");
        dialog.findChild<QtMaterialLineEdit *>("lineEditRoomName")->setText("301");
        dialog.findChild<QtMaterialFlatButton *>("pushButtonAdd")->click();
        return dialog.result();
    });
    // This answer is installed directly, so the manager is entered and its add tile pressed here.
    go("Rooms Manager");
    press(tilesOf(qobject_cast<PageSettingRoomManager *>(page("Rooms Manager"))->grid()).last());
    QVERIFY(templateDeleted);
    QCOMPARE(rows("tbl_region") + rows("tbl_room"), 0);
}

void TestRooms::numberFieldIsCapped()
{
    RoomAddDlg dialog(nullptr);
    QCOMPARE(dialog.size(), QSize(500, 500));
    auto *number = dialog.findChild<QtMaterialLineEdit *>("lineEditNumber");
    // The field holds 1 and is disabled until bulk mode is on.
    QCOMPARE(number->text(), QString("1"));
    QVERIFY(!number->isEnabled());
    dialog.findChild<QtMaterialCheckBox *>("checkBoxAddInBulk")->setChecked(true);
    QVERIFY(number->isEnabled());
    number->setText("150");
    // A count above the cap is cut to 99 as it is typed.
    QCOMPARE(number->text(), QString("99"));
    number->clear();
    emit number->editingFinished();
    // Leaving the field empty puts 1 back once editing finishes.
    QCOMPARE(number->text(), QString("1"));
}

void TestRooms::bulkSeriesEqualsRoomsAddedOneByOne()
{
    addTemplate(1);
    // Room 2 exists, so a series takes ids 1, 3 and 4.
    addRoom(2); // a gap the series fills first
    // A light of room 2 with id 1, so new lights must take other ids.
    QVERIFY(gDatabase.execSql("insert into tbl_light(light_id,rgb,room_id) values(1,0,2)"));
    // A typed "A09" with 3 rooms names them A9, A10 and A11: the number part is counted from 9
    // without its leading zero.
    QCOMPARE(addRooms({"B", "3", "A09", true, "3"}), int(QDialog::Accepted));
    const QStringList roomsInBulk = dump("tbl_room", "room_id");
    const QStringList lightsInBulk = dump("tbl_light", "light_id,rgb");
    const QStringList panelsInBulk = dump("tbl_panel", "panel_id");
    QCOMPARE(rows("tbl_room", "room_name in ('A9','A10','A11') and room_id in (1,3,4)"), 3);
    QCOMPARE(textOf("select * from tbl_room where room_id=4", "room_name"), QString("A11"));

    // Everything the series added is removed, keeping room 2 and its light.
    QVERIFY(gDatabase.execSql("delete from tbl_room where room_id<>2"));
    QVERIFY(gDatabase.execSql("delete from tbl_light where room_id<>2"));
    QVERIFY(gDatabase.execSql("delete from tbl_panel"));
    // The same three names added one at a time.
    for (const char *name : {"A9", "A10", "A11"})
        QCOMPARE(addRooms({"B", "3", name}), int(QDialog::Accepted));
    // Rooms, lights and panels match the series row for row, keys aside, so the series writes what
    // single adds write.
    QCOMPARE(dump("tbl_room", "room_id"), roomsInBulk);
    QCOMPARE(dump("tbl_light", "light_id,rgb"), lightsInBulk);
    QCOMPARE(dump("tbl_panel", "panel_id"), panelsInBulk);

    // Number 1 in bulk mode keeps the name as typed.
    QCOMPARE(addRooms({"B", "3", "X7", true, "1"}), int(QDialog::Accepted));
    QCOMPARE(rows("tbl_room", "room_name='X7'"), 1);
}

void TestRooms::countThatIsNoPositiveNumberAddsNoRoom()
{
    addTemplate(1);
    // The dialog accepts both a negative and a non-numeric count.
    QCOMPARE(addRooms({"B", "3", "301", true, "-2"}), int(QDialog::Accepted));
    QCOMPARE(addRooms({"B", "3", "301", true, "x"}), int(QDialog::Accepted));
    // Neither adds a room.
    QCOMPARE(rows("tbl_room"), 0);
    // The region and floor are written by the first add and reused by the second, so each table
    // holds one row.
    QCOMPARE(rows("tbl_region"), 1);
    QCOMPARE(rows("tbl_floor"), 1);
}

void TestRooms::projectPictureIsCopiedPerRoom()
{
    const QString folder = home.path() + "/database/Home";
    QImage image(60, 32, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // Template 1's picture file exists in the project folder.
    QVERIFY(image.save(folder + "/photo_Template_1.png"));
    addTemplate(1, "photo_Template_1");
    // Template 2 names a picture whose file is absent.
    addTemplate(2, "photo_Template_2"); // its file is missing
    QCOMPARE(addRooms({"B", "3", "301", true, "2"}), int(QDialog::Accepted));
    // A bulk add of 2 rooms gives ids 1 and 2, each named photo_Room_<id>.
    QCOMPARE(textOf("select * from tbl_room where room_id=2", "icon_name"), QString("photo_Room_2"));
    // Each room gets its own copy of the template's 60x32 picture.
    QCOMPARE(QImage(folder + "/photo_Room_1.png").size(), QSize(60, 32));
    QCOMPARE(QImage(folder + "/photo_Room_2.png").size(), QSize(60, 32));

    // The template selector is set to its second entry, which is template 2 here.
    modal.answer<RoomAddDlg>([](RoomAddDlg &dialog) {
        dialog.findChild<QtMaterialComboBox *>("comboBoxRegion")->setEditText("B");
        dialog.findChild<QtMaterialComboBox *>("comboBoxFloor")->setEditText("3");
        dialog.findChild<QtMaterialLineEdit *>("lineEditRoomName")->setText("303");
        dialog.findChild<QtMaterialComboBox *>("comboBoxTemplate")->setCurrentIndex(1);
        dialog.findChild<QtMaterialFlatButton *>("pushButtonAdd")->click();
        return dialog.result();
    });
    // The manager is still shown from the earlier add, so its add tile is pressed without entering
    // again.
    press(tilesOf(qobject_cast<PageSettingRoomManager *>(page("Rooms Manager"))->grid()).last());
    QCOMPARE(textOf("select * from tbl_room where room_id=3", "icon_name"), QString("photo_Room_3"));
    // Room 3 still gets a photo_ name, but with no template file to copy, no file is made.
    QVERIFY(!QFile::exists(folder + "/photo_Room_3.png"));
}

void TestRooms::managerListsRoomsInRegionFloorOrder()
{
    QVERIFY(gDatabase.execSql("insert into tbl_region(region_name,region_id) values('East',1),('West',2)"));
    QVERIFY(gDatabase.execSql("insert into tbl_floor(floor_name,floor_id,region_id) values('G',1,1),('F2',2,2)"));
    // Rooms 3 and 5 are on East's floor G; room 4 is on floor 9, which has no row; room 1 is on
    // West's F2.
    QVERIFY(gDatabase.execSql("insert into tbl_room(room_name,icon_name,room_id,floor_id,region_id) values"
                              "('w',  'room_3',1,2,2),('e2','room_1',5,1,1),('e1','room_1',3,1,1),('x','r',4,9,1)"));
    go("Rooms Manager");
    const QList<ManagerItem *> tiles = tilesOf(qobject_cast<PageSettingRoomManager *>(page("Rooms Manager"))->grid());
    QStringList labels;
    for (ManagerItem *tile : tiles.mid(0, 4))
        labels << tile->name();
    // East comes first; room 4 comes after room 5 although its id is lower, and its missing floor
    // leaves an empty part in "East--x".
    QCOMPARE(labels, (QStringList{"East-G-e1", "East-G-e2", "East--x", "West-F2-w"}));
    QCOMPARE(tiles.at(0)->type(), int(RoomTile));
    QVERIFY(tiles.at(0)->deleteButton());
    // Room tiles have a delete button, are 300x160, and do not track messages.
    QVERIFY(!tiles.at(0)->tracksMessages());
    QCOMPARE(tiles.at(0)->size(), QSize(300, 160));
    // The add tile closes the list.
    QCOMPARE(tiles.last()->type(), int(AddTile));

    // Tile 3 is room 1 on West, so the editor is entered for room 1 with prm2 1.
    press(tiles.at(3));
    QCOMPARE(navigations.last(), QString("Edit Room/1/1"));
}

void TestRooms::managerAddWithoutTemplateOnlyTells()
{
    bool opened = false;
    // The answer only records that the dialog opened.
    modal.answer<RoomAddDlg>([&opened](RoomAddDlg &) {
        opened = true;
        return 0;
    });
    go("Rooms Manager");
    press(tilesOf(qobject_cast<PageSettingRoomManager *>(page("Rooms Manager"))->grid()).last());
    // Without a template the add tile toasts and opens no dialog.
    QVERIFY(!opened);
    QCOMPARE(toasts, QStringList{"Please add room template!"});
}

void TestRooms::managerDeleteAsksFirst()
{
    addRoom(1, "Blue");
    addRoom(2);
    // A panel of room 1, to show that a room's rows go with it.
    QVERIFY(gDatabase.execSql("insert into tbl_panel(panel_id,panel_remark,subnet_id,device_id,room_id) values"
                              "(1,'p',1,1,1)"));
    go("Rooms Manager");
    auto *manager = qobject_cast<PageSettingRoomManager *>(page("Rooms Manager"));
    boxAnswer = QDialog::Rejected;
    // The first tile is room 1, named Blue; a delete signal for it asks first.
    emit tilesOf(manager->grid()).at(0)->signalsDelete(RoomTile, 1);
    QCOMPARE(lastBoxText, QString("Are you sure to delete room Blue and all the information associated with it?"));
    // Refusing the question keeps both rooms.
    QCOMPARE(rows("tbl_room"), 2);
    boxAnswer = QDialog::Accepted;
    emit tilesOf(manager->grid()).at(0)->signalsDelete(RoomTile, 1);
    QCOMPARE(rows("tbl_room"), 1);
    // Accepting deletes the room with its panel.
    QCOMPARE(rows("tbl_panel"), 0);
    // Room 2's tile and the add tile remain.
    QCOMPARE(tilesOf(manager->grid()).size(), 2);
    // A room no longer there asks nothing.
    const int asked = boxesShown;
    // The delete slot is called directly for room 1, which is gone, so no tile is needed.
    QMetaObject::invokeMethod(manager, "slotsDelete", Q_ARG(int, RoomTile), Q_ARG(int, 1));
    // Nothing is asked for a room that no longer exists.
    QCOMPARE(boxesShown, asked);
}

void TestRooms::managerTilesReadTheirRoomsWhenMade()
{
    addTwoRegionsOfRooms();
    go("Rooms Manager");
    auto *grid = page("Rooms Manager")->findChild<LazyGrid *>();
    QVERIFY(grid);
    // 120 rooms and the add tile.
    QCOMPARE(grid->count(), 121);
    // Each made tile must show the room of its index; the add tile at index 120 is only checked
    // for its kind.
    const auto checkMade = [grid] {
        for (const int index : grid->madeIndexes()) {
            auto *tile = qobject_cast<ManagerItem *>(grid->cardAt(index));
            QVERIFY(tile);
            if (index == 120) {
                QCOMPARE(tile->type(), int(AddTile));
                continue;
            }
            QCOMPARE(tile->type(), int(RoomTile));
            QCOMPARE(tile->id(), roomAtTile(index));
            QCOMPARE(tile->name(), labelAtTile(index));
            QCOMPARE(tile->iconName(), QString("room_1"));
            QVERIFY(tile->deleteButton());
        }
    };
    // Only the tiles near the view are made, each showing its own room.
    const QList<int> first = grid->madeIndexes();
    // The first tiles are made at once, the add tile at the end is not.
    QVERIFY(first.contains(0));
    QVERIFY(!first.contains(120));
    checkMade();

    // The tiles far down are made when they come into view, from their own rooms, the add tile last.
    scrollManagerToTheEnd(grid);
    // A failed QVERIFY inside scrollManagerToTheEnd returns only from that helper, so the case
    // stops here itself.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(grid->madeIndexes().contains(119));
    // Tiles far from the view are no longer made.
    QVERIFY(!grid->madeIndexes().contains(0));
    checkMade();
    press(qobject_cast<ManagerItem *>(grid->cardAt(119)));
    // Tile 119 is room 60 of West.
    QCOMPARE(navigations.last(), QString("Edit Room/60/1"));
    // Making tiles under no lock toasts nothing.
    QCOMPARE(toasts, QStringList());
}

void TestRooms::managerLeavesTheCellOfARoomGoneSinceEntryEmpty()
{
    addTwoRegionsOfRooms();
    go("Rooms Manager");
    auto *grid = page("Rooms Manager")->findChild<LazyGrid *>();
    QVERIFY(grid);
    // The last room's tile has not been made yet.
    QVERIFY(!grid->cardAt(119));
    // Room 60, the last tile, goes while the page shows the first rooms (another station's project sent over).
    QVERIFY(gDatabase.execSql("delete from tbl_room where room_id=60"));
    scrollManagerToTheEnd(grid);
    if (QTest::currentTestFailed())
        return;
    // Its cell stays empty, the others keep theirs.
    QVERIFY(!grid->cardAt(119));
    // Tile 118 is room 59 and keeps its label.
    QCOMPARE(qobject_cast<ManagerItem *>(grid->cardAt(118))->name(), labelAtTile(118));
    // The add tile still follows.
    QCOMPARE(qobject_cast<ManagerItem *>(grid->cardAt(120))->type(), int(AddTile));
    QCOMPARE(toasts, QStringList());

    // The next entry lists the rooms there are.
    go("Home");
    go("Rooms Manager");
    // A new entry counts only the 119 rooms there are, plus the add tile.
    QCOMPARE(grid->count(), 120);
}

void TestRooms::editorOpensOnFirstTabAndSavesOnLeave()
{
    addRoom(7, "Old");
    go("Edit Room", "7", "1");
    auto *tabs = field<QtMaterialTabs>("Edit Room", "tabs");
    QCOMPARE(tabs->currentIndex(), 0);
    // The lighting tab shows first.
    QVERIFY(!tab("PageSettingRoomManagerLighting")->isHidden());
    QCOMPARE(field<QtMaterialLineEdit>("Edit Room", "lineEditName")->text(), QString("Old"));
    // Tab 5 is the panel tab; showing it hides the lighting tab.
    tabs->setCurrentTab(5);
    QVERIFY(!tab("PageSettingRoomManagerPanel")->isHidden());
    QVERIFY(tab("PageSettingRoomManagerLighting")->isHidden());
    // The tab edits the room the editor was entered with.
    QCOMPARE(tab("PageSettingRoomManagerPanel")->ownerId(), 7);

    field<QtMaterialLineEdit>("Edit Room", "lineEditName")->clear();
    // Leaving the editor stores its name, so the cleared name is written as empty.
    go("Light Information", "1", "7");
    QCOMPARE(textOf("select * from tbl_room where room_id=7", "room_name"), QString(""));
    // Entering with prm2 0 keeps the tab the editor was left on, where prm2 1 starts it on the
    // first tab.
    go("Edit Room", "7", "0");
    QCOMPARE(tabs->currentIndex(), 5);
}

void TestRooms::deviceTabsOpenEditorsWithFreshIds()
{
    addRoom(1);
    addRoom(2);
    // Room 2 has light 1; room 1 has RGB light 2 as three rows.
    QVERIFY(gDatabase.execSql("insert into tbl_light(light_id,light_remark,rgb,room_id) values(1,'a',0,2),"
                              "(2,'rgb',1,1),(2,'rgb',2,1),(2,'rgb',3,1)"));
    // Room 1's unit 3 is a floor heater, since its tile is a floor-heat tile.
    QVERIFY(gDatabase.execSql("insert into tbl_air_conditioner(air_conditioner_no,remark,room_id) values(3,'fh',1)"));
    QVERIFY(gDatabase.execSql("insert into tbl_panel(panel_id,panel_remark,room_id) values(1,'p',2)"));
    // Light 2 has a placement in the 3D view.
    QVERIFY(gDatabase.execSql("insert into tbl_3d_view_light(light_id,room_id) values(2,1)"));
    go("Edit Room", "1", "1");
    // New ids count over all rooms: light 3 because light 2 is the highest, air conditioner 0 and
    // floor heater 2 as the free numbers of this room's units, panel 2 because room 2 holds panel
    // 1.
    const QList<QPair<QString, QString>> expected{{"PageSettingRoomManagerLighting", "Light Information/3/1"},
                                                  {"PageSettingRoomManagerAC", "AC Information/0/1"},
                                                  {"PageSettingRoomManagerFloorHeat", "Floor Heat Information/2/1"},
                                                  {"PageSettingRoomManagerPanel", "Panel Information/2/1"}};
    for (const auto &row : expected) {
        press(tilesOf(tab(row.first)->grid()).last());
        QCOMPARE(navigations.last(), row.second);
    }
    const QList<ManagerItem *> lights = tilesOf(tab("PageSettingRoomManagerLighting")->grid());
    // The three RGB rows make one tile, plus the add tile.
    QCOMPARE(lights.size(), 2);
    // Light tiles are 192x192.
    QCOMPARE(lights.at(0)->size(), QSize(192, 192));
    QCOMPARE(tilesOf(tab("PageSettingRoomManagerFloorHeat")->grid()).at(0)->type(), int(FloorHeatTile));
    press(lights.at(0));
    // An existing light opens its editor with its own id.
    QCOMPARE(navigations.last(), QString("Light Information/2/1"));
    // The RGB light goes whole with its placement, unasked.
    emit lights.at(0)->signalsDelete(LightTile, 2);
    QCOMPARE(rows("tbl_light", "room_id=1"), 0);
    QCOMPARE(rows("tbl_3d_view_light"), 0);
    // Deleting the light removes every row of it and its 3D placement, with no question asked.
    QCOMPARE(boxesShown, 0);
}

void TestRooms::secondAirConditionerIsTheLimit()
{
    addRoom(1);
    // Numbers 0 to 3 are all taken, covering both the air conditioners and the floor heaters.
    QVERIFY(gDatabase.execSql("insert into tbl_air_conditioner(air_conditioner_no,remark,room_id) values"
                              "(0,'a',1),(1,'b',1),(2,'c',1),(3,'d',1)"));
    go("Edit Room", "1", "1");
    const int before = navigations.size();
    press(tilesOf(tab("PageSettingRoomManagerAC")->grid()).last());
    press(tilesOf(tab("PageSettingRoomManagerFloorHeat")->grid()).last());
    // Each add tile toasts instead of opening an editor.
    QCOMPARE(toasts, (QStringList{"Beyond the limit!", "Beyond the limit!"}));
    QCOMPARE(navigations.size(), before);
}

void TestRooms::panelDeleteAnnouncesRemoval()
{
    addRoom(1);
    QVERIFY(gDatabase.execSql("insert into tbl_panel(panel_id,panel_remark,room_id) values(4,'p',1)"));
    // Two log rows for panel 4 and one for panel 5.
    QVERIFY(gDatabase.execSql("insert into tbl_message_log(panel_id) values(4),(4),(5)"));
    go("Edit Room", "1", "1");
    emit tilesOf(tab("PageSettingRoomManagerPanel")->grid()).at(0)->signalsDelete(PanelTile, 4);
    QCOMPARE(rows("tbl_panel"), 0);
    // Only panel 4's log rows go.
    QCOMPARE(rows("tbl_message_log"), 1);
    // The removal is announced as panel 4 with type 2.
    QCOMPARE(removals, (QList<QPair<int, int>>{{4, 2}}));
}

void TestRooms::climateDeleteGoesWithItsPlacement()
{
    addRoom(1);
    QVERIFY(gDatabase.execSql("insert into tbl_air_conditioner(air_conditioner_no,remark,room_id) values"
                              "(0,'a',1),(1,'b',1),(2,'c',1)"));
    QVERIFY(
        gDatabase.execSql("insert into tbl_3d_air_conditioner(air_conditioner_no,room_id) values(0,1),(1,1),(2,1)"));
    go("Edit Room", "1", "1");
    // Deleting air conditioner 0 also deletes its 3D placement.
    emit tilesOf(tab("PageSettingRoomManagerAC")->grid()).at(0)->signalsDelete(AirConditionerTile, 0);
    QCOMPARE(rows("tbl_air_conditioner", "air_conditioner_no=0"), 0);
    QCOMPARE(rows("tbl_3d_air_conditioner", "air_conditioner_no=0"), 0);
    // Unit 1's tile and the add tile are left.
    QCOMPARE(tilesOf(tab("PageSettingRoomManagerAC")->grid()).size(), 2);
    QVERIFY(toasts.isEmpty());

    // The placement refuses to go: the device stays with it, and the tab says so.
    QVERIFY(gDatabase.execSql("create trigger refuse_placement before delete on tbl_3d_air_conditioner begin select "
                              "raise(abort, 'refused'); end"));
    // Floor heater 2 cannot lose its placement, so the delete fails as a whole.
    emit tilesOf(tab("PageSettingRoomManagerFloorHeat")->grid()).at(0)->signalsDelete(FloorHeatTile, 2);
    QCOMPARE(toasts, QStringList{"Delete failed!"});
    QCOMPARE(rows("tbl_air_conditioner", "air_conditioner_no=2 and remark='c'"), 1);
    QCOMPARE(rows("tbl_3d_air_conditioner", "air_conditioner_no=2"), 1);
    QCOMPARE(tilesOf(tab("PageSettingRoomManagerFloorHeat")->grid()).size(), 2);
    // No transaction is left open by the failed delete.
    QCOMPARE(gDatabase.transactionDepth(), 0);
}

void TestRooms::refusedPlacementDeleteKeepsTheDevice_data()
{
    QTest::addColumn<QString>("tabName");
    QTest::addColumn<int>("tileKind");
    // Floor heaters share the air-conditioner tables, so their row names the same tables.
    QTest::addColumn<QString>("devices");
    QTest::addColumn<QString>("placements");
    QTest::newRow("light") << "PageSettingRoomManagerLighting" << int(LightTile) << "tbl_light"
                           << "tbl_3d_view_light";
    QTest::newRow("air conditioner") << "PageSettingRoomManagerAC" << int(AirConditionerTile) << "tbl_air_conditioner"
                                     << "tbl_3d_air_conditioner";
    QTest::newRow("floor heating") << "PageSettingRoomManagerFloorHeat" << int(FloorHeatTile) << "tbl_air_conditioner"
                                   << "tbl_3d_air_conditioner";
}

void TestRooms::refusedPlacementDeleteKeepsTheDevice()
{
    QFETCH(QString, tabName);
    QFETCH(int, tileKind);
    QFETCH(QString, devices);
    QFETCH(QString, placements);
    addRoom(1);
    QVERIFY(gDatabase.execSql("insert into tbl_light(light_id,light_remark,rgb,room_id) values(1,'a',0,1)"));
    QVERIFY(gDatabase.execSql("insert into tbl_air_conditioner(air_conditioner_no,remark,room_id) values"
                              "(1,'ac',1),(2,'fh',1)"));
    QVERIFY(gDatabase.execSql("insert into tbl_3d_view_light(light_id,room_id) values(1,1)"));
    QVERIFY(gDatabase.execSql("insert into tbl_3d_air_conditioner(air_conditioner_no,room_id) values(1,1),(2,1)"));
    // The trigger refuses deletes on the row's placement table only.
    QVERIFY(gDatabase.execSql(QString("create trigger refuse before delete on %1 "
                                      "begin select raise(abort, 'refused'); end")
                                  .arg(placements)));
    go("Edit Room", "1", "1");
    const QList<ManagerItem *> tiles = tilesOf(tab(tabName)->grid());
    QCOMPARE(tiles.size(), 2); // the device and the add tile
    const int devicesBefore = rows(devices);
    const int placementsBefore = rows(placements);
    // The tile's own id is the one deleted.
    emit tiles.at(0)->signalsDelete(tileKind, tiles.at(0)->id());
    // The device and its placement go together or not at all.
    QCOMPARE(rows(devices), devicesBefore);
    QCOMPARE(rows(placements), placementsBefore);
    QCOMPARE(tilesOf(tab(tabName)->grid()).size(), 2);
}

void TestRooms::switchesAreWrittenOncePerLoad()
{
    addRoom(1);
    go("Edit Room", "1", "1");
    auto *master = page("Edit Room")->findChild<MyDialog *>("PageSettingRoomManagerMaster");
    // The master switch is typed but not stored until the editor is left.
    master->findChild<QtMaterialLineEdit *>("lineEditSubnet")->setText("1");
    master->findChild<QtMaterialLineEdit *>("lineEditDevice")->setText("255");
    master->findChild<QtMaterialLineEdit *>("lineEditChannel")->setText("3");
    go("Rooms Manager");
    // Leaving writes the row with status 0.
    QCOMPARE(rows("tbl_master", "subnet_id=1 and device_id=255 and channel=3 and status=0 and room_id=1"), 1);

    // Written once: a second leave without a load changes nothing.
    QVERIFY(gDatabase.execSql("update tbl_master set status=4"));
    // prm2 0 enters without starting again on the first tab.
    go("Edit Room", "1", "0");
    master->findChild<QtMaterialLineEdit *>("lineEditChannel")->setText("9");
    go("Rooms Manager");
    // The changed channel is written with status 0.
    QCOMPARE(rows("tbl_master", "channel=9 and status=0"), 1);
    go("Setting");
    // Leaving the manager for Setting adds no second row.
    QCOMPARE(rows("tbl_master"), 1);

    // Cleared: the row goes.
    go("Edit Room", "1", "0");
    // A cleared subnet removes the row when the editor is left.
    master->findChild<QtMaterialLineEdit *>("lineEditSubnet")->clear();
    go("Rooms Manager");
    QCOMPARE(rows("tbl_master"), 0);
}

void TestRooms::switchNumbersAbove255AreRefused_data()
{
    QTest::addColumn<QString>("tabName");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("toast");
    // Each row names the tab, its table, the input to overfill and the toast it gives.
    QTest::newRow("master subnet") << "PageSettingRoomManagerMaster"
                                   << "tbl_master"
                                   << "lineEditSubnet"
                                   << "Subnet ID cannot be greater than 255!";
    QTest::newRow("master device") << "PageSettingRoomManagerMaster"
                                   << "tbl_master"
                                   << "lineEditDevice"
                                   << "Device ID cannot be greater than 255!";
    QTest::newRow("occupancy device") << "PageSettingRoomManagerOccupation"
                                      << "tbl_occupation"
                                      << "lineEditDevice"
                                      << "Device ID cannot be greater than 255!";
    QTest::newRow("occupancy channel") << "PageSettingRoomManagerOccupation"
                                       << "tbl_occupation"
                                       << "lineEditChannel"
                                       << "Channel NO cannot be greater than 255!";
}

void TestRooms::switchNumbersAbove255AreRefused()
{
    // The switch tabs are stored when the room editor is left: a typed 300 is kept as typed and refused there as
    // every editor's Save refuses it, never turned into 255 (every device) and stored.
    QFETCH(QString, tabName);
    QFETCH(QString, table);
    QFETCH(QString, fieldName);
    QFETCH(QString, toast);
    addRoom(1);
    go("Edit Room", "1", "1");
    auto *tabPage = page("Edit Room")->findChild<MyDialog *>(tabName);
    QVERIFY(tabPage);
    // Every tab is filled with a valid switch first, so the table holds one row to compare
    // against.
    tabPage->findChild<QtMaterialLineEdit *>("lineEditSubnet")->setText("1");
    tabPage->findChild<QtMaterialLineEdit *>("lineEditDevice")->setText("20");
    tabPage->findChild<QtMaterialLineEdit *>("lineEditChannel")->setText("3");
    go("Rooms Manager");
    const QStringList before = dump(table, "id");
    QCOMPARE(before.size(), 1);

    go("Edit Room", "1", "0");
    toasts.clear();
    QtMaterialLineEdit *edit = tabPage->findChild<QtMaterialLineEdit *>(fieldName);
    // The input keeps 300 as typed rather than capping it.
    edit->setText("300");
    QCOMPARE(edit->text(), QString("300"));
    go("Rooms Manager");
    QCOMPARE(toasts, QStringList{toast});
    // The refused leave leaves the stored row as it was.
    QCOMPARE(dump(table, "id"), before);
}

void TestRooms::occupationDefaultsAndType()
{
    addRoom(1);
    go("Edit Room", "1", "1");
    auto *occupation = page("Edit Room")->findChild<MyDialog *>("PageSettingRoomManagerOccupation");
    // A new occupancy switch starts on channel 5 with the universal type and its hint shown.
    QCOMPARE(occupation->findChild<QtMaterialLineEdit *>("lineEditChannel")->text(), QString("5"));
    QVERIFY(occupation->findChild<QtMaterialRadioButton *>("radioButtonUniversal")->isChecked());
    auto *hint = occupation->findChild<QtMaterialLabel *>("labelHint");
    QVERIFY(!hint->isHidden());
    // The relay type hides the hint.
    occupation->findChild<QtMaterialRadioButton *>("radioButtonRelay")->click();
    QVERIFY(hint->isHidden());
    occupation->findChild<QtMaterialLineEdit *>("lineEditSubnet")->setText("1");
    occupation->findChild<QtMaterialLineEdit *>("lineEditDevice")->setText("20");
    go("Rooms Manager");
    // Relay is stored as occupation_type 1, with the default channel 5.
    QCOMPARE(rows("tbl_occupation", "occupation_type=1 and subnet_id=1 and device_id=20 and channel=5 and status=0"),
             1);
    go("Edit Room", "1", "0");
    // Entering again shows the stored type and its hidden hint.
    QVERIFY(occupation->findChild<QtMaterialRadioButton *>("radioButtonRelay")->isChecked());
    QVERIFY(hint->isHidden());
}

void TestRooms::lightRowsPerKind_data()
{
    // The index of the type selector, not the stored type: index 5 stores 8 and index 4 stores 7.
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<QStringList>("fields"); // row-major: subnet, device, channel for rows 1-4, then area, scene
    QTest::addColumn<QStringList>("stored"); // light_type|subnet|device|channel|us_id|rgb
    // Fourteen empty inputs; each row fills those it needs.
    const QStringList none{"", "", "", "", "", "", "", "", "", "", "", "", "", ""};
    QStringList plain = none;
    // Row 1 only: subnet 1, device 2, channel 3.
    plain[0] = "1", plain[1] = "2", plain[2] = "3";
    QTest::newRow("On/Off") << 0 << plain << QStringList{"0|1|2|3|0|0"};
    QTest::newRow("Dali DT8") << 5 << plain << QStringList{"8|1|2|3|0|0"};
    QStringList scene = none;
    // A scene light stores its area 4 as the channel and its scene 9 as us_id.
    scene[0] = "1", scene[1] = "2", scene[12] = "4", scene[13] = "9";
    QTest::newRow("Scene: area in channel") << 4 << scene << QStringList{"7|1|2|4|9|0"};
    QStringList rgb = plain;
    // Rows 2 and 3 complete; row 4 has only its subnet, so the white row is incomplete.
    rgb[3] = "1", rgb[4] = "2", rgb[5] = "4", rgb[6] = "1", rgb[7] = "2", rgb[8] = "5", rgb[9] = "1";
    // An incomplete white row gives three rows, rgb 1 to 3.
    QTest::newRow("RGB, white incomplete") << 2 << rgb << QStringList{"2|1|2|3|0|1", "2|1|2|4|0|2", "2|1|2|5|0|3"};
    // Row 4 completed gives a fourth row with rgb 4.
    rgb[10] = "2", rgb[11] = "6";
    QTest::newRow("RGB with white") << 2 << rgb
                                    << QStringList{"2|1|2|3|0|1", "2|1|2|4|0|2", "2|1|2|5|0|3", "2|1|2|6|0|4"};
}

void TestRooms::lightRowsPerKind()
{
    QFETCH(int, typeIndex);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, stored);
    addRoom(1);
    // An earlier RGB light of this id: its rows all go.
    QVERIFY(gDatabase.execSql("insert into tbl_light(light_id,light_type,rgb,room_id,brightness) values"
                              "(3,2,1,1,80),(3,2,2,1,80),(3,2,3,1,80),(3,2,4,1,80)"));
    go("Light Information", "3", "1");
    const QString id = "Light Information";
    field<QtMaterialLineEdit>(id, "lineEditName")->setText("It's lit");
    field<QtMaterialComboBox>(id, "comboBoxType")->setCurrentIndex(typeIndex);
    const char *names[] = {"lineEditSubnet%1", "lineEditDevice%1", "lineEditChannel%1"};
    // Twelve inputs for four rows of three: i = 4 fills lineEditDevice2, i = 11 lineEditChannel4.
    for (int i = 0; i < 12; ++i)
        field<QtMaterialLineEdit>(id, QString(names[i % 3]).arg(i / 3 + 1))->setText(fields.at(i));
    field<QtMaterialLineEdit>(id, "lineEditArea")->setText(fields.at(12));
    field<QtMaterialLineEdit>(id, "lineEditScene")->setText(fields.at(13));
    // The on picture light_12_on gives the off picture light_12_off.
    field<ManagerItem>(id, "managerItemPicture")->setIconName("light_12_on");
    saveOn(id);
    QCOMPARE(toasts, QStringList());
    // Saving returns to the room editor with prm2 0.
    QCOMPARE(navigations.last(), QString("Edit Room/1/0"));
    QStringList lines;
    QSqlQuery query = gDatabase.querySql("select * from tbl_light where light_id=3 and room_id=1 order by rgb");
    while (query.next()) {
        lines << QString("%1|%2|%3|%4|%5|%6")
                     .arg(query.value("light_type").toInt())
                     .arg(query.value("subnet_id").toInt())
                     .arg(query.value("device_id").toInt())
                     .arg(query.value("channel").toInt())
                     .arg(query.value("us_id").toInt())
                     .arg(query.value("rgb").toInt());
        QCOMPARE(query.value("light_remark").toString(), QString("It's lit"));
        QCOMPARE(query.value("icon_name_of_light_off").toString(), QString("light_12_off"));
        // Every saved row has brightness 0, whatever the earlier rows held.
        QCOMPARE(query.value("brightness").toInt(), 0);
    }
    // Rows are read in rgb order, so the lines follow stored.
    QCOMPARE(lines, stored);

    // Loaded back as saved.
    go("Light Information", "3", "1");
    QCOMPARE(field<QtMaterialComboBox>(id, "comboBoxType")->currentIndex(), typeIndex);
    QCOMPARE(field<QtMaterialLineEdit>(id, "lineEditSubnet1")->text(), fields.at(0));
    // The channel input of row 1 is hidden only for the scene type.
    QCOMPARE(field<QtMaterialLineEdit>(id, "lineEditChannel1")->isHidden(), typeIndex == 4);
    QCOMPARE(field<QtMaterialLineEdit>(id, "lineEditArea")->text(), fields.at(12));
}

void TestRooms::incompleteLightIsRefused()
{
    addRoom(1);
    // Light 1 has rows rgb 1 and 3 but none for green; light 2 is stored with type 4.
    QVERIFY(gDatabase.execSql("insert into tbl_light(light_id,light_type,light_remark,subnet_id,device_id,channel,rgb,"
                              "room_id) values(1,2,'rgb',1,2,3,1,1),(1,2,'rgb',1,2,5,3,1),(2,4,'old',1,1,1,0,1)"));
    go("Light Information", "1", "1");
    const QString id = "Light Information";
    // The missing row loads as empty inputs, so the form is incomplete.
    QCOMPARE(field<QtMaterialLineEdit>(id, "lineEditChannel2")->text(), QString()); // green row missing
    QCOMPARE(field<QtMaterialLineEdit>(id, "lineEditChannel3")->text(), QString("5"));
    saveOn(id);
    QCOMPARE(toasts, QStringList{"Please input the complete content!"});
    // The refused save leaves light 1's two rows.
    QCOMPARE(rows("tbl_light", "light_id=1"), 2);
    // No minus sign.
    field<QtMaterialLineEdit>(id, "lineEditSubnet1")->clear();
    // The minus sign is dropped as it is typed.
    QTest::keyClicks(field<QtMaterialLineEdit>(id, "lineEditSubnet1"), "-4");
    QCOMPARE(field<QtMaterialLineEdit>(id, "lineEditSubnet1")->text(), QString("4"));
    // A stored type without an item loads as On/Off.
    go(id, "2", "1");
    QCOMPARE(field<QtMaterialComboBox>(id, "comboBoxType")->currentText(), QString("On/Off"));
}

void TestRooms::airConditionerChannels_data()
{
    QTest::addColumn<int>("storedType");
    QTest::addColumn<int>("storedChannel");
    QTest::addColumn<bool>("chooseA");
    QTest::addColumn<int>("channel");
    // -1 means no stored row; untouched, a new infra-red unit takes Patch B, channel 2.
    QTest::newRow("new IR, selector untouched: Patch B") << -1 << 0 << false << 2;
    QTest::newRow("new IR, Patch A") << -1 << 0 << true << 1;
    // A stored channel 3 shows Patch B and saves channel 2; channel 1 shows Patch A and saves 1.
    QTest::newRow("IR channel 3 shows Patch B") << 1 << 3 << false << 2;
    QTest::newRow("IR channel 1 shows Patch A") << 1 << 1 << false << 1;
}

void TestRooms::airConditionerChannels()
{
    QFETCH(int, storedType);
    QFETCH(int, storedChannel);
    QFETCH(bool, chooseA);
    QFETCH(int, channel);
    addRoom(1);
    if (storedType >= 0)
        QVERIFY(
            gDatabase.execSql("insert into tbl_air_conditioner(air_conditioner_no,air_conditioner_type,remark,"
                              "subnet_id,device_id,channel,high_limit,status,room_id) values(1,?,'ac',1,2,?,'30',3,1)",
                              {storedType, storedChannel}));
    go("AC Information", "1", "1");
    const QString id = "AC Information";
    field<QtMaterialLineEdit>(id, "lineEditName")->setText("ac");
    field<QtMaterialLineEdit>(id, "lineEditSubnet")->setText("1");
    field<QtMaterialLineEdit>(id, "lineEditDevice")->setText("2");
    // Channel 7 is typed before infra-red is chosen, to show the hidden input is not stored.
    field<QtMaterialLineEdit>(id, "lineEditChannel")->setText("7");
    field<QtMaterialRadioButton>(id, "radioButtonIR")->click();
    QVERIFY(field<QtMaterialLineEdit>(id, "lineEditChannel")->isHidden());
    if (chooseA)
        field<QtMaterialComboBox>(id, "comboBoxPatch")->setCurrentIndex(0);
    // The hide box is checked; the row below expects room_temperature_type 1.
    field<QtMaterialCheckBox>(id, "checkBoxHide")->setChecked(true);
    saveOn(id);
    QCOMPARE(rows("tbl_air_conditioner"), 1);
    // One row only, with the chosen patch's channel, an empty high limit and status 0.
    QCOMPARE(rows("tbl_air_conditioner", QString("air_conditioner_no=1 and air_conditioner_type=1 and channel=%1 and "
                                                 "room_temperature_type=1 and high_limit='' and status=0")
                                             .arg(channel)),
             1);

    // Panel control needs its number.
    go(id, "0", "1");
    field<QtMaterialLineEdit>(id, "lineEditName")->setText("ac2");
    field<QtMaterialLineEdit>(id, "lineEditSubnet")->setText("1");
    field<QtMaterialLineEdit>(id, "lineEditDevice")->setText("999");
    // 999 is kept as typed.
    QCOMPARE(field<QtMaterialLineEdit>(id, "lineEditDevice")->text(), QString("999"));
    saveOn(id);
    // The missing number is what is reported, not the oversized device.
    QCOMPARE(toasts, QStringList{"Please input the complete content!"});
}

void TestRooms::floorHeatingNeedsItsNumber()
{
    addRoom(1);
    go("Floor Heat Information", "2", "1");
    const QString id = "Floor Heat Information";
    field<QtMaterialLineEdit>(id, "lineEditName")->setText("Bath");
    field<QtMaterialLineEdit>(id, "lineEditSubnet")->setText("1");
    field<QtMaterialLineEdit>(id, "lineEditDevice")->setText("2");
    // Without a number the floor heater is refused.
    saveOn(id);
    QCOMPARE(toasts, QStringList{"Please input the complete content!"});
    // 255 is the highest number accepted.
    field<QtMaterialLineEdit>(id, "lineEditChannel")->setText("255");
    saveOn(id);
    // Floor heaters are stored as type 0 in the air-conditioner table.
    QCOMPARE(rows("tbl_air_conditioner", "air_conditioner_no=2 and air_conditioner_type=0 and remark='Bath' and "
                                         "channel=255 and room_id=1"),
             1);
    QCOMPARE(navigations.last(), QString("Edit Room/1/0"));
}

void TestRooms::panelAddressIsUniqueAndChangeAsks()
{
    addRoom(1);
    addRoom(2);
    // Panel 1 of room 2 is at 1/5, panel 2 of room 1 at 1/6.
    QVERIFY(gDatabase.execSql("insert into tbl_panel(panel_id,panel_remark,subnet_id,device_id,room_id) values"
                              "(1,'other',1,5,2),(2,'mine',1,6,1)"));
    // One log row for each panel.
    QVERIFY(gDatabase.execSql("insert into tbl_message_log(panel_id) values(2),(1)"));
    const QString id = "Panel Information";
    // New panel on another room's address.
    go(id, "3", "1");
    field<QtMaterialLineEdit>(id, "lineEditName")->setText("new");
    field<QtMaterialLineEdit>(id, "lineEditSubnet")->setText("1");
    field<QtMaterialLineEdit>(id, "lineEditDevice")->setText("5");
    saveOn(id);
    // The address of another room's panel is refused.
    QCOMPARE(toasts, QStringList{"The subnet id and device id has been used,please input new value!"});
    QCOMPARE(rows("tbl_panel"), 2);

    // Only the name changed: nothing asked, history kept.
    go(id, "2", "1");
    field<QtMaterialLineEdit>(id, "lineEditName")->setText("renamed");
    saveOn(id);
    QCOMPARE(boxesShown, 0);
    QCOMPARE(rows("tbl_panel", "panel_remark='renamed' and device_id=6"), 1);
    // A name change keeps both log rows.
    QCOMPARE(rows("tbl_message_log"), 2);

    // Changed address: asked; Cancel writes nothing, Ok drops the history after the update.
    go(id, "2", "1");
    field<QtMaterialLineEdit>(id, "lineEditDevice")->setText("7");
    // Refusing the question leaves the address as it was.
    boxAnswer = QDialog::Rejected;
    saveOn(id);
    QCOMPARE(lastBoxText, QString("The subnet id and device id will be changed,the associated message records will "
                                  "be deleted,are you sure?"));
    QCOMPARE(rows("tbl_panel", "device_id=7"), 0);
    boxAnswer = QDialog::Accepted;
    saveOn(id);
    QCOMPARE(rows("tbl_panel", "panel_id=2 and device_id=7"), 1);
    // Accepting deletes panel 2's log row; panel 1's stays.
    QCOMPARE(rows("tbl_message_log"), 1);
    // The removal is announced as panel 2 with type 2.
    QCOMPARE(removals, (QList<QPair<int, int>>{{2, 2}}));
}

namespace {

// An editor's form: its page and prm1 for room 1, the light kind (index of the type selector, -1 for the other
// editors), the control radio to click (empty for none) and "objectName=text" for each input.
struct EditorForm
{
    QString page;
    QString prm1;
    int lightType;
    QString radio;
    QStringList inputs;
};

} // namespace

// Declared so a form can be a column of data-driven cases.
Q_DECLARE_METATYPE(EditorForm)

namespace {

// A complete On/Off form for light 1.
const QStringList plainLight{"lineEditName=Desk", "lineEditSubnet1=1", "lineEditDevice1=2", "lineEditChannel1=3"};
// A scene light fills area and scene instead of channel 1.
const QStringList sceneLight{"lineEditName=Scene", "lineEditSubnet1=1", "lineEditDevice1=2", "lineEditArea=4",
                             "lineEditScene=5"};
// All four rows filled, so the white row is complete.
const QStringList rgbLight{"lineEditName=Strip", "lineEditSubnet1=1",  "lineEditDevice1=2",  "lineEditChannel1=3",
                           "lineEditSubnet2=1",  "lineEditDevice2=2",  "lineEditChannel2=4", "lineEditSubnet3=1",
                           "lineEditDevice3=2",  "lineEditChannel3=5", "lineEditSubnet4=1",  "lineEditDevice4=2",
                           "lineEditChannel4=6"};
// Name, address and number of an air conditioner or floor heater.
const QStringList airConditioner{"lineEditName=AC", "lineEditSubnet=1", "lineEditDevice=2", "lineEditChannel=3"};
const QStringList panel{"lineEditName=Door", "lineEditSubnet=1", "lineEditDevice=2"};

// inputs with the one named input set to text.
QStringList with(QStringList inputs, const QString &name, const QString &text)
{
    // A match needs the full name followed by "=": "lineEditSubnet" does not change
    // "lineEditSubnet1=1". A name in no entry leaves the list as it was.
    for (QString &input : inputs) {
        if (input.startsWith(name + "="))
            input = name + "=" + text;
    }
    return inputs;
}

EditorForm lightEditor(int type, const QStringList &inputs)
{
    // Light editors edit light 1 of room 1.
    return {"Light Information", "1", type, QString(), inputs};
}
EditorForm acEditor(const QStringList &inputs, const QString &radio = QString())
{
    // Air conditioners edit unit 0 and floor heaters unit 2, the numbers numbersAbove255AreRefused
    // stores beforehand.
    return {"AC Information", "0", -1, radio, inputs};
}
EditorForm floorHeatEditor(const QStringList &inputs)
{
    return {"Floor Heat Information", "2", -1, QString(), inputs};
}
EditorForm panelEditor(const QStringList &inputs)
{
    // Panel editors edit panel 1.
    return {"Panel Information", "1", -1, QString(), inputs};
}

} // namespace

void TestRooms::numbersAbove255AreRefused_data()
{
    QTest::addColumn<EditorForm>("form");
    QTest::addColumn<QString>("toast");
    // Light rows pass the selector index: 0, 1 and 5 take channels, 4 is the scene light, 2 the
    // RGB light.
    QTest::newRow("light subnet") << lightEditor(0, with(plainLight, "lineEditSubnet1", "300"))
                                  << "Subnet ID cannot be greater than 255!";
    QTest::newRow("light device") << lightEditor(1, with(plainLight, "lineEditDevice1", "256"))
                                  << "Device ID cannot be greater than 255!";
    QTest::newRow("light channel") << lightEditor(5, with(plainLight, "lineEditChannel1", "999"))
                                   << "Channel NO cannot be greater than 255!";
    QTest::newRow("scene light area") << lightEditor(4, with(sceneLight, "lineEditArea", "256"))
                                      << "Area cannot be greater than 255!";
    QTest::newRow("scene light scene") << lightEditor(4, with(sceneLight, "lineEditScene", "300"))
                                       << "Scene cannot be greater than 255!";
    // RGB rows name their colour in the toast.
    QTest::newRow("RGB green device") << lightEditor(2, with(rgbLight, "lineEditDevice2", "300"))
                                      << "Device ID (Green) cannot be greater than 255!";
    QTest::newRow("RGB white channel") << lightEditor(2, with(rgbLight, "lineEditChannel4", "256"))
                                       << "Channel NO (White) cannot be greater than 255!";
    QTest::newRow("air conditioner subnet")
        << acEditor(with(airConditioner, "lineEditSubnet", "256")) << "Subnet ID cannot be greater than 255!";
    QTest::newRow("air conditioner device")
        << acEditor(with(airConditioner, "lineEditDevice", "999")) << "Device ID cannot be greater than 255!";
    // A non-infra-red unit's number above 255 is refused under its own name.
    QTest::newRow("air conditioner number")
        << acEditor(with(airConditioner, "lineEditChannel", "300")) << "AC NO cannot be greater than 255!";
    // Infra-red units still check their device.
    QTest::newRow("IR air conditioner device")
        << acEditor(with(airConditioner, "lineEditDevice", "300"), "radioButtonIR")
        << "Device ID cannot be greater than 255!";
    QTest::newRow("floor heating subnet")
        << floorHeatEditor(with(airConditioner, "lineEditSubnet", "300")) << "Subnet ID cannot be greater than 255!";
    QTest::newRow("floor heating number") << floorHeatEditor(with(airConditioner, "lineEditChannel", "256"))
                                          << "Floor Heat NO cannot be greater than 255!";
    QTest::newRow("panel subnet") << panelEditor(with(panel, "lineEditSubnet", "256"))
                                  << "Subnet ID cannot be greater than 255!";
    QTest::newRow("panel device") << panelEditor(with(panel, "lineEditDevice", "300"))
                                  << "Device ID cannot be greater than 255!";
}

void TestRooms::numbersAbove255AreRefused()
{
    QFETCH(EditorForm, form);
    QFETCH(QString, toast);
    addRoom(1);
    // What the room holds already: the edit must leave it as it is.
    QVERIFY(gDatabase.execSql("insert into tbl_light(light_id,light_type,light_remark,subnet_id,device_id,channel,rgb,"
                              "room_id) values(1,0,'old',1,7,7,0,1)"));
    QVERIFY(gDatabase.execSql("insert into tbl_air_conditioner(air_conditioner_no,remark,subnet_id,device_id,channel,"
                              "room_id) values(0,'old',1,8,1,1),(2,'old',1,9,1,1)"));
    QVERIFY(gDatabase.execSql(
        "insert into tbl_panel(panel_id,panel_remark,subnet_id,device_id,room_id) values(1,'old',1,10,1)"));
    // The three tables together, before the edit.
    const QStringList before = dump("tbl_light", "id") + dump("tbl_air_conditioner", "id") + dump("tbl_panel", "id");

    // Navigation is cleared after entry, so only a navigation by Save would show.
    go(form.page, form.prm1, "1");
    navigations.clear();
    if (form.lightType >= 0)
        field<QtMaterialComboBox>(form.page, "comboBoxType")->setCurrentIndex(form.lightType);
    if (!form.radio.isEmpty())
        field<QtMaterialRadioButton>(form.page, form.radio)->click();
    for (const QString &input : form.inputs) {
        const QString name = input.section('=', 0, 0);
        QtMaterialLineEdit *edit = field<QtMaterialLineEdit>(form.page, name);
        QVERIFY(edit);
        // The value after "=" is typed into the input before it.
        edit->setText(input.section('=', 1));
        // Kept as it stands, never turned into 255.
        QCOMPARE(edit->text(), input.section('=', 1));
    }
    saveOn(form.page);
    QCOMPARE(toasts, QStringList{toast});
    // A refused save changes none of the three tables.
    QCOMPARE(dump("tbl_light", "id") + dump("tbl_air_conditioner", "id") + dump("tbl_panel", "id"), before);
    // The editor stays open.
    QCOMPARE(navigations, QStringList());
    // No question is asked before the refusal.
    QCOMPARE(boxesShown, 0);
}

void TestRooms::numbersUpTo255AreStored_data()
{
    QTest::addColumn<EditorForm>("form");
    // The table and condition after "from", counted below.
    QTest::addColumn<QString>("stored"); // a condition on the saved row(s)
    QTest::addColumn<int>("rowCount");
    QStringList light =
        with(with(with(plainLight, "lineEditSubnet1", "255"), "lineEditDevice1", "255"), "lineEditChannel1", "255");
    QTest::newRow("light") << lightEditor(0, light) << "tbl_light where subnet_id=255 and device_id=255 and channel=255"
                           << 1;
    QTest::newRow("scene light") << lightEditor(4,
                                                with(with(sceneLight, "lineEditArea", "255"), "lineEditScene", "255"))
                                 << "tbl_light where light_type=7 and channel=255 and us_id=255" << 1;
    // An incomplete white row is left out, whatever it holds.
    QStringList rgb = with(with(rgbLight, "lineEditDevice2", "255"), "lineEditSubnet4", "0");
    QTest::newRow("RGB, white incomplete")
        << lightEditor(2, with(rgb, "lineEditChannel4", "255")) << "tbl_light where light_type=2" << 3;
    // The number input of an infra-red unit is hidden and not stored.
    QTest::newRow("IR air conditioner")
        << acEditor(with(with(airConditioner, "lineEditDevice", "255"), "lineEditChannel", "300"), "radioButtonIR")
        << "tbl_air_conditioner where air_conditioner_type=1 and device_id=255 and channel=2" << 1;
    QTest::newRow("air conditioner") << acEditor(with(airConditioner, "lineEditChannel", "255"))
                                     << "tbl_air_conditioner where air_conditioner_type=0 and channel=255" << 1;
    QTest::newRow("floor heating") << floorHeatEditor(with(airConditioner, "lineEditSubnet", "255"))
                                   << "tbl_air_conditioner where air_conditioner_no=2 and subnet_id=255" << 1;
    QTest::newRow("panel") << panelEditor(with(with(panel, "lineEditSubnet", "255"), "lineEditDevice", "255"))
                           << "tbl_panel where subnet_id=255 and device_id=255" << 1;
}

void TestRooms::numbersUpTo255AreStored()
{
    QFETCH(EditorForm, form);
    QFETCH(QString, stored);
    QFETCH(int, rowCount);
    addRoom(1);
    // Each form saves into a room with no earlier device.
    go(form.page, form.prm1, "1");
    navigations.clear();
    if (form.lightType >= 0)
        field<QtMaterialComboBox>(form.page, "comboBoxType")->setCurrentIndex(form.lightType);
    if (!form.radio.isEmpty())
        field<QtMaterialRadioButton>(form.page, form.radio)->click();
    for (const QString &input : form.inputs)
        field<QtMaterialLineEdit>(form.page, input.section('=', 0, 0))->setText(input.section('=', 1));
    saveOn(form.page);
    QCOMPARE(toasts, QStringList());
    QCOMPARE(queryIntValue("select count(*) as n from " + stored, "n"), rowCount);
    // A stored save returns to the room editor once.
    QCOMPARE(navigations, QStringList{"Edit Room/1/0"});
}

void TestRooms::unreadClimateRowIsNeverSaved_data()
{
    QTest::addColumn<EditorForm>("form");
    QTest::newRow("air conditioner") << acEditor(airConditioner);
    QTest::newRow("IR air conditioner") << acEditor(airConditioner, "radioButtonIR");
    QTest::newRow("floor heating") << floorHeatEditor(airConditioner);
}

void TestRooms::unreadClimateRowIsNeverSaved()
{
    QFETCH(EditorForm, form);
    addRoom(1);
    // The row for the form's unit number, 0 or 2, with remark old, device 8 and status 1.
    QVERIFY(gDatabase.execSql("insert into tbl_air_conditioner(air_conditioner_no,remark,subnet_id,device_id,channel,"
                              "status,room_id) values(?,'old',1,8,1,1,1)",
                              {form.prm1.toInt()}));
    const QStringList before = dump("tbl_air_conditioner", "id");
    // The row cannot be read while its table is away: the page cannot tell an update from an insert.
    QVERIFY(gDatabase.execSql("alter table tbl_air_conditioner rename to tbl_air_conditioner_away"));
    go(form.page, form.prm1, "1");
    QCOMPARE(toasts, QStringList{"Read failed!"});
    // The table is back before Save, so only the earlier failed read can stop the save.
    QVERIFY(gDatabase.execSql("alter table tbl_air_conditioner_away rename to tbl_air_conditioner"));

    toasts.clear();
    navigations.clear();
    if (!form.radio.isEmpty())
        field<QtMaterialRadioButton>(form.page, form.radio)->click();
    for (const QString &input : form.inputs)
        field<QtMaterialLineEdit>(form.page, input.section('=', 0, 0))->setText(input.section('=', 1));
    saveOn(form.page);
    // The page refuses to save a row it could not read.
    QCOMPARE(toasts, QStringList{"Save failed!"});
    QCOMPARE(navigations, QStringList());
    // The row stays as it was.
    QCOMPARE(dump("tbl_air_conditioner", "id"), before);

    // The next entry reads the row again, and a save is stored.
    go(form.page, form.prm1, "1");
    toasts.clear();
    navigations.clear();
    // Saved unchanged, the row read on this entry is stored.
    saveOn(form.page);
    QCOMPARE(toasts, QStringList());
    QCOMPARE(navigations, QStringList{"Edit Room/1/0"});
    // The loaded name and device are stored with status 0, and no second row is added.
    QCOMPARE(rows("tbl_air_conditioner", "remark='old' and device_id=8 and status=0"), 1);
    QCOMPARE(rows("tbl_air_conditioner"), 1);
}

void TestRooms::moodTabAddsAndDeletes()
{
    addRoom(1);
    addRoom(2);
    // Room 1 holds moods 2 and 4; mood 1 belongs to room 2.
    QVERIFY(gDatabase.execSql("insert into tbl_mood(mood_id,mood_name,mood_icon_name,room_id) values"
                              "(1,'a','moods_1',2),(2,'b','moods_1',1),(4,'c','photo_Mood_4',1)"));
    QVERIFY(gDatabase.execSql("insert into tbl_mood_light_status(mood_id,room_id) values(4,1),(2,1)"));
    QVERIFY(gDatabase.execSql("insert into tbl_mood_command(mood_id,room_id) values(4,1)"));
    // Mood 4's picture file in the project folder.
    const QString picture = home.path() + "/database/Home/photo_Mood_4.png";
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture));
    go("Edit Room", "1", "1");
    auto *moods = page("Edit Room")->findChild<PageSettingRoomManagerMoods *>("PageSettingRoomManagerMoods");
    QList<ManagerItem *> tiles = tilesOf(moods->grid());
    // The two moods of room 1 and the add tile; mood 4 is second.
    QCOMPARE(tiles.size(), 3);
    QCOMPARE(tiles.at(1)->id(), 4);
    QCOMPARE(tiles.at(1)->type(), int(MoodTile));
    press(tiles.last());
    // The add tile opens mood 3, the id no mood takes.
    QCOMPARE(navigations.last(), QString("Moods Information/3-1/1"));
    press(tiles.at(0));
    // An existing mood opens with its own id in the same form.
    QCOMPARE(navigations.last(), QString("Moods Information/2-1/1"));
    // Opening moods writes no row.
    QCOMPARE(rows("tbl_mood"), 3);

    emit tiles.at(1)->signalsDelete(MoodTile, 4);
    // Deleting mood 4 removes its row, its light states and commands, and its picture.
    QCOMPARE(rows("tbl_mood"), 2);
    QCOMPARE(rows("tbl_mood_light_status"), 1);
    QCOMPARE(rows("tbl_mood_command"), 0);
    QVERIFY(!QFile::exists(picture));
    QCOMPARE(tilesOf(moods->grid()).size(), 2);
}

void TestRooms::moodTabRefusedDeleteKeepsTheMood()
{
    addRoom(1);
    QVERIFY(gDatabase.execSql("insert into tbl_mood(mood_id,mood_name,mood_icon_name,room_id) values"
                              "(2,'b','moods_1',1),(4,'c','photo_Mood_4',1)"));
    QVERIFY(gDatabase.execSql("insert into tbl_mood_light_status(mood_id,room_id) values(4,1),(2,1)"));
    QVERIFY(gDatabase.execSql("insert into tbl_mood_command(mood_id,room_id) values(4,1)"));
    const QString picture = home.path() + "/database/Home/photo_Mood_4.png";
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture));
    // The store refuses the last of the mood's deletions.
    QVERIFY(gDatabase.execSql("create trigger refuse before delete on tbl_mood_command begin select raise(abort, "
                              "'refused'); end"));
    go("Edit Room", "1", "1");
    auto *moods = page("Edit Room")->findChild<PageSettingRoomManagerMoods *>("PageSettingRoomManagerMoods");
    const QList<ManagerItem *> tiles = tilesOf(moods->grid());
    QCOMPARE(tiles.size(), 3);

    emit tiles.at(1)->signalsDelete(MoodTile, 4);
    QCOMPARE(toasts, QStringList{"Delete failed!"});
    // Every table keeps its rows, including those deleted before the refusal.
    QCOMPARE(rows("tbl_mood"), 2);
    QCOMPARE(rows("tbl_mood_light_status"), 2);
    QCOMPARE(rows("tbl_mood_command"), 1);
    // The picture file is kept too.
    QVERIFY(QFile::exists(picture));
    const QList<ManagerItem *> after = tilesOf(moods->grid());
    QCOMPARE(after.size(), 3);
    // Mood 4 keeps its tile.
    QCOMPARE(after.at(1)->id(), 4);
}

void TestRooms::failedSavesChangeNothing()
{
    // The store refuses the last step of each save.
    QVERIFY(gDatabase.execSql("create trigger refuse_panel before insert on tbl_panel begin select raise(abort, "
                              "'refused'); end"));
    // Only an RGB white row, rgb 4, is refused.
    QVERIFY(gDatabase.execSql("create trigger refuse_white before insert on tbl_light when new.rgb=4 begin select "
                              "raise(abort, 'refused'); end"));
    const QString folder = home.path() + "/database/Home";
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(folder + "/photo_Template_1.png"));
    addTemplate(1, "photo_Template_1");
    // A bulk add of 2 fails on the template's panel: the dialog stays open with result 0.
    QCOMPARE(addRooms({"B", "3", "301", true, "2"}), 0);
    QCOMPARE(dialogToasts, QStringList{"Save failed!"});
    // Region, floor, rooms and lights are all undone.
    QCOMPARE(rows("tbl_region") + rows("tbl_floor") + rows("tbl_room") + rows("tbl_light"), 0);
    // The picture copy for the first room is undone as well.
    QVERIFY(!QFile::exists(folder + "/photo_Room_1.png"));

    addRoom(1);
    QVERIFY(gDatabase.execSql("insert into tbl_light(light_id,light_type,light_remark,subnet_id,device_id,channel,rgb,"
                              "room_id) values(1,0,'old',1,2,3,0,1)"));
    go("Light Information", "1", "1");
    const QString id = "Light Information";
    // Index 2 turns On/Off light 1 into an RGB light.
    field<QtMaterialComboBox>(id, "comboBoxType")->setCurrentIndex(2);
    const char *names[] = {"lineEditSubnet%1", "lineEditDevice%1", "lineEditChannel%1"};
    // i from 3 fills rows 2 to 4 with 9, so the white row is complete and its insert is refused;
    // row 1 keeps its loaded 1/2/3.
    for (int i = 3; i < 12; ++i)
        field<QtMaterialLineEdit>(id, QString(names[i % 3]).arg(i / 3 + 1))->setText("9");
    const int before = navigations.size();
    saveOn(id);
    QCOMPARE(toasts, QStringList{"Save failed!"});
    QCOMPARE(navigations.size(), before);
    // The old On/Off row is kept as it was.
    QCOMPARE(rows("tbl_light", "light_id=1 and light_type=0 and light_remark='old' and rgb=0"), 1);
    QCOMPARE(rows("tbl_light"), 1);

    // An air conditioner's form: the row keeps its name, address and state.
    QVERIFY(gDatabase.execSql("insert into tbl_air_conditioner(air_conditioner_no,air_conditioner_type,remark,"
                              "subnet_id,device_id,channel,status,room_id) values(0,0,'old',1,2,3,1,1)"));
    // Every update of the air-conditioner table is refused.
    QVERIFY(gDatabase.execSql("create trigger refuse_ac before update on tbl_air_conditioner begin select "
                              "raise(abort, 'refused'); end"));
    go("AC Information", "0", "1");
    field<QtMaterialLineEdit>("AC Information", "lineEditName")->setText("new");
    field<QtMaterialLineEdit>("AC Information", "lineEditDevice")->setText("9");
    const int acBefore = navigations.size();
    toasts.clear();
    saveOn("AC Information");
    QCOMPARE(toasts, QStringList{"Save failed!"});
    QCOMPARE(navigations.size(), acBefore);
    // The row keeps its name, address and status 1.
    QCOMPARE(rows("tbl_air_conditioner", "remark='old' and subnet_id=1 and device_id=2 and channel=3 and status=1"), 1);
    QCOMPARE(rows("tbl_air_conditioner"), 1);

    // A panel's new address: its history stays with the old one when the panel row refuses the change, and
    // nothing is announced.
    QVERIFY(gDatabase.execSql("create trigger refuse_panel_update before update on tbl_panel begin select "
                              "raise(abort, 'refused'); end"));
    // The panel insert trigger goes, so panel 2 can be inserted.
    QVERIFY(gDatabase.execSql("drop trigger refuse_panel"));
    QVERIFY(gDatabase.execSql("insert into tbl_panel(panel_id,panel_remark,subnet_id,device_id,room_id) "
                              "values(2,'door',1,6,1)"));
    QVERIFY(gDatabase.execSql("insert into tbl_message_log(panel_id) values(2),(2)"));
    const QStringList panels = dump("tbl_panel", "id");
    const QStringList history = dump("tbl_message_log", "id");
    toasts.clear();
    const QString panelId = "Panel Information";
    go(panelId, "2", "1");
    const int asked = boxesShown;
    const int shown = navigations.size();
    field<QtMaterialLineEdit>(panelId, "lineEditDevice")->setText("7");
    saveOn(panelId);
    // The address change is asked first, and the answer is Accepted.
    QCOMPARE(boxesShown, asked + 1);
    QCOMPARE(toasts, QStringList{"Save failed!"});
    QCOMPARE(navigations.size(), shown);
    QCOMPARE(dump("tbl_panel", "id"), panels);
    // The panel's log rows stay.
    QCOMPARE(dump("tbl_message_log", "id"), history);
    // No removal is announced for a change that failed.
    QVERIFY(removals.isEmpty());

    // A device tab's delete that the store refuses keeps the light and its tile, and says so.
    QVERIFY(gDatabase.execSql("create trigger refuse_light_delete before delete on tbl_light begin select "
                              "raise(abort, 'refused'); end"));
    toasts.clear();
    go("Edit Room", "1", "1");
    DeviceListTab *lights = tab("PageSettingRoomManagerLighting");
    // Light 1's tile is first in the lighting tab.
    emit tilesOf(lights->grid()).at(0)->signalsDelete(LightTile, 1);
    QCOMPARE(toasts, QStringList{"Delete failed!"});
    QCOMPARE(rows("tbl_light", "light_id=1 and light_remark='old'"), 1);
    // Light 1 keeps its tile.
    QCOMPARE(tilesOf(lights->grid()).at(0)->id(), 1);

    // The master switch is stored on leaving the room editor: a refused store leaves no row and says so.
    QVERIFY(gDatabase.execSql("create trigger refuse_master before insert on tbl_master begin select "
                              "raise(abort, 'refused'); end"));
    auto *master = page("Edit Room")->findChild<MyDialog *>("PageSettingRoomManagerMaster");
    master->findChild<QtMaterialLineEdit *>("lineEditSubnet")->setText("1");
    master->findChild<QtMaterialLineEdit *>("lineEditDevice")->setText("30");
    master->findChild<QtMaterialLineEdit *>("lineEditChannel")->setText("2");
    // Leaving the editor stores the master switch, and the insert is refused.
    go("Rooms Manager");
    // The earlier "Delete failed!" is still in the list, since toasts were not cleared; leaving
    // adds "Save failed!".
    QCOMPARE(toasts, (QStringList{"Delete failed!", "Save failed!"}));
    QCOMPARE(rows("tbl_master"), 0);
    // No transaction is left open.
    QCOMPARE(gDatabase.transactionDepth(), 0);

    // The room editor's name and picture, saved when it is left: the page is left, the failure shown, the row kept.
    QVERIFY(gDatabase.execSql("create trigger refuse_room before update on tbl_room begin select raise(abort, "
                              "'refused'); end"));
    toasts.clear();
    go("Edit Room", "1", "1");
    // Only the name changes; leaving stores it, and the update is refused.
    field<QtMaterialLineEdit>("Edit Room", "lineEditName")->setText("Renamed");
    go("Rooms Manager");
    QCOMPARE(toasts, QStringList{"Save failed!"});
    // The page is still left after the failure.
    QVERIFY(page("Rooms Manager")->isVisible());
    QCOMPARE(textOf("select * from tbl_room where room_id=1", "room_name"), QString("R1"));
    // Name and icon stay as addRoom wrote them.
    QCOMPARE(textOf("select * from tbl_room where room_id=1", "icon_name"), QString("room_2"));
}

QTEST_MAIN(TestRooms)
#include "tst_rooms.moc"
