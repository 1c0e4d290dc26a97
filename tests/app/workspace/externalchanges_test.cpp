// The pass that takes another program's save in without asking: what it does
// for each state of the two sides, and that it never loses what is only in
// memory.

#include "app/workspace/externalchanges.h"

#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/entity/entity.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"

#include "support/appfixture.h"
#include "support/savedworkspace.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

using iw::app::workspace::ExternalChangeOutcome;
using iw::core::document::Document;
using iw::core::foundation::ContentId;

const ContentId kNorth = ContentId::fromString(QStringLiteral("{6a1f0c1e-0000-4000-8000-000000000001}"));
const ContentId kSouth = ContentId::fromString(QStringLiteral("{6a1f0c1e-0000-4000-8000-000000000002}"));
const iw::core::foundation::CategoryId kPeople
    = iw::core::foundation::CategoryId::fromString(QStringLiteral("{6a1f0c1e-0000-4000-8000-000000000003}"));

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

QString bodyOf(const iw::core::project::Project &project, ContentId id)
{
    const auto *document = dynamic_cast<const Document *>(project.object(id));
    return document ? document->body() : QString();
}

void setBodyHere(iw::app::workspace::Workspace &workspace, ContentId id, const QString &body)
{
    workspace.undoStack().push(std::make_unique<iw::core::document::SetDocumentBodyCommand>(
        static_cast<Document *>(workspace.project().object(id)), body));
}

void setBodyOutside(iw::core::project::Project &project, ContentId id, const QString &body)
{
    static_cast<Document *>(project.object(id))->setBody(body);
}

class ExternalChangePassTest : public ::testing::Test
{
protected:
    void SetUp() override { iw::test::ensureApplication(); }
};

TEST_F(ExternalChangePassTest, EachStateOfTheTwoSidesEndsAsItShould)
{
    enum class Here { nothing, otherChapter, sameChapter };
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
        { "both changed the same paragraph: left to the writer", Here::sameChapter, There::otherChapter,
            ExternalChangeOutcome::needsReview, "The river froze.", "The bells were stolen.", true },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        iw::test::SavedWorkspace saved(fillTwoChapters);
        ASSERT_TRUE(saved.workspace);
        auto &workspace = *saved.workspace;
        if (row.here == Here::otherChapter)
            setBodyHere(workspace, kNorth, QStringLiteral("The river thawed."));
        if (row.here == Here::sameChapter)
            setBodyHere(workspace, kSouth, QStringLiteral("The bells were stolen."));
        ContentId added;
        if (row.there == There::otherChapter)
            saved.saveFromOutside([](iw::core::project::Project &project) {
                setBodyOutside(project, kSouth, QStringLiteral("The bells fell silent."));
            });
        if (row.there == There::newEntity) {
            added = ContentId::create();
            saved.saveFromOutside([added](iw::core::project::Project &project) {
                auto entity = std::make_unique<iw::core::entity::Entity>(added, kPeople, QStringLiteral("Ferryman"));
                project.addObject(std::move(entity));
            });
        }
        const QByteArray southOnDisk = [&] {
            QFile file(saved.folder + QStringLiteral("/objects/") + kSouth.toString() + QStringLiteral(".json"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        const iw::app::workspace::ExternalChangePass pass = iw::app::workspace::reconcileExternalChanges(workspace);
        EXPECT_EQ(pass.outcome, row.outcome) << pass.message.toStdString();
        EXPECT_EQ(bodyOf(workspace.project(), kNorth), QString::fromUtf8(row.north));
        EXPECT_EQ(bodyOf(workspace.project(), kSouth), QString::fromUtf8(row.south));
        EXPECT_EQ(workspace.isModified(), row.stillModified);
        if (row.there == There::newEntity) {
            EXPECT_NE(workspace.project().object(added), nullptr);
        }

        // A merge left both sides on disk: a fresh open sees what memory holds.
        if (row.outcome == ExternalChangeOutcome::merged) {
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
            EXPECT_TRUE(workspace.undoStack().canUndo());
        }
    }
}

TEST_F(ExternalChangePassTest, TheSummaryCountsChangedFilesAndConflicts)
{
    iw::test::SavedWorkspace saved(fillTwoChapters);
    ASSERT_TRUE(saved.workspace);
    setBodyHere(*saved.workspace, kSouth, QStringLiteral("Mine."));
    saved.saveFromOutside([](iw::core::project::Project &project) {
        setBodyOutside(project, kSouth, QStringLiteral("Theirs."));
        setBodyOutside(project, kNorth, QStringLiteral("Also theirs."));
    });
    const auto summary = iw::app::workspace::summariseExternalChanges(*saved.workspace);
    ASSERT_TRUE(summary.ok()) << summary.message().toStdString();
    EXPECT_EQ(summary->changedProjectFiles, 2);
    EXPECT_EQ(summary->conflicts, 1);
    EXPECT_FALSE(summary->otherFiles.hasChanges());
}

TEST_F(ExternalChangePassTest, AProjectWithoutASaveLocationIsLeftAlone)
{
    iw::app::workspace::Workspace blank;
    EXPECT_EQ(iw::app::workspace::reconcileExternalChanges(blank).outcome, ExternalChangeOutcome::none);
}

} // namespace
