// What a filter of the message log page costs the window when the range holds a great many calls: 3000 rooms with
// a wall panel each, 1,000,000 calls over the last seven days (--calls N for another count). The page is entered,
// then the Room filter is set to one room and back to "All Rooms" five times, then the type filter to alarms and
// back, then the status filter to "suspend" and back. Each change runs until its list is listed to the end and the
// window has been idle a while. Prints "name value" lines:
//   open_longest_pass_ms          the longest pass of the window's thread from the entry until the list is listed
//   room_longest_pass_ms          the longest pass over the five changes to a room
//   all_rooms_longest_pass_ms     the longest pass over the five changes back to "All Rooms"
//   type_longest_pass_ms          the longest pass of the change to alarms (and back: type_back_...)
//   status_longest_pass_ms        the longest pass of the change to "suspend" (and back: status_back_...)
//   filter_longest_pass_ms        the longest of all the filter changes
//   room_first_rows_ms            the change to a room until its first rows are painted (the slowest of five)
//   rows_equal_sql                1 when every list had as many rows as plain SQL counts for its filter, else 0
// A pass is the time the event loop went without turning, watched by a 1 ms timer (loopwatches.h). To see the
// station on a busy front-desk PC, run it on one CPU beside two busy loops on the same CPU, so that it gets a third
// of it, e.g.:
//     taskset -c 3 sh -c 'while :; do :; done' & taskset -c 3 sh -c 'while :; do :; done' &
//     QT_QPA_PLATFORM=offscreen taskset -c 3 build-release/bench/bench_messagefilters
// --smoke runs 30 rooms with 3000 calls.

#include "bench/benchmode.h"
#include "bench/loopwatches.h"
#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "model/projectreadwatch.h"
#include "pages/messages/messagerowsview.h"
#include "pages/messages/pagemessage.h"
#include "resources/stationresources.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using benchmode::runFor;
using benchmode::runUntil;

void print(const char *name, double value)
{
    std::printf("%s %.1f\n", name, value);
    std::fflush(stdout);
}

// Calls spread over the last seven days (less a minute), oldest first as they are logged, written in one statement.
void addCalls(int rooms, int calls)
{
    const qint64 span = 7 * 24 * 3600 - 60;
    const bool ok = gDatabase.execSql(
        "with recursive n(i) as (select 0 union all select i+1 from n where i<?) "
        "insert into tbl_message_log(message_id,message_type,message_status,panel_id,room_id,message_log_remark,"
        "recv_time,deal_time) "
        "select case when i%5=0 then ? else ? end, i%5=0, case when i%3=0 then 3 when i%7=0 then 1 else 0 end, "
        "1+(i*7)%?, 1+(i*7)%?, '', strftime('%Y-%m-%d %H:%M:%S','now','localtime','-'||(?*i/?+30)||' seconds'), '' "
        "from n order by i desc",
        {calls - 1, projectfixture::guestAlarmMessage, projectfixture::guestServiceMessage, rooms, rooms, span, calls});
    if (!ok)
        qFatal("the message log could not be written: %s", qPrintable(gDatabase.lastErrorText()));
}

// How many rows plain SQL lists for the page's filters now.
int sqlCount(QComboBox *type, QComboBox *status, QComboBox *room, const QString &from, const QString &to)
{
    QString sql = "select count(*) from tbl_message_log where recv_time>=? and recv_time<=? and typeof(id)='integer'";
    QVariantList values = {from, to};
    if (type->currentData().toInt() != 255) {
        sql += " and message_type=?";
        values << type->currentData().toInt();
    }
    if (status->currentData().toInt() != 255) {
        sql += " and message_status=?";
        values << status->currentData().toInt();
    }
    if (room->currentData().toInt() != 0) {
        sql += " and room_id=?";
        values << room->currentData().toInt();
    }
    QSqlQuery query = gDatabase.querySql(sql, values);
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    const bool smoke = benchmode::smoke(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir home;
    testenv::useFreshHome(home);
    gAppDirPath = home.path();
    gScreenWidth = 1920;
    initStationResources();

    const QStringList args = app.arguments();
    const int rooms = smoke ? 30 : 3000;
    int calls = smoke ? 3000 : 1000000;
    const int at = args.indexOf("--calls");
    if (at > 0)
        calls = args.value(at + 1).toInt();

    projectfixture::openFreshDatabase(QDir(home.path()).filePath("bench.db3"));
    projectfixture::Hotel hotel;
    hotel.rooms = rooms;
    hotel.lightsPerRoom = 1;
    if (!projectfixture::addHotel(hotel) || !projectfixture::addGuestMessages())
        qFatal("the hotel could not be written: %s", qPrintable(gDatabase.lastErrorText()));
    addCalls(rooms, calls);

    ProjectReadWatch readWatch;
    PageMessage page("Message", "Message", readWatch, nullptr);
    page.resize(1920, 1000);
    page.show();
    QCoreApplication::processEvents();

    auto *type = page.findChild<QComboBox *>("comboBoxType");
    auto *status = page.findChild<QComboBox *>("comboBoxStatus");
    auto *room = page.findChild<QComboBox *>("comboBoxRoom");
    MessageRowsView *view = page.rowsView();
    const QString from = QDateTime::currentDateTime().addDays(-7).addSecs(-60).toString("yyyy-MM-dd HH:mm:ss");
    const QString to = QDateTime::currentDateTime().addSecs(60).toString("yyyy-MM-dd HH:mm:ss");
    bool rowsEqual = true;

    PassWatch watch;
    emit gBroadcastSocket.signalsPageEnter(QString(), QString());
    runUntil([&] { return page.isListed() && room->count() > 1; }, 600000);
    runFor(300);
    print("open_longest_pass_ms", watch.longest);

    // The range the page shows, a minute wider on either side: every call of the bench lies well inside it.
    const auto widenRange = [&] {
        auto *start = page.findChild<QDateTimeEdit *>("dateTimeEditStart");
        auto *end = page.findChild<QDateTimeEdit *>("dateTimeEditEnd");
        start->setDateTime(QDateTime::fromString(from, "yyyy-MM-dd HH:mm:ss"));
        end->setDateTime(QDateTime::fromString(to, "yyyy-MM-dd HH:mm:ss"));
        runUntil([&] { return page.isListed(); }, 600000);
        runFor(300);
    };
    widenRange();

    // Sets box to index; the longest pass until the list is listed and the window has been idle a while.
    const auto change = [&](QComboBox *box, int index, double *firstRowsMs = nullptr) {
        const int paintedBefore = view->rowsPainted();
        QElapsedTimer clock;
        watch.reset();
        clock.start();
        box->setCurrentIndex(index);
        if (firstRowsMs) {
            runUntil([&] { return view->rowsPainted() > paintedBefore || page.listedCount() == 0; }, 600000);
            *firstRowsMs = qMax(*firstRowsMs, clock.nsecsElapsed() / 1e6);
        }
        runUntil([&] { return page.isListed(); }, 600000);
        runFor(300);
        const int expected = sqlCount(type, status, room, from, to);
        if (page.listedCount() != expected) {
            std::fprintf(stderr, "listed %d rows where SQL counts %d\n", page.listedCount(), expected);
            rowsEqual = false;
        }
        return watch.longest;
    };

    double toRoom = 0;
    double toAll = 0;
    double firstRows = 0;
    for (int i = 0; i < 5; ++i) {
        toRoom = qMax(toRoom, change(room, 1 + (rooms / 2 + 37 * i) % rooms, &firstRows));
        toAll = qMax(toAll, change(room, 0));
    }
    const double toType = change(type, 2);
    const double typeBack = change(type, 0);
    const double toStatus = change(status, 1);
    const double statusBack = change(status, 0);
    print("room_longest_pass_ms", toRoom);
    print("all_rooms_longest_pass_ms", toAll);
    print("type_longest_pass_ms", toType);
    print("type_back_longest_pass_ms", typeBack);
    print("status_longest_pass_ms", toStatus);
    print("status_back_longest_pass_ms", statusBack);
    print("filter_longest_pass_ms",
          qMax(qMax(qMax(toRoom, toAll), qMax(toType, typeBack)), qMax(toStatus, statusBack)));
    print("room_first_rows_ms", firstRows);
    print("rows_equal_sql", rowsEqual ? 1 : 0);
    gDatabase.close();
    return rowsEqual ? 0 : 1;
}
