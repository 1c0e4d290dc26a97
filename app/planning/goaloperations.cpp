#include "app/planning/goaloperations.h"

#include "core/project/project.h"
#include "core/project/writingcommands.h"
#include "core/undo/undostack.h"
#include "core/writing/writinggoal.h"

#include <QtCore/QCoreApplication>

#include <memory>

namespace iw::app::planning {

core::foundation::Result<void> setWritingGoal(
    core::undo::UndoStack &stack, core::project::Project &project, const core::writing::WritingGoal &goal)
{
    if (goal == project.writingGoal())
        return {};
    stack.beginMacro(QCoreApplication::translate("GoalOperations", "Set Writing Goal"));
    stack.push(std::make_unique<core::writing::SetWritingGoalCommand>(&project, goal));
    stack.endMacro();
    return {};
}

} // namespace iw::app::planning
