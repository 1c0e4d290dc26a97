#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::project {
class Project;
}

namespace iw::app::entity {

// One place of the open project that points at an entity.
struct ObjectReference
{
    // The content object holding the reference; null for the project-level
    // places (plot threads, entity templates, continuity rules).
    core::foundation::ContentId holderId;
    // The holder's display name (empty for comments and media), or the name
    // of the plot thread, template or rule.
    QString holderName;
    // What points, in English, untranslated: "reference field \"<key>\"",
    // "map region", "map route", "map token", "timeline participant",
    // "timeline location", "comment", "task", "research-canvas card",
    // "prose link", "plot-thread character arc",
    // "entity-template default \"<key>\"" or "continuity rule".
    QString place;

    friend bool operator==(const ObjectReference &, const ObjectReference &) = default;
};

// Every place of the open project (not of its mounted libraries) that points
// at the entity: the places a merge re-points. Objects come in id order, each
// with its records in the order of the places above, then the plot threads,
// the entity templates and the continuity rules in list order. An entity's
// reference fields are all its effective ones, its own property definitions
// included (entityReferenceFieldKeys, as the relationship graph counts them);
// a template's those of its category chain (referenceFieldKeys). Their
// values, like template defaults, count only when they hold the id's
// exact text; a document counts once when its body holds the entity's object
// link; an event once for its participants and once for its location; a map
// once per region, route and token. An entity never lists itself. Empty when
// the id names no entity of the project. Reads only.
std::vector<ObjectReference> findEntityReferences(
    const core::project::Project &project, core::foundation::ContentId target);

} // namespace iw::app::entity
