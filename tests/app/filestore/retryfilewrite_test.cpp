/*
 * Pins down how failed file writes are retried and what the JSON writer leaves on disk. A scripted
 * operation stands in for the write and counts its calls, so each test can compare the number of
 * attempts with the message that comes back. The general loop gets a pause function that only
 * records, which lets exact delays be compared without waiting; the wrapper with its built-in
 * policy is timed for real. The JSON tests work in a temporary folder and compare both the
 * returned message and the bytes left there.
 */
#include "app/filestore/retryfilewrite.h"
#include "app/persistence/folderfixture.h"
#include "app/persistence/jsonfile.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace iw::app::filestore;
using namespace iw::app::persistence;
using iw::core::foundation::Error;
using iw::core::foundation::Result;
using std::chrono::milliseconds;

namespace {

// An operation that fails a given number of times (or always, when negative)
// before it succeeds; each failure names its attempt.
struct ScriptedOperation
{
    int failures;
    int calls = 0;

    Result<void> operator()()
    {
        // Counted before the comparison, so messages number from 1: with failures = 2, calls 1 and
        // 2 fail and call 3 succeeds.
        ++calls;
        if (failures < 0 || calls <= failures)
            return Error(QStringLiteral("failure %1").arg(calls));
        return Result<void>::success();
    }
};

// Tests compare the whole message, so this text must match the writer's word for word, with the
// path exactly as it was passed in.
QString lockedMessage(const QString &path)
{
    return QStringLiteral("Could not write '%1' (it may be locked by another program -- the desktop app, a sync "
                          "client, or antivirus).")
        .arg(path);
}

} // namespace

TEST(RetryWithBackoff, AttemptsAndPauses)
{
    struct Row
    {
        const char *name;
        int failures;
        RetryPolicy policy;
        int expectedCalls;
        // In milliseconds, and one fewer than the calls: nothing is waited for after the last
        // attempt.
        std::vector<int> expectedPauses;
        bool expectedOk;
    };
    // Attempts, first pause, longest pause. Each pause doubles the one before, so a fifth would be
    // 640 and is cut to 500, where it stays.
    const RetryPolicy fileWrites { 5, milliseconds(40), milliseconds(500) };
    const Row rows[] = {
        { "succeeds at once", 0, fileWrites, 1, {}, true },
        { "fails twice then succeeds", 2, fileWrites, 3, { 40, 80 }, true },
        { "succeeds on the last attempt", 4, fileWrites, 5, { 40, 80, 160, 320 }, true },
        { "always fails", -1, fileWrites, 5, { 40, 80, 160, 320 }, false },
        { "zero attempts run once", -1, { 0, milliseconds(40), milliseconds(500) }, 1, {}, false },
        { "negative attempts run once", -1, { -3, milliseconds(40), milliseconds(500) }, 1, {}, false },
        { "seven attempts reach the cap", -1, { 7, milliseconds(40), milliseconds(500) }, 7,
            { 40, 80, 160, 320, 500, 500 }, false },
    };
    for (const Row &row : rows) {
        ScriptedOperation operation { row.failures };
        std::vector<int> pauses;
        // std::ref keeps the count in this object even if the callee copies its argument. The
        // lambda stores each pause instead of sleeping.
        const Result<void> result = retryWithBackoff(std::ref(operation), row.policy,
            [&](milliseconds pause) { pauses.push_back(static_cast<int>(pause.count())); });
        EXPECT_EQ(operation.calls, row.expectedCalls) << row.name;
        EXPECT_EQ(pauses, row.expectedPauses) << row.name;
        // Stops the test on an unexpected success, before the message of a failure is asked for
        // below.
        ASSERT_EQ(result.ok(), row.expectedOk) << row.name;
        if (!row.expectedOk) { // the last attempt's message, unchanged
            EXPECT_EQ(result.message(), QStringLiteral("failure %1").arg(row.expectedCalls)) << row.name;
        }
    }
}

TEST(RetryFileWrite, RetriesUntilSuccess)
{
    ScriptedOperation operation { 2 };
    QElapsedTimer timer;
    timer.start();
    const Result<void> result = retryFileWrite(std::ref(operation));
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(operation.calls, 3);
    // Two failures mean pauses of 40 and 80 ms. Only a lower bound is checked, since a busy
    // machine may take longer.
    EXPECT_GE(timer.elapsed(), 40 + 80);
}

TEST(RetryFileWrite, GivesUpAfterFiveAttemptsWithTheLastMessage)
{
    ScriptedOperation operation { -1 };
    QElapsedTimer timer;
    timer.start();
    const Result<void> result = retryFileWrite(std::ref(operation));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(operation.calls, 5);
    EXPECT_EQ(result.message(), QStringLiteral("failure 5"));
    // Five attempts have four pauses between them, 600 ms in total.
    EXPECT_GE(timer.elapsed(), 40 + 80 + 160 + 320);
}

// Tests run as root, where permissions do not stop a write; a directory in
// place of the file, or a file in place of its folder, does.
TEST(WriteJsonFile, UnwritableTargetReportsLockAndKeepsWhatIsThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    const QString blocked = dir.filePath(QStringLiteral("blocked.json"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    // A file inside the directory shows whether the writer cleared it to make room for its own
    // file.
    const QString inside = QDir(blocked).filePath(QStringLiteral("keep.txt"));
    ASSERT_TRUE(iw::test::writeBytes(inside, "kept"));
    Result<void> result = writeJsonFile(blocked, QJsonObject { { QStringLiteral("a"), 1 } });
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message(), lockedMessage(blocked));
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    EXPECT_EQ(iw::test::readBytes(inside), QByteArray("kept"));
    // No temporary file is left behind beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList { QStringLiteral("blocked.json") });
}

TEST(WriteJsonFile, ParentThatIsAFileReportsLock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString parent = dir.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(iw::test::writeBytes(parent, "content"));
    // The path leads through a plain file, so the folder it needs can neither exist nor be
    // created.
    const QString target = parent + QStringLiteral("/x.json");
    Result<void> result = writeJsonFile(target, QJsonObject());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message(), lockedMessage(target));
    EXPECT_EQ(iw::test::readBytes(parent), QByteArray("content"));
}

TEST(WriteJsonFile, WritesIndentedJsonAndSkipsEqualBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.json"));
    // Given as b before a, but QJsonObject keeps its keys sorted, so the file lists a first.
    const QJsonObject object { { QStringLiteral("b"), 2 }, { QStringLiteral("a"), QStringLiteral("x") } };
    ASSERT_TRUE(writeJsonFile(path, object).ok());
    EXPECT_EQ(iw::test::readBytes(path), QByteArray("{\n    \"a\": \"x\",\n    \"b\": 2\n}\n"));

    // Taken between two writes of the same object: an unchanged stamp shows that the second write
    // still reports success but leaves the file alone.
    const iw::test::FileStamp before = iw::test::stampOf(path);
    ASSERT_TRUE(writeJsonFile(path, object).ok());
    EXPECT_EQ(iw::test::stampOf(path), before);

    Result<QJsonObject> read = readJsonFile(path);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, object);
}
