// The stored moods on a fresh project database: the mood rows, their snapshots and commands, saving and deleting a
// mood as one step, and the command vocabularies; with the store refusing a step, nothing of a write remains.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/moodstore.h"
#include "core/queryhelpers.h"
#include "tests/support/otherprogram.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The four tables a mood's rows are spread over. moodTableRows dumps them in this order, and
// deleteRemovesOneMoodOnly checks each of them for leftovers.
const char *const moodTables[] = {"tbl_mood", "tbl_mood_light_status", "tbl_mood_air_conditioner_status",
                                  "tbl_mood_command"};

// Every row of the mood tables, every column but the row id, in a stable order.
QStringList moodTableRows()
{
    // One text per row, prefixed by its table name. Two dumps compare equal only if no row was
    // added, removed or changed in any of the four tables.
    QStringList rows;
    for (const char *table : moodTables) {
        // Ordering by id keeps the dump order stable, so a before/after comparison does not depend
        // on how SQLite happens to return rows.
        QSqlQuery query = gDatabase.querySql(QString("select * from %1 order by id").arg(table));
        while (query.next()) {
            QStringList values;
            // The loop starts at column 1, so the first column is left out. Each value carries its
            // field name, so a mismatch in QCOMPARE shows which column changed.
            for (int column = 1; column < query.record().count(); ++column)
                values << query.record().fieldName(column) + "=" + query.value(column).toString();
            rows << QString(table) + ": " + values.join(',');
        }
    }
    return rows;
}

// Writes one command row straight into the table, bypassing MoodStore, with subnet 1, device 20
// and prm1..prm4 set to 1..4. The default type 85 is the value that commandTypes maps to the two
// scene entries.
bool addCommand(int moodId, int roomId, int commandId, int type = 85)
{
    return gDatabase.execSql("insert into tbl_mood_command(command_id,mood_id,subnet_id,device_id,command_type,prm1,"
                             "prm2,prm3,prm4,room_id) values(?,?,1,20,?,1,2,3,4,?)",
                             {commandId, moodId, type, roomId});
}

// Writes one light snapshot row directly. rgb 0 makes a type-1 row on device 10, channel 1. A
// positive rgb makes a type-2 row on device 10+rgb, channel rgb+1, so rgb 1 gives device 11,
// channel 2, which snapshotsAreReadByMood checks. The remark holds a quote and a percent sign to
// catch quoting mistakes.
bool addLightSnapshot(int moodId, int roomId, int lightId, int rgb, int brightness)
{
    return projectfixture::insertRow("tbl_mood_light_status", {{"mood_id", moodId},
                                                               {"light_id", lightId},
                                                               {"light_type", rgb > 0 ? 2 : 1},
                                                               {"light_remark", "Bar 'A' 100%"},
                                                               {"subnet_id", 1},
                                                               {"device_id", 10 + rgb},
                                                               {"channel", rgb + 1},
                                                               {"brightness", brightness},
                                                               {"rgb", rgb},
                                                               {"room_id", roomId}});
}

// Writes one climate snapshot row directly. The device and cool temperature follow the unit
// number: unit 1 gives device 31 and 21 degrees, as snapshotsAreReadByMood expects.
bool addClimateSnapshot(int moodId, int roomId, int number)
{
    return projectfixture::insertRow("tbl_mood_air_conditioner_status", {{"mood_id", moodId},
                                                                         {"air_conditioner_no", number},
                                                                         {"air_conditioner_type", 1},
                                                                         {"remark", "Lobby's"},
                                                                         {"subnet_id", 1},
                                                                         {"device_id", 30 + number},
                                                                         {"channel", 1},
                                                                         {"status", 1},
                                                                         {"current_cool_temperature", 20 + number},
                                                                         {"room_id", roomId}});
}

// Makes one step of a later write fail. "when" is a trigger timing such as "before insert", and
// the trigger aborts with the text "refused", which the tests look for in the returned error. The
// trigger name is fixed, so only one such trigger can exist per database; init opens a fresh one
// for each test.
bool refuse(const QString &when, const QString &table)
{
    return gDatabase.execSql(
        QString("create trigger refuse %1 on %2 begin select raise(abort, 'refused'); end").arg(when, table));
}

// A command for save or saveCommands to store; mood and room are left for those calls to supply.
// The device is 20+commandId, so command(3, 103, 2) is read back with deviceId 23. prm2 is 100 and
// prm4 is 255 in every row.
MoodCommandRow command(int commandId, int type, int prm1)
{
    MoodCommandRow row;
    row.commandId = commandId;
    row.subnetId = 1;
    row.deviceId = 20 + commandId;
    row.commandType = type;
    row.prm1 = prm1;
    row.prm2 = 100;
    row.prm3 = 0;
    row.prm4 = 255;
    return row;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the enum through the rows of vocabularyLists_data.
Q_DECLARE_METATYPE(CommandVocabulary)

class TestMoodStore : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test function, so the home directory is in place before the first init
    // puts a database in it.
    void initTestCase();
    // QtTest calls this before every test function, and before every data row of the data-driven
    // ones, so each row starts from a fresh database with two rooms.
    void init();
    // Runs after every test function or row, closing the database so the next init can open its
    // own.
    void cleanup();

    void roomMoodsAreReadByMoodId();
    void failedReadIsToldFromNoRows();
    void saveCopiesTheRoomsDevices();
    void saveAgainReplacesTheMood();
    void refusedSaveStepKeepsEverything_data();
    void refusedSaveStepKeepsEverything();
    void deleteRemovesOneMoodOnly();
    void refusedDeleteKeepsEverything();
    void snapshotsAreReadByMood();
    void commandsAreReplacedAsAWhole();
    void refusedCommandKeepsTheOldList();
    void commandsOfUnsavedMoodGo_data();
    void commandsOfUnsavedMoodGo();
    void commandTypes();
    void vocabularyLists_data();
    void vocabularyLists();
    void vocabularyReadsReportFailure();

private:
    // Created once for the whole run; every init opens moods.db3 inside it.
    QTemporaryDir m_home;
    // Filled by init; 0 only until the first init runs. Tests use the two rooms to show that
    // reads, saves and deletes stay within one room.
    int roomId = 0;
    int otherRoomId = 0;
};

void TestMoodStore::initTestCase()
{
    testenv::useFreshHome(m_home);
}

void TestMoodStore::init()
{
    projectfixture::openFreshDatabase(m_home.filePath("moods.db3"));
    roomId = projectfixture::addPlace("North", "Ground", "101").roomId;
    otherRoomId = projectfixture::addPlace("South", "First", "201").roomId;
    // A failed QVERIFY in init fails the test function about to run, so no test proceeds without
    // both rooms.
    QVERIFY(roomId > 0 && otherRoomId > 0);
}

void TestMoodStore::cleanup()
{
    gDatabase.close();
}

void TestMoodStore::roomMoodsAreReadByMoodId()
{
    // Mood 9 is added before mood 3, so the order checked below comes from the store and not from
    // insertion. The name's quotes and percent sign check that values are bound, not pasted into
    // SQL.
    QVERIFY(projectfixture::addMood(roomId, 9, "Late 'night' 100%", "photo_Mood_9", {0, 1, 0, 1, 0, 1, 0, 1}));
    QVERIFY(projectfixture::addMood(roomId, 3, "Morning", "moods_2", {1, 0, 1, 0, 1, 0, 1, 0}));
    QVERIFY(projectfixture::addMood(otherRoomId, 5, "Elsewhere"));

    // Only roomId's two moods come back; mood 5 of the other room is left out. They come ordered
    // by mood id, so 3 comes before 9.
    const QList<StoredMood> moods = *MoodStore::loadOfRoom(roomId);
    QCOMPARE(moods.size(), 2);
    const StoredMood &first = moods.at(0);
    QCOMPARE(first.moodId, 3);
    QCOMPARE(first.name, QString("Morning"));
    QCOMPARE(first.iconName, QString("moods_2"));
    // The eight flags are listed in the same order as the list given to addMood, so the comparison
    // checks each column landed in its own field.
    QCOMPARE((QList<int>{first.light, first.ac1, first.ac2, first.floorHeat1, first.floorHeat2, first.curtain,
                         first.audio, first.diy}),
             (QList<int>{1, 0, 1, 0, 1, 0, 1, 0}));
    QCOMPARE(first.roomId, roomId);
    const StoredMood &second = moods.at(1);
    QCOMPARE(second.moodId, 9);
    QCOMPARE(second.name, QString("Late 'night' 100%"));
    QCOMPARE((QList<int>{second.light, second.ac1, second.ac2, second.floorHeat1, second.floorHeat2, second.curtain,
                         second.audio, second.diy}),
             (QList<int>{0, 1, 0, 1, 0, 1, 0, 1}));

    QCOMPARE(*MoodStore::roomHasAny(roomId), true);
    QCOMPARE(*MoodStore::roomHasAny(otherRoomId), true);
    // Both ids are positive, as init verified, so their sum equals neither room. roomHasAny must
    // then succeed and answer false, which keeps "no moods" apart from a failed read.
    const StoreRead<bool> none = MoodStore::roomHasAny(roomId + otherRoomId);
    QVERIFY(none.ok());
    QVERIFY(!*none);

    // Looks the mood up by mood id and room together. Mood 9 exists only in roomId.
    const std::optional<StoredMood> mood = *MoodStore::load(9, roomId);
    QVERIFY(mood);
    QCOMPARE(mood->name, QString("Late 'night' 100%"));
    QCOMPARE(mood->iconName, QString("photo_Mood_9"));
    // The mood of another room is not this room's.
    const StoreRead<std::optional<StoredMood>> elsewhere = MoodStore::load(5, roomId);
    QVERIFY(elsewhere.ok());
    QVERIFY(!elsewhere->has_value());
}

void TestMoodStore::failedReadIsToldFromNoRows()
{
    // Dropping the table makes every read of it fail. Each read must report that through ok() and
    // a non-empty error, not pass it off as an empty list, false or a missing mood.
    QVERIFY(gDatabase.execSql("drop table tbl_mood"));
    const StoreRead<QList<StoredMood>> moods = MoodStore::loadOfRoom(roomId);
    QVERIFY(!moods.ok());
    // The SQLite message names the missing table, so the error is passed on and not replaced by a
    // generic text.
    QVERIFY(moods.error().contains("tbl_mood"));
    const StoreRead<bool> has = MoodStore::roomHasAny(roomId);
    QVERIFY(!has.ok());
    QVERIFY(!has.error().isEmpty());
    const StoreRead<std::optional<StoredMood>> mood = MoodStore::load(1, roomId);
    QVERIFY(!mood.ok());
    QVERIFY(!mood.error().isEmpty());

    // readCommands reads a different table, so that table is dropped separately to show its
    // failure is reported too.
    QVERIFY(gDatabase.execSql("drop table tbl_mood_command"));
    const StoreRead<QList<MoodCommandRow>> commands = MoodStore::readCommands(1, roomId);
    QVERIFY(!commands.ok());
    QVERIFY(commands.error().contains("tbl_mood_command"));
}

void TestMoodStore::saveCopiesTheRoomsDevices()
{
    using namespace projectfixture;
    // An RGB light whose third row has no address, a light without one, an addressed dimmer, another room's light.
    LightRow light;
    // Four channel rows of one RGB light, with brightness 20, 40, 60 and 80 for rgb 1 to 4. The
    // rgb 3 row gets subnet 0, which the save treats as having no address. lightId keeps its
    // default, which the checks below use as 1.
    light.type = 2;
    light.remark = "Bar 'A' 100% %s";
    for (int rgb = 1; rgb <= 4; ++rgb) {
        light.rgb = rgb;
        light.channel = rgb;
        light.brightness = 20 * rgb;
        light.subnet = rgb == 3 ? 0 : 1;
        QVERIFY(addLight(roomId, light));
    }
    LightRow unaddressed;
    unaddressed.lightId = 2;
    unaddressed.device = 0;
    // Device 0 makes this light unaddressed; the save copies no row for it.
    QVERIFY(addLight(roomId, unaddressed));
    LightRow dimmer;
    dimmer.lightId = 3;
    dimmer.brightness = 55;
    QVERIFY(addLight(roomId, dimmer));
    // The same dimmer also in the other room; its row must not be copied into roomId's mood.
    QVERIFY(addLight(otherRoomId, dimmer));
    // Units 0 to 3 with cool temperatures 20 to 23, so a copied unit can be recognised by its set
    // point.
    for (int number = 0; number < 4; ++number) {
        AirConditionerRow climate;
        climate.number = number;
        climate.coolTemperature = 20 + number;
        QVERIFY(addAirConditioner(roomId, climate));
    }

    MoodForm form;
    form.name = "Dinner for 2 '%s'";
    form.iconName = "moods_4";
    form.light = 1;
    // Only light, ac2 and floorHeat1 are set; diy is never set on the form. Yet the check below
    // expects diy 1 after a save with two commands, while saveAgainReplacesTheMood reads 0 after a
    // save with none.
    form.ac2 = 1;
    form.floorHeat1 = 1;
    QString error;
    // The third argument is false here, where no mood 7 is stored yet; the tests that save over a
    // stored mood pass true. The commands are given as 2 then 1.
    QVERIFY(MoodStore::save(7, roomId, false, form, {command(2, 89, 1), command(1, 85, 3)}, error));
    QCOMPARE(error, QString());

    const std::optional<StoredMood> loaded = *MoodStore::load(7, roomId);
    QVERIFY(loaded);
    const StoredMood mood = *loaded;
    QCOMPARE(mood.name, form.name);
    QCOMPARE(mood.iconName, QString("moods_4"));
    QCOMPARE((QList<int>{mood.light, mood.ac1, mood.ac2, mood.floorHeat1, mood.floorHeat2, mood.curtain, mood.audio,
                         mood.diy}),
             (QList<int>{1, 0, 1, 1, 0, 0, 0, 1}));

    // One row per light, not per channel. Light 1 is reported by its rgb 1 row (brightness 20),
    // and light 3 is the dimmer; the unaddressed light 2 and the other room's dimmer are absent.
    const QList<LightChannelRow> lights = *MoodStore::loadLightRows(7, roomId);
    QCOMPARE(lights.size(), 2);
    QCOMPARE(lights.at(0).lightId, 1);
    QCOMPARE(lights.at(0).remark, QString("Bar 'A' 100% %s"));
    QCOMPARE(lights.at(0).brightness, 20);
    QCOMPARE(lights.at(1).lightId, 3);
    QCOMPARE(lights.at(1).brightness, 55);
    // Four stored rows: rgb 1, 2 and 4 of light 1, plus the dimmer. The rgb 3 row, with subnet 0,
    // was not copied.
    QCOMPARE(projectfixture::rowCount("tbl_mood_light_status", "mood_id=7 and room_id=?", {roomId}), 4);
    // Arguments are mood, room, light and rgb. rgb 4 holds 20 × 4 = 80; rgb 3 has no row because
    // it had no address.
    const std::optional<LightChannelRow> channel = *MoodStore::loadLightChannelRow(7, roomId, 1, 4);
    QVERIFY(channel);
    QCOMPARE(channel->brightness, 80);
    QVERIFY(!MoodStore::loadLightChannelRow(7, roomId, 1, 3)->has_value());

    // With ac1 off and ac2 on, units 0 to 1 yield only unit 1, whose set point is 20 + 1 = 21.
    // With floorHeat1 on and floorHeat2 off, the next read of 2 to 3 yields only unit 2.
    QList<ClimateRow> climates = *MoodStore::loadClimateRows(7, roomId, 0, 1);
    QCOMPARE(climates.size(), 1);
    QCOMPARE(climates.at(0).number, 1);
    QCOMPARE(climates.at(0).coolSetPoint, 21);
    climates = *MoodStore::loadClimateRows(7, roomId, 2, 3);
    QCOMPARE(climates.size(), 1);
    QCOMPARE(climates.at(0).number, 2);

    // The commands in the order given, not by their numbers.
    QCOMPARE(projectfixture::value("select command_id from tbl_mood_command order by id", {}, "command_id"),
             QVariant(2));
    // Both given commands are stored for mood 7 in roomId.
    QCOMPARE(MoodStore::readCommands(7, roomId)->size(), 2);
}

void TestMoodStore::saveAgainReplacesTheMood()
{
    projectfixture::LightRow dimmer;
    QVERIFY(projectfixture::addLight(roomId, dimmer));
    projectfixture::AirConditionerRow climate;
    QVERIFY(projectfixture::addAirConditioner(roomId, climate));
    MoodForm form;
    form.name = "Evening";
    form.light = 1;
    form.ac1 = 1;
    QString error;
    QVERIFY(MoodStore::save(7, roomId, false, form, {command(1, 85, 1)}, error));
    // Changing the room's lights after the first save checks that saving again takes a new
    // snapshot of the current brightness rather than keeping the old one.
    QVERIFY(gDatabase.execSql("update tbl_light set brightness=77"));

    form.name = "Evening 2";
    form.ac1 = 0;
    // Saves over mood 7 with true and an empty command list.
    QVERIFY(MoodStore::save(7, roomId, true, form, {}, error));
    // Still one mood row, so saving over a mood replaces it rather than adding a second.
    QCOMPARE(projectfixture::rowCount("tbl_mood"), 1);
    const QList<StoredMood> moods = *MoodStore::loadOfRoom(roomId);
    QCOMPARE(moods.size(), 1);
    QCOMPARE(moods.at(0).name, QString("Evening 2"));
    QCOMPARE(moods.at(0).ac1, 0);
    // diy drops to 0 with no commands given, where saveCopiesTheRoomsDevices saw 1 after saving
    // two.
    QCOMPARE(moods.at(0).diy, 0);
    const QList<LightChannelRow> lights = *MoodStore::loadLightRows(7, roomId);
    QCOMPARE(lights.size(), 1);
    QCOMPARE(lights.at(0).brightness, 77);
    // With ac1 now off, no climate snapshot remains for the single unit.
    QCOMPARE(projectfixture::rowCount("tbl_mood_air_conditioner_status"), 0);
    // The empty list passed to the second save also removed the command stored by the first.
    QCOMPARE(projectfixture::rowCount("tbl_mood_command"), 0);
}

void TestMoodStore::refusedSaveStepKeepsEverything_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("table");
    // Each row makes one step of saving over mood 5 fail, by naming a trigger timing and the table
    // it fires on.
    QTest::newRow("mood row") << "before update"
                              << "tbl_mood";
    QTest::newRow("old light snapshot") << "before delete"
                                        << "tbl_mood_light_status";
    QTest::newRow("light snapshot") << "before insert"
                                    << "tbl_mood_light_status";
    QTest::newRow("climate snapshot") << "before insert"
                                      << "tbl_mood_air_conditioner_status";
    QTest::newRow("old commands") << "before delete"
                                  << "tbl_mood_command";
    QTest::newRow("commands") << "before insert"
                              << "tbl_mood_command";
}

void TestMoodStore::refusedSaveStepKeepsEverything()
{
    QFETCH(QString, when);
    QFETCH(QString, table);
    projectfixture::LightRow dimmer;
    QVERIFY(projectfixture::addLight(roomId, dimmer));
    projectfixture::AirConditionerRow climate;
    climate.number = 3;
    QVERIFY(projectfixture::addAirConditioner(roomId, climate));
    // Mood 5 starts with one row in each of the four tables, so every delete and insert step of
    // the save has something to act on.
    QVERIFY(projectfixture::addMood(roomId, 5, "Before", "moods_2", {1, 0, 0, 0, 0, 0, 0, 1}));
    QVERIFY(addLightSnapshot(5, roomId, 1, 0, 33));
    QVERIFY(addClimateSnapshot(5, roomId, 3));
    QVERIFY(addCommand(5, roomId, 1));
    // Taken before the trigger is added, so the comparison covers only the four tables' rows.
    const QStringList before = moodTableRows();
    QVERIFY(refuse(when, table));

    MoodForm form;
    form.name = "After";
    form.light = 1;
    // floorHeat2 is set together with the unit numbered 3. Going by the ranges read in
    // saveCopiesTheRoomsDevices, this gives the save a climate snapshot to insert, so the "climate
    // snapshot" row's trigger actually fires.
    form.floorHeat2 = 1;
    QString error;
    // Two commands are given, so the command insert step runs.
    QVERIFY(!MoodStore::save(5, roomId, true, form, {command(1, 89, 2), command(2, 85, 1)}, error));
    QVERIFY2(error.contains("refused"), qPrintable(error));
    // Every step before the refused one must be undone as well. The four tables must be identical
    // to before, whichever step failed.
    QCOMPARE(moodTableRows(), before);
    // No transaction may stay open after the failure, or later writes on the shared connection
    // would run inside it.
    QCOMPARE(gDatabase.transactionDepth(), 0);
}

void TestMoodStore::deleteRemovesOneMoodOnly()
{
    // Two rooms, each with moods 4 and 6, and one row per mood in every table. That makes four
    // rows per table.
    for (int room : {roomId, otherRoomId}) {
        for (int mood : {4, 6}) {
            QVERIFY(projectfixture::addMood(room, mood, "Mood"));
            QVERIFY(addLightSnapshot(mood, room, 1, 0, 10));
            QVERIFY(addClimateSnapshot(mood, room, 0));
            QVERIFY(addCommand(mood, room, 1));
        }
    }
    QString error;
    QVERIFY(MoodStore::remove(4, roomId, error));
    QCOMPARE(error, QString());
    for (const char *table : moodTables) {
        QCOMPARE(projectfixture::rowCount(table, "mood_id=4 and room_id=?", {roomId}), 0);
        // Only the deleted mood's row goes from each table, leaving 3 of 4. Mood 4 of the other
        // room survives, so the delete matches on room as well as mood.
        QCOMPARE(projectfixture::rowCount(table), 3);
    }
    // Deleting what is not there is no failure.
    QVERIFY(MoodStore::remove(4, roomId, error));
}

void TestMoodStore::refusedDeleteKeepsEverything()
{
    QVERIFY(projectfixture::addMood(roomId, 4, "Mood"));
    QVERIFY(addLightSnapshot(4, roomId, 1, 0, 10));
    QVERIFY(addClimateSnapshot(4, roomId, 0));
    QVERIFY(addCommand(4, roomId, 1));
    const QStringList before = moodTableRows();
    // The last of the four steps.
    QVERIFY(refuse("before delete", "tbl_mood_command"));
    QString error;
    // The trigger refuses only the final step. Rows already deleted from the other three tables
    // must be restored by the failure.
    QVERIFY(!MoodStore::remove(4, roomId, error));
    QVERIFY(error.contains("refused"));
    QCOMPARE(moodTableRows(), before);
}

void TestMoodStore::snapshotsAreReadByMood()
{
    // An RGB light stored out of order with its channel rows, a dimmer, and rows of another mood and room.
    QVERIFY(addLightSnapshot(7, roomId, 5, 0, 40));
    // Light 2's rgb 2 row is stored before its rgb 1 row, and light 5 before both. The read below
    // must order by light and report each light by its lowest rgb, not by insertion order.
    QVERIFY(addLightSnapshot(7, roomId, 2, 2, 12));
    QVERIFY(addLightSnapshot(7, roomId, 2, 1, 11));
    // These rows belong to another mood and another room, so the reads for mood 7 in roomId must
    // skip them.
    QVERIFY(addLightSnapshot(8, roomId, 1, 0, 90));
    QVERIFY(addLightSnapshot(7, otherRoomId, 1, 0, 90));
    for (int number : {3, 1, 2, 0})
        QVERIFY(addClimateSnapshot(7, roomId, number));
    QVERIFY(addClimateSnapshot(8, roomId, 0));

    const QList<LightChannelRow> lights = *MoodStore::loadLightRows(7, roomId);
    QCOMPARE(lights.size(), 2);
    // Light 2 is reported through its rgb 1 row: type 2, device 11 and channel 2, as
    // addLightSnapshot derives them.
    QCOMPARE(lights.at(0).lightId, 2);
    QCOMPARE(lights.at(0).rgb, 1);
    QCOMPARE(lights.at(0).lightType, 2);
    QCOMPARE(lights.at(0).remark, QString("Bar 'A' 100%"));
    QCOMPARE(lights.at(0).deviceId, 11);
    QCOMPARE(lights.at(0).channel, 2);
    QCOMPARE(lights.at(0).roomId, roomId);
    QCOMPARE(lights.at(1).lightId, 5);
    QCOMPARE(lights.at(1).brightness, 40);
    const std::optional<LightChannelRow> row = *MoodStore::loadLightChannelRow(7, roomId, 2, 2);
    QVERIFY(row);
    QCOMPARE(row->brightness, 12);
    // No rgb 3 row was stored for light 2. The other room's read finds nothing either, though it
    // has a light 1 of mood 7.
    QVERIFY(!MoodStore::loadLightChannelRow(7, roomId, 2, 3)->has_value());
    QVERIFY(!MoodStore::loadLightChannelRow(7, otherRoomId, 2, 2)->has_value());

    // Rows stored directly are all returned, unit 0 included, unlike the save in
    // saveCopiesTheRoomsDevices, which copied only units whose flags were set.
    const QList<ClimateRow> climates = *MoodStore::loadClimateRows(7, roomId, 0, 1);
    QCOMPARE(climates.size(), 2);
    QCOMPARE(climates.at(0).number, 0);
    QCOMPARE(climates.at(1).number, 1);
    QCOMPARE(climates.at(1).type, 1);
    QCOMPARE(climates.at(1).remark, QString("Lobby's"));
    // 30 + 1 for unit 1, as written by addClimateSnapshot.
    QCOMPARE(climates.at(1).device, 31);
    QCOMPARE(climates.at(1).status, 1);
    QCOMPARE(climates.at(1).coolSetPoint, 21);
    const QList<ClimateRow> heatings = *MoodStore::loadClimateRows(7, roomId, 2, 3);
    QCOMPARE(heatings.size(), 2);
    QCOMPARE(heatings.at(0).number, 2);
    QCOMPARE(heatings.at(1).number, 3);
}

void TestMoodStore::commandsAreReplacedAsAWhole()
{
    QVERIFY(addCommand(7, roomId, 1));
    QVERIFY(addCommand(7, roomId, 2));
    QVERIFY(addCommand(7, otherRoomId, 1));
    QVERIFY(addCommand(8, roomId, 1));

    QString error;
    // Replaces only mood 7 in roomId; the rows of mood 8 and of the other room stay.
    QVERIFY(MoodStore::saveCommands(7, roomId, {command(3, 103, 2), command(1, 115, 300)}, error));
    QCOMPARE(error, QString());
    const QList<MoodCommandRow> commands = *MoodStore::readCommands(7, roomId);
    QCOMPARE(commands.size(), 2);
    // Given as 3 then 1, but read back with command 1 first: readCommands orders by command id,
    // while saveCopiesTheRoomsDevices saw the storage order follow the list.
    QCOMPARE(commands.at(0).commandId, 1);
    QCOMPARE(commands.at(0).commandType, 115);
    // Stored as given; the records of the bus take the low byte when they read it.
    QCOMPARE(commands.at(0).prm1, 300);
    QCOMPARE(commands.at(1).commandId, 3);
    // 20 + 3 from the command helper.
    QCOMPARE(commands.at(1).deviceId, 23);
    QCOMPARE(commands.at(1).prm2, 100);
    QCOMPARE(commands.at(1).prm4, 255);
    // Two rows stay untouched and two replace mood 7's old pair, so the total stays 4.
    QCOMPARE(projectfixture::rowCount("tbl_mood_command"), 4);

    // An empty list clears mood 7 in roomId and leaves the two other rows.
    QVERIFY(MoodStore::saveCommands(7, roomId, {}, error));
    QVERIFY(MoodStore::readCommands(7, roomId)->isEmpty());
    QCOMPARE(projectfixture::rowCount("tbl_mood_command"), 2);
}

void TestMoodStore::refusedCommandKeepsTheOldList()
{
    QVERIFY(addCommand(7, roomId, 1, 85));
    QVERIFY(addCommand(7, roomId, 2, 89));
    const QStringList before = moodTableRows();
    // Only command 2 is refused, so the old rows are deleted and command 1 inserted before the
    // failure. All of that must be undone for the old list to come back.
    QVERIFY(gDatabase.execSql("create trigger refuse before insert on tbl_mood_command when new.command_id=2 begin "
                              "select raise(abort, 'refused'); end"));
    QString error;
    QVERIFY(!MoodStore::saveCommands(7, roomId, {command(1, 102, 1), command(2, 103, 1)}, error));
    QVERIFY(error.contains("refused"));
    QCOMPARE(moodTableRows(), before);
}

void TestMoodStore::commandsOfUnsavedMoodGo_data()
{
    // setup picks one change to make before the call; answer is the expected return value;
    // commandsLeft is roomId's command count afterwards.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("commandsLeft");
    QTest::newRow("unsaved mood") << "" << true << 0;
    QTest::newRow("saved mood") << "saved" << true << 2;
    // Mood 7 is stored for the other room only, so in roomId it counts as unsaved and its commands
    // are deleted.
    QTest::newRow("mood of the same id in another room") << "other room" << true << 0;
    QTest::newRow("delete refused") << "refuse delete" << false << 2;
    // Without the mood table, the check for a stored mood fails; the call must report that and
    // keep the commands rather than treat the mood as unsaved.
    QTest::newRow("look-up failed") << "no mood table" << false << 2;
}

void TestMoodStore::commandsOfUnsavedMoodGo()
{
    QFETCH(QString, setup);
    QFETCH(bool, answer);
    QFETCH(int, commandsLeft);
    // Two commands of mood 7 in roomId and one of mood 7 in the other room. The last must survive
    // every case.
    QVERIFY(addCommand(7, roomId, 1));
    QVERIFY(addCommand(7, roomId, 2));
    QVERIFY(addCommand(7, otherRoomId, 1));
    if (setup == "saved")
        QVERIFY(projectfixture::addMood(roomId, 7, "Saved"));
    else if (setup == "other room")
        QVERIFY(projectfixture::addMood(otherRoomId, 7, "Saved"));
    else if (setup == "refuse delete")
        QVERIFY(refuse("before delete", "tbl_mood_command"));
    else if (setup == "no mood table")
        QVERIFY(gDatabase.execSql("drop table tbl_mood"));

    QString error;
    QCOMPARE(MoodStore::deleteCommandsOfUnsaved(7, roomId, error), answer);
    // The error text is empty exactly when the call succeeds.
    QCOMPARE(error.isEmpty(), answer);
    QCOMPARE(projectfixture::rowCount("tbl_mood_command", "room_id=?", {roomId}), commandsLeft);
    QCOMPARE(projectfixture::rowCount("tbl_mood_command", "room_id=?", {otherRoomId}), 1);
}

// The value read, or failed when the read failed.
template <typename T> T readOr(const StoreRead<T> &read, const T &failed)
{
    // The tests use -1 or an empty list as the fallback. A failed read then shows as -1, which
    // cannot pass a check that expects 0 for an entry that is not there.
    return read.ok() ? *read : failed;
}

void TestMoodStore::commandTypes()
{
    const QStringList offered = readOr(MoodStore::offeredCommandTypes(), QStringList());
    // Seventeen types are offered, and neither dim entry is among them.
    QCOMPARE(offered.size(), 17);
    QCOMPARE(offered.first(), QString("Invalid Switch"));
    QCOMPARE(offered.last(), QString("Zigbee Channel"));
    QVERIFY(!offered.contains("Dim Up") && !offered.contains("Dim Down"));

    // The index is not the position in the offered list: Zigbee Channel is the 17th offered but
    // has index 18.
    QCOMPARE(readOr(MoodStore::commandTypeIndex("Zigbee Channel"), -1), 18);
    QCOMPARE(readOr(MoodStore::commandTypeIndex("Broadcast Scene"), -1), 8);
    // An unknown type reads as index 0 with a successful read, not as a failure.
    QCOMPARE(readOr(MoodStore::commandTypeIndex("no such type"), -1), 0);

    // Index and value differ: Broadcast Channel has index 9 and the command value 89, the value
    // the tests store in command_type.
    const StoreRead<std::optional<CommandTypeCode>> channel = MoodStore::commandTypeOfItem("Broadcast Channel");
    QVERIFY(channel.ok() && channel->has_value());
    QCOMPARE((*channel)->index, 9);
    QCOMPARE((*channel)->value, 89);
    const StoreRead<std::optional<CommandTypeCode>> none = MoodStore::commandTypeOfItem("no such type");
    QVERIFY(none.ok() && !none->has_value());

    // Value 85 belongs to two entries, which are told apart by their flag, 0 and 1.
    const QList<CommandTypeEntry> scenes = readOr(MoodStore::commandTypesOfValue(85), QList<CommandTypeEntry>());
    QCOMPARE(scenes.size(), 2);
    QCOMPARE(scenes.at(0).item, QString("Scene Switch"));
    QCOMPARE(scenes.at(0).flag, 0);
    QCOMPARE(scenes.at(1).item, QString("Broadcast Scene"));
    QCOMPARE(scenes.at(1).flag, 1);
    // A value no entry has gives a successful, empty list.
    const StoreRead<QList<CommandTypeEntry>> noScenes = MoodStore::commandTypesOfValue(250);
    QVERIFY(noScenes.ok() && noScenes->isEmpty());
}

void TestMoodStore::vocabularyLists_data()
{
    // Each row gives a list and a policy, the list's size, and one entry with its index and value.
    QTest::addColumn<CommandVocabulary>("vocabulary");
    QTest::addColumn<int>("policy");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");

    // Entries whose value is not their position.
    QTest::newRow("panel AC") << CommandVocabulary::FunctionParameters << 2 << 39 << "Panel AC x" << 37 << 45;
    QTest::newRow("panel FH") << CommandVocabulary::FunctionParameters << 2 << 39 << "Panel FH x" << 38 << 46;
    QTest::newRow("audio group") << CommandVocabulary::FunctionParameters << 3 << 6 << "Play Mode" << 1 << 2;
    QTest::newRow("switch on") << CommandVocabulary::Comp2Items << 1 << 2 << "On" << 1 << 255;
    QTest::newRow("audio source") << CommandVocabulary::Comp2Items << 8 << 8 << "USB" << 5 << 8;
    QTest::newRow("raise volume") << CommandVocabulary::Comp3Items << 2 << 2 << "Raise VOL" << 1 << 2;
    // The volume list runs backwards: VOL:0% is at index 0 with value 79, and VOL:100% is at index
    // 79 with value 0.
    QTest::newRow("silent volume") << CommandVocabulary::Comp3Items << 4 << 80 << "VOL:0%" << 0 << 79;
    QTest::newRow("full volume") << CommandVocabulary::Comp3Items << 4 << 80 << "VOL:100%" << 79 << 0;
}

void TestMoodStore::vocabularyLists()
{
    QFETCH(CommandVocabulary, vocabulary);
    QFETCH(int, policy);
    QFETCH(int, count);
    QFETCH(QString, item);
    QFETCH(int, index);
    QFETCH(int, value);

    // Reads the whole list for the row's list and policy; its size and the entry at the row's
    // index must match.
    const QStringList items = readOr(MoodStore::vocabularyItems(vocabulary, policy), QStringList());
    QCOMPARE(items.size(), count);
    QCOMPARE(items.at(index), item);
    // A round trip: item to index, item to value, and value back to the same index.
    QCOMPARE(readOr(MoodStore::vocabularyIndexOfItem(vocabulary, policy, item), -1), index);
    QCOMPARE(readOr(MoodStore::vocabularyValueOfItem(vocabulary, policy, item), -1), value);
    QCOMPARE(readOr(MoodStore::vocabularyIndexOfValue(vocabulary, policy, value), -1), index);
    // An unknown item, or the same item under a policy 100 higher, reads as 0 with a successful
    // read, not as a failure.
    QCOMPARE(readOr(MoodStore::vocabularyIndexOfItem(vocabulary, policy, "no such entry"), -1), 0);
    QCOMPARE(readOr(MoodStore::vocabularyValueOfItem(vocabulary, policy + 100, item), -1), 0);
}

void TestMoodStore::vocabularyReadsReportFailure()
{
    // Another program holds the project: no read may pass for an empty list or an entry that is not there.
    OtherProgram other(gDatabase.databaseName());
    // From here until release, reads of the shared database fail.
    QVERIFY(other.holdExclusive());
    QVERIFY(!MoodStore::offeredCommandTypes().ok());
    QVERIFY(!MoodStore::commandTypeIndex("Zigbee Channel").ok());
    QVERIFY(!MoodStore::commandTypeOfItem("Broadcast Channel").ok());
    QVERIFY(!MoodStore::commandTypesOfValue(85).ok());
    const CommandVocabulary list = CommandVocabulary::Comp2Items;
    QVERIFY(!MoodStore::vocabularyItems(list, 1).ok());
    QVERIFY(!MoodStore::vocabularyIndexOfItem(list, 1, "On").ok());
    QVERIFY(!MoodStore::vocabularyValueOfItem(list, 1, "On").ok());
    QVERIFY(!MoodStore::vocabularyIndexOfValue(list, 1, 255).ok());
    // The failure carries a message, not only a false ok().
    QVERIFY(!MoodStore::vocabularyIndexOfValue(list, 1, 255).error().isEmpty());
    QVERIFY(other.release());
    // After the hold is released the same read succeeds with 255, so the failures came from the
    // hold and not from a bad query.
    QCOMPARE(readOr(MoodStore::vocabularyValueOfItem(list, 1, "On"), -1), 255);
}

QTEST_MAIN(TestMoodStore)
#include "tst_moodstore.moc"
