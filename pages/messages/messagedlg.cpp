/*
 * Runs the modal message dialog: the constructor builds a MessageForm with Ok and Cancel, and the
 * opener sets record, optionally the row's names, then calls showRecord. When the names cannot be
 * read, or the status list is empty, the dialog connects to the project's read watch and reads
 * again on each readable signal until they come through. Ok collects status and remark into
 * record, hands it to MessageDealing and accepts only when the entry was dealt.
 */
#include "pages/messages/messagedlg.h"

#include "materialwidgets/qtmaterialcombobox.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "model/messagedealing.h"
#include "model/projectreadwatch.h"
#include "pages/messages/messageform.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <cstring>

MessageDlg::MessageDlg(ProjectReadWatch &readWatch, QWidget *parent) : MyDialog(parent), watch(readWatch)
{
    // Zeroed so every text field is empty and id is 0 until the opener fills record.
    std::memset(&record, 0, sizeof record);
    messageForm = new MessageForm("MessageDlg", 96, this);
    // The stretch below the last field row takes spare height, keeping the fields together at the
    // top.
    messageForm->grid()->setRowStretch(messageForm->firstFreeRow(), 1);

    auto *ok = new QtMaterialFlatButton(tr("Ok"), 7, nullptr);
    ok->setObjectName("pushButtonOk");
    connect(ok, &QtMaterialFlatButton::clicked, this, &MessageDlg::pushButtonOk_clicked);
    auto *cancel = new QtMaterialFlatButton(tr("Cancel"), 7, nullptr);
    cancel->setObjectName("pushButtonCancel");
    connect(cancel, &QtMaterialFlatButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    messageForm->installIn(this, "MessageDlg", tr("Edit Message"), buttons);
}

MessageDlg::~MessageDlg() = default;

void MessageDlg::setKnownNames(const GuestMessageNames &names)
{
    knownNames = names;
    namesKnown = true;
}

void MessageDlg::showRecord()
{
    // Read now, as what the row shows may be older than a rename; the row's are shown when they cannot be read.
    bool failed = false;
    GuestMessageNames names = namesOfRecord(failed);
    // The row's names replace the read only when the read failed and those names had a definition.
    if (failed && namesKnown && knownNames.hasDefinition) {
        // The last names known for the entry, with the room's if only that was missing from them.
        const QString room = knownNames.roomName.isEmpty() ? names.roomName : knownNames.roomName;
        names = knownNames;
        names.roomName = room;
        names.readFailed = true;
    }
    messageForm->show(record, &names);
    // An empty status box means the status names could not be read either.
    if (names.readFailed || messageForm->statusField()->count() == 0)
        waitForProject();
}

void MessageDlg::waitForProject()
{
    // UniqueConnection keeps repeated waits from stacking connections, so one readable signal runs
    // readNamesAgain once.
    connect(&watch, &ProjectReadWatch::readable, this, &MessageDlg::readNamesAgain, Qt::UniqueConnection);
    watch.readFailed();
}

void MessageDlg::readNamesAgain()
{
    // Disconnected first; a read that fails again reconnects through waitForProject.
    disconnect(&watch, &ProjectReadWatch::readable, this, &MessageDlg::readNamesAgain);
    bool failed = false;
    const GuestMessageNames names = namesOfRecord(failed);
    if (failed) {
        waitForProject();
        return;
    }
    messageForm->showNames(record, names);
    if (messageForm->statusField()->count() == 0)
        waitForProject();
}

GuestMessageNames MessageDlg::namesOfRecord(bool &failed) const
{
    // Stored entries, and any record without names from its row, are read from the project; a call
    // not stored yet with known names uses those and never fails.
    if (record.id != 0 || !namesKnown)
        return GuestMessageModel::readNames(record, true, failed);
    failed = false;
    GuestMessageNames names = knownNames;
    names.readFailed = false;
    return names;
}

void MessageDlg::pushButtonOk_clicked()
{
    if (!messageForm->collect(record)) {
        // Without the code of the status chosen nothing is dealt: a guessed one would be written over the row.
        emit signalsInformation(tr("The message could not be saved!"));
        return;
    }
    // Reached only with a status code chosen; remark and deal time are already in record.
    switch (MessageDealing::deal(record)) {
    case MessageDealing::Outcome::Dealt:
        accept();
        break;
    case MessageDealing::Outcome::Gone:
        emit signalsInformation(tr("The message no longer exists!"));
        break;
    case MessageDealing::Outcome::NotSaved:
    // Both outcomes leave the dialog open with the same message.
    case MessageDealing::Outcome::Unsaved:
        emit signalsInformation(tr("The message could not be saved!"));
        break;
    }
}

void MessageDlg::paintEvent(QPaintEvent *event)
{
    paintPanel();
    MyDialog::paintEvent(event);
}
