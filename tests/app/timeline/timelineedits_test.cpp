/*
 * Checks the edits that move, resize, reorder, collapse and add timeline events through an undo
 * stack, and the order in which events are numbered. A table of edits runs through one shared
 * routine, which compares the project's events before the edit, after it, after undo and after
 * redo. Each row gets a new fixture, so rows do not depend on one another. An edit has three
 * outcomes: a change that pushes one step, a valid request that changes nothing and pushes
 * nothing, and an error.
 */
#include "app/timeline/timelineedits.h"

#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/undo/undostack.h"

#include "support/orderedid.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <memory>

namespace {

using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::core::timeline::TimelineEvent;
using iw::core::timeline::TimelineEventFields;
using iw::core::undo::UndoStack;
using iw::test::orderedId;
using namespace iw::app::timeline;

constexpr qint64 kDay = 1440;
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// Two timelines; events 11 to 13 on the first, 14 on the second, with
// ordinals 0 to 3.
struct EditFixture
{
    Project project;
    UndoStack stack;

    // The project starts with six objects, two timelines and four events, a total that the add
    // case relies on. The sort indices run against the order of insertion, so a test can tell the
    // first timeline in view order from the first one added.
    EditFixture()
    {
        auto first = std::make_unique<iw::core::timeline::Timeline>(orderedId(1), QStringLiteral("North"));
        first->setSortIndex(1);
        auto second = std::make_unique<iw::core::timeline::Timeline>(orderedId(2), QStringLiteral("Ash"));
        second->setSortIndex(0);
        project.addObject(std::move(first));
        project.addObject(std::move(second));
        // The third start lies one day before the largest 64-bit value, so moving that event later
        // by more than a day would overflow.
        const qint64 starts[] = { 10 * kDay, 20 * kDay, kMax - kDay, 30 * kDay };
        for (int i = 0; i < 4; ++i) {
            auto event = std::make_unique<TimelineEvent>(
                orderedId(11 + i), orderedId(i < 3 ? 1 : 2), QStringLiteral("E%1").arg(11 + i));
            event->setStartMinute(starts[i]);
            // Just the first event has a length; the other three are instants.
            event->setDurationMinutes(i == 0 ? kDay : 0);
            event->setOrdinal(i);
            project.addObject(std::move(event));
        }
    }

    // The pointer is dereferenced unchecked, so the number must belong to an event. A timeline's
    // number or an unused one would crash the test.
    const TimelineEvent &event(int n) const { return *project.objectAs<TimelineEvent>(orderedId(n)); }

    // Keeps the events' field values by id, so later edits to the project do not alter an earlier
    // snapshot. Timelines fail the cast and are left out, which is why the object count is
    // compared separately.
    std::map<ContentId, TimelineEventFields> snapshot() const
    {
        std::map<ContentId, TimelineEventFields> fields;
        for (const auto &[id, object] : project.objects()) {
            if (const auto *e = dynamic_cast<const TimelineEvent *>(object.get()))
                fields[id] = TimelineEventFields::of(*e);
        }
        return fields;
    }

    int objectCount() const { return int(project.objects().size()); }
};

// One edit with its expected outcome. The label doubles as a switch: when it is empty the check is
// not called and may be null. The refused flag then separates an error from a request that had
// nothing to do.
struct EditRow
{
    const char *name;
    std::function<iw::core::foundation::Result<bool>(EditFixture &)> edit;
    QString label; // empty: the edit pushes nothing
    std::function<void(const EditFixture &)> check;
    bool refused = false; // the edit answers an error, not false
};

TEST(TimelineEdits, EachEditIsOneLabelledStepThatUndoesAndRedoesWhole)
{
    // The edits take the fixture as an argument and capture nothing, so each row can start from an
    // untouched project.
    const std::vector<EditRow> rows = {
        { "move one event",
            [](EditFixture &f) { return moveTimelineEvent(f.project, f.stack, orderedId(11), 12 * kDay); },
            QStringLiteral("Move Event “E11”"),
            [](const EditFixture &f) {
                EXPECT_EQ(f.event(11).startMinute(), 12 * kDay);
                EXPECT_EQ(f.event(11).durationMinutes(), kDay);
            } },
        { "move to where it is",
            [](EditFixture &f) { return moveTimelineEvent(f.project, f.stack, orderedId(11), 10 * kDay); }, QString(),
            nullptr },
        { "move an id that names a timeline",
            [](EditFixture &f) { return moveTimelineEvent(f.project, f.stack, orderedId(1), 0); }, QString(), nullptr,
            true },
        { "move a selection that names no event",
            [](EditFixture &f) {
                // Id 1 is a timeline and 99 names nothing, so no event is left to move and the
                // edit is refused. A selection with at least one event goes ahead and skips the
                // rest.
                return moveTimelineEvents(f.project, f.stack, { orderedId(1), orderedId(99) }, kDay);
            },
            QString(), nullptr, true },
        { "resize an id that names no event",
            [](EditFixture &f) { return resizeTimelineEvent(f.project, f.stack, orderedId(99), 0, kDay); }, QString(),
            nullptr, true },
        { "reorder an id that names no event",
            [](EditFixture &f) { return reorderTimelineEvent(f.project, f.stack, orderedId(2), 0); }, QString(),
            nullptr, true },
        { "collapse an id that names no event",
            [](EditFixture &f) { return toggleTimelineEventCollapsed(f.project, f.stack, ContentId()); }, QString(),
            nullptr, true },
        { "move a selection, a repeated and a missing id",
            [](EditFixture &f) {
                return moveTimelineEvents(
                    f.project, f.stack, { orderedId(11), orderedId(12), orderedId(11), orderedId(99) }, -2 * kDay);
            },
            QStringLiteral("Move 2 Events"),
            [](const EditFixture &f) {
                // The repeated id counts once: event 11 goes from day 10 to day 8, not to day 6,
                // and the label counts two events. Event 14 was not selected and stays put.
                EXPECT_EQ(f.event(11).startMinute(), 8 * kDay);
                EXPECT_EQ(f.event(12).startMinute(), 18 * kDay);
                EXPECT_EQ(f.event(14).startMinute(), 30 * kDay);
            } },
        { "move past the latest instant pins the start there",
            [](EditFixture &f) { return moveTimelineEvents(f.project, f.stack, { orderedId(13) }, 5 * kDay); },
            QStringLiteral("Move Event “E13”"),
            [](const EditFixture &f) { EXPECT_EQ(f.event(13).startMinute(), kMax); } },
        { "move by nothing",
            [](EditFixture &f) { return moveTimelineEvents(f.project, f.stack, { orderedId(11) }, 0); }, QString(),
            nullptr },
        { "resize",
            [](EditFixture &f) { return resizeTimelineEvent(f.project, f.stack, orderedId(11), 9 * kDay, 3 * kDay); },
            QStringLiteral("Resize Event “E11”"),
            [](const EditFixture &f) {
                EXPECT_EQ(f.event(11).startMinute(), 9 * kDay);
                EXPECT_EQ(f.event(11).durationMinutes(), 3 * kDay);
            } },
        { "resize to a negative duration gives an instant",
            [](EditFixture &f) { return resizeTimelineEvent(f.project, f.stack, orderedId(11), 10 * kDay, -5); },
            QStringLiteral("Resize Event “E11”"),
            [](const EditFixture &f) { EXPECT_EQ(f.event(11).durationMinutes(), 0); } },
        { "resize to the same span",
            [](EditFixture &f) { return resizeTimelineEvent(f.project, f.stack, orderedId(11), 10 * kDay, kDay); },
            QString(), nullptr },
        { "reorder the first event to position 2",
            [](EditFixture &f) { return reorderTimelineEvent(f.project, f.stack, orderedId(11), 2); },
            QStringLiteral("Reorder Event “E11”"),
            [](const EditFixture &f) {
                // Taking event 11 out and putting it back at position 2 gives the order 12, 13,
                // 11, 14, and the events in between are renumbered without gaps. Positions run
                // across both timelines, which is why position 99 in the next row ends up as 3.
                EXPECT_EQ(f.event(12).ordinal(), 0);
                EXPECT_EQ(f.event(13).ordinal(), 1);
                EXPECT_EQ(f.event(11).ordinal(), 2);
                EXPECT_EQ(f.event(14).ordinal(), 3);
            } },
        { "reorder past the end clamps to the last position",
            [](EditFixture &f) { return reorderTimelineEvent(f.project, f.stack, orderedId(11), 99); },
            QStringLiteral("Reorder Event “E11”"), [](const EditFixture &f) { EXPECT_EQ(f.event(11).ordinal(), 3); } },
        { "reorder to its own position",
            [](EditFixture &f) { return reorderTimelineEvent(f.project, f.stack, orderedId(12), 1); }, QString(),
            nullptr },
        { "collapse", [](EditFixture &f) { return toggleTimelineEventCollapsed(f.project, f.stack, orderedId(12)); },
            QStringLiteral("Collapse Event “E12”"),
            [](const EditFixture &f) { EXPECT_TRUE(f.event(12).isCollapsed()); } },
        { "add on the named timeline",
            [](EditFixture &f) {
                const auto added
                    = addTimelineEventAt(f.project, f.stack, orderedId(1), 5 * kDay, QStringLiteral("Dawn"));
                // Adding answers the new event's id, while the table expects a bool. A non-null id
                // becomes true and an error is passed on unchanged.
                return added ? iw::core::foundation::Result<bool>(!added->isNull()) : added.error();
            },
            QStringLiteral("Add Event “Dawn”"), [](const EditFixture &f) { EXPECT_EQ(f.objectCount(), 7); } },
    };
    for (const EditRow &row : rows) {
        EditFixture fixture;
        const auto before = fixture.snapshot();
        const int objects = fixture.objectCount();
        const iw::core::foundation::Result<bool> pushed = row.edit(fixture);
        EXPECT_EQ(pushed.ok(), !row.refused) << row.name;
        // The value may be read only when the result is ok, so the order of the two operands
        // matters.
        EXPECT_EQ(pushed.ok() && *pushed, !row.label.isEmpty()) << row.name;
        if (row.label.isEmpty()) {
            // Neither a refusal nor an edit without effect may leave an undo step behind, since
            // the user would then undo something that never happened.
            EXPECT_FALSE(fixture.stack.canUndo()) << row.name;
            EXPECT_EQ(fixture.snapshot(), before) << row.name;
            // Skipping the rest is required here, because calling an empty std::function throws.
            continue;
        }
        EXPECT_EQ(fixture.stack.undoText(), row.label) << row.name;
        row.check(fixture);
        // Taken before the undo, as the state that redo has to restore. The snapshot is keyed by
        // id, so redoing an added event must bring it back under the same id.
        const auto after = fixture.snapshot();
        fixture.stack.undo();
        // If one undo empties the stack, the whole edit was a single step, even when it changed
        // several events.
        EXPECT_FALSE(fixture.stack.canUndo()) << row.name << ": one step";
        EXPECT_EQ(fixture.snapshot(), before) << row.name;
        EXPECT_EQ(fixture.objectCount(), objects) << row.name;
        fixture.stack.redo();
        EXPECT_EQ(fixture.snapshot(), after) << row.name;
    }
}

TEST(TimelineEdits, ANewEventWithoutATimelineGoesOnTheFirstInViewOrder)
{
    EditFixture fixture;
    // A null timeline id asks the edit to choose. The second timeline has sort index 0 and is
    // taken, although the other one was added earlier.
    const auto added = addTimelineEventAt(fixture.project, fixture.stack, ContentId(), kDay, QStringLiteral("Dawn"));
    ASSERT_TRUE(added);
    const ContentId id = *added;
    const auto *created = fixture.project.objectAs<TimelineEvent>(id);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->timelineId(), orderedId(2)) << "the lower sort index comes first";
    EXPECT_EQ(created->startMinute(), kDay);
    EXPECT_EQ(created->title(), QStringLiteral("Dawn"));

    Project empty;
    UndoStack stack;
    // With no timeline to choose, the edit answers an error with a readable message and must not
    // touch the stack.
    const auto refused = addTimelineEventAt(empty, stack, ContentId(), 0, QStringLiteral("Dawn"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.message(), QStringLiteral("The project has no timeline to add the event to."));
    EXPECT_FALSE(stack.canUndo());
}

TEST(TimelineEdits, SequencePositionsFollowOrdinalThenStartThenId)
{
    EditFixture fixture;
    // Set directly on the event, without an undo step, to create a tie. The ordinals are now 0, 1,
    // 2 and 0 for events 11 to 14.
    fixture.project.objectAs<TimelineEvent>(orderedId(14))->setOrdinal(0);
    const std::map<ContentId, int> positions = timelineSequencePositions(fixture.project);
    // 11 and 14 share ordinal 0; 11 starts earlier.
    EXPECT_EQ(positions.at(orderedId(11)), 0);
    // The start decides the tie: day 10 comes before day 30. Positions are still distinct and
    // without gaps, so events 12 and 13 each end up one place after their own ordinal.
    EXPECT_EQ(positions.at(orderedId(14)), 1);
    EXPECT_EQ(positions.at(orderedId(12)), 2);
    EXPECT_EQ(positions.at(orderedId(13)), 3);
}

} // namespace
