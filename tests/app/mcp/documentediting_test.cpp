/*
 * Checks the tools that create, update, append to and snapshot documents, against a small tree in
 * which a document has a parent and a sort order among its siblings. Successful calls are checked
 * in the reply and in the stored document, and several are then undone through undo_last to see
 * that the former state returns. Refused calls go through a shared helper that compares the text
 * and expects no trace of the call. Documents are looked up by title again after an undo instead
 * of reusing an earlier pointer.
 */
#include "app/mcp/document/documenttools.h"

#include "core/document/document.h"
#include "core/document/manuscripttree.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include "support/mcpdocuments.h"
#include "support/mcpproject.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

using iw::app::mcp::McpToolResult;
using iw::core::document::BodyFormat;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::foundation::ContentId;
using iw::test::addDocument;
using iw::test::documentTitled;
using iw::test::McpProject;

namespace {

// Lists the direct children only, in sibling order, which is what the placement tests compare.
// Every child id must belong to a document, since the result of objectAs is used without a null
// check.
QStringList childTitles(McpProject &p, ContentId parent)
{
    QStringList titles;
    for (const ContentId &id : iw::core::document::childDocuments(p.project(), parent))
        titles << p.project().objectAs<Document>(id)->title();
    return titles;
}

// Part One holds Opening, Middle and Close; Part Two holds Twin and twin;
// Middle holds Detail, which holds Fine Point. Sealed is locked.
void addParts(iw::core::project::Project &project)
{
    // The values are title, parent id, position among the siblings and, optionally, a body. An
    // empty parent id means the top level. The positions matter to the tests: a new document's
    // expected place follows from how many siblings are already here.
    Document *one = addDocument(project, { u"Part One"_qs, {}, 0 });
    Document *two = addDocument(project, { u"Part Two"_qs, {}, 1 });
    addDocument(project, { u"Opening"_qs, one->id(), 0, u"Start."_qs });
    Document *middle = addDocument(project, { u"Middle"_qs, one->id(), 1, u"Old body"_qs });
    // Middle starts with a synopsis, a status and a body, so a test can tell a value that undo
    // restored from one that was merely left empty.
    middle->setSynopsis(u"Old synopsis"_qs);
    middle->setStatus(u"Draft"_qs);
    addDocument(project, { u"Close"_qs, one->id(), 2 });
    // These two titles differ only in case. Titles are looked up without regard to case, so "TWIN"
    // matches both and must be reported as ambiguous.
    addDocument(project, { u"Twin"_qs, two->id(), 0 });
    addDocument(project, { u"twin"_qs, two->id(), 1 });
    // Two levels below Middle are needed to check that a document cannot be moved under a
    // grandchild, not just under a direct child.
    Document *detail = addDocument(project, { u"Detail"_qs, middle->id(), 0 });
    addDocument(project, { u"Fine Point"_qs, detail->id(), 0 });
    // Sealed and Vault cover two different barriers: a locked document can be found but its
    // content cannot be changed, while one excluded from AI is refused even as a parent. They also
    // bring the top level to four documents.
    addDocument(project, { u"Sealed"_qs, {}, 2, u"Done."_qs })->setLocked(true);
    addDocument(project, { u"Vault"_qs, {}, 3 })->setAiExcluded(true);
}

// One refused call: name labels the case when a check fails, and text is the whole expected reply,
// not just its start.
struct CallCase
{
    const char *name;
    QJsonObject arguments;
    QString text;
};

void expectRefusedWithoutTrace(McpProject &p, const QString &tool, const CallCase &c)
{
    // The trace stays in force until this function returns, so a failure inside the shared helper
    // is reported with the name of its case.
    SCOPED_TRACE(c.name);
    iw::test::expectRefusalLeavesNoTrace(p, tool, c.arguments, c.text);
}

} // namespace

TEST(CreateDocumentTool, RefusesBeforeAnythingIsPushed)
{
    McpProject p(addParts);
    // Titles must be unique in the whole project, not just among siblings: Opening lies under Part
    // One, yet it blocks a new top-level "opening". The title of an excluded document is blocked
    // as well. One project serves all the cases, which works only because a refusal changes
    // nothing.
    const CallCase cases[] = {
        { "no title", { { u"title"_qs, u"  "_qs } }, u"create_document needs a non-empty \"title\"."_qs },
        { "a title taken in another case", { { u"title"_qs, u" opening "_qs } },
            u"A document titled 'opening' already exists; choose a distinct title so each document stays "
            "addressable by name."_qs },
        { "the title of an excluded document", { { u"title"_qs, u"Vault"_qs } },
            u"A document titled 'Vault' already exists; choose a distinct title so each document stays addressable "
            "by name."_qs },
        { "an unknown kind", { { u"title"_qs, u"New"_qs }, { u"kind"_qs, u"Poem"_qs } },
            u"Unknown document kind 'Poem' (use prose, note, or screenplay)."_qs },
        { "an unknown parent", { { u"title"_qs, u"New"_qs }, { u"parent"_qs, u"Part Three"_qs } },
            u"No document titled 'Part Three' exists."_qs },
        { "an excluded parent", { { u"title"_qs, u"New"_qs }, { u"parent"_qs, u"Vault"_qs } },
            u"'Vault' is excluded from AI."_qs },
    };
    for (const CallCase &c : cases)
        expectRefusedWithoutTrace(p, u"create_document"_qs, c);
    // This reply goes on to list the candidates with their ids, which differ from run to run, so
    // only its first line is compared and the case stays out of the table.
    const McpToolResult ambiguous
        = p.call(u"create_document"_qs, { { u"title"_qs, u"New"_qs }, { u"parent"_qs, u"TWIN"_qs } });
    EXPECT_TRUE(ambiguous.text.startsWith(u"More than one document is titled 'TWIN'; pass \"id\" to choose one:\n"_qs));
}

TEST(CreateDocumentTool, PlacesAfterTheSiblingsAndUndoesExactly)
{
    McpProject p(addParts);
    const ContentId partOne = documentTitled(p.project(), u"Part One"_qs)->id();
    const ContentId partTwo = documentTitled(p.project(), u"Part Two"_qs)->id();
    struct CreateCase
    {
        const char *name;
        QJsonObject arguments;
        QString text;
        DocumentKind kind;
        ContentId parent;
        int sortIndex;
    };
    // The cases share one project and build on each other, so their order matters. Part One has
    // children 0 to 2, so Aside gets 3; Part Two has two, so Pair gets 2 and Script 3; the four
    // top-level documents put Epilogue at 4. When both are given, parent_id decides the place
    // while the reply repeats the parent argument: Pair lands under Part Two although the text
    // says 'Part One'. The title is trimmed but the body is not, so three spaces count as 3
    // characters.
    const CreateCase cases[] = {
        { "a note under a parent named by title",
            { { u"title"_qs, u" Aside "_qs }, { u"kind"_qs, u" NOTE "_qs }, { u"parent"_qs, u"part one"_qs } },
            u"Created the note document 'Aside' under 'part one' (0 characters)."_qs, DocumentKind::note, partOne, 3 },
        { "the id decides, the text names the argument",
            { { u"title"_qs, u"Pair"_qs }, { u"parent"_qs, u"Part One"_qs }, { u"parent_id"_qs, partTwo.toString() },
                { u"body"_qs, u"   "_qs } },
            u"Created the prose document 'Pair' under 'Part One' (3 characters)."_qs, DocumentKind::prose, partTwo, 2 },
        { "by id alone",
            { { u"title"_qs, u"Script"_qs }, { u"kind"_qs, u"screenplay"_qs }, { u"parent_id"_qs, partTwo.toString() },
                { u"body"_qs, u"INT. ROOM - DAY"_qs } },
            u"Created the screenplay document 'Script' under '%1' (15 characters)."_qs.arg(partTwo.toString()),
            DocumentKind::screenplay, partTwo, 3 },
        { "at the top level with an empty kind", { { u"title"_qs, u"Epilogue"_qs }, { u"kind"_qs, u""_qs } },
            u"Created the prose document 'Epilogue' at the top level (0 characters)."_qs, DocumentKind::prose, {}, 4 },
    };
    for (const CreateCase &c : cases) {
        SCOPED_TRACE(c.name);
        const McpToolResult result = p.call(u"create_document"_qs, c.arguments);
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        EXPECT_EQ(result.text, c.text);
        // The title is stored trimmed, so the argument has to be trimmed before the lookup: "
        // Aside " is found as "Aside".
        const Document *created = documentTitled(p.project(), c.arguments.value(u"title"_qs).toString().trimmed());
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->kind(), c.kind);
        EXPECT_EQ(created->parentId(), c.parent);
        EXPECT_EQ(created->sortOrder(), c.sortIndex);
        EXPECT_EQ(created->body(), c.arguments.value(u"body"_qs).toString());
    }
    // The id is kept before the undo, to show that redo brings back the same document and not a
    // new one with the same title.
    const ContentId scriptId = documentTitled(p.project(), u"Script"_qs)->id();
    EXPECT_EQ(documentTitled(p.project(), u"Script"_qs)->body(), u"INT. ROOM - DAY"_qs);
    // Undoing two steps removes Epilogue and then Script. Redo runs the other way, so a single
    // redo restores Script first.
    ASSERT_TRUE(p.call(u"undo_last"_qs, { { u"count"_qs, 2 } }).ok);
    EXPECT_EQ(documentTitled(p.project(), u"Script"_qs), nullptr);
    p.workspace().undoStack().redo();
    EXPECT_EQ(documentTitled(p.project(), u"Script"_qs)->id(), scriptId);
}

TEST(UpdateDocumentTool, EveryKeyIsOneStepAndUndoRestoresAll)
{
    McpProject p(addParts);
    const ContentId partOne = documentTitled(p.project(), u"Part One"_qs)->id();
    // Changes every property in one call, with values in loose forms: "900" as a string is taken
    // as a number, null clears the synopsis, " Mara " is trimmed and "Note" matches in any case.
    // The order in which the keys are written has no effect, because QJsonObject sorts them; the
    // reply follows its own order.
    const McpToolResult result = p.call(u"update_document"_qs,
        { { u"order"_qs, u"last"_qs }, { u"parent"_qs, u"Part Two"_qs }, { u"word_count_target"_qs, u"900"_qs },
            { u"point_of_view"_qs, u" Mara "_qs }, { u"status"_qs, u"Final"_qs }, { u"synopsis"_qs, QJsonValue::Null },
            { u"body"_qs, u"New body"_qs }, { u"kind"_qs, u"Note"_qs }, { u"new_title"_qs, u"Centre"_qs },
            { u"title"_qs, u"middle"_qs } });
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    EXPECT_EQ(result.text,
        u"Updated 'Middle': renamed to 'Centre', kind set to note, body replaced (8 characters), synopsis cleared, "
        "status set to 'Final', point of view set to 'Mara', word-count target set to 900, moved under 'Part Two' to "
        "the end."_qs);
    // However many keys a call carries, it makes one undo step, so a single undo_last must restore
    // all of them.
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 1);
    EXPECT_EQ(childTitles(p, partOne), (QStringList { u"Opening"_qs, u"Close"_qs }));
    // When Middle leaves, the gap among its old siblings is closed and Close moves from 2 to 1.
    // The undo below has to put this back too, although Close was not the document being updated.
    EXPECT_EQ(documentTitled(p.project(), u"Close"_qs)->sortOrder(), 1);

    ASSERT_TRUE(p.call(u"undo_last"_qs).ok);
    // The rename is undone as well, so the document is found under its old title again.
    const Document *middle = documentTitled(p.project(), u"Middle"_qs);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->kind(), DocumentKind::prose);
    EXPECT_EQ(middle->body(), u"Old body"_qs);
    EXPECT_EQ(middle->synopsis(), u"Old synopsis"_qs);
    EXPECT_EQ(middle->status(), u"Draft"_qs);
    EXPECT_EQ(middle->pointOfView(), QString());
    EXPECT_EQ(middle->wordCountTarget(), 0);
    EXPECT_EQ(middle->parentId(), partOne);
    EXPECT_EQ(childTitles(p, partOne), (QStringList { u"Opening"_qs, u"Middle"_qs, u"Close"_qs }));
    EXPECT_EQ(documentTitled(p.project(), u"Close"_qs)->sortOrder(), 2);
}

TEST(UpdateDocumentTool, RefusalsInTheirOrder)
{
    McpProject p(addParts);
    // Builds the arguments for a call on Middle, so a case shows only the keys that matter to it.
    // With an empty list only the title is left, which is the "nothing to change" case.
    const auto middle = [](std::initializer_list<std::pair<QString, QJsonValue>> more) {
        QJsonObject arguments { { u"title"_qs, u"Middle"_qs } };
        for (const auto &[key, value] : more)
            arguments.insert(key, value);
        return arguments;
    };
    // Position keys exclude each other by being present, so "order" with "index" 0 is refused. A
    // sibling is searched among the destination's children without the moving document, which is
    // why Middle cannot be placed before itself, and "TWIN" matches two under Part Two. An empty
    // kind is refused here, while create_document takes it as prose. In the last case the move
    // alone would be allowed on a locked document, but the status is not, and the call is refused
    // as a whole.
    const CallCase cases[] = {
        { "unknown document", { { u"title"_qs, u"Nope"_qs } }, u"No document titled 'Nope' exists."_qs },
        { "empty new title", middle({ { u"new_title"_qs, u" "_qs } }), u"\"new_title\" must not be empty."_qs },
        { "title of another document", middle({ { u"new_title"_qs, u"CLOSE"_qs } }),
            u"A document titled 'CLOSE' already exists; renaming onto it would leave both unreachable by name."_qs },
        { "empty kind", middle({ { u"kind"_qs, u""_qs } }),
            u"Unknown document kind '' (use prose, note, or screenplay)."_qs },
        { "fractional target", middle({ { u"word_count_target"_qs, 2.5 } }),
            u"\"word_count_target\" must be a non-negative whole number (0 clears the target)."_qs },
        { "negative target", middle({ { u"word_count_target"_qs, -1 } }),
            u"\"word_count_target\" must be a non-negative whole number (0 clears the target)."_qs },
        { "under its own grandchild", middle({ { u"parent"_qs, u"Fine Point"_qs } }),
            u"'Middle' cannot be moved under 'Fine Point' -- that would place the document inside its own "
            "subtree."_qs },
        { "under itself", middle({ { u"parent"_qs, u"Middle"_qs } }),
            u"'Middle' cannot be moved under 'Middle' -- that would place the document inside its own subtree."_qs },
        { "two ordering keys", middle({ { u"order"_qs, u"first"_qs }, { u"index"_qs, 0 } }),
            u"Use only one of \"order\", \"index\", \"before\", or \"after\"."_qs },
        { "bad order", middle({ { u"order"_qs, u"middle"_qs } }),
            u"\"order\" must be \"first\" or \"last\" (use \"index\" for a numeric position)."_qs },
        { "negative index", middle({ { u"index"_qs, -1 } }),
            u"\"index\" must be a non-negative whole-number position among the siblings."_qs },
        { "before as a number", middle({ { u"before"_qs, 3 } }),
            u"\"before\" needs the title of a sibling document."_qs },
        { "before itself", middle({ { u"before"_qs, u"Middle"_qs } }),
            u"No sibling document titled 'Middle' among the destination's children."_qs },
        { "after an ambiguous sibling", middle({ { u"parent"_qs, u"Part Two"_qs }, { u"after"_qs, u"TWIN"_qs } }),
            u"2 sibling documents are titled 'TWIN'; this tool cannot tell them apart -- rename one in Inkwarden, or "
            "place by \"index\"."_qs },
        { "nothing to change", middle({}),
            u"update_document changes nothing without at least one of \"new_title\", \"body\", \"synopsis\", "
            "\"status\", \"point_of_view\", \"word_count_target\", \"kind\", \"parent\", \"order\", \"index\", "
            "\"before\", or \"after\"."_qs },
        { "a locked document's status",
            { { u"title"_qs, u"Sealed"_qs }, { u"parent"_qs, u"Part One"_qs }, { u"status"_qs, u"x"_qs } },
            u"'Sealed' is locked. Only the person writing it can unlock it, from the app -- there is no tool for "
            "that."_qs },
    };
    // The cases share one project, so a refusal that did change something would also upset the
    // cases after it.
    for (const CallCase &c : cases)
        expectRefusedWithoutTrace(p, u"update_document"_qs, c);
}

TEST(UpdateDocumentTool, PlacementPhrases)
{
    struct PlaceCase
    {
        const char *name;
        QJsonObject arguments;
        QString text;
        QStringList partOne; // Part One's children afterwards
    };
    // An index past the end is not an error: Opening goes last among three, while the reply
    // repeats the 99 it was given. An empty parent means the top level. A locked document may be
    // moved as long as nothing else about it changes, and it joins its new siblings at the end.
    // Changing only the case of a title does not clash with the document's own title. Empty
    // strings and a target of 0 clear their values.
    const PlaceCase cases[] = {
        { "to the top level", { { u"title"_qs, u"Close"_qs }, { u"parent"_qs, u""_qs } },
            u"Updated 'Close': moved under the top level."_qs, { u"Opening"_qs, u"Middle"_qs } },
        { "an index past the end", { { u"title"_qs, u"Opening"_qs }, { u"index"_qs, 99 } },
            u"Updated 'Opening': reordered to position 99."_qs, { u"Middle"_qs, u"Close"_qs, u"Opening"_qs } },
        { "order in capitals", { { u"title"_qs, u"Close"_qs }, { u"order"_qs, u" FIRST "_qs } },
            u"Updated 'Close': reordered to the front."_qs, { u"Close"_qs, u"Opening"_qs, u"Middle"_qs } },
        { "after a sibling", { { u"title"_qs, u"Opening"_qs }, { u"after"_qs, u" middle"_qs } },
            u"Updated 'Opening': reordered after 'middle'."_qs, { u"Middle"_qs, u"Opening"_qs, u"Close"_qs } },
        { "before a sibling", { { u"title"_qs, u"Close"_qs }, { u"before"_qs, u"Middle"_qs } },
            u"Updated 'Close': reordered before 'Middle'."_qs, { u"Opening"_qs, u"Close"_qs, u"Middle"_qs } },
        { "a locked document may move", { { u"title"_qs, u"Sealed"_qs }, { u"parent"_qs, u"Part One"_qs } },
            u"Updated 'Sealed': moved under 'Part One'."_qs,
            { u"Opening"_qs, u"Middle"_qs, u"Close"_qs, u"Sealed"_qs } },
        { "renamed to its own title in another case",
            { { u"title"_qs, u"Close"_qs }, { u"new_title"_qs, u"CLOSE"_qs } },
            u"Updated 'Close': renamed to 'CLOSE'."_qs, { u"Opening"_qs, u"Middle"_qs, u"CLOSE"_qs } },
        { "clearing values",
            { { u"title"_qs, u"Middle"_qs }, { u"synopsis"_qs, u""_qs }, { u"status"_qs, u""_qs },
                { u"point_of_view"_qs, u""_qs }, { u"word_count_target"_qs, 0 } },
            u"Updated 'Middle': synopsis cleared, status cleared, point of view cleared, word-count target "
            "cleared."_qs,
            { u"Opening"_qs, u"Middle"_qs, u"Close"_qs } },
    };
    for (const PlaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases rearrange the same siblings, so each one needs the tree in its starting order.
        McpProject p(addParts);
        const McpToolResult result = p.call(u"update_document"_qs, c.arguments);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(childTitles(p, documentTitled(p.project(), u"Part One"_qs)->id()), c.partOne);
    }
}

TEST(AppendToDocumentTool, AppendsUndoesAndRefuses)
{
    McpProject p(addParts);
    const McpToolResult result = p.call(
        u"append_to_document"_qs, { { u"title"_qs, u"Middle"_qs }, { u"text"_qs, u"three\nshort\nlines"_qs } });
    // Line breaks separate words just as spaces do, so three lines of one word each count as 3.
    EXPECT_EQ(result.text, u"Appended 3 word(s) to 'Middle'."_qs);
    // The new text is set off from the old body by an empty line, which the tool adds itself.
    EXPECT_EQ(documentTitled(p.project(), u"Middle"_qs)->body(), u"Old body\n\nthree\nshort\nlines"_qs);
    ASSERT_TRUE(p.call(u"undo_last"_qs).ok);
    EXPECT_EQ(documentTitled(p.project(), u"Middle"_qs)->body(), u"Old body"_qs);
    p.workspace().undoStack().discardRedo();

    McpProject q(addParts);
    // Text made up only of spaces and line breaks counts as empty. A lock protects the body from
    // additions as well as from replacement.
    const CallCase refusals[] = {
        { "blank text", { { u"title"_qs, u"Middle"_qs }, { u"text"_qs, u" \n"_qs } },
            u"append_to_document needs non-empty \"text\"."_qs },
        { "locked", { { u"title"_qs, u"Sealed"_qs }, { u"text"_qs, u"More"_qs } },
            u"'Sealed' is locked. Only the person writing it can unlock it, from the app -- there is no tool for "
            "that."_qs },
    };
    for (const CallCase &c : refusals)
        expectRefusedWithoutTrace(q, u"append_to_document"_qs, c);
}

TEST(SnapshotDocumentVersionTool, AppendsEntriesAndUndoRemovesThem)
{
    McpProject p([](iw::core::project::Project &project) {
        addDocument(project, { u"Letter"_qs, {}, 0 });
        addDocument(project, { u"Sealed"_qs, {}, 1 })->setLocked(true);
    });
    // The body is made HTML so that the snapshot can be checked for keeping the format together
    // with the text; without the format, the stored markup could not be told from plain text.
    ASSERT_NE(iw::test::giveHtmlBody(p.project(), u"Letter"_qs, u"<p>Dear</p>"_qs), nullptr);
    const McpToolResult first = p.call(u"snapshot_document_version"_qs, { { u"title"_qs, u"Letter"_qs } });
    // Without a label the snapshot is named after the current date and minute, so the reply is
    // matched by pattern and not against a text that depends on the clock.
    const QRegularExpression stamped(
        u"^Saved version snapshot \"Snapshot \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d\" of 'Letter' \\(1 snapshot\\(s\\) total\\)\\.$"_qs);
    EXPECT_TRUE(stamped.match(first.text).hasMatch()) << first.text.toStdString();
    // A given label is trimmed and used in place of the stamped one. The total in the reply
    // includes the snapshot just made, hence 2.
    EXPECT_EQ(
        p.call(u"snapshot_document_version"_qs, { { u"title"_qs, u"Letter"_qs }, { u"label"_qs, u" Kept "_qs } }).text,
        u"Saved version snapshot \"Kept\" of 'Letter' (2 snapshot(s) total)."_qs);
    const Document *letter = documentTitled(p.project(), u"Letter"_qs);
    // The size must be asserted, not merely expected, because the lines below read entry 1 and
    // would reach past the end of a shorter list. New snapshots are added at the end, so entry 1
    // is "Kept".
    ASSERT_EQ(letter->versions().size(), 2u);
    EXPECT_EQ(letter->versions()[1].bodyFormat, BodyFormat::html);
    EXPECT_EQ(letter->versions()[1].body, u"<p>Dear</p>"_qs);
    EXPECT_EQ(letter->versions()[1].createdAt.timeSpec(), Qt::UTC);
    ASSERT_TRUE(p.call(u"undo_last"_qs).ok);
    // One undo takes away only the latest snapshot; the first one stays.
    EXPECT_EQ(documentTitled(p.project(), u"Letter"_qs)->versions().size(), 1u);
    // A snapshot leaves the body alone, yet a locked document refuses it too.
    EXPECT_FALSE(p.call(u"snapshot_document_version"_qs, { { u"title"_qs, u"Sealed"_qs } }).ok);
}
