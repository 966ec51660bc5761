// The message log page in the station's window: its filters, the message dialog behind a row, the delete that also
// takes entries off the message strip, and the export of the rows shown with fresh lookups.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/messagestore.h"
#include "core/sqltransaction.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmaterialcombobox.h"
#include "materialwidgets/qtmaterialdatetimeedit.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "model/projectreadwatch.h"
#include "pages/messages/messagedlg.h"
#include "pages/messages/messageform.h"
#include "pages/messages/messageitem.h"
#include "pages/messages/messagerowsview.h"
#include "pages/messages/pagemessage.h"
#include "tests/pages/messages/listingturns.h"
#include "tests/pages/messages/stationpages.h"
#include "tests/support/guestannounce.h"
#include "tests/support/modalanswers.h"
#include "tests/support/otherprogram.h"
#include "tests/support/projectfixture.h"
#include "tests/support/workbookreader.h"

#include <QAbstractItemModelTester>
#include <QAbstractScrollArea>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

using namespace messagefixture;

namespace {
const char timeFormat[] = "yyyy-MM-dd HH:mm:ss";
} // namespace

class TestMessageLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void filters_data();
    void filters();
    void entryResetsFiltersAndRange();
    void roomFilterFollowsTheRooms();
    void roomFilterModelKeepsTheModelRules();
    void roomFilterFollowsRegionAndFloorNames();
    void roomFilterShowsEveryNameWhole();
    void hotelRoomFilterFollowsTheRows();
    void rowIsDealtWithInTheMessageDialog();
    void deleteTakesMarkedRowsOffTheStrip();
    void refusedDeleteKeepsRowsAndStrip();
    void exportTakesTheRowsShown();
    void exportWithoutRowsSaysNoMessages();
    void logReadUnderLockSaysSo();
    void entryUnderLockKeepsTheListAndReadsAgain();
    void filterUnderLockSaysReadFailedUntilRead();
    void namesUnreadAtFirstVisitAreReadLater();
    void deleteUnderLockKeepsTheRowsOutOfDeleteMode();
    void dialogUnderLockShowsTheRowsLastNames_data();
    void dialogUnderLockShowsTheRowsLastNames();
    void dialogWithoutNamesReadsThemOnceReadable();
    void rowUnderLockKeepsItsNamesAndReadsAgain();
    void longListMakesRowsOnlyInView();
    void listingTurnWaitsForTimersDueMeanwhile();
    void rowsLookAsTheRowWidget();
    void keysAndBarMoveThroughTheList_data();
    void keysAndBarMoveThroughTheList();
    void filterSwitchesWithAlarmsArriving();
    void selectAllDeletesTheWholeListInSlices();
    void exportTakesTheWholeList();
    void actionsTakeTheRowsListed_data();
    void actionsTakeTheRowsListed();
    void damagedRowsAreListedExportedAndDeleted();
    void untypedIdsAreLeftOutAndNoted_data();
    void untypedIdsAreLeftOutAndNoted();

private:
    // Count rows of room A and room B in turn, service requests pending, the first one secondsAgo old and each
    // next one ten seconds older; their ids, newest first.
    QList<int> addMany(int count, qint64 secondsAgo)
    {
        QList<int> added;
        SqlTransaction transaction;
        if (!transaction.isOpen())
            return added;
        for (int i = 0; i < count; ++i) {
            const bool inA = i % 2 == 0;
            if (!guestfixture::addLogRow(serviceMessage, 0, 0, inA ? panelA : panelB, inA ? roomA : roomB,
                                         now.addSecs(-secondsAgo - 10 * i).toString(timeFormat)))
                return {};
        }
        if (!transaction.commit())
            return {};
        QSqlQuery q = gDatabase.querySql("select id from tbl_message_log order by id desc limit ?", {count});
        // The first written is the newest.
        while (q.next())
            added.prepend(q.value(0).toInt());
        return added;
    }
    QAbstractScrollArea *rowsArea() const { return logPage()->findChild<QAbstractScrollArea *>("canvasRows"); }
    MessageRowsView *rowsView() const { return logPage()->rowsView(); }
    // The rows painted are a view's worth and a few around it, 40 pixels high and 60 apart, in list order: the rows
    // of a list of any length never pile up on one another.
    void checkRowsInView()
    {
        const QList<int> made = rowsView()->rowsInView();
        const int view = rowsArea()->viewport()->height();
        QVERIFY(view > 0);
        QVERIFY2(made.size() <= view / 60 + 2 * 5 + 2, qPrintable(QString::number(made.size())));
        for (int i = 0; i < made.size(); ++i) {
            QCOMPARE(rowsView()->rowRect(made.at(i)).height(), 40);
            if (i > 0) {
                QCOMPARE(made.at(i), made.at(i - 1) + 1);
                QCOMPARE(rowsView()->rowRect(made.at(i)).y() - rowsView()->rowRect(made.at(i - 1)).y(), 60);
            }
        }
    }
    // The row at position in view (0 the top one in view), as the list counts its rows.
    int rowInView(int position) const { return rowsView()->rowsInView().at(position); }
    messageRecord rowRecord(int row) const { return logPage()->rowsModel().record(row).value_or(messageRecord()); }
    // A press on the row, as the view reports a click on it (the window's own scroller holds real presses back).
    void pressRow(int row) { emit rowsView()->rowPressed(row); }
    bool rowChecked(int row) const { return rowsView()->rowLook(row).checked; }
    bool rowCheckBoxVisible(int row) const { return rowsView()->rowLook(row).checkBoxVisible; }
    // The names the message dialog shows: room, panel, message.
    static QStringList formNames(const MessageDlg &dialog)
    {
        QStringList names;
        for (const char *field : {"lineEditRoomName", "lineEditPanelName", "lineEditMessageName"})
            names << dialog.findChild<QLineEdit *>(field)->text();
        return names;
    }
    // The texts of a row's room, panel, message and status cells; none when it shows no names.
    static QStringList rowNames(const MessageItem &row) { return cellNames(row.textCells()); }
    QStringList rowNames(int row) const { return cellNames(rowsView()->rowLook(row).cells); }
    static QStringList cellNames(const QList<LogRow::TextCell> &cells)
    {
        if (cells.size() < 6)
            return {};
        return {cells.at(1).text, cells.at(2).text, cells.at(3).text, cells.at(5).text};
    }
    QLabel *readFailedNotice() const { return logPage()->findChild<QLabel *>("labelReadFailed"); }
    QStringList itemTexts(const QString &name) const
    {
        QStringList texts;
        for (int i = 0; i < combo(name)->count(); ++i)
            texts << combo(name)->itemText(i);
        return texts;
    }
    PageMessage *logPage() const { return qobject_cast<PageMessage *>(pages.page("Message")); }
    QtMaterialComboBox *combo(const QString &name) const { return logPage()->findChild<QtMaterialComboBox *>(name); }
    QList<int> rowIds() const
    {
        QList<int> shown;
        for (const int row : rowsView()->rowsInView())
            shown << rowRecord(row).id;
        return shown;
    }
    int add(int messageId, int type, int status, int panelId, int roomId, qint64 secondsAgo)
    {
        return addRow(messageId, type, panelId, roomId, status, now.addSecs(-secondsAgo).toString(timeFormat));
    }

    MessageBar *strip() const { return pages.strip(); }
    QList<int> stripIds() const
    {
        QList<int> list;
        for (int i = 0; i < strip()->rowCount(); ++i)
            list << strip()->rowRecord(i).id;
        return list;
    }

    StationPages pages;
    QDateTime now;
    // Rows of fill(): newest first in id order reversed.
    QList<int> ids;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

void TestMessageLog::initTestCase()
{
    pages.prepare();
    // The project is tried every few milliseconds once a read has failed.
    testmessages::readWatch().setProbeInterval(10);
}

void TestMessageLog::init()
{
    OPEN_STATION_PAGES(pages);
    now = QDateTime::currentDateTime();
    ids.clear();
    // id order = age order, oldest first.
    ids << add(serviceMessage, 0, 0, panelA, roomA, 600);  // 0: service, suspend, room A
    ids << add(alarmMessage, 1, 3, panelA, roomA, 500);    // 1: alarm, processed, room A
    ids << add(serviceMessage, 0, 3, panelB, roomB, 400);  // 2: service, processed, room B
    ids << add(alarmMessage, 1, 0, panelB, roomB, 300);    // 3: alarm, suspend, room B
    ids << add(serviceMessage, 0, 1, panelB, roomB, 200);  // 4: service, user cancel, room B
    add(alarmMessage, 1, 0, panelA, roomA, 8 * 24 * 3600); // outside the range
}

void TestMessageLog::cleanup()
{
    modal.forget<MessageDlg>();
    pages.close();
    pages.registerPages();
}

void TestMessageLog::filters_data()
{
    QTest::addColumn<int>("type");        // combo index: 0 all, 1 service, 2 alarm
    QTest::addColumn<int>("status");      // 0 all, then status + 1
    QTest::addColumn<int>("room");        // 0 all, 1 room A ("East-Ground-101"), 2 room B
    QTest::addColumn<QList<int>>("rows"); // indexes into ids, newest first
    QTest::newRow("everything") << 0 << 0 << 0 << QList<int>({4, 3, 2, 1, 0});
    QTest::newRow("room") << 0 << 0 << 2 << QList<int>({4, 3, 2});
    QTest::newRow("status") << 0 << 4 << 0 << QList<int>({2, 1});
    QTest::newRow("status and room") << 0 << 4 << 1 << QList<int>({1});
    QTest::newRow("type") << 2 << 0 << 0 << QList<int>({3, 1});
    QTest::newRow("type and room") << 1 << 0 << 1 << QList<int>({0});
    QTest::newRow("type and status") << 1 << 1 << 0 << QList<int>({0});
    QTest::newRow("all three") << 2 << 1 << 2 << QList<int>({3});
    QTest::newRow("all three, none") << 2 << 2 << 2 << QList<int>();
}

void TestMessageLog::filters()
{
    QFETCH(int, type);
    QFETCH(int, status);
    QFETCH(int, room);
    QFETCH(QList<int>, rows);
    pages.go("Message");
    // The room filter's entries are a model of the page's own.
    QAbstractItemModelTester roomEntries(combo("comboBoxRoom")->model(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(combo("comboBoxType")->count(), 3);
    QCOMPARE(combo("comboBoxStatus")->itemText(4), QString("processed"));
    QCOMPARE(combo("comboBoxRoom")->itemText(1), QString("East-Ground-101"));
    combo("comboBoxType")->setCurrentIndex(type);
    combo("comboBoxStatus")->setCurrentIndex(status);
    combo("comboBoxRoom")->setCurrentIndex(room);
    QList<int> expected;
    for (int index : rows)
        expected << ids.at(index);
    QCOMPARE(rowIds(), expected);
}

void TestMessageLog::entryResetsFiltersAndRange()
{
    pages.go("Message");
    combo("comboBoxStatus")->setCurrentIndex(4);
    logPage()->findChild<QtMaterialDateTimeEdit *>("dateTimeEditStart")->setDateTime(now.addDays(-30));
    QCOMPARE(rowIds().size(), 2);
    pages.go("Home");
    pages.go("Message");
    QCOMPARE(combo("comboBoxStatus")->currentText(), QString("All Status"));
    QCOMPARE(rowIds().size(), 5);
}

void TestMessageLog::roomFilterFollowsTheRooms()
{
    pages.go("Message");
    QAbstractItemModelTester roomEntries(combo("comboBoxRoom")->model(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(combo("comboBoxRoom")->count(), 3);
    QVERIFY(guestfixture::addRoom(9, "South", "Top", "901"));
    QVERIFY(gDatabase.execSql("update tbl_room set room_name='100A' where room_id=?", {roomA}));
    add(serviceMessage, 0, 0, panelA, 9, 100);
    pages.go("Home");
    pages.go("Message");
    QCOMPARE(combo("comboBoxRoom")->count(), 4);
    QCOMPARE(combo("comboBoxRoom")->itemText(1), QString("East-Ground-100A"));
    QCOMPARE(combo("comboBoxRoom")->itemText(3), QString("South-Top-901"));
    combo("comboBoxRoom")->setCurrentIndex(3);
    QCOMPARE(rowIds().size(), 1);
}

void TestMessageLog::roomFilterModelKeepsTheModelRules()
{
    // The room filter's entries are a model of the page's own, set whole at each fill: Qt's tester watches every
    // change of it, as rooms come, are renamed and go.
    pages.go("Message");
    QAbstractItemModelTester tester(combo("comboBoxRoom")->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(guestfixture::addRoom(9, "South", "Top", "901"));
    pages.go("Home");
    pages.go("Message");
    QCOMPARE(combo("comboBoxRoom")->count(), 4);
    QVERIFY(gDatabase.execSql("update tbl_room set room_name='100A' where room_id=?", {roomA}));
    QVERIFY(gDatabase.execSql("delete from tbl_room where room_id=?", {roomB}));
    pages.go("Home");
    pages.go("Message");
    QCOMPARE(itemTexts("comboBoxRoom"), QStringList({"All Rooms", "East-Ground-100A", "South-Top-901"}));
    QCOMPARE(combo("comboBoxRoom")->model()->data(combo("comboBoxRoom")->model()->index(2, 0), Qt::UserRole).toInt(),
             9);
}

void TestMessageLog::roomFilterFollowsRegionAndFloorNames()
{
    pages.go("Message");
    QCOMPARE(itemTexts("comboBoxRoom"), QStringList({"All Rooms", "East-Ground-101", "West-First-201"}));
    // Only the names around the rooms change.
    QVERIFY(gDatabase.execSql("update tbl_floor set floor_name='Lobby' where floor_id=?", {roomA}));
    QVERIFY(gDatabase.execSql("update tbl_region set region_name='North' where region_id=?", {roomB}));
    pages.go("Home");
    pages.go("Message");
    QCOMPARE(itemTexts("comboBoxRoom"), QStringList({"All Rooms", "East-Lobby-101", "North-First-201"}));
}

void TestMessageLog::roomFilterShowsEveryNameWhole()
{
    // Names of narrow and wide letters, figures, pairs that kern and signs of other scripts, many of a length:
    // each is drawn whole in the box.
    const QStringList names = {
        "iiiiiiiiiiiiiiiiiiiiiiii", "WWWWWWWWWWWW",   "1111111111111111", "AVAVAVAVAVAV To", "Suite fi fl ffi",
        "Zimmer Überblick",         "客房一二三四五", "Сюита Люкс",       "غرفة كبيرة",      "mmmmmmmmmmmm"};
    for (int i = 0; i < 60; ++i)
        QVERIFY(guestfixture::addRoom(100 + i, i % 2 ? "Tower" : "Annex", QString("Floor %1").arg(i % 7),
                                      names.at(i % names.size()) + QString::number(i)));
    pages.go("Message");
    QComboBox *box = combo("comboBoxRoom");
    QCOMPARE(box->count(), 63);
    QCoreApplication::processEvents();
    QStyleOptionComboBox option;
    option.initFrom(box);
    const int room =
        box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width() - 2;
    for (int i = 0; i < box->count(); ++i)
        QVERIFY2(room >= box->fontMetrics().horizontalAdvance(box->itemText(i)), qPrintable(box->itemText(i)));
}

void TestMessageLog::hotelRoomFilterFollowsTheRows()
{
    // More rooms than are read before the rows are shown, written against the filter's order: by descending region.
    constexpr int hotelRooms = 600;
    {
        SqlTransaction transaction;
        QVERIFY(transaction.isOpen());
        for (int i = hotelRooms - 1; i >= 0; --i) {
            const int id = 1000 + i;
            QVERIFY(guestfixture::addRoom(id, QString("R%1").arg(id), QString("F%1").arg(id), QString::number(id)));
        }
        QVERIFY(transaction.commit());
    }
    const int inRoom = add(serviceMessage, 0, 0, panelA, 1300, 100);
    pages.go("Message");
    // The rows do not wait for the rooms.
    QCOMPARE(rowIds().size(), 6);
    QCOMPARE(itemTexts("comboBoxRoom"), QStringList({"All Rooms"}));
    QTRY_COMPARE(combo("comboBoxRoom")->count(), 3 + hotelRooms);
    QCOMPARE(itemTexts("comboBoxRoom").mid(0, 4),
             QStringList({"All Rooms", "East-Ground-101", "West-First-201", "R1000-F1000-1000"}));
    QCOMPARE(combo("comboBoxRoom")->itemText(2 + hotelRooms), QString("R1599-F1599-1599"));
    // Filled while the page lists all rooms: the list stays as it was.
    QCOMPARE(combo("comboBoxRoom")->currentIndex(), 0);
    QCOMPARE(rowIds().size(), 6);
    combo("comboBoxRoom")->setCurrentIndex(combo("comboBoxRoom")->findData(1300));
    QCOMPARE(rowIds(), QList<int>({inRoom}));

    // The same rooms are offered at once on the next visit.
    pages.go("Home");
    pages.go("Message");
    QCOMPARE(combo("comboBoxRoom")->count(), 3 + hotelRooms);
    QCOMPARE(combo("comboBoxRoom")->currentIndex(), 0);

    // A room added while another program holds the project: one "Read failed!" for the visit, the rooms listed
    // before stay on offer, and the new one comes once the project can be read.
    QVERIFY(guestfixture::addRoom(2000, "South", "Top", "901"));
    pages.go("Home");
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    pages.toasts.clear();
    pages.go("Message");
    QCoreApplication::processEvents();
    QCOMPARE(pages.toasts.count("Read failed!"), 1);
    QCOMPARE(combo("comboBoxRoom")->count(), 3 + hotelRooms);
    QVERIFY(other.release());
    QTRY_COMPARE(combo("comboBoxRoom")->count(), 4 + hotelRooms);
    QCOMPARE(combo("comboBoxRoom")->itemText(3 + hotelRooms), QString("South-Top-901"));
    QCOMPARE(pages.toasts.count("Read failed!"), 1);
    QTRY_COMPARE(rowIds().size(), 6);
}

void TestMessageLog::rowIsDealtWithInTheMessageDialog()
{
    pages.go("Message");
    const int row = rowInView(1); // ids[3], the pending alarm
    QCOMPARE(rowRecord(row).id, ids.at(3));
    int shown = 0;
    modal.answer<MessageDlg>([&shown](MessageDlg &dialog) {
        ++shown;
        dialog.form()->statusField()->setCurrentText("processing");
        dialog.form()->remarkField()->setText("on the way");
        dialog.findChild<QAbstractButton *>("pushButtonOk")->click();
        return dialog.result();
    });
    pressRow(row);
    QCOMPARE(shown, 1);
    QCOMPARE(recordOf(ids.at(3)).message_status, 2);
    QCOMPARE(QString::fromUtf8(recordOf(ids.at(3)).message_log_remark), QString("on the way"));
    QCOMPARE(rowRecord(row).message_status, 2);

    // In delete mode a press marks the row instead.
    StationPages::pressLabel(logPage(), "labelDelete");
    pressRow(row);
    QCOMPARE(shown, 1);
    QVERIFY(rowChecked(row));
}

void TestMessageLog::deleteTakesMarkedRowsOffTheStrip()
{
    for (int id : {ids.at(0), ids.at(3)})
        guestannounce::announce(announcement(id, id == ids.at(3) ? 1 : 0, 0));
    strip()->alarmDialog().hide();
    QCOMPARE(stripIds(), QList<int>({ids.at(0), ids.at(3)}));

    pages.go("Message");
    StationPages::pressLabel(logPage(), "labelDelete");
    for (const int row : rowsView()->rowsInView()) {
        if (rowRecord(row).id == ids.at(3) || rowRecord(row).id == ids.at(1))
            pressRow(row);
    }
    pages.boxAnswer = QDialog::Rejected;
    StationPages::pressLabel(logPage(), "labelDelete");
    QCOMPARE(pages.boxTexts, QStringList{"2 msgs will be deleted."});
    QCOMPARE(logDump().size(), 6);
    QVERIFY(pages.removals.isEmpty());

    pages.boxAnswer = QDialog::Accepted;
    StationPages::pressLabel(logPage(), "labelDelete");
    QCOMPARE(pages.removals, (QList<QPair<int, int>>{{ids.at(3), 0}, {ids.at(1), 0}}));
    QCOMPARE(rowIds(), QList<int>({ids.at(4), ids.at(2), ids.at(0)}));
    QCOMPARE(logDump().size(), 4);
    QCOMPARE(stripIds(), QList<int>{ids.at(0)});

    // Nothing marked: nothing goes.
    StationPages::pressLabel(logPage(), "labelDelete");
    StationPages::pressLabel(logPage(), "labelDelete");
    QCOMPARE(pages.boxTexts.last(), QString("0 msgs will be deleted."));
    QCOMPARE(logDump().size(), 4);
}

void TestMessageLog::refusedDeleteKeepsRowsAndStrip()
{
    guestannounce::announce(announcement(ids.at(3), 1, 0));
    strip()->alarmDialog().hide();
    QCOMPARE(stripIds(), QList<int>{ids.at(3)});
    // The second of the two marked entries cannot go, so the first stays too.
    QVERIFY(gDatabase.execSql(QString("create trigger refuse before delete on tbl_message_log when old.id=%1 "
                                      "begin select raise(abort,'refused'); end")
                                  .arg(ids.at(1))));
    const QStringList before = logDump();

    pages.go("Message");
    StationPages::pressLabel(logPage(), "labelDelete");
    for (const int row : rowsView()->rowsInView()) {
        if (rowRecord(row).id == ids.at(3) || rowRecord(row).id == ids.at(1))
            pressRow(row);
    }
    StationPages::pressLabel(logPage(), "labelDelete");
    QCOMPARE(pages.boxTexts, QStringList{"2 msgs will be deleted."});
    QCOMPARE(pages.toasts, QStringList{"Delete failed!"});
    QVERIFY(pages.removals.isEmpty());
    QCOMPARE(logDump(), before);
    QCOMPARE(rowIds(), QList<int>({ids.at(4), ids.at(3), ids.at(2), ids.at(1), ids.at(0)}));
    QCOMPARE(stripIds(), QList<int>{ids.at(3)});
}

void TestMessageLog::exportTakesTheRowsShown()
{
    // The panel of room B is gone, and so is room A's row; an entry's remark changes after the list was built.
    QVERIFY(gDatabase.execSql("delete from tbl_panel where panel_id=?", {panelB}));
    QVERIFY(gDatabase.execSql("delete from tbl_room where room_id=?", {roomA}));
    QVERIFY(gDatabase.execSql("update tbl_message set message_remark='=1+1' where message_id=?", {serviceMessage}));
    pages.go("Message");
    combo("comboBoxType")->setCurrentIndex(1); // service: ids 4, 2, 0
    QVERIFY(gDatabase.execSql("update tbl_message_log set message_log_remark='fresh',deal_time=? where id=?",
                              {now.toString(timeFormat), ids.at(2)}));

    const QString path = QDir(pages.home.path()).filePath("messages.xlsx");
    pages.savePaths << path;
    StationPages::pressLabel(logPage(), "labelExport");
    QCOMPARE(pages.toasts, QStringList{"Exprot successfully"});
    QVERIFY(pages.saveAsked.at(0).split('|').at(1).endsWith("_message.xlsx"));

    const workbookreader::Workbook book = workbookreader::read(path);
    QVERIFY2(book.ok, qPrintable(book.error));
    QCOMPARE(book.sheets, QStringList{"message"});
    QCOMPARE(book.rows.size(), 4);
    QCOMPARE(book.values(0), QStringList({"Receiving Time", "Room Name", "Panel Name", "Message Name", "Message Type",
                                          "Message Status", "Message Remark", "Deal Time"}));
    QCOMPARE(book.values(1), QStringList({now.addSecs(-200).toString(timeFormat), "West-First-201", "", "=1+1",
                                          "service message", "user cancel", "", ""}));
    QCOMPARE(book.values(2), QStringList({now.addSecs(-400).toString(timeFormat), "West-First-201", "", "=1+1",
                                          "service message", "processed", "fresh", now.toString(timeFormat)}));
    QCOMPARE(book.values(3), QStringList({now.addSecs(-600).toString(timeFormat), "--", "panel 7", "=1+1",
                                          "service message", "suspend", "", ""}));
    QCOMPARE(book.types(), QStringList{"s"});
}

void TestMessageLog::exportWithoutRowsSaysNoMessages()
{
    pages.go("Message");
    combo("comboBoxType")->setCurrentIndex(2);
    combo("comboBoxStatus")->setCurrentIndex(2);
    QVERIFY(rowIds().isEmpty());
    StationPages::pressLabel(logPage(), "labelExport");
    QCOMPARE(pages.toasts, QStringList{"No messages"});
    QVERIFY(pages.saveAsked.isEmpty());
}

// Another program holding the project: the log that could not be read is not shown as a log without entries.
void TestMessageLog::logReadUnderLockSaysSo()
{
    pages.go("Message");
    QCOMPARE(rowIds().size(), 5);
    // A refused read answers at once: the lock stays for the whole step, so no wait would end it.
    QVERIFY(gDatabase.execSql("PRAGMA busy_timeout=0"));
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    pages.toasts.clear();
    // A filter chosen reads the log again, and nothing else.
    combo("comboBoxType")->setCurrentIndex(2);
    QCOMPARE(pages.toasts, QStringList{"Read failed!"});
    QCOMPARE(rowIds(), QList<int>());

    QVERIFY(other.release());
    pages.toasts.clear();
    combo("comboBoxType")->setCurrentIndex(0);
    QCOMPARE(pages.toasts, QStringList());
    QCOMPARE(rowIds(), QList<int>({ids.at(4), ids.at(3), ids.at(2), ids.at(1), ids.at(0)}));
}

void TestMessageLog::entryUnderLockKeepsTheListAndReadsAgain()
{
    pages.go("Message");
    QCOMPARE(rowIds().size(), 5);
    const QStringList rooms = itemTexts("comboBoxRoom");
    QCOMPARE(rooms.size(), 3);
    // A call logged, and a room added, just before a backup takes the file.
    const int newest = add(alarmMessage, 1, 0, panelB, roomB, 10);
    QVERIFY(guestfixture::addRoom(9, "South", "Top", "901"));
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    pages.toasts.clear();
    pages.go("Home");
    pages.go("Message");
    // The list and the room names read last stay; nothing says the log is empty. The lock is told once, by
    // whichever page met it first.
    QVERIFY(pages.toasts.contains("Read failed!"));
    QCOMPARE(pages.toasts.count("Read failed!"), 1);
    QCOMPARE(rowIds(), QList<int>({ids.at(4), ids.at(3), ids.at(2), ids.at(1), ids.at(0)}));
    QCOMPARE(itemTexts("comboBoxRoom"), rooms);
    QVERIFY(!readFailedNotice()->isVisible());

    // The program lets go: the page lists again while staff stay on it.
    QVERIFY(other.release());
    QTRY_COMPARE(rowIds(), QList<int>({newest, ids.at(4), ids.at(3), ids.at(2), ids.at(1), ids.at(0)}));
    QTRY_COMPARE(itemTexts("comboBoxRoom"), rooms + QStringList{"South-Top-901"});
    QCOMPARE(combo("comboBoxRoom")->currentIndex(), 0);
    QVERIFY(logPage()->isVisible());
    QVERIFY(!readFailedNotice()->isVisible());
}

void TestMessageLog::filterUnderLockSaysReadFailedUntilRead()
{
    pages.go("Message");
    QCOMPARE(rowIds().size(), 5);
    QVERIFY(!readFailedNotice()->isVisible());
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    // The alarms are asked for: the rows of all types would not answer that, so the list says it could not read.
    combo("comboBoxType")->setCurrentIndex(2);
    QCOMPARE(rowIds(), QList<int>());
    QVERIFY(readFailedNotice()->isVisible());
    QCOMPARE(readFailedNotice()->text(), QString("Read failed!"));

    QVERIFY(other.release());
    QTRY_COMPARE(rowIds(), QList<int>({ids.at(3), ids.at(1)}));
    QVERIFY(!readFailedNotice()->isVisible());
    QCOMPARE(combo("comboBoxType")->currentIndex(), 2);
}

void TestMessageLog::namesUnreadAtFirstVisitAreReadLater()
{
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    // The page is built on its first visit, while nothing of the project can be read.
    pages.go("Message");
    QCOMPARE(itemTexts("comboBoxType"), QStringList({"All Types"}));
    QCOMPARE(itemTexts("comboBoxStatus"), QStringList({"All Status"}));
    QCOMPARE(itemTexts("comboBoxRoom"), QStringList({"All Rooms"}));
    QCOMPARE(rowIds(), QList<int>());
    QVERIFY(readFailedNotice()->isVisible());

    QVERIFY(other.release());
    QTRY_COMPARE(rowIds().size(), 5);
    QCOMPARE(combo("comboBoxType")->count(), 3);
    QCOMPARE(combo("comboBoxType")->itemText(2), QString("alarm message"));
    QCOMPARE(combo("comboBoxStatus")->count(), 6);
    QCOMPARE(combo("comboBoxStatus")->itemText(4), QString("processed"));
    QCOMPARE(itemTexts("comboBoxRoom"), QStringList({"All Rooms", "East-Ground-101", "West-First-201"}));
    QVERIFY(!readFailedNotice()->isVisible());
    // The names read late filter as those read at once.
    combo("comboBoxType")->setCurrentIndex(2);
    QCOMPARE(rowIds(), QList<int>({ids.at(3), ids.at(1)}));
}

void TestMessageLog::deleteUnderLockKeepsTheRowsOutOfDeleteMode()
{
    pages.go("Message");
    StationPages::pressLabel(logPage(), "labelDelete");
    const int row = rowInView(1);
    pressRow(row);
    QVERIFY(rowChecked(row));
    QSignalSpy listings(&logPage()->rowsModel(), &QAbstractItemModel::modelReset);
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    pages.toasts.clear();
    StationPages::pressLabel(logPage(), "labelDelete");
    QCOMPARE(pages.boxTexts, QStringList{"1 msgs will be deleted."});
    // Nothing could go, and the list could not be read again: the rows stay, out of delete mode as after any
    // listing.
    QCOMPARE(pages.toasts.first(), QString("Delete failed!"));
    QCOMPARE(rowIds(), QList<int>({ids.at(4), ids.at(3), ids.at(2), ids.at(1), ids.at(0)}));
    QCOMPARE(listings.count(), 0);
    QVERIFY(!rowChecked(row));
    QVERIFY(!rowCheckBoxVisible(row));
    QVERIFY(logPage()->findChild<QWidget *>("pushButtonCancel")->isHidden());

    QVERIFY(other.release());
    QTRY_VERIFY(listings.count() > 0);
    QCOMPARE(rowIds(), QList<int>({ids.at(4), ids.at(3), ids.at(2), ids.at(1), ids.at(0)}));
}

void TestMessageLog::dialogUnderLockShowsTheRowsLastNames_data()
{
    QTest::addColumn<bool>("stripRow");
    QTest::newRow("log page row") << false;
    QTest::newRow("strip row") << true;
}

void TestMessageLog::dialogUnderLockShowsTheRowsLastNames()
{
    QFETCH(bool, stripRow);
    int pageRow = -1;
    if (stripRow) {
        guestannounce::announce(announcement(ids.at(3), 1, 0));
        strip()->alarmDialog().hide();
        QCOMPARE(stripIds(), QList<int>{ids.at(3)});
        QCOMPARE(strip()->rowRecord(0).id, ids.at(3));
    } else {
        pages.go("Message");
        pageRow = rowInView(1);
        QCOMPARE(rowRecord(pageRow).id, ids.at(3));
    }
    const QStringList known = {"West-First-201", "panel 8", "Emergency"};

    // Another program takes the project while staff open the entry.
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    QStringList shown;
    QStringList afterLock;
    modal.answer<MessageDlg>([&](MessageDlg &dialog) {
        shown = formNames(dialog);
        dialog.form()->remarkField()->setText("typed under the lock");
        // The lock ends while the dialog is open: what staff typed stays.
        other.release();
        const bool readAgain = QTest::qWaitFor([] { return !testmessages::readWatch().isWaiting(); });
        afterLock = formNames(dialog);
        if (!readAgain)
            afterLock << "project not read again";
        if (dialog.form()->remarkField()->text() != "typed under the lock")
            afterLock << "remark lost";
        return int(QDialog::Rejected);
    });
    if (stripRow)
        strip()->slotsRowPressed(0);
    else
        pressRow(pageRow);
    QCOMPARE(shown, known);
    QCOMPARE(afterLock, known);
}

void TestMessageLog::dialogWithoutNamesReadsThemOnceReadable()
{
    const messageRecord record = recordOf(ids.at(3));
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    // A row made while nothing of the project can be read has no names to give the dialog.
    MessageItem row(record, testmessages::readWatch(), nullptr);
    QCOMPARE(rowNames(row), QStringList());
    QStringList shown;
    QStringList read;
    int statuses = -1;
    QString status;
    modal.answer<MessageDlg>([&](MessageDlg &dialog) {
        shown = formNames(dialog);
        other.release();
        // Filled in while the dialog stays open, without staff closing it.
        if (!QTest::qWaitFor([&dialog] { return !formNames(dialog).at(0).isEmpty(); }))
            return int(QDialog::Rejected);
        read = formNames(dialog);
        statuses = dialog.form()->statusField()->count();
        status = dialog.form()->statusField()->currentText();
        return int(QDialog::Rejected);
    });
    emit row.signalsPressed();
    QCOMPARE(shown, QStringList({"", "", ""}));
    QCOMPARE(read, QStringList({"West-First-201", "panel 8", "Emergency"}));
    // The status list that could not be read at first is filled, on the entry's status.
    QCOMPARE(statuses, 5);
    QCOMPARE(status, QString("suspend"));
    // The row read its names too.
    QTRY_COMPARE(rowNames(row), QStringList({"West-First-201", "panel 8", "Emergency", "suspend"}));
}

void TestMessageLog::rowUnderLockKeepsItsNamesAndReadsAgain()
{
    pages.go("Message");
    const int row = rowInView(1);
    QCOMPARE(rowRecord(row).id, ids.at(3));
    QCOMPARE(rowNames(row), QStringList({"West-First-201", "panel 8", "Emergency", "suspend"}));

    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    // The entry was dealt with just before the lock: the row takes the record, but cannot read the new names.
    messageRecord dealt = rowRecord(row);
    dealt.message_status = 2;
    emit gBroadcastSocket.signalsUpdateMessage(dealt);
    QCOMPARE(rowRecord(row).message_status, 2);
    QCOMPARE(rowNames(row), QStringList({"West-First-201", "panel 8", "Emergency", "suspend"}));

    QVERIFY(other.release());
    QTRY_COMPARE(rowNames(row), QStringList({"West-First-201", "panel 8", "Emergency", "processing"}));
}

void TestMessageLog::longListMakesRowsOnlyInView()
{
    const QList<int> many = addMany(2000, 1000);
    QCOMPARE(many.size(), 2000);
    pages.go("Message");
    QCOMPARE(logPage()->listedCount(), 2005);
    checkRowsInView();
    QCOMPARE(rowIds().mid(0, 6), QList<int>({ids.at(4), ids.at(3), ids.at(2), ids.at(1), ids.at(0), many.at(0)}));

    // The scroll bar tells the whole list's length: it scrolls a row at a time, so its length is the rows'.
    QScrollBar *bar = rowsArea()->verticalScrollBar();
    const int length = bar->maximum() + bar->pageStep();
    QVERIFY2(length >= 2005 - 1 && length <= 2005 + 1, qPrintable(QString::number(length)));

    // At the bottom: the oldest row of the list last, whole in view.
    bar->setValue(bar->maximum());
    checkRowsInView();
    QCOMPARE(rowRecord(rowsView()->rowsInView().last()).id, many.last());
    QVERIFY(rowsView()->rowRect(rowsView()->rowsInView().last()).bottom() < rowsArea()->viewport()->height());

    // A jump into the middle: the row at the top of the view is the list's row there.
    bar->setValue(1000);
    checkRowsInView();
    int top = -1;
    for (const int row : rowsView()->rowsInView()) {
        if (top < 0 && rowsView()->rowRect(row).y() >= 0)
            top = row;
    }
    QVERIFY(top >= 0);
    QVERIFY(rowsView()->rowRect(top).y() < 60);
    QCOMPARE(rowRecord(top).id, many.at(1000 - 5));

    // And back to the top, by steps of a view, as staff scroll.
    while (bar->value() > 0) {
        bar->setValue(bar->value() - bar->pageStep());
        checkRowsInView();
    }
    QCOMPARE(rowIds().first(), ids.at(4));
}

// A listing of one statement of ten ids a turn. A timer that comes due while a statement is read runs before the next
// turn: a turn asked for so that it ran ahead of what came due during the one before would hold the window as long
// as two.
void TestMessageLog::listingTurnWaitsForTimersDueMeanwhile()
{
    QCOMPARE(addMany(300, 1000).size(), 300);
    LogPace pace;
    pace.listingSlice = 10;
    pace.messageLogListingMs = 0;
    pages.registerPages(pace);
    pages.go("Message");
    QVERIFY(!logPage()->isListed());
    const ListingTurns turns([this] { return logPage()->listedCount(); });
    QVERIFY(turns.isWatching());
    QTRY_VERIFY(logPage()->isListed());
    QCOMPARE(logPage()->listedCount(), 305);
    QVERIFY(turns.seen().size() >= 10);
    // Only the statement under way when it came due was listed before it ran.
    for (const auto &timer : turns.seen())
        QVERIFY2(timer.second - timer.first <= pace.listingSlice,
                 qPrintable(QString("%1 then %2").arg(timer.first).arg(timer.second)));
}

// The view paints each row as the row widget paints itself: the same background, check box, picture, texts and line.
void TestMessageLog::rowsLookAsTheRowWidget()
{
    pages.go("Message");
    StationPages::pressLabel(logPage(), "labelDelete");
    pressRow(rowInView(1));
    QCoreApplication::processEvents();
    for (const int row : rowsView()->rowsInView()) {
        const QRect rect = rowsView()->rowRect(row);
        MessageItem widget(rowRecord(row), testmessages::readWatch(), nullptr);
        widget.slotsLogsVisible(true);
        widget.slotsLogsChecked(row == rowInView(1));
        widget.resize(rect.size());
        const QImage drawn = rowsView()->viewport()->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage own = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(drawn.size(), own.size());
        // The rounded corners lie on different backgrounds; the rest is the same, pixel for pixel.
        const QRect inner = QRect(QPoint(), rect.size()).adjusted(10, 0, -10, 0);
        QCOMPARE(drawn.copy(inner), own.copy(inner));
    }
}

void TestMessageLog::keysAndBarMoveThroughTheList_data()
{
    QTest::addColumn<bool>("onTheView"); // else on the page around it
    QTest::newRow("the rows have the focus") << true;
    QTest::newRow("the page has the focus") << false;
}

void TestMessageLog::keysAndBarMoveThroughTheList()
{
    QFETCH(bool, onTheView);
    QCOMPARE(addMany(600, 1000).size(), 600);
    pages.go("Message");
    QScrollBar *bar = rowsArea()->verticalScrollBar();
    // The long lists' bar: wide, always in sight, its handle light on the dark track.
    QVERIFY(bar->width() >= 16);
    QVERIFY(bar->maximum() > 0);
    QWidget *target = onTheView ? static_cast<QWidget *>(rowsView()) : logPage();
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(target, Qt::Key_PageDown);
    QCOMPARE(bar->value(), bar->pageStep());
    QVERIFY(rowsView()->rowsInView().first() >= bar->pageStep() - 1);
    QTest::keyClick(target, Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(rowRecord(rowsView()->rowsInView().last()).id, rowRecord(logPage()->listedCount() - 1).id);
    QTest::keyClick(target, Qt::Key_PageUp);
    QCOMPARE(bar->value(), bar->maximum() - bar->pageStep());
    QTest::keyClick(target, Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(rowsView()->rowsInView().first(), 0);
}

// The station once went down (its stack overflowed painting thousands of rows piled up in the view) when the
// Room filter went from one room back to "All Rooms" while an alarm came in.
void TestMessageLog::filterSwitchesWithAlarmsArriving()
{
    QCOMPARE(addMany(3000, 1000).size(), 3000);
    pages.go("Message");
    for (int i = 0; i < 20; ++i) {
        const int room = i % 2 == 0 ? 1 : 0;
        const int listed = room == 0 ? guestfixture::logRowCount() - 1
                                     : projectfixture::rowCount("tbl_message_log", "room_id=?", {roomA}) - 1;
        combo("comboBoxRoom")->setCurrentIndex(room);
        // An alarm comes in: logged, announced, the alarm dialog shown over the page.
        const int alarm = add(alarmMessage, 1, 0, panelA, roomA, 1);
        guestannounce::announce(announcement(alarm, 1, 0));
        // The window paints what the switch and the alarm changed at once, before any layout pass: the rows must
        // be in their places already.
        logPage()->window()->repaint();
        checkRowsInView();
        QCoreApplication::processEvents();
        QCOMPARE(logPage()->listedCount(), listed);
        checkRowsInView();
        // The alarm came after the list: it is not in it.
        QVERIFY(!rowIds().contains(alarm));
    }
    strip()->alarmDialog().hide();
}

void TestMessageLog::selectAllDeletesTheWholeListInSlices()
{
    const QList<int> many = addMany(1200, 1000);
    QCOMPARE(many.size(), 1200);
    // A hundred entries a transaction.
    LogPace pace;
    pace.messageDeleteSlice = 100;
    pages.registerPages(pace);
    pages.go("Message");
    combo("comboBoxRoom")->setCurrentIndex(2); // room B: ids 4, 3, 2 and every second of many
    QCOMPARE(logPage()->listedCount(), 603);
    StationPages::pressLabel(logPage(), "labelDelete");
    logPage()->findChild<QAbstractButton *>("pushButtonSelectAll")->click();
    // One row is left out again.
    const int kept = rowInView(1);
    QCOMPARE(rowRecord(kept).id, ids.at(3));
    pressRow(kept);
    QVERIFY(!rowChecked(kept));
    // Rows that come into view later are marked too.
    QScrollBar *bar = rowsArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QVERIFY(!rowsView()->rowsInView().isEmpty());
    for (const int row : rowsView()->rowsInView())
        QVERIFY(rowChecked(row));

    // The window answers between the slices.
    int turns = 0;
    QTimer ticker;
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, [&turns] { ++turns; });
    // Counted from the confirmation on: the box's own loop is no answer of the deletion.
    pages.whenAnswered = [&ticker] { ticker.start(); };
    StationPages::pressLabel(logPage(), "labelDelete");
    ticker.stop();
    QCOMPARE(pages.boxTexts, QStringList{"602 msgs will be deleted."});
    QVERIFY(turns > 0);

    // Every entry of the list but the one left out, in list order; room A's entries and the one outside the range
    // stay.
    QList<QPair<int, int>> removed;
    removed << qMakePair(ids.at(4), 0) << qMakePair(ids.at(2), 0);
    for (int i = 1; i < many.size(); i += 2)
        removed << qMakePair(many.at(i), 0);
    QCOMPARE(pages.removals, removed);
    QCOMPARE(guestfixture::logRowCount(), 6 + 1200 - 602);
    QCOMPARE(projectfixture::rowCount("tbl_message_log", "room_id=?", {roomB}), 1);
    QCOMPARE(rowIds(), QList<int>{ids.at(3)});
    QVERIFY(logPage()->findChild<QWidget *>("pushButtonCancel")->isHidden());
}

void TestMessageLog::exportTakesTheWholeList()
{
    const QList<int> many = addMany(300, 1000);
    QCOMPARE(many.size(), 300);
    pages.go("Message");
    const QString path = QDir(pages.home.path()).filePath("all.xlsx");
    pages.savePaths << path;
    StationPages::pressLabel(logPage(), "labelExport");
    QCOMPARE(pages.toasts, QStringList{"Exprot successfully"});
    const workbookreader::Workbook book = workbookreader::read(path);
    QVERIFY2(book.ok, qPrintable(book.error));
    // The headers, then every entry of the list newest first, not only the rows in view.
    QCOMPARE(book.rows.size(), 1 + 305);
    QCOMPARE(book.values(1).at(0), now.addSecs(-200).toString(timeFormat));
    QCOMPARE(book.values(6), QStringList({now.addSecs(-1000).toString(timeFormat), "East-Ground-101", "panel 7",
                                          "Clean the room", "service message", "suspend", "", ""}));
    QCOMPARE(book.values(305).at(0), now.addSecs(-1000 - 10 * 299).toString(timeFormat));
}

void TestMessageLog::actionsTakeTheRowsListed_data()
{
    QTest::addColumn<bool>("exporting"); // else Select All and delete
    QTest::addColumn<bool>("deletedElsewhere");
    QTest::newRow("export") << true << false;
    QTest::newRow("select all and delete") << false << false;
    QTest::newRow("export of a row deleted meanwhile") << true << true;
}

void TestMessageLog::actionsTakeTheRowsListed()
{
    QFETCH(bool, exporting);
    QFETCH(bool, deletedElsewhere);
    const QList<int> many = addMany(300, 1000);
    QCOMPARE(many.size(), 300);
    pages.go("Message");
    QCOMPARE(logPage()->listedCount(), 305);
    // A guest raises a listed call again: it re-opens with a new time of reception, after the page's end.
    QString error;
    const QString raisedAt = now.addSecs(120).toString(timeFormat);
    QVERIFY(MessageStore::setLogState(many.at(150), 0, raisedAt, error));
    if (deletedElsewhere)
        QVERIFY(MessageStore::deleteLogEntries({many.at(7)}, error));

    if (exporting) {
        const QString path = QDir(pages.home.path()).filePath("listed.xlsx");
        pages.savePaths << path;
        StationPages::pressLabel(logPage(), "labelExport");
        if (deletedElsewhere) {
            // The workbook cannot hold every row listed: it is not said to have succeeded.
            QCOMPARE(pages.toasts, QStringList{"Export failed"});
            return;
        }
        QCOMPARE(pages.toasts, QStringList{"Exprot successfully"});
        const workbookreader::Workbook book = workbookreader::read(path);
        QVERIFY2(book.ok, qPrintable(book.error));
        // Every row listed, the one raised again at its place with its new time.
        QCOMPARE(book.rows.size(), 1 + 305);
        QCOMPARE(book.values(1 + 5 + 150).at(0), raisedAt);
        QCOMPARE(book.values(305).at(0), now.addSecs(-1000 - 10 * 299).toString(timeFormat));
        return;
    }
    StationPages::pressLabel(logPage(), "labelDelete");
    logPage()->findChild<QAbstractButton *>("pushButtonSelectAll")->click();
    StationPages::pressLabel(logPage(), "labelDelete");
    QCOMPARE(pages.boxTexts, QStringList{"305 msgs will be deleted."});
    // The count announced is the count deleted, the row raised again among them; the row outside the range stays.
    QCOMPARE(pages.removals.size(), 305);
    QVERIFY(pages.removals.contains(qMakePair(many.at(150), 0)));
    QCOMPARE(guestfixture::logRowCount(), 1);
    QCOMPARE(logPage()->listedCount(), 0);
}

// Rows another program wrote: a time that is not UTF-8, one of 300 bytes, an id no call can carry.
void TestMessageLog::damagedRowsAreListedExportedAndDeleted()
{
    const QByteArray time = now.addSecs(-250).toString(timeFormat).left(18).toUtf8();
    const QStringList damaged = {"null",       "cast(x'" + QString::fromLatin1((time + "\xfe").toHex()) + "' as text)",
                                 "null",       "'" + QString::fromUtf8(time) + "5" + QString(281, 'y') + "'",
                                 "2147483648", "'" + QString::fromUtf8(time) + "4'"};
    for (int i = 0; i < damaged.size(); i += 2)
        QVERIFY(gDatabase.execSql(QString("insert into tbl_message_log(id,message_id,message_type,message_status,"
                                          "panel_id,room_id,message_log_remark,recv_time,deal_time) "
                                          "values(%1,%2,0,0,%3,%4,'',%5,'')")
                                      .arg(damaged.at(i))
                                      .arg(serviceMessage)
                                      .arg(panelA)
                                      .arg(roomA)
                                      .arg(damaged.at(i + 1))));
    pages.go("Message");
    // Every sound row, and a note of the one left out.
    QCOMPARE(logPage()->listedCount(), 5 + 2);
    QVERIFY2(pages.toasts.contains("1 messages of the log cannot be listed: their ids are out of range."),
             qPrintable(pages.toasts.join('|')));
    QVERIFY(!rowsView()->rowsInView().isEmpty());

    pages.toasts.clear();
    const QString path = QDir(pages.home.path()).filePath("damaged.xlsx");
    pages.savePaths << path;
    StationPages::pressLabel(logPage(), "labelExport");
    QCOMPARE(pages.toasts, QStringList{"Exprot successfully"});
    const workbookreader::Workbook book = workbookreader::read(path);
    QVERIFY2(book.ok, qPrintable(book.error));
    QCOMPARE(book.rows.size(), 1 + 7);

    // A delete of every row removes the rows listed, and no other.
    StationPages::pressLabel(logPage(), "labelDelete");
    logPage()->findChild<QAbstractButton *>("pushButtonSelectAll")->click();
    StationPages::pressLabel(logPage(), "labelDelete");
    QCOMPARE(pages.boxTexts, QStringList{"7 msgs will be deleted."});
    QCOMPARE(pages.removals.size(), 7);
    QCOMPARE(guestfixture::logRowCount(), 2);
    QCOMPARE(projectfixture::rowCount("tbl_message_log", "id=2147483648", {}), 1);
}

void TestMessageLog::untypedIdsAreLeftOutAndNoted_data()
{
    QTest::addColumn<QString>("id"); // as an SQL value
    QTest::newRow("text") << "'abc'";
    QTest::newRow("numeric text") << "'35'";
    QTest::newRow("numeric text of a listed id") << "'7'";
    QTest::newRow("blob") << "x'0102'";
    QTest::newRow("0.5") << "0.5";
    QTest::newRow("huge") << "9223372036854775807";
    QTest::newRow("negative") << "-5";
    QTest::newRow("NULL") << "null";
}

// The log as another program made it again, its ids untyped: one id that is no integer among 160 rows.
void TestMessageLog::untypedIdsAreLeftOutAndNoted()
{
    QFETCH(QString, id);
    QVERIFY(gDatabase.execSql("drop table tbl_message_log"));
    QVERIFY(gDatabase.execSql("create table tbl_message_log(id,message_id integer,message_type integer,"
                              "message_status integer,panel_id integer,room_id integer,message_log_remark nvarchar,"
                              "recv_time nvarchar,deal_time nvarchar)"));
    QList<int> listed;
    for (int i = 1; i <= 160; ++i) {
        QVERIFY(gDatabase.execSql(
            "insert into tbl_message_log(id,message_id,message_type,message_status,panel_id,"
            "room_id,message_log_remark,recv_time,deal_time) values(?,?,0,0,?,?,?,?,'')",
            {i, serviceMessage, panelA, roomA, QString("r%1").arg(i), now.addSecs(-10 * i).toString(timeFormat)}));
        listed << i;
        if (i == 80)
            QVERIFY(gDatabase.execSql(QString("insert into tbl_message_log(id,message_id,message_type,message_status,"
                                              "panel_id,room_id,message_log_remark,recv_time,deal_time) "
                                              "values(%1,?,0,0,?,?,'damaged',?,'')")
                                          .arg(id),
                                      {serviceMessage, panelA, roomA, now.addSecs(-805).toString(timeFormat)}));
    }
    pages.go("Message");
    QTRY_VERIFY(logPage()->isListed());
    QCOMPARE(logPage()->listedCount(), 160);
    QVERIFY2(pages.toasts.contains("1 messages of the log cannot be listed: their ids are out of range."),
             qPrintable(pages.toasts.join('|')));
    // Every row under its own id, with its own remark: none shown as another.
    for (int row = 0; row < 160; ++row) {
        const messageRecord record = rowRecord(row);
        QCOMPARE(record.id, listed.at(row));
        QCOMPARE(QString::fromUtf8(record.message_log_remark), QString("r%1").arg(record.id));
    }

    pages.toasts.clear();
    const QString path = QDir(pages.home.path()).filePath("untyped.xlsx");
    pages.savePaths << path;
    StationPages::pressLabel(logPage(), "labelExport");
    QCOMPARE(pages.toasts, QStringList{"Exprot successfully"});
    const workbookreader::Workbook book = workbookreader::read(path);
    QVERIFY2(book.ok, qPrintable(book.error));
    QCOMPARE(book.rows.size(), 1 + 160);
    QCOMPARE(book.values(1).at(6), QString("r1"));
    QCOMPARE(book.values(160).at(6), QString("r160"));

    // A delete of every row listed leaves the other.
    StationPages::pressLabel(logPage(), "labelDelete");
    logPage()->findChild<QAbstractButton *>("pushButtonSelectAll")->click();
    StationPages::pressLabel(logPage(), "labelDelete");
    QCOMPARE(pages.boxTexts, QStringList{"160 msgs will be deleted."});
    QSqlQuery left = gDatabase.querySql("select message_log_remark from tbl_message_log");
    QVERIFY(left.next());
    QCOMPARE(left.value(0).toString(), QString("damaged"));
    QVERIFY(!left.next());
}

QTEST_MAIN(TestMessageLog)
#include "tst_messagelog.moc"
