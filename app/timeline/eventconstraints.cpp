/*
 * Works out how timeline events bear on one another: which constraints are broken, which events
 * must shift after a move, how events nest in an outline, and which places are in use during a
 * span. The constraint functions look events up by id; the outline functions work on positions in
 * the given node list, through the index that buildChildIndex makes. Both kinds of link may form
 * loops, so the walks remember where they have been. Only eventLocationSpans reads the project,
 * and its result feeds locationsActiveInSpan and then regionsForLocations.
 */
#include "app/timeline/eventconstraints.h"

#include "core/calendar/checkedmath.h"
#include "core/map/map.h"
#include "core/project/project.h"
#include "core/timeline/timelineevent.h"

#include <algorithm>
#include <deque>

namespace iw::app::timeline {

using core::timeline::ConstraintKind;

namespace {

// The last position of every id in the list.
std::map<ContentId, std::size_t> constraintEventIndex(const std::vector<ConstrainedEvent> &events)
{
    std::map<ContentId, std::size_t> index;
    for (std::size_t i = 0; i < events.size(); ++i)
        index[events[i].id] = i;
    return index;
}

// Touching is allowed: an event starting at 100 is properly after one that ends at 100. For
// during, the edges may coincide as well.
bool constraintIsBroken(ConstraintKind kind, qint64 start, qint64 end, qint64 otherStart, qint64 otherEnd)
{
    switch (kind) {
    case ConstraintKind::after:
        return start < otherEnd;
    case ConstraintKind::before:
        return end > otherStart;
    case ConstraintKind::during:
        return !(otherStart <= start && end <= otherEnd);
    }
    return false;
}

// Lengths and shifted times stop at the edge of the 64-bit range instead of wrapping, so a far-off
// event cannot jump to the other end of time.
qint64 constraintSpanLength(qint64 start, qint64 end)
{
    return core::calendar::checked::subtract(end, start).saturated();
}

qint64 constraintShifted(qint64 start, qint64 delta)
{
    return core::calendar::checked::add(start, delta).saturated();
}

// Walks down from position p (cycle-safe), calling visit for each position
// reached after the start.
template <typename Visit> void nestingWalkDown(const std::vector<std::vector<int>> &children, int p, Visit visit)
{
    std::vector<int> stack { p };
    std::set<int> visited { p };
    while (!stack.empty()) {
        const int cur = stack.back();
        stack.pop_back();
        visit(cur);
        for (int child : children[std::size_t(cur)]) {
            if (visited.insert(child).second)
                stack.push_back(child);
        }
    }
}

} // namespace

// Spans leave out their end, so 0-10 and 10-20 do not meet. An instant (start equal to end) would
// then be empty, so it has its own cases: one at 10 meets 10-20 but not 0-10, and two instants
// meet when they are equal.
std::optional<TimeSpan> intersectSpans(TimeSpan a, TimeSpan b)
{
    const bool aInstant = a.start == a.end;
    const bool bInstant = b.start == b.end;
    bool meet = false;
    if (aInstant && bInstant)
        meet = a.start == b.start;
    else if (aInstant)
        meet = b.start <= a.start && a.start < b.end;
    else if (bInstant)
        meet = a.start <= b.start && b.start < a.end;
    else
        meet = a.start < b.end && b.start < a.end;
    if (!meet)
        return std::nullopt;
    return TimeSpan { std::max(a.start, b.start), std::min(a.end, b.end) };
}

std::vector<ConstraintViolation> findConstraintViolations(const std::vector<ConstrainedEvent> &events)
{
    const auto index = constraintEventIndex(events);
    std::vector<ConstraintViolation> result;
    for (const ConstrainedEvent &event : events) {
        for (const auto &constraint : event.constraints) {
            // Constraints on nothing, on the event itself or on an event outside the list are
            // passed over, not reported.
            if (constraint.otherId.isNull() || constraint.otherId == event.id)
                continue;
            const auto found = index.find(constraint.otherId);
            if (found == index.end())
                continue;
            const ConstrainedEvent &other = events[found->second];
            if (constraintIsBroken(
                    constraint.kind, event.startMinute, event.endMinute, other.startMinute, other.endMinute))
                result.push_back({ event.id, constraint.otherId, constraint.kind });
        }
    }
    return result;
}

// Spreads outward from the moved event, whose span in the list must already be the new one. The
// result holds new starts for the other events that shift; lengths are kept. Say A now ends at
// 100, B (50-80) comes after A, and C starts at 120 after B: B goes to 100-130, which pushes C to
// 130.
std::map<ContentId, qint64> propagateEventMove(
    const std::vector<ConstrainedEvent> &events, ContentId movedId, std::set<ContentId> *heldLocked)
{
    std::map<ContentId, std::pair<qint64, qint64>> spans;
    std::map<ContentId, bool> locked;
    for (const ConstrainedEvent &event : events) {
        spans[event.id] = { event.startMinute, event.endMinute };
        locked[event.id] = event.locked;
    }
    // Constraints turned round: under each event, those whose own constraints name it, so that a
    // shift finds whom it affects.
    std::map<ContentId, std::vector<std::pair<ContentId, ConstraintKind>>> dependents;
    for (const ConstrainedEvent &event : events) {
        for (const auto &constraint : event.constraints) {
            if (constraint.otherId.isNull() || constraint.otherId == event.id || !spans.contains(constraint.otherId))
                continue;
            dependents[constraint.otherId].push_back({ event.id, constraint.kind });
        }
    }

    std::map<ContentId, qint64> result;
    std::deque<ContentId> queue { movedId };
    std::set<ContentId> queued;
    while (!queue.empty()) {
        const ContentId cur = queue.front();
        queue.pop_front();
        const auto deps = dependents.find(cur);
        if (deps == dependents.end())
            continue;
        const auto [cs, ce] = spans[cur];
        for (const auto &[d, kind] : deps->second) {
            // The moved event stays where it was put, even when a chain of constraints leads back
            // to it.
            if (d == movedId)
                continue;
            const auto [ds, de] = spans[d];
            const qint64 len = constraintSpanLength(ds, de);
            std::optional<qint64> target;
            switch (kind) {
            case ConstraintKind::after:
                if (ds < ce)
                    target = ce;
                break;
            case ConstraintKind::before:
                // Placed to end where the other starts: a 50-80 event before one starting at 70
                // goes to 40-70.
                if (cs < de)
                    target = constraintShifted(cs, -len);
                break;
            case ConstraintKind::during:
                // An event starting too early is moved to the other's start; otherwise one ending
                // too late is moved back to finish at the other's end.
                if (cs > ds)
                    target = cs;
                else if (de > ce)
                    target = constraintShifted(ce, -len);
                break;
            }
            if (!target || *target == ds)
                continue;
            // A locked event stays put and is not queued, so the shift does not pass through it.
            // The caller learns of it if it gave a set.
            if (locked[d]) {
                if (heldLocked)
                    heldLocked->insert(d);
                continue;
            }
            spans[d] = { *target, constraintShifted(*target, len) };
            result[d] = *target;
            // An event enters the queue at most once, which ends the loop even when constraints
            // form a circle.
            if (queued.insert(d).second)
                queue.push_back(d);
        }
    }
    return result;
}

void buildChildIndex(const std::vector<EventNode> &nodes, std::map<ContentId, int> &positionById,
    std::vector<std::vector<int>> &children)
{
    positionById.clear();
    // Ids are indexed in a pass of their own because a parent may stand later in the list than its
    // child. The positions hold until the node list is reordered or changed.
    for (std::size_t p = 0; p < nodes.size(); ++p)
        positionById[nodes[p].id] = int(p);
    children.assign(nodes.size(), {});
    for (std::size_t p = 0; p < nodes.size(); ++p) {
        const int q = parentPosition(nodes, positionById, int(p));
        // An event named as its own parent is left out of its children.
        if (q >= 0 && q != int(p))
            children[std::size_t(q)].push_back(int(p));
    }
}

int parentPosition(const std::vector<EventNode> &nodes, const std::map<ContentId, int> &positionById, int position)
{
    // A parent missing from the list gives -1 just as no parent does, so the event shows at the
    // top level.
    const ContentId parent = nodes[std::size_t(position)].parentId;
    if (parent.isNull())
        return -1;
    const auto found = positionById.find(parent);
    return found == positionById.end() ? -1 : found->second;
}

std::pair<qint64, qint64> subtreeSpan(
    const std::vector<EventNode> &nodes, const std::vector<std::vector<int>> &children, int position)
{
    std::pair<qint64, qint64> span { nodes[std::size_t(position)].startMinute, nodes[std::size_t(position)].endMinute };
    nestingWalkDown(children, position, [&](int p) {
        span.first = std::min(span.first, nodes[std::size_t(p)].startMinute);
        span.second = std::max(span.second, nodes[std::size_t(p)].endMinute);
    });
    return span;
}

std::set<ContentId> descendantEventIds(const std::vector<EventNode> &nodes, ContentId id)
{
    std::map<ContentId, int> positionById;
    std::vector<std::vector<int>> children;
    buildChildIndex(nodes, positionById, children);
    std::set<ContentId> result;
    const auto found = positionById.find(id);
    if (found == positionById.end())
        return result;
    const int start = found->second;
    nestingWalkDown(children, start, [&](int p) {
        // The walk reports the start too, and an event is not its own descendant.
        if (p != start)
            result.insert(nodes[std::size_t(p)].id);
    });
    return result;
}

std::vector<EventOutlineRow> outlineRows(const std::vector<EventNode> &nodes)
{
    std::map<ContentId, int> positionById;
    std::vector<std::vector<int>> children;
    buildChildIndex(nodes, positionById, children);
    std::vector<EventOutlineRow> rows;
    for (int p = 0; p < int(nodes.size()); ++p) {
        std::set<int> visited { p };
        int depth = 0;
        bool hidden = false;
        int q = parentPosition(nodes, positionById, p);
        // Climbs to the top, counting levels. One collapsed ancestor at any height hides the row;
        // a loop of parents ends at the first position seen twice.
        while (q >= 0 && visited.insert(q).second) {
            ++depth;
            hidden = hidden || nodes[std::size_t(q)].collapsed;
            q = parentPosition(nodes, positionById, q);
        }
        if (hidden)
            continue;
        const EventNode &node = nodes[std::size_t(p)];
        const bool hasChildren = !children[std::size_t(p)].empty();
        std::pair<qint64, qint64> span { node.startMinute, node.endMinute };
        // A collapsed row stands for all it hides: an event at 10-20 with a child at 15-40 shows
        // as 10-40.
        if (node.collapsed && hasChildren)
            span = subtreeSpan(nodes, children, p);
        rows.push_back({ node.id, depth, hasChildren, node.collapsed, span.first, span.second });
    }
    return rows;
}

std::vector<EventLocationSpan> eventLocationSpans(const core::project::Project &project)
{
    std::vector<EventLocationSpan> spans;
    for (const ContentId &id : project.objectIds()) {
        const auto *event = project.objectAs<core::timeline::TimelineEvent>(id);
        if (!event)
            continue;
        // Events without a location are kept here, with a null id; locationsActiveInSpan drops
        // them.
        spans.push_back({ event->startMinute(), constraintShifted(event->startMinute(), event->durationMinutes()),
            event->locationId() });
    }
    return spans;
}

std::vector<ContentId> locationsActiveInSpan(const std::vector<EventLocationSpan> &spans, qint64 from, qint64 to)
{
    std::vector<ContentId> result;
    std::set<ContentId> seen;
    for (const EventLocationSpan &span : spans) {
        if (span.locationId.isNull())
            continue;
        if (!intersectSpans({ from, to }, { span.startMinute, span.endMinute }))
            continue;
        // Locations come out once, in the order of the first span that meets the range.
        if (seen.insert(span.locationId).second)
            result.push_back(span.locationId);
    }
    return result;
}

std::vector<int> regionsForLocations(const core::map::Map &map, const std::vector<ContentId> &locationIds)
{
    std::set<ContentId> wanted;
    for (const ContentId &id : locationIds) {
        if (!id.isNull())
            wanted.insert(id);
    }
    std::vector<int> positions;
    const auto &regions = map.regions();
    for (std::size_t i = 0; i < regions.size(); ++i) {
        // These are indexes into the map's regions, ascending, and valid while that list is
        // unchanged. Several regions linked to one location are all given.
        if (!regions[i].linkedEntityId.isNull() && wanted.contains(regions[i].linkedEntityId))
            positions.push_back(int(i));
    }
    return positions;
}

} // namespace iw::app::timeline
