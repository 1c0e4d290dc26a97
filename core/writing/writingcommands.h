#pragma once

#include "core/undo/command.h"
#include "core/writing/writinggoal.h"

namespace iw::core::project {
class Project;
}

namespace iw::core::writing {

// Replaces the project's writing goal: both targets and the deadline together.
class SetWritingGoalCommand : public undo::Command
{
public:
    SetWritingGoalCommand(project::Project *project, WritingGoal goal);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    project::Project *m_project;
    WritingGoal m_new;
    WritingGoal m_old;
};

} // namespace iw::core::writing
