#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

// The plain records every AI feature passes around: a chat request and its
// reply, the tool calls inside them, the embeddings, image and speech results
// and the token counts. They hold no pointers into a project, so they can be
// copied into worker tasks and returned by value.
namespace iw::app::ai {

// A tool call the model asked for.
struct AiToolCall
{
    // Chosen by the service; the answering "tool" message echoes it.
    QString id;
    QString name;
    // The arguments exactly as the service sent them: JSON text, unparsed.
    QString arguments;

    friend bool operator==(const AiToolCall &, const AiToolCall &) = default;
};

// One chat message.
struct AiMessage
{
    // "system", "user", "assistant" or "tool".
    QString role;
    // Empty for an assistant message that only asks for tools.
    QString content;
    // Only on a "tool" message: the id of the call it answers.
    QString toolCallId;
    // Only on an "assistant" message that asked for tools, in the model's order.
    std::vector<AiToolCall> toolCalls;

    friend bool operator==(const AiMessage &, const AiMessage &) = default;
};

// A tool offered to the model.
struct AiToolSpec
{
    QString name;
    QString description;
    // The JSON text of the parameter schema (an object); parsed only when the
    // request body is written.
    QString parameters;

    friend bool operator==(const AiToolSpec &, const AiToolSpec &) = default;
};

// One chat-completion request.
struct AiRequest
{
    // Oldest first.
    std::vector<AiMessage> messages;
    // Empty means the provider's configured model.
    QString model;
    double temperature = 0.7;
    // 0 sends no limit.
    int maxTokens = 0;
    // Empty offers no tools.
    std::vector<AiToolSpec> tools;
};

// Token counts of one call or the sum of several. Sums saturate at the
// largest int rather than wrap, so a long run never shows a negative count.
struct AiUsage
{
    int promptTokens = 0;
    int completionTokens = 0;
    int totalTokens = 0;

    void add(const AiUsage &other);
    // True when the budget is at least 1 and the total has reached it.
    bool exceedsBudget(int budget) const;
    void reset();

    friend bool operator==(const AiUsage &, const AiUsage &) = default;
};

// The reply to one AiRequest. On failure `ok` is false, `error` holds a
// sentence for the writer and every other field is empty.
struct AiResponse
{
    bool ok = false;
    QString text;
    QString error;
    // In the model's order.
    std::vector<AiToolCall> toolCalls;
    AiUsage usage;
};

struct AiEmbeddingResponse
{
    bool ok = false;
    // One vector per element the service returned, ordered by its index.
    std::vector<std::vector<float>> vectors;
    QString error;
    AiUsage usage;
};

struct AiImageResult
{
    bool ok = false;
    // The image file's bytes.
    QByteArray image;
    // The address the service gave for the image, when it gave one.
    QString url;
    QString error;
};

struct AiSpeechResult
{
    bool ok = false;
    // The audio file's bytes.
    QByteArray audio;
    QString error;
};

// A failed reply of any of the kinds above: `ok` false, the message, every
// other field empty.
template <typename Reply> Reply failedReply(const QString &message)
{
    Reply reply;
    reply.error = message;
    return reply;
}

// The key of a request set off before the secret store answered
// (ApiKeyStorage::pendingKey). wait() blocks until the store has answered:
// call it on the worker that sends the request, never on the GUI thread.
class PendingApiKey
{
public:
    virtual ~PendingApiKey() = default;
    virtual QString wait() const = 0;
};

// Everything a provider needs. No service address or model is built in: a
// service left empty is reported as not configured.
struct AiSettings
{
    // Full URL of the chat-completions resource.
    QString endpoint;
    // Bearer token; empty sends no authorisation header.
    QString apiKey;
    QString model;
    // The temperature the desktop puts into its chat requests.
    double temperature = 0.7;
    // Replace listed names before text goes to a service that is not local.
    bool redactOnCloud = false;
    QString embeddingsEndpoint;
    QString embeddingsModel;
    QString imageEndpoint;
    QString imageModel;
    QString speechEndpoint;
    QString speechModel;
    // Empty sends no voice.
    QString speechVoice;
    // Tokens allowed in one program run; 0 or less means no budget.
    int tokenBudget = 0;
    // Set instead of apiKey while the key is still being read.
    std::shared_ptr<const PendingApiKey> pendingKey;

    // The key to send: apiKey, or the pending key once it is known (which
    // may wait for the secret store; workers only).
    QString keyForRequest() const { return pendingKey ? pendingKey->wait() : apiKey; }

    friend bool operator==(const AiSettings &, const AiSettings &) = default;
};

} // namespace iw::app::ai

// The records of the runners that drive a provider several times.
namespace iw::app::ai::agent {

struct AiAgentResult
{
    // The loop ended without a failed model call.
    bool ok = false;
    // The final answer; empty when the loop ran out of steps.
    QString text;
    bool stepLimitReached = false;
    // One line per tool call made, "name(arguments)", in order.
    QStringList transcript;
    QString error;
    // Summed over every model call of the run.
    AiUsage usage;
};

// One document a batch command works on.
struct BatchItem
{
    // The document's UUID without braces.
    QString documentId;
    QString title;
    QString text;
};

// The outcome for one BatchItem, in item order.
struct BatchResult
{
    QString documentId;
    QString title;
    bool ok = false;
    // The rewritten text when ok, else empty.
    QString text;
    // The failure when not ok, else empty.
    QString error;
    AiUsage usage;
};

struct ChainResult
{
    bool ok = false;
    // The final output, set only when every step succeeded.
    QString text;
    // The output of each step that succeeded, in order.
    std::vector<QString> steps;
    QString error;
    // Summed over the steps run.
    AiUsage usage;
};

} // namespace iw::app::ai::agent

// The chat panel hands whole conversations through queued signals.
Q_DECLARE_METATYPE(iw::app::ai::AiMessage)
Q_DECLARE_METATYPE(std::vector<iw::app::ai::AiMessage>)
