// The pass that takes another program's save in without asking: what it does
// for each state of the two sides, and that it never loses what is only in
// memory.

#include "app/workspace/externalchanges.h"

#include "app/events/projectevents.h"

#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/entity/entity.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"

#include "support/appfixture.h"
#include "support/savedworkspace.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace {

using iw::app::workspace::ExternalChangeOutcome;
using iw::core::document::Document;
using iw::core::foundation::ContentId;

// The ids are fixed rather than created per run because the row tables below name them as expected
// values, and because the paths of the saved object files are built from them as
// objects/<id>.json.
const ContentId kNorth = ContentId::fromString(QStringLiteral("{6a1f0c1e-0000-4000-8000-000000000001}"));
const ContentId kSouth = ContentId::fromString(QStringLiteral("{6a1f0c1e-0000-4000-8000-000000000002}"));
const iw::core::foundation::CategoryId kPeople
    = iw::core::foundation::CategoryId::fromString(QStringLiteral("{6a1f0c1e-0000-4000-8000-000000000003}"));

// Handed to SavedWorkspace as the starting content of both sides. The bodies are set directly,
// without undo commands, and after addObject has taken the documents over, so each one is looked
// up again by its id. Every later expectation of an unchanged chapter relies on these two
// sentences.
void fillTwoChapters(iw::core::project::Project &project)
{
    project.taxonomy().addCategory(iw::core::taxonomy::Category(kPeople, QStringLiteral("People")));
    project.addObject(
        std::make_unique<Document>(kNorth, iw::core::document::DocumentKind::prose, QStringLiteral("North")));
    project.addObject(
        std::make_unique<Document>(kSouth, iw::core::document::DocumentKind::prose, QStringLiteral("South")));
    static_cast<Document *>(project.object(kNorth))->setBody(QStringLiteral("The river froze."));
    static_cast<Document *>(project.object(kSouth))->setBody(QStringLiteral("The bells rang."));
}

// A missing object or one that is not a document gives an empty string instead of a crash. Against
// a literal body that fails the check, but two missing documents would compare equal, so comparing
// two projects this way also needs a check of their object ids.
QString bodyOf(const iw::core::project::Project &project, ContentId id)
{
    const auto *document = dynamic_cast<const Document *>(project.object(id));
    return document ? document->body() : QString();
}

// Edits as the writer would, through the undo stack, which is what makes the workspace count as
// modified and lets a test undo the change. The cast is unchecked, so the id must belong to a
// document present in the project.
void setBodyHere(iw::app::workspace::Workspace &workspace, ContentId id, const QString &body)
{
    workspace.undoStack().push(std::make_unique<iw::core::document::SetDocumentBodyCommand>(
        static_cast<Document *>(workspace.project().object(id)), body));
}

// Meant for the project that saveFromOutside passes to its callback, not for the workspace under
// test: it bypasses the undo stack, so no undo step records the change. The id must name an
// existing document, as the cast is unchecked.
void setBodyOutside(iw::core::project::Project &project, ContentId id, const QString &body)
{
    static_cast<Document *>(project.object(id))->setBody(body);
}

class ExternalChangePassTest : public ::testing::Test
{
protected:
    void SetUp() override { iw::test::ensureApplication(); }
};

// Each row sets up both sides in a fixed order: edits in memory, then a save from outside, then
// one reconciling pass. The checks then compare the outcome, the memory, the modified flag and,
// for merges and conflicts, the files on disk.
TEST_F(ExternalChangePassTest, EachStateOfTheTwoSidesEndsAsItShould)
{
    // “Other” and “same” are relative to South, the chapter that the outside save rewrites:
    // otherChapter edits the body of North, sameChapter the body of South, and sameTitle renames
    // South, which also makes the outside save rename it.
    enum class Here { nothing, otherChapter, sameChapter, sameTitle };
    enum class There { nothing, otherChapter, newEntity };
    struct Case
    {
        const char *name;
        Here here;
        There there;
        ExternalChangeOutcome outcome;
        // What the project in memory holds afterwards.
        const char *north;
        const char *south;
        // True where the edit still exists only in memory after the pass: with nothing new on
        // disk, or with a conflict. The merged rows expect false because the pass has also saved
        // the result.
        bool stillModified;
    };
    const Case cases[] = {
        { "nobody changed anything", Here::nothing, There::nothing, ExternalChangeOutcome::none, "The river froze.",
            "The bells rang.", false },
        { "only this program: its own edits are not another's", Here::otherChapter, There::nothing,
            ExternalChangeOutcome::none, "The river thawed.", "The bells rang.", true },
        { "only the disk: reloaded", Here::nothing, There::otherChapter, ExternalChangeOutcome::reloaded,
            "The river froze.", "The bells fell silent.", false },
        { "both, on different files: merged and nothing lost", Here::otherChapter, There::otherChapter,
            ExternalChangeOutcome::merged, "The river thawed.", "The bells fell silent.", false },
        { "both, and the disk added an entity", Here::otherChapter, There::newEntity, ExternalChangeOutcome::merged,
            "The river thawed.", "The bells rang.", false },
        { "both changed the same paragraph: both versions kept, marked", Here::sameChapter, There::otherChapter,
            ExternalChangeOutcome::merged, "The river froze.",
            "<<<<<<< your version\nThe bells were stolen.\n=======\nThe bells fell silent.\n>>>>>>> the version "
            "saved by another program",
            false },
        { "both renamed the same chapter: left to the writer", Here::sameTitle, There::otherChapter,
            ExternalChangeOutcome::needsReview, "The river froze.", "The bells rang.", true },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh saved project for each row, so that edits, undo history and files of one row
        // cannot reach the next.
        iw::test::SavedWorkspace saved(fillTwoChapters);
        ASSERT_TRUE(saved.workspace);
        auto &workspace = *saved.workspace;
        if (row.here == Here::otherChapter)
            setBodyHere(workspace, kNorth, QStringLiteral("The river thawed."));
        if (row.here == Here::sameChapter)
            setBodyHere(workspace, kSouth, QStringLiteral("The bells were stolen."));
        if (row.here == Here::sameTitle)
            workspace.undoStack().push(std::make_unique<iw::core::document::SetDocumentTitleCommand>(
                static_cast<Document *>(workspace.project().object(kSouth)), QStringLiteral("Southward")));
        // Stays a default id unless the row adds an entity; it is declared out here because the
        // check after the pass looks the same id up in memory.
        ContentId added;
        if (row.there == There::otherChapter)
            saved.saveFromOutside([&row](iw::core::project::Project &project) {
                // The body changes in the sameTitle row too, yet that row expects South to keep
                // “The bells rang.” in memory: a title conflict holds back the whole merge,
                // including a body that only the other side touched.
                setBodyOutside(project, kSouth, QStringLiteral("The bells fell silent."));
                // Both sides must pick different new titles for a conflict: “Southward” in memory
                // against “The South” on disk.
                if (row.here == Here::sameTitle)
                    static_cast<Document *>(project.object(kSouth))->setTitle(QStringLiteral("The South"));
            });
        if (row.there == There::newEntity) {
            added = ContentId::create();
            saved.saveFromOutside([added](iw::core::project::Project &project) {
                auto entity = std::make_unique<iw::core::entity::Entity>(added, kPeople, QStringLiteral("Ferryman"));
                project.addObject(std::move(entity));
            });
        }
        // Read after the outside save and before the pass, so it holds the other program's bytes.
        // If the file cannot be opened the result is empty, and the comparison in the conflict
        // branch then fails against the real content.
        const QByteArray southOnDisk = [&] {
            QFile file(saved.folder + QStringLiteral("/objects/") + kSouth.toString() + QStringLiteral(".json"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        const iw::app::workspace::ExternalChangePass pass = iw::app::workspace::reconcileExternalChanges(workspace);
        EXPECT_EQ(pass.outcome, row.outcome) << pass.message.toStdString();
        EXPECT_EQ(bodyOf(workspace.project(), kNorth), QString::fromUtf8(row.north));
        EXPECT_EQ(bodyOf(workspace.project(), kSouth), QString::fromUtf8(row.south));
        EXPECT_EQ(workspace.isModified(), row.stillModified);
        // The writer is told where both sides were kept.
        EXPECT_EQ(pass.keptBoth.contains(QStringLiteral("objects/") + kSouth.toString() + QStringLiteral(".json")),
            row.here == Here::sameChapter);
        // The entity was created only in the outside project, so finding it here shows that the
        // merge brought a new object into memory and did not just combine existing ones.
        if (row.there == There::newEntity) {
            EXPECT_NE(workspace.project().object(added), nullptr);
        }

        // A merge left both sides on disk: a fresh open sees what memory holds.
        if (row.outcome == ExternalChangeOutcome::merged) {
            // Opening the folder anew reads only what was written, which proves that the pass
            // saved the merge instead of leaving it in memory. In the sameChapter row this
            // includes the conflict markers in the body of South.
            auto reopened = iw::app::workspace::Workspace::open(saved.folder);
            ASSERT_TRUE(reopened.ok());
            EXPECT_EQ(bodyOf((*reopened)->project(), kNorth), QString::fromUtf8(row.north));
            EXPECT_EQ(bodyOf((*reopened)->project(), kSouth), QString::fromUtf8(row.south));
        }
        // A conflict writes nothing: the other program's file stays as it saved it.
        if (row.outcome == ExternalChangeOutcome::needsReview) {
            QFile file(saved.folder + QStringLiteral("/objects/") + kSouth.toString() + QStringLiteral(".json"));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), southOnDisk);
            // The rename must still be on the undo stack: a pass that ends in needsReview may not
            // discard the writer's history.
            EXPECT_TRUE(workspace.undoStack().canUndo());
        }
    }
}

TEST_F(ExternalChangePassTest, TheSummaryCountsChangedFilesAndConflicts)
{
    iw::test::SavedWorkspace saved(fillTwoChapters);
    ASSERT_TRUE(saved.workspace);
    // A body both sides changed merges, keeping both; a title both sides
    // changed differently is a conflict.
    setBodyHere(*saved.workspace, kSouth, QStringLiteral("Mine."));
    // Memory calls North “Up North” while the outside save calls it “Far North”; with South's two
    // bodies this gives one file that merges and one that does not.
    saved.workspace->undoStack().push(std::make_unique<iw::core::document::SetDocumentTitleCommand>(
        static_cast<Document *>(saved.workspace->project().object(kNorth)), QStringLiteral("Up North")));
    saved.saveFromOutside([](iw::core::project::Project &project) {
        setBodyOutside(project, kSouth, QStringLiteral("Theirs."));
        static_cast<Document *>(project.object(kNorth))->setTitle(QStringLiteral("Far North"));
    });
    const auto summary = iw::app::workspace::summariseExternalChanges(*saved.workspace);
    ASSERT_TRUE(summary.ok()) << summary.message().toStdString();
    // Both object files differ on disk, so the count is 2 and includes the conflicting one. Only
    // the title of North adds to the conflicts, since the two bodies of South can be kept side by
    // side.
    EXPECT_EQ(summary->changedProjectFiles, 2);
    EXPECT_EQ(summary->conflicts, 1);
    EXPECT_FALSE(summary->otherFiles.hasChanges());
}

// A workspace that was never saved has no files to compare with, so the pass must end as none and
// not as an error.
TEST_F(ExternalChangePassTest, AProjectWithoutASaveLocationIsLeftAlone)
{
    iw::app::workspace::Workspace blank;
    EXPECT_EQ(iw::app::workspace::reconcileExternalChanges(blank).outcome, ExternalChangeOutcome::none);
}

// Follows the three steps of a background reload: reloadBase on this thread, readReload on a
// worker, adoptReload back on this thread with the same base. The rows differ in what the outside
// save touched, which decides whether nothing, single objects or the whole project is exchanged.
TEST_F(ExternalChangePassTest, AReloadReadOnAWorkerReplacesOnlyTheObjectsWhoseFilesChanged)
{
    using Adoption = iw::app::workspace::Workspace::ReloadAdoption;
    // Fixed and declared before the table because one row both creates the entity under this id
    // and expects it in its added list.
    const ContentId ferryman = ContentId::fromString(QStringLiteral("{6a1f0c1e-0000-4000-8000-000000000004}"));
    struct Case
    {
        const char *name;
        // Left empty when nobody saves from outside; the loop tests it before use, as calling an
        // empty std::function throws.
        std::function<void(iw::core::project::Project &)> outside;
        Adoption adoption;
        // The three lists are compared only for rows that expect Adoption::objects. The row that
        // replaces the project leaves them empty without claiming that nothing changed.
        std::vector<ContentId> added;
        std::vector<ContentId> removed;
        std::vector<ContentId> changed;
    };
    const Case cases[] = {
        { "nothing changed", {}, Adoption::unchanged, {}, {}, {} },
        { "one chapter rewritten",
            [](iw::core::project::Project &project) {
                setBodyOutside(project, kSouth, QStringLiteral("The bells fell silent."));
            },
            Adoption::objects, {}, {}, { kSouth } },
        { "an entity added",
            [&](iw::core::project::Project &project) {
                project.addObject(
                    std::make_unique<iw::core::entity::Entity>(ferryman, kPeople, QStringLiteral("Ferry")));
            },
            Adoption::objects, { ferryman }, {}, {} },
        { "a chapter removed", [](iw::core::project::Project &project) { project.takeObject(kNorth); },
            Adoption::objects, {}, { kNorth }, {} },
        { "a category renamed: the project is replaced",
            [](iw::core::project::Project &project) {
                // The category belongs to the taxonomy and not to a single object, so the reload
                // cannot be expressed as added, removed or changed objects and the whole project
                // is exchanged.
                project.taxonomy().category(kPeople)->setName(QStringLiteral("Folk"));
            },
            Adoption::replaced, {}, {}, {} },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        iw::test::SavedWorkspace saved(fillTwoChapters);
        ASSERT_TRUE(saved.workspace);
        auto &workspace = *saved.workspace;
        if (row.outside)
            saved.saveFromOutside(row.outside);
        // Kept only to compare addresses later. It must not be dereferenced after the reload,
        // which may have destroyed the object.
        const iw::core::content::ContentObject *northBefore = workspace.project().object(kNorth);
        std::vector<iw::app::events::ObjectChanges> told;
        int replacements = 0;
        // Connected before the reload so that its signals are caught. With no receiver object
        // given, the lambda runs directly in the emitting thread, and it writes to locals of this
        // loop pass.
        QObject::connect(&workspace.events(), &iw::app::events::ProjectEvents::objectsChanged,
            [&](const iw::app::events::ObjectChanges &changes) { told.push_back(changes); });
        QObject::connect(
            &workspace.events(), &iw::app::events::ProjectEvents::projectReplaced, [&] { ++replacements; });

        const auto base = workspace.reloadBase();
        ASSERT_TRUE(base);
        // Declared outside the thread so that the result outlives it. The join must come before
        // the result is used: it ends the worker's write to the pointer, so no lock is needed.
        std::unique_ptr<iw::app::workspace::Workspace::DiskReload> reload;
        std::thread worker([&] { reload = iw::app::workspace::Workspace::readReload(*base); });
        worker.join();
        // Takes over the reload and changes the live project, so it runs on the test's own thread.
        // It needs the very base the worker read against to tell whether the project has moved on
        // since.
        const auto adopted = workspace.adoptReload(*base, std::move(reload));

        ASSERT_EQ(adopted.adoption, row.adoption) << adopted.message.toStdString();
        EXPECT_FALSE(workspace.isModified());
        // The memory now holds what a fresh open reads.
        auto reopened = iw::app::workspace::Workspace::open(saved.folder);
        ASSERT_TRUE(reopened.ok());
        // Comparing the ids first matters: it shows that both projects hold the same objects,
        // which the body comparison alone would miss if South were absent from both.
        EXPECT_EQ(workspace.project().objectIds(), (*reopened)->project().objectIds());
        EXPECT_EQ(bodyOf(workspace.project(), kSouth), bodyOf((*reopened)->project(), kSouth));
        EXPECT_EQ(replacements, row.adoption == Adoption::replaced ? 1 : 0);
        // The rest concerns object-by-object adoption; an unchanged or replaced project has no
        // lists to compare.
        if (row.adoption != Adoption::objects)
            continue;
        EXPECT_EQ(adopted.added, row.added);
        EXPECT_EQ(adopted.removed, row.removed);
        EXPECT_EQ(adopted.changed, row.changed);
        // Told as one step; an object whose file did not change is the very
        // object it was.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told.front().added, row.added);
        EXPECT_EQ(told.front().removed, row.removed);
        EXPECT_EQ(told.front().changed, row.changed);
        // In the row that removes North there is no object left to compare. In the other rows its
        // file was untouched, so the same address must come back.
        if (row.removed.empty()) {
            EXPECT_EQ(workspace.project().object(kNorth), northBefore);
        }
        // Nothing is left to write: a save touches no file.
        const QString south = saved.folder + QStringLiteral("/objects/") + kSouth.toString() + QStringLiteral(".json");
        // Taken after the reload and before the save. South exists in every row that gets here,
        // and where it was rewritten the time is that of the outside save, so a needless write by
        // this workspace would show as a later one.
        const QDateTime written = QFileInfo(south).lastModified();
        ASSERT_TRUE(workspace.save().ok());
        EXPECT_EQ(QFileInfo(south).lastModified(), written);
    }
}

// The edit has to fall between reading and adopting, which a plain call order achieves, so no
// worker thread is needed here.
TEST_F(ExternalChangePassTest, AReloadReadWhileTheProjectChangedTakesNothingIn)
{
    iw::test::SavedWorkspace saved(fillTwoChapters);
    ASSERT_TRUE(saved.workspace);
    auto &workspace = *saved.workspace;
    saved.saveFromOutside([](iw::core::project::Project &project) {
        setBodyOutside(project, kSouth, QStringLiteral("The bells fell silent."));
    });
    const auto base = workspace.reloadBase();
    ASSERT_TRUE(base);
    auto reload = iw::app::workspace::Workspace::readReload(*base);
    // Typed here while the worker read, then taken back: still not what the
    // worker compared with.
    setBodyHere(workspace, kNorth, QStringLiteral("The river thawed."));
    // The text of North is now what it was when the base was taken, yet the reload must still be
    // refused: equal content is not enough once an edit has happened in between.
    workspace.undoStack().undo();
    const auto adopted = workspace.adoptReload(*base, std::move(reload));
    EXPECT_EQ(adopted.adoption, iw::app::workspace::Workspace::ReloadAdoption::stale);
    // A stale reload leaves the memory as it was, so South still has its old body although the
    // disk holds the new one.
    EXPECT_EQ(bodyOf(workspace.project(), kSouth), QStringLiteral("The bells rang."));
    // With unsaved edits the pass cannot leave this thread.
    setBodyHere(workspace, kNorth, QStringLiteral("The river thawed."));
    // Null is the answer for a workspace with unsaved edits, so a caller has to test the pointer
    // before passing the base to a worker.
    EXPECT_EQ(workspace.reloadBase(), nullptr);
}

} // namespace
