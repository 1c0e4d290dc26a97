#pragma once

#include "core/foundation/result.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace iw::core::project {
class Project;
}

namespace iw::app::persistence {

// project.json: everything of a project that is neither a content object nor
// a category. The file has no version and no project name.

// Reads the folder's project.json into a freshly created project. A missing
// file changes nothing and succeeds; the only errors are those of
// readJsonFile.
core::foundation::Result<void> readProjectFile(core::project::Project &project, const QString &folder);

// Fills the project from project.json's object. Never fails: a missing key or
// a value of the wrong type reads as the empty value; unknown keys are
// ignored.
void readProjectFileJson(core::project::Project &project, const QJsonObject &json);

// The object written to project.json, from the project's present values.
QJsonObject projectFileToJson(const core::project::Project &project);

} // namespace iw::app::persistence
