/*
 * Checks how a project's documents become one manuscript. CompileProject builds a small document
 * tree with restricted scenes, embeds, footnotes and a parent loop. collectManuscriptSections
 * walks it under CompileOptions, which set the root, audience, synopses and embeds, and returns
 * sections whose levels and bodies are ready for joining. renderManuscriptMarkdown and
 * renderManuscriptHtmlPage then turn such sections into text. The later tests make their own small
 * projects or sections, so that numbering and rendering can be checked apart from the tree.
 */
#include "app/publishing/manuscriptcompile.h"
#include "publishingfixtures.h"
#include "support/appfixture.h"

#include <gtest/gtest.h>

using namespace iw::app::publishing;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::document::Footnote;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::test::addManuscriptDocument;
using iw::test::manuscriptSection;
using iw::test::orderedId;

namespace {

// Part One
//   Arrival (footnotes, embeds of a visible and a hidden entity and of nothing)
//   Hidden scene (editors only)
//     Under hidden
//   Field notes (a note)
// Part Two (synopsis of spaces, empty body)
// and, unreachable from the top, Loop A <-> Loop B.
class CompileProject : public ::testing::Test
{
protected:
    // The numbers passed to addManuscriptDocument are the document's id, its parent's id (0 for
    // the top) and its place among its siblings. The expected outlines below follow from them.
    void SetUp() override
    {
        iw::test::ensureApplication();
        Document *partOne
            = addManuscriptDocument(project, 1, 0, 0, QStringLiteral("Part One"), QStringLiteral("The tide turned."));
        // The blank line inside the synopsis is there to show that a quote continues across it
        // instead of breaking in two.
        partOne->setSynopsis(QStringLiteral("Line one\n\nLine three"));
        // [^a] has a definition and [^zz] has none. The three embeds cover an entity open to
        // everyone, one restricted to editors, and a name that matches nothing.
        Document *arrival = addManuscriptDocument(project, 2, 1, 0, QStringLiteral("Arrival"),
            QStringLiteral("She came by boat.[^a] And left.[^zz]\n\n![[Mira]]\n\n![[Secret Lore]]\n\n![[Nowhere]]"));
        arrival->setSynopsis(QStringLiteral("  She arrives.  "));
        // The unused note stands first, so numbering by definition would give "a" the number 2.
        // The tests expect 1, because numbers follow the references in the text.
        arrival->setFootnotes({ Footnote { QStringLiteral("b"), QStringLiteral("Unused."), false },
            Footnote { QStringLiteral("a"), QStringLiteral("The ferry."), false } });
        addManuscriptDocument(project, 3, 1, 1, QStringLiteral("Hidden scene"), QStringLiteral("Secret."))
            ->setAudiences({ QStringLiteral("editors") });
        // This document carries no audience of its own; what hides it from readers is its parent.
        addManuscriptDocument(project, 4, 3, 0, QStringLiteral("Under hidden"), QStringLiteral("Also secret."));
        addManuscriptDocument(
            project, 5, 1, 2, QStringLiteral("Field notes"), QStringLiteral("A note."), DocumentKind::note);
        addManuscriptDocument(project, 6, 0, 1, QStringLiteral("Part Two"))->setSynopsis(QStringLiteral("   "));
        // Each of the two names the other as parent, so a walk from the top never meets them, and
        // a walk starting at one would run forever without a guard.
        addManuscriptDocument(project, 7, 8, 0, QStringLiteral("Loop A"), QStringLiteral("A."));
        addManuscriptDocument(project, 8, 7, 0, QStringLiteral("Loop B"), QStringLiteral("B."));
        project.addObject(std::make_unique<Entity>(orderedId(20), CategoryId(), QStringLiteral("Mira")));
        project.addObject(std::make_unique<Entity>(orderedId(21), CategoryId(), QStringLiteral("Secret Lore")))
            ->setAudiences({ QStringLiteral("editors") });
    }

    // GoogleTest creates a new fixture object for each test, so changes to the project do not
    // carry over.
    Project project;
};

struct Outline
{
    int level;
    const char *title;
};

TEST_F(CompileProject, SelectsDocumentsInReadingOrder)
{
    struct Case
    {
        const char *name;
        ContentId root;
        QString audience;
        std::vector<Outline> expected;
    };
    // An empty root means the whole manuscript and an empty audience means no filter, not an
    // audience that may see nothing. Levels count from the chosen root: "Under hidden" is 3 in the
    // full tree but 2 when its parent is the root. A root that is hidden, is not a document or
    // does not exist gives an empty list rather than a fallback to everything.
    const Case cases[] = {
        { "whole manuscript, everyone", ContentId(), QString(),
            { { 1, "Part One" }, { 2, "Arrival" }, { 2, "Hidden scene" }, { 3, "Under hidden" }, { 2, "Field notes" },
                { 1, "Part Two" } } },
        { "hidden parent takes its visible child", ContentId(), QStringLiteral("readers"),
            { { 1, "Part One" }, { 2, "Arrival" }, { 2, "Field notes" }, { 1, "Part Two" } } },
        { "audience that may see it", ContentId(), QStringLiteral("editors"),
            { { 1, "Part One" }, { 2, "Arrival" }, { 2, "Hidden scene" }, { 3, "Under hidden" }, { 2, "Field notes" },
                { 1, "Part Two" } } },
        { "chapter as root is level 1", orderedId(3), QString(), { { 1, "Hidden scene" }, { 2, "Under hidden" } } },
        { "root hidden from the audience", orderedId(3), QStringLiteral("readers"), {} },
        { "root naming an entity", orderedId(20), QString(), {} },
        { "root naming nothing", orderedId(99), QString(), {} },
        { "parent loop walked once", orderedId(7), QString(), { { 1, "Loop A" }, { 2, "Loop B" } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CompileOptions options;
        options.rootId = c.root;
        options.audience = c.audience;
        const std::vector<ManuscriptSection> sections = collectManuscriptSections(project, options);
        // Stops before the loop, which indexes both lists with one counter.
        ASSERT_EQ(sections.size(), c.expected.size());
        for (size_t i = 0; i < sections.size(); ++i) {
            EXPECT_EQ(sections[i].level, c.expected[i].level) << i;
            EXPECT_EQ(sections[i].title, QString::fromUtf8(c.expected[i].title)) << i;
        }
    }
}

TEST_F(CompileProject, OutlineListsTheWholeTreeWithoutFilter)
{
    // This call takes no options, so the restricted scene and its child appear with the same
    // levels as in an unfiltered compile. The loop documents stay out here as well.
    const std::vector<ManuscriptOutlineEntry> outline = listManuscriptDocuments(project);
    const std::vector<ManuscriptOutlineEntry> expected = {
        { orderedId(1), 1, QStringLiteral("Part One") },
        { orderedId(2), 2, QStringLiteral("Arrival") },
        { orderedId(3), 2, QStringLiteral("Hidden scene") },
        { orderedId(4), 3, QStringLiteral("Under hidden") },
        { orderedId(5), 2, QStringLiteral("Field notes") },
        { orderedId(6), 1, QStringLiteral("Part Two") },
    };
    EXPECT_EQ(outline, expected);
}

TEST_F(CompileProject, MarkdownManuscriptForAReader)
{
    // All the filters and additions work together here: a restricted audience, quoted synopses and
    // expanded embeds.
    CompileOptions options;
    options.audience = QStringLiteral("readers");
    options.includeSynopses = true;
    options.expandEmbeds = true;
    const QString markdown = renderManuscriptMarkdown(collectManuscriptSections(project, options));
    // "Hidden scene" is gone together with its child. Synopses are trimmed and quoted line by
    // line, so the blank line becomes "> ", and the one made of spaces writes nothing. Mira
    // expands to her name, the restricted entity disappears without a message that would reveal
    // it, and the unknown name leaves a visible notice. [^a] becomes [^1], while [^zz] and the
    // unused note are dropped.
    EXPECT_EQ(markdown,
        QStringLiteral("# Part One\n\n"
                       "> Line one\n"
                       "> \n"
                       "> Line three\n"
                       "\n"
                       "The tide turned.\n\n"
                       "## Arrival\n\n"
                       "> She arrives.\n"
                       "\n"
                       "She came by boat.[^1] And left.\n\n\n\n**Mira**\n\n\n\n\n\n\n\n"
                       "*Unresolved embed: \u201CNowhere\u201D.*\n\n\n"
                       "[^1]: The ferry.\n\n"
                       "## Field notes\n\n"
                       "A note.\n\n"
                       "# Part Two\n\n"))
        << markdown.toStdString();
}

TEST_F(CompileProject, EmbedsStayWithoutExpansionAndSynopsesOnlyWhenAsked)
{
    CompileOptions options;
    // With Arrival as the root there is a single section. Audience, synopses and embeds keep their
    // defaults, which is what this test pins down.
    options.rootId = orderedId(2);
    const std::vector<ManuscriptSection> sections = collectManuscriptSections(project, options);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_TRUE(sections[0].synopsis.isEmpty());
    // Everyone may see everything: no embed is cut, none is expanded.
    EXPECT_EQ(sections[0].markdown,
        QStringLiteral("She came by boat.[^1] And left.\n\n![[Mira]]\n\n![[Secret Lore]]\n\n![[Nowhere]]\n\n"
                       "[^1]: The ferry.\n"));
    // A synopsis would be written as a quote, and nothing else in this text contains ">", so a
    // count of 0 proves that none was written.
    EXPECT_EQ(renderManuscriptMarkdown(sections).count(u'>'), 0);
}

// Every document numbers its own notes ("fn1" in each); joined into one text
// they must not show one another's notes.
TEST(ManuscriptCompile, FootnoteIdsAreUniqueInTheCompile)
{
    iw::test::ensureApplication();
    struct Source
    {
        const char *body;
        std::vector<Footnote> footnotes;
    };
    struct NoteCase
    {
        const char *name;
        std::vector<Source> documents;
        std::vector<QString> sections; // the compiled bodies
    };
    // Lets the table below use plain literals for a note's label and text.
    const auto note = [](const char *id, const char *text) {
        return Footnote { QString::fromUtf8(id), QString::fromUtf8(text), false };
    };
    // The count runs on across documents: the first uses 1, the second 2, the third 3 and 4. In
    // the third, fn2 is referred to first and so gets 3 although fn1 is defined first. In the last
    // case "[^2]" has no definition and must go, not be mistaken for a number the compile handed
    // out itself.
    const NoteCase cases[] = {
        { "fn1 in each document",
            { { "One[^fn1].", { note("fn1", "First note.") } }, { "Two[^fn1].", { note("fn1", "Second note.") } },
                { "Three[^fn2] and[^fn1].", { note("fn1", "Fourth note."), note("fn2", "Third note.") } } },
            { u"One[^1].\n\n[^1]: First note.\n"_qs, u"Two[^2].\n\n[^2]: Second note.\n"_qs,
                u"Three[^3] and[^4].\n\n[^3]: Third note.\n[^4]: Fourth note.\n"_qs } },
        { "a repeated reference keeps one number; an undefined one goes",
            { { "A[^x] b[^x] c[^none].", { note("x", "X.") } }, { "No notes.", {} } },
            { u"A[^1] b[^1] c.\n\n[^1]: X.\n"_qs, u"No notes."_qs } },
        { "a stray number in a body is not taken for a renamed note", { { "Ref[^2] and[^a].", { note("a", "A.") } } },
            { u"Ref and[^1].\n\n[^1]: A.\n"_qs } },
    };
    for (const NoteCase &row : cases) {
        SCOPED_TRACE(row.name);
        Project project;
        int id = 1;
        for (const Source &source : row.documents) {
            // The counter serves as both id and position among the top documents, so the compile
            // follows the order of the table.
            Document *document = addManuscriptDocument(
                project, id, 0, id, QStringLiteral("D%1").arg(id), QString::fromUtf8(source.body));
            document->setFootnotes(source.footnotes);
            ++id;
        }
        std::vector<QString> bodies;
        // Comparing complete bodies also checks where the definitions are placed: each document's
        // notes follow its own text, not the end of the manuscript.
        for (const ManuscriptSection &section : collectManuscriptSections(project, CompileOptions()))
            bodies.push_back(section.markdown);
        EXPECT_EQ(bodies, row.sections);
    }
}

TEST(ManuscriptMarkdown, HeadingsSynopsesAndBodies)
{
    struct Case
    {
        const char *name;
        ManuscriptSection section;
        QString markdown;
    };
    // The heading marks are limited to 1 through 6, so level 9 gives six and level 0 gives one.
    // Bodies are trimmed at both ends and an empty one adds no lines. Titles go out as they are,
    // so Markdown characters in them keep their effect.
    const Case cases[] = {
        { "deep level gets six marks", manuscriptSection(9, QStringLiteral("Deep"), QStringLiteral("x")),
            QStringLiteral("###### Deep\n\nx\n\n") },
        { "level 0 gets one mark", manuscriptSection(0, QStringLiteral("Zero"), QString()),
            QStringLiteral("# Zero\n\n") },
        { "empty title keeps marker and space", manuscriptSection(2, QString(), QStringLiteral("  body  \n")),
            QStringLiteral("## \n\nbody\n\n") },
        { "synopsis of spaces writes nothing",
            manuscriptSection(1, QStringLiteral("T"), QString(), QStringLiteral("  ")), QStringLiteral("# T\n\n") },
        { "title written unescaped", manuscriptSection(1, QStringLiteral("*A* & #1"), QString()),
            QStringLiteral("# *A* & #1\n\n") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(renderManuscriptMarkdown({ c.section }), c.markdown) << c.name;
    // Without sections there is no output at all, not even a line break.
    EXPECT_EQ(renderManuscriptMarkdown({}), QString());
}

TEST(ManuscriptHtmlPage, RendersTheDialectInsideThePage)
{
    // The body mixes an attribute line with a footnote to show that the page is rendered by the
    // project's own Markdown rules. A plain converter would print both as text.
    const QString page = renderManuscriptHtmlPage(QStringLiteral("Tides & Times"),
        { manuscriptSection(
            1, QStringLiteral("One"), QStringLiteral("{.iw align=center}\nCentred.[^n]\n\n[^n]: A note.\n")) });
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html>\n")));
    EXPECT_TRUE(page.contains(QStringLiteral("<title>Tides &amp; Times</title>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h1>One</h1>")));
    // Attribute lines and footnote definitions are the dialect's, not text.
    EXPECT_FALSE(page.contains(QStringLiteral("{.iw")));
    EXPECT_FALSE(page.contains(QStringLiteral("[^n]")));
    // The label "n" turns into the number 1 in the id, although these sections did not pass
    // through the compile step.
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"fn-1\"")));
    // A single manuscript page has no site around it, so the navigation block is left out
    // altogether.
    EXPECT_FALSE(page.contains(QStringLiteral("<nav")));
}

} // namespace
