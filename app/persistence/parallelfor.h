#pragma once

#include <QtCore/QThread>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace iw::app::persistence {

// The threads parallelFor uses for count items: one for fewer than 32, where
// a second thread would cost more than it saves (and without asking how many
// cores there are, which is a system call), else at most one per 16 items.
inline std::size_t parallelThreadsFor(std::size_t count)
{
    const std::size_t most = count / 16;
    if (most < 2)
        return 1;
    return std::min<std::size_t>(std::max(1, QThread::idealThreadCount()), most);
}

// Runs work(i) for every i below count on a few threads (the calling one
// among them) and returns once all are done. Indices are handed out one at a
// time, so uneven items balance; work must be safe to run concurrently for
// different indices. Small counts stay on fewer threads: a thread costs more
// than a few small items.
template <typename Work> void parallelFor(std::size_t count, Work work)
{
    const std::size_t threads = parallelThreadsFor(count);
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

// Runs work(i) for every i below count on the threads parallelFor would use
// (the calling one among them), and take(i) on the calling thread for each i
// in order, as soon as work(i) is done, so that the in-order part overlaps
// the rest instead of following it. While the next item is not done, the
// calling thread works on another. take returns false to stop: no further
// take is called and no further work started (work already running ends
// first). work(i) happens before take(i); work must be safe to run
// concurrently for different indices.
template <typename Work, typename Take> void parallelForInOrder(std::size_t count, Work work, Take take)
{
    const std::size_t threads = parallelThreadsFor(count);
    std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[count]());
    std::atomic<std::size_t> next { 0 };
    std::atomic<bool> stop { false };
    // Claims the next index and works on it; false when none is left.
    auto runOne = [&] {
        if (stop.load(std::memory_order_relaxed))
            return false;
        const std::size_t i = next++;
        if (i >= count)
            return false;
        work(i);
        done[i].store(true, std::memory_order_release);
        return true;
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back([&] {
            while (runOne()) { }
        });
    for (std::size_t i = 0; i < count; ++i) {
        while (!done[i].load(std::memory_order_acquire)) {
            if (!runOne())
                std::this_thread::yield();
        }
        if (!take(i))
            break;
    }
    stop = true;
    for (std::thread &thread : pool)
        thread.join();
}

} // namespace iw::app::persistence
