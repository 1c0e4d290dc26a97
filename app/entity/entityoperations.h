#pragma once

#include "app/entity/entityinput.h"
#include "core/entity/entity.h"
#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace iw::core::media {
class Media;
}
namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The codex entities, changed the same way by the desktop's commands and
// inspector, the entity tools and scripts. Each operation takes the project
// that holds the entity (for one of a writable mounted library, that
// library's project), checks its input and pushes exactly one undo step
// labelled with the action and the entity ("Rename Entity “Mara”"); refused,
// it pushes nothing and says why. A call that would change nothing pushes
// nothing and succeeds. An entity that is not in the project is refused with
// ErrorCode::notFound, a locked one with ErrorCode::refused: it is not to
// change until the writer unlocks it. Main thread only.
namespace iw::app::entity {

using core::foundation::CategoryId;
using core::foundation::ContentId;

// An entity to make: its name (kept as given; refused when blank), the
// category it is filed in (null: none; refused when unknown), its first
// stored values, and further changes applied in the same step (see
// applyEntityChanges).
struct NewEntity
{
    QString name;
    CategoryId category;
    std::map<QString, QString> values;
    EntityChanges changes;
};

struct CreatedEntity
{
    ContentId id;
    AppliedEntityChanges applied;
};

// "New Entity “<name>”".
core::foundation::Result<CreatedEntity> createEntity(
    core::undo::UndoStack &stack, core::project::Project &project, const NewEntity &entity);

// "Duplicate Entity “<source name>”": adds the copy (made by the caller from
// the stored form, with an id of its own) as it is. Refused when the source
// is no entity of the project, or the copy's id is taken.
core::foundation::Result<ContentId> duplicateEntity(core::undo::UndoStack &stack, core::project::Project &project,
    ContentId source, std::unique_ptr<core::entity::Entity> copy);

// "Rename Entity “<old name>”". Refused for a blank name; the name is kept
// as given.
core::foundation::Result<void> renameEntity(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const QString &name);

// "Move Entity “<name>”": files it in the category (null: none). Refused for
// an unknown category and for one that hangs below the entity itself.
core::foundation::Result<void> moveEntityToCategory(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, CategoryId category);

// "Edit Entity “<name>”": several changes at once (applyEntityChanges), for
// the tools; answers what was applied. A category of the changes must exist
// and may not hang below the entity.
core::foundation::Result<AppliedEntityChanges> editEntity(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const EntityChanges &changes);

// "Set “<property>” of Entity “<name>”": the stored value of one property.
// Refused for a property the entity's category fixes.
core::foundation::Result<void> setEntityValue(core::undo::UndoStack &stack, core::project::Project &project,
    ContentId id, const QString &key, const QString &value);

// "Set Aliases of Entity “<name>”".
core::foundation::Result<void> setEntityAliases(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const std::set<QString> &aliases);

// "Set Lifespan of Entity “<name>”": both instants; no value clears one.
core::foundation::Result<void> setEntityLifespan(core::undo::UndoStack &stack, core::project::Project &project,
    ContentId id, std::optional<qint64> born, std::optional<qint64> died);

// "Set State Over Time of Entity “<name>”": the whole list of timed values.
core::foundation::Result<void> setEntityTimedValues(core::undo::UndoStack &stack, core::project::Project &project,
    ContentId id, const std::vector<core::entity::TimedValue> &values);

// "Edit Gallery of Entity “<name>”": the gallery's media ids in order (the
// first is the cover).
core::foundation::Result<void> setEntityGallery(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const std::vector<ContentId> &gallery);

// "Add Image to Entity “<name>”": adds the media item to the project and to
// the end of the entity's gallery; answers its id.
core::foundation::Result<ContentId> addEntityGalleryImage(core::undo::UndoStack &stack, core::project::Project &project,
    ContentId id, std::unique_ptr<core::media::Media> media);

// "Save Entity “<name>” as Template": a template of the given name (refused
// when blank) with the entity's category and stored values, after the
// project's others.
core::foundation::Result<void> saveEntityAsTemplate(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const QString &templateName);

// "Merge Entity “<source>” into “<target>”" (buildMergeEntitiesCommand).
// Refused when the two are the same, either is no entity of the project or
// locked, or no audience could see both.
core::foundation::Result<void> mergeEntities(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId source, ContentId target);

// "Split Entity “<source>”" (buildSplitEntityCommand): a new entity of the
// name, refused when blank, with the values of the keys; answers its id.
core::foundation::Result<ContentId> splitEntity(core::undo::UndoStack &stack, core::project::Project &project,
    ContentId source, const QString &newName, const QStringList &keys, bool copyLifespan);

// "Draft Details for Entity “<name>”": each (property, value) pair whose
// property the entity has by label (ignoring case) sets that value; a
// "Summary" the entity's category lacks is added to the category as a text
// property under summaryLabel (kept as a plain value when the entity has no
// category). Other pairs are skipped. Answers how many values were set;
// none sets nothing.
core::foundation::Result<int> applyEntityDetails(core::undo::UndoStack &stack, core::project::Project &project,
    ContentId id, const std::vector<std::pair<QString, QString>> &details, const QString &summaryLabel);

// An entity proposed for the codex: its name, its category's name (blank:
// the fallback category) and an optional summary.
struct ProposedEntity
{
    QString name;
    QString category;
    QString summary;
};

// "Generate Codex from Manuscript": one entity per proposal, each filed in
// the category of that name (ignoring case; made when there is none), every
// such category given a Summary text property under summaryLabel when it
// lacks one. Answers the new entities' ids in proposal order; refused when
// there are none or one has a blank name.
core::foundation::Result<std::vector<ContentId>> createProposedEntities(core::undo::UndoStack &stack,
    core::project::Project &project, const std::vector<ProposedEntity> &proposals, const QString &fallbackCategory,
    const QString &summaryLabel);

} // namespace iw::app::entity
