// What the station holds per call of a long run. The strip lists every call announced during the run, so each
// call the hotel makes stays in the guest-message model, in the strip's part of it and (for an alarm) in the alarm
// queue until the project changes. A mixed run as the guest-request code feeds them: services and alarms (one in
// five), a call the project could not store at once and stored a moment later (one in twenty), a remark now and
// then, and about a third of the calls dealt with a little later (status, remark and deal time come back from the
// hub). The strip is shown, as below the home page.
//   calls                         the calls announced after the warm-up
//   rss_bytes_per_stored_call     what they added to the resident memory, per call (freed memory given back first)
//   strip_rows, strip_widgets     the strip's rows, and how many widgets the strip holds for them (none: a view
//                                 paints them)
//   alarm_queue                   the alarms queued in the dialog
//
//     scripts/netns-run build-release/bench/bench_callmemory [--smoke] [--calls N] [--minutes M --rate R]
// By default 100,000 calls are announced as fast as the event loop takes them (a busy hotel's months in a minute);
// --minutes runs the mix at R calls a second (3 by default) for M minutes instead, as a station would see it.
// --smoke announces 3,000.

#include "bench/benchmode.h"
#include "core/cppsqlite3db.h"
#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "devicelink/messagerecords.h"
#include "model/guestmessagemodel.h"
#include "model/projectreadwatch.h"
#include "pages/messages/messagebar.h"
#include "pages/messages/messageitem.h"
#include "tests/support/processmemory.h"
#include "tests/support/projectfixture.h"
#include "tests/support/testenv.h"
#include "tests/support/testtones.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int serviceMessage = projectfixture::guestServiceMessage;
constexpr int alarmMessage = projectfixture::guestAlarmMessage;
constexpr int rooms = 300;

void makeProject(const QString &path)
{
    projectfixture::openFreshDatabase(path);
    projectfixture::Hotel hotel;
    hotel.rooms = rooms;
    hotel.lightsPerRoom = 1;
    if (!projectfixture::addHotel(hotel) || !projectfixture::addGuestMessages())
        qFatal("the hotel could not be written: %s", qPrintable(gDatabase.lastErrorText()));
}

messageRecord callOf(int number)
{
    messageRecord record;
    std::memset(&record, 0, sizeof record);
    const int room = 1 + (number * 7) % rooms;
    const bool alarm = number % 5 == 0;
    record.id = number;
    record.message_id = alarm ? alarmMessage : serviceMessage;
    record.message_type = alarm ? 1 : 0;
    record.panel_id = room;
    record.room_id = room;
    copyRecordText(record.recv_time, QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"));
    if (number % 50 == 0)
        copyRecordText(record.message_log_remark, QStringLiteral("Extra towels, please"));
    return record;
}

// One call of the mix, and the dealing of one made ten calls before.
void announce(GuestMessageModel &model, int number)
{
    const messageRecord record = callOf(number);
    if (number % 20 == 0)
        model.markStored(model.announceUnsaved(record), record);
    else
        model.announceStored(record);
    const int earlier = number - 10;
    if (earlier > 0 && earlier % 3 == 0) {
        messageRecord dealt = callOf(earlier);
        dealt.message_status = 2;
        copyRecordText(dealt.deal_time, QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"));
        if (earlier % 30 == 0)
            copyRecordText(dealt.message_log_remark, QStringLiteral("Done by the night shift"));
        emit gBroadcastSocket.signalsUpdateMessage(dealt);
    }
}

qint64 heldKb()
{
    malloc_trim(0);
    return residentKb();
}

int argValue(int argc, char **argv, const char *name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return std::atoi(argv[i + 1]);
    }
    return fallback;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    testenv::useFreshHome(home);
    QApplication app(argc, argv);
    const bool smokeRun = benchmode::smoke(argc, argv);
    const int minutes = argValue(argc, argv, "--minutes", 0);
    const int rate = qMax(1, argValue(argc, argv, "--rate", 3));
    const int calls = minutes > 0 ? minutes * 60 * rate : argValue(argc, argv, "--calls", smokeRun ? 3000 : 100000);

    makeProject(QDir(home.path()).filePath("hotel.db3"));
    ProjectReadWatch readWatch;
    GuestMessageModel model(readWatch);
    MessageBar bar(&model, testtones::station(), nullptr);
    bar.resize(1280, 240);
    bar.show();

    const int warmUp = smokeRun ? 300 : 2000;
    int number = 1;
    for (; number <= warmUp; ++number) {
        announce(model, number);
        if (number % 100 == 0)
            QCoreApplication::processEvents();
    }
    benchmode::runFor(200);
    const qint64 before = heldKb();

    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < calls; ++i, ++number) {
        announce(model, number);
        if (minutes > 0) {
            // The next call is due at its place in the run.
            const qint64 due = qint64(i + 1) * 1000 / rate;
            benchmode::runUntil([&] { return clock.elapsed() >= due; }, int(qMax<qint64>(0, due - clock.elapsed())));
        } else if (i % 100 == 0) {
            QCoreApplication::processEvents();
        }
    }
    benchmode::runFor(200);
    const qint64 after = heldKb();

    std::printf("calls %d\n", calls);
    std::printf("rss_bytes_per_stored_call %.0f\n", double(after - before) * 1024.0 / double(calls));
    std::printf("strip_rows %d\n", bar.rowCount());
    std::printf("strip_widgets %d\n", int(bar.findChildren<MessageItem *>().size()));
    std::printf("alarm_queue %d\n", bar.alarmDialog().queue().rowCount());
    return bar.rowCount() == warmUp + calls ? 0 : 1;
}
