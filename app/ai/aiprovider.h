#pragma once

#include "app/ai/airecords.h"

namespace iw::app::ai {

// The chat interface every AI feature talks to. A provider is made for one
// task, used on that task's thread and destroyed with it; it keeps nothing
// between calls.
class AiProvider
{
public:
    virtual ~AiProvider() = default;

    // One chat completion; returns when the reply is complete. Never throws:
    // every failure comes back with `ok` false and `error` set. May block for
    // as long as the service takes, so never call it on the GUI thread.
    virtual AiResponse complete(const AiRequest &request) = 0;
    // Whether the provider can be asked at all.
    virtual bool isConfigured() const = 0;
};

} // namespace iw::app::ai
