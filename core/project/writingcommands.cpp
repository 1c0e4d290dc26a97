/*
 * Undo command for the writing goal. The project has no setter for it, so the write assigns
 * through the changing writingGoal() accessor, and that call is what moves recordsRevision.
 */
#include "core/project/writingcommands.h"

#include "core/project/project.h"

#include <QtCore/QCoreApplication>

namespace iw::core::writing {

SetWritingGoalCommand::SetWritingGoalCommand(project::Project *project, WritingGoal goal)
    : PropertyCommand(
        project, goal, [](const project::Project &p) { return p.writingGoal(); },
        [](project::Project &p, WritingGoal v) { p.writingGoal() = v; },
        QCoreApplication::translate("SetWritingGoalCommand", "Set writing goal"))
{ }

} // namespace iw::core::writing
