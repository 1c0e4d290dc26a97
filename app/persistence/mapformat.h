#pragma once

#include "core/foundation/id.h"

#include <QtCore/QJsonObject>

#include <memory>

namespace iw::core::map {
class Map;
}

namespace iw::app::persistence {

// The map's own keys of a map object file; the envelope and the common keys
// are the folder format's. The reader never fails: a missing key or a value
// of the wrong JSON type takes its fallback, unknown keys are ignored.
std::unique_ptr<core::map::Map> readMapObject(core::foundation::ContentId id, const QJsonObject &json);

// Sets every key of the map in an object that already holds the envelope.
void writeMapObject(QJsonObject &json, const core::map::Map &map);

} // namespace iw::app::persistence
