#pragma once

#include "core/research/comment.h"
#include "core/research/source.h"

#include <QtCore/QJsonObject>

#include <memory>

namespace iw::app::persistence {

// The own keys of source and comment object files; the envelope ("id",
// "type", common keys) is the folder format's. Both readers always succeed:
// missing or mistyped values take their defaults, an unknown source type
// reads as "other".
std::unique_ptr<core::research::Source> readSource(core::foundation::ContentId id, const QJsonObject &object);
void writeSource(const core::research::Source &source, QJsonObject &object);

// Times are ISO 8601 with milliseconds ("2025-03-01T14:05:09.120Z"); an
// invalid time is written as the empty string. A missing or unparsable
// "updatedAt" reads as the creation time.
std::unique_ptr<core::research::Comment> readComment(core::foundation::ContentId id, const QJsonObject &object);
void writeComment(const core::research::Comment &comment, QJsonObject &object);

} // namespace iw::app::persistence
