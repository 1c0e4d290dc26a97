// The GUI thread while an AI request waits on a slow service: the loopback
// service holds its reply for 5 s, and the longest gap between two turns of
// the GUI thread's event loop is measured while the request runs. Ours is a
// question sent from the window's AI Chat panel (the request runner, its
// worker and the reply shown in the transcript); next to it the same
// service called by the HTTP provider alone on a worker of the global pool,
// the window nowhere, with the same loopback service and the same probe on
// this thread. Goal: the window's longest stall under 50 ms. Milliseconds
// of wall-clock time; a loaded machine lengthens both.

#include "app/ai/aisettings.h"
#include "app/ai/httpaiprovider.h"
#include "app/ai/writingrequests.h"
#include "app/workspace/workspace.h"
#include "desktop/ai/aichatpanel.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/preferences.h"
#include "desktopbench.h"
#include "support/chatreplies.h"
#include "support/loopbackhttp.h"
#include "support/memorysecretstore.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QSettings>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>

using namespace iw;

namespace {

constexpr const char *kChatPath = "/v1/chat/completions";
constexpr int kDelayMs = 5000;

double g_window = -1;
double g_service = -1;

// Turns the event loop until `done` holds (or four times the delay has
// passed); the longest time between two turns of a 1 ms timer, less its
// millisecond, is the longest stall. `waitedMs` gets the whole wait.
double longestStallWhile(const std::function<bool()> &done, double *waitedMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QEventLoop loop;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (done() || clock.elapsed() > 4 * kDelayMs)
            loop.quit();
    });
    probe.start(1);
    loop.exec();
    *waitedMs = double(clock.elapsed());
    return std::max(0.0, double(longest) / 1e6 - 1.0);
}

void configure(const test::LoopbackHttpServer &server)
{
    QSettings settings;
    settings.setValue(QStringLiteral("ai/endpoint"), server.urlText(kChatPath));
    settings.setValue(QStringLiteral("ai/model"), QStringLiteral("bench-model"));
    settings.sync();
}

void BM_WindowChatRequest(benchmark::State &state)
{
    test::LoopbackHttpServer server;
    server.answer(kChatPath, test::HttpAnswer::delayed(test::chatAnswer(QStringLiteral("A slow answer.")), kDelayMs));
    configure(server);
    desktop::shell::MainWindow window;
    window.preferences().setSecretStore(std::make_unique<test::MemorySecretStore>());
    window.setWorkspace(std::make_unique<app::workspace::Workspace>());
    auto *panel = qobject_cast<desktop::ai::AiChatPanel *>(window.panel(QStringLiteral("AI Chat")));
    if (!panel) {
        state.SkipWithError("no AI Chat panel");
        return;
    }
    double stall = 0;
    double waited = 0;
    for (auto _ : state) {
        panel->input()->setText(QStringLiteral("Who keeps the lighthouse?"));
        panel->sendButton()->click();
        stall = longestStallWhile([&] { return panel->sendButton()->isEnabled(); }, &waited);
        state.SetIterationTime(stall / 1000.0);
    }
    if (server.received().empty())
        state.SkipWithError("the request never reached the service");
    state.counters["longest_stall_ms"] = stall;
    state.counters["waited_ms"] = waited;
    g_window = stall;
}

void BM_ServiceOnWorker(benchmark::State &state)
{
    test::LoopbackHttpServer server;
    server.answer(kChatPath, test::HttpAnswer::delayed(test::chatAnswer(QStringLiteral("A slow answer.")), kDelayMs));
    app::ai::AiSettings settings;
    settings.endpoint = server.urlText(kChatPath);
    settings.model = QStringLiteral("bench-model");
    const app::ai::AiRequest request = app::ai::buildBrainstormRequest(QStringLiteral("Who keeps the lighthouse?"));
    double stall = 0;
    double waited = 0;
    for (auto _ : state) {
        auto finished = std::make_shared<std::atomic_bool>(false);
        auto response = std::make_shared<app::ai::AiResponse>();
        QThreadPool::globalInstance()->start([settings, request, finished, response] {
            app::ai::HttpAiProvider provider(settings);
            *response = provider.complete(request);
            finished->store(true);
        });
        stall = longestStallWhile([&] { return finished->load(); }, &waited);
        state.SetIterationTime(stall / 1000.0);
        if (!finished->load() || !response->ok)
            state.SkipWithError("the service call failed");
    }
    state.counters["longest_stall_ms"] = stall;
    state.counters["waited_ms"] = waited;
    g_service = stall;
}

} // namespace

BENCHMARK(BM_WindowChatRequest)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceOnWorker)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench::runDesktopBenchmarks(argc, argv, {}, [] {
        std::printf("Longest GUI-thread stall while the service delays its reply %d s: window %.1f ms, service alone "
                    "on a worker %.1f ms (goal: window under 50 ms)\n",
            kDelayMs / 1000, g_window, g_service);
    });
}
