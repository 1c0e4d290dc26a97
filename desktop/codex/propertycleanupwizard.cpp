/*
 * Asks what to do with rarely used properties and duplicate categories, and hands back the choices
 * without applying them. Each question has a table row with an answer combo and a target combo
 * that refillWhere fills to suit the answer; each duplicate group has a checkable list item.
 * Changes pass through answerChanged or straight to updateStatus, which renews the summary and the
 * Apply button. The caller reads answers and chosenMerges, which find their data by row number in
 * m_questions and m_groups, so neither the rows nor the lists may be reordered.
 */
#include "desktop/codex/propertycleanupwizard.h"

#include "app/content/displayname.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <algorithm>
#include <numeric>

namespace iw::desktop::codex {

using app::entity::PropertyCleanupKind;
using core::foundation::CategoryId;
using core::foundation::ContentId;

namespace {

// Used as table column indexes, so the order must match the header labels.
enum Column { categoryColumn, propertyColumn, usersColumn, answerColumn, whereColumn };

// Table items are editable by default; clearing the flag keeps the writer from typing over the
// descriptive cells.
QTableWidgetItem *fixedItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

PropertyCleanupWizard::PropertyCleanupWizard(app::workspace::Workspace *workspace,
    std::vector<app::entity::SingleUseProperty> questions, std::vector<app::entity::DuplicateCategoryGroup> groups,
    QWidget *parent)
    : QDialog(parent), m_workspace(workspace), m_questions(std::move(questions)), m_groups(std::move(groups))
{
    // While this flag is set, answerChanged and updateStatus return at once. The status label and
    // Apply button are created near the end of the constructor, so updateStatus must not run its
    // body before then.
    m_populating = true;
    setWindowTitle(tr("Tidy Up Properties"));
    setMinimumWidth(900);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(8);

    // Built even when there are no questions, because updateStatus and answers read its row count;
    // with zero rows their loops simply do nothing.
    m_table = new QTableWidget(int(m_questions.size()), 5, this);
    m_applyToAllBox = new QCheckBox(tr("Use my next choice for every property still unanswered"), this);
    if (!m_questions.empty()) {
        auto *intro = new QLabel(
            tr("These properties are used by no more than one entity each. Most of them come from an older way of "
               "adding a property, which put it on the whole category rather than on the thing you were looking "
               "at.\n\nDecide what each should be. Nothing is chosen for you, and anything you leave unanswered is "
               "left exactly as it is."));
        intro->setWordWrap(true);
        layout->addWidget(intro);
        m_table->setHorizontalHeaderLabels(
            { tr("Category"), tr("Property"), tr("Used by"), tr("What should happen"), tr("Where") });
        m_table->verticalHeader()->hide();
        m_table->setSelectionMode(QAbstractItemView::NoSelection);
        m_table->setFixedHeight(380);
        m_table->horizontalHeader()->setSectionResizeMode(propertyColumn, QHeaderView::Stretch);
        m_table->horizontalHeader()->setSectionResizeMode(answerColumn, QHeaderView::ResizeToContents);
        m_table->horizontalHeader()->setSectionResizeMode(whereColumn, QHeaderView::ResizeToContents);
        layout->addWidget(m_table, 1);
        m_applyToAllBox->setToolTip(tr("A project this size is not worth answering one row at a time when the "
                                       "answer is the same for all of them."));
        layout->addWidget(m_applyToAllBox);
    } else {
        m_table->hide();
        m_applyToAllBox->hide();
    }
    for (int row = 0; row < int(m_questions.size()); ++row) {
        const app::entity::SingleUseProperty &question = m_questions[std::size_t(row)];
        m_table->setItem(row, categoryColumn, fixedItem(question.categoryName));
        m_table->setItem(row, propertyColumn, fixedItem(question.fieldLabel));
        m_table->setItem(row, usersColumn,
            fixedItem(question.users.empty() ? tr("nobody") : tr("%n entity(s)", nullptr, int(question.users.size()))));
        auto *answer = new QComboBox;
        // The position in this list is cast to PropertyCleanupKind in refillWhere and answers, so
        // the choices must keep the order of that enum's values. Index 0 means unanswered.
        answer->addItems({ tr("— choose —"), tr("Remove it"), tr("Keep on a category"), tr("Keep on one entity") });
        // Connected after the choices are added, since filling an empty combo moves its index from
        // -1 to 0 and would signal a change.
        connect(answer, &QComboBox::currentIndexChanged, this, [this, row] { answerChanged(row); });
        m_table->setCellWidget(row, answerColumn, answer);
        m_table->setCellWidget(row, whereColumn, new QComboBox);
        // Both combos must already be in the row, as refillWhere fetches them from the table. With
        // the answer still at index 0 it leaves the target combo empty and disabled.
        refillWhere(row);
    }

    if (!m_groups.empty()) {
        auto *merges = new QWidget;
        auto *mergeLayout = new QVBoxLayout(merges);
        mergeLayout->setContentsMargins(0, 0, 0, 0);
        mergeLayout->setSpacing(4);
        auto *label = new QLabel(
            tr("These are one category written two ways, so their entities are split between them. Merging keeps the "
               "one holding more, gives it every property the other declared, and moves the rest across. Nothing you "
               "have written is lost, but the second category goes."));
        label->setWordWrap(true);
        mergeLayout->addWidget(label);
        m_mergeList = new QListWidget;
        m_mergeList->setFixedHeight(120);
        for (const app::entity::DuplicateCategoryGroup &group : m_groups) {
            // Adds up every count but the first, which belongs to the category that stays: counts
            // of 12, 3 and 2 give 5 entities to move. The std::min keeps the start within range,
            // so an empty list gives 0.
            const int moving = std::accumulate(
                group.entityCounts.begin() + std::min<std::ptrdiff_t>(1, std::ssize(group.entityCounts)),
                group.entityCounts.end(), 0);
            auto *item
                = new QListWidgetItem(tr("%1 — %2 categories to merge into one, %3 entities move")
                                          .arg(group.name, QString::number(group.ids.size()), QString::number(moving)),
                    m_mergeList);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        // Connected after the items are set up, so only later changes, such as the writer's ticks,
        // reach updateStatus.
        connect(m_mergeList, &QListWidget::itemChanged, this, &PropertyCleanupWizard::updateStatus);
        mergeLayout->addWidget(m_mergeList);
        layout->addWidget(merges);
    }

    m_statusLabel = new QLabel;
    m_statusLabel->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_statusLabel);
    auto *buttons = new QDialogButtonBox;
    m_applyButton = buttons->addButton(tr("Apply"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Not Now"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_populating = false;
    // The first real update: it sets the opening summary and leaves Apply disabled, since nothing
    // is answered or ticked yet.
    updateStatus();
}

PropertyCleanupWizard::~PropertyCleanupWizard() = default;

// Yields null for a row outside the table or a cell without a combo.
QComboBox *PropertyCleanupWizard::answerCombo(int row) const
{
    return qobject_cast<QComboBox *>(m_table->cellWidget(row, answerColumn));
}

QComboBox *PropertyCleanupWizard::whereCombo(int row) const
{
    return qobject_cast<QComboBox *>(m_table->cellWidget(row, whereColumn));
}

void PropertyCleanupWizard::refillWhere(int row)
{
    QComboBox *answer = answerCombo(row);
    QComboBox *where = whereCombo(row);
    if (!answer || !where)
        return;
    where->clear();
    const app::entity::SingleUseProperty &question = m_questions[std::size_t(row)];
    // Rebuilding from the current answer drops the targets of the previous one, so a category id
    // can't be left behind when the answer changes to an entity.
    const auto kind = PropertyCleanupKind(answer->currentIndex());
    const core::project::Project *project = m_workspace ? &m_workspace->project() : nullptr;
    if (kind == PropertyCleanupKind::KeepOnCategory && project) {
        // Categories are offered in the order of the chain, and the first one found becomes the
        // current entry. The id travels as text in the item data, where answers picks it up.
        for (const CategoryId id : question.categoryChain) {
            if (const core::taxonomy::Category *category = project->taxonomy().category(id))
                where->addItem(category->name(), id.toString());
        }
        where->setEnabled(true);
    } else if (kind == PropertyCleanupKind::KeepOnEntity && project) {
        // Names and ids are sorted as pairs so that each name keeps its own id. The comparison
        // follows the locale, and entities with equal names keep the order they came in.
        std::vector<std::pair<QString, QString>> entities;
        for (const ContentId id : app::entity::cleanupEntityChoices(*project, question))
            entities.emplace_back(app::content::displayName(project->object(id)), id.toString());
        std::stable_sort(entities.begin(), entities.end(),
            [](const auto &a, const auto &b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
        for (const auto &[name, id] : entities)
            where->addItem(name, id);
        if (!question.users.empty()) {
            const int user = where->findText(app::content::displayName(project->object(question.users.front())));
            if (user >= 0)
                where->setCurrentIndex(user);
        }
        where->setEnabled(true);
    } else {
        where->setEnabled(false);
    }
}

// Refreshes the targets of the changed row and, if the box is ticked, copies the answer to the
// rows still unanswered. With four rows of which the second is answered, choosing "Remove it" in
// the first also sets the third and fourth; the second keeps its own answer.
void PropertyCleanupWizard::answerChanged(int row)
{
    if (m_populating)
        return;
    refillWhere(row);
    const int chosen = answerCombo(row)->currentIndex();
    // Going back to "choose" is not an answer, so it isn't spread to other rows.
    if (m_applyToAllBox->isChecked() && chosen != 0) {
        // Each setCurrentIndex below signals answerChanged for its row. The flag stops those
        // nested calls, which would otherwise start the same spreading again and update the status
        // once per row.
        m_populating = true;
        for (int other = 0; other < m_table->rowCount(); ++other) {
            if (answerCombo(other)->currentIndex() == 0) {
                answerCombo(other)->setCurrentIndex(chosen);
                // Needed because the flag has silenced the row's own handler. Every row gets
                // targets from its own question, so the kind of answer is shared but not the
                // category or entity.
                refillWhere(other);
            }
        }
        m_populating = false;
    }
    // Runs after the flag is cleared, or it would return without doing anything.
    updateStatus();
}

void PropertyCleanupWizard::updateStatus()
{
    if (m_populating)
        return;
    const int rows = m_table->rowCount();
    int unanswered = 0;
    for (int row = 0; row < rows; ++row)
        unanswered += answerCombo(row)->currentIndex() == 0 ? 1 : 0;
    int merges = 0;
    // The list exists only when there are duplicate groups, so the pointer is tested before the
    // count.
    for (int item = 0; m_mergeList && item < m_mergeList->count(); ++item)
        merges += m_mergeList->item(item)->checkState() == Qt::Checked ? 1 : 0;
    QString text;
    if (rows > 0) {
        text = unanswered > 0 ? tr("%n still unanswered — they will be left exactly as they are.", nullptr, unanswered)
                              : tr("All %n answered.", nullptr, rows);
    }
    if (merges > 0) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += tr("%n categories to merge.", nullptr, merges);
    }
    m_statusLabel->setText(text);
    // One answer or one ticked merge is enough. With 4 rows and 3 unanswered, 4 - 3 = 1 enables
    // the button; with all 4 unanswered it takes a merge.
    m_applyButton->setEnabled(rows - unanswered > 0 || merges > 0);
}

// Returns one entry per answered row, in table order. Rows left at "choose" are left out, which is
// how the caller knows not to touch them.
std::vector<app::entity::PropertyCleanupAnswer> PropertyCleanupWizard::answers() const
{
    std::vector<app::entity::PropertyCleanupAnswer> result;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const int index = answerCombo(row)->currentIndex();
        if (index <= 0)
            continue;
        const app::entity::SingleUseProperty &question = m_questions[std::size_t(row)];
        app::entity::PropertyCleanupAnswer answer;
        answer.categoryId = question.categoryId;
        answer.fieldKey = question.fieldKey;
        answer.kind = PropertyCleanupKind(index);
        // The target is the id text that refillWhere stored. It is turned into a category or
        // entity id according to the kind, and a removal leaves both target fields at their
        // defaults.
        const QString target = whereCombo(row)->currentData().toString();
        if (answer.kind == PropertyCleanupKind::KeepOnCategory)
            answer.targetCategory = CategoryId::fromString(target);
        else if (answer.kind == PropertyCleanupKind::KeepOnEntity)
            answer.targetEntity = ContentId::fromString(target);
        result.push_back(answer);
    }
    return result;
}

std::vector<app::entity::DuplicateCategoryGroup> PropertyCleanupWizard::chosenMerges() const
{
    std::vector<app::entity::DuplicateCategoryGroup> chosen;
    for (int item = 0; m_mergeList && item < m_mergeList->count(); ++item) {
        if (m_mergeList->item(item)->checkState() == Qt::Checked)
            chosen.push_back(m_groups[std::size_t(item)]);
    }
    return chosen;
}

} // namespace iw::desktop::codex
