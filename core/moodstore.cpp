/*
 * Keeps a room's moods: the mood row in tbl_mood, snapshots of the room's lights and climate
 * devices copied into the mood's status tables, and the mood's command list. It also reads the
 * command vocabularies (tbl_fnt_type and the item tables) that editing a command offers. save,
 * remove and saveCommands run their statements inside runTransaction, through writeMood and
 * writeCommands. Reads answer a StoreRead from the query helpers, and moodOfRow and commandOfRow
 * turn rows into records. Every mood table is keyed by mood id and room id together, so the same
 * mood id can stand in many rooms.
 */
#include "core/moodstore.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/queryhelpers.h"

#include <QSqlQuery>

namespace MoodStore {

namespace {

// Reads columns by name, so it fits the "select *" statements whatever their column order.
StoredMood moodOfRow(const QSqlQuery &q)
{
    StoredMood mood;
    mood.moodId = queryColumnInt(q, "mood_id");
    mood.name = queryColumnText(q, "mood_name");
    mood.iconName = queryColumnText(q, "mood_icon_name");
    mood.light = queryColumnInt(q, "light_bool");
    mood.ac1 = queryColumnInt(q, "ac1_bool");
    mood.ac2 = queryColumnInt(q, "ac2_bool");
    mood.floorHeat1 = queryColumnInt(q, "floor_heat1_bool");
    mood.floorHeat2 = queryColumnInt(q, "floor_heat2_bool");
    mood.curtain = queryColumnInt(q, "curtain_bool");
    mood.audio = queryColumnInt(q, "audio_bool");
    mood.diy = queryColumnInt(q, "diy_bool");
    mood.roomId = queryColumnInt(q, "room_id");
    return mood;
}

// mood_id and room_id are not read back; the caller already holds them.
MoodCommandRow commandOfRow(const QSqlQuery &q)
{
    MoodCommandRow command;
    command.commandId = queryColumnInt(q, "command_id");
    command.subnetId = queryColumnInt(q, "subnet_id");
    command.deviceId = queryColumnInt(q, "device_id");
    command.commandType = queryColumnInt(q, "command_type");
    command.prm1 = queryColumnInt(q, "prm1");
    command.prm2 = queryColumnInt(q, "prm2");
    command.prm3 = queryColumnInt(q, "prm3");
    command.prm4 = queryColumnInt(q, "prm4");
    return command;
}

// The statements of the mood's commands, run inside the caller's transaction.
bool writeCommands(int moodId, int roomId, const QList<MoodCommandRow> &commands)
{
    // The list replaces, not merges: every command of the mood is deleted first, so a command
    // dropped from the list disappears and an empty list leaves the mood with none.
    if (!gDatabase.execSql("delete from tbl_mood_command where room_id=? and mood_id=?", {roomId, moodId}))
        return false;
    for (const MoodCommandRow &command : commands) {
        // Command ids are stored as the caller gives them; rows are inserted in list order.
        if (!gDatabase.execSql("insert into tbl_mood_command(command_id,mood_id,subnet_id,device_id,"
                               "command_type,prm1,prm2,prm3,prm4,room_id) values(?,?,?,?,?,?,?,?,?,?)",
                               {command.commandId, moodId, command.subnetId, command.deviceId, command.commandType,
                                command.prm1, command.prm2, command.prm3, command.prm4, roomId}))
            return false;
    }
    return true;
}

// Writes the mood row, then replaces both snapshots, then the commands; the first false stops it
// and is handed back to the enclosing transaction.
bool writeMood(int moodId, int roomId, bool update, const MoodForm &form, const QList<MoodCommandRow> &commands)
{
    // diy follows the command list rather than the form, e.g. three commands give 1 and none give
    // 0.
    const int diy = commands.isEmpty() ? 0 : 1;
    // curtain_bool and audio_bool are always written as 0 here, whatever the form holds; an update
    // targets the row by room and mood id, while an insert uses the given moodId.
    const bool rowStored =
        update
            ? gDatabase.execSql("update tbl_mood set mood_name=?,mood_icon_name=?,light_bool=?,ac1_bool=?,ac2_bool=?,"
                                "floor_heat1_bool=?,floor_heat2_bool=?,curtain_bool=0,audio_bool=0,diy_bool=? where "
                                "room_id=? and mood_id=?",
                                {form.name, form.iconName, form.light, form.ac1, form.ac2, form.floorHeat1,
                                 form.floorHeat2, diy, roomId, moodId})
            : gDatabase.execSql("insert into tbl_mood(mood_id,mood_name,mood_icon_name,light_bool,ac1_bool,ac2_bool,"
                                "floor_heat1_bool,floor_heat2_bool,curtain_bool,audio_bool,diy_bool,room_id) "
                                "values(?,?,?,?,?,?,?,?,0,0,?,?)",
                                {moodId, form.name, form.iconName, form.light, form.ac1, form.ac2, form.floorHeat1,
                                 form.floorHeat2, diy, roomId});
    if (!rowStored)
        return false;

    // The snapshots copy the rows as they stand, byte for byte; only the mood and room ids are the mood's.
    if (!gDatabase.execSql("delete from tbl_mood_light_status where room_id=? and mood_id=?", {roomId, moodId}))
        return false;
    // Lights are copied only when the form's light flag is set, and only those with subnet and
    // device above 0; otherwise the snapshot stays empty after the delete above.
    if (form.light &&
        !gDatabase.execSql(
            "insert into tbl_mood_light_status(mood_id,light_id,light_type,light_remark,subnet_id,device_id,"
            "channel,icon_name_of_light_on,icon_name_of_light_off,brightness,us_id,fade,rgb,original_type,"
            "room_id) select ?,light_id,light_type,light_remark,subnet_id,device_id,channel,"
            "icon_name_of_light_on,icon_name_of_light_off,brightness,us_id,fade,rgb,original_type,? from "
            "tbl_light where room_id=? and subnet_id >0 and device_id >0 order by light_id asc,rgb asc,id asc",
            {moodId, roomId, roomId}))
        return false;
    // Cleared in every case, then refilled below only for the groups the form enables.
    if (!gDatabase.execSql("delete from tbl_mood_air_conditioner_status where room_id=? and mood_id=?",
                           {roomId, moodId}))
        return false;
    // By air_conditioner_no: air conditioners 1 and 2, floor heatings 1 and 2.
    const int climateGroups[] = {form.ac1, form.ac2, form.floorHeat1, form.floorHeat2};
    // number runs 0 to 3 and is bound as air_conditioner_no, e.g. with only form.ac2 set, only the
    // rows numbered 1 are copied.
    for (int number = 0; number < 4; ++number) {
        if (!climateGroups[number])
            continue;
        if (!gDatabase.execSql(
                "insert into tbl_mood_air_conditioner_status(mood_id,air_conditioner_no,air_conditioner_type,remark,"
                "subnet_id,device_id,channel,status,mode,speed,current_temperature,current_cool_temperature,"
                "current_heat_temperature,current_auto_temperature,current_dry_temperature,temperature_unit,"
                "original_type,room_id) select ?,air_conditioner_no,air_conditioner_type,remark,subnet_id,device_id,"
                "channel,status,mode,speed,current_temperature,current_cool_temperature,current_heat_temperature,"
                "current_auto_temperature,current_dry_temperature,temperature_unit,original_type,? from "
                "tbl_air_conditioner where room_id=? and air_conditioner_no=?",
                {moodId, roomId, roomId, number}))
            return false;
    }
    // Commands come last, after both snapshots have been written.
    return writeCommands(moodId, roomId, commands);
}

// The vocabulary's table; the names are fixed words, never outside text.
QString tableOf(CommandVocabulary vocabulary)
{
    // Comp3Items, and any value outside the enum, fall through to tbl_comp3_item, so a table name
    // is always returned and no statement is built with an empty one.
    switch (vocabulary) {
    case CommandVocabulary::FunctionParameters:
        return QStringLiteral("tbl_fnt_prm1");
    case CommandVocabulary::Comp2Items:
        return QStringLiteral("tbl_comp2_item");
    case CommandVocabulary::Comp3Items:
        break;
    }
    return QStringLiteral("tbl_comp3_item");
}

} // namespace

// roomId is formatted in as an integer with %d; moods come by ascending mood_id.
StoreRead<QList<StoredMood>> loadOfRoom(int roomId)
{
    return readStoreRows<QList<StoredMood>>(
        QString::asprintf("select * from tbl_mood where room_id=%d order by mood_id asc", roomId), {}, moodOfRow);
}

// No order by: rooms come in whatever order SQLite yields them, each once.
StoreRead<QVector<int>> roomsWithAny()
{
    return readStoreRows<QVector<int>>("select distinct room_id from tbl_mood", {}, [](const QSqlQuery &query) {
        return queryColumnInt(query, QStringLiteral("room_id"));
    });
}

// Only whether any row exists matters; the ordering has no effect on the answer.
StoreRead<bool> roomHasAny(int roomId)
{
    return readStoreHasRow(QString::asprintf("select id from tbl_mood where room_id=%d order by mood_id asc", roomId),
                           {});
}

// The first matching row; none when the room has no such mood.
StoreRead<std::optional<StoredMood>> load(int moodId, int roomId)
{
    return readStoreFirstRow<StoredMood>("select * from tbl_mood where mood_id=? and room_id=?", {moodId, roomId},
                                         moodOfRow);
}

bool save(int moodId, int roomId, bool update, const MoodForm &form, const QList<MoodCommandRow> &commands,
          QString &error)
{
    return runTransaction([&] { return writeMood(moodId, roomId, update, form, commands); }, &error);
}

// Deletes the mood from all four tables; the first failing delete ends the loop and answers false
// to the transaction.
bool remove(int moodId, int roomId, QString &error)
{
    return runTransaction(
        [&] {
            // The table names come only from this fixed list, so formatting them into the
            // statement admits no outside text.
            for (const char *table :
                 {"tbl_mood", "tbl_mood_light_status", "tbl_mood_air_conditioner_status", "tbl_mood_command"}) {
                if (!gDatabase.execSql(
                        QString::asprintf("delete from %s where mood_id=%d and room_id=%d", table, moodId, roomId)))
                    return false;
            }
            return true;
        },
        &error);
}

// Only rows whose rgb is 0 or 1, ordered by light_id.
StoreRead<QList<LightChannelRow>> loadLightRows(int moodId, int roomId)
{
    return readStoreRows<QList<LightChannelRow>>(
        QString::asprintf("select * from tbl_mood_light_status where mood_id=%d and room_id=%d and "
                          "(rgb=0 or rgb=1) order by light_id asc",
                          moodId, roomId),
        {}, DeviceStore::lightRowFromQuery);
}

// One channel of one light, chosen by rgb; none when the snapshot lacks it.
StoreRead<std::optional<LightChannelRow>> loadLightChannelRow(int moodId, int roomId, int lightId, int rgb)
{
    return readStoreFirstRow<LightChannelRow>(
        QString::asprintf("select * from tbl_mood_light_status where mood_id=%d and room_id=%d and light_id=%d and "
                          "rgb=%d",
                          moodId, roomId, lightId, rgb),
        {}, DeviceStore::lightRowFromQuery);
}

// first and second are two air_conditioner_no values, e.g. 0 and 1 for the air conditioners or 2
// and 3 for the floor heatings, in the numbering writeMood copies by.
StoreRead<QList<ClimateRow>> loadClimateRows(int moodId, int roomId, int first, int second)
{
    return readStoreRows<QList<ClimateRow>>(
        QString::asprintf("select * from tbl_mood_air_conditioner_status where mood_id=%d and room_id=%d and "
                          "(air_conditioner_no=%d or air_conditioner_no=%d) order by air_conditioner_no asc",
                          moodId, roomId, first, second),
        {}, ClimateStore::rowFromQuery);
}

StoreRead<QList<MoodCommandRow>> readCommands(int moodId, int roomId)
{
    return readStoreRows<QList<MoodCommandRow>>(
        "select * from tbl_mood_command where mood_id=? and room_id=? order by command_id asc", {moodId, roomId},
        commandOfRow);
}

// Replaces only the command list, in a transaction of its own; the mood row and snapshots stay as
// they are.
bool saveCommands(int moodId, int roomId, const QList<MoodCommandRow> &commands, QString &error)
{
    return runTransaction([&] { return writeCommands(moodId, roomId, commands); }, &error);
}

// Removes commands kept for a mood whose row was never saved; when the row exists nothing is
// deleted and true is answered.
bool deleteCommandsOfUnsaved(int moodId, int roomId, QString &error)
{
    const StoreRead<bool> saved =
        readStoreHasRow("select * from tbl_mood where room_id=? and mood_id=?", {roomId, moodId});
    // A failed look-up must not pass for a mood without its row: its commands would go with it.
    if (!saved.ok()) {
        error = saved.error();
        return false;
    }
    if (*saved)
        return true;
    return execStatement("delete from tbl_mood_command where room_id=? and mood_id=?", {roomId, moodId}, &error);
}

namespace {

// The column of the statement's first row as an integer; 0 without a row.
StoreRead<int> firstInt(const QString &sql, const QVariantList &values, const QString &column)
{
    // A failed read is passed on as a failure; a missing row becomes 0, e.g. an item absent from
    // tbl_fnt_type answers index 0, the same as an item whose index is 0.
    const StoreRead<std::optional<int>> row = readStoreFirstRow<int>(
        sql, values, [&column](const QSqlQuery &query) { return queryColumnInt(query, column); });
    if (!row.ok())
        return StoreFailure{row.error()};
    return row->value_or(0);
}

// Column "item" of each row, in the statement's order.
StoreRead<QStringList> items(const QString &sql, const QVariantList &values)
{
    return readStoreRows<QStringList>(sql, values,
                                      [](const QSqlQuery &query) { return queryColumnText(query, "item"); });
}

} // namespace

// Policy 1 types except values 117 and 118, in [index] order; index is bracketed because it is an
// SQL keyword.
StoreRead<QStringList> offeredCommandTypes()
{
    return items("select item from tbl_fnt_type where policy=1 and value !=117 and value !=118 order by [index] asc",
                 {});
}

// 0 when the item is not a policy 1 type.
StoreRead<int> commandTypeIndex(const QString &item)
{
    return firstInt("select [index] from tbl_fnt_type where policy=1 and item=?", {item}, "index");
}

// Index and value in one read; none when the item is unknown.
StoreRead<std::optional<CommandTypeCode>> commandTypeOfItem(const QString &item)
{
    return readStoreFirstRow<CommandTypeCode>(
        "select [index],value from tbl_fnt_type where policy=1 and item=?", {item}, [](const QSqlQuery &query) {
            return CommandTypeCode{queryColumnInt(query, "index"), queryColumnInt(query, "value")};
        });
}

// Every policy 1 item sharing one value, each with its flag, in [index] order.
StoreRead<QList<CommandTypeEntry>> commandTypesOfValue(int value)
{
    return readStoreRows<QList<CommandTypeEntry>>(
        "select item,flag from tbl_fnt_type where policy=1 and value=? order by [index] asc", {value},
        [](const QSqlQuery &query) {
            return CommandTypeEntry{queryColumnText(query, "item"), queryColumnInt(query, "flag")};
        });
}

// Only the table name is concatenated in; policy and item are bound as parameters.
StoreRead<QStringList> vocabularyItems(CommandVocabulary vocabulary, int policy)
{
    return items("select item from " + tableOf(vocabulary) + " where policy=? order by [index] asc", {policy});
}

StoreRead<int> vocabularyIndexOfItem(CommandVocabulary vocabulary, int policy, const QString &item)
{
    return firstInt("select [index] from " + tableOf(vocabulary) + " where policy=? and item=?", {policy, item},
                    "index");
}

StoreRead<int> vocabularyValueOfItem(CommandVocabulary vocabulary, int policy, const QString &item)
{
    // Like the index lookup, 0 when the item is not in that vocabulary under policy.
    return firstInt("select value from " + tableOf(vocabulary) + " where policy=? and item=?", {policy, item}, "value");
}

// When several items share the value, the lowest index wins because of the ordering.
StoreRead<int> vocabularyIndexOfValue(CommandVocabulary vocabulary, int policy, int value)
{
    return firstInt("select [index] from " + tableOf(vocabulary) + " where policy=? and value=? order by [index] asc",
                    {policy, value}, "index");
}

} // namespace MoodStore
