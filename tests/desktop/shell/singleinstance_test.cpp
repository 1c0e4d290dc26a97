/*
 * Tests how a second launch of the program hands its project path to the one already running. The
 * first test feeds raw lines straight to the parser, and the next two run a real server with
 * sockets inside the test process. The last starts the built program twice and follows the path
 * through the first one's log. Each in-process server listens under a fresh random name, and the
 * two real processes share an environment of their own, so neither meets a program the user has
 * open.
 */
#include "desktop/shell/singleinstanceserver.h"

#include "app/settings/startup.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

using iw::desktop::shell::SingleInstanceServer;

// A server name of this test's own, so no running window is reached.
QString testServerName()
{
    return QStringLiteral("iw-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

struct LineRow
{
    const char *name;
    QByteArray line;
    // Two kinds of nothing are kept apart: nullopt means the line is refused, while an empty
    // string means it is accepted and names no project.
    std::optional<QString> path;
};

TEST(SingleInstance, OnlyAPathLineOfSaneLengthIsAccepted)
{
    // The limit counts the bytes before the line feed. A slash and max - 1 letters make exactly
    // max bytes and pass; a slash and max letters make max + 1 and are refused.
    const LineRow rows[] = {
        { "absolute path", "/home/writer/Novel.inkwarden\n", QStringLiteral("/home/writer/Novel.inkwarden") },
        { "carriage return and line feed", "/home/writer/Novel\r\n", QStringLiteral("/home/writer/Novel") },
        { "non-ASCII", QStringLiteral("/home/writer/Ærø — Brücke.inkwarden\n").toUtf8(),
            QStringLiteral("/home/writer/Ærø — Brücke.inkwarden") },
        { "empty: no project", "\n", QString() },
        { "bytes after the line are not read", "/a\ngarbage", QStringLiteral("/a") },
        { "relative path", "Novel.inkwarden\n", std::nullopt },
        { "an option", "--new-instance\n", std::nullopt },
        { "control character", "/home/\x1b[2Jwriter\n", std::nullopt },
        { "invalid UTF-8", "/home/\xff\xfe\n", std::nullopt },
        { "longest accepted", "/" + QByteArray(iw::desktop::shell::maxLaunchRequestBytes - 1, 'a') + "\n",
            QStringLiteral("/") + QString(iw::desktop::shell::maxLaunchRequestBytes - 1, QLatin1Char('a')) },
        { "one byte too long", "/" + QByteArray(iw::desktop::shell::maxLaunchRequestBytes, 'a') + "\n", std::nullopt },
    };
    for (const LineRow &row : rows) {
        SCOPED_TRACE(row.name);
        // Comparing the optionals, not their contents, makes a refused line differ from an
        // accepted empty one.
        EXPECT_EQ(iw::desktop::shell::acceptedLaunchPath(row.line), row.path);
    }
}

TEST(SingleInstance, EachClientIsReadOnItsOwnAndBadLinesAreDropped)
{
    const QString name = testServerName();
    SingleInstanceServer server(name);
    ASSERT_TRUE(server.isListening());
    // The spy has to be attached before a client writes, since it records only signals emitted
    // after its creation.
    QSignalSpy requests(&server, &SingleInstanceServer::launchRequested);

    // Two clients interleave their halves; each request arrives whole.
    QLocalSocket first;
    QLocalSocket second;
    first.connectToServer(name);
    second.connectToServer(name);
    ASSERT_TRUE(first.waitForConnected(1000));
    ASSERT_TRUE(second.waitForConnected(1000));
    first.write("/one/half");
    second.write("/two/ha");
    first.flush();
    second.flush();
    // Runs the event loop so the server can take in both halves before the rest is written.
    // Without the pause each line could arrive in one piece and the buffering per client would go
    // untested.
    QTest::qWait(50);
    second.write("lf\n");
    first.write("-done\n");
    first.flush();
    second.flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.count() == 2; }));
    // The two requests may be reported in either order, so they are sorted before the comparison.
    QStringList both { requests.at(0).at(0).toString(), requests.at(1).at(0).toString() };
    both.sort();
    EXPECT_EQ(both, QStringList({ QStringLiteral("/one/half-done"), QStringLiteral("/two/half") }));

    // A relative path and an endless line are dropped with their connections.
    QLocalSocket relative;
    relative.connectToServer(name);
    ASSERT_TRUE(relative.waitForConnected(1000));
    relative.write("relative/path\n");
    relative.flush();
    QLocalSocket endless;
    endless.connectToServer(name);
    ASSERT_TRUE(endless.waitForConnected(1000));
    // No line feed is sent, so the server has to give up on length alone; waiting for the end of
    // the line would keep the connection open for good.
    endless.write(QByteArray(iw::desktop::shell::maxLaunchRequestBytes + 64, '/'));
    endless.flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return endless.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return relative.state() == QLocalSocket::UnconnectedState; }));
    // A client gone before its line feed asks nothing either.
    {
        // The socket is destroyed at the end of this block, with its half line still lacking a
        // line feed.
        QLocalSocket gone;
        gone.connectToServer(name);
        ASSERT_TRUE(gone.waitForConnected(1000));
        gone.write("/half a path");
        gone.flush();
        gone.disconnectFromServer();
    }
    // A request that must not come cannot be waited for, so the loop runs for 100 ms and the count
    // must still be 2.
    QTest::qWait(100);
    EXPECT_EQ(requests.count(), 2);

    // The sending side of a second launch.
    EXPECT_TRUE(SingleInstanceServer::forwardToRunningInstance(name, QStringLiteral("/sent/by/launch")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.count() == 3; }));
    EXPECT_EQ(requests.at(2).at(0).toString(), QStringLiteral("/sent/by/launch"));
    // Nobody listens under a freshly made name, so the call must report failure; a caller can tell
    // from this that no other instance took the path.
    EXPECT_FALSE(SingleInstanceServer::forwardToRunningInstance(testServerName(), QStringLiteral("/nobody")));
}

TEST(SingleInstance, TheSocketIsTheUsersOwn)
{
    const QString name = testServerName();
    SingleInstanceServer server(name);
    ASSERT_TRUE(server.isListening());
    // On Unix, QLocalServer places a socket with a plain name in the temporary directory, which is
    // where its file mode can be read.
    const QString socketPath = QDir(QDir::tempPath()).filePath(name);
    const QFileDevice::Permissions permissions = QFileInfo(socketPath).permissions();
    EXPECT_TRUE(permissions & QFileDevice::WriteOwner);
    // One set bit among the three is enough to make the masked value non-zero and fail the check.
    EXPECT_FALSE(permissions & (QFileDevice::WriteGroup | QFileDevice::WriteOther | QFileDevice::ReadOther));
}

// Two real processes of the program: the second hands its project, made
// absolute, to the first and ends with status 0.
TEST(SingleInstance, ASecondLaunchHandsItsAbsolutePathToTheFirstAndExits)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QDir(home.path()).mkpath(QStringLiteral("config/Brackenfold Games"));
    QDir(home.path()).mkpath(QStringLiteral("work/My Novel"));
    {
        // Neither instance shows the first-run welcome.
        QFile settings(home.filePath(QStringLiteral("config/Brackenfold Games/Inkwarden.conf")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        ASSERT_GT(settings.write("[onboarding]\nwelcomed=true\n"), 0);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    // Local sockets with plain names live in the temporary directory, so both processes must get
    // the same one to find each other.
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    environment.insert(QStringLiteral("USER"), QStringLiteral("iwtest%1").arg(QCoreApplication::applicationPid()));
    environment.remove(QStringLiteral("USERNAME"));
    // Turns on the info messages of the launch category; the waits below look for their text.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("inkwarden.launch.info=true"));

    QProcess first;
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::SeparateChannels);
    first.start(QStringLiteral(IW_INKWARDEN_PROGRAM), {});
    ASSERT_TRUE(first.waitForStarted(10000));
    QByteArray firstLog;
    // At most 300 rounds of 100 ms, about 30 seconds. Output is appended because a message may be
    // split between two reads.
    for (int waited = 0; !firstLog.contains("listening for second launches") && waited < 300; ++waited) {
        first.waitForReadyRead(100);
        firstLog += first.readAllStandardError();
    }
    ASSERT_TRUE(firstLog.contains("listening for second launches")) << firstLog.toStdString();

    QProcess second;
    second.setProcessEnvironment(environment);
    // The argument is relative and the second process runs in "work", so the expected "work/My
    // Novel" appears only if the path is resolved against the sender's directory.
    second.setWorkingDirectory(home.filePath(QStringLiteral("work")));
    second.start(QStringLiteral(IW_INKWARDEN_PROGRAM), { QStringLiteral("My Novel") });
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    const QByteArray expected = "launch request: " + home.filePath(QStringLiteral("work/My Novel")).toUtf8();
    for (int waited = 0; !firstLog.contains(expected) && waited < 100; ++waited) {
        first.waitForReadyRead(100);
        firstLog += first.readAllStandardError();
    }
    EXPECT_TRUE(firstLog.contains(expected)) << firstLog.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    // Ends the first process by force if it has not obeyed within 5 seconds, so none outlives the
    // test.
    if (!first.waitForFinished(5000)) {
        first.kill();
        first.waitForFinished(5000);
    }
}

} // namespace
