/*
 * Joins the codex tree, the inspector, the pinned objects and the relationship graph to the main
 * window. The module first contributes docks, commands and event followers; the docks' contents
 * are made later by the factories passed along with them. The current entity and category are the
 * shared state: navigation reads and sets them, and commands and context menus decide by them what
 * applies. Binding a workspace clears both and passes the new workspace on to the panels. Panel
 * pointers can therefore be null when a change or a new workspace arrives, and new code has to
 * allow for that.
 */
#include "desktop/codex/codexmodule.h"

#include "app/content/objectoperations.h"
#include "app/entity/codextree.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "desktop/codex/codexcards.h"
#include "desktop/codex/pinnedpanel.h"
#include "desktop/codex/relationshipgraphpanel.h"
#include "desktop/frame/codextree.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/frame/windowcommands.h"
#include "desktop/frame/writingdocks.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

namespace iw::desktop::codex {

using core::content::ObjectKind;
using core::foundation::CategoryId;
using core::foundation::ContentId;

namespace {

// The macro only marks the string for translation and leaves it in the source language. The lookup
// happens in text(), at run time, when a translator can be installed; these constants are set up
// too early for that.
const char *const kWorld = QT_TRANSLATE_NOOP("CodexModule", "W&orld");
const char *const kPlanning = QT_TRANSLATE_NOOP("CodexModule", "&Planning");
// The dock titles, as the names above.
const char *const kCodexTitle = QT_TRANSLATE_NOOP("CodexModule", "Codex");
const char *const kPinnedTitle = QT_TRANSLATE_NOOP("CodexModule", "Pinned");
const char *const kRelationshipsTitle = QT_TRANSLATE_NOOP("CodexModule", "Relationships");
const char *const kInspectorTitle = QT_TRANSLATE_NOOP("CodexModule", "Inspector");

// The context must be the same CodexModule as in the marked strings above, or the lookup finds no
// translation and returns the source text.
QString text(const char *source)
{
    return QCoreApplication::translate("CodexModule", source);
}

// Has all 32 bits set, so it includes the bit of each object kind where other followers pass a
// single kindBit.
constexpr std::uint32_t everyKind = ~std::uint32_t(0);

} // namespace

// Only the tree and its model are made here. The inspector and the other panels wait for the
// factories registered in contribute.
CodexModule::CodexModule(frame::ModuleContext &context)
    : WindowModule(context), m_model(new app::entity::CodexTreeModel(context.dialogParent())), m_tree(makeTree())
{ }

CodexModule::~CodexModule()
{
    // The connections call back into this module.
    for (const QMetaObject::Connection &connection : m_eventConnections)
        QObject::disconnect(connection);
    for (const QMetaObject::Connection &connection : m_treeConnections)
        QObject::disconnect(connection);
}

// The order matters within this function: showInPerspective and placeInGroup work on the docks
// gathered so far, so a dock they name has to be pushed before they are called.
void CodexModule::contribute(frame::ModuleContributions &into)
{
    using frame::DockPlace;
    into.codexTree = m_tree.get();
    // Built with the window: navigation and the pane's menus need the tree
    // from the start.
    into.docks.push_back({ frame::codexDockName, kWorld, text(kCodexTitle), text(kWorld), DockPlace::leftLower, true,
        true, true, [this] { return createTreePane(); }, true });
    // Gives navigation four callbacks: two read the current entity and category, one selects a row
    // in the tree, and the last records a pair as current without selecting a row.
    context().navigation().setCodexView({ [this] { return m_currentEntity; }, [this] { return m_currentCategory; },
        [this](ContentId entity, CategoryId category) { selectRow(entity, category); },
        [this](ContentId entity, CategoryId category) {
            // Both members are stored before the announcement, so that a listener asking
            // navigation for the current row already gets the new one. The category is kept here,
            // but the announcement carries a null one.
            m_currentEntity = entity;
            m_currentCategory = category;
            context().navigation().publishCodexShown(entity, CategoryId());
        } });
    // Built with the window: it shows the codex tree's current row from the
    // first one on.
    into.docks.push_back({ inspectorDockName, kWorld, text(kInspectorTitle), text(kWorld), DockPlace::rightLower, true,
        true, false, [this] { return createInspector(); }, true });
    // Both docks named here have been pushed by now.
    frame::showInPerspective(into.docks, frame::writingPerspective, { frame::codexDockName, inspectorDockName });
    into.toolBars.push_back({ codexToolBarId, tr("&Codex"), 1 });
    into.docks.push_back({ pinnedDockName, kPlanning, text(kPinnedTitle), text(kPlanning), DockPlace::leftLower, true,
        false, false, [this] {
            m_pinned = new PinnedPanel;
            // Navigation is also the context object of the connection below, so the slot is
            // dropped if navigation goes away, and the lambda needs no access to the module.
            frame::NavigationService *navigation = &context().navigation();
            QObject::connect(m_pinned, &PinnedPanel::objectChosen, navigation,
                [navigation](ContentId id) { navigation->showObject(id); });
            QObject::connect(m_pinned, &PinnedPanel::unpinRequested, m_pinned, [this](ContentId id) {
                // The panel can exist while no project is open, and workspace() below needs one.
                if (!context().workspace())
                    return;
                // Unpinning goes through the undo stack like other edits. Success needs no message
                // here; only a refusal is shown.
                if (const core::foundation::Result<void> unpinned
                    = app::content::setPinned(workspace().undoStack(), workspace().project(), id, false);
                    !unpinned)
                    showRefusal(tr("Unpin"), unpinned.error());
            });
            // The panel may be made after bindWorkspace has run, and that call skips a panel that
            // does not exist yet, so it fetches the current workspace itself.
            m_pinned->setWorkspace(context().workspace());
            return m_pinned.data();
        } });
    into.docks.push_back({ relationshipsDockName, kWorld, text(kRelationshipsTitle), text(kWorld), DockPlace::centre,
        true, false, false, [this] {
            m_graph = new RelationshipGraphPanel;
            m_graph->deferRebuildsWhileHiddenIn(context().dialogParent());
            frame::NavigationService *navigation = &context().navigation();
            QObject::connect(m_graph, &RelationshipGraphPanel::objectActivated, navigation,
                [navigation](ContentId id) { navigation->showObject(id); });
            // While a new project is being bound the tree resets before the
            // panel has its workspace; the panel's own setWorkspace draws it
            // then.
            QObject::connect(navigation, &frame::NavigationService::codexReset, m_graph, [this] {
                // A graph without a workspace, or still bound to another one, is not reloaded.
                if (m_graph->workspace() && m_graph->workspace() == context().workspace())
                    m_graph->reload();
            });
            // Laying out the whole graph waits until its dock is shown.
            frame::bindPanelWhenShown(context(), relationshipsDockName, m_graph, context().workspace());
            return m_graph.data();
        } });
    // The codex opens the World group; the pinned objects close Planning.
    frame::placeInGroup(into.docks,
        { { frame::codexDockName, 0 }, { inspectorDockName, 1 }, { relationshipsDockName, 2 }, { pinnedDockName, 6 } });

    // Which changes concern the shown entity or category the inspector
    // learns from the events themselves (followEvents).
    // A rename of the shown entity relabels its page in place.
    into.following.push_back(
        { inspectorDockName, frame::kindBit(ObjectKind::entity), true, false, [this] { catchUpInspector(); }, true,
            [this](const std::vector<ContentId> &renamed) { catchUpInspector(&renamed); } });
    // Follows each kind of object, where the inspector and the graph ask for entities only. Both
    // callbacks test the pointer because the factory may not have made the panel yet. A rename
    // only relabels the entries concerned, while other changes refresh the whole panel.
    into.following.push_back({ pinnedDockName, everyKind, false, true,
        [this] {
            if (m_pinned)
                m_pinned->refresh();
        },
        true,
        [this](const std::vector<ContentId> &renamed) {
            if (m_pinned)
                m_pinned->relabel(renamed);
        } });
    // As with the tree reset, the graph reacts only while it is bound to the current workspace.
    // Otherwise it would redraw or relabel from a project that is being replaced, and binding it
    // brings it up to date anyway.
    into.following.push_back({ relationshipsDockName, frame::kindBit(ObjectKind::entity), true, false,
        [this] {
            if (m_graph && m_graph->workspace() == context().workspace())
                m_graph->reload();
        },
        true,
        [this](const std::vector<ContentId> &renamed) {
            if (m_graph && m_graph->workspace() == context().workspace())
                m_graph->relabel(renamed);
        } });

    QObject::connect(&context().navigation(), &frame::NavigationService::entityRequested, &context().navigation(),
        [this](const QString &name) { createEntity(name); });
    defineCommands(into);
}

void CodexModule::bindWorkspace(app::workspace::Workspace *workspace)
{
    // Another project, or the project read again, has no current row until
    // one is chosen (the window chooses the one it had again after a reload).
    m_currentEntity = ContentId();
    // Both ids are cleared before a panel gets the new workspace, since ids of the previous
    // project must not be looked up in the new one.
    m_currentCategory = CategoryId();
    if (m_inspector)
        m_inspector->setWorkspace(workspace);
    // The event connections are made anew for this workspace, after the inspector has received it.
    followEvents(workspace);
    if (m_pinned)
        m_pinned->setWorkspace(workspace);
    frame::bindPanelWhenShown(context(), relationshipsDockName, m_graph, workspace);
}

// Registers the commands from one table, each with its id, its handler and the condition under
// which it is enabled, and then the two context menus.
void CodexModule::defineCommands(frame::ModuleContributions &into)
{
    const auto anyEntity = [this] { return !currentEntity().isNull(); };
    const auto anyCategory = [this] { return !currentCategory().isNull(); };
    // An entity and a category can be current together. Renaming or deleting a category must then
    // stay disabled, so that the command cannot hit the category while an entity is selected;
    // anyCategory holds in both cases.
    const auto categoryOnly = [this] { return currentEntity().isNull() && !currentCategory().isNull(); };
    const auto anySelection = [this] { return !currentEntity().isNull() || !currentCategory().isNull(); };
    // An empty function stands for no condition. It has to be tested before use, because calling
    // an empty std::function throws.
    const auto always = std::function<bool()>();
    const struct
    {
        const char *id;
        // Pointers to member functions, so a handler must be a CodexModule method that takes
        // nothing and returns nothing.
        void (CodexModule::*run)();
        std::function<bool()> enabled;
    } commands[] = {
        { "codex.deleteCategory", &CodexModule::deleteCategory, categoryOnly },
        { "codex.deleteEntity", &CodexModule::deleteEntity, anyEntity },
        { "codex.duplicateEntity", &CodexModule::duplicateEntity, anyEntity },
        { "codex.editEntityStates", &CodexModule::editEntityStates, anyEntity },
        { "codex.editTags", &CodexModule::editTags, anyEntity },
        { "codex.editVisibility", &CodexModule::editVisibility, anyEntity },
        { "codex.manageEntityTemplates", &CodexModule::manageEntityTemplates, always },
        { "codex.mergeEntities", &CodexModule::mergeEntities, anyEntity },
        { "codex.moveCategoryToTopLevel", &CodexModule::moveCategoryToTopLevel, categoryOnly },
        { "codex.moveEntityToCategory", &CodexModule::moveEntityToCategory, anyEntity },
        { "codex.nestCategoryUnderEntity", &CodexModule::nestCategoryUnderEntity, categoryOnly },
        { "codex.newCategory", &CodexModule::newCategory, always },
        { "codex.newEntity", &CodexModule::newEntity, anyCategory },
        { "codex.newEntityFromTemplate", &CodexModule::newEntityFromTemplate, always },
        { "codex.newField", &CodexModule::newField, anyCategory },
        { "codex.newSubcategory", &CodexModule::newSubcategory, anySelection },
        { "codex.newTaskForEntity", &CodexModule::newTaskForEntity, anyEntity },
        { "codex.renameCategory", &CodexModule::renameCategory, categoryOnly },
        { "codex.renameEntity", &CodexModule::renameEntity, anyEntity },
        { "codex.saveEntityAsTemplate", &CodexModule::saveEntityAsTemplate, anyEntity },
        { "codex.showInRelationshipGraph", &CodexModule::showInRelationshipGraph, anyEntity },
        { "codex.sortChildren", &CodexModule::sortChildren, always },
        { "codex.splitEntity", &CodexModule::splitEntity, anyEntity },
        { "codex.tidyUpProperties", &CodexModule::tidyUpProperties, always },
        { "codex.togglePin", &CodexModule::togglePin, anyEntity },
    };
    for (const auto &command : commands) {
        // The handler is copied into the lambda because the table is local and gone once this
        // function returns.
        into.commands.push_back({ QString::fromLatin1(command.id),
            [this, run = command.run] {
                // The one check for an open project that the handlers share. Commands without a
                // condition, such as codex.newCategory, can be run with no project open and then
                // do nothing.
                if (context().workspace())
                    (this->*run)();
            },
            command.enabled });
    }
    frame::WindowCommands &registry = context().commands();
    // Both menus come from fillContextMenu. The flag tells a click on a row from one on empty
    // space, where the entries for making subcategories and entities are left out.
    registry.defineMenu(QString::fromLatin1(itemMenuId), [this](QMenu &menu) { fillContextMenu(menu, true); });
    registry.defineMenu(QString::fromLatin1(emptyMenuId), [this](QMenu &menu) { fillContextMenu(menu, false); });
}

// Built anew on every request from what is current, so that its entries
// always match the selection.
void CodexModule::fillContextMenu(QMenu &menu, bool onItem)
{
    // Without a project the menu stays empty.
    if (!context().workspace())
        return;
    core::project::Project &project = workspace().project();
    frame::WindowCommands &registry = context().commands();
    // Each entry runs its command by id; one that is not defined yet is
    // shown disabled.
    const auto add = [&registry, &menu](const QString &entry, const char *command) {
        const QString id = QString::fromLatin1(command);
        QAction *action = menu.addAction(entry);
        // This asks only whether the command exists, not whether its condition holds, so the
        // branches below have to offer entries that fit the selection.
        action->setEnabled(registry.isDefined(id));
        // The id is captured by value, as the local string ends with this call, while the registry
        // belongs to the window's context. Using the menu as the context object ends the
        // connection with the menu.
        QObject::connect(action, &QAction::triggered, &menu, [&registry, id] { registry.run(id); });
    };
    const ContentId entityId = currentEntity();
    const CategoryId categoryId = currentCategory();
    add(tr("New Category…"), "codex.newCategory");
    add(tr("Tidy Up Properties…"), "codex.tidyUpProperties");
    // The label follows the category alone: with none current, the command is offered for the top
    // level.
    add(categoryId.isNull() ? tr("Sort Top Level A–Z") : tr("Sort Children A–Z"), "codex.sortChildren");
    if (onItem) {
        // The object can be null, as when a category is selected, and the label then goes without
        // a name.
        const core::entity::Entity *entity = currentEntityObject();
        add(entity ? tr("New Subcategory of %1…").arg(entity->name()) : tr("New Subcategory…"), "codex.newSubcategory");
        add(tr("New Entity…"), "codex.newEntity");
        add(tr("New Entity from Template…"), "codex.newEntityFromTemplate");
    }
    // The entity decides first. With both ids set the entity entries below are shown, with only a
    // category these are, and with neither the menu ends after the general entries.
    if (entityId.isNull() && !categoryId.isNull()) {
        add(tr("New Property…"), "codex.newField");
        menu.addSeparator();
        add(tr("Nest Under Entity…"), "codex.nestCategoryUnderEntity");
        // The category is looked up again and may be null. The entry appears only for one nested
        // under an entity, since another has no parent entity to leave.
        const core::taxonomy::Category *category = project.taxonomy().category(categoryId);
        if (category && !category->parentEntityId().isNull())
            add(tr("Move to Top Level"), "codex.moveCategoryToTopLevel");
        menu.addSeparator();
        add(tr("Rename Category…"), "codex.renameCategory");
        add(tr("Delete Category"), "codex.deleteCategory");
    } else if (!entityId.isNull()) {
        menu.addSeparator();
        add(tr("Move to Category…"), "codex.moveEntityToCategory");
        add(tr("Rename Entity…"), "codex.renameEntity");
        add(tr("Duplicate Entity"), "codex.duplicateEntity");
        add(tr("New Task for Entity…"), "codex.newTaskForEntity");
        add(tr("Toggle Pin"), "codex.togglePin");
        add(tr("Save as Template…"), "codex.saveEntityAsTemplate");
        add(tr("Tags…"), "codex.editTags");
        add(tr("Visibility…"), "codex.editVisibility");
        // Fills in the entries registered under this id at this place in the menu, between
        // visibility and state.
        registry.fillMenu(QString::fromLatin1(aiExclusionMenuId), menu);
        add(tr("State Over Time…"), "codex.editEntityStates");
        add(tr("Show in Relationship Graph"), "codex.showInRelationshipGraph");
        // This command and codex.draftEntityDetails are not in the table of defineCommands, so the
        // two entries are greyed out unless something else has registered them.
        add(tr("Find Similar…"), "ai.findSimilar");
        add(tr("Draft Details with AI…"), "codex.draftEntityDetails");
        menu.addSeparator();
        add(tr("Merge Into…"), "codex.mergeEntities");
        add(tr("Split…"), "codex.splitEntity");
        menu.addSeparator();
        add(tr("Delete Entity"), "codex.deleteEntity");
    }
}

} // namespace iw::desktop::codex
