// The codex inspector in its dock and the window's answers to its requests:
// everything that changes property definitions seen from an entity.

#include "desktop/shell/mainwindow.h"

#include "app/content/objectoperations.h"
#include "app/entity/categorymaintenance.h"
#include "app/entity/codextree.h"
#include "app/entity/duplicatecategories.h"
#include "app/entity/entityoperations.h"
#include "app/entity/propertymigration.h"
#include "app/entity/propertyoperations.h"
#include "app/entity/propertyplacement.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"
#include "desktop/codex/codexcards.h"
#include "desktop/codex/entitylifespandialog.h"
#include "desktop/codex/entitymergesplitdialogs.h"
#include "desktop/codex/entitystatetimelinedialog.h"
#include "desktop/codex/objectsetdialogs.h"
#include "desktop/codex/pinnedpanel.h"
#include "desktop/codex/propertycleanupwizard.h"
#include "desktop/codex/propertydialog.h"
#include "desktop/codex/propertymigrationdialog.h"
#include "desktop/codex/relationshipgraphpanel.h"
#include "desktop/timeline/timelinepanel.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTreeView>

#include <DockWidget.h>

#include <algorithm>

namespace iw::desktop::shell {

using core::foundation::ContentId;

QWidget *MainWindow::createInspector()
{
    m_inspector = new codex::CodexInspector;
    m_inspector->setWorkspace(m_workspace);
    connect(m_inspector, &codex::CodexInspector::sourceActivated, this, [this](ContentId id) { navigateToObject(id); });
    connect(m_inspector, &codex::CodexInspector::mediaActivated, this, [this](ContentId id) { navigateToObject(id); });
    connect(m_inspector, &codex::CodexInspector::lifespanRequested, this, &MainWindow::editEntityLifespan);
    connect(m_inspector, &codex::CodexInspector::addFieldRequested, this, &MainWindow::newField);
    connect(m_inspector, &codex::CodexInspector::removeFieldRequested, this, &MainWindow::removeField);
    connect(m_inspector, &codex::CodexInspector::promoteFieldRequested, this, &MainWindow::promoteField);
    connect(m_inspector, &codex::CodexInspector::moveFieldRequested, this, [this](const QString &key, int delta) {
        showCodexOutcome(tr("Move Property"),
            app::entity::moveEntityProperty(
                m_workspace->undoStack(), m_workspace->project(), m_inspector->entityId(), key, delta));
    });
    connect(m_inspector, &codex::CodexInspector::moveFieldBeforeRequested, this, &MainWindow::moveFieldBefore);
    registerCodexCommands();
    return m_inspector;
}

void MainWindow::moveFieldBefore(const QString &key, const QString &beforeKey)
{
    showCodexOutcome(tr("Move Property"),
        app::entity::moveEntityPropertyBefore(
            m_workspace->undoStack(), m_workspace->project(), m_inspector->entityId(), key, beforeKey));
}

QWidget *MainWindow::createPinnedPanel()
{
    m_pinnedPanel = new codex::PinnedPanel;
    m_pinnedPanel->setWorkspace(m_workspace);
    connect(m_pinnedPanel, &codex::PinnedPanel::objectChosen, this, [this](ContentId id) { navigateToObject(id); });
    connect(m_pinnedPanel, &codex::PinnedPanel::unpinRequested, this, [this](ContentId id) {
        if (const core::foundation::Result<void> unpinned
            = app::content::setPinned(m_workspace->undoStack(), m_workspace->project(), id, false);
            !unpinned) {
            showRefusal(tr("Unpin"), unpinned.error());
            return;
        }
    });
    return m_pinnedPanel;
}

QWidget *MainWindow::createRelationshipGraphPanel()
{
    m_graphPanel = new codex::RelationshipGraphPanel;
    m_graphPanel->deferRebuildsWhileHiddenIn(this);
    m_graphPanel->setWorkspace(m_workspace);
    connect(m_graphPanel, &codex::RelationshipGraphPanel::objectActivated, this,
        [this](ContentId id) { navigateToObject(id); });
    // While a new project is being bound the model resets before the panel
    // has its workspace; the panel's own setWorkspace draws it then.
    connect(m_codexModel, &QAbstractItemModel::modelReset, m_graphPanel, [this] {
        if (m_graphPanel->workspace() == m_workspace)
            m_graphPanel->reload();
    });
    return m_graphPanel;
}

void MainWindow::showCodexOutcome(const QString &title, const core::foundation::Result<void> &outcome)
{
    if (!outcome) {
        showRefusal(title, outcome.error());
        return;
    }
    m_inspector->rebuild();
}

void MainWindow::offerPropertyMigration()
{
    core::project::Project &project = m_workspace->project();
    if (!app::entity::shouldOfferPropertyMigration(project))
        return;
    const app::entity::PropertyMigrationPlan plan = app::entity::planPropertyMigration(project);
    // The answer is kept with the project; a save that fails leaves it
    // modified, and the writer is told.
    const auto saveAnswer = [this] {
        if (!m_workspace->hasSaveLocation())
            return;
        const core::foundation::Result<void> saved = m_workspace->save();
        if (!saved.ok()) {
            reportSaveFailure(saved.error());
        } else {
            m_workspace->undoStack().setClean();
            Q_EMIT projectFilesWritten();
        }
        setWindowModified(m_workspace->isModified());
    };
    codex::PropertyMigrationDialog offer(plan, false, this);
    if (offer.exec() != QDialog::Accepted) {
        if (const core::foundation::Result<void> declined
            = app::entity::declinePropertyMigration(m_workspace->undoStack(), project);
            !declined) {
            showRefusal(tr("Tidy Properties"), declined.error());
            return;
        }
        saveAnswer();
        return;
    }
    // Moving definitions is only done with a backup behind it; without one
    // nothing is applied or recorded, so the offer comes again next time.
    if (!backUpProject(false))
        return;
    if (const core::foundation::Result<void> migrated
        = app::entity::migrateProperties(m_workspace->undoStack(), project, plan.moves);
        !migrated) {
        showRefusal(tr("Tidy Properties"), migrated.error());
        return;
    }
    saveAnswer();
    m_inspector->rebuild();
    codex::PropertyMigrationDialog report(plan, true, this);
    report.exec();
}

void MainWindow::newField()
{
    if (m_currentCategory.isNull())
        return;
    core::project::Project &project = m_workspace->project();
    core::entity::Entity *entity = currentEntityObject();
    const core::taxonomy::Category *category = project.taxonomy().category(m_currentCategory);
    codex::PropertyDialog dialog(entity ? entity->name() : QString(), category ? category->name() : QString(), this);
    dialog.setTargetCategories(app::entity::categoryPaths(project));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const core::taxonomy::Field entered = dialog.field();
    const bool own = entity && !dialog.belongsToCategory();
    const QString key
        = app::entity::resolvePropertyKey(project, m_currentCategory, own ? entity : nullptr, entered.label());
    if (key.isEmpty())
        return;
    core::taxonomy::Field field(key, entered.label(), entered.type());
    field.setOptions(entered.options());
    field.setDescription(entered.description());
    field.setReferenceCategory(entered.referenceCategory());
    if (entered.isFixed()) {
        field.setFixed(true);
        field.setFixedValue(entered.fixedValue());
    } else {
        field.setRequired(entered.isRequired());
    }
    if (!own) {
        showCodexOutcome(tr("New Property"),
            app::entity::setCategoryProperty(m_workspace->undoStack(), project, m_currentCategory, field));
        return;
    }
    if (!confirmEntityOwnField(*entity, field))
        return;
    showCodexOutcome(
        tr("New Property"), app::entity::setEntityOwnProperty(m_workspace->undoStack(), project, entity->id(), field));
}

bool MainWindow::confirmEntityOwnField(const core::entity::Entity &entity, const core::taxonomy::Field &field)
{
    const core::project::Project &project = m_workspace->project();
    for (const core::taxonomy::EffectiveField &entry : project.effectiveFieldsWithOrigin(&entity)) {
        if (entry.field.key() != field.key())
            continue;
        const core::taxonomy::Category *source = project.taxonomy().category(entry.categoryId);
        const QString sourceName = source ? source->name() : tr("above");
        if (entry.field.isFixed()) {
            QMessageBox::information(this, tr("New Property"),
                tr("“%1” is a fixed property of the category “%2”, which supplies its value for everything beneath "
                   "it. An entity cannot hold its own — change it on the category, or give this one a "
                   "differently-named property.")
                    .arg(entry.field.label(), sourceName));
            return false;
        }
        if (entry.entityId != entity.id()) {
            const auto answer = QMessageBox::question(this, tr("New Property"),
                tr("“%1” already comes from the category “%2”. Adding it here gives this entity its own version, "
                   "which overrides the inherited one for it alone.\n\nAdd it anyway?")
                    .arg(entry.field.label(), sourceName),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            return answer == QMessageBox::Yes;
        }
    }
    return true;
}

void MainWindow::editEntityLifespan()
{
    core::project::Project &project = m_workspace->project();
    auto *entity = dynamic_cast<core::entity::Entity *>(project.object(m_inspector->entityId()));
    if (!entity)
        return;
    codex::EntityLifespanDialog dialog(project.calendar(), this);
    dialog.setInstants(entity->birthInstant(), entity->deathInstant());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<qint64> born = dialog.bornInstant();
    const std::optional<qint64> died = dialog.diedInstant();
    if (const core::foundation::Result<void> set
        = app::entity::setEntityLifespan(m_workspace->undoStack(), project, entity->id(), born, died);
        !set) {
        showRefusal(tr("Lifespan"), set.error());
        return;
    }
    m_inspector->rebuild();
}

void MainWindow::removeField(const QString &key)
{
    core::entity::Entity *entity = currentEntityObject();
    if (!entity)
        return;
    const std::vector<core::taxonomy::Field> &own = entity->ownFields();
    const bool ownField
        = std::any_of(own.begin(), own.end(), [&key](const core::taxonomy::Field &f) { return f.key() == key; });
    if (ownField) {
        showCodexOutcome(tr("Remove Field"),
            app::entity::removeEntityProperty(m_workspace->undoStack(), m_workspace->project(), entity->id(), key));
        return;
    }
    core::taxonomy::Taxonomy &taxonomy = m_workspace->project().taxonomy();
    const std::vector<core::foundation::CategoryId> defining
        = taxonomy.categoriesDefiningField(entity->categoryId(), key);
    if (defining.empty())
        return;
    // Taking a property off a category higher up changes every category
    // beneath it: the writer is asked first.
    const core::taxonomy::Category *root = taxonomy.category(defining.front());
    if (root && root->id() != entity->categoryId()) {
        const core::taxonomy::Field *field = root->field(key);
        const QString label = field ? field->label() : key;
        const auto answer = QMessageBox::question(this, tr("Remove Field"),
            tr("“%1” is defined on the category “%2”, which this entity's category inherits from.\n\nRemoving it "
               "takes the field off “%2” and every category beneath it. Values already entered are kept, and Undo "
               "puts the field back.")
                .arg(label, root->name()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
    }
    showCodexOutcome(tr("Remove Field"),
        app::entity::removeEntityProperty(m_workspace->undoStack(), m_workspace->project(), entity->id(), key));
}

void MainWindow::promoteField(const QString &key)
{
    const core::entity::Entity *entity = currentEntityObject();
    if (!entity)
        return;
    const core::taxonomy::Category *category = m_workspace->project().taxonomy().category(entity->categoryId());
    if (!category)
        return;
    const auto answer = QMessageBox::question(this, tr("Give to Category"),
        tr("Give “%1” to the category “%2”?\n\nEvery entity in it — and in every category beneath it — gains the "
           "property. None of them gains a value: only “%3” has one, and it keeps it.")
            .arg(key, category->name(), entity->name()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    if (const core::foundation::Result<void> promoted
        = app::entity::promoteEntityProperty(m_workspace->undoStack(), m_workspace->project(), entity->id(), key);
        !promoted) {
        showRefusal(tr("Give to Category"), promoted.error());
        return;
    }
    m_inspector->rebuild();
}

void MainWindow::tidyUpProperties()
{
    core::project::Project &project = m_workspace->project();
    std::vector<app::entity::SingleUseProperty> candidates = app::entity::findSingleUseProperties(project);
    std::vector<app::entity::DuplicateCategoryGroup> groups = app::entity::findDuplicateCategories(project);
    if (candidates.empty() && groups.empty()) {
        QMessageBox::information(this, tr("Tidy Up Properties"),
            tr("Every property in this project is used by two or more entities, and no category has a twin, so "
               "there is nothing here that needs a decision."));
        return;
    }
    codex::PropertyCleanupWizard wizard(m_workspace, std::move(candidates), std::move(groups), this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    // Nothing is changed without a fresh backup to go back to.
    if (!backUpProject(false))
        return;
    if (const core::foundation::Result<void> tidied
        = app::entity::tidyUpProperties(m_workspace->undoStack(), project, wizard.answers(), wizard.chosenMerges());
        !tidied) {
        showRefusal(tr("Tidy Up Properties"), tidied.error());
        return;
    }
    m_inspector->rebuild();
}

void MainWindow::showEntityInRelationshipGraph()
{
    if (m_currentEntity.isNull() || !m_graphPanel)
        return;
    if (ads::CDockWidget *graphDock = dock(QStringLiteral("Relationships"))) {
        graphDock->toggleView(true);
        graphDock->setAsCurrentTab();
        graphDock->raise();
    }
    m_graphPanel->focusEntity(m_currentEntity);
}

void MainWindow::registerCodexCommands()
{
    const auto anyEntity = [this] { return !m_currentEntity.isNull(); };
    const auto anyCategory = [this] { return !m_currentCategory.isNull(); };
    const auto categoryOnly = [this] { return m_currentEntity.isNull() && !m_currentCategory.isNull(); };
    const auto anySelection = [this] { return !m_currentEntity.isNull() || !m_currentCategory.isNull(); };
    const auto always = std::function<bool()>();
    const struct
    {
        const char *id;
        void (MainWindow::*run)();
        std::function<bool()> enabled;
    } commands[] = {
        { "codex.deleteCategory", &MainWindow::deleteCategory, categoryOnly },
        { "codex.deleteEntity", &MainWindow::deleteEntity, anyEntity },
        { "codex.duplicateEntity", &MainWindow::duplicateEntity, anyEntity },
        { "codex.editEntityStates", &MainWindow::editEntityStates, anyEntity },
        { "codex.manageEntityTemplates", &MainWindow::manageEntityTemplates, always },
        { "codex.mergeEntities", &MainWindow::mergeEntities, anyEntity },
        { "codex.moveCategoryToTopLevel", &MainWindow::moveCategoryToTopLevel, categoryOnly },
        { "codex.moveEntityToCategory", &MainWindow::moveEntityToCategory, anyEntity },
        { "codex.nestCategoryUnderEntity", &MainWindow::nestCategoryUnderEntity, categoryOnly },
        { "codex.newCategory", &MainWindow::newCategory, always },
        { "codex.newEntity", &MainWindow::newEntity, anyCategory },
        { "codex.newEntityFromTemplate", &MainWindow::newEntityFromTemplate, always },
        { "codex.newField", &MainWindow::newField, anyCategory },
        { "codex.newSubcategory", &MainWindow::newSubcategory, anySelection },
        { "codex.newTaskForEntity", &MainWindow::newTaskForEntity, anyEntity },
        { "codex.renameCategory", &MainWindow::renameCategory, categoryOnly },
        { "codex.renameEntity", &MainWindow::renameEntity, anyEntity },
        { "codex.saveEntityAsTemplate", &MainWindow::saveEntityAsTemplate, anyEntity },
        { "codex.showInRelationshipGraph", &MainWindow::showEntityInRelationshipGraph, anyEntity },
        { "codex.sortChildren", &MainWindow::sortCodexChildren, always },
        { "codex.splitEntity", &MainWindow::splitEntity, anyEntity },
        { "codex.tidyUpProperties", &MainWindow::tidyUpProperties, always },
        { "codex.togglePin", &MainWindow::togglePinCurrentEntity, anyEntity },
    };
    for (const auto &command : commands) {
        const QString id = QString::fromLatin1(command.id);
        setCommand(id, [this, run = command.run] {
            if (m_workspace)
                (this->*run)();
        });
        m_commands.setEnabledWhen(id, command.enabled);
    }
    setCommand(QStringLiteral("codex.editTags"), [this] { showObjectTags(m_currentEntity); });
    m_commands.setEnabledWhen(QStringLiteral("codex.editTags"), anyEntity);
    setCommand(QStringLiteral("codex.editVisibility"), [this] { showObjectVisibility(m_currentEntity); });
    m_commands.setEnabledWhen(QStringLiteral("codex.editVisibility"), anyEntity);
}

void MainWindow::mergeEntities()
{
    if (m_currentEntity.isNull())
        return;
    if (!dynamic_cast<core::entity::Entity *>(m_workspace->project().object(m_currentEntity))) {
        QMessageBox::information(this, tr("Merge Entity"),
            tr("Only an entity in this project can be merged; a library entity is read-only here."));
        return;
    }
    codex::MergeEntitiesDialog dialog(m_currentEntity, m_workspace, this);
    if (dialog.exec() != QDialog::Accepted || dialog.mergedInto().isNull())
        return;
    m_currentEntity = dialog.mergedInto();
    selectInCodexTree(m_currentEntity, core::foundation::CategoryId());
}

void MainWindow::splitEntity()
{
    if (m_currentEntity.isNull())
        return;
    if (!dynamic_cast<core::entity::Entity *>(m_workspace->project().object(m_currentEntity))) {
        QMessageBox::information(this, tr("Split Entity"),
            tr("Only an entity in this project can be split; a library entity is read-only here."));
        return;
    }
    codex::SplitEntityDialog dialog(m_currentEntity, m_workspace, this);
    if (dialog.exec() != QDialog::Accepted || dialog.createdId().isNull())
        return;
    m_currentEntity = dialog.createdId();
    selectInCodexTree(m_currentEntity, core::foundation::CategoryId());
}

void MainWindow::editEntityStates()
{
    core::project::Project &project = m_workspace->project();
    auto *entity = dynamic_cast<core::entity::Entity *>(project.object(m_currentEntity));
    if (!entity)
        return;
    QStringList keys;
    for (const core::taxonomy::Field &field : project.effectiveFields(entity))
        keys << field.key();
    codex::EntityStateTimelineDialog dialog(project.calendar(), keys, this);
    dialog.setEntries(entity->timedValues());
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (const core::foundation::Result<void> set
        = app::entity::setEntityTimedValues(m_workspace->undoStack(), project, entity->id(), dialog.entries());
        !set) {
        showRefusal(tr("State Over Time"), set.error());
        return;
    }
    m_inspector->rebuild();
    if (m_timelinePanel)
        m_timelinePanel->refresh();
}

core::content::ContentObject *MainWindow::editableObject(
    ContentId id, const QString &title, const QString &readOnlyText)
{
    if (id.isNull())
        return nullptr;
    const app::library::MountedLibraries &libraries = m_workspace->libraries();
    core::content::ContentObject *object = libraries.findObject(m_workspace->project(), id);
    if (!object)
        return nullptr;
    if (!libraries.isEditable(m_workspace->project(), id)) {
        QMessageBox::information(this, title, readOnlyText);
        return nullptr;
    }
    return object;
}

void MainWindow::showObjectTags(ContentId id)
{
    core::content::ContentObject *object
        = editableObject(id, tr("Tags"), tr("This item is in a read-only library; its tags can't be changed here."));
    if (!object)
        return;
    codex::ObjectTagsDialog dialog(object, m_workspace, this);
    dialog.exec();
}

// Built anew on every request from what is selected, so that its entries
// always match the selection; a right click on an item selects it first.
void MainWindow::showCodexContextMenu(const QPoint &pos)
{
    if (!m_workspace)
        return;
    const QModelIndex hit = m_codexTree->indexAt(pos);
    const bool onItem = hit.isValid();
    if (onItem)
        m_codexTree->setCurrentIndex(hit);
    QMenu menu(this);
    fillCodexContextMenu(menu, onItem);
    menu.exec(m_codexTree->viewport()->mapToGlobal(pos));
}

void MainWindow::fillCodexContextMenu(QMenu &menu, bool onItem)
{
    core::project::Project &project = m_workspace->project();
    // Each entry runs its command by id; one that is not defined yet is
    // shown disabled.
    const auto add = [this, &menu](const QString &text, const char *command) {
        const QString id = QString::fromLatin1(command);
        QAction *action = menu.addAction(text);
        action->setEnabled(m_commands.isDefined(id));
        connect(action, &QAction::triggered, this, [this, id] { m_commands.run(id); });
    };
    add(tr("New Category…"), "codex.newCategory");
    add(tr("Tidy Up Properties…"), "codex.tidyUpProperties");
    add(m_currentCategory.isNull() ? tr("Sort Top Level A–Z") : tr("Sort Children A–Z"), "codex.sortChildren");
    if (onItem) {
        const core::entity::Entity *entity = currentEntityObject();
        add(entity ? tr("New Subcategory of %1…").arg(entity->name()) : tr("New Subcategory…"), "codex.newSubcategory");
        add(tr("New Entity…"), "codex.newEntity");
        add(tr("New Entity from Template…"), "codex.newEntityFromTemplate");
    }
    if (m_currentEntity.isNull() && !m_currentCategory.isNull()) {
        add(tr("New Property…"), "codex.newField");
        menu.addSeparator();
        add(tr("Nest Under Entity…"), "codex.nestCategoryUnderEntity");
        const core::taxonomy::Category *category = project.taxonomy().category(m_currentCategory);
        if (category && !category->parentEntityId().isNull())
            add(tr("Move to Top Level"), "codex.moveCategoryToTopLevel");
        menu.addSeparator();
        add(tr("Rename Category…"), "codex.renameCategory");
        add(tr("Delete Category"), "codex.deleteCategory");
    } else if (!m_currentEntity.isNull()) {
        menu.addSeparator();
        add(tr("Move to Category…"), "codex.moveEntityToCategory");
        add(tr("Rename Entity…"), "codex.renameEntity");
        add(tr("Duplicate Entity"), "codex.duplicateEntity");
        add(tr("New Task for Entity…"), "codex.newTaskForEntity");
        add(tr("Toggle Pin"), "codex.togglePin");
        add(tr("Save as Template…"), "codex.saveEntityAsTemplate");
        add(tr("Tags…"), "codex.editTags");
        add(tr("Visibility…"), "codex.editVisibility");
        addAiExclusionAction(&menu, m_currentEntity);
        add(tr("State Over Time…"), "codex.editEntityStates");
        add(tr("Show in Relationship Graph"), "codex.showInRelationshipGraph");
        add(tr("Find Similar…"), "ai.findSimilar");
        add(tr("Draft Details with AI…"), "codex.draftEntityDetails");
        menu.addSeparator();
        add(tr("Merge Into…"), "codex.mergeEntities");
        add(tr("Split…"), "codex.splitEntity");
        menu.addSeparator();
        add(tr("Delete Entity"), "codex.deleteEntity");
    }
}

} // namespace iw::desktop::shell
