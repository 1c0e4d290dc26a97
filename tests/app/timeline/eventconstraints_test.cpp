/*
 * Exercises the rules that tie events to each other in time and the helpers that nest and
 * intersect them. Small hand-made lists go through the violation finders and propagateEventMove,
 * which returns new start minutes for the events that must follow a moved one. The nesting tests
 * turn parent ids into child positions, spans and outline rows, including parent cycles. The last
 * tests intersect spans and pick the locations and map regions active in them.
 */
#include "app/timeline/eventconstraints.h"
#include "timelinetestvalues.h"

#include "core/map/map.h"

#include <gtest/gtest.h>

using namespace iw::app::timeline;
using iw::core::timeline::ConstraintKind;
using iw::core::timeline::EventConstraint;

namespace {

constexpr auto kAfter = ConstraintKind::after;
constexpr auto kBefore = ConstraintKind::before;
constexpr auto kDuring = ConstraintKind::during;

// Events start out unlocked; the test about locks sets the flag itself afterwards.
ConstrainedEvent constrained(int id, qint64 start, qint64 end, std::vector<EventConstraint> constraints = {})
{
    return ConstrainedEvent { idOf(id), start, end, std::move(constraints), false };
}

// Parent 0 stands for no parent and becomes a null ContentId.
EventNode nodeOf(int id, int parent, qint64 start, qint64 end, bool collapsed = false)
{
    return EventNode { idOf(id), parent ? idOf(parent) : ContentId(), start, end, collapsed };
}

} // namespace

TEST(EventConstraints, ViolationsInListAndStoredOrder)
{
    const ContentId missing = idOf(99);
    // Event 4 ends exactly where event 1 starts, so its before is met, but it lies outside event 1
    // and its during is broken. Event 5 lies inside event 1; its null, self, missing and
    // unknown-kind entries must add nothing.
    const std::vector<ConstrainedEvent> events {
        constrained(1, 100, 200),
        // Touches 1's end: met. Overlaps by a minute: broken.
        constrained(2, 200, 250, { { idOf(1), kAfter } }),
        constrained(3, 199, 250, { { idOf(1), kAfter }, { idOf(1), kBefore } }),
        constrained(4, 50, 100, { { idOf(1), kBefore }, { idOf(1), kDuring } }),
        constrained(5, 120, 180,
            { { idOf(1), kDuring }, { ContentId(), kDuring }, { idOf(5), kAfter }, { missing, kAfter },
                { idOf(1), ConstraintKind(7) } }),
    };
    // Results follow the event list and then each event's stored constraints, so event 3 reports
    // after ahead of before.
    const std::vector<ConstraintViolation> expected { { idOf(3), idOf(1), kAfter }, { idOf(3), idOf(1), kBefore },
        { idOf(4), idOf(1), kDuring } };
    EXPECT_EQ(findConstraintViolations(events), expected);
    EXPECT_EQ(findBrokenConstraints(events), expected);
}

TEST(EventConstraints, PropagationWorkedMove)
{
    // A [100,160) moved to [200,260); B after A, D after B, F during A.
    const std::vector<ConstrainedEvent> events {
        constrained(1, 200, 260),
        constrained(2, 150, 190, { { idOf(1), kAfter } }),
        constrained(4, 280, 320, { { idOf(2), kAfter } }),
        constrained(6, 210, 230, { { idOf(1), kDuring } }),
    };
    // Values are new start minutes; lengths are kept. B lasts 40 minutes and moves to 260, so it
    // ends at 300 and pushes D from 280 to 300. F already lies inside A and is absent from the
    // map.
    const std::map<ContentId, qint64> expected { { idOf(2), 260 }, { idOf(4), 300 } };
    EXPECT_EQ(propagateEventMove(events, idOf(1)), expected);
}

TEST(EventConstraints, PropagationCases)
{
    struct Case
    {
        const char *name;
        std::vector<ConstrainedEvent> events; // idOf(1) is the moved event
        // New start minute by event id; an event that stays where it is must not appear.
        std::map<ContentId, qint64> expected;
    };
    // Dependents shift just far enough and keep their length. For before, the 40-minute event must
    // end at 100, so it starts at 60. For during, an 80-minute event ending at 230 is pulled back
    // to 200 - 80 = 120, while a 250-minute one cannot fit and is aligned to the container's end,
    // giving 200 - 250 = -50. In both cycles the moved event is never shifted itself: in the cycle
    // of three, event 2 goes to 200, event 3 to 210, and the walk ends there.
    const Case cases[] = {
        { "moving earlier never pulls an after dependent back",
            { constrained(1, 0, 50), constrained(2, 200, 250, { { idOf(1), kAfter } }) }, {} },
        { "mutual after stops at the moved event",
            { constrained(1, 100, 200, { { idOf(2), kAfter } }), constrained(2, 50, 80, { { idOf(1), kAfter } }) },
            { { idOf(2), 200 } } },
        { "before pulls the dependent to end at the start",
            { constrained(1, 100, 200), constrained(2, 80, 120, { { idOf(1), kBefore } }) }, { { idOf(2), 60 } } },
        { "during starting before the container",
            { constrained(1, 100, 200), constrained(2, 90, 120, { { idOf(1), kDuring } }) }, { { idOf(2), 100 } } },
        { "during ending after the container",
            { constrained(1, 100, 200), constrained(2, 150, 230, { { idOf(1), kDuring } }) }, { { idOf(2), 120 } } },
        { "during longer than the container overhangs at the start",
            { constrained(1, 100, 200), constrained(2, 150, 400, { { idOf(1), kDuring } }) }, { { idOf(2), -50 } } },
        { "missing, null and self references are not propagated",
            { constrained(1, 100, 200, { { idOf(1), kAfter } }),
                constrained(2, 0, 10, { { idOf(9), kAfter }, { ContentId(), kAfter }, { idOf(2), kAfter } }) },
            {} },
        { "an unknown kind is ignored",
            { constrained(1, 100, 200), constrained(2, 0, 10, { { idOf(1), ConstraintKind(5) } }) }, {} },
        { "a met constraint stops the propagation",
            { constrained(1, 100, 200), constrained(2, 300, 310, { { idOf(1), kAfter } }),
                constrained(3, 0, 10, { { idOf(2), kAfter } }) },
            {} },
        { "a cycle of three ends",
            { constrained(1, 100, 200, { { idOf(3), kAfter } }), constrained(2, 0, 10, { { idOf(1), kAfter } }),
                constrained(3, 0, 10, { { idOf(2), kAfter } }) },
            { { idOf(2), 200 }, { idOf(3), 210 } } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(propagateEventMove(c.events, idOf(1)), c.expected) << c.name;
}

TEST(EventConstraints, LockedEventsStayAndAreHandedBack)
{
    // B after A is locked; D after B must not move through it. E after A moves.
    std::vector<ConstrainedEvent> events {
        constrained(1, 200, 260),
        constrained(2, 150, 190, { { idOf(1), kAfter } }),
        constrained(3, 150, 170, { { idOf(1), kAfter } }),
        constrained(4, 180, 200, { { idOf(2), kAfter } }),
    };
    events[1].locked = true;
    std::set<ContentId> held;
    // D starts at 180, before B's end at 190, yet it stays: B did not move, so nothing is passed
    // on to its dependents.
    const std::map<ContentId, qint64> expected { { idOf(3), 260 } };
    EXPECT_EQ(propagateEventMove(events, idOf(1), &held), expected);
    // The optional set names the locked events that would have had to move.
    EXPECT_EQ(held, std::set<ContentId> { idOf(2) });

    // A locked event that already meets its constraint is not reported.
    events[1].startMinute = 300;
    events[1].endMinute = 340;
    // Emptied so that B, left from the first call, cannot be mistaken for a result of the second.
    held.clear();
    // D now starts well before B's end at 340 and still stays, because a met constraint ends the
    // walk at B.
    EXPECT_EQ(propagateEventMove(events, idOf(1), &held), expected);
    EXPECT_TRUE(held.empty());
}

TEST(EventConstraints, PropagatesAlongALongChain)
{
    std::vector<ConstrainedEvent> events { constrained(1, 1000, 1010) };
    // Each event depends on the one before it and lasts 10 minutes, so event i lands at 1000 + (i
    // - 1) * 10: event 2 at 1010, event 200 at 2990.
    for (int i = 2; i <= 200; ++i)
        events.push_back(constrained(i, 0, 10, { { idOf(i - 1), kAfter } }));
    const auto result = propagateEventMove(events, idOf(1));
    // 199 and not 200, because the moved event is not part of the result.
    ASSERT_EQ(result.size(), 199u);
    EXPECT_EQ(result.at(idOf(200)), 1000 + 199 * 10);
}

TEST(EventNesting, ChildIndexDescendantsAndSpans)
{
    // Event 4 names parent 9, which is not in the list.
    const std::vector<EventNode> nodes { nodeOf(1, 0, 100, 200), nodeOf(2, 1, 50, 120), nodeOf(3, 2, 180, 400),
        nodeOf(4, 9, 0, 10), nodeOf(5, 0, 10, 20) };
    std::map<ContentId, int> positions;
    std::vector<std::vector<int>> children;
    buildChildIndex(nodes, positions, children);
    // Children are positions in the node list, not ids: position 0 (event 1) holds position 1
    // (event 2), which holds position 2 (event 3).
    EXPECT_EQ(children, (std::vector<std::vector<int>> { { 1 }, { 2 }, {}, {}, {} }));
    // A parent id that is not in the list gives -1, the same as having no place to hang under.
    EXPECT_EQ(parentPosition(nodes, positions, 3), -1);
    EXPECT_EQ(parentPosition(nodes, positions, 2), 1);
    // The span takes in the whole subtree: 50 comes from the child and 400 from the grandchild,
    // both outside event 1's own 100 to 200.
    EXPECT_EQ(subtreeSpan(nodes, children, 0), (std::pair<qint64, qint64> { 50, 400 }));
    EXPECT_EQ(descendantEventIds(nodes, idOf(1)), (std::set<ContentId> { idOf(2), idOf(3) }));
    EXPECT_TRUE(descendantEventIds(nodes, idOf(3)).empty());
    EXPECT_TRUE(descendantEventIds(nodes, idOf(42)).empty());
}

TEST(EventNesting, OutlineRows)
{
    const std::vector<EventNode> nodes { nodeOf(1, 0, 100, 200, true), nodeOf(2, 1, 50, 120), nodeOf(3, 2, 180, 400),
        nodeOf(4, 0, 0, 10, true), nodeOf(5, 4, 5, 6) };
    // Collapsed events hide their subtree, and their row stretches over it: event 1 shows 50 to
    // 400. Rows keep list order, so event 4 comes second although it starts earlier.
    const std::vector<EventOutlineRow> expected { { idOf(1), 0, true, true, 50, 400 },
        { idOf(4), 0, true, true, 0, 10 } };
    EXPECT_EQ(outlineRows(nodes), expected);

    const std::vector<EventNode> lonelyCollapsed { nodeOf(1, 0, 100, 200, true) };
    // The flag for having children stays false here even though the event is marked collapsed.
    EXPECT_EQ(outlineRows(lonelyCollapsed), (std::vector<EventOutlineRow> { { idOf(1), 0, false, true, 100, 200 } }));

    // A parent cycle: each row once at depth 1, and nothing hangs.
    const std::vector<EventNode> cycle { nodeOf(1, 2, 0, 10), nodeOf(2, 1, 20, 30) };
    EXPECT_EQ(outlineRows(cycle),
        (std::vector<EventOutlineRow> { { idOf(1), 1, true, false, 0, 10 }, { idOf(2), 1, true, false, 20, 30 } }));
    // The event asked about is left out of its own descendants, even when the cycle leads back to
    // it.
    EXPECT_EQ(descendantEventIds(cycle, idOf(1)), std::set<ContentId> { idOf(2) });
    const std::vector<EventNode> collapsedCycle { nodeOf(1, 2, 0, 10, true), nodeOf(2, 1, 20, 30) };
    // With event 1 collapsed, event 2 gets no row of its own and its minutes are merged in, giving
    // 0 to 30.
    EXPECT_EQ(outlineRows(collapsedCycle), (std::vector<EventOutlineRow> { { idOf(1), 1, true, true, 0, 30 } }));
}

TEST(EventSpans, IntersectAndActiveLocations)
{
    struct Case
    {
        const char *name;
        TimeSpan a, b;
        std::optional<TimeSpan> expected;
    };
    // Spans include their start and exclude their end. An instant therefore meets a span that
    // begins at its minute, but not one that ends there, and two instants meet only when equal.
    const Case cases[] = {
        { "overlap", { 0, 10 }, { 5, 20 }, TimeSpan { 5, 10 } },
        { "touching", { 0, 10 }, { 10, 20 }, std::nullopt },
        { "instant at start", { 10, 10 }, { 10, 20 }, TimeSpan { 10, 10 } },
        { "instant at end", { 10, 20 }, { 20, 20 }, std::nullopt },
        { "equal instants", { 5, 5 }, { 5, 5 }, TimeSpan { 5, 5 } },
        { "distinct instants", { 5, 5 }, { 6, 6 }, std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(intersectSpans(c.a, c.b), c.expected) << c.name;

    const std::vector<EventLocationSpan> spans { { 0, 5, idOf(1) }, { 100, 100, idOf(2) }, { 200, 200, idOf(3) },
        { 50, 150, ContentId() }, { 120, 130, idOf(1) }, { 110, 120, idOf(4) } };
    // The first entry ends before the span, the instant at 200 falls on its excluded end, and the
    // null location is skipped. The rest keep list order, not start order: idOf(1) at 120 comes
    // before idOf(4) at 110.
    EXPECT_EQ(locationsActiveInSpan(spans, 100, 200), (std::vector<ContentId> { idOf(2), idOf(1), idOf(4) }));
}

TEST(EventSpans, RegionsForLocations)
{
    iw::core::map::Map map(idOf(50), "World");
    std::vector<iw::core::map::MapRegion> regions(4);
    regions[0].linkedEntityId = idOf(2);
    regions[2].linkedEntityId = idOf(1);
    regions[3].linkedEntityId = idOf(3);
    map.setRegions(regions);
    // Region 1 has no link set, and the null id in the request must not match it. Results are
    // region positions in ascending order, whatever order the locations were asked in.
    EXPECT_EQ(regionsForLocations(map, { idOf(1), ContentId(), idOf(2) }), (std::vector<int> { 0, 2 }));
}
