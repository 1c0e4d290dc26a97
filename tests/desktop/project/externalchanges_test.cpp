// Other programs' saves taken in without a window: the class reaches the
// project only through a module context and the window's steps it is handed.

#include "desktop/project/externalchanges.h"

#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/frame/windowcommands.h"
#include "desktop/frame/windowmodule.h"

#include "support/mcpproject.h"

#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using iw::core::document::Document;
using iw::core::foundation::ContentId;
using iw::desktop::project::ExternalChanges;

// The window as the class sees it: the workspace, the status line and the
// status bar's widgets.
class RecordingContext final : public iw::desktop::frame::ModuleContext
{
public:
    explicit RecordingContext(iw::app::workspace::Workspace *workspace) : m_workspace(workspace) { }

    iw::app::workspace::Workspace *workspace() const override { return m_workspace; }
    iw::app::settings::Settings *settings() const override { return nullptr; }
    QWidget *dialogParent() const override { return nullptr; }
    iw::desktop::frame::WindowCommands &commands() override { return m_commands; }
    iw::desktop::frame::NavigationService &navigation() override { return m_navigation; }
    void raiseDock(const QString &) override { }
    // The timeout is dropped and the messages are kept in order of arrival, so statuses.back() is
    // the latest one shown.
    void showStatus(const QString &message, int) override { statuses.push_back(message); }
    // The callback is discarded, so nothing bound through this context ever runs.
    void bindWhenShown(const QString &, iw::app::workspace::Workspace *,
        const std::function<void(iw::app::workspace::Workspace *)> &) override
    { }
    void secureUnsavedWork() override { }
    // The context takes ownership here and deletes the widget when it is destroyed itself. The
    // test therefore builds the context before the object under test, so that the widgets outlive
    // it.
    void addStatusWidget(QWidget *widget) override { m_widgets.emplace_back(widget); }

    std::vector<QString> statuses;

private:
    iw::app::workspace::Workspace *m_workspace;
    iw::desktop::frame::WindowCommands m_commands;
    iw::desktop::frame::NavigationService m_navigation;
    std::vector<std::unique_ptr<QWidget>> m_widgets;
};

// A missing document and an empty body both come back as an empty string. The expectations compare
// with non-empty texts, so a document lost in the merge still fails them.
QString bodyOf(iw::core::project::Project &project, ContentId id)
{
    const auto *document = project.objectAs<Document>(id);
    return document ? document->body() : QString();
}

// The writer's typing, held by the editor until committed, reaches the
// project before the pass reads it, and the merge keeps it beside another
// program's save of another document; the window is asked to rebind its
// views, reselecting the document it shows.
TEST(ExternalChangesAloneTest, TheTypingIsCommittedBeforeThePassAndMergedWithTheOtherProgramsSave)
{
    const ContentId mine = ContentId::create();
    const ContentId theirs = ContentId::create();
    iw::test::McpProject saved([&](iw::core::project::Project &project) {
        for (const ContentId id : { mine, theirs }) {
            auto document = std::make_unique<Document>(id, iw::core::document::DocumentKind::prose,
                id == mine ? QStringLiteral("Mine") : QStringLiteral("Theirs"));
            document->setBody(QStringLiteral("As first saved."));
            project.addObject(std::move(document));
        }
    });
    iw::app::workspace::Workspace &workspace = saved.workspace();
    const QString typed = QStringLiteral("Typed here, not committed yet.");
    const QString written = QStringLiteral("Saved by another program.");
    {
        // A second workspace on the same folder plays the other program. Its block ends before the
        // pass, so by then the new text is on disk while the first workspace still holds the old
        // one.
        auto other = iw::app::workspace::Workspace::open(saved.folder());
        ASSERT_TRUE(other.ok()) << other.message().toStdString();
        (*other)->project().objectAs<Document>(theirs)->setBody(written);
        (*other)->markModified();
        ASSERT_TRUE((*other)->save().ok());
    }

    RecordingContext context(&workspace);
    int commits = 0;
    QString theirsAtCommit;
    std::vector<ContentId> rebinds;
    // The steps capture the test's locals by reference, so those locals are declared before the
    // object that will call the steps.
    ExternalChanges::WindowSteps steps;
    steps.commitEdits = [&] {
        ++commits;
        // Read at the moment of the commit, this body shows the order of events: the old text
        // means the commit came before the merge, while the other program's text would mean the
        // disk had been taken in first.
        theirsAtCommit = bodyOf(workspace.project(), theirs);
        // The typed text enters the project here and nowhere else, so it can survive the pass only
        // if the pass calls this step.
        workspace.project().objectAs<Document>(mine)->setBody(typed);
        workspace.markModified();
    };
    steps.currentDocument = [&] { return mine; };
    steps.backUpQuietly = [] { return false; };
    steps.rebindReloaded = [&](ContentId document) { rebinds.push_back(document); };
    steps.takeInObjects = [] {};
    ExternalChanges changes(context, steps, nullptr);

    // The pass is called directly and its results are read straight after, so the test does not
    // wait for a file notification.
    changes.runPass();

    EXPECT_EQ(commits, 1);
    EXPECT_EQ(theirsAtCommit, QStringLiteral("As first saved."));
    // The two edits touch different documents, so both texts must survive; either one reverting
    // would mean that one side had overwritten the other.
    EXPECT_EQ(bodyOf(workspace.project(), mine), typed);
    EXPECT_EQ(bodyOf(workspace.project(), theirs), written);
    EXPECT_EQ(rebinds, std::vector<ContentId> { mine });
    // Nothing conflicts, so there is nothing to offer for review.
    EXPECT_TRUE(changes.reviewButton()->isHidden());
    // Fatal on failure, because back() on an empty vector is undefined.
    ASSERT_FALSE(context.statuses.empty());
    EXPECT_EQ(context.statuses.back(), QStringLiteral("Merged external changes into the project."));
    EXPECT_FALSE(changes.watchedPaths().isEmpty());
}

} // namespace
