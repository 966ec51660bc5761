/*
 * Builds the project chooser. The constructor makes a frameless panel holding an empty chooser
 * frame, and initProjects must be called afterwards to fill it with one row per project. The
 * change signal of each row stores the chosen name and accepts the dialog.
 */
#include "shell/projectselectdlg.h"

#include "core/projectlist.h"
#include "materialwidgets/qtmaterialgroupbox.h"
#include "shell/chooserparts.h"
#include "shell/projectselectitem.h"

#include <QGridLayout>
#include <QStringList>

ProjectSelectDlg::ProjectSelectDlg(QWidget *parent) : MyDialog(parent)
{
    setObjectName("ProjectSelectDlg");
    resize(400, 300);
    makeFramelessPanel();

    groupBox = addChooserFrame(this, "groupBoxProjects");
}

void ProjectSelectDlg::initProjects()
{
    QStringList names;
    getProjectNames(names);
    QString current;
    getCurrentProjectName(current);

    auto *rows = new QGridLayout;
    rows->setSizeConstraint(QLayout::SetNoConstraint);
    for (int i = 0; i < names.size(); ++i) {
        auto *item = new ProjectSelectItem(names.at(i), names.at(i) == current, nullptr);
        connect(item, &ProjectSelectItem::signalsProjectChanged, this, &ProjectSelectDlg::slotsProjectChanged);
        rows->addWidget(item, i, 0);
    }
    // The stretching row below the last project keeps the rows packed at the top; with no
    // projects, row 0 is the one that stretches.
    rows->setRowStretch(names.size(), 1);
    groupBox->setLayout(rows);
}

void ProjectSelectDlg::slotsProjectChanged(QString name)
{
    projectName = name;
    accept();
}

void ProjectSelectDlg::paintEvent(QPaintEvent *event)
{
    paintPanel();
    MyDialog::paintEvent(event);
}
