// The timeline, spreadsheet, map and media tools in process on the storage
// benchmark's 20,000-object project with 5,000 more events on 20 more
// timelines (three participants and a location each), 50 maps (pins,
// regions, tokens and routes) and a sheet of 10,000 cells, each figure next
// to the yardstick it names:
//   pre-call check, nothing changed   a stat walk of the folder (what the
//                                     goals below add to each call)
//   name resolvers (one call)         one lookup in a hash of the names
//   get_timeline, cold and warm       one walk over every object
//   get_map                           reading every item of the map once
//   get_spreadsheet                   evaluating the sheet once
//   create_timeline_event (three      the same change made directly (a new
//   participants), update_timeline_   event, the event's fields, the map's
//   event, update_map (add a pin)     pins) and a plain save
//   add_media (a small image inside   copying that file into assets/, a new
//   the project folder)               media item and a plain save
// Every timed row follows one untimed call of the same work; the cold row is
// the very first get_timeline of the open project. A changing call and its
// peer are timed in turns, call by call. Then the goals: a resolver
// under 50 microseconds, the read tools' p99 under 5 ms plus the check (all
// events under 50 ms plus the check), a changing call under 1.1x (check +
// its peer).
//
//   build/bench/bench_mcptimelinemap [--calls=50]

#include "bench/storageproject.h"
#include "bench/toolcalltiming.h"

#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/mcpserver.h"
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/toolfamilies.h"
#include "app/workspace/projectwatch.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/map/mapcommands.h"
#include "core/media/media.h"
#include "core/project/objectcommands.h"
#include "core/spreadsheet/formula.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelinecommands.h"
#include "core/timeline/timelineevent.h"
#include "server/externalchanges.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace iw;
using bench::mustSucceed;
using bench::Percentiles;
using bench::printCallRow;
using bench::printGoal;
using bench::timeCalls;
using core::foundation::ContentId;

namespace {

// Whether a resolver found its object; its message otherwise.
template <typename T> bool mustResolve(const core::foundation::Result<T *> &resolved, QString &error)
{
    // The message is copied out only on failure, so a caller may read error after a false return
    // and find it unchanged after a true one.
    if (!resolved)
        error = resolved.message();
    return resolved.ok();
}

// Times arrive in milliseconds, so 0.03 becomes 30 microseconds. Only the printed resolver rows
// are converted; the stored times stay in milliseconds for the goals.
Percentiles inMicroseconds(Percentiles times)
{
    return { times.p50 * 1000.0, times.p99 * 1000.0 };
}

// One untimed call, then the timed ones.
Percentiles warmTimeCalls(int calls, const std::function<void()> &work)
{
    // The first call may build indexes or fill caches that later ones reuse. Making it outside
    // timeCalls keeps that cost out of the percentiles.
    work();
    return timeCalls(calls, work);
}

// Fills the project with objects whose contents follow from loop counters, so each run measures
// the same data apart from the fresh ids. The entity list must not be empty. The titles made here,
// such as "Chronicle 7", "Chronicle event 42", "Map 7" and "Ledger", are looked up again in main,
// so a change to a title or a count has to be made in both places.
void addTimelineMapObjects(core::project::Project &project, const std::vector<const core::entity::Entity *> &entities)
{
    // The index wraps, so callers can pass numbers beyond the list. With 9,000 entities, the
    // location of event 4999 asks for 34993 and gets entity 7993. An empty list would divide by
    // zero.
    const auto entityAt = [&](size_t i) { return entities[i % entities.size()]->id(); };
    std::vector<ContentId> chronicles;
    for (int t = 0; t < 20; ++t) {
        auto timeline
            = std::make_unique<core::timeline::Timeline>(ContentId::create(), QStringLiteral("Chronicle %1").arg(t));
        timeline->setSortIndex(10 + t);
        // The id is noted before the move below, after which the local pointer is null. The events
        // need these ids to join their timeline.
        chronicles.push_back(timeline->id());
        project.addObject(std::move(timeline));
    }
    // Events are dealt to the timelines in turn, giving each of the 20 exactly 250. Event 42 goes
    // to chronicle 2, since 42 % 20 is 2.
    for (int i = 0; i < 5000; ++i) {
        auto event = std::make_unique<core::timeline::TimelineEvent>(
            ContentId::create(), chronicles[size_t(i % 20)], QStringLiteral("Chronicle event %1").arg(i));
        // A day has 1440 minutes, so event 42 starts at minute 60480. The day wraps after 700, so
        // event 700 is back at minute 0 and seven or eight of these events share each start.
        event->setStartMinute(qint64(i % 700) * 1440);
        // Every third event lasts an hour and the others have no length, so both kinds are read by
        // the timeline calls.
        event->setDurationMinutes(i % 3 == 0 ? 60 : 0);
        event->setParticipants({ entityAt(size_t(i) * 3), entityAt(size_t(i) * 3 + 1), entityAt(size_t(i) * 3 + 2) });
        event->setLocationId(entityAt(size_t(i) * 7));
        event->setDescription(QStringLiteral("What happened on day %1.").arg(i));
        project.addObject(std::move(event));
    }
    for (int m = 0; m < 50; ++m) {
        auto map = std::make_unique<core::map::Map>(ContentId::create(), QStringLiteral("Map %1").arg(m));
        std::vector<core::map::MapPin> pins;
        std::vector<core::map::MapToken> tokens;
        std::vector<core::map::MapRegion> regions;
        std::vector<core::map::MapRoute> routes;
        for (int i = 0; i < 60; ++i) {
            // The pins form a grid of ten columns and six rows. Pin 37 gets x 0.7 from the
            // remainder and y 0.3 from the integer division, which must happen before the
            // conversion to double.
            const double x = double(i % 10) / 10.0;
            const double y = double(i / 10) / 10.0;
            pins.push_back({ x, y, QStringLiteral("Pin %1").arg(i), QStringLiteral("A note on pin %1.").arg(i) });
            // The first twenty items also get a token, with the two coordinates swapped against
            // the pin. Item 13 has its pin at 0.3, 0.1 and its token at 0.1, 0.3.
            if (i < 20)
                tokens.push_back({ y, x, QStringLiteral("Token %1").arg(i), QStringLiteral("#336699"),
                    entityAt(size_t(m * 60 + i)) });
            if (i < 20) {
                // Each region is a small triangle with one corner on the pin of the same number.
                // The largest x is 0.9 + 0.05, so the outlines stay below 1. The last value is
                // false for every fourth region, which gives 5 false and 15 true on each map.
                regions.push_back({ QStringLiteral("Region %1").arg(i), { { x, y }, { x + 0.05, y }, { x, y + 0.05 } },
                    entityAt(size_t(m * 60 + i + 1)), ContentId(), QString(), i % 4 != 0 });
                // A route joins two entities five places apart in the list, with distances from
                // 12.5 to 31.5. The offset of 60 per map makes different maps start at different
                // places in the list.
                routes.push_back({ entityAt(size_t(m * 60 + i)), entityAt(size_t(m * 60 + i + 5)), 12.5 + i });
            }
        }
        map->setPins(std::move(pins));
        map->setTokens(std::move(tokens));
        map->setRegions(std::move(regions));
        map->setRoutes(std::move(routes));
        project.addObject(std::move(map));
    }
    // 400 rows of 25 cells: 24 numbers and the sum of the row.
    auto sheet = std::make_unique<core::spreadsheet::Spreadsheet>(ContentId::create(), QStringLiteral("Ledger"));
    std::vector<core::spreadsheet::CellEntry> cells;
    // Rows count from 0 here but from 1 in formulas, hence r + 1: row 0 gets =SUM(A1:X1). Columns
    // A to X are the 24 numbers in columns 0 to 23 and the sum sits in column 24, outside its own
    // range, so no cell depends on itself. For a number, row 40 and column 5 give 1275 % 1000,
    // which is 275.
    for (int r = 0; r < 400; ++r) {
        for (int c = 0; c < 24; ++c)
            cells.push_back({ r, c, QString::number((r * 31 + c * 7) % 1000) });
        cells.push_back({ r, 24, QStringLiteral("=SUM(A%1:X%1)").arg(r + 1) });
    }
    sheet->setRowCount(400);
    // One column more than the 25 filled above, so the last column stays empty.
    sheet->setColumnCount(26);
    sheet->setCells(cells);
    project.addObject(std::move(sheet));
}

} // namespace

// The order of the phases matters. The project is built, saved and reopened, then the cold read is
// timed before any other tool call, then the warm reads, and the changing calls come last because
// they add events, pins and media that would alter what the reads measure.
int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    int calls = bench::callsArgument(application.arguments(), 50);
    // Declared before the project and the workspaces so that it is destroyed after them: a
    // QTemporaryDir removes its folder when it goes out of scope.
    QTemporaryDir home;
    bench::useDataHomeIn(home);

    std::fprintf(stderr, "generating 20000 objects...\n");
    bench::StorageProject storage(20000);
    // The added timelines, maps and sheet are saved with the project and
    // opened again, as the server would open them.
    {
        auto ws = bench::openWorkspace(storage.folder);
        std::vector<const core::entity::Entity *> entities;
        // The entities are collected in full before anything is added, because
        // addTimelineMapObjects inserts into the same container this loop walks. The pointers
        // belong to this workspace and end with the block, so main gathers a new list after
        // reopening.
        for (const auto &[id, object] : ws->project().objects()) {
            if (const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get()))
                entities.push_back(entity);
        }
        addTimelineMapObjects(ws->project(), entities);
        // The objects went straight into the project and not through the undo stack, so the
        // workspace is told about the change before it saves.
        ws->markModified();
        if (!ws->save().ok())
            qFatal("could not save the added objects");
    }
    const QString imagePath = QDir(storage.folder).filePath(QStringLiteral("incoming/badge.png"));
    QDir(storage.folder).mkpath(QStringLiteral("incoming"));
    {
        QImage badge(32, 32, QImage::Format_ARGB32);
        // A new QImage has uninitialised pixels, so the fill gives the file defined contents.
        badge.fill(Qt::darkCyan);
        if (!badge.save(imagePath))
            qFatal("could not write the image");
    }

    // The project reference, the object pointers and the registered tools below all rely on this
    // workspace, so it has to stay open until the end of main.
    auto ws = bench::openWorkspace(storage.folder);
    core::project::Project &project = ws->project();
    app::mcp::McpChangeLog log;
    app::mcp::McpServer registry(QStringLiteral("inkwarden"), QStringLiteral("0"), QString());
    app::mcp::registerMcpToolFamilies(registry, *ws, log);

    int events = 0;
    int timelines = 0;
    std::vector<const core::entity::Entity *> entities;
    const core::spreadsheet::Spreadsheet *ledger = nullptr;
    const core::map::Map *map7 = nullptr;
    // One pass counts the events and timelines and picks out the objects used later. The
    // conditional assignments keep an earlier match when a later sheet or map has another title.
    for (const auto &[id, object] : project.objects()) {
        events += object->kind() == core::content::ObjectKind::timeline_event ? 1 : 0;
        timelines += object->kind() == core::content::ObjectKind::timeline ? 1 : 0;
        if (const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get()))
            entities.push_back(entity);
        if (const auto *sheet = dynamic_cast<const core::spreadsheet::Spreadsheet *>(object.get()))
            ledger = sheet->title() == u"Ledger" ? sheet : ledger;
        if (const auto *map = dynamic_cast<const core::map::Map *>(object.get()))
            map7 = map->title() == u"Map 7" ? map : map7;
    }
    if (!ledger || !map7)
        qFatal("the sheet or the map did not load");
    std::printf("Timeline, spreadsheet, map and media tools on %d objects (%d events on %d timelines, 50 maps, a "
                "sheet of %d cells), %d calls each; ms, p50 and p99\n",
        int(project.objects().size()), events, timelines, int(ledger->cells().size()), calls);
    bench::printCallHeader();

    // This yardstick is compared with several get_timeline rows. The count is tested so that the
    // loop has a result in use and cannot be optimised away.
    const Percentiles walk = warmTimeCalls(calls, [&] {
        int found = 0;
        for (const auto &[id, object] : project.objects())
            found += dynamic_cast<const core::timeline::TimelineEvent *>(object.get()) ? 1 : 0;
        if (found == 0)
            qFatal("no events");
    });
    // The very first call on the open project builds what later calls reuse.
    const QJsonObject everything { { QStringLiteral("full"), true } };
    // With a single sample, p50 and p99 are the same number. Any tool or resolver call placed
    // above this one could build the shared data first and make the row warm.
    const Percentiles cold
        = timeCalls(1, [&] { mustSucceed(registry.callTool(QStringLiteral("get_timeline"), everything)); });
    printCallRow("get_timeline, all, cold first call", cold, "one walk over every object", walk);

    // What the server does before every call when nobody else saved.
    app::workspace::ProjectWatch watch;
    watch.watch(ws.get());
    // The watch's first check walks the folder once; the server pays that on
    // its first call only.
    if (!server::adoptExternalChanges(*ws, &watch).ok())
        qFatal("the check failed");
    // The tool calls below go straight to the registry and never include this check, so its
    // percentiles are kept and added when the goals are worked out.
    const Percentiles check = warmTimeCalls(calls, [&] {
        if (!server::adoptExternalChanges(*ws, &watch).ok())
            qFatal("the check failed");
    });
    printCallRow("pre-call check, nothing changed", check, "stat walk of the folder",
        warmTimeCalls(calls, [&] { bench::statWalk(storage.folder); }));

    // The resolvers, next to a lookup in a ready hash of the entity names.
    QHash<QString, ContentId> names;
    // Keys pass through the same normalisedName as the lookup below, otherwise a name could miss
    // its own entry. If two entities share a name the later one replaces the earlier, which does
    // no harm because only presence is tested.
    for (const core::entity::Entity *entity : entities)
        names.insert(app::mcp::normalisedName(entity->name()), entity->id());
    const QString entityName = entities[entities.size() / 2]->name();
    const Percentiles lookup = warmTimeCalls(calls, [&] {
        if (!names.contains(app::mcp::normalisedName(entityName)))
            qFatal("no such name");
    });
    // A row's resolve returns false on failure. Its times are filled in by the loop below and read
    // again by the goals at the end.
    struct ResolverRow
    {
        const char *name;
        std::function<bool(QString &)> resolve;
        Percentiles times;
    };
    ResolverRow resolvers[] = {
        { "resolveEntityByName",
            [&](QString &error) { return mustResolve(app::mcp::resolveEntityByName(*ws, entityName), error); }, {} },
        { "resolveOwnByName (timeline)",
            [&](QString &error) {
                return mustResolve(app::mcp::resolveOwnByName<core::timeline::Timeline>(
                                       *ws, QStringLiteral("timeline"), QStringLiteral("Chronicle 7"), false),
                    error);
            },
            {} },
        { "resolveOwnByName (map)",
            [&](QString &error) {
                return mustResolve(app::mcp::resolveOwnByName<core::map::Map>(
                                       *ws, QStringLiteral("map"), QStringLiteral("Map 7"), true),
                    error);
            },
            {} },
        { "findByName (timeline event)",
            [&](QString &) {
                // Exactly one match is required. Events 420 to 429 and 4200 to 4299 also begin
                // with this text, so a search by prefix would fail here.
                bool excluded = false;
                return app::mcp::findByName<core::timeline::TimelineEvent>(
                           *ws, QStringLiteral("Chronicle event 42"), &app::mcp::nameKey, &excluded)
                           .size()
                    == 1;
            },
            {} },
    };
    // The rows are taken by reference because the times must remain in the array for the goals.
    for (ResolverRow &resolver : resolvers) {
        resolver.times = warmTimeCalls(calls, [&] {
            QString error;
            if (!resolver.resolve(error))
                qFatal("%s", qPrintable(error));
        });
        printCallRow((std::string(resolver.name) + ", us").c_str(), inMicroseconds(resolver.times),
            "one hash lookup, us", inMicroseconds(lookup));
    }

    const QJsonObject oneTimeline { { QStringLiteral("timeline"), QStringLiteral("Chronicle 7") } };
    const Percentiles timelineOne
        = warmTimeCalls(calls, [&] { mustSucceed(registry.callTool(QStringLiteral("get_timeline"), oneTimeline)); });
    printCallRow("get_timeline, one (250 events)", timelineOne, "one walk over every object", walk);
    // The full answer covers every event, so it gets a fifth of the calls but at least three: 50
    // calls become 10, and 10 become 3.
    const Percentiles timelineAll = warmTimeCalls(
        std::max(3, calls / 5), [&] { mustSucceed(registry.callTool(QStringLiteral("get_timeline"), everything)); });
    printCallRow("get_timeline, all (full)", timelineAll, "one walk over every object", walk);

    const QJsonObject mapArguments { { QStringLiteral("map"), QStringLiteral("Map 7") } };
    const Percentiles getMap
        = warmTimeCalls(calls, [&] { mustSucceed(registry.callTool(QStringLiteral("get_map"), mapArguments)); });
    // The text is gathered so that the reads have a result in use. Outline points and linked
    // entity ids are not read, which makes this a low yardstick.
    printCallRow("get_map", getMap, "reading every item of the map once", warmTimeCalls(calls, [&] {
        QString text;
        for (const core::map::MapRegion &region : map7->regions())
            text += region.label + region.layer;
        for (const core::map::MapPin &pin : map7->pins())
            text += pin.label + pin.note + QString::number(pin.x) + QString::number(pin.y);
        for (const core::map::MapToken &token : map7->tokens())
            text += token.label + token.color + QString::number(token.x) + QString::number(token.y);
        for (const core::map::MapRoute &route : map7->routes())
            text += QString::number(route.distance);
        if (text.isEmpty())
            qFatal("an empty map");
    }));
    const QJsonObject sheetArguments { { QStringLiteral("spreadsheet"), QStringLiteral("Ledger") } };
    const Percentiles getSheet = warmTimeCalls(
        calls, [&] { mustSucceed(registry.callTool(QStringLiteral("get_spreadsheet"), sheetArguments)); });
    printCallRow("get_spreadsheet", getSheet, "evaluating the sheet once", warmTimeCalls(calls, [&] {
        if (core::spreadsheet::evaluateSheet(*ledger).empty())
            qFatal("an empty sheet");
    }));

    // Tool calls and peers share this counter, so every title, description and file name is new
    // and no update repeats the value already stored.
    int round = 0;
    core::undo::UndoStack &stack = ws->undoStack();
    const auto saved = [&] {
        if (!ws->save().ok())
            qFatal("save failed");
    };
    // The title is compared whole, so "Chronicle 13" does not match. Nothing is returned after the
    // loop because qFatal ends the program.
    const ContentId chronicle3 = [&] {
        for (const auto &[id, object] : project.objects()) {
            const auto *timeline = dynamic_cast<const core::timeline::Timeline *>(object.get());
            if (timeline && timeline->title() == u"Chronicle 3")
                return id;
        }
        qFatal("no timeline");
    }();
    // Calling front needs at least one match, which the findByName row above has already
    // established for this title.
    auto *event42 = [&] {
        bool excluded = false;
        return app::mcp::findByName<core::timeline::TimelineEvent>(
            *ws, QStringLiteral("Chronicle event 42"), &app::mcp::nameKey, &excluded)
            .front();
    }();
    // map7 is a pointer to const, so the same map is fetched again by id in a form the pin command
    // can change.
    auto *pinned = project.objectAs<core::map::Map>(map7->id());
    // The peer takes these three people by id and the tool call takes them by name further down.
    // Both lists must use the same positions, or the two sides would no longer make the same
    // change.
    const std::vector<ContentId> participantIds { entities[10]->id(), entities[20]->id(), entities[30]->id() };
    // The peers: the same change made directly, then a plain save, each
    // timed in turns with its call.
    const std::function<void()> newEventAndSave = [&] {
        auto event = std::make_unique<core::timeline::TimelineEvent>(
            ContentId::create(), chronicle3, QStringLiteral("Peer event %1").arg(++round));
        // The product is 657,000,000, which still fits a 32-bit int. A much larger year would need
        // a 64-bit factor.
        event->setStartMinute(1250 * 525600);
        event->setParticipants(participantIds);
        stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(event)));
        saved();
    };
    const std::function<void()> eventFieldsAndSave = [&] {
        // The command receives a whole set of fields, so it starts from the event's current values
        // and only the description differs.
        core::timeline::TimelineEventFields fields = core::timeline::TimelineEventFields::of(*event42);
        fields.description = QStringLiteral("Peer pass %1").arg(++round);
        stack.push(std::make_unique<core::timeline::SetTimelineEventCommand>(event42, std::move(fields)));
        saved();
    };
    const std::function<void()> pinsAndSave = [&] {
        // The peer and the add_pin call both extend Map 7, so its list grows throughout. Taking
        // turns lets both sides meet nearly the same length.
        std::vector<core::map::MapPin> pins = pinned->pins();
        pins.push_back({ 0.25, 0.75, QStringLiteral("Peer camp %1").arg(++round), QString() });
        stack.push(std::make_unique<core::map::SetMapPinsCommand>(pinned, std::move(pins)));
        saved();
    };
    const std::function<void()> copyMediaAndSave = [&] {
        const QString name = QStringLiteral("assets/peer copy %1.png").arg(++round);
        // mkpath also succeeds when the folder exists, but QFile::copy refuses to overwrite a
        // file, so each pass needs its own name from the counter.
        if (!QDir(storage.folder).mkpath(QStringLiteral("assets"))
            || !QFile::copy(imagePath, QDir(storage.folder).filePath(name)))
            qFatal("could not copy the image");
        auto media = std::make_unique<core::media::Media>(
            ContentId::create(), core::media::MediaKind::image, QStringLiteral("Peer badge %1").arg(round));
        // The stored path is relative to the project folder, while the copy above used the full
        // one.
        media->setAssetPath(name);
        stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(media)));
        saved();
    };

    struct ChangingCall
    {
        const char *name;
        const char *tool;
        // A function and not a fixed object, because each call needs fresh arguments. It runs
        // inside the timed work, so building the small JSON object counts towards the tool's time.
        std::function<QJsonObject()> arguments;
        const char *peerName;
        std::function<void()> peerWork;
        Percentiles peer;
        Percentiles ours;
    };
    const QJsonArray participants { entities[10]->name(), entities[20]->name(), entities[30]->name() };
    ChangingCall changing[] = {
        { "create_timeline_event (3 people)", "create_timeline_event",
            [&] {
                return QJsonObject { { QStringLiteral("title"), QStringLiteral("Bench event %1").arg(++round) },
                    { QStringLiteral("when"), QStringLiteral("25 March 1250") },
                    { QStringLiteral("participants"), participants },
                    { QStringLiteral("timeline"), QStringLiteral("Chronicle 3") } };
            },
            "a new event and a plain save", newEventAndSave, {}, {} },
        { "update_timeline_event", "update_timeline_event",
            [&] {
                return QJsonObject { { QStringLiteral("event"), QStringLiteral("Chronicle event 42") },
                    { QStringLiteral("description"), QStringLiteral("Pass %1").arg(++round) } };
            },
            "the event's fields and a plain save", eventFieldsAndSave, {}, {} },
        { "update_map (add_pin)", "update_map",
            [&] {
                return QJsonObject { { QStringLiteral("map"), QStringLiteral("Map 7") },
                    { QStringLiteral("action"), QStringLiteral("add_pin") },
                    { QStringLiteral("label"), QStringLiteral("Camp %1").arg(++round) }, { QStringLiteral("x"), 0.25 },
                    { QStringLiteral("y"), 0.75 } };
            },
            "the map's pins and a plain save", pinsAndSave, {}, {} },
        { "add_media (small image)", "add_media",
            [&] {
                return QJsonObject { { QStringLiteral("path"), QStringLiteral("incoming/badge.png") },
                    { QStringLiteral("caption"), QStringLiteral("Badge %1").arg(++round) } };
            },
            "a copy, a media item, a plain save", copyMediaAndSave, {}, {} },
    };
    for (ChangingCall &call : changing) {
        // The results come back in the order the two pieces of work are passed, the tool first and
        // its peer second. Swapping either pair alone would reverse the comparison.
        std::tie(call.ours, call.peer) = bench::timeInTurns(
            calls, [&] { mustSucceed(registry.callTool(QString::fromLatin1(call.tool), call.arguments())); },
            call.peerWork);
        printCallRow(call.name, call.ours, call.peerName, call.peer);
    }

    std::printf("\n");
    // Resolver times are still in milliseconds, so the limit of 50 microseconds is written as
    // 0.05.
    for (const ResolverRow &resolver : resolvers)
        printGoal((std::string(resolver.name) + " p99").c_str(), resolver.times.p99, "50 microseconds", 0.05);
    printGoal("get_timeline, one p99", timelineOne.p99, "5 ms + pre-call check p99", 5.0 + check.p99);
    printGoal("get_timeline, all p99", timelineAll.p99, "50 ms + pre-call check p99", 50.0 + check.p99);
    printGoal("get_map p99", getMap.p99, "5 ms + pre-call check p99", 5.0 + check.p99);
    printGoal("get_spreadsheet p99", getSheet.p99, "5 ms + pre-call check p99", 5.0 + check.p99);
    for (const ChangingCall &call : changing) {
        // The check is added to both sides because each real call pays for it. With a check of 2
        // ms and a peer of 10 ms the limit is 13.2 ms, so a tool call of 11 ms meets it at 13 and
        // one of 11.5 ms misses it at 13.5.
        printGoal((std::string(call.name) + " p50").c_str(), call.ours.p50 + check.p50,
            "1.1x (pre-call check + peer) p50", 1.1 * (check.p50 + call.peer.p50));
    }
    std::printf("ours/peer: p50 over p50. Wall time, warm cache (one untimed call before each row) except the cold "
                "row; in process without the pre-call check (the goals add it).\n");
    return 0;
}
