/*
 * Runs the server program as a child process and checks what a client or a shell sees of it: the
 * JSON-RPC lines on standard input and output, the exit status, standard error and the files it
 * leaves. ServedProject gives each test a fresh project and home, runServer returns the outcome of
 * one run, and containsAll compares an answer with the members a test cares about. In the table of
 * protocol lines one process serves the whole input, so state carries over from line to line and
 * answers are matched to requests by their order.
 */
#include "serverprocess.h"

#include "app/workspace/workspace.h"

#include "support/appfixture.h"
#include "support/json.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using iw::test::runServer;
using iw::test::ServerRun;

namespace {

// A saved, empty folder project in a temporary place, with a home beside it.
struct ServedProject
{
    // Declared first because the initialisers of folder and home call it. It is also destroyed
    // last, which removes everything the test put below it.
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("Saga"));
    QString home = dir.filePath(QStringLiteral("home"));

    // The user data and the workspace are locals, so both are gone before a test starts the server
    // on the folder. The save is checked with EXPECT because an ASSERT cannot return out of a
    // constructor.
    ServedProject()
    {
        iw::test::ensureApplication();
        iw::test::TemporaryUserData userData;
        iw::app::workspace::Workspace blank;
        EXPECT_TRUE(blank.saveAsFolder(folder).ok());
        QDir().mkpath(home);
    }
};

// True when every member of expected is in actual with an equal value, where
// objects compare member by member the same way.
bool containsAll(const QJsonValue &actual, const QJsonValue &expected)
{
    // Arrays and plain values must be equal as a whole. An expected content list therefore allows
    // no further entry and no further member inside an entry.
    if (!expected.isObject())
        return actual == expected;
    if (!actual.isObject())
        return false;
    // The walk goes over the expected members only, so extra ones in the answer, such as jsonrpc,
    // pass. An expected "result":{} thus accepts any result object, but not a missing one.
    const QJsonObject want = expected.toObject();
    const QJsonObject have = actual.toObject();
    for (auto it = want.begin(); it != want.end(); ++it) {
        if (!have.contains(it.key()) || !containsAll(have.value(it.key()), it.value()))
            return false;
    }
    return true;
}

// One line sent to the server and what must come back for it. The name is used only to label a
// failure.
struct ProtocolLine
{
    const char *name;
    QByteArray in; // without its line feed
    const char *out; // members the answer must hold; nullptr: no answer line
};

// Builds a tools/call request. Both tool and arguments are pasted in unescaped: arguments must be
// JSON text, which lets a case pass "all" with its quotes to send a string where an object
// belongs. callLine(5, "no_such_tool") ends in "arguments":{}}}.
QByteArray callLine(int id, const char *tool, const char *arguments = "{}")
{
    return QByteArray("{\"jsonrpc\":\"2.0\",\"id\":") + QByteArray::number(id)
        + ",\"method\":\"tools/call\",\"params\":{\"name\":\"" + tool + "\",\"arguments\":" + arguments + "}}";
}

} // namespace

TEST(ServerProtocol, LinesInAndOutOfOneProcess)
{
    ServedProject project;
    // 8 MiB is well below the cap of 64 MiB, so this line must be answered normally.
    const QByteArray hugePadding(8 * 1024 * 1024, 'p');
    // 67108864 + 16 bytes, just past the cap named in the expected message. It is all spaces, and
    // a blank line within the cap gets no answer, so the error can only come from the length.
    const QByteArray tooLong(64 * 1024 * 1024 + 16, ' ');
    // The order matters. The call sent as a notification comes before get_recent_changes (id 25)
    // and undo_last (id 26), which prove that it changed nothing, and id 24 proves that serving
    // goes on after the skipped line. A case that changes the project has to go after those. The
    // large id 9007199254740993 is 2^53 + 1, which a double cannot hold, so it comes back right
    // only if it is kept as an integer.
    const ProtocolLine lines[] = {
        { "empty line", "", nullptr },
        { "blank line", " \t ", nullptr },
        { "malformed JSON", "{\"id\":1,\"method\":", R"({"id":null,"error":{"code":-32700}})" },
        { "an array", R"([{"id":2,"method":"ping"}])",
            R"({"id":null,"error":{"code":-32600,"message":"A JSON-RPC message must be a JSON object."}})" },
        { "no method", R"({"jsonrpc":"2.0","id":3})",
            R"({"id":3,"error":{"code":-32600,"message":"A JSON-RPC request must carry a string \"method\"."}})" },
        { "no method and an object id", R"({"jsonrpc":"2.0","id":{"n":3}})",
            R"({"id":null,"error":{"code":-32600,"message":"A JSON-RPC request id must be a string or a number."}})" },
        { "unknown method", R"({"jsonrpc":"2.0","id":4,"method":"resources/list"})",
            R"({"id":4,"error":{"code":-32601,"message":"Unknown method: resources/list"}})" },
        { "unknown tool", callLine(5, "no_such_tool"),
            R"({"id":5,"error":{"code":-32602,"message":"Unknown tool: no_such_tool"}})" },
        { "initialized notification", R"({"jsonrpc":"2.0","method":"notifications/initialized"})", nullptr },
        { "a call as a notification is not run",
            R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"property_migration","arguments":{"action":"decline"}}})",
            nullptr },
        { "string id", R"({"id":"abc","method":"ping"})", R"({"id":"abc","result":{}})" },
        { "null id", R"({"id":null,"method":"ping"})",
            R"({"id":null,"error":{"code":-32600,"message":"A JSON-RPC request id must be a string or a number."}})" },
        { "zero id", R"({"id":0,"method":"ping"})", R"({"id":0,"result":{}})" },
        { "negative id", R"({"id":-7,"method":"ping"})", R"({"id":-7,"result":{}})" },
        { "fractional id", R"({"id":1.5,"method":"ping"})", R"({"id":1.5,"result":{}})" },
        { "large integer id", R"({"id":9007199254740993,"method":"ping"})", R"({"id":9007199254740993,"result":{}})" },
        { "boolean id", R"({"id":true,"method":"ping"})",
            R"({"id":null,"error":{"code":-32600,"message":"A JSON-RPC request id must be a string or a number."}})" },
        { "array id", R"({"id":[8],"method":"ping"})",
            R"({"id":null,"error":{"code":-32600,"message":"A JSON-RPC request id must be a string or a number."}})" },
        { "arguments that are no object", callLine(9, "get_recent_changes", R"("all")"),
            R"({"id":9,"error":{"code":-32602,"message":"The \"arguments\" of tools/call must be a JSON object."}})" },
        { "CRLF line end", "{\"id\":20,\"method\":\"ping\"}\r", R"({"id":20,"result":{}})" },
        { "invalid UTF-8", "{\"id\":21,\"method\":\"ping\",\"x\":\"\xff\xfe\"}",
            R"({"id":null,"error":{"code":-32700,"message":"The line is not valid UTF-8 text."}})" },
        { "non-BMP characters come back whole", callLine(22, "\xf0\x9f\x93\x9c"),
            "{\"id\":22,\"error\":{\"code\":-32602,\"message\":\"Unknown tool: \xf0\x9f\x93\x9c\"}}" },
        { "a huge line", "{\"id\":23,\"method\":\"ping\",\"params\":{\"pad\":\"" + hugePadding + "\"}}",
            R"({"id":23,"result":{}})" },
        { "a line past the cap is skipped", tooLong,
            R"({"id":null,"error":{"code":-32700,"message":"The line is longer than 67108864 bytes and was skipped."}})" },
        { "serving goes on after it", R"({"id":24,"method":"ping"})", R"({"id":24,"result":{}})" },
        { "the notified call left no change", callLine(25, "get_recent_changes"),
            R"({"id":25,"result":{"content":[{"type":"text","text":"No changes this session."}]}})" },
        { "a failing tool is a result with isError", callLine(26, "undo_last"),
            R"({"id":26,"result":{"content":[{"type":"text","text":"Nothing to undo."}],"isError":true}})" },
        { "version 2025-03-26 is echoed",
            R"({"id":27,"method":"initialize","params":{"protocolVersion":"2025-03-26"}})",
            R"({"id":27,"result":{"protocolVersion":"2025-03-26","capabilities":{"tools":{}},"serverInfo":{"name":"inkwarden","version":"0.2.0"}}})" },
        { "a newer version gets the latest",
            R"({"id":28,"method":"initialize","params":{"protocolVersion":"2099-01-01"}})",
            R"({"id":28,"result":{"protocolVersion":"2025-06-18"}})" },
        { "no version gets the latest", R"({"id":29,"method":"initialize"})",
            R"({"id":29,"result":{"protocolVersion":"2025-06-18"}})" },
        { "the last line has no line feed", R"({"id":30,"method":"ping"})", R"({"id":30,"result":{}})" },
    };
    QByteArray input;
    std::vector<const ProtocolLine *> answered;
    for (const ProtocolLine &line : lines) {
        input += line.in;
        // The last line goes out without a line feed, so the end of the input has to count as the
        // end of a line.
        if (&line != &lines[std::size(lines) - 1])
            input += '\n';
        // Remembers which cases expect an answer, in the order sent. Ids could not do the
        // matching, since several errors answer with a null id. The pointers stay good because the
        // array does not change.
        if (line.out)
            answered.push_back(&line);
    }

    const ServerRun run = runServer({ project.folder }, input, project.home);
    EXPECT_FALSE(run.crashed);
    // The end of the input is the normal way to stop the server, so it must exit with 0 even after
    // lines it refused.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith("inkwarden-mcp serving ")) << run.err.toStdString();
    const QByteArrayList out = run.outLines();
    // A missing or extra answer would shift each pair after it, so the count has to agree before
    // the loop. The output is cut to 4000 bytes to keep the failure message readable.
    ASSERT_EQ(out.size(), qsizetype(answered.size())) << run.out.left(4000).toStdString();
    for (std::size_t i = 0; i < answered.size(); ++i) {
        SCOPED_TRACE(answered[i]->name);
        QJsonParseError error;
        const QJsonDocument answer = QJsonDocument::fromJson(out[qsizetype(i)], &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << "stdout holds a line that is not JSON";
        // Checked here because the expected members leave it out. It must be present even where
        // the request had no jsonrpc member, as in the string id case.
        EXPECT_EQ(answer.object().value(u"jsonrpc"_qs).toString(), u"2.0"_qs);
        const QJsonObject expected = iw::test::parseJsonObject(answered[i]->out);
        EXPECT_TRUE(containsAll(answer.object(), expected)) << out[qsizetype(i)].left(2000).toStdString();
    }
}

TEST(ServerProtocol, ToolsAreListedCoreFirst)
{
    ServedProject project;
    // No initialize comes first and the line has no line feed, and the list must be served all the
    // same.
    const ServerRun run = runServer({ project.folder }, R"({"id":1,"method":"tools/list"})", project.home);
    ASSERT_EQ(run.outLines().size(), 1);
    const QJsonArray tools = QJsonDocument::fromJson(run.outLines().front())
                                 .object()
                                 .value(u"result"_qs)
                                 .toObject()
                                 .value(u"tools"_qs)
                                 .toArray();
    QStringList names;
    for (const QJsonValue &tool : tools) {
        names << tool.toObject().value(u"name"_qs).toString();
        EXPECT_TRUE(tool.toObject().value(u"inputSchema"_qs).isObject());
    }
    // Only the first five names and their order are fixed here. Tools that follow may be added or
    // moved without touching this test.
    EXPECT_EQ(names.mid(0, 5),
        (QStringList { u"save_project"_qs, u"undo_last"_qs, u"get_recent_changes"_qs, u"backup_project"_qs,
            u"property_migration"_qs }));
}

// Status 2 stands for wrong arguments, 1 for a project that could not be opened, and 0 for a run
// that served until its input ended.
TEST(ServerProtocol, ExitStatusesAndStandardError)
{
    ServedProject project;
    const QString usage = u"Usage: inkwarden-mcp <project path>\n"
                          u"       inkwarden-mcp --sample\n"
                          u"  <project path>  an Inkwarden project folder, or a .inkwarden or .inkwell file\n"_qs;
    struct ExitCase
    {
        const char *name;
        QStringList arguments;
        int exitCode;
        QString errStarts;
    };
    // No case sends any input, so a project that opens is served and left at once. "--serve" must
    // give 2 and the usage text, while a path where nothing exists gives 1: an unknown option is
    // not tried as a path.
    const ExitCase cases[] = {
        { "no argument", {}, 2, usage },
        { "two arguments", { project.folder, project.folder }, 2, usage },
        { "no project there", { project.dir.filePath(u"missing"_qs) }, 1, u"Could not open the project: "_qs },
        { "input closed at once", { project.folder }, 0, u"inkwarden-mcp serving "_qs + project.folder },
        { "the sample project", { u"--sample"_qs }, 0, u"inkwarden-mcp serving "_qs },
        { "an option is no project path", { u"--serve"_qs }, 2, usage },
    };
    for (const ExitCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ServerRun run = runServer(c.arguments, QByteArray(), project.home);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Standard output is kept for answers. No request was sent, so even the usage text and the
        // open error must go to standard error.
        EXPECT_TRUE(run.out.isEmpty()) << "stdout: " << run.out.toStdString();
        // Only the start is compared, because the reason after "Could not open the project: " and
        // the path of the sample project are not fixed by the table.
        EXPECT_TRUE(QString::fromUtf8(run.err).startsWith(c.errStarts)) << run.err.toStdString();
    }
}

// A damaged object file does not keep the project from being served: the
// open log names it, with the title it still shows, and it stays as it was.
TEST(ServerProtocol, ADamagedObjectFileIsNamedInTheOpenLog)
{
    ServedProject project;
    const QString damaged = QDir(project.folder).filePath(u"objects/cut.json"_qs);
    // The text breaks off inside a member name. It is not valid JSON, but the title before the
    // break is complete, so the log can still show it.
    const QByteArray bytes = R"({"id": "x", "type": "document", "title": "Harbour Scene", "bo)";
    // The saved project is empty, so its objects folder may not exist yet.
    QDir().mkpath(QFileInfo(damaged).absolutePath());
    iw::test::writeFile(damaged, bytes);
    const ServerRun run = runServer({ project.folder }, QByteArray(), project.home);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(
        u"inkwarden-mcp: Left out the object file objects/cut.json (“Harbour Scene”): it is not a complete JSON "
        u"object. The file is kept as it is.\n"_qs))
        << run.err.toStdString();
    // The message about the damaged file may stand before the serving line, so this looks for it
    // anywhere and not at the start as the other tests do.
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(u"inkwarden-mcp serving "_qs + project.folder));
    // Compares the bytes after the server has exited, so a rewrite or a removal at any point of
    // the run would show.
    EXPECT_EQ(iw::test::readFile(damaged), bytes);
}

TEST(ServerProtocol, HelpAndVersionArePrintedWithoutOpeningAProject)
{
    ServedProject project;
    // The last case gives a valid project as well, and --help must win over it. For --version only
    // the program name is compared, so a new version number does not break the test.
    const struct
    {
        const char *name;
        QStringList arguments;
        QString outStarts;
    } cases[] = {
        { "--help", { u"--help"_qs }, u"Usage: inkwarden-mcp <project path>\n"_qs },
        { "--version", { u"--version"_qs }, u"inkwarden-mcp "_qs },
        { "--help beside a project", { project.folder, u"--help"_qs }, u"Usage: inkwarden-mcp"_qs },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ServerRun run = runServer(c.arguments, QByteArray(), project.home);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(QString::fromUtf8(run.out).startsWith(c.outStarts)) << run.out.toStdString();
        // The serving line on standard error marks an opened project, so its absence shows that
        // the program printed and left.
        EXPECT_FALSE(run.err.contains("serving")) << run.err.toStdString();
    }
}

TEST(ServerProtocol, ASingleFileProjectIsServedFromTheServersOwnWorkingCopy)
{
    ServedProject project;
    // The suffix is in capitals on purpose: it must be recognised as a single-file project
    // whatever its case.
    const QString file = project.dir.filePath(u"Tale.INKWARDEN"_qs);
    {
        iw::test::TemporaryUserData userData;
        iw::app::workspace::Workspace blank;
        ASSERT_TRUE(blank.saveAs(file).ok());
    }
    // A call that records something, so the server has to work on the project and not merely open
    // it.
    const ServerRun run
        = runServer({ file }, callLine(1, "property_migration", R"({"action":"decline"})") + "\n", project.home);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(run.outLines().size(), 1);
    // A failing tool still answers with a result, marked by isError, so one answer line alone
    // would not prove success.
    EXPECT_FALSE(run.outLines().front().contains("isError")) << run.out.toStdString();
    // The per-user data folder below the home given to the server. The checks on it rely on the
    // server having been started with that home and not the real one.
    const QString data = project.home + u"/.local/share/Brackenfold Games/Inkwarden MCP"_qs;
    // At least one working copy must still be there after the server has exited, in a folder of
    // the server's own.
    EXPECT_FALSE(QDir(data + u"/workingcopies-mcp"_qs).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    // The folder without the -mcp ending must not even be created. The workspace that saved the
    // file ran in this process with its own temporary user data, so whatever appears below this
    // home comes from the server.
    EXPECT_FALSE(QDir(data + u"/workingcopies"_qs).exists());
}
