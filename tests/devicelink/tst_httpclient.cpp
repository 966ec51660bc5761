// The project-exchange client against a small exchange server on 127.0.0.1.

#include "devicelink/httpclient.h"
#include "devicelink/httpstreamedpost.h"
#include "tests/support/exchangeserver.h"
#include "tests/support/processmemory.h"
#include "tests/support/testarchive.h"
#include "tests/support/testenv.h"
#include "tests/support/tricklingpeer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <limits>

namespace {

// The texts of the two ends a transfer is given up with: a peer silent for the stall timeout (the streamed post's
// own, and the one the network access manager aborts its reply with), and the overall deadline.
const QString streamedStallText = QStringLiteral("The connection timed out.");
// Reported where the reply is read whole through the network access manager and that reply is
// aborted for its transfer timeout; the in-pieces path reports streamedStallText for the same
// silence instead.
const QString managerStallText = QStringLiteral("Operation canceled");
// Expected for both paths alike once the overall deadline passes, so a test comparing against it
// does not branch on inPieces.
const QString deadlineText = QStringLiteral("The transfer took too long.");

// Notes, once the client's call is under way (the call's own event loop runs the timer), the stall timeout the
// request was given: on the streamed post, or on the network request.
void noteStallTimeout(HttpClient &client, int *timeout)
{
    *timeout = -1;
    // A zero-delay timer fires only once an event loop runs, and the client's blocking call runs
    // one, so the lambda sees the request while it is in flight. Using the client as context drops
    // the timer if the client goes first, and timeout must outlive the call.
    QTimer::singleShot(0, &client, [&client, timeout] {
        // The streamed post is looked for first, then the network reply. If neither exists when
        // the timer fires, timeout stays -1 and the later comparison with 300 fails.
        if (const auto *post = client.findChild<HttpStreamedPost *>())
            *timeout = post->transferTimeout();
        else if (const auto *reply = client.findChild<QNetworkReply *>())
            *timeout = reply->request().transferTimeout();
    });
}

} // namespace

// Each test drives the client's blocking calls and reads the signal spies as soon as the call
// returns, because a call ends only after its outcome signal has gone out. Peers are either the
// exchange server or a trickling peer that sends a reply one byte at a time.
class TestHttpClient : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests and builds the shared archive that most uploads and downloads
    // compare against.
    void initTestCase();

    void postJsonSendsTheTokenAsJson();
    void postJsonUnknownTokenReportsTheHttpError();
    void uploadFileSendsTheArchiveAsItIs();
    void uploadedArchiveComesBackByItsToken();
    void httpErrorStatusReachesTheErrorSignal_data();
    void httpErrorStatusReachesTheErrorSignal();
    void refusedConnectionReachesTheErrorSignal_data();
    void refusedConnectionReachesTheErrorSignal();
    void silentServerEndsInTheErrorSignal_data();
    void silentServerEndsInTheErrorSignal();
    void tricklingServerMeetsTheDeadline_data();
    void tricklingServerMeetsTheDeadline();
    void tricklingServerFallsBehindTheRate_data();
    void tricklingServerFallsBehindTheRate();
    void replyBeyondAnyArchiveIsRefused_data();
    void replyBeyondAnyArchiveIsRefused();
    void abortEndsTheRequestAndItsConnection_data();
    void abortEndsTheRequestAndItsConnection();
    void requestsThatCannotBeSentAreReported_data();
    void requestsThatCannotBeSentAreReported();
    void progressPercent_data();
    void progressPercent();

    // These tests move tens of megabytes and look at whole-file hashes, piece sizes and the
    // process's peak memory.
    void largeUploadArrivesWhole();
    void replyInPiecesArrivesWholeAndInOrder();
    void replyInPiecesPassesNothingOfARefusal_data();
    void replyInPiecesPassesNothingOfARefusal();
    void replyInPiecesReadsEveryFraming_data();
    void replyInPiecesReadsEveryFraming();
    void replyInPiecesReportsBrokenReplies_data();
    void replyInPiecesReportsBrokenReplies();
    void replyInPiecesHoldsASlowReceiverToOneBuffer();
    void transfersHoldNoArchiveInMemory();

private:
    // Temporary home of the whole test case. It holds the shared archive and the files later tests
    // write, and it is removed when the object is destroyed.
    QTemporaryDir m_home;
    // Path of the shared archive, which uploads send from disk.
    QString m_archivePath;
    // The same archive read into memory, so that bodies and downloads can be compared byte for
    // byte.
    QByteArray m_archive;
};

void TestHttpClient::initTestCase()
{
    QVERIFY(m_home.isValid());
    testenv::useFreshHome(m_home);
    // The archive is asked for at 3 MiB. The checks below hold it to more than that and require a
    // NUL byte, so a body that was handled as text and cut at a zero would not compare equal.
    m_archivePath = testarchive::makeProjectArchive(m_home.path(), QStringLiteral("Seaside"), 3 * 1024 * 1024);
    QVERIFY(!m_archivePath.isEmpty());
    QFile file(m_archivePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_archive = file.readAll();
    QVERIFY(m_archive.size() > 3 * 1024 * 1024);
    QVERIFY(m_archive.contains('\0'));
}

void TestHttpClient::postJsonSendsTheTokenAsJson()
{
    ExchangeServer server;
    QVERIFY(server.start());
    // Stored under token 0042, so a download by that token must return exactly m_archive.
    server.storeArchive(QStringLiteral("0042"), m_archive);

    HttpClient client;
    QSignalSpy finished(&client, &HttpClient::signalsReplyFinished);
    QSignalSpy failed(&client, &HttpClient::signalsReplyErrorString);
    QSignalSpy percent(&client, &HttpClient::signalsReplyPercent);
    // Returns only when the transfer is over. The spies are read straight after.
    client.postJson(server.url(QStringLiteral("/v1/dbDownload")), QStringLiteral("0042"));

    // The outcome is known when the call returns: no waiting here.
    QCOMPARE(failed.count(), 0);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toByteArray(), m_archive);
    QVERIFY(!percent.isEmpty());
    // The last progress value must be 100, whatever came before it.
    QCOMPARE(percent.last().at(0).toInt(), 100);

    // Exactly one request reached the server, so the client neither retried nor sent a preflight.
    QCOMPARE(server.requests().size(), 1);
    const ExchangeRequest &request = server.requests().at(0);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QByteArray("/v1/dbDownload"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    // The declared length must match the bytes the server actually read.
    QCOMPARE(request.header("Content-Length").toInt(), request.body.size());

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QVERIFY(document.isObject());
    const QJsonObject object = document.object();
    // The object must have one key and no other, and its value must be the token as a string
    // rather than a number.
    QCOMPARE(object.keys(), QStringList{QStringLiteral("token")});
    QVERIFY(object.value(QStringLiteral("token")).isString());
    QCOMPARE(object.value(QStringLiteral("token")).toString(), QStringLiteral("0042"));
    // The indented form of the JSON writer, as the exchange server has always received it.
    QCOMPARE(request.body, QByteArray("{\n    \"token\": \"0042\"\n}\n"));
}

void TestHttpClient::postJsonUnknownTokenReportsTheHttpError()
{
    ExchangeServer server;
    QVERIFY(server.start());

    HttpClient client;
    QSignalSpy finished(&client, &HttpClient::signalsReplyFinished);
    QSignalSpy failed(&client, &HttpClient::signalsReplyErrorString);
    // Token 9999 was never stored, so the server refuses it. Only the error signal may fire, with
    // a text that is not empty.
    client.postJson(server.url(QStringLiteral("/v1/dbDownload")), QStringLiteral("9999"));

    QCOMPARE(finished.count(), 0);
    QCOMPARE(failed.count(), 1);
    QVERIFY(!failed.at(0).at(0).toString().isEmpty());
}

void TestHttpClient::uploadFileSendsTheArchiveAsItIs()
{
    ExchangeServer server;
    QVERIFY(server.start());

    HttpClient client;
    QSignalSpy finished(&client, &HttpClient::signalsReplyFinished);
    QSignalSpy failed(&client, &HttpClient::signalsReplyErrorString);
    QSignalSpy percent(&client, &HttpClient::signalsReplyPercent);
    // The last argument is sent as the deviceType header. Passing 0 gives the header value "0".
    client.uploadFile(server.url(QStringLiteral("/v1/dbUpload")), m_archivePath, 0);

    QCOMPARE(failed.count(), 0);
    QCOMPARE(finished.count(), 1);
    const QJsonObject answer = QJsonDocument::fromJson(finished.at(0).at(0).toByteArray()).object();
    // The exchange server answers an upload with code 0 and the token it stored the archive under,
    // 4711.
    QCOMPARE(answer.value(QStringLiteral("code")).toInt(-1), 0);
    QCOMPARE(answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("token")).toString(),
             QStringLiteral("4711"));

    QCOMPARE(server.requests().size(), 1);
    const ExchangeRequest &request = server.requests().at(0);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QByteArray("/v1/dbUpload"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/zip"));
    // Counting occurrences catches a header that was added twice, which header() alone would not
    // show.
    QCOMPARE(request.headerCount("deviceType"), 1);
    QCOMPARE(request.header("deviceType"), QByteArray("0"));
    QCOMPARE(request.header("Content-Length").toInt(), m_archive.size());
    QVERIFY(request.body == m_archive);

    // Upload progress climbs to 100 and never goes back.
    QVERIFY(!percent.isEmpty());
    // Starts at 0, so the first value only has to be non-negative. Each later one may repeat but
    // not drop, and none may pass 100.
    int last = 0;
    for (const QList<QVariant> &step : percent) {
        const int value = step.at(0).toInt();
        QVERIFY2(value >= last && value <= 100, qPrintable(QString::number(value)));
        last = value;
    }
    QCOMPARE(last, 100);
}

void TestHttpClient::uploadedArchiveComesBackByItsToken()
{
    ExchangeServer server;
    QVERIFY(server.start());

    HttpClient client;
    QSignalSpy finished(&client, &HttpClient::signalsReplyFinished);
    client.uploadFile(server.url(QStringLiteral("/v1/dbUpload")), m_archivePath, 0);
    // The upload's reply carries the token the next request downloads by.
    QCOMPARE(finished.count(), 1);
    const QString token = QJsonDocument::fromJson(finished.at(0).at(0).toByteArray())
                              .object()
                              .value(QStringLiteral("data"))
                              .toObject()
                              .value(QStringLiteral("token"))
                              .toString();
    QVERIFY(!token.isEmpty());

    client.postJson(server.url(QStringLiteral("/v1/dbDownload")), token);
    // The same spy keeps collecting, so the download's result is its second entry.
    QCOMPARE(finished.count(), 2);
    QVERIFY(finished.at(1).at(0).toByteArray() == m_archive);
}

void TestHttpClient::httpErrorStatusReachesTheErrorSignal_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("upload");
    // Two client-error and two server-error statuses, each tried on both the download and the
    // upload path.
    QTest::newRow("download, 404") << 404 << false;
    QTest::newRow("download, 500") << 500 << false;
    QTest::newRow("upload, 403") << 403 << true;
    QTest::newRow("upload, 503") << 503 << true;
}

void TestHttpClient::httpErrorStatusReachesTheErrorSignal()
{
    QFETCH(int, status);
    QFETCH(bool, upload);
    ExchangeServer server;
    QVERIFY(server.start());
    // In this mode the server answers every request with the status set below instead of handling
    // it.
    server.setMode(ExchangeServer::Mode::FixedStatus);
    server.setFixedStatus(status);

    HttpClient client;
    QSignalSpy finished(&client, &HttpClient::signalsReplyFinished);
    QSignalSpy failed(&client, &HttpClient::signalsReplyErrorString);
    if (upload)
        client.uploadFile(server.url(QStringLiteral("/v1/dbUpload")), m_archivePath, 0);
    else
        client.postJson(server.url(QStringLiteral("/v1/dbDownload")), QStringLiteral("1234"));

    // The request did reach the server, so the error comes from the status and not from a failed
    // connection.
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(failed.count(), 1);
    QVERIFY(!failed.at(0).at(0).toString().isEmpty());
}

void TestHttpClient::refusedConnectionReachesTheErrorSignal_data()
{
    QTest::addColumn<bool>("upload");
    // The in-pieces flag only changes the download path. The upload row keeps it false.
    QTest::addColumn<bool>("inPieces");
    QTest::newRow("upload") << true << false;
    QTest::newRow("download") << false << false;
    QTest::newRow("download in pieces") << false << true;
}

void TestHttpClient::refusedConnectionReachesTheErrorSignal()
{
    QFETCH(bool, upload);
    QFETCH(bool, inPieces);
    // A port that was free a moment ago and that nobody listens on now.
    QString url;
    {
        // Started only to learn a free loopback port, then closed before the scope ends, so
        // connecting to the URL is refused.
        ExchangeServer probe;
        QVERIFY(probe.start());
        url = probe.url(upload ? QStringLiteral("/v1/dbUpload") : QStringLiteral("/v1/dbDownload"));
        probe.close();
    }
    HttpClient client;
    // With pieces on, the download goes through the streamed post rather than the network access
    // manager.
    client.setReplyInPieces(inPieces);
    QSignalSpy finished(&client, &HttpClient::signalsReplyFinished);
    QSignalSpy failed(&client, &HttpClient::signalsReplyErrorString);
    if (upload)
        client.uploadFile(url, m_archivePath, 0);
    else
        client.postJson(url, QStringLiteral("1234"));
    QCOMPARE(finished.count(), 0);
    QCOMPARE(failed.count(), 1);
    QVERIFY(!failed.at(0).at(0).toString().isEmpty());
}

void TestHttpClient::silentServerEndsInTheErrorSignal_data()
{
    QTest::addColumn<bool>("upload");
    QTest::addColumn<bool>("inPieces");
    // Shared with three later tests, which call this function to get the same four rows.
    QTest::newRow("download") << false << false;
    QTest::newRow("download in pieces") << false << true;
    QTest::newRow("upload") << true << false;
    QTest::newRow("upload, reply in pieces") << true << true;
}

void TestHttpClient::silentServerEndsInTheErrorSignal()
{
    QFETCH(bool, upload);
    QFETCH(bool, inPieces);
    ExchangeServer server;
    QVERIFY(server.start());
    // In this mode the server reads the whole request and never answers.
    server.setMode(ExchangeServer::Mode::Silent);

    HttpClient client;
    // The default of 30000 ms is checked first, then cut to 300 ms so the test ends quickly.
    QCOMPARE(client.transferTimeout(), 30000);
    client.setTransferTimeout(300);
    client.setReplyInPieces(inPieces);
    QSignalSpy finished(&client, &HttpClient::signalsReplyFinished);
    QSignalSpy failed(&client, &HttpClient::signalsReplyErrorString);
    int stallTimeout = -1;
    // Must be armed before the call, because the call blocks and the timer fires inside its event
    // loop.
    noteStallTimeout(client, &stallTimeout);
    if (upload)
        client.uploadFile(server.url(QStringLiteral("/v1/dbUpload")), m_archivePath, 0);
    else
        client.postJson(server.url(QStringLiteral("/v1/dbDownload")), QStringLiteral("1234"));

    // The whole request reached the server, which never said a word; the caller is let go all the same, by the
    // shortened stall timeout the request was given, not by the overall deadline.
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(stallTimeout, 300);
    // Which text arrives shows which path gave up: the streamed post's own, or the aborted network
    // reply's.
    QCOMPARE(failed.at(0).at(0).toString(), inPieces ? streamedStallText : managerStallText);
}

void TestHttpClient::tricklingServerMeetsTheDeadline_data()
{
    silentServerEndsInTheErrorSignal_data();
}

void TestHttpClient::tricklingServerMeetsTheDeadline()
{
    QFETCH(bool, upload);
    QFETCH(bool, inPieces);
    // A server that answers a byte at a time: never silent long enough for the stall timeout.
    TricklingPeer server("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: 1000000\r\n\r\n");
    QVERIFY(server.listen());
    const QString url = QStringLiteral("http://127.0.0.1:%1/v1/dbDownload").arg(server.port());

    HttpClient client;
    // The deadline is the grace plus the time the length takes at the minimum rate. For example,
    // ten times DefaultMinimumRate bytes adds 10 seconds, which is 10000 ms.
    QCOMPARE(client.transferDeadline(0), qint64(HttpClient::DefaultDeadlineGraceMs));
    QCOMPARE(client.transferDeadline(HttpClient::DefaultMinimumRate * 10),
             qint64(HttpClient::DefaultDeadlineGraceMs) + 10000);
    // A grace of 300 ms at 1000000000 bytes per second: the promised 1000000 bytes add about 1 ms,
    // so the deadline is about 301 ms.
    client.setTransferDeadline(300, 1000 * 1000 * 1000);
    client.setReplyInPieces(inPieces);
    QSignalSpy finished(&client, &HttpClient::signalsReplyFinished);
    QSignalSpy failed(&client, &HttpClient::signalsReplyErrorString);
    // Should the deadline not hold, the server gives up after a while, and the end is of another kind.
    QTimer::singleShot(15000, &server, [&server] { server.hangUp(); });
    if (upload)
        client.uploadFile(url, m_archivePath, 0);
    else
        client.postJson(url, QStringLiteral("1234"));

    QCOMPARE(finished.count(), 0);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), deadlineText);
    // The peer did send something, so the deadline cut off a live transfer and not an idle one.
    QVERIFY(server.trickled() > 0);
}

void TestHttpClient::tricklingServerFallsBehindTheRate_data()
{
    silentServerEndsInTheErrorSignal_data();
}

void TestHttpClient::tricklingServerFallsBehindTheRate()
{
    QFETCH(bool, upload);
    QFETCH(bool, inPieces);
    // The server picks a length whose deadline lies more than a day away, and then trickles.
    TricklingPeer server("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: 100000000\r\n\r\n");
    QVERIFY(server.listen());
    const QString url = QStringLiteral("http://127.0.0.1:%1/v1/dbDownload").arg(server.port());

    HttpClient client;
    // The pace allowance is counted the way the deadline is: a grace of 15000 ms by default, plus
    // the time the bytes take at the minimum rate.
    QCOMPARE(client.paceGrace(), 15000);
    QCOMPARE(client.paceAllowance(0), qint64(HttpClient::DefaultPaceGraceMs));
    QCOMPARE(client.paceAllowance(HttpClient::DefaultMinimumRate * 10), qint64(HttpClient::DefaultPaceGraceMs) + 10000);
    client.setTransferDeadline(HttpClient::DefaultDeadlineGraceMs, 1000);
    QVERIFY(client.transferDeadline(100000000) > 100000000);
    // With only 300 ms of grace, a byte-at-a-time trickle soon falls behind the pace of 1000 bytes
    // per second, long before the 15 s hang-up.
    client.setPaceGrace(300);
    client.setReplyInPieces(inPieces);
    QSignalSpy finished(&client, &HttpClient::signalsReplyFinished);
    QSignalSpy failed(&client, &HttpClient::signalsReplyErrorString);
    QTimer::singleShot(15000, &server, [&server] { server.hangUp(); });
    if (upload)
        client.uploadFile(url, m_archivePath, 0);
    else
        client.postJson(url, QStringLiteral("1234"));

    // Told as a stall is.
    QCOMPARE(finished.count(), 0);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), inPieces ? streamedStallText : managerStallText);
    QVERIFY(server.trickled() > 0);
    // The client's side of the connection closes through the event loop, so the check waits for
    // the peer to notice it.
    QTRY_VERIFY(server.closed());
}

void TestHttpClient::replyBeyondAnyArchiveIsRefused_data()
{
    QTest::addColumn<QByteArray>("length");
    QTest::addColumn<bool>("inPieces");
    QTest::addColumn<QString>("told");
    const QString tooLarge = QStringLiteral("The reply is too large.");
    // The largest signed 64-bit value. It stands for a length that could overflow any sum the
    // client makes.
    QTest::newRow("largest 64-bit length") << QByteArray("9223372036854775807") << false << tooLarge;
    // 4294967297 is 2^32 + 1, one byte more than an archive may be. Given as the promised length,
    // it is refused before any body is read.
    QTest::newRow("one byte beyond the largest archive") << QByteArray("4294967297") << false << tooLarge;
    QTest::newRow("one byte beyond the largest archive, in pieces") << QByteArray("4294967297") << true << tooLarge;
    // The reader takes no length of more than 18 digits in the first place.
    QTest::newRow("largest 64-bit length, in pieces")
        << QByteArray("9223372036854775807") << true << QStringLiteral("The reply's header is malformed.");
}

void TestHttpClient::replyBeyondAnyArchiveIsRefused()
{
    QFETCH(QByteArray, length);
    QFETCH(bool, inPieces);
    QFETCH(QString, told);
    TricklingPeer server("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: " + length + "\r\n\r\n");
    QVERIFY(server.listen());
    HttpClient client;
    // No figure of the client overflows, whatever it is asked to count.
    QVERIFY(client.transferDeadline(std::numeric_limits<qint64>::max()) > 0);
    QVERIFY(client.paceAllowance(std::numeric_limits<qint64>::max()) > 0);
    client.setReplyInPieces(inPieces);
    QSignalSpy finished(&client, &HttpClient::signalsReplyFinished);
    QSignalSpy failed(&client, &HttpClient::signalsReplyErrorString);
    QTimer::singleShot(15000, &server, [&server] { server.hangUp(); });
    // Only the download path is tried. The promised length alone must lead to the refusal.
    client.postJson(QStringLiteral("http://127.0.0.1:%1/v1/dbDownload").arg(server.port()), QStringLiteral("1"));

    QCOMPARE(finished.count(), 0);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), told);
    // Refusing the reply must also drop the connection; the peer's view of it is polled until
    // closed.
    QTRY_VERIFY(server.closed());
}

void TestHttpClient::abortEndsTheRequestAndItsConnection_data()
{
    silentServerEndsInTheErrorSignal_data();
}

void TestHttpClient::abortEndsTheRequestAndItsConnection()
{
    QFETCH(bool, upload);
    QFETCH(bool, inPieces);
    TricklingPeer server("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: 1000000\r\n\r\n");
    QVERIFY(server.listen());
    const QString url = QStringLiteral("http://127.0.0.1:%1/v1/dbDownload").arg(server.port());
    HttpClient client;
    client.setReplyInPieces(inPieces);
    QVERIFY(!client.isBusy());
    // Made before the spies exist, this call is only checked for not failing and not leaving the
    // client busy.
    client.abort(); // between requests: nothing to do, nothing said
    QSignalSpy finished(&client, &HttpClient::signalsReplyFinished);
    QSignalSpy failed(&client, &HttpClient::signalsReplyErrorString);
    QCOMPARE(failed.count(), 0);
    // As a closing dialog does, from the event loop the request runs in, once the reply is on its way.
    QTimer poll;
    poll.setInterval(10);
    // The poll ticks inside the blocking call's event loop. It aborts only once more than two
    // bytes have trickled in and a request is still running, so later ticks after the abort do
    // nothing.
    connect(&poll, &QTimer::timeout, &client, [&] {
        if (server.trickled() > 2 && client.isBusy())
            client.abort();
    });
    poll.start();
    QTimer::singleShot(15000, &server, [&server] { server.hangUp(); });
    if (upload)
        client.uploadFile(url, m_archivePath, 0);
    else
        client.postJson(url, QStringLiteral("1234"));
    // Stopped once the call has returned, so no tick can touch the next test's state.
    poll.stop();

    QCOMPARE(finished.count(), 0);
    QCOMPARE(failed.count(), 1);
    // An abort is reported through the error signal with its own text, not as a stall or a
    // deadline.
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("The transfer was cancelled."));
    // After the abort the client is free for a new request, and the trickling connection is closed
    // as well.
    QVERIFY(!client.isBusy());
    QTRY_VERIFY(server.closed());
}

void TestHttpClient::requestsThatCannotBeSentAreReported_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("file"); // "archive", "missing", "empty" or "" for no path
    // Each row picks the call, a URL placeholder and a file placeholder. The test resolves them
    // against a live server and the test home.
    QTest::newRow("download without url") << "download"
                                          << ""
                                          << "";
    QTest::newRow("upload without url") << "upload"
                                        << ""
                                        << "archive";
    QTest::newRow("upload without path") << "upload"
                                         << "server"
                                         << "";
    QTest::newRow("upload of a missing file") << "upload"
                                              << "server"
                                              << "missing";
    QTest::newRow("upload of an empty file") << "upload"
                                             << "server"
                                             << "empty";
    QTest::newRow("upload of a folder") << "upload"
                                        << "server"
                                        << "folder";
    // The "pieces" rows use the download call with replies in pieces, so the streamed post's own
    // checks are the ones tried.
    QTest::newRow("download in pieces without url") << "pieces"
                                                    << ""
                                                    << "";
    QTest::newRow("download in pieces, not http") << "pieces"
                                                  << "ftp"
                                                  << "";
}

void TestHttpClient::requestsThatCannotBeSentAreReported()
{
    QFETCH(QString, call);
    QFETCH(QString, url);
    QFETCH(QString, file);
    ExchangeServer server;
    QVERIFY(server.start());
    // "server" becomes a real URL and "ftp" becomes the same download URL with another scheme on a
    // live port. An empty placeholder stays empty.
    if (url == QLatin1String("server"))
        url = server.url(QStringLiteral("/v1/dbUpload"));
    else if (url == QLatin1String("ftp"))
        url = server.url(QStringLiteral("/v1/dbDownload")).replace(QStringLiteral("http:"), QStringLiteral("ftp:"));

    QString path;
    if (file == QLatin1String("archive"))
        path = m_archivePath;
    else if (file == QLatin1String("missing"))
        path = m_home.filePath(QStringLiteral("no-such.zip"));
    else if (file == QLatin1String("folder"))
        path = m_home.path();
    else if (file == QLatin1String("empty")) {
        // Opening for writing creates the file with zero bytes. It closes when the block ends,
        // before the upload reads it.
        path = m_home.filePath(QStringLiteral("empty.zip"));
        QFile empty(path);
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }

    HttpClient client;
    QSignalSpy finished(&client, &HttpClient::signalsReplyFinished);
    QSignalSpy failed(&client, &HttpClient::signalsReplyErrorString);
    QSignalSpy percent(&client, &HttpClient::signalsReplyPercent);
    client.setReplyInPieces(call == QLatin1String("pieces"));
    if (call == QLatin1String("upload"))
        client.uploadFile(url, path, 0);
    else
        client.postJson(url, QStringLiteral("1234"));

    QCOMPARE(finished.count(), 0);
    // No progress either: a request that cannot be sent must not report any percentage before it
    // fails.
    QCOMPARE(percent.count(), 0);
    QCOMPARE(failed.count(), 1);
    QVERIFY(!failed.at(0).at(0).toString().isEmpty());
    // Nothing was sent at all: the server has taken no connection, and none waits in its queue to be taken.
    QVERIFY(server.findChildren<QTcpSocket *>().isEmpty());
    QVERIFY(!server.waitForNewConnection(0));
    QCOMPARE(server.requests().size(), 0);
}

void TestHttpClient::progressPercent_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<qlonglong>("done");
    QTest::addColumn<qlonglong>("total");
    QTest::addColumn<int>("expected");
    // Both progress slots take the same table, so upload and download progress are worked out
    // alike.
    for (const QByteArray &slot : {QByteArray("loadProgress"), QByteArray("downloadProgress")}) {
        const char *name = slot.constData();
        // The slot name is put into each row name, so that a failure shows which slot it came
        // from.
        QTest::addRow("%s 512 of 2048", name) << slot << 512LL << 2048LL << 25;
        // Percentages are cut, not rounded: 1 of 3 gives 33.
        QTest::addRow("%s 1 of 3", name) << slot << 1LL << 3LL << 33;
        QTest::addRow("%s all", name) << slot << 2048LL << 2048LL << 100;
        // An unknown total (-1) and a zero total both give 100 rather than dividing by them.
        QTest::addRow("%s total unknown", name) << slot << 512LL << -1LL << 100;
        QTest::addRow("%s total zero", name) << slot << 512LL << 0LL << 100;
        QTest::addRow("%s nothing yet", name) << slot << 0LL << 2048LL << 100;
        QTest::addRow("%s 45 MB of 90 MB", name) << slot << 45000000LL << 90000000LL << 50;
        // Both numbers exceed 32 bits. 3000000000 of 4000000000 must come out as 75, so the
        // division has to be done in 64 bits.
        QTest::addRow("%s 3 GB of 4 GB", name) << slot << 3000000000LL << 4000000000LL << 75;
    }
}

void TestHttpClient::progressPercent()
{
    QFETCH(QByteArray, slot);
    QFETCH(qlonglong, done);
    QFETCH(qlonglong, total);
    QFETCH(int, expected);
    HttpClient client;
    QSignalSpy percent(&client, &HttpClient::signalsReplyPercent);
    // The slot is called by name with two qlonglong arguments. invokeMethod returns false if no
    // invokable method has that name and those argument types.
    QVERIFY(QMetaObject::invokeMethod(&client, slot.constData(), Q_ARG(qlonglong, done), Q_ARG(qlonglong, total)));
    QCOMPARE(percent.count(), 1);
    QCOMPARE(percent.at(0).at(0).toInt(), expected);
}

namespace {

// A file of size incompressible bytes, written a megabyte at a time.
bool writeNoise(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A fixed seed makes every run write the same bytes.
    QRandomGenerator random(20261211);
    // 256 * 1024 values of 4 bytes each make a 1 MiB chunk, refilled on every pass.
    QVector<quint32> chunk(256 * 1024);
    for (qint64 written = 0; written < size;) {
        random.fillRange(chunk.data(), chunk.size());
        // A full chunk, or whatever remains. For 24 MiB + 123 bytes that is 24 whole chunks and
        // then one of 123 bytes.
        const qint64 n = qMin<qint64>(size - written, chunk.size() * 4);
        // A short write counts as failure, so a full disk cannot leave a truncated file behind a
        // true result.
        if (file.write(reinterpret_cast<const char *>(chunk.constData()), n) != n)
            return false;
        written += n;
    }
    return true;
}

} // namespace

void TestHttpClient::largeUploadArrivesWhole()
{
    const QString big = m_home.filePath(QStringLiteral("large-upload.zip"));
    // The 123-byte tail means the last block read from the file is not a whole buffer.
    QVERIFY(writeNoise(big, 24 * 1024 * 1024 + 123));
    QTemporaryDir store;
    ExchangeServer server;
    // A storage folder makes the server write the upload to disk, where its SHA-1 is compared with
    // the source file's.
    server.setStorageFolder(store.path());
    QVERIFY(server.start());

    HttpClient client;
    QSignalSpy finished(&client, &HttpClient::signalsReplyFinished);
    QSignalSpy failed(&client, &HttpClient::signalsReplyErrorString);
    QSignalSpy percent(&client, &HttpClient::signalsReplyPercent);
    client.uploadFile(server.url(QStringLiteral("/v1/dbUpload")), big, 0);

    QCOMPARE(failed.count(), 0);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests().at(0).header("Content-Length").toLongLong(), QFileInfo(big).size());
    QCOMPARE(testarchive::sha1Of(server.archivePath(QStringLiteral("4711"))), testarchive::sha1Of(big));
    // Read from the file as the connection takes it: progress is told along the way, not only at the end.
    QVERIFY2(percent.count() > 2, qPrintable(QString::number(percent.count())));
    // However many steps there were, the last must be 100.
    QCOMPARE(percent.last().at(0).toInt(), 100);
}

void TestHttpClient::replyInPiecesArrivesWholeAndInOrder()
{
    QTemporaryDir store;
    ExchangeServer server;
    server.setStorageFolder(store.path());
    QVERIFY(server.start());
    const QString stored = server.archivePath(QStringLiteral("0815"));
    // The archive is written straight into the server's store under token 0815, ready to be
    // downloaded.
    QVERIFY(writeNoise(stored, 24 * 1024 * 1024 + 77));

    HttpClient client;
    // Off by default, so the pieces path is used only when a test asks for it.
    QVERIFY(!client.replyInPieces());
    client.setReplyInPieces(true);
    QSignalSpy finished(&client, &HttpClient::signalsReplyFinished);
    QSignalSpy failed(&client, &HttpClient::signalsReplyErrorString);
    const QString received = m_home.filePath(QStringLiteral("received.zip"));
    QFile file(received);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    int pieces = 0;
    int largest = 0;
    connect(&client, &HttpClient::signalsReplyData, this, [&](const QByteArray &piece) {
        ++pieces;
        largest = qMax(largest, piece.size());
        // No piece may arrive after the finished signal. The count must still be zero at every
        // piece.
        QCOMPARE(finished.count(), 0);
        file.write(piece);
    });
    client.postJson(server.url(QStringLiteral("/v1/dbDownload")), QStringLiteral("0815"));
    // Closed after the call returns, so every piece is on disk before the file is hashed.
    file.close();

    QCOMPARE(failed.count(), 0);
    QCOMPARE(finished.count(), 1);
    // In pieces mode the finished signal carries an empty byte array, because the body has already
    // gone out as data.
    QVERIFY(finished.at(0).at(0).toByteArray().isEmpty());
    QCOMPARE(testarchive::sha1Of(received), testarchive::sha1Of(stored));
    QVERIFY2(pieces > 1 && largest <= HttpStreamedPost::ReadBufferBytes,
             qPrintable(QString("%1 pieces, largest %2").arg(pieces).arg(largest)));
}

void TestHttpClient::replyInPiecesPassesNothingOfARefusal_data()
{
    QTest::addColumn<int>("status");
    // Status 0 leaves the server in its normal mode, so the unknown token 9999 gets the server's
    // own refusal.
    QTest::newRow("unknown token") << 0; // the server's own 404 with its JSON body
    QTest::newRow("500") << 500;
}

void TestHttpClient::replyInPiecesPassesNothingOfARefusal()
{
    QFETCH(int, status);
    ExchangeServer server;
    QVERIFY(server.start());
    if (status) {
        server.setMode(ExchangeServer::Mode::FixedStatus);
        server.setFixedStatus(status);
    }
    HttpClient client;
    client.setReplyInPieces(true);
    QSignalSpy pieces(&client, &HttpClient::signalsReplyData);
    QSignalSpy finished(&client, &HttpClient::signalsReplyFinished);
    QSignalSpy failed(&client, &HttpClient::signalsReplyErrorString);
    client.postJson(server.url(QStringLiteral("/v1/dbDownload")), QStringLiteral("9999"));
    // Nothing of the refusal's body may come out as data.
    QCOMPARE(pieces.count(), 0);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(failed.count(), 1);
}

void TestHttpClient::replyInPiecesReadsEveryFraming_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("body");
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\n";
    // Four signature bytes plus "archive" make the 11 bytes the header declares.
    QTest::newRow("content-length") << ok + "Content-Length: 11\r\n\r\nPK\3\4archive" << QByteArray("PK\3\4archive");
    // Hexadecimal chunk sizes 4 and 7 make up the same 11 bytes. The zero-size chunk ends the
    // body.
    QTest::newRow("chunked") << ok + "Transfer-Encoding: chunked\r\n\r\n4\r\nPK\3\4\r\n7\r\narchive\r\n0\r\n\r\n"
                             << QByteArray("PK\3\4archive");
    // With no length and no chunking, the body runs until the server closes the connection.
    QTest::newRow("until the connection ends") << ok + "\r\nPK\3\4archive" << QByteArray("PK\3\4archive");
    // The interim 100 reply must be skipped. The final HTTP/1.0 reply is then read by its length.
    QTest::newRow("HTTP/1.0 after an interim reply")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 200 OK\r\nContent-Length: 11\r\n\r\nPK\3\4archive")
        << QByteArray("PK\3\4archive");
    // An empty body still ends in the finished signal and a percentage of 100.
    QTest::newRow("empty body") << ok + "Content-Length: 0\r\n\r\n" << QByteArray();
}

void TestHttpClient::replyInPiecesReadsEveryFraming()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, body);
    ExchangeServer server;
    QVERIFY(server.start());
    // In raw mode the server sends back the bytes set below, exactly as they are, whatever was
    // asked.
    server.setMode(ExchangeServer::Mode::Raw);
    server.setRawReply(reply);

    HttpClient client;
    client.setReplyInPieces(true);
    QSignalSpy finished(&client, &HttpClient::signalsReplyFinished);
    QSignalSpy failed(&client, &HttpClient::signalsReplyErrorString);
    QSignalSpy percent(&client, &HttpClient::signalsReplyPercent);
    QByteArray received;
    connect(&client, &HttpClient::signalsReplyData, this, [&](const QByteArray &piece) { received += piece; });
    client.postJson(server.url(QStringLiteral("/v1/dbDownload")), QStringLiteral("0042"));

    QCOMPARE(failed.count(), 0);
    QCOMPARE(finished.count(), 1);
    QVERIFY(finished.at(0).at(0).toByteArray().isEmpty());
    QCOMPARE(received, body);
    QVERIFY(!percent.isEmpty());
    QCOMPARE(percent.last().at(0).toInt(), 100);

    // The same request as the network access manager sends for it.
    QCOMPARE(server.requests().size(), 1);
    const ExchangeRequest &request = server.requests().at(0);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QByteArray("/v1/dbDownload"));
    // The hand-built request must match what the network access manager sends: HTTP/1.1, a Host
    // with the port, and one Content-Type and one Content-Length.
    QCOMPARE(request.version, QByteArray("HTTP/1.1"));
    QCOMPARE(request.header("Host"), QByteArray("127.0.0.1:") + QByteArray::number(server.serverPort()));
    QCOMPARE(request.headerCount("Content-Type"), 1);
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(request.headerCount("Content-Length"), 1);
    QCOMPARE(request.header("Content-Length").toInt(), request.body.size());
    QCOMPARE(request.body, QByteArray("{\n    \"token\": \"0042\"\n}\n"));
}

void TestHttpClient::replyInPiecesReportsBrokenReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("closes");
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\n";
    // Cut short: part of an archive is no archive, whatever the pieces before said.
    QTest::newRow("length cut short by the end of the connection")
        << ok + "Content-Length: 1000\r\n\r\nPK\3\4partial" << true;
    // Here the server keeps the connection open after the short body, so only the stall timeout
    // can end the wait.
    QTest::newRow("length cut short, connection left open")
        << ok + "Content-Length: 1000\r\n\r\nPK\3\4partial" << false;
    // The first chunk arrives, but no zero-size chunk ever ends the body.
    QTest::newRow("chunks cut short") << ok + "Transfer-Encoding: chunked\r\n\r\n4\r\nPK\3\4\r\n" << true;
    QTest::newRow("header cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-Le") << true;
    // An empty reply: the server closes as soon as the request has been read.
    QTest::newRow("closed without a reply") << QByteArray() << true;
    // Not a reply to take.
    QTest::newRow("garbage") << QByteArray("PK\3\4 this is no HTTP\r\n\r\n") << true;
    QTest::newRow("malformed chunk") << ok + "Transfer-Encoding: chunked\r\n\r\nxyz\r\nPK\3\4\r\n0\r\n\r\n" << true;
    // Two lengths that disagree cannot both frame the body, so the reply is refused.
    QTest::newRow("two lengths") << ok + "Content-Length: 4\r\nContent-Length: 5\r\n\r\nPK\3\4!" << true;
    // A status that is no success, whatever its body.
    QTest::newRow("redirect") << QByteArray("HTTP/1.1 301 Moved Permanently\r\nLocation: http://127.0.0.1:1/\r\n"
                                            "Content-Length: 4\r\n\r\nPK\3\4")
                              << true;
    QTest::newRow("refusal in chunks") << QByteArray("HTTP/1.1 500 Internal Server Error\r\nTransfer-Encoding: "
                                                     "chunked\r\n\r\n4\r\nPK\3\4\r\n0\r\n\r\n")
                                       << true;
}

void TestHttpClient::replyInPiecesReportsBrokenReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, closes);
    ExchangeServer server;
    QVERIFY(server.start());
    server.setMode(ExchangeServer::Mode::Raw);
    server.setRawReply(reply, closes);

    HttpClient client;
    client.setReplyInPieces(true);
    // Cut to 300 ms, so the case left open ends quickly and its time can be told apart from the
    // deadline's.
    client.setTransferTimeout(300);
    QSignalSpy finished(&client, &HttpClient::signalsReplyFinished);
    QSignalSpy failed(&client, &HttpClient::signalsReplyErrorString);
    int stallTimeout = -1;
    noteStallTimeout(client, &stallTimeout);
    client.postJson(server.url(QStringLiteral("/v1/dbDownload")), QStringLiteral("0042"));

    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(failed.count(), 1);
    const QString error = failed.at(0).at(0).toString();
    QVERIFY(!error.isEmpty());
    // The caller is not held for long: a reply that ends with its connection is reported for what it is at once, and
    // one left open ends by the shortened stall timeout the request was given; none waits for the deadline.
    QCOMPARE(stallTimeout, 300);
    QVERIFY2(error != deadlineText, qPrintable(error));
    if (closes)
        QVERIFY2(error != streamedStallText, qPrintable(error));
    else
        QCOMPARE(error, streamedStallText);
}

namespace {

// An exchange server in a thread of its own: it sends as fast as the connection takes the bytes, whatever the
// receiving thread is busy with, as a real server does.
class ServerThread
{
public:
    // The server is created without a parent so it can be moved to the thread before that thread
    // starts. Deleting it is left to the thread's end.
    explicit ServerThread(const QString &storage)
    {
        m_server = new ExchangeServer;
        m_server->setStorageFolder(storage);
        m_server->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_server, &QObject::deleteLater);
        m_thread.start();
        // Blocks until the server has started inside its own thread, so m_url is set when the
        // constructor returns. It stays empty if starting failed.
        QMetaObject::invokeMethod(
            m_server,
            [this] { m_url = m_server->start() ? m_server->url(QStringLiteral("/v1/dbDownload")) : QString(); },
            Qt::BlockingQueuedConnection);
    }
    // Quits the thread's event loop and waits for it to end. The server is deleted through the
    // deleteLater connected to finished.
    ~ServerThread()
    {
        m_thread.quit();
        m_thread.wait();
    }
    QString downloadUrl() const { return m_url; }
    // A direct call across threads, used only to name the file the test writes before any request.
    QString archivePath(const QString &token) const { return m_server->archivePath(token); }

private:
    // Runs the server's event loop. It is declared first, so it is destroyed after the other
    // members.
    QThread m_thread;
    // Owned through deleteLater once the thread finishes, not by this class.
    ExchangeServer *m_server = nullptr;
    // Written once, inside the blocking invocation in the constructor.
    QString m_url;
};

} // namespace

void TestHttpClient::replyInPiecesHoldsASlowReceiverToOneBuffer()
{
    QTemporaryDir store;
    ServerThread server(store.path());
    QVERIFY(!server.downloadUrl().isEmpty());
    // 32 MiB plus 5 bytes, so the last piece is not a whole buffer.
    const qint64 size = 32 * 1024 * 1024 + 5;
    QVERIFY(writeNoise(server.archivePath(QStringLiteral("0815")), size));
    // Memory is checked only where the peak can be reset and read back. Elsewhere the content
    // checks still run.
    const bool memoryKnown = resetPeakMemory() && peakResidentKb() >= 0;
    // Baseline taken after the file is written and before the client exists.
    const qint64 before = residentKb();

    HttpClient client;
    client.setReplyInPieces(true);
    QSignalSpy finished(&client, &HttpClient::signalsReplyFinished);
    QSignalSpy failed(&client, &HttpClient::signalsReplyErrorString);
    QCryptographicHash received(QCryptographicHash::Sha1);
    int pieces = 0;
    int largest = 0;
    connect(&client, &HttpClient::signalsReplyData, this, [&](const QByteArray &piece) {
        ++pieces;
        largest = qMax(largest, piece.size());
        received.addData(piece);
        // A receiver that takes its time over every piece, as a slow disk or a busy user interface does.
        QCryptographicHash work(QCryptographicHash::Sha256);
        for (int i = 0; i < 8; ++i)
            work.addData(piece);
        QVERIFY(!work.result().isEmpty());
    });
    client.postJson(server.downloadUrl(), QStringLiteral("0815"));
    // The peak reached during the call, minus the baseline, is what the transfer cost in resident
    // memory.
    const qint64 growthKb = peakResidentKb() - before;

    QCOMPARE(failed.count(), 0);
    QCOMPARE(finished.count(), 1);
    // The running SHA-1 of all pieces, in arrival order, must equal the stored file's hash.
    QCOMPARE(received.result(), testarchive::sha1Of(server.archivePath(QStringLiteral("0815"))));
    // However far ahead the sender is, no piece is larger than the connection's buffer ...
    QVERIFY2(largest <= HttpStreamedPost::ReadBufferBytes,
             qPrintable(QString("%1 pieces, largest %2").arg(pieces).arg(largest)));
#if !defined(__SANITIZE_ADDRESS__)
    // ... and nothing else piles up: a copy of the archive would be 32 MB.
    if (memoryKnown)
        QVERIFY2(growthKb < 12 * 1024, qPrintable(QString("grew %1 kB").arg(growthKb)));
#else
    // Under the sanitizer the bound is not checked, and these macros keep the two values from
    // drawing unused-variable warnings.
    Q_UNUSED(memoryKnown);
    Q_UNUSED(growthKb);
#endif
}

void TestHttpClient::transfersHoldNoArchiveInMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    // Freed buffers stay resident under the sanitizer, so peak-memory growth would say nothing
    // about this code.
    QSKIP("the sanitizer keeps freed memory in quarantine");
#endif
    // 64 MiB, large enough that holding a copy would clearly pass the 24 MiB bound below.
    const qint64 size = 64 * 1024 * 1024;
    const QString big = m_home.filePath(QStringLiteral("memory.zip"));
    QVERIFY(writeNoise(big, size));
    QTemporaryDir store;
    ExchangeServer server;
    server.setStorageFolder(store.path());
    QVERIFY(server.start());
    // Checked after the file is written, so writing it does not count toward the upload's peak.
    if (!resetPeakMemory() || peakResidentKb() < 0)
        QSKIP("the platform does not tell the peak memory of a process");

    // Up from the file to the server's file, and back down in pieces to another file.
    HttpClient client;
    QSignalSpy finished(&client, &HttpClient::signalsReplyFinished);
    const qint64 before = residentKb();
    client.uploadFile(server.url(QStringLiteral("/v1/dbUpload")), big, 0);
    QCOMPARE(finished.count(), 1);
    // Peak growth over the whole upload, measured from just before the call.
    const qint64 uploadGrowth = peakResidentKb() - before;

    // Resetting again keeps the upload's peak out of the download's figure.
    QVERIFY(resetPeakMemory());
    const qint64 beforeDownload = residentKb();
    client.setReplyInPieces(true);
    const QString received = m_home.filePath(QStringLiteral("memory-back.zip"));
    QFile file(received);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    connect(&client, &HttpClient::signalsReplyData, this, [&file](const QByteArray &piece) { file.write(piece); });
    // Token 4711 is the one the server gave the upload just made, so the download brings back the
    // 64 MiB file.
    client.postJson(server.url(QStringLiteral("/v1/dbDownload")), QStringLiteral("4711"));
    file.close();
    QCOMPARE(finished.count(), 2);
    const qint64 downloadGrowth = peakResidentKb() - beforeDownload;
    QCOMPARE(testarchive::sha1Of(received), testarchive::sha1Of(big));

    // A copy of the archive would be 64 MB; what may be in flight is a few buffers.
    QVERIFY2(uploadGrowth < 24 * 1024, qPrintable(QString("upload grew %1 kB").arg(uploadGrowth)));
    QVERIFY2(downloadGrowth < 24 * 1024, qPrintable(QString("download grew %1 kB").arg(downloadGrowth)));
}

// Runs the tests under a QCoreApplication, with no GUI, and pulls in the moc output for the slots
// declared in this file.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
