// The hub's signals: their order and arguments, defaulted texts, and delivery of the message records.

#include "devicelink/broadcastsocket.h"
#include "devicelink/messagerecords.h"
#include "devicelink/stationhub.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>

class TestSignalHub : public QObject
{
    Q_OBJECT

private slots:
    void declarationOrder();
    void defaultedTextsAreEmpty();
    void everySignalReachesItsListener();
    void listenersRunInConnectionOrder();
    void recordsTravelByValue();
    void recordsCrossQueuedConnections();
    void recordLayouts();
    void facesEmitTheHubsSignals();
    void facesListenWhileTheirContextLives();
    void oneToastPerEpisode();
};

void TestSignalHub::declarationOrder()
{
    // The expected list is BroadcastSocket's own methods in declaration order. Moc adds one extra
    // entry for each trailing default argument a signal leaves out, longest form first, so
    // signalsPageIdChanged and signalsPageCurrent appear three times and signalsPageEnter three
    // times.
    const QStringList expected = {
        "dataIsComming(quint8*,qlonglong)",
        "signalsInformation(QString)",
        "signalsStopRefresh(bool)",
        "signalsPageIdChanged(QString,QString,QString,QString)",
        "signalsPageIdChanged(QString,QString,QString)",
        "signalsPageIdChanged(QString,QString)",
        "signalsPageCurrent(QString,QString,QString,QString)",
        "signalsPageCurrent(QString,QString,QString)",
        "signalsPageCurrent(QString,QString)",
        "signalsPageBack(int)",
        "signalsPageEnter(QString,QString)",
        "signalsPageEnter(QString)",
        "signalsPageEnter()",
        "signalsPageLeave(QString)",
        "signalsPageRemoveMoodsInformation()",
        "signalsProjectStateChanged(QString)",
        "signalsNetworkConnectState(bool,QString)",
        "signalsNetworkStateChanged(bool)",
        "signalsNetworkOpen()",
        "signalsLightStatus(int)",
        "signalsACStatus(int)",
        "signalsAppendMessage(universalSwitchMessage)",
        "signalsRemoveMessage(int,int)",
        "signalsUpdateMessage(messageRecord)",
        "slotsKeepAlive()",
        "readyRead()",
        "disconnected()",
    };
    const QMetaObject &mo = BroadcastSocket::staticMetaObject;
    // methodOffset() skips the methods inherited from QObject, so the count covers only the 27
    // entries this class declares.
    QCOMPARE(mo.methodCount() - mo.methodOffset(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QMetaMethod m = mo.method(mo.methodOffset() + i);
        QCOMPARE(QString::fromLatin1(m.methodSignature()), expected[i]);
        // Indices 0 to 23, from dataIsComming through signalsUpdateMessage, are the 24 signals;
        // the last three entries are slots.
        QCOMPARE(m.methodType(), i < 24 ? QMetaMethod::Signal : QMetaMethod::Slot);
    }
}

void TestSignalHub::defaultedTextsAreEmpty()
{
    // A fresh hub per slot, so connections made here end with the slot.
    BroadcastSocket hub;
    QStringList got;
    // The functor takes all four strings. The shorter emissions below fill the left-out arguments
    // with the signal's defaults before the lambda runs.
    connect(&hub, &BroadcastSocket::signalsPageIdChanged, this,
            [&](QString id, QString name, QString prm1, QString prm2) {
                got = QStringList({id, name, prm1, prm2});
            });
    emit hub.signalsPageIdChanged("PageRooms", "Rooms");
    // QString comparison treats null and empty alike, so this only shows the defaults are empty;
    // the null case is checked at the face test below.
    QCOMPARE(got, QStringList({"PageRooms", "Rooms", "", ""}));
    emit hub.signalsPageIdChanged("PageRoomOperate", "Room", "7");
    QCOMPARE(got, QStringList({"PageRoomOperate", "Room", "7", ""}));

    // A spy on the function pointer records the full four-argument signature, so indices 2 and 3
    // exist even when only two were passed.
    QSignalSpy current(&hub, &BroadcastSocket::signalsPageCurrent);
    emit hub.signalsPageCurrent("Home", "Home");
    QCOMPARE(current.count(), 1);
    QCOMPARE(current[0][2].toString(), QString());
    QCOMPARE(current[0][3].toString(), QString());

    QSignalSpy enter(&hub, &BroadcastSocket::signalsPageEnter);
    emit hub.signalsPageEnter();
    emit hub.signalsPageEnter("3");
    QCOMPARE(enter.count(), 2);
    // Emitting with no arguments records the two defaulted strings, and "3" fills only the first
    // of them.
    QCOMPARE(enter[0], QVariantList({QString(), QString()}));
    QCOMPARE(enter[1], QVariantList({QString("3"), QString()}));
}

void TestSignalHub::everySignalReachesItsListener()
{
    BroadcastSocket hub;
    // One spy per signal, and all emissions happen before any check, so a signal reaching the
    // wrong spy would show as a failed takeFirst or an extra count.
    QSignalSpy info(&hub, &BroadcastSocket::signalsInformation);
    QSignalSpy stop(&hub, &BroadcastSocket::signalsStopRefresh);
    QSignalSpy back(&hub, &BroadcastSocket::signalsPageBack);
    QSignalSpy leave(&hub, &BroadcastSocket::signalsPageLeave);
    QSignalSpy moods(&hub, &BroadcastSocket::signalsPageRemoveMoodsInformation);
    QSignalSpy project(&hub, &BroadcastSocket::signalsProjectStateChanged);
    QSignalSpy connectState(&hub, &BroadcastSocket::signalsNetworkConnectState);
    QSignalSpy netState(&hub, &BroadcastSocket::signalsNetworkStateChanged);
    QSignalSpy open(&hub, &BroadcastSocket::signalsNetworkOpen);
    QSignalSpy light(&hub, &BroadcastSocket::signalsLightStatus);
    QSignalSpy ac(&hub, &BroadcastSocket::signalsACStatus);
    QSignalSpy removed(&hub, &BroadcastSocket::signalsRemoveMessage);

    emit hub.signalsInformation("saved");
    emit hub.signalsStopRefresh(false);
    emit hub.signalsPageBack(12);
    emit hub.signalsPageLeave("PageLog");
    emit hub.signalsPageRemoveMoodsInformation();
    emit hub.signalsProjectStateChanged("Hotel");
    emit hub.signalsNetworkConnectState(false, "MAC Error");
    emit hub.signalsNetworkStateChanged(true);
    emit hub.signalsNetworkOpen();
    emit hub.signalsLightStatus(100);
    emit hub.signalsACStatus(0);
    emit hub.signalsRemoveMessage(4, 1);

    QCOMPARE(info.takeFirst(), QVariantList({QString("saved")}));
    QCOMPARE(stop.takeFirst(), QVariantList({false}));
    QCOMPARE(back.takeFirst(), QVariantList({12}));
    QCOMPARE(leave.takeFirst(), QVariantList({QString("PageLog")}));
    QCOMPARE(moods.count(), 1);
    QCOMPARE(project.takeFirst(), QVariantList({QString("Hotel")}));
    QCOMPARE(connectState.takeFirst(), QVariantList({false, QString("MAC Error")}));
    QCOMPARE(netState.takeFirst(), QVariantList({true}));
    QCOMPARE(open.count(), 1);
    QCOMPARE(light.takeFirst(), QVariantList({100}));
    QCOMPARE(ac.takeFirst(), QVariantList({0}));
    QCOMPARE(removed.takeFirst(), QVariantList({4, 1}));

    // A received block: listeners see the bytes during the call and copy what they keep.
    quint8 block[3] = {1, 2, 3};
    QByteArray copied;
    // A direct connection runs the lambda inside emit while block still lives; n = 3 gives a
    // three-byte copy.
    connect(&hub, &BroadcastSocket::dataIsComming, this,
            [&](quint8 *buf, qlonglong n) { copied = QByteArray(reinterpret_cast<char *>(buf), int(n)); });
    emit hub.dataIsComming(block, 3);
    QCOMPARE(copied, QByteArray("\x01\x02\x03", 3));
}

void TestSignalHub::listenersRunInConnectionOrder()
{
    BroadcastSocket hub;
    QStringList order;
    // Direct connections run synchronously inside emit, so the nested signalsStopRefresh is
    // handled before the outer signal's next listener.
    connect(&hub, &BroadcastSocket::signalsNetworkOpen, this, [&] {
        order << "first";
        emit hub.signalsStopRefresh(false); // nested emission is delivered at once
    });
    // Connected before the emission at 159, so it is in place when the first listener emits the
    // nested signal.
    connect(&hub, &BroadcastSocket::signalsStopRefresh, this, [&] { order << "nested"; });
    connect(&hub, &BroadcastSocket::signalsNetworkOpen, this, [&] { order << "second"; });
    emit hub.signalsNetworkOpen();
    QCOMPARE(order, QStringList({"first", "nested", "second"}));
}

void TestSignalHub::recordsTravelByValue()
{
    BroadcastSocket hub;
    // Eleven values: ten 32-bit integers followed by the 64-bit reception time, matching the
    // layout checked in recordLayouts. The whole struct is 48 bytes with no padding, so memcmp
    // compares exactly the fields.
    universalSwitchMessage msg = {5, 1, 20, 7, 1, 3, 9, 2, 0, 1, 1765000000};
    universalSwitchMessage got = {};
    connect(&hub, &BroadcastSocket::signalsAppendMessage, this, [&](universalSwitchMessage m) { got = m; });
    emit hub.signalsAppendMessage(msg);
    QCOMPARE(std::memcmp(&got, &msg, sizeof msg), 0);

    messageRecord record;
    // Zeroing first fixes every byte, including the unused tail of each text array, so the byte
    // comparison at 182 does not depend on leftover stack contents.
    std::memset(&record, 0, sizeof record);
    record.id = 8;
    record.message_status = 3;
    // Both texts fit their 256-byte arrays, as the offsets in recordLayouts show.
    std::strcpy(record.message_log_remark, "towels brought");
    std::strcpy(record.recv_time, "2026-12-10 14:00:00");
    messageRecord received;
    // Filling with 0xFF makes any byte the copy failed to write differ from the zeroed original.
    std::memset(&received, 0xFF, sizeof received);
    connect(&hub, &BroadcastSocket::signalsUpdateMessage, this, [&](messageRecord r) { received = r; });
    emit hub.signalsUpdateMessage(record);
    QCOMPARE(std::memcmp(&received, &record, sizeof record), 0);
}

void TestSignalHub::recordsCrossQueuedConnections()
{
    // Registered with the meta-type system, the records can also be queued and spied on.
    BroadcastSocket hub;
    // isValid() confirms the spy connected. Recording a universalSwitchMessage argument relies on
    // its meta-type registration.
    QSignalSpy spy(&hub, &BroadcastSocket::signalsAppendMessage);
    QVERIFY(spy.isValid());
    universalSwitchMessage delivered = {};
    connect(
        &hub, &BroadcastSocket::signalsAppendMessage, this, [&](universalSwitchMessage m) { delivered = m; },
        Qt::QueuedConnection);
    universalSwitchMessage msg = {};
    msg.universal_switch_no = 200;
    emit hub.signalsAppendMessage(msg);
    // The spy is connected directly, so it has the emission at once, while the queued lambda has
    // not run yet.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].value<universalSwitchMessage>().universal_switch_no, 200);
    // QTRY_COMPARE spins the event loop until the queued call delivers the value.
    QTRY_COMPARE(delivered.universal_switch_no, 200);
    // messageRecord must be registered by name too, although only universalSwitchMessage is queued
    // here.
    QVERIFY(QMetaType::type("messageRecord") != QMetaType::UnknownType);
}

void TestSignalHub::recordLayouts()
{
    // Ten 32-bit integers and the reception time in 64 bits.
    QCOMPARE(sizeof(universalSwitchMessage), size_t(48));
    // 10 × 4 = 40 bytes of integers; 40 is a multiple of 8, so the 64-bit field follows with no
    // gap.
    QCOMPARE(offsetof(universalSwitchMessage, recv_seconds), size_t(40));
    // A 24-byte block of leading fields, then three 256-byte text arrays: 280 − 24, 536 − 280 and
    // 792 − 536 are each 256.
    QCOMPARE(sizeof(messageRecord), size_t(24 + 768));
    QCOMPARE(offsetof(messageRecord, room_id), size_t(20));
    QCOMPARE(offsetof(messageRecord, message_log_remark), size_t(24));
    QCOMPARE(offsetof(messageRecord, recv_time), size_t(280));
    QCOMPARE(offsetof(messageRecord, deal_time), size_t(536));
}

void TestSignalHub::facesEmitTheHubsSignals()
{
    // gBroadcastSocket is the shared hub the StationHub calls emit on. Spies made here see only
    // what this slot emits.
    QSignalSpy info(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    QSignalSpy page(&gBroadcastSocket, &BroadcastSocket::signalsPageIdChanged);
    QSignalSpy stop(&gBroadcastSocket, &BroadcastSocket::signalsStopRefresh);
    QSignalSpy light(&gBroadcastSocket, &BroadcastSocket::signalsLightStatus);
    QSignalSpy ac(&gBroadcastSocket, &BroadcastSocket::signalsACStatus);
    QSignalSpy removed(&gBroadcastSocket, &BroadcastSocket::signalsRemoveMessage);
    QSignalSpy updated(&gBroadcastSocket, &BroadcastSocket::signalsUpdateMessage);

    StationHub::toast("Save failed!");
    // The four arguments arrive in order as id, name, prm1 and prm2.
    StationHub::navigate("Operate Room", "Floor 1 - 101", "7", "1");
    StationHub::navigate("Rooms", "Rooms");
    // Explicit empty strings, unlike the left-out parameters at 228. The null checks below tell
    // the two apart.
    StationHub::navigate("Setting", "Setting", "", "");
    StationHub::stopRefresh(false);
    StationHub::switchAllLights(100);
    StationHub::switchAllClimate(0);
    StationHub::removeMessages(12, 2);
    messageRecord record;
    std::memset(&record, 0, sizeof record);
    record.id = 3;
    std::strcpy(record.message_log_remark, "done");
    StationHub::messageDealt(record);

    QCOMPARE(info.takeFirst(), QVariantList({QString("Save failed!")}));
    // Three navigate calls produce exactly three signalsPageIdChanged emissions, with no other
    // signal standing in.
    QCOMPARE(page.count(), 3);
    QCOMPARE(page[0], QVariantList({QString("Operate Room"), QString("Floor 1 - 101"), QString("7"), QString("1")}));
    QCOMPARE(page[1], QVariantList({QString("Rooms"), QString("Rooms"), QString(), QString()}));
    // The page parameters reach the listeners as they were given: left out they are null, given empty they are not.
    QVERIFY(page[1][2].toString().isNull());
    QVERIFY(page[1][3].toString().isNull());
    QVERIFY(!page[2][2].toString().isNull() && page[2][2].toString().isEmpty());
    QCOMPARE(stop.takeFirst(), QVariantList({false}));
    QCOMPARE(light.takeFirst(), QVariantList({100}));
    QCOMPARE(ac.takeFirst(), QVariantList({0}));
    QCOMPARE(removed.takeFirst(), QVariantList({12, 2}));
    QCOMPARE(updated.count(), 1);
    // The record is read back through its registered meta-type and compared byte for byte against
    // the zero-filled original.
    const messageRecord got = updated[0][0].value<messageRecord>();
    QCOMPARE(std::memcmp(&got, &record, sizeof record), 0);
}

void TestSignalHub::facesListenWhileTheirContextLives()
{
    QStringList heard;
    // The context lives on the heap so that deleting it at 283 ends every connection made with it.
    auto *context = new QObject;
    StationHub::onPageEnter(context, [&](const QString &prm1, const QString &prm2) {
        // With only "5" emitted at 270, prm2 is the null default, giving "enter 5/ (null)".
        heard << "enter " + prm1 + "/" + prm2 + (prm2.isNull() ? " (null)" : "");
    });
    StationHub::onPageLeave(context, [&](const QString &id) { heard << "leave " + id; });
    StationHub::onProjectChanged(context, [&](const QString &name) { heard << "project " + name; });
    // A listener of the hub's own connected after the face's hears after it: the faces keep connection order.
    connect(&gBroadcastSocket, &BroadcastSocket::signalsPageEnter, context, [&] { heard << "after"; });

    emit gBroadcastSocket.signalsPageEnter("5", "1");
    emit gBroadcastSocket.signalsPageEnter("5");
    emit gBroadcastSocket.signalsPageLeave("Edit Room");
    emit gBroadcastSocket.signalsProjectStateChanged("Hotel");
    // "after" follows each "enter" because the hub's own listener was connected after the face's.
    // Leave and project have no such listener.
    QCOMPARE(heard,
             QStringList({"enter 5/1", "after", "enter 5/ (null)", "after", "leave Edit Room", "project Hotel"}));

    // A connection a face returns ends as any other.
    const QMetaObject::Connection once =
        StationHub::onProjectChanged(context, [&](const QString &) { heard << "once"; });
    QVERIFY(once);
    // disconnect returns true for a live connection. No project signal is emitted between 278 and
    // 280, so "once" never lands in heard.
    QVERIFY(QObject::disconnect(once));

    heard.clear();
    // Deleting the context drops both the face connections and the hub connection at 267, so none
    // of the three emissions below reaches a lambda.
    delete context;
    emit gBroadcastSocket.signalsPageEnter("6", "0");
    emit gBroadcastSocket.signalsPageLeave("Edit Room");
    emit gBroadcastSocket.signalsProjectStateChanged("Other");
    QVERIFY(heard.isEmpty());
}

void TestSignalHub::oneToastPerEpisode()
{
    // Counts every signalsInformation the toasts below produce.
    QSignalSpy info(&gBroadcastSocket, &BroadcastSocket::signalsInformation);
    {
        // Three parts of one piece of work meet the same lock, one of them something else too, and a part that
        // is an episode of its own inside it adds nothing new.
        StationHub::ToastEpisode entry;
        // The first "Read failed!" in the episode is emitted; the same text at 298 is swallowed.
        StationHub::toast("Read failed!");
        StationHub::toast("Read failed!");
        // A different text in the same episode is emitted: the second of the two recorded.
        StationHub::toast("Save failed!");
        {
            // A nested episode inside a running one: "Read failed!" was already told in the outer
            // episode, so 302 adds nothing. After the inner scope ends, 304 is still swallowed.
            StationHub::ToastEpisode part;
            StationHub::toast("Read failed!");
        }
        StationHub::toast("Read failed!");
    }
    QCOMPARE(info.size(), 2);
    QCOMPARE(info.at(0), QVariantList({QString("Read failed!")}));
    QCOMPARE(info.at(1), QVariantList({QString("Save failed!")}));

    // Once the episode is over, the next piece of work that meets it says so again; outside any episode every
    // text is told.
    info.clear();
    {
        // A new episode starts with nothing told, so its first "Read failed!" is emitted. Each of
        // the two toasts outside any episode also emits, giving 3.
        StationHub::ToastEpisode next;
        StationHub::toast("Read failed!");
    }
    StationHub::toast("Read failed!");
    StationHub::toast("Read failed!");
    QCOMPARE(info.size(), 3);
}

QTEST_GUILESS_MAIN(TestSignalHub)
#include "tst_signalhub.moc"
