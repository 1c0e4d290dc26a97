#pragma once

#include "app/ai/airecords.h"
#include "app/ai/aitransfer.h"

#include <QtCore/QString>

#include <vector>

// Vectors for semantic search from an OpenAI-compatible embeddings service,
// and the measure that compares them.
namespace iw::app::ai {

// One POST of the inputs to the configured embeddings endpoint; blocks the
// calling worker thread. Not configured is reported before anything else;
// no inputs succeed with no vectors and send nothing. When `cancelled` is
// given and becomes true, the transfer is given up within a moment (see
// awaitReply). Never throws.
AiEmbeddingResponse requestEmbeddings(const AiSettings &settings, const std::vector<QString> &inputs,
    const AiTransferLimits &limits = {}, const std::atomic_bool *cancelled = nullptr);

// {"model", "input": [texts in order]}, compact.
QString embeddingsRequestJson(const std::vector<QString> &inputs, const QString &model);
// The vectors of "data" ordered by their "index" (an element without a whole
// index takes its position), numbers that are not numbers read as 0.
AiEmbeddingResponse parseEmbeddingsResponse(const QString &body);

// The cosine of the angle between two vectors, computed in double precision;
// 0 when either is empty or all zeros, or their lengths differ.
float cosineSimilarity(const std::vector<float> &a, const std::vector<float> &b);

} // namespace iw::app::ai
