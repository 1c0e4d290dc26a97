/*
 * Lays out the project search window, reports what was typed as plain values and shows matches as
 * a two-level tree. No search runs here: the buttons emit signals, and a listener reads
 * findOptions, replaceText and scope, then answers through setResults or setStatus. Each match row
 * stores its document id and occurrence number as item data. activateItem reads these two values
 * back and emits them in matchActivated, so both methods must agree on the roles they use.
 */
#include "desktop/manuscript/projectfindreplacedialog.h"

#include "desktop/theme/dialoglayout.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace iw::desktop::manuscript {

// The widgets are created without a parent; the dialog takes them over through the layouts. The
// connections come after every widget exists, because they join pairs of them.
ProjectFindReplaceDialog::ProjectFindReplaceDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Find in Project"));
    setModal(false);
    setWindowFlag(Qt::Tool, true);

    m_findEdit = new QLineEdit;
    m_findEdit->setPlaceholderText(tr("Find"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setAccessibleName(tr("Find"));
    m_replaceEdit = new QLineEdit;
    m_replaceEdit->setPlaceholderText(tr("Replace with"));
    m_replaceEdit->setClearButtonEnabled(true);
    m_replaceEdit->setAccessibleName(tr("Replace with"));
    m_matchCaseBox = new QCheckBox(tr("Match case"));
    m_matchCaseBox->setToolTip(tr("Match upper/lower case exactly"));
    m_wholeWordBox = new QCheckBox(tr("Whole word"));
    m_wholeWordBox->setToolTip(tr("Match whole words only"));
    m_regexBox = new QCheckBox(tr("Regex"));
    m_regexBox->setToolTip(tr("Interpret the search as a regular expression; the replacement may use \\1, \\2, … "
                              "backreferences"));
    m_scopeCombo = new QComboBox;
    // The order of the entries is the value scope() returns, so moving or inserting one changes
    // what a listener reads. Filling the empty combo selects entry 0.
    m_scopeCombo->addItems({ tr("Whole project"), tr("Current section and below"), tr("Current document") });
    m_scopeCombo->setToolTip(tr("Which documents to search"));
    m_scopeCombo->setAccessibleName(tr("Scope"));
    m_results = new QTreeWidget;
    m_results->setColumnCount(1);
    m_results->setHeaderHidden(true);
    // With uniform heights the view measures one row instead of each, which matters with thousands
    // of matches.
    m_results->setUniformRowHeights(true);
    m_results->setAccessibleName(tr("Search results"));
    m_statusLabel = new QLabel;
    m_statusLabel->setWordWrap(true);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->addWidget(new QLabel(tr("Find:")), 0, 0);
    grid->addWidget(m_findEdit, 0, 1);
    grid->addWidget(new QLabel(tr("Replace:")), 1, 0);
    grid->addWidget(m_replaceEdit, 1, 1);
    grid->addWidget(new QLabel(tr("Scope:")), 2, 0);
    grid->addWidget(m_scopeCombo, 2, 1);
    grid->setColumnStretch(1, 1);

    auto *options = new QHBoxLayout;
    options->setSpacing(12);
    options->addWidget(m_matchCaseBox);
    options->addWidget(m_wholeWordBox);
    options->addWidget(m_regexBox);
    options->addStretch();

    m_findButton = new QPushButton(tr("Find"));
    m_findButton->setDefault(true);
    m_replaceAllButton = new QPushButton(tr("Replace All"));
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addWidget(m_findButton);
    actions->addWidget(m_replaceAllButton);
    actions->addWidget(m_statusLabel, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(options);
    layout->addLayout(actions);
    layout->addWidget(m_results, 1);
    layout->addWidget(buttons);
    theme::applyDialogMargins(layout);
    resize(640, 520);

    // A ticked regex box greys out the whole-word box but leaves its tick, so the earlier choice
    // comes back when regex is switched off.
    connect(m_regexBox, &QCheckBox::toggled, m_wholeWordBox, &QCheckBox::setDisabled);
    connect(m_findEdit, &QLineEdit::textChanged, this, &ProjectFindReplaceDialog::updateButtons);
    connect(m_findButton, &QPushButton::clicked, this, &ProjectFindReplaceDialog::findRequested);
    connect(m_findEdit, &QLineEdit::returnPressed, this, &ProjectFindReplaceDialog::findRequested);
    connect(m_replaceAllButton, &QPushButton::clicked, this, &ProjectFindReplaceDialog::replaceAllRequested);
    // The button box reports its Close button as a rejection.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    connect(m_results, &QTreeWidget::itemActivated, this, &ProjectFindReplaceDialog::activateItem);
    // No textChanged has arrived for the still empty field, so the first button state is set by
    // hand.
    updateButtons();
}

ProjectFindReplaceDialog::~ProjectFindReplaceDialog() = default;

void ProjectFindReplaceDialog::setFindText(const QString &text)
{
    if (!text.isEmpty())
        m_findEdit->setText(text);
    // With the text selected, the next key typed replaces a search kept from last time.
    m_findEdit->setFocus(Qt::OtherFocusReason);
    m_findEdit->selectAll();
}

app::markup::FindOptions ProjectFindReplaceDialog::findOptions() const
{
    app::markup::FindOptions options;
    options.pattern = m_findEdit->text();
    options.matchCase = m_matchCaseBox->isChecked();
    // With whole word ticked and then regex ticked, this gives false although the tick remains;
    // unticking regex gives true again.
    options.wholeWord = m_wholeWordBox->isChecked() && m_wholeWordBox->isEnabled();
    options.regularExpression = m_regexBox->isChecked();
    return options;
}

QString ProjectFindReplaceDialog::replaceText() const
{
    return m_replaceEdit->text();
}

int ProjectFindReplaceDialog::scope() const
{
    return m_scopeCombo->currentIndex();
}

QString ProjectFindReplaceDialog::status() const
{
    return m_statusLabel->text();
}

// Replaces the whole tree: one bold top row per document, one child row per match. Old items are
// deleted by the clear, so no pointer to them may be kept across this call. An empty result list
// leaves just the status line.
void ProjectFindReplaceDialog::setResults(
    const std::vector<app::document::DocumentMatches> &results, const QString &status)
{
    m_results->clear();
    // Thousands of rows: built off screen, added in one call.
    QList<QTreeWidgetItem *> items;
    items.reserve(static_cast<qsizetype>(results.size()));
    for (const app::document::DocumentMatches &entry : results) {
        const int count = static_cast<int>(entry.matches.size());
        auto *documentItem = new QTreeWidgetItem;
        // tr fills in %n before arg inserts the title, so a title containing "%n" stays as
        // written. The count also picks the plural form in a translation.
        documentItem->setText(0, tr("%1  (%n match(es))", nullptr, count).arg(entry.title));
        documentItem->setFirstColumnSpanned(true);
        QFont bold = documentItem->font(0);
        bold.setWeight(QFont::Bold);
        documentItem->setFont(0, bold);
        const QString idText = entry.documentId.toString();
        for (int occurrence = 0; occurrence < count; ++occurrence) {
            auto *matchItem = new QTreeWidgetItem(documentItem);
            // Runs of spaces, tabs and line breaks become one space, which keeps each match on a
            // single line as the uniform row height requires.
            matchItem->setText(0, entry.matches[static_cast<std::size_t>(occurrence)].lineText.simplified());
            matchItem->setData(0, Qt::UserRole, idText);
            // The occurrence counts from 0 within its own document: three matches give 0, 1 and 2,
            // and the next document starts at 0 again.
            matchItem->setData(0, Qt::UserRole + 1, occurrence);
        }
        items.append(documentItem);
    }
    // From here the tree owns the items and their children.
    m_results->addTopLevelItems(items);
    // Spanning and expansion are kept by the view, not by the item, so they take effect once the
    // items are in the tree.
    for (QTreeWidgetItem *item : std::as_const(items)) {
        item->setFirstColumnSpanned(true);
        item->setExpanded(true);
    }
    m_statusLabel->setText(status);
}

void ProjectFindReplaceDialog::setStatus(const QString &text)
{
    m_statusLabel->setText(text);
}

// Tests for emptiness without trimming, so a single space is a valid search. The replacement text
// is not looked at: an empty one does not hold Replace All back.
void ProjectFindReplaceDialog::updateButtons()
{
    const bool hasText = !m_findEdit->text().isEmpty();
    m_findButton->setEnabled(hasText);
    m_replaceAllButton->setEnabled(hasText);
}

void ProjectFindReplaceDialog::activateItem(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QVariant id = item->data(0, Qt::UserRole);
    // Document rows carry no id, so activating one ends here and emits nothing.
    if (!id.isValid())
        return;
    Q_EMIT matchActivated(
        core::foundation::ContentId::fromString(id.toString()), item->data(0, Qt::UserRole + 1).toInt());
}

} // namespace iw::desktop::manuscript
