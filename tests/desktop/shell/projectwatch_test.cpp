/*
 * Checks that watching a project's folders, and none of its files, is enough to notice changes to
 * what they hold. The fixture builds a small project in a temporary directory and gives its folder
 * list to one ProjectWatch, whose changed signal the tests await through a spy. One test applies a
 * series of changes to that tree; the other follows the watched list as a folder disappears, as
 * the list is renewed and as it is cleared. Notifications arrive through the event loop, so the
 * tests wait for them with a time limit.
 */
#include "desktop/shell/projectwatch.h"

#include "app/filestore/changedetection.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

using iw::desktop::shell::ProjectWatch;

// True only when the file opened, took every byte and was flushed. The default mode empties an
// existing file first, while ReadWrite keeps it and writes over it from the start.
bool writeFile(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(path);
    return file.open(mode) && file.write(bytes) == bytes.size() && file.flush();
}

// A project folder with a file in a subfolder, watched as the window
// watches a folder project.
class ProjectWatchTest : public ::testing::Test
{
public:
    // Public and const because the change functions in the table are not members and get the
    // fixture by const reference.
    QString path(const QString &relative) const { return dir.filePath(relative); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("objects/people")));
        ASSERT_TRUE(writeFile(path(QStringLiteral("project.json")), "{}\n"));
        ASSERT_TRUE(writeFile(path(QStringLiteral("objects/people/ada.json")), "{\"name\":\"Ada\"}\n"));
        watch.setPaths(iw::app::filestore::watchPaths(dir.path()));
    }

    // Declared before the watch, so the watch is destroyed first and the folder is still there
    // until then.
    QTemporaryDir dir;
    ProjectWatch watch;
};

TEST_F(ProjectWatchTest, EveryKindOfChangeToAFileBelowIsSeenThroughItsFolder)
{
    // Only folders are watched, however many files they hold.
    for (const QString &watched : watch.paths())
        EXPECT_TRUE(QFileInfo(watched).isDir()) << watched.toStdString();
    // The project folder, objects and objects/people.
    EXPECT_EQ(watch.paths().size(), 3);

    struct Case
    {
        const char *name;
        std::function<bool(const ProjectWatchTest &)> change;
    };
    // The rows build on each other: "removed" deletes the file that "added" created, so their
    // order matters.
    const Case cases[] = {
        { "rewritten in place",
            [](const ProjectWatchTest &t) {
                // Ada and Bea are equally long, so the file keeps its size and no old bytes remain
                // at the end.
                return writeFile(
                    t.path(QStringLiteral("objects/people/ada.json")), "{\"name\":\"Bea\"}\n", QIODevice::ReadWrite);
            } },
        { "replaced by a rename",
            [](const ProjectWatchTest &t) {
                const QString target = t.path(QStringLiteral("objects/people/ada.json"));
                // QFile::rename refuses a target that exists, so the C function is used to put the
                // new file over the old one.
                return writeFile(target + QStringLiteral(".tmp"), "{\"name\":\"Cy\"}\n")
                    && ::rename(QFile::encodeName(target + QStringLiteral(".tmp")).constData(),
                           QFile::encodeName(target).constData())
                    == 0;
            } },
        { "added",
            [](const ProjectWatchTest &t) { return writeFile(t.path(QStringLiteral("objects/new.json")), "{}"); } },
        { "removed",
            [](const ProjectWatchTest &t) { return QFile::remove(t.path(QStringLiteral("objects/new.json"))); } },
        { "a folder added",
            [](const ProjectWatchTest &t) {
                return QDir(t.path(QStringLiteral("objects"))).mkdir(QStringLiteral("places"));
            } },
        { "at the top",
            [](const ProjectWatchTest &t) { return writeFile(t.path(QStringLiteral("project.json")), "{ }\n"); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy changed(&watch, &ProjectWatch::changed);
        ASSERT_TRUE(c.change(*this));
        EXPECT_TRUE(changed.wait(5000));
    }
}

TEST_F(ProjectWatchTest, WhatIsLetGoIsNoLongerReported)
{
    // A removed folder drops out of the watch by itself.
    QSignalSpy changed(&watch, &ProjectWatch::changed);
    ASSERT_TRUE(QDir(path(QStringLiteral("objects/people"))).removeRecursively());
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_FALSE(watch.paths().contains(path(QStringLiteral("objects/people"))));
    EXPECT_TRUE(watch.paths().contains(path(QStringLiteral("objects"))));

    // Renewed for the folders there are now, and then cleared.
    watch.setPaths(iw::app::filestore::watchPaths(dir.path()));
    EXPECT_EQ(watch.paths().size(), 2);
    watch.clear();
    EXPECT_TRUE(watch.paths().isEmpty());
    changed.clear();
    ASSERT_TRUE(writeFile(path(QStringLiteral("objects/late.json")), "{}"));
    // Success here takes the full 300 ms, as silence can only be shown by waiting.
    EXPECT_FALSE(changed.wait(300));
}

} // namespace
