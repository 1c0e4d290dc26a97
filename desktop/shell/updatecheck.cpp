/*
 * Checks for a newer version, in the background or at the writer's request, and keeps one that was
 * found on offer behind a status button. Both ways in pass through request(), which runs a single
 * UpdateFeedCheck whose outcome arrives in finished(). That sets or clears m_pending, which
 * offer() reads straight after a find and again at each click on the button.
 */
#include "desktop/shell/updatecheck.h"

#include "app/settings/settings.h"
#include "core/foundation/version.h"
#include "desktop/frame/windowmodule.h"

#include <QtCore/QTimer>
#include <QtGui/QDesktopServices>
#include <QtNetwork/QNetworkAccessManager>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolButton>

namespace iw::desktop::shell {

using app::settings::UpdateCheckOutcome;

namespace {

constexpr int kUpdateCheckDelayMs = 3000;

} // namespace

UpdateCheck::UpdateCheck(frame::ModuleContext &context, QObject *parent) : QObject(parent), m_context(context)
{
    m_button = new QToolButton(m_context.dialogParent());
    m_button->setToolTip(tr("A newer version of Inkwarden is available"));
    m_button->setAutoRaise(true);
    m_button->hide();
    connect(m_button, &QToolButton::clicked, this, &UpdateCheck::offer);
    m_context.addStatusWidget(m_button);
}

void UpdateCheck::schedule()
{
    app::settings::Settings *settings = m_context.settings();
    // Only the exact text "false" turns the check off; without a settings store it still runs.
    // request() does not look at this setting, so a check the writer asks for is unaffected.
    if (settings && settings->value(u"general/autoUpdateCheck") == QStringLiteral("false"))
        return;
    // Passing this as the context drops the call if the object is destroyed before the delay ends.
    QTimer::singleShot(kUpdateCheckDelayMs, this, [this] { request(false); });
}

void UpdateCheck::setFeeds(const QUrl &primary, const QUrl &fallback, const app::settings::UpdateHosts &hosts)
{
    m_feeds.primaryFeed = primary;
    m_feeds.fallbackFeed = fallback;
    m_feeds.hosts = hosts;
    // The next check is made with these.
    if (m_check && !m_check->isRunning()) {
        // request() builds a check only when m_check is null, so an idle one has to go for the new
        // feeds to be used.
        delete m_check;
        m_check = nullptr;
    }
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
}

void UpdateCheck::request(bool interactive)
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    // During a run the flag can only turn from false to true, so a background request cannot
    // silence an answer the writer is waiting for.
    if (m_check && m_check->isRunning()) {
        // One check at a time; a writer who asks meanwhile hears its outcome.
        m_interactive = m_interactive || interactive;
        return;
    }
    if (!m_check) {
        m_check = new app::settings::UpdateFeedCheck(*m_network, core::foundation::applicationVersion(), m_feeds, this);
        // m_interactive is read when the outcome arrives, not when the connection is made, so a
        // request that joined during the run counts. The connection is made once per check object,
        // and later runs reuse it.
        connect(m_check, &app::settings::UpdateFeedCheck::finished, this,
            [this](const UpdateCheckOutcome &outcome) { finished(outcome, m_interactive); });
    }
    // Assigned afresh, so an earlier interactive run does not make this one speak up, and set
    // before the start so that the outcome finds it.
    m_interactive = interactive;
    m_check->start();
}

void UpdateCheck::finished(const UpdateCheckOutcome &outcome, bool interactive)
{
    QWidget *parent = m_context.dialogParent();
    switch (outcome.kind) {
    case UpdateCheckOutcome::Kind::unreachable:
    case UpdateCheckOutcome::Kind::unreadable:
        // A background check stays silent; what was found before stays.
        if (interactive)
            QMessageBox::warning(parent, tr("Check for Updates"), outcome.message);
        return;
    case UpdateCheckOutcome::Kind::upToDate:
        m_pending.reset();
        m_button->hide();
        if (interactive)
            QMessageBox::information(parent, tr("Check for Updates"),
                tr("You're up to date — Inkwarden %1 is the newest version.")
                    .arg(core::foundation::applicationVersion()));
        return;
    case UpdateCheckOutcome::Kind::newerVersion:
        // Must be set before offer(), which returns at once when nothing is pending. A find is
        // offered after background checks too; interactive plays no part in this case.
        m_pending = outcome;
        m_button->setText(tr("Update available: %1").arg(outcome.version));
        m_button->show();
        offer();
        return;
    }
}

void UpdateCheck::offer()
{
    if (!m_pending)
        return;
    QWidget *parent = m_context.dialogParent();
    const QString version = m_pending->version;
    const QString running = core::foundation::applicationVersion();
    // Without a release page there is nothing to open, so the writer gets a plain message and no
    // question.
    if (m_pending->notesUrl.isEmpty()) {
        QMessageBox::information(parent, tr("Update Available"),
            tr("Inkwarden %1 is available (you have %2). Install it through your system's software updates.")
                .arg(version, running));
        return;
    }
    // Answering No changes neither m_pending nor the button, so the same version can be offered
    // again with a click.
    const QMessageBox::StandardButton answer = QMessageBox::question(parent, tr("Update Available"),
        tr("Inkwarden %1 is available (you have %2). Open its release page to see what is new and how to install "
           "it?")
            .arg(version, running),
        QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes)
        QDesktopServices::openUrl(QUrl(m_pending->notesUrl));
}

} // namespace iw::desktop::shell
