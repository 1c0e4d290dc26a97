// Carrying a reviewed resolution of conflicting edits into the project: the
// chosen side of each file and the automatic merges reach the disk and the
// project, and nothing is written over a disk that moved during the review.

#include "app/workspace/conflictresolution.h"

#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"

#include "support/appfixture.h"
#include "support/mcpproject.h"
#include "support/savedworkspace.h"
#include "support/smalldisk.h"

#include <gtest/gtest.h>

namespace {

using iw::app::workspace::ConflictResolution;
using iw::app::workspace::FileMergeResult;
using iw::app::workspace::ResolutionStage;
using iw::core::document::Document;
using iw::core::foundation::ContentId;

// Fixed ids let the same chapter be looked up in the open project, in the outside save and in a
// reopened copy.
const ContentId kHarbourChapter = ContentId::fromString(QStringLiteral("{7b2f0c1e-0000-4000-8000-000000000001}"));
const ContentId kBellChapter = ContentId::fromString(QStringLiteral("{7b2f0c1e-0000-4000-8000-000000000002}"));

void fillResolutionChapters(iw::core::project::Project &project)
{
    for (const auto &[id, title, body] : { std::tuple { kHarbourChapter, "North", "The river froze." },
             std::tuple { kBellChapter, "South", "The bells rang." } }) {
        auto document
            = std::make_unique<Document>(id, iw::core::document::DocumentKind::prose, QString::fromLatin1(title));
        document->setBody(QString::fromLatin1(body));
        project.addObject(std::move(document));
    }
}

// Gives an empty string when the id is absent or names something other than a document, so a lost
// chapter shows up as a failed comparison with the expected text instead of a crash.
QString resolvedBody(const iw::core::project::Project &project, ContentId id)
{
    const auto *document = dynamic_cast<const Document *>(project.object(id));
    return document ? document->body() : QString();
}

// Sets the body directly, with no undo command. The cast is unchecked, so the id must name a
// document that is in the project.
void setResolvedBodyOutside(iw::core::project::Project &project, ContentId id, const QString &body)
{
    static_cast<Document *>(project.object(id))->setBody(body);
}

// South edited on both sides, its body and its status (two bodies alone
// would merge, keeping both); North only on disk (merged automatically).
struct ConflictedChapters
{
    iw::test::SavedWorkspace saved;
    std::vector<FileMergeResult> plan;

    // folder: where the project is saved (empty: a temporary folder).
    explicit ConflictedChapters(const QString &folder = QString()) : saved(fillResolutionChapters, folder)
    {
        // The two edits go through the undo stack, not straight into the document, so they count
        // as unsaved work; the failure tests rely on this when they check isModified and canUndo.
        auto *south = static_cast<Document *>(saved.workspace->project().object(kBellChapter));
        saved.workspace->undoStack().push(
            std::make_unique<iw::core::document::SetDocumentBodyCommand>(south, QStringLiteral("Mine.")));
        saved.workspace->undoStack().push(
            std::make_unique<iw::core::document::SetDocumentStatusCommand>(south, QStringLiteral("Mine")));
        // Runs after the edits above, so the disk and the open project have moved apart by the
        // time the merge is planned.
        saved.saveFromOutside([](iw::core::project::Project &project) {
            setResolvedBodyOutside(project, kBellChapter, QStringLiteral("Theirs."));
            static_cast<Document *>(project.object(kBellChapter))->setStatus(QStringLiteral("Theirs"));
            setResolvedBodyOutside(project, kHarbourChapter, QStringLiteral("Also theirs."));
        });
        // A constructor cannot use ASSERT, which returns a value-less result from the function. A
        // failed plan is recorded as a test failure and leaves the list empty.
        auto planned = saved.workspace->planExternalMerge();
        EXPECT_TRUE(planned.ok());
        if (planned.ok())
            plan = std::move(planned).value();
    }

    // What the review hands back when each conflict takes the given side.
    ConflictResolution resolve(bool takeDisk) const
    {
        // Starts from what merged without help, here North, and then adds one entry per conflict.
        // Taking the disk side gives North plus South's remoteText; keeping the local side gives
        // North plus South's localText.
        const iw::app::workspace::MergedFiles merged = iw::app::workspace::collectMergedFiles(plan);
        ConflictResolution resolution { merged.files, merged.deletions };
        for (const FileMergeResult &file : plan) {
            if (!iw::app::workspace::isConflict(file))
                continue;
            const QString &chosen = takeDisk ? file.remoteText : file.localText;
            // An empty side stands for a file that is gone there, so choosing it records a
            // deletion instead of writing an empty file.
            if (chosen.isEmpty())
                resolution.deletions << file.path;
            else
                resolution.files.insert(file.path, chosen);
        }
        return resolution;
    }
};

class ConflictResolutionTest : public ::testing::Test
{
protected:
    void SetUp() override { iw::test::ensureApplication(); }
};

TEST_F(ConflictResolutionTest, TheChosenSideAndTheAutomaticMergeReachDiskAndProject)
{
    const struct
    {
        const char *name;
        bool takeDisk;
        const char *south;
    } cases[] = {
        { "keep mine", false, "Mine." },
        { "take theirs", true, "Theirs." },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        ConflictedChapters conflicted;
        // Only South may conflict. If North counted too, the automatic merge would no longer be
        // covered by this test.
        ASSERT_EQ(iw::app::workspace::conflictCount(conflicted.plan), 1);
        auto &workspace = *conflicted.saved.workspace;
        const iw::app::workspace::ResolutionResult result
            = iw::app::workspace::applyConflictResolution(workspace, conflicted.plan, conflicted.resolve(row.takeDisk));
        ASSERT_EQ(result.stage, ResolutionStage::done) << result.message.toStdString();
        EXPECT_TRUE(result.allDeleted);
        EXPECT_EQ(resolvedBody(workspace.project(), kBellChapter), QString::fromLatin1(row.south));
        EXPECT_EQ(resolvedBody(workspace.project(), kHarbourChapter), QStringLiteral("Also theirs."));
        // Once the resolution is applied, memory and disk must agree: nothing is left to save and
        // nothing is left to pick up from outside.
        EXPECT_FALSE(workspace.isModified());
        EXPECT_FALSE(workspace.hasExternalChanges());
        // Opening the folder a second time reads the result from disk, so a change that only
        // reached the open project would fail here.
        auto reopened = iw::app::workspace::Workspace::open(conflicted.saved.folder);
        ASSERT_TRUE(reopened.ok());
        EXPECT_EQ(resolvedBody((*reopened)->project(), kBellChapter), QString::fromLatin1(row.south));
        EXPECT_EQ(resolvedBody((*reopened)->project(), kHarbourChapter), QStringLiteral("Also theirs."));
    }
}

TEST_F(ConflictResolutionTest, ADiskThatMovedDuringTheReviewIsNotOverwritten)
{
    ConflictedChapters conflicted;
    auto &workspace = *conflicted.saved.workspace;
    // Built before the second outside save, so both the plan and the resolution still hold North
    // as "Also theirs." while the disk has moved on.
    const ConflictResolution resolution = conflicted.resolve(false);
    conflicted.saved.saveFromOutside([](iw::core::project::Project &project) {
        setResolvedBodyOutside(project, kHarbourChapter, QStringLiteral("Written while the review was open."));
    });
    const iw::app::workspace::ResolutionResult result
        = iw::app::workspace::applyConflictResolution(workspace, conflicted.plan, resolution);
    EXPECT_EQ(result.stage, ResolutionStage::changedMeanwhile);
    // Both sides are still whole: the newest disk text and the unsaved edit.
    EXPECT_EQ(resolvedBody(workspace.project(), kBellChapter), QStringLiteral("Mine."));
    EXPECT_TRUE(workspace.isModified());
    auto reopened = iw::app::workspace::Workspace::open(conflicted.saved.folder);
    ASSERT_TRUE(reopened.ok());
    EXPECT_EQ(
        resolvedBody((*reopened)->project(), kHarbourChapter), QStringLiteral("Written while the review was open."));
    // South on disk still has the text of the first outside save; "Mine." here would mean that the
    // resolution was partly written before the stop.
    EXPECT_EQ(resolvedBody((*reopened)->project(), kBellChapter), QStringLiteral("Theirs."));
}

TEST_F(ConflictResolutionTest, AFileThatCannotBeWrittenStopsBeforeTheReload)
{
    ConflictedChapters conflicted;
    auto &workspace = *conflicted.saved.workspace;
    ConflictResolution resolution = conflicted.resolve(false);
    // The path climbs out of the project folder, which makes the write fail without any help from
    // the file system.
    resolution.files.insert(QStringLiteral("../outside.json"), QStringLiteral("{}"));
    const iw::app::workspace::ResolutionResult result
        = iw::app::workspace::applyConflictResolution(workspace, conflicted.plan, resolution);
    EXPECT_EQ(result.stage, ResolutionStage::notWritten);
    EXPECT_FALSE(result.message.isEmpty());
    // Reloading from disk would have replaced this body with "Theirs." and lost the edit, so the
    // failed write has to end the work first.
    EXPECT_EQ(resolvedBody(workspace.project(), kBellChapter), QStringLiteral("Mine."));
    EXPECT_TRUE(workspace.isModified());
    EXPECT_TRUE(workspace.undoStack().canUndo());
}

// The resolution cannot reach a disk that turned read-only during the
// review: the failure is reported as such, and the project here keeps the
// writer's unsaved edit.
TEST_F(ConflictResolutionTest, AReadOnlyDiskIsReportedAndTheProjectKept)
{
    iw::test::SmallDisk disk;
    IW_REQUIRE_SMALL_DISK(disk);
    iw::test::TemporaryUserData userData;
    // The project has to live on the small disk for the read-only switch to affect it. Declared
    // after the disk, it is also destroyed before it.
    ConflictedChapters conflicted(disk.filePath(QStringLiteral("Saga")));
    auto &workspace = *conflicted.saved.workspace;
    // Taken after the outside save and before the disk is locked, so any difference found later
    // comes from applying the resolution.
    const iw::test::FolderBytes before = iw::test::readFolder(conflicted.saved.folder);
    ASSERT_TRUE(disk.setReadOnly(true));
    const iw::app::workspace::ResolutionResult result
        = iw::app::workspace::applyConflictResolution(workspace, conflicted.plan, conflicted.resolve(false));
    // Made writable again right after the attempt, before the results are checked and the fixtures
    // are torn down.
    disk.setReadOnly(false);
    EXPECT_EQ(result.stage, ResolutionStage::notWritten);
    EXPECT_TRUE(result.message.contains(QStringLiteral("read-only file system"))) << result.message.toStdString();
    // An empty list means no file was added, removed or altered, so the failure left no partial
    // result behind.
    EXPECT_EQ(iw::test::changedPaths(before, iw::test::readFolder(conflicted.saved.folder)), QStringList());
    EXPECT_EQ(resolvedBody(workspace.project(), kBellChapter), QStringLiteral("Mine."));
    EXPECT_TRUE(workspace.isModified());
    EXPECT_TRUE(workspace.undoStack().canUndo());
}

} // namespace
