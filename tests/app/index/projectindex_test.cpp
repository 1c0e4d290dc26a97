/*
 * Builds small projects, changes them in many ways and after each change compares what the
 * workspace's ProjectIndex answers with plain loops over the same objects. The scan helpers are
 * the reference: they keep nothing between calls, so a difference points to an index that missed a
 * change or kept an old pointer. The table of changes drives the first test, which asks before the
 * change, after it and, where one command can be taken back, after undo and redo. The second test
 * walks one project through a chain of steps that build on each other and looks only at mentions
 * in documents. The last checks that a part stays with its own workspace's index.
 */
#include "app/index/projectindex.h"

#include "app/content/displayname.h"
#include "app/document/backlinkindex.h"
#include "app/document/plaintext.h"
#include "app/index/documentindex.h"
#include "app/index/timelineindex.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/content/objectchangelog.h"
#include "core/content/objectcommands.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/document/manuscripttree.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/entity/fieldvaluecommands.h"
#include "core/map/map.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/project/projectcommands.h"
#include "core/project/projectrecords.h"
#include "core/task/task.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelinecommands.h"
#include "core/timeline/timelineevent.h"

#include "support/mcpdocuments.h"
#include "support/mcpproject.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

// Every index of the workspace's ProjectIndex against a fresh scan of the
// objects, after each kind of change: commands and their undo and redo,
// setters behind the stack's back, replacements of an object by another of
// its id, more changes than the journal keeps, a library's own changes, a
// remount and a reload.

using iw::app::index::ProjectIndex;
using iw::core::content::ContentObject;
using iw::core::content::ObjectKind;
using iw::core::document::Document;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::core::timeline::Timeline;
using iw::core::timeline::TimelineEvent;
using iw::test::addDocument;
using iw::test::McpProject;

namespace {

// Compares the exact name, case included, and does not look at aliases. Gives null when no entity
// has the name, and callers here use the result unchecked, so a change to the prepared names has
// to be carried into each lookup. The pointer stays owned by the project.
Entity *piEntity(Project &project, const QString &name)
{
    for (const auto &[id, object] : project.objects()) {
        if (auto *entity = dynamic_cast<Entity *>(object.get()); entity && entity->name() == name)
            return entity;
    }
    return nullptr;
}

// The cast comes first, so an entity or event with the same title is passed over. Titles are
// compared as they stand: "Harbour" does not find the document titled "harbour " with its trailing
// blank.
template <typename T> T *piTitled(Project &project, const QString &title)
{
    for (const auto &[id, object] : project.objects()) {
        if (auto *typed = dynamic_cast<T *>(object.get()); typed && typed->title() == title)
            return typed;
    }
    return nullptr;
}

Entity *piAddEntity(Project &project, const QString &name, std::set<QString> aliases = {})
{
    // Aliases are set while the entity is still outside the project, so it enters complete and the
    // project sees one addition. The cast on return is sound because the object was made as an
    // Entity just above.
    auto entity = std::make_unique<Entity>(ContentId::create(), CategoryId(), name);
    entity->setAliases(std::move(aliases));
    return static_cast<Entity *>(project.addObject(std::move(entity)));
}

TimelineEvent *piAddEvent(Project &project, const Timeline &timeline, const QString &title, qint64 start)
{
    // The event refers to its timeline by id alone, so the timeline object can be replaced or
    // looked up again without touching the event.
    auto event = std::make_unique<TimelineEvent>(ContentId::create(), timeline.id(), title);
    event->setStartMinute(start);
    return static_cast<TimelineEvent *>(project.addObject(std::move(event)));
}

// Entities named and aliased in the documents' bodies, a tree of documents,
// two timelines with events, a map and a task.
void piPrepare(Project &project)
{
    // One document writes this alias as "The Grey", with a capital, so finding it depends on
    // matching without regard to case.
    piAddEntity(project, u"Ash"_qs, { u"the Grey"_qs });
    piAddEntity(project, u"Birch"_qs);
    // Cedar's alias is another entity's name, so a lookup of that name across the world has two
    // entities to list, and removing one must leave the other.
    piAddEntity(project, u"Cedar"_qs, { u"Ash"_qs });
    Document *chapter = addDocument(project, { u"Chapter One"_qs, {}, 0, u"Ash met Birch."_qs });
    addDocument(project, { u"Harbour"_qs, chapter->id(), 0, u"The Grey smiled at Birch and cedar."_qs });
    addDocument(project, { u"Letter"_qs, chapter->id(), 1, u"Dear Cedar, nothing of note."_qs });
    // Differs from "Harbour" only in case and a trailing blank, and sits at the top level instead
    // of under the chapter. Lookups that normalise titles are thereby tried on a near twin.
    addDocument(project, { u"harbour "_qs, {}, 1, u"A twin title."_qs });
    auto annals = std::make_unique<Timeline>(ContentId::create(), u"Annals"_qs);
    auto ages = std::make_unique<Timeline>(ContentId::create(), u"Ages"_qs);
    ages->setSortIndex(1);
    const Timeline *first = static_cast<Timeline *>(project.addObject(std::move(annals)));
    const Timeline *second = static_cast<Timeline *>(project.addObject(std::move(ages)));
    // Dawn at 60 is added before Feast at 30, so an index that kept the order of adding would
    // differ from the scan, which gives Feast, then Dawn.
    piAddEvent(project, *first, u"Dawn"_qs, 60);
    piAddEvent(project, *first, u"Feast"_qs, 30);
    piAddEvent(project, *second, u"Flood"_qs, 10);
    project.addObject(std::make_unique<iw::core::map::Map>(ContentId::create(), u"The Keep"_qs));
    project.addObject(std::make_unique<iw::core::task::Task>(ContentId::create(), u"Outline"_qs));
}

// --- The scans ---------------------------------------------------------------

ProjectIndex::ObjectList piKindScan(const Project &project, ObjectKind kind)
{
    // Keeps the order in which objects() yields them. The lists are compared as vectors, so an
    // index must match this order and the pointers too, not just the set of ids.
    ProjectIndex::ObjectList found;
    for (const auto &[id, object] : project.objects()) {
        if (object->kind() == kind)
            found.emplace_back(id, object.get());
    }
    return found;
}

// Expects a name that is already normalised; only the object's side is normalised here. A raw
// title such as "HARBOUR" passed in could miss what it should find.
template <typename T> std::vector<T *> piNamedScan(const Project &project, const QString &name)
{
    std::vector<T *> found;
    for (const auto &[id, object] : project.objects()) {
        T *typed = dynamic_cast<T *>(object.get());
        if (typed && iw::app::index::normalisedName(iw::app::index::nameKey(*typed)) == name)
            found.push_back(typed);
    }
    return found;
}

std::vector<ContentObject *> piWorldScan(const iw::app::workspace::Workspace &workspace, const QString &name)
{
    // Covers the project and its mounted libraries, and unlike piNamedScan it also matches an
    // entity's aliases. The matches are gathered into one flag, so an entity whose name and alias
    // both fit is listed once.
    std::vector<ContentObject *> found;
    const iw::app::library::MountedLibraries &libraries = workspace.libraries();
    for (const ContentId &id : libraries.allObjects(workspace.project())) {
        ContentObject *object = libraries.findObject(workspace.project(), id);
        bool matches = iw::app::index::normalisedName(iw::app::content::displayName(object)) == name;
        if (const auto *entity = dynamic_cast<const Entity *>(object)) {
            for (const QString &alias : entity->aliases())
                matches = matches || iw::app::index::normalisedName(alias) == name;
        }
        if (matches)
            found.push_back(object);
    }
    return found;
}

std::vector<const TimelineEvent *> piEventsScan(const Project &project, const ContentId &timeline)
{
    std::vector<const TimelineEvent *> events;
    for (const auto &[id, object] : project.objects()) {
        const auto *event = dynamic_cast<const TimelineEvent *>(object.get());
        if (event && !event->isAiExcluded() && event->timelineId() == timeline)
            events.push_back(event);
    }
    // Orders by start minute, then by title. Events equal in both stay in the order of objects(),
    // which a plain sort would not promise, so the comparison with the index stays repeatable.
    std::stable_sort(events.begin(), events.end(), [](const TimelineEvent *a, const TimelineEvent *b) {
        return a->startMinute() != b->startMinute() ? a->startMinute() < b->startMinute() : a->title() < b->title();
    });
    return events;
}

// The documents' mentions of every entity against a backlink index built
// afresh, its sources other than documents left out.
void piExpectMentionsMatchFresh(const iw::app::workspace::Workspace &workspace)
{
    ProjectIndex &index = workspace.index();
    const Project &project = workspace.project();
    const iw::app::library::MountedLibraries &libraries = workspace.libraries();
    // Built anew on each call from the project and its libraries, so it cannot carry anything over
    // from before the change. This makes it the yardstick for the index that is kept up to date.
    const iw::app::document::BacklinkIndex fresh(project, &libraries);
    for (const ContentId &id : libraries.allObjects(project)) {
        const auto *entity = dynamic_cast<const Entity *>(libraries.findObject(project, id));
        if (!entity)
            continue;
        std::vector<iw::app::document::Backlink> expected = fresh.mentionsOf(id);
        // An entity's field text may name another entity as well. Such sources are dropped because
        // documentMentionsOf answers for documents only. The remaining order is kept, and it is
        // part of the comparison.
        std::erase_if(expected, [&](const iw::app::document::Backlink &mention) {
            return !dynamic_cast<const Document *>(libraries.findObject(project, mention.sourceId));
        });
        EXPECT_EQ(index.documentMentionsOf(id), expected) << entity->name().toStdString();
    }
}

// Every index against its scan; the names asked cover each object's.
void piExpectIndexesMatchScans(const iw::app::workspace::Workspace &workspace, const std::string &step)
{
    SCOPED_TRACE(step);
    ProjectIndex &index = workspace.index();
    const Project &project = workspace.project();
    // The workspace's own project comes first, then each mounted library. The lookups by kind and
    // by name are asked for every one of them, while the document and timeline checks further down
    // concern the workspace's project alone.
    std::vector<const Project *> projects { &project };
    for (const iw::app::library::MountedLibrary &library : workspace.libraries().libraries())
        projects.push_back(library.project.get());

    // No object is called "nobody", so each lookup is also asked for a miss. Names are pooled over
    // all projects: one that exists only in a library is asked of the main project too, where an
    // answer from the wrong project would show.
    std::set<QString> names { u"nobody"_qs };
    for (const Project *each : projects) {
        for (const auto &[id, object] : each->objects()) {
            names.insert(iw::app::index::normalisedName(iw::app::content::displayName(object.get())));
            if (const auto *entity = dynamic_cast<const Entity *>(object.get())) {
                for (const QString &alias : entity->aliases())
                    names.insert(iw::app::index::normalisedName(alias));
            }
        }
    }

    for (const Project *each : projects) {
        for (const ObjectKind kind : { ObjectKind::document, ObjectKind::entity, ObjectKind::timeline,
                 ObjectKind::timeline_event, ObjectKind::map, ObjectKind::task }) {
            EXPECT_EQ(index.objectsOfKind(*each, kind), piKindScan(*each, kind))
                << iw::core::content::objectKindName(kind).toStdString();
        }
        for (const QString &name : names) {
            // A lookup may return null when nothing has the name, where the scan returns an empty
            // vector. Both are brought to an empty list here, so the index may answer a miss
            // either way.
            const auto listed = [&](auto *named) {
                using List = std::remove_cv_t<std::remove_pointer_t<decltype(named)>>;
                return named ? *named : List {};
            };
            EXPECT_EQ(listed(index.objectsNamed<Document>(*each, name, &iw::app::index::nameKey)),
                piNamedScan<Document>(*each, name))
                << name.toStdString();
            EXPECT_EQ(listed(index.objectsNamed<Timeline>(*each, name, &iw::app::index::nameKey)),
                piNamedScan<Timeline>(*each, name))
                << name.toStdString();
            EXPECT_EQ(listed(index.objectsNamed<TimelineEvent>(*each, name, &iw::app::index::nameKey)),
                piNamedScan<TimelineEvent>(*each, name))
                << name.toStdString();
            EXPECT_EQ(listed(index.objectsNamed<iw::core::map::Map>(*each, name, &iw::app::index::nameKey)),
                piNamedScan<iw::core::map::Map>(*each, name))
                << name.toStdString();
        }
    }
    for (const QString &name : names) {
        // This lookup takes no project: it answers for the project and its libraries together, and
        // for aliases, which is why it is held against piWorldScan and not piNamedScan.
        const std::vector<ContentObject *> *named = index.worldObjectsNamed(name);
        EXPECT_EQ(named ? *named : std::vector<ContentObject *> {}, piWorldScan(workspace, name)) << name.toStdString();
    }

    iw::app::index::DocumentIndex &documents = index.documents();
    // The default id stands for no parent, so the top-level documents are compared as well. Each
    // document is then asked as a parent, those without children included.
    std::vector<ContentId> parents { ContentId() };
    for (const auto &[id, object] : project.objects()) {
        const auto *document = dynamic_cast<const Document *>(object.get());
        if (!document)
            continue;
        parents.push_back(id);
        // The index is given the title as written and the scan the normalised one, so this also
        // checks that documentsTitled normalises for itself.
        EXPECT_EQ(documents.documentsTitled(document->title()),
            piNamedScan<Document>(project, iw::app::index::normalisedName(document->title())));
        // Words are counted in the rendered text, not the stored body, so markup in a body does
        // not count as words unless it is rendered.
        EXPECT_EQ(documents.wordCount(*document),
            iw::core::document::countWords(iw::app::document::documentRenderedText(*document)));
    }
    for (const ContentId &parent : parents) {
        std::vector<ContentId> children;
        for (const iw::app::index::DocumentIndex::Entry *entry : documents.childrenOf(parent))
            children.push_back(entry->id);
        EXPECT_EQ(children, iw::core::document::childDocuments(project, parent));
    }

    const iw::app::index::TimelineIndex &timelines = index.timelines();
    // Timelines excluded from AI are left out of the index's list, so they are left out here, and
    // their events are not asked for.
    std::vector<const Timeline *> usable;
    for (const auto &[id, object] : project.objects()) {
        const auto *timeline = dynamic_cast<const Timeline *>(object.get());
        if (timeline && !timeline->isAiExcluded())
            usable.push_back(timeline);
    }
    // The order is by sort index, then title, with ties left in the order of objects(). The change
    // that gives both timelines the title "Annals" leaves the sort index to tell them apart.
    std::stable_sort(usable.begin(), usable.end(), [](const Timeline *a, const Timeline *b) {
        return a->sortIndex() != b->sortIndex() ? a->sortIndex() < b->sortIndex() : a->title() < b->title();
    });
    EXPECT_EQ(timelines.timelines, usable);
    for (const Timeline *timeline : usable)
        EXPECT_EQ(timelines.eventsOn(timeline->id()), piEventsScan(project, timeline->id()));

    piExpectMentionsMatchFresh(workspace);
}

// The command is not run separately anywhere in these tests: pushing it is what makes the change,
// and it hands ownership to the stack.
void piPush(McpProject &p, std::unique_ptr<iw::core::undo::Command> command)
{
    p.workspace().undoStack().push(std::move(command));
}

// A library beside the project holding an entity, a document that names it
// and the project's entities, and a timeline titled as one of the project's.
QString piMountLibrary(McpProject &p)
{
    // Lies next to the project's folder, not inside it, so the library's files do not mix with the
    // project's own.
    const QString folder = QDir(p.folder()).filePath(u"../Lore"_qs);
    {
        // Lives only in this block, so the library is saved and its workspace gone before the
        // folder is mounted. What the tests then see has been read from disk.
        iw::app::workspace::Workspace library;
        piAddEntity(library.project(), u"Warden"_qs, { u"Keeper"_qs });
        addDocument(library.project(), { u"Chronicle"_qs, {}, 0, u"The Warden knew Ash and Birch."_qs });
        library.project().addObject(std::make_unique<Timeline>(ContentId::create(), u"Annals"_qs));
        // EXPECT, not ASSERT, because a fatal assertion can only be used in a function that
        // returns void and this one returns the folder.
        EXPECT_TRUE(library.saveAsFolder(folder).ok());
    }
    piPush(p,
        std::make_unique<iw::core::project::SetLibraryMountsCommand>(
            &p.project(), std::vector<iw::core::project::LibraryMount> { { folder, u"Lore"_qs, true } }));
    // Setting the mounts only changes the list the project keeps; the library's objects become
    // reachable through this call. The order matters: remounting first would still see the old
    // list.
    EXPECT_TRUE(p.workspace().remountLibraries().ok());
    EXPECT_EQ(p.workspace().libraries().libraries().size(), 1u);
    return folder;
}

// Takes the first library without checking that there is one, so it may only be called after
// piMountLibrary. The reference belongs to the mounted library; take it again after a remount.
Project &piLibrary(McpProject &p)
{
    return *p.workspace().libraries().libraries().front().project;
}

// One row of the table below. The change gets a freshly prepared project, so it looks up its
// objects itself and cannot rely on an earlier row.
struct PiChange
{
    const char *name;
    std::function<void(McpProject &)> change;
    // True when the change goes through the undo stack, so that the test may undo and redo its
    // last command. Changes made by setters leave nothing on the stack to take back and are
    // checked once.
    bool undoable;
};

const PiChange kPiChanges[] = {
    { "entity renamed",
        [](McpProject &p) {
            piPush(p,
                std::make_unique<iw::core::entity::SetEntityNameCommand>(
                    piEntity(p.project(), u"Birch"_qs), u"Elm"_qs));
        },
        true },
    { "alias given that a document names",
        [](McpProject &p) {
            // "nothing" stands in the body of Letter, so a new mention must appear without any
            // document changing. "Letter" equals that document's title, so the world lookup must
            // list the entity beside the document.
            piPush(p,
                std::make_unique<iw::core::entity::SetEntityAliasesCommand>(
                    piEntity(p.project(), u"Birch"_qs), std::set<QString> { u"Letter"_qs, u"nothing"_qs }));
        },
        true },
    { "field value of an entity changed",
        [](McpProject &p) {
            // Names Birch in an entity's field, not in a document. The mentions in documents must
            // therefore stay as they were.
            piPush(p,
                std::make_unique<iw::core::taxonomy::SetFieldValueCommand>(
                    piEntity(p.project(), u"Ash"_qs), u"summary"_qs, u"Knows Birch."_qs));
        },
        true },
    { "body rewritten to name other entities",
        [](McpProject &p) {
            piPush(p,
                std::make_unique<iw::core::document::SetDocumentBodyCommand>(
                    piTitled<Document>(p.project(), u"Letter"_qs), u"Birch, Birch and the grey."_qs));
        },
        true },
    { "document retitled onto a taken title and moved",
        [](McpProject &p) {
            // Looked up once and kept for both commands: after the first, no document is titled
            // "Letter" any more and a second lookup would give null. Undo takes back only the
            // move, so the check after undo sees the new title in the old place.
            Document *letter = piTitled<Document>(p.project(), u"Letter"_qs);
            piPush(p, std::make_unique<iw::core::document::SetDocumentTitleCommand>(letter, u"HARBOUR"_qs));
            piPush(p,
                std::make_unique<iw::core::document::MoveDocumentCommand>(&p.project(), letter->id(), ContentId(), 0));
        },
        true },
    { "entity made whose name the bodies hold",
        [](McpProject &p) {
            // The body of Letter starts with "Dear Cedar", so an unchanged document gains a
            // mention as soon as this entity exists.
            piPush(p,
                std::make_unique<iw::core::content::AddObjectCommand>(
                    &p.project(), std::make_unique<Entity>(ContentId::create(), CategoryId(), u"Dear"_qs)));
        },
        true },
    { "entity removed",
        [](McpProject &p) {
            piPush(p,
                std::make_unique<iw::core::content::RemoveObjectCommand>(
                    &p.project(), piEntity(p.project(), u"Cedar"_qs)->id()));
        },
        true },
    { "document removed",
        [](McpProject &p) {
            piPush(p,
                std::make_unique<iw::core::content::RemoveObjectCommand>(
                    &p.project(), piTitled<Document>(p.project(), u"Harbour"_qs)->id()));
        },
        true },
    { "event moved in time and to the other timeline",
        [](McpProject &p) {
            TimelineEvent *dawn = piTitled<TimelineEvent>(p.project(), u"Dawn"_qs);
            // Goes from minute 60 on Annals to 0 on Ages, ahead of Flood at 10. The event must
            // leave one timeline's list and enter the other's at the right place.
            dawn->setStartMinute(0);
            dawn->setTimelineId(piTitled<Timeline>(p.project(), u"Ages"_qs)->id());
        },
        false },
    { "timeline and event excluded from AI",
        [](McpProject &p) {
            // Annals must vanish from the list of timelines, while Ages stays in it with no
            // events, since Flood was its only one.
            piTitled<Timeline>(p.project(), u"Annals"_qs)->setAiExcluded(true);
            piTitled<TimelineEvent>(p.project(), u"Flood"_qs)->setAiExcluded(true);
        },
        false },
    { "timeline retitled and reordered by setters",
        [](McpProject &p) {
            Timeline *ages = piTitled<Timeline>(p.project(), u"Ages"_qs);
            ages->setTitle(u"Annals"_qs);
            ages->setSortIndex(-1);
        },
        false },
    { "document replaced by an entity of its id and title",
        [](McpProject &p) {
            // The id is copied before the document is taken out. The new object has the same id
            // and title, so an index that recognises objects by those alone would go on handing
            // out the old document, which is gone by then.
            const ContentId id = piTitled<Document>(p.project(), u"Letter"_qs)->id();
            (void)p.project().takeObject(id);
            p.project().addObject(std::make_unique<Entity>(id, CategoryId(), u"Letter"_qs));
        },
        false },
    { "more changes than the journal keeps",
        [](McpProject &p) {
            Entity *ash = piEntity(p.project(), u"Ash"_qs);
            Document *harbour = piTitled<Document>(p.project(), u"Harbour"_qs);
            // Runs one round more than the limit, and the value cycles through 0, 1 and 2 so that
            // each round differs from the one before. The rename and the new body follow, at a
            // point where the journal no longer reaches back to the index's last reading.
            for (int round = 0; round <= int(iw::core::content::ObjectChangeLog::journalLimit); ++round)
                harbour->setSortOrder(round % 3);
            ash->setName(u"Rowan"_qs);
            harbour->setBody(u"Rowan and Birch."_qs);
        },
        false },
    { "library mounted", [](McpProject &p) { piMountLibrary(p); }, false },
    { "library entity renamed and its document rewritten",
        [](McpProject &p) {
            piMountLibrary(p);
            Project &lore = piLibrary(p);
            // The library now has a Birch like the project's own, and Warden remains reachable
            // through the alias Keeper, which the rewritten document names. Lookups must keep the
            // two projects apart while the world lookup lists both entities.
            piEntity(lore, u"Warden"_qs)->setName(u"Birch"_qs);
            piTitled<Document>(lore, u"Chronicle"_qs)->setBody(u"Cedar and the Keeper."_qs);
        },
        false },
    { "library dropped again",
        [](McpProject &p) {
            // The indexes are not asked between the mount and the drop. They were last read
            // without a library and must again answer without one, holding no pointer into the
            // project that was mounted in between.
            piMountLibrary(p);
            piPush(p,
                std::make_unique<iw::core::project::SetLibraryMountsCommand>(
                    &p.project(), std::vector<iw::core::project::LibraryMount> {}));
            ASSERT_TRUE(p.workspace().remountLibraries().ok());
        },
        false },
    { "reload after another program saved",
        [](McpProject &p) {
            // A second workspace on the same folder plays the other program. It has its own
            // objects, so nothing it changes reaches the first workspace until that one reloads.
            auto other = iw::app::workspace::Workspace::open(p.folder());
            ASSERT_TRUE(other.ok());
            Project &theirs = other.value()->project();
            piEntity(theirs, u"Birch"_qs)->setAliases({ u"Ash"_qs });
            piTitled<Document>(theirs, u"Letter"_qs)->setBody(u"Birch wrote to Ash."_qs);
            piAddEntity(theirs, u"Letter"_qs);
            // The changes above were made by setters, not through the undo stack, so the workspace
            // is told of them before it saves.
            other.value()->markModified();
            ASSERT_TRUE(other.value()->save().ok());
            ASSERT_TRUE(p.workspace().reloadFromDisk().ok());
        },
        false },
};

} // namespace

TEST(ProjectIndex, EveryIndexAnswersAsAFreshScanAfterEveryKindOfChange)
{
    for (const PiChange &c : kPiChanges) {
        SCOPED_TRACE(c.name);
        // A new project for each row keeps the rows independent of each other and of their order
        // in the table.
        McpProject p(piPrepare);
        // Asked once before the change, so a stale answer would show.
        piExpectIndexesMatchScans(p.workspace(), "before");
        c.change(p);
        piExpectIndexesMatchScans(p.workspace(), "after the change");
        if (!c.undoable)
            continue;
        // Goes back one command, not necessarily the whole change, so the scans are compared with
        // whatever state results and not with the one before the change.
        p.workspace().undoStack().undo();
        piExpectIndexesMatchScans(p.workspace(), "after undo");
        p.workspace().undoStack().redo();
        piExpectIndexesMatchScans(p.workspace(), "after redo");
    }
}

// The documents' mentions follow the names one step after another, each step
// pushed, undone and redone, and after each equal a fresh index's: the bodies
// hold names that nest, overlap and differ in case, and names that only a
// whole word matches, so a body left unscanned after a change of the names
// reaching it would show.
TEST(ProjectIndex, DocumentMentionsFollowEachChangeOfTheNames)
{
    McpProject p([](Project &project) {
        piAddEntity(project, u"Ash"_qs, { u"the Grey"_qs });
        piAddEntity(project, u"Ash Grove"_qs);
        piAddEntity(project, u"Birch"_qs);
        piAddEntity(project, u"Cedar"_qs);
        piAddEntity(project, u"Grove Keeper"_qs);
        piAddEntity(project, u"Rowan"_qs, { u"ash"_qs });
        // Contains "Ash" alone and as the start of "Ash Grove", so the two entities compete for
        // the same words. In the third body "Birchwood" must not count as Birch.
        addDocument(project, { u"Walk"_qs, {}, 0, u"Ash walked the Ash Grove with Birch."_qs });
        addDocument(project, { u"Town"_qs, {}, 1, u"The grey old town of ASH, the Grey said."_qs });
        addDocument(project, { u"Wood"_qs, {}, 2, u"Birchwood and Cedar met by the Grove."_qs });
        addDocument(project, { u"Keeper"_qs, {}, 3, u"The Ash Grove Keeper and the grove keeper."_qs });
        addDocument(project, { u"Empty"_qs, {}, 4, u"Nothing of note."_qs });
    });
    // Finds the entity by the name it has at the moment of the call, so a step has to use the name
    // that earlier steps left behind.
    const auto entity = [&p](const QString &name) { return piEntity(p.project(), name); };
    const auto rename = [&](const QString &from, const QString &to) {
        return std::make_unique<iw::core::entity::SetEntityNameCommand>(entity(from), to);
    };
    const auto alias = [&](const QString &of, std::set<QString> aliases) {
        return std::make_unique<iw::core::entity::SetEntityAliasesCommand>(entity(of), std::move(aliases));
    };
    // Holds a function that makes the command, not the command itself. The entities it needs may
    // only have their names after earlier steps, so it must not run before its turn.
    struct Step
    {
        const char *name;
        std::function<std::unique_ptr<iw::core::undo::Command>()> command;
    };
    const auto body = [&p](const QString &title, const QString &text) {
        return std::make_unique<iw::core::document::SetDocumentBodyCommand>(
            piTitled<Document>(p.project(), title), text);
    };
    // The order is binding: Birch becomes Elm, and a later step looks up Elm to rename it again.
    // Moving or removing a step can leave a later lookup with null.
    const Step steps[] = {
        // Bodies changed before the names reach them: a body's new words
        // must be known to the next change of the names.
        { "a body given the name an entity is about to take",
            [&] { return body(u"Empty"_qs, u"Nothing of note. Elm-wood, elm."_qs); } },
        { "renamed", [&] { return rename(u"Birch"_qs, u"Elm"_qs); } },
        { "a body given the name another is about to lose",
            [&] { return body(u"Walk"_qs, u"Ash walked the Ash Grove with Elm."_qs); } },
        { "alias given",
            [&] {
                return alias(u"Cedar"_qs, { u"Grove"_qs, u"Nothing"_qs });
            } },
        { "alias taken away", [&] { return alias(u"Ash"_qs, {}); } },
        { "name made a prefix of another's", [&] { return rename(u"Elm"_qs, u"Grove Keeper and"_qs); } },
        { "another's name made a prefix of it", [&] { return rename(u"Ash Grove"_qs, u"Ash Grove Keeper"_qs); } },
        { "case changed", [&] { return rename(u"Ash"_qs, u"ASH"_qs); } },
        { "name another's in another case", [&] { return rename(u"Cedar"_qs, u"birch"_qs); } },
        { "entity made",
            [&] {
                // The body of Walk has "walked" in lower case, so the new entity gains a mention
                // there at once.
                return std::make_unique<iw::core::content::AddObjectCommand>(
                    &p.project(), std::make_unique<Entity>(ContentId::create(), CategoryId(), u"Walked"_qs));
            } },
        { "entity taken out, another's alias takes its name",
            [&] {
                // Rowan has had the alias "ash" from the start, so once this entity is gone the
                // words it held must pass to Rowan, although neither Rowan nor a body changes.
                return std::make_unique<iw::core::content::RemoveObjectCommand>(&p.project(), entity(u"ASH"_qs)->id());
            } },
    };
    // Asked once first, so that every step is followed, not built afresh.
    piExpectMentionsMatchFresh(p.workspace());
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // The command is made here, just before it is pushed, when all earlier steps have been
        // redone and their names are in force.
        piPush(p, step.command());
        {
            SCOPED_TRACE("done");
            piExpectMentionsMatchFresh(p.workspace());
        }
        // Undo and redo are checked separately, and the step ends redone so that the next one
        // builds on it. The blocks around the checks end each trace label before the next begins.
        p.workspace().undoStack().undo();
        {
            SCOPED_TRACE("undone");
            piExpectMentionsMatchFresh(p.workspace());
        }
        p.workspace().undoStack().redo();
        SCOPED_TRACE("redone");
        piExpectMentionsMatchFresh(p.workspace());
    }
    // The steps reached what they name: the alias outlived the name's
    // holder, and the longer name keeps the words it spans.
    const Document *keeper = piTitled<Document>(p.project(), u"Keeper"_qs);
    const std::vector<iw::app::document::Backlink> longer
        = p.workspace().index().documentMentionsOf(entity(u"Ash Grove Keeper"_qs)->id());
    // In "The Ash Grove Keeper and the grove keeper." the name starts at offset 4 and is 3 + 1 + 5
    // + 1 + 6 = 16 characters long.
    EXPECT_EQ(longer, (std::vector<iw::app::document::Backlink> { { keeper->id(), 4, 16 } }));
    const std::vector<iw::app::document::Backlink> ash
        = p.workspace().index().documentMentionsOf(entity(u"Rowan"_qs)->id());
    // Two come from Walk, where "Ash Grove" is no longer a name and frees its "Ash", and one from
    // "ASH" in Town. The one in Keeper belongs to the longer name.
    EXPECT_EQ(ash.size(), 3u);
}

// A part is made once per index and kept: what a caller keeps beside the
// indexes lives as long as the workspace, not per thread or per call.
TEST(ProjectIndex, PartsAreKeptPerTypeAndWorkspace)
{
    // A type known only to this test shows that part() accepts any caller's type without the index
    // knowing it beforehand.
    struct Counter
    {
        int calls = 0;
    };
    iw::app::workspace::Workspace first;
    iw::app::workspace::Workspace second;
    // Two separate calls must reach the same object: a part made anew each time would read 0
    // below. The second workspace, asked for the same type, must have one of its own.
    ++first.index().part<Counter>().calls;
    ++first.index().part<Counter>().calls;
    EXPECT_EQ(first.index().part<Counter>().calls, 2);
    EXPECT_EQ(second.index().part<Counter>().calls, 0);
}
