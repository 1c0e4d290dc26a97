/*
 * Puts the AI features into the window and carries out the commands that work on the shown text.
 * contribute() registers the chat dock, the navigation signals, the commands and the menu entries;
 * from then on control comes in through a command or a signal. A text command takes its text from
 * the navigation service, builds a request and hands it to m_runner, whose callback shows the
 * answer or puts it into the document. The chain and the batch do not use m_runner.run(): they
 * call begin(), runOnWorker() and end() themselves. The helper members are built on the same
 * m_runner.
 */
#include "desktop/ai/aimodule.h"

#include "app/ai/agent/commandrunners.h"
#include "app/ai/aisettings.h"
#include "app/ai/personas.h"
#include "app/ai/promptcommands.h"
#include "app/ai/reviewrequests.h"
#include "app/ai/writingrequests.h"
#include "app/document/plaintext.h"
#include "app/timeline/continuitychecker.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "desktop/ai/aichatpanel.h"
#include "desktop/ai/personasdialog.h"
#include "desktop/ai/promptcommandsdialog.h"
#include "desktop/frame/windowcommands.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace iw::desktop::ai {

using core::foundation::ContentId;

namespace {

// QT_TRANSLATE_NOOP marks the literal for the translation tools but leaves it as it is, so the
// constant can be set up before a translator is installed; text() does the lookup later.
const char *const kAssistantGroup = QT_TRANSLATE_NOOP("AiModule", "&Assistant");
const char *const kChatTitle = QT_TRANSLATE_NOOP("AiModule", "AI Chat");

// The context must be the "AiModule" of the QT_TRANSLATE_NOOP marks. Under another context Qt
// finds no entry and returns the source text untranslated.
QString text(const char *source)
{
    return QCoreApplication::translate("AiModule", source);
}

// Text of spaces and line breaks counts as blank too: "  \n" gives true. Only a trimmed copy is
// tested, so what the caller sends on keeps its own spacing.
bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// A copy of what a batch needs from one document. The batch works on these values, so neither its
// dialog nor its worker holds a pointer to a project object.
struct BatchDocument
{
    ContentId id;
    QString title;
    QString text;
};

// Keeps the order of project.objects(). batchCommand() fills its list in the order returned here
// and later uses the row number as an index into this vector, so the two must not be sorted apart.
std::vector<BatchDocument> collectBatchDocuments(const core::project::Project &project)
{
    std::vector<BatchDocument> documents;
    for (const auto &[id, object] : project.objects()) {
        // The cast gives null for an object of another kind, so one test skips those and the
        // documents excluded from AI. An excluded document is therefore not even offered in the
        // batch dialog.
        const auto *document = dynamic_cast<const core::document::Document *>(object.get());
        if (!document || document->isAiExcluded())
            continue;
        QString text = app::document::documentPlainText(*document);
        // Documents without text are left out, so an empty result means that there is nothing to
        // run on, which batchCommand() reports before it builds its dialog.
        if (!isBlank(text))
            documents.push_back({ id, document->title(), std::move(text) });
    }
    return documents;
}

// For display only: the batch items carry the title as it is stored, and the substitute is put in
// again when the report is written.
QString untitledOr(const QString &title)
{
    return title.isEmpty() ? AiModule::tr("(untitled)") : title;
}

// Writes one section per result and adds its tokens to usage, failed results included, so the
// caller passes in a fresh counter. A result "Intro" with the text "Fine" and an untitled one that
// failed with "timeout" give "=== Intro ===\nFine\n\n=== (untitled) ===\n[error] timeout\n\n". The
// caller trims the blank lines at the end.
QString formatBatchResults(const std::vector<app::ai::agent::BatchResult> &results, app::ai::AiUsage &usage)
{
    QString report;
    for (const app::ai::agent::BatchResult &result : results) {
        usage.add(result.usage);
        report += AiModule::tr("=== %1 ===\n").arg(untitledOr(result.title));
        report += result.ok ? result.text : AiModule::tr("[error] %1").arg(result.error);
        report += QStringLiteral("\n\n");
    }
    return report;
}

} // namespace

// m_runner is declared before the helpers in the class, and that order counts: it is constructed
// before they are handed a reference to it, and destroyed after them. Moving it down in the header
// would pass them an object that does not exist yet.
AiModule::AiModule(frame::ModuleContext &context)
    : WindowModule(context),
      m_runner(context),
      m_assistant(context, m_runner),
      m_worldIndex(context, m_runner),
      m_drafting(context, m_runner),
      m_media(context, m_runner),
      m_conversion(context, m_runner)
{ }

AiModule::~AiModule() = default;

void AiModule::contribute(frame::ModuleContributions &into)
{
    // The panel is made by the lambda when the dock is built, not here, so m_chat stays null until
    // then. The name goes in untranslated as the key, next to the translated title.
    into.docks.push_back({ aiChatDockName, kAssistantGroup, text(kChatTitle), text(kAssistantGroup),
        frame::DockPlace::rightLower, true, false, false, [this] { return createChatPanel(); } });
    // The receiver is the context object of the connections: Qt drops them when it is destroyed,
    // so no lambda uses this module after the runner has gone.
    frame::NavigationService *navigation = &context().navigation();
    QObject::connect(navigation, &frame::NavigationService::rewriteRequested, m_runner.receiver(),
        [this](int start, int length, const QString &why) { rewriteStyleIssue(start, length, why); });
    // Signals do not pass through the workspace test that defineCommands() wraps around commands,
    // so suggestTimelineFix() makes that test itself.
    QObject::connect(navigation, &frame::NavigationService::timelineFixRequested, m_runner.receiver(),
        [this](const QString &description, const std::vector<ContentId> &objectIds) {
            suggestTimelineFix(description, objectIds);
        });
    // Tokens reported through the navigation service join the same session count, and can set off
    // the budget message like those of the runner's own requests. The three numbers must stay in
    // this order, as they fill the usage by position.
    QObject::connect(navigation, &frame::NavigationService::aiUsageReported, m_runner.receiver(),
        [this](int promptTokens, int completionTokens, int totalTokens) {
            m_runner.countTokens({ promptTokens, completionTokens, totalTokens });
        });
    defineCommands(into);
    addMenuEntries(into);
}

// Telling the runner is enough for the requests in progress: it closes those that belong to the
// project going away.
void AiModule::bindWorkspace(app::workspace::Workspace *workspace)
{
    m_runner.bindWorkspace(workspace);
}

// The module does not own the panel. m_chat is a QPointer that turns null when the panel is
// destroyed, so later uses have to test it.
QWidget *AiModule::createChatPanel()
{
    m_chat = new AiChatPanel;
    m_chat->setSettings(context().settings());
    // Reads the settings at each call, so a change made in the settings dialog counts at the next
    // check. It tests the same two fields as configuredOrAsk(), but without asking the writer
    // anything.
    m_chat->setConfiguredCheck([this] {
        const app::ai::AiSettings settings = m_runner.settings();
        return !settings.endpoint.isEmpty() && !settings.model.isEmpty();
    });
    m_assistant.setChatPanel(m_chat);
    return m_chat.data();
}

// Turns a table of ids and functions into command contributions, each wrapped in a test for an
// open project where it needs one.
void AiModule::defineCommands(frame::ModuleContributions &into)
{
    // This is an empty function, not one that returns true. Calling an empty std::function throws,
    // so code that reads a command's enabled function has to test it first.
    const auto always = std::function<bool()>();
    // Asks the navigation service at each call, so the command follows the entity chosen at that
    // moment rather than the one at registration.
    const auto anyEntity = [this] { return !context().navigation().codexEntity().isNull(); };
    // The ids tie this table to addMenuEntries(), which names its commands by the same strings;
    // the compiler does not notice when the two differ. A command can also stand here without a
    // menu entry there, as "ai.summarize" does.
    const struct
    {
        const char *id;
        std::function<void()> run;
        std::function<bool()> enabled;
    } commands[] = {
        { "ai.settings", [this] { m_runner.showSettings(); }, always },
        { "ai.tokenUsage", [this] { m_runner.showTokenUsage(); }, always },
        { "ai.personas", [this] { managePersonas(); }, always },
        { "ai.commands", [this] { manageCommands(); }, always },
        { "ai.summarize", [this] { summarize(); }, always },
        { "ai.continue", [this] { continueWriting(); }, always },
        { "ai.brainstorm", [this] { brainstorm(); }, always },
        { "ai.rewrite", [this] { rewrite(); }, always },
        { "ai.checkConsistency", [this] { checkConsistency(); }, always },
        { "ai.checkVoice", [this] { checkVoice(); }, always },
        { "ai.applyCommand", [this] { applyCommand(); }, always },
        { "ai.commandChain", [this] { runCommandChain(); }, always },
        { "ai.batchCommand", [this] { batchCommand(); }, always },
        { "ai.askAgent", [this] { m_assistant.askAgent(); }, always },
        { "ai.buildWorldIndex", [this] { m_worldIndex.build(); }, always },
        { "ai.askYourWorld", [this] { m_worldIndex.askYourWorld(); }, always },
        { "ai.findSimilar", [this] { m_worldIndex.findSimilar(); }, always },
        { "ai.semanticSearch", [this] { m_worldIndex.semanticSearch(); }, always },
        { "ai.generateCodex", [this] { m_drafting.generateCodexFromManuscript(); }, always },
        { "codex.draftEntityDetails", [this] { m_drafting.draftEntityDetails(); }, anyEntity },
        { "ai.generateImage", [this] { m_media.generateImage(); }, always },
        { "ai.generateSpeech", [this] { m_media.generateSpeech(); }, always },
        { "help.connectClaude", [this] { m_assistant.showConnectionHelp(); }, always },
        { "import.convertFolder", [this] { m_conversion.start(); }, always },
    };
    // The commands that read or change the project need one; the settings
    // and the help do not.
    const QStringList withoutProject { QStringLiteral("ai.settings"), QStringLiteral("ai.tokenUsage"),
        QStringLiteral("ai.personas"), QStringLiteral("ai.commands"), QStringLiteral("ai.brainstorm"),
        QStringLiteral("ai.generateImage"), QStringLiteral("help.connectClaude") };
    // Whether a project is needed is settled once, here; whether one is open is tested at each
    // run. With no workspace "ai.rewrite" does nothing, while "ai.brainstorm" still starts.
    // checkConsistency(), checkVoice() and batchCommand() use the workspace without testing it and
    // rely on this, so their ids must stay out of withoutProject.
    for (const auto &command : commands) {
        const QString id = QString::fromLatin1(command.id);
        // run is copied into the lambda, because the table is a local that is gone when this
        // method returns.
        into.commands.push_back({ id,
            [this, run = command.run, needsProject = !withoutProject.contains(id)] {
                if (!needsProject || context().workspace())
                    run();
            },
            command.enabled });
    }
}

// The entries are added in table order, with separatorBefore marking where a new group starts. The
// literals are only marked for translation in the table and are translated in the loop below it.
void AiModule::addMenuEntries(frame::ModuleContributions &into) const
{
    const struct
    {
        const char *menu;
        const char *text;
        const char *toolTip;
        const char *id;
        bool separatorBefore;
    } entries[] = {
        { "file/import", QT_TRANSLATE_NOOP("AiModule", "Convert a &Folder with AI…"),
            QT_TRANSLATE_NOOP("AiModule",
                "Convert an entire folder of files into this project with your AI provider — entities, timeline, "
                "sheets, media, and more"),
            "import.convertFolder", true },
        { "ai", QT_TRANSLATE_NOOP("AiModule", "AI &Settings…"),
            QT_TRANSLATE_NOOP("AiModule", "Configure your AI provider — endpoint, API key, and model"), "ai.settings",
            false },
        { "ai", QT_TRANSLATE_NOOP("AiModule", "Manage &Personas…"),
            QT_TRANSLATE_NOOP("AiModule", "Add, edit, or remove AI personas"), "ai.personas", false },
        { "ai", QT_TRANSLATE_NOOP("AiModule", "Manage AI &Commands…"),
            QT_TRANSLATE_NOOP("AiModule",
                "Add, edit, or remove reusable AI commands — named instructions you can apply to a selection, "
                "batch across documents, or chain"),
            "ai.commands", false },
        { "ai", QT_TRANSLATE_NOOP("AiModule", "&Build World Index"),
            QT_TRANSLATE_NOOP("AiModule",
                "Embed your Codex entities for semantic search (needs an embeddings endpoint in AI Settings)"),
            "ai.buildWorldIndex", true },
        { "ai", QT_TRANSLATE_NOOP("AiModule", "As&k Your World…"),
            QT_TRANSLATE_NOOP(
                "AiModule", "Ask a question answered from the most relevant Codex entities (semantic retrieval)"),
            "ai.askYourWorld", false },
        { "ai", QT_TRANSLATE_NOOP("AiModule", "&Find Similar Entities…"),
            QT_TRANSLATE_NOOP("AiModule",
                "Find the Codex entities most semantically similar to the selected one (needs a built World Index)"),
            "ai.findSimilar", false },
        { "ai", QT_TRANSLATE_NOOP("AiModule", "Se&mantic Search…"),
            QT_TRANSLATE_NOOP("AiModule",
                "Search your Codex by meaning or mood — type a phrase and find the most semantically related "
                "entities (needs a built World Index)"),
            "ai.semanticSearch", false },
        { "ai", QT_TRANSLATE_NOOP("AiModule", "Generate Co&dex from Manuscript…"),
            QT_TRANSLATE_NOOP("AiModule",
                "Let AI read your manuscript and propose the worldbuilding entities it mentions but your Codex is "
                "missing — review the suggestions and add the ones you want"),
            "ai.generateCodex", false },
        { "ai", QT_TRANSLATE_NOOP("AiModule", "Ask an A&gent…"),
            QT_TRANSLATE_NOOP(
                "AiModule", "Let an AI agent look things up in your Codex (via tools) to answer a question"),
            "ai.askAgent", false },
        { "ai", QT_TRANSLATE_NOOP("AiModule", "Generate &Image…"),
            QT_TRANSLATE_NOOP("AiModule",
                "Generate an image from a description and insert it (needs an image endpoint in AI Settings)"),
            "ai.generateImage", false },
        { "ai", QT_TRANSLATE_NOOP("AiModule", "Generate Speec&h…"),
            QT_TRANSLATE_NOOP("AiModule",
                "Read the selected text (or whole document) aloud with AI and save the audio (needs a speech "
                "endpoint in AI Settings)"),
            "ai.generateSpeech", false },
        { "ai", QT_TRANSLATE_NOOP("AiModule", "&Apply AI Command…"),
            QT_TRANSLATE_NOOP(
                "AiModule", "Apply one of your saved AI commands to the selected text, replacing it with the result"),
            "ai.applyCommand", true },
        { "ai", QT_TRANSLATE_NOOP("AiModule", "Ba&tch AI Command…"),
            QT_TRANSLATE_NOOP(
                "AiModule", "Run one AI command over several documents at once and review the per-document results"),
            "ai.batchCommand", false },
        { "ai", QT_TRANSLATE_NOOP("AiModule", "Run Command Chai&n…"),
            QT_TRANSLATE_NOOP("AiModule",
                "Run several AI commands in sequence over the selection, each command's output feeding the next"),
            "ai.commandChain", false },
        { "ai", QT_TRANSLATE_NOOP("AiModule", "Token &Usage…"),
            QT_TRANSLATE_NOOP(
                "AiModule", "Show the AI tokens spent this session against your budget, and reset the counter"),
            "ai.tokenUsage", true },
    };
    // Only the label and the tool tip are translated. The menu path and the command id are keys
    // and must reach the window unchanged.
    for (const auto &entry : entries) {
        frame::MenuContribution contribution;
        contribution.menu = entry.menu;
        contribution.text = text(entry.text);
        contribution.toolTip = text(entry.toolTip);
        contribution.commandId = QString::fromLatin1(entry.id);
        contribution.separatorBefore = entry.separatorBefore;
        into.menuEntries.push_back(std::move(contribution));
    }
}

// Builds the list afresh from the settings and the plugins' commands, so callers see edits without
// being told. Without settings the list is empty, which applyCommand(), runCommandChain() and
// batchCommand() take as nothing to do. A null plugin list counts as an empty one.
std::vector<app::ai::PromptCommand> AiModule::promptCommands() const
{
    if (!context().settings())
        return {};
    const std::vector<app::ai::PromptCommand> *plugins = context().pluginPromptCommands();
    return app::ai::availablePromptCommands(
        *context().settings(), plugins ? *plugins : std::vector<app::ai::PromptCommand>());
}

void AiModule::managePersonas()
{
    if (!context().settings())
        return;
    PersonasDialog dialog(app::ai::loadPersonas(*context().settings()), dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Saved before the panel is told to reload, so that the settings already hold the new list by
    // then. The panel may not have been made yet, or may be gone, hence the test.
    app::ai::savePersonas(*context().settings(), dialog.personas());
    if (m_chat)
        m_chat->reloadPersonas();
}

// Nobody has to be told of the change: the commands that use the list call promptCommands() again
// each time they run.
void AiModule::manageCommands()
{
    if (!context().settings())
        return;
    PromptCommandsDialog dialog(promptCommands(), dialogParent());
    if (dialog.exec() == QDialog::Accepted)
        app::ai::savePromptCommands(*context().settings(), dialog.commands());
}

// Takes the selection, or the whole text when nothing is selected. A selection of spaces is not
// empty, so it is taken and then refused as blank; the whole text does not step in for it.
void AiModule::summarize()
{
    const frame::NavigationService &navigation = context().navigation();
    const QString selection = navigation.shownSelection();
    const QString text = selection.isEmpty() ? navigation.shownText() : selection;
    if (isBlank(text))
        return;
    // The last argument allows the runner to replace the project's entity names before the text
    // goes to an endpoint that is not local, where the settings ask for it. The callback gets the
    // answer with the names put back.
    m_runner.run(
        tr("Summarizing"), app::ai::buildSummarizeRequest(text),
        [this](const QString &answer) { m_runner.showResult(tr("Summary"), answer); }, true);
}

// Sends the whole shown text and ignores a selection, which fits the place where the answer goes:
// the end of the document.
void AiModule::continueWriting()
{
    const frame::NavigationService &navigation = context().navigation();
    const QString text = navigation.shownText();
    if (isBlank(text))
        return;
    // The answer goes at the end of the document it was asked from, and
    // nowhere else: shown in a dialog when the writer moved on meanwhile.
    const ContentId document = navigation.shownDocument();
    m_runner.run(
        tr("Continuing"), app::ai::buildContinueRequest(text),
        [this, document](const QString &answer) {
            // The line break makes the continuation start on a line of its own in the document.
            // The dialog gets the bare answer.
            if (!context().navigation().appendToDocument(document, QStringLiteral("\n") + answer))
                m_runner.showResult(tr("Continuation"), answer);
        },
        true);
}

void AiModule::brainstorm()
{
    bool ok = false;
    const QString topic = QInputDialog::getText(
        dialogParent(), tr("Brainstorm"), tr("Brainstorm ideas about:"), QLineEdit::Normal, QString(), &ok);
    // Cancelling and leaving the topic blank end alike: nothing is sent.
    if (!ok || isBlank(topic))
        return;
    m_runner.run(
        tr("Brainstorming"), app::ai::buildBrainstormRequest(topic),
        [this](const QString &answer) { m_runner.showResult(tr("Ideas"), answer); }, true);
}

void AiModule::rewriteHeld(const QString &label, const QString &instruction,
    const frame::NavigationService::HeldStretch &held, const QString &resultTitle)
{
    // The callback runs after this method and its caller have returned, so it holds copies of
    // replace and resultTitle. Capturing held by reference would leave it pointing to a local that
    // is gone.
    m_runner.run(
        label, app::ai::buildRewritingRequest(held.text, instruction),
        [this, replace = held.replace, resultTitle](const QString &answer) {
            // Putting in an empty answer would delete the writer's text, so the stretch is left as
            // it is.
            if (answer.isEmpty())
                return;
            // A missing replace function and one that returns false both lead to the dialog, so
            // the answer is still shown when it cannot be put in place.
            if (!replace || !replace(answer))
                m_runner.showResult(resultTitle, answer);
        },
        true);
}

// The selection is held before the question is asked, and the same held value goes on to
// rewriteHeld(). The request thus concerns the text as it was selected at the start, whatever is
// selected when the answer comes.
void AiModule::rewrite()
{
    const frame::NavigationService::HeldStretch held = context().navigation().holdSelection();
    if (held.text.isEmpty()) {
        QMessageBox::information(
            dialogParent(), tr("Rewrite"), tr("Select the text to rewrite first."), QMessageBox::Ok);
        return;
    }
    bool ok = false;
    const QString instruction = QInputDialog::getText(
        dialogParent(), tr("Rewrite"), tr("How should it be rewritten?"), QLineEdit::Normal, QString(), &ok);
    if (!ok || isBlank(instruction))
        return;
    rewriteHeld(tr("Rewriting"), instruction, held, tr("Rewrite"));
}

void AiModule::applyCommand()
{
    const frame::NavigationService::HeldStretch held = context().navigation().holdSelection();
    if (held.text.isEmpty()) {
        QMessageBox::information(dialogParent(), tr("Apply AI Command"),
            tr("Select the text to apply the command to first."), QMessageBox::Ok);
        return;
    }
    const std::vector<app::ai::PromptCommand> commands = promptCommands();
    if (commands.empty())
        return;
    QStringList names;
    for (const app::ai::PromptCommand &command : commands)
        names.append(command.name);
    bool ok = false;
    const QString chosen
        = QInputDialog::getItem(dialogParent(), tr("Apply AI Command"), tr("Command:"), names, 0, false, &ok);
    if (!ok)
        return;
    // getItem() returns the chosen text and not its row, so the command is looked up again by
    // name. names was filled in the order of commands, so the index fits both.
    const qsizetype index = names.indexOf(chosen);
    if (index < 0)
        return;
    const app::ai::PromptCommand &command = commands[size_t(index)];
    rewriteHeld(command.name, command.instruction, held, tr("Apply AI Command"));
}

void AiModule::checkConsistency()
{
    const frame::NavigationService &navigation = context().navigation();
    const QString text = navigation.shownText();
    if (isBlank(text))
        return;
    // No test for a workspace here: the wrapper in defineCommands() does not call this method
    // without one.
    const core::project::Project &project = context().workspace()->project();
    // Stands in when the shown document is not found in the project as a Document, so that the
    // request has something to call the text.
    QString title = tr("this document");
    if (const auto *document = project.objectAs<core::document::Document>(navigation.shownDocument()))
        title = document->title();
    // With false as the last argument, run() leaves the names in the request as they are, whatever
    // the redaction setting says. The answer is only shown, and the document stays unchanged.
    m_runner.run(
        tr("Checking consistency"), app::ai::buildContinuityCheckRequest(project, title, text),
        [this](const QString &answer) { m_runner.showResult(tr("Consistency Check"), answer); }, false);
}

// Needs two texts, the shown one and a sample from the project to compare it with. Blank shown
// text ends the command silently; a blank sample gets a message, since the writer can do something
// about it.
void AiModule::checkVoice()
{
    const frame::NavigationService &navigation = context().navigation();
    const QString text = navigation.shownText();
    if (isBlank(text))
        return;
    const QString sample = app::ai::voiceReferenceText(context().workspace()->project(), navigation.shownDocument());
    if (isBlank(sample)) {
        QMessageBox::information(dialogParent(), tr("Check Voice Consistency"),
            tr("Add more prose elsewhere in the manuscript to compare the voice against."), QMessageBox::Ok);
        return;
    }
    m_runner.run(
        tr("Checking voice"), app::ai::buildVoiceCheckRequest(text, sample),
        [this](const QString &answer) { m_runner.showResult(tr("Voice Consistency"), answer); }, false);
}

// Works on a position given by the signal rather than on the selection. A blank stretch ends it
// without a message, and otherwise the answer takes the same way back as in rewrite().
void AiModule::rewriteStyleIssue(int start, int length, const QString &why)
{
    const frame::NavigationService::HeldStretch held = context().navigation().holdStretch(start, length);
    if (isBlank(held.text))
        return;
    const QString instruction = tr("Rewrite this to fix the following writing problem, keeping the meaning and the "
                                   "voice of the surrounding prose, and reply with the rewritten text only: %1")
                                    .arg(why);
    rewriteHeld(tr("Rewriting"), instruction, held, tr("Rewrite"));
}

// The conflicting events are turned into text here, before the request starts, so the worker needs
// no access to the project. The suggestion is only shown; nothing in the timeline is changed.
void AiModule::suggestTimelineFix(const QString &description, const std::vector<ContentId> &objectIds)
{
    if (!context().workspace())
        return;
    const QString events = app::ai::conflictEventsText(context().workspace()->project(), { description, objectIds });
    m_runner.run(
        tr("Suggesting a fix"), app::ai::buildTimelineFixRequest(description, events),
        [this](const QString &answer) { m_runner.showResult(tr("Timeline Fix"), answer); }, false);
}

void AiModule::runCommandChain()
{
    const frame::NavigationService &navigation = context().navigation();
    const QString selection = navigation.shownSelection();
    QString text = selection.isEmpty() ? navigation.shownText() : selection;
    // Qt marks paragraph breaks in a text cursor's selection with U+2029 instead of a line feed.
    // They are turned into ordinary line breaks, so that two selected paragraphs reach the model
    // as "one\ntwo".
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (isBlank(text)) {
        QMessageBox::information(
            dialogParent(), tr("Run Command Chain"), tr("There is no text to run the chain on."), QMessageBox::Ok);
        return;
    }
    const std::vector<app::ai::PromptCommand> commands = promptCommands();
    if (commands.empty())
        return;
    QDialog dialog(dialogParent());
    dialog.setWindowTitle(tr("Run Command Chain"));
    dialog.resize(420, 380);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(tr("Check the commands to run, in order (use Move Up/Down to reorder):"), &dialog));
    auto *row = new QHBoxLayout;
    auto *list = new QListWidget(&dialog);
    list->setAccessibleName(tr("Commands"));
    // Each row carries its instruction along with its name, because the writer can reorder the
    // rows: after a move the row number no longer leads to the right entry in commands.
    for (const app::ai::PromptCommand &command : commands) {
        auto *item = new QListWidgetItem(command.name, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Setting a state is also what makes the check box appear; the flag alone shows none.
        item->setCheckState(Qt::Unchecked);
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
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Moves the current row by one place, up for -1 and down for 1. With three rows, moving row 2
    // down gives to = 3, which is past the end, so nothing happens; currentRow() is -1 when no row
    // is current.
    const auto move = [list](int by) {
        const int from = list->currentRow();
        const int to = from + by;
        if (from < 0 || to < 0 || to >= list->count())
            return;
        // takeItem() hands the item over to this code and insertItem() gives it back to the list.
        // The target needs no correction for the gap: from A B C, taking A leaves B C, and
        // inserting at 1 gives B A C.
        QListWidgetItem *item = list->takeItem(from);
        list->insertItem(to, item);
        // Keeps the moved row current, so that pressing the button again moves the same command
        // further.
        list->setCurrentRow(to);
    };
    QObject::connect(up, &QPushButton::clicked, &dialog, [move] { move(-1); });
    QObject::connect(down, &QPushButton::clicked, &dialog, [move] { move(1); });
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The steps follow the rows from top to bottom, which is the order they will run in. With A
    // checked, C unchecked and B checked, the chain is A, then B.
    std::vector<app::ai::PromptCommand> steps;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem *item = list->item(i);
        if (item->checkState() == Qt::Checked)
            steps.push_back({ item->text(), item->data(Qt::UserRole).toString() });
    }
    if (steps.empty())
        return;
    // Tested before begin(), so that turning back here leaves no run open that something would
    // have to end.
    const app::ai::AiSettings settings = m_runner.settings();
    if (!m_runner.configuredOrAsk(settings))
        return;
    const std::shared_ptr<AiRun> run
        = m_runner.begin(tr("Running a chain of %1 commands…").arg(QString::number(qsizetype(steps.size()))));
    // The worker gets copies of the settings, the steps and the text, and nothing of the module.
    // The cancel flag is what it shares with the run, which lets Cancel reach the provider while
    // the chain is working.
    const auto cancelled = run->cancelled;
    runOnWorker<app::ai::agent::ChainResult>(
        m_runner.receiver(),
        [settings, steps, text, cancelled] {
            CancellableProvider provider(settings, cancelled);
            return app::ai::agent::runCommandChain(provider, steps, text);
        },
        [this, run](const app::ai::agent::ChainResult &result) {
            // Must come first: it takes the run off the list and clears the status before a dialog
            // opens and blocks. When it returns false the run was cancelled, and its result is
            // dropped.
            if (!m_runner.end(run))
                return;
            // Counted before the outcome is looked at, so the usage reported by a failed chain
            // goes into the session total too.
            m_runner.countTokens(result.usage);
            if (result.ok)
                m_runner.showResult(tr("Command Chain Result"), result.text);
            else
                QMessageBox::warning(dialogParent(), tr("Command Chain"), result.error, QMessageBox::Ok);
        });
}

void AiModule::batchCommand()
{
    const std::vector<app::ai::PromptCommand> commands = promptCommands();
    if (commands.empty())
        return;
    // The texts are copied before the dialog opens, so the batch runs on the documents as they
    // were when the command was started.
    const std::vector<BatchDocument> candidates = collectBatchDocuments(context().workspace()->project());
    if (candidates.empty()) {
        QMessageBox::information(dialogParent(), tr("Batch AI Command"),
            tr("There are no documents with text to run a command on."), QMessageBox::Ok);
        return;
    }
    QDialog dialog(dialogParent());
    dialog.setWindowTitle(tr("Batch AI Command"));
    dialog.resize(460, 420);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(tr("Command to run on each selected document:"), &dialog));
    auto *combo = new QComboBox(&dialog);
    combo->setAccessibleName(tr("Command"));
    // Added in the order of commands, so the combo box's current index is also the index into that
    // vector.
    for (const app::ai::PromptCommand &command : commands)
        combo->addItem(command.name);
    layout->addWidget(combo);
    layout->addWidget(new QLabel(tr("Documents:"), &dialog));
    auto *list = new QListWidget(&dialog);
    list->setAccessibleName(tr("Documents"));
    for (const BatchDocument &candidate : candidates) {
        auto *item = new QListWidgetItem(untitledOr(candidate.title), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The documents start out checked, unlike the commands of a chain, so accepting the dialog
        // at once runs the command on the whole list.
        item->setCheckState(Qt::Checked);
    }
    layout->addWidget(list, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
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
        // The rows cannot be reordered in this dialog, so row i is still candidates[i]: unchecking
        // row 0 of three leaves items made from candidates 1 and 2.
        const BatchDocument &candidate = candidates[size_t(i)];
        items.push_back({ candidate.id.toString(), candidate.title, candidate.text });
    }
    if (items.empty())
        return;
    const app::ai::AiSettings settings = m_runner.settings();
    if (!m_runner.configuredOrAsk(settings))
        return;
    // Both values go into one arg() call, which fills the places in a single pass. With two calls
    // in a row, a command named "Cut %2" would have its own "%2" replaced by the number of
    // documents.
    const std::shared_ptr<AiRun> run = m_runner.begin(
        tr("Running '%1' over %2 documents…").arg(command.name, QString::number(qsizetype(items.size()))));
    const auto cancelled = run->cancelled;
    runOnWorker<std::vector<app::ai::agent::BatchResult>>(
        m_runner.receiver(),
        [settings, command, items, cancelled] {
            CancellableProvider provider(settings, cancelled);
            return app::ai::agent::runBatchCommand(provider, command, items);
        },
        [this, run, name = command.name](const std::vector<app::ai::agent::BatchResult> &results) {
            if (!m_runner.end(run))
                return;
            // Collects the tokens of the whole batch, so that they are counted in one step and
            // before the report opens.
            app::ai::AiUsage usage;
            const QString report = formatBatchResults(results, usage);
            m_runner.countTokens(usage);
            m_runner.showResult(tr("Batch Results — %1").arg(name), report.trimmed());
        });
}

} // namespace iw::desktop::ai
