/*
 * Three list boxes mirror one category of the workspace's project, and each button or tick is
 * turned into a call on the app::entity operations. Only the workspace pointer and the category id
 * are held, so category() finds the category again whenever it is needed. Edits run the same path:
 * read the key or the ticks from a list, call the operation, show a refusal in a message box, or
 * else refill what changed and emit categoryEdited. The m_updating flag separates ticks set by the
 * fill methods from ticks set by the user, and the two commit methods do nothing while it is on.
 */
#include "desktop/codex/categorypropertieseditor.h"

#include "desktop/codex/propertydialog.h"

#include "app/content/displayname.h"
#include "app/entity/categorymaintenance.h"
#include "app/entity/propertyoperations.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace iw::desktop::codex {

using core::taxonomy::Field;

namespace {

// Item role that holds a property's key. The visible text is a label, so the code that acts on a
// row reads this role and not the text.
constexpr int kKeyRole = Qt::UserRole + 1;

QLabel *hint(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// Passing the list to the item's constructor inserts the row at once and makes the list its owner.
// The data, flag and tick set afterwards therefore emit itemChanged, so callers must have
// m_updating on while they fill a list.
QListWidgetItem *tickableItem(QListWidget *list, const QString &text, const QString &key, bool ticked)
{
    auto *item = new QListWidgetItem(text, list);
    item->setData(kKeyRole, key);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    return item;
}

// Returns the keys in row order. Unticked rows are left out, so the result is the whole new set
// and not a difference from the old one: with rows a, b, c and only b unticked it returns a, c.
std::vector<QString> tickedKeys(const QListWidget *list)
{
    std::vector<QString> keys;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            keys.push_back(list->item(row)->data(kKeyRole).toString());
    }
    return keys;
}

bool contains(const std::vector<QString> &keys, const QString &key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

// The signals are connected before the closing refreshLists(), which runs here without a
// workspace. It hides the two inherited groups and disables the buttons until a category is set.
CategoryPropertiesEditor::CategoryPropertiesEditor(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);

    m_declaredGroup = new QGroupBox(tr("Declared here"));
    auto *declared = new QVBoxLayout(m_declaredGroup);
    declared->addWidget(hint(tr("Every entity in this category, and in every category beneath it, has these.")));
    m_declaredList = new QListWidget;
    m_declaredList->setAccessibleName(tr("Declared here"));
    declared->addWidget(m_declaredList);
    auto *buttons = new QHBoxLayout;
    m_addButton = new QPushButton(tr("Add…"));
    m_editButton = new QPushButton(tr("Edit…"));
    m_removeButton = new QPushButton(tr("Remove"));
    m_upButton = new QPushButton(tr("Up"));
    m_downButton = new QPushButton(tr("Down"));
    m_giveButton = new QPushButton(tr("Give to the entities using it…"));
    m_giveButton->setToolTip(tr("Take this property off the category and give it to each entity that has a value "
                                "for it, so those values stay visible while the rest of the category loses the empty "
                                "slot."));
    for (QPushButton *button : { m_addButton, m_editButton, m_removeButton, m_upButton, m_downButton, m_giveButton })
        buttons->addWidget(button);
    buttons->addStretch(1);
    declared->addLayout(buttons);

    m_takenThroughGroup = new QGroupBox(tr("Taken through the entity above"));
    auto *taken = new QVBoxLayout(m_takenThroughGroup);
    taken->addWidget(hint(tr("Nothing crosses from an entity unless you say so.")));
    m_takenThroughList = new QListWidget;
    m_takenThroughList->setAccessibleName(tr("Taken through the entity above"));
    taken->addWidget(m_takenThroughList);
    auto *takeRow = new QWidget;
    auto *takeLayout = new QHBoxLayout(takeRow);
    takeLayout->setContentsMargins(0, 0, 0, 0);
    auto *takeAll = new QPushButton(tr("Take all"));
    auto *takeNone = new QPushButton(tr("Take none"));
    takeLayout->addWidget(takeAll);
    takeLayout->addWidget(takeNone);
    takeLayout->addStretch(1);
    taken->addWidget(takeRow);

    m_droppedGroup = new QGroupBox(tr("Dropped"));
    auto *dropped = new QVBoxLayout(m_droppedGroup);
    m_droppedList = new QListWidget;
    m_droppedList->setAccessibleName(tr("Dropped"));
    dropped->addWidget(m_droppedList);
    dropped->addWidget(hint(tr("Inherited properties this category does not use. Dropping one hides it; values "
                               "already entered stay exactly where they are and come back the moment you untick "
                               "it.")));

    layout->addWidget(m_declaredGroup);
    layout->addWidget(m_takenThroughGroup);
    layout->addWidget(m_droppedGroup);
    layout->addStretch(1);

    connect(m_addButton, &QPushButton::clicked, this, &CategoryPropertiesEditor::addProperty);
    connect(m_editButton, &QPushButton::clicked, this, &CategoryPropertiesEditor::editProperty);
    connect(m_removeButton, &QPushButton::clicked, this, &CategoryPropertiesEditor::removeProperty);
    connect(m_upButton, &QPushButton::clicked, this, [this] { moveProperty(-1); });
    connect(m_downButton, &QPushButton::clicked, this, [this] { moveProperty(1); });
    connect(m_giveButton, &QPushButton::clicked, this, &CategoryPropertiesEditor::giveToEntities);
    connect(m_declaredList, &QListWidget::currentRowChanged, this, &CategoryPropertiesEditor::updateButtons);
    connect(m_takenThroughList, &QListWidget::itemChanged, this, &CategoryPropertiesEditor::commitTakenThrough);
    connect(m_droppedList, &QListWidget::itemChanged, this, &CategoryPropertiesEditor::commitDropped);
    // Setting a tick emits itemChanged only if the state really changes, and each such change runs
    // commitTakenThrough. With three rows and one already ticked, "Take all" therefore commits
    // twice.
    const auto tickAll = [this](Qt::CheckState state) {
        for (int row = 0; row < m_takenThroughList->count(); ++row)
            m_takenThroughList->item(row)->setCheckState(state);
    };
    connect(takeAll, &QPushButton::clicked, this, [tickAll] { tickAll(Qt::Checked); });
    connect(takeNone, &QPushButton::clicked, this, [tickAll] { tickAll(Qt::Unchecked); });
    refreshLists();
}

// The category id is cleared because it belongs to the project of the previous workspace. Call
// this before setCategory; in the other order the category just chosen would be lost.
void CategoryPropertiesEditor::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    m_categoryId = core::foundation::CategoryId();
    refreshLists();
}

void CategoryPropertiesEditor::setCategory(core::foundation::CategoryId id)
{
    m_categoryId = id;
    refreshLists();
}

// Returns null without a workspace or when the taxonomy has no category for the id, so callers
// test the result before they use it. A non-null result also proves that m_workspace is set.
const core::taxonomy::Category *CategoryPropertiesEditor::category() const
{
    return m_workspace ? m_workspace->project().taxonomy().category(m_categoryId) : nullptr;
}

// Empty when no declared row is current. The methods that act on a chosen property take that as
// their signal to do nothing.
QString CategoryPropertiesEditor::currentKey() const
{
    const QListWidgetItem *item = m_declaredList->currentItem();
    return item ? item->data(kKeyRole).toString() : QString();
}

// Up and Down stay enabled on the first and last row, because only the presence of a selection is
// tested here. moveProperty itself turns away a step past either end.
void CategoryPropertiesEditor::updateButtons()
{
    const bool exists = category() != nullptr;
    const bool chosen = exists && !currentKey().isEmpty();
    m_addButton->setEnabled(exists);
    for (QPushButton *button : { m_editButton, m_removeButton, m_upButton, m_downButton, m_giveButton })
        button->setEnabled(chosen);
}

void CategoryPropertiesEditor::refreshLists()
{
    // Filling the tickable lists emits itemChanged for every row. Without the flag each of those
    // would be committed as a user's edit, with the list only partly filled.
    m_updating = true;
    fillDeclared();
    fillTakenThrough();
    fillDropped();
    m_updating = false;
    // Needed even though currentRowChanged is connected: going from no category to one without a
    // selected row changes no current row, yet Add must become available.
    updateButtons();
}

void CategoryPropertiesEditor::fillDeclared()
{
    // Must be read before clear(), which drops the current item. The key is matched again below,
    // so the selection follows its property to a new row, and nothing is selected if the property
    // is gone.
    const QString remembered = currentKey();
    m_declaredList->clear();
    const core::taxonomy::Category *shown = category();
    m_declaredGroup->setTitle(shown ? tr("Declared on “%1”").arg(shown->name()) : tr("Declared here"));
    if (!shown)
        return;
    for (const Field &field : shown->fields()) {
        QString text = tr("%1  (%2)").arg(field.label(), core::taxonomy::fieldTypeName(field.type()));
        // Fixed is tested first, so a field that is both fixed and required shows only its fixed
        // value.
        if (field.isFixed())
            text += tr("  — fixed: %1").arg(field.fixedValue());
        else if (field.isRequired())
            text += tr("  — required");
        auto *item = new QListWidgetItem(text, m_declaredList);
        item->setData(kKeyRole, field.key());
        if (field.key() == remembered)
            m_declaredList->setCurrentItem(item);
    }
}

// Applies only to a category that hangs under an entity; for others the group is hidden. Every
// effective field of that entity is offered, and a tick marks the keys the category already takes.
void CategoryPropertiesEditor::fillTakenThrough()
{
    m_takenThroughList->clear();
    const core::taxonomy::Category *shown = category();
    if (!shown || shown->parentEntityId().isNull()) {
        m_takenThroughGroup->hide();
        return;
    }
    m_takenThroughGroup->show();
    const core::project::Project &project = m_workspace->project();
    // The cast gives null both when the project has no such object and when the object is not an
    // entity. The list then stays empty.
    const auto *above = dynamic_cast<const core::entity::Entity *>(project.object(shown->parentEntityId()));
    if (!above)
        return;
    m_takenThroughGroup->setTitle(tr("Taken through “%1”").arg(above->name()));
    for (const Field &field : project.effectiveFields(above))
        tickableItem(m_takenThroughList, field.label(), field.key(), contains(shown->inheritedKeys(), field.key()));
}

// Lists what reaches the category from above, whether or not it is dropped, so that a dropped
// property can be unticked again. Here a tick means left out, the reverse of the taken-through
// list.
void CategoryPropertiesEditor::fillDropped()
{
    m_droppedList->clear();
    const core::taxonomy::Category *shown = category();
    if (!shown) {
        m_droppedGroup->hide();
        return;
    }
    const core::project::Project &project = m_workspace->project();
    std::vector<Field> inheritable;
    // An entity above takes precedence over a parent category, and only the keys taken through it
    // count. If it has a, b and c, and the category takes a and c, the list shows a and c; if c is
    // excluded, only c is ticked. A category with neither kind of parent has nothing to drop, and
    // the group is hidden.
    if (!shown->parentEntityId().isNull()) {
        if (const auto *above = dynamic_cast<const core::entity::Entity *>(project.object(shown->parentEntityId()))) {
            for (const Field &field : project.effectiveFields(above)) {
                if (contains(shown->inheritedKeys(), field.key()))
                    inheritable.push_back(field);
            }
        }
    } else if (!shown->parentId().isNull()) {
        inheritable = project.taxonomy().effectiveFields(shown->parentId());
    }
    m_droppedGroup->setVisible(!inheritable.empty());
    for (const Field &field : inheritable)
        tickableItem(m_droppedList, field.label(), field.key(), contains(shown->excludedKeys(), field.key()));
}

// Blocks in a modal message box on refusal. Callers return on false, so a refused change neither
// refills the lists nor emits categoryEdited.
bool CategoryPropertiesEditor::accepted(const QString &title, const core::foundation::Result<void> &outcome)
{
    if (outcome)
        return true;
    QMessageBox::information(this, title, outcome.message());
    return false;
}

void CategoryPropertiesEditor::commitTakenThrough()
{
    if (m_updating || !category())
        return;
    if (!accepted(tr("Inherited Properties"),
            app::entity::setInheritedProperties(
                m_workspace->undoStack(), m_workspace->project(), m_categoryId, tickedKeys(m_takenThroughList))))
        return;
    // Only the dropped list is refilled, since its rows depend on the keys just taken. The
    // taken-through list is the sender of the signal being handled, and clearing it here would
    // delete the item whose change is still being reported. The flag keeps the refill from running
    // commitDropped.
    m_updating = true;
    fillDropped();
    m_updating = false;
    Q_EMIT categoryEdited();
}

// Nothing is refilled on success: the ticks already show the new state, and neither of the other
// two fill methods reads the excluded keys.
void CategoryPropertiesEditor::commitDropped()
{
    if (m_updating || !category())
        return;
    if (!accepted(tr("Dropped Properties"),
            app::entity::setDroppedProperties(
                m_workspace->undoStack(), m_workspace->project(), m_categoryId, tickedKeys(m_droppedList))))
        return;
    Q_EMIT categoryEdited();
}

// A delta of -1 moves the property up and 1 moves it down. Steps past either end are ignored: with
// three rows, row 2 and delta 1 give 3, which is more than the last index 2.
void CategoryPropertiesEditor::moveProperty(int delta)
{
    const QString key = currentKey();
    const int row = m_declaredList->currentRow();
    if (key.isEmpty() || !m_workspace || row < 0 || row + delta < 0 || row + delta > m_declaredList->count() - 1)
        return;
    if (!accepted(tr("Move Property"),
            app::entity::moveCategoryProperty(
                m_workspace->undoStack(), m_workspace->project(), m_categoryId, key, row + delta)))
        return;
    refreshLists();
    // The row was read before the refill, so row + delta is the position just asked for. Selecting
    // it lets repeated clicks on Up or Down carry the same property along.
    m_declaredList->setCurrentRow(row + delta);
    Q_EMIT categoryEdited();
}

// The category pointer is used only before the dialog opens. After exec(), which runs its own
// event loop, the work goes through m_categoryId instead.
void CategoryPropertiesEditor::addProperty()
{
    const core::taxonomy::Category *shown = category();
    if (!shown)
        return;
    core::project::Project &project = m_workspace->project();
    PropertyDialog dialog(QString(), shown->name(), this);
    dialog.setTargetCategories(app::entity::categoryPaths(project));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const Field entered = dialog.field();
    // The dialog supplies a label, and the key is worked out from it and the category. An empty
    // key ends the addition with no change made.
    const QString key = app::entity::resolvePropertyKey(project, m_categoryId, nullptr, entered.label());
    if (key.isEmpty())
        return;
    // The field is built anew because the resolved key has to replace the one in the dialog's
    // field; options and flags are then copied over one by one.
    Field field(key, entered.label(), entered.type());
    field.setOptions(entered.options());
    // Fixed and required are treated as alternatives: a fixed field gets its value and no required
    // flag, and any other field gets the required flag and no fixed value.
    if (entered.isFixed()) {
        field.setFixed(true);
        field.setFixedValue(entered.fixedValue());
    } else {
        field.setRequired(entered.isRequired());
    }
    if (!accepted(tr("New Property"),
            app::entity::setCategoryProperty(m_workspace->undoStack(), project, m_categoryId, field)))
        return;
    refreshLists();
    Q_EMIT categoryEdited();
}

// Needs a key that the category itself still declares. Unlike addProperty, it hands the dialog's
// field on whole and resolves no key of its own.
void CategoryPropertiesEditor::editProperty()
{
    const core::taxonomy::Category *shown = category();
    const QString key = currentKey();
    const Field *current = shown && !key.isEmpty() ? shown->field(key) : nullptr;
    if (!current)
        return;
    core::project::Project &project = m_workspace->project();
    PropertyDialog dialog(QString(), shown->name(), this);
    dialog.setTargetCategories(app::entity::categoryPaths(project));
    dialog.setField(*current);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The result carries a migration record, so it does not fit accepted(), which takes
    // Result<void>. The refusal is shown by hand in the same way.
    const core::foundation::Result<app::entity::FieldValueMigration> edited
        = app::entity::editCategoryProperty(m_workspace->undoStack(), project, m_categoryId, dialog.field());
    if (!edited) {
        QMessageBox::information(this, tr("Edit Property"), edited.message());
        return;
    }
    refreshLists();
    Q_EMIT categoryEdited();
}

void CategoryPropertiesEditor::removeProperty()
{
    const QString key = currentKey();
    if (key.isEmpty() || !m_workspace)
        return;
    // No is the default button, so pressing Enter at once keeps the property.
    const auto answer = QMessageBox::question(this, tr("Remove Property"),
        tr("Remove “%1” from this category?\n\nEvery entity in it, and in every category beneath it, loses the slot. "
           "Values already entered are kept — but nothing will show them. Undo puts the property back with its data.")
            .arg(key),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    if (!accepted(tr("Remove Property"),
            app::entity::removeCategoryProperty(m_workspace->undoStack(), m_workspace->project(), m_categoryId, key)))
        return;
    refreshLists();
    Q_EMIT categoryEdited();
}

// Replaces one category-wide property by one on each entity that uses it. The entities are looked
// up first so that the question can name them; the operation itself receives only the category and
// the key.
void CategoryPropertiesEditor::giveToEntities()
{
    const QString key = currentKey();
    if (key.isEmpty() || !m_workspace)
        return;
    core::project::Project &project = m_workspace->project();
    QStringList names;
    for (const core::foundation::ContentId id : app::entity::entitiesUsingProperty(project, m_categoryId, key))
        names.append(app::content::displayName(project.object(id)));
    // With no user of the property the action amounts to a plain removal, and the question says
    // so. In the other text arg() gets both strings in one call, so a "%2" inside the key is not
    // mistaken for the place of the names.
    const QString question = names.isEmpty()
        ? tr("No entity has a value for “%1”, so nothing would receive it and the property would simply be "
             "removed.\n\nGo ahead?")
              .arg(key)
        : tr("Give “%1” to %2?\n\nEach keeps the value it already has, and the property becomes theirs alone. Every "
             "other entity in the category loses the empty slot.")
              .arg(key, names.join(QStringLiteral(", ")));
    const auto answer = QMessageBox::question(
        this, tr("Give to the Entities Using It"), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // Only success or failure of the result is used here; the ids it carries are not read.
    const core::foundation::Result<std::vector<core::foundation::ContentId>> given
        = app::entity::demoteCategoryProperty(m_workspace->undoStack(), project, m_categoryId, key);
    if (!given) {
        QMessageBox::information(this, tr("Give to the Entities Using It"), given.message());
        return;
    }
    refreshLists();
    Q_EMIT categoryEdited();
}

} // namespace iw::desktop::codex
