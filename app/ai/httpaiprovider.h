#pragma once

#include "app/ai/aiprovider.h"
#include "app/ai/aitransfer.h"

#include <atomic>
#include <memory>

namespace iw::app::ai {

// The provider that talks to an OpenAI-compatible chat-completions service:
// one POST of the request body to the configured endpoint, and the whole
// reply (up to its size limit) read into an AiResponse.
//
// It keeps a copy of the settings it was made with and uses their endpoint,
// key and model. complete() blocks its thread in a local event loop until the
// reply is in, the service stays silent for the time-out or the request's
// deadline passes (see postJson, which also retries a busy service once),
// so it runs on worker threads only; each call makes and destroys its own network manager, so
// providers on different threads share nothing. The key is sent only in the
// authorisation header and never appears in a message.
class HttpAiProvider final : public AiProvider
{
public:
    explicit HttpAiProvider(AiSettings settings, AiTransferLimits limits = {});
    // With a flag: complete() gives up its transfer soon after the flag is
    // set, instead of waiting for the service or its time-out.
    HttpAiProvider(
        AiSettings settings, std::shared_ptr<const std::atomic_bool> cancelled, AiTransferLimits limits = {});

    AiResponse complete(const AiRequest &request) override;
    // True when both the endpoint and the model are set.
    bool isConfigured() const override;

private:
    AiSettings m_settings;
    AiTransferLimits m_limits;
    std::shared_ptr<const std::atomic_bool> m_cancelled;
};

} // namespace iw::app::ai
