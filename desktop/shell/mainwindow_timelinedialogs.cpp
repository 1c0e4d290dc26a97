// The timeline and project list dialogs as window commands, and the
// "Conflicts" dock whose rows lead into them. Each dialog turns its result
// into undo steps itself (see desktop/timeline/timelinedialogcommands.h);
// the timeline views learn what changed from the project's change events.

#include "app/document/documenttreemodel.h"
#include "app/entity/codextree.h"
#include "app/workspace/projectsession.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/timeline/timelineevent.h"
#include "desktop/project/projectdialogcommands.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/timeline/comparetimelinesdialog.h"
#include "desktop/timeline/timelineconflictpanel.h"
#include "desktop/timeline/timelinedialogcommands.h"
#include "desktop/timeline/timelinepanel.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QMessageBox>

namespace iw::desktop::shell {

using core::foundation::ContentId;
using timeline::TimelineConflictPanel;

QWidget *MainWindow::createConflictPanel()
{
    m_conflictPanel = new TimelineConflictPanel;
    m_conflictPanel->setWorkspace(m_workspace);
    connect(m_conflictPanel, &TimelineConflictPanel::fixRequested, this, [this](ContentId id) {
        if (m_workspace->project().objectAs<core::timeline::TimelineEvent>(id))
            timeline::runEditEventDialog(*m_workspace, this, id);
        else
            navigateToObject(id);
    });
    connect(m_conflictPanel, &TimelineConflictPanel::manageRulesRequested, this,
        [this] { timeline::runContinuityRulesDialog(*m_workspace, this); });
    return m_conflictPanel;
}

bool MainWindow::runNewEventNearView()
{
    // The form starts where the writer is looking: at the selected event, on
    // its timeline, else in the middle of the span the timeline shows.
    if (!m_timelinePanel)
        return timeline::runNewEventDialog(*m_workspace, this);
    ContentId lane;
    qint64 instant
        = m_timelinePanel->visibleStart() + (m_timelinePanel->visibleEnd() - m_timelinePanel->visibleStart()) / 2;
    for (const ContentId &id : m_timelinePanel->selectedEvents()) {
        if (const auto *event = m_workspace->project().objectAs<core::timeline::TimelineEvent>(id)) {
            lane = event->timelineId();
            instant = event->startMinute();
            break;
        }
    }
    return timeline::runNewEventDialogAt(*m_workspace, this, lane, instant);
}

void MainWindow::registerTimelineDialogCommands()
{
    // Dialogs whose accepted result changes what the timeline shows: each
    // pushes its undo step, whose change events the timeline views follow.
    const std::pair<const char *, bool (*)(app::workspace::Workspace &, QWidget *)> timelineDialogs[] = {
        { "timeline.bookmarks", timeline::runBookmarksDialog },
        { "timeline.calendar", timeline::runCalendarDialog },
        { "timeline.continuityRules", timeline::runContinuityRulesDialog },
        { "timeline.eras", timeline::runErasDialog },
        { "timeline.markers", timeline::runMarkersDialog },
        { "timeline.presets", timeline::runViewPresetsDialog },
        { "timeline.reckonings", timeline::runReckoningsDialog },
        { "timeline.timelines", timeline::runTimelinesDialog },
        { "timeline.viewSettings", timeline::runViewSettingsDialog },
    };
    for (const auto &[id, run] : timelineDialogs) {
        setCommand(QString::fromLatin1(id), [this, run = run] { run(*m_workspace, this); });
    }
    setCommand(QStringLiteral("timeline.newEvent"), [this] { runNewEventNearView(); });
    // Templates feed the codex as well as the timeline.
    setCommand(
        QStringLiteral("timeline.entityTemplates"), [this] { timeline::runEntityTemplatesDialog(*m_workspace, this); });
    setCommand(QStringLiteral("timeline.goToDate"), [this] {
        const std::optional<qint64> instant = timeline::runGoToDateDialog(*m_workspace, this);
        if (instant && m_timelinePanel) {
            fillIfPending(QStringLiteral("Timeline"));
            m_timelinePanel->centerOn(*instant);
        }
    });
    setCommand(QStringLiteral("timeline.compare"), [this] {
        timeline::CompareTimelinesDialog *dialog = timeline::openCompareTimelines(*m_workspace, this);
        // It reads the project at every change of its choices.
        connect(m_session, &app::workspace::ProjectSession::aboutToClose, dialog, &QWidget::close);
        connect(dialog, &timeline::CompareTimelinesDialog::eventActivated, this, [this](ContentId id) {
            if (m_timelinePanel) {
                fillIfPending(QStringLiteral("Timeline"));
                m_timelinePanel->revealEvent(id);
            }
        });
    });
    setCommand(QStringLiteral("file.audiences"), [this] {
        project::runAudiencesDialog(*m_workspace, this);
        if (m_audienceCombo) {
            rebuildAudienceCombo();
            const QString audience = m_audienceCombo->currentData().toString();
            m_codexModel->setAudience(audience);
            m_documentModel->setAudience(audience);
        }
    });
    setCommand(QStringLiteral("file.libraries"), [this] {
        const core::foundation::Result<void> mounted = project::runLibrariesDialog(*m_workspace, this);
        if (!mounted)
            QMessageBox::warning(this, tr("Mounted Libraries"), mounted.message());
        // Mounting changes no project object: the views that show library
        // objects read them again.
        m_codexModel->reload();
        m_documentModel->reload();
        markStale(~std::uint32_t(0), true, true);
    });
}

} // namespace iw::desktop::shell
