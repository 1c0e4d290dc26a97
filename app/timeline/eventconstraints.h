#pragma once

#include "core/foundation/id.h"
#include "core/timeline/timelineevent.h"

#include <QtCore/QtGlobal>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace iw::core::map {
class Map;
}
namespace iw::core::project {
class Project;
}

namespace iw::app::timeline {

using core::foundation::ContentId;

// Logic over event constraints ("after", "before", "during" another event)
// and event nesting, free of widgets and undo. Callers build plain lists from
// the project; nothing here changes it or fails. Spans are half-open minutes
// [start, end); a span with start == end is an instant. Ids that name no
// event, null ids and self references are skipped; when an id occurs twice in
// a list its last entry counts. Constraint kinds other than after, before and
// during are carried but never tested. Parent cycles and constraint cycles end.

// A half-open span of minutes, start not after end.
struct TimeSpan
{
    qint64 start = 0;
    qint64 end = 0;

    friend bool operator==(const TimeSpan &, const TimeSpan &) = default;
};

// The overlap [max start, min end) of two spans, or no value when they do not
// meet: spans that only touch do not meet, an instant meets a non-empty span
// holding it (start <= instant < end), two instants meet when equal.
std::optional<TimeSpan> intersectSpans(TimeSpan a, TimeSpan b);

struct ConstrainedEvent
{
    ContentId id;
    qint64 startMinute = 0;
    qint64 endMinute = 0;
    std::vector<core::timeline::EventConstraint> constraints; // in stored order
    // A locked event is never shifted by a move of another one, and a move is
    // not passed on through it.
    bool locked = false;
};

struct ConstraintViolation
{
    ContentId eventId; // the constrained event
    ContentId otherId;
    core::timeline::ConstraintKind kind = core::timeline::ConstraintKind::after;

    friend bool operator==(const ConstraintViolation &, const ConstraintViolation &) = default;
};

// Every broken after/before/during constraint, by event in list order and
// constraint in stored order. Touching spans satisfy after and before.
std::vector<ConstraintViolation> findConstraintViolations(const std::vector<ConstrainedEvent> &events);

// The same operation under the names the continuity checker uses.
using ConstrainedSpan = ConstrainedEvent;
using BrokenConstraint = ConstraintViolation;
inline std::vector<BrokenConstraint> findBrokenConstraints(const std::vector<ConstrainedSpan> &spans)
{
    return findConstraintViolations(spans);
}

// The new start of every event that must shift, breadth first from movedId
// (already at its new span in events), keeping each event's length. An after
// dependent is pushed to the end, a before dependent pulled to end at the
// start, a during dependent aligned to the start or end; an event that
// already meets its constraint stays and passes nothing on. Never holds
// movedId. Locked events stay where they are and pass nothing on either; each
// locked event that would have had to shift is added to heldLocked when given,
// so the caller can tell the writer.
std::map<ContentId, qint64> propagateEventMove(
    const std::vector<ConstrainedEvent> &events, ContentId movedId, std::set<ContentId> *heldLocked = nullptr);

struct EventNode
{
    ContentId id;
    ContentId parentId; // null at the top level
    qint64 startMinute = 0;
    qint64 endMinute = 0;
    bool collapsed = false;
};

struct EventOutlineRow
{
    ContentId id;
    int depth = 0; // 0 at the top level
    bool hasChildren = false;
    bool collapsed = false;
    qint64 startMinute = 0;
    qint64 endMinute = 0;

    friend bool operator==(const EventOutlineRow &, const EventOutlineRow &) = default;
};

struct EventLocationSpan
{
    qint64 startMinute = 0;
    qint64 endMinute = 0;
    ContentId locationId; // null for none
};

// positionById maps each id to its (last) position; children holds one list
// per node of the positions nested directly below it, in node order.
void buildChildIndex(const std::vector<EventNode> &nodes, std::map<ContentId, int> &positionById,
    std::vector<std::vector<int>> &children);
// The parent's position, or -1 for a null parent or one that names no node.
int parentPosition(const std::vector<EventNode> &nodes, const std::map<ContentId, int> &positionById, int position);
// Earliest start and latest end of the node and everything nested below it.
std::pair<qint64, qint64> subtreeSpan(
    const std::vector<EventNode> &nodes, const std::vector<std::vector<int>> &children, int position);
// Every event nested below id at any depth, without id itself.
std::set<ContentId> descendantEventIds(const std::vector<EventNode> &nodes, ContentId id);
// One row per visible node in node order; the descendants of a collapsed
// event have no rows, and its own row spans its whole subtree.
std::vector<EventOutlineRow> outlineRows(const std::vector<EventNode> &nodes);

// One entry per timeline event of the project, in object order.
std::vector<EventLocationSpan> eventLocationSpans(const core::project::Project &project);
// Distinct non-null locations of the spans meeting [from, to), first seen first.
std::vector<ContentId> locationsActiveInSpan(const std::vector<EventLocationSpan> &spans, qint64 from, qint64 to);
// Positions in the map's region list of the regions linked to one of the ids.
std::vector<int> regionsForLocations(const core::map::Map &map, const std::vector<ContentId> &locationIds);

} // namespace iw::app::timeline
