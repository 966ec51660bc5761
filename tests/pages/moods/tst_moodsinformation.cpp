// The mood information editor in the station's own window: its entry, the device boxes, Save with the snapshots of
// the room's devices, the way to the command editor and back, and the removal of the commands of a mood that was
// never saved once the page has left the menu bar's history; observed in the database.

#include "pages/moods/pagesettingroommanagermoodsinformation.h"

#include "app/pagetable.h"
#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmaterialcheckbox.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "pages/pickers/iconstyledlg.h"
#include "pages/pickers/iconstyleitem.h"
#include "pages/pickers/picturechoice.h"
#include "resources/stationresources.h"
#include "shell/mainwindow.h"
#include "shell/manageritem.h"
#include "shell/menubar.h"
#include "tests/support/chosenpictures.h"
#include "tests/support/framedispatcher.h"
#include "tests/support/messagemodel.h"
#include "tests/support/modalanswers.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/projectfixture.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testdisk.h"
#include "tests/support/testenv.h"
#include "tests/support/testpages.h"
#include "tests/support/testtones.h"
#include "tests/support/windowwithcalls.h"

#include <QBuffer>
#include <QImage>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Columns read from both tbl_light and tbl_mood_light_status, so a snapshot row and its source row
// compare list for list; index 2 is the remark and index 6 the icon for on, which
// saveWritesMoodAndSnapshots checks by position.
const QStringList lightColumns = {"light_id",
                                  "light_type",
                                  "light_remark",
                                  "subnet_id",
                                  "device_id",
                                  "channel",
                                  "icon_name_of_light_on",
                                  "icon_name_of_light_off",
                                  "brightness",
                                  "us_id",
                                  "fade",
                                  "rgb",
                                  "original_type",
                                  "room_id"};
// Columns shared by tbl_air_conditioner and tbl_mood_air_conditioner_status, in one fixed order,
// so climate snapshots compare with their source rows value by value.
const QStringList climateColumns = {"air_conditioner_no",
                                    "air_conditioner_type",
                                    "remark",
                                    "subnet_id",
                                    "device_id",
                                    "channel",
                                    "status",
                                    "mode",
                                    "speed",
                                    "current_temperature",
                                    "current_cool_temperature",
                                    "current_heat_temperature",
                                    "current_auto_temperature",
                                    "current_dry_temperature",
                                    "temperature_unit",
                                    "original_type",
                                    "room_id"};

// The named columns of every row of the statement, values as stored.
QList<QVariantList> rowsOf(const QString &sql, const QVariantList &values, const QStringList &columns)
{
    // Rows keep the order the statement gives; without an order by, that is whatever order the
    // store returns.
    QList<QVariantList> rows;
    QSqlQuery query = gDatabase.querySql(sql, values);
    while (query.next()) {
        QVariantList row;
        for (const QString &column : columns)
            row << query.value(column);
        rows << row;
    }
    return rows;
}

// Gives the name, the icon and then the eight flags light, ac1, ac2, floor heat 1, floor heat 2,
// curtain, audio and diy, in the order tests write them in their expected lists.
QVariantList moodRow(int moodId, int roomId)
{
    const QList<QVariantList> rows =
        rowsOf("select * from tbl_mood where mood_id=? and room_id=?", {moodId, roomId},
               {"mood_name", "mood_icon_name", "light_bool", "ac1_bool", "ac2_bool", "floor_heat1_bool",
                "floor_heat2_bool", "curtain_bool", "audio_bool", "diy_bool"});
    // Anything but exactly one row yields a one-element list holding the count, e.g. {0} when the
    // mood is missing or {2} for a duplicate, so the comparison fails and shows why.
    return rows.size() == 1 ? rows.first() : QVariantList{rows.size()};
}

bool addCommand(int moodId, int roomId, int commandId)
{
    // Only command_id, mood_id and room_id vary; subnet 1, device 20, type 85 and parameters
    // 1,2,0,0 are fixed, since the tests count these rows and never read their content.
    return gDatabase.execSql("insert into tbl_mood_command(command_id,mood_id,subnet_id,device_id,command_type,prm1,"
                             "prm2,prm3,prm4,room_id) values(?,?,1,20,85,1,2,0,0,?)",
                             {commandId, moodId, roomId});
}

// Tiles lie in kinetic scrolling canvases that hold a press back; the click is given as the tile's own signal.
void press(DynamicWidget *tile)
{
    // On failure QVERIFY returns from this helper only; the calling test goes on and fails at its
    // next check.
    QVERIFY(tile);
    emit tile->signalsPressed();
}

// An unreadable or missing file gives an empty array, so a missing file and an empty one compare
// equal; pictureThatIsNoPictureIsRefused relies on this when no gallery picture existed before.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Clicks every row of the style dialog whose style matches, then hands back the dialog's result,
// which the modal answer returns as the dialog's outcome.
int pressStyle(IconStyleDlg &dialog, int style)
{
    for (IconStyleItem *row : dialog.findChildren<IconStyleItem *>()) {
        if (row->style() == style)
            QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    }
    return dialog.result();
}

} // namespace

// Each test gets a fresh project, two rooms and a new window from init, and loses the window in
// cleanup; home and the signal hooks are set once in initTestCase and serve the whole run.
class TestMoodsInformation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newMoodOpensEmpty();
    void boxNeedsItsDevice_data();
    void boxNeedsItsDevice();
    void iconPressTogglesItsBox();
    void incompleteMoodIsRefused_data();
    void incompleteMoodIsRefused();
    void saveWritesMoodAndSnapshots();
    void saveAgainReplacesSnapshots();
    void moodOfCommandsOnly();
    void storedMoodOpensWithItsValues();
    void commandEditorRoundTripKeepsTheForm();
    void unsavedMoodLosesItsCommandsWhenLeftBehind();
    void savedMoodKeepsItsCommands();
    void galleryPictureOfUnsavedMoodStays();
    void pictureThatIsNoPictureIsRefused_data();
    void pictureThatIsNoPictureIsRefused();
    void failedSaveChangesNothing();
    void refusedRemovalKeepsCommandsUntilItWorks();

private:
    // Pages are switched by the same signal the navigations hook records, so navigations also
    // holds the tests' own moves; a last entry equal to the test's own openMood means the page
    // moved nowhere afterwards.
    void go(const QString &id, const QString &prm1 = QString(), const QString &prm2 = QString())
    {
        emit gBroadcastSocket.signalsPageIdChanged(id, id, prm1, prm2);
    }
    // Tests open with reset "1"; the command editor comes back with "0", and the form then keeps
    // what was typed, as commandEditorRoundTripKeepsTheForm shows.
    void openMood(int moodId, const QString &reset = "1") { go("Moods Information", moodPrm(moodId), reset); }
    // Mood and room joined by a dash, e.g. mood 7 in room 3 gives "7-3".
    QString moodPrm(int moodId) const { return QString("%1-%2").arg(moodId).arg(roomId); }
    PageSettingRoomManagerMoodsInformation *page() const
    {
        // qobject_cast gives null if the page with that id is of another type.
        return qobject_cast<PageSettingRoomManagerMoodsInformation *>(window->page("Moods Information"));
    }
    // Callers use the result straight away, so the warning naming the missing widget and page
    // appears in the log just before the null is used.
    template <class T> T *child(const QString &name, const QString &pageId = "Moods Information") const
    {
        T *widget = window->page(pageId)->findChild<T *>(name);
        if (!widget)
            qWarning() << "no" << name << "on" << pageId;
        return widget;
    }
    // Object names are "checkBox" followed by the group, e.g. "checkBoxAC1" or
    // "checkBoxFloorHeat1".
    QtMaterialCheckBox *box(const QString &group) const { return child<QtMaterialCheckBox>("checkBox" + group); }
    QtMaterialLineEdit *nameField() const { return child<QtMaterialLineEdit>("lineEditMoodName"); }
    ManagerItem *pictureTile() const { return child<ManagerItem>("managerItemPicture"); }
    void save() { child<QtMaterialFlatButton>("pushButtonSave")->click(); }
    void addDevices(const QString &setup);

    // Temporary home for the whole run; each init prepares the project inside it again.
    QTemporaryDir home;
    QScopedPointer<MainWindow> window;
    // Texts of the station's information signal, i.e. the toasts shown to the user; cleared in
    // init.
    QStringList toasts;
    // Each page change as "id/prm1/prm2", e.g. "Edit Room/3/0"; cleared in init.
    QStringList navigations;
    int roomId = 0;
    int otherRoomId = 0;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

void TestMoodsInformation::initTestCase()
{
    testenv::useFreshHome(home);
    initStationResources();
    registerStationPages(testpages::table(), &testmessages::model(), testmessages::readWatch(),
                         testframes::dispatcher(), testdisk::disk());
    // With this as context, the hooks are disconnected when the test object goes.
    connect(&gBroadcastSocket, &BroadcastSocket::signalsInformation, this, [this](QString text) { toasts << text; });
    connect(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged, this,
            [this](QString id, QString, QString prm1, QString prm2) { navigations << id + "/" + prm1 + "/" + prm2; });
}

void TestMoodsInformation::init()
{
    REQUIRE_PRIVATE_NETWORK();
    // The project is prepared before the rooms are added and before the window exists, so the
    // window is built over the test's own rooms.
    stationfixture::prepareProject(home.path(), LocalNetwork);
    gScreenWidth = 1920;
    roomId = projectfixture::addPlace("North", "Ground", "101").roomId;
    // A second room lets the tests check that moods, lights and snapshots of one room are neither
    // read nor touched from the other.
    otherRoomId = projectfixture::addPlace("South", "First", "201").roomId;
    QVERIFY(roomId > 0 && otherRoomId > 0);
    window.reset(new WindowWithCalls(messageBarMaker(&testmessages::model(), testtones::station())));
    // Cleared after the window is built, so any message shown while it starts is not counted by
    // the tests.
    toasts.clear();
    navigations.clear();
}

void TestMoodsInformation::cleanup()
{
    // The window goes first, then pending deferred deletions are run, so widgets scheduled for
    // deletion are gone before the next test builds its window.
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    modal.forget<IconStyleDlg>();
    modal.forget<QFileDialog>();
}

// Devices of the room for the box checks, by a word each.
void TestMoodsInformation::addDevices(const QString &setup)
{
    using namespace projectfixture;
    // Rows start from the fixture's defaults; each setup word changes only the fields it names.
    LightRow light;
    AirConditionerRow climate;
    if (setup == "dimmer") {
        QVERIFY(addLight(roomId, light));
    } else if (setup == "dimmer without subnet") {
        light.subnet = 0;
        QVERIFY(addLight(roomId, light));
    } else if (setup == "dimmer without device") {
        light.device = 0;
        QVERIFY(addLight(roomId, light));
    } else if (setup == "rgb light") {
        light.type = 2;
        // One RGB light as four rows, rgb 1 to 4 on channels 1 to 4, all addressed.
        for (int rgb = 1; rgb <= 4; ++rgb) {
            light.rgb = rgb;
            light.channel = rgb;
            QVERIFY(addLight(roomId, light));
        }
    } else if (setup == "rgb channel rows only") {
        // The rgb 1 row has no subnet and only the rgb 2 row is addressed; the data table expects
        // the Light box refused here, so an addressed rgb 2 row alone does not count as a light.
        light.type = 2;
        light.rgb = 1;
        light.subnet = 0;
        QVERIFY(addLight(roomId, light));
        light.rgb = 2;
        light.subnet = 1;
        QVERIFY(addLight(roomId, light));
    } else if (setup == "light of another room") {
        QVERIFY(addLight(otherRoomId, light));
    } else if (setup.startsWith("climate ")) {
        // The number follows the eight characters of "climate ", e.g. "climate 2" gives 2; by the
        // data table, 0 enables AC1, 1 AC2, 2 FloorHeat1 and 3 FloorHeat2, even with no address.
        climate.number = setup.mid(8).toInt();
        climate.subnet = 0;
        climate.device = 0;
        QVERIFY(addAirConditioner(roomId, climate));
    } else if (setup != "nothing") {
        // An unknown word fails the test, since a typo would otherwise silently mean an empty
        // room.
        QFAIL(qPrintable("unknown setup " + setup));
    }
}

void TestMoodsInformation::newMoodOpensEmpty()
{
    // Mood 7 exists only in the other room, so opening mood 7 in roomId must show an empty,
    // unstored form and no toast.
    QVERIFY(projectfixture::addMood(otherRoomId, 7, "Other room's"));
    openMood(7);
    QCOMPARE(page()->moodId(), 7);
    QCOMPARE(page()->roomId(), roomId);
    QVERIFY(!page()->isStored());
    QCOMPARE(nameField()->text(), QString());
    // A new mood starts with the picture moods_1.
    QCOMPARE(pictureTile()->iconName(), QString("moods_1"));
    for (const char *group : {"Light", "AC1", "AC2", "FloorHeat1", "FloorHeat2"})
        QVERIFY(!box(group)->isChecked());
    QCOMPARE(toasts, QStringList());
}

void TestMoodsInformation::boxNeedsItsDevice_data()
{
    // An empty toast means the box stays checked and nothing is shown; any other text is the one
    // message expected while the box is refused.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("toast");

    QTest::newRow("no light") << "nothing"
                              << "Light"
                              << "Please add light";
    QTest::newRow("dimmer") << "dimmer"
                            << "Light"
                            << "";
    QTest::newRow("light without subnet") << "dimmer without subnet"
                                          << "Light"
                                          << "Please add light";
    QTest::newRow("light without device") << "dimmer without device"
                                          << "Light"
                                          << "Please add light";
    QTest::newRow("rgb light") << "rgb light"
                               << "Light"
                               << "";
    QTest::newRow("only a channel row addressed") << "rgb channel rows only"
                                                  << "Light"
                                                  << "Please add light";
    QTest::newRow("light of another room") << "light of another room"
                                           << "Light"
                                           << "Please add light";
    QTest::newRow("ac 1 without address") << "climate 0"
                                          << "AC1"
                                          << "";
    QTest::newRow("no ac 1") << "climate 1"
                             << "AC1"
                             << "Please add ac 1";
    QTest::newRow("ac 2") << "climate 1"
                          << "AC2"
                          << "";
    QTest::newRow("no ac 2") << "climate 0"
                             << "AC2"
                             << "Please add ac 2";
    QTest::newRow("floor heat 1") << "climate 2"
                                  << "FloorHeat1"
                                  << "";
    QTest::newRow("no floor heat 1") << "climate 3"
                                     << "FloorHeat1"
                                     << "Please add floor heat 1";
    QTest::newRow("floor heat 2") << "climate 3"
                                  << "FloorHeat2"
                                  << "";
    QTest::newRow("no floor heat 2") << "nothing"
                                     << "FloorHeat2"
                                     << "Please add floor heat 2";
}

void TestMoodsInformation::boxNeedsItsDevice()
{
    QFETCH(QString, setup);
    QFETCH(QString, group);
    QFETCH(QString, toast);
    addDevices(setup);
    openMood(7);
    // Checking the box is what makes the page look for the group's device in the room.
    box(group)->setChecked(true);
    // Checked afterwards exactly when no refusal was expected, e.g. "no ac 1" with only climate 1
    // ends unchecked with "Please add ac 1".
    QCOMPARE(box(group)->isChecked(), toast.isEmpty());
    QCOMPARE(toasts, toast.isEmpty() ? QStringList() : QStringList{toast});
}

void TestMoodsInformation::iconPressTogglesItsBox()
{
    addDevices("climate 0");
    openMood(7);
    auto *icon = child<QtMaterialLabel>("labelAC1");
    // Clicking the icon label toggles its box the same way the box itself does, twice giving
    // checked then unchecked.
    QTest::mouseClick(icon, Qt::LeftButton);
    QVERIFY(box("AC1")->isChecked());
    QTest::mouseClick(icon, Qt::LeftButton);
    QVERIFY(!box("AC1")->isChecked());

    // With no light in the room the label click is refused like the box, leaving it unchecked with
    // one toast.
    QTest::mouseClick(child<QtMaterialLabel>("labelLight"), Qt::LeftButton);
    QVERIFY(!box("Light")->isChecked());
    QCOMPARE(toasts, QStringList{"Please add light"});
}

void TestMoodsInformation::incompleteMoodIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("light");
    // Both rows are refused: a name with nothing to restore, or something to restore with no name.
    QTest::newRow("no name") << "" << true;
    QTest::newRow("nothing to restore") << "Evening" << false;
}

void TestMoodsInformation::incompleteMoodIsRefused()
{
    QFETCH(QString, name);
    QFETCH(bool, light);
    addDevices("dimmer");
    openMood(7);
    nameField()->setText(name);
    box("Light")->setChecked(light);
    save();
    QCOMPARE(toasts, QStringList{"Please input the complete content!"});
    // The last navigation is still the test's own openMood, so a refused save leaves the page
    // where it is.
    QCOMPARE(navigations.last(), "Moods Information/" + moodPrm(7) + "/1");
    // Neither the mood row nor any light snapshot is written on refusal.
    QCOMPARE(projectfixture::rowCount("tbl_mood") + projectfixture::rowCount("tbl_mood_light_status"), 0);
}

void TestMoodsInformation::saveWritesMoodAndSnapshots()
{
    using namespace projectfixture;
    // An RGB light whose third channel has no address, a dimmer without one, an addressed on/off light.
    LightRow light;
    light.type = 2;
    // Quotes, percent signs and a %s in stored text must come back unchanged in the snapshot.
    light.remark = "Bar 'A' 100% %s";
    light.iconOn = "photo_x'y";
    for (int rgb = 1; rgb <= 4; ++rgb) {
        light.rgb = rgb;
        light.channel = rgb;
        light.brightness = 20 * rgb;
        // The third channel gets subnet 0, leaving rgb 1, 2 and 4 of this light addressed.
        light.subnet = rgb == 3 ? 0 : 1;
        QVERIFY(addLight(roomId, light));
    }
    LightRow dimmer;
    dimmer.lightId = 2;
    // No subnet, so this dimmer is left out of the snapshot.
    dimmer.subnet = 0;
    QVERIFY(addLight(roomId, dimmer));
    LightRow onOff;
    onOff.lightId = 3;
    onOff.type = 0;
    onOff.device = 11;
    onOff.brightness = 100;
    onOff.originalType = 5;
    QVERIFY(addLight(roomId, onOff));
    // The same light in the other room must not be copied into this room's mood.
    QVERIFY(addLight(otherRoomId, onOff));
    for (int number = 0; number < 4; ++number) {
        AirConditionerRow climate;
        climate.number = number;
        climate.remark = QString("Lobby's #%1").arg(number);
        // Climate 0 has no address yet is snapshotted: the expected rows are numbers 0 and 2, i.e.
        // the AC1 and FloorHeat1 boxes, while climates never need an address.
        climate.subnet = number == 0 ? 0 : 1;
        climate.status = 1;
        climate.mode = number;
        climate.coolTemperature = 20 + number;
        QVERIFY(addAirConditioner(roomId, climate));
    }

    openMood(7);
    nameField()->setText("Dinner for 2 '%s' 100%");
    for (const char *group : {"Light", "AC1", "FloorHeat1"})
        box(group)->setChecked(true);
    save();
    QCOMPARE(toasts, QStringList());
    // A successful save goes back to the room editor with the room id and "0".
    QCOMPARE(navigations.last(), QString("Edit Room/%1/0").arg(roomId));

    // Flags light 1, ac1 1, ac2 0, floor heat 1 1, the rest 0; diy stays 0 as the mood has no
    // commands.
    QCOMPARE(moodRow(7, roomId), (QVariantList{"Dinner for 2 '%s' 100%", "moods_1", 1, 1, 0, 1, 0, 0, 0, 0}));
    const QList<QVariantList> lights =
        rowsOf("select * from tbl_light where room_id=? and subnet_id>0 and device_id>0 order by light_id,rgb",
               {roomId}, lightColumns);
    // Three addressed RGB rows plus the on/off light 3 give 4; the dimmer and the other room's
    // light are excluded.
    QCOMPARE(lights.size(), 4);
    // Each snapshot row equals its source row in every listed column, including remark, icons and
    // room.
    QCOMPARE(rowsOf("select * from tbl_mood_light_status where mood_id=7 order by light_id,rgb", {}, lightColumns),
             lights);
    QCOMPARE(lights.first().at(2), QVariant("Bar 'A' 100% %s"));
    QCOMPARE(lights.first().at(6), QVariant("photo_x'y"));
    const QList<QVariantList> climates =
        rowsOf("select * from tbl_air_conditioner where room_id=? and air_conditioner_no in (0,2) order by "
               "air_conditioner_no",
               {roomId}, climateColumns);
    QCOMPARE(climates.size(), 2);
    QCOMPARE(rowsOf("select * from tbl_mood_air_conditioner_status where mood_id=7 order by air_conditioner_no", {},
                    climateColumns),
             climates);
    QCOMPARE(rowCount("tbl_mood_command"), 0);
}

void TestMoodsInformation::saveAgainReplacesSnapshots()
{
    using namespace projectfixture;
    addDevices("dimmer");
    addDevices("climate 0");
    addDevices("climate 2");
    openMood(7);
    nameField()->setText("Evening");
    for (const char *group : {"Light", "AC1", "FloorHeat1"})
        box(group)->setChecked(true);
    save();

    // The devices are operated, then the mood is edited again from the list.
    QVERIFY(gDatabase.execSql("update tbl_light set brightness=77 where room_id=?", {roomId}));
    openMood(7);
    // Reopening finds the saved row, and the boxes come back checked from its flags.
    QVERIFY(page()->isStored());
    QVERIFY(box("Light")->isChecked() && box("AC1")->isChecked() && box("FloorHeat1")->isChecked());
    box("AC1")->setChecked(false);
    save();
    // Still one row, so saving a stored mood updates it instead of adding another.
    QCOMPARE(rowCount("tbl_mood"), 1);
    QCOMPARE(moodRow(7, roomId), (QVariantList{"Evening", "moods_1", 1, 0, 0, 1, 0, 0, 0, 0}));
    QCOMPARE(value("select brightness from tbl_mood_light_status where mood_id=7", {}, "brightness"), QVariant(77));
    QCOMPARE(rowCount("tbl_mood_light_status"), 1);
    // Unchecking AC1 removed its snapshot, leaving only number 2 of FloorHeat1.
    QCOMPARE(rowCount("tbl_mood_air_conditioner_status"), 1);
    QCOMPARE(value("select * from tbl_mood_air_conditioner_status", {}, "air_conditioner_no"), QVariant(2));

    openMood(7);
    box("Light")->setChecked(false);
    save();
    // Unchecking Light on a later save removes every light snapshot while the climate one stays.
    QCOMPARE(rowCount("tbl_mood_light_status"), 0);
    QCOMPARE(rowCount("tbl_mood_air_conditioner_status"), 1);
}

void TestMoodsInformation::moodOfCommandsOnly()
{
    // Commands are stored before the page opens, so it must load them from the table.
    QVERIFY(addCommand(7, roomId, 1));
    QVERIFY(addCommand(7, roomId, 2));
    addDevices("dimmer");
    openMood(7);
    QCOMPARE(page()->commands().size(), 2);
    nameField()->setText("Commands");
    // No box is checked, yet the save is accepted because the mood has commands.
    save();
    // Only the diy flag is set, and the room's dimmer is not snapshotted since Light is unchecked.
    QCOMPARE(moodRow(7, roomId), (QVariantList{"Commands", "moods_1", 0, 0, 0, 0, 0, 0, 0, 1}));
    QCOMPARE(projectfixture::rowCount("tbl_mood_light_status") +
                 projectfixture::rowCount("tbl_mood_air_conditioner_status"),
             0);
    QCOMPARE(projectfixture::rowCount("tbl_mood_command", "mood_id=7"), 2);
}

void TestMoodsInformation::storedMoodOpensWithItsValues()
{
    addDevices("dimmer");
    // A stored mood with the light and ac1 flags in a room that has a light but no climate.
    QVERIFY(projectfixture::addMood(roomId, 5, "Morning", "moods_3", {1, 1, 0, 0, 0, 0, 0, 0}));
    openMood(5);
    QVERIFY(page()->isStored());
    QCOMPARE(nameField()->text(), QString("Morning"));
    QCOMPARE(pictureTile()->iconName(), QString("moods_3"));
    QVERIFY(box("Light")->isChecked());
    // Its air conditioner has been removed since.
    QVERIFY(!box("AC1")->isChecked());
    // Opening a mood whose device is gone refuses that box with its toast, as checking it by hand
    // would.
    QCOMPARE(toasts, QStringList{"Please add ac 1"});
    save();
    QCOMPARE(projectfixture::rowCount("tbl_mood"), 1);
    // Saving then writes ac1 as 0 while keeping the name and picture moods_3.
    QCOMPARE(moodRow(5, roomId), (QVariantList{"Morning", "moods_3", 1, 0, 0, 0, 0, 0, 0, 0}));
}

void TestMoodsInformation::commandEditorRoundTripKeepsTheForm()
{
    addDevices("dimmer");
    openMood(7);
    nameField()->setText("New");
    box("Light")->setChecked(true);
    child<QtMaterialFlatButton>("pushButtonExtraDiyCommand")->click();
    // The editor is opened with the mood id and the room id as its two parameters.
    QCOMPARE(navigations.last(), QString("Diy Command/7/%1").arg(roomId));
    QCOMPARE(window->menu()->currentPage().id, QString("Diy Command"));
    child<QtMaterialLineEdit>("lineEditSubnet", "Diy Command")->setText("1");
    child<QtMaterialLineEdit>("lineEditDevice", "Diy Command")->setText("20");
    child<QtMaterialFlatButton>("pushButtonSave", "Diy Command")->click();
    // The editor's save returns to this page with reset "0", keeping the form.
    QCOMPARE(navigations.last(), "Moods Information/" + moodPrm(7) + "/0");

    QCOMPARE(nameField()->text(), QString("New"));
    QVERIFY(box("Light")->isChecked());
    // The command stored by the editor is now in the page's list.
    QCOMPARE(page()->commands().size(), 1);
    save();
    // Name and light flag come from the kept form, diy 1 from the new command.
    QCOMPARE(moodRow(7, roomId), (QVariantList{"New", "moods_1", 1, 0, 0, 0, 0, 0, 0, 1}));
    QCOMPARE(projectfixture::rowCount("tbl_mood_command", "mood_id=7"), 1);
}

void TestMoodsInformation::unsavedMoodLosesItsCommandsWhenLeftBehind()
{
    // Mood 8 is saved with a command of its own, to show that only the unsaved mood's commands go.
    QVERIFY(projectfixture::addMood(roomId, 8, "Saved"));
    QVERIFY(addCommand(8, roomId, 1));
    // The room editor is opened first, so going back from the mood page lands there.
    go("Edit Room", QString::number(roomId), "1");
    openMood(7);
    child<QtMaterialFlatButton>("pushButtonExtraDiyCommand")->click();
    child<QtMaterialLineEdit>("lineEditSubnet", "Diy Command")->setText("1");
    child<QtMaterialLineEdit>("lineEditDevice", "Diy Command")->setText("20");
    child<QtMaterialFlatButton>("pushButtonSave", "Diy Command")->click();
    QCOMPARE(projectfixture::rowCount("tbl_mood_command", "mood_id=7"), 1);
    QCOMPARE(page()->moodId(), 7);

    // Back to the room editor: the mood page leaves the history unsaved.
    window->menu()->labelBack_pressed();
    QCOMPARE(window->menu()->currentPage().id, QString("Edit Room"));
    QCOMPARE(projectfixture::rowCount("tbl_mood_command", "mood_id=7"), 0);
    QCOMPARE(projectfixture::rowCount("tbl_mood_command", "mood_id=8"), 1);
    QCOMPARE(page()->moodId(), 0);
}

void TestMoodsInformation::savedMoodKeepsItsCommands()
{
    // Same path as above, but this time the mood is saved before it is left.
    go("Edit Room", QString::number(roomId), "1");
    openMood(7);
    nameField()->setText("Kept");
    child<QtMaterialFlatButton>("pushButtonExtraDiyCommand")->click();
    child<QtMaterialLineEdit>("lineEditSubnet", "Diy Command")->setText("1");
    child<QtMaterialLineEdit>("lineEditDevice", "Diy Command")->setText("20");
    child<QtMaterialFlatButton>("pushButtonSave", "Diy Command")->click();
    save();
    QCOMPARE(window->menu()->currentPage().id, QString("Edit Room"));
    // Moving on drops the mood page from the history; its mood id is cleared, but a saved mood
    // keeps its commands.
    go("Setting");
    QCOMPARE(page()->moodId(), 0);
    QCOMPARE(projectfixture::rowCount("tbl_mood_command", "mood_id=7"), 1);
    // The last value of moodRow is the diy flag, set because the command existed at save time.
    QCOMPARE(moodRow(7, roomId).last(), QVariant(1));
}

void TestMoodsInformation::galleryPictureOfUnsavedMoodStays()
{
    const QString source = home.path() + "/source.png";
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(source));
    // The style dialog is answered with style 1 and the file dialog with the blue source image, as
    // a user choosing from the gallery.
    modal.answer<IconStyleDlg>([](IconStyleDlg &dialog) { return pressStyle(dialog, 1); });
    modal.answer<QFileDialog>([&source](QFileDialog &dialog) { return ModalAnswers::chooseFile(dialog, source); });

    go("Edit Room", QString::number(roomId), "1");
    openMood(7);
    press(pictureTile());
    QCOMPARE(pictureTile()->iconName(), QString("photo_Mood_7"));
    // The chosen picture is kept under database/Home as photo_Mood_ and the mood id, even before
    // the mood is saved.
    const QString picture = home.path() + "/database/Home/photo_Mood_7.png";
    QVERIFY(QFile::exists(picture));
    window->menu()->labelBack_pressed();
    // Leaving the unsaved mood keeps the picture file, though no mood row was ever written.
    QVERIFY(QFile::exists(picture));
    QCOMPARE(projectfixture::rowCount("tbl_mood"), 0);
}

void TestMoodsInformation::pictureThatIsNoPictureIsRefused_data()
{
    // The rows of content, picture and galleryBefore come from the shared support; the text given
    // here is one file to be tried that is no picture.
    chosenpictures::addChosenFileRows(QByteArray("Evening: dim the lights\n"));
}

void TestMoodsInformation::pictureThatIsNoPictureIsRefused()
{
    // Chosen through the picture tile and then saved: a file that gives no picture is refused with a message, and
    // the mood keeps the picture it had, in the form, in its row and on disk. A picture is taken.
    QFETCH(QByteArray, content);
    QFETCH(bool, picture);
    QFETCH(bool, galleryBefore);
    addDevices("dimmer");
    // The gallery picture of mood 5 is named after its id.
    const QString name = "photo_Mood_5";
    const QString file = home.path() + "/database/Home/" + name + ".png";
    const QString before = galleryBefore ? name : "moods_2";
    QVERIFY(projectfixture::addMood(roomId, 5, "Evening", before));
    // Removed first, so rows without an earlier gallery picture start with no file at all.
    QFile::remove(file);
    if (galleryBefore) {
        QImage earlier(12, 9, QImage::Format_RGB32);
        earlier.fill(Qt::red);
        QVERIFY(earlier.save(file));
    }
    // Empty when no earlier file exists, which fileBytes also gives for a missing file afterwards.
    const QByteArray earlierBytes = fileBytes(file);
    const QString source = home.path() + "/chosen.png";
    QFile chosen(source);
    QVERIFY(chosen.open(QIODevice::WriteOnly));
    QCOMPARE(chosen.write(content), qint64(content.size()));
    chosen.close();
    modal.answer<IconStyleDlg>([](IconStyleDlg &dialog) { return pressStyle(dialog, 1); });
    modal.answer<QFileDialog>([&source](QFileDialog &dialog) { return ModalAnswers::chooseFile(dialog, source); });

    go("Edit Room", QString::number(roomId), "1");
    openMood(5);
    QCOMPARE(pictureTile()->iconName(), before);
    // Cleared so only what the press shows is compared.
    toasts.clear();
    press(pictureTile());
    QCOMPARE(toasts, picture ? QStringList() : QStringList({"The file is not a picture!"}));
    QCOMPARE(pictureTile()->iconName(), picture ? name : before);
    save();
    // The save is accepted either way and returns to the room editor.
    QCOMPARE(navigations.last(), "Edit Room/" + QString::number(roomId) + "/0");
    QCOMPARE(projectfixture::value("select mood_icon_name from tbl_mood where mood_id=5 and room_id=?", {roomId},
                                   "mood_icon_name")
                 .toString(),
             picture ? name : before);
    if (picture) {
        // An accepted picture is stored at 64 by 48, whatever the chosen file's own size.
        QCOMPARE(QImage(file).size(), QSize(64, 48));
    } else {
        // A refused file leaves the earlier file as it was, or leaves no file when there was none.
        QCOMPARE(QFile::exists(file), galleryBefore);
        QCOMPARE(fileBytes(file), earlierBytes);
    }
}

void TestMoodsInformation::failedSaveChangesNothing()
{
    addDevices("dimmer");
    addDevices("climate 2");
    // Mood 5 starts saved with the light flag, one light snapshot of brightness 33 and one
    // command.
    QVERIFY(projectfixture::addMood(roomId, 5, "Before", "moods_2", {1, 0, 0, 0, 0, 0, 0, 0}));
    QVERIFY(gDatabase.execSql("insert into tbl_mood_light_status(mood_id,light_id,brightness,room_id) "
                              "values(5,1,33,?)",
                              {roomId}));
    QVERIFY(addCommand(5, roomId, 1));
    // The store refuses the climate snapshot, a step after the row and the light snapshot.
    QVERIFY(gDatabase.execSql("create trigger refuse before insert on tbl_mood_air_conditioner_status begin select "
                              "raise(abort, 'refused'); end"));
    openMood(5);
    nameField()->setText("After");
    // FloorHeat1 needs the climate 2 snapshot, the write the trigger refuses.
    box("FloorHeat1")->setChecked(true);
    save();
    QCOMPARE(toasts, QStringList{"Save failed!"});
    QCOMPARE(navigations.last(), "Moods Information/" + moodPrm(5) + "/1");
    // Row, light snapshot and command are all as before, so the writes of a failed save are undone
    // together.
    QCOMPARE(moodRow(5, roomId), (QVariantList{"Before", "moods_2", 1, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(projectfixture::value("select brightness from tbl_mood_light_status", {}, "brightness"), QVariant(33));
    QCOMPARE(projectfixture::rowCount("tbl_mood_light_status"), 1);
    QCOMPARE(projectfixture::rowCount("tbl_mood_command", "mood_id=5"), 1);
    QCOMPARE(projectfixture::rowCount("tbl_mood_air_conditioner_status"), 0);
    // The page stays open, with the last navigation still the test's own openMood.
    QCOMPARE(window->menu()->currentPage().id, QString("Moods Information"));

    // The form stays as it was: once the store accepts again, the same press saves it.
    QCOMPARE(nameField()->text(), QString("After"));
    QVERIFY(gDatabase.execSql("drop trigger refuse"));
    save();
    // Still the single earlier toast, so a successful save adds no message.
    QCOMPARE(toasts, QStringList{"Save failed!"});
    // Now saved with floor heat 1 and diy 1, the latter from the command kept through the failure.
    QCOMPARE(moodRow(5, roomId), (QVariantList{"After", "moods_2", 1, 0, 0, 1, 0, 0, 0, 1}));
    QCOMPARE(projectfixture::rowCount("tbl_mood_air_conditioner_status"), 1);
}

void TestMoodsInformation::refusedRemovalKeepsCommandsUntilItWorks()
{
    go("Edit Room", QString::number(roomId), "1");
    openMood(7);
    // The command is written straight to the table after the page opened, standing for one the
    // editor stored.
    QVERIFY(addCommand(7, roomId, 1));
    QVERIFY(gDatabase.execSql("create trigger refuse before delete on tbl_mood_command begin select "
                              "raise(abort, 'refused'); end"));
    // Back still returns to the room editor even though the removal of the commands is refused.
    window->menu()->labelBack_pressed();
    QCOMPARE(window->menu()->currentPage().id, QString("Edit Room"));
    QCOMPARE(projectfixture::rowCount("tbl_mood_command", "mood_id=7"), 1);
    // The page keeps mood 7 while its commands remain, so a later removal can still find them.
    QCOMPARE(page()->moodId(), 7);

    QVERIFY(gDatabase.execSql("drop trigger refuse"));
    // The removal is asked for again; with the store accepting, the commands go and the page's
    // mood id is cleared.
    emit gBroadcastSocket.signalsPageRemoveMoodsInformation();
    QCOMPARE(projectfixture::rowCount("tbl_mood_command", "mood_id=7"), 0);
    QCOMPARE(page()->moodId(), 0);
}

// QTEST_MAIN builds the application and runs every private slot in order; the moc include is
// needed as the Q_OBJECT class is declared in this source.
QTEST_MAIN(TestMoodsInformation)
#include "tst_moodsinformation.moc"
