// The panel messages in the station's window: the manager's tiles, the editor's checks and its confirmation of a
// new switch number, deletion with the logged occurrences, failed writes that change nothing, and a new message
// that a simulated wall panel then raises.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/queryhelpers.h"
#include "materialwidgets/qtmaterialcombobox.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmaterialiconbutton.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "pages/messages/messageitem.h"
#include "pages/messages/pagesettingmessagemanager.h"
#include "pages/messages/pagesettingmessagemanagermessageinformation.h"
#include "pages/pickers/iconselectdlg.h"
#include "shell/manageritem.h"
#include "shell/tilegrid.h"
#include "tests/pages/messages/stationpages.h"
#include "tests/support/messagemodel.h"
#include "tests/support/modalanswers.h"
#include "tests/support/otherprogram.h"
#include "tests/support/queryreads.h"
#include "tests/support/simulatedwallpanel.h"

#include <QGridLayout>

using namespace messagefixture;

namespace {

constexpr int tick = 20;

// One row of tbl_message, reduced to the four fields the editor writes. The -1 defaults survive
// only when no row was found, so a type of -1 is how these tests say a message does not exist.
struct Definition
{
    int type = -1;
    QString name;
    QString icon;
    int switchNo = -1;
    // All four fields take part, so a QCOMPARE of whole definitions fails when any single field
    // changed.
    bool operator==(const Definition &o) const
    {
        return type == o.type && name == o.name && icon == o.icon && switchNo == o.switchNo;
    }
};

// Reads the row for messageId and copies its type, remark, icon and switch number. When no row
// comes back, the default Definition is returned unchanged, with type -1.
Definition definition(int messageId)
{
    Definition d;
    QSqlQuery q = gDatabase.querySql("select * from tbl_message where message_id=?", {messageId});
    if (q.next()) {
        d.type = q.value("message_type").toInt();
        d.name = q.value("message_remark").toString();
        d.icon = q.value("icon_name").toString();
        d.switchNo = q.value("universal_switch_no").toInt();
    }
    return d;
}

// Counts the log rows that point at messageId. The count is read through the alias n, which is the
// column name queryIntValue is given.
int occurrences(int messageId)
{
    return queryIntValue("select count(*) as n from tbl_message_log where message_id=?", {messageId}, "n");
}

// Creates a trigger that aborts every statement of kind when on table with the message 'refused'.
// For example, refuse("delete", "tbl_message_log") creates refuse_delete_tbl_message_log, and from
// then on every delete from the log fails. Both words go into the name, so two different refusals
// in one test do not clash.
void refuse(const QString &when, const QString &table)
{
    QVERIFY(gDatabase.execSql(QString("create trigger refuse_%1_%2 before %1 on %2 begin "
                                      "select raise(abort,'refused'); end")
                                  .arg(when, table)));
}

} // namespace

namespace QTest {
// Lets QCOMPARE print a mismatching Definition as type|name|icon|switchNo. qstrdup is needed
// because QTest frees the returned buffer itself.
template <> char *toString(const Definition &d)
{
    return qstrdup(QString("%1|%2|%3|%4").arg(d.type).arg(d.name, d.icon).arg(d.switchNo).toUtf8().constData());
}
} // namespace QTest

class TestMessageConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void managerShowsTilesThenTheAddTile();
    void addTileOffersTheLowestFreeId();
    void deleteTakesTheOccurrencesAlong();
    void failedDeleteChangesNothing();
    void incompleteInputIsRefused_data();
    void incompleteInputIsRefused();
    void numberAbove255Becomes255();
    void editorLoadsTheMessage();
    void unknownTypeShowsAndSavesAsService();
    void sameNumberSavesWithoutAsking();
    void numberInUseIsRefused();
    void newNumberAsksFirst();
    void failedWritesChangeNothing_data();
    void failedWritesChangeNothing();
    void pictureComesFromThePicker();
    void newMessageIsRaisedByAWallPanel();
    void managerReadUnderLockSaysSo();

private:
    // qobject_cast returns null if the page registered under this name is of another class.
    PageSettingMessageManager *manager() const
    {
        return qobject_cast<PageSettingMessageManager *>(pages.page("Message Manager"));
    }
    PageSettingMessageManagerMessageInformation *editor() const
    {
        return qobject_cast<PageSettingMessageManagerMessageInformation *>(pages.page("Message Information"));
    }
    // Casts each grid tile in grid order. A tile that is not a ManagerItem would appear in the
    // list as null.
    QList<ManagerItem *> tiles() const
    {
        QList<ManagerItem *> list;
        for (QWidget *tile : manager()->grid()->tiles())
            list << qobject_cast<ManagerItem *>(tile);
        return list;
    }
    // Only message tiles are matched, so the add tile never answers for an id. It returns nullptr
    // once the tile is gone, which is what QTRY_VERIFY(!tile(...)) waits for.
    ManagerItem *tile(int messageId) const
    {
        for (ManagerItem *t : tiles()) {
            if (t->type() == MessageTile && t->id() == messageId)
                return t;
        }
        return nullptr;
    }
    // Navigates first, so the three fields are filled on the page already loaded for messageId.
    // type is the combo index, not a stored type value.
    void edit(const QString &messageId, const QString &name, int type, const QString &number)
    {
        pages.go("Message Information", messageId);
        editor()->findChild<QtMaterialLineEdit *>("lineEditName")->setText(name);
        editor()->findChild<QtMaterialComboBox *>("comboBoxType")->setCurrentIndex(type);
        editor()->findChild<QtMaterialLineEdit *>("lineEditNumber")->setText(number);
    }
    void save() { editor()->findChild<QtMaterialFlatButton *>("pushButtonSave")->click(); }

    StationPages pages;
    // Seconds since the epoch that guestClock hands to the station. Tests move it forward to let
    // station time pass without waiting.
    qint64 clock = 0;

    // Answers the dialogs the station shows, as a user would.
    ModalAnswers modal;
};

// prepare runs once for the whole class. The clock starts at a fixed local time, so the receive
// time logged in newMessageIsRaisedByAWallPanel can be compared exactly.
void TestMessageConfig::initTestCase()
{
    pages.prepare();
    pages.periods = {tick, tick};
    clock = QDateTime(QDate(2026, 12, 10), QTime(12, 0, 0), Qt::LocalTime).toSecsSinceEpoch();
    pages.guestClock = [this] { return clock; };
}

// Every test starts from freshly opened station pages, so triggers, rows and recorded toasts from
// one test do not carry into the next.
void TestMessageConfig::init()
{
    OPEN_STATION_PAGES(pages);
}

// Drops any picker answer first, so a later test's IconSelectDlg is never answered by this test's
// lambda.
void TestMessageConfig::cleanup()
{
    modal.forget<IconSelectDlg>();
    pages.close();
}

// Clears the lambda, which captures this, before the test object goes away.
void TestMessageConfig::cleanupTestCase()
{
    pages.guestClock = {};
}

// The message added here comes first, ahead of the two messages the fixture provides. The add tile
// comes last, giving 4 tiles in all. The column count is derived from a 1920-pixel width and the
// 192-pixel tile size.
void TestMessageConfig::managerShowsTilesThenTheAddTile()
{
    QVERIFY(guestfixture::addMessage(3, 1, "Fire", "message_05", 9));
    pages.go("Message Manager");
    const QList<ManagerItem *> list = tiles();
    QCOMPARE(list.size(), 4);
    QCOMPARE(list.at(0)->id(), 3);
    QCOMPARE(list.at(0)->name(), QString("Fire"));
    QCOMPARE(list.at(0)->iconName(), QString("message_05"));
    QVERIFY(list.at(0)->deleteButton());
    QCOMPARE(list.at(1)->id(), serviceMessage);
    QCOMPARE(list.at(2)->id(), alarmMessage);
    QCOMPARE(list.at(3)->type(), int(AddTile));
    QCOMPARE(list.at(0)->size(), QSize(192, 192));
    QCOMPARE(manager()->grid()->columns(), TileGrid::columnsFor(1920, 192));

    // A narrow screen still has one column.
    QCOMPARE(TileGrid::columnsFor(150, 192), 1);
}

// Pressing the add tile opens the editor on id 1, the lowest id with no message yet. Navigations
// are recorded as page/argument/. Pressing an existing tile opens its own id with existed() true.
void TestMessageConfig::addTileOffersTheLowestFreeId()
{
    pages.go("Message Manager");
    emit tiles().last()->signalsPressed();
    QCOMPARE(pages.navigations.last(), QString("Message Information/1/"));
    QCOMPARE(editor()->messageId(), 1);
    QVERIFY(!editor()->existed());
    pages.go("Message Manager");
    emit tile(alarmMessage)->signalsPressed();
    QCOMPARE(pages.navigations.last(), QString("Message Information/12/"));
    QVERIFY(editor()->existed());
}

// Two alarm rows and one service row exist. Deleting the alarm asks no question, removes the
// definition and both of its log rows, and leaves the service row alone. Afterwards only the
// service tile and the add tile remain. QTRY is used because the tile can go after the click
// returns.
void TestMessageConfig::deleteTakesTheOccurrencesAlong()
{
    addRow(alarmMessage, 1, panelA, roomA);
    addRow(alarmMessage, 1, panelB, roomB);
    const int other = addRow(serviceMessage, 0, panelA, roomA);
    pages.go("Message Manager");
    emit tile(alarmMessage)->deleteButton()->clicked();
    QVERIFY(pages.boxTexts.isEmpty());
    QCOMPARE(definition(alarmMessage).type, -1);
    QCOMPARE(occurrences(alarmMessage), 0);
    QCOMPARE(recordOf(other).id, other);
    QCOMPARE(pages.removals, (QList<QPair<int, int>>{{alarmMessage, 3}}));
    QTRY_VERIFY(!tile(alarmMessage));
    QCOMPARE(tiles().size(), 2);
}

// The trigger makes the log delete fail, and the definition survives with it. The two deletions
// take effect together or not at all, and no removal is announced.
void TestMessageConfig::failedDeleteChangesNothing()
{
    addRow(alarmMessage, 1, panelA, roomA);
    refuse("delete", "tbl_message_log");
    pages.go("Message Manager");
    emit tile(alarmMessage)->deleteButton()->clicked();
    QCOMPARE(pages.toasts, QStringList{"The message could not be saved!"});
    QCOMPARE(definition(alarmMessage).name, QString("Emergency"));
    QCOMPARE(occurrences(alarmMessage), 1);
    QVERIFY(pages.removals.isEmpty());
}

// An empty name, an empty number, 0 and a negative number all get the same toast. A number already
// used by another message gets its own toast.
void TestMessageConfig::incompleteInputIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("toast");
    const QString incomplete = "Please input the complete content!";
    QTest::newRow("no name") << ""
                             << "7" << incomplete;
    QTest::newRow("no number") << "Water"
                               << "" << incomplete;
    QTest::newRow("number 0") << "Water"
                              << "0" << incomplete;
    QTest::newRow("negative number") << "Water"
                                     << "-3" << incomplete;
    QTest::newRow("number of another message")
        << "Water" << QString::number(serviceSwitch) << "The universal switch no has been used,please input new value!";
}

// Whichever input is wrong, no message 1 is created: the table still holds only the fixture's 2
// rows. The editor stays open and the log is untouched.
void TestMessageConfig::incompleteInputIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, number);
    QFETCH(QString, toast);
    const QStringList before = logDump();
    edit("1", name, 0, number);
    save();
    QCOMPARE(pages.toasts, QStringList{toast});
    QCOMPARE(definition(1).type, -1);
    QCOMPARE(queryIntValue("select count(*) as n from tbl_message", "n"), 2);
    QVERIFY(!pages.navigations.last().startsWith("Message Manager"));
    QCOMPARE(logDump(), before);
}

// Typing 3, 0, 0 would give 300, but the field holds 255 once the value goes past it. Setting 255
// itself leaves it as typed.
void TestMessageConfig::numberAbove255Becomes255()
{
    pages.go("Message Information", "1");
    auto *number = editor()->findChild<QtMaterialLineEdit *>("lineEditNumber");
    QTest::keyClicks(number, "300");
    QCOMPARE(number->text(), QString("255"));
    number->setText("255");
    QCOMPARE(number->text(), QString("255"));
}

// The stored type 1 shows as combo index 1, and the switch number and icon load with it.
void TestMessageConfig::editorLoadsTheMessage()
{
    pages.go("Message Information", QString::number(alarmMessage));
    QCOMPARE(editor()->findChild<QtMaterialLineEdit *>("lineEditName")->text(), QString("Emergency"));
    QCOMPARE(editor()->findChild<QtMaterialComboBox *>("comboBoxType")->currentIndex(), 1);
    QCOMPARE(editor()->findChild<QtMaterialLineEdit *>("lineEditNumber")->text(), QString::number(alarmSwitch));
    QCOMPARE(editor()->pictureTile()->iconName(), QString("message_02"));

    // The next entry for a new message starts from empty inputs.
    pages.go("Message Information", "1");
    QVERIFY(editor()->findChild<QtMaterialLineEdit *>("lineEditName")->text().isEmpty());
    QCOMPARE(editor()->findChild<QtMaterialComboBox *>("comboBoxType")->currentIndex(), 0);
    QCOMPARE(editor()->pictureTile()->iconName(), QString("message_01"));
}

// Type 7 has no combo entry, so the combo falls back to index 0. Saving then stores type 0 and
// keeps the name, icon and number as they were.
void TestMessageConfig::unknownTypeShowsAndSavesAsService()
{
    QVERIFY(guestfixture::addMessage(4, 7, "Odd", "message_04", 40));
    pages.go("Message Information", "4");
    QCOMPARE(editor()->findChild<QtMaterialComboBox *>("comboBoxType")->currentIndex(), 0);
    save();
    QCOMPARE(definition(4), (Definition{0, "Odd", "message_04", 40}));
}

// Keeping the message's own switch number saves at once, with no question. Its log row stays,
// nothing is announced as removed, and the editor returns to the manager with the renamed tile.
void TestMessageConfig::sameNumberSavesWithoutAsking()
{
    addRow(serviceMessage, 0, panelA, roomA);
    edit(QString::number(serviceMessage), "Fresh towels", 1, QString::number(serviceSwitch));
    save();
    QVERIFY(pages.boxTexts.isEmpty());
    QCOMPARE(definition(serviceMessage), (Definition{1, "Fresh towels", "message_01", serviceSwitch}));
    QCOMPARE(occurrences(serviceMessage), 1);
    QVERIFY(pages.removals.isEmpty());
    QCOMPARE(pages.navigations.last(), QString("Message Manager//"));
    QVERIFY(tile(serviceMessage));
    QCOMPARE(tile(serviceMessage)->name(), QString("Fresh towels"));
}

// Another message's number is refused before any question is asked, and the stored number stays.
void TestMessageConfig::numberInUseIsRefused()
{
    edit(QString::number(serviceMessage), "Clean the room", 0, QString::number(alarmSwitch));
    save();
    QCOMPARE(pages.toasts, QStringList{"The universal switch no has been used,please input new value!"});
    QVERIFY(pages.boxTexts.isEmpty());
    QCOMPARE(definition(serviceMessage).switchNo, serviceSwitch);
}

// A number that differs from the stored one asks first. Rejecting leaves the number and both log
// rows in place and keeps the editor open. Accepting stores 77, deletes the message's log rows and
// announces the removal.
void TestMessageConfig::newNumberAsksFirst()
{
    addRow(serviceMessage, 0, panelA, roomA);
    addRow(serviceMessage, 0, panelB, roomB);
    pages.boxAnswer = QDialog::Rejected;
    edit(QString::number(serviceMessage), "Clean the room", 0, "77");
    save();
    QCOMPARE(pages.boxTexts, QStringList{"The universal switch no will be changed,the associated message records will "
                                         "be deleted,are you sure?"});
    QCOMPARE(definition(serviceMessage).switchNo, serviceSwitch);
    QCOMPARE(occurrences(serviceMessage), 2);
    QVERIFY(!pages.navigations.last().startsWith("Message Manager"));

    pages.boxAnswer = QDialog::Accepted;
    save();
    QCOMPARE(definition(serviceMessage).switchNo, 77);
    QCOMPARE(occurrences(serviceMessage), 0);
    QCOMPARE(occurrences(alarmMessage), 0);
    QCOMPARE(pages.removals, (QList<QPair<int, int>>{{serviceMessage, 3}}));
    QCOMPARE(pages.navigations.last(), QString("Message Manager//"));
}

// The four places a save can fail: the insert of a new message, the update that keeps the number,
// the update that follows the deleted log rows on a number change, and the log deletion itself.
void TestMessageConfig::failedWritesChangeNothing_data()
{
    QTest::addColumn<QString>("messageId");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("refusedWhen");
    QTest::addColumn<QString>("refusedTable");
    QTest::newRow("insert") << "1"
                            << "7"
                            << "insert"
                            << "tbl_message";
    QTest::newRow("update") << QString::number(serviceMessage) << QString::number(serviceSwitch) << "update"
                            << "tbl_message";
    QTest::newRow("update after the occurrences went") << QString::number(serviceMessage) << "77"
                                                       << "update"
                                                       << "tbl_message";
    QTest::newRow("occurrences") << QString::number(serviceMessage) << "77"
                                 << "delete"
                                 << "tbl_message_log";
}

// Whichever write fails, the service message, the absent message 1 and the log stay exactly as
// before. The editor keeps the typed name, quotes included, so nothing typed is lost.
void TestMessageConfig::failedWritesChangeNothing()
{
    QFETCH(QString, messageId);
    QFETCH(QString, number);
    QFETCH(QString, refusedWhen);
    QFETCH(QString, refusedTable);
    addRow(serviceMessage, 0, panelA, roomA);
    refuse(refusedWhen, refusedTable);
    const Definition before = definition(serviceMessage);
    const QStringList log = logDump();
    edit(messageId, "It's \"new\"", 1, number);
    save();
    QCOMPARE(pages.toasts, QStringList{"The message could not be saved!"});
    QCOMPARE(definition(serviceMessage), before);
    QCOMPARE(definition(1).type, -1);
    QCOMPARE(logDump(), log);
    QVERIFY(pages.removals.isEmpty());
    QVERIFY(!pages.navigations.last().startsWith("Message Manager"));
    QCOMPARE(editor()->findChild<QtMaterialLineEdit *>("lineEditName")->text(), QString("It's \"new\""));
}

void TestMessageConfig::pictureComesFromThePicker()
{
    int family = -1;
    // The answer records which picker family was asked for and presses the third tile. What the
    // lambda returns becomes the picker's result.
    modal.answer<IconSelectDlg>([&family](IconSelectDlg &picker) {
        family = picker.iconType;
        emit picker.tiles().at(2)->signalsPressed();
        return picker.result();
    });
    edit("1", "Bell's ring", 0, "8");
    emit editor()->pictureTile()->signalsPressed();
    QCOMPARE(family, int(IconSelectMessage));
    QCOMPARE(editor()->pictureTile()->iconName(), QString("message_03"));

    // Closing the picker keeps the picture.
    modal.answer<IconSelectDlg>([](IconSelectDlg &) { return int(QDialog::Rejected); });
    emit editor()->pictureTile()->signalsPressed();
    QCOMPARE(editor()->pictureTile()->iconName(), QString("message_03"));
    save();
    QCOMPARE(definition(1), (Definition{0, "Bell's ring", "message_03", 8}));
}

void TestMessageConfig::newMessageIsRaisedByAWallPanel()
{
    // Bound to the station's broadcast port, as a wall panel would be, so the station's replies
    // reach it.
    SimulatedWallPanel panel(1, 20, BroadcastSocket::UdpPort); // panel A
    QVERIFY(panel.isBound());

    // The message is created through the add tile, exactly as a user would create it, before any
    // panel uses switch 7.
    pages.go("Message Manager");
    emit tiles().last()->signalsPressed();
    QCOMPARE(editor()->messageId(), 1);
    editor()->findChild<QtMaterialLineEdit *>("lineEditName")->setText("Water");
    editor()->findChild<QtMaterialComboBox *>("comboBoxType")->setCurrentIndex(0);
    editor()->findChild<QtMaterialLineEdit *>("lineEditNumber")->setText("7");
    save();
    QCOMPARE(definition(1), (Definition{0, "Water", "message_01", 7}));
    QVERIFY(tile(1));

    // Switch 7 is answered and queued as a pending guest request. It is not logged until the guest
    // clock moves 20 seconds on.
    panel.sendSwitch(7, 1);
    QTRY_COMPARE(panel.answers.size(), 1);
    QTRY_COMPARE(pages.window->pendingGuestRequests().size(), 1);
    QCOMPARE(occurrences(1), 0);
    clock += 20;
    QTRY_COMPARE(occurrences(1), 1);
    const QStringList log = logDump();
    QCOMPARE(log.size(), 1);
    // Column 0 is skipped, and the next seven are compared. The receive time is the clock value
    // when the switch arrived, before the advance.
    const QStringList row = log.at(0).split('|');
    QCOMPARE(row.mid(1, 7),
             QStringList({"1", "0", "0", QString::number(panelA), QString::number(roomA), "", "2026-12-10 12:00:00"}));
    QTRY_COMPARE(pages.strip()->rowCount(), 1);
    QCOMPARE(pages.strip()->rowRecord(0).message_id, 1);
}

// Another program holding the project: the definitions that could not be read are not shown as none, and no add
// tile offers an id that could not be checked.
void TestMessageConfig::managerReadUnderLockSaysSo()
{
    // A refused read answers at once: the lock stays for the whole step, so no wait would end it.
    QVERIFY(gDatabase.execSql("PRAGMA busy_timeout=0"));
    OtherProgram other(gDatabase.databaseName());
    QVERIFY(other.holdExclusive());
    pages.go("Message Manager");
    QVERIFY2(pages.toasts.contains("Read failed!"), qPrintable(pages.toasts.join(", ")));
    QCOMPARE(tiles().size(), 0);

    QVERIFY(other.release());
    pages.toasts.clear();
    pages.go("Message Manager");
    QCOMPARE(pages.toasts, QStringList());
    QCOMPARE(tiles().size(), 3);
}

QTEST_MAIN(TestMessageConfig)
#include "tst_messageconfig.moc"
