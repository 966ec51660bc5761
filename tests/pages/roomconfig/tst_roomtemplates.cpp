// Room templates through the hub's navigation: the templates page with its add dialog and delete, the template
// editor with its two tabs and pictures, and the template light and panel editors, observed in the database.

#include "pages/pickers/iconselectdlg.h"
#include "pages/pickers/iconstyledlg.h"
#include "pages/pickers/iconstyleitem.h"
#include "pages/pickers/picturechoice.h"
#include "pages/roomconfig/pagesettingroomtemplate.h"
#include "pages/roomconfig/pagesettingroomtemplateedit.h"
#include "pages/roomconfig/pagesettingroomtemplatelighting.h"
#include "pages/roomconfig/pagesettingroomtemplatepanel.h"
#include "pages/roomconfig/roomtemplateadddlg.h"

#include "app/pagetable.h"
#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/queryhelpers.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmaterialcombobox.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmaterialiconbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "materialwidgets/qtmaterialtabs.h"
#include "resources/stationresources.h"
#include "shell/dynamicwidget.h"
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

#include <QGridLayout>
#include <QImage>
#include <QtTest>

namespace {

// A Qt Test case that drives the station only through the hub. It emits page-change, page-enter
// and page-leave signals on the global broadcast socket, seeds and reads the SQLite tables
// directly with the helpers below, and answers each modal dialog through ModalAnswers callbacks
// that fill fields and press buttons. For every test, init prepares a new project and builds a
// fresh main window after installing a message-box answer that counts boxes and replies with
// boxAnswer. Cleanup destroys the window, flushes deferred deletes and forgets the answers, so no
// callback outlives the locals it captured. Results are checked as row counts, column text,
// picture files, tiles in each TileGrid and spied signals.
int rows(const QString &table, const QString &where = QString())
{
    // The where text is pasted into the statement as it stands, so callers pass literal conditions
    // such as "room_template_id=2"; an empty condition counts the whole table.
    return queryIntValue("select count(*) as n from " + table + (where.isEmpty() ? "" : " where " + where), "n");
}

// Seeds a template row with a chosen id, bypassing the pages; the default icon room_1 is also what
// the add dialog is expected to store for a new template.
void addTemplate(int id, const QString &name, const QString &icon = "room_1")
{
    QVERIFY(gDatabase.execSql(
        "insert into tbl_room_template(room_template_name,room_template_icon_name,room_template_id) values(?,?,?)",
        {name, icon, id}));
}

// Type 0 is the value the light editor lists first, as On/Off; lightEditorInsertsANewLight checks
// that text-to-value table.
void addTemplateLight(int id, int templateId, const QString &name, int type = 0, const QString &icon = "light_03_on")
{
    QVERIFY(gDatabase.execSql("insert into tbl_template_light(template_light_id,light_type,light_remark,icon_name,"
                              "room_template_id) values(?,?,?,?,?)",
                              {id, type, name, icon, templateId}));
}

// Panels are seeded without a picture, and panelTabOpensItsEditor expects their tiles to show an
// empty icon name.
void addTemplatePanel(int id, int templateId, const QString &name)
{
    QVERIFY(gDatabase.execSql(
        "insert into tbl_template_panel(template_panel_id,panel_remark,room_template_id) values(?,?,?)",
        {id, name, templateId}));
}

// Each room gets one light row, so a template delete can be seen to take the room's lights along
// with the room.
void addRoom(int roomId, int floorId, int regionId, int templateId)
{
    QVERIFY(gDatabase.execSql(
        "insert into tbl_room(room_name,icon_name,room_id,floor_id,region_id,room_template_id) values(?,?,?,?,?,?)",
        {QString("Room %1").arg(roomId), QString("room_1"), roomId, floorId, regionId, templateId}));
    QVERIFY(gDatabase.execSql("insert into tbl_light(light_id,light_remark,rgb,room_id) values(1,'l',0,?)", {roomId}));
}

// A completed click on a tile or picture button. The pages lie in scrolling canvases whose kinetic scroller holds a
// mouse press back until it knows it is no drag, so the click is given directly; clicks themselves are the tiles'
// and labels' own concern.
void press(DynamicWidget *tile)
{
    // On a missing tile the check returns from this helper before the emit, so the failure is
    // recorded instead of dereferencing null.
    QVERIFY(tile);
    emit tile->signalsPressed();
}

void press(QtMaterialLabel *label)
{
    QVERIFY(label);
    emit label->signalsPressed();
}

QString textOf(const QString &sql, const QString &column)
{
    // The sentinel differs from every name a test expects, including the empty string, so a
    // missing row can never pass as a stored empty name.
    QString value = "<no row>";
    queryStringValue(sql, column, value);
    return value;
}

// Answers the add dialog by typing name and pressing "Add".
void answerAddDialog(ModalAnswers &modal, const QString &name)
{
    // The callback returns the dialog's own result after the click, so the page sees Accepted only
    // when Add closed the dialog; a refused add leaves it Rejected. The answer stays installed
    // until cleanup, so every later press of the add tile types the same name.
    modal.answer<RoomTemplateAddDlg>([name](RoomTemplateAddDlg &dialog) {
        dialog.findChild<QtMaterialLineEdit *>("lineEditName")->setText(name);
        dialog.findChild<QtMaterialFlatButton *>("pushButtonAdd")->click();
        return dialog.result();
    });
}

} // namespace

// Each private slot is one test, run in declaration order between init and cleanup; a slot ending
// in _data feeds rows to the test of the same name.
class TestRoomTemplates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyTableShowsOnlyTheAddTile();
    void tilesFollowTheTable();
    void gridFollowsTheScreen_data();
    void gridFollowsTheScreen();
    void addedTemplateIsStoredAsTyped_data();
    void addedTemplateIsStoredAsTyped();
    void emptyNameIsRefusedInTheDialog();
    void deletedIdIsGivenAgain();
    void cancelledDeleteKeepsEverything();
    void deleteTakesTheRoomsBuiltFromTheTemplate();
    void failedDeleteKeepsRoomsAndPictures();
    void hiddenPageIsNotRebuilt();

    void templateTileOpensTheEditorOnItsFirstTab();
    void returningWithZeroKeepsTheTab();
    void leavingWritesNameBeforeTheNextPageLoads();
    void emptiedNameIsStoredEmpty();
    void otherPagesLeavingWritesNothing();
    void pictureTileChoosesARoomPicture();
    void pictureButtonCopiesAGalleryPicture();
    void missingTemplateShowsDefaults();

    void lightTabOpensItsEditor();
    void panelTabOpensItsEditor();
    void tabDeletesAtOnce();

    void lightEditorInsertsANewLight();
    void lightEditorUpdatesInPlace();
    void lightEditorRefusesAnEmptyName();
    void panelEditorInsertsAndUpdates();
    void panelEditorRefusesAnEmptyName();
    void failedSavesShowItAndChangeNothing();

private:
    // Requests a page as the station's own tiles do; name falls back to id, while the template
    // light and panel editors are requested under "Light Information" and "Panel Information".
    void go(const QString &id, const QString &prm1 = QString(), const QString &prm2 = QString(),
            const QString &name = QString());
    // Null if the page does not exist yet or is of another class.
    PageSettingRoomTemplate *templatesPage() const;
    MyDialog *page(const QString &id) const { return window->page(id); }
    // A tile that is not a ManagerItem comes back as a null entry, keeping indexes aligned with
    // the grid.
    QList<ManagerItem *> tilesOf(TileGrid *grid) const;
    // Both tabs are found by object name under the template editor, so they can only be used after
    // that editor has been opened once.
    DeviceListTab *lightTab() const;
    DeviceListTab *panelTab() const;

    // Project home for the whole run: initTestCase points the station at it and init rebuilds the
    // project inside it for every test; pictures are kept under its database/Home folder.
    QTemporaryDir home;
    // Holds source pictures outside the project, so a copy into the project can be told apart from
    // its source.
    QTemporaryDir files;
    QScopedPointer<MainWindow> window;
    // Written by the message-box answer installed in init and reset there for every test.
    int boxesShown = 0;
    QString lastBoxText;
    QSize lastBoxSize;
    // Accepted confirms deletes; cancelledDeleteKeepsEverything sets Rejected to decline one.
    int boxAnswer = QDialog::Accepted;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

void TestRoomTemplates::initTestCase()
{
    testenv::useFreshHome(home);
    initStationResources();
    // Pages are registered once per run with the test doubles for messages, frames and disk,
    // before any window exists.
    registerStationPages(testpages::table(), &testmessages::model(), testmessages::readWatch(),
                         testframes::dispatcher(), testdisk::disk());
}

void TestRoomTemplates::init()
{
    REQUIRE_PRIVATE_NETWORK();
    // A new project every test, so ids and tables start empty whatever earlier tests stored.
    stationfixture::prepareProject(home.path(), LocalNetwork);
    // Reset before the window is built, because gridFollowsTheScreen changes it and the grids take
    // their columns from it.
    gScreenWidth = 1920;
    boxesShown = 0;
    boxAnswer = QDialog::Accepted;
    // Installed before the window exists, so any box shown while pages are built is answered as
    // well.
    modal.answer<ORVMessageBox>([this](ORVMessageBox &box) {
        ++boxesShown;
        lastBoxText = box.text();
        lastBoxSize = box.size();
        return boxAnswer;
    });
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
}

void TestRoomTemplates::cleanup()
{
    // The window goes first; flushing deferred deletes then destroys objects scheduled with
    // deleteLater before the next test builds a new window.
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Answers capture this and test locals by reference, so each is forgotten before those locals
    // are gone.
    modal.forget<ORVMessageBox>();
    modal.forget<RoomTemplateAddDlg>();
    modal.forget<IconSelectDlg>();
    modal.forget<IconStyleDlg>();
    modal.forget<QFileDialog>();
}

void TestRoomTemplates::go(const QString &id, const QString &prm1, const QString &prm2, const QString &name)
{
    // Page change carries the page id, its shown name and two parameters; the template editor
    // reads the first as a template id and the second as a tab choice.
    emit gBroadcastSocket.signalsPageIdChanged(id, name.isEmpty() ? id : name, prm1, prm2);
}

PageSettingRoomTemplate *TestRoomTemplates::templatesPage() const
{
    return qobject_cast<PageSettingRoomTemplate *>(window->page("Room Template"));
}

QList<ManagerItem *> TestRoomTemplates::tilesOf(TileGrid *grid) const
{
    QList<ManagerItem *> tiles;
    for (QWidget *tile : grid->tiles())
        tiles << qobject_cast<ManagerItem *>(tile);
    return tiles;
}

DeviceListTab *TestRoomTemplates::lightTab() const
{
    return page("Edit Template")->findChild<DeviceListTab *>("PageSettingRoomTemplateLighting");
}

DeviceListTab *TestRoomTemplates::panelTab() const
{
    return page("Edit Template")->findChild<DeviceListTab *>("PageSettingRoomTemplatePanel");
}

void TestRoomTemplates::emptyTableShowsOnlyTheAddTile()
{
    // On an empty table at the default 1920 width the page is expected to hold only the add tile,
    // 300 by 160, in a six-column grid with spacing 17.
    go("Room Template");
    PageSettingRoomTemplate *templates = templatesPage();
    QVERIFY(templates && templates->isVisible());
    QCOMPARE(templates->objectName(), QString("PageSettingRoomTemplate"));
    const QList<ManagerItem *> tiles = tilesOf(templates->grid());
    QCOMPARE(tiles.size(), 1);
    QCOMPARE(tiles.at(0)->type(), int(AddTile));
    QCOMPARE(tiles.at(0)->size(), QSize(300, 160));
    QCOMPARE(templates->grid()->columns(), 6);
    QCOMPARE(templates->grid()->layout()->horizontalSpacing(), 17);
}

void TestRoomTemplates::tilesFollowTheTable()
{
    // Id 2 goes in first, and by name "Double" would sort before "Single", so tile 0 being id 1
    // shows tiles follow id order, not insertion or name order.
    addTemplate(2, "Double", "photo_Template_2");
    addTemplate(1, "Single", "room_4");
    go("Room Template");
    const QList<ManagerItem *> tiles = tilesOf(templatesPage()->grid());
    QCOMPARE(tiles.size(), 3);
    QCOMPARE(tiles.at(0)->id(), 1);
    QCOMPARE(tiles.at(0)->name(), QString("Single"));
    QCOMPARE(tiles.at(0)->iconName(), QString("room_4"));
    QCOMPARE(tiles.at(0)->type(), int(RoomTemplateTile));
    QVERIFY(tiles.at(0)->deleteButton());
    QCOMPARE(tiles.at(1)->id(), 2);
    QCOMPARE(tiles.at(2)->type(), int(AddTile));
}

void TestRoomTemplates::gridFollowsTheScreen_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QPoint>("addCell");
    QTest::newRow("1920") << 1920 << 6 << 17 << QPoint(0, 1);
    QTest::newRow("1800, a multiple of the card") << 1800 << 5 << 50 << QPoint(1, 1);
    QTest::newRow("narrow: one column") << 200 << 1 << 0 << QPoint(0, 6);
}

void TestRoomTemplates::gridFollowsTheScreen()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    QFETCH(int, spacing);
    QFETCH(QPoint, addCell);
    gScreenWidth = width;
    for (int id = 1; id <= 6; ++id)
        addTemplate(id, QString("T%1").arg(id));
    go("Room Template");
    TileGrid *grid = templatesPage()->grid();
    QCOMPARE(grid->columns(), columns);
    QCOMPARE(grid->layout()->horizontalSpacing(), spacing);
    // Reads where the layout placed the last tile, which is the add tile.
    int row, column, rowSpan, columnSpan;
    grid->layout()->getItemPosition(grid->layout()->indexOf(grid->tiles().last()), &row, &column, &rowSpan,
                                    &columnSpan);
    QCOMPARE(QPoint(column, row), addCell);
}

void TestRoomTemplates::addedTemplateIsStoredAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "T1";
    QTest::newRow("quote") << "O'Hara";
    QTest::newRow("statement text") << "x');--";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("format and non-ASCII") << QString::fromUtf8("100%s Zimmer \xc3\xbc");
}

void TestRoomTemplates::addedTemplateIsStoredAsTyped()
{
    QFETCH(QString, name);
    go("Room Template");
    answerAddDialog(modal, name);
    // The add tile is always last; pressing it opens the add dialog answered above.
    press(tilesOf(templatesPage()->grid()).last());

    QCOMPARE(rows("tbl_room_template"), 1);
    QCOMPARE(textOf("select * from tbl_room_template", "room_template_name"), name);
    QCOMPARE(textOf("select * from tbl_room_template", "room_template_icon_name"), QString("room_1"));
    // The first template on an empty table gets id 1.
    QCOMPARE(queryIntValue("select * from tbl_room_template", "room_template_id"), 1);
    const QList<ManagerItem *> tiles = tilesOf(templatesPage()->grid());
    QCOMPARE(tiles.size(), 2);
    QCOMPARE(tiles.at(0)->name(), name);

    // Names need not be unique.
    press(tiles.last());
    QCOMPARE(rows("tbl_room_template", "room_template_id=2"), 1);
    QCOMPARE(textOf("select * from tbl_room_template where room_template_id=2", "room_template_name"), name);
}

void TestRoomTemplates::emptyNameIsRefusedInTheDialog()
{
    go("Room Template");
    QStringList dialogToasts;
    int result = -1;
    // The dialog is built without a parent just to check its fixed size.
    QCOMPARE(RoomTemplateAddDlg(nullptr).size(), QSize(400, 210));
    // No name is typed before Add is clicked.
    modal.answer<RoomTemplateAddDlg>([&](RoomTemplateAddDlg &dialog) {
        connect(&dialog, &MyDialog::signalsInformation, [&dialogToasts](QString text) { dialogToasts << text; });
        dialog.findChild<QtMaterialFlatButton *>("pushButtonAdd")->click();
        result = dialog.result();
        return result;
    });
    // The refusal is expected in the dialog's own toast, with nothing sent to the hub.
    QSignalSpy hubToasts(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    press(tilesOf(templatesPage()->grid()).last());
    QCOMPARE(dialogToasts, QStringList("Please input the complete content!"));
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(hubToasts.size(), 0);
    QCOMPARE(rows("tbl_room_template"), 0);
}

void TestRoomTemplates::deletedIdIsGivenAgain()
{
    addTemplate(1, "A'1");
    addTemplate(2, "B");
    go("Room Template");
    // Deleting id 1 frees it; the next add is then expected to reuse 1, the lowest free id,
    // instead of taking 3.
    tilesOf(templatesPage()->grid()).at(0)->deleteButton()->click();
    QCOMPARE(boxesShown, 1);
    // The confirmation names the template with its quote unchanged.
    QCOMPARE(lastBoxText, QString("Are you sure to delete template A'1 and all the information associated with it?"));
    QCOMPARE(lastBoxSize, QSize(500, 160));
    QCOMPARE(rows("tbl_room_template"), 1);
    QCOMPARE(tilesOf(templatesPage()->grid()).size(), 2);

    answerAddDialog(modal, "C");
    press(tilesOf(templatesPage()->grid()).last());
    QCOMPARE(textOf("select * from tbl_room_template where room_template_id=1", "room_template_name"), QString("C"));
}

void TestRoomTemplates::cancelledDeleteKeepsEverything()
{
    addTemplate(1, "A");
    addTemplateLight(1, 1, "lamp");
    addRoom(1, 1, 1, 1);
    go("Room Template");
    // Declining the box must leave the template, its light and the room built from it.
    boxAnswer = QDialog::Rejected;
    tilesOf(templatesPage()->grid()).at(0)->deleteButton()->click();
    QCOMPARE(boxesShown, 1);
    QCOMPARE(rows("tbl_room_template"), 1);
    QCOMPARE(rows("tbl_template_light"), 1);
    QCOMPARE(rows("tbl_room"), 1);
}

void TestRoomTemplates::deleteTakesTheRoomsBuiltFromTheTemplate()
{
    addTemplate(1, "Suite");
    addTemplate(2, "Single");
    for (int t = 1; t <= 2; ++t) {
        addTemplateLight(t, t, "lamp");
        addTemplatePanel(t, t, "door");
    }
    QVERIFY(gDatabase.execSql("insert into tbl_region(region_name,region_id) values('North',1),('South',2)"));
    QVERIFY(gDatabase.execSql("insert into tbl_floor(floor_name,floor_id,region_id) values('F1',1,1),('F2',2,2),"
                              "('F3',3,2)"));
    // Template 1 owns rooms 1 and 2 on floor 1 in region 1 and room 3 on floor 2 in region 2;
    // template 2 owns room 4 on floor 3 in region 2. Deleting template 1 should remove three
    // rooms, hence three roomDeleted signals, with their lights.
    addRoom(1, 1, 1, 1);
    addRoom(2, 1, 1, 1);
    addRoom(3, 2, 2, 1);
    addRoom(4, 3, 2, 2);
    const QString folder = home.path() + "/database/Home/";
    // Pictures are named photo_Template_<id>.png and photo_Room_<id>.png; only those of template 1
    // and of its rooms are expected to go.
    for (const char *picture : {"photo_Template_1.png", "photo_Template_2.png", "photo_Room_1.png", "photo_Room_4.png"})
        QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(folder + picture));

    go("Room Template");
    QSignalSpy removed(&gDatabase, &CppSQLite3DB::roomDeleted);
    tilesOf(templatesPage()->grid()).at(0)->deleteButton()->click();

    QCOMPARE(rows("tbl_room"), 1);
    QCOMPARE(rows("tbl_room", "room_id=4"), 1);
    QCOMPARE(rows("tbl_light"), 1);
    // Floor 1 and region 1 held only the template's rooms; floor 2 emptied, but region 2 keeps room 4.
    QCOMPARE(rows("tbl_floor"), 1);
    QCOMPARE(rows("tbl_floor", "floor_id=3"), 1);
    QCOMPARE(rows("tbl_region"), 1);
    QCOMPARE(rows("tbl_region", "region_id=2"), 1);
    QCOMPARE(rows("tbl_template_light"), 1);
    QCOMPARE(rows("tbl_template_light", "room_template_id=2"), 1);
    QCOMPARE(rows("tbl_template_panel"), 1);
    QCOMPARE(rows("tbl_template_panel", "room_template_id=2"), 1);
    QCOMPARE(rows("tbl_room_template"), 1);
    QCOMPARE(rows("tbl_room_template", "room_template_id=2"), 1);
    QVERIFY(!QFileInfo::exists(folder + "photo_Template_1.png"));
    QVERIFY(!QFileInfo::exists(folder + "photo_Room_1.png"));
    QVERIFY(QFileInfo::exists(folder + "photo_Template_2.png"));
    QVERIFY(QFileInfo::exists(folder + "photo_Room_4.png"));
    QCOMPARE(removed.size(), 3);
    // A depth of zero shows the delete closed its transaction.
    QCOMPARE(gDatabase.transactionDepth(), 0);
    // The remaining template's tile plus the add tile.
    QCOMPARE(tilesOf(templatesPage()->grid()).size(), 2);
}

void TestRoomTemplates::failedDeleteKeepsRoomsAndPictures()
{
    addTemplate(1, "Suite");
    addTemplateLight(1, 1, "lamp");
    QVERIFY(gDatabase.execSql("insert into tbl_region(region_name,region_id) values('North',1)"));
    QVERIFY(gDatabase.execSql("insert into tbl_floor(floor_name,floor_id,region_id) values('F1',1,1)"));
    addRoom(1, 1, 1, 1);
    const QString folder = home.path() + "/database/Home/";
    for (const char *picture : {"photo_Template_1.png", "photo_Room_1.png"})
        QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(folder + picture));
    // A damaged project: a step after the rooms' deletion fails.
    QVERIFY(gDatabase.execSql("drop table tbl_template_panel"));

    go("Room Template");
    QSignalSpy toasts(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    QSignalSpy removed(&gDatabase, &CppSQLite3DB::roomDeleted);
    // QTest also fails the test if this warning never appears, so it proves the failure came from
    // the SQL layer.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: Fail to exec sql\\..*"));
    tilesOf(templatesPage()->grid()).at(0)->deleteButton()->click();

    // Every check expects the state before the click: rows in every table, both pictures, no
    // roomDeleted, a closed transaction and the template tile still beside the add tile.
    QCOMPARE(gDatabase.transactionDepth(), 0);
    QCOMPARE(rows("tbl_room"), 1);
    QCOMPARE(rows("tbl_light"), 1);
    QCOMPARE(rows("tbl_floor"), 1);
    QCOMPARE(rows("tbl_region"), 1);
    QCOMPARE(rows("tbl_template_light"), 1);
    QCOMPARE(rows("tbl_room_template"), 1);
    QVERIFY(QFileInfo::exists(folder + "photo_Template_1.png"));
    QVERIFY(QFileInfo::exists(folder + "photo_Room_1.png"));
    QCOMPARE(removed.size(), 0);
    QCOMPARE(tilesOf(templatesPage()->grid()).size(), 2);
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.at(0).at(0).toString(), QString("Delete failed!"));
}

void TestRoomTemplates::hiddenPageIsNotRebuilt()
{
    go("Room Template");
    // Opening the editor hides the templates page before a row is added behind its back.
    go("Edit Template", "1", "1");
    addTemplate(1, "A");
    const int before = tilesOf(templatesPage()->grid()).size();
    // A page-enter meant for no page must not make the hidden templates page re-read the table;
    // its tile count stays as it was.
    emit gBroadcastSocket.signalsPageEnter("", "");
    QCOMPARE(tilesOf(templatesPage()->grid()).size(), before);
}

void TestRoomTemplates::templateTileOpensTheEditorOnItsFirstTab()
{
    addTemplate(3, "Suite", "room_7");
    go("Room Template");
    QSignalSpy requests(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged);
    press(tilesOf(templatesPage()->grid()).at(0));
    QCOMPARE(requests.size(), 1);
    // The tile requests the editor with the template id 3 and "1", which selects the first tab.
    QCOMPARE(requests.at(0), QVariantList({"Edit Template", "Edit Template", "3", "1"}));

    MyDialog *editor = page("Edit Template");
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->objectName(), QString("PageSettingRoomTemplateEdit"));
    QCOMPARE(editor->findChild<QtMaterialLineEdit *>("lineEditName")->text(), QString("Suite"));
    QCOMPARE(editor->findChild<ManagerItem *>("managerItemPicture")->iconName(), QString("room_7"));
    auto *tabs = editor->findChild<QtMaterialTabs *>("tabs");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QString("Lighting"));
    QCOMPARE(tabs->tabText(1), QString("Panel"));
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(lightTab()->isVisible());
    QVERIFY(!panelTab()->isVisible());

    // "1" returns to the first tab whatever was shown before.
    tabs->setCurrentTab(1);
    QVERIFY(panelTab()->isVisible());
    go("Room Template");
    press(tilesOf(templatesPage()->grid()).at(0));
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(lightTab()->isVisible());
    QVERIFY(!panelTab()->isVisible());
}

void TestRoomTemplates::returningWithZeroKeepsTheTab()
{
    addTemplate(3, "Suite");
    go("Edit Template", "3", "1");
    auto *tabs = page("Edit Template")->findChild<QtMaterialTabs *>("tabs");
    tabs->setCurrentTab(1);
    // Opens the panel editor for panel 1 of template 3, as a panel tile would.
    go("Template Panel Information", "1", "3", "Panel Information");
    // Returning with "0" must keep the Panel tab chosen before.
    go("Edit Template", "3", "0");
    QCOMPARE(tabs->currentIndex(), 1);
    QVERIFY(panelTab()->isVisible());
    QVERIFY(!lightTab()->isVisible());
}

void TestRoomTemplates::leavingWritesNameBeforeTheNextPageLoads()
{
    addTemplate(3, "Suite");
    addTemplateLight(5, 3, "Desk");
    go("Edit Template", "3", "1");
    page("Edit Template")->findChild<QtMaterialLineEdit *>("lineEditName")->setText("O'Hara x');--");

    QString nameSeenOnEnter;
    // Reads the row at the moment the next page enters, which shows the edited name was written
    // while the editor was left, before the light editor loaded. The connection captures locals,
    // so it is cut right after the press.
    QMetaObject::Connection seen = connect(&gBroadcastSocket, &BroadcastSocket::signalsPageEnter, this, [&] {
        nameSeenOnEnter = textOf("select * from tbl_room_template where room_template_id=3", "room_template_name");
    });
    QSignalSpy requests(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged);
    press(tilesOf(lightTab()->grid()).at(0));
    disconnect(seen);
    // The light tile asks for its editor with light id 5 and template id 3.
    QCOMPARE(requests.at(0), QVariantList({"Template Light Information", "Light Information", "5", "3"}));
    QCOMPARE(nameSeenOnEnter, QString("O'Hara x');--"));
    QVERIFY(page("Template Light Information")->isVisible());
    QCOMPARE(page("Template Light Information")->findChild<QtMaterialLineEdit *>("lineEditName")->text(),
             QString("Desk"));
}

void TestRoomTemplates::emptiedNameIsStoredEmpty()
{
    addTemplate(3, "Suite", "room_9");
    go("Edit Template", "3", "1");
    page("Edit Template")->findChild<QtMaterialLineEdit *>("lineEditName")->clear();
    go("Room Template");
    // The sentinel of textOf differs from "", so this proves a row exists and holds an empty name;
    // the picture is left untouched.
    QCOMPARE(textOf("select * from tbl_room_template where room_template_id=3", "room_template_name"), QString(""));
    QCOMPARE(textOf("select * from tbl_room_template where room_template_id=3", "room_template_icon_name"),
             QString("room_9"));
}

void TestRoomTemplates::otherPagesLeavingWritesNothing()
{
    addTemplate(3, "Suite");
    go("Edit Template", "3", "1");
    page("Edit Template")->findChild<QtMaterialLineEdit *>("lineEditName")->setText("Changed");
    // Leave signals naming other pages must not trigger the editor's save.
    emit gBroadcastSocket.signalsPageLeave("Room Template");
    emit gBroadcastSocket.signalsPageLeave("Edit Room");
    QCOMPARE(textOf("select * from tbl_room_template where room_template_id=3", "room_template_name"),
             QString("Suite"));
}

void TestRoomTemplates::pictureTileChoosesARoomPicture()
{
    addTemplate(3, "Suite", "room_5");
    go("Edit Template", "3", "1");
    auto *tile = page("Edit Template")->findChild<ManagerItem *>("managerItemPicture");
    int family = -1;
    // Position 9 is tile index 8 in the picker, expected to be room_9; the picker must be in the
    // room picture family.
    int position = 9;
    modal.answer<IconSelectDlg>([&](IconSelectDlg &picker) {
        family = picker.iconType;
        press(picker.tiles().at(position - 1));
        return picker.result();
    });
    press(tile);
    QCOMPARE(family, int(IconSelectRoom));
    QCOMPARE(tile->iconName(), QString("room_9"));
    // Picking the picture it already has changes nothing.
    press(tile);
    QCOMPARE(tile->iconName(), QString("room_9"));
    // Leaving the editor writes the chosen picture to the row.
    go("Room Template");
    QCOMPARE(textOf("select * from tbl_room_template where room_template_id=3", "room_template_icon_name"),
             QString("room_9"));
}

void TestRoomTemplates::pictureButtonCopiesAGalleryPicture()
{
    addTemplate(4, "Suite");
    const QString source = files.filePath("lobby.jpg");
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(source));
    // Pressing the style row with style 1 leads to a file choice, answered below with the source
    // picture.
    modal.answer<IconStyleDlg>([](IconStyleDlg &dialog) {
        for (IconStyleItem *row : dialog.findChildren<IconStyleItem *>()) {
            if (row->style() == 1)
                press(row);
        }
        return dialog.result();
    });
    modal.answer<QFileDialog>([&source](QFileDialog &dialog) { return ModalAnswers::chooseFile(dialog, source); });

    go("Edit Template", "4", "1");
    press(page("Edit Template")->findChild<QtMaterialLabel *>("labelModifyRoomTemplateIcon"));
    // The copy is named after the template id, here 4.
    const QString copy = home.path() + "/database/Home/photo_Template_4.png";
    // The file is there at once; the row names it once the page is left.
    QCOMPARE(QImage(copy).size(), QSize(64, 32));
    QCOMPARE(textOf("select * from tbl_room_template where room_template_id=4", "room_template_icon_name"),
             QString("room_1"));
    go("Room Template");
    QCOMPARE(textOf("select * from tbl_room_template where room_template_id=4", "room_template_icon_name"),
             QString("photo_Template_4"));
    // The tile shows the copied file, not the source.
    QCOMPARE(tilesOf(templatesPage()->grid()).at(0)->picturePath(), copy);

    // Deleting the template removes its picture.
    tilesOf(templatesPage()->grid()).at(0)->deleteButton()->click();
    QVERIFY(!QFileInfo::exists(copy));
}

void TestRoomTemplates::missingTemplateShowsDefaults()
{
    addTemplate(3, "Suite", "room_7");
    go("Edit Template", "3", "1");
    // The editor first shows template 3, then id 8, which has no row, so it must clear the name
    // and fall back to room_1.
    go("Edit Template", "8", "1");
    QVERIFY(page("Edit Template")->findChild<QtMaterialLineEdit *>("lineEditName")->text().isEmpty());
    QCOMPARE(page("Edit Template")->findChild<ManagerItem *>("managerItemPicture")->iconName(), QString("room_1"));
    go("Room Template");
    // Leaving with id 8 must neither insert a row for 8 nor overwrite template 3.
    QCOMPARE(rows("tbl_room_template"), 1);
    QCOMPARE(textOf("select * from tbl_room_template where room_template_id=3", "room_template_name"),
             QString("Suite"));
}

void TestRoomTemplates::lightTabOpensItsEditor()
{
    addTemplate(2, "Suite");
    addTemplateLight(3, 2, "Desk", 0, "light_04_on");
    addTemplateLight(1, 2, "Bed");
    addTemplateLight(2, 9, "Other template's");
    go("Edit Template", "2", "1");
    // Template 2 has lights 1 and 3, shown in id order, plus the add tile; light 2 belongs to
    // template 9 and is left out.
    QList<ManagerItem *> tiles = tilesOf(lightTab()->grid());
    QCOMPARE(tiles.size(), 3);
    QCOMPARE(tiles.at(0)->name(), QString("Bed"));
    QCOMPARE(tiles.at(1)->id(), 3);
    QCOMPARE(tiles.at(1)->iconName(), QString("light_04_on"));
    QCOMPARE(tiles.at(1)->type(), int(LightTile));
    QCOMPARE(tiles.at(1)->size(), QSize(192, 192));
    // At the default 1920 width the light tab is expected to use nine 192-wide columns with
    // spacing 19.
    QCOMPARE(lightTab()->grid()->columns(), 9);
    QCOMPARE(lightTab()->grid()->layout()->horizontalSpacing(), 19);

    QSignalSpy requests(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged);
    press(tiles.at(1));
    QCOMPARE(requests.at(0), QVariantList({"Template Light Information", "Light Information", "3", "2"}));
    // Back to the editor with "0" before the next press; the old request is cleared so at(0) is
    // the add tile's.
    go("Edit Template", "2", "0");
    requests.clear();
    // The add tile opens the editor on the lowest free id over all templates.
    press(tilesOf(lightTab()->grid()).last());
    // Ids 1, 2 and 3 are taken, counting template 9's light 2, so the new light is given 4.
    QCOMPARE(requests.at(0), QVariantList({"Template Light Information", "Light Information", "4", "2"}));
}

void TestRoomTemplates::panelTabOpensItsEditor()
{
    addTemplate(2, "Suite");
    addTemplatePanel(2, 2, "Door");
    go("Edit Template", "2", "1");
    QList<ManagerItem *> tiles = tilesOf(panelTab()->grid());
    QCOMPARE(tiles.size(), 2);
    QCOMPARE(tiles.at(0)->type(), int(PanelTile));
    QCOMPARE(tiles.at(0)->name(), QString("Door"));
    // Panel tiles carry no picture.
    QVERIFY(tiles.at(0)->iconName().isEmpty());

    QSignalSpy requests(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged);
    press(tiles.at(0));
    QCOMPARE(requests.at(0), QVariantList({"Template Panel Information", "Panel Information", "2", "2"}));
    go("Edit Template", "2", "0");
    requests.clear();
    press(tilesOf(panelTab()->grid()).last());
    // Only panel id 2 is taken, so the add tile offers 1.
    QCOMPARE(requests.at(0), QVariantList({"Template Panel Information", "Panel Information", "1", "2"}));
}

void TestRoomTemplates::tabDeletesAtOnce()
{
    addTemplate(2, "Suite");
    addTemplateLight(1, 2, "Bed");
    addTemplateLight(2, 2, "Desk");
    addTemplatePanel(1, 2, "Door");
    addTemplatePanel(2, 3, "Other template's");
    go("Edit Template", "2", "1");

    // Tab deletes are expected to act without any message box, as the box count checked below
    // shows.
    tilesOf(lightTab()->grid()).at(0)->deleteButton()->click();
    QCOMPARE(rows("tbl_template_light"), 1);
    QCOMPARE(rows("tbl_template_light", "template_light_id=2"), 1);
    QCOMPARE(tilesOf(lightTab()->grid()).size(), 2);

    tilesOf(panelTab()->grid()).at(0)->deleteButton()->click();
    QCOMPARE(rows("tbl_template_panel"), 1);
    // Only the other template's panel remains, and the tab is left with just its add tile.
    QCOMPARE(rows("tbl_template_panel", "room_template_id=3"), 1);
    QCOMPARE(tilesOf(panelTab()->grid()).size(), 1);
    QCOMPARE(boxesShown, 0);
}

void TestRoomTemplates::lightEditorInsertsANewLight()
{
    addTemplate(2, "Suite");
    go("Edit Template", "2", "1");
    press(tilesOf(lightTab()->grid()).last());
    MyDialog *editor = page("Template Light Information");
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->pageName(), QString("Light Information"));
    auto *name = editor->findChild<QtMaterialLineEdit *>("lineEditName");
    auto *type = editor->findChild<QtMaterialComboBox *>("comboBoxType");
    auto *picture = editor->findChild<ManagerItem *>("managerItemPicture");
    QVERIFY(name->text().isEmpty());
    // A new light starts with no name and the light_01_on picture.
    QCOMPARE(picture->iconName(), QString("light_01_on"));
    QStringList texts;
    QList<int> values;
    for (int i = 0; i < type->count(); ++i) {
        texts << type->itemText(i);
        values << type->itemData(i, Qt::UserRole).toInt();
    }
    QCOMPARE(texts, QStringList({"On/Off", "Adjust", "RGB", "HSB RGB", "Scene", "Dali DT8"}));
    // The combo's shown texts map to stored values by position; values 3 to 5 have no item.
    QCOMPARE(values, QList<int>({0, 1, 2, 6, 7, 8}));

    int family = -1;
    modal.answer<IconSelectDlg>([&family](IconSelectDlg &picker) {
        family = picker.iconType;
        // Tile index 6 is the seventh picture, expected to be light_07_on.
        press(picker.tiles().at(6));
        return picker.result();
    });
    press(picture);
    QCOMPARE(family, int(IconSelectLight));
    QCOMPARE(picture->iconName(), QString("light_07_on"));
    name->setText("Lamp 'A'");
    // Index 2 is "RGB", stored as value 2.
    type->setCurrentIndex(2);

    QSignalSpy requests(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged);
    editor->findChild<QtMaterialFlatButton *>("pushButtonSave")->click();
    // Saving returns to the template editor with "0", keeping its current tab.
    QCOMPARE(requests.at(0), QVariantList({"Edit Template", "Edit Template", "2", "0"}));
    // With no lights yet, the new light takes id 1.
    QCOMPARE(rows("tbl_template_light"), 1);
    const QString row = "select * from tbl_template_light where template_light_id=1 and room_template_id=2";
    QCOMPARE(textOf(row, "light_remark"), QString("Lamp 'A'"));
    QCOMPARE(queryIntValue(row, "light_type"), 2);
    QCOMPARE(textOf(row, "icon_name"), QString("light_07_on"));
    // Back in the editor, the tab lists it.
    QVERIFY(page("Edit Template")->isVisible());
    QCOMPARE(tilesOf(lightTab()->grid()).at(0)->name(), QString("Lamp 'A'"));
}

void TestRoomTemplates::lightEditorUpdatesInPlace()
{
    addTemplate(2, "Suite");
    addTemplateLight(6, 2, "Old", 4, "light_02_on");
    go("Template Light Information", "6", "2", "Light Information");
    MyDialog *editor = page("Template Light Information");
    QCOMPARE(editor->findChild<QtMaterialLineEdit *>("lineEditName")->text(), QString("Old"));
    // A stored kind without an item of its own shows, and is saved, as "On/Off".
    QCOMPARE(editor->findChild<QtMaterialComboBox *>("comboBoxType")->currentIndex(), 0);
    QCOMPARE(editor->findChild<ManagerItem *>("managerItemPicture")->iconName(), QString("light_02_on"));
    editor->findChild<QtMaterialLineEdit *>("lineEditName")->setText("x');--");
    editor->findChild<QtMaterialFlatButton *>("pushButtonSave")->click();
    QCOMPARE(rows("tbl_template_light"), 1);
    const QString row = "select * from tbl_template_light where template_light_id=6";
    QCOMPARE(textOf(row, "light_remark"), QString("x');--"));
    // The stored 4 is replaced by 0 on save, since the combo showed On/Off.
    QCOMPARE(queryIntValue(row, "light_type"), 0);
    QCOMPARE(textOf(row, "icon_name"), QString("light_02_on"));

    // A stored kind with an item is selected.
    QVERIFY(gDatabase.execSql("update tbl_template_light set light_type=7"));
    go("Template Light Information", "6", "2", "Light Information");
    QCOMPARE(editor->findChild<QtMaterialComboBox *>("comboBoxType")->currentText(), QString("Scene"));
}

void TestRoomTemplates::lightEditorRefusesAnEmptyName()
{
    addTemplate(2, "Suite");
    // Opens the editor for light 1 of template 2 directly, with no such light stored.
    go("Template Light Information", "1", "2", "Light Information");
    QSignalSpy toasts(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    QSignalSpy requests(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged);
    page("Template Light Information")->findChild<QtMaterialFlatButton *>("pushButtonSave")->click();
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.at(0).at(0).toString(), QString("Please input the complete content!"));
    // A refused save must not navigate back.
    QCOMPARE(requests.size(), 0);
    QCOMPARE(rows("tbl_template_light"), 0);
}

void TestRoomTemplates::panelEditorInsertsAndUpdates()
{
    addTemplate(2, "Suite");
    go("Edit Template", "2", "1");
    // Choosing the Panel tab first lets the return with "0" after saving be seen to land on it.
    page("Edit Template")->findChild<QtMaterialTabs *>("tabs")->setCurrentTab(1);
    press(tilesOf(panelTab()->grid()).last());
    MyDialog *editor = page("Template Panel Information");
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->objectName(), QString("PageSettingRoomTemplatePanelInformation"));
    auto *name = editor->findChild<QtMaterialLineEdit *>("lineEditName");
    QVERIFY(name->text().isEmpty());
    name->setText("O'Hara");
    QSignalSpy requests(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged);
    editor->findChild<QtMaterialFlatButton *>("pushButtonSave")->click();
    QCOMPARE(requests.at(0), QVariantList({"Edit Template", "Edit Template", "2", "0"}));
    QCOMPARE(
        textOf("select * from tbl_template_panel where template_panel_id=1 and room_template_id=2", "panel_remark"),
        QString("O'Hara"));
    // Back on the tab it showed.
    QVERIFY(panelTab()->isVisible());

    // Reopening the saved panel uses the same editor page object, so the same name field now shows
    // the stored text.
    press(tilesOf(panelTab()->grid()).at(0));
    QCOMPARE(name->text(), QString("O'Hara"));
    name->setText("Door");
    editor->findChild<QtMaterialFlatButton *>("pushButtonSave")->click();
    // The second save updates the row instead of adding one.
    QCOMPARE(rows("tbl_template_panel"), 1);
    QCOMPARE(textOf("select * from tbl_template_panel", "panel_remark"), QString("Door"));
}

void TestRoomTemplates::panelEditorRefusesAnEmptyName()
{
    // No template is seeded; the refusal toast is expected and no row.
    go("Template Panel Information", "1", "2", "Panel Information");
    QSignalSpy toasts(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    page("Template Panel Information")->findChild<QtMaterialFlatButton *>("pushButtonSave")->click();
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.at(0).at(0).toString(), QString("Please input the complete content!"));
    QCOMPARE(rows("tbl_template_panel"), 0);
}

void TestRoomTemplates::failedSavesShowItAndChangeNothing()
{
    addTemplate(2, "Suite", "room_9");
    addTemplateLight(1, 2, "Desk");
    addTemplatePanel(1, 2, "Door");
    // Each trigger aborts one statement kind on one table, so every save and delete path below
    // fails inside the database.
    for (const char *statement :
         {"insert on tbl_room_template", "update on tbl_room_template", "insert on tbl_template_light",
          "update on tbl_template_panel", "delete on tbl_template_light"})
        QVERIFY(gDatabase.execSql(QString("create trigger \"refuse %1\" before %1 begin select raise(abort, "
                                          "'refused'); end")
                                      .arg(statement)));
    QSignalSpy toasts(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    QSignalSpy requests(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged);
    // Yields an empty string when no toast came, so a missing toast fails the comparison instead
    // of indexing an empty list.
    const auto lastToast = [&toasts] { return toasts.isEmpty() ? QString() : toasts.last().at(0).toString(); };

    // The template editor's name and picture, saved when it is left: the page is left, the row kept.
    go("Edit Template", "2", "1");
    page("Edit Template")->findChild<QtMaterialLineEdit *>("lineEditName")->setText("Renamed");
    // The move to the templates page still happens; only the write fails.
    go("Room Template");
    QCOMPARE(lastToast(), QString("Save failed!"));
    QVERIFY(templatesPage()->isVisible());
    QCOMPARE(textOf("select * from tbl_room_template where room_template_id=2", "room_template_name"),
             QString("Suite"));
    QCOMPARE(textOf("select * from tbl_room_template where room_template_id=2", "room_template_icon_name"),
             QString("room_9"));

    // The add dialog stays open and tells it in its own toast.
    QStringList dialogToasts;
    int result = -1;
    modal.answer<RoomTemplateAddDlg>([&](RoomTemplateAddDlg &dialog) {
        connect(&dialog, &MyDialog::signalsInformation, [&dialogToasts](QString text) { dialogToasts << text; });
        dialog.findChild<QtMaterialLineEdit *>("lineEditName")->setText("New");
        dialog.findChild<QtMaterialFlatButton *>("pushButtonAdd")->click();
        result = dialog.result();
        return result;
    });
    press(tilesOf(templatesPage()->grid()).last());
    QCOMPARE(dialogToasts, QStringList("Save failed!"));
    QCOMPARE(result, int(QDialog::Rejected));
    // Only the seeded template remains.
    QCOMPARE(rows("tbl_room_template"), 1);

    // A new template light: the editor stays.
    go("Template Light Information", "2", "2", "Light Information");
    MyDialog *lightEditor = page("Template Light Information");
    lightEditor->findChild<QtMaterialLineEdit *>("lineEditName")->setText("Lamp");
    requests.clear();
    toasts.clear();
    lightEditor->findChild<QtMaterialFlatButton *>("pushButtonSave")->click();
    QCOMPARE(lastToast(), QString("Save failed!"));
    QCOMPARE(requests.size(), 0);
    QVERIFY(lightEditor->isVisible());
    // Only the seeded light remains.
    QCOMPARE(rows("tbl_template_light"), 1);

    // A template panel's new name: the editor stays, the old name is kept.
    go("Template Panel Information", "1", "2", "Panel Information");
    MyDialog *panelEditor = page("Template Panel Information");
    panelEditor->findChild<QtMaterialLineEdit *>("lineEditName")->setText("Window");
    requests.clear();
    toasts.clear();
    panelEditor->findChild<QtMaterialFlatButton *>("pushButtonSave")->click();
    QCOMPARE(lastToast(), QString("Save failed!"));
    QCOMPARE(requests.size(), 0);
    // The panel keeps its old name.
    QCOMPARE(textOf("select * from tbl_template_panel where template_panel_id=1", "panel_remark"), QString("Door"));

    // A light the tab could not delete keeps its row and its tile.
    go("Edit Template", "2", "1");
    toasts.clear();
    tilesOf(lightTab()->grid()).at(0)->deleteButton()->click();
    QCOMPARE(lastToast(), QString("Delete failed!"));
    QCOMPARE(rows("tbl_template_light"), 1);
    QCOMPARE(tilesOf(lightTab()->grid()).size(), 2);
    // The refused delete leaves no transaction open.
    QCOMPARE(gDatabase.transactionDepth(), 0);
}

QTEST_MAIN(TestRoomTemplates)
#include "tst_roomtemplates.moc"
