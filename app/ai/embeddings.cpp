/*
 * Sends texts to an embeddings service and compares the vectors that come back. requestEmbeddings
 * checks the settings, posts the body from embeddingsRequestJson and hands the capture to
 * readReply, which calls parseEmbeddingsResponse. Error and usage reading is shared with the chat
 * format. cosineSimilarity stands apart and needs only two vectors.
 */
#include "app/ai/embeddings.h"

#include "app/ai/chatcompletions.h"
#include "app/json/jsonvalues.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <algorithm>
#include <cmath>
#include <utility>

namespace iw::app::ai {

QString embeddingsRequestJson(const std::vector<QString> &inputs, const QString &model)
{
    const QJsonObject body { { QStringLiteral("model"), model },
        { QStringLiteral("input"), json::stringListToJson(inputs) } };
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

AiEmbeddingResponse parseEmbeddingsResponse(const QString &body)
{
    const std::optional<QJsonObject> reply = parseJsonObject(body);
    if (!reply) {
        return failedReply<AiEmbeddingResponse>(
            QCoreApplication::translate("Embeddings", "Malformed response from the embeddings model."));
    }
    if (const std::optional<QString> error = responseErrorText(*reply)) {
        return failedReply<AiEmbeddingResponse>(error->isEmpty()
                ? QCoreApplication::translate("Embeddings", "The embeddings model returned an error.")
                : *error);
    }
    const QJsonArray data = reply->value(QLatin1String("data")).toArray();
    if (data.isEmpty())
        return failedReply<AiEmbeddingResponse>(
            QCoreApplication::translate("Embeddings", "The embeddings model returned no data."));

    std::vector<std::pair<int, std::vector<float>>> indexed;
    indexed.reserve(std::size_t(data.size()));
    for (const QJsonValue &element : data) {
        const QJsonObject object = element.toObject();
        // The number of entries stored so far is this element's position, so it must be read
        // before the append below. A third element without an index gets 2.
        const int position = int(indexed.size());
        const int index = json::intValue(object.value(QLatin1String("index"))).value_or(position);
        // A missing "embedding" leaves an empty vector in the list instead of dropping the
        // element, so the vectors stay as many as the elements of "data".
        const QJsonArray numbers = object.value(QLatin1String("embedding")).toArray();
        std::vector<float> vector;
        vector.reserve(std::size_t(numbers.size()));
        for (const QJsonValue &number : numbers)
            vector.push_back(float(number.toDouble(0.0)));
        indexed.emplace_back(index, std::move(vector));
    }
    // Indexes 2, 0, 1 are put back as 0, 1, 2. The sort is stable, so equal indexes keep the
    // reply's order. An index only orders: 0 and 5 end up as vectors 0 and 1, with no gap between
    // them.
    std::stable_sort(indexed.begin(), indexed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    AiEmbeddingResponse response;
    response.ok = true;
    response.vectors.reserve(indexed.size());
    for (auto &entry : indexed)
        response.vectors.push_back(std::move(entry.second));
    response.usage = parseUsage(*reply);
    return response;
}

AiEmbeddingResponse requestEmbeddings(const AiSettings &settings, const std::vector<QString> &inputs,
    const AiTransferLimits &limits, const std::atomic_bool *cancelled)
{
    if (settings.embeddingsEndpoint.isEmpty() || settings.embeddingsModel.isEmpty()) {
        return failedReply<AiEmbeddingResponse>(QCoreApplication::translate(
            "Embeddings", "Embeddings are not configured: set an embeddings endpoint and model in AI ▸ Settings."));
    }
    if (inputs.empty()) {
        AiEmbeddingResponse nothing;
        nothing.ok = true;
        return nothing;
    }
    const ReplyCapture reply = postJson(settings.embeddingsEndpoint, settings.keyForRequest(),
        embeddingsRequestJson(inputs, settings.embeddingsModel).toUtf8(), limits.text(), cancelled);
    // readReply chooses between the network layer's text and the parser's error, so the parser
    // needs to know nothing of the transfer.
    return readReply<AiEmbeddingResponse>(reply, parseEmbeddingsResponse);
}

float cosineSimilarity(const std::vector<float> &a, const std::vector<float> &b)
{
    // The loop indexes `b` by the size of `a`, so unequal lengths must leave here.
    if (a.empty() || a.size() != b.size())
        return 0.0f;
    double dot = 0.0;
    double squaresA = 0.0;
    double squaresB = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double x = a[i];
        const double y = b[i];
        dot += x * y;
        squaresA += x * x;
        squaresB += y * y;
    }
    // A vector of zeros has no direction and would divide by zero below.
    if (squaresA <= 0.0 || squaresB <= 0.0)
        return 0.0f;
    // For {1, 0} and {1, 1} the dot product is 1 and the sums of squares are 1 and 2, so the
    // result is 1 / 1.414, about 0.707.
    return float(dot / (std::sqrt(squaresA) * std::sqrt(squaresB)));
}

} // namespace iw::app::ai
