// Replacements that keep another program's write: a file is swapped in only
// for the one the caller last saw, and whatever else turns up is kept.

#include "app/filestore/savefile.h"
#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

using namespace iw::app::filestore;
using iw::core::foundation::ErrorCode;
using iw::core::foundation::Result;
using iw::test::readFile;
using iw::test::writeFile;

namespace {

// Only the file itself: a replacement leaves nothing of its own behind.
QStringList visibleAndHidden(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(CheckedReplace, ReplacesOnlyTheFileTheCallerSaw)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> seen; // what the caller last saw there (none: no file)
        std::optional<QByteArray> there; // what is there when the call runs
        bool replaces;
    };
    const Case cases[] = {
        { "the file seen", QByteArray("old\n"), QByteArray("old\n"), true },
        { "the file seen, with CRLF line ends", QByteArray("a\nb\n"), QByteArray("a\r\nb\r\n"), true },
        { "no file, as seen", std::nullopt, std::nullopt, true },
        { "rewritten since", QByteArray("old\n"), QByteArray("theirs\n"), false },
        { "rewritten since, same size", QByteArray("old\n"), QByteArray("new\n"), false },
        { "created since", std::nullopt, QByteArray("theirs\n"), false },
        { "removed since", QByteArray("old\n"), std::nullopt, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.json"));
        if (c.there)
            writeFile(path, *c.there);
        FileStamp stamp;
        const Result<void> replaced = replaceFileIfUnchanged(
            path, "mine\n", false, c.seen ? holdsText(SnapshotText(*c.seen)) : DisplacedFileCheck(), &stamp);
        ASSERT_EQ(replaced.ok(), c.replaces) << replaced.message().toStdString();
        if (c.replaces) {
            EXPECT_EQ(readFile(path), "mine\n");
            EXPECT_EQ(stamp, fileStamp(path));
        } else {
            EXPECT_EQ(replaced.code(), ErrorCode::conflict);
            EXPECT_TRUE(replaced.message().contains(QDir::toNativeSeparators(path)));
            EXPECT_EQ(QFileInfo::exists(path), c.there.has_value()) << "their removal was undone";
            if (c.there) {
                EXPECT_EQ(readFile(path), *c.there) << "their write was lost";
            }
        }
        EXPECT_EQ(visibleAndHidden(dir.path()), c.there || c.replaces ? QStringList { u"a.json"_qs } : QStringList());
    }
}

// Writes that land while the swap itself runs: the check sees the file the
// swap took out, and a write that replaced the new file meanwhile stays.
TEST(CheckedReplace, WritesRacingTheSwapAreKept)
{
    struct Case
    {
        const char *name;
        bool writeBeforeCheck; // the file swapped out is theirs
        bool replaceOursAfterSwap; // theirs replaces the new file while it is checked
        QByteArray expected;
    };
    const Case cases[] = {
        { "their write just before the swap", true, false, "theirs\n" },
        { "their second write after the swap", true, true, "theirs again\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.json"));
        writeFile(path, c.writeBeforeCheck ? "theirs\n" : "old\n");
        const DisplacedFileCheck seenOld = holdsText(SnapshotText(QByteArray("old\n")));
        const DisplacedFileCheck check = [&](const QString &displaced) {
            if (c.replaceOursAfterSwap) {
                // What a sync client does: a new file renamed over the path.
                const QString next = dir.filePath(QStringLiteral("next"));
                writeFile(next, "theirs again\n");
                EXPECT_EQ(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()), 0);
            }
            return seenOld(displaced);
        };
        const Result<void> replaced = replaceFileIfUnchanged(path, "mine\n", true, check, nullptr);
        ASSERT_FALSE(replaced.ok());
        EXPECT_EQ(replaced.code(), ErrorCode::conflict);
        EXPECT_EQ(readFile(path), c.expected);
        EXPECT_EQ(visibleAndHidden(dir.path()), QStringList { u"a.json"_qs });
    }
}

TEST(CheckedReplace, RemovesOnlyTheFileTheCallerSaw)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> there;
        bool removes;
    };
    const Case cases[] = {
        { "the file seen", QByteArray("old\n"), true },
        { "already gone", std::nullopt, true },
        { "rewritten since", QByteArray("theirs\n"), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.json"));
        if (c.there)
            writeFile(path, *c.there);
        const Result<void> removed = removeFileIfUnchanged(path, holdsText(SnapshotText(QByteArray("old\n"))));
        ASSERT_EQ(removed.ok(), c.removes) << removed.message().toStdString();
        if (c.removes) {
            EXPECT_FALSE(QFileInfo::exists(path));
        } else {
            EXPECT_EQ(removed.code(), ErrorCode::conflict);
            EXPECT_EQ(readFile(path), *c.there);
        }
        EXPECT_EQ(visibleAndHidden(dir.path()).size(), c.removes ? 0 : 1) << "a side file was left behind";
    }
}

// The file keeps its permissions: a replacement is not a new file to the writer.
TEST(CheckedReplace, KeepsTheFileMode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.json"));
    writeFile(path, "old\n");
    const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, mode));
    ASSERT_TRUE(
        replaceFileIfUnchanged(path, "mine\n", true, holdsText(SnapshotText(QByteArray("old\n"))), nullptr).ok());
    const QFileDevice::Permissions ownerGroupOther(0x7077);
    EXPECT_EQ(QFile::permissions(path) & ownerGroupOther, mode);
}
