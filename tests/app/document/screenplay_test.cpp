#include "app/document/screenplay.h"
#include "screenplayfixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace iw::app::document;
using namespace screenplayfixture;

namespace {

// One script that uses every element kind, every forcing mark, dual dialogue
// and a title page with a continuation line.
const char *const FullScript = "Title: The Heist\n"
                               "    Part One\n"
                               "Author: A. Writer\n"
                               "Draft date: 1 May\n"
                               "\n"
                               "# Act One\n"
                               "\n"
                               "= Sets up the heist\n"
                               "\n"
                               "INT. BANK VAULT - NIGHT\n"
                               "\n"
                               "Dust falls. A drill whines.\n"
                               "  She waits, counting.\n"
                               "\n"
                               "JOHN (V.O.)\n"
                               "(whispering)\n"
                               "Now.\n"
                               "Go, go.\n"
                               "\n"
                               "BRICK ^\n"
                               "Not yet.\n"
                               "\n"
                               "@McCoy\n"
                               "Who's there?\n"
                               "\n"
                               "!CUT TO:\n"
                               "\n"
                               "!JOHN\n"
                               "stands alone.\n"
                               "\n"
                               "CUT TO:\n"
                               "\n"
                               ".FLASHBACK\n"
                               "\n"
                               "> Fade out\n"
                               "\n"
                               "===\n"
                               "\n"
                               "## Act Two\n"
                               "\n"
                               "ext. roof - day\n"
                               "\n"
                               "@int. car\n"
                               "Says the car.\n"
                               "\n"
                               ">THE END<\n";

} // namespace

TEST(Fountain, ParseCases)
{
    struct Case
    {
        const char *name;
        const char *text;
        Elements expected;
    };
    const Case cases[] = {
        { "empty text", "", {} },
        { "blank lines only", "\n  \n\t\n", {} },
        { "title line without any blank line is body", "Title: X\nINT. HOUSE - DAY",
            { A("Title: X\nINT. HOUSE - DAY") } },
        { "title page is skipped", "Title: X\n  more\nAuthor: Y\n\nINT. HOUSE - DAY", { H("INT. HOUSE - DAY") } },
        { "lower-case title key", "title: X\n\nBoom.", { A("Boom.") } },
        { "heading with a colon opens no title page", "INT. HOUSE: NIGHT\n\nJOHN\nHi.",
            { H("INT. HOUSE: NIGHT"), C("JOHN"), D("Hi.") } },
        { "headings", "INT. KITCHEN - DAY\n\nint. kitchen - day\n\nI/E CAR - DAY\n\nEST. CITY\n\nINT./EXT. CAR",
            { H("INT. KITCHEN - DAY"), H("int. kitchen - day"), H("I/E CAR - DAY"), H("EST. CITY"),
                H("INT./EXT. CAR") } },
        { "INTERIOR is no heading prefix", "INTERIOR KITCHEN", { A("INTERIOR KITCHEN") } },
        { "forced heading", ".FLASHBACK", { H("FLASHBACK") } },
        { "an ellipsis is no heading", "...", { A("...") } },
        { "a lone dot is no heading", ".", { A(".") } },
        { "transition", "CUT TO:", { T("CUT TO:") } },
        { "forced action", "!CUT TO:", { A("CUT TO:") } },
        { "transition rule comes before the cue", "@GO TO:\nHello", { T("@GO TO:"), A("Hello") } },
        { "single-line element never takes the next line", "CUT TO:\nmore text", { T("CUT TO:"), A("more text") } },
        { "cue with dialogue", "JOHN\nHello there.", { C("JOHN"), D("Hello there.") } },
        { "cue followed by a blank line is action", "JOHN\n\nHello", { A("JOHN"), A("Hello") } },
        { "cue at the end is action", "JOHN", { A("JOHN") } },
        { "forced cue", "@McCoy\nHi", { C("McCoy"), D("Hi") } },
        { "dual speech", "BRICK ^\nYes.\n(beat)\nNo.",
            { C("BRICK", true), D("Yes.", true), P("(beat)", true), D("No.", true) } },
        { "dual without a space", "STEEL^\nNo.", { C("STEEL", true), D("No.", true) } },
        { "speech lines are elements of their own", "JOHN (V.O.)\n  (beat)  \nOne.\nTwo.\n===",
            { C("JOHN (V.O.)"), P("(beat)"), D("One."), D("Two."), D("===") } },
        { "mixed-case line is no cue", "John\nHello", { A("John\nHello") } },
        { "section", "## Act Two", { S(2, "Act Two") } },
        { "section without text", "#", { S(1, "") } },
        { "page break", "===", { PB() } },
        { "two equals signs are a synopsis", "==", { Syn("=") } },
        { "synopsis", "= Sets up the heist", { Syn("Sets up the heist") } },
        { "centered", ">THE END<", { Ctr("THE END") } },
        { "forced transition", "> Fade out", { T("Fade out") } },
        { "action keeps an inner heading and its whitespace", "She runs.\nINT. HOUSE - DAY\n  and stops.  ",
            { A("She runs.\nINT. HOUSE - DAY\n  and stops.  ") } },
        { "forced action drops the mark and its whitespace", "  !JOHN\nHello", { A("JOHN\nHello") } },
        { "carriage returns", "INT. HOUSE\r\n\r\nJOHN\r\nHi\r\n", { H("INT. HOUSE"), C("JOHN"), D("Hi") } },
        { "carriage returns leave no trace in action", "She runs.\r\nHe stops.\r\n\r\nOld Mac.\rLines.\r",
            { A("She runs.\nHe stops."), A("Old Mac.\nLines.") } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseFountain(QString::fromUtf8(c.text)), c.expected) << c.name;
}

TEST(Fountain, TitlePageCases)
{
    struct Case
    {
        const char *name;
        const char *text;
        FountainTitlePage expected;
    };
    const Case cases[] = {
        { "key with colons and indented continuation", "Title: Part 2: The Return\n   Extended\nAuthor:  Me \n\nbody",
            { { "Title", "Part 2: The Return Extended" }, { "Author", "Me" } } },
        { "lower-case key", "title: X\n\n", { { "title", "X" } } },
        { "two-word key", "Draft date: 1 May\n\nINT. HOUSE", { { "Draft date", "1 May" } } },
        { "leading blank lines, unindented continuation, later keys unchecked",
            "\n\nTitle: X\nContinued line\nNote: free key\nContact:\n\tme@example.org\n\nbody",
            { { "Title", "X Continued line" }, { "Note", "free key" }, { "Contact", "me@example.org" } } },
        { "heading first", "INT. HOUSE: NIGHT\n\nx", {} },
        { "unknown first key", "Scene: one\n\nx", {} },
        { "no blank line anywhere", "Title: X\nAuthor: Y", {} },
        { "empty text", "", {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseFountainTitlePage(QString::fromUtf8(c.text)), c.expected) << c.name;
}

TEST(Fountain, WriteCases)
{
    struct Case
    {
        const char *name;
        Elements elements;
        const char *expected;
    };
    const Case cases[] = {
        { "nothing", {}, "" },
        { "no blank line inside a speech, one between speeches",
            { C("JOHN"), P("(beat)"), D("Hi."), C("MARY"), D("Bye.") }, "JOHN\n(beat)\nHi.\n\nMARY\nBye." },
        { "headings", { H("INT. HOUSE"), H("FLASHBACK") }, "INT. HOUSE\n\n.FLASHBACK" },
        { "actions that need the mark",
            { A("Plain."), A("CUT TO:"), A("JOHN\nstands."), A("= not a synopsis"), A("INT. HOUSE") },
            "Plain.\n\n!CUT TO:\n\n!JOHN\nstands.\n\n!= not a synopsis\n\n!INT. HOUSE" },
        { "upper-case action alone needs no mark", { H("INT. A"), A("BANG!") }, "INT. A\n\nBANG!" },
        { "cues", { C("McCoy"), D("Hi"), C("BRICK", true), D("Yes", true) }, "@McCoy\nHi\n\nBRICK ^\nYes" },
        { "cue that would read as a heading or a mark keeps its @",
            { C("INT. CAR"), D("Vroom."), C("!BANG"), D("Ow.") }, "@INT. CAR\nVroom.\n\n@!BANG\nOw." },
        { "transitions", { T("CUT TO:"), T("Fade out") }, "CUT TO:\n\n> Fade out" },
        { "centered, sections, synopsis, page break", { Ctr("THE END"), S(3, "Deep"), S(0, "Flat"), Syn("x"), PB() },
            "> THE END <\n\n### Deep\n\n# Flat\n\n= x\n\n===" },
        { "first action that reads as a title entry is forced", { A("Notes: bring the gun"), H("INT. HOUSE") },
            "!Notes: bring the gun\n\nINT. HOUSE" },
        { "first cue that reads as a title entry is forced", { C("DATE:"), D("Tonight.") }, "@DATE:\nTonight." },
    };
    for (const Case &c : cases)
        EXPECT_EQ(writeFountain(c.elements), QString::fromUtf8(c.expected)) << c.name;
}

// Reading what the writer wrote gives the elements back, and tidying is
// stable, on scripts that use every kind and mark.
TEST(Fountain, WriteReadsBackAndTidyIsStable)
{
    const char *const scripts[] = {
        FullScript,
        "",
        "Title: Only a title page\n\n",
        "INT. HOUSE - DAY\n\nJOHN\nHello.\n\nMARY ^\n(softly)\nHi.",
        "Notes: first action looks like a title entry\nwithout a blank line",
        "Title: T\n\nAuthor: looks like a title entry, but is body\n\nINT. HOUSE",
        "Title: T\n\n@Contact: the cue\nSays this.\n\n> Date: go to\n\nMore.",
        "@int. car\nVroom.\n\n@!bang\nOw.\n\n!\tNAME\n  indented second line",
        "\n\n\nShe runs.\nINT. HOUSE - DAY\n  and stops.\n\n\n\n#### Deep\n\n==\n\n===\n\n===",
    };
    for (const char *script : scripts) {
        const QString text = QString::fromUtf8(script);
        const Elements elements = parseFountain(text);
        EXPECT_EQ(parseFountain(writeFountain(elements)), elements) << script;
        const QString tidied = tidyFountain(text);
        EXPECT_EQ(tidyFountain(tidied), tidied) << script;
        EXPECT_EQ(parseFountainTitlePage(tidied), parseFountainTitlePage(text)) << script;
    }
}

TEST(Fountain, TidyCases)
{
    struct Case
    {
        const char *name;
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
        { "title page kept, headings, cues and transitions upper-cased",
            "Title:  X\n\n\nint. house - day\n\n@mccoy (v.o.)\nhi there\n\n> fade out\n\n>the end<",
            "Title:  X\n\nINT. HOUSE - DAY\n\nMCCOY (V.O.)\nhi there\n\n> FADE OUT\n\n> the end <" },
        { "blank lines normalised", "\n\n.flashback\n\n\n\nShe runs.\n\n", ".FLASHBACK\n\nShe runs." },
        { "empty text", "", "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(tidyFountain(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.name;
}

TEST(Fountain, CycleLineKind)
{
    struct Case
    {
        const char *line;
        bool forward;
        const char *expected;
    };
    const Case cases[] = {
        { "Kitchen", true, ".Kitchen" },
        { "Kitchen", false, "> Kitchen" },
        { ".Kitchen", true, "@Kitchen" },
        { ".Kitchen", false, "Kitchen" },
        // An upper-case cue that would read back as a heading keeps its "@",
        // so that Tab moves on instead of standing still.
        { "INT. HOUSE", true, "@INT. HOUSE" },
        { "@INT. HOUSE", true, "> INT. HOUSE" },
        { "BOB", true, ".BOB" },
        { "@Bob", true, "> Bob" },
        { "@BOB", false, ".BOB" },
        { "CUT TO:", true, "!CUT TO:" },
        { "CUT TO:", false, "@CUT TO:" },
        { "> fade", true, "fade" },
        { "!INT. HOUSE", true, "INT. HOUSE" },
        { "  spaced  ", true, ".spaced" },
        { ">THE END<", true, ".>THE END<" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(cycleFountainLineKind(QString::fromUtf8(c.line), c.forward), QString::fromUtf8(c.expected))
            << c.line << (c.forward ? " forward" : " backward");
}

TEST(Fountain, LineTests)
{
    EXPECT_TRUE(isUpperCaseLine(QStringLiteral("JOHN (V.O.)")));
    EXPECT_TRUE(isUpperCaseLine(QStringLiteral("ÉLODIE 2")));
    EXPECT_FALSE(isUpperCaseLine(QStringLiteral("123 ...")));
    EXPECT_FALSE(isUpperCaseLine(QString()));
    EXPECT_FALSE(isUpperCaseLine(QStringLiteral("JOHN (cont'd)")));
    EXPECT_TRUE(isFountainTitleKey(QStringLiteral(" DRAFT Date ")));
    EXPECT_FALSE(isFountainTitleKey(QStringLiteral("draftdate")));
    EXPECT_FALSE(isTransitionLine(QStringLiteral("Cut to:")));
    EXPECT_FALSE(isTransitionLine(QStringLiteral("CUT TO")));
    EXPECT_TRUE(isFountainPageBreak(QStringLiteral("=====")));
    EXPECT_FALSE(isFountainPageBreak(QStringLiteral("== =")));
    EXPECT_EQ(characterBaseName(QStringLiteral("JOHN (V.O.) (CONT'D)")), QStringLiteral("JOHN (V.O.)"));
    EXPECT_EQ(characterBaseName(QStringLiteral("  JOHN (V.O.)  ")), QStringLiteral("JOHN"));
    EXPECT_EQ(characterBaseName(QStringLiteral("(V.O.)")), QString());
}

TEST(ScreenplayRevisions, Cases)
{
    struct Case
    {
        const char *name;
        Elements current;
        Elements baseline;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        { "empty baseline marks nothing", { H("INT. A"), A("x") }, {}, { false, false } },
        { "both empty", {}, {}, {} },
        { "unchanged", { H("INT. A"), A("x") }, { H("INT. A"), A("x") }, { false, false } },
        { "inserted in the middle", { H("INT. A"), A("new"), A("x") }, { H("INT. A"), A("x") },
            { false, true, false } },
        { "edited", { H("INT. A"), A("y"), A("z") }, { H("INT. A"), A("x"), A("z") }, { false, true, false } },
        { "kind change is an edit", { C("JOHN"), D("Hi") }, { C("JOHN"), P("Hi") }, { false, true } },
        { "dual flag change is an edit", { C("JOHN", true), D("Hi") }, { C("JOHN"), D("Hi") }, { true, false } },
        { "only deleted", { H("INT. A"), A("z") }, { H("INT. A"), A("x"), A("y"), A("z") }, { false, false } },
        { "everything deleted", {}, { A("x") }, {} },
        { "swap keeps one partner", { A("b"), A("a") }, { A("a"), A("b") }, { false, true } },
        { "edits around a kept middle", { A("1"), A("k"), A("2") }, { A("x"), A("k"), A("y") }, { true, false, true } },
        { "insert and delete in one middle", { A("a"), A("n"), A("c"), A("d") }, { A("a"), A("b"), A("c"), A("d") },
            { false, true, false, false } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(markScreenplayRevisions(c.current, c.baseline), c.expected) << c.name;
}

// The changed middle is "shared" followed by n-1 new elements against n-1
// old elements followed by "shared": only the table finds the partner.
TEST(ScreenplayRevisions, TableBound)
{
    for (const int n : { 2000, 2001 }) {
        Elements current { A("shared") };
        Elements baseline;
        for (int i = 1; i < n; ++i) {
            current.push_back(
                ScreenplayElement { ScreenplayElementKind::Action, QStringLiteral("new %1").arg(i), false, 1 });
            baseline.push_back(
                ScreenplayElement { ScreenplayElementKind::Action, QStringLiteral("old %1").arg(i), false, 1 });
        }
        baseline.push_back(A("shared"));
        const std::vector<bool> flags = markScreenplayRevisions(current, baseline);
        ASSERT_EQ(flags.size(), size_t(n));
        EXPECT_EQ(flags[0], n == 2001) << n << " × " << n << " cells";
        EXPECT_EQ(std::count(flags.begin() + 1, flags.end(), true), n - 1);
    }
}
