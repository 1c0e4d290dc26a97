/*
 * Runs whole assistant requests against a served project and a scripted chat service, then checks
 * what the service was sent and what became of the project. The fixture's ask() runs the agent
 * loop on a worker, while the test thread answers the chat and carries out the tool calls. A test
 * first scripts the replies, then creates an AssistantToolRunner in reading or changing mode,
 * calls ask() and, where changes should be kept as one undo step, calls finish() before looking at
 * the undo stack. Tool results are read from the request after the one whose reply asked for them.
 */
#include "app/ai/agent/agentloop.h"
#include "app/ai/agent/assistantrequest.h"
#include "app/ai/agent/assistanttools.h"
#include "app/ai/httpaiprovider.h"
#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/mcpserver.h"
#include "core/document/document.h"
#include "core/project/objectcommands.h"
#include "core/undo/undostack.h"

#include "agentscript.h"
#include "support/mcpproject.h"

#include <gtest/gtest.h>

using namespace iw::app::ai;
using namespace iw::app::ai::agent;
using iw::test::chatAnswer;
using iw::test::HttpAnswer;
using iw::test::HttpRequestRecord;
using iw::test::LoopbackHttpServer;
using iw::test::McpProject;
using iw::test::toolCall;

namespace {

// Used both to script the service and to build the endpoint in the settings, so the two cannot
// drift apart.
const char kAssistantChat[] = "/v1/chat/completions";

// A served project with the manuscript and the codex of the tool tests, a
// chat service on loopback, and one assistant request run through both on
// a worker thread the way the desktop runs it.
class AssistantRequestTest : public ::testing::Test
{
protected:
    // Both helpers fill the project before a test starts, so a test can count on documents such as
    // "Arrival" being there and on an undo stack with no steps.
    AssistantRequestTest()
        : project([](iw::core::project::Project &p) {
              iw::test::addToolDocuments(p);
              iw::test::addEditCodex(p);
          })
    {
        iw::test::ensureApplication();
        settings.endpoint = service.urlText(kAssistantChat);
        settings.model = QStringLiteral("story-model");
    }

    // Runs one request to its end and returns what the loop produced. The system prompt and the
    // offered tools both follow runner.allowsChanges(), so they agree with what the runner will
    // carry out. It does not call finish(): that is left to the test, which may want to look at
    // the project while the request is still open.
    AiAgentResult ask(AssistantToolRunner &runner, int maxSteps = 16)
    {
        // The executor keeps a reference to the runner, so the runner has to outlive the call. The
        // tools run on the thread `gui` belongs to, not on the worker.
        const AgentToolExecutor executor
            = blockingToolExecutor(&gui, [&runner](const AiToolCall &call) { return runner.run(call); });
        const std::vector<AiToolSpec> tools = agentToolSpecs(project.server(), runner.allowsChanges());
        const std::vector<AiMessage> messages
            = { { QStringLiteral("system"), agentSystemPrompt(runner.allowsChanges()), {}, {} },
                  { QStringLiteral("user"), QStringLiteral("Tidy the arrival scene."), {}, {} } };
        return iw::test::runOnWorker<AiAgentResult>([&] {
            HttpAiProvider provider(settings);
            return runAgent(provider, tools, executor, messages, maxSteps);
        });
    }

    // Returns the first document with this title, or null if there is none; the cast skips objects
    // of other kinds. The pointer is borrowed from the project, and an undo can take the document
    // away, so the tests look it up again after each change and do not keep it.
    const iw::core::document::Document *document(const QString &title)
    {
        for (const auto &[id, object] : project.project().objects()) {
            const auto *found = dynamic_cast<const iw::core::document::Document *>(object.get());
            if (found && found->title() == title)
                return found;
        }
        return nullptr;
    }

    McpProject project;
    LoopbackHttpServer service;
    AiSettings settings;
    QObject gui;
};

// The scripted model calls a changing tool although it was not offered one. Leaving the tool out
// of the offer is therefore not enough: the runner has to refuse the call as well.
TEST_F(AssistantRequestTest, ReadOnlyNeverOffersNorRunsAChangingTool)
{
    // The bytes on disk before the request, compared again at the end.
    const iw::test::FolderBytes before = iw::test::readFolder(project.folder());
    service.answerInTurn(kAssistantChat,
        { chatAnswer({},
              { toolCall("w1", "append_to_document", QStringLiteral(R"({"title":"Arrival","text":"Gulls rose."})")) }),
            chatAnswer(QStringLiteral("I cannot change it.")) });
    AssistantToolRunner runner(project.server(), project.workspace(), false);
    const AiAgentResult result = ask(runner);

    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QStringList offered = iw::test::offeredTools(service.received().front());
    EXPECT_FALSE(offered.contains(QStringLiteral("append_to_document")));
    EXPECT_TRUE(offered.contains(QStringLiteral("get_document")));
    // The refusal goes back as an ordinary tool result, so the loop carries on and the model can
    // explain it to the user.
    EXPECT_EQ(iw::test::toolResults(service.received()[1]).at(QStringLiteral("w1")),
        QStringLiteral("The tool append_to_document is not available: this request may only read the project. Tell "
                       "the user that \"Allow the assistant to make changes\" needs switching on for that."));
    EXPECT_FALSE(document(QStringLiteral("Arrival"))->body().contains(QStringLiteral("Gulls")));
    EXPECT_EQ(project.workspace().undoStack().undoCount(), 0);
    EXPECT_EQ(iw::test::readFolder(project.folder()), before);
}

// Three changing calls spread over two model steps, the first step with two calls and the second
// with one, must end up as a single entry in the undo stack.
TEST_F(AssistantRequestTest, ChangingRequestIsOneUndoStep)
{
    const iw::test::FolderBytes before = iw::test::readFolder(project.folder());
    service.answerInTurn(kAssistantChat,
        { chatAnswer({},
              { toolCall("c1", "append_to_document", QStringLiteral(R"({"title":"Arrival","text":"Gulls rose."})")),
                  toolCall("c2", "add_footnote", QStringLiteral(R"({"title":"Arrival","text":"A second note."})")) }),
            chatAnswer({}, { toolCall("c3", "create_document", QStringLiteral(R"({"title":"Departure"})")) }),
            chatAnswer(QStringLiteral("Appended a line, added a footnote and created Departure.")) });
    {
        // The last argument is the text the undo step will carry. The inner scope ends the
        // runner's life before the undo stack is checked and used.
        AssistantToolRunner runner(project.server(), project.workspace(), true, QStringLiteral("Assistant: tidy"));
        const AiAgentResult result = ask(runner);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        // One line for each call that ran: c1, c2 and c3. The closing text reply adds none.
        EXPECT_EQ(result.transcript.size(), 3);
        EXPECT_TRUE(iw::test::offeredTools(service.received().front()).contains(QStringLiteral("append_to_document")));
        runner.finish();
    }
    iw::app::workspace::Workspace &workspace = project.workspace();
    EXPECT_EQ(workspace.undoStack().undoCount(), 1);
    EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Assistant: tidy"));
    ASSERT_NE(document(QStringLiteral("Departure")), nullptr);
    EXPECT_TRUE(document(QStringLiteral("Arrival"))->body().contains(QStringLiteral("Gulls rose.")));
    // The comparison reads files, so the workspace has to be saved first. Finding a difference
    // here shows that the empty difference after the undo means something.
    ASSERT_TRUE(workspace.save().ok());
    EXPECT_FALSE(iw::test::changedPaths(before, iw::test::readFolder(project.folder())).isEmpty());

    // One undo has to take back the appended line, the footnote and the new document together.
    // Saving again must then give the same files as before the request, with nothing left over
    // from any of the three.
    workspace.undoStack().undo();
    EXPECT_EQ(document(QStringLiteral("Departure")), nullptr);
    ASSERT_TRUE(workspace.save().ok());
    EXPECT_EQ(iw::test::changedPaths(before, iw::test::readFolder(project.folder())), QStringList());
}

// A changing tool that pushes part of its change and then refuses: its part
// goes, and what the request's earlier calls changed stays in its one step.
TEST_F(AssistantRequestTest, ARefusingToolTakesBackItsPartOfTheRequest)
{
    iw::app::workspace::Workspace &workspace = project.workspace();
    // Adds a tool to this test's server only. Its handler holds references to locals of the test,
    // which works because it is called only while ask() is running.
    project.server().registerTool({ QStringLiteral("draft_then_refuse"), QStringLiteral("Creates Half, then refuses."),
                                      QJsonObject { { QStringLiteral("type"), QStringLiteral("object") } } },
        [&](const QJsonObject &) {
            // The change is really pushed before the error is returned, so Half exists for a
            // moment. An error returned from inside runMutation has to undo that push without
            // touching what a1 did just before in the same request.
            return iw::app::mcp::runMutation(workspace, project.log(), QStringLiteral("MCP: draft"), [&]() {
                workspace.undoStack().push(std::make_unique<iw::core::content::AddObjectCommand>(&workspace.project(),
                    std::make_unique<iw::core::document::Document>(iw::core::foundation::ContentId::create(),
                        iw::core::document::DocumentKind::prose, QStringLiteral("Half"))));
                return iw::app::mcp::toolError(QStringLiteral("Refused after drafting."));
            });
        });
    // The refusal sits between two calls that succeed, a1 before it and a3 after it. This shows
    // both that earlier work survives and that the request can go on changing the project.
    service.answerInTurn(kAssistantChat,
        { chatAnswer({},
              { toolCall("a1", "append_to_document", QStringLiteral(R"({"title":"Arrival","text":"Gulls rose."})")),
                  toolCall("a2", "draft_then_refuse", QStringLiteral("{}")) }),
            chatAnswer({}, { toolCall("a3", "create_document", QStringLiteral(R"({"title":"Departure"})")) }),
            chatAnswer(QStringLiteral("Appended a line and created Departure; the draft was refused.")) });
    {
        AssistantToolRunner runner(project.server(), workspace, true, QStringLiteral("Assistant: tidy"));
        const AiAgentResult result = ask(runner);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(iw::test::toolResults(service.received()[1]).at(QStringLiteral("a2")),
            QStringLiteral("Refused after drafting."));
        // Checked before finish(), while the request is still open: the refused part must be gone
        // by now and not merely dropped when the step is closed.
        EXPECT_EQ(document(QStringLiteral("Half")), nullptr) << "the refused tool's change stayed";
        runner.finish();
    }
    EXPECT_EQ(workspace.undoStack().undoCount(), 1);
    EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Assistant: tidy"));
    EXPECT_TRUE(document(QStringLiteral("Arrival"))->body().contains(QStringLiteral("Gulls rose.")));
    EXPECT_NE(document(QStringLiteral("Departure")), nullptr);
    EXPECT_EQ(document(QStringLiteral("Half")), nullptr);

    workspace.undoStack().undo();
    EXPECT_FALSE(document(QStringLiteral("Arrival"))->body().contains(QStringLiteral("Gulls rose.")));
    EXPECT_EQ(document(QStringLiteral("Departure")), nullptr);
    // The undo leads back to the state at the start, so the workspace must not count as changed.
    EXPECT_FALSE(workspace.isModified());
    // The redo shows what the step really holds. Had Half only been hidden and its command kept,
    // it would come back here.
    workspace.undoStack().redo();
    EXPECT_EQ(document(QStringLiteral("Half")), nullptr) << "redo replayed the refused tool's change";
    EXPECT_NE(document(QStringLiteral("Departure")), nullptr);
}

// The first call names a document that does not exist, and the second one finds it. A failing tool
// must not end the run or make the result a failure.
TEST_F(AssistantRequestTest, FailedToolGoesBackToTheModelAndTheLoopGoesOn)
{
    service.answerInTurn(kAssistantChat,
        { chatAnswer({}, { toolCall("f1", "get_document", QStringLiteral(R"({"title":"Epilogue"})")) }),
            chatAnswer({}, { toolCall("f2", "get_document", QStringLiteral(R"({"title":"Arrival"})")) }),
            chatAnswer(QStringLiteral("Found it under Arrival.")) });
    AssistantToolRunner runner(project.server(), project.workspace(), false);
    const AiAgentResult result = ask(runner);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.text, QStringLiteral("Found it under Arrival."));
    // One request for the question, one carrying the result of f1 and one carrying the result of
    // f2.
    ASSERT_EQ(service.received().size(), 3u);
    const QString failure = iw::test::toolResults(service.received()[1]).at(QStringLiteral("f1"));
    EXPECT_TRUE(failure.contains(QStringLiteral("Epilogue"))) << failure.toStdString();
    // The model gets the same words as a direct call of the tool would give, so the runner adds
    // nothing to the error and hides nothing.
    EXPECT_EQ(failure,
        project.call(QStringLiteral("get_document"), { { QStringLiteral("title"), QStringLiteral("Epilogue") } }).text);
    EXPECT_TRUE(
        iw::test::toolResults(service.received()[2]).at(QStringLiteral("f2")).contains(QStringLiteral("harbour")));
}

// The project closes between two changing calls of one request. The first change stays, and the
// second is refused with a text that tells the model to stop.
TEST_F(AssistantRequestTest, ProjectClosedDuringTheRunRefusesLaterCalls)
{
    AssistantToolRunner runner(project.server(), project.workspace(), true, QStringLiteral("Assistant: two"));
    const std::vector<HttpAnswer> script = {
        chatAnswer({},
            { toolCall("p1", "append_to_document", QStringLiteral(R"({"title":"Arrival","text":"Gulls rose."})")) }),
        chatAnswer({}, { toolCall("p2", "create_document", QStringLiteral(R"({"title":"Departure"})")) }),
        chatAnswer(QStringLiteral("Stopped.")),
    };
    // Counts the requests served. At 0 the reply asks for p1; at 1 p1 has already run, so the
    // project is closed before the reply asks for p2; at 2 comes the closing text. The min()
    // repeats that last reply should more requests arrive, so the index never leaves the script.
    std::size_t turn = 0;
    service.respond(kAssistantChat, [&](const HttpRequestRecord &) {
        // The writer opens another project while the model thinks about
        // the first result.
        if (turn == 1)
            runner.projectClosed();
        return script[std::min(turn++, script.size() - 1)];
    });
    const AiAgentResult result = ask(runner);

    ASSERT_TRUE(result.ok);
    EXPECT_EQ(iw::test::toolResults(service.received()[2]).at(QStringLiteral("p2")),
        QStringLiteral("The project this request started in was closed; no further changes can be made. Stop and tell "
                       "the user."));
    EXPECT_EQ(document(QStringLiteral("Departure")), nullptr);
    // What ran before the switch is one step of the project it changed.
    EXPECT_FALSE(project.workspace().undoStack().isMacroOpen());
    // finish() was not called, so closing the project must itself have ended the open step, with
    // p1's change in it.
    EXPECT_EQ(project.workspace().undoStack().undoCount(), 1);
}

// Replies no sane model sends, through the service: each call gets a clear
// answer, nothing crashes, and what goes back to the service stays small.
TEST_F(AssistantRequestTest, HostileRepliesThroughTheService)
{
    // All ten thousand calls share the id "r". toolResults keeps one entry per id, the last one
    // written, so the flood case checks the text of the last answer with that id.
    std::vector<iw::app::ai::AiToolCall> flood;
    for (int i = 0; i < 10000; ++i)
        flood.push_back(toolCall("r", "roll", QStringLiteral(R"({"dice":"1d6"})")));
    struct Case
    {
        const char *name;
        std::vector<iw::app::ai::AiToolCall> calls;
        // What the first call's result holds.
        QString firstResult;
        // How many calls run.
        int transcriptLines;
        // The upper bound, in bytes, for the request that carries the calls and their results
        // back. It catches a long reply being echoed in full: the 20 MB argument is more than 300
        // times the 64 KB allowed.
        qsizetype largestSecondBody;
    };
    // The long name is expected back cut to 100 characters and an ellipsis, half of what was sent.
    // In the flood case the number 32 is spelled out in the text while the count uses
    // maxToolCallsPerStep, so a new limit may need both looked at.
    const Case cases[] = {
        { "a tool that does not exist", { toolCall("u", "summon_dragon") },
            QStringLiteral("Unknown tool: summon_dragon"), 1, 64 * 1024 },
        { "a name of two hundred characters", { { u"n"_qs, QString(200, u'x'), u"{}"_qs } },
            QStringLiteral("Unknown tool: ") + QString(100, u'x') + QStringLiteral("…"), 1, 64 * 1024 },
        { "arguments that are not JSON", { toolCall("j", "get_document", QStringLiteral("title=Arrival")) },
            QStringLiteral("The call of get_document was not run: its arguments are not a JSON object. Call it again "
                           "with a JSON object of arguments."),
            1, 64 * 1024 },
        { "ten thousand calls in one step", flood, QStringLiteral("only the first 32 were run"), maxToolCallsPerStep,
            256 * 1024 },
        { "an argument string of 20 MB",
            { toolCall("h", "get_document",
                QStringLiteral("{\"title\":\"") + QString(20 * 1024 * 1024, u'a') + QStringLiteral("\"}")) },
            QStringLiteral("This call was not run"), 1, 64 * 1024 },
    };
    // Each case starts with an empty record, a fresh script and its own runner, so the second
    // request is the one with this case's results.
    for (const Case &c : cases) {
        service.forget();
        service.answerInTurn(kAssistantChat, { chatAnswer({}, c.calls), chatAnswer(QStringLiteral("Done.")) });
        AssistantToolRunner runner(project.server(), project.workspace(), false);
        const AiAgentResult result = ask(runner);

        ASSERT_TRUE(result.ok) << c.name << ": " << result.error.toStdString();
        EXPECT_EQ(result.text, QStringLiteral("Done.")) << c.name;
        // A call that was turned away still gets its line: the unknown tool and the broken
        // arguments count 1 each, while the flood stops at the limit per step.
        EXPECT_EQ(result.transcript.size(), c.transcriptLines) << c.name;
        ASSERT_EQ(service.received().size(), 2u) << c.name;
        EXPECT_LE(service.received()[1].body.size(), c.largestSecondBody) << c.name;
        const std::map<QString, QString> results = iw::test::toolResults(service.received()[1]);
        // Guards begin() below. Each case uses a single call id, so the first entry of the map is
        // the one to check; left(300) keeps a failure message short.
        ASSERT_FALSE(results.empty()) << c.name;
        EXPECT_TRUE(results.begin()->second.contains(c.firstResult))
            << c.name << ": " << results.begin()->second.left(300).toStdString();
    }

    // The same call on every step ends at the step limit, with every call
    // answered.
    service.forget();
    // answer() gives this reply to every request, so the model never comes to an end by itself.
    service.answer(kAssistantChat, chatAnswer({}, { toolCall("s", "get_manuscript_tree") }));
    AssistantToolRunner runner(project.server(), project.workspace(), false);
    const AiAgentResult repeated = ask(runner);
    // Running into the limit is no error: the result is ok, and a flag tells that the run was cut
    // off.
    EXPECT_TRUE(repeated.ok);
    EXPECT_TRUE(repeated.stepLimitReached);
    // ask() allows 16 steps by default, with one request and one call in each. That makes 16 lines
    // and 16 requests, with no further request for a closing text.
    EXPECT_EQ(repeated.transcript.size(), 16);
    EXPECT_EQ(service.received().size(), 16u);
    EXPECT_EQ(project.workspace().undoStack().undoCount(), 0);
}

} // namespace
