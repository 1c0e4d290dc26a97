/*
 * Runs AI requests on a worker for the window and keeps what they share: the list of runs in
 * progress, the session's token count and the Cancel button. A request starts with begin(), which
 * lists the run and shows the button; its result handler must call end(), which takes the run off
 * the list and tells whether the result may still be used. cancelAll() and bindWorkspace() stop
 * runs from the window's side, so a late result has to pass end() before anything is done with it.
 */
#include "desktop/ai/airequestrunner.h"

#include "app/ai/apikeyservice.h"
#include "app/ai/redaction.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "desktop/ai/aisettingsdialog.h"
#include "desktop/ai/aisettingswidget.h"
#include "desktop/frame/windowmodule.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace iw::desktop::ai {

namespace {

// Every entity name of the project itself (excluded ones too: a name must not
// leave the device just because the entity is hidden from the model).
QStringList redactionTerms(const core::project::Project &project)
{
    QStringList terms;
    for (const auto &[id, object] : project.objects()) {
        const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get());
        // A blank name is left out: as a term it would stand for mere spaces. The others go in
        // exactly as they are stored.
        if (entity && !entity->name().trimmed().isEmpty())
            terms.append(entity->name());
    }
    return terms;
}

} // namespace

AiRequestRunner::AiRequestRunner(frame::ModuleContext &context) : m_context(context)
{ }

AiRequestRunner::~AiRequestRunner()
{
    // A button the window never took is the runner's own.
    if (m_cancelButton && !m_cancelButton->parent())
        delete m_cancelButton.data();
}

QWidget *AiRequestRunner::dialogParent() const
{
    return m_context.dialogParent();
}

app::ai::AiSettings AiRequestRunner::settings() const
{
    app::ai::ApiKeyService *keys = m_context.apiKeyStorage();
    if (!m_context.settings() || !keys)
        return {};
    // The key may still be on its way from the secret store: the worker of
    // a request waits for it, never the window.
    return app::ai::loadAiSettings(*m_context.settings(), *keys);
}

// Returns false even when the writer has just filled in the settings: the caller holds the values
// read before, so the command has to be started again.
bool AiRequestRunner::configuredOrAsk(const app::ai::AiSettings &settings)
{
    if (!settings.endpoint.isEmpty() && !settings.model.isEmpty())
        return true;
    if (QMessageBox::question(dialogParent(), tr("AI Not Configured"),
            tr("No AI provider is configured yet. Open AI Settings now?"), QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes) {
        showSettings();
    }
    return false;
}

// The embeddings have an endpoint and a model of their own; a configured chat model does not make
// up for missing ones.
bool AiRequestRunner::embeddingsConfiguredOrAsk(const app::ai::AiSettings &settings)
{
    if (!settings.embeddingsEndpoint.isEmpty() && !settings.embeddingsModel.isEmpty())
        return true;
    if (QMessageBox::question(dialogParent(), tr("Embeddings Not Configured"),
            tr("No embeddings endpoint is configured. Open AI Settings now?"), QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes) {
        showSettings();
    }
    return false;
}

void AiRequestRunner::showSettings()
{
    app::ai::ApiKeyService *keys = m_context.apiKeyStorage();
    if (!m_context.settings() || !keys)
        return;
    AiSettingsDialog dialog(dialogParent());
    dialog.setSettings(settings());
    dialog.form()->followKey(*keys);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!dialog.form()->keyKnown()) {
        // Closed before the stored key was read: its empty field is no
        // wish to remove it.
        app::ai::saveAiSettingsKeepingKey(*m_context.settings(), dialog.settings());
        return;
    }
    // The dialog is gone by the time the store has taken the key (or given
    // up): the writer learns then where it is kept, and where the store
    // would not take it that it lasts for this session only.
    auto *watch = new QObject(&m_receiver);
    // An answer queued before the service went still arrives: it is dropped.
    QObject::connect(keys, &app::ai::ApiKeyService::settled, watch, [this, keys = QPointer(keys), watch] {
        // A signal that comes before the service has settled is ignored, and the watch stays
        // connected for the next one.
        if (!keys || !keys->isSettled())
            return;
        // The watch serves one save. It is removed with deleteLater(), since deleting it at once
        // would destroy the connection whose function is still running.
        QObject::disconnect(keys, nullptr, watch, nullptr);
        watch->deleteLater();
        m_context.showStatus(keys->statusText(), 15000);
    });
    // Saved after the connection is made, so that a store that settles at once is heard as well.
    app::ai::saveAiSettings(*m_context.settings(), *keys, dialog.settings());
}

// The message appears only when the total crosses the budget. With a budget of 1000, going from
// 900 to 1050 shows it; going on to 1100 does not, as the count before was no longer below 1000. A
// budget below 1 means no limit.
void AiRequestRunner::countTokens(const app::ai::AiUsage &usage)
{
    const int before = m_usage.totalTokens;
    m_usage.add(usage);
    const int budget = settings().tokenBudget;
    if (budget >= 1 && before < budget && m_usage.totalTokens >= budget) {
        QMessageBox::information(dialogParent(), tr("AI Token Budget Reached"),
            tr("This session has used %1 AI tokens, passing your budget of %2. Raise or clear the budget in AI ▸ "
               "Settings, or reset the counter from AI ▸ Token Usage.")
                .arg(QString::number(m_usage.totalTokens), QString::number(budget)),
            QMessageBox::Ok);
    }
}

void AiRequestRunner::showTokenUsage()
{
    const int budget = settings().tokenBudget;
    const QString budgetLine
        = budget >= 1 ? tr("Budget: %1 tokens.").arg(QString::number(budget)) : tr("Budget: none (unlimited).");
    const auto answer = QMessageBox::question(dialogParent(), tr("AI Token Usage"),
        tr("This session's AI token usage:\n\nPrompt: %1\nCompletion: %2\nTotal: %3\n\n%4\n\nReset the counter?")
            .arg(QString::number(m_usage.promptTokens), QString::number(m_usage.completionTokens),
                QString::number(m_usage.totalTokens), budgetLine),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // After a reset the total starts below the budget again, so the message can appear once more.
    if (answer == QMessageBox::Yes)
        m_usage.reset();
}

// Fills in the request from the settings, hides names where that is asked for, and calls onSuccess
// only for a good answer that was not cancelled. A model set by the caller is kept, but the
// temperature is always replaced.
void AiRequestRunner::run(
    const QString &label, app::ai::AiRequest request, std::function<void(const QString &)> onSuccess, bool mayRedact)
{
    const app::ai::AiSettings settings = this->settings();
    if (!configuredOrAsk(settings))
        return;
    if (request.model.isEmpty())
        request.model = settings.model;
    request.temperature = settings.temperature;
    std::vector<std::pair<QString, QString>> replacements;
    app::workspace::Workspace *workspace = m_context.workspace();
    // Names are replaced only if the caller allows it, a project is open, the setting is on and
    // the endpoint is not local. Messages of other roles than the user's stay as they are.
    if (mayRedact && workspace && settings.redactOnCloud && !app::ai::isLocalEndpoint(settings.endpoint)) {
        const QStringList terms = redactionTerms(workspace->project());
        for (app::ai::AiMessage &message : request.messages) {
            if (message.role != QLatin1String("user"))
                continue;
            app::ai::RedactionResult redacted = app::ai::redactTerms(message.content, terms);
            message.content = redacted.text;
            // The pairs are kept until the answer arrives, where they turn the placeholders back
            // into names, so callers do not see a placeholder from this list.
            replacements.insert(replacements.end(), redacted.placeholders.begin(), redacted.placeholders.end());
        }
    }
    const std::shared_ptr<AiRun> run = begin(tr("%1 with AI…").arg(label));
    const auto cancelled = run->cancelled;
    runOnWorker<app::ai::AiResponse>(
        receiver(),
        [settings, request, cancelled] {
            CancellableProvider provider(settings, cancelled);
            return provider.complete(request);
        },
        [this, run, onSuccess, replacements](const app::ai::AiResponse &response) {
            if (!end(run))
                return;
            // Counted before the error test, so that tokens reported with a failed answer are not
            // lost from the total.
            countTokens(response.usage);
            if (!response.ok) {
                QMessageBox::warning(dialogParent(), tr("AI Error"), response.error, QMessageBox::Ok);
                return;
            }
            onSuccess(
                replacements.empty() ? response.text : app::ai::restoreRedactedTerms(response.text, replacements));
        });
}

void AiRequestRunner::showResult(const QString &title, const QString &text)
{
    QDialog dialog(dialogParent());
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *view = new QTextEdit(&dialog);
    view->setReadOnly(true);
    // Set as plain text, so that tags in an answer are shown as written and not taken as
    // formatting.
    view->setPlainText(text);
    view->setAccessibleName(title);
    layout->addWidget(view);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    layout->addWidget(buttons);
    // Close has the reject role in a Qt button box, so this one signal is enough to end the
    // dialog.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(520, 420);
    dialog.exec();
}

std::shared_ptr<AiRun> AiRequestRunner::begin(const QString &status)
{
    auto run = std::make_shared<AiRun>();
    m_runs.push_back(run);
    m_context.showStatus(status, 0);
    // Made at the first run and then kept. It is hidden before it goes to the window, and shown
    // again below at each begin().
    if (!m_cancelButton) {
        // One button stops whatever AI work is running; it shows only then.
        m_cancelButton = new QToolButton;
        m_cancelButton->setText(tr("Cancel AI"));
        m_cancelButton->setToolTip(tr("Stop the AI requests that are running"));
        m_cancelButton->setAccessibleName(tr("Cancel AI"));
        m_cancelButton->setObjectName(QStringLiteral("aiCancelButton"));
        m_cancelButton->hide();
        m_context.addStatusWidget(m_cancelButton);
        QObject::connect(m_cancelButton, &QToolButton::clicked, &m_receiver, [this] { cancelAll(); });
    }
    m_cancelButton->show();
    return run;
}

// Returns true only for a run that is still listed and not cancelled. After cancelAll() the run is
// gone from the list, so this returns early and leaves the message about the cancelling in place.
bool AiRequestRunner::end(const std::shared_ptr<AiRun> &run)
{
    const auto found = std::find(m_runs.begin(), m_runs.end(), run);
    if (found == m_runs.end())
        return false;
    m_runs.erase(found);
    // With two runs going, the first to end leaves the button visible for the other.
    if (m_runs.empty() && m_cancelButton)
        m_cancelButton->hide();
    m_context.showStatus(QString(), 0);
    return !run->cancelled->load();
}

bool AiRequestRunner::isRunning(const std::shared_ptr<AiRun> &run) const
{
    return std::find(m_runs.begin(), m_runs.end(), run) != m_runs.end();
}

void AiRequestRunner::cancelAll()
{
    std::vector<std::shared_ptr<AiRun>> runs;
    // The list is emptied before the callbacks run, so an onCancel that calls begin() or end()
    // cannot upset the loop, and results that arrive later find no run.
    runs.swap(m_runs);
    if (m_cancelButton)
        m_cancelButton->hide();
    if (runs.empty())
        return;
    for (const std::shared_ptr<AiRun> &run : runs) {
        // The flag is set first, so that onCancel already sees the run as cancelled.
        run->cancelled->store(true);
        if (run->onCancel)
            run->onCancel();
    }
    m_context.showStatus(tr("AI request cancelled."), 5000);
}

void AiRequestRunner::bindWorkspace(app::workspace::Workspace *workspace)
{
    // Goes up at each call, so a number noted earlier shows that the binding has changed since.
    ++m_projectBinding;
    // A request that started in the project going away ends here, while
    // that project still exists: its step is closed and its later tool
    // calls are refused.
    std::vector<std::shared_ptr<AiRun>> ending;
    // Collected first and called afterwards, because a projectClosed callback may change m_runs,
    // which would break a loop over it. Runs without a workspace are not touched here.
    for (const std::shared_ptr<AiRun> &run : m_runs) {
        if (run->workspace && run->workspace != workspace)
            ending.push_back(run);
    }
    for (const std::shared_ptr<AiRun> &run : ending) {
        if (run->projectClosed)
            run->projectClosed();
    }
    // The window is going: nothing may call the model or a tool any more.
    if (!workspace) {
        // The runs stay listed; the flag alone makes end() return false for them when their
        // results come in.
        for (const std::shared_ptr<AiRun> &run : m_runs)
            run->cancelled->store(true);
    }
}

} // namespace iw::desktop::ai
