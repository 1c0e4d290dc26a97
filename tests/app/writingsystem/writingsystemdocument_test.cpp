/*
 * Checks reading and writing a script document, a JSON text that holds a writing system and a list
 * of articulations. The reader returns an ok flag, an error text and both values in one result, so
 * the tests look at them together: a refused text must leave the values at their defaults, and an
 * accepted one must leave the error empty. The last test sends values through the writer and back
 * through the reader and compares them with what went in.
 */
#include "app/writingsystem/writingsystemdocument.h"

#include "support/json.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

using namespace iw::core::conlang;
using namespace iw::app::writingsystem;

TEST(WritingSystemDocument, RefusesWhatIsNotAScript)
{
    QJsonParseError parseError;
    (void)QJsonDocument::fromJson(QByteArray(), &parseError);
    // The wording comes from Qt's own parser, so the expected error for empty text follows
    // whichever Qt the tests run with. The assert below keeps an empty message from matching a
    // result that reports nothing.
    const QString emptyTextMessage = parseError.errorString();
    ASSERT_FALSE(emptyTextMessage.isEmpty());

    struct Case
    {
        const char *name;
        QString text;
        QString error;
    };
    // The rows go from the outside in: no JSON, a top level that is not an object, a missing key,
    // then a value that is not an object. A null value counts as present but wrong, so it gets the
    // last message and not the one for a missing key.
    const Case cases[] = {
        { "empty text", QString(), emptyTextMessage },
        { "empty array", QStringLiteral("[]"), QStringLiteral("The file is not a script document.") },
        { "array of numbers", QStringLiteral("[1, 2]"), QStringLiteral("The file is not a script document.") },
        { "no writing system", QStringLiteral("{\"articulations\": []}"),
            QStringLiteral("The file has no \"writingSystem\".") },
        { "writing system is a number", QStringLiteral("{\"writingSystem\": 5}"),
            QStringLiteral("The file's \"writingSystem\" is not a script.") },
        { "writing system is null", QStringLiteral("{\"writingSystem\": null}"),
            QStringLiteral("The file's \"writingSystem\" is not a script.") },
        { "writing system is a list", QStringLiteral("{\"writingSystem\": [{\"name\": \"x\"}]}"),
            QStringLiteral("The file's \"writingSystem\" is not a script.") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WritingSystemDocument document = readWritingSystemDocument(c.text);
        EXPECT_FALSE(document.ok);
        EXPECT_EQ(document.error, c.error);
        EXPECT_EQ(document.writingSystem, WritingSystem());
        EXPECT_TRUE(document.articulations.empty());
    }
    // A truncated document fails with the parser's message, not ours.
    const WritingSystemDocument truncated = readWritingSystemDocument(QStringLiteral("{\"writingSystem\": {"));
    EXPECT_FALSE(truncated.ok);
    EXPECT_FALSE(truncated.error.isEmpty());
    EXPECT_NE(truncated.error, QStringLiteral("The file is not a script document."));
}

TEST(WritingSystemDocument, ReadsTolerantlyInsideTheScript)
{
    struct Case
    {
        const char *name;
        QString text;
        QString scriptName;
    };
    // A high version number, a number where the articulation list belongs and an unknown key are
    // no reason to refuse. The bad list reads as an empty one.
    const Case cases[] = {
        { "empty script", QStringLiteral("{\"writingSystem\": {}}"), QString() },
        { "any version", QStringLiteral("{\"version\": 99, \"writingSystem\": {\"name\": \"Runic\"}}"),
            QStringLiteral("Runic") },
        { "articulations not a list", QStringLiteral("{\"writingSystem\": {}, \"articulations\": 3, \"x\": 1}"),
            QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WritingSystemDocument document = readWritingSystemDocument(c.text);
        EXPECT_TRUE(document.ok);
        EXPECT_TRUE(document.error.isEmpty());
        EXPECT_EQ(document.writingSystem.name, c.scriptName);
        EXPECT_TRUE(document.articulations.empty());
    }
}

TEST(WritingSystemDocument, WritesIndentedAndReadsBack)
{
    const QString text = writeWritingSystemDocument(WritingSystem(), {});
    EXPECT_TRUE(text.endsWith(QStringLiteral("}\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n    \"version\": 1")));
    // Comparing parsed objects ignores key order and spacing. An empty articulation list must
    // leave its key out altogether.
    const QJsonObject expected = iw::test::parseJsonObject(
        R"({"version": 1, "writingSystem": {"direction": "ltr", "glyphs": [], "name": ""}})");
    EXPECT_EQ(iw::test::parseJsonObject(text.toUtf8()), expected);
    const WritingSystemDocument plain = readWritingSystemDocument(text);
    EXPECT_TRUE(plain.ok);
    EXPECT_EQ(plain.writingSystem, WritingSystem());
    EXPECT_TRUE(plain.articulations.empty());

    WritingSystem script;
    script.name = QStringLiteral("Hänzi \"&<>\"");
    Glyph glyph;
    glyph.name = QStringLiteral("ka");
    // Four UTF-8 bytes become one character that QString holds as two code units, so the pair must
    // survive the text together.
    glyph.grapheme = QString::fromUtf8("\xF0\x90\x8C\xB0"); // outside the BMP
    script.glyphs = { glyph };

    Articulation articulation;
    articulation.glyphName = QStringLiteral("ka");
    articulation.strategy = ArticulationStrategy::convex;
    articulation.anchored = true;
    articulation.startAnchor = { 0.1, 0.9 };
    articulation.endAnchor = { 0.8, 0.7 };
    ArticulationChannel channel;
    channel.name = QStringLiteral("spine");
    channel.colour = QStringLiteral("#ff0000");
    channel.path = { { 0.1, 0.1 }, { 0.5, 0.9 } };
    channel.closed = true;
    channel.marks = { { ArticulationMarkKind::ripple, 0.2, 0.6, 0.3 } };
    articulation.channels = { channel, ArticulationChannel() };
    // The default articulation at the end must come back as an element of its own, even though it
    // carries no glyph name.
    const std::vector<Articulation> articulations = { articulation, Articulation() };

    const WritingSystemDocument back = readWritingSystemDocument(writeWritingSystemDocument(script, articulations));
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_EQ(back.writingSystem, script);
    EXPECT_EQ(back.articulations, articulations);
}
