#pragma once
// What the page benchmarks watch in the station's event loop: when something has been painted, and the longest the
// loop went without turning.

#include "shell/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <chrono>

// Notes when a widget has been painted: its paint handled to the end.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *watched) : widget(watched) { widget->installEventFilter(this); }
    ~PaintWatch() override
    {
        if (widget)
            widget->removeEventFilter(this);
    }
    bool done = false;
    // When, taken at once: the loop that noticed may have gone on with other work in the same turn.
    std::chrono::steady_clock::time_point doneAt;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != widget || event->type() != QEvent::Paint || done)
            return false;
        // The widget paints now, within the same paint of its window; then the time is taken.
        widget->removeEventFilter(this);
        QCoreApplication::sendEvent(widget, event);
        done = true;
        doneAt = std::chrono::steady_clock::now();
        return true;
    }

private:
    QPointer<QWidget> widget;
};

// The longest the event loop went without turning, watched by a precise 1 ms timer.
class PassWatch : public QObject
{
public:
    PassWatch()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, this, [this] {
            longest = qMax(longest, clock.nsecsElapsed() / 1e6);
            clock.restart();
        });
        clock.start();
        timer.start();
    }
    void reset()
    {
        longest = 0;
        clock.restart();
    }
    double longest = 0;

private:
    QTimer timer;
    QElapsedTimer clock;
};

// Notes when the first Item of a page has been painted, from before the page is entered on: a page may put its view
// on screen within its entry, so the watch is made first and the time is taken in the paint itself.
template <typename Item> class ItemPaintWatch : public QObject
{
public:
    ItemPaintWatch(MainWindow &mainWindow, const QString &id) : window(mainWindow), pageId(id)
    {
        qApp->installEventFilter(this);
    }
    ~ItemPaintWatch() override { qApp->removeEventFilter(this); }
    bool done = false;
    std::chrono::steady_clock::time_point doneAt;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (done || event->type() != QEvent::Paint)
            return false;
        auto *item = qobject_cast<Item *>(watched);
        QWidget *page = item ? window.page(pageId) : nullptr;
        if (!page || !page->isAncestorOf(item))
            return false;
        // The item paints now, within the same paint of its window; then the time is taken.
        done = true;
        QCoreApplication::sendEvent(item, event);
        doneAt = std::chrono::steady_clock::now();
        return true;
    }

private:
    MainWindow &window;
    const QString pageId;
};
