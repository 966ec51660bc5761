/*
 * Form for one template panel, which has only a name. The constructor stacks the save button, a
 * label and the name field in one column. load reads the panel into the form, and save updates the
 * panel that load found or adds a new one.
 */
#include "pages/roomconfig/pagesettingroomtemplatepanelinformation.h"

#include "core/templatestore.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "pages/roomconfig/formgrid.h"
#include "shell/pageids.h"

#include <QGridLayout>

PageSettingRoomTemplatePanelInformation::PageSettingRoomTemplatePanelInformation(const QString &id, const QString &name,
                                                                                 QWidget *parent)
    : DeviceInformationPage(id, name, "PageSettingRoomTemplatePanelInformation", PageId::EditTemplate, parent)
{
    QGridLayout *page = formGrid();
    page->addWidget(saveButton, 0, 0, Qt::AlignRight);
    page->addWidget(new QtMaterialLabel(tr("Name"), nullptr), 1, 0);
    page->addWidget(lineEditName, 2, 0);
    // The empty row takes all the stretch, which keeps the three widgets at the top.
    page->setRowStretch(3, 1);
    setLayout(page);
}

void PageSettingRoomTemplatePanelInformation::load()
{
    // Reset before reading, so a panel that is missing or cannot be read makes the next save an
    // add. Unlike the light form, this does not clear the name field.
    exists = false;
    const StoreRead<std::optional<TemplatePanelRow>> panel = TemplateStore::readPanel(ownerId, deviceId);
    if (!panel.ok()) {
        tellReadFailed();
    } else if (panel->has_value()) {
        exists = true;
        lineEditName->setText((*panel)->remark);
    }
}

void PageSettingRoomTemplatePanelInformation::save()
{
    const TemplatePanelRow panel{deviceId, lineEditName->text()};
    QString error;
    finishSave(exists ? TemplateStore::updatePanel(ownerId, panel, error)
                      : TemplateStore::addPanel(ownerId, panel, error));
}
