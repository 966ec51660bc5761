/*
 * Dialog that adds a room template under the name typed. It closes as accepted only after
 * TemplateStore has written the row, so the template list refreshes only then.
 */
#include "pages/roomconfig/roomtemplateadddlg.h"

#include "core/templatestore.h"
#include "materialwidgets/qtmateriallineedit.h"

RoomTemplateAddDlg::RoomTemplateAddDlg(QWidget *parent)
    : AddDialogFrame(QStringLiteral("RoomTemplateAddDlg"), tr("Add Room Template"), parent)
{
    lineEditName = new QtMaterialLineEdit(nullptr);
    lineEditName->setObjectName("lineEditName");
    setBody(lineEditName, QSize(400, 210));
}

void RoomTemplateAddDlg::pushButtonAdd_clicked()
{
    // Taken as typed: blanks and names other templates already carry are accepted.
    const QString name = lineEditName->text();
    if (name.isEmpty()) {
        emit signalsInformation(tr("Please input the complete content!"));
        return;
    }
    int templateId = 0;
    QString error;
    // On a failed write the dialog stays open for another try, and the new id is not used here.
    if (!TemplateStore::add(name, templateId, error)) {
        emit signalsInformation(tr("Save failed!"));
        return;
    }
    accept();
}
