// How the device log page copes with a long range: 100,000 entries of tbl_log in the last seven days are listed
// on page entry and exported to a workbook. Run by hand on a Release build, under QT_QPA_PLATFORM=offscreen
// (--smoke: 500 entries); prints "name value" lines:
//   list_ms           from page entry until every entry is listed and the first rows are on screen
//   longest_stall_ms  the longest turn of the event loop meanwhile, and while 20 views are paged through and
//                     the end is shown
//   export_ms         the export of the whole range (export_floor_ms: the sqlite3 shell reading the same rows in
//                     the same order into gzip, export_ratio the one to the other)
//   export_longest_stall_ms  the longest turn of the event loop during the export
//   peak_rss_mb       the process's peak memory during the export (export_rss_growth_mb: above its start)

#include "bench/benchmode.h"
#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "core/idlememory.h"
#include "core/sqltransaction.h"
#include "devicelink/broadcastsocket.h"
#include "materialwidgets/qtmateriallabel.h"
#include "pages/messages/messagerowsview.h"
#include "pages/messages/pagelog.h"
#include "resources/stationresources.h"
#include "tests/support/modalanswers.h"
#include "tests/support/processmemory.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

int entries = 100000;

void print(const char *name, double value)
{
    std::printf("%s %.0f\n", name, value);
    std::fflush(stdout);
}

// The longest turn of the event loop: a timer that fires on every turn notes the longest gap between two firings.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        ticker.setInterval(0);
        connect(&ticker, &QTimer::timeout, this, [this] {
            if (since.isValid())
                longest = qMax(longest, since.elapsed());
            since.start();
        });
        ticker.start();
    }
    void stop() { ticker.stop(); }
    qint64 longest = 0;

private:
    QTimer ticker;
    QElapsedTimer since;
};

template <typename Done> void runUntil(Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The floor of an export: the sqlite3 shell reading the range's rows in the export's order as CSV into gzip at its
// fastest level. 0 when the shell or gzip is missing.
double shellFloorMs(const QString &dir)
{
    const QString from = QDateTime::currentDateTime().addDays(-7).toString("yyyy-MM-dd HH:mm:ss");
    const QString to = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
    QProcess shell;
    QProcess zip;
    shell.setStandardOutputProcess(&zip);
    zip.setStandardOutputFile(QDir(dir).filePath("floor.csv.gz"));
    QElapsedTimer timer;
    timer.start();
    shell.start("sqlite3", {"-csv", gDatabase.databaseName(),
                            QString("select log_time,log_address,log_device,log_event,log_type from tbl_log where "
                                    "log_time>='%1' and log_time<='%2' order by log_time desc,id desc")
                                .arg(from, to)});
    zip.start("gzip", {"-1"});
    const bool ran = shell.waitForFinished(60000) && zip.waitForFinished(60000) &&
                     shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0 && zip.exitCode() == 0;
    return ran ? double(timer.nsecsElapsed()) / 1e6 : 0.0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (benchmode::smoke(argc, argv))
        entries = 500;
    // The allocator as the station sets it.
    mergeFreedMemoryAtOnce();
    QApplication app(argc, argv);
    QTemporaryDir home;
    testenv::useFreshHome(home);
    gAppDirPath = home.path();
    gScreenWidth = 1920;
    initStationResources();
    projectfixture::openFreshDatabase(QDir(home.path()).filePath("bench.db3"));
    const projectfixture::Place place = projectfixture::addPlace("North", "Ground", "101");
    Q_UNUSED(place);

    // Entries spread over the last six days, a few seconds apart.
    const QDateTime now = QDateTime::currentDateTime();
    SqlTransaction transaction;
    bool ok = transaction.isOpen();
    for (int i = 0; ok && i < entries; ++i) {
        ok = gDatabase.execSql(
            "insert into tbl_log(log_type,log_address,log_device,log_event,log_time) values(?,?,?,?,?)",
            {i % 2, QString("North-Ground-101"), QString("light_Desk %1").arg(i % 40),
             QString("brightness %1%").arg(i % 101), now.addSecs(-5 * i).toString("yyyy-MM-dd HH:mm:ss")});
    }
    if (!ok || !transaction.commit())
        qFatal("the device log could not be written: %s", qPrintable(gDatabase.lastErrorText()));

    PageLog page("Log", "Log", nullptr);
    page.resize(1920, 1000);
    page.show();
    QCoreApplication::processEvents();

    StallMeter stalls;
    QElapsedTimer clock;
    bool entered = false;
    QTimer::singleShot(0, [&] {
        clock.start();
        emit gBroadcastSocket.signalsPageEnter(QString(), QString());
        entered = true;
    });
    runUntil([&] { return entered && page.isListed() && page.rowsModel().rowCount() > 0; });
    // Until the rows are laid out and painted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    print("list_ms", clock.elapsed());
    if (page.listedCount() != entries) {
        std::printf("listed %d of %d\n", page.listedCount(), entries);
        return 1;
    }

    // A view further at a time, each painted, then the end: the rows in view are read as they come into it.
    QScrollBar *bar = page.rowsView()->verticalScrollBar();
    for (int i = 0; i < 20; ++i) {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        page.rowsView()->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    page.rowsView()->viewport()->repaint();
    QCoreApplication::processEvents();
    stalls.stop();
    print("longest_stall_ms", stalls.longest);

    const QString path = QDir(home.path()).filePath("bench_log.xlsx");
    // The export is timed from the file's choice: the save dialog's own showing is no part of it.
    ModalAnswers modal;
    modal.answer<QFileDialog>([&](QFileDialog &dialog) {
        clock.restart();
        return ModalAnswers::chooseFile(dialog, path);
    });
    QString toast;
    QObject::connect(&gBroadcastSocket, &BroadcastSocket::signalsInformation, [&](QString text) { toast = text; });
    const double before = residentKb() / 1024.0;
    const bool reset = resetPeakMemory();
    StallMeter exportStalls;
    clock.restart();
    emit page.findChild<QtMaterialLabel *>("labelExport")->signalsPressed();
    const qint64 exportMs = clock.elapsed();
    exportStalls.stop();
    print("export_ms", exportMs);
    print("export_longest_stall_ms", exportStalls.longest);
    const double floorMs = shellFloorMs(home.path());
    if (floorMs > 0) {
        print("export_floor_ms", floorMs);
        std::printf("export_ratio %.2f\n", exportMs / floorMs);
    }
    const double peak = peakResidentKb() / 1024.0;
    print("peak_rss_mb", peak);
    if (reset)
        print("export_rss_growth_mb", peak - before);
    std::printf("export_result %s (%lld bytes)\n", qPrintable(toast), QFileInfo(path).size());
    return toast == "Exprot successfully" ? 0 : 1;
}
