// The message row: its colour, picture and text columns from the project's tables, a record taken from the hub
// only for its own entry, the check box of delete mode, and the message dialog a press opens.

#include "core/projectlist.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmaterialcombobox.h"
#include "materialwidgets/qtmaterialstyle.h"
#include "pages/messages/messagedlg.h"
#include "pages/messages/messageform.h"
#include "pages/messages/messageitem.h"
#include "tests/pages/messages/messagefixture.h"
#include "tests/support/messagemodel.h"
#include "tests/support/modalanswers.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace messagefixture;

// Every slot runs against a project that init opens afresh, so rows added by one test are not seen
// by the next. Rows are built from records read back with recordOf, or from the shared model in
// the room-cell test.
class TestMessageItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void textColour_data();
    void textColour();
    void columnsAndTexts();
    void missingRowsLeaveTheirTextEmpty();
    void longRoomNamesKeepTheirRoomInView();
    void roomCellKeepsTheRoomsOwnName_data();
    void roomCellKeepsTheRoomsOwnName();
    void withoutDefinitionOnlyBackgroundBoxAndLine();
    void takesUpdatesOfItsOwnEntryOnly();
    void unterminatedTextsAreCut();
    void deleteModeToggles();
    void pressOpensTheMessageDialog_data();
    void pressOpensTheMessageDialog();

private:
    // Sends a left press and then a release at (5, 5), near the row's top-left corner, so the row
    // gets a whole click and not just a press.
    static void press(QWidget *w);

    // The program's files live here for the whole run, because initTestCase prepares the directory
    // only once.
    QTemporaryDir home;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

void TestMessageItem::initTestCase()
{
    // Runs once before any slot, before the first init opens a project.
    prepareTestProgram(home);
}

void TestMessageItem::init()
{
    // Runs before each slot, so the rows and ids that one test adds stay out of the others.
    openFreshProject(home);
}

void TestMessageItem::cleanup()
{
    // Drops any MessageDlg answer a test set. Without this, a dialog opened in a later test would
    // get an earlier test's answer.
    modal.forget<MessageDlg>();
}

void TestMessageItem::cleanupTestCase()
{
    // Runs once after the last slot.
    gDatabase.close();
}

void TestMessageItem::press(QWidget *w)
{
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

void TestMessageItem::textColour_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<QColor>("colour");
    // A pending row takes its colour from its type: type 1 is red and any other type, 0 or 5, is
    // green. A non-zero status, 1 or 3, is orange whatever the type.
    QTest::newRow("pending alarm") << 1 << 0 << QColor(227, 81, 81);
    QTest::newRow("pending service") << 0 << 0 << QColor(171, 210, 101);
    QTest::newRow("other type, pending") << 5 << 0 << QColor(171, 210, 101);
    QTest::newRow("cancelled service") << 0 << 1 << QColor(255, 165, 0);
    QTest::newRow("processed alarm") << 1 << 3 << QColor(255, 165, 0);
}

void TestMessageItem::textColour()
{
    QFETCH(int, type);
    QFETCH(int, status);
    QFETCH(QColor, colour);
    // addRow takes the message id, type, panel, room and status, in that order.
    messageRecord record = recordOf(addRow(alarmMessage, type, panelA, roomA, status));
    MessageItem row(record, testmessages::readWatch(), nullptr);
    QCOMPARE(row.textColor(), colour);
    // The height is fixed at 40, whatever the type or status.
    QCOMPARE(row.height(), 40);
}

void TestMessageItem::columnsAndTexts()
{
    // The last argument sets the receive time, which the first cell shows as it stands.
    const int id = addRow(alarmMessage, 1, panelB, roomB, 2, "2026-12-10 08:30:00");
    MessageItem row(recordOf(id), testmessages::readWatch(), nullptr);
    row.resize(1500, 40);
    // The picture comes from the icon named for alarmMessage, under the message image folder.
    QCOMPARE(row.picturePath(), QString(":/myImages/png/message/message_02.png"));
    const QList<MessageItem::TextCell> cells = row.textCells();
    QCOMPARE(cells.size(), 6);
    // The first four cells are spaced by 10-pixel gaps from x = 80: 80 + 250 + 10 = 340, 340 + 150
    // + 10 = 500, 500 + 150 + 10 = 660. The last cell ends at 1339 + 150 = 1489, inside the
    // 1500-wide row.
    const QList<QRect> rects = {QRect(80, 0, 250, 40),  QRect(340, 0, 150, 40),  QRect(500, 0, 150, 40),
                                QRect(660, 0, 420, 40), QRect(1079, 0, 250, 40), QRect(1339, 0, 150, 40)};
    // The room cell joins region, floor and room with dashes. Status 2 reads "processing".
    const QStringList texts = {"2026-12-10 08:30:00", "West-First-201", "panel 8",
                               "Emergency",           "alarm message",  "processing"};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(cells.at(i).rect, rects.at(i));
        QCOMPARE(cells.at(i).text, texts.at(i));
    }
}

void TestMessageItem::missingRowsLeaveTheirTextEmpty()
{
    // With roomA's floor row gone, the floor name comes out empty and leaves two dashes together,
    // as in "East--101".
    QVERIFY(gDatabase.execSql("delete from tbl_floor where floor_id=?", {roomA}));
    // The picture follows the icon_name column, so changing it here moves the path to
    // message_05.png.
    QVERIFY(
        gDatabase.execSql("update tbl_message set icon_name='message_05.png' where message_id=?", {serviceMessage}));
    // Panel 99 has no row, so the panel cell is empty and is not dropped.
    const int id = addRow(serviceMessage, 0, 99, roomA);
    MessageItem row(recordOf(id), testmessages::readWatch(), nullptr);
    row.resize(1500, 40);
    QCOMPARE(row.picturePath(), QString(":/myImages/png/message/message_05.png"));
    const QList<MessageItem::TextCell> cells = row.textCells();
    QCOMPARE(cells.at(1).text, QString("East--101"));
    QCOMPARE(cells.at(2).text, QString());
    QCOMPARE(cells.at(3).text, QString("Clean the room"));
}

void TestMessageItem::longRoomNamesKeepTheirRoomInView()
{
    // Two rooms of one long region and floor: cut at the right, both would read the same.
    const QString region = QString::fromUtf8("Tower A 东楼 Executive Wing");
    QVERIFY(guestfixture::addRoom(21, region, "Floor 12", "1201"));
    QVERIFY(guestfixture::addRoom(22, region, "Floor 12", "1202"));
    MessageItem first(recordOf(addRow(alarmMessage, 1, panelA, 21)), testmessages::readWatch(), nullptr);
    MessageItem second(recordOf(addRow(alarmMessage, 1, panelA, 22)), testmessages::readWatch(), nullptr);
    for (MessageItem *row : {&first, &second})
        row->resize(1500, 40);
    // textCells keeps the whole joined name. paintedTexts holds what is drawn after fitting it
    // into the cell.
    QCOMPARE(first.textCells().at(1).text, region + "-Floor 12-1201");

    const QString firstRoom = first.paintedTexts().at(1);
    const QString secondRoom = second.paintedTexts().at(1);
    // The ellipsis goes in the middle, keeping the region's start and the room's end, so the two
    // rows still differ.
    QVERIFY2(firstRoom.contains(QChar(0x2026)), qPrintable(firstRoom));
    QVERIFY2(firstRoom.startsWith("Tower") && firstRoom.endsWith("-1201"), qPrintable(firstRoom));
    QVERIFY2(secondRoom.startsWith("Tower") && secondRoom.endsWith("-1202"), qPrintable(secondRoom));

    // The other cells keep their end-cut.
    const QString longName = QString(120, 'M');
    // A remark of 120 letters is too wide for the 420-pixel fourth cell.
    QVERIFY(gDatabase.execSql("update tbl_message set message_remark=? where message_id=?", {longName, alarmMessage}));
    MessageItem third(recordOf(addRow(alarmMessage, 1, panelA, 21)), testmessages::readWatch(), nullptr);
    third.resize(1500, 40);
    QVERIFY(third.paintedTexts().at(3).startsWith("MMM"));
    // This cell keeps its start and is cut at the end.
    QVERIFY(third.paintedTexts().at(3).endsWith(QChar(0x2026)));
}

void TestMessageItem::roomCellKeepsTheRoomsOwnName_data()
{
    // The room cell's text fitted into width begins with start and ends with end.
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("floor");
    QTest::addColumn<QString>("room");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // The ellipsis, U+2026, that marks the cut text.
    const QString cut(QChar(0x2026));
    const QString tower = QString::fromUtf8("Tower A 东楼");
    const QString suite = QString::fromUtf8("101 总统套房 Suite 👑");
    const QString wing = "Executive Wing";
    const QString presidential = "1201 Presidential Suite with Sea View";
    QTest::newRow("fits whole") << "East"
                                << "Ground"
                                << "101" << 200 << "East-Ground-101"
                                << "East-Ground-101";
    QTest::newRow("a suite named by its number, wide")
        << tower << "1" << suite << 450 << tower + "-1-" + suite << tower + "-1-" + suite;
    // At 300 pixels the ellipsis takes the rest of the region and the floor "1". What is left
    // reads "Tow…-" followed by the whole suite name.
    QTest::newRow("a suite named by its number, region cut")
        << tower << "1" << suite << 300 << "Tow" << cut + "-" + suite;
    // At 150 pixels, the room cell's own width, even the suite name alone does not fit. It is cut
    // at its end, and nothing of region or floor is left.
    QTest::newRow("a suite named by its number, strip width")
        << tower << "1" << suite << 150 << QString::fromUtf8("101 总统套房") << cut;
    QTest::newRow("long region and floor") << tower + " " + wing << "Floor 12"
                                           << "1201" << 150 << "Tower" << cut + "-1201";
    // At 75 pixels the region and floor give way entirely, leaving "…-1201".
    QTest::newRow("region and floor give way whole") << wing << "Floor 12"
                                                     << "1201" << 75 << cut + "-1201" << cut + "-1201";
    // The kept part starts where the room name starts, so dashes inside "12-01 East" are not taken
    // as a split point.
    QTest::newRow("dashes in the room name") << wing << "Floor 12"
                                             << "12-01 East" << 170 << "E" << cut + "-12-01 East";
    // At 115 pixels "…-12-01 East" is too wide but the room name alone fits, so the name is shown
    // with no ellipsis.
    QTest::newRow("room fits, its ellipsis does not") << wing << "Floor 12"
                                                      << "12-01 East" << 115 << "12-01 East"
                                                      << "12-01 East";
    QTest::newRow("room name wider than the cell") << "A"
                                                   << "1" << presidential << 150 << "1201 Pres" << cut;
    // The region and floor rows are deleted in the test, so the full text starts with two dashes.
    // The shown text still starts with the room name.
    QTest::newRow("region and floor rows missing") << ""
                                                   << "" << presidential << 150 << "1201 Pres" << cut;
    // With no room name the kept part is empty, and the text is cut at the end like any other
    // cell.
    QTest::newRow("no room name") << wing << "Floor 12"
                                  << "" << 80 << "Exec" << cut;
}

void TestMessageItem::roomCellKeepsTheRoomsOwnName()
{
    QFETCH(QString, region);
    QFETCH(QString, floor);
    QFETCH(QString, room);
    QFETCH(int, width);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QVERIFY(guestfixture::addRoom(31, region, floor, room));
    // Deletes region 31 and floor 31 as well, so the lookups find no row, not just empty names.
    if (region.isEmpty())
        QVERIFY(gDatabase.execSql("delete from tbl_region where region_id=31") &&
                gDatabase.execSql("delete from tbl_floor where floor_id=31"));
    // A strip row, drawing the model's row of the call.
    MessageItem row(&testmessages::model(), modelKeyOf(addRow(alarmMessage, 1, panelA, 31)), nullptr);
    row.resize(1500, 40);
    const QString full = region + "-" + floor + "-" + room;
    QCOMPARE(row.textCells().at(1).text, full);
    // keepFrom is the index where the room name starts. For "East-Ground-101", that is 15 - 3 =
    // 12.
    QCOMPARE(row.textCells().at(1).keepFrom, full.size() - room.size());

    const QFontMetrics metrics(QtMaterialStyle::instance().themeFont(8), &row);
    // The fitting is worked out here on its own, at the width taken from each data row.
    const QString shown = LogRow::elideKeeping(metrics, full, full.size() - room.size(), width);
    // Only the data rows whose width equals the real cell, 150, can be checked against what the
    // row paints.
    if (width == row.textCells().at(1).rect.width())
        QCOMPARE(row.paintedTexts().at(1), shown);
    QVERIFY2(metrics.horizontalAdvance(shown) <= width, qPrintable(shown));
    QVERIFY2(shown.startsWith(start), qPrintable(shown));
    QVERIFY2(shown.endsWith(end), qPrintable(shown));
    // What is cut leaves an ellipsis where it was, once; only a room name that just fits alone goes without.
    QCOMPARE(shown.count(QChar(0x2026)), shown == full || shown == room ? 0 : 1);
}

void TestMessageItem::withoutDefinitionOnlyBackgroundBoxAndLine()
{
    // Deleting the message definition after adding the row leaves a record whose lookup finds
    // nothing.
    const int id = addRow(serviceMessage, 0, panelA, roomA);
    QVERIFY(gDatabase.execSql("delete from tbl_message where message_id=?", {serviceMessage}));
    MessageItem row(recordOf(id), testmessages::readWatch(), nullptr);
    row.resize(1500, 40);
    QVERIFY(row.textCells().isEmpty());
    QVERIFY(row.picturePath().isEmpty());

    // Painted, the row holds nothing but its own colour, the check box and the bottom line.
    row.slotsLogsVisible(true);
    const QImage image = row.grab().toImage();
    // At (700, 20), well inside the row, only the background colour shows.
    QCOMPARE(image.pixelColor(700, 20), QColor(61, 83, 102));
    QCOMPARE(image.pixelColor(62, 20), QColor(61, 83, 102)); // where the picture would be
    // The bottom pixel row at y = 39 holds the line, so it differs from the background.
    QVERIFY(image.pixelColor(700, 39) != QColor(61, 83, 102));
    bool boxDrawn = false;
    // Any pixel at y = 20 between x = 20 and 39 that is not background counts as the drawn check
    // box.
    for (int x = 20; x < 40 && !boxDrawn; ++x)
        boxDrawn = image.pixelColor(x, 20) != QColor(61, 83, 102);
    QVERIFY(boxDrawn);
}

void TestMessageItem::takesUpdatesOfItsOwnEntryOnly()
{
    const int mine = addRow(serviceMessage, 0, panelA, roomA);
    // Same message, panel and room, so the two rows differ only in their ids.
    const int other = addRow(serviceMessage, 0, panelA, roomA);
    MessageItem row(recordOf(mine), testmessages::readWatch(), nullptr);
    messageRecord update = recordOf(other);
    update.message_status = 3;
    // An update for the other entry leaves this row's status at 0.
    emit gBroadcastSocket.signalsUpdateMessage(update);
    QCOMPARE(row.messageInfo().message_status, 0);
    update = recordOf(mine);
    update.message_status = 4;
    // copyRecordText fills the fixed char array of the record.
    copyRecordText(update.message_log_remark, QString("done"));
    emit gBroadcastSocket.signalsUpdateMessage(update);
    QCOMPARE(row.messageInfo().message_status, 4);
    QCOMPARE(QByteArray(row.messageInfo().message_log_remark), QByteArray("done"));
    // Status 4 is non-zero, so the row turns orange.
    QCOMPARE(row.textColor(), QColor(255, 165, 0));
}

void TestMessageItem::unterminatedTextsAreCut()
{
    const int id = addRow(serviceMessage, 0, panelA, roomA);
    MessageItem row(recordOf(id), testmessages::readWatch(), nullptr);
    messageRecord update = recordOf(id);
    // Every byte of every text used, the remark ending in the first half of a two-byte letter.
    std::memset(update.message_log_remark, 'r', sizeof update.message_log_remark);
    // The last byte is the first half of a two-byte letter, and no terminator is left in any of
    // the three arrays.
    update.message_log_remark[255] = char(0xC3);
    std::memset(update.recv_time, 't', sizeof update.recv_time);
    std::memset(update.deal_time, 'd', sizeof update.deal_time);
    // Calls the slot directly instead of going through the broadcast socket's signal.
    row.slotsUpdateMessage(update);
    const messageRecord kept = row.messageInfo();
    // Each kept text is cut to 255 bytes. In the remark, the lone half letter is dropped as well.
    QCOMPARE(QByteArray(kept.message_log_remark), QByteArray(255, 'r'));
    QCOMPARE(QByteArray(kept.recv_time), QByteArray(255, 't'));
    QCOMPARE(QByteArray(kept.deal_time), QByteArray(255, 'd'));
}

void TestMessageItem::deleteModeToggles()
{
    MessageItem row(recordOf(addRow(serviceMessage, 0, panelA, roomA)), testmessages::readWatch(), nullptr);
    row.resize(800, 40);
    bool opened = false;
    // Records whether a MessageDlg opens and rejects it if it does.
    modal.answer<MessageDlg>([&opened](MessageDlg &) {
        opened = true;
        return int(QDialog::Rejected);
    });
    row.slotsLogsVisible(true);
    QVERIFY(row.isCheckBoxVisible());
    // In delete mode a press toggles the check box: on, and then off again.
    press(&row);
    QVERIFY(row.isChecked());
    press(&row);
    QVERIFY(!row.isChecked());
    // The check can also be set from outside, without a press.
    row.slotsLogsChecked(true);
    QVERIFY(row.isChecked());
    // No press in delete mode opened the message dialog.
    QVERIFY(!opened);
}

void TestMessageItem::pressOpensTheMessageDialog_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("status");
    // Only Ok saves the chosen status 2. Cancel and the close icon leave status 0.
    QTest::newRow("Ok") << "pushButtonOk" << 2;
    QTest::newRow("Cancel") << "pushButtonCancel" << 0;
    QTest::newRow("close icon") << "pushButtonClose" << 0;
}

void TestMessageItem::pressOpensTheMessageDialog()
{
    QFETCH(QString, button);
    QFETCH(int, status);
    const int id = addRow(serviceMessage, 0, panelA, roomA);
    MessageItem row(recordOf(id), testmessages::readWatch(), nullptr);
    row.resize(800, 40);
    QString shownRoom;
    modal.answer<MessageDlg>([&](MessageDlg &dialog) {
        // Reads the room name the dialog shows before any button is pressed.
        shownRoom = dialog.findChild<QLineEdit *>("lineEditRoomName")->text();
        // Picks "processing", which is status 2, before pressing the button from the data row.
        dialog.form()->statusField()->setCurrentText("processing");
        dialog.findChild<QAbstractButton *>(button)->click();
        // The dialog's result stands in for what exec would return.
        return dialog.result();
    });
    press(&row);
    QCOMPARE(shownRoom, QString("East-Ground-101"));
    // The row's record and the database row both hold the saved status.
    QCOMPARE(row.messageInfo().message_status, status);
    QCOMPARE(recordOf(id).message_status, status);
}

QTEST_MAIN(TestMessageItem)
#include "tst_messageitem.moc"
