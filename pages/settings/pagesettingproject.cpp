/*
 * Shows the project list as one row per project inside a scrolling group box, and
 * refreshProjectList rebuilds the rows on page entry and after a delete, an accepted add or an
 * import. Rows send edit and delete requests back to the page. Edit opens the project information
 * page with the project's name. Delete removes the list entry first and then the folder on the
 * shared disk. Upload takes the ticked rows and hands them to the upload dialog, while add and
 * download run their dialogs modally and refresh the rows only when those dialogs report a change.
 */
#include "pages/settings/pagesettingproject.h"

#include "core/globals.h"
#include "core/projectlist.h"
#include "devicelink/stationhub.h"
#include "materialwidgets/qtmaterialcanvas.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmaterialgroupbox.h"
#include "materialwidgets/qtmaterialtheme.h"
#include "pages/settings/projectadddlg.h"
#include "pages/settings/projectdownloaddlg.h"
#include "pages/settings/projectfolderguard.h"
#include "pages/settings/projectsettingitem.h"
#include "pages/settings/projectuploaddlg.h"
#include "shell/pageids.h"

#include <QDebug>
#include <QGridLayout>

// The buttons and the group box are made without a parent; the layout and the canvas place them
// under this page, and the group box gets its own row grid only at the first refresh.
PageSettingProject::PageSettingProject(const QString &id, const QString &name, Disk &transferDisk, QWidget *parent)
    : MyDialog(id, name, parent), disk(transferDisk)
{
    auto *add = new QtMaterialFlatButton(QtMaterialTheme::icon("content", "add"), tr("Add Project"), 7, nullptr);
    add->setObjectName("pushButtonAddProject");
    connect(add, &QtMaterialFlatButton::clicked, this, &PageSettingProject::pushButtonAddProject_clicked);
    auto *upload = new QtMaterialFlatButton(QtMaterialTheme::icon("file", "cloud_upload"), tr("Upload"), 7, nullptr);
    upload->setObjectName("pushButtonUpload");
    connect(upload, &QtMaterialFlatButton::clicked, this, &PageSettingProject::pushButtonUpload_clicked);
    auto *download =
        new QtMaterialFlatButton(QtMaterialTheme::icon("file", "cloud_download"), tr("Download"), 7, nullptr);
    download->setObjectName("pushButtonDownload");
    connect(download, &QtMaterialFlatButton::clicked, this, &PageSettingProject::pushButtonDownload_clicked);

    groupBox = new QtMaterialGroupBox(QString(), nullptr);
    groupBox->setObjectName("groupBoxProjects");
    groupBox->setStyleSheet("QGroupBox{border:none;}");
    auto *canvas = new QtMaterialCanvas(this);
    canvas->setWidget(groupBox);
    canvas->setWidgetResizable(true);

    auto *mainLayout = new QGridLayout;
    mainLayout->setSizeConstraint(QLayout::SetNoConstraint);
    mainLayout->setSpacing(20);
    mainLayout->addWidget(add, 0, 1, Qt::AlignRight);
    mainLayout->addWidget(upload, 1, 0);
    mainLayout->addWidget(download, 1, 1);
    mainLayout->addWidget(canvas, 2, 0, 1, 2);
    mainLayout->setRowStretch(2, 1);
    setLayout(mainLayout);

    // Every page entry reaches slotsPageEnter, whatever its two parameters hold; neither is used
    // here.
    StationHub::onPageEnter(this, [this](const QString &, const QString &) { slotsPageEnter(); });
}

void PageSettingProject::slotsPageEnter()
{
    // An entry that arrives while the page is hidden leaves the rows as they are.
    if (isVisible())
        refreshProjectList();
}

void PageSettingProject::refreshProjectList()
{
    // On the first call the group box has no layout yet, so a new grid is made; later calls keep
    // that grid and only clear its rows.
    auto *rows = qobject_cast<QGridLayout *>(groupBox->layout());
    if (rows) {
        const QList<ProjectSettingItem *> old = groupBox->findChildren<ProjectSettingItem *>();
        for (ProjectSettingItem *item : old) {
            rows->removeWidget(item);
            // A row whose delete button is being clicked is still on the stack below this call, so it is only
            // taken out of the list here and deleted once control returns to the event loop.
            item->hide();
            item->setParent(nullptr);
            item->deleteLater();
        }
    } else {
        rows = new QGridLayout;
        rows->setSizeConstraint(QLayout::SetNoConstraint);
        rows->setSpacing(20);
    }

    // Neither result is checked: a failed read leaves current or names empty, so no row is marked
    // current, or no rows are shown at all.
    QString current;
    getCurrentProjectName(current);
    QStringList names;
    getProjectNames(names);
    // The stretch of the previous, possibly longer, list must not hold a row in place.
    for (int r = 0; r < rows->rowCount(); ++r)
        rows->setRowStretch(r, 0);
    for (int i = 0; i < names.size(); ++i) {
        // The second argument marks the project in use; each row goes to column 0 of its own grid
        // row, which is what checkedProjectNames reads back.
        auto *item = new ProjectSettingItem(names.at(i), names.at(i) == current, nullptr);
        connect(item, &ProjectSettingItem::signalsProjectEdit, this, &PageSettingProject::slotsProjectEdit);
        connect(item, &ProjectSettingItem::signalsProjectDelete, this, &PageSettingProject::slotsProjectDelete);
        rows->addWidget(item, i, 0);
    }
    // The stretch goes in the row just past the last project and pushes the rows to the top; with
    // three names it is row 3, and with none it is row 0.
    rows->setRowStretch(names.size(), 1);
    // Only on the first call: from then on the grid made above is owned by the group box.
    if (!groupBox->layout())
        groupBox->setLayout(rows);
}

QStringList PageSettingProject::checkedProjectNames() const
{
    QStringList names;
    auto *rows = qobject_cast<QGridLayout *>(groupBox->layout());
    if (!rows)
        return names;
    // Walks the grid rows rather than the children so that the names come in row order; cells with
    // no ProjectSettingItem, such as the empty stretch row, are skipped.
    for (int r = 0; r < rows->rowCount(); ++r) {
        QLayoutItem *cell = rows->itemAtPosition(r, 0);
        auto *item = cell ? qobject_cast<ProjectSettingItem *>(cell->widget()) : nullptr;
        if (item && item->isChecked())
            names.append(item->projectName());
    }
    return names;
}

void PageSettingProject::slotsProjectEdit(QString projectName)
{
    // The project name goes as the first page parameter, which the information page takes as the
    // project to edit.
    StationHub::navigate(trPageId(PageId::ProjectInformation), trPageId(PageId::ProjectInformation), projectName, "");
}

void PageSettingProject::slotsProjectDelete(QString projectName)
{
    // Only a name that has a row on the page right now can be deleted; rows taken out by an
    // earlier refresh no longer count as children.
    bool listed = false;
    for (const ProjectSettingItem *item : groupBox->findChildren<ProjectSettingItem *>())
        listed = listed || item->projectName() == projectName;
    if (!listed)
        return;
    // The project in use keeps its entry and its folder, however it was reached.
    QString current;
    if (getCurrentProjectName(current) && current == projectName)
        return;

    // A project the list cannot forget stays, folder and all: a listed project never loses its database.
    if (!removeProject(projectName)) {
        StationHub::toast(tr("Delete failed!"));
        return;
    }
    // By this point the list entry is already gone, so a folder that stays is only logged and the
    // rows are rebuilt either way.
    if (!ProjectFolderGuard::removeProjectFolder(projectName, disk))
        qWarning() << "The folder of the deleted project" << projectName << "was not removed";
    refreshProjectList();
}

void PageSettingProject::pushButtonAddProject_clicked()
{
    ProjectAddDlg dialog(disk, nullptr);
    // A dialog that was closed or cancelled made nothing, so the rows stay as they are.
    if (dialog.exec() != QDialog::Accepted)
        return;
    refreshProjectList();
    // The dialog is gone by now; where an older folder was kept must still reach staff.
    if (!dialog.setAsideNotice().isEmpty())
        StationHub::toast(dialog.setAsideNotice());
}

void PageSettingProject::pushButtonUpload_clicked()
{
    const QStringList names = checkedProjectNames();
    if (names.isEmpty()) {
        StationHub::toast(tr("Please select database!"));
        return;
    }
    ProjectUploadDlg dialog(nullptr);
    // The names arrive in row order; the dialog shows its code before it runs modally.
    dialog.projectList = names;
    dialog.showUploadCode();
    dialog.exec();
}

void PageSettingProject::pushButtonDownload_clicked()
{
    ProjectDownloadDlg dialog(disk, nullptr);
    dialog.exec();
    // projectImported is set only when at least one project was added, so a failed or empty import
    // leaves the rows untouched.
    if (dialog.projectImported)
        refreshProjectList();
}
