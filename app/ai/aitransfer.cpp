#include "app/ai/aitransfer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QLocale>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <algorithm>
#include <functional>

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

ReplyCapture awaitReply(
    QNetworkReply *reply, qint64 maxBodyBytes, const std::atomic_bool *cancelled, int deadlineMs, TimedOut *timedOut)
{
    ReplyCapture capture;
    QEventLoop loop;
    // The transfer's own time-out only looks for silence: a reply that
    // trickles in a byte at a time would hold the thread for ever.
    bool overran = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        overran = true;
        reply->abort();
    });
    if (deadlineMs > 0)
        deadline.start(deadlineMs);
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
    deadline.stop();
    capture.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    capture.retryAfter = reply->rawHeader(QByteArrayLiteral("Retry-After"));
    // The network layer ends a silent transfer the way it ends an aborted
    // one; neither the writer nor the size limit stopped this one.
    const bool silent = !gaveUp && !capture.tooLarge && reply->error() == QNetworkReply::OperationCanceledError;
    if (timedOut)
        *timedOut = overran ? TimedOut::overran : silent ? TimedOut::silent : TimedOut::no;
    if (overran || silent) {
        capture.body.clear();
        capture.failed = true;
        capture.errorText.clear();
    } else if (gaveUp && !capture.tooLarge) {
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
        const int status = capture.status;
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

namespace {

QString secondsText(qint64 ms)
{
    return QLocale().toString(double(ms) / 1000.0);
}

ReplyCapture cancelledCapture()
{
    ReplyCapture capture;
    capture.failed = true;
    capture.errorText = QCoreApplication::translate("AiTransfer", "The request was cancelled.");
    return capture;
}

// Sleeps for the wait, looking at the flag a few times a second; false when
// the writer gave up meanwhile.
bool waitUnlessCancelled(qint64 waitMs, const std::atomic_bool *cancelled)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < waitMs) {
        if (cancelled && cancelled->load())
            return false;
        QThread::msleep(std::min<qint64>(50, std::max<qint64>(1, waitMs - clock.elapsed())));
    }
    return !(cancelled && cancelled->load());
}

// One call, sent again once after the wait a busy service asks for when it
// fits in the deadline. `send` makes the request on the manager it is given.
ReplyCapture boundedCall(const std::function<QNetworkReply *(QNetworkAccessManager &)> &send,
    const TransferBounds &bounds, const std::atomic_bool *cancelled)
{
    QElapsedTimer clock;
    clock.start();
    for (bool mayRetry = true;; mayRetry = false) {
        ReplyCapture capture;
        TimedOut timedOut = TimedOut::no;
        {
            // One manager per call: nothing (connections, cookies,
            // credentials) carries over to the next request. Its reply dies
            // with it.
            QNetworkAccessManager manager;
            const qint64 left = std::max<qint64>(1, bounds.deadlineMs - clock.elapsed());
            capture = awaitReply(
                send(manager), bounds.maxBodyBytes, cancelled, bounds.deadlineMs > 0 ? int(left) : 0, &timedOut);
            if (timedOut != TimedOut::no) {
                capture.errorText = timedOut == TimedOut::overran
                    ? QCoreApplication::translate("AiTransfer", "The request timed out after %1 s.")
                          .arg(secondsText(bounds.deadlineMs))
                    : QCoreApplication::translate(
                        "AiTransfer", "The request timed out after %1 s without a word from the service.")
                          .arg(secondsText(bounds.idleTimeoutMs));
                return capture;
            }
            if (capture.status != 429 && capture.status != 503)
                return capture;
        }
        const std::optional<qint64> wait = retryAfterMs(capture.retryAfter, QDateTime::currentDateTimeUtc());
        if (!wait || !mayRetry)
            return capture;
        if (bounds.deadlineMs > 0 && clock.elapsed() + *wait >= bounds.deadlineMs) {
            capture.retryNote = QCoreApplication::translate(
                "AiTransfer", "The service asks to be called again in %1 s, later than the request may take (%2 s).")
                                    .arg(secondsText(*wait), secondsText(bounds.deadlineMs));
            return capture;
        }
        if (!waitUnlessCancelled(*wait, cancelled))
            return cancelledCapture();
    }
}

} // namespace

std::optional<qint64> retryAfterMs(const QByteArray &value, const QDateTime &now)
{
    const QByteArray trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const qint64 seconds = trimmed.toLongLong(&isNumber);
    if (isNumber)
        // Anything past a year is as good as never; capped so it cannot overflow.
        return seconds >= 0 ? std::optional<qint64>(std::min<qint64>(seconds, 366 * 24 * 3600) * 1000) : std::nullopt;
    // An HTTP date always ends in "GMT", which the RFC 2822 reader may not
    // take for a zone; it is the zero offset.
    QString date = QString::fromLatin1(trimmed);
    if (date.endsWith(QLatin1String(" GMT")))
        date = date.chopped(4) + QLatin1String(" +0000");
    const QDateTime at = QDateTime::fromString(date, Qt::RFC2822Date);
    if (!at.isValid())
        return std::nullopt;
    return std::max<qint64>(0, now.msecsTo(at));
}

ReplyCapture postJson(const QString &endpoint, const QString &apiKey, const QByteArray &body,
    const TransferBounds &bounds, const std::atomic_bool *cancelled)
{
    QNetworkRequest request = boundedRequest(QUrl(endpoint, QUrl::TolerantMode), bounds.idleTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!apiKey.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + apiKey.toUtf8());
    return boundedCall([&](QNetworkAccessManager &manager) { return manager.post(request, body); }, bounds, cancelled);
}

ReplyCapture getBytes(const QUrl &url, const TransferBounds &bounds)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        ReplyCapture refused;
        refused.failed = true;
        return refused;
    }
    const QNetworkRequest request = boundedRequest(url, bounds.idleTimeoutMs);
    return boundedCall([&](QNetworkAccessManager &manager) { return manager.get(request); }, bounds, nullptr);
}

} // namespace iw::app::ai
