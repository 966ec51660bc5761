#pragma once
// Notes when the first Item of a page has been painted, from before the page is entered on: a page may put its view
// on screen within its entry, so the watch is made first and the time is taken in the paint itself.

#include "shell/mainwindow.h"

#include <QApplication>
#include <QEvent>

#include <chrono>

template <typename Item> class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(MainWindow &mainWindow, const QString &id) : window(mainWindow), pageId(id)
    {
        qApp->installEventFilter(this);
    }
    ~FirstPaintWatch() override { qApp->removeEventFilter(this); }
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
