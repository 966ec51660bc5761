// Room templates with their lights and panels as the pages read and write them, on a fresh project.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/templatestore.h"
#include "tests/support/homeproject.h"
#include "tests/support/projectfixture.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Inserts a template row straight through the fixture rather than through TemplateStore, so each
// test builds its state without depending on the code under test. The icon defaults to "room_1",
// the same icon that addedTemplateTakesTheLowestFreeId expects a newly added template to get.
void addTemplateRow(int id, const QString &name, const QString &icon = "room_1")
{
    // A failed QVERIFY in a void helper records the failure and returns from the helper only; the
    // calling test keeps running, but it is already marked failed.
    QVERIFY(projectfixture::insertRow(
        "tbl_room_template",
        {{"room_template_id", id}, {"room_template_name", name}, {"room_template_icon_name", icon}}));
}

// A light is keyed by the pair of template id and light id, so the same lightId can exist under
// two templates. The icon name is built from the id: lightId 1 gives "light_01_on", which
// lightsOfATemplate reads back.
void addLightRow(int templateId, int lightId, const QString &remark, int type = 0)
{
    QVERIFY(
        projectfixture::insertRow("tbl_template_light", {{"room_template_id", templateId},
                                                         {"template_light_id", lightId},
                                                         {"light_type", type},
                                                         {"light_remark", remark},
                                                         {"icon_name", "light_0" + QString::number(lightId) + "_on"}}));
}

// A panel is keyed like a light, by template id and panel id, so several templates can each have a
// panel 1.
void addPanelRow(int templateId, int panelId, const QString &remark)
{
    QVERIFY(projectfixture::insertRow(
        "tbl_template_panel",
        {{"room_template_id", templateId}, {"template_panel_id", panelId}, {"panel_remark", remark}}));
}

// Installs an SQLite trigger that aborts every `when` statement on `table` with the message
// "refused". This makes one chosen write step fail while everything else still works. The trigger
// name joins both arguments, for example refuse_delete_tbl_room, so the two "delete template" data
// rows create different triggers.
void refuse(const QString &when, const QString &table)
{
    QVERIFY(gDatabase.execSql(QString("create trigger refuse_%1_%2 before %1 on %2 begin select raise(abort, "
                                      "'refused'); end")
                                  .arg(when, table)));
}

// Every row of the three template tables and the rooms, as text, for comparing before and after.
QStringList snapshot()
{
    // Besides the template tables, the snapshot covers rooms, regions, floors and room lights, so
    // a rollback that missed any table remove touches would show up in the comparison.
    QStringList lines;
    for (const char *table : {"tbl_room_template", "tbl_template_light", "tbl_template_panel", "tbl_room", "tbl_region",
                              "tbl_floor", "tbl_light"}) {
        // Each table is read ordered by its id column, so two snapshots of the same data match
        // whatever order SQLite returns the rows in.
        QSqlQuery query = gDatabase.querySql(QString("select * from %1 order by id").arg(table));
        while (query.next()) {
            QStringList values;
            // Every column is turned into text and joined with '|'. The table-name prefix keeps
            // equal rows from different tables apart.
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i).toString();
            lines << QString(table) + ":" + values.join('|');
        }
    }
    return lines;
}

// The folder where the test expects template and room pictures, named after the icon plus ".png",
// to be created and deleted.
QString folder()
{
    return gAppDirPath + "/database/Home";
}

// The content is only filler. The file's existence is what the tests check after remove runs or is
// refused.
void touch(const QString &name)
{
    QFile file(folder() + "/" + name);
    // Failing to create the picture fails the test here, before any deletion check could pass by
    // accident.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("png");
}

} // namespace

// Every test expects to begin with no templates: templatesComeByTheirId expects any() to be false,
// and addedTemplateTakesTheLowestFreeId expects id 1 to be free.
class TestTemplateStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void templatesComeByTheirId();
    void addedTemplateTakesTheLowestFreeId();
    void nameAndPictureAreSavedAsTyped();
    void lightsOfATemplate();
    void lightIsAddedUpdatedAndDeletedInItsTemplateOnly();
    void panelsOfATemplate();
    void panelIsAddedUpdatedAndDeletedInItsTemplateOnly();
    void deleteTakesTheRoomsBuiltFromTheTemplate();
    void refusedWritesChangeNothing_data();
    void refusedWritesChangeNothing();
    void failedReadsTellTheirReason();

private:
    // The project the tests open and close; its three calls below are the whole setup and
    // teardown.
    HomeProject m_project;
};

void TestTemplateStore::initTestCase()
{
    // Runs once for the whole test run, before the first init.
    m_project.useFreshHome();
}

void TestTemplateStore::init()
{
    // Runs before every test function, so each one works on a started project.
    m_project.start();
}

void TestTemplateStore::cleanup()
{
    // Qt calls cleanup after every test function, failed ones included, so the project is closed
    // before the next init starts it again.
    m_project.close();
}

void TestTemplateStore::templatesComeByTheirId()
{
    // StoreRead separates a failed query (ok() false) from a successful answer. Both are checked,
    // so "no templates" has to come back as ok with the value false.
    const StoreRead<bool> none = TemplateStore::any();
    QVERIFY(none.ok());
    QVERIFY(!*none);
    // Template 3 is inserted before template 1, so the id order that all() returns below is really
    // exercised. The name with an apostrophe and a percent sign must come back unchanged.
    addTemplateRow(3, "Suite", "photo_Template_3");
    addTemplateRow(1, "It's 100%");
    QVERIFY(*TemplateStore::any());

    const StoreRead<QVector<RoomTemplateRow>> read = TemplateStore::all();
    QVERIFY(read.ok());
    const QVector<RoomTemplateRow> rows = *read;
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).templateId, 1);
    QCOMPARE(rows.at(0).name, QString("It's 100%"));
    QCOMPARE(rows.at(1).templateId, 3);
    QCOMPARE(rows.at(1).iconName, QString("photo_Template_3"));

    // Dereferencing the StoreRead gives the optional row; an id that exists yields a filled
    // optional.
    const std::optional<RoomTemplateRow> row = *TemplateStore::read(3);
    QVERIFY(row);
    QCOMPARE(row->name, QString("Suite"));
    // A missing id is a successful read with an empty optional, not an error.
    const StoreRead<std::optional<RoomTemplateRow>> missing = TemplateStore::read(2);
    QVERIFY(missing.ok());
    QVERIFY(!missing->has_value());
}

void TestTemplateStore::addedTemplateTakesTheLowestFreeId()
{
    // Id 2 is already taken. The first add fills the gap at 1; the next one, with 1 and 2 taken,
    // gets 3.
    addTemplateRow(2, "Two");
    int id = 0;
    QString error;
    // The name contains a quote and an SQL comment marker. Reading it back word for word below
    // shows that it is stored as data.
    QVERIFY(TemplateStore::add("O'Hara x');--", id, error));
    QCOMPARE(id, 1);
    // A name of only spaces is accepted and is not trimmed, as the read of template 3 confirms.
    QVERIFY(TemplateStore::add("  ", id, error));
    QCOMPARE(id, 3);
    std::optional<RoomTemplateRow> row = *TemplateStore::read(1);
    QVERIFY(row);
    QCOMPARE(row->name, QString("O'Hara x');--"));
    // A template created by add gets "room_1" as its picture.
    QCOMPARE(row->iconName, QString("room_1"));
    row = *TemplateStore::read(3);
    QVERIFY(row);
    QCOMPARE(row->name, QString("  "));
}

void TestTemplateStore::nameAndPictureAreSavedAsTyped()
{
    addTemplateRow(1, "Old", "room_4");
    addTemplateRow(2, "Other");
    QString error;
    QVERIFY(TemplateStore::saveNameAndPicture(1, "50% 'new'", "photo_Template_1", error));
    std::optional<RoomTemplateRow> row = *TemplateStore::read(1);
    QVERIFY(row);
    QCOMPARE(row->name, QString("50% 'new'"));
    QCOMPARE(row->iconName, QString("photo_Template_1"));
    // A null QString is stored and reads back as the empty string.
    QVERIFY(TemplateStore::saveNameAndPicture(1, QString(), "room_4", error));
    row = *TemplateStore::read(1);
    QVERIFY(row);
    QCOMPARE(row->name, QString(""));
    // Template 2 still has its old name, so the save touched only the addressed row.
    row = *TemplateStore::read(2);
    QVERIFY(row);
    QCOMPARE(row->name, QString("Other"));
    // A missing template changes nothing and is no failure.
    QVERIFY(TemplateStore::saveNameAndPicture(9, "x", "room_1", error));
    // The row count stays at the two set up above, so saving a missing id does not insert a row.
    QCOMPARE(projectfixture::rowCount("tbl_room_template"), 2);
}

void TestTemplateStore::lightsOfATemplate()
{
    // Lights 3 and 1 of template 1 are inserted in that order, plus a light of template 2.
    // lights(1) must therefore filter by template and sort by light id: 1 (Strip, type 2), then 3.
    addLightRow(1, 3, "Desk", 1);
    addLightRow(1, 1, "Strip", 2);
    addLightRow(2, 2, "Other's");
    const QVector<TemplateLightRow> lights = *TemplateStore::lights(1);
    QCOMPARE(lights.size(), 2);
    QCOMPARE(lights.at(0).templateLightId, 1);
    QCOMPARE(lights.at(0).type, 2);
    QCOMPARE(lights.at(0).remark, QString("Strip"));
    QCOMPARE(lights.at(0).iconName, QString("light_01_on"));
    QCOMPARE(lights.at(1).templateLightId, 3);
    // A template with no lights gives an empty vector, not a failed read.
    QVERIFY(TemplateStore::lights(3)->isEmpty());

    const std::optional<TemplateLightRow> light = *TemplateStore::readLight(2, 2);
    QVERIFY(light);
    QCOMPARE(light->remark, QString("Other's"));
    // Light 2 exists only under template 2, so looking it up under template 1 misses; the lookup
    // uses both keys.
    const StoreRead<std::optional<TemplateLightRow>> missing = TemplateStore::readLight(1, 2);
    QVERIFY(missing.ok());
    QVERIFY(!missing->has_value());
}

void TestTemplateStore::lightIsAddedUpdatedAndDeletedInItsTemplateOnly()
{
    // Template 2 owns a light with the same id 1, so every step below must affect only template
    // 1's light.
    addLightRow(2, 1, "Other template's");
    QString error;
    // The fields are given in the order id, type, remark, icon, as the reads below confirm: type
    // 7, remark "Lamp 'A'", icon "light_07_on".
    QVERIFY(TemplateStore::addLight(1, {1, 7, "Lamp 'A'", "light_07_on"}, error));
    std::optional<TemplateLightRow> light = *TemplateStore::readLight(1, 1);
    QVERIFY(light);
    QCOMPARE(light->type, 7);
    QCOMPARE(light->remark, QString("Lamp 'A'"));
    QCOMPARE(light->iconName, QString("light_07_on"));

    // Update replaces type, remark and icon together; each one is checked against its new value.
    QVERIFY(TemplateStore::updateLight(1, {1, 0, "x');--", "light_02_on"}, error));
    light = *TemplateStore::readLight(1, 1);
    QVERIFY(light);
    QCOMPARE(light->type, 0);
    QCOMPARE(light->remark, QString("x');--"));
    QCOMPARE(light->iconName, QString("light_02_on"));
    light = *TemplateStore::readLight(2, 1);
    QVERIFY(light);
    QCOMPARE(light->remark, QString("Other template's"));

    // After the delete, only template 2's light is left.
    QVERIFY(TemplateStore::deleteLight(1, 1, error));
    QCOMPARE(projectfixture::rowCount("tbl_template_light"), 1);
    QCOMPARE(projectfixture::rowCount("tbl_template_light", "room_template_id=2"), 1);
}

void TestTemplateStore::panelsOfATemplate()
{
    // Panel 2 is inserted before panel 1, so the read must sort by panel id: Door (1), then Bed
    // (2). The panel of template 3 must be left out.
    addPanelRow(1, 2, "Bed");
    addPanelRow(1, 1, "Door");
    addPanelRow(3, 1, "Other's");
    const QVector<TemplatePanelRow> panels = *TemplateStore::panels(1);
    QCOMPARE(panels.size(), 2);
    QCOMPARE(panels.at(0).templatePanelId, 1);
    QCOMPARE(panels.at(0).remark, QString("Door"));
    QCOMPARE(panels.at(1).remark, QString("Bed"));

    const std::optional<TemplatePanelRow> panel = *TemplateStore::readPanel(3, 1);
    QVERIFY(panel);
    QCOMPARE(panel->remark, QString("Other's"));
    // Template 3 has only panel 1, so panel 2 is a successful miss.
    const StoreRead<std::optional<TemplatePanelRow>> missing = TemplateStore::readPanel(3, 2);
    QVERIFY(missing.ok());
    QVERIFY(!missing->has_value());
}

void TestTemplateStore::panelIsAddedUpdatedAndDeletedInItsTemplateOnly()
{
    addPanelRow(2, 1, "Other template's");
    QString error;
    // The add is followed at once by an update, so the read shows "Door 100%": the update replaced
    // the added remark.
    QVERIFY(TemplateStore::addPanel(1, {1, "O'Hara"}, error));
    QVERIFY(TemplateStore::updatePanel(1, {1, "Door 100%"}, error));
    std::optional<TemplatePanelRow> panel = *TemplateStore::readPanel(1, 1);
    QVERIFY(panel);
    QCOMPARE(panel->remark, QString("Door 100%"));
    panel = *TemplateStore::readPanel(2, 1);
    QVERIFY(panel);
    QCOMPARE(panel->remark, QString("Other template's"));
    // Deleting panel 1 of template 1 leaves exactly one row, the one belonging to template 2.
    QVERIFY(TemplateStore::deletePanel(1, 1, error));
    QCOMPARE(projectfixture::rowCount("tbl_template_panel"), 1);
    QCOMPARE(projectfixture::rowCount("tbl_template_panel", "room_template_id=2"), 1);
}

void TestTemplateStore::deleteTakesTheRoomsBuiltFromTheTemplate()
{
    addTemplateRow(1, "Suite", "photo_Template_1");
    addTemplateRow(2, "Single");
    addLightRow(1, 1, "Desk");
    addLightRow(2, 1, "Desk");
    addPanelRow(1, 1, "Door");
    addPanelRow(2, 1, "Door");
    // Rooms 1 and 2 of template 1 share region 1 with room 3 of template 2; room 2 alone uses floor 2.
    QVERIFY(projectfixture::insertRow("tbl_region", {{"region_id", 1}, {"region_name", "A"}}));
    // Floor 1 is used by rooms 1 and 3, floor 2 only by room 2.
    QVERIFY(projectfixture::insertRow("tbl_floor", {{"floor_id", 1}, {"region_id", 1}, {"floor_name", "1"}}));
    QVERIFY(projectfixture::insertRow("tbl_floor", {{"floor_id", 2}, {"region_id", 1}, {"floor_name", "2"}}));
    // Each entry is room, floor, template: rooms 1 and 2 are built from template 1, room 3 from
    // template 2.
    const int rooms[][3] = {{1, 1, 1}, {2, 2, 1}, {3, 1, 2}}; // room, floor, template
    for (const auto &room : rooms)
        QVERIFY(projectfixture::insertRow("tbl_room", {{"room_id", room[0]},
                                                       {"room_name", "r"},
                                                       {"floor_id", room[1]},
                                                       {"region_id", 1},
                                                       {"room_template_id", room[2]}}));
    // Every room gets one light, all with light_id 1, so these rows differ only by room.
    for (const auto &room : rooms)
        QVERIFY(projectfixture::insertRow("tbl_light", {{"light_id", 1}, {"room_id", room[0]}, {"rgb", 0}}));
    // Pictures exist for template 1, template 2 and room 1 only. Room 2 has none, and remove must
    // still succeed without it.
    touch("photo_Template_1.png");
    touch("photo_Template_2.png");
    touch("photo_Room_1.png");

    QString error;
    QVERIFY(TemplateStore::remove(1, error));
    // On success the error stays empty and no transaction is left open.
    QVERIFY(error.isEmpty());
    QCOMPARE(gDatabase.transactionDepth(), 0);
    QCOMPARE(projectfixture::rowCount("tbl_room_template"), 1);
    QCOMPARE(projectfixture::rowCount("tbl_room_template", "room_template_id=2"), 1);
    QCOMPARE(projectfixture::rowCount("tbl_template_light"), 1);
    QCOMPARE(projectfixture::rowCount("tbl_template_panel"), 1);
    // Rooms 1 and 2 go with their template; room 3 remains.
    QCOMPARE(projectfixture::rowCount("tbl_room"), 1);
    QCOMPARE(projectfixture::rowCount("tbl_room", "room_id=3"), 1);
    QCOMPARE(projectfixture::rowCount("tbl_light"), 1);
    // One floor and the region remain. Floor 2 was used only by room 2, while room 3 still uses
    // floor 1 and region 1.
    QCOMPARE(projectfixture::rowCount("tbl_floor"), 1);
    QCOMPARE(projectfixture::rowCount("tbl_region"), 1);
    // The template's picture and its room's picture are deleted; template 2's picture is kept.
    QVERIFY(!QFile::exists(folder() + "/photo_Template_1.png"));
    QVERIFY(!QFile::exists(folder() + "/photo_Room_1.png"));
    QVERIFY(QFile::exists(folder() + "/photo_Template_2.png"));

    // A template without rooms, lights or panels goes all the same.
    QVERIFY(TemplateStore::remove(2, error));
    // Removing template 2 also removes room 3, the last room built from it.
    QCOMPARE(projectfixture::rowCount("tbl_room_template"), 0);
    QCOMPARE(projectfixture::rowCount("tbl_room"), 0);
}

void TestTemplateStore::refusedWritesChangeNothing_data()
{
    // Each data row gives the statement the trigger refuses, the table it watches, and the index
    // of the store call in the test's switch.
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("write");
    QTest::newRow("add template") << "insert"
                                  << "tbl_room_template" << 0;
    QTest::newRow("save template") << "update"
                                   << "tbl_room_template" << 1;
    QTest::newRow("add light") << "insert"
                               << "tbl_template_light" << 2;
    QTest::newRow("update light") << "update"
                                  << "tbl_template_light" << 3;
    QTest::newRow("delete light") << "delete"
                                  << "tbl_template_light" << 4;
    QTest::newRow("add panel") << "insert"
                               << "tbl_template_panel" << 5;
    QTest::newRow("update panel") << "update"
                                  << "tbl_template_panel" << 6;
    QTest::newRow("delete panel") << "delete"
                                  << "tbl_template_panel" << 7;
    // The template's own row is the last step of its deletion: the rooms deleted before come back.
    QTest::newRow("delete template, last step") << "delete"
                                                << "tbl_room_template" << 8;
    // A refusal on tbl_room hits an earlier step of remove than the template's own row. Both data
    // rows run write 8, which the switch handles in its default branch.
    QTest::newRow("delete template, its room") << "delete"
                                               << "tbl_room" << 8;
}

void TestTemplateStore::refusedWritesChangeNothing()
{
    QFETCH(QString, when);
    QFETCH(QString, table);
    QFETCH(int, write);
    // One template with a light, a panel, a room, a room light and two pictures: enough for every
    // write in the switch to touch real rows.
    addTemplateRow(1, "Suite", "photo_Template_1");
    addLightRow(1, 1, "Desk");
    addPanelRow(1, 1, "Door");
    QVERIFY(projectfixture::insertRow("tbl_region", {{"region_id", 1}, {"region_name", "A"}}));
    QVERIFY(projectfixture::insertRow("tbl_floor", {{"floor_id", 1}, {"region_id", 1}, {"floor_name", "1"}}));
    QVERIFY(projectfixture::insertRow(
        "tbl_room", {{"room_id", 1}, {"room_name", "r"}, {"floor_id", 1}, {"region_id", 1}, {"room_template_id", 1}}));
    QVERIFY(projectfixture::insertRow("tbl_light", {{"light_id", 1}, {"room_id", 1}, {"rgb", 0}}));
    touch("photo_Template_1.png");
    touch("photo_Room_1.png");
    // The snapshot is taken before the trigger is installed, so it shows the state every refused
    // write must leave behind.
    const QStringList before = snapshot();
    refuse(when, table);

    QString error;
    // stored starts true, so a write that was never called would still fail the check below.
    bool stored = true;
    switch (write) {
    case 0: {
        int id = 0;
        stored = TemplateStore::add("New", id, error);
        break;
    }
    case 1:
        stored = TemplateStore::saveNameAndPicture(1, "New", "room_2", error);
        break;
    case 2:
        // The new light uses id 2, so the only thing that can make this insert fail is the
        // trigger, not a clash with light 1.
        stored = TemplateStore::addLight(1, {2, 1, "New", "light_02_on"}, error);
        break;
    case 3:
        stored = TemplateStore::updateLight(1, {1, 1, "New", "light_02_on"}, error);
        break;
    case 4:
        stored = TemplateStore::deleteLight(1, 1, error);
        break;
    case 5:
        // Panel 2 is new for the same reason: only the trigger can refuse the insert.
        stored = TemplateStore::addPanel(1, {2, "New"}, error);
        break;
    case 6:
        stored = TemplateStore::updatePanel(1, {1, "New"}, error);
        break;
    case 7:
        stored = TemplateStore::deletePanel(1, 1, error);
        break;
    default:
        stored = TemplateStore::remove(1, error);
        break;
    }
    // Every refused write must report failure and carry the database's "refused" text, which is
    // also printed if the check fails.
    QVERIFY(!stored);
    QVERIFY2(error.contains("refused"), qPrintable(error));
    // No transaction may be left open after a failure.
    QCOMPARE(gDatabase.transactionDepth(), 0);
    // An equal snapshot means any partial step, such as rooms deleted before the template row was
    // refused, was undone.
    QCOMPARE(snapshot(), before);
    // The pictures survive a refused remove, whichever step was refused.
    QVERIFY(QFile::exists(folder() + "/photo_Template_1.png"));
    QVERIFY(QFile::exists(folder() + "/photo_Room_1.png"));
}

void TestTemplateStore::failedReadsTellTheirReason()
{
    // A template row exists before the tables are dropped, so a read that ignored the failure
    // could not pass by finding nothing.
    addTemplateRow(1, "Suite");
    QVERIFY(gDatabase.execSql("drop table tbl_room_template"));
    QVERIFY(gDatabase.execSql("drop table tbl_template_light"));
    QVERIFY(gDatabase.execSql("drop table tbl_template_panel"));

    // With the tables gone, every read must report ok() false with a non-empty reason instead of
    // an empty result.
    const StoreRead<bool> has = TemplateStore::any();
    QVERIFY(!has.ok());
    QVERIFY(!has.error().isEmpty());
    const StoreRead<QVector<RoomTemplateRow>> templates = TemplateStore::all();
    QVERIFY(!templates.ok());
    QVERIFY(!templates.error().isEmpty());
    const StoreRead<std::optional<RoomTemplateRow>> row = TemplateStore::read(1);
    QVERIFY(!row.ok());
    QVERIFY(!row.error().isEmpty());
    const StoreRead<QVector<TemplateLightRow>> lights = TemplateStore::lights(1);
    QVERIFY(!lights.ok());
    QVERIFY(!lights.error().isEmpty());
    const StoreRead<QVector<TemplatePanelRow>> panels = TemplateStore::panels(1);
    QVERIFY(!panels.ok());
    QVERIFY(!panels.error().isEmpty());
}

QTEST_GUILESS_MAIN(TestTemplateStore)
#include "tst_templatestore.moc"
