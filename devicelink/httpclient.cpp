#include "devicelink/httpclient.h"

#include "devicelink/httpstreamedpost.h"

#include "core/projectfolders.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <limits>

#include <memory>

namespace {

int percentOf(qlonglong done, qlonglong total)
{
    // The platform reports 0 or -1 while it does not know the size; the bar then shows full rather than stuck.
    if (done <= 0 || total <= 0)
        return 100;
    return static_cast<int>(done * 100 / total);
}

// The overall deadline of one request: it runs from the start and grows once, when the reply announces its
// length. Its timeout gives the request up through the given call; a reply that announces more than any archive
// may hold is given up through the other at once, before its length takes part in any sum.
class Deadline
{
public:
    Deadline(const HttpClient &client, qint64 bodyBytes, std::function<void()> giveUp,
             std::function<void()> refuseTooLarge)
        : m_client(client), m_bytes(bodyBytes), m_refuseTooLarge(std::move(refuseTooLarge))
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, giveUp);
        m_clock.start();
        arm();
    }

    void replyAnnounced(qint64 total)
    {
        if (m_replySized || total <= 0)
            return;
        m_replySized = true;
        if (total > m_client.largestReply()) {
            qWarning() << "HttpClient: the reply announces" << total << "bytes, more than any archive";
            m_timer.stop();
            m_refuseTooLarge();
            return;
        }
        m_bytes += total;
        arm();
    }

private:
    void arm()
    {
        const qint64 left = m_client.transferDeadline(m_bytes) - m_clock.elapsed();
        m_timer.start(int(qBound<qint64>(0, left, std::numeric_limits<int>::max())));
    }

    const HttpClient &m_client;
    qint64 m_bytes;
    std::function<void()> m_refuseTooLarge;
    bool m_replySized = false;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

// The minimum average rate of one part of a request (the body going out, or the reply coming in), from the first
// report of its progress until it is done: a peer that falls behind it once the grace is over is given up.
class Pace
{
public:
    Pace(const HttpClient &client, std::function<void()> giveUp) : m_client(client), m_giveUp(std::move(giveUp))
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_clock.elapsed() < m_client.paceAllowance(m_moved))
                arm(); // bytes that came meanwhile put it off
            else
                m_giveUp();
        });
    }

    void moved(qint64 bytes)
    {
        if (m_done)
            return;
        if (!m_clock.isValid())
            m_clock.start();
        m_moved = qMax<qint64>(0, bytes);
        arm();
    }

    void done()
    {
        m_done = true;
        m_timer.stop();
    }

private:
    void arm()
    {
        const qint64 left = m_client.paceAllowance(m_moved) - m_clock.elapsed();
        m_timer.start(int(qBound<qint64>(0, left, std::numeric_limits<int>::max())));
    }

    const HttpClient &m_client;
    std::function<void()> m_giveUp;
    qint64 m_moved = 0;
    bool m_done = false;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

// Follows the progress of a request with the pace of its body and of its reply: the body's ends when it is all
// out or the reply begins, the reply's when the request ends. The connections are to be cut before the two go.
QList<QMetaObject::Connection> followPace(QObject *source, Pace &body, Pace &reply, qint64 bodyBytes)
{
    if (bodyBytes > 0)
        body.moved(0);
    else
        body.done();
    const auto sent = [&body](qint64 bytes, qint64 total) {
        if (total > 0 && bytes >= total)
            body.done();
        else
            body.moved(bytes);
    };
    const auto received = [&body, &reply](qint64 bytes, qint64) {
        body.done();
        reply.moved(bytes);
    };
    if (auto *networkReply = qobject_cast<QNetworkReply *>(source)) {
        return {QObject::connect(networkReply, &QNetworkReply::uploadProgress, networkReply, sent),
                QObject::connect(networkReply, &QNetworkReply::downloadProgress, networkReply, received)};
    }
    if (auto *post = qobject_cast<HttpStreamedPost *>(source)) {
        return {QObject::connect(post, &HttpStreamedPost::uploadProgress, post, sent),
                QObject::connect(post, &HttpStreamedPost::downloadProgress, post, received)};
    }
    return {};
}

// Larger than any transfer will be, and small enough to count in milliseconds at any rate without overflow.
const qint64 MostCountedBytes = qint64(1) << 42;

} // namespace

HttpClient::HttpClient(QObject *parent) : QObject(parent), m_largestReply(Disk::DefaultArchiveSizeCap) {}

void HttpClient::postJson(const QString &url, const QString &token)
{
    if (url.isEmpty()) {
        // The caller waits for one of our signals; staying silent would leave its dialog busy for good.
        emit signalsReplyErrorString(tr("No address to send to."));
        return;
    }
    QJsonObject object;
    object.insert(QStringLiteral("token"), token);
    const QByteArray body = QJsonDocument(object).toJson(QJsonDocument::Indented);

    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    post(request, body, nullptr, Progress::Download);
}

void HttpClient::uploadFile(const QString &url, const QString &filePath, int deviceType)
{
    if (url.isEmpty()) {
        emit signalsReplyErrorString(tr("No address to send to."));
        return;
    }
    if (filePath.isEmpty()) {
        emit signalsReplyErrorString(tr("No file to send."));
        return;
    }
    // The file stays open until the reply has finished: the body is read from it piece by piece as the
    // connection takes it.
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "file open failed";
        emit signalsReplyErrorString(tr("file open failed"));
        return;
    }
    if (file.size() == 0) {
        qWarning() << "file is empty";
        emit signalsReplyErrorString(tr("file is empty"));
        return;
    }

    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/zip"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, file.size());
    request.setRawHeader(QByteArrayLiteral("deviceType"), QByteArray::number(deviceType));
    post(request, QByteArray(), &file, Progress::Upload);
}

qint64 HttpClient::transferDeadline(qint64 bytes) const
{
    return qint64(m_deadlineGraceMs) + qBound<qint64>(0, bytes, MostCountedBytes) * 1000 / m_minimumRate;
}

qint64 HttpClient::paceAllowance(qint64 bytes) const
{
    return qint64(m_paceGraceMs) + qBound<qint64>(0, bytes, MostCountedBytes) * 1000 / m_minimumRate;
}

void HttpClient::abort()
{
    if (m_abort)
        m_abort();
}

void HttpClient::post(QNetworkRequest &request, const QByteArray &body, QIODevice *bodyDevice, Progress progress)
{
    if (m_replyInPieces) {
        postInPieces(request, body, bodyDevice, progress);
        return;
    }

    // Without it a peer that accepts and then says nothing would keep the caller in the loop below forever.
    request.setTransferTimeout(m_transferTimeoutMs);

    // A child for as long as the request runs, so that the request under way can be looked at.
    std::unique_ptr<QNetworkAccessManager> manager(new QNetworkAccessManager(this));
    connect(manager.get(), &QNetworkAccessManager::finished, this, &HttpClient::replyFinished);
    QNetworkReply *reply = bodyDevice ? manager->post(request, bodyDevice) : manager->post(request, body);
    connect(reply, &QNetworkReply::errorOccurred, this, &HttpClient::upLoadError);
    if (progress == Progress::Upload)
        connect(reply, &QNetworkReply::uploadProgress, this, &HttpClient::loadProgress);
    else
        connect(reply, &QNetworkReply::downloadProgress, this, &HttpClient::downloadProgress);

    // The transfer timeout above ends a silence only; a peer that trickles a byte now and then needs this.
    m_givenUpFor.clear();
    const auto giveUp = [this, reply](const QString &why) {
        m_givenUpFor = why;
        reply->abort();
    };
    const qint64 bodyBytes = bodyDevice ? bodyDevice->size() : body.size();
    Deadline deadline(
        *this, bodyBytes,
        [giveUp] {
            qWarning() << "HttpClient: request not done within its deadline, giving up";
            giveUp(tr("The transfer took too long."));
        },
        [giveUp] { giveUp(tr("The reply is too large.")); });
    // Told as a stall is: the platform's own words for a connection it gave up.
    Pace bodyPace(*this, [reply] {
        qWarning() << "HttpClient: the body goes out far below the minimum rate, giving up";
        reply->abort();
    });
    Pace replyPace(*this, [reply] {
        qWarning() << "HttpClient: the reply comes in far below the minimum rate, giving up";
        reply->abort();
    });
    const QList<QMetaObject::Connection> paced = followPace(reply, bodyPace, replyPace, bodyBytes);
    m_abort = [giveUp] { giveUp(tr("The transfer was cancelled.")); };
    const QMetaObject::Connection announced =
        connect(reply, &QNetworkReply::downloadProgress, this,
                [&deadline](qint64, qint64 total) { deadline.replyAnnounced(total); });

    // The manager's own handler of the reply was connected first, so replyFinished has run when this loop ends.
    // The loop serves the whole user interface meanwhile.
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    m_abort = nullptr;
    disconnect(announced);
    for (const QMetaObject::Connection &connection : paced)
        disconnect(connection);
}

void HttpClient::postInPieces(const QNetworkRequest &request, const QByteArray &body, QIODevice *bodyDevice,
                              Progress progress)
{
    // Not through the network access manager: its thread reads a reply ahead of us without bound (a read buffer
    // size set on the reply reaches that thread only once the reply is under way, megabytes too late when we are
    // busy), so a slow disk or a busy user interface would pile the archive up in memory. Our own connection reads
    // no further than its bounded buffer, and the sender waits for us.
    HttpStreamedPost post(request, this);
    post.setTransferTimeout(m_transferTimeoutMs);
    if (bodyDevice)
        post.setBodyDevice(bodyDevice);
    else
        post.setBody(body);
    connect(&post, &HttpStreamedPost::bodyData, this, &HttpClient::signalsReplyData);
    if (progress == Progress::Upload)
        connect(&post, &HttpStreamedPost::uploadProgress, this, &HttpClient::loadProgress);
    else
        connect(&post, &HttpStreamedPost::downloadProgress, this, &HttpClient::downloadProgress);

    const qint64 bodyBytes = bodyDevice ? bodyDevice->size() : body.size();
    Deadline deadline(
        *this, bodyBytes,
        [&post] {
            qWarning() << "HttpClient: request not done within its deadline, giving up";
            post.abort(tr("The transfer took too long."));
        },
        [&post] { post.abort(tr("The reply is too large.")); });
    // Told as a stall of the connection is.
    Pace bodyPace(*this, [&post] {
        qWarning() << "HttpClient: the body goes out far below the minimum rate, giving up";
        post.abort(HttpStreamedPost::tr("The connection timed out."));
    });
    Pace replyPace(*this, [&post] {
        qWarning() << "HttpClient: the reply comes in far below the minimum rate, giving up";
        post.abort(HttpStreamedPost::tr("The connection timed out."));
    });
    const QList<QMetaObject::Connection> paced = followPace(&post, bodyPace, replyPace, bodyBytes);
    m_abort = [&post] { post.abort(tr("The transfer was cancelled.")); };
    const QMetaObject::Connection announced =
        connect(&post, &HttpStreamedPost::downloadProgress, this,
                [&deadline](qint64, qint64 total) { deadline.replyAnnounced(total); });

    QEventLoop loop;
    bool done = false;
    bool ok = false;
    QString errorString;
    connect(&post, &HttpStreamedPost::finished, &loop, [&](bool success, const QString &error) {
        done = true;
        ok = success;
        errorString = error;
        loop.quit();
    });
    post.start();
    if (!done)
        loop.exec();
    m_abort = nullptr;
    disconnect(announced);
    for (const QMetaObject::Connection &connection : paced)
        disconnect(connection);

    if (ok) {
        emit signalsReplyFinished(QByteArray());
    } else {
        qWarning() << "streamed reply failed:" << errorString;
        emit signalsReplyErrorString(errorString);
    }
}

void HttpClient::replyFinished(QNetworkReply *reply)
{
    if (!m_givenUpFor.isEmpty())
        emit signalsReplyErrorString(m_givenUpFor);
    else if (reply->error() != QNetworkReply::NoError)
        emit signalsReplyErrorString(reply->errorString());
    else
        emit signalsReplyFinished(reply->readAll());
    reply->deleteLater();
}

void HttpClient::upLoadError(QNetworkReply::NetworkError errorcode)
{
    qWarning("QNetworkReply::NetworkError::%d", static_cast<int>(errorcode));
}

void HttpClient::loadProgress(qlonglong bytesSent, qlonglong bytesTotal)
{
    emit signalsReplyPercent(percentOf(bytesSent, bytesTotal));
}

void HttpClient::downloadProgress(qlonglong bytesReceived, qlonglong bytesTotal)
{
    emit signalsReplyPercent(percentOf(bytesReceived, bytesTotal));
}
