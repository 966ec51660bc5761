// The journal of guest calls not yet stored: what is read back after appends, marks of calls written, a record
// damaged in the middle and one torn at the end; the intents named before a batch's commit.

#include "core/calljournal.h"
#include "tests/support/journalwriters.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <QDeadlineTimer>
#include <QtEndian>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <future>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

class TestCallJournal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readsBackWhatIsNotMarkedWritten();
    void damagedAndTornRecordsAreSkipped_data();
    void damagedAndTornRecordsAreSkipped();
    void emptyRewriteRemovesIt();
    void intentsOfABatchNotMarkedAreReadBack();
    void tornIntentIsIgnored();
    void timesOutOfRangeAreDamaged();
    void sharedJournalNumbersAndRemovesOnlyWhenSettled();
    void whatIsNotTheStationsFileIsLeftAlone_data();
    void whatIsNotTheStationsFileIsLeftAlone();
    void arrivalsNoStationGivesAreDamage_data();
    void arrivalsNoStationGivesAreDamage();
    void recordsOfEveryKindDecodeAtTheEndsOfTheirRange();
    void removedOnlyOnceEveryArrivalIsSettled();
    void twoWritersLoseNothing();
    void namesAreSyncedInTheirFolder();
    void syncedWithinASecondWithoutBeingAsked();
    void aCallAnsweredDuringASlowSyncWaitsOnlyItsOwnDelay();
    void callsAnsweredBetweenProjectsAreTakenOverByTheNext();
    void compactedToWhatIsUnsettled();
    void compactionCopiesTheTailOutsideTheLock();
    void removalWorksOnTheFileOutsideTheLock();
    void callsAreReadBackByNumber();
    void compactionIsDurableAtEveryStep();
    void aJournalMadeAheadHasItsFolderSynced();
    void aFailedWriteStopsACompactionCopyingMeanwhile();
    void aBlockedPlaceIsNotTheEndOfDurability_data();
    void aBlockedPlaceIsNotTheEndOfDurability();
    void refusedCallsKeepTheirPlace();
    void forgedArrivalsAreDamage_data();
    void forgedArrivalsAreDamage();
    void leftoversOfACrashAreTakenUpAtTheStart();
    void aFailedCompactionIsSaidOnce();
    void aJournalSetAsideIsHandedToTheFirstWhoAsks();

private:
    // The file steps of a journal, recorded from every thread, in the order taken.
    struct Steps
    {
        std::mutex lock;
        QList<QPair<CallJournal::FileStep, QString>> list;
        CallJournal::FileTrace tracer()
        {
            return [this](CallJournal::FileStep step, const QString &path) {
                std::lock_guard<std::mutex> guard(lock);
                list.append({step, QFileInfo(path).fileName()});
            };
        }
        QList<CallJournal::FileStep> kinds()
        {
            std::lock_guard<std::mutex> guard(lock);
            QList<CallJournal::FileStep> out;
            for (const auto &step : qAsConst(list))
                out.append(step.first);
            return out;
        }
        void clear()
        {
            std::lock_guard<std::mutex> guard(lock);
            list.clear();
        }
    };
    static QByteArray record(const CallJournal::Call &c, uchar kind);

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
    // Whatever a test left at the journal's other places goes too.
    for (const QString &name : QDir(dir.path()).entryList({".Home.db3.calls*"}, QDir::Files | QDir::Hidden))
        QVERIFY(QFile::remove(dir.filePath(name)));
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

namespace {
CallJournal::Intent intent(quint32 batch, quint64 arrival, qint32 rowId, bool updated = false)
{
    CallJournal::Intent i;
    i.batch = batch;
    i.arrival = arrival;
    i.hasRow = rowId > 0;
    i.updated = updated;
    i.rowId = rowId;
    i.recvSeconds = rowId > 0 ? 1000 + rowId : 0;
    i.panelId = rowId > 0 ? 7 : 0;
    i.messageId = rowId > 0 ? 12 : 0;
    i.messageType = rowId > 0 ? 2 : 0;
    i.messageStatus = updated ? 1 : 0;
    return i;
}
} // namespace

void TestCallJournal::intentsOfABatchNotMarkedAreReadBack()
{
    QVERIFY(CallJournal::append(database(), {call(1, 1000, 1000, 6), call(2, 1001, 1001, 7), call(3, 1002, 1002, 6)}));
    // Batch 1 wrote call 1's row, passed call 2 on, and updated a row of a request by itself.
    QVERIFY(CallJournal::appendIntents(database(), {intent(1, 1, 40), intent(1, 2, 0), intent(1, 0, 17, true)}));
    QVector<CallJournal::Intent> open;
    quint32 lastBatch = 0;
    quint64 lastArrival = 0;
    // The calls themselves read as without intents.
    QCOMPARE(arrivals(CallJournal::read(database(), &lastArrival, &open, &lastBatch)), QList<quint64>({1, 2, 3}));
    QCOMPARE(arrivals(CallJournal::read(database())), QList<quint64>({1, 2, 3}));
    QCOMPARE(lastArrival, quint64(3));
    QCOMPARE(lastBatch, quint32(1));
    QCOMPARE(open.size(), 3);
    QCOMPARE(open.at(0).arrival, quint64(1));
    QVERIFY(open.at(0).hasRow);
    QVERIFY(!open.at(0).updated);
    QCOMPARE(open.at(0).rowId, 40);
    QCOMPARE(open.at(0).recvSeconds, qint64(1040));
    QCOMPARE(open.at(0).panelId, 7);
    QCOMPARE(open.at(0).messageId, 12);
    QCOMPARE(open.at(0).messageType, 2);
    QCOMPARE(open.at(1).arrival, quint64(2));
    QVERIFY(!open.at(1).hasRow);
    QCOMPARE(open.at(2).arrival, quint64(0));
    QVERIFY(open.at(2).updated);
    QCOMPARE(open.at(2).rowId, 17);
    QCOMPARE(open.at(2).messageStatus, 1);

    // Once its calls are marked written, the batch is settled: no intent of it is open.
    QVERIFY(CallJournal::markWritten(database(), {1, 2}));
    QCOMPARE(arrivals(CallJournal::read(database(), nullptr, &open, &lastBatch)), QList<quint64>({3}));
    QVERIFY(open.isEmpty());
    QCOMPARE(lastBatch, quint32(1));
    // A batch some of whose calls were marked before a crash stays open.
    QVERIFY(CallJournal::appendIntents(database(), {intent(2, 3, 41)}));
    QCOMPARE(arrivals(CallJournal::read(database(), nullptr, &open, &lastBatch)), QList<quint64>({3}));
    QCOMPARE(open.size(), 1);
    QCOMPARE(open.at(0).batch, quint32(2));
    QCOMPARE(lastBatch, quint32(2));
}

void TestCallJournal::tornIntentIsIgnored()
{
    QVERIFY(CallJournal::append(database(), {call(1, 1000, 1000, 6), call(2, 1001, 1001, 6)}));
    QVERIFY(CallJournal::appendIntents(database(), {intent(1, 1, 40), intent(1, 2, 41)}));
    // The station ended while the second intent was being written.
    QFile file(CallJournal::pathFor(database()));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(file.size() - 20));
    file.close();
    QVector<CallJournal::Intent> open;
    quint32 lastBatch = 0;
    QCOMPARE(arrivals(CallJournal::read(database(), nullptr, &open, &lastBatch)), QList<quint64>({1, 2}));
    QCOMPARE(open.size(), 1);
    QCOMPARE(open.at(0).rowId, 40);

    // The next record goes on at a whole record; the torn intent is not read as anything.
    QVERIFY(CallJournal::markWritten(database(), {1}));
    QCOMPARE(arrivals(CallJournal::read(database(), nullptr, &open, &lastBatch)), QList<quint64>({2}));
    QVERIFY(open.isEmpty());
    QCOMPARE(lastBatch, quint32(1));
}

void TestCallJournal::timesOutOfRangeAreDamaged()
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    const qint64 in2100 = QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    // Written as any record is, with a good checksum; the times near the ends of 64 bits must not overflow.
    QVERIFY(CallJournal::append(database(),
                                {call(1, in2100, in2100 + 40000, 6), call(2, max - 5, max, 6), call(3, min, max, 6),
                                 call(4, -1, -1, 6), call(5, CallJournal::latestSeconds + 1, 0, 6)}));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("4 damaged records skipped"));
    const QVector<CallJournal::Call> calls = CallJournal::read(database());
    QCOMPARE(arrivals(calls), QList<quint64>({1}));
    QCOMPARE(calls.at(0).recvSeconds, in2100);
    // A call's place is at most a debounce's worth of hours after its reception.
    QCOMPARE(calls.at(0).eventSeconds, in2100 + 32767);
}

void TestCallJournal::sharedJournalNumbersAndRemovesOnlyWhenSettled()
{
    QVERIFY(CallJournal::append(database(), {call(7, 1000, 1000, 6)}));
    CallJournal::Journal journal;
    // Numbering goes on after what the journal names.
    const quint64 first = journal.setProject(database());
    QCOMPARE(first, quint64(8));
    QVector<CallJournal::Call> answered{call(0, 1001, 1001, 6), call(0, 1002, 1002, 5)};
    QVERIFY(journal.appendAnswered(answered));
    QCOMPARE(answered.at(0).arrival, quint64(8));
    QCOMPARE(answered.at(1).arrival, quint64(9));
    QCOMPARE(journal.projectOf(9), database());
    QCOMPARE(arrivals(CallJournal::read(database())), QList<quint64>({7, 8, 9}));

    QVERIFY(journal.markWritten({7, 8, 9}));
    QVERIFY(CallJournal::read(database()).isEmpty());
    // A call appended since the caller last looked keeps the file.
    QVector<CallJournal::Call> late{call(0, 1003, 1003, 6)};
    QVERIFY(journal.appendAnswered(late));
    QVERIFY(!journal.removeIfSettled(9));
    QVERIFY(QFile::exists(CallJournal::pathFor(database())));
    QVERIFY(journal.markWritten({late.at(0).arrival}));
    QVERIFY(journal.removeIfSettled(late.at(0).arrival));
    QVERIFY(!QFile::exists(CallJournal::pathFor(database())));
    // The next call makes the file again.
    QVector<CallJournal::Call> next{call(0, 1004, 1004, 6)};
    QVERIFY(journal.appendAnswered(next));
    QCOMPARE(arrivals(CallJournal::read(database())), QList<quint64>({11}));
}

void TestCallJournal::whatIsNotTheStationsFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to a file with records") << "link";
    QTest::newRow("dangling link") << "dangling";
    QTest::newRow("pipe") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("second name") << "hardlink";
}

void TestCallJournal::whatIsNotTheStationsFileIsLeftAlone()
{
    QFETCH(QString, kind);
    const QString journalPath = CallJournal::pathFor(database());
    QTemporaryDir outside;
    const QString target = outside.filePath("target");
    const QByteArray name = QFile::encodeName(journalPath);
    if (kind == "link" || kind == "hardlink") {
        // A file of records of its own, which the station must neither read nor grow.
        QVERIFY(CallJournal::append(outside.filePath("other.db3"), {call(1, 1000, 1000, 6)}));
        QVERIFY(QFile::rename(CallJournal::pathFor(outside.filePath("other.db3")), target));
        QVERIFY(kind == "link" ? QFile::link(target, journalPath)
                               : ::link(QFile::encodeName(target).constData(), name.constData()) == 0);
    } else if (kind == "dangling") {
        QVERIFY(QFile::link(target, journalPath));
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else {
        QVERIFY(QDir().mkpath(journalPath));
    }
    const QByteArray before = [&] {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("guest call journal left alone: .*" +
                                                          QRegularExpression::escape(journalPath)));
    QVERIFY(CallJournal::read(database()).isEmpty());
    QString why;
    QVERIFY(!CallJournal::append(database(), {call(2, 1001, 1001, 6)}, &why));
    QVERIFY2(why.contains(journalPath), qPrintable(why));
    CallJournal::Journal journal;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("guest call journal left alone"));
    journal.setProject(database());
    // The journal's calls go to its second place, beside what stands in the first.
    QVector<CallJournal::Call> answered{call(0, 1002, 1002, 6)};
    QVERIFY(journal.appendAnswered(answered));
    QCOMPARE(journal.file(), CallJournal::secondPathFor(database()));
    QVERIFY(!CallJournal::rewrite(database(), {}));

    // Nothing outside changed, nothing was made there, and what stands in the journal's place is still there.
    QFile after(target);
    if (kind == "link" || kind == "hardlink") {
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    } else {
        QVERIFY(!after.exists());
    }
    QVERIFY(QFileInfo(journalPath).isSymLink() || QFileInfo::exists(journalPath));
    // What the test planted goes, so the next test starts clean.
    if (QFileInfo(journalPath).isDir())
        QVERIFY(QDir(journalPath).removeRecursively());
    else
        QVERIFY(::unlink(name.constData()) == 0);
}

// One record as the station writes it, of any kind, with a good checksum: a journal as another program could leave
// it. The checksum is the journal's own (FNV-1a over the record without its last four bytes).
QByteArray TestCallJournal::record(const CallJournal::Call &c, uchar kind)
{
    uchar r[CallJournal::recordSize] = {};
    std::memcpy(r, "GCJ1", 4);
    qToLittleEndian<quint64>(c.arrival, r + 4);
    qToLittleEndian<qint64>(c.recvSeconds, r + 12);
    r[20] = c.subnet;
    r[21] = c.device;
    r[22] = c.switchNo;
    r[23] = c.state;
    r[24] = c.identified ? 1 : 0;
    r[25] = kind;
    qToLittleEndian<quint16>(0xFFFF, r + 26);
    quint32 hash = 2166136261u;
    for (int i = 0; i < CallJournal::recordSize - 4; ++i) {
        hash ^= r[i];
        hash *= 16777619u;
    }
    qToLittleEndian<quint32>(hash, r + CallJournal::recordSize - 4);
    return QByteArray(reinterpret_cast<const char *>(r), CallJournal::recordSize);
}

void TestCallJournal::arrivalsNoStationGivesAreDamage_data()
{
    QTest::addColumn<quint64>("forged");
    QTest::newRow("the type's limit") << std::numeric_limits<quint64>::max();
    QTest::newRow("beyond the journal's limit") << (CallJournal::arrivalLimit + 1);
    QTest::newRow("far above every other call") << (quint64(1) << 40);
}

void TestCallJournal::arrivalsNoStationGivesAreDamage()
{
    QFETCH(quint64, forged);
    QVERIFY(CallJournal::append(database(), {call(1, 1000, 1000, 6), call(2, 1001, 1001, 6)}));
    QFile file(CallJournal::pathFor(database()));
    QVERIFY(file.open(QIODevice::Append));
    // The forged call among sound ones, and a mark of a call the journal does not hold yet, ahead of it.
    file.write(record(call(forged, 1002, 1002, 6), 0));
    file.write(record(call(4, 0, 0, 0), 1));
    file.close();
    QVERIFY(CallJournal::append(database(), {call(3, 1003, 1003, 6), call(4, 1004, 1004, 6)}));

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QString("record .*arrival %1.* cannot be the station's").arg(forged)));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("1 damaged records skipped"));
    quint64 last = 0;
    QCOMPARE(arrivals(CallJournal::read(database(), &last)), QList<quint64>({1, 2, 3, 4}));
    QCOMPARE(last, quint64(4));

    // The numbering goes on after the sound calls, so no new call takes the number of one waiting.
    CallJournal::Journal journal;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be the station's"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("1 damaged records skipped"));
    CallJournal::Contents found;
    QCOMPARE(journal.setProject(database(), nullptr, &found), quint64(5));
    QCOMPARE(found.calls.size(), 4);
}

void TestCallJournal::recordsOfEveryKindDecodeAtTheEndsOfTheirRange()
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    QVERIFY(CallJournal::append(database(), {call(1, 1000, 1000, 6)}));
    QFile file(CallJournal::pathFor(database()));
    QVERIFY(file.open(QIODevice::Append));
    // Every kind, with times at both ends of 64 bits and the largest delay: read without overflow (the
    // undefined-behaviour sanitizer build says so), and none of them taken for a call.
    for (qint64 time : {max, min, max - 1}) {
        for (uchar kind : {uchar(1), uchar(2), uchar(3), uchar(7)}) {
            CallJournal::Call c = call(1, time, time, 6);
            file.write(record(c, kind));
        }
    }
    file.close();
    quint64 last = 0;
    QVector<CallJournal::Intent> open;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("damaged records skipped"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be the station's"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be the station's"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be the station's"));
    const QVector<CallJournal::Call> calls = CallJournal::read(database(), &last, &open);
    // The marks among them name call 1: it is written.
    QVERIFY(calls.isEmpty());
    QCOMPARE(last, quint64(1));
}

void TestCallJournal::removedOnlyOnceEveryArrivalIsSettled()
{
    CallJournal::Journal journal;
    QCOMPARE(journal.setProject(database()), quint64(1));
    QVector<CallJournal::Call> answered;
    for (int i = 0; i < 5; ++i)
        answered.append(call(0, 1000 + i, 1000 + i, 6));
    QVERIFY(journal.appendAnswered(answered));
    QCOMPARE(journal.unsettledCount(), quint64(5));
    // The highest ones settled and seen, the first not: a call of the set is still waiting, and so is the file.
    QVERIFY(journal.markWritten({2, 3, 4, 5}));
    QVERIFY(!journal.removeIfSettled(5));
    QVERIFY(QFile::exists(CallJournal::pathFor(database())));
    QCOMPARE(arrivals(CallJournal::read(database())), QList<quint64>({1}));
    QVERIFY(journal.markWritten({1}));
    QVERIFY(journal.removeIfSettled(5));
    QVERIFY(!QFile::exists(CallJournal::pathFor(database())));
}

void TestCallJournal::twoWritersLoseNothing()
{
    CallJournal::Journal journal;
    journal.setProject(database());
    constexpr int rounds = 300;
    // The answering thread appends while the GUI thread appends kept calls, marks and intents to the same file.
    std::thread answering([&journal] {
        for (int i = 0; i < rounds; ++i) {
            QVector<CallJournal::Call> calls{call(0, 1000, 1000, 6), call(0, 1001, 1001, 6)};
            QVERIFY(journal.appendAnswered(calls));
        }
    });
    QVector<quint64> kept;
    for (int i = 0; i < rounds; ++i) {
        const quint64 arrival = journal.takeArrival();
        kept.append(arrival);
        QVERIFY(journal.appendKept(database(), {call(arrival, 1002, 1002, 5)}));
        CallJournal::Intent intent;
        intent.batch = quint32(i + 1);
        intent.arrival = arrival;
        QVERIFY(journal.appendIntents({intent}));
    }
    answering.join();
    const QVector<CallJournal::Call> calls = CallJournal::read(database());
    QCOMPARE(calls.size(), 3 * rounds);
    QCOMPARE(journal.unsettledCount(), quint64(3 * rounds));
    QCOMPARE(QFileInfo(CallJournal::pathFor(database())).size(), qint64(4 * rounds) * CallJournal::recordSize);
}

void TestCallJournal::namesAreSyncedInTheirFolder()
{
    Steps steps;
    CallJournal::Journal journal;
    // The journal's own thread waits longer than the test: each step here is the test's.
    journal.setSyncDelay(3600 * 1000);
    journal.setFileTrace(steps.tracer());
    journal.setProject(database());
    QVector<CallJournal::Call> answered{call(0, 1000, 1000, 6)};
    QVERIFY(journal.appendAnswered(answered));
    QVERIFY(journal.sync());
    using S = CallJournal::FileStep;
    // Made, written, then its contents and its name in the folder: only then is the call durable.
    QCOMPARE(steps.kinds(), QList<S>({S::Create, S::Write, S::Sync, S::SyncFolder}));

    steps.clear();
    QVERIFY(journal.markWritten({answered.at(0).arrival}));
    QVERIFY(journal.removeIfSettled(answered.at(0).arrival));
    QCOMPARE(steps.kinds(), QList<S>({S::Write, S::Remove, S::SyncFolder}));

    // A journal left in place at a quit is synced with its name, made long ago or not.
    QVector<CallJournal::Call> more{call(0, 1001, 1001, 6)};
    QVERIFY(journal.appendAnswered(more));
    QVERIFY(journal.sync());
    steps.clear();
    QVERIFY(journal.sync(nullptr, true));
    QCOMPARE(steps.kinds(), QList<S>({S::SyncFolder}));

    // Another project's journal, made for kept calls, and removed.
    steps.clear();
    const QString other = dir.path() + "/Other.db3";
    QVERIFY(journal.appendKept(other, {call(journal.takeArrival(), 1002, 1002, 6)}));
    QVERIFY(journal.removeJournalOf(other));
    QCOMPARE(steps.kinds(), QList<S>({S::Create, S::Write, S::Sync, S::SyncFolder, S::Remove, S::SyncFolder}));
}

void TestCallJournal::syncedWithinASecondWithoutBeingAsked()
{
    Steps steps;
    CallJournal::Journal journal;
    journal.setFileTrace(steps.tracer());
    journal.setProject(database());
    QVector<CallJournal::Call> answered{call(0, 1000, 1000, 6)};
    QVERIFY(journal.appendAnswered(answered));
    // Nobody calls sync() and no event loop runs here, as while a start waits for another program's lock: the
    // journal's own thread syncs the call and the new name.
    using S = CallJournal::FileStep;
    QDeadlineTimer deadline(30000);
    while (!steps.kinds().contains(S::SyncFolder) && !deadline.hasExpired())
        std::this_thread::yield();
    QCOMPARE(steps.kinds(), QList<S>({S::Create, S::Write, S::Sync, S::SyncFolder}));
}

void TestCallJournal::aCallAnsweredDuringASlowSyncWaitsOnlyItsOwnDelay()
{
    // A start that waits for another program's lock runs on a busy disk: a sync may take longer than the delay. A call
    // answered meanwhile is synced once its own delay has passed on the journal's clock, not a whole delay after that
    // sync ends, so that it is on disk within the second the README promises.
    using S = CallJournal::FileStep;
    std::atomic<qint64> now{0};
    std::mutex gate;
    std::condition_variable opened;
    bool held = false;
    bool open = false;
    Steps steps;
    const CallJournal::FileTrace record = steps.tracer();
    CallJournal::Journal journal;
    journal.setSyncDelay(100);
    journal.setClock([&now] { return now.load(); });
    // The first sync ends only when the test lets it: a slow disk.
    journal.setFileTrace([&](S step, const QString &path) {
        record(step, path);
        if (step != S::Sync)
            return;
        std::unique_lock<std::mutex> lock(gate);
        if (held)
            return;
        held = true;
        opened.notify_all();
        opened.wait(lock, [&open] { return open; });
    });
    journal.setProject(database());
    const auto syncs = [&steps] { return steps.kinds().count(S::Sync); };

    QVector<CallJournal::Call> first{call(0, 1000, 1000, 6)};
    QVERIFY(journal.appendAnswered(first));
    now = 100;
    {
        std::unique_lock<std::mutex> lock(gate);
        QVERIFY(opened.wait_for(lock, std::chrono::seconds(30), [&held] { return held; }));
    }
    // Answered while the first sync is under way; by the time that sync ends, its own delay has passed.
    now = 150;
    QVector<CallJournal::Call> second{call(0, 1001, 1001, 6)};
    QVERIFY(journal.appendAnswered(second));
    now = 250;
    {
        std::lock_guard<std::mutex> lock(gate);
        open = true;
    }
    opened.notify_all();
    // Synced with the clock standing where it is.
    QDeadlineTimer deadline(30000);
    while (syncs() < 2 && !deadline.hasExpired())
        std::this_thread::yield();
    QCOMPARE(syncs(), 2);
}

void TestCallJournal::callsAnsweredBetweenProjectsAreTakenOverByTheNext()
{
    // Between two projects (a switch's database step) the calls answered go to the station's own transit journal,
    // on disk; the next project takes them over, numbered after all it holds and ahead of every call that comes
    // after, and the transit journal goes.
    CallJournal::Journal journal;
    journal.setProject(database());
    QVector<CallJournal::Call> before{call(0, 1000, 1000, 6)};
    QVERIFY(journal.appendAnswered(before));
    const QString transit = dir.filePath("Zoduv.switching");
    journal.setTransit(transit);
    QVector<CallJournal::Call> between{call(0, 1001, 1001, 6), call(0, 1002, 1002, 5)};
    QVERIFY(journal.appendAnswered(between));
    QCOMPARE(CallJournal::read(transit).size(), 2);
    QCOMPARE(journal.projectOf(between.at(0).arrival), transit);

    // The next project's journal holds a call of an earlier run, numbered above them.
    const QString next = dir.filePath("Second.db3");
    QFile::remove(CallJournal::pathFor(next));
    QVERIFY(CallJournal::append(next, {call(100, 900, 900, 6)}));
    journal.setProject(next);
    QVERIFY(!QFile::exists(CallJournal::pathFor(transit)));
    QVector<CallJournal::Call> after{call(0, 1003, 1003, 6)};
    QVERIFY(journal.appendAnswered(after));
    const QVector<CallJournal::Call> taken = CallJournal::read(next);
    QCOMPARE(arrivals(taken), QList<quint64>({100, 101, 102, 103}));
    QCOMPARE(taken.at(1).recvSeconds, qint64(1001));
    QCOMPARE(int(taken.at(2).switchNo), 5);
    QCOMPARE(journal.arrivalNow(between.at(0).arrival), quint64(101));
    QCOMPARE(journal.arrivalNow(between.at(1).arrival), quint64(102));
    QCOMPARE(journal.arrivalNow(before.at(0).arrival), before.at(0).arrival);
    QCOMPARE(journal.projectOf(101), next);
    QCOMPARE(after.at(0).arrival, quint64(103));
    QCOMPARE(journal.unsettledCount(), quint64(4));
    QVERIFY(QFile::remove(CallJournal::pathFor(next)));
}

void TestCallJournal::compactedToWhatIsUnsettled()
{
    CallJournal::Journal journal;
    journal.setProject(database());
    // A service call every few seconds keeps the journal from ever being free to go.
    QVector<quint64> waiting;
    for (int i = 0; i < CallJournal::Journal::CompactAtRecords; ++i) {
        QVector<CallJournal::Call> answered{call(0, 1000 + i, 1000 + i, 6)};
        QVERIFY(journal.appendAnswered(answered));
        if (i % 1000 == 999) {
            waiting.append(answered.at(0).arrival);
            CallJournal::Intent intent;
            intent.batch = quint32(i);
            intent.arrival = answered.at(0).arrival;
            intent.hasRow = true;
            intent.rowId = 40;
            intent.recvSeconds = 1000;
            QVERIFY(journal.appendIntents({intent}));
        } else {
            QVERIFY(journal.markWritten({answered.at(0).arrival}));
        }
    }
    const qint64 before = journal.recordCount();
    QVERIFY(before > CallJournal::Journal::CompactAtRecords);
    QVERIFY(journal.compactIfLarge());
    QVERIFY(journal.recordCount() < 10);
    QCOMPARE(QFileInfo(CallJournal::pathFor(database())).size(), journal.recordCount() * CallJournal::recordSize);
    QVector<CallJournal::Intent> open;
    QList<quint64> expected;
    for (quint64 arrival : qAsConst(waiting))
        expected.append(arrival);
    QCOMPARE(arrivals(CallJournal::read(database(), nullptr, &open)), expected);
    QCOMPARE(open.size(), waiting.size());
    // The file goes on as before: appended to, and read back with what it kept.
    QVector<CallJournal::Call> late{call(0, 9000, 9000, 6)};
    QVERIFY(journal.appendAnswered(late));
    QCOMPARE(CallJournal::read(database()).size(), waiting.size() + 1);
    QVERIFY(journal.markWritten(waiting + QVector<quint64>{late.at(0).arrival}));
    QVERIFY(journal.removeIfSettled(late.at(0).arrival));
}

void TestCallJournal::compactionCopiesTheTailOutsideTheLock()
{
    CallJournal::Journal journal;
    journal.setSyncDelay(3600 * 1000);
    journal.setProject(database());
    // A journal worth compacting: a few calls still waiting among many written.
    QList<quint64> expected;
    qint64 seconds = 1000;
    for (int i = 0; i < CallJournal::Journal::CompactAtRecords; ++i) {
        QVector<CallJournal::Call> answered{call(0, seconds, seconds, 6)};
        ++seconds;
        QVERIFY(journal.appendAnswered(answered));
        if (i % 1000 == 999)
            expected.append(answered.at(0).arrival);
        else
            QVERIFY(journal.markWritten({answered.at(0).arrival}));
    }
    // As each round of the tail's copy begins, another thread appends calls, as the answering thread does while the
    // compaction works: first more than are left for the lock (copied in the next round), then a few (copied under
    // the lock, right before the new file takes the old one's place). It appends at once, or the round was taken
    // while the lock was held.
    const QList<int> batches{200, 10};
    int rounds = 0;
    QList<int> heldAt;
    std::vector<std::future<QList<quint64>>> appenders;
    journal.setFileTrace([&](CallJournal::FileStep step, const QString &) {
        if (step != CallJournal::FileStep::CopyTail)
            return;
        const int round = rounds++;
        if (round >= batches.size())
            return;
        appenders.push_back(std::async(std::launch::async, [&journal, &seconds, count = batches.at(round)] {
            QList<quint64> numbers;
            for (int i = 0; i < count; ++i) {
                QVector<CallJournal::Call> answered{call(0, seconds, seconds, 5)};
                ++seconds;
                if (!journal.appendAnswered(answered))
                    return QList<quint64>();
                numbers.append(answered.at(0).arrival);
            }
            return numbers;
        }));
        if (appenders.back().wait_for(std::chrono::seconds(30)) != std::future_status::ready)
            heldAt.append(round);
    });
    QVERIFY(journal.compactIfLarge());
    QCOMPARE(heldAt, QList<int>());
    // The second round found only the few, and left them to the lock.
    QCOMPARE(rounds, 2);
    for (auto &appender : appenders)
        expected += appender.get();
    QCOMPARE(expected.size(), 4 + 200 + 10);
    // Every call still waiting, old and new, is in the compacted journal once, in the order it came.
    QCOMPARE(arrivals(CallJournal::read(database())), expected);
    QCOMPARE(CallJournal::readContents(database()).records, qint64(expected.size()));
    QCOMPARE(journal.recordCount(), qint64(expected.size()));
    QCOMPARE(QFileInfo(CallJournal::pathFor(database())).size(), journal.recordCount() * CallJournal::recordSize);
}

void TestCallJournal::removalWorksOnTheFileOutsideTheLock()
{
    CallJournal::Journal journal;
    journal.setSyncDelay(3600 * 1000);
    // At each step of the removal another thread asks for the lock, as the answering thread does for its next call:
    // it gets it at once, or the step was taken while the lock was held.
    QList<CallJournal::FileStep> heldAt;
    int removals = 0;
    // The askers outlive the removal: one still waiting gets the lock once the removal lets it go.
    std::vector<std::future<quint64>> askers;
    journal.setFileTrace([&](CallJournal::FileStep step, const QString &) {
        if (step != CallJournal::FileStep::Remove && step != CallJournal::FileStep::SyncFolder)
            return;
        removals += step == CallJournal::FileStep::Remove ? 1 : 0;
        askers.push_back(std::async(std::launch::async, [&journal] { return journal.unsettledCount(); }));
        if (askers.back().wait_for(std::chrono::seconds(30)) != std::future_status::ready)
            heldAt.append(step);
    });
    journal.setProject(database());
    QVector<CallJournal::Call> answered{call(0, 1000, 1000, 6), call(0, 1001, 1001, 5)};
    QVERIFY(journal.appendAnswered(answered));
    QVERIFY(journal.sync());
    QVERIFY(journal.markWritten({answered.at(0).arrival, answered.at(1).arrival}));
    QVERIFY(journal.removeIfSettled(answered.at(1).arrival));
    QCOMPARE(removals, 1);
    QCOMPARE(heldAt, QList<CallJournal::FileStep>());
    // Nothing of it is left beside the database, under any name.
    QCOMPARE(QDir(dir.path()).entryList({".Home.db3.calls*"}, QDir::Files | QDir::Hidden), QStringList());

    // The next call makes a new journal, which holds it alone.
    QVector<CallJournal::Call> next{call(0, 1002, 1002, 6)};
    QVERIFY(journal.appendAnswered(next));
    QCOMPARE(arrivals(CallJournal::read(database())), QList<quint64>({next.at(0).arrival}));
}

void TestCallJournal::callsAreReadBackByNumber()
{
    QVERIFY(CallJournal::append(
        database(), {call(1, 1000, 1000, 6), call(2, 1001, 1001, 5), call(3, 1002, 1002, 6), call(4, 1003, 1003, 6)}));
    QList<quint64> read;
    QCOMPARE(CallJournal::readCalls(database(), 2, 3, [&read](const CallJournal::Call &c) { read.append(c.arrival); }),
             2);
    QCOMPARE(read, QList<quint64>({2, 3}));
}

namespace {

// Asks for the journal's lock from another thread, as the answering thread does for its next call: true when it is
// had at once (the step that asks was not taken under the lock).
bool lockIsFree(CallJournal::Journal &journal)
{
    auto asker = std::async(std::launch::async, [&journal] { return journal.unsettledCount(); });
    return asker.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
}

// A journal worth compacting: CompactAtRecords calls, every thousandth still waiting; answers those.
QList<quint64> fillForCompaction(CallJournal::Journal &journal, qint64 &seconds,
                                 CallJournal::Call (*make)(quint64, qint64, qint64, quint8))
{
    QList<quint64> waiting;
    for (int i = 0; i < CallJournal::Journal::CompactAtRecords; ++i) {
        QVector<CallJournal::Call> answered{make(0, seconds, seconds, 6)};
        ++seconds;
        if (!journal.appendAnswered(answered))
            return {};
        if (i % 1000 == 999)
            waiting.append(answered.at(0).arrival);
        else if (!journal.markWritten({answered.at(0).arrival}))
            return {};
    }
    return waiting;
}

// The warnings logged while it lives.
struct Warnings
{
    static QStringList &lines()
    {
        static QStringList list;
        return list;
    }
    QtMessageHandler before;
    Warnings()
    {
        lines().clear();
        before = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg)
                lines().append(text);
        });
    }
    ~Warnings() { qInstallMessageHandler(before); }
    int count(const QString &pattern) const { return int(lines().filter(QRegularExpression(pattern)).size()); }
};

} // namespace

void TestCallJournal::compactionIsDurableAtEveryStep()
{
    CallJournal::Journal journal;
    journal.setSyncDelay(3600 * 1000);
    journal.setProject(database());
    qint64 seconds = 1000;
    QList<quint64> expected = fillForCompaction(journal, seconds, &call);
    QCOMPARE(expected.size(), 4);
    QVERIFY(journal.sync());

    // Every step of the compaction, with the file it was taken on; at each the lock is asked for from another thread.
    // Right after the new file's last sync before its rename (a power cut there leaves the journal and the new
    // file beside it) the answering thread appends a call, and what is on disk then is copied aside: read, it must
    // hold every call still waiting.
    using S = CallJournal::FileStep;
    QList<QPair<S, QString>> steps;
    QList<S> heldAt;
    int freshSyncs = 0;
    quint64 lateArrival = 0;
    QTemporaryDir crash;
    journal.setFileTrace([&](S step, const QString &path) {
        // The answering thread's appends are written under the lock, and are not the compaction's.
        if (step == S::Write)
            return;
        const QString name = QFileInfo(path).fileName();
        steps.append({step, name});
        if (step == S::CopyTail)
            return;
        if (!lockIsFree(journal))
            heldAt.append(step);
        if (step == S::Sync && name == ".Home.db3.calls.compact" && ++freshSyncs == 2) {
            auto late = std::async(std::launch::async, [&journal, &seconds] {
                QVector<CallJournal::Call> answered{call(0, seconds, seconds, 5)};
                return journal.appendAnswered(answered) ? answered.at(0).arrival : 0;
            });
            lateArrival = late.get();
            for (const QString &file : {QString(".Home.db3.calls"), QString(".Home.db3.calls.compact")})
                QVERIFY(QFile::copy(dir.filePath(file), crash.filePath(file)));
        }
    });
    QVERIFY(journal.compactIfLarge());
    journal.setFileTrace({});
    QCOMPARE(heldAt, QList<S>());
    QVERIFY(lateArrival != 0);
    expected.append(lateArrival);

    // The new file is synced after the compaction's last write to it, then takes the journal's name, then the
    // folder is synced.
    const QList<QPair<S, QString>> last{
        {S::Sync, ".Home.db3.calls.compact"}, {S::Rename, ".Home.db3.calls"}, {S::SyncFolder, ".Home.db3.calls"}};
    QCOMPARE(steps.mid(steps.size() - 3), last);
    QCOMPARE(arrivals(CallJournal::read(database())), expected);
    // A power cut before the rename: the journal and the new file beside it hold every call waiting, once.
    QCOMPARE(arrivals(CallJournal::read(crash.filePath("Home.db3"))), expected);
    // The late call goes on to disk as any other does.
    QVERIFY(journal.sync());
    QCOMPARE(QDir(dir.path()).entryList({".Home.db3.calls*"}, QDir::Files | QDir::Hidden),
             QStringList({".Home.db3.calls"}));
}

void TestCallJournal::aJournalMadeAheadHasItsFolderSynced()
{
    Steps steps;
    CallJournal::Journal journal;
    journal.setSyncDelay(3600 * 1000);
    journal.setProject(database());
    // The window's thread makes the file for an intent; before it takes the lock, the answering thread appends a
    // call, and so opens the file first.
    quint64 answeredArrival = 0;
    auto trace = steps.tracer();
    journal.setFileTrace([&](CallJournal::FileStep step, const QString &path) {
        trace(step, path);
        if (step != CallJournal::FileStep::Create || answeredArrival != 0)
            return;
        auto answering = std::async(std::launch::async, [&journal] {
            QVector<CallJournal::Call> answered{call(0, 1000, 1000, 6)};
            return journal.appendAnswered(answered) ? answered.at(0).arrival : 0;
        });
        answeredArrival = answering.get();
    });
    CallJournal::Intent intent;
    intent.batch = 1;
    QVERIFY(journal.appendIntents({intent}));
    QVERIFY(answeredArrival != 0);
    QVERIFY(journal.sync());
    using S = CallJournal::FileStep;
    const QList<S> kinds = steps.kinds();
    QCOMPARE(kinds.first(), S::Create);
    // The new name is synced in its folder, whichever thread opened the file first.
    QVERIFY2(kinds.contains(S::SyncFolder), qPrintable(QString::number(kinds.size())));
    QCOMPARE(arrivals(CallJournal::read(database())), QList<quint64>({answeredArrival}));
}

void TestCallJournal::aFailedWriteStopsACompactionCopyingMeanwhile()
{
    CallJournal::Journal journal;
    journal.setSyncDelay(3600 * 1000);
    journal.setProject(database());
    qint64 seconds = 1000;
    const QList<quint64> waiting = fillForCompaction(journal, seconds, &call);
    QCOMPARE(waiting.size(), 4);
    const QByteArray before = [&] {
        QFile f(CallJournal::pathFor(database()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // As the compaction copies the tail, the answering thread's write runs out of room half way: what it wrote is
    // cut back. The compaction, which may have copied it before the cut, gives up.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit unlimited = limit;
    QVector<CallJournal::Call> refused;
    bool failed = false;
    journal.setFileTrace([&](CallJournal::FileStep step, const QString &) {
        if (step != CallJournal::FileStep::CopyTail || failed)
            return;
        failed = true;
        struct rlimit small = unlimited;
        small.rlim_cur = rlim_t(before.size() + CallJournal::recordSize + 10);
        ::setrlimit(RLIMIT_FSIZE, &small);
        auto answering = std::async(std::launch::async, [&journal, &seconds] {
            QVector<CallJournal::Call> answered{call(0, seconds, seconds, 6), call(0, seconds, seconds, 5),
                                                call(0, seconds, seconds, 6)};
            return journal.appendAnswered(answered) ? QVector<CallJournal::Call>() : answered;
        });
        refused = answering.get();
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
    });
    Warnings warnings;
    QString why;
    QVERIFY(!journal.compactIfLarge(&why));
    journal.setFileTrace({});
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY2(why.contains("failed meanwhile"), qPrintable(why));
    QCOMPARE(warnings.count("could not be compacted"), 1);
    QCOMPARE(refused.size(), 3);
    // The journal is as it was: nothing of the failed write, and no new file beside it.
    QFile after(CallJournal::pathFor(database()));
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
    QCOMPARE(QDir(dir.path()).entryList({".Home.db3.calls*"}, QDir::Files | QDir::Hidden),
             QStringList({".Home.db3.calls"}));
    // The refused calls keep their numbers, and get them back when they are written again, in their order.
    for (const CallJournal::Call &c : qAsConst(refused))
        QVERIFY(journal.wasRefused(c.arrival));
    QList<quint64> again;
    for (CallJournal::Call c : qAsConst(refused)) {
        QVERIFY(journal.appendAgain(c));
        again.append(c.arrival);
    }
    QCOMPARE(again, arrivals(refused));
    QCOMPARE(arrivals(CallJournal::read(database())), waiting + arrivals(refused));
}

void TestCallJournal::aBlockedPlaceIsNotTheEndOfDurability_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
    QTest::newRow("link") << "link";
    QTest::newRow("file the station may not write") << "readonly";
}

void TestCallJournal::aBlockedPlaceIsNotTheEndOfDurability()
{
    QFETCH(QString, kind);
    const QString first = CallJournal::pathFor(database());
    QTemporaryDir outside;
    if (kind == "folder")
        QVERIFY(QDir().mkpath(first));
    else if (kind == "link")
        QVERIFY(QFile::link(outside.filePath("elsewhere"), first));
    else if (::geteuid() == 0)
        QSKIP("root writes a read-only file all the same");
    else {
        QVERIFY(CallJournal::append(database(), {call(1, 1000, 1000, 6)}));
        QVERIFY(CallJournal::markWritten(database(), {1}));
        QVERIFY(QFile::setPermissions(first, QFileDevice::ReadOwner));
    }
    const auto cleanUp = qScopeGuard([&] {
        QFile::setPermissions(first, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (QFileInfo(first).isDir())
            QDir(first).removeRecursively();
        else
            ::unlink(QFile::encodeName(first).constData());
    });
    QList<QPair<QString, QString>> told;
    QVector<quint64> answered;
    {
        CallJournal::Journal journal;
        journal.setDisplacedListener([&told](const QString &blocked, const QString &used) {
            told.append({blocked, used});
        });
        journal.setProject(database());
        for (int i = 0; i < 3; ++i) {
            QVector<CallJournal::Call> calls{call(0, 1000 + i, 1000 + i, 6)};
            QVERIFY(journal.appendAnswered(calls));
            answered.append(calls.at(0).arrival);
        }
        QCOMPARE(journal.file(), CallJournal::secondPathFor(database()));
        // Staff are told once where the calls go.
        QCOMPARE(told, (QList<QPair<QString, QString>>{{first, CallJournal::secondPathFor(database())}}));
        // The station is killed here: nothing is settled, nothing removed.
    }
    // The next start takes up what the second place holds, and numbers on after it.
    CallJournal::Journal restarted;
    CallJournal::Contents found;
    QCOMPARE(restarted.setProject(database(), nullptr, &found), answered.last() + 1);
    QCOMPARE(arrivals(found.calls), QList<quint64>(answered.cbegin(), answered.cend()));
    QVERIFY(restarted.markWritten(answered));
    QVERIFY(restarted.removeIfSettled(answered.last()));
    QVERIFY(!QFileInfo::exists(CallJournal::secondPathFor(database())));
    // What stands at the first place is left as it was.
    QVERIFY(QFileInfo(first).isSymLink() || QFileInfo::exists(first));
    QVERIFY(!QFileInfo::exists(outside.filePath("elsewhere")));
}

void TestCallJournal::refusedCallsKeepTheirPlace()
{
    CallJournal::Journal journal;
    journal.setProject(database());
    // The journal refuses two calls, takes the third, and the two come back in their turn.
    journal.setRefusingWrites(true);
    QVector<CallJournal::Call> first{call(0, 1000, 1000, 6), call(0, 1000, 1000, 5)};
    QVERIFY(!journal.appendAnswered(first));
    journal.setRefusingWrites(false);
    QVector<CallJournal::Call> second{call(0, 1000, 1000, 6)};
    QVERIFY(journal.appendAnswered(second));
    QList<quint64> again;
    for (CallJournal::Call c : qAsConst(first)) {
        QVERIFY(journal.appendAgain(c));
        again.append(c.arrival);
    }
    // A call that was never refused gets a new number.
    CallJournal::Call fresh = call(0, 1000, 1000, 6);
    QVERIFY(journal.appendAgain(fresh));
    QCOMPARE(again, QList<quint64>({1, 2}));
    QCOMPARE(fresh.arrival, quint64(4));
    // Read back after a crash, they stand where they came.
    QCOMPARE(arrivals(CallJournal::read(database())), QList<quint64>({1, 2, 3, 4}));
}

void TestCallJournal::forgedArrivalsAreDamage_data()
{
    QTest::addColumn<QList<quint64>>("forged");
    QTest::addColumn<bool>("first"); // before the real calls, else among them
    const quint64 at40 = quint64(1) << 40;
    QTest::newRow("three at 2^40 and more, first") << QList<quint64>({at40, at40 + 1, at40 + 9}) << true;
    QTest::newRow("three at 2^40 and more, among") << QList<quint64>({at40, at40 + 1, at40 + 9}) << false;
    QTest::newRow("at the reader's limit") << QList<quint64>({CallJournal::arrivalLimit}) << false;
    QTest::newRow("at the reader's limit, first") << QList<quint64>({CallJournal::arrivalLimit}) << true;
    QTest::newRow("just below the limit") << QList<quint64>({CallJournal::arrivalLimit - 1}) << false;
    QTest::newRow("where a run could pass the limit") << QList<quint64>({CallJournal::highestArrival}) << false;
    QTest::newRow("the type's limit") << QList<quint64>({std::numeric_limits<quint64>::max()}) << true;
}

void TestCallJournal::forgedArrivalsAreDamage()
{
    QFETCH(QList<quint64>, forged);
    QFETCH(bool, first);
    // Records with right checksums, as another program could write them, with marks of the forged calls.
    QByteArray forgery;
    for (quint64 arrival : forged)
        forgery += record(call(arrival, 1001, 1001, 6), 0);
    QFile file(CallJournal::pathFor(database()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    if (first)
        file.write(forgery);
    file.write(record(call(1, 1000, 1000, 6), 0));
    file.write(record(call(2, 1001, 1001, 5), 0));
    if (!first)
        file.write(forgery);
    file.write(record(call(3, 1002, 1002, 6), 0));
    file.close();

    for (quint64 arrival : forged)
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QString("a call of arrival %1\\).* cannot be the station's").arg(arrival)));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QString("%1 damaged records skipped").arg(forged.size())));
    CallJournal::Contents found;
    CallJournal::Journal journal;
    // Every real call is taken, and the numbering goes on right after them.
    QCOMPARE(journal.setProject(database(), nullptr, &found), quint64(4));
    QCOMPARE(arrivals(found.calls), QList<quint64>({1, 2, 3}));
    QVector<CallJournal::Call> answered{call(0, 1003, 1003, 6), call(0, 1004, 1004, 6)};
    QVERIFY(journal.appendAnswered(answered));
    QVERIFY(journal.sync());

    // The calls answered after the start survive a kill and a second start, read as sound.
    for (quint64 arrival : forged)
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QString("a call of arrival %1\\).* cannot be the station's").arg(arrival)));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QString("%1 damaged records skipped").arg(forged.size())));
    CallJournal::Journal second;
    CallJournal::Contents again;
    QCOMPARE(second.setProject(database(), nullptr, &again), quint64(6));
    QList<quint64> all = arrivals(again.calls);
    std::sort(all.begin(), all.end());
    QCOMPARE(all, QList<quint64>({1, 2, 3, 4, 5}));
}

void TestCallJournal::leftoversOfACrashAreTakenUpAtTheStart()
{
    using S = CallJournal::FileStep;
    const QString journalPath = CallJournal::pathFor(database());
    // A removal that did not get to its unlink: a settled journal under its going name.
    QVERIFY(CallJournal::append(database(), {call(1, 1000, 1000, 6)}));
    QVERIFY(CallJournal::markWritten(database(), {1}));
    QVERIFY(QFile::rename(journalPath, journalPath + ".removing"));
    // A compaction that did not get to its rename: the journal, and the new file beside it with the call appended
    // after the answering thread was moved to it.
    QVERIFY(CallJournal::append(database(), {call(2, 1001, 1001, 6), call(3, 1002, 1002, 6), call(4, 1003, 1003, 6)}));
    QVERIFY(CallJournal::markWritten(database(), {3}));
    QFile fresh(journalPath + ".compact");
    QVERIFY(fresh.open(QIODevice::WriteOnly));
    fresh.write(record(call(2, 1001, 1001, 6), 0) + record(call(4, 1003, 1003, 6), 0) +
                record(call(5, 1004, 1004, 6), 0));
    fresh.close();

    Steps steps;
    CallJournal::Journal journal;
    journal.setSyncDelay(3600 * 1000);
    journal.setFileTrace(steps.tracer());
    CallJournal::Contents found;
    QCOMPARE(journal.setProject(database(), nullptr, &found), quint64(6));
    QCOMPARE(arrivals(found.calls), QList<quint64>({2, 4, 5}));
    // One journal is left, holding what was waiting, and every change of name is synced in the folder.
    QCOMPARE(QDir(dir.path()).entryList({".Home.db3.calls*"}, QDir::Files | QDir::Hidden),
             QStringList({".Home.db3.calls"}));
    QCOMPARE(arrivals(CallJournal::read(database())), QList<quint64>({2, 4, 5}));
    const QList<S> kinds = steps.kinds();
    QVERIFY(kinds.contains(S::Remove));
    QCOMPARE(kinds.last(), S::SyncFolder);
    QVERIFY(kinds.indexOf(S::Rename) < kinds.lastIndexOf(S::Remove));
}

void TestCallJournal::aFailedCompactionIsSaidOnce()
{
    CallJournal::Journal journal;
    journal.setSyncDelay(3600 * 1000);
    journal.setProject(database());
    qint64 seconds = 1000;
    QList<quint64> waiting = fillForCompaction(journal, seconds, &call);
    // A new file no compaction may take stands beside the journal: every try fails, and the log says so once.
    const QString stale = CallJournal::pathFor(database()) + ".compact";
    QVERIFY(CallJournal::append(dir.filePath("Stale.db3"), {call(1, 1000, 1000, 6)}));
    QVERIFY(QFile::rename(CallJournal::pathFor(dir.filePath("Stale.db3")), stale));
    Warnings warnings;
    for (int round = 0; round < 3; ++round) {
        QVERIFY(!journal.compactIfLarge());
        // Tried again only once the file has grown by as much again.
        QVERIFY(journal.compactIfLarge());
        waiting += fillForCompaction(journal, seconds, &call);
    }
    QCOMPARE(warnings.count("could not be compacted"), 1);
    QVERIFY(QFile::remove(stale));
    waiting += fillForCompaction(journal, seconds, &call);
    QVERIFY(journal.compactIfLarge());
    QCOMPARE(warnings.count("could not be compacted"), 1);
    QCOMPARE(warnings.count("compacted again, after \\d+ failed tries"), 1);
    QCOMPARE(arrivals(CallJournal::read(database())), waiting);
}

void TestCallJournal::aJournalSetAsideIsHandedToTheFirstWhoAsks()
{
    // A journal written for a database since replaced by another file.
    QFile database1(database());
    QVERIFY(database1.open(QIODevice::WriteOnly));
    database1.close();
    {
        CallJournal::Journal writer;
        writer.setProject(database());
        QVector<CallJournal::Call> answered{call(0, 1000, 1000, 6)};
        QVERIFY(writer.appendAnswered(answered));
    }
    QVERIFY(QFile::remove(database()));
    QFile database2(dir.filePath("Other"));
    QVERIFY(database2.open(QIODevice::WriteOnly));
    database2.close();
    QVERIFY(QFile::rename(dir.filePath("Other"), database()));
    if (CallJournal::sameDatabase(CallJournal::journalIdentity(database()), CallJournal::identityOf(database())))
        QSKIP("the file system gave the new database the old one's identity");

    // A start points the journal at the project before anyone can tell staff; the first who asks is told.
    CallJournal::Journal journal;
    journal.setProject(database());
    QString aside;
    journal.setProject(database(), &aside);
    QVERIFY2(aside.contains(".Home.db3.calls.aside-"), qPrintable(aside));
    QVERIFY(QFileInfo::exists(aside));
    QString again;
    journal.setProject(database(), &again);
    QCOMPARE(again, QString());
    QVERIFY(QFile::remove(aside));
    QVERIFY(QFile::remove(database()));
}

QTEST_MAIN(TestCallJournal)
#include "tst_calljournal.moc"
