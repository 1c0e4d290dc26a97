#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "core/taxonomy/field.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::taxonomy {
class Category;
class Taxonomy;
} // namespace iw::core::taxonomy
namespace iw::core::undo {
class UndoStack;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

// How the category and field tools find what a client types: a category, a
// field of a category, the entity a category hangs from. A typed name matches
// a stored category name, field label or field key when both are equal after
// trimming and lower-casing, and nothing else does. Only the open project's
// taxonomy is searched, never a mounted library's. Everything runs on the
// thread that owns the workspace.

// Whether the typed name matches the stored one (trimmed, lower-cased).
bool categoryNameMatches(const QString &stored, const QString &typed);

// The first category (in id order) of that name; null when none. Several
// categories can share a name, so a tool that changes a category goes
// through resolveCategoryArgument instead.
core::foundation::CategoryId findCategoryByName(const core::taxonomy::Taxonomy &taxonomy, const QString &name);
// Every category of that name, in id order.
std::vector<core::foundation::CategoryId> categoriesNamed(
    const core::taxonomy::Taxonomy &taxonomy, const QString &name);
// The ids as UUID text without braces, joined with ", ".
QString categoryIdList(const std::vector<core::foundation::CategoryId> &ids);

// The category a changing tool names, by its id or by a name that exactly one
// category carries; the null id when nothing matches (the tool words that
// refusal itself). A name several categories share is refused, listing the
// ids to pass instead.
core::foundation::Result<core::foundation::CategoryId> resolveCategoryArgument(
    const core::taxonomy::Taxonomy &taxonomy, const QString &text);
// "The name '%1' matches %2 categories (ids: %3)." and how to choose one.
QString sharedCategoryNameMessage(const QString &name, const std::vector<core::foundation::CategoryId> &ids);

// The type of the field of that label or key among the category's effective
// fields (its own and those of its parent categories); no value when none.
std::optional<core::taxonomy::FieldType> effectiveFieldType(
    const core::taxonomy::Taxonomy &taxonomy, core::foundation::CategoryId category, const QString &name);
// The key of the first own field of that label or key; empty when none.
QString ownFieldKey(const core::taxonomy::Category &category, const QString &name);
// Whether the name matches the field's label or its key.
bool fieldMatchesName(const core::taxonomy::Field &field, const QString &name);

// The entity "parent_entity" names in the open project; the null id when the
// argument is not given. Refused when it names nothing, several entities, a
// hidden or locked entity, or one in a mounted library.
core::foundation::Result<core::foundation::ContentId> parentEntityArg(
    workspace::Workspace &workspace, const QJsonObject &arguments);

// The category of that name (character references decoded first), created
// top-level or under the parent with a Summary text field when absent. An
// existing category is returned where it is, whatever the parent. Pushes its
// commands onto the stack, so they fall into the calling tool's step.
core::foundation::CategoryId ensureCategory(core::project::Project &project, core::undo::UndoStack &stack,
    const QString &name, core::foundation::CategoryId parent);

// One field's line in get_category's schema listing of the shown category:
// label, key, type, and what else a client must know to fill it.
QString categoryFieldLine(
    const core::project::Project &project, const core::taxonomy::Category &shown, const core::taxonomy::Field &field);

// The key of the field every category made by ensureCategory starts with.
inline constexpr char16_t summaryFieldKey[] = u"summary";

} // namespace iw::app::mcp
