#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>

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

// referenceFieldKeys worked out once per category, for walks over many
// entities. Holds a reference to the project: use it only while the project
// and its taxonomy stay unchanged.
class ReferenceFieldKeyCache
{
public:
    explicit ReferenceFieldKeyCache(const core::project::Project &project) : m_project(project) { }

    const QStringList &of(core::foundation::CategoryId category);

private:
    const core::project::Project &m_project;
    std::map<core::foundation::CategoryId, QStringList> m_keys;
};

// How reference fields and template defaults hold an entity id: the UUID in
// its 36-character lower-case form without braces. Matched as exact text.
inline QString entityIdText(core::foundation::ContentId id)
{
    return id.toString();
}

} // namespace iw::app::entity
