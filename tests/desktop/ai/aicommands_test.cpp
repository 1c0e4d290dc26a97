/*
 * Drives a whole main window through its AI commands, with a loopback server in the service's
 * place, and checks what was sent, what dialogs and status bar said, and what reached the project
 * or editor. A test usually scripts the server, installs a handler for the next modal dialog,
 * triggers a command and turns the event loop until the outcome shows. A handler must be installed
 * before its dialog opens, but only after an earlier dialog of the same command has closed,
 * because it takes the next one that fits. The base fixture supplies the window and the server.
 */
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/preferences.h"

#include "app/ai/apikeyservice.h"
#include "app/ai/apikeystorage.h"
#include "app/ai/personas.h"
#include "app/ai/worldindex.h"
#include "app/persistence/projectfolder.h"
#include "app/workspace/workspace.h"
#include "bench/eventloopwatch.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/ai/aichatpanel.h"
#include "desktop/ai/aisettingsdialog.h"
#include "desktop/ai/aisettingswidget.h"
#include "desktop/ai/personasdialog.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/timeline/timelineconflictpanel.h"
#include "support/aiwindow.h"
#include "support/chatreplies.h"
#include "support/loopbackhttp.h"
#include "support/memorysecretstore.h"
#include "support/modalanswers.h"
#include "support/windoweditor.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>

namespace {

using iw::app::ai::AiToolCall;
using iw::desktop::shell::MainWindow;
using iw::test::chatAnswer;
using iw::test::HttpAnswer;

// The longest turn of the event loop the secret-store tests allow. A window
// that waits for the store waits for the store's time limit (2 s) or for a
// gate only the event loop opens (30 s); the bound leaves room for dialogs
// built under the sanitizers on a busy machine.
constexpr double kLongestTurnMs = 500.0;

// A result dialog's title and text, or a message box's.
struct Shown
{
    QString title;
    QString text;
    bool shown = false;
};

// Closes the next window-modal dialog that is not a message box, noting
// what it showed.
void noteResultDialog(Shown *shown)
{
    // Returns at once; the handler runs later and writes through the pointer, so the caller's
    // Shown must live until the dialog has closed or stopModalAnswers() was called.
    iw::test::whenModalOpens<QDialog>([shown](QDialog *dialog) {
        shown->title = dialog->windowTitle();
        // A dialog without a text field still sets the shown flag, and its text stays empty.
        if (auto *text = dialog->findChild<QTextEdit *>())
            shown->text = text->toPlainText();
        shown->shown = true;
        dialog->reject();
    });
}

// A body that is not a JSON object gives an empty object, so a bad request shows up as missing
// values in the checks that follow.
QJsonObject sentRequest(const iw::test::HttpRequestRecord &record)
{
    return QJsonDocument::fromJson(record.body).object();
}

// The arguments are JSON in text form, as a chat service sends them. The name is put in without
// escaping, so it must contain no quote or backslash.
AiToolCall createEntityCall(const QString &id, const QString &name)
{
    return { id, QStringLiteral("create_entity"),
        QStringLiteral("{\"name\":\"%1\",\"category\":\"Characters\"}").arg(name) };
}

// Opens the sample project in a fresh window for each test and adds helpers that act as the writer
// would: opening a document, triggering a command, sending a chat message. The helpers start work
// and return; waiting for its end is left to waitForIdle or the test's own condition.
class AiCommandsTest : public iw::test::AiWindowTest
{
protected:
    void SetUp() override
    {
        AiWindowTest::SetUp();
        QSettings settings;
        // Stored before the window is built, and as text; the summary test checks that it reaches
        // the service as the number 0.9.
        settings.setValue(QStringLiteral("ai/temperature"), QStringLiteral("0.9"));
        settings.sync();
        buildWindow();
        ASSERT_TRUE(window->openProjectPath(sampleFolder()).ok());
        panel = qobject_cast<iw::desktop::ai::AiChatPanel *>(window->panel(QStringLiteral("AI Chat")));
        ASSERT_NE(panel, nullptr);
    }

    // Shows the first document with prose in the editor; its id.
    iw::core::foundation::ContentId openProseDocument(int skip = 0)
    {
        // Navigates to each document in turn and reads its text back from the editor, so a search
        // that finds nothing still leaves the last document tried on screen.
        for (const auto &[id, object] : window->workspace().project().objects()) {
            const auto *document = dynamic_cast<const iw::core::document::Document *>(object.get());
            if (!document || !window->navigateToObject(id))
                continue;
            // At least 40 characters, so the first 20 that some tests select are always a proper
            // part of the text.
            if (iw::test::documentEditor(*window)->toPlainText().trimmed().size() < 40)
                continue;
            // Counts only documents that passed the checks above: 0 gives the first with prose, 1
            // the second.
            if (skip-- > 0)
                continue;
            return id;
        }
        return {};
    }

    // A failed ASSERT leaves only this helper, not the test that called it. With a modal command
    // the call comes back after the dialog has closed, so its handler has to be in place
    // beforehand.
    void trigger(const char *id)
    {
        QAction *action = window->commandAction(QString::fromLatin1(id));
        ASSERT_NE(action, nullptr) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
    }

    // An entry of the editor tool bar's "AI ▾" menu.
    void triggerEditorEntry(const QString &text)
    {
        // The entry is looked up by its exact text over all menus of the tool bar, and the first
        // match is triggered.
        for (QMenu *menu : window->editorToolBar()->findChildren<QMenu *>()) {
            for (QAction *action : menu->actions()) {
                if (action->text() == text) {
                    ASSERT_TRUE(action->isEnabled()) << text.toStdString();
                    action->trigger();
                    return;
                }
            }
        }
        FAIL() << "no editor entry " << text.toStdString();
    }

    // Only starts the request; the click does nothing if the panel is still busy with another one.
    void sendChat(const QString &text)
    {
        panel->input()->setText(text);
        QTest::mouseClick(panel->sendButton(), Qt::LeftButton);
    }

    // The send button is enabled between requests only, so it marks the end of one. Events are
    // handled while waiting, and false means that 15 seconds were not enough.
    bool waitForIdle() const
    {
        return QTest::qWaitFor([this] { return panel->sendButton()->isEnabled(); }, 15000);
    }

    // Found by its object name. Tests read a hidden button as "no request is running".
    QToolButton *cancelButton() const
    {
        return window->statusBar()->findChild<QToolButton *>(QStringLiteral("aiCancelButton"));
    }

    iw::desktop::ai::AiChatPanel *panel = nullptr;
};

// The selection alone is summarised, with the configured model and
// temperature, and the reply comes back in the "Summary" dialog.
// A keyring nobody unlocks never answers: OK in AI Settings must still end
// at once, keep the key for this session only and say so once the store has
// been given up on, and write the key nowhere in the clear. The window's
// event loop turns all along.
TEST_F(AiCommandsTest, OkInAiSettingsDoesNotWaitForASecretStoreThatDoesNotAnswer)
{
    auto hanging = std::make_unique<iw::test::HangingSecretStore>();
    // The store moves to the preferences in the next line, so this plain pointer is the test's
    // only hold on it.
    iw::test::HangingSecretStore *store = hanging.get();
    // After these two seconds the store is given up on, which is what brings the message awaited
    // below, well within its 10 seconds.
    window->preferences().setSecretStore(std::move(hanging), std::chrono::milliseconds(2000));
    iw::test::whenModalOpens<iw::desktop::ai::AiSettingsDialog>([](iw::desktop::ai::AiSettingsDialog *dialog) {
        EXPECT_EQ(dialog->form()->keyStatusLabel()->text(),
            QStringLiteral("Asking the system's secret store for the API key…"));
        dialog->form()->keyEdit()->setText(QStringLiteral("sk-typed-123"));
        dialog->buttons()->button(QDialogButtonBox::Ok)->click();
    });
    iw::bench::GapMeter gaps;
    // Started before the command, so that opening the dialog, accepting it and the wait afterwards
    // are all measured.
    gaps.start();
    trigger("ai.settings");
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return window->statusBar()->currentMessage().contains(QStringLiteral("kept for this session only")); },
        10000))
        << window->statusBar()->currentMessage().toStdString();
    EXPECT_LT(gaps.stop(), kLongestTurnMs);
    EXPECT_FALSE(window->statusBar()->currentMessage().contains(QStringLiteral("sk-typed-123")));
    EXPECT_EQ(window->preferences().apiKeyStorage().key(), QStringLiteral("sk-typed-123"));
    // Looks through every stored setting, not one expected name, so the key would be found
    // wherever it had been written.
    QSettings settings;
    for (const QString &key : settings.allKeys())
        EXPECT_FALSE(settings.value(key).toString().contains(QStringLiteral("sk-typed-123"))) << key.toStdString();
    // Comes after all the checks, so none of them can owe its result to an answer from the store.
    store->release();
}

// A keyring that answers only after a while (the writer unlocks it): AI
// Settings opens at once saying the store is being asked, and fills in the
// key and where it is kept once it answers, the event loop turning all along.
// Closed before that, it keeps the stored key rather than the empty field.
TEST_F(AiCommandsTest, AiSettingsFillsInTheKeyOnceASlowSecretStoreAnswers)
{
    // The first round waits in the dialog until the key is filled in; the second presses OK while
    // the field is still empty.
    for (const bool waitForTheKey : { true, false }) {
        SCOPED_TRACE(waitForTheKey ? "key awaited" : "closed first");
        auto gated = std::make_unique<iw::test::GatedSecretStore>();
        iw::test::GatedSecretStore *store = gated.get();
        store->secrets[iw::app::ai::ApiKeyStorage::secretName()] = QStringLiteral("sk-stored-123");
        // The limit is a hundred times the 300 ms after which the gate is opened, so it is the
        // store's answer and not the time limit that settles the matter.
        window->preferences().setSecretStore(std::move(gated), std::chrono::seconds(30));
        bool answered = false;
        iw::test::whenModalOpens<iw::desktop::ai::AiSettingsDialog>([&](iw::desktop::ai::AiSettingsDialog *dialog) {
            iw::desktop::ai::AiSettingsWidget *form = dialog->form();
            EXPECT_EQ(form->keyEdit()->text(), QString());
            EXPECT_EQ(
                form->keyStatusLabel()->text(), QStringLiteral("Asking the system's secret store for the API key…"));
            if (waitForTheKey) {
                // The timer fires only if the event loop turns. A window blocked on the store
                // would keep the gate shut until the time limit and fail the check on the longest
                // turn.
                QTimer::singleShot(300, dialog, [store] { store->open(); });
                EXPECT_TRUE(QTest::qWaitFor(
                    [form] { return form->keyEdit()->text() == QStringLiteral("sk-stored-123"); }, 10000));
                // The key that arrives late must be masked just like a typed one.
                EXPECT_EQ(form->keyEdit()->echoMode(), QLineEdit::Password);
                EXPECT_EQ(form->keyStatusLabel()->text(),
                    QStringLiteral("The API key is kept in the system's secret store."));
            }
            form->modelEdit()->setText(QStringLiteral("other-model"));
            // Proves that the dialog opened; without it a missing dialog would skip the checks in
            // here unnoticed.
            answered = true;
            dialog->buttons()->button(QDialogButtonBox::Ok)->click();
        });
        iw::bench::GapMeter gaps;
        gaps.start();
        trigger("ai.settings");
        ASSERT_TRUE(answered);
        // Opened only now that the dialog is closed, so OK was surely pressed before any key could
        // arrive.
        if (!waitForTheKey)
            QTimer::singleShot(300, window.get(), [store] { store->open(); });
        // In the second round the store answers during this wait, so the stored key can be
        // compared only after it.
        EXPECT_TRUE(QTest::qWaitFor([this] { return window->preferences().apiKeyStorage().isSettled(); }, 10000));
        EXPECT_LT(gaps.stop(), kLongestTurnMs);
        EXPECT_EQ(QSettings().value(QStringLiteral("ai/model")).toString(), QStringLiteral("other-model"));
        // Had the empty field been taken as the writer's wish, this and the store's own entry
        // would be empty after the second round.
        EXPECT_EQ(window->preferences().apiKeyStorage().key(), QStringLiteral("sk-stored-123"));
        EXPECT_EQ(store->secrets[iw::app::ai::ApiKeyStorage::secretName()], QStringLiteral("sk-stored-123"));
        // Put back so that the second round has to store "other-model" itself and can't pass on
        // the first round's value.
        QSettings().setValue(QStringLiteral("ai/model"), QStringLiteral("test-model"));
    }
}

// A request set off while the secret store is still silent is held with its
// progress shown, waits for the key on its worker, and goes out with it once
// the store answers; the window's event loop turns meanwhile.
TEST_F(AiCommandsTest, ARequestWaitsForTheKeyOnItsWorker)
{
    auto gated = std::make_unique<iw::test::GatedSecretStore>();
    iw::test::GatedSecretStore *store = gated.get();
    store->secrets[iw::app::ai::ApiKeyStorage::secretName()] = QStringLiteral("sk-stored-456");
    window->preferences().setSecretStore(std::move(gated), std::chrono::seconds(30));
    ASSERT_FALSE(openProseDocument().isNull());
    server.answer(iw::test::kAiChatPath, chatAnswer(QStringLiteral("A short summary.")));
    Shown shown;
    noteResultDialog(&shown);
    iw::bench::GapMeter gaps;
    gaps.start();
    triggerEditorEntry(QStringLiteral("Summarize"));
    // From here on the request is known to have reached the store and to be waiting for it.
    ASSERT_TRUE(QTest::qWaitFor([store] { return store->asked(); }, 10000));
    // Time in which a request sent without its key would have arrived at the server.
    QTest::qWait(300);
    EXPECT_TRUE(server.received().empty());
    // The request already counts as running, so the writer could cancel it while the key is
    // awaited.
    EXPECT_FALSE(cancelButton()->isHidden());
    store->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.shown; }, 15000));
    EXPECT_LT(gaps.stop(), kLongestTurnMs);
    EXPECT_EQ(shown.text, QStringLiteral("A short summary."));
    ASSERT_EQ(server.received().size(), 1u);
    // The key that came late is the one used; the request did not go out without it and was not
    // sent twice.
    EXPECT_EQ(server.received()[0].header("Authorization"), QByteArrayLiteral("Bearer sk-stored-456"));
}

TEST_F(AiCommandsTest, SummarizeSendsTheSelectionWithTheSettingsAndShowsTheReply)
{
    ASSERT_FALSE(openProseDocument().isNull());
    QTextCursor cursor = iw::test::documentEditor(*window)->textCursor();
    // Position 0 sets the anchor and KeepAnchor leaves it there, so the first 20 characters are
    // selected.
    cursor.setPosition(0);
    cursor.setPosition(20, QTextCursor::KeepAnchor);
    iw::test::documentEditor(*window)->setTextCursor(cursor);
    const QString selection = cursor.selectedText();
    server.answer(iw::test::kAiChatPath, chatAnswer(QStringLiteral("A short summary.")));
    Shown shown;
    // In place before the command starts, since the reply's dialog opens while the wait below
    // turns the event loop.
    noteResultDialog(&shown);
    triggerEditorEntry(QStringLiteral("Summarize"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.shown; }, 15000));
    EXPECT_EQ(shown.title, QStringLiteral("Summary"));
    EXPECT_EQ(shown.text, QStringLiteral("A short summary."));
    ASSERT_EQ(server.received().size(), 1u);
    const QJsonObject sent = sentRequest(server.received()[0]);
    EXPECT_EQ(sent.value(QLatin1String("model")).toString(), QStringLiteral("test-model"));
    EXPECT_DOUBLE_EQ(sent.value(QLatin1String("temperature")).toDouble(), 0.9);
    // Message 0 is the system prompt and message 1 the user's; it must equal the selection
    // exactly, with nothing of the rest of the document.
    EXPECT_EQ(iw::test::sentMessages(server.received()[0]).at(1).toObject().value(QLatin1String("content")).toString(),
        selection);
    // The progress message must be gone once the reply is shown.
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
}

// Continue appends after a line feed; the budget warns only on the call
// that crosses it, and again after the counter was reset.
TEST_F(AiCommandsTest, ContinueAppendsAndTheBudgetWarnsOnceWhenCrossed)
{
    QSettings().setValue(QStringLiteral("ai/tokenBudget"), QStringLiteral("1000"));
    ASSERT_FALSE(openProseDocument().isNull());
    const QString before = iw::test::documentEditor(*window)->toPlainText();
    // Each answer reports its token usage, the total last. The running sums are 990, 1010 and
    // 1030, so only the second of the three calls below takes the total past 1000.
    server.answerInTurn(iw::test::kAiChatPath,
        { chatAnswer(QStringLiteral("one"), {}, { 900, 90, 990 }),
            chatAnswer(QStringLiteral("two"), {}, { 10, 10, 20 }),
            chatAnswer(QStringLiteral("three"), {}, { 10, 10, 20 }),
            chatAnswer(QStringLiteral("four"), {}, { 10, 10, 20 }) });
    // Runs one continuation to its end. A null argument installs no handler for a message box,
    // which is how the calls that should bring no warning are made.
    const auto continueOnce = [&](iw::test::Told *told) {
        // Earlier requests stay in the server's record, so the wait compares with the count taken
        // before this one.
        const int requests = int(server.received().size());
        if (told)
            iw::test::answerMessageBox(QMessageBox::Ok, told);
        triggerEditorEntry(QStringLiteral("Continue Writing"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return int(server.received().size()) > requests && cancelButton()->isHidden(); }, 15000));
        // Gives a warning that follows the answer time to open before the next step.
        QTest::qWait(50);
    };
    continueOnce(nullptr);
    EXPECT_EQ(iw::test::documentEditor(*window)->toPlainText(), before + QStringLiteral("\none"));
    iw::test::Told crossing;
    continueOnce(&crossing);
    // The warning may come after the request has ended, so it gets a wait of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return crossing.shown; }, 5000));
    EXPECT_EQ(crossing.title, QStringLiteral("AI Token Budget Reached"));
    // 990 + 20 = 1010, the total including the call that crossed the limit.
    EXPECT_TRUE(crossing.text.contains(QStringLiteral("used 1010 AI tokens, passing your budget of 1000")));
    // The third call is past the budget already and should bring no box, so no handler is kept for
    // one.
    iw::test::stopModalAnswers();
    continueOnce(nullptr);
    EXPECT_TRUE(iw::test::documentEditor(*window)->toPlainText().endsWith(QStringLiteral("\nthree")));

    iw::test::Told usage;
    iw::test::answerMessageBox(QMessageBox::Yes, &usage);
    trigger("ai.tokenUsage");
    // 990 + 20 + 20: calls after the warning go on being counted.
    EXPECT_TRUE(usage.text.contains(QStringLiteral("Total: 1030")));
    EXPECT_TRUE(usage.text.contains(QStringLiteral("Budget: 1000 tokens.")));
}

TEST_F(AiCommandsTest, AnUnconfiguredProviderAsksAndSendsNothing)
{
    QSettings().setValue(QStringLiteral("ai/model"), QString());
    ASSERT_FALSE(openProseDocument().isNull());
    iw::test::Told told;
    // "No" declines the offer, so the settings dialog does not open and needs no handler.
    iw::test::answerMessageBox(QMessageBox::No, &told);
    triggerEditorEntry(QStringLiteral("Summarize"));
    EXPECT_EQ(told.title, QStringLiteral("AI Not Configured"));
    EXPECT_EQ(told.text, QStringLiteral("No AI provider is configured yet. Open AI Settings now?"));
    // Allows a request sent by mistake to arrive before the record is checked.
    QTest::qWait(50);
    EXPECT_TRUE(server.received().empty());
}

// Several tool calls of one changing request are one undo step, labelled
// with the request; one Undo takes all of them back.
TEST_F(AiCommandsTest, AChangingRequestWithSeveralToolCallsIsOneUndoStep)
{
    auto &stack = window->workspace().undoStack();
    const int steps = stack.undoCount();
    // The model is asked again after each tool call, so two calls and a closing text take three
    // requests; the answer without a tool call ends the exchange.
    server.answerInTurn(iw::test::kAiChatPath,
        { chatAnswer(QString(), { createEntityCall(QStringLiteral("c1"), QStringLiteral("Orla Venn")) }),
            chatAnswer(QString(), { createEntityCall(QStringLiteral("c2"), QStringLiteral("Bram Tolle")) }),
            chatAnswer(QStringLiteral("I created Orla Venn and Bram Tolle.")) });
    panel->actModeBox()->setChecked(true);
    sendChat(QStringLiteral("Create two characters, Orla Venn and Bram Tolle"));
    ASSERT_TRUE(waitForIdle());
    const auto &project = window->workspace().project();
    EXPECT_EQ(iw::test::countEntitiesNamed(project, QStringLiteral("Orla Venn")), 1);
    EXPECT_EQ(iw::test::countEntitiesNamed(project, QStringLiteral("Bram Tolle")), 1);
    // One step more, although the two entities were created in separate rounds.
    EXPECT_EQ(stack.undoCount(), steps + 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Assistant: Create two characters, Orla Venn and Bram Tolle"));
    // The steps are gathered in a macro that stays open over the rounds; it must be closed at the
    // end, or later edits would fall into it.
    EXPECT_FALSE(stack.isMacroOpen());
    EXPECT_TRUE(panel->transcript()->toPlainText().contains(QStringLiteral("I created Orla Venn and Bram Tolle.")));
    // The tools the model was offered include the changing ones.
    const QJsonArray tools = sentRequest(server.received()[0]).value(QLatin1String("tools")).toArray();
    EXPECT_TRUE(QJsonDocument(tools).toJson().contains("create_entity"));

    window->undo();
    EXPECT_EQ(iw::test::countEntitiesNamed(project, QStringLiteral("Orla Venn")), 0);
    EXPECT_EQ(iw::test::countEntitiesNamed(project, QStringLiteral("Bram Tolle")), 0);
    EXPECT_EQ(stack.undoCount(), steps);
}

TEST_F(AiCommandsTest, TheStepLabelIsCutAfterFiftyNineCharacters)
{
    server.answerInTurn(iw::test::kAiChatPath,
        { chatAnswer(QString(), { createEntityCall(QStringLiteral("c1"), QStringLiteral("Orla")) }),
            chatAnswer(QStringLiteral("done")) });
    panel->actModeBox()->setChecked(true);
    // 70 characters are too many for the label: 59 of them are kept and an ellipsis (U+2026)
    // follows, 60 characters after the prefix.
    const QString request = QString(70, QLatin1Char('x'));
    sendChat(request);
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(window->workspace().undoStack().undoText(),
        QStringLiteral("Assistant: ") + QString(59, QLatin1Char('x')) + QChar(0x2026));
}

// A read-only request is offered no changing tool, a changing call it makes
// anyway is refused, and the project's files stay byte for byte the same.
TEST_F(AiCommandsTest, AReadOnlyRequestNeverChangesTheProject)
{
    // Taken before the request; comparing the project's files catches a change that left no undo
    // step.
    const auto before = iw::app::persistence::projectFiles(window->workspace().project());
    const int steps = window->workspace().undoStack().undoCount();
    // The model is made to call a tool it was not offered, to show that leaving it out of the list
    // is not the only barrier.
    server.answerInTurn(iw::test::kAiChatPath,
        { chatAnswer(QString(), { createEntityCall(QStringLiteral("c1"), QStringLiteral("Orla Venn")) }),
            chatAnswer(QStringLiteral("I may not change anything.")) });
    panel->actModeBox()->setChecked(false);
    sendChat(QStringLiteral("Create Orla Venn"));
    ASSERT_TRUE(waitForIdle());
    // The refusal goes back to the model as a result, which takes the second request, and does not
    // break the exchange off.
    ASSERT_EQ(server.received().size(), 2u);
    const QJsonArray tools = sentRequest(server.received()[0]).value(QLatin1String("tools")).toArray();
    // An empty list would let the loop below pass without checking anything.
    EXPECT_FALSE(tools.isEmpty());
    for (const QJsonValue &tool : tools) {
        EXPECT_NE(tool.toObject().value(QLatin1String("function")).toObject().value(QLatin1String("name")).toString(),
            QStringLiteral("create_entity"));
    }
    // The last message of the second request is the answer to the refused call.
    const QJsonArray second = iw::test::sentMessages(server.received()[1]);
    EXPECT_TRUE(
        second.last().toObject().value(QLatin1String("content")).toString().contains(QStringLiteral("not available")));
    EXPECT_EQ(iw::app::persistence::projectFiles(window->workspace().project()), before);
    EXPECT_EQ(window->workspace().undoStack().undoCount(), steps);
    EXPECT_FALSE(window->isWindowModified());
}

// The project is replaced between two rounds of a changing request: the
// later tool call is refused with the closed-project text, the request ends
// with the abandoned message, and the new project gets nothing.
TEST_F(AiCommandsTest, ClosingTheProjectDuringARequestRefusesItsLaterCalls)
{
    // Points into the new workspace, which the window owns from setWorkspace on; used below to
    // make sure that the checks look at the new project.
    iw::core::project::Project *replacement = nullptr;
    int round = 0;
    // Round 1 creates an entity in the old project, round 2 has the project replaced before its
    // call is carried out, and round 3 receives the refusal. The locals are captured by reference,
    // so the test waits for the end of the request before leaving.
    server.respond(iw::test::kAiChatPath, [&](const iw::test::HttpRequestRecord &) {
        ++round;
        if (round == 1)
            return chatAnswer(QString(), { createEntityCall(QStringLiteral("c1"), QStringLiteral("Orla Venn")) });
        if (round == 2) {
            // Posted now, so it runs before the worker hands over the next
            // tool call.
            QMetaObject::invokeMethod(
                window.get(),
                [&] {
                    auto workspace = std::make_unique<iw::app::workspace::Workspace>();
                    // Taken before the pointer is moved; moving a unique_ptr leaves the workspace
                    // itself where it is, so the address stays right.
                    replacement = &workspace->project();
                    window->setWorkspace(std::move(workspace));
                },
                Qt::QueuedConnection);
            return chatAnswer(QString(), { createEntityCall(QStringLiteral("c2"), QStringLiteral("Bram Tolle")) });
        }
        return chatAnswer(QStringLiteral("done"));
    });
    iw::test::Told told;
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    panel->actModeBox()->setChecked(true);
    sendChat(QStringLiteral("Create two characters"));
    ASSERT_TRUE(waitForIdle());
    // Idle and the error box are two events, so the box is awaited separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.shown; }, 5000));
    EXPECT_EQ(told.title, QStringLiteral("AI Error"));
    EXPECT_EQ(told.text,
        QStringLiteral("The project was closed while the assistant was working, so the request was abandoned."));
    // The refused call still led to a third request, so the model was told to stop before the
    // request was given up.
    ASSERT_EQ(server.received().size(), 3u);
    EXPECT_EQ(iw::test::sentMessages(server.received()[2]).last().toObject().value(QLatin1String("content")).toString(),
        QStringLiteral(
            "The project this request started in was closed; no further changes can be made. Stop and tell the user."));
    ASSERT_EQ(&window->workspace().project(), replacement);
    EXPECT_EQ(iw::test::countEntitiesNamed(*replacement, QStringLiteral("Bram Tolle")), 0);
    // This one was created, but in the project that has been replaced; it must not be carried
    // over.
    EXPECT_EQ(iw::test::countEntitiesNamed(*replacement, QStringLiteral("Orla Venn")), 0);
    // The macro begun in the old workspace must leave no step, and no open macro, in the new one.
    EXPECT_EQ(window->workspace().undoStack().undoCount(), 0);
    EXPECT_FALSE(window->workspace().undoStack().isMacroOpen());
}

// While the service says nothing the window keeps handling events, and
// Cancel ends the request at once: idle again, nothing applied, no dialog.
TEST_F(AiCommandsTest, RunningRequestsKeepTheWindowResponsiveAndCanBeCancelled)
{
    struct Row
    {
        const char *name;
        // How the request is set off. A failed ASSERT inside it ends only this function, and the
        // waits after it then fail the row.
        std::function<void()> start;
    };
    const Row rows[] = {
        { "chat",
            [this] {
                panel->actModeBox()->setChecked(true);
                sendChat(QStringLiteral("Create someone"));
            } },
        { "summary",
            [this] {
                ASSERT_FALSE(openProseDocument().isNull());
                triggerEditorEntry(QStringLiteral("Summarize"));
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the record, so that the count of 1 awaited below stands for this row's request.
        server.forget();
        const int steps = window->workspace().undoStack().undoCount();
        row.start();
        // Read after the start, because the summary row first opens a document of its own.
        const QString text = iw::test::documentEditor(*window)->toPlainText();
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.received().size() == 1; }, 10000));
        ASSERT_FALSE(cancelButton()->isHidden());
        // The GUI thread is free: timers fire and widgets answer input while
        // the service keeps silent. (A loaded machine may fire them late, but
        // a blocked thread never fires them before the request ends.)
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(10);
        // Five ticks of a 10 ms timer have a generous 5 seconds: what counts is that they come at
        // all while the request is open.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 5; }, 5000));
        ASSERT_FALSE(cancelButton()->isHidden());
        panel->personaBox()->setCurrentIndex(1);
        EXPECT_EQ(panel->personaBox()->currentIndex(), 1);

        Shown shown;
        // Installed to prove that nothing opens: the flag must still be false after the cancelled
        // request has had time to deliver something.
        noteResultDialog(&shown);
        QTest::mouseClick(cancelButton(), Qt::LeftButton);
        // Checked straight after the click with no wait in between, so cancelling has to take
        // effect within the click itself and not when the worker ends.
        EXPECT_TRUE(cancelButton()->isHidden());
        EXPECT_TRUE(panel->sendButton()->isEnabled());
        EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("AI request cancelled."));
        EXPECT_FALSE(window->workspace().undoStack().isMacroOpen());
        // The chat row runs in act mode, where changes make an undo step; a cancelled request must
        // leave none behind.
        EXPECT_EQ(window->workspace().undoStack().undoCount(), steps);
        QTest::qWait(100);
        EXPECT_FALSE(shown.shown);
        // The handler was never used and would otherwise take a dialog of the next row.
        iw::test::stopModalAnswers();
        EXPECT_EQ(iw::test::documentEditor(*window)->toPlainText(), text);
    }
}

// Two commands in a row over a selection of three paragraphs: the first
// gets line feeds, the second the first one's answer.
TEST_F(AiCommandsTest, ACommandChainFeedsEachAnswerToTheNextCommand)
{
    ASSERT_FALSE(openProseDocument().isNull());
    // Known text with two paragraph breaks, so the form in which they are sent can be checked.
    iw::test::documentEditor(*window)->setPlainText(QStringLiteral("one\ntwo\nthree"));
    iw::test::documentEditor(*window)->selectAll();
    server.answerInTurn(iw::test::kAiChatPath,
        { chatAnswer(QStringLiteral("first answer")), chatAnswer(QStringLiteral("final answer")) });
    iw::test::whenModalOpens<QDialog>([](QDialog *dialog) {
        auto *list = dialog->findChild<QListWidget *>();
        list->item(1)->setCheckState(Qt::Checked);
        list->item(0)->setCheckState(Qt::Checked);
        // Move Up on the first row changes nothing.
        list->setCurrentRow(0);
        // The button is found by its caption, in which the ampersand marks the shortcut key.
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Move &Up"))
                button->click();
        }
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    trigger("ai.commandChain");
    Shown shown;
    // Only now, because the chain's own dialog is a QDialog too and an earlier handler could have
    // taken it. Nothing is missed: the answers arrive while the wait below turns the event loop.
    noteResultDialog(&shown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.shown; }, 15000));
    EXPECT_EQ(shown.title, QStringLiteral("Command Chain Result"));
    EXPECT_EQ(shown.text, QStringLiteral("final answer"));
    ASSERT_EQ(server.received().size(), 2u);
    const QString first
        = iw::test::sentMessages(server.received()[0]).at(1).toObject().value(QLatin1String("content")).toString();
    EXPECT_TRUE(first.contains(QStringLiteral("one\ntwo\nthree")));
    // A text cursor's selection separates paragraphs with U+2029, which has to be turned into line
    // feeds before it is sent.
    EXPECT_FALSE(first.contains(QChar::ParagraphSeparator));
    const QString second
        = iw::test::sentMessages(server.received()[1]).at(1).toObject().value(QLatin1String("content")).toString();
    // Only the end is compared, since other text may stand before the answer in the message.
    EXPECT_TRUE(second.endsWith(QStringLiteral("first answer")));
}

// A batch over two documents whose second call fails: the report shows the
// first answer under its heading and an error line for the second.
TEST_F(AiCommandsTest, ABatchReportsEveryDocumentAndCountsEveryCall)
{
    // The second answer is an HTTP 500; it must become a line of the report and not end the batch
    // or hide the first result.
    server.answerInTurn(iw::test::kAiChatPath,
        { chatAnswer(QStringLiteral("rewritten"), {}, { 5, 5, 10 }),
            HttpAnswer::json("500 Internal Server Error", "{\"error\":{\"message\":\"overloaded\"}}") });
    // The names are read from the dialog, so the test does not depend on what the sample's
    // documents are called.
    QStringList titles;
    iw::test::whenModalOpens<QDialog>([&titles](QDialog *dialog) {
        auto *list = dialog->findChild<QListWidget *>();
        for (int i = 0; i < list->count(); ++i) {
            // Set for every row, so the outcome does not depend on which documents were ticked
            // when the dialog opened.
            list->item(i)->setCheckState(i < 2 ? Qt::Checked : Qt::Unchecked);
            if (i < 2)
                titles.append(list->item(i)->text());
        }
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    trigger("ai.batchCommand");
    Shown shown;
    noteResultDialog(&shown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.shown; }, 15000));
    ASSERT_EQ(titles.size(), 2);
    EXPECT_TRUE(shown.title.startsWith(QStringLiteral("Batch Results — ")));
    // The comparison stops after "[error] ", leaving the wording of the error open; the headings
    // must follow the order of the list.
    EXPECT_TRUE(shown.text.startsWith(
        QStringLiteral("=== %1 ===\nrewritten\n\n=== %2 ===\n[error] ").arg(titles[0], titles[1])));
    // One request for each document: the failed one was not sent again.
    EXPECT_EQ(server.received().size(), 2u);
}

// OK stores the edited personas and the chat panel offers them at once;
// an emptied list removes the key, so the built-in personas return.
TEST_F(AiCommandsTest, ManagePersonasStoresOnOkAndTheChatPanelReloads)
{
    // The dialog is used three times: remove one and accept, remove all and reject, remove all and
    // accept. Only the first and the last may change anything.
    iw::test::whenModalOpens<iw::desktop::ai::PersonasDialog>([](iw::desktop::ai::PersonasDialog *dialog) {
        dialog->list()->setCurrentRow(0);
        dialog->removeButton()->click();
        dialog->accept();
    });
    trigger("ai.personas");
    // Read as soon as the command returns, so the chat panel must have reloaded by then.
    const int remaining = panel->personaBox()->count();
    EXPECT_EQ(remaining, int(iw::app::ai::defaultPersonas().size()) - 1);
    EXPECT_TRUE(QSettings().contains(QStringLiteral("ai/personas")));

    iw::test::whenModalOpens<iw::desktop::ai::PersonasDialog>([](iw::desktop::ai::PersonasDialog *dialog) {
        // Removing shortens the list, so row 0 is a new persona each time and the loop ends when
        // none is left.
        while (dialog->list()->count() > 0) {
            dialog->list()->setCurrentRow(0);
            dialog->removeButton()->click();
        }
        dialog->reject();
    });
    trigger("ai.personas");
    // Rejecting the emptied list leaves the stored personas, and so the box, as they were.
    EXPECT_EQ(panel->personaBox()->count(), remaining);

    iw::test::whenModalOpens<iw::desktop::ai::PersonasDialog>([](iw::desktop::ai::PersonasDialog *dialog) {
        while (dialog->list()->count() > 0) {
            dialog->list()->setCurrentRow(0);
            dialog->removeButton()->click();
        }
        dialog->accept();
    });
    trigger("ai.personas");
    // An empty list is kept as no key at all, which is how the built-in personas come back.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("ai/personas")));
    EXPECT_EQ(panel->personaBox()->count(), int(iw::app::ai::defaultPersonas().size()));
}

// The build files the vector the service returned for each entity, and a
// search lists the matches with their rounded scores.
TEST_F(AiCommandsTest, TheWorldIndexKeepsTheReturnedVectorsAndASearchListsMatches)
{
    QSettings().setValue(QStringLiteral("ai/embeddingsEndpoint"), server.urlText("/v1/embeddings"));
    QSettings().setValue(QStringLiteral("ai/embeddingsModel"), QStringLiteral("embed"));
    QStringList names;
    // Keyed by the very text that is embedded for an entity, so the server can find the vector
    // whatever the order or grouping of the inputs.
    std::map<QString, std::vector<double>> vectors;
    const std::vector<std::vector<double>> firstThree { { 1, 0 }, { 0, 1 }, { 1, 1 } };
    int indexable = 0;
    for (const auto &[id, object] : window->workspace().project().objects()) {
        // An object without such text is not indexed, so it must not count towards the number
        // announced at the end.
        const QString text = iw::app::ai::entityEmbeddingText(window->workspace().project(), id);
        if (text.isEmpty())
            continue;
        ++indexable;
        if (names.size() < 3) {
            vectors[text] = firstThree[std::size_t(names.size())];
            // The cast is not checked; it relies on embedding text being given for entities alone.
            names.append(static_cast<const iw::core::entity::Entity *>(object.get())->name());
        }
    }
    ASSERT_EQ(names.size(), 3);
    // The length of this vector is about 1.005. Its cosine with (1, 0) is 0.995, with (1, 1) 1.1 /
    // 1.421 = 0.774 and with (0, 1) 0.0995, which gives the 100, 77 and 10 percent expected below.
    vectors[QStringLiteral("stormy")] = { 1, 0.1 };
    // Every other entity points away from the query, so it never matches.
    server.respond("/v1/embeddings", [vectors](const iw::test::HttpRequestRecord &request) {
        QJsonArray data;
        const QJsonArray inputs
            = QJsonDocument::fromJson(request.body).object().value(QLatin1String("input")).toArray();
        for (qsizetype i = 0; i < inputs.size(); ++i) {
            const auto found = vectors.find(inputs[i].toString());
            QJsonArray values;
            for (double value : found == vectors.end() ? std::vector<double> { -1, 0 } : found->second)
                values.append(value);
            // The index ties a vector to its input's place in the request, as an embeddings answer
            // does.
            data.append(QJsonObject { { QStringLiteral("index"), int(i) }, { QStringLiteral("embedding"), values } });
        }
        return HttpAnswer::json(
            "200 OK", QJsonDocument(QJsonObject { { QStringLiteral("data"), data } }).toJson(QJsonDocument::Compact));
    });
    trigger("ai.buildWorldIndex");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->statusBar()->currentMessage().startsWith(QStringLiteral("Indexed")); }, 15000));
    EXPECT_EQ(window->statusBar()->currentMessage(),
        QStringLiteral("Indexed %1 codex entity(s) for semantic search.").arg(indexable));
    // The first request holds more than the three chosen entities, so the search has others to
    // leave out.
    EXPECT_GT(
        QJsonDocument::fromJson(server.received()[0].body).object().value(QLatin1String("input")).toArray().size(), 3);

    QStringList lines;
    QString header;
    // The query is typed into a modal input dialog that opens within the trigger call, so this
    // handler comes first.
    iw::test::whenModalOpens<QInputDialog>([](QInputDialog *input) {
        input->setTextValue(QStringLiteral("stormy"));
        input->accept();
    });
    trigger("ai.semanticSearch");
    // Installed after the trigger: an input dialog is a QDialog as well, so this handler would
    // have fitted it too. The list of matches opens later, once the query's vector has arrived.
    iw::test::whenModalOpens<QDialog>([&](QDialog *dialog) {
        header = dialog->findChild<QLabel *>()->text();
        auto *list = dialog->findChild<QListWidget *>();
        for (int i = 0; i < list->count(); ++i)
            lines.append(list->item(i)->text());
        dialog->reject();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lines.isEmpty(); }, 15000));
    EXPECT_EQ(header, QStringLiteral("Entities matching “stormy”:"));
    // Best match first, so the third entity comes before the second; entities pointing away from
    // the query are absent and not listed with 0 percent.
    EXPECT_EQ(lines,
        (QStringList { QStringLiteral("%1  (100% match)").arg(names[0]),
            QStringLiteral("%1  (77% match)").arg(names[2]), QStringLiteral("%1  (10% match)").arg(names[1]) }));
}

// A codex larger than one request is embedded request by request, the
// status bar counting what is done; Cancel while a request is out ends the
// build at once, and the next build indexes every entity.
TEST_F(AiCommandsTest, ALargeWorldIndexIsBuiltInRequestsWithProgressAndCanBeCancelled)
{
    QSettings().setValue(QStringLiteral("ai/embeddingsEndpoint"), server.urlText("/v1/embeddings"));
    QSettings().setValue(QStringLiteral("ai/embeddingsModel"), QStringLiteral("embed"));
    // Adds two requests' worth of entities to those of the sample, so the index cannot be built
    // with one request.
    for (int i = 0; i < 2 * iw::app::ai::worldIndexBatchSize; ++i) {
        window->workspace().project().addObject(
            std::make_unique<iw::core::entity::Entity>(iw::core::foundation::ContentId::create(),
                iw::core::foundation::CategoryId(), QStringLiteral("Extra %1").arg(i)));
    }
    // Counted from the project and not written as a number, so the test holds whatever the sample
    // contains.
    int indexable = 0;
    for (const auto &[id, object] : window->workspace().project().objects())
        indexable += iw::app::ai::entityEmbeddingText(window->workspace().project(), id).isEmpty() ? 0 : 1;
    const auto inputsOf = [](const iw::test::HttpRequestRecord &request) {
        return QJsonDocument::fromJson(request.body).object().value(QLatin1String("input")).toArray().size();
    };
    // Answers with one vector for each input. They are all alike, since this test is about counts
    // and not about matches.
    const auto vectors = [inputsOf](const iw::test::HttpRequestRecord &request) {
        QJsonArray data;
        for (qsizetype i = 0; i < inputsOf(request); ++i)
            data.append(QJsonObject {
                { QStringLiteral("index"), int(i) }, { QStringLiteral("embedding"), QJsonArray { 1, 0 } } });
        return HttpAnswer::json(
            "200 OK", QJsonDocument(QJsonObject { { QStringLiteral("data"), data } }).toJson(QJsonDocument::Compact));
    };
    // The second request is never answered; every other one is.
    std::atomic_int asked = 0;
    server.respond("/v1/embeddings", [&asked, vectors](const iw::test::HttpRequestRecord &request) {
        return ++asked == 2 ? HttpAnswer::stalling() : vectors(request);
    });
    trigger("ai.buildWorldIndex");
    // The message after one full request; both numbers are worked out, so a change of the batch
    // size does not break the test.
    const QString progress = QStringLiteral("Building world index… %1 of %2 codex entities embedded.")
                                 .arg(iw::app::ai::worldIndexBatchSize)
                                 .arg(indexable);
    // Waits for both, the progress of the first request and the arrival of the second, so that
    // Cancel meets a request that is really out.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.received().size() == 2 && window->statusBar()->currentMessage() == progress; }, 15000))
        << window->statusBar()->currentMessage().toStdString();
    EXPECT_EQ(inputsOf(server.received()[0]), iw::app::ai::worldIndexBatchSize);
    ASSERT_FALSE(cancelButton()->isHidden());
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(cancelButton()->isHidden());
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("AI request cancelled."));
    // The open request would never have been answered, so a cancel that waited for it could not
    // end this soon.
    EXPECT_LT(clock.elapsed(), 1000);

    // Started right after the cancel, which shows that the given-up build blocks nothing; the
    // final count must again cover every entity.
    trigger("ai.buildWorldIndex");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->statusBar()->currentMessage().startsWith(QStringLiteral("Indexed")); }, 15000));
    EXPECT_EQ(window->statusBar()->currentMessage(),
        QStringLiteral("Indexed %1 codex entity(s) for semantic search.").arg(indexable));
    // Requests 0 and 1 belong to the cancelled build, so the second one begins at index 2.
    for (std::size_t i = 2; i < server.received().size(); ++i)
        EXPECT_LE(inputsOf(server.received()[i]), iw::app::ai::worldIndexBatchSize);
}

// Two selected paragraphs go out with a line feed between them and no
// voice when none is set; the audio lands byte for byte in the chosen file.
TEST_F(AiCommandsTest, GeneratedSpeechIsSavedWholeToTheChosenFile)
{
    QSettings().setValue(QStringLiteral("ai/speechEndpoint"), server.urlText("/v1/audio/speech"));
    QSettings().setValue(QStringLiteral("ai/speechModel"), QStringLiteral("tts"));
    // The control byte 3 in the middle would reveal audio that was handled as text on its way to
    // the file.
    const QByteArray audio = QByteArray("ID3") + char(3) + QByteArray("fake-mp3-bytes");
    HttpAnswer answer;
    answer.contentType = "audio/mpeg";
    answer.body = audio;
    server.answer("/v1/audio/speech", answer);
    ASSERT_FALSE(openProseDocument().isNull());
    iw::test::documentEditor(*window)->setPlainText(QStringLiteral("First line.\nSecond line."));
    iw::test::documentEditor(*window)->selectAll();
    // A folder of its own, so the file can't exist before the command has written it.
    QTemporaryDir out;
    const QString path = QDir(out.path()).filePath(QStringLiteral("speech.mp3"));
    // Chooses the target in the file dialog, so it has to be in place before the command runs.
    iw::test::chooseInFileDialog(path);
    trigger("ai.generateSpeech");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path); }, 15000));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), audio);
    const QJsonObject sent = sentRequest(server.received().back());
    EXPECT_EQ(sent.value(QLatin1String("input")).toString(), QStringLiteral("First line.\nSecond line."));
    // With no voice set the field is left out altogether, not sent empty.
    EXPECT_FALSE(sent.contains(QLatin1String("voice")));

    // Neither a selection nor any text in the document is left, so there is nothing to send and a
    // message says so.
    iw::test::documentEditor(*window)->clear();
    iw::test::Told told;
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    trigger("ai.generateSpeech");
    EXPECT_EQ(told.text, QStringLiteral("There is no text to speak. Select some text, or open a document."));
}

// An answer lands only in the document it was asked from, whatever the
// writer showed meanwhile: the end of that document takes a continuation,
// and a held stretch is replaced (one editor undo step) only while it is
// still there. Otherwise the answer is shown, and no text changes. Showing
// the document again loads it anew, so a stretch held in it is gone.
TEST_F(AiCommandsTest, AnAnswerLandsOnlyInTheDocumentItWasAskedFrom)
{
    // The three differ in how the place is held: a continuation goes to the end of the document, a
    // rewrite to the selection, and a style rewrite to a range given by the editor's signal.
    enum class Ask { continuation, rewrite, styleRewrite };
    enum class Meanwhile { nothing, otherDocument, otherAndBack };
    const struct
    {
        const char *name;
        Ask ask;
        Meanwhile meanwhile;
        // Whether the answer goes into the text; if not, it is shown in a dialog and the document
        // stays as it was.
        bool lands;
    } rows[] = {
        { "continuation, stayed", Ask::continuation, Meanwhile::nothing, true },
        { "continuation, moved on", Ask::continuation, Meanwhile::otherDocument, false },
        { "continuation, came back", Ask::continuation, Meanwhile::otherAndBack, true },
        { "rewrite, stayed", Ask::rewrite, Meanwhile::nothing, true },
        { "rewrite, moved on", Ask::rewrite, Meanwhile::otherDocument, false },
        { "rewrite, came back", Ask::rewrite, Meanwhile::otherAndBack, false },
        { "style rewrite, stayed", Ask::styleRewrite, Meanwhile::nothing, true },
        { "style rewrite, came back", Ask::styleRewrite, Meanwhile::otherAndBack, false },
    };
    const iw::core::foundation::ContentId asked = openProseDocument();
    // Skips one document with prose, so this is another document than the one above.
    const iw::core::foundation::ContentId other = openProseDocument(1);
    ASSERT_FALSE(asked.isNull());
    ASSERT_FALSE(other.isNull());
    const QString answer = QStringLiteral("THE ANSWER");
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row visits the other document first, to note its text, and then opens the asked one
        // afresh, so nothing held in the editor by an earlier row is left.
        ASSERT_TRUE(window->navigateToObject(other));
        const QString otherText = iw::test::documentEditor(*window)->toPlainText();
        ASSERT_TRUE(window->navigateToObject(asked));
        // The same editor shows whichever document is open, so this pointer stays good while the
        // rows move between documents.
        iw::desktop::editor::DocumentEditor *editor = iw::test::documentEditor(*window);
        const QString before = editor->toPlainText();
        // The wait below expects exactly one request, so those of earlier rows have to be cleared.
        server.forget();
        server.respond(iw::test::kAiChatPath, [&, meanwhile = row.meanwhile](const iw::test::HttpRequestRecord &) {
            // Posted now, so the editor shows it before the answer arrives.
            QMetaObject::invokeMethod(
                window.get(),
                [&, meanwhile] {
                    if (meanwhile == Meanwhile::nothing)
                        return;
                    window->navigateToObject(other);
                    if (meanwhile == Meanwhile::otherAndBack)
                        window->navigateToObject(asked);
                },
                Qt::QueuedConnection);
            return chatAnswer(answer);
        });
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(20, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        // The first 20 characters are selected in every row. A continuation ignores that and adds
        // to the end; both kinds of rewrite replace those 20 and keep the text from position 20
        // on.
        const QString expected = row.ask == Ask::continuation ? QString(before + QStringLiteral("\n") + answer)
                                                              : QString(answer + before.mid(20));
        switch (row.ask) {
        case Ask::continuation:
            triggerEditorEntry(QStringLiteral("Continue Writing"));
            break;
        case Ask::rewrite:
            // The rewrite asks for an instruction in a modal dialog, so its handler comes before
            // the menu entry is triggered.
            iw::test::whenModalOpens<QInputDialog>([](QInputDialog *input) {
                input->setTextValue(QStringLiteral("Shorter"));
                input->accept();
            });
            triggerEditorEntry(QStringLiteral("Rewrite Selection…"));
            break;
        case Ask::styleRewrite:
            // Drops the selection, so the answer can only go to positions 0 to 20 by way of the
            // range in the signal.
            editor->moveCursor(QTextCursor::End);
            Q_EMIT editor->rewriteRangeRequested(0, 20, QStringLiteral("a dangling modifier"));
            break;
        }
        Shown shown;
        // Set up after the switch, since the rewrite's input dialog is a QDialog too and would
        // have fitted this handler.
        noteResultDialog(&shown);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return server.received().size() == 1 && cancelButton()->isHidden(); }, 15000));
        // A result dialog may open only after the request has ended; this leaves it time before
        // the handler is removed.
        QTest::qWait(50);
        iw::test::stopModalAnswers();
        // Checks both ways: an answer that landed must not be shown as well, and one that did not
        // land must not be lost.
        EXPECT_EQ(shown.shown, !row.lands);
        if (!row.lands) {
            EXPECT_EQ(shown.text, answer);
        }
        // The editor now shows the other document, which must be untouched; the asked one is then
        // opened again for the comparison below.
        if (row.meanwhile == Meanwhile::otherDocument) {
            EXPECT_EQ(editor->toPlainText(), otherText);
            ASSERT_TRUE(window->navigateToObject(asked));
        }
        EXPECT_EQ(editor->toPlainText(), row.lands ? expected : before);
        if (row.lands) {
            // One undo has to bring back the whole text, so the answer went in as a single edit.
            // It also gives the next row the original text.
            editor->document()->undo();
            EXPECT_EQ(editor->toPlainText(), before);
        }
    }
}

// The Conflicts panel's Suggest Fix reaches the AI with the conflict, and
// the answer is shown.
TEST_F(AiCommandsTest, SuggestFixOnAConflictAsksTheAiAboutIt)
{
    auto *conflicts
        = qobject_cast<iw::desktop::timeline::TimelineConflictPanel *>(window->panel(QStringLiteral("Conflicts")));
    ASSERT_NE(conflicts, nullptr);
    server.answer(iw::test::kAiChatPath, chatAnswer(QStringLiteral("Move the ball a day later.")));
    Shown shown;
    noteResultDialog(&shown);
    // The signal is sent by hand, so the sample needs no real conflict; the braces leave the
    // conflict's second field empty.
    Q_EMIT conflicts->suggestFixRequested({ QStringLiteral("Orla is in two places at once"), {} });
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.shown; }, 15000));
    EXPECT_EQ(shown.title, QStringLiteral("Timeline Fix"));
    EXPECT_EQ(shown.text, QStringLiteral("Move the ball a day later."));
    ASSERT_EQ(server.received().size(), 1u);
    // The user message must contain the conflict's description; any words around it are left open.
    EXPECT_TRUE(iw::test::sentMessages(server.received()[0])
                    .at(1)
                    .toObject()
                    .value(QLatin1String("content"))
                    .toString()
                    .contains(QStringLiteral("Orla is in two places at once")));
}

} // namespace
