#pragma once

#include "core/foundation/result.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>
#include <utility>
#include <vector>

namespace iw::core::project {
class Project;
}

namespace iw::app::persistence {

// One category file of a project's "taxonomy" folder. Fails only on a missing
// or unparsable "id" ("Malformed category file: %1") or a field element that
// cannot be read ("Malformed field in category: %1"), %1 being `path`; every
// other missing or mistyped value takes its default. The id inside the file
// wins over the file name.
core::foundation::Result<core::taxonomy::Category> readCategory(const QJsonObject &object, const QString &path);
QJsonObject writeCategory(const core::taxonomy::Category &category);

// One field definition, as held by category files and by entities' own
// fields. No value when "key" is empty or "type" names no field type.
std::optional<core::taxonomy::Field> readField(const QJsonObject &object);
QJsonObject writeField(const core::taxonomy::Field &field);

// The folder format's entry points for the "taxonomy" folder. Reading adds
// the file's category to the project's store; a category whose id is already
// there is dropped, so the first file in name order wins. Fails with
// readCategory's messages.
core::foundation::Result<void> readCategoryFile(
    core::project::Project &project, const QJsonObject &json, const QString &path);
// Every category's file object, in id order.
std::vector<std::pair<core::foundation::CategoryId, QJsonObject>> categoryFiles(const core::project::Project &project);

} // namespace iw::app::persistence
