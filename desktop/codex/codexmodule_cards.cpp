// The codex inspector in its dock and the module's answers to its requests:
// everything that changes property definitions seen from an entity, its
// lifespan and states over time, Tidy Up Properties and the one-time offer
// to move properties down after a project is opened.

#include "desktop/codex/codexmodule.h"

#include "app/entity/duplicatecategories.h"
#include "app/entity/entityoperations.h"
#include "app/entity/propertymigration.h"
#include "app/entity/propertyoperations.h"
#include "app/events/projectevents.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "desktop/codex/codexcards.h"
#include "desktop/codex/entitylifespandialog.h"
#include "desktop/codex/entitystatetimelinedialog.h"
#include "desktop/codex/propertycleanupwizard.h"
#include "desktop/codex/propertymigrationdialog.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/frame/windowcommands.h"

#include <QtCore/QDebug>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>

#include <algorithm>
#include <utility>

namespace iw::desktop::codex {

using core::foundation::CategoryId;
using core::foundation::ContentId;

namespace {

// The ids must be sorted ascending, since the lookup is a binary search; in an unsorted list a
// present id can be missed. A null id never matches, so an empty selection is not taken for a
// changed object.
bool listsId(const std::vector<ContentId> &ids, ContentId id)
{
    return !id.isNull() && std::binary_search(ids.begin(), ids.end(), id);
}

} // namespace

// Turns each of the inspector's signals into a command, an undoable operation or a navigation
// step. Most connections name the inspector as their context object, so they end with it although
// their lambdas capture the module.
QWidget *CodexModule::createInspector()
{
    // The member is a QPointer: once the widget is destroyed it reads null by itself, which is why
    // the other methods test it before use.
    m_inspector = new CodexInspector;
    m_inspector->setWorkspace(context().workspace());
    frame::NavigationService *navigation = &context().navigation();
    // Captures the navigation service rather than the module, and the service is also the
    // receiver, so the connection ends when either it or the inspector goes.
    const auto show = [navigation](ContentId id) { navigation->showObject(id); };
    QObject::connect(m_inspector, &CodexInspector::sourceActivated, navigation, show);
    QObject::connect(m_inspector, &CodexInspector::mediaActivated, navigation, show);
    QObject::connect(m_inspector, &CodexInspector::lifespanRequested, m_inspector, [this] { editEntityLifespan(); });
    QObject::connect(m_inspector, &CodexInspector::addFieldRequested, m_inspector,
        [this] { context().commands().run(QStringLiteral("codex.newField")); });
    QObject::connect(m_inspector, &CodexInspector::removeFieldRequested, m_inspector,
        [this](const QString &key) { removeField(key); });
    QObject::connect(m_inspector, &CodexInspector::promoteFieldRequested, m_inspector,
        [this](const QString &key) { promoteField(key); });
    // The operation is aimed at the entity the inspector shows, not at the tree's current row,
    // because the key came from the inspector's own list.
    QObject::connect(
        m_inspector, &CodexInspector::moveFieldRequested, m_inspector, [this](const QString &key, int delta) {
            showOutcome(tr("Move Property"),
                app::entity::moveEntityProperty(
                    workspace().undoStack(), workspace().project(), m_inspector->entityId(), key, delta));
        });
    QObject::connect(m_inspector, &CodexInspector::moveFieldBeforeRequested, m_inspector,
        [this](const QString &key, const QString &beforeKey) { moveFieldBefore(key, beforeKey); });
    // An operation asks for the inspector to show its change at once.
    QObject::connect(
        navigation, &frame::NavigationService::codexRedrawRequested, m_inspector, [this] { rebuildInspector(); });
    // What the window makes current in the codex (its tree's row, an entity
    // of a library) is shown here.
    QObject::connect(
        navigation, &frame::NavigationService::codexShown, m_inspector, [this](ContentId entity, CategoryId category) {
            // A category is shown only when no entity comes with it. An entity given together with
            // a category wins, and two null ids go to setEntity as a null entity.
            if (entity.isNull() && !category.isNull())
                m_inspector->setCategory(category);
            else
                m_inspector->setEntity(entity);
        });
    // Must come after m_inspector is set: without an inspector followEvents records the event
    // source but connects nothing.
    followEvents(context().workspace());
    return m_inspector;
}

CodexInspector *CodexModule::inspector() const
{
    return m_inspector;
}

void CodexModule::commitEdits()
{
    // Does nothing when the inspector has not been built or is already destroyed.
    if (m_inspector)
        m_inspector->commitPendingEdits();
}

// Can be called again at any time: it connects once per event source and drops the connections to
// the former one. The handlers only raise m_inspectorStale, and catchUpInspector does the drawing,
// so several events in one turn cost a single redraw.
void CodexModule::followEvents(app::workspace::Workspace *workspace)
{
    QObject *events = workspace ? &workspace->events() : nullptr;
    // The same source is not enough to stop here. If the workspace was bound before the inspector
    // existed, m_followedEvents already matches but the connection list is empty, and the call
    // from createInspector has to go on and connect.
    if (events == m_followedEvents && (!events || !m_eventConnections.empty()))
        return;
    // The exchange leaves the member empty before the new connections are pushed, so a handle that
    // was disconnected is never kept beside a live one.
    for (const QMetaObject::Connection &connection : std::exchange(m_eventConnections, {}))
        QObject::disconnect(connection);
    m_followedEvents = events;
    if (!workspace || !m_inspector)
        return;
    app::events::ProjectEvents *followed = &workspace->events();
    m_eventConnections.push_back(QObject::connect(followed, &app::events::ProjectEvents::objectsChanged, m_inspector,
        [this](const app::events::ObjectChanges &changes) {
            // Compares with the tree's current entity, read when the event arrives rather than
            // when the connection was made. A null current entity matches none of the three lists.
            const ContentId shown = currentEntity();
            if (listsId(changes.added, shown) || listsId(changes.changed, shown) || listsId(changes.removed, shown))
                m_inspectorStale = true;
        }));
    m_eventConnections.push_back(
        QObject::connect(followed, &app::events::ProjectEvents::categoriesChanged, m_inspector, [this] {
            // This handler looks at no list of ids, so any category change marks the inspector
            // when an entity or a category is current. An entity is included because part of its
            // fields is defined by categories.
            if (!currentEntity().isNull() || !currentCategory().isNull())
                m_inspectorStale = true;
        }));
}

void CodexModule::catchUpInspector(const std::vector<ContentId> *renamed)
{
    // The flag is taken down before the other checks. A redraw skipped below for the focus is
    // therefore not made up later on its own; it takes another event to raise the flag again.
    if (!std::exchange(m_inspectorStale, false) || !m_inspector)
        return;
    // A change the inspector made itself, with the focus in one of its
    // fields, is shown there already; a rebuild would take the field away
    // from the writer.
    const QWidget *focus = QApplication::focusWidget();
    // isAncestorOf does not count the widget itself, so only focus in one of the inspector's
    // children holds the redraw back.
    if (focus && m_inspector->isAncestorOf(focus))
        return;
    // The lighter relabel is enough only when the current entity is among the ids whose name alone
    // changed. With no list, or with another entity in it, the whole inspector is rebuilt. The
    // list must be sorted, as listsId requires.
    if (renamed && listsId(*renamed, currentEntity()))
        m_inspector->relabel();
    else
        m_inspector->rebuild();
}

// Draws at once, wherever the focus is, and leaves m_inspectorStale as it stands, so a following
// catchUpInspector may draw again.
void CodexModule::rebuildInspector() const
{
    if (m_inspector)
        m_inspector->rebuild();
}

void CodexModule::moveFieldBefore(const QString &key, const QString &beforeKey)
{
    // This is public and also called by the self test, so it checks for itself what a request from
    // the inspector already implies: an inspector that exists, and a workspace to change.
    if (!context().workspace() || !m_inspector)
        return;
    showOutcome(tr("Move Property"),
        app::entity::moveEntityPropertyBefore(
            workspace().undoStack(), workspace().project(), m_inspector->entityId(), key, beforeKey));
}

void CodexModule::projectOpened()
{
    if (!context().workspace())
        return;
    core::project::Project &project = workspace().project();
    if (!app::entity::shouldOfferPropertyMigration(project))
        return;
    // Planned once, before the dialog: the moves the writer is shown, the moves applied and the
    // moves listed in the closing report are the same ones.
    const app::entity::PropertyMigrationPlan plan = app::entity::planPropertyMigration(project);
    // The answer is kept with the project; a save that fails leaves it
    // modified, and the writer is told.
    PropertyMigrationDialog offer(plan, false, dialogParent());
    if (offer.exec() != QDialog::Accepted) {
        // A refusal is recorded through the undo stack too. If recording fails, the error is shown
        // and the project is not saved.
        if (const core::foundation::Result<void> declined
            = app::entity::declinePropertyMigration(workspace().undoStack(), project);
            !declined) {
            showRefusal(tr("Tidy Properties"), declined.error());
            return;
        }
        context().saveProjectQuietly();
        return;
    }
    // Moving definitions is only done with a backup behind it; without one
    // nothing is applied or recorded, so the offer comes again next time.
    if (!context().backUpProject())
        return;
    // On failure the method stops before the save, the redraw and the report, so the report
    // appears only for moves that were made.
    if (const core::foundation::Result<void> migrated
        = app::entity::migrateProperties(workspace().undoStack(), project, plan.moves);
        !migrated) {
        showRefusal(tr("Tidy Properties"), migrated.error());
        return;
    }
    context().saveProjectQuietly();
    rebuildInspector();
    PropertyMigrationDialog report(plan, true, dialogParent());
    report.exec();
}

void CodexModule::editEntityLifespan()
{
    if (!context().workspace() || !m_inspector)
        return;
    core::project::Project &project = workspace().project();
    // The cast gives null both for an id the project does not find and for an object that is not
    // an entity; either way no dialog opens.
    auto *entity = dynamic_cast<core::entity::Entity *>(project.object(m_inspector->entityId()));
    if (!entity)
        return;
    EntityLifespanDialog dialog(project.calendar(), dialogParent());
    dialog.setInstants(entity->birthInstant(), entity->deathInstant());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Each end is optional on its own, so an instant of 0 remains distinct from no instant at all.
    const std::optional<qint64> born = dialog.bornInstant();
    const std::optional<qint64> died = dialog.diedInstant();
    showOutcome(
        tr("Lifespan"), app::entity::setEntityLifespan(workspace().undoStack(), project, entity->id(), born, died));
}

// Looks for the definition on the entity first and on its categories second. A key defined in both
// places is handled as the entity's own, without a question.
void CodexModule::removeField(const QString &key)
{
    core::entity::Entity *entity = currentEntityObject();
    if (!entity)
        return;
    const std::vector<core::taxonomy::Field> &own = entity->ownFields();
    const bool ownField
        = std::any_of(own.begin(), own.end(), [&key](const core::taxonomy::Field &f) { return f.key() == key; });
    if (ownField) {
        showOutcome(tr("Remove Field"),
            app::entity::removeEntityProperty(workspace().undoStack(), workspace().project(), entity->id(), key));
        return;
    }
    core::taxonomy::Taxonomy &taxonomy = workspace().project().taxonomy();
    const std::vector<CategoryId> defining = taxonomy.categoriesDefiningField(entity->categoryId(), key);
    // Neither the entity nor a category defines the key, so there is nothing to take off.
    if (defining.empty())
        return;
    // Taking a property off a category higher up changes every category
    // beneath it: the writer is asked first.
    const core::taxonomy::Category *root = taxonomy.category(defining.front());
    // The first category listed decides. If it is the entity's own category, the removal goes
    // ahead unasked; if the entity is in “Smiths” and the first one is “People”, the question
    // names “People”.
    if (root && root->id() != entity->categoryId()) {
        const core::taxonomy::Field *field = root->field(key);
        const QString label = field ? field->label() : key;
        // Both placeholders are filled by one arg call, so a label that itself contains “%2” is
        // not replaced a second time. No is the default button, and any answer but Yes changes
        // nothing.
        const auto answer = QMessageBox::question(dialogParent(), tr("Remove Field"),
            tr("“%1” is defined on the category “%2”, which this entity's category inherits from.\n\nRemoving it "
               "takes the field off “%2” and every category beneath it. Values already entered are kept, and Undo "
               "puts the field back.")
                .arg(label, root->name()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
    }
    showOutcome(tr("Remove Field"),
        app::entity::removeEntityProperty(workspace().undoStack(), workspace().project(), entity->id(), key));
}

void CodexModule::promoteField(const QString &key)
{
    const core::entity::Entity *entity = currentEntityObject();
    if (!entity)
        return;
    const core::taxonomy::Category *category = workspace().project().taxonomy().category(entity->categoryId());
    // An entity whose category cannot be found has nothing to give the property to.
    if (!category)
        return;
    const auto answer = QMessageBox::question(dialogParent(), tr("Give to Category"),
        tr("Give “%1” to the category “%2”?\n\nEvery entity in it — and in every category beneath it — gains the "
           "property. None of them gains a value: only “%3” has one, and it keeps it.")
            .arg(key, category->name(), entity->name()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    showOutcome(tr("Give to Category"),
        app::entity::promoteEntityProperty(workspace().undoStack(), workspace().project(), entity->id(), key));
}

// Needs a workspace, which it uses without checking. The order is search, wizard, backup, change:
// cancelling the wizard or failing to back up leaves the project as it was.
void CodexModule::tidyUpProperties()
{
    core::project::Project &project = workspace().project();
    std::vector<app::entity::SingleUseProperty> candidates = app::entity::findSingleUseProperties(project);
    std::vector<app::entity::DuplicateCategoryGroup> groups = app::entity::findDuplicateCategories(project);
    if (candidates.empty() && groups.empty()) {
        QMessageBox::information(dialogParent(), tr("Tidy Up Properties"),
            tr("Every property in this project is used by two or more entities, and no category has a twin, so "
               "there is nothing here that needs a decision."));
        return;
    }
    // The two lists are moved into the wizard and must not be read after this; what follows uses
    // only the wizard's answers and chosen merges.
    PropertyCleanupWizard wizard(context().workspace(), std::move(candidates), std::move(groups), dialogParent());
    if (wizard.exec() != QDialog::Accepted)
        return;
    // Nothing is changed without a fresh backup to go back to.
    if (!context().backUpProject())
        return;
    showOutcome(tr("Tidy Up Properties"),
        app::entity::tidyUpProperties(workspace().undoStack(), project, wizard.answers(), wizard.chosenMerges()));
}

void CodexModule::editEntityStates()
{
    core::project::Project &project = workspace().project();
    auto *entity = dynamic_cast<core::entity::Entity *>(project.object(currentEntity()));
    if (!entity)
        return;
    QStringList keys;
    // Collects the keys of the fields in effect for this entity, so the dialog is given inherited
    // ones as well as its own.
    for (const core::taxonomy::Field &field : project.effectiveFields(entity))
        keys << field.key();
    EntityStateTimelineDialog dialog(project.calendar(), keys, dialogParent());
    dialog.setEntries(entity->timedValues());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The timeline follows the entity's change by itself, on the next turn
    // of the event loop.
    showOutcome(tr("State Over Time"),
        app::entity::setEntityTimedValues(workspace().undoStack(), project, entity->id(), dialog.entries()));
}

bool CodexModule::selfTest()
{
    if (!context().workspace() || !m_inspector) {
        qWarning().noquote() << "selftest: the codex inspector was never built";
        return false;
    }
    // The second test runs only if the first passes. Both add fixtures to the open project and do
    // not take them out again.
    return selfTestFieldDrop() && selfTestEntityOwnProperty();
}

bool CodexModule::selfTestFieldDrop()
{
    core::project::Project &project = workspace().project();
    core::taxonomy::Taxonomy &taxonomy = project.taxonomy();
    const auto textField = [](const char *key, const char *label) {
        return core::taxonomy::Field(
            QString::fromLatin1(key), QString::fromLatin1(label), core::taxonomy::FieldType::text);
    };
    // “summary” is defined on both the ancestor and the category, so the reordering is tried with
    // an inherited field that is redefined lower down, not just with plain ones.
    core::taxonomy::Category ancestor(CategoryId::create(), QStringLiteral("Selftest Ancestor"));
    ancestor.setField(textField("summary", "Summary"));
    ancestor.setField(textField("heritage", "Heritage"));
    core::taxonomy::Category category(CategoryId::create(), QStringLiteral("Selftest Category"));
    category.setParentId(ancestor.id());
    category.setField(textField("summary", "Summary"));
    category.setField(textField("trade", "Trade"));
    category.setField(textField("literate", "Literate"));
    // The id is copied now because the category is moved from when it is added; the entity's id is
    // copied early for the same reason.
    const CategoryId categoryId = category.id();
    taxonomy.addCategory(std::move(ancestor));
    taxonomy.addCategory(std::move(category));

    auto entity
        = std::make_unique<core::entity::Entity>(ContentId::create(), categoryId, QStringLiteral("Selftest Entity"));
    entity->setValue(QStringLiteral("summary"), QStringLiteral("A value long enough to wrap."));
    const ContentId entityId = entity->id();
    project.addObject(std::move(entity));
    project.addObject(std::make_unique<core::document::Document>(
        ContentId::create(), core::document::DocumentKind::prose, QStringLiteral("Selftest Document")));
    // The fixtures went in behind the undo stack's back: the views learn of
    // them before the entity is looked for in the codex tree.
    workspace().events().catchUp();
    context().navigation().showObject(entityId);
    // If navigation did not bring the entity into the inspector, it is set directly. The check
    // below thus tests the inspector and not the navigation, and moveFieldBefore needs the entity
    // there, since it works on whatever the inspector holds.
    if (m_inspector->entityId() != entityId)
        m_inspector->setEntity(entityId);
    if (m_inspector->entityId() != entityId) {
        qWarning().noquote() << "selftest: the entity inspector did not take the entity shown";
        return false;
    }
    qInfo().noquote() << "selftest: the entity inspector shows the entity chosen";

    const std::vector<core::taxonomy::Field> before = taxonomy.effectiveFields(categoryId);
    moveFieldBefore(QStringLiteral("literate"), QStringLiteral("trade"));
    const std::vector<core::taxonomy::Field> after = taxonomy.effectiveFields(categoryId);
    // The fields should end in trade, literate before the move and in literate, trade after it, so
    // the last but one must now be “literate”. With four fields that is index 2. Equal sizes rule
    // out a field lost or doubled by the move.
    if (before.size() == after.size() && after.size() >= 2
        && after[after.size() - 2].key() == QStringLiteral("literate")) {
        qInfo().noquote() << "selftest: a dropped field reorders its category";
        return true;
    }
    qWarning().noquote() << "selftest: dropping a field before another one did not reorder it";
    return false;
}

bool CodexModule::selfTestEntityOwnProperty()
{
    core::project::Project &project = workspace().project();
    // This category defines no fields, so the label searched for below can come only from the
    // field set on the entity itself.
    core::taxonomy::Category holdings(CategoryId::create(), QStringLiteral("Selftest Holdings"));
    const CategoryId holdingsId = holdings.id();
    project.taxonomy().addCategory(std::move(holdings));
    auto keep
        = std::make_unique<core::entity::Entity>(ContentId::create(), holdingsId, QStringLiteral("Selftest Keep"));
    keep->setOwnFields({ core::taxonomy::Field(
        QStringLiteral("selftestBlade"), QStringLiteral("Selftest Blade"), core::taxonomy::FieldType::text) });
    keep->setValue(QStringLiteral("selftestBlade"), QStringLiteral("Oathkeeper"));
    const ContentId keepId = keep->id();
    project.addObject(std::move(keep));
    m_inspector->setEntity(keepId);
    // Searches all nested labels for the exact label text. The key “selftestBlade” and the value
    // “Oathkeeper” are spelled differently, so showing just one of those does not pass.
    for (const QLabel *label : m_inspector->findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("Selftest Blade")) {
            qInfo().noquote() << "selftest: the inspector shows an entity's own property";
            return true;
        }
    }
    qWarning().noquote() << "selftest: the inspector does not show a property the entity holds itself";
    return false;
}

} // namespace iw::desktop::codex
