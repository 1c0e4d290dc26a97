#include "app/document/backlinkindex.h"
#include "app/library/mountedlibraries.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/taxonomy/field.h"
#include "core/undo/undostack.h"
#include "support/onelibrary.h"
#include "support/orderedid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

using namespace iw::app::document;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;
using iw::core::undo::UndoStack;

using iw::test::oneLibrary;
using iw::test::orderedId;

namespace {

Entity *addEntity(Project &project, int number, const QString &name)
{
    return static_cast<Entity *>(project.addObject(std::make_unique<Entity>(orderedId(number), CategoryId(), name)));
}

Document *addDocument(Project &project, int number, const QString &body)
{
    auto document = std::make_unique<Document>(orderedId(number), DocumentKind::prose, QStringLiteral("Scene"));
    document->setBody(body);
    return static_cast<Document *>(project.addObject(std::move(document)));
}

Entity *entityAt(Project &project, int number)
{
    return static_cast<Entity *>(project.object(orderedId(number)));
}

Document *documentAt(Project &project, int number)
{
    return static_cast<Document *>(project.object(orderedId(number)));
}

// After each edit, in turn on one project, the refreshed index must answer
// exactly like one built afresh, for every object and for a reference to
// nothing; the edits that leave the names alone must not rebuild.
TEST(BacklinkIndex, RefreshMatchesAFreshIndexAfterEachEdit)
{
    Project project;
    addEntity(project, 10, QStringLiteral("Anna"));
    addEntity(project, 20, QStringLiteral("Bruno"));
    Entity *carla = addEntity(project, 30, QStringLiteral("Carla"));
    carla->setOwnFields({ Field(QStringLiteral("mentor"), QStringLiteral("Mentor"), FieldType::reference),
        Field(QStringLiteral("rival"), QStringLiteral("Rival"), FieldType::reference) });
    carla->setValue(QStringLiteral("mentor"), orderedId(10).toString());
    addDocument(project, 40, QStringLiteral("Anna waits."));
    addDocument(project, 60, QStringLiteral("Bruno and Anna, then Anna."));
    auto libraryProject = std::make_unique<Project>();
    addDocument(*libraryProject, 50, QStringLiteral("Anna in the archive."));
    iw::app::library::MountedLibraries libraries = oneLibrary(std::move(libraryProject));

    BacklinkIndex index(project, &libraries);
    using Refresh = BacklinkIndex::Refresh;
    struct Step
    {
        const char *name;
        std::function<void()> edit;
        Refresh expected;
    };
    const Step steps[] = {
        { "nothing changed", [] {}, Refresh::unchanged },
        { "body gains a mention",
            [&] { documentAt(project, 40)->setBody(QStringLiteral("Carla and Anna wait for Bruno.")); },
            Refresh::sources },
        { "body loses a mention", [&] { documentAt(project, 60)->setBody(QStringLiteral("Then Anna.")); },
            Refresh::sources },
        { "value adds a reference",
            [&] { entityAt(project, 30)->setValue(QStringLiteral("rival"), orderedId(20).toString()); },
            Refresh::sources },
        { "value adds a mention and a dangling reference",
            [&] {
                entityAt(project, 30)->setValue(QStringLiteral("mentor"), orderedId(99).toString());
                entityAt(project, 10)->setValue(QStringLiteral("note"), QStringLiteral("Sister of Carla"));
            },
            Refresh::sources },
        { "new document between the others", [&] { addDocument(project, 45, QStringLiteral("Bruno, Bruno.")); },
            Refresh::sources },
        { "document taken out", [&] { project.takeObject(orderedId(60)); }, Refresh::sources },
        { "project document over a library one", [&] { addDocument(project, 50, QStringLiteral("Carla.")); },
            Refresh::sources },
        { "entity renamed", [&] { entityAt(project, 20)->setName(QStringLiteral("Waits")); }, Refresh::names },
        // Its values still name Carla, and are not read again for a rename.
        { "entity whose values name another renamed", [&] { entityAt(project, 10)->setName(QStringLiteral("Annika")); },
            Refresh::names },
        // The value comes first and another text is edited between, so the
        // entity's last change is the rename: its values must be read again
        // all the same.
        { "value set and the entity renamed back",
            [&] {
                entityAt(project, 10)->setValue(QStringLiteral("note"), QStringLiteral("Sister of Carla and of Waits"));
                documentAt(project, 45)->setBody(QStringLiteral("Bruno waits."));
                entityAt(project, 10)->setName(QStringLiteral("Anna"));
            },
            Refresh::names },
        { "alias added", [&] { entityAt(project, 10)->setAliases({ QStringLiteral("Bruno") }); }, Refresh::names },
        { "entity added", [&] { addEntity(project, 70, QStringLiteral("Archive")); }, Refresh::everything },
        { "entity taken out", [&] { project.takeObject(orderedId(30)); }, Refresh::everything },
        { "library mounted",
            [&] {
                auto second = std::make_unique<Project>();
                addDocument(*second, 80, QStringLiteral("Anna and the Archive."));
                iw::app::library::MountedLibrary mounted;
                mounted.project = std::move(second);
                libraries.libraries().push_back(std::move(mounted));
            },
            Refresh::everything },
        { "edit after a rebuild", [&] { documentAt(project, 45)->setBody(QStringLiteral("Archive of Anna.")); },
            Refresh::sources },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.edit();
        EXPECT_EQ(index.refresh(), step.expected);
        const BacklinkIndex fresh(project, &libraries);
        for (const int number : { 10, 20, 30, 40, 45, 50, 60, 70, 80, 99 })
            EXPECT_EQ(index.mentionsOf(orderedId(number)), fresh.mentionsOf(orderedId(number))) << number;
    }
    // The steps did reach the states they name: Anna is mentioned by her name
    // and, in the first document, by the alias taken from the renamed Bruno.
    std::vector<ContentId> annaSources;
    for (const Backlink &backlink : index.mentionsOf(orderedId(10)))
        annaSources.push_back(backlink.sourceId);
    EXPECT_EQ(annaSources, (std::vector<ContentId> { orderedId(40), orderedId(40), orderedId(45), orderedId(80) }));
}

// Each step as the window takes it: done on the undo stack, then undone,
// the index refreshed after both and compared with one built afresh. The
// renames are taken in by scanning again only the texts that hold the former
// or the new names, among them texts where the rename moves a name to
// another entity, lets a shorter name match inside a longer one, makes a
// name the start of another's, adds an alias, or matches in another letter
// case.
TEST(BacklinkIndex, RefreshMatchesAFreshIndexAfterEachStepAndItsUndo)
{
    Project project;
    Entity *anna = addEntity(project, 10, QStringLiteral("Anna"));
    Entity *bruno = addEntity(project, 20, QStringLiteral("Bruno"));
    bruno->setAliases({ QStringLiteral("Old Town") });
    Entity *town = addEntity(project, 30, QStringLiteral("Town"));
    town->setAliases({ QStringLiteral("Anna") });
    Entity *eclair = addEntity(project, 35, QStringLiteral("Éclair"));
    addDocument(project, 40, QStringLiteral("Anna walks through the Old Town."));
    addDocument(project, 50, QStringLiteral("Bruno and ANNA meet Mara at the ÉCLAIR stall."));
    addDocument(project, 60, QStringLiteral("Nobody here but the river, and mara's boat."));
    anna->setValue(QStringLiteral("note"), QStringLiteral("Sister of Bruno, fond of éclairs and of Éclair"));

    BacklinkIndex index(project);
    UndoStack stack;
    using Refresh = BacklinkIndex::Refresh;
    struct Step
    {
        const char *name;
        std::function<std::unique_ptr<iw::core::undo::Command>()> command;
        Refresh expected;
    };
    const Step steps[] = {
        { "rename to a name written in other texts",
            [&] { return std::make_unique<iw::core::entity::SetEntityNameCommand>(anna, QStringLiteral("Mara")); },
            Refresh::names },
        { "rename leaves the name to another entity's alias",
            [&] { return std::make_unique<iw::core::entity::SetEntityNameCommand>(anna, QStringLiteral("Annabel")); },
            Refresh::names },
        { "alias taken away lets a shorter name match",
            [&] { return std::make_unique<iw::core::entity::SetEntityAliasesCommand>(bruno, std::set<QString>()); },
            Refresh::names },
        { "rename in another letter case",
            [&] { return std::make_unique<iw::core::entity::SetEntityNameCommand>(eclair, QStringLiteral("éCLAIRS")); },
            Refresh::names },
        { "rename to a prefix of another's alias",
            [&] { return std::make_unique<iw::core::entity::SetEntityNameCommand>(anna, QStringLiteral("Ann")); },
            Refresh::names },
        { "alias added that a text holds",
            [&] {
                return std::make_unique<iw::core::entity::SetEntityAliasesCommand>(
                    eclair, std::set<QString> { QStringLiteral("Stall") });
            },
            Refresh::names },
        { "name emptied", [&] { return std::make_unique<iw::core::entity::SetEntityNameCommand>(town, QString()); },
            Refresh::names },
        { "body gains a mention",
            [&] {
                return std::make_unique<iw::core::document::SetDocumentBodyCommand>(
                    documentAt(project, 60), QStringLiteral("Bruno, Town and Anna by the river."));
            },
            Refresh::sources },
        { "body loses its mentions",
            [&] {
                return std::make_unique<iw::core::document::SetDocumentBodyCommand>(
                    documentAt(project, 50), QStringLiteral("Nobody at the stall."));
            },
            Refresh::sources },
        { "document deleted",
            [&] { return std::make_unique<iw::core::content::RemoveObjectCommand>(&project, orderedId(40)); },
            Refresh::sources },
        { "document added where one was deleted",
            [&] {
                auto document = std::make_unique<Document>(orderedId(70), DocumentKind::prose, QStringLiteral("Scene"));
                document->setBody(QStringLiteral("The ferryman Corvin waits for Bruno."));
                return std::make_unique<iw::core::content::AddObjectCommand>(&project, std::move(document));
            },
            Refresh::sources },
        { "rename to a word only the added text holds",
            [&] { return std::make_unique<iw::core::entity::SetEntityNameCommand>(eclair, QStringLiteral("Corvin")); },
            Refresh::names },
        { "body loses the name's word",
            [&] {
                return std::make_unique<iw::core::document::SetDocumentBodyCommand>(
                    documentAt(project, 70), QStringLiteral("The ferryman waits for Bruno."));
            },
            Refresh::sources },
        { "rename to a word a body kept",
            [&] {
                return std::make_unique<iw::core::entity::SetEntityNameCommand>(eclair, QStringLiteral("Ferryman"));
            },
            Refresh::names },
        { "entity deleted",
            [&] { return std::make_unique<iw::core::content::RemoveObjectCommand>(&project, orderedId(20)); },
            Refresh::everything },
    };
    const auto expectFresh = [&] {
        const BacklinkIndex fresh(project);
        for (const int number : { 10, 20, 30, 35, 40, 50, 60, 70 })
            EXPECT_EQ(index.mentionsOf(orderedId(number)), fresh.mentionsOf(orderedId(number))) << number;
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        stack.push(step.command());
        EXPECT_EQ(index.refresh(), step.expected);
        expectFresh();
        if (&step == &steps[0]) {
            // The rename did move names: Mara is met in the second text, and
            // "Anna" in the first now stands for Town, whose alias it is.
            const auto sourcesOf = [&](int number) {
                std::vector<ContentId> sources;
                for (const Backlink &backlink : index.mentionsOf(orderedId(number)))
                    sources.push_back(backlink.sourceId);
                return sources;
            };
            const std::vector<ContentId> maraSources = sourcesOf(10);
            const std::vector<ContentId> townSources = sourcesOf(30);
            EXPECT_NE(std::count(maraSources.begin(), maraSources.end(), orderedId(50)), 0);
            EXPECT_NE(std::count(townSources.begin(), townSources.end(), orderedId(40)), 0);
        }
        stack.undo();
        EXPECT_EQ(index.refresh(), step.expected);
        expectFresh();
        // The next step starts from this one done.
        stack.redo();
        index.refresh();
        expectFresh();
    }
}

} // namespace

// A rename looks up the texts holding the former or the new name by their
// words instead of reading every text. Each row edits one text (the index
// following the edit), then renames an entity, and undoes both: after each
// step the index answers like one built afresh, and the renamed entity has
// the number of mentions the row expects, so that a text the lookup passed
// over would show.
TEST(BacklinkIndex, RenameFindsTheTextsByTheirWords)
{
    struct Row
    {
        const char *name;
        QString body; // the text as edited before the rename
        QString newName;
        std::size_t mentions; // of the renamed entity, in the text
    };
    const Row rows[] = {
        { "digits and underscores run on a word", QStringLiteral("Mara2, mara_x and MARA."), QStringLiteral("Mara"),
            1 },
        { "two words, any case, not split by a hyphen", QStringLiteral("the old town, the old-town, the OLD TOWN"),
            QStringLiteral("Old Town"), 2 },
        { "apostrophe inside the name", QStringLiteral("o'neil's boat by O'Neil"), QStringLiteral("O'Neil"), 2 },
        { "letters beyond ASCII fold", QStringLiteral("ZOË and zoë met Zoe"), QStringLiteral("Zoë"), 2 },
        { "final sigma folds like sigma", QStringLiteral("ΟΔΥΣΣΕΥΣ sailed"), QStringLiteral("Οδυσσευς"), 1 },
        { "name without a word", QStringLiteral("He said !!! twice: !!!"), QStringLiteral("!!!"), 2 },
        { "text with a mark that folds into a letter", QStringLiteral("Mara\u0345 waits"), QStringLiteral("Mara"), 1 },
        { "text beyond the basic plane", QStringLiteral("Mara \U0001F600 waits"), QStringLiteral("Mara"), 1 },
        { "name beyond the basic plane", QStringLiteral("\U0001D49C waits"), QStringLiteral("\U0001D49C"), 1 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Project project;
        Entity *renamed = addEntity(project, 10, QStringLiteral("Placeholder"));
        addEntity(project, 20, QStringLiteral("Bystander"));
        Document *text = addDocument(project, 30, QStringLiteral("Bystander alone."));
        addDocument(project, 40, QStringLiteral("Nothing of note."));
        BacklinkIndex index(project);
        UndoStack stack;
        const auto expectFresh = [&] {
            const BacklinkIndex fresh(project);
            for (const int number : { 10, 20, 30, 40 })
                EXPECT_EQ(index.mentionsOf(orderedId(number)), fresh.mentionsOf(orderedId(number))) << number;
        };
        stack.push(std::make_unique<iw::core::document::SetDocumentBodyCommand>(text, row.body));
        EXPECT_EQ(index.refresh(), BacklinkIndex::Refresh::sources);
        stack.push(std::make_unique<iw::core::entity::SetEntityNameCommand>(renamed, row.newName));
        EXPECT_EQ(index.refresh(), BacklinkIndex::Refresh::names);
        expectFresh();
        EXPECT_EQ(index.mentionsOf(orderedId(10)).size(), row.mentions);
        stack.undo();
        EXPECT_EQ(index.refresh(), BacklinkIndex::Refresh::names);
        expectFresh();
        EXPECT_TRUE(index.mentionsOf(orderedId(10)).empty());
        stack.undo();
        index.refresh();
        expectFresh();
    }
}
