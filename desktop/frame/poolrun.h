#pragma once

#include "desktop/frame/workercallbacks.h"

#include <functional>
#include <memory>

class QObject;
class QThreadPool;

// Work the window and its panels run on a thread pool, with a
// handle their starter joins: nothing a window started is left running once
// the window, or the project the work belongs to, goes.
namespace iw::desktop::frame {

class PoolRun;

// The pool the window's work runs on: one of its own with a thread per
// core, not Qt's global pool. Qt's painting splits large fills and image
// conversions over the global pool and waits for them on the GUI thread; a
// search of a long text there would hold every paint until it ended.
QThreadPool *workPool();

// Starts `work` on the work pool and returns its handle. Once the
// work has ended (on the pool or in a join), `done`, when given, is posted
// to the receiver's thread and called there unless the receiver is gone by
// then. The work reads only what it holds; it drops what it holds as it
// ends, so it may hold the object that holds the handle.
PoolRun startOnPool(std::function<void()> work, QObject *receiver = nullptr, std::function<void()> done = {});

// The handle of one run (copies share it; an empty handle stands for no
// run). Join from the thread that started the run (the GUI thread).
class PoolRun
{
public:
    PoolRun() = default;

    // Whether the run has not ended yet (queued or working).
    bool running() const;
    // Returns once the work has ended. Work the pool has not started yet
    // (every pool thread busy) runs here, on the caller's thread, so a join
    // never waits on the pool's other work.
    void join();
    // Like join, except that work the pool has not started yet never runs;
    // its `done` is not called either. For a run whose result is of no use
    // any more (the window is closing).
    void dropOrJoin();

private:
    struct State;
    explicit PoolRun(std::shared_ptr<State> state);
    friend PoolRun startOnPool(std::function<void()> work, QObject *receiver, std::function<void()> done);

    std::shared_ptr<State> m_state;
};

// Runs `work` on the work pool (startOnPool) and hands its result
// to `done` on the receiver's thread, unless the receiver is gone by then;
// the run's handle.
template <typename Result>
PoolRun runOnPool(QObject *receiver, std::function<Result()> work, std::function<void(Result)> done)
{
    std::function<void(Result)> deliver = postedTo<Result>(receiver, std::move(done));
    return startOnPool([work = std::move(work), deliver = std::move(deliver)] { deliver(work()); });
}

} // namespace iw::desktop::frame
