// The codex inspector in its dock and the window's answers to its requests:
// everything that changes property definitions seen from an entity.

#include "desktop/shell/mainwindow.h"

#include "app/entity/categorymaintenance.h"
#include "app/entity/propertyplacement.h"
#include "app/workspace/workspace.h"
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
#include "desktop/codex/pinnedpanel.h"
#include "desktop/codex/propertydialog.h"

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

void MainWindow::pushCodexCommand(std::unique_ptr<core::undo::Command> command)
{
    if (!command)
        return;
    m_workspace->undoStack().push(std::move(command));
    m_inspector->rebuild();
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

} // namespace iw::desktop::shell
