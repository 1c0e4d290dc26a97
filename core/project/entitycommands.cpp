/*
 * Makes replacing a project's entity templates undoable through a getter and a setter on the
 * project; the list is swapped whole, so one edited template still needs the full list.
 */
#include "core/project/entitycommands.h"

#include "core/project/project.h"

#include <QtCore/QCoreApplication>

namespace iw::core::entity {

SetEntityTemplatesCommand::SetEntityTemplatesCommand(project::Project *project, std::vector<EntityTemplate> templates)
    : PropertyCommand(
        project, std::move(templates), [](const project::Project &o) { return o.entityTemplates(); },
        [](project::Project &o, std::vector<EntityTemplate> v) { o.setEntityTemplates(std::move(v)); },
        QCoreApplication::translate("SetEntityTemplatesCommand", "Update entity templates"))
{ }

} // namespace iw::core::entity
