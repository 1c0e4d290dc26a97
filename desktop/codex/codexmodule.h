#pragma once

#include "core/foundation/result.h"
#include "desktop/frame/windowmodule.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>

#include <memory>
#include <vector>

class QMenu;
class QModelIndex;
class QPoint;
class QTreeView;

namespace iw::app::entity {
struct CodexOrderEntry;
class CodexTreeModel;
} // namespace iw::app::entity
namespace iw::core::content {
class ContentObject;
}
namespace iw::core::entity {
class Entity;
}
namespace iw::core::taxonomy {
class Field;
}

namespace iw::desktop::codex {

class CodexInspector;
class PinnedPanel;
class RelationshipGraphPanel;

// The module's docks by object name (untranslated: they key the saved layout
// and the Windows menu).
inline constexpr char pinnedDockName[] = "Pinned";
inline constexpr char relationshipsDockName[] = "Relationships";
inline constexpr char inspectorDockName[] = "Inspector";
// The id the codex tree's tool bar is declared and registered under: it keys
// the tool bar preferences and the bar's menu.
inline constexpr char codexToolBarId[] = "codex";
// The codex tree's context menus, filled by the module: on an item, and on
// the empty part of the tree.
inline constexpr char itemMenuId[] = "codex.itemMenu";
inline constexpr char emptyMenuId[] = "codex.emptyMenu";
// Filled by the window: the "Exclude from AI" entry for the current entity.
inline constexpr char aiExclusionMenuId[] = "codex.aiExclusionEntry";

// The codex tree (its dock, model, context menus and drops; the frame reaches
// it as frame::CodexTree), the codex's commands on the tree's current
// category or entity, and the Inspector, Pinned and Relationships docks.
// What is current in the tree, and selecting a row there, go through the
// navigation service; each command and drop pushes one undo step and selects
// what it made or changed.
class CodexModule final : public frame::WindowModule
{
    Q_DECLARE_TR_FUNCTIONS(CodexModule)

public:
    explicit CodexModule(frame::ModuleContext &context);
    ~CodexModule() override;

    void contribute(frame::ModuleContributions &into) override;
    void bindWorkspace(app::workspace::Workspace *workspace) override;
    // A value still being typed in the inspector reaches the project.
    void commitEdits() override;
    // Offers, once per project, to move category properties that one entity
    // uses down onto that entity (codexmodule_cards.cpp).
    void projectOpened() override;
    bool selfTest() override;

    // The inspector, built with the window; null without a window.
    CodexInspector *inspector() const;
    // Moves the field of the shown entity before another of the same origin,
    // as a drop in the inspector does: one undo step.
    void moveFieldBefore(const QString &key, const QString &beforeKey);

private:
    class Tree;

    // The inspector and its answers to its requests
    // (codexmodule_cards.cpp).
    QWidget *createInspector();
    // Follows the workspace's change events for what concerns the shown
    // entity or category; the window's following table brings the inspector
    // up to date on the next turn of the event loop.
    void followEvents(app::workspace::Workspace *workspace);
    // renamed: the ids a step renamed and nothing else changed, when given.
    void catchUpInspector(const std::vector<core::foundation::ContentId> *renamed = nullptr);
    void rebuildInspector() const;
    void editEntityLifespan();
    void removeField(const QString &key);
    void promoteField(const QString &key);
    void tidyUpProperties();
    void editEntityStates();
    bool selfTestFieldDrop();
    bool selfTestEntityOwnProperty();

    // The tree's pane: the tree over the model, under the pane's tool bar;
    // its current row is the codex's (codexmodule_tree.cpp).
    std::unique_ptr<frame::CodexTree> makeTree();
    QWidget *createTreePane();
    void showTreeRow(const QModelIndex &index);
    void showTreeContextMenu(const QPoint &pos);
    // frame::CodexTree::select.
    bool selectRow(core::foundation::ContentId entity, core::foundation::CategoryId category);

    void defineCommands(frame::ModuleContributions &into);
    void fillContextMenu(QMenu &menu, bool onItem);
    // The tree's drops.
    void moveTreeRow(core::foundation::ContentId entity, core::foundation::CategoryId category,
        core::foundation::CategoryId parentCategory, core::foundation::ContentId parentEntity);
    void reorderTreeRows(const std::vector<app::entity::CodexOrderEntry> &entries);

    QWidget *dialogParent() const { return context().dialogParent(); }
    app::workspace::Workspace &workspace() const { return *context().workspace(); }
    core::foundation::ContentId currentEntity() const;
    core::foundation::CategoryId currentCategory() const;
    core::entity::Entity *currentEntityObject() const;
    void select(core::foundation::ContentId entity, core::foundation::CategoryId category) const;
    void showRefusal(const QString &title, const core::foundation::Error &error) const;
    // Draws the inspector again after an operation, or says why it refused.
    void showOutcome(const QString &title, const core::foundation::Result<void> &outcome) const;
    // The object when it can be changed here; else null, with the reason
    // shown for an object of a read-only library.
    core::content::ContentObject *editableObject(
        core::foundation::ContentId id, const QString &title, const QString &readOnlyText) const;

    void newCategory();
    void newSubcategory();
    void renameCategory();
    void deleteCategory();
    void nestCategoryUnderEntity();
    void moveCategoryToTopLevel();
    void sortChildren();
    void newEntity();
    void createEntity(const QString &text);
    void newEntityFromTemplate();
    void renameEntity();
    void deleteEntity();
    void duplicateEntity();
    void newTaskForEntity();
    void moveEntityToCategory();
    void saveEntityAsTemplate();
    void manageEntityTemplates();
    void togglePin();
    void editTags();
    void editVisibility();
    void mergeEntities();
    void splitEntity();
    void newField();
    bool confirmEntityOwnField(const core::entity::Entity &entity, const core::taxonomy::Field &field);
    void showInRelationshipGraph();

    // Parented to the window; the view is the tree's dock's.
    app::entity::CodexTreeModel *m_model = nullptr;
    QPointer<QTreeView> m_view;
    core::foundation::ContentId m_currentEntity;
    core::foundation::CategoryId m_currentCategory;
    std::vector<QMetaObject::Connection> m_treeConnections;
    // What the window reaches of the codex tree.
    std::unique_ptr<frame::CodexTree> m_tree;
    QPointer<PinnedPanel> m_pinned;
    QPointer<RelationshipGraphPanel> m_graph;
    QPointer<CodexInspector> m_inspector;
    // The events followed for the inspector, and the connections to them.
    QPointer<QObject> m_followedEvents;
    std::vector<QMetaObject::Connection> m_eventConnections;
    bool m_inspectorStale = false;
};

} // namespace iw::desktop::codex
