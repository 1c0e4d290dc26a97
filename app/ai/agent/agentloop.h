#pragma once

#include "app/ai/aiprovider.h"
#include "app/ai/airecords.h"

#include <QtCore/QString>

#include <functional>
#include <vector>

// The agent loop: the model is offered tools; whenever it answers with tool
// calls rather than text, each call is carried out and its result goes back
// to the model as a "tool" message, and the model is asked again, until it
// answers in plain text or the step limit is reached. The loop knows nothing
// of the project: what a call does is the executor's business.
namespace iw::app::ai::agent {

// Carries out one tool call and returns the text the model sees as its
// result, also when the call failed or was refused. Called synchronously,
// once per call, in the model's order, on the loop's thread.
using AgentToolExecutor = std::function<QString(const AiToolCall &)>;

// What one model reply may ask for. A reply is the service's to shape, so
// these bound what a single step can cost, whatever the model sends.
// The most calls carried out per step; further calls of the same reply are
// neither run nor kept in the conversation, and the model is told so.
inline constexpr int maxToolCallsPerStep = 32;
// The longest call id, tool name and arguments text a call may have to be
// run; a longer call is answered without running it and goes back to the
// service cut down (id and name shortened, arguments "{}").
inline constexpr qsizetype maxToolNameLength = 256;
inline constexpr qsizetype maxToolArgumentsLength = qsizetype(1) << 20;

// Runs the loop on the calling thread (it blocks for every model call; a
// worker thread of the global pool in practice). The working request has the
// request defaults (the provider's model, temperature 0.7, no token limit),
// the tools and the conversation, which grows by one assistant message per
// step and one tool message per call; `messages` itself is not changed.
// - maxSteps below 1: `ok` and `stepLimitReached`, no model call.
// - A failed model call ends the run with its error (`ok` false); tools
//   already carried out stay carried out.
// - A reply without tool calls ends the run with its text.
// - After the calls of the maxSteps-th step the run ends `ok` with
//   `stepLimitReached` and no text; the model does not see those results.
// The transcript has one "name(arguments)" line per call made; usage sums
// every model call. The executor must be callable. Never throws.
AiAgentResult runAgent(AiProvider &provider, const std::vector<AiToolSpec> &tools, const AgentToolExecutor &execute,
    const std::vector<AiMessage> &messages, int maxSteps);

} // namespace iw::app::ai::agent
