/*
 * Tests the tools that edit what hangs on a document besides its body: footnotes, and alternate
 * drafts kept as variants. Footnote cases run from tables against a small fixed set of documents,
 * and each checks the exact reply and whether an undo step was made. The draft tests are instead
 * one long sequence on one scene, where every call relies on the state left by those before it.
 * Throughout, a successful edit adds an undo step while a refusal, a listing or a switch to the
 * active draft adds none.
 */
#include "app/mcp/document/documenttools.h"

#include "core/document/document.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include "support/mcpdocuments.h"
#include "support/mcpproject.h"

#include <gtest/gtest.h>

using iw::app::mcp::McpToolResult;
using iw::core::document::BodyFormat;
using iw::core::document::Document;
using iw::core::document::DocumentVariant;
using iw::core::document::Footnote;
using iw::core::foundation::ContentId;
using iw::test::addDocument;
using iw::test::documentTitled;
using iw::test::McpProject;

namespace {

// Builds the arguments for a call on one document. Extra pairs are inserted after the title, so a
// pair with the key "title" would replace it.
QJsonObject on(const QString &title, std::initializer_list<std::pair<QString, QJsonValue>> more)
{
    QJsonObject arguments { { u"title"_qs, title } };
    for (const auto &[key, value] : more)
        arguments.insert(key, value);
    return arguments;
}

// Gappy is uneven on purpose. It defines fn1, fn3 and Key but cites fn10 and fn3, so there is a
// gap at fn2, a cited id without a definition (fn10), and two definitions nobody cites (fn1 and
// Key). The last value of each footnote is its endnote flag, set only for fn3.
void addNotedDocuments(iw::core::project::Project &project)
{
    addDocument(project, { u"Blank"_qs, {}, 0, u"No notes yet."_qs });
    Document *gappy = addDocument(project, { u"Gappy"_qs, {}, 1, u"Cites [^fn10] and [^fn3]."_qs });
    gappy->setFootnotes(
        { { u"fn1"_qs, u"One."_qs, false }, { u"fn3"_qs, u"Three."_qs, true }, { u"Key"_qs, u"Upper."_qs, false } });
    addDocument(project, { u"Sealed"_qs, {}, 2 })->setLocked(true);
}

// One call and its outcome. The text is compared in full, not as a prefix, so hints that should be
// absent are checked as well.
struct FootnoteCase
{
    const char *name;
    const char *tool;
    QJsonObject arguments;
    bool ok;
    QString text;
};

} // namespace

TEST(FootnoteTools, AddUpdateAndRemoveWithTheirHints)
{
    // Without an id the first free one is used: Gappy has fn1 and fn3, so it gets fn2. The hint to
    // place a marker appears only if the body does not cite the id yet. Removing fn1 gives no
    // warning although the body holds [^fn10], which begins with the same letters, so the whole
    // marker has to match. For "endnote", "yes" and 1 mean true, while "maybe" is not refused and
    // gives a plain footnote.
    const FootnoteCase cases[] = {
        { "first id on a document without notes", "add_footnote", on(u"Blank"_qs, { { u"text"_qs, u" A note. "_qs } }),
            true, u"Added footnote [^fn1] to 'Blank'. Put a [^fn1] marker in the body to reference it."_qs },
        { "the first free id; a reference to fn10 is not one to fn1... fn2", "add_footnote",
            on(u"Gappy"_qs, { { u"text"_qs, u"Two."_qs }, { u"endnote"_qs, u"yes"_qs } }), true,
            u"Added endnote [^fn2] to 'Gappy'. Put a [^fn2] marker in the body to reference it."_qs },
        { "a cited id gets no hint", "add_footnote",
            on(u"Gappy"_qs, { { u"text"_qs, u"Ten."_qs }, { u"footnote_id"_qs, u"fn10"_qs }, { u"endnote"_qs, 1 } }),
            true, u"Added endnote [^fn10] to 'Gappy'."_qs },
        { "ids are case-sensitive", "add_footnote",
            on(u"Gappy"_qs,
                { { u"text"_qs, u"Lower."_qs }, { u"footnote_id"_qs, u"key"_qs }, { u"endnote"_qs, u"maybe"_qs } }),
            true, u"Added footnote [^key] to 'Gappy'. Put a [^key] marker in the body to reference it."_qs },
        { "an id already defined", "add_footnote",
            on(u"Gappy"_qs, { { u"text"_qs, u"Again."_qs }, { u"footnote_id"_qs, u"Key"_qs } }), false,
            u"Footnote [^Key] is already defined in 'Gappy'; use update_footnote to change it."_qs },
        { "blank text", "add_footnote", on(u"Gappy"_qs, { { u"text"_qs, u"  "_qs } }), false,
            u"add_footnote needs a non-empty \"text\"."_qs },
        { "locked", "add_footnote", on(u"Sealed"_qs, { { u"text"_qs, u"x"_qs } }), false,
            u"'Sealed' is locked. Only the person writing it can unlock it, from the app -- there is no tool for "
            "that."_qs },
        { "only the endnote flag", "update_footnote",
            on(u"Gappy"_qs, { { u"footnote_id"_qs, u"fn3"_qs }, { u"endnote"_qs, false } }), true,
            u"Updated footnote [^fn3]."_qs },
        { "blank text with a flag", "update_footnote",
            on(u"Gappy"_qs, { { u"footnote_id"_qs, u"fn3"_qs }, { u"text"_qs, u" "_qs }, { u"endnote"_qs, true } }),
            false, u"A footnote's \"text\" must not be empty."_qs },
        { "nothing to update", "update_footnote", on(u"Gappy"_qs, { { u"footnote_id"_qs, u"fn3"_qs } }), false,
            u"update_footnote changes nothing; provide \"text\" and/or \"endnote\"."_qs },
        { "no id to update", "update_footnote", on(u"Gappy"_qs, { { u"text"_qs, u"x"_qs } }), false,
            u"update_footnote needs \"footnote_id\" (the footnote's id)."_qs },
        { "an unknown id in another case", "update_footnote",
            on(u"Gappy"_qs, { { u"footnote_id"_qs, u"FN1"_qs }, { u"text"_qs, u"x"_qs } }), false,
            u"No footnote [^FN1] is defined in 'Gappy'."_qs },
        { "removing a cited endnote", "remove_footnote", on(u"Gappy"_qs, { { u"footnote_id"_qs, u"fn3"_qs } }), true,
            u"Removed footnote [^fn3]. The body still has a [^fn3] marker -- remove it from the prose too so it is not "
            "left dangling."_qs },
        { "removing an uncited note", "remove_footnote", on(u"Gappy"_qs, { { u"footnote_id"_qs, u"fn1"_qs } }), true,
            u"Removed footnote [^fn1]."_qs },
        { "no id to remove", "remove_footnote", on(u"Gappy"_qs, {}), false,
            u"remove_footnote needs \"footnote_id\" (the footnote's id)."_qs },
    };
    for (const FootnoteCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own project, so the ids that are free or taken are always those of
        // the fixture, whatever the other cases added or removed.
        McpProject p(addNotedDocuments);
        const McpToolResult result = p.call(QString::fromLatin1(c.tool), c.arguments);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.text, c.text);
        // Also covers a call that is half valid: blank text together with a valid endnote flag is
        // refused as a whole and leaves no step.
        EXPECT_EQ(p.workspace().undoStack().undoCount(), c.ok ? 1 : 0);
    }
}

TEST(FootnoteTools, IdsThatCouldNeverBeCitedAreRefused)
{
    McpProject p(addNotedDocuments);
    // Brackets, a leading caret, a space, a line break and a tab: an id with one of these is
    // refused before it can be stored, because a [^id] marker in the body could not refer to it.
    for (const QString &id : { u"a]b"_qs, u"[x"_qs, u"^up"_qs, u"two words"_qs, u"line\nbreak"_qs, u"tab\tid"_qs }) {
        SCOPED_TRACE(id.toStdString());
        const McpToolResult result
            = p.call(u"add_footnote"_qs, on(u"Blank"_qs, { { u"text"_qs, u"Note."_qs }, { u"footnote_id"_qs, id } }));
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.text.contains(u"cannot be cited as [^id]"_qs)) << result.text.toStdString();
    }
    // The project is shared by all the refused ids, so this one check covers the whole loop. The
    // call after it shows the rule is not too strict: letters, digits, a hyphen and an underscore
    // are accepted.
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
    EXPECT_TRUE(p.call(u"add_footnote"_qs,
                     on(u"Blank"_qs, { { u"text"_qs, u"Note."_qs }, { u"footnote_id"_qs, u"smith-1998_a"_qs } }))
                    .ok);
}

TEST(FootnoteTools, UpdateKeepsThePlaceAndUndoRestoresTheListExactly)
{
    McpProject p(addNotedDocuments);
    // A copy of the list, not a reference, so the edits below do not alter it.
    const std::vector<Footnote> before = documentTitled(p.project(), u"Gappy"_qs)->footnotes();
    ASSERT_TRUE(
        p.call(u"update_footnote"_qs, on(u"Gappy"_qs, { { u"footnote_id"_qs, u"fn3"_qs }, { u"text"_qs, u"New."_qs } }))
            .ok);
    // fn3 is still second, between fn1 and Key, and still an endnote: the call gave only "text",
    // and the flag that was not mentioned keeps its value.
    EXPECT_EQ(documentTitled(p.project(), u"Gappy"_qs)->footnotes()[1], (Footnote { u"fn3"_qs, u"New."_qs, true }));
    ASSERT_TRUE(p.call(u"remove_footnote"_qs, on(u"Gappy"_qs, { { u"footnote_id"_qs, u"fn1"_qs } })).ok);
    EXPECT_EQ(documentTitled(p.project(), u"Gappy"_qs)->footnotes().front().id, u"fn3"_qs);
    // One call takes back both steps, the removal and the update. The full list is compared, so
    // fn1 must return to the front and not merely be present again.
    ASSERT_TRUE(p.call(u"undo_last"_qs, { { u"count"_qs, 2 } }).ok);
    EXPECT_EQ(documentTitled(p.project(), u"Gappy"_qs)->footnotes(), before);
}

TEST(ManageVariantsTool, DraftsAreBranchedSwitchedAndNeverLost)
{
    McpProject p([](iw::core::project::Project &project) { addDocument(project, { u"Scene"_qs }); });
    // The scene starts as rich text so that later switches have a format to carry along as well as
    // a text.
    ASSERT_NE(iw::test::giveHtmlBody(p.project(), u"Scene"_qs, u"<p>Rich first draft</p>"_qs), nullptr);
    // Each use takes up the state the previous one left, so the order of the calls below is part
    // of the test.
    const auto call = [&](std::initializer_list<std::pair<QString, QJsonValue>> more) {
        return p.call(u"manage_variants"_qs, on(u"Scene"_qs, more));
    };
    // Without an action the tool lists. The scene has never been branched, so its only draft has
    // no name yet.
    EXPECT_EQ(call({}).text,
        u"Active draft of 'Scene': (single unnamed draft)\nNo alternate drafts. Use action \"create\" to branch "
        "one."_qs);
    // The action is trimmed and its case ignored. Creating a variant parks the current text, here
    // under the generated name "Draft 1", and makes the new name the active one.
    EXPECT_EQ(call({ { u"action"_qs, u" CREATE "_qs }, { u"name"_qs, u"Darker"_qs } }).text,
        u"Created variant 'Darker' from the current draft; it is now active."_qs);
    // The parked draft is "<p>Rich first draft</p>" but counts as 3 words, so the tags are not
    // part of the count.
    EXPECT_EQ(call({ { u"action"_qs, u"list"_qs } }).text,
        u"Active draft of 'Scene': Darker\nAlternate drafts (1):\n- Draft 1 (3 words)"_qs);
    // Changes only the active draft, Darker, and leaves it as Markdown. From here the two drafts
    // differ in text and in format, which gives the switch below something to mix up.
    ASSERT_TRUE(p.call(u"update_document"_qs, on(u"Scene"_qs, { { u"body"_qs, u"Dark text"_qs } })).ok);

    // Switching there and back restores both texts and formats.
    EXPECT_EQ(call({ { u"action"_qs, u"switch"_qs }, { u"name"_qs, u"draft 1"_qs } }).text,
        u"Switched to draft 'Draft 1'."_qs);
    const Document *scene = documentTitled(p.project(), u"Scene"_qs);
    EXPECT_EQ(scene->body(), u"<p>Rich first draft</p>"_qs);
    EXPECT_EQ(scene->bodyFormat(), BodyFormat::html);
    // The two drafts have traded places: Darker is now the alternate, with its own text and
    // format, and Draft 1 has left the list because it is active.
    EXPECT_EQ(
        scene->variants(), (std::vector<DocumentVariant> { { u"Darker"_qs, u"Dark text"_qs, BodyFormat::markdown } }));
    // The baseline for the calls that must leave no step, used here and again after the refusals.
    const int steps = p.workspace().undoStack().undoCount();
    // Names match without regard to case. This reply repeats the name as the caller typed it,
    // whereas the successful switch above answered with the stored spelling.
    EXPECT_EQ(call({ { u"action"_qs, u"switch"_qs }, { u"name"_qs, u"DRAFT 1"_qs } }).text,
        u"'DRAFT 1' is already the active draft."_qs);
    EXPECT_EQ(call({ { u"action"_qs, u"list"_qs } }).ok, true);
    EXPECT_EQ(p.workspace().undoStack().undoCount(), steps) << "a list or a no-op switch leaves no step";

    // The first field is the label for the trace; name_ is the "name" argument sent to the tool.
    struct RefusalCase
    {
        const char *name;
        QString action, name_, newName, text;
    };
    // All of these run with Draft 1 active and Darker as the alternate. A name is taken if either
    // of them has it in any case. Rename always acts on the active draft, so giving "name" does
    // not make up for a missing "new_name". An active draft cannot be deleted, and an unknown
    // action is quoted back trimmed and in lower case.
    const RefusalCase refusals[] = {
        { "unknown action", u" Merge "_qs, {}, {},
            u"Unknown action 'merge' (use list, create, switch, rename, or delete)."_qs },
        { "create without a name", u"create"_qs, {}, {}, u"manage_variants \"create\" needs \"name\"."_qs },
        { "create a taken name", u"create"_qs, u"darker"_qs, {},
            u"A draft named 'darker' already exists on 'Scene'."_qs },
        { "create the active name", u"create"_qs, u"draft 1"_qs, {},
            u"A draft named 'draft 1' already exists on 'Scene'."_qs },
        { "switch to nothing", u"switch"_qs, u"Lighter"_qs, {}, u"No alternate draft named 'Lighter' on 'Scene'."_qs },
        { "rename onto an alternate", u"rename"_qs, {}, u"DARKER"_qs,
            u"A draft named 'DARKER' already exists on 'Scene'."_qs },
        { "rename without a name", u"rename"_qs, u"x"_qs, {},
            u"manage_variants \"rename\" needs \"new_name\" (renames the active draft)."_qs },
        { "delete the active draft", u"delete"_qs, u"DRAFT 1"_qs, {},
            u"'DRAFT 1' is the active draft; switch to another draft before deleting it."_qs },
        { "delete without a name", u"delete"_qs, {}, {}, u"manage_variants \"delete\" needs \"name\"."_qs },
    };
    for (const RefusalCase &c : refusals) {
        SCOPED_TRACE(c.name);
        // All three keys are always sent. A field left as {} arrives as an empty text, not as a
        // missing key, so the "needs" replies here are answers to empty values.
        const McpToolResult result
            = call({ { u"action"_qs, c.action }, { u"name"_qs, c.name_ }, { u"new_name"_qs, c.newName } });
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.text, c.text);
    }
    EXPECT_EQ(p.workspace().undoStack().undoCount(), steps);

    // Changing only the case of the active draft's own name is allowed: the check for taken names
    // must not count the draft being renamed, or "draft 1" would clash with "Draft 1".
    EXPECT_EQ(call({ { u"action"_qs, u"rename"_qs }, { u"new_name"_qs, u"draft 1"_qs } }).text,
        u"Renamed the active draft to 'draft 1'."_qs);
    EXPECT_EQ(call({ { u"action"_qs, u"delete"_qs }, { u"name"_qs, u"darker"_qs } }).text,
        u"Deleted the alternate draft 'darker'."_qs);
    scene = documentTitled(p.project(), u"Scene"_qs);
    EXPECT_TRUE(scene->variants().empty());
    // Deleting the alternate must not touch the active draft, which is still rich text.
    EXPECT_EQ(scene->bodyFormat(), BodyFormat::html);

    // Each step's undo restores all four parts together.
    ASSERT_TRUE(p.call(u"undo_last"_qs, { { u"count"_qs, 3 } }).ok);
    scene = documentTitled(p.project(), u"Scene"_qs);
    EXPECT_EQ(scene->activeVariant(), u"Darker"_qs);
    EXPECT_EQ(scene->body(), u"Dark text"_qs);
    EXPECT_EQ(scene->bodyFormat(), BodyFormat::markdown);
    // The parked draft returns with its first spelling, its markup and its format, so neither the
    // rename nor the delete has lost anything.
    EXPECT_EQ(scene->variants(),
        (std::vector<DocumentVariant> { { u"Draft 1"_qs, u"<p>Rich first draft</p>"_qs, BodyFormat::html } }));
}

TEST(ManageVariantsTool, AnUnnamedDraftIsParkedUnderAFreeName)
{
    McpProject p([](iw::core::project::Project &project) {
        addDocument(project, { u"Scene"_qs, {}, 0, u"first"_qs });
        addDocument(project, { u"Sealed"_qs, {}, 1 })->setLocked(true);
    });
    // The new draft asks for the very name that an unnamed draft would otherwise be parked under.
    EXPECT_EQ(p.call(u"manage_variants"_qs,
                   on(u"Scene"_qs, { { u"action"_qs, u"create"_qs }, { u"name"_qs, u"Draft 1"_qs } }))
                  .text,
        u"Created variant 'Draft 1' from the current draft; it is now active."_qs);
    // "Draft 1" now belongs to the new draft, so the old text goes to the next free number, "Draft
    // 2", and the two names cannot collide.
    EXPECT_EQ(documentTitled(p.project(), u"Scene"_qs)->variants(),
        (std::vector<DocumentVariant> { { u"Draft 2"_qs, u"first"_qs, BodyFormat::markdown } }));
    EXPECT_EQ(p.call(u"manage_variants"_qs,
                   on(u"Scene"_qs, { { u"action"_qs, u"switch"_qs }, { u"name"_qs, u"Draft 2"_qs } }))
                  .text,
        u"Switched to draft 'Draft 2'."_qs);
    // No action means a listing, yet it is refused as well: the lock is checked even for a call
    // that would change nothing.
    EXPECT_EQ(p.call(u"manage_variants"_qs, on(u"Sealed"_qs, {})).text,
        u"'Sealed' is locked. Only the person writing it can unlock it, from the app -- there is no tool for that."_qs);
}
