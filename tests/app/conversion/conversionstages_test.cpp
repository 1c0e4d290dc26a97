/*
 * These tests pin both ends of each conversion stage: the request a builder makes from a source
 * chunk, and the plain structs a parser makes from the model's answer. Model replies are untrusted
 * input, so most cases feed a parser one reply that mixes good entries with malformed, duplicate
 * and unknown ones, then compare the whole result with an expected value. Known entity names are
 * passed in where a stage may refer only to existing entries. The parsers share no state here, so
 * the tests can run in any order.
 */
#include "app/conversion/codexstages.h"
#include "app/conversion/finishingstages.h"
#include "app/conversion/tablestage.h"
#include "app/conversion/tabletopstage.h"
#include "app/conversion/timelinestage.h"

#include "conversiontesting.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

using namespace iw::app::conversion;
using iw::app::ai::AiRequest;

using iw::test::q;

namespace {

TEST(ConversionStages, RequestsAreTwoMessagesAtLowTemperature)
{
    struct Case
    {
        // Holds the label that conversionStage gives for the request's system prompt, and also
        // names the failing row in the assertion messages.
        const char *stage;
        AiRequest request;
        QString user;
    };
    // The names and the chunk contain %1 and %2 because QString::arg replaces such markers
    // wherever it finds them. A builder that chained arg calls could alter text it had already
    // inserted, and the exact comparison of the user message would then fail.
    const QStringList known = { q("Mara"), q("Ash %2") };
    const QString chunk = q("The %1 gate.");
    // The stages word an empty list of known names differently: the entities request writes
    // "(none)", while the details request leaves the line blank. The stages without a heading send
    // the chunk unchanged as the user message.
    const Case cases[] = {
        { "Entities", buildEntitiesRequest(chunk, known),
            q("Existing codex entities (do NOT include these):\nMara, Ash %2\n\nSource:\nThe %1 gate.") },
        { "Entities", buildEntitiesRequest(chunk, {}),
            q("Existing codex entities (do NOT include these):\n(none)\n\nSource:\nThe %1 gate.") },
        { "Details", buildDetailsRequest(chunk, known), q("Known entities:\nMara, Ash %2\n\nSource:\nThe %1 gate.") },
        { "Details", buildDetailsRequest(chunk, {}), q("Known entities:\n\n\nSource:\nThe %1 gate.") },
        { "Timeline", buildTimelineRequest(chunk, known), q("Known entities:\nMara, Ash %2\n\nSource:\nThe %1 gate.") },
        { "Spreadsheets", buildTablesRequest(chunk), chunk },
        { "Long tail", buildFinishingRequest(chunk), chunk },
        { "TTRPG", buildTabletopLanguageRequest(chunk), chunk },
        { "Media", buildImagesRequest({ q("a.png"), q("b/c.jpg") }, known, q("Context %1")),
            q("Images:\na.png\nb/c.jpg\n\nKnown entities:\nMara, Ash %2\n\nSource context:\nContext %1") },
    };
    for (const Case &c : cases) {
        // This has to stop the test, as the lines below index both messages.
        ASSERT_EQ(c.request.messages.size(), 2u) << c.stage;
        // conversionStage looks only at the opening words of the system prompt, so rewording an
        // opening means changing its table in conversiontesting.h too.
        EXPECT_EQ(iw::test::conversionStage(c.request), q(c.stage));
        EXPECT_EQ(c.request.messages[0].role, q("system"));
        EXPECT_EQ(c.request.messages[1].role, q("user"));
        EXPECT_EQ(c.request.messages[1].content, c.user) << c.stage;
        EXPECT_EQ(c.request.temperature, 0.2) << c.stage;
        EXPECT_TRUE(c.request.model.isEmpty() && c.request.tools.empty() && c.request.maxTokens == 0) << c.stage;
    }
}

TEST(ConversionStages, EntitiesReply)
{
    // The array is found despite the sentence before it and the code fence around it. Names are
    // trimmed, and "MARA" is dropped as a repeat of "Mara" without its category being merged.
    // Among the aliases, "mara" repeats the name, "the eel" repeats "The Eel", and the number 7
    // becomes text. A name must be a string, though, so the entry with 12 is dropped.
    const std::vector<ProposedEntity> entities = parseEntitiesReply(q(R"(Sure! Here they are:
```json
[{"name":" Mara ","category":"","summary":" A smuggler. ","aliases":["mara","", "The Eel", "the eel", 7],
  "fields":{"Role":"Captain","Age":30,"Empty":"","Nested":{"a":1}," ":"x"}},
 {"name":"MARA","category":"Locations"},
 {"name":"Shrine","category":"Deities","aliases":"none","fields":[1]},
 {"name":""}, 5, {"name":12}]
```)"));
    // An empty category becomes "Other". Fields lose blank keys, empty values and nested objects,
    // and they come in key order, Age before Role, because QJsonObject sorts its keys. Shrine
    // survives although its aliases and fields have the wrong type; both just end up empty.
    const std::vector<ProposedEntity> expected = {
        { q("Mara"), q("Other"), q("A smuggler."), { q("The Eel"), q("7") },
            { { q("Age"), q("30") }, { q("Role"), q("Captain") } } },
        { q("Shrine"), q("Deities"), {}, {}, {} },
    };
    EXPECT_EQ(entities, expected);
    // A lone object is not accepted in place of an array.
    EXPECT_TRUE(parseEntitiesReply(q(R"({"name":"Mara"})")).empty());
}

TEST(ConversionStages, DetailsReplyKeepsOnlyKnownEntities)
{
    const QStringList known = { q("Mara Vell"), q("Coriander"), q("The Eel") };
    // " mara vell " matches "Mara Vell" after trimming and without regard to case, yet the result
    // keeps the reply's spelling. References need a label and a known target, so "Nobody" and the
    // blank label go. A timed value needs its "when", which drops the Captain entry. The second
    // "Mara Vell" is ignored rather than merged, so born stays "1203".
    const std::vector<EntityDetails> details = parseDetailsReply(q(R"([
        {"name":" mara vell ","references":{"Mentor":"CORIANDER","Rival":"Nobody"," ":"Coriander"},
         "born":1203,"died":"","timedValues":[{"field":"Rank","when":"Year 3","value":"Mate"},
         {"field":"Rank","value":"Captain"},{"field":"Home","when":1204,"value":"Evermere"}]},
        {"name":"Mara Vell","born":"again"},
        {"name":"Stranger","references":{"Friend":"Coriander"}},
        {"name":"The Eel"}])"),
        known);
    const std::vector<EntityDetails> expected = {
        { q("mara vell"), { { q("Mentor"), q("CORIANDER") } }, q("1203"), {},
            { { q("Rank"), q("Year 3"), q("Mate") }, { q("Home"), q("1204"), q("Evermere") } } },
        { q("The Eel"), {}, {}, {}, {} },
    };
    EXPECT_EQ(details, expected);
    // With no known names nothing can match, so even a well-formed entry is dropped.
    EXPECT_TRUE(parseDetailsReply(q(R"([{"name":"Mara Vell"}])"), {}).empty());
}

TEST(ConversionStages, FinishingReply)
{
    // Conversion depends on the field: the numeric year becomes "1999", but the numeric publisher
    // is left empty. Flags are strict, so done given as 1 and gmOnly given as "true" both read as
    // false. The reason is kept even though the flag is false.
    const FinishingResult result = parseFinishingReply(q(R"({
        "sources":[{"title":"Tides","author":"Ann","year":1999,"publisher":7},{"title":"TIDES"},"x",{"title":""}],
        "tasks":[{"title":"Map","done":1,"due":"2024-05-01"},{"title":"Name","done":true}],
        "plotThreads":[{"name":"Heist","description":" Steal it. "},{"name":"heist"}],
        "gmOnly":"true","gmOnlyReason":" Spoilers. "})"));
    const FinishingResult expected = {
        { { q("Tides"), q("Ann"), q("1999"), {} } },
        { { q("Map"), false, q("2024-05-01") }, { q("Name"), true, {} } },
        { { q("Heist"), q("Steal it.") } },
        false,
        q("Spoilers."),
    };
    EXPECT_EQ(result, expected);
    EXPECT_TRUE(parseFinishingReply(q(R"({"gmOnly":true})")).gmOnly);
    // An array of things that look like sources is no finishing reply.
    EXPECT_EQ(parseFinishingReply(q(R"([{"title":"Tides","author":"Ann"}])")), FinishingResult {});
}

TEST(ConversionStages, ImagesReply)
{
    const QStringList images = { q("art/Mara.png"), q("art/Ash.png"), q("maps/Harbor.png"), q("art/Gull.png") };
    const QStringList known = { q("Mara"), q("Ash") };
    QStringList unknown;
    // An image is placed once, so the later "art/Mara.png" entry loses to "ART/mara.png" although
    // it names another entity. Mara already has a cover when Ash.png asks for one, so that
    // placement stays with its cover flag cleared. A map title overrides entity, cover and
    // caption. The unknown "Nobody" is blanked and takes the cover flag with it, but the caption
    // remains.
    const std::vector<ImagePlacement> placements = parseImagesReply(q(R"([
        {"image":"ART/mara.png","entity":"mara","cover":true,"caption":"At the docks"},
        {"image":"art/Ash.png","entity":"Mara","cover":true,"caption":"Second cover"},
        {"image":"art/Mara.png","entity":"Ash"},
        {"image":"maps/Harbor.png","mapTitle":"Harbor","entity":"Mara","cover":true,"caption":"x"},
        {"image":"art/Gull.png","entity":"Nobody","cover":true,"caption":"A gull"},
        {"image":"../outside.png","entity":"Mara"},
        {"image":"/etc/passwd"}])"),
        images, known, &unknown);
    const std::vector<ImagePlacement> expected = {
        { q("ART/mara.png"), q("mara"), true, q("At the docks"), {} },
        { q("art/Ash.png"), q("Mara"), false, q("Second cover"), {} },
        { q("maps/Harbor.png"), {}, false, {}, q("Harbor") },
        { q("art/Gull.png"), {}, false, q("A gull"), {} },
    };
    EXPECT_EQ(placements, expected);
    // Only image paths missing from the given list are reported, in reply order; the unknown
    // entity "Nobody" is not.
    EXPECT_EQ(unknown, QStringList({ q("../outside.png"), q("/etc/passwd") }));
}

TEST(ConversionStages, TablesReply)
{
    // The first Inventory has no headers and is dropped without claiming its title, so the second
    // one is still taken; the third then counts as a repeat. Short rows are padded, nested values
    // become empty cells, and rows that are blank or not arrays are left out. A table with headers
    // but no rows is kept.
    const std::vector<ProposedTable> tables = parseTablesReply(q(R"(Tables:
```
[{"title":"Inventory","headers":[]},
 {"title":"Inventory","headers":["Name","","Price"],
  "rows":[["Sword","","12"],[1,true,null],["a",[1],{"b":2}],["only"],["",""],{"Name":"x"}]},
 {"title":"inventory","headers":["X"],"rows":[["y"]]},
 {"title":"Empty","headers":["A"]}]
```)"));
    const std::vector<ProposedTable> expected = {
        { q("Inventory"), { q("Name"), q("Price") },
            { { q("Sword"), {} }, { q("1"), q("true") }, { q("a"), {} }, { q("only"), {} } } },
        { q("Empty"), { q("A") }, {} },
    };
    EXPECT_EQ(tables, expected);
    // The second argument is the row's width: three cells asked for as five gain two empty ones.
    EXPECT_EQ(
        parseTableRow(QJsonDocument::fromJson("[1,2,3]").array(), 5), QStringList({ q("1"), q("2"), q("3"), {}, {} }));
    // A row of blanks gives an empty list, not two empty cells.
    EXPECT_TRUE(parseTableRow(QJsonDocument::fromJson("[\"\",\"\"]").array(), 2).isEmpty());
}

TEST(ConversionStages, TableLimits)
{
    // 70 headers and 5100 rows must not fall below maxTableHeaders and maxTableRows. If a limit is
    // raised past them, nothing is cut and the size checks fail.
    QJsonArray headers;
    for (int i = 0; i < 70; ++i)
        headers.append(QString::number(i));
    QJsonArray rows;
    for (int i = 0; i < 5100; ++i)
        rows.append(QJsonArray { i });
    const QJsonObject table { { q("title"), q("Big") }, { q("headers"), headers }, { q("rows"), rows } };
    const std::vector<ProposedTable> tables
        = parseTablesReply(QString::fromUtf8(QJsonDocument(QJsonArray { table }).toJson()));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].headers.size(), maxTableHeaders);
    EXPECT_EQ(tables[0].rows.size(), std::size_t(maxTableRows));
    // Each source row has a single cell, so this width comes from padding to the shortened header
    // list.
    EXPECT_EQ(tables[0].rows.back().size(), maxTableHeaders);
}

TEST(ConversionStages, TimelineReply)
{
    const QStringList known = { q("Mara"), q("Evermere") };
    // An event repeats another when title and date both match: "ARRIVAL" at "1204" equals
    // "Arrival" at the number 1204, while the one at "1205" is kept. Unknown participants and
    // locations are removed without losing the event. An event needs a title and a date, and an
    // era needs its start.
    const TimelineReply reply = parseTimelineReply(q(R"({
        "events":[
          {"title":"Arrival","when":1204,"until":"","participants":["mara","Nobody","MARA","Evermere"],
           "location":"Atlantis","description":" She lands. "},
          {"title":"ARRIVAL","when":"1204"},
          {"title":"Arrival","when":"1205","location":"evermere"},
          {"title":"","when":"1"},{"title":"No date"}, "x"],
        "eras":[{"name":"Age of Tides","from":"Year 1","to":""},{"name":"No start","to":"Year 2"}],
        "calendarHint":" Years end in AT. "})"),
        known);
    const TimelineReply expected = {
        { { q("Arrival"), q("1204"), {}, q("She lands."), { q("mara"), q("Evermere") }, {} },
            { q("Arrival"), q("1205"), {}, {}, {}, q("evermere") } },
        { { q("Age of Tides"), q("Year 1"), {} } },
        q("Years end in AT."),
    };
    EXPECT_EQ(reply, expected);
    // With no known names the event itself survives, stripped of its participant and location.
    const TimelineReply unknown = parseTimelineReply(q(R"({"events":[{"title":"A","when":"1","participants":["Mara"],
        "location":"Mara"}]})"),
        {});
    ASSERT_EQ(unknown.events.size(), 1u);
    EXPECT_TRUE(unknown.events[0].participants.isEmpty() && unknown.events[0].location.isEmpty());
    // The reply must be the object itself; one wrapped in an array yields an empty result.
    EXPECT_EQ(parseTimelineReply(q("[{\"events\":[]}]"), known), TimelineReply {});
}

TEST(ConversionStages, TabletopReply)
{
    QJsonArray outcomes;
    for (int i = 0; i < 1200; ++i)
        outcomes.append(i);
    // The lexicon entries lose "ARU" as a repeat and "vesh" for its empty meaning. Of the roll
    // tables only "Long" comes through: neither "Blank", whose outcomes are all blank, nor the
    // later "blank", which differs from it only in case.
    const QJsonObject object { { q("languageName"), q(" Old Tongue ") },
        { q("lexicon"),
            QJsonArray { QJsonObject { { q("word"), q("aru") }, { q("meaning"), q("water") } },
                QJsonObject { { q("word"), q("ARU") }, { q("meaning"), q("again") } },
                QJsonObject { { q("word"), q("vesh") }, { q("meaning"), q("") } } } },
        { q("statBlocks"),
            QJsonArray { QJsonObject { { q("name"), q("Eel") }, { q("system"), q("5e") },
                             { q("stats"),
                                 QJsonObject { { q("STR"), 18 }, { q("SPD"), 2.5 }, { q(" "), q("x") },
                                     { q("HP"), q("") }, { q("Gear"), QJsonArray { 1 } } } },
                             { q("notes"), q("Bites.") } },
                QJsonObject { { q("name"), q("eel") }, { q("stats"), QJsonObject { { q("DEX"), 9 } } } },
                QJsonObject { { q("name"), q("Crab") }, { q("stats"), QJsonArray { 1 } } } } },
        { q("rollTables"),
            QJsonArray { QJsonObject { { q("title"), q("Blank") }, { q("outcomes"), QJsonArray { q(" "), q("") } } },
                QJsonObject { { q("title"), q("blank") }, { q("outcomes"), QJsonArray { q("real") } } },
                QJsonObject { { q("title"), q("Long") }, { q("outcomes"), outcomes } } } } };
    const TabletopLanguageNotes notes
        = parseTabletopLanguageReply(q("```json\n") + QString::fromUtf8(QJsonDocument(object).toJson()) + q("\n```"));
    EXPECT_EQ(notes.languageName, q("Old Tongue"));
    EXPECT_EQ(notes.lexicon, (std::vector<ProposedWord> { { q("aru"), q("water") } }));
    // Numbers become text, and the blank key, empty value and nested array disappear. Crab keeps
    // its block although its stats are not an object.
    const std::vector<ProposedStatBlock> blocks = {
        { q("Eel"), q("5e"), { { q("SPD"), q("2.5") }, { q("STR"), q("18") } }, q("Bites.") },
        { q("Crab"), {}, {}, {} },
    };
    EXPECT_EQ(notes.statBlocks, blocks);
    ASSERT_EQ(notes.rollTables.size(), 1u);
    EXPECT_EQ(notes.rollTables[0].title, q("Long"));
    EXPECT_EQ(notes.rollTables[0].outcomes.size(), maxRollTableOutcomes);
    // Outcomes count up from 0, so a last value of "999" shows that the first 1000 were kept and
    // the tail was cut.
    EXPECT_EQ(notes.rollTables[0].outcomes.back(), q("999"));
    EXPECT_EQ(parseTabletopLanguageReply(q("[1,2]")), TabletopLanguageNotes {});
}

} // namespace
