/*
 * Answers a case-insensitive substring query over the world objects, plot threads and continuity
 * rules of a workspace. searchTool walks the objects, drops those hidden from AI and lets
 * searchObject sort each hit into one of two lists: names, for hits on what something is called,
 * and texts, for hits inside longer content. Plot threads and rules join the names after the
 * objects. The lists are concatenated only at the end, so the line cap cuts text hits before
 * names. Each hit is one finished line of output, not an object, so one object can give several.
 */
#include "app/mcp/world/worldhandlers.h"

#include "app/content/displayname.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/world/worldresolve.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"
#include "core/research/comment.h"
#include "core/task/task.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <algorithm>

namespace iw::app::mcp {

namespace {

// More lines than a client can use; the note says how many there were.
constexpr int searchMaxLines = 50;
// Characters kept on each side of a match, so a 6-character query gives a snippet of at most 86
// characters before any dots are added.
constexpr int searchSnippetContext = 40;
constexpr int searchDetailLength = 80;

// Kept apart so that name hits come out first, whatever order the objects are visited in.
struct SearchHits
{
    QStringList names;
    QStringList texts;
};

QString searchResultLine(const WorldObjectRef &ref, const QString &detail)
{
    // Both strings go into one arg call, since a chained second call would also replace a %2 that
    // happened to stand in the name.
    QString line = QStringLiteral("- %1 (%2)").arg(content::displayName(ref.object), describeWorldObject(ref));
    if (!detail.isEmpty())
        line += QStringLiteral(" -- %1").arg(detail);
    return line;
}

QString searchTitleDetail(const WorldObjectRef &ref)
{
    if (const auto *entity = dynamic_cast<const core::entity::Entity *>(ref.object))
        return elideText(entity->value(u"summary").value_or(QString()), searchDetailLength);
    if (const auto *document = dynamic_cast<const core::document::Document *>(ref.object))
        return elideText(document->synopsis(), searchDetailLength);
    // Other types have no detail, and searchResultLine then leaves out the dashes.
    return {};
}

QString matchSnippet(const QString &text, qsizetype position, qsizetype length)
{
    // Clamped to the text: a match at 10 starts the snippet at 0 with no leading dots, one at 100
    // starts it at 60 with them.
    const qsizetype start = std::max<qsizetype>(0, position - searchSnippetContext);
    const qsizetype end = std::min<qsizetype>(text.size(), position + length + searchSnippetContext);
    // simplified turns line breaks into single spaces, which keeps a hit on one line of the joined
    // result.
    QString snippet = text.mid(start, end - start).simplified();
    if (start > 0)
        snippet.prepend(QStringLiteral("..."));
    if (end < text.size())
        snippet.append(QStringLiteral("..."));
    return snippet;
}

void searchTextField(
    const WorldObjectRef &ref, const QString &label, const QString &text, const QString &query, QStringList &hits)
{
    // Only the first occurrence in a field is reported, so a field gives at most one line.
    const qsizetype at = text.indexOf(query, 0, Qt::CaseInsensitive);
    if (at < 0)
        return;
    hits << QStringLiteral("%1 > %2 -- %3")
                .arg(searchResultLine(ref, QString()), label, matchSnippet(text, at, query.size()));
}

void searchDocument(
    const WorldObjectRef &ref, const core::document::Document &document, const QString &query, QStringList &hits)
{
    searchTextField(ref, QStringLiteral("body"), document.body(), query, hits);
    searchTextField(ref, QStringLiteral("synopsis"), document.synopsis(), query, hits);
    searchTextField(ref, QStringLiteral("point_of_view"), document.pointOfView(), query, hits);
    searchTextField(ref, QStringLiteral("status"), document.status(), query, hits);
}

void searchEntityFields(
    const WorldObjectRef &ref, const core::entity::Entity &entity, const QString &query, QStringList &hits)
{
    // Values are stored by key but shown by label. The first field with a key wins, and a value
    // whose key has no effective field is still searched and shown under the raw key.
    QHash<QString, QString> labels;
    for (const core::taxonomy::Field &field : ref.owner->effectiveFields(&entity)) {
        if (!labels.contains(field.key()))
            labels.insert(field.key(), field.label());
    }
    for (const auto &[key, value] : entity.values()) {
        searchTextField(ref, QStringLiteral("field \"%1\"").arg(labels.value(key, key)), value, query, hits);
    }
    // Timed values get their own lines, so one field can appear once for its plain value and again
    // for each matching timed value.
    for (const core::entity::TimedValue &timed : entity.timedValues()) {
        searchTextField(ref, QStringLiteral("field \"%1\" (over time)").arg(labels.value(timed.key, timed.key)),
            timed.value, query, hits);
    }
}

void searchMapItem(const QString &label, const QString &word, const QString &mapName, const QString &librarySuffix,
    const QString &query, QStringList &hits)
{
    if (!label.isEmpty() && label.contains(query, Qt::CaseInsensitive))
        hits << QStringLiteral("- %1 (%2 in map '%3'%4)").arg(label, word, mapName, librarySuffix);
}

void searchMapItems(const WorldObjectRef &ref, const core::map::Map &map, const QString &query, QStringList &hits)
{
    const QString suffix = ref.library.isEmpty() ? QString() : QStringLiteral(", library '%1'").arg(ref.library);
    const QString name = content::displayName(&map);
    for (const auto &pin : map.pins())
        searchMapItem(pin.label, QStringLiteral("pin"), name, suffix, query, hits);
    for (const auto &token : map.tokens())
        searchMapItem(token.label, QStringLiteral("token"), name, suffix, query, hits);
    for (const auto &region : map.regions())
        searchMapItem(region.label, QStringLiteral("region"), name, suffix, query, hits);
}

void searchObject(const WorldObjectRef &ref, const QString &query, SearchHits &hits)
{
    const QString name = content::displayName(ref.object);
    if (!name.isEmpty() && name.contains(query, Qt::CaseInsensitive))
        hits.names << searchResultLine(ref, searchTitleDetail(ref));
    if (const auto *entity = dynamic_cast<const core::entity::Entity *>(ref.object)) {
        // An entity matching by name and by alias gets a line for each, but further matching
        // aliases add nothing.
        for (const QString &alias : entity->aliases()) {
            if (alias.contains(query, Qt::CaseInsensitive)) {
                hits.names << searchResultLine(ref, QStringLiteral("alias '%1'").arg(alias));
                break;
            }
        }
        searchEntityFields(ref, *entity, query, hits.texts);
    } else if (const auto *map = dynamic_cast<const core::map::Map *>(ref.object)) {
        // Item labels are names, so these hits go in with the names although the map is the object
        // visited.
        searchMapItems(ref, *map, query, hits.names);
    } else if (const auto *document = dynamic_cast<const core::document::Document *>(ref.object)) {
        searchDocument(ref, *document, query, hits.texts);
    } else if (const auto *task = dynamic_cast<const core::task::Task *>(ref.object)) {
        searchTextField(ref, QStringLiteral("description"), task->description(), query, hits.texts);
    } else if (const auto *event = dynamic_cast<const core::timeline::TimelineEvent *>(ref.object)) {
        searchTextField(ref, QStringLiteral("description"), event->description(), query, hits.texts);
    } else if (const auto *comment = dynamic_cast<const core::research::Comment *>(ref.object)) {
        searchTextField(ref, QStringLiteral("comment"), comment->body(), query, hits.texts);
    }
}

void searchPlotThreadsAndRules(const core::project::Project &project, const QString &query, QStringList &hits)
{
    for (const core::plot::PlotThread &thread : project.plotThreads()) {
        // A name match hides a description match, so a thread gives one line at most.
        if (thread.name.contains(query, Qt::CaseInsensitive)) {
            hits << QStringLiteral("- %1 (plot thread)").arg(thread.name);
        } else if (const qsizetype at = thread.description.indexOf(query, 0, Qt::CaseInsensitive); at >= 0) {
            hits << QStringLiteral("- %1 (plot thread) > description -- %2")
                        .arg(thread.name, matchSnippet(thread.description, at, query.size()));
        }
    }
    for (const core::timeline::ContinuityRule &rule : project.continuityRules()) {
        if (rule.name.contains(query, Qt::CaseInsensitive))
            hits << QStringLiteral("- %1 (continuity rule)").arg(rule.name);
    }
}

// A comment on an object hidden from AI speaks about that object, so it is
// as hidden as the object itself.
bool searchHidesObject(const workspace::Workspace &workspace, const core::content::ContentObject &object)
{
    if (object.isAiExcluded())
        return true;
    const auto *comment = dynamic_cast<const core::research::Comment *>(&object);
    // A comment without a target has only its own flag to go by.
    if (!comment || comment->targetId().isNull())
        return false;
    const core::content::ContentObject *target
        = workspace.libraries().findObject(workspace.project(), comment->targetId());
    return target && target->isAiExcluded();
}

} // namespace

McpToolResult searchTool(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString query = stringArg(arguments, QStringLiteral("query"));
    // An empty string is contained in every string, so without this refusal each named object
    // would match.
    if (query.isEmpty())
        return toolError(QStringLiteral("search needs a non-empty \"query\"."));
    SearchHits hits;
    for (const WorldObjectRef &ref : worldObjectRefs(workspace)) {
        if (!searchHidesObject(workspace, *ref.object))
            searchObject(ref, query, hits);
    }
    searchPlotThreadsAndRules(workspace.project(), query, hits.names);
    QStringList lines = hits.names + hits.texts;
    const qsizetype total = lines.size();
    if (total == 0)
        return toolOk(QStringLiteral("No matches for '%1'.").arg(query));
    // With 120 hits the reply is the first 50 lines plus the note, 51 in all; total is taken
    // before the cut so the note can give 120.
    if (total > searchMaxLines) {
        lines = lines.mid(0, searchMaxLines);
        lines << QStringLiteral("Showing %1 of %2 matches; refine the query to see the rest.")
                     .arg(QString::number(searchMaxLines), QString::number(total));
    }
    return toolOk(lines.join(u'\n'));
}

} // namespace iw::app::mcp
