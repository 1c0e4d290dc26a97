/*
 * Builds a text summary of the open project: contents by kind, annotation counts, category tree,
 * calendar with audiences, and mounted libraries. getProjectOverview passes one list of lines
 * through the section functions in turn, and each appends its own rows, so the call order is the
 * reading order. The sections only read the project and share nothing but that list. Where objects
 * are walked and counted, those hidden from AI are left out.
 */
#include "app/mcp/world/worldhandlers.h"

#include "app/workspace/workspace.h"
#include "core/calendar/calendar.h"
#include "core/content/objectkind.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"
#include "core/research/comment.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/timeline/timelinerecords.h"

#include <QtCore/QStringList>

#include <map>
#include <utility>
#include <vector>

namespace iw::app::mcp {

namespace {

using core::foundation::CategoryId;

// Deeper categories are not listed: a taxonomy that nests this far is
// damaged, and the walk must stay bounded.
constexpr int projectOverviewMaxDepth = 32;

void projectOverviewContents(const core::project::Project &project, QStringList &lines)
{
    std::map<QString, int> perKind; // ordered by kind name
    for (const auto &[id, object] : project.objects()) {
        // A kind gets an entry only when a visible object of it turns up, so no zero lines appear.
        // If all objects are hidden, the project reads as empty below.
        if (!object->isAiExcluded())
            ++perKind[core::content::objectKindName(object->kind())];
    }
    lines << QStringLiteral("## Contents");
    if (perKind.empty()) {
        lines << QStringLiteral("The project is empty so far.");
        return;
    }
    for (const auto &[kind, count] : perKind)
        lines << QStringLiteral("- %1: %2").arg(kind, QString::number(count));
}

// Unlike the other sections, this one drops its heading when there is nothing to report, so its
// rows are first gathered in a separate list.
void projectOverviewCounts(const core::project::Project &project, QStringList &lines)
{
    int footnotes = 0;
    int comments = 0;
    int open = 0;
    for (const auto &[id, object] : project.objects()) {
        if (object->isAiExcluded())
            continue;
        // Footnotes are summed over documents, while a comment is an object of its own. Five
        // comments, two of them resolved, give "3 open / 5 total".
        if (const auto *document = dynamic_cast<const core::document::Document *>(object.get())) {
            footnotes += int(document->footnotes().size());
        } else if (const auto *comment = dynamic_cast<const core::research::Comment *>(object.get())) {
            ++comments;
            if (!comment->isResolved())
                ++open;
        }
    }
    QStringList built;
    if (!project.plotThreads().empty())
        built << QStringLiteral("- Plot threads: %1").arg(project.plotThreads().size());
    if (!project.continuityRules().empty())
        built << QStringLiteral("- Continuity rules: %1").arg(project.continuityRules().size());
    if (footnotes > 0)
        built << QStringLiteral("- Footnotes: %1").arg(footnotes);
    if (comments > 0)
        built << QStringLiteral("- Comments: %1 open / %2 total").arg(QString::number(open), QString::number(comments));
    if (built.isEmpty())
        return;
    lines << QStringLiteral("## Threads, rules & annotations");
    lines << built;
}

// Lists a category and its descendants depth first, parents before children, with an explicit
// stack instead of recursion. The number shown covers the category's own entities, not those of
// its subcategories.
void projectOverviewCategoryTree(const core::taxonomy::Taxonomy &taxonomy, const core::taxonomy::Category &root,
    int depth, const std::map<CategoryId, int> &counts, QStringList &lines)
{
    std::vector<std::pair<const core::taxonomy::Category *, int>> stack { { &root, depth } };
    while (!stack.empty()) {
        // The pair is copied out, so category and level stay usable after the pop.
        const auto [category, level] = stack.back();
        stack.pop_back();
        // Levels 0 to 32 are printed. A deeper category is dropped before its children are pushed,
        // which ends the branch.
        if (level > projectOverviewMaxDepth)
            continue;
        const auto count = counts.find(category->id());
        // Two spaces per level, so level 2 is indented by four. A category missing from counts has
        // no visible entity and shows 0.
        lines << QStringLiteral("%1- %2 (%3)")
                     .arg(QString(level * 2, u' '), category->name(),
                         QString::number(count == counts.end() ? 0 : count->second));
        const std::vector<const core::taxonomy::Category *> children = taxonomy.childCategories(category->id());
        // Pushed in reverse because the stack returns the last entry first: A, B, C go on as C, B,
        // A and are printed as A, B, C.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.emplace_back(*child, level + 1);
    }
}

void projectOverviewCategories(const core::project::Project &project, QStringList &lines)
{
    // Tallied once for the whole project, so the tree walk only has to look numbers up.
    std::map<CategoryId, int> counts;
    for (const auto &[id, object] : project.objects()) {
        const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get());
        if (entity && !entity->isAiExcluded())
            ++counts[entity->categoryId()];
    }
    lines << QStringLiteral("## Categories");
    const std::vector<const core::taxonomy::Category *> roots = project.taxonomy().rootCategories();
    if (roots.empty()) {
        lines << QStringLiteral("No categories yet.");
        return;
    }
    for (const core::taxonomy::Category *root : roots)
        projectOverviewCategoryTree(project.taxonomy(), *root, 0, counts, lines);
}

void projectOverviewCalendar(const core::project::Project &project, QStringList &lines)
{
    const core::calendar::Calendar &calendar = project.calendar();
    const QString era = calendar.eraName().isEmpty() ? QStringLiteral("no era label")
                                                     : QStringLiteral("era '%1'").arg(calendar.eraName());
    lines << QStringLiteral("## Calendar");
    lines << QStringLiteral("%1 months, %2 days per year, %3.")
                 .arg(QString::number(calendar.months().size()), QString::number(calendar.daysPerYear()), era);
    // Audiences have no heading of their own; their line goes under the calendar and is left out
    // when there are none.
    if (!project.audiences().empty()) {
        QStringList names;
        for (const QString &name : project.audiences())
            names << name;
        lines << QStringLiteral("Audiences: %1.").arg(names.join(QStringLiteral(", ")));
    }
}

void projectOverviewLibraries(const core::project::Project &project, QStringList &lines)
{
    lines << QStringLiteral("## Mounted libraries");
    if (project.libraryMounts().empty()) {
        lines << QStringLiteral("No mounted libraries.");
        return;
    }
    for (const core::project::LibraryMount &mount : project.libraryMounts()) {
        // The access word repeats the mount's setting. Even a read/write library stays closed to
        // tools such as deleteObject, which refuse library objects.
        lines << QStringLiteral("- %1 -- %2 (%3)")
                     .arg(mount.name, mount.writable ? QStringLiteral("read/write") : QStringLiteral("read-only"),
                         mount.path);
    }
}

} // namespace

McpToolResult getProjectOverview(workspace::Workspace &workspace, const QJsonObject &)
{
    const core::project::Project &project = workspace.project();
    QStringList lines;
    projectOverviewContents(project, lines);
    projectOverviewCounts(project, lines);
    projectOverviewCategories(project, lines);
    projectOverviewCalendar(project, lines);
    projectOverviewLibraries(project, lines);
    return toolOk(lines.join(u'\n'));
}

} // namespace iw::app::mcp
