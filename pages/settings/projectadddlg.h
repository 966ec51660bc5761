#pragma once
// Modal dialog that creates a new, empty project: a list entry, its folder and an emptied copy of the current
// project's database. The current project stays the one in use.

#include "shell/mydialog.h"

class Disk;
class QtMaterialLineEdit;

class ProjectAddDlg : public MyDialog
{
    Q_OBJECT

public:
    // disk: the disk the project folders are on; it outlives the dialog.
    ProjectAddDlg(const Disk &disk, QWidget *parent);

    QtMaterialLineEdit *nameField() const { return lineEditName; }

    // After an add that moved an unlisted folder of the same name aside: the sentence that says where it was kept
    // (also shown in the dialog's own toast, which closes with the dialog); empty otherwise.
    QString setAsideNotice() const { return m_setAsideNotice; }

private slots:
    void pushButtonAdd_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool createProject(const QString &name);

    const Disk &disk;
    QtMaterialLineEdit *lineEditName = nullptr;
    QString m_setAsideNotice;
};
