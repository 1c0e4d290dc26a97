#pragma once

#include "app/ai/airecords.h"
#include "app/ai/aitransfer.h"

#include <QtCore/QString>

// Pictures from an OpenAI-compatible image-generation service.
namespace iw::app::ai {

// One POST of the prompt to the configured image endpoint; when the service
// answers with an address instead of the bytes, one GET of that address
// (http or https only, without the key). Blocks the calling worker thread.
// Not configured is reported first, then an empty prompt; nothing is sent
// for either. Never throws.
AiImageResult requestImage(
    const AiSettings &settings, const QString &prompt, const QString &size, const AiTransferLimits &limits = {});

// {"model", "prompt" (untrimmed), "n": 1, "response_format": "b64_json"}, and
// "size" only when it is not empty; compact.
QString imageRequestJson(const QString &prompt, const QString &model, const QString &size);
// The first "data" element: its Base64 bytes when it has them, else its
// address (the download is the caller's).
AiImageResult parseImageResponse(const QString &body);

} // namespace iw::app::ai
