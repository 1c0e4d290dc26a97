#include "support/mcpproject.h"

#include "app/mcp/toolfamilies.h"
#include "core/calendar/calendar.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/foundation/version.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/task/task.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

namespace iw::test {

using core::foundation::CategoryId;
using core::foundation::ContentId;

FolderBytes readFolder(const QString &folder)
{
    FolderBytes files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files[root.relativeFilePath(path)] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
    }
    return files;
}

QStringList changedPaths(const FolderBytes &before, const FolderBytes &after)
{
    QStringList paths;
    for (const auto &[path, bytes] : after) {
        const auto old = before.find(path);
        if (old == before.end() || old->second != bytes)
            paths << path;
    }
    for (const auto &[path, bytes] : before) {
        if (!after.count(path))
            paths << path;
    }
    paths.sort();
    return paths;
}

McpProject::McpProject(const std::function<void(core::project::Project &)> &prepare)
    : m_folder(m_dir.filePath(QStringLiteral("Saga")))
{
    {
        app::workspace::Workspace blank;
        if (prepare)
            prepare(blank.project());
        const core::foundation::Result<void> saved = blank.saveAsFolder(m_folder);
        EXPECT_TRUE(saved.ok()) << saved.message().toStdString();
    }
    auto opened = app::workspace::Workspace::open(m_folder);
    EXPECT_TRUE(opened.ok()) << opened.message().toStdString();
    m_workspace = opened.ok() ? std::move(opened).value() : std::make_unique<app::workspace::Workspace>();
    m_server = std::make_unique<app::mcp::McpServer>(
        QStringLiteral("inkwarden"), core::foundation::applicationVersion(), QString());
    app::mcp::registerMcpToolFamilies(*m_server, *m_workspace, m_log);
}

app::mcp::McpToolResult McpProject::call(const QString &tool, const QJsonObject &arguments)
{
    return m_server->callTool(tool, arguments);
}

void addMigrationCodex(core::project::Project &project)
{
    using core::taxonomy::Category;
    using core::taxonomy::Field;
    using core::taxonomy::FieldType;
    const CategoryId places = CategoryId::create();
    Category placesCategory(places, QStringLiteral("Places"));
    placesCategory.setField(Field(QStringLiteral("climate"), QStringLiteral("Climate"), FieldType::text));
    project.taxonomy().addCategory(placesCategory);
    auto town = std::make_unique<core::entity::Entity>(ContentId::create(), places, QStringLiteral("Harbour Town"));
    town->setValue(QStringLiteral("climate"), QStringLiteral("Mild"));
    project.addObject(std::move(town));

    const CategoryId plain = CategoryId::create();
    const CategoryId escaped = CategoryId::create();
    project.taxonomy().addCategory(Category(plain, QStringLiteral("Lore & Concepts")));
    project.taxonomy().addCategory(Category(escaped, QStringLiteral("Lore &amp; Concepts")));
    project.addObject(std::make_unique<core::entity::Entity>(ContentId::create(), plain, QStringLiteral("Magic")));
    project.addObject(std::make_unique<core::entity::Entity>(ContentId::create(), escaped, QStringLiteral("Myth")));
    project.addObject(std::make_unique<core::entity::Entity>(ContentId::create(), escaped, QStringLiteral("Rite")));
}

void addToolDocuments(core::project::Project &project)
{
    using core::document::Document;
    using core::document::DocumentKind;
    auto chapter = std::make_unique<Document>(ContentId::create(), DocumentKind::prose, QStringLiteral("Chapter One"));
    const ContentId chapterId = chapter->id();
    chapter->setBody(QStringLiteral("The harbour was quiet."));
    project.addObject(std::move(chapter));
    auto scene = std::make_unique<Document>(ContentId::create(), DocumentKind::prose, QStringLiteral("Arrival"));
    scene->setParentId(chapterId);
    scene->setBody(QStringLiteral("She came by the harbour road.[^fn1]"));
    scene->setFootnotes({ { QStringLiteral("fn1"), QStringLiteral("The old road."), false } });
    project.addObject(std::move(scene));
}

void addPlanningObjects(core::project::Project &project)
{
    addToolDocuments(project);
    project.addObject(std::make_unique<core::task::Task>(ContentId::create(), QStringLiteral("Draft")));
    auto timeline = std::make_unique<core::timeline::Timeline>(ContentId::create(), QStringLiteral("Main"));
    const ContentId timelineId = timeline->id();
    project.addObject(std::move(timeline));
    project.addObject(
        std::make_unique<core::timeline::TimelineEvent>(ContentId::create(), timelineId, QStringLiteral("Ambush")));
    project.addObject(
        std::make_unique<core::entity::Entity>(ContentId::create(), CategoryId::create(), QStringLiteral("Mara")));
    const QString revenge = QStringLiteral("00000000-0000-4000-8000-00000000000a");
    project.setPlotThreads({ { revenge, QStringLiteral("Revenge"), {}, {}, {} } });
    for (const auto &[id, object] : project.objects()) {
        if (object->kind() == core::content::ObjectKind::document)
            object->setPlotThreadIds({ revenge });
    }
    project.setBeatSheet({ QStringLiteral("three-act"), {} });
    auto source = std::make_unique<core::research::Source>(
        ContentId::create(), core::research::SourceType::book, QStringLiteral("The Craft of Fiction"));
    source->setCitationKey(QStringLiteral("smith2020"));
    project.addObject(std::move(source));
    project.addObject(std::make_unique<core::ttrpg::StatBlock>(ContentId::create(), QStringLiteral("Orc")));
    auto table = std::make_unique<core::ttrpg::RandomTable>(ContentId::create(), QStringLiteral("Loot"));
    table->setEntries({ { 1, QStringLiteral("Gold") } });
    project.addObject(std::move(table));
}

void addToolTimeline(core::project::Project &project)
{
    core::calendar::Calendar calendar;
    calendar.setMonths({ { QStringLiteral("Frostfall"), 30 }, { QStringLiteral("Harvestmoon"), 30 } });
    project.setCalendar(calendar);
    const ContentId line = ContentId::create();
    project.addObject(std::make_unique<core::timeline::Timeline>(line, QStringLiteral("Main Line")));
    auto aria = std::make_unique<core::entity::Entity>(ContentId::create(), CategoryId(), QStringLiteral("Aria"));
    const ContentId ariaId = aria->id();
    project.addObject(std::move(aria));
    project.addObject(
        std::make_unique<core::entity::Entity>(ContentId::create(), CategoryId(), QStringLiteral("Castle")));
    auto coronation
        = std::make_unique<core::timeline::TimelineEvent>(ContentId::create(), line, QStringLiteral("Coronation"));
    coronation->setStartMinute(calendar.toInstant({ 1250, 2, 1 }));
    coronation->setParticipants({ ariaId });
    project.addObject(std::move(coronation));
    core::timeline::ContinuityRule crowned;
    crowned.id = QStringLiteral("0b7d5e8e-5f43-4c55-9a35-0d3c1f2f4a11");
    crowned.name = QStringLiteral("Crowned");
    crowned.entityId = ariaId;
    crowned.fieldKey = QStringLiteral("title");
    crowned.value = QStringLiteral("Queen");
    project.setContinuityRules({ crowned });
}

namespace {

QJsonObject toolArguments(std::initializer_list<std::pair<const char *, QJsonValue>> members)
{
    QJsonObject arguments;
    for (const auto &[key, value] : members)
        arguments.insert(QString::fromLatin1(key), value);
    return arguments;
}

} // namespace

const std::vector<ChangingToolCall> &changingToolCalls()
{
    static const std::vector<ChangingToolCall> calls = {
        { "decline the property migration", QStringLiteral("property_migration"),
            QJsonObject { { QStringLiteral("action"), QStringLiteral("decline") } }, addMigrationCodex },
        { "apply the property migration", QStringLiteral("property_migration"),
            QJsonObject { { QStringLiteral("action"), QStringLiteral("apply") } }, addMigrationCodex },
        { "merge duplicate categories", QStringLiteral("property_migration"),
            QJsonObject { { QStringLiteral("action"), QStringLiteral("merge_duplicates") } }, addMigrationCodex },
        { "create a document", QStringLiteral("create_document"),
            toolArguments({ { "title", QStringLiteral("Departure") }, { "parent", QStringLiteral("Chapter One") } }),
            addToolDocuments },
        { "update a document", QStringLiteral("update_document"),
            toolArguments({ { "title", QStringLiteral("Arrival") }, { "status", QStringLiteral("Revised") },
                { "order", QStringLiteral("first") } }),
            addToolDocuments },
        { "append to a document", QStringLiteral("append_to_document"),
            toolArguments({ { "title", QStringLiteral("Arrival") }, { "text", QStringLiteral("Gulls rose.") } }),
            addToolDocuments },
        { "replace across documents", QStringLiteral("find_replace"),
            toolArguments({ { "find", QStringLiteral("harbour") }, { "replace", QStringLiteral("port") } }),
            addToolDocuments },
        { "snapshot a version", QStringLiteral("snapshot_document_version"),
            toolArguments({ { "title", QStringLiteral("Arrival") }, { "label", QStringLiteral("First pass") } }),
            addToolDocuments },
        { "add a footnote", QStringLiteral("add_footnote"),
            toolArguments({ { "title", QStringLiteral("Arrival") }, { "text", QStringLiteral("A second note.") } }),
            addToolDocuments },
        { "update a footnote", QStringLiteral("update_footnote"),
            toolArguments({ { "title", QStringLiteral("Arrival") }, { "footnote_id", QStringLiteral("fn1") },
                { "endnote", true } }),
            addToolDocuments },
        { "remove a footnote", QStringLiteral("remove_footnote"),
            toolArguments({ { "title", QStringLiteral("Arrival") }, { "footnote_id", QStringLiteral("fn1") } }),
            addToolDocuments },
        { "branch a draft", QStringLiteral("manage_variants"),
            toolArguments({ { "title", QStringLiteral("Arrival") }, { "action", QStringLiteral("create") },
                { "name", QStringLiteral("Darker") } }),
            addToolDocuments },
        { "create a task", QStringLiteral("create_task"),
            toolArguments({ { "title", QStringLiteral("Revise") }, { "priority", QStringLiteral("high") } }),
            addPlanningObjects },
        { "update a task", QStringLiteral("update_task"),
            toolArguments(
                { { "task", QStringLiteral("Draft") }, { "done", true }, { "due", QStringLiteral("2026-09-01") } }),
            addPlanningObjects },
        { "create a plot thread", QStringLiteral("create_plot_thread"),
            toolArguments({ { "name", QStringLiteral("Romance") }, { "character", QStringLiteral("Mara") } }),
            addPlanningObjects },
        { "update a plot thread", QStringLiteral("update_plot_thread"),
            toolArguments({ { "thread", QStringLiteral("Revenge") }, { "color", QStringLiteral("#c0392b") } }),
            addPlanningObjects },
        { "tag a document", QStringLiteral("set_document_threads"),
            toolArguments({ { "document", QStringLiteral("Chapter One") }, { "threads", QJsonArray() } }),
            addPlanningObjects },
        { "tag an event", QStringLiteral("set_event_threads"),
            toolArguments(
                { { "event", QStringLiteral("Ambush") }, { "threads", QJsonArray { QStringLiteral("revenge") } } }),
            addPlanningObjects },
        { "tag an entity", QStringLiteral("set_entity_threads"),
            toolArguments(
                { { "entity", QStringLiteral("Mara") }, { "threads", QJsonArray { QStringLiteral("Revenge") } } }),
            addPlanningObjects },
        { "delete a plot thread", QStringLiteral("delete_plot_thread"),
            toolArguments({ { "thread", QStringLiteral("Revenge") } }), addPlanningObjects },
        { "apply a beat template", QStringLiteral("apply_beat_template"),
            toolArguments({ { "template", QStringLiteral("save-the-cat") } }), addPlanningObjects },
        { "assign a beat", QStringLiteral("assign_beat"),
            toolArguments({ { "beat", QStringLiteral("Midpoint") }, { "document", QStringLiteral("Arrival") } }),
            addPlanningObjects },
        { "add a source", QStringLiteral("add_source"),
            toolArguments(
                { { "title", QStringLiteral("Maps of Time") }, { "citation_key", QStringLiteral("lee2001") } }),
            addPlanningObjects },
        { "update a source", QStringLiteral("update_source"),
            toolArguments({ { "source", QStringLiteral("smith2020") },
                { "fields", QJsonObject { { QStringLiteral("issued"), 2020 } } } }),
            addPlanningObjects },
        { "create a stat block", QStringLiteral("create_statblock"),
            toolArguments({ { "title", QStringLiteral("Goblin") }, { "template", QStringLiteral("dnd5e") } }),
            addPlanningObjects },
        { "update a stat block", QStringLiteral("update_statblock"),
            toolArguments({ { "title", QStringLiteral("Orc") }, { "notes", QStringLiteral("Hates elves.") } }),
            addPlanningObjects },
        { "create a random table", QStringLiteral("create_random_table"),
            toolArguments({ { "title", QStringLiteral("Weather") },
                { "entries", QJsonArray { QStringLiteral("Rain"), QStringLiteral("Sun") } } }),
            addPlanningObjects },
        { "update a random table", QStringLiteral("update_random_table"),
            toolArguments({ { "table", QStringLiteral("Loot") }, { "new_title", QStringLiteral("Treasure") } }),
            addPlanningObjects },
        { "rename a timeline", QStringLiteral("update_timeline"),
            toolArguments(
                { { "timeline", QStringLiteral("Main Line") }, { "new_title", QStringLiteral("Chronicle") } }),
            addToolTimeline },
        { "create an event with a stub on a new timeline", QStringLiteral("create_timeline_event"),
            toolArguments({ { "title", QStringLiteral("Landfall") }, { "when", 1251 },
                { "participants", QJsonValue(QJsonArray { QStringLiteral("Aria"), QStringLiteral("Nell") }) },
                { "create_missing_entities", true }, { "timeline", QStringLiteral("Sea Log") } }),
            addToolTimeline },
        { "update an event", QStringLiteral("update_timeline_event"),
            toolArguments({ { "event", QStringLiteral("Coronation") },
                { "until", QStringLiteral("2 Harvestmoon 1250") }, { "location", QStringLiteral("Castle") } }),
            addToolTimeline },
        { "add an era", QStringLiteral("manage_eras"),
            toolArguments({ { "action", QStringLiteral("add") }, { "name", QStringLiteral("Age of Sail") },
                { "start", QStringLiteral("1250") }, { "end", QStringLiteral("1300") } }),
            addToolTimeline },
        { "create a continuity rule", QStringLiteral("create_continuity_rule"),
            toolArguments({ { "name", QStringLiteral("Still alive") }, { "entity", QStringLiteral("Aria") },
                { "field", QStringLiteral("status") }, { "comparison", QStringLiteral("is_non_empty") } }),
            addToolTimeline },
        { "delete a continuity rule", QStringLiteral("delete_continuity_rule"),
            toolArguments({ { "rule", QStringLiteral("Crowned") } }), addToolTimeline },
        { "update the calendar", QStringLiteral("update_calendar"),
            toolArguments({ { "weekdays", QJsonValue(QJsonArray { QStringLiteral("Sun"), QStringLiteral("Moon") }) } }),
            addToolTimeline },
    };
    return calls;
}

} // namespace iw::test
