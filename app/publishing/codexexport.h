#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::entity {
class Entity;
}
namespace iw::core::project {
class Project;
}

// The codex as a world bible: one record per entity the audience may see, with
// its category name and filled-in properties, and a Markdown rendering of the
// records. Only reads the project; nothing fails.
namespace iw::app::publishing {

struct CodexField
{
    QString label;
    QString value; // the stored text exactly as the entity holds it
    friend bool operator==(const CodexField &, const CodexField &) = default;
};

struct CodexEntry
{
    core::foundation::ContentId id;
    // "Uncategorized" when the entity has no category the project knows.
    QString category;
    QString name;
    std::vector<CodexField> fields;
    friend bool operator==(const CodexEntry &, const CodexEntry &) = default;
};

// The project's own entities visible to the audience (empty: everyone),
// sorted by category name and then by name with the locale's collation.
std::vector<CodexEntry> collectCodexEntries(const core::project::Project &project, const QString &audience);
// The entity's stored values: first those of its effective property
// definitions in their order (labelled by the label, or the key when it has
// none), then values under keys no definition names, in key order, labelled
// by the key. An empty stored text counts as filled in.
std::vector<CodexField> collectCodexFields(const core::project::Project &project, const core::entity::Entity &entity);
// "## Category" once per run of equal categories, "### Name" per entry and a
// "- **Label:** value" line per field; texts are not escaped. Empty for no
// entries.
QString renderCodexMarkdown(const std::vector<CodexEntry> &entries);

} // namespace iw::app::publishing
