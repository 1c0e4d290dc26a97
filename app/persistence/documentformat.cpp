/*
 * Maps a Document to and from the JSON keys of its object file. documentFromJson builds the
 * document through its setters and then runs the migration of old HTML bodies over the complete
 * result. documentToJson leaves out several keys when they hold nothing, which works because the
 * reader turns a missing key into the same empty value. The last two functions fit this pair to
 * the ContentObject signatures that the format table uses.
 */
#include "app/persistence/documentformat.h"

#include "app/json/jsonvalues.h"
#include "app/markup/legacymigration.h"
#include "core/document/document.h"

#include <QtCore/QJsonArray>

#include <cmath>
#include <limits>

namespace iw::app::persistence {

using core::document::BodyFormat;
using core::document::Document;
using core::document::DocumentKind;
using core::document::DocumentVariant;
using core::document::DocumentVersion;
using core::document::Footnote;
using core::foundation::ContentId;

namespace {

// Reader and writer share these constants, and nested objects reuse some of them: kBody and
// kBodyFormat serve the document, its versions and its variants alike. Changing one changes the
// stored form in all those places, and files saved earlier would no longer be read under that key.
constexpr QLatin1StringView kKind("kind");
constexpr QLatin1StringView kTitle("title");
constexpr QLatin1StringView kBody("body");
constexpr QLatin1StringView kBodyFormat("bodyFormat");
constexpr QLatin1StringView kSynopsis("synopsis");
constexpr QLatin1StringView kStatus("status");
constexpr QLatin1StringView kPointOfView("pointOfView");
constexpr QLatin1StringView kTensionLevel("tensionLevel");
constexpr QLatin1StringView kSceneInstant("sceneInstant");
constexpr QLatin1StringView kWordCountTarget("wordCountTarget");
constexpr QLatin1StringView kParentId("parentId");
constexpr QLatin1StringView kSortIndex("sortIndex");
constexpr QLatin1StringView kSourceIds("sourceIds");
constexpr QLatin1StringView kRevisionBaseline("revisionBaseline");
constexpr QLatin1StringView kVersions("versions");
constexpr QLatin1StringView kVariants("variants");
constexpr QLatin1StringView kActiveVariant("activeVariant");
constexpr QLatin1StringView kFootnotes("footnotes");
constexpr QLatin1StringView kLabel("label");
constexpr QLatin1StringView kCreatedAt("createdAt");
constexpr QLatin1StringView kName("name");
constexpr QLatin1StringView kId("id");
constexpr QLatin1StringView kText("text");
constexpr QLatin1StringView kEndnote("endnote");

// A whole number, or 0 for anything else (a fraction, a string, null).
qint64 readWholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // A number stored as 3.0 passes, because truncation leaves it unchanged; 3.5 gives 0 rather
    // than 3.
    if (!std::isfinite(number) || std::trunc(number) != number)
        return 0;
    // toInteger keeps the full 64 bits of integers stored as such.
    return value.toInteger(qint64(number));
}

int readInt(const QJsonValue &value)
{
    // Out-of-range numbers are clamped, not rejected: 3000000000 becomes 2147483647, whereas 2.5
    // or "5" has already become 0 in readWholeNumber.
    const qint64 number = readWholeNumber(value);
    return int(std::clamp<qint64>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

BodyFormat readBodyFormat(const QJsonValue &value)
{
    // The fallback has to be html, not Markdown: bodies stored without a format are thereby
    // offered to the migration at the end of documentFromJson.
    return core::document::bodyFormatFromName(value.toString()).value_or(BodyFormat::html);
}

QJsonObject elementObject(const QJsonValue &value)
{
    // An element that is no object becomes an empty one, so the lists below still get an entry
    // with default fields and the later entries keep their positions.
    return value.isObject() ? value.toObject() : QJsonObject();
}

} // namespace

std::unique_ptr<Document> documentFromJson(ContentId id, const QJsonObject &json)
{
    // The kind is passed to the constructor, so it is settled before anything else is read; a
    // missing or unknown name gives prose.
    const DocumentKind kind
        = core::document::documentKindFromName(json.value(kKind).toString()).value_or(DocumentKind::prose);
    auto document = std::make_unique<Document>(id, kind, json.value(kTitle).toString());
    document->setBody(json.value(kBody).toString());
    document->setSynopsis(json.value(kSynopsis).toString());
    document->setStatus(json.value(kStatus).toString());
    document->setPointOfView(json.value(kPointOfView).toString());
    document->setTensionLevel(readInt(json.value(kTensionLevel)));
    // Presence of the key decides whether the instant is set. A missing key leaves it unset, while
    // a null or malformed value sets it to 0.
    if (json.contains(kSceneInstant))
        document->setSceneInstant(readWholeNumber(json.value(kSceneInstant)));
    document->setWordCountTarget(readInt(json.value(kWordCountTarget)));
    document->setParentId(json::parseId<ContentId>(json.value(kParentId)));
    document->setSortOrder(readInt(json.value(kSortIndex)));

    document->setSources(json::idList<ContentId>(json.value(kSourceIds)));
    document->setRevisionBaseline(json.value(kRevisionBaseline).toString());

    std::vector<DocumentVersion> versions;
    const QJsonArray versionArray = json.value(kVersions).toArray();
    for (const QJsonValue &element : versionArray) {
        const QJsonObject version = elementObject(element);
        // The braces fill the struct by position, so the order must match the members of
        // DocumentVersion. Text that is no ISO date gives an invalid QDateTime, which the writer
        // stores as an empty string, so an unknown time stays unknown over repeated saves.
        versions.push_back({ version.value(kLabel).toString(), version.value(kBody).toString(),
            readBodyFormat(version.value(kBodyFormat)),
            QDateTime::fromString(version.value(kCreatedAt).toString(), Qt::ISODateWithMs) });
    }
    document->setVersions(std::move(versions));

    std::vector<DocumentVariant> variants;
    const QJsonArray variantArray = json.value(kVariants).toArray();
    for (const QJsonValue &element : variantArray) {
        const QJsonObject variant = elementObject(element);
        variants.push_back({ variant.value(kName).toString(), variant.value(kBody).toString(),
            readBodyFormat(variant.value(kBodyFormat)) });
    }
    document->setVariants(std::move(variants));
    document->setActiveVariant(json.value(kActiveVariant).toString());

    std::vector<Footnote> footnotes;
    const QJsonArray footnoteArray = json.value(kFootnotes).toArray();
    for (const QJsonValue &element : footnoteArray) {
        const QJsonObject footnote = elementObject(element);
        // The flag defaults to false because the writer stores it only for endnotes.
        footnotes.push_back({ footnote.value(kId).toString(), footnote.value(kText).toString(),
            footnote.value(kEndnote).toBool(false) });
    }
    document->setFootnotes(std::move(footnotes));
    document->setBodyFormat(readBodyFormat(json.value(kBodyFormat)));

    // Has to come after all the setters above. The migration works on the document itself, so a
    // body, version, variant or format set after this call would miss it.
    markup::migrateLegacyHtmlBodies(*document);
    return document;
}

void documentToJson(const Document &document, QJsonObject &json)
{
    json.insert(kKind, core::document::documentKindName(document.kind()));
    json.insert(kTitle, document.title());
    json.insert(kBody, document.body());
    json.insert(kBodyFormat, core::document::bodyFormatName(document.bodyFormat()));
    json.insert(kSynopsis, document.synopsis());
    json.insert(kStatus, document.status());
    json.insert(kPointOfView, document.pointOfView());
    json.insert(kTensionLevel, document.tensionLevel());
    // Tests whether an instant is set, not its value, so a scene at instant 0 is still written and
    // does not come back as unset.
    if (document.sceneInstant())
        json.insert(kSceneInstant, *document.sceneInstant());
    json.insert(kWordCountTarget, document.wordCountTarget());
    json.insert(kParentId, json::idText(document.parentId()));
    json.insert(kSortIndex, document.sortOrder());

    json.insert(kSourceIds, json::idListToJson(document.sources()));

    // Left out when empty; the reader's toString() on the missing key gives the empty string back.
    // The same holds for activeVariant below.
    if (!document.revisionBaseline().isEmpty())
        json.insert(kRevisionBaseline, document.revisionBaseline());

    // An empty list writes no key, and the reader's toArray() on a missing key gives an empty list
    // again. Variants and footnotes follow the same pattern.
    if (!document.versions().empty()) {
        QJsonArray versions;
        for (const DocumentVersion &version : document.versions()) {
            versions.append(QJsonObject {
                { kLabel, version.label },
                { kBody, version.body },
                { kBodyFormat, core::document::bodyFormatName(version.bodyFormat) },
                { kCreatedAt, version.createdAt.isValid() ? version.createdAt.toString(Qt::ISODateWithMs) : QString() },
            });
        }
        json.insert(kVersions, versions);
    }
    if (!document.variants().empty()) {
        QJsonArray variants;
        for (const DocumentVariant &variant : document.variants()) {
            variants.append(QJsonObject {
                { kName, variant.name },
                { kBody, variant.body },
                { kBodyFormat, core::document::bodyFormatName(variant.bodyFormat) },
            });
        }
        json.insert(kVariants, variants);
    }
    if (!document.activeVariant().isEmpty())
        json.insert(kActiveVariant, document.activeVariant());
    if (!document.footnotes().empty()) {
        QJsonArray footnotes;
        for (const Footnote &footnote : document.footnotes()) {
            QJsonObject object { { kId, footnote.id }, { kText, footnote.text } };
            if (footnote.endnote)
                object.insert(kEndnote, true);
            footnotes.append(object);
        }
        json.insert(kFootnotes, footnotes);
    }
}

std::unique_ptr<core::content::ContentObject> readDocumentObject(ContentId id, const QJsonObject &json)
{
    // The unique_ptr to Document converts to one of the base class on return, so the caller takes
    // ownership without knowing the type.
    return documentFromJson(id, json);
}

void writeDocumentObject(const core::content::ContentObject &object, QJsonObject &json)
{
    // An object that is not a Document adds no keys and leaves `json` as it was passed in.
    if (const auto *document = dynamic_cast<const Document *>(&object))
        documentToJson(*document, json);
}

} // namespace iw::app::persistence
