// The codex inspector in its dock and the window's answers to its requests:
// everything that changes property definitions seen from an entity.

#include "desktop/shell/mainwindow.h"

#include "app/entity/categorymaintenance.h"
#include "app/entity/codextree.h"
#include "app/entity/propertymigration.h"
#include "app/entity/propertyplacement.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"
#include "desktop/codex/codexcards.h"
#include "desktop/codex/entitylifespandialog.h"
#include "desktop/codex/entitymergesplitdialogs.h"
#include "desktop/codex/entitystatetimelinedialog.h"
#include "desktop/codex/objectsetdialogs.h"
#include "desktop/codex/pinnedpanel.h"
#include "desktop/codex/propertydialog.h"
#include "desktop/codex/propertymigrationdialog.h"
#include "desktop/codex/relationshipgraphpanel.h"
#include "desktop/timeline/timelinepanel.h"

#include <QtWidgets/QMessageBox>

#include <algorithm>

namespace iw::desktop::shell {

using core::foundation::ContentId;

QWidget *MainWindow::createInspector()
{
    m_inspector = new codex::CodexInspector;
    m_inspector->setWorkspace(m_workspace);
    connect(m_inspector, &codex::CodexInspector::sourceActivated, this, [this](ContentId id) { navigateToObject(id); });
    connect(m_inspector, &codex::CodexInspector::lifespanRequested, this, &MainWindow::editEntityLifespan);
    connect(m_inspector, &codex::CodexInspector::addFieldRequested, this, &MainWindow::addPropertyToEntity);
    connect(m_inspector, &codex::CodexInspector::removeFieldRequested, this, &MainWindow::removePropertyOfEntity);
    connect(m_inspector, &codex::CodexInspector::promoteFieldRequested, this, &MainWindow::promotePropertyOfEntity);
    connect(m_inspector, &codex::CodexInspector::moveFieldRequested, this, [this](const QString &key, int delta) {
        pushCodexCommand(
            app::entity::buildMovePropertyCommand(m_workspace->project(), m_inspector->entityId(), key, delta));
    });
    connect(m_inspector, &codex::CodexInspector::moveFieldBeforeRequested, this, &MainWindow::moveFieldBefore);
    registerCodexCommands();
    return m_inspector;
}

void MainWindow::moveFieldBefore(const QString &key, const QString &beforeKey)
{
    pushCodexCommand(
        app::entity::buildMovePropertyBeforeCommand(m_workspace->project(), m_inspector->entityId(), key, beforeKey));
}

QWidget *MainWindow::createPinnedPanel()
{
    m_pinnedPanel = new codex::PinnedPanel;
    m_pinnedPanel->setWorkspace(m_workspace);
    connect(m_pinnedPanel, &codex::PinnedPanel::objectChosen, this, [this](ContentId id) { navigateToObject(id); });
    connect(m_pinnedPanel, &codex::PinnedPanel::unpinRequested, this, [this](ContentId id) {
        m_workspace->undoStack().push(
            std::make_unique<core::content::SetPinnedCommand>(&m_workspace->project(), id, false));
        refreshViews();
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

void MainWindow::pushCodexCommand(std::unique_ptr<core::undo::Command> command)
{
    if (!command)
        return;
    m_workspace->undoStack().push(std::move(command));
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
        m_workspace->undoStack().push(app::entity::buildDeclinePropertyMigrationCommand(project));
        saveAnswer();
        return;
    }
    // Moving definitions is only done with a backup behind it; without one
    // nothing is applied or recorded, so the offer comes again next time.
    if (!backUpProject(false))
        return;
    std::unique_ptr<core::undo::Command> command = app::entity::buildPropertyMigrationCommand(project, plan.moves);
    if (!command)
        return;
    m_workspace->undoStack().push(std::move(command));
    saveAnswer();
    refreshViews();
    m_inspector->rebuild();
    codex::PropertyMigrationDialog report(plan, true, this);
    report.exec();
}

void MainWindow::addPropertyToEntity()
{
    core::project::Project &project = m_workspace->project();
    auto *entity = dynamic_cast<core::entity::Entity *>(project.object(m_inspector->entityId()));
    if (!entity)
        return;
    const core::taxonomy::Category *category = project.taxonomy().category(entity->categoryId());
    codex::PropertyDialog dialog(entity->name(), category ? category->name() : QString(), this);
    dialog.setTargetCategories(app::entity::categoryPaths(project));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const core::taxonomy::Field entered = dialog.field();
    const bool onCategory = dialog.belongsToCategory() && category;
    const QString key = app::entity::resolvePropertyKey(
        project, entity->categoryId(), onCategory ? nullptr : entity, entered.label());
    if (key.isEmpty())
        return;
    core::taxonomy::Field field(key, entered.label(), entered.type());
    field.setOptions(entered.options());
    field.setReferenceCategory(entered.referenceCategory());
    if (entered.isFixed()) {
        field.setFixed(true);
        field.setFixedValue(entered.fixedValue());
    } else {
        field.setRequired(entered.isRequired());
    }
    if (onCategory) {
        pushCodexCommand(std::make_unique<core::taxonomy::AddFieldCommand>(
            &project.taxonomy(), entity->categoryId(), std::move(field)));
        return;
    }
    std::vector<core::taxonomy::Field> own = entity->ownFields();
    const auto same
        = std::find_if(own.begin(), own.end(), [&key](const core::taxonomy::Field &f) { return f.key() == key; });
    if (same != own.end())
        *same = std::move(field);
    else
        own.push_back(std::move(field));
    pushCodexCommand(std::make_unique<core::entity::SetEntityOwnFieldsCommand>(entity, std::move(own)));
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
    if (born == entity->birthInstant() && died == entity->deathInstant())
        return;
    pushCodexCommand(std::make_unique<core::entity::SetEntityLifespanCommand>(entity, born, died));
}

void MainWindow::removePropertyOfEntity(const QString &key)
{
    const auto answer = QMessageBox::question(this, tr("Remove Property"),
        tr("Remove “%1”? Values already entered are kept, and Undo puts the property back.").arg(key),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    pushCodexCommand(app::entity::buildRemovePropertyCommand(m_workspace->project(), m_inspector->entityId(), key));
}

void MainWindow::promotePropertyOfEntity(const QString &key)
{
    const auto answer = QMessageBox::question(this, tr("Give to the Whole Category"),
        tr("Give “%1” to every entity in this category? Each keeps the value it has.").arg(key),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    pushCodexCommand(app::entity::buildPromotePropertyCommand(m_workspace->project(), m_inspector->entityId(), key));
}

void MainWindow::registerCodexCommands()
{
    setCommand(QStringLiteral("codex.mergeEntities"), [this] { mergeEntities(); });
    setCommand(QStringLiteral("codex.splitEntity"), [this] { splitEntity(); });
    setCommand(QStringLiteral("codex.editEntityStates"), [this] { editEntityStates(); });
    setCommand(QStringLiteral("codex.editTags"), [this] { showObjectTags(m_currentEntity); });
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
    refreshViews();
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
    refreshViews();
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
    std::vector<core::entity::TimedValue> entries = dialog.entries();
    if (entries != entity->timedValues())
        m_workspace->undoStack().push(
            std::make_unique<core::entity::SetEntityTimedValuesCommand>(entity, std::move(entries)));
    m_inspector->rebuild();
    if (m_timelinePanel)
        m_timelinePanel->refresh();
}

void MainWindow::showObjectTags(ContentId id)
{
    if (id.isNull())
        return;
    const app::library::MountedLibraries &libraries = m_workspace->libraries();
    core::content::ContentObject *object = libraries.findObject(m_workspace->project(), id);
    if (!object)
        return;
    if (!libraries.isEditable(m_workspace->project(), id)) {
        QMessageBox::information(
            this, tr("Tags"), tr("This item is in a read-only library; its tags can't be changed here."));
        return;
    }
    codex::ObjectTagsDialog dialog(object, m_workspace, this);
    dialog.exec();
    refreshViews();
}

} // namespace iw::desktop::shell
