/*
 * Finds the lowest id not yet used in a table, for each kind of record. lowestFreeValue reads the
 * id column of every selected row into a set, then counts up from a start until it reaches a value
 * missing from the set. A failed read is passed on as a failure rather than a number. Air
 * conditioner numbers are searched in two ranges: the numbers up to 1 starting at 0, and those
 * above 1 starting at 2.
 */
#include "core/recordid.h"

#include "core/queryhelpers.h"

#include <QSet>
#include <QVector>

// Example: stored ids 1, 2 and 4 with start 1 give 3, and an empty table gives start. The set
// makes the row order and any duplicates irrelevant.
StoreRead<int> lowestFreeValue(const QString &sql, const QString &column, int start)
{
    const StoreRead<QVector<int>> values = readStoreRows<QVector<int>>(
        sql, {}, [&column](const QSqlQuery &query) { return queryColumnInt(query, column); });
    if (!values.ok())
        return StoreFailure{values.error()};
    QSet<int> used;
    for (int value : *values)
        used.insert(value);
    int candidate = start;
    while (used.contains(candidate))
        ++candidate;
    return candidate;
}

StoreRead<int> nextRoomTemplateId()
{
    return lowestFreeValue("select * from tbl_room_template order by room_template_id asc", "room_template_id", 1);
}

StoreRead<int> nextRegionId()
{
    return lowestFreeValue("select * from tbl_region order by region_id asc", "region_id", 1);
}

StoreRead<int> nextFloorId()
{
    return lowestFreeValue("select * from tbl_floor order by floor_id asc", "floor_id", 1);
}

StoreRead<int> nextRoomId()
{
    return lowestFreeValue("select * from tbl_room order by room_id asc", "room_id", 1);
}

StoreRead<int> nextLightId()
{
    // Only lights with rgb 0 or 1 are counted, so an id held by any other light is not treated as
    // used.
    return lowestFreeValue("select * from tbl_light where (rgb=0 or rgb=1) order by light_id asc", "light_id", 1);
}

StoreRead<int> nextTemplateLightId()
{
    return lowestFreeValue("select * from tbl_template_light order by template_light_id asc", "template_light_id", 1);
}

StoreRead<int> nextAirConditionerNo(int roomId)
{
    // roomId is formatted as an integer with %d, so no text enters the SQL. Example: with 0 and 1
    // both taken, the search continues to 2.
    return lowestFreeValue(QString::asprintf("select * from tbl_air_conditioner where room_id=%d and "
                                             "air_conditioner_no<=1 order by air_conditioner_no asc",
                                             roomId),
                           "air_conditioner_no", 0);
}

StoreRead<int> nextExtraAirConditionerNo(int roomId)
{
    // Example: numbers 2, 3 and 5 in the room give 4.
    return lowestFreeValue(QString::asprintf("select * from tbl_air_conditioner where room_id=%d and "
                                             "air_conditioner_no>1 order by air_conditioner_no asc",
                                             roomId),
                           "air_conditioner_no", 2);
}

StoreRead<int> nextPanelId()
{
    return lowestFreeValue("select * from tbl_panel order by panel_id asc", "panel_id", 1);
}

StoreRead<int> nextTemplatePanelId()
{
    return lowestFreeValue("select * from tbl_template_panel order by template_panel_id asc", "template_panel_id", 1);
}

StoreRead<int> nextMessageId()
{
    return lowestFreeValue("select * from tbl_message order by message_id asc", "message_id", 1);
}

StoreRead<int> nextMoodId()
{
    return lowestFreeValue("select * from tbl_mood order by mood_id asc", "mood_id", 1);
}
