/*
 * Collects names and prose from a project, puts them into a chat request and reads the model's
 * answer as candidates. codexEntityNames and manuscriptPlainText give the texts that
 * buildCodexExtractionRequest takes; parseCodexExtraction reads the reply that comes back. Known
 * names are kept out by the prompt alone, as the reader compares names only within one reply.
 */
#include "app/ai/codexextraction.h"

#include "app/ai/structuredreplies.h"
#include "app/ai/writingrequests.h"
#include "app/document/plaintext.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <set>

namespace iw::app::ai {

AiRequest buildCodexExtractionRequest(const QString &manuscriptText, const QStringList &existingNames)
{
    // Both texts go into one arg() call, which fills %1 and %2 in a single pass. With chained
    // calls, a "%2" inside an entity name would be replaced by the manuscript.
    return buildChatRequest(
        QStringLiteral("You build a story bible from prose. Extract the worldbuilding entities the manuscript actually "
                       "mentions -- characters, locations, items, organizations, and events. Reply with ONLY a JSON "
                       "array and nothing else: no prose, no code fences. Each element is an object with keys "
                       "\"name\", \"category\", and \"summary\". \"category\" must be one of Characters, Locations, "
                       "Items, Organizations, Events, or Other. \"summary\" is a single concise sentence grounded in "
                       "the text. Do not invent entities that are not present."),
        QStringLiteral("Existing codex entities (do NOT include these):\n%1\n\nManuscript:\n%2")
            .arg(existingNames.isEmpty() ? QStringLiteral("(none)") : existingNames.join(QStringLiteral(", ")),
                manuscriptText),
        0.2);
}

QStringList codexEntityNames(const core::project::Project &project)
{
    QStringList names;
    for (const auto &[id, object] : project.objects()) {
        const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get());
        // The cast gives null for objects of other kinds. Trimming serves only the blank test; the
        // name is added untrimmed.
        if (entity && !entity->isAiExcluded() && !entity->name().trimmed().isEmpty())
            names.append(entity->name());
    }
    return names;
}

QString manuscriptPlainText(const core::project::Project &project, core::foundation::ContentId leftOut)
{
    QStringList texts;
    for (const auto &[id, object] : project.objects()) {
        const auto *document = dynamic_cast<const core::document::Document *>(object.get());
        if (id == leftOut || !document || document->isAiExcluded())
            continue;
        QString text = document::documentPlainText(*document).trimmed();
        if (!text.isEmpty())
            texts.append(std::move(text));
    }
    return texts.join(QStringLiteral("\n\n"));
}

std::vector<CodexCandidate> parseCodexExtraction(const QString &reply)
{
    std::vector<CodexCandidate> candidates;
    const QJsonDocument document = extractJson(reply, JsonShape::Array);
    // A reply without a usable array gives the same empty list as one that proposes nothing, so
    // callers cannot tell the two apart.
    if (!document.isArray())
        return candidates;
    std::set<QString> seen;
    const QJsonArray elements = document.array();
    for (const QJsonValue &element : elements) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        QString name = object.value(QLatin1String("name")).toString().trimmed();
        // The empty test comes first, so blank names never enter the set. "Mara" and then "MARA"
        // both become "mara": the second insert fails and that element is dropped, whatever its
        // summary holds.
        if (name.isEmpty() || !seen.insert(name.toLower()).second)
            continue;
        QString category = object.value(QLatin1String("category")).toString().trimmed();
        // Only a blank category is replaced; one outside the prompt's list is kept as the model
        // wrote it.
        if (category.isEmpty())
            category = QStringLiteral("Other");
        candidates.push_back(
            { std::move(name), std::move(category), object.value(QLatin1String("summary")).toString().trimmed() });
    }
    return candidates;
}

} // namespace iw::app::ai
