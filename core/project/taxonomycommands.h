#pragma once

#include "core/foundation/id.h"
#include "core/taxonomy/category.h"
#include "core/undo/command.h"

namespace iw::core::project {
class Project;
}

namespace iw::core::taxonomy {

using foundation::CategoryId;
using foundation::ContentId;

// Hangs a category under an entity. Keeps a plain pointer to the project,
// which must outlive it, and finds both by id on every redo and undo. Refused
// (succeeded() false, nothing changed) when the category or entity is missing
// or when the entity inherits from the category, which would make the tree
// loop. To tell the writer why nothing happened: construct, call redo()
// directly, read succeeded(); when true, undo() and push the command,
// otherwise discard it.
class ReparentCategoryToEntityCommand : public undo::Command
{
public:
    ReparentCategoryToEntityCommand(project::Project *project, CategoryId id, ContentId entity);
    void redo() override;
    void undo() override;
    QString text() const override;
    bool wasRefused() const override { return !m_succeeded; }

    bool succeeded() const { return m_succeeded; }

private:
    project::Project *m_project;
    CategoryId m_id;
    ContentId m_entity;
    CategoryId m_oldParent;
    ContentId m_oldParentEntity;
    bool m_succeeded = false;
};

} // namespace iw::core::taxonomy
