/*
 * Builds the chat requests for two passes over a chunk of source text and turns the replies into
 * proposal records. The first pass finds new entities; the second adds relationships, lifespans
 * and dated values to entities that are known by then. The keys spelled out in each prompt are the
 * ones its parser reads, so the two must be changed together. The parsers do not rely on the model
 * obeying the prompt: they drop unusable elements one by one and keep the rest. No state is kept
 * between calls.
 */
#include "app/conversion/codexstages.h"

#include "app/ai/writingrequests.h"
#include "app/conversion/conversionnames.h"
#include "app/conversion/replyfields.h"
#include "app/json/jsonvaluetext.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <set>

namespace iw::app::conversion {

ai::AiRequest buildEntitiesRequest(const QString &chunk, const QStringList &known)
{
    // The two-argument form of arg matters: names or source text that happen to contain "%1" or
    // "%2" are inserted as they are. Chained calls would treat such text as a placeholder and put
    // the chunk in the wrong place.
    return ai::buildChatRequest(
        QStringLiteral(
            "You convert source notes and prose into a complete story bible. Extract every worldbuilding entity the "
            "text actually mentions -- characters, locations, items, organizations, and events -- with as much "
            "structured detail as the text supports. Reply with ONLY a JSON array and nothing else: no prose, no code "
            "fences. Each element is an object with keys \"name\", \"category\", \"summary\", \"aliases\", and "
            "\"fields\". \"category\" must be one of Characters, Locations, Items, Organizations, Events, or Other. "
            "\"summary\" is one concise sentence grounded in the text. \"aliases\" is an array of nicknames or "
            "alternate names actually used in the text (empty if none; never repeat the name itself). \"fields\" is "
            "an object of short labelled facts drawn from the text, such as {\"Role\": \"Protagonist\", \"Home\": "
            "\"Evermere\"} (empty if none). Do not invent anything that is not present."),
        QStringLiteral("Existing codex entities (do NOT include these):\n%1\n\nSource:\n%2")
            .arg(known.isEmpty() ? QStringLiteral("(none)") : known.join(QStringLiteral(", ")), chunk),
        0.2);
}

// Duplicates are removed only within this one reply. The known names are not passed in, so an
// entity the model repeats from the known list still comes through here; applyEntities skips it
// later if the project has it.
std::vector<ProposedEntity> parseEntitiesReply(const QString &reply)
{
    std::vector<ProposedEntity> entities;
    std::set<QString> seen;
    const QJsonArray elements = replyArray(reply);
    for (const QJsonValue &element : elements) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        ProposedEntity entity;
        entity.name = replyString(object, "name");
        // A second element of the same name is dropped whole, and its aliases and fields are not
        // merged into the first. The empty test comes first, so a nameless element never enters
        // the set.
        if (entity.name.isEmpty() || !seen.insert(entity.name.toLower()).second)
            continue;
        entity.category = replyString(object, "category");
        // Only a missing category is replaced. One outside the prompt's list is kept, and
        // resolveCategory creates it on apply if the project has none of that name.
        if (entity.category.isEmpty())
            entity.category = QStringLiteral("Other");
        entity.summary = replyString(object, "summary");
        // Starting the set with the entity's own name removes it from the aliases as well. For
        // "Mara" with the aliases "mara", "Red" and "red", only "Red" is kept.
        std::set<QString> aliasKeys { entity.name.toLower() };
        const QJsonArray aliases = object.value(QLatin1String("aliases")).toArray();
        for (const QJsonValue &value : aliases) {
            QString alias = json::jsonValueText(value).trimmed();
            if (!alias.isEmpty() && aliasKeys.insert(alias.toLower()).second)
                entity.aliases.append(std::move(alias));
        }
        for (auto &[name, value] : replyPairs(object, "fields"))
            entity.fields.push_back({ std::move(name), std::move(value) });
        entities.push_back(std::move(entity));
    }
    return entities;
}

// An empty known list has no placeholder here, unlike in the entities request; parseDetailsReply
// would then reject every element anyway.
ai::AiRequest buildDetailsRequest(const QString &chunk, const QStringList &known)
{
    return ai::buildChatRequest(
        QStringLiteral(
            "You enrich an existing story bible from source text. For the KNOWN entities you are given, extract only "
            "what the text supports: relationships between known entities, birth/death instants, and field values "
            "that change over story time. Reply with ONLY a JSON array and nothing else. Each element is an object "
            "with keys \"name\" (a known entity), \"references\" (an object mapping a relationship label to a KNOWN "
            "entity name, e.g. {\"Mentor\": \"Master Coriander\"}), \"born\" and \"died\" (the instant as the text "
            "writes it, or \"\" when the text does not say), and \"timedValues\" (an array of {\"field\", \"when\", "
            "\"value\"} for values that change at a story instant). Never mention an entity that is not in the known "
            "list; never invent facts."),
        QStringLiteral("Known entities:\n%1\n\nSource:\n%2").arg(known.join(QStringLiteral(", ")), chunk), 0.2);
}

std::vector<EntityDetails> parseDetailsReply(const QString &reply, const QStringList &known)
{
    std::vector<EntityDetails> details;
    const NameSet knownKeys = nameSet(known);
    NameSet taken;
    const QJsonArray elements = replyArray(reply);
    for (const QJsonValue &element : elements) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        EntityDetails record;
        record.name = replyString(object, "name");
        // The order of the tests matters: claimName comes last, so only an element with a known
        // name uses that name up. Later elements for the same entity are dropped, not merged.
        if (record.name.isEmpty() || !knownKeys.contains(nameKey(record.name)) || !claimName(taken, record.name))
            continue;
        for (auto &[label, target] : replyPairs(object, "references")) {
            // An unknown target drops only this reference. The target keeps the reply's spelling,
            // since findEntity compares by nameKey again on apply.
            if (knownKeys.contains(nameKey(target)))
                record.references.push_back({ std::move(label), std::move(target) });
        }
        // Dates stay as text at this stage. They need the project's calendar, which parseInstant
        // consults on apply, where unreadable ones are reported.
        record.born = replyText(object, "born");
        record.died = replyText(object, "died");
        const QJsonArray timedValues = object.value(QLatin1String("timedValues")).toArray();
        for (const QJsonValue &value : timedValues) {
            if (!value.isObject())
                continue;
            const QJsonObject timed = value.toObject();
            // The values are given by position, so they must follow the order field, when, value.
            ProposedTimedValue entry { replyString(timed, "field"), replyText(timed, "when"),
                replyText(timed, "value") };
            if (!entry.field.isEmpty() && !entry.when.isEmpty() && !entry.value.isEmpty())
                record.timedValues.push_back(std::move(entry));
        }
        // A record with nothing but a name is kept too; applyDetails then has nothing to queue for
        // it.
        details.push_back(std::move(record));
    }
    return details;
}

} // namespace iw::app::conversion
