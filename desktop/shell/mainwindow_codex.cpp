// The codex inspector in its dock and the window's answers to its requests:
// everything that changes property definitions seen from an entity; the
// codex tree's drops and context menu (whose entries are the codex
// module's).

#include "desktop/shell/mainwindow.h"

#include "app/content/objectoperations.h"
#include "app/entity/categorymaintenance.h"
#include "app/entity/categoryoperations.h"
#include "app/entity/codexorder.h"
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
#include "desktop/codex/codexmodule.h"
#include "desktop/codex/entitylifespandialog.h"
#include "desktop/codex/entitystatetimelinedialog.h"
#include "desktop/codex/objectsetdialogs.h"
#include "desktop/codex/propertycleanupwizard.h"
#include "desktop/codex/propertydialog.h"
#include "desktop/codex/propertymigrationdialog.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/timeline/timelinepanel.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTreeView>

#include <algorithm>

namespace iw::desktop::shell {

using core::foundation::CategoryId;
using core::foundation::ContentId;

// Builds the inspector and wires its signals to the window: requests to open something go to
// navigateToObject, and those that change fields lead to operations on the undo stack. The codex
// commands are registered here too, so they exist once the inspector does.
QWidget *MainWindow::createInspector()
{
    m_inspector = new codex::CodexInspector;
    m_inspector->setWorkspace(m_workspace);
    connect(m_inspector, &codex::CodexInspector::sourceActivated, this, [this](ContentId id) { navigateToObject(id); });
    connect(m_inspector, &codex::CodexInspector::mediaActivated, this, [this](ContentId id) { navigateToObject(id); });
    connect(m_inspector, &codex::CodexInspector::lifespanRequested, this, &MainWindow::editEntityLifespan);
    connect(m_inspector, &codex::CodexInspector::addFieldRequested, this,
        [this] { m_commands.run(QStringLiteral("codex.newField")); });
    connect(m_inspector, &codex::CodexInspector::removeFieldRequested, this, &MainWindow::removeField);
    connect(m_inspector, &codex::CodexInspector::promoteFieldRequested, this, &MainWindow::promoteField);
    // The entity is read from the inspector when the signal arrives, not when it is connected, so
    // the move applies to whatever entity is shown at that moment.
    connect(m_inspector, &codex::CodexInspector::moveFieldRequested, this, [this](const QString &key, int delta) {
        showCodexOutcome(tr("Move Property"),
            app::entity::moveEntityProperty(
                m_workspace->undoStack(), m_workspace->project(), m_inspector->entityId(), key, delta));
    });
    connect(m_inspector, &codex::CodexInspector::moveFieldBeforeRequested, this, &MainWindow::moveFieldBefore);
    // The codex module's operations ask for the inspector to show their
    // change at once.
    connect(
        m_navigation, &frame::NavigationService::codexRedrawRequested, m_inspector, &codex::CodexInspector::rebuild);
    registerCodexCommands();
    return m_inspector;
}

void MainWindow::moveFieldBefore(const QString &key, const QString &beforeKey)
{
    showCodexOutcome(tr("Move Property"),
        app::entity::moveEntityPropertyBefore(
            m_workspace->undoStack(), m_workspace->project(), m_inspector->entityId(), key, beforeKey));
}

// Shared ending for property operations: a refusal is shown and the inspector stays as it is, a
// success redraws it. The operation has already run by the time its result arrives here, so the
// redraw shows the changed project.
void MainWindow::showCodexOutcome(const QString &title, const core::foundation::Result<void> &outcome)
{
    if (!outcome) {
        showRefusal(title, outcome.error());
        return;
    }
    m_inspector->rebuild();
}

// Ends in one of three ways. A declined offer is recorded and saved; an accepted one needs a
// backup, applies plan.moves, saves and then shows a report; a failed backup or a refused
// operation stops the method before anything is saved.
void MainWindow::offerPropertyMigration()
{
    core::project::Project &project = m_workspace->project();
    if (!app::entity::shouldOfferPropertyMigration(project))
        return;
    // One plan serves the offer, the migration and the report, so the report lists the same moves
    // the writer agreed to.
    const app::entity::PropertyMigrationPlan plan = app::entity::planPropertyMigration(project);
    // The answer is kept with the project; a save that fails leaves it
    // modified, and the writer is told.
    const auto saveAnswer = [this] {
        // With no save location there is nothing to write to, so the answer stays with the project
        // in memory for now.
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
    // The save and the redraw come before the modal report, so neither waits for the writer to
    // close it.
    saveAnswer();
    m_inspector->rebuild();
    codex::PropertyMigrationDialog report(plan, true, this);
    report.exec();
}

// Works on the entity shown in the inspector and ends quietly when that id names no entity. The
// dialog starts from the entity's present instants, and once it is accepted birth and death are
// set together in a single operation.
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

// A field can be defined at two levels. One the entity defines itself is removed at once;
// otherwise the categories defining it for the entity's category are looked up, and a definition
// on a different category is removed only after a question. A key defined at neither level ends
// the method without a message.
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
    // For an entity filed in Knights, a field defined on Knights is removed without asking, while
    // one whose first defining category is People, above it, brings up the question.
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

// Hands a property of the current entity to the category it is filed in. An entity without a
// category has no receiver, so nothing happens. The question comes first because the other
// entities of that category gain the property too, and No is the default button.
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

// Looks for two things, properties used by a single entity and categories that have a twin, and
// opens the wizard if either is found. The tidying follows after the wizard is accepted and the
// backup is made, through one call that gets both the answers and the chosen merges.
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
    // Both lists are moved into the wizard and must not be read after this line.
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

// The actions run long after they are registered, so each checks m_workspace again at that time.
// The menu callback adds no entry when there is no workspace or no current entity.
void MainWindow::registerCodexCommands()
{
    // The commands that lean on the window itself (a backup first, the
    // timeline redrawn); the codex module defines the others.
    const auto anyEntity = [this] { return !m_currentEntity.isNull(); };
    setCommand(QStringLiteral("codex.editEntityStates"), [this] {
        if (m_workspace)
            editEntityStates();
    });
    // anyEntity reads m_currentEntity each time it is called, so the answer follows the selection
    // and not the state at registration.
    m_commands.setEnabledWhen(QStringLiteral("codex.editEntityStates"), anyEntity);
    setCommand(QStringLiteral("codex.tidyUpProperties"), [this] {
        if (m_workspace)
            tidyUpProperties();
    });
    m_commands.defineMenu(QString::fromLatin1(codex::aiExclusionMenuId), [this](QMenu &menu) {
        if (m_workspace && !m_currentEntity.isNull())
            addAiExclusionAction(&menu, m_currentEntity);
    });
}

// Edits the values the current entity holds at different times. The dialog is offered the keys of
// the entity's effective fields and starts from its present entries; on acceptance the whole list
// is set in one operation, replacing single edits with one step.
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
    // The timeline panel may not exist, hence the test; when it does, it is redrawn so that it
    // agrees with the new entries.
    if (m_timelinePanel)
        m_timelinePanel->refresh();
}

// Looks an object up in the project and the mounted libraries and returns it if it may be edited,
// otherwise nullptr. Only the read-only case shows readOnlyText; a null or unknown id ends
// silently. Callers can simply return on nullptr, and they do not own the pointer they get.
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

// Built anew on every request from what is selected, so that its entries
// always match the selection; a right click on an item selects it first.
void MainWindow::showCodexContextMenu(const QPoint &pos)
{
    if (!m_workspace)
        return;
    // indexAt() takes a position in the viewport's coordinates, which is why the same point is
    // mapped to the screen through the viewport below and not through the tree.
    const QModelIndex hit = m_codexTree->indexAt(pos);
    const bool onItem = hit.isValid();
    // The selection has to change before the menu is filled, because the codex commands act on the
    // current entity or category. A click on empty space leaves the selection alone.
    if (onItem)
        m_codexTree->setCurrentIndex(hit);
    QMenu menu(this);
    fillCodexContextMenu(menu, onItem);
    menu.exec(m_codexTree->viewport()->mapToGlobal(pos));
}

// Picks between two menu definitions by id; the entries themselves come from m_commands, so a new
// entry belongs there and not here.
void MainWindow::fillCodexContextMenu(QMenu &menu, bool onItem)
{
    m_commands.fillMenu(QString::fromLatin1(onItem ? codex::itemMenuId : codex::emptyMenuId), menu);
}

void MainWindow::showRefusal(const QString &title, const core::foundation::Error &error)
{
    QMessageBox::information(this, title, error.message());
}

core::entity::Entity *MainWindow::currentEntityObject() const
{
    if (!m_workspace || m_currentEntity.isNull())
        return nullptr;
    return m_workspace->project().objectAs<core::entity::Entity>(m_currentEntity);
}

void MainWindow::applyCodexOrder(const std::vector<app::entity::CodexOrderEntry> &entries)
{
    if (app::entity::reorderCodex(m_workspace->undoStack(), m_workspace->project(), entries))
        selectInCodexTree(m_currentEntity, m_currentCategory);
}

// Handles a drop of either kind of item. A non-null entity decides the case: with entity E and
// parentCategory C, E is filed in C and the move ignores category and parentEntity. With a null
// entity, category is moved and both parent ids are passed on; when category is null as well,
// nothing happens.
void MainWindow::moveCodexItem(ContentId entity, CategoryId category, CategoryId parentCategory, ContentId parentEntity)
{
    core::project::Project &project = m_workspace->project();
    core::undo::UndoStack &stack = m_workspace->undoStack();
    // The tree offers only drops it accepts; one it refuses changes nothing.
    if (!entity.isNull()) {
        if (!app::entity::moveEntityToCategory(stack, project, entity, parentCategory))
            return;
    } else if (category.isNull()
        || !app::entity::moveCategory(stack, project, category, { parentCategory, parentEntity })) {
        return;
    }
    selectInCodexTree(entity, category);
    m_inspector->rebuild();
}

void MainWindow::showObjectVisibility(ContentId id)
{
    core::content::ContentObject *object = editableObject(
        id, tr("Visibility"), tr("This item is in a read-only library; its visibility can't be changed here."));
    // editableObject has already told the writer about a read-only item, so nullptr needs no
    // further message.
    if (!object)
        return;
    codex::ObjectVisibilityDialog dialog(object, m_workspace, this);
    dialog.exec();
}

// Asks for the opposite of the present state: a pinned object is unpinned, one that is not is
// pinned. The id need not be that of the current entity.
void MainWindow::toggleObjectPin(ContentId id)
{
    if (id.isNull())
        return;
    core::project::Project &project = m_workspace->project();
    if (const core::foundation::Result<void> pinned
        = app::content::setPinned(m_workspace->undoStack(), project, id, !project.isPinned(id));
        !pinned) {
        showRefusal(tr("Pin"), pinned.error());
        return;
    }
}

} // namespace iw::desktop::shell
