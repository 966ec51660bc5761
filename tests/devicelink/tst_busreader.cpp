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

} // namespace

class TestBusReader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void whatComesInTheGapIsAnsweredTogether();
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
    BusReader::Setup setup;
    setup.sockets = {bus.fd};
    setup.accepted = [](quint32, const quint8 *, qint64) { return true; };
    setup.readCall = [](const quint8 *buf, qint64 length, AnsweredCall &call) {
        return UniversalSwitch::readCall(buf, length, call);
    };
    setup.answer = [&](QVector<AnsweredCall> &calls) {
        std::lock_guard<std::mutex> guard(batchesLock);
        QList<quint8> batch;
        for (const AnsweredCall &call : qAsConst(calls))
            batch.append(call.switchNo);
        batches.append(batch);
    };
    setup.reading = [] { return true; };
    setup.announce = [&] { ++announced; };
    // Far longer than the test: the sockets are not read again on their own once something was read.
    setup.gapMs = 3600 * 1000;
    BusReader reader(setup);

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

QTEST_GUILESS_MAIN(TestBusReader)
#include "tst_busreader.moc"
