// The device log page in the station's window: the last seven days newest first, the two-step delete of exactly
// the marked entries (also entries whose rows were never in view), and the export of the range to a workbook that
// an independent reader opens, in the list's order. Export and delete act on the whole range also while a long
// range is still being read.

#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmaterialdatetimeedit.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmaterialprogress.h"
#include "model/devicelogmodel.h"
#include "pages/messages/messagerowsview.h"
#include "pages/messages/pagelog.h"
#include "tests/pages/messages/listingturns.h"
#include "tests/pages/messages/stationpages.h"
#include "tests/support/workbookreader.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTimer>

namespace {

const char timeFormat[] = "yyyy-MM-dd HH:mm:ss";

int addLog(const QDateTime &when, const QString &event, int type = 0, const QString &device = "light_Desk")
{
    if (!gDatabase.execSql("insert into tbl_log(log_type,log_address,log_device,log_event,log_time) values(?,?,?,?,?)",
                           {type, QString("East-Ground-101"), device, event, when.toString(timeFormat)}))
        return 0;
    QSqlQuery q = gDatabase.querySql("select max(id) from tbl_log");
    return q.next() ? q.value(0).toInt() : 0;
}

// The log pages' pace with sliceRows entries a listing statement and budgetMs of listing a turn of the event loop.
LogPace listingPace(int sliceRows, qint64 budgetMs)
{
    LogPace pace;
    pace.listingSlice = sliceRows;
    pace.deviceLogListingMs = budgetMs;
    return pace;
}

// The log pages' pace with an export that gives the event loop its turn after sliceMs of reading.
LogPace exportPace(int sliceMs)
{
    LogPace pace;
    pace.exportSliceMs = sliceMs;
    return pace;
}

QList<int> logIds()
{
    QList<int> ids;
    QSqlQuery q = gDatabase.querySql("select id from tbl_log order by id");
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

} // namespace

class TestLogPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsTheLastSevenDaysNewestFirst();
    void bothBoundsAreInclusive();
    void startAfterEndListsNothing();
    void rowPressMarksOnlyInDeleteMode();
    void deletesExactlyTheMarkedRow();
    void declinedDeleteKeepsModeAndMarks();
    void selectAllDeletesOnlyTheListedRows();
    void selectAllThenUnmarkOne();
    void emptyListDeletesNothing();
    void refusedDeleteKeepsEveryEntry();
    void marksCoverRowsNeverInView();
    void rowsComingArePaintedOnlyInView();
    void listingTurnWaitsForTimersDueMeanwhile();
    void listKeysMoveTheRows_data();
    void listKeysMoveTheRows();
    void rangeChangeLeavesDeleteMode();
    void exportWritesTheRange();
    void failedExportKeepsWhatWasThere();
    void longTextsAreCutAtACharacter();
    void exportFollowsTheListWithinASecond();
    void exportWhileListingTakesTheWholeRange();
    void exportLetsTheWindowAnswer();
    void projectSwitchDuringExportKeepsTheOldFile();
    void deleteWhileListingCoversTheWholeRange();
    void damagedEntriesNeitherHoldNorEmptyTheList_data();
    void damagedEntriesNeitherHoldNorEmptyTheList();
    void untypedIdsAreLeftOutAndNoted_data();
    void untypedIdsAreLeftOutAndNoted();
    void exportTakesTheEntriesListed();

private:
    PageLog *logPage() const { return qobject_cast<PageLog *>(pages.page("Log")); }
    MessageRowsView *rowsView() const { return logPage()->rowsView(); }
    const DeviceLogModel &rowsModel() const { return logPage()->rowsModel(); }
    // The entries the rows show, top to bottom; a row whose entry is gone shows none.
    QList<int> rowIds() const
    {
        QList<int> ids;
        for (int row = 0; row < rowsModel().rowCount(); ++row) {
            if (const std::optional<logRecord> record = rowsModel().record(row))
                ids << record->id;
        }
        return ids;
    }
    logRecord rowRecord(int row) const { return rowsModel().record(row).value_or(logRecord()); }
    QString rowEvent(int row) const { return QString::fromUtf8(rowRecord(row).log_event); }
    // A press on the row, as the view reports a click on it (the window's own scroller holds real presses back).
    void pressRow(int row) { emit rowsView()->rowPressed(row); }
    bool rowChecked(int row) const { return rowsView()->rowLook(row).checked; }
    bool rowCheckBoxVisible(int row) const { return rowsView()->rowLook(row).checkBoxVisible; }
    void pressDelete() { StationPages::pressLabel(logPage(), "labelDelete"); }
    void pressExport() { StationPages::pressLabel(logPage(), "labelExport"); }
    QtMaterialFlatButton *button(const QString &name) const
    {
        return logPage()->findChild<QtMaterialFlatButton *>(name);
    }
    QtMaterialDateTimeEdit *edit(const QString &name) const
    {
        return logPage()->findChild<QtMaterialDateTimeEdit *>(name);
    }
    QString file(const QString &name) const { return QDir(pages.home.path()).filePath(name); }

    StationPages pages;
    QDateTime now;
};

void TestLogPage::initTestCase()
{
    pages.prepare();
}

void TestLogPage::init()
{
    OPEN_STATION_PAGES(pages);
    now = QDateTime::currentDateTime();
}

void TestLogPage::cleanup()
{
    pages.close();
    pages.registerPages();
}

void TestLogPage::listsTheLastSevenDaysNewestFirst()
{
    addLog(now.addDays(-8), "too old");
    const int sixDays = addLog(now.addDays(-6), "six days");
    const int hour = addLog(now.addSecs(-3600), "an hour");
    const int week = addLog(now.addDays(-7).addSecs(60), "just inside");
    addLog(now.addDays(1), "tomorrow");
    pages.go("Log");
    QCOMPARE(rowIds(), QList<int>({hour, sixDays, week}));
    QCOMPARE(logPage()->listedCount(), 3);
    const QDateTime start = edit("dateTimeEditStart")->dateTime();
    const QDateTime end = edit("dateTimeEditEnd")->dateTime();
    QVERIFY(qAbs(end.secsTo(QDateTime::currentDateTime())) <= 5);
    QCOMPARE(start.secsTo(end), qint64(7 * 24 * 3600));
    QCOMPARE(rowsModel().index(0).data(Qt::ToolTipRole).toString(), QString("light_Desk an hour"));
    QVERIFY(button("pushButtonCancel")->isHidden());

    // A range chosen on a visit is not kept: the next entry starts again from the last seven days.
    edit("dateTimeEditStart")->setDateTime(now.addDays(-30));
    QCOMPARE(logPage()->listedCount(), 4);
    pages.go("Home");
    pages.go("Log");
    QCOMPARE(rowIds(), QList<int>({hour, sixDays, week}));
}

void TestLogPage::bothBoundsAreInclusive()
{
    const QDateTime first(QDate(2026, 3, 1), QTime(8, 0, 0));
    const int atStart = addLog(first, "at the start");
    const int atEnd = addLog(first.addSecs(120), "at the end");
    addLog(first.addSecs(-1), "a second early");
    addLog(first.addSecs(121), "a second late");
    pages.go("Log");
    edit("dateTimeEditStart")->setDateTime(first);
    edit("dateTimeEditEnd")->setDateTime(first.addSecs(120));
    QCOMPARE(rowIds(), QList<int>({atEnd, atStart}));
}

void TestLogPage::startAfterEndListsNothing()
{
    addLog(now.addDays(-1), "yesterday");
    pages.go("Log");
    QCOMPARE(logPage()->listedCount(), 1);
    edit("dateTimeEditStart")->setDateTime(now.addDays(1));
    QCOMPARE(logPage()->listedCount(), 0);
    QVERIFY(rowIds().isEmpty());
    pressExport();
    QCOMPARE(pages.toasts, QStringList{"No logs"});
    QVERIFY(pages.saveAsked.isEmpty());
}

void TestLogPage::rowPressMarksOnlyInDeleteMode()
{
    addLog(now.addDays(-1), "one");
    pages.go("Log");
    pressRow(0);
    QVERIFY(!rowChecked(0));
    QVERIFY(!rowCheckBoxVisible(0));

    pressDelete();
    QVERIFY(pages.boxTexts.isEmpty());
    QVERIFY(!button("pushButtonCancel")->isHidden());
    QVERIFY(!button("pushButtonSelectAll")->isHidden());
    QVERIFY(rowCheckBoxVisible(0));
    pressRow(0);
    QVERIFY(rowChecked(0));
    QCOMPARE(logPage()->markedCount(), 1);
    pressRow(0);
    QVERIFY(!rowChecked(0));
    QCOMPARE(logPage()->markedCount(), 0);

    button("pushButtonCancel")->click();
    QVERIFY(button("pushButtonCancel")->isHidden());
    QVERIFY(!rowCheckBoxVisible(0));
}

void TestLogPage::deletesExactlyTheMarkedRow()
{
    const int a = addLog(now.addSecs(-30), "a");
    const int b = addLog(now.addSecs(-20), "b");
    const int c = addLog(now.addSecs(-10), "c");
    pages.go("Log");
    QCOMPARE(rowIds(), QList<int>({c, b, a}));
    pressDelete();
    pressRow(1);
    pressDelete();
    QCOMPARE(pages.boxTexts, QStringList{"1 logs will be deleted."});
    QCOMPARE(logIds(), QList<int>({a, c}));
    QCOMPARE(rowIds(), QList<int>({c, a}));
    QVERIFY(button("pushButtonCancel")->isHidden());
}

void TestLogPage::declinedDeleteKeepsModeAndMarks()
{
    addLog(now.addSecs(-20), "a");
    addLog(now.addSecs(-10), "b");
    pages.go("Log");
    pressDelete();
    pressRow(0);
    pages.boxAnswer = QDialog::Rejected;
    pressDelete();
    QCOMPARE(pages.boxTexts, QStringList{"1 logs will be deleted."});
    QCOMPARE(logIds().size(), 2);
    QVERIFY(!button("pushButtonCancel")->isHidden());
    QVERIFY(rowChecked(0));
    QCOMPARE(logPage()->markedCount(), 1);
}

void TestLogPage::selectAllDeletesOnlyTheListedRows()
{
    const int old = addLog(now.addDays(-10), "outside the range");
    addLog(now.addSecs(-20), "a");
    addLog(now.addSecs(-10), "b");
    pages.go("Log");
    // Written after the list was read, inside the range: it is not on the list, so it stays.
    const int late = addLog(now.addSecs(-5), "written meanwhile");
    pressDelete();
    button("pushButtonSelectAll")->click();
    QVERIFY(rowChecked(0));
    pressDelete();
    QCOMPARE(pages.boxTexts, QStringList{"2 logs will be deleted."});
    QCOMPARE(logIds(), QList<int>({old, late}));
    QCOMPARE(rowIds(), QList<int>{late});
}

void TestLogPage::selectAllThenUnmarkOne()
{
    const int a = addLog(now.addSecs(-30), "a");
    addLog(now.addSecs(-20), "b");
    addLog(now.addSecs(-10), "c");
    pages.go("Log");
    pressDelete();
    button("pushButtonSelectAll")->click();
    pressRow(2);
    pressDelete();
    QCOMPARE(pages.boxTexts, QStringList{"2 logs will be deleted."});
    QCOMPARE(logIds(), QList<int>{a});
}

void TestLogPage::emptyListDeletesNothing()
{
    const int old = addLog(now.addDays(-10), "outside the range");
    pages.go("Log");
    pressDelete();
    button("pushButtonSelectAll")->click();
    pressDelete();
    QCOMPARE(pages.boxTexts, QStringList{"0 logs will be deleted."});
    QCOMPARE(logIds(), QList<int>{old});
}

void TestLogPage::refusedDeleteKeepsEveryEntry()
{
    const int a = addLog(now.addSecs(-30), "a");
    const int b = addLog(now.addSecs(-20), "b");
    const int c = addLog(now.addSecs(-10), "c");
    // The newest of the marked entries cannot go, so none of them goes.
    QVERIFY(gDatabase.execSql(QString("create trigger refuse before delete on tbl_log when old.id=%1 begin "
                                      "select raise(abort,'refused'); end")
                                  .arg(c)));
    pages.go("Log");
    pressDelete();
    button("pushButtonSelectAll")->click();
    pressDelete();
    QCOMPARE(pages.boxTexts, QStringList{"3 logs will be deleted."});
    QCOMPARE(pages.toasts, QStringList{"Delete failed!"});
    QCOMPARE(logIds(), QList<int>({a, b, c}));
    QCOMPARE(rowIds(), QList<int>({c, b, a}));
}

void TestLogPage::marksCoverRowsNeverInView()
{
    const int total = 250;
    QVERIFY(gDatabase.beginTransaction());
    for (int i = 0; i < total; ++i)
        addLog(now.addSecs(-10 * (i + 1)), QString("event %1").arg(i));
    QVERIFY(gDatabase.commitTransaction());
    pages.go("Log");
    QCOMPARE(logPage()->listedCount(), total);
    // Only the rows in view are painted.
    QTRY_VERIFY(rowsView()->rowsPainted() > 0);
    QVERIFY(rowsView()->rowsPainted() < total);
    QVERIFY(!rowsView()->rowsInView().contains(total - 1));

    pressDelete();
    button("pushButtonSelectAll")->click();
    // Scrolling to the end shows the rows never in view before, marked and with their check boxes.
    QScrollBar *bar = rowsView()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QVERIFY(rowsView()->rowsInView().contains(total - 1));
    for (int row = 0; row < total; ++row)
        QVERIFY(rowChecked(row));
    QVERIFY(rowCheckBoxVisible(total - 1));
    QCOMPARE(rowEvent(total - 1), QString("event %1").arg(total - 1));

    // One unmarked row near the end; the rest go.
    pressRow(total - 3);
    QVERIFY(!rowChecked(total - 3));
    const int kept = rowRecord(total - 3).id;
    pressDelete();
    QCOMPARE(pages.boxTexts, QStringList{QString("%1 logs will be deleted.").arg(total - 1)});
    QCOMPARE(logIds(), QList<int>{kept});
}

void TestLogPage::rowsComingArePaintedOnlyInView()
{
    const int total = 300;
    QVERIFY(gDatabase.beginTransaction());
    for (int i = 0; i < total; ++i)
        addLog(now.addSecs(-10 * (i + 1)), QString("event %1").arg(i));
    QVERIFY(gDatabase.commitTransaction());
    // A page shown on its own before it is entered: the rows are laid out all the same. Fifty entries a turn of the
    // event loop: the rows come while the page is shown.
    PageLog page("Log", "Log", nullptr, listingPace(50, 0));
    page.resize(1920, 1000);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    emit gBroadcastSocket.signalsPageEnter(QString(), QString());
    QVERIFY(!page.isListed());
    QTRY_VERIFY(page.isListed());
    QCoreApplication::processEvents();
    MessageRowsView *view = page.rowsView();
    QScrollBar *bar = view->verticalScrollBar();
    QCOMPARE(page.rowsModel().rowCount(), total);
    QCOMPARE(bar->maximum(), total - bar->pageStep());

    // A paint paints the rows in view and no other (but the next one, when only the spacing above it is in view),
    // each in its place: in list order, a row step apart, all as wide and as far left as the first.
    const QList<int> inView = view->rowsInView();
    QVERIFY(!inView.isEmpty());
    QVERIFY(inView.size() <= view->viewport()->height() / MessageRowsView::rowStep + 1);
    const int painted = view->rowsPainted();
    view->viewport()->repaint();
    QVERIFY(view->rowsPainted() - painted >= inView.size());
    QVERIFY(view->rowsPainted() - painted <= inView.size() + 1);
    const QRect first = view->rowRect(inView.first());
    QCOMPARE(first.height(), MessageRowsView::rowHeight);
    for (int i = 1; i < inView.size(); ++i) {
        const QRect rect = view->rowRect(inView.at(i));
        QCOMPARE(inView.at(i), inView.at(i - 1) + 1);
        QCOMPARE(rect.x(), first.x());
        QCOMPARE(rect.width(), first.width());
        QCOMPARE(rect.y() - view->rowRect(inView.at(i - 1)).y(), MessageRowsView::rowStep);
    }
    QCOMPARE(QString::fromUtf8(page.rowsModel().record(inView.first()).value_or(logRecord()).log_event),
             QString("event %1").arg(inView.first()));
}

void TestLogPage::listKeysMoveTheRows_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("the rows have the focus") << "rows";
    QTest::newRow("the page has the focus") << "page";
    QTest::newRow("nothing has the focus (page entry)") << "window";
}

void TestLogPage::listKeysMoveTheRows()
{
    QFETCH(QString, target);
    QVERIFY(gDatabase.beginTransaction());
    for (int i = 0; i < 200; ++i)
        addLog(now.addSecs(-10 * (i + 1)), QString("event %1").arg(i));
    QVERIFY(gDatabase.commitTransaction());
    pages.go("Log");
    QScrollBar *bar = rowsView()->verticalScrollBar();
    // The long lists' bar: wide and always in sight.
    QVERIFY(bar->width() >= 16);
    QVERIFY(bar->maximum() > 0);
    QWidget *to = target == "rows"   ? static_cast<QWidget *>(rowsView())
                  : target == "page" ? static_cast<QWidget *>(logPage())
                                     : static_cast<QWidget *>(pages.window.data());
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(to, Qt::Key_PageDown);
    QCOMPARE(bar->value(), bar->pageStep());
    QTest::keyClick(to, Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(rowsView()->rowsInView().contains(199));
    QCOMPARE(rowEvent(199), QString("event 199"));
    QTest::keyClick(to, Qt::Key_PageUp);
    QCOMPARE(bar->value(), bar->maximum() - bar->pageStep());
    QTest::keyClick(to, Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(rowsView()->rowsInView().first(), 0);
}

void TestLogPage::rangeChangeLeavesDeleteMode()
{
    addLog(now.addSecs(-20), "a");
    pages.go("Log");
    pressDelete();
    pressRow(0);
    edit("dateTimeEditStart")->setDateTime(now.addDays(-3));
    QVERIFY(button("pushButtonCancel")->isHidden());
    QCOMPARE(logPage()->markedCount(), 0);
    QVERIFY(!rowCheckBoxVisible(0));
}

void TestLogPage::exportWritesTheRange()
{
    addLog(now.addDays(-9), "outside the range");
    addLog(now.addSecs(-300), "=1+1", 1, "ac_Bed");
    addLog(now.addSecs(-100), "brightness 40%", 0, "light_Desk");
    QVERIFY(gDatabase.execSql("insert into tbl_log(log_type,log_address,log_device,log_event,log_time) "
                              "values(7,'East-Ground-101','master','unknown type',?)",
                              {now.addSecs(-200).toString(timeFormat)}));
    pages.go("Log");
    // Marks do not matter to the export.
    pressDelete();
    pressRow(0);

    QDir(pages.home.path()).mkpath("exports");
    const QString path = file("exports/book.xlsx");
    pages.savePaths << path;
    pressExport();
    QCOMPARE(pages.toasts, QStringList{"Exprot successfully"});
    QCOMPARE(pages.saveAsked.size(), 1);
    const QStringList asked = pages.saveAsked.at(0).split('|');
    QCOMPARE(asked.at(0), QString("Save As"));
    QVERIFY2(QRegularExpression("^\\d{14}_log\\.xlsx$").match(asked.at(1)).hasMatch(), qPrintable(asked.at(1)));
    QCOMPARE(asked.at(2), QString("Excel Files(*.xlsx *.xls)"));

    const workbookreader::Workbook book = workbookreader::read(path);
    QVERIFY2(book.ok, qPrintable(book.error));
    QCOMPARE(book.sheets, QStringList{"log"});
    QCOMPARE(book.rows.size(), 4);
    QCOMPARE(book.values(0), QStringList({"Time", "Address", "Device", "Event", "Type"}));
    QCOMPARE(book.values(1), QStringList({now.addSecs(-100).toString(timeFormat), "East-Ground-101", "light_Desk",
                                          "brightness 40%", "device status"}));
    QCOMPARE(book.values(2),
             QStringList({now.addSecs(-200).toString(timeFormat), "East-Ground-101", "master", "unknown type", ""}));
    QCOMPARE(book.values(3), QStringList({now.addSecs(-300).toString(timeFormat), "East-Ground-101", "ac_Bed", "=1+1",
                                          "device alert"}));
    QCOMPARE(book.types(), QStringList{"s"});

    // The second export offers the folder of the first; the same file again is replaced, and each export reads the
    // edits' range afresh.
    addLog(now.addSecs(60), "after the end");
    pages.savePaths << path;
    pressExport();
    QVERIFY(pages.saveAsked.at(1).split('|').at(1).startsWith(QDir(pages.home.path()).filePath("exports") + "/"));
    QCOMPARE(workbookreader::read(path).rows.size(), 4);
    edit("dateTimeEditEnd")->setDateTime(now.addSecs(120));
    pages.savePaths << path;
    pressExport();
    QCOMPARE(workbookreader::read(path).rows.size(), 5);
    QCOMPARE(pages.toasts.size(), 3);

    // A dialog given up ends the export without a word.
    pressExport();
    QCOMPARE(pages.toasts.size(), 3);
}

void TestLogPage::failedExportKeepsWhatWasThere()
{
    addLog(now.addSecs(-100), "a");
    pages.go("Log");

    // A folder stands where the workbook would go: nothing can replace it.
    QVERIFY(QDir(pages.home.path()).mkpath("taken.xlsx/inside"));
    pages.savePaths << file("taken.xlsx") << file("no/such/folder/book.xlsx");
    pressExport();
    pressExport();
    QCOMPARE(pages.toasts, QStringList({"Export failed", "Export failed"}));
    QVERIFY(QFileInfo(file("taken.xlsx/inside")).isDir());
    QCOMPARE(QDir(pages.home.path()).entryList({"taken.xlsx*"}, QDir::AllEntries | QDir::Hidden),
             QStringList{"taken.xlsx"});
}

void TestLogPage::longTextsAreCutAtACharacter()
{
    // 200 two-byte characters: 400 bytes, so the record's 255 bytes end inside one.
    const QString event = QString(200, QChar(0x00E9));
    addLog(now.addSecs(-10), event, 0, QString(300, QChar('d')));
    pages.go("Log");
    const logRecord record = rowRecord(0);
    QCOMPARE(int(qstrlen(record.log_event)), 254);
    QCOMPARE(QString::fromUtf8(record.log_event), QString(127, QChar(0x00E9)));
    QCOMPARE(int(qstrlen(record.log_device)), 255);

    // The workbook has the whole text.
    pages.savePaths << file("long.xlsx");
    pressExport();
    QCOMPARE(workbookreader::read(file("long.xlsx")).values(1).value(3), event);
}

void TestLogPage::exportFollowsTheListWithinASecond()
{
    // Several entries of one second, written out of time order around entries of other seconds.
    const QDateTime second = now.addSecs(-60);
    addLog(second, "same second, first written");
    addLog(now.addSecs(-30), "later second");
    addLog(second, "same second, second written");
    addLog(now.addSecs(-90), "earlier second");
    addLog(second, "same second, third written");
    pages.go("Log");
    QStringList listed;
    for (int row = 0; row < rowsModel().rowCount(); ++row)
        listed << rowEvent(row);
    QCOMPARE(listed, QStringList({"later second", "same second, third written", "same second, second written",
                                  "same second, first written", "earlier second"}));

    pages.savePaths << file("order.xlsx");
    pressExport();
    QCOMPARE(pages.toasts, QStringList{"Exprot successfully"});
    const workbookreader::Workbook book = workbookreader::read(file("order.xlsx"));
    QVERIFY2(book.ok, qPrintable(book.error));
    QStringList exported;
    for (int r = 1; r < book.rows.size(); ++r)
        exported << book.values(r).value(3);
    QCOMPARE(exported, listed);
}

void TestLogPage::exportLetsTheWindowAnswer()
{
    // 1,200 entries: the export reads their texts in three batches, and each gives the window its turn.
    QVERIFY(gDatabase.beginTransaction());
    for (int i = 0; i < 1200; ++i)
        addLog(now.addSecs(-(i + 1)), QString("event %1").arg(i));
    QVERIFY(gDatabase.commitTransaction());
    pages.registerPages(exportPace(0));
    pages.go("Log");
    const auto bar = [this] { return logPage()->findChild<QtMaterialProgress *>("progressExport"); };
    QVERIFY(!bar());

    // While the export runs the event loop turns, the bar shows how far it is, and another press starts nothing.
    int turns = 0;
    int shownTotal = 0;
    QTimer ticker;
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, this, [&] {
        if (++turns == 1)
            pressExport();
        if (bar() && bar()->isVisible() && bar()->progressType() == Material::ProgressByValue)
            shownTotal = qMax(shownTotal, bar()->maximum());
    });
    // The export's turns, from the file's choice on.
    pages.whenAnswered = [&ticker] { ticker.start(); };
    pages.savePaths << file("turns.xlsx");
    pressExport();
    ticker.stop();
    QVERIFY(turns > 1);
    QCOMPARE(shownTotal, 1200);
    QCOMPARE(pages.saveAsked.size(), 1);
    QCOMPARE(pages.toasts, QStringList{"Exprot successfully"});
    QVERIFY(!bar() || bar()->isHidden());

    const workbookreader::Workbook book = workbookreader::read(file("turns.xlsx"));
    QVERIFY2(book.ok, qPrintable(book.error));
    QCOMPARE(book.rows.size(), 1201);
    QCOMPARE(book.values(1).value(3), QString("event 0"));
    QCOMPARE(book.values(1200).value(3), QString("event 1199"));
}

void TestLogPage::projectSwitchDuringExportKeepsTheOldFile()
{
    QVERIFY(gDatabase.beginTransaction());
    for (int i = 0; i < 1200; ++i)
        addLog(now.addSecs(-(i + 1)), QString("event %1").arg(i));
    QVERIFY(gDatabase.commitTransaction());
    pages.registerPages(exportPace(0));
    pages.go("Log");
    QFile old(file("kept.xlsx"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older workbook");
    old.close();

    // Another project becomes current while the rows are read: none of its rows may go into this workbook.
    QTimer ticker;
    ticker.setInterval(0);
    bool switched = false;
    connect(&ticker, &QTimer::timeout, this, [&] {
        if (!switched)
            emit gBroadcastSocket.signalsProjectStateChanged("Other");
        switched = true;
    });
    pages.whenAnswered = [&ticker] { ticker.start(); };
    pages.savePaths << file("kept.xlsx");
    pressExport();
    ticker.stop();
    QVERIFY(switched);
    QCOMPARE(pages.toasts, QStringList{"Export failed"});
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("an older workbook"));
    QCOMPARE(QDir(pages.home.path()).entryList({"kept.xlsx*"}, QDir::AllEntries | QDir::Hidden),
             QStringList{"kept.xlsx"});
}

// A listing of one statement of ten entries a turn. A timer that comes due while a statement is read runs before the
// next turn: a turn asked for so that it ran ahead of what came due during the one before would hold the window as
// long as two.
void TestLogPage::listingTurnWaitsForTimersDueMeanwhile()
{
    const int total = 300;
    QVERIFY(gDatabase.beginTransaction());
    for (int i = 0; i < total; ++i)
        addLog(now.addSecs(-10 * (i + 1)), QString("event %1").arg(i));
    QVERIFY(gDatabase.commitTransaction());
    pages.registerPages(listingPace(10, 0));
    pages.go("Log");
    QVERIFY(!logPage()->isListed());
    const ListingTurns turns([this] { return logPage()->listedCount(); });
    QVERIFY(turns.isWatching());
    QTRY_VERIFY(logPage()->isListed());
    QCOMPARE(logPage()->listedCount(), total);
    QVERIFY(turns.seen().size() >= 10);
    // Only the statement under way when it came due was listed before it ran.
    for (const auto &timer : turns.seen())
        QVERIFY2(timer.second - timer.first <= 10,
                 qPrintable(QString("%1 then %2").arg(timer.first).arg(timer.second)));
}

void TestLogPage::exportWhileListingTakesTheWholeRange()
{
    // One statement of ten entries per turn of the event loop: the page is still reading when the export comes.
    pages.registerPages(listingPace(10, 0));
    const int total = 35;
    QStringList expected;
    for (int i = 0; i < total; ++i) {
        addLog(now.addSecs(-10 * (i + 1)), QString("event %1").arg(i));
        expected << QString("event %1").arg(i);
    }
    addLog(now.addDays(-10), "outside the range");
    pages.go("Log");
    QVERIFY(!logPage()->isListed());
    QVERIFY(logPage()->listedCount() < total);

    pages.savePaths << file("whole.xlsx");
    pressExport();
    QCOMPARE(pages.toasts, QStringList{"Exprot successfully"});
    const workbookreader::Workbook book = workbookreader::read(file("whole.xlsx"));
    QVERIFY2(book.ok, qPrintable(book.error));
    QStringList exported;
    for (int r = 1; r < book.rows.size(); ++r)
        exported << book.values(r).value(3);
    QCOMPARE(exported, expected);
    // The list is the whole range too, in the workbook's order.
    QVERIFY(logPage()->isListed());
    QCOMPARE(logPage()->listedCount(), total);
    QCOMPARE(rowsModel().rowCount(), total);
    QCOMPARE(rowEvent(0), expected.at(0));
}

void TestLogPage::deleteWhileListingCoversTheWholeRange()
{
    pages.registerPages(listingPace(10, 0));
    const int total = 35;
    for (int i = 0; i < total; ++i)
        addLog(now.addSecs(-10 * (i + 1)), QString("event %1").arg(i));
    const int old = addLog(now.addDays(-10), "outside the range");
    pages.go("Log");
    QVERIFY(!logPage()->isListed());

    pressDelete();
    button("pushButtonSelectAll")->click();
    pressDelete();
    QCOMPARE(pages.boxTexts, QStringList{QString("%1 logs will be deleted.").arg(total)});
    QCOMPARE(logIds(), QList<int>{old});
    QTRY_VERIFY(logPage()->isListed());
    QCOMPARE(logPage()->listedCount(), 0);
}

void TestLogPage::damagedEntriesNeitherHoldNorEmptyTheList_data()
{
    QTest::addColumn<QString>("id");   // as an SQL value
    QTest::addColumn<QString>("time"); // as an SQL value
    QTest::addColumn<int>("leftOut");
    const QByteArray time = QDateTime::currentDateTime().addSecs(-3600).toString(timeFormat).toUtf8();
    QTest::newRow("time not UTF-8") << "null"
                                    << "cast(x'" + QString::fromLatin1((time + "\xff").toHex()) + "' as text)" << 0;
    QTest::newRow("time of 300 bytes") << "null"
                                       << "'" + QString::fromUtf8(time) + QString(281, 'x') + "'" << 0;
    QTest::newRow("id 2^31") << "2147483648"
                             << "'" + QString::fromUtf8(time) + "'" << 1;
    QTest::newRow("id 2^63 - 1") << "9223372036854775807"
                                 << "'" + QString::fromUtf8(time) + "'" << 1;
}

void TestLogPage::damagedEntriesNeitherHoldNorEmptyTheList()
{
    QFETCH(QString, id);
    QFETCH(QString, time);
    QFETCH(int, leftOut);
    const int older = addLog(now.addSecs(-7200), "older");
    const int newer = addLog(now.addSecs(-60), "newer");
    QVERIFY(gDatabase.execSql(QString("insert into tbl_log(id,log_type,log_address,log_device,log_event,log_time) "
                                      "values(%1,0,'East-Ground-101','light_Desk','damaged',%2)")
                                  .arg(id, time)));
    // A slice a row: the listing goes on after the damaged entry.
    pages.registerPages(listingPace(1, 0));
    pages.go("Log");
    QTRY_VERIFY(logPage()->isListed());
    QCOMPARE(logPage()->listedCount(), 3 - leftOut);
    QCOMPARE(logPage()->leftOutCount(), leftOut);
    QCOMPARE(rowIds().first(), newer);
    QCOMPARE(rowIds().last(), older);

    const QString path = file("damaged.xlsx");
    pages.savePaths << path;
    pressExport();
    QVERIFY(pages.toasts.contains("Exprot successfully"));
    QCOMPARE(workbookreader::read(path).rows.size(), 1 + 3 - leftOut);

    // Every entry listed goes, and no other.
    pressDelete();
    button("pushButtonSelectAll")->click();
    pressDelete();
    QCOMPARE(pages.boxTexts, QStringList{QString("%1 logs will be deleted.").arg(3 - leftOut)});
    QCOMPARE(logIds().size(), leftOut);
}

void TestLogPage::untypedIdsAreLeftOutAndNoted_data()
{
    QTest::addColumn<QString>("id"); // as an SQL value
    QTest::newRow("text") << "'abc'";
    QTest::newRow("numeric text") << "'35'";
    QTest::newRow("numeric text of a listed id") << "'1'";
    QTest::newRow("blob") << "x'0102'";
    QTest::newRow("0.5") << "0.5";
    QTest::newRow("huge") << "9223372036854775807";
    QTest::newRow("negative") << "-5";
    QTest::newRow("NULL") << "null";
}

void TestLogPage::untypedIdsAreLeftOutAndNoted()
{
    QFETCH(QString, id);
    // The log as another program made it again, its ids untyped, with 160 entries and one of those ids among them.
    QVERIFY(gDatabase.execSql("drop table tbl_log"));
    QVERIFY(gDatabase.execSql("create table tbl_log(id,log_type integer,log_address nvarchar,log_device nvarchar,"
                              "log_event nvarchar,log_time nvarchar)"));
    QList<int> listed;
    for (int i = 1; i <= 160; ++i) {
        QVERIFY(gDatabase.execSql("insert into tbl_log(id,log_type,log_address,log_device,log_event,log_time) "
                                  "values(?,0,'East-Ground-101','light_Desk',?,?)",
                                  {i, QString("e%1").arg(i), now.addSecs(-10 * i).toString(timeFormat)}));
        listed << i;
        if (i == 80)
            QVERIFY(gDatabase.execSql(QString("insert into tbl_log(id,log_type,log_address,log_device,log_event,"
                                              "log_time) values(%1,0,'East-Ground-101','light_Desk','damaged',?)")
                                          .arg(id),
                                      {now.addSecs(-805).toString(timeFormat)}));
    }
    // A few entries a slice: slices end at the damaged one.
    pages.registerPages(listingPace(3, 0));
    pages.go("Log");
    QTRY_VERIFY(logPage()->isListed());
    QCOMPARE(logPage()->listedCount(), 160);
    QCOMPARE(logPage()->leftOutCount(), 1);
    QVERIFY2(pages.toasts.contains("1 logs cannot be listed: their ids are out of range."),
             qPrintable(pages.toasts.join('|')));
    // Every entry under its own id: none shown as another.
    QCOMPARE(rowIds(), listed);
    for (int row = 0; row < rowsModel().rowCount(); ++row)
        QCOMPARE(rowEvent(row), QString("e%1").arg(rowRecord(row).id));

    const QString path = file("untyped.xlsx");
    pages.savePaths << path;
    pressExport();
    QVERIFY(pages.toasts.contains("Exprot successfully"));
    const workbookreader::Workbook book = workbookreader::read(path);
    QCOMPARE(book.rows.size(), 1 + 160);
    QCOMPARE(book.values(1).at(3), QString("e1"));
    QCOMPARE(book.values(160).at(3), QString("e160"));

    // A delete of every entry listed leaves the other.
    pressDelete();
    button("pushButtonSelectAll")->click();
    pressDelete();
    QCOMPARE(pages.boxTexts, QStringList{"160 logs will be deleted."});
    QSqlQuery left = gDatabase.querySql("select log_event from tbl_log");
    QVERIFY(left.next());
    QCOMPARE(left.value(0).toString(), QString("damaged"));
    QVERIFY(!left.next());
}

void TestLogPage::exportTakesTheEntriesListed()
{
    const int a = addLog(now.addSecs(-300), "a");
    addLog(now.addSecs(-200), "b");
    pages.go("Log");
    QTRY_VERIFY(logPage()->isListed());
    QCOMPARE(logPage()->listedCount(), 2);
    // Logged after the list was read, within the range: not listed, so not exported.
    addLog(now.addSecs(-100), "c");
    const QString path = file("listed.xlsx");
    pages.savePaths << path;
    pressExport();
    QCOMPARE(pages.toasts, QStringList{"Exprot successfully"});
    const workbookreader::Workbook book = workbookreader::read(path);
    QCOMPARE(book.rows.size(), 1 + 2);
    QCOMPARE(book.values(1).at(3), QString("b"));

    // An entry listed but deleted meanwhile cannot be written: the export does not say it succeeded.
    QVERIFY(gDatabase.execSql("delete from tbl_log where id=?", {a}));
    pages.toasts.clear();
    pages.savePaths << file("listed2.xlsx");
    pressExport();
    QCOMPARE(pages.toasts, QStringList{"Export failed"});
}

QTEST_MAIN(TestLogPage)
#include "tst_logpage.moc"
