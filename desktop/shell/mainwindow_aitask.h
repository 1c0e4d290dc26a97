#pragma once

// What the main window's AI commands share: the running request's record, a
// provider that stops calling once its request is cancelled, and the one
// way work goes to the global pool and its result comes back.

#include "desktop/shell/mainwindow.h"

#include "app/ai/httpaiprovider.h"
#include "desktop/shell/backgroundruns.h"

#include <QtCore/QCoreApplication>

#include <atomic>
#include <functional>
#include <memory>

namespace iw::desktop::shell {

struct MainWindow::AiRun
{
    // Set on the GUI thread by a cancel; read by the worker before each call.
    std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false);
    // Run on the GUI thread when the writer cancels: the owner's clean-up.
    std::function<void()> onCancel;
    // The project a request that works on it started in, and what it does
    // when that project goes away first (GUI thread, before it is deleted).
    app::workspace::Workspace *workspace = nullptr;
    std::function<void()> projectClosed;
};

// The HTTP provider, refusing every call once its request was cancelled: a
// cancelled agent or chain makes no further call. A call already sent is
// given up within a moment, so the worker it holds is free for the next
// request; its reply, if any came, is dropped by the window.
class CancellableProvider final : public app::ai::AiProvider
{
public:
    CancellableProvider(const app::ai::AiSettings &settings, std::shared_ptr<std::atomic_bool> cancelled)
        : m_inner(settings, cancelled), m_cancelled(std::move(cancelled))
    { }
    app::ai::AiResponse complete(const app::ai::AiRequest &request) override
    {
        // A context of its own: lupdate cannot tell which class MainWindow::tr
        // names from inside this class.
        if (m_cancelled->load()) {
            return app::ai::failedReply<app::ai::AiResponse>(
                QCoreApplication::translate("CancellableProvider", "The request was cancelled."));
        }
        return m_inner.complete(request);
    }
    bool isConfigured() const override { return m_inner.isConfigured(); }

private:
    app::ai::HttpAiProvider m_inner;
    std::shared_ptr<std::atomic_bool> m_cancelled;
};

// Runs `work` on the global pool and hands its result to `done` on the
// owner's thread (runOnPool); dropped when the owner is gone by then.
template <typename T> void runOnWorker(QObject *owner, std::function<T()> work, std::function<void(const T &)> done)
{
    frame::runOnPool<T>(owner, std::move(work), [done = std::move(done)](T result) { done(result); });
}

} // namespace iw::desktop::shell
