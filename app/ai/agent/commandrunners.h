#pragma once

#include "app/ai/aiprovider.h"
#include "app/ai/airecords.h"
#include "app/ai/promptcommand.h"

#include <QtCore/QString>

#include <stop_token>
#include <vector>

// Prompt commands applied more than once: one command over several
// documents (a batch), or several commands one after another over one text
// (a chain). Each request is buildRewritingRequest of the text and the
// command's instruction. Both run on a worker thread, calling the model
// strictly one request at a time; they touch no project data (the items and
// text are copies), so they need no lock. A stop is honoured before each
// request; a request already sent is waited for. Never throw.
namespace iw::app::ai::agent {

// One result per item, in item order, always as many as there are items:
// a failed item does not stop the others. Once `stop` is requested, the
// items not yet sent come back not ok with a message saying so.
std::vector<BatchResult> runBatchCommand(
    AiProvider &provider, const PromptCommand &command, const std::vector<BatchItem> &items, std::stop_token stop = {});

// Each command works on the previous one's output. Stops at the first failed
// command with its error, or before the next command once `stop` is
// requested; `steps` then holds the outputs that succeeded and `text` stays
// empty. No commands: ok at once with the input text. Usage sums every call
// made.
ChainResult runCommandChain(
    AiProvider &provider, const std::vector<PromptCommand> &commands, const QString &text, std::stop_token stop = {});

// The usage of a whole batch: every item's, summed (saturating).
AiUsage batchUsage(const std::vector<BatchResult> &results);

} // namespace iw::app::ai::agent
