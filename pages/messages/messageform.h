#pragma once
// The form the alarm dialog and the message dialog share: where and when a guest request came from, and the
// status and remark staff give it.

#include "devicelink/messagerecords.h"
#include "model/guestmessagemodel.h"

#include <QObject>
#include <QString>

class MyDialog;
class QGridLayout;
class QHBoxLayout;
class QtMaterialComboBox;
class QtMaterialLabel;
class QtMaterialLineEdit;

class MessageForm : public QObject
{
    Q_OBJECT

public:
    // The remark field holds what message_log_remark holds: 255 bytes of UTF-8.
    static constexpr int remarkBytes = int(sizeof(messageRecord::message_log_remark)) - 1;

    // Builds the form grid: row 0 the message picture (pictureSize square), row 1 the note of a call not saved
    // yet, rows 2 to 7 the labels and fields. The labels are translated in context, the owning dialog's class name.
    MessageForm(const char *context, int pictureSize, QObject *parent);

    // The grid; the owner installs it and adds its own rows from firstFreeRow() on.
    QGridLayout *grid() const { return layout; }
    // The first row of the grid below the form's own.
    int firstFreeRow() const { return freeRow; }

    // Makes dialog the frameless window both dialogs are (object name, title, sizes) and lays it out: the close
    // icon, the title, this form and the button row below it.
    void installIn(MyDialog *dialog, const QString &objectName, const QString &title, QHBoxLayout *buttons);

    // Fills the form from record. Where, what and by which panel are shown only while the record's message
    // definition exists and the names could be read; otherwise those fields are cleared rather than left showing
    // another record. Given the names the guest-message model keeps for the record, the form shows those: the last
    // known while the project cannot be read, which the fields of the same entry keep.
    void show(const messageRecord &record, const GuestMessageNames *names = nullptr);
    // Shows names for record again, read once the project could be read: the fields staff fill in stay as they
    // are, but a status list that could not be read before is filled and set to the record's status.
    void showNames(const messageRecord &record, const GuestMessageNames &names);

    // Reads the form into record: the status chosen, the remark typed and the current local time as the time
    // the record was dealt with. False, the record's status untouched, when the status chosen could not be looked
    // up: a status guessed then would be written over the row.
    [[nodiscard]] bool collect(messageRecord &record) const;

    QtMaterialLineEdit *remarkField() const { return remark; }
    // Shown for a record that could not be stored (id 0).
    QtMaterialLabel *notSavedMark() const { return notSaved; }
    QtMaterialComboBox *statusField() const { return status; }

    // text cut to remarkBytes of UTF-8 on a character boundary.
    static QString fitRemark(const QString &text);

private:
    void limitRemark();
    void fillStatusNames();
    void clearNames();

    QGridLayout *layout = nullptr;
    int freeRow = 0;
    QtMaterialLabel *picture = nullptr;
    QtMaterialLabel *notSaved = nullptr;
    // The context the form's texts are translated in.
    const char *textContext;
    QtMaterialLineEdit *recvTime = nullptr;
    QtMaterialLineEdit *roomName = nullptr;
    QtMaterialLineEdit *panelName = nullptr;
    QtMaterialLineEdit *messageName = nullptr;
    QtMaterialComboBox *status = nullptr;
    QtMaterialLineEdit *remark = nullptr;
    // The entry whose names the fields show (message, panel, room), to keep them while they cannot be read again.
    QPair<QPair<int, int>, int> namesShownFor{{-1, -1}, -1};
};
