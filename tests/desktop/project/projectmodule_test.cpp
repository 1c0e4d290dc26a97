// The project module on its own: the watch on other programs' saves follows
// the project the window binds, through the module's hooks only.

#include "desktop/project/projectmodule.h"

#include "app/workspace/workspace.h"
#include "desktop/project/externalchanges.h"

#include "support/baremodulecontext.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using iw::app::workspace::Workspace;

QSet<QString> asSet(const QStringList &paths)
{
    return QSet<QString>(paths.begin(), paths.end());
}

// A folder project read as the window reads one: its listing is made on a
// worker beside the bind and taken by it; the watch is the one a listing on
// the GUI thread makes, and no project bound stops it.
TEST(ProjectModuleTest, TheWatchFollowsTheBoundProjectAndStopsWithoutOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QFileInfo(dir.filePath(QStringLiteral("Story"))).absoluteFilePath();
    {
        Workspace blank;
        ASSERT_TRUE(blank.saveAsFolder(folder).ok());
    }
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("objects/notes")));
    auto opened = Workspace::open(folder);
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();

    iw::test::BareModuleContext context;
    iw::desktop::project::ProjectModule module(context);
    module.docksMade();
    iw::desktop::project::ExternalChanges &changes = module.externalChanges();
    // The blank workspace the window starts with has nothing on disk.
    module.bindWorkspace(context.workspace());
    EXPECT_TRUE(changes.watchedPaths().isEmpty());

    context.m_workspace = std::move(opened).value();
    module.projectRead(context.workspace()->folderPath());
    module.bindWorkspace(context.workspace());
    module.projectOpened();
    const QStringList listedBeside = changes.watchedPaths();
    EXPECT_TRUE(listedBeside.contains(folder));
    EXPECT_TRUE(listedBeside.contains(folder + QStringLiteral("/objects/notes")));
    changes.watchProjectFiles();
    EXPECT_EQ(asSet(listedBeside), asSet(changes.watchedPaths()));

    module.bindWorkspace(nullptr);
    EXPECT_TRUE(changes.watchedPaths().isEmpty());
    module.joinWorkers();
}

} // namespace
