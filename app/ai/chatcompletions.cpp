/*
 * Turns chat records into the JSON text of a request and reads the JSON of a reply back into
 * records. RequestWriter owns the output buffer; the writers for calls, messages and tools append
 * to it, and chatRequestBody runs them over a whole request. The functions that return a
 * QJsonObject for one record use the same writers and parse the text again. For a reply,
 * parseChatResponse goes from parseJsonObject to responseErrorText, then to the first choice and
 * the readers of content, tool calls and usage.
 */
#include "app/ai/chatcompletions.h"

#include "app/json/jsonvalues.h"
#include "app/json/jsonvaluetext.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLocale>

#include <cmath>

namespace iw::app::ai {

namespace {

// Writes the request body as text straight from the records, in one pass and
// without a document tree in between: an agent's request carries the whole
// conversation and every tool schema on each step. Members come in the
// order QJsonDocument writes them (sorted by name) and strings and numbers
// are written the way it writes them, so the text is the one it would give.
class RequestWriter
{
public:
    // Moves the buffer out, so it has to be the last call on a writer.
    QByteArray take() { return std::move(m_out); }
    void reserve(qsizetype bytes) { m_out.reserve(bytes); }

    void raw(const char *text) { m_out.append(text); }
    void raw(const QByteArray &text) { m_out.append(text); }
    // "name": with the separator before it unless it opens its object.
    void member(const char *name, bool first = false)
    {
        if (!first)
            m_out.append(',');
        // The name goes in unescaped, so it must hold no quote, backslash or control character.
        m_out.append('"').append(name).append("\":");
    }
    // Copies runs of plain bytes in one append and stops only at bytes JSON must escape;
    // `plainFrom` marks where the run not yet copied begins. For a"b the quote is at i = 1: the
    // run a is copied, plainFrom becomes 2, the escaped quote follows, and the append after the
    // loop adds b.
    void text(const QString &value)
    {
        const QByteArray utf8 = value.toUtf8();
        m_out.append('"');
        qsizetype plainFrom = 0;
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            // Bytes of a multi-byte UTF-8 character are 0x80 or above. Unsigned, they pass the
            // test below as plain; as a signed char they would be negative and be taken for
            // control characters.
            const unsigned char c = static_cast<unsigned char>(utf8[i]);
            if (c >= 0x20 && c != '"' && c != '\\')
                continue;
            m_out.append(utf8.constData() + plainFrom, i - plainFrom);
            plainFrom = i + 1;
            m_out.append(escaped(c));
        }
        m_out.append(utf8.constData() + plainFrom, utf8.size() - plainFrom);
        m_out.append('"');
    }
    void number(double value)
    {
        // JSON has no infinity or NaN, so those become null. The shortest form that reads back as
        // the same double keeps 0.2 as 0.2 instead of a long tail of digits.
        m_out.append(std::isfinite(value) ? QByteArray::number(value, 'g', QLocale::FloatingPointShortest)
                                          : QByteArrayLiteral("null"));
    }
    void number(int value) { m_out.append(QByteArray::number(value)); }

    // `write` gets this same writer, so nested arrays land in the one buffer. An empty vector
    // gives [].
    template <typename T, typename Write> void array(const std::vector<T> &items, Write write)
    {
        m_out.append('[');
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0)
                m_out.append(',');
            write(*this, items[i]);
        }
        m_out.append(']');
    }

private:
    static QByteArray escaped(unsigned char c)
    {
        switch (c) {
        case '"':
            return QByteArrayLiteral("\\\"");
        case '\\':
            return QByteArrayLiteral("\\\\");
        case '\b':
            return QByteArrayLiteral("\\b");
        case '\f':
            return QByteArrayLiteral("\\f");
        case '\n':
            return QByteArrayLiteral("\\n");
        case '\r':
            return QByteArrayLiteral("\\r");
        case '\t':
            return QByteArrayLiteral("\\t");
        default:
            return QByteArrayLiteral("\\u00") + QByteArray::number(c, 16).rightJustified(2, '0');
        }
    }

    QByteArray m_out;
};

void writeToolCall(RequestWriter &out, const AiToolCall &call)
{
    // The arguments are written as a JSON string, not as a nested object: {"a":1} goes out quoted,
    // with its inner quotes escaped.
    out.raw("{\"function\":{\"arguments\":");
    out.text(call.arguments);
    out.member("name");
    out.text(call.name);
    out.raw("}");
    out.member("id");
    out.text(call.id);
    out.raw(",\"type\":\"function\"}");
}

void writeMessage(RequestWriter &out, const AiMessage &message)
{
    out.raw("{");
    out.member("content", true);
    out.text(message.content);
    out.member("role");
    out.text(message.role);
    // The two optional members come last and bring their own comma, so leaving out either keeps
    // the object well formed. "tool_call_id" precedes "tool_calls" because '_' sorts before 's'.
    if (!message.toolCallId.isEmpty()) {
        out.member("tool_call_id");
        out.text(message.toolCallId);
    }
    if (!message.toolCalls.empty()) {
        out.member("tool_calls");
        out.array(message.toolCalls, writeToolCall);
    }
    out.raw("}");
}

void writeToolSpec(RequestWriter &out, const AiToolSpec &spec)
{
    out.raw("{\"function\":{\"description\":");
    out.text(spec.description);
    out.member("name");
    out.text(spec.name);
    out.member("parameters");
    // The schema is parsed and written again instead of being copied: text that is not valid JSON
    // would otherwise break the whole body around it. This also drops its whitespace.
    const QJsonDocument schema = QJsonDocument::fromJson(spec.parameters.toUtf8());
    out.raw(schema.isObject() ? schema.toJson(QJsonDocument::Compact) : QByteArrayLiteral("{}"));
    out.raw("},\"type\":\"function\"}");
}

// One object of the request as a JSON object, read back from its text so
// that there is one writer of the format.
template <typename T> QJsonObject objectOf(const T &item, void (*write)(RequestWriter &, const T &))
{
    RequestWriter out;
    write(out, item);
    return QJsonDocument::fromJson(out.take()).object();
}

} // namespace

QJsonObject toolCallJson(const AiToolCall &call)
{
    return objectOf(call, writeToolCall);
}

QJsonObject messageJson(const AiMessage &message)
{
    return objectOf(message, writeMessage);
}

QJsonObject toolSpecJson(const AiToolSpec &spec)
{
    return objectOf(spec, writeToolSpec);
}

QByteArray chatRequestBody(const AiRequest &request)
{
    RequestWriter out;
    // Only a guess that saves regrowing the buffer; it need not be exact. It counts UTF-16 units,
    // not UTF-8 bytes, and ignores tool calls, so the buffer may still grow. Messages of 100 and
    // 50 characters without tools give 256 + 164 + 114 = 534.
    qsizetype estimate = 256;
    for (const AiMessage &message : request.messages)
        estimate += 64 + message.content.size();
    for (const AiToolSpec &spec : request.tools)
        estimate += 96 + spec.description.size() + spec.parameters.size();
    out.reserve(estimate);
    out.raw("{");
    // "max_tokens" sorts first, so when it is left out "messages" opens the object and must be
    // written without a comma; hence `!limited` below.
    const bool limited = request.maxTokens > 0;
    if (limited) {
        out.member("max_tokens", true);
        out.number(request.maxTokens);
    }
    out.member("messages", !limited);
    out.array(request.messages, writeMessage);
    out.member("model");
    out.text(request.model);
    out.member("temperature");
    out.number(request.temperature);
    if (!request.tools.empty()) {
        out.member("tools");
        out.array(request.tools, writeToolSpec);
    }
    out.raw("}");
    return out.take();
}

QString chatRequestJson(const AiRequest &request)
{
    return QString::fromUtf8(chatRequestBody(request));
}

AiMessage toolResultMessage(const QString &toolCallId, const QString &content)
{
    AiMessage message;
    message.role = QStringLiteral("tool");
    message.content = content;
    message.toolCallId = toolCallId;
    return message;
}

std::optional<QJsonObject> parseJsonObject(const QByteArray &utf8)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (document.isObject())
        return document.object();
    // Reached only when the document is no object. For [1,{"a":2}] the number is skipped and
    // {"a":2} is returned; an array without objects gives no value.
    const QJsonArray array = document.array();
    for (const QJsonValue &element : array) {
        if (element.isObject())
            return element.toObject();
    }
    return std::nullopt;
}

std::optional<QJsonObject> parseJsonObject(const QString &text)
{
    return parseJsonObject(text.toUtf8());
}

std::optional<QString> responseErrorText(const QJsonObject &reply)
{
    const QJsonValue error = reply.value(QLatin1String("error"));
    if (error.isObject()) {
        const QJsonObject object = error.toObject();
        // An empty "error" object counts as no error, so the rest of such a reply is still read.
        if (object.isEmpty())
            return std::nullopt;
        // A missing or non-string "message" gives an empty text inside a set optional. Callers
        // must test the optional first and then the text, for which they put a general message of
        // their own.
        return object.value(QLatin1String("message")).toString();
    }
    QString text = error.toString();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString failureMessage(
    const QString &parsedError, const QString &body, bool transferFailed, const QString &transferErrorText)
{
    // The body is parsed again only when the transfer failed and has a text to show, because the
    // cheaper tests come first.
    if (transferFailed && !transferErrorText.isEmpty() && !parseJsonObject(body))
        return transferErrorText;
    return parsedError;
}

QString messageContentText(const QJsonValue &content)
{
    if (content.isString())
        return content.toString();
    QString text;
    // Content that is neither string nor array, such as null, gives an empty array here and so an
    // empty text. Parts are joined with no separator; numbers and nested arrays among them add
    // nothing.
    const QJsonArray parts = content.toArray();
    for (const QJsonValue &part : parts) {
        if (part.isString())
            text += part.toString();
        else if (part.isObject())
            text += json::jsonValueText(part.toObject().value(QLatin1String("text")));
    }
    return text;
}

std::vector<AiToolCall> parseToolCalls(const QJsonObject &message)
{
    std::vector<AiToolCall> calls;
    const QJsonArray array = message.value(QLatin1String("tool_calls")).toArray();
    calls.reserve(std::size_t(array.size()));
    for (const QJsonValue &element : array) {
        // An element that is not an object reads as an empty one and still adds a call with three
        // empty texts, so the result is as long as the array.
        const QJsonObject object = element.toObject();
        const QJsonObject function = object.value(QLatin1String("function")).toObject();
        calls.push_back({ object.value(QLatin1String("id")).toString(),
            function.value(QLatin1String("name")).toString(), function.value(QLatin1String("arguments")).toString() });
    }
    return calls;
}

AiUsage parseUsage(const QJsonObject &reply)
{
    const QJsonObject usage = reply.value(QLatin1String("usage")).toObject();
    AiUsage counts;
    counts.promptTokens = json::intOr(usage.value(QLatin1String("prompt_tokens")), 0);
    counts.completionTokens = json::intOr(usage.value(QLatin1String("completion_tokens")), 0);
    counts.totalTokens = json::intOr(usage.value(QLatin1String("total_tokens")), 0);
    return counts;
}

AiUsage parseUsage(const QString &body)
{
    return parseUsage(parseJsonObject(body).value_or(QJsonObject()));
}

AiResponse parseChatResponse(const QString &body)
{
    const std::optional<QJsonObject> reply = parseJsonObject(body);
    if (!reply)
        return failedReply<AiResponse>(
            QCoreApplication::translate("ChatCompletions", "Malformed response from the model."));
    // Tested before the choices: an error reply without any would otherwise be reported as "no
    // choices" and lose the service's own message.
    if (const std::optional<QString> error = responseErrorText(*reply)) {
        return failedReply<AiResponse>(
            error->isEmpty() ? QCoreApplication::translate("ChatCompletions", "The model returned an error.") : *error);
    }
    const QJsonArray choices = reply->value(QLatin1String("choices")).toArray();
    if (choices.isEmpty())
        return failedReply<AiResponse>(
            QCoreApplication::translate("ChatCompletions", "The model returned no choices."));
    // Only the first choice is read. Each step gives an empty object on a value of the wrong kind,
    // so a choice without a message still succeeds, with empty text and no calls.
    const QJsonObject message = choices.first().toObject().value(QLatin1String("message")).toObject();
    AiResponse response;
    response.ok = true;
    response.text = messageContentText(message.value(QLatin1String("content")));
    response.toolCalls = parseToolCalls(message);
    // The object is already parsed: reading it again from the body would
    // give the same counts at twice the cost.
    response.usage = parseUsage(*reply);
    return response;
}

} // namespace iw::app::ai
