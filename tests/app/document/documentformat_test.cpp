/*
 * Checks how a document is turned into JSON and back, first on bare JSON objects and then through
 * a project folder on disk. The small tests go through two local helpers, one parsing a literal
 * into a document and one collecting the keys a document writes. They pin the defaults for absent
 * or malformed values, the keys left out on writing, and the conversion of old HTML bodies to
 * Markdown. The last two tests save and load whole projects, so the same rules are also proved on
 * real files.
 */
#include "app/persistence/documentformat.h"
#include "app/persistence/projectfolder.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "support/json.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace iw::app::persistence;
using iw::core::document::BodyFormat;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::document::DocumentVariant;
using iw::core::document::DocumentVersion;
using iw::core::document::Footnote;
using iw::core::foundation::ContentId;

namespace {

using iw::test::parseJsonObject;

// The document gets a fresh id on every call, so a test can compare the values read but not the
// id.
std::unique_ptr<Document> read(const char *json)
{
    return documentFromJson(ContentId::create(), parseJsonObject(json));
}

// Starting from an empty object matters: whatever is in the result was put there by
// documentToJson, which lets tests assert that a key is absent.
QJsonObject write(const Document &document)
{
    QJsonObject json;
    documentToJson(document, json);
    return json;
}

TEST(DocumentFormat, EmptyObjectReadsDefaults)
{
    const std::unique_ptr<Document> document = read("{}");
    EXPECT_EQ(document->kind(), DocumentKind::prose);
    EXPECT_TRUE(document->title().isEmpty());
    EXPECT_EQ(document->bodyFormat(), BodyFormat::markdown); // empty legacy body: nothing to keep as HTML
    EXPECT_FALSE(document->sceneInstant().has_value());
    EXPECT_TRUE(document->parentId().isNull());
}

TEST(DocumentFormat, MalformedValuesTakeDefaults)
{
    // Every value here has the wrong JSON type or a spelling the format does not write, such as
    // "HTML" or a fractional level of 3.5. Reading must still yield a document, with each bad
    // value replaced on its own and not failing the whole object.
    const std::unique_ptr<Document> document = read(R"({"kind": "Prose", "title": 3, "tensionLevel": 3.5,
        "sceneInstant": null, "wordCountTarget": "9", "parentId": "nope", "sortIndex": 2.5,
        "bodyFormat": "HTML", "body": "plain", "versions": [7], "variants": ["x"], "footnotes": [{"endnote": "yes"}]})");
    EXPECT_EQ(document->kind(), DocumentKind::prose);
    EXPECT_TRUE(document->title().isEmpty());
    EXPECT_EQ(document->tensionLevel(), 0);
    // A key that is present but null reads as instant 0, whereas the missing key in the test above
    // leaves the optional empty. Presence of the key decides whether there is a value at all.
    EXPECT_EQ(document->sceneInstant(), std::optional<qint64>(0));
    EXPECT_EQ(document->wordCountTarget(), 0);
    EXPECT_TRUE(document->parentId().isNull());
    EXPECT_EQ(document->sortOrder(), 0);
    EXPECT_EQ(document->bodyFormat(), BodyFormat::markdown);
    // An entry that is not an object still yields an element filled with defaults, so the list
    // keeps its length. ASSERT stops the test before an empty list would be indexed.
    ASSERT_EQ(document->versions().size(), 1u);
    EXPECT_FALSE(document->versions()[0].createdAt.isValid());
    ASSERT_EQ(document->variants().size(), 1u);
    EXPECT_TRUE(document->variants()[0].name.isEmpty());
    ASSERT_EQ(document->footnotes().size(), 1u);
    EXPECT_FALSE(document->footnotes()[0].endnote);
}

TEST(DocumentFormat, ValueRules)
{
    // An out-of-range level is clamped and not dropped: 14 becomes 10.
    EXPECT_EQ(read(R"({"tensionLevel": 14})")->tensionLevel(), 10);
    // This value needs more than 32 bits and is negative, so reading it through an int or treating
    // negatives as invalid would fail here.
    EXPECT_EQ(read(R"({"sceneInstant": -1234567890123})")->sceneInstant(), std::optional<qint64>(-1234567890123));
    EXPECT_EQ(read(R"({"kind": "screenplay"})")->kind(), DocumentKind::screenplay);

    const ContentId valid = ContentId::create();
    // The joined QByteArray is a temporary that lives until the end of the full expression, so the
    // pointer stays valid for the whole read call. Do not split it into a separate pointer
    // variable.
    const std::unique_ptr<Document> withSources
        = read(QByteArray(R"({"sourceIds": ["not-a-uuid", ")" + valid.toString().toUtf8() + R"("]})").constData());
    // Unlike a malformed version or variant, an unreadable source id is dropped, leaving one entry
    // and no null id in the list.
    EXPECT_EQ(withSources->sources(), std::vector<ContentId> { valid });

    // Ids wrapped in braces are accepted too and compare equal to the plain form.
    const std::unique_ptr<Document> braced
        = read(QByteArray(R"({"parentId": "{)" + valid.toString().toUtf8() + R"(}"})").constData());
    EXPECT_EQ(braced->parentId(), valid);
}

TEST(DocumentFormat, WrittenKeys)
{
    Document document(ContentId::create(), DocumentKind::note, QStringLiteral("Top"));
    document.setFootnotes(
        { { QStringLiteral("a"), QStringLiteral("A"), true }, { QStringLiteral("b"), QStringLiteral("B"), false } });
    const QJsonObject json = write(document);
    // toString() also returns an empty string for a missing key, so the isString() check below is
    // what proves that a null parent is written as "".
    EXPECT_EQ(json.value(u"parentId").toString(), QString());
    EXPECT_TRUE(json.value(u"parentId").isString());
    EXPECT_EQ(json.value(u"kind").toString(), u"note");
    EXPECT_EQ(json.value(u"bodyFormat").toString(), u"markdown");
    EXPECT_TRUE(json.value(u"sourceIds").isArray());
    // These keys are written only when the document has something to store in them; this one sets
    // none of them.
    for (const char *absent : { "sceneInstant", "revisionBaseline", "versions", "variants", "activeVariant" })
        EXPECT_FALSE(json.contains(QLatin1StringView(absent))) << absent;
    const QJsonArray footnotes = json.value(u"footnotes").toArray();
    ASSERT_EQ(footnotes.size(), 2);
    // The endnote flag is written when true and omitted when false, as the second footnote shows.
    // Comparing whole objects also catches extra keys.
    EXPECT_EQ(footnotes[0].toObject(),
        (QJsonObject { { u"id"_qs, u"a"_qs }, { u"text"_qs, u"A"_qs }, { u"endnote"_qs, true } }));
    EXPECT_EQ(footnotes[1].toObject(), (QJsonObject { { u"id"_qs, u"b"_qs }, { u"text"_qs, u"B"_qs } }));
}

TEST(DocumentFormat, LegacyBodiesOnRead)
{
    // A stored body without a format is legacy HTML; one without markup
    // simply becomes Markdown.
    const std::unique_ptr<Document> plain = read(R"({"body": "No *markup* here"})");
    EXPECT_EQ(plain->body(), u"No *markup* here");
    EXPECT_EQ(plain->bodyFormat(), BodyFormat::markdown);

    // Body and variant carry no format, so both are converted. The version names its format and
    // must be left exactly as stored.
    const std::unique_ptr<Document> html = read(R"({"body": "<p>Some <b>bold</b> words.</p>",
        "variants": [{"name": "old", "body": "<p><i>then</i></p>"}],
        "versions": [{"label": "v1", "body": "A <b>Markdown</b> body", "bodyFormat": "markdown"}]})");
    EXPECT_EQ(html->body(), u"Some **bold** words.");
    EXPECT_EQ(html->bodyFormat(), BodyFormat::markdown);
    EXPECT_EQ(html->variants()[0].body, u"*then*");
    EXPECT_EQ(html->variants()[0].bodyFormat, BodyFormat::markdown);
    // A Markdown version that happens to hold a tag is not taken for HTML.
    EXPECT_EQ(html->versions()[0].body, u"A <b>Markdown</b> body");
    EXPECT_EQ(html->versions()[0].bodyFormat, BodyFormat::markdown);
}

// A document with footnotes, variants and versions survives a save of the
// project folder and a reload.
TEST(DocumentFormat, SaveAndReloadThroughProjectFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const ContentId parentId = ContentId::create();
    const ContentId sourceId = ContentId::create();
    // The milliseconds are deliberate: a format that stored whole seconds would make the version
    // comparison below fail.
    const QDateTime created = QDateTime::fromString(QStringLiteral("2024-05-06T07:08:09.123Z"), Qt::ISODateWithMs);

    iw::core::project::Project project;
    auto parent = std::make_unique<Document>(parentId, DocumentKind::prose, QStringLiteral("Part One"));
    auto scene = std::make_unique<Document>(ContentId::create(), DocumentKind::prose, QStringLiteral("Arrival"));
    // The id is copied now because scene is null once it has been moved into the project.
    const ContentId sceneId = scene->id();
    scene->setBody(QStringLiteral("{.iw align=center}\n# Arrival\n\nShe came[^fn1] by *night*.[^fn2]\n"));
    scene->setSynopsis(QStringLiteral("The heroine arrives."));
    scene->setStatus(QStringLiteral("Draft"));
    scene->setPointOfView(QStringLiteral("Mara"));
    scene->setTensionLevel(7);
    scene->setSceneInstant(525600);
    scene->setWordCountTarget(1500);
    scene->setParentId(parentId);
    scene->setSortOrder(2);
    // No object with this id is added to the project, so the reference has to survive the reload
    // without being resolved.
    scene->setSources({ sourceId });
    scene->setRevisionBaseline(QStringLiteral("INT. HOUSE - NIGHT"));
    scene->setFootnotes({ { QStringLiteral("fn1"), QStringLiteral("On foot."), false },
        { QStringLiteral("fn2"), QStringLiteral("A *moonless* night."), true } });
    scene->setVariants(
        { { QStringLiteral("Darker"), QStringLiteral("She came by <i>night</i>, [red]{.iw color=#ff0000}."),
              BodyFormat::markdown },
            { QStringLiteral("Legacy"), QStringLiteral("<p>x</p><p style=\"margin-left:3px\">kept</p>"),
                BodyFormat::html } });
    scene->setActiveVariant(QStringLiteral("Main"));
    // The second version has an invalid date, which must come back as invalid and not as some
    // default time.
    scene->setVersions({ { QStringLiteral("First"), QStringLiteral("Early text."), BodyFormat::markdown, created },
        { QStringLiteral("Undated"), QStringLiteral("Text."), BodyFormat::markdown, QDateTime() } });
    project.addObject(std::move(parent));
    project.addObject(std::move(scene));

    ASSERT_TRUE(saveProject(project, folder.path()).ok());
    auto loaded = loadProject(folder.path());
    ASSERT_TRUE(loaded.ok()) << loaded.message().toStdString();
    const Document *original = project.objectAs<Document>(sceneId);
    const Document *reloaded = (*loaded)->objectAs<Document>(sceneId);
    ASSERT_NE(reloaded, nullptr);

    EXPECT_EQ(reloaded->title(), original->title());
    EXPECT_EQ(reloaded->body(), original->body());
    EXPECT_EQ(reloaded->bodyFormat(), BodyFormat::markdown);
    EXPECT_EQ(reloaded->synopsis(), original->synopsis());
    EXPECT_EQ(reloaded->status(), original->status());
    EXPECT_EQ(reloaded->pointOfView(), original->pointOfView());
    EXPECT_EQ(reloaded->tensionLevel(), 7);
    EXPECT_EQ(reloaded->sceneInstant(), std::optional<qint64>(525600));
    EXPECT_EQ(reloaded->wordCountTarget(), 1500);
    EXPECT_EQ(reloaded->parentId(), parentId);
    EXPECT_EQ(reloaded->sortOrder(), 2);
    EXPECT_EQ(reloaded->sources(), original->sources());
    EXPECT_EQ(reloaded->revisionBaseline(), original->revisionBaseline());
    EXPECT_EQ(reloaded->footnotes(), original->footnotes());
    EXPECT_EQ(reloaded->variants(), original->variants()); // the lossy legacy variant stays HTML
    EXPECT_EQ(reloaded->activeVariant(), original->activeVariant());
    EXPECT_EQ(reloaded->versions(), original->versions());

    // The reloaded document writes exactly the keys it was read from.
    EXPECT_EQ(write(*reloaded), write(*original));
}

// Writes an object file by hand in the old shape, with an HTML body and no bodyFormat, then loads
// and saves the project. The document must be Markdown in memory after loading and in the same
// file after saving.
TEST(DocumentFormat, LegacyObjectFileIsMigratedOnLoadAndStoredAsMarkdown)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // QFile does not create missing directories, so opening the file below would fail without
    // this.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("objects")));
    const ContentId id = ContentId::create();
    const QString path = folder.path() + u"/objects/" + id.toString() + u".json";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        QJsonDocument(QJsonObject { { u"id"_qs, id.toString() }, { u"type"_qs, u"document"_qs },
                          { u"title"_qs, u"Old"_qs }, { u"body"_qs, u"<h1>Old</h1><p>Some <i>old</i> text.</p>"_qs } })
            .toJson());
    // Closing flushes the text before loadProject reads it, and lets the same QFile be opened
    // again for reading later.
    file.close();

    auto loaded = loadProject(folder.path());
    ASSERT_TRUE(loaded.ok()) << loaded.message().toStdString();
    const Document *document = (*loaded)->objectAs<Document>(id);
    ASSERT_NE(document, nullptr);
    // The heading becomes "# Old", a blank line separates the paragraph, and the italic tag
    // becomes asterisks.
    EXPECT_EQ(document->body(), u"# Old\n\nSome *old* text.");
    EXPECT_EQ(document->bodyFormat(), BodyFormat::markdown);

    // Saving into the folder it came from must overwrite the old file; the path read next is the
    // one written by hand above.
    ASSERT_TRUE(saveProject(**loaded, folder.path()).ok());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(stored.value(u"bodyFormat").toString(), u"markdown");
    EXPECT_EQ(stored.value(u"body").toString(), u"# Old\n\nSome *old* text.");
}

} // namespace
