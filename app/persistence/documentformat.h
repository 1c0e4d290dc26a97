#pragma once

#include "core/foundation/id.h"

#include <QtCore/QJsonObject>

#include <memory>

namespace iw::core::content {
class ContentObject;
}
namespace iw::core::document {
class Document;
}

namespace iw::app::persistence {

// The keys of a document's object file (besides the envelope and the keys
// shared by all objects). The writer always writes bodyFormat, so after one
// save a migrated body is stored as what it became.
void documentToJson(const core::document::Document &document, QJsonObject &json);

// Never fails: a missing or malformed value takes its default, unknown keys
// are ignored. Bodies flagged html (a body, variant or version stored without
// a format counts as html) are migrated to Markdown where that loses nothing;
// Markdown bodies are never touched. Needs a QGuiApplication for the migration.
std::unique_ptr<core::document::Document> documentFromJson(core::foundation::ContentId id, const QJsonObject &json);

// The rows of the object format table.
std::unique_ptr<core::content::ContentObject> readDocumentObject(
    core::foundation::ContentId id, const QJsonObject &json);
void writeDocumentObject(const core::content::ContentObject &object, QJsonObject &json);

} // namespace iw::app::persistence
