#pragma once

// Wall-clock percentiles of repeated tool calls and the table row that
// prints them next to the yardstick they are compared with, shared by the
// benchmarks that run MCP tools in process.

#include "app/mcp/mcpserver.h"

#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <sys/stat.h>

namespace iw::bench {

struct Percentiles
{
    double p50 = 0;
    double p99 = 0;
};

// Milliseconds of each run of work, as p50 and p99.
inline Percentiles timeCalls(int calls, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < calls; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    const auto at = [&](double q) { return times[std::min(times.size() - 1, size_t(q * double(times.size())))]; };
    return { at(0.5), at(0.99) };
}

// The files below the folder, each given one stat(): the least a check for
// other programs' changes can do without a watch, and the yardstick of the
// server's pre-call check.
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

// One goal line: our figure, the bound it is held to, and whether it is met.
inline void printGoal(const char *what, double ours, const char *bound, double limit)
{
    std::printf("goal: %-34s %9.2f ms %s %-44s %9.2f ms  %s\n", what, ours, ours <= limit ? "<=" : "> ", bound, limit,
        ours <= limit ? "met" : "NOT met");
}

inline void mustSucceed(const app::mcp::McpToolResult &result)
{
    if (!result.ok)
        qFatal("the call failed: %s", qPrintable(result.text));
}

} // namespace iw::bench
