/*
 * Turns a text into one speech request and the reply into either audio or an error message.
 * requestSpeech checks the settings, filters the text through speakableText, posts the JSON body
 * and then judges the reply in a fixed order: an error reported in the body, a failed transfer, an
 * empty body, and only then audio.
 */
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

QString speakableText(const QString &text)
{
    QString spoken;
    spoken.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Whole code points, so a private-use glyph beyond the first plane
        // is seen as one.
        char32_t point = c.unicode();
        qsizetype units = 1;
        // A surrogate without its partner stays a single unit and is kept, since its category is
        // none of those dropped. U+F0000, stored as the pair DB80 DC00, is read as one private-use
        // point and both units are skipped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            point = QChar::surrogateToUcs4(c, text.at(i + 1));
            units = 2;
        }
        const QChar::Category category = QChar::category(point);
        if (point == QChar::ParagraphSeparator || point == QChar::LineSeparator) {
            // A carriage return is not handled here but dropped below as a control character, so
            // CR LF ends up as one line feed.
            spoken.append(QLatin1Char('\n'));
        } else if (point == QChar::ObjectReplacementCharacter || point == QChar::ReplacementCharacter
            || category == QChar::Other_PrivateUse
            || (category == QChar::Other_Control && point != U'\n' && point != U'\t')) {
            // Stands for no text.
        } else {
            spoken.append(text.mid(i, units));
        }
        // The loop adds one itself; this steps over the second half of a pair.
        i += units - 1;
    }
    return spoken;
}

QString speechErrorText(const QString &body)
{
    const std::optional<QJsonObject> reply = parseJsonObject(body);
    if (!reply)
        return {};
    const std::optional<QString> error = responseErrorText(*reply);
    if (!error)
        return {};
    // The caller takes an empty string to mean that no error was reported, so an error without a
    // message needs a text of its own.
    return error->isEmpty() ? QCoreApplication::translate("SpeechSynthesis", "The speech model returned an error.")
                            : *error;
}

AiSpeechResult requestSpeech(const AiSettings &settings, const QString &text, const AiTransferLimits &limits)
{
    // The voice is not required: without one the request simply omits it.
    if (settings.speechEndpoint.isEmpty() || settings.speechModel.isEmpty()) {
        return failedReply<AiSpeechResult>(QCoreApplication::translate("SpeechSynthesis",
            "Voice generation is not configured: set a speech endpoint and model in AI ▸ Settings."));
    }
    // Filtered before the blank check, so a text holding nothing but an embedded image's
    // placeholder is refused without a request.
    const QString spoken = speakableText(text);
    if (spoken.trimmed().isEmpty())
        return failedReply<AiSpeechResult>(QCoreApplication::translate("SpeechSynthesis", "Provide text to speak."));
    const ReplyCapture reply = postJson(settings.speechEndpoint, settings.keyForRequest(),
        speechRequestJson(spoken, settings.speechModel, settings.speechVoice, QString()).toUtf8(), limits.media());
    // Read before the transfer's own failure, so that the service's explanation wins over a
    // general transfer message. The decoded string serves this check only; the audio is taken from
    // the raw bytes.
    const QString reported = speechErrorText(QString::fromUtf8(reply.body));
    if (!reported.isEmpty())
        return failedReply<AiSpeechResult>(reported);
    if (reply.failed) {
        return failedReply<AiSpeechResult>(reply.errorText.isEmpty()
                ? QCoreApplication::translate("SpeechSynthesis", "The speech request failed.")
                : reply.errorText);
    }
    // A transfer that succeeded without any bytes still counts as a failure.
    if (reply.body.isEmpty())
        return failedReply<AiSpeechResult>(
            QCoreApplication::translate("SpeechSynthesis", "The speech model returned no audio."));
    AiSpeechResult result;
    result.ok = true;
    result.audio = reply.body;
    return result;
}

} // namespace iw::app::ai
