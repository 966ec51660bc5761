/*
 * Lists a room template's lights in the shared device-list tab and deletes them from the template
 * store. kind() gives the base class the tile kind, the page that edits one light, the tab's title
 * and how to get a new light id.
 */
#include "pages/roomconfig/pagesettingroomtemplatelighting.h"

#include "core/recordid.h"
#include "core/templatestore.h"
#include "shell/manageritem.h"
#include "shell/pageids.h"

#include <QCoreApplication>

const DeviceListKind &PageSettingRoomTemplateLighting::kind()
{
    // Built once, on the first call, and returned by reference, so the base class holds a
    // reference that outlives every tab. The id generator ignores the template id because
    // nextTemplateLightId takes no argument.
    static const DeviceListKind row{LightTile, PageId::TemplateLightInformation,
                                    QT_TRANSLATE_NOOP("DeviceListTab", "Light Information"),
                                    [](int) { return nextTemplateLightId(); }, 0};
    return row;
}

StoreRead<QVector<DeviceListEntry>> PageSettingRoomTemplateLighting::listDevices(int templateId)
{
    const StoreRead<QVector<TemplateLightRow>> lights = TemplateStore::lights(templateId);
    if (!lights.ok())
        return StoreFailure{lights.error()};
    QVector<DeviceListEntry> entries;
    for (const TemplateLightRow &light : *lights)
        entries.append({light.templateLightId, light.remark, light.iconName});
    return entries;
}

bool PageSettingRoomTemplateLighting::removeDevice(int deviceId, int templateId)
{
    QString error;
    // Only the result flag is returned; the store's error text goes no further.
    return TemplateStore::deleteLight(templateId, deviceId, error);
}

PageSettingRoomTemplateLighting::PageSettingRoomTemplateLighting(QWidget *parent) : DeviceListTab(kind(), parent)
{
    if (objectName().isEmpty())
        setObjectName("PageSettingRoomTemplateLighting");
}
