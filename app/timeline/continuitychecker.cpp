#include "app/timeline/continuitychecker.h"

#include "app/library/mountedlibraries.h"
#include "app/timeline/eventconstraints.h"
#include "core/calendar/checkedmath.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/project/project.h"
#include "core/timeline/timelineevent.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace iw::app::timeline {

using core::entity::Entity;
using core::timeline::ConstraintKind;
using core::timeline::TimelineEvent;

namespace {

// One scanned event with what every check needs.
struct ContinuityEvent
{
    const TimelineEvent *event = nullptr;
    TimeSpan span;
};

using ContinuityPair = std::pair<std::size_t, std::size_t>; // positions in one participant's list

class ContinuityScan
{
public:
    ContinuityScan(const core::project::Project &project, const library::MountedLibraries *libraries)
        : m_project(project), m_libraries(libraries)
    { }

    const core::content::ContentObject *resolve(ContentId id) const
    {
        if (id.isNull())
            return nullptr;
        return m_libraries ? m_libraries->findObject(m_project, id) : m_project.object(id);
    }

    QString entityLabel(ContentId id) const
    {
        const auto *entity = dynamic_cast<const Entity *>(resolve(id));
        if (entity && !entity->name().isEmpty())
            return entity->name();
        return QCoreApplication::translate("ContinuityChecker", "An entity");
    }

private:
    const core::project::Project &m_project;
    const library::MountedLibraries *m_libraries;
};

QString continuityEventLabel(const TimelineEvent &event)
{
    if (event.title().isEmpty())
        return QCoreApplication::translate("ContinuityChecker", "Untitled event");
    return event.title();
}

QString continuityConstraintPhrase(ConstraintKind kind)
{
    switch (kind) {
    case ConstraintKind::after:
        return QCoreApplication::translate("ContinuityChecker", "must start after");
    case ConstraintKind::before:
        return QCoreApplication::translate("ContinuityChecker", "must end before");
    case ConstraintKind::during:
        return QCoreApplication::translate("ContinuityChecker", "must happen during");
    }
    return {};
}

using ContinuityLocationPair = std::pair<ContentId, ContentId>;

ContinuityLocationPair continuityUnordered(ContentId a, ContentId b)
{
    return b < a ? ContinuityLocationPair { b, a } : ContinuityLocationPair { a, b };
}

// The fastest direct travel time between two locations over all maps.
std::map<ContinuityLocationPair, double> continuityTravelTable(
    const core::project::Project &project, const library::MountedLibraries *libraries, const ContinuityScan &scan)
{
    std::map<ContinuityLocationPair, double> table;
    const std::vector<ContentId> ids = libraries ? libraries->allObjects(project) : project.objectIds();
    for (const ContentId &id : ids) {
        const auto *map = dynamic_cast<const core::map::Map *>(scan.resolve(id));
        if (!map || !(map->travelSpeedPerHour() > 0))
            continue;
        const double speed = map->travelSpeedPerHour();
        for (const auto &route : map->routes()) {
            if (route.fromEntityId.isNull() || route.toEntityId.isNull() || route.fromEntityId == route.toEntityId
                || !(route.distance >= 0))
                continue;
            const double minutes = route.distance / speed * 60.0;
            auto [it, added] = table.try_emplace(continuityUnordered(route.fromEntityId, route.toEntityId), minutes);
            if (!added && it->second > minutes)
                it->second = minutes;
        }
    }
    return table;
}

// The minutes between two instants as a double, without overflowing.
double continuityGap(qint64 later, qint64 earlier)
{
    return double(__int128(later) - __int128(earlier));
}

// Pairs of one participant's events (positions in its scan-ordered list,
// first < second) that overlap, and that lie closer than maxTravel apart
// without overlapping. Sorting by start lets each event look only at the
// events starting inside its own span or its travel window.
void continuitySweep(const std::vector<ContinuityEvent> &events, const std::vector<std::size_t> &list, double maxTravel,
    std::vector<ContinuityPair> &overlaps, std::vector<ContinuityPair> &near)
{
    std::vector<std::size_t> order(list.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return events[list[a]].span.start < events[list[b]].span.start; });
    for (std::size_t k = 0; k < order.size(); ++k) {
        const ContinuityEvent &first = events[list[order[k]]];
        const ContentId firstLocation = first.event->locationId();
        if (firstLocation.isNull())
            continue;
        for (std::size_t m = k + 1; m < order.size(); ++m) {
            const ContinuityEvent &second = events[list[order[m]]];
            const bool inSpan = second.span.start < first.span.end || second.span.start == first.span.start;
            const bool inReach = continuityGap(second.span.start, first.span.end) < maxTravel;
            if (!inSpan && !inReach)
                break;
            const ContentId secondLocation = second.event->locationId();
            if (secondLocation.isNull() || secondLocation == firstLocation)
                continue;
            const ContinuityPair pair { std::min(order[k], order[m]), std::max(order[k], order[m]) };
            if (intersectSpans(first.span, second.span))
                overlaps.push_back(pair);
            else if (inReach)
                near.push_back(pair);
        }
    }
    std::sort(overlaps.begin(), overlaps.end());
    std::sort(near.begin(), near.end());
}

} // namespace

std::vector<ContentId> uniqueParticipants(const TimelineEvent &event)
{
    std::vector<ContentId> result;
    std::set<ContentId> seen;
    for (const ContentId &id : event.participants()) {
        if (seen.insert(id).second)
            result.push_back(id);
    }
    return result;
}

std::vector<TimelineConflict> findTimelineConflicts(
    const core::project::Project &project, const library::MountedLibraries *libraries)
{
    const ContinuityScan scan(project, libraries);
    std::vector<TimelineConflict> conflicts;

    // 1. The project's own events in id order.
    std::vector<ContinuityEvent> events;
    for (const ContentId &id : project.objectIds()) {
        if (const auto *event = project.objectAs<TimelineEvent>(id)) {
            const qint64 end = core::calendar::checked::add(event->startMinute(), event->durationMinutes()).saturated();
            events.push_back({ event, { event->startMinute(), end } });
        }
    }

    // 2. Dangling references; the participants that resolve are indexed.
    std::vector<std::vector<ContentId>> participantsOf(events.size());
    std::map<ContentId, std::vector<std::size_t>> eventsOfParticipant;
    for (std::size_t e = 0; e < events.size(); ++e) {
        const TimelineEvent &event = *events[e].event;
        const ContentId location = event.locationId();
        if (!location.isNull() && !scan.resolve(location)) {
            conflicts.push_back({ QCoreApplication::translate(
                                      "ContinuityChecker", "\"%1\" happens at a location that no longer exists.")
                                      .arg(continuityEventLabel(event)),
                { event.id() } });
        }
        for (const ContentId &participant : uniqueParticipants(event)) {
            if (participant.isNull())
                continue;
            if (!scan.resolve(participant)) {
                conflicts.push_back({ QCoreApplication::translate(
                                          "ContinuityChecker", "\"%1\" lists a participant that no longer exists.")
                                          .arg(continuityEventLabel(event)),
                    { event.id() } });
                continue;
            }
            participantsOf[e].push_back(participant);
            eventsOfParticipant[participant].push_back(e);
        }
    }

    // Steps 3 and 5 share one sweep per participant.
    const auto travel = continuityTravelTable(project, libraries, scan);
    double maxTravel = 0;
    for (const auto &entry : travel)
        maxTravel = std::max(maxTravel, entry.second);
    std::vector<std::pair<ContentId, std::vector<ContinuityPair>>> overlapsByParticipant;
    std::vector<std::pair<ContentId, std::vector<ContinuityPair>>> nearByParticipant;
    for (const auto &[participant, list] : eventsOfParticipant) {
        std::vector<ContinuityPair> overlaps;
        std::vector<ContinuityPair> near;
        continuitySweep(events, list, travel.empty() ? 0.0 : maxTravel, overlaps, near);
        if (!overlaps.empty())
            overlapsByParticipant.push_back({ participant, std::move(overlaps) });
        if (!near.empty())
            nearByParticipant.push_back({ participant, std::move(near) });
    }

    // 3. Two places at once.
    for (const auto &[participant, pairs] : overlapsByParticipant) {
        const std::vector<std::size_t> &list = eventsOfParticipant.at(participant);
        const QString who = scan.entityLabel(participant);
        for (const auto &[a, b] : pairs) {
            const TimelineEvent &i = *events[list[a]].event;
            const TimelineEvent &j = *events[list[b]].event;
            conflicts.push_back(
                { QCoreApplication::translate("ContinuityChecker", "%1 is in two places at once: \"%2\" and \"%3\".")
                        .arg(who, continuityEventLabel(i), continuityEventLabel(j)),
                    { i.id(), j.id() } });
        }
    }

    // 4. Lifespans.
    for (std::size_t e = 0; e < events.size(); ++e) {
        const TimelineEvent &event = *events[e].event;
        for (const ContentId &participant : participantsOf[e]) {
            const auto *entity = dynamic_cast<const Entity *>(scan.resolve(participant));
            if (!entity)
                continue;
            const QString who = scan.entityLabel(participant);
            if (entity->birthInstant() && events[e].span.start < *entity->birthInstant()) {
                conflicts.push_back(
                    { QCoreApplication::translate("ContinuityChecker", "%1 takes part in \"%2\" before being born.")
                            .arg(who, continuityEventLabel(event)),
                        { event.id() } });
            }
            if (entity->deathInstant() && *entity->deathInstant() < events[e].span.end) {
                conflicts.push_back(
                    { QCoreApplication::translate("ContinuityChecker", "%1 takes part in \"%2\" after death.")
                            .arg(who, continuityEventLabel(event)),
                        { event.id() } });
            }
        }
    }

    // 5. Impossible travel.
    for (const auto &[participant, pairs] : nearByParticipant) {
        const std::vector<std::size_t> &list = eventsOfParticipant.at(participant);
        const QString who = scan.entityLabel(participant);
        for (const auto &[a, b] : pairs) {
            const ContinuityEvent *earlier = &events[list[a]];
            const ContinuityEvent *later = &events[list[b]];
            if (later->span.start < earlier->span.start)
                std::swap(earlier, later);
            const auto found
                = travel.find(continuityUnordered(earlier->event->locationId(), later->event->locationId()));
            if (found == travel.end() || !(continuityGap(later->span.start, earlier->span.end) < found->second))
                continue;
            conflicts.push_back({ QCoreApplication::translate("ContinuityChecker",
                                      "%1 cannot travel from %2 to %3 in time between \"%4\" and \"%5\".")
                                      .arg(who, scan.entityLabel(earlier->event->locationId()),
                                          scan.entityLabel(later->event->locationId()),
                                          continuityEventLabel(*earlier->event), continuityEventLabel(*later->event)),
                { earlier->event->id(), later->event->id() } });
        }
    }

    // 6. Relative constraints.
    std::vector<ConstrainedSpan> records;
    std::map<ContentId, const TimelineEvent *> byId;
    for (const ContinuityEvent &event : events) {
        records.push_back({ event.event->id(), event.span.start, event.span.end, event.event->constraints(), false });
        byId[event.event->id()] = event.event;
    }
    for (const BrokenConstraint &broken : findBrokenConstraints(records)) {
        conflicts.push_back(
            { QCoreApplication::translate("ContinuityChecker", "\"%1\" %2 \"%3\", but does not.")
                    .arg(continuityEventLabel(*byId.at(broken.eventId)), continuityConstraintPhrase(broken.kind),
                        continuityEventLabel(*byId.at(broken.otherId))),
                { broken.eventId, broken.otherId } });
    }
    return conflicts;
}

} // namespace iw::app::timeline
