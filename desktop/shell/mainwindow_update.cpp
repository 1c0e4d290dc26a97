#include "desktop/shell/mainwindow.h"

#include "app/settings/settings.h"
#include "core/foundation/version.h"

#include <QtCore/QTimer>
#include <QtGui/QDesktopServices>
#include <QtNetwork/QNetworkAccessManager>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolButton>

// The update check: the feed is asked (app::settings::UpdateFeedCheck, which
// also falls back to the former feed once), and a newer version is announced
// with its release page. Nothing the feed names is downloaded or run: on this
// platform the writer updates through the system's packages.
namespace iw::desktop::shell {

using app::settings::UpdateCheckOutcome;

namespace {

constexpr int kUpdateCheckDelayMs = 3000;

} // namespace

void MainWindow::scheduleUpdateCheck()
{
    if (m_settings->value(u"general/autoUpdateCheck") == QStringLiteral("false"))
        return;
    QTimer::singleShot(kUpdateCheckDelayMs, this, [this] { requestUpdateCheck(false); });
}

void MainWindow::setUpdateFeeds(const QUrl &primary, const QUrl &fallback, const app::settings::UpdateHosts &hosts)
{
    m_updateFeeds.primaryFeed = primary;
    m_updateFeeds.fallbackFeed = fallback;
    m_updateFeeds.hosts = hosts;
    // The next check is made with these.
    if (m_updateCheck && !m_updateCheck->isRunning()) {
        delete m_updateCheck;
        m_updateCheck = nullptr;
    }
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
}

void MainWindow::requestUpdateCheck(bool interactive)
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    if (m_updateCheck && m_updateCheck->isRunning()) {
        // One check at a time; a writer who asks meanwhile hears its outcome.
        m_updateCheckInteractive = m_updateCheckInteractive || interactive;
        return;
    }
    if (!m_updateCheck) {
        m_updateCheck = new app::settings::UpdateFeedCheck(
            *m_network, core::foundation::applicationVersion(), m_updateFeeds, this);
        connect(m_updateCheck, &app::settings::UpdateFeedCheck::finished, this,
            [this](const UpdateCheckOutcome &outcome) { onUpdateCheckFinished(outcome, m_updateCheckInteractive); });
    }
    m_updateCheckInteractive = interactive;
    m_updateCheck->start();
}

void MainWindow::onUpdateCheckFinished(const UpdateCheckOutcome &outcome, bool interactive)
{
    switch (outcome.kind) {
    case UpdateCheckOutcome::Kind::unreachable:
    case UpdateCheckOutcome::Kind::unreadable:
        // A background check stays silent; what was found before stays.
        if (interactive)
            QMessageBox::warning(this, tr("Check for Updates"), outcome.message);
        return;
    case UpdateCheckOutcome::Kind::upToDate:
        m_pendingUpdate.reset();
        m_updateButton->hide();
        if (interactive)
            QMessageBox::information(this, tr("Check for Updates"),
                tr("You're up to date — Inkwarden %1 is the newest version.")
                    .arg(core::foundation::applicationVersion()));
        return;
    case UpdateCheckOutcome::Kind::newerVersion:
        m_pendingUpdate = outcome;
        m_updateButton->setText(tr("Update available: %1").arg(outcome.version));
        m_updateButton->show();
        offerUpdate();
        return;
    }
}

void MainWindow::offerUpdate()
{
    if (!m_pendingUpdate)
        return;
    const QString version = m_pendingUpdate->version;
    const QString running = core::foundation::applicationVersion();
    if (m_pendingUpdate->notesUrl.isEmpty()) {
        QMessageBox::information(this, tr("Update Available"),
            tr("Inkwarden %1 is available (you have %2). Install it through your system's software updates.")
                .arg(version, running));
        return;
    }
    const QMessageBox::StandardButton answer = QMessageBox::question(this, tr("Update Available"),
        tr("Inkwarden %1 is available (you have %2). Open its release page to see what is new and how to install "
           "it?")
            .arg(version, running),
        QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes)
        QDesktopServices::openUrl(QUrl(m_pendingUpdate->notesUrl));
}

} // namespace iw::desktop::shell
