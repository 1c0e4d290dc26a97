/*
 * Tries checkLibraryFolder on real folders in a temporary directory holding a project, a second
 * folder, a file and a link to the project. The tests cover which folders are accepted or refused
 * and with which error code, what path comes back, and what changes when the project has no folder
 * yet.
 */
#include "app/library/libraryfolder.h"

#include "support/unreadablefile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using iw::app::library::checkLibraryFolder;
using iw::core::foundation::ErrorCode;

class LibraryFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the tests can take the
        // folders, file and link for granted.
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("project")));
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("lore")));
        QFile file(root.filePath(QStringLiteral("notes.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("x"), 1);
        file.close();
        // The target comes first and the link's own name second.
        ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("project")), root.filePath(QStringLiteral("alias"))));
    }

    QString path(const char *name) const { return root.filePath(QString::fromLatin1(name)); }

    // Deletes the directory and its contents when the fixture goes, and each test gets a new one.
    QTemporaryDir root;
};

TEST_F(LibraryFolderTest, OnlyAnExistingReadableFolderOtherThanTheProjectIsAccepted)
{
    struct Case
    {
        const char *name;
        QString chosen;
        // Empty means that the folder is accepted.
        std::optional<ErrorCode> refusal;
    };
    const Case cases[] = {
        { "another project's folder", path("lore"), std::nullopt },
        { "a folder that does not exist", path("gone"), ErrorCode::notFound },
        { "a file", path("notes.txt"), ErrorCode::notFound },
        { "nothing chosen", QStringLiteral("  "), ErrorCode::notFound },
        { "the project itself", path("project"), ErrorCode::refused },
        { "the project with a trailing separator", path("project") + QStringLiteral("/"), ErrorCode::refused },
        { "the project through a detour", path("lore") + QStringLiteral("/../project"), ErrorCode::refused },
        { "the project through a link", path("alias"), ErrorCode::refused },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = checkLibraryFolder(c.chosen, path("project"));
        // Fatal, because the branches below read either the code or the value, and each exists
        // only for its own outcome.
        ASSERT_EQ(result.ok(), !c.refusal.has_value());
        if (c.refusal) {
            EXPECT_EQ(result.code(), *c.refusal);
            EXPECT_FALSE(result.message().isEmpty());
        } else {
            EXPECT_EQ(result.value(), QDir::cleanPath(c.chosen));
        }
    }
}

TEST_F(LibraryFolderTest, ARelativePathIsMadeAbsoluteAndAnUnsavedProjectSkipsTheSelfTest)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    const auto relative = checkLibraryFolder(QStringLiteral("lore"), QString());
    // Restored before anything is asserted: the current directory belongs to the whole process,
    // and a failed ASSERT would leave the test with it still changed.
    QDir::setCurrent(previous);
    ASSERT_TRUE(relative.ok());
    EXPECT_EQ(relative.value(), path("lore"));
    // With no project path there is nothing to compare against, so the folder refused above is
    // accepted here.
    EXPECT_TRUE(checkLibraryFolder(path("project"), QString()).ok());
}

TEST_F(LibraryFolderTest, AnUnreadableFolderIsRefused)
{
    iw::test::UnreadableFile locked(path("lore"));
    // Permissions may not bind the user running the tests, and the check below would then fail for
    // no fault of the code.
    if (!locked.active())
        GTEST_SKIP() << "the folder could not be made unreadable here";
    const auto result = checkLibraryFolder(path("lore"), path("project"));
    ASSERT_FALSE(result.ok());
    // The folder exists, so the code must be io and not the notFound given for a missing one.
    EXPECT_EQ(result.code(), ErrorCode::io);
    EXPECT_TRUE(result.message().contains(QStringLiteral("cannot be read")));
}

} // namespace
