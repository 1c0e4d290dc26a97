#pragma once

#include "core/content/contentobject.h"
#include "core/foundation/id.h"

#include <QtCore/QJsonObject>

#include <memory>

namespace iw::app::persistence {

// The keys a language adds to its object file; the envelope ("id", "type")
// and the keys common to every object are the folder format's.
//
// The reader never fails: a missing key or a value of the wrong JSON type
// takes the member's default, unknown enumeration names take their fallback
// and unknown keys are ignored. Without "inventory" or "phonotactics" the
// structured phonology is built from the plain texts. It always returns a
// Language.
std::unique_ptr<core::content::ContentObject> languageFromJson(
    core::foundation::ContentId id, const QJsonObject &object);

// Adds the language's keys to `json`, leaving out those whose value the reader
// restores anyway; "phonotactics" is always written, because the reader
// rebuilds missing phonotactics from the patterns. Writes nothing for an
// object that is not a Language.
void languageToJson(const core::content::ContentObject &object, QJsonObject &json);

} // namespace iw::app::persistence
