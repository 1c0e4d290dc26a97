#include "app/ai/speechsynthesis.h"

#include "app/ai/chatcompletions.h"
#include "app/json/jsonvalues.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>

namespace iw::app::ai {

QString speechRequestJson(const QString &input, const QString &model, const QString &voice, const QString &format)
{
    QJsonObject body {
        { QStringLiteral("model"), model },
        { QStringLiteral("input"), input },
        { QStringLiteral("response_format"), format.isEmpty() ? QStringLiteral("mp3") : format },
    };
    json::putText(body, QStringLiteral("voice"), voice);
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QString speechErrorText(const QString &body)
{
    const std::optional<QJsonObject> reply = parseJsonObject(body);
    if (!reply)
        return {};
    const std::optional<QString> error = responseErrorText(*reply);
    if (!error)
        return {};
    return error->isEmpty() ? QCoreApplication::translate("SpeechSynthesis", "The speech model returned an error.")
                            : *error;
}

AiSpeechResult requestSpeech(const AiSettings &settings, const QString &text, const AiTransferLimits &limits)
{
    if (settings.speechEndpoint.isEmpty() || settings.speechModel.isEmpty()) {
        return failedReply<AiSpeechResult>(QCoreApplication::translate("SpeechSynthesis",
            "Voice generation is not configured: set a speech endpoint and model in AI ▸ Settings."));
    }
    if (text.trimmed().isEmpty())
        return failedReply<AiSpeechResult>(QCoreApplication::translate("SpeechSynthesis", "Provide text to speak."));
    const ReplyCapture reply = postJson(settings.speechEndpoint, settings.apiKey,
        speechRequestJson(text, settings.speechModel, settings.speechVoice, QString()).toUtf8(), limits.mediaTimeoutMs,
        limits.maxMediaReplyBytes);
    const QString reported = speechErrorText(QString::fromUtf8(reply.body));
    if (!reported.isEmpty())
        return failedReply<AiSpeechResult>(reported);
    if (reply.failed) {
        return failedReply<AiSpeechResult>(reply.errorText.isEmpty()
                ? QCoreApplication::translate("SpeechSynthesis", "The speech request failed.")
                : reply.errorText);
    }
    if (reply.body.isEmpty())
        return failedReply<AiSpeechResult>(
            QCoreApplication::translate("SpeechSynthesis", "The speech model returned no audio."));
    AiSpeechResult result;
    result.ok = true;
    result.audio = reply.body;
    return result;
}

} // namespace iw::app::ai
