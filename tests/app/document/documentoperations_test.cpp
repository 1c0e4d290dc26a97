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
#include "support/projectoperationtable.h"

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
using iw::test::asVoid;
using iw::test::documentTitled;
using iw::test::ProjectOperationRow;
using iw::test::RefusedProjectOperationRow;

namespace {

// "Part" holding "Scene A" (footnote fn1, a version "First", the stored
// draft "Dark", live draft "Light") and "Scene B"; the locked "Sealed"; the
// screenplay "Script"; the source "Smith"; the audience "GM".
std::unique_ptr<Project> manuscriptProject()
{
    auto project = std::make_unique<Project>();
    project->setAudiences({ u"GM"_qs });
    Document *part = iw::test::addDocument(*project, { u"Part"_qs });
    Document *a = iw::test::addDocument(*project, { u"Scene A"_qs, part->id(), 0, u"Harbour at dawn.[^fn1]"_qs });
    a->setFootnotes({ { u"fn1"_qs, u"A note."_qs, false } });
    a->setVersions({ { u"First"_qs, u"Old text."_qs, iw::core::document::BodyFormat::markdown,
        QDateTime(QDate(2025, 1, 2), QTime(3, 4), Qt::UTC) } });
    a->setVariants({ { u"Dark"_qs, u"Night falls."_qs, iw::core::document::BodyFormat::markdown } });
    a->setActiveVariant(u"Light"_qs);
    iw::test::addDocument(*project, { u"Scene B"_qs, part->id(), 1, u"The quay."_qs });
    iw::test::addDocument(*project, { u"Sealed"_qs, {}, 1, u"Done."_qs })->setLocked(true);
    iw::test::addDocument(*project, { u"Script"_qs, {}, 2, u"INT. HOUSE"_qs, DocumentKind::screenplay });
    project->addObject(std::make_unique<iw::core::research::Source>(
        ContentId::create(), iw::core::research::SourceType::book, u"Smith"_qs));
    return project;
}

ContentId idOf(const Project &project, const QString &title)
{
    const Document *document = documentTitled(project, title);
    return document ? document->id() : ContentId();
}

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
    for (const ContentId id : iw::core::document::childDocuments(project, idOf(project, parent)))
        titles << project.objectAs<Document>(id)->title();
    return titles;
}

const QDateTime kWhen(QDate(2026, 5, 6), QTime(7, 8), Qt::UTC);

} // namespace

TEST(DocumentOperations, EachActionIsOneLabelledStepThatUndoesExactly)
{
    const std::vector<ProjectOperationRow> rows = {
        { "new document under a parent",
            [](UndoStack &s, Project &p) {
                return asVoid(doc::createDocument(s, p, { u"Scene C"_qs, DocumentKind::prose, idOf(p, u"Part"_qs) }));
            },
            u"New Document “Scene C”"_qs,
            [](const Project &p) {
                EXPECT_EQ(childTitles(p, u"Part"_qs), (QStringList { u"Scene A"_qs, u"Scene B"_qs, u"Scene C"_qs }));
            } },
        { "new note",
            [](UndoStack &s, Project &p) {
                return asVoid(doc::createDocument(s, p, { u"Idea"_qs, DocumentKind::note }));
            },
            u"New Note “Idea”"_qs },
        { "rename",
            [](UndoStack &s, Project &p) { return doc::renameDocument(s, p, idOf(p, u"Scene A"_qs), u"Dawn"_qs); },
            u"Rename Document “Scene A”"_qs },
        { "move to the top level",
            [](UndoStack &s, Project &p) { return doc::moveDocument(s, p, idOf(p, u"Scene B"_qs), ContentId(), 0); },
            u"Move Document “Scene B”"_qs,
            [](const Project &p) { EXPECT_EQ(childTitles(p, QString()).first(), u"Scene B"_qs); } },
        { "move down", [](UndoStack &s, Project &p) { return doc::moveDocumentDown(s, p, idOf(p, u"Scene A"_qs)); },
            u"Move Document “Scene A”"_qs,
            [](const Project &p) {
                EXPECT_EQ(childTitles(p, u"Part"_qs), (QStringList { u"Scene B"_qs, u"Scene A"_qs }));
            } },
        { "promote", [](UndoStack &s, Project &p) { return doc::promoteDocument(s, p, idOf(p, u"Scene A"_qs)); },
            u"Promote Document “Scene A”"_qs,
            [](const Project &p) {
                EXPECT_EQ(childTitles(p, QString()).mid(0, 2), (QStringList { u"Part"_qs, u"Scene A"_qs }));
            } },
        { "demote", [](UndoStack &s, Project &p) { return doc::demoteDocument(s, p, idOf(p, u"Scene B"_qs)); },
            u"Demote Document “Scene B”"_qs,
            [](const Project &p) { EXPECT_EQ(childTitles(p, u"Scene A"_qs), QStringList { u"Scene B"_qs }); } },
        { "duplicate keeps every stored value",
            [](UndoStack &s, Project &p) { return asVoid(doc::duplicateDocument(s, p, idOf(p, u"Scene A"_qs))); },
            u"Duplicate Document “Scene A”"_qs,
            [](const Project &p) {
                const Document *copy = documentTitled(p, u"Scene A (copy)"_qs);
                ASSERT_NE(copy, nullptr);
                EXPECT_EQ(copy->body(), u"Harbour at dawn.[^fn1]"_qs);
                EXPECT_EQ(copy->footnotes(), documentTitled(p, u"Scene A"_qs)->footnotes());
                EXPECT_EQ(childTitles(p, u"Part"_qs).last(), u"Scene A (copy)"_qs);
            } },
        { "change kind",
            [](UndoStack &s, Project &p) {
                return doc::changeDocumentKind(s, p, idOf(p, u"Scene B"_qs), DocumentKind::note);
            },
            u"Change Kind of Document “Scene B”"_qs },
        { "status",
            [](UndoStack &s, Project &p) { return doc::setDocumentStatus(s, p, idOf(p, u"Scene B"_qs), u"Done"_qs); },
            u"Edit Status of Document “Scene B”"_qs },
        { "synopsis",
            [](UndoStack &s, Project &p) {
                return doc::setDocumentSynopsis(s, p, idOf(p, u"Scene B"_qs), u"Quay."_qs);
            },
            u"Edit Synopsis of Document “Scene B”"_qs },
        { "point of view",
            [](UndoStack &s, Project &p) {
                return doc::setDocumentPointOfView(s, p, idOf(p, u"Scene B"_qs), u"Mara"_qs);
            },
            u"Edit Point of View of Document “Scene B”"_qs },
        { "tension", [](UndoStack &s, Project &p) { return doc::setDocumentTension(s, p, idOf(p, u"Scene B"_qs), 7); },
            u"Edit Tension of Document “Scene B”"_qs },
        { "target", [](UndoStack &s, Project &p) { return doc::setDocumentTarget(s, p, idOf(p, u"Scene B"_qs), 900); },
            u"Edit Word Target of Document “Scene B”"_qs },
        { "scene date",
            [](UndoStack &s, Project &p) { return doc::setDocumentSceneDate(s, p, idOf(p, u"Scene B"_qs), 86400); },
            u"Edit Scene Date of Document “Scene B”"_qs },
        { "append",
            [](UndoStack &s, Project &p) { return doc::appendToDocument(s, p, idOf(p, u"Scene B"_qs), u"More."_qs); },
            u"Append to Document “Scene B”"_qs },
        { "several fields and a move",
            [](UndoStack &s, Project &p) {
                doc::DocumentFieldChanges changes;
                changes.status = u"Done"_qs;
                changes.synopsis = u"Quay."_qs;
                return doc::editDocument(s, p, idOf(p, u"Scene B"_qs), changes, doc::DocumentPlacement { {}, -1 });
            },
            u"Edit Document “Scene B”"_qs,
            [](const Project &p) { EXPECT_EQ(childTitles(p, QString()).last(), u"Scene B"_qs); } },
        { "a move alone of a locked document",
            [](UndoStack &s, Project &p) {
                return doc::editDocument(
                    s, p, idOf(p, u"Sealed"_qs), {}, doc::DocumentPlacement { idOf(p, u"Part"_qs), 0 });
            },
            u"Move Document “Sealed”"_qs },
        { "revision baseline",
            [](UndoStack &s, Project &p) {
                return doc::markRevisionBaseline(s, p, idOf(p, u"Script"_qs), u"INT. HOUSE"_qs);
            },
            u"Mark Revision Baseline of Document “Script”"_qs },
        { "today's note makes its folder too",
            [](UndoStack &s, Project &p) { return asVoid(doc::openDailyNote(s, p, QDate(2026, 5, 6))); },
            u"New Daily Note “2026-05-06”"_qs,
            [](const Project &p) { EXPECT_EQ(childTitles(p, u"Daily Notes"_qs), QStringList { u"2026-05-06"_qs }); } },
        { "import a tree",
            [](UndoStack &s, Project &p) {
                std::vector<std::unique_ptr<Document>> read;
                read.push_back(std::make_unique<Document>(ContentId::create(), DocumentKind::prose, u"Book"_qs));
                read.push_back(std::make_unique<Document>(ContentId::create(), DocumentKind::prose, u"Ch 1"_qs));
                read.back()->setParentId(read.front()->id());
                return asVoid(doc::addImportedDocuments(s, p, std::move(read)));
            },
            u"Import “Book”"_qs,
            [](const Project &p) { EXPECT_EQ(childTitles(p, u"Book"_qs), QStringList { u"Ch 1"_qs }); } },
        { "cite a source once",
            [](UndoStack &s, Project &p) { return doc::citeSource(s, p, idOf(p, u"Scene B"_qs), sourceId(p)); },
            u"Cite “Smith”"_qs },
        { "GM callout",
            [](UndoStack &s, Project &p) {
                return asVoid(doc::insertGmCallout(s, p, idOf(p, u"Scene B"_qs), u"Trap"_qs, u"GM"_qs));
            },
            u"Insert GM-only Callout “Trap”"_qs,
            [](const Project &p) {
                EXPECT_EQ(documentTitled(p, u"Trap"_qs)->audiences(), std::set<QString> { u"GM"_qs });
            } },
        { "image",
            [](UndoStack &s, Project &p) {
                return doc::insertImage(s, p, u"assets/map.png"_qs, iw::core::media::MediaKind::image, u"map"_qs);
            },
            u"Insert Image “map”"_qs },
        { "task for a document",
            [](UndoStack &s, Project &p) {
                return asVoid(doc::createDocumentTask(s, p, idOf(p, u"Scene B"_qs), u"Fix"_qs));
            },
            u"New Task “Fix” for Document “Scene B”"_qs },
        { "add footnote",
            [](UndoStack &s, Project &p) {
                return asVoid(doc::addFootnote(s, p, idOf(p, u"Scene A"_qs), QString(), u"Two."_qs, true));
            },
            u"Add Footnote to Document “Scene A”"_qs },
        { "edit footnote",
            [](UndoStack &s, Project &p) {
                return doc::editFootnote(s, p, idOf(p, u"Scene A"_qs), u"fn1"_qs, u"B."_qs, {});
            },
            u"Edit Footnote [^fn1] of Document “Scene A”"_qs },
        { "remove footnote",
            [](UndoStack &s, Project &p) { return doc::removeFootnote(s, p, idOf(p, u"Scene A"_qs), u"fn1"_qs); },
            u"Delete Footnote [^fn1] from Document “Scene A”"_qs },
        { "snapshot",
            [](UndoStack &s, Project &p) {
                return asVoid(doc::snapshotDocument(s, p, idOf(p, u"Scene A"_qs), u"Second"_qs, kWhen));
            },
            u"Snapshot Document “Scene A”"_qs },
        { "restore keeps the replaced text",
            [](UndoStack &s, Project &p) {
                return doc::restoreDocumentVersion(s, p, idOf(p, u"Scene A"_qs), 0, kWhen);
            },
            u"Restore Version “First” of Document “Scene A”"_qs,
            [](const Project &p) {
                const Document *a = documentTitled(p, u"Scene A"_qs);
                EXPECT_EQ(a->body(), u"Old text."_qs);
                ASSERT_EQ(a->versions().size(), 2u);
                EXPECT_EQ(a->versions().back().body, u"Harbour at dawn.[^fn1]"_qs);
            } },
        { "delete version",
            [](UndoStack &s, Project &p) { return doc::deleteDocumentVersion(s, p, idOf(p, u"Scene A"_qs), 0); },
            u"Delete Version “First” of Document “Scene A”"_qs },
        { "new variant",
            [](UndoStack &s, Project &p) { return doc::createVariant(s, p, idOf(p, u"Scene A"_qs), u"Grey"_qs); },
            u"New Variant “Grey” of Document “Scene A”"_qs,
            [](const Project &p) {
                const Document *a = documentTitled(p, u"Scene A"_qs);
                EXPECT_EQ(a->activeVariant(), u"Grey"_qs);
                EXPECT_EQ(a->variants().back().name, u"Light"_qs);
            } },
        { "switch variant",
            [](UndoStack &s, Project &p) { return doc::switchVariant(s, p, idOf(p, u"Scene A"_qs), 0); },
            u"Switch Document “Scene A” to Variant “Dark”"_qs,
            [](const Project &p) { EXPECT_EQ(documentTitled(p, u"Scene A"_qs)->body(), u"Night falls."_qs); } },
        { "rename variant",
            [](UndoStack &s, Project &p) { return doc::renameActiveVariant(s, p, idOf(p, u"Scene A"_qs), u"Dusk"_qs); },
            u"Rename Variant of Document “Scene A” to “Dusk”"_qs },
        { "delete variant",
            [](UndoStack &s, Project &p) { return doc::deleteVariant(s, p, idOf(p, u"Scene A"_qs), 0); },
            u"Delete Variant “Dark” of Document “Scene A”"_qs },
    };
    iw::test::runProjectOperationTable(rows, manuscriptProject);
}

TEST(DocumentOperations, RefusalsPushNothing)
{
    const QString locked = u"“Sealed” is locked. Unlock it first to change it."_qs;
    const std::vector<RefusedProjectOperationRow> rows = {
        { "blank title", [](UndoStack &s, Project &p) { return asVoid(doc::createDocument(s, p, { u" "_qs })); },
            u"A document needs a title that is not blank."_qs },
        { "parent gone",
            [](UndoStack &s, Project &p) {
                return asVoid(doc::createDocument(s, p, { u"X"_qs, DocumentKind::prose, ContentId::create() }));
            },
            u"The parent document no longer exists."_qs },
        { "rename a locked document",
            [](UndoStack &s, Project &p) { return doc::renameDocument(s, p, idOf(p, u"Sealed"_qs), u"Open"_qs); },
            locked },
        { "rename to blank",
            [](UndoStack &s, Project &p) { return doc::renameDocument(s, p, idOf(p, u"Scene A"_qs), u"\t"_qs); },
            u"A document needs a title that is not blank."_qs },
        { "document gone",
            [](UndoStack &s, Project &p) { return doc::setDocumentStatus(s, p, ContentId::create(), u"Done"_qs); },
            u"That document no longer exists."_qs },
        { "move under itself",
            [](UndoStack &s, Project &p) {
                return doc::moveDocument(s, p, idOf(p, u"Part"_qs), idOf(p, u"Scene A"_qs), 0);
            },
            u"A document cannot be moved into itself or into one of its own sub-documents."_qs },
        { "first cannot go up",
            [](UndoStack &s, Project &p) { return doc::moveDocumentUp(s, p, idOf(p, u"Scene A"_qs)); },
            u"“Scene A” is already the first at its level."_qs },
        { "top level cannot be promoted",
            [](UndoStack &s, Project &p) { return doc::promoteDocument(s, p, idOf(p, u"Part"_qs)); },
            u"“Part” is already at the top level."_qs },
        { "first child cannot be demoted",
            [](UndoStack &s, Project &p) { return doc::demoteDocument(s, p, idOf(p, u"Scene A"_qs)); },
            u"“Scene A” has no document above it to go under."_qs },
        { "tension above ten",
            [](UndoStack &s, Project &p) { return doc::setDocumentTension(s, p, idOf(p, u"Scene A"_qs), 11); },
            u"A tension level runs from 0 (unrated) to 10."_qs },
        { "negative target",
            [](UndoStack &s, Project &p) { return doc::setDocumentTarget(s, p, idOf(p, u"Scene A"_qs), -1); },
            u"A word target cannot be negative (0 clears it)."_qs },
        { "fields and a bad move check everything first",
            [](UndoStack &s, Project &p) {
                doc::DocumentFieldChanges changes;
                changes.status = u"Done"_qs;
                return doc::editDocument(
                    s, p, idOf(p, u"Part"_qs), changes, doc::DocumentPlacement { idOf(p, u"Scene B"_qs), 0 });
            },
            u"A document cannot be moved into itself or into one of its own sub-documents."_qs },
        { "append blank text",
            [](UndoStack &s, Project &p) { return doc::appendToDocument(s, p, idOf(p, u"Scene A"_qs), u" \n"_qs); },
            u"There is no text to append."_qs },
        { "baseline of prose",
            [](UndoStack &s, Project &p) { return doc::markRevisionBaseline(s, p, idOf(p, u"Scene A"_qs), u"x"_qs); },
            u"“Scene A” is not a screenplay."_qs },
        { "cite a missing source",
            [](UndoStack &s, Project &p) { return doc::citeSource(s, p, idOf(p, u"Scene A"_qs), ContentId::create()); },
            u"That source no longer exists."_qs },
        { "callout for an unknown audience",
            [](UndoStack &s, Project &p) {
                return asVoid(doc::insertGmCallout(s, p, idOf(p, u"Scene A"_qs), u"Trap"_qs, u"Players"_qs));
            },
            u"The project defines no audience “Players”."_qs },
        { "footnote id that cannot be cited",
            [](UndoStack &s, Project &p) {
                return asVoid(doc::addFootnote(s, p, idOf(p, u"Scene A"_qs), u"a b"_qs, u"x"_qs, false));
            },
            u"The \"footnote_id\" 'a b' cannot be cited as [^id]: use an id without blanks, line breaks or the "
            u"characters [ ] ^, such as fn1 or smith-1998."_qs },
        { "footnote id taken",
            [](UndoStack &s, Project &p) {
                return asVoid(doc::addFootnote(s, p, idOf(p, u"Scene A"_qs), u"fn1"_qs, u"x"_qs, false));
            },
            u"Footnote [^fn1] is already defined in 'Scene A'; use update_footnote to change it."_qs },
        { "footnote of a locked document",
            [](UndoStack &s, Project &p) {
                return asVoid(doc::addFootnote(s, p, idOf(p, u"Sealed"_qs), QString(), u"x"_qs, false));
            },
            locked },
        { "unknown footnote",
            [](UndoStack &s, Project &p) { return doc::removeFootnote(s, p, idOf(p, u"Scene A"_qs), u"fn9"_qs); },
            u"No footnote [^fn9] is defined in 'Scene A'."_qs },
        { "snapshot of a locked document",
            [](UndoStack &s, Project &p) {
                return asVoid(doc::snapshotDocument(s, p, idOf(p, u"Sealed"_qs), u"x"_qs, kWhen));
            },
            locked },
        { "restore a version out of range",
            [](UndoStack &s, Project &p) {
                return doc::restoreDocumentVersion(s, p, idOf(p, u"Scene A"_qs), 1, kWhen);
            },
            u"That version of the document no longer exists."_qs },
        { "variant name taken by the live draft",
            [](UndoStack &s, Project &p) { return doc::createVariant(s, p, idOf(p, u"Scene A"_qs), u"light"_qs); },
            u"A draft named 'light' already exists on 'Scene A'."_qs },
        { "rename the live draft to a stored one",
            [](UndoStack &s, Project &p) { return doc::renameActiveVariant(s, p, idOf(p, u"Scene A"_qs), u"DARK"_qs); },
            u"A draft named 'DARK' already exists on 'Scene A'."_qs },
        { "switch out of range",
            [](UndoStack &s, Project &p) { return doc::switchVariant(s, p, idOf(p, u"Scene A"_qs), 1); },
            u"That draft of the document no longer exists."_qs },
    };
    iw::test::runRefusedProjectOperationTable(rows, manuscriptProject);
}

TEST(DocumentOperations, ChangesThatLeaveEverythingAsItIsPushNothing)
{
    struct SameCase
    {
        const char *name;
        std::function<Result<void>(UndoStack &, Project &)> run;
    };
    const SameCase cases[] = {
        { "same title",
            [](UndoStack &s, Project &p) { return doc::renameDocument(s, p, idOf(p, u"Scene A"_qs), u"Scene A"_qs); } },
        { "same status",
            [](UndoStack &s, Project &p) { return doc::setDocumentStatus(s, p, idOf(p, u"Scene A"_qs), QString()); } },
        { "same footnote text",
            [](UndoStack &s, Project &p) {
                return doc::editFootnote(s, p, idOf(p, u"Scene A"_qs), u"fn1"_qs, u"A note."_qs, false);
            } },
        { "today's note that exists",
            [](UndoStack &s, Project &p) {
                const Result<ContentId> first = doc::openDailyNote(s, p, QDate(2026, 5, 6));
                s.clear();
                const Result<ContentId> again = doc::openDailyNote(s, p, QDate(2026, 5, 6));
                EXPECT_TRUE(first && again && *first == *again);
                return asVoid(again);
            } },
    };
    for (const SameCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Project> project = manuscriptProject();
        UndoStack stack;
        EXPECT_TRUE(c.run(stack, *project));
        EXPECT_EQ(stack.undoCount(), 0);
    }
}

TEST(DocumentOperations, TextTheCallerTypesJoinsTheOperationsStep)
{
    const std::unique_ptr<Project> project = manuscriptProject();
    UndoStack stack;
    Document *b = documentTitled(*project, u"Scene B"_qs);
    const QString before = b->body();
    const auto typeCitation = [&] {
        stack.push(std::make_unique<iw::core::document::SetDocumentBodyCommand>(
            b, before + u" (Smith)"_qs, iw::core::document::BodyFormat::markdown));
    };
    ASSERT_TRUE(doc::citeSource(stack, *project, b->id(), sourceId(*project), typeCitation));
    EXPECT_EQ(stack.undoCount(), 1);
    EXPECT_EQ(b->sources(), std::vector { sourceId(*project) });
    stack.undo();
    EXPECT_EQ(b->body(), before);
    EXPECT_TRUE(b->sources().empty());
}
