/*
 * Compares the world name resolvers with plain walks over every object, which must give the same
 * answers. Each entry of a table of changes gets a project of its own; the answers are compared
 * before the change, after it and, where the entry allows, after one undo and one redo. The walks
 * read the live objects on each call and keep nothing between calls, so a mismatch after a change
 * points at what the resolvers remembered. Objects are compared by address and refusals by their
 * full text, so an answer naming a replaced object, or listing matches in another order, fails.
 */
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/world/worldediting.h"
#include "app/mcp/world/worldresolve.h"

#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/content/objectchangelog.h"
#include "core/content/objectcommands.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/project/projectcommands.h"
#include "core/project/projectrecords.h"
#include "core/undo/undostack.h"

#include "support/mcpdocuments.h"
#include "support/mcpproject.h"
#include "support/mcpworld.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using iw::app::mcp::WorldObjectQuery;
using iw::app::mcp::WorldObjectRef;
using iw::core::content::ContentObject;
using iw::core::entity::Entity;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::test::McpProject;

namespace {

// What a resolver call answered: the object with where it lives, or the
// refusal.
struct WorldIndexAnswer
{
    // Borrowed pointers, valid only while the workspace that answered keeps its objects. A refusal
    // leaves both null and fills the error instead.
    const ContentObject *object = nullptr;
    const Project *owner = nullptr;
    QString library;
    QString error;

    // The pointers compare by address, so a twin with the same name, or an older object with the
    // same id, does not count as equal.
    friend bool operator==(const WorldIndexAnswer &, const WorldIndexAnswer &) = default;
};

// googletest prints through this when a comparison fails. The owner is not printed, so two answers
// that read alike may still differ in it.
std::ostream &operator<<(std::ostream &out, const WorldIndexAnswer &answer)
{
    return out << (answer.object ? answer.object->id().toString().toStdString() : std::string("null")) << " in '"
               << answer.library.toStdString() << "': " << answer.error.toStdString();
}

// The resolution as a walk over every object of the project and its
// libraries, as it was done before the name index.
WorldIndexAnswer worldIndexScan(const iw::app::workspace::Workspace &workspace, const WorldObjectQuery &query)
{
    // The trimmed name keeps its typed case for the messages, while the key is lower-cased for
    // matching: " the grey " gives "the grey" for both, "BIRCH" gives the name "BIRCH" and the key
    // "birch".
    const QString name = query.name.trimmed();
    const QString key = name.toLower();
    const QString kindWord = query.entitiesOnly ? QStringLiteral("entity") : QStringLiteral("object");
    std::vector<WorldObjectRef> matches;
    // Hidden matches are counted apart, because a name that only they answer to is refused with
    // another message than a name nobody has.
    int excluded = 0;
    const iw::app::library::MountedLibraries &libraries = workspace.libraries();
    // The order of this walk becomes the order of the matches, and so of the list handed to the
    // ambiguity message.
    for (const ContentId &id : libraries.allObjects(workspace.project())) {
        const ContentObject *object = libraries.findObject(workspace.project(), id);
        // An id that leads to no object is passed over. With entitiesOnly the cast drops documents
        // and other kinds before their names are looked at.
        if (!object || (query.entitiesOnly && !dynamic_cast<const Entity *>(object)))
            continue;
        if (!iw::app::mcp::worldNameMatches(*object, key))
            continue;
        // Looked up once more by id because the reference also tells the owner and the library,
        // which findObject does not hand back here.
        const WorldObjectRef ref = iw::app::mcp::findWorldObjectById(workspace, id);
        if (ref.object->isAiExcluded() && !query.includeAiExcluded)
            ++excluded;
        else
            matches.push_back(ref);
    }
    WorldIndexAnswer answer;
    // Hidden matches play no part once something visible matches: one visible and one hidden
    // object give matches of size 1 and excluded of 1, and the visible one is the answer.
    if (matches.size() == 1) {
        answer.object = matches.front().object;
        answer.owner = matches.front().owner;
        answer.library = matches.front().library;
    } else if (matches.size() > 1) {
        answer.error = iw::app::mcp::ambiguousNameMessage(name, kindWord, matches);
    } else {
        // This refusal is the one place where the walk reads forChange; the flag changes the
        // wording and not which objects match.
        answer.error = excluded > 0 ? iw::app::mcp::excludedFromAiMessage(name, query.forChange)
                                    : QStringLiteral("No %1 named '%2' exists.").arg(kindWord, name);
    }
    return answer;
}

// Brings the resolver's result into the same shape as the walk's, so that one comparison covers
// success and refusal. On success the error stays empty, on refusal the object, owner and library
// keep their defaults.
WorldIndexAnswer worldIndexResolve(iw::app::workspace::Workspace &workspace, const WorldObjectQuery &query)
{
    WorldIndexAnswer answer;
    const auto ref = iw::app::mcp::resolveWorldObject(workspace, query);
    if (!ref) {
        answer.error = ref.message();
        return answer;
    }
    answer.object = ref->object;
    answer.owner = ref->owner;
    answer.library = ref->library;
    return answer;
}

// The open project's entity duplicate test as a walk.
bool worldIndexNameTakenScan(const Project &project, const QString &name, ContentId except, bool aliases)
{
    // This walk covers the project's own objects only, unlike the two that go through the mounted
    // libraries. A name used just in a library therefore does not count as taken.
    const QString key = name.trimmed().toLower();
    for (const auto &[id, object] : project.objects()) {
        const auto *entity = dynamic_cast<const Entity *>(object.get());
        // The excepted entity is skipped so that it may keep its own name; another entity with
        // that name is still found.
        if (!entity || id == except)
            continue;
        // Without aliases only the name itself counts, trimmed and lower-cased on both sides: a
        // stored " birch" and a typed "BIRCH" both become "birch" and collide.
        if (aliases ? iw::app::mcp::worldNameMatches(*entity, key) : entity->name().trimmed().toLower() == key)
            return true;
    }
    return false;
}

// The one entity answering to the name among those not excluded, walking
// every object: what resolveEntityByName must find.
const Entity *worldIndexEntityScan(const iw::app::workspace::Workspace &workspace, const QString &name)
{
    const Entity *found = nullptr;
    int count = 0;
    const iw::app::library::MountedLibraries &libraries = workspace.libraries();
    for (const ContentId &id : libraries.allObjects(workspace.project())) {
        const auto *entity = dynamic_cast<const Entity *>(libraries.findObject(workspace.project(), id));
        if (entity && !entity->isAiExcluded() && iw::app::mcp::entityMatchesName(*entity, name)) {
            // Holds the latest match, which means something only if the count ends at one. No
            // match and several matches both give null.
            found = entity;
            ++count;
        }
    }
    return count == 1 ? found : nullptr;
}

// Every name the changes below make, take or share, in several spellings.
const char *const kWorldIndexNames[] = { "Ash", " the grey ", "BIRCH", "Rowan", "Cedar", "harbour", "Vault", "Sealed",
    "Lore Keeper", "Letter", "Nobody" };

// Asks every name with all eight combinations of the three flags, then by resolveEntityByName,
// then in four duplicate tests. That makes 88, 11 and 44 comparisons for the eleven names. A
// change to be tested has to touch at least one of those names, or nothing here would notice it.
void expectWorldIndexMatchesScan(McpProject &p, const char *when)
{
    SCOPED_TRACE(when);
    iw::app::workspace::Workspace &workspace = p.workspace();
    for (const char *typed : kWorldIndexNames) {
        const QString name = QString::fromUtf8(typed);
        SCOPED_TRACE(typed);
        for (const bool entitiesOnly : { false, true }) {
            for (const bool forChange : { false, true }) {
                for (const bool includeExcluded : { false, true }) {
                    WorldObjectQuery query;
                    query.name = name;
                    query.entitiesOnly = entitiesOnly;
                    query.forChange = forChange;
                    query.includeAiExcluded = includeExcluded;
                    EXPECT_EQ(worldIndexResolve(workspace, query), worldIndexScan(workspace, query))
                        << "entities only " << entitiesOnly << ", for change " << forChange << ", hidden "
                        << includeExcluded;
                }
            }
        }
        const auto entity = iw::app::mcp::resolveEntityByName(workspace, name);
        // A refusal is turned into null to meet the walk's answer for no match or several. The
        // text of this refusal is not compared.
        EXPECT_EQ(entity ? *entity : nullptr, worldIndexEntityScan(workspace, name));
        // Looked up anew each time, since a change may have renamed, removed or replaced Birch.
        // Without a Birch both rounds below use the default id.
        const Entity *birch = iw::test::entityNamed(p.project(), u"Birch"_qs);
        for (const ContentId except : { ContentId(), birch ? birch->id() : ContentId() }) {
            for (const bool aliases : { false, true }) {
                EXPECT_EQ(iw::app::mcp::entityNameTaken(workspace, name, except, aliases),
                    worldIndexNameTakenScan(p.project(), name, except, aliases))
                    << "aliases " << aliases;
            }
        }
    }
}

void worldIndexPush(McpProject &p, std::unique_ptr<iw::core::undo::Command> command)
{
    // The stack takes over the command. Changes marked undoable have to end with a push, as the
    // test then calls undo on this same stack.
    p.workspace().undoStack().push(std::move(command));
}

Entity *worldIndexEntity(McpProject &p, const QString &name)
{
    // Uses EXPECT because the ASSERT macros of googletest need a function returning void. A
    // missing name is reported and null handed back, so callers should ask for names the project
    // has at that moment.
    Entity *entity = iw::test::entityNamed(p.project(), name);
    EXPECT_NE(entity, nullptr) << name.toStdString();
    return entity;
}

// A library folder next to the project holding a twin of Birch, an entity
// of its own and a document, mounted (again) into the open project.
void worldIndexMountLibrary(McpProject &p)
{
    const QString folder = QDir(p.folder()).filePath(u"../Lore"_qs);
    {
        // The inner block ends this workspace before the folder is mounted, so the open project
        // meets the library only as it was saved.
        iw::app::workspace::Workspace library;
        const auto category = iw::test::addCategory(library.project(), u"People"_qs);
        iw::test::addEntity(library.project(), category, u"Birch"_qs);
        // The alias answers to the typed " the grey ", so the library takes part in that name as
        // well as in "Lore Keeper".
        iw::test::addEntity(library.project(), category, u"Lore Keeper"_qs)->setAliases({ u"The Grey"_qs });
        iw::test::addDocument(library.project(), { u"Chronicle"_qs, {}, 0, u"Birch kept the lore."_qs });
        ASSERT_TRUE(library.saveAsFolder(folder).ok());
    }
    // The command sets the list of mounts and the remount below acts on it, so the order matters.
    // The size check makes sure that Lore is mounted once, and alone.
    worldIndexPush(p,
        std::make_unique<iw::core::project::SetLibraryMountsCommand>(
            &p.project(), std::vector<iw::core::project::LibraryMount> { { folder, u"Lore"_qs, false } }));
    ASSERT_TRUE(p.workspace().remountLibraries().ok());
    ASSERT_EQ(p.workspace().libraries().libraries().size(), 1u);
}

// The edit codex and a document titled like the place Harbour, with the
// letter "Letter".
void worldIndexPrepare(Project &project)
{
    iw::test::addEditCodex(project);
    // The shared title gives "harbour" a document as well as a place: a query for any object has
    // to weigh both, while entitiesOnly leaves the document out.
    iw::test::addDocument(project, { u"Harbour"_qs, {}, 0, u"Ash met Birch at the harbour."_qs });
    iw::test::addDocument(project, { u"Letter"_qs, {}, 1, u"Dear Cedar."_qs });
}

// One row of the table. The name labels failures, the change runs once on a fresh project, and
// undoable says whether undo and redo are tried. It is false where the last step is no command but
// a setter, a remount or a reload, which a single undo would not take back.
struct WorldIndexChange
{
    const char *name;
    std::function<void(McpProject &)> change;
    bool undoable;
};

const WorldIndexChange kWorldIndexChanges[] = {
    { "rename",
        [](McpProject &p) {
            worldIndexPush(p,
                std::make_unique<iw::core::entity::SetEntityNameCommand>(
                    worldIndexEntity(p, u"Birch"_qs), u"Rowan"_qs));
        },
        true },
    { "rename in place by a setter", [](McpProject &p) { worldIndexEntity(p, u"Birch"_qs)->setName(u"rowan "_qs); },
        false },
    { "new alias shared with a place and a document",
        [](McpProject &p) {
            // Both aliases collide with names of other objects. For "Letter" the entitiesOnly flag
            // then decides whether the document competes with Cedar.
            worldIndexPush(p,
                std::make_unique<iw::core::entity::SetEntityAliasesCommand>(
                    worldIndexEntity(p, u"Cedar"_qs), std::set<QString> { u"Harbour"_qs, u"Letter"_qs }));
        },
        true },
    { "exclusion",
        [](McpProject &p) {
            // No name changes here. Only the flag does, and it moves Ash from the matches to the
            // excluded count unless the query includes hidden objects.
            worldIndexPush(
                p, std::make_unique<iw::core::content::SetAiExclusionCommand>(worldIndexEntity(p, u"Ash"_qs), true));
        },
        true },
    { "lock",
        [](McpProject &p) {
            // The walk tests no lock, so locking Cedar should leave the answers as they were.
            worldIndexPush(
                p, std::make_unique<iw::core::content::SetObjectLockCommand>(worldIndexEntity(p, u"Cedar"_qs), true));
        },
        true },
    { "added twin",
        [](McpProject &p) {
            // The name differs from Birch in case and a leading space. Whichever of the two is
            // excepted in the duplicate test, the other still counts as taking "BIRCH".
            auto twin = std::make_unique<Entity>(
                ContentId::create(), worldIndexEntity(p, u"Birch"_qs)->categoryId(), u" birch"_qs);
            worldIndexPush(p, std::make_unique<iw::core::content::AddObjectCommand>(&p.project(), std::move(twin)));
        },
        true },
    { "removal",
        [](McpProject &p) {
            worldIndexPush(p,
                std::make_unique<iw::core::content::RemoveObjectCommand>(
                    &p.project(), worldIndexEntity(p, u"Birch"_qs)->id()));
        },
        true },
    { "more changes between two calls than the journal keeps",
        [](McpProject &p) {
            Entity *ash = worldIndexEntity(p, u"Ash"_qs);
            Entity *cedar = worldIndexEntity(p, u"Cedar"_qs);
            // Two objects in turn, as repeats of one are noted once.
            for (std::size_t i = 0; i <= iw::core::content::ObjectChangeLog::journalLimit; ++i) {
                // The loop runs journalLimit + 1 times with two changes a pass, so a limit of 4
                // would meet 10 changes. The number in the text makes each value a new one.
                ash->setName(QStringLiteral("Ash %1").arg(i));
                cedar->setAliases({ QStringLiteral("Cedar %1").arg(i) });
            }
            // The names left by the loop, such as "Ash 3", are not among those asked. These last
            // values are, so an index that lost track gives a visibly wrong answer.
            ash->setName(u"Rowan"_qs);
            cedar->setAliases({ u"Vault"_qs });
        },
        false },
    { "replaced by a document of the same id",
        [](McpProject &p) {
            // The id is copied before the removal, for the entity leaves the project with the next
            // command while its id is used again.
            const ContentId id = worldIndexEntity(p, u"Birch"_qs)->id();
            worldIndexPush(p, std::make_unique<iw::core::content::RemoveObjectCommand>(&p.project(), id));
            // The id now belongs to another kind of object, which entitiesOnly must no longer
            // return. Its title is also that of the prepared letter, so two documents answer to
            // "Letter".
            worldIndexPush(p,
                std::make_unique<iw::core::content::AddObjectCommand>(&p.project(),
                    std::make_unique<iw::core::document::Document>(
                        id, iw::core::document::DocumentKind::note, u"Letter"_qs)));
        },
        true },
    { "replaced by an entity of the same id",
        [](McpProject &p) {
            const Entity *birch = worldIndexEntity(p, u"Birch"_qs);
            const ContentId id = birch->id();
            // Built while Birch is still in the project, since its category is read here. The id
            // stays and the old name lives on as an alias, so only the address tells the new
            // entity from the old.
            auto twin = std::make_unique<Entity>(id, birch->categoryId(), u"Rowan"_qs);
            twin->setAliases({ u"Birch"_qs });
            worldIndexPush(p, std::make_unique<iw::core::content::RemoveObjectCommand>(&p.project(), id));
            worldIndexPush(p, std::make_unique<iw::core::content::AddObjectCommand>(&p.project(), std::move(twin)));
        },
        true },
    { "library remount", [](McpProject &p) { worldIndexMountLibrary(p); }, false },
    { "library remounted after its twin went",
        [](McpProject &p) {
            worldIndexMountLibrary(p);
            // Nothing is asked between mounting and unmounting, so the resolvers meet both at once
            // and must not keep any object of the library that has gone.
            worldIndexPush(p,
                std::make_unique<iw::core::project::SetLibraryMountsCommand>(
                    &p.project(), std::vector<iw::core::project::LibraryMount> {}));
            ASSERT_TRUE(p.workspace().remountLibraries().ok());
        },
        false },
    { "a project entity taking a library entity's id",
        [](McpProject &p) {
            worldIndexMountLibrary(p);
            const Project &library = *p.workspace().libraries().libraries().front().project;
            const Entity *keeper = iw::test::entityNamed(library, u"Lore Keeper"_qs);
            ASSERT_NE(keeper, nullptr);
            // The project and the library now both hold this id under different names. The walk
            // takes whatever findObject gives for it, and the resolvers have to agree, also after
            // undo has taken the project's entity away again.
            auto shadow = std::make_unique<Entity>(keeper->id(), keeper->categoryId(), u"Rowan"_qs);
            worldIndexPush(p, std::make_unique<iw::core::content::AddObjectCommand>(&p.project(), std::move(shadow)));
        },
        true },
    { "reload after another program renamed",
        [](McpProject &p) {
            {
                // A second workspace on the same folder plays the other program; the block closes
                // it before the reload.
                auto other = iw::app::workspace::Workspace::open(p.folder());
                ASSERT_TRUE(other.ok());
                iw::test::entityNamed(other.value()->project(), u"Ash"_qs)->setName(u"Lore Keeper"_qs);
                // The setter does not go through the undo stack, so the workspace is told of the
                // change before saving.
                other.value()->markModified();
                ASSERT_TRUE(other.value()->save().ok());
            }
            // Until this call the open project still has its Ash. Afterwards the answers must
            // point at the objects the project holds after reloading.
            ASSERT_TRUE(p.workspace().reloadFromDisk().ok());
        },
        false },
};

} // namespace

// The world resolvers and the entity duplicate test answer from the name
// index; after every kind of change, its undo and its redo they must answer
// exactly as a walk over the objects would, ambiguity lists in their order.
TEST(WorldNameIndex, AnswersAsTheScanAfterEveryChange)
{
    for (const WorldIndexChange &c : kWorldIndexChanges) {
        SCOPED_TRACE(c.name);
        // A new project for each row keeps the changes from adding up, so a row can rely on the
        // prepared names.
        McpProject p(worldIndexPrepare);
        // Asked before the change, so a stale answer would show.
        expectWorldIndexMatchesScan(p, "before");
        c.change(p);
        expectWorldIndexMatchesScan(p, "after the change");
        if (!c.undoable)
            continue;
        // One step only. A row that pushed a removal and then an addition under the same id is
        // compared here with the addition taken back and the removal still in force.
        p.workspace().undoStack().undo();
        expectWorldIndexMatchesScan(p, "after undo");
        p.workspace().undoStack().redo();
        expectWorldIndexMatchesScan(p, "after redo");
    }
}
