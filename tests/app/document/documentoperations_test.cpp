/*
 * Runs the document, footnote and version operations against one small manuscript and checks what
 * each leaves on the undo stack. Three tables share the fixture: actions that succeed under a
 * given step label, actions refused with an exact message, and actions that change nothing. Each
 * row looks its documents up by title, calls one operation with the row's stack and project, and
 * returns the refusal, if there is one, for the table runner to compare. A last test works without
 * a table and shows that a command pushed by the caller during an operation ends up in that
 * operation's single step.
 */
#include "app/document/documentoperations.h"
#include "app/document/footnoteoperations.h"
#include "app/document/versionoperations.h"

#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/document/manuscripttree.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/task/task.h"

#include "support/mcpdocuments.h"
#include "support/operationtable.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace doc = iw::app::document;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::foundation::ContentId;
using iw::core::foundation::Result;
using iw::core::project::Project;
using iw::core::undo::UndoStack;
using iw::test::BuiltProject;
using iw::test::documentTitled;
using iw::test::OperationRow;
using iw::test::refusalOf;

namespace {

// "Part" holding "Scene A" (footnote fn1, a version "First", the stored
// draft "Dark", live draft "Light") and "Scene B"; the locked "Sealed"; the
// screenplay "Script"; the source "Smith"; the audience "GM".
std::unique_ptr<Project> manuscriptProject()
{
    // The rows depend on details of this fixture: list positions, the single version, the single
    // stored draft and the exact titles. Changing any of these means going through all three
    // tables.
    auto project = std::make_unique<Project>();
    project->setAudiences({ u"GM"_qs });
    Document *part = iw::test::addDocument(*project, { u"Part"_qs });
    // The initializer gives title, parent, position and body. The body cites fn1, which the next
    // statement defines, so text and footnote list agree from the start.
    Document *a = iw::test::addDocument(*project, { u"Scene A"_qs, part->id(), 0, u"Harbour at dawn.[^fn1]"_qs });
    a->setFootnotes({ { u"fn1"_qs, u"A note."_qs, false } });
    a->setVersions({ { u"First"_qs, u"Old text."_qs, iw::core::document::BodyFormat::markdown,
        QDateTime(QDate(2025, 1, 2), QTime(3, 4), Qt::UTC) } });
    // Only "Dark" is in the stored list, at index 0. The live draft "Light" exists as a name on
    // the document with the body as its text, so index 1 is already out of range.
    a->setVariants({ { u"Dark"_qs, u"Night falls."_qs, iw::core::document::BodyFormat::markdown } });
    a->setActiveVariant(u"Light"_qs);
    iw::test::addDocument(*project, { u"Scene B"_qs, part->id(), 1, u"The quay."_qs });
    // The lock is set last, on the finished document, for the rows that need a refusal or an
    // exception to it.
    iw::test::addDocument(*project, { u"Sealed"_qs, {}, 1, u"Done."_qs })->setLocked(true);
    iw::test::addDocument(*project, { u"Script"_qs, {}, 2, u"INT. HOUSE"_qs, DocumentKind::screenplay });
    project->addObject(std::make_unique<iw::core::research::Source>(
        ContentId::create(), iw::core::research::SourceType::book, u"Smith"_qs));
    return project;
}

// A title that matches nothing gives a null id and no failure. childTitles relies on this: an
// empty parent title finds no document, and the null id then stands for the top level.
ContentId idOf(const Project &project, const QString &title)
{
    const Document *document = documentTitled(project, title);
    return document ? document->id() : ContentId();
}

// The fixture holds exactly one source, so the first match is the right one. Adding a second would
// make the result depend on the order of the object map.
ContentId sourceId(const Project &project)
{
    for (const auto &[id, object] : project.objects()) {
        if (dynamic_cast<const iw::core::research::Source *>(object.get()))
            return id;
    }
    return {};
}

QStringList childTitles(const Project &project, const QString &parent)
{
    QStringList titles;
    // Titles come out in the order childDocuments returns them, which is what the move, promote
    // and demote checks compare.
    for (const ContentId id : iw::core::document::childDocuments(project, idOf(project, parent)))
        titles << project.objectAs<Document>(id)->title();
    return titles;
}

// A fixed UTC time is passed wherever an operation stamps a version, so results do not depend on
// the clock.
const QDateTime kWhen(QDate(2026, 5, 6), QTime(7, 8), Qt::UTC);

} // namespace

// Each row holds a name, the action, the expected step label and, where the label alone says too
// little, a check on the changed project. The labels are compared as exact text, curly quotes
// included, so rewording one in the operations means changing it here.
TEST(DocumentOperations, EachActionIsOneLabelledStepThatUndoesExactly)
{
    const std::vector<OperationRow<BuiltProject>> rows = {
        { "new document under a parent",
            [](BuiltProject &f) {
                // No position is passed, and the check expects the new document after the existing
                // children: Scene A, Scene B, Scene C.
                return refusalOf(doc::createDocument(
                    f.stack, f.project, { u"Scene C"_qs, DocumentKind::prose, idOf(f.project, u"Part"_qs) }));
            },
            u"New Document “Scene C”"_qs,
            [](const BuiltProject &f) {
                EXPECT_EQ(
                    childTitles(f.project, u"Part"_qs), (QStringList { u"Scene A"_qs, u"Scene B"_qs, u"Scene C"_qs }));
            } },
        { "new note",
            [](BuiltProject &f) {
                // The kind also picks the noun in the label, "New Note" and not "New Document".
                return refusalOf(doc::createDocument(f.stack, f.project, { u"Idea"_qs, DocumentKind::note }));
            },
            u"New Note “Idea”"_qs },
        { "rename",
            [](BuiltProject &f) {
                // The label carries the title from before the change, so it has to be built before
                // the rename takes effect.
                return refusalOf(doc::renameDocument(f.stack, f.project, idOf(f.project, u"Scene A"_qs), u"Dawn"_qs));
            },
            u"Rename Document “Scene A”"_qs },
        { "move to the top level",
            [](BuiltProject &f) {
                // A null parent id means the top level, and position 0 puts Scene B ahead of Part.
                return refusalOf(doc::moveDocument(f.stack, f.project, idOf(f.project, u"Scene B"_qs), ContentId(), 0));
            },
            u"Move Document “Scene B”"_qs,
            [](const BuiltProject &f) { EXPECT_EQ(childTitles(f.project, QString()).first(), u"Scene B"_qs); } },
        { "move down",
            [](BuiltProject &f) {
                // Moving down swaps with the next sibling, so [Scene A, Scene B] becomes [Scene B,
                // Scene A].
                return refusalOf(doc::moveDocumentDown(f.stack, f.project, idOf(f.project, u"Scene A"_qs)));
            },
            u"Move Document “Scene A”"_qs,
            [](const BuiltProject &f) {
                EXPECT_EQ(childTitles(f.project, u"Part"_qs), (QStringList { u"Scene B"_qs, u"Scene A"_qs }));
            } },
        { "promote",
            [](BuiltProject &f) {
                // A promoted document lands directly after its former parent, not at the end of
                // the level. Only the first two titles are compared because Sealed and Script
                // follow them.
                return refusalOf(doc::promoteDocument(f.stack, f.project, idOf(f.project, u"Scene A"_qs)));
            },
            u"Promote Document “Scene A”"_qs,
            [](const BuiltProject &f) {
                EXPECT_EQ(childTitles(f.project, QString()).mid(0, 2), (QStringList { u"Part"_qs, u"Scene A"_qs }));
            } },
        { "demote",
            [](BuiltProject &f) {
                // Demoting puts a document under the sibling just above it, which for Scene B is
                // Scene A.
                return refusalOf(doc::demoteDocument(f.stack, f.project, idOf(f.project, u"Scene B"_qs)));
            },
            u"Demote Document “Scene B”"_qs,
            [](const BuiltProject &f) {
                EXPECT_EQ(childTitles(f.project, u"Scene A"_qs), QStringList { u"Scene B"_qs });
            } },
        { "duplicate keeps every stored value",
            [](BuiltProject &f) {
                return refusalOf(doc::duplicateDocument(f.stack, f.project, idOf(f.project, u"Scene A"_qs)));
            },
            u"Duplicate Document “Scene A”"_qs,
            [](const BuiltProject &f) {
                const Document *copy = documentTitled(f.project, u"Scene A (copy)"_qs);
                // ASSERT leaves only this lambda, which is enough to keep a missing copy from
                // being dereferenced below.
                ASSERT_NE(copy, nullptr);
                EXPECT_EQ(copy->body(), u"Harbour at dawn.[^fn1]"_qs);
                // The copied body still cites [^fn1], so the footnotes have to be copied with it
                // or the citation would point at nothing.
                EXPECT_EQ(copy->footnotes(), documentTitled(f.project, u"Scene A"_qs)->footnotes());
                // The copy goes to the end of its level, after Scene B, and not next to the
                // original.
                EXPECT_EQ(childTitles(f.project, u"Part"_qs).last(), u"Scene A (copy)"_qs);
            } },
        { "change kind",
            [](BuiltProject &f) {
                return refusalOf(
                    doc::changeDocumentKind(f.stack, f.project, idOf(f.project, u"Scene B"_qs), DocumentKind::note));
            },
            u"Change Kind of Document “Scene B”"_qs },
        { "status",
            [](BuiltProject &f) {
                return refusalOf(
                    doc::setDocumentStatus(f.stack, f.project, idOf(f.project, u"Scene B"_qs), u"Done"_qs));
            },
            u"Edit Status of Document “Scene B”"_qs },
        { "synopsis",
            [](BuiltProject &f) {
                return refusalOf(
                    doc::setDocumentSynopsis(f.stack, f.project, idOf(f.project, u"Scene B"_qs), u"Quay."_qs));
            },
            u"Edit Synopsis of Document “Scene B”"_qs },
        { "point of view",
            [](BuiltProject &f) {
                return refusalOf(
                    doc::setDocumentPointOfView(f.stack, f.project, idOf(f.project, u"Scene B"_qs), u"Mara"_qs));
            },
            u"Edit Point of View of Document “Scene B”"_qs },
        { "tension",
            [](BuiltProject &f) {
                // 7 lies inside the allowed range of 0 to 10; the refusal table tries the first
                // value above it.
                return refusalOf(doc::setDocumentTension(f.stack, f.project, idOf(f.project, u"Scene B"_qs), 7));
            },
            u"Edit Tension of Document “Scene B”"_qs },
        { "target",
            [](BuiltProject &f) {
                return refusalOf(doc::setDocumentTarget(f.stack, f.project, idOf(f.project, u"Scene B"_qs), 900));
            },
            u"Edit Word Target of Document “Scene B”"_qs },
        { "scene date",
            [](BuiltProject &f) {
                return refusalOf(doc::setDocumentSceneDate(f.stack, f.project, idOf(f.project, u"Scene B"_qs), 86400));
            },
            u"Edit Scene Date of Document “Scene B”"_qs },
        { "append",
            [](BuiltProject &f) {
                return refusalOf(
                    doc::appendToDocument(f.stack, f.project, idOf(f.project, u"Scene B"_qs), u"More."_qs));
            },
            u"Append to Document “Scene B”"_qs },
        { "several fields and a move",
            [](BuiltProject &f) {
                // Two fields and a move in one call must give one step. Its label is then the
                // general "Edit Document", since no single field name would fit.
                doc::DocumentFieldChanges changes;
                changes.status = u"Done"_qs;
                changes.synopsis = u"Quay."_qs;
                // Position -1 means the end of the level, here the top level because the parent id
                // is null. That is why the check looks at the last title.
                return refusalOf(doc::editDocument(
                    f.stack, f.project, idOf(f.project, u"Scene B"_qs), changes, doc::DocumentPlacement { {}, -1 }));
            },
            u"Edit Document “Scene B”"_qs,
            [](const BuiltProject &f) { EXPECT_EQ(childTitles(f.project, QString()).last(), u"Scene B"_qs); } },
        { "a move alone of a locked document",
            [](BuiltProject &f) {
                // With no field changes given, a locked document may still be moved. The lock
                // protects what the document holds, not its place in the tree.
                return refusalOf(doc::editDocument(f.stack, f.project, idOf(f.project, u"Sealed"_qs), {},
                    doc::DocumentPlacement { idOf(f.project, u"Part"_qs), 0 }));
            },
            u"Move Document “Sealed”"_qs },
        { "revision baseline",
            [](BuiltProject &f) {
                // This has to be the screenplay; the refusal table shows that a prose document is
                // turned down.
                return refusalOf(
                    doc::markRevisionBaseline(f.stack, f.project, idOf(f.project, u"Script"_qs), u"INT. HOUSE"_qs));
            },
            u"Mark Revision Baseline of Document “Script”"_qs },
        { "today's note makes its folder too",
            [](BuiltProject &f) { return refusalOf(doc::openDailyNote(f.stack, f.project, QDate(2026, 5, 6))); },
            u"New Daily Note “2026-05-06”"_qs,
            [](const BuiltProject &f) {
                // The fixture has no "Daily Notes" document, so this call creates both the folder
                // and the note. Both belong to one step, and the label names the note.
                EXPECT_EQ(childTitles(f.project, u"Daily Notes"_qs), QStringList { u"2026-05-06"_qs });
            } },
        { "import a tree",
            [](BuiltProject &f) {
                std::vector<std::unique_ptr<Document>> read;
                read.push_back(std::make_unique<Document>(ContentId::create(), DocumentKind::prose, u"Book"_qs));
                read.push_back(std::make_unique<Document>(ContentId::create(), DocumentKind::prose, u"Ch 1"_qs));
                // The parent is another document of the same batch that is not in the project yet,
                // so the link has to survive the import unchanged. The label takes its title from
                // Book, the root, not from the last document.
                read.back()->setParentId(read.front()->id());
                return refusalOf(doc::addImportedDocuments(f.stack, f.project, std::move(read)));
            },
            u"Import “Book”"_qs,
            [](const BuiltProject &f) { EXPECT_EQ(childTitles(f.project, u"Book"_qs), QStringList { u"Ch 1"_qs }); } },
        { "cite a source once",
            [](BuiltProject &f) {
                return refusalOf(
                    doc::citeSource(f.stack, f.project, idOf(f.project, u"Scene B"_qs), sourceId(f.project)));
            },
            u"Cite “Smith”"_qs },
        { "GM callout",
            [](BuiltProject &f) {
                // GM must be among the audiences the project defines, which is why the fixture
                // sets it.
                return refusalOf(
                    doc::insertGmCallout(f.stack, f.project, idOf(f.project, u"Scene B"_qs), u"Trap"_qs, u"GM"_qs));
            },
            u"Insert GM-only Callout “Trap”"_qs,
            [](const BuiltProject &f) {
                // The callout becomes a document of its own, and the audience limit sits on that
                // document, not on Scene B.
                EXPECT_EQ(documentTitled(f.project, u"Trap"_qs)->audiences(), std::set<QString> { u"GM"_qs });
            } },
        { "image",
            [](BuiltProject &f) {
                // This call names no document: it takes a path, a media kind and the name used in
                // the label. Putting the image into the text is not part of what is checked here.
                return refusalOf(doc::insertImage(
                    f.stack, f.project, u"assets/map.png"_qs, iw::core::media::MediaKind::image, u"map"_qs));
            },
            u"Insert Image “map”"_qs },
        { "task for a document",
            [](BuiltProject &f) {
                return refusalOf(
                    doc::createDocumentTask(f.stack, f.project, idOf(f.project, u"Scene B"_qs), u"Fix"_qs));
            },
            u"New Task “Fix” for Document “Scene B”"_qs },
        { "add footnote",
            [](BuiltProject &f) {
                // An empty footnote id is accepted, unlike the malformed "a b" in the refusal
                // table, so callers need not think one up. The label therefore leaves the id out.
                return refusalOf(
                    doc::addFootnote(f.stack, f.project, idOf(f.project, u"Scene A"_qs), QString(), u"Two."_qs, true));
            },
            u"Add Footnote to Document “Scene A”"_qs },
        { "edit footnote",
            [](BuiltProject &f) {
                // The empty last argument gives no endnote value, so only the text is asked to
                // change. The row for unchanged text passes false explicitly.
                return refusalOf(
                    doc::editFootnote(f.stack, f.project, idOf(f.project, u"Scene A"_qs), u"fn1"_qs, u"B."_qs, {}));
            },
            u"Edit Footnote [^fn1] of Document “Scene A”"_qs },
        { "remove footnote",
            [](BuiltProject &f) {
                return refusalOf(doc::removeFootnote(f.stack, f.project, idOf(f.project, u"Scene A"_qs), u"fn1"_qs));
            },
            u"Delete Footnote [^fn1] from Document “Scene A”"_qs },
        { "snapshot",
            [](BuiltProject &f) {
                return refusalOf(
                    doc::snapshotDocument(f.stack, f.project, idOf(f.project, u"Scene A"_qs), u"Second"_qs, kWhen));
            },
            u"Snapshot Document “Scene A”"_qs },
        { "restore keeps the replaced text",
            [](BuiltProject &f) {
                // Index 0 is "First". Restoring must not lose the current text, so that text is
                // stored as a further version: one version becomes two, and the newest holds the
                // replaced body.
                return refusalOf(
                    doc::restoreDocumentVersion(f.stack, f.project, idOf(f.project, u"Scene A"_qs), 0, kWhen));
            },
            u"Restore Version “First” of Document “Scene A”"_qs,
            [](const BuiltProject &f) {
                const Document *a = documentTitled(f.project, u"Scene A"_qs);
                EXPECT_EQ(a->body(), u"Old text."_qs);
                ASSERT_EQ(a->versions().size(), 2u);
                EXPECT_EQ(a->versions().back().body, u"Harbour at dawn.[^fn1]"_qs);
            } },
        { "delete version",
            [](BuiltProject &f) {
                // Versions are addressed by index, while the label uses the version's name, which
                // must be read before the entry is removed.
                return refusalOf(doc::deleteDocumentVersion(f.stack, f.project, idOf(f.project, u"Scene A"_qs), 0));
            },
            u"Delete Version “First” of Document “Scene A”"_qs },
        { "new variant",
            [](BuiltProject &f) {
                // The new draft becomes the live one and the old live draft moves to the end of
                // the stored list, giving [Dark, Light] with Grey active.
                return refusalOf(doc::createVariant(f.stack, f.project, idOf(f.project, u"Scene A"_qs), u"Grey"_qs));
            },
            u"New Variant “Grey” of Document “Scene A”"_qs,
            [](const BuiltProject &f) {
                const Document *a = documentTitled(f.project, u"Scene A"_qs);
                EXPECT_EQ(a->activeVariant(), u"Grey"_qs);
                EXPECT_EQ(a->variants().back().name, u"Light"_qs);
            } },
        { "switch variant",
            [](BuiltProject &f) {
                // Index 0 refers to the stored list, so this picks "Dark", and its text replaces
                // the body.
                return refusalOf(doc::switchVariant(f.stack, f.project, idOf(f.project, u"Scene A"_qs), 0));
            },
            u"Switch Document “Scene A” to Variant “Dark”"_qs,
            [](const BuiltProject &f) {
                EXPECT_EQ(documentTitled(f.project, u"Scene A"_qs)->body(), u"Night falls."_qs);
            } },
        { "rename variant",
            [](BuiltProject &f) {
                // The live draft has no index because it is not in the stored list, so this
                // operation takes only the new name.
                return refusalOf(
                    doc::renameActiveVariant(f.stack, f.project, idOf(f.project, u"Scene A"_qs), u"Dusk"_qs));
            },
            u"Rename Variant of Document “Scene A” to “Dusk”"_qs },
        { "delete variant",
            [](BuiltProject &f) {
                return refusalOf(doc::deleteVariant(f.stack, f.project, idOf(f.project, u"Scene A"_qs), 0));
            },
            u"Delete Variant “Dark” of Document “Scene A”"_qs }
    };
    // The fixture is passed as a function, not as a finished project. Rows count on its starting
    // state: one row renames Scene A to Dawn, yet later rows still look for Scene A.
    iw::test::runOperationTable<BuiltProject>(rows, iw::test::builtProject(manuscriptProject));
}

// In these rows the step label is empty, the check is null, and the last field holds the exact
// refusal text. Since users see these messages, a change of wording should show up here.
TEST(DocumentOperations, RefusalsPushNothing)
{
    // Renaming, adding a footnote and taking a snapshot must all refuse a locked document in the
    // same words, so the text is shared.
    const QString locked = u"“Sealed” is locked. Unlock it first to change it."_qs;
    const std::vector<OperationRow<BuiltProject>> rows = {
        { "blank title",
            [](BuiltProject &f) { return refusalOf(doc::createDocument(f.stack, f.project, { u" "_qs })); }, {},
            nullptr, u"A document needs a title that is not blank."_qs },
        { "parent gone",
            [](BuiltProject &f) {
                // A freshly created id matches no object, which imitates a parent deleted between
                // choosing it and confirming the action.
                return refusalOf(
                    doc::createDocument(f.stack, f.project, { u"X"_qs, DocumentKind::prose, ContentId::create() }));
            },
            {}, nullptr, u"The parent document no longer exists."_qs },
        { "rename a locked document",
            [](BuiltProject &f) {
                return refusalOf(doc::renameDocument(f.stack, f.project, idOf(f.project, u"Sealed"_qs), u"Open"_qs));
            },
            {}, nullptr, locked },
        { "rename to blank",
            [](BuiltProject &f) {
                // A tab alone counts as blank, just like the single space in the first row, so the
                // title must be trimmed before it is judged.
                return refusalOf(doc::renameDocument(f.stack, f.project, idOf(f.project, u"Scene A"_qs), u"\t"_qs));
            },
            {}, nullptr, u"A document needs a title that is not blank."_qs },
        { "document gone",
            [](BuiltProject &f) {
                return refusalOf(doc::setDocumentStatus(f.stack, f.project, ContentId::create(), u"Done"_qs));
            },
            {}, nullptr, u"That document no longer exists."_qs },
        { "move under itself",
            [](BuiltProject &f) {
                // Scene A is a child of Part. Allowing the move would make a loop of the two and
                // cut them off from the top level.
                return refusalOf(doc::moveDocument(
                    f.stack, f.project, idOf(f.project, u"Part"_qs), idOf(f.project, u"Scene A"_qs), 0));
            },
            {}, nullptr, u"A document cannot be moved into itself or into one of its own sub-documents."_qs },
        { "first cannot go up",
            [](BuiltProject &f) {
                return refusalOf(doc::moveDocumentUp(f.stack, f.project, idOf(f.project, u"Scene A"_qs)));
            },
            {}, nullptr, u"“Scene A” is already the first at its level."_qs },
        { "top level cannot be promoted",
            [](BuiltProject &f) {
                return refusalOf(doc::promoteDocument(f.stack, f.project, idOf(f.project, u"Part"_qs)));
            },
            {}, nullptr, u"“Part” is already at the top level."_qs },
        { "first child cannot be demoted",
            [](BuiltProject &f) {
                // Scene A is the first child of Part, so there is no sibling above to take it in.
                return refusalOf(doc::demoteDocument(f.stack, f.project, idOf(f.project, u"Scene A"_qs)));
            },
            {}, nullptr, u"“Scene A” has no document above it to go under."_qs },
        { "tension above ten",
            [](BuiltProject &f) {
                // An operation refuses 11 outright, whereas reading a stored file clamps too high
                // a level to 10.
                return refusalOf(doc::setDocumentTension(f.stack, f.project, idOf(f.project, u"Scene A"_qs), 11));
            },
            {}, nullptr, u"A tension level runs from 0 (unrated) to 10."_qs },
        { "negative target",
            [](BuiltProject &f) {
                // Zero is a valid argument that removes the target, so -1 is the first value to be
                // refused.
                return refusalOf(doc::setDocumentTarget(f.stack, f.project, idOf(f.project, u"Scene A"_qs), -1));
            },
            {}, nullptr, u"A word target cannot be negative (0 clears it)."_qs },
        { "fields and a bad move check everything first",
            [](BuiltProject &f) {
                // The status change is fine by itself, but Part cannot go under its own child
                // Scene B. The move must be checked before the status is applied, or a refused
                // call would leave half an edit behind.
                doc::DocumentFieldChanges changes;
                changes.status = u"Done"_qs;
                return refusalOf(doc::editDocument(f.stack, f.project, idOf(f.project, u"Part"_qs), changes,
                    doc::DocumentPlacement { idOf(f.project, u"Scene B"_qs), 0 }));
            },
            {}, nullptr, u"A document cannot be moved into itself or into one of its own sub-documents."_qs },
        { "append blank text",
            [](BuiltProject &f) {
                // Text made up of a space and a line break counts as nothing to append.
                return refusalOf(doc::appendToDocument(f.stack, f.project, idOf(f.project, u"Scene A"_qs), u" \n"_qs));
            },
            {}, nullptr, u"There is no text to append."_qs },
        { "baseline of prose",
            [](BuiltProject &f) {
                return refusalOf(
                    doc::markRevisionBaseline(f.stack, f.project, idOf(f.project, u"Scene A"_qs), u"x"_qs));
            },
            {}, nullptr, u"“Scene A” is not a screenplay."_qs },
        { "cite a missing source",
            [](BuiltProject &f) {
                // The document exists and only the source id is unknown, so the message must be
                // about the source.
                return refusalOf(
                    doc::citeSource(f.stack, f.project, idOf(f.project, u"Scene A"_qs), ContentId::create()));
            },
            {}, nullptr, u"That source no longer exists."_qs },
        { "callout for an unknown audience",
            [](BuiltProject &f) {
                // The fixture defines just "GM", and an audience is not created on the fly for a
                // name that is not listed.
                return refusalOf(doc::insertGmCallout(
                    f.stack, f.project, idOf(f.project, u"Scene A"_qs), u"Trap"_qs, u"Players"_qs));
            },
            {}, nullptr, u"The project defines no audience “Players”."_qs },
        { "footnote id that cannot be cited",
            [](BuiltProject &f) {
                // The id has to fit inside [^id] in the body, so one with a blank is refused
                // before anything is stored.
                return refusalOf(
                    doc::addFootnote(f.stack, f.project, idOf(f.project, u"Scene A"_qs), u"a b"_qs, u"x"_qs, false));
            },
            {}, nullptr,
            u"The \"footnote_id\" 'a b' cannot be cited as [^id]: use an id without blanks, line breaks or the "
            u"characters [ ] ^, such as fn1 or smith-1998."_qs },
        { "footnote id taken",
            [](BuiltProject &f) {
                // Adding never overwrites. Otherwise the existing text of fn1 would be replaced
                // while Scene A goes on citing it.
                return refusalOf(
                    doc::addFootnote(f.stack, f.project, idOf(f.project, u"Scene A"_qs), u"fn1"_qs, u"x"_qs, false));
            },
            {}, nullptr, u"Footnote [^fn1] is already defined in 'Scene A'; use update_footnote to change it."_qs },
        { "footnote of a locked document",
            [](BuiltProject &f) {
                // The id is empty, which is allowed, so the lock is the only reason left to
                // refuse.
                return refusalOf(
                    doc::addFootnote(f.stack, f.project, idOf(f.project, u"Sealed"_qs), QString(), u"x"_qs, false));
            },
            {}, nullptr, locked },
        { "unknown footnote",
            [](BuiltProject &f) {
                return refusalOf(doc::removeFootnote(f.stack, f.project, idOf(f.project, u"Scene A"_qs), u"fn9"_qs));
            },
            {}, nullptr, u"No footnote [^fn9] is defined in 'Scene A'."_qs },
        { "snapshot of a locked document",
            [](BuiltProject &f) {
                return refusalOf(
                    doc::snapshotDocument(f.stack, f.project, idOf(f.project, u"Sealed"_qs), u"x"_qs, kWhen));
            },
            {}, nullptr, locked },
        { "restore a version out of range",
            [](BuiltProject &f) {
                // Scene A has one version, so index 1 is the first one past the end.
                return refusalOf(
                    doc::restoreDocumentVersion(f.stack, f.project, idOf(f.project, u"Scene A"_qs), 1, kWhen));
            },
            {}, nullptr, u"That version of the document no longer exists."_qs },
        { "variant name taken by the live draft",
            [](BuiltProject &f) {
                // "light" differs from the live draft's "Light" only in case and still clashes.
                // The live name is not in the stored list, so it needs a comparison of its own.
                return refusalOf(doc::createVariant(f.stack, f.project, idOf(f.project, u"Scene A"_qs), u"light"_qs));
            },
            {}, nullptr, u"A draft named 'light' already exists on 'Scene A'."_qs },
        { "rename the live draft to a stored one",
            [](BuiltProject &f) {
                // The opposite direction: the live draft may not take the name of a stored one,
                // again regardless of case.
                return refusalOf(
                    doc::renameActiveVariant(f.stack, f.project, idOf(f.project, u"Scene A"_qs), u"DARK"_qs));
            },
            {}, nullptr, u"A draft named 'DARK' already exists on 'Scene A'."_qs },
        { "switch out of range",
            [](BuiltProject &f) {
                // With one stored draft, index 1 is out of range; the live draft does not count as
                // an entry.
                return refusalOf(doc::switchVariant(f.stack, f.project, idOf(f.project, u"Scene A"_qs), 1));
            },
            {}, nullptr, u"That draft of the document no longer exists."_qs }
    };
    iw::test::runOperationTable<BuiltProject>(rows, iw::test::builtProject(manuscriptProject));
}

// These calls succeed without changing anything. They must neither refuse nor add a step, since an
// empty step would make the user undo something invisible.
TEST(DocumentOperations, ChangesThatLeaveEverythingAsItIsPushNothing)
{
    // An empty label with no refusal text after it sets these rows apart from both tables above.
    const std::vector<OperationRow<BuiltProject>> rows = {
        { "same title",
            [](BuiltProject &f) {
                return refusalOf(
                    doc::renameDocument(f.stack, f.project, idOf(f.project, u"Scene A"_qs), u"Scene A"_qs));
            },
            {} },
        { "same status",
            [](BuiltProject &f) {
                // The fixture never gives Scene A a status, so the empty string equals what is
                // already there.
                return refusalOf(doc::setDocumentStatus(f.stack, f.project, idOf(f.project, u"Scene A"_qs), QString()));
            },
            {} },
        { "same footnote text",
            [](BuiltProject &f) {
                // Text and endnote flag both match the fixture, so passing the flag explicitly
                // must not count as a change.
                return refusalOf(doc::editFootnote(
                    f.stack, f.project, idOf(f.project, u"Scene A"_qs), u"fn1"_qs, u"A note."_qs, false));
            },
            {} },
    };
    iw::test::runOperationTable<BuiltProject>(rows, iw::test::builtProject(manuscriptProject));
    // Today's note, opened once before the row runs: it is found again.
    iw::test::runOperationTable<BuiltProject>({ { "today's note that exists",
                                                  [](BuiltProject &f) {
                                                      // The second call has to return the id of the
                                                      // existing note. The result is dereferenced only
                                                      // after it has tested as successful.
                                                      const Result<ContentId> again
                                                          = doc::openDailyNote(f.stack, f.project, QDate(2026, 5, 6));
                                                      EXPECT_TRUE(again && *again == idOf(f.project, u"2026-05-06"_qs));
                                                      return refusalOf(again);
                                                  },
                                                  {} } },
        iw::test::builtProject([] {
            // The first opening is recorded on a stack of its own that is dropped when the lambda
            // ends. The row's stack therefore starts without that step, and anything found on it
            // comes from the second call.
            std::unique_ptr<Project> project = manuscriptProject();
            UndoStack stack;
            EXPECT_TRUE(doc::openDailyNote(stack, *project, QDate(2026, 5, 6)));
            return project;
        }));
}

// Citing a source can also change the text, and the caller does that part itself through a
// callback. This test shows that both changes are undone together.
TEST(DocumentOperations, TextTheCallerTypesJoinsTheOperationsStep)
{
    const std::unique_ptr<Project> project = manuscriptProject();
    UndoStack stack;
    Document *b = documentTitled(*project, u"Scene B"_qs);
    // A copy is needed because the body changes below; it serves both to build the new text and to
    // check the undo.
    const QString before = b->body();
    // The callback pushes to the same stack the operation uses. Its captures by reference are
    // sound because it runs during the call below, while these locals still exist.
    const auto typeCitation = [&] {
        stack.push(std::make_unique<iw::core::document::SetDocumentBodyCommand>(
            b, before + u" (Smith)"_qs, iw::core::document::BodyFormat::markdown));
    };
    ASSERT_TRUE(doc::citeSource(stack, *project, b->id(), sourceId(*project), typeCitation));
    // Two changes were made, the source list by the operation and the body by the callback, but
    // they count as one step.
    EXPECT_EQ(stack.undoCount(), 1);
    EXPECT_EQ(b->sources(), std::vector { sourceId(*project) });
    // A single undo has to take back both; if the callback's command had become a step of its own,
    // one of the two checks below would fail.
    stack.undo();
    EXPECT_EQ(b->body(), before);
    EXPECT_TRUE(b->sources().empty());
}
