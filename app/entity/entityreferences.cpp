/*
 * Answers where an entity is pointed at, by one read-only pass over the project's objects and then
 * over its plot threads, entity templates and continuity rules. Each object is tried against the
 * known kinds by dynamic_cast, and the branch for its kind appends a record for each hit through a
 * shared lambda. Most links are compared as ids, whereas reference fields and template defaults
 * are compared as the id's text and document bodies are searched for the object link. The
 * project-level lists hold no content objects, so their records carry a null holder id and the
 * entry's own name.
 */
#include "app/entity/entityreferences.h"

#include "app/content/displayname.h"
#include "app/entity/referencefields.h"
#include "core/canvas/canvas.h"
#include "core/content/objectlink.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/entity/entitytemplate.h"
#include "core/map/map.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"
#include "core/research/comment.h"
#include "core/task/task.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"

#include <algorithm>

namespace iw::app::entity {

using core::foundation::ContentId;

std::vector<ObjectReference> findEntityReferences(const core::project::Project &project, ContentId target)
{
    std::vector<ObjectReference> records;
    // Stops early for an id that is no entity here. Without it a null target would equal links
    // that are simply unset, such as an event without a location.
    if (!project.objectAs<core::entity::Entity>(target))
        return records;
    const QString idText = entityIdText(target);
    const QString link = core::content::objectLink(target);
    // One cache serves both the entities and, further down, the templates.
    ReferenceFieldKeyCache referenceKeys(project);

    // objects() is ordered by id, the order of Project::objectIds. The
    // holder's name is looked up only once it holds a reference.
    for (const auto &[id, object] : project.objects()) {
        const core::content::ContentObject *held = object.get();
        const auto record = [&](const QString &place) { records.push_back({ id, content::displayName(held), place }); };
        if (const auto *entity = dynamic_cast<const core::entity::Entity *>(held)) {
            if (id == target)
                continue;
            for (const QString &key : referenceKeys.ofEntity(*entity)) {
                // A key without a stored value is passed over. The whole text must equal the id,
                // so an id inside a longer value does not count.
                const std::optional<QString> value = entity->value(key);
                if (value && *value == idText)
                    record(QStringLiteral("reference field \"%1\"").arg(key));
            }
        } else if (const auto *event = dynamic_cast<const core::timeline::TimelineEvent *>(held)) {
            // A single search, so an entity listed twice among the participants still gives one
            // record. The location is tested apart, so one event can give two.
            const auto &participants = event->participants();
            if (std::find(participants.begin(), participants.end(), target) != participants.end())
                record(QStringLiteral("timeline participant"));
            if (event->locationId() == target)
                record(QStringLiteral("timeline location"));
        } else if (const auto *map = dynamic_cast<const core::map::Map *>(held)) {
            for (const core::map::MapRegion &region : map->regions()) {
                if (region.linkedEntityId == target)
                    record(QStringLiteral("map region"));
            }
            for (const core::map::MapRoute &route : map->routes()) {
                // Both ends share one condition, so a route that starts and ends at the entity is
                // recorded once.
                if (route.fromEntityId == target || route.toEntityId == target)
                    record(QStringLiteral("map route"));
            }
            for (const core::map::MapToken &token : map->tokens()) {
                if (token.linkedEntityId == target)
                    record(QStringLiteral("map token"));
            }
        } else if (const auto *comment = dynamic_cast<const core::research::Comment *>(held)) {
            if (comment->targetId() == target)
                record(QStringLiteral("comment"));
        } else if (const auto *task = dynamic_cast<const core::task::Task *>(held)) {
            if (task->targetId() == target)
                record(QStringLiteral("task"));
        } else if (const auto *canvas = dynamic_cast<const core::canvas::Canvas *>(held)) {
            for (const core::canvas::CanvasCard &card : canvas->cards()) {
                if (card.objectId == target)
                    record(QStringLiteral("research-canvas card"));
            }
        } else if (const auto *document = dynamic_cast<const core::document::Document *>(held)) {
            if (document->body().contains(link))
                record(QStringLiteral("prose link"));
        }
    }

    for (const core::plot::PlotThread &thread : project.plotThreads()) {
        if (thread.characterId == target)
            records.push_back({ ContentId(), thread.name, QStringLiteral("plot-thread character arc") });
    }
    for (const core::entity::EntityTemplate &entityTemplate : project.entityTemplates()) {
        // A template has no property definitions of its own here, so its category alone decides
        // which defaults are references.
        for (const QString &key : referenceKeys.of(entityTemplate.categoryId)) {
            const auto value = entityTemplate.fieldValues.find(key);
            if (value != entityTemplate.fieldValues.end() && value->second == idText)
                records.push_back(
                    { ContentId(), entityTemplate.name, QStringLiteral("entity-template default \"%1\"").arg(key) });
        }
    }
    for (const core::timeline::ContinuityRule &rule : project.continuityRules()) {
        if (rule.entityId == target)
            records.push_back({ ContentId(), rule.name, QStringLiteral("continuity rule") });
    }
    return records;
}

} // namespace iw::app::entity
