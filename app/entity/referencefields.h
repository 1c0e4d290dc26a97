#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>

namespace iw::core::entity {
class Entity;
}
namespace iw::core::project {
class Project;
}

namespace iw::app::entity {

// The keys of the reference-type fields among the category's effective fields
// (its ancestor chain from the root down, a key redefined lower down keeping
// its first place), in that order. An unknown or null category gives nothing.
// Only the category chain counts: the fields an entity defines itself or
// inherits from the entity its category hangs under are the affair of
// entityReferenceFieldKeys. These are the places where an entity template
// holds another entity's id.
QStringList referenceFieldKeys(const core::project::Project &project, core::foundation::CategoryId category);

// The keys of the reference-type fields among the entity's effective fields
// (Project::effectiveFields: its category chain, what that chain inherits
// from the entities it hangs under, and its own property definitions), in
// that order: the places where an entity holds another entity's id, the same
// ones the relationship graph draws.
QStringList entityReferenceFieldKeys(const core::project::Project &project, const core::entity::Entity &entity);

// referenceFieldKeys and entityReferenceFieldKeys worked out once per
// category, for walks over many entities. Holds a reference to the project:
// use it only while the project and its taxonomy stay unchanged.
class ReferenceFieldKeyCache
{
public:
    explicit ReferenceFieldKeyCache(const core::project::Project &project) : m_project(project) { }

    // referenceFieldKeys of the category.
    const QStringList &of(core::foundation::CategoryId category);
    // entityReferenceFieldKeys of the entity: those of any entity of its
    // category, kept per category, when it defines no fields of its own and
    // its category chain hangs under no entity (the common case); else
    // worked out for the entity itself.
    QStringList ofEntity(const core::entity::Entity &entity);

private:
    struct EntityKeys
    {
        QStringList keys;
        // The chain hangs under an entity: its fields depend on which one.
        bool underEntity = false;
    };

    const core::project::Project &m_project;
    std::map<core::foundation::CategoryId, QStringList> m_keys;
    std::map<core::foundation::CategoryId, EntityKeys> m_entityKeys;
};

// How reference fields and template defaults hold an entity id: the UUID in
// its 36-character lower-case form without braces. Matched as exact text.
inline QString entityIdText(core::foundation::ContentId id)
{
    return id.toString();
}

} // namespace iw::app::entity
