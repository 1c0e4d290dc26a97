/*
 * Swaps the project's whole writing goal for another and swaps it back on undo.
 */
#include "core/writing/writingcommands.h"

#include "core/project/project.h"

namespace iw::core::writing {

SetWritingGoalCommand::SetWritingGoalCommand(project::Project *project, WritingGoal goal)
    : m_project(project), m_new(goal)
{ }

void SetWritingGoalCommand::redo()
{
    // Read on every run, so undo restores the goal that this run replaced.
    m_old = m_project->writingGoal();
    m_project->writingGoal() = m_new;
}

void SetWritingGoalCommand::undo()
{
    m_project->writingGoal() = m_old;
}

QString SetWritingGoalCommand::text() const
{
    return QStringLiteral("Set writing goal");
}

} // namespace iw::core::writing
