/*
 * Turns a prompt into the bytes of a picture, or into a failed result with a message for the user.
 * requestImage checks the settings and the prompt, posts the body that imageRequestJson builds,
 * and has the reply read by parseImageResponse. That parser yields either decoded bytes or just a
 * URL, and in the second case requestImage downloads the picture itself. Nothing is kept between
 * calls; the intermediate state is the AiImageResult, where ok with an empty image means "still to
 * be fetched".
 */
#include "app/ai/imagegeneration.h"

#include "app/ai/chatcompletions.h"
#include "app/json/jsonvalues.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace iw::app::ai {

QString imageRequestJson(const QString &prompt, const QString &model, const QString &size)
{
    QJsonObject body {
        { QStringLiteral("model"), model },
        { QStringLiteral("prompt"), prompt },
        { QStringLiteral("n"), 1 },
        { QStringLiteral("response_format"), QStringLiteral("b64_json") },
    };
    json::putText(body, QStringLiteral("size"), size);
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

AiImageResult parseImageResponse(const QString &body)
{
    const std::optional<QJsonObject> reply = parseJsonObject(body);
    if (!reply)
        return failedReply<AiImageResult>(
            QCoreApplication::translate("ImageGeneration", "Malformed response from the image model."));
    // An error is recognised by the optional being set, not by its text: an error without wording
    // still fails here, with the general message.
    if (const std::optional<QString> error = responseErrorText(*reply)) {
        return failedReply<AiImageResult>(error->isEmpty()
                ? QCoreApplication::translate("ImageGeneration", "The image model returned an error.")
                : *error);
    }
    // toArray() gives an empty array for a missing member or one of another type, so those cases
    // share the message for an empty list.
    const QJsonArray data = reply->value(QLatin1String("data")).toArray();
    if (data.isEmpty())
        return failedReply<AiImageResult>(
            QCoreApplication::translate("ImageGeneration", "The image model returned no image."));
    // An element that is not an object becomes an empty object; both lookups below then give empty
    // strings and the last message is returned.
    const QJsonObject first = data.first().toObject();
    AiImageResult result;
    const QString base64 = first.value(QLatin1String("b64_json")).toString();
    if (!base64.isEmpty()) {
        // Lenient decoding would turn a damaged reply into a damaged picture
        // reported as a success.
        const QByteArray::FromBase64Result decoded
            = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // Zero decoded bytes must fail too: a result with ok set and an empty image would make
        // requestImage try to download from an empty URL.
        if (!decoded || decoded.decoded.isEmpty()) {
            return failedReply<AiImageResult>(
                QCoreApplication::translate("ImageGeneration", "Malformed response from the image model."));
        }
        result.ok = true;
        result.image = decoded.decoded;
        return result;
    }
    const QString url = first.value(QLatin1String("url")).toString();
    if (!url.isEmpty()) {
        result.ok = true;
        result.url = url;
        return result;
    }
    return failedReply<AiImageResult>(
        QCoreApplication::translate("ImageGeneration", "The image model returned neither image data nor a URL."));
}

AiImageResult requestImage(
    const AiSettings &settings, const QString &prompt, const QString &size, const AiTransferLimits &limits)
{
    if (settings.imageEndpoint.isEmpty() || settings.imageModel.isEmpty()) {
        return failedReply<AiImageResult>(QCoreApplication::translate("ImageGeneration",
            "Image generation is not configured: set an image endpoint and model in AI ▸ Settings."));
    }
    if (prompt.trimmed().isEmpty()) {
        return failedReply<AiImageResult>(
            QCoreApplication::translate("ImageGeneration", "Provide a prompt describing the image to generate."));
    }
    // The reply carries the picture itself, so it is held to the media limit.
    const ReplyCapture reply = postJson(settings.imageEndpoint, settings.keyForRequest(),
        imageRequestJson(prompt, settings.imageModel, size).toUtf8(), limits.media());
    AiImageResult result = readReply<AiImageResult>(reply, parseImageResponse);
    // Failures and finished pictures leave here; what remains is a success that holds only a URL.
    if (!result.ok || !result.image.isEmpty())
        return result;

    // The body is the picture itself, so its size is held to the media limit, while the waiting
    // times are those of a text request.
    const ReplyCapture download = getBytes(QUrl(result.url, QUrl::TolerantMode),
        { limits.textTimeoutMs, limits.textDeadlineMs, limits.maxMediaReplyBytes });
    // An empty body counts as a failure even when the transfer succeeded, so a success always
    // carries bytes.
    if (!download.failed && !download.body.isEmpty()) {
        result.image = download.body;
        return result;
    }
    return failedReply<AiImageResult>(download.errorText.isEmpty()
            ? QCoreApplication::translate("ImageGeneration", "Could not download the generated image.")
            : download.errorText);
}

} // namespace iw::app::ai
