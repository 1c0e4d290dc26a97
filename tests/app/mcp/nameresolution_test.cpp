/*
 * Checks how names given by a client are turned into objects of the open project or its mounted
 * libraries, and which message comes back when that is refused. A shared fixture holds twins,
 * excluded, locked and shadowed objects, and a table of resolver calls runs against it. The second
 * half deals with the indexes behind the lookups: it asks once to fill them, changes objects
 * directly or through the undo stack, and asks again. There the expected answers come from plain
 * walks over the objects, so an index that lags behind its project shows up as a difference.
 */
#include "app/mcp/framework/nameresolution.h"

#include "app/content/displayname.h"
#include "app/index/projectindex.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/chart/chart.h"
#include "core/conlang/language.h"
#include "core/content/objectchangelog.h"
#include "core/content/objectcommands.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/map/map.h"
#include "core/map/mapcommands.h"
#include "core/media/media.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/task/task.h"
#include "core/timeline/timeline.h"

#include "support/orderedid.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

using namespace iw::app::mcp;
using iw::core::content::ContentObject;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::test::orderedId;

namespace {

// The project takes ownership and the returned pointer is a plain view into it. The static_cast is
// sound because the object was created as a T on the same line. The number fixes the id, which
// lets tests place objects in a known order or give two projects the same id.
template <typename T, typename... Args> T *addTo(Project &project, int id, Args &&...args)
{
    return static_cast<T *>(project.addObject(std::make_unique<T>(orderedId(id), std::forward<Args>(args)...)));
}

// The category is a fresh id that belongs to no category set up here; name lookup does not need
// one.
Entity *addEntity(Project &project, int id, const QString &name, std::set<QString> aliases = {})
{
    Entity *entity = addTo<Entity>(project, id, CategoryId::create(), name);
    entity->setAliases(std::move(aliases));
    return entity;
}

// A project with a twin, an excluded and a locked object of several kinds,
// and two libraries: "Lore", and one mounted without a name.
struct NameFixture
{
    // Has to stay the first member: members are initialised in declaration order, and those below
    // add objects to this workspace's project.
    iw::app::workspace::Workspace workspace { std::make_unique<Project>(), QString() };
    Project &project = workspace.project();
    iw::core::map::Map *keep = addTo<iw::core::map::Map>(project, 1, u"The Keep"_qs);
    iw::core::conlang::Language *elvish = addTo<iw::core::conlang::Language>(project, 6, u"Elvish"_qs);
    iw::core::chart::Chart *lockedChart = addTo<iw::core::chart::Chart>(project, 9, u"Locked Chart"_qs);
    iw::core::document::Document *lockedDocument
        = addTo<iw::core::document::Document>(project, 20, iw::core::document::DocumentKind::prose, u"Sealed"_qs);
    // This item and the next differ in caption alone; the second has an empty one, so that a blank
    // name has something to match.
    iw::core::media::Media *harbour
        = addTo<iw::core::media::Media>(project, 10, iw::core::media::MediaKind {}, u"Harbour at dawn"_qs);
    iw::core::media::Media *uncaptioned
        = addTo<iw::core::media::Media>(project, 11, iw::core::media::MediaKind {}, QString());
    Entity *aria = addEntity(project, 12, u"Aria"_qs, { u"The Singer"_qs });
    Entity *bram = addEntity(project, 13, u"Bram"_qs);
    // Set in the constructor, because the library that holds this entity does not exist until
    // then.
    Entity *castellan = nullptr;

    // Adds the objects that no test needs a pointer to, then the two libraries. The ids matter:
    // the resolver table expects matches in id order, and a few ids recur on purpose in a library
    // or in later tests.
    NameFixture()
    {
        addTo<iw::core::document::Document>(project, 2, iw::core::document::DocumentKind::prose, u"Chapter 1"_qs);
        // Differs from the document above in case and a trailing blank, so both answer to 'Chapter
        // 1', while the message must still show them as stored.
        addTo<iw::core::document::Document>(project, 3, iw::core::document::DocumentKind::note, u"chapter 1 "_qs);
        auto *planned = addTo<iw::core::task::Task>(project, 4, u"Outline"_qs);
        planned->setBoard(u"Tasks"_qs);
        planned->setStatus(u"To Do"_qs);
        auto *loose = addTo<iw::core::task::Task>(project, 5, u"Outline"_qs);
        // An empty board is what the ambiguity message shows as "(default)".
        loose->setBoard(QString());
        loose->setStatus(u"Done"_qs);
        // A twin of the usable Elvish above. Being excluded, it must not make that name ambiguous.
        addTo<iw::core::conlang::Language>(project, 7, u"elvish"_qs)->setAiExcluded(true);
        // Has no usable twin, unlike the one above, so looking it up leaves nothing but an
        // excluded match.
        addTo<iw::core::conlang::Language>(project, 8, u"Dwarvish"_qs)->setAiExcluded(true);
        lockedChart->setLocked(true);
        lockedDocument->setLocked(true);
        addTo<iw::core::timeline::Timeline>(project, 14, u"Ages"_qs);
        addTo<iw::core::timeline::Timeline>(project, 15, u"AGES"_qs);
        // The Lore library gets a usable sheet of this name below. The pair shows whether a lookup
        // stops at the excluded object or goes on to the library.
        addTo<iw::core::spreadsheet::Spreadsheet>(project, 16, u"Secret Sheet"_qs)->setAiExcluded(true);
        addEntity(project, 17, u"Shade"_qs)->setAiExcluded(true);
        addEntity(project, 18, u"Rook"_qs);
        // The alias clashes with the name of entity 18, so 'Rook' finds two entities by different
        // routes.
        addEntity(project, 19, u"Castle"_qs, { u"rook"_qs });

        auto lore = std::make_unique<Project>();
        addTo<iw::core::chart::Chart>(*lore, 101, u"Star Chart"_qs);
        // The pointer stays valid when lore is moved into the mount, since moving a unique_ptr
        // does not move the object it owns.
        castellan = addEntity(*lore, 102, u"Castellan"_qs, { u"Keeper"_qs, u"Warden"_qs });
        // Takes the id of Bram in the open project. Lookups across both must treat it as hidden
        // behind that one, so its own name finds nothing.
        addEntity(*lore, 13, u"Bram of the library"_qs);
        addTo<iw::core::spreadsheet::Spreadsheet>(*lore, 103, u"Secret Sheet"_qs);
        mount(std::move(lore), u"Lore"_qs);
        auto unnamed = std::make_unique<Project>();
        addTo<iw::core::map::Map>(*unnamed, 201, u"Far Realm"_qs);
        // The missing name matters: a refusal that points to a library has to name it, and for
        // this one the resolver is expected to say that no such map exists.
        mount(std::move(unnamed), QString());
    }

    // Puts an in-memory project straight into the list of libraries, with no loading from disk.
    // Libraries are appended, so the order of the calls is the mount order that some tests rely
    // on.
    void mount(std::unique_ptr<Project> library, const QString &name)
    {
        iw::app::library::MountedLibrary mounted;
        mounted.project = std::move(library);
        mounted.name = name;
        mounted.folder = u"/nonexistent/"_qs + name;
        workspace.libraries().libraries().push_back(std::move(mounted));
    }
};

// A row sets either found or error. An empty found means that a refusal is expected, so a row
// meant to succeed must supply the function.
struct ResolverCase
{
    const char *name;
    // Takes the fixture as a parameter because the table is built before any test runs, when no
    // fixture exists yet.
    std::function<const ContentObject *(const NameFixture &, QString &error)> resolve;
    // The object found, or null with the message.
    std::function<const ContentObject *(const NameFixture &)> found;
    QString error;
};

// Names for the refuse argument of the resolvers. With kChange, a locked object or a sole excluded
// match is refused with its own message; with kRead, the locked one is returned and the excluded
// one is treated as not there.
constexpr bool kRead = false;
constexpr bool kChange = true;

// The object a resolver found, or null with its message in error (left
// alone on success).
template <typename T>
const ContentObject *foundOrMessage(const iw::core::foundation::Result<T *> &resolved, QString &error)
{
    // Converting T * to the common base lets resolvers for different kinds share one table.
    if (resolved)
        return *resolved;
    error = resolved.message();
    return nullptr;
}

// Builds a table entry around resolveOwnByName, which also looks at the libraries to explain a
// miss. The lambda copies the two pointers, which is fine for the string literals used here but
// would not be for temporary text.
template <typename T> auto own(const char *kindWord, const char *name, bool refuse)
{
    return [=](const NameFixture &f, QString &error) -> const ContentObject * {
        return foundOrMessage(
            resolveOwnByName<T>(f.workspace, QString::fromUtf8(kindWord), QString::fromUtf8(name), refuse), error);
    };
}

// The same for resolveByName. Note that it takes the name before the kind word, the reverse of
// resolveOwnByName; both are strings, so a swap would compile and show up just in the messages.
template <typename T> auto inProject(const char *kindWord, const char *name, bool refuse)
{
    return [=](const NameFixture &f, QString &error) -> const ContentObject * {
        return foundOrMessage(
            resolveByName<T>(f.workspace, QString::fromUtf8(name), QString::fromUtf8(kindWord), refuse), error);
    };
}

// Entities have no kind word and no refuse flag here, and they may be found in a library as well
// as in the project.
auto entityCalled(const char *name)
{
    return [=](const NameFixture &f, QString &error) -> const ContentObject * {
        return foundOrMessage(resolveEntityByName(f.workspace, QString::fromUtf8(name)), error);
    };
}

// Matching ignores case and outer blanks but not inner ones: '  the keep ' finds 'The Keep', 'The
// Keep' does not. Most refusals quote the name as the client typed it, as in 'star chart', while
// the one for a lock quotes the stored name, as in 'Locked Chart' for 'locked chart'.
const ResolverCase kResolverCases[] = {
    { "blanks around and another case", own<iw::core::map::Map>("map", "  the keep ", kRead),
        [](const NameFixture &f) { return f.keep; }, {} },
    { "two inner blanks", own<iw::core::map::Map>("map", "The  Keep", kChange), {},
        u"No map named 'The  Keep' exists."_qs },
    { "several documents listed as stored, in id order",
        inProject<iw::core::document::Document>("document", "Chapter 1", kRead), {},
        u"The name 'Chapter 1' matches 2 documents: 'Chapter 1'; 'chapter 1 '. Make the name unique in the desktop "
        "app, or use a more specific name."_qs },
    { "several tasks listed with board and status", inProject<iw::core::task::Task>("task", "outline", kChange), {},
        u"The name 'outline' matches 2 tasks: 'Outline' (board Tasks, status To Do); 'Outline' (board (default), "
        "status Done). Make the name unique in the desktop app, or use a more specific name."_qs },
    { "excluded twin", inProject<iw::core::conlang::Language>("language", "ELVISH", kChange),
        [](const NameFixture &f) { return f.elvish; }, {} },
    { "only excluded, read", inProject<iw::core::conlang::Language>("language", "Dwarvish", kRead), {},
        u"No language named 'Dwarvish' exists."_qs },
    { "only excluded, change", inProject<iw::core::conlang::Language>("language", "Dwarvish", kChange), {},
        u"'Dwarvish' is excluded from AI and cannot be changed."_qs },
    // The library's usable twin is not consulted once the project's own
    // object is refused as excluded.
    { "own only excluded, change", own<iw::core::spreadsheet::Spreadsheet>("spreadsheet", "secret sheet", kChange), {},
        u"'secret sheet' is excluded from AI and cannot be changed."_qs },
    { "own only excluded, read falls through to the library",
        own<iw::core::spreadsheet::Spreadsheet>("spreadsheet", "secret sheet", kRead), {},
        u"'secret sheet' lives in the mounted library 'Lore'; this server works on the open project's own "
        "content."_qs },
    { "library only, read", own<iw::core::chart::Chart>("chart", "star chart", kRead), {},
        u"'star chart' lives in the mounted library 'Lore'; this server works on the open project's own content."_qs },
    { "library only, change", own<iw::core::chart::Chart>("chart", "Star Chart", kChange), {},
        u"'Star Chart' lives in the mounted library 'Lore'; this server works on the open project's own content."_qs },
    { "library mounted without a name", own<iw::core::map::Map>("map", "Far Realm", kRead), {},
        u"No map named 'Far Realm' exists."_qs },
    { "own ambiguity by count", own<iw::core::timeline::Timeline>("timeline", "ages", kRead), {},
        u"2 different timelines are named 'ages'; this tool cannot tell them apart -- rename one in Inkwarden and "
        "retry."_qs },
    { "locked, read", own<iw::core::chart::Chart>("chart", "locked chart", kRead),
        [](const NameFixture &f) { return f.lockedChart; }, {} },
    { "locked, change, named as stored", own<iw::core::chart::Chart>("chart", "locked chart", kChange), {},
        u"'Locked Chart' is locked. Only the person writing it can unlock it, from the app -- there is no tool for "
        "that."_qs },
    { "locked document, change", inProject<iw::core::document::Document>("document", "sealed", kChange), {},
        u"'Sealed' is locked. Only the person writing it can unlock it, from the app -- there is no tool for "
        "that."_qs },
    { "media by caption", own<iw::core::media::Media>("media item", "HARBOUR AT DAWN", kChange),
        [](const NameFixture &f) { return f.harbour; }, {} },
    { "blank name finds the uncaptioned media item", own<iw::core::media::Media>("media item", "  ", kRead),
        [](const NameFixture &f) { return f.uncaptioned; }, {} },
    { "entity by alias", entityCalled("the singer"), [](const NameFixture &f) { return f.aria; }, {} },
    { "entity by alias in a library", entityCalled(" WARDEN"), [](const NameFixture &f) { return f.castellan; }, {} },
    { "id in project and library: the project's object", entityCalled("bram"),
        [](const NameFixture &f) { return f.bram; }, {} },
    { "id in project and library: the shadowed name", entityCalled("Bram of the library"), {},
        u"No entity named 'Bram of the library' exists."_qs },
    { "excluded entity", entityCalled("shade"), {}, u"'shade' is excluded from AI and cannot be used here."_qs },
    { "two entities, by name and by alias", entityCalled("Rook"), {},
        u"'Rook' matches 2 entities; this tool cannot tell them apart -- rename one, or address it by a unique "
        "alias."_qs },
};

} // namespace

// One const fixture serves all rows, so no row can depend on what an earlier one did to the
// objects.
TEST(NameResolution, ResolvesOrRefusesWithTheTextForTheClient)
{
    const NameFixture fixture;
    for (const ResolverCase &c : kResolverCases) {
        SCOPED_TRACE(c.name);
        // A marker that no resolver message equals. It shows that a successful lookup leaves the
        // error text alone instead of clearing it.
        const QString untouched = u"untouched"_qs;
        QString error = untouched;
        const ContentObject *found = c.resolve(fixture, error);
        // Tests whether the std::function holds anything, which decides between the two kinds of
        // row; the function is called on the next line.
        if (c.found) {
            EXPECT_EQ(found, c.found(fixture));
            EXPECT_EQ(error, untouched);
        } else {
            EXPECT_EQ(found, nullptr);
            EXPECT_EQ(error, c.error);
        }
    }
}

// A name check before creating or renaming has to see more than a lookup does: an excluded object
// still occupies its name. The last argument is the object being renamed, which must not block
// itself.
TEST(NameResolution, NameTakenCountsExcludedObjectsButNotTheExceptedOne)
{
    NameFixture fixture;
    using iw::core::conlang::Language;
    const iw::app::workspace::Workspace &workspace = fixture.workspace;
    EXPECT_TRUE(nameTaken<Language>(workspace, u" dwarvish"_qs, nullptr)); // excluded counts
    EXPECT_TRUE(nameTaken<Language>(workspace, u"Elvish"_qs, fixture.elvish)); // the excluded twin
    // The Keep is the sole map of this name, so leaving it out frees the name. The next line asks
    // the same with nothing left out and gets the opposite answer.
    EXPECT_FALSE(nameTaken<iw::core::map::Map>(fixture.workspace, u"the keep"_qs, fixture.keep));
    EXPECT_TRUE(nameTaken<iw::core::map::Map>(fixture.workspace, u"the keep"_qs, nullptr));
    EXPECT_FALSE(nameTaken<iw::core::map::Map>(fixture.workspace, u"Far Realm"_qs, nullptr)); // libraries do not
    EXPECT_FALSE(nameTaken<iw::core::chart::Chart>(workspace, u"The Keep"_qs, nullptr)); // another kind
}

// Two libraries hold a 'Star Chart': Lore a usable one, and Atlas, mounted last, an excluded one.
// 'Moon Chart' exists as an excluded object alone.
TEST(NameResolution, LibraryHoldingNameIgnoresExclusionAndFollowsMountOrder)
{
    NameFixture fixture;
    auto second = std::make_unique<Project>();
    addTo<iw::core::chart::Chart>(*second, 301, u"Star Chart"_qs)->setAiExcluded(true);
    addTo<iw::core::chart::Chart>(*second, 302, u"Moon Chart"_qs)->setAiExcluded(true);
    // Comes third, after the two libraries mounted by the fixture's constructor.
    fixture.mount(std::move(second), u"Atlas"_qs);
    // Both libraries match, and the one mounted first wins.
    EXPECT_EQ(libraryHoldingName<iw::core::chart::Chart>(fixture.workspace, u"star chart"_qs), u"Lore"_qs);
    // The sole match is excluded, yet the library is still reported.
    EXPECT_EQ(libraryHoldingName<iw::core::chart::Chart>(fixture.workspace, u"Moon Chart"_qs), u"Atlas"_qs);
    // A name held by no library gives an empty string, so an empty result stands for "not found".
    EXPECT_EQ(libraryHoldingName<iw::core::chart::Chart>(fixture.workspace, u"Sun Chart"_qs), QString());
}

// The same text is the citation key of one source and, in other case, the title of another. The
// key accessor passed to findByName decides which of them is seen.
TEST(NameResolution, SourcesAreFoundByEitherKey)
{
    iw::app::workspace::Workspace workspace;
    Project &project = workspace.project();
    using iw::core::research::Source;
    auto *cited = addTo<Source>(project, 1, iw::core::research::SourceType {}, u"On Ships"_qs);
    cited->setCitationKey(u"ships1990"_qs);
    // Excluded, so a search by title reports it through the flag and not in the list.
    auto *hidden = addTo<Source>(project, 2, iw::core::research::SourceType {}, u"Ships1990"_qs);
    hidden->setAiExcluded(true);
    bool excludedSeen = false;
    // By nameKey the text matches the citation key of the first source. The flag stays false,
    // which shows that the title of the hidden source was not looked at.
    EXPECT_EQ(findByName<Source>(workspace, u"SHIPS1990"_qs, &nameKey, &excludedSeen), std::vector<Source *> { cited });
    EXPECT_FALSE(excludedSeen);
    // By title the text matches the hidden source alone: the list is empty, and the flag tells
    // "excluded" apart from "not there".
    EXPECT_EQ(findByName<Source>(workspace, u"ships1990"_qs, &sourceTitleKey, &excludedSeen), std::vector<Source *> {});
    EXPECT_TRUE(excludedSeen);
    // This search meets no excluded match, but the flag still holds true from the one before. A
    // caller that wants an answer for a single search must set it to false first.
    EXPECT_EQ(
        findByName<Source>(workspace, u"on ships"_qs, &sourceTitleKey, &excludedSeen), std::vector<Source *> { cited });
    EXPECT_TRUE(excludedSeen); // never reset
}

// Three outcomes are kept apart: a name, an empty string for a null id or an excluded object, and
// "(missing)" for an id that leads to no entity. An excluded language gives the empty string
// although a map gives "(missing)", so exclusion is judged before kind.
TEST(NameResolution, EntityDisplayNames)
{
    NameFixture fixture;
    const struct
    {
        const char *name;
        ContentId id;
        QString shown;
    } cases[] = {
        { "null id", ContentId(), QString() },
        { "entity of the project", fixture.aria->id(), u"Aria"_qs },
        { "entity of a library", fixture.castellan->id(), u"Castellan"_qs },
        { "id in both: the project's name", orderedId(13), u"Bram"_qs },
        { "excluded entity", orderedId(17), QString() },
        { "excluded object of another kind", orderedId(7), QString() },
        { "deleted entity", orderedId(999), u"(missing)"_qs },
        { "a map's id", fixture.keep->id(), u"(missing)"_qs },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(entityDisplayName(fixture.workspace, c.id), c.shown);
    }
}

// Chained calls of QString::arg would treat a %1 or %2 inside an inserted name as a further
// placeholder. Names that consist of such markers must come through unchanged.
TEST(NameResolution, PlaceholdersInNamesAreNotExpandedAgain)
{
    EXPECT_EQ(aiExcludedMessage(u"%2 and %1"_qs), u"'%2 and %1' is excluded from AI and cannot be changed."_qs);
    EXPECT_EQ(lockedObjectMessage(u"%1%2"_qs),
        u"'%1%2' is locked. Only the person writing it can unlock it, from the app -- there is no tool for that."_qs);
}

// The resolvers answer from indexes kept between calls; after every kind of
// change they must answer exactly as a fresh walk over the objects would.
TEST(NameResolutionIndex, AnswersFollowEveryChange)
{
    using iw::app::mcp::resolveEntityByName;
    using iw::app::mcp::resolveOwnByName;
    // Starts from an empty project instead of the fixture, so the steps below deal with one map
    // and one entity and a single change decides the answer.
    iw::app::workspace::Workspace workspace { std::make_unique<Project>(), QString() };
    Project &project = workspace.project();
    iw::core::undo::UndoStack &stack = workspace.undoStack();
    auto *keep = static_cast<iw::core::map::Map *>(
        project.addObject(std::make_unique<iw::core::map::Map>(ContentId::create(), QStringLiteral("The Keep"))));
    auto *ash = static_cast<iw::core::entity::Entity *>(project.addObject(
        std::make_unique<iw::core::entity::Entity>(ContentId::create(), CategoryId(), QStringLiteral("Ash"))));

    // Gives null both when nothing matches and when several do, so the steps can use one flag for
    // the two.
    const auto mapNamed = [&](const char *name) -> const iw::core::map::Map * {
        const auto found
            = resolveOwnByName<iw::core::map::Map>(workspace, QStringLiteral("map"), QString::fromUtf8(name), false);
        return found ? *found : nullptr;
    };
    const auto entityNamed = [&](const char *name) -> const Entity * {
        const auto found = resolveEntityByName(workspace, QString::fromUtf8(name));
        return found ? *found : nullptr;
    };
    // Asked before any change so that the indexes are filled; otherwise the first step would build
    // them fresh and could not reveal a stale entry.
    EXPECT_EQ(mapNamed("the keep"), keep);
    EXPECT_EQ(entityNamed("ash"), ash);

    // The change is followed by one map lookup and one entity lookup. Both are asked at every
    // step, so a change to one kind that disturbs the other is caught too.
    struct IndexStep
    {
        const char *name;
        std::function<void()> change;
        const char *mapName;
        bool mapFound;
        const char *entityName;
        bool entityFound;
    };
    ContentId added;
    // The rows run in order on the same workspace and build on one another: the exclusion stays in
    // force, which is why 'the grey' is not found in the later rows, and the undo rows take back
    // the push just before them.
    const IndexStep steps[] = {
        { "rename the map",
            [&] { stack.push(std::make_unique<iw::core::map::SetMapTitleCommand>(keep, QStringLiteral("The Tower"))); },
            "the keep", false, "ash", true },
        { "the new name", [] {}, "THE TOWER", true, "ash", true },
        { "undo the rename", [&] { stack.undo(); }, "the keep", true, "ash", true },
        { "give an alias",
            [&] {
                // The command sets the whole alias set. The entity is now reachable as 'the grey'
                // as well as 'ash'.
                stack.push(std::make_unique<iw::core::entity::SetEntityAliasesCommand>(
                    ash, std::set<QString> { QStringLiteral("The Grey") }));
            },
            "the keep", true, "the grey", true },
        { "exclude the entity",
            [&] { stack.push(std::make_unique<iw::core::content::SetAiExclusionCommand>(ash, true)); }, "the keep",
            true, "ash", false },
        { "a second map of the name",
            [&] {
                // With its trailing blank ignored, the name equals that of the first map. The
                // lookup then has two candidates and is refused, hence mapFound is false although
                // both maps exist.
                auto twin = std::make_unique<iw::core::map::Map>(ContentId::create(), QStringLiteral("the keep "));
                added = twin->id();
                stack.push(std::make_unique<iw::core::content::AddObjectCommand>(&project, std::move(twin)));
            },
            "the keep", false, "the grey", false },
        { "undo the twin", [&] { stack.undo(); }, "the keep", true, "the grey", false },
        { "remove the map",
            [&] { stack.push(std::make_unique<iw::core::content::RemoveObjectCommand>(&project, keep->id())); },
            "the keep", false, "the grey", false },
    };
    for (const IndexStep &step : steps) {
        SCOPED_TRACE(step.name);
        // The change has to come before the lookups; the lookups of the previous step left the
        // indexes filled with the state before it.
        step.change();
        // Compares presence and not the pointer, which also suits the last step, where the map has
        // left the project.
        EXPECT_EQ(mapNamed(step.mapName) != nullptr, step.mapFound);
        EXPECT_EQ(entityNamed(step.entityName) != nullptr, step.entityFound);
    }
}

namespace {

// The objects of kind T of the project whose key matches, as a walk finds
// them: what findByName must answer.
template <typename T> std::vector<T *> nameWalk(const Project &project, const QString &name, bool *excludedSeen)
{
    std::vector<T *> found;
    for (const auto &[id, object] : project.objects()) {
        // Picks out the kind by dynamic type; for an object of another kind the cast gives null
        // and it is skipped.
        T *typed = dynamic_cast<T *>(object.get());
        // Both sides are normalised, so the walk follows the same rule of equality that the index
        // key is built with.
        if (!typed || normalisedName(nameKey(*typed)) != normalisedName(name))
            continue;
        // An excluded match is reported but not listed, which keeps "excluded" distinct from "no
        // match".
        if (typed->isAiExcluded())
            *excludedSeen = true;
        else
            found.push_back(typed);
    }
    return found;
}

// The objects of the project and its libraries answering to the name by
// display name or alias, in the order of a walk: what namedWorldObjects must
// list.
std::vector<ContentObject *> worldNameWalk(const iw::app::workspace::Workspace &workspace, const QString &name)
{
    // The name is normalised once, outside the loop, and compared with the normalised form of each
    // display name and alias.
    const QString key = normalisedName(name);
    std::vector<ContentObject *> found;
    const iw::app::library::MountedLibraries &libraries = workspace.libraries();
    for (const ContentId &id : libraries.allObjects(workspace.project())) {
        // Goes back from id to object through the libraries' own lookup, so which object wins when
        // the project and a library share an id is not decided here.
        ContentObject *object = libraries.findObject(workspace.project(), id);
        bool matches = normalisedName(iw::app::content::displayName(object)) == key;
        if (const auto *entity = dynamic_cast<const Entity *>(object)) {
            // Folding the aliases into one flag makes sure an entity is listed once, even if its
            // name and an alias, or two aliases, match together.
            for (const QString &alias : entity->aliases())
                matches = matches || normalisedName(alias) == key;
        }
        // Excluded objects are listed too, so namedWorldObjects is expected to hold them and leave
        // the refusal to its callers.
        if (matches)
            found.push_back(object);
    }
    return found;
}

// The index's list for the project (the open one or a library's) and, for
// the open project, findByName, against the walk.
template <typename T>
void expectKindMatchesWalk(const iw::app::workspace::Workspace &workspace, const Project &project, const QString &name)
{
    // The index wants the name already normalised, while findByName below takes it raw. The
    // static_cast picks the nameKey meant for T, since an overloaded name cannot be passed to a
    // template otherwise.
    const std::vector<T *> *indexed
        = workspace.index().objectsNamed<T>(project, normalisedName(name), static_cast<NameKeyAccessor<T>>(&nameKey));
    std::vector<T *> usable;
    bool indexedExcluded = false;
    // A null list means that there are no objects of this name and is treated as an empty one. The
    // index lists excluded objects along with usable ones, so they are separated here to match the
    // form of the walk.
    for (T *object : indexed ? *indexed : std::vector<T *> {}) {
        if (object->isAiExcluded())
            indexedExcluded = true;
        else
            usable.push_back(object);
    }
    bool walkedExcluded = false;
    // Compares the vectors whole, so the order of the matches counts as well as the set. The type
    // name in the message tells which of the kinds failed.
    EXPECT_EQ(usable, nameWalk<T>(project, name, &walkedExcluded)) << typeid(T).name();
    EXPECT_EQ(indexedExcluded, walkedExcluded) << typeid(T).name();
    // findByName takes the workspace and not a project, so it can be compared for the open project
    // alone.
    if (&project != &workspace.project())
        return;
    bool excludedSeen = false;
    // The answer is compared with the list from the index, already checked against the walk above,
    // so a failure here alone points to findByName and not to the index.
    EXPECT_EQ(findByName<T>(workspace, name, static_cast<NameKeyAccessor<T>>(&nameKey), &excludedSeen), usable)
        << typeid(T).name();
    EXPECT_EQ(excludedSeen, walkedExcluded) << typeid(T).name();
}

// Compares every listed name for several kinds, in the open project and in the Lore library, and
// then in the list that spans both. Asking also brings the indexes up to date, so a call before a
// change is what makes a later stale answer possible.
void expectNameIndexesMatchWalk(NameFixture &f, const char *when)
{
    SCOPED_TRACE(when);
    // Holds the names from before and after the changes in the journal table, such as 'The Keep'
    // and 'the keep 2', plus 'Nobody', which matches nothing. A new case with another name should
    // add it here, or its effect goes unchecked.
    const QString names[] = { u"The Keep"_qs, u"the keep 2"_qs, u"Chapter 1"_qs, u"Elvish"_qs, u"Ages"_qs, u"Aria"_qs,
        u"The Singer"_qs, u"Bram"_qs, u"Bram of the library"_qs, u"Castellan"_qs, u"Keeper"_qs, u"Rowan"_qs,
        u"Far Realm"_qs, u"Outline"_qs, u"Nobody"_qs };
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        for (const Project *project : { &f.project, f.workspace.libraries().libraries().front().project.get() }) {
            expectKindMatchesWalk<iw::core::map::Map>(f.workspace, *project, name);
            expectKindMatchesWalk<iw::core::document::Document>(f.workspace, *project, name);
            expectKindMatchesWalk<iw::core::conlang::Language>(f.workspace, *project, name);
            expectKindMatchesWalk<iw::core::timeline::Timeline>(f.workspace, *project, name);
            expectKindMatchesWalk<iw::core::task::Task>(f.workspace, *project, name);
        }
        // Null again stands for no match. Names here include aliases, which is how 'The Singer' or
        // 'Keeper' find an entity.
        const std::vector<ContentObject *> *named = namedWorldObjects(f.workspace, normalisedName(name));
        EXPECT_EQ(named ? *named : std::vector<ContentObject *> {}, worldNameWalk(f.workspace, name));
    }
}

// Relies on Lore being the first library mounted by the fixture.
Project &loreOf(NameFixture &f)
{
    return *f.workspace.libraries().libraries().front().project;
}

// Set undoable only where the change goes through the undo stack; a change made directly on the
// objects leaves nothing there to take back.
struct JournalCase
{
    const char *name;
    std::function<void(NameFixture &)> change;
    bool undoable;
};

const JournalCase kJournalCases[] = {
    { "more changes between two calls than the journal keeps",
        [](NameFixture &f) {
            // Two objects in turn, as repeats of one are noted once.
            for (std::size_t i = 0; i <= iw::core::content::ObjectChangeLog::journalLimit; ++i) {
                // The loop runs journalLimit + 1 times with two changes a round: a limit of 100
                // would give 202 changes. An index that asks afterwards can no longer learn from
                // the journal all that happened and has to rebuild.
                f.keep->setTitle(QStringLiteral("Keep %1").arg(i));
                f.bram->setName(QStringLiteral("Bram %1").arg(i));
            }
            // The final names are among those compared later; the numbered ones are not, so
            // without these lines the check would see just that the old names are gone.
            f.keep->setTitle(u"The Keep 2"_qs);
            f.bram->setName(u"Rowan"_qs);
        },
        false },
    { "replaced by an object of the same kind and id",
        [](NameFixture &f) {
            // Copied before the removal, as the new object has to take over the same id.
            const ContentId id = f.keep->id();
            f.workspace.undoStack().push(std::make_unique<iw::core::content::RemoveObjectCommand>(&f.project, id));
            // The id is the same before and after while the name changes from 'The Keep' to 'Far
            // Realm', so an index that merely checks whether the id still exists would keep the
            // old entry.
            f.workspace.undoStack().push(std::make_unique<iw::core::content::AddObjectCommand>(
                &f.project, std::make_unique<iw::core::map::Map>(id, u"Far Realm"_qs)));
        },
        true },
    { "replaced by an object of another kind with the same id",
        [](NameFixture &f) {
            const ContentId id = f.keep->id();
            f.workspace.undoStack().push(std::make_unique<iw::core::content::RemoveObjectCommand>(&f.project, id));
            // Name and id both stay the same and just the kind differs. The map index must drop
            // the entry and the document index must gain it.
            f.workspace.undoStack().push(std::make_unique<iw::core::content::AddObjectCommand>(&f.project,
                std::make_unique<iw::core::document::Document>(
                    id, iw::core::document::DocumentKind::prose, u"The Keep"_qs)));
        },
        true },
    { "created",
        [](NameFixture &f) {
            // Joins 'Ages' and 'AGES' under the same normalised name. Id 30 is not used by the
            // fixture, so nothing is replaced.
            f.workspace.undoStack().push(std::make_unique<iw::core::content::AddObjectCommand>(
                &f.project, std::make_unique<iw::core::timeline::Timeline>(orderedId(30), u"ages "_qs)));
        },
        true },
    { "deleted",
        [](NameFixture &f) {
            // The entity has an alias, so it must vanish from the lists of both 'Aria' and 'The
            // Singer'.
            f.workspace.undoStack().push(
                std::make_unique<iw::core::content::RemoveObjectCommand>(&f.project, f.aria->id()));
        },
        true },
    { "an entity taking a library entity's id",
        [](NameFixture &f) {
            // The library's entity is untouched but now hidden behind the new one. 'Castellan' and
            // 'Keeper' must stop answering in the list across project and library, though nothing
            // in the library changed.
            f.workspace.undoStack().push(std::make_unique<iw::core::content::AddObjectCommand>(
                &f.project, std::make_unique<Entity>(f.castellan->id(), CategoryId(), u"Rowan"_qs)));
        },
        true },
    { "library objects changed, one of them shadowed",
        [](NameFixture &f) {
            // Replaces the old aliases, so 'Keeper' no longer matches, while 'The Singer' now
            // matches this entity and Aria.
            f.castellan->setAliases({ u"The Singer"_qs });
            // This entity shares id 13 with Bram of the open project and is hidden by it, so its
            // new name must not bring it into the list across both.
            loreOf(f).objectAs<Entity>(orderedId(13))->setName(u"Rowan"_qs);
            // Changes Lore after it was mounted. The project has a map of the same name, so the
            // list across both must now show two.
            addTo<iw::core::map::Map>(loreOf(f), 104, u"The Keep"_qs);
        },
        false },
    { "a library object taken out", [](NameFixture &f) { (void)loreOf(f).takeObject(f.castellan->id()); }, false },
};

} // namespace

// The indexes follow the projects' change journals; whether they follow the
// ids it names or walk because it no longer reaches back, they must answer
// as a walk does, after the change, its undo and its redo.
TEST(NameResolutionIndex, FollowsTheJournalsAsAWalk)
{
    for (const JournalCase &c : kJournalCases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, since the changes are not all undone and would otherwise carry
        // over.
        NameFixture f;
        // Asked before the change, so a stale answer would show.
        expectNameIndexesMatchWalk(f, "before");
        c.change(f);
        expectNameIndexesMatchWalk(f, "after the change");
        // Direct edits are finished here; there is no command on the stack that would reverse
        // them.
        if (!c.undoable)
            continue;
        // A single undo, while the replacing cases push a removal and then an addition. The state
        // compared may thus be the one between the two, with the object gone, which is worth
        // checking in itself.
        f.workspace.undoStack().undo();
        expectNameIndexesMatchWalk(f, "after undo");
        // The redo runs with indexes that have just answered for the undone state, so they have to
        // follow the change forward again.
        f.workspace.undoStack().redo();
        expectNameIndexesMatchWalk(f, "after redo");
    }
}
