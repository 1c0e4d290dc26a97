/*
 * Builds AI requests from the open document, the project or a typed topic, sends them on a worker
 * and brings the answers back into the window. A command gathers text, gets the settings through
 * currentAiSettings and has aiConfiguredOrAsk stop it when no provider is set; single requests
 * share runAiRequest, while the chain and the batch repeat its steps with their own runners. Work
 * in flight is an AiRun in m_aiRuns: beginAiRun adds it, and a finished callback must pass through
 * endAiRun before it touches anything, because false means the answer is to be dropped. Token use
 * collects in m_aiUsage, and answers end in a dialog or as an edit in the editor.
 */
#include "desktop/shell/mainwindow.h"

#include "app/ai/agent/commandrunners.h"
#include "app/ai/aisettings.h"
#include "app/ai/apikeystorage.h"
#include "app/ai/httpaiprovider.h"
#include "app/ai/personas.h"
#include "app/ai/promptcommands.h"
#include "app/ai/redaction.h"
#include "app/ai/reviewrequests.h"
#include "app/ai/writingrequests.h"
#include "app/document/plaintext.h"
#include "app/timeline/continuitychecker.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "desktop/ai/aichatpanel.h"
#include "desktop/ai/aisettingsdialog.h"
#include "desktop/ai/personasdialog.h"
#include "desktop/ai/promptcommandsdialog.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/shell/mainwindow_aitask.h"
#include "desktop/timeline/timelineconflictpanel.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

// The AI Chat dock, the AI request runner, the writing commands and the
// chains and batches of prompt commands. The assistant and the agent are in
// mainwindow_assistant.cpp.
namespace iw::desktop::shell {

using core::foundation::ContentId;

namespace {

// Whitespace counts as nothing, so a document holding only line breaks is not sent to the model.
bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// Every entity name of the project itself (excluded ones too: a name must not
// leave the device just because the entity is hidden from the model).
QStringList redactionTerms(const core::project::Project &project)
{
    QStringList terms;
    for (const auto &[id, object] : project.objects()) {
        // The project's objects are of mixed types; the cast gives null for those that are not
        // entities, and they are passed over.
        const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get());
        if (entity && !entity->name().trimmed().isEmpty())
            terms.append(entity->name());
    }
    return terms;
}

// A copy of what a batch needs from one document. The worker gets plain values built from it and
// so never reads the project, which the writer may go on editing.
struct BatchDocument
{
    ContentId id;
    QString title;
    QString text;
};

// Documents excluded from AI and documents without visible text are left out here, so neither can
// appear in the batch dialog. The order is that of the project's objects, and batchAiCommand
// relies on it staying fixed while the dialog is open.
std::vector<BatchDocument> collectBatchDocuments(const core::project::Project &project)
{
    std::vector<BatchDocument> documents;
    for (const auto &[id, object] : project.objects()) {
        const auto *document = dynamic_cast<const core::document::Document *>(object.get());
        if (!document || document->isAiExcluded())
            continue;
        QString text = app::document::documentPlainText(*document);
        if (!isBlank(text))
            documents.push_back({ id, document->title(), std::move(text) });
    }
    return documents;
}

// Goes through MainWindow::tr because a free function has no translation context of its own. Only
// an empty title is replaced; one made of spaces is kept as it is.
QString untitledOr(const QString &title)
{
    return title.isEmpty() ? MainWindow::tr("(untitled)") : title;
}

// Joins the results into one text and adds their token counts to usage, which the caller passes
// in. A result that failed still gets its heading, with the error in place of the text, and its
// tokens count too. A document titled Dawn gives "=== Dawn ===", its text on the next line, then a
// blank line; the caller trims the last one.
QString formatBatchResults(const std::vector<app::ai::agent::BatchResult> &results, app::ai::AiUsage &usage)
{
    QString report;
    for (const app::ai::agent::BatchResult &result : results) {
        usage.add(result.usage);
        report += MainWindow::tr("=== %1 ===\n").arg(untitledOr(result.title));
        report += result.ok ? result.text : MainWindow::tr("[error] %1").arg(result.error);
        report += QStringLiteral("\n\n");
    }
    return report;
}

} // namespace

// Answers only to the name "AI Chat" and returns null for other names. The panel is made without a
// parent, so whoever asked for it has to place it. m_settings must be set before this runs, since
// the panel is given it at once.
QWidget *MainWindow::createAiPanel(const QString &name)
{
    if (name != QLatin1String("AI Chat"))
        return nullptr;
    m_aiChat = new ai::AiChatPanel;
    m_aiChat->setSettings(m_settings);
    // The check loads the settings anew each time it is asked, so an endpoint or model entered
    // after the panel was made counts without rebuilding it.
    m_aiChat->setConfiguredCheck([this] {
        const app::ai::AiSettings settings = currentAiSettings();
        return !settings.endpoint.isEmpty() && !settings.model.isEmpty();
    });
    connect(m_aiChat, &ai::AiChatPanel::actRequested, this, &MainWindow::onActRequested);
    connect(m_aiChat, &ai::AiChatPanel::cancelRequested, this, &MainWindow::cancelAiRequests);
    return m_aiChat;
}

// Connects the commands to their methods and makes the cancel button. The document editor and the
// conflict panel have to exist by now: their signals are connected only if the pointers are set,
// and this method does not come back to them later.
void MainWindow::registerAiCommands()
{
    setCommand(QStringLiteral("ai.settings"), [this] { showAiSettings(); });
    setCommand(QStringLiteral("ai.tokenUsage"), [this] { showAiTokenUsage(); });
    setCommand(QStringLiteral("ai.personas"), [this] {
        ai::PersonasDialog dialog(app::ai::loadPersonas(*m_settings), this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        app::ai::savePersonas(*m_settings, dialog.personas());
        // The chat panel is optional here. When it exists it has to be told to reload, as the
        // saved list has just changed under it.
        if (m_aiChat)
            m_aiChat->reloadPersonas();
    });
    setCommand(QStringLiteral("ai.commands"), [this] {
        ai::PromptCommandsDialog dialog(aiPromptCommands(), this);
        if (dialog.exec() == QDialog::Accepted)
            app::ai::savePromptCommands(*m_settings, dialog.commands());
    });
    setCommand(QStringLiteral("ai.summarize"), [this] { aiSummarize(); });
    setCommand(QStringLiteral("ai.continue"), [this] { aiContinue(); });
    setCommand(QStringLiteral("ai.brainstorm"), [this] { aiBrainstorm(); });
    setCommand(QStringLiteral("ai.rewrite"), [this] { aiRewrite(); });
    setCommand(QStringLiteral("ai.checkConsistency"), [this] { aiCheckConsistency(); });
    setCommand(QStringLiteral("ai.checkVoice"), [this] { aiCheckVoice(); });
    setCommand(QStringLiteral("ai.applyCommand"), [this] { applyAiCommand(); });
    setCommand(QStringLiteral("ai.commandChain"), [this] { runAiCommandChain(); });
    setCommand(QStringLiteral("ai.batchCommand"), [this] { batchAiCommand(); });
    setCommand(QStringLiteral("ai.askAgent"), [this] { askAgent(); });
    setCommand(QStringLiteral("ai.buildWorldIndex"), [this] { buildWorldIndex(); });
    setCommand(QStringLiteral("ai.askYourWorld"), [this] { askYourWorld(); });
    setCommand(QStringLiteral("ai.findSimilar"), [this] { findSimilarEntities(); });
    setCommand(QStringLiteral("ai.semanticSearch"), [this] { semanticSearch(); });
    setCommand(QStringLiteral("ai.generateCodex"), [this] { generateCodexFromManuscript(); });
    setCommand(QStringLiteral("codex.draftEntityDetails"), [this] { draftEntityDetails(); });
    // The condition is a function, not a value, so it reads the current entity at the time it is
    // evaluated rather than at registration.
    m_commands.setEnabledWhen(QStringLiteral("codex.draftEntityDetails"), [this] { return !m_currentEntity.isNull(); });
    setCommand(QStringLiteral("ai.generateImage"), [this] { generateImage(); });
    setCommand(QStringLiteral("ai.generateSpeech"), [this] { generateSpeechAudio(); });
    setCommand(QStringLiteral("help.connectClaude"), [this] { showConnectionHelp(); });
    setCommand(QStringLiteral("import.convertFolder"), [this] { convertFolderWithAi(); });
    if (m_documentEditor)
        connect(m_documentEditor, &editor::DocumentEditor::rewriteRangeRequested, this, &MainWindow::rewriteStyleIssue);
    if (m_conflictPanel) {
        connect(m_conflictPanel, &timeline::TimelineConflictPanel::suggestFixRequested, this,
            &MainWindow::suggestTimelineFix);
    }
    // One button stops whatever AI work is running; it shows only then.
    m_aiCancelButton = new QToolButton(statusBar());
    m_aiCancelButton->setText(tr("Cancel AI"));
    m_aiCancelButton->setToolTip(tr("Stop the AI requests that are running"));
    m_aiCancelButton->setAccessibleName(tr("Cancel AI"));
    m_aiCancelButton->setObjectName(QStringLiteral("aiCancelButton"));
    // Hidden until beginAiRun shows it. Until this method has run the pointer is unset, which is
    // why the run methods test it first.
    m_aiCancelButton->hide();
    statusBar()->addPermanentWidget(m_aiCancelButton);
    connect(m_aiCancelButton, &QToolButton::clicked, this, &MainWindow::cancelAiRequests);
}

// Called with the workspace about to be shown, or null when the window closes. Runs that belong to
// another workspace are told that their project is closing; runs with no workspace recorded are
// left alone unless the window itself is going.
void MainWindow::bindAiPanels(app::workspace::Workspace *workspace)
{
    // The number changes on each call, so a value kept from before a project switch no longer
    // matches afterwards.
    ++m_aiProjectBinding;
    // A request that started in the project going away ends here, while
    // that project still exists: its step is closed and its later tool
    // calls are refused.
    std::vector<std::shared_ptr<AiRun>> ending;
    // The runs to end are collected first and called afterwards. A projectClosed callback may lead
    // to endAiRun, which erases from m_aiRuns and would invalidate a loop still walking it.
    for (const std::shared_ptr<AiRun> &run : m_aiRuns) {
        if (run->workspace && run->workspace != workspace)
            ending.push_back(run);
    }
    for (const std::shared_ptr<AiRun> &run : ending) {
        if (run->projectClosed)
            run->projectClosed();
    }
    // The window is going: nothing may call the model or a tool any more.
    if (!workspace) {
        // The flag alone is set and the run stays in the list. If its result still arrives,
        // endAiRun removes it and returns false because of the flag.
        for (const std::shared_ptr<AiRun> &run : m_aiRuns)
            run->cancelled->store(true);
    }
}

// Registers a run and makes it visible. Each call must be matched by endAiRun or cancelAiRequests,
// or the button stays up. The message has a timeout of 0, so it remains until it is cleared or
// replaced. A caller that needs onCancel or projectClosed sets them on the returned run.
std::shared_ptr<MainWindow::AiRun> MainWindow::beginAiRun(const QString &status)
{
    auto run = std::make_shared<AiRun>();
    m_aiRuns.push_back(run);
    statusBar()->showMessage(status, 0);
    if (m_aiCancelButton)
        m_aiCancelButton->show();
    return run;
}

// Takes a finished run off the list and says whether its result may be used. The answer is false
// in two cases: the run is no longer listed because cancelAiRequests took it, or it is listed but
// its flag was set meanwhile.
bool MainWindow::endAiRun(const std::shared_ptr<AiRun> &run)
{
    const auto found = std::find(m_aiRuns.begin(), m_aiRuns.end(), run);
    if (found == m_aiRuns.end())
        return false;
    m_aiRuns.erase(found);
    // Other runs may still be going, so the button goes away only with the last of them. With two
    // runs, the first to finish leaves it showing.
    if (m_aiRuns.empty() && m_aiCancelButton)
        m_aiCancelButton->hide();
    statusBar()->clearMessage();
    return !run->cancelled->load();
}

// Stops all the listed runs at once. The worker is not waited for: it sees the shared flag through
// its provider, and a result that comes in later is turned away by endAiRun.
void MainWindow::cancelAiRequests()
{
    std::vector<std::shared_ptr<AiRun>> runs;
    // Emptying the member before any callback runs means that an onCancel which reaches endAiRun
    // finds nothing to erase, and that a run begun from a callback goes into a fresh list and is
    // not cancelled with these.
    runs.swap(m_aiRuns);
    if (m_aiCancelButton)
        m_aiCancelButton->hide();
    if (runs.empty())
        return;
    for (const std::shared_ptr<AiRun> &run : runs) {
        run->cancelled->store(true);
        if (run->onCancel)
            run->onCancel();
    }
    statusBar()->showMessage(tr("AI request cancelled."), 5000);
}

// Loads from the stored settings and the key storage on each call. Callers that start a worker
// take one copy and hand it over, so a change in the settings dialog does not affect a request
// already under way.
app::ai::AiSettings MainWindow::currentAiSettings()
{
    return app::ai::loadAiSettings(*m_settings, apiKeyStorage());
}

// Only the endpoint and the model are required; a missing key does not stop the request here.
bool MainWindow::aiConfiguredOrAsk(const app::ai::AiSettings &settings)
{
    if (!settings.endpoint.isEmpty() && !settings.model.isEmpty())
        return true;
    if (QMessageBox::question(this, tr("AI Not Configured"),
            tr("No AI provider is configured yet. Open AI Settings now?"), QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes) {
        showAiSettings();
    }
    // False even if the writer has just filled in the settings. The command that asked is given up
    // and has to be started again.
    return false;
}

// Sends one request and calls onSuccess with the answer text, unless the run was cancelled or
// failed. It returns before the answer is there, so onSuccess must capture what it needs by value
// and check for itself that the editor still shows the same document. With no provider configured,
// onSuccess is not called at all.
void MainWindow::runAiRequest(
    const QString &label, app::ai::AiRequest request, std::function<void(const QString &)> onSuccess, bool mayRedact)
{
    const app::ai::AiSettings settings = currentAiSettings();
    if (!aiConfiguredOrAsk(settings))
        return;
    // A model named by the request wins over the one in the settings, but the temperature is
    // always taken from the settings.
    if (request.model.isEmpty())
        request.model = settings.model;
    request.temperature = settings.temperature;
    std::vector<std::pair<QString, QString>> replacements;
    // Names are replaced only if the caller allows it, the setting is on and the endpoint is not
    // local. The test has to come before the request is handed to the worker, which gets its own
    // copy.
    if (mayRedact && settings.redactOnCloud && !app::ai::isLocalEndpoint(settings.endpoint)) {
        const QStringList terms = redactionTerms(m_workspace->project());
        for (app::ai::AiMessage &message : request.messages) {
            // Only messages in the user role are rewritten; the others are sent as they were
            // built.
            if (message.role != QLatin1String("user"))
                continue;
            app::ai::RedactionResult redacted = app::ai::redactTerms(message.content, terms);
            message.content = redacted.text;
            // The pairs of all messages are gathered in one list, because the single answer may
            // contain placeholders from any of them.
            replacements.insert(replacements.end(), redacted.placeholders.begin(), redacted.placeholders.end());
        }
    }
    const std::shared_ptr<AiRun> run = beginAiRun(tr("%1 with AI…").arg(label));
    // The worker gets the shared flag, not the run. The run and its callbacks are used only by the
    // code that handles the result.
    const auto cancelled = run->cancelled;
    runOnWorker<app::ai::AiResponse>(
        this,
        [settings, request, cancelled] {
            CancellableProvider provider(settings, cancelled);
            return provider.complete(request);
        },
        [this, run, onSuccess, replacements](const app::ai::AiResponse &response) {
            // Must come first: it removes the run, and after a cancel neither the error box nor
            // onSuccess may appear. The tokens of a cancelled request are therefore not added to
            // the session count.
            if (!endAiRun(run))
                return;
            // Counted before the result is examined, so tokens reported with a failed response are
            // included.
            checkTokenBudget(response.usage);
            if (!response.ok) {
                QMessageBox::warning(this, tr("AI Error"), response.error, QMessageBox::Ok);
                return;
            }
            onSuccess(
                replacements.empty() ? response.text : app::ai::restoreRedactedTerms(response.text, replacements));
        });
}

// Modal: the call returns when the dialog is closed, and the widgets go with it as children of the
// local dialog. The answer is set as plain text, so any markup in it is shown literally.
void MainWindow::showAiResult(const QString &title, const QString &text)
{
    QDialog dialog(this);
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *view = new QTextEdit(&dialog);
    view->setReadOnly(true);
    view->setPlainText(text);
    view->setAccessibleName(title);
    layout->addWidget(view);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    layout->addWidget(buttons);
    // Close has the reject role in a QDialogButtonBox, so rejected is the signal that ends this
    // dialog.
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(520, 420);
    dialog.exec();
}

void MainWindow::showAiSettings()
{
    ai::AiSettingsDialog dialog(this);
    dialog.setSettings(currentAiSettings());
    dialog.setKeyStatus(apiKeyStorage().statusText());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Written only after the dialog was accepted. The key storage is passed along with the
    // settings because the key is kept through it.
    app::ai::saveAiSettings(*m_settings, apiKeyStorage(), dialog.settings());
    // The dialog is gone by now: where the store would not take the key,
    // the writer learns here that it lasts for this session only.
    if (apiKeyStorage().place() == app::ai::ApiKeyStorage::Place::session)
        statusBar()->showMessage(apiKeyStorage().statusText(), 15000);
}

// Adds to the session total and tells the writer when the budget is crossed, once and not on each
// later request. With a budget of 1000 and 900 used, a request of 200 gives 1100 and shows the
// message; the next one starts at 1100, which is no longer below the budget, and stays silent. A
// budget below 1 means no limit. The budget informs and does not block requests.
void MainWindow::checkTokenBudget(const app::ai::AiUsage &usage)
{
    const int before = m_aiUsage.totalTokens;
    m_aiUsage.add(usage);
    const int budget = currentAiSettings().tokenBudget;
    if (budget >= 1 && before < budget && m_aiUsage.totalTokens >= budget) {
        QMessageBox::information(this, tr("AI Token Budget Reached"),
            tr("This session has used %1 AI tokens, passing your budget of %2. Raise or clear the budget in AI ▸ "
               "Settings, or reset the counter from AI ▸ Token Usage.")
                .arg(QString::number(m_aiUsage.totalTokens), QString::number(budget)),
            QMessageBox::Ok);
    }
}

void MainWindow::showAiTokenUsage()
{
    const int budget = currentAiSettings().tokenBudget;
    const QString budgetLine
        = budget >= 1 ? tr("Budget: %1 tokens.").arg(QString::number(budget)) : tr("Budget: none (unlimited).");
    // No is the default button, so pressing Enter leaves the counter as it is.
    const auto answer = QMessageBox::question(this, tr("AI Token Usage"),
        tr("This session's AI token usage:\n\nPrompt: %1\nCompletion: %2\nTotal: %3\n\n%4\n\nReset the counter?")
            .arg(QString::number(m_aiUsage.promptTokens), QString::number(m_aiUsage.completionTokens),
                QString::number(m_aiUsage.totalTokens), budgetLine),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        m_aiUsage.reset();
}

std::vector<app::ai::PromptCommand> MainWindow::aiPromptCommands() const
{
    return app::ai::availablePromptCommands(*m_settings, m_contributions.services().promptCommands());
}

void MainWindow::aiSummarize()
{
    const QTextCursor cursor = m_documentEditor->textCursor();
    // A selection narrows the summary to that passage; without one the whole document is used.
    const QString text = cursor.hasSelection() ? cursor.selectedText() : m_documentEditor->toPlainText();
    if (isBlank(text))
        return;
    runAiRequest(
        tr("Summarizing"), app::ai::buildSummarizeRequest(text),
        [this](const QString &answer) { showAiResult(tr("Summary"), answer); }, true);
}

void MainWindow::aiContinue()
{
    const QString text = m_documentEditor->toPlainText();
    if (isBlank(text))
        return;
    // The writer can open another document while the model works. Keeping the id lets the callback
    // notice this and show the text in a dialog rather than add it to the wrong document.
    const ContentId document = m_documentEditor->currentId();
    runAiRequest(
        tr("Continuing"), app::ai::buildContinueRequest(text),
        [this, document](const QString &answer) {
            if (m_documentEditor->currentId() != document) {
                showAiResult(tr("Continuation"), answer);
                return;
            }
            // textCursor returns a copy, so moving it leaves the writer's caret where it is. The
            // end is looked up when the answer arrives, so the continuation follows anything typed
            // in the meantime.
            QTextCursor end = m_documentEditor->textCursor();
            end.movePosition(QTextCursor::End);
            end.insertText(QStringLiteral("\n") + answer);
        },
        true);
}

void MainWindow::aiBrainstorm()
{
    bool ok = false;
    const QString topic = QInputDialog::getText(
        this, tr("Brainstorm"), tr("Brainstorm ideas about:"), QLineEdit::Normal, QString(), &ok);
    if (!ok || isBlank(topic))
        return;
    runAiRequest(
        tr("Brainstorming"), app::ai::buildBrainstormRequest(topic),
        [this](const QString &answer) { showAiResult(tr("Ideas"), answer); }, true);
}

// Shared by the typed rewrite, the prompt commands and the style issues. The text to send is
// passed apart from the cursor: selection is what the model sees, cursor marks what its answer
// replaces. If another document is open by then, the answer is shown under resultTitle and nothing
// is edited.
void MainWindow::rewriteSelectionWith(const QString &label, const QString &instruction, const QTextCursor &cursor,
    const QString &resultTitle, const QString &selection)
{
    const ContentId document = m_documentEditor->currentId();
    runAiRequest(
        label, app::ai::buildRewritingRequest(selection, instruction),
        [this, document, cursor, resultTitle](const QString &answer) {
            // Inserting an empty string over a selection would delete the writer's text, so an
            // empty answer changes nothing.
            if (answer.isEmpty())
                return;
            if (m_documentEditor->currentId() != document) {
                showAiResult(resultTitle, answer);
                return;
            }
            // The captured cursor followed every edit made meanwhile, so it
            // still selects the text the writer chose.
            QTextCursor replace = cursor;
            replace.insertText(answer);
        },
        true);
}

// The cursor is taken before the instruction is asked for, so it keeps the selection that was
// there when the command was chosen.
void MainWindow::aiRewrite()
{
    const QTextCursor cursor = m_documentEditor->textCursor();
    if (!cursor.hasSelection()) {
        QMessageBox::information(this, tr("Rewrite"), tr("Select the text to rewrite first."), QMessageBox::Ok);
        return;
    }
    bool ok = false;
    const QString instruction = QInputDialog::getText(
        this, tr("Rewrite"), tr("How should it be rewritten?"), QLineEdit::Normal, QString(), &ok);
    if (!ok || isBlank(instruction))
        return;
    rewriteSelectionWith(tr("Rewriting"), instruction, cursor, tr("Rewrite"), cursor.selectedText());
}

void MainWindow::applyAiCommand()
{
    const QTextCursor cursor = m_documentEditor->textCursor();
    if (!cursor.hasSelection()) {
        QMessageBox::information(
            this, tr("Apply AI Command"), tr("Select the text to apply the command to first."), QMessageBox::Ok);
        return;
    }
    const std::vector<app::ai::PromptCommand> commands = aiPromptCommands();
    if (commands.empty())
        return;
    QStringList names;
    for (const app::ai::PromptCommand &command : commands)
        names.append(command.name);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(this, tr("Apply AI Command"), tr("Command:"), names, 0, false, &ok);
    if (!ok)
        return;
    // The input dialog returns the chosen name, not its row, so the name is looked up again. Names
    // were added in the order of the commands, which makes the index valid for both lists.
    const qsizetype index = names.indexOf(chosen);
    if (index < 0)
        return;
    const app::ai::PromptCommand &command = commands[size_t(index)];
    rewriteSelectionWith(command.name, command.instruction, cursor, tr("Apply AI Command"), cursor.selectedText());
}

void MainWindow::aiCheckConsistency()
{
    const QString text = m_documentEditor->toPlainText();
    if (isBlank(text))
        return;
    // Used when the id in the editor does not lead to a document in the project; otherwise the
    // document's own title replaces it.
    QString title = tr("this document");
    if (const auto *document = m_workspace->project().objectAs<core::document::Document>(m_documentEditor->currentId()))
        title = document->title();
    runAiRequest(
        tr("Checking consistency"), app::ai::buildContinuityCheckRequest(m_workspace->project(), title, text),
        [this](const QString &answer) { showAiResult(tr("Consistency Check"), answer); }, false);
}

void MainWindow::aiCheckVoice()
{
    const QString text = m_documentEditor->toPlainText();
    if (isBlank(text))
        return;
    // The check compares two texts, so without a sample from elsewhere in the project there is
    // nothing to ask and the writer is told what is needed.
    const QString sample = app::ai::voiceReferenceText(m_workspace->project(), m_documentEditor->currentId());
    if (isBlank(sample)) {
        QMessageBox::information(this, tr("Check Voice Consistency"),
            tr("Add more prose elsewhere in the manuscript to compare the voice against."), QMessageBox::Ok);
        return;
    }
    runAiRequest(
        tr("Checking voice"), app::ai::buildVoiceCheckRequest(text, sample),
        [this](const QString &answer) { showAiResult(tr("Voice Consistency"), answer); }, false);
}

// Receives a range from the editor's rewriteRangeRequested signal instead of a selection. Start 10
// and length 5 select positions 10 to 15 on a copy of the cursor, so the visible selection does
// not change.
void MainWindow::rewriteStyleIssue(int start, int length, const QString &why)
{
    QTextCursor cursor = m_documentEditor->textCursor();
    cursor.setPosition(start);
    // KeepAnchor leaves the anchor at start and moves only the position; without it the cursor
    // would merely jump and select nothing.
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    const QString selection = cursor.selectedText();
    if (isBlank(selection))
        return;
    const QString instruction = tr("Rewrite this to fix the following writing problem, keeping the meaning and the "
                                   "voice of the surrounding prose, and reply with the rewritten text only: %1")
                                    .arg(why);
    rewriteSelectionWith(tr("Rewriting"), instruction, cursor, tr("Rewrite"), selection);
}

// Asks about one conflict and only shows the suggestion; the timeline itself is not changed here.
void MainWindow::suggestTimelineFix(const app::timeline::TimelineConflict &conflict)
{
    const QString events = app::ai::conflictEventsText(m_workspace->project(), conflict);
    runAiRequest(
        tr("Suggesting a fix"), app::ai::buildTimelineFixRequest(conflict.description, events),
        [this](const QString &answer) { showAiResult(tr("Timeline Fix"), answer); }, false);
}

void MainWindow::runAiCommandChain()
{
    const QTextCursor cursor = m_documentEditor->textCursor();
    QString text = cursor.hasSelection() ? cursor.selectedText() : m_documentEditor->toPlainText();
    // Qt's selectedText separates paragraphs with U+2029 instead of a newline, while toPlainText
    // uses newlines. Replacing it gives the commands the same form in both cases.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (isBlank(text)) {
        QMessageBox::information(
            this, tr("Run Command Chain"), tr("There is no text to run the chain on."), QMessageBox::Ok);
        return;
    }
    const std::vector<app::ai::PromptCommand> commands = aiPromptCommands();
    if (commands.empty())
        return;
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Run Command Chain"));
    dialog.resize(420, 380);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(tr("Check the commands to run, in order (use Move Up/Down to reorder):"), &dialog));
    auto *row = new QHBoxLayout;
    auto *list = new QListWidget(&dialog);
    list->setAccessibleName(tr("Commands"));
    for (const app::ai::PromptCommand &command : commands) {
        auto *item = new QListWidgetItem(command.name, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // The instruction travels with its row. Once rows have been moved their numbers no longer
        // match the commands vector, so the steps are later read from the items alone.
        item->setData(Qt::UserRole, command.instruction);
    }
    row->addWidget(list, 1);
    auto *column = new QVBoxLayout;
    auto *up = new QPushButton(tr("Move &Up"), &dialog);
    auto *down = new QPushButton(tr("Move &Down"), &dialog);
    column->addWidget(up);
    column->addWidget(down);
    column->addStretch();
    row->addLayout(column);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Moves the current row by one place. Row 2 with -1 is taken out and put back at 1. With no
    // current row, currentRow is -1 and nothing happens, and the same goes for a step beyond
    // either end.
    const auto move = [list](int by) {
        const int from = list->currentRow();
        const int to = from + by;
        if (from < 0 || to < 0 || to >= list->count())
            return;
        // takeItem gives up the list's ownership of the item, and insertItem hands it back at the
        // new place, with its check state and instruction intact.
        QListWidgetItem *item = list->takeItem(from);
        list->insertItem(to, item);
        // The selection follows the item, so pressing the button repeatedly keeps moving the same
        // command.
        list->setCurrentRow(to);
    };
    connect(up, &QPushButton::clicked, &dialog, [move] { move(-1); });
    connect(down, &QPushButton::clicked, &dialog, [move] { move(1); });
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::vector<app::ai::PromptCommand> steps;
    // Read from top to bottom as now displayed, which is the order in which the steps are handed
    // to the chain.
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem *item = list->item(i);
        if (item->checkState() == Qt::Checked)
            steps.push_back({ item->text(), item->data(Qt::UserRole).toString() });
    }
    if (steps.empty())
        return;
    // The provider is checked only after the dialog, so the writer may arrange a chain first and
    // then be asked to configure one.
    const app::ai::AiSettings settings = currentAiSettings();
    if (!aiConfiguredOrAsk(settings))
        return;
    const std::shared_ptr<AiRun> run
        = beginAiRun(tr("Running a chain of %1 commands…").arg(QString::number(qsizetype(steps.size()))));
    const auto cancelled = run->cancelled;
    // The worker owns copies of the settings, steps and text, and builds its provider itself. One
    // provider serves the whole chain, so the same cancel flag applies to each of its steps.
    runOnWorker<app::ai::agent::ChainResult>(
        this,
        [settings, steps, text, cancelled] {
            CancellableProvider provider(settings, cancelled);
            return app::ai::agent::runCommandChain(provider, steps, text);
        },
        [this, run](const app::ai::agent::ChainResult &result) {
            if (!endAiRun(run))
                return;
            checkTokenBudget(result.usage);
            if (result.ok)
                showAiResult(tr("Command Chain Result"), result.text);
            else
                QMessageBox::warning(this, tr("Command Chain"), result.error, QMessageBox::Ok);
        });
}

void MainWindow::batchAiCommand()
{
    const std::vector<app::ai::PromptCommand> commands = aiPromptCommands();
    if (commands.empty())
        return;
    // The texts are taken before the dialog opens; the batch works on the documents as they were
    // at that moment.
    const std::vector<BatchDocument> candidates = collectBatchDocuments(m_workspace->project());
    if (candidates.empty()) {
        QMessageBox::information(
            this, tr("Batch AI Command"), tr("There are no documents with text to run a command on."), QMessageBox::Ok);
        return;
    }
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Batch AI Command"));
    dialog.resize(460, 420);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(tr("Command to run on each selected document:"), &dialog));
    auto *combo = new QComboBox(&dialog);
    combo->setAccessibleName(tr("Command"));
    for (const app::ai::PromptCommand &command : commands)
        combo->addItem(command.name);
    layout->addWidget(combo);
    layout->addWidget(new QLabel(tr("Documents:"), &dialog));
    auto *list = new QListWidget(&dialog);
    list->setAccessibleName(tr("Documents"));
    for (const BatchDocument &candidate : candidates) {
        auto *item = new QListWidgetItem(untitledOr(candidate.title), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Documents start out checked, so the writer removes those that are not wanted. In the
        // chain dialog the commands start unchecked.
        item->setCheckState(Qt::Checked);
    }
    layout->addWidget(list, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int chosen = combo->currentIndex();
    if (chosen < 0 || chosen >= int(commands.size()))
        return;
    const app::ai::PromptCommand command = commands[size_t(chosen)];
    std::vector<app::ai::agent::BatchItem> items;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() != Qt::Checked)
            continue;
        // Rows were added in the order of candidates and this dialog cannot reorder them, so row i
        // is candidate i. Sorting the list or letting rows be moved would pair titles with the
        // wrong texts.
        const BatchDocument &candidate = candidates[size_t(i)];
        items.push_back({ candidate.id.toString(), candidate.title, candidate.text });
    }
    if (items.empty())
        return;
    const app::ai::AiSettings settings = currentAiSettings();
    if (!aiConfiguredOrAsk(settings))
        return;
    // One run stands for the whole batch, so there is a single status message and one cancel
    // covers all of its documents.
    const std::shared_ptr<AiRun> run
        = beginAiRun(tr("Running '%1' over %2 documents…").arg(command.name, QString::number(qsizetype(items.size()))));
    const auto cancelled = run->cancelled;
    runOnWorker<std::vector<app::ai::agent::BatchResult>>(
        this,
        [settings, command, items, cancelled] {
            CancellableProvider provider(settings, cancelled);
            return app::ai::agent::runBatchCommand(provider, command, items);
        },
        [this, run, name = command.name](const std::vector<app::ai::agent::BatchResult> &results) {
            if (!endAiRun(run))
                return;
            // Starts from zero to collect this batch alone. The sum then goes to checkTokenBudget
            // in one call, so the budget message can appear at most once per batch.
            app::ai::AiUsage usage;
            const QString report = formatBatchResults(results, usage);
            checkTokenBudget(usage);
            // Results are only reported; the documents themselves are not edited by a batch.
            showAiResult(tr("Batch Results — %1").arg(name), report.trimmed());
        });
}

} // namespace iw::desktop::shell
