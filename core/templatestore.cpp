/*
 * Implements the TemplateStore functions as bound statements on the three template tables, turning
 * each result row into its row struct through the mapping helpers below. Reads return the
 * StoreRead the query helpers build, so a failed statement reaches the caller as a failure and not
 * as an empty answer. Writes hand error to execStatement. remove is the one write that spans
 * several statements and another store: it runs in one SqlTransaction, removing rooms before the
 * template's lights, panels and row, and queues the picture deletion on the connection before
 * committing.
 */
#include "core/templatestore.h"

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/queryhelpers.h"
#include "core/recordid.h"
#include "core/roomdeletion.h"
#include "core/roomstore.h"
#include "core/sqltransaction.h"

#include <QSqlQuery>

namespace TemplateStore {

namespace {

// For steps that report failure only as a bool (the transaction, RoomStore::remove), takes the
// reason from the connection's last error; it always answers false, so a caller can end with
// return fail(error).
bool fail(QString &error)
{
    error = gDatabase.lastErrorText();
    return false;
}

// Columns are read by name, so the column order of "select *" does not matter.
RoomTemplateRow templateOf(const QSqlQuery &query)
{
    return {queryColumnInt(query, "room_template_id"), queryColumnText(query, "room_template_name"),
            queryColumnText(query, "room_template_icon_name")};
}

// The braced values follow the declaration order of TemplateLightRow (id, type, remark, icon
// name); reordering either side changes the mapping without any compile error.
TemplateLightRow lightOf(const QSqlQuery &query)
{
    return {queryColumnInt(query, "template_light_id"), queryColumnInt(query, "light_type"),
            queryColumnText(query, "light_remark"), queryColumnText(query, "icon_name")};
}

TemplatePanelRow panelOf(const QSqlQuery &query)
{
    return {queryColumnInt(query, "template_panel_id"), queryColumnText(query, "panel_remark")};
}

} // namespace

StoreRead<QVector<RoomTemplateRow>> all()
{
    return readStoreRows<QVector<RoomTemplateRow>>("select * from tbl_room_template order by room_template_id asc", {},
                                                   templateOf);
}

// Answers whether the select yields a row, not how many there are.
StoreRead<bool> any()
{
    return readStoreHasRow("select id from tbl_room_template", {});
}

StoreRead<std::optional<RoomTemplateRow>> read(int templateId)
{
    return readStoreFirstRow<RoomTemplateRow>("select * from tbl_room_template where room_template_id=?", {templateId},
                                              templateOf);
}

// The id is fetched first and inserted explicitly; templateId is written only after the insert
// succeeds, so on failure the caller's value is left as it was. If nextRoomTemplateId answers 3,
// the row is inserted with room_template_id 3 and templateId becomes 3.
bool add(const QString &name, int &templateId, QString &error)
{
    const StoreRead<int> next = nextRoomTemplateId();
    if (!next.ok()) {
        error = next.error();
        return false;
    }
    const int id = *next;
    // The bound values follow the column list: name, picture, id.
    if (!execStatement("insert into tbl_room_template(room_template_name,room_template_icon_name,room_template_id) "
                       "values(?,?,?)",
                       {name, QString("room_1"), id}, &error))
        return false;
    templateId = id;
    return true;
}

bool saveNameAndPicture(int templateId, const QString &name, const QString &iconName, QString &error)
{
    return execStatement("update tbl_room_template set room_template_name=?,room_template_icon_name=? where "
                         "room_template_id=?",
                         {name, iconName, templateId}, &error);
}

bool remove(int templateId, QString &error)
{
    SqlTransaction transaction;
    if (!transaction.isOpen())
        return fail(error);
    // A failed read of the room ids returns that read's own reason, not the connection's last
    // error.
    const StoreRead<QVector<int>> rooms = RoomStore::idsOfTemplate(templateId);
    if (!rooms.ok()) {
        error = rooms.error();
        return false;
    }
    // Each room goes through RoomStore::remove, so whatever that removes with a room goes here
    // too; the first failing room stops the loop.
    for (int roomId : *rooms) {
        if (!RoomStore::remove(roomId))
            return fail(error);
    }
    // The || chain stops at the first failing delete, leaving that statement's reason in error;
    // the template row goes last, after the rows that refer to its id.
    if (!execStatement("delete from tbl_template_light where room_template_id=?", {templateId}, &error) ||
        !execStatement("delete from tbl_template_panel where room_template_id=?", {templateId}, &error) ||
        !execStatement("delete from tbl_room_template where room_template_id=?", {templateId}, &error))
        return false;
    // The picture goes whether or not the template showed it, and only once its rooms and rows are gone for good.
    gDatabase.afterCommit([templateId] { deleteProjectPicture(QString("photo_Template_%1").arg(templateId)); });
    if (!transaction.commit())
        return fail(error);
    return true;
}

StoreRead<QVector<TemplateLightRow>> lights(int templateId)
{
    return readStoreRows<QVector<TemplateLightRow>>(
        "select * from tbl_template_light where room_template_id=? order by template_light_id asc", {templateId},
        lightOf);
}

// The light id is bound first because the where clause names template_light_id before
// room_template_id.
StoreRead<std::optional<TemplateLightRow>> readLight(int templateId, int templateLightId)
{
    return readStoreFirstRow<TemplateLightRow>(
        "select * from tbl_template_light where template_light_id=? and room_template_id=?",
        {templateLightId, templateId}, lightOf);
}

bool addLight(int templateId, const TemplateLightRow &row, QString &error)
{
    return execStatement("insert into tbl_template_light(template_light_id,light_type,light_remark,icon_name,"
                         "room_template_id) values(?,?,?,?,?)",
                         {row.templateLightId, row.type, row.remark, row.iconName, templateId}, &error);
}

// Both ids are in the where clause, so a light id belonging to another template matches nothing.
bool updateLight(int templateId, const TemplateLightRow &row, QString &error)
{
    return execStatement("update tbl_template_light set light_type=?,light_remark=?,icon_name=? where "
                         "room_template_id=? and template_light_id=?",
                         {row.type, row.remark, row.iconName, templateId, row.templateLightId}, &error);
}

bool deleteLight(int templateId, int templateLightId, QString &error)
{
    return execStatement("delete from tbl_template_light where template_light_id=? and room_template_id=?",
                         {templateLightId, templateId}, &error);
}

StoreRead<QVector<TemplatePanelRow>> panels(int templateId)
{
    return readStoreRows<QVector<TemplatePanelRow>>(
        "select * from tbl_template_panel where room_template_id=? order by template_panel_id asc", {templateId},
        panelOf);
}

// Unlike readLight, the template id comes first here, again matching the order of the
// placeholders.
StoreRead<std::optional<TemplatePanelRow>> readPanel(int templateId, int templatePanelId)
{
    return readStoreFirstRow<TemplatePanelRow>(
        "select * from tbl_template_panel where room_template_id=? and template_panel_id=?",
        {templateId, templatePanelId}, panelOf);
}

// The panel id is the one the caller chose in row; none is generated here.
bool addPanel(int templateId, const TemplatePanelRow &row, QString &error)
{
    return execStatement(
        "insert into tbl_template_panel(template_panel_id,panel_remark,room_template_id) values(?,?,?)",
        {row.templatePanelId, row.remark, templateId}, &error);
}

bool updatePanel(int templateId, const TemplatePanelRow &row, QString &error)
{
    return execStatement(
        "update tbl_template_panel set panel_remark=? where room_template_id=? and template_panel_id=?",
        {row.remark, templateId, row.templatePanelId}, &error);
}

bool deletePanel(int templateId, int templatePanelId, QString &error)
{
    return execStatement("delete from tbl_template_panel where template_panel_id=? and room_template_id=?",
                         {templatePanelId, templateId}, &error);
}

} // namespace TemplateStore
