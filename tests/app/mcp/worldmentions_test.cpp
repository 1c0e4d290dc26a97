/*
 * Checks that the document mentions read from the workspace's long-lived index equal those of a
 * backlink index built on the spot. Each row of a table changes a fresh project in one way,
 * through the undo stack, by a setter or by a remount or reload, and the two are compared before
 * and after it, and after undo and redo where the row allows. The prepared texts and the changes
 * share a few names, so that a change to an entity can alter what an untouched document mentions.
 */
#include "app/index/projectindex.h"

#include "app/document/backlinkindex.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/content/objectchangelog.h"
#include "core/content/objectcommands.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/project/projectcommands.h"
#include "core/project/projectrecords.h"
#include "core/task/task.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"

#include "support/mcpdocuments.h"
#include "support/mcpproject.h"
#include "support/mcpworld.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using iw::core::document::Document;
using iw::core::entity::Entity;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::test::McpProject;

namespace {

// Every entity's document mentions as a freshly built index gives them.
void expectMentionsMatchFreshIndex(McpProject &p, const char *when)
{
    SCOPED_TRACE(when);
    const iw::app::workspace::Workspace &workspace = p.workspace();
    const iw::app::library::MountedLibraries &libraries = workspace.libraries();
    // Built anew on each call from the project and its libraries, so it carries nothing over from
    // before the change.
    const iw::app::document::BacklinkIndex fresh(workspace.project(), &libraries);
    int entities = 0;
    for (const ContentId &id : libraries.allObjects(workspace.project())) {
        const auto *entity = dynamic_cast<const Entity *>(libraries.findObject(workspace.project(), id));
        if (!entity)
            continue;
        ++entities;
        std::vector<iw::app::document::Backlink> expected = fresh.mentionsOf(id);
        // The fresh index may also list mentions from other sources, such as tasks or entities,
        // while documentMentionsOf is held to documents. A source that is no longer found casts to
        // null and is dropped as well.
        std::erase_if(expected, [&](const iw::app::document::Backlink &mention) {
            return !dynamic_cast<const Document *>(libraries.findObject(workspace.project(), mention.sourceId));
        });
        // Whole lists are compared, so the order and the number of mentions have to agree too, not
        // just the set of documents.
        EXPECT_EQ(workspace.index().documentMentionsOf(id), expected) << entity->name().toStdString();
    }
    // Guards against passing with nothing compared, as would happen if the project came up empty.
    EXPECT_GT(entities, 0);
}

void mentionsPush(McpProject &p, std::unique_ptr<iw::core::undo::Command> command)
{
    // Takes over the command. Rows marked undoable end their stack changes here, so the test's
    // single undo takes back the latest push.
    p.workspace().undoStack().push(std::move(command));
}

Entity *mentionsEntity(McpProject &p, const QString &name)
{
    // Reports a missing name and still returns null, as ASSERT cannot be used in a function with a
    // return value. The name must be one the entity has at that moment.
    Entity *entity = iw::test::entityNamed(p.project(), name);
    EXPECT_NE(entity, nullptr) << name.toStdString();
    return entity;
}

Document *mentionsDocument(McpProject &p, const QString &title)
{
    Document *document = iw::test::documentTitled(p.project(), title);
    EXPECT_NE(document, nullptr) << title.toStdString();
    return document;
}

// The edit codex, Ash's father given as Birch's id, and two documents that
// mention several of its entities.
void mentionsPrepare(Project &project)
{
    // The codex has to come first, because the next statement looks up Ash and Birch in it.
    iw::test::addEditCodex(project);
    iw::test::entityNamed(project, u"Ash"_qs)
        ->setValue(u"father"_qs, iw::test::entityNamed(project, u"Birch"_qs)->id().toString());
    // Birch stands in both documents and Ash only in this one, so a change to Birch reaches two
    // sources.
    iw::test::addDocument(project, { u"Harbour"_qs, {}, 0, u"Ash met Birch at the harbour. The Grey smiled."_qs });
    iw::test::addDocument(project, { u"Letter"_qs, {}, 1, u"Dear Cedar, Birch and Vault send word."_qs });
}

// The change runs once on its own project. Leave undoable false when the change is not a command
// or ends with a remount or reload, since undo and redo would not repeat it.
struct MentionsChange
{
    const char *name;
    std::function<void(McpProject &)> change;
    bool undoable;
};

const MentionsChange kMentionsChanges[] = {
    { "entity renamed",
        [](McpProject &p) {
            // No document is touched, yet the mentions of Birch in both texts lose their target.
            // The new name is Cedar's as well, so the two entities now share the name in the
            // letter.
            mentionsPush(p,
                std::make_unique<iw::core::entity::SetEntityNameCommand>(mentionsEntity(p, u"Birch"_qs), u"Cedar"_qs));
        },
        true },
    { "alias added",
        [](McpProject &p) {
            // The letter already ends in "send word", so the alias alone gives an unchanged
            // document a new mention.
            mentionsPush(p,
                std::make_unique<iw::core::entity::SetEntityAliasesCommand>(
                    mentionsEntity(p, u"Harbour"_qs), std::set<QString> { u"word"_qs }));
        },
        true },
    { "body edited",
        [](McpProject &p) {
            // Cedar and Vault drop out of the letter and Ash comes in, while Birch stands there
            // twice. Entities that lose a mention must be brought up to date just like those that
            // gain one.
            mentionsPush(p,
                std::make_unique<iw::core::document::SetDocumentBodyCommand>(
                    mentionsDocument(p, u"Letter"_qs), u"Birch, Birch and Ash."_qs));
        },
        true },
    { "body edited in place by a setter",
        [](McpProject &p) { mentionsDocument(p, u"Harbour"_qs)->setBody(u"Only Cedar."_qs); }, false },
    { "document added",
        [](McpProject &p) {
            auto document
                = std::make_unique<Document>(ContentId::create(), iw::core::document::DocumentKind::note, u"Note"_qs);
            // The body is set before the document joins the project, so the addition alone has to
            // bring in its mentions.
            document->setBody(u"Sealed and Ash."_qs);
            mentionsPush(p, std::make_unique<iw::core::content::AddObjectCommand>(&p.project(), std::move(document)));
        },
        true },
    { "document removed",
        [](McpProject &p) {
            // The entities named in this text must lose it as a source, and get it back on undo.
            mentionsPush(p,
                std::make_unique<iw::core::content::RemoveObjectCommand>(
                    &p.project(), mentionsDocument(p, u"Harbour"_qs)->id()));
        },
        true },
    { "more changes between two calls than the journal keeps",
        [](McpProject &p) {
            Document *harbour = mentionsDocument(p, u"Harbour"_qs);
            Document *letter = mentionsDocument(p, u"Letter"_qs);
            // Two objects in turn, as repeats of one are noted once.
            for (std::size_t i = 0; i <= iw::core::content::ObjectChangeLog::journalLimit; ++i) {
                // Runs journalLimit + 1 times with two changes a pass: a limit of 4 would give 10
                // changes, more than the journal holds.
                harbour->setBody(QStringLiteral("Ash %1").arg(i));
                letter->setBody(QStringLiteral("Birch %1").arg(i));
            }
            // Harbour ends with names that the loop never wrote, while the letter keeps the last
            // "Birch" text. An index that missed either one would differ.
            harbour->setBody(u"Cedar and Vault."_qs);
        },
        false },
    { "document replaced by an entity of its id",
        [](McpProject &p) {
            const Document *letter = mentionsDocument(p, u"Letter"_qs);
            // Copied by value, since the document leaves the project before the id is used for the
            // removal and the check.
            const ContentId id = letter->id();
            auto entity = std::make_unique<Entity>(id, mentionsEntity(p, u"Ash"_qs)->categoryId(), u"Letter"_qs);
            // The text names Birch and Cedar, as the letter did, but its source is now an entity.
            // Mentions under this id must therefore vanish from the document mentions, even though
            // the id still exists.
            entity->setValue(u"summary"_qs, u"Birch and Cedar."_qs);
            mentionsPush(p, std::make_unique<iw::core::content::RemoveObjectCommand>(&p.project(), id));
            mentionsPush(p, std::make_unique<iw::core::content::AddObjectCommand>(&p.project(), std::move(entity)));
        },
        true },
    { "entity added that documents mention",
        [](McpProject &p) {
            // The letter opens with "Dear", so a new entity finds a mention in a text written
            // before it existed.
            mentionsPush(p,
                std::make_unique<iw::core::content::AddObjectCommand>(&p.project(),
                    std::make_unique<Entity>(
                        ContentId::create(), mentionsEntity(p, u"Ash"_qs)->categoryId(), u"Dear"_qs)));
        },
        true },
    { "task added and changed",
        [](McpProject &p) {
            auto task = std::make_unique<iw::core::task::Task>(ContentId::create(), u"Ash"_qs);
            // The plain pointer is taken before the move, which leaves the unique_ptr empty; the
            // description is then changed on the task inside the project.
            iw::core::task::Task *added = task.get();
            mentionsPush(p, std::make_unique<iw::core::content::AddObjectCommand>(&p.project(), std::move(task)));
            // Title and description name entities, but a task is no document, so the document
            // mentions should stay as they were. This setter is not on the stack: undo takes back
            // the addition only.
            added->setDescription(u"Birch at the harbour."_qs);
        },
        true },
    { "entity removed",
        [](McpProject &p) {
            // The comparison walks the entities that exist, so Cedar itself is not asked about
            // again until undo restores it. Meanwhile the others must keep their mentions.
            mentionsPush(p,
                std::make_unique<iw::core::content::RemoveObjectCommand>(
                    &p.project(), mentionsEntity(p, u"Cedar"_qs)->id()));
        },
        true },
    // Reference links follow the taxonomy, which moves no stamp; the
    // document mentions do not depend on it.
    { "field turned into a reference",
        [](McpProject &p) {
            iw::core::taxonomy::Taxonomy &taxonomy = p.project().taxonomy();
            for (const auto &id : taxonomy.categoryIds()) {
                iw::core::taxonomy::Category *category = taxonomy.category(id);
                // Ash already stores Birch's id under "father", so redefining the field turns an
                // existing value into a reference without touching either entity.
                if (category->name() == u"People")
                    category->setField(iw::core::taxonomy::Field(
                        u"father"_qs, u"Father"_qs, iw::core::taxonomy::FieldType::reference));
            }
        },
        false },
    { "library remount",
        [](McpProject &p) {
            const QString folder = QDir(p.folder()).filePath(u"../Lore"_qs);
            {
                iw::app::workspace::Workspace library;
                const auto category = iw::test::addCategory(library.project(), u"People"_qs);
                iw::test::addEntity(library.project(), category, u"Oak"_qs);
                // The text names Oak from the library itself and Ash and Birch from the project,
                // so mentions have to cross from a library document to project entities.
                iw::test::addDocument(library.project(), { u"Chronicle"_qs, {}, 0, u"Oak knew Ash and Birch."_qs });
                ASSERT_TRUE(library.saveAsFolder(folder).ok());
            }
            mentionsPush(p,
                std::make_unique<iw::core::project::SetLibraryMountsCommand>(
                    &p.project(), std::vector<iw::core::project::LibraryMount> { { folder, u"Lore"_qs, false } }));
            // The new mount list takes effect here, which is why the command is pushed first and
            // the count checked after.
            ASSERT_TRUE(p.workspace().remountLibraries().ok());
            ASSERT_EQ(p.workspace().libraries().libraries().size(), 1u);
        },
        false },
    { "reload after another program saved",
        [](McpProject &p) {
            {
                auto other = iw::app::workspace::Workspace::open(p.folder());
                ASSERT_TRUE(other.ok());
                // The letter on disk loses Birch, Cedar and Vault and names Ash three times, while
                // the open project still holds the old text until it reloads.
                iw::test::documentTitled(other.value()->project(), u"Letter"_qs)->setBody(u"Ash, Ash, Ash."_qs);
                other.value()->markModified();
                ASSERT_TRUE(other.value()->save().ok());
            }
            ASSERT_TRUE(p.workspace().reloadFromDisk().ok());
        },
        false },
};

} // namespace

// get_entity keeps one backlink index between calls; after every kind of
// change, its undo and its redo the mentions it reads must be those of an
// index built afresh.
TEST(WorldMentions, AnswerAsAFreshIndexAfterEveryChange)
{
    for (const MentionsChange &c : kMentionsChanges) {
        SCOPED_TRACE(c.name);
        // Each row starts from the prepared project again, so a rename or removal in one row
        // cannot upset the names another looks up.
        McpProject p(mentionsPrepare);
        // Asked before the change, so a stale answer would show.
        expectMentionsMatchFreshIndex(p, "before");
        c.change(p);
        expectMentionsMatchFreshIndex(p, "after the change");
        if (!c.undoable)
            continue;
        // Undo and redo are compared separately, since an index could follow a change forward and
        // still miss its way back.
        p.workspace().undoStack().undo();
        expectMentionsMatchFreshIndex(p, "after undo");
        p.workspace().undoStack().redo();
        expectMentionsMatchFreshIndex(p, "after redo");
    }
}
