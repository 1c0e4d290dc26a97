/*
 * Builds the codex tree's view over the module's model and keeps the current row and the rest of
 * the window in step. A change of current row, by hand or by code, reaches showTreeRow, which
 * stores the entity and category ids, publishes them and refreshes the commands. selectRow goes
 * the other way, from ids to a row, and lets that same signal do the storing. Drops come back as
 * requests from the model and are handed to the module's commands. The model has to exist before
 * the pane is made, and the pane before a row can be selected.
 */
#include "desktop/codex/codexmodule.h"

#include "app/entity/codextree.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "desktop/frame/codextree.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/frame/windowcommands.h"
#include "desktop/theme/dialoglayout.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

// The codex tree: its pane, which row is current, its context menus and its
// drops.
namespace iw::desktop::codex {

using core::foundation::CategoryId;
using core::foundation::ContentId;

// Lets the frame reach the tree without knowing the module. It holds just a reference and reads
// the members on each call, so the module must outlive it.
class CodexModule::Tree final : public frame::CodexTree
{
public:
    explicit Tree(CodexModule &module) : m_module(module) { }

    app::entity::CodexTreeModel *model() const override { return m_module.m_model; }
    QTreeView *view() const override { return m_module.m_view; }
    bool select(ContentId entity, CategoryId category) override { return m_module.selectRow(entity, category); }

private:
    CodexModule &m_module;
};

std::unique_ptr<frame::CodexTree> CodexModule::makeTree()
{
    return std::make_unique<Tree>(*this);
}

QWidget *CodexModule::createTreePane()
{
    m_view = new QTreeView;
    m_view->setModel(m_model);
    // Every row is one line of text: the view measures one row, not every
    // row of a large codex.
    m_view->setUniformRowHeights(true);
    m_view->setHeaderHidden(true);
    m_view->setToolTip(tr("Your worldbuilding codex: categories and entities. Right-click for actions; F2 "
                          "renames, Del deletes."));
    // Without this policy the view wouldn't send customContextMenuRequested, and the menu
    // connected below would not open.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setDragDropMode(QAbstractItemView::InternalMove);
    m_view->setDefaultDropAction(Qt::MoveAction);
    m_view->setDropIndicatorShown(true);
    // Connected after setModel, because that call gives the view a new selection model. The view
    // is the context object, so the connection ends with it.
    m_treeConnections.push_back(QObject::connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, m_view,
        [this](const QModelIndex &current) { showTreeRow(current); }));
    m_treeConnections.push_back(QObject::connect(
        m_view, &QWidget::customContextMenuRequested, m_view, [this](const QPoint &pos) { showTreeContextMenu(pos); }));
    // The model doesn't carry out a drop itself: it sends the ids, and moveTreeRow makes the
    // change through the undo stack.
    m_treeConnections.push_back(QObject::connect(m_model, &app::entity::CodexTreeModel::moveRequested, m_view,
        [this](ContentId entity, CategoryId category, CategoryId parentCategory, ContentId parentEntity) {
            moveTreeRow(entity, category, parentCategory, parentEntity);
        }));
    m_treeConnections.push_back(QObject::connect(m_model, &app::entity::CodexTreeModel::orderRequested, m_view,
        [this](const std::vector<app::entity::CodexOrderEntry> &entries) { reorderTreeRows(entries); }));
    frame::NavigationService *navigation = &context().navigation();
    QObject::connect(
        m_model, &QAbstractItemModel::modelReset, navigation, &frame::NavigationService::publishCodexReset);
    context().addPaneKeys(m_view, QStringLiteral("codex"));

    auto *toolBar = new QToolBar(tr("Codex"));
    toolBar->setObjectName(QStringLiteral("codexToolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    context().addPaneMenus(toolBar, QStringLiteral("codex"));
    toolBar->addSeparator();
    QObject::connect(toolBar->addAction(tr("Expand All")), &QAction::triggered, m_view, &QTreeView::expandAll);
    QObject::connect(toolBar->addAction(tr("Collapse All")), &QAction::triggered, m_view, &QTreeView::collapseAll);
    context().registerToolBar(toolBar, QString::fromLatin1(codexToolBarId), tr("Codex"));
    QWidget *pane = theme::barePane(m_view);
    // The cast isn't checked, so barePane must give its pane a vertical box layout. Index 0 puts
    // the toolbar above the tree.
    static_cast<QVBoxLayout *>(pane->layout())->insertWidget(0, toolBar);
    return pane;
}

// An entity's category is read from its record, and is null if the project doesn't hold the
// entity. A category row gives a null entity and its own id.
void CodexModule::showTreeRow(const QModelIndex &index)
{
    frame::NavigationService &navigation = context().navigation();
    const ContentId entity = m_model->entityIdAt(index);
    if (!entity.isNull()) {
        m_currentEntity = entity;
        const core::entity::Entity *record
            = context().workspace() ? workspace().project().objectAs<core::entity::Entity>(entity) : nullptr;
        m_currentCategory = record ? record->categoryId() : CategoryId();
    } else {
        m_currentEntity = ContentId();
        m_currentCategory = m_model->categoryIdAt(index);
    }
    // Published after both fields are set, so whoever listens sees a matching pair; the commands
    // are refreshed last.
    navigation.publishCodexShown(m_currentEntity, m_currentCategory);
    context().commands().updateEnabled();
}

// Built anew on every request from what is selected, so that its entries
// always match the selection; a right click on an item selects it first.
void CodexModule::showTreeContextMenu(const QPoint &pos)
{
    if (!context().workspace())
        return;
    const QModelIndex hit = m_view->indexAt(pos);
    const bool onItem = hit.isValid();
    // This runs showTreeRow before it returns, so the menu is filled for the clicked row. A click
    // on empty space leaves the current row alone.
    if (onItem)
        m_view->setCurrentIndex(hit);
    QMenu menu(dialogParent());
    fillContextMenu(menu, onItem);
    // The position is in the viewport's coordinates, not the view's.
    menu.exec(m_view->viewport()->mapToGlobal(pos));
}

// The entity id wins if both are given. Two null ids, an unknown id or a missing view give false
// and change nothing.
bool CodexModule::selectRow(ContentId entity, CategoryId category)
{
    QModelIndex index;
    if (!entity.isNull())
        index = m_model->indexForEntity(entity);
    else if (!category.isNull())
        index = m_model->indexForCategory(category);
    if (!m_view || !index.isValid())
        return false;
    // Opens each ancestor up to the top, or the row would stay hidden inside a collapsed branch.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        m_view->expand(parent);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index, QAbstractItemView::EnsureVisible);
    return true;
}

} // namespace iw::desktop::codex
