/*
 * Replaces the project's template list through the undo stack once the new list differs and its
 * names pass.
 */
#include "app/entity/entitytemplateoperations.h"

#include "core/entity/entitytemplate.h"
#include "core/project/entitycommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <memory>

namespace iw::app::entity {

core::foundation::Result<bool> setEntityTemplates(core::project::Project &project, core::undo::UndoStack &stack,
    const std::vector<core::entity::EntityTemplate> &templates)
{
    // Compared before the names are checked, so an unchanged list gives false, not an error.
    if (templates == project.entityTemplates())
        return false;
    // The whole list is checked before the macro opens, so a refusal at the last entry still
    // leaves the stack untouched.
    for (const core::entity::EntityTemplate &entry : templates) {
        if (entry.name.trimmed().isEmpty()) {
            return core::foundation::Error(core::foundation::ErrorCode::refused,
                QCoreApplication::translate("EntityTemplateOperations", "An entity template needs a name."));
        }
    }
    stack.beginMacro(QCoreApplication::translate("EntityTemplateOperations", "Edit Entity Templates"));
    stack.push(std::make_unique<core::entity::SetEntityTemplatesCommand>(&project, templates));
    stack.endMacro();
    return true;
}

} // namespace iw::app::entity
