/*
 * Checks that documents keep their values, that commands editing them can be undone and redone
 * exactly, and that the tree functions order, move and find documents correctly. The command tests
 * snapshot a document into a DocState, push a command on an undo stack and compare snapshots after
 * the push, the undo and the redo. The tree tests fill a Project through addDoc() and then read
 * child lists, or run moves on ids rather than on pointers. Commands act on documents owned by the
 * test or its project, so those must outlive the stack that holds the commands.
 */
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/document/manuscripttree.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <functional>

using namespace iw::core;
using document::BodyFormat;
using document::Document;
using document::DocumentKind;
using foundation::ContentId;
using project::Project;

namespace {

// Every field of a document, for whole-state comparison.
struct DocState
{
    // The order of these members must match the list in of(), which fills the struct by position.
    DocumentKind kind;
    QString title, body;
    BodyFormat format;
    QString synopsis, status, pov;
    int tension;
    std::optional<qint64> instant;
    int target;
    ContentId parent;
    int sortIndex;
    std::vector<ContentId> sources;
    QString baseline;
    std::vector<document::DocumentVersion> versions;
    std::vector<document::DocumentVariant> variants;
    QString active;
    std::vector<document::Footnote> footnotes;

    // Copies the values out, so a snapshot stays as it was while commands go on changing the
    // document. A field added to Document is not covered by the undo tests until it is added both
    // here and to the struct.
    static DocState of(const Document &d)
    {
        // The initialisation is positional, so two neighbours of one type, such as synopsis and
        // status, could be swapped without a compile error.
        return { d.kind(), d.title(), d.body(), d.bodyFormat(), d.synopsis(), d.status(), d.pointOfView(),
            d.tensionLevel(), d.sceneInstant(), d.wordCountTarget(), d.parentId(), d.sortOrder(), d.sources(),
            d.revisionBaseline(), d.versions(), d.variants(), d.activeVariant(), d.footnotes() };
    }
    // The defaulted operator compares all members, so a new member joins the comparison by itself.
    // C++20 also derives the != that EXPECT_NE needs from it.
    friend bool operator==(const DocState &, const DocState &) = default;
};

// Hands ownership to the project and returns a borrowed pointer for the test to inspect. The
// parent id is not checked here, which lets tests build orphans and even cycles. A null parent
// puts the document at the top level.
Document *addDoc(
    Project &p, const QString &title, ContentId parent = {}, int sortIndex = 0, ContentId id = ContentId::create())
{
    auto doc = std::make_unique<Document>(id, DocumentKind::prose, title);
    doc->setParentId(parent);
    doc->setSortOrder(sortIndex);
    // The downcast holds because the object passed in was created as a Document just above.
    return static_cast<Document *>(p.addObject(std::move(doc)));
}

// Keeps the order childDocuments() returns, so comparing with a list of titles checks the order as
// well as the membership. The ids are looked up without a null check, which relies on that
// function listing only documents held by the project.
std::vector<QString> titles(const Project &p, ContentId parent)
{
    std::vector<QString> out;
    for (const ContentId &id : document::childDocuments(p, parent))
        out.push_back(p.objectAs<Document>(id)->title());
    return out;
}

} // namespace

TEST(Document, NewDocumentDefaultsAndClamping)
{
    Document d(ContentId::create(), DocumentKind::note, QStringLiteral("N"));
    EXPECT_EQ(d.kind(), DocumentKind::note);
    EXPECT_EQ(d.bodyFormat(), BodyFormat::markdown);
    EXPECT_FALSE(d.sceneInstant().has_value());
    EXPECT_TRUE(d.parentId().isNull());
    EXPECT_EQ(d.sortOrder(), 0);
    // Document::kind() hides the base class method of the same name, so the qualified call is
    // needed to ask for the object kind instead of the document kind.
    EXPECT_EQ(d.content::ContentObject::kind(), content::ObjectKind::document);

    // Pairs of input and expected result. Tension is held within 0 to 10: -3 becomes 0 and 11
    // becomes 10, while the two bounds and 5 pass unchanged.
    const std::pair<int, int> tension[] = { { -3, 0 }, { 0, 0 }, { 10, 10 }, { 11, 10 }, { 5, 5 } };
    for (auto [in, out] : tension) {
        d.setTensionLevel(in);
        EXPECT_EQ(d.tensionLevel(), out) << in;
    }
    // Unlike tension, the word-count target is not clamped, so a negative number is stored as
    // given.
    d.setWordCountTarget(-5);
    EXPECT_EQ(d.wordCountTarget(), -5);
}

TEST(Document, EnumerationNames)
{
    EXPECT_EQ(document::documentKindFromName(u"screenplay"), DocumentKind::screenplay);
    // Name lookup is case-sensitive and reports an unknown name as an empty optional, not as a
    // default kind.
    EXPECT_FALSE(document::documentKindFromName(u"Prose").has_value());
    EXPECT_EQ(document::bodyFormatFromName(u"html"), BodyFormat::html);
    EXPECT_FALSE(document::bodyFormatFromName(u"HTML").has_value());
    // A value without a name, made here by a cast, gives an empty string.
    EXPECT_EQ(document::documentKindName(static_cast<DocumentKind>(7)), QString());
    EXPECT_EQ(document::bodyFormatName(BodyFormat::markdown), QStringLiteral("markdown"));
}

TEST(Document, CountWords)
{
    // Words are the stretches between whitespace, so leading, trailing and repeated blanks add
    // nothing. The no-break space separates words too, which makes the fourth text three words and
    // not two.
    const std::pair<QString, int> cases[] = {
        { QString(), 0 },
        { QStringLiteral(" \t\n "), 0 },
        { QStringLiteral("  one   two\nthree  "), 3 },
        { QStringLiteral("a\u00A0b\tc"), 3 },
        { QStringLiteral("word"), 1 },
    };
    for (const auto &[text, count] : cases)
        EXPECT_EQ(document::countWords(text), count) << text.toStdString();
}

// Table test in which a row holds a trace name, a factory for the command and the label expected
// from text(). The loop at the end puts the rows through the same push, undo and redo cycle, so a
// new command needs only a new row, provided that it changes the document seeded there.
TEST(DocumentCommands, DoUndoRedoRestoreWholeState)
{
    using Make = std::function<std::unique_ptr<undo::Command>(Document *)>;
    const ContentId source = ContentId::create();
    const std::vector<std::tuple<const char *, Make, QString>> rows = {
        { "title",
            [](Document *d) { return std::make_unique<document::SetDocumentTitleCommand>(d, QStringLiteral("New")); },
            QStringLiteral("Rename document") },
        { "body",
            [](Document *d) { return std::make_unique<document::SetDocumentBodyCommand>(d, QStringLiteral("*b*")); },
            QStringLiteral("Edit document body") },
        { "body+format",
            [](Document *d) {
                // Naming a format makes this command change the body and the format together; the
                // row before it leaves the format out.
                return std::make_unique<document::SetDocumentBodyCommand>(
                    d, QStringLiteral("<p>b</p>"), BodyFormat::html);
            },
            QStringLiteral("Edit document body") },
        { "kind",
            [](Document *d) { return std::make_unique<document::SetDocumentKindCommand>(d, DocumentKind::screenplay); },
            QStringLiteral("Change document kind") },
        { "pov",
            [](Document *d) {
                return std::make_unique<document::SetDocumentPointOfViewCommand>(d, QStringLiteral("Ann"));
            },
            QStringLiteral("Edit point of view") },
        { "instant",
            [](Document *d) { return std::make_unique<document::SetDocumentSceneInstantCommand>(d, qint64(-1441)); },
            QStringLiteral("Set scene date") },
        { "clear instant",
            [](Document *d) { return std::make_unique<document::SetDocumentSceneInstantCommand>(d, std::nullopt); },
            QStringLiteral("Set scene date") },
        { "status",
            [](Document *d) {
                return std::make_unique<document::SetDocumentStatusCommand>(d, QStringLiteral("Final"));
            },
            QStringLiteral("Edit status") },
        { "synopsis",
            [](Document *d) { return std::make_unique<document::SetDocumentSynopsisCommand>(d, QStringLiteral("S")); },
            QStringLiteral("Edit synopsis") },
        { "target", [](Document *d) { return std::make_unique<document::SetDocumentTargetCommand>(d, -5); },
            QStringLiteral("Set word-count target") },
        { "tension", [](Document *d) { return std::make_unique<document::SetDocumentTensionLevelCommand>(d, 42); },
            QStringLiteral("Edit tension") },
        { "footnotes",
            [](Document *d) {
                return std::make_unique<document::SetDocumentFootnotesCommand>(
                    d, std::vector<document::Footnote> { { QStringLiteral("1"), QStringLiteral("n"), true } });
            },
            QStringLiteral("Edit footnotes") },
        { "baseline",
            [](Document *d) {
                return std::make_unique<document::SetDocumentRevisionBaselineCommand>(d, QStringLiteral("INT. X"));
            },
            QStringLiteral("Mark screenplay revision") },
        { "sources",
            [source](Document *d) {
                return std::make_unique<document::SetDocumentSourcesCommand>(d, std::vector<ContentId> { source });
            },
            QStringLiteral("Cite source") },
        { "versions",
            [](Document *d) {
                // The timestamp is a constant, not the current time, so the row behaves the same
                // on each run.
                return std::make_unique<document::SetDocumentVersionsCommand>(d,
                    std::vector<document::DocumentVersion> { { QStringLiteral("v1"), QStringLiteral("old"),
                        BodyFormat::markdown, QDateTime::fromSecsSinceEpoch(10) } });
            },
            QStringLiteral("Edit version history") },
        { "variants",
            [](Document *d) {
                // Carries the variant list, a name, a body and a format in one command. DocState
                // holds the active variant, the body and the format besides the list, so a part
                // that undo failed to put back would show up.
                return std::make_unique<document::SetDocumentVariantsCommand>(d,
                    std::vector<document::DocumentVariant> {
                        { QString(), QStringLiteral("first"), BodyFormat::markdown } },
                    QStringLiteral("Alt"), QStringLiteral("alt body"), BodyFormat::html);
            },
            QStringLiteral("Edit document variants") },
    };
    for (const auto &[name, make, label] : rows) {
        SCOPED_TRACE(name);
        // A new document for each row keeps one command's changes from reaching the next.
        Document d(ContentId::create(), DocumentKind::prose, QStringLiteral("Old"));
        d.setBody(QStringLiteral("old body"));
        // The "clear instant" row needs an instant to clear. Without this line it would change
        // nothing and fail the EXPECT_NE check below.
        d.setSceneInstant(7);
        // Starting from 3, the row that asks for 42 still ends on a different level once the limit
        // of 10 is applied.
        d.setTensionLevel(3);
        // With a footnote already present, undo has to bring back a list that was replaced, not
        // merely empty it.
        d.setFootnotes({ { QStringLiteral("a"), QStringLiteral("x"), false } });
        // Declared after the document so that it is destroyed first, since its commands were built
        // with a pointer to that document.
        undo::UndoStack stack;
        const DocState before = DocState::of(d);
        auto command = make(&d);
        // The label has to be read before the push, because the move leaves this pointer null.
        EXPECT_EQ(command->text(), label);
        // Pushing also runs the command, which is why the state read next is already the changed
        // one.
        stack.push(std::move(command));
        const DocState after = DocState::of(d);
        // Guards against a command that does nothing, which would pass the undo and redo checks
        // below without proving anything.
        EXPECT_NE(after, before);
        stack.undo();
        EXPECT_EQ(DocState::of(d), before);
        stack.redo();
        EXPECT_EQ(DocState::of(d), after);
    }
}

TEST(DocumentCommands, BodyWithoutFormatKeepsFormatAndUndoRestoresIt)
{
    Document d(ContentId::create(), DocumentKind::prose, QStringLiteral("T"));
    d.setBodyFormat(BodyFormat::html);
    undo::UndoStack stack;
    // No format is given, so the body changes and html stays.
    stack.push(std::make_unique<document::SetDocumentBodyCommand>(&d, QStringLiteral("x")));
    EXPECT_EQ(d.bodyFormat(), BodyFormat::html);
    d.setBodyFormat(BodyFormat::markdown); // changed behind the command's back
    // Undo puts back the format from before the command, html, even though the command did not
    // change it and it is markdown by now.
    stack.undo();
    EXPECT_EQ(d.bodyFormat(), BodyFormat::html);
}

// The sort index decides first, so -1 comes before 0 and 0 before 1. Equal indexes fall back to
// the title, compared by letter case, which puts "Banana" before "apple". Equal titles fall back
// to the id.
TEST(ManuscriptTree, OrderBySortIndexThenTitleThenId)
{
    Project p;
    const ContentId low = ContentId::fromString(u"00000000-0000-4000-8000-000000000001");
    const ContentId high = ContentId::fromString(u"ffffffff-0000-4000-8000-000000000001");
    // The higher id goes in first, so a list that merely kept the order of insertion would fail
    // the id check.
    addDoc(p, QStringLiteral("Same"), {}, 1, high);
    addDoc(p, QStringLiteral("Same"), {}, 1, low);
    addDoc(p, QStringLiteral("apple"), {}, 0);
    addDoc(p, QStringLiteral("Banana"), {}, 0);
    addDoc(p, QStringLiteral("first"), {}, -1);
    EXPECT_EQ(titles(p, {}),
        (std::vector<QString> { QStringLiteral("first"), QStringLiteral("Banana"), QStringLiteral("apple"),
            QStringLiteral("Same"), QStringLiteral("Same") }));
    // Both titles read "Same", so only the ids can show which of the two came first.
    const auto ids = document::childDocuments(p, {});
    EXPECT_EQ(ids[3], low);
    EXPECT_EQ(ids[4], high);
}

TEST(ManuscriptTree, ChildrenOfEveryParentAtOnceAgreeWithEachParentsOwnList)
{
    Project p;
    Document *part = addDoc(p, QStringLiteral("Part"), {}, 0);
    // These two differ only in their random ids, so the two functions must break the tie in the
    // same way to agree.
    addDoc(p, QStringLiteral("Same"), part->id(), 1);
    addDoc(p, QStringLiteral("Same"), part->id(), 1);
    addDoc(p, QStringLiteral("early"), part->id(), 0);
    Document *chapter = addDoc(p, QStringLiteral("Chapter"), part->id(), 2);
    addDoc(p, QStringLiteral("scene"), chapter->id(), 0);
    addDoc(p, QStringLiteral("Notes"), {}, -1);
    // A document whose parent is gone is listed under that id all the same.
    const ContentId missing = ContentId::create();
    addDoc(p, QStringLiteral("orphan"), missing, 0);
    const auto all = document::childDocumentsByParent(p);
    // Only parents with children have an entry: the null id for the top level, Part, Chapter and
    // the missing id. Leaves such as "scene" have none.
    EXPECT_EQ(all.size(), 4);
    for (const ContentId parent : { ContentId(), part->id(), chapter->id(), missing })
        EXPECT_EQ(all.value(parent), document::childDocuments(p, parent));
}

TEST(ManuscriptTree, MoveWithinParentRenumbersAndUndoRestores)
{
    Project p;
    Document *a = addDoc(p, QStringLiteral("a"), {}, 0);
    // The gaps between 0, 5 and 9 make the renumbering visible and give undo old numbers that
    // cannot be worked out from the positions.
    Document *b = addDoc(p, QStringLiteral("b"), {}, 5);
    Document *c = addDoc(p, QStringLiteral("c"), {}, 9);
    // The drop position counts the gaps in the list as shown, with the moved document still in it.
    // Gap 3 lies after "c"; once "a" has left the front, that end is index 2.
    const int index = document::moveIndexForDrop(p, a->id(), {}, 3);
    EXPECT_EQ(index, 2);
    undo::UndoStack stack;
    stack.push(std::make_unique<document::MoveDocumentCommand>(&p, a->id(), ContentId(), index));
    EXPECT_EQ(titles(p, {}), (std::vector<QString> { QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a") }));
    EXPECT_EQ(b->sortOrder(), 0);
    EXPECT_EQ(c->sortOrder(), 1);
    EXPECT_EQ(a->sortOrder(), 2);
    // Undo brings back the stored numbers 0, 5 and 9, not just the old order.
    stack.undo();
    EXPECT_EQ(a->sortOrder(), 0);
    EXPECT_EQ(b->sortOrder(), 5);
    EXPECT_EQ(c->sortOrder(), 9);
    // A drop position of -1 means the end of the level. With "a" taken out, two siblings remain,
    // so the index is again 2.
    EXPECT_EQ(document::moveIndexForDrop(p, a->id(), {}, -1), 2);
}

TEST(ManuscriptTree, MoveAcrossParentsRenumbersBothLevels)
{
    Project p;
    Document *part = addDoc(p, QStringLiteral("Part"), {}, 0);
    Document *x = addDoc(p, QStringLiteral("x"), {}, 3);
    Document *y = addDoc(p, QStringLiteral("y"), {}, 7);
    Document *child = addDoc(p, QStringLiteral("child"), part->id(), 4);
    undo::UndoStack stack;
    // An index below zero lands at the front, so "x" comes before "child". Both levels are then
    // numbered from 0: "child" goes from 4 to 1, and "y" goes from 7 to 1 behind Part.
    stack.push(std::make_unique<document::MoveDocumentCommand>(&p, x->id(), part->id(), -10));
    EXPECT_EQ(x->parentId(), part->id());
    EXPECT_EQ(titles(p, part->id()), (std::vector<QString> { QStringLiteral("x"), QStringLiteral("child") }));
    EXPECT_EQ(child->sortOrder(), 1);
    EXPECT_EQ(titles(p, {}), (std::vector<QString> { QStringLiteral("Part"), QStringLiteral("y") }));
    EXPECT_EQ(y->sortOrder(), 1);
    // One undo must restore the parent of "x" as well as the sort numbers on both levels.
    stack.undo();
    EXPECT_TRUE(x->parentId().isNull());
    EXPECT_EQ(x->sortOrder(), 3);
    EXPECT_EQ(y->sortOrder(), 7);
    EXPECT_EQ(child->sortOrder(), 4);
    stack.redo();
    EXPECT_EQ(x->parentId(), part->id());
}

TEST(ManuscriptTree, InvalidMovesAreRefusedAndChangeNothing)
{
    Project p;
    // Builds the chain top, mid, leaf, so that moving top below leaf would close a loop.
    Document *top = addDoc(p, QStringLiteral("top"), {}, 0);
    Document *mid = addDoc(p, QStringLiteral("mid"), top->id(), 0);
    Document *leaf = addDoc(p, QStringLiteral("leaf"), mid->id(), 0);
    // An object that exists in the project but is no Document, which makes it an invalid
    // destination despite its valid id.
    auto *entity
        = p.addObject(std::make_unique<content::ContentObject>(ContentId::create(), content::ObjectKind::entity));

    struct Row
    {
        const char *name;
        ContentId document, parent;
        const char *message;
    } rows[] = {
        { "under itself", top->id(), top->id(),
            "A document cannot be moved into itself or into one of its own sub-documents." },
        { "under descendant", top->id(), leaf->id(),
            "A document cannot be moved into itself or into one of its own sub-documents." },
        { "under non-document", mid->id(), entity->id(), "The destination is not a document in this project." },
        { "under missing parent", mid->id(), ContentId::create(),
            "The destination is not a document in this project." },
        { "missing document", ContentId::create(), {}, "The document to move no longer exists." },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto check = document::checkDocumentMove(p, row.document, row.parent);
        // ASSERT leaves the whole test at once, so the rows after a wrongly accepted move are not
        // run.
        ASSERT_FALSE(check.ok());
        EXPECT_EQ(check.message(), QString::fromUtf8(row.message));
        const DocState before[] = { DocState::of(*top), DocState::of(*mid), DocState::of(*leaf) };
        // Run directly, without a stack, so that wasRefused() can be asked afterwards. The command
        // pushed below belongs to the stack and is a separate instance.
        document::MoveDocumentCommand move(&p, row.document, row.parent, 0);
        move.redo();
        EXPECT_TRUE(move.wasRefused());
        undo::UndoStack stack;
        stack.push(std::make_unique<document::MoveDocumentCommand>(&p, row.document, row.parent, 0));
        // A refused move leaves no step to undo.
        EXPECT_EQ(stack.undoCount(), 0);
        EXPECT_FALSE(stack.isModified());
        const DocState after[] = { DocState::of(*top), DocState::of(*mid), DocState::of(*leaf) };
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(after[i], before[i]);
    }
    // The null id stands for the top level and is a valid destination, unlike an unknown id.
    EXPECT_TRUE(document::checkDocumentMove(p, mid->id(), ContentId()).ok());
}

TEST(ManuscriptTree, CycleAmongAncestorsIsRefusedNotLooped)
{
    Project p;
    // Both ids are made up front because each document has to name the other as its parent.
    const ContentId aId = ContentId::create(), bId = ContentId::create();
    addDoc(p, QStringLiteral("a"), bId, 0, aId);
    addDoc(p, QStringLiteral("b"), aId, 0, bId);
    Document *other = addDoc(p, QStringLiteral("other"));
    // Going up from "a" leads to "b" and back to "a", never to the top level. The check has to
    // notice the repeat and refuse, although "other" is not part of the loop itself.
    EXPECT_FALSE(document::checkDocumentMove(p, other->id(), aId).ok());
    // Only "b" is counted. Reaching "a" again through "b" neither counts it as its own descendant
    // nor starts another round.
    EXPECT_EQ(document::countDescendants(p, aId), 1);
}

TEST(ManuscriptTree, Lookups)
{
    Project p;
    Document *top = addDoc(p, QStringLiteral("Daily Notes"));
    Document *leaf = addDoc(p, QStringLiteral("2026-12-13"), top->id());
    addDoc(p, QStringLiteral("sub"), leaf->id());
    Document *lone = addDoc(p, QStringLiteral("lone"));

    // Counts all levels below, not just direct children: the dated note and "sub" beneath it.
    EXPECT_EQ(document::countDescendants(p, top->id()), 2);
    EXPECT_EQ(document::countDescendants(p, lone->id()), 0);
    // The null id takes in the whole tree, here all four documents.
    EXPECT_EQ(document::countDescendants(p, ContentId()), 4);
    EXPECT_TRUE(document::levelParent(p, lone->id()).isNull());
    // A document that has children is its own level parent, while the childless "lone" and the
    // null id both give a null id.
    EXPECT_EQ(document::levelParent(p, top->id()), top->id());
    EXPECT_TRUE(document::levelParent(p, ContentId()).isNull());
    EXPECT_EQ(document::findChildByTitle(p, {}, QStringLiteral("Daily Notes")), top->id());
    EXPECT_EQ(document::findChildByTitle(p, top->id(), QStringLiteral("2026-12-13")), leaf->id());
    // Titles are matched by letter case, and no match is reported as a null id.
    EXPECT_TRUE(document::findChildByTitle(p, {}, QStringLiteral("daily notes")).isNull());
}

// Typing in one document is one step: consecutive body edits merge, keeping
// the body and format from before the first and the format of any edit that
// named one.
TEST(DocumentCommands, BodyEditsOfOneDocumentMergeIntoOneStep)
{
    Document d(ContentId::create(), DocumentKind::prose, QStringLiteral("T"));
    Document other(ContentId::create(), DocumentKind::prose, QStringLiteral("U"));
    // Set directly and not through the stack, so this is the text that undo has to return to.
    d.setBody(QStringLiteral("start"));
    undo::UndoStack stack;
    stack.push(std::make_unique<document::SetDocumentBodyCommand>(&d, QStringLiteral("start t")));
    stack.push(std::make_unique<document::SetDocumentBodyCommand>(&d, QStringLiteral("start ty")));
    stack.push(
        std::make_unique<document::SetDocumentBodyCommand>(&d, QStringLiteral("<p>typed</p>"), BodyFormat::html));
    // Names no format, so the merged step has to keep the html of the edit before it. The redo
    // below checks this.
    stack.push(std::make_unique<document::SetDocumentBodyCommand>(&d, QStringLiteral("<p>typed!</p>")));
    EXPECT_EQ(stack.undoCount(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Edit document body"));

    // A single undo goes back over all four edits, past the html one, to the first body and
    // markdown.
    stack.undo();
    EXPECT_EQ(d.body(), QStringLiteral("start"));
    EXPECT_EQ(d.bodyFormat(), BodyFormat::markdown);
    stack.redo();
    EXPECT_EQ(d.body(), QStringLiteral("<p>typed!</p>"));
    EXPECT_EQ(d.bodyFormat(), BodyFormat::html);

    // The same document after a redo, or another document, is a step of its own.
    stack.push(std::make_unique<document::SetDocumentBodyCommand>(&d, QStringLiteral("next")));
    stack.push(std::make_unique<document::SetDocumentBodyCommand>(&other, QStringLiteral("other")));
    // The three steps are the merged edits, "next" on the same document and "other" on the second
    // one.
    EXPECT_EQ(stack.undoCount(), 3);
    stack.undo();
    EXPECT_EQ(other.body(), QString());
    EXPECT_EQ(d.body(), QStringLiteral("next"));
}
