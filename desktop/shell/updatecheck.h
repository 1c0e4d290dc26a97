#pragma once

#include "app/settings/updatefeedcheck.h"

#include <QtCore/QObject>

#include <optional>

class QNetworkAccessManager;
class QToolButton;
class QUrl;

namespace iw::desktop::frame {
class ModuleContext;
}

namespace iw::desktop::shell {

// The update check: the feed is asked (app::settings::UpdateFeedCheck, which
// also falls back to the former feed once), and a newer version is announced
// with its release page and by a button in the window's status bar. The feed
// is only read: nothing it names is downloaded or run, as on this platform
// the writer updates through the system's packages. It reaches the window
// only through the module context, which outlives it. GUI thread only.
class UpdateCheck : public QObject
{
    Q_OBJECT

public:
    // The button joins the window's status bar now, hidden until a newer
    // version is found.
    UpdateCheck(frame::ModuleContext &context, QObject *parent);

    // The check at start-up, a few seconds after the window shows, unless
    // the writer turned it off ("general/autoUpdateCheck" exactly "false").
    void schedule();
    // One check at a time: asked for while one runs, its outcome is told
    // when interactive. A background check tells only of a newer version.
    void request(bool interactive);
    // Asks again about the newest version found (the status bar's button).
    void offer();
    bool isRunning() const { return m_check && m_check->isRunning(); }
    // Where the feeds are; tests point them at a local server. The next
    // check is made with these.
    void setFeeds(const QUrl &primary, const QUrl &fallback, const app::settings::UpdateHosts &hosts);
    const std::optional<app::settings::UpdateCheckOutcome> &pendingUpdate() const { return m_pending; }
    QToolButton *button() const { return m_button; }

private:
    void finished(const app::settings::UpdateCheckOutcome &outcome, bool interactive);

    frame::ModuleContext &m_context;
    QToolButton *m_button = nullptr;
    QNetworkAccessManager *m_network = nullptr;
    app::settings::UpdateFeedCheck *m_check = nullptr;
    bool m_interactive = false;
    std::optional<app::settings::UpdateCheckOutcome> m_pending;
    app::settings::UpdateFeedCheck::Config m_feeds;
};

} // namespace iw::desktop::shell
