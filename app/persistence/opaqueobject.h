#pragma once

#include "core/content/contentobject.h"

#include <QtCore/QJsonObject>

namespace iw::app::persistence {

// An object of a kind whose file format this build cannot read yet. It holds
// the kind's own keys exactly as they were read and writes them back
// unchanged, so opening and saving a project never drops data the program
// does not understand. The shared keys (audiences, tags, lock, AI exclusion,
// plot threads) live in the base and work as for every other object.
class OpaqueObject : public core::content::ContentObject
{
public:
    OpaqueObject(core::foundation::ContentId id, core::content::ObjectKind kind, QJsonObject ownKeys);
    ~OpaqueObject() override;

    // The file's keys other than the envelope and the shared keys.
    const QJsonObject &ownKeys() const { return m_ownKeys; }

private:
    QJsonObject m_ownKeys;
};

} // namespace iw::app::persistence
