/*
 * Checks how a document's body and fields are edited, how versions are kept, and how a search and
 * replace runs across a project. Each test builds its documents in a small in-memory project or on
 * their own, calls the function under test, and compares the document with literal expected
 * values. Edits that must be undoable go through an `UndoStack`, while the set-up writes to the
 * documents directly, so the stack holds only the steps being tested. The replace test works in
 * two stages: a plan sorts the matching documents without changing them, then applying it rewrites
 * the bodies.
 */
#include "app/document/documentediting.h"
#include "app/document/projectreplace.h"

#include "core/document/document.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include "support/mcpdocuments.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using iw::core::document::BodyFormat;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::foundation::ContentId;
using iw::test::addDocument;

namespace {

// Every field a sparse update may set, to compare a document before and
// after.
auto editedFields(const Document &document)
{
    // The order matters: the expected tuple in the field test lists its values in the same
    // sequence.
    return std::make_tuple(document.title(), document.kind(), document.body(), document.bodyFormat(),
        document.synopsis(), document.status(), document.pointOfView(), document.wordCountTarget());
}

} // namespace

TEST(DocumentEditing, AppendedBodyKeepsTheStoredFormat)
{
    struct AppendCase
    {
        const char *name;
        QString body;
        BodyFormat format;
        QString text;
        QString result;
    };
    // The first body is only whitespace, so it counts as empty and is dropped, yet the added text
    // keeps its leading spaces. In the second, the four newlines are the body's own one, two put
    // in between, and the one that starts the text. For HTML the text is escaped and split at
    // blank lines: a single newline becomes `<br />`, a run of four still makes one break between
    // paragraphs, and " Second " is trimmed.
    const AppendCase cases[] = {
        { "an empty Markdown body takes the text as given", u" \n "_qs, BodyFormat::markdown, u"  Hi"_qs, u"  Hi"_qs },
        { "a Markdown body gets a blank line", u"One.\n"_qs, BodyFormat::markdown, u"\nTwo <b> & co"_qs,
            u"One.\n\n\n\nTwo <b> & co"_qs },
        { "html paragraphs go before the closing tag in any case", u"<html><BODY><p>Old</p></BODY></html>"_qs,
            BodyFormat::html, u"First & <one>\nline\n\n\n\n Second "_qs,
            u"<html><BODY><p>Old</p><p>First &amp; &lt;one&gt;<br />line</p>\n<p>Second</p>\n</BODY></html>"_qs },
        { "html without a body tag gets the paragraphs at the end", u"<p>Old</p>"_qs, BodyFormat::html, u"\"Quote\""_qs,
            u"<p>Old</p><p>&quot;Quote&quot;</p>\n"_qs },
    };
    for (const AppendCase &c : cases) {
        SCOPED_TRACE(c.name);
        Document document(ContentId::create(), DocumentKind::prose, u"Scene"_qs);
        document.setBody(c.body);
        document.setBodyFormat(c.format);
        EXPECT_EQ(iw::app::document::appendedBody(document, c.text), c.result);
    }
}

TEST(DocumentEditing, FieldChangesSetWhatIsGivenAndUndoAsOneStep)
{
    struct FieldCase
    {
        const char *name;
        iw::app::document::DocumentFieldChanges changes;
        std::function<void(const Document &)> check;
    };
    const auto onlyTitle = [] {
        iw::app::document::DocumentFieldChanges changes;
        changes.title = u"Quay"_qs;
        return changes;
    };
    // A target of 0 is a value given, not a field left out: the document starts at 500 and must
    // end at 0.
    const auto everything = [] {
        iw::app::document::DocumentFieldChanges changes;
        changes.title = u"Quay"_qs;
        changes.kind = DocumentKind::note;
        changes.body = u"Ropes and *tar*."_qs;
        changes.synopsis = u"Ships."_qs;
        changes.status = u"Draft"_qs;
        changes.pointOfView = u"Ash"_qs;
        changes.wordCountTarget = 0;
        return changes;
    };
    // No case sets the body format itself. The last one expects Markdown although the document
    // starts as HTML, so giving a body also switches the format.
    const FieldCase cases[] = {
        { "nothing given", {}, [](const Document &d) { EXPECT_EQ(d.title(), u"Harbour"_qs); } },
        { "the title alone", onlyTitle(),
            [](const Document &d) {
                EXPECT_EQ(d.title(), u"Quay"_qs);
                EXPECT_EQ(d.body(), u"<p>Old</p>"_qs);
                EXPECT_EQ(d.synopsis(), u"Before."_qs);
            } },
        { "every field, the body stored as Markdown", everything(),
            [](const Document &d) {
                EXPECT_EQ(editedFields(d),
                    std::make_tuple(u"Quay"_qs, DocumentKind::note, u"Ropes and *tar*."_qs, BodyFormat::markdown,
                        u"Ships."_qs, u"Draft"_qs, u"Ash"_qs, 0));
            } },
    };
    for (const FieldCase &c : cases) {
        SCOPED_TRACE(c.name);
        iw::core::project::Project project;
        Document *document = addDocument(project, { u"Harbour"_qs, {}, 0, u"<p>Old</p>"_qs });
        document->setBodyFormat(BodyFormat::html);
        document->setSynopsis(u"Before."_qs);
        document->setWordCountTarget(500);
        // Taken after the set-up, so it is the state that undo has to bring back.
        const auto before = editedFields(*document);
        iw::core::undo::UndoStack stack;
        stack.beginMacro(u"Update"_qs);
        iw::app::document::applyDocumentFieldChanges(stack, *document, c.changes);
        stack.endMacro();
        c.check(*document);
        // A macro in which nothing was pushed must leave no step behind; otherwise the user would
        // have an undo that does nothing.
        EXPECT_EQ(stack.undoCount(), c.changes.any() ? 1 : 0);
        if (stack.undoCount() == 1)
            stack.undo();
        // With nothing given there was no undo, so here this shows that no field was touched.
        EXPECT_EQ(editedFields(*document), before);
    }
}

TEST(DocumentEditing, SubtreeAndSnapshot)
{
    iw::core::project::Project project;
    Document *part = addDocument(project, { u"Part"_qs });
    Document *chapter = addDocument(project, { u"Chapter"_qs, part->id(), 0, u"Body one."_qs });
    Document *other = addDocument(project, { u"Other"_qs });
    // The first id is the root of the subtree, the second the document looked for in it. A
    // document counts as inside its own subtree, and a null id is inside none.
    EXPECT_TRUE(iw::app::document::isInOwnSubtree(project, part->id(), chapter->id()));
    EXPECT_TRUE(iw::app::document::isInOwnSubtree(project, chapter->id(), chapter->id()));
    EXPECT_FALSE(iw::app::document::isInOwnSubtree(project, chapter->id(), other->id()));
    EXPECT_FALSE(iw::app::document::isInOwnSubtree(project, part->id(), ContentId()));

    iw::core::undo::UndoStack stack;
    // A fixed time in UTC keeps the label the same on any machine; the hour 9 and minute 5 also
    // show the padding to two digits.
    const QDateTime when(QDate(2025, 3, 1), QTime(9, 5), QTimeZone::utc());
    EXPECT_EQ(iw::app::document::defaultSnapshotLabel(when), u"Snapshot 2025-03-01 09:05"_qs);
    // The number returned counts from 1, while `versions()` is indexed from 0.
    EXPECT_EQ(iw::app::document::snapshotDocumentVersion(stack, *chapter, u"First"_qs, when), 1u);
    chapter->setBody(u"Body two."_qs);
    EXPECT_EQ(iw::app::document::snapshotDocumentVersion(stack, *chapter, u"Second"_qs, when), 2u);
    ASSERT_EQ(chapter->versions().size(), 2u);
    EXPECT_EQ(chapter->versions()[0].body, u"Body one."_qs);
    EXPECT_EQ(chapter->versions()[1].label, u"Second"_qs);
    // The body was set directly, so the last step on the stack is the second snapshot, and undo
    // removes that version alone.
    stack.undo();
    EXPECT_EQ(chapter->versions().size(), 1u);
}

// A Markdown body is rewritten; an HTML body, a locked document and the
// documents below an excluded one are left as they are, the first two only
// counted; a scope keeps the search to one subtree.
TEST(ProjectReplace, PlansOnlyWhatCanBeRewritten)
{
    iw::core::project::Project project;
    Document *book = addDocument(project, { u"Book"_qs, {}, 0, u"Ash, ash and ASH."_qs });
    Document *letter = addDocument(project, { u"Letter"_qs, book->id(), 0, u"<p>Ash</p>"_qs });
    letter->setBodyFormat(BodyFormat::html);
    Document *sealed = addDocument(project, { u"Sealed"_qs, book->id(), 1, u"ash"_qs });
    sealed->setLocked(true);
    Document *vault = addDocument(project, { u"Vault"_qs, {}, 1, u"ash"_qs });
    vault->setAiExcluded(true);
    // Carries no exclusion flag of its own; it is hidden through its parent.
    Document *cellar = addDocument(project, { u"Cellar"_qs, vault->id(), 0, u"ash"_qs });
    Document *loose = addDocument(project, { u"Loose"_qs, {}, 2, u"no match"_qs });

    EXPECT_TRUE(iw::app::document::isHiddenFromAi(project, *cellar));
    EXPECT_FALSE(iw::app::document::isHiddenFromAi(project, *loose));
    const QRegularExpression pattern(u"ash"_qs, QRegularExpression::CaseInsensitiveOption);
    // A null id as the scope searches the whole project.
    const iw::app::document::ProjectReplacePlan plan
        = iw::app::document::planProjectReplace(project, pattern, ContentId(), u"Elm"_qs);
    // An assertion that stops the test, since the lines below index into the list. The single edit
    // also shows that the excluded pair and the document without a match were not planned.
    ASSERT_EQ(plan.edits.size(), 1u);
    EXPECT_EQ(plan.edits[0].document, book);
    EXPECT_EQ(plan.edits[0].newBody, u"Elm, Elm and Elm."_qs);
    // Counts matches, not documents: "Ash, ash and ASH" gives 3 from one body.
    EXPECT_EQ(plan.replacedCount(), 3);
    ASSERT_EQ(plan.richText.size(), 1u);
    EXPECT_EQ(plan.richText[0].document, letter);
    EXPECT_EQ(plan.richTextMatchCount(), 1);
    ASSERT_EQ(plan.locked.size(), 1u);
    EXPECT_EQ(plan.locked[0].document, sealed);
    EXPECT_EQ(plan.lockedMatchCount(), 1);

    iw::core::undo::UndoStack stack;
    iw::app::document::applyProjectReplace(stack, plan);
    EXPECT_EQ(book->body(), u"Elm, Elm and Elm."_qs);
    EXPECT_EQ(cellar->body(), u"ash"_qs);
    stack.undo();
    EXPECT_EQ(book->body(), u"Ash, ash and ASH."_qs);

    // The undo above put the matches back into the book, so its absence here comes from the scope:
    // neither the letter's parent nor its locked sibling belongs to the letter's subtree.
    const iw::app::document::ProjectReplacePlan scoped
        = iw::app::document::planProjectReplace(project, pattern, letter->id(), u"Elm"_qs);
    EXPECT_TRUE(scoped.edits.empty());
    EXPECT_EQ(scoped.richTextMatchCount(), 1);
    EXPECT_TRUE(scoped.locked.empty());
}
