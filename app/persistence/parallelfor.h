#pragma once

#include <QtCore/QThread>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace iw::app::persistence {

// Runs work(i) for every i below count on a few threads (the calling one
// among them) and returns once all are done. Indices are handed out one at a
// time, so uneven items balance; work must be safe to run concurrently for
// different indices. Small counts stay on fewer threads: a thread costs more
// than a few small items.
template <typename Work> void parallelFor(std::size_t count, Work work)
{
    const std::size_t threads
        = std::min<std::size_t>(std::max(1, QThread::idealThreadCount()), std::max<std::size_t>(1, count / 16));
    std::atomic<std::size_t> next { 0 };
    auto run = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back(run);
    run();
    for (std::thread &thread : pool)
        thread.join();
}

} // namespace iw::app::persistence
