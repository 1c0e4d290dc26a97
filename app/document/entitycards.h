#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>

#include <utility>
#include <vector>

namespace iw::core::content {
class ContentObject;
}
namespace iw::core::entity {
class Entity;
}
namespace iw::core::project {
class Project;
}
namespace iw::core::taxonomy {
class Taxonomy;
}
namespace iw::app::library {
class MountedLibraries;
}

namespace iw::app::document {

// Appends an entity's non-empty name, then its non-empty aliases; anything
// else (or null) appends nothing.
void appendEntityNames(const core::content::ContentObject *object, std::vector<QString> &names);

// Every entity name and alias, sorted locale-aware (ties by code units) and
// without exact duplicates; names that differ only in case both stay.
std::vector<QString> entityNameList(const core::project::Project &project);
// The same across the project and its mounted libraries.
std::vector<QString> entityNameList(const core::project::Project &project, const library::MountedLibraries &libraries);

// The first non-empty "summary", else "description" value (keys compared
// lower-cased, stored values in key order); empty when there is none.
QString entitySummaryText(const core::entity::Entity &entity);
// The same value with the key it is stored under; two empty texts when there
// is none.
std::pair<QString, QString> entitySummaryEntry(const core::entity::Entity &entity);

// Bold name, category name and summary joined by "<br>", all HTML-escaped,
// with the picture line in front when picturePath is not empty.
QString entityCardBody(
    const core::entity::Entity &entity, const core::taxonomy::Taxonomy &taxonomy, const QString &picturePath);

// The card of an entity of the project or of a mounted library; empty when
// the id names no entity. The picture is the first gallery item when it is an
// image whose file is a regular file inside the folder of the project (or
// library) that holds it: a received project must not point the tooltip at
// an arbitrary file on the writer's disk.
QString entityCardHtml(const core::project::Project &project, const library::MountedLibraries &libraries,
    core::foundation::ContentId id, const QString &projectFolder);
// The card of an entity of the project alone, never with a picture.
QString entityCardHtml(const core::project::Project &project, core::foundation::ContentId id);

} // namespace iw::app::document
