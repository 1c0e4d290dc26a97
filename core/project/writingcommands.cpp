#include "core/project/writingcommands.h"

#include "core/project/project.h"

namespace iw::core::writing {

SetWritingGoalCommand::SetWritingGoalCommand(project::Project *project, WritingGoal goal)
    : PropertyCommand(
        project, goal, [](const project::Project &p) { return p.writingGoal(); },
        [](project::Project &p, WritingGoal v) { p.writingGoal() = v; }, QStringLiteral("Set writing goal"))
{ }

} // namespace iw::core::writing
