/*
 * Groups commands into one labelled macro on the undo stack, and looks up the label a property
 * goes by. The single-command overload wraps its command in a vector and delegates, so both share
 * one empty check.
 */
#include "app/entity/entitystep.h"

#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/field.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"

#include <utility>

namespace iw::app::entity {

void pushEntityStep(
    core::undo::UndoStack &stack, const QString &label, std::vector<std::unique_ptr<core::undo::Command>> commands)
{
    // Returning before beginMacro keeps an empty list from opening a macro with nothing in it.
    if (commands.empty())
        return;
    stack.beginMacro(label);
    for (std::unique_ptr<core::undo::Command> &command : commands)
        stack.push(std::move(command));
    stack.endMacro();
}

void pushEntityStep(core::undo::UndoStack &stack, const QString &label, std::unique_ptr<core::undo::Command> command)
{
    std::vector<std::unique_ptr<core::undo::Command>> commands;
    if (command)
        commands.push_back(std::move(command));
    pushEntityStep(stack, label, std::move(commands));
}

QString propertyLabel(const core::project::Project &project, const core::entity::Entity &entity, const QString &key)
{
    for (const core::taxonomy::Field &field : project.effectiveFields(&entity)) {
        // A field without a label yields the key.
        if (field.key() == key)
            return field.label().isEmpty() ? key : field.label();
    }
    return key;
}

} // namespace iw::app::entity
