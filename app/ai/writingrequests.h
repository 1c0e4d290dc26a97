#pragma once

#include "app/ai/airecords.h"

#include <QtCore/QString>

// The requests of the writing assistant: a system message that sets the
// assistant's role and a user message that carries the writer's text. Pure
// functions that never fail; the prompts are fixed English texts, never
// translated. Safe on any thread.
namespace iw::app::ai {

// Exactly two messages, "system" with the prompt then "user" with the text;
// no model (the runner supplies the configured one), the temperature (0.7
// unless a feature asks for another), no token limit, no tools. Nothing is
// trimmed, shortened or escaped.
AiRequest buildChatRequest(const QString &systemPrompt, const QString &userText, double temperature = 0.7);

// Ideas about the topic.
AiRequest buildBrainstormRequest(const QString &topic);
// The passage continued in its own voice.
AiRequest buildContinueRequest(const QString &text);
// The passage rewritten by the instruction; the user text is
// "Instruction: <instruction>\n\nText:\n<text>", filled in one pass so that
// placeholder-like text inside either value stays as it is.
AiRequest buildRewritingRequest(const QString &text, const QString &instruction);
// The passage in a few sentences.
AiRequest buildSummarizeRequest(const QString &text);

} // namespace iw::app::ai
