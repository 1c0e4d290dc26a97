#pragma once

// Wall-time percentiles of repeated tool calls, shared by the benchmarks of
// the MCP tool families that run in process.

#include "app/mcp/mcpserver.h"

#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace iw::bench {

struct Percentiles
{
    double p50 = 0;
    double p99 = 0;
};

// Milliseconds per call of work, run `calls` times.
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

// A benchmark measures successful calls only.
inline void mustSucceed(const app::mcp::McpToolResult &result)
{
    if (!result.ok)
        qFatal("the call failed: %s", qPrintable(result.text));
}

} // namespace iw::bench
