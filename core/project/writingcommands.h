#pragma once

#include "core/undo/propertycommand.h"
#include "core/writing/writinggoal.h"

namespace iw::core::project {
class Project;
}

namespace iw::core::writing {

// Replaces the project's writing goal: both targets and the deadline together.
class SetWritingGoalCommand : public undo::PropertyCommand<project::Project, WritingGoal>
{
public:
    SetWritingGoalCommand(project::Project *project, WritingGoal goal);
};

} // namespace iw::core::writing
