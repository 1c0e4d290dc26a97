/*
 * Renders one entity as lines of text for a prompt. entityContextText builds the head line, then
 * passes the key that served as summary to entityPropertyLines so that it is not repeated. That
 * function goes through the effective fields first and the remaining stored values second, and
 * appendPropertyLine drops lines without text.
 */
#include "app/ai/entitycontext.h"

#include "app/document/entitycards.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"

#include <set>

namespace iw::app::ai {

namespace {

// The name of the entity a reference value names, or empty when it names
// nothing the model may see.
QString referenceText(const core::project::Project &project, const QString &value)
{
    const core::foundation::ContentId id = core::foundation::ContentId::fromString(value);
    if (id.isNull())
        return {};
    const auto *target = project.objectAs<core::entity::Entity>(id);
    if (!target || target->isAiExcluded())
        return {};
    return target->name();
}

} // namespace

std::pair<QString, QString> entitySummaryProperty(const core::entity::Entity &entity)
{
    return document::entitySummaryEntry(entity);
}

void appendPropertyLine(QStringList &lines, const QString &label, const QString &text)
{
    if (!text.isEmpty())
        lines.append(QStringLiteral("  ") + label + QStringLiteral(": ") + text);
}

void entityPropertyLines(QStringList &lines, const core::project::Project &project, const core::entity::Entity &entity,
    const QString &skipKey)
{
    // Lower-case keys already dealt with, shared by both loops: the second lists only what the
    // first has not claimed.
    std::set<QString> used;
    if (!skipKey.isEmpty())
        used.insert(skipKey.toLower());
    for (const core::taxonomy::Field &field : project.effectiveFields(&entity)) {
        const std::optional<QString> value = entity.value(field.key());
        // An empty value is skipped before its key is claimed, so a later field whose key differs
        // only in letter case can still supply the line.
        if (!value || value->isEmpty())
            continue;
        // The key is claimed before the reference is resolved. A reference that shows nothing
        // therefore stays claimed, and the second loop does not print its raw stored value.
        if (!used.insert(field.key().toLower()).second)
            continue;
        const QString text
            = field.type() == core::taxonomy::FieldType::reference ? referenceText(project, *value) : *value;
        appendPropertyLine(lines, field.label(), text);
    }
    for (const auto &[key, value] : entity.values()) {
        if (value.isEmpty())
            continue;
        if (!used.insert(key.toLower()).second)
            continue;
        appendPropertyLine(lines, key, value);
    }
}

QString entityContextText(const core::project::Project &project, const core::entity::Entity &entity)
{
    QString head = QStringLiteral("- ") + entity.name();
    if (const core::taxonomy::Category *category = project.taxonomy().category(entity.categoryId()))
        head += QStringLiteral(" (") + category->name() + QLatin1Char(')');
    // The pair holds the value first and the key second; swapping them would print the key as the
    // summary.
    const auto [summary, summaryKey] = entitySummaryProperty(entity);
    if (!summary.isEmpty())
        head += QStringLiteral(": ") + summary;
    QStringList lines { head };
    entityPropertyLines(lines, project, entity, summaryKey);
    return lines.join(QLatin1Char('\n'));
}

} // namespace iw::app::ai
