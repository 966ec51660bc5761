#pragma once
// The message dialog: staff deal with one message-log entry, giving it a status and a remark. Modal, opened from
// a message row with a copy of the row's record. Accepted after "Ok" has written the record; Rejected after "Cancel"
// or the close icon.

#include "devicelink/messagerecords.h"
#include "model/guestmessagemodel.h"
#include "shell/mydialog.h"

class MessageForm;
class ProjectReadWatch;

class MessageDlg : public MyDialog
{
    Q_OBJECT

public:
    // readWatch: the station's watch of the project's reads, which says when names that could not be read can be.
    MessageDlg(ProjectReadWatch &readWatch, QWidget *parent);
    ~MessageDlg() override;

    // Set by the opener before showRecord; after an accepted run it holds what was written.
    messageRecord record;

    // The names the opener shows for the record (its row's), shown in place of names that cannot be read now.
    void setKnownNames(const GuestMessageNames &names);
    // Fills the form from record. Names that cannot be read (another program holds the project) show as last
    // known, and are read again once the project can be read, while the dialog runs.
    void showRecord();
    MessageForm *form() const { return messageForm; }

public slots:
    // Writes, tells the panel, announces and accepts; when the entry is gone or cannot be saved the dialog
    // stays open and says so.
    void pushButtonOk_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The project can be read again: the names missing are read, what staff chose and typed stays.
    void readNamesAgain();
    void waitForProject();
    // The names of the record read now; for a call not stored yet, its row's: it may be kept for a project that is
    // not open, whose names the open project does not have.
    GuestMessageNames namesOfRecord(bool &failed) const;

    ProjectReadWatch &watch;
    MessageForm *messageForm = nullptr;
    GuestMessageNames knownNames;
    bool namesKnown = false;
};
