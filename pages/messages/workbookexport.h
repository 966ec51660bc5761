#pragma once
// Writes the workbook of a log export on a thread of its own while the page reads the rows on the window's: the
// sheet is built, compressed and written beside the window, and the window answers throughout, since the page
// hands its rows over a batch at a time and each batch gives the event loop a turn once a slice of time is used.
//
//     WorkbookExport out(path, "log", {"Time", ...});
//     out.setTotal(rows);              // for the progress shown
//     while (more rows && out.addRows(batch)) ...
//     const bool written = out.finish();
//
// The file at the path is replaced only by a complete workbook (XlsxWriter), and a cancelled or failed export
// leaves what was there.

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class WorkbookExport
{
public:
    // Well below the 100 ms in which a window must answer to feel alive.
    static constexpr int defaultSliceMs = 20;

    // readingSliceMs: how long the reading goes on before the event loop gets its turn.
    WorkbookExport(const QString &path, const QString &sheetName, const QStringList &headers,
                   int readingSliceMs = defaultSliceMs);
    // Cancels an export not finished and waits for its thread.
    ~WorkbookExport();
    WorkbookExport(const WorkbookExport &) = delete;
    WorkbookExport &operator=(const WorkbookExport &) = delete;

    // How many rows the export will have, for the progress; 0 when not known.
    void setTotal(int rows) { total = rows; }
    // Told on the window's thread, at each turn given to the event loop: the rows written so far and the total.
    void setProgressHandler(const std::function<void(int, int)> &handler) { progress = handler; }

    // Hands rows to the writer, in order, each a row's cells from column A on; waits (turning the event loop) while
    // the writer is far behind. False once the workbook cannot be written: the rest need not be read.
    bool addRows(QVector<QStringList> rows);
    // Gives the event loop its turn when the slice is used up; for readers that go long between batches.
    void keepAnswering();
    // No more rows: waits, turning the event loop, until the workbook is in place; true when it is.
    bool finish();
    // Gives the export up; the old file stays.
    void cancel();

    QString errorString() const;

private:
    void run(const QString &path, const QString &sheetName, const QStringList &headers);
    void turn();
    void waitFor(const std::function<bool()> &condition);

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<QVector<QStringList>> queue;
    int queuedRows = 0;
    bool ended = false;
    bool cancelled = false;
    bool done = false;
    bool written = false;
    QString error;
    std::atomic<bool> failed{false};
    std::atomic<int> rowsWritten{0};

    int total = 0;
    std::function<void(int, int)> progress;
    const int sliceMs;
    QElapsedTimer slice;
    bool finished = false;
    std::thread worker;
};
