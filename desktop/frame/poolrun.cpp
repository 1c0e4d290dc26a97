/*
 * Runs one piece of work exactly once or not at all, with a stage that copies of a handle and the
 * pool's task share through one State. The pool and a join compete to move the stage from queued
 * to working under the mutex; the loser finds it changed and leaves the work alone. Ended and
 * dropped are final, and waiters sleep until one of them is reached.
 */
#include "desktop/frame/poolrun.h"

#include "desktop/frame/workercallbacks.h"

#include <QtCore/QThreadPool>

#include <condition_variable>
#include <mutex>
#include <utility>

namespace iw::desktop::frame {

struct PoolRun::State
{
    enum class Stage { queued, working, ended, dropped };

    std::mutex mutex;
    std::condition_variable ended;
    Stage stage = Stage::queued;
    std::function<void()> work;
    std::function<void()> done;

    // Runs the work if nobody has claimed it yet; whoever claims it (a pool
    // thread or a join) runs it to its end.
    void runIfQueued()
    {
        {
            const std::lock_guard lock(mutex);
            if (stage != Stage::queued)
                return;
            stage = Stage::working;
        }
        // Only the claimant gets here, so work and done are moved out without the mutex, which
        // stays free while the work runs.
        std::function<void()> claimed = std::exchange(work, {});
        claimed();
        // Destroys the work's captures before the stage turns to ended, so a join returns only
        // after they are gone.
        claimed = {};
        std::function<void()> report = std::exchange(done, {});
        {
            const std::lock_guard lock(mutex);
            stage = Stage::ended;
        }
        ended.notify_all();
        if (report)
            report();
    }

    void wait()
    {
        std::unique_lock lock(mutex);
        ended.wait(lock, [this] { return stage == Stage::ended || stage == Stage::dropped; });
    }
};

PoolRun::PoolRun(std::shared_ptr<State> state) : m_state(std::move(state))
{ }

bool PoolRun::running() const
{
    if (!m_state)
        return false;
    const std::lock_guard lock(m_state->mutex);
    return m_state->stage == State::Stage::queued || m_state->stage == State::Stage::working;
}

void PoolRun::join()
{
    if (!m_state)
        return;
    m_state->runIfQueued();
    m_state->wait();
}

void PoolRun::dropOrJoin()
{
    if (!m_state)
        return;
    std::function<void()> work;
    std::function<void()> done;
    {
        const std::lock_guard lock(m_state->mutex);
        if (m_state->stage == State::Stage::queued) {
            m_state->stage = State::Stage::dropped;
            // Moved into locals declared outside the lock's scope, so their captures are destroyed
            // after the mutex is released.
            work = std::exchange(m_state->work, {});
            done = std::exchange(m_state->done, {});
        }
    }
    // What the dropped work held goes here, on the joining thread.
    if (work || done)
        return;
    m_state->wait();
}

Q_GLOBAL_STATIC(QThreadPool, theWorkPool)

QThreadPool *workPool()
{
    return theWorkPool();
}

PoolRun startOnPool(std::function<void()> work, QObject *receiver, std::function<void()> done)
{
    auto state = std::make_shared<PoolRun::State>();
    state->work = std::move(work);
    if (receiver && done)
        state->done = postedTo<>(receiver, std::move(done));
    // The task holds the state itself, so the run goes on even when the returned handle is
    // discarded.
    workPool()->start([state] { state->runIfQueued(); });
    return PoolRun(state);
}

} // namespace iw::desktop::frame
