#include "app/document/backlinkindex.h"
#include "app/library/mountedlibraries.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/field.h"
#include "support/onelibrary.h"
#include "support/orderedid.h"

#include <gtest/gtest.h>

#include <functional>

using namespace iw::app::document;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;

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
        { "entity renamed", [&] { entityAt(project, 20)->setName(QStringLiteral("Waits")); }, Refresh::everything },
        { "alias added", [&] { entityAt(project, 10)->setAliases({ QStringLiteral("Bruno") }); }, Refresh::everything },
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

} // namespace
