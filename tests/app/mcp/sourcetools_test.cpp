/*
 * Calls the source tools by name through a McpProject and compares their replies with exact text,
 * so a change of wording in a tool fails here. Projects are mostly filled by addLibrary, whose
 * titles, keys and flags are chosen to collide or to be hidden. Table-driven tests run argument
 * sets through one tool, while the longer checks read the project or its undo stack afterwards to
 * confirm what a call stored. A refusal is expected to leave the undo stack as it was.
 */
#include "app/mcp/research/sourcetools.h"

#include "core/project/project.h"
#include "core/research/source.h"
#include "core/undo/undostack.h"

#include "support/mcpproject.h"
#include "support/orderedid.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

using iw::app::mcp::McpToolResult;
using iw::core::research::Source;
using iw::core::research::SourceType;
using iw::test::McpProject;

namespace {

// Filled by position in brace lists, so the member order matters. The defaults let a short list
// such as { 4, title } stand for an unkeyed book without fields.
struct SourceSpec
{
    int order;
    QString title;
    QString key = {};
    SourceType type = SourceType::book;
    std::map<QString, QString> fields = {};
};

// The project takes ownership of the source. The returned pointer is not owning and lets a caller
// set flags on the stored object, as addLibrary does for the excluded and locked entries.
Source *addSourceSpec(iw::core::project::Project &project, const SourceSpec &spec)
{
    auto source = std::make_unique<Source>(iw::test::orderedId(spec.order), spec.type, spec.title);
    source->setCitationKey(spec.key);
    source->setFields(spec.fields);
    return static_cast<Source *>(project.addObject(std::move(source)));
}

// Compares titles exactly, including case and spaces, unlike the lookups the tools are expected to
// make. Objects that are not sources are skipped by the cast, and null means no title matched.
Source *sourceTitled(const iw::core::project::Project &project, const QString &title)
{
    for (const auto &[id, object] : project.objects()) {
        auto *source = dynamic_cast<Source *>(object.get());
        if (source && source->title() == title)
            return source;
    }
    return nullptr;
}

// A book and an article with full fields; "Smith2020" is also the title of
// an unkeyed report, so the key must win; two unkeyed "Notes"; an excluded
// "Secret Diary" and a locked "Sealed Letters".
void addLibrary(iw::core::project::Project &project)
{
    addSourceSpec(project,
        { 1, u"The Craft of Fiction"_qs, u"smith2020"_qs, SourceType::book,
            { { u"author"_qs, u"Smith, Jane"_qs }, { u"issued"_qs, u"2020"_qs },
                { u"publisher"_qs, u"Oddlebury Press"_qs } } });
    addSourceSpec(project,
        { 2, u"Voices in the Dark"_qs, u"doe2019"_qs, SourceType::articleJournal,
            { { u"author"_qs, u"Doe, John and Roe, Ann"_qs }, { u"issued"_qs, u"2019"_qs },
                { u"container-title"_qs, u"Story Quarterly"_qs }, { u"volume"_qs, u"12"_qs },
                { u"page"_qs, u"40-58"_qs } } });
    addSourceSpec(project, { 3, u"SMITH2020"_qs, {}, SourceType::report });
    addSourceSpec(project, { 4, u"Notes"_qs });
    // The lower case and trailing space make this differ from "Notes" as stored, yet a lookup for
    // "NOTES" has to match both.
    addSourceSpec(project, { 5, u"notes "_qs });
    addSourceSpec(project, { 6, u"Secret Diary"_qs, u"diary"_qs })->setAiExcluded(true);
    addSourceSpec(project, { 7, u"Sealed Letters"_qs, u"letters"_qs })->setLocked(true);
}

} // namespace

TEST(ListSourcesTool, SortsByTitleAndLeavesExcludedOut)
{
    // A project whose only source is excluded must give the same reply as one with no sources, so
    // the listing does not hint at a hidden entry.
    McpProject empty([](iw::core::project::Project &project) {
        addSourceSpec(project, { 1, u"Secret"_qs })->setAiExcluded(true);
    });
    EXPECT_EQ(empty.call(u"list_sources"_qs).text, u"No sources yet."_qs);

    McpProject p(addLibrary);
    const McpToolResult result = p.call(u"list_sources"_qs);
    ASSERT_TRUE(result.ok);
    const QStringList lines = result.text.split(u'\n');
    // One heading plus six sources: seven were added and the excluded one is left out. The
    // assertion ends the test here on a mismatch, before the indexes below could run past the end
    // of the list.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], u"## Sources (6)"_qs);
    EXPECT_EQ(lines[3], u"- **Sealed Letters** (Book) [letters]"_qs);
    // Without a key there is no bracket, and without fields there is no "--" part.
    EXPECT_EQ(lines[4], u"- **SMITH2020** (Report)"_qs);
    EXPECT_EQ(lines[5], u"- **The Craft of Fiction** (Book) [smith2020] -- author: Smith, Jane; issued: 2020"_qs);
    // Only author and issued are shown, although this source also has a container title, volume
    // and page.
    EXPECT_EQ(lines[6],
        u"- **Voices in the Dark** (Journal Article) [doe2019] -- author: Doe, John and Roe, Ann; issued: 2019"_qs);
}

TEST(AddSourceTool, AddsOneSourceOrImportsBibtexInOneStep)
{
    McpProject p(addLibrary);
    // Covers the clean-up of input: the title is trimmed, the type matches in mixed case, and the
    // number 2001 becomes text. Of the four field members, the blank page value and the blank name
    // are dropped, which leaves the 2 in the reply.
    const McpToolResult one = p.call(u"add_source"_qs,
        { { u"title"_qs, u" Maps of Time "_qs }, { u"type"_qs, u"Article-Journal"_qs },
            { u"citation_key"_qs, u"lee2001"_qs },
            { u"fields"_qs,
                QJsonObject { { u"author"_qs, u"Lee, Kim"_qs }, { u"issued"_qs, 2001 }, { u"page"_qs, u" "_qs },
                    { u" "_qs, u"orphan"_qs } } } });
    ASSERT_TRUE(one.ok) << one.text.toStdString();
    EXPECT_EQ(one.text, u"Added the source 'Maps of Time' (Journal Article) with 2 citation field(s)."_qs);
    const Source *added = sourceTitled(p.project(), u"Maps of Time"_qs);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->fields(),
        (std::map<QString, QString> { { u"author"_qs, u"Lee, Kim"_qs }, { u"issued"_qs, u"2001"_qs } }));

    // When BibTeX text is given the invalid type is not an error. Three entries must make a single
    // undo step, so one undo takes back the whole import.
    McpProject q;
    const McpToolResult imported = q.call(u"add_source"_qs,
        { { u"type"_qs, u"no such type"_qs },
            { u"bibtex"_qs,
                u"@book{a1, title={First}, author={A, B}}\n@article{b2, title={Second}}\n@misc{c3, title={Third}}"_qs } });
    ASSERT_TRUE(imported.ok) << imported.text.toStdString();
    EXPECT_EQ(imported.text, u"Imported 3 source(s) from BibTeX: First; Second; Third."_qs);
    EXPECT_EQ(q.workspace().undoStack().undoCount(), 1);
    EXPECT_EQ(q.workspace().undoStack().undoText(), u"MCP: add source"_qs);
}

TEST(AddSourceTool, RefusesBeforeAnythingIsPushed)
{
    struct Case
    {
        const char *name;
        QJsonObject arguments;
        QString text;
    };
    // Blank BibTeX counts as not given, so the complaint is about the title. The unknown type
    // "Blog" is quoted back in lower case.
    const Case cases[] = {
        { "blank bibtex and no title", { { u"bibtex"_qs, u"   "_qs } },
            u"add_source needs a non-empty \"title\" (or \"bibtex\" text to import)."_qs },
        { "an unknown type", { { u"title"_qs, u"X"_qs }, { u"type"_qs, u"Blog"_qs } },
            u"Unknown source type 'blog'; use one of: book, chapter, article-journal, article-magazine, "
            "article-newspaper, webpage, report, thesis, paper-conference, manuscript, other."_qs },
        { "bibtex without entries", { { u"bibtex"_qs, u"just words"_qs } },
            u"No BibTeX entries could be parsed from the given text."_qs },
    };
    // Shared by the cases on purpose: the undo count must still be 0 after each refusal in turn.
    McpProject p;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const McpToolResult result = p.call(u"add_source"_qs, c.arguments);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
    }
}

TEST(UpdateSourceTool, ChangesWhatIsGivenAndRefusesTheRest)
{
    struct Case
    {
        const char *name;
        QJsonObject arguments;
        bool ok;
        QString text;
    };
    // "Smith2020" fits one source's key and another's title, and the key wins. The field count
    // covers the members as given, so an empty page, a blank name and a URL make 3, whereas
    // add_source counts only what it keeps. Types are matched case-sensitively here, so "Book" is
    // refused and quoted unchanged. An ambiguous title lists its candidates instead of picking
    // one.
    const Case cases[] = {
        { "the key wins over another source's title",
            { { u"source"_qs, u"Smith2020"_qs }, { u"citation_key"_qs, u""_qs } }, true,
            u"Updated the source 'The Craft of Fiction' (citation key)."_qs },
        { "fields merge and count every member",
            { { u"source"_qs, u"doe2019"_qs },
                { u"fields"_qs,
                    QJsonObject {
                        { u"page"_qs, u""_qs }, { u"  "_qs, u"x"_qs }, { u"URL"_qs, u"https://q.example"_qs } } } },
            true, u"Updated the source 'Voices in the Dark' (3 field(s))."_qs },
        { "a type in capitals is refused", { { u"source"_qs, u"doe2019"_qs }, { u"type"_qs, u"Book"_qs } }, false,
            u"Unknown source type 'Book'; use one of: book, chapter, article-journal, article-magazine, "
            "article-newspaper, webpage, report, thesis, paper-conference, manuscript, other."_qs },
        { "only the source", { { u"source"_qs, u"doe2019"_qs } }, false,
            u"update_source changed nothing; provide at least one of new_title, type, citation_key, or fields."_qs },
        { "an empty new title", { { u"source"_qs, u"doe2019"_qs }, { u"new_title"_qs, u" "_qs } }, false,
            u"\"new_title\" must be a non-empty string."_qs },
        { "two unkeyed titles", { { u"source"_qs, u"NOTES"_qs }, { u"new_title"_qs, u"N"_qs } }, false,
            u"'NOTES' matches 2 sources: 'Notes' [no key]; 'notes ' [no key]. Cite by citation key to pick one."_qs },
        { "an excluded source", { { u"source"_qs, u"diary"_qs }, { u"new_title"_qs, u"D"_qs } }, false,
            u"'diary' is excluded from AI and cannot be changed."_qs },
        { "a locked source", { { u"source"_qs, u"letters"_qs }, { u"new_title"_qs, u"L"_qs } }, false,
            u"'Sealed Letters' is locked. Only the person writing it can unlock it, from the app -- there is no tool for "
            "that."_qs },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh library for each case, because a successful update would change what later cases
        // find and add to the undo count.
        McpProject p(addLibrary);
        const McpToolResult result = p.call(u"update_source"_qs, c.arguments);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(p.workspace().undoStack().undoCount(), c.ok ? 1 : 0);
    }

    // The table checks only replies and undo counts, so this call checks the stored result: an
    // empty value removes page, and the number 2020 is kept as the text "2020".
    McpProject p(addLibrary);
    ASSERT_TRUE(p.call(u"update_source"_qs,
                     { { u"source"_qs, u"doe2019"_qs }, { u"type"_qs, u"report"_qs },
                         { u"fields"_qs, QJsonObject { { u"page"_qs, u""_qs }, { u"issued"_qs, 2020 } } } })
                    .ok);
    // Finding it by the old title works because the call changes only type and fields.
    const Source *source = sourceTitled(p.project(), u"Voices in the Dark"_qs);
    EXPECT_EQ(source->sourceType(), SourceType::report);
    EXPECT_FALSE(source->hasField(u"page"));
    EXPECT_EQ(source->field(u"issued"), std::optional<QString>(u"2020"_qs));
}

TEST(CiteTool, FormatsTheThreeStylesAndFindsByKeyBeforeTitle)
{
    McpProject p(addLibrary);
    struct Case
    {
        const char *name;
        QJsonObject arguments;
        bool ok;
        QString text;
    };
    // The locator 42 goes into the in-text part as "p. 42", while the bibliography keeps the
    // stored range 40-58. "Doe, John and Roe, Ann" is split into two people: APA shortens them to
    // initials joined by "&", and Chicago inverts only the first name. An excluded source is
    // reported as not existing, where update_source says that it is excluded. Style names match in
    // any case, and an unknown one is quoted in lower case.
    const Case cases[] = {
        { "apa by default, with a locator", { { u"source"_qs, u"doe2019"_qs }, { u"locator"_qs, u"42"_qs } }, true,
            u"In-text: (Doe & Roe, 2019, p. 42)\nBibliography: Doe, J., & Roe, A. (2019). Voices in the Dark. Story "
            "Quarterly, 12, 40-58."_qs },
        { "mla in capitals, by title", { { u"source"_qs, u"the craft of fiction"_qs }, { u"style"_qs, u"MLA"_qs } },
            true, u"In-text: (Smith)\nBibliography: Smith, Jane. The Craft of Fiction. Oddlebury Press, 2020."_qs },
        { "chicago", { { u"source"_qs, u"doe2019"_qs }, { u"style"_qs, u"chicago"_qs } }, true,
            u"In-text: (Doe and Roe 2019)\nBibliography: Doe, John, and Ann Roe. 2019. \u201cVoices in the Dark.\u201d Story "
            "Quarterly 12: 40-58."_qs },
        { "the key before another source's title", { { u"source"_qs, u"smith2020"_qs }, { u"style"_qs, u"mla"_qs } },
            true, u"In-text: (Smith)\nBibliography: Smith, Jane. The Craft of Fiction. Oddlebury Press, 2020."_qs },
        { "an excluded source reads as absent", { { u"source"_qs, u"diary"_qs } }, false,
            u"No source titled or keyed 'diary' exists."_qs },
        { "an unknown style", { { u"source"_qs, u"doe2019"_qs }, { u"style"_qs, u"Harvard"_qs } }, false,
            u"Unknown citation style 'harvard'; use apa, mla, or chicago."_qs },
        { "no source", {}, false, u"cite needs \"source\" (a title or citation key)."_qs },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const McpToolResult result = p.call(u"cite"_qs, c.arguments);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.text, c.text);
    }
}
