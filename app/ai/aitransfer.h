#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QtGlobal>

#include <atomic>
#include <optional>

class QDateTime;
class QNetworkReply;

// The one way the AI calls reach a service: a POST of a JSON body (or a plain
// GET of a generated image) on a network access manager made for that call,
// waited for on the calling thread. Redirects are never followed, so nothing
// is sent to an address the writer did not configure, and a reply that grows
// past its limit is cut off instead of filling memory.
namespace iw::app::ai {

// How long one call may take and how much of its reply is read.
struct TransferBounds
{
    // The longest the service may stay silent.
    int idleTimeoutMs = 60000;
    // The longest the whole call may take, however steadily the reply
    // trickles in; a wait the service asks for and the one retry after it
    // count against it too.
    int deadlineMs = 180000;
    qint64 maxBodyBytes = qint64(32) * 1024 * 1024;
};

// How long a transfer may stall or take and how much of a reply is read.
// The defaults are the product's; tests pass smaller ones.
struct AiTransferLimits
{
    // Chat, embeddings and the download of a generated image.
    int textTimeoutMs = 60000;
    int textDeadlineMs = 180000;
    // Image generation and speech.
    int mediaTimeoutMs = 120000;
    int mediaDeadlineMs = 600000;
    // Chat and embeddings replies.
    qint64 maxTextReplyBytes = qint64(32) * 1024 * 1024;
    // Image replies (the JSON with the Base64 image, and the download) and
    // speech audio.
    qint64 maxMediaReplyBytes = qint64(64) * 1024 * 1024;

    TransferBounds text() const { return { textTimeoutMs, textDeadlineMs, maxTextReplyBytes }; }
    TransferBounds media() const { return { mediaTimeoutMs, mediaDeadlineMs, maxMediaReplyBytes }; }
};

// What a finished reply delivered.
struct ReplyCapture
{
    QByteArray body;
    // The network layer reported an error (refused, unknown host, an error
    // status), the service answered with a redirect, or the call timed out.
    bool failed = false;
    // The network layer's description, or ours for a redirect, a time-out or
    // an oversized reply; empty when the transfer did not fail.
    QString errorText;
    // The reply was cut off at its limit; `body` is then empty.
    bool tooLarge = false;
    // The HTTP status; 0 when none arrived.
    int status = 0;
    // The reply's Retry-After header as sent; empty when it had none.
    QByteArray retryAfter;
    // The service asked to be called again later than the deadline allows:
    // a sentence saying so, for the end of the failure's message.
    QString retryNote;
};

// Whether and how a transfer ran out of time.
enum class TimedOut {
    no,
    // The service sent nothing for the idle time-out.
    silent,
    // The whole call took longer than its deadline.
    overran,
};

// Waits in a local event loop until the reply finishes, reading the body as
// it arrives, and schedules the reply for deletion. A reply that announces or
// sends more than `maxBodyBytes` is aborted and comes back `tooLarge`; one
// still running `deadlineMs` after the call (0: no deadline), or silent for
// the request's transfer time-out, is aborted and comes back failed with an
// empty errorText and `timedOut` saying which. When `cancelled` is given and
// becomes true, the transfer is aborted within a moment and comes back
// failed: a request the writer gave up on must not hold its worker thread
// until the service answers or times out.
ReplyCapture awaitReply(QNetworkReply *reply, qint64 maxBodyBytes, const std::atomic_bool *cancelled = nullptr,
    int deadlineMs = 0, TimedOut *timedOut = nullptr);

// POSTs `body` as "application/json" to the endpoint exactly as configured
// (parsed leniently, nothing appended), with "Authorization: Bearer" and the
// key only when the key is not empty. Blocks the calling thread until the
// reply, a time-out or `cancelled` (see awaitReply). A time-out, silent or
// overall, says "timed out after N s". A 429 or 503 whose Retry-After (in
// seconds or as an HTTP date) ends within the deadline is sent once more
// after that wait; one that asks for longer fails at once with `retryNote`.
ReplyCapture postJson(const QString &endpoint, const QString &apiKey, const QByteArray &body,
    const TransferBounds &bounds, const std::atomic_bool *cancelled = nullptr);
// A plain GET with no credentials, bounded and retried as postJson. Only
// http and https addresses are fetched: an address from a service's reply
// must not make the program read a local file. Blocks the calling thread.
ReplyCapture getBytes(const QUrl &url, const TransferBounds &bounds);

// The wait a Retry-After value asks for, in milliseconds from `now`: a
// whole number of seconds, or an HTTP date (a date already past asks for
// none). No value for anything else.
std::optional<qint64> retryAfterMs(const QByteArray &value, const QDateTime &now);

// The message for a reply cut off at its limit.
QString replyTooLargeMessage(qint64 maxBodyBytes);

} // namespace iw::app::ai
