/*
 * Drives the find_replace tool through an in-memory call on a throwaway project and checks its
 * reply text, the document bodies, the undo stack, the change log and the bytes on disk. Calls
 * that should only list or refuse go through a wrapper that compares the state before and after.
 * Calls that should rewrite are checked for what changed, what was left alone and whether a single
 * undo puts it all back. Reply texts are part of the contract here, so rewording a message in the
 * tool means changing the expectations too.
 */
#include "app/mcp/document/documenttools.h"

#include "core/document/document.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include "support/mcpdocuments.h"
#include "support/mcpproject.h"

#include <gtest/gtest.h>

#include <functional>

using iw::app::mcp::McpToolResult;
using iw::core::document::BodyFormat;
using iw::core::document::Document;
using iw::core::foundation::ContentId;
using iw::test::addDocument;
using iw::test::McpProject;

namespace {

// A title that finds no document yields a marker text instead of a null dereference, so a wrong
// title shows up as a failed comparison and the test carries on.
QString bodyOf(McpProject &p, const QString &title)
{
    const Document *document = iw::test::documentTitled(p.project(), title);
    return document ? document->body() : u"(missing)"_qs;
}

// Runs the call and checks it left the undo stack, the files and the change
// log as they were.
McpToolResult callLeavingNoTrace(McpProject &p, const QJsonObject &arguments)
{
    // All three snapshots have to be taken before the call, as they are the baseline for the
    // checks below it. The checks are EXPECTs, so the result is still returned and the caller can
    // test the reply as well.
    const iw::test::FolderBytes before = iw::test::readFolder(p.folder());
    const int steps = p.workspace().undoStack().undoCount();
    const QStringList log = p.log().entries;
    const McpToolResult result = p.call(u"find_replace"_qs, arguments);
    EXPECT_EQ(p.workspace().undoStack().undoCount(), steps);
    EXPECT_EQ(iw::test::changedPaths(before, iw::test::readFolder(p.folder())), QStringList());
    EXPECT_EQ(p.log().entries, log);
    return result;
}

// The letter's rich text, set on the open project and saved.
void giveLetterHtml(McpProject &p)
{
    // Saving matters: tests that compare the folder take their snapshot after this helper, so the
    // letter's own change is already on disk and is not mistaken for a write by the tool. A failed
    // ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(iw::test::giveHtmlBody(p.project(), u"Letter"_qs, u"<p>Dear cat</p>"_qs), nullptr);
    ASSERT_TRUE(p.workspace().save().ok());
}

// Three Markdown scenes, a rich-text letter, a locked scene and a scene whose
// chapter is excluded from AI, all mentioning a cat.
struct Manuscript
{
    // Filled in by operator() while the project is being built. Tests pass the object with
    // std::ref so that the ids land in their own instance and not in a copy.
    ContentId one, two, three, letter, sealed, hiddenScene;

    void operator()(iw::core::project::Project &project)
    {
        // With a case-insensitive search for "cat" the visible matches are One 2, Two 1, Three 1,
        // Letter 1 and Sealed 1: 6 matches in 5 documents. The expected counts in the tests rest
        // on these bodies, so changing a text here changes those numbers.
        one = addDocument(project, { u"One"_qs, {}, 0, u"The cat sat. cat!"_qs })->id();
        two = addDocument(project, { u"Two"_qs, {}, 1, u"a cat"_qs })->id();
        three = addDocument(project, { u"Three"_qs, {}, 2, u"CAT"_qs })->id();
        // Created without a body; giveLetterHtml supplies the text, so the letter counts as a
        // match only after that helper has run.
        letter = addDocument(project, { u"Letter"_qs, {}, 3 })->id();
        Document *locked = addDocument(project, { u"Sealed"_qs, {}, 4, u"cat"_qs });
        locked->setLocked(true);
        sealed = locked->id();
        // Only the chapter carries the exclusion flag. The scene below it has none of its own, so
        // it stays out of the results only if the tool looks at a document's ancestors. The
        // chapter's body has no "cat", which keeps it from matching by itself.
        Document *vault = addDocument(project, { u"Vault"_qs, {}, 5, u"no pets"_qs });
        vault->setAiExcluded(true);
        hiddenScene = addDocument(project, { u"Hidden Scene"_qs, vault->id(), 0, u"cat"_qs })->id();
    }
};

} // namespace

TEST(FindReplaceTool, ListingCutsLinesAndCountsEveryDocument)
{
    // The two lines sit on either side of the length limit. This one has 4 + 117 = 121 characters
    // and is cut to 117 plus three dots, 120 in all; the next has 4 + 116 = 120 and is shown
    // whole.
    const QString longLine = u"cat "_qs + QString(117, u'x');
    const QString fullLine = u"cat "_qs + QString(116, u'y');
    McpProject p([&](iw::core::project::Project &project) {
        // Five matching lines against a display limit of three: the first three are printed, the
        // third without its surrounding spaces, and the rest become "...and 2 more". The document
        // after it has exactly three matches and so must get no such line.
        addDocument(project, { u"Many"_qs, {}, 0, u"cat 1\ncat 2\n  cat 3  \ncat 4\ncat 5"_qs });
        addDocument(project, { u"Three"_qs, {}, 1, u"cat a\ncat b\ncat c"_qs });
        addDocument(project, { u"Long"_qs, {}, 2, u"intro\n"_qs + longLine });
        addDocument(project, { u"Full"_qs, {}, 3, fullLine + u"\nend"_qs });
        addDocument(project, { u"Dog"_qs, {}, 4, u"no match"_qs });
    });
    const McpToolResult result = callLeavingNoTrace(p, { { u"find"_qs, u"CAT"_qs } });
    ASSERT_TRUE(result.ok);
    // The total of 10 is 5 + 3 + 1 + 1, so matches that are not printed still count. Dog has no
    // match and is missing from both the list and the document count. For Long and Full only the
    // matching line is shown, not "intro" or "end".
    EXPECT_EQ(result.text,
        u"Found 10 match(es) in 4 document(s):\n"
        "**Many** (5 match(es))\n  - cat 1\n  - cat 2\n  - cat 3\n  - ...and 2 more\n"
        "**Three** (3 match(es))\n  - cat a\n  - cat b\n  - cat c\n"
        "**Long** (1 match(es))\n  - "_qs
            + longLine.left(117) + u"...\n**Full** (1 match(es))\n  - "_qs + fullLine);
    EXPECT_EQ(callLeavingNoTrace(p, { { u"find"_qs, u"zebra"_qs } }).text, u"No matches for 'zebra'."_qs);
}

TEST(FindReplaceTool, ListingsAndRefusalsChangeNothing)
{
    // One project serves all the cases below. That works only because none of them may alter it;
    // each call is compared with a fresh snapshot.
    Manuscript m;
    McpProject p(std::ref(m));
    giveLetterHtml(p);
    struct ModeCase
    {
        const char *name;
        // Sent to the tool unchanged.
        QJsonObject arguments;
        bool ok;
        // Compared as a prefix, because some replies go on with a list of matches or with the
        // regex engine's own error text.
        QString startsWith;
    };
    const QString dryRunRefusal = u"\"dry_run\" must be true or false. Refusing rather than guessing: the wrong "
                                  "direction here rewrites the manuscript when a preview was asked for."_qs;
    const QJsonObject find { { u"find"_qs, u"cat"_qs }, { u"replace"_qs, u"dog"_qs } };
    // Takes the object by value, so each case gets its own extended copy and the shared base
    // arguments stay as they are.
    const auto plus = [](QJsonObject arguments, const QString &key, const QJsonValue &value) {
        arguments.insert(key, value);
        return arguments;
    };
    // A call lists when "replace" is absent, even with dry_run false, or when dry_run is true; the
    // text "yes" counts as true. A null or unknown dry_run is refused, but an empty "find" is
    // reported first. Matches found only in rich text make the call fail, while matches found only
    // in a locked document are a success that changed nothing. Naming the excluded scene as scope
    // gives the same answer as a search without matches.
    const ModeCase cases[] = {
        { "no replace", { { u"find"_qs, u"cat"_qs } }, true, u"Found 6 match(es) in 5 document(s):"_qs },
        { "dry_run false without replace", { { u"find"_qs, u"cat"_qs }, { u"dry_run"_qs, false } }, true,
            u"Found 6 match(es)"_qs },
        { "dry_run true with replace", plus(find, u"dry_run"_qs, true), true, u"Found 6 match(es)"_qs },
        { "dry_run as the text yes", plus(find, u"dry_run"_qs, u"yes"_qs), true, u"Found 6 match(es)"_qs },
        { "dry_run null", plus(find, u"dry_run"_qs, QJsonValue::Null), false, dryRunRefusal },
        { "dry_run a text that is no truth word", plus(find, u"dry_run"_qs, u"preview"_qs), false, dryRunRefusal },
        { "empty find before an unreadable dry_run", { { u"find"_qs, QString() }, { u"dry_run"_qs, u"?"_qs } }, false,
            u"find_replace needs non-empty \"find\" text."_qs },
        { "invalid pattern", { { u"find"_qs, u"(cat"_qs }, { u"regex"_qs, true }, { u"replace"_qs, u"x"_qs } }, false,
            u"'(cat' is not a valid regular expression: "_qs },
        { "unknown scope", plus(find, u"scope"_qs, u"Nowhere"_qs), false, u"No document titled 'Nowhere' exists."_qs },
        { "scope below an excluded chapter", plus(find, u"scope"_qs, u"Hidden Scene"_qs), true,
            u"No matches for 'cat'; nothing changed."_qs },
        { "listing in a scope below an excluded chapter",
            { { u"find"_qs, u"cat"_qs }, { u"scope"_qs, u"Hidden Scene"_qs } }, true, u"No matches for 'cat'."_qs },
        { "matches only in rich text", plus(find, u"scope"_qs, u"Letter"_qs), false,
            u"All 1 match(es) of 'cat' are in rich-text document(s) ('Letter' (1 match(es))), which cannot be "
            "rewritten by pattern safely; nothing was changed. Replace those bodies wholesale with update_document "
            "instead."_qs },
        { "matches only in a locked document", plus(find, u"scope"_qs, u"Sealed"_qs), true,
            u"Nothing changed. 1 match(es) in locked document(s) were left alone: 'Sealed' (1 match(es)). Only the "
            "person writing them can unlock them, from the app."_qs },
        { "a replacement without matches", { { u"find"_qs, u"zebra"_qs }, { u"replace"_qs, u"x"_qs } }, true,
            u"No matches for 'zebra'; nothing changed."_qs },
    };
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const McpToolResult result = callLeavingNoTrace(p, c.arguments);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_TRUE(result.text.startsWith(c.startsWith)) << result.text.toStdString();
        // The excluded scene's title must not appear in any reply, not even when the caller named
        // it as the scope.
        EXPECT_FALSE(result.text.contains(u"Hidden Scene"_qs));
    }
}

TEST(FindReplaceTool, ReplacementIsOneStepOverTheMarkdownDocumentsOnly)
{
    Manuscript m;
    McpProject p(std::ref(m));
    giveLetterHtml(p);
    // Taken after the letter was saved, and used twice: to see which files the replacement wrote,
    // and to prove that undo brings back the same bytes.
    const iw::test::FolderBytes before = iw::test::readFolder(p.folder());
    const McpToolResult result
        = p.call(u"find_replace"_qs, { { u"find"_qs, u"cat"_qs }, { u"replace"_qs, u"dog"_qs } });
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    // The 6 visible matches are split by what happened to them: 4 replaced, 1 left in rich text, 1
    // left in a locked document. The match in the excluded scene is not mentioned at all.
    EXPECT_EQ(result.text,
        u"Replaced 4 match(es) of 'cat' across 3 document(s): 'One' (2), 'Two' (1), 'Three' (1). 1 match(es) in "
        "rich-text document(s) were left unchanged: 'Letter' (1 match(es)); replace those bodies wholesale with "
        "update_document. 1 match(es) in locked document(s) were left alone: 'Sealed' (1 match(es)). Only the person "
        "writing them can unlock them, from the app."_qs);
    EXPECT_EQ(bodyOf(p, u"One"_qs), u"The dog sat. dog!"_qs);
    // "CAT" becomes "dog" in lower case: the replacement is inserted as given and does not take on
    // the case of the match.
    EXPECT_EQ(bodyOf(p, u"Three"_qs), u"dog"_qs);
    EXPECT_EQ(bodyOf(p, u"Letter"_qs), u"<p>Dear cat</p>"_qs);
    EXPECT_EQ(bodyOf(p, u"Sealed"_qs), u"cat"_qs);
    EXPECT_EQ(bodyOf(p, u"Hidden Scene"_qs), u"cat"_qs);
    // Three documents changed, yet there is a single undo step, which is what lets one undo_last
    // revert them together.
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 1);
    EXPECT_EQ(p.workspace().undoStack().undoText(), u"MCP: find_replace"_qs);
    // A successful replacement logs exactly one entry, the same text the caller received.
    EXPECT_EQ(p.log().entries, QStringList { result.text });

    // Only the three rewritten documents and the project file were written.
    const QStringList written = iw::test::changedPaths(before, iw::test::readFolder(p.folder()));
    // The two loops check opposite directions: each rewritten document has exactly one changed
    // path containing its id, and no path belongs to anything else. The project file may change
    // but need not.
    for (const ContentId &id : { m.one, m.two, m.three })
        EXPECT_EQ(written.filter(id.toString()).size(), 1) << written.join(u", "_qs).toStdString();
    for (const QString &path : written) {
        EXPECT_TRUE(path == u"project.json" || path.contains(m.one.toString()) || path.contains(m.two.toString())
            || path.contains(m.three.toString()))
            << path.toStdString();
    }

    // Undo has to reach the disk too, not just the open project: the final comparison expects the
    // folder to match the first snapshot, project file included.
    ASSERT_TRUE(p.call(u"undo_last"_qs).ok);
    EXPECT_EQ(bodyOf(p, u"One"_qs), u"The cat sat. cat!"_qs);
    EXPECT_EQ(bodyOf(p, u"Two"_qs), u"a cat"_qs);
    EXPECT_EQ(bodyOf(p, u"Three"_qs), u"CAT"_qs);
    EXPECT_EQ(iw::test::changedPaths(before, iw::test::readFolder(p.folder())), QStringList());
}

TEST(FindReplaceTool, PatternsAndReplacementTemplates)
{
    struct PatternCase
    {
        // Shown by SCOPED_TRACE when a case fails.
        const char *name;
        QString body;
        QJsonObject arguments;
        QString newBody;
    };
    // In "axxbx" the pattern x* also matches the empty text before "a"; skipping such matches
    // leaves "xx" and "x", hence "a-b-". A back-reference without regex has no group to refer to
    // and inserts nothing. A null "replace" still counts as a replacement and deletes, so it does
    // not turn the call into a listing. With regex on, whole_word has no effect, so the "cat"
    // inside "concat" changes as well.
    const PatternCase cases[] = {
        { "back-references swap two words", u"red fox, blue jay"_qs,
            { { u"find"_qs, u"(\\w+) (\\w+)"_qs }, { u"regex"_qs, true }, { u"replace"_qs, u"\\2 \\1"_qs } },
            u"fox red, jay blue"_qs },
        { "a back-reference without regex is empty", u"a cat, a cat"_qs,
            { { u"find"_qs, u"cat"_qs }, { u"replace"_qs, u"\\1"_qs } }, u"a , a "_qs },
        { "a lone backslash is copied", u"x"_qs, { { u"find"_qs, u"x"_qs }, { u"replace"_qs, u"\\"_qs } }, u"\\"_qs },
        { "an empty replacement deletes", u"one cat two"_qs, { { u"find"_qs, u"cat "_qs }, { u"replace"_qs, u""_qs } },
            u"one two"_qs },
        { "a null replacement deletes", u"one cat two"_qs,
            { { u"find"_qs, u" cat"_qs }, { u"replace"_qs, QJsonValue::Null } }, u"one two"_qs },
        { "only non-empty matches of a pattern that can match nothing", u"axxbx"_qs,
            { { u"find"_qs, u"x*"_qs }, { u"regex"_qs, true }, { u"replace"_qs, u"-"_qs } }, u"a-b-"_qs },
        { "whole words", u"concat cat"_qs,
            { { u"find"_qs, u"cat"_qs }, { u"whole_word"_qs, true }, { u"replace"_qs, u"dog"_qs } }, u"concat dog"_qs },
        { "whole_word is ignored with regex", u"concat cat"_qs,
            { { u"find"_qs, u"cat"_qs }, { u"whole_word"_qs, true }, { u"regex"_qs, true },
                { u"replace"_qs, u"dog"_qs } },
            u"condog dog"_qs },
        { "case-sensitive", u"Cat cat"_qs,
            { { u"find"_qs, u"cat"_qs }, { u"case_sensitive"_qs, u"yes"_qs }, { u"replace"_qs, u"dog"_qs } },
            u"Cat dog"_qs },
        { "regex special characters are literal without regex", u"a.b axb"_qs,
            { { u"find"_qs, u"a.b"_qs }, { u"replace"_qs, u"!"_qs } }, u"! axb"_qs },
    };
    for (const PatternCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new project for every case, so each body starts exactly as the table states and no
        // earlier replacement shows through.
        McpProject p([&](iw::core::project::Project &project) {
            addDocument(project, { u"Scene"_qs, {}, 0, c.body });
        });
        const McpToolResult result = p.call(u"find_replace"_qs, c.arguments);
        EXPECT_TRUE(result.ok) << result.text.toStdString();
        EXPECT_EQ(bodyOf(p, u"Scene"_qs), c.newBody);
    }
}
