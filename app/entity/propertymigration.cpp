/*
 * Finds property definitions on categories that no more than one entity uses, and builds the undo
 * commands that move, remove or keep them. The migration and the tidy-up both start from a users
 * index built for the call and ask it for at most two users per property, since none, one and
 * several are the only cases that matter. The project is not changed here: the caller gets
 * commands to push. As those commands have not run while later ones are being built, the own
 * fields they will leave behind are carried along in a pending map.
 */
#include "app/entity/propertymigration.h"

#include "app/content/displayname.h"
#include "app/entity/codexorder.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/project.h"
#include "core/project/projectcommands.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "core/undo/compositecommand.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <algorithm>
#include <set>
#include <unordered_map>

namespace iw::app::entity {

namespace {

// Neither answer is empty, and that is all shouldOfferPropertyMigration tests, so recording either
// one ends the offer.
const QString migrationAccepted = QStringLiteral("accepted");
const QString migrationDeclined = QStringLiteral("declined");

// The entities filed in each category, and each category's children,
// gathered in one walk over the entities so that asking for the users of
// every property does not walk every entity once per property. A question
// walks down from its category and stops at the users it asked for: most
// properties have many users, so it stops after a few entities.
class MigrationUsersIndex
{
public:
    // Keeps a reference to the taxonomy and plain pointers to the entities, so the index must not
    // outlive the project and shows it as it was when built. Build a new one after a command has
    // changed categories or entities.
    explicit MigrationUsersIndex(const core::project::Project &project) : m_taxonomy(project.taxonomy())
    {
        for (CategoryId id : m_taxonomy.categoryIds()) {
            const CategoryId parent = m_taxonomy.category(id)->parentId();
            // Top categories have a null parent and are not recorded as anyone's child. users()
            // always starts from a given category, so it needs no list of roots.
            if (!parent.isNull())
                m_children[parent].push_back(id);
        }
        for (const auto &[id, object] : project.objects()) {
            // The object's kind names its class: cheaper than asking the
            // class itself of every object of a large project.
            if (object->kind() != core::content::ObjectKind::entity)
                continue;
            const auto *entity = static_cast<const core::entity::Entity *>(object.get());
            // An entity without a category cannot be reached by walking down from one, so it is
            // left out of the index.
            if (!entity->categoryId().isNull())
                m_filed[entity->categoryId()].push_back(entity);
        }
    }

    // At most `limit` of the entities in the category or below it by parent
    // categories that give the property a value; which ones, when there are
    // more, is not said.
    std::vector<ContentId> users(CategoryId category, const QString &key, std::size_t limit) const
    {
        std::vector<ContentId> result;
        if (!m_taxonomy.contains(category))
            return result;
        // A loop of parents is walked once.
        std::set<CategoryId> visited;
        std::vector<CategoryId> pending { category };
        // Goes deep first and ends as soon as enough users are known. With limit 2 and three users
        // filed in the starting category itself, the entities of its child categories are never
        // looked at.
        while (!pending.empty() && result.size() < limit) {
            const CategoryId current = pending.back();
            pending.pop_back();
            if (!visited.insert(current).second)
                continue;
            if (const auto filed = m_filed.find(current); filed != m_filed.end()) {
                for (const auto *entity : filed->second) {
                    const std::optional<QString> value = entity->value(key);
                    // No value and a value of nothing but spaces both count as not using the
                    // property.
                    if (value && !value->trimmed().isEmpty()) {
                        result.push_back(entity->id());
                        // This leaves the inner loop only; the size test in the outer loop then
                        // ends the walk.
                        if (result.size() >= limit)
                            break;
                    }
                }
            }
            if (const auto children = m_children.find(current); children != m_children.end())
                pending.insert(pending.end(), children->second.begin(), children->second.end());
        }
        return result;
    }

private:
    const core::taxonomy::Taxonomy &m_taxonomy;
    std::unordered_map<CategoryId, std::vector<const core::entity::Entity *>> m_filed;
    std::unordered_map<CategoryId, std::vector<CategoryId>> m_children;
};

template <typename Row> void migrationSortRows(std::vector<Row> &rows)
{
    // The sort is stable, so rows with the same category name and field label keep the order of
    // the taxonomy walk. Categories are compared by name, not by id: two of them called "Place",
    // one with Age and Zone and the other with Map, come out mixed as Age, Map, Zone.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        if (a.categoryName != b.categoryName)
            return QString::localeAwareCompare(a.categoryName, b.categoryName) < 0;
        return QString::localeAwareCompare(a.fieldLabel, b.fieldLabel) < 0;
    });
}

} // namespace

PropertyMigrationPlan planPropertyMigration(const core::project::Project &project)
{
    const auto &taxonomy = project.taxonomy();
    const MigrationUsersIndex index(project);
    PropertyMigrationPlan plan;
    for (CategoryId id : taxonomy.categoryIds()) {
        const auto *category = taxonomy.category(id);
        for (const auto &field : category->fields()) {
            if (field.isFixed()) {
                ++plan.stayCount;
                continue;
            }
            // Two is enough to tell the cases apart. A property with 40 users yields 2 here and is
            // counted as staying, as is one with no user; only a result of exactly 1 becomes a
            // move.
            const std::vector<ContentId> users = index.users(id, field.key(), 2);
            if (users.size() != 1) {
                ++plan.stayCount;
                continue;
            }
            // The names are copied in for the preview text. Building the command later reads only
            // the category id and the field key of a move.
            plan.moves.push_back({ id, category->name(), field.key(), field.label(), users.front(),
                content::displayName(project.object(users.front())) });
        }
    }
    migrationSortRows(plan.moves);
    return plan;
}

QString describePropertyMigration(const PropertyMigrationPlan &plan)
{
    QStringList lines;
    const auto count = static_cast<int>(plan.moves.size());
    if (count > 0) {
        // Whole sentences for one and for many: a translation cannot inflect
        // English word endings passed in as arguments.
        lines << (count == 1 ? QCoreApplication::translate(
                      "PropertyMigration", "1 property would move down to the one entity using it:")
                             : QCoreApplication::translate("PropertyMigration",
                                 "%n properties would move down to the one entity using them:", nullptr, count));
        for (const auto &move : plan.moves) {
            // Passing all three names to one arg() call fills the places in a single pass. With
            // chained calls, a category name that itself contains "%2" would be taken for a place
            // to fill.
            lines << QCoreApplication::translate("PropertyMigration", "- %1 > %2  ->  %3")
                         .arg(move.categoryName, move.fieldLabel, move.entityName);
        }
    } else {
        lines << QCoreApplication::translate("PropertyMigration",
            "Nothing to move: every property is used by no entity at all, or by "
            "two or more, and both of those stay on their category.");
    }
    // Once the lines are joined, this empty entry shows as a blank line before the closing text.
    lines << QString();
    lines << (plan.stayCount == 1 ? QCoreApplication::translate("PropertyMigration", "1 property stay where they are.")
                                  : QCoreApplication::translate("PropertyMigration",
                                      "%n properties stay where they are.", nullptr, plan.stayCount));
    lines << QCoreApplication::translate("PropertyMigration",
        "No value is read, written or deleted -- only definitions move, so every "
        "value still has somewhere to show.");
    return lines.join(u'\n');
}

std::unique_ptr<core::undo::Command> buildPropertyMigrationCommand(
    core::project::Project &project, const std::vector<PropertyMigrationMove> &moves)
{
    // Shared by all moves. Two properties going down to the same entity must build on each other,
    // because the first command has not run yet when the second is made.
    PendingOwnFields pending;
    PropertyCommandList children;
    for (const auto &move : moves)
        appendDemotePropertyCommands(project, move.categoryId, move.fieldKey, pending, children);
    // Tested before the answer is appended; afterwards the list would never be empty, and
    // "accepted" would be recorded with nothing moved.
    if (children.empty())
        return nullptr;
    // The answer travels in the same composite as the moves, so that undoing the step takes back
    // both together.
    children.push_back(std::make_unique<core::project::SetPropertyMigrationAnswerCommand>(&project, migrationAccepted));
    return std::make_unique<core::undo::CompositeCommand>(
        QCoreApplication::translate("PropertyMigration", "Tidy properties"), std::move(children));
}

std::unique_ptr<core::undo::Command> buildDeclinePropertyMigrationCommand(core::project::Project &project)
{
    return std::make_unique<core::project::SetPropertyMigrationAnswerCommand>(&project, migrationDeclined);
}

bool shouldOfferPropertyMigration(const core::project::Project &project)
{
    // The cheap test comes first: once an answer is recorded, the plan with its walk over all
    // objects is not made at all.
    return project.propertyMigrationAnswer().isEmpty() && !planPropertyMigration(project).moves.empty();
}

std::vector<CategoryId> categoryChainIds(const core::taxonomy::Taxonomy &taxonomy, CategoryId category)
{
    std::vector<CategoryId> ids;
    const auto chain = taxonomy.ancestorChain(category);
    // ancestorChain ends with the category itself, so it is read backwards: Region, Country, Town
    // becomes Town, Country, Region.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        ids.push_back((*it)->id());
    return ids;
}

std::vector<ContentId> allEntityIds(const core::project::Project &project)
{
    std::vector<ContentId> ids;
    for (const auto &[id, object] : project.objects()) {
        // The project's objects are of several kinds; the cast gives null for those that are not
        // entities.
        if (dynamic_cast<const core::entity::Entity *>(object.get()))
            ids.push_back(id);
    }
    return ids;
}

std::vector<SingleUseProperty> findSingleUseProperties(const core::project::Project &project)
{
    const auto &taxonomy = project.taxonomy();
    const MigrationUsersIndex index(project);
    std::vector<SingleUseProperty> rows;
    for (CategoryId id : taxonomy.categoryIds()) {
        const auto *category = taxonomy.category(id);
        for (const auto &field : category->fields()) {
            if (field.isFixed())
                continue;
            std::vector<ContentId> users = index.users(id, field.key(), 2);
            // Unlike the migration's plan, this keeps a property with no user: it becomes a row
            // whose users list is empty.
            if (users.size() >= 2)
                continue;
            rows.push_back(
                { id, category->name(), field.key(), field.label(), std::move(users), categoryChainIds(taxonomy, id) });
        }
    }
    migrationSortRows(rows);
    return rows;
}

std::vector<ContentId> cleanupEntityChoices(const core::project::Project &project, const SingleUseProperty &row)
{
    std::vector<ContentId> choices = entitiesInCategoryTree(project, row.categoryId, CategoryId());
    for (ContentId user : row.users) {
        // The entities of the tree come first, and a user already among them is not listed twice.
        // A linear search will do, as a row has one user at most.
        if (std::find(choices.begin(), choices.end(), user) == choices.end())
            choices.push_back(user);
    }
    if (choices.empty())
        return allEntityIds(project);
    return choices;
}

// Each command carries the entity's whole list of own fields, not just the new one, so the list
// has to come from pending. An entity owning a that is given b and then c gets the lists a, b and
// a, b, c. Read from the entity both times, the second would be a, c and would drop b again.
void addOwnFieldCommand(core::project::Project &project, ContentId entity, const core::taxonomy::Field &field,
    PendingOwnFields &pending, PropertyCommandList &commands)
{
    auto *owner = project.objectAs<core::entity::Entity>(entity);
    if (!owner)
        return;
    auto found = pending.find(entity);
    // The first time an entity comes up, its present own fields are the starting point; later
    // calls go on from the stored list.
    if (found == pending.end())
        found = pending.emplace(entity, owner->ownFields()).first;
    auto &own = found->second;
    // Only the key decides. A field the entity already owns under that key is kept as it is, even
    // if its type or label differs from the category's.
    if (std::any_of(own.begin(), own.end(), [&](const auto &existing) { return existing.key() == field.key(); }))
        return;
    own.push_back(field);
    commands.push_back(std::make_unique<core::entity::SetEntityOwnFieldsCommand>(owner, own));
}

void applyCleanupAnswer(core::project::Project &project, const SingleUseProperty &row,
    const PropertyCleanupAnswer &answer, PendingOwnFields &pending, PropertyCommandList &commands)
{
    auto &taxonomy = project.taxonomy();
    const auto *category = taxonomy.category(row.categoryId);
    // The full definition is taken from the category, since the row carries only its key and
    // label.
    const core::taxonomy::Field *owned = category ? category->field(row.fieldKey) : nullptr;
    if (!owned)
        return;
    const core::taxonomy::Field field = *owned;
    switch (answer.kind) {
    case PropertyCleanupKind::Unanswered:
        return;
    case PropertyCleanupKind::Remove:
        commands.push_back(
            std::make_unique<core::taxonomy::RemoveFieldCommand>(&taxonomy, row.categoryId, row.fieldKey));
        return;
    // Naming the row's own category has to change nothing: adding the field there and then
    // removing it would delete the definition.
    case PropertyCleanupKind::KeepOnCategory:
        // An unknown target would take the definition off its category and
        // put it nowhere.
        if (answer.targetCategory.isNull() || answer.targetCategory == row.categoryId
            || !taxonomy.contains(answer.targetCategory))
            return;
        commands.push_back(std::make_unique<core::taxonomy::AddFieldCommand>(&taxonomy, answer.targetCategory, field));
        commands.push_back(
            std::make_unique<core::taxonomy::RemoveFieldCommand>(&taxonomy, row.categoryId, row.fieldKey));
        return;
    case PropertyCleanupKind::KeepOnEntity: {
        // The count shows whether any entity gained the field. With 3 commands before and 4 after,
        // the definition is taken off the category. With no user and no target entity the count
        // stays at 3 and the definition stays too.
        const std::size_t before = commands.size();
        for (ContentId user : row.users)
            addOwnFieldCommand(project, user, field, pending, commands);
        // Choosing the entity that already uses the property is harmless: the loop above has put
        // the key in pending, so this call adds nothing more.
        if (!answer.targetEntity.isNull())
            addOwnFieldCommand(project, answer.targetEntity, field, pending, commands);
        if (commands.size() > before) {
            commands.push_back(
                std::make_unique<core::taxonomy::RemoveFieldCommand>(&taxonomy, row.categoryId, row.fieldKey));
        }
        return;
    }
    }
}

std::unique_ptr<core::undo::Command> buildPropertyCleanupCommand(
    core::project::Project &project, const std::vector<PropertyCleanupAnswer> &answers)
{
    // Found once, before any command runs, so every answer is judged against the same state of the
    // project. An answer whose property has gained a second user since it was given matches no row
    // and is passed over.
    const std::vector<SingleUseProperty> rows = findSingleUseProperties(project);
    PendingOwnFields pending;
    PropertyCommandList commands;
    for (const auto &answer : answers) {
        if (answer.kind == PropertyCleanupKind::Unanswered)
            continue;
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const SingleUseProperty &candidate) {
            // The key alone does not identify a row, because several categories may define the
            // same key.
            return candidate.categoryId == answer.categoryId && candidate.fieldKey == answer.fieldKey;
        });
        if (row != rows.end())
            applyCleanupAnswer(project, *row, answer, pending, commands);
    }
    if (commands.empty())
        return nullptr;
    return std::make_unique<core::undo::CompositeCommand>(
        QCoreApplication::translate("PropertyMigration", "Tidy properties"), std::move(commands));
}

} // namespace iw::app::entity
