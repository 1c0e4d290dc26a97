#pragma once

#include "core/entity/entity.h"

#include <QtCore/QJsonObject>

#include <memory>

namespace iw::app::persistence {

// The entity's own keys of its object file; "id", "type" and the keys common
// to every object belong to the envelope. Reading never fails: missing,
// mistyped or malformed values take their defaults or are skipped (a
// malformed own field is dropped silently).
std::unique_ptr<core::entity::Entity> readEntity(core::foundation::ContentId id, const QJsonObject &object);
// Adds the entity's keys to an object that already holds the envelope.
void writeEntity(const core::entity::Entity &entity, QJsonObject &object);

} // namespace iw::app::persistence
