/*
 * Edits the project's continuity rules as a table with one rule per row. addRow() spreads a rule
 * over text cells and combo boxes, for the stored rules at the start and for a default rule when
 * Add Rule is pressed; accepted() does the reverse, gathering the rows into a new list. What the
 * cells do not show travels as item data: the rule's id on the name cell, the entity's id and the
 * comparison's number in their combo boxes. The project is changed only on OK, through
 * setContinuityRules() with the undo stack.
 */
#include "desktop/timeline/continuityrulesdialog.h"

#include "app/timeline/continuityoperations.h"
#include "app/workspace/workspace.h"
#include "core/calendar/calendar.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/timeline/timelinerecords.h"
#include "desktop/timeline/timelinetabledialogs.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUuid>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <algorithm>
#include <memory>
#include <set>

namespace iw::desktop::timeline {

using core::foundation::ContentId;
using core::timeline::ContinuityComparison;
using core::timeline::ContinuityRule;

namespace {

// Table columns in display order. The header labels and the column count of 6 in the constructor
// follow this order, so a new column has to be added in all three places.
enum Column { nameColumn = 0, entityColumn, fieldColumn, requirementColumn, valueColumn, yearColumn };

// The requirement phrases, by the comparison's value.
const char *const kRequirements[] = {
    QT_TRANSLATE_NOOP("ManageContinuityRulesDialog", "must be"),
    QT_TRANSLATE_NOOP("ManageContinuityRulesDialog", "must not be"),
    QT_TRANSLATE_NOOP("ManageContinuityRulesDialog", "must contain"),
    QT_TRANSLATE_NOOP("ManageContinuityRulesDialog", "must not contain"),
    QT_TRANSLATE_NOOP("ManageContinuityRulesDialog", "must be less than"),
    QT_TRANSLATE_NOOP("ManageContinuityRulesDialog", "must be at most"),
    QT_TRANSLATE_NOOP("ManageContinuityRulesDialog", "must be greater than"),
    QT_TRANSLATE_NOOP("ManageContinuityRulesDialog", "must be at least"),
    QT_TRANSLATE_NOOP("ManageContinuityRulesDialog", "must be empty"),
    QT_TRANSLATE_NOOP("ManageContinuityRulesDialog", "must be non-empty"),
    QT_TRANSLATE_NOOP("ManageContinuityRulesDialog", "must be one of"),
};

} // namespace

ManageContinuityRulesDialog::ManageContinuityRulesDialog(app::workspace::Workspace *workspace, QWidget *parent)
    : QDialog(parent), m_workspace(workspace)
{
    setWindowTitle(tr("Continuity Rules"));
    resize(760, 380);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(
        tr("Assert facts about your world that the timeline validator checks: an entity's field must relate to a "
           "value — equal it, contain it, be above or below it (numeric), be one of a set, or be empty. For “must be "
           "one of”, separate the allowed values with a vertical bar (e.g. King|Queen). Leave “From year” blank to "
           "check the field's current value, or set it to check the value as of that story year. Violations appear "
           "in the Conflicts dock."));
    label->setWordWrap(true);
    layout->addWidget(label);
    m_table = new QTableWidget(0, 6);
    m_table->setAccessibleName(tr("Continuity rules"));
    m_table->setHorizontalHeaderLabels(
        { tr("Name"), tr("Entity"), tr("Field"), tr("Requirement"), tr("Value"), tr("From year") });
    m_table->horizontalHeader()->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(valueColumn, QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_table, 1);
    auto *add = new QPushButton(tr("Add Rule"));
    auto *remove = new QPushButton(tr("Remove"));
    auto *row = new QHBoxLayout;
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);

    for (const ContinuityRule &rule : workspace->project().continuityRules())
        addRow(rule);
    connect(add, &QPushButton::clicked, this, [this] { addRow(ContinuityRule {}); });
    connect(remove, &QPushButton::clicked, this, [this] { removeCurrentRow(m_table); });
    // In this class the name accepted means the method below, which hides the signal of QDialog.
    // It closes the dialog itself once the rules are stored; code that wants the signal has to
    // write QDialog::accepted.
    connect(buttons, &QDialogButtonBox::accepted, this, &ManageContinuityRulesDialog::accepted);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ManageContinuityRulesDialog::~ManageContinuityRulesDialog() = default;

void ManageContinuityRulesDialog::addRow(const ContinuityRule &rule)
{
    const core::project::Project &project = m_workspace->project();
    std::vector<std::pair<QString, QString>> entities; // name, id text
    // Field keys of all entities together; the set drops repeats and keeps them in order for the
    // list.
    std::set<QString> keys;
    for (const ContentId id : project.objectIds()) {
        if (const auto *entity = project.objectAs<core::entity::Entity>(id)) {
            entities.emplace_back(entity->name(), id.toString());
            for (const auto &[key, value] : entity->values())
                keys.insert(key);
        }
    }
    std::stable_sort(entities.begin(), entities.end(),
        [](const auto &a, const auto &b) { return QString::localeAwareCompare(a.first, b.first) < 0; });

    const int row = m_table->rowCount();
    m_table->insertRow(row);
    auto *name = new QTableWidgetItem(rule.name);
    // The id is kept out of sight on the name cell, so a renamed rule is still the same rule when
    // accepted() reads it back.
    name->setData(Qt::UserRole, rule.id);
    m_table->setItem(row, nameColumn, name);

    auto *entity = new QComboBox;
    entity->setAccessibleName(tr("Entity"));
    for (const auto &[entityName, id] : entities)
        entity->addItem(entityName, id);
    if (!rule.entityId.isNull()) {
        // An id that no listed entity has gets an entry of its own. Without it the box would stay
        // on the first entity, and OK would quietly move the rule to that one.
        const int index = entity->findData(rule.entityId.toString());
        if (index >= 0) {
            entity->setCurrentIndex(index);
        } else {
            entity->addItem(tr("(entity not in project)"), rule.entityId.toString());
            entity->setCurrentIndex(entity->count() - 1);
        }
    }
    m_table->setCellWidget(row, entityColumn, entity);

    auto *field = new QComboBox;
    field->setAccessibleName(tr("Field"));
    field->setEditable(true);
    for (const QString &key : keys)
        field->addItem(key);
    // Adding keys has put the first one in the edit box, so the rule's own key is set last. An
    // empty key blanks the box, and accepted() skips such a row.
    field->setCurrentText(rule.fieldKey);
    m_table->setCellWidget(row, fieldColumn, field);

    auto *requirement = new QComboBox;
    requirement->setAccessibleName(tr("Requirement"));
    // The position in the table of phrases serves as the comparison's number, so the order there
    // must match the values of ContinuityComparison.
    for (int value = 0; value < static_cast<int>(std::size(kRequirements)); ++value)
        requirement->addItem(QCoreApplication::translate("ManageContinuityRulesDialog", kRequirements[value]), value);
    // findData() answers -1 for a comparison without a phrase; max() turns that into entry 0, the
    // first phrase.
    requirement->setCurrentIndex(std::max(0, requirement->findData(static_cast<int>(rule.comparison))));
    m_table->setCellWidget(row, requirementColumn, requirement);

    m_table->setItem(row, valueColumn, new QTableWidgetItem(rule.value));
    // Only the year of the instant is shown; a rule without an instant gets a blank cell, which
    // reads back as none.
    const QString year = rule.instant ? QString::number(project.calendar().fromInstant(*rule.instant).year) : QString();
    m_table->setItem(row, yearColumn, new QTableWidgetItem(year));
}

void ManageContinuityRulesDialog::accepted()
{
    core::project::Project &project = m_workspace->project();
    std::vector<ContinuityRule> rules;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const auto *entity = qobject_cast<const QComboBox *>(m_table->cellWidget(row, entityColumn));
        const auto *field = qobject_cast<const QComboBox *>(m_table->cellWidget(row, fieldColumn));
        const auto *requirement = qobject_cast<const QComboBox *>(m_table->cellWidget(row, requirementColumn));
        // An unfinished row, with no entity or no field, is left out without a message, so it is
        // not among the rules that OK stores.
        if (!entity || !field || !requirement || entity->currentData().toString().isEmpty()
            || field->currentText().trimmed().isEmpty())
            continue;
        ContinuityRule rule;
        const QTableWidgetItem *name = m_table->item(row, nameColumn);
        rule.id = name ? name->data(Qt::UserRole).toString() : QString();
        // A row whose rule came without an id gets a new one here; the others keep theirs.
        if (rule.id.isEmpty())
            rule.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        rule.name = name ? name->text() : QString();
        rule.entityId = ContentId::fromString(entity->currentData().toString());
        rule.fieldKey = field->currentText().trimmed();
        rule.comparison = static_cast<ContinuityComparison>(requirement->currentData().toInt());
        const QTableWidgetItem *value = m_table->item(row, valueColumn);
        rule.value = value ? value->text() : QString();
        const QTableWidgetItem *yearItem = m_table->item(row, yearColumn);
        bool isYear = false;
        // isYear stays false for blank text and for anything that is not a whole number, and the
        // rule then gets no instant here. The text 1200 becomes the instant of { 1200, 1, 1, 0, 0
        // }, the start of that year.
        const int year = yearItem ? yearItem->text().toInt(&isYear, 10) : 0;
        if (isYear)
            rule.instant = project.calendar().toInstant(core::calendar::CalendarDate { year, 1, 1, 0, 0 });
        rules.push_back(std::move(rule));
    }
    // The list goes over as a whole, in table order. On failure the message is shown and the
    // dialog stays open with the rows as they were typed.
    const core::foundation::Result<bool> set
        = app::timeline::setContinuityRules(project, m_workspace->undoStack(), rules);
    if (!set) {
        QMessageBox::warning(this, windowTitle(), set.message());
        return;
    }
    accept();
}

} // namespace iw::desktop::timeline
