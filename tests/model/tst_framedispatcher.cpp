// The frame dispatcher: one copy per frame, handed to the receivers of its source address after the listening
// and acceptance tests; reads past the received length see 0.

#include "core/globals.h"
#include "devicelink/broadcastsocket.h"
#include "model/busframe.h"
#include "model/framedispatcher.h"
#include "tests/panels/panelbus.h"

#include <QtTest>
#include <functional>
#include <memory>

namespace {

class Receiver : public FrameReceiver
{
public:
    // The base is built with the dispatcher, and destroyedReceiverIsForgotten expects that
    // destroying a receiver takes it out of that dispatcher's count.
    explicit Receiver(FrameDispatcher &dispatcher) : FrameReceiver(dispatcher) {}

    // What isListening reports, so a test can switch off the dispatcher's listening test for one
    // receiver.
    bool listening = true;
    QList<QByteArray> frames;
    QList<quint8> byte30;
    std::function<void()> onFrame;

    bool isListening() const override { return listening; }
    void frameReceived(const BusFrame &frame) override
    {
        // Copies exactly frame.length() bytes, so a test can compare the copy's size with the
        // length it handed to the socket.
        frames << QByteArray(reinterpret_cast<const char *>(frame.data()), int(frame.length()));
        // Byte 30 is kept apart so readsPastTheLengthSeeZero can check a read beyond the end of a
        // shorter frame.
        byte30 << frame.byte(30);
        // Runs from inside the dispatch, so a test can remove another receiver mid-delivery or log
        // the order of handlers.
        if (onFrame)
            onFrame();
    }
};

// Builds a reply from the given subnet and device with opcode 0x0034; the dispatcher picks
// receivers by this source pair.
QByteArray frameFrom(quint8 subnet, quint8 device, const QByteArray &payload = QByteArray("\x01\x02", 2))
{
    return panelbus::replyFrom(subnet, device, 0x0034, payload);
}

} // namespace

class TestFrameDispatcher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reachesTheReceiversOfItsSource();
    void filtered_data();
    void filtered();
    void readsPastTheLengthSeeZero();
    void oneFrameOncePerReceiver();
    void receiverRemovedDuringDispatchHearsNothing();
    void destroyedReceiverIsForgotten();
    void hearsTheBusAfterThoseConnectedBeforeItsFirstReceiver();
    void dispatchersKeepTheirReceiversApart();
    void receiverMayOutliveItsDispatcher();
    void busFrameFields();

private:
    // Shared by every test function, so each test uses its own source pair (1/10, 2/20, 3/30 and
    // so on) to keep frames from reaching another test's receivers.
    FrameDispatcher dispatcher;
};

void TestFrameDispatcher::initTestCase()
{
    // Gives the socket the station's own address, which the "for another station" row's target
    // must fail to match.
    gBroadcastSocket.setLocalAddress(panelbus::stationSubnet, panelbus::stationDevice);
}

void TestFrameDispatcher::reachesTheReceiversOfItsSource()
{
    Receiver a(dispatcher), b(dispatcher), other(dispatcher);
    dispatcher.add(&a, 1, 10);
    dispatcher.add(&b, 1, 10);
    // Same subnet but device 11, so a frame from 1/10 must not reach it.
    dispatcher.add(&other, 1, 11);
    const QByteArray frame = frameFrom(1, 10);
    panelbus::deliver(frame);
    QCOMPARE(a.frames, QList<QByteArray>{frame});
    QCOMPARE(b.frames, QList<QByteArray>{frame});
    QVERIFY(other.frames.isEmpty());
}

void TestFrameDispatcher::filtered_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("listening");
    QTest::addColumn<bool>("delivered");

    const QByteArray good = frameFrom(2, 20);
    QByteArray badCrc = good;
    // Flips the lowest bit of the last byte, which the row name calls the CRC.
    badCrc[badCrc.size() - 1] = char(badCrc.at(badCrc.size() - 1) ^ 0x01);
    QByteArray badLeadIn = good;
    // The row name calls byte 14 the lead-in; zeroing it alone must stop delivery.
    badLeadIn[14] = 0;
    QTest::newRow("accepted") << good << true << true;
    // Target 255/255 is not the station's address, yet this row is still delivered.
    QTest::newRow("broadcast target") << makeDeviceFrame(2, 20, 0x0034, 255, 255, "\x01\x02") << true << true;
    QTest::newRow("not listening") << good << false << false;
    QTest::newRow("bad CRC") << badCrc << true << false;
    QTest::newRow("bad lead-in") << badLeadIn << true << false;
    // Target 1/253 is neither the station nor 255/255, so nothing is delivered.
    QTest::newRow("for another station") << makeDeviceFrame(2, 20, 0x0034, 1, 253, "\x01\x02") << true << false;
    // One byte short of what its length byte claims.
    QTest::newRow("shorter than its length byte") << good.left(good.size() - 1) << true << false;
    // The receiver is registered for 2/20, so a well-formed frame from 2/21 does not reach it.
    QTest::newRow("from another device") << frameFrom(2, 21) << true << false;
}

void TestFrameDispatcher::filtered()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, listening);
    QFETCH(bool, delivered);
    Receiver r(dispatcher);
    r.listening = listening;
    dispatcher.add(&r, 2, 20);
    panelbus::deliver(frame);
    QCOMPARE(r.frames.size(), delivered ? 1 : 0);
}

void TestFrameDispatcher::readsPastTheLengthSeeZero()
{
    Receiver r(dispatcher);
    dispatcher.add(&r, 3, 30);
    // The frame ends before byte 30; the memory after it holds other bytes.
    QByteArray buffer = frameFrom(3, 30, QByteArray("\x01", 1));
    const int length = buffer.size();
    // Sixteen 0x5A bytes follow the frame in memory; byte(30) must read 0 and not one of them.
    buffer.append(QByteArray(16, char(0x5A)));
    // The signal is emitted directly rather than through panelbus::deliver, so the length reported
    // can be smaller than the buffer.
    emit gBroadcastSocket.dataIsComming(reinterpret_cast<quint8 *>(buffer.data()), length);
    QCOMPARE(r.byte30, QList<quint8>{0});
    QCOMPARE(r.frames.first().size(), length);
}

void TestFrameDispatcher::oneFrameOncePerReceiver()
{
    Receiver r(dispatcher);
    dispatcher.add(&r, 4, 40);
    // A second add for the same pair counts once, as receiverCount shows.
    dispatcher.add(&r, 4, 40);
    dispatcher.add(&r, 4, 41);
    QCOMPARE(dispatcher.receiverCount(4, 40), 1);
    panelbus::deliver(frameFrom(4, 40));
    // One frame for each of the two registered sources gives 2, not 3.
    panelbus::deliver(frameFrom(4, 41));
    QCOMPARE(r.frames.size(), 2);
}

void TestFrameDispatcher::receiverRemovedDuringDispatchHearsNothing()
{
    Receiver first(dispatcher), second(dispatcher);
    dispatcher.add(&first, 5, 50);
    dispatcher.add(&second, 5, 50);
    // The hook removes second while the dispatcher is handing this frame out; second must then
    // receive nothing.
    first.onFrame = [&] { dispatcher.remove(&second); };
    panelbus::deliver(frameFrom(5, 50));
    QCOMPARE(first.frames.size(), 1);
    QVERIFY(second.frames.isEmpty());
}

void TestFrameDispatcher::destroyedReceiverIsForgotten()
{
    {
        Receiver r(dispatcher);
        dispatcher.add(&r, 6, 60);
        QCOMPARE(dispatcher.receiverCount(6, 60), 1);
    }
    QCOMPARE(dispatcher.receiverCount(6, 60), 0);
    // Delivered after destruction; the test passes only if the dispatcher no longer reaches the
    // destroyed receiver.
    panelbus::deliver(frameFrom(6, 60));
}

void TestFrameDispatcher::hearsTheBusAfterThoseConnectedBeforeItsFirstReceiver()
{
    // The station makes its dispatcher before the window, whose own frame handlers must still hear each frame first.
    FrameDispatcher late;
    QStringList heard;
    QObject probe;
    // Qt calls slots in connection order, so the expected order shows late connects to the socket
    // no earlier than its first add.
    connect(&gBroadcastSocket, &BroadcastSocket::dataIsComming, &probe, [&heard] { heard << "connected before"; });
    Receiver r(late);
    r.onFrame = [&heard] { heard << "receiver"; };
    late.add(&r, 8, 80);
    panelbus::deliver(frameFrom(8, 80));
    QCOMPARE(heard, (QStringList{"connected before", "receiver"}));
}

void TestFrameDispatcher::dispatchersKeepTheirReceiversApart()
{
    FrameDispatcher other;
    Receiver mine(dispatcher), theirs(other);
    dispatcher.add(&mine, 9, 90);
    // Both dispatchers register the same pair; each hands the one frame to its own receiver.
    other.add(&theirs, 9, 90);
    QCOMPARE(dispatcher.receiverCount(9, 90), 1);
    QCOMPARE(other.receiverCount(9, 90), 1);
    const QByteArray frame = frameFrom(9, 90);
    panelbus::deliver(frame);
    QCOMPARE(mine.frames, QList<QByteArray>{frame});
    QCOMPARE(theirs.frames, QList<QByteArray>{frame});
}

void TestFrameDispatcher::receiverMayOutliveItsDispatcher()
{
    Receiver registered(dispatcher);
    {
        auto gone = std::make_unique<FrameDispatcher>();
        auto survivor = std::make_unique<Receiver>(*gone);
        gone->add(survivor.get(), 10, 100);
        // The dispatcher goes while survivor is still registered with it.
        gone.reset();
        panelbus::deliver(frameFrom(10, 100));
        QVERIFY(survivor->frames.isEmpty());
        // Its end reaches no dispatcher: the one it was made for forgot it when it went.
    }
    // The shared dispatcher still delivers for the same pair after the other one is gone.
    dispatcher.add(&registered, 10, 100);
    panelbus::deliver(frameFrom(10, 100));
    QCOMPARE(registered.frames.size(), 1);
}

void TestFrameDispatcher::busFrameFields()
{
    // A 9-byte payload and a device type of 0x0260 for the accessors below to read back.
    const QByteArray frame = panelbus::replyFrom(7, 70, 0xEFFE, QByteArray("V1.2'%\x01zz", 9), 0x0260);
    const BusFrame f(reinterpret_cast<const quint8 *>(frame.constData()), frame.size());
    QVERIFY(f.isAccepted());
    QCOMPARE(int(f.sourceSubnet()), 7);
    QCOMPARE(int(f.sourceDevice()), 70);
    QCOMPARE(f.sourceDeviceType(), 0x0260);
    QCOMPARE(int(f.opcode()), 0xEFFE);
    // 11 plus the 9 payload bytes gives 20.
    QCOMPARE(f.lengthByte(), 11 + 9);
    // Only the six bytes ahead of the 0x01 come back as text.
    QCOMPARE(f.deviceInfoText(), QByteArray("V1.2'%"));
    // Indices before the start and at Capacity both read 0.
    QCOMPARE(int(f.byte(-1)), 0);
    QCOMPARE(int(f.byte(BusFrame::Capacity)), 0);

    // A payload of four 0xFF bytes yields empty text.
    const QByteArray blank = panelbus::replyFrom(7, 70, 0xEFFE, QByteArray(4, char(0xFF)));
    QCOMPARE(BusFrame(reinterpret_cast<const quint8 *>(blank.constData()), blank.size()).deviceInfoText(),
             QByteArray());
}

QTEST_MAIN(TestFrameDispatcher)
#include "tst_framedispatcher.moc"
