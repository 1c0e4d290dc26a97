// The MCP tool layer on the storage benchmark's 20,000-object project, each
// figure next to the yardstick it names:
//   pre-call check, nothing changed   next to a stat walk of the folder
//   (the folder's watch, then a walk  (time, and bytes read by each)
//   only when it saw something)
//   pre-call check after another      next to a plain open of the folder
//   program saved one change          (the reload is an open)
//   tools in process, p50/p99         get_recent_changes next to joining the
//                                     log, property_migration preview next to
//                                     planning the migration alone, decline
//                                     next to a plain save of one change
//   the same through inkwarden-mcp    next to the same lines echoed by cat
//   over a pipe, and tools/list       through a pipe (the transport's floor)
//   server: update_entity on a        next to the same calls on the folder,
//   single file, 20,000 and 100,000   each call a new tag, so each saves
//   objects
//
//   build/bench/bench_mcp [--calls=50] [--compare=PATH] [--saves-only]
//
// --compare=PATH runs another build's inkwarden-mcp (A) and this build's
// (B) in turns, A, B, A, B, for the update_entity rows; --saves-only
// prints those rows alone.

#include "bench/linepipe.h"
#include "bench/storageproject.h"
#include "bench/toolcalltiming.h"

#include "app/entity/propertymigration.h"
#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/mcpserver.h"
#include "app/mcp/toolfamilies.h"
#include "app/workspace/projectwatch.h"
#include "app/workspace/workingcopy.h"
#include "app/workspace/workspace.h"
#include "core/content/objectcommands.h"
#include "core/entity/entity.h"
#include "server/externalchanges.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using namespace iw;
using core::foundation::ContentId;

namespace {

struct Percentiles
{
    double p50 = 0;
    double p99 = 0;
};

Percentiles percentiles(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return {};
    const auto at = [&](double q) { return values[std::min(values.size() - 1, size_t(q * double(values.size())))]; };
    return { at(0.5), at(0.99) };
}

double milliseconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

Percentiles timeCalls(int calls, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < calls; ++i)
        times.push_back(milliseconds(work));
    return percentiles(times);
}

// Bytes this process read through system calls (page cache included).
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

std::unique_ptr<app::workspace::Workspace> openOrDie(const QString &path, const app::workspace::WorkingCopyPaths *paths)
{
    auto opened = paths ? app::workspace::Workspace::open(path, *paths) : app::workspace::Workspace::open(path);
    if (!opened.ok())
        qFatal("open failed: %s", qPrintable(opened.message()));
    return std::move(opened).value();
}

ContentId firstEntity(core::project::Project &project)
{
    for (const ContentId &id : project.objectIds()) {
        if (project.object(id)->kind() == core::content::ObjectKind::entity)
            return id;
    }
    qFatal("no entity");
}

void row(const char *what, Percentiles ours, const char *peerName, Percentiles peer)
{
    std::printf("%-44s %9.2f %9.2f | %-34s %9.2f %9.2f | %7.1fx\n", what, ours.p50, ours.p99, peerName, peer.p50,
        peer.p99, peer.p50 > 0 ? ours.p50 / peer.p50 : 0.0);
    std::fflush(stdout);
}

// One build's inkwarden-mcp: name labels its rows ("" for this build alone).
struct ServerBuild
{
    QString name;
    QString program;
};

// A change through the server, on the folder and on the single file of
// the same project, at two sizes: update_entity of one entity's tags, each
// call a new value, so each call saves. Each build gets a single file of
// its own, saved as from the same folder, and the builds take turns, so
// that two are compared under the same load.
void serverSaveRows(bench::StorageProject &project, int calls, const std::vector<ServerBuild> &builds, int turns)
{
    for (const int size : { 20000, 100000 }) {
        std::optional<bench::StorageProject> larger;
        if (size != project.objects) {
            std::fprintf(stderr, "generating %d objects...\n", size);
            larger.emplace(size);
        }
        bench::StorageProject &sized = larger ? *larger : project;
        std::vector<QString> files;
        QString entityName;
        {
            auto source = openOrDie(sized.folder, nullptr);
            entityName
                = static_cast<const core::entity::Entity *>(source->project().object(firstEntity(source->project())))
                      ->name();
            for (size_t i = 0; i < builds.size(); ++i) {
                files.push_back(sized.dir.filePath(
                    i == 0 ? QStringLiteral("Writer.inkwarden") : QStringLiteral("Writer-%1.inkwarden").arg(i)));
                auto copy = openOrDie(sized.folder, nullptr);
                if (!copy->saveAs(files.back(), app::workspace::desktopWorkingCopyPaths(files.back())).ok())
                    qFatal("Save As failed");
            }
        }
        int call = 0;
        const auto updateLine = [&] {
            return bench::toolCallLine("update_entity",
                QJsonDocument(QJsonObject { { QStringLiteral("entity"), entityName },
                                  { QStringLiteral("tags"), QJsonArray { QStringLiteral("round %1").arg(++call) } } })
                    .toJson(QJsonDocument::Compact));
        };
        const auto timeUpdates = [&](const QString &program, const QString &path) {
            bench::LinePipe serverPipe(program, { path });
            // The first call loads what the server had not yet.
            serverPipe.roundTrip(updateLine());
            return timeCalls(calls, [&] {
                const QByteArray answer = serverPipe.roundTrip(updateLine());
                if (answer.contains("\"isError\":true"))
                    qFatal("update_entity failed: %s", answer.constData());
            });
        };
        for (int turn = 1; turn <= turns; ++turn) {
            for (size_t i = 0; i < builds.size(); ++i) {
                const Percentiles onFolder = timeUpdates(builds[i].program, sized.folder);
                const Percentiles onFile = timeUpdates(builds[i].program, files[i]);
                const QString who
                    = builds[i].name.isEmpty() ? QString() : QStringLiteral(" %1.%2").arg(builds[i].name).arg(turn);
                const QByteArray what
                    = QStringLiteral("server%1: update_entity, single file, %2 objects").arg(who).arg(size).toUtf8();
                row(what.constData(), onFile, "the same on the folder", onFolder);
                std::printf("  single file after the calls: %.1f MB\n", double(QFileInfo(files[i]).size()) / 1e6);
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brackenfold Games"));
    QCoreApplication::setApplicationName(QStringLiteral("Inkwarden MCP"));
    int calls = bench::callsArgument(application.arguments(), 50);
    std::vector<ServerBuild> builds { { QString(), QStringLiteral(IW_MCP_SERVER) } };
    int turns = 1;
    bool savesOnly = false;
    for (const QString &argument : application.arguments()) {
        if (argument.startsWith(QStringLiteral("--compare="))) {
            builds = { { QStringLiteral("A"), QFileInfo(argument.mid(10)).absoluteFilePath() },
                { QStringLiteral("B"), QStringLiteral(IW_MCP_SERVER) } };
            turns = 2;
        }
        savesOnly = savesOnly || argument == QStringLiteral("--saves-only");
    }
    QTemporaryDir home;
    bench::useDataHomeIn(home);

    std::fprintf(stderr, "generating 20000 objects...\n");
    bench::StorageProject project(20000);
    std::printf(
        "MCP tools on %d objects (%d files), %d calls each; ms, p50 and p99\n", project.objects, project.files, calls);
    std::printf("%-44s %9s %9s | %-34s %9s %9s | %8s\n", "ours", "p50", "p99", "peer", "p50", "p99", "ours/peer");
    if (savesOnly) {
        serverSaveRows(project, calls, builds, turns);
        return 0;
    }

    auto ws = openOrDie(project.folder, nullptr);
    bench::statWalk(project.folder);
    // As the server checks: the folder's watch first, the walk when it saw something.
    auto watch = std::make_unique<app::workspace::ProjectWatch>();
    watch->watch(ws.get());

    // The check before every call when nobody else saved.
    qint64 checkBytes = 0;
    const Percentiles check = timeCalls(calls, [&] {
        const qint64 before = bytesRead();
        if (!server::adoptExternalChanges(*ws, watch.get()).ok())
            qFatal("the check failed");
        checkBytes = bytesRead() - before;
    });
    qint64 walkBytes = 0;
    const Percentiles walk = timeCalls(calls, [&] {
        const qint64 before = bytesRead();
        bench::statWalk(project.folder);
        walkBytes = bytesRead() - before;
    });
    row("pre-call check, nothing changed", check, "stat walk of the folder", walk);
    std::printf("  bytes read per check: %lld (stat walk: %lld)\n", checkBytes, walkBytes);

    // The check after another program saved one change: a reload.
    {
        auto other = openOrDie(project.folder, nullptr);
        const ContentId entity = firstEntity(other->project());
        std::vector<double> adopt;
        std::vector<double> opens;
        for (int round = 0; round < 3; ++round) {
            if (!other->reloadFromDisk().ok())
                qFatal("reload failed");
            QThread::msleep(20);
            other->undoStack().push(std::make_unique<core::content::SetObjectTagsCommand>(
                other->project().object(entity), std::set<QString> { QStringLiteral("round %1").arg(round) }));
            if (!other->save().ok())
                qFatal("the other side could not save");
            const qint64 before = bytesRead();
            adopt.push_back(milliseconds([&] {
                if (!server::adoptExternalChanges(*ws, watch.get()).ok())
                    qFatal("the adoption failed");
            }));
            checkBytes = bytesRead() - before;
            opens.push_back(milliseconds([&] { openOrDie(project.folder, nullptr); }));
        }
        row("pre-call check after one saved change", percentiles(adopt), "open of the folder", percentiles(opens));
        std::printf("  bytes read by that check: %lld\n", checkBytes);
    }

    // In process.
    app::mcp::McpChangeLog log;
    app::mcp::McpServer registry(QStringLiteral("inkwarden"), QStringLiteral("0"), QString());
    app::mcp::registerMcpToolFamilies(registry, *ws, log);
    app::workspace::Workspace *const served = ws.get();
    app::workspace::ProjectWatch *const folderWatch = watch.get();
    registry.setBeforeToolCall([served, folderWatch](const QString &) {
        if (!server::adoptExternalChanges(*served, folderWatch).ok())
            qFatal("the check failed");
    });
    for (int i = 0; i < 50; ++i)
        log.entries << QStringLiteral("Recorded. Nothing moved, and nothing will ask again.");
    const QJsonObject preview { { QStringLiteral("action"), QStringLiteral("preview") } };
    const QJsonObject decline { { QStringLiteral("action"), QStringLiteral("decline") } };
    row("get_recent_changes (50 entries)",
        timeCalls(calls, [&] { registry.callTool(QStringLiteral("get_recent_changes"), {}); }), "joining the log",
        timeCalls(calls, [&] { (void)log.entries.join(u'\n'); }));
    row("property_migration preview",
        timeCalls(calls, [&] { registry.callTool(QStringLiteral("property_migration"), preview); }),
        "planning the migration alone",
        timeCalls(calls, [&] { (void)app::entity::planPropertyMigration(ws->project()); }));
    const Percentiles folderDecline = timeCalls(calls, [&] {
        if (!registry.callTool(QStringLiteral("property_migration"), decline).ok)
            qFatal("decline failed");
    });
    const ContentId entity = firstEntity(ws->project());
    int round = 0;
    const Percentiles plainSave = timeCalls(calls, [&] {
        ws->undoStack().push(std::make_unique<core::content::SetObjectTagsCommand>(
            ws->project().object(entity), std::set<QString> { QStringLiteral("save %1").arg(++round) }));
        if (!ws->save().ok())
            qFatal("save failed");
    });
    row("property_migration decline (folder)", folderDecline, "one change and a plain save", plainSave);

    // Through the server over a pipe, next to cat on the same lines.
    registry.setBeforeToolCall({});
    ws.reset();
    {
        bench::LinePipe serverPipe(builds.back().program, { project.folder });
        bench::LinePipe cat(QStringLiteral("cat"), {});
        struct PipeCase
        {
            const char *name;
            QByteArray line;
        };
        const PipeCase cases[] = {
            { "server: get_recent_changes", bench::toolCallLine("get_recent_changes", "{}") },
            { "server: property_migration preview",
                bench::toolCallLine("property_migration", R"({"action":"preview"})") },
            { "server: property_migration decline",
                bench::toolCallLine("property_migration", R"({"action":"decline"})") },
            { "server: tools/list", R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})" },
        };
        for (const PipeCase &c : cases) {
            serverPipe.roundTrip(c.line);
            row(c.name, timeCalls(calls, [&] { serverPipe.roundTrip(c.line); }), "cat echoing the line",
                timeCalls(calls, [&] { cat.roundTrip(c.line); }));
        }
    }

    std::printf("\n");
    serverSaveRows(project, calls, builds, turns);
    std::printf("ours/peer: p50 over p50. Wall time, warm cache; the server runs as a child process.\n");
    return 0;
}
