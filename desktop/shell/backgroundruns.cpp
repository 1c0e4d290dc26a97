/*
 * Runs long work away from the GUI thread in two ways. runWithProgress gives the work its own
 * thread and waits in a local event loop; on a cancel the thread passes to CancelledWorkers, which
 * joins it later. The two start functions move their arguments into a pool job and return, leaving
 * delivery of the result to runOnPool.
 */
#include "desktop/shell/backgroundruns.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtWidgets/QProgressDialog>

#include <algorithm>

namespace iw::desktop::shell {

CancelledWorkers::~CancelledWorkers()
{
    joinAll();
}

void CancelledWorkers::adopt(QThread *thread)
{
    // wait(0) is true for a thread that has ended, so each adoption first clears out the finished
    // ones and the list does not grow with every cancel.
    std::erase_if(m_threads, [](const std::unique_ptr<QThread> &held) { return held->wait(0); });
    m_threads.emplace_back(thread);
}

void CancelledWorkers::joinAll()
{
    // Joined before the clear, since destroying a QThread that still runs aborts the program.
    for (const std::unique_ptr<QThread> &thread : m_threads)
        thread->wait();
    m_threads.clear();
}

std::size_t CancelledWorkers::running() const
{
    return std::size_t(std::count_if(
        m_threads.begin(), m_threads.end(), [](const std::unique_ptr<QThread> &held) { return !held->isFinished(); }));
}

std::optional<QString> runWithProgress(QWidget *parent, const QString &label,
    std::function<QString(const std::atomic_bool &cancelled)> work, CancelledWorkers &joiner)
{
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    QProgressDialog progress(label, QCoreApplication::translate("BackgroundRuns", "Cancel"), 0, 0, parent);
    progress.setWindowModality(Qt::WindowModal);
    // Short work finishes before the dialog would show.
    progress.setMinimumDuration(400);
    QEventLoop loop;
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [cancelled, &loop] {
        *cancelled = true;
        loop.quit();
    });
    // The work holds its own copies: after a cancel it may run on, unseen,
    // and its result is dropped.
    auto result = std::make_shared<QString>();
    std::unique_ptr<QThread> worker(
        QThread::create([work = std::move(work), cancelled, result] { *result = work(*cancelled); }));
    // The signal comes from the worker while the loop lives on this thread, so quit is queued:
    // work that ends before exec is entered still ends the loop.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    progress.reset();
    // A cancel wins even when the work has just finished, so its text is dropped then too.
    if (*cancelled) {
        joiner.adopt(worker.release());
        return std::nullopt;
    }
    // finished is emitted shortly before the thread has wholly ended; the wait lets the QThread be
    // destroyed on return.
    worker->wait();
    return *result;
}

void startBatchCommand(QObject *receiver, std::shared_ptr<app::ai::AiProvider> provider, app::ai::PromptCommand command,
    std::vector<app::ai::agent::BatchItem> items, std::stop_token stop,
    std::function<void(std::vector<app::ai::agent::BatchResult>)> done)
{
    frame::runOnPool<std::vector<app::ai::agent::BatchResult>>(
        receiver,
        [provider = std::move(provider), command = std::move(command), items = std::move(items),
            stop = std::move(stop)]() mutable {
            std::vector<app::ai::agent::BatchResult> results
                = app::ai::agent::runBatchCommand(*provider, command, items, stop);
            // Releases the run's reference on this thread, not whenever the closure happens to be
            // destroyed; this is why the lambda is mutable.
            provider.reset();
            return results;
        },
        std::move(done));
}

void startCommandChain(QObject *receiver, std::shared_ptr<app::ai::AiProvider> provider,
    std::vector<app::ai::PromptCommand> commands, QString text, std::stop_token stop,
    std::function<void(app::ai::agent::ChainResult)> done)
{
    frame::runOnPool<app::ai::agent::ChainResult>(
        receiver,
        [provider = std::move(provider), commands = std::move(commands), text = std::move(text),
            stop = std::move(stop)]() mutable {
            app::ai::agent::ChainResult result = app::ai::agent::runCommandChain(*provider, commands, text, stop);
            provider.reset();
            return result;
        },
        std::move(done));
}

} // namespace iw::desktop::shell
