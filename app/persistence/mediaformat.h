#pragma once

#include "core/foundation/id.h"

#include <QtCore/QJsonObject>

#include <memory>

namespace iw::core::media {
class Media;
}

namespace iw::app::persistence {

// The media item's own keys of its object file. The reader never fails: an
// unknown kind reads as other, an unknown annotation type as rectangle, and
// "crop" counts only when it is a JSON object. The writer writes "crop" only
// when the item has one.
std::unique_ptr<core::media::Media> readMediaObject(core::foundation::ContentId id, const QJsonObject &json);
void writeMediaObject(QJsonObject &json, const core::media::Media &media);

} // namespace iw::app::persistence
