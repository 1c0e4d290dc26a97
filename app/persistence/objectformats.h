#pragma once

#include "core/content/contentobject.h"
#include "core/content/objectkind.h"
#include "core/foundation/id.h"

#include <QtCore/QJsonObject>

#include <memory>
#include <vector>

namespace iw::app::persistence {

// Builds an object of one kind from the kind's own keys of an object file (the
// whole file's JSON object is passed; the envelope and the shared keys are
// handled by the caller). Returns null only when the file is malformed.
using ObjectReader
    = std::unique_ptr<core::content::ContentObject> (*)(core::foundation::ContentId, const QJsonObject &);
// Adds the kind's own keys to an object that already holds the envelope and
// the shared keys.
using ObjectWriter = void (*)(const core::content::ContentObject &, QJsonObject &);
// Copies an object of the kind for snapshotObject.
using ObjectCopier = std::unique_ptr<const core::content::ContentObject> (*)(const core::content::ContentObject &);

struct ObjectFormat
{
    core::content::ObjectKind kind;
    ObjectReader read;
    ObjectWriter write;
    ObjectCopier copy;
};

// One row per kind, every kind included: an object of a kind without a row
// could be neither read nor written.
const std::vector<ObjectFormat> &objectFormats();

// The row of a kind, or null.
const ObjectFormat *findObjectFormat(core::content::ObjectKind kind);

// The JSON object of an object file: "id", "type", the shared keys and the
// kind's own keys.
QJsonObject objectToJson(const core::content::ContentObject &object);

// A copy of the object that another thread may serialise while the project
// goes on changing: the same id, revision and values, in no project. Cheap
// next to serialising (texts and Qt containers are shared). objectToJson
// gives the same for the copy as for the object.
std::unique_ptr<const core::content::ContentObject> snapshotObject(const core::content::ContentObject &object);

// Builds an object from an object file's JSON object under the given id and
// kind (the "id" and "type" inside the JSON are not looked at) and applies the
// shared keys. Null when the kind's reader finds the file malformed or the
// kind has no row.
std::unique_ptr<core::content::ContentObject> createObject(
    core::foundation::ContentId id, core::content::ObjectKind kind, const QJsonObject &json);

// A copy carrying every stored value under a new random id, made through the
// stored form; not added to any project. Null when the stored form cannot be
// read back.
std::unique_ptr<core::content::ContentObject> duplicateObject(const core::content::ContentObject &object);

} // namespace iw::app::persistence
