#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace iw::core::project {
class Project;
}

namespace iw::app::entity {

// The keys of the reference-type fields among the category's effective fields
// (its ancestor chain from the root down, a key redefined lower down keeping
// its first place), in that order. An unknown or null category gives nothing.
// Only the category chain counts: an entity's own property definitions and
// the key lists of categories hung under entities are not consulted. These are
// the places where an entity or an entity template holds another entity's id.
QStringList referenceFieldKeys(const core::project::Project &project, core::foundation::CategoryId category);

// How reference fields and template defaults hold an entity id: the UUID in
// its 36-character lower-case form without braces. Matched as exact text.
inline QString entityIdText(core::foundation::ContentId id)
{
    return id.toString();
}

} // namespace iw::app::entity
