/*
 * Builds the chat requests of the writing features. The feature functions differ only in their
 * fixed prompt and in how they word the user message; buildChatRequest alone fills the AiRequest,
 * so a change there reaches them all.
 */
#include "app/ai/writingrequests.h"

namespace iw::app::ai {

AiRequest buildChatRequest(const QString &systemPrompt, const QString &userText, double temperature)
{
    AiRequest request;
    request.temperature = temperature;
    // The four values of a message are given by position, so a field added or moved in the message
    // type changes what these braces fill.
    request.messages = {
        { QStringLiteral("system"), systemPrompt, {}, {} },
        { QStringLiteral("user"), userText, {}, {} },
    };
    return request;
}

AiRequest buildBrainstormRequest(const QString &topic)
{
    return buildChatRequest(QStringLiteral("You are a creative brainstorming partner. Offer a varied, concrete list of "
                                           "ideas about the user's topic."),
        topic);
}

AiRequest buildContinueRequest(const QString &text)
{
    return buildChatRequest(QStringLiteral("You are a writing assistant. Continue the user's text naturally, matching "
                                           "its voice, tense, and style. Return only the continuation."),
        text);
}

AiRequest buildRewritingRequest(const QString &text, const QString &instruction)
{
    // With the instruction "use %2", two chained arg calls would put the passage into the
    // instruction as well.
    return buildChatRequest(
        QStringLiteral("You are an editing assistant. Rewrite the user's text following their instruction, "
                       "preserving meaning unless told otherwise. Return only the rewritten text."),
        QStringLiteral("Instruction: %1\n\nText:\n%2").arg(instruction, text));
}

AiRequest buildSummarizeRequest(const QString &text)
{
    return buildChatRequest(QStringLiteral("You are a concise writing assistant. Summarize the user's text in a few "
                                           "clear sentences, preserving its key points and tone."),
        text);
}

} // namespace iw::app::ai
