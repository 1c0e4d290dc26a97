/*
 * Finds contradictions in a project's timeline and words them as messages. continuityInput copies
 * the events, the objects they refer to and the travel times into a plain snapshot;
 * findTimelineConflicts then works on that snapshot alone and appends its findings check by check:
 * dangling references, overlaps, lifespans, travel, constraints. Entity names go into most
 * messages through wordConflict, which records where each one lands. relabelConflicts relies on
 * those positions to replace names after a rename without running the checks again, so text and
 * positions must always change together.
 */
#include "app/timeline/continuitychecker.h"

#include "app/library/mountedlibraries.h"
#include "app/timeline/conflictwording.h"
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

using ContinuityPair = std::pair<std::size_t, std::size_t>; // positions in one participant's list
using ContinuityLocationPair = std::pair<ContentId, ContentId>;

QString continuityEventLabel(const ContinuityInput::Event &event)
{
    if (event.title.isEmpty())
        return QCoreApplication::translate("ContinuityChecker", "Untitled event");
    return event.title;
}

WordedText continuityEntityLabel(const ContinuityInput &input, ContentId id)
{
    const auto found = input.referents.find(id);
    return wordedName(id, found != input.referents.end() ? found->second.name : QString(), true);
}

// An event title is passed on without a name entry, so relabelConflicts treats it as fixed text.
WordedText continuityEventPart(const ContinuityInput::Event &event)
{
    return { continuityEventLabel(event) };
}

TimelineConflict continuityConflict(WordedText worded, std::vector<ContentId> objectIds)
{
    return { std::move(worded.text), std::move(objectIds), std::move(worded.names) };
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

// Puts the smaller id first, so that a route from A to B and a question about B to A meet under
// one key.
ContinuityLocationPair continuityUnordered(ContentId a, ContentId b)
{
    return b < a ? ContinuityLocationPair { b, a } : ContinuityLocationPair { a, b };
}

// The minutes between two instants as a double, without overflowing.
double continuityGap(qint64 later, qint64 earlier)
{
    // Two qint64 values of opposite sign can differ by more than a qint64 holds, hence the wider
    // subtraction. The result is negative when the later instant lies before the earlier one.
    return double(__int128(later) - __int128(earlier));
}

// Pairs of one participant's events (positions in its scan-ordered list,
// first < second) that overlap, and that lie closer than maxTravel apart
// without overlapping. Sorting by start lets each event look only at the
// events starting inside its own span or its travel window.
void continuitySweep(const std::vector<ContinuityInput::Event> &events, const std::vector<std::size_t> &list,
    double maxTravel, std::vector<ContinuityPair> &overlaps, std::vector<ContinuityPair> &near)
{
    // Holds positions in list, not indexes into events, so an event is reached as
    // events[list[order[k]]]. The pairs handed back use the same positions.
    std::vector<std::size_t> order(list.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return events[list[a]].start < events[list[b]].start; });
    for (std::size_t k = 0; k < order.size(); ++k) {
        const ContinuityInput::Event &first = events[list[order[k]]];
        const ContentId firstLocation = first.location;
        // An event without a location cannot contradict another one about place, so it is left out
        // on either side of a pair.
        if (firstLocation.isNull())
            continue;
        for (std::size_t m = k + 1; m < order.size(); ++m) {
            const ContinuityInput::Event &second = events[list[order[m]]];
            // The equality catches events of no length: one that starts and ends at 100 has no
            // start before its end, yet another event starting at 100 coincides with it.
            const bool inSpan = second.start < first.end || second.start == first.start;
            // With a first event ending at 100 and a maxTravel of 45, a start at 130 leaves a gap
            // of 30 and is in reach; a start at 145 is not.
            const bool inReach = continuityGap(second.start, first.end) < maxTravel;
            // Starts only grow along the order, so once an event is outside both the span and the
            // window, all later ones are too. Without the sort this break would lose pairs.
            if (!inSpan && !inReach)
                break;
            const ContentId secondLocation = second.location;
            if (secondLocation.isNull() || secondLocation == firstLocation)
                continue;
            // Sorting by start may have reversed the two, so the lower list position is put first
            // again: positions 2 and 0 become (0, 2).
            const ContinuityPair pair { std::min(order[k], order[m]), std::max(order[k], order[m]) };
            // An overlapping pair is not also recorded as near, so one participant's pair is
            // reported as an overlap or as impossible travel, not both.
            if (intersectSpans({ first.start, first.end }, { second.start, second.end }))
                overlaps.push_back(pair);
            else if (inReach)
                near.push_back(pair);
        }
    }
    // The pairs were found in order of start time; sorting returns them to list order, which fixes
    // the order of the messages.
    std::sort(overlaps.begin(), overlaps.end());
    std::sort(near.begin(), near.end());
}

} // namespace

QString conflictNameLabel(const QString &name, bool standIn)
{
    if (name.isEmpty() && standIn)
        return QCoreApplication::translate("ContinuityChecker", "An entity");
    return name;
}

WordedText wordedName(ContentId id, const QString &name, bool standIn)
{
    QString label = conflictNameLabel(name, standIn);
    // Read before the label is moved from in the return below. standIn is stored with the name so
    // that a later relabelling treats an empty name the same way.
    const qsizetype length = label.size();
    return { std::move(label), { { id, 0, length, standIn } } };
}

// Walks the pattern once and appends to the result, never scanning what it has inserted. With the
// pattern "%2: %1" and the parts "Ana" and "Ball" the text becomes "Ball: Ana", and the name at
// position 0 of its part moves to position 6.
WordedText wordConflict(const QString &pattern, std::initializer_list<WordedText> parts)
{
    WordedText result;
    const qsizetype count = qsizetype(parts.size());
    qsizetype at = 0;
    while (at < pattern.size()) {
        const qsizetype percent = pattern.indexOf(QLatin1Char('%'), at);
        if (percent < 0 || percent + 1 >= pattern.size()) {
            result.text += QStringView(pattern).mid(at);
            break;
        }
        // One or two digits, the second only while it names a part.
        qsizetype end = percent + 1;
        int number = 0;
        // A second digit is taken only if the longer number still names a part: with three parts
        // "%12" is part 1 followed by the text "2", with twelve parts it is part 12.
        while (end < pattern.size() && pattern[end].isDigit() && end - percent <= 2) {
            const int longer = number * 10 + pattern[end].digitValue();
            if (number != 0 && longer > count)
                break;
            number = longer;
            ++end;
        }
        // A percent sign that names no part stays as text. Only the sign is consumed, so scanning
        // resumes right behind it: "%%1" keeps the first sign and still replaces "%1".
        if (number < 1 || number > count) {
            result.text += QStringView(pattern).mid(at, percent + 1 - at);
            at = percent + 1;
            continue;
        }
        result.text += QStringView(pattern).mid(at, percent - at);
        const WordedText &part = *(parts.begin() + (number - 1));
        // Has to run before the part's text is appended, because the current length of the result
        // is the offset by which the names shift.
        for (ConflictName name : part.names) {
            name.position += result.text.size();
            result.names.push_back(name);
        }
        result.text += part.text;
        at = end;
    }
    return result;
}

// Keeps the first occurrence of each id in the event's order. A participant listed twice would
// otherwise be indexed twice and have its conflicts repeated. Null ids are not filtered here;
// continuityInput drops them.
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

ContinuityInput continuityInput(const core::project::Project &project, const library::MountedLibraries *libraries)
{
    const auto resolve = [&](ContentId id) -> const core::content::ContentObject * {
        if (id.isNull())
            return nullptr;
        return libraries ? libraries->findObject(project, id) : project.object(id);
    };
    ContinuityInput input;
    // Tells whether an id resolves and, the first time it does, records what the checks need of
    // the object. An object that is not an entity is recorded too, without name or lifespan, so it
    // counts as existing.
    const auto refer = [&](ContentId id) {
        if (input.referents.count(id))
            return true;
        const core::content::ContentObject *object = resolve(id);
        if (!object)
            return false;
        ContinuityInput::Referent referent;
        if (const auto *entity = dynamic_cast<const Entity *>(object)) {
            referent.isEntity = true;
            referent.name = entity->name();
            referent.birth = entity->birthInstant();
            referent.death = entity->deathInstant();
        }
        input.referents.emplace(id, std::move(referent));
        return true;
    };
    // The objects are walked in place, in id order: looking each id up
    // again, or gathering every id of the libraries first, cost more than
    // the copying itself on a large project.
    for (const auto &[id, object] : project.objects()) {
        const auto *event = dynamic_cast<const TimelineEvent *>(object.get());
        if (!event)
            continue;
        ContinuityInput::Event &copied = input.events.emplace_back();
        copied.id = event->id();
        copied.title = event->title();
        copied.start = event->startMinute();
        // A sum beyond the range of the type is saturated at its limit instead of overflowing.
        copied.end = core::calendar::checked::add(event->startMinute(), event->durationMinutes()).saturated();
        copied.location = event->locationId();
        // A null location means that none was set and is not missing. For the others, refer also
        // stores the name that the travel messages show.
        copied.locationMissing = !copied.location.isNull() && !refer(copied.location);
        for (const ContentId &participant : uniqueParticipants(*event)) {
            // Unresolved participants are kept with a false flag, since findTimelineConflicts
            // reports them.
            if (!participant.isNull())
                copied.participants.emplace_back(participant, refer(participant));
        }
        copied.constraints = event->constraints();
    }
    // Every map that resolves: the project's own, then each library's that
    // neither the project nor an earlier library holds under its id.
    std::vector<const core::map::Map *> maps;
    // The parameter before is the number of libraries that take precedence over the holder: the
    // library at index 2 is checked against those at 0 and 1, and the project against none.
    const auto addMaps = [&](const core::project::Project &holder, qsizetype before) {
        for (const auto &[id, object] : holder.objects()) {
            const auto *map = dynamic_cast<const core::map::Map *>(object.get());
            if (!map)
                continue;
            if (&holder != &project && project.contains(id))
                continue;
            const bool shadowed = libraries
                && std::any_of(libraries->libraries().begin(), libraries->libraries().begin() + before,
                    [&id](const library::MountedLibrary &earlier) { return earlier.project->contains(id); });
            if (!shadowed)
                maps.push_back(map);
        }
    };
    addMaps(project, 0);
    if (libraries) {
        for (qsizetype i = 0; i < qsizetype(libraries->libraries().size()); ++i)
            addMaps(*libraries->libraries()[size_t(i)].project, i);
    }
    for (const core::map::Map *map : maps) {
        // Written as a negation so that NaN is skipped along with zero and negative speeds, none
        // of which may reach the division below.
        if (!(map->travelSpeedPerHour() > 0))
            continue;
        const double speed = map->travelSpeedPerHour();
        for (const auto &route : map->routes()) {
            // The negated comparison drops a NaN distance as well as a negative one; a distance of
            // zero is kept and gives zero minutes.
            if (route.fromEntityId.isNull() || route.toEntityId.isNull() || route.fromEntityId == route.toEntityId
                || !(route.distance >= 0))
                continue;
            // A distance of 30 at a speed of 20 per hour takes 1.5 hours, so 90 minutes.
            const double minutes = route.distance / speed * 60.0;
            auto [it, added]
                = input.travel.try_emplace(continuityUnordered(route.fromEntityId, route.toEntityId), minutes);
            // Several routes, in either direction or on different maps, can join the same two
            // places; the fastest one counts.
            if (!added && it->second > minutes)
                it->second = minutes;
        }
    }
    return input;
}

std::vector<TimelineConflict> findTimelineConflicts(
    const core::project::Project &project, const library::MountedLibraries *libraries)
{
    return findTimelineConflicts(continuityInput(project, libraries));
}

std::vector<TimelineConflict> findTimelineConflicts(const ContinuityInput &input)
{
    std::vector<TimelineConflict> conflicts;
    const std::vector<ContinuityInput::Event> &events = input.events;

    // Dangling references; the participants that resolve are indexed.
    std::vector<std::vector<ContentId>> participantsOf(events.size());
    // Each list holds indexes into events in ascending order, and the map's id order decides the
    // order in which participants are reported.
    std::map<ContentId, std::vector<std::size_t>> eventsOfParticipant;
    for (std::size_t e = 0; e < events.size(); ++e) {
        const ContinuityInput::Event &event = events[e];
        // Reporting the missing location does not take the event out of the later checks: its
        // location id is still compared with those of other events.
        if (event.locationMissing) {
            conflicts.push_back({ QCoreApplication::translate(
                                      "ContinuityChecker", "\"%1\" happens at a location that no longer exists.")
                                      .arg(continuityEventLabel(event)),
                { event.id } });
        }
        for (const auto &[participant, exists] : event.participants) {
            if (!exists) {
                conflicts.push_back({ QCoreApplication::translate(
                                          "ContinuityChecker", "\"%1\" lists a participant that no longer exists.")
                                          .arg(continuityEventLabel(event)),
                    { event.id } });
                // A missing participant is left out of both indexes, so it can cause no overlap,
                // lifespan or travel conflict.
                continue;
            }
            participantsOf[e].push_back(participant);
            eventsOfParticipant[participant].push_back(e);
        }
    }

    // Steps 3 and 5 share one sweep per participant.
    const auto &travel = input.travel;
    // The longest of all travel times only bounds the sweep's window; each near pair is measured
    // against its own route further down.
    double maxTravel = 0;
    for (const auto &entry : travel)
        maxTravel = std::max(maxTravel, entry.second);
    // The sweep results are kept until needed, because the lifespan conflicts are listed between
    // the overlaps and the travel conflicts.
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

    // Two places at once.
    for (const auto &[participant, pairs] : overlapsByParticipant) {
        const std::vector<std::size_t> &list = eventsOfParticipant.at(participant);
        const WordedText who = continuityEntityLabel(input, participant);
        // a and b are positions in this participant's list: with the list {4, 7, 9} the pair (0,
        // 2) means events 4 and 9.
        for (const auto &[a, b] : pairs) {
            const ContinuityInput::Event &i = events[list[a]];
            const ContinuityInput::Event &j = events[list[b]];
            conflicts.push_back(continuityConflict(wordConflict(QCoreApplication::translate("ContinuityChecker",
                                                                    "%1 is in two places at once: \"%2\" and \"%3\"."),
                                                       { who, continuityEventPart(i), continuityEventPart(j) }),
                { i.id, j.id }));
        }
    }

    // Lifespans.
    for (std::size_t e = 0; e < events.size(); ++e) {
        const ContinuityInput::Event &event = events[e];
        for (const ContentId &participant : participantsOf[e]) {
            const auto found = input.referents.find(participant);
            if (found == input.referents.end() || !found->second.isEntity)
                continue;
            const ContinuityInput::Referent &entity = found->second;
            const WordedText who = continuityEntityLabel(input, participant);
            // Both comparisons are strict: an event may start at the very instant of birth and end
            // at the very instant of death. One event can break both rules and then gives two
            // conflicts.
            if (entity.birth && event.start < *entity.birth) {
                conflicts.push_back(continuityConflict(wordConflict(QCoreApplication::translate("ContinuityChecker",
                                                                        "%1 takes part in \"%2\" before being born."),
                                                           { who, continuityEventPart(event) }),
                    { event.id }));
            }
            if (entity.death && *entity.death < event.end) {
                conflicts.push_back(continuityConflict(wordConflict(QCoreApplication::translate("ContinuityChecker",
                                                                        "%1 takes part in \"%2\" after death."),
                                                           { who, continuityEventPart(event) }),
                    { event.id }));
            }
        }
    }

    // Impossible travel.
    for (const auto &[participant, pairs] : nearByParticipant) {
        const std::vector<std::size_t> &list = eventsOfParticipant.at(participant);
        const WordedText who = continuityEntityLabel(input, participant);
        for (const auto &[a, b] : pairs) {
            const ContinuityInput::Event *earlier = &events[list[a]];
            const ContinuityInput::Event *later = &events[list[b]];
            // A pair is in list order, not in time order, so the two are swapped when needed
            // before the gap is measured.
            if (later->start < earlier->start)
                std::swap(earlier, later);
            const auto found = travel.find(continuityUnordered(earlier->location, later->location));
            // Only a direct route between the two places counts; without one nothing is reported.
            // If the route takes 90 minutes, a gap of 30 is a conflict and a gap of exactly 90 is
            // not.
            if (found == travel.end() || !(continuityGap(later->start, earlier->end) < found->second))
                continue;
            conflicts.push_back(continuityConflict(
                wordConflict(QCoreApplication::translate("ContinuityChecker",
                                 "%1 cannot travel from %2 to %3 in time between \"%4\" and \"%5\"."),
                    { who, continuityEntityLabel(input, earlier->location),
                        continuityEntityLabel(input, later->location), continuityEventPart(*earlier),
                        continuityEventPart(*later) }),
                { earlier->id, later->id }));
        }
    }

    // Relative constraints.
    std::vector<ConstrainedSpan> records;
    // The pointers refer to elements of the input's own vector, which is not changed while they
    // are in use. The at() calls below need both ids of a broken constraint to be among these
    // events.
    std::map<ContentId, const ContinuityInput::Event *> byId;
    for (const ContinuityInput::Event &event : events) {
        records.push_back({ event.id, event.start, event.end, event.constraints, false });
        byId[event.id] = &event;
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

// The ids in renamed must be sorted ascending, since they are searched by bisection. Returns the
// indexes, ascending, of the conflicts whose description changed, so a caller can refresh just
// those.
std::vector<std::size_t> relabelConflicts(std::vector<TimelineConflict> &conflicts,
    const std::vector<ContentId> &renamed, const core::project::Project &project,
    const library::MountedLibraries *libraries)
{
    std::vector<std::size_t> relabelled;
    if (renamed.empty())
        return relabelled;
    // Each renamed entity's name is looked up once however many lines show it.
    std::map<ContentId, QString> names;
    const auto nameOf = [&](ContentId id) -> const QString & {
        // The entry starts as an empty name and stays so when the id no longer resolves or is not
        // an entity; such misses are remembered too.
        auto [it, added] = names.try_emplace(id);
        if (added) {
            const core::content::ContentObject *object
                = libraries ? libraries->findObject(project, id) : project.object(id);
            if (const auto *entity = dynamic_cast<const Entity *>(object))
                it->second = entity->name();
        }
        return it->second;
    };
    for (std::size_t index = 0; index < conflicts.size(); ++index) {
        TimelineConflict &conflict = conflicts[index];
        const bool named = std::any_of(conflict.names.begin(), conflict.names.end(),
            [&](const ConflictName &name) { return std::binary_search(renamed.begin(), renamed.end(), name.id); });
        if (!named)
            continue;
        QString text;
        qsizetype copied = 0;
        // Rebuilds the line from the text between the names, which requires the names to be in
        // order of position, as wordConflict leaves them. If "Ana" at position 0 becomes "Anabel",
        // a second name at position 23 moves to 26, even when it was not renamed itself.
        for (ConflictName &name : conflict.names) {
            text += QStringView(conflict.description).mid(copied, name.position - copied);
            copied = name.position + name.length;
            const qsizetype position = text.size();
            if (std::binary_search(renamed.begin(), renamed.end(), name.id))
                text += conflictNameLabel(nameOf(name.id), name.standIn);
            else
                text += QStringView(conflict.description).mid(name.position, name.length);
            // Set only now, because the old position and length were still needed to cut the
            // pieces out of the old description.
            name.position = position;
            name.length = text.size() - position;
        }
        text += QStringView(conflict.description).mid(copied);
        // A renamed entity whose label reads the same as before does not put the line in the
        // result.
        if (text == conflict.description)
            continue;
        conflict.description = std::move(text);
        relabelled.push_back(index);
    }
    return relabelled;
}

} // namespace iw::app::timeline
