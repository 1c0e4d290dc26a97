/*
 * Checks how codex candidates are drawn from a manuscript: parsing a model's free-form reply into
 * candidates, building the request that asks for them, and gathering that request's two inputs,
 * the manuscript text and the names already in the codex, from a project. The first test feeds
 * reply text straight to the parser. The second compares the built prompt with exact strings, then
 * fills a project out of id order so that sorting and filtering both show in the results.
 */
#include "app/ai/codexextraction.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"

#include "support/orderedid.h"

#include <gtest/gtest.h>

using namespace iw::app::ai;
using iw::core::foundation::CategoryId;
using iw::test::orderedId;

namespace {

TEST(CodexExtraction, ReadsTheCandidates)
{
    // The array sits between prose and a code fence, and one summary holds braces, so the parser
    // has to find the array without being misled by either.
    const QString reply = QStringLiteral(R"(Here they are:
```json
[{"name":" Mara ","category":"Characters","summary":" A smuggler. "},
 {"name":"mara","category":"Characters","summary":"Again."},
 "Port Vell",
 {"name":"   ","category":"Locations"},
 {"name":"Port Vell","summary":"A harbour {with braces}."},
 {"name":42,"category":"Items"},
 {"name":"Gull Guild","category":7,"summary":["no"]}]
```)");
    // Three of the seven elements survive. "mara" repeats Mara apart from case and the first one
    // wins; the bare string, the blank name and the number 42 give no usable name. A category that
    // is missing or no string becomes Other, and a summary that is no string becomes empty.
    const std::vector<CodexCandidate> expected = {
        { QStringLiteral("Mara"), QStringLiteral("Characters"), QStringLiteral("A smuggler.") },
        { QStringLiteral("Port Vell"), QStringLiteral("Other"), QStringLiteral("A harbour {with braces}.") },
        { QStringLiteral("Gull Guild"), QStringLiteral("Other"), QString() },
    };
    EXPECT_EQ(parseCodexExtraction(reply), expected);
    EXPECT_TRUE(parseCodexExtraction(QStringLiteral("None found.")).empty());
    // A lone object is not taken as a list of one: only an array yields candidates.
    EXPECT_TRUE(parseCodexExtraction(QStringLiteral(R"({"name":"Mara"})")).empty());
}

TEST(CodexExtraction, RequestAndContext)
{
    const AiRequest none = buildCodexExtractionRequest(QStringLiteral("Text."), {});
    EXPECT_EQ(none.temperature, 0.2);
    EXPECT_EQ(none.messages[1].content,
        QStringLiteral("Existing codex entities (do NOT include these):\n(none)\n\nManuscript:\nText."));
    // Both the text and a name look like QString::arg placeholders. Filling the prompt by chained
    // arg() calls could replace them, so they must come out literally.
    const AiRequest some
        = buildCodexExtractionRequest(QStringLiteral("%1"), { QStringLiteral("Ash"), QStringLiteral("%2") });
    EXPECT_EQ(some.messages[1].content,
        QStringLiteral("Existing codex entities (do NOT include these):\nAsh, %2\n\nManuscript:\n%1"));

    iw::core::project::Project project;
    // The flag is set before the move, as the pointer is empty afterwards.
    const auto add = [&project](std::unique_ptr<iw::core::content::ContentObject> object, bool excluded) {
        object->setAiExcluded(excluded);
        project.addObject(std::move(object));
    };
    using iw::core::document::Document;
    using iw::core::document::DocumentKind;
    using iw::core::entity::Entity;
    // Documents go in with ids 4, 2, 3 and 5, so output in insertion order would put "Later"
    // first.
    auto later = std::make_unique<Document>(orderedId(4), DocumentKind::prose, QStringLiteral("Later"));
    later->setBody(QStringLiteral("  Second by id.  "));
    add(std::move(later), false);
    auto first = std::make_unique<Document>(orderedId(2), DocumentKind::note, QStringLiteral("First"));
    first->setBody(QStringLiteral("First by id."));
    add(std::move(first), false);
    auto secret = std::make_unique<Document>(orderedId(3), DocumentKind::prose, QStringLiteral("Secret"));
    secret->setBody(QStringLiteral("The hidden ending."));
    add(std::move(secret), true);
    add(std::make_unique<Document>(orderedId(5), DocumentKind::prose, QStringLiteral("Blank")), false);
    add(std::make_unique<Entity>(orderedId(9), CategoryId::create(), QStringLiteral(" Ash ")), false);
    add(std::make_unique<Entity>(orderedId(7), CategoryId::create(), QStringLiteral("Veil")), true);
    add(std::make_unique<Entity>(orderedId(8), CategoryId::create(), QStringLiteral("  ")), false);
    add(std::make_unique<Entity>(orderedId(6), CategoryId::create(), QStringLiteral("Birch")), false);

    // Id 3 is excluded and id 5 has no body, which leaves 2 and 4, trimmed and joined by one blank
    // line without gaps for the skipped ones.
    EXPECT_EQ(manuscriptPlainText(project), QStringLiteral("First by id.\n\nSecond by id."));
    // Ids 6 and 9 give Birch before Ash, which is not alphabetical. The blank name is dropped, yet
    // " Ash " keeps its spaces.
    EXPECT_EQ(codexEntityNames(project), QStringList({ QStringLiteral("Birch"), QStringLiteral(" Ash ") }));
}

} // namespace
