// The bus reader's own thread: what a busy bus brings while the reader waits out its gap is read, answered and made
// durable together, a take() does not wait for the gap, and every datagram is handed on once, in order.

#include "devicelink/busreader.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/simulateddevice.h"

#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>

namespace {

// A plain UDP socket on loopback, on a port of the system's choice.
struct PlainSocket
{
    int fd = -1;
    quint16 port = 0;
    PlainSocket()
    {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &length) != 0) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
            return;
        }
        port = ntohs(addr.sin_port);
    }
    ~PlainSocket()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool sendTo(quint16 to, const QByteArray &bytes) const
    {
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(to);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::sendto(fd, bytes.constData(), size_t(bytes.size()), 0, reinterpret_cast<sockaddr *>(&addr),
                        sizeof addr) == bytes.size();
    }
};

QByteArray callFrame(quint8 device, quint8 switchNo)
{
    return makeDeviceFrame(1, device, 0xE01C, 255, 255, QByteArray(1, char(switchNo)) + char(1));
}

// A reader of the socket that answers every call with answer and counts its announcements; once it read something,
// it does not read the socket again on its own for longer than a test runs.
BusReader::Setup readingOnce(int socket, std::atomic<int> &announced,
                             std::function<void(QVector<AnsweredCall> &calls)> answer)
{
    BusReader::Setup setup;
    setup.sockets = {socket};
    setup.accepted = [](quint32, const quint8 *, qint64) { return true; };
    setup.readCall = [](const quint8 *buf, qint64 length, AnsweredCall &call) {
        return UniversalSwitch::readCall(buf, length, call);
    };
    setup.answer = std::move(answer);
    setup.reading = [] { return true; };
    setup.announce = [&announced] { ++announced; };
    setup.gapMs = 3600 * 1000;
    return setup;
}

} // namespace

class TestBusReader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void whatComesInTheGapIsAnsweredTogether();
    void answeredCallsBeyondTheBoundWaitInTheJournal();
    void ownAnswersAreDroppedAsTheyAreRead();
    void aStopAnswersWhatWaitsOnlyWhenToldTo_data();
    void aStopAnswersWhatWaitsOnlyWhenToldTo();
};

void TestBusReader::init()
{
    REQUIRE_PRIVATE_NETWORK();
}

void TestBusReader::whatComesInTheGapIsAnsweredTogether()
{
    PlainSocket bus;
    PlainSocket panel;
    QVERIFY(bus.fd >= 0 && panel.fd >= 0);
    std::mutex batchesLock;
    QList<QList<quint8>> batches; // the switch numbers of each batch of calls answered
    std::atomic<int> announced{0};
    BusReader reader(readingOnce(bus.fd, announced, [&](QVector<AnsweredCall> &calls) {
        std::lock_guard<std::mutex> guard(batchesLock);
        QList<quint8> batch;
        for (const AnsweredCall &call : qAsConst(calls))
            batch.append(call.switchNo);
        batches.append(batch);
    }));

    // A datagram that is no call: read once it is there, and then the gap runs.
    const QByteArray reply = makeDeviceFrame(1, 10, 0x0032, 1, 254, QByteArray::fromHex("01F864"));
    QVERIFY(panel.sendTo(bus.port, reply));
    QTRY_COMPARE(announced.load(), 1);
    const QList<QByteArray> calls = {callFrame(20, 5), callFrame(21, 6), callFrame(22, 7)};
    for (const QByteArray &call : calls)
        QVERIFY(panel.sendTo(bus.port, call));

    // A take reads the sockets to their end at once, gap or not: the three calls in one batch, each answered once.
    std::deque<BusReader::Datagram> taken;
    reader.take(taken, 100, 60000);
    QCOMPARE(int(taken.size()), 4);
    QCOMPARE(taken.at(0).bytes, reply);
    QVERIFY(!taken.at(0).answered);
    for (int i = 0; i < calls.size(); ++i) {
        QCOMPARE(taken.at(size_t(i + 1)).bytes, calls.at(i));
        QVERIFY(taken.at(size_t(i + 1)).answered);
    }
    {
        std::lock_guard<std::mutex> guard(batchesLock);
        QCOMPARE(batches, QList<QList<quint8>>({{5, 6, 7}}));
    }
    QCOMPARE(reader.waiting(), 0);
    reader.stop();
}

void TestBusReader::answeredCallsBeyondTheBoundWaitInTheJournal()
{
    PlainSocket bus;
    PlainSocket panel;
    QVERIFY(bus.fd >= 0 && panel.fd >= 0);
    std::atomic<quint64> numbered{0};
    BusReader::Setup setup;
    setup.sockets = {bus.fd};
    setup.accepted = [](quint32, const quint8 *, qint64) { return true; };
    setup.readCall = [](const quint8 *buf, qint64 length, AnsweredCall &call) {
        return UniversalSwitch::readCall(buf, length, call);
    };
    // As the journal numbers them: one after another from 1.
    setup.answer = [&](QVector<AnsweredCall> &calls) {
        for (AnsweredCall &call : calls)
            call.arrival = ++numbered;
    };
    setup.reading = [] { return true; };
    setup.announce = [] {};
    // Four answered calls and one datagram without a call fit in memory; nobody takes anything meanwhile.
    setup.queueLimit = 1;
    BusReader reader(setup);

    const QByteArray reply = makeDeviceFrame(1, 10, 0x0032, 1, 254, QByteArray::fromHex("01F864"));
    constexpr int callCount = 40;
    for (int i = 0; i < callCount; ++i)
        QVERIFY(panel.sendTo(bus.port, callFrame(20, quint8(i))));
    QTRY_COMPARE(numbered.load(), quint64(callCount));
    // A datagram without a call beyond its own bound is dropped; after the calls, it still fits.
    QVERIFY(panel.sendTo(bus.port, reply));
    QTRY_COMPARE(reader.waiting(), 6);
    QCOMPARE(reader.inJournalCount(), long(callCount - 4));

    // Every answered call comes out once, in the order it came: the first four whole, the rest by number alone.
    std::deque<BusReader::Datagram> taken;
    reader.take(taken, 100, 60000);
    QList<quint64> arrivals;
    for (const BusReader::Datagram &datagram : taken) {
        if (datagram.isInJournal()) {
            for (const auto &run : datagram.inJournal)
                for (quint64 a = run.first; a <= run.second; ++a)
                    arrivals.append(a);
        } else if (datagram.answered) {
            arrivals.append(datagram.call.arrival);
        }
    }
    QList<quint64> expected;
    for (quint64 a = 1; a <= quint64(callCount); ++a)
        expected.append(a);
    QCOMPARE(arrivals, expected);
    QCOMPARE(taken.back().bytes, reply);
    reader.stop();
}

void TestBusReader::ownAnswersAreDroppedAsTheyAreRead()
{
    PlainSocket bus;
    PlainSocket station; // the station's sending socket
    PlainSocket panel;
    QVERIFY(bus.fd >= 0 && station.fd >= 0 && panel.fd >= 0);
    std::atomic<int> answered{0};
    BusReader::Setup setup;
    setup.sockets = {bus.fd};
    setup.accepted = [](quint32, const quint8 *, qint64) { return true; };
    setup.readCall = [](const quint8 *buf, qint64 length, AnsweredCall &call) {
        return UniversalSwitch::readCall(buf, length, call);
    };
    setup.answer = [&](QVector<AnsweredCall> &calls) { answered += calls.size(); };
    setup.reading = [] { return true; };
    setup.announce = [] {};
    setup.ownSenders = {{INADDR_LOOPBACK, station.port}};
    setup.ownAnswer = [](const quint8 *buf, qint64 length) {
        return length == 29 && buf[21] == 0xE0 && buf[22] == 0x1D && buf[17] == 1 && buf[18] == 254;
    };
    BusReader reader(setup);

    const QByteArray answer = makeDeviceFrame(1, 254, 0xE01D, 255, 255, QByteArray(1, char(5)) + char(1));
    const QByteArray command = makeDeviceFrame(1, 254, 0x0031, 1, 10, QByteArray::fromHex("0164"));
    // The station's answer from its own socket goes; the same bytes from elsewhere, and its other frames, stay.
    QVERIFY(station.sendTo(bus.port, answer));
    QVERIFY(station.sendTo(bus.port, command));
    QVERIFY(panel.sendTo(bus.port, answer));
    QVERIFY(panel.sendTo(bus.port, callFrame(20, 5)));
    QTRY_COMPARE(answered.load(), 1);
    std::deque<BusReader::Datagram> taken;
    reader.take(taken, 100, 60000);
    QCOMPARE(int(taken.size()), 3);
    QCOMPARE(taken.at(0).bytes, command);
    QCOMPARE(taken.at(1).bytes, answer);
    QVERIFY(taken.at(2).answered);
    QCOMPARE(reader.ownAnswersDropped(), 1L);
    reader.stop();
}

void TestBusReader::aStopAnswersWhatWaitsOnlyWhenToldTo_data()
{
    QTest::addColumn<bool>("drainFirst");
    // Sockets about to close: what waits in them is read and answered before the reader ends.
    QTest::newRow("read to the end first") << true;
    // Sockets kept for the next reader: what waits stays in them, for that reader to answer.
    QTest::newRow("left in the socket") << false;
}

void TestBusReader::aStopAnswersWhatWaitsOnlyWhenToldTo()
{
    QFETCH(bool, drainFirst);
    PlainSocket bus;
    PlainSocket panel;
    QVERIFY(bus.fd >= 0 && panel.fd >= 0);
    std::atomic<int> answered{0};
    std::atomic<int> announced{0};
    BusReader reader(readingOnce(bus.fd, announced, [&](QVector<AnsweredCall> &calls) { answered += calls.size(); }));
    const QByteArray reply = makeDeviceFrame(1, 10, 0x0032, 1, 254, QByteArray::fromHex("01F864"));
    QVERIFY(panel.sendTo(bus.port, reply));
    QTRY_COMPARE(announced.load(), 1);
    const QList<QByteArray> calls = {callFrame(20, 5), callFrame(21, 6), callFrame(22, 7)};
    for (const QByteArray &call : calls)
        QVERIFY(panel.sendTo(bus.port, call));

    reader.stop(drainFirst);
    std::deque<BusReader::Datagram> taken;
    reader.take(taken, 100, 0);
    QCOMPARE(answered.load(), drainFirst ? calls.size() : 0);
    QCOMPARE(int(taken.size()), drainFirst ? 1 + calls.size() : 1);
    for (int i = 0; drainFirst && i < calls.size(); ++i) {
        QCOMPARE(taken.at(size_t(i + 1)).bytes, calls.at(i));
        QVERIFY(taken.at(size_t(i + 1)).answered);
    }
    // Left in the socket, the calls are all still there, in order.
    char buffer[BusReader::ReceiveBytes];
    for (int i = 0; !drainFirst && i < calls.size(); ++i) {
        const ssize_t n = ::recv(bus.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        QCOMPARE(QByteArray(buffer, int(qMax<ssize_t>(0, n))), calls.at(i));
    }
}

QTEST_GUILESS_MAIN(TestBusReader)
#include "tst_busreader.moc"
