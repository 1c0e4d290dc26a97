// The timeline, calendar, spreadsheet and map tools in process on the storage
// benchmark's 20,000-object project with 5,000 more events on 20 more
// timelines (three participants and a location each), each figure next to the
// yardstick it names:
//   name resolvers (one call)       one lookup in a hash of the names
//   get_timeline, one and all       one walk over every object of the project
//   create_timeline_event (three    one change and a plain save
//   participants),
//   update_timeline_event
//
//   build/bench/bench_mcptimelinemap [--calls=50]

#include "bench/storageproject.h"
#include "bench/toolcalltiming.h"

#include "app/mcp/changerunner.h"
#include "app/mcp/mcpserver.h"
#include "app/mcp/nameresolution.h"
#include "app/mcp/toolfamilies.h"
#include "app/workspace/workspace.h"
#include "core/content/objectcommands.h"
#include "core/entity/entity.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace iw;
using bench::mustSucceed;
using bench::Percentiles;
using bench::timeCalls;
using core::foundation::ContentId;

namespace {

void row(const char *what, Percentiles ours, const char *peerName, Percentiles peer)
{
    std::printf("%-40s %9.3f %9.3f | %-34s %9.3f %9.3f | %7.1fx\n", what, ours.p50, ours.p99, peerName, peer.p50,
        peer.p99, peer.p50 > 0 ? ours.p50 / peer.p50 : 0.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    int calls = 50;
    for (const QString &argument : application.arguments()) {
        if (argument.startsWith(QStringLiteral("--calls=")))
            calls = std::max(3, argument.mid(8).toInt());
    }
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));

    std::fprintf(stderr, "generating 20000 objects...\n");
    bench::StorageProject storage(20000);
    auto opened = app::workspace::Workspace::open(storage.folder);
    if (!opened.ok())
        qFatal("open failed: %s", qPrintable(opened.message()));
    auto ws = std::move(opened).value();
    core::project::Project &project = ws->project();

    // The added timelines and events, with entities of the project taking part.
    std::vector<const core::entity::Entity *> entities;
    for (const auto &[id, object] : project.objects()) {
        if (const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get()))
            entities.push_back(entity);
    }
    std::vector<ContentId> chronicles;
    for (int t = 0; t < 20; ++t) {
        auto timeline
            = std::make_unique<core::timeline::Timeline>(ContentId::create(), QStringLiteral("Chronicle %1").arg(t));
        timeline->setSortIndex(10 + t);
        chronicles.push_back(timeline->id());
        project.addObject(std::move(timeline));
    }
    for (int i = 0; i < 5000; ++i) {
        auto event = std::make_unique<core::timeline::TimelineEvent>(
            ContentId::create(), chronicles[size_t(i % 20)], QStringLiteral("Chronicle event %1").arg(i));
        event->setStartMinute(qint64(i % 700) * 1440);
        event->setDurationMinutes(i % 3 == 0 ? 60 : 0);
        event->setParticipants({ entities[size_t(i * 3) % entities.size()]->id(),
            entities[size_t(i * 3 + 1) % entities.size()]->id(), entities[size_t(i * 3 + 2) % entities.size()]->id() });
        event->setLocationId(entities[size_t(i * 7) % entities.size()]->id());
        event->setDescription(QStringLiteral("What happened on day %1.").arg(i));
        project.addObject(std::move(event));
    }
    ws->markModified();
    if (!ws->save().ok())
        qFatal("could not save the added events");

    app::mcp::McpChangeLog log;
    app::mcp::McpServer registry(QStringLiteral("inkwarden"), QStringLiteral("0"), QString());
    app::mcp::registerMcpToolFamilies(registry, *ws, log);
    int events = 0;
    for (const auto &[id, object] : project.objects())
        events += object->kind() == core::content::ObjectKind::timeline_event ? 1 : 0;
    std::printf("Timeline and map tools on %d objects (%d events on 24 timelines), %d calls each; ms, p50 and p99\n",
        int(project.objects().size()), events, calls);
    std::printf("%-40s %9s %9s | %-34s %9s %9s | %8s\n", "ours", "p50", "p99", "peer", "p50", "p99", "ours/peer");

    // The yardsticks of the readers: a lookup of a name in a ready hash, and
    // one walk over every object.
    QHash<QString, ContentId> names;
    for (const auto &[id, object] : project.objects()) {
        if (const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get()))
            names.insert(app::mcp::normalisedName(entity->name()), id);
    }
    const QString entityName = entities[entities.size() / 2]->name();
    const Percentiles lookup = timeCalls(calls, [&] {
        if (!names.contains(app::mcp::normalisedName(entityName)))
            qFatal("no such name");
    });
    const Percentiles walk = timeCalls(calls, [&] {
        int found = 0;
        for (const auto &[id, object] : project.objects())
            found += dynamic_cast<const core::timeline::TimelineEvent *>(object.get()) ? 1 : 0;
        if (found == 0)
            qFatal("no events");
    });

    row("resolveEntityByName",
        timeCalls(calls,
            [&] {
                QString error;
                if (!app::mcp::resolveEntityByName(*ws, entityName, error))
                    qFatal("%s", qPrintable(error));
            }),
        "one hash lookup", lookup);
    row("resolveOwnByName (timeline)",
        timeCalls(calls,
            [&] {
                QString error;
                if (!app::mcp::resolveOwnByName<core::timeline::Timeline>(
                        *ws, QStringLiteral("timeline"), QStringLiteral("Chronicle 7"), false, error))
                    qFatal("%s", qPrintable(error));
            }),
        "one hash lookup", lookup);

    const QJsonObject oneTimeline { { QStringLiteral("timeline"), QStringLiteral("Chronicle 7") } };
    row("get_timeline, one (250 events)",
        timeCalls(calls, [&] { mustSucceed(registry.callTool(QStringLiteral("get_timeline"), oneTimeline)); }),
        "one walk over every object", walk);
    const QJsonObject everything { { QStringLiteral("full"), true } };
    row("get_timeline, all (8,000 events, full)",
        timeCalls(std::max(3, calls / 5),
            [&] { mustSucceed(registry.callTool(QStringLiteral("get_timeline"), everything)); }),
        "one walk over every object", walk);

    int round = 0;
    const ContentId tagged = entities.front()->id();
    const Percentiles plainSave = timeCalls(calls, [&] {
        ws->undoStack().push(std::make_unique<core::content::SetObjectTagsCommand>(
            project.object(tagged), std::set<QString> { QStringLiteral("save %1").arg(++round) }));
        if (!ws->save().ok())
            qFatal("save failed");
    });
    const QJsonArray participants { entities[10]->name(), entities[20]->name(), entities[30]->name() };
    row("create_timeline_event (3 participants)",
        timeCalls(calls,
            [&] {
                mustSucceed(registry.callTool(QStringLiteral("create_timeline_event"),
                    { { QStringLiteral("title"), QStringLiteral("Bench event %1").arg(++round) },
                        { QStringLiteral("when"), QStringLiteral("25 March 1250") },
                        { QStringLiteral("participants"), participants },
                        { QStringLiteral("timeline"), QStringLiteral("Chronicle 3") } }));
            }),
        "one change and a plain save", plainSave);
    row("update_timeline_event (description)",
        timeCalls(calls,
            [&] {
                mustSucceed(registry.callTool(QStringLiteral("update_timeline_event"),
                    { { QStringLiteral("event"), QStringLiteral("Chronicle event 42") },
                        { QStringLiteral("description"), QStringLiteral("Pass %1").arg(++round) } }));
            }),
        "one change and a plain save", plainSave);
    std::printf("ours/peer: p50 over p50. Wall time, warm cache, no pre-call check.\n");
    return 0;
}
