#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QString>

#include <memory>
#include <set>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::taxonomy {
class Taxonomy;
}
namespace iw::core::undo {
class Command;
}

namespace iw::app::persistence {

// A content pack is a reusable selection of a project's objects and
// categories: a folder with "pack.json", "objects/" and (when it holds
// categories) "taxonomy/", laid out like a project folder without
// project.json. Everything here runs on the thread that owns the project and
// blocks on the disk.

// "pack.json". All four keys are always written, empty ones included.
struct ContentPackManifest
{
    QString name;
    QString description;
    QString author;
    QString version;

    friend bool operator==(const ContentPackManifest &, const ContentPackManifest &) = default;
};

// Filled while a pack is applied.
struct ContentPackStats
{
    bool loaded = false;
    int categoriesAdded = 0;
    int objectsAdded = 0;
    int categoriesSkipped = 0;
    int objectsSkipped = 0;
};

// Never fails: a missing or broken "pack.json", or a value that is not a
// string, reads as empty text.
ContentPackManifest readContentPackManifest(const QString &folder);

// Loads the pack and builds the one undo step that adds its categories and
// objects to the target ("Apply content pack"); the caller pushes it. Items
// are matched by id only: one whose id the target already has is skipped
// (and counted), so applying a pack twice adds nothing the second time; the
// step is returned even when it has nothing to do. When the pack cannot be
// loaded the load's message is returned and `loaded` stays false. Nothing in
// the target changes before the step is pushed. `stats` may be null.
core::foundation::Result<std::unique_ptr<core::undo::Command>> buildApplyContentPackCommand(
    core::project::Project *target, const QString &folder, ContentPackStats *stats);

// The selection widened to every entity that a selected entity refers to
// through its reference fields, directly or through other entities, in
// ascending id order. Selected ids that name nothing stay in the result.
std::vector<core::foundation::ContentId> expandPackSelection(
    const core::project::Project &project, const std::vector<core::foundation::ContentId> &selected);

// Adds the category and its parent categories to the set, stopping at a
// top-level category, at one hung under an entity, at an unknown id or at one
// already in the set.
void collectCategoryChain(const core::taxonomy::Taxonomy &taxonomy, core::foundation::CategoryId id,
    std::set<core::foundation::CategoryId> &categories);

// Writes the widened selection, the categories its entities are filed in and
// spreadsheets are bound to (with their parent categories), and the manifest.
// Stops at the first failure with its message (the file writer's, or
// writeProjectFiles'); what was written before stays. Files already in the
// folder are kept.
core::foundation::Result<void> writeContentPack(const core::project::Project &project,
    const std::vector<core::foundation::ContentId> &selected, const ContentPackManifest &manifest,
    const QString &folder);

// Object and category files of the given ids into "objects/" and
// "taxonomy/" below the folder; ids that name nothing are skipped. Fails with
// "Cannot create pack folder: %1", "Cannot create taxonomy folder: %1" or
// the file writer's message.
core::foundation::Result<void> writeProjectFiles(const core::project::Project &project,
    const std::vector<core::foundation::ContentId> &objects,
    const std::vector<core::foundation::CategoryId> &categories, const QString &folder);

} // namespace iw::app::persistence
