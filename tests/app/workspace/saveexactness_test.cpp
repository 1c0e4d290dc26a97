/*
 * Runs a table of undo commands, one row each, against a small project saved to a temporary
 * folder, and compares snapshots of that folder by path and bytes. SavedProject builds and saves
 * the project and keeps the ids, exactRows turns those ids into expected paths and command
 * factories, and the first test pushes, saves, undoes and saves again for each row in one open
 * workspace. The rows refer back to the SavedProject they were made from, so it has to outlive
 * them. The second test makes no command: it collects command class names from the headers under
 * core and checks them against the names in the same table.
 */
#include "app/persistence/objectformats.h"
#include "app/workspace/workspace.h"
#include "core/calendar/calendar.h"
#include "core/canvas/canvas.h"
#include "core/canvas/canvascommands.h"
#include "core/chart/chart.h"
#include "core/chart/chartcommands.h"
#include "core/conlang/language.h"
#include "core/conlang/languagecommands.h"
#include "core/content/objectcommands.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/entity/entitytemplate.h"
#include "core/entity/fieldvaluecommands.h"
#include "core/map/map.h"
#include "core/map/mapcommands.h"
#include "core/media/media.h"
#include "core/media/mediacommands.h"
#include "core/plot/plotcommands.h"
#include "core/plot/plotthread.h"
#include "core/project/calendarcommands.h"
#include "core/project/entitycommands.h"
#include "core/project/objectcommands.h"
#include "core/project/plotcommands.h"
#include "core/project/project.h"
#include "core/project/projectcommands.h"
#include "core/project/projectrecords.h"
#include "core/project/taxonomycommands.h"
#include "core/project/timelinerecordcommands.h"
#include "core/project/writingcommands.h"
#include "core/research/comment.h"
#include "core/research/researchcommands.h"
#include "core/research/source.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/spreadsheet/spreadsheetcommands.h"
#include "core/task/task.h"
#include "core/task/taskcommands.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelinecommands.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"
#include "core/ttrpg/ttrpgcommands.h"
#include "core/writing/writinggoal.h"
#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <set>

// A save writes exactly what changed: after any command on a saved project
// the next save writes the file of what the command changed, and after the
// command is undone the save leaves the folder with the bytes it had before.

using namespace iw::app;
using namespace iw::core;
using foundation::CategoryId;
using foundation::ContentId;
using workspace::Workspace;

namespace {

// Paths added, removed or rewritten with other bytes.
std::set<QString> differingPaths(
    const std::map<QString, QByteArray> &before, const std::map<QString, QByteArray> &after)
{
    // Two passes are needed because each snapshot can hold paths the other lacks. With before {a:
    // 1, b: 2, d: 4} and after {a: 1, b: 3, c: 5}, the first pass finds b and c, the second finds
    // d, and a is left out.
    std::set<QString> paths;
    for (const auto &[path, bytes] : after) {
        const auto it = before.find(path);
        // The test is on content, not on whether the file was touched: a file written again with
        // the same bytes does not count as differing. The end check has to come first, since the
        // iterator may not be read when the path is new.
        if (it == before.end() || it->second != bytes)
            paths.insert(path);
    }
    // Only paths that are gone are looked for here. A path present on both sides with other bytes
    // was already taken by the first pass.
    for (const auto &[path, bytes] : before) {
        if (after.count(path) == 0)
            paths.insert(path);
    }
    // An ordinary set lets the caller compare the result with a row's expected paths in one
    // equality, whatever order the files were found in.
    return paths;
}

// Gives the path relative to the project folder, with forward slashes, because it is compared with
// the keys of the folder snapshots. An absolute path here would match nothing and fail each row
// that uses it.
QString exactObjectFile(ContentId id)
{
    return QStringLiteral("objects/") + id.toString() + QStringLiteral(".json");
}

// A record with one or two fields set, the rest as a new one has them.
template <typename T, typename Set> T made(Set set)
{
    // The empty braces value-initialise the record, so plain numbers and flags without a default
    // of their own start at zero or false instead of being undefined. T must be named by the
    // caller, while the type of the lambda is deduced: made<media::MediaAnnotation>([](auto &a) {
    // a.x2 = 0.3; }) changes x2 and nothing else.
    T value {};
    set(value);
    return value;
}

// One object of every kind the rows change, and one category with a field.
struct SavedProject
{
    // Owns the directory on disk, which is deleted along with this object. A test has to keep its
    // SavedProject alive for as long as it opens, saves or reads the folder.
    QTemporaryDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order they
    // are declared. It names a subfolder that does not exist until the constructor saves.
    QString folder = dir.filePath(QStringLiteral("Novel"));
    // Holds one id for each kind, so a second object of a kind needs a member of its own, as the
    // spares below have. Rows read it with at(), which throws for a kind the constructor did not
    // create.
    std::map<content::ObjectKind, ContentId> ids;
    CategoryId category = CategoryId::create();
    // A second task, kept for the row that removes an object. It is separate from the task in ids,
    // which the task rows edit.
    ContentId spare = ContentId::create();
    // A second document, for the row that moves one document to another: that needs two different
    // ids.
    ContentId spareDocument = ContentId::create();
    // A category without fields, for the rows that reparent, remove or hang a category, so that
    // those leave the one with fields alone.
    CategoryId spareCategory = CategoryId::create();
    // Only an id: no such category is put into the saved project. Choosing it beforehand lets the
    // table name the file that adding the category will create.
    CategoryId addedCategory = CategoryId::create();

    // Builds the project in a workspace that ends with the constructor, so what remains is the
    // folder and the ids. A test that wants to run commands opens the folder again and works on
    // objects loaded from disk, as a user's session would.
    SavedProject()
    {
        Workspace ws;
        // Rows look their objects up by these kinds. When a new kind of object gets commands of
        // its own, it has to be added to this list before a row can use it.
        for (content::ObjectKind kind :
            { content::ObjectKind::document, content::ObjectKind::entity, content::ObjectKind::spreadsheet,
                content::ObjectKind::chart, content::ObjectKind::map, content::ObjectKind::timeline,
                content::ObjectKind::media, content::ObjectKind::task, content::ObjectKind::canvas,
                content::ObjectKind::comment, content::ObjectKind::random_table, content::ObjectKind::timeline_event,
                content::ObjectKind::source, content::ObjectKind::language, content::ObjectKind::stat_block }) {
            // The empty JSON object supplies no stored values, so the object starts with whatever
            // its kind has by default. The values in the rows are chosen against that starting
            // point.
            auto object = persistence::createObject(ContentId::create(), kind, QJsonObject());
            // The id has to be read before the next statement, which gives the object away to the
            // project.
            ids[kind] = object->id();
            ws.project().addObject(std::move(object));
        }
        // The two spares get the ids fixed in the members above instead of fresh ones, and they do
        // not enter ids, where they would replace the first object of their kind.
        ws.project().addObject(persistence::createObject(spare, content::ObjectKind::task, QJsonObject()));
        ws.project().addObject(persistence::createObject(spareDocument, content::ObjectKind::document, QJsonObject()));
        // What the removing commands take away.
        conlang::LexiconEntry word;
        // This entry lands at index 0 of the lexicon. One row rewrites index 0 and another removes
        // it, so without it neither would have anything to act on.
        word.word = QStringLiteral("tala");
        word.gloss = QStringLiteral("sun");
        ws.project().objectAs<conlang::Language>(ids[content::ObjectKind::language])->insertLexiconEntry(0, word);
        auto *board = ws.project().objectAs<canvas::Canvas>(ids[content::ObjectKind::canvas]);
        // Three cards are placed and the document is left without one on purpose: the card row
        // then adds a card for the document, while the removal row takes away the timeline's.
        for (content::ObjectKind kind :
            { content::ObjectKind::entity, content::ObjectKind::map, content::ObjectKind::timeline })
            board->setCard(ids[kind], 1, 2);
        // The one connection on the board joins the entity and the map. Its row removes exactly
        // this pair, and the row that adds a connection uses entity and timeline, which are not
        // joined yet.
        board->addConnection(ids[content::ObjectKind::entity], ids[content::ObjectKind::map]);
        // Becomes annotation 0, the index the removal row names. The adding row uses 0.4 for x2,
        // so the two annotations differ in content.
        ws.project()
            .objectAs<media::Media>(ids[content::ObjectKind::media])
            ->addAnnotation(made<media::MediaAnnotation>([](auto &a) { a.x2 = 0.3; }));
        taxonomy::Category people(category, QStringLiteral("People"));
        // The order of the two fields matters: age is at 0 and height at 1, so moving height to 0
        // is a real change. With height first, that row would change nothing and its file would
        // not differ.
        people.setField(taxonomy::Field(QStringLiteral("age"), QStringLiteral("Age"), taxonomy::FieldType::number));
        people.setField(
            taxonomy::Field(QStringLiteral("height"), QStringLiteral("Height"), taxonomy::FieldType::number));
        ws.project().taxonomy().addCategory(std::move(people));
        // Saved at the top level, beside People and not under it. The reparenting row therefore
        // has a parent to change.
        ws.project().taxonomy().addCategory(taxonomy::Category(spareCategory, QStringLiteral("Places")));
        // A fatal ASSERT cannot be used in a constructor, because it returns from the enclosing
        // function. A failed save is therefore recorded as a failure and the test carries on, up
        // to the check on opening the folder.
        EXPECT_TRUE(ws.saveAsFolder(folder).ok());
    }
};

// Finds the typed object in the workspace it is handed. The pointer belongs to that workspace, so
// rows call this inside their factory, when the command is about to be pushed, and do not keep the
// pointer in the table.
template <typename T> T *objectOf(Workspace &ws, const SavedProject &p, content::ObjectKind kind)
{
    return ws.project().objectAs<T>(p.ids.at(kind));
}

// One command of the code base, pushed on the saved project: the files the
// next save must write (and nothing else).
struct ExactRow
{
    // Has to be the bare class name, without its namespace and spelled as in the declaration,
    // because the second test compares this text with the names it reads from the headers.
    const char *command;
    // Used only in the trace that marks a failing row, so it can be any text that tells two rows
    // apart.
    const char *name;
    // Paths relative to the project folder that differ from the saved state after the save. A file
    // that the command causes to be deleted belongs here too: the row for removing an object lists
    // the path that disappears.
    std::set<QString> written;
    // Builds the command on demand for the workspace it is given, so the table can exist before
    // any workspace is open. The values it uses must differ from the saved ones: setting what is
    // already there would leave the folder unchanged, and the row would fail for lack of a
    // differing file.
    std::function<std::unique_ptr<undo::Command>(Workspace &)> make;
};

// Each factory captures p by reference, so the returned rows may not outlive it. The id in added
// is copied into them instead. It comes from the caller because the path of the new object's file
// must be known before the command has created the object.
std::vector<ExactRow> exactRows(const SavedProject &p, ContentId added)
{
    using Kind = content::ObjectKind;
    // Settings that belong to the project as a whole, such as pins, audiences, calendars and plot
    // threads, are expected in this one file, even where they name an object or a category.
    const QString projectFile = QStringLiteral("project.json");
    // A category has a file of its own under taxonomy, named by its id. Its fields are expected in
    // that same file, so the field rows list this path and not one for each field.
    const QString categoryFile = QStringLiteral("taxonomy/") + p.category.toString() + QStringLiteral(".json");
    const QString spareCategoryFile
        = QStringLiteral("taxonomy/") + p.spareCategory.toString() + QStringLiteral(".json");
    // Short form of the exactObjectFile call that the first rows spell out; both give the same
    // path. It runs while the table is being built, and the factories do not use it.
    const auto file = [&p](Kind kind) { return exactObjectFile(p.ids.at(kind)); };
    // The list is copied into the vector and std::function requires a copyable callable, so a
    // factory may not capture a unique_ptr or anything else that can only be moved. Whatever a
    // command is to own is created inside the factory body. The order of the rows carries no
    // meaning, since each one starts from the saved state again.
    return {
        { "SetObjectTagsCommand", "object tags", { exactObjectFile(p.ids.at(Kind::document)) },
            [=, &p](Workspace &ws) {
                // The set is written out with its type because make_unique forwards its arguments
                // and cannot deduce a type from a bare braced list. The vectors and maps in the
                // rows below are spelled out for the same reason.
                return std::make_unique<content::SetObjectTagsCommand>(
                    ws.project().object(p.ids.at(Kind::document)), std::set<QString> { QStringLiteral("draft") });
            } },
        { "SetObjectLockCommand", "object lock", { exactObjectFile(p.ids.at(Kind::entity)) },
            [=, &p](Workspace &ws) {
                return std::make_unique<content::SetObjectLockCommand>(
                    ws.project().object(p.ids.at(Kind::entity)), true);
            } },
        { "SetObjectVisibilityCommand", "object audiences", { exactObjectFile(p.ids.at(Kind::task)) },
            [=, &p](Workspace &ws) {
                return std::make_unique<content::SetObjectVisibilityCommand>(
                    ws.project().object(p.ids.at(Kind::task)), std::set<QString> { QStringLiteral("gm") });
            } },
        { "SetAiExclusionCommand", "AI exclusion", { exactObjectFile(p.ids.at(Kind::map)) },
            [=, &p](Workspace &ws) {
                return std::make_unique<content::SetAiExclusionCommand>(ws.project().object(p.ids.at(Kind::map)), true);
            } },
        { "SetObjectPlotThreadsCommand", "object plot threads", { exactObjectFile(p.ids.at(Kind::chart)) },
            [=, &p](Workspace &ws) {
                // The fixture defines no thread t1. The row is about where the chart stores the
                // id, so only the chart's file is expected and project.json is not.
                return std::make_unique<plot::SetObjectPlotThreadsCommand>(
                    ws.project().object(p.ids.at(Kind::chart)), std::vector<QString> { QStringLiteral("t1") });
            } },
        { "AddObjectCommand", "add object", { exactObjectFile(added) },
            [=, &p](Workspace &ws) {
                // A new object is created on each call with the id passed in as added, which ties
                // it to the path expected above. Creating it once outside would not do, since the
                // command takes it over.
                return std::make_unique<content::AddObjectCommand>(
                    &ws.project(), persistence::createObject(added, Kind::task, QJsonObject()));
            } },
        { "RemoveObjectCommand", "remove object", { exactObjectFile(p.spare) },
            [=, &p](Workspace &ws) { return std::make_unique<content::RemoveObjectCommand>(&ws.project(), p.spare); } },
        { "SetPinnedCommand", "pin", { projectFile },
            [=, &p](Workspace &ws) {
                // The command names a document, yet the expected file is project.json: a pin is
                // kept with the project, and the document's own file must stay as it was.
                return std::make_unique<content::SetPinnedCommand>(&ws.project(), p.ids.at(Kind::document), true);
            } },
        { "SetAudiencesCommand", "project audiences", { projectFile },
            [=, &p](Workspace &ws) {
                return std::make_unique<content::SetAudiencesCommand>(
                    &ws.project(), std::vector<QString> { QStringLiteral("gm") });
            } },
        { "SetPropertyMigrationAnswerCommand", "property migration answer", { projectFile },
            [=, &p](Workspace &ws) {
                return std::make_unique<project::SetPropertyMigrationAnswerCommand>(
                    &ws.project(), QStringLiteral("keep"));
            } },
        { "SetDocumentTitleCommand", "document title", { exactObjectFile(p.ids.at(Kind::document)) },
            [=, &p](Workspace &ws) {
                return std::make_unique<document::SetDocumentTitleCommand>(
                    objectOf<document::Document>(ws, p, Kind::document), QStringLiteral("Chapter One"));
            } },
        { "SetDocumentBodyCommand", "document body", { exactObjectFile(p.ids.at(Kind::document)) },
            [=, &p](Workspace &ws) {
                // Several rows edit this same document. They do not disturb each other, because
                // each edit is undone and saved before the next row begins.
                return std::make_unique<document::SetDocumentBodyCommand>(
                    objectOf<document::Document>(ws, p, Kind::document), QStringLiteral("It was a dark night."));
            } },
        { "SetDocumentSynopsisCommand", "document synopsis", { exactObjectFile(p.ids.at(Kind::document)) },
            [=, &p](Workspace &ws) {
                return std::make_unique<document::SetDocumentSynopsisCommand>(
                    objectOf<document::Document>(ws, p, Kind::document), QStringLiteral("The storm."));
            } },
        { "SetEntityNameCommand", "entity name", { exactObjectFile(p.ids.at(Kind::entity)) },
            [=, &p](Workspace &ws) {
                return std::make_unique<entity::SetEntityNameCommand>(
                    objectOf<entity::Entity>(ws, p, Kind::entity), QStringLiteral("Ada"));
            } },
        { "SetFieldValueCommand", "entity field value", { exactObjectFile(p.ids.at(Kind::entity)) },
            [=, &p](Workspace &ws) {
                // The value is handed over as text although the field age is declared as a number.
                // It is expected in the entity's file, and the category that declares the field
                // must not be rewritten.
                return std::make_unique<taxonomy::SetFieldValueCommand>(
                    objectOf<entity::Entity>(ws, p, Kind::entity), QStringLiteral("age"), QStringLiteral("36"));
            } },
        { "SetSpreadsheetCellCommand", "spreadsheet cell", { exactObjectFile(p.ids.at(Kind::spreadsheet)) },
            [=, &p](Workspace &ws) {
                return std::make_unique<spreadsheet::SetSpreadsheetCellCommand>(
                    objectOf<spreadsheet::Spreadsheet>(ws, p, Kind::spreadsheet), 0, 0, QStringLiteral("=1+1"));
            } },
        { "SetMapTitleCommand", "map title", { exactObjectFile(p.ids.at(Kind::map)) },
            [=, &p](Workspace &ws) {
                return std::make_unique<map::SetMapTitleCommand>(
                    objectOf<map::Map>(ws, p, Kind::map), QStringLiteral("Coast"));
            } },
        { "SetTimelineTitleCommand", "timeline title", { exactObjectFile(p.ids.at(Kind::timeline)) },
            [=, &p](Workspace &ws) {
                return std::make_unique<timeline::SetTimelineTitleCommand>(
                    objectOf<timeline::Timeline>(ws, p, Kind::timeline), QStringLiteral("Ages"));
            } },
        { "SetMediaCaptionCommand", "media caption", { exactObjectFile(p.ids.at(Kind::media)) },
            [=, &p](Workspace &ws) {
                return std::make_unique<media::SetMediaCaptionCommand>(
                    objectOf<media::Media>(ws, p, Kind::media), QStringLiteral("The harbour"));
            } },
        { "SetTaskDoneCommand", "task done", { exactObjectFile(p.ids.at(Kind::task)) },
            [=, &p](Workspace &ws) {
                return std::make_unique<task::SetTaskDoneCommand>(objectOf<task::Task>(ws, p, Kind::task), true);
            } },
        { "SetCanvasCardCommand", "canvas card", { exactObjectFile(p.ids.at(Kind::canvas)) },
            [=, &p](Workspace &ws) {
                // The document has no card in the saved project, so this adds one instead of
                // moving one. The undo then has to take the card away again, not put it back at an
                // earlier position.
                return std::make_unique<canvas::SetCanvasCardCommand>(
                    objectOf<canvas::Canvas>(ws, p, Kind::canvas), p.ids.at(Kind::document), 10, 20);
            } },
        { "SetCommentTargetCommand", "comment target", { exactObjectFile(p.ids.at(Kind::comment)) },
            [=, &p](Workspace &ws) {
                // A link is stored on the side that points: the comment's file changes and the
                // document it refers to is not in the expected set. The rows for document sources,
                // entity galleries and task targets follow the same rule.
                return std::make_unique<research::SetCommentTargetCommand>(
                    objectOf<research::Comment>(ws, p, Kind::comment), p.ids.at(Kind::document));
            } },
        { "SetRandomTableCommand", "random table", { exactObjectFile(p.ids.at(Kind::random_table)) },
            [=, &p](Workspace &ws) {
                // The list of entries is left empty, so it is the title that makes the saved file
                // differ.
                return std::make_unique<ttrpg::SetRandomTableCommand>(
                    objectOf<ttrpg::RandomTable>(ws, p, Kind::random_table), QStringLiteral("Weather"),
                    std::vector<ttrpg::RandomTableEntry> {});
            } },
        { "RenameCategoryCommand", "rename category", { categoryFile },
            [=, &p](Workspace &ws) {
                return std::make_unique<taxonomy::RenameCategoryCommand>(
                    &ws.project().taxonomy(), p.category, QStringLiteral("Folk"));
            } },
        { "AddFieldCommand", "add field", { categoryFile },
            [=, &p](Workspace &ws) {
                return std::make_unique<taxonomy::AddFieldCommand>(&ws.project().taxonomy(), p.category,
                    taxonomy::Field(QStringLiteral("home"), QStringLiteral("Home"), taxonomy::FieldType::text));
            } },
        { "SetDocumentKindCommand", "document kind", { file(Kind::document) },
            [=, &p](Workspace &ws) {
                return std::make_unique<document::SetDocumentKindCommand>(
                    objectOf<document::Document>(ws, p, Kind::document), document::DocumentKind::note);
            } },
        { "SetDocumentPointOfViewCommand", "document point of view", { file(Kind::document) },
            [=, &p](Workspace &ws) {
                return std::make_unique<document::SetDocumentPointOfViewCommand>(
                    objectOf<document::Document>(ws, p, Kind::document), QStringLiteral("Ada"));
            } },
        { "SetDocumentSceneInstantCommand", "document scene date", { file(Kind::document) },
            [=, &p](Workspace &ws) {
                return std::make_unique<document::SetDocumentSceneInstantCommand>(
                    objectOf<document::Document>(ws, p, Kind::document), qint64(1440));
            } },
        { "SetDocumentStatusCommand", "document status", { file(Kind::document) },
            [=, &p](Workspace &ws) {
                return std::make_unique<document::SetDocumentStatusCommand>(
                    objectOf<document::Document>(ws, p, Kind::document), QStringLiteral("Revised"));
            } },
        { "SetDocumentTargetCommand", "document word target", { file(Kind::document) },
            [=, &p](Workspace &ws) {
                return std::make_unique<document::SetDocumentTargetCommand>(
                    objectOf<document::Document>(ws, p, Kind::document), 3000);
            } },
        { "SetDocumentTensionLevelCommand", "document tension", { file(Kind::document) },
            [=, &p](Workspace &ws) {
                return std::make_unique<document::SetDocumentTensionLevelCommand>(
                    objectOf<document::Document>(ws, p, Kind::document), 7);
            } },
        { "SetDocumentFootnotesCommand", "document footnotes", { file(Kind::document) },
            [=, &p](Workspace &ws) {
                return std::make_unique<document::SetDocumentFootnotesCommand>(
                    objectOf<document::Document>(ws, p, Kind::document),
                    std::vector<document::Footnote> { { QStringLiteral("n1"), QStringLiteral("A note."), false } });
            } },
        { "SetDocumentRevisionBaselineCommand", "document revision baseline", { file(Kind::document) },
            [=, &p](Workspace &ws) {
                return std::make_unique<document::SetDocumentRevisionBaselineCommand>(
                    objectOf<document::Document>(ws, p, Kind::document), QStringLiteral("Before."));
            } },
        { "SetDocumentSourcesCommand", "document sources", { file(Kind::document) },
            [=, &p](Workspace &ws) {
                return std::make_unique<document::SetDocumentSourcesCommand>(
                    objectOf<document::Document>(ws, p, Kind::document),
                    std::vector<ContentId> { p.ids.at(Kind::source) });
            } },
        { "SetDocumentVersionsCommand", "document versions", { file(Kind::document) },
            [=, &p](Workspace &ws) {
                // The version carries a null date, not the current time, so the row does not
                // depend on when the test runs.
                return std::make_unique<document::SetDocumentVersionsCommand>(
                    objectOf<document::Document>(ws, p, Kind::document),
                    std::vector<document::DocumentVersion> { { QStringLiteral("v1"), QStringLiteral("Old text."),
                        document::BodyFormat::markdown, QDateTime() } });
            } },
        { "SetDocumentVariantsCommand", "document variants", { file(Kind::document) },
            [=, &p](Workspace &ws) {
                // This command carries a list of variants together with a name, a body and a
                // format, so its undo has several values to bring back, all inside the one
                // document file.
                return std::make_unique<document::SetDocumentVariantsCommand>(
                    objectOf<document::Document>(ws, p, Kind::document),
                    std::vector<document::DocumentVariant> {
                        { QString(), QStringLiteral("first"), document::BodyFormat::markdown } },
                    QStringLiteral("Alt"), QStringLiteral("alt body"), document::BodyFormat::markdown);
            } },
        { "MoveDocumentCommand", "move document", { exactObjectFile(p.spareDocument) },
            [=, &p](Workspace &ws) {
                // Only the moved document's file is expected. The save must not rewrite the
                // document it is moved to, nor project.json, for a change in the order or place of
                // documents.
                return std::make_unique<document::MoveDocumentCommand>(
                    &ws.project(), p.spareDocument, p.ids.at(Kind::document), 0);
            } },
        { "SetEntityCategoryCommand", "entity category", { file(Kind::entity) },
            [=, &p](Workspace &ws) {
                // The command is handed the taxonomy as well as the entity, but assigning a
                // category must leave the category's own file alone.
                return std::make_unique<entity::SetEntityCategoryCommand>(
                    &ws.project().taxonomy(), objectOf<entity::Entity>(ws, p, Kind::entity), p.category);
            } },
        { "SetEntityAliasesCommand", "entity aliases", { file(Kind::entity) },
            [=, &p](Workspace &ws) {
                return std::make_unique<entity::SetEntityAliasesCommand>(
                    objectOf<entity::Entity>(ws, p, Kind::entity), std::set<QString> { QStringLiteral("Countess") });
            } },
        { "SetEntityGalleryCommand", "entity gallery", { file(Kind::entity) },
            [=, &p](Workspace &ws) {
                return std::make_unique<entity::SetEntityGalleryCommand>(
                    objectOf<entity::Entity>(ws, p, Kind::entity), std::vector<ContentId> { p.ids.at(Kind::media) });
            } },
        { "SetEntityLifespanCommand", "entity lifespan", { file(Kind::entity) },
            [=, &p](Workspace &ws) {
                return std::make_unique<entity::SetEntityLifespanCommand>(
                    objectOf<entity::Entity>(ws, p, Kind::entity), qint64(0), qint64(525600));
            } },
        { "SetEntityOwnFieldsCommand", "entity own fields", { file(Kind::entity) },
            [=, &p](Workspace &ws) {
                // These fields belong to the one entity. They use the same Field type as a
                // category's fields, yet they are expected in the entity's file and nothing under
                // taxonomy may change.
                return std::make_unique<entity::SetEntityOwnFieldsCommand>(
                    objectOf<entity::Entity>(ws, p, Kind::entity),
                    std::vector<taxonomy::Field> {
                        taxonomy::Field(QStringLiteral("eyes"), QStringLiteral("Eyes"), taxonomy::FieldType::text) });
            } },
        { "SetEntityTimedValuesCommand", "entity timed values", { file(Kind::entity) },
            [=, &p](Workspace &ws) {
                return std::make_unique<entity::SetEntityTimedValuesCommand>(
                    objectOf<entity::Entity>(ws, p, Kind::entity),
                    std::vector<entity::TimedValue> { { QStringLiteral("age"), 10, QStringLiteral("12") } });
            } },
        { "SetCellFormatsCommand", "spreadsheet formats", { file(Kind::spreadsheet) },
            [=, &p](Workspace &ws) {
                // One format entry for the cell at 0, 0, with bold as the only setting that
                // departs from a new CellFormat. The cell itself has no content here, so the
                // format has to be saved without it.
                return std::make_unique<spreadsheet::SetCellFormatsCommand>(
                    objectOf<spreadsheet::Spreadsheet>(ws, p, Kind::spreadsheet),
                    std::vector<spreadsheet::FormatEntry> {
                        { 0, 0, made<spreadsheet::CellFormat>([](auto &f) { f.bold = true; }) } },
                    QStringLiteral("Bold"));
            } },
        { "SetSpreadsheetGridCommand", "spreadsheet grid", { file(Kind::spreadsheet) },
            [=, &p](Workspace &ws) {
                return std::make_unique<spreadsheet::SetSpreadsheetGridCommand>(
                    objectOf<spreadsheet::Spreadsheet>(ws, p, Kind::spreadsheet), 5, 4,
                    std::vector<spreadsheet::CellEntry> {}, std::vector<spreadsheet::FormatEntry> {});
            } },
        { "SetSpreadsheetSizesCommand", "spreadsheet sizes", { file(Kind::spreadsheet) },
            [=, &p](Workspace &ws) {
                return std::make_unique<spreadsheet::SetSpreadsheetSizesCommand>(
                    objectOf<spreadsheet::Spreadsheet>(ws, p, Kind::spreadsheet), std::map<int, int> { { 0, 120 } },
                    std::map<int, int> {});
            } },
        { "SetSpreadsheetLinkedCategoryCommand", "spreadsheet category", { file(Kind::spreadsheet) },
            [=, &p](Workspace &ws) {
                return std::make_unique<spreadsheet::SetSpreadsheetLinkedCategoryCommand>(
                    objectOf<spreadsheet::Spreadsheet>(ws, p, Kind::spreadsheet), p.category);
            } },
        { "SetSpreadsheetTitleCommand", "spreadsheet title", { file(Kind::spreadsheet) },
            [=, &p](Workspace &ws) {
                return std::make_unique<spreadsheet::SetSpreadsheetTitleCommand>(
                    objectOf<spreadsheet::Spreadsheet>(ws, p, Kind::spreadsheet), QStringLiteral("Ledger"));
            } },
        { "SetChartCommand", "chart", { file(Kind::chart) },
            [=, &p](Workspace &ws) {
                return std::make_unique<chart::SetChartCommand>(objectOf<chart::Chart>(ws, p, Kind::chart),
                    QStringLiteral("Sales"), chart::ChartKind::line, std::vector<QString> { QStringLiteral("Q1") },
                    std::vector<chart::ChartSeries> { { QStringLiteral("A"), { 1.0 } } }, QStringLiteral("Units"),
                    QStringLiteral("Quarter"));
            } },
        { "SetMapGridCommand", "map grid", { file(Kind::map) },
            [=, &p](Workspace &ws) {
                return std::make_unique<map::SetMapGridCommand>(objectOf<map::Map>(ws, p, Kind::map), 1, 12);
            } },
        { "SetMapImageCommand", "map image", { file(Kind::map) },
            [=, &p](Workspace &ws) {
                // The image is given as a path only, and the fixture puts no such file in the
                // project. The expected change is the text in the map's file.
                return std::make_unique<map::SetMapImageCommand>(
                    objectOf<map::Map>(ws, p, Kind::map), QStringLiteral("assets/coast.png"));
            } },
        { "SetMapPinsCommand", "map pins", { file(Kind::map) },
            [=, &p](Workspace &ws) {
                return std::make_unique<map::SetMapPinsCommand>(objectOf<map::Map>(ws, p, Kind::map),
                    std::vector<map::MapPin> { { 0.5, 0.5, QStringLiteral("Port"), QString() } });
            } },
        { "SetMapRegionsCommand", "map regions", { file(Kind::map) },
            [=, &p](Workspace &ws) {
                return std::make_unique<map::SetMapRegionsCommand>(objectOf<map::Map>(ws, p, Kind::map),
                    std::vector<map::MapRegion> {
                        made<map::MapRegion>([](auto &r) { r.label = QStringLiteral("Bay"); }) });
            } },
        { "SetMapRoutesCommand", "map routes", { file(Kind::map) },
            [=, &p](Workspace &ws) {
                // Both ends of the route are the same entity, since the fixture keeps one entity.
                // That is enough here: the row checks that the route is saved and undone, not that
                // it makes sense on a map.
                return std::make_unique<map::SetMapRoutesCommand>(objectOf<map::Map>(ws, p, Kind::map),
                    std::vector<map::MapRoute> { { p.ids.at(Kind::entity), p.ids.at(Kind::entity), 3.0 } });
            } },
        { "SetMapTokensCommand", "map tokens", { file(Kind::map) },
            [=, &p](Workspace &ws) {
                return std::make_unique<map::SetMapTokensCommand>(objectOf<map::Map>(ws, p, Kind::map),
                    std::vector<map::MapToken> {
                        made<map::MapToken>([](auto &t) { t.label = QStringLiteral("Ship"); }) });
            } },
        { "SetMapTravelSettingsCommand", "map travel", { file(Kind::map) },
            [=, &p](Workspace &ws) {
                return std::make_unique<map::SetMapTravelSettingsCommand>(
                    objectOf<map::Map>(ws, p, Kind::map), 12.0, QStringLiteral("mi"), 300.0);
            } },
        { "RemoveMediaAnnotationCommand", "remove media annotation", { file(Kind::media) },
            [=, &p](Workspace &ws) {
                // Index 0 is the annotation the fixture added. The undo has to put it back in
                // full, or the media file would not return to its earlier bytes.
                return std::make_unique<media::RemoveMediaAnnotationCommand>(
                    objectOf<media::Media>(ws, p, Kind::media), 0);
            } },
        { "AddMediaAnnotationCommand", "media annotation", { file(Kind::media) },
            [=, &p](Workspace &ws) {
                return std::make_unique<media::AddMediaAnnotationCommand>(objectOf<media::Media>(ws, p, Kind::media),
                    made<media::MediaAnnotation>([](auto &a) { a.x2 = 0.4; }));
            } },
        { "SetMediaCropCommand", "media crop", { file(Kind::media) },
            [=, &p](Workspace &ws) {
                return std::make_unique<media::SetMediaCropCommand>(
                    objectOf<media::Media>(ws, p, Kind::media), media::MediaCrop { 0.1, 0.1, 0.9, 0.9 });
            } },
        { "SetTaskBoardCommand", "task board", { file(Kind::task) },
            [=, &p](Workspace &ws) {
                return std::make_unique<task::SetTaskBoardCommand>(
                    objectOf<task::Task>(ws, p, Kind::task), QStringLiteral("Edits"));
            } },
        { "SetTaskDescriptionCommand", "task description", { file(Kind::task) },
            [=, &p](Workspace &ws) {
                return std::make_unique<task::SetTaskDescriptionCommand>(
                    objectOf<task::Task>(ws, p, Kind::task), QStringLiteral("Tighten."));
            } },
        { "SetTaskDueDateCommand", "task due date", { file(Kind::task) },
            [=, &p](Workspace &ws) {
                // Dates in the table are fixed values and not taken from the clock, so a run on
                // another day writes the same files.
                return std::make_unique<task::SetTaskDueDateCommand>(
                    objectOf<task::Task>(ws, p, Kind::task), QDate(2027, 1, 2));
            } },
        { "SetTaskPriorityCommand", "task priority", { file(Kind::task) },
            [=, &p](Workspace &ws) {
                return std::make_unique<task::SetTaskPriorityCommand>(
                    objectOf<task::Task>(ws, p, Kind::task), task::TaskPriority::urgent);
            } },
        { "SetTaskStatusCommand", "task status", { file(Kind::task) },
            [=, &p](Workspace &ws) {
                return std::make_unique<task::SetTaskStatusCommand>(
                    objectOf<task::Task>(ws, p, Kind::task), QStringLiteral("Done"));
            } },
        { "SetTaskSubmissionCommand", "task submission", { file(Kind::task) },
            [=, &p](Workspace &ws) {
                return std::make_unique<task::SetTaskSubmissionCommand>(objectOf<task::Task>(ws, p, Kind::task),
                    task::TaskSubmission {
                        QStringLiteral("Agent A"), task::SubmissionKind::agent, QDate(2027, 1, 2), QString() });
            } },
        { "SetTaskTargetCommand", "task target", { file(Kind::task) },
            [=, &p](Workspace &ws) {
                return std::make_unique<task::SetTaskTargetCommand>(
                    objectOf<task::Task>(ws, p, Kind::task), p.ids.at(Kind::document));
            } },
        { "SetTaskTitleCommand", "task title", { file(Kind::task) },
            [=, &p](Workspace &ws) {
                return std::make_unique<task::SetTaskTitleCommand>(
                    objectOf<task::Task>(ws, p, Kind::task), QStringLiteral("Revise"));
            } },
        { "MoveTaskCommand", "move task", { file(Kind::task) },
            [=, &p](Workspace &ws) {
                // The project holds a second task, the spare, and its file must not be written:
                // moving one task to the front of a column is expected to change that task's file
                // alone.
                return std::make_unique<task::MoveTaskCommand>(
                    &ws.project(), p.ids.at(Kind::task), QStringLiteral("Doing"), 0);
            } },
        { "RemoveCanvasCardCommand", "remove canvas card", { file(Kind::canvas) },
            [=, &p](Workspace &ws) {
                // The timeline's card is used because no connection touches it. Removing the
                // entity's or the map's card would bring the connection between them into play,
                // which has its own row.
                return std::make_unique<canvas::RemoveCanvasCardCommand>(
                    objectOf<canvas::Canvas>(ws, p, Kind::canvas), p.ids.at(Kind::timeline));
            } },
        { "AddCanvasConnectionCommand", "canvas connection", { file(Kind::canvas) },
            [=, &p](Workspace &ws) {
                // Both ends already have cards on the board, so the row needs nothing but the new
                // connection.
                return std::make_unique<canvas::AddCanvasConnectionCommand>(
                    objectOf<canvas::Canvas>(ws, p, Kind::canvas), p.ids.at(Kind::entity), p.ids.at(Kind::timeline));
            } },
        { "RemoveCanvasConnectionCommand", "remove canvas connection", { file(Kind::canvas) },
            [=, &p](Workspace &ws) {
                // Names the pair in the same order in which the fixture connected it, entity first
                // and map second.
                return std::make_unique<canvas::RemoveCanvasConnectionCommand>(
                    objectOf<canvas::Canvas>(ws, p, Kind::canvas), p.ids.at(Kind::entity), p.ids.at(Kind::map));
            } },
        { "SetCanvasTitleCommand", "canvas title", { file(Kind::canvas) },
            [=, &p](Workspace &ws) {
                return std::make_unique<canvas::SetCanvasTitleCommand>(
                    objectOf<canvas::Canvas>(ws, p, Kind::canvas), QStringLiteral("Board"));
            } },
        { "SetCommentCommand", "comment", { file(Kind::comment) },
            [=, &p](Workspace &ws) {
                return std::make_unique<research::SetCommentCommand>(objectOf<research::Comment>(ws, p, Kind::comment),
                    QStringLiteral("Check this."), QStringLiteral("p1"), true,
                    QDateTime(QDate(2027, 1, 2), QTime(10, 0), Qt::UTC));
            } },
        { "SetSourceCommand", "source", { file(Kind::source) },
            [=, &p](Workspace &ws) {
                return std::make_unique<research::SetSourceCommand>(objectOf<research::Source>(ws, p, Kind::source),
                    research::SourceType::book, QStringLiteral("Atlas"), QStringLiteral("atlas1"),
                    std::map<QString, QString> { { QStringLiteral("year"), QStringLiteral("1900") } });
            } },
        { "SetTimelineEventCommand", "timeline event", { file(Kind::timeline_event) },
            [=, &p](Workspace &ws) {
                return std::make_unique<timeline::SetTimelineEventCommand>(
                    objectOf<timeline::TimelineEvent>(ws, p, Kind::timeline_event),
                    made<timeline::TimelineEventFields>([&p](auto &f) {
                        f.timelineId = p.ids.at(Kind::timeline);
                        f.title = QStringLiteral("Battle");
                    }));
            } },
        { "SetLanguageCommand", "language", { file(Kind::language) },
            [=, &p](Workspace &ws) {
                // The command gets a whole LanguageData in which only the name is set. The undo
                // therefore has to restore not just the name but whatever else the record replaced
                // in the saved language.
                return std::make_unique<conlang::SetLanguageCommand>(objectOf<conlang::Language>(ws, p, Kind::language),
                    made<conlang::LanguageData>([](auto &d) { d.name = QStringLiteral("Elvish"); }));
            } },
        { "SetLexiconEntryCommand", "one lexicon entry", { file(Kind::language) },
            [=, &p](Workspace &ws) {
                conlang::LexiconEntry entry;
                // The word is the same as in the saved entry at index 0, and only the gloss goes
                // from "sun" to "daylight". The row thus covers an edit inside an entry, where the
                // number of entries stays at one.
                entry.word = QStringLiteral("tala");
                entry.gloss = QStringLiteral("daylight");
                return std::make_unique<conlang::SetLexiconEntryCommand>(
                    objectOf<conlang::Language>(ws, p, Kind::language), 0, entry);
            } },
        { "RemoveLexiconEntryCommand", "removed lexicon entry", { file(Kind::language) },
            [=, &p](Workspace &ws) {
                return std::make_unique<conlang::RemoveLexiconEntryCommand>(
                    objectOf<conlang::Language>(ws, p, Kind::language), 0);
            } },
        { "AppendLexiconEntriesCommand", "appended lexicon entries", { file(Kind::language) },
            [=, &p](Workspace &ws) {
                conlang::LexiconEntry entry;
                entry.word = QStringLiteral("miro");
                entry.gloss = QStringLiteral("water");
                // The saved lexicon has one entry, so miro becomes index 1 and the undo has to cut
                // the list back to tala alone.
                return std::make_unique<conlang::AppendLexiconEntriesCommand>(
                    objectOf<conlang::Language>(ws, p, Kind::language), std::vector<conlang::LexiconEntry> { entry });
            } },
        { "SetLanguageGrammarCommand", "language grammar", { file(Kind::language) },
            [=, &p](Workspace &ws) {
                return std::make_unique<conlang::SetLanguageGrammarCommand>(
                    objectOf<conlang::Language>(ws, p, Kind::language),
                    made<conlang::Grammar>([](auto &g) { g.notes = QStringLiteral("Verb last."); }));
            } },
        { "SetLanguageOrthographyCommand", "language orthography", { file(Kind::language) },
            [=, &p](Workspace &ws) {
                return std::make_unique<conlang::SetLanguageOrthographyCommand>(
                    objectOf<conlang::Language>(ws, p, Kind::language),
                    conlang::Orthography { {}, QString(), QStringLiteral("~") });
            } },
        { "SetLanguagePhonotacticsCommand", "language phonotactics", { file(Kind::language) },
            [=, &p](Workspace &ws) {
                return std::make_unique<conlang::SetLanguagePhonotacticsCommand>(
                    objectOf<conlang::Language>(ws, p, Kind::language),
                    made<conlang::Phonotactics>([](auto &t) { t.forbiddenSequences = { QStringLiteral("tl") }; }));
            } },
        { "SetLanguageSoundChangesCommand", "language sound changes", { file(Kind::language) },
            [=, &p](Workspace &ws) {
                return std::make_unique<conlang::SetLanguageSoundChangesCommand>(
                    objectOf<conlang::Language>(ws, p, Kind::language),
                    std::vector<conlang::SoundChangeSet> {
                        made<conlang::SoundChangeSet>([](auto &c) { c.name = QStringLiteral("Old to new"); }) });
            } },
        { "SetLanguageWritingSystemCommand", "language writing system", { file(Kind::language) },
            [=, &p](Workspace &ws) {
                return std::make_unique<conlang::SetLanguageWritingSystemCommand>(
                    objectOf<conlang::Language>(ws, p, Kind::language),
                    made<conlang::WritingSystem>([](auto &w) { w.name = QStringLiteral("Runes"); }));
            } },
        { "SetStatBlockCommand", "stat block", { file(Kind::stat_block) },
            [=, &p](Workspace &ws) {
                return std::make_unique<ttrpg::SetStatBlockCommand>(objectOf<ttrpg::StatBlock>(ws, p, Kind::stat_block),
                    QStringLiteral("Troll"), QStringLiteral("d20"),
                    std::vector<ttrpg::StatBlockStat> { { QStringLiteral("STR"), QStringLiteral("18") } },
                    std::vector<ttrpg::StatBlockAction> {}, QStringLiteral("Big."));
            } },
        { "SetDefaultAudiencesCommand", "default audiences", { projectFile },
            [=, &p](Workspace &ws) {
                return std::make_unique<content::SetDefaultAudiencesCommand>(
                    &ws.project(), std::set<QString> { QStringLiteral("gm") });
            } },
        { "SetSavedSearchesCommand", "saved searches", { projectFile },
            [=, &p](Workspace &ws) {
                return std::make_unique<project::SetSavedSearchesCommand>(
                    &ws.project(), std::vector<project::SavedSearch> { { QStringLiteral("n"), QStringLiteral("q") } });
            } },
        { "SetLibraryMountsCommand", "library mounts", { projectFile },
            [=, &p](Workspace &ws) {
                return std::make_unique<project::SetLibraryMountsCommand>(&ws.project(),
                    std::vector<project::LibraryMount> { { QStringLiteral("../Lib"), QStringLiteral("Lib"), false } });
            } },
        { "SetWritingGoalCommand", "writing goal", { projectFile },
            [=, &p](Workspace &ws) {
                // The lambda is called on the spot, as its trailing parentheses show, and yields a
                // finished goal by value. This makes room for the setter call inside an argument
                // list. The calendar and the timeline view rows do the same.
                return std::make_unique<writing::SetWritingGoalCommand>(&ws.project(), [] {
                    writing::WritingGoal goal;
                    goal.setDailyWordTarget(500);
                    return goal;
                }());
            } },
        { "SetEntityTemplatesCommand", "entity templates", { projectFile },
            [=, &p](Workspace &ws) {
                // The template points to the People category by id and carries an empty list as
                // its last value. It is saved with the project, so the category file stays out of
                // the expected set.
                return std::make_unique<entity::SetEntityTemplatesCommand>(
                    &ws.project(), std::vector<entity::EntityTemplate> { { QStringLiteral("Hero"), p.category, {} } });
            } },
        { "SetPlotThreadsCommand", "plot threads", { projectFile },
            [=, &p](Workspace &ws) {
                return std::make_unique<plot::SetPlotThreadsCommand>(&ws.project(),
                    std::vector<plot::PlotThread> {
                        { QStringLiteral("t9"), QStringLiteral("Main"), QString(), QString(), ContentId() } });
            } },
        { "SetBeatSheetCommand", "beat sheet", { projectFile },
            [=, &p](Workspace &ws) {
                return std::make_unique<plot::SetBeatSheetCommand>(
                    &ws.project(), plot::BeatSheet { QStringLiteral("hero"), {} });
            } },
        { "SetCalendarCommand", "calendar", { projectFile },
            [=, &p](Workspace &ws) {
                return std::make_unique<calendar::SetCalendarCommand>(&ws.project(), [] {
                    calendar::Calendar c;
                    c.setEraName(QStringLiteral("Age of Ships"));
                    return c;
                }());
            } },
        { "SetReckoningsCommand", "reckonings", { projectFile },
            [=, &p](Workspace &ws) {
                return std::make_unique<calendar::SetReckoningsCommand>(&ws.project(),
                    std::vector<calendar::Reckoning> { { QStringLiteral("Elven"), calendar::Calendar(), 60 } });
            } },
        { "SetTimelineErasCommand", "timeline eras", { projectFile },
            [=, &p](Workspace &ws) {
                return std::make_unique<timeline::SetTimelineErasCommand>(&ws.project(),
                    std::vector<timeline::TimelineEra> {
                        made<timeline::TimelineEra>([](auto &e) { e.name = QStringLiteral("First Age"); }) });
            } },
        { "SetTimelineMarkersCommand", "timeline markers", { projectFile },
            [=, &p](Workspace &ws) {
                return std::make_unique<timeline::SetTimelineMarkersCommand>(
                    &ws.project(), std::vector<timeline::TimelineMarker> { { QStringLiteral("Now"), 10, true } });
            } },
        { "SetTimelineBookmarksCommand", "timeline bookmarks", { projectFile },
            [=, &p](Workspace &ws) {
                return std::make_unique<timeline::SetTimelineBookmarksCommand>(
                    &ws.project(), std::vector<timeline::TimelineBookmark> { { QStringLiteral("War"), 0, 100 } });
            } },
        { "SetTimelineViewSettingsCommand", "timeline view", { projectFile },
            [=, &p](Workspace &ws) {
                return std::make_unique<timeline::SetTimelineViewSettingsCommand>(&ws.project(), [] {
                    timeline::TimelineViewSettings v;
                    v.rowHeight = 30;
                    return v;
                }());
            } },
        { "SetTimelineViewPresetsCommand", "timeline view presets", { projectFile },
            [=, &p](Workspace &ws) {
                return std::make_unique<timeline::SetTimelineViewPresetsCommand>(&ws.project(),
                    std::vector<timeline::TimelineViewPreset> {
                        { QStringLiteral("Dense"), timeline::TimelineViewSettings() } });
            } },
        { "SetContinuityRulesCommand", "continuity rules", { projectFile },
            [=, &p](Workspace &ws) {
                // The rule refers to the entity by id but is part of the project's settings. Here
                // too p is captured by reference for a lambda that made runs immediately.
                return std::make_unique<timeline::SetContinuityRulesCommand>(&ws.project(),
                    std::vector<timeline::ContinuityRule> { made<timeline::ContinuityRule>([&p](auto &r) {
                        r.id = QStringLiteral("r1");
                        r.entityId = p.ids.at(Kind::entity);
                    }) });
            } },
        { "AddCategoryCommand", "add category",
            { QStringLiteral("taxonomy/") + p.addedCategory.toString() + QStringLiteral(".json") },
            [=, &p](Workspace &ws) {
                // Uses the id reserved in the fixture, which is how the path above can be known in
                // advance. After the undo this file has to be gone again, not merely emptied.
                return std::make_unique<taxonomy::AddCategoryCommand>(
                    &ws.project().taxonomy(), taxonomy::Category(p.addedCategory, QStringLiteral("Ships")));
            } },
        { "ReparentCategoryCommand", "reparent category", { spareCategoryFile },
            [=, &p](Workspace &ws) {
                // Places is put under People, and only the file of Places is expected: the child
                // records its parent, and the parent's file does not list the child.
                return std::make_unique<taxonomy::ReparentCategoryCommand>(
                    &ws.project().taxonomy(), p.spareCategory, p.category);
            } },
        { "RemoveCategoryCommand", "remove category", { spareCategoryFile },
            [=, &p](Workspace &ws) {
                // The expected difference is a file that vanishes. By this point the reparenting
                // above has been undone, so Places stands alone again, with neither fields nor a
                // parent.
                return std::make_unique<taxonomy::RemoveCategoryCommand>(&ws.project().taxonomy(), p.spareCategory);
            } },
        { "MoveFieldCommand", "move field", { categoryFile },
            [=, &p](Workspace &ws) {
                // Takes the fields from age, height to height, age. Both fields remain, so what
                // the save has to notice is the order alone.
                return std::make_unique<taxonomy::MoveFieldCommand>(
                    &ws.project().taxonomy(), p.category, QStringLiteral("height"), 0);
            } },
        { "RemoveFieldCommand", "remove field", { categoryFile },
            [=, &p](Workspace &ws) {
                // The fixture gives the entity no value for age, and the earlier row that set one
                // has been undone. Removing the field therefore concerns the category's file only.
                return std::make_unique<taxonomy::RemoveFieldCommand>(
                    &ws.project().taxonomy(), p.category, QStringLiteral("age"));
            } },
        { "SetCategoryKeyListCommand", "category key list", { spareCategoryFile },
            [=, &p](Workspace &ws) {
                return std::make_unique<taxonomy::SetCategoryKeyListCommand>(&ws.project().taxonomy(), p.spareCategory,
                    taxonomy::CategoryKeyList::Excluded, std::vector<QString> { QStringLiteral("age") });
            } },
        { "ReparentCategoryToEntityCommand", "hang category under entity", { spareCategoryFile },
            [=, &p](Workspace &ws) {
                // This variant is handed the project and not just the taxonomy, because the new
                // parent is an object. The link is still expected on the category's side, and the
                // entity's file must not change.
                return std::make_unique<taxonomy::ReparentCategoryToEntityCommand>(
                    &ws.project(), p.spareCategory, p.ids.at(Kind::entity));
            } },
    };
}

} // namespace

TEST(SaveExactness, EveryCommandIsSavedAndItsUndoRestoresTheBytes)
{
    // Declared first, so it is in place before the fixture creates its workspace and is destroyed
    // after the other locals.
    iw::test::TemporaryUserData userData;
    const SavedProject p;
    // The rows refer to p, which is declared before them and so destroyed after them. The fresh id
    // is for the object that the adding row creates.
    const std::vector<ExactRow> rows = exactRows(p, ContentId::create());

    // Taken before the project is opened. If opening alone were to alter a file, the first row
    // would report it as an unexpected path.
    const std::map<QString, QByteArray> saved = iw::test::folderFiles(p.folder);
    auto opened = Workspace::open(p.folder);
    // Has to be fatal: the next line takes the value out of the result, and there is none to use
    // when opening failed.
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    // A reference into the result, which must stay alive for the whole loop. One workspace serves
    // all rows, so a change that a save missed or an undo left behind would also show up in later
    // rows.
    Workspace &ws = *opened.value();
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.command) + ": " + row.name);
        // The factory runs at this point, so it looks up its objects in their current state, after
        // the undo of the previous row. Pushing also applies the command, which is why the save
        // can follow directly.
        ws.undoStack().push(row.make(ws));
        // A failed save ends the test, whereas a wrong set of files below does not. In that case
        // the undo still runs and the remaining rows are checked as well.
        ASSERT_TRUE(ws.save().ok());
        // Compared with the first snapshot and not with the previous row's, and for equality: a
        // file that was not written fails the row, and so does one written with other bytes
        // without need. For the pin row the result must be exactly {project.json}.
        EXPECT_EQ(differingPaths(saved, iw::test::folderFiles(p.folder)), row.written);

        ws.undoStack().undo();
        // The undo changes the project in memory only, and the folder follows with this second
        // save. That save has to see the undone state as a change, although the project is back to
        // what was first loaded.
        ASSERT_TRUE(ws.save().ok());
        // An empty difference covers three cases: edited files have their old bytes, a removed
        // file is there again, and an added one is gone. For the adding row the first difference
        // is the new object's path and this one is empty.
        EXPECT_EQ(differingPaths(saved, iw::test::folderFiles(p.folder)), std::set<QString> {});
        // The history is dropped so the next row starts from the saved state.
        ws.undoStack().clear();
    }
}

// The table above must grow with the code base: every undo command class
// declared under core/ has a row, so a new command cannot slip past the save.
TEST(SaveExactness, EveryCommandClassOfTheModelHasARow)
{
    // Needed only because exactRows takes its ids from a saved project. No factory is called in
    // this test, so no command is created and no workspace is opened on the folder.
    const SavedProject p;
    // Being a set, it counts a class once even if several rows use it, and it is in the sorted
    // order the comparison below relies on.
    std::set<QString> covered;
    for (const ExactRow &row : exactRows(p, ContentId::create()))
        covered.insert(QString::fromLatin1(row.command));

    // "class Name : public undo::Command" or "... undo::PropertyCommand<...>";
    // the two base classes themselves live in core/undo.
    const QRegularExpression declaration(QStringLiteral(
        R"(class\s+(\w+)\s+(?:final\s+)?:\s*public\s+(?:core::)?(?:undo::)?(?:Command|PropertyCommand)\b)"));
    // IW_SOURCE_DIR has to be a string literal supplied by the build, because it is joined with
    // "/core" during compilation. The scan reads the source tree, so that tree must be present
    // where the test runs.
    const QDir core(QStringLiteral(IW_SOURCE_DIR "/core"));
    std::set<QString> declared;
    // Looks at headers in all subfolders. A command class declared in a .cpp file is not picked up
    // and so needs no row.
    QDirIterator it(core.path(), { QStringLiteral("*.h") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The check uses the path relative to core, so it skips core/undo itself. Tested on the
        // full path, the prefix would not match; searched for anywhere in it, a folder named undo
        // above the source tree could exclude everything.
        if (core.relativeFilePath(path).startsWith(QStringLiteral("undo/")))
            continue;
        // The file is read as one string and not line by line. The pattern allows any white space,
        // line breaks included, between its parts, so a declaration that is split before its colon
        // is still found.
        const QString text = QString::fromUtf8(iw::test::readFile(path));
        // Group 1 is the class name. For "class SetPinnedCommand final : public undo::Command"
        // that gives SetPinnedCommand. Only a class that names Command or PropertyCommand as its
        // first, public base matches.
        for (const QRegularExpressionMatch &match : declaration.globalMatch(text))
            declared.insert(match.captured(1));
    }
    // Guards against a scan that found nothing. With a wrong folder or a pattern that no longer
    // fits, declared would be empty, nothing could be missing, and the check below would pass
    // without having tested anything. At least 101 names are required.
    ASSERT_GT(declared.size(), 100u) << "the scan found too few command classes";
    std::set<QString> missing;
    // Both ranges must be sorted the same way, which two sets of QString are. The difference goes
    // one way: with declared {A, B, C} and covered {A, C, D} it gives {B}, and the extra D is not
    // reported.
    std::set_difference(
        declared.begin(), declared.end(), covered.begin(), covered.end(), std::inserter(missing, missing.end()));
    // A name left here is resolved by adding a row to exactRows whose command text is that class
    // name. The first test then runs the new row without further changes.
    EXPECT_EQ(missing, std::set<QString> {}) << "commands without a row in the save exactness table";
}
