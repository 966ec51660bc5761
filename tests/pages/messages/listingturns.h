#pragma once
// Watches a log page list turn by turn. Whenever the station's connection starts reading a slice, a timer due at once
// is started (unless one is still waiting): what the page had listed then and when that timer ran is kept, so that a
// test can tell whether the page's next turn ran ahead of the timers that came due during the one before.

#include "tests/support/statementwatch.h"

#include <QPair>
#include <QTimer>
#include <QVector>

#include <functional>

class ListingTurns
{
public:
    explicit ListingTurns(std::function<int()> listedCount)
        : listed(std::move(listedCount)), slices("select rowid,", [this] {
              if (!dueAtOnce.isActive()) {
                  listedWhenDue = listed();
                  dueAtOnce.start();
              }
          })
    {
        dueAtOnce.setSingleShot(true);
        dueAtOnce.setInterval(0);
        QObject::connect(&dueAtOnce, &QTimer::timeout, [this] { timers.append({listedWhenDue, listed()}); });
    }

    // False when the station's connection could not be watched: the test cannot go on.
    bool isWatching() const { return slices.isWatching(); }
    // For each timer: what was listed when it came due, and when it ran.
    const QVector<QPair<int, int>> &seen() const { return timers; }

private:
    const std::function<int()> listed;
    QTimer dueAtOnce;
    int listedWhenDue = 0;
    QVector<QPair<int, int>> timers;
    const StatementWatch slices;
};
