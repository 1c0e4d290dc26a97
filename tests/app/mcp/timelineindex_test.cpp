/*
 * Drives one workspace through a fixed run of changes and, after each, compares what the timeline
 * index and the lookups by name answer with plain walks over every object. The changes build on
 * one another: undo entries act on whatever command was pushed last, and later entries replace
 * objects that earlier ones edited, so their order is part of the test. The timeline readout is
 * also taken three times per change, to show that texts kept from earlier calls match texts
 * written after a full walk. A small library saved to a temporary folder is mounted, renamed and
 * dropped along the way, so names from outside the project are covered too.
 */
#include "app/index/projectindex.h"
#include "app/index/timelineindex.h"

#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/timeline/timelinehandlers.h"
#include "app/persistence/projectfolder.h"
#include "app/workspace/workspace.h"
#include "core/content/objectchangelog.h"
#include "core/content/objectcommands.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/project/projectrecords.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelinecommands.h"
#include "core/timeline/timelineevent.h"

#include "support/orderedid.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::core::timeline::Timeline;
using iw::core::timeline::TimelineEvent;
using iw::test::orderedId;

namespace {

// The plain walks over every object that the indexed answers must equal.

std::vector<const Timeline *> scannedUsableTimelines(const Project &project)
{
    // The vector holds pointers into the project, so comparing it with the index checks that both
    // name the same live objects in the same order, not merely equal titles.
    std::vector<const Timeline *> timelines;
    for (const auto &entry : project.objects()) {
        const auto *timeline = dynamic_cast<const Timeline *>(entry.second.get());
        if (timeline && !timeline->isAiExcluded())
            timelines.push_back(timeline);
    }
    // Title order is by character code, so "Annals" comes before "annals" when their sort indexes
    // are equal. Timelines equal in both keep the order of the walk, which is why the sort has to
    // be stable.
    std::stable_sort(timelines.begin(), timelines.end(), [](const Timeline *a, const Timeline *b) {
        return a->sortIndex() != b->sortIndex() ? a->sortIndex() < b->sortIndex() : a->title() < b->title();
    });
    return timelines;
}

// Groups events by the timeline id they carry, without looking that timeline up, so events of an
// excluded timeline are still listed. A key exists only once an event has been put under it; the
// index must therefore drop a key when its last usable event leaves, or the maps differ.
std::map<ContentId, std::vector<const TimelineEvent *>> scannedUsableEvents(const Project &project)
{
    std::map<ContentId, std::vector<const TimelineEvent *>> events;
    for (const auto &entry : project.objects()) {
        const auto *event = dynamic_cast<const TimelineEvent *>(entry.second.get());
        if (event && !event->isAiExcluded())
            events[event->timelineId()].push_back(event);
    }
    for (auto &list : events) {
        // Within a timeline the start decides first and the title second: Feast and Alarm both
        // start at 5, so Alarm comes first although its id is higher.
        std::stable_sort(list.second.begin(), list.second.end(), [](const TimelineEvent *a, const TimelineEvent *b) {
            return a->startMinute() != b->startMinute() ? a->startMinute() < b->startMinute() : a->title() < b->title();
        });
    }
    return events;
}

// Returns the usable events in walk order, not by start. The flag is only ever set, never cleared,
// so the caller has to pass it in as false. An excluded match raises the flag but stays out of the
// result.
std::vector<TimelineEvent *> scannedEventsTitled(const Project &project, const QString &title, bool *excludedSeen)
{
    std::vector<TimelineEvent *> found;
    for (const auto &entry : project.objects()) {
        auto *event = dynamic_cast<TimelineEvent *>(entry.second.get());
        // Both sides are trimmed and lowercased, so "feast " and "FEAST" count as the same title
        // as "Feast".
        if (!event || event->title().trimmed().toLower() != title.trimmed().toLower())
            continue;
        if (event->isAiExcluded())
            *excludedSeen = true;
        else
            found.push_back(event);
    }
    return found;
}

// The first library in mount order wins, and excluded timelines are not skipped. The project's own
// timelines are not looked at, so a title that only the project holds gives an empty name.
QString scannedLibraryHoldingTimeline(const iw::app::workspace::Workspace &workspace, const QString &name)
{
    for (const iw::app::library::MountedLibrary &library : workspace.libraries().libraries()) {
        for (const auto &entry : library.project->objects()) {
            const auto *timeline = dynamic_cast<const Timeline *>(entry.second.get());
            if (timeline && timeline->title().trimmed().toLower() == name.trimmed().toLower())
                return library.name;
        }
    }
    return QString();
}

// Looks through the mount list rather than the project's own objects, so an entity that lives only
// in a mounted library can answer as well.
bool scannedEntityAnswers(const iw::app::workspace::Workspace &workspace, const QString &name)
{
    const iw::app::library::MountedLibraries &libraries = workspace.libraries();
    for (const ContentId id : libraries.allObjects(workspace.project())) {
        const auto *entity = dynamic_cast<const Entity *>(libraries.findObject(workspace.project(), id));
        if (entity && iw::app::mcp::entityMatchesName(*entity, name))
            return true;
    }
    return false;
}

// Makes more changes than the project's change journal keeps (each object
// ends as it was), so the next look at the index must walk the objects again.
void outrunTimelineJournal(iw::core::content::ContentObject &a, iw::core::content::ContentObject &b)
{
    // The toggles alternate between the two objects, and each lock ends where it began when each
    // object gets an even number of them. With a limit of 8, for example, there would be 12
    // toggles, six for each object.
    for (std::size_t i = 0; i < iw::core::content::ObjectChangeLog::journalLimit + 4; ++i) {
        iw::core::content::ContentObject &object = i % 2 ? a : b;
        object.setLocked(!object.isLocked());
    }
}

// The project owns the event, so the returned pointer must not be used once the object has been
// taken out of the project.
TimelineEvent *addIndexedEvent(Project &project, int id, int timeline, const QString &title, std::int64_t start)
{
    auto *event = static_cast<TimelineEvent *>(
        project.addObject(std::make_unique<TimelineEvent>(orderedId(id), orderedId(timeline), title)));
    event->setStartMinute(start);
    return event;
}

} // namespace

TEST(TimelineIndex, AnswersEqualThePlainScanAfterEveryChange)
{
    // Declared before the workspace so that it is destroyed after it: the folder a library is
    // mounted from stays on disk as long as the workspace lives.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    iw::app::workspace::Workspace workspace { std::make_unique<Project>(), QString() };
    Project &project = workspace.project();
    iw::core::undo::UndoStack &stack = workspace.undoStack();
    // The first two titles differ only in case and neither gets a sort index, so their order rests
    // on the title alone. Court is moved behind both by its index.
    auto *annals = static_cast<Timeline *>(project.addObject(std::make_unique<Timeline>(orderedId(1), u"Annals"_qs)));
    auto *twin = static_cast<Timeline *>(project.addObject(std::make_unique<Timeline>(orderedId(2), u"annals"_qs)));
    auto *court = static_cast<Timeline *>(project.addObject(std::make_unique<Timeline>(orderedId(3), u"Court"_qs)));
    court->setSortIndex(1);
    TimelineEvent *feast = addIndexedEvent(project, 10, 1, u"Feast"_qs, 5);
    TimelineEvent *alarm = addIndexedEvent(project, 11, 1, u"Alarm"_qs, 5);
    addIndexedEvent(project, 12, 2, u"Feast"_qs, 1);
    TimelineEvent *dawn = addIndexedEvent(project, 13, 3, u"Dawn"_qs, 0);
    // An excluded event with a title of its own: looking up "hidden" must find nothing yet still
    // report that an excluded match was seen.
    addIndexedEvent(project, 14, 1, u"Hidden"_qs, 2)->setAiExcluded(true);
    auto *aria
        = static_cast<Entity *>(project.addObject(std::make_unique<Entity>(orderedId(30), CategoryId(), u"Aria"_qs)));
    // Readout lines name the participants, one of them from the library.
    dawn->setParticipants({ aria->id(), orderedId(102) });
    feast->setLocationId(aria->id());

    // A library on disk, mounted and dropped through the mount list.
    const QString loreFolder = dir.filePath(u"Lore"_qs);
    {
        // The library project lives only in this block, so what is mounted later has to come from
        // the folder and not from these objects.
        Project lore;
        lore.addObject(std::make_unique<Timeline>(orderedId(101), u"Lore Ages"_qs));
        auto castellan = std::make_unique<Entity>(orderedId(102), CategoryId(), u"Castellan"_qs);
        castellan->setAliases({ u"Warden"_qs });
        lore.addObject(std::move(castellan));
        ASSERT_TRUE(iw::app::persistence::saveProject(lore, loreFolder).ok());
    }
    const auto remountWith = [&](std::vector<iw::core::project::LibraryMount> mounts) {
        // An ASSERT inside a lambda leaves only the lambda. A failed mount is reported, but the
        // loop still goes on to the comparisons.
        project.setLibraryMounts(std::move(mounts));
        ASSERT_TRUE(workspace.remountLibraries().ok());
    };

    struct IndexChange
    {
        // The label shown in the trace of a failure, which tells the steps apart as they all run
        // the same checks.
        const char *name;
        std::function<void()> change;
        // The library expected to hold the timeline "Lore Ages".
        QString holder = {};
    };
    const auto moved
        = [&](TimelineEvent *event, const std::function<void(iw::core::timeline::TimelineEventFields &)> &edit) {
              // Copies all fields of the event and edits the copy, so that the change reaches the
              // event as one command that a later entry can undo.
              iw::core::timeline::TimelineEventFields fields = iw::core::timeline::TimelineEventFields::of(*event);
              edit(fields);
              stack.push(std::make_unique<iw::core::timeline::SetTimelineEventCommand>(event, std::move(fields)));
          };
    // These are steps, not independent cases. An entry may only use objects that the entries
    // before it have left in place, and an inserted entry changes the state that each later one
    // starts from.
    const IndexChange changes[] = {
        { "as built", [] {} },
        { "a new event of a taken title",
            [&] {
                stack.push(std::make_unique<iw::core::content::AddObjectCommand>(
                    &project, std::make_unique<TimelineEvent>(orderedId(20), court->id(), u"feast "_qs)));
            } },
        { "a twin with a lower id than both",
            [&] {
                // The lookup result is compared in order, so id 5, lower than the 10, 12 and 20
                // already there, must not simply be appended to what the index knows about this
                // title.
                stack.push(std::make_unique<iw::core::content::AddObjectCommand>(
                    &project, std::make_unique<TimelineEvent>(orderedId(5), twin->id(), u"FEAST"_qs)));
            } },
        { "an alias given",
            [&] {
                stack.push(std::make_unique<iw::core::entity::SetEntityAliasesCommand>(
                    aria, std::set<QString> { u"Singer"_qs }));
            } },
        { "an event moved to another timeline",
            [&] { moved(alarm, [&](auto &fields) { fields.timelineId = court->id(); }); } },
        { "an event moved in time", [&] { moved(dawn, [](auto &fields) { fields.startMinute = 9; }); } },
        { "undo the move in time", [&] { stack.undo(); } },
        { "an event retitled onto the hidden one's title",
            [&] { moved(dawn, [](auto &fields) { fields.title = u"HIDDEN"_qs; }); } },
        { "a participant renamed",
            [&] { stack.push(std::make_unique<iw::core::entity::SetEntityNameCommand>(aria, u"Arianna"_qs)); } },
        { "an excluded event",
            [&] { stack.push(std::make_unique<iw::core::content::SetAiExclusionCommand>(feast, true)); } },
        { "an excluded timeline",
            [&] { stack.push(std::make_unique<iw::core::content::SetAiExclusionCommand>(annals, true)); } },
        { "a timeline renamed",
            [&] { stack.push(std::make_unique<iw::core::timeline::SetTimelineTitleCommand>(twin, u"Zenith"_qs)); } },
        { "a timeline removed",
            [&] { stack.push(std::make_unique<iw::core::content::RemoveObjectCommand>(&project, court->id())); } },
        { "an event removed",
            [&] { stack.push(std::make_unique<iw::core::content::RemoveObjectCommand>(&project, orderedId(12))); } },
        { "undo both removals",
            [&] {
                // Undo runs backwards: the first call brings back event 12, the second the
                // timeline Court.
                stack.undo();
                stack.undo();
            } },
        { "a library mounted",
            [&] {
                remountWith({ { loreFolder, u"Lore"_qs, false } });
            },
            u"Lore"_qs },
        { "a participant in the library renamed",
            [&] {
                // Changes the library's own object directly, past the undo stack. Dawn names this
                // entity as a participant, so a text kept for Dawn is stale although nothing in
                // the project changed.
                workspace.libraries()
                    .libraries()
                    .front()
                    .project->objectAs<Entity>(orderedId(102))
                    ->setName(u"Seneschal"_qs);
            },
            u"Lore"_qs },
        { "the library remounted under another name",
            [&] {
                remountWith({ { loreFolder, u"Atlas"_qs, false } });
            },
            u"Atlas"_qs },
        { "the library dropped", [&] { remountWith({}); } },
        { "an event made",
            [&] {
                stack.push(std::make_unique<iw::core::content::AddObjectCommand>(
                    &project, std::make_unique<TimelineEvent>(orderedId(21), twin->id(), u"Coronation"_qs)));
            } },
        { "undo making it", [&] { stack.undo(); } },
        { "redo making it", [&] { stack.redo(); } },
        { "the made event removed",
            [&] { stack.push(std::make_unique<iw::core::content::RemoveObjectCommand>(&project, orderedId(21))); } },
        { "undo the removal", [&] { stack.undo(); } },
        { "redo the removal", [&] { stack.redo(); } },
        { "a participant excluded",
            [&] { stack.push(std::make_unique<iw::core::content::SetAiExclusionCommand>(aria, true)); } },
        { "undo the exclusion", [&] { stack.undo(); } },
        { "an event replaced by another of its id",
            [&] {
                // From here on objects are swapped directly in the project, and no later entry may
                // rely on undo. The id stays 13 while the object is a new one, so an index that
                // kept the old pointer would fail the comparison.
                ASSERT_NE(project.takeObject(orderedId(13)), nullptr);
                TimelineEvent *again = addIndexedEvent(project, 13, 1, u"Dusk"_qs, 3);
                again->setParticipants({ orderedId(30) });
            } },
        { "a timeline replaced by an event of its id",
            [&] {
                // The id stays but its kind changes: what was known about 2 as a timeline has to
                // go, and an event has to appear under the same id.
                ASSERT_NE(project.takeObject(orderedId(2)), nullptr);
                addIndexedEvent(project, 2, 1, u"Annals"_qs, 4);
            } },
        { "an event replaced by a timeline of its id",
            [&] {
                // The reverse swap: "alarm" must stop finding an event, and the new timeline must
                // turn up in the sorted list.
                ASSERT_NE(project.takeObject(orderedId(11)), nullptr);
                project.addObject(std::make_unique<Timeline>(orderedId(11), u"Alarm"_qs));
            } },
        { "more changes than the journal keeps",
            [&] {
                // The lock toggles cancel out, so the new title is the difference that the walk
                // has to pick up. Event 10 has been excluded since an earlier entry; once it is
                // called Banquet, looking up "feast" must no longer report an excluded match.
                project.objectAs<TimelineEvent>(orderedId(10))->setTitle(u"Banquet"_qs);
                outrunTimelineJournal(*project.object(orderedId(10)), *aria);
            } },
    };
    const QString eventTitles[] = { u"feast"_qs, u"Alarm"_qs, u"dawn"_qs, u"hidden"_qs, u"nothing"_qs };
    const QString timelineTitles[] = { u"lore ages"_qs, u"Annals"_qs };
    const QString entityNames[]
        = { u"aria"_qs, u"arianna"_qs, u"singer"_qs, u" WARDEN"_qs, u"castellan"_qs, u"nobody"_qs };
    for (const IndexChange &change : changes) {
        SCOPED_TRACE(change.name);
        change.change();
        // Asked for anew after each change, never held over from the turn before.
        const iw::app::index::TimelineIndex &index = workspace.index().timelines();
        EXPECT_EQ(index.timelines, scannedUsableTimelines(project));
        EXPECT_EQ(index.eventsByTimeline, scannedUsableEvents(project));
        for (const QString &title : eventTitles) {
            bool indexedExcluded = false;
            bool scannedExcluded = false;
            EXPECT_EQ(
                iw::app::mcp::findByName<TimelineEvent>(workspace, title, &iw::app::mcp::nameKey, &indexedExcluded),
                scannedEventsTitled(project, title, &scannedExcluded))
                << title.toStdString();
            EXPECT_EQ(indexedExcluded, scannedExcluded) << title.toStdString();
        }
        // The readout from the index and the texts kept before the change
        // equals one written afresh after a walk.
        const QJsonObject everything { { u"full"_qs, true } };
        const QString readout = iw::app::mcp::getTimeline(workspace, everything).text;
        // Moves the revision on without touching an object, so the readout has to come out the
        // same when only the revision differs.
        iw::core::content::ContentObject::advanceRevision();
        EXPECT_EQ(readout, iw::app::mcp::getTimeline(workspace, everything).text) << "asked again";
        // Event 14 and Aria serve here because no entry ever takes them out of the project. The
        // toggles run after the first readout, which must still come from the index as the change
        // left it.
        outrunTimelineJournal(*project.object(orderedId(14)), *aria);
        EXPECT_EQ(readout, iw::app::mcp::getTimeline(workspace, everything).text) << "after a walk";
        EXPECT_EQ(workspace.index().timelines().eventsByTimeline, scannedUsableEvents(project));
        // The expected library is written in the table instead of scanned, so a mistake shared by
        // the lookup and the walk would still show.
        EXPECT_EQ(iw::app::mcp::libraryHoldingName<Timeline>(workspace, u"Lore Ages"_qs), change.holder);
        // Warden is an alias found only in the library, so it is answered exactly while a library
        // is mounted. Renaming its entity to Seneschal leaves the alias alone.
        EXPECT_EQ(iw::app::mcp::anyEntityAnswersTo(workspace, u"Warden"_qs), !change.holder.isEmpty());
        for (const QString &title : timelineTitles) {
            EXPECT_EQ(iw::app::mcp::libraryHoldingName<Timeline>(workspace, title),
                scannedLibraryHoldingTimeline(workspace, title))
                << title.toStdString();
        }
        for (const QString &name : entityNames) {
            EXPECT_EQ(iw::app::mcp::anyEntityAnswersTo(workspace, name), scannedEntityAnswers(workspace, name))
                << name.toStdString();
        }
    }
}
