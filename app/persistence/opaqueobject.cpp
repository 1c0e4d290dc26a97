/*
 * Moves the caller's keys into the object without filtering them, so stripping the envelope and
 * shared keys must happen before construction.
 */
#include "app/persistence/opaqueobject.h"

namespace iw::app::persistence {

OpaqueObject::OpaqueObject(core::foundation::ContentId id, core::content::ObjectKind kind, QJsonObject ownKeys)
    : ContentObject(id, kind), m_ownKeys(std::move(ownKeys))
{ }

OpaqueObject::~OpaqueObject() = default;

} // namespace iw::app::persistence
