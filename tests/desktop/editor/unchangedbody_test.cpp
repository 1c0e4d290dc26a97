// Opening a document and leaving it without an edit never rewrites it: its
// stored body stays byte for byte, whatever form of the Markdown dialect it
// was written in, and the project gets no undo step and stays unmodified.
// Every body of the sample project and a fixture of the forms the editor
// reads but would write differently, each left in each way the writer
// leaves a document.

#include "app/sample/sampleproject.h"
#include "core/undo/undostack.h"

#include "editortestsupport.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using iw::core::document::BodyFormat;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::foundation::ContentId;
using iw::desktop::editor::DocumentEditor;
using iw::test::EditorTest;

struct UnchangedBodyCase
{
    const char *name;
    const char16_t *body;
    DocumentKind kind = DocumentKind::prose;
    BodyFormat format = BodyFormat::markdown;
};

// Forms the writer would not write as they stand (other markers, escapes,
// spacing, line ends) next to every feature the editor shows as more than
// text.
const std::vector<UnchangedBodyCase> &unchangedBodyCases()
{
    static const std::vector<UnchangedBodyCase> cases {
        { "UnderscoreEmphasis", u"_soft_ and __loud__ and ___both___" },
        { "StarListAndPlusList", u"* one\n* two\n\n+ three\n+ four" },
        { "NestedListIndents", u"- a\n    - b\n        - c\n- d" },
        { "NumberedFromSeven", u"7) seven\n8) eight" },
        { "Escapes", u"1\\. one \\# two \\*three\\* \\_four\\_ \\[five\\]" },
        { "BlankLinesAndTrailingLineEnds", u"One\n\n\n\nTwo\n\n\n" },
        { "TrailingSpaces", u"Line one. \n\nLine two.   \n" },
        { "HardBreaks", u"First  \nsecond\\\nthird" },
        { "SetextHeadings", u"Title\n=====\n\nPart\n----\n\nText" },
        { "UnalignedTable", u"|a|b|\n|:-|-:|\n|1|2|" },
        { "FootnotesAndDefinitions", u"A claim[^1] and another[^note].\n\n[^1]: The source.\n[^note]: Another one." },
        { "ImagesAndSizes", u"![a map](assets/map.png \"The north\")\n\n<img src=\"assets/b.png\" width=\"120\">" },
        { "EntityLinks", u"[Mira](inkwell://object/0b7c1a52-5d43-4b8e-9a0e-1d2c3b4a5f60) met <https://example.com>." },
        { "CharacterEntities", u"Salt &amp; pepper &copy; &#8212; done" },
        { "EmbedsAndSections", u"![[Map of the North]] and ![[Chapter 3#The Duel]]" },
        { "InlineHtmlAndCode", u"a <b>bold</b> `code  span` <!-- note -->" },
        { "CodeFenceWithTildes", u"~~~python\nprint(1)\n~~~" },
        { "AttributesAndStyledSpans", u"{.iw align=center}\nCentred\n\n[t]{.iw bg=#00ff00 u}" },
        { "CarriageReturns", u"One\r\n\r\nTwo\r\n" },
        { "LegacyHtml", u"<p>Legacy <b>bold</b></p>", DocumentKind::prose, BodyFormat::html },
        { "Screenplay", u"INT. HALL - NIGHT\n\nMIRA\nWho goes?\n", DocumentKind::screenplay },
        { "Notes", u"- [ ] a task\n- [x] done", DocumentKind::note },
    };
    return cases;
}

// The ways a writer leaves a document shown without typing in it.
struct LeavingWay
{
    const char *name;
    std::function<void(DocumentEditor &)> leave;
};

const std::vector<LeavingWay> &leavingWays()
{
    static const std::vector<LeavingWay> ways {
        { "commit", [](DocumentEditor &editor) { editor.commit(); } },
        { "show nothing", [](DocumentEditor &editor) { editor.showDocument(ContentId()); } },
        { "reload", [](DocumentEditor &editor) { editor.reloadDocument(); } },
        { "source mode there and back",
            [](DocumentEditor &editor) {
                editor.setSourceMode(true);
                editor.setSourceMode(false);
                editor.commit();
            } },
    };
    return ways;
}

class UnchangedBodyTest : public EditorTest
{
protected:
    // Shows the document as the writer opens it (the events the showing
    // leaves behind, highlighting and mentions included, all run), leaves it
    // in the given way, and checks that nothing was written.
    void expectLeftAlone(ContentId id, const LeavingWay &way, const char *name)
    {
        SCOPED_TRACE(std::string(name) + ", " + way.name);
        const Document *shown = document(id);
        ASSERT_NE(shown, nullptr);
        const QString body = shown->body();
        const BodyFormat format = shown->bodyFormat();
        editor.showDocument(id);
        QCoreApplication::processEvents();
        editor.refreshMentions();
        EXPECT_FALSE(editor.hasPendingEdits());
        way.leave(editor);
        EXPECT_EQ(document(id)->body().toStdString(), body.toStdString());
        EXPECT_EQ(document(id)->bodyFormat(), format);
        EXPECT_FALSE(workspace->undoStack().canUndo());
        EXPECT_FALSE(workspace->isModified());
    }
};

TEST_F(UnchangedBodyTest, EveryFormTheEditorReadsIsLeftAsStored)
{
    for (const UnchangedBodyCase &c : unchangedBodyCases()) {
        const ContentId id = addDocument(QString::fromUtf16(c.body), c.kind, c.format);
        for (const LeavingWay &way : leavingWays())
            expectLeftAlone(id, way, c.name);
    }
}

TEST_F(UnchangedBodyTest, EverySampleDocumentIsLeftAsStored)
{
    editor.setWorkspace(nullptr);
    workspace = std::make_unique<iw::app::workspace::Workspace>(
        iw::app::sample::buildSampleProject(QDate(2026, 1, 1)), folder());
    editor.setWorkspace(workspace.get());
    std::vector<ContentId> documents;
    for (const auto &[id, object] : workspace->project().objects()) {
        if (dynamic_cast<const Document *>(object.get()))
            documents.push_back(id);
    }
    ASSERT_GE(documents.size(), 5U);
    for (const ContentId &id : documents) {
        const std::string title = document(id)->title().toStdString();
        for (const LeavingWay &way : leavingWays())
            expectLeftAlone(id, way, title.c_str());
    }
}

} // namespace
