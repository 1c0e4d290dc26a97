#pragma once

#include "app/settings/updatecheck.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace iw::app::settings {

// What one update check found out.
struct UpdateCheckOutcome
{
    enum class Kind {
        // The feed names the running version or an older one.
        upToDate,
        // The feed names a newer version: announced, never fetched.
        newerVersion,
        // Neither feed could be reached.
        unreachable,
        // A feed answered with something parseUpdateFeed refuses.
        unreadable,
    };
    Kind kind = Kind::unreachable;
    // The feed's version when it could be read.
    QString version;
    // The release notes on an allowed host, or empty.
    QString notesUrl;
    // For the two failures: the sentence to show when the user asked.
    QString message;
};

// Asks the update feed whether a newer version exists, asking the fallback
// feed once when the first request fails on the network. The release is only
// announced: the installer address and digest come from the same feed, so
// nothing the feed names is downloaded or run from here.
//
// The network access manager belongs to the caller and must outlive the
// check; its proxy settings apply. Each request is bounded in time (no data
// for `timeoutMs` ends it as a network error) and in size (a body larger than
// `maxBodyBytes` reads as unreadable), and the whole check, the fallback
// included, ends as unreachable after `checkTimeoutMs`, however slowly a
// server keeps sending. One check at a time per object: start() while a check
// runs does nothing. GUI thread only.
class UpdateFeedCheck : public QObject
{
    Q_OBJECT

public:
    struct Config
    {
        QUrl primaryFeed = QUrl(updateFeedUrl());
        QUrl fallbackFeed = QUrl(legacyUpdateFeedUrl());
        UpdateHosts hosts = productUpdateHosts();
        int timeoutMs = 30000;
        int checkTimeoutMs = 60000;
        qint64 maxBodyBytes = 64 * 1024;
    };

    // `runningVersion` is the program's own version, compared with the feed's.
    UpdateFeedCheck(
        QNetworkAccessManager &network, const QString &runningVersion, Config config, QObject *parent = nullptr);
    UpdateFeedCheck(QNetworkAccessManager &network, const QString &runningVersion, QObject *parent = nullptr);
    ~UpdateFeedCheck() override;

    // Sends the request; finished() follows once, asynchronously.
    void start();
    bool isRunning() const { return !m_reply.isNull(); }

Q_SIGNALS:
    void finished(const iw::app::settings::UpdateCheckOutcome &outcome);

private:
    void send(const QUrl &feed, bool fallbackAllowed);
    void handleReply(QNetworkReply *reply, bool fallbackAllowed);
    void report(const UpdateCheckOutcome &outcome);

    QNetworkAccessManager &m_network;
    QString m_runningVersion;
    Config m_config;
    QPointer<QNetworkReply> m_reply;
    bool m_cutOff = false;
    // Ends the whole check; started by start(), stopped when it reports.
    QTimer *m_deadline = nullptr;
    bool m_overtime = false;
};

} // namespace iw::app::settings
