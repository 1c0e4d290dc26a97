#pragma once

// Small codex fixtures for the world tool tests, built in code: categories,
// entities, and libraries mounted into a workspace without a folder.

#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/foundation/id.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <memory>

namespace iw::test {

// Adds a category (top-level, or under the parent) and returns its id.
inline core::foundation::CategoryId addCategory(core::project::Project &project, const QString &name,
    core::foundation::CategoryId parent = {}, core::foundation::CategoryId id = core::foundation::CategoryId::create())
{
    core::taxonomy::Category category(id, name);
    if (!parent.isNull())
        category.setParentId(parent);
    project.taxonomy().addCategory(category);
    return id;
}

// Adds an entity filed under the category and returns it (owned by the project).
inline core::entity::Entity *addEntity(core::project::Project &project, core::foundation::CategoryId category,
    const QString &name, core::foundation::ContentId id = core::foundation::ContentId::create())
{
    auto entity = std::make_unique<core::entity::Entity>(id, category, name);
    return static_cast<core::entity::Entity *>(project.addObject(std::move(entity)));
}

// A readable category id whose order follows n, like orderedId.
inline core::foundation::CategoryId orderedCategoryId(int n)
{
    return core::foundation::CategoryId(
        QUuid(QStringLiteral("00000000-0000-4000-9000-%1").arg(n, 12, 10, QLatin1Char('0'))));
}

// Mounts the project into the workspace as a library under that name and
// returns the mounted project.
inline core::project::Project &mountLibrary(app::workspace::Workspace &workspace,
    std::unique_ptr<core::project::Project> library, const QString &name, bool writable = false)
{
    app::library::MountedLibrary mounted;
    mounted.project = std::move(library);
    mounted.name = name;
    mounted.folder = QStringLiteral("/nonexistent/") + name;
    mounted.writable = writable;
    core::project::Project &project = *mounted.project;
    workspace.libraries().libraries().push_back(std::move(mounted));
    return project;
}

} // namespace iw::test
