#include "app/persistence/objectformats.h"
#include "app/workspace/workspace.h"
#include "core/canvas/canvas.h"
#include "core/canvas/canvascommands.h"
#include "core/chart/chart.h"
#include "core/chart/chartcommands.h"
#include "core/content/objectcommands.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/entity/fieldvaluecommands.h"
#include "core/map/map.h"
#include "core/map/mapcommands.h"
#include "core/media/media.h"
#include "core/media/mediacommands.h"
#include "core/plot/plotcommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/project/projectcommands.h"
#include "core/research/comment.h"
#include "core/research/researchcommands.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/spreadsheet/spreadsheetcommands.h"
#include "core/task/task.h"
#include "core/task/taskcommands.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelinecommands.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/ttrpgcommands.h"
#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

// A save writes exactly what changed: after any command on a saved project
// the next save writes the file of what the command changed, and after the
// command is undone the save leaves the folder with the bytes it had before.

using namespace iw::app;
using namespace iw::core;
using foundation::CategoryId;
using foundation::ContentId;
using workspace::Workspace;

namespace {

// Every file of the folder by relative path.
std::map<QString, QByteArray> folderBytes(const QString &folder)
{
    std::map<QString, QByteArray> files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[root.relativeFilePath(path)] = iw::test::readFile(path);
    }
    return files;
}

// Paths added, removed or rewritten with other bytes.
std::set<QString> differingPaths(
    const std::map<QString, QByteArray> &before, const std::map<QString, QByteArray> &after)
{
    std::set<QString> paths;
    for (const auto &[path, bytes] : after) {
        const auto it = before.find(path);
        if (it == before.end() || it->second != bytes)
            paths.insert(path);
    }
    for (const auto &[path, bytes] : before) {
        if (after.count(path) == 0)
            paths.insert(path);
    }
    return paths;
}

QString exactObjectFile(ContentId id)
{
    return QStringLiteral("objects/") + id.toString() + QStringLiteral(".json");
}

// One object of every kind the rows change, and one category with a field.
struct SavedProject
{
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("Novel"));
    std::map<content::ObjectKind, ContentId> ids;
    CategoryId category = CategoryId::create();
    ContentId spare = ContentId::create();

    SavedProject()
    {
        Workspace ws;
        for (content::ObjectKind kind : { content::ObjectKind::document, content::ObjectKind::entity,
                 content::ObjectKind::spreadsheet, content::ObjectKind::chart, content::ObjectKind::map,
                 content::ObjectKind::timeline, content::ObjectKind::media, content::ObjectKind::task,
                 content::ObjectKind::canvas, content::ObjectKind::comment, content::ObjectKind::random_table }) {
            auto object = persistence::createObject(ContentId::create(), kind, QJsonObject());
            ids[kind] = object->id();
            ws.project().addObject(std::move(object));
        }
        ws.project().addObject(persistence::createObject(spare, content::ObjectKind::task, QJsonObject()));
        taxonomy::Category people(category, QStringLiteral("People"));
        people.setField(taxonomy::Field(QStringLiteral("age"), QStringLiteral("Age"), taxonomy::FieldType::number));
        ws.project().taxonomy().addCategory(std::move(people));
        EXPECT_TRUE(ws.saveAsFolder(folder).ok());
    }
};

template <typename T> T *objectOf(Workspace &ws, const SavedProject &p, content::ObjectKind kind)
{
    return ws.project().objectAs<T>(p.ids.at(kind));
}

} // namespace

TEST(SaveExactness, EveryCommandIsSavedAndItsUndoRestoresTheBytes)
{
    iw::test::TemporaryUserData userData;
    const SavedProject p;
    using Kind = content::ObjectKind;
    using Make = std::function<std::unique_ptr<undo::Command>(Workspace &)>;
    const QString projectFile = QStringLiteral("project.json");
    const QString categoryFile = QStringLiteral("taxonomy/") + p.category.toString() + QStringLiteral(".json");
    const ContentId added = ContentId::create();
    const struct
    {
        const char *name;
        QString written;
        Make make;
    } rows[] = {
        { "object tags", exactObjectFile(p.ids.at(Kind::document)),
            [&](Workspace &ws) {
                return std::make_unique<content::SetObjectTagsCommand>(
                    ws.project().object(p.ids.at(Kind::document)), std::set<QString> { QStringLiteral("draft") });
            } },
        { "object lock", exactObjectFile(p.ids.at(Kind::entity)),
            [&](Workspace &ws) {
                return std::make_unique<content::SetObjectLockCommand>(
                    ws.project().object(p.ids.at(Kind::entity)), true);
            } },
        { "object audiences", exactObjectFile(p.ids.at(Kind::task)),
            [&](Workspace &ws) {
                return std::make_unique<content::SetObjectVisibilityCommand>(
                    ws.project().object(p.ids.at(Kind::task)), std::set<QString> { QStringLiteral("gm") });
            } },
        { "AI exclusion", exactObjectFile(p.ids.at(Kind::map)),
            [&](Workspace &ws) {
                return std::make_unique<content::SetAiExclusionCommand>(ws.project().object(p.ids.at(Kind::map)), true);
            } },
        { "object plot threads", exactObjectFile(p.ids.at(Kind::chart)),
            [&](Workspace &ws) {
                return std::make_unique<plot::SetObjectPlotThreadsCommand>(
                    ws.project().object(p.ids.at(Kind::chart)), std::vector<QString> { QStringLiteral("t1") });
            } },
        { "add object", exactObjectFile(added),
            [&](Workspace &ws) {
                return std::make_unique<content::AddObjectCommand>(
                    &ws.project(), persistence::createObject(added, Kind::task, QJsonObject()));
            } },
        { "remove object", exactObjectFile(p.spare),
            [&](Workspace &ws) { return std::make_unique<content::RemoveObjectCommand>(&ws.project(), p.spare); } },
        { "pin", projectFile,
            [&](Workspace &ws) {
                return std::make_unique<content::SetPinnedCommand>(&ws.project(), p.ids.at(Kind::document), true);
            } },
        { "project audiences", projectFile,
            [&](Workspace &ws) {
                return std::make_unique<content::SetAudiencesCommand>(
                    &ws.project(), std::vector<QString> { QStringLiteral("gm") });
            } },
        { "property migration answer", projectFile,
            [&](Workspace &ws) {
                return std::make_unique<project::SetPropertyMigrationAnswerCommand>(
                    &ws.project(), QStringLiteral("keep"));
            } },
        { "document title", exactObjectFile(p.ids.at(Kind::document)),
            [&](Workspace &ws) {
                return std::make_unique<document::SetDocumentTitleCommand>(
                    objectOf<document::Document>(ws, p, Kind::document), QStringLiteral("Chapter One"));
            } },
        { "document body", exactObjectFile(p.ids.at(Kind::document)),
            [&](Workspace &ws) {
                return std::make_unique<document::SetDocumentBodyCommand>(
                    objectOf<document::Document>(ws, p, Kind::document), QStringLiteral("It was a dark night."));
            } },
        { "document synopsis", exactObjectFile(p.ids.at(Kind::document)),
            [&](Workspace &ws) {
                return std::make_unique<document::SetDocumentSynopsisCommand>(
                    objectOf<document::Document>(ws, p, Kind::document), QStringLiteral("The storm."));
            } },
        { "entity name", exactObjectFile(p.ids.at(Kind::entity)),
            [&](Workspace &ws) {
                return std::make_unique<entity::SetEntityNameCommand>(
                    objectOf<entity::Entity>(ws, p, Kind::entity), QStringLiteral("Ada"));
            } },
        { "entity field value", exactObjectFile(p.ids.at(Kind::entity)),
            [&](Workspace &ws) {
                return std::make_unique<taxonomy::SetFieldValueCommand>(
                    objectOf<entity::Entity>(ws, p, Kind::entity), QStringLiteral("age"), QStringLiteral("36"));
            } },
        { "spreadsheet cell", exactObjectFile(p.ids.at(Kind::spreadsheet)),
            [&](Workspace &ws) {
                return std::make_unique<spreadsheet::SetSpreadsheetCellCommand>(
                    objectOf<spreadsheet::Spreadsheet>(ws, p, Kind::spreadsheet), 0, 0, QStringLiteral("=1+1"));
            } },
        { "map title", exactObjectFile(p.ids.at(Kind::map)),
            [&](Workspace &ws) {
                return std::make_unique<map::SetMapTitleCommand>(
                    objectOf<map::Map>(ws, p, Kind::map), QStringLiteral("Coast"));
            } },
        { "timeline title", exactObjectFile(p.ids.at(Kind::timeline)),
            [&](Workspace &ws) {
                return std::make_unique<timeline::SetTimelineTitleCommand>(
                    objectOf<timeline::Timeline>(ws, p, Kind::timeline), QStringLiteral("Ages"));
            } },
        { "media caption", exactObjectFile(p.ids.at(Kind::media)),
            [&](Workspace &ws) {
                return std::make_unique<media::SetMediaCaptionCommand>(
                    objectOf<media::Media>(ws, p, Kind::media), QStringLiteral("The harbour"));
            } },
        { "task done", exactObjectFile(p.ids.at(Kind::task)),
            [&](Workspace &ws) {
                return std::make_unique<task::SetTaskDoneCommand>(objectOf<task::Task>(ws, p, Kind::task), true);
            } },
        { "canvas card", exactObjectFile(p.ids.at(Kind::canvas)),
            [&](Workspace &ws) {
                return std::make_unique<canvas::SetCanvasCardCommand>(
                    objectOf<canvas::Canvas>(ws, p, Kind::canvas), p.ids.at(Kind::document), 10, 20);
            } },
        { "comment target", exactObjectFile(p.ids.at(Kind::comment)),
            [&](Workspace &ws) {
                return std::make_unique<research::SetCommentTargetCommand>(
                    objectOf<research::Comment>(ws, p, Kind::comment), p.ids.at(Kind::document));
            } },
        { "random table", exactObjectFile(p.ids.at(Kind::random_table)),
            [&](Workspace &ws) {
                return std::make_unique<ttrpg::SetRandomTableCommand>(
                    objectOf<ttrpg::RandomTable>(ws, p, Kind::random_table), QStringLiteral("Weather"),
                    std::vector<ttrpg::RandomTableEntry> {});
            } },
        { "rename category", categoryFile,
            [&](Workspace &ws) {
                return std::make_unique<taxonomy::RenameCategoryCommand>(
                    &ws.project().taxonomy(), p.category, QStringLiteral("Folk"));
            } },
        { "add field", categoryFile,
            [&](Workspace &ws) {
                return std::make_unique<taxonomy::AddFieldCommand>(&ws.project().taxonomy(), p.category,
                    taxonomy::Field(QStringLiteral("home"), QStringLiteral("Home"), taxonomy::FieldType::text));
            } },
    };

    const std::map<QString, QByteArray> saved = folderBytes(p.folder);
    auto opened = Workspace::open(p.folder);
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    Workspace &ws = *opened.value();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ws.undoStack().push(row.make(ws));
        ASSERT_TRUE(ws.save().ok());
        EXPECT_EQ(differingPaths(saved, folderBytes(p.folder)), std::set<QString> { row.written });

        ws.undoStack().undo();
        ASSERT_TRUE(ws.save().ok());
        EXPECT_EQ(differingPaths(saved, folderBytes(p.folder)), std::set<QString> {});
        // The history is dropped so the next row starts from the saved state.
        ws.undoStack().clear();
    }
}
