#pragma once

#include "core/entity/entitytemplate.h"
#include "core/undo/propertycommand.h"

#include <vector>

namespace iw::core::project {
class Project;
}

namespace iw::core::entity {

// Replaces the project's whole list of entity templates.
class SetEntityTemplatesCommand : public undo::PropertyCommand<project::Project, std::vector<EntityTemplate>>
{
public:
    SetEntityTemplatesCommand(project::Project *project, std::vector<EntityTemplate> templates);
};

} // namespace iw::core::entity
