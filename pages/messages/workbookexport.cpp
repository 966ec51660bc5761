/*
 * A writer thread drains a queue of row batches into an XlsxWriter while the window's thread fills
 * it; both meet on one mutex and condition variable, which guard the queue, its row count and the
 * ended, cancelled, done, written and error state. addRows blocks while more than maxQueuedRows
 * wait, finish marks the end and waits for the commit, and cancel flags a cancel and joins the
 * thread. Each wait gives the event loop a turn every slice. The workbook is committed only when
 * no row failed and nothing was cancelled.
 */
#include "pages/messages/workbookexport.h"

#include "core/xlsxwriter.h"

#include <QCoreApplication>

#include <chrono>

namespace {

// Rows read ahead of the writer at most: what they hold in memory stays small whatever the export's length.
constexpr int maxQueuedRows = 20000;

} // namespace

WorkbookExport::WorkbookExport(const QString &path, const QString &sheetName, const QStringList &headers,
                               int readingSliceMs)
    : sliceMs(qMax(0, readingSliceMs))
{
    slice.start();
    // The thread starts at once and writes the header row before any batch arrives; path, name and
    // headers are captured by value.
    worker = std::thread([this, path, sheetName, headers] { run(path, sheetName, headers); });
}

WorkbookExport::~WorkbookExport()
{
    // After finish or cancel the thread has already been joined, so joinable is false and nothing
    // is joined twice.
    if (!finished)
        cancel();
    if (worker.joinable())
        worker.join();
}

void WorkbookExport::run(const QString &path, const QString &sheetName, const QStringList &headers)
{
    XlsxWriter book(path);
    bool ok = book.begin(sheetName) && book.addRow(headers);
    // A file that cannot be written ends the reading at once.
    if (!ok)
        failed = true;
    for (;;) {
        QVector<QStringList> batch;
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [this] { return !queue.empty() || ended || cancelled; });
            // A cancel stops at once even with batches queued; an end waits until the queue is
            // empty, so every batch handed over is written first.
            if (cancelled || (queue.empty() && ended))
                break;
            batch = std::move(queue.front());
            queue.pop_front();
            queuedRows -= batch.size();
        }
        // Wakes addRows, which may be waiting for the queue to shrink.
        changed.notify_all();
        // A cancel stops the writer within the batch it is on.
        for (int i = 0; ok && !failed && i < batch.size(); ++i)
            ok = book.addRow(batch.at(i));
        if (!ok)
            failed = true;
        // Atomic, so turn reads it for the progress without taking the mutex.
        rowsWritten += batch.size();
    }
    bool giveUp = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        giveUp = cancelled;
    }
    if (ok && !giveUp) {
        ok = book.commit();
    } else {
        book.cancel();
        ok = false;
    }
    std::lock_guard<std::mutex> lock(mutex);
    written = ok;
    error = book.errorString();
    done = true;
    changed.notify_all();
}

void WorkbookExport::turn()
{
    if (progress)
        progress(rowsWritten.load(), total);
    QCoreApplication::processEvents();
    slice.restart();
}

void WorkbookExport::keepAnswering()
{
    if (slice.elapsed() >= sliceMs)
        turn();
}

void WorkbookExport::waitFor(const std::function<bool()> &condition)
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Woken by the writer as it moves on; a slice at most, so the window gets its turns meanwhile.
            if (changed.wait_for(lock, std::chrono::milliseconds(qMax(1, sliceMs)), condition))
                return;
        }
        turn();
    }
}

bool WorkbookExport::addRows(QVector<QStringList> rows)
{
    if (finished || failed)
        return false;
    if (!rows.isEmpty()) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            queuedRows += rows.size();
            queue.push_back(std::move(rows));
        }
        changed.notify_all();
    }
    // Example: with 20000 rows queued and a batch of 500 added, queuedRows is 20500 and this waits
    // until the writer takes it down to 20000 or has stopped.
    waitFor([this] { return queuedRows <= maxQueuedRows || done; });
    keepAnswering();
    return !failed;
}

bool WorkbookExport::finish()
{
    if (finished)
        return false;
    if (failed) {
        cancel();
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
    }
    changed.notify_all();
    waitFor([this] { return done; });
    finished = true;
    if (progress)
        progress(rowsWritten.load(), total);
    worker.join();
    return written;
}

void WorkbookExport::cancel()
{
    if (finished)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        cancelled = true;
    }
    failed = true;
    changed.notify_all();
    finished = true;
    worker.join();
}

QString WorkbookExport::errorString() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return error;
}
