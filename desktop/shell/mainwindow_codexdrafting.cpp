/*
 * Feeds the manuscript or one entity's details to the AI and turns the reply into commands on the
 * undo stack. Two flows share one shape: a request is started, its callback parses the reply, a
 * checklist dialog narrows it, and the kept rows become one composite command followed by a
 * refresh. The replies arrive later, so the callbacks hold a project binding number or an entity
 * id, not pointers into the project. New categories and fields wait in the command list until the
 * push, so the helpers keep their own record of what is already queued.
 */
#include "desktop/shell/mainwindow.h"

#include "app/ai/codexextraction.h"
#include "app/ai/structuredreplies.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/entity/fieldvaluecommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "core/undo/compositecommand.h"
#include "core/undo/undostack.h"
#include "desktop/codex/codexcards.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QVBoxLayout>

// Generate Codex from Manuscript and Draft Details with AI: the model
// proposes, the writer ticks what to keep in a review dialog, and only an
// accepted review changes the project, as one undo step.
namespace iw::desktop::shell {

using core::foundation::CategoryId;
using core::foundation::ContentId;

namespace {

// One key serves three uses: the field's key in a category, the key of the value on an entity, and
// the name matched in a drafted reply. It is not shown to the writer; the visible label is a
// translated “Summary”.
const QString kSummaryKey = QStringLiteral("summary");

// A review list: the label over a list of checked rows and an OK/Cancel box
// whose OK reads `okText`. The caller fills the list and runs the dialog.
QListWidget *buildReviewDialog(QDialog &dialog, const QString &title, const QString &prompt, const QString &okText)
{
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(prompt, &dialog));
    // The dialog owns the list through its parent, so the returned pointer is good only while the
    // caller's dialog exists.
    auto *list = new QListWidget(&dialog);
    list->setAccessibleName(title);
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(okText);
    layout->addWidget(buttons);
    // The button box only emits signals. Without these two connections neither button would close
    // the dialog, and exec() could not report Accepted.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(520, 420);
    return list;
}

void addCheckedRow(QListWidget *list, const QString &text)
{
    // Constructing the item with the list as its parent appends it, so rows keep the order of the
    // calls. Both review methods rely on this to get from a row number back to its proposal.
    auto *item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The check state is what makes the box appear. Rows start ticked, so accepting an untouched
    // dialog keeps everything.
    item->setCheckState(Qt::Checked);
}

} // namespace

void MainWindow::generateCodexFromManuscript()
{
    const core::project::Project &project = m_workspace->project();
    const QString text = app::ai::manuscriptPlainText(project);
    const QStringList names = app::ai::codexEntityNames(project);
    // Text made only of spaces and line breaks counts as empty, and no request is started for it.
    if (text.trimmed().isEmpty()) {
        QMessageBox::information(this, tr("Generate Codex from Manuscript"),
            tr("There is no manuscript text to read yet."), QMessageBox::Ok);
        return;
    }
    // The proposals come from this project's manuscript: when another
    // project was opened (or this one reloaded) meanwhile, they are dropped
    // rather than filed into a project they were not read from.
    const quint64 binding = m_aiProjectBinding;
    runAiRequest(
        tr("Reading the manuscript"), app::ai::buildCodexExtractionRequest(text, names),
        [this, binding](const QString &reply) {
            if (binding == m_aiProjectBinding)
                reviewProposedEntities(reply);
        },
        false);
}

void MainWindow::reviewProposedEntities(const QString &reply)
{
    const std::vector<app::ai::CodexCandidate> proposals = app::ai::parseCodexExtraction(reply);
    if (proposals.empty()) {
        QMessageBox::information(this, tr("Generate Codex from Manuscript"),
            tr("The AI did not propose any new entities."), QMessageBox::Ok);
        return;
    }
    QDialog dialog(this);
    QListWidget *list = buildReviewDialog(dialog, tr("New Entities from the Manuscript"),
        tr("Select the entities to add to your Codex:"), tr("Create Selected"));
    for (const app::ai::CodexCandidate &proposal : proposals) {
        // One arg() call with all the strings substitutes them together, so a proposed name that
        // happens to contain “%2” is shown as it is. Chained calls would replace that text too.
        addCheckedRow(list,
            proposal.summary.isEmpty() ? tr("%1  —  %2").arg(proposal.name, proposal.category)
                                       : tr("%1  —  %2\n%3").arg(proposal.name, proposal.category, proposal.summary));
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::vector<app::ai::CodexCandidate> selected;
    // Row n stands for proposals[n], so the list must not be sorted or filtered before this loop.
    // With three proposals and row 1 unticked, proposals 0 and 2 are selected.
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            selected.push_back(proposals[size_t(row)]);
    }
    createEntitiesFromProposals(selected);
}

void MainWindow::createEntitiesFromProposals(const std::vector<app::ai::CodexCandidate> &selected)
{
    // Accepting the dialog with every row unticked ends here, so no empty step lands on the undo
    // stack.
    if (selected.empty())
        return;
    core::project::Project &project = m_workspace->project();
    std::vector<std::unique_ptr<core::undo::Command>> commands;
    // Shared by all turns of the loop, so proposals that name the same new category get one
    // category between them.
    std::map<QString, CategoryId> categories;
    ContentId first;
    for (const app::ai::CodexCandidate &proposal : selected) {
        const QString categoryName = proposal.category.isEmpty() ? tr("Other") : proposal.category;
        // Called before the entity's own command is queued, so any command that creates the
        // category or its field precedes the entity that uses it.
        const CategoryId category
            = resolveCodexCategory(project.taxonomy(), categoryName, tr("Summary"), categories, commands);
        auto entity = std::make_unique<core::entity::Entity>(ContentId::create(), category, proposal.name);
        if (!proposal.summary.isEmpty())
            entity->setValue(kSummaryKey, proposal.summary);
        // The id has to be read before the entity is moved into its command below; after that the
        // pointer is null.
        if (first.isNull())
            first = entity->id();
        commands.push_back(std::make_unique<core::content::AddObjectCommand>(&project, std::move(entity)));
    }
    m_workspace->undoStack().push(
        std::make_unique<core::undo::CompositeCommand>(tr("Generate codex from manuscript"), std::move(commands)));
    refreshViews();
    refreshCodexTree(first, CategoryId());
    statusBar()->showMessage(tr("Added %1 entities to the Codex.").arg(QString::number(selected.size())), 5000);
}

// Finds a category by name without regard to case, or queues the commands that create it, and
// returns its id either way. Suppose “Places” and then “places” are asked for and the taxonomy has
// neither: the first call queues a category and its summary field and records the id under
// “places”; the second returns that id and queues nothing.
CategoryId MainWindow::resolveCodexCategory(core::taxonomy::Taxonomy &taxonomy, const QString &name,
    const QString &summaryLabel, std::map<QString, CategoryId> &names,
    std::vector<std::unique_ptr<core::undo::Command>> &commands)
{
    const QString key = name.toLower();
    if (const auto known = names.find(key); known != names.end())
        return known->second;
    CategoryId id;
    // Stays true for a category that is about to be created. An existing match clears it only if
    // it already has the summary field.
    bool needsSummary = true;
    for (const CategoryId candidate : taxonomy.categoryIds()) {
        const core::taxonomy::Category *category = taxonomy.category(candidate);
        if (category && category->name().compare(name, Qt::CaseInsensitive) == 0) {
            id = candidate;
            needsSummary = category->field(kSummaryKey) == nullptr;
            break;
        }
    }
    if (id.isNull()) {
        core::taxonomy::Category category(CategoryId::create(), name);
        id = category.id();
        commands.push_back(std::make_unique<core::taxonomy::AddCategoryCommand>(&taxonomy, std::move(category)));
    }
    if (needsSummary) {
        // Queued after the category's own command, because it refers to the category by id.
        commands.push_back(std::make_unique<core::taxonomy::AddFieldCommand>(
            &taxonomy, id, core::taxonomy::Field(kSummaryKey, summaryLabel, core::taxonomy::FieldType::text)));
    }
    // Existing categories are recorded too. Otherwise a second proposal would find the field still
    // missing from the taxonomy and queue it again.
    names.emplace(key, id);
    return id;
}

void MainWindow::draftEntityDetails()
{
    const core::entity::Entity *entity = currentEntityObject();
    if (!entity) {
        QMessageBox::information(
            this, tr("Draft Details with AI"), tr("Select a codex entity first."), QMessageBox::Ok);
        return;
    }
    if (entity->isAiExcluded()) {
        QMessageBox::information(this, tr("Draft Details with AI"),
            tr("“%1” is excluded from AI. Untick “Exclude from AI” on it to use AI features with it.")
                .arg(entity->name()),
            QMessageBox::Ok);
        return;
    }
    const core::project::Project &project = m_workspace->project();
    const core::taxonomy::Category *category = project.taxonomy().category(entity->categoryId());
    const QString type = category ? category->name() : tr("Entity");
    QStringList labels;
    QStringList known;
    if (category) {
        // Every field's label is offered, but only filled ones are listed as known. With Age set
        // to “34” and Role blank, the labels are Age and Role and the known text is “Age: 34”.
        // Without a category both stay empty.
        for (const core::taxonomy::Field &field : project.effectiveFields(entity)) {
            labels.append(field.label());
            const std::optional<QString> value = entity->value(field.key());
            if (value && !value->trimmed().isEmpty())
                known.append(field.label() + QStringLiteral(": ") + *value);
        }
    }
    // The callback keeps the id, since the entity may be gone when the reply arrives; the review
    // looks it up again.
    const ContentId id = entity->id();
    runAiRequest(
        tr("Drafting details"),
        app::ai::buildEntityDraftRequest(
            entity->name(), type, labels, known.join(QLatin1Char('\n')), app::ai::manuscriptPlainText(project)),
        [this, id](const QString &reply) { reviewDraftedDetails(id, reply); }, false);
}

void MainWindow::reviewDraftedDetails(ContentId entityId, const QString &reply)
{
    const auto *entity = m_workspace->project().objectAs<core::entity::Entity>(entityId);
    if (!entity)
        return;
    const std::vector<std::pair<QString, QString>> pairs = app::ai::parseEntityDraft(reply);
    if (pairs.empty()) {
        QMessageBox::information(
            this, tr("Draft Details with AI"), tr("The AI did not return any details to add."), QMessageBox::Ok);
        return;
    }
    QDialog dialog(this);
    QListWidget *list = buildReviewDialog(dialog, tr("Drafted Details for “%1”").arg(entity->name()),
        tr("Select the details to apply:"), tr("Apply Selected"));
    for (const auto &[name, value] : pairs)
        addCheckedRow(list, tr("%1:  %2").arg(name, value));
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::vector<std::pair<QString, QString>> selected;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            selected.push_back(pairs[size_t(row)]);
    }
    // The id is passed on, and the entity is looked up afresh after the dialog, this time for
    // changing.
    applyDraftedDetails(entityId, selected);
}

void MainWindow::applyDraftedDetails(ContentId entityId, const std::vector<std::pair<QString, QString>> &pairs)
{
    core::project::Project &project = m_workspace->project();
    auto *entity = project.objectAs<core::entity::Entity>(entityId);
    if (pairs.empty() || !entity)
        return;
    core::taxonomy::Taxonomy &taxonomy = project.taxonomy();
    const core::taxonomy::Category *category = taxonomy.category(entity->categoryId());
    // Maps lower-cased label to field key. If two labels differ only in case, emplace keeps the
    // first.
    std::map<QString, QString> labels;
    if (category) {
        for (const core::taxonomy::Field &field : project.effectiveFields(entity))
            labels.emplace(field.label().toLower(), field.key());
    }
    const bool hasSummaryField = category && category->field(kSummaryKey) != nullptr;
    bool needsSummaryField = false;
    std::vector<std::unique_ptr<core::undo::Command>> commands;
    for (const auto &[name, value] : pairs) {
        const QString key = draftedFieldKey(name, labels, hasSummaryField, needsSummaryField);
        // An empty key means the name matched no field; that pair is dropped and is not counted in
        // the status message.
        if (!key.isEmpty())
            commands.push_back(std::make_unique<core::taxonomy::SetFieldValueCommand>(entity, key, value));
    }
    if (commands.empty())
        return;
    // Counted before the field command joins the list: two values plus a new summary field make
    // three commands, but the message reports two.
    const int values = int(commands.size());
    // An entity without a category has nowhere to define the field; its
    // summary is then kept as a plain value.
    if (needsSummaryField && category) {
        // Whether the field is needed is known only after the loop, yet it must be defined before
        // a value is set in it, hence the insert at the front.
        commands.insert(commands.begin(),
            std::make_unique<core::taxonomy::AddFieldCommand>(&taxonomy, entity->categoryId(),
                core::taxonomy::Field(kSummaryKey, tr("Summary"), core::taxonomy::FieldType::text)));
    }
    const QString name = entity->name();
    m_workspace->undoStack().push(
        std::make_unique<core::undo::CompositeCommand>(tr("Draft entity details"), std::move(commands)));
    refreshViews();
    if (m_inspector)
        m_inspector->rebuild();
    statusBar()->showMessage(tr("Applied %1 drafted fields to “%2”.").arg(QString::number(values), name), 5000);
}

// Turns a name from the reply into a field key, or an empty string when nothing fits. The flag is
// only ever raised here, so the caller sets it to false first and reads it after the last pair.
QString MainWindow::draftedFieldKey(
    const QString &name, const std::map<QString, QString> &labels, bool hasSummaryField, bool &needsSummaryField)
{
    // Labels are tried before the fixed key. A field labelled “Summary” under another key receives
    // the value, while a summary field relabelled “Synopsis” is still reached by the name
    // “summary” through the test below.
    if (const auto found = labels.find(name.toLower()); found != labels.end())
        return found->second;
    if (name.compare(kSummaryKey, Qt::CaseInsensitive) != 0)
        return {};
    if (!hasSummaryField)
        needsSummaryField = true;
    return kSummaryKey;
}

} // namespace iw::desktop::shell
