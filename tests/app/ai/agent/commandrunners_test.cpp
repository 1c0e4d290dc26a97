/*
 * Drives the batch and chain runners through a real HTTP provider against a loopback server, then
 * checks what was sent, what came back and how a failure or a cancel ends the run. Each table case
 * scripts the server's answers, calls the runner on a worker thread and compares results, request
 * count and token totals. The fixture's turn counter and stop source are shared with the server's
 * handler, so they must be renewed, and the recorded requests forgotten, before the next case.
 */
#include "app/ai/agent/commandrunners.h"
#include "app/ai/httpaiprovider.h"
#include "app/ai/writingrequests.h"

#include "agentscript.h"
#include "support/appfixture.h"

#include <gtest/gtest.h>

#include <stop_token>

using namespace iw::app::ai;
using namespace iw::app::ai::agent;
using iw::test::chatAnswer;
using iw::test::HttpAnswer;
using iw::test::HttpRequestRecord;
using iw::test::LoopbackHttpServer;

namespace {

const char kRunnerChat[] = "/chat";

// The chain test expects this body's message word for word as its error, so the two texts must
// change together.
HttpAnswer rateLimited()
{
    return HttpAnswer::json("429 Too Many Requests", R"({"error":{"message":"Rate limit reached."}})");
}

// The passage a recorded rewriting request carried.
QString sentPassage(const HttpRequestRecord &request)
{
    // Index 1 is read as the user message, so the request must carry another message before it.
    const QString user = iw::test::sentMessages(request)[1][QLatin1String("content")].toString();
    // The marker is 8 characters long, counting its three line breaks. Found at position 20, it
    // puts the passage at 28, so the offset must change with the marker.
    return user.mid(user.indexOf(QStringLiteral("\n\nText:\n")) + 8);
}

class CommandRunnersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        iw::test::ensureApplication();
        settings.endpoint = service.urlText(kRunnerChat);
        settings.model = QStringLiteral("story-model");
    }

    // Answers the requests in turn; before answering request number
    // `stopBefore` (counting from 0) the writer presses Cancel.
    void script(std::vector<HttpAnswer> answers, std::size_t stopBefore = std::size_t(-1))
    {
        // The handler runs after script() has returned, so it owns the answers. Counter and stop
        // source are reached through the fixture, which lets a case replace them.
        service.respond(kRunnerChat, [this, answers = std::move(answers), stopBefore](const HttpRequestRecord &) {
            const std::size_t turn = served++;
            // The stop is requested before the answer goes out, so the request in flight still
            // gets its reply and the runner meets the stop afterwards.
            if (turn == stopBefore)
                cancel.request_stop();
            // Past the end the last answer repeats, so a single answer can serve a whole batch.
            // The list must not be empty, as size() - 1 would wrap around.
            return answers[std::min(turn, answers.size() - 1)];
        });
    }

    LoopbackHttpServer service;
    AiSettings settings;
    std::stop_source cancel;
    std::size_t served = 0;
};

const PromptCommand kTighten { QStringLiteral("Tighten"), QStringLiteral("Cut weak words.") };
// The texts differ so that a recorded request can be matched to its item.
const std::vector<BatchItem> kItems = {
    { QStringLiteral("d1"), QStringLiteral("One"), QStringLiteral("very very long") },
    { QStringLiteral("d2"), QStringLiteral("Two"), QStringLiteral("quite quite slow") },
    { QStringLiteral("d3"), QStringLiteral("Three"), QStringLiteral("rather rather dull") },
};

// A failed item does not end the batch. After a cancel, the items not sent still appear in the
// results, marked as failed and carrying an error.
TEST_F(CommandRunnersTest, BatchRunsEveryItemAndKeepsEachOutcome)
{
    struct Case
    {
        const char *name;
        std::vector<HttpAnswer> answers;
        // The value size_t(-1) is a turn the server does not reach, so it means no cancel.
        std::size_t stopBefore;
        std::vector<bool> ok;
        std::size_t sent;
        AiUsage total;
    };
    // Three answers of { 3, 1, 4 } add up to { 9, 3, 12 }; with one item failed or unsent, two
    // remain and give { 6, 2, 8 }.
    const Case cases[] = {
        { "all succeed", { chatAnswer(u"long"_qs, {}, { 3, 1, 4 }) }, std::size_t(-1), { true, true, true }, 3,
            { 9, 3, 12 } },
        { "the second fails, the third is still sent",
            { chatAnswer(u"long"_qs, {}, { 3, 1, 4 }), rateLimited(), chatAnswer(u"dull"_qs, {}, { 3, 1, 4 }) },
            std::size_t(-1), { true, false, true }, 3, { 6, 2, 8 } },
        { "cancelled while the second is on its way", { chatAnswer(u"long"_qs, {}, { 3, 1, 4 }) }, 1,
            { true, true, false }, 2, { 6, 2, 8 } },
    };
    for (const Case &c : cases) {
        service.forget();
        served = 0;
        // A stop request cannot be withdrawn, so a new source is needed, and the token must be
        // taken from it afterwards.
        cancel = std::stop_source();
        script(c.answers, c.stopBefore);
        const std::stop_token stop = cancel.get_token();
        const std::vector<BatchResult> results = iw::test::runOnWorker<std::vector<BatchResult>>([&] {
            // Built inside the worker's function, the provider is created, used and destroyed on
            // one thread.
            HttpAiProvider provider(settings);
            return runBatchCommand(provider, kTighten, kItems, stop);
        });

        // The loops below index the expected values by result, so a wrong size has to end the test
        // here.
        ASSERT_EQ(results.size(), kItems.size()) << c.name;
        EXPECT_EQ(service.received().size(), c.sent) << c.name;
        for (std::size_t i = 0; i < results.size(); ++i) {
            EXPECT_EQ(results[i].documentId, kItems[i].documentId) << c.name;
            EXPECT_EQ(results[i].title, kItems[i].title) << c.name;
            EXPECT_EQ(results[i].ok, c.ok[i]) << c.name << " item " << i;
            EXPECT_EQ(results[i].text.isEmpty(), !c.ok[i]) << c.name << " item " << i;
            EXPECT_EQ(results[i].error.isEmpty(), c.ok[i]) << c.name << " item " << i;
        }
        // Bounded by the requests received, because a cancelled batch sends fewer than it has
        // items.
        for (std::size_t i = 0; i < service.received().size(); ++i)
            EXPECT_EQ(sentPassage(service.received()[i]), kItems[i].text) << c.name;
        EXPECT_EQ(batchUsage(results), c.total) << c.name;
    }
    service.forget();
    HttpAiProvider idle(settings);
    EXPECT_TRUE(runBatchCommand(idle, kTighten, {}).empty());
    EXPECT_TRUE(service.received().empty());
}

// Unlike a batch, a chain ends at its first failure, since the next command would have no input.
// Outputs and usage gathered until then are kept, but the final text stays empty.
TEST_F(CommandRunnersTest, ChainFeedsEachOutputToTheNextAndStopsAtAFailure)
{
    const std::vector<PromptCommand> commands
        = { kTighten, { QStringLiteral("Tense"), QStringLiteral("Heighten the tension.") },
              { QStringLiteral("Senses"), QStringLiteral("Add smells.") } };
    struct Case
    {
        const char *name;
        std::vector<HttpAnswer> answers;
        std::size_t stopBefore;
        bool ok;
        std::vector<QString> steps;
        QString error;
        std::size_t sent;
        AiUsage usage;
    };
    // In the cancelled case the second answer still arrives, so there are two steps and the usage
    // is { 1+2, 1+1, 2+3 }. The error counts finished commands, not the one at which the stop
    // came.
    const Case cases[] = {
        { "every step succeeds",
            { chatAnswer(u"A"_qs, {}, { 1, 1, 2 }), chatAnswer(u"B"_qs, {}, { 2, 1, 3 }),
                chatAnswer(u"C"_qs, {}, { 3, 1, 4 }) },
            std::size_t(-1), true, { u"A"_qs, u"B"_qs, u"C"_qs }, QString(), 3, { 6, 3, 9 } },
        { "the second fails", { chatAnswer(u"A"_qs, {}, { 1, 1, 2 }), rateLimited() }, std::size_t(-1), false,
            { u"A"_qs }, u"Rate limit reached."_qs, 2, { 1, 1, 2 } },
        { "cancelled during the second", { chatAnswer(u"A"_qs, {}, { 1, 1, 2 }), chatAnswer(u"B"_qs, {}, { 2, 1, 3 }) },
            1, false, { u"A"_qs, u"B"_qs }, u"The chain was cancelled after 2 of 3 commands."_qs, 2, { 3, 2, 5 } },
    };
    for (const Case &c : cases) {
        service.forget();
        served = 0;
        cancel = std::stop_source();
        script(c.answers, c.stopBefore);
        const std::stop_token stop = cancel.get_token();
        const ChainResult result = iw::test::runOnWorker<ChainResult>([&] {
            HttpAiProvider provider(settings);
            return runCommandChain(provider, commands, QStringLiteral("The input."), stop);
        });
        EXPECT_EQ(result.ok, c.ok) << c.name;
        EXPECT_EQ(result.steps, c.steps) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
        // steps.back() is evaluated for successful cases alone, and those have steps.
        EXPECT_EQ(result.text, c.ok ? c.steps.back() : QString()) << c.name;
        EXPECT_EQ(result.usage, c.usage) << c.name;
        ASSERT_EQ(service.received().size(), c.sent) << c.name;
        // Each command works on the previous one's output.
        EXPECT_EQ(sentPassage(service.received()[0]), QStringLiteral("The input.")) << c.name;
        if (c.sent > 1) {
            EXPECT_EQ(sentPassage(service.received()[1]), QStringLiteral("A")) << c.name;
        }
    }

    service.forget();
    HttpAiProvider provider(settings);
    // With no commands the input comes back unchanged as a success, without a request.
    const ChainResult empty = runCommandChain(provider, {}, QStringLiteral("As is."));
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.text, QStringLiteral("As is."));
    EXPECT_TRUE(service.received().empty());
}

} // namespace
