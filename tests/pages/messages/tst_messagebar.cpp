// The message strip: rows for announced entries, refreshed in place, removed by entry, room, panel or message,
// the tone of every announcement, alarms handed to the alarm dialog, and a project switch that clears it all.

#include "core/projectlist.h"
#include "core/roomstore.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmateriallineedit.h"
#include "pages/messages/messagebar.h"
#include "pages/messages/messageform.h"
#include "pages/messages/messageitem.h"
#include "pages/messages/messagerowdelegate.h"
#include "pages/messages/messagerowsview.h"
#include "tests/pages/messages/messagefixture.h"
#include "tests/support/guestannounce.h"
#include "tests/support/messagemodel.h"
#include "tests/support/testtones.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QtTest>

using namespace messagefixture;

namespace {
const QString alarmTone = ":/myFiles/audio/alarm.wav";
const QString serviceTone = ":/myFiles/audio/service.wav";
} // namespace

class TestMessageBar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void tonesExist();
    void serviceRequestAddsARowWithItsTone();
    void reannouncedEntryRefreshesItsRow();
    void ignored_data();
    void ignored();
    void alarmOpensTheDialog();
    void callsNotStoredGetRowsOfTheirOwn();
    void showsTheModelsRows();
    void notSavedRowTurnsOrdinaryWhenStored();
    void renameReachesRowsShown();
    void newRowGoesBelowTheLastAfterAMiddleRemoval();
    void removal_data();
    void removal();
    void projectSwitchClearsRowsAndQueue();
    void withoutAudioOutputStillShows();
    void costPerAlarmDoesNotGrowWithTheRows();
    void onlyRowsInViewArePainted();
    void rowsInViewAreNotRepaintedByRowsBelow();
    void rowsComingCostNoPassOverTheList();

private:
    void announce(int id, int type, int status) { guestannounce::announce(announcement(id, type, status)); }
    QList<int> rowIds() const;

    QTemporaryDir home;
    // The tones the strip asked for, in place of the sound output.
    QStringList tones;
    ToneRecorder toneRecorder{tones};
    QScopedPointer<MessageBar> bar;
};

void TestMessageBar::initTestCase()
{
    prepareTestProgram(home);
}

void TestMessageBar::init()
{
    openFreshProject(home);
    tones.clear();
    bar.reset(new MessageBar(&testmessages::model(), toneRecorder, nullptr));
    bar->resize(1500, 200);
    bar->show();
}

void TestMessageBar::cleanup()
{
    bar.reset();
}

void TestMessageBar::cleanupTestCase()
{
    gDatabase.close();
}

QList<int> TestMessageBar::rowIds() const
{
    QList<int> ids;
    for (int i = 0; i < bar->rowCount(); ++i)
        ids << bar->rowRecord(i).id;
    return ids;
}

void TestMessageBar::tonesExist()
{
    for (const QString &tone : {alarmTone, serviceTone}) {
        QFile file(tone);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(tone));
        QCOMPARE(file.read(4), QByteArray("RIFF"));
    }
    QCOMPARE(MessageTone::toneFor(1), alarmTone);
    QCOMPARE(MessageTone::toneFor(0), serviceTone);
    QCOMPARE(MessageTone::toneFor(7), serviceTone);
}

void TestMessageBar::serviceRequestAddsARowWithItsTone()
{
    QCOMPARE(bar->height(), 200);
    const int id = addRow(serviceMessage, 0, panelA, roomA);
    announce(id, 0, 0);
    QCOMPARE(rowIds(), QList<int>({id}));
    QCOMPARE(bar->rowLook(0).textColor, QColor(171, 210, 101));
    QCOMPARE(tones, QStringList({serviceTone}));
    QVERIFY(bar->alarmDialog().isHidden());
}

void TestMessageBar::reannouncedEntryRefreshesItsRow()
{
    const int id = addRow(serviceMessage, 0, panelA, roomA);
    announce(id, 0, 0);
    // Withdrawn at the panel: the same row turns, and the tone sounds again.
    QVERIFY(gDatabase.execSql("update tbl_message_log set message_status=1 where id=?", {id}));
    announce(id, 0, 1);
    QCOMPARE(rowIds(), QList<int>({id}));
    QCOMPARE(bar->rowRecord(0).message_status, 1);
    QCOMPARE(bar->rowLook(0).textColor, QColor(255, 165, 0));
    // Re-opened: still the one row.
    QVERIFY(gDatabase.execSql("update tbl_message_log set message_status=0 where id=?", {id}));
    announce(id, 0, 0);
    QCOMPARE(rowIds(), QList<int>({id}));
    QCOMPARE(bar->rowRecord(0).message_status, 0);
    QCOMPARE(tones, QStringList({serviceTone, serviceTone, serviceTone}));
}

void TestMessageBar::ignored_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("status");
    QTest::newRow("status 2") << 1 << 2;
    QTest::newRow("status -1, read unsigned") << 1 << -1;
    QTest::newRow("row gone") << 42 << 0;
}

void TestMessageBar::ignored()
{
    QFETCH(int, id);
    QFETCH(int, status);
    QCOMPARE(addRow(alarmMessage, 1, panelA, roomA), 1);
    announce(id, 1, status);
    QVERIFY(bar->rowCount() == 0);
    QVERIFY(tones.isEmpty());
    QVERIFY(bar->alarmDialog().isHidden());
}

void TestMessageBar::callsNotStoredGetRowsOfTheirOwn()
{
    // Two alarms the project could not store: both brought before staff from the announcement itself.
    universalSwitchMessage msg = announcement(0, 1, 0);
    msg.message_id = alarmMessage;
    msg.panel_id = panelA;
    msg.room_id = roomA;
    msg.recv_seconds = qint32(QDateTime(QDate(2026, 12, 10), QTime(12, 0, 5), Qt::LocalTime).toSecsSinceEpoch());
    guestannounce::announce(msg);
    guestannounce::announce(msg);
    QCOMPARE(rowIds(), QList<int>({0, 0}));
    QCOMPARE(tones, QStringList({alarmTone, alarmTone}));
    for (int i = 0; i < bar->rowCount(); ++i) {
        QCOMPARE(bar->rowRecord(i).message_id, alarmMessage);
        QCOMPARE(QString(bar->rowRecord(i).recv_time), QString("2026-12-10 12:00:05"));
        QCOMPARE(bar->rowLook(i).cells.at(5).text, QString("not saved"));
    }
    AlarmDlg &dialog = bar->alarmDialog();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.findChild<QLabel *>("labelMessagePos")->text(), QString("1/2"));
    QVERIFY(dialog.findChild<QLabel *>("labelNotSaved")->isVisible());

    // A stored entry announced afterwards is still found by its id, not taken for one of them.
    const int id = addRow(alarmMessage, 1, panelA, roomA);
    announce(id, 1, 0);
    QCOMPARE(rowIds(), QList<int>({0, 0, id}));
    QCOMPARE(bar->rowLook(2).cells.at(5).text, QString("suspend"));
}

void TestMessageBar::showsTheModelsRows()
{
    // The rows are the model's: a strip made after calls were announced lists them, in the model's order.
    const int first = addRow(serviceMessage, 0, panelA, roomA);
    const int second = addRow(alarmMessage, 1, panelB, roomB);
    announce(first, 0, 0);
    announce(second, 1, 0);
    MessageBar late(&testmessages::model(), toneRecorder, nullptr);
    late.resize(1500, 200);
    late.show();
    QCOMPARE(late.rowCount(), 2);
    QCOMPARE(late.rowRecord(0).id, first);
    QCOMPARE(late.rowRecord(1).id, second);
    QVERIFY(late.rowsView()->rowsInView().contains(1));
    QCOMPARE(late.rowLook(1).cells.at(1).text, QString("West-First-201"));

    // Both strips follow the model's rows, whoever changes them.
    emit gBroadcastSocket.signalsRemoveMessage(first, 0);
    QCOMPARE(late.rowCount(), 1);
    QCOMPARE(rowIds(), QList<int>({second}));
    QCOMPARE(late.rowRecord(0).id, second);
}

void TestMessageBar::notSavedRowTurnsOrdinaryWhenStored()
{
    universalSwitchMessage msg = announcement(0, 1, 0);
    msg.message_id = alarmMessage;
    msg.panel_id = panelA;
    msg.room_id = roomA;
    msg.recv_seconds = qint32(QDateTime(QDate(2026, 12, 10), QTime(12, 0, 5), Qt::LocalTime).toSecsSinceEpoch());
    guestannounce::announce(msg);
    AlarmDlg &dialog = bar->alarmDialog();
    dialog.form()->remarkField()->setText("on my way");
    QCOMPARE(bar->rowLook(0).cells.at(5).text, QString("not saved"));
    QVERIFY(dialog.findChild<QLabel *>("labelNotSaved")->isVisible());

    // The project takes the call later: the same row, now with its id and status, and no second tone or alarm.
    const int id = addRow(alarmMessage, 1, panelA, roomA, 0, "2026-12-10 12:00:05");
    GuestMessageModel &model = testmessages::model();
    model.markStored(model.at(0).key, recordOf(id));
    QCOMPARE(rowIds(), QList<int>({id}));
    QCOMPARE(bar->rowLook(0).cells.at(5).text, QString("suspend"));
    QCOMPARE(tones, QStringList({alarmTone}));
    QCOMPARE(dialog.queuedRecords().size(), 1);
    // The alarm on show can now be dealt with; what staff typed stays.
    QCOMPARE(dialog.recordOnShow().id, id);
    QVERIFY(!dialog.findChild<QLabel *>("labelNotSaved")->isVisible());
    QCOMPARE(dialog.form()->remarkField()->text(), QString("on my way"));
    // Announced again by its id, it is the same row.
    announce(id, 1, 0);
    QCOMPARE(rowIds(), QList<int>({id}));
}

void TestMessageBar::renameReachesRowsShown()
{
    const int id = addRow(serviceMessage, 0, panelA, roomA);
    announce(id, 0, 0);
    announce(addRow(serviceMessage, 0, panelB, roomB), 0, 0);
    QCOMPARE(bar->rowLook(0).cells.at(1).text, QString("East-Ground-101"));
    QCOMPARE(bar->rowLook(0).cells.at(3).text, QString("Clean the room"));
    QString error;
    QVERIFY(RoomStore::saveNameAndPicture(roomA, "Suite", "room_3", error));
    const StoreRead<std::optional<MessageDefinition>> read = MessageStore::readDefinition(serviceMessage);
    QVERIFY(read.ok() && read->has_value());
    MessageDefinition definition = **read;
    definition.remark = "Fresh towels";
    QVERIFY(MessageStore::updateDefinition(definition, false, error));
    QCOMPARE(bar->rowLook(0).cells.at(1).text, QString("East-Ground-Suite"));
    QCOMPARE(bar->rowLook(0).cells.at(3).text, QString("Fresh towels"));
    QCOMPARE(bar->rowLook(1).cells.at(1).text, QString("West-First-201"));
    QCOMPARE(bar->rowLook(1).cells.at(3).text, QString("Fresh towels"));
}

void TestMessageBar::alarmOpensTheDialog()
{
    const int first = addRow(alarmMessage, 1, panelA, roomA);
    announce(first, 1, 0);
    AlarmDlg &dialog = bar->alarmDialog();
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.testAttribute(Qt::WA_QuitOnClose));
    QCOMPARE(dialog.findChild<QLabel *>("labelMessagePos")->text(), QString("1/1"));
    QCOMPARE(bar->rowLook(0).textColor, QColor(227, 81, 81));
    QCOMPARE(tones, QStringList({alarmTone}));

    const int second = addRow(alarmMessage, 1, panelB, roomB);
    announce(second, 1, 0);
    QCOMPARE(dialog.findChild<QLabel *>("labelMessagePos")->text(), QString("1/2"));
    // An alarm announced again (its row refreshed) is not queued twice.
    announce(first, 1, 0);
    QCOMPARE(dialog.queuedRecords().size(), 2);
    QCOMPARE(rowIds(), QList<int>({first, second}));
    QCOMPARE(tones, QStringList({alarmTone, alarmTone, alarmTone}));
}

void TestMessageBar::newRowGoesBelowTheLastAfterAMiddleRemoval()
{
    QList<int> ids;
    for (int i = 0; i < 3; ++i) {
        ids << addRow(serviceMessage, 0, panelA, roomA);
        announce(ids.last(), 0, 0);
    }
    emit gBroadcastSocket.signalsRemoveMessage(ids.at(1), 0);
    QCOMPARE(rowIds(), QList<int>({ids.at(0), ids.at(2)}));
    ids << addRow(serviceMessage, 0, panelA, roomA);
    announce(ids.last(), 0, 0);
    QCOMPARE(bar->rowCount(), 3);
    // Each row in a place of its own, the new one below the last.
    MessageRowsView *rows = bar->rowsView();
    QCOMPARE(bar->rowRecord(2).id, ids.last());
    QCOMPARE(rows->rowRect(2).y() - rows->rowRect(1).y(), 60);
    // The row below the removed one moved up into its place.
    QCOMPARE(bar->rowRecord(1).id, ids.at(2));
    QCOMPARE(rows->rowRect(1).y() - rows->rowRect(0).y(), 60);
}

void TestMessageBar::removal_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("kept");
    // Rows 1 and 3 are room A's (panel 7, service); 2 and 4 room B's (panel 8, alarm); 5 repeats id 1's room.
    QTest::newRow("by id, first match only") << 0 << 1 << QList<int>({2, 3, 4, 5});
    QTest::newRow("unknown type works by id") << 9 << 2 << QList<int>({1, 3, 4, 5});
    QTest::newRow("by room") << 1 << roomA << QList<int>({2, 4});
    QTest::newRow("by panel") << 2 << panelB << QList<int>({1, 3, 5});
    QTest::newRow("by message") << 3 << alarmMessage << QList<int>({1, 3, 5});
    QTest::newRow("nothing matches") << 1 << 77 << QList<int>({1, 2, 3, 4, 5});
}

void TestMessageBar::removal()
{
    QFETCH(int, type);
    QFETCH(int, value);
    QFETCH(QList<int>, kept);
    for (int i = 0; i < 5; ++i) {
        const bool a = i % 2 == 0;
        const int id = addRow(a ? serviceMessage : alarmMessage, a ? 0 : 1, a ? panelA : panelB, a ? roomA : roomB);
        announce(id, a ? 0 : 1, 0);
    }
    QCOMPARE(rowIds(), QList<int>({1, 2, 3, 4, 5}));
    emit gBroadcastSocket.signalsRemoveMessage(value, type);
    QCOMPARE(rowIds(), kept);
    // The alarm queue is the dialog's own business.
    QCOMPARE(bar->alarmDialog().queuedRecords().size(), 2);
}

void TestMessageBar::projectSwitchClearsRowsAndQueue()
{
    announce(addRow(alarmMessage, 1, panelA, roomA), 1, 0);
    announce(addRow(serviceMessage, 0, panelA, roomA), 0, 0);
    QCOMPARE(bar->rowCount(), 2);
    QVERIFY(bar->alarmDialog().isVisible());

    emit gBroadcastSocket.signalsProjectStateChanged("Other");
    QVERIFY(bar->rowCount() == 0);
    QVERIFY(bar->alarmDialog().queuedRecords().isEmpty());
    QVERIFY(bar->alarmDialog().isHidden());

    // The next entry starts the strip and the queue afresh.
    const int next = addRow(alarmMessage, 1, panelB, roomB);
    announce(next, 1, 0);
    QCOMPARE(rowIds(), QList<int>({next}));
    // At the top of the strip.
    QCOMPARE(bar->rowsView()->rowsInView(), QList<int>({0}));
    QCOMPARE(bar->rowsView()->rowRect(0).y(), MessageRowsView::rowSpacing / 2);
    QCOMPARE(bar->alarmDialog().findChild<QLabel *>("labelMessagePos")->text(), QString("1/1"));
}

void TestMessageBar::withoutAudioOutputStillShows()
{
    // The strip as the station makes it, playing through a sound output rather than the recorder.
    bar.reset(new MessageBar(&testmessages::model(), testtones::station(), nullptr));
    bar->resize(1500, 200);
    bar->show();
    announce(addRow(alarmMessage, 1, panelA, roomA), 1, 0);
    announce(addRow(serviceMessage, 0, panelA, roomA), 0, 0);
    QCOMPARE(bar->rowCount(), 2);
    QVERIFY(bar->alarmDialog().isVisible());
}

void TestMessageBar::costPerAlarmDoesNotGrowWithTheRows()
{
    // Announces count new alarms in one pass; answers how many rows the strip painted for them once the pass is over.
    MessageRowsView *rows = bar->rowsView();
    const auto burst = [this, rows](int count) {
        QList<int> ids;
        if (!gDatabase.beginTransaction())
            return -1;
        for (int i = 0; i < count; ++i)
            ids << addRow(alarmMessage, 1, panelB, roomB);
        if (!gDatabase.commitTransaction())
            return -1;
        QCoreApplication::processEvents();
        const int paintedBefore = rows->rowsPainted();
        for (int id : ids)
            announce(id, 1, 0);
        // However many rows the pass added, the strip paints what is in view: laid out and painted now, as the
        // pass's end would.
        rows->rowsInView();
        rows->viewport()->repaint();
        QCoreApplication::processEvents();
        return rows->rowsPainted() - paintedBefore;
    };

    // Enough rows to fill the view and bring up the scroll bar.
    const int first = burst(10);
    QVERIFY(first > 0);
    const int inView = rows->rowsInView().size();
    QVERIFY(inView > 0);
    QVERIFY(inView < 10);
    // Rows below the view are entries only: ten more or 2000 more paint no more rows than are in view, and make no
    // widget, so the strip's paints walk as many rows with 2020 as with ten.
    QVERIFY(burst(10) <= 2 * inView);
    QVERIFY(burst(2000) <= 2 * inView);
    QCOMPARE(bar->rowCount(), 2020);
    QCOMPARE(rows->rowsInView().size(), inView);
    QVERIFY(bar->findChildren<MessageItem *>().isEmpty());
    // The scroll bar spans every row, a row a step.
    QScrollBar *scroll = rows->verticalScrollBar();
    QVERIFY(scroll->maximum() + scroll->pageStep() >= 2020 - 1);

    // An entry announced again is found by its id: no row is added, nothing is laid out anew.
    QSignalSpy inserted(&bar->rows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&bar->rows(), &QAbstractItemModel::modelReset);
    QSignalSpy moved(&bar->rows(), &QAbstractItemModel::layoutChanged);
    announce(bar->rowRecord(0).id, 1, 0);
    QCoreApplication::processEvents();
    QCOMPARE(inserted.count() + reset.count() + moved.count(), 0);
    QCOMPARE(bar->rowCount(), 2020);
}

void TestMessageBar::onlyRowsInViewArePainted()
{
    QVERIFY(gDatabase.beginTransaction());
    QList<int> ids;
    for (int i = 0; i < 200; ++i)
        ids << addRow(alarmMessage, 1, panelB, roomB);
    QVERIFY(gDatabase.commitTransaction());
    for (int id : ids)
        announce(id, 1, 0);
    MessageRowsView *rows = bar->rowsView();
    QScrollBar *scroll = rows->verticalScrollBar();
    QTRY_VERIFY(scroll->maximum() > 0);
    // The rows drawn, each showing its own entry, a row apart.
    const auto drawn = [this, rows] {
        const QList<int> positions = rows->rowsInView();
        for (int i = 1; i < positions.size(); ++i) {
            if (rows->rowRect(positions.at(i)).y() - rows->rowRect(positions.at(i - 1)).y() != 60)
                return QList<int>();
        }
        return positions;
    };

    // The rows on top are drawn; far below the view they are entries only.
    const QList<int> atTop = drawn();
    QVERIFY(atTop.contains(0));
    QVERIFY(!atTop.contains(199));
    QVERIFY(atTop.size() < 20);
    QVERIFY(bar->findChildren<MessageItem *>().isEmpty());
    const int top = rows->rowRect(0).y();

    // Far below the view, an entry dealt with and one announced again keep their news for when they are shown.
    messageRecord dealt = bar->rowRecord(199);
    dealt.message_status = 3;
    emit gBroadcastSocket.signalsUpdateMessage(dealt);
    QVERIFY(gDatabase.execSql("update tbl_message_log set message_status=1 where id=?", {ids.at(198)}));
    announce(ids.at(198), 1, 1);
    QCOMPARE(bar->rowRecord(199).message_status, 3);
    QCOMPARE(bar->rowRecord(198).message_status, 1);
    QVERIFY(!rows->rowsInView().contains(199));

    // Scrolled to the end, the last rows are drawn where they belong, and the first ones no longer.
    scroll->setValue(scroll->maximum());
    const QList<int> atEnd = drawn();
    QVERIFY(atEnd.contains(199));
    QVERIFY(!atEnd.contains(0));
    QVERIFY(atEnd.size() < 20);
    QCOMPARE(rows->rowRect(199).y(), rows->rowRect(atEnd.first()).y() + (199 - atEnd.first()) * 60);
    QCOMPARE(bar->rowRecord(199).message_status, 3);
    QCOMPARE(bar->rowLook(199).textColor, QColor(255, 165, 0));
    QCOMPARE(bar->rowRecord(198).message_status, 1);
    QVERIFY(bar->findChildren<MessageItem *>().isEmpty());

    // Back on top, as before.
    scroll->setValue(0);
    QCOMPARE(drawn(), atTop);
    QCOMPARE(rows->rowRect(0).y(), top);

    // A row removed above the view moves the rows in view up a place.
    scroll->setValue(scroll->maximum());
    emit gBroadcastSocket.signalsRemoveMessage(ids.at(0), 0);
    QCOMPARE(bar->rowCount(), 199);
    QCOMPARE(bar->rowRecord(198).id, ids.last());
    const QList<int> afterRemoval = drawn();
    QVERIFY(afterRemoval.contains(198));
    QVERIFY(!afterRemoval.contains(199));
    QCOMPARE(rows->rowRect(198).y(), rows->rowRect(afterRemoval.first()).y() + (198 - afterRemoval.first()) * 60);
}

void TestMessageBar::rowsInViewAreNotRepaintedByRowsBelow()
{
    MessageRowsView *rows = bar->rowsView();
    const auto burst = [this](int count) {
        QList<int> ids;
        if (!gDatabase.beginTransaction())
            return false;
        for (int i = 0; i < count; ++i)
            ids << addRow(alarmMessage, 1, panelB, roomB);
        if (!gDatabase.commitTransaction())
            return false;
        for (int id : ids)
            announce(id, 1, 0);
        return true;
    };
    QVERIFY(burst(30));
    QScrollBar *scroll = rows->verticalScrollBar();
    QTRY_VERIFY(scroll->isVisible() && scroll->maximum() > 0);
    QCoreApplication::processEvents();
    const int inView = rows->rowsInView().size();
    QVERIFY(inView > 0);

    // More rows below the view grow the scroll range; the rows in view are painted at most once for the pass that
    // brought them, not once per row.
    const int rangeBefore = scroll->maximum();
    const int paintedBefore = rows->rowsPainted();
    QVERIFY(burst(50));
    QTRY_VERIFY(scroll->maximum() > rangeBefore);
    QCoreApplication::processEvents();
    QVERIFY2(rows->rowsPainted() - paintedBefore <= inView,
             qPrintable(QString::number(rows->rowsPainted() - paintedBefore)));
    // A change to a row in view still paints it.
    const int paintedAfter = rows->rowsPainted();
    messageRecord dealt = bar->rowRecord(0);
    dealt.message_status = 3;
    emit gBroadcastSocket.signalsUpdateMessage(dealt);
    QTRY_VERIFY(rows->rowsPainted() > paintedAfter);
}

namespace {

// A list that counts the indexes the view asks of it: a pass over the list asks one for each row.
class CountingList : public QStringListModel
{
public:
    using QStringListModel::QStringListModel;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override
    {
        ++asked;
        return QStringListModel::index(row, column, parent);
    }
    mutable int asked = 0;
};

} // namespace

void TestMessageBar::rowsComingCostNoPassOverTheList()
{
    // A strip of a long day: 20,000 rows, three in view.
    QStringList calls;
    for (int i = 0; i < 20000; ++i)
        calls << QStringLiteral("call");
    CountingList list(calls);
    QWidget window;
    window.resize(800, 200);
    MessageRowsView rows(&window);
    rows.setItemDelegate(new MessageRowDelegate(&rows));
    rows.setGeometry(0, 0, 800, 200);
    rows.setModel(&list);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QScrollBar *scroll = rows.verticalScrollBar();
    const int perPage = scroll->pageStep();
    QCOMPARE(scroll->maximum(), 20000 - perPage);

    // Calls added at the end, below the view, then one above it: the scroll range follows each, and the view asks
    // for the rows it shows, not for every row of the list.
    struct Step
    {
        int at;
        int scrolledTo;
    };
    for (const Step step : {Step{20000, 0}, Step{20001, 5000}, Step{0, 5000}}) {
        scroll->setValue(step.scrolledTo);
        QCoreApplication::processEvents();
        const int before = list.rowCount();
        list.asked = 0;
        QVERIFY(list.insertRows(step.at, 1));
        QCoreApplication::processEvents();
        QCOMPARE(scroll->maximum(), before + 1 - perPage);
        QCOMPARE(scroll->value(), step.scrolledTo);
        QVERIFY2(list.asked < 100, qPrintable(QString::number(list.asked)));
    }
    // A row removed above the view: the same.
    list.asked = 0;
    QVERIFY(list.removeRows(0, 1));
    QCoreApplication::processEvents();
    QCOMPARE(scroll->maximum(), 20002 - perPage);
    QVERIFY2(list.asked < 100, qPrintable(QString::number(list.asked)));
    // What is in view is where it belongs: the row at the top is the scroll bar's, a row step apart.
    const QList<int> inView = rows.rowsInView();
    QVERIFY(!inView.isEmpty());
    QCOMPARE(inView.first(), scroll->value());
    QCOMPARE(rows.rowRect(inView.first() + 1).y() - rows.rowRect(inView.first()).y(),
             MessageRowsView::rowHeight + MessageRowsView::rowSpacing);
    QCOMPARE(rows.indexAt(rows.rowRect(inView.first() + 1).center()).row(), inView.first() + 1);
}

QTEST_MAIN(TestMessageBar)
#include "tst_messagebar.moc"
