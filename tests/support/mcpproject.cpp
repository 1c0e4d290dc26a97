#include "support/mcpproject.h"

#include "app/mcp/toolfamilies.h"
#include "app/persistence/contentpack.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/foundation/version.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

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

McpProject::McpProject(
    const std::function<void(core::project::Project &)> &prepare, const std::map<QString, QByteArray> &files)
    : m_folder(m_dir.filePath(QStringLiteral("Saga")))
{
    {
        app::workspace::Workspace blank;
        if (prepare)
            prepare(blank.project());
        const core::foundation::Result<void> saved = blank.saveAsFolder(m_folder);
        EXPECT_TRUE(saved.ok()) << saved.message().toStdString();
    }
    for (const auto &[path, bytes] : files) {
        const QString target = QDir(m_folder).filePath(path);
        QDir().mkpath(QFileInfo(target).absolutePath());
        writeFile(target, bytes);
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

namespace {

QJsonObject toolArguments(std::initializer_list<std::pair<const char *, QJsonValue>> members)
{
    QJsonObject arguments;
    for (const auto &[key, value] : members)
        arguments.insert(QString::fromLatin1(key), value);
    return arguments;
}

// The files of a content pack holding one entity filed in one category.
std::map<QString, QByteArray> onePackFiles()
{
    core::project::Project project;
    const CategoryId lore = CategoryId::create();
    project.taxonomy().addCategory(core::taxonomy::Category(lore, QStringLiteral("Lore")));
    const ContentId rite = ContentId::create();
    project.addObject(std::make_unique<core::entity::Entity>(rite, lore, QStringLiteral("Rite")));
    QTemporaryDir dir;
    const core::foundation::Result<void> written
        = app::persistence::writeContentPack(project, { rite }, { QStringLiteral("Rites"), {}, {}, {} }, dir.path());
    EXPECT_TRUE(written.ok()) << written.message().toStdString();
    std::map<QString, QByteArray> files;
    for (const auto &[path, bytes] : readFolder(dir.path()))
        files[QStringLiteral("incoming/rites/") + path] = bytes;
    return files;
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
        { "import a Markdown file", QStringLiteral("import_file"),
            toolArguments({ { "path", QStringLiteral("incoming/notes.md") }, { "split", QStringLiteral("auto") },
                { "parent", QStringLiteral("Chapter One") } }),
            addToolDocuments, { { QStringLiteral("incoming/notes.md"), "# Gulls\n\nThey rose.\n" } } },
        { "apply a content pack", QStringLiteral("apply_content_pack"),
            toolArguments({ { "pack_dir", QStringLiteral("incoming/rites") } }), addToolDocuments, onePackFiles() },
    };
    return calls;
}

} // namespace iw::test
