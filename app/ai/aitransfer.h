#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QtGlobal>

#include <atomic>

class QNetworkReply;

// The one way the AI calls reach a service: a POST of a JSON body (or a plain
// GET of a generated image) on a network access manager made for that call,
// waited for on the calling thread. Redirects are never followed, so nothing
// is sent to an address the writer did not configure, and a reply that grows
// past its limit is cut off instead of filling memory.
namespace iw::app::ai {

// How long a transfer may stall and how much of a reply is read. The
// defaults are the product's; tests pass smaller ones.
struct AiTransferLimits
{
    // Chat, embeddings and the download of a generated image.
    int textTimeoutMs = 60000;
    // Image generation and speech.
    int mediaTimeoutMs = 120000;
    // Chat and embeddings replies.
    qint64 maxTextReplyBytes = qint64(32) * 1024 * 1024;
    // Image replies (the JSON with the Base64 image, and the download) and
    // speech audio.
    qint64 maxMediaReplyBytes = qint64(64) * 1024 * 1024;
};

// What a finished reply delivered.
struct ReplyCapture
{
    QByteArray body;
    // The network layer reported an error (refused, unknown host, time-out,
    // an error status), or the service answered with a redirect.
    bool failed = false;
    // The network layer's description, or ours for a redirect or an
    // oversized reply; empty when the transfer did not fail.
    QString errorText;
    // The reply was cut off at its limit; `body` is then empty.
    bool tooLarge = false;
};

// Waits in a local event loop until the reply finishes, reading the body as
// it arrives, and schedules the reply for deletion. A reply that announces or
// sends more than `maxBodyBytes` is aborted and comes back `tooLarge`. When
// `cancelled` is given and becomes true, the transfer is aborted within a
// moment and comes back failed: a request the writer gave up on must not
// hold its worker thread until the service answers or times out.
ReplyCapture awaitReply(QNetworkReply *reply, qint64 maxBodyBytes, const std::atomic_bool *cancelled = nullptr);

// POSTs `body` as "application/json" to the endpoint exactly as configured
// (parsed leniently, nothing appended), with "Authorization: Bearer" and the
// key only when the key is not empty. Blocks the calling thread until the
// reply, a time-out or `cancelled` (see awaitReply).
ReplyCapture postJson(const QString &endpoint, const QString &apiKey, const QByteArray &body, int timeoutMs,
    qint64 maxBodyBytes, const std::atomic_bool *cancelled = nullptr);
// A plain GET with no credentials. Only http and https addresses are
// fetched: an address from a service's reply must not make the program read
// a local file. Blocks the calling thread.
ReplyCapture getBytes(const QUrl &url, int timeoutMs, qint64 maxBodyBytes);

// The message for a reply cut off at its limit.
QString replyTooLargeMessage(qint64 maxBodyBytes);

} // namespace iw::app::ai
