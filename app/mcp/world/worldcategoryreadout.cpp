/*
 * Builds the text answers for two read-only requests: the schema of one category, and the entities
 * filed in one. Both try the argument as an id first and then as a name, and both skip entities
 * excluded from AI. Only entities filed directly in the category count, not those in its
 * subcategories. They part ways on a shared name: the schema takes the first match, while the
 * listing refuses and shows the ids to choose from.
 */
#include "app/mcp/world/worldhandlers.h"

#include "app/mcp/framework/toolargs.h"
#include "app/mcp/world/worldcategories.h"
#include "app/mcp/world/worldresolve.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QStringList>

#include <algorithm>

namespace iw::app::mcp {

namespace {

using core::foundation::CategoryId;

// Limit handed to elideText for the summary that follows an entity's name, so each entity stays a
// short line.
constexpr int categorySummaryLength = 100;
// Entity lines one list_category answer shows.
constexpr int categoryMaxEntities = 200;

// A category named by its id; the readouts take one where a name is shared.
CategoryId categoryReadoutById(const core::taxonomy::Taxonomy &taxonomy, const QString &text)
{
    const core::foundation::ContentId asId = parseWorldId(text);
    const CategoryId id = asId.isNull() ? CategoryId() : CategoryId(asId.uuid());
    // Text that is an id but names no category gives the null id as well, so the callers go on to
    // try it as a name.
    return taxonomy.contains(id) ? id : CategoryId();
}

} // namespace

QString categoryFieldLine(
    const core::project::Project &project, const core::taxonomy::Category &shown, const core::taxonomy::Field &field)
{
    using core::taxonomy::FieldType;
    // The suffixes are appended in a fixed order: required, options, reference target, inherited,
    // description. A required field taken from a parent thus ends in ", required (inherited)",
    // followed by its description if it has one.
    QString line = QStringLiteral("  - %1 [%2] (%3)")
                       .arg(field.label(), field.key(), core::taxonomy::fieldTypeName(field.type()));
    if (field.isRequired())
        line += QStringLiteral(", required");
    if (field.type() == FieldType::choice && !field.options().isEmpty())
        line += QStringLiteral(" -- options: %1").arg(field.options().join(QStringLiteral(", ")));
    // A field whose reference finds no category, or one without a name, gets no "points at" part.
    if (const core::taxonomy::Category *target = project.taxonomy().category(field.referenceCategory());
        target && !target->name().isEmpty())
        line += QStringLiteral(" -- points at: %1 (and beneath)").arg(target->name());
    // The caller passes effective fields, which include those from above; one the shown category
    // does not hold itself is marked as inherited.
    if (!shown.field(field.key()))
        line += QStringLiteral(" (inherited)");
    if (!field.description().isEmpty())
        line += QStringLiteral(" -- %1").arg(field.description());
    return line;
}

McpToolResult getCategory(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString name = stringArg(arguments, QStringLiteral("category"));
    if (name.isEmpty())
        return toolError(QStringLiteral("get_category needs \"category\" (its name)."));
    const core::project::Project &project = workspace.project();
    const core::taxonomy::Taxonomy &taxonomy = project.taxonomy();
    CategoryId id = categoryReadoutById(taxonomy, name);
    if (id.isNull())
        id = findCategoryByName(taxonomy, name);
    const core::taxonomy::Category *category = taxonomy.category(id);
    if (!category)
        return toolError(QStringLiteral("No category named '%1' exists.").arg(name));

    QStringList lines;
    lines << QStringLiteral("## Category: %1").arg(category->name());
    if (const core::taxonomy::Category *parent = taxonomy.category(category->parentId()))
        lines << QStringLiteral("- Parent: %1").arg(parent->name());
    QStringList children;
    for (const core::taxonomy::Category *child : taxonomy.childCategories(id))
        children << child->name();
    if (!children.isEmpty()) {
        // QString's plain ordering compares code units, so capitals come before small letters:
        // "Zoo" sorts ahead of "apple".
        std::sort(children.begin(), children.end());
        lines << QStringLiteral("- Subcategories: %1").arg(children.join(QStringLiteral(", ")));
    }
    int entities = 0;
    for (const auto &[objectId, object] : project.objects()) {
        const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get());
        // The cast gives null for objects that are not entities. Hidden entities are left out of
        // the number too, so the count agrees with what list_category shows.
        if (entity && !entity->isAiExcluded() && entity->categoryId() == id)
            ++entities;
    }
    lines << QStringLiteral("- Entities: %1").arg(entities);
    const std::vector<core::taxonomy::Field> fields = taxonomy.effectiveFields(id);
    lines << QStringLiteral("- Fields (%1):").arg(fields.size());
    for (const core::taxonomy::Field &field : fields)
        lines << categoryFieldLine(project, *category, field);
    return toolOk(lines.join(u'\n'));
}

McpToolResult listCategory(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString name = stringArg(arguments, QStringLiteral("category"));
    if (name.isEmpty())
        return toolError(QStringLiteral("list_category needs \"category\"."));
    const core::project::Project &project = workspace.project();
    const core::taxonomy::Taxonomy &taxonomy = project.taxonomy();
    CategoryId id = categoryReadoutById(taxonomy, name);
    if (id.isNull()) {
        const std::vector<CategoryId> named = categoriesNamed(taxonomy, name);
        if (named.empty())
            return toolError(QStringLiteral("No category named '%1' exists.").arg(name));
        if (named.size() > 1) {
            return toolError(QStringLiteral("The name '%1' matches %2 categories (ids: %3).")
                                 .arg(name, QString::number(named.size()), categoryIdList(named)));
        }
        id = named.front();
    }
    // On either path above the id was found in this taxonomy, so the lookup yields a category. The
    // answers use its stored name because the argument may have been an id or a different
    // spelling.
    const QString stored = taxonomy.category(id)->name();
    QStringList lines;
    for (const auto &[objectId, object] : project.objects()) {
        const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get());
        if (!entity || entity->isAiExcluded() || entity->categoryId() != id)
            continue;
        // A missing value becomes an empty text, and the line then holds the name alone without
        // the " -- " part.
        const QString summary = elideText(entity->value(summaryFieldKey).value_or(QString()), categorySummaryLength);
        lines << (summary.isEmpty() ? QStringLiteral("- %1").arg(entity->name())
                                    : QStringLiteral("- %1 -- %2").arg(entity->name(), summary));
    }
    if (lines.isEmpty())
        return toolOk(QStringLiteral("No entities in '%1' yet.").arg(stored));
    // Sorted before the cut, so the lines that remain are the first ones by name and not by the
    // project's own object order.
    std::sort(lines.begin(), lines.end());
    // Taken before the cut so that the answer can state the real number. With 250 entities, 200
    // lines stay, the notice says "first 200 of 250" and the heading says 250.
    const qsizetype total = lines.size();
    if (total > categoryMaxEntities) {
        lines = lines.mid(0, categoryMaxEntities);
        lines << QStringLiteral("Showing the first %1 of %2 entities; search or get_entity reaches the rest by name.")
                     .arg(QString::number(categoryMaxEntities), QString::number(total));
    }
    // Added after sorting and cutting; earlier it would be sorted in among the entities and count
    // towards the limit.
    lines.prepend(QStringLiteral("Entities in '%1' (%2):").arg(stored, QString::number(total)));
    return toolOk(lines.join(u'\n'));
}

} // namespace iw::app::mcp
