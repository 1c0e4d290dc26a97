/*
 * Asks how to merge one entity into another, or how to split a new one off it, and carries out the
 * answer. Each constructor reads the project once to fill its widgets; the operation itself waits
 * for accept, which passes the source id and the choices to mergeEntities or splitEntity along
 * with the workspace's undo stack. On success the resulting id is stored before the dialog closes
 * as accepted; on failure the message is shown and the dialog closes as rejected.
 */
#include "desktop/codex/entitymergesplitdialogs.h"

#include "app/entity/entityoperations.h"
#include "app/entity/entityreferences.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace iw::desktop::codex {

using core::foundation::ContentId;

namespace {

// Null without a workspace, and also when the id belongs to an object that is not an entity, as
// the cast then fails. Both constructors carry on with a general wording in place of the name.
const core::entity::Entity *entityIn(const app::workspace::Workspace *workspace, ContentId id)
{
    return workspace ? dynamic_cast<const core::entity::Entity *>(workspace->project().object(id)) : nullptr;
}

QLabel *wrapped(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

MergeEntitiesDialog::MergeEntitiesDialog(ContentId source, app::workspace::Workspace *workspace, QWidget *parent)
    : QDialog(parent), m_sourceId(source), m_workspace(workspace)
{
    setWindowTitle(tr("Merge Entity"));
    resize(420, 380);
    auto *layout = new QVBoxLayout(this);
    const core::entity::Entity *entity = entityIn(m_workspace, source);
    const QString name = entity && !entity->name().isEmpty() ? entity->name() : tr("this entity");
    layout->addWidget(
        wrapped(tr("“%1” will be merged into the entity you choose, then deleted. Its references move to that entity.")
                    .arg(name)));
    layout->addWidget(new QLabel(tr("Merge into:")));
    m_targetCombo = new QComboBox;
    m_targetCombo->setAccessibleName(tr("Merge into:"));
    // Gathered apart from the combo box so that they can be sorted by name first. The id goes
    // along as text and accept parses it back, so two entities of the same name stay distinct.
    std::vector<std::pair<QString, QString>> targets;
    std::vector<app::entity::ObjectReference> references;
    if (m_workspace) {
        const core::project::Project &project = m_workspace->project();
        for (const ContentId id : project.objectIds()) {
            const auto *candidate = dynamic_cast<const core::entity::Entity *>(project.object(id));
            if (candidate && id != source)
                targets.emplace_back(candidate->name().isEmpty() ? tr("(unnamed)") : candidate->name(), id.toString());
        }
        references = app::entity::findEntityReferences(project, source);
    }
    // Equal names keep the order in which the project lists their ids.
    std::stable_sort(targets.begin(), targets.end(),
        [](const auto &a, const auto &b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
    for (const auto &[shown, id] : targets)
        m_targetCombo->addItem(shown, id);
    layout->addWidget(m_targetCombo);
    layout->addWidget(
        wrapped(references.empty() ? tr("Nothing else refers to this entity.")
                                   : tr("%n reference(s) will be updated:", nullptr, int(references.size()))));
    if (!references.empty()) {
        auto *list = new QListWidget;
        list->setSelectionMode(QAbstractItemView::NoSelection);
        for (const app::entity::ObjectReference &reference : references) {
            // Both texts go in with one call: with chained calls, a “%2” inside the holder's name
            // would be replaced too.
            list->addItem(QStringLiteral("%1 — %2").arg(
                reference.holderName.isEmpty() ? tr("(untitled)") : reference.holderName, reference.place));
        }
        layout->addWidget(list, 1);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // With no workspace, or no other entity in the project, there is no target and only Cancel is
    // left.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(m_targetCombo->count() > 0);
    connect(buttons, &QDialogButtonBox::accepted, this, &MergeEntitiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

MergeEntitiesDialog::~MergeEntitiesDialog() = default;

// Closes as accepted only once the merge has gone through. A missing workspace ends as a rejection
// without any message, and m_mergedInto is set on success alone.
void MergeEntitiesDialog::accept()
{
    const ContentId target = ContentId::fromString(m_targetCombo->currentData().toString());
    if (!m_workspace) {
        reject();
        return;
    }
    if (const core::foundation::Result<void> merged
        = app::entity::mergeEntities(m_workspace->undoStack(), m_workspace->project(), m_sourceId, target);
        !merged) {
        QMessageBox::information(this, tr("Merge Entities"), merged.message());
        reject();
        return;
    }
    m_mergedInto = target;
    QDialog::accept();
}

SplitEntityDialog::SplitEntityDialog(ContentId source, app::workspace::Workspace *workspace, QWidget *parent)
    : QDialog(parent), m_sourceId(source), m_workspace(workspace)
{
    setWindowTitle(tr("Split Entity"));
    resize(400, 400);
    auto *layout = new QVBoxLayout(this);
    const core::entity::Entity *entity = entityIn(m_workspace, source);
    const QString name = entity && !entity->name().isEmpty() ? entity->name() : tr("Entity");
    layout->addWidget(wrapped(tr("Create a new entity carrying some of “%1”’s data. “%1” is kept; you then divide "
                                 "its references between the two by hand.")
                                  .arg(name)));
    layout->addWidget(new QLabel(tr("New entity name:")));
    m_nameEdit = new QLineEdit(tr("%1 (copy)").arg(name));
    m_nameEdit->setAccessibleName(tr("New entity name:"));
    layout->addWidget(m_nameEdit);
    layout->addWidget(new QLabel(tr("Field values to copy:")));
    m_fieldList = new QListWidget;
    m_fieldList->setAccessibleName(tr("Field values to copy:"));
    // An entity found here proves there is a workspace, as entityIn gives null without one;
    // m_workspace is therefore used unchecked below.
    if (entity) {
        for (const core::taxonomy::Field &field : m_workspace->project().effectiveFields(entity)) {
            if (!entity->hasValue(field.key()))
                continue;
            // The row shows the label, or the key when the label is empty. accept reads the key
            // from the item's data and never the shown text, so fields with equal labels are not
            // confused.
            auto *item = new QListWidgetItem(field.label().isEmpty() ? field.key() : field.label(), m_fieldList);
            item->setData(Qt::UserRole, field.key());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
    layout->addWidget(m_fieldList, 1);
    m_copyDatesBox = new QCheckBox(tr("Copy birth/death dates"));
    // Either date is enough to offer the box. With neither it is hidden and unticked, so accept
    // passes false for it.
    const bool dated = entity && (entity->birthInstant() || entity->deathInstant());
    m_copyDatesBox->setChecked(dated);
    m_copyDatesBox->setVisible(dated);
    layout->addWidget(m_copyDatesBox);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &SplitEntityDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

SplitEntityDialog::~SplitEntityDialog() = default;

// An empty name, or one of blanks alone, is the one case that keeps the dialog open, so that it
// can be corrected. A missing workspace or a failed split closes it as rejected.
void SplitEntityDialog::accept()
{
    const QString name = m_nameEdit->text().trimmed();
    if (name.isEmpty()) {
        QMessageBox::information(this, tr("Split Entity"), tr("Please enter a name for the new entity."));
        return;
    }
    // Keys keep the order of the list. With every box unticked this stays empty and the split is
    // still asked for.
    QStringList keys;
    for (int row = 0; row < m_fieldList->count(); ++row) {
        if (m_fieldList->item(row)->checkState() == Qt::Checked)
            keys.append(m_fieldList->item(row)->data(Qt::UserRole).toString());
    }
    if (!m_workspace) {
        reject();
        return;
    }
    const core::foundation::Result<ContentId> created = app::entity::splitEntity(
        m_workspace->undoStack(), m_workspace->project(), m_sourceId, name, keys, m_copyDatesBox->isChecked());
    if (!created) {
        QMessageBox::information(this, tr("Split Entity"), created.message());
        reject();
        return;
    }
    m_createdId = *created;
    QDialog::accept();
}

} // namespace iw::desktop::codex
