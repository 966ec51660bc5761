// How fast the station takes in bus traffic, as staff run it: the main window shown on Home with its message
// strip, a hotel of 3000 rooms with a wall panel each, alarm and service messages configured, and its link
// in-process against simulated wall panels (UDP) and a cloud server (TCP), driven from threads of their own so
// that the peers keep their pace whatever the station does; the wall panels and a collector of the answers, bound
// beside the station on the bus port, run in a process of their own. Run inside scripts/netns-run on a Release build;
// prints "name value" lines.
//
//   bench_intake [--seconds N] [--alarm-rate R] [--flood-rate R] [--lock-seconds L] [--no-lock] [--one-busy-cpu]
//                [--bursts-only] [--no-open-calls] [--smoke]
//   bench_intake --hold-gui S [--alarm-rate R]
//   bench_intake --stall S [--alarm-rate R] [--after A]
//   bench_intake --two-writers S
//   bench_intake --memory-minutes M [--call-rate R] [--smoke]
//   bench_intake --crash [--rounds K] [--alarm-rate R] [--blocked-journal]
//   bench_intake --start-under-lock [--lock-seconds L] [--alarms A]
//   bench_intake --process-cpu S [--alarm-rate R] [--rounds K] [--station PROGRAM]
//
// The window is off screen unless a platform is chosen; as staff see it, on a virtual X display:
//   scripts/netns-run xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb build-release/bench/bench_intake
//
// First, rss_mb_per_10k_open_calls: the resident memory the station holds for the day's stored open calls (20,000
// of them, left open in the log, read as the project is taken up again with Home shown), per 10,000 calls; the
// calls stay open for what follows (--no-open-calls leaves them out).
// The alarm burst is held for N seconds (20) at R alarms a second (3500), each from the next room's panel; the
// flood of frames from a panel the project does not know follows at once, N seconds at its rate (25000).
// longest_stall_ms is the longest the station's loop went without turning during both; longest_stall_idle_ms is
// the same watch over as long a time just before, with nothing sent: what the machine itself holds a process up
// (a virtual machine's pauses show there), below which the busy figure cannot go. With BENCH_VERBOSE set, each
// burst's counts and each pause over 40 ms go to stderr. cpu_us_per_alarm is the station thread's CPU time per
// alarm logged in the burst, process_cpu_us_per_alarm that of all its threads. Before it, seven rounds of 2 s of frames
// of a panel the project does not know (the answer alone) and 2 s of alarms, both at the alarms' rate, in turns:
// cpu_us_per_answer and cpu_us_per_alarm_in_turns are the medians of those parts, alarm_cost_over_answer the median of
// the rounds' own ratios (alarm_cost_over_answer_range their spread), burst_cost_over_answer cpu_us_per_alarm over the
// answer. alarm_socket_drops and flood_socket_drops are the datagrams the station's sockets dropped meanwhile, as the
// system counts them; collector_drops those of the collector itself (0 for the counts to hold). A second alarm burst
// follows with another program holding the project file for L seconds (20) from a second into it:
// longest_stall_under_lock_ms, alarms_stored_after_lock (on disk 30 s after the lock ended),
// alarms_lossless_per_s_under_lock and how many calls the guest call journal held at most; --no-lock leaves it out.
// --one-busy-cpu runs the station on one CPU beside two spinning processes. --smoke runs it small: 30 rooms, bursts
// of one second at 100 alarms and 500 frames a second, one step of each ladder and a short device log.
//
// The other modes print only their own figures:
// --hold-gui S: alarms at R a second (200) for S + 3 seconds while, a second into them, the window's thread is held
// by S seconds (5) of synchronous work, as a page or an export that builds everything at once holds it. Each answer
// is matched to its alarm in order: answer_delay_p50_ms, answer_delay_p99_ms and answer_delay_max_ms from the
// alarm's send to the kernel's stamp on its answer, answers_over_250ms, and alarms_stored_after_hold (on disk within
// 30 s after).
// --stall S: alarms at R a second (3500) while the window's thread is held for S seconds (40), then A alarms (20):
// stall_alarms_answered, stall_alarms_stored_while_running (within 60 s of the hold's end), what a restart would
// store (stored and still in the journal), the calls kept in the journal alone meanwhile and the peak resident memory.
// --two-writers S: the answering thread and the GUI thread append to one journal for S seconds (the GUI thread with a
// sync after each of its own): records written against records read back, and the answering thread's append times.
// --memory-minutes M: a run of months as M minutes (20) of it show it, calls at R a second (3) from the wall panels
// in a mix of services and alarms, a third of them dealt with a little later, on a project whose log holds 100,000
// calls of the last 20 days: the resident memory the station adds per call stored (rss_bytes_per_stored_call), and
// whether every call was stored and listed (memoryFigures).
// --crash: the station as staff run it (the program itself, a process of its own on the same hotel) takes a burst of
// alarms at R a second (3500) and is ended a second into it, K times (3) by kill -9 and K times by SIGTERM, then
// started again: for each round the calls answered, those on disk once the new start has written what it kept, and
// answered_not_on_disk (their difference); for SIGTERM the exit status as well. --blocked-journal puts a folder
// where the project's journal goes before the first start, so that the journal is written at its second place.
// --process-cpu S: the station as staff run it (the program, a process of its own, or another build's PROGRAM to
// compare with) takes K rounds (5) of S seconds (4) of frames of a panel the project does not know (the answer
// alone), then S seconds of alarms, both at R a second (3500): the medians of the whole process's CPU time (every
// thread, less its idle use) per answer and per alarm, process_cpu_us_per_answer and process_cpu_us_per_alarm, and
// of the rounds' ratios, process_alarm_over_answer.
// --start-under-lock: another program holds the project exclusively for L seconds (20) while the station starts;
// A alarms (80) are sent during the lock: alarms_answered_under_lock_at_start and, 60 s at most after the lock
// ended, alarms_stored_after_lock_at_start.

#include "app/pagetable.h"
#include "bench/benchmode.h"
#include "core/appsettings.h"
#include "core/calljournal.h"
#include "core/cppsqlite3db.h"
#include "core/databaseinit.h"
#include "core/devicelog.h"
#include "core/globals.h"
#include "core/idlememory.h"
#include "core/messagerecord.h"
#include "core/messagestore.h"
#include "core/projectlist.h"
#include "core/sqltransaction.h"
#include "devicelink/broadcastsocket.h"
#include "model/framedispatcher.h"
#include "model/guestcalls.h"
#include "model/guestmessagemodel.h"
#include "model/guestrequests.h"
#include "model/messagedealing.h"
#include "model/projectreadwatch.h"
#include "model/projectswitch.h"
#include "pages/messages/messagebar.h"
#include "shell/mainwindow.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/processmemory.h"
#include "tests/support/simulateddevice.h"
#include "tests/support/testdisk.h"
#include "tests/support/testenv.h"
#include "tests/support/testpages.h"
#include "tests/support/testtones.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sqlite3.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include <sys/resource.h>

namespace {

constexpr quint8 stationSubnet = 1;
constexpr quint8 stationDevice = 254;
constexpr quint8 strangerSubnet = 200; // a panel the project does not know
constexpr quint8 strangerDevice = 77;
constexpr int alarmSwitch = 6;
constexpr int serviceSwitch = 5;
// The hotel's alarm and service messages, on those switches.
constexpr int alarmMessage = 12;
constexpr int serviceMessage = 11;
int hotelRooms = 3000;
bool smokeRun = false;

// The wall panel of room i (0-based): 250 panels to a subnet, clear of the station's own address.
quint8 panelSubnetOf(int i)
{
    return quint8(1 + i / 250);
}
quint8 panelDeviceOf(int i)
{
    return quint8(1 + i % 250);
}
const char *const hostIp = "127.0.0.2";

using Clock = std::chrono::steady_clock;

// With --one-busy-cpu the station runs on CPU 0 alone beside two busy processes, as on a PC that is doing other
// work; the simulated peers keep the other CPUs, so that they are not what falls behind.
bool oneBusyCpu = false;

void pinTo(bool stationCpu)
{
    if (!oneBusyCpu)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cpus = int(std::thread::hardware_concurrency());
    if (stationCpu || cpus < 2) {
        CPU_SET(0, &set);
    } else {
        for (int i = 1; i < cpus; ++i)
            CPU_SET(i, &set);
    }
    sched_setaffinity(0, sizeof set, &set);
}

// Two processes spinning on the station's CPU until the bench ends.
void startBurners()
{
    for (int i = 0; i < 2; ++i) {
        if (::fork() == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            pinTo(true);
            for (volatile unsigned long n = 0;; ++n) {
            }
        }
    }
}

// CPU time of the calling thread, in microseconds.
double threadCpuUs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

// CPU time of every thread of the process (the station's, whichever thread does the work), in microseconds.
double processCpuUs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

void print(const char *name, double value)
{
    std::printf("%s %.0f\n", name, value);
    std::fflush(stdout);
}

using benchmode::runFor;
using benchmode::runUntil;

bool isAnswer(const quint8 *p, qint64 n)
{
    return n >= 27 && p[14] == 0xAA && p[15] == 0xAA && p[19] == 0xCC && p[20] == 0xC2 && p[21] == 0xE0 &&
           p[22] == 0x1D;
}

// What the wall panels and the answer collector share with the bench: a file both map. The bench writes the
// frames and a command; the panel process sends them and counts the answers it hears.
struct PeerShared
{
    enum { MaxFrames = 4096, SlotBytes = 128, MaxStamps = 16384 };
    std::atomic<long> command;  // sequence number of the last command given
    std::atomic<long> finished; // sequence number of the last command whose frames are all sent
    std::atomic<long> answers;
    std::atomic<long long> lastAnswerNs; // kernel stamp of the last answer (CLOCK_REALTIME)
    std::atomic<long long> firstSendNs;  // when the last command's first frame went out (CLOCK_REALTIME)
    std::atomic<long> collectorDrops;    // datagrams the collector's own socket dropped
    std::atomic<int> ready;
    std::atomic<int> quit;
    unsigned long collectorInode;
    long count;
    double rate;
    int frameCount;
    int frameLength[MaxFrames];
    char frames[MaxFrames][SlotBytes];
    // For the delay of each answer: the answers counted when the last command began, the time each of its frames was
    // sent (frame i at i % MaxStamps) and the kernel's stamp on each answer heard (answer n at n % MaxStamps).
    std::atomic<long> answersAtStart;
    long long sendNs[MaxStamps];
    long long answerNs[MaxStamps];
};

long long realtimeNs()
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

PeerShared *mapShared(const QString &path, bool create)
{
    const int fd = ::open(path.toLocal8Bit().constData(), create ? (O_RDWR | O_CREAT | O_TRUNC) : O_RDWR, 0600);
    if (fd < 0 || (create && ::ftruncate(fd, sizeof(PeerShared)) != 0))
        qFatal("the peers' shared file could not be made");
    void *p = ::mmap(nullptr, sizeof(PeerShared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED)
        qFatal("the peers' shared file could not be mapped");
    return static_cast<PeerShared *>(p);
}

// The wall panels and the collector, in a process of their own (bench_intake --panel-peer FILE): the sender uses a
// plain socket with the system's default buffers and sends at an even pace; the collector is bound to the bus port
// beside the station, as another listener on the bus, and counts the answers the station broadcasts.
int runPanelPeer(const QString &path)
{
    pinTo(false);
    PeerShared *shared = mapShared(path, false);

    const int listenFd = ::socket(AF_INET, SOCK_DGRAM, 0);
    int one = 1;
    ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The collector is the measuring instrument: it must not be what drops (its drops are reported).
    int size = 8 * 1024 * 1024;
    if (::setsockopt(listenFd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
        ::setsockopt(listenFd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    ::setsockopt(listenFd, SOL_SOCKET, SO_RXQ_OVFL, &one, sizeof one);
    ::setsockopt(listenFd, SOL_SOCKET, SO_TIMESTAMPNS, &one, sizeof one);
    timeval tv = {0, 50000};
    ::setsockopt(listenFd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(BroadcastSocket::UdpPort);
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(listenFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0)
        qFatal("the collector could not bind the bus port");
    struct stat st = {};
    ::fstat(listenFd, &st);
    shared->collectorInode = static_cast<unsigned long>(st.st_ino);

    const int sendFd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ::setsockopt(sendFd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    addr.sin_port = 0;
    addr.sin_addr.s_addr = htonl(0x7F000003); // 127.0.0.3
    ::bind(sendFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);

    std::thread collector([&] {
        quint8 buf[8192];
        char control[256];
        while (!shared->quit) {
            iovec iov = {buf, sizeof buf};
            msghdr msg = {};
            msg.msg_iov = &iov;
            msg.msg_iovlen = 1;
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            const ssize_t n = ::recvmsg(listenFd, &msg, 0);
            if (n <= 0 || !isAnswer(buf, n))
                continue;
            long long stampNs = 0;
            for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
                if (c->cmsg_level != SOL_SOCKET)
                    continue;
                if (c->cmsg_type == SO_TIMESTAMPNS) {
                    timespec ts;
                    std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
                    stampNs = static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
                    shared->lastAnswerNs = stampNs;
                } else if (c->cmsg_type == SO_RXQ_OVFL) {
                    quint32 drops = 0;
                    std::memcpy(&drops, CMSG_DATA(c), sizeof drops);
                    shared->collectorDrops = long(drops);
                }
            }
            shared->answerNs[shared->answers % PeerShared::MaxStamps] = stampNs;
            ++shared->answers;
        }
    });
    shared->ready = 1;

    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(BroadcastSocket::UdpPort);
    to.sin_addr.s_addr = htonl(0x7FFFFFFF); // 127.255.255.255, as a panel broadcasts
    long done = 0;
    while (!shared->quit) {
        const long command = shared->command;
        if (command == done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const long count = shared->count;
        const double rate = shared->rate;
        const int frames = qMax(1, shared->frameCount);
        shared->answersAtStart = long(shared->answers);
        shared->firstSendNs = realtimeNs();
        const auto begin = Clock::now();
        for (long i = 0; i < count && !shared->quit; ++i) {
            // Evenly paced: asleep until shortly before the frame is due, the rest waited out awake.
            const auto due = begin + std::chrono::nanoseconds(qint64(1e9 * double(i) / rate));
            if (due - Clock::now() > std::chrono::microseconds(200))
                std::this_thread::sleep_until(due - std::chrono::microseconds(100));
            while (Clock::now() < due) {
            }
            const int k = int(i % frames);
            shared->sendNs[i % PeerShared::MaxStamps] = realtimeNs();
            ::sendto(sendFd, shared->frames[k], size_t(shared->frameLength[k]), 0, reinterpret_cast<sockaddr *>(&to),
                     sizeof to);
        }
        done = command;
        shared->finished = command;
    }
    collector.join();
    ::close(listenFd);
    ::close(sendFd);
    return 0;
}

// The bench's side of the panel process.
class PanelPeer
{
public:
    explicit PanelPeer(const QString &program)
    {
        path = QDir::temp().filePath(QString("bench_intake_peer_%1").arg(::getpid()));
        shared = mapShared(path, true);
        process.setProgram(program);
        QStringList args{"--panel-peer", path};
        if (oneBusyCpu)
            args << "--one-busy-cpu";
        process.setArguments(args);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start();
        QElapsedTimer timer;
        timer.start();
        while (!shared->ready && timer.elapsed() < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!shared->ready)
            qFatal("the panel process did not start");
    }
    ~PanelPeer()
    {
        shared->quit = 1;
        process.waitForFinished(5000);
        ::munmap(shared, sizeof(PeerShared));
        QFile::remove(path);
    }

    void start(const QByteArray &frame, long count, double rate) { start(QList<QByteArray>{frame}, count, rate); }
    // Sends count frames at rate per second, taking the frames in turn.
    void start(const QList<QByteArray> &frames, long count, double rate)
    {
        const int n = qMin(int(frames.size()), int(PeerShared::MaxFrames));
        for (int i = 0; i < n; ++i) {
            const QByteArray &f = frames.at(i);
            Q_ASSERT(f.size() <= PeerShared::SlotBytes);
            std::memcpy(shared->frames[i], f.constData(), size_t(f.size()));
            shared->frameLength[i] = f.size();
        }
        shared->frameCount = n;
        shared->count = count;
        shared->rate = rate;
        ++issued;
        shared->command = issued;
    }
    void join()
    {
        while (shared->finished != issued && !shared->quit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    long answerCount() const { return shared->answers; }
    bool isFinished() const { return shared->finished == issued; }
    // Seconds from the first frame of the last command to the kernel's stamp on the last answer heard.
    double secondsToLastAnswer() const { return double(shared->lastAnswerNs - shared->firstSendNs) / 1e9; }
    long collectorDrops() const { return shared->collectorDrops; }
    // Milliseconds from the send of frame i of the last command to the stamp on the answer heard in its place (the
    // station answers in the order the frames came), or -1 when that answer was not heard.
    double answerDelayMs(long i) const
    {
        const long n = shared->answersAtStart + i;
        if (i >= PeerShared::MaxStamps || n >= shared->answers)
            return -1;
        return double(shared->answerNs[n % PeerShared::MaxStamps] - shared->sendNs[i % PeerShared::MaxStamps]) / 1e6;
    }
    // True when a socket other than the collector's is bound to the bus port: a station listens.
    bool stationBound() const
    {
        QFile file("/proc/net/udp");
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> f = line.simplified().split(' ');
            if (f.size() >= 13 &&
                f.at(1).endsWith(QByteArray(":") + QByteArray::number(BroadcastSocket::UdpPort, 16).toUpper()) &&
                f.at(9).toULong() != shared->collectorInode)
                return true;
        }
        return false;
    }
    // Datagrams dropped so far by the other sockets bound to the bus port (the station's), as the system counts them.
    long stationSocketDrops() const
    {
        QFile file("/proc/net/udp");
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        long drops = 0;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> f = line.simplified().split(' ');
            if (f.size() < 13 ||
                !f.at(1).endsWith(QByteArray(":") + QByteArray::number(BroadcastSocket::UdpPort, 16).toUpper()))
                continue;
            if (f.at(9).toULong() == shared->collectorInode)
                continue;
            drops += f.last().toLong();
        }
        return drops;
    }

private:
    QString path;
    PeerShared *shared = nullptr;
    QProcess process;
    long issued = 0;
};

// A cloud server on its own threads: accepts the station, writes frames back to back at a pace and counts the
// answers coming back on the connection.
class CloudPeer
{
public:
    CloudPeer()
    {
        listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(BroadcastSocket::TcpPort);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listenFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(listenFd, 4);
        acceptor = std::thread([this] {
            client = ::accept(listenFd, nullptr, nullptr);
            QByteArray stream;
            char buf[65536];
            while (!stopping) {
                const ssize_t n = ::recv(client, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                stream.append(buf, int(n));
                // Whole frames only; the login packets between them are skipped.
                int at = 0;
                for (;;) {
                    const int lead = stream.indexOf("VOVUZAVIZE", at + 4);
                    if (lead < 0 || lead - 4 + 17 > stream.size())
                        break;
                    const int start = lead - 4;
                    const int length = 16 + quint8(stream.at(start + 16));
                    if (start + length > stream.size())
                        break;
                    if (isAnswer(reinterpret_cast<const quint8 *>(stream.constData()) + start, length))
                        ++answers;
                    at = start + length;
                }
                stream.remove(0, at);
            }
        });
    }
    ~CloudPeer()
    {
        stopping = true;
        if (client >= 0)
            ::shutdown(client, SHUT_RDWR);
        ::shutdown(listenFd, SHUT_RDWR);
        acceptor.join();
        if (sender.joinable())
            sender.join();
        ::close(listenFd);
        if (client >= 0)
            ::close(client);
    }

    void start(const QByteArray &frame, long count, double rate)
    {
        finished = false;
        sender = std::thread([this, frame, count, rate] {
            const auto begin = Clock::now();
            long sent = 0;
            QByteArray burst;
            while (sent < count) {
                const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
                const long due = qMin(count, long(elapsed * rate) + 1);
                burst.clear();
                for (; sent < due; ++sent)
                    burst.append(frame);
                for (int written = 0; written < burst.size();) {
                    const ssize_t n = ::send(client, burst.constData() + written, size_t(burst.size() - written), 0);
                    if (n <= 0)
                        return;
                    written += int(n);
                }
            }
            finished = true;
        });
    }
    void join() { sender.join(); }
    bool connected() const { return client >= 0; }
    long answerCount() const { return answers; }
    bool isFinished() const { return finished; }

    std::atomic<long> answers{0};
    std::atomic<bool> finished{false};

private:
    int listenFd = -1;
    std::atomic<int> client{-1};
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    std::thread sender;
};

int messageLogRows()
{
    QSqlQuery q = gDatabase.querySql("select count(*) from tbl_message_log");
    return q.next() ? q.value(0).toInt() : -1;
}

// One step: count frames at rate; lossless when every frame was answered (and, with rows, logged) by the time
// the station has been idle for a moment after the last one.
template <typename Peer> bool lossless(Peer &peer, const QByteArray &frame, double rate, bool countRows)
{
    const long count = qMax(200L, long(rate)); // about a second of traffic
    const long answersBefore = peer.answerCount();
    const int rowsBefore = countRows ? messageLogRows() : 0;
    peer.start(frame, count, rate);
    runUntil([&] { return peer.isFinished(); }, 60000);
    peer.join();
    runUntil([&] { return peer.answerCount() - answersBefore >= count; }, 1000);
    runFor(100);
    const bool answered = peer.answerCount() - answersBefore == count;
    const bool logged = !countRows || messageLogRows() - rowsBefore == count;
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
        std::fprintf(stderr, "rate %.0f: %ld sent, %ld answered, %d logged\n", rate, count,
                     long(peer.answerCount() - answersBefore), countRows ? messageLogRows() - rowsBefore : 0);
    return answered && logged;
}

// The highest rate of the ladder at which nothing was lost (each step tried twice before giving up).
template <typename Peer> double losslessRate(Peer &peer, const QByteArray &frame, bool countRows)
{
    static const double ladder[] = {1000, 2000, 3500, 5000, 7500, 10000, 15000, 20000, 25000, 30000, 40000, 50000};
    double best = 0;
    for (double rate : ladder) {
        if (!lossless(peer, frame, rate, countRows) && !lossless(peer, frame, rate, countRows))
            break;
        best = rate;
        if (smokeRun)
            break;
    }
    return best;
}

// Measures the longest gap between the ticks of a 5 ms timer, beyond its interval, while the station runs its
// own kind of loop (as its exec() runs it).
class StallWatch
{
public:
    StallWatch()
    {
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            if (last >= 0) {
                longest = qMax(longest, now - last);
                // Each pause over 40 ms, at the machine's monotonic time, to be found again in a profile.
                if (now - last > 40000000 && verbose) {
                    timespec ts;
                    clock_gettime(CLOCK_MONOTONIC, &ts);
                    std::fprintf(stderr, "pause of %.1f ms ending at %ld.%06ld\n", double(now - last) / 1e6,
                                 long(ts.tv_sec), long(ts.tv_nsec / 1000));
                }
            }
            last = now;
        });
        clock.start();
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.start(5);
    }
    double longestMs() const { return qMax(0.0, double(longest) / 1e6 - 5.0); }

    // Runs the loop until done() holds, asked every 20 ms, or the time is up.
    template <typename Done> void runUntil(Done done, int timeoutMs)
    {
        QEventLoop loop;
        QTimer watcher;
        QElapsedTimer timer;
        timer.start();
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (done() || timer.elapsed() >= timeoutMs)
                loop.quit();
        });
        watcher.start(20);
        loop.exec();
    }

private:
    const bool verbose = qEnvironmentVariableIsSet("BENCH_VERBOSE");
    QTimer ticker;
    QElapsedTimer clock;
    qint64 last = -1;
    qint64 longest = 0;
};

struct BurstResult
{
    long sent = 0;
    long answered = 0;
    long logged = 0;
    long socketDrops = 0; // datagrams the station's sockets dropped meanwhile, as the system counts them
    double seconds = 0;   // from the first frame to the kernel's stamp on the last answer heard (at least the burst)
};

// Sends count frames at rate, taking them in turn, and waits until every frame is answered (and, when logged
// rows are counted, logged) or the station has had a few seconds more than the burst lasted. Answers are counted
// outside the station, by the collector of the panel process.
BurstResult burst(PanelPeer &peer, StallWatch &watch, const QList<QByteArray> &frames, long count, double rate,
                  bool countRows)
{
    BurstResult r;
    r.sent = count;
    const long answersBefore = peer.answerCount();
    const long dropsBefore = peer.stationSocketDrops();
    const int rowsBefore = countRows ? messageLogRows() : 0;
    peer.start(frames, count, rate);
    const int limitMs = int(1000.0 * count / rate) + 5000;
    watch.runUntil([&] { return peer.isFinished() && peer.answerCount() - answersBefore >= count; }, limitMs);
    peer.join();
    r.answered = peer.answerCount() - answersBefore;
    r.socketDrops = peer.stationSocketDrops() - dropsBefore;
    r.seconds = qMax(r.answered > 0 ? peer.secondsToLastAnswer() : 0.0, double(count) / rate);
    if (countRows) {
        // The rows of the frames answered so far; the station may still be writing the last ones.
        watch.runUntil([&] { return messageLogRows() - rowsBefore >= count; }, 2000);
        r.logged = messageLogRows() - rowsBefore;
    }
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
        std::fprintf(stderr, "burst at %.0f/s: %ld sent, %ld answered, %ld logged in %.2f s, %ld dropped\n", rate,
                     r.sent, r.answered, r.logged, r.seconds, r.socketDrops);
    return r;
}

// The alarm's cost against the answer's, measured in turns: rounds of `seconds` of answers alone and as long of
// alarms, both at rate, the answers first in one round and last in the next, so that what the machine does meanwhile
// (other programs, the disk) weighs on both alike. Each figure is the station thread's CPU time per frame of its
// part, from the first frame until every frame is answered (and every alarm logged); the ratio is the median of the
// rounds' own ratios, the costs the medians of their parts.
struct PairedCosts
{
    double answerUs = 0;
    double alarmUs = 0;
    double ratio = 0;
    double ratioLow = 0;
    double ratioHigh = 0;
};

double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

PairedCosts pairedCosts(PanelPeer &peer, const QList<QByteArray> &alarms, const QByteArray &unconfigured, double rate,
                        int rounds, double seconds)
{
    StallWatch watch;
    const long count = qMax(1L, long(rate * seconds));
    const auto cost = [&](bool alarm) {
        const double before = threadCpuUs();
        const BurstResult r = alarm ? burst(peer, watch, alarms, count, rate, true)
                                    : burst(peer, watch, {unconfigured}, count, rate, false);
        const long frames = alarm ? qMin(r.answered, r.logged) : r.answered;
        return frames > 0 ? (threadCpuUs() - before) / double(frames) : 0.0;
    };
    QVector<double> answers, alarmCosts, ratios;
    for (int i = 0; i < rounds; ++i) {
        const bool answerFirst = i % 2 == 0;
        const double first = cost(!answerFirst);
        const double second = cost(answerFirst);
        const double answer = answerFirst ? first : second;
        const double alarm = answerFirst ? second : first;
        answers << answer;
        alarmCosts << alarm;
        if (answer > 0)
            ratios << alarm / answer;
    }
    PairedCosts c;
    c.answerUs = median(answers);
    c.alarmUs = median(alarmCosts);
    c.ratio = median(ratios);
    if (!ratios.isEmpty()) {
        c.ratioLow = *std::min_element(ratios.begin(), ratios.end());
        c.ratioHigh = *std::max_element(ratios.begin(), ratios.end());
    }
    return c;
}

// Another program holding the project file for a while (a backup tool, a database browser), on a thread of its
// own as a separate process would: it takes an exclusive lock as soon as the station's pass lets it, keeps it for
// holdMs and lets go.
class OutsideLock
{
public:
    OutsideLock(const QString &path, int holdMs)
    {
        holder = std::thread([this, path, holdMs] {
            sqlite3 *db = nullptr;
            sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_busy_timeout(db, 10000);
            taken = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close_v2(db);
            released = true;
        });
    }
    ~OutsideLock() { holder.join(); }

    std::atomic<bool> taken{false};
    std::atomic<bool> released{false};

private:
    std::thread holder;
};

// The alarm burst once more, with another program holding the project for lockSeconds from a second into it:
// the longest pause of the window meanwhile, and how many of the burst's alarms are on disk 30 s after the lock
// ended. The calls answered during the lock go into the project's journal: alarms_lossless_per_s_under_lock is the
// rate when every alarm was answered and is on disk exactly once afterwards (else 0), journal_records_peak the most
// records the journal held (calls and marks of calls written), and kept_calls_peak the most kept in memory.
// alarms_in_dialog_after_lock: how many of the burst's alarms the alarm dialog queued by then.
void lockFigures(PanelPeer &peer, const QList<QByteArray> &frames, double rate, int seconds, int lockSeconds,
                 MessageBar *strip, const GuestCalls &guestCalls)
{
    const int rowsBefore = messageLogRows();
    const int queuedBefore = strip ? strip->alarmDialog().queue().rowCount() : 0;
    const long answersBefore = peer.answerCount();
    const long count = long(rate * seconds);
    const QString journal = CallJournal::pathFor(gDatabase.databaseName());
    qint64 journalPeak = 0;
    int keptPeak = 0;
    auto sample = [&] {
        journalPeak = qMax(journalPeak, QFileInfo(journal).size() / CallJournal::recordSize);
        keptPeak = qMax(keptPeak, guestCalls.unsavedCount());
    };
    StallWatch watch;
    peer.start(frames, count, rate);
    watch.runUntil([] { return false; }, 1000);
    double longest = 0;
    {
        OutsideLock lock(gDatabase.databaseName(), lockSeconds * 1000);
        watch.runUntil(
            [&] {
                sample();
                return lock.released.load() && peer.isFinished();
            },
            (seconds + lockSeconds) * 1000);
        longest = watch.longestMs();
        if (!lock.taken)
            std::fprintf(stderr, "the outside lock could not be taken\n");
    }
    peer.join();
    StallWatch after;
    after.runUntil(
        [&] {
            sample();
            return messageLogRows() - rowsBefore >= count && guestCalls.unsavedCount() == 0;
        },
        30000);
    // A little longer: a call written twice would show now.
    after.runUntil([] { return false; }, 500);
    const long answered = peer.answerCount() - answersBefore;
    const long stored = messageLogRows() - rowsBefore;
    std::printf("longest_stall_under_lock_ms %.1f\n", longest);
    std::printf("alarms_stored_after_lock %ld of %ld\n", stored, count);
    print("alarms_lossless_per_s_under_lock", answered == count && stored == count ? rate : 0.0);
    std::printf("alarms_answered_under_lock %ld of %ld\n", answered, count);
    std::printf("journal_records_peak %lld\n", static_cast<long long>(journalPeak));
    std::printf("kept_calls_peak %d\n", keptPeak);
    std::printf("journal_left_after_lock %d\n", QFileInfo::exists(journal) ? 1 : 0);
    std::printf("alarms_in_dialog_after_lock %d of %ld\n",
                strip ? strip->alarmDialog().queue().rowCount() - queuedBefore : 0, count);
    std::fflush(stdout);
}

// The hotel: one region, 30 floors of 100 rooms, a wall panel in each room, an alarm and a service message.
bool buildHotel()
{
    SqlTransaction transaction;
    bool ok =
        transaction.isOpen() && gDatabase.execSql("insert into tbl_region(region_name,region_id)values('Main',1)");
    for (int f = 1; ok && f <= (hotelRooms + 99) / 100; ++f)
        ok = gDatabase.execSql("insert into tbl_floor(floor_name,floor_id,region_id)values(?,?,1)",
                               {QString("F%1").arg(f), f});
    for (int i = 0; ok && i < hotelRooms; ++i) {
        const int roomId = i + 1;
        const int floor = 1 + i / 100;
        ok = gDatabase.execSql("insert into tbl_room(room_name,icon_name,room_id,floor_id,region_id,room_template_id)"
                               "values(?,'room_01',?,?,1,0)",
                               {QString::number(floor * 100 + i % 100), roomId, floor}) &&
             gDatabase.execSql("insert into tbl_panel(panel_id,panel_remark,subnet_id,device_id,room_id)"
                               "values(?,?,?,?,?)",
                               {roomId, QString("panel %1").arg(roomId), panelSubnetOf(i), panelDeviceOf(i), roomId});
    }
    return ok &&
           gDatabase.execSql("insert into tbl_message(message_id,message_type,message_remark,icon_name,"
                             "universal_switch_no) values(?,1,'Emergency','message_02',?)",
                             {alarmMessage, alarmSwitch}) &&
           gDatabase.execSql("insert into tbl_message(message_id,message_type,message_remark,icon_name,"
                             "universal_switch_no) values(?,0,'Clean the room','message_05',?)",
                             {serviceMessage, serviceSwitch}) &&
           transaction.commit();
}

// What the station holds for the day's stored open calls, as Home shows them: calls count of today left open in
// the log (by another run of the station, from every room in turn), then the project taken up again, which the
// model of the messages staff see and Home's room cards read. Prints the resident memory that reading added, per
// 10,000 calls. The calls stay open for the figures after it, as a hotel's open calls would.
void openCallsFigure(int count)
{
    const QString day = QDate::currentDate().toString("yyyy-MM-dd");
    {
        SqlTransaction transaction;
        bool ok = transaction.isOpen();
        for (int i = 0; ok && i < count; ++i) {
            const int room = 1 + i % hotelRooms;
            ok = gDatabase.execSql(
                "insert into tbl_message_log(message_id,message_type,message_status,panel_id,"
                "room_id,message_log_remark,recv_time,deal_time)values(?,1,0,?,?,'',?,'')",
                {alarmMessage, room, room, day + QTime(0, 0).addSecs(i % 86400).toString(" HH:mm:ss")});
        }
        if (!ok || !transaction.commit())
            qFatal("the open calls could not be written: %s", qPrintable(gDatabase.lastErrorText()));
    }
    // Settled first: what writing them cost is not counted.
    runFor(smokeRun ? 200 : 1000);
    const qint64 before = residentKb();
    emit gBroadcastSocket.signalsProjectStateChanged("Home");
    runFor(smokeRun ? 200 : 1000);
    const qint64 after = residentKb();
    std::printf("rss_mb_per_10k_open_calls %.2f\n", double(after - before) / 1024.0 * 10000.0 / double(count));
    std::fflush(stdout);
}

// Device-log writes beside the sqlite3 shell inserting the same rows into a copy of the same file.
void deviceLogFigures(const QString &dir)
{
    // Thirty days of history: 100,000 rows of 200 devices.
    const int historyRows = smokeRun ? 1000 : 100000;
    SqlTransaction transaction;
    bool ok = transaction.isOpen() &&
              gDatabase.execSql("insert into tbl_region(region_name,region_id)values('North',1)") &&
              gDatabase.execSql("insert into tbl_floor(floor_name,floor_id,region_id)values('F1',1,1)") &&
              gDatabase.execSql("insert into tbl_room(room_name,icon_name,room_id,floor_id,region_id,room_template_id)"
                                "values('101','room_01',1,1,1,0)");
    const QDateTime start = QDateTime::currentDateTime().addDays(-30);
    for (int i = 0; ok && i < historyRows; ++i) {
        ok = gDatabase.execSql(
            "insert into tbl_log(log_type,log_address,log_device,log_event,log_time) values(?,?,?,?,?)",
            QVariantList{i % 2, QString("North-F1-%1").arg(100 + i % 50), QString("light_%1").arg(i % 200),
                         QString("brightness %1").arg(i % 100), start.addSecs(i * 26).toString("yyyy-MM-dd HH:mm:ss")});
    }
    if (!ok || !transaction.commit())
        qFatal("the device log could not be written: %s", qPrintable(gDatabase.lastErrorText()));
    const QString copy = dir + "/shell.db3";
    gDatabase.close();
    QFile::copy(gDatabase.databaseName(), copy);

    const int writes = smokeRun ? 20 : 200;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < writes; ++i) {
        if (!DeviceLogStore::add("light_lamp", QString("brightness %1").arg(i % 100), 1, 0))
            qFatal("the device log could not be written: %s", qPrintable(gDatabase.lastErrorText()));
    }
    const double ours = writes / (double(timer.nsecsElapsed()) / 1e9);

    QFile script(dir + "/inserts.sql");
    script.open(QIODevice::WriteOnly);
    QTextStream out(&script);
    const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
    for (int i = 0; i < writes; ++i)
        out << QString("insert into tbl_log(log_type,log_address,log_device,log_event,log_time) "
                       "values(0,'North-F1-101','light_lamp','brightness %1','%2');\n")
                   .arg(i % 100)
                   .arg(now);
    out.flush();
    script.close();
    QProcess shell;
    shell.setStandardInputFile(script.fileName());
    timer.restart();
    shell.start("sqlite3", {copy});
    shell.waitForFinished(600000);
    const double theirs = writes / (double(timer.nsecsElapsed()) / 1e9);

    print("devicelog_writes_per_s", ours);
    print("sqlite3_shell_per_s", theirs);
}

// The mix of a hotel's day as the memory run plays it: call k is an alarm for one in five, else a service request
// switched on. Alarms go round the rooms in steps of seven; the services go round them in order, each round on the
// switch of the next service message, so that every service call opens a row of its own (a second call of the same
// panel switch the same day would only re-open the first).
struct MixCall
{
    int room = 0; // 0-based
    bool alarm = false;
    int service = 0; // which service message: 0 is the hotel's own, the others are added for a long run
};

MixCall mixCall(long k)
{
    MixCall call;
    call.alarm = k % 5 == 0;
    if (call.alarm) {
        call.room = int((k / 5 * 7) % hotelRooms);
    } else {
        const long service = k - (k + 4) / 5;
        call.room = int(service % hotelRooms);
        call.service = int(service / hotelRooms);
    }
    return call;
}

// The switch number and message id of service message n.
int serviceSwitchOf(int n)
{
    return n == 0 ? serviceSwitch : 20 + n;
}
int serviceMessageOf(int n)
{
    return n == 0 ? serviceMessage : 100 + n;
}

// The service messages a run of calls calls needs beyond the hotel's own.
bool addServiceMessages(long calls)
{
    const int needed = int(mixCall(qMax(0L, calls - 1)).service);
    if (serviceSwitchOf(needed) > 255)
        return false;
    bool ok = true;
    for (int n = 1; ok && n <= needed; ++n)
        ok = gDatabase.execSql("insert into tbl_message(message_id,message_type,message_remark,icon_name,"
                               "universal_switch_no) values(?,0,?,'message_05',?)",
                               {serviceMessageOf(n), QString("Service %1").arg(n + 1), serviceSwitchOf(n)});
    return ok;
}

QByteArray mixFrame(const MixCall &call)
{
    const int switchNo = call.alarm ? alarmSwitch : serviceSwitchOf(call.service);
    return makeDeviceFrame(panelSubnetOf(call.room), panelDeviceOf(call.room), 0xE01C, 255, 255,
                           QByteArray(1, char(switchNo)) + char(1));
}

// Resident memory with what the allocator holds free given back first.
qint64 heldKb()
{
    malloc_trim(0);
    return residentKb();
}

// What is allocated and not freed (the allocator's own count), the part of it the database engine holds (its
// page cache among it), in bytes, and the resident memory that no file backs (the heap, without the program's and
// libraries' pages, which the system may drop and read again), in kilobytes.
struct HeapUse
{
    qint64 allocated = 0;
    qint64 database = 0;
    qint64 anonymousKb = 0;
};

HeapUse heapUse()
{
    const struct mallinfo2 info = mallinfo2();
    HeapUse use{qint64(info.uordblks + info.hblkhd), qint64(sqlite3_memory_used()), -1};
    QFile status("/proc/self/status");
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("RssAnon:"))
                use.anonymousKb = line.mid(8).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return use;
}

// Staff deal with the call: its newest row of that panel and message takes the status "processing", the time of
// dealing and now and then a remark, through the station's own dealing (what the dialogs' Ok does: the row
// written, the panel's switch set, the hub's news to every row). False when its row is not found.
bool dealWith(const MixCall &call, long number)
{
    const int messageId = call.alarm ? alarmMessage : serviceMessageOf(call.service);
    QSqlQuery q =
        gDatabase.querySql("select id from tbl_message_log where panel_id=? and message_id=? order by id desc limit 1",
                           {call.room + 1, messageId});
    if (!q.next())
        return false;
    const StoreRead<std::optional<messageRecord>> read = MessageStore::readLog(q.value(0).toInt());
    if (!read.ok() || !read->has_value())
        return false;
    messageRecord record = **read;
    record.message_status = 2;
    copyRecordText(record.deal_time, QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"));
    if (number % 30 == 0)
        copyRecordText(record.message_log_remark, QStringLiteral("Done by the night shift"));
    return MessageDealing::deal(record) == MessageDealing::Outcome::Dealt;
}

// The log of a hotel that has run for weeks, as the station finds it: calls stored over the last days, from every
// room's panel in turn, services and alarms, all dealt with.
bool addHistory(int calls, int days)
{
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 span = qint64(days) * 24 * 3600;
    SqlTransaction transaction;
    bool ok = transaction.isOpen();
    for (int i = calls - 1; ok && i >= 0; --i) {
        const int room = 1 + i % hotelRooms;
        const bool alarm = i % 5 == 0;
        const QDateTime at = now.addSecs(-(span * i) / calls - 3600);
        ok = gDatabase.execSql("insert into tbl_message_log(message_id,message_type,message_status,panel_id,room_id,"
                               "message_log_remark,recv_time,deal_time) values(?,?,3,?,?,'',?,?)",
                               {alarm ? alarmMessage : serviceMessage, alarm ? 1 : 0, room, room,
                                at.toString("yyyy-MM-dd HH:mm:ss"), at.addSecs(120).toString("yyyy-MM-dd HH:mm:ss")});
    }
    return ok && transaction.commit();
}

// How long the memory run warms up, and how long it runs for minutes.
double memoryWarmUpSeconds()
{
    return smokeRun ? 2 : 60;
}
double memoryRunSeconds(double minutes)
{
    return smokeRun ? 4 : minutes * 60;
}

// A run of months, as a 20-minute stretch of it shows it: the wall panels call at rate a second in the mix above
// (mixCall), a third of the calls are dealt with half a minute after they were made, and the strip lists them all.
// After a warm-up (an alarm from every room, then a minute of the mix: the names, pictures and caches a call or a
// panel needs once) the resident memory is read, again
// after minutes more, both while the calls keep coming (so that as many service requests wait in their debounce
// each time), each with freed memory given back first. Then the calls stop and the last service requests are stored.
//   calls                           answered between the two readings
//   rss_bytes_per_stored_call       what they added to the resident memory, per call
//   anonymous_rss_bytes_per_stored_call  the same without the pages files back (program, libraries, fonts)
//   heap_bytes_per_stored_call      the same as the allocator counts it (fragments and pages aside), and the
//   database_bytes_per_stored_call  part of it the database engine took (its page cache grows with the log)
//   strip_rows, alarm_queue         the strip's rows and the alarms queued in the dialog at the end
//   calls_stored                    every call of the run has its row in the log and in the strip (1) or not (0)
// With --smoke the warm-up and the run last a few seconds and the station's clock runs ten times as fast, so that
// the service requests' debounce runs out within the smoke run.
bool memoryFigures(PanelPeer &peer, GuestCalls &guestCalls, MessageBar *strip, double minutes, double rate)
{
    const double warmUpS = memoryWarmUpSeconds();
    const double runS = memoryRunSeconds(minutes);
    const double dealAfterS = smokeRun ? 4 : 30;
    const long total = long((warmUpS + runS) * rate);
    const long chunk = qMin(long(PeerShared::MaxFrames), qMax(1L, long(rate * 60)));
    if (smokeRun) {
        const qint64 start = QDateTime::currentSecsSinceEpoch();
        QElapsedTimer fast;
        fast.start();
        guestCalls.setClock([start, fast] { return start + fast.elapsed() * 10 / 1000; });
    }

    const int rowsAtStart = messageLogRows();
    const long answersAtStart = peer.answerCount();
    const int stripAtStart = strip ? strip->rowCount() : 0;
    const int queueAtStart = strip ? strip->alarmDialog().queue().rowCount() : 0;

    // Every room's panel calls once first, an alarm each in a quick round: what the station keeps per panel it has
    // heard from (what its lookup found) is the hotel's size, not the run's, and a run of months has heard from
    // every panel long before.
    {
        QList<QByteArray> round;
        for (int room = 0; room < hotelRooms; ++room)
            round << mixFrame(MixCall{room, true, 0});
        for (int from = 0; from < round.size(); from += PeerShared::MaxFrames) {
            const QList<QByteArray> part = round.mid(from, PeerShared::MaxFrames);
            peer.start(part, part.size(), 500);
            runUntil([&] { return peer.isFinished(); }, 60000);
            peer.join();
        }
        runUntil([&] { return messageLogRows() - rowsAtStart >= hotelRooms; }, 30000);
    }
    long alarms = hotelRooms;
    // A station that has run for a while has read its log (the message page, exports, the day's calls at a start):
    // the database's page cache, which holds 2 MB at most whatever the log's length, is as full as it gets before
    // the run is measured. A fresh cache would fill at the run's rate and count as memory per call.
    gDatabase.querySql("select count(*) from tbl_message_log where message_log_remark like '%towels%'").next();

    QElapsedTimer clock;
    clock.start();
    long issued = 0;     // calls handed to the panels
    long considered = 0; // calls looked at for dealing
    long dealt = 0;
    long dealMissed = 0;
    qint64 before = -1;
    qint64 after = -1;
    long answersBefore = 0;
    long answersAfter = 0;
    HeapUse heapBefore;
    HeapUse heapAfter;
    const bool verbose = qEnvironmentVariableIsSet("BENCH_VERBOSE");
    double nextSampleS = 0;
    const auto issue = [&] {
        QList<QByteArray> frames;
        const long end = qMin(total, issued + chunk);
        for (long k = issued; k < end; ++k) {
            const MixCall call = mixCall(k);
            alarms += call.alarm ? 1 : 0;
            frames << mixFrame(call);
        }
        peer.start(frames, end - issued, rate);
        issued = end;
    };
    issue();
    for (;;) {
        // The station's loop as exec() runs it, waiting for its events rather than asking for them in turn.
        {
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
        const double elapsedS = double(clock.elapsed()) / 1000.0;
        // Dealt with as their time comes: every third call, half a minute after it was made.
        for (; considered < issued && double(considered) / rate + dealAfterS <= elapsedS; ++considered) {
            if (considered % 3 != 0)
                continue;
            if (dealWith(mixCall(considered), considered))
                ++dealt;
            else
                ++dealMissed;
        }
        // With BENCH_VERBOSE, what the station holds each minute, to be told from a one-off rise or fall.
        if (verbose && elapsedS >= nextSampleS) {
            const qint64 rss = heldKb();
            const HeapUse use = heapUse();
            std::fprintf(stderr,
                         "at %.0f s: %ld calls answered, rss %lld KB, anonymous %lld KB, heap %lld KB, "
                         "database %lld KB\n",
                         elapsedS, peer.answerCount() - answersAtStart, static_cast<long long>(rss),
                         static_cast<long long>(use.anonymousKb), static_cast<long long>(use.allocated / 1024),
                         static_cast<long long>(use.database / 1024));
            nextSampleS += 60;
        }
        if (before < 0 && elapsedS >= warmUpS) {
            before = heldKb();
            heapBefore = heapUse();
            answersBefore = peer.answerCount();
        }
        if (peer.isFinished()) {
            if (issued < total) {
                issue();
                continue;
            }
            after = heldKb();
            heapAfter = heapUse();
            answersAfter = peer.answerCount();
            break;
        }
    }
    peer.join();

    // The calls stop: the last service requests come out of their debounce and are stored.
    const long expectedRows = hotelRooms + total;
    runUntil([&] { return messageLogRows() - rowsAtStart >= expectedRows && guestCalls.pending().isEmpty(); },
             smokeRun ? 6000 : int((GuestRequests::debounceSeconds + 10) * 1000));
    runFor(500);
    const int stored = messageLogRows() - rowsAtStart;
    const int stripRows = strip ? strip->rowCount() - stripAtStart : 0;
    const int queued = strip ? strip->alarmDialog().queue().rowCount() - queueAtStart : 0;
    const bool allStored = stored == expectedRows && stripRows == expectedRows && queued == alarms;
    const long calls = answersAfter - answersBefore;
    std::printf("calls %ld\n", calls);
    std::printf("rss_bytes_per_stored_call %.0f\n", calls > 0 ? double(after - before) * 1024.0 / double(calls) : 0.0);
    std::printf("rss_growth_kb %lld\n", static_cast<long long>(after - before));
    const auto perCall = [calls](qint64 bytes) { return calls > 0 ? double(bytes) / double(calls) : 0.0; };
    std::printf("anonymous_rss_bytes_per_stored_call %.0f\n",
                perCall((heapAfter.anonymousKb - heapBefore.anonymousKb) * 1024));
    std::printf("heap_bytes_per_stored_call %.0f\n", perCall(heapAfter.allocated - heapBefore.allocated));
    std::printf("database_bytes_per_stored_call %.0f\n", perCall(heapAfter.database - heapBefore.database));
    std::printf("calls_sent %ld\n", hotelRooms + total);
    std::printf("calls_answered %ld\n", peer.answerCount() - answersAtStart);
    std::printf("rows_stored %d\n", stored);
    std::printf("strip_rows %d\n", stripRows);
    std::printf("alarm_queue %d of %ld\n", queued, alarms);
    std::printf("calls_dealt %ld\n", dealt);
    std::printf("deals_missed %ld\n", dealMissed);
    std::printf("calls_stored %d\n", allStored ? 1 : 0);
    std::fflush(stdout);
    return allStored && dealMissed == 0;
}

// The window's thread held by holdSeconds of synchronous work a second into a stream of alarms at rate: how long each
// alarm waited for its answer, and whether every one is stored afterwards.
void holdFigures(PanelPeer &peer, const QList<QByteArray> &alarms, double rate, double holdSeconds)
{
    const long count = qMin(long(rate * (holdSeconds + 3)), long(PeerShared::MaxStamps));
    const int rowsBefore = messageLogRows();
    const long answersBefore = peer.answerCount();
    peer.start(alarms, count, rate);
    QTimer::singleShot(1000, [holdSeconds] {
        // Work that never returns to the event loop, as a page that builds all its rows at once.
        const auto end = Clock::now() + std::chrono::milliseconds(qint64(holdSeconds * 1000));
        for (volatile unsigned long n = 0; Clock::now() < end; ++n) {
        }
    });
    const int limitMs = int(1000.0 * count / rate) + int(holdSeconds * 1000) + 5000;
    runUntil([&] { return peer.isFinished() && peer.answerCount() - answersBefore >= count; }, limitMs);
    peer.join();
    runFor(200);
    const long answered = peer.answerCount() - answersBefore;
    QVector<double> delays;
    long over = 0;
    for (long i = 0; i < qMin(answered, count); ++i) {
        const double d = peer.answerDelayMs(i);
        delays << d;
        if (d > 250)
            ++over;
    }
    std::sort(delays.begin(), delays.end());
    const auto at = [&delays](double q) {
        return delays.isEmpty() ? 0.0 : delays.at(qMin(delays.size() - 1, int(q * double(delays.size()))));
    };
    runUntil([&] { return messageLogRows() - rowsBefore >= count; }, 30000);
    runFor(500);
    std::printf("hold_gui_s %.1f\n", holdSeconds);
    std::printf("alarms_answered_while_held %ld of %ld\n", answered, count);
    std::printf("answer_delay_p50_ms %.1f\n", at(0.5));
    std::printf("answer_delay_p99_ms %.1f\n", at(0.99));
    std::printf("answer_delay_max_ms %.1f\n", delays.isEmpty() ? 0.0 : delays.last());
    std::printf("answers_over_250ms %ld\n", over);
    std::printf("alarms_stored_after_hold %d of %ld\n", messageLogRows() - rowsBefore, count);
    std::fflush(stdout);
}

// The window's thread held for holdSeconds (40) while alarms come at rate (3500), then `after` more alarms (20): every
// alarm answered is to be stored once while the station runs (within 60 s of the hold's end), and what it has not
// stored by then is what a restart would take up from the journal. Peak resident memory over the whole run.
void stallFigures(PanelPeer &peer, GuestCalls &guestCalls, const QList<QByteArray> &alarms, double rate,
                  double holdSeconds, int after)
{
    const long count = long(rate * holdSeconds);
    const int rowsBefore = messageLogRows();
    const long answersBefore = peer.answerCount();
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(0, [holdSeconds] {
        const auto end = Clock::now() + std::chrono::milliseconds(qint64(holdSeconds * 1000));
        for (volatile unsigned long n = 0; Clock::now() < end; ++n) {
        }
    });
    // The sender runs on while the window's thread is held; the event loop turns again only once the hold is over.
    peer.start(alarms, count, rate);
    runUntil([&] { return peer.isFinished(); }, int(holdSeconds * 1000) + 60000);
    peer.join();
    const qint64 heldEndMs = clock.elapsed();
    peer.start(alarms, after, 20);
    runUntil([&] { return peer.isFinished(); }, 10000);
    peer.join();
    runUntil([&] { return messageLogRows() - rowsBefore >= peer.answerCount() - answersBefore; }, 60000);
    const qint64 storedAtMs = clock.elapsed();
    runFor(1000);
    const long answered = peer.answerCount() - answersBefore;
    const int stored = messageLogRows() - rowsBefore;
    const QVector<CallJournal::Call> waiting = CallJournal::read(gDatabase.databaseName());
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("stall_gui_s %.1f at %.0f alarms/s, then %d alarms\n", holdSeconds, rate, after);
    std::printf("stall_alarms_sent %ld\n", count + after);
    std::printf("stall_alarms_answered %ld\n", answered);
    std::printf("stall_alarms_stored_while_running %d\n", stored);
    std::printf("stall_stored_within_s %.1f\n", double(storedAtMs - heldEndMs) / 1000.0);
    std::printf("stall_calls_left_in_journal %d\n", waiting.size());
    std::printf("stall_alarms_stored_after_restart %d\n", stored + waiting.size());
    std::printf("stall_kept_in_journal_alone %ld\n", gBroadcastSocket.answeredInJournalCount());
    std::printf("stall_peak_rss_mb %.1f\n", double(usage.ru_maxrss) / 1024.0);
    std::printf("stall_unsettled_at_end %llu\n",
                static_cast<unsigned long long>(guestCalls.journal().unsettledCount()));
    std::fflush(stdout);
}

// Two writers on one journal, as the answering thread and the GUI thread: records written against records read.
void twoWriterFigures(int seconds)
{
    QTemporaryDir folder;
    const QString database = folder.filePath("Hotel.db3");
    CallJournal::Journal journal;
    journal.setProject(database);
    std::atomic<bool> stop{false};
    std::atomic<long> answeredWritten{0};
    std::vector<double> appendUs;
    std::thread answering([&] {
        while (!stop) {
            QVector<CallJournal::Call> calls(8);
            for (CallJournal::Call &call : calls) {
                call.recvSeconds = call.eventSeconds = QDateTime::currentSecsSinceEpoch();
                call.subnet = 1;
                call.device = 20;
                call.switchNo = 6;
            }
            const auto start = Clock::now();
            if (journal.appendAnswered(calls))
                answeredWritten += calls.size();
            appendUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    long keptWritten = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        CallJournal::Call call;
        call.arrival = journal.takeArrival();
        call.recvSeconds = call.eventSeconds = QDateTime::currentSecsSinceEpoch();
        if (journal.appendKept(database, {call}))
            ++keptWritten;
        journal.sync();
    }
    stop = true;
    answering.join();
    const long read = CallJournal::read(database).size();
    std::sort(appendUs.begin(), appendUs.end());
    const auto at = [&appendUs](double q) {
        return appendUs.empty() ? 0.0 : appendUs.at(std::min(appendUs.size() - 1, size_t(q * double(appendUs.size()))));
    };
    std::printf("two_writers_records_written %ld\n", answeredWritten + keptWritten);
    std::printf("two_writers_records_read %ld\n", read);
    std::printf("two_writers_records_missing %ld\n", answeredWritten + keptWritten - read);
    std::printf("answering_append_p99_us %.1f\n", at(0.99));
    std::printf("answering_append_max_us %.1f\n", appendUs.empty() ? 0.0 : appendUs.back());
    std::fflush(stdout);
}

// Rows of the message log of the project file, read as another program would, or -1.
int storedRows(const QString &file)
{
    sqlite3 *db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "select count(*) from tbl_message_log", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            rows = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return rows;
}

// The station program as staff start it, beside the project folder the bench made (it finds its projects beside its
// program file), with the bench's settings and a temporary folder of its own.
class StationProcess
{
public:
    // from: the program to run, this build's own unless another build's is named (to compare the two).
    explicit StationProcess(const QString &folder, const QString &from = QStringLiteral(STATION_PROGRAM))
        : program(folder + "/zoduv")
    {
        QFile::remove(program);
        if (!QFile::copy(from, program))
            qFatal("the station program could not be copied");
        QDir(folder).mkpath("tmp");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", folder + "/tmp");
        process.setProcessEnvironment(environment);
        // Its log goes to a file beside it (a pipe nobody reads would stop it once full).
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE")) {
            process.setProcessChannelMode(QProcess::ForwardedChannels);
        } else {
            process.setStandardOutputFile(folder + "/station.log", QIODevice::Append);
            process.setStandardErrorFile(folder + "/station.log", QIODevice::Append);
        }
    }
    ~StationProcess() { stop(SIGKILL); }

    bool start()
    {
        process.start(program, QStringList());
        return process.waitForStarted(10000);
    }
    // Sends the signal and waits for the end; false when the station is still running.
    bool stop(int signal)
    {
        if (process.state() == QProcess::NotRunning)
            return true;
        ::kill(pid_t(process.processId()), signal);
        return process.waitForFinished(60000);
    }
    bool running() const { return process.state() == QProcess::Running; }
    // CPU time of all the station's threads so far, in microseconds, as the kernel's scheduler counts it.
    double cpuUs() const
    {
        double ns = 0;
        const QString tasks = QString("/proc/%1/task").arg(process.processId());
        for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(tasks + "/" + task + "/schedstat");
            if (stat.open(QIODevice::ReadOnly))
                ns += QString::fromLatin1(stat.readAll()).section(' ', 0, 0).toDouble();
        }
        return ns / 1000.0;
    }
    // "exit N" or "killed by signal N".
    QString howItEnded() const
    {
        return process.exitStatus() == QProcess::NormalExit ? QString("exit %1").arg(process.exitCode())
                                                            : QString("crashed");
    }

private:
    QString program;
    QProcess process;
};

// Waits until the station answers a frame of a panel the project does not know (answered, nothing stored).
bool waitUntilAnswering(PanelPeer &peer, const QByteArray &probe, StationProcess &station, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs && station.running()) {
        const long before = peer.answerCount();
        peer.start(probe, 1, 1000);
        peer.join();
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 300 && peer.answerCount() == before)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (peer.answerCount() > before)
            return true;
    }
    return false;
}

// The row count once it has not changed for settleMs (at most timeoutMs).
int settledRows(const QString &file, int settleMs, int timeoutMs)
{
    QElapsedTimer timer, still;
    timer.start();
    still.start();
    int rows = storedRows(file);
    while (timer.elapsed() < timeoutMs && still.elapsed() < settleMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const int now = storedRows(file);
        if (now != rows) {
            rows = now;
            still.restart();
        }
    }
    return rows;
}

// Ends the station mid-burst rounds times with each signal, starts it again each time and counts the answered calls
// that are not on disk once the new start has written what it kept.
void crashFigures(PanelPeer &peer, StationProcess &station, const QString &file, const QList<QByteArray> &alarms,
                  const QByteArray &probe, double rate, int rounds)
{
    const int endings[] = {SIGKILL, SIGTERM};
    for (int ending : endings) {
        QStringList lost, ends;
        for (int round = 0; round < rounds; ++round) {
            if (!station.running() && !station.start())
                qFatal("the station did not start");
            if (!waitUntilAnswering(peer, probe, station, 60000))
                qFatal("the station does not answer");
            const int rowsBefore = settledRows(file, 1000, 30000);
            const long answersBefore = peer.answerCount();
            const long count = long(rate * 2);
            peer.start(alarms, count, rate);
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            const bool ended = station.stop(ending);
            peer.join();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const long answered = peer.answerCount() - answersBefore;
            ends << (ended ? station.howItEnded() : QString("still running"));
            if (!ended)
                station.stop(SIGKILL);
            // The new start writes what the last one kept.
            if (!station.start() || !waitUntilAnswering(peer, probe, station, 60000))
                qFatal("the station did not start again");
            const int stored = settledRows(file, 3000, 90000) - rowsBefore;
            lost << QString::number(answered - stored);
            if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                std::fprintf(stderr, "signal %d: %ld sent, %ld answered, %d stored\n", ending, count, answered, stored);
            std::printf("%s_round %d answered %ld stored %d\n", ending == SIGKILL ? "kill9" : "sigterm", round + 1,
                        answered, stored);
            std::fflush(stdout);
        }
        const char *name = ending == SIGKILL ? "kill9" : "sigterm";
        std::printf("%s_answered_not_on_disk %s\n", name, qPrintable(lost.join(',')));
        if (ending == SIGTERM)
            std::printf("sigterm_end %s\n", qPrintable(ends.join(',')));
        std::fflush(stdout);
    }
    station.stop(SIGKILL);
}

// The whole station process's CPU per alarm, and per answer alone (frames of a panel the project does not know,
// answered and not stored), in rounds taken in turns: each part sends for seconds at rate, and counts until its
// answers are heard and, for alarms, its rows stored; the station's own idle use over as long is taken off.
void processCpuFigures(PanelPeer &peer, StationProcess &station, const QString &file, const QList<QByteArray> &alarms,
                       const QByteArray &probe, double rate, double seconds, int rounds)
{
    if (!station.start() || !waitUntilAnswering(peer, probe, station, 60000))
        qFatal("the station did not start");
    settledRows(file, 2000, 60000);
    // What the station uses doing nothing, per millisecond.
    QElapsedTimer clock;
    const double idleStart = station.cpuUs();
    clock.start();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double idlePerMs = (station.cpuUs() - idleStart) / double(clock.elapsed());
    const long count = long(rate * seconds);
    const auto part = [&](bool alarm) {
        const long answersBefore = peer.answerCount();
        const double before = station.cpuUs();
        clock.restart();
        if (alarm)
            peer.start(alarms, count, rate);
        else
            peer.start(probe, count, rate);
        peer.join();
        QElapsedTimer wait;
        wait.start();
        while (peer.answerCount() - answersBefore < count && wait.elapsed() < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (alarm)
            settledRows(file, 500, 60000);
        const long answered = peer.answerCount() - answersBefore;
        const double used = station.cpuUs() - before - idlePerMs * double(clock.elapsed() - qint64(seconds * 1000));
        return std::make_pair(answered, used / double(qMax(1L, answered)));
    };
    QVector<double> perAlarm, perAnswer, ratios;
    long unanswered = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto answer = part(false);
        const auto alarm = part(true);
        unanswered += 2 * count - answer.first - alarm.first;
        perAnswer << answer.second;
        perAlarm << alarm.second;
        ratios << alarm.second / answer.second;
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
            std::fprintf(stderr, "round %d: answer %.1f us, alarm %.1f us\n", round + 1, answer.second, alarm.second);
    }
    const auto median = [](QVector<double> values) {
        std::sort(values.begin(), values.end());
        return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
    };
    std::printf("process_cpu_us_per_alarm %.1f\n", median(perAlarm));
    std::printf("process_cpu_us_per_answer %.1f\n", median(perAnswer));
    std::printf("process_alarm_over_answer %.2f\n", median(ratios));
    std::printf("process_idle_cpu_us_per_s %.0f\n", idlePerMs * 1000.0);
    std::printf("process_frames_unanswered %ld\n", unanswered);
    std::fflush(stdout);
    station.stop(SIGKILL);
}

// The station started while another program holds the project: alarms sent during the lock, answered and stored.
void startUnderLockFigures(PanelPeer &peer, StationProcess &station, const QString &file,
                           const QList<QByteArray> &alarms, int lockSeconds, int count)
{
    const int rowsBefore = storedRows(file);
    const long answersBefore = peer.answerCount();
    QElapsedTimer lockClock;
    {
        OutsideLock lock(file, lockSeconds * 1000);
        while (!lock.taken && !lock.released)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        lockClock.start();
        if (!station.start())
            qFatal("the station did not start");
        // Sent once a bus socket is bound, or after 3 s, in what is left of the lock but a second.
        while (!peer.stationBound() && lockClock.elapsed() < 3000)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const double spanS = qMax(1.0, lockSeconds - 1 - double(lockClock.elapsed()) / 1000.0);
        peer.start(alarms, count, double(count) / spanS);
        peer.join();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::printf("alarms_answered_under_lock_at_start %ld of %d\n", peer.answerCount() - answersBefore, count);
        std::printf("alarms_sent_within_lock %d\n", lockClock.elapsed() < lockSeconds * 1000 ? 1 : 0);
    }
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 60000 && storedRows(file) - rowsBefore < count)
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    std::printf("alarms_stored_after_lock_at_start %d of %d\n", settledRows(file, 2000, 10000) - rowsBefore, count);
    std::fflush(stdout);
    station.stop(SIGKILL);
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        oneBusyCpu = oneBusyCpu || std::strcmp(argv[i], "--one-busy-cpu") == 0;
    if (argc > 2 && std::strcmp(argv[1], "--panel-peer") == 0)
        return runPanelPeer(QString::fromLocal8Bit(argv[2]));
    // Before any thread starts, so that the station's threads all stay on its CPU.
    pinTo(true);
    if (oneBusyCpu)
        startBurners();
    // Off screen unless a platform is chosen (QT_QPA_PLATFORM=xcb under a virtual display, as staff see it).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    testenv::useFreshHome(home);
    // The allocator as the station sets it.
    mergeFreedMemoryAtOnce();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    smokeRun = benchmode::smoke(argc, argv);
    if (smokeRun)
        hotelRooms = 30;
    const auto option = [&args](const char *name, double fallback) {
        const int at = args.indexOf(name);
        return at > 0 ? args.value(at + 1).toDouble() : fallback;
    };
    const int seconds = int(option("--seconds", smokeRun ? 1 : 20));
    const double alarmRate = option("--alarm-rate", smokeRun ? 100 : 3500);
    const double floodRate = option("--flood-rate", smokeRun ? 500 : 25000);
    // A journal and two threads, no socket.
    if (args.contains("--two-writers")) {
        twoWriterFigures(int(option("--two-writers", smokeRun ? 1 : 10)));
        return 0;
    }
    if (!privatenetwork::inside()) {
        std::fprintf(stderr, "bench_intake opens the station's ports: run it through scripts/netns-run\n");
        return smokeRun && !privatenetwork::required() ? benchmode::skipped : 2;
    }

    // The settings as the station starts with them in a fresh home (the record retention among them).
    loadAppSettings();
    gAppDirPath = home.path();
    QDir(home.path()).mkpath("database/Home");
    if (!createProjectXml())
        qFatal("the project list could not be written");
    if (!setProjectProperty("Home", "network_type", "0"))
        qFatal("the project list could not be written");
    createDatabaseTables(ProjectSwitch::databasePath("Home"));
    if (!gDatabase.execSql("update tbl_network set host_ip=?,server_ip=?,domain_name=?,ip_port_mac=?,password=?",
                           {QString(hostIp), QString("127.0.0.1"), QString("127.0.0.1"),
                            QString("01-02-03-04-05-06-07-08"), QString("ab12")}) ||
        !buildHotel()) {
        std::fprintf(stderr, "bench_intake could not write its hotel: %s\n", qPrintable(gDatabase.lastErrorText()));
        return 1;
    }
    // A run of months: the service messages its calls need beyond the hotel's own.
    const bool memoryRun = args.contains("--memory-minutes");
    const double memoryMinutes = option("--memory-minutes", 20);
    const double callRate = option("--call-rate", smokeRun ? 20 : 3);
    if (memoryRun && (!addServiceMessages(long((memoryWarmUpSeconds() + memoryRunSeconds(memoryMinutes)) * callRate)) ||
                      !addHistory(smokeRun ? 1000 : 100000, 20))) {
        std::fprintf(stderr, "bench_intake could not add the service messages and the log of its run\n");
        return 1;
    }
    loadNetworkSettings();
    gSubId = QString::number(stationSubnet);
    gDevId = QString::number(stationDevice);
    gBroadcastSocket.setLocalAddress(stationSubnet, stationDevice);

    QList<QByteArray> alarms;
    for (int i = 0; i < hotelRooms; ++i)
        alarms << makeDeviceFrame(panelSubnetOf(i), panelDeviceOf(i), 0xE01C, 255, 255,
                                  QByteArray(1, char(alarmSwitch)) + char(1));
    const QByteArray unconfigured =
        makeDeviceFrame(strangerSubnet, strangerDevice, 0xE01C, 255, 255, QByteArray(1, char(alarmSwitch)) + char(1));

    // The modes that run the station as a program of its own: the bench only prepares its project and plays the
    // panels.
    if (args.contains("--crash") || args.contains("--start-under-lock") || args.contains("--process-cpu")) {
        const QString file = gDatabase.databaseName();
        gDatabase.close();
        PanelPeer panel(QCoreApplication::applicationFilePath());
        const int programAt = args.indexOf("--station");
        StationProcess station(home.path(), programAt > 0 && programAt + 1 < args.size()
                                                ? QFileInfo(args.at(programAt + 1)).absoluteFilePath()
                                                : QStringLiteral(STATION_PROGRAM));
        if (args.contains("--blocked-journal") && !QDir().mkpath(CallJournal::pathFor(file)))
            qFatal("the folder in the journal's place could not be made");
        if (args.contains("--process-cpu"))
            processCpuFigures(panel, station, file, alarms, unconfigured, option("--alarm-rate", 3500),
                              option("--process-cpu", 4), int(option("--rounds", 5)));
        else if (args.contains("--crash"))
            crashFigures(panel, station, file, alarms, unconfigured, option("--alarm-rate", 3500),
                         int(option("--rounds", 3)));
        else
            startUnderLockFigures(panel, station, file, alarms, int(option("--lock-seconds", 20)),
                                  int(option("--alarms", 80)));
        return 0;
    }

    // The station's model of the messages staff see, and its bus reader answering the calls, as the program makes
    // them.
    static ProjectReadWatch readWatch;
    static GuestMessageModel messages(readWatch);
    static FrameDispatcher dispatcher;
    registerStationPages(testpages::table(), &messages, readWatch, dispatcher, testdisk::disk());
    gBroadcastSocket.setAnswering(true);
    {
        PanelPeer panel(QCoreApplication::applicationFilePath());
        GuestCalls guestCalls(&messages);
        // The reader journals what it answers into the guest calls, as the program wires it; unwired before they go.
        JournaledAnswers journaledAnswers(gBroadcastSocket, guestCalls);
        MainWindow window(testpages::table(), guestCalls, messageBarMaker(&messages, testtones::station()));
        window.resize(1920, 1080);
        window.show();
        runFor(smokeRun ? 200 : 1000);
        if (!window.messageStrip() || !window.messageStrip()->isVisible())
            std::fprintf(stderr, "the message strip is not shown\n");

        if (memoryRun) {
            const bool ok = memoryFigures(panel, guestCalls, qobject_cast<MessageBar *>(window.messageStrip()),
                                          memoryMinutes, callRate);
            gBroadcastSocket.shutDown();
            window.close();
            gDatabase.close();
            return ok ? 0 : 1;
        }

        if (args.contains("--stall")) {
            stallFigures(panel, guestCalls, alarms, option("--alarm-rate", 3500), option("--stall", 40),
                         int(option("--after", 20)));
            gBroadcastSocket.shutDown();
            window.close();
            gDatabase.close();
            return 0;
        }
        if (args.contains("--hold-gui")) {
            holdFigures(panel, alarms, option("--alarm-rate", 200), option("--hold-gui", 5));
            gBroadcastSocket.shutDown();
            window.close();
            gDatabase.close();
            return 0;
        }

        if (!args.contains("--no-open-calls"))
            openCallsFigure(smokeRun ? 1000 : 20000);

        // A fresh station: how fast it answers frames it has nothing to do with.
        const bool burstsOnly = args.contains("--bursts-only");
        if (!burstsOnly)
            print("udp_answered_per_s", losslessRate(panel, unconfigured, false));

        // The machine's own pauses, with the station shown and idle, over as long as both bursts last.
        double idleStallMs = 0;
        {
            StallWatch idle;
            idle.runUntil([] { return false; }, smokeRun ? 200 : 2 * seconds * 1000);
            idleStallMs = idle.longestMs();
        }

        // The answer alone, the anchor of the alarm's cost (frames from a panel the project does not know, at the
        // alarms' rate, each answered and nothing stored), taken in turns with alarms at the same rate.
        const PairedCosts paired = pairedCosts(panel, alarms, unconfigured, alarmRate, smokeRun ? 1 : 7,
                                               smokeRun ? 0.5 : qMin(2.0, double(seconds)));

        // The alarm burst, the unconfigured flood right after it.
        StallWatch watch;
        const qint64 rssBefore = residentKb();
        const long alarmCount = long(alarmRate * seconds);
        const double cpuBefore = threadCpuUs();
        const double processCpuBefore = processCpuUs();
        const BurstResult a = burst(panel, watch, alarms, alarmCount, alarmRate, true);
        const double cpuPerAlarm = a.logged > 0 ? (threadCpuUs() - cpuBefore) / double(a.logged) : 0.0;
        const double processCpuPerAlarm = a.logged > 0 ? (processCpuUs() - processCpuBefore) / double(a.logged) : 0.0;
        const qint64 rssAfter = residentKb();
        const long floodCount = long(floodRate * seconds);
        const BurstResult f = burst(panel, watch, {unconfigured}, floodCount, floodRate, false);

        const bool alarmsLossless = a.answered == a.sent && a.logged == a.sent;
        // Lossless: the rate held. Otherwise what was logged in the time it took.
        if (oneBusyCpu) {
            print("alarms_lossless_per_s_one_busy_cpu", alarmsLossless ? alarmRate : 0.0);
            std::printf("alarms_answered_share_one_busy_cpu %.4f\n", double(a.answered) / double(a.sent));
        } else {
            print("alarms_lossless_per_s", alarmsLossless ? alarmRate : 0.0);
        }
        std::printf("cpu_us_per_alarm %.1f\n", cpuPerAlarm);
        std::printf("process_cpu_us_per_alarm %.1f\n", processCpuPerAlarm);
        std::printf("cpu_us_per_answer %.1f\n", paired.answerUs);
        std::printf("alarm_cost_over_answer %.2f\n", paired.ratio);
        std::printf("alarm_cost_over_answer_range %.2f-%.2f\n", paired.ratioLow, paired.ratioHigh);
        std::printf("cpu_us_per_alarm_in_turns %.1f\n", paired.alarmUs);
        std::printf("burst_cost_over_answer %.2f\n", paired.answerUs > 0 ? cpuPerAlarm / paired.answerUs : 0.0);
        print("alarm_socket_drops", double(a.socketDrops));
        print("alarms_logged_per_s", double(a.logged) / a.seconds);
        print("alarms_lost", double(a.sent - qMin(a.answered, a.logged)));
        print("answered_per_s_after_alarms", double(f.answered) / f.seconds);
        print("flood_lost", double(f.sent - f.answered));
        print("flood_socket_drops", double(f.socketDrops));
        print("collector_drops", double(panel.collectorDrops()));
        std::printf("longest_stall_ms %.1f\n", watch.longestMs());
        std::printf("longest_stall_idle_ms %.1f\n", idleStallMs);
        std::printf("rss_growth_mb_per_10k_rows %.1f\n",
                    a.logged > 0 ? double(rssAfter - rssBefore) / 1024.0 * 10000.0 / double(a.logged) : 0.0);
        std::fflush(stdout);

        if (!args.contains("--no-lock"))
            lockFigures(panel, alarms, alarmRate, seconds, int(option("--lock-seconds", smokeRun ? 1 : 20)),
                        qobject_cast<MessageBar *>(window.messageStrip()), guestCalls);

        if (burstsOnly) {
            gBroadcastSocket.shutDown();
            window.close();
            gDatabase.close();
            return 0;
        }
        CloudPeer cloud;
        gNetworkType = CloudServer;
        if (!setProjectProperty("Home", "network_type", "1"))
            qFatal("the project list could not be written");
        emit gBroadcastSocket.signalsNetworkOpen();
        runUntil([&] { return cloud.connected(); }, 5000);
        runFor(300);
        print("cloud_frames_lossless_per_s", losslessRate(cloud, unconfigured, false));
        gNetworkType = LocalNetwork;
        gBroadcastSocket.shutDown();
        window.close();
    }

    deviceLogFigures(home.path());
    gDatabase.close();
    return 0;
}
