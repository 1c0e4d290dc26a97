/*
 * Asks a language model for the events, eras and calendar hint in a chunk of text, and reads its
 * JSON reply into one result. The known entity names are used twice: the prompt lists them for the
 * model, and the parser checks the reply against them, since a model may still answer with other
 * names. Both calls should therefore get the same list. Dates pass through as text and are not
 * interpreted here.
 */
#include "app/conversion/timelinestage.h"

#include "app/ai/writingrequests.h"
#include "app/conversion/conversionnames.h"
#include "app/conversion/replyfields.h"
#include "app/json/jsonvaluetext.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace iw::app::conversion {

ai::AiRequest buildTimelineRequest(const QString &chunk, const QStringList &known)
{
    // The two-argument arg() fills both places at once. With chained calls, a "%2" inside a known
    // name would itself be replaced by the chunk.
    return ai::buildChatRequest(
        QStringLiteral(
            "You build a story timeline from source text. Extract only what the text supports: dated events, named "
            "eras, and any sign of a custom calendar. Reply with ONLY a JSON object and nothing else, with keys "
            "\"events\", \"eras\", and \"calendarHint\". \"events\" is an array of {\"title\", \"when\", \"until\", "
            "\"description\", \"participants\", \"location\"}: \"when\" is the start instant exactly as the text "
            "writes it, \"until\" is \"\" unless the event spans time, \"participants\" is an array of KNOWN entity "
            "names and \"location\" a known name or \"\". \"eras\" is an array of {\"name\", \"from\", \"to\"}. "
            "\"calendarHint\" is one short sentence when the text implies its own reckoning (era suffixes, invented "
            "months), else \"\". Never invent dates the text does not state."),
        QStringLiteral("Known entities:\n%1\n\nSource:\n%2").arg(known.join(QStringLiteral(", ")), chunk), 0.2);
}

TimelineReply parseTimelineReply(const QString &reply, const QStringList &known)
{
    TimelineReply result;
    const std::optional<QJsonObject> found = replyObject(reply);
    if (!found)
        return result;
    const QJsonObject &object = *found;
    result.calendarHint = replyText(object, "calendarHint");
    const NameSet knownKeys = nameSet(known);
    // Names are compared by their key, so a name from the reply can match a known one spelled in
    // another case.
    const auto isKnown
        = [&knownKeys](const QString &name) { return !name.isEmpty() && knownKeys.contains(nameKey(name)); };
    NameSet eventKeys;
    const QJsonArray events = object.value(QLatin1String("events")).toArray();
    for (const QJsonValue &element : events) {
        if (!element.isObject())
            continue;
        const QJsonObject entry = element.toObject();
        ProposedEvent event;
        event.title = replyString(entry, "title");
        event.when = replyText(entry, "when");
        // Blank entries are rejected before anything is claimed. The same title at another time is
        // a separate event: "Siege" in "Year 3" and in "Year 5" both stay, while "siege" in "year
        // 3" is a repeat. The separator keeps title "Day1" with start "2" apart from title "Day"
        // with start "12".
        if (event.title.isEmpty() || event.when.isEmpty() || !claimName(eventKeys, event.title + u'|' + event.when))
            continue;
        event.until = replyText(entry, "until");
        event.description = replyString(entry, "description");
        // Starts afresh for each event, so a participant may appear in several events but once in
        // each.
        NameSet participantKeys;
        const QJsonArray participants = entry.value(QLatin1String("participants")).toArray();
        for (const QJsonValue &value : participants) {
            QString name = json::jsonValueText(value).trimmed();
            // The name is stored as the reply spells it, not as the known list does.
            if (isKnown(name) && claimName(participantKeys, name))
                event.participants.append(std::move(name));
        }
        const QString location = replyText(entry, "location");
        // An unknown location is left out, but the event itself stays.
        if (isKnown(location))
            event.location = location;
        result.events.push_back(std::move(event));
    }
    const QJsonArray eras = object.value(QLatin1String("eras")).toArray();
    for (const QJsonValue &element : eras) {
        if (!element.isObject())
            continue;
        const QJsonObject entry = element.toObject();
        ProposedEra era { replyString(entry, "name"), replyText(entry, "from"), replyText(entry, "to") };
        // An era may lack an end, and eras of the same name are all kept, as no names are claimed
        // here.
        if (!era.name.isEmpty() && !era.from.isEmpty())
            result.eras.push_back(std::move(era));
    }
    return result;
}

} // namespace iw::app::conversion
