/*
 * Exercises the MCP tools that read, apply and assign beat sheets, calling them by name and
 * comparing their exact answers with what the project then holds. A sheet stores a template id and
 * a list of pairs, beat name and document id; the beats themselves come from the template, so a
 * stored pair may name a beat the template lacks. Where a test changes the sheet through a tool,
 * it also looks at the undo stack or at the files in the project's folder. Each table row builds a
 * project of its own, because a successful call alters both the sheet and the undo count.
 */
#include "app/mcp/planning/planningtools.h"
#include "app/planning/beattemplates.h"

#include "core/document/document.h"
#include "core/plot/plotthread.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include "support/mcpdocuments.h"
#include "support/mcpproject.h"

#include <gtest/gtest.h>

using iw::app::mcp::McpToolResult;
using iw::core::plot::BeatAssignment;
using iw::core::plot::BeatSheet;
using iw::test::McpProject;

namespace {

// Scenes Opening, Turn, Hidden (excluded) and Sealed (locked); the
// three-act sheet maps Midpoint to Turn and Climax to Hidden, and keeps a
// stale assignment to a beat it does not have.
void addBeatManuscript(iw::core::project::Project &project)
{
    iw::test::addDocument(project, { u"Opening"_qs });
    auto *turn = iw::test::addDocument(project, { u"Turn"_qs, {}, 1 });
    auto *hidden = iw::test::addDocument(project, { u"Hidden"_qs, {}, 2 });
    hidden->setAiExcluded(true);
    iw::test::addDocument(project, { u"Sealed"_qs, {}, 3 })->setLocked(true);
    // The order matters to the tests below, which pick assignments by index: 0 is Midpoint, 1 is
    // climax, 2 is Catalyst. The lower-case climax is deliberate too: the template's beat is
    // Climax, and reading the sheet does not count the two as the same.
    project.setBeatSheet(BeatSheet { u"three-act"_qs,
        { { u"Midpoint"_qs, turn->id() }, { u"climax"_qs, hidden->id() }, { u"Catalyst"_qs, turn->id() } } });
}

} // namespace

// Reading without a sheet succeeds and answers with a hint, while assigning fails, since there is
// nothing to change.
TEST(BeatSheetTools, WithoutASheetReadingHintsAndAssigningRefuses)
{
    McpProject p;
    const McpToolResult read = p.call(u"get_beat_sheet"_qs);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(
        read.text, u"No beat sheet applied yet. Apply a structure template in the desktop app's Beat Sheet dock."_qs);
    // Midpoint is a beat of a real template, so the missing sheet is the reason for the refusal,
    // not the name.
    const McpToolResult assign = p.call(u"assign_beat"_qs, { { u"beat"_qs, u"Midpoint"_qs } });
    EXPECT_FALSE(assign.ok);
    EXPECT_EQ(assign.text,
        u"No beat sheet is applied yet; apply a structure template in the desktop app's Beat Sheet dock first."_qs);
}

TEST(BeatSheetTools, ReadsFilledExcludedAndUnfilledBeats)
{
    McpProject p(addBeatManuscript);
    const McpToolResult read = p.call(u"get_beat_sheet"_qs);
    ASSERT_TRUE(read.ok);
    // Three pairs are stored but only one beat counts as filled: Midpoint matches exactly, climax
    // differs in case from Climax, and Catalyst is no beat of this template. Beats follow the
    // template's order, and an unfilled one shows its description where a filled one shows its
    // scene.
    EXPECT_EQ(read.text,
        u"## Beat sheet: Three-Act Structure\n"
        "1 of 7 beats filled.\n"
        "- **Setup** (0%): unfilled -- Establish the ordinary world, protagonist, and stakes.\n"
        "- **Inciting Incident** (10%): unfilled -- The event that disrupts the status quo.\n"
        "- **First Plot Point** (25%): unfilled -- The protagonist commits; the end of Act I.\n"
        "- **Midpoint** (50%): 'Turn'\n"
        "- **Second Plot Point** (75%): unfilled -- The low point that launches Act III.\n"
        "- **Climax** (90%): unfilled -- The final confrontation.\n"
        "- **Resolution** (100%): unfilled -- The new normal; loose ends tied."_qs);

    // Assigned in the desktop under the exact title, an excluded scene still
    // fills its beat but is not named.
    BeatSheet sheet = p.project().beatSheet();
    // Added to a copy and set back directly, without a tool or an undo step. The lower-case pair
    // stays in the list, so the count rises from 1 to 2 through the exact title alone.
    sheet.assignments.push_back({ u"Climax"_qs, iw::test::documentTitled(p.project(), u"Hidden"_qs)->id() });
    p.project().setBeatSheet(sheet);
    EXPECT_TRUE(p.call(u"get_beat_sheet"_qs).text.contains(u"2 of 7 beats filled.\n"_qs));
    // The title Hidden must not reach the answer, though the beat counts as filled; naming the
    // scene would reveal a document the user excluded.
    EXPECT_TRUE(p.call(u"get_beat_sheet"_qs).text.contains(u"- **Climax** (90%): (a document excluded from AI)"_qs));
}

TEST(ApplyBeatTemplateTool, FindsByIdOrNameAndKeepsMatchingAssignments)
{
    struct Case
    {
        const char *name;
        QString text;
        bool ok;
        QString answer;
        // Undo steps expected on a newly built project: 1 when the sheet changes, 0 when the call
        // is refused. Applying the current template again still gives 1 in the table, because
        // dropping the stale Catalyst pair is a change.
        int steps;
    };
    const Case cases[] = {
        { "the display name in another case", u"  save the cat!  "_qs, true,
            u"Applied the 'Save the Cat!' beat sheet (15 beats). Map scenes with assign_beat."_qs, 1 },
        { "the applied id again drops the stale assignment", u"THREE-ACT"_qs, true,
            u"Applied the 'Three-Act Structure' beat sheet (7 beats). Map scenes with assign_beat."_qs, 1 },
        { "an unknown template", u"kishotenketsu"_qs, false,
            u"Unknown structure template 'kishotenketsu'. Choose one of: three-act (Three-Act Structure); "
            "heros-journey (The Hero's Journey); save-the-cat (Save the Cat!); snowflake (The Snowflake Method)."_qs,
            0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so the undo count starts at 0 and no row sees the template
        // another one applied.
        McpProject p(addBeatManuscript);
        const McpToolResult result = p.call(u"apply_beat_template"_qs, { { u"template"_qs, c.text } });
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.text, c.answer);
        EXPECT_EQ(p.workspace().undoStack().undoCount(), c.steps);
    }

    McpProject p(addBeatManuscript);
    // A copy, not a reference: it has to keep the old pairs while the call below replaces the
    // sheet.
    const BeatSheet before = p.project().beatSheet();
    ASSERT_TRUE(p.call(u"apply_beat_template"_qs, { { u"template"_qs, u"save-the-cat"_qs } }).ok);
    // Midpoint and Catalyst are Save the Cat! beats too; climax is not.
    EXPECT_EQ(p.project().beatSheet().templateId, u"save-the-cat"_qs);
    // The pairs that survive keep their order and their documents: of indexes 0, 1 and 2, the
    // first and the last remain.
    EXPECT_EQ(p.project().beatSheet().assignments,
        (std::vector<BeatAssignment> { before.assignments[0], before.assignments[2] }));
    // One undo must bring back the template id and the dropped climax pair together, hence the
    // comparison of the whole sheet.
    ASSERT_TRUE(p.call(u"undo_last"_qs).ok);
    EXPECT_EQ(p.project().beatSheet(), before);

    // Once applied with nothing stale, applying again changes and saves nothing.
    ASSERT_TRUE(p.call(u"apply_beat_template"_qs, { { u"template"_qs, u"three-act"_qs } }).ok);
    // Taken after the call above, which drops the stale pair and so adds a step and saves.
    // Recording the count and the files any earlier would blame the repeated call for that change.
    const int steps = p.workspace().undoStack().undoCount();
    const iw::test::FolderBytes files = iw::test::readFolder(p.folder());
    // The repeat gives the display name where the first call gave the id, so recognising the
    // applied template cannot rest on comparing the two texts.
    const McpToolResult again = p.call(u"apply_beat_template"_qs, { { u"template"_qs, u"Three-Act Structure"_qs } });
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.text, u"The 'Three-Act Structure' beat sheet is already applied; nothing changed."_qs);
    EXPECT_EQ(p.workspace().undoStack().undoCount(), steps);
    EXPECT_EQ(iw::test::changedPaths(files, iw::test::readFolder(p.folder())), QStringList());
}

// Beat names are matched without regard to case or outer spaces and answered in the template's
// spelling, while the document's title is echoed as the caller wrote it: 'opening' stays lower
// case. Catalyst is refused although the sheet holds a pair for it, because the template decides
// what is a beat.
TEST(AssignBeatTool, AssignsClearsAndRefuses)
{
    struct Case
    {
        const char *name;
        QJsonObject arguments;
        bool ok;
        QString answer;
    };
    const Case cases[] = {
        { "a new beat in another case", { { u"beat"_qs, u" first plot point "_qs }, { u"document"_qs, u"opening"_qs } },
            true, u"Assigned 'opening' to the 'First Plot Point' beat."_qs },
        { "a locked scene: assigning leaves it untouched",
            { { u"beat"_qs, u"Setup"_qs }, { u"document"_qs, u"Sealed"_qs } }, true,
            u"Assigned 'Sealed' to the 'Setup' beat."_qs },
        { "clearing", { { u"beat"_qs, u"Midpoint"_qs }, { u"document"_qs, u""_qs } }, true,
            u"Cleared the 'Midpoint' beat."_qs },
        { "not a beat", { { u"beat"_qs, u"Catalyst"_qs } }, false,
            u"'Catalyst' is not a beat of the applied template 'Three-Act Structure'. Its beats are: Setup, Inciting "
            "Incident, First Plot Point, Midpoint, Second Plot Point, Climax, Resolution."_qs },
        { "an excluded scene", { { u"beat"_qs, u"Climax"_qs }, { u"document"_qs, u"Hidden"_qs } }, false,
            u"'Hidden' is excluded from AI and cannot be changed."_qs },
        { "no such scene", { { u"beat"_qs, u"Climax"_qs }, { u"document"_qs, u"Epilogue"_qs } }, false,
            u"No document named 'Epilogue' exists."_qs },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        McpProject p(addBeatManuscript);
        const McpToolResult result = p.call(u"assign_beat"_qs, c.arguments);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.text, c.answer);
        // A successful call is exactly one undo step, and a refused one leaves none behind.
        EXPECT_EQ(p.workspace().undoStack().undoCount(), c.ok ? 1 : 0);
    }

    McpProject p(addBeatManuscript);
    ASSERT_TRUE(
        p.call(u"assign_beat"_qs, { { u"beat"_qs, u"first plot point"_qs }, { u"document"_qs, u"Opening"_qs } }).ok);
    // Leaving out the document asks to clear the beat. Setup has no scene here, and the call still
    // succeeds without adding an entry.
    ASSERT_TRUE(p.call(u"assign_beat"_qs, { { u"beat"_qs, u"Setup"_qs } }).ok);
    ASSERT_TRUE(p.call(u"assign_beat"_qs, { { u"beat"_qs, u"MIDPOINT"_qs } }).ok);
    // A cleared beat leaves the sheet, as the Beat Sheet dock clears it; a
    // beat never assigned stays as it was.
    const std::vector<BeatAssignment> &assignments = p.project().beatSheet().assignments;
    // Three pairs at the start, plus First Plot Point, minus Midpoint. The new pair goes to the
    // end, so climax and Catalyst move up to indexes 0 and 1. This must be an ASSERT, as the lines
    // below index the list.
    ASSERT_EQ(assignments.size(), 3u);
    EXPECT_EQ(assignments[0].beatName, u"climax"_qs);
    EXPECT_EQ(assignments[1].beatName, u"Catalyst"_qs);
    // Stored under the template's spelling although the call wrote it in lower case. Reading
    // compares names exactly, so the caller's spelling would leave the beat looking unfilled.
    EXPECT_EQ(assignments[2],
        (BeatAssignment { u"First Plot Point"_qs, iw::test::documentTitled(p.project(), u"Opening"_qs)->id() }));
    EXPECT_TRUE(p.call(u"get_beat_sheet"_qs).text.contains(u"- **Midpoint** (50%): unfilled"_qs));
}

// Outer spaces and case are ignored, for the id as for the display name, but inner spaces count:
// "snow flake" matches neither and gives a null pointer. The ASSERT before each dereference keeps
// a failed lookup from crashing the test program.
TEST(BeatTemplateLookup, ExactIdFirstThenIdOrNameIgnoringCase)
{
    using iw::app::mcp::findBeatTemplateByIdOrName;
    ASSERT_NE(findBeatTemplateByIdOrName(u" HEROS-JOURNEY "_qs), nullptr);
    EXPECT_EQ(findBeatTemplateByIdOrName(u" HEROS-JOURNEY "_qs)->id, u"heros-journey"_qs);
    ASSERT_NE(findBeatTemplateByIdOrName(u"the snowflake method"_qs), nullptr);
    EXPECT_EQ(findBeatTemplateByIdOrName(u"the snowflake method"_qs)->id, u"snowflake"_qs);
    EXPECT_EQ(findBeatTemplateByIdOrName(u"snow flake"_qs), nullptr);
}
