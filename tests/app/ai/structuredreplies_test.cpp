/*
 * These tests pin how JSON is dug out of a model's free-form reply and how an entity draft is
 * requested and read back. The extractor searches the text for a fragment of the wanted shape that
 * parses, prefers one with content, and falls back on an empty one. A table covers ordinary and
 * broken replies, and a second test feeds very long ones that would punish repeated scanning. The
 * draft parser is then checked on a fenced reply.
 */
#include "app/ai/structuredreplies.h"

#include <gtest/gtest.h>

using namespace iw::app::ai;

namespace {

TEST(ExtractJson, FindsTheWantedJsonInAReply)
{
    // Results are compared as compact JSON. QJsonObject keeps its keys sorted, so the expected
    // text lists them alphabetically: a reply with name before age is expected with age first.
    struct Case
    {
        const char *name;
        QString reply;
        JsonShape shape;
        // The compact JSON expected, or empty for a null document.
        QByteArray expected;
    };
    // The two strings lie on either side of the nesting limit: 256 levels must come back whole and
    // 257 must give a null document.
    const QString deepArrays = QString(256, u'[') + QString(256, u']');
    const QString tooDeep = QString(257, u'[') + QString(257, u']');
    const Case cases[] = {
        { "exactly an object", QStringLiteral(R"({"name":"Mara"})"), JsonShape::Object, R"({"name":"Mara"})" },
        { "white space around it", QStringLiteral("\n  {\"a\":1}  \n"), JsonShape::Object, R"({"a":1})" },
        { "a code fence with prose around",
            QStringLiteral("Here you go:\n```json\n{\"name\":\"Mara\",\"age\":30}\n```\nAnything else?"),
            JsonShape::Object, R"({"age":30,"name":"Mara"})" },
        { "the empty object alone", QStringLiteral("{}"), JsonShape::Object, "{}" },
        { "an empty object, then a full one", QStringLiteral("First {} and then {\"a\":1}."), JsonShape::Object,
            R"({"a":1})" },
        { "only an empty object in prose", QStringLiteral("Nothing to add: {} as asked."), JsonShape::Object, "{}" },
        { "an array wanted inside an object", QStringLiteral(R"({"items":[{"name":"Ash"}]})"), JsonShape::Array,
            R"([{"name":"Ash"}])" },
        { "an empty inner array is only a fallback", QStringLiteral(R"({"items":[]})"), JsonShape::Array, "[]" },
        { "either shape", QStringLiteral("Sure. [1,2]"), JsonShape::ObjectOrArray, "[1,2]" },
        { "several fragments: the first full one wins", QStringLiteral("A: {\"x\":1} B: {\"y\":2}"), JsonShape::Object,
            R"({"x":1})" },
        { "a brace inside a string does not end it", QStringLiteral(R"(Result: {"summary":"a } b","n":1} done)"),
            JsonShape::Object, R"({"n":1,"summary":"a } b"})" },
        { "an escaped quotation mark stays inside the string", QStringLiteral(R"(x {"q":"say \"}\" now","n":2} y)"),
            JsonShape::Object, R"({"n":2,"q":"say \"}\" now"})" },
        { "a fragment that does not parse is skipped", QStringLiteral("{not json} then {\"ok\":true}"),
            JsonShape::Object, R"({"ok":true})" },
        { "truncated JSON", QStringLiteral(R"(Here: {"name":"Mara","summary":"A smug)"), JsonShape::Object, "" },
        { "truncated after a complete inner object", QStringLiteral(R"({"a":{"b":1},"c":)"), JsonShape::Object,
            R"({"b":1})" },
        { "no JSON at all", QStringLiteral("I could not find any entities."), JsonShape::Array, "" },
        { "the wrong shape", QStringLiteral(R"({"a":1})"), JsonShape::Array, "" },
        { "256 levels pass the guard", deepArrays, JsonShape::Array, deepArrays.toUtf8() },
        { "257 levels are refused", tooDeep, JsonShape::Array, "" },
        { "empty reply", QString(), JsonShape::ObjectOrArray, "" },
    };
    for (const Case &c : cases) {
        const QJsonDocument found = extractJson(c.reply, c.shape);
        // An empty expected value stands for a null document. It cannot be confused with an empty
        // object, which is written as "{}".
        if (c.expected.isEmpty())
            EXPECT_TRUE(found.isNull()) << c.name << ": " << found.toJson(QJsonDocument::Compact).toStdString();
        else
            EXPECT_EQ(found.toJson(QJsonDocument::Compact), c.expected) << c.name;
    }
}

// Whatever the reply, the search stays linear: openings that never close
// are given up when the budget is spent, and a long run of empty fragments
// still reaches the full one at the end.
TEST(ExtractJson, HostileRepliesEnd)
{
    // None of the 200 braces closes, and some 300,000 characters follow. Scanning to the end from
    // each brace would take about 60 million steps. The small arrays parse but have the wrong
    // shape, so the result is null.
    const QString neverClosing = QString(200, u'{') + QStringLiteral("[1]").repeated(100000);
    EXPECT_TRUE(extractJson(neverClosing, JsonShape::Object).isNull());
    // Each "{}" is only a fallback, so the search has to go past 50,000 of them before it finds
    // the object with content.
    EXPECT_EQ(extractJson(QStringLiteral("{} ").repeated(50000) + QStringLiteral("{\"last\":1}"), JsonShape::Object)
                  .toJson(QJsonDocument::Compact),
        QByteArray(R"({"last":1})"));
}

TEST(EntityDraft, RequestAndReply)
{
    // The known facts are just blanks and count as none, so the prompt says "(none)". The %1 in
    // the story text has to survive as it is.
    const AiRequest request = buildEntityDraftRequest(QStringLiteral("Mara"), QStringLiteral("People"),
        { QStringLiteral("Home"), QStringLiteral("Rank") }, QStringLiteral("  "), QStringLiteral("She smuggles %1."));
    ASSERT_EQ(request.messages.size(), 2u);
    EXPECT_EQ(request.temperature, 0.3);
    EXPECT_TRUE(request.messages[0].content.startsWith(QStringLiteral("You are a worldbuilding assistant.")));
    EXPECT_EQ(request.messages[1].content,
        QStringLiteral("Entity: Mara\nType: People\nFields to fill: Home, Rank\n\nAlready known:\n(none)\n\nStory "
                       "text and canon:\nShe smuggles %1."));
    // Without a field list the request asks for a Summary, so the model is never given an empty
    // list to fill.
    const AiRequest noFields = buildEntityDraftRequest(
        QStringLiteral("Ash"), QStringLiteral("People"), {}, QStringLiteral("Rank: Captain"), QString());
    EXPECT_TRUE(noFields.messages[1].content.contains(
        QStringLiteral("Fields to fill: Summary\n\nAlready known:\nRank: Captain")));

    // Home is trimmed and the number 42 becomes text. The empty Rank and the array Kin are left
    // out, as neither gives a usable field value. Age comes before Home although the reply has
    // them the other way round.
    const std::vector<std::pair<QString, QString>> expected
        = { { QStringLiteral("Age"), QStringLiteral("42") }, { QStringLiteral("Home"), QStringLiteral("Port Vell") } };
    EXPECT_EQ(parseEntityDraft(QStringLiteral(
                  "```json\n{\"Home\":\"  Port Vell \",\"Age\":42,\"Rank\":\"\",\"Kin\":[\"Ash\"]}\n```")),
        expected);
    // A draft has to be an object; an array without one gives no fields rather than an error.
    EXPECT_TRUE(parseEntityDraft(QStringLiteral("[1,2]")).empty());
}

} // namespace
