// The journal of guest calls not yet stored: what is read back after appends, marks of calls written, a record
// damaged in the middle and one torn at the end.

#include "core/calljournal.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestCallJournal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readsBackWhatIsNotMarkedWritten();
    void damagedAndTornRecordsAreSkipped_data();
    void damagedAndTornRecordsAreSkipped();
    void emptyRewriteRemovesIt();

private:
    QString database() const { return dir.path() + "/Home.db3"; }
    static CallJournal::Call call(quint64 arrival, qint64 recv, qint64 event, quint8 switchNo);
    static QList<quint64> arrivals(const QVector<CallJournal::Call> &calls);

    QTemporaryDir dir;
};

CallJournal::Call TestCallJournal::call(quint64 arrival, qint64 recv, qint64 event, quint8 switchNo)
{
    CallJournal::Call c;
    c.arrival = arrival;
    c.recvSeconds = recv;
    c.eventSeconds = event;
    c.subnet = 1;
    c.device = 20;
    c.switchNo = switchNo;
    c.state = 1;
    c.identified = switchNo == 6;
    c.panelId = c.identified ? 7 : 0;
    c.messageId = c.identified ? 12 : 0;
    c.messageType = c.identified ? 1 : 0;
    return c;
}

QList<quint64> TestCallJournal::arrivals(const QVector<CallJournal::Call> &calls)
{
    QList<quint64> list;
    for (const CallJournal::Call &c : calls)
        list << c.arrival;
    return list;
}

void TestCallJournal::init()
{
    QVERIFY(dir.isValid());
    QVERIFY(CallJournal::rewrite(database(), {}));
}

void TestCallJournal::readsBackWhatIsNotMarkedWritten()
{
    QCOMPARE(CallJournal::pathFor(database()), dir.path() + "/.Home.db3.calls");
    QVERIFY(CallJournal::isJournalName(".Home.db3.calls"));
    QVERIFY(!CallJournal::isJournalName("Home.db3"));
    // Nothing to mark in a journal that is not there: none is made.
    QVERIFY(CallJournal::markWritten(database(), {1}));
    QVERIFY(!QFile::exists(CallJournal::pathFor(database())));

    // Written in two passes, the second with a call kept late whose place is earlier.
    QVERIFY(CallJournal::append(database(), {call(1, 1000, 1000, 6), call(2, 1001, 1001, 5)}));
    QVERIFY(CallJournal::append(database(), {call(4, 1003, 1003, 6), call(3, 1000, 1020, 5)}));
    const QVector<CallJournal::Call> all = CallJournal::read(database());
    QCOMPARE(arrivals(all), QList<quint64>({1, 2, 4, 3}));
    QCOMPARE(all.at(0).recvSeconds, qint64(1000));
    QCOMPARE(all.at(0).messageId, 12);
    QVERIFY(all.at(0).identified);
    QCOMPARE(all.at(3).eventSeconds, qint64(1020));
    QCOMPARE(int(all.at(1).switchNo), 5);
    QVERIFY(!all.at(1).identified);

    QVERIFY(CallJournal::markWritten(database(), {1, 2}));
    quint64 last = 0;
    QCOMPARE(arrivals(CallJournal::read(database(), &last)), QList<quint64>({4, 3}));
    QCOMPARE(last, quint64(4));
}

void TestCallJournal::damagedAndTornRecordsAreSkipped_data()
{
    QTest::addColumn<int>("damagedByte"); // -1: none
    QTest::addColumn<int>("tornBytes");   // bytes of a last record cut short
    QTest::addColumn<QList<quint64>>("expected");
    QTest::newRow("torn last record") << -1 << CallJournal::recordSize / 2 << QList<quint64>({1, 2, 3});
    QTest::newRow("scribbled middle record") << CallJournal::recordSize + 22 << 0 << QList<quint64>({1, 3});
    QTest::newRow("both") << CallJournal::recordSize + 5 << 7 << QList<quint64>({1, 3});
}

void TestCallJournal::damagedAndTornRecordsAreSkipped()
{
    QFETCH(int, damagedByte);
    QFETCH(int, tornBytes);
    QFETCH(QList<quint64>, expected);
    QVERIFY(CallJournal::append(database(), {call(1, 1000, 1000, 6), call(2, 1001, 1001, 6), call(3, 1002, 1002, 6)}));
    QFile file(CallJournal::pathFor(database()));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    if (damagedByte >= 0)
        bytes[damagedByte] = char(bytes.at(damagedByte) ^ 0x5a);
    bytes.append(QByteArray(tornBytes, '\x01'));
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    file.close();
    if (damagedByte >= 0)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("1 damaged records skipped"));
    QCOMPARE(arrivals(CallJournal::read(database())), expected);

    // The next append goes on at a whole record: what it writes is read back.
    QVERIFY(CallJournal::append(database(), {call(9, 1010, 1010, 6)}));
    if (damagedByte >= 0)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("1 damaged records skipped"));
    QCOMPARE(arrivals(CallJournal::read(database())), expected + QList<quint64>({9}));
}

void TestCallJournal::emptyRewriteRemovesIt()
{
    QVERIFY(CallJournal::append(database(), {call(1, 1000, 1000, 6)}));
    QVERIFY(CallJournal::rewrite(database(), {call(5, 1000, 1000, 6), call(6, 1001, 1001, 6)}));
    QCOMPARE(arrivals(CallJournal::read(database())), QList<quint64>({5, 6}));
    QVERIFY(CallJournal::rewrite(database(), {}));
    QVERIFY(!QFile::exists(CallJournal::pathFor(database())));
    QVERIFY(CallJournal::read(database()).isEmpty());
}

QTEST_MAIN(TestCallJournal)
#include "tst_calljournal.moc"
