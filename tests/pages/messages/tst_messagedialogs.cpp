// The alarm dialog's queue and the message dialog: what the form shows, what Ok writes and announces, and what
// Cancel, the close icon, a failed update and a vanished entry leave alone.

#include "core/projectlist.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmaterialcombobox.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "pages/messages/alarmdlg.h"
#include "pages/messages/messagedlg.h"
#include "pages/messages/messageform.h"
#include "shell/controlwheel.h"
#include "tests/pages/messages/messagefixture.h"
#include "tests/support/messagemodel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>

using namespace messagefixture;

class TestMessageDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void formShowsTheRecord();
    void formWithoutDefinitionShowsNoOtherRecord();
    void queuePositionAndEnds();
    void alarmAppendedKeepsWhatStaffTyped();
    void alarmsQueueInTheOrderTheyCome();
    void okDealsWithTheQueueInOrder();
    void remarkIsStoredAsTyped();
    void remarkIsCutAtACharacter_data();
    void remarkIsCutAtACharacter();
    void closeIconDropsTheQueue();
    void failedUpdateStaysQueued();
    void vanishedEntryIsLeftAlone_data();
    void vanishedEntryIsLeftAlone();
    void messageDialogOkWrites();
    void messageDialogCancelAndCloseWriteNothing_data();
    void messageDialogCancelAndCloseWriteNothing();
    void messageDialogStaysOpenOnFailure();
    void unreadStatusIsNotWrittenAsSuspend();
    void wheelOverTheStatusChangesNothing_data();
    void notSavedNoteStandsApartFromThePicture();
    void wheelOverTheStatusChangesNothing();
    void alarmRowsStandEachInTheirPlace_data();
    void alarmRowsStandEachInTheirPlace();

private:
    static QString textOf(QWidget *dialog, const char *name);
    static void click(QWidget *dialog, const char *name);
    QList<int> updatedIds() const;

    QTemporaryDir home;
    QScopedPointer<QSignalSpy> updates;
};

// Sets up the program's files inside home once for all tests.
void TestMessageDialogs::initTestCase()
{
    prepareTestProgram(home);
}

void TestMessageDialogs::init()
{
    // Each test opens a fresh project. The spy is made afterwards, so it counts only the
    // announcements made by the test body.
    openFreshProject(home);
    updates.reset(new QSignalSpy(&gBroadcastSocket, &BroadcastSocket::signalsUpdateMessage));
}

void TestMessageDialogs::cleanup()
{
    updates.reset();
}

void TestMessageDialogs::cleanupTestCase()
{
    gDatabase.close();
}

// Reads a child widget's text according to its kind: line edit, label, or the combo's current
// entry. A missing widget falls through to the "<no name>" text, so QCOMPARE reports it in a
// readable way.
QString TestMessageDialogs::textOf(QWidget *dialog, const char *name)
{
    QWidget *w = dialog->findChild<QWidget *>(name);
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentText();
    return "<no " + QString(name) + ">";
}

// Fails with the button's name when the dialog has no such button.
void TestMessageDialogs::click(QWidget *dialog, const char *name)
{
    auto *button = dialog->findChild<QAbstractButton *>(name);
    QVERIFY2(button, name);
    button->click();
}

// The ids carried by signalsUpdateMessage, in the order the station announced them.
QList<int> TestMessageDialogs::updatedIds() const
{
    QList<int> ids;
    for (const QList<QVariant> &args : *updates)
        ids << args.at(0).value<messageRecord>().id;
    return ids;
}

// The status combo has 5 entries, and status 2 shows as "processing". The room field cannot be
// edited, while the remark field can.
void TestMessageDialogs::formShowsTheRecord()
{
    const int id = addRow(alarmMessage, 1, panelB, roomB, 2, "2026-12-10 08:30:00");
    MessageDlg dialog(testmessages::readWatch(), nullptr);
    QCOMPARE(dialog.objectName(), QString("MessageDlg"));
    QCOMPARE(dialog.windowTitle(), QString("Edit Message"));
    QCOMPARE(dialog.form()->statusField()->count(), 5);
    dialog.record = recordOf(id);
    dialog.showRecord();
    QCOMPARE(textOf(&dialog, "lineEditRecvTime"), QString("2026-12-10 08:30:00"));
    QCOMPARE(textOf(&dialog, "lineEditRoomName"), QString("West-First-201"));
    QCOMPARE(textOf(&dialog, "lineEditPanelName"), QString("panel 8"));
    QCOMPARE(textOf(&dialog, "lineEditMessageName"), QString("Emergency"));
    QCOMPARE(textOf(&dialog, "comboBoxMessageStatus"), QString("processing"));
    QVERIFY(!dialog.findChild<QLineEdit *>("lineEditRoomName")->isEnabled());
    QVERIFY(dialog.findChild<QLineEdit *>("lineEditMessageRemark")->isEnabled());
}

// Message 99 has no definition. Once the orphan is shown, its room, panel and message name are
// blank, even though its room exists, and nothing is left over from the first alarm.
void TestMessageDialogs::formWithoutDefinitionShowsNoOtherRecord()
{
    const int first = addRow(alarmMessage, 1, panelA, roomA, 0, "2026-12-10 08:00:00");
    const int orphan = addRow(99, 1, panelB, roomB, 3, "2026-12-10 09:00:00");
    AlarmDlg dialog(&testmessages::model(), nullptr);
    dialog.appendKey(modelKeyOf(first));
    dialog.appendKey(modelKeyOf(orphan));
    QCOMPARE(textOf(&dialog, "lineEditRoomName"), QString("East-Ground-101"));
    click(&dialog, "pushButtonNext");
    // The alarm on show is the orphan: nothing of the first alarm may stand beside its time.
    QCOMPARE(textOf(&dialog, "lineEditRecvTime"), QString("2026-12-10 09:00:00"));
    QCOMPARE(textOf(&dialog, "lineEditRoomName"), QString());
    QCOMPARE(textOf(&dialog, "lineEditPanelName"), QString());
    QCOMPARE(textOf(&dialog, "lineEditMessageName"), QString());
    QCOMPARE(textOf(&dialog, "comboBoxMessageStatus"), QString("processed"));
}

// An empty queue reads 0/0. Prev on the first entry and Next on the last each raise "End!" and
// leave the position where it was.
void TestMessageDialogs::queuePositionAndEnds()
{
    AlarmDlg dialog(&testmessages::model(), nullptr);
    QCOMPARE(dialog.objectName(), QString("AlarmDlg"));
    QCOMPARE(dialog.windowTitle(), QString("Alarm Message"));
    QCOMPARE(textOf(&dialog, "labelMessagePos"), QString("0/0"));
    for (int i = 0; i < 3; ++i)
        dialog.appendKey(modelKeyOf(addRow(alarmMessage, 1, panelA, roomA)));
    dialog.show();
    QSignalSpy toasts(&dialog, &MyDialog::signalsInformation);
    QCOMPARE(textOf(&dialog, "labelMessagePos"), QString("1/3"));
    click(&dialog, "pushButtonPrev");
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.at(0).at(0).toString(), QString("End!"));
    click(&dialog, "pushButtonNext");
    click(&dialog, "pushButtonNext");
    QCOMPARE(textOf(&dialog, "labelMessagePos"), QString("3/3"));
    QCOMPARE(dialog.recordOnShow().id, dialog.queuedRecords().at(2).id);
    click(&dialog, "pushButtonNext");
    QCOMPARE(toasts.size(), 2);
    QCOMPARE(toasts.at(1).at(0).toString(), QString("End!"));
    QCOMPARE(textOf(&dialog, "labelMessagePos"), QString("3/3"));
}

// A second alarm arriving does not move the view off the first one or clear the remark and status
// staff have typed.
void TestMessageDialogs::alarmAppendedKeepsWhatStaffTyped()
{
    AlarmDlg dialog(&testmessages::model(), nullptr);
    dialog.appendKey(modelKeyOf(addRow(alarmMessage, 1, panelA, roomA)));
    dialog.form()->remarkField()->setText("on my way");
    dialog.form()->statusField()->setCurrentText("processing");
    dialog.appendKey(modelKeyOf(addRow(alarmMessage, 1, panelB, roomB)));
    QCOMPARE(textOf(&dialog, "labelMessagePos"), QString("1/2"));
    QCOMPARE(textOf(&dialog, "lineEditMessageRemark"), QString("on my way"));
    QCOMPARE(textOf(&dialog, "comboBoxMessageStatus"), QString("processing"));
    QCOMPARE(textOf(&dialog, "lineEditRoomName"), QString("East-Ground-101"));
}

// Five keys with two repeats give three entries. The dialog keeps the order in which keys first
// arrived, while queue() lists the same keys in the model's order.
void TestMessageDialogs::alarmsQueueInTheOrderTheyCome()
{
    // Rows of the model in one order, queued in another (a call stored late joins the queue after newer ones).
    const quint64 first = modelKeyOf(addRow(alarmMessage, 1, panelA, roomA));
    const quint64 second = modelKeyOf(addRow(alarmMessage, 1, panelB, roomB));
    const quint64 third = modelKeyOf(addRow(alarmMessage, 1, panelA, roomA));
    AlarmDlg dialog(&testmessages::model(), nullptr);
    for (const quint64 key : {third, first, second, first, third})
        dialog.appendKey(key);
    QCOMPARE(textOf(&dialog, "labelMessagePos"), QString("1/3"));
    QList<int> ids;
    for (const messageRecord &record : dialog.queuedRecords())
        ids << record.id;
    const GuestMessageModel &model = testmessages::model();
    QCOMPARE(ids, QList<int>({model.at(model.rowOfKey(third)).id, model.at(model.rowOfKey(first)).id,
                              model.at(model.rowOfKey(second)).id}));
    // The queue's part of the model has them all, in the model's order.
    QCOMPARE(dialog.queue().rowCount(), 3);
    QCOMPARE(dialog.queue().keyAt(0), first);
    QCOMPARE(dialog.queue().keyAt(1), second);
    QCOMPARE(dialog.queue().keyAt(2), third);
    QCOMPARE(dialog.queue().rowOfKey(second), 1);
}

// Ok writes every queued record in queue order, and b keeps the processed status set on it. Shown
// records get a 19-character deal time, the yyyy-MM-dd HH:mm:ss form, while c keeps its empty one.
// The queue then empties, the position becomes -1, and the dialog hides as Accepted.
void TestMessageDialogs::okDealsWithTheQueueInOrder()
{
    const int a = addRow(alarmMessage, 1, panelA, roomA);
    const int b = addRow(alarmMessage, 1, panelB, roomB);
    const int c = addRow(alarmMessage, 1, panelA, roomA);
    AlarmDlg dialog(&testmessages::model(), nullptr);
    for (int id : {a, b, c})
        dialog.appendKey(modelKeyOf(id));
    dialog.show();
    click(&dialog, "pushButtonNext");
    dialog.form()->statusField()->setCurrentText("processed");
    click(&dialog, "pushButtonPrev");
    click(&dialog, "pushButtonOk");

    QCOMPARE(updatedIds(), QList<int>({a, b, c}));
    QCOMPARE(recordOf(a).message_status, 0);
    QCOMPARE(recordOf(b).message_status, 3);
    QCOMPARE(recordOf(c).message_status, 0);
    // The records shown carry the time they were dealt with; the one never shown is written back as it came.
    QCOMPARE(QByteArray(recordOf(a).deal_time).size(), 19);
    QCOMPARE(QByteArray(recordOf(b).deal_time).size(), 19);
    QCOMPARE(QByteArray(recordOf(c).deal_time), QByteArray());
    QCOMPARE(updates->at(1).at(0).value<messageRecord>().message_status, 3);
    QVERIFY(dialog.queuedRecords().isEmpty());
    QCOMPARE(dialog.currentPosition(), -1);
    QVERIFY(dialog.isHidden());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// The apostrophe is stored and announced as typed, and the service row next to it in the dump does
// not change.
void TestMessageDialogs::remarkIsStoredAsTyped()
{
    const int a = addRow(alarmMessage, 1, panelA, roomA);
    const int b = addRow(serviceMessage, 0, panelB, roomB);
    const QStringList before = logDump();
    AlarmDlg dialog(&testmessages::model(), nullptr);
    dialog.appendKey(modelKeyOf(a));
    dialog.form()->remarkField()->setText("guest's request");
    click(&dialog, "pushButtonOk");
    QCOMPARE(QString::fromUtf8(recordOf(a).message_log_remark), QString("guest's request"));
    QCOMPARE(QString::fromUtf8(updates->at(0).at(0).value<messageRecord>().message_log_remark),
             QString("guest's request"));
    QCOMPARE(logDump().at(1), before.at(1));
    QCOMPARE(recordOf(b).id, b);
}

// The remark is cut to at most 255 UTF-8 bytes, never in the middle of a character. 130 letters of
// two bytes each keep 127, which is 254 bytes. 253 bytes plus a four-byte letter would make 257,
// so the letter goes whole and 253 remain.
void TestMessageDialogs::remarkIsCutAtACharacter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    const QString fits(255, 'a');
    QTest::newRow("255 bytes stay") << fits << fits;
    QTest::newRow("256th byte goes") << fits + "b" << fits;
    // 127 two-byte letters make 254 bytes; the 128th would end half-way.
    QTest::newRow("two-byte letters") << QString(130, QChar(0xE9)) << QString(127, QChar(0xE9));
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // four bytes, two UTF-16 units
    QTest::newRow("four-byte letter at the edge") << QString(253, 'a') + clef << QString(253, 'a');
}

// The cut happens in the field itself, and what is stored is exactly what the field kept.
void TestMessageDialogs::remarkIsCutAtACharacter()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    const int id = addRow(serviceMessage, 0, panelA, roomA);
    MessageDlg dialog(testmessages::readWatch(), nullptr);
    dialog.record = recordOf(id);
    dialog.showRecord();
    dialog.form()->remarkField()->setText(typed);
    QCOMPARE(dialog.form()->remarkField()->text(), kept);
    click(&dialog, "pushButtonOk");
    QCOMPARE(QString::fromUtf8(recordOf(id).message_log_remark), kept);
}

// The keys 1 and 2 are the two rows just added to the fresh project. The close icon empties the
// queue, discards the typed remark, and writes and announces nothing. The same dialog then starts
// again at 1/1 with the next alarm.
void TestMessageDialogs::closeIconDropsTheQueue()
{
    const QStringList before = [] {
        addRow(alarmMessage, 1, panelA, roomA);
        addRow(alarmMessage, 1, panelB, roomB);
        return logDump();
    }();
    AlarmDlg dialog(&testmessages::model(), nullptr);
    dialog.appendKey(modelKeyOf(1));
    dialog.appendKey(modelKeyOf(2));
    dialog.show();
    dialog.form()->remarkField()->setText("typed, then closed");
    click(&dialog, "pushButtonClose");
    QVERIFY(dialog.isHidden());
    QVERIFY(dialog.queuedRecords().isEmpty());
    QCOMPARE(logDump(), before);
    QVERIFY(updates->isEmpty());

    const int next = addRow(alarmMessage, 1, panelA, roomA);
    dialog.appendKey(modelKeyOf(next));
    QCOMPARE(textOf(&dialog, "labelMessagePos"), QString("1/1"));
    QCOMPARE(dialog.recordOnShow().id, next);
}

// The refusal affects only b, so a and c are written. b stays queued, on show and alone, with the
// typed remark, and one toast reports the failure.
void TestMessageDialogs::failedUpdateStaysQueued()
{
    const int a = addRow(alarmMessage, 1, panelA, roomA);
    const int b = addRow(alarmMessage, 1, panelB, roomB);
    const int c = addRow(alarmMessage, 1, panelA, roomA);
    failUpdatesOf(b);
    AlarmDlg dialog(&testmessages::model(), nullptr);
    for (int id : {a, b, c})
        dialog.appendKey(modelKeyOf(id));
    dialog.show();
    click(&dialog, "pushButtonNext");
    dialog.form()->remarkField()->setText("still typing");
    QSignalSpy toasts(&dialog, &MyDialog::signalsInformation);
    click(&dialog, "pushButtonOk");

    QCOMPARE(updatedIds(), QList<int>({a, c}));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.queuedRecords().size(), 1);
    QCOMPARE(dialog.recordOnShow().id, b);
    QCOMPARE(textOf(&dialog, "labelMessagePos"), QString("1/1"));
    QCOMPARE(textOf(&dialog, "lineEditMessageRemark"), QString("still typing"));
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.at(0).at(0).toString(), QString("The message could not be saved!"));
    QCOMPARE(QByteArray(recordOf(b).message_log_remark), QByteArray());

    // Once the file takes writes again, the same Ok finishes the job.
    QVERIFY(gDatabase.execSql(QString::asprintf("drop trigger refuse_%d", b)));
    click(&dialog, "pushButtonOk");
    QCOMPARE(updatedIds(), QList<int>({a, c, b}));
    QCOMPARE(QString::fromUtf8(recordOf(b).message_log_remark), QString("still typing"));
    QVERIFY(dialog.isHidden());
}

// Each change makes row 2 count as a different entry: deleted, or pointing at another message,
// panel or room.
void TestMessageDialogs::vanishedEntryIsLeftAlone_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("row deleted") << "delete from tbl_message_log where id=2";
    QTest::newRow("now another message") << "update tbl_message_log set message_id=11 where id=2";
    QTest::newRow("now another panel") << "update tbl_message_log set panel_id=7 where id=2";
    QTest::newRow("now another room") << "update tbl_message_log set room_id=3 where id=2";
}

// stale is read after the status change but before the row changes, so the message dialog later
// tries to write the entry as it was. The alarm dialog writes a, leaves row 2 as the change made
// it, hides, and reports the loss through the station's own toast. The message dialog shows its
// own toast, stays unaccepted and writes nothing.
void TestMessageDialogs::vanishedEntryIsLeftAlone()
{
    QFETCH(QString, change);
    const int a = addRow(alarmMessage, 1, panelA, roomA);
    const int b = addRow(alarmMessage, 1, panelB, roomB);
    QCOMPARE(b, 2);
    AlarmDlg dialog(&testmessages::model(), nullptr);
    dialog.appendKey(modelKeyOf(a));
    dialog.appendKey(modelKeyOf(b));
    dialog.show();
    click(&dialog, "pushButtonNext");
    dialog.form()->statusField()->setCurrentText("secured");
    const messageRecord stale = recordOf(b);
    QVERIFY(gDatabase.execSql(change));
    const QString untouched = logDump().value(1);
    QSignalSpy stationToasts(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    click(&dialog, "pushButtonOk");

    QCOMPARE(updatedIds(), QList<int>({a}));
    QCOMPARE(logDump().value(1), untouched);
    QVERIFY(dialog.isHidden());
    QCOMPARE(stationToasts.size(), 1);
    QCOMPARE(stationToasts.at(0).at(0).toString(), QString("The message no longer exists!"));

    // The message dialog says it in its own toast and stays open.
    MessageDlg single(testmessages::readWatch(), nullptr);
    single.record = stale;
    single.showRecord();
    QSignalSpy toasts(&single, &MyDialog::signalsInformation);
    click(&single, "pushButtonOk");
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.at(0).at(0).toString(), QString("The message no longer exists!"));
    QVERIFY(single.result() != QDialog::Accepted);
    QCOMPARE(logDump().value(1), untouched);
    QCOMPARE(updatedIds(), QList<int>({a}));
}

// "processing" is stored as 2. The deal time is compared as text, which works because the
// fixed-width format sorts like the time it holds. The dialog's own record is given the same deal
// time.
void TestMessageDialogs::messageDialogOkWrites()
{
    const int id = addRow(serviceMessage, 0, panelA, roomA);
    const QString before = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
    MessageDlg dialog(testmessages::readWatch(), nullptr);
    dialog.record = recordOf(id);
    dialog.showRecord();
    dialog.form()->statusField()->setCurrentText("processing");
    dialog.form()->remarkField()->setText("towels");
    click(&dialog, "pushButtonOk");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const messageRecord stored = recordOf(id);
    QCOMPARE(stored.message_status, 2);
    QCOMPARE(QByteArray(stored.message_log_remark), QByteArray("towels"));
    QVERIFY(QString::fromUtf8(stored.deal_time) >= before);
    QCOMPARE(updatedIds(), QList<int>({id}));
    QCOMPARE(QByteArray(dialog.record.deal_time), QByteArray(stored.deal_time));
}

void TestMessageDialogs::messageDialogCancelAndCloseWriteNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Cancel") << "pushButtonCancel";
    QTest::newRow("close icon") << "pushButtonClose";
}

// Both buttons reject and hide the dialog, with no write and no announcement, whatever was typed
// or chosen.
void TestMessageDialogs::messageDialogCancelAndCloseWriteNothing()
{
    QFETCH(QString, button);
    const int id = addRow(serviceMessage, 0, panelA, roomA);
    const QStringList before = logDump();
    MessageDlg dialog(testmessages::readWatch(), nullptr);
    dialog.record = recordOf(id);
    dialog.showRecord();
    dialog.show();
    dialog.form()->statusField()->setCurrentText("processed");
    dialog.form()->remarkField()->setText("not meant");
    click(&dialog, button.toLatin1().constData());
    QVERIFY(dialog.isHidden());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(logDump(), before);
    QVERIFY(updates->isEmpty());
}

// A refused update keeps the dialog open with one toast and announces nothing.
void TestMessageDialogs::messageDialogStaysOpenOnFailure()
{
    const int id = addRow(serviceMessage, 0, panelA, roomA);
    failUpdatesOf(id);
    MessageDlg dialog(testmessages::readWatch(), nullptr);
    dialog.record = recordOf(id);
    dialog.showRecord();
    dialog.show();
    QSignalSpy toasts(&dialog, &MyDialog::signalsInformation);
    click(&dialog, "pushButtonOk");
    QVERIFY(dialog.isVisible());
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.at(0).at(0).toString(), QString("The message could not be saved!"));
    QVERIFY(updates->isEmpty());
}

// Status 3 shows as "processed". With the status table renamed, the chosen name cannot be looked
// up, and Ok refuses the whole write instead of storing another status. The table is renamed back
// at once, so the checks that follow and later tests see it.
void TestMessageDialogs::unreadStatusIsNotWrittenAsSuspend()
{
    const int id = addRow(serviceMessage, 0, panelA, roomA, 3);
    const QStringList before = logDump();
    MessageDlg dialog(testmessages::readWatch(), nullptr);
    dialog.record = recordOf(id);
    dialog.showRecord();
    dialog.show();
    QCOMPARE(textOf(&dialog, "comboBoxMessageStatus"), QString("processed"));
    // The status chosen can no longer be looked up by its name; the row itself could still be written.
    QVERIFY(gDatabase.execSql("alter table tbl_message_status rename to tbl_message_status_away"));
    QSignalSpy toasts(&dialog, &MyDialog::signalsInformation);
    click(&dialog, "pushButtonOk");
    QVERIFY(gDatabase.execSql("alter table tbl_message_status_away rename to tbl_message_status"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.at(0).at(0).toString(), QString("The message could not be saved!"));
    QCOMPARE(logDump(), before);
    QVERIFY(updates->isEmpty());
}

void TestMessageDialogs::wheelOverTheStatusChangesNothing_data()
{
    QTest::addColumn<bool>("alarm");
    QTest::addColumn<int>("notches");
    QTest::newRow("alarm dialog, one notch") << true << 1;
    QTest::newRow("alarm dialog, three notches") << true << 3;
    QTest::newRow("Edit Message, one notch") << false << 1;
    QTest::newRow("Edit Message, three notches") << false << 3;
}

void TestMessageDialogs::wheelOverTheStatusChangesNothing()
{
    // A porter scrolls with the pointer over the status while Ok has the focus, then presses Ok: the status shown
    // before the wheel is stored, and the panels are told that one.
    QFETCH(bool, alarm);
    QFETCH(int, notches);
    // The scoped pointer removes the wheel rule when the test ends.
    QScopedPointer<ControlWheel> wheelRule(ControlWheel::install());
    const int id = addRow(alarm ? alarmMessage : serviceMessage, 1, panelA, roomA);
    QScopedPointer<MyDialog> dialog;
    MessageForm *form = nullptr;
    if (alarm) {
        auto *alarms = new AlarmDlg(&testmessages::model(), nullptr);
        alarms->appendKey(modelKeyOf(id));
        form = alarms->form();
        dialog.reset(alarms);
    } else {
        auto *edit = new MessageDlg(testmessages::readWatch(), nullptr);
        edit->record = recordOf(id);
        edit->showRecord();
        form = edit->form();
        dialog.reset(edit);
    }
    dialog->show();
    dialog->activateWindow();
    // The window must be active for the focus given to Ok to take hold.
    QVERIFY(QTest::qWaitForWindowActive(dialog.data()));
    auto *ok = dialog->findChild<QAbstractButton *>("pushButtonOk");
    QVERIFY(ok);
    ok->setFocus(Qt::OtherFocusReason);
    QtMaterialComboBox *status = form->statusField();
    QVERIFY(status->isVisible());
    const QString shown = status->currentText();
    QCOMPARE(shown, QString("suspend"));

    QWidget *window = status->window();
    const QPoint local = status->mapTo(window, status->rect().center());
    // Each notch is 120 units downward, one standard step. It is marked spontaneous and sent to
    // the QWindow, so Qt routes it to the widget under the pointer just as it routes a real wheel
    // event.
    for (int i = 0; i < notches; ++i) {
        // As the display server hands over a notch: to the window, which gives it to the widget under the pointer.
        QWheelEvent event(QPointF(local), QPointF(window->mapToGlobal(local)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(window->windowHandle(), &event);
    }
    QCOMPARE(status->currentText(), shown);
    QVERIFY(ok->hasFocus());

    // Stored as "suspend", as Ok stores it when nothing was touched (okDealsWithTheQueueInOrder).
    ok->click();
    QCOMPARE(recordOf(id).message_status, 0);
    QCOMPARE(updatedIds(), QList<int>({id}));
    QCOMPARE(updates->at(0).at(0).value<messageRecord>().message_status, 0);
}

void TestMessageDialogs::notSavedNoteStandsApartFromThePicture()
{
    // A call kept while the project could not be written: its dialog says so beside the picture, not over it.
    const int id = addRow(alarmMessage, 1, panelA, roomA);
    MessageDlg dialog(testmessages::readWatch(), nullptr);
    dialog.record = recordOf(id);
    // An id of 0 stands for a call kept but not yet stored, which is what makes the dialog show
    // labelNotSaved.
    dialog.record.id = 0;
    dialog.showRecord();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *note = dialog.findChild<QLabel *>("labelNotSaved");
    auto *picture = dialog.findChild<QLabel *>("labelPicture");
    QVERIFY(note);
    QVERIFY(picture);
    QTRY_VERIFY(note->isVisible());
    // Both areas are mapped into dialog coordinates so they can be compared. The width check
    // ensures the note is not clipped narrower than its own minimum size hint.
    const QRect noteArea(note->mapTo(&dialog, QPoint()), note->size());
    const QRect pictureArea(picture->mapTo(&dialog, QPoint()), picture->size());
    QVERIFY2(!noteArea.intersects(pictureArea), qPrintable(QString("note %1,%2 %3x%4, picture %5,%6 %7x%8")
                                                               .arg(noteArea.x())
                                                               .arg(noteArea.y())
                                                               .arg(noteArea.width())
                                                               .arg(noteArea.height())
                                                               .arg(pictureArea.x())
                                                               .arg(pictureArea.y())
                                                               .arg(pictureArea.width())
                                                               .arg(pictureArea.height())));
    // The whole text shows.
    QVERIFY(noteArea.width() >= note->minimumSizeHint().width());
}

void TestMessageDialogs::alarmRowsStandEachInTheirPlace_data()
{
    QTest::addColumn<bool>("notSaved");
    QTest::newRow("stored alarm") << false;
    QTest::newRow("alarm kept, not saved yet") << true;
}

void TestMessageDialogs::alarmRowsStandEachInTheirPlace()
{
    // Every caption and field of the open alarm in a place of its own, the remark staff type drawn alone in its
    // field, and the note of a call kept while the project could not be written shown whole.
    QFETCH(bool, notSaved);
    const int id = addRow(alarmMessage, 1, panelA, roomA);
    AlarmDlg dialog(&testmessages::model(), nullptr);
    if (notSaved) {
        messageRecord record = recordOf(id);
        record.id = 0;
        // announceUnsaved gives the model a key for the record whose id is 0, so that the first
        // entry shown is the unsaved one.
        dialog.appendKey(testmessages::model().announceUnsaved(record));
    } else {
        dialog.appendKey(modelKeyOf(id));
    }
    dialog.appendKey(modelKeyOf(addRow(alarmMessage, 1, panelB, roomB)));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit *remark = dialog.form()->remarkField();
    remark->setFocus();
    QTest::keyClicks(remark, "Guest asked for the night porter");
    QCOMPARE(textOf(&dialog, "labelMessagePos"), QString("1/2"));
    // Lets layout and painting settle after typing before any geometry is measured.
    QCoreApplication::processEvents();

    QList<QWidget *> parts;
    // The parts are labels that show text or a picture, line edits, combo boxes and buttons.
    // Widgets whose parent is a combo box are left out, since they are the combo's own internals.
    for (QWidget *w : dialog.findChildren<QWidget *>()) {
        const bool part =
            (qobject_cast<QLabel *>(w) && (!qobject_cast<QLabel *>(w)->text().isEmpty() ||
                                           !qobject_cast<QLabel *>(w)->pixmap(Qt::ReturnByValue).isNull())) ||
            qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w);
        if (part && w->isVisible() && !qobject_cast<QComboBox *>(w->parentWidget()))
            parts << w;
    }
    // At least 16 parts are required, so that the overlap check below cannot pass on an almost
    // empty dialog.
    QVERIFY(parts.size() >= 16);
    auto area = [&dialog](QWidget *w) { return QRect(w->mapTo(&dialog, QPoint()), w->size()); };
    // Every part must lie inside the dialog and must not overlap any part that follows it in the
    // list.
    for (int i = 0; i < parts.size(); ++i) {
        QVERIFY2(dialog.rect().contains(area(parts.at(i))), qPrintable(parts.at(i)->objectName()));
        for (int j = i + 1; j < parts.size(); ++j) {
            QVERIFY2(!area(parts.at(i)).intersects(area(parts.at(j))),
                     qPrintable(QString("%1 (%2) overlaps %3 (%4)")
                                    .arg(parts.at(i)->objectName(), parts.at(i)->metaObject()->className(),
                                         parts.at(j)->objectName(), parts.at(j)->metaObject()->className())));
        }
    }
    QCOMPARE(remark->text(), QString("Guest asked for the night porter"));

    auto *note = dialog.form()->notSavedMark();
    QCOMPARE(note->isVisible(), notSaved);
    // heightForWidth gives the height the wrapped text needs at the note's current width. If that
    // is no more than the height the note has, the whole text is visible.
    if (notSaved) {
        QCOMPARE(note->text(), QString("Not saved yet: kept, and stored when the project can be written"));
        QVERIFY2(
            note->heightForWidth(note->width()) <= note->height(),
            qPrintable(
                QString("the note needs %1 px, has %2").arg(note->heightForWidth(note->width())).arg(note->height())));
    }
}

QTEST_MAIN(TestMessageDialogs)
#include "tst_messagedialogs.moc"
