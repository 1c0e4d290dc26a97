/*
 * Writes the chat requests for two conversion stages and turns the model's free-form replies into
 * deduplicated records. Each stage is a build and parse pair tied together only by the JSON key
 * names: the prompt spells them out and the parser reads the same literals, so both must change
 * together. The caller sends the request between the two halves and passes the reply text back in.
 * No state outlives a call; the sets that spot duplicates are local, so the same title in two
 * chunks comes back twice.
 */
#include "app/conversion/finishingstages.h"

#include "app/ai/writingrequests.h"
#include "app/conversion/conversionnames.h"
#include "app/conversion/replyfields.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace iw::app::conversion {

namespace {

// Every element of the array member read as an object (a non-object as an
// empty one), each made into a record by `read`, kept when `keyOf` gives a
// non-empty key not seen before in this list.
template <typename T, typename Read, typename Key>
std::vector<T> uniqueRecords(const QJsonObject &object, const char *member, Read read, Key keyOf)
{
    std::vector<T> records;
    NameSet taken;
    const QJsonArray elements = object.value(QLatin1StringView(member)).toArray();
    for (const QJsonValue &element : elements) {
        T record = read(element.toObject());
        // Refers to a field inside `record`, so the key has to be claimed before the record is
        // moved into the list.
        const QString &key = keyOf(record);
        // The first entry of a name wins and later ones are dropped, not merged: "Dune" without a
        // year followed by "dune" with 1965 leaves the year empty.
        if (!key.isEmpty() && claimName(taken, key))
            records.push_back(std::move(record));
    }
    return records;
}

} // namespace

ai::AiRequest buildFinishingRequest(const QString &chunk)
{
    return ai::buildChatRequest(
        QStringLiteral(
            "You finish converting source notes into a writing workspace. From the text, extract only what it "
            "actually contains, as ONLY a JSON object with keys: \"sources\" (an array of {\"title\", \"author\", "
            "\"year\", \"publisher\"} for bibliography/reference entries), \"tasks\" (an array of {\"title\", "
            "\"done\", \"due\"} for TODO/checkbox items; \"done\" is true for checked items, \"due\" is \"\" unless "
            "stated), \"plotThreads\" (an array of {\"name\", \"description\"} for plot lines or character arcs the "
            "notes lay out), \"gmOnly\" (true ONLY when the text is clearly game-master-only material the players "
            "must not see), and \"gmOnlyReason\" (one short sentence of evidence, or \"\"). Use \"\" for anything "
            "the text does not state; never invent entries."),
        chunk, 0.2);
}

FinishingResult parseFinishingReply(const QString &reply)
{
    FinishingResult result;
    const std::optional<QJsonObject> found = replyObject(reply);
    if (!found)
        return result;
    const QJsonObject &object = *found;
    result.sources = uniqueRecords<ProposedSource>(
        object, "sources",
        [](const QJsonObject &element) {
            // Values are matched to fields by position, so two swapped strings would still
            // compile. The prompt doesn't fix the JSON type of the year, hence replyText:
            // replyString would turn a bare 1965 into "".
            return ProposedSource { replyString(element, "title"), replyString(element, "author"),
                replyText(element, "year"), replyString(element, "publisher") };
        },
        [](const ProposedSource &source) -> const QString & { return source.title; });
    result.tasks = uniqueRecords<ProposedTask>(
        object, "tasks",
        [](const QJsonObject &element) {
            return ProposedTask { replyString(element, "title"), replyFlag(element, "done"),
                replyText(element, "due") };
        },
        [](const ProposedTask &task) -> const QString & { return task.title; });
    result.plotThreads = uniqueRecords<ProposedPlotThread>(
        object, "plotThreads",
        [](const QJsonObject &element) {
            return ProposedPlotThread { replyString(element, "name"), replyString(element, "description") };
        },
        [](const ProposedPlotThread &thread) -> const QString & { return thread.name; });
    result.gmOnly = replyFlag(object, "gmOnly");
    // Read whatever the flag says, so a reason can stand beside a false `gmOnly`; only the flag
    // decides.
    result.gmOnlyReason = replyString(object, "gmOnlyReason");
    return result;
}

ai::AiRequest buildImagesRequest(const QStringList &images, const QStringList &known, const QString &context)
{
    // The three-argument arg() fills all places in one pass. Chained calls would also replace a
    // "%2" or "%3" that happens to occur in a file name or the source text.
    return ai::buildChatRequest(
        QStringLiteral(
            "You place a folder's images into a story bible using ONLY their file names and the source text you are "
            "given -- you cannot see the pixels, so never guess beyond what the names and text support. Reply with "
            "ONLY a JSON array. Each element is an object with keys \"image\" (one of the offered paths, verbatim), "
            "\"entity\" (a KNOWN entity whose gallery it belongs in, or \"\"), \"cover\" (true when it is clearly THE "
            "portrait/depiction of that entity), \"caption\" (a short caption or \"\"), and \"mapTitle\" (when the "
            "image is a MAP, the map's title -- then leave \"entity\" empty). Omit images you cannot place; they are "
            "imported to the media library regardless."),
        QStringLiteral("Images:\n%1\n\nKnown entities:\n%2\n\nSource context:\n%3")
            .arg(images.join(u'\n'), known.join(QStringLiteral(", ")), context),
        0.2);
}

std::vector<ImagePlacement> parseImagesReply(
    const QString &reply, const QStringList &images, const QStringList &known, QStringList *unknownImages)
{
    std::vector<ImagePlacement> placements;
    // Both sets hold nameKey forms, so a lookup has to pass its text through nameKey too.
    const NameSet offered = nameSet(images);
    const NameSet knownKeys = nameSet(known);
    NameSet placed;
    NameSet covered;
    const QJsonArray elements = replyArray(reply);
    for (const QJsonValue &element : elements) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        ImagePlacement placement;
        placement.image = replyString(object, "image");
        if (placement.image.isEmpty())
            continue;
        // Comes before the duplicate check, so an image that was not offered is reported as often
        // as the reply names it.
        if (!offered.contains(nameKey(placement.image))) {
            if (unknownImages)
                unknownImages->append(placement.image);
            continue;
        }
        // The image is claimed before its other fields are read: if its first element names an
        // unknown entity, a later element with a known one is still dropped.
        if (!claimName(placed, placement.image))
            continue;
        placement.mapTitle = replyString(object, "mapTitle");
        // A map keeps only its image and title; the entity, cover and caption in the reply are
        // ignored, so a map never uses up an entity's cover.
        if (placement.mapTitle.isEmpty()) {
            const QString entity = replyString(object, "entity");
            if (!entity.isEmpty() && knownKeys.contains(nameKey(entity))) {
                placement.entity = entity;
                // The flag is tested first so that an image not meant as cover leaves the claim
                // free. With cover false, true, true for three images of one entity, only the
                // second becomes its cover.
                placement.cover = replyFlag(object, "cover") && claimName(covered, entity);
            }
            placement.caption = replyString(object, "caption");
        }
        placements.push_back(std::move(placement));
    }
    return placements;
}

} // namespace iw::app::conversion
