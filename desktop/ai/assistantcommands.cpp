/*
 * Runs the AI agent on the open project, either for the chat panel, where it may be allowed to
 * write, or for a single read-only question, and shows the configuration an outside client needs
 * to reach the project. Both kinds of request prepare their shared state, begin a run and hand the
 * agent loop to a worker. Each tool call the model makes passes through a step that first checks
 * for cancellation and for a change of project. The completion must end the run before it uses the
 * result, since a cancelled run has already been cleaned up.
 */
#include "desktop/ai/assistantcommands.h"

#include "app/ai/agent/agentloop.h"
#include "app/ai/agent/assistantrequest.h"
#include "app/ai/agent/assistanttools.h"
#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/mcpserver.h"
#include "app/workspace/workspace.h"
#include "core/undo/undostack.h"
#include "desktop/ai/aichatpanel.h"
#include "desktop/ai/airequestrunner.h"
#include "desktop/frame/windowmodule.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace iw::desktop::ai {

namespace {

// The round limit both requests hand to runAgent. A result with stepLimitReached gets a fixed text
// in place of its own.
constexpr int kAgentRounds = 16;

// What the model is told when the writer stopped its request.
QString cancelledToolText()
{
    return QStringLiteral("The user cancelled this request; no further tools can be used. Stop now.");
}

// Names a request after its last message, with line breaks and runs of blanks reduced to single
// spaces. Up to 60 characters stay as they are; a text of 75 becomes its first 59 plus an
// ellipsis, 60 again. An empty conversation gives an empty label.
QString requestLabel(const std::vector<app::ai::AiMessage> &conversation)
{
    QString label = conversation.empty() ? QString() : conversation.back().content.simplified();
    if (label.size() > 60)
        label = label.left(59) + QChar(0x2026);
    return label;
}

// The state one assistant request shares between its tool steps (on the GUI
// thread) and its completion.
struct AssistantRequestState
{
    // Lives as long as the last callback holding the state, which can be after the project has
    // gone; hence the closed flag.
    std::unique_ptr<app::ai::agent::AssistantToolRunner> runner;
    app::workspace::Workspace *workspace = nullptr;
    // The generation of the assistant tools when the request started, compared by stillBound.
    quint64 generation = 0;
    // Goes from false to true and is never reset, so a request that lost its project cannot resume
    // on another.
    bool closed = false;
};

// Wraps `run` in the checks that every tool call needs and returns the text the model gets as the
// tool's answer. A refusal is ordinary text too, so the agent loop receives an answer in each
// case.
std::function<QString(const app::ai::AiToolCall &)> assistantStep(QObject *owner,
    const std::shared_ptr<AssistantRequestState> &state, const std::shared_ptr<std::atomic_bool> &cancelled,
    std::function<bool()> stillBound, std::function<void(const app::ai::AiToolCall &, QString &)> run)
{
    QPointer<QObject> guard(owner);
    return [guard, state, cancelled, stillBound, run](const app::ai::AiToolCall &call) -> QString {
        // Tested first because a cancelled chat request has already finished its tool runner;
        // running another tool after that would change the project behind a request reported as
        // ended.
        if (cancelled->load())
            return cancelledToolText();
        // The order matters: stillBound reaches into the window's objects, so it may be called
        // only once the guard has shown that the owner still exists.
        if (!guard || state->closed || !stillBound()) {
            state->closed = true;
            // Reached again on each later call of a closed request, and possibly after the run's
            // own projectClosed, so the runner has to accept being told more than once.
            if (state->runner)
                state->runner->projectClosed();
            return app::ai::agent::closedProjectToolText();
        }
        QString text;
        run(call, text);
        return text;
    };
}

} // namespace

// Both are kept as references and have to outlive this object.
AssistantCommands::AssistantCommands(frame::ModuleContext &context, AiRequestRunner &runner)
    : m_context(context), m_runner(runner)
{ }

// Call once for each panel: a second call would connect it twice, and one message would start two
// requests. The connections end with the panel or the runner's receiver, whichever goes first.
void AssistantCommands::setChatPanel(AiChatPanel *panel)
{
    m_chat = panel;
    QObject::connect(panel, &AiChatPanel::actRequested, m_runner.receiver(),
        [this](
            const std::vector<app::ai::AiMessage> &conversation, bool allowWrites) { act(conversation, allowWrites); });
    // This stops every run of the window, not just the one the chat started.
    QObject::connect(panel, &AiChatPanel::cancelRequested, m_runner.receiver(), [this] { m_runner.cancelAll(); });
}

// The pointer is compared, never followed, so a deleted workspace does no harm here. The
// generation covers a new project placed at the same address: a request begun at generation 3
// fails the test at 4 even if the pointers match.
bool AssistantCommands::stillBound(const app::workspace::Workspace *workspace, quint64 generation) const
{
    const frame::ModuleContext::AssistantTools tools = m_context.assistantTools();
    return m_context.workspace() == workspace && tools.registry && tools.generation == generation;
}

// Checks that a request can start, ties its state to the current project, then sends the agent to
// a worker. A refusal still calls finishRequest, so that the panel does not go on waiting for a
// reply.
void AssistantCommands::act(const std::vector<app::ai::AiMessage> &conversation, bool allowWrites)
{
    if (!m_chat)
        return;
    const app::ai::AiSettings settings = m_runner.settings();
    const frame::ModuleContext::AssistantTools registry = m_context.assistantTools();
    app::workspace::Workspace *workspace = m_context.workspace();
    if (settings.endpoint.isEmpty() || settings.model.isEmpty() || !workspace || !registry.registry
        || !registry.changes) {
        m_chat->finishRequest(false, tr("Configure an AI provider and open a project before using AI Chat."));
        return;
    }
    // An open macro means a group of changes is still being recorded; changes made now could not
    // form an undo step of their own.
    if (workspace->undoStack().isMacroOpen()) {
        m_chat->finishRequest(
            false, tr("The assistant is still applying a previous request. Try again when it finishes."));
        return;
    }
    auto state = std::make_shared<AssistantRequestState>();
    state->workspace = workspace;
    state->generation = registry.generation;
    // allowWrites goes to the tool runner, the tool list and the system prompt alike. The three
    // have to agree, or the model would be told of abilities the runner was not set up with.
    state->runner = std::make_unique<app::ai::agent::AssistantToolRunner>(
        *registry.registry, *workspace, allowWrites, tr("Assistant: %1").arg(requestLabel(conversation)));
    // Cleared by onCancel or, for a run that was not cancelled, by the completion below. A new way
    // out of the request has to clear it too.
    m_context.setAssistantBusy(true);
    const std::vector<app::ai::AiToolSpec> tools = app::ai::agent::agentToolSpecs(*registry.registry, allowWrites);
    const std::shared_ptr<AiRun> run
        = m_runner.begin(allowWrites ? tr("The assistant is working…") : tr("The assistant is reading your project…"));
    run->workspace = workspace;
    // The tool runner was built on a reference to this workspace, so it has to hear of the closing
    // while the project still exists.
    run->projectClosed = [state] {
        state->closed = true;
        state->runner->projectClosed();
    };
    // Frees the panel at once instead of waiting for the worker, whose late result is dropped. The
    // runner is finished only while its project is open; after a close it has been told through
    // projectClosed.
    run->onCancel = [this, state] {
        m_context.setAssistantBusy(false);
        if (!state->closed)
            state->runner->finish();
        if (m_chat)
            m_chat->finishRequest(true, QString());
    };
    // Followed only after the checks in assistantStep or in the completion have shown that the
    // same tools are still bound.
    const app::mcp::McpChangeLog *changes = registry.changes;
    const auto step = assistantStep(
        m_runner.receiver(), state, run->cancelled,
        [this, state] { return stillBound(state->workspace, state->generation); },
        [this, state, changes](const app::ai::AiToolCall &call, QString &text) {
            // Reports just what this call added: with 4 entries before and 6 after, the notes are
            // those at index 4 and 5. The panel is tested on each turn, as it may be gone.
            const qsizetype before = changes->entries.size();
            text = state->runner->run(call);
            for (qsizetype i = before; m_chat && i < changes->entries.size(); ++i)
                m_chat->appendChangeNote(changes->entries.at(i));
        });
    // The application object outlives the window, so a call that arrives
    // after the window went finds it gone instead of a dangling context.
    const app::ai::agent::AgentToolExecutor executor
        = app::ai::agent::blockingToolExecutor(QCoreApplication::instance(), step);
    std::vector<app::ai::AiMessage> messages = conversation;
    const QString prompt = app::ai::agent::agentSystemPrompt(allowWrites);
    // Keeps a single system message at the front: an existing one is extended, otherwise the
    // prompt is inserted before the first message.
    if (!messages.empty() && messages.front().role == QLatin1String("system"))
        messages.front().content += QStringLiteral("\n\n") + prompt;
    else
        messages.insert(messages.begin(), { QStringLiteral("system"), prompt, {}, {} });
    const auto cancelled = run->cancelled;
    // The worker gets copies of the settings, messages and tools, and shares only the cancel flag
    // and the executor. After a cancel the provider refuses the next model call and the step
    // refuses the next tool, so the loop is stopped on both sides.
    runOnWorker<app::ai::agent::AiAgentResult>(
        m_runner.receiver(),
        [settings, messages, tools, executor, cancelled] {
            CancellableProvider provider(settings, cancelled);
            return app::ai::agent::runAgent(provider, tools, executor, messages, kAgentRounds);
        },
        [this, run, state, allowWrites, changes](const app::ai::agent::AiAgentResult &result) {
            // Has to come first: false means onCancel already cleared the busy mark and finished
            // the panel, and doing so again could disturb a newer request.
            if (!m_runner.end(run))
                return;
            m_context.setAssistantBusy(false);
            // Counted before the checks on panel and project, because the tokens are spent
            // whatever becomes of the answer.
            m_runner.countTokens(result.usage);
            if (!m_chat)
                return;
            // The project can change after the last tool call, when no step is left to notice it,
            // so the binding is tested once more before the result is used.
            if (state->closed || !stillBound(state->workspace, state->generation)) {
                state->closed = true;
                state->runner->projectClosed();
                m_chat->finishRequest(
                    false, tr("The project was closed while the assistant was working, so the request was abandoned."));
                return;
            }
            state->runner->finish();
            // Running out of steps still counts as ok and gets a reply of its own; a real failure
            // adds no reply and reaches the panel through result.error.
            if (result.ok) {
                m_chat->appendAssistantReply(result.stepLimitReached
                        ? tr("I ran out of steps before finishing. Anything already changed is in place and can be "
                             "undone in one step; ask again for the rest.")
                        : result.text);
                if (allowWrites && !changes->entries.isEmpty())
                    m_context.showStatus(tr("Assistant changes applied — one Undo reverts them."), 5000);
            }
            m_chat->finishRequest(result.ok, result.error);
        });
}

// The read-only relative of act(): false goes to the runner, the tool list and the prompt. With no
// changes to close and no panel waiting, the run needs no onCancel.
void AssistantCommands::askAgent()
{
    const app::ai::AiSettings settings = m_runner.settings();
    if (!m_runner.configuredOrAsk(settings))
        return;
    const frame::ModuleContext::AssistantTools registry = m_context.assistantTools();
    app::workspace::Workspace *workspace = m_context.workspace();
    if (!workspace || !registry.registry) {
        QMessageBox::information(m_runner.dialogParent(), tr("Ask an Agent"),
            tr("Open a project before asking the agent about it."), QMessageBox::Ok);
        return;
    }
    bool ok = false;
    const QString question = QInputDialog::getText(m_runner.dialogParent(), tr("Ask an Agent"),
        tr("Ask the AI agent a question about your project:"), QLineEdit::Normal, QString(), &ok);
    // A blank question is treated like Cancel; any other is sent as typed.
    if (!ok || question.trimmed().isEmpty())
        return;
    auto state = std::make_shared<AssistantRequestState>();
    state->workspace = workspace;
    state->generation = registry.generation;
    state->runner = std::make_unique<app::ai::agent::AssistantToolRunner>(*registry.registry, *workspace, false);
    const std::vector<app::ai::AiToolSpec> tools = app::ai::agent::agentToolSpecs(*registry.registry, false);
    const std::shared_ptr<AiRun> run = m_runner.begin(tr("The agent is working…"));
    run->workspace = workspace;
    // Setting the flag is enough: the next tool call sees it, tells the runner and answers that
    // the project is closed.
    run->projectClosed = [state] { state->closed = true; };
    const auto step = assistantStep(
        m_runner.receiver(), state, run->cancelled,
        [this, state] { return stillBound(state->workspace, state->generation); },
        [state](const app::ai::AiToolCall &call, QString &text) { text = state->runner->run(call); });
    const app::ai::agent::AgentToolExecutor executor
        = app::ai::agent::blockingToolExecutor(QCoreApplication::instance(), step);
    const std::vector<app::ai::AiMessage> messages { { QStringLiteral("system"),
                                                         app::ai::agent::agentSystemPrompt(false), {}, {} },
        { QStringLiteral("user"), question, {}, {} } };
    const auto cancelled = run->cancelled;
    runOnWorker<app::ai::agent::AiAgentResult>(
        m_runner.receiver(),
        [settings, messages, tools, executor, cancelled] {
            CancellableProvider provider(settings, cancelled);
            return app::ai::agent::runAgent(provider, tools, executor, messages, kAgentRounds);
        },
        [this, run](const app::ai::agent::AiAgentResult &result) {
            if (!m_runner.end(run))
                return;
            m_runner.countTokens(result.usage);
            if (!result.ok) {
                QMessageBox::warning(m_runner.dialogParent(), tr("Agent"), result.error, QMessageBox::Ok);
                return;
            }
            QString text = result.stepLimitReached
                ? tr("I ran out of tool steps before reaching an answer. Please narrow the question.")
                : result.text;
            // Added after the step-limit text as well, so the writer can see what was tried before
            // narrowing the question.
            if (!result.transcript.isEmpty())
                text += tr("\n\n— Tools used —\n") + result.transcript.join(QLatin1Char('\n'));
            m_runner.showResult(tr("Agent Answer"), text);
        });
}

void AssistantCommands::showConnectionHelp()
{
#ifdef Q_OS_WIN
    const QString programName = QStringLiteral("/inkwarden-mcp.exe");
#else
    // The program has no ".exe" outside Windows; a client given that name
    // could not start it.
    const QString programName = QStringLiteral("/inkwarden-mcp");
#endif
    const QString program = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + programName);
    QString project = m_context.workspace() ? m_context.workspace()->projectPath() : QString();
    // With no project open, or one without a path, the snippet carries a placeholder to be
    // replaced by hand.
    project = project.isEmpty() ? tr("<path to your project (.inkwarden or .inkwell file, or folder)>")
                                : QDir::toNativeSeparators(project);
    // Built as JSON objects rather than pasted text so that paths are escaped: C:\Books comes out
    // as C:\\Books, which the client reads back correctly.
    const QJsonObject entry { { QStringLiteral("command"), program },
        { QStringLiteral("args"), QJsonArray { project } } };
    const QJsonObject root { { QStringLiteral("mcpServers"), QJsonObject { { QStringLiteral("inkwarden"), entry } } } };
    const QString json = QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));

    QDialog dialog(m_runner.dialogParent());
    dialog.setWindowTitle(tr("Connect Claude Desktop"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *intro = new QLabel(tr("Use the Claude subscription you already pay for with this project — no API key "
                                "needed. In Claude Desktop, open Settings ▸ Developer ▸ Edit Config and merge this "
                                "into claude_desktop_config.json, then restart Claude Desktop:"),
        &dialog);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *snippet = new QPlainTextEdit(json, &dialog);
    snippet->setReadOnly(true);
    snippet->setMinimumSize(520, 200);
    snippet->setAccessibleName(tr("Configuration snippet"));
    layout->addWidget(snippet);
    auto *after = new QLabel(tr("Claude can then read and change this project directly; every change it makes is "
                                "saved immediately. If the project is open in Inkwarden at the same time, the status "
                                "bar offers to merge Claude's changes — that is the intended workflow."),
        &dialog);
    after->setWordWrap(true);
    layout->addWidget(after);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // The action role leaves the dialog open after copying; Close has the reject role, which is
    // why only rejected is connected to closing.
    QPushButton *copy = buttons->addButton(tr("&Copy Snippet"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    QObject::connect(copy, &QPushButton::clicked, &dialog, [copy, json] {
        QGuiApplication::clipboard()->setText(json);
        copy->setText(tr("Copied!"));
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.exec();
}

} // namespace iw::desktop::ai
