// The official MCP TypeScript SDK client (pinned in tests/server/client)
// drives the built server over stdio. Skipped when node or npm is missing or
// the pinned packages cannot be installed (no network and no cache).

#include "serverprocess.h"

#include "app/workspace/workspace.h"

#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

namespace {

// The defaults describe a program that did not start: exitCode stays -1, so a check against 0
// fails without looking at started.
struct ProgramRun
{
    bool started = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Blocks until the program has ended and collects both output streams whole. It reports failure
// through the returned struct and raises no test failure itself, so the caller decides between
// skipping and failing.
ProgramRun runProgram(
    const QString &program, const QStringList &arguments, const QString &folder, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun run;
    run.started = process.waitForStarted();
    if (!run.started)
        return run;
    // Gives the child an end of input, so a program that reads standard input does not wait for
    // more.
    process.closeWriteChannel();
    // Ten minutes, in milliseconds, since npm ci may have to download packages. A program still
    // running after that is killed.
    if (!process.waitForFinished(600000))
        process.kill();
    // After a kill this waits for the process to be gone, so that the exit status below is final.
    // After a normal end there is nothing left to wait for.
    process.waitForFinished();
    // exitCode() means something only after a normal exit. A crash or a kill becomes -1, which
    // cannot be mistaken for success.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// QFile::copy refuses to overwrite, so the target is removed first. The result of the removal is
// ignored because on a first run there is no target, and a target that could not be removed makes
// the copy return false.
bool copyReplacing(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

TEST(SdkClient, CallsEveryCoreToolThroughTheOfficialClient)
{
    const QString node = QStandardPaths::findExecutable(u"node"_qs);
    const QString npm = QStandardPaths::findExecutable(u"npm"_qs);
    if (node.isEmpty() || npm.isEmpty())
        GTEST_SKIP() << "node or npm is not installed";

    // The client lives in the build folder; npm ci runs again only when the
    // lock file changed.
    const QString source = QStringLiteral(IW_MCP_CLIENT_DIR);
    const QString client = QStringLiteral(IW_BUILD_DIR) + u"/mcp-client"_qs;
    QDir().mkpath(client);
    const QByteArray lock = iw::test::readFile(source + u"/package-lock.json"_qs);
    // The copied lock file doubles as the stamp of a finished install: it must equal the source's
    // byte for byte, and the SDK package must really be there.
    const bool installed = iw::test::readFile(client + u"/package-lock.json"_qs) == lock
        && QFile::exists(client + u"/node_modules/@modelcontextprotocol/sdk/package.json"_qs);
    // The script is copied on each run, outside the install check, so an edit to it takes effect
    // without a new npm ci.
    ASSERT_TRUE(copyReplacing(source + u"/coretools.mjs"_qs, client + u"/coretools.mjs"_qs));
    if (!installed) {
        ASSERT_TRUE(copyReplacing(source + u"/package.json"_qs, client + u"/package.json"_qs));
        ASSERT_TRUE(copyReplacing(source + u"/package-lock.json"_qs, client + u"/package-lock.json"_qs));
        const ProgramRun ci = runProgram(npm, { u"ci"_qs, u"--ignore-scripts"_qs, u"--no-audit"_qs, u"--no-fund"_qs },
            client, QProcessEnvironment::systemEnvironment());
        if (ci.exitCode != 0) {
            // The lock file was copied before npm ci ran. Left in place after a failure, it could
            // make the next run take a partial install for a finished one.
            QFile::remove(client + u"/package-lock.json"_qs);
            GTEST_SKIP() << "the pinned MCP SDK could not be installed: " << ci.err.right(2000).toStdString();
        }
    }

    QTemporaryDir dir;
    const QString folder = dir.filePath(u"Saga"_qs);
    const QString home = dir.filePath(u"home"_qs);
    QDir().mkpath(home);
    {
        // The block ends the workspace before the server process opens the same folder.
        iw::test::TemporaryUserData userData;
        iw::app::workspace::Workspace blank;
        ASSERT_TRUE(blank.saveAsFolder(folder).ok());
    }
    const ProgramRun run = runProgram(node, { client + u"/coretools.mjs"_qs, QStringLiteral(IW_MCP_SERVER), folder },
        client, iw::test::serverEnvironment(home));
    ASSERT_TRUE(run.started);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();

    // The script's standard output must be one JSON object and nothing else. Any other text there
    // makes the parse yield an empty object, and the checks below fail.
    const QJsonObject summary = QJsonDocument::fromJson(run.out.trimmed()).object();
    EXPECT_EQ(summary.value(u"server"_qs).toObject().value(u"name"_qs).toString(), u"inkwarden"_qs);
    const QJsonArray tools = summary.value(u"tools"_qs).toArray();
    ASSERT_GE(tools.size(), 5);
    EXPECT_EQ(tools[0].toString(), u"save_project"_qs);
    QStringList texts;
    for (const QJsonValue &result : summary.value(u"results"_qs).toArray())
        texts << result.toObject().value(u"text"_qs).toString();
    // Fixes the count before the list is indexed. The texts read as one session: an answer is
    // recorded, then undone in texts[2], so texts[5] reports a project not asked yet and texts[6]
    // finds nothing to undo.
    ASSERT_EQ(texts.size(), 7);
    EXPECT_EQ(texts[0], u"Recorded. Nothing moved, and nothing will ask again."_qs);
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_EQ(texts[2], u"Undid the last change."_qs);
    EXPECT_EQ(texts[3], u"Project saved."_qs);
    EXPECT_TRUE(texts[4].startsWith(u"Backed up the project to "_qs + home)) << texts[4].toStdString();
    EXPECT_TRUE(texts[5].startsWith(u"This project has not been asked yet."_qs));
    EXPECT_EQ(texts[6], u"Nothing to undo."_qs);
}
