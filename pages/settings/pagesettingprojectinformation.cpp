/*
 * Edits one project's valid indoor temperature range. The project name arrives as the first
 * parameter of the page entry, and the two bounds are read from that project's properties into the
 * fields. Save checks the bounds, writes them back under the name shown and returns to the project
 * setting page.
 */
#include "pages/settings/pagesettingprojectinformation.h"

#include "core/globals.h"
#include "core/projectlist.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "materialwidgets/qtmaterialtheme.h"
#include "shell/pageids.h"

#include <QGridLayout>
#include <QIntValidator>

PageSettingProjectInformation::PageSettingProjectInformation(const QString &id, const QString &name, QWidget *parent)
    : MyDialog(id, name, parent)
{
    auto *save = new QtMaterialFlatButton(QtMaterialTheme::icon("content", "save"), tr("Save"), 7, nullptr);
    save->setObjectName("pushButtonSave");
    connect(save, &QtMaterialFlatButton::clicked, this, &PageSettingProjectInformation::pushButtonSave_clicked);

    lineEditName = new QtMaterialLineEdit(nullptr);
    lineEditName->setObjectName("lineEditName");
    // Display only: the name comes from the page entry and is also the key Save writes under.
    lineEditName->setEnabled(false);
    // Temperatures below zero are real bounds, so the fields take a minus sign.
    lineEditLow = new QtMaterialLineEdit("20", nullptr);
    lineEditLow->setObjectName("lineEditLow");
    // A QIntValidator with no range takes any int, so the bounds are checked only against each
    // other, in Save.
    lineEditLow->setValidator(new QIntValidator(lineEditLow));
    lineEditHigh = new QtMaterialLineEdit("35", nullptr);
    lineEditHigh->setObjectName("lineEditHigh");
    lineEditHigh->setValidator(new QIntValidator(lineEditHigh));

    auto *range = new QGridLayout;
    range->setSizeConstraint(QLayout::SetNoConstraint);
    range->setSpacing(20);
    range->addWidget(lineEditLow, 0, 0);
    range->addWidget(new QtMaterialLabel(tr("To"), nullptr, Qt::WindowFlags()), 0, 1);
    range->addWidget(lineEditHigh, 0, 2);
    range->setRowStretch(1, 1);

    auto *mainLayout = new QGridLayout;
    mainLayout->setSizeConstraint(QLayout::SetNoConstraint);
    mainLayout->setSpacing(20);
    mainLayout->addWidget(save, 0, 0, Qt::AlignRight);
    mainLayout->addWidget(new QtMaterialLabel(tr("Project Name"), nullptr, Qt::WindowFlags()), 1, 0);
    mainLayout->addWidget(lineEditName, 2, 0);
    mainLayout->addWidget(new QtMaterialLabel(tr("Valid Indoor Temperature Range"), nullptr, Qt::WindowFlags()), 3, 0);
    mainLayout->addLayout(range, 4, 0);
    mainLayout->setRowStretch(5, 1);
    setLayout(mainLayout);

    // The first entry parameter is the project name, as sent by the project setting page's edit.
    StationHub::onPageEnter(this, [this](const QString &prm1, const QString &) { slotsPageEnter(prm1); });
}

void PageSettingProjectInformation::slotsPageEnter(QString projectName)
{
    // Entries while the page is hidden do not touch the fields.
    if (!isVisible())
        return;
    lineEditName->setText(projectName);
    QString low;
    // The read's result is not checked; the field shows whatever the string holds after the call,
    // replacing the defaults of 20 and 35.
    getProjectProperty(projectName, "indoor_temperature_low", low);
    lineEditLow->setText(low);
    QString high;
    getProjectProperty(projectName, "indoor_temperature_high", high);
    lineEditHigh->setText(high);
}

void PageSettingProjectInformation::pushButtonSave_clicked()
{
    const QString lowText = lineEditLow->text();
    const QString highText = lineEditHigh->text();
    bool lowOk = false;
    bool highOk = false;
    // Parsed in base 10; toInt also fails on an empty field or on a value beyond the range of int.
    const int low = lowText.toInt(&lowOk, 10);
    const int high = highText.toInt(&highOk, 10);
    // A lone minus sign passes the validator while typing but is no bound.
    if (!lowOk || !highOk) {
        StationHub::toast(tr("Please input the complete content!"));
        return;
    }
    // Equal bounds pass, so 25 to 25 is accepted, while 30 to 20 is refused.
    if (high < low) {
        StationHub::toast(tr("Invalid indoor temperature range!"));
        return;
    }
    const QString project = lineEditName->text();
    // The texts are stored as typed rather than the parsed ints. The two writes are separate, so a
    // refused second write does not undo the first.
    if (!setProjectProperty(project, "indoor_temperature_low", lowText) ||
        !setProjectProperty(project, "indoor_temperature_high", highText)) {
        StationHub::toast(tr("Save failed!"));
        return;
    }
    // The page goes back to the project list, with no parameters, only after both writes.
    StationHub::navigate(trPageId(PageId::ProjectSetting), trPageId(PageId::ProjectSetting), "", "");
}
