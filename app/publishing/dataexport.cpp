/*
 * Turns one kind of project content into a JSON array of records. A caller's word becomes a kind
 * through parseDataExportKind, and exportDataSlice hands that kind to the matching export
 * function. The functions share a pattern: gather pointers or copies, sort them by code units so
 * the result does not depend on the locale, then write one object per item and leave out optional
 * keys that have nothing to say. Links to entities go through referencedEntityName, which yields a
 * name or an empty text, so that ids stay out of the output.
 */
#include "app/publishing/dataexport.h"

#include "app/json/jsonvalues.h"
#include "app/library/mountedlibraries.h"
#include "core/calendar/calendar.h"
#include "core/entity/entity.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/taxonomy/taxonomy.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"

#include <algorithm>
#include <set>

namespace iw::app::publishing {

namespace {

QJsonArray dataExportSortedList(const std::set<QString> &texts)
{
    // std::set<QString> is ordered by code units already.
    return json::stringListToJson(std::vector<QString>(texts.begin(), texts.end()));
}

// Fixes the words for the two equality comparisons in the exported data; the other values keep the
// name that the core function gives them, so a comparison added there shows up here under its core
// name.
QString dataExportComparisonName(core::timeline::ContinuityComparison comparison)
{
    switch (comparison) {
    case core::timeline::ContinuityComparison::equals:
        return QStringLiteral("equals");
    case core::timeline::ContinuityComparison::notEquals:
        return QStringLiteral("not_equals");
    default:
        return core::timeline::continuityComparisonName(comparison);
    }
}

} // namespace

// Every word that dataExportKindName returns is accepted here and leads back to the same kind, so
// a stored name can be read again. Case and outer blanks do not matter: " Events " becomes
// "events" and gives the timeline kind.
std::optional<DataExportKind> parseDataExportKind(const QString &text)
{
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("entities") || word == QLatin1String("entity"))
        return DataExportKind::entities;
    if (word == QLatin1String("timeline") || word == QLatin1String("events"))
        return DataExportKind::timeline;
    if (word == QLatin1String("sources"))
        return DataExportKind::sources;
    if (word == QLatin1String("plot_threads") || word == QLatin1String("threads"))
        return DataExportKind::plotThreads;
    if (word == QLatin1String("continuity_rules") || word == QLatin1String("rules"))
        return DataExportKind::continuityRules;
    return std::nullopt;
}

QString dataExportKindName(DataExportKind kind)
{
    switch (kind) {
    // Leaves the switch to share the final return with values outside the enumeration. With no
    // default label, a compiler can warn when a new kind is not handled.
    case DataExportKind::entities:
        break;
    case DataExportKind::timeline:
        return QStringLiteral("timeline");
    case DataExportKind::sources:
        return QStringLiteral("sources");
    case DataExportKind::plotThreads:
        return QStringLiteral("plot_threads");
    case DataExportKind::continuityRules:
        return QStringLiteral("continuity_rules");
    }
    return QStringLiteral("entities");
}

QJsonArray exportDataSlice(
    const core::project::Project &project, const library::MountedLibraries &libraries, DataExportKind kind)
{
    switch (kind) {
    case DataExportKind::entities:
        return exportEntities(project, libraries);
    case DataExportKind::timeline:
        return exportTimelineEvents(project, libraries);
    case DataExportKind::sources:
        return exportSources(project);
    case DataExportKind::plotThreads:
        return exportPlotThreads(project);
    case DataExportKind::continuityRules:
        return exportContinuityRules(project, libraries);
    }
    // Reached only by a number that is no enumerator; such a value gives no records, although
    // dataExportKindName calls it "entities".
    return QJsonArray();
}

// Callers treat the empty result as "leave this link out" and cannot tell a null id from an
// unknown object, an object of another type or an excluded entity. The search goes through the
// mounted libraries, so a project entity may refer to one that lives in a library.
QString referencedEntityName(
    const core::project::Project &project, const library::MountedLibraries &libraries, core::foundation::ContentId id)
{
    if (id.isNull())
        return QString();
    const auto *entity = dynamic_cast<const core::entity::Entity *>(libraries.findObject(project, id));
    if (!entity || entity->isAiExcluded())
        return QString();
    return entity->name();
}

// Keeps every value when labels collide, since a plain insert would replace the earlier one.
// Suppose two definitions are both labelled "Home", with the keys "home" and "home2": the first is
// stored as "Home", the second as "home2". If "home2" were taken as well, the second would become
// "home2 (2)". The search for a number ends because the object holds finitely many names.
void insertUniqueKey(QJsonObject &object, const QString &name, const QString &key, const QJsonValue &value)
{
    if (!object.contains(name)) {
        object.insert(name, value);
        return;
    }
    if (key != name && !object.contains(key)) {
        object.insert(key, value);
        return;
    }
    for (int n = 2;; ++n) {
        // Both texts are filled in by one arg call, so a "%2" inside the key itself is not
        // replaced.
        const QString numbered = QStringLiteral("%1 (%2)").arg(key, QString::number(n));
        if (!object.contains(numbered)) {
            object.insert(numbered, value);
            return;
        }
    }
}

QJsonObject entityToJson(const core::project::Project &project, const library::MountedLibraries &libraries,
    const core::entity::Entity &entity)
{
    QJsonObject record;
    record.insert(QStringLiteral("name"), entity.name());
    const core::taxonomy::Category *category = project.taxonomy().category(entity.categoryId());
    record.insert(QStringLiteral("category"), category ? category->name() : QStringLiteral("uncategorized"));
    if (!entity.aliases().empty())
        record.insert(QStringLiteral("aliases"), dataExportSortedList(entity.aliases()));
    if (!entity.tags().empty())
        record.insert(QStringLiteral("tags"), dataExportSortedList(entity.tags()));
    const core::calendar::Calendar &calendar = project.calendar();
    // The test is for presence and not for the number, so an instant of 0 is still written. The
    // same holds for the death below.
    if (entity.birthInstant())
        record.insert(QStringLiteral("born"), calendar.formatInstant(*entity.birthInstant()));
    if (entity.deathInstant())
        record.insert(QStringLiteral("died"), calendar.formatInstant(*entity.deathInstant()));

    QJsonObject fields;
    QJsonObject references;
    std::set<QString> seenKeys;
    for (const core::taxonomy::Field &definition : project.effectiveFields(&entity)) {
        // The key is marked before its value is looked at. A reference that gives no name is
        // skipped below, and without this early mark the walk over values() would then write its
        // raw id text under "fields".
        seenKeys.insert(definition.key());
        const std::optional<QString> value = entity.value(definition.key());
        // Blank text counts as not filled in here, unlike in the codex, where an empty stored text
        // is listed. Only the test trims; the value is written with its blanks.
        if (!value || value->trimmed().isEmpty())
            continue;
        const QString property = definition.label().isEmpty() ? definition.key() : definition.label();
        // A reference property stores an id as text. It is exported as the name of the entity it
        // points to and kept apart from the plain fields, so a reader can tell a link from
        // ordinary text.
        if (definition.type() == core::taxonomy::FieldType::reference) {
            const QString name
                = referencedEntityName(project, libraries, core::foundation::ContentId::fromString(value->trimmed()));
            if (!name.isEmpty())
                insertUniqueKey(references, property, definition.key(), name);
        } else {
            insertUniqueKey(fields, property, definition.key(), *value);
        }
    }
    // Adds the values stored under keys that no effective definition has. Name and key are the
    // same here, so on a clash with a label already used insertUniqueKey goes straight to the
    // numbered form.
    for (const auto &[key, value] : entity.values()) {
        if (!seenKeys.contains(key) && !value.trimmed().isEmpty())
            insertUniqueKey(fields, key, key, value);
    }
    if (!fields.isEmpty())
        record.insert(QStringLiteral("fields"), fields);
    if (!references.isEmpty())
        record.insert(QStringLiteral("references"), references);
    return record;
}

// Walks the project's own objects only; library entities can appear as names inside references but
// get no record of their own. The collected pointers are borrowed from the project and are used
// only within this call.
QJsonArray exportEntities(const core::project::Project &project, const library::MountedLibraries &libraries)
{
    std::vector<const core::entity::Entity *> entities;
    for (const core::foundation::ContentId &id : project.objectIds()) {
        const auto *entity = dynamic_cast<const core::entity::Entity *>(project.object(id));
        if (entity && !entity->isAiExcluded())
            entities.push_back(entity);
    }
    std::sort(entities.begin(), entities.end(),
        [](const core::entity::Entity *a, const core::entity::Entity *b) { return a->name() < b->name(); });
    QJsonArray array;
    for (const core::entity::Entity *entity : entities)
        array.append(entityToJson(project, libraries, *entity));
    return array;
}

// Returns the events in the order of objectIds(); sorting is left to exportTimelineEvents. The
// pointers belong to the project, so they must not be kept once its objects change or go away.
std::vector<const core::timeline::TimelineEvent *> collectTimelineEvents(const core::project::Project &project)
{
    std::vector<const core::timeline::TimelineEvent *> events;
    for (const core::foundation::ContentId &id : project.objectIds()) {
        const auto *event = dynamic_cast<const core::timeline::TimelineEvent *>(project.object(id));
        if (event && !event->isAiExcluded())
            events.push_back(event);
    }
    return events;
}

QString eventTimelineName(const core::project::Project &project, const core::timeline::TimelineEvent &event)
{
    const auto *timeline = dynamic_cast<const core::timeline::Timeline *>(project.object(event.timelineId()));
    return timeline ? timeline->title() : QString();
}

QJsonArray exportTimelineEvents(const core::project::Project &project, const library::MountedLibraries &libraries)
{
    // Pairs an event with its timeline's title, so that the title is looked up once per event and
    // not again in each comparison of the sort.
    struct SortedEvent
    {
        QString timeline;
        const core::timeline::TimelineEvent *event;
    };
    std::vector<SortedEvent> events;
    for (const core::timeline::TimelineEvent *event : collectTimelineEvents(project))
        events.push_back({ eventTimelineName(project, *event), event });
    // Events of one timeline end up together, in order of time. For example, timeline "A" at
    // minute 200 comes before timeline "B" at minute 50, and the event title decides only between
    // equal starts. Events without a known timeline have an empty title there and so come first.
    std::sort(events.begin(), events.end(), [](const SortedEvent &a, const SortedEvent &b) {
        if (a.timeline != b.timeline)
            return a.timeline < b.timeline;
        if (a.event->startMinute() != b.event->startMinute())
            return a.event->startMinute() < b.event->startMinute();
        return a.event->title() < b.event->title();
    });
    QJsonArray array;
    for (const SortedEvent &sorted : events) {
        const core::timeline::TimelineEvent &event = *sorted.event;
        QJsonObject record;
        record.insert(QStringLiteral("title"), event.title());
        // Written even when empty, unlike the optional keys below, so each record has a title, a
        // timeline and a time.
        record.insert(QStringLiteral("timeline"), sorted.timeline);
        record.insert(QStringLiteral("when"), project.calendar().formatInstant(event.startMinute()));
        if (!event.description().isEmpty())
            record.insert(QStringLiteral("description"), event.description());
        QJsonArray participants;
        // Participants keep the event's order. One that cannot be named is dropped without a
        // placeholder, so the array may be shorter than the event's own list, and it is left out
        // altogether when no name remains.
        for (const core::foundation::ContentId &participant : event.participants()) {
            const QString name = referencedEntityName(project, libraries, participant);
            if (!name.isEmpty())
                participants.append(name);
        }
        if (!participants.isEmpty())
            record.insert(QStringLiteral("participants"), participants);
        const QString location = referencedEntityName(project, libraries, event.locationId());
        if (!location.isEmpty())
            record.insert(QStringLiteral("location"), location);
        array.append(record);
    }
    return array;
}

QJsonArray exportSources(const core::project::Project &project)
{
    std::vector<const core::research::Source *> sources;
    for (const core::foundation::ContentId &id : project.objectIds()) {
        const auto *source = dynamic_cast<const core::research::Source *>(project.object(id));
        if (source && !source->isAiExcluded())
            sources.push_back(source);
    }
    std::sort(sources.begin(), sources.end(),
        [](const core::research::Source *a, const core::research::Source *b) { return a->title() < b->title(); });
    QJsonArray array;
    for (const core::research::Source *source : sources) {
        QJsonObject record;
        record.insert(QStringLiteral("title"), source->title());
        record.insert(QStringLiteral("type"), core::research::sourceTypeName(source->sourceType()));
        if (!source->citationKey().isEmpty())
            record.insert(QStringLiteral("key"), source->citationKey());
        QJsonObject fields;
        // The keys of a source's field map are distinct, so a plain insert loses nothing and
        // insertUniqueKey is not needed. Blank values are skipped, while the others are stored
        // untrimmed.
        for (const auto &[key, value] : source->fields()) {
            if (!value.trimmed().isEmpty())
                fields.insert(key, value);
        }
        if (!fields.isEmpty())
            record.insert(QStringLiteral("fields"), fields);
        array.append(record);
    }
    return array;
}

QJsonArray exportPlotThreads(const core::project::Project &project)
{
    // Sorts a copy, so the order of the threads in the project itself is untouched.
    // exportContinuityRules does the same with the rules.
    std::vector<core::plot::PlotThread> threads = project.plotThreads();
    std::sort(threads.begin(), threads.end(),
        [](const core::plot::PlotThread &a, const core::plot::PlotThread &b) { return a.name < b.name; });
    QJsonArray array;
    for (const core::plot::PlotThread &thread : threads) {
        QJsonObject record;
        record.insert(QStringLiteral("name"), thread.name);
        if (!thread.color.isEmpty())
            record.insert(QStringLiteral("color"), thread.color);
        if (!thread.description.isEmpty())
            record.insert(QStringLiteral("description"), thread.description);
        array.append(record);
    }
    return array;
}

QJsonArray exportContinuityRules(const core::project::Project &project, const library::MountedLibraries &libraries)
{
    std::vector<core::timeline::ContinuityRule> rules = project.continuityRules();
    std::sort(rules.begin(), rules.end(),
        [](const core::timeline::ContinuityRule &a, const core::timeline::ContinuityRule &b) {
            return a.name < b.name;
        });
    QJsonArray array;
    for (const core::timeline::ContinuityRule &rule : rules) {
        QJsonObject record;
        record.insert(QStringLiteral("name"), rule.name);
        // The key is left out when the rule's id is null or leads to no entity that may be named.
        const QString entity = referencedEntityName(project, libraries, rule.entityId);
        if (!entity.isEmpty())
            record.insert(QStringLiteral("entity"), entity);
        // This is the stored key of the property, whereas entityToJson prefers the label; the two
        // texts can differ for the same property.
        record.insert(QStringLiteral("field"), rule.fieldKey);
        record.insert(QStringLiteral("comparison"), dataExportComparisonName(rule.comparison));
        record.insert(QStringLiteral("value"), rule.value);
        // Only a rule tied to an instant gets a time; an instant of 0 counts as one.
        if (rule.instant)
            record.insert(QStringLiteral("when"), project.calendar().formatInstant(*rule.instant));
        array.append(record);
    }
    return array;
}

} // namespace iw::app::publishing
