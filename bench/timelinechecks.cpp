// The timeline continuity checks on a large project.
//
// findTimelineConflicts on 100,000 events, 20,000 entities and two maps with
// routes, one character taking part in 5,000 events (and, for the doubling
// ratio, in 2,500; goal: under 1 s, doubling that character's events at most
// about doubles the time). Its peer is the plain comparison of every pair of
// the busy character's events (overlap, then travel), the quadratic scan the
// checker replaces with a sorted sweep, run on the same events.
//
// propagateEventMove on a chain of 10,000 events, each "after" the one before
// (goal: under 50 ms); every event of the chain moves.

#include "app/timeline/continuitychecker.h"
#include "app/timeline/eventconstraints.h"

#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/project/project.h"
#include "core/timeline/timelineevent.h"

#include <benchmark/benchmark.h>

#include <QtCore/QUuid>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>

using namespace iw::app::timeline;
using iw::core::project::Project;
using iw::core::timeline::TimelineEvent;

namespace {

ContentId numberedId(quint32 kind, quint32 n)
{
    return ContentId(QUuid(kind, quint16(n >> 16), quint16(n), 0x40, 0, 0, 0, 0, 0, 0, 1));
}

constexpr int eventCount = 100'000;
constexpr int entityCount = 20'000;
constexpr int locationCount = 200;

// Events spread over ten years of minutes, each a few hours long at one of
// 200 places with one to three participants; the busy character (entity 0)
// is added to busyEvents of them, spaced evenly so its days are full but
// rarely overlapping.
std::unique_ptr<Project> busyProject(int busyEvents)
{
    auto project = std::make_unique<Project>();
    std::mt19937_64 random(7);
    for (int e = 0; e < entityCount; ++e) {
        project->addObject(std::make_unique<iw::core::entity::Entity>(
            numberedId(1, quint32(e)), iw::core::foundation::CategoryId(), QStringLiteral("Entity %1").arg(e)));
    }
    for (int m = 0; m < 2; ++m) {
        auto map = std::make_unique<iw::core::map::Map>(numberedId(2, quint32(m)), QStringLiteral("Map %1").arg(m));
        map->setTravelSpeedPerHour(5.0 + m);
        std::vector<iw::core::map::MapRoute> routes;
        for (int r = 0; r < 500; ++r) {
            routes.push_back({ numberedId(1, quint32(random() % locationCount)),
                numberedId(1, quint32(random() % locationCount)), double(random() % 50) });
        }
        map->setRoutes(std::move(routes));
        project->addObject(std::move(map));
    }
    const qint64 span = qint64(10) * 365 * 1440;
    const int busyStride = eventCount / busyEvents;
    for (int i = 0; i < eventCount; ++i) {
        auto event = std::make_unique<TimelineEvent>(
            numberedId(3, quint32(i)), ContentId(), QStringLiteral("Event %1").arg(i));
        std::vector<ContentId> participants;
        const int extra = 1 + int(random() % 3);
        for (int p = 0; p < extra; ++p)
            participants.push_back(numberedId(1, quint32(locationCount + random() % (entityCount - locationCount))));
        if (i % busyStride == 0 && i / busyStride < busyEvents) {
            participants.push_back(numberedId(1, 0));
            event->setStartMinute(qint64(i / busyStride) * (span / busyEvents));
        } else {
            event->setStartMinute(qint64(random() % quint64(span)));
        }
        event->setDurationMinutes(60 + qint64(random() % 240));
        event->setLocationId(numberedId(1, quint32(random() % locationCount)));
        event->setParticipants(std::move(participants));
        project->addObject(std::move(event));
    }
    return project;
}

// Mean seconds of one findTimelineConflicts call per busy-event count.
std::map<int, double> conflictSeconds;

const Project &projectFor(int busyEvents)
{
    static std::map<int, std::unique_ptr<Project>> projects;
    auto &slot = projects[busyEvents];
    if (!slot)
        slot = busyProject(busyEvents);
    return *slot;
}

void findTimelineConflictsBench(benchmark::State &state)
{
    const int busy = int(state.range(0));
    const Project &project = projectFor(busy);
    std::size_t records = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<TimelineConflict> conflicts = findTimelineConflicts(project, nullptr);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        records = conflicts.size();
        benchmark::DoNotOptimize(conflicts.data());
    }
    conflictSeconds[busy] = total / double(state.iterations());
    state.counters["records"] = double(records);
    state.SetLabel(busy == 2'500 ? "busy character in 2,500 events" : "busy character in 5,000 events");
}

// The peer: every pair of the busy character's events, as the checker
// would compare them without sorting.
void allPairsPeerBench(benchmark::State &state)
{
    const int busy = int(state.range(0));
    const Project &project = projectFor(busy);
    std::vector<const TimelineEvent *> events;
    for (const ContentId &id : project.objectIds()) {
        const auto *event = project.objectAs<TimelineEvent>(id);
        if (!event)
            continue;
        for (const ContentId &p : event->participants()) {
            if (p == numberedId(1, 0))
                events.push_back(event);
        }
    }
    std::size_t pairs = 0;
    for (auto _ : state) {
        pairs = 0;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const TimeSpan a { events[i]->startMinute(), events[i]->startMinute() + events[i]->durationMinutes() };
            for (std::size_t j = i + 1; j < events.size(); ++j) {
                const TimeSpan b { events[j]->startMinute(), events[j]->startMinute() + events[j]->durationMinutes() };
                if (events[i]->locationId() != events[j]->locationId() && intersectSpans(a, b))
                    ++pairs;
            }
        }
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = double(pairs);
    state.SetLabel("peer: all pairs of the busy character's events");
}

void propagateChainBench(benchmark::State &state)
{
    std::vector<ConstrainedEvent> events;
    events.push_back({ numberedId(4, 0), 1'000'000, 1'000'010, {}, false });
    for (quint32 i = 1; i < 10'000; ++i) {
        events.push_back({ numberedId(4, i), qint64(i) * 10, qint64(i) * 10 + 10,
            { { events.back().id, iw::core::timeline::ConstraintKind::after } }, false });
    }
    std::size_t moved = 0;
    for (auto _ : state) {
        const auto result = propagateEventMove(events, events.front().id);
        moved = result.size();
        benchmark::DoNotOptimize(moved);
    }
    state.counters["moved"] = double(moved);
    state.SetLabel("chain of 10,000 constrained events");
}

} // namespace

BENCHMARK(findTimelineConflictsBench)->Arg(2'500)->Arg(5'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(allPairsPeerBench)->Arg(2'500)->Arg(5'000)->Unit(benchmark::kMillisecond);
BENCHMARK(propagateChainBench)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (conflictSeconds.contains(2'500) && conflictSeconds.contains(5'000) && conflictSeconds[2'500] > 0) {
        std::printf("findTimelineConflicts: %.1f ms with 2,500 busy events, %.1f ms with 5,000: doubling ratio %.2f\n",
            conflictSeconds[2'500] * 1000, conflictSeconds[5'000] * 1000,
            conflictSeconds[5'000] / conflictSeconds[2'500]);
    }
    return 0;
}
