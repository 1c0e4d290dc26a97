/*
 * Sends manuscript text to the AI for two jobs, proposing new codex entities and drafting details
 * for the entity selected in the codex. Both follow one path: build a request, hand it to m_runner
 * with a callback, parse the reply, show the results as ticked rows, then pass the ticked ones to
 * an app::entity operation together with the workspace's undo stack. The project can change before
 * a reply arrives, so the callbacks hold no project pointers: one compares a binding number, the
 * other carries an entity id that is looked up again. A cancelled review or an empty reply leaves
 * the project as it was.
 */
#include "desktop/ai/codexdrafting.h"

#include "app/ai/codexextraction.h"
#include "app/ai/structuredreplies.h"
#include "app/entity/entityoperations.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "desktop/ai/airequestrunner.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/frame/windowmodule.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace iw::desktop::ai {

using core::foundation::CategoryId;
using core::foundation::ContentId;

namespace {

// A review list: the label over a list of checked rows and an OK/Cancel box
// whose OK reads `okText`. The caller fills the list and runs the dialog.
QListWidget *buildReviewDialog(QDialog &dialog, const QString &title, const QString &prompt, const QString &okText)
{
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(prompt, &dialog));
    // The dialog owns the list, so the returned pointer is good for as long as the caller's dialog
    // exists, and the caller does not delete it.
    auto *list = new QListWidget(&dialog);
    list->setAccessibleName(title);
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(okText);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(520, 420);
    return list;
}

// Giving the item its list on construction appends it, so rows keep the order of the calls. Both
// review methods rely on this when they use a row number as a position in their parsed results.
void addCheckedRow(QListWidget *list, const QString &text)
{
    auto *item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
}

} // namespace

CodexDrafting::CodexDrafting(frame::ModuleContext &context, AiRequestRunner &runner)
    : m_context(context), m_runner(runner)
{ }

void CodexDrafting::showRefusal(const QString &title, const QString &message) const
{
    QMessageBox::information(m_runner.dialogParent(), title, message);
}

void CodexDrafting::generateCodexFromManuscript()
{
    const core::project::Project &project = m_context.workspace()->project();
    const QString text = app::ai::manuscriptPlainText(project);
    const QStringList names = app::ai::codexEntityNames(project);
    // A manuscript of nothing but spaces or line breaks counts as empty too, and no request is
    // started for it.
    if (text.trimmed().isEmpty()) {
        QMessageBox::information(m_runner.dialogParent(), tr("Generate Codex from Manuscript"),
            tr("There is no manuscript text to read yet."), QMessageBox::Ok);
        return;
    }
    // The proposals come from this project's manuscript: when another
    // project was opened (or this one reloaded) meanwhile, they are dropped
    // rather than filed into a project they were not read from.
    const quint64 binding = m_runner.projectBinding();
    m_runner.run(
        tr("Reading the manuscript"), app::ai::buildCodexExtractionRequest(text, names),
        [this, binding](const QString &reply) {
            if (binding == m_runner.projectBinding())
                reviewProposedEntities(reply);
        },
        false);
}

// Runs after the reply has passed the binding check. The parsed proposals stay in this scope while
// the dialog is open, because the ticked rows are mapped back to them afterwards.
void CodexDrafting::reviewProposedEntities(const QString &reply)
{
    const std::vector<app::ai::CodexCandidate> proposals = app::ai::parseCodexExtraction(reply);
    if (proposals.empty()) {
        QMessageBox::information(m_runner.dialogParent(), tr("Generate Codex from Manuscript"),
            tr("The AI did not propose any new entities."), QMessageBox::Ok);
        return;
    }
    QDialog dialog(m_runner.dialogParent());
    QListWidget *list = buildReviewDialog(dialog, tr("New Entities from the Manuscript"),
        tr("Select the entities to add to your Codex:"), tr("Create Selected"));
    for (const app::ai::CodexCandidate &proposal : proposals) {
        // Both strings go into one arg() call, which fills the places in a single pass. A "%2"
        // inside a name the model returned is therefore shown as text and not replaced by the
        // category.
        addCheckedRow(list,
            proposal.summary.isEmpty() ? tr("%1  —  %2").arg(proposal.name, proposal.category)
                                       : tr("%1  —  %2\n%3").arg(proposal.name, proposal.category, proposal.summary));
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::vector<app::ai::CodexCandidate> selected;
    // Row n shows proposals[n], so the row number is enough to find the proposal again. With three
    // proposals and row 1 unticked, entries 0 and 2 are selected.
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            selected.push_back(proposals[size_t(row)]);
    }
    createEntitiesFromProposals(selected);
}

// Converts the ticked candidates to the entity layer's own type and creates them in one call.
// Accepting the review with nothing ticked ends here without a message, which also means front()
// below is not asked for an entity when none was requested.
void CodexDrafting::createEntitiesFromProposals(const std::vector<app::ai::CodexCandidate> &selected)
{
    if (selected.empty())
        return;
    std::vector<app::entity::ProposedEntity> proposals;
    for (const app::ai::CodexCandidate &proposal : selected)
        proposals.push_back({ proposal.name, proposal.category, proposal.summary });
    const core::foundation::Result<std::vector<ContentId>> created = app::entity::createProposedEntities(
        m_context.workspace()->undoStack(), m_context.workspace()->project(), proposals, tr("Other"), tr("Summary"));
    // The refusal has to return before the result is read, since a failed result has no ids to
    // select.
    if (!created) {
        showRefusal(tr("Generate Codex from Manuscript"), created.error().message());
        return;
    }
    m_context.navigation().selectInCodex(created->front(), CategoryId());
    m_context.showStatus(tr("Added %1 entities to the Codex.").arg(QString::number(selected.size())), 5000);
}

// Collects what is already known about the selected entity and asks for the rest. An entity marked
// as excluded from AI is turned away before its name or values are put into a request.
void CodexDrafting::draftEntityDetails()
{
    const core::entity::Entity *entity
        = m_context.workspace()->project().objectAs<core::entity::Entity>(m_context.navigation().codexEntity());
    if (!entity) {
        QMessageBox::information(
            m_runner.dialogParent(), tr("Draft Details with AI"), tr("Select a codex entity first."), QMessageBox::Ok);
        return;
    }
    if (entity->isAiExcluded()) {
        QMessageBox::information(m_runner.dialogParent(), tr("Draft Details with AI"),
            tr("“%1” is excluded from AI. Untick “Exclude from AI” on it to use AI features with it.")
                .arg(entity->name()),
            QMessageBox::Ok);
        return;
    }
    const core::project::Project &project = m_context.workspace()->project();
    const core::taxonomy::Category *category = project.taxonomy().category(entity->categoryId());
    // An entity whose category cannot be found is still drafted, under the general type "Entity"
    // and with no field labels or known values.
    const QString type = category ? category->name() : tr("Entity");
    QStringList labels;
    QStringList known;
    if (category) {
        for (const core::taxonomy::Field &field : project.effectiveFields(entity)) {
            labels.append(field.label());
            // The label is listed whether or not the field is filled, while a value is listed only
            // when it is more than blank space. A field "Age" holding "34" adds the known line
            // "Age: 34"; an empty one adds just its label.
            const std::optional<QString> value = entity->value(field.key());
            if (value && !value->trimmed().isEmpty())
                known.append(field.label() + QStringLiteral(": ") + *value);
        }
    }
    // The callback captures the id and not the entity pointer, because the entity may be deleted
    // before the reply comes.
    const ContentId id = entity->id();
    m_runner.run(
        tr("Drafting details"),
        app::ai::buildEntityDraftRequest(
            entity->name(), type, labels, known.join(QLatin1Char('\n')), app::ai::manuscriptPlainText(project)),
        [this, id](const QString &reply) { reviewDraftedDetails(id, reply); }, false);
}

void CodexDrafting::reviewDraftedDetails(ContentId entityId, const QString &reply)
{
    // The workspace and the entity are both looked up afresh, and if either is gone the reply is
    // dropped without a message.
    if (!m_context.workspace())
        return;
    const auto *entity = m_context.workspace()->project().objectAs<core::entity::Entity>(entityId);
    if (!entity)
        return;
    const std::vector<std::pair<QString, QString>> pairs = app::ai::parseEntityDraft(reply);
    if (pairs.empty()) {
        QMessageBox::information(m_runner.dialogParent(), tr("Draft Details with AI"),
            tr("The AI did not return any details to add."), QMessageBox::Ok);
        return;
    }
    QDialog dialog(m_runner.dialogParent());
    QListWidget *list = buildReviewDialog(dialog, tr("Drafted Details for “%1”").arg(entity->name()),
        tr("Select the details to apply:"), tr("Apply Selected"));
    for (const auto &[name, value] : pairs)
        addCheckedRow(list, tr("%1:  %2").arg(name, value));
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::vector<std::pair<QString, QString>> selected;
    // Rows and pairs share their order, so the row number finds the name and value to apply.
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            selected.push_back(pairs[size_t(row)]);
    }
    applyDraftedDetails(entityId, selected);
}

void CodexDrafting::applyDraftedDetails(ContentId entityId, const std::vector<std::pair<QString, QString>> &pairs)
{
    // The review dialog ran its own event loop, so the entity is looked up once more instead of
    // passing on a pointer from before the dialog.
    const auto *entity = m_context.workspace()->project().objectAs<core::entity::Entity>(entityId);
    if (pairs.empty() || !entity)
        return;
    // Copied before the project is changed, so the status message below does not read from the
    // entity after the edit.
    const QString name = entity->name();
    const core::foundation::Result<int> applied = app::entity::applyEntityDetails(
        m_context.workspace()->undoStack(), m_context.workspace()->project(), entityId, pairs, tr("Summary"));
    if (!applied) {
        showRefusal(tr("Draft Details with AI"), applied.error().message());
        return;
    }
    // An operation that succeeded without applying a field needs no redraw and gets no status
    // message. Otherwise the message shows the count the operation returned, which can differ from
    // the number of ticked rows.
    if (*applied == 0)
        return;
    m_context.navigation().requestCodexRedraw();
    m_context.showStatus(tr("Applied %1 drafted fields to “%2”.").arg(QString::number(*applied), name), 5000);
}

} // namespace iw::desktop::ai
