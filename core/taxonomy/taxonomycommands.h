#pragma once

#include "core/foundation/id.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/undo/command.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace iw::core::taxonomy {

class Taxonomy;

// The commands of the category tree and its field definitions. Each keeps a
// plain pointer to the taxonomy, which must outlive it, and finds its category by id on every redo and undo: when
// the category is gone both do nothing. Old state is captured on every redo.
// None of them reports an error; a refused change leaves the model as it was
// and the matching undo changes nothing either.

// Selects one of a category's two key lists.
enum class CategoryKeyList : int {
    Inherited = 0,
    Excluded = 1,
};

// Only for an id not yet in the taxonomy. Should the id be taken after all,
// redo adds nothing and undo leaves the stored category alone.
class AddCategoryCommand : public undo::Command
{
public:
    AddCategoryCommand(Taxonomy *taxonomy, Category category);
    void redo() override;
    void undo() override;
    QString text() const override;
    bool wasRefused() const override { return m_refused; }

private:
    Taxonomy *m_taxonomy;
    Category m_category;
    bool m_added = false;
    bool m_refused = false;
};

class RenameCategoryCommand : public undo::Command
{
public:
    RenameCategoryCommand(Taxonomy *taxonomy, CategoryId id, QString name);
    void redo() override;
    void undo() override;
    QString text() const override;
    bool wasRefused() const override { return !m_done; }

private:
    Taxonomy *m_taxonomy;
    CategoryId m_id;
    QString m_new;
    QString m_old;
    bool m_done = false;
};

// Moves a category under another category (null: top level). A refused move
// (unknown parent, or one that would make a loop) changes nothing and its
// undo changes nothing; the reason is not kept, so callers that must report it
// check the move before pushing.
// Undo puts back the former parent (category or entity) and inherited keys
// exactly, without the checks of a move.
class ReparentCategoryCommand : public undo::Command
{
public:
    ReparentCategoryCommand(Taxonomy *taxonomy, CategoryId id, CategoryId newParent);
    void redo() override;
    void undo() override;
    QString text() const override;
    bool wasRefused() const override { return !m_succeeded; }

private:
    Taxonomy *m_taxonomy;
    CategoryId m_id;
    CategoryId m_newParent;
    CategoryId m_oldParent;
    ContentId m_oldParentEntity;
    std::vector<QString> m_oldInheritedKeys;
    bool m_succeeded = false;
};

// Removes a category; its sub-categories move up to its parent and come back
// under it on undo. Entities filed in it are not touched: deleting a category
// as the writer sees it first moves them with SetEntityCategoryCommand.
class RemoveCategoryCommand : public undo::Command
{
public:
    RemoveCategoryCommand(Taxonomy *taxonomy, CategoryId id);
    void redo() override;
    void undo() override;
    QString text() const override;
    bool wasRefused() const override { return !m_snapshot; }

private:
    struct Child
    {
        CategoryId id;
        std::vector<QString> inheritedKeys;
    };

    Taxonomy *m_taxonomy;
    CategoryId m_id;
    std::optional<Category> m_snapshot;
    std::vector<Child> m_children;
};

// Adds a field, or replaces the definition with the same key in place.
class AddFieldCommand : public undo::Command
{
public:
    AddFieldCommand(Taxonomy *taxonomy, CategoryId id, Field field);
    void redo() override;
    void undo() override;
    QString text() const override;
    bool wasRefused() const override { return !m_done; }

private:
    Taxonomy *m_taxonomy;
    CategoryId m_id;
    Field m_field;
    std::optional<Field> m_replaced;
    bool m_done = false;
};

// Moves one of the category's own fields to an index (as Category::moveField).
class MoveFieldCommand : public undo::Command
{
public:
    MoveFieldCommand(Taxonomy *taxonomy, CategoryId id, QString key, int index);
    void redo() override;
    void undo() override;
    QString text() const override;
    bool wasRefused() const override { return !m_done; }

private:
    Taxonomy *m_taxonomy;
    CategoryId m_id;
    QString m_key;
    int m_index;
    int m_oldIndex = 0;
    bool m_done = false;
};

// Removes one of the category's own fields; undo puts it back at its place.
// Values entities store under the key are kept.
class RemoveFieldCommand : public undo::Command
{
public:
    RemoveFieldCommand(Taxonomy *taxonomy, CategoryId id, QString key);
    void redo() override;
    void undo() override;
    QString text() const override;
    bool wasRefused() const override { return !m_removed; }

private:
    Taxonomy *m_taxonomy;
    CategoryId m_id;
    QString m_key;
    int m_oldIndex = 0;
    std::optional<Field> m_removed;
};

class SetCategoryKeyListCommand : public undo::Command
{
public:
    SetCategoryKeyListCommand(Taxonomy *taxonomy, CategoryId id, CategoryKeyList list, std::vector<QString> keys);
    void redo() override;
    void undo() override;
    QString text() const override;
    bool wasRefused() const override { return !m_applied; }

private:
    Taxonomy *m_taxonomy;
    CategoryId m_id;
    CategoryKeyList m_list;
    std::vector<QString> m_new;
    std::vector<QString> m_old;
    bool m_applied = false;
};

} // namespace iw::core::taxonomy
