#include "app/ai/aitransfer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <algorithm>

namespace iw::app::ai {

QString replyTooLargeMessage(qint64 maxBodyBytes)
{
    return QCoreApplication::translate("AiTransfer", "The service's reply is larger than %1 and was not read.")
        .arg(QLocale().formattedDataSize(maxBodyBytes, 0));
}

namespace {

// What has arrived, up to one byte past the limit. Asked for no more than is
// there: QIODevice::read allocates the whole size it is asked for first, so
// asking for the limit would map and unmap tens of megabytes per chunk.
QByteArray readArrived(QNetworkReply *reply, qint64 room)
{
    return reply->read(std::min(reply->bytesAvailable(), room));
}

} // namespace

ReplyCapture awaitReply(QNetworkReply *reply, qint64 maxBodyBytes, const std::atomic_bool *cancelled)
{
    ReplyCapture capture;
    QEventLoop loop;
    // The flag is set on another thread, which cannot reach this loop's
    // objects: it is looked at a few times a second instead.
    bool gaveUp = false;
    QTimer cancelWatch;
    if (cancelled) {
        cancelWatch.setInterval(50);
        QObject::connect(&cancelWatch, &QTimer::timeout, &loop, [&] {
            if (!cancelled->load() || gaveUp)
                return;
            gaveUp = true;
            reply->abort();
        });
        cancelWatch.start();
        if (cancelled->load()) {
            gaveUp = true;
            reply->abort();
        }
    }
    const auto cutOff = [&] {
        if (capture.tooLarge)
            return;
        capture.tooLarge = true;
        capture.body.clear();
        reply->abort();
    };
    // A size the service announces is refused before any of it is read.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maxBodyBytes)
            cutOff();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (capture.tooLarge)
            return;
        capture.body += readArrived(reply, maxBodyBytes + 1 - capture.body.size());
        if (capture.body.size() > maxBodyBytes)
            cutOff();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();

    cancelWatch.stop();
    if (gaveUp && !capture.tooLarge) {
        capture.body.clear();
        capture.failed = true;
        capture.errorText = QCoreApplication::translate("AiTransfer", "The request was cancelled.");
    } else if (capture.tooLarge) {
        capture.failed = true;
        capture.errorText = replyTooLargeMessage(maxBodyBytes);
    } else {
        // A reply that was aborted (a time-out) is closed and has nothing left.
        if (reply->isOpen())
            capture.body += readArrived(reply, maxBodyBytes + 1 - capture.body.size());
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (capture.body.size() > maxBodyBytes) {
            capture.tooLarge = true;
            capture.body.clear();
            capture.failed = true;
            capture.errorText = replyTooLargeMessage(maxBodyBytes);
        } else if (reply->error() != QNetworkReply::NoError) {
            capture.failed = true;
            capture.errorText = reply->errorString();
        } else if (status >= 300 && status < 400) {
            // Following it would send the request, and the key, elsewhere.
            capture.failed = true;
            capture.errorText = QCoreApplication::translate(
                "AiTransfer", "The service answered with a redirect to another address; redirects are not followed.");
        }
    }
    reply->deleteLater();
    return capture;
}

namespace {

QNetworkRequest boundedRequest(const QUrl &url, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

} // namespace

ReplyCapture postJson(const QString &endpoint, const QString &apiKey, const QByteArray &body, int timeoutMs,
    qint64 maxBodyBytes, const std::atomic_bool *cancelled)
{
    QNetworkRequest request = boundedRequest(QUrl(endpoint, QUrl::TolerantMode), timeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!apiKey.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + apiKey.toUtf8());
    // One manager per call: nothing (connections, cookies, credentials)
    // carries over to the next request. Its reply dies with it.
    QNetworkAccessManager manager;
    return awaitReply(manager.post(request, body), maxBodyBytes, cancelled);
}

ReplyCapture getBytes(const QUrl &url, int timeoutMs, qint64 maxBodyBytes)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        ReplyCapture refused;
        refused.failed = true;
        return refused;
    }
    QNetworkAccessManager manager;
    return awaitReply(manager.get(boundedRequest(url, timeoutMs)), maxBodyBytes);
}

} // namespace iw::app::ai
