// Guest requests from a simulated wall panel through the station's own window: the rows of the strip, the alarm
// dialog and the message dialog, and the switch settings the panel receives once staff have dealt with a request,
// byte for byte.

#include "core/projectlist.h"
#include "core/roomdeletion.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmaterialcombobox.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "materialwidgets/qtmaterialsnackbar.h"
#include "model/projectswitch.h"
#include "pages/messages/messagebar.h"
#include "pages/messages/messagedlg.h"
#include "pages/messages/messageform.h"
#include "pages/messages/messageitem.h"
#include "pages/messages/messagerowsview.h"
#include "shell/mainwindow.h"
#include "shell/menubar.h"
#include "shell/pagefactory.h"
#include "shell/projectselectdlg.h"
#include "tests/pages/messages/messagefixture.h"
#include "tests/support/buspeercrc.h"
#include "tests/support/messagemodel.h"
#include "tests/support/modalanswers.h"
#include "tests/support/otherprogram.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/simulatedwallpanel.h"
#include "tests/support/stationfixture.h"
#include "tests/support/testpages.h"
#include "tests/support/testtones.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>

using namespace messagefixture;

namespace {
constexpr int tick = 20;
constexpr quint8 panelSubnet = 1;
constexpr quint8 panelDevice = 20;      // panel 7 of room A
constexpr quint8 otherPanelDevice = 21; // panel 8 of room B
constexpr int unconfiguredSwitch = 200;
} // namespace

class TestGuestFlow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void alarmShowsARedRowAndTheDialog();
    void queuedAlarmsAreDealtWithInQueueOrder();
    void serviceRequestDealtWithFromItsRow();
    void withdrawnRequestRefreshesItsRow();
    void cancelAndCloseSendNothing_data();
    void cancelAndCloseSendNothing();
    void missingPanelOrSwitchSendsNoFrame_data();
    void missingPanelOrSwitchSendsNoFrame();
    void deletedRoomTakesItsRows();
    void alarmsNotStoredAreShownMarked();
    void alarmsDuringALockReachTheDialogAfterIt_data();
    void alarmsDuringALockReachTheDialogAfterIt();
    void keptAlarmShowsItsTypeRoomAndTimeDuringALock();
    void keptAlarmStaysThroughASwitchAndIsAnnouncedOnce();

private:
    MessageBar *strip() const { return qobject_cast<MessageBar *>(window->messageStrip()); }
    // A frame the station answers at once: once its answer is in, everything sent before it has arrived too.
    void flushStation();
    static QByteArray switchSetting(int switchNo, quint8 state);
    // Clicks the strip's row at position.
    void clickRow(int position);
    // The next message dialog is looked at by look, then set "processed" and confirmed; said gets its first
    // information text (empty without one).
    void processNextDialog(const std::function<void(MessageDlg &)> &look, QString &said);
    GuestCalls &calls() const { return *guestCalls; }

    QTemporaryDir home;
    qint64 clock = 0;
    // The guest calls of one test, made afresh for each and handed to its window.
    QScopedPointer<GuestCalls> guestCalls;
    // The tones the strip asked for, in place of the sound output.
    QStringList tones;
    ToneRecorder toneRecorder{tones};
    QScopedPointer<SimulatedWallPanel> panel;
    QScopedPointer<SimulatedWallPanel> otherPanel;
    QScopedPointer<MainWindow> window;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

void TestGuestFlow::initTestCase()
{
    prepareTestProgram(home);
    clock = QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0), Qt::LocalTime).toSecsSinceEpoch();
}

void TestGuestFlow::init()
{
    guestCalls.reset(new GuestCalls(&testmessages::model()));
    calls().setClock([this] { return clock; });
    REQUIRE_PRIVATE_NETWORK();
    stationfixture::prepareProject(home.path(), LocalNetwork);
    fill();
    tones.clear();
    panel.reset(new SimulatedWallPanel(panelSubnet, panelDevice, BroadcastSocket::UdpPort));
    otherPanel.reset(new SimulatedWallPanel(panelSubnet, otherPanelDevice, BroadcastSocket::UdpPort));
    QVERIFY(panel->isBound());
    QVERIFY(otherPanel->isBound());
    QSignalSpy state(&gBroadcastSocket, &BroadcastSocket::signalsNetworkConnectState);
    window.reset(new MainWindow(testpages::table(), calls(),
                                [this] { return new MessageBar(&testmessages::model(), toneRecorder, nullptr); }, {},
                                {tick, tick}));
    QTRY_COMPARE(state.size(), 1);
    QVERIFY(strip());
}

void TestGuestFlow::cleanup()
{
    window.reset();
    panel.reset();
    otherPanel.reset();
    modal.forget<MessageDlg>();
    modal.forget<ProjectSelectDlg>();
    gBroadcastSocket.shutDown();
    guestCalls.reset();
}

void TestGuestFlow::cleanupTestCase()
{
    gDatabase.close();
}

// A row added to the strip is laid out once control is back in the event loop; a click reaches it only then.
void TestGuestFlow::clickRow(int position)
{
    MessageRowsView *rows = strip()->rowsView();
    QTRY_VERIFY(rows->isVisible() && rows->rowsInView().contains(position));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier,
                      rows->rowRect(position).topLeft() + QPoint(5, 5));
}

void TestGuestFlow::processNextDialog(const std::function<void(MessageDlg &)> &look, QString &said)
{
    modal.answer<MessageDlg>([look, &said](MessageDlg &single) {
        look(single);
        QSignalSpy own(&single, &MyDialog::signalsInformation);
        single.form()->statusField()->setCurrentText("processed");
        single.findChild<QAbstractButton *>("pushButtonOk")->click();
        said = own.isEmpty() ? QString() : own.at(0).at(0).toString();
        return single.result();
    });
}

void TestGuestFlow::flushStation()
{
    // Answers of earlier frames may still be on their way; only the answer to this very switch counts.
    auto answered = [this] {
        for (const QByteArray &answer : qAsConst(panel->answers)) {
            if (answer.size() > 25 && quint8(answer.at(25)) == unconfiguredSwitch)
                return true;
        }
        return false;
    };
    QVERIFY(!answered());
    panel->sendSwitch(unconfiguredSwitch, 1);
    QTRY_VERIFY(answered());
}

// The station's switch setting as the panel must receive it: from 127.0.0.2, the station's address and type
// CC C2, 0xE01C to the panel, [switch number, state].
QByteArray TestGuestFlow::switchSetting(int switchNo, quint8 state)
{
    QByteArray frame = QByteArray::fromHex("7F000002") + "VOVUZAVIZE" + QByteArray::fromHex("AAAA");
    QByteArray body = QByteArray::fromHex("0D");
    body.append(char(stationfixture::stationSubnet)).append(char(stationfixture::stationDevice));
    body.append(QByteArray::fromHex("CCC2E01C"));
    body.append(char(panelSubnet)).append(char(panelDevice));
    body.append(char(switchNo)).append(char(state));
    return frame + buspeer::withCrc(body);
}

void TestGuestFlow::alarmShowsARedRowAndTheDialog()
{
    QVERIFY(strip()->isVisible());
    panel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(strip()->rowCount(), 1);
    QCOMPARE(strip()->rowLook(0).textColor, QColor(227, 81, 81));
    AlarmDlg &dialog = strip()->alarmDialog();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.findChild<QLabel *>("labelMessagePos")->text(), QString("1/1"));
    QCOMPARE(dialog.findChild<QLineEdit *>("lineEditRoomName")->text(), QString("East-Ground-101"));
    QCOMPARE(tones, QStringList({MessageTone::toneFor(1)}));

    // A second alarm in the same second, from the other room.
    otherPanel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(strip()->rowCount(), 2);
    QCOMPARE(dialog.findChild<QLabel *>("labelMessagePos")->text(), QString("1/2"));
    QVERIFY(strip()->rowRecord(0).id != strip()->rowRecord(1).id);

    // The strip belongs to the home page alone.
    emit gBroadcastSocket.signalsPageIdChanged("Rooms", "Rooms", "", "");
    QVERIFY(strip()->isHidden());
    emit gBroadcastSocket.signalsPageIdChanged("Home", "Home", "", "");
    QVERIFY(strip()->isVisible());
}

void TestGuestFlow::queuedAlarmsAreDealtWithInQueueOrder()
{
    for (int i = 0; i < 3; ++i) {
        panel->sendSwitch(alarmSwitch, 1);
        QTRY_COMPARE(strip()->rowCount(), i + 1);
    }
    AlarmDlg &dialog = strip()->alarmDialog();
    QCOMPARE(dialog.findChild<QLabel *>("labelMessagePos")->text(), QString("1/3"));
    dialog.findChild<QAbstractButton *>("pushButtonNext")->click();
    dialog.form()->statusField()->setCurrentText("processed");
    dialog.findChild<QAbstractButton *>("pushButtonNext")->click();
    dialog.findChild<QAbstractButton *>("pushButtonOk")->click();

    QTRY_COMPARE(panel->switchSettings.size(), 3);
    QCOMPARE(panel->switchSettings,
             QList<QByteArray>({switchSetting(alarmSwitch, 0xFF), switchSetting(alarmSwitch, 0x00),
                                switchSetting(alarmSwitch, 0xFF)}));
    QVERIFY(otherPanel->switchSettings.isEmpty());
    QVERIFY(dialog.isHidden());
    QCOMPARE(strip()->rowRecord(0).message_status, 0);
    QCOMPARE(strip()->rowRecord(1).message_status, 3);
    QCOMPARE(strip()->rowLook(1).textColor, QColor(255, 165, 0));
    QCOMPARE(strip()->rowRecord(2).message_status, 0);
    QCOMPARE(recordOf(strip()->rowRecord(1).id).message_status, 3);
}

void TestGuestFlow::serviceRequestDealtWithFromItsRow()
{
    const qint64 start = clock;
    panel->sendSwitch(serviceSwitch, 1);
    QTRY_COMPARE(window->pendingGuestRequests().size(), 1);
    QVERIFY(strip()->rowCount() == 0);
    clock = start + 20;
    QTRY_COMPARE(strip()->rowCount(), 1);
    QCOMPARE(strip()->rowLook(0).textColor, QColor(171, 210, 101));
    QCOMPARE(tones, QStringList({MessageTone::toneFor(0)}));
    QVERIFY(strip()->alarmDialog().isHidden());

    modal.answer<MessageDlg>([](MessageDlg &dialog) {
        dialog.form()->statusField()->setCurrentText("processing");
        dialog.form()->remarkField()->setText("guest's request");
        dialog.findChild<QAbstractButton *>("pushButtonOk")->click();
        return dialog.result();
    });
    clickRow(0);
    QTRY_COMPARE(panel->switchSettings.size(), 1);
    QCOMPARE(panel->switchSettings.at(0), switchSetting(serviceSwitch, 0x00));
    const messageRecord stored = recordOf(strip()->rowRecord(0).id);
    QCOMPARE(stored.message_status, 2);
    QCOMPARE(QString::fromUtf8(stored.message_log_remark), QString("guest's request"));
    QCOMPARE(strip()->rowLook(0).textColor, QColor(255, 165, 0));
    clock = start;
}

void TestGuestFlow::withdrawnRequestRefreshesItsRow()
{
    const qint64 start = clock;
    panel->sendSwitch(serviceSwitch, 1);
    QTRY_COMPARE(window->pendingGuestRequests().size(), 1);
    clock = start + 20;
    QTRY_COMPARE(strip()->rowCount(), 1);
    clock = start + 30;
    panel->sendSwitch(serviceSwitch, 0);
    QTRY_COMPARE(window->pendingGuestRequests().size(), 1);
    clock = start + 50;
    QTRY_COMPARE(strip()->rowRecord(0).message_status, 1);
    QCOMPARE(strip()->rowCount(), 1);
    QCOMPARE(strip()->rowLook(0).textColor, QColor(255, 165, 0));
    QCOMPARE(tones, QStringList({MessageTone::toneFor(0), MessageTone::toneFor(0)}));
    clock = start;
}

void TestGuestFlow::cancelAndCloseSendNothing_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("button");
    QTest::newRow("alarm dialog, close icon") << "alarm"
                                              << "pushButtonClose";
    QTest::newRow("message dialog, Cancel") << "message"
                                            << "pushButtonCancel";
    QTest::newRow("message dialog, close icon") << "message"
                                                << "pushButtonClose";
}

void TestGuestFlow::cancelAndCloseSendNothing()
{
    QFETCH(QString, dialog);
    QFETCH(QString, button);
    panel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(strip()->rowCount(), 1);
    const QStringList before = logDump();
    QSignalSpy updates(&gBroadcastSocket, &BroadcastSocket::signalsUpdateMessage);

    if (dialog == "alarm") {
        AlarmDlg &alarms = strip()->alarmDialog();
        alarms.form()->statusField()->setCurrentText("secured");
        alarms.findChild<QAbstractButton *>(button)->click();
        QVERIFY(alarms.isHidden());
    } else {
        modal.answer<MessageDlg>([button](MessageDlg &single) {
            single.form()->statusField()->setCurrentText("secured");
            single.findChild<QAbstractButton *>(button)->click();
            return single.result();
        });
        clickRow(0);
    }
    flushStation();
    QVERIFY(panel->switchSettings.isEmpty());
    QVERIFY(updates.isEmpty());
    QCOMPARE(logDump(), before);
    QCOMPARE(strip()->rowRecord(0).message_status, 0);
}

void TestGuestFlow::missingPanelOrSwitchSendsNoFrame_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("panel row gone") << "delete from tbl_panel where panel_id=7";
    QTest::newRow("message definition gone") << "delete from tbl_message where message_id=12";
}

void TestGuestFlow::missingPanelOrSwitchSendsNoFrame()
{
    QFETCH(QString, change);
    panel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(strip()->rowCount(), 1);
    const int id = strip()->rowRecord(0).id;
    QVERIFY(gDatabase.execSql(change));
    QSignalSpy updates(&gBroadcastSocket, &BroadcastSocket::signalsUpdateMessage);
    AlarmDlg &dialog = strip()->alarmDialog();
    dialog.form()->statusField()->setCurrentText("processed");
    dialog.findChild<QAbstractButton *>("pushButtonOk")->click();
    flushStation();
    QVERIFY(panel->switchSettings.isEmpty());
    QCOMPARE(updates.size(), 1);
    QCOMPARE(recordOf(id).message_status, 3);
    QCOMPARE(strip()->rowRecord(0).message_status, 3);
}

void TestGuestFlow::deletedRoomTakesItsRows()
{
    panel->sendSwitch(alarmSwitch, 1);
    otherPanel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(strip()->rowCount(), 2);
    QVERIFY(RoomStore::remove(roomA));
    QCOMPARE(strip()->rowCount(), 1);
    QCOMPARE(strip()->rowRecord(0).room_id, roomB);
}

void TestGuestFlow::alarmsNotStoredAreShownMarked()
{
    QVERIFY(gDatabase.execSql("create trigger refuse_insert before insert on tbl_message_log begin "
                              "select raise(abort,'database or disk is full'); end"));
    const QRegularExpression warning("guest call not stored .*alarm of panel 1\\.2[01], switch 6 on.*: database or "
                                     "disk is full");
    QTest::ignoreMessage(QtWarningMsg, warning);
    QTest::ignoreMessage(QtWarningMsg, warning);
    panel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(strip()->rowCount(), 1);
    otherPanel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(strip()->rowCount(), 2);
    QTRY_COMPARE(panel->answers.size(), 2);
    for (const QByteArray &answer : qAsConst(panel->answers))
        QCOMPARE(quint8(answer.at(25)), quint8(alarmSwitch));

    // Each alarm has a row of its own, in the alarm colour, saying that it was not saved.
    QStringList rooms;
    for (int i = 0; i < strip()->rowCount(); ++i) {
        QCOMPARE(strip()->rowRecord(i).id, 0);
        QCOMPARE(strip()->rowLook(i).textColor, QColor(227, 81, 81));
        const QList<MessageItem::TextCell> cells = strip()->rowLook(i).cells;
        QCOMPARE(cells.size(), 6);
        QCOMPARE(cells.at(0).text, GuestRequests::timeText(clock));
        QCOMPARE(cells.at(5).text, QString("not saved"));
        rooms << cells.at(1).text;
    }
    QCOMPARE(rooms, QStringList({"East-Ground-101", "West-First-201"}));
    QCOMPARE(tones, QStringList({MessageTone::toneFor(1), MessageTone::toneFor(1)}));
    const QStringList toasts = window->toast()->messages();
    QVERIFY(!toasts.isEmpty());
    QVERIFY2(toasts.at(0).contains("cannot be written (database or disk is full): guest calls are not saved yet.") &&
                 toasts.at(0).endsWith("and stored when the project can be written."),
             qPrintable(toasts.at(0)));

    AlarmDlg &dialog = strip()->alarmDialog();
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.form()->notSavedMark()->isVisible());
    QCOMPARE(dialog.findChild<QLabel *>("labelMessagePos")->text(), QString("1/2"));
    QCOMPARE(dialog.findChild<QLineEdit *>("lineEditRoomName")->text(), QString("East-Ground-101"));

    // Without ids the alarms are still told apart: what staff type stays with its own alarm.
    dialog.form()->remarkField()->setText("first");
    dialog.findChild<QAbstractButton *>("pushButtonNext")->click();
    QCOMPARE(dialog.findChild<QLineEdit *>("lineEditRoomName")->text(), QString("West-First-201"));
    dialog.form()->remarkField()->setText("second");
    dialog.findChild<QAbstractButton *>("pushButtonPrev")->click();
    QCOMPARE(dialog.form()->remarkField()->text(), QString("first"));
    dialog.findChild<QAbstractButton *>("pushButtonNext")->click();
    QCOMPARE(dialog.form()->remarkField()->text(), QString("second"));

    // The message dialog of such a row can write nothing either, and says so.
    QSignalSpy updates(&gBroadcastSocket, &BroadcastSocket::signalsUpdateMessage);
    bool marked = false;
    QString said;
    processNextDialog([&marked](MessageDlg &single) { marked = single.form()->notSavedMark()->isVisibleTo(&single); },
                      said);
    // Pressed as a release over the row does.
    strip()->slotsRowPressed(0);
    QVERIFY(marked);
    QCOMPARE(said, QString("The message could not be saved!"));
    QCOMPARE(strip()->rowRecord(0).message_status, 0);

    // Ok deals with nothing that was never stored: no frame, no announcement, no row, and the dialog goes.
    dialog.findChild<QAbstractButton *>("pushButtonOk")->click();
    QVERIFY(dialog.isHidden());
    flushStation();
    QVERIFY(panel->switchSettings.isEmpty());
    QVERIFY(otherPanel->switchSettings.isEmpty());
    QVERIFY(updates.isEmpty());
    QVERIFY(logDump().isEmpty());
    QCOMPARE(strip()->rowCount(), 2);
    QCOMPARE(strip()->rowLook(1).cells.at(5).text, QString("not saved"));
}

void TestGuestFlow::alarmsDuringALockReachTheDialogAfterIt_data()
{
    QTest::addColumn<bool>("readBefore");
    QTest::newRow("panels and alarm read before the lock") << true;
    QTest::newRow("nothing read before the lock") << false;
}

void TestGuestFlow::alarmsDuringALockReachTheDialogAfterIt()
{
    QFETCH(bool, readBefore);
    // The calls an earlier test left kept, and their rows, are of its project.
    calls().forgetUnsaved("a test starts");
    testmessages::model().clear();
    strip()->alarmDialog().clearRecords();
    const int logged = logDump().size();
    calls().setRetryInterval(tick);
    testmessages::model().setNameRetryInterval(tick);
    const QColor alarmColour(227, 81, 81);
    const QColor serviceColour(171, 210, 101);
    const QStringList rooms = {"East-Ground-101", "West-First-201"};
    AlarmDlg &dialog = strip()->alarmDialog();
    int before = 0;
    if (readBefore) {
        // One alarm of each panel stored before the lock: their panels and message have been read.
        panel->sendSwitch(alarmSwitch, 1);
        QTRY_COMPARE(strip()->rowCount(), 1);
        otherPanel->sendSwitch(alarmSwitch, 1);
        QTRY_COMPARE(strip()->rowCount(), 2);
        before = 2;
        QCOMPARE(dialog.queuedRecords().size(), 2);
    }

    // Another program takes the project; six alarms come, from both rooms in turn.
    const int during = 6;
    tones.clear();
    {
        OtherProgram other(gDatabase.databaseName());
        QVERIFY(other.holdExclusive());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("guest call not stored .*"));
        for (int i = 0; i < during; ++i) {
            (i % 2 ? otherPanel : panel)->sendSwitch(alarmSwitch, 1);
            QTRY_COMPARE(strip()->rowCount(), before + i + 1);
        }
        for (int i = before; i < before + during; ++i) {
            // The strip draws only the rows near its view: the row of each call is drawn here as the strip would.
            const MessageItem row(&testmessages::model(), strip()->rows().keyAt(i), nullptr);
            QCOMPARE(row.messageInfo().id, 0);
            // Never a service request's look: an alarm when its panel and message were read, else neither.
            QVERIFY(row.textColor() != serviceColour);
            QCOMPARE(row.textColor() == alarmColour, readBefore);
            QCOMPARE(strip()->rows().message(i).identified(), readBefore);
        }
        if (readBefore) {
            // Shown for what they are at once: in the dialog, each with its tone, and the alarm on show keeps its
            // names.
            QCOMPARE(dialog.queuedRecords().size(), before + during);
            QCOMPARE(tones, QStringList(QVector<QString>(during, MessageTone::toneFor(1)).toList()));
            QCOMPARE(dialog.findChild<QLabel *>("labelMessagePos")->text(), QString("1/8"));
            QCOMPARE(dialog.findChild<QLineEdit *>("lineEditRoomName")->text(), rooms.at(0));
            QCOMPARE(dialog.findChild<QLineEdit *>("lineEditPanelName")->text(), QString("panel 7"));
            QCOMPARE(dialog.findChild<QLineEdit *>("lineEditMessageName")->text(), QString("Emergency"));
            // Paging through them reads no name from the project: each shows the names known.
            for (int i = 1; i < before + during; ++i) {
                dialog.findChild<QAbstractButton *>("pushButtonNext")->click();
                QCOMPARE(dialog.findChild<QLineEdit *>("lineEditRoomName")->text(), rooms.at(i % 2));
                QCOMPARE(dialog.findChild<QLineEdit *>("lineEditMessageName")->text(), QString("Emergency"));
            }
            for (int i = 1; i < before + during; ++i)
                dialog.findChild<QAbstractButton *>("pushButtonPrev")->click();
            QCOMPARE(dialog.findChild<QLineEdit *>("lineEditRoomName")->text(), rooms.at(0));
            QCOMPARE(dialog.findChild<QLineEdit *>("lineEditPanelName")->text(), QString("panel 7"));
        } else {
            // Not known yet: no tone, no dialog.
            QVERIFY(tones.isEmpty());
            QVERIFY(dialog.queuedRecords().isEmpty());
        }
        QVERIFY(!tones.contains(MessageTone::toneFor(0)));
        QVERIFY(other.release());
    }

    // Once stored, every alarm is in the dialog, in the order it came, with its names, each sounded once.
    QTRY_COMPARE(calls().unsavedCount(), 0);
    QTRY_COMPARE(dialog.queuedRecords().size(), before + during);
    QVERIFY(dialog.isVisible());
    QCOMPARE(tones, QStringList(QVector<QString>(during, MessageTone::toneFor(1)).toList()));
    const QList<messageRecord> queued = dialog.queuedRecords();
    for (int i = 0; i < queued.size(); ++i) {
        QVERIFY(queued.at(i).id > 0);
        QCOMPARE(queued.at(i).message_type, 1);
        QCOMPARE(queued.at(i).room_id, i % 2 ? roomB : roomA);
        if (i > 0)
            QVERIFY(queued.at(i).id > queued.at(i - 1).id);
        QCOMPARE(strip()->rowRecord(i).id, queued.at(i).id);
    }
    QCOMPARE(logDump().size(), logged + before + during);
    for (int i = 0; i < before + during; ++i) {
        QTRY_COMPARE(dialog.findChild<QLineEdit *>("lineEditRoomName")->text(), rooms.at(i % 2));
        QCOMPARE(dialog.findChild<QLineEdit *>("lineEditPanelName")->text(), QString(i % 2 ? "panel 8" : "panel 7"));
        QCOMPARE(dialog.findChild<QLineEdit *>("lineEditMessageName")->text(), QString("Emergency"));
        QCOMPARE(MessageItem(&testmessages::model(), strip()->rows().keyAt(i), nullptr).textColor(), alarmColour);
        dialog.findChild<QAbstractButton *>("pushButtonNext")->click();
    }
    calls().setRetryInterval(3000);
}

void TestGuestFlow::keptAlarmShowsItsTypeRoomAndTimeDuringALock()
{
    calls().forgetUnsaved("a test starts");
    testmessages::model().clear();
    strip()->alarmDialog().clearRecords();
    calls().setRetryInterval(tick);
    testmessages::model().setNameRetryInterval(tick);
    // Before the lock: an alarm of room A, stored and shown, and a service request of room B still in its
    // debounce. The station has looked up both panels and the alarm switch, but has shown nothing of room B.
    panel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(strip()->rowCount(), 1);
    QTRY_VERIFY(strip()->rowLook(0).cells.size() == 6);
    otherPanel->sendSwitch(serviceSwitch, 1);
    flushStation();
    QCOMPARE(strip()->rowCount(), 1);

    // Another program takes the project; room B's panel raises the alarm. The call is kept, and its row says
    // what it is, where and when, though none of its names could be read.
    {
        OtherProgram other(gDatabase.databaseName());
        QVERIFY(other.holdExclusive());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("guest call not stored .*"));
        otherPanel->sendSwitch(alarmSwitch, 1);
        QTRY_COMPARE(strip()->rowCount(), 2);
        QVERIFY(strip()->rows().message(1).identified());
        // The strip's own row, and one made afresh for the call, as a row scrolled into view is.
        const MessageItem fresh(&testmessages::model(), strip()->rows().keyAt(1), nullptr);
        struct Shown
        {
            int id;
            LogRow::Look look;
        };
        LogRow::Look freshLook;
        freshLook.textColor = fresh.textColor();
        freshLook.picture = fresh.picturePath();
        freshLook.cells = fresh.textCells();
        for (const Shown &row :
             {Shown{strip()->rowRecord(1).id, strip()->rowLook(1)}, Shown{fresh.messageInfo().id, freshLook}}) {
            QCOMPARE(row.id, 0);
            QCOMPARE(row.look.textColor, QColor(227, 81, 81));
            QVERIFY(!row.look.picture.isEmpty());
            const QList<MessageItem::TextCell> cells = row.look.cells;
            QCOMPARE(cells.size(), 6);
            QCOMPARE(cells.at(0).text, GuestRequests::timeText(clock));
            QCOMPARE(cells.at(1).text, QString("West-First-201"));
            QCOMPARE(cells.at(2).text, QString("panel 8"));
            QCOMPARE(cells.at(3).text, QString("Emergency"));
            QCOMPARE(cells.at(4).text, QString("alarm message"));
            QCOMPARE(cells.at(5).text, QString("not saved"));
        }
        QVERIFY(other.release());
    }
    QTRY_COMPARE(calls().unsavedCount(), 0);
    calls().setRetryInterval(3000);
}

namespace {

// Counts the times a window is shown.
class ShowCounter : public QObject
{
public:
    int shown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shown;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void TestGuestFlow::keptAlarmStaysThroughASwitchAndIsAnnouncedOnce()
{
    calls().forgetUnsaved("a test starts");
    testmessages::model().clear();
    AlarmDlg &dialog = strip()->alarmDialog();
    dialog.close();
    calls().setRetryInterval(tick);
    testmessages::model().setNameRetryInterval(tick);
    // A second project, made while the message log is empty.
    const QString homeFile = ProjectSwitch::databasePath("Home");
    const QString secondFile = ProjectSwitch::databasePath("Second");
    QVERIFY(addProject("Second"));
    QVERIFY(QDir().mkpath(QFileInfo(secondFile).path()));
    QFile::remove(secondFile);
    QVERIFY(QFile::copy(homeFile, secondFile));
    const auto switchTo = [this](const QString &name) {
        modal.answer<ProjectSelectDlg>([name](ProjectSelectDlg &chooser) {
            chooser.projectName = name;
            return int(QDialog::Accepted);
        });
        emit window->menu()->signalsProjectSetting(name == "Home" ? "Second" : "Home");
    };
    // An alarm stored before the lock: its panel, message and names are read. Staff close its dialog.
    panel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(strip()->rowCount(), 1);
    QTRY_VERIFY(strip()->rowLook(0).cells.size() == 6);
    dialog.close();
    tones.clear();
    ShowCounter pops;
    dialog.installEventFilter(&pops);

    // Another program takes the project; the same panel raises the alarm again: it is kept, shown and queued.
    OtherProgram other(homeFile);
    QVERIFY(other.holdExclusive());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("guest call not stored .*"));
    panel->sendSwitch(alarmSwitch, 1);
    QTRY_COMPARE(strip()->rowCount(), 2);
    const quint64 kept = strip()->rows().keyAt(1);
    QCOMPARE(pops.shown, 1);
    QCOMPARE(tones, QStringList(MessageTone::toneFor(1)));

    // Staff switch to the second project meanwhile: the stored row of the first goes, the kept alarm stays in the
    // strip and on show in the dialog, with the names of its own project.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("1 guest calls of project Home could not be written before "
                                                          "the project is left.*stay in its journal"));
    switchTo("Second");
    QCOMPARE(gDatabase.databaseName(), secondFile);
    // The second project's room of the same number has another name.
    QVERIFY(gDatabase.execSql("update tbl_room set room_name='Annex' where room_id=3"));
    QCOMPARE(strip()->rowCount(), 1);
    QCOMPARE(strip()->rows().keyAt(0), kept);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.queuedRecords().size(), 1);
    QCOMPARE(dialog.findChild<QLabel *>("labelMessagePos")->text(), QString("1/1"));
    QCOMPARE(dialog.findChild<QLineEdit *>("lineEditRoomName")->text(), QString("East-Ground-101"));
    QCOMPARE(dialog.findChild<QLineEdit *>("lineEditMessageName")->text(), QString("Emergency"));
    QTRY_VERIFY(strip()->rowLook(0).cells.size() == 6);
    const QList<MessageItem::TextCell> cells = strip()->rowLook(0).cells;
    QCOMPARE(cells.at(0).text, GuestRequests::timeText(clock));
    QCOMPARE(cells.at(1).text, QString("East-Ground-101"));
    QCOMPARE(cells.at(3).text, QString("Emergency"));
    QCOMPARE(cells.at(5).text, QString("not saved"));
    // Its own message dialog shows it as its project names it, and writes nothing into this one.
    QString roomShown;
    QString said;
    processNextDialog(
        [&roomShown](MessageDlg &single) { roomShown = single.findChild<QLineEdit *>("lineEditRoomName")->text(); },
        said);
    strip()->slotsRowPressed(0);
    QCOMPARE(roomShown, QString("East-Ground-101"));
    QCOMPARE(said, QString("The message could not be saved!"));
    QVERIFY(logDump().isEmpty());

    // Back on the first project once the other program is done: the alarm is stored there once, on its row and
    // its place in the queue, without popping up or sounding again.
    QVERIFY(other.release());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("guest calls answered but not yet stored in project Home"));
    switchTo("Home");
    QCOMPARE(gDatabase.databaseName(), homeFile);
    QTRY_COMPARE(calls().unsavedCount(), 0);
    QCOMPARE(logDump().size(), 2);
    QCOMPARE(strip()->rowCount(), 1);
    QCOMPARE(strip()->rows().keyAt(0), kept);
    QTRY_VERIFY(strip()->rowRecord(0).id > 0);
    QTRY_COMPARE(dialog.queuedRecords().at(0).id, strip()->rowRecord(0).id);
    QCOMPARE(dialog.queuedRecords().size(), 1);
    QCOMPARE(pops.shown, 1);
    QCOMPARE(tones, QStringList(MessageTone::toneFor(1)));
    dialog.removeEventFilter(&pops);
    calls().setRetryInterval(3000);
}

QTEST_MAIN(TestGuestFlow)
#include "tst_guestflow.moc"
