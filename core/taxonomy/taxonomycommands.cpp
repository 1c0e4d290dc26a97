#include "core/taxonomy/taxonomycommands.h"

#include "core/taxonomy/taxonomy.h"

#include <QtCore/QCoreApplication>

namespace iw::core::taxonomy {

AddCategoryCommand::AddCategoryCommand(Taxonomy *taxonomy, Category category)
    : m_taxonomy(taxonomy), m_category(std::move(category))
{ }

void AddCategoryCommand::redo()
{
    m_added = m_taxonomy->addCategory(m_category);
    m_refused = !m_added;
}

void AddCategoryCommand::undo()
{
    if (m_added)
        m_taxonomy->removeCategory(m_category.id());
    m_added = false;
}

QString AddCategoryCommand::text() const
{
    return QCoreApplication::translate("AddCategoryCommand", "Add category");
}

RenameCategoryCommand::RenameCategoryCommand(Taxonomy *taxonomy, CategoryId id, QString name)
    : m_taxonomy(taxonomy), m_id(id), m_new(std::move(name))
{ }

void RenameCategoryCommand::redo()
{
    m_done = false;
    Category *category = m_taxonomy->category(m_id);
    if (!category)
        return;
    m_old = category->name();
    category->setName(m_new);
    m_done = true;
}

void RenameCategoryCommand::undo()
{
    Category *category = m_taxonomy->category(m_id);
    if (m_done && category)
        category->setName(m_old);
}

QString RenameCategoryCommand::text() const
{
    return QCoreApplication::translate("RenameCategoryCommand", "Rename category");
}

ReparentCategoryCommand::ReparentCategoryCommand(Taxonomy *taxonomy, CategoryId id, CategoryId newParent)
    : m_taxonomy(taxonomy), m_id(id), m_newParent(newParent)
{ }

void ReparentCategoryCommand::redo()
{
    const Category *category = m_taxonomy->category(m_id);
    if (!category) {
        m_succeeded = false;
        return;
    }
    m_oldParent = category->parentId();
    m_oldParentEntity = category->parentEntityId();
    m_oldInheritedKeys = category->inheritedKeys();
    m_succeeded = m_taxonomy->reparentCategory(m_id, m_newParent).ok();
}

void ReparentCategoryCommand::undo()
{
    // The earlier place is put back as it was, without the checks of a move:
    // a tree that already loops (loaded so, or through an entity filed below
    // its own sub-category) would make the move back fail, and the step would
    // leave the redo list while the category stayed where it was.
    Category *category = m_taxonomy->category(m_id);
    if (!m_succeeded || !category)
        return;
    if (m_oldParentEntity.isNull())
        category->setParentId(m_oldParent);
    else
        category->setParentEntityId(m_oldParentEntity);
    category->setInheritedKeys(m_oldInheritedKeys);
}

QString ReparentCategoryCommand::text() const
{
    return QCoreApplication::translate("ReparentCategoryCommand", "Move category");
}

RemoveCategoryCommand::RemoveCategoryCommand(Taxonomy *taxonomy, CategoryId id) : m_taxonomy(taxonomy), m_id(id)
{ }

void RemoveCategoryCommand::redo()
{
    m_snapshot.reset();
    m_children.clear();
    const Category *category = m_taxonomy->category(m_id);
    if (!category)
        return;
    m_snapshot = *category;
    for (const Category *child : m_taxonomy->childCategories(m_id))
        m_children.push_back({ child->id(), child->inheritedKeys() });
    m_taxonomy->removeCategory(m_id);
}

void RemoveCategoryCommand::undo()
{
    if (!m_snapshot)
        return;
    m_taxonomy->addCategory(*m_snapshot);
    for (const Child &remembered : m_children) {
        Category *child = m_taxonomy->category(remembered.id);
        if (!child)
            continue;
        child->setParentId(m_snapshot->id());
        // Moving up under an entity keeps a child's key list; give back
        // whatever it held so undo restores the child exactly.
        child->setInheritedKeys(remembered.inheritedKeys);
    }
}

QString RemoveCategoryCommand::text() const
{
    return QCoreApplication::translate("RemoveCategoryCommand", "Remove category");
}

AddFieldCommand::AddFieldCommand(Taxonomy *taxonomy, CategoryId id, Field field)
    : m_taxonomy(taxonomy), m_id(id), m_field(std::move(field))
{ }

void AddFieldCommand::redo()
{
    m_done = false;
    m_replaced.reset();
    Category *category = m_taxonomy->category(m_id);
    if (!category)
        return;
    if (const Field *existing = category->field(m_field.key()))
        m_replaced = *existing;
    category->setField(m_field);
    m_done = true;
}

void AddFieldCommand::undo()
{
    Category *category = m_taxonomy->category(m_id);
    if (!m_done || !category)
        return;
    if (m_replaced)
        category->setField(*m_replaced);
    else
        category->removeField(m_field.key());
}

QString AddFieldCommand::text() const
{
    return QCoreApplication::translate("AddFieldCommand", "Add field");
}

MoveFieldCommand::MoveFieldCommand(Taxonomy *taxonomy, CategoryId id, QString key, int index)
    : m_taxonomy(taxonomy), m_id(id), m_key(std::move(key)), m_index(index)
{ }

void MoveFieldCommand::redo()
{
    m_done = false;
    Category *category = m_taxonomy->category(m_id);
    if (!category)
        return;
    const std::optional<int> at = category->fieldIndex(m_key);
    if (!at)
        return;
    m_oldIndex = *at;
    m_done = category->moveField(m_key, m_index);
}

void MoveFieldCommand::undo()
{
    Category *category = m_taxonomy->category(m_id);
    if (m_done && category)
        category->moveField(m_key, m_oldIndex);
}

QString MoveFieldCommand::text() const
{
    return QCoreApplication::translate("MoveFieldCommand", "Move field");
}

RemoveFieldCommand::RemoveFieldCommand(Taxonomy *taxonomy, CategoryId id, QString key)
    : m_taxonomy(taxonomy), m_id(id), m_key(std::move(key))
{ }

void RemoveFieldCommand::redo()
{
    m_removed.reset();
    Category *category = m_taxonomy->category(m_id);
    if (!category)
        return;
    const std::optional<int> at = category->fieldIndex(m_key);
    if (!at)
        return;
    m_oldIndex = *at;
    m_removed = *category->field(m_key);
    category->removeField(m_key);
}

void RemoveFieldCommand::undo()
{
    Category *category = m_taxonomy->category(m_id);
    if (m_removed && category)
        category->insertField(m_oldIndex, *m_removed);
}

QString RemoveFieldCommand::text() const
{
    return QCoreApplication::translate("RemoveFieldCommand", "Remove field");
}

SetCategoryKeyListCommand::SetCategoryKeyListCommand(
    Taxonomy *taxonomy, CategoryId id, CategoryKeyList list, std::vector<QString> keys)
    : m_taxonomy(taxonomy), m_id(id), m_list(list), m_new(std::move(keys))
{ }

void SetCategoryKeyListCommand::redo()
{
    m_applied = false;
    Category *category = m_taxonomy->category(m_id);
    if (!category)
        return;
    if (m_list == CategoryKeyList::Inherited) {
        m_old = category->inheritedKeys();
        category->setInheritedKeys(m_new);
    } else {
        m_old = category->excludedKeys();
        category->setExcludedKeys(m_new);
    }
    m_applied = true;
}

void SetCategoryKeyListCommand::undo()
{
    Category *category = m_taxonomy->category(m_id);
    if (!m_applied || !category)
        return;
    if (m_list == CategoryKeyList::Inherited)
        category->setInheritedKeys(m_old);
    else
        category->setExcludedKeys(m_old);
}

QString SetCategoryKeyListCommand::text() const
{
    return m_list == CategoryKeyList::Inherited
        ? QCoreApplication::translate("SetCategoryKeyListCommand", "Set inherited properties")
        : QCoreApplication::translate("SetCategoryKeyListCommand", "Set excluded properties");
}

} // namespace iw::core::taxonomy
