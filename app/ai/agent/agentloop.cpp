/*
 * Alternates between the provider and the tool executor until the model stops asking for tools.
 * One request object serves the whole run: after each step it gains the assistant message and then
 * the tool messages that answer it, so the next model call sees every earlier result. The length
 * limits are applied to each call in three places: what is run, what the conversation keeps and
 * what the transcript shows.
 */
#include "app/ai/agent/agentloop.h"

#include "app/ai/chatcompletions.h"

#include <QtCore/QtGlobal>

#include <algorithm>

namespace iw::app::ai::agent {

namespace {

// The model reads these; like every prompt they stay in English.
QString oversizedCallText()
{
    return QStringLiteral("This call was not run: its id, tool name or arguments are too long (at most %1 characters "
                          "for the id and the name, %2 for the arguments).")
        .arg(QString::number(maxToolNameLength), QString::number(maxToolArgumentsLength));
}

QString droppedCallsText(std::size_t asked)
{
    return QStringLiteral("\n\n(The reply asked for %1 tool calls at once; only the first %2 were run. Ask for the "
                          "others in a later step.)")
        .arg(QString::number(asked), QString::number(maxToolCallsPerStep));
}

bool isOversized(const AiToolCall &call)
{
    // The limits are inclusive: a name of 256 characters still runs, one of 257 does not.
    return call.id.size() > maxToolNameLength || call.name.size() > maxToolNameLength
        || call.arguments.size() > maxToolArgumentsLength;
}

// The call as the conversation keeps it: an oversized one cut down, so that
// a hostile reply is not sent back to the service on every later step.
AiToolCall keptCall(const AiToolCall &call)
{
    if (!isOversized(call))
        return call;
    // The arguments become an empty object rather than a shortened text, because JSON cut in the
    // middle would no longer parse.
    return { call.id.left(maxToolNameLength), call.name.left(maxToolNameLength), QStringLiteral("{}") };
}

QString transcriptLine(const AiToolCall &call)
{
    // Both values go into a single arg() call, so a "%1" or "%2" inside the arguments is left as
    // it is.
    if (!isOversized(call))
        return QStringLiteral("%1(%2)").arg(call.name, call.arguments);
    // The arguments are cut at the name limit too, which keeps the line to at most 515 characters:
    // 256 + 256 and three for the brackets and the ellipsis.
    return QStringLiteral("%1(%2…)").arg(call.name.left(maxToolNameLength), call.arguments.left(maxToolNameLength));
}

} // namespace

AiAgentResult runAgent(AiProvider &provider, const std::vector<AiToolSpec> &tools, const AgentToolExecutor &execute,
    const std::vector<AiMessage> &messages, int maxSteps)
{
    Q_ASSERT(execute);
    AiAgentResult result;
    if (maxSteps < 1) {
        result.ok = true;
        result.stepLimitReached = true;
        return result;
    }
    AiRequest request;
    request.tools = tools;
    request.messages = messages;

    for (int step = 0; step < maxSteps; ++step) {
        AiResponse response = provider.complete(request);
        // Added before the check of ok, so whatever usage a failed reply reports is counted as
        // well.
        result.usage.add(response.usage);
        if (!response.ok) {
            result.error = response.error;
            return result;
        }
        if (response.toolCalls.empty()) {
            result.ok = true;
            result.text = response.text;
            return result;
        }

        const std::size_t asked = response.toolCalls.size();
        // With 40 calls asked for, run is 32 and the calls from index 32 on are left out of both
        // loops below.
        const std::size_t run = std::min(asked, std::size_t(maxToolCallsPerStep));
        AiMessage assistant { QStringLiteral("assistant"), response.text, {}, {} };
        assistant.toolCalls.reserve(run);
        for (std::size_t i = 0; i < run; ++i)
            assistant.toolCalls.push_back(keptCall(response.toolCalls[i]));
        // Has to come before the tool messages, which refer to the calls listed in it.
        request.messages.push_back(std::move(assistant));

        for (std::size_t i = 0; i < run; ++i) {
            const AiToolCall &call = response.toolCalls[i];
            result.transcript.append(transcriptLine(call));
            QString text = isOversized(call) ? oversizedCallText() : execute(call);
            // The note rides on the last result of the step, since a dropped call has no tool
            // message of its own.
            if (i + 1 == run && run < asked)
                text += droppedCallsText(asked);
            // keptCall cuts the id exactly as it did for the assistant message, so the two still
            // match when the id was too long.
            request.messages.push_back(toolResultMessage(keptCall(call).id, text));
        }
    }
    result.ok = true;
    result.stepLimitReached = true;
    return result;
}

} // namespace iw::app::ai::agent
