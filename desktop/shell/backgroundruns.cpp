#include "desktop/shell/backgroundruns.h"

namespace iw::desktop::shell {

void startBatchCommand(QObject *receiver, std::shared_ptr<app::ai::AiProvider> provider, app::ai::PromptCommand command,
    std::vector<app::ai::agent::BatchItem> items, std::stop_token stop,
    std::function<void(std::vector<app::ai::agent::BatchResult>)> done)
{
    runOnPool<std::vector<app::ai::agent::BatchResult>>(
        receiver,
        [provider = std::move(provider), command = std::move(command), items = std::move(items),
            stop = std::move(stop)]() mutable {
            std::vector<app::ai::agent::BatchResult> results
                = app::ai::agent::runBatchCommand(*provider, command, items, stop);
            provider.reset();
            return results;
        },
        std::move(done));
}

void startCommandChain(QObject *receiver, std::shared_ptr<app::ai::AiProvider> provider,
    std::vector<app::ai::PromptCommand> commands, QString text, std::stop_token stop,
    std::function<void(app::ai::agent::ChainResult)> done)
{
    runOnPool<app::ai::agent::ChainResult>(
        receiver,
        [provider = std::move(provider), commands = std::move(commands), text = std::move(text),
            stop = std::move(stop)]() mutable {
            app::ai::agent::ChainResult result = app::ai::agent::runCommandChain(*provider, commands, text, stop);
            provider.reset();
            return result;
        },
        std::move(done));
}

} // namespace iw::desktop::shell
