/*
 * Checks how a project holds its objects by id and how edits to it are logged and undone. Changes
 * are followed in two ways: a log of ids that has to be started and is emptied when read, and a
 * journal that readers query from a position they remember. Commands run through an undo stack,
 * and snapshots taken around them show whether undo and redo bring back the same state. Several
 * tests keep raw pointers to objects whose ownership moves between project, command and test.
 */
#include "core/content/objectcommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/project/projectcommands.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace iw::core;
using content::ContentObject;
using content::ObjectKind;
using foundation::ContentId;
using project::Project;

namespace {

// The default argument is evaluated anew on each call, so calls without an id give objects with
// different ids. Passing a known id provokes the refusal of a duplicate.
std::unique_ptr<ContentObject> makeObject(ContentId id = ContentId::create())
{
    return std::make_unique<ContentObject>(id, ObjectKind::entity);
}

// Everything a project-level command may touch, for whole-state comparison.
struct Snapshot
{
    // The per-object vectors below are filled in the order of these ids: index i in tags,
    // audiences, locked and excluded belongs to ids[i].
    std::vector<ContentId> ids;
    std::vector<std::set<QString>> tags, audiences;
    std::vector<bool> locked, excluded;
    std::vector<ContentId> pinned;
    std::vector<project::SavedSearch> searches;
    std::vector<project::LibraryMount> mounts;
    std::vector<QString> projectAudiences;
    std::set<QString> defaultAudiences;
    QString migration;

    // Copies the state, so a snapshot stays as it was when the project changes later. New project
    // state that a command can alter needs a field here and a line in this function; otherwise a
    // failed undo of it would go unnoticed.
    static Snapshot of(const Project &p)
    {
        Snapshot s;
        s.ids = p.objectIds();
        for (const ContentId &id : s.ids) {
            const ContentObject *o = p.object(id);
            s.tags.push_back(o->tags());
            s.audiences.push_back(o->audiences());
            s.locked.push_back(o->isLocked());
            s.excluded.push_back(o->isAiExcluded());
        }
        s.pinned = p.pinnedObjectIds();
        s.searches = p.savedSearches();
        s.mounts = p.libraryMounts();
        s.projectAudiences = p.audiences();
        s.defaultAudiences = p.defaultAudiences();
        s.migration = p.propertyMigrationAnswer();
        return s;
    }
    friend bool operator==(const Snapshot &, const Snapshot &) = default;
};

} // namespace

TEST(Project, AddTakeAndOrder)
{
    Project p;
    EXPECT_TRUE(p.objectIds().empty());
    std::vector<ContentId> ids;
    for (int i = 0; i < 20; ++i)
        ids.push_back(ContentId::create());
    for (const ContentId &id : ids)
        ASSERT_NE(p.addObject(makeObject(id)), nullptr);
    // objectIds() answers in ascending id order, not in the order of adding, so the expected list
    // has to be sorted first.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(p.objectIds(), ids);

    ContentObject *first = p.object(ids[0]);
    // A second object under a known id is refused with a null result, and the pointer check after
    // it shows that the first object was not replaced.
    EXPECT_EQ(p.addObject(makeObject(ids[0])), nullptr);
    EXPECT_EQ(p.object(ids[0]), first);
    EXPECT_EQ(p.addObject(nullptr), nullptr);

    EXPECT_EQ(p.takeObject(ContentId::create()), nullptr);
    EXPECT_EQ(p.objectIds().size(), 20u);
    auto taken = p.takeObject(ids[0]);
    EXPECT_EQ(taken.get(), first);
    EXPECT_FALSE(p.contains(ids[0]));
}

TEST(Project, PinsOfAbsentObjectsAreKeptButNotReported)
{
    Project p;
    const ContentId id = p.addObject(makeObject())->id();
    p.setPinned(id, true);
    EXPECT_EQ(p.pinnedObjectIds(), std::vector<ContentId> { id });
    // The returned pointer is dropped, so the object is destroyed here. The pin is stored by id
    // and survives: isPinned() still says yes, while pinnedObjectIds() filters it out.
    p.takeObject(id);
    EXPECT_TRUE(p.isPinned(id));
    EXPECT_TRUE(p.pinnedObjectIds().empty());
}

// A saver that trusts the log visits only the ids it gathered: a change it
// missed would never reach the disk. Each step runs on a project whose log
// was just taken, and must leave exactly the listed ids in it.
TEST(Project, ChangeLogGathersEveryChangedAddedAndTakenObject)
{
    Project p;
    const ContentId stored = p.addObject(makeObject())->id();
    const ContentId other = p.addObject(makeObject())->id();
    EXPECT_EQ(p.takeChangedObjectIds(), std::set<ContentId> {}) << "a log never started stays empty";
    p.startChangeLog();
    p.startChangeLog();
    EXPECT_EQ(p.takeChangedObjectIds(), std::set<ContentId> {}) << "starting gathers nothing by itself";

    undo::UndoStack stack;
    std::unique_ptr<ContentObject> outside;
    const ContentId added = ContentId::create();
    struct LogCase
    {
        const char *name;
        std::function<void()> step;
        std::set<ContentId> logged;
    };
    // The rows run in this order on one project and lean on each other: undo reverts the command
    // row, the refused add needs the object of the row before it, and putting back needs the one
    // taken out. The exclusion set while outside is what makes clearing it later a real change.
    const LogCase cases[] = {
        { "reading", [&] { (void)p.object(stored)->tags(), (void)p.objectIds(); }, {} },
        { "a setter", [&] { p.object(stored)->setLocked(true); }, { stored } },
        { "a command",
            [&] {
                stack.push(std::make_unique<content::SetObjectTagsCommand>(
                    p.object(other), std::set<QString> { QStringLiteral("draft") }));
            },
            { other } },
        { "undo", [&] { stack.undo(); }, { other } },
        { "adding", [&] { p.addObject(makeObject(added)); }, { added } },
        { "a refused add", [&] { p.addObject(makeObject(added)); }, {} },
        { "taking out", [&] { outside = p.takeObject(stored); }, { stored } },
        { "changing an object taken out", [&] { outside->setAiExcluded(true); }, {} },
        { "putting it back", [&] { p.addObject(std::move(outside)); }, { stored } },
        { "changing it once back", [&] { p.object(stored)->setAiExcluded(false); }, { stored } },
        { "taking a missing id", [&] { (void)p.takeObject(ContentId::create()); }, {} },
        { "several changes",
            [&] {
                // The lock ends as it began, since an earlier row set it to true, yet the object
                // must still be logged: the log records that a change happened and does not
                // compare end states.
                p.object(stored)->setLocked(false);
                p.object(stored)->setLocked(true);
                p.object(added)->setTags({ QStringLiteral("x") });
            },
            { stored, added } },
    };
    for (const LogCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Caches read the same changes from the journal, at their own pace.
        const quint64 position = p.changeJournalPosition();
        c.step();
        // Taking the ids also empties the log, so the next row starts without leftovers.
        EXPECT_EQ(p.takeChangedObjectIds(), c.logged);
        std::vector<ContentId> journal;
        ASSERT_TRUE(p.objectsChangedSince(position, journal));
        EXPECT_EQ(std::set<ContentId>(journal.begin(), journal.end()), c.logged);
    }
}

// A cache that trusts the journal must learn when it can no longer: its
// position fell out of the kept entries, or names a place the journal never
// reached. It then walks the objects.
TEST(Project, ChangeJournalAnswersOnlyWhatItStillHolds)
{
    Project p;
    const quint64 start = p.changeJournalPosition();
    ContentObject *first = p.addObject(makeObject());
    std::vector<ContentId> ids;
    ASSERT_TRUE(p.objectsChangedSince(start, ids)) << "kept without a started save log";
    EXPECT_EQ(ids, std::vector<ContentId> { first->id() });

    ids.clear();
    EXPECT_FALSE(p.objectsChangedSince(p.changeJournalPosition() + 1, ids)) << "a position ahead of the journal";
    EXPECT_TRUE(ids.empty());

    const quint64 recent = p.changeJournalPosition();
    ContentObject *second = p.addObject(makeObject());
    // Fills the journal past its limit. Switching between two objects keeps changes of one object
    // from following each other, which would merge them into one entry, and i % 4 < 2 flips the
    // lock on each visit: second gets true at 0 and false at 2, first gets true at 1 and false at
    // 3. Together with the adding of second, journalLimit + 1 entries follow the recent position.
    for (std::size_t i = 0; i < content::ObjectChangeLog::journalLimit; ++i)
        (i % 2 ? first : second)->setLocked(i % 4 < 2);
    ids.clear();
    EXPECT_FALSE(p.objectsChangedSince(recent, ids)) << "a position the journal dropped";
    EXPECT_TRUE(ids.empty());
    const quint64 now = p.changeJournalPosition();
    first->setLocked(!first->isLocked());
    EXPECT_TRUE(p.objectsChangedSince(now, ids));
    EXPECT_EQ(ids, std::vector<ContentId> { first->id() });
    EXPECT_TRUE(p.objectsChangedSince(p.changeJournalPosition(), ids)) << "nothing since the newest entry";

    Project other;
    EXPECT_NE(other.serial(), p.serial());
}

// A reader that tells added and taken objects from changed ones reads, entry
// by entry, what happened; repeated changes of one object stay one entry.
TEST(Project, ChangeJournalTellsWhatHappenedToEachObject)
{
    using content::ObjectChange;
    Project p;
    ContentObject *other = p.addObject(makeObject());
    const quint64 start = p.changeJournalPosition();
    ContentObject *object = p.addObject(makeObject());
    const ContentId id = object->id();
    // Two changes in a row with nothing between them stay one entry. Taking out and putting back
    // get entries of their own, so this object appears four times: added, changed, taken, added.
    object->setLocked(true);
    object->setLocked(false);
    std::unique_ptr<ContentObject> taken = p.takeObject(id);
    p.addObject(std::move(taken));
    other->setLocked(true);

    std::vector<ContentId> ids;
    std::vector<ObjectChange> changes;
    ASSERT_TRUE(p.objectChangesSince(start, ids, changes));
    EXPECT_EQ(ids, (std::vector<ContentId> { id, id, id, id, other->id() }));
    EXPECT_EQ(changes,
        (std::vector<ObjectChange> { ObjectChange::added, ObjectChange::changed, ObjectChange::taken,
            ObjectChange::added, ObjectChange::changed }));
    ids.clear();
    changes.clear();
    EXPECT_FALSE(p.objectChangesSince(p.changeJournalPosition() + 1, ids, changes));
    EXPECT_TRUE(changes.empty());
}

// Each row builds a command against a project holding one object, runs it,
// and checks that undo and redo restore the exact states.
TEST(ObjectCommands, DoUndoRedoRestoreWholeState)
{
    using Make = std::function<std::unique_ptr<undo::Command>(Project &, ContentObject &)>;
    struct Row
    {
        const char *name;
        Make make;
        QString label;
    };
    // Some rows ask for a state that already holds: unpin runs on an object that nothing has
    // pinned, so undoing it must not create a pin. The label can depend on the value, as with Lock
    // and Unlock.
    const std::vector<Row> rows = {
        { "tags",
            [](Project &, ContentObject &o) {
                return std::make_unique<content::SetObjectTagsCommand>(&o, std::set<QString> { QStringLiteral("x") });
            },
            QStringLiteral("Set tags") },
        { "lock", [](Project &, ContentObject &o) { return std::make_unique<content::SetObjectLockCommand>(&o, true); },
            QStringLiteral("Lock") },
        { "unlock",
            [](Project &, ContentObject &o) { return std::make_unique<content::SetObjectLockCommand>(&o, false); },
            QStringLiteral("Unlock") },
        { "visibility",
            [](Project &, ContentObject &o) {
                return std::make_unique<content::SetObjectVisibilityCommand>(
                    &o, std::set<QString> { QStringLiteral("GM") });
            },
            QStringLiteral("Set visibility") },
        { "ai", [](Project &, ContentObject &o) { return std::make_unique<content::SetAiExclusionCommand>(&o, true); },
            QStringLiteral("Set AI exclusion") },
        { "pin",
            [](Project &p, ContentObject &o) { return std::make_unique<content::SetPinnedCommand>(&p, o.id(), true); },
            QStringLiteral("Pin") },
        { "unpin",
            [](Project &p, ContentObject &o) { return std::make_unique<content::SetPinnedCommand>(&p, o.id(), false); },
            QStringLiteral("Unpin") },
        { "audiences",
            [](Project &p, ContentObject &) {
                return std::make_unique<content::SetAudiencesCommand>(
                    &p, std::vector<QString> { QStringLiteral("B"), QStringLiteral("A") });
            },
            QStringLiteral("Edit audiences") },
        { "default audiences",
            [](Project &p, ContentObject &) {
                return std::make_unique<content::SetDefaultAudiencesCommand>(
                    &p, std::set<QString> { QStringLiteral("A") });
            },
            QStringLiteral("Set the default audience") },
        { "saved searches",
            [](Project &p, ContentObject &) {
                return std::make_unique<project::SetSavedSearchesCommand>(
                    &p, std::vector<project::SavedSearch> { { QStringLiteral("n"), QStringLiteral("q") } });
            },
            QStringLiteral("Update saved searches") },
        { "mounts",
            [](Project &p, ContentObject &) {
                return std::make_unique<project::SetLibraryMountsCommand>(
                    &p, std::vector<project::LibraryMount> { { QStringLiteral("/lib"), QStringLiteral("Lib"), true } });
            },
            QStringLiteral("Update mounted libraries") },
        { "migration",
            [](Project &p, ContentObject &) {
                return std::make_unique<project::SetPropertyMigrationAnswerCommand>(&p, QStringLiteral("accepted"));
            },
            QStringLiteral("Record property migration answer") },
        { "remove",
            [](Project &p, ContentObject &o) { return std::make_unique<content::RemoveObjectCommand>(&p, o.id()); },
            QStringLiteral("Remove object") },
        { "add",
            [](Project &p, ContentObject &) { return std::make_unique<content::AddObjectCommand>(&p, makeObject()); },
            QStringLiteral("Add object") },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Project p;
        ContentObject *o = p.addObject(makeObject());
        // Gives the tags and audiences old values that undo has to bring back; a command that
        // merely cleared the field would fail the comparison.
        o->setTags({ QStringLiteral("old") });
        p.setAudiences({ QStringLiteral("A") });
        undo::UndoStack stack;
        const Snapshot before = Snapshot::of(p);
        auto command = row.make(p, *o);
        EXPECT_EQ(command->text(), row.label);
        stack.push(std::move(command));
        const Snapshot after = Snapshot::of(p);
        stack.undo();
        EXPECT_EQ(Snapshot::of(p), before);
        stack.redo();
        EXPECT_EQ(Snapshot::of(p), after);
        // A second undo shows that redo left the command able to revert once more. In the add and
        // remove rows, ownership of the object has to go back and forth without getting lost.
        stack.undo();
        EXPECT_EQ(Snapshot::of(p), before);
    }
}

TEST(ObjectCommands, AddAppliesDefaultAudiencesOnlyToObjectsWithout)
{
    Project p;
    p.setDefaultAudiences({ QStringLiteral("Players") });
    undo::UndoStack stack;
    auto plain = makeObject();
    // Kept because the object is moved into the command. It is still used after the undo, when the
    // project no longer contains the object and the command has to keep it alive.
    ContentObject *plainPtr = plain.get();
    stack.push(std::make_unique<content::AddObjectCommand>(&p, std::move(plain)));
    EXPECT_EQ(plainPtr->audiences(), std::set<QString> { QStringLiteral("Players") });
    stack.undo();
    EXPECT_FALSE(p.contains(plainPtr->id()));
    // Undo takes the object out but leaves the default audiences on it, and redo puts the same
    // object back.
    EXPECT_EQ(plainPtr->audiences(), std::set<QString> { QStringLiteral("Players") });
    stack.redo();
    EXPECT_EQ(p.object(plainPtr->id()), plainPtr);

    auto own = makeObject();
    own->setAudiences({ QStringLiteral("GM") });
    ContentObject *ownPtr = own.get();
    stack.push(std::make_unique<content::AddObjectCommand>(&p, std::move(own)));
    EXPECT_EQ(ownPtr->audiences(), std::set<QString> { QStringLiteral("GM") });
}

TEST(ObjectCommands, AddOfTakenIdNeverTouchesProjectsObject)
{
    Project p;
    const ContentId id = ContentId::create();
    ContentObject *original = p.addObject(makeObject(id));
    undo::UndoStack stack;
    // The project already has this id, so the add has no effect. An undo that simply removed
    // whatever object has this id would take out the original, which the command never added.
    stack.push(std::make_unique<content::AddObjectCommand>(&p, makeObject(id)));
    EXPECT_EQ(p.object(id), original);
    stack.undo();
    EXPECT_EQ(p.object(id), original);
    stack.redo();
    EXPECT_EQ(p.object(id), original);
}

TEST(ObjectCommands, RemoveRestoresSameObjectAndIgnoresAbsentId)
{
    Project p;
    ContentObject *o = p.addObject(makeObject());
    undo::UndoStack stack;
    // Calling o->id() after the push relies on the command keeping the removed object alive. Undo
    // then returns that same object to the project, so the old pointer matches again.
    stack.push(std::make_unique<content::RemoveObjectCommand>(&p, o->id()));
    EXPECT_FALSE(p.contains(o->id()));
    stack.undo();
    EXPECT_EQ(p.object(o->id()), o);

    stack.push(std::make_unique<content::RemoveObjectCommand>(&p, ContentId::create()));
    stack.undo();
    EXPECT_EQ(p.objectIds().size(), 1u);
}

TEST(ObjectCommands, LockOnLockedObjectStaysLocked)
{
    Project p;
    ContentObject *o = p.addObject(makeObject());
    o->setLocked(true);
    undo::UndoStack stack;
    // Undo restores the earlier lock state instead of applying the opposite one: the object was
    // locked before the command, so it is still locked after undo.
    stack.push(std::make_unique<content::SetObjectLockCommand>(o, true));
    EXPECT_TRUE(o->isLocked());
    stack.undo();
    EXPECT_TRUE(o->isLocked());
}
