#include "app/filestore/changedetection.h"
#include "app/filestore/savefile.h"
#include "support/appfixture.h"
#include "support/filemodechecks.h"
#include "support/smalldisk.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace iw::app::filestore;
using iw::core::foundation::Result;
using iw::test::readFile;
using iw::test::writeFile;

// A new file is written straight into place, and only where there is none:
// one already there fails the write and keeps its bytes.
TEST(SaveFile, WriteNewFileCreatesOnlyNewFiles)
{
    struct Case
    {
        const char *name;
        const char *relativePath;
        QByteArray bytes;
        std::optional<QByteArray> present; // a file already at the path
        bool succeeds;
    };
    const Case cases[] = {
        { "small file", "a.json", "{\n}\n", std::nullopt, true },
        { "empty file", "empty.json", QByteArray(), std::nullopt, true },
        { "large file", "big.json", QByteArray(3 * 1024 * 1024 + 7, 'b'), std::nullopt, true },
        { "file already there", "a.json", "new", QByteArray("old"), false },
        { "folder missing", "missing/a.json", "new", std::nullopt, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(c.relativePath));
        if (c.present)
            writeFile(path, *c.present);
        FileStamp stamp;
        const Result<void> written = writeNewFile(path, c.bytes, &stamp);
        ASSERT_EQ(written.ok(), c.succeeds) << written.message().toStdString();
        if (c.succeeds) {
            EXPECT_EQ(readFile(path), c.bytes);
            EXPECT_EQ(stamp, fileStamp(path));
        } else {
            EXPECT_TRUE(written.message().contains(QDir::toNativeSeparators(path))) << written.message().toStdString();
            EXPECT_EQ(QFileInfo::exists(path), c.present.has_value());
            if (c.present) {
                EXPECT_EQ(readFile(path), *c.present);
            }
        }
    }
}

// Pieces land in the file one after the other, replacing it whole.
TEST(SaveFile, PiecesAreWrittenInOrder)
{
    struct Case
    {
        const char *name;
        std::vector<QByteArray> pieces;
    };
    const Case cases[] = {
        { "no pieces", {} },
        { "one piece", { "whole" } },
        { "small and large pieces", { "head", QByteArray(40 * 1024, 'x'), QByteArray(), "tail" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Novel.inkwarden"));
        writeFile(path, "old bytes");
        ASSERT_TRUE(writeFileAtomically(path, c.pieces).ok());
        QByteArray expected;
        for (const QByteArray &piece : c.pieces)
            expected += piece;
        EXPECT_EQ(readFile(path), expected);
    }
}

// Pieces made while the file is written land as given; a producer that
// gives up leaves the old file whole and its own error reaches the caller.
TEST(SaveFile, ProducedPiecesReplaceTheFileOrNothing)
{
    struct Case
    {
        const char *name;
        std::vector<QByteArray> pieces;
        bool givesUp; // after its pieces
    };
    const Case cases[] = {
        { "no pieces", {}, false },
        { "small and large pieces", { "head", QByteArray(40 * 1024, 'x'), QByteArray(), "tail" }, false },
        { "gives up after a large piece", { "head", QByteArray(40 * 1024, 'x') }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Novel-1.iwbackup"));
        writeFile(path, "old bytes");
        const Result<void> written = writeFileAtomically(path, 0, [&c](const PieceSink &sink) -> Result<void> {
            for (const QByteArray &piece : c.pieces) {
                if (!sink(piece))
                    return Result<void>::success();
            }
            if (c.givesUp)
                return iw::core::foundation::Error(QStringLiteral("the producer's reason"));
            return Result<void>::success();
        });
        QByteArray expected;
        for (const QByteArray &piece : c.pieces)
            expected += piece;
        EXPECT_EQ(written.ok(), !c.givesUp);
        EXPECT_EQ(readFile(path), c.givesUp ? QByteArray("old bytes") : expected);
        if (c.givesUp) {
            EXPECT_EQ(written.message(), QStringLiteral("the producer's reason"));
        }
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("Novel-1.iwbackup") })
            << "no temporary file is left behind";
    }
}

// Descriptors handed over to be closed in the background are all closed
// once waitForBackgroundCloses returns, and writes go on meanwhile.
TEST(SaveFile, BackgroundClosesAreWaitedFor)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Novel.inkwarden"));
    std::vector<int> readEnds;
    for (int i = 0; i < 8; ++i) {
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
        readEnds.push_back(ends[0]);
        closeInBackground(ends[1]);
    }
    closeInBackground(-1);
    ASSERT_TRUE(writeFileAtomically(path, QByteArray("bytes")).ok());
    EXPECT_EQ(readFile(path), "bytes");
    waitForBackgroundCloses();
    for (const int fd : readEnds) {
        char byte = 0;
        // End of file, not "nothing yet": no write end is open any more.
        EXPECT_EQ(::read(fd, &byte, 1), 0);
        ::close(fd);
    }
}

// A new file that does not fit says the disk is full and is removed again,
// whether the first write or a later one fails.
TEST(FullDisk, NewFileThatDoesNotFitIsRemovedAgain)
{
    for (const qsizetype size : { qsizetype(6000), qsizetype(512 * 1024) }) {
        SCOPED_TRACE(size);
        iw::test::SmallDisk disk;
        IW_REQUIRE_SMALL_DISK(disk);
        const QString path = disk.filePath(QStringLiteral("a.json"));
        disk.fill(size == 6000 ? 0 : 64 * 1024);
        const Result<void> written = writeNewFile(path, QByteArray(size, 'n'));
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.message(), diskFullMessage(path));
        EXPECT_FALSE(QFileInfo::exists(path));

        disk.release();
        EXPECT_TRUE(writeNewFile(path, QByteArray(size, 'n')).ok());
        EXPECT_EQ(readFile(path).size(), size);
    }
}

// A folder the writer may not write into refuses the write with EACCES; the
// message says it is a permission problem (ahead of the caller's own words),
// nothing is reported as written, and the folder keeps what it held. As root
// the file modes bind only once this thread has dropped its bypass.
TEST(PermissionDenied, AWriteIntoAFolderWithoutWritePermissionSaysSo)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> present; // a file already at the path
        QString failureMessage;
    };
    const Case cases[] = {
        { "new file", std::nullopt, QString() },
        { "file replaced", QByteArray("old"), QString() },
        { "with the caller's message", std::nullopt, QStringLiteral("Could not write the export.") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("locked"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("book.md"));
        if (c.present)
            writeFile(path, *c.present);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        Result<void> written = Result<void>::success();
        {
            const iw::test::FileModeChecks checks;
            if (!checks.active()) {
                ::chmod(QFile::encodeName(folder).constData(), 0755);
                GTEST_SKIP() << "this thread cannot drop root's file-mode bypass";
            }
            written = writeFileAtomically(path, QByteArray("new bytes"), c.failureMessage);
        }
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.message(),
            QStringLiteral("Could not write '%1': permission denied (the file or its folder is read-only).")
                .arg(QDir::toNativeSeparators(path)));
        EXPECT_EQ(readFile(path), c.present.value_or(QByteArray()));
        EXPECT_EQ(QFileInfo::exists(path), c.present.has_value());
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), c.present ? 1 : 0);
    }
}
