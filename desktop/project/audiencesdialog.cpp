/*
 * Edits the project's audience names and the default for new content in widgets that act as a
 * working copy. Adding and removing change only m_list, after which refreshCombo() rebuilds the
 * default choice from it. The project is written by accepted() on OK, or by applyToExisting(),
 * which also changes existing content; both read the working copy through listedNames() and
 * chosenSet(). Cancel drops pending edits but does not take back an apply that has already gone
 * through.
 */
#include "desktop/project/audiencesdialog.h"

#include "app/content/audiencechange.h"
#include "app/project/audienceoperations.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <memory>
#include <set>
#include <vector>

namespace iw::desktop::project {

using app::content::AudienceChangeScope;

namespace {

// Turns the single choice into the set the operations expect: the "Everyone" row has an empty name
// and gives an empty set, meaning no restriction, while "Author" gives a set holding just that
// name.
std::set<QString> chosenSet(const QComboBox *combo)
{
    const QString name = combo->currentData().toString();
    return name.isEmpty() ? std::set<QString>() : std::set<QString> { name };
}

} // namespace

// The workspace is used right away to fill the list, so it must not be null.
ManageAudiencesDialog::ManageAudiencesDialog(app::workspace::Workspace *workspace, QWidget *parent)
    : QDialog(parent), m_workspace(workspace)
{
    setWindowTitle(tr("Manage Audiences"));
    resize(420, 400);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Audiences are the readerships you can hide or show content for.")));
    m_list = new QListWidget;
    m_list->setAccessibleName(tr("Audiences"));
    auto *add = new QPushButton(tr("Add…"));
    auto *remove = new QPushButton(tr("Remove"));
    auto *row = new QHBoxLayout;
    row->addWidget(m_list, 1);
    auto *column = new QVBoxLayout;
    column->addWidget(add);
    column->addWidget(remove);
    column->addStretch();
    row->addLayout(column);
    layout->addLayout(row, 1);
    layout->addWidget(new QLabel(tr("New content starts visible to:")));
    m_defaultCombo = new QComboBox;
    m_defaultCombo->setAccessibleName(tr("New content starts visible to:"));
    layout->addWidget(m_defaultCombo);
    auto *apply = new QPushButton(tr("Apply to All Existing Content…"));
    layout->addWidget(apply);
    auto *note = new QLabel(tr("Anything you leave unrestricted is visible to everyone, so it appears in every export. "
                               "Pick a default here — say “Author” — and new content starts restricted to it; you "
                               "then promote the parts a reader should see. Use the button to apply that to content "
                               "you have already written."));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);

    for (const QString &name : workspace->project().audiences())
        m_list->addItem(name);
    // Needs the filled list, because the combo's rows are copied from it.
    refreshCombo();

    connect(add, &QPushButton::clicked, this, &ManageAudiencesDialog::addAudience);
    connect(remove, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem *item = m_list->currentItem()) {
            // takeItem() passes ownership to the caller, so the item has to be deleted here.
            delete m_list->takeItem(m_list->row(item));
            refreshCombo();
        }
    });
    connect(apply, &QPushButton::clicked, this, &ManageAudiencesDialog::applyToExisting);
    // Connected to the dialog's own method instead of QDialog::accept(), so that a refused change
    // can keep the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &ManageAudiencesDialog::accepted);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ManageAudiencesDialog::~ManageAudiencesDialog() = default;

// Rebuilds the rows from the list and restores the choice by name, since row numbers shift when
// names are added or removed.
void ManageAudiencesDialog::refreshCombo()
{
    // Only the first fill takes the project's default: afterwards an empty
    // choice is the writer's explicit "Everyone", which an add or remove
    // keeps.
    QString remembered;
    // Zero rows occur only before the first fill, as every fill adds at least the "Everyone" row.
    if (m_defaultCombo->count() == 0) {
        const std::set<QString> &defaults = m_workspace->project().defaultAudiences();
        // The combo holds one name, so of several defaults the first in the set's sorted order is
        // shown.
        remembered = defaults.empty() ? QString() : *defaults.begin();
    } else {
        remembered = m_defaultCombo->currentData().toString();
    }
    // Clearing also drops the current data, so the choice must have been read by now.
    m_defaultCombo->clear();
    m_defaultCombo->addItem(tr("Everyone (no restriction)"), QString());
    for (int i = 0; i < m_list->count(); ++i)
        m_defaultCombo->addItem(m_list->item(i)->text(), m_list->item(i)->text());
    // Row 0 stands when the remembered name is gone. With Author and Editor listed and Editor
    // chosen, removing Author moves Editor from row 2 to row 1 and it stays chosen; removing
    // Editor leaves no match and selects "Everyone".
    int index = 0;
    for (int i = 0; i < m_defaultCombo->count(); ++i) {
        if (m_defaultCombo->itemData(i).toString() == remembered)
            index = i;
    }
    m_defaultCombo->setCurrentIndex(index);
}

void ManageAudiencesDialog::addAudience()
{
    bool confirmed = false;
    const QString name
        = QInputDialog::getText(this, tr("Add Audience"), tr("Name:"), QLineEdit::Normal, QString(), &confirmed)
              .trimmed();
    // The name is trimmed before this test, so spaces alone add nothing.
    if (!confirmed || name.isEmpty())
        return;
    // A name already listed is dropped silently. The comparison is exact, so "Author" and "author"
    // count as two audiences.
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->text() == name)
            return;
    }
    m_list->addItem(name);
    refreshCombo();
}

// Gives the names in the order they are shown, including edits not yet stored in the project.
std::vector<QString> ManageAudiencesDialog::listedNames() const
{
    std::vector<QString> names;
    for (int i = 0; i < m_list->count(); ++i)
        names.push_back(m_list->item(i)->text());
    return names;
}

// Stores names and default together in one call. This method shares its name with QDialog's
// signal; the dialog really closes through accept() at the end.
void ManageAudiencesDialog::accepted()
{
    const core::foundation::Result<void> set = app::project::setAudiences(
        m_workspace->undoStack(), m_workspace->project(), listedNames(), chosenSet(m_defaultCombo));
    if (!set) {
        QMessageBox::warning(this, windowTitle(), set.message());
        return;
    }
    accept();
}

// Counts first, asks second and changes content only after an explicit choice between the two
// scopes. The dialog stays open afterwards, whatever the outcome.
void ManageAudiencesDialog::applyToExisting()
{
    core::project::Project &project = m_workspace->project();
    const std::set<QString> target = chosenSet(m_defaultCombo);
    const QString label = target.empty() ? tr("Everyone (no restriction)") : *target.begin();
    // Both counts only look. Their difference is the number of items that already have another
    // audience set: 12 in total with 5 unrestricted leaves 7 whose choices would be replaced.
    const int unrestricted = app::content::countAudienceChanges(project, target, AudienceChangeScope::UnrestrictedOnly);
    const int total = app::content::countAudienceChanges(project, target, AudienceChangeScope::All);
    const QString title = tr("Apply to All Existing Content");
    if (total == 0) {
        QMessageBox::information(this, title, tr("Every item already matches that; there is nothing to change."));
        return;
    }
    QMessageBox box(
        QMessageBox::Question, title, tr("Restrict existing content to “%1”?").arg(label), QMessageBox::Cancel, this);
    box.setInformativeText(tr("%1 item(s) are not restricted to anything yet. The other %2 already have an audience "
                              "set — replacing those would discard the choices you made for them.")
                               .arg(QString::number(unrestricted), QString::number(total - unrestricted)));
    QPushButton *onlyUnrestricted
        = box.addButton(tr("Only the %1 unrestricted").arg(QString::number(unrestricted)), QMessageBox::AcceptRole);
    QPushButton *replaceAll
        = box.addButton(tr("Replace all %1").arg(QString::number(total)), QMessageBox::DestructiveRole);
    // With nothing unrestricted the narrow button has no work to do, so it is disabled and Enter
    // cancels. Otherwise Enter takes the narrow change; replacing everything is never the default.
    if (unrestricted == 0) {
        onlyUnrestricted->setEnabled(false);
        box.setDefaultButton(QMessageBox::Cancel);
    } else {
        box.setDefaultButton(onlyUnrestricted);
    }
    box.exec();
    // Has no starting value: each branch below either sets it or returns. Cancel and closing the
    // box both end in the return.
    AudienceChangeScope scope;
    if (box.clickedButton() == onlyUnrestricted)
        scope = AudienceChangeScope::UnrestrictedOnly;
    else if (box.clickedButton() == replaceAll)
        scope = AudienceChangeScope::All;
    else
        return;
    // The list as edited so far goes with the change, in the same step.
    const core::foundation::Result<void> shown
        = app::project::showContentTo(m_workspace->undoStack(), project, listedNames(), target, scope);
    // On failure the message is shown and the dialog keeps its list and choice for another try.
    if (!shown) {
        QMessageBox::warning(this, title, shown.message());
        return;
    }
    QMessageBox::information(
        this, title, tr("Done. Undo reverses the whole change in one step if it is not what you wanted."));
}

} // namespace iw::desktop::project
