#pragma once

#include "desktop/frame/windowmodule.h"

#include <QtCore/QPointer>

namespace iw::desktop::planning {

// The docks by object name, each also the source text of its title: the
// name keys the saved layout, the Windows menu and navigation, so it never
// changes with the interface language.
inline constexpr char tasksDockName[] = QT_TRANSLATE_NOOP("PlanningModule", "Tasks");
inline constexpr char boardDockName[] = QT_TRANSLATE_NOOP("PlanningModule", "Board");
inline constexpr char agendaDockName[] = QT_TRANSLATE_NOOP("PlanningModule", "Agenda");
inline constexpr char submissionsDockName[] = QT_TRANSLATE_NOOP("PlanningModule", "Submissions");
inline constexpr char goalsDockName[] = QT_TRANSLATE_NOOP("PlanningModule", "Goals");
inline constexpr char sprintDockName[] = QT_TRANSLATE_NOOP("PlanningModule", "Sprint");

class AgendaPanel;
class GoalsPanel;
class KanbanBoard;
class SprintPanel;
class SubmissionsPanel;
class TaskListPanel;

// The planning and progress docks: the task list and board, the agenda,
// submissions, goals and the writing sprint, which counts the words of the
// document the editor shows as the writer types.
class PlanningModule final : public frame::WindowModule
{
public:
    using WindowModule::WindowModule;

    void contribute(frame::ModuleContributions &into) override;
    void bindWorkspace(app::workspace::Workspace *workspace) override;
    void commitEdits() override;

private:
    SprintPanel *createSprint();

    QPointer<TaskListPanel> m_taskList;
    QPointer<KanbanBoard> m_taskBoard;
    QPointer<AgendaPanel> m_agenda;
    QPointer<SubmissionsPanel> m_submissions;
    QPointer<GoalsPanel> m_goals;
    QPointer<SprintPanel> m_sprint;
};

} // namespace iw::desktop::planning
