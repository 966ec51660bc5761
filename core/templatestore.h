#pragma once
// Room templates with their lights and panels: every read and write of tbl_room_template, tbl_template_light and
// tbl_template_panel that the pages make. Names are always bound, so any text is stored as given.
//
// Reads answer what they found or that they failed (StoreRead). Writes answer whether they were stored; error is set
// to the reason when not.

#include "core/storeread.h"

#include <QString>
#include <QVector>

#include <optional>

// One row of tbl_room_template.
struct RoomTemplateRow
{
    int templateId = 0;
    QString name;
    QString iconName;
};

// One row of tbl_template_light: only the "on" picture is stored.
struct TemplateLightRow
{
    int templateLightId = 0;
    int type = 0; // LightType
    QString remark;
    QString iconName;
};

// One row of tbl_template_panel.
struct TemplatePanelRow
{
    int templatePanelId = 0;
    QString remark;
};

namespace TemplateStore {

// Every template ordered by template id.
StoreRead<QVector<RoomTemplateRow>> all();
// Whether the project has any template.
StoreRead<bool> any();
// The first row of the template; none when there is none.
StoreRead<std::optional<RoomTemplateRow>> read(int templateId);

// Inserts a template of that name with the picture "room_1" under the lowest free template id, which is
// answered in templateId.
[[nodiscard]] bool add(const QString &name, int &templateId, QString &error);
// Stores the template's name and picture as given (an empty name stays empty); a missing template changes
// nothing and still succeeds.
[[nodiscard]] bool saveNameAndPicture(int templateId, const QString &name, const QString &iconName, QString &error);
// Deletes the rooms built from the template (each as RoomStore::remove does), its lights, panels and row, as one
// transaction; its project picture photo_Template_<id> goes once that has committed. On failure nothing is
// removed.
[[nodiscard]] bool remove(int templateId, QString &error);

// The template's lights ordered by template light id.
StoreRead<QVector<TemplateLightRow>> lights(int templateId);
// The template's light; none when there is none.
StoreRead<std::optional<TemplateLightRow>> readLight(int templateId, int templateLightId);
// Inserts the light into the template under row.templateLightId.
[[nodiscard]] bool addLight(int templateId, const TemplateLightRow &row, QString &error);
// Stores type, remark and picture of the template's light row.templateLightId.
[[nodiscard]] bool updateLight(int templateId, const TemplateLightRow &row, QString &error);
[[nodiscard]] bool deleteLight(int templateId, int templateLightId, QString &error);

// The template's panels ordered by template panel id.
StoreRead<QVector<TemplatePanelRow>> panels(int templateId);
// The template's panel; none when there is none.
StoreRead<std::optional<TemplatePanelRow>> readPanel(int templateId, int templatePanelId);
// Inserts the panel into the template under row.templatePanelId.
[[nodiscard]] bool addPanel(int templateId, const TemplatePanelRow &row, QString &error);
// Stores the remark of the template's panel row.templatePanelId.
[[nodiscard]] bool updatePanel(int templateId, const TemplatePanelRow &row, QString &error);
[[nodiscard]] bool deletePanel(int templateId, int templatePanelId, QString &error);

} // namespace TemplateStore
