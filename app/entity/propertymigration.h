#pragma once

#include "app/entity/categorymaintenance.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace iw::core::taxonomy {
class Taxonomy;
}

namespace iw::app::entity {

// Property definitions left on a category although at most one entity uses
// them. Two flows tidy them up, each one undo step "Tidy properties": the
// migration, offered once per project, moves every definition that exactly
// one entity uses down to that entity and records the answer in the project;
// the tidy-up wizard lets the writer decide per definition. A property is used
// by an entity filed in the category or below it (by parent categories) that
// holds a non-blank value for its key. Fixed properties always stay. The
// functions only read the project; the caller pushes what they return, right
// away. Values stored in entities are never read, written or deleted.

struct PropertyMigrationMove
{
    CategoryId categoryId;
    QString categoryName;
    QString fieldKey;
    QString fieldLabel;
    ContentId entityId; // the one entity using the property
    QString entityName;
};

struct PropertyMigrationPlan
{
    std::vector<PropertyMigrationMove> moves; // by category name, then field label
    int stayCount = 0; // the category properties that stay where they are
};

struct SingleUseProperty
{
    CategoryId categoryId;
    QString categoryName;
    QString fieldKey;
    QString fieldLabel;
    std::vector<ContentId> users; // none or one
    std::vector<CategoryId> categoryChain; // the category, then its parents up to the root
};

enum class PropertyCleanupKind : std::uint8_t {
    Unanswered = 0,
    Remove = 1, // "Remove it"
    KeepOnCategory = 2, // "Keep on a category": targetCategory
    KeepOnEntity = 3, // "Keep on one entity": the users and targetEntity
};

struct PropertyCleanupAnswer
{
    CategoryId categoryId;
    QString fieldKey;
    PropertyCleanupKind kind = PropertyCleanupKind::Unanswered;
    CategoryId targetCategory;
    ContentId targetEntity;
};

using PropertyCommandList = std::vector<std::unique_ptr<core::undo::Command>>;

// Every non-fixed category property with exactly one user becomes a move; all
// other category properties count as staying.
PropertyMigrationPlan planPropertyMigration(const core::project::Project &project);
// The preview shown before the writer answers.
QString describePropertyMigration(const PropertyMigrationPlan &plan);
// "Tidy properties": the definitions go down to their users and the answer
// "accepted" is recorded. Null, recording nothing, when no move can be made.
std::unique_ptr<core::undo::Command> buildPropertyMigrationCommand(
    core::project::Project &project, const std::vector<PropertyMigrationMove> &moves);
// Records "declined", a step of its own.
std::unique_ptr<core::undo::Command> buildDeclinePropertyMigrationCommand(core::project::Project &project);
// True while no answer is recorded and the plan has a move.
bool shouldOfferPropertyMigration(const core::project::Project &project);

// The rows of the tidy-up wizard: every non-fixed category property with no
// user or one, sorted like the migration's moves.
std::vector<SingleUseProperty> findSingleUseProperties(const core::project::Project &project);
// The entities offered for "Keep on one entity": those in the row's category
// tree, then the row's other users; every entity when that is empty.
std::vector<ContentId> cleanupEntityChoices(const core::project::Project &project, const SingleUseProperty &row);
// "Tidy properties" for the answered rows that still qualify (the rows are
// found afresh); null when nothing would change.
std::unique_ptr<core::undo::Command> buildPropertyCleanupCommand(
    core::project::Project &project, const std::vector<PropertyCleanupAnswer> &answers);

// The category and its parent categories, nearest first.
std::vector<CategoryId> categoryChainIds(const core::taxonomy::Taxonomy &taxonomy, CategoryId category);
// Every entity of the project, in id order.
std::vector<ContentId> allEntityIds(const core::project::Project &project);
// Appends at most one command giving the entity the field as an own field;
// nothing when the object is no entity or already owns the key (as the
// earlier commands in `pending` leave it).
void addOwnFieldCommand(core::project::Project &project, ContentId entity, const core::taxonomy::Field &field,
    PendingOwnFields &pending, PropertyCommandList &commands);
// Appends the commands of one answer to its row; nothing when the row's
// category no longer owns the field or the answer changes nothing.
void applyCleanupAnswer(core::project::Project &project, const SingleUseProperty &row,
    const PropertyCleanupAnswer &answer, PendingOwnFields &pending, PropertyCommandList &commands);

} // namespace iw::app::entity
