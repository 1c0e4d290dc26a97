#include "support/mcpproject.h"

#include "app/mcp/toolfamilies.h"
#include "core/calendar/calendar.h"
#include "core/chart/chart.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/foundation/version.h"
#include "core/map/map.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"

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

void addToolSheetsAndMaps(core::project::Project &project)
{
    project.addObject(std::make_unique<core::spreadsheet::Spreadsheet>(ContentId::create(), QStringLiteral("Ledger")));
    project.addObject(std::make_unique<core::chart::Chart>(ContentId::create(), QStringLiteral("Harvest")));
    auto map = std::make_unique<core::map::Map>(ContentId::create(), QStringLiteral("Vale"));
    core::map::MapRegion ford;
    ford.label = QStringLiteral("Ford");
    ford.revealed = false;
    map->setRegions({ ford });
    project.addObject(std::move(map));
    project.addObject(std::make_unique<core::media::Media>(
        ContentId::create(), core::media::MediaKind::image, QStringLiteral("Portrait")));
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
        { "create a spreadsheet", QStringLiteral("create_spreadsheet"),
            toolArguments({ { "title", QStringLiteral("Scores") }, { "headers", QJsonArray { QStringLiteral("Name") } },
                { "rows", QJsonArray { QJsonArray { QStringLiteral("Alice") } } } }),
            addToolSheetsAndMaps },
        { "rename a sheet and set a cell", QStringLiteral("update_spreadsheet"),
            toolArguments({ { "spreadsheet", QStringLiteral("Ledger") }, { "new_title", QStringLiteral("Accounts") },
                { "cells", QJsonObject { { QStringLiteral("A1"), QStringLiteral("=1+1") } } } }),
            addToolSheetsAndMaps },
        { "create a chart", QStringLiteral("create_chart"),
            toolArguments({ { "title", QStringLiteral("Census") }, { "kind", QStringLiteral("pie") } }),
            addToolSheetsAndMaps },
        { "update a chart", QStringLiteral("update_chart"),
            toolArguments({ { "chart", QStringLiteral("Harvest") }, { "categories", QJsonArray { 1, 2 } } }),
            addToolSheetsAndMaps },
        { "create a map", QStringLiteral("create_map"),
            toolArguments({ { "title", QStringLiteral("Coast") }, { "grid", QStringLiteral("hex") } }),
            addToolSheetsAndMaps },
        { "pin a map", QStringLiteral("update_map"),
            toolArguments({ { "map", QStringLiteral("Vale") }, { "action", QStringLiteral("add_pin") },
                { "label", QStringLiteral("Mill") }, { "x", 0.5 }, { "y", 1 } }),
            addToolSheetsAndMaps },
        { "reveal a region", QStringLiteral("update_map"),
            toolArguments({ { "map", QStringLiteral("Vale") }, { "action", QStringLiteral("reveal_region") },
                { "region", QStringLiteral("Ford") } }),
            addToolSheetsAndMaps },
        { "recaption media", QStringLiteral("set_media_caption"),
            toolArguments({ { "media", QStringLiteral("Portrait") }, { "new_caption", QStringLiteral("Likeness") } }),
            addToolSheetsAndMaps },
        // A file every project folder holds, so the row needs no fixture file.
        { "import media", QStringLiteral("add_media"),
            toolArguments({ { "path", QStringLiteral("project.json") }, { "kind", QStringLiteral("other") } }),
            addToolSheetsAndMaps, { QStringLiteral("assets/project.json") } },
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
