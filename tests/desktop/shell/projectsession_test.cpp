#include "desktop/shell/mainwindow.h"

#include "app/workspace/projectsession.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "desktop/frame/windowcommands.h"
#include "desktop/manuscript/manuscriptmodule.h"
#include "desktop/manuscript/projectfindreplacedialog.h"
#include "desktop/timeline/comparetimelinesdialog.h"

#include "support/windowfixture.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using iw::app::workspace::ProjectSession;
using iw::app::workspace::Workspace;
using iw::desktop::manuscript::ProjectFindReplaceDialog;
using iw::desktop::shell::MainWindow;
using iw::desktop::timeline::CompareTimelinesDialog;

struct ProjectEnd
{
    const char *name;
    // Ends the open project of the window, which it may destroy.
    std::function<void(std::unique_ptr<MainWindow> &window, const QString &other)> end;
};

class SessionDialogs : public iw::test::WindowTest, public ::testing::WithParamInterface<ProjectEnd>
{
protected:
    // A second project on disk, blank, in a folder of its own.
    QString otherProject()
    {
        const QString folder = m_other.filePath(QStringLiteral("Other"));
        EXPECT_TRUE(QDir().mkpath(folder));
        Workspace blank;
        EXPECT_TRUE(blank.saveAsFolder(folder).ok());
        return folder;
    }

private:
    QTemporaryDir m_other;
};

// Every modeless window that shows the project: open, and the find with
// results from it.
TEST_P(SessionDialogs, ModelessDialogsLetGoOfTheProjectWhileItIsStillThere)
{
    auto window = std::make_unique<MainWindow>();
    window->show();
    ASSERT_TRUE(window->openProjectPath(sampleFolder()).ok());
    const QString other = otherProject();

    ASSERT_TRUE(window->commands().run(QStringLiteral("timeline.compare")));
    QPointer<CompareTimelinesDialog> compare = window->findChild<CompareTimelinesDialog *>();
    ASSERT_TRUE(compare);
    ASSERT_TRUE(compare->isVisible());
    ASSERT_GE(compare->firstCombo()->count(), 1);

    ASSERT_TRUE(window->commands().run(QStringLiteral("edit.findInProject")));
    QPointer<ProjectFindReplaceDialog> find
        = window->module<iw::desktop::manuscript::ManuscriptModule>()->projectFindDialog();
    ASSERT_TRUE(find);
    find->findField()->setText(QStringLiteral("the"));
    find->findButton()->click();
    ASSERT_GT(find->resultsTree()->topLevelItemCount(), 0);

    // Told once, with the project still whole and the dialogs still open on
    // it.
    Workspace *first = &window->workspace();
    int told = 0;
    const QMetaObject::Connection listening
        = QObject::connect(&window->session(), &ProjectSession::aboutToClose, [&](Workspace *closing) {
              ++told;
              EXPECT_EQ(closing, first);
              EXPECT_FALSE(closing->project().objectIds().empty());
              EXPECT_TRUE(compare);
          });

    GetParam().end(window, other);
    // The window's own close at the end of the test is not this test's.
    QObject::disconnect(listening);
    EXPECT_EQ(told, 1);
    // The comparison is gone: had it stayed, a change of its choice would
    // read the project just destroyed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return compare.isNull(); }, 5000));
    if (compare && compare->firstCombo()->count() > 1)
        compare->firstCombo()->setCurrentIndex(1);
    if (find) {
        EXPECT_FALSE(find->isVisible());
        EXPECT_EQ(find->resultsTree()->topLevelItemCount(), 0);
    }
    if (window) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->projectLifecycle().hasBackgroundWork(); }, 30000));
        EXPECT_EQ(QFileInfo(window->workspace().projectPath()).absoluteFilePath(), QFileInfo(other).absoluteFilePath());
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, SessionDialogs,
    ::testing::Values(ProjectEnd { "OpenAnother",
                          [](std::unique_ptr<MainWindow> &window, const QString &other) {
                              ASSERT_TRUE(window->openProjectPath(other).ok());
                          } },
        ProjectEnd { "WindowGoes", [](std::unique_ptr<MainWindow> &window, const QString &) { window.reset(); } }),
    [](const ::testing::TestParamInfo<ProjectEnd> &ending) { return std::string(ending.param.name); });

} // namespace
