#include "pages/settings/projectadddlg.h"

#include "core/cppsqlite3db.h"
#include "core/databaseinit.h"
#include "core/globals.h"
#include "core/projectfolders.h"
#include "core/projectlist.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmaterialiconbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "materialwidgets/qtmaterialtheme.h"
#include "pages/settings/projectfolderguard.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>

ProjectAddDlg::ProjectAddDlg(const Disk &foldersDisk, QWidget *parent) : MyDialog(parent), disk(foldersDisk)
{
    setObjectName("ProjectAddDlg");
    makeFramelessPanel();
    resize(400, 300);

    auto *closeButton = new QtMaterialIconButton(QtMaterialTheme::icon("navigation", "close"), nullptr);
    closeButton->setObjectName("pushButtonClose");
    closeButton->setColor(Qt::white);
    connect(closeButton, &QtMaterialIconButton::clicked, this, &ProjectAddDlg::close);

    auto *title = new QtMaterialLabel(tr("Add Project"), 5, nullptr);
    title->setObjectName("labelTitle");

    lineEditName = new QtMaterialLineEdit(nullptr);
    lineEditName->setObjectName("lineEditName");

    auto *cancel = new QtMaterialFlatButton(tr("Cancel"), 7, nullptr);
    cancel->setObjectName("pushButtonCancel");
    connect(cancel, &QtMaterialFlatButton::clicked, this, &ProjectAddDlg::close);
    auto *add = new QtMaterialFlatButton(tr("Add"), 7, nullptr);
    add->setObjectName("pushButtonAdd");
    connect(add, &QtMaterialFlatButton::clicked, this, &ProjectAddDlg::pushButtonAdd_clicked);

    auto *buttons = new QHBoxLayout;
    buttons->setSizeConstraint(QLayout::SetNoConstraint);
    buttons->addWidget(cancel);
    buttons->addWidget(add);

    auto *mainLayout = new QGridLayout;
    mainLayout->setSizeConstraint(QLayout::SetNoConstraint);
    mainLayout->setSpacing(20);
    mainLayout->addWidget(closeButton, 0, 0, Qt::AlignRight | Qt::AlignTop);
    mainLayout->addWidget(title, 1, 0, Qt::AlignCenter);
    mainLayout->addWidget(lineEditName, 2, 0);
    mainLayout->addLayout(buttons, 3, 0);
    mainLayout->setRowStretch(4, 1);
    setLayout(mainLayout);

    setFixedHeight(210);
}

void ProjectAddDlg::pushButtonAdd_clicked()
{
    // Taken as typed: blanks around a name are part of it. Blanks alone are no name: nothing would show it.
    const QString name = lineEditName->text();
    if (name.trimmed().isEmpty()) {
        emit signalsInformation(tr("Please enter the complete content"));
        return;
    }
    if (ProjectFolderGuard::projectNameTaken(name, disk)) {
        emit signalsInformation(tr("The project name has existed"));
        return;
    }
    // The name becomes a folder that a later delete removes recursively.
    if (!isValidProjectName(name)) {
        emit signalsInformation(tr("Invalid project name!"));
        return;
    }
    // Kept as typed or not at all: a character the project list cannot hold would make the whole list unreadable,
    // or name another project than the one made.
    if (!canListProjectName(name)) {
        emit signalsInformation(tr("The project list cannot keep a character of this name; please choose another "
                                   "name."));
        return;
    }

    if (createProject(name))
        accept();
}

bool ProjectAddDlg::createProject(const QString &name)
{
    // A folder of this name that the list does not know (left by an earlier project of the name, or put there by
    // hand) is moved aside whole before anything is made: staff may still want what it holds. When it cannot be
    // moved, the project is not made and nothing changes.
    QString keptAt;
    switch (ProjectFolderGuard::setAsideProjectFolder(name, disk, &keptAt)) {
    case ProjectFolderGuard::SetAside::NothingThere:
    case ProjectFolderGuard::SetAside::Moved:
        break;
    case ProjectFolderGuard::SetAside::NotMovable:
        emit signalsInformation(tr("Failed to create the project!"));
        return false;
    case ProjectFolderGuard::SetAside::MoveFailed:
        emit signalsInformation(tr("The folder named %1 could not be moved aside; no project was made.").arg(name));
        return false;
    }

    const QString inUse = gDatabase.databaseName();
    const QString folder = projectFolderPath(name);
    const bool listed = addProject(name);
    const bool madeFolder = listed && QDir().mkdir(folder);
    const bool ok = madeFolder && createEmptyProjectDatabase(folder + QString("/%1.db3").arg(name));
    // The copy leaves the connection on the new file; the station goes on with the project it was using.
    gDatabase.close();
    gDatabase.setDatabaseName(inUse);
    if (!ok) {
        qWarning() << "Could not create the project" << name;
        if (listed && !removeProject(name))
            qWarning() << "The project list still names the project" << name << "that could not be made.";
        // Only what was made here goes: the folder holds nothing but the copy it was given.
        if (madeFolder)
            ProjectFolderGuard::removeProjectFolder(name, disk);
        // The folder set aside goes back where it was, so that a failed add leaves everything as it found it.
        if (!keptAt.isEmpty() && !QFileInfo::exists(folder) && QDir().rename(keptAt, folder)) {
            keptAt.clear();
            QDir().rmdir(ProjectFolderGuard::setAsideFolderPath()); // only when nothing else was kept there
        }
        emit signalsInformation(tr("Failed to create the project!"));
    }
    if (!keptAt.isEmpty()) {
        m_setAsideNotice = tr("The folder that had this name was kept as %1.").arg(QDir::toNativeSeparators(keptAt));
        emit signalsInformation(m_setAsideNotice);
    }
    return ok;
}

void ProjectAddDlg::paintEvent(QPaintEvent *event)
{
    paintPanel();
    MyDialog::paintEvent(event);
}
