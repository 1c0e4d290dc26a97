/*
 * Appends a named query to the project's saved searches by pushing a command that carries the
 * whole new list, so this code never changes the project directly.
 */
#include "app/content/searchoperations.h"

#include "core/project/project.h"
#include "core/project/projectcommands.h"
#include "core/project/projectrecords.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <memory>
#include <vector>

namespace iw::app::content {

core::foundation::Result<void> saveSearch(
    core::undo::UndoStack &stack, core::project::Project &project, const QString &name, const QString &query)
{
    if (name.trimmed().isEmpty() || query.trimmed().isEmpty()) {
        return core::foundation::Error(core::foundation::ErrorCode::refused,
            QCoreApplication::translate(
                "SearchOperations", "A saved search needs a name and something to search for."));
    }
    // The copy starts from the list as it stands because the command takes a complete one; a name
    // already in use gets a second entry and does not replace the first.
    std::vector<core::project::SavedSearch> searches = project.savedSearches();
    searches.push_back({ name, query });
    stack.beginMacro(QCoreApplication::translate("SearchOperations", "Save Search “%1”").arg(name));
    stack.push(std::make_unique<core::project::SetSavedSearchesCommand>(&project, std::move(searches)));
    stack.endMacro();
    return {};
}

} // namespace iw::app::content
