/*
 * Form for one template light, where ownerId is the template and deviceId is the light. load fills
 * the name, picture and type from the store. save writes them back, updating the row that load
 * found or adding one if it found none.
 */
#include "pages/roomconfig/pagesettingroomtemplatelightinginformation.h"

#include "core/templatestore.h"
#include "materialwidgets/qtmaterialcombobox.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "pages/roomconfig/lighttypes.h"
#include "shell/manageritem.h"
#include "shell/pageids.h"

PageSettingRoomTemplateLightingInformation::PageSettingRoomTemplateLightingInformation(const QString &id,
                                                                                       const QString &name,
                                                                                       QWidget *parent)
    : LightInformationPage(id, name, "PageSettingRoomTemplateLightingInformation", PageId::EditTemplate, parent)
{
    setLightForm();
}

void PageSettingRoomTemplateLightingInformation::load()
{
    // The flag is reset and the form cleared first. A light that is missing or cannot be read
    // therefore leaves an empty form, and the next save adds a row instead of updating one.
    exists = false;
    clearLight();
    const StoreRead<std::optional<TemplateLightRow>> light = TemplateStore::readLight(ownerId, deviceId);
    if (!light.ok()) {
        tellReadFailed();
    } else if (light->has_value()) {
        exists = true;
        lineEditName->setText((*light)->remark);
        pictureTile->setIconName((*light)->iconName);
        selectLightType(comboBoxType, (*light)->type);
    }
}

void PageSettingRoomTemplateLightingInformation::save()
{
    const TemplateLightRow light{deviceId, selectedLightType(comboBoxType), lineEditName->text(),
                                 pictureTile->iconName()};
    QString error;
    // finishSave receives only the success flag; the store's error text stays here.
    finishSave(exists ? TemplateStore::updateLight(ownerId, light, error)
                      : TemplateStore::addLight(ownerId, light, error));
}
