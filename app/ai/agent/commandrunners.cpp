/*
 * Sends rewriting requests one after another, either the same instruction for many texts or many
 * instructions for one text. The batch keeps its items independent and records a failure in that
 * item's result, while the chain feeds each reply into the next request and so has to end at the
 * first failure. Both look at the stop token just before sending.
 */
#include "app/ai/agent/commandrunners.h"

#include "app/ai/writingrequests.h"

#include <QtCore/QCoreApplication>

namespace iw::app::ai::agent {

std::vector<BatchResult> runBatchCommand(
    AiProvider &provider, const PromptCommand &command, const std::vector<BatchItem> &items, std::stop_token stop)
{
    std::vector<BatchResult> results;
    results.reserve(items.size());
    for (const BatchItem &item : items) {
        // Starts as not ok with empty text and error; the values follow the field order of
        // BatchResult.
        BatchResult result { item.documentId, item.title, false, {}, {}, {} };
        if (stop.stop_requested()) {
            result.error = QCoreApplication::translate(
                "CommandRunners", "Not sent: the batch was cancelled before this document's turn.");
            results.push_back(std::move(result));
            // Goes on rather than leaving the loop, so each remaining item still gets its result.
            // With five items and a stop during the second, the second keeps its reply and the
            // last three get this message.
            continue;
        }
        AiResponse response = provider.complete(buildRewritingRequest(item.text, command.instruction));
        result.ok = response.ok;
        if (response.ok)
            result.text = std::move(response.text);
        else
            result.error = std::move(response.error);
        result.usage = response.usage;
        results.push_back(std::move(result));
    }
    return results;
}

ChainResult runCommandChain(
    AiProvider &provider, const std::vector<PromptCommand> &commands, const QString &text, std::stop_token stop)
{
    ChainResult result;
    QString current = text;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (stop.stop_requested()) {
            // A failure would have returned earlier, so i is the number of commands completed: a
            // stop during the second of five gives "after 2 of 5".
            result.error
                = QCoreApplication::translate("CommandRunners", "The chain was cancelled after %1 of %2 commands.")
                      .arg(QString::number(i), QString::number(commands.size()));
            return result;
        }
        AiResponse response = provider.complete(buildRewritingRequest(current, commands[i].instruction));
        // Counted before the failure check, so the failing call's usage is part of the sum.
        result.usage.add(response.usage);
        if (!response.ok) {
            result.error = std::move(response.error);
            return result;
        }
        // The reply becomes the input of the next command; steps gets its own copy.
        current = std::move(response.text);
        result.steps.push_back(current);
    }
    result.ok = true;
    result.text = std::move(current);
    return result;
}

AiUsage batchUsage(const std::vector<BatchResult> &results)
{
    AiUsage total;
    for (const BatchResult &result : results)
        total.add(result.usage);
    return total;
}

} // namespace iw::app::ai::agent
