#pragma once

#include <QtCore/QString>

#include <memory>
#include <vector>

namespace iw::core::entity {
class Entity;
}
namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class Command;
class UndoStack;
} // namespace iw::core::undo

// What the entity and property operations share: the step they push and how
// they name a property in its label.
namespace iw::app::entity {

// Pushes the commands as the one step of the label; none is no step.
void pushEntityStep(
    core::undo::UndoStack &stack, const QString &label, std::vector<std::unique_ptr<core::undo::Command>> commands);
// The same for one command; a null one is no step.
void pushEntityStep(core::undo::UndoStack &stack, const QString &label, std::unique_ptr<core::undo::Command> command);

// The label of the entity's effective property of the key, or the key.
QString propertyLabel(const core::project::Project &project, const core::entity::Entity &entity, const QString &key);

} // namespace iw::app::entity
