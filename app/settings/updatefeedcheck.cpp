#include "app/settings/updatefeedcheck.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace iw::app::settings {

UpdateFeedCheck::UpdateFeedCheck(
    QNetworkAccessManager &network, const QString &runningVersion, Config config, QObject *parent)
    : QObject(parent),
      m_network(network),
      m_runningVersion(runningVersion),
      m_config(std::move(config)),
      m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    // The transfer time-out only notices silence: a server that sends a byte
    // now and then would keep a check, and so every later start(), waiting
    // for good.
    connect(m_deadline, &QTimer::timeout, this, [this] {
        if (!m_reply)
            return;
        m_overtime = true;
        m_reply->abort();
    });
}

UpdateFeedCheck::UpdateFeedCheck(QNetworkAccessManager &network, const QString &runningVersion, QObject *parent)
    : UpdateFeedCheck(network, runningVersion, Config(), parent)
{ }

UpdateFeedCheck::~UpdateFeedCheck()
{
    if (m_reply) {
        // No finished() from a check that is being torn down.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void UpdateFeedCheck::start()
{
    if (isRunning())
        return;
    m_overtime = false;
    if (m_config.checkTimeoutMs > 0)
        m_deadline->start(m_config.checkTimeoutMs);
    send(m_config.primaryFeed, true);
}

void UpdateFeedCheck::send(const QUrl &feed, bool fallbackAllowed)
{
    QNetworkRequest request(feed);
    request.setTransferTimeout(m_config.timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network.get(request);
    m_reply = reply;
    m_cutOff = false;
    // A body past the limit is cut off rather than read whole.
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        if (received > m_config.maxBodyBytes && !m_cutOff) {
            m_cutOff = true;
            reply->abort();
        }
    });
    connect(
        reply, &QNetworkReply::finished, this, [this, reply, fallbackAllowed] { handleReply(reply, fallbackAllowed); });
}

void UpdateFeedCheck::handleReply(QNetworkReply *reply, bool fallbackAllowed)
{
    reply->deleteLater();
    m_reply.clear();
    UpdateCheckOutcome outcome;
    if (m_overtime || (!m_cutOff && reply->error() != QNetworkReply::NoError)) {
        if (!m_overtime && fallbackAllowed && !m_config.fallbackFeed.isEmpty()) {
            send(m_config.fallbackFeed, false);
            return;
        }
        // Nothing else here cancels a request that is still wanted: a
        // cancelled one ran out of time (the transfer time-out or the whole
        // check's), which Qt words as a cancellation. Past the check's time
        // the fallback is not asked either.
        const QString reason = m_overtime || reply->error() == QNetworkReply::OperationCanceledError
                || reply->error() == QNetworkReply::TimeoutError
            ? QCoreApplication::translate("UpdateFeedCheck", "the server did not answer in time")
            : reply->errorString();
        outcome.kind = UpdateCheckOutcome::Kind::unreachable;
        outcome.message
            = QCoreApplication::translate("UpdateFeedCheck", "Could not reach the update service: %1").arg(reason);
        report(outcome);
        return;
    }
    // A feed that answered too much is the feed's fault, not the network's:
    // it is unreadable, and the fallback is not asked.
    const QByteArray body = m_cutOff ? QByteArray() : reply->read(m_config.maxBodyBytes + 1);
    const std::optional<UpdateInfo> info
        = body.size() > m_config.maxBodyBytes ? std::nullopt : parseUpdateFeed(body, m_config.hosts);
    if (!info) {
        outcome.kind = UpdateCheckOutcome::Kind::unreadable;
        outcome.message = QCoreApplication::translate("UpdateFeedCheck", "The update information could not be read.");
        report(outcome);
        return;
    }
    outcome.version = info->version;
    outcome.notesUrl = info->notesUrl;
    outcome.kind = isVersionOlder(m_runningVersion, info->version) ? UpdateCheckOutcome::Kind::newerVersion
                                                                   : UpdateCheckOutcome::Kind::upToDate;
    report(outcome);
}

void UpdateFeedCheck::report(const UpdateCheckOutcome &outcome)
{
    m_deadline->stop();
    m_overtime = false;
    Q_EMIT finished(outcome);
}

} // namespace iw::app::settings
