// Reading a received transfer beacon: a whole one gives the code and the receiver's address, anything else (a
// beacon cut short included) gives nothing.

#include "model/busframe.h"
#include "model/projecttransferbeacon.h"
#include "tests/support/simulateddevice.h"

#include <QtTest>

#include <memory>

namespace {

QByteArray beaconFrame(const QByteArray &payload, quint16 opcode = 0x2025)
{
    return makeDeviceFrame(3, 9, opcode, 255, 255, payload);
}

// Code 1234, address 192.168.4.20, port 8080.
const QByteArray wholePayload = QByteArray::fromHex("3804D2C0A804141F90");

std::optional<TransferBeaconRequest> read(const QByteArray &frame)
{
    // A heap copy of exactly the received bytes, so that a read past them is caught by the address sanitizer.
    std::unique_ptr<quint8[]> exact(new quint8[size_t(qMax(1, frame.size()))]);
    memcpy(exact.get(), frame.constData(), size_t(frame.size()));
    return readTransferBeacon(BusFrame(exact.get(), frame.size()));
}

} // namespace

class TestProjectTransferBeacon : public QObject
{
    Q_OBJECT

private slots:
    void wholeBeaconIsRead_data();
    void wholeBeaconIsRead();
    void cutShortBeaconGivesNothing_data();
    void cutShortBeaconGivesNothing();
    void otherFramesGiveNothing_data();
    void otherFramesGiveNothing();
};

void TestProjectTransferBeacon::wholeBeaconIsRead_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::newRow("as the station sends it") << wholePayload << 1234 << "192.168.4.20" << 8080;
    QTest::newRow("code 0, port 65535") << QByteArray::fromHex("380000 7F000001 FFFF") << 0 << "127.0.0.1" << 65535;
    // Bytes after the fields are no part of them.
    QTest::newRow("with bytes after its fields")
        << wholePayload + QByteArray::fromHex("AABB") << 1234 << "192.168.4.20" << 8080;
}

void TestProjectTransferBeacon::wholeBeaconIsRead()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, code);
    QFETCH(QString, address);
    QFETCH(int, port);
    const std::optional<TransferBeaconRequest> request = read(beaconFrame(payload));
    QVERIFY(request.has_value());
    QCOMPARE(int(request->code), code);
    QCOMPARE(request->address, address);
    QCOMPARE(int(request->port), port);
}

void TestProjectTransferBeacon::cutShortBeaconGivesNothing_data()
{
    QTest::addColumn<int>("payloadLength");
    // Cut after the mark, inside the code, inside the address, and before the port's last byte: the CRC and what
    // follows the datagram would stand in for the missing bytes.
    for (int length = 1; length < wholePayload.size(); ++length)
        QTest::addRow("payload of %d bytes", length) << length;
}

void TestProjectTransferBeacon::cutShortBeaconGivesNothing()
{
    QFETCH(int, payloadLength);
    const QByteArray frame = beaconFrame(wholePayload.left(payloadLength));
    QCOMPARE(frame.size(), 27 + payloadLength);
    QVERIFY(!read(frame).has_value());
    // The same frame in a datagram padded with bytes that could pass for an address is no more a beacon.
    QVERIFY(!read(frame + QByteArray::fromHex("C0A80414 1F90 1F90")).has_value());
}

void TestProjectTransferBeacon::otherFramesGiveNothing_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("other sub-command") << beaconFrame(QByteArray::fromHex("08") + wholePayload.mid(1));
    QTest::newRow("other opcode") << beaconFrame(wholePayload, 0x2024);
    QByteArray badCrc = beaconFrame(wholePayload);
    badCrc[badCrc.size() - 1] = char(badCrc.at(badCrc.size() - 1) ^ 0x01);
    QTest::newRow("CRC wrong") << badCrc;
    QTest::newRow("to another station") << makeDeviceFrame(3, 9, 0x2025, 7, 7, wholePayload);
    QTest::newRow("datagram shorter than its length byte") << beaconFrame(wholePayload).left(30);
    QTest::newRow("nothing") << QByteArray();
}

void TestProjectTransferBeacon::otherFramesGiveNothing()
{
    QFETCH(QByteArray, frame);
    QVERIFY(!read(frame).has_value());
}

QTEST_MAIN(TestProjectTransferBeacon)
#include "tst_projecttransferbeacon.moc"
