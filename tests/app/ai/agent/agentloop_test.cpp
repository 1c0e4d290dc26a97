/*
 * Checks runAgent by giving it models whose replies are fixed beforehand, then looking at both the
 * result it returns and the messages it sent on the way. A reply reaches the loop either straight
 * from a provider in memory or through the HTTP provider and a service on loopback. The tool calls
 * in a reply go to an executor, whose answers must show up in the next request to the model. Since
 * each request repeats the conversation so far, the expected message counts are built up from the
 * two opening messages plus what each finished step added.
 */
#include "app/ai/agent/agentloop.h"
#include "app/ai/agent/assistantrequest.h"
#include "app/ai/agent/assistanttools.h"
#include "app/ai/httpaiprovider.h"

#include "agentscript.h"
#include "support/mcpproject.h"

#include <gtest/gtest.h>

using namespace iw::app::ai;
using namespace iw::app::ai::agent;
using iw::test::chatAnswer;
using iw::test::HttpAnswer;
using iw::test::HttpRequestRecord;
using iw::test::LoopbackHttpServer;
using iw::test::toolCall;

namespace {

// A provider that answers from a script, in turn (the last answer repeats),
// and keeps every request it was sent.
class ScriptedProvider : public AiProvider
{
public:
    // The script must hold at least one reply, because complete() indexes into it without checking
    // for an empty one.
    explicit ScriptedProvider(std::vector<AiResponse> script) : m_script(std::move(script)) { }

    AiResponse complete(const AiRequest &request) override
    {
        // Stored before the lookup, so the count is already at least 1 when the index is worked
        // out. With a script of two replies, the first request takes index 0, the second index 1,
        // and a third min(3, 2) - 1 = 1 again. The request is copied, so it shows the conversation
        // as it stood at that call.
        requests.push_back(request);
        return m_script[std::min(requests.size(), m_script.size()) - 1];
    }
    bool isConfigured() const override { return true; }

    std::vector<AiRequest> requests;

private:
    std::vector<AiResponse> m_script;
};

// A reply without tool calls, which is what ends a run. The default usage is 5 + 1 = 6 tokens.
AiResponse textReply(const char *text, AiUsage usage = { 5, 1, 6 })
{
    AiResponse response;
    response.ok = true;
    response.text = QString::fromUtf8(text);
    response.usage = usage;
    return response;
}

AiResponse callsReply(std::vector<AiToolCall> calls, AiUsage usage = { 5, 1, 6 })
{
    AiResponse response;
    response.ok = true;
    response.toolCalls = std::move(calls);
    response.usage = usage;
    return response;
}

// An executor that answers "result of <name>" and records each call.
struct RecordingExecutor
{
    std::vector<AiToolCall> calls;
    // The returned function holds a pointer to this object, so the object must stay in place and
    // outlive the run that uses it.
    AgentToolExecutor function()
    {
        // Returns a QString: a deduced return type would be a QStringBuilder
        // over the literal, which is gone once the lambda has returned.
        return [this](const AiToolCall &call) -> QString {
            calls.push_back(call);
            return QStringLiteral("result of ") + call.name;
        };
    }
};

// Shared by the tests below. Their expected sizes and indexes count on exactly two messages here,
// so the first message the loop adds is at index 2.
const std::vector<AiMessage> kOpening = { { QStringLiteral("system"), QStringLiteral("Be brief."), {}, {} },
    { QStringLiteral("user"), QStringLiteral("Who is Mara?"), {}, {} } };

// Settings for a chat service on loopback at /chat.
AiSettings loopbackChat(const LoopbackHttpServer &service)
{
    AiSettings settings;
    settings.endpoint = service.urlText("/chat");
    settings.model = QStringLiteral("story-model");
    return settings;
}

TEST(AgentLoop, StepLimits)
{
    iw::test::ensureApplication();
    struct Case
    {
        const char *name;
        int maxSteps;
        // The expected number of requests to the model. As every reply holds one tool call, it is
        // also the expected number of tool runs and transcript lines.
        std::size_t modelCalls;
    };
    const Case cases[] = {
        { "no step at all", 0, 0 },
        { "negative counts as none", -3, 0 },
        { "one step", 1, 1 },
        { "the desktop's sixteen", 16, 16 },
    };
    for (const Case &c : cases) {
        // A model that asks for the same tool on every step never finishes.
        LoopbackHttpServer service;
        // A single answer is registered and has to serve every step, up to 16 requests in the last
        // case. Each costs 6 tokens, so that case must total 6 * 16 = 96.
        service.answer(
            "/chat", chatAnswer({}, { toolCall("c", "roll", QStringLiteral("{\"dice\":\"1d6\"}")) }, { 5, 1, 6 }));
        HttpAiProvider provider(loopbackChat(service));
        RecordingExecutor executor;
        const AiAgentResult result = runAgent(provider, {}, executor.function(), kOpening, c.maxSteps);

        EXPECT_TRUE(result.ok) << c.name;
        // Running out of steps is still a successful run: ok stays true with an empty text, and
        // this flag alone tells it from a finished answer.
        EXPECT_TRUE(result.stepLimitReached) << c.name;
        EXPECT_TRUE(result.text.isEmpty()) << c.name;
        EXPECT_EQ(service.received().size(), c.modelCalls) << c.name;
        // The calls of the last step are carried out, but not shown to the model.
        EXPECT_EQ(executor.calls.size(), c.modelCalls) << c.name;
        EXPECT_EQ(result.transcript.size(), qsizetype(c.modelCalls)) << c.name;
        EXPECT_EQ(result.usage.totalTokens, int(6 * c.modelCalls)) << c.name;
        // With no steps nothing was received, so back() would have no element to return and the
        // unsigned modelCalls - 1 would wrap around.
        if (!service.received().empty()) {
            // The last request holds the two opening messages plus an assistant message and a tool
            // result for each earlier step: 2 with one step, 2 + 2 * 15 = 32 with sixteen.
            EXPECT_EQ(iw::test::sentMessages(service.received().back()).size(), qsizetype(2 + 2 * (c.modelCalls - 1)))
                << c.name;
        }
    }
}

TEST(AgentLoop, PlainAnswerFirst)
{
    ScriptedProvider provider({ textReply("Mara is a smuggler.") });
    RecordingExecutor executor;
    const AiAgentResult result = runAgent(provider, {}, executor.function(), kOpening, 16);
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(result.stepLimitReached);
    EXPECT_EQ(result.text, QStringLiteral("Mara is a smuggler."));
    EXPECT_TRUE(result.transcript.isEmpty());
    EXPECT_TRUE(executor.calls.empty());
    // The request defaults: the provider's model, 0.7, no limit; the opening
    // conversation as given.
    ASSERT_EQ(provider.requests.size(), 1u);
    EXPECT_TRUE(provider.requests[0].model.isEmpty());
    EXPECT_EQ(provider.requests[0].temperature, 0.7);
    EXPECT_EQ(provider.requests[0].maxTokens, 0);
    EXPECT_EQ(provider.requests[0].messages, kOpening);
}

TEST(AgentLoop, TwoCallsInOneStepGoBackInOrder)
{
    const AiToolCall first = toolCall("a1", "get_entity", QStringLiteral("{\"name\":\"Mara\"}"));
    const AiToolCall second = toolCall("a2", "search", QStringLiteral("{\"query\":\"harbour\"}"));
    AiResponse calls = callsReply({ first, second });
    // Text beside tool calls does not end the run. It goes back to the model as the assistant's
    // content, while the result's text comes from the last reply alone.
    calls.text = QStringLiteral("Looking.");
    ScriptedProvider provider({ calls, textReply("Done.") });
    RecordingExecutor executor;
    const AiAgentResult result = runAgent(provider, {}, executor.function(), kOpening, 16);

    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.text, QStringLiteral("Done."));
    EXPECT_EQ(result.transcript,
        QStringList(
            { QStringLiteral("get_entity({\"name\":\"Mara\"})"), QStringLiteral("search({\"query\":\"harbour\"})") }));
    ASSERT_EQ(provider.requests.size(), 2u);
    const std::vector<AiMessage> &sent = provider.requests[1].messages;
    // Two opening messages, one assistant message carrying both calls, and one tool message per
    // call. An ASSERT, because the lines below index up to 4.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[2].role, QStringLiteral("assistant"));
    EXPECT_EQ(sent[2].content, QStringLiteral("Looking."));
    EXPECT_EQ(sent[2].toolCalls, std::vector<AiToolCall>({ first, second }));
    // The third field is the id of the call being answered, which is how the model matches a
    // result to its call.
    EXPECT_EQ(sent[3],
        (AiMessage { QStringLiteral("tool"), QStringLiteral("result of get_entity"), QStringLiteral("a1"), {} }));
    EXPECT_EQ(
        sent[4], (AiMessage { QStringLiteral("tool"), QStringLiteral("result of search"), QStringLiteral("a2"), {} }));
    // The caller's conversation is not changed.
    EXPECT_EQ(kOpening.size(), 2u);
}

// Two steps succeed before the service refuses the third request. The run then fails with the
// service's own message, yet the transcript and usage of the finished steps are still reported.
TEST(AgentLoop, FailedModelCallEndsTheRunAndKeepsWhatWasDone)
{
    iw::test::ensureApplication();
    LoopbackHttpServer service;
    service.answerInTurn("/chat",
        { chatAnswer({}, { toolCall("s1", "roll") }, { 10, 1, 11 }),
            chatAnswer({}, { toolCall("s2", "roll") }, { 20, 2, 22 }),
            HttpAnswer::json("429 Too Many Requests", R"({"error":{"message":"Rate limit reached."}})") });
    HttpAiProvider provider(loopbackChat(service));
    RecordingExecutor executor;
    const AiAgentResult result = runAgent(provider, {}, executor.function(), kOpening, 16);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("Rate limit reached."));
    EXPECT_EQ(result.transcript, QStringList({ QStringLiteral("roll({})"), QStringLiteral("roll({})") }));
    EXPECT_EQ(executor.calls.size(), 2u);
    // The sum of the two answers that arrived: 10 + 20, 1 + 2 and 11 + 22. The refused request
    // adds nothing.
    EXPECT_EQ(result.usage, (AiUsage { 30, 3, 33 }));
    // The refused request is not sent again, as a repeat would make a fourth.
    EXPECT_EQ(service.received().size(), 3u);
}

// Replies no sane model sends: each gets a clear answer, runs no tool it
// should not, and leaves the conversation small enough to send again.
TEST(AgentLoop, HostileReplies)
{
    std::vector<AiToolCall> flood;
    for (int i = 0; i < 10000; ++i)
        flood.push_back(toolCall("f", "roll", QStringLiteral("{\"dice\":\"1d%1\"}").arg(i + 1)));
    flood[0].id = QStringLiteral("first");
    // Marks the last call within the limit. Most of the flood shares the id "f", so finding this
    // id at the end shows that the calls were cut at the right place and kept in order.
    flood[maxToolCallsPerStep - 1].id = QStringLiteral("last run");

    const QString huge = QStringLiteral("{\"text\":\"") + QString(20 * 1024 * 1024, u'x') + QStringLiteral("\"}");
    AiToolCall hugeName = toolCall("n", "roll");
    hugeName.name = QString(100000, u'r');
    AiToolCall hugeId = toolCall("", "roll");
    hugeId.id = QString(100000, u'i');

    ScriptedProvider floodProvider({ callsReply(flood), textReply("ok") });
    RecordingExecutor floodExecutor;
    const AiAgentResult flooded = runAgent(floodProvider, {}, floodExecutor.function(), kOpening, 16);
    EXPECT_TRUE(flooded.ok);
    EXPECT_EQ(floodExecutor.calls.size(), std::size_t(maxToolCallsPerStep));
    EXPECT_EQ(flooded.transcript.size(), maxToolCallsPerStep);
    const std::vector<AiMessage> &afterFlood = floodProvider.requests[1].messages;
    // The two opening messages and the assistant message make 3; then comes one tool message for
    // each call that was run.
    ASSERT_EQ(afterFlood.size(), 3u + maxToolCallsPerStep);
    EXPECT_EQ(afterFlood[2].toolCalls.size(), std::size_t(maxToolCallsPerStep));
    EXPECT_EQ(afterFlood.back().toolCallId, QStringLiteral("last run"));
    EXPECT_TRUE(afterFlood.back().content.startsWith(QStringLiteral("result of roll")));
    // The note about dropped calls is added to the last result, after that tool's own text, so no
    // message without a matching call is needed.
    EXPECT_TRUE(
        afterFlood.back().content.contains(QStringLiteral("asked for 10000 tool calls at once; only the first 32")));

    // Each case makes one part of the call too large: the arguments, the name or the id. The
    // second call, "k", is within bounds.
    for (const AiToolCall &oversized : { toolCall("h", "write", huge), hugeName, hugeId }) {
        ScriptedProvider provider({ callsReply({ oversized, toolCall("k", "roll") }), textReply("ok") });
        RecordingExecutor executor;
        const AiAgentResult result = runAgent(provider, {}, executor.function(), kOpening, 16);
        EXPECT_TRUE(result.ok);
        // The sound call beside it still runs.
        ASSERT_EQ(executor.calls.size(), 1u);
        EXPECT_EQ(executor.calls[0].name, QStringLiteral("roll"));
        const std::vector<AiMessage> &sent = provider.requests[1].messages;
        ASSERT_EQ(sent.size(), 5u);
        EXPECT_LE(sent[2].toolCalls[0].name.size(), maxToolNameLength);
        EXPECT_LE(sent[2].toolCalls[0].id.size(), maxToolNameLength);
        EXPECT_EQ(sent[2].toolCalls[0].arguments, QStringLiteral("{}"));
        // An oversized id is shortened in the conversation, and the refusal must carry the same
        // shortened id or it would no longer match its call.
        EXPECT_EQ(sent[3].toolCallId, sent[2].toolCalls[0].id);
        EXPECT_TRUE(sent[3].content.startsWith(QStringLiteral("This call was not run")));
        // Covers both calls of the step together, so the oversized parts may not be copied into
        // the transcript either.
        EXPECT_LT(result.transcript.join(QString()).size(), 2000);
    }
}

// Through the HTTP client and a service on loopback, with the tools of a
// real registry run on this thread while the loop waits on a worker: two
// calls in the first step, one in the second, then the answer.
TEST(AgentLoop, ConversationWithRegistryToolsThroughTheService)
{
    iw::test::ensureApplication();
    iw::test::McpProject project([](iw::core::project::Project &p) {
        iw::test::addToolDocuments(p);
        iw::test::addEditCodex(p);
    });
    LoopbackHttpServer service;
    service.answerInTurn("/chat",
        { chatAnswer({},
              { toolCall("t1", "get_manuscript_tree"),
                  toolCall("t2", "get_entity", QStringLiteral("{\"name\":\"Ash\"}")) }),
            chatAnswer({}, { toolCall("t3", "get_document", QStringLiteral("{\"title\":\"Arrival\"}")) }),
            chatAnswer(QStringLiteral("Ash captains the ship that reaches the harbour.")) });
    AiSettings settings;
    settings.endpoint = service.urlText("/chat");
    settings.model = QStringLiteral("story-model");

    AssistantToolRunner runner(project.server(), project.workspace(), false);
    QObject gui;
    // The executor is called on the worker but runs the tool on the thread of gui, which is this
    // one, and blocks the worker until the result is there. This thread must therefore stay able
    // to run tools while it waits for the worker.
    const AgentToolExecutor executor
        = blockingToolExecutor(&gui, [&runner](const AiToolCall &call) { return runner.run(call); });
    const std::vector<AiToolSpec> tools = agentToolSpecs(project.server(), false);
    const AiAgentResult result = iw::test::runOnWorker<AiAgentResult>([&] {
        // Created inside the function so that the provider lives and is used on the worker thread.
        HttpAiProvider provider(settings);
        return runAgent(provider, tools, executor, kOpening, 16);
    });

    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.text, QStringLiteral("Ash captains the ship that reaches the harbour."));
    EXPECT_EQ(result.transcript.size(), 3);
    // Three answers with the default usage of chatAnswer, 12 tokens each.
    EXPECT_EQ(result.usage.totalTokens, 36);
    ASSERT_EQ(service.received().size(), 3u);
    const std::map<QString, QString> afterFirst = iw::test::toolResults(service.received()[1]);
    ASSERT_EQ(afterFirst.size(), 2u);
    EXPECT_TRUE(afterFirst.at(QStringLiteral("t1")).contains(QStringLiteral("Arrival")));
    EXPECT_TRUE(afterFirst.at(QStringLiteral("t2")).contains(QStringLiteral("Captain")));
    const std::map<QString, QString> afterSecond = iw::test::toolResults(service.received()[2]);
    // The third request repeats the results of the first step, so t1 and t2 are counted along with
    // t3.
    ASSERT_EQ(afterSecond.size(), 3u);
    EXPECT_TRUE(afterSecond.at(QStringLiteral("t3")).contains(QStringLiteral("harbour")));
    // The assistant message of each step carries its calls, in order.
    const QJsonArray messages = iw::test::sentMessages(service.received()[2]);
    // Two opening messages, the first step's assistant message with two results, then the second
    // step's with one: 2 + 3 + 2 = 7. That puts the assistant messages at indexes 2 and 5.
    ASSERT_EQ(messages.size(), 7);
    EXPECT_EQ(messages[2][QLatin1String("tool_calls")].toArray().size(), 2);
    EXPECT_EQ(messages[5][QLatin1String("tool_calls")].toArray().size(), 1);
    // The tools called here just read, so the project must have gained no undo step.
    EXPECT_EQ(project.workspace().undoStack().undoCount(), 0);
}

} // namespace
