/*
 * Sends one chat request with the stored settings: complete() checks the configuration, fills in
 * the model, posts the body and lets readReply turn the capture into a response.
 */
#include "app/ai/httpaiprovider.h"

#include "app/ai/chatcompletions.h"

#include <QtCore/QCoreApplication>

namespace iw::app::ai {

HttpAiProvider::HttpAiProvider(AiSettings settings, AiTransferLimits limits)
    : m_settings(std::move(settings)), m_limits(limits)
{ }

HttpAiProvider::HttpAiProvider(
    AiSettings settings, std::shared_ptr<const std::atomic_bool> cancelled, AiTransferLimits limits)
    : m_settings(std::move(settings)), m_limits(limits), m_cancelled(std::move(cancelled))
{ }

bool HttpAiProvider::isConfigured() const
{
    return !m_settings.endpoint.isEmpty() && !m_settings.model.isEmpty();
}

AiResponse HttpAiProvider::complete(const AiRequest &request)
{
    AiResponse response;
    if (!isConfigured()) {
        response.error = QCoreApplication::translate(
            "HttpAiProvider", "AI is not configured: set an endpoint and model in AI ▸ Settings.");
        return response;
    }
    // The caller's request is const, so the model is filled in on a copy; a model the request
    // names itself wins over the one in the settings.
    AiRequest sent = request;
    if (sent.model.isEmpty())
        sent.model = m_settings.model;
    // The flag pointer is null when the provider was built without one. Otherwise m_cancelled
    // shares ownership, so the flag outlives the transfer.
    const ReplyCapture reply = postJson(
        m_settings.endpoint, m_settings.keyForRequest(), chatRequestBody(sent), m_limits.text(), m_cancelled.get());
    return readReply<AiResponse>(reply, parseChatResponse);
}

} // namespace iw::app::ai
