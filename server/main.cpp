// inkwarden-mcp: serves one project to an MCP client as tools, over JSON-RPC
// 2.0 with one JSON object per line on standard input and output. Standard
// output carries protocol lines only; everything else goes to standard error.

#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/jsonrpc.h"
#include "app/mcp/framework/mcpserver.h"
#include "app/mcp/toolfamilies.h"
#include "app/persistence/bundle.h"
#include "app/sample/samplefolder.h"
#include "app/settings/startup.h"
#include "app/workspace/projectwatch.h"
#include "app/workspace/workingcopy.h"
#include "app/workspace/workspace.h"
#include "core/foundation/version.h"
#include "server/externalchanges.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringDecoder>
#include <QtGui/QGuiApplication>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

using iw::app::mcp::McpServer;

// A longer line is answered with a parse error and skipped up to its line
// feed, so one runaway client cannot exhaust the memory.
constexpr qsizetype kMaxLineBytes = 64 * 1024 * 1024;

const char *const kInstructions
    = "This server operates one Inkwarden project. Address objects by NAME (entities also resolve by alias); when a "
      "name is ambiguous the tool says so. Every mutating tool call applies as ONE undo step and saves the project "
      "immediately -- undo_last reverts the most recent one. If the project is also open in the Inkwarden desktop "
      "app, the app notices these saves and offers to merge them; that is the intended workflow, not a conflict.";

void writeError(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void writeLine(const QString &line)
{
    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// Reads one line from standard input without its line feed. False at end of
// input with nothing read. overlong: the line passed the cap (its bytes were
// dropped).
bool readLine(QByteArray &line, bool &overlong)
{
    line.clear();
    overlong = false;
    bool readAny = false;
    for (;;) {
        const int c = std::getc(stdin);
        if (c == EOF)
            return readAny;
        readAny = true;
        if (c == '\n')
            return true;
        if (overlong)
            continue;
        if (line.size() >= kMaxLineBytes) {
            overlong = true;
            line.clear();
            continue;
        }
        line.append(char(c));
    }
}

void serve(McpServer &server)
{
    QByteArray bytes;
    bool overlong = false;
    while (readLine(bytes, overlong)) {
        if (overlong) {
            writeLine(iw::app::mcp::jsonRpcErrorResponse(QJsonValue::Null, iw::app::mcp::jsonRpcParseError,
                QStringLiteral("The line is longer than %1 bytes and was skipped.").arg(kMaxLineBytes)));
            continue;
        }
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(bytes);
        if (decoder.hasError()) {
            writeLine(iw::app::mcp::jsonRpcErrorResponse(QJsonValue::Null, iw::app::mcp::jsonRpcParseError,
                QStringLiteral("The line is not valid UTF-8 text.")));
            continue;
        }
        if (const std::optional<QString> answer = server.handleLine(text))
            writeLine(*answer);
    }
}

int runServer(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Inkwarden MCP"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brackenfold Games"));

    const QStringList arguments = QCoreApplication::arguments();
    const QString usage
        = QStringLiteral("Usage: inkwarden-mcp <project path>\n"
                         "       inkwarden-mcp --sample\n"
                         "  <project path>  an Inkwarden project folder, or a .inkwarden or .inkwell file\n"
                         "  --sample        a copy of the sample project in the per-user data folder,\n"
                         "                  made on first use and kept with its edits\n"
                         "  --help          print this and exit\n"
                         "  --version       print the version and exit\n");
    switch (iw::app::settings::commandLineInfo(arguments)) {
    case iw::app::settings::CommandLineInfo::help:
        writeLine(usage.chopped(1));
        return 0;
    case iw::app::settings::CommandLineInfo::version:
        writeLine(QStringLiteral("inkwarden-mcp %1").arg(iw::core::foundation::applicationVersion()));
        return 0;
    case iw::app::settings::CommandLineInfo::none:
        break;
    }
    // An option is never taken for a project path.
    if (arguments.size() != 2 || (arguments.at(1).startsWith(u'-') && arguments.at(1) != u"--sample")) {
        writeError(usage);
        return 2;
    }
    QString path = arguments.at(1);
    if (path == QStringLiteral("--sample")) {
        const auto sample = iw::app::sample::prepareSampleProject(iw::app::sample::sampleProjectFolder());
        if (!sample.ok()) {
            writeError(QStringLiteral("Could not prepare the sample project: %1\n").arg(sample.message()));
            return 1;
        }
        path = sample.value();
    }
    auto opened = iw::app::persistence::isBundlePath(path)
        ? iw::app::workspace::Workspace::open(path, iw::app::workspace::serverWorkingCopyPaths(path))
        : iw::app::workspace::Workspace::open(path);
    if (!opened.ok()) {
        writeError(QStringLiteral("Could not open the project: %1\n").arg(opened.message()));
        return 1;
    }
    const std::unique_ptr<iw::app::workspace::Workspace> workspace = std::move(opened).value();
    // A call whose save keeps meeting another program's writes is retried
    // for a while before it is refused: its caller waits for the answer.
    workspace->setMergingPatience(std::chrono::seconds(2));
    if (!workspace->interruptedSaveMessage().isEmpty())
        writeError(QStringLiteral("inkwarden-mcp: %1\n").arg(workspace->interruptedSaveMessage()));
    for (const QString &note : workspace->loadNotes())
        writeError(QStringLiteral("inkwarden-mcp: %1\n").arg(note));

    McpServer server(
        QStringLiteral("inkwarden"), iw::core::foundation::applicationVersion(), QString::fromUtf8(kInstructions));
    iw::app::mcp::McpChangeLog log;
    iw::app::mcp::registerMcpToolFamilies(server, *workspace, log);
    iw::app::workspace::Workspace *const ws = workspace.get();
    // A folder is walked file by file only when something below it changed;
    // a single file is checked by its size and time alone.
    std::unique_ptr<iw::app::workspace::ProjectWatch> watch;
    if (!workspace->isBundled()) {
        watch = std::make_unique<iw::app::workspace::ProjectWatch>();
        watch->watch(ws);
    }
    iw::app::workspace::ProjectWatch *const folderWatch = watch.get();
    server.setToolCallWrapper(iw::server::sharedProjectCallWrapper(*ws, folderWatch, [](const QString &message) {
        writeError(QStringLiteral("inkwarden-mcp: could not adopt external change: %1\n").arg(message));
    }));

    writeError(QStringLiteral("inkwarden-mcp serving %1\n").arg(workspace->projectPath()));
    serve(server);
    // Only a change whose save failed and whose previous state could not be
    // written back either is left unsaved: that previous state goes now.
    if (workspace->isModified()) {
        const auto lock = workspace->lockProject();
        const iw::core::foundation::Result<void> saved = lock.ok() ? workspace->save() : lock.error();
        if (!saved.ok())
            writeError(QStringLiteral("inkwarden-mcp: the project could not be saved before exiting: %1\n")
                           .arg(saved.message()));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        return runServer(argc, argv);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "inkwarden-mcp: fatal: %s\n", error.what());
    } catch (...) {
        std::fputs("inkwarden-mcp: fatal: unknown error\n", stderr);
    }
    return 3;
}
