// Started without a project, the server serves its own copy of the sample
// project: made once, then kept with the edits made to it.

#include "app/sample/samplefolder.h"

#include "app/workspace/workspace.h"
#include "core/project/project.h"

#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace {

TEST(SampleProjectServing, MadeOnceThenKeptAndNeverWrittenOverOtherFiles)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data/Sample Project"));

    const auto made = iw::app::sample::prepareSampleProject(folder);
    ASSERT_TRUE(made.ok()) << made.message().toStdString();
    EXPECT_EQ(made.value(), folder);
    auto opened = iw::app::workspace::Workspace::open(folder);
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    const std::size_t objects = opened.value()->project().objectIds().size();
    EXPECT_GT(objects, 20u) << "the sample shows every kind of content";
    // The picture its map and media object show.
    const QImage picture(QDir(folder).filePath(QStringLiteral("assets/evermere-map.png")), "PNG");
    EXPECT_EQ(picture.size(), QSize(1400, 900));

    // A writer's edit on disk survives the next start.
    const QString marker = QDir(folder).filePath(QStringLiteral("notes-of-the-writer.txt"));
    iw::test::writeFile(marker, "mine");
    const auto again = iw::app::sample::prepareSampleProject(folder);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(iw::test::readFile(marker), QByteArray("mine"));

    // A folder holding something else is refused, untouched.
    const QString other = dir.filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    iw::test::writeFile(other + QStringLiteral("/letter.txt"), "dear");
    const auto refused = iw::app::sample::prepareSampleProject(other);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.message().contains(QStringLiteral("holds files but no project")))
        << refused.message().toStdString();
    EXPECT_EQ(QDir(other).entryList(QDir::Files), QStringList { QStringLiteral("letter.txt") });
}

} // namespace
