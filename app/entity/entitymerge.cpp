/*
 * Builds, without running it, the one undoable command that folds an entity of a project into
 * another. The entry point checks the pair and then passes a single CompositeCommand through a row
 * of helpers, which read the project as it stands and append child commands to it. The order is
 * the source's own data, references held by other objects, lists kept on the project, the pin,
 * sub-categories and last the removal of the source. The helpers queue changes and apply none, so
 * each one sees the state from before the merge. Where a whole list is replaced, a copy is edited
 * and handed to one command.
 */
#include "app/entity/entitymerge.h"

#include "app/entity/referencefields.h"
#include "core/canvas/canvas.h"
#include "core/canvas/canvascommands.h"
#include "core/content/objectcommands.h"
#include "core/content/objectlink.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/entity/entitytemplate.h"
#include "core/entity/fieldvaluecommands.h"
#include "core/map/map.h"
#include "core/map/mapcommands.h"
#include "core/plot/plotthread.h"
#include "core/project/entitycommands.h"
#include "core/project/objectcommands.h"
#include "core/project/plotcommands.h"
#include "core/project/project.h"
#include "core/project/taxonomycommands.h"
#include "core/project/timelinerecordcommands.h"
#include "core/research/comment.h"
#include "core/research/researchcommands.h"
#include "core/task/task.h"
#include "core/task/taskcommands.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "core/timeline/timelinecommands.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"
#include "core/undo/compositecommand.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace iw::app::entity {

using core::entity::Entity;
using core::foundation::CategoryId;
using core::foundation::ContentId;
using core::project::Project;
using core::undo::CompositeCommand;

namespace {

// Who may see the merged entity: only audiences that could see both. An empty
// set means everyone, so it gives way to the other set. No value when both are
// restricted to audiences that share none: merging would widen what one of
// them shows or hide the merged entity from everybody.
std::optional<std::set<QString>> mergeAudiences(const std::set<QString> &a, const std::set<QString> &b)
{
    // Two empty sets return the empty set, which still means everyone. That is why refusal is a
    // missing value and not an empty set.
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    std::set<QString> both;
    // Relies on both sets being sorted, which std::set guarantees. With {"gm", "players"} and
    // {"players"} the result is {"players"}; with {"gm"} and {"players"} it is empty and the merge
    // is refused.
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(both, both.end()));
    if (both.empty())
        return std::nullopt;
    return both;
}

// Starts from the target's data and lets the source fill the gaps. Each block works out the final
// value and compares it with what the target holds now, so a child is added only for data that
// really changes.
void mergeOwnData(CompositeCommand &merge, Entity &source, Entity &target, const std::set<QString> &audiences)
{
    const QString sourceText = entityIdText(source.id());
    const QString targetText = entityIdText(target.id());

    // Values: the target's own always win, a stored empty value included.
    for (const auto &[key, value] : source.values()) {
        // A source value that is the text of either id would, once copied, make the target point
        // at itself, so it is left behind. Empty source values are skipped because they would fill
        // nothing.
        if (value.isEmpty() || target.hasValue(key) || value == sourceText || value == targetText)
            continue;
        merge.addChild(std::make_unique<core::taxonomy::SetFieldValueCommand>(&target, key, value));
    }

    // Birth and death are chosen separately, so the result can mix both entities. A target born at
    // 100 with no death, merged with a source born at 50 that died at 900, ends up with 100 and
    // 900.
    const std::optional<qint64> birth = target.birthInstant() ? target.birthInstant() : source.birthInstant();
    const std::optional<qint64> death = target.deathInstant() ? target.deathInstant() : source.deathInstant();
    if (birth != target.birthInstant() || death != target.deathInstant())
        merge.addChild(std::make_unique<core::entity::SetEntityLifespanCommand>(&target, birth, death));

    std::set<QString> tags = target.tags();
    tags.insert(source.tags().begin(), source.tags().end());
    if (tags != target.tags())
        merge.addChild(std::make_unique<core::content::SetObjectTagsCommand>(&target, std::move(tags)));

    // The set was worked out by mergeAudiences before any command was built. It can be narrower
    // than the target's present one, so the merge may hide the target from some who see it now.
    if (audiences != target.audiences())
        merge.addChild(std::make_unique<core::content::SetObjectVisibilityCommand>(&target, audiences));

    // The exclusion only spreads: a source that is excluded excludes the target, while a target
    // that is already excluded stays so whatever the source says.
    if (source.isAiExcluded() && !target.isAiExcluded())
        merge.addChild(std::make_unique<core::content::SetAiExclusionCommand>(&target, true));

    std::set<QString> aliases = target.aliases();
    aliases.insert(source.aliases().begin(), source.aliases().end());
    // The source is removed at the end of the merge, so its name lives on as an alias of the
    // target.
    if (!source.name().isEmpty())
        aliases.insert(source.name());
    // Has to follow both inserts, because the target's name may come in as an alias of the source
    // or as the source's own name. Source "Ann" with alias "Bo" merged into "Bo" adds just "Ann".
    // The match is exact, so "bo" would stay.
    aliases.erase(target.name());
    if (aliases != target.aliases())
        merge.addChild(std::make_unique<core::entity::SetEntityAliasesCommand>(&target, std::move(aliases)));

    // The target's images keep their order and come first; the source's follow in theirs. Target
    // [1, 2] and source [2, 3] give [1, 2, 3]. The search runs over the growing list, so a repeat
    // within the source is added once.
    std::vector<ContentId> gallery = target.gallery();
    for (const ContentId &media : source.gallery()) {
        if (std::find(gallery.begin(), gallery.end(), media) == gallery.end())
            gallery.push_back(media);
    }
    if (gallery != target.gallery())
        merge.addChild(std::make_unique<core::entity::SetEntityGalleryCommand>(&target, std::move(gallery)));

    // An entry is dropped only when it equals one already in the list. Entries that differ are
    // both kept, with the source's appended after the target's and no sorting here.
    std::vector<core::entity::TimedValue> timed = target.timedValues();
    for (const core::entity::TimedValue &entry : source.timedValues()) {
        if (std::find(timed.begin(), timed.end(), entry) == timed.end())
            timed.push_back(entry);
    }
    if (timed != target.timedValues())
        merge.addChild(std::make_unique<core::entity::SetEntityTimedValuesCommand>(&target, std::move(timed)));
}

// Puts the target in the source's place as participant and as location. The command carries the
// full set of event fields, so it starts from a copy of the present ones and the fields not
// touched here are written back as they were.
void mergeEventReferences(
    CompositeCommand &merge, core::timeline::TimelineEvent &event, ContentId source, ContentId target)
{
    const std::vector<ContentId> &participants = event.participants();
    const bool hasSource = std::find(participants.begin(), participants.end(), source) != participants.end();
    if (!hasSource && event.locationId() != source)
        return;
    auto fields = core::timeline::TimelineEventFields::of(event);
    // Looks at the whole list up front, so a target that comes after the source still counts and
    // keeps its own place. With source S and target T, [S, A, T] becomes [A, T], while [S, A, S]
    // becomes [T, A].
    bool targetTakesPart = std::find(participants.begin(), participants.end(), target) != participants.end();
    std::vector<ContentId> rebuilt;
    rebuilt.reserve(participants.size());
    for (const ContentId &participant : participants) {
        if (participant != source) {
            rebuilt.push_back(participant);
        } else if (!targetTakesPart) {
            // Later mentions of the source would repeat the target.
            rebuilt.push_back(target);
            targetTakesPart = true;
        }
    }
    fields.participants = std::move(rebuilt);
    if (fields.locationId == source)
        fields.locationId = target;
    merge.addChild(std::make_unique<core::timeline::SetTimelineEventCommand>(&event, std::move(fields)));
}

// Regions, routes and tokens are separate lists on the map, each replaced whole by its own
// command. A list that does not mention the source gets no command.
void mergeMapReferences(CompositeCommand &merge, core::map::Map &map, ContentId source, ContentId target)
{
    std::vector<core::map::MapRegion> regions = map.regions();
    bool regionsChange = false;
    for (core::map::MapRegion &region : regions) {
        if (region.linkedEntityId == source) {
            region.linkedEntityId = target;
            regionsChange = true;
        }
    }
    if (regionsChange)
        merge.addChild(std::make_unique<core::map::SetMapRegionsCommand>(&map, std::move(regions)));

    const auto touchesSource = [source](const core::map::MapRoute &route) {
        return route.fromEntityId == source || route.toEntityId == source;
    };
    // Routes are rebuilt and not edited in place, because a route can drop out. With source S and
    // target T, a route S to A becomes T to A, while S to T would become T to T and is left out.
    if (std::any_of(map.routes().begin(), map.routes().end(), touchesSource)) {
        std::vector<core::map::MapRoute> routes;
        routes.reserve(map.routes().size());
        for (core::map::MapRoute route : map.routes()) {
            if (touchesSource(route)) {
                if (route.fromEntityId == source)
                    route.fromEntityId = target;
                if (route.toEntityId == source)
                    route.toEntityId = target;
                // Only a route the merge itself folds onto one place goes; a
                // route that already started and ended at one place is the
                // writer's own and stays.
                if (route.fromEntityId == route.toEntityId)
                    continue;
            }
            routes.push_back(route);
        }
        merge.addChild(std::make_unique<core::map::SetMapRoutesCommand>(&map, std::move(routes)));
    }

    // Tokens are re-linked and not folded together, so a map that had a token for each entity ends
    // up with two that link to the target.
    std::vector<core::map::MapToken> tokens = map.tokens();
    bool tokensChange = false;
    for (core::map::MapToken &token : tokens) {
        if (token.linkedEntityId == source) {
            token.linkedEntityId = target;
            tokensChange = true;
        }
    }
    if (tokensChange)
        merge.addChild(std::make_unique<core::map::SetMapTokensCommand>(&map, std::move(tokens)));
}

// Replaces the source's card and hands its lines to the target. A target that already has a card
// keeps its position and gains just the lines; otherwise it gets a card at the source's x and y.
void mergeCanvasReferences(CompositeCommand &merge, core::canvas::Canvas &canvas, ContentId source, ContentId target)
{
    const auto &cards = canvas.cards();
    const auto card = std::find_if(
        cards.begin(), cards.end(), [source](const core::canvas::CanvasCard &c) { return c.objectId == source; });
    if (card == cards.end())
        return;
    const double x = card->x;
    const double y = card->y;
    const bool targetHasCard = canvas.hasCard(target);
    std::vector<ContentId> ends;
    // Collects the far end of each line at the source, whichever side the source is on. A line
    // between source and target is left out, as it would join the target to itself: S-A, B-S and
    // S-T leave the ends A and B.
    for (const core::canvas::CanvasConnection &connection : canvas.connections()) {
        if (connection.a == source && connection.b != target)
            ends.push_back(connection.b);
        else if (connection.b == source && connection.a != target)
            ends.push_back(connection.a);
    }
    // The children are queued in the order they depend on: the source's card goes, the target's
    // card is put in if needed, and then the lines that end at it are added.
    merge.addChild(std::make_unique<core::canvas::RemoveCanvasCardCommand>(&canvas, source));
    if (!targetHasCard)
        merge.addChild(std::make_unique<core::canvas::SetCanvasCardCommand>(&canvas, target, x, y));
    // The canvas refuses a line it already has, in either direction.
    for (const ContentId &end : ends)
        merge.addChild(std::make_unique<core::canvas::AddCanvasConnectionCommand>(&canvas, target, end));
}

// Walks the project's objects once and picks the handling by class, since references are stored in
// different ways: as id text in entity fields, as ids in events, maps, comments, tasks and
// canvases, and as links inside document text.
void mergeObjectReferences(CompositeCommand &merge, Project &project, ContentId source, ContentId target)
{
    const QString sourceText = entityIdText(source);
    const QString targetText = entityIdText(target);
    const QString sourceLink = core::content::objectLink(source);
    const QString targetLink = core::content::objectLink(target);
    // Only values under the keys this returns are compared with the id text, so the same text
    // stored under some other key is left alone.
    ReferenceFieldKeyCache referenceKeys(project);

    // objects() is ordered by id, the order of Project::objectIds. Objects
    // are told apart by class, not by kind: an object of a kind this build
    // cannot read is kept as an opaque object and holds nothing to re-point.
    for (const auto &[id, object] : project.objects()) {
        core::content::ContentObject *held = object.get();
        if (auto *holder = dynamic_cast<Entity *>(held)) {
            // The source is about to be removed and mergeOwnData has already taken what the target
            // needs from it.
            if (id == source)
                continue;
            for (const QString &key : referenceKeys.ofEntity(*holder)) {
                const std::optional<QString> value = holder->value(key);
                if (!value || *value != sourceText)
                    continue;
                // The target never comes to point at itself.
                const QString newValue = id == target ? QString() : targetText;
                merge.addChild(std::make_unique<core::taxonomy::SetFieldValueCommand>(holder, key, newValue));
            }
        } else if (auto *event = dynamic_cast<core::timeline::TimelineEvent *>(held)) {
            mergeEventReferences(merge, *event, source, target);
        } else if (auto *map = dynamic_cast<core::map::Map *>(held)) {
            mergeMapReferences(merge, *map, source, target);
        } else if (auto *comment = dynamic_cast<core::research::Comment *>(held)) {
            if (comment->targetId() == source)
                merge.addChild(std::make_unique<core::research::SetCommentTargetCommand>(comment, target));
        } else if (auto *task = dynamic_cast<core::task::Task *>(held)) {
            if (task->targetId() == source)
                merge.addChild(std::make_unique<core::task::SetTaskTargetCommand>(task, target));
        } else if (auto *canvas = dynamic_cast<core::canvas::Canvas *>(held)) {
            mergeCanvasReferences(merge, *canvas, source, target);
        } else if (auto *document = dynamic_cast<core::document::Document *>(held)) {
            // Asking first keeps documents without the link out of the undo step. The replacement
            // then swaps each occurrence of the link and leaves the rest of the text as it is.
            if (!document->body().contains(sourceLink))
                continue;
            QString body = document->body();
            body.replace(sourceLink, targetLink);
            merge.addChild(std::make_unique<core::document::SetDocumentBodyCommand>(document, std::move(body)));
        }
    }
}

// Covers what is stored on the project itself and so is not met by the walk over its objects: plot
// threads, entity templates and continuity rules. Each list is copied, edited and written back
// whole if anything in it changed.
void mergeProjectLists(CompositeCommand &merge, Project &project, ContentId source, ContentId target)
{
    std::vector<core::plot::PlotThread> threads = project.plotThreads();
    bool threadsChange = false;
    for (core::plot::PlotThread &thread : threads) {
        if (thread.characterId == source) {
            thread.characterId = target;
            threadsChange = true;
        }
    }
    if (threadsChange)
        merge.addChild(std::make_unique<core::plot::SetPlotThreadsCommand>(&project, std::move(threads)));

    const QString sourceText = entityIdText(source);
    const QString targetText = entityIdText(target);
    ReferenceFieldKeyCache referenceKeys(project);
    std::vector<core::entity::EntityTemplate> templates = project.entityTemplates();
    bool templatesChange = false;
    for (core::entity::EntityTemplate &entityTemplate : templates) {
        // A template has no entity, so its category decides which of its values are references. No
        // value has to be emptied here as in mergeObjectReferences, because a template cannot
        // point at itself.
        for (const QString &key : referenceKeys.of(entityTemplate.categoryId)) {
            auto value = entityTemplate.fieldValues.find(key);
            if (value != entityTemplate.fieldValues.end() && value->second == sourceText) {
                value->second = targetText;
                templatesChange = true;
            }
        }
    }
    if (templatesChange)
        merge.addChild(std::make_unique<core::entity::SetEntityTemplatesCommand>(&project, std::move(templates)));

    // Rules are re-pointed without being compared, so a rule the target already had stays next to
    // the one that moves over.
    std::vector<core::timeline::ContinuityRule> rules = project.continuityRules();
    bool rulesChange = false;
    for (core::timeline::ContinuityRule &rule : rules) {
        if (rule.entityId == source) {
            rule.entityId = target;
            rulesChange = true;
        }
    }
    if (rulesChange)
        merge.addChild(std::make_unique<core::timeline::SetContinuityRulesCommand>(&project, std::move(rules)));
}

// Categories hung under the source would keep a parent that no longer exists
// and drop out of the codex tree with everything filed in them. They move
// under the target, or to the top level when the target inherits from them
// (hanging them under it would make the tree loop).
void mergeSubCategories(CompositeCommand &merge, Project &project, const Entity &source, const Entity &target)
{
    core::taxonomy::Taxonomy &taxonomy = project.taxonomy();
    for (const CategoryId &categoryId : taxonomy.categoryIds()) {
        const core::taxonomy::Category *category = taxonomy.category(categoryId);
        // Only categories directly under the source match. Deeper ones hang from their own parent
        // category and move along with it.
        if (!category || category->parentEntityId() != source.id())
            continue;
        // If the target is filed in category C and C hangs under the source, C under the target
        // would close a circle. The null parent id puts C at the top level.
        if (project.entityInheritsFromCategory(&target, categoryId))
            merge.addChild(
                std::make_unique<core::taxonomy::ReparentCategoryCommand>(&taxonomy, categoryId, CategoryId()));
        else
            merge.addChild(
                std::make_unique<core::taxonomy::ReparentCategoryToEntityCommand>(&project, categoryId, target.id()));
    }
}

} // namespace

std::unique_ptr<core::undo::Command> buildMergeEntitiesCommand(Project &project, ContentId source, ContentId target)
{
    // Equal ids have to stop here: the last child removes the source, which would then be the
    // target as well.
    if (source.isNull() || target.isNull() || source == target)
        return nullptr;
    auto *sourceEntity = project.objectAs<Entity>(source);
    auto *targetEntity = project.objectAs<Entity>(target);
    if (!sourceEntity || !targetEntity)
        return nullptr;
    const std::optional<std::set<QString>> audiences
        = mergeAudiences(sourceEntity->audiences(), targetEntity->audiences());
    if (!audiences)
        return nullptr;

    auto merge = std::make_unique<CompositeCommand>(QCoreApplication::translate("EntityMerge", "Merge entities"));
    mergeOwnData(*merge, *sourceEntity, *targetEntity, *audiences);
    mergeObjectReferences(*merge, project, source, target);
    mergeProjectLists(*merge, project, source, target);
    // The target takes over the pin, unless it has one already. The source's pin is cleared by a
    // child of its own, ahead of the removal.
    if (project.isPinned(source)) {
        if (!project.isPinned(target))
            merge->addChild(std::make_unique<core::content::SetPinnedCommand>(&project, target, true));
        merge->addChild(std::make_unique<core::content::SetPinnedCommand>(&project, source, false));
    }
    mergeSubCategories(*merge, project, *sourceEntity, *targetEntity);
    // Goes last, after the children that move data, references, the pin and categories away from
    // the source.
    merge->addChild(std::make_unique<core::content::RemoveObjectCommand>(&project, source));
    return merge;
}

} // namespace iw::app::entity
