#pragma once

// Wall-clock percentiles of repeated tool calls and the table row that
// prints them next to the yardstick they are compared with, shared by the
// benchmarks that run MCP tools in process, with the set-up they share.

#include "app/mcp/framework/mcpserver.h"
#include "app/workspace/workspace.h"

#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace iw::bench {

struct Percentiles
{
    double p50 = 0;
    double p99 = 0;
};

inline Percentiles percentilesOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const auto at = [&](double q) { return times[std::min(times.size() - 1, size_t(q * double(times.size())))]; };
    return { at(0.5), at(0.99) };
}

inline double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Milliseconds of each run of work, as p50 and p99, with prepare run untimed
// before each run.
inline Percentiles timeCallsAfter(int calls, const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < calls; ++i) {
        prepare();
        times.push_back(millisecondsOf(work));
    }
    return percentilesOf(std::move(times));
}

// Milliseconds of each run of work, as p50 and p99.
inline Percentiles timeCalls(int calls, const std::function<void()> &work)
{
    const std::function<void()> nothing = [] {};
    return timeCallsAfter(calls, nothing, work);
}

// As timeCalls, after one untimed call that pays what only a first call pays
// (caches filled, pages touched).
inline Percentiles timeWarmCalls(int calls, const std::function<void()> &work)
{
    work();
    return timeCalls(calls, work);
}

// Ours and the peer, each as timeCalls times it, run in turns after one
// untimed run of each: both then meet the same state of the machine and of
// a project that grows with every call, so a drift between two rows timed
// one after the other is not taken for a difference between them.
inline std::pair<Percentiles, Percentiles> timeInTurns(
    int calls, const std::function<void()> &ours, const std::function<void()> &peer)
{
    ours();
    peer();
    std::vector<double> oursTimes;
    std::vector<double> peerTimes;
    for (int i = 0; i < calls; ++i) {
        oursTimes.push_back(millisecondsOf(ours));
        peerTimes.push_back(millisecondsOf(peer));
    }
    return { percentilesOf(std::move(oursTimes)), percentilesOf(std::move(peerTimes)) };
}

// "goal: <what> <ours> ms <= <bound> <limit> ms  met", or "> ... NOT met".
inline void printGoal(const char *what, double ours, const char *bound, double limit)
{
    std::printf("goal: %-34s %9.2f ms %s %-44s %9.2f ms  %s\n", what, ours, ours <= limit ? "<=" : "> ", bound, limit,
        ours <= limit ? "met" : "NOT met");
}

inline void printCallHeader()
{
    std::printf("%-34s %9s %9s | %-36s %9s %9s | %8s\n", "ours", "p50", "p99", "peer", "p50", "p99", "ours/peer");
}

inline void printCallRow(const char *what, Percentiles ours, const char *peerName, Percentiles peer)
{
    std::printf("%-34s %9.2f %9.2f | %-36s %9.2f %9.2f | %7.1fx\n", what, ours.p50, ours.p99, peerName, peer.p50,
        peer.p99, peer.p50 > 0 ? ours.p50 / peer.p50 : 0.0);
    std::fflush(stdout);
}

// Stats every file below the folder: the yardstick of the server's pre-call
// check, which looks at the folder for changes made by other programs.
// Answers how many files it saw.
inline int statWalk(const QString &folder)
{
    int files = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat info
        { };
        files += ::stat(QFile::encodeName(it.next()).constData(), &info) == 0;
    }
    return files;
}

// The N of a "--calls=N" argument (at least 3), else fallback.
inline int callsArgument(const QStringList &arguments, int fallback)
{
    int calls = fallback;
    for (const QString &argument : arguments) {
        if (argument.startsWith(QStringLiteral("--calls=")))
            calls = std::max(3, argument.mid(8).toInt());
    }
    return calls;
}

// Points the user's data folder into home, so that settings and logs the
// tools write stay out of the real one.
inline void useDataHomeIn(const QTemporaryDir &home)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
}

inline std::unique_ptr<app::workspace::Workspace> openWorkspace(const QString &folder)
{
    auto opened = app::workspace::Workspace::open(folder);
    if (!opened.ok())
        qFatal("open failed: %s", qPrintable(opened.message()));
    return std::move(opened).value();
}

inline void mustSucceed(const app::mcp::McpToolResult &result)
{
    if (!result.ok)
        qFatal("the call failed: %s", qPrintable(result.text));
}

} // namespace iw::bench
