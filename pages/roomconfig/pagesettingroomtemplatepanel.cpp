/*
 * Lists a room template's wall panels in the shared device-list tab and deletes them from the
 * template store, following the template lighting tab.
 */
#include "pages/roomconfig/pagesettingroomtemplatepanel.h"

#include "core/recordid.h"
#include "core/templatestore.h"
#include "shell/manageritem.h"
#include "shell/pageids.h"

#include <QCoreApplication>

const DeviceListKind &PageSettingRoomTemplatePanel::kind()
{
    // One instance, built on the first call. The id generator ignores the template id.
    static const DeviceListKind row{PanelTile, PageId::TemplatePanelInformation,
                                    QT_TRANSLATE_NOOP("DeviceListTab", "Panel Information"),
                                    [](int) { return nextTemplatePanelId(); }, 0};
    return row;
}

StoreRead<QVector<DeviceListEntry>> PageSettingRoomTemplatePanel::listDevices(int templateId)
{
    const StoreRead<QVector<TemplatePanelRow>> panels = TemplateStore::panels(templateId);
    if (!panels.ok())
        return StoreFailure{panels.error()};
    QVector<DeviceListEntry> entries;
    for (const TemplatePanelRow &panel : *panels)
        entries.append({panel.templatePanelId, panel.remark, QString()});
    return entries;
}

bool PageSettingRoomTemplatePanel::removeDevice(int deviceId, int templateId)
{
    QString error;
    // Only the result flag leaves this method; the store's error text is dropped.
    return TemplateStore::deletePanel(templateId, deviceId, error);
}

PageSettingRoomTemplatePanel::PageSettingRoomTemplatePanel(QWidget *parent) : DeviceListTab(kind(), parent)
{
    if (objectName().isEmpty())
        setObjectName("PageSettingRoomTemplatePanel");
}
