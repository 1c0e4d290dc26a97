/*
 * Drives the import_file and extract_document_text tools through a project on disk and checks the
 * reply text, the project's objects and the undo history. A test hands McpProject the input files,
 * calls a tool by name with JSON arguments and compares what came back. Where the history is
 * checked, a successful import must be one step, and a refused import or a text extraction none.
 * The reply wording is itself under test, so rewording a tool message means changing the expected
 * texts here.
 */
#include "app/mcp/exchange/exportimport.h"

#include "app/publishing/docxwriter.h"
#include "app/publishing/manuscriptcompile.h"
#include "core/document/document.h"
#include "core/document/manuscripttree.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/undo/undostack.h"

#include "import/importtesting.h"
#include "support/mcpdocuments.h"
#include "support/mcpproject.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <set>

using iw::app::mcp::McpToolResult;
using iw::core::document::Document;
using iw::core::foundation::ContentId;
using iw::test::addDocument;
using iw::test::McpProject;

namespace {

using ImportFiles = std::map<QString, QByteArray>;

// Snapshots the ids so that two moments can be compared as whole sets. This catches an object
// swapped for another, which comparing counts alone would miss.
std::set<ContentId> objectIds(McpProject &p)
{
    std::set<ContentId> ids;
    for (const auto &[id, object] : p.project().objects())
        ids.insert(id);
    return ids;
}

// Built with the application's own writer, so no binary file is needed. The two titled sections
// import as 3 documents, the sections and their holder, and extract as two Markdown headings.
QByteArray docxFixture()
{
    std::vector<iw::app::publishing::ManuscriptSection> sections(2);
    sections[0].title = u"Opening"_qs;
    sections[0].markdown = u"First words."_qs;
    sections[1].title = u"Ending"_qs;
    sections[1].markdown = u"Last words."_qs;
    return iw::app::publishing::buildDocx(sections);
}

// The text item's UUID, B2, must match the folder in Files/Data/B2/content.rtf where a case
// supplies the scene's body. The detection cases supply none and still expect success.
QByteArray scrivenerBinder()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScrivenerProject Version=\"2.0\"><Binder>"
           "<BinderItem UUID=\"A1\" Type=\"DraftFolder\"><Title>Draft</Title><Children>"
           "<BinderItem UUID=\"B2\" Type=\"Text\"><Title>Scene</Title></BinderItem>"
           "</Children></BinderItem></Binder></ScrivenerProject>";
}

// The chapter finds its scene through ScID 1, which must equal the scene's ID. The import is
// placed under the project title 'Voyage', not under the file name 'book'.
const QByteArray kYWriter
    = "<?xml version=\"1.0\" encoding=\"utf-8\"?><YWRITER7><PROJECT><Title>Voyage</Title></PROJECT>"
      "<SCENES><SCENE><ID>1</ID><Title>Departure</Title><SceneContent>They sailed.</SceneContent>"
      "</SCENE></SCENES><CHAPTERS><CHAPTER><ID>1</ID><Title>Out</Title><Scenes><ScID>1</ScID>"
      "</Scenes></CHAPTER></CHAPTERS></YWRITER7>";

const QByteArray kBibtex = "@book{tolkien1954, title={The Fellowship}, author={Tolkien, J. R. R.}, year={1954}}\n"
                           "@article{le1968, title={Wizard}, author={Le Guin, Ursula}, journal={Parnassus}}\n";

// The number of objects the success text says were imported.
int reportedCount(const QString &text)
{
    // Anchored at the start, so a later number in the text is not taken for the count. Without a
    // match captured(1) is empty and toInt gives 0, which fails the comparison.
    static const QRegularExpression count(QStringLiteral("^Imported (\\d+) "));
    return count.match(text).captured(1).toInt();
}

} // namespace

// Checks reply, object ids and undo stack against each other, so a format that adds objects
// outside its single undo step, or reports a wrong count, fails here.
TEST(ImportFileTool, EachFormatIsOneStepThatUndoRemovesWhole)
{
    struct Case
    {
        const char *name;
        ImportFiles files;
        QJsonObject arguments;
        QString text; // the start of the success text
    };
    // Counts include the document that holds the imported ones: three scenes parted by *** give 4,
    // two headings give 3. Where the expected text is only 'Imported ', the number is still
    // checked below against the objects added.
    const Case cases[] = {
        { "plain text of three scenes", { { u"in/story.txt"_qs, "One.\n\n***\n\nTwo.\n\n***\n\nThree.\n" } },
            { { u"path"_qs, u"in/story.txt"_qs } },
            u"Imported 4 document(s) from plain text into the manuscript under 'story'."_qs },
        { "Markdown split at headings", { { u"in/notes.md"_qs, "# A\n\nx\n\n# B\n\ny\n" } },
            { { u"path"_qs, u"in/notes.md"_qs }, { u"split"_qs, u"auto"_qs } },
            u"Imported 3 document(s) from plain text into the manuscript under 'notes'."_qs },
        { "HTML split at its shallowest heading",
            { { u"in/page.html"_qs, "<h2>One</h2><p>a</p><h2>Two</h2><p>b</p>" } },
            { { u"path"_qs, u"in/page.html"_qs } },
            u"Imported 3 document(s) from the HTML file into the manuscript under 'page'."_qs },
        { "an Obsidian vault", { { u"in/vault/a.md"_qs, "Alpha [[b]]" }, { u"in/vault/sub/b.md"_qs, "Beta" } },
            { { u"path"_qs, u"in/vault"_qs } }, u"Imported "_qs },
        { "a Notion export", { { u"in/export/Page 0123456789abcdef0123456789abcdef.md"_qs, "# Page\n\nText" } },
            { { u"path"_qs, u"in/export"_qs } }, u"Imported "_qs },
        { "a yWriter project", { { u"in/book.yw7"_qs, kYWriter } }, { { u"path"_qs, u"in/book.yw7"_qs } },
            u"Imported 3 document(s) from the yWriter project into the manuscript under 'Voyage'."_qs },
        { "a Scrivener project",
            { { u"in/Novel.scriv/Novel.scrivx"_qs, scrivenerBinder() },
                { u"in/Novel.scriv/Files/Data/B2/content.rtf"_qs, "{\\rtf1 It began.\\par}" } },
            { { u"path"_qs, u"in/Novel.scriv"_qs } }, u"Imported "_qs },
        { "a Word document", { { u"in/draft.docx"_qs, docxFixture() } }, { { u"path"_qs, u"in/draft.docx"_qs } },
            u"Imported 3 document(s) from the Word document into the manuscript under 'draft'."_qs },
        { "a Manuskript project",
            { { u"in/mk/MANUSKRIPT"_qs, "0.13.0" }, { u"in/mk/outline/0-Arrival.md"_qs, "title: Arrival\n\nCame.\n" },
                { u"in/mk/notes.md"_qs, "stray" } },
            { { u"path"_qs, u"in/mk"_qs } }, u"Imported "_qs },
        { "BibTeX into sources", { { u"in/refs.bib"_qs, kBibtex } }, { { u"path"_qs, u"in/refs.bib"_qs } },
            u"Imported 2 source(s) from BibTeX: The Fellowship; Wizard."_qs },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        McpProject p(iw::test::addToolDocuments, c.files);
        // Taken after the project's own documents exist, so they count neither as imported nor as
        // left over.
        const std::set<ContentId> before = objectIds(p);
        const McpToolResult result = p.call(u"import_file"_qs, c.arguments);
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        EXPECT_TRUE(result.text.startsWith(c.text)) << result.text.toStdString();
        EXPECT_EQ(p.workspace().undoStack().undoCount(), 1);
        EXPECT_EQ(p.workspace().undoStack().undoText(), u"MCP: import file"_qs);
        EXPECT_FALSE(p.workspace().isModified()) << "saved";
        const int added = static_cast<int>(objectIds(p).size() - before.size());
        // With one object the single-step check would prove little; two or more show that several
        // additions were joined into one step.
        EXPECT_GE(added, 2);
        EXPECT_EQ(added, reportedCount(result.text)) << result.text.toStdString();

        ASSERT_TRUE(p.call(u"undo_last"_qs).ok);
        EXPECT_EQ(objectIds(p), before) << "undo leaves no imported object behind";
    }
}

// Kept apart from the other formats because a Python library must produce the input at run time.
// Without that library the test is skipped, not failed.
TEST(ImportFileTool, PdfTextIsImported)
{
    if (!iw::test::systemPythonHas(u"reportlab"_qs))
        GTEST_SKIP() << "python3-reportlab is not installed";
    McpProject p;
    // The script saves straight to in/book.pdf and creates no folder, so the folder must exist
    // first.
    QDir().mkpath(QDir(p.folder()).filePath(u"in"_qs));
    // With python3 -c, sys.argv[0] is '-c', and the path passed after the script arrives as
    // sys.argv[1].
    const QString script = u"import sys\nfrom reportlab.pdfgen import canvas\nc = canvas.Canvas(sys.argv[1])\n"
                           "c.drawString(72, 720, 'Chapter text here')\nc.showPage()\nc.save()\n"_qs;
    ASSERT_EQ(
        iw::test::runTool(u"/usr/bin/python3"_qs, { u"-c"_qs, script, QDir(p.folder()).filePath(u"in/book.pdf"_qs) })
            .exitCode,
        0);
    const McpToolResult result = p.call(u"import_file"_qs, { { u"path"_qs, u"in/book.pdf"_qs } });
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    EXPECT_EQ(result.text, u"Imported 1 document(s) from the PDF into the manuscript under 'book'."_qs);
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 1);
}

// Checks how the importer is chosen when no format is given. The success text names the importer,
// so one phrase from it tells the choices apart.
TEST(ImportFileTool, DetectsWhatAFolderOrFileHolds)
{
    struct Case
    {
        const char *name;
        ImportFiles files;
        QJsonObject arguments;
        QString text; // contained in the result
        bool ok;
    };
    const QByteArray binder = scrivenerBinder();
    // Neighbouring cases differ in one detail to pin a rule. The same page id means a Notion
    // export in lower case but an Obsidian vault in upper case, and the MANUSKRIPT file outranks
    // the notes beside it. A given format is read without regard to case: 'TXT' selects plain text
    // and 'Odt' is echoed as 'odt'.
    const Case cases[] = {
        { "a folder named .scriv", { { u"Novel.scriv/Novel.scrivx"_qs, binder } },
            { { u"path"_qs, u"Novel.scriv"_qs } }, u" from the Scrivener project "_qs, true },
        { "a .scrivx file imports its folder", { { u"proj/Draft.scrivx"_qs, binder } },
            { { u"path"_qs, u"proj/Draft.scrivx"_qs } }, u" from the Scrivener project "_qs, true },
        { "a MANUSKRIPT marker wins over notes",
            { { u"mk/MANUSKRIPT"_qs, "1" }, { u"mk/outline/0-A.md"_qs, "title: A\n\nx\n" }, { u"mk/n.md"_qs, "n" } },
            { { u"path"_qs, u"mk"_qs } }, u" from the Manuskript project "_qs, true },
        { "a page id in a subfolder's name",
            { { u"ex/Notes 0123456789abcdef0123456789abcdef/page.md"_qs, "p" }, { u"ex/other.md"_qs, "o" } },
            { { u"path"_qs, u"ex"_qs } }, u" from the Notion export "_qs, true },
        { "an upper-case page id does not count",
            { { u"ex/Notes 0123456789ABCDEF0123456789ABCDEF/page.md"_qs, "p" }, { u"ex/other.md"_qs, "o" } },
            { { u"path"_qs, u"ex"_qs } }, u" from the Obsidian vault "_qs, true },
        { "notes only in subfolders", { { u"v/a/one.md"_qs, "1" }, { u"v/b/two.md"_qs, "2" } },
            { { u"path"_qs, u"v"_qs } }, u" from the Obsidian vault "_qs, true },
        { "a folder without markers", { { u"plain/readme.txt"_qs, "x" } }, { { u"path"_qs, u"plain"_qs } },
            u"Could not tell what to import from that folder; pass \"format\" (obsidian, notion, manuskript, or "
            "scrivener)."_qs,
            false },
        { "a .markdown file is not detected", { { u"n.markdown"_qs, "# A" } }, { { u"path"_qs, u"n.markdown"_qs } },
            u"Unsupported file type '.markdown'; supported: .txt/.md, .html/.htm, .pdf, .yw7/.yw6, .docx, .scrivx, "
            ".bib (or pass \"format\")."_qs,
            false },
        { "but imports with a format", { { u"n.markdown"_qs, "# A" } },
            { { u"path"_qs, u"n.markdown"_qs }, { u"format"_qs, u"TXT"_qs } }, u" from plain text "_qs, true },
        { "an unknown format", { { u"n.md"_qs, "x" } }, { { u"path"_qs, u"n.md"_qs }, { u"format"_qs, u"Odt"_qs } },
            u"Unknown import format 'odt'; use text, html, pdf, obsidian, ywriter, scrivener, word, notion, "
            "manuskript, or bibtex."_qs,
            false },
        { "an Obsidian format on a folder without notes", { { u"empty/readme.txt"_qs, "x" } },
            { { u"path"_qs, u"empty"_qs }, { u"format"_qs, u"obsidian"_qs } },
            u"No Markdown (.md) pages were found in "_qs, false },
        { "nothing there", {}, { { u"path"_qs, u"missing.md"_qs } }, u"' does not exist."_qs, false },
        { "no path", {}, {}, u"import_file needs \"path\"."_qs, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        McpProject p({}, c.files);
        const McpToolResult result = p.call(u"import_file"_qs, c.arguments);
        EXPECT_EQ(result.ok, c.ok) << result.text.toStdString();
        EXPECT_TRUE(result.text.contains(c.text)) << result.text.toStdString();
        // A refused import must leave no step, or the next undo would be spent on an import that
        // never happened.
        EXPECT_EQ(p.workspace().undoStack().undoCount(), c.ok ? 1 : 0);
    }
}

// A bad split is refused for a file and for a folder alike, but a BibTeX import ignores it, so h9
// passes there. The level may be a number too, hence the QJsonValue.
TEST(ImportFileTool, SplitValues)
{
    struct Case
    {
        const char *name;
        QString path;
        QJsonValue split;
        QString text; // the whole result
    };
    // in/two.md has two level-2 headings: split there it gives 3 documents, the two parts and
    // their holder, while none gives 1. An empty split is an error, unlike leaving the argument
    // out.
    const Case cases[] = {
        { "H2", u"in/two.md"_qs, u"H2"_qs,
            u"Imported 3 document(s) from plain text into the manuscript under 'two'."_qs },
        { "2", u"in/two.md"_qs, 2, u"Imported 3 document(s) from plain text into the manuscript under 'two'."_qs },
        { "none keeps one document", u"in/two.md"_qs, u"none"_qs,
            u"Imported 1 document(s) from plain text into the manuscript under 'two'."_qs },
        { "h7", u"in/two.md"_qs, u"h7"_qs, u"Unknown \"split\" 'h7'; use none, auto, or h1..h6."_qs },
        { "empty", u"in/two.md"_qs, u""_qs, u"Unknown \"split\" ''; use none, auto, or h1..h6."_qs },
        { "full", u"in/two.md"_qs, u"full"_qs, u"Unknown \"split\" 'full'; use none, auto, or h1..h6."_qs },
        { "checked for folders too", u"in/vault"_qs, u"h9"_qs,
            u"Unknown \"split\" 'h9'; use none, auto, or h1..h6."_qs },
        { "not read for BibTeX", u"in/refs.bib"_qs, u"h9"_qs,
            u"Imported 2 source(s) from BibTeX: The Fellowship; Wizard."_qs },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        McpProject p({},
            { { u"in/two.md"_qs, "## A\n\nx\n\n## B\n\ny\n" }, { u"in/vault/a.md"_qs, "a" },
                { u"in/refs.bib"_qs, kBibtex } });
        EXPECT_EQ(p.call(u"import_file"_qs, { { u"path"_qs, c.path }, { u"split"_qs, c.split } }).text, c.text);
    }
}

// Checks how a parent is found by name and where the import lands. The match ignores case and
// outer spaces: ' drafts ' finds 'Drafts'.
TEST(ImportFileTool, NestsUnderAParentAfterItsChildren)
{
    McpProject p(
        [](iw::core::project::Project &project) {
            Document *parent = addDocument(project, { u"Drafts"_qs, {}, 0 });
            // The children take sort orders 0, 1 and 2, so the imported note must get 3 to come
            // last.
            for (int i = 0; i < 3; ++i)
                addDocument(project, { u"Child %1"_qs.arg(i), parent->id(), i });
            // Excluded from AI use, so the tool must answer as if it did not exist. Names match in
            // any case, so 'vault' would otherwise have found it.
            addDocument(project, { u"Vault"_qs, {}, 1 })->setAiExcluded(true);
        },
        { { u"in/note.txt"_qs, "Just one scene." } });
    EXPECT_EQ(p.call(u"import_file"_qs, { { u"path"_qs, u"in/note.txt"_qs }, { u"parent"_qs, u"vault"_qs } }).text,
        u"No document named 'vault' exists."_qs);
    const McpToolResult result
        = p.call(u"import_file"_qs, { { u"path"_qs, u"in/note.txt"_qs }, { u"parent"_qs, u" drafts "_qs } });
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    EXPECT_EQ(result.text,
        u"Imported 1 document(s) from plain text into the manuscript under 'note', nested under 'Drafts'."_qs);
    const Document *drafts = iw::test::documentTitled(p.project(), u"Drafts"_qs);
    const std::vector<ContentId> children = iw::core::document::childDocuments(p.project(), drafts->id());
    ASSERT_EQ(children.size(), 4u);
    const Document *note = p.project().objectAs<Document>(children.back());
    EXPECT_EQ(note->title(), u"note"_qs);
    EXPECT_EQ(note->sortOrder(), 3);
}

TEST(ImportFileTool, AFolderTooDeepIsRefusedBeforeImporting)
{
    McpProject p;
    QString deep = u"in/vault"_qs;
    // The bound is inclusive, so this nests one folder more than the limit. Were the limit 2, the
    // path would end in level0/level1/level2.
    for (int level = 0; level <= iw::app::mcp::folderImportMaxDepth; ++level)
        deep += u"/level%1"_qs.arg(level);
    iw::test::writeImportFile(p.folder(), deep + u"/note.md"_qs, "deep");
    // A note at an allowed depth gives the import something to accept. The undo count of 0 below
    // shows that it was not brought in before the refusal.
    iw::test::writeImportFile(p.folder(), u"in/vault/top.md"_qs, "top");
    const McpToolResult result = p.call(u"import_file"_qs, { { u"path"_qs, u"in/vault"_qs } });
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.text.contains(u"is too large to import"_qs)) << result.text.toStdString();
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
}

// The tool reads files without changing the project, so the calls share one project and the undo
// count is checked once, at the end.
TEST(ExtractDocumentText, ReadsBoundedPartsOfDocumentFiles)
{
    // Four characters longer than one chunk, so it takes exactly two reads: the first stops just
    // before 'tail' and the second returns only that.
    const QString longText = QString(iw::app::mcp::extractedTextChunk, u'a') + u"tail"_qs;
    McpProject p({},
        { { u"in/short.txt"_qs, "  Hello there.\n" }, { u"in/long.md"_qs, longText.toUtf8() },
            { u"in/notes.rtf"_qs, "{\\rtf1 x}" }, { u"in/blank.txt"_qs, "  \n" },
            { u"in/draft.docx"_qs, docxFixture() } });
    struct Case
    {
        const char *name;
        QJsonObject arguments;
        QString text; // the whole result, or its start when ending with "..."
        bool ok;
    };
    // The 15 characters of short.txt are two spaces, the 12 of 'Hello there.' and a line break, so
    // nothing is trimmed. Offsets count from 0, which makes 14 the last valid one. The range line
    // is added for the long text but not for one returned whole.
    const Case cases[] = {
        { "a text file whole, untrimmed", { { u"path"_qs, u"in/short.txt"_qs } },
            u"Text of short.txt (15 characters):\n\n  Hello there.\n"_qs, true },
        { "a folder is no file", { { u"path"_qs, u"in"_qs } }, u"No file exists at 'in'."_qs, false },
        { "rtf is not read", { { u"path"_qs, u"in/notes.rtf"_qs } },
            u"extract_document_text reads .pdf, .docx, and .txt/.md files; 'notes.rtf' is a .rtf. Attach other "
            "formats to the conversation directly."_qs,
            false },
        { "a blank file", { { u"path"_qs, u"in/blank.txt"_qs } },
            u"No extractable text was found in 'blank.txt' (a scanned-image PDF has no text layer, and OCR is not "
            "available)."_qs,
            false },
        { "a negative offset", { { u"path"_qs, u"in/short.txt"_qs }, { u"offset"_qs, -1 } },
            u"\"offset\" must be a whole number of characters, 0 or more."_qs, false },
        { "an offset past the end", { { u"path"_qs, u"in/short.txt"_qs }, { u"offset"_qs, 15 } },
            u"\"offset\" 15 lies at or beyond the end of the text of short.txt (15 characters)."_qs, false },
        { "the rest of a long text",
            { { u"path"_qs, u"in/long.md"_qs }, { u"offset"_qs, int(iw::app::mcp::extractedTextChunk) } },
            u"Text of long.md (%1 characters):\n\ntail\n\n[Characters %2 to %1 of %1 shown.]"_qs.arg(
                QString::number(longText.size()), QString::number(iw::app::mcp::extractedTextChunk)),
            true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const McpToolResult result = p.call(u"extract_document_text"_qs, c.arguments);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.text, c.text);
    }

    const McpToolResult first = p.call(u"extract_document_text"_qs, { { u"path"_qs, u"in/long.md"_qs } });
    ASSERT_TRUE(first.ok);
    EXPECT_FALSE(first.text.contains(u"tail"_qs));
    // The offset offered is the chunk size, the same one the last table case passes, so following
    // the hint leaves no gap or overlap.
    EXPECT_TRUE(
        first.text.endsWith(u"[Characters 0 to %1 of %2 shown. Call extract_document_text again with "
                            "\"offset\": %1 to read on.]"_qs.arg(
                                QString::number(iw::app::mcp::extractedTextChunk), QString::number(longText.size()))))
        << first.text.right(200).toStdString();

    // The Word sections' titles must come back as level-1 Markdown headings, each followed by its
    // own text.
    const McpToolResult word = p.call(u"extract_document_text"_qs, { { u"path"_qs, u"in/draft.docx"_qs } });
    ASSERT_TRUE(word.ok) << word.text.toStdString();
    EXPECT_TRUE(word.text.contains(u"# Opening\n\nFirst words.\n\n# Ending\n\nLast words."_qs))
        << word.text.toStdString();
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
}
