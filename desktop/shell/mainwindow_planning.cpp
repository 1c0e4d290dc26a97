/*
 * Creates the planning panels by dock name and moves them to another workspace when the project is
 * replaced. Creation stores the panel in a member and gives it the current workspace where it
 * takes one; bindPlanningPanels later works on those members and skips panels not made yet. The
 * sprint panel stands apart: it is fed word counts from the document editor.
 */
#include "desktop/shell/mainwindow.h"

#include "core/document/document.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/planning/agendapanel.h"
#include "desktop/planning/goalspanel.h"
#include "desktop/planning/kanbanboard.h"
#include "desktop/planning/sprintpanel.h"
#include "desktop/planning/submissionspanel.h"
#include "desktop/planning/tasklistpanel.h"

#include <QtCore/QTimer>

// The docks and commands of tasks, the task board, agenda, goals, sprints and submissions.
//
// | sender                         | signal             | receiver                              |
// |--------------------------------|--------------------|---------------------------------------|
// | AgendaPanel                    | navigateRequested  | navigateToObject                      |
// | DocumentEditor                 | textChanged        | SprintPanel::setWordCount (300 ms)    |
namespace iw::desktop::shell {

// The panels are made without a parent, so the caller has to place the returned widget. A name
// that is not handled here gives null.
QWidget *MainWindow::createPlanningPanel(const QString &name)
{
    if (name == QStringLiteral("Tasks")) {
        m_taskList = new planning::TaskListPanel;
        m_taskList->setWorkspace(m_workspace);
        return m_taskList;
    }
    if (name == QStringLiteral("Board")) {
        m_taskBoard = new planning::KanbanBoard;
        m_taskBoard->setWorkspace(m_workspace);
        return m_taskBoard;
    }
    if (name == QStringLiteral("Agenda")) {
        m_agenda = new planning::AgendaPanel;
        connect(m_agenda, &planning::AgendaPanel::navigateRequested, this,
            [this](core::foundation::ContentId id) { navigateToObject(id); });
        m_agenda->setWorkspace(m_workspace);
        return m_agenda;
    }
    if (name == QStringLiteral("Submissions")) {
        m_submissions = new planning::SubmissionsPanel;
        m_submissions->setWorkspace(m_workspace);
        return m_submissions;
    }
    if (name == QStringLiteral("Goals")) {
        m_goals = new planning::GoalsPanel;
        m_goals->setWorkspace(m_workspace);
        return m_goals;
    }
    if (name == QStringLiteral("Sprint")) {
        m_sprint = new planning::SprintPanel;
        // The editor must exist by now: a sprint panel made before it is never connected to it
        // here.
        if (m_documentEditor) {
            // Counting reads the whole text: it waits until typing pauses.
            auto *countLater = new QTimer(m_sprint);
            countLater->setSingleShot(true);
            countLater->setInterval(300);
            connect(countLater, &QTimer::timeout, m_sprint, [this] {
                // With no document open the count is still sent, under a null id.
                const core::document::Document *document = m_documentEditor->currentDocument();
                m_sprint->setWordCount(core::document::countWords(m_documentEditor->toPlainText()),
                    document ? document->id() : core::foundation::ContentId());
            });
            // Each change restarts the timer: with keystrokes at 0, 100 and 250 ms the text is
            // counted once, at about 550 ms. The timer is a child of the panel and goes with it.
            connect(m_documentEditor, &QTextEdit::textChanged, countLater, qOverload<>(&QTimer::start));
        }
        return m_sprint;
    }
    return nullptr;
}

void MainWindow::registerPlanningCommands()
{ }

void MainWindow::bindPlanningPanels(app::workspace::Workspace *workspace)
{
    // Each panel reads the whole project (the goals count every word of the
    // manuscript): one behind another tab waits until its dock is shown.
    const auto bind = [this, workspace](const char *dockName, auto *panel) {
        // A null panel has not been created; it takes the then current workspace in
        // createPlanningPanel.
        if (panel) {
            bindWhenShown(QString::fromLatin1(dockName), workspace,
                [panel](app::workspace::Workspace *bound) { panel->setWorkspace(bound); });
        }
    };
    bind("Tasks", m_taskList);
    bind("Board", m_taskBoard);
    bind("Agenda", m_agenda);
    bind("Submissions", m_submissions);
    bind("Goals", m_goals);
}

} // namespace iw::desktop::shell
