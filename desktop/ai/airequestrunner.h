#pragma once

#include "app/ai/airecords.h"
#include "app/ai/aisettings.h"
#include "app/ai/httpaiprovider.h"
#include "desktop/frame/poolrun.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QToolButton;
class QWidget;

namespace iw::app::workspace {
class Workspace;
}
namespace iw::desktop::frame {
class ModuleContext;
}

// What the AI commands share: the record of a running request, a provider
// that stops calling once its request is cancelled, the one way work goes to
// the work pool and its result comes back, and the runner that shows what
// runs, cancels it and counts the session's tokens.
namespace iw::desktop::ai {

struct AiRun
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
// request; its reply, if any came, is dropped by the runner.
class CancellableProvider final : public app::ai::AiProvider
{
public:
    CancellableProvider(const app::ai::AiSettings &settings, std::shared_ptr<std::atomic_bool> cancelled)
        : m_inner(settings, cancelled), m_cancelled(std::move(cancelled))
    { }
    app::ai::AiResponse complete(const app::ai::AiRequest &request) override
    {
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

// Runs `work` on the work pool and hands its result to `done` on the
// owner's thread (runOnPool); dropped when the owner is gone by then.
template <typename T> void runOnWorker(QObject *owner, std::function<T()> work, std::function<void(const T &)> done)
{
    frame::runOnPool<T>(owner, std::move(work), [done = std::move(done)](T result) { done(result); });
}

// The AI requests of one window: each shows in the status bar with one
// Cancel button for all of them, its tokens count toward the session's
// budget, and its failure is shown, never dropped. Owned by the AI module;
// GUI thread only. Results arrive through the runner's receiver(), so none
// comes after the runner is gone.
class AiRequestRunner final
{
    Q_DECLARE_TR_FUNCTIONS(AiRequestRunner)

public:
    explicit AiRequestRunner(frame::ModuleContext &context);
    ~AiRequestRunner();
    AiRequestRunner(const AiRequestRunner &) = delete;
    AiRequestRunner &operator=(const AiRequestRunner &) = delete;

    // The object results are posted to.
    QObject *receiver() { return &m_receiver; }
    QWidget *dialogParent() const;

    app::ai::AiSettings settings() const;
    // True when a provider is set; otherwise offers AI Settings and false.
    bool configuredOrAsk(const app::ai::AiSettings &settings);
    bool embeddingsConfiguredOrAsk(const app::ai::AiSettings &settings);
    void showSettings();
    void showTokenUsage();
    // Counts the tokens; warns once when they pass the budget.
    void countTokens(const app::ai::AiUsage &usage);
    const app::ai::AiUsage &sessionUsage() const { return m_usage; }

    // Sends the request with the configured model and temperature on a
    // worker and hands the answer to onSuccess, unless the writer
    // cancelled; a failure shows as "AI Error". With mayRedact the project's
    // entity names are replaced in what leaves for a cloud service and put
    // back in the answer, when the writer asked for that.
    void run(const QString &label, app::ai::AiRequest request, std::function<void(const QString &)> onSuccess,
        bool mayRedact);
    void showResult(const QString &title, const QString &text);

    // A run begins with its status shown and the Cancel button; end is
    // false when it was cancelled meanwhile (its result is dropped then).
    std::shared_ptr<AiRun> begin(const QString &status);
    bool end(const std::shared_ptr<AiRun> &run);
    bool isRunning(const std::shared_ptr<AiRun> &run) const;
    int runningCount() const { return int(m_runs.size()); }
    void cancelAll();

    // The window bound this workspace (null: it is going): the runs that
    // work on another project end now, while it still exists.
    void bindWorkspace(app::workspace::Workspace *workspace);
    // Counts the projects bound: an answer read from one project is dropped
    // when the count moved on meanwhile.
    quint64 projectBinding() const { return m_projectBinding; }

private:
    frame::ModuleContext &m_context;
    QObject m_receiver;
    QPointer<QToolButton> m_cancelButton;
    std::vector<std::shared_ptr<AiRun>> m_runs;
    app::ai::AiUsage m_usage;
    quint64 m_projectBinding = 0;
};

} // namespace iw::desktop::ai
