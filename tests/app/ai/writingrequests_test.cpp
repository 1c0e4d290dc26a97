/*
 * A table test for the requests behind the writing commands. Each case builds one request, and a
 * shared loop checks that it holds a system message followed by a user message, with the same
 * default settings throughout. The user text is compared whole, so any trimming or placeholder
 * substitution in what the writer typed would show.
 */
#include "app/ai/writingrequests.h"

#include <gtest/gtest.h>

#include <functional>

using namespace iw::app::ai;

namespace {

TEST(WritingRequests, EachCommandIsTwoMessages)
{
    struct Case
    {
        const char *name;
        // Held as a function so that every builder, whatever its parameters, can be called in the
        // same way inside the loop.
        std::function<AiRequest()> build;
        // Only the opening of the system prompt is fixed, so its later wording can change without
        // breaking the test.
        QString systemStart;
        QString user;
    };
    const Case cases[] = {
        { "brainstorm", [] { return buildBrainstormRequest(QStringLiteral("river gods")); },
            QStringLiteral("You are a creative brainstorming partner."), QStringLiteral("river gods") },
        { "continue", [] { return buildContinueRequest(QStringLiteral("  The gate creaked")); },
            QStringLiteral("You are a writing assistant. Continue the user's text"),
            QStringLiteral("  The gate creaked") },
        { "summarise", [] { return buildSummarizeRequest(QStringLiteral("A long chapter.")); },
            QStringLiteral("You are a concise writing assistant. Summarize"), QStringLiteral("A long chapter.") },
        { "rewrite: the passage after the instruction",
            [] { return buildRewritingRequest(QStringLiteral("She ran."), QStringLiteral("Slow it down.")); },
            QStringLiteral("You are an editing assistant."),
            QStringLiteral("Instruction: Slow it down.\n\nText:\nShe ran.") },
        { "rewrite: placeholders inside the values stay",
            [] { return buildRewritingRequest(QStringLiteral("Costs %2 coins"), QStringLiteral("Keep %1 as is")); },
            QStringLiteral("You are an editing assistant."),
            QStringLiteral("Instruction: Keep %1 as is\n\nText:\nCosts %2 coins") },
        { "empty input is still a whole request", [] { return buildRewritingRequest(QString(), QString()); },
            QStringLiteral("You are an editing assistant."), QStringLiteral("Instruction: \n\nText:\n") },
        { "a plain chat request", [] { return buildChatRequest(QStringLiteral("Be terse."), QString()); },
            QStringLiteral("Be terse."), QString() },
    };
    for (const Case &c : cases) {
        const AiRequest request = c.build();
        // Fatal on purpose: the lines below index both messages and would read past the end of a
        // shorter list.
        ASSERT_EQ(request.messages.size(), 2u) << c.name;
        EXPECT_EQ(request.messages[0].role, QStringLiteral("system")) << c.name;
        EXPECT_TRUE(request.messages[0].content.startsWith(c.systemStart)) << c.name;
        // Compares the whole message, so the user message must also carry no tool call data, not
        // just the right text.
        EXPECT_EQ(request.messages[1], (AiMessage { QStringLiteral("user"), c.user, {}, {} })) << c.name;
        EXPECT_TRUE(request.messages[0].toolCallId.isEmpty() && request.messages[0].toolCalls.empty()) << c.name;
        EXPECT_TRUE(request.model.isEmpty()) << c.name;
        // Each of these commands uses 0.7, including the rewrite and the plain chat request with
        // empty input.
        EXPECT_EQ(request.temperature, 0.7) << c.name;
        EXPECT_EQ(request.maxTokens, 0) << c.name;
        EXPECT_TRUE(request.tools.empty()) << c.name;
    }
}

} // namespace
