/*
 * Exercises the plot-thread tools through an in-process project: listing, creating, updating,
 * tagging and deleting threads, and finding the character a thread belongs to. Most tests start
 * from one small world of threads, scenes, entities, an event and a task, call a tool by name with
 * JSON arguments, and compare the reply text with the resulting project state. Refusals are also
 * checked for leaving nothing behind. Three longer tests run a chain of changes and, after each
 * step, compare answers kept between calls with a plain walk over the project's objects. Their
 * steps build on one another, so the order of the tables matters.
 */
#include "app/mcp/planning/planningtools.h"

#include "app/mcp/framework/nameresolution.h"
#include "core/content/objectchangelog.h"
#include "core/project/objectcommands.h"

#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"
#include "core/task/task.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/undo/undostack.h"

#include "support/mcpdocuments.h"
#include "support/mcpproject.h"

#include <QtCore/QJsonArray>

#include <functional>

#include <gtest/gtest.h>

using iw::app::mcp::McpToolResult;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::plot::PlotThread;
using iw::test::McpProject;

namespace {

// Fixed ids let the world tag objects before the threads themselves are set, and let tests compare
// tag lists directly. They have the same 36-character form that a thread made by the create tool
// is checked for.
const QString kRevengeId = u"00000000-0000-4000-8000-000000000001"_qs;
const QString kRomanceId = u"00000000-0000-4000-8000-000000000002"_qs;
const QString kHeistId = u"00000000-0000-4000-8000-000000000003"_qs;

// Aliases are set before the entity is handed over. The project owns the entity afterwards, so the
// returned pointer is good only until that object is taken out again. The cast relies on the
// pointer being the Entity just added.
Entity *addThreadEntity(iw::core::project::Project &project, const QString &name, std::set<QString> aliases = {})
{
    auto entity = std::make_unique<Entity>(ContentId::create(), CategoryId::create(), name);
    entity->setAliases(std::move(aliases));
    return static_cast<Entity *>(project.addObject(std::move(entity)));
}

// Finds an object by exact, case-sensitive name, so "Twin" does not find "twin", and returns the
// first match in the container's order. It returns null when nothing matches, and callers use the
// result at once, so the name must exist at that point of the test. A test that renames Kit to
// Kestrel has to look for Kestrel from then on.
template <typename T> T *objectNamed(const iw::core::project::Project &project, const QString &name)
{
    for (const auto &[id, object] : project.objects()) {
        auto *typed = dynamic_cast<T *>(object.get());
        if (!typed)
            continue;
        // An Entity has a name where the other types looked up here have a title. The constant
        // condition keeps the unused branch from being compiled for the type at hand.
        if constexpr (std::is_same_v<T, Entity>) {
            if (typed->name() == name)
                return typed;
        } else if (typed->title() == name) {
            return typed;
        }
    }
    return nullptr;
}

// Revenge is Mara's arc, tagged on two scenes, one event, one entity and a
// task (which does not count); Romance is the arc of a deleted character;
// Heist is the arc of an excluded one. Scenes: Arrival (Revenge), Duel
// (Revenge, Romance), Vault (excluded, Heist), Sealed (locked). Entities:
// Mara ("The Blade"), Kit, two named Twin, Ghost (excluded), Stone (locked).
void addThreadWorld(iw::core::project::Project &project)
{
    Entity *mara = addThreadEntity(project, u"Mara"_qs, { u"The Blade"_qs });
    mara->setPlotThreadIds({ kRevengeId });
    addThreadEntity(project, u"Kit"_qs);
    addThreadEntity(project, u"Twin"_qs);
    // Differs from the previous entity in case alone. Tools match names without regard to case, so
    // asking for "TWIN" finds two entities and must be refused as ambiguous.
    addThreadEntity(project, u"twin"_qs);
    Entity *ghost = addThreadEntity(project, u"Ghost"_qs);
    ghost->setAiExcluded(true);
    addThreadEntity(project, u"Stone"_qs)->setLocked(true);

    auto *arrival = iw::test::addDocument(project, { u"Arrival"_qs });
    arrival->setPlotThreadIds({ kRevengeId });
    auto *duel = iw::test::addDocument(project, { u"Duel"_qs, {}, 1 });
    duel->setPlotThreadIds({ kRevengeId, kRomanceId });
    auto *vault = iw::test::addDocument(project, { u"Vault"_qs, {}, 2 });
    vault->setAiExcluded(true);
    vault->setPlotThreadIds({ kHeistId });
    iw::test::addDocument(project, { u"Sealed"_qs, {}, 3 })->setLocked(true);

    auto timeline = std::make_unique<iw::core::timeline::Timeline>(ContentId::create(), u"Main"_qs);
    // The id is copied out first because the move on the next line leaves the pointer null, and
    // the event below still needs the id of its timeline.
    const ContentId timelineId = timeline->id();
    project.addObject(std::move(timeline));
    auto event = std::make_unique<iw::core::timeline::TimelineEvent>(ContentId::create(), timelineId, u"Ambush"_qs);
    event->setPlotThreadIds({ kRevengeId });
    project.addObject(std::move(event));
    auto task = std::make_unique<iw::core::task::Task>(ContentId::create(), u"Chore"_qs);
    task->setPlotThreadIds({ kRevengeId });
    project.addObject(std::move(task));

    // Threads come last because two of them need the ids of entities made above. Romance gets a
    // freshly made id that belongs to no object, which is how the world shows an arc whose
    // character is gone. Its empty colour and description must simply vanish from the listed line.
    project.setPlotThreads({
        { kRevengeId, u"Revenge"_qs, u"#C0392B"_qs, u"Mara hunts the duke."_qs, mara->id() },
        { kRomanceId, u"Romance"_qs, {}, {}, ContentId::create() },
        { kHeistId, u"Heist"_qs, {}, {}, ghost->id() },
    });
}

// The trace name tells which case failed, since many refusals share one test and one project.
// Sharing works because a refused call must leave the project as it was for the next case.
void expectThreadRefusal(
    McpProject &p, const QString &tool, const char *name, const QJsonObject &arguments, const QString &text)
{
    SCOPED_TRACE(name);
    iw::test::expectRefusalLeavesNoTrace(p, tool, arguments, text);
}

// The counts a listing answers from are kept between calls; they must equal
// a fresh per-thread walk, and each listed line must carry them.
void expectKeptCountsMatchAWalk(McpProject &p)
{
    const iw::core::project::Project &project = p.project();
    // Asks for the kept counts before the listing runs, so both are read with no change in
    // between.
    const auto all = iw::app::mcp::countAllThreadTags(p.workspace());
    const QStringList lines = p.call(u"list_plot_threads"_qs).text.split(u'\n');
    // One heading line plus one line per thread: three threads give four lines. This relies on
    // thread names and descriptions having no line breaks. It is an ASSERT because the loop below
    // indexes into the lines.
    ASSERT_EQ(lines.size(), qsizetype(project.plotThreads().size()) + 1);
    // Equal sizes show that a tag whose id belongs to no thread gets no entry of its own. One step
    // tags Kit with such an id before the thread exists.
    EXPECT_EQ(all.size(), project.plotThreads().size());
    for (std::size_t i = 0; i < project.plotThreads().size(); ++i) {
        const PlotThread &thread = project.plotThreads()[i];
        SCOPED_TRACE(thread.name.toStdString());
        const iw::app::mcp::ThreadTagCounts walked = iw::app::mcp::countThreadTags(project, thread.id);
        ASSERT_TRUE(all.count(thread.id));
        EXPECT_EQ(all.at(thread.id).documents, walked.documents);
        EXPECT_EQ(all.at(thread.id).events, walked.events);
        EXPECT_EQ(all.at(thread.id).entities, walked.entities);
        const QString line = lines[qsizetype(i) + 1];
        EXPECT_TRUE(line.startsWith(u"- **%1**"_qs.arg(thread.name))) << line.toStdString();
        // The usage text is searched for anywhere in the line because a description may follow it.
        EXPECT_TRUE(line.contains(u" -- %1"_qs.arg(iw::app::mcp::plotThreadUsageText(walked)))) << line.toStdString();
    }
}

// The entity resolveThreadEntity answers with, found by walking every entity.
Entity *walkedThreadEntity(const iw::core::project::Project &project, const QString &name, QString &error)
{
    std::vector<Entity *> matches;
    bool excludedSeen = false;
    for (const auto &[id, object] : project.objects()) {
        auto *entity = dynamic_cast<Entity *>(object.get());
        if (!entity || !iw::app::mcp::entityMatchesName(*entity, name))
            continue;
        // An excluded match is remembered but not counted, so it never makes a name ambiguous. If
        // Mara is excluded and one other entity answers to the same name, that other entity is the
        // answer.
        if (entity->isAiExcluded())
            excludedSeen = true;
        else
            matches.push_back(entity);
    }
    // The lock is looked at only when a single match is left. Two matches are reported as
    // ambiguous even if one of them is locked.
    if (matches.size() == 1 && !matches.front()->isLocked())
        return matches.front();
    if (matches.size() == 1) {
        // Quotes the entity's own name, which may differ from what was asked for when the match
        // came through an alias. The other messages quote the name as asked.
        error = iw::app::mcp::lockedObjectMessage(matches.front()->name());
    } else if (matches.size() > 1) {
        error = u"The name '%1' matches %2 entities; make the name unique in the desktop app, or use a more specific "
                "name."_qs.arg(name, QString::number(matches.size()));
    } else {
        // With nothing left to choose, an excluded match gives the exclusion message rather than a
        // claim that no such entity exists.
        error = excludedSeen ? iw::app::mcp::aiExcludedMessage(name) : u"No entity named '%1' exists."_qs.arg(name);
    }
    return nullptr;
}

// Changes made one after another, alternating between two objects so that
// none is folded into the one before: more than the project's journal keeps.
template <typename Change> void changeMoreThanTheJournalKeeps(Change change)
{
    // The bound is inclusive, so with a limit of 8192 the index runs from 0 to 8192, which is 8193
    // rounds. Callers touch two objects per round and ask for no counts or names in between, so
    // what was kept falls further behind than the journal reaches.
    for (std::size_t i = 0; i <= iw::core::content::ObjectChangeLog::journalLimit; ++i)
        change(i);
}

} // namespace

TEST(PlanningFamily, RegistersItsToolsAndTheSourceAndTabletopFamiliesInOrder)
{
    McpProject p;
    const QStringList expected {
        u"list_sources"_qs,
        u"add_source"_qs,
        u"update_source"_qs,
        u"cite"_qs,
        u"list_tasks"_qs,
        u"create_task"_qs,
        u"update_task"_qs,
        u"list_plot_threads"_qs,
        u"create_plot_thread"_qs,
        u"update_plot_thread"_qs,
        u"set_document_threads"_qs,
        u"set_event_threads"_qs,
        u"set_entity_threads"_qs,
        u"delete_plot_thread"_qs,
        u"get_beat_sheet"_qs,
        u"apply_beat_template"_qs,
        u"assign_beat"_qs,
        u"get_statblock"_qs,
        u"create_statblock"_qs,
        u"update_statblock"_qs,
        u"get_random_table"_qs,
        u"create_random_table"_qs,
        u"update_random_table"_qs,
        u"roll"_qs,
        u"assess_encounter"_qs,
    };
    // Collects names in the order the server holds them and skips tools outside the expected list.
    // A missing tool, a swapped pair or a name registered twice fails the comparison, while an
    // unrelated tool registered among them does not.
    QStringList registered;
    for (const auto &spec : p.server().tools()) {
        if (expected.contains(spec.name))
            registered << spec.name;
    }
    EXPECT_EQ(registered, expected);
}

TEST(ListPlotThreadsTool, ShowsColourArcCountsAndDescription)
{
    McpProject empty;
    EXPECT_EQ(empty.call(u"list_plot_threads"_qs).text, u"No plot threads yet."_qs);

    McpProject p(addThreadWorld);
    // The unknown argument shows that the listing tolerates extra keys instead of refusing the
    // call.
    const McpToolResult result = p.call(u"list_plot_threads"_qs, { { u"ignored"_qs, 1 } });
    ASSERT_TRUE(result.ok);
    // Revenge has Arrival and Duel as scenes, Ambush as event and Mara as entity; the tagged task
    // Chore is left out. Heist still counts the excluded scene Vault, but its excluded character
    // is described without giving the name. Parts that are zero or empty are dropped from the
    // line.
    EXPECT_EQ(result.text,
        u"## Plot threads (3)\n"
        "- **Revenge** (#C0392B) -- arc of Mara -- 2 scene(s), 1 event(s), 1 entity(ies) tagged -- Mara hunts the "
        "duke.\n"
        "- **Romance** -- arc of (missing character) -- 1 scene(s) tagged\n"
        "- **Heist** -- arc of (a character excluded from AI) -- 1 scene(s) tagged"_qs);
}

TEST(PlotThreadCounts, OnePassAgreesWithThePerThreadCount)
{
    McpProject p(addThreadWorld);
    const auto all = iw::app::mcp::countAllThreadTags(p.workspace());
    for (const PlotThread &thread : p.project().plotThreads()) {
        SCOPED_TRACE(thread.name.toStdString());
        const iw::app::mcp::ThreadTagCounts one = iw::app::mcp::countThreadTags(p.project(), thread.id);
        ASSERT_TRUE(all.count(thread.id));
        EXPECT_EQ(all.at(thread.id).documents, one.documents);
        EXPECT_EQ(all.at(thread.id).events, one.events);
        EXPECT_EQ(all.at(thread.id).entities, one.entities);
    }
    // The three numbers are documents, events and entities in that order. The zero for events
    // drops out of the text, and when all three are zero a single word replaces the list.
    EXPECT_EQ(iw::app::mcp::plotThreadUsageText({ 3, 0, 1 }), u"3 scene(s), 1 entity(ies) tagged"_qs);
    EXPECT_EQ(iw::app::mcp::plotThreadUsageText({}), u"untagged"_qs);
}

// The counts a listing answers from are kept between calls; after every kind
// of change they must still equal a fresh per-thread walk, and each listed
// line must carry those counts.
TEST(PlotThreadCounts, KeptCountsFollowEveryChange)
{
    McpProject p(addThreadWorld);
    iw::core::project::Project &project = p.project();
    iw::core::undo::UndoStack &stack = p.workspace().undoStack();
    const QString laterId = u"00000000-0000-4000-8000-000000000004"_qs;
    // Used for steps that must succeed. A failing ASSERT leaves only this lambda, so the test goes
    // on to compare the counts and run the later steps.
    const auto call = [&](const QString &tool, const QJsonObject &arguments) {
        const McpToolResult result = p.call(tool, arguments);
        ASSERT_TRUE(result.ok) << result.text.toStdString();
    };
    struct Step
    {
        const char *name;
        std::function<void()> apply;
    };
    // The lambdas look objects up by name when they run, not when the table is built, because
    // earlier steps replace tags and take objects away. The empty first step makes the check run
    // once beforehand, so the later steps change a project whose counts have already been asked
    // for.
    const Step steps[] = {
        { "nothing changed yet", [] {} },
        { "tag a scene",
            [&] {
                call(u"set_document_threads"_qs,
                    { { u"document"_qs, u"Arrival"_qs },
                        { u"threads"_qs, QJsonArray { u"Romance"_qs, u"Heist"_qs } } });
            } },
        { "untag an entity",
            [&] {
                call(u"set_entity_threads"_qs, { { u"entity"_qs, u"Mara"_qs }, { u"threads"_qs, QJsonArray() } });
            } },
        { "undo the untagging", [&] { stack.undo(); } },
        { "redo it", [&] { stack.redo(); } },
        { "delete a thread and its tags",
            [&] {
                call(u"delete_plot_thread"_qs, { { u"thread"_qs, u"Revenge"_qs } });
            } },
        { "undo the deletion", [&] { stack.undo(); } },
        { "tag outside the undo stack, an id twice and one of no thread yet",
            [&] {
                // Sets the tags directly, with no command on the undo stack, so the counts cannot
                // depend on undo history alone. Heist appears twice but must count Kit once, and
                // the last id must stay out of the counts until a thread has it.
                objectNamed<Entity>(project, u"Kit"_qs)->setPlotThreadIds({ kHeistId, kHeistId, laterId });
            } },
        { "a thread made for tags already there",
            [&] {
                // Copies the list, appends and sets it back, touching no object. The new thread
                // must at once show Kit's earlier tag, so counts have to be right for tags that
                // were placed before their thread was made.
                std::vector<PlotThread> threads = project.plotThreads();
                threads.push_back({ laterId, u"Later"_qs, {}, {}, {} });
                project.setPlotThreads(std::move(threads));
            } },
        { "take a tagged scene out",
            [&] {
                // The scene leaves the project without a command, so the recorded history no
                // longer fits the project and is dropped first. The undone deletion, for one, had
                // untagged this very scene.
                stack.clear();
                (void)project.takeObject(objectNamed<iw::core::document::Document>(project, u"Duel"_qs)->id());
            } },
        { "add a tagged event",
            [&] {
                // The timeline id is made up on the spot and belongs to no timeline, yet the event
                // must still count for both of its threads.
                auto event = std::make_unique<iw::core::timeline::TimelineEvent>(
                    ContentId::create(), ContentId::create(), u"Storm"_qs);
                event->setPlotThreadIds({ kRomanceId, laterId });
                project.addObject(std::move(event));
            } },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.apply();
        expectKeptCountsMatchAWalk(p);
    }
    // The last state, spelled out: Arrival (Romance, Heist), Vault (Heist),
    // Mara (none, the untagging was redone), Kit (Heist, Later), the events
    // Ambush (Revenge) and Storm (Romance, Later); Duel is gone.
    const auto all = iw::app::mcp::countAllThreadTags(p.workspace());
    // Mara no longer counts, Arrival was retagged and Duel is gone, which leaves the event alone.
    // The task Chore still carries the tag without showing up.
    EXPECT_EQ(iw::app::mcp::plotThreadUsageText(all.at(kRevengeId)), u"1 event(s) tagged"_qs);
    EXPECT_EQ(iw::app::mcp::plotThreadUsageText(all.at(kRomanceId)), u"1 scene(s), 1 event(s) tagged"_qs);
    // The scenes are Arrival and the excluded Vault. Kit counts as one entity although its list
    // names the thread twice.
    EXPECT_EQ(iw::app::mcp::plotThreadUsageText(all.at(kHeistId)), u"2 scene(s), 1 entity(ies) tagged"_qs);
    EXPECT_EQ(iw::app::mcp::plotThreadUsageText(all.at(laterId)), u"1 event(s), 1 entity(ies) tagged"_qs);
}

// The kept counts follow the project's journal: objects made and taken
// through the undo stack and back, an object replaced by another of the same
// id (of the same kind or another), and more changes between two listings
// than the journal keeps, which the counts survive by walking again.
TEST(PlotThreadCounts, KeptCountsFollowTheJournalAndWalkPastItsEnd)
{
    McpProject p(addThreadWorld);
    iw::core::project::Project &project = p.project();
    iw::core::undo::UndoStack &stack = p.workspace().undoStack();
    // Swaps the object behind an id without using commands, so the undo history is cleared first.
    // The old object has to leave before its successor with the same id goes in. No counts are
    // read between the two, so the next check meets the removal and the addition together and must
    // subtract the old tags and add the new ones.
    const auto replace = [&](ContentId id, std::unique_ptr<iw::core::content::ContentObject> next) {
        stack.clear();
        ASSERT_TRUE(project.takeObject(id));
        next->setPlotThreadIds({ kRomanceId, kHeistId });
        ASSERT_TRUE(project.addObject(std::move(next)));
    };
    const ContentId squallId = ContentId::create();
    struct Step
    {
        const char *name;
        std::function<void()> apply;
    };
    const Step steps[] = {
        { "nothing changed yet", [] {} },
        { "add a tagged event through the stack",
            [&] {
                auto event
                    = std::make_unique<iw::core::timeline::TimelineEvent>(squallId, ContentId::create(), u"Squall"_qs);
                event->setPlotThreadIds({ kHeistId });
                stack.push(std::make_unique<iw::core::content::AddObjectCommand>(&project, std::move(event)));
            } },
        { "undo the addition", [&] { stack.undo(); } },
        { "redo it", [&] { stack.redo(); } },
        { "remove a tagged scene through the stack",
            [&] {
                stack.push(std::make_unique<iw::core::content::RemoveObjectCommand>(
                    &project, objectNamed<iw::core::document::Document>(project, u"Duel"_qs)->id()));
            } },
        { "undo the removal", [&] { stack.undo(); } },
        { "redo it", [&] { stack.redo(); } },
        { "a scene replaced by an entity of its id",
            [&] {
                // The id is copied before the swap because the scene it comes from is gone
                // afterwards. Keeping the id while changing the kind must move the tags from the
                // scene count to the entity count.
                const ContentId id = objectNamed<iw::core::document::Document>(project, u"Arrival"_qs)->id();
                replace(id, std::make_unique<Entity>(id, CategoryId::create(), u"Arrival"_qs));
            } },
        { "an entity replaced by another of its id",
            [&] {
                // Here kind and id both stay the same and only the tags differ: Revenge gives way
                // to Romance and Heist. Counts that noticed nothing but a known id would keep the
                // old thread.
                const ContentId id = objectNamed<Entity>(project, u"Mara"_qs)->id();
                replace(id, std::make_unique<Entity>(id, CategoryId::create(), u"Mara"_qs));
            } },
        { "more changes than the journal keeps",
            [&] {
                Entity *kit = objectNamed<Entity>(project, u"Kit"_qs);
                auto *sealed = objectNamed<iw::core::document::Document>(project, u"Sealed"_qs);
                // Kit switches between Heist on even rounds and Revenge on odd ones; Sealed takes
                // Heist on every third round and Romance otherwise. At index 8192, which is even
                // and leaves 2 when divided by 3, Kit ends on Heist and Sealed on Romance. Sealed
                // is locked, but the lock binds the tools, not these direct setters.
                changeMoreThanTheJournalKeeps([&](std::size_t i) {
                    kit->setPlotThreadIds({ i % 2 ? kRevengeId : kHeistId });
                    sealed->setPlotThreadIds({ i % 3 ? kRomanceId : kHeistId });
                });
            } },
        { "one more change after the walk", [&] { objectNamed<Entity>(project, u"Kit"_qs)->setPlotThreadIds({}); } },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.apply();
        expectKeptCountsMatchAWalk(p);
    }
    // The last state, spelled out: the events Ambush (Revenge) and Squall
    // (Heist); Vault (Heist) and Sealed (Romance: the last index is 8192) are
    // scenes; Arrival and Mara are entities tagged Romance and Heist; Duel is
    // gone and Kit untagged.
    const auto all = iw::app::mcp::countAllThreadTags(p.workspace());
    // Revenge lost Duel to the removal, and Arrival and Mara to their replacements, so Ambush is
    // what remains.
    EXPECT_EQ(iw::app::mcp::plotThreadUsageText(all.at(kRevengeId)), u"1 event(s) tagged"_qs);
    EXPECT_EQ(iw::app::mcp::plotThreadUsageText(all.at(kRomanceId)), u"1 scene(s), 2 entity(ies) tagged"_qs);
    EXPECT_EQ(iw::app::mcp::plotThreadUsageText(all.at(kHeistId)), u"1 scene(s), 1 event(s), 2 entity(ies) tagged"_qs);
}

// resolveThreadEntity answers from names kept between calls; after every kind
// of change it must answer as a walk over the entities would.
TEST(ResolveThreadEntity, KeptNamesAnswerAsAWalkAfterEveryChange)
{
    McpProject p(addThreadWorld);
    iw::core::project::Project &project = p.project();
    iw::core::undo::UndoStack &stack = p.workspace().undoStack();
    const ContentId novaId = ContentId::create();
    struct Step
    {
        const char *name;
        std::function<void()> apply;
    };
    const Step steps[] = {
        { "nothing changed yet", [] {} },
        { "a rename", [&] { objectNamed<Entity>(project, u"Kit"_qs)->setName(u"Kestrel"_qs); } },
        { "an alias that another entity bears as its name",
            [&] {
                // The first alias is Mara's name in another case and with spaces around it; the
                // kept names must treat it just as entityMatchesName does. The second brings the
                // old name back, this time as an alias.
                objectNamed<Entity>(project, u"Kestrel"_qs)->setAliases({ u" MARA "_qs, u"Kit"_qs });
            } },
        { "excluded", [&] { objectNamed<Entity>(project, u"Mara"_qs)->setAiExcluded(true); } },
        { "unlocked", [&] { objectNamed<Entity>(project, u"Stone"_qs)->setLocked(false); } },
        { "made through the stack",
            [&] {
                stack.push(std::make_unique<iw::core::content::AddObjectCommand>(
                    &project, std::make_unique<Entity>(novaId, CategoryId::create(), u"Nova"_qs)));
            } },
        { "undo the making", [&] { stack.undo(); } },
        { "redo it", [&] { stack.redo(); } },
        { "removed through the stack",
            [&] {
                stack.push(std::make_unique<iw::core::content::RemoveObjectCommand>(
                    &project, objectNamed<Entity>(project, u"Twin"_qs)->id()));
            } },
        { "undo the removal", [&] { stack.undo(); } },
        { "redo it", [&] { stack.redo(); } },
        { "replaced by a document of its id",
            [&] {
                // The new object has the same id and the same text "Nova", but as a title of a
                // document. The name must stop resolving, since only entities count.
                stack.clear();
                ASSERT_TRUE(project.takeObject(novaId));
                ASSERT_TRUE(project.addObject(std::make_unique<iw::core::document::Document>(
                    novaId, iw::core::document::DocumentKind::prose, u"Nova"_qs)));
            } },
        { "replaced by an entity of another name",
            [&] {
                // Nothing has been pushed since the stack was cleared in the step before, so there
                // is no history to drop here.
                ASSERT_TRUE(project.takeObject(novaId));
                ASSERT_TRUE(project.addObject(std::make_unique<Entity>(novaId, CategoryId::create(), u"Twin"_qs)));
            } },
        { "more changes than the journal keeps",
            [&] {
                // Both pointers are fetched once, before the rounds, because the first round
                // already renames Stone and a lookup by that name would then return null.
                Entity *kestrel = objectNamed<Entity>(project, u"Kestrel"_qs);
                Entity *stone = objectNamed<Entity>(project, u"Stone"_qs);
                // Each round replaces the whole alias list, so Kestrel loses "Kit" and " MARA " at
                // once. The last index, 8192, is even: Kestrel ends with "Alias 8192" and the
                // other entity with the name "Rock". "Alias 8191" must no longer be found.
                changeMoreThanTheJournalKeeps([&](std::size_t i) {
                    kestrel->setAliases({ u"Alias %1"_qs.arg(i) });
                    stone->setName(i % 2 ? u"Ghost"_qs : u"Rock"_qs);
                });
            } },
        { "one more change after the walk", [&] { objectNamed<Entity>(project, u"Rock"_qs)->setName(u"Twin"_qs); } },
    };
    // Includes names not yet given, names given up on the way and an alias in lower case. Asking
    // for all of them after each step also compares the refusals, not just the successful answers.
    const QString names[] = { u"Mara"_qs, u"the blade"_qs, u"Kit"_qs, u"Kestrel"_qs, u"Twin"_qs, u"Ghost"_qs,
        u"Stone"_qs, u"Nova"_qs, u"Rock"_qs, u"Alias 8192"_qs, u"Alias 8191"_qs };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.apply();
        for (const QString &name : names) {
            SCOPED_TRACE(name.toStdString());
            QString walkedError;
            const Entity *walked = walkedThreadEntity(project, name, walkedError);
            const auto resolved = iw::app::mcp::resolveThreadEntity(p.workspace(), name);
            // On failure the entity side compares as null with null, and the messages on the next
            // line tell the reasons apart. On success both messages must be empty.
            EXPECT_EQ(resolved ? *resolved : nullptr, walked);
            EXPECT_EQ(resolved ? QString() : resolved.message(), walkedError);
        }
    }
    // The last state, spelled out for two names.
    const auto byAlias = iw::app::mcp::resolveThreadEntity(p.workspace(), u"alias 8192"_qs);
    ASSERT_TRUE(byAlias.ok()) << byAlias.message().toStdString();
    EXPECT_EQ(*byAlias, objectNamed<Entity>(project, u"Kestrel"_qs));
    // The three are the entity first named "twin", the one now holding novaId, and the former
    // Stone. The entity first named "Twin" is not among them, because its removal was redone.
    const auto twin = iw::app::mcp::resolveThreadEntity(p.workspace(), u"Twin"_qs);
    ASSERT_FALSE(twin.ok());
    EXPECT_EQ(twin.message(),
        u"The name 'Twin' matches 3 entities; make the name unique in the desktop app, or use a more specific "
        "name."_qs);
}

// The cases cover a missing name, a taken name, malformed colours and characters that cannot be
// used. Where a character is the fault, the name "Quest" is free, so nothing else in the call
// gives a reason to refuse.
TEST(CreatePlotThreadTool, RefusesBeforeAnythingIsPushed)
{
    McpProject p(addThreadWorld);
    const QString tool = u"create_plot_thread"_qs;
    expectThreadRefusal(p, tool, "no name", {}, u"create_plot_thread needs a non-empty \"name\"."_qs);
    // The spaces around the name are trimmed before it is compared and before it is quoted, and
    // "REVENGE" collides with "Revenge" because case is ignored.
    expectThreadRefusal(p, tool, "a name taken in another case", { { u"name"_qs, u" REVENGE "_qs } },
        u"A plot thread named 'REVENGE' already exists; choose a distinct name so each thread stays addressable."_qs);
    expectThreadRefusal(p, tool, "a three-digit colour", { { u"name"_qs, u"Quest"_qs }, { u"color"_qs, u"#abc"_qs } },
        u"The color '#abc' was not understood; use a CSS hex swatch like \"#c0392b\" (or \"\" for the default)."_qs);
    expectThreadRefusal(p, tool, "a colour without its sign",
        { { u"name"_qs, u"Quest"_qs }, { u"color"_qs, u"c0392b"_qs } },
        u"The color 'c0392b' was not understood; use a CSS hex swatch like \"#c0392b\" (or \"\" for the default)."_qs);
    expectThreadRefusal(p, tool, "a character shared by two entities",
        { { u"name"_qs, u"Quest"_qs }, { u"character"_qs, u"TWIN"_qs } },
        u"The name 'TWIN' matches 2 entities; make the name unique in the desktop app, or use a more specific name."_qs);
    expectThreadRefusal(p, tool, "an excluded character",
        { { u"name"_qs, u"Quest"_qs }, { u"character"_qs, u"Ghost"_qs } },
        u"'Ghost' is excluded from AI and cannot be changed."_qs);
    expectThreadRefusal(p, tool, "no such character",
        { { u"name"_qs, u"Quest"_qs }, { u"character"_qs, u"Nobody"_qs } }, u"No entity named 'Nobody' exists."_qs);
    // The wording about the lock is checked only for its key word, so this case calls the tool
    // itself instead of using the helper that compares the full text.
    const McpToolResult locked = p.call(tool, { { u"name"_qs, u"Quest"_qs }, { u"character"_qs, u"Stone"_qs } });
    EXPECT_FALSE(locked.ok);
    EXPECT_TRUE(locked.text.contains(u"locked"_qs)) << locked.text.toStdString();
    EXPECT_EQ(p.project().plotThreads().size(), 3u);
}

TEST(CreatePlotThreadTool, BindsAnArcByAliasAndKeepsItsOwnName)
{
    McpProject p(addThreadWorld);
    // The character is given as an alias in another case with spaces around it and must lead to
    // Mara. The key new_name belongs to the update tool; here it must be ignored, so the thread
    // keeps the name "Redemption".
    const McpToolResult result = p.call(u"create_plot_thread"_qs,
        { { u"name"_qs, u"Redemption"_qs }, { u"color"_qs, u"#ABCDEF"_qs }, { u"character"_qs, u" the blade "_qs },
            { u"new_name"_qs, u"Other"_qs } });
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    EXPECT_EQ(result.text, u"Created the character arc 'Redemption'."_qs);
    // A new thread goes to the end of the list, which is why the last one is inspected.
    const PlotThread &thread = p.project().plotThreads().back();
    EXPECT_EQ(thread.name, u"Redemption"_qs);
    EXPECT_EQ(thread.color, u"#ABCDEF"_qs);
    EXPECT_EQ(thread.characterId, objectNamed<Entity>(p.project(), u"Mara"_qs)->id());
    // 32 hexadecimal digits and four hyphens make 36 characters, so the id is stored without
    // braces.
    EXPECT_EQ(thread.id.size(), 36);
}

TEST(UpdatePlotThreadTool, RenamesRecoloursAndClearsTheArc)
{
    McpProject p(addThreadWorld);
    expectThreadRefusal(p, u"update_plot_thread"_qs, "nothing to change", { { u"thread"_qs, u"Revenge"_qs } },
        u"update_plot_thread changed nothing; provide at least one of new_name, color, description, or character."_qs);
    expectThreadRefusal(p, u"update_plot_thread"_qs, "onto another thread's name",
        { { u"thread"_qs, u"Revenge"_qs }, { u"new_name"_qs, u"romance"_qs } },
        u"A plot thread named 'romance' already exists; renaming onto it would leave both unreachable by name."_qs);
    // Changing only the case of a thread's own name is allowed, because the one thread that has it
    // is the thread being renamed. An empty colour or character clears the field, whereas the
    // description is not passed and must survive. The reply quotes the thread as the caller wrote
    // it, "revenge".
    const McpToolResult result = p.call(u"update_plot_thread"_qs,
        { { u"thread"_qs, u"revenge"_qs }, { u"new_name"_qs, u"REVENGE"_qs }, { u"color"_qs, u""_qs },
            { u"character"_qs, u""_qs } });
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    EXPECT_EQ(result.text, u"Updated the plot thread 'revenge' (name, color, character arc)."_qs);
    const PlotThread &thread = p.project().plotThreads().front();
    EXPECT_EQ(thread.name, u"REVENGE"_qs);
    EXPECT_TRUE(thread.color.isEmpty());
    EXPECT_TRUE(thread.characterId.isNull());
    EXPECT_EQ(thread.description, u"Mara hunts the duke."_qs);
}

// An array is required because an empty one means clearing the tags. Qt's toArray() yields an
// empty array for a string, null, an object or a missing key, so taking such values at face value
// would wipe the tags without being asked.
TEST(SetThreadsTools, RefuseWhatWouldLoseTags)
{
    struct Case
    {
        const char *name;
        QString tool;
        QJsonObject arguments;
        QString text;
    };
    const Case cases[] = {
        { "a single name instead of an array", u"set_document_threads"_qs,
            { { u"document"_qs, u"Duel"_qs }, { u"threads"_qs, u"Revenge"_qs } },
            u"set_document_threads needs a \"threads\" array of thread names ([] clears the tags)."_qs },
        { "null threads", u"set_event_threads"_qs,
            { { u"event"_qs, u"Ambush"_qs }, { u"threads"_qs, QJsonValue::Null } },
            u"set_event_threads needs a \"threads\" array of thread names ([] clears the tags)."_qs },
        { "an object for threads", u"set_entity_threads"_qs,
            { { u"entity"_qs, u"Mara"_qs }, { u"threads"_qs, QJsonObject { { u"name"_qs, u"Revenge"_qs } } } },
            u"set_entity_threads needs a \"threads\" array of thread names ([] clears the tags)."_qs },
        { "no threads key", u"set_document_threads"_qs, { { u"document"_qs, u"Duel"_qs } },
            u"set_document_threads needs a \"threads\" array of thread names ([] clears the tags)."_qs },
        { "an unknown thread", u"set_document_threads"_qs,
            { { u"document"_qs, u"Duel"_qs }, { u"threads"_qs, QJsonArray { u"Revenge"_qs, u"Quest"_qs } } },
            u"No plot thread named 'Quest' exists."_qs },
        { "no target", u"set_event_threads"_qs, { { u"threads"_qs, QJsonArray() } },
            u"set_event_threads needs \"event\" (its title)."_qs },
        { "an excluded document", u"set_document_threads"_qs,
            { { u"document"_qs, u"Vault"_qs }, { u"threads"_qs, QJsonArray() } },
            u"'Vault' is excluded from AI and cannot be changed."_qs },
        { "an excluded entity", u"set_entity_threads"_qs,
            { { u"entity"_qs, u"Ghost"_qs }, { u"threads"_qs, QJsonArray() } },
            u"'Ghost' is excluded from AI and cannot be changed."_qs },
    };
    McpProject p(addThreadWorld);
    for (const Case &c : cases)
        expectThreadRefusal(p, c.tool, c.name, c.arguments, c.text);
    for (const auto &[tool, target, name] : { std::tuple { u"set_document_threads"_qs, u"document"_qs, u"Sealed"_qs },
             std::tuple { u"set_entity_threads"_qs, u"entity"_qs, u"Stone"_qs } }) {
        SCOPED_TRACE(name.toStdString());
        // As with the excluded targets, the request itself is well formed, so the refusal has to
        // come from the lock.
        const McpToolResult locked = p.call(tool, { { target, name }, { u"threads"_qs, QJsonArray() } });
        EXPECT_FALSE(locked.ok);
        EXPECT_TRUE(locked.text.contains(u"locked"_qs)) << locked.text.toStdString();
    }
    // Duel is the target of several refused calls above, so its two tags, in their old order, show
    // that none was applied even in part.
    EXPECT_EQ(objectNamed<iw::core::document::Document>(p.project(), u"Duel"_qs)->plotThreadIds(),
        (std::vector<QString> { kRevengeId, kRomanceId }));
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
}

TEST(SetThreadsTools, ReplaceTheTagsOnceEachOrClearThem)
{
    struct Case
    {
        const char *name;
        QString tool;
        QJsonObject arguments;
        QString text;
        // Finds the tagged object in the fresh project after the call. A function is stored rather
        // than a pointer because the table is built before that project exists.
        std::function<const iw::core::content::ContentObject *(const iw::core::project::Project &)> target;
        std::vector<QString> tags;
    };
    // In the first case " romance", "REVENGE", "Romance" and "" come down to Romance, Revenge:
    // names are trimmed and matched without case, a repeat is dropped, a blank is skipped, and the
    // order of first mention is kept. A list of nothing but blanks, as in the last case, therefore
    // counts as empty and clears the tags.
    const Case cases[] = {
        { "a document, one thread named twice", u"set_document_threads"_qs,
            { { u"document"_qs, u"arrival"_qs },
                { u"threads"_qs, QJsonArray { u" romance"_qs, u"REVENGE"_qs, u"Romance"_qs, u""_qs } } },
            u"Tagged 'Arrival' with 2 plot thread(s): Romance, Revenge."_qs,
            [](const auto &project) { return objectNamed<iw::core::document::Document>(project, u"Arrival"_qs); },
            { kRomanceId, kRevengeId } },
        { "an event cleared", u"set_event_threads"_qs,
            { { u"event"_qs, u"Ambush"_qs }, { u"threads"_qs, QJsonArray() } },
            u"Cleared the plot-thread tags on the event 'Ambush'."_qs,
            [](const auto &project) { return objectNamed<iw::core::timeline::TimelineEvent>(project, u"Ambush"_qs); },
            {} },
        { "an entity by alias", u"set_entity_threads"_qs,
            { { u"entity"_qs, u"The Blade"_qs }, { u"threads"_qs, QJsonArray { u"Heist"_qs } } },
            u"Tagged the entity 'Mara' with 1 plot thread(s): Heist."_qs,
            [](const auto &project) { return objectNamed<Entity>(project, u"Mara"_qs); }, { kHeistId } },
        { "an entity with only blank names", u"set_entity_threads"_qs,
            { { u"entity"_qs, u"Mara"_qs }, { u"threads"_qs, QJsonArray { u" "_qs } } },
            u"Cleared the plot-thread tags on the entity 'Mara'."_qs,
            [](const auto &project) { return objectNamed<Entity>(project, u"Mara"_qs); }, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh project per case lets each start from the same tags and makes an undo count of
        // exactly one meaningful.
        McpProject p(addThreadWorld);
        const McpToolResult result = p.call(c.tool, c.arguments);
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(c.target(p.project())->plotThreadIds(), c.tags);
        EXPECT_EQ(p.workspace().undoStack().undoCount(), 1);
    }
}

TEST(DeletePlotThreadTool, UntagsEveryObjectInOneStepThatOneUndoRestores)
{
    McpProject p(addThreadWorld);
    expectThreadRefusal(p, u"delete_plot_thread"_qs, "no such thread", { { u"thread"_qs, u"Quest"_qs } },
        u"No plot thread named 'Quest' exists."_qs);
    // Taken after the refused call and before the deletion, so the comparison at the end covers
    // the deletion and its undo.
    const iw::test::FolderBytes before = iw::test::readFolder(p.folder());
    const McpToolResult result = p.call(u"delete_plot_thread"_qs, { { u"thread"_qs, u" revenge"_qs } });
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    // Arrival, Duel, Ambush, Mara and the task Chore.
    EXPECT_EQ(result.text, u"Deleted the plot thread 'Revenge'. Removed it from 5 tagged object(s)."_qs);
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 1);
    // Walks every object, including kinds the listing does not count, since a task left with the
    // id would point to a thread that is gone.
    for (const auto &[id, object] : p.project().objects()) {
        const auto &tags = object->plotThreadIds();
        EXPECT_EQ(std::count(tags.begin(), tags.end(), kRevengeId), 0);
    }
    EXPECT_EQ(objectNamed<iw::core::document::Document>(p.project(), u"Duel"_qs)->plotThreadIds(),
        std::vector<QString> { kRomanceId });
    ASSERT_EQ(p.project().plotThreads().size(), 2u);

    // A single undo has to bring back the thread and the tags of all five objects together. Duel
    // must regain Revenge in first place, because the order of tags is compared too, and the
    // project folder must read the same as before the deletion.
    ASSERT_TRUE(p.call(u"undo_last"_qs).ok);
    EXPECT_EQ(p.project().plotThreads().size(), 3u);
    EXPECT_EQ(objectNamed<iw::core::document::Document>(p.project(), u"Duel"_qs)->plotThreadIds(),
        (std::vector<QString> { kRevengeId, kRomanceId }));
    EXPECT_EQ(iw::test::changedPaths(before, iw::test::readFolder(p.folder())), QStringList());
}
