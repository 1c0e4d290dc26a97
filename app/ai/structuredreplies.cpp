#include "app/ai/structuredreplies.h"

#include "app/ai/writingrequests.h"
#include "app/json/jsonvaluetext.h"

#include <QtCore/QJsonObject>

namespace iw::app::ai {

namespace {

constexpr int maxReplyNesting = 256;

bool hasShape(const QJsonDocument &document, JsonShape shape)
{
    switch (shape) {
    case JsonShape::Object:
        return document.isObject();
    case JsonShape::Array:
        return document.isArray();
    case JsonShape::ObjectOrArray:
        return document.isObject() || document.isArray();
    }
    return false;
}

bool isEmptyDocument(const QJsonDocument &document)
{
    return document.isObject() ? document.object().isEmpty() : document.array().isEmpty();
}

// Follows a walk through JSON text character by character and tells which
// characters stand outside strings: inside one, a backslash escapes the next
// character and an unescaped quotation mark ends it.
class StringTracker
{
public:
    // Whether the character is structural: outside any string, and not the
    // quotation mark that opens one.
    bool outside(QChar c)
    {
        if (m_inString) {
            if (m_escaped)
                m_escaped = false;
            else if (c == u'\\')
                m_escaped = true;
            else if (c == u'"')
                m_inString = false;
            return false;
        }
        if (c == u'"') {
            m_inString = true;
            return false;
        }
        return true;
    }

private:
    bool m_inString = false;
    bool m_escaped = false;
};

// Whether the reply's brackets, counted together outside strings, ever go
// deeper than the parser should be asked to follow.
bool nestsTooDeep(const QString &reply)
{
    int depth = 0;
    StringTracker strings;
    for (const QChar c : reply) {
        if (!strings.outside(c))
            continue;
        if (c == u'{' || c == u'[') {
            if (++depth > maxReplyNesting)
                return true;
        } else if ((c == u'}' || c == u']') && depth > 0) {
            --depth;
        }
    }
    return false;
}

// The length of the balanced fragment that opens at `start`, or 0 when the
// reply ends, or the budget runs out, before it closes. Each character read
// costs one unit of the budget.
qsizetype fragmentLength(const QString &reply, qsizetype start, qint64 &budget)
{
    const QChar open = reply[start];
    const QChar close = open == u'{' ? u'}' : u']';
    int depth = 0;
    StringTracker strings;
    for (qsizetype i = start; i < reply.size(); ++i) {
        if (--budget < 1)
            return 0;
        const QChar c = reply[i];
        if (!strings.outside(c))
            continue;
        if (c == open)
            ++depth;
        else if (c == close && --depth == 0)
            return i - start + 1;
    }
    return 0;
}

} // namespace

QJsonDocument extractJson(const QString &reply, JsonShape shape)
{
    if (nestsTooDeep(reply))
        return {};

    QJsonParseError error;
    const QJsonDocument whole = QJsonDocument::fromJson(reply.trimmed().toUtf8(), &error);
    if (error.error == QJsonParseError::NoError && hasShape(whole, shape))
        return whole;

    qint64 budget = 4 * qint64(reply.size()) + 4096;
    QJsonDocument fallback;
    for (qsizetype i = 0; i < reply.size(); ++i) {
        if (budget < 1)
            break;
        if (reply[i] != u'{' && reply[i] != u'[')
            continue;
        const qsizetype length = fragmentLength(reply, i, budget);
        if (length == 0)
            continue;
        const QJsonDocument fragment = QJsonDocument::fromJson(QStringView(reply).mid(i, length).toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !hasShape(fragment, shape))
            continue;
        if (!isEmptyDocument(fragment))
            return fragment;
        if (fallback.isNull())
            fallback = fragment;
    }
    return fallback;
}

AiRequest buildEntityDraftRequest(const QString &entityName, const QString &typeName, const QStringList &fieldNames,
    const QString &knownText, const QString &storyText)
{
    return buildChatRequest(
        QStringLiteral("You are a worldbuilding assistant. Draft details for one entity in a fictional world, grounded "
                       "strictly in the provided story text and established facts. Reply with ONLY a JSON object and "
                       "nothing else: no prose, no code fences. Map each requested field name to a concise value; use "
                       "an empty string for a field the material does not support. Do not contradict what is already "
                       "known, and do not invent facts absent from the text."),
        QStringLiteral("Entity: %1\nType: %2\nFields to fill: %3\n\nAlready known:\n%4\n\nStory text and canon:\n%5")
            .arg(entityName, typeName,
                fieldNames.isEmpty() ? QStringLiteral("Summary") : fieldNames.join(QStringLiteral(", ")),
                knownText.trimmed().isEmpty() ? QStringLiteral("(none)") : knownText, storyText),
        0.3);
}

std::vector<std::pair<QString, QString>> parseEntityDraft(const QString &reply)
{
    const QJsonDocument document = extractJson(reply, JsonShape::Object);
    std::vector<std::pair<QString, QString>> fields;
    if (!document.isObject())
        return fields;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        QString name = it.key().trimmed();
        QString value = json::jsonValueText(it.value()).trimmed();
        if (!name.isEmpty() && !value.isEmpty())
            fields.emplace_back(std::move(name), std::move(value));
    }
    return fields;
}

} // namespace iw::app::ai
