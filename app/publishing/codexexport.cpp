/*
 * Builds the codex in two passes: collectCodexEntries picks the visible entities and sorts them,
 * taking each one's properties from collectCodexFields, and renderCodexMarkdown turns the finished
 * records into text. The renderer relies on that sort, because it opens a category heading only
 * where the category changes from one entry to the next.
 */
#include "app/publishing/codexexport.h"

#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"

#include <algorithm>
#include <set>

namespace iw::app::publishing {

std::vector<CodexField> collectCodexFields(const core::project::Project &project, const core::entity::Entity &entity)
{
    std::vector<CodexField> fields;
    std::set<QString> listedKeys;
    for (const core::taxonomy::Field &definition : project.effectiveFields(&entity)) {
        const std::optional<QString> value = entity.value(definition.key());
        if (!value)
            continue;
        fields.push_back({ definition.label().isEmpty() ? definition.key() : definition.label(), *value });
        // Only keys that gave a field are remembered, so the walk below adds the remaining stored
        // values without listing these again.
        listedKeys.insert(definition.key());
    }
    // values() is a std::map, so this walk is in code-unit key order.
    for (const auto &[key, value] : entity.values()) {
        if (!listedKeys.contains(key))
            fields.push_back({ key, value });
    }
    return fields;
}

std::vector<CodexEntry> collectCodexEntries(const core::project::Project &project, const QString &audience)
{
    std::vector<CodexEntry> entries;
    for (const core::foundation::ContentId &id : project.objectIds()) {
        // The cast gives null for objects of other kinds, which are thereby skipped.
        const auto *entity = dynamic_cast<const core::entity::Entity *>(project.object(id));
        if (!entity)
            continue;
        if (!audience.isEmpty() && !entity->isVisibleTo(audience))
            continue;
        const core::taxonomy::Category *category = project.taxonomy().category(entity->categoryId());
        entries.push_back({ id, category ? category->name() : QStringLiteral("Uncategorized"), entity->name(),
            collectCodexFields(project, *entity) });
    }
    std::sort(entries.begin(), entries.end(), [](const CodexEntry &a, const CodexEntry &b) {
        const int byCategory = QString::localeAwareCompare(a.category, b.category);
        if (byCategory != 0)
            return byCategory < 0;
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    return entries;
}

QString renderCodexMarkdown(const std::vector<CodexEntry> &entries)
{
    QString markdown;
    // Points into entries, which stays unchanged here. Null means no heading has been written yet,
    // so a first category with an empty name still gets one.
    const QString *currentCategory = nullptr;
    for (const CodexEntry &entry : entries) {
        if (!currentCategory || entry.category != *currentCategory) {
            currentCategory = &entry.category;
            markdown += QStringLiteral("## ") + entry.category + QStringLiteral("\n\n");
        }
        markdown += QStringLiteral("### ") + entry.name + QStringLiteral("\n\n");
        for (const CodexField &field : entry.fields)
            markdown += QStringLiteral("- **") + field.label + QStringLiteral(":** ") + field.value + QLatin1Char('\n');
        // The blank line ends the bullet list; an entry without fields already has one after its
        // heading.
        if (!entry.fields.empty())
            markdown += QLatin1Char('\n');
    }
    return markdown;
}

} // namespace iw::app::publishing
