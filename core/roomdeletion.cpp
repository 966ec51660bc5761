#include "core/roomdeletion.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/projectfolders.h"
#include "core/projectlist.h"
#include "core/queryhelpers.h"
#include "core/sqltransaction.h"

#include <QDir>
#include <QFile>
#include <QPair>
#include <QStringList>
#include <QVector>

namespace {

bool deleteRoomRows(int roomId, QStringList &pictures)
{
    const auto run = [roomId](const char *format) { return gDatabase.execSql(QString::asprintf(format, roomId)); };

    if (!run("delete from tbl_3d_air_conditioner where room_id=%d") ||
        !run("delete from tbl_3d_view_light where room_id=%d"))
        return false;
    pictures.append(QString::asprintf("photo_3dView_%d", roomId));
    if (!run("delete from tbl_3d_view_manager where room_id=%d") ||
        !run("delete from tbl_air_conditioner where room_id=%d") || !run("delete from tbl_light where room_id=%d") ||
        !run("delete from tbl_message_log where room_id=%d"))
        return false;

    // Every read decides what is deleted: one that fails stops the deletion rather than pass for "no rows".
    const StoreRead<QVector<int>> moodIds =
        readStoreRows<QVector<int>>("select mood_id from tbl_mood where room_id=?", {roomId},
                                    [](const QSqlQuery &query) { return queryColumnInt(query, "mood_id"); });
    if (!moodIds.ok())
        return false;
    for (int moodId : *moodIds)
        pictures.append(QString::asprintf("photo_Mood_%d", moodId));

    if (!run("delete from tbl_mood where room_id=%d") ||
        !run("delete from tbl_mood_air_conditioner_status where room_id=%d") ||
        !run("delete from tbl_mood_command where room_id=%d") ||
        !run("delete from tbl_mood_light_status where room_id=%d") ||
        !run("delete from tbl_occupation where room_id=%d") || !run("delete from tbl_master where room_id=%d") ||
        !run("delete from tbl_panel where room_id=%d"))
        return false;

    // A room without its row still has floor and region 0 examined, as the station always did.
    const StoreRead<std::optional<QPair<int, int>>> place = readStoreFirstRow<QPair<int, int>>(
        "select * from tbl_room where room_id=?", {roomId}, [](const QSqlQuery &query) {
            return qMakePair(queryColumnInt(query, "floor_id"), queryColumnInt(query, "region_id"));
        });
    if (!place.ok())
        return false;
    const int floorId = place->has_value() ? (*place)->first : 0;
    const int regionId = place->has_value() ? (*place)->second : 0;
    pictures.append(QString::asprintf("photo_Room_%d", roomId));
    if (!run("delete from tbl_room where room_id=%d"))
        return false;

    // A floor or region goes only when a read that worked found no other room on it.
    const StoreRead<bool> floorUsed = readStoreHasRow("select id from tbl_room where floor_id=?", {floorId});
    if (!floorUsed.ok() ||
        (!*floorUsed && !gDatabase.execSql(QString::asprintf("delete from tbl_floor where floor_id=%d", floorId))))
        return false;
    const StoreRead<bool> regionUsed = readStoreHasRow("select id from tbl_room where region_id=?", {regionId});
    if (!regionUsed.ok() ||
        (!*regionUsed && !gDatabase.execSql(QString::asprintf("delete from tbl_region where region_id=%d", regionId))))
        return false;
    return true;
}

} // namespace

bool RoomStore::remove(int roomId)
{
    QStringList pictures;
    SqlTransaction transaction;
    if (!transaction.isOpen() || !deleteRoomRows(roomId, pictures))
        return false;
    // Files cannot be rolled back, so they go only once the rows that name them are gone for good: when this
    // deletion is part of a larger one, that is when the larger one commits.
    gDatabase.afterCommit([pictures, roomId] {
        for (const QString &picture : pictures)
            deleteProjectPicture(picture);
        emit gDatabase.roomDeleted(roomId);
    });
    return transaction.commit();
}

void deleteProjectPicture(QString name)
{
    if (!name.contains(".png"))
        name.append(".png");
    // Picture names are single file names; anything else could reach outside the project's folder.
    if (name.contains('/') || name.contains('\\'))
        return;
    QString project;
    if (!getCurrentProjectName(project) || project.isEmpty())
        return;
    const QString folder = projectFolderPath(project);
    if (!QDir(folder).exists())
        return;
    const QString path = folder + "/" + name;
    if (QFile::exists(path))
        QFile::remove(path);
}
