// The world (codex) tools in process on the storage benchmark's 20,000-object
// project (9,000 entities, 6,000 documents), with one entity mentioned in 500
// documents and a chain of reference links. Each figure is printed next to
// the yardstick it names, given the same inputs:
//   pre-call check, nothing changed   a stat walk of the folder (what the
//                                     goals below add to each call)
//   name lookup (world resolver),     one walk over every object testing
//   also right after a change         its name and aliases
//   get_entity, first call            the walk, reading the entity, and one
//                                     backlink index built for the call
//   get_entity, repeated              the walk and reading the entity
//   get_entity after a change to      the same call with nothing changed
//   another entity                    since
//   get_entity after another entity   the same call with nothing changed
//   was renamed                       since
//   search                            one walk matching the query in every
//                                     object's name and text
//   get_relationships with a focus    building the relationship graph once
//   check_name                        the similar-name service alone
//   rename_object dry run             the rename preview service alone
//   create_entity, update_entity      one direct change and a plain save
// Every row makes one untimed call first, except the first get_entity, which
// is that call; a changing call is timed in turns with its peer. Then the goals: a name lookup under 1 ms, get_entity
// repeated without changes p99 under 20 ms, get_entity right after a change to another
// entity p50 under 5 ms, a changing call under 1.1x (pre-call check + one change and a
// plain save).
//
//   build/bench/bench_mcpworld [--calls=50]

#include "bench/storageproject.h"
#include "bench/toolcalltiming.h"

#include "app/content/displayname.h"
#include "app/document/backlinkindex.h"
#include "app/entity/entityrename.h"
#include "app/entity/namecheck.h"
#include "app/entity/relationshipgraph.h"
#include "app/library/mountedlibraries.h"
#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/mcpserver.h"
#include "app/mcp/toolfamilies.h"
#include "app/mcp/world/worldresolve.h"
#include "app/workspace/projectwatch.h"
#include "app/workspace/workspace.h"
#include "core/content/objectcommands.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/entity/fieldvaluecommands.h"
#include "core/project/objectcommands.h"
#include "core/task/task.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/timeline/timelineevent.h"
#include "server/externalchanges.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace iw;
using bench::mustSucceed;
using bench::Percentiles;
using bench::timeCalls;
using bench::timeCallsAfter;
using core::content::ContentObject;
using core::entity::Entity;
using core::foundation::ContentId;

namespace {

// The object answering to the name (or an entity alias), found by walking
// every object of the project and its libraries: the least a resolver without
// an index does per call.
const ContentObject *nameScan(const app::workspace::Workspace &workspace, const QString &name)
{
    const QString key = name.trimmed().toLower();
    const ContentObject *found = nullptr;
    for (const ContentId &id : workspace.libraries().allObjects(workspace.project())) {
        const ContentObject *object = workspace.libraries().findObject(workspace.project(), id);
        if (object && app::mcp::worldNameMatches(*object, key))
            found = object;
    }
    return found;
}

// The entity's fields as lines: the least a readout does.
QString readEntity(const core::project::Project &project, const Entity &entity)
{
    QStringList lines { entity.name() };
    for (const core::taxonomy::Field &field : project.effectiveFields(&entity))
        lines << field.label() + QStringLiteral(": ") + entity.value(field.key()).value_or(QString());
    return lines.join(u'\n');
}

// Whether any name or text of the object holds the query: the least a search
// walk does for each object.
bool objectMentions(const ContentObject &object, const QString &query)
{
    if (app::content::displayName(&object).contains(query, Qt::CaseInsensitive))
        return true;
    if (const auto *document = dynamic_cast<const core::document::Document *>(&object))
        return document->body().contains(query, Qt::CaseInsensitive);
    if (const auto *entity = dynamic_cast<const Entity *>(&object)) {
        for (const QString &alias : entity->aliases()) {
            if (alias.contains(query, Qt::CaseInsensitive))
                return true;
        }
        for (const auto &entry : entity->values()) {
            if (entry.second.contains(query, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }
    if (const auto *event = dynamic_cast<const core::timeline::TimelineEvent *>(&object))
        return event->description().contains(query, Qt::CaseInsensitive);
    if (const auto *task = dynamic_cast<const core::task::Task *>(&object))
        return task->description().contains(query, Qt::CaseInsensitive);
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    int calls = bench::callsArgument(application.arguments(), 50);
    const int slowCalls = std::max(3, calls / 5);
    QTemporaryDir home;
    bench::useDataHomeIn(home);

    std::fprintf(stderr, "generating 20000 objects...\n");
    bench::StorageProject generated(20000);
    auto ws = bench::openWorkspace(generated.folder);
    core::project::Project &project = ws->project();

    // The entity every read asks for: renamed, given an alias, and mentioned
    // in 500 scenes; a reference field in every category links each entity
    // to the next, and twenty entities name the focus.
    std::vector<Entity *> entities;
    std::vector<core::document::Document *> scenes;
    for (const auto &[id, object] : project.objects()) {
        if (auto *entity = dynamic_cast<Entity *>(object.get()))
            entities.push_back(entity);
        else if (auto *document = dynamic_cast<core::document::Document *>(object.get());
                 document && !document->body().isEmpty())
            scenes.push_back(document);
    }
    if (entities.size() < 100 || scenes.size() < 500)
        qFatal("the generated project is too small");
    Entity *focus = entities.front();
    const QString focusName = QStringLiteral("Marrow Vance");
    focus->setName(focusName);
    focus->setAliases({ QStringLiteral("The Vance") });
    for (int i = 0; i < 500; ++i)
        scenes[size_t(i)]->setBody(scenes[size_t(i)]->body() + QStringLiteral(" Marrow Vance waited by the gate."));
    const QString allyKey = QStringLiteral("ally");
    QString leafCategory;
    for (const core::foundation::CategoryId &id : project.taxonomy().categoryIds()) {
        core::taxonomy::Category *category = project.taxonomy().category(id);
        category->setField(
            core::taxonomy::Field(allyKey, QStringLiteral("Ally"), core::taxonomy::FieldType::reference));
        if (leafCategory.isEmpty() && category->name().startsWith(QStringLiteral("Sort ")))
            leafCategory = category->name();
    }
    for (size_t i = 0; i + 1 < entities.size(); ++i)
        entities[i]->setValue(allyKey, (i >= 1 && i <= 20 ? focus : entities[i + 1])->id().toString());
    ws->markModified();
    if (!ws->save().ok())
        qFatal("save failed");

    app::mcp::McpChangeLog log;
    app::mcp::McpServer registry(QStringLiteral("inkwarden"), QStringLiteral("0"), QString());
    app::mcp::registerMcpToolFamilies(registry, *ws, log);
    const auto call = [&](const char *tool, const QJsonObject &arguments) {
        mustSucceed(registry.callTool(QString::fromLatin1(tool), arguments));
    };
    const auto timeTool = [&](int count, const char *tool, const QJsonObject &arguments) {
        call(tool, arguments); // untimed warm-up
        return timeCalls(count, [&] { call(tool, arguments); });
    };

    std::printf("World tools on %d objects (%d entities), %d calls each (%d for the slower ones); ms, p50 and p99\n",
        generated.objects, int(entities.size()), calls, slowCalls);
    bench::printCallHeader();

    // What the server does before every call when nobody else saved.
    app::workspace::ProjectWatch watch;
    watch.watch(ws.get());
    if (!server::adoptExternalChanges(*ws, &watch).ok())
        qFatal("the check failed");
    const Percentiles check = timeCalls(calls, [&] {
        if (!server::adoptExternalChanges(*ws, &watch).ok())
            qFatal("the check failed");
    });
    bench::printCallRow("pre-call check, nothing changed", check, "stat walk of the folder",
        timeCalls(calls, [&] { bench::statWalk(generated.folder); }));

    // The first call after the project changed builds the name index and the
    // backlink index; nothing before it has asked.
    const QJsonObject entityArguments { { QStringLiteral("name"), focusName } };
    const Percentiles firstGetEntity = timeCalls(1, [&] { call("get_entity", entityArguments); });
    bench::printCallRow(
        "get_entity, first call", firstGetEntity, "name walk, read, one backlink index", timeCalls(slowCalls, [&] {
            const auto *entity = static_cast<const Entity *>(nameScan(*ws, focusName));
            const app::document::BacklinkIndex index(project, &ws->libraries());
            (void)index.mentionsOf(entity->id()).size();
            (void)readEntity(project, *entity);
        }));
    const Percentiles getEntity = timeTool(calls, "get_entity", entityArguments);
    bench::printCallRow("get_entity, repeated", getEntity, "name walk, reading the entity",
        timeCalls(calls, [&] { (void)readEntity(project, *static_cast<const Entity *>(nameScan(*ws, focusName))); }));

    // Another entity's field changed through the undo stack just before each
    // call (untimed): the indexes catch up with the one object the journal
    // names instead of building again. Next to the same call with nothing
    // changed, timed right after it.
    Entity *other = entities.back();
    int edits = 0;
    const auto getEntityOnce = [&] { call("get_entity", entityArguments); };
    const Percentiles afterChange = timeCallsAfter(
        calls,
        [&] {
            ws->undoStack().push(std::make_unique<core::taxonomy::SetFieldValueCommand>(
                other, QStringLiteral("summary"), QStringLiteral("Edited %1").arg(++edits)));
        },
        getEntityOnce);
    const Percentiles unchanged = timeCalls(calls, getEntityOnce);
    bench::printCallRow(
        "get_entity after another's change", afterChange, "get_entity, nothing changed since", unchanged);

    // Another entity renamed through the undo stack just before each call
    // (untimed), and back the next time: the mentions the call lists catch
    // up with a change of the names.
    const QString otherName = other->name();
    int renames = 0;
    const Percentiles afterRename = timeCallsAfter(
        calls,
        [&] {
            ws->undoStack().push(std::make_unique<core::entity::SetEntityNameCommand>(
                other, ++renames % 2 ? QStringLiteral("Vance Marrow") : otherName));
        },
        getEntityOnce);
    bench::printCallRow("get_entity after another's rename", afterRename, "get_entity, nothing changed since",
        timeCalls(calls, getEntityOnce));

    app::mcp::WorldObjectQuery query;
    query.name = focusName;
    query.entitiesOnly = true;
    const auto resolve = [&] {
        const auto resolved = app::mcp::resolveWorldObject(*ws, query);
        if (!resolved)
            qFatal("the lookup failed: %s", qPrintable(resolved.message()));
    };
    resolve();
    const Percentiles lookup = timeCalls(calls, resolve);
    bench::printCallRow("name lookup (world resolver)", lookup, "name walk over every object",
        timeCalls(calls, [&] { (void)nameScan(*ws, focusName); }));

    // After any change the index first catches up with one walk over the
    // objects, taking the names again only of those that changed.
    const Percentiles lookupAfterChange = timeCalls(calls, [&] {
        focus->setSortIndex(focus->sortIndex() + 1);
        resolve();
    });
    bench::printCallRow(
        "name lookup after one change", lookupAfterChange, "name walk after one change", timeCalls(calls, [&] {
            focus->setSortIndex(focus->sortIndex() + 1);
            (void)nameScan(*ws, focusName);
        }));

    const QString searched = QStringLiteral("Vance");
    bench::printCallRow("search", timeTool(slowCalls, "search", { { QStringLiteral("query"), searched } }),
        "one walk matching names and texts", timeCalls(slowCalls, [&] {
            int found = 0;
            for (const ContentId &id : ws->libraries().allObjects(project))
                found += objectMentions(*ws->libraries().findObject(project, id), searched);
            (void)found;
        }));
    bench::printCallRow("get_relationships with a focus",
        timeTool(slowCalls, "get_relationships",
            { { QStringLiteral("entity"), focusName }, { QStringLiteral("depth"), 2 } }),
        "building the relationship graph",
        timeCalls(slowCalls, [&] { (void)app::entity::buildRelationshipGraph(project, ws->libraries()); }));
    const QString nearName = QStringLiteral("Marrow Vanse");
    bench::printCallRow("check_name", timeTool(slowCalls, "check_name", { { QStringLiteral("name"), nearName } }),
        "the similar-name service alone",
        timeCalls(slowCalls, [&] { (void)app::entity::similarNames(project, ws->libraries(), nearName, 2); }));
    bench::printCallRow("rename_object dry run",
        timeTool(slowCalls, "rename_object",
            { { QStringLiteral("name"), focusName }, { QStringLiteral("new_name"), QStringLiteral("Marrow Vale") },
                { QStringLiteral("dry_run"), true } }),
        "the rename preview service alone",
        timeCalls(slowCalls, [&] { (void)app::entity::previewRename(project, focusName); }));

    // Changing calls, each next to one direct change of the same kind and a
    // plain save.
    int round = 0;
    const auto save = [&] {
        if (!ws->save().ok())
            qFatal("save failed");
    };
    const core::foundation::CategoryId leafId = focus->categoryId();
    // Each call is timed in turns with its direct change and plain save, so
    // both meet the same state of the machine and of the growing project.
    const auto [created, directAdd] = bench::timeInTurns(
        calls,
        [&] {
            call("create_entity",
                { { QStringLiteral("name"), QStringLiteral("Created %1").arg(++round) },
                    { QStringLiteral("category"), leafCategory } });
        },
        [&] {
            ws->undoStack().push(std::make_unique<core::content::AddObjectCommand>(&project,
                std::make_unique<Entity>(ContentId::create(), leafId, QStringLiteral("Direct %1").arg(++round))));
            save();
        });
    bench::printCallRow("create_entity", created, "adding an entity and a plain save", directAdd);
    const auto tagsArguments = [&] {
        return QJsonObject { { QStringLiteral("entity"), focusName },
            { QStringLiteral("tags"), QJsonArray { QStringLiteral("round %1").arg(++round) } } };
    };
    const auto [updated, directTags] = bench::timeInTurns(
        calls, [&] { call("update_entity", tagsArguments()); },
        [&] {
            ws->undoStack().push(std::make_unique<core::content::SetObjectTagsCommand>(
                focus, std::set<QString> { QStringLiteral("round %1").arg(++round) }));
            save();
        });
    bench::printCallRow("update_entity (tags)", updated, "setting the tags and a plain save", directTags);

    std::printf("\n");
    bench::printGoal("name lookup p99", lookup.p99, "1 ms", 1.0);
    bench::printGoal("get_entity repeated p99", getEntity.p99, "20 ms", 20.0);
    bench::printGoal("get_entity after another's change p50", afterChange.p50, "5 ms", 5.0);
    bench::printGoal("create_entity p50", created.p50 + check.p50, "1.1x (pre-call check + add and save) p50",
        1.1 * (check.p50 + directAdd.p50));
    bench::printGoal("update_entity p50", updated.p50 + check.p50, "1.1x (pre-call check + tags and save) p50",
        1.1 * (check.p50 + directTags.p50));
    std::printf("ours/peer: p50 over p50. Wall time, warm cache, in process without the pre-call check (the goals "
                "add it).\n");
    return 0;
}
