#pragma once

#include "app/ai/agent/commandrunners.h"
#include "desktop/frame/poolrun.h"

#include <QtCore/QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

class QThread;
class QWidget;

// The window's runs of long AI services on the work pool: the
// batches and chains of prompt commands. Each start returns at once; the run
// reads only the copies it was given, and its result reaches the receiver's
// thread (the GUI thread) through a posted call, dropped when the receiver
// is gone by then. The provider is the run's own: it is used and released on
// the run's thread, and must not be used elsewhere meanwhile.
namespace iw::desktop::shell {

// The threads of runs the writer cancelled: their work may go on to its end
// (its result is dropped), and they are joined before their owner goes, so
// nothing a window started runs on after it. GUI thread only.
class CancelledWorkers
{
public:
    CancelledWorkers() = default;
    // Waits for every thread still running.
    ~CancelledWorkers();
    CancelledWorkers(const CancelledWorkers &) = delete;
    CancelledWorkers &operator=(const CancelledWorkers &) = delete;

    // Takes the started thread over; the ones that ended meanwhile go.
    void adopt(QThread *thread);
    // Waits for every thread and lets them go.
    void joinAll();
    // How many threads are still running.
    std::size_t running() const;

private:
    std::vector<std::unique_ptr<QThread>> m_threads;
};

// Runs `work` on a thread of its own behind a window-modal progress dialog
// with Cancel (shown only when the work takes a while), spinning a local
// event loop meanwhile; the work's text (by convention empty on success, a
// message on failure), or nothing when the writer cancelled. `cancelled` is
// set at the cancel; a work that does not stop at once is left to `joiner`.
// The work reads only the copies it holds.
std::optional<QString> runWithProgress(QWidget *parent, const QString &label,
    std::function<QString(const std::atomic_bool &cancelled)> work, CancelledWorkers &joiner);

// One prompt command over the documents (copies of their text) on the
// pool; the results, in item order, reach `done` on the receiver's thread.
// Once `stop` is requested the items not yet sent come back as stopped.
void startBatchCommand(QObject *receiver, std::shared_ptr<app::ai::AiProvider> provider, app::ai::PromptCommand command,
    std::vector<app::ai::agent::BatchItem> items, std::stop_token stop,
    std::function<void(std::vector<app::ai::agent::BatchResult>)> done);

// The commands one after another over the text on the pool; the result
// reaches `done` on the receiver's thread. Once `stop` is requested no
// further command starts.
void startCommandChain(QObject *receiver, std::shared_ptr<app::ai::AiProvider> provider,
    std::vector<app::ai::PromptCommand> commands, QString text, std::stop_token stop,
    std::function<void(app::ai::agent::ChainResult)> done);

} // namespace iw::desktop::shell
